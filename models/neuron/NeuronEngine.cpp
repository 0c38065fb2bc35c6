/*
 * Advances the cell's potential, calcium, gates and currents through time, one Step call per time
 * step. BeginRun has to come first: it sizes m_state, sets the starting state and fixes the method
 * that Step dispatches on. Within a step the currents and conductances are recomputed per unit
 * area from the synapses and channels, and Scale turns them into whole-cell values once the step
 * has succeeded. The gates live in the CChannel objects and are mirrored in m_state, so both must
 * change together. Stepping reads m_dRunTime and m_dSweepTime without advancing them; that is left
 * to the caller.
 */
#include "models/neuron/NeuronEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/NumericalHelpers.h"

// Reset by BeginRun and replaced when calcium becomes invalid, so a step that fails for another
// reason here leaves the unknown-error text.
std::string g_strCalcError = CNeuronEngine::kUnknownError;
BOOL g_bChannelInitFailed = FALSE;

namespace {
// Stands for "no edge ahead": larger than any real time, so std::min passes it over.
constexpr double kNone = std::numeric_limits<double>::max();

// State indices.
constexpr int kV = 0, kStim = 1, kLeak = 2, kTotal = 3, kCa = 4;
// The state vector follows the trace numbering, so a trace number indexes it directly. The last
// synapse has 13 and 14, and channel 0 starts at 15.
constexpr int SynI(int k) {
    return 5 + 2 * k;
}
constexpr int SynG(int k) {
    return 6 + 2 * k;
}
constexpr int ChI(int c) {
    return 15 + 4 * c;
}
constexpr int ChG(int c) {
    return 16 + 4 * c;
}
constexpr int ChM(int c) {
    return 17 + 4 * c;
}
constexpr int ChH(int c) {
    return 18 + 4 * c;
}
} // namespace

// The vectors are sized before InitialiseRun, which writes into m_state, and m_dStepUsed is set
// before PrimeChannels, which uses it as its step.
void CNeuronEngine::BeginRun(CNeuronData& data) {
    m_pData = &data;
    g_strCalcError = kUnknownError;
    m_nChannels = data.ChannelCount();
    m_state.assign(size_t(data.TraceCount()), 0.0);
    m_saved.assign(m_state.size(), 0.0);
    m_savedGates.assign(size_t(2 * m_nChannels), 0.0);
    InitialiseRun();
    m_dRunTime = 0.0;
    m_dSweepTime = 0.0;
    m_dStepUsed = data.m_dTimeStep;
    if (data.m_nClampMode == NEURON_CURRENT_CLAMP) {
        // The priming works on a copy, so the starting traces stay as they are, but the channels'
        // own gates do move on by one step.
        m_saved = m_state;
        PrimeChannels(m_saved.data());
    }
}

