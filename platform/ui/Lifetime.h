#pragma once
// What outlives what: objects set aside until no code of theirs can still
// be running, and the generation of the data the views stand on, which
// tells a dialog that its data was replaced while it was open.
//
// A command, a pane switch or a bus call may take down a menu bar, a frame
// with its view, or a model's data while a popup menu, a modal dialog or a
// modal loop is open, and the code that opened that loop may belong to the
// very object going (a menu's command, a view's dialog). Such objects are
// set aside, out of sight, and deleted once every such loop has ended
// (ModalState.h).

#include <QObject>
#include <functional>
#include <memory>

#include "platform/ui/ModalState.h"

namespace Lifetime {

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

// Counts the replacements of what the views stand on (a model's data retired,
// a document loaded). A dialog holds a DataGuard across its loop: once it no
// longer holds, the dialog's values belong to data that is gone, and it
// answers DialogResult::DataReplaced.
void DataReplaced();
// From here on `onReplaced` runs at each DataReplaced while `context` lives:
// for work that belongs to the data and ends with it (a paste being read).
void WhenDataReplaced(QObject* context, std::function<void()> onReplaced);
class DataGuard {
public:
    DataGuard();
    bool Holds() const;

private:
    unsigned m_generation;
};

} // namespace Lifetime
