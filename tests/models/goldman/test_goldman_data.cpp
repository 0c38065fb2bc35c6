// The Goldman model data: the potentials of both chloride modes and of each
// ion configuration against the closed forms, the curve of the Results
// view, the document block's layout and round trip, damaged and
// out-of-range blocks refused, and the parameter summary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Annotation.h"
#include "models/goldman/GoldmanData.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// RT/F of the model at a temperature, and the log of a ratio in its mV.
double RTF(double celsius) {
    // The factor is already in mV per kelvin, so at 20 degrees this gives 293.16 * 0.0861837 =
    // 25.2656 mV, the value the first test expects from RTOverF().
    return (celsius + 273.16) * 0.08618366500829187;
}

// Offsets in the block: marker, mode, 11 doubles, 19 DWORDs, marker.
constexpr size_t kModeAt = 4;
// The marker and the mode take 4 bytes each, so the doubles start at 8. Double number i is at 8 +
// 8 * i; [K] out, number 4, is at 40.
constexpr size_t kDoublesAt =
    8; // [Cl] in, [Cl] out, P(Cl), [K] in, [K] out, P(K), E(Na), [Na] in, [Na] out, P(Na), T
// 8 + 11 * 8 = 96. Each flag takes a whole DWORD, so include Cl is at 100.
constexpr size_t kFlagsAt = 96; // include Na, include Cl, temperature group, mark, 14 show flags
// The 4 + 14 flags before it take 18 * 4 = 72 bytes, and 96 + 72 = 168.
constexpr size_t kIonAt = 168;
// The graphed ion and the closing marker add 4 bytes each to 168. A field added to the block or
// resized moves every offset after it, and these constants must move with it.
constexpr size_t kBlockSize = 176;

Bytes Store(CGoldmanData& d) {
    CArchive ar(CArchive::store);
    d.Serialize(ar);
    return ar.Buffer();
}

// The bytes are taken by value and moved into the archive, so a caller's block can be loaded again
// or compared afterwards. An exception from Serialize passes through to the caller, which the
// refusal test relies on.
void Load(CGoldmanData& d, Bytes b) {
    CArchive ar(CArchive::load, std::move(b));
    d.Serialize(ar);
}

void PutDouble(Bytes& b, size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
}
// Writes the low byte first whatever the host's byte order: 1234, which is 0x04D2, becomes D2 04
// 00 00.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Answers every message box and keeps the texts.
struct Messages {
    // The message lambda holds this object's address and the dialogs hold the address of its seam,
    // so the object must stay where it was built until the destructor puts the previous seam back.
    // The file dialog answers with an empty optional, so no path is chosen.
    Messages() {
        seam.messageBox = [this](const QString& t, const QString&, UINT) {
            return texts.push_back(t), IDOK;
        };
        seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        previous = Dialogs::SetSeam(&seam);
    }
    ~Messages() { Dialogs::SetSeam(previous); }
    DialogSeam seam;
    DialogSeam* previous = nullptr;
    std::vector<QString> texts;
};

TEST(GoldmanData, NewModelHasTheRestingPotentialOfTheDefaults) {
    CGoldmanData d;
    EXPECT_EQ(d.m_dVm, 0.0); // nothing computed before the first calculation
    d.Calculate();
    EXPECT_NEAR(d.RTOverF(), 25.2656, 1e-4);
    EXPECT_NEAR(d.m_dENa, 54.95, 0.005);
    EXPECT_NEAR(d.m_dEK, -75.69, 0.005);
    EXPECT_NEAR(d.m_dECl, -50.80, 0.005);
    EXPECT_NEAR(d.m_dVm, -55.98, 0.005);
    // Chloride is an anion, so its inside concentration stands with the outside cations. The
    // numerator is 33.75 + 17.6 + 20 = 71.35, the denominator 252 + 2 + 400 = 654, and 25.2656 *
    // ln(71.35 / 654) = -55.98.
    const double vm =
        RTF(20) * std::log((0.45 * 75 + 0.04 * 440 + 20) / (0.45 * 560 + 0.04 * 50 + 400));
    EXPECT_NEAR(d.m_dVm, vm, 1e-12);
}

