// Old network parameter files (.ntw) and the network document seed: the
// seeds of the fuzzer read as File > Open legacy file reads them, each of
// the five versions with its own branches, and damaged files refused with
// the open network left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "NetworkFixture.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "models/network/NetworkData.h"
#include "tests/support/CorpusReplay.h"

namespace {

namespace fs = std::filesystem;

using corpus::Block;
using corpus::ReadAll;

fs::path Seed(const std::string& folder, const std::string& name) {
    return corpus::Folder(folder) / name;
}

struct LegacyFixture : ::testing::Test {
    void SetUp() override {
        RegisterModels(); // the old-file reader comes with the model's record
        doc.m_bLegacyWarningOff = 1;
        data = MakeNetwork(3);
        data->m_pDoc = &doc;
        CNetworkData::s_gridOrigin = CPoint(184, 10);
        NetworkShared() = NetworkSharedValues();
    }
    void TearDown() override { NetworkShared() = NetworkSharedValues(); }
    // Reads a seed; false when it threw.
    bool Read(const std::string& name) {
        CArchive ar(CArchive::load, ReadAll(Seed("legacy_network", name)), name);
        try {
            data->ReadLegacyFile(ar);
        } catch (const CArchiveException&) {
            return false;
        }
        return true;
    }
    CVoltarisDoc doc;
    std::unique_ptr<CNetworkData> data;
};

TEST_F(LegacyFixture, EverySeedIsReadOrRefusedLeavingTheNetworkAsItWas) {
    const std::vector<fs::path> files = corpus::Seeds("legacy_network");
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        SetUp();
        MessageRecorder messages;
        const auto before = Block(*data);
        const bool read = Read(name);
        EXPECT_EQ(g_nLegacyModule, 0);
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(read);
            EXPECT_EQ(data->NeuronCount(), 2);
            EXPECT_EQ(data->ConnexionCount(), 1);
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_TRUE(!read || !messages.texts.empty());
            EXPECT_EQ(Block(*data), before);
            EXPECT_EQ(data->NeuronCount(), 3);
        }
    }
}

TEST_F(LegacyFixture, AnUnknownBannerIsRefusedWithItsText) {
    MessageRecorder messages;
    EXPECT_TRUE(Read("bad_banner.ntw"));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Parameter file not recognized - version reports: Voltaris for "
                                 "Windows: NETWORK parameter file version "
                                 "4.0.");
    EXPECT_EQ(data->NeuronCount(), 3);
}

