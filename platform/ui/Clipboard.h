#pragma once
// What the clipboard holds, as far as the Paste commands need to know. It is
// learnt each time the clipboard says it changed, never from an update
// handler, and never by asking another program: on X11 the formats of a
// selection that another program owns are a round trip to that program, and
// one that does not answer would hold the event loop for seconds. So only
// what lives in this process is read (Voltaris's own copies, or a platform
// whose clipboard is in the process); for another program's selection Paste
// stays offered, and the paste itself asks it, when the user pastes.

#include <QString>

namespace ClipboardState {

// Starts following the clipboard's changes (again, should the application
// have been made anew) and takes its first reading now.
void Watch();
// As at the clipboard's last change; false for everything before Watch.
// True also while another program holds the clipboard: it may hold text.
bool HasText();
// Known only for what this process put there; false for another program's.
bool HasFormat(const QString& mimeType);

// Whether reading the clipboard now asks no other program: this process
// owns it, or the platform keeps it in the process. Asks nobody; not
// changed by TreatAsForeignForTest.
bool InProcess();

// Tests: the clipboard counts as another program's from its next change on
// (the offscreen platform keeps every clipboard in the process).
void TreatAsForeignForTest(bool foreign);

} // namespace ClipboardState
