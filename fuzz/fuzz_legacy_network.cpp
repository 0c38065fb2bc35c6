// Bytes read as an old network parameter file (.ntw), as File > Open legacy
// file would read them: a file that fails leaves the network, its
// annotations and the document as they were; one that is read stores and
// reads back as a document block, and runs.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/network/NetworkData.h"
#include "platform/ui/Dialogs.h"

namespace {
DialogSeam g_seam;

std::vector<uint8_t> Block(CNetworkData& d) {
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
    static char name[] = "fuzz_legacy_network";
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
    NetworkShared() = NetworkSharedValues();
    CNetworkData net;
    net.m_pDoc = &doc;
    net.AddNeuron(100, 100);
    net.AddNeuron(200, 100);
    const std::vector<uint8_t> before = Block(net);
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size), "/fuzz/input.ntw");
    try {
        net.ReadLegacyFile(ar);
    } catch (const CArchiveException&) {
        if (Block(net) != before || doc.m_bNotesReadOnly != 0) std::abort();
    }
    if (g_nLegacyModule != 0) std::abort();
    // A few steps of whatever was read.
    net.m_dTimeStep = 0.5;
    net.InitialiseRun();
    for (int i = 0; i < 20; ++i)
        net.Step(nullptr);
    net.ResetQueues();
    CArchive in(CArchive::load, Block(net));
    CNetworkData back;
    back.Serialize(in);
    return 0;
}
