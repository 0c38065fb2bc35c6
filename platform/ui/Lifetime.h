#pragma once
// Deletion that waits until no code of the object can still be running.
//
// A command, a pane switch or a bus call may take down a menu bar, a frame
// with its view, or a model's data while a popup menu, a modal dialog or a
// modal loop is open, and the code that opened that loop may belong to the
// very object going (a menu's command, a view's dialog). Such objects are
// set aside, out of sight, and deleted once every such loop has ended.

#include <QObject>
#include <functional>
#include <memory>

namespace Lifetime {

// True while a popup menu, a modal dialog or a modal loop is open.
bool InModalState();

// Deletes `object` at the next turn of the event loop, or, in the modal
// state, at the first turn after it has ended.
void DeleteWhenSafe(QObject* object);
// For an object that handles no events (a model's data): `deleter` runs at
// once, or, in the modal state, at the first turn after it has ended.
void DeleteNowOrWhenSafe(std::function<void()> deleter);
template <class T> void DeleteNowOrWhenSafe(std::unique_ptr<T> object) {
    if (object) DeleteNowOrWhenSafe(std::function<void()>([p = object.release()] { delete p; }));
}

// Hands what was set aside to the event loop, unless the modal state holds.
void Flush();
// Deletes everything set aside at once: for the end of the program.
void DeleteAllNow();

// Brackets a modal loop that Qt does not know as modal: a dialog played by
// a hook, a progress window that turns the event loop, a popup's own loop.
// Idle work rests while one is open.
class ModalScope {
public:
    ModalScope();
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

// A change of document, model or active pane that does not come from the
// user's own command (a bus call, a handed-over document, a drop, a timer):
// it runs from the event loop once no modal loop or popup is open and no
// command of the user is waiting, after those queued before it. A change
// with a `kind` replaces a waiting one of the same kind (a newer load the
// older one); the answer says whether it did.
bool RunWhenSafe(std::function<void()> change, const char* kind = nullptr);
// The changes still waiting (tests turn the event loop until none is).
size_t ChangesWaiting();
// Drops the waiting changes: for the end of the program.
void DiscardChanges();
// While `busy` says true, changes wait too (the main frame's queued commands).
void HoldChangesWhile(std::function<bool()> busy);
// Looks at the waiting changes again soon (the holder's state changed).
void RecheckChanges();

// Counts the replacements of what the views stand on (a model's data retired,
// a document loaded). A handler that ran a dialog or a modal loop holds a
// DataGuard across it: once it no longer holds, the dialog's values belong to
// data that is gone and are dropped.
void DataReplaced();
class DataGuard {
public:
    DataGuard();
    bool Holds() const;

private:
    unsigned m_generation;
};

} // namespace Lifetime
