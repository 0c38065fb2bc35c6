#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/Fonts.h"
#include <QStringList>

namespace {
DialogSeam* g_seam = nullptr;
}

namespace Dialogs {
DialogSeam* SetSeam(DialogSeam* seam) {
    DialogSeam* old = g_seam;
    g_seam = seam;
    return old;
}

int MessageBox(const QString& text, UINT type, const QString& caption) {
    const QString title = caption.isEmpty() ? QStringLiteral("Voltaris") : caption;
    if (g_seam && g_seam->messageBox) return g_seam->messageBox(text, title, type);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (type & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    }
}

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
    if (g_seam && g_seam->printDialog) return g_seam->printDialog(printer);
    QPrintDialog dlg(printer, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool FontDialog(LogFont* font, COLORREF* colour) {
    if (g_seam && g_seam->fontDialog) return g_seam->fontDialog(font, colour);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontFromLogFont(*font), QApplication::activeWindow());
    if (!ok) return false;
    const QColor c = QColorDialog::getColor(QColor(GetRValue(*colour), GetGValue(*colour), GetBValue(*colour)),
                                            QApplication::activeWindow(), "Colour");
    const LogFont old = *font;
    *font = LogFontFromFont(chosen);
    font->charSet = old.charSet;
    font->pitchAndFamily = old.pitchAndFamily;
    if (c.isValid()) *colour = RGB(c.red(), c.green(), c.blue());
    return true;
}
} // namespace Dialogs
