// The channel against independent values: the three rate types, the
// Boltzmann steady state and time constant, the default channel's rates at
// chosen potentials, the gates without exponents, calcium dependence and
// the calcium equilibrium potential, Step against the closed form at a
// fixed potential, and the refusals of values out of range or not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "channels/Channel.h"
#include "tests/channels/ChannelTestSeam.h"

namespace {

// The tests compare whole strings, so this must match the channel's text exactly. The channel
// gives it for a variable outside 0 to 1 and also for one that is not a number.
const std::string kRangeMessage =
    "WARNING: The user defined equation gives an activation or inactivation variable < 0 or > 1";
// The two spaces before "< 0." and the closing full stop are part of the compared text.
const std::string kTauMessage =
    "WARNING: The user defined equation gives an activation or inactivation time constant  < 0.";

// Builds a channel on user equations with the four texts in order: m inf, tau m, h inf, tau h for
// kind 2, and the alpha and beta rates for kind 3. The loop relies on the four formula indices of
// a kind being consecutive.
std::unique_ptr<CChannel> UserChannel(int kind, const char* a, const char* b, const char* c,
                                      const char* d) {
    auto ch = std::make_unique<CChannel>();
    ch->m_nEquationKind = kind;
    const int first = kind == 3 ? FORMULA_ALPHA_M : FORMULA_M_INF;
    const char* texts[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        ch->m_formula[first + i].m_strText = texts[i];
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return nothing and cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(ch->CompileFormulas());
    return ch;
}

// V = -30, B = 40 and C = -10 give u = -1, so the types reduce to A / (e^u + 1), A e^u and A (V +
// B) / (e^u - 1).
TEST(Channel, RateTypes) {
    // u = (V + B) / C
    EXPECT_DOUBLE_EQ(CChannel::CalcRate(-30, 2.0, 40.0, -10.0, 1), 2.0 / (std::exp(-1.0) + 1));
    EXPECT_DOUBLE_EQ(CChannel::CalcRate(-30, 2.0, 40.0, -10.0, 2), 2.0 * std::exp(-1.0));
    EXPECT_DOUBLE_EQ(CChannel::CalcRate(-30, 2.0, 40.0, -10.0, 3), 2.0 * 10 / (std::exp(-1.0) - 1));
    // Any other type is type 3; at V = -B it is 1e-7, not the limit A x C.
    EXPECT_DOUBLE_EQ(CChannel::CalcRate(-30, 2.0, 40.0, -10.0, 0), 2.0 * 10 / (std::exp(-1.0) - 1));
    // V + B is exactly 0 here, which would make type 3 the quotient 0/0. The limit would be -0.1 x
    // -10 = 1, so the exact comparison tells the substituted constant from it.
    EXPECT_EQ(CChannel::CalcRate(-45, -0.1, 45.0, -10.0, 3), 1e-7);
}

TEST(Channel, DefaultChannelAtChosenPotentials) {
    CapturedChannelMessages ui;
    CChannel ch;
    EXPECT_EQ(ch.m_strName, "Fast Na channel");
    // The list leaves out -45, where the expected alpha m below would itself be 0/0.
    for (double V : {-90.0, -60.0, -20.0, 30.0}) {
        SCOPED_TRACE(V);
        ASSERT_TRUE(ch.SetSteadyState(V));
        const double am = -0.1 * (V + 45) / (std::exp((V + 45) / -10) - 1);
        const double bm = 4.0 * std::exp((V + 70) / -18);
        const double ah = 0.07 * std::exp((V + 70) / -20);
        const double bh = 1.0 / (std::exp((V + 40) / -10) + 1);
        EXPECT_DOUBLE_EQ(ch.m_dAlphaM, am);
        EXPECT_DOUBLE_EQ(ch.m_dBetaM, bm);
        EXPECT_DOUBLE_EQ(ch.m_dAlphaH, ah);
        EXPECT_DOUBLE_EQ(ch.m_dBetaH, bh);
        EXPECT_DOUBLE_EQ(ch.m_dMInf, am / (am + bm));
        EXPECT_DOUBLE_EQ(ch.m_dTauM, 1 / (am + bm));
        EXPECT_DOUBLE_EQ(ch.m_dHInf, ah / (ah + bh));
        EXPECT_DOUBLE_EQ(ch.m_dTauH, 1 / (ah + bh));
        // The gates are put on the steady state as it was calculated, so these two must be equal
        // to the last bit.
        EXPECT_EQ(ch.m_dM, ch.m_dMInf);
        EXPECT_EQ(ch.m_dH, ch.m_dHInf);
    }
    // At V = -B of alpha m.
    ASSERT_TRUE(ch.SetSteadyState(-45.0));
    EXPECT_EQ(ch.m_dAlphaM, 1e-7);
    // Beta m is 4 e^(-25/18), about 0.997, so m inf is about 1e-7 and the gate is practically
    // closed at this one potential.
    EXPECT_DOUBLE_EQ(ch.m_dMInf, 1e-7 / (1e-7 + 4.0 * std::exp(25.0 / -18)));
    // 60 mV at rest: hand values 0.0529, 0.5961.
    ASSERT_TRUE(ch.SetSteadyState(-70.0));
    // Alpha m is 2.5 / (e^2.5 - 1) = 0.2236 and beta m is 4, giving 0.2236 / 4.2236 = 0.0529. For
    // h, 0.07 / (0.07 + 0.0474) = 0.5961.
    EXPECT_NEAR(ch.m_dMInf, 0.0529, 5e-4);
    EXPECT_NEAR(ch.m_dHInf, 0.5961, 5e-4);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Channel, BoltzmannSteadyStateAndTimeConstant) {
    CapturedChannelMessages ui;
    CChannel ch;
    ch.m_nEquationKind = 0; // act -44, 10, 0.3; inact -68, -6.5, 25
    ASSERT_TRUE(ch.SetSteadyState(-44.0));
    // At V mid both exponents are 0: m inf is 1 / (1 + 1) and tau is 0.3 / (1 + 1).
    EXPECT_DOUBLE_EQ(ch.m_dMInf, 0.5);
    EXPECT_DOUBLE_EQ(ch.m_dTauM, 0.15); // the peak is T/2
    // (V - Vm) / 2k = ln 2: tau = T / (2 + 1/2).
    const double V = -44.0 + 20.0 * std::log(2.0);
    ASSERT_TRUE(ch.SetSteadyState(V));
    EXPECT_DOUBLE_EQ(ch.m_dTauM, 0.3 / 2.5);
    // The steady state uses the full slope, so its exponent is 2 ln 2 and m inf = 1 / (1 + 1/4) =
    // 0.8.
    EXPECT_DOUBLE_EQ(ch.m_dMInf, 1.0 / (1.0 + 0.25));
    // In this kind the rates are derived from the steady state and the time constant: 0.8 / 0.12
    // and 0.2 / 0.12.
    EXPECT_DOUBLE_EQ(ch.m_dAlphaM, ch.m_dMInf / ch.m_dTauM);
    EXPECT_DOUBLE_EQ(ch.m_dBetaM, (1 - ch.m_dMInf) / ch.m_dTauM);
    ASSERT_TRUE(ch.SetSteadyState(-68.0));
    EXPECT_DOUBLE_EQ(ch.m_dHInf, 0.5);
    EXPECT_DOUBLE_EQ(ch.m_dTauH, 12.5);

    // An exponential overflowing gives a time constant of 0, not NaN.
    ch.m_dActSlope = 0.01;
    // (60 + 44) / 0.02 = 5200, far beyond the exponent a double can hold, so tau is 0.3 divided by
    // infinity.
    ASSERT_TRUE(ch.SetSteadyState(60.0));
    EXPECT_EQ(ch.m_dTauM, 0.0);
    EXPECT_EQ(ch.m_dMInf, 1.0);
    EXPECT_TRUE(ui.messages.empty());

    // A slope of 0 from a file: not a number at V mid, refused.
    ch.m_dActSlope = 0.0;
    // 0/0 is NaN, which compares false with both < 0 and > 1, so a plain range test would let it
    // through.
    EXPECT_FALSE(ch.SetSteadyState(-44.0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type, MB_OK | MB_ICONSTOP);
}

// With a time constant of 0, dt / tau cannot be used in an exponential, so the gate has to be set
// to its steady state directly.
TEST(Channel, TauMaxZeroGateFollowsItsSteadyState) {
    CapturedChannelMessages ui;
    CChannel ch;
    ch.m_nEquationKind = 0;
    ch.m_dActTauMax = 0.0;
    ASSERT_TRUE(ch.SetSteadyState(-70.0));
    EXPECT_EQ(ch.m_dTauM, 0.0);
    for (double V : {-30.0, 0.0, 20.0}) {
        ch.Step(V, 0.01);
        EXPECT_DOUBLE_EQ(ch.m_dM, 1.0 / (1.0 + std::exp((-44.0 - V) / 10.0)));
        // The recalculation alone, with no Step after it, must also carry such a gate to the new m
        // inf.
        ch.CalcInfAndTau(V + 5);
        EXPECT_EQ(ch.m_dM, ch.m_dMInf);
    }
}

TEST(Channel, StepMatchesTheClosedFormAtFixedPotential) {
    CapturedChannelMessages ui;
    for (int kind : {0, 1, 3}) {
        SCOPED_TRACE(kind);
        CChannel ch;
        ch.m_nEquationKind = kind;
        ASSERT_TRUE(ch.CompileFormulas());
        ASSERT_TRUE(ch.SetSteadyState(-70.0));
        const double m0 = ch.m_dM, h0 = ch.m_dH;
        // This call is needed for the steady states and time constants at -20, but it moves the
        // gates there too. That is why m0 and h0 are saved first and put back below.
        ASSERT_TRUE(ch.SetSteadyState(-20.0));
        const double mInf = ch.m_dMInf, tauM = ch.m_dTauM, hInf = ch.m_dHInf, tauH = ch.m_dTauH;
        ch.m_dM = m0;
        ch.m_dH = h0;
        const double dt = 0.01;
        for (int i = 0; i < 300; ++i)
            ch.Step(-20.0, dt);
        const double t = 300 * dt;
        // The exponential update is exact at a fixed potential whatever the step, so 300 steps of
        // 0.01 must equal one of 3. A tolerance of 1e-12 would not pass an Euler step.
        EXPECT_NEAR(ch.m_dM, mInf + (m0 - mInf) * std::exp(-t / tauM), 1e-12);
        EXPECT_NEAR(ch.m_dH, hInf + (h0 - hInf) * std::exp(-t / tauH), 1e-12);
    }
}

TEST(Channel, ExponentZeroLeavesTheGateOut) {
    CapturedChannelMessages ui;
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        CChannel ch;
        ch.m_nEquationKind = kind;
        ch.m_nP = 0;
        ch.m_nQ = 0;
        ASSERT_TRUE(ch.CompileFormulas());
        ASSERT_TRUE(ch.SetSteadyState(-50.0));
        EXPECT_EQ(ch.m_dM, 1.0);
        EXPECT_EQ(ch.m_dH, 1.0);
        ch.Step(-10.0, 0.05);
        EXPECT_EQ(ch.m_dM, 1.0);
        EXPECT_EQ(ch.m_dH, 1.0);
        // Starting from -1 shows that CalcCurrent writes both outputs.
        double g = -1, i = -1;
        ch.CalcCurrent(-10.0, &g, &i, 0.0);
        // With both gates at 1 the conductance is the full 120, and the current is (V - E) g = -55
        // x 120 = -6600.
        EXPECT_EQ(g, 120.0);
        EXPECT_EQ(i, (-10.0 - 45.0) * 120.0);
    }
    // p alone.
    CChannel ch;
    ch.m_nQ = 0;
    ASSERT_TRUE(ch.SetSteadyState(-50.0));
    double g = 0, i = 0;
    const double gE = ch.CalcCurrent(-50.0, &g, &i, 0.0);
    EXPECT_DOUBLE_EQ(g, 120.0 * ch.m_dM * ch.m_dM * ch.m_dM);
    // The return value is g x E, not the current.
    EXPECT_DOUBLE_EQ(gE, g * 45.0);
}

TEST(Channel, CurrentWithBlocksAndCalciumDependence) {
    CChannel ch;
    ch.m_dM = 0.5;
    ch.m_dH = 0.8;
    // Open fraction m^3 h = 0.125 x 0.8 = 0.1, so the conductance before calcium is 12.
    const double g0 = 120.0 * 0.125 * 0.8;
    struct Case {
        int dependence;
        double caIn;
        double factor;
    } cases[] = {{0, 50.0, 1.0},  {1, 50.0, 50.0 / 150.0},  {1, 150.0, 1.0},
                 {1, 400.0, 1.0}, {2, 50.0, 100.0 / 150.0}, {2, 150.0, 0.0},
                 {2, 400.0, 0.0}};
    // Calcium saturates at 150. Dependence 1 scales by Ca / 150 up to 1, and dependence 2 by 1 -
    // Ca / 150 down to 0: at 50 the conductances are 4 and 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dependence << " " << c.caIn);
        ch.m_nCaDependence = c.dependence;
        double g = -1, i = -1;
        const double gE = ch.CalcCurrent(-20.0, &g, &i, c.caIn);
        EXPECT_DOUBLE_EQ(g, g0 * c.factor);
        EXPECT_DOUBLE_EQ(i, (-20.0 - 45.0) * g);
        EXPECT_DOUBLE_EQ(gE, g * 45.0);
    }
    // Back to independent, so that the zeros below can come only from the switch under test.
    ch.m_nCaDependence = 0;
    // First inactive but not blocked, then active but blocked: either one alone must shut the
    // channel.
    for (int which = 0; which < 2; ++which) {
        ch.m_bActive = which == 0 ? FALSE : TRUE;
        ch.m_bDrugBlocked = which == 1 ? TRUE : FALSE;
        double g = -1, i = -1;
        EXPECT_EQ(ch.CalcCurrent(-20.0, &g, &i, 10.0), 0.0);
        EXPECT_EQ(g, 0.0);
        EXPECT_EQ(i, 0.0);
    }
}

TEST(Channel, CalciumEquilibriumPotential) {
    CapturedChannelMessages ui;
    CChannel ch;
    ch.m_nVariableE = 1;
    ch.m_dM = ch.m_dH = 1.0;
    // A global shared by all channels; the destructor of `ui` puts the old value back.
    g_dCaOut = 2000.0;
    double g = 0, i = 0;
    ch.CalcCurrent(0.0, &g, &i, 20.0);
    EXPECT_DOUBLE_EQ(ch.m_dE, 58.0); // 29 log10(100)
    EXPECT_DOUBLE_EQ(i, -58.0 * g);
    ch.CalcCurrent(0.0, &g, &i, 2000.0);
    EXPECT_DOUBLE_EQ(ch.m_dE, 0.0);
    // No internal calcium: E keeps its value rather than becoming infinite.
    ch.m_dE = 12.5;
    // The logarithm of outside over inside would be infinite for 0 and NaN for -3, and either
    // would spread into the current.
    for (double ca : {0.0, -3.0}) {
        ch.CalcCurrent(0.0, &g, &i, ca);
        EXPECT_EQ(ch.m_dE, 12.5);
        EXPECT_TRUE(std::isfinite(i));
    }
}

TEST(Channel, UserEquationsOutOfRangeAreRefused) {
    CapturedChannelMessages ui;
    // var/tau: a negative time constant at the potential asked for.
    auto negTau = UserChannel(2, "0.5", "x/10", "0.5", "1");
    // x is the potential, so tau m is 1 at 10 mV and -1 at -10 mV. The same equation is accepted
    // or refused by its value, not by its text.
    EXPECT_TRUE(negTau->SetSteadyState(10.0));
    EXPECT_FALSE(negTau->SetSteadyState(-10.0));
    // A steady state above 1.
    auto above = UserChannel(2, "1.5", "1", "0.5", "1");
    EXPECT_FALSE(above->SetSteadyState(0.0));
    // alpha/beta: rates summing to 0 give no number.
    auto zero = UserChannel(3, "0", "0", "1", "1");
    EXPECT_FALSE(zero->SetSteadyState(0.0));
    // One message for each refusal, in order; the accepted call at 10 mV adds none.
    const std::vector<std::string> expected = {kTauMessage, kRangeMessage, kRangeMessage};
    EXPECT_EQ(ui.Texts(), expected);
    for (const auto& m : ui.messages)
        EXPECT_EQ(m.type, MB_OK | MB_ICONSTOP);

    // Step with rates summing to 0 leaves the gate as it was.
    zero->m_dM = 0.3;
    zero->Step(0.0, 0.1);
    EXPECT_EQ(zero->m_dM, 0.3);
    // Marker values the equations cannot give, to show that the recalculation leaves both alone
    // when the rates sum to 0.
    zero->m_dMInf = 0.4;
    zero->m_dTauM = 2.0;
    zero->CalcInfAndTau(0.0);
    EXPECT_EQ(zero->m_dMInf, 0.4);
    EXPECT_EQ(zero->m_dTauM, 2.0);
}

TEST(Channel, UserVarTauWithZeroTimeConstantSetsTheGate) {
    CapturedChannelMessages ui;
    auto ch = UserChannel(2, "0.25+x/1000", "0", "0.5", "2");
    ASSERT_TRUE(ch->SetSteadyState(0.0));
    ch->Step(100.0, 0.01);
    // x = 100 gives 0.25 + 0.1 = 0.35, reached in a single step because tau is 0.
    EXPECT_DOUBLE_EQ(ch->m_dM, 0.35);
    // The gate already stands on its steady state of 0.5 and would not move, so it is displaced to
    // 0 to make the step visible.
    const double h0 = ch->m_dH = 0.0;
    ch->Step(100.0, 0.01);
    EXPECT_DOUBLE_EQ(ch->m_dH, 0.5 + (h0 - 0.5) * std::exp(-0.01 / 2));
}

TEST(Channel, RunStateStartsAtZero) {
    CChannel ch;
    EXPECT_EQ(ch.m_dM, 0.0);
    EXPECT_EQ(ch.m_dTauH, 0.0);
    EXPECT_EQ(ch.m_dAlphaM, 0.0);
    for (int i : {0, 999, 1999})
        EXPECT_EQ(ch.m_tauHTable[i], 0.0);
    EXPECT_FALSE(ch.m_bTablesBuilt);
}

TEST(Channel, StoringEditedValuesRecompilesAndDropsTables) {
    CapturedChannelMessages ui;
    CChannel ch;
    // Set by hand, as no tables are built here; only the clearing of the flag is tested.
    ch.m_bTablesBuilt = TRUE;
    ChannelEdit v = ch.GetEdit();
    v.nEquationKind = 3;
    v.formulas[FORMULA_ALPHA_M] = "2*X";
    v.strName = "renamed";
    v.nP = 2;
    // FALSE keeps the channel's name while the other values are stored.
    ch.StoreEdit(v, FALSE);
    EXPECT_EQ(ch.m_nP, 2);
    EXPECT_EQ(ch.m_strName, "Fast Na channel"); // identity hidden
    EXPECT_FALSE(ch.m_bTablesBuilt);
    EXPECT_TRUE(ch.m_formula[FORMULA_ALPHA_M].IsCompiled());
    // Compiling folds the text to lower case, so the stored formula differs from the one typed.
    EXPECT_EQ(ch.m_formula[FORMULA_ALPHA_M].m_strText, "2*x");
    ch.StoreEdit(v, TRUE);
    EXPECT_EQ(ch.m_strName, "renamed");
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
