// The nerve-cell model data: defaults, trace map, axis ranges per clamp
// mode, drugs, and the document block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "models/neuron/NeuronData.h"
#include "platform/archive/Archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The archive's mode decides the direction of Serialize, so this and Load exercise the same
// routine. The model is taken by non-const reference because storing also copies the present axis
// ranges into m_dStoredRange.
Bytes Store(CNeuronData& d) {
    CArchive ar(CArchive::store);
    d.Serialize(ar);
    return ar.TakeBuffer();
}

// Expecting no bytes left over proves that loading consumes exactly what storing wrote; a field
// handled in one direction only would show up here. The buffer is taken by value, so the caller's
// copy survives for later comparison.
void Load(CNeuronData& d, Bytes bytes) {
    CArchive ar(CArchive::load, std::move(bytes));
    d.Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(NeuronData, NewModelHasTwoChannelsFiveSynapsesAndThreeDrugs) {
    CNeuronData d;
    ASSERT_EQ(d.ChannelCount(), 2);
    EXPECT_EQ(d.Channel(0)->m_strName, "Fast Na channel");
    EXPECT_EQ(d.Channel(1)->m_strName, "Delayed rectifier K");
    EXPECT_EQ(d.Channel(1)->m_strMnemonic, "DK");
    EXPECT_EQ(d.Channel(1)->m_nP, 4);
    EXPECT_EQ(d.Channel(1)->m_nQ, 0);
    // Fifteen traces exist whatever the channels, and each channel adds four: 15 + 2 * 4 = 23.
    EXPECT_EQ(d.TraceCount(), 15 + 8);
    EXPECT_EQ(d.m_synapses[0].m_strDescription, "Nicotinic ACh");
    EXPECT_EQ(d.m_synapses[4].m_strDescription, "NMDA");
    EXPECT_TRUE(d.m_synapses[0].m_bActive);
    EXPECT_FALSE(d.m_synapses[1].m_bActive);
    EXPECT_EQ(d.m_dDuration, 30.0);
    EXPECT_EQ(d.m_dTimeStep, 0.04);
    EXPECT_EQ(g_dCaOutReference, 3e6);
    // Unapplied, no drug blocks anything.
    EXPECT_FALSE(d.DrugBlocksChannel(0));
    d.m_bDrugApplied[0] = TRUE; // TTX
    EXPECT_TRUE(d.DrugBlocksChannel(0));
    EXPECT_FALSE(d.DrugBlocksChannel(1));
    d.m_bDrugApplied[2] = TRUE; // alphaBT
    EXPECT_TRUE(d.DrugBlocksSynapse(0));
    EXPECT_FALSE(d.DrugBlocksSynapse(1));
    d.m_strDrugBlocks[3] = "1A";
    // With the two built-in drugs withdrawn, only entry 3 can be blocking. Its list "1A" mixes
    // both kinds of target: digit 1 is channel index 0 and letter A is synapse index 0.
    d.m_bDrugApplied[0] = d.m_bDrugApplied[2] = FALSE;
    d.m_bDrugApplied[3] = TRUE;
    EXPECT_TRUE(d.DrugBlocksChannel(0) && d.DrugBlocksSynapse(0));
    EXPECT_FALSE(d.DrugBlocksChannel(9)); // lists name channels 1 to 9 only
}

TEST(NeuronData, TraceAxes) {
    // Each pair is a trace and its expected axis. Synapse traces run in pairs from 5 to 14, and
    // channel traces in fours from 15, so trace 19 opens the second channel and shares axis 2 with
    // trace 15, while 22 closes it on axis 4 like 18.
    const int expected[][2] = {{0, 0},  {1, 1},  {2, 2},  {3, 2},  {4, 5},
                               {5, 2},  {6, 3},  {13, 2}, {14, 3}, {15, 2},
                               {16, 3}, {17, 4}, {18, 4}, {19, 2}, {22, 4}};
    for (const auto& e : expected)
        EXPECT_EQ(CNeuronData::GetTraceAxis(e[0]), e[1]) << "trace " << e[0];
}

// A trace shows only while every condition on it holds, so the test switches one condition at a
// time and restores it where a later check depends on it.
TEST(NeuronData, TraceShownFollowsModeGroupsAndChannelExistence) {
    CNeuronData d;
    EXPECT_TRUE(d.IsTraceShown(1));
    d.m_nClampMode = NEURON_VOLTAGE_CLAMP;
    // The first index is the clamp mode. Turning the axis on for voltage clamp shows that the mode
    // itself hides the stimulus trace, not a hidden axis.
    d.m_bAxisShown[1][NEURON_AXIS_STIMULUS] = TRUE;
    EXPECT_FALSE(d.IsTraceShown(1)); // never in voltage clamp
    d.m_nClampMode = NEURON_CURRENT_CLAMP;
    EXPECT_TRUE(d.IsTraceShown(15));
    d.m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE] = FALSE;
    EXPECT_FALSE(d.IsTraceShown(15));
    d.m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE] = TRUE;
    EXPECT_FALSE(d.IsTraceShown(17)); // activation axis hidden by default
    d.m_bAxisShown[0][NEURON_AXIS_ACTIVATION] = TRUE;
    EXPECT_TRUE(d.IsTraceShown(17));
    d.m_bTraceGroup[4] = FALSE;
    EXPECT_FALSE(d.IsTraceShown(17));
    EXPECT_TRUE(d.IsTraceShown(5));  // synapse A's current
    EXPECT_FALSE(d.IsTraceShown(7)); // synapse B's
    d.m_bTraceGroup[2] = FALSE;
    EXPECT_FALSE(d.IsTraceShown(5));
    // Trace numbers start at 0, so the count is the first number past the end and must give false.
    EXPECT_FALSE(d.IsTraceShown(d.TraceCount()));
}

