// The cable response against the closed form (with the exact error function
// of the standard library), the run's steps and pulse edges, the pressed
// pulses and the faults of an unguarded run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/NumericalHelpers.h"
#include "models/cable/CableEngine.h"

namespace {

// mV per nA of the infinite cable after a unit current step, exact erfc.
double ExactResponse(const CCableData& d, double X, double T) {
    const CableConstants c = ComputeCableConstants(d.m_dDiameter, d.m_dRi, d.m_dCm, d.m_dRm);
    const double s = std::sqrt(T), a = X / (2 * s);
    return c.lambdaCm * c.ra * 2.5e-7 *
           (std::exp(-X) * std::erfc(a - s) - std::exp(X) * std::erfc(a + s));
}

// The potential at electrode e (0 to 4) at step k by superposing the edges
// (step, amplitude) with the exact response; an edge counts from the step
// after it (strict) or from its own step.
double ExactPotential(const CCableData& d, int e, int k, double dt,
                      const std::vector<std::pair<int, double>>& strictEdges,
                      const std::vector<std::pair<int, double>>& edges = {}) {
    const double X = d.m_dElectrode[e] / d.m_dSpaceConstant;
    const auto R = [&](int m) { return ExactResponse(d, X, (1e-4 + m * dt) / d.m_dTimeConstant); };
    double v = 0;
    for (auto [step, amp] : strictEdges)
        if (step < k) v += amp * R(k - step);
    for (auto [step, amp] : edges)
        if (step <= k) v += amp * R(k - step);
    return v;
}

struct CableRun {
    CCableData data;
    CCableEngine engine;
    std::vector<std::vector<double>> values; // per step, the six values
    CableRun() { data.CalcDerived(); }
    void Begin() { engine.Begin(data); }
    bool Step() {
        if (!engine.Step(data)) return false;
        values.emplace_back(engine.Values(), engine.Values() + 6);
        return true;
    }
    int RunToEnd() {
        int n = 0;
        while (Step())
            ++n;
        return n;
    }
};

TEST(CableEngine, DefaultRunMakesFiveHundredStepsWithItsPulsesWhereExpected) {
    CableRun r;
    r.Begin();
    EXPECT_NEAR(r.engine.TimeStep(), 0.06, 1e-15);
    EXPECT_EQ(r.engine.PulseStart(0), 33);
    EXPECT_EQ(r.engine.PulseEnd(0), 116);
    EXPECT_EQ(r.engine.PulseStart(1), 200);
    EXPECT_EQ(r.engine.PulseEnd(1), 283);
    EXPECT_EQ(r.engine.Time(), 0.0001) << "the first step is at 0.0001 ms, not 0";
    int calls = 1;
    while (r.engine.Step(r.data))
        ++calls;
    EXPECT_EQ(calls, 501) << "500 steps, the end found at the 501st call";
    EXPECT_EQ(r.engine.StepCount(), 500);
    EXPECT_NEAR(r.engine.Time(), 0.0001 + 499 * 0.06, 1e-9);
    EXPECT_FALSE(r.engine.Step(r.data));
}

TEST(CableEngine, StepResponseMatchesTheClosedForm) {
    CableRun r;
    r.Begin();
    for (double X : {0.0, 0.45, 1.0, 2.0})
        for (double T : {0.01, 0.3, 1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "X " << X << " T " << T);
            // The error function's approximation is good to about 1e-3.
            EXPECT_NEAR(r.engine.StepResponse(X, T), ExactResponse(r.data, X, T), 5e-3);
        }
    // e^(X - Q) is e^X (1 - Erf(a + s)) where both are finite.
    for (double X : {0.5, 3.0, 20.0}) {
        const double T = 0.7, s = std::sqrt(T), a = X / (2 * s);
        const double direct = r.engine.LambdaCm() * r.engine.Ra() * 2.5e-7 *
                              (std::exp(-X) * (1 - Erf(a - s)) - std::exp(X) * (1 - Erf(a + s)));
        EXPECT_NEAR(r.engine.StepResponse(X, T), direct, 1e-12 * std::max(1.0, std::fabs(direct)));
    }
}

TEST(CableEngine, ElectrodesFollowTheSuperposedPulsesAndPeakLaterFurtherAway) {
    CableRun r;
    r.Begin();
    ASSERT_EQ(r.RunToEnd(), 500);
    const double dt = r.engine.TimeStep();
    const std::vector<std::pair<int, double>> edges = {
        {33, 1.0}, {116, -1.0}, {200, 1.0}, {283, -1.0}};
    for (int e : {0, 2, 4})
        for (int k : {20, 34, 60, 116, 150, 230, 499}) {
            SCOPED_TRACE(testing::Message() << "electrode " << e + 1 << " step " << k);
            EXPECT_NEAR(r.values[k][e + 1], ExactPotential(r.data, e, k, dt, edges), 6e-3);
        }
    // The stimulus trace: 1 nA from step 34 to step 116 and 201 to 283.
    EXPECT_EQ(r.values[33][0], 0.0);
    EXPECT_EQ(r.values[34][0], 1.0);
    EXPECT_EQ(r.values[116][0], 1.0);
    EXPECT_EQ(r.values[117][0], 0.0);
    EXPECT_EQ(r.values[201][0], 1.0);

    // Peaks: the electrode at 0 mm peaks at the end of a pulse; the further
    // ones later and lower.
    int prevStep = -1;
    double prevPeak = 1e9;
    for (int e = 0; e < 5; ++e) {
        int best = 0;
        for (int k = 0; k < 200; ++k)
            if (r.values[k][e + 1] > r.values[best][e + 1]) best = k;
        if (e == 0) {
            EXPECT_EQ(best, 116);
        }
        EXPECT_GT(best, prevStep);
        EXPECT_LT(r.values[best][e + 1], prevPeak);
        prevStep = best, prevPeak = r.values[best][e + 1];
    }
}

TEST(CableEngine, LongPulseAtTheInjectionSiteReachesAmplitudeTimesInputResistance) {
    CableRun r;
    r.data.m_dDuration = 300; // 30 time constants
    r.data.m_nStepsPerSweep = 3000;
    r.data.m_dDelay[0] = 0, r.data.m_dPulseDuration[0] = 1000, r.data.m_dAmplitude[0] = 2.0;
    r.data.m_dAmplitude[1] = 0;
    r.Begin();
    r.RunToEnd();
    EXPECT_NEAR(r.values.back()[1], 2.0 * r.data.m_dInputResistance,
                0.01 * 2.0 * r.data.m_dInputResistance);

    // A negative amplitude mirrors it; zero contributes nothing.
    CableRun n;
    n.data.m_dAmplitude[0] = -1.0, n.data.m_dAmplitude[1] = 0.0;
    n.Begin();
    n.RunToEnd();
    CableRun p;
    p.data.m_dAmplitude[1] = 0.0;
    p.Begin();
    p.RunToEnd();
    for (int k : {50, 116, 300})
        EXPECT_EQ(n.values[k][2], -p.values[k][2]);
    EXPECT_LT(n.values[116][1], 0.0);
}

TEST(CableEngine, PressedPulsesStartAtTheCurrentStepAndStopAtFifty) {
    CableRun r;
    EXPECT_FALSE(r.engine.AddPulse(r.data, 0)) << "no pulse before a run";
    r.data.m_dAmplitude[1] = 0;
    r.Begin();
    for (int i = 0; i < 10; ++i)
        r.Step();
    ASSERT_TRUE(r.engine.AddPulse(r.data, 0)); // {10, 1 nA}, {10 + 83, -1 nA}
    EXPECT_EQ(r.engine.ExtraEdge(0).step, 10);
    EXPECT_EQ(r.engine.ExtraEdge(1).step, 93);
    EXPECT_EQ(r.engine.ExtraEdge(1).amplitude, -1.0);
    // The set pulse is switched off; the pressed one keeps its amplitude.
    r.data.m_dAmplitude[0] = 0;
    while (r.engine.StepCount() < 200)
        r.Step();
    const double dt = r.engine.TimeStep();
    for (int k : {10, 60, 93, 150}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(r.values[k][1], ExactPotential(r.data, 0, k, dt, {}, {{10, 1.0}, {93, -1.0}}),
                    6e-3);
    }
    EXPECT_EQ(r.values[10][0], 0.0);
    EXPECT_EQ(r.values[11][0], 1.0);
    EXPECT_EQ(r.values[93][0], 1.0);
    EXPECT_EQ(r.values[94][0], 0.0);

    for (int i = 1; i < 50; ++i)
        EXPECT_TRUE(r.engine.AddPulse(r.data, 1));
    EXPECT_EQ(r.engine.ExtraEdgeCount(), 100);
    EXPECT_FALSE(r.engine.AddPulse(r.data, 0)) << "the 51st press adds nothing";
    EXPECT_EQ(r.engine.ExtraEdgeCount(), 100);
    r.engine.End();
    EXPECT_FALSE(r.engine.AddPulse(r.data, 0)) << "nor after the run";
    r.Begin();
    EXPECT_EQ(r.engine.ExtraEdgeCount(), 0) << "a new run forgets the pressed pulses";
}

TEST(CableEngine, RaisingTheSweepDurationDuringARunEndsItAtTheLastTableEntry) {
    CableRun r;
    r.Begin();
    for (int i = 0; i < 100; ++i)
        r.Step();
    r.data.m_dDuration = 1000; // "Max time" raised
    EXPECT_EQ(r.RunToEnd(), 400);
    EXPECT_EQ(r.engine.StepCount(), r.engine.TableSize());
    // Lowered below the time reached, it ends at once.
    CableRun s;
    s.Begin();
    for (int i = 0; i < 100; ++i)
        s.Step();
    s.data.m_dDuration = 1.0;
    EXPECT_FALSE(s.Step());
}

TEST(CableEngine, AnElectrodeShownDuringARunHasItsWholeHistory) {
    CableRun hidden, shown;
    hidden.data.m_bTraceShown[3] = 0;
    hidden.Begin();
    shown.Begin();
    for (int i = 0; i < 150; ++i)
        hidden.Step(), shown.Step();
    EXPECT_EQ(hidden.values[149][3], 0.0);
    hidden.data.m_bTraceShown[3] = 1;
    hidden.Step(), shown.Step();
    EXPECT_EQ(hidden.values[150][3], shown.values[150][3]);
    EXPECT_GT(hidden.values[150][3], 0.0);
}

TEST(CableEngine, AFarElectrodeOnAThinAxonGivesZeroNotNaN) {
    CableRun r;
    r.data.m_dDiameter = 0.01, r.data.m_dRi = 5;
    r.data.m_dElectrode[4] = 1000;
    r.data.CalcDerived();
    ASSERT_GT(r.data.m_dElectrode[4] / r.data.m_dSpaceConstant, 1e5) << "e^X overflows";
    r.Begin();
    r.RunToEnd();
    for (const auto& row : r.values)
        for (double v : row)
            ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(r.values[300][5], 0.0);
    EXPECT_GT(r.values[100][1], 0.0);
}

} // namespace
