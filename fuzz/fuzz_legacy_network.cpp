// Bytes read as an old network parameter file (.ntw), as File > Open legacy
// file would read them: a file that fails leaves the network, its
// annotations and the document as they were; one that is read stores and
// reads back as a document block, and runs.
#include "fuzz/LegacyFuzz.h"
#include "models/network/NetworkData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacy_fuzz::Initialise("fuzz_legacy_network");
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
    legacy_fuzz::Read(net, doc, data, size, "/fuzz/input.ntw");
    // A few steps of whatever was read.
    net.m_dTimeStep = 0.5;
    net.InitialiseRun();
    for (int i = 0; i < 20; ++i)
        net.Step(nullptr);
    net.ResetQueues();
    legacy_fuzz::CheckReadsBack(net);
    return 0;
}