TEST(NeuronData, EachClampModeKeepsItsOwnRanges) {
    CNeuronData d;
    d.m_dAxisTop[NEURON_AXIS_VOLTAGE] = 55.0;
    d.m_dAxisBottom[NEURON_AXIS_CURRENT] = -7.0;
    d.m_dAxisTop[NEURON_AXIS_STIMULUS] = 9.0;
    // Storing files the working ranges under the present clamp mode, so it has to come before the
    // mode changes; afterwards they would overwrite the other mode's ranges.
    d.StoreAxisRanges();
    d.m_nClampMode = NEURON_VOLTAGE_CLAMP;
    d.RestoreAxisRanges();
    EXPECT_EQ(d.m_dAxisTop[NEURON_AXIS_VOLTAGE], 20.0);
    EXPECT_EQ(d.m_dAxisBottom[NEURON_AXIS_CURRENT], -150.0);
    EXPECT_EQ(d.m_dAxisTop[NEURON_AXIS_CONDUCTANCE], 5.0);
    EXPECT_EQ(d.m_dAxisTop[NEURON_AXIS_STIMULUS], 9.0); // one range for both modes
    d.StoreAxisRanges();
    d.m_nClampMode = NEURON_CURRENT_CLAMP;
    d.RestoreAxisRanges();
    EXPECT_EQ(d.m_dAxisTop[NEURON_AXIS_VOLTAGE], 55.0);
    EXPECT_EQ(d.m_dAxisBottom[NEURON_AXIS_CURRENT], -7.0);
}

TEST(NeuronData, BlockRoundTripsEverything) {
    CNeuronData d;
    d.m_nClampMode = NEURON_VOLTAGE_CLAMP;
    d.m_dPulse2Amp = -0.5;
    d.m_dClamp2Ramp = 3.0;
    d.m_dDiameter = 12.5;
    d.m_dCaOut = 2e6;
    d.m_nMethod = NEURON_RUNGE_KUTTA;
    d.m_bCadmium = TRUE;
    d.m_strDrugName[3] = "Apamin";
    d.m_strDrugBlocks[3] = "2B";
    d.m_bDrugApplied[3] = TRUE;
    d.m_bShow[NEURON_ALLOW_QUANTAL_DISPLAY] = FALSE;
    d.m_nAxisSize[0][3] = 4;
    d.m_nVCIncParam = 8;
    d.m_fCCIncStep = 0.25f;
    d.m_bSetupShow[NEURON_SETUP_SIZE] = FALSE;
    d.m_dAxisTop[NEURON_AXIS_VOLTAGE] = 33.0; // the present mode's range is stored with the block
    d.m_synapses[2].m_dLatency = 4.5;
    d.Channel(1)->m_dGMax = 12.0;
    d.m_channels.push_back(std::make_unique<CChannel>());
    d.Channel(2)->m_strName = "third";
    // The release factor is a global, yet it travels with the block. It is set back to 1.0 before
    // loading so that the final 0.5 can only have come from the bytes.
    g_dReleaseFactor = 0.5;
    const Bytes bytes = Store(d);
    EXPECT_EQ(d.m_dStoredRange[1][0][0], 33.0);

    g_dReleaseFactor = 1.0;
    CNeuronData r;
    Load(r, bytes);
    // Storing the loaded model again and comparing bytes covers every stored field, including
    // those not checked by name below.
    EXPECT_EQ(Store(r), bytes);
    // A new model already has two channels, so a count of three shows that loading replaces the
    // list instead of appending to it.
    ASSERT_EQ(r.ChannelCount(), 3);
    EXPECT_EQ(r.Channel(1)->m_strName, "Delayed rectifier K");
    EXPECT_EQ(r.Channel(1)->m_dGMax, 12.0);
    EXPECT_EQ(r.Channel(2)->m_strName, "third");
    EXPECT_EQ(r.m_synapses[2].m_dLatency, 4.5);
    EXPECT_EQ(r.m_nClampMode, NEURON_VOLTAGE_CLAMP);
    EXPECT_EQ(r.m_dDiameter, 12.5);
    EXPECT_EQ(r.m_strDrugName[3], "Apamin");
    EXPECT_EQ(r.m_nAxisSize[0][3], 4);
    EXPECT_EQ(r.m_fCCIncStep, 0.25f);
    EXPECT_FALSE(r.m_bSetupShow[NEURON_SETUP_SIZE]);
    EXPECT_EQ(g_dReleaseFactor, 0.5);
}

