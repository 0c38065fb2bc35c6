// The nerve-cell run engine against closed forms and hand calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "models/neuron/NeuronEngine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A cell with its leak only: no channels, no active synapse.
std::unique_ptr<CNeuronData> PassiveCell() {
    auto d = std::make_unique<CNeuronData>();
    d->m_channels.clear();
    for (CSynapse& s : d->m_synapses)
        s.m_bActive = FALSE;
    d->m_dPulse1Amp = 0.0;
    g_bCaDependentRelease = TRUE;
    g_dCaOutReference = d->m_dCaOut;
    return d;
}

double AreaFactor(double diameter) {
    const double r = diameter * 1e-4 / 2.0;
    return 4.0 * kPi * r * r * 1000.0;
}

// Runs the engine by its method until the run time reaches t; returns false on a failed step.
bool RunTo(CNeuronEngine& e, double t) {
    while (e.RunTime() < t - 1e-9) {
        if (!e.Step()) return false;
        e.AdvanceRunTime();
    }
    return true;
}

TEST(NeuronEngine, PassiveCellRelaxesToTheLeakPotentialUnderEveryMethod) {
    for (int method : {NEURON_ADAPTIVE, NEURON_FIXED, NEURON_RUNGE_KUTTA}) {
        auto d = PassiveCell();
        d->m_nMethod = method;
        d->m_dTimeStep = 0.01;
        d->m_dDuration = 1000.0;
        CNeuronEngine e;
        e.BeginRun(*d);
        EXPECT_EQ(e.TraceCount(), 15);
        EXPECT_EQ(e.Value(0), -70.0);
        // Leak current at -70 mV: (V - EL) gL per cm2, shown whole-cell in nA.
        EXPECT_NEAR(e.Value(2), -10.0 * 0.3 * AreaFactor(50.0), 1e-12);
        ASSERT_TRUE(RunTo(e, 5.0)) << method;
        const double tau = 1.0 / 0.3; // Cm / gL
        const double expected = -60.0 - 10.0 * std::exp(-e.RunTime() / tau);
        // The exponential methods are exact for a constant conductance.
        const double tol = method == NEURON_RUNGE_KUTTA ? 1e-8 : 1e-9;
        EXPECT_NEAR(e.Value(0), expected, tol) << method;
    }
}

TEST(NeuronEngine, PulseDrivesThePassiveCellTowardItsSteadyState) {
    auto d = PassiveCell();
    d->m_nMethod = NEURON_FIXED;
    d->m_dTimeStep = 1.0 / 64; // sums exactly to the pulse start
    d->m_dRestV = -60.0;       // at the leak potential
    d->m_dPulse1Amp = 0.001;   // uA
    d->m_dPulse1Delay = 1.0;
    d->m_dPulse1Dur = 100.0;
    CNeuronEngine e;
    e.BeginRun(*d);
    const double area = AreaFactor(50.0) / 1000.0;
    const double I = 0.001 / area; // uA/cm2
    ASSERT_TRUE(RunTo(e, 1.0));
    EXPECT_NEAR(e.Value(0), -60.0, 1e-12);
    ASSERT_TRUE(RunTo(e, 11.0));
    // The step at time t uses the stimulus at t: the pulse acts from the step starting at 1 ms.
    const double vInf = -60.0 + I / 0.3;
    EXPECT_NEAR(e.Value(0), vInf + (-60.0 - vInf) * std::exp(-(e.RunTime() - 1.0) * 0.3), 1e-8);
    // Stimulus trace in nA: the amplitude itself.
    EXPECT_NEAR(e.Value(1), 1.0, 1e-12);
}

