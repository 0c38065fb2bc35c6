// The Hodgkin-Huxley run engine against values worked out independently:
// the Nernst and leak potentials, the resting gates and currents, the
// temperature factor, the 0/0 guard under voltage clamp, the pulse and clamp
// protocols, the rows of a run, the action potential of the default
// experiment and the results-file fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "models/hh/HHEngine.h"

namespace {

struct Row {
    double t;
    double v[kHHTraceCount];
};

// Every row of a run: the one Begin gives at time 0, then one per step.
std::vector<Row> RunRows(const CHHData& d, CHHEngine* pEngine = nullptr) {
    CHHEngine local;
    CHHEngine& e = pEngine ? *pEngine : local;
    std::vector<Row> rows;
    const auto take = [&] {
        Row r{e.Time(), {}};
        std::copy(e.Values(), e.Values() + kHHTraceCount, r.v);
        rows.push_back(r);
    };
    e.Begin(d);
    take();
    while (e.Step())
        take();
    e.End();
    return rows;
}

const Row& At(const std::vector<Row>& rows, double t) {
    for (const Row& r : rows)
        if (std::fabs(r.t - t) < 1e-9 && &r != &rows.front()) return r;
    ADD_FAILURE() << "no row at " << t;
    return rows.front();
}

double MaxV(const std::vector<Row>& rows, double from, double to) {
    double m = -1e9;
    for (const Row& r : rows)
        if (r.t >= from && r.t < to) m = std::max(m, r.v[HH_TRACE_V]);
    return m;
}

// The Nernst factor RT/F of the program at temperature t, mV.
double RTF(double t) {
    return (t + 273.16) * 0.08618366500829187;
}

TEST(HHEngine, RestingStateMatchesTheClassicValues) {
    CHHData d;
    CHHEngine e;
    e.Begin(d);
    const double k = RTF(6.0);
    EXPECT_NEAR(e.Value(HH_TRACE_E_NA), k * std::log(418.0 / 64.0), 1e-12);
    EXPECT_NEAR(e.Value(HH_TRACE_E_K), k * std::log(10.0 / 302.0), 1e-12);
    EXPECT_NEAR(e.Value(HH_TRACE_E_NA), 45.1491396, 1e-6);
    EXPECT_NEAR(e.Value(HH_TRACE_E_K), -81.9893776, 1e-6);
    EXPECT_NEAR(e.LeakPotential(), -59.4418901, 1e-6);
    EXPECT_EQ(e.Value(HH_TRACE_V), -70.0);

    // At 6.0 degrees the rates are the classic ones at rest, exactly.
    EXPECT_EQ(e.Phi(), 1.0);
    const HHRates& r = e.Rates();
    EXPECT_DOUBLE_EQ(r.an, 0.1 / (std::exp(1.0) - 1.0));
    EXPECT_DOUBLE_EQ(r.bn, 0.125);
    EXPECT_DOUBLE_EQ(r.am, 2.5 / (std::exp(2.5) - 1.0));
    EXPECT_DOUBLE_EQ(r.bm, 4.0);
    EXPECT_DOUBLE_EQ(r.ah, 0.07);
    EXPECT_DOUBLE_EQ(r.bh, 1.0 / (std::exp(3.0) + 1.0));

    EXPECT_NEAR(e.Value(HH_TRACE_N), 0.3176769141, 1e-9);
    EXPECT_NEAR(e.Value(HH_TRACE_M), 0.0529324853, 1e-9);
    EXPECT_NEAR(e.Value(HH_TRACE_H), 0.5961207535, 1e-9);
    EXPECT_NEAR(e.Value(HH_TRACE_G_NA), 0.0106091928, 1e-9);
    EXPECT_NEAR(e.Value(HH_TRACE_G_K), 0.3666444556, 1e-9);
    EXPECT_NEAR(e.Value(HH_TRACE_I_NA), -1.2216394271, 1e-8);
    EXPECT_NEAR(e.Value(HH_TRACE_I_K), 4.3958388414, 1e-8);
    EXPECT_NEAR(e.Value(HH_TRACE_I_LEAK), -3.1674329824, 1e-8);
    EXPECT_NEAR(e.Value(HH_TRACE_I_TOTAL), 0.0067664319, 1e-8);
    EXPECT_EQ(e.Value(HH_TRACE_STIM), 0.0);
}

TEST(HHEngine, NernstFollowsTemperatureAndConcentrations) {
    CHHData d;
    d.m_dTemperature = 20.0;
    d.m_dNaOut = d.m_dNaIn = 100.0;
    d.m_dKIn = 50.0;
    d.m_dKOut = 50.0 * std::exp(2.0);
    CHHEngine e;
    e.Begin(d);
    EXPECT_NEAR(e.Value(HH_TRACE_E_NA), 0.0, 1e-12);
    EXPECT_NEAR(e.Value(HH_TRACE_E_K), 2.0 * RTF(20.0), 1e-10);
}

TEST(HHEngine, TemperatureFactor) {
    struct Case {
        double t, phi;
    };
    CHHData d;
    CHHEngine classic;
    classic.Begin(d);
    for (const Case c : {Case{6.0, 1.0}, Case{6.3, 1.0}, Case{16.3, 3.0}, Case{26.3, 9.0},
                         Case{-3.7, 1.0 / 3.0}}) {
        d.m_dTemperature = c.t;
        CHHEngine e;
        e.Begin(d);
        EXPECT_NEAR(e.Phi(), c.phi, 1e-12) << c.t;
        // All six rates scale by it.
        EXPECT_NEAR(e.Rates().an, c.phi * classic.Rates().an, 1e-12) << c.t;
        EXPECT_NEAR(e.Rates().bh, c.phi * classic.Rates().bh, 1e-12) << c.t;
        EXPECT_NEAR(e.Rates().bm, c.phi * 4.0, 1e-12) << c.t;
    }
}

// The n and m rates are 0/0 at -60 and -45 mV: there every step moves the
// potential 0.1 mV before computing, while the trace shows the command.
TEST(HHEngine, VoltageClampGuardAtTheZeroOverZeroPotentials) {
    struct Case {
        double command, guardedV, guardedU;
    };
    for (const Case c : {Case{-45.0, -44.9, -25.1}, Case{-60.0, -59.9, -10.1}}) {
        CHHData d;
        d.m_nClampMode = HH_VOLTAGE_CLAMP;
        d.m_dHoldPot = c.command;
        d.m_dHoldDur = 100.0;
        d.m_dDuration = 2.0;
        CHHEngine e;
        e.Begin(d);
        const double el = e.LeakPotential();
        EXPECT_EQ(e.Value(HH_TRACE_V), c.command);
        EXPECT_NEAR(e.Value(HH_TRACE_I_LEAK), 0.3 * (c.guardedV - el), 1e-9);
        int steps = 0;
        while (e.Step()) {
            ++steps;
            EXPECT_EQ(e.Value(HH_TRACE_V), c.command);
            EXPECT_EQ(e.RatesDisplacement(), c.guardedU);
            EXPECT_NEAR(e.Value(HH_TRACE_I_LEAK), 0.3 * (c.guardedV - el), 1e-9);
            ASSERT_TRUE(std::isfinite(e.Rates().an) && std::isfinite(e.Rates().am));
            // The clamp supplies the ionic current; no stimulus.
            EXPECT_EQ(e.Value(HH_TRACE_STIM), 0.0);
            EXPECT_DOUBLE_EQ(e.Value(HH_TRACE_I_TOTAL), e.Value(HH_TRACE_I_NA) +
                                                            e.Value(HH_TRACE_I_K) +
                                                            e.Value(HH_TRACE_I_LEAK));
        }
        // A step for every sum of 0.04 ms steps up to 2 ms: the fiftieth sum
        // lies just above 2 in binary.
        int sums = 0;
        for (double t = 0.0; t <= 2.0; t += 0.04)
            ++sums;
        EXPECT_EQ(steps, sums);
        EXPECT_EQ(steps, 50);
        // The rates at the guarded point, by the classic formulas.
        const double u = c.guardedU;
        EXPECT_NEAR(e.Rates().an, 0.01 * (u + 10) / (std::exp((u + 10) / 10) - 1), 1e-12);
        EXPECT_NEAR(e.Rates().am, 0.1 * (u + 25) / (std::exp((u + 25) / 10) - 1), 1e-12);
    }
}

TEST(HHEngine, StimulusPulseEdges) {
    struct Case {
        double ramp, t, stim;
    };
    CHHData d;
    d.m_dTimeStep = 0.125; // exact in binary, so the edges fall on steps
    d.m_dDuration = 2.0;
    d.m_dStimDelay1 = 0.5;
    d.m_dStimDur1 = 0.25;
    d.m_dStimDelay2 = 1.5;
    d.m_dStimAmp2 = -20.0;
    d.m_dStimDur2 = 0.125;
    for (const Case c : {// Square pulse: from 0.5 inclusive to 0.75 exclusive.
                         Case{0.0, 0.375, 0.0}, Case{0.0, 0.5, 50.0}, Case{0.0, 0.625, 50.0},
                         Case{0.0, 0.75, 0.0}, Case{0.0, 1.5, -20.0}, Case{0.0, 1.625, 0.0},
                         // A ramp of 0.25 before the plateau of 0.25.
                         Case{0.25, 0.5, 0.0}, Case{0.25, 0.625, 25.0}, Case{0.25, 0.75, 50.0},
                         Case{0.25, 0.875, 50.0}, Case{0.25, 1.0, 0.0}}) {
        d.m_dStimRamp1 = c.ramp;
        const auto rows = RunRows(d);
        const Row& r = At(rows, c.t);
        EXPECT_EQ(r.v[HH_TRACE_STIM], c.stim) << "ramp " << c.ramp << " t " << c.t;
        // The membrane is driven by the stimulus: total = ionic - stimulus.
        EXPECT_NEAR(r.v[HH_TRACE_I_TOTAL],
                    r.v[HH_TRACE_I_NA] + r.v[HH_TRACE_I_K] + r.v[HH_TRACE_I_LEAK] - c.stim, 1e-9);
    }
}

// The time advances by adding the step, not as step count x step: with
// steps that binary cannot hold exactly the two put pulse edges on
// different rows (at 0.01 ms the second pulse would start a row early).
TEST(HHEngine, PulseEdgesFallWhereAddingTheStepPutsThem) {
    for (const bool scorpion : {false, true}) {
        CHHData d;
        d.m_dTimeStep = 0.01;
        d.m_bScorpion = scorpion;
        const double dt = scorpion ? 0.0025 : 0.01;
        // Row k (k >= 1) of the run is at the sum of k - 1 steps.
        std::vector<double> times{0.0, 0.0};
        while (times.back() + dt <= d.m_dDuration)
            times.push_back(times.back() + dt);
        const auto rows = RunRows(d);
        ASSERT_EQ(rows.size(), times.size()) << scorpion;
        for (size_t k = 1; k < rows.size(); ++k)
            ASSERT_EQ(rows[k].t, times[k]) << k;
        // The first row at or after each edge: the pulse is on from there (or off).
        bool anyMoved = false;
        for (const double edge : {d.m_dStimDelay1, d.m_dStimDelay1 + d.m_dStimDur1, d.m_dStimDelay2,
                                  d.m_dStimDelay2 + d.m_dStimDur2}) {
            size_t added = 1, multiplied = 1;
            while (times[added] < edge)
                ++added;
            while (double(multiplied - 1) * dt < edge)
                ++multiplied;
            anyMoved |= added != multiplied;
            const bool onAfter = rows[added].v[HH_TRACE_STIM] != 0.0;
            EXPECT_NE(rows[added - 1].v[HH_TRACE_STIM] != 0.0, onAfter)
                << scorpion << " edge " << edge;
        }
        EXPECT_TRUE(anyMoved) << scorpion; // the case tells the two ways of timing apart
    }
}

TEST(HHEngine, VoltageClampProtocol) {
    CHHData d;
    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    d.m_dTimeStep = 0.125;
    d.m_dDuration = 5.0;
    d.m_dHoldPot = -70.0;
    d.m_dHoldDur = 0.5;
    d.m_dClampRamp1 = 0.5;
    d.m_dClampPot1 = 10.0;
    d.m_dClampDur1 = 1.0; // plateau to 2.0: the first duration excludes its ramp
    d.m_dClampInterval = 0.5;
    d.m_dClampPot2 = 30.0;
    d.m_dClampRamp2 = 1.0; // longer than the second duration: no plateau
    d.m_dClampDur2 = 0.5;
    CHHEngine e;
    const auto rows = RunRows(d, &e);
    struct Case {
        double t, v;
    };
    for (const Case c : {Case{0.25, -70.0}, Case{0.5, -70.0}, Case{0.75, -30.0}, Case{1.0, 10.0},
                         Case{1.875, 10.0}, Case{2.0, -70.0}, Case{2.375, -70.0}, Case{2.5, -70.0},
                         Case{3.0, -20.0}, Case{3.375, 17.5}, Case{3.5, -70.0}, Case{5.0, -70.0}})
        EXPECT_NEAR(At(rows, c.t).v[HH_TRACE_V], c.v, 1e-12) << c.t;
    EXPECT_FALSE(e.VoltageStepwise());
    EXPECT_TRUE(e.StimulusStepwise());
}

TEST(HHEngine, RunRowsAndEnd) {
    struct Case {
        bool scorpion;
        size_t steps;
        double dt;
    };
    for (const Case c : {Case{false, 251, 0.04}, Case{true, 1001, 0.01}}) {
        CHHData d;
        d.m_bScorpion = c.scorpion;
        CHHEngine e;
        const auto rows = RunRows(d, &e);
        EXPECT_EQ(e.TimeStep(), c.dt);
        // Begin's row and the first step's are both at time 0.
        ASSERT_EQ(rows.size(), c.steps + 1) << c.scorpion;
        EXPECT_EQ(rows[0].t, 0.0);
        EXPECT_EQ(rows[1].t, 0.0);
        EXPECT_NEAR(rows[2].t, c.dt, 1e-15);
        EXPECT_LE(rows.back().t, 10.0);
        EXPECT_GT(rows.back().t + c.dt, 10.0);
        // An ended run stays ended.
        EXPECT_FALSE(e.Step());
        if (c.scorpion) {
            EXPECT_EQ(rows[0].v[HH_TRACE_H], 0.99999);
            EXPECT_EQ(rows.back().v[HH_TRACE_H], 0.9999999);
        }
    }
    CHHEngine fresh;
    EXPECT_FALSE(fresh.Step());
}

TEST(HHEngine, DefaultRunFiresOnTheFirstPulseOnly) {
    CHHData d;
    const auto rows = RunRows(d);
    // The first pulse (0.5 ms) overshoots zero well past the threshold.
    EXPECT_GT(MaxV(rows, 0.5, 7.5), 20.0);
    EXPECT_LT(MaxV(rows, 0.0, 0.5), -69.9);
    // The second (7.5 ms) falls in the refractory period: it depolarises the
    // membrane by some millivolts and no more.
    EXPECT_GT(At(rows, 7.72).v[HH_TRACE_V] - At(rows, 7.48).v[HH_TRACE_V], 5.0);
    EXPECT_LT(MaxV(rows, 7.5, 10.01), -60.0);

    // With TTX neither pulse fires; with TEA there is no K conductance.
    d.m_bTTX = 1;
    const auto blocked = RunRows(d);
    EXPECT_LT(MaxV(blocked, 0.0, 10.01), -40.0);
    for (const Row& r : blocked)
        EXPECT_EQ(r.v[HH_TRACE_G_NA], 0.0);
    d.m_bTTX = 0;
    d.m_bTEA = 1;
    for (const Row& r : RunRows(d))
        EXPECT_EQ(r.v[HH_TRACE_G_K], 0.0);
}

TEST(HHEngine, ResultsFileFields) {
    CHHData d;
    d.m_dAxisTop[HH_AXIS_ACTIVATION] = 0.8;
    d.m_bScorpion = 1;
    CHHEngine e;
    e.Begin(d);
    // Default current clamp shows traces 0, 3, 4, 5, 8, 9.
    ASSERT_EQ(e.ColumnCount(), 6);
    const int expected[] = {0, 3, 4, 5, 8, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e.ColumnTrace(i), expected[i]);
    double row[kHHTraceCount];
    ASSERT_EQ(e.GetTextRow(row), 6);
    EXPECT_EQ(row[0], -70.0);
    EXPECT_EQ(row[1], 0.0);
    EXPECT_EQ(row[2], e.Value(HH_TRACE_I_NA));
    e.GetBinaryRow(row);
    EXPECT_EQ(row[HH_TRACE_V], -70.0);
    EXPECT_EQ(row[HH_TRACE_E_NA], 0.0); // not shown
    EXPECT_EQ(row[HH_TRACE_G_K], e.Value(HH_TRACE_G_K));

    const SweepTraceRecord* rec = e.BinaryRecords();
    // Trace 0: shown on the shown voltage axis.
    EXPECT_EQ(rec[0].flag, 1);
    EXPECT_EQ(rec[0].code, 0);
    EXPECT_EQ(rec[0].top, 40.0);
    EXPECT_EQ(rec[0].bottom, -80.0);
    // Trace 1: its axis shown, the trace not.
    EXPECT_EQ(rec[1].flag, 1);
    EXPECT_EQ(rec[1].code, 14);
    EXPECT_EQ(rec[3].code, 1);
    EXPECT_EQ(rec[9].code, 3);
    // Trace 10: on the hidden activation axis.
    EXPECT_EQ(rec[10].flag, 0);
    EXPECT_EQ(rec[10].code, 14);
    EXPECT_EQ(rec[10].top, 0.8);
    // The step the header records is the one integrated.
    EXPECT_EQ(e.TimeStep(), 0.01);
    EXPECT_STREQ(CHHEngine::kBinaryTitle, "Voltaris: HH module file");
}

} // namespace
