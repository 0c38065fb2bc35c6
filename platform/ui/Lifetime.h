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
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

} // namespace Lifetime