TEST(NeuronEngine, StimulusRampsAddAndClampStepsFollowTheProtocol) {
    auto d = PassiveCell();
    d->m_dPulse1Amp = 0.002;
    d->m_dPulse1Delay = 1.0;
    d->m_dPulse1Ramp = 2.0;
    d->m_dPulse1Dur = 3.0;
    d->m_dPulse2Amp = 0.001;
    d->m_dPulse2Delay = 4.0;
    d->m_dPulse2Ramp = 0.0;
    d->m_dPulse2Dur = 10.0;
    CNeuronEngine e;
    e.BeginRun(*d);
    const double a = AreaFactor(50.0) / 1000.0;
    EXPECT_EQ(e.StimulusDensity(0.5), 0.0);
    EXPECT_NEAR(e.StimulusDensity(2.0), 0.001 / a, 1e-9); // half way up the ramp
    EXPECT_NEAR(e.StimulusDensity(3.5), 0.002 / a, 1e-9); // plateau
    EXPECT_NEAR(e.StimulusDensity(5.0), 0.003 / a, 1e-9); // both
    EXPECT_NEAR(e.StimulusDensity(6.0), 0.001 / a, 1e-9); // pulse 1 ended abruptly
    EXPECT_EQ(e.StimulusDensity(14.0), 0.0);

    d->m_nClampMode = NEURON_VOLTAGE_CLAMP;
    d->m_dHoldPot = -70.0;
    d->m_dHoldDur = 2.0;
    d->m_dClamp1Pot = -10.0;
    d->m_dClamp1Ramp = 0.0;
    d->m_dClamp1Dur = 10.0;
    d->m_dInterval = 5.0;
    d->m_dClamp2Pot = 30.0;
    d->m_dClamp2Ramp = 4.0;
    d->m_dClamp2Dur = 3.0;
    e.BeginRun(*d);
    EXPECT_EQ(e.Value(0), -70.0);
    EXPECT_EQ(e.ClampPotential(1.99), -70.0);
    EXPECT_EQ(e.ClampPotential(2.0), -10.0); // no ramp: a step
    EXPECT_EQ(e.ClampPotential(11.99), -10.0);
    EXPECT_EQ(e.ClampPotential(12.0), -70.0);
    EXPECT_DOUBLE_EQ(e.ClampPotential(18.0), -70.0 + 1.0 * 100.0 / 4.0);
    EXPECT_EQ(e.ClampPotential(21.0), 30.0);
    EXPECT_EQ(e.ClampPotential(24.0), -70.0);
}

TEST(NeuronEngine, CalciumRelaxesTowardItsMinimum) {
    auto d = PassiveCell();
    d->m_nMethod = NEURON_FIXED;
    d->m_dTimeStep = 0.5;
    d->m_dCaTau = 50.0;
    CNeuronEngine e;
    e.BeginRun(*d);
    for (int n = 1; n <= 20; ++n) {
        ASSERT_TRUE(e.Step());
        e.AdvanceRunTime();
        // Forward Euler: ([Ca] - min) shrinks by (1 - h / tau) a step.
        EXPECT_NEAR(e.Value(4), 0.1 + (100.0 - 0.1) * std::pow(1.0 - 0.5 / 50.0, n), 1e-9);
    }
}

TEST(NeuronEngine, CalciumFallingBelowZeroFailsEveryMethod) {
    for (int method : {NEURON_ADAPTIVE, NEURON_FIXED, NEURON_RUNGE_KUTTA}) {
        auto d = PassiveCell();
        d->m_nMethod = method;
        d->m_dTimeStep = 0.04;
        d->m_dCaTau = 0.001; // forty times shorter than the step: Euler overshoots below zero
        CNeuronEngine e;
        e.BeginRun(*d);
        EXPECT_FALSE(e.Step()) << method;
        EXPECT_EQ(g_strCalcError, CNeuronEngine::kCalciumError) << method;
    }
}

TEST(NeuronEngine, DefaultCellStartsAtItsSteadyStatesAndFiresNearTwoPointSixMs) {
    CNeuronData d;
    d.m_nMethod = NEURON_FIXED;
    d.m_dTimeStep = 0.001;
    CNeuronEngine e;
    e.BeginRun(d);
    ASSERT_EQ(e.TraceCount(), 23);
    // Sodium m at -70 mV: alpha = -0.1 (V + 45) / (exp(-(V + 45) / 10) - 1), beta = 4 exp(-(V + 70)
    // / 18).
    const double am = -0.1 * (-25.0) / (std::exp(2.5) - 1.0), bm = 4.0;
    EXPECT_NEAR(e.Value(17), am / (am + bm), 1e-12);
    const double ah = 0.07 * std::exp(0.0), bh = 1.0 / (std::exp(3.0) + 1.0);
    EXPECT_NEAR(e.Value(18), ah / (ah + bh), 1e-12);
    EXPECT_EQ(e.Value(22), 1.0); // the K channel has no inactivation gate
    double peak = -1e9, tPeak = 0.0;
    while (e.RunTime() < 8.0) {
        ASSERT_TRUE(e.Step());
        if (e.Value(0) > peak) {
            peak = e.Value(0);
            tPeak = e.RunTime();
        }
        e.AdvanceRunTime();
    }
    EXPECT_GT(peak, 0.0);
    EXPECT_GT(tPeak, 2.0);
    EXPECT_LT(tPeak, 3.5);
}

