// The network's document block as File > Open reads it: lists holding an
// object of another class (or an empty entry) and values outside the speed
// dialog's ranges are refused, and the open document stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NetworkFixture.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "models/network/NetworkData.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadSeed(const std::string& name) {
    std::ifstream in(fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "document" / name,
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Block(CVoltarisData& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}

TEST(NetworkDocument, AListHoldingAnotherClassOrABadSpeedIsRefusedAndTheDocumentStays) {
    MessageRecorder messages;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    ASSERT_TRUE(doc.LoadFromBytes(ReadSeed("ok_full_network_default.vtx"), "/corpus/start.vtx"));
    auto* net = dynamic_cast<CNetworkData*>(doc.m_pData);
    ASSERT_NE(net, nullptr);
    // A document of its own, unlike any seed.
    net->AddNeuron(400, 200);
    net->m_nSlowDown = 3;
    const std::vector<uint8_t> before = Block(*net);
    const std::vector<uint8_t> notes = doc.NotesRtf();

    const struct {
        const char* seed;
        const char* said;
    } cases[] = {
        {"bad_full_network_neurons_hold_connexion.vtx",
         "a CNetworkConnexion where a CNetworkNeuron belongs"},
        {"bad_full_network_neurons_hold_empty_entry.vtx", "a list holds an empty entry"},
        {"bad_full_network_connexions_hold_neuron.vtx",
         "a CNetworkNeuron where a CNetworkConnexion belongs"},
        {"bad_full_network_connexions_hold_annotation.vtx",
         "a CAnnotation where a CNetworkConnexion belongs"},
        {"bad_full_network_connexions_hold_empty_entry.vtx", "a list holds an empty entry"},
        {"bad_full_network_setup_annotations_hold_neuron.vtx",
         "a CNetworkNeuron where a CAnnotation belongs"},
        {"bad_full_network_results_annotations_hold_datum_line.vtx",
         "a CVertDatumLine where a CAnnotation belongs"},
        {"bad_full_network_vertical_lines_hold_horizontal_line.vtx",
         "a CHorzDatumLine where a CVertDatumLine belongs"},
        {"bad_full_network_horizontal_lines_hold_vertical_line.vtx",
         "a CVertDatumLine where a CHorzDatumLine belongs"},
        {"bad_full_network_horizontal_lines_hold_connexion.vtx",
         "a CNetworkConnexion where a CHorzDatumLine belongs"},
        {"bad_full_neuron_channels_hold_annotation.vtx", "a CAnnotation where a CChannel belongs"},
        {"bad_full_neuron_channels_hold_empty_entry.vtx", "the channel list holds an empty entry"},
        {"bad_full_network_step_zero.vtx", "the network's time step is not between 0.0001 and 10"},
        {"bad_full_network_step_above.vtx", "the network's time step is not between 0.0001 and 10"},
        {"bad_full_network_slow_down.vtx",
         "the network's slow-down factor is not between 0 and 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<uint8_t> bytes = ReadSeed(c.seed);
        ASSERT_FALSE(bytes.empty());
        messages.texts.clear();
        EXPECT_FALSE(doc.LoadFromBytes(bytes, std::string("/corpus/") + c.seed));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find(c.said), std::string::npos) << messages.texts[0];
        EXPECT_EQ(doc.m_nModel, MODEL_NETWORK);
        ASSERT_EQ(doc.m_pData, net);
        EXPECT_EQ(Block(*net), before);
        EXPECT_EQ(doc.NotesRtf(), notes);
    }
}

TEST(NetworkDocument, TheDefaultSeedsBlockIsWrittenBackByteForByte) {
    MessageRecorder messages;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    const std::vector<uint8_t> seed = ReadSeed("ok_full_network_default.vtx");
    ASSERT_TRUE(doc.LoadFromBytes(seed, "/corpus/start.vtx"));
    // The block follows the version string, four values, a marker, the link
    // kind (0) and a marker; the end tag follows it.
    const size_t at = 1 + 14 + 4 * 4 + 3 * 4;
    const std::vector<uint8_t> block = Block(*doc.m_pData);
    ASSERT_GT(seed.size(), at + block.size() + 9);
    EXPECT_EQ(std::vector<uint8_t>(seed.begin() + long(at), seed.begin() + long(at + block.size())),
              block);
    EXPECT_EQ(std::string(seed.begin() + long(at + block.size()),
                          seed.begin() + long(at + block.size() + 9)),
              "\x08"
              "endCheck");
}

TEST(NetworkDocument, TheSpeedDialogsOwnLimitsLoad) {
    MessageRecorder messages;
    for (const auto& [step, slow] : {std::pair{0.0001, 0}, std::pair{10.0, 1000000}}) {
        std::unique_ptr<CNetworkData> stored = MakeNetwork(2);
        stored->m_dTimeStep = step;
        stored->m_nSlowDown = slow;
        CArchive ar(CArchive::load, Block(*stored));
        CNetworkData back;
        ASSERT_NO_THROW(back.Serialize(ar)) << step;
        EXPECT_EQ(back.m_dTimeStep, step);
        EXPECT_EQ(back.m_nSlowDown, slow);
    }
    EXPECT_TRUE(messages.texts.empty());
}

} // namespace
