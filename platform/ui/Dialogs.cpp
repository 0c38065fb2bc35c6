/*
 * Runs the program's message, file, print, font and colour dialogs, each of which an installed
 * seam can answer in place of the Qt one. An entry point opens a ModalScope, asks the seam's
 * handler if there is one, and otherwise runs the Qt dialog over the active window and turns its
 * outcome into the program's own answer. The font and colour dialogs work on copies, stored once a
 * choice was made and the data guard still holds.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/DC.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Lifetime.h"
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Borrowed, not owned: whoever installs a seam keeps it alive until another one, or null, takes
// its place.
DialogSeam* g_seam = nullptr;
} // namespace

namespace Dialogs {
DialogSeam* SetSeam(DialogSeam* seam) {
    DialogSeam* old = g_seam;
    g_seam = seam;
    return old;
}

DialogSeam* CurrentSeam() {
    return g_seam;
}

int MessageBox(const QString& text, UINT type, const QString& caption) {
    const QString title = caption.isEmpty() ? QStringLiteral("Voltaris") : caption;
    const ModalState::ModalScope modal;
    if (g_seam && g_seam->messageBox) return g_seam->messageBox(text, title, type);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    // Messages quote file contents and names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The style packs two choices into one number: bits 4 to 7 pick the icon and the low four bits
    // the buttons, so each is masked out before it is compared.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Cancel has no case above and ends here. A box with just OK has no cancelling answer to
        // give, so it reports IDOK.
        return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    }
}

// Splits at the bars and takes the parts in pairs of name and pattern; a last name without a
// pattern is dropped. "Text|*.txt;*.csv||" comes out as "Text (*.txt *.csv)", since Qt reads the
// patterns from the brackets, separated by blanks.
QString QtFilter(const QString& stored) {
    const QStringList parts = stored.split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        if (!name.contains('(')) name += " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        out << name;
    }
    return out.join(";;");
}

std::optional<QString> FileDialog(const FileDialogRequest& r) {
    const ModalState::ModalScope modal;
    if (g_seam && g_seam->fileDialog) return g_seam->fileDialog(r);
    QFileDialog dlg(QApplication::activeWindow(), r.title, r.initialPath, QtFilter(r.filter));
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

bool PrintDialog(QPrinter* printer) {
    const ModalState::ModalScope modal;
    if (g_seam && g_seam->printDialog) return g_seam->printDialog(printer);
    QPrintDialog dlg(printer, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

QFont FontDialogStart(const LogFont& lf) {
    QFont f = FontFromLogFont(lf);
    // The dialog works in points and picks its style entry by name: give it
    // the size in points and the family's own style of this weight and slant,
    // so that OK without a change gives the annotation's font back.
    const int px = f.pixelSize() > 0 ? f.pixelSize() : 11;
    // Pixels count 96 to the inch, points 72: 16 px become 12 pt, and the fallback of 11 px
    // becomes 8.25 pt.
    f.setPointSizeF(px * 72.0 / 96.0);
    const QString family = f.family();
    const bool bold = lf.weight >= 700;
    const bool italic = lf.italic != 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // Weights are compared as bold or not bold, so several styles may fit and the first one
        // listed wins. Without a fit no style name is set.
        if (QFontDatabase::italic(family, style) == italic &&
            (QFontDatabase::weight(family, style) >= QFont::Bold) == bold) {
            f.setStyleName(style);
            break;
        }
    }
    return f;
}

LogFont LogFontFromChosen(const QFont& chosen, const LogFont& old) {
    QFont f = chosen;
    // A font sized in points reports a pixel size of -1. This reverses the step in
    // FontDialogStart, so 8.25 pt gives 11 px again; the lower limit keeps a tiny size from
    // rounding to 0.
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * 96.0 / 72.0))));
    LogFont lf = LogFontFromFont(f);
    // A chosen style may show its slant or weight in its name alone, so the name counts as well as
    // the font's flags.
    const QString style = chosen.styleName().toLower();
    lf.italic = chosen.italic() || style.contains("italic") || style.contains("oblique") ? 1 : 0;
    lf.weight =
        chosen.bold() || chosen.weight() >= QFont::Bold || style.contains("bold") ? 700 : 400;
    // The face the text was stored with stays while its stand-in is kept.
    if (MappedFamily(std::string(old.Face())) == chosen.family())
        lf.SetFace(std::string(old.Face()).c_str());
    // The choice does not decide these, so they are carried over from the stored font.
    lf.charSet = old.charSet;
    lf.pitchAndFamily = old.pitchAndFamily;
    lf.width = old.width;
    lf.escapement = old.escapement;
    lf.orientation = old.orientation;
    lf.outPrecision = old.outPrecision;
    lf.clipPrecision = old.clipPrecision;
    lf.quality = old.quality;
    return lf;
}

DialogResult FontDialog(LogFont* font, COLORREF* colour) {
    const ModalState::ModalScope modal;
    // As for a dialog: a choice made over data replaced meanwhile is dropped.
    const Lifetime::DataGuard data;
    LogFont chosenFont = *font;
    COLORREF chosenColour = *colour;
    bool chosen = false;
    if (g_seam && g_seam->fontDialog) {
        chosen = g_seam->fontDialog(&chosenFont, &chosenColour);
    } else {
        QFontDialog dlg(FontDialogStart(*font), QApplication::activeWindow());
        chosen = dlg.exec() == QDialog::Accepted;
        if (chosen) {
            // The colour is asked for after the font is accepted. Cancelling it gives an invalid
            // colour, which keeps the old colour but still takes the new font.
            const QColor c =
                QColorDialog::getColor(ToQColor(*colour), QApplication::activeWindow(), "Colour");
            chosenFont = LogFontFromChosen(dlg.selectedFont(), *font);
            if (c.isValid()) chosenColour = FromQColor(c);
        }
    }
    // Tested before the answer, so data replaced under a cancelled dialog is reported as
    // DataReplaced, not Cancel.
    if (!data.Holds()) return DialogResult::DataReplaced;
    if (!chosen) return DialogResult::Cancel;
    *font = chosenFont;
    *colour = chosenColour;
    return DialogResult::OK;
}

DialogResult ColourDialog(COLORREF* colour) {
    const ModalState::ModalScope modal;
    const Lifetime::DataGuard data;
    COLORREF chosen = *colour;
    bool taken = false;
    if (g_seam && g_seam->colourDialog) {
        taken = g_seam->colourDialog(&chosen);
    } else {
        const QColor c =
            QColorDialog::getColor(ToQColor(*colour), QApplication::activeWindow(), "Colour");
        taken = c.isValid();
        if (taken) chosen = FromQColor(c);
    }
    if (!data.Holds()) return DialogResult::DataReplaced;
    if (!taken) return DialogResult::Cancel;
    *colour = chosen;
    return DialogResult::OK;
}
} // namespace Dialogs
