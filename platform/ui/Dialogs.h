#pragma once
// Message boxes and file dialogs behind one seam: a test installs handlers
// that answer them, so no test ever blocks on a modal window.

#include <QString>
#include <functional>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CDialog;
class QFont;
class QPrinter;

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;     // in the stored form: "Name (*.ext)|*.ext||"
    QString defaultExt; // without the dot
    QString initialPath;
    bool overwritePrompt = true;
};

struct DialogSeam {
    // Gets the text, the caption and the MB_ style; returns an ID answer.
    std::function<int(const QString& text, const QString& caption, UINT type)> messageBox;
    // Returns the chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(const FileDialogRequest&)> fileDialog;
    // Sets up the printer (or a PDF file) and returns true, or false to cancel.
    std::function<bool(QPrinter* printer)> printDialog;
    // Font dialog with colour: returns false to cancel, else fills both.
    std::function<bool(LogFont* font, COLORREF* colour)> fontDialog;
    // A modal dialog that no modal hook plays: gets the dialog, shown, and
    // returns its answer, as for a message box.
    std::function<int(CDialog& dialog)> modalDialog;
    // Colour dialog: returns false to cancel, else sets the colour.
    std::function<bool(COLORREF* colour)> colourDialog;
};

namespace Dialogs {
// Installs a seam (null restores the real dialogs). Returns the previous one.
DialogSeam* SetSeam(DialogSeam* seam);
// The installed seam, or null.
DialogSeam* CurrentSeam();
int MessageBox(const QString& text, UINT type = MB_OK | MB_ICONEXCLAMATION,
               const QString& caption = QString());
std::optional<QString> FileDialog(const FileDialogRequest& request);
bool PrintDialog(QPrinter* printer);
// The font and colour dialogs answer as a dialog does: OK with the choice
// stored, Cancel, or DataReplaced when the data they were opened over was
// replaced meanwhile (nothing stored).
[[nodiscard]] DialogResult FontDialog(LogFont* font, COLORREF* colour);
// The font the font dialog opens on for a stored font (its face, size,
// weight and slant), and the stored font that a font chosen there gives.
QFont FontDialogStart(const LogFont& font);
LogFont LogFontFromChosen(const QFont& chosen, const LogFont& old);
[[nodiscard]] DialogResult ColourDialog(COLORREF* colour);
// "Voltaris Files (*.vtx)|*.vtx||" -> "Voltaris Files (*.vtx)" for Qt.
QString QtFilter(const QString& storedFilter);
} // namespace Dialogs