TEST(NeuronData, BlockBeginsWithMarkerMethodAndStepSettings) {
    CNeuronData d;
    const Bytes b = Store(d);
    // Two little-endian 32-bit values: 0x04D2, which is 1234, then the method, 1.
    const uint8_t head[] = {0xD2, 0x04, 0, 0, 1, 0, 0, 0};
    // Stops the test before the copy below could read bytes 8 to 15 of a shorter block.
    ASSERT_GT(b.size(), 16u);
    EXPECT_EQ(std::memcmp(b.data(), head, sizeof head), 0);
    double maxStep;
    std::memcpy(&maxStep, b.data() + 8, 8);
    EXPECT_EQ(maxStep, 10.0);
}

// Offsets into a stored default block.
constexpr size_t kMethodAt = 4;
// The offsets build on one another: 52 here, then 196, 352, 356 and 492. A field added to or
// removed from the block shifts every later one, so these must change with Serialize.
constexpr size_t kSettingsEnd = 8 + 5 * 8 + 4;
constexpr size_t kAxesEnd = kSettingsEnd + 6 * 24;
constexpr size_t kClampModeAt = kAxesEnd + 5 * 12 + 12 * 8;
constexpr size_t kParamsAt = kClampModeAt + 4;
constexpr size_t kPassiveAt = kParamsAt + 17 * 8;

// Writes the low byte first, matching the block's byte order on any host.
void PutDWord(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// The value's bits are copied into an integer so that they can be shifted out bytewise, which also
// carries a NaN through unchanged.
void PutDouble(Bytes& b, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

TEST(NeuronData, OutOfRangeValuesRefuseTheBlock) {
    CNeuronData d;
    const Bytes good = Store(d);
    {
        CNeuronData r;
        Load(r, good); // the offsets below point where they should
        EXPECT_EQ(r.m_dLeakG, 0.3);
    }
    struct Case {
        const char* what;
        void (*spoil)(Bytes&);
    };
    // Each case spoils one thing in an otherwise valid block, so a refusal can be traced to it.
    // Offsets from kPassiveAt count in doubles: 16 is the third value and 72 the tenth.
    const Case cases[] = {
        {"method 3", [](Bytes& b) { PutDWord(b, kMethodAt, 3); }},
        {"clamp mode 2", [](Bytes& b) { PutDWord(b, kClampModeAt, 2); }},
        {"leak conductance 0", [](Bytes& b) { PutDouble(b, kPassiveAt, 0.0); }},
        {"capacitance NaN", [](Bytes& b) { PutDouble(b, kPassiveAt + 16, std::nan("")); }},
        {"calcium time constant 0", [](Bytes& b) { PutDouble(b, kPassiveAt + 72, 0.0); }},
        {"pulse 1 amplitude 5 uA", [](Bytes& b) { PutDouble(b, kParamsAt, 5.0); }},
        {"truncated", [](Bytes& b) { b.resize(b.size() - 9); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        Bytes b = good;
        c.spoil(b);
        CNeuronData r;
        // The archive is built outside the expectation, so only an exception from Serialize itself
        // satisfies it.
        CArchive ar(CArchive::load, b);
        EXPECT_THROW(r.Serialize(ar), CArchiveException) << c.what;
    }
}

} // namespace