TEST(NeuronEngine, RungeKuttaRunsTheDefaultCellWithoutAnInactivationGateFailing) {
    CNeuronData d;
    d.m_nMethod = NEURON_RUNGE_KUTTA;
    d.m_dTimeStep = 0.005;
    CNeuronEngine e;
    e.BeginRun(d);
    ASSERT_TRUE(e.HasRungeKuttaBuffers());
    double peak = -1e9;
    while (e.RunTime() < 8.0) {
        ASSERT_TRUE(e.Step()) << "at " << e.RunTime();
        peak = std::max(peak, e.Value(0));
        e.AdvanceRunTime();
    }
    EXPECT_GT(peak, 0.0);
    EXPECT_EQ(e.Value(22), 1.0);
    e.EndRun();
    EXPECT_FALSE(e.HasRungeKuttaBuffers());
}

TEST(NeuronEngine, AdaptiveStepLandsOnEdgesThenHoldsTenMinimumSteps) {
    auto d = PassiveCell();
    d->m_nMethod = NEURON_ADAPTIVE;
    d->m_dTimeStep = 0.01;
    d->m_dMaxTimeStep = 10.0;
    d->m_dRestV = -60.0; // nothing moves until the pulse
    d->m_dPulse1Amp = 0.0001;
    d->m_dPulse1Delay = 1.0;
    d->m_dPulse1Dur = 0.5;
    d->m_dDuration = 100.0;
    CNeuronEngine e;
    e.BeginRun(*d);
    std::vector<double> times;
    while (e.RunTime() < 1.0 - 1e-12) {
        ASSERT_TRUE(e.Step());
        e.AdvanceRunTime();
        times.push_back(e.RunTime());
    }
    EXPECT_NEAR(times.back(), 1.0, 1e-12); // cut to land on the pulse start
    // Doubling from the minimum step before that: 0.01, 0.02, 0.04, ...
    EXPECT_NEAR(times[0], 0.01, 1e-15);
    EXPECT_NEAR(times[1], 0.03, 1e-15);
    EXPECT_NEAR(times[2], 0.07, 1e-15);
    for (int n = 0; n < 11; ++n) {
        ASSERT_TRUE(e.Step());
        EXPECT_NEAR(e.StepUsed(), 0.01, 1e-15) << n;
        e.AdvanceRunTime();
    }
    ASSERT_TRUE(e.Step());
    EXPECT_GT(e.StepUsed(), 0.01 + 1e-12);
}

TEST(NeuronEngine, AdaptiveStepHalvesWhenThePotentialJumps) {
    auto d = PassiveCell();
    d->m_nMethod = NEURON_ADAPTIVE;
    d->m_dTimeStep = 0.001;
    d->m_dMaxDeltaMV = 1.0;
    d->m_dPulse1Amp = 0.05; // far above what the leak holds near rest
    d->m_dPulse1Delay = 0.0;
    d->m_dPulse1Dur = 100.0;
    CNeuronEngine e;
    e.BeginRun(*d);
    for (int n = 0; n < 200; ++n) {
        const double v0 = e.Value(0);
        ASSERT_TRUE(e.Step());
        if (e.StepUsed() > d->m_dTimeStep) {
            EXPECT_LE(std::fabs(e.Value(0) - v0), 1.0 + 1e-9);
        }
        e.AdvanceRunTime();
    }
}

