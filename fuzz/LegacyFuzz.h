#pragma once
// What the old-parameter-file fuzz targets share: the offscreen application
// with every dialog answered, and the checked read. A file that fails must
// leave the model data and the document as they were, every way out must put
// the legacy-module number back to 0, and whatever was read must store and
// read back as a document block.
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
    static QApplication app(argc, argv); // annotations measure their text with fonts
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

template <class Data> void CheckReadsBack(Data& d) {
    CArchive in(CArchive::load, Block(d));
    Data back;
    back.Serialize(in);
}

} // namespace legacy_fuzz
