// Bytes read as an old cable parameter file (.cab), as File > Open legacy
// file would read them: a file that fails leaves the model data, its
// annotations and the document as they were; one that is read holds only
// values the model accepts.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/cable/CableData.h"
#include "platform/ui/Dialogs.h"

namespace {
DialogSeam g_seam;

std::vector<uint8_t> Block(CCableData& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}
} // namespace

// Qt keeps what the system font matcher gives it for every family it is
// asked about (annotations name any family a file holds): a cache, not a leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_legacy_cable";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv); // annotations measure their text with fonts
    g_seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    g_seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
    Dialogs::SetSeam(&g_seam);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CCableData cable;
    cable.m_pDoc = &doc;
    cable.CalcDerived();
    const std::vector<uint8_t> before = Block(cable);
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size), "/fuzz/input.cab");
    try {
        cable.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        if (Block(cable) != before || doc.m_bNotesReadOnly != 0) std::abort();
    }
    if (g_nLegacyModule != 0) std::abort();
    // Whatever was read stores and reads back as a document block.
    CArchive in(CArchive::load, Block(cable));
    CCableData back;
    back.Serialize(in);
    return 0;
}
