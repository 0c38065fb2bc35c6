// Bytes read as an old nerve-cell parameter file (.nrn), as File > Open
// legacy file would read them: a file that fails leaves the model data as
// it was; one that is read holds only values the model accepts.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/neuron/NeuronData.h"
#include "platform/ui/Dialogs.h"

namespace {
DialogSeam g_seam;

std::vector<uint8_t> Block(CNeuronData& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_legacy_neuron";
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
    CNeuronData neuron;
    neuron.m_pDoc = &doc;
    const std::vector<uint8_t> before = Block(neuron);
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size), "/fuzz/input.nrn");
    try {
        neuron.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        if (Block(neuron) != before || doc.m_bNotesReadOnly != 0) std::abort();
    }
    if (g_nLegacyModule != 0) std::abort();
    // Whatever was read stores and reads back as a document block.
    CArchive in(CArchive::load, Block(neuron));
    CNeuronData back;
    back.Serialize(in);
    return 0;
}
