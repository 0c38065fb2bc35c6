// File > Open legacy file: offers the current model's old file type and
// hands the file to the model data's reader.
#include <QString>

#include "app/CommandIds.h"
#include "app/LegacyWarningDlg.h"
#include "app/ModelRegistry.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Dialogs.h"

void CVoltarisDoc::OnOpenLegacyFile() {
    // The open model's old file type, from its record; some models have none.
    if (m_nModel < 0 || m_nModel >= kModelCount) return;
    const ModelShell& shell = GetModelClasses(m_nModel).shell;
    if (shell.legacyFilter) OpenLegacyFile(shell.legacyFilter, shell.legacyExt);
}

void CVoltarisDoc::OpenLegacyFile(const std::string& filter, const std::string& ext) {
    FileDialogRequest req;
    req.save = false;
    req.title = "Open";
    req.filter = QString::fromStdString(filter);
    req.defaultExt = QString::fromStdString(ext);
    const std::optional<QString> chosen = Dialogs::FileDialog(req);
    if (!chosen || !m_pData) return;
    const std::string path = chosen->toStdString();
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const CArchiveException&) {
        Dialogs::MessageBox(
            QString("Couldn't open %1 file %2").arg(QString::fromStdString(ext), *chosen), MB_OK);
        return;
    }
    // The old file replaces the open model's values, as a load replaces the
    // document: unsaved changes are offered for saving first.
    if (!SaveModified() || !m_pData) return;
    // A refused file leaves the document as it was: the reader changes
    // nothing before the whole file was read, and its name, path, folder
    // and modified state are put back here.
    CVoltarisData* data = m_pData;
    const unsigned taken = data->LegacyFilesTaken();
    const std::string pathName = GetPathName(), title = GetTitle(), docPath = m_strDocPath;
    const bool modified = IsModified();
    CArchive ar(CArchive::load, std::move(bytes), path);
    try {
        data->ReadLegacyFile(ar);
    } catch (const CArchiveException& e) {
        Dialogs::MessageBox(QString("Failed to read the file \"%1\":\n%2.")
                                .arg(*chosen, QString::fromLocal8Bit(e.what())),
                            MB_OK | MB_ICONEXCLAMATION);
    }
    g_nLegacyModule = 0;
    // The reader's warning and messages are modal: the data may have been
    // replaced meanwhile, and then the document is another's.
    if (m_pData != data) return;
    if (data->LegacyFilesTaken() != taken) {
        // A file read takes the path away (no Save may overwrite the
        // document that was open); so goes the folder its stored names
        // resolved against.
        m_strDocPath.clear();
        return;
    }
    SetPathName(pathName);
    SetTitle(title);
    m_strDocPath = docPath;
    SetModifiedFlag(modified);
}

void CVoltarisDoc::ShowLegacyWarning() {
    if (m_bLegacyWarningOff) return;
    bool dontShowAgain = false;
    RunLegacyWarningDialog(&dontShowAgain);
    m_bLegacyWarningOff = dontShowAgain ? 1 : 0;
}