void CNeuronEngine::InitialiseRun() {
    CNeuronData& d = *m_pData;
    // A channel that failed in an earlier run must not end this one.
    g_bChannelInitFailed = FALSE;
    // Method and channel count are copied because the buffers are sized for them; a change in the
    // data during a run must not reach Step.
    m_nMethod = d.m_nMethod;
    m_nChannels = d.ChannelCount();

    const bool bVoltageClamp = d.m_nClampMode != NEURON_CURRENT_CLAMP;
    const double V0 = bVoltageClamp ? d.m_dHoldPot : d.m_dRestV;
    m_state[kV] = V0;

    // Three edges per pulse: ramp start, plateau start, end. Both delays count from time 0, so the
    // pulses may overlap; the defaults give 1, 1, 1.5 and 200, 200, 280.
    m_pulseEdges[0] = d.m_dPulse1Delay;
    m_pulseEdges[1] = m_pulseEdges[0] + d.m_dPulse1Ramp;
    m_pulseEdges[2] = m_pulseEdges[1] + d.m_dPulse1Dur;
    m_pulseEdges[3] = d.m_dPulse2Delay;
    m_pulseEdges[4] = m_pulseEdges[3] + d.m_dPulse2Ramp;
    m_pulseEdges[5] = m_pulseEdges[4] + d.m_dPulse2Dur;
    // Here each edge builds on the one before, so the order is ascending for durations of zero or
    // more; the defaults give 2, 12, 17, 17, 27.
    m_clampEdges[0] = d.m_dHoldDur + d.m_dClamp1Ramp;
    m_clampEdges[1] = m_clampEdges[0] + d.m_dClamp1Dur;
    m_clampEdges[2] = m_clampEdges[1] + d.m_dInterval;
    m_clampEdges[3] = m_clampEdges[2] + d.m_dClamp2Ramp;
    m_clampEdges[4] = m_clampEdges[3] + d.m_dClamp2Dur;
    // TimeToNextEvent needs the edges in time order, while StimulusDensity needs them grouped by
    // pulse, hence two arrays.
    std::copy(std::begin(m_pulseEdges), std::end(m_pulseEdges), m_sortedPulseEdges);
    std::stable_sort(std::begin(m_sortedPulseEdges), std::end(m_sortedPulseEdges));

    // Emptying the buffers for every method is what lets StepRungeKutta notice a run that was not
    // prepared for it.
    FreeRungeKuttaBuffers();
    if (m_nMethod == NEURON_RUNGE_KUTTA) {
        // Potential and calcium come first, then m and h of each channel: three channels need 8
        // entries.
        const size_t n = size_t(2 * (m_nChannels + 1));
        m_y.assign(n, 0.0);
        m_dydt.assign(n, 0.0);
        for (auto& v : m_rkTemp)
            v.assign(n, 0.0);
    } else if (m_nMethod == NEURON_ADAPTIVE) {
        m_dAdaptiveStep = d.m_dTimeStep;
        m_nHoldCount = 0;
    }

    m_state[kStim] = 0.0;
    m_state[kLeak] = (V0 - d.m_dLeakE) * d.m_dLeakG;
    m_state[kCa] = d.m_dCaInInitial;
    g_dCaOut = d.m_dCaOut;
    g_dReleaseFactor = g_bCaDependentRelease ? std::min(1.0, d.m_dCaOut / g_dCaOutReference) : 1.0;

    double sum = 0.0;
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        CSynapse& s = d.m_synapses[k];
        // Cadmium marks all synapses as blocked, but below only those channels that carry calcium.
        s.m_bDrugBlocked = d.m_bCadmium || d.DrugBlocksSynapse(k);
        s.PrepareRun(V0, &m_state[SynG(k)], &m_state[SynI(k)]);
        sum += m_state[SynI(k)];
    }
    g_bUseLookupTables = d.m_bUseLookupTable;
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *d.Channel(c);
        ch.m_bDrugBlocked = (ch.m_bCarriesCalcium && d.m_bCadmium) || d.DrugBlocksChannel(c);
        if (!ch.SetSteadyState(V0)) {
            // The loop goes on, so the other channels are still initialised; the failed one keeps
            // the zeros from BeginRun and adds nothing to the sum.
            g_bChannelInitFailed = TRUE;
            continue;
        }
        m_state[ChM(c)] = ch.m_dM;
        m_state[ChH(c)] = ch.m_dH;
        ch.CalcCurrent(V0, &m_state[ChG(c)], &m_state[ChI(c)], m_state[kCa]);
        sum += m_state[ChI(c)];
    }
    m_state[kTotal] = sum + m_state[kLeak];
    // Half the diameter, from um to cm, then the sphere's surface 4 pi r squared: 50 um gives r =
    // 0.0025 cm and about 7.85e-5 cm2.
    const double r = d.m_dDiameter * 5e-5;
    m_dArea = r * r * 12.56637061436;
    Scale();
}

// Adds both pulses where they overlap and divides by the area, so m_dArea must be set. The
// intervals are half open, which leaves a ramp of 0 without any time in it and avoids the division
// by ramp[k]. With a delay of 1 and a ramp of 2, t = 2 gives half the amplitude.
double CNeuronEngine::StimulusDensity(double t) const {
    const CNeuronData& d = *m_pData;
    double stim = 0.0;
    const double amp[2] = {d.m_dPulse1Amp, d.m_dPulse2Amp};
    const double ramp[2] = {d.m_dPulse1Ramp, d.m_dPulse2Ramp};
    for (int k = 0; k < 2; ++k) {
        const double s = m_pulseEdges[3 * k], r = m_pulseEdges[3 * k + 1],
                     e = m_pulseEdges[3 * k + 2];
        if (s <= t && t < r)
            stim += amp[k] / m_dArea * (t - s) / ramp[k];
        else if (r <= t && t < e)
            stim += amp[k] / m_dArea;
    }
    return stim;
}