TEST_F(LegacyFixture, AVersionOneFileGetsTheConvertedDefaults) {
    MessageRecorder messages;
    ASSERT_TRUE(Read("ok_v11.ntw"));
    EXPECT_EQ(data->m_strDrug[0][0], "NEM");
    EXPECT_EQ(data->m_strDrug[0][3], "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(data->m_strDrug[0][1], "");
    EXPECT_TRUE(data->m_bAllowModeSwitch);
    EXPECT_TRUE(data->m_bAllowZap);
    EXPECT_EQ(NetworkShared().dSpikeStrength, 1.0);
    // Conductance X, or for the voltage-dependent type d: Y and X / Y.
    EXPECT_EQ(data->m_SpikingTypes[0].m_dCond, 0.5);
    EXPECT_EQ(data->m_SpikingTypes[0].m_dMaxRelCond, 1.0);
    EXPECT_EQ(data->m_SpikingTypes[3].m_dCond, 0.25);
    EXPECT_EQ(data->m_SpikingTypes[3].m_dMaxRelCond, 8.0);
    EXPECT_EQ(data->m_SpikingTypes[5].m_dCond, 0.0);
    EXPECT_FALSE(data->m_SpikingTypes[4].m_bHebbian);
    // Types p to z keep their values; 1.1 holds no ID colours.
    EXPECT_EQ(data->m_SpikingTypes[15].m_strDescription, "");
    EXPECT_EQ(data->m_SpikingTypes[0].m_strDescription, "old type 0");
    EXPECT_EQ(data->m_SpikingTypes[0].m_crID, RGB(0, 255, 255));
    EXPECT_EQ(data->m_nModeSetting[1], 2);
}

TEST_F(LegacyFixture, AVersionOneTwoFileReadsIdColoursAndTheTypePalettes) {
    data->m_crPalette1[0] = RGB(1, 1, 1);
    ASSERT_TRUE(Read("ok_v12.ntw"));
    EXPECT_EQ(data->m_SpikingTypes[0].m_crID, RGB(0, 0, 255));
    EXPECT_EQ(data->m_NonSpikingTypes[0].m_crID, RGB(0, 255, 0));
    EXPECT_EQ(data->m_crPalette1[0], RGB(0, 0, 0)); // from the file, after the spiking types
    EXPECT_EQ(data->m_crPalette2[0], RGB(0, 0, 0));
}

TEST_F(LegacyFixture, CombinedDrugLettersSplitIntoTheThreeKinds) {
    ASSERT_TRUE(Read("ok_v30a.ntw"));
    // Drug 2 held "abAB3u".
    EXPECT_EQ(data->m_strDrug[1][1], "ab");
    EXPECT_EQ(data->m_strDrug[1][2], "AB");
    EXPECT_EQ(data->m_strDrug[1][3], "cj");
    data->m_bDrugApplied[1] = 1;
    data->InitialiseRun();
    EXPECT_TRUE(data->IsBlocked(NET_NONSPIKING, 0));
    EXPECT_TRUE(data->IsBlocked(NET_NONSPIKING, 1));
    EXPECT_TRUE(data->IsBlocked(NET_ELECTRICAL, 'j' - 'a'));
    EXPECT_FALSE(data->IsBlocked(NET_SPIKING, 2));
}

TEST_F(LegacyFixture, OldPositionsCountFromTheGridOrigin) {
    ASSERT_TRUE(Read("ok_v30a.ntw"));
    EXPECT_EQ(data->Neuron(0)->X(), 184 + 10);
    EXPECT_EQ(data->Neuron(0)->Y(), 10 + 20);
    EXPECT_EQ(data->Neuron(1)->X(), 184 + 110);
    EXPECT_EQ(data->m_strLegacyBanner, "Voltaris for Windows: NETWORK parameter file version 3.0a");
    EXPECT_EQ(data->m_dCritEnd, 1000.0);
    EXPECT_EQ(doc.m_nPictureHeight, 40);
}

TEST_F(LegacyFixture, MemoryComesFromTwoOneAndIsLostFromTwoZero) {
    {
        MessageRecorder messages;
        ASSERT_TRUE(Read("ok_v21a_memory.ntw"));
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_TRUE(data->m_bRetainMemory);
        EXPECT_FALSE(data->m_bMemoryUninitialised);
        EXPECT_EQ(data->Connexion(0)->m_dFacilCond, 0.75);
        EXPECT_EQ(data->Connexion(0)->m_dCond, 0.6);
    }
    MessageRecorder messages;
    ASSERT_TRUE(Read("ok_v20a_lost_memory.ntw"));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("Unfortunately, stored Hebb memory cannot be retrieved", 0),
              0u);
    EXPECT_TRUE(data->m_bMemoryUninitialised);
}

TEST_F(LegacyFixture, SelectionsBeyondTheNetworkBecomeNeuronOneAndTheSpacingIsBroughtIn) {
    MessageRecorder messages;
    ASSERT_TRUE(Read("ok_trace_beyond.ntw"));
    EXPECT_EQ(data->m_nTraceNeuron[1], 0);
    EXPECT_EQ(data->m_nStim2Neuron, 2);
    EXPECT_EQ(data->m_nGridSpacing, 10);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], kSelectionReset);
}

TEST(NetworkCorpus, TheDefaultNetworkDocumentSeedLoadsAsTheNewNetwork) {
    MessageRecorder messages;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    const fs::path seed = Seed("document", "ok_full_network_default.vtx");
    ASSERT_TRUE(doc.LoadFromBytes(ReadAll(seed), seed.string()));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(doc.m_nModel, MODEL_NETWORK);
    auto* d = dynamic_cast<CNetworkData*>(doc.m_pData);
    ASSERT_NE(d, nullptr);
    // The same block as a new network with its two neurons at the editor's places.
    CNetworkData fresh;
    fresh.AddNeuron(234, 60);
    fresh.AddNeuron(334, 60);
    EXPECT_EQ(Block(*d), Block(fresh));
    for (const char* bad : {"bad_full_network_endpoint.vtx", "bad_full_network_size.vtx"}) {
        const fs::path b = Seed("document", bad);
        EXPECT_FALSE(doc.LoadFromBytes(ReadAll(b), b.string())) << bad;
    }
}

} // namespace