TEST(GoldmanData, PassiveChlorideFollowsTheMembraneAndKeepsItsConcentration) {
    CGoldmanData d;
    d.m_nClMode = GOLDMAN_CL_PASSIVE;
    d.Calculate();
    EXPECT_NEAR(d.m_dVm, -59.87, 0.005);
    EXPECT_EQ(d.m_dECl, d.m_dVm);
    EXPECT_NEAR(d.m_dClIn, 52.38, 0.005);
    // Passive chloride drops out of the voltage equation, which leaves 37.6 / 402 from Na and K.
    // Setting E(Cl) equal to Vm then gives [Cl] in = 560 * 37.6 / 402 = 52.38; Calculate()
    // overwrites the input of 75 with it.
    EXPECT_NEAR(d.m_dClIn, 560 * (0.04 * 440 + 20) / (0.04 * 50 + 400), 1e-9);
    // Back to the regulated mode: the equilibrium concentration stays, so
    // chloride is at equilibrium with the old membrane potential.
    d.m_nClMode = GOLDMAN_CL_REGULATED;
    d.Calculate();
    EXPECT_NEAR(d.m_dClIn, 52.38, 0.005);
    EXPECT_NEAR(d.m_dECl, -59.87, 0.005);
    // The chloride terms return to the equation in the ratio 52.38 / 560, the same as 37.6 / 402,
    // so adding them leaves the quotient and Vm unchanged.
    EXPECT_NEAR(d.m_dVm, -59.87, 0.005);
}

TEST(GoldmanData, IonConfigurationsAndTemperature) {
    CGoldmanData naK;
    naK.m_bIncludeCl = 0;
    naK.Calculate();
    EXPECT_NEAR(naK.m_dVm, RTF(20) * std::log((0.04 * 440 + 20) / (0.04 * 50 + 400)), 1e-12);
    EXPECT_NEAR(naK.m_dECl, -50.80, 0.005); // still from the concentrations

    CGoldmanData k;
    k.m_bIncludeCl = 0;
    k.m_bIncludeNa = 0;
    k.Calculate();
    // With potassium alone its permeability cancels from the quotient, so Vm is the potassium
    // equilibrium potential whatever P(K) is.
    EXPECT_NEAR(k.m_dVm, k.m_dEK, 1e-12);

    CGoldmanData cold;
    cold.m_dTemperature = 0.0;
    cold.Calculate();
    EXPECT_NEAR(cold.m_dEK, 273.16 * 0.08618366500829187 * std::log(20.0 / 400.0), 1e-12);
    EXPECT_NEAR(cold.m_dEK, -70.53, 0.005);
}

