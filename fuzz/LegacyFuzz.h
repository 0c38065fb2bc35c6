#pragma once
// What the old-parameter-file fuzz targets share: the offscreen application
// with every dialog answered, and the checked read. A file that fails must
// leave the model data and the document as they were, every way out must put
// the legacy-module number back to 0, and whatever was read must store as a
// document block that reads back to the same block.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"

// Qt keeps what the system font matcher gives it for every family it is
// asked about (annotations name any family a file holds): a cache, not a leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace legacy_fuzz {

inline void Initialise(const char* programName) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    // Annotations measure their text with fonts. The application lives to the
    // end: destroyed among the statics, after the per-thread storage Qt keeps
    // its font engines in, it would leave them to the leak check.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static DialogSeam seam;
    seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
    Dialogs::SetSeam(&seam);
    RegisterModels(); // the old-file readers come with the models' records
}

template <class Data> std::vector<uint8_t> Block(Data& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}

// Reads the bytes into d as File > Open legacy file would, from a file named
// path, and aborts on a broken promise; true when the file was taken.
template <class Data>
bool Read(Data& d, CVoltarisDoc& doc, const uint8_t* data, size_t size, const char* path) {
    const std::vector<uint8_t> before = Block(d);
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size), path);
    bool taken = true;
    try {
        d.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        if (Block(d) != before || doc.m_bNotesReadOnly != 0) std::abort();
        taken = false;
    }
    if (g_nLegacyModule != 0) std::abort();
    return taken;
}

// What was read stores as a block that reads back to the same block: a save
// loses nothing the old file gave.
template <class Data> void CheckReadsBack(Data& d) {
    const std::vector<uint8_t> block = Block(d);
    CArchive in(CArchive::load, block);
    Data back;
    back.m_pDoc = d.m_pDoc;
    back.Serialize(in);
    if (in.Remaining() != 0 || Block(back) != block) std::abort();
}

} // namespace legacy_fuzz
