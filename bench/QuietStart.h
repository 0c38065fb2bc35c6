#pragma once
// Benchmarks start the program with nobody at the keyboard: the start-up
// chooser, the About box and any message are answered at once, and the
// profile and the desktop registration go to a scratch folder, never into
// the real home. Make one in main before the QApplication.
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/ui/Dialogs.h"

class QuietStart {
public:
    QuietStart() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"));
        m_seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
        m_seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        m_seam.modalDialog = [](CDialog&) { return IDCANCEL; };
        Dialogs::SetSeam(&m_seam);
    }
    ~QuietStart() { Dialogs::SetSeam(nullptr); }
    QuietStart(const QuietStart&) = delete;
    QuietStart& operator=(const QuietStart&) = delete;
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    DialogSeam m_seam;
};
