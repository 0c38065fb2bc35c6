// The cable model data: derived constants against the hand calculation,
// which traces are shown, the printed summary and the document block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "models/cable/CableData.h"
#include "platform/archive/Archive.h"

namespace {

// The block is written into a fresh archive, so offsets into the returned bytes count from the
// start of the block. Serialize both stores and loads, which is why d cannot be const here.
std::vector<uint8_t> Store(CCableData& d) {
    CArchive ar(CArchive::store);
    d.Serialize(ar);
    return ar.Buffer();
}

TEST(CableData, DerivedConstantsFollowTheHandCalculation) {
    CCableData d;
    d.CalcDerived();
    // r = 0.001 cm: ra = 100 / (pi 1e-6) = 3.1831e7 Ohm/cm, rm = 1e4 / (2 pi 1e-3)
    // = 1.5915e6 Ohm.cm; Rin = sqrt(rm ra) / 2 = 3.5588 MOhm, lambda =
    // 10 sqrt(0.05) mm, tau = Cm Rm = 10 ms.
    EXPECT_NEAR(d.m_dInputResistance, 3.5588, 5e-4);
    // The space constant is sqrt(rm / ra) = sqrt(1.5915e6 / 3.1831e7) = sqrt(0.05) cm, and the
    // factor 10 turns it into 2.236 mm.
    EXPECT_NEAR(d.m_dSpaceConstant, 10.0 * std::sqrt(0.05), 1e-6);
    EXPECT_NEAR(d.m_dTimeConstant, 10.0, 1e-12);

    // Doubling the diameter from 20 to 40 divides ra by 4 and rm by 2. Rin = sqrt(rm ra) / 2
    // therefore falls by sqrt(8), from 3.5588 to about 1.258 MOhm, and lambda = sqrt(rm / ra)
    // grows by sqrt(2), from 2.236 to 3.162 mm. Cm Rm has no diameter in it, so tau stays at 10
    // ms.
    const double rin = d.m_dInputResistance, lambda = d.m_dSpaceConstant;
    d.m_dDiameter = 40.0;
    d.CalcDerived();
    EXPECT_NEAR(d.m_dInputResistance, rin * std::pow(2.0, -1.5), 1e-9);
    EXPECT_NEAR(d.m_dSpaceConstant, lambda * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(d.m_dTimeConstant, 10.0, 1e-12);
}

// A trace needs both its own flag and the flag of the axis it is drawn against: trace 0 uses the
// stimulus axis, an electrode trace such as 3 the voltage axis. The flags are switched one at a
// time so that each refusal has a single cause.
TEST(CableData, ATraceIsShownWithItsAxisOnly) {
    CCableData d;
    EXPECT_TRUE(d.IsTraceShown(0));
    d.m_bAxisShown[kCableAxisStimulus] = 0;
    EXPECT_FALSE(d.IsTraceShown(0)) << "the stimulus needs the stimulus axis";
    EXPECT_TRUE(d.IsTraceShown(3));
    d.m_bAxisShown[kCableAxisVoltage] = 0;
    EXPECT_FALSE(d.IsTraceShown(3)) << "an electrode needs the voltage axis";
    // The voltage axis comes back first, otherwise the next refusal could still be due to the axis
    // and not to the trace's own flag.
    d.m_bAxisShown[kCableAxisVoltage] = 1;
    d.m_bTraceShown[3] = 0;
    EXPECT_FALSE(d.IsTraceShown(3));
    // There are six traces, 0 to 5. An index on either side must give false and not reach into the
    // flag arrays.
    EXPECT_FALSE(d.IsTraceShown(6));
    EXPECT_FALSE(d.IsTraceShown(-1));
}

// The full summary has 20 lines: 13 that remain whatever the parameter flags say (headings, blank
// lines, six stimulus lines), four specific characteristics and three derived ones. The text is
// compared exactly, with six decimals and the line end included.
TEST(CableData, SummaryKeepsItsHeadingsWhenEveryParameterIsHidden) {
    CCableData d;
    d.CalcDerived();
    std::vector<std::string> all;
    d.GetParameterSummary(&all);
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all[1], "Stimulus conditions:\n");
    EXPECT_EQ(all[2], "1st stimulus amplitude = 1.000000\n");
    EXPECT_EQ(all[7], "2nd stimulus delay = 12.000000\n");
    EXPECT_EQ(all[10], "Axon diameter = 20.000000\n");
    EXPECT_EQ(all[17], "Space (lenght) constant = 2.236068\n");
    EXPECT_EQ(all[18], "Time constant = 10.000000\n");

    // The loop counts through the flag constants, so it depends on the specific and derived
    // parameters lying in one unbroken range between these two.
    for (int f = CABLE_SHOW_CM; f <= CABLE_SHOW_TIME_CONSTANT; ++f)
        d.m_bShow[f] = 0;
    std::vector<std::string> hidden;
    d.GetParameterSummary(&hidden);
    // Only the seven parameter lines go, 20 - 7 = 13. The stimulus lines have no flag in the range
    // cleared above, and the headings stay even with nothing beneath them.
    const std::vector<std::string> expected = {"\n",
                                               "Stimulus conditions:\n",
                                               "1st stimulus amplitude = 1.000000\n",
                                               "2nd stimulus amplitude = 1.000000\n",
                                               "1st stimulus duration = 5.000000\n",
                                               "2nd stimulus duration = 5.000000\n",
                                               "1st stimulus delay = 2.000000\n",
                                               "2nd stimulus delay = 12.000000\n",
                                               "\n",
                                               "Specific axon characteristics:\n",
                                               "\n",
                                               "Derived axon characteristics:\n",
                                               "\n"};
    EXPECT_EQ(hidden, expected);
}

// The fields get distinctive values before storing, and the block is then loaded into a fresh
// object. A field that is left out, or read in another order than it was written, shows up as a
// mismatch.
TEST(CableData, BlockRoundTripsEveryField) {
    CCableData d;
    d.m_dDiameter = 3.5, d.m_dRi = 0.2, d.m_dCm = 2.0, d.m_dRm = 7.0;
    // This has to come before the input resistance is overwritten below, since a later call would
    // replace 1.25 with the calculated value.
    d.CalcDerived();
    d.m_dInputResistance = 1.25; // stale derived values are kept as stored
    d.m_dDisplayLength = 12.5;
    d.m_dAmplitude[0] = -3, d.m_dAmplitude[1] = 4, d.m_dDelay[0] = 1, d.m_dDelay[1] = 7;
    d.m_dPulseDuration[0] = 0.5, d.m_dPulseDuration[1] = 9;
    d.m_nStepsPerSweep = 1234, d.m_bMarkPeak = 0, d.m_nDisplayMode = CABLE_MODE_DISTANCE;
    for (int e = 0; e < 5; ++e)
        d.m_dElectrode[e] = 0.5 * e + 0.25;
    d.m_bAxisShown[1] = 0, d.m_nAxisSize[0] = 7, d.m_dAxisTop[0] = 50, d.m_dAxisBottom[1] = -20;
    d.m_bTraceShown[4] = 0, d.m_traceColour[2] = RGB(1, 2, 3);
    d.m_bShow[CABLE_SHOW_RM] = 0, d.m_bShow[CABLE_GROUP_DERIVED] = 0;
    d.m_dDuration = 77, d.m_nSlowDown = 12, d.m_bTraceLabelsAllowed = 0,
    d.m_palette[13] = RGB(9, 9, 9);

    std::vector<uint8_t> bytes = Store(d);
    // marker, 14 doubles, three DWORDs, 5 doubles, 2 axes, 6 traces, 11 flags, marker
    const size_t own = 4 + 14 * 8 + 12 + 40 + 2 * 24 + 6 * 8 + 11 * 4 + 4;
    // The listed fields add up to 312 bytes. The block must be longer because the sweep duration,
    // slow-down factor, label flag and palette are not in that sum.
    ASSERT_GT(bytes.size(), own);
    uint32_t steps = 0;
    // The step count is the first DWORD after the marker and the 14 doubles, at byte 4 + 112 =
    // 116. Finding 1234 there pins the stored layout, which a round trip alone would not notice
    // changing.
    std::memcpy(&steps, &bytes[4 + 14 * 8], 4);
    EXPECT_EQ(steps, 1234u);

    CCableData r;
    CArchive in(CArchive::load, bytes);
    r.Serialize(in);
    // Loading has to consume exactly what storing wrote; leftover bytes would be misread by
    // whatever follows the block in a document.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.m_dDiameter, 3.5);
    EXPECT_EQ(r.m_dRi, 0.2);
    EXPECT_EQ(r.m_dCm, 2.0);
    EXPECT_EQ(r.m_dRm, 7.0);
    EXPECT_EQ(r.m_dInputResistance, 1.25);
    EXPECT_EQ(r.m_dSpaceConstant, d.m_dSpaceConstant);
    EXPECT_EQ(r.m_dTimeConstant, d.m_dTimeConstant);
    EXPECT_EQ(r.m_dDisplayLength, 12.5);
    EXPECT_EQ(r.m_dAmplitude[0], -3);
    EXPECT_EQ(r.m_dAmplitude[1], 4);
    EXPECT_EQ(r.m_dDelay[1], 7);
    EXPECT_EQ(r.m_dPulseDuration[0], 0.5);
    EXPECT_EQ(r.m_nStepsPerSweep, 1234);
    EXPECT_EQ(r.m_bMarkPeak, 0);
    EXPECT_EQ(r.m_nDisplayMode, CABLE_MODE_DISTANCE);
    EXPECT_EQ(r.m_dElectrode[4], 2.25);
    EXPECT_EQ(r.m_bAxisShown[1], 0);
    EXPECT_EQ(r.m_nAxisSize[0], 7);
    EXPECT_EQ(r.m_dAxisTop[0], 50);
    EXPECT_EQ(r.m_dAxisBottom[1], -20);
    EXPECT_EQ(r.m_bTraceShown[4], 0);
    EXPECT_EQ(r.m_traceColour[2], RGB(1, 2, 3));
    EXPECT_EQ(r.m_bShow[CABLE_SHOW_RM], 0);
    EXPECT_EQ(r.m_bShow[CABLE_GROUP_DERIVED], 0);
    // A flag that was not touched must still be 1, so the two cleared flags have not shifted onto
    // a neighbour.
    EXPECT_EQ(r.m_bShow[CABLE_SHOW_CM], 1);
    EXPECT_EQ(r.m_dDuration, 77);
    EXPECT_EQ(r.m_nSlowDown, 12);
    EXPECT_EQ(r.m_bTraceLabelsAllowed, 0);
    EXPECT_EQ(r.m_palette[13], RGB(9, 9, 9));
}

// A value out of its range refuses the block: each case patches one field of
// a default block.
TEST(CableData, BlockRefusesValuesOutOfRange) {
    CCableData d;
    d.CalcDerived();
    const std::vector<uint8_t> good = Store(d);
    // The bytes are taken by value, so each case patches its own copy and the good block stays as
    // it was.
    const auto patchDouble = [](std::vector<uint8_t> b, size_t at, double v) {
        std::memcpy(&b[at], &v, 8);
        return b;
    };
    const auto patchDWord = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    // The offsets follow the storing order: doubles at 4, DWORDs at 116, electrodes at 128, axes
    // at 168. An axis takes 24 bytes, with its flag at 0, size at 4, top at 8 and bottom at 16.
    // Adding a field to the block moves the offsets behind it.
    const size_t doubles = 4, dwords = 4 + 14 * 8, electrodes = dwords + 12, axes = electrodes + 40;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // NaN has its own case because every ordered comparison with it is false: a check that only
    // asks whether a value is too small or too large would let it pass.
    const Case cases[] = {
        {"diameter 0", patchDouble(good, doubles, 0.0)},
        {"Ri above 5", patchDouble(good, doubles + 8, 6.0)},
        {"time constant 0", patchDouble(good, doubles + 6 * 8, 0.0)},
        {"display length 0", patchDouble(good, doubles + 7 * 8, 0.0)},
        {"display length NaN", patchDouble(good, doubles + 7 * 8, std::nan(""))},
        {"amplitude beyond 1000", patchDouble(good, doubles + 8 * 8, 1500.0)},
        {"0 steps", patchDWord(good, dwords, 0)},
        {"display mode 2", patchDWord(good, dwords + 8, 2)},
        {"negative electrode distance", patchDouble(good, electrodes + 16, -1.0)},
        {"axis size 0", patchDWord(good, axes + 4, 0)},
        {"voltage axis top 300", patchDouble(good, axes + 8, 300.0)},
    };
    // Each case loads into a new object, so nothing from an earlier refused block can influence
    // the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCableData r;
        CArchive in(CArchive::load, c.bytes);
        EXPECT_THROW(r.Serialize(in), CArchiveException);
    }
    // The sweep duration and the slow-down factor are checked after the sweep block.
    CCableData longSweep;
    longSweep.m_dDuration = 5000;
    std::vector<uint8_t> b = Store(longSweep);
    CArchive in(CArchive::load, b);
    CCableData r;
    EXPECT_THROW(r.Serialize(in), CArchiveException);
}

} // namespace