// Walks the edges in order, each test relying on the earlier ones having failed. With the defaults
// it gives -70 up to 2 ms, 0 up to 12, -70 up to 17, 0 up to 27, then -70 again.
double CNeuronEngine::ClampPotential(double t) const {
    const CNeuronData& d = *m_pData;
    const double H = d.m_dHoldPot, D = d.m_dHoldDur;
    if (t < D) return H;
    // An empty ramp interval is never entered, so a ramp of 0 is never divided by.
    if (t < m_clampEdges[0]) return H + (t - D) * (d.m_dClamp1Pot - H) / d.m_dClamp1Ramp;
    if (t < m_clampEdges[1]) return d.m_dClamp1Pot;
    if (t < m_clampEdges[2]) return H;
    if (t < m_clampEdges[3])
        return H + (t - m_clampEdges[2]) * (d.m_dClamp2Pot - H) / d.m_dClamp2Ramp;
    if (t < m_clampEdges[4]) return d.m_dClamp2Pot;
    return H;
}

// A draw r shifts the potential by (2r - 1) times the noise, so 0.5 leaves it unchanged. The
// result is stored as the state, so the next step starts from it.
double CNeuronEngine::AddNoise(double V) const {
    const double noise = m_pData->m_dNoise;
    if (noise > 0.0) V += 2.0 * RandomUniform() * noise - noise;
    return V;
}

// Per cm2 to whole cell: uA becomes nA and mS becomes uS. The default pulse of 0.002 uA is about
// 25.5 uA/cm2 and comes out as 2 nA. It multiplies in place, so it must run once per finished
// step; potential, calcium and gates are left alone.
void CNeuronEngine::Scale() {
    const double f = m_dArea * 1000.0;
    m_state[kStim] *= f;
    m_state[kLeak] *= f;
    m_state[kTotal] *= f;
    for (int i = SynI(0); i <= SynG(kNeuronSynapseCount - 1); ++i)
        m_state[size_t(i)] *= f;
    for (int c = 0; c < m_nChannels; ++c) {
        m_state[ChI(c)] *= f;
        m_state[ChG(c)] *= f;
    }
}

// One step of length h, leaving densities in m_state for the caller to scale. Currents and gates
// are worked out at the potential from before the step; the new potential is stored last. On a
// calcium failure the gates and currents have already moved but the potential has not.
bool CNeuronEngine::ExponentialCore(double h, bool bAdaptive) {
    CNeuronData& d = *m_pData;
    const double t = m_dRunTime;
    double V = m_state[kV];
    double& ca = m_state[kCa];
    double sumGE = 0.0, sumI = 0.0, sumG = 0.0, caFlux = 0.0;
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        CSynapse& s = d.m_synapses[k];
        if (!s.m_bActive) continue;
        sumGE += s.Compute(V, t, &m_state[SynG(k)], &m_state[SynI(k)]);
        sumI += m_state[SynI(k)];
        sumG += m_state[SynG(k)];
        // Inward current is negative, so subtracting it makes calcium entry a positive flux.
        if (s.m_bCarriesCalcium) caFlux -= s.m_dCaProportion * m_state[SynI(k)];
    }
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *d.Channel(c);
        ch.Step(V, h);
        m_state[ChM(c)] = ch.m_dM;
        m_state[ChH(c)] = ch.m_dH;
        sumGE += ch.CalcCurrent(V, &m_state[ChG(c)], &m_state[ChI(c)], ca);
        sumI += m_state[ChI(c)];
        sumG += m_state[ChG(c)];
        if (ch.m_bCarriesCalcium) caFlux -= m_state[ChI(c)];
    }
    const double G = sumG + d.m_dLeakG;
    m_state[kLeak] = (V - d.m_dLeakE) * d.m_dLeakG;
    m_state[kTotal] = sumI + m_state[kLeak];
    // A plain Euler step, made after the channels have used the old value. Without flux, 100 nM
    // with the default minimum and time constant loses about 0.02 nM in 0.1 ms.
    ca += h * (d.m_dCaInflow * caFlux - (ca - d.m_dCaInMin) / d.m_dCaTau);
    // The adaptive method stops below the minimum; the others below zero,
    // which the minimum's relaxation alone can never reach.
    if (bAdaptive ? !(ca >= d.m_dCaInMin) || !CalciumValid(ca) : !CalciumValid(ca)) {
        g_strCalcError = kCalciumError;
        return false;
    }
    m_state[kStim] = 0.0;
    if (d.m_nClampMode == NEURON_CURRENT_CLAMP) {
        m_state[kStim] = StimulusDensity(t);
        // Exact solution for conductances held constant over h: V decays towards the weighted mean
        // of the reversal potentials. With leak alone, G = 0.3, Cm = 1 and h = 1 give f = 0.74, so
        // -70 moves to about -67.4. G must be above zero.
        const double f = std::exp(-G * h / d.m_dCm);
        V = f * V + (1.0 - f) * (d.m_dLeakE * d.m_dLeakG + sumGE + m_state[kStim]) / G;
        V = AddNoise(V);
        m_state[kTotal] -= m_state[kStim];
    } else {
        V = ClampPotential(t);
    }
    m_state[kV] = V;
    return true;
}

