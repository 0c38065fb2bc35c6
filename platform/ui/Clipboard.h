#pragma once
// What the clipboard holds, as far as the Paste commands need to know. It is
// read once each time the clipboard says it changed, never from an update
// handler: asking the window system is a round trip to whichever program
// owns the selection, and one that does not answer would hold every pane
// switch and menu that shows a Paste state.

#include <QString>

namespace ClipboardState {

// Starts following the clipboard's changes (again, should the application
// have been made anew) and takes its first reading now.
void Watch();
// As at the clipboard's last change; false for everything before Watch.
bool HasText();
bool HasFormat(const QString& mimeType);

} // namespace ClipboardState