TEST(GoldmanData, CalcVmWithReplacesOneConcentration) {
    CGoldmanData d;
    d.Calculate();
    const double v = 123.0;
    // Numerator and denominator terms of the voltage equation with one concentration at v.
    const struct {
        int which;
        double num, den;
    } cases[] = {
        {GOLDMAN_K_OUT, 0.04 * 440 + 0.45 * 75 + v, 0.04 * 50 + 0.45 * 560 + 400},
        {GOLDMAN_K_IN, 0.04 * 440 + 0.45 * 75 + 20, 0.04 * 50 + 0.45 * 560 + v},
        {GOLDMAN_NA_OUT, 0.04 * v + 0.45 * 75 + 20, 0.04 * 50 + 0.45 * 560 + 400},
        {GOLDMAN_NA_IN, 0.04 * 440 + 0.45 * 75 + 20, 0.04 * v + 0.45 * 560 + 400},
        {GOLDMAN_CL_OUT, 0.04 * 440 + 0.45 * 75 + 20, 0.04 * 50 + 0.45 * v + 400},
        {GOLDMAN_CL_IN, 0.04 * 440 + 0.45 * v + 20, 0.04 * 50 + 0.45 * 560 + 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // With external K at 123, for example, the numerator is 17.6 + 33.75 + 123 = 174.35 over
        // an unchanged 654. A concentration put on the wrong side of the quotient, or under the
        // wrong ion, fails its own traced case.
        EXPECT_NEAR(d.CalcVmWith(v, c.which), RTF(20) * std::log(c.num / c.den), 1e-12);
    }
    const double vm = d.m_dVm;
    EXPECT_EQ(d.m_dKOut, 20.0); // the data is not changed
    EXPECT_EQ(d.m_dVm, vm);

    // Passive chloride carries no current: its concentrations change nothing.
    d.m_nClMode = GOLDMAN_CL_PASSIVE;
    // Calculate() is not called after the mode changes, so CalcVmWith must read the mode itself
    // rather than rely on stored results.
    for (double c : {0.1, 52.0, 1000.0}) {
        EXPECT_NEAR(d.CalcVmWith(c, GOLDMAN_CL_IN), -59.87, 0.005);
        EXPECT_NEAR(d.CalcVmWith(c, GOLDMAN_CL_OUT), -59.87, 0.005);
    }
}

TEST(GoldmanData, TheCurveHasFortyTwoPointsEndingAtOneThousand) {
    CGoldmanData d;
    double x[kGoldmanCurveCapacity], y[kGoldmanCurveCapacity];
    // The first 41 points grow by a factor of 1.25 from 0.1. The next would be 940.4, but the last
    // point is set to exactly 1000, so the final step is larger than the others. The caller's
    // arrays must hold kGoldmanCurveCapacity values.
    ASSERT_EQ(d.ComputeCurve(GOLDMAN_K_OUT, x, y), 42);
    for (int i = 0; i < 41; ++i)
        EXPECT_NEAR(x[i], 0.1 * std::pow(1.25, i), 1e-9 * x[i]) << i;
    EXPECT_NEAR(x[40], 752.3, 0.05);
    EXPECT_EQ(x[41], 1000.0);
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(y[i], d.CalcVmWith(x[i], GOLDMAN_K_OUT)) << i;
    EXPECT_NEAR(y[0], -64.2, 0.05);
    EXPECT_NEAR(y[41], 12.0, 0.05);
}

TEST(GoldmanData, BlockLayoutAndRoundTrip) {
    CGoldmanData d;
    d.m_nClMode = GOLDMAN_CL_PASSIVE;
    d.m_dClOut = 500;
    d.m_dPCl = 0.29;
    d.m_dKIn = 300;
    d.m_dKOut = 15;
    d.m_dPK = 2.5;
    d.m_dNaIn = 40;
    d.m_dNaOut = 460;
    d.m_dPNa = 0.07;
    d.m_dTemperature = 31;
    d.m_bIncludeNa = 1;
    d.m_bIncludeCl = 0;
    d.m_bShowTemperatureGroup = 0;
    d.m_bShowMark = 0;
    d.m_bShow[GOLDMAN_SHOW_P_K] = 0;
    d.m_nGraphedIon = GOLDMAN_NA_IN;
    // Computes the passive [Cl] in and the potentials before the save, so that the loaded model
    // can be compared with them exactly.
    d.Calculate();
    const Bytes b = Store(d);
    ASSERT_EQ(b.size(), kBlockSize);
    EXPECT_EQ(b[0], 0xD2); // the marker 1234
    EXPECT_EQ(b[kModeAt], 1);
    double eNa = 0;
    std::memcpy(&eNa, &b[kDoublesAt + 6 * 8], 8);
    EXPECT_EQ(eNa, d.m_dENa);
    EXPECT_EQ(b[kFlagsAt], 1);     // include Na first
    EXPECT_EQ(b[kFlagsAt + 4], 0); // then include Cl
    EXPECT_EQ(b[kIonAt], GOLDMAN_NA_IN);

    CGoldmanData r;
    Load(r, b);
    // Of the potentials only E(Na) is in the block. E(K), E(Cl) and Vm match only if loading
    // computes them again, since the test does not call Calculate() on the loaded model.
    for (auto m : {&CGoldmanData::m_dClIn, &CGoldmanData::m_dClOut, &CGoldmanData::m_dPCl,
                   &CGoldmanData::m_dKIn, &CGoldmanData::m_dKOut, &CGoldmanData::m_dPK,
                   &CGoldmanData::m_dNaIn, &CGoldmanData::m_dNaOut, &CGoldmanData::m_dPNa,
                   &CGoldmanData::m_dTemperature, &CGoldmanData::m_dENa, &CGoldmanData::m_dEK,
                   &CGoldmanData::m_dECl, &CGoldmanData::m_dVm})
        EXPECT_EQ(r.*m, d.*m);
    EXPECT_EQ(r.m_nClMode, d.m_nClMode);
    EXPECT_EQ(r.m_bIncludeNa, 1);
    EXPECT_EQ(r.m_bIncludeCl, 0);
    EXPECT_EQ(r.m_bShowTemperatureGroup, 0);
    EXPECT_EQ(r.m_bShowMark, 0);
    for (int i = 0; i < GOLDMAN_SHOW_FLAG_COUNT; ++i)
        EXPECT_EQ(r.m_bShow[i], i == GOLDMAN_SHOW_P_K ? 0 : 1);
    EXPECT_EQ(r.m_nGraphedIon, GOLDMAN_NA_IN);
    EXPECT_EQ(Store(r), b);
}

TEST(GoldmanData, AnnotationsAreNotSavedAndTheSaveSaysSo) {
    // Must exist before the first Store, so that the message box is answered here and its text
    // recorded.
    Messages messages;
    CGoldmanData d;
    const Bytes plain = Store(d);
    EXPECT_TRUE(messages.texts.empty());
    LogFont font;
    d.m_pAnnotations->Add(new CAnnotation(nullptr, "label", font, RGB(0, 0, 0)));
    const Bytes withNote = Store(d);
    EXPECT_EQ(withNote, plain); // the format stays
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0],
              "The annotations of the Goldman Setup view are not saved in the document.");
    CGoldmanData r;
    Load(r, withNote);
    EXPECT_EQ(r.m_pAnnotations->GetSize(), 0);
}