void CNeuronEngine::SaveState() {
    m_saved = m_state; // same size: no allocation
    for (int c = 0; c < m_nChannels; ++c) {
        const CChannel& ch = *m_pData->Channel(c);
        m_savedGates[size_t(2 * c)] = ch.m_dM;
        m_savedGates[size_t(2 * c + 1)] = ch.m_dH;
    }
}

// Both copies of the gates go back: the channels step from their own, and m_state holds the
// traces.
void CNeuronEngine::RestoreState() {
    m_state = m_saved;
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *m_pData->Channel(c);
        ch.m_dM = m_savedGates[size_t(2 * c)];
        ch.m_dH = m_savedGates[size_t(2 * c + 1)];
    }
}

// Tries a step and halves it until the changes are small enough or h is no longer above the
// minimum. A calcium failure ends the step at once, without a retry.
BOOL CNeuronEngine::StepExponentialAdaptive() {
    const CNeuronData& d = *m_pData;
    const double minStep = d.m_dTimeStep;
    SaveState();
    const double tNext = TimeToNextEvent();
    double h = m_dAdaptiveStep;
    // Cut to land on the next stimulus edge, synaptic event or sweep end instead of stepping over
    // it. A distance of 0 means the event is now, so the step keeps its size.
    if (tNext > 0.0 && tNext < h) h = tNext;
    bool grow = true;
    for (;;) {
        if (!ExponentialCore(h, true)) return FALSE;
        bool reject = false;
        if (d.m_nClampMode == NEURON_CURRENT_CLAMP) {
            // With the default limits a change of 6 mV is retried, 2 mV is accepted without growth
            // and 0.3 mV lets the step double. Under voltage clamp the potential is imposed, so
            // only the gates are judged.
            const double dV = std::fabs(m_state[kV] - m_saved[kV]);
            if (dV > d.m_dMaxDeltaMV && h > minStep)
                reject = true;
            else if (dV > d.m_dMinDeltaMV)
                grow = false;
        }
        for (int c = 0; !reject && c < m_nChannels; ++c) {
            const CChannel& ch = *d.Channel(c);
            const double dm = std::fabs(ch.m_dM - m_savedGates[size_t(2 * c)]);
            const double dh = std::fabs(ch.m_dH - m_savedGates[size_t(2 * c + 1)]);
            if (dm > d.m_dMaxDeltaActiv || dh > d.m_dMaxDeltaActiv) {
                if (h > minStep) {
                    reject = true;
                } else {
                    grow = false;
                    break;
                }
            } else if (dm > d.m_dMinDeltaActiv || dh > d.m_dMinDeltaActiv) {
                grow = false;
            }
        }
        if (!reject) break;
        h *= 0.5;
        RestoreState();
        grow = false;
    }
    m_dStepUsed = h;
    // After an event the step returns to the minimum and is held there for 10 more steps, to
    // follow the fast changes an edge sets off. An event met during the countdown does not restart
    // it.
    if (m_nHoldCount > 0) {
        m_dAdaptiveStep = minStep;
        --m_nHoldCount;
    } else if (h >= tNext) {
        m_dAdaptiveStep = minStep;
        m_nHoldCount = 10;
    } else if (grow && h < d.m_dMaxTimeStep) {
        m_dAdaptiveStep = 2.0 * h;
    } else {
        m_dAdaptiveStep = h;
    }
    Scale();
    return TRUE;
}

// m_dStepUsed still holds the time step that BeginRun put there, since the adaptive method alone
// changes it.
BOOL CNeuronEngine::StepExponentialFixed() {
    if (!ExponentialCore(m_dStepUsed, false)) return FALSE;
    Scale();
    return TRUE;
}

