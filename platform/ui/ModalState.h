#pragma once
// The one modal state (a popup menu, a modal dialog or a modal loop open)
// and "safe now": no such state holds. Whatever waits for a safe moment
// (deletion set aside, changes from outside, queued commands, a menu bar
// to replace, idle work) is woken by the events that may end a modal state
// rather than looking again on a timer: a modal scope closing, a popup or
// a window hidden, a modal dialog gone, the focus moving.

#include <QObject>
#include <QString>
#include <functional>

namespace ModalState {

// True while a popup menu, a modal dialog or a modal loop is open. Qt's own
// dialogs (print setup, page setup, print preview, file and message boxes)
// count through QApplication::activeModalWidget.
bool InModalState();
inline bool SafeNow() {
    return !InModalState();
}

// Calls `wake` once from the event loop: at the next turn when no modal
// state holds, otherwise after the next event that may have ended one.
// Whoever waits looks at its own condition then and asks again while it
// still holds; waking ends by itself once nothing is open. Dropped when
// `context` is gone (null: no context).
void WakeWhenModalChanges(QObject* context, std::function<void()> wake);

// Brackets a modal loop that Qt does not know as modal: a dialog played by
// a hook, a progress window that turns the event loop, a popup's own loop.
// Idle work rests while one is open.
class ModalScope {
public:
    // `what` names the loop for whoever waits on it ("the pick with the
    // mouse to end"); empty for a dialog, which names itself.
    explicit ModalScope(QString what = QString());
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    unsigned m_mark;
};

// Names the modal scopes opened so far; with OpenedAfter, whether one opened
// after a given moment is still open (a command queued before a dialog opened
// waits for it to close).
unsigned ModalMark();
bool OpenedAfter(unsigned mark);

// What holds the modal state now, in words that follow "waits for": the
// open menu, the dialog by its title, the innermost named modal scope;
// empty when nothing is open.
QString WhatIsOpen();

} // namespace ModalState
