// Bytes read as an old cable parameter file (.cab), as File > Open legacy
// file would read them: a file that fails leaves the model data, its
// annotations and the document as they were; one that is read holds only
// values the model accepts.
#include "fuzz/LegacyFuzz.h"
#include "models/cable/CableData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacy_fuzz::Initialise("fuzz_legacy_cable");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CCableData cable;
    cable.m_pDoc = &doc;
    cable.CalcDerived();
    legacy_fuzz::Read(cable, doc, data, size, "/fuzz/input.cab");
    legacy_fuzz::CheckReadsBack(cable);
    return 0;
}