BOOL CNeuronEngine::StepRungeKutta() {
    CNeuronData& d = *m_pData;
    if (m_y.empty()) return FALSE; // a run prepared for another method
    m_y[0] = m_state[kV];
    m_y[1] = m_state[kCa];
    for (int c = 0; c < m_nChannels; ++c) {
        const CChannel& ch = *d.Channel(c);
        m_y[size_t(2 + 2 * c)] = ch.m_dM;
        m_y[size_t(3 + 2 * c)] = ch.m_dH;
    }
    const int n = 2 * m_nChannels + 2;
    Derivatives(m_y.data(), m_dydt.data());
    RungeKutta4(m_y.data(), m_dydt.data(), n, m_dStepUsed, m_y.data());
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *d.Channel(c);
        const double m = m_y[size_t(2 + 2 * c)], h = m_y[size_t(3 + 2 * c)];
        ch.m_dM = m_state[ChM(c)] = m;
        // Written as a negated range test so that a NaN fails too.
        if (!(m >= 0.0 && m <= 1.0)) return FALSE;
        ch.m_dH = m_state[ChH(c)] = h;
        if (!(h >= 0.0 && h <= 1.0)) return FALSE;
    }
    if (!CalciumValid(m_y[1])) {
        g_strCalcError = kCalciumError;
        return FALSE;
    }
    // The clamp potential replaces the integrated one, whose derivative is zero in that mode.
    m_state[kV] =
        d.m_nClampMode == NEURON_CURRENT_CLAMP ? AddNoise(m_y[0]) : ClampPotential(m_dRunTime);
    Scale();
    m_state[kCa] = m_y[1];
    return TRUE;
}

// Fills dydt and, on the way, the current and conductance densities in m_state. The traces
// therefore show the last of the four evaluations, and Scale may run only after all of them.
void CNeuronEngine::Derivatives(const double* y, double* dydt) {
    CNeuronData& d = *m_pData;
    const bool bCurrentClamp = d.m_nClampMode == NEURON_CURRENT_CLAMP;
    const double V = bCurrentClamp ? y[0] : m_state[kV];
    const double t = m_dRunTime;
    double sumI = 0.0, caFlux = 0.0;
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        CSynapse& s = d.m_synapses[k];
        if (!s.m_bActive) continue;
        s.Compute(V, t, &m_state[SynG(k)], &m_state[SynI(k)]);
        sumI += m_state[SynI(k)];
        if (s.m_bCarriesCalcium) caFlux -= s.m_dCaProportion * m_state[SynI(k)];
    }
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *d.Channel(c);
        // From the channel's own gates and its previous evaluation; a gate
        // without an exponent has no time constant and does not move.
        dydt[2 + 2 * c] = ch.m_nP == 0 ? 0.0 : (ch.m_dMInf - ch.m_dM) / ch.m_dTauM;
        dydt[3 + 2 * c] = ch.m_nQ == 0 ? 0.0 : (ch.m_dHInf - ch.m_dH) / ch.m_dTauH;
        ch.CalcInfAndTau(V);
        ch.CalcCurrent(V, &m_state[ChG(c)], &m_state[ChI(c)], m_state[kCa]);
        sumI += m_state[ChI(c)];
        if (ch.m_bCarriesCalcium) caFlux -= m_state[ChI(c)];
    }
    m_state[kLeak] = (V - d.m_dLeakE) * d.m_dLeakG;
    m_state[kTotal] = sumI + m_state[kLeak];
    dydt[1] = d.m_dCaInflow * caFlux - (m_state[kCa] - d.m_dCaInMin) / d.m_dCaTau;
    if (bCurrentClamp) {
        m_state[kStim] = StimulusDensity(t);
        dydt[0] = (m_state[kStim] - m_state[kTotal]) / d.m_dCm;
        m_state[kTotal] -= m_state[kStim];
    } else {
        // The imposed potential is not integrated.
        dydt[0] = 0.0;
    }
}