TEST(NeuronEngine, DrugsAndCadmiumBlockAtRunStart) {
    CNeuronData d;
    d.m_nMethod = NEURON_FIXED;
    d.m_strDrugBlocks[3] = "1A";
    d.m_bDrugApplied[3] = TRUE;
    d.m_synapses[4].m_bActive = TRUE;
    d.Channel(1)->m_bCarriesCalcium = TRUE;
    CNeuronEngine e;
    e.BeginRun(d);
    EXPECT_TRUE(d.Channel(0)->m_bDrugBlocked);
    EXPECT_FALSE(d.Channel(1)->m_bDrugBlocked);
    EXPECT_TRUE(d.m_synapses[0].m_bDrugBlocked);
    EXPECT_FALSE(d.m_synapses[4].m_bDrugBlocked);
    EXPECT_EQ(e.Value(15), 0.0); // blocked sodium carries nothing
    d.m_bDrugApplied[3] = FALSE;
    d.m_bCadmium = TRUE;
    e.BeginRun(d);
    EXPECT_FALSE(d.Channel(0)->m_bDrugBlocked);
    EXPECT_TRUE(d.Channel(1)->m_bDrugBlocked);
    for (const CSynapse& s : d.m_synapses)
        EXPECT_TRUE(s.m_bDrugBlocked);
}

TEST(NeuronEngine, AFailedChannelIsForgottenByTheNextRun) {
    CNeuronData d;
    CChannel& na = *d.Channel(0);
    na.m_nEquationKind = 2; // typed var/tau with a steady state above 1
    na.m_formula[FORMULA_M_INF].m_strText = "2";
    ASSERT_TRUE(na.CompileFormulas());
    CNeuronEngine e;
    e.BeginRun(d);
    EXPECT_TRUE(g_bChannelInitFailed);
    na.m_nEquationKind = 1;
    e.BeginRun(d);
    EXPECT_FALSE(g_bChannelInitFailed);
}

TEST(NeuronEngine, TimeToNextEventIsTheNearestEdgeSynapseOrSweepEnd) {
    auto d = PassiveCell();
    d->m_dDuration = 30.0;
    d->m_dPulse1Delay = 1.0;
    d->m_dPulse1Ramp = 0.5;
    d->m_dPulse1Dur = 2.0;
    d->m_dPulse2Delay = 0.25;
    CNeuronEngine e;
    e.BeginRun(*d);
    EXPECT_DOUBLE_EQ(e.TimeToNextEvent(), 0.25);
    d->m_synapses[0].m_bActive = TRUE;
    d->m_dPulse2Delay = 200.0;
    d->m_dPulse1Delay = 20.0;
    e.BeginRun(*d);
    EXPECT_DOUBLE_EQ(e.TimeToNextEvent(), 10.0); // synapse A's latency
    d->m_synapses[0].m_bActive = FALSE;
    d->m_dDuration = 5.0;
    e.BeginRun(*d);
    EXPECT_DOUBLE_EQ(e.TimeToNextEvent(), 5.0);
    d->m_nClampMode = NEURON_VOLTAGE_CLAMP;
    d->m_dDuration = 30.0;
    e.BeginRun(*d);
    EXPECT_DOUBLE_EQ(e.TimeToNextEvent(), d->m_dHoldDur);
}

TEST(NeuronEngine, SynapticPotentialFromSynapseA) {
    auto d = PassiveCell();
    d->m_nMethod = NEURON_FIXED;
    d->m_dTimeStep = 1.0 / 64; // sums exactly to the latency
    d->m_dRestV = -60.0;
    d->m_synapses[0].m_bActive = TRUE;
    CNeuronEngine e;
    e.BeginRun(*d);
    ASSERT_TRUE(RunTo(e, 10.0));
    EXPECT_NEAR(e.Value(0), -60.0, 1e-12);
    ASSERT_TRUE(RunTo(e, 12.0));
    // The amplitude enters the membrane equation as it stands, beside the
    // leak's mS/cm2, and its trace is scaled to the cell like every other:
    // 0.1 with 0.3, toward 0 mV, an exact exponential.
    const double G = 0.1 + 0.3, vInf = (-60.0 * 0.3) / G;
    // The release acts from the first step that starts after 10 ms.
    const double t = e.RunTime() - (10.0 + 1.0 / 64);
    EXPECT_NEAR(e.Value(0), vInf + (-60.0 - vInf) * std::exp(-G * t), 1e-9);
    EXPECT_NEAR(e.Value(6), 0.1 * AreaFactor(50.0), 1e-15);
}

} // namespace
