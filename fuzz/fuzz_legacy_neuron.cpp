// Bytes read as an old nerve-cell parameter file (.nrn), as File > Open legacy file would
// read them: a file that fails leaves the model data as it was; one that is
// read holds only values the model accepts.
#include "fuzz/LegacyFuzz.h"
#include "models/neuron/NeuronData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacy_fuzz::Initialise("fuzz_legacy_neuron");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CNeuronData model;
    model.m_pDoc = &doc;
    legacy_fuzz::Read(model, doc, data, size, "/fuzz/input.nrn");
    legacy_fuzz::CheckReadsBack(model);
    return 0;
}
