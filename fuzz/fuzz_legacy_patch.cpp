// Bytes read as an old patch parameter file (.ptc), as File > Open legacy file would
// read them: a file that fails leaves the model data as it was; one that is
// read holds only values the model accepts.
#include "fuzz/LegacyFuzz.h"
#include "models/patch/PatchData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacy_fuzz::Initialise("fuzz_legacy_patch");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CPatchData model;
    model.m_pDoc = &doc;
    legacy_fuzz::Read(model, doc, data, size, "/fuzz/input.ptc");
    legacy_fuzz::CheckReadsBack(model);
    return 0;
}
