#pragma once
// Pasting into text fields and editors without waiting on another program.
// On X11 reading a selection that another program owns is a round trip that
// holds the calling thread for up to five seconds a request, handling no
// events; an owner that never answers would freeze the menus, the keys and
// the bus for as long. So:
// - the edits' standard context menus are built here, their Paste entry
//   enabled from what ClipboardState already knows, never from a read;
// - a paste reads a clipboard that lives in this process at once, and
//   another program's in a short-lived copy of this program started only to
//   read it (ReadForCaller); its answer is inserted when it comes, if the
//   edit still exists and the document it was asked in is still the one
//   open (Lifetime's data generation), while the event loop goes on;
// - a middle click in an edit pastes the selection the same way, where the
//   click was, on platforms that have a selection.

#include <QStringList>

#include <functional>

class QWidget;

namespace ClipboardPaste {

// The edit a menu or a paste key on `w` acts on: a line edit, text edit or
// plain text edit itself, the edit whose viewport `w` is, an editable combo
// box's line edit; nullptr for anything else.
QWidget* EditFor(QWidget* w);

// Pastes into `edit` as its own paste would, but an empty clipboard leaves
// the selection be. `pasted` runs after something was inserted (never if
// the edit or the document went first). While a read for the edit is
// pending this one does nothing, and the status bar says why.
void Into(QWidget* edit, std::function<void()> pasted = {});

// Whether Paste is offered for `edit`: editable, and the clipboard as last
// known may hold a format the edit takes.
bool MayPaste(QWidget* edit);

// The formats `edit` takes from the clipboard; plain text when never set
// (and HTML for a rich text edit).
void SetFormats(QWidget* edit, const QStringList& formats);

// From here on the standard context menus of every editable line and text
// edit, and their paste keys (Ctrl+V, Shift+Insert), go through this file.
void HandleEdits();

// The status bar (the main frame sets these; null removes them): `waiting`
// is told what a paste that has waited a second waits for, and an empty
// text once none waits; `message` why a paste did nothing.
void SetStatusHooks(std::function<void(const QString&)> waiting,
                    std::function<void(const QString&)> message);
// Ends every reader and drops its paste: for the end of the program.
void EndReads();

// The reader's side: `argv` asks for a clipboard read (checked before any
// application object exists); ReadForCaller, with a QGuiApplication made,
// writes the formats asked for that the clipboard holds to stdout and
// returns the exit code.
bool IsReaderCall(int argc, char** argv);
int ReadForCaller();

// Tests: pastes read in a reader process even where the clipboard lives in
// this one.
void ReadOutOfProcessForTest(bool outOfProcess);

} // namespace ClipboardPaste
