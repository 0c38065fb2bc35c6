// The network data: defaults, the colour scale, neuron geometry, deleting
// neurons, the document block's round trip with and without a Hebbian
// memory, the type records' layout, and damaged blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "platform/archive/Archive.h"

namespace {

std::vector<uint8_t> Store(CNetworkData& net) {
    CArchive ar(CArchive::store);
    net.Serialize(ar);
    return ar.TakeBuffer();
}

std::unique_ptr<CNetworkData> Load(std::vector<uint8_t> bytes) {
    auto net = std::make_unique<CNetworkData>();
    CArchive ar(CArchive::load, std::move(bytes));
    net->Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return net;
}

TEST(NetworkData, ANewNetworkHasOneSpikingConnexionAndTheDefaultTypes) {
    CNetworkData net;
    ASSERT_EQ(net.ConnexionCount(), 1);
    const CNetworkConnexion* c = net.Connexion(0);
    EXPECT_EQ(c->m_nFrom, 0);
    EXPECT_EQ(c->m_nTo, 1);
    EXPECT_EQ(c->m_nKind, NET_SPIKING);
    EXPECT_EQ(c->m_nType, 0);
    EXPECT_EQ(c->m_dDelay, 3.0);
    EXPECT_EQ(net.NeuronCount(), 0);
    EXPECT_EQ(net.m_dDuration, 300.0);
    EXPECT_EQ(net.m_dTimeStep, 0.5);
    EXPECT_FALSE(net.m_bShowThresholds);
    EXPECT_EQ(net.m_SpikingTypes[1].m_strDescription, "hyperpolarizing IPSP");
    EXPECT_EQ(net.m_SpikingTypes[3].m_bVoltageDep, 1);
    EXPECT_EQ(net.m_SpikingTypes[4].m_bHebbian, 1);
    EXPECT_EQ(net.m_SpikingTypes[5].m_dCond, 0.0);
    EXPECT_EQ(net.m_NonSpikingTypes[2].m_dPreThresh, -60.0);
    EXPECT_EQ(net.m_ElectricalTypes[1].m_dHighCoupling, 0.3);
    EXPECT_EQ(net.m_ElectricalTypes[25].m_nIndex, 25);
    EXPECT_EQ(net.m_strDrug[2][3], "abcdefghijklmnopqrstuvwxyz");
}

TEST(NetworkData, TheColourScaleRunsBlackBlueMagentaRedYellowWhite) {
    struct Case {
        double v;
        COLORREF c;
    };
    // Over 0..1280 the scale's k is the value itself.
    const Case cases[] = {
        {-1, RGB(0, 0, 0)},           {0, RGB(0, 0, 0)},          {100, RGB(0, 0, 100)},
        {255, RGB(0, 0, 255)},        {256, RGB(0, 0, 255)},      {300, RGB(44, 0, 255)},
        {512, RGB(255, 0, 255)},      {768, RGB(255, 0, 0)},      {1024, RGB(255, 255, 0)},
        {1279.5, RGB(255, 255, 255)}, {1280, RGB(255, 255, 255)}, {5000, RGB(255, 255, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(CNetworkData::ColourScale(c.v, 0, 1280), c.c) << c.v;
    EXPECT_EQ(CNetworkData::ColourScale(std::nan(""), 0, 1280), RGB(0, 0, 0));
    EXPECT_EQ(CNetworkData::ColourScale(5, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(CNetworkData::ColourScale(4, 5, 5), RGB(0, 0, 0));
    CNetworkData net;
    EXPECT_EQ(net.PotentialColour(-40.0), RGB(255, 255, 255));
    EXPECT_EQ(net.ConductanceColour(-1.0), RGB(0, 0, 0));
}

TEST(NetworkData, ANeuronsRadiusIsTwelveTimesTheRootOfItsSize) {
    CNetworkNeuron n;
    for (auto [size, r] : {std::pair{1.0, 12}, {4.0, 24}, {0.01, 1}, {2.0, 16}}) {
        n.m_dSize = size;
        EXPECT_EQ(n.GetRadius(), r) << size;
    }
    n.m_dSize = 4.0;
    n.SetCentre(100, 50);
    CPoint c;
    EXPECT_EQ(*n.GetCentre(&c), CPoint(100, 50));
    EXPECT_EQ(n.Rect(), CRect(76, 26, 124, 74));
}

TEST(NetworkData, AWideDescriptionWidensTheHitRectangleSymmetrically) {
    NetworkShared().bShowDescriptions = 1;
    CNetworkNeuron n;
    n.m_sizeDescription = CSize(40, 10);
    n.SetPosition(0, 0); // the widened rectangle's left at 0: the circle at 8
    EXPECT_EQ(n.X(), 8);
    EXPECT_EQ(n.Rect(), CRect(0, 0, 40, 34));
    NetworkShared().bShowDescriptions = 0;
    EXPECT_EQ(n.Rect(), CRect(8, 0, 32, 24));
}

TEST(NetworkData, DeletingANeuronRenumbersConnexionsAndResetsSelections) {
    MessageRecorder messages;
    auto net = MakeNetwork(3);
    for (auto [f, t] : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 1}})
        net->AddConnexion(f, t);
    net->m_nTraceNeuron[1] = 2;
    net->m_nStim1Neuron = 2;
    net->DeleteNeuron(0);
    ASSERT_EQ(net->NeuronCount(), 2);
    ASSERT_EQ(net->ConnexionCount(), 2);
    EXPECT_EQ(net->Connexion(0)->m_nFrom, 0);
    EXPECT_EQ(net->Connexion(0)->m_nTo, 1);
    EXPECT_EQ(net->Connexion(1)->m_nFrom, 1);
    EXPECT_EQ(net->Connexion(1)->m_nTo, 0);
    EXPECT_EQ(net->m_nTraceNeuron[1], 0);
    EXPECT_EQ(net->m_nStim1Neuron, 2);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], kSelectionReset);
    // Nothing left out of range: no message.
    net->DeleteNeuron(1);
    EXPECT_EQ(messages.texts.size(), 2u); // stimulus 1 (neuron 2) no longer exists
    EXPECT_EQ(net->m_nStim1Neuron, 1);
}

TEST(NetworkData, ANewNeuronTakesTheLastNeuronsPropertiesAndANewConnexionItsTypesConductance) {
    auto net = MakeNetwork(1);
    net->Neuron(0)->m_dTauM = 7.0;
    net->Neuron(0)->m_strDescription = "fast";
    CNetworkNeuron* n = net->AddNeuron(10, 10);
    EXPECT_EQ(n->m_dTauM, 7.0);
    EXPECT_EQ(n->m_strDescription, "fast");
    net->SetDefaultConnexion(NET_SPIKING, 1, 2.0);
    net->AddConnexion(0, 1);
    EXPECT_EQ(net->Connexion(0)->m_dCond, 0.5);
    EXPECT_EQ(net->Connexion(0)->m_dFacilCond, 0.5);
    EXPECT_EQ(net->Connexion(0)->m_dDelay, 2.0);
}

TEST(NetworkData, TheBlockRoundTripsWithTheSharedValuesAndTheSecondConductanceRange) {
    auto net = MakeNetwork(3);
    net->AddConnexion(0, 2);
    net->Neuron(1)->m_bZapped = 1;
    net->Neuron(2)->m_dTonicInterval[3] = 25.0;
    net->Neuron(2)->m_bTonicRandom[3] = 1;
    net->Neuron(2)->m_strDescription = "burster";
    net->m_SpikingTypes[7].m_dCond = 0.7;
    net->m_SpikingTypes[7].m_strDescription = "custom";
    net->m_strDrug[3][0] = "mine";
    net->m_dCondColourMin = -2.0;
    net->m_dCondColourMax = 6.0;
    net->m_nGridSpacing = 40;
    net->m_nModeSetting[0] = 1;
    net->m_nModeSetting[1] = 1;
    net->m_bAllowZap = 0;
    net->m_bUseCriticalPeriod = 1;
    net->m_dCritEnd = 2000.0;
    NetworkShared().dSpikePeak = 20.0;
    NetworkShared().palette[3] = RGB(1, 2, 3);
    const std::vector<uint8_t> bytes = Store(*net);
    NetworkShared() = NetworkSharedValues();

    auto back = Load(bytes);
    // The shared values come in only once the document took the block.
    EXPECT_EQ(NetworkShared().dSpikePeak, 0.0);
    back->OnLoadedIntoDocument();
    EXPECT_EQ(NetworkShared().dSpikePeak, 20.0);
    EXPECT_EQ(NetworkShared().palette[3], RGB(1, 2, 3));
    ASSERT_EQ(back->NeuronCount(), 3);
    ASSERT_EQ(back->ConnexionCount(), 1);
    EXPECT_EQ(back->Connexion(0)->m_nTo, 2);
    EXPECT_TRUE(back->Neuron(1)->m_bZapped);
    EXPECT_EQ(back->Neuron(2)->m_dTonicInterval[3], 25.0);
    EXPECT_TRUE(back->Neuron(2)->m_bTonicRandom[3]);
    EXPECT_EQ(back->Neuron(2)->m_strDescription, "burster");
    EXPECT_EQ(back->Neuron(2)->m_dV, back->Neuron(2)->m_dRest);
    EXPECT_EQ(back->Neuron(2)->Rect(), net->Neuron(2)->Rect());
    EXPECT_EQ(back->m_SpikingTypes[7].m_dCond, 0.7);
    EXPECT_EQ(back->m_SpikingTypes[7].m_strDescription, "custom");
    EXPECT_EQ(back->m_strDrug[3][0], "mine");
    EXPECT_EQ(back->m_dCondColourMin, -2.0);
    EXPECT_EQ(back->m_dCondColourMax, 6.0);
    EXPECT_EQ(back->m_nGridSpacing, 40);
    EXPECT_EQ(back->m_nModeSetting[0], 1);
    EXPECT_EQ(back->m_nModeSetting[1], 1);
    EXPECT_FALSE(back->m_bAllowZap);
    EXPECT_TRUE(back->m_bUseCriticalPeriod);
    EXPECT_EQ(back->m_dCritEnd, 2000.0);
    EXPECT_EQ(Store(*back), bytes);
    NetworkShared() = NetworkSharedValues();
}

TEST(NetworkData, ARetainedMemoryTravelsWithTheConnexionsOnlyWhenProduced) {
    MessageRecorder messages;
    auto net = MakeNetwork(2);
    net->AddConnexion(0, 1);
    net->Connexion(0)->m_dCond = 0.33;
    net->Connexion(0)->m_dFacilCond = 0.44;
    const size_t plain = Store(*net).size();
    net->m_bRetainMemory = 1;
    const std::vector<uint8_t> withMemory = Store(*net);
    EXPECT_EQ(withMemory.size(), plain + 16);
    auto back = Load(withMemory);
    EXPECT_TRUE(back->m_bRetainMemory);
    EXPECT_FALSE(back->m_bMemoryUninitialised);
    EXPECT_EQ(back->Connexion(0)->m_dCond, 0.33);
    EXPECT_EQ(back->Connexion(0)->m_dFacilCond, 0.44);
    EXPECT_TRUE(messages.texts.empty());

    // An unproduced memory is written as no memory, with a warning.
    net->m_bMemoryUninitialised = 1;
    const std::vector<uint8_t> unproduced = Store(*net);
    EXPECT_EQ(unproduced.size(), plain);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "You are storing an unitialised memory trace.");
    EXPECT_TRUE(net->m_bRetainMemory);
    auto again = Load(unproduced);
    EXPECT_FALSE(again->m_bRetainMemory);
    EXPECT_TRUE(again->m_bMemoryUninitialised);
    EXPECT_EQ(again->Connexion(0)->m_dCond, 0.5); // the type's conductance
}

TEST(NetworkData, ASpikingTypeRecordHoldsFiveDWordsAndThirteenDoubles) {
    CNetworkSpikingSynapse t;
    t.m_strDescription = "abc";
    CArchive ar(CArchive::store);
    t.Serialize(ar);
    const size_t tags = 1 + 15 + 1 + 3 + 1 + 23;
    EXPECT_EQ(ar.Buffer().size(), tags + 5 * 4 + 13 * 8);
    CNetworkElectricalSynapse e;
    CArchive ae(CArchive::store);
    e.Serialize(ae);
    EXPECT_EQ(ae.Buffer().size(), 1 + 15 + 1 + 1 + 26 + 2 * 4 + 4 * 8);
}

// Each damaged block is refused and leaves the network that was current.
TEST(NetworkData, DamagedValuesRefuseTheBlock) {
    struct Case {
        const char* what;
        void (*damage)(CNetworkData&);
    };
    const Case cases[] = {
        {"endpoint beyond the list", [](CNetworkData& n) { n.Connexion(0)->m_nTo = 2; }},
        {"negative endpoint", [](CNetworkData& n) { n.Connexion(0)->m_nFrom = -1; }},
        {"kind 3", [](CNetworkData& n) { n.Connexion(0)->m_nKind = 3; }},
        {"type 26", [](CNetworkData& n) { n.Connexion(0)->m_nType = 26; }},
        {"size 0", [](CNetworkData& n) { n.Neuron(1)->m_dSize = 0.0; }},
        {"negative size", [](CNetworkData& n) { n.Neuron(1)->m_dSize = -1.0; }},
        {"NaN time constant", [](CNetworkData& n) { n.Neuron(0)->m_dTauM = std::nan(""); }},
        {"infinite peak colour", [](CNetworkData& n) { n.m_dPotColourMax = HUGE_VAL; }},
        {"NaN type value",
         [](CNetworkData& n) { n.m_NonSpikingTypes[4].m_dPreSat = std::nan(""); }},
        {"display mode 3", [](CNetworkData& n) { n.m_nDisplayMode = 3; }},
    };
    CNetworkData keeper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = MakeNetwork(2);
        net->AddConnexion(0, 1);
        c.damage(*net);
        const std::vector<uint8_t> bytes = Store(*net);
        net.reset();
        {
            CNetworkData scratch;
            CArchive ar(CArchive::load, bytes);
            EXPECT_THROW(scratch.Serialize(ar), CArchiveException);
        }
        EXPECT_EQ(CNetworkData::Current(), &keeper);
    }
    // A short block too.
    auto net = MakeNetwork(2);
    std::vector<uint8_t> bytes = Store(*net);
    bytes.resize(bytes.size() / 2);
    CNetworkData scratch;
    CArchive ar(CArchive::load, bytes);
    EXPECT_THROW(scratch.Serialize(ar), CArchiveException);
}