TEST(GoldmanData, OutOfRangeOrDamagedBlocksAreRefused) {
    CGoldmanData d;
    const Bytes good = Store(d);
    // A NaN compares false with both limits, so a range check written as "below the minimum or
    // above the maximum" would let it through.
    const double nan = std::nan("");
    const struct {
        const char* what;
        size_t at;
        double value; // a double at `at`, or a DWORD when `dword`
        bool dword;
    } cases[] = {
        {"mode 2", kModeAt, 2, true},
        {"[Cl] in 0", kDoublesAt + 0, 0.0, false},
        {"[Cl] in negative", kDoublesAt + 0, -3.0, false},
        {"[Cl] in nan", kDoublesAt + 0, nan, false},
        {"[Cl] out 0", kDoublesAt + 8, 0.0, false},
        {"P(Cl) 11", kDoublesAt + 16, 11.0, false},
        {"[K] in 1001", kDoublesAt + 24, 1001.0, false},
        {"[K] out 0.5", kDoublesAt + 32, 0.5, false},
        {"P(K) 0", kDoublesAt + 40, 0.0, false},
        {"[Na] in inf", kDoublesAt + 56, INFINITY, false},
        {"[Na] out 0", kDoublesAt + 64, 0.0, false},
        {"P(Na) negative", kDoublesAt + 72, -0.01, false},
        {"temperature 36", kDoublesAt + 80, 36.0, false},
        {"temperature -1", kDoublesAt + 80, -1.0, false},
        {"graphed ion 6", kIonAt, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages one field of a fresh copy, so the exception can come from that field
        // alone.
        Bytes b = good;
        if (c.dword)
            Put32(b, c.at, uint32_t(c.value));
        else
            PutDouble(b, c.at, c.value);
        CGoldmanData r;
        EXPECT_THROW(Load(r, b), CArchiveException);
    }
    // Edges that are allowed: passive chloride below 1 mM, P(Na) and P(Cl) 0, 0 and 35 degrees.
    for (auto [at, v] : {std::pair{kDoublesAt + 0, 0.2}, std::pair{kDoublesAt + 16, 0.0},
                         std::pair{kDoublesAt + 72, 0.0}, std::pair{kDoublesAt + 80, 35.0},
                         std::pair{kDoublesAt + 80, 0.0}, std::pair{kDoublesAt + 40, 0.01}}) {
        // Chloride's lower limit differs from potassium's: 0.2 passes here, while [K] out 0.5 is
        // refused above. Passive mode derives [Cl] in, which can fall below 1.
        Bytes b = good;
        PutDouble(b, at, v);
        CGoldmanData r;
        EXPECT_NO_THROW(Load(r, b)) << at;
    }
    CGoldmanData r;
    // Cutting 5 of the 176 bytes removes the closing marker and the last byte of the graphed ion,
    // so the archive ends inside a field.
    EXPECT_THROW(Load(r, Bytes(good.begin(), good.end() - 5)), CArchiveException);
}

TEST(GoldmanData, SummaryListsEveryInputWithTheChlorideMode) {
    CGoldmanData d;
    d.m_bShow[GOLDMAN_SHOW_TEMPERATURE] = 0; // the flags do not filter
    std::vector<std::string> lines;
    d.GetParameterSummary(&lines);
    const std::vector<std::string> expected = {"\nTemperature = 20.000000\n",
                                               "\n",
                                               "Ion concentrations:\n",
                                               "Internal Na = 50.000000\n",
                                               "External Na = 440.000000\n",
                                               "Internal K = 400.000000\n",
                                               "External K = 20.000000\n",
                                               "Internal Cl = 75.000000\n",
                                               "External Cl = 560.000000\n",
                                               "\n",
                                               "Ion permeabilities:\n",
                                               "Na = 0.040000\n",
                                               "K = 1.000000\n",
                                               "Cl = 0.450000\n",
                                               "Chloride distribution: Active\n",
                                               "\n"};
    // Compares the order and the number of lines as well as their text, so the blank separator
    // lines count too. The regulated mode is printed as "Active".
    EXPECT_EQ(lines, expected);
    d.m_nClMode = GOLDMAN_CL_PASSIVE;
    lines.clear();
    d.GetParameterSummary(&lines);
    // The chloride mode is the last entry but one, because a blank line closes the summary.
    EXPECT_EQ(lines[lines.size() - 2], "Chloride distribution: Passive\n");
}

} // namespace
