#pragma once
// The nerve-cell run engine: one isopotential sphere with a leak, the
// user's channels and five synapses, internal calcium fed by the calcium-
// carrying ones, driven by two ramped current pulses or a holding potential
// with two ramped clamp steps. Three methods: exponential Euler with an
// adaptive step (0), with a fixed step (1), classical fourth-order Runge-
// Kutta (2). Inside a step everything is per cm2 (mV, ms, uA/cm2, mS/cm2,
// uF/cm2, nM); between steps the currents and conductances of the state are
// whole-cell values (nA, uS). No window system: the Results view calls
// BeginRun, one step per idle pass, then EndRun, and draws the state.
// A step allocates nothing.

#include <string>
#include <vector>

#include "models/neuron/NeuronData.h"

// The message of the last failed step.
extern std::string g_strCalcError;
// A channel failed its start-of-run steady state: the run ends at once.
extern BOOL g_bChannelInitFailed;

class CNeuronEngine {
public:
    static constexpr const char* kUnknownError = "Unknown calculation error";
    static constexpr const char* kCalciumError =
        "WARNING: the intracellular calcium concentration has dropped below zero!!. This suggests "
        "the sequestration time constant is too small compared to the integration time step; "
        "suggest check these out..";

    // Makes the state arrays for the data's channels, prepares the run, sets
    // run and sweep time to 0 and the step used to the minimum time step,
    // and in current clamp primes the channels. The data must outlive the
    // run; its channels are not added or removed while the run exists.
    void BeginRun(CNeuronData& data);
    // Releases the Runge-Kutta vectors; the state stays readable.
    void EndRun() { FreeRungeKuttaBuffers(); }

    void InitialiseRun();
    BOOL StepExponentialAdaptive();
    BOOL StepExponentialFixed();
    BOOL StepRungeKutta();
    // The step of the run's method (fixed at BeginRun). The caller then
    // advances the run time (and, in a sweep, the sweep time) by the step used.
    BOOL Step();
    void AdvanceRunTime() { m_dRunTime += m_dStepUsed; }
    double TimeToNextEvent() const;
    void Derivatives(const double* y, double* dydt);
    void RungeKutta4(double* y, double* dydt, int n, double h, double* yOut);
    void PrimeChannels(double* scratch);
    void FreeRungeKuttaBuffers();

    // The drive at time t: stimulus density (uA/cm2) and clamp potential (mV).
    double StimulusDensity(double t) const;
    double ClampPotential(double t) const;

    const double* State() const { return m_state.data(); }
    double Value(int nTrace) const { return m_state[size_t(nTrace)]; }
    int TraceCount() const { return int(m_state.size()); }
    int Method() const { return m_nMethod; }
    double RunTime() const { return m_dRunTime; }
    double SweepTime() const { return m_dSweepTime; }
    void SetSweepTime(double t) { m_dSweepTime = t; }
    double StepUsed() const { return m_dStepUsed; }
    double AdaptiveStep() const { return m_dAdaptiveStep; }
    int HoldCount() const { return m_nHoldCount; }
    double MembraneArea() const { return m_dArea; }
    bool HasRungeKuttaBuffers() const { return !m_y.empty(); }

private:
    // Steps 1 to 7 of one exponential step of length h at the run time;
    // false, with the calcium message set, when calcium falls below its
    // minimum (adaptive) or is not positive (fixed).
    bool ExponentialCore(double h, bool bAdaptive);
    void Scale();
    double AddNoise(double V) const;
    bool CalciumValid(double ca) const { return ca > 0.0 && ca < 1e300; }
    void SaveState();
    void RestoreState();

    CNeuronData* m_pData = nullptr;
    int m_nMethod = NEURON_FIXED;
    int m_nChannels = 0;
    std::vector<double> m_state;
    std::vector<double> m_saved;
    std::vector<double> m_savedGates; // m and h of each channel
    std::vector<double> m_y, m_dydt;  // Runge-Kutta vectors
    std::vector<double> m_rkTemp[4];  // Runge-Kutta stage scratch
    double m_dRunTime = 0.0;
    double m_dSweepTime = 0.0;
    double m_dStepUsed = 0.0;
    double m_dAdaptiveStep = 0.0;
    int m_nHoldCount = 0;
    double m_pulseEdges[6] = {};
    double m_clampEdges[5] = {};
    double m_sortedPulseEdges[6] = {};
    double m_dArea = 0.0;
};