TEST(NetworkData, OutOfRangeSelectionsAndSpacingAreBroughtIn) {
    MessageRecorder messages;
    auto net = MakeNetwork(2);
    net->m_nTraceNeuron[2] = 7;
    net->m_nTriggerNeuron = 9999;
    net->m_nStim2Neuron = 0;
    net->m_nGridSpacing = 5;
    auto back = Load(Store(*net));
    EXPECT_EQ(back->m_nGridSpacing, 10);
    back->OnLoadedIntoDocument();
    EXPECT_EQ(back->m_nTraceNeuron[2], 0);
    EXPECT_EQ(back->m_nTriggerNeuron, 1);
    EXPECT_EQ(back->m_nStim2Neuron, 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], kSelectionReset);
    net->m_nGridSpacing = 500;
    EXPECT_EQ(Load(Store(*net))->m_nGridSpacing, 200);
}

TEST(NetworkData, ALoadLeavingNoNeuronAddsOne) {
    MessageRecorder messages;
    auto net = MakeNetwork(0);
    auto back = Load(Store(*net));
    EXPECT_EQ(back->NeuronCount(), 0);
    back->OnLoadedIntoDocument();
    EXPECT_EQ(back->NeuronCount(), 1);
    back->InitialiseRun();
    back->Step(nullptr); // runs
}

TEST(NetworkData, ALearnedConductanceBeyondTheNumbersIsStoredAsItsTypesOwn) {
    MessageRecorder messages;
    auto net = MakeNetwork(2);
    net->AddConnexion(0, 1);
    net->m_bRetainMemory = 1;
    net->Connexion(0)->m_dCond = HUGE_VAL;
    net->Connexion(0)->m_dFacilCond = std::nan("");
    auto back = Load(Store(*net));
    EXPECT_EQ(back->Connexion(0)->m_dCond, 0.5);
    EXPECT_EQ(back->Connexion(0)->m_dFacilCond, 0.5);
}

} // namespace
