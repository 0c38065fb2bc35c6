// The seeds of the .ptc fuzzer read as File > Open legacy file reads them
// (ok_* are read, bad_* refused with a message and nothing changed), and
// the document seed of a new patch document loads with its block.
#include <gtest/gtest.h>

#include "models/patch/PatchData.h"
#include "tests/support/CorpusReplay.h"

namespace {

void Prepare(CPatchData&) {}

TEST(PatchCorpus, LegacySeedsAreReadOrRefusedCleanly) {
    corpus::ReplayLegacySeeds<CPatchData>("legacy_patch", Prepare, [](const CPatchData& d) {
        EXPECT_EQ(d.m_nScheme, PATCH_GENERAL);
        EXPECT_EQ(d.m_dSimpleAlpha, 750.0);
    });
}

TEST(PatchCorpus, DefaultPatchDocumentSeedLoads) {
    corpus::ExpectNewDocumentSeedLoads<CPatchData>("patch_default.vtx", MODEL_PATCH, Prepare);
}

} // namespace
