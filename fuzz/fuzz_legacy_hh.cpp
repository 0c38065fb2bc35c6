// Bytes read as an old Hodgkin-Huxley parameter file (.hh), as File > Open
// legacy file would read them: a file that fails leaves the model data, its
// annotations and datum lines and the document as they were; one that is
// read holds only values the model accepts.
#include "fuzz/LegacyFuzz.h"
#include "models/hh/HHData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacy_fuzz::Initialise("fuzz_legacy_hh");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.m_bLegacyWarningOff = 1;
    CHHData hh;
    hh.m_pDoc = &doc;
    legacy_fuzz::Read(hh, doc, data, size, "/fuzz/input.hh");
    legacy_fuzz::CheckReadsBack(hh);
    return 0;
}