// The classic fourth-order scheme; dydt must already hold the slope at y. yOut may be y itself, as
// StepRungeKutta passes it, because each element is read before it is overwritten.
void CNeuronEngine::RungeKutta4(double* y, double* dydt, int n, double h, double* yOut) {
    double* yt = m_rkTemp[0].data();
    double* dyt = m_rkTemp[1].data();
    double* dym = m_rkTemp[2].data();
    const double hh = h * 0.5, h6 = h / 6.0;
    for (int i = 0; i < n; ++i)
        yt[i] = y[i] + hh * dydt[i];
    Derivatives(yt, dyt);
    for (int i = 0; i < n; ++i)
        yt[i] = y[i] + hh * dyt[i];
    Derivatives(yt, dym);
    for (int i = 0; i < n; ++i) {
        yt[i] = y[i] + h * dym[i];
        // Adds the second and third slopes together now, since the next call reuses dyt for the
        // fourth.
        dym[i] += dyt[i];
    }
    Derivatives(yt, dyt);
    for (int i = 0; i < n; ++i)
        yOut[i] = y[i] + h6 * (dydt[i] + dyt[i] + 2.0 * dym[i]);
}

// Takes one step on the scratch copy. The scratch values go unused afterwards; what lasts is the
// change in the synapse and channel objects.
void CNeuronEngine::PrimeChannels(double* scratch) {
    CNeuronData& d = *m_pData;
    const double h = m_dStepUsed, t = m_dRunTime;
    double V = scratch[kV];
    double sumI = 0.0, caFlux = 0.0;
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        CSynapse& s = d.m_synapses[k];
        if (!s.m_bActive) continue;
        s.Compute(V, t, &scratch[SynG(k)], &scratch[SynI(k)]);
        sumI += scratch[SynI(k)];
        if (s.m_bCarriesCalcium) caFlux -= s.m_dCaProportion * scratch[SynI(k)];
    }
    for (int c = 0; c < m_nChannels; ++c) {
        CChannel& ch = *d.Channel(c);
        ch.Step(V, h);
        scratch[ChM(c)] = ch.m_dM;
        scratch[ChH(c)] = ch.m_dH;
        ch.CalcCurrent(V, &scratch[ChG(c)], &scratch[ChI(c)], scratch[kCa]);
        sumI += scratch[ChI(c)];
        if (ch.m_bCarriesCalcium) caFlux -= scratch[ChI(c)];
    }
    scratch[kLeak] = (V - d.m_dLeakE) * d.m_dLeakG;
    scratch[kTotal] = sumI + scratch[kLeak];
    scratch[kCa] += h * (d.m_dCaInflow * caFlux - (scratch[kCa] - d.m_dCaInMin) / d.m_dCaTau);
    const double stim = d.m_dPulse1Amp + d.m_dPulse2Amp;
    V += (stim - scratch[kTotal]) * h / d.m_dCm;
    scratch[kV] = V;
}

void CNeuronEngine::FreeRungeKuttaBuffers() {
    m_y.clear();
    m_y.shrink_to_fit();
    m_dydt.clear();
    m_dydt.shrink_to_fit();
    for (auto& v : m_rkTemp) {
        v.clear();
        v.shrink_to_fit();
    }
}

// Any method number other than adaptive or fixed runs as Runge-Kutta.
BOOL CNeuronEngine::Step() {
    switch (m_nMethod) {
    case NEURON_ADAPTIVE:
        return StepExponentialAdaptive();
    case NEURON_FIXED:
        return StepExponentialFixed();
    default:
        return StepRungeKutta();
    }
}

// Time from now to the nearest of sweep end, active synapse event and stimulus or clamp edge. With
// the default pulses, t = 0.4 puts the nearest edge 0.6 ms ahead.
double CNeuronEngine::TimeToNextEvent() const {
    const CNeuronData& d = *m_pData;
    const double t = m_dRunTime;
    double next = d.m_dDuration - m_dSweepTime;
    for (const CSynapse& s : d.m_synapses)
        if (s.m_bActive) next = std::min(next, s.NextEventTime(t) - t);
    double edge = kNone;
    if (d.m_nClampMode == NEURON_CURRENT_CLAMP) {
        // An edge exactly at t counts and gives 0; past the last edge the value stays at kNone.
        if (t < m_sortedPulseEdges[5])
            for (double e : m_sortedPulseEdges)
                if (e >= t) {
                    edge = e - t;
                    break;
                }
    } else {
        // The end of the holding period is not among m_clampEdges, so it is put in front; the list
        // is then already in time order.
        const double edges[6] = {d.m_dHoldDur,    m_clampEdges[0], m_clampEdges[1],
                                 m_clampEdges[2], m_clampEdges[3], m_clampEdges[4]};
        for (double e : edges)
            if (e >= t) {
                edge = e - t;
                break;
            }
    }
    return std::min(next, edge);
}
