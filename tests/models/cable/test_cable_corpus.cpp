// The seeds of the .cab fuzzer read as File > Open legacy file reads them
// (ok_* are read, bad_* refused and nothing changed), and the document seed
// of a new cable document loads with its block.
#include <gtest/gtest.h>

#include "models/cable/CableData.h"
#include "tests/support/CorpusReplay.h"

namespace {

void Prepare(CCableData& d) {
    d.CalcDerived();
}

TEST(CableCorpus, LegacySeedsAreReadOrRefusedCleanly) {
    corpus::ReplayLegacySeeds<CCableData>("legacy_cable", Prepare, [](const CCableData& d) {
        EXPECT_EQ(d.m_dDiameter, 12.0);
        EXPECT_EQ(d.m_nStepsPerSweep, 700);
    });
}

TEST(CableCorpus, DefaultCableDocumentSeedLoads) {
    corpus::ExpectNewDocumentSeedLoads<CCableData>("ok_full_cable_default.vtx", MODEL_CABLE,
                                                   Prepare);
}

} // namespace
