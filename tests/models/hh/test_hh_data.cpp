// The Hodgkin-Huxley model data: the document block's layout and round trip,
// the trace-available flags that only format 2 files hold, damaged and
// out-of-range blocks refused, the clamp ranges kept per mode, which traces
// show, and the parameter summary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "models/hh/HHData.h"
#include "platform/archive/Archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets in the block, from its layout: marker, 8 doubles, 3 DWORDs, 8
// doubles, the patch count, 10 doubles, 11 show flags, 15 trace-available
// flags, 6 configuration values, the clamp mode, 7 axis records of 32
// bytes, 15 trace records of 12 bytes, 12 stored ranges, 3 DWORDs, 2
// floats, marker, then the sweep block.
constexpr size_t kStimAmp1At = 4;
// The marker takes 4 bytes and the eight stimulus doubles 64, so the first DWORD after them is at
// 68. The offsets that follow come from the same running sum, and a field added to the block moves
// all those after it.
constexpr size_t kScorpionAt = 68;
constexpr size_t kKOutAt = 80;
constexpr size_t kCapacitanceAt = 112;
constexpr size_t kMaxNaAt = 136;
constexpr size_t kPatchCountAt = 144;
constexpr size_t kTemperatureAt = 148;
// Seventh of the ten doubles that begin with the temperature: 148 + 6 * 8.
constexpr size_t kHoldPotAt = 196;
constexpr size_t kClampRamp2At = 220;
constexpr size_t kShowFlagsAt = 228;
// 228 plus 11 show flags of 4 bytes. The 15 flags here take 60 bytes, the part a format 1 block
// lacks.
constexpr size_t kTraceAvailableAt = 272;
constexpr size_t kConfigAt = 332;
constexpr size_t kClampModeAt = 356;
constexpr size_t kAxesAt = 360; // + 32 per axis: VC shown, CC shown, VC size, CC size, top, bottom
constexpr size_t kTracesAt = 584; // + 12 per trace: VC shown, CC shown, colour
constexpr size_t kStoredRangesAt = 764;
constexpr size_t kCCIncParamAt = 860;
constexpr size_t kVCIncParamAt = 864;
constexpr size_t kShowIncrementAt = 868;
constexpr size_t kVCIncStepAt = 872;
constexpr size_t kCCIncStepAt = 876;
// 860 plus three DWORDs and two floats is 880, where the closing marker stands; the sweep block
// follows its 4 bytes.
constexpr size_t kSweepBlockAt = 884;
// In the sweep block with empty add-in lists.
constexpr size_t kSlowDownAt = kSweepBlockAt + 4;
// Fields are packed without padding, so this double is at 910, which is not a multiple of four.
// The readers below therefore go through bytes and memcpy rather than a cast pointer.
constexpr size_t kDurationAt = kSweepBlockAt + 26;
constexpr size_t kTimeStepAt = kSweepBlockAt + 34;

