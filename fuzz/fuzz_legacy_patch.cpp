// Bytes read as an old patch parameter file (.ptc), as File > Open legacy
// file would read them: a file that fails leaves the model data as it was;
// one that is read holds only values the model accepts.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/patch/PatchData.h"
#include "platform/ui/Dialogs.h"

namespace {
DialogSeam g_seam;

std::vector<uint8_t> Block(CPatchData& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_legacy_patch";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    g_seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    g_seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
    Dialogs::SetSeam(&g_seam);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CPatchData patch;
    patch.m_pDoc = &doc;
    const std::vector<uint8_t> before = Block(patch);
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size), "/fuzz/input.ptc");
    try {
        patch.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        if (Block(patch) != before || doc.m_bNotesReadOnly != 0) std::abort();
    }
    if (g_nLegacyModule != 0) std::abort();
    // Whatever was read stores and reads back as a document block.
    CArchive in(CArchive::load, Block(patch));
    CPatchData back;
    back.Serialize(in);
    return 0;
}