// Puts the value together with the lowest byte first, so the result does not depend on the byte
// order of the machine running the test.
uint32_t Get32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return v;
}
// Copies the bit pattern with memcpy, which is defined behaviour at any offset; a cast pointer
// would break the aliasing and alignment rules.
double GetDouble(const Bytes& b, size_t at) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(b[at + size_t(i)]) << (8 * i);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
float GetFloat(const Bytes& b, size_t at) {
    const uint32_t bits = Get32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
// Inverse of Get32. It overwrites four bytes in place, so the size and the later offsets stay as
// they are: 250 is written as FA 00 00 00.
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void SetDouble(Bytes& b, size_t at, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// Writes format 2, the one with the trace-available flags. The data is not const because storing
// also copies the current axis ranges into its stored ranges.
Bytes Store(CHHData& d) {
    CArchive ar(CArchive::store);
    d.SerializeFormat(ar, 2);
    return ar.TakeBuffer();
}

// Also checks that reading used up the whole block. A reader that skips a field, or takes the
// wrong format, would leave bytes over or run out of them.
void Load(CHHData& d, Bytes bytes, int nFormat = 2) {
    CArchive ar(CArchive::load, std::move(bytes));
    d.SerializeFormat(ar, nFormat);
    EXPECT_EQ(ar.Remaining(), 0u);
}

// Every member away from its default.
void SetEverything(CHHData& d) {
    d.m_dStimAmp1 = -12.5;
    d.m_dStimAmp2 = 33.0;
    d.m_dStimDelay1 = 1.5;
    d.m_dStimDelay2 = 6.25;
    d.m_dStimDur1 = 0.75;
    d.m_dStimDur2 = 1.25;
    d.m_dStimRamp1 = 0.5;
    d.m_dStimRamp2 = 0.125;
    d.m_bScorpion = 1;
    d.m_bTEA = 1;
    d.m_bTTX = 1;
    d.m_dKOut = 20.0;
    d.m_dNaOut = 400.0;
    d.m_dKIn = 280.0;
    d.m_dNaIn = 50.0;
    d.m_dCapacitance = 2.0;
    d.m_dLeakCond = 0.5;
    d.m_dMaxKCond = 30.0;
    d.m_dMaxNaCond = 100.0;
    d.m_nPatchChannels = 250;
    d.m_dTemperature = 18.5;
    d.m_dClampDur1 = 3.0;
    d.m_dClampDur2 = 4.0;
    d.m_dClampPot1 = -10.0;
    d.m_dClampPot2 = 20.0;
    d.m_dHoldDur = 1.0;
    d.m_dHoldPot = -80.0;
    d.m_dClampInterval = 0.5;
    d.m_dClampRamp1 = 0.25;
    d.m_dClampRamp2 = 0.75;
    // Neighbouring flags differ, so a read or write that is one place out shows up.
    for (int i = 0; i < HH_SHOW_FLAG_COUNT; ++i)
        d.m_bShowParam[i] = i % 2;
    for (int i = 0; i < kHHTraceCount; ++i) {
        d.m_bTraceAvailable[i] = (i + 1) % 2;
        // The two modes use different remainders of three, so no trace is shown in both and
        // swapping the two arrays cannot go unnoticed.
        d.m_bVCTraceShown[i] = i % 3 == 0;
        d.m_bCCTraceShown[i] = i % 3 == 1;
        // The three components differ for every trace but the first, and the largest, 3 * 14 = 42,
        // fits in a colour byte.
        d.m_traceColour[i] = RGB(i, 2 * i, 3 * i);
    }
    for (int i = 0; i < HH_CONFIG_COUNT; ++i)
        d.m_nSetupConfig[i] = (i + 1) % 2;
    for (int a = 0; a < kHHAxisCount; ++a) {
        d.m_bVCAxisShown[a] = a % 2;
        d.m_bCCAxisShown[a] = (a + 1) % 2;
        // Sizes run from 1 to 7 here and from 9 down to 3 for current clamp, within the 1 to 9
        // that loading accepts; otherwise the round trip would be refused.
        d.m_nVCAxisSize[a] = a + 1;
        d.m_nCCAxisSize[a] = 9 - a;
        d.m_dAxisTop[a] = 100.0 + a;
        d.m_dAxisBottom[a] = -100.0 - a;
    }
    // The clamp mode also decides which stored ranges are overwritten when the block is written.
    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    for (int i = 0; i < 12; ++i)
        d.m_dStoredRange[i] = 0.5 * i;
    d.m_fVCIncStep = 2.5f;
    d.m_fCCIncStep = 0.75f;
    // 7 and 8 are the highest increment choices that loading accepts for the two modes.
    d.m_nCCIncParam = 7;
    d.m_nVCIncParam = 8;
    d.m_bShowIncrement = 0;
    d.m_dDuration = 25.0;
    d.m_dTimeStep = 0.01;
    d.m_nSlowDown = 7;
}

// Checks the written bytes against fixed offsets. A round trip alone could not find two fields
// swapped in both writing and reading, though files already saved would then be misread.
TEST(HHDataBlock, FieldsLieWhereTheLayoutPutsThem) {
    CHHData d;
    SetEverything(d);
    const Bytes b = Store(d);
    EXPECT_EQ(Get32(b, 0), 1234u);
    EXPECT_EQ(GetDouble(b, kStimAmp1At), -12.5);
    EXPECT_EQ(GetDouble(b, kStimAmp1At + 7 * 8), 0.125); // 2nd stimulus ramp
    EXPECT_EQ(Get32(b, kScorpionAt), 1u);
    EXPECT_EQ(GetDouble(b, kKOutAt), 20.0);
    EXPECT_EQ(GetDouble(b, kCapacitanceAt), 2.0);
    EXPECT_EQ(GetDouble(b, kMaxNaAt), 100.0);
    EXPECT_EQ(Get32(b, kPatchCountAt), 250u);
    EXPECT_EQ(GetDouble(b, kTemperatureAt), 18.5);
    EXPECT_EQ(GetDouble(b, kHoldPotAt), -80.0);
    EXPECT_EQ(GetDouble(b, kClampRamp2At), 0.75);
    EXPECT_EQ(Get32(b, kShowFlagsAt + 4 * 10), 0u); // drugs
    EXPECT_EQ(Get32(b, kShowFlagsAt + 4 * 9), 1u);  // max K conductance
    EXPECT_EQ(Get32(b, kTraceAvailableAt), 1u);
    EXPECT_EQ(Get32(b, kTraceAvailableAt + 4 * 14), 1u);
    // Flag i was set to (i + 1) % 2, so 13 is off between its neighbours, and a table shifted by
    // one would fail.
    EXPECT_EQ(Get32(b, kTraceAvailableAt + 4 * 13), 0u);
    EXPECT_EQ(Get32(b, kConfigAt), 1u);
    EXPECT_EQ(Get32(b, kClampModeAt), 1u);
    // Axis 6: VC shown 0, CC shown 1, VC size 7, CC size 3, top, bottom.
    const size_t axis6 = kAxesAt + 6 * 32;
    EXPECT_EQ(Get32(b, axis6), 0u);
    EXPECT_EQ(Get32(b, axis6 + 4), 1u);
    EXPECT_EQ(Get32(b, axis6 + 8), 7u);
    EXPECT_EQ(Get32(b, axis6 + 12), 3u);
    EXPECT_EQ(GetDouble(b, axis6 + 16), 106.0);
    EXPECT_EQ(GetDouble(b, axis6 + 24), -106.0);
    const size_t trace14 = kTracesAt + 14 * 12;
    // The colour is the last field of the last trace record, at 584 + 14 * 12 + 8 = 760, right
    // before the stored ranges at 764.
    EXPECT_EQ(Get32(b, trace14 + 8), RGB(14, 28, 42));
    // Writing first stores the ranges now used into the voltage-clamp pairs.
    EXPECT_EQ(GetDouble(b, kStoredRangesAt + 2 * 8), 100.0);  // VC voltage top
    // SetEverything put 4.5 in this slot. Finding -103, the bottom of axis 3, shows that writing
    // replaced it with the range in use.
    EXPECT_EQ(GetDouble(b, kStoredRangesAt + 9 * 8), -103.0); // VC conductance bottom
    EXPECT_EQ(GetDouble(b, kStoredRangesAt + 11 * 8), 5.5);   // CC conductance bottom, untouched
    EXPECT_EQ(Get32(b, kCCIncParamAt), 7u);
    EXPECT_EQ(Get32(b, kVCIncParamAt), 8u);
    EXPECT_EQ(Get32(b, kShowIncrementAt), 0u);
    EXPECT_EQ(GetFloat(b, kVCIncStepAt), 2.5f);
    EXPECT_EQ(GetFloat(b, kCCIncStepAt), 0.75f);
    EXPECT_EQ(Get32(b, kSweepBlockAt - 4), 1234u);
    EXPECT_EQ(Get32(b, kSlowDownAt), 7u);
    EXPECT_EQ(GetDouble(b, kDurationAt), 25.0);
    EXPECT_EQ(GetDouble(b, kTimeStepAt), 0.01);
    // The sweep block ends with a marker of its own, found from the end of the buffer.
    EXPECT_EQ(Get32(b, b.size() - 4), 1234u);
}

// Writes, reads into a fresh object and writes again; equal bytes mean that each stored field
// survived.
TEST(HHDataBlock, RoundTripKeepsEveryValue) {
    CHHData written;
    SetEverything(written);
    const Bytes bytes = Store(written);
    CHHData read;
    Load(read, bytes);
    // A member written but not read, or read from the wrong place, shows here.
    EXPECT_EQ(Store(read), bytes);
    // Direct checks on members, since a field missing from both writing and reading would still
    // give equal bytes.
    EXPECT_EQ(read.m_nPatchChannels, 250);
    EXPECT_EQ(read.m_nClampMode, HH_VOLTAGE_CLAMP);
    EXPECT_EQ(read.m_nVCAxisSize[3], 4);
    EXPECT_EQ(read.m_traceColour[5], RGB(5, 10, 15));
    EXPECT_EQ(read.m_fCCIncStep, 0.75f);
    EXPECT_EQ(read.m_dDuration, 25.0);
}

TEST(HHDataBlock, TraceAvailableFlagsAreReadOnlyFromFormatTwo) {
    CHHData written;
    SetEverything(written);
    const Bytes full = Store(written);
    // A format 1 file: the same block without the 15 flags.
    Bytes old(full);
    // Removes 15 flags of 4 bytes, so everything after them moves 60 bytes forward, as a format 1
    // reader expects.
    old.erase(old.begin() + kTraceAvailableAt, old.begin() + kTraceAvailableAt + 60);

    CHHData read;
    // These two are set before loading to values the full block does not hold: it has 1 for trace
    // 0 and 0 for trace 13. If they survive, loading format 1 left the flags alone.
    read.m_bTraceAvailable[0] = 0;
    read.m_bTraceAvailable[13] = 1;
    Load(read, old, 1);
    EXPECT_EQ(read.m_bTraceAvailable[0], 0);
    EXPECT_EQ(read.m_bTraceAvailable[13], 1);
    // Covers traces 1 to 12, which keep the value 1 of a new object. The block they were cut from
    // had 0 for the odd ones.
    for (int i = 1; i < kHHTraceCount - 2; ++i)
        EXPECT_EQ(read.m_bTraceAvailable[i], 1) << i;
    // What follows the missing flags is read from the right place.
    EXPECT_EQ(read.m_nSetupConfig[0], 1);
    EXPECT_EQ(read.m_nClampMode, HH_VOLTAGE_CLAMP);
    EXPECT_EQ(read.m_dTimeStep, 0.01);

    CHHData read2;
    Load(read2, full, 2);
    for (int i = 0; i < kHHTraceCount; ++i)
        EXPECT_EQ(read2.m_bTraceAvailable[i], (i + 1) % 2) << i;
}

// Cuts the block at every length from nothing to one byte short, so the end falls inside each
// field in turn. Each cut must raise the archive exception instead of giving a half-read model.
TEST(HHDataBlock, TruncatedBlockIsRefused) {
    CHHData written;
    const Bytes full = Store(written);
    for (size_t n = 0; n < full.size(); ++n) {
        CHHData read;
        CArchive ar(CArchive::load, Bytes(full.begin(), full.begin() + long(n)));
        // Calls SerializeFormat directly, as Load would add its own check on the remaining bytes.
        EXPECT_THROW(read.SerializeFormat(ar, 2), CArchiveException) << n << " bytes";
    }
}

// One changed value in an otherwise valid block. A double can carry all three kinds, since it
// holds every 32-bit integer exactly; kind says how the value is encoded at the offset.
struct Patch {
    const char* name;
    size_t at;
    enum { i32, f64, f32 } kind;
    double value;
    bool accepted;
    const char* field; // named in the message when refused
};

// By name: gtest would otherwise print the bytes, padding included.
void PrintTo(const Patch& p, std::ostream* os) {
    *os << p.name;
}

class HHDataRange : public ::testing::TestWithParam<Patch> {};

// Starts from a block of defaults and changes a single value, so a refusal can have no other
// cause. The message must name the field, which rules out a refusal for some other reason, such as
// losing the place in the block.
TEST_P(HHDataRange, OutOfRangeValueRefusesTheBlock) {
    const Patch& p = GetParam();
    CHHData written;
    Bytes b = Store(written);
    switch (p.kind) {
    case Patch::i32:
        // Goes through int32_t because converting a negative double straight to an unsigned type
        // is undefined. This way -1 becomes FFFFFFFF, which the reader sees as -1 again.
        Set32(b, p.at, uint32_t(int32_t(p.value)));
        break;
    case Patch::f64:
        SetDouble(b, p.at, p.value);
        break;
    case Patch::f32: {
        const float f = float(p.value);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // The float travels as its raw bits, so a NaN arrives as a NaN.
        Set32(b, p.at, bits);
        break;
    }
    }
    CHHData read;
    CArchive ar(CArchive::load, b);
    if (p.accepted) {
        EXPECT_NO_THROW(read.SerializeFormat(ar, 2));
        return;
    }
    try {
        read.SerializeFormat(ar, 2);
        // Reached when no exception was thrown; without it a wrongly accepted value would pass
        // unnoticed.
        ADD_FAILURE() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_NE(std::string(e.what()).find(p.field), std::string::npos) << e.what();
    }
}

// NaN compares false with everything, so a test such as x < low || x > high lets it through. It
// needs cases of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Where a field has a limit, the table tries the last accepted value and one beyond it, such as
// 1000 and 1001 patch channels. Offsets into the axis table are written as record plus field:
// kAxesAt + 3 * 32 + 8 is the voltage-clamp size of axis 3. The lambda turns each row's name into
// the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fields, HHDataRange,
    ::testing::Values(
        Patch{"PatchCountTop", kPatchCountAt, Patch::i32, 1000, true, ""},
        Patch{"PatchCountZero", kPatchCountAt, Patch::i32, 0, true, ""},
        Patch{"PatchCountOver", kPatchCountAt, Patch::i32, 1001, false, "patch channel count"},
        Patch{"PatchCountNegative", kPatchCountAt, Patch::i32, -1, false, "patch channel count"},
        Patch{"ClampModeTwo", kClampModeAt, Patch::i32, 2, false, "clamp mode"},
        Patch{"AxisSizeNine", kAxesAt + 8, Patch::i32, 9, true, ""},
        Patch{"VCAxisSizeZero", kAxesAt + 3 * 32 + 8, Patch::i32, 0, false, "axis size"},
        Patch{"CCAxisSizeTen", kAxesAt + 6 * 32 + 12, Patch::i32, 10, false, "axis size"},
        Patch{"CCIncLast", kCCIncParamAt, Patch::i32, 7, true, ""},
        Patch{"CCIncOver", kCCIncParamAt, Patch::i32, 8, false, "current-clamp increment"},
        Patch{"CCIncNegative", kCCIncParamAt, Patch::i32, -1, false, "current-clamp increment"},
        Patch{"VCIncLast", kVCIncParamAt, Patch::i32, 8, true, ""},
        Patch{"VCIncOver", kVCIncParamAt, Patch::i32, 9, false, "voltage-clamp increment"},
        Patch{"DurationTop", kDurationAt, Patch::f64, 10000.0, true, ""},
        Patch{"DurationShort", kDurationAt, Patch::f64, 0.05, false, "duration"},
        Patch{"DurationLong", kDurationAt, Patch::f64, 10000.5, false, "duration"},
        Patch{"TimeStepTop", kTimeStepAt, Patch::f64, 5.0, true, ""},
        Patch{"TimeStepZero", kTimeStepAt, Patch::f64, 0.0, false, "time step"},
        Patch{"TimeStepLong", kTimeStepAt, Patch::f64, 5.5, false, "time step"},
        Patch{"SlowDownNegative", kSlowDownAt, Patch::i32, -1, false, "slow-down"},
        Patch{"ConcentrationZero", kKOutAt, Patch::f64, 0.0, false, "external K"},
        Patch{"CapacitanceZero", kCapacitanceAt, Patch::f64, 0.0, false, "capacitance"},
        Patch{"TemperatureNaN", kTemperatureAt, Patch::f64, kNaN, false, "temperature"},
        Patch{"AmplitudeInfinite", kStimAmp1At, Patch::f64, kInf, false, "amplitude"},
        Patch{"AxisTopNaN", kAxesAt + 16, Patch::f64, kNaN, false, "axis top"},
        Patch{"IncStepNaN", kCCIncStepAt, Patch::f32, kNaN, false, "increment step"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ranges of the voltage, current and conductance axes have a stored pair for each clamp mode.
// LoadClampRanges copies the pairs of the present mode to the axes, and writing the block copies
// the axes back to the same pairs.
TEST(HHData, ClampRangesAreKeptPerMode) {
    CHHData d;
    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    d.LoadClampRanges();
    EXPECT_EQ(d.m_dAxisTop[HH_AXIS_VOLTAGE], 20.0);
    EXPECT_EQ(d.m_dAxisBottom[HH_AXIS_CURRENT], -1500.0);
    EXPECT_EQ(d.m_dAxisTop[HH_AXIS_CONDUCTANCE], 80.0);

    // A changed voltage range saved in voltage clamp goes to that pair only.
    d.m_dAxisTop[HH_AXIS_VOLTAGE] = 60.0;
    d.m_dAxisBottom[HH_AXIS_VOLTAGE] = -120.0;
    CHHData read;
    // Storing is what moves the changed range into its pair; the file then carries it to a second
    // object.
    Load(read, Store(d));
    // Slots 2 and 3 are the voltage-clamp top and bottom of the voltage axis. Slots 0 and 1 are
    // the current-clamp ones, which must still hold 40 and -80.
    EXPECT_EQ(read.m_dStoredRange[2], 60.0);
    EXPECT_EQ(read.m_dStoredRange[3], -120.0);
    EXPECT_EQ(read.m_dStoredRange[0], 40.0);
    EXPECT_EQ(read.m_dStoredRange[1], -80.0);

    read.m_nClampMode = HH_CURRENT_CLAMP;
    // Setting the mode does not by itself change the axes, so the call has to follow each change
    // of mode.
    read.LoadClampRanges();
    EXPECT_EQ(read.m_dAxisTop[HH_AXIS_VOLTAGE], 40.0);
    EXPECT_EQ(read.m_dAxisTop[HH_AXIS_CONDUCTANCE], 50.0);
    // Going back must bring up the edited 60 and -120, so the visit to current clamp did not
    // overwrite them.
    read.m_nClampMode = HH_VOLTAGE_CLAMP;
    read.LoadClampRanges();
    EXPECT_EQ(read.m_dAxisTop[HH_AXIS_VOLTAGE], 60.0);
    EXPECT_EQ(read.m_dAxisBottom[HH_AXIS_VOLTAGE], -120.0);
}

// A trace shows when three things hold together: it is available, its flag for the present mode is
// set and its axis is shown in that mode. The test switches them one at a time on the stimulus
// trace.
TEST(HHData, TraceShowsOnlyWhenAvailableShownAndOnAShownAxis) {
    CHHData d;
    // Defaults: current clamp shows 0, 3, 4, 5, 8, 9; voltage clamp 0, 4, 5, 8, 9.
    const std::vector<int> cc = {1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    const std::vector<int> vc = {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    for (int t = 0; t < kHHTraceCount; ++t)
        EXPECT_EQ(d.IsTraceShown(t), cc[size_t(t)]) << t;
    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    for (int t = 0; t < kHHTraceCount; ++t)
        EXPECT_EQ(d.IsTraceShown(t), vc[size_t(t)]) << t;
    EXPECT_EQ(d.CountShownAxes(), 3);

    // Trace 3's own voltage-clamp flag set, but its axis hidden in this mode.
    d.m_bVCTraceShown[HH_TRACE_STIM] = 1;
    EXPECT_FALSE(d.IsTraceShown(HH_TRACE_STIM));
    d.m_bVCAxisShown[HH_AXIS_STIMULUS] = 1;
    EXPECT_TRUE(d.IsTraceShown(HH_TRACE_STIM));
    // Not available: hidden whatever the flags say, in both modes.
    d.m_bTraceAvailable[HH_TRACE_STIM] = 0;
    EXPECT_FALSE(d.IsTraceShown(HH_TRACE_STIM));
    d.m_nClampMode = HH_CURRENT_CLAMP;
    // Current clamp shows this trace by default, so the missing availability is the sole reason it
    // is hidden here.
    EXPECT_FALSE(d.IsTraceShown(HH_TRACE_STIM));
    // Indexes just outside the table, -1 and 15, must answer false rather than read past the
    // arrays.
    EXPECT_FALSE(d.IsTraceShown(-1));
    EXPECT_FALSE(d.IsTraceShown(kHHTraceCount));
}

// The protocol part of the summary for default data. Both tests use it, since these lines appear
// whatever the show flags say. Numbers are printed with six decimals.
const std::vector<std::string> kClampLines = {"Stimulus conditions:\n",
                                              "Clamp status: Current clamp ON, voltage clamp OFF\n",
                                              "Current clamp conditions:\n",
                                              "1st stimulus amplitude = 50.000000\n",
                                              "2nd stimulus amplitude = 50.000000\n",
                                              "1st stimulus duration = 0.250000\n",
                                              "2nd stimulus duration = 0.250000\n",
                                              "1st stimulus ramp duration = 0.000000\n",
                                              "2nd stimulus ramp duration = 0.000000\n",
                                              "1st stimulus delay = 0.500000\n",
                                              "2nd stimulus delay = 7.500000\n",
                                              "Voltage clamp conditions:\n",
                                              "Holding potential = -70.000000\n",
                                              "Holding potential duration = 0.500000\n",
                                              "1st clamp potential = 0.000000\n",
                                              "1st clamp ramp duration = 0.000000\n",
                                              "1st clamp duration = 2.500000\n",
                                              "2nd clamp potential = 0.000000\n",
                                              "2nd clamp ramp duration = 0.000000\n",
                                              "2nd clamp duration = 2.500000\n",
                                              "Interval between clamps = 0.000000\n",
                                              "\n"};

// Joins the sections in the order given, so a test can put its own parts around the shared
// protocol lines.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(HHDataSummary, DefaultsListEveryParameter) {
    CHHData d;
    // One drug on and the others off, so the list shows both wordings.
    d.m_bTEA = 1;
    std::vector<std::string> lines;
    d.GetParameterSummary(&lines);
    EXPECT_EQ(lines,
              Concat({{"Temperature = 6.000000\n", "\n"},
                      kClampLines,
                      {"The following drugs are applied:\n", "TTX Off\n", "TEA On\n",
                       "Scorpion toxin Off\n", "\n"},
                      {"Ionic concentrations:\n", "External Na = 418.000000\n",
                       "External K = 10.000000\n", "Internal Na = 64.000000\n",
                       "Internal K = 302.000000\n", "\n"},
                      {"Axon characteristics:\n", "Maximum Na conductance = 120.000000\n",
                       "Maximum K conductance = 36.000000\n", "Leakage conductance = 0.300000\n",
                       "Membrane capacitance = 1.000000\n", "Patch channel number = 1\n", "\n"}}));
}

TEST(HHDataSummary, HiddenParametersLeaveHeadingsAndProtocols) {
    CHHData d;
    // Iterating by reference clears the flags in the object itself; a copy would leave them set.
    for (int& f : d.m_bShowParam)
        f = 0;
    std::vector<std::string> lines;
    d.GetParameterSummary(&lines);
    // The temperature line goes but its blank line stays. The drug section loses its heading as
    // well, while the ionic and axon sections keep theirs with nothing beneath.
    EXPECT_EQ(lines,
              Concat({{"\n"},
                      kClampLines,
                      {"\n", "Ionic concentrations:\n", "\n", "Axon characteristics:\n", "\n"}}));

    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    // Emptied so that the index below refers to the new summary and not to the current-clamp one.
    lines.clear();
    d.GetParameterSummary(&lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Clamp status: Voltage clamp ON, current clamp OFF\n");
}

} // namespace
