#include "models/hh/HHEngine.h"

#include <cmath>

namespace {
constexpr double kKelvin = 273.16;
constexpr double kRTOverF = 0.08618366500829187; // mV per kelvin
constexpr double kRest = 70.0;                   // mV
constexpr double kLeakNaKRatio = 0.037634339;
constexpr double kQ10 = 3.0;
constexpr double kQ10Reference = 6.3; // degrees C
// u starts here so that the first step computes its rates.
constexpr double kNoDisplacement = 50000.0;
const double kExp1_5 = std::exp(1.5);
const double kExp2 = std::exp(2.0);
} // namespace

void CHHEngine::Begin(const CHHData& d, bool bChannelDialogVisible) {
    m_bDialogVisible = bChannelDialogVisible;

    // Equilibrium potentials in the classic convention (E = -70 - u) and
    // the leak reversal, in mV.
    const double k = (d.m_dTemperature + kKelvin) * kRTOverF;
    m_uNa = k * std::log(d.m_dNaIn / d.m_dNaOut) - kRest;
    m_uK = k * std::log(d.m_dKIn / d.m_dKOut) - kRest;
    m_dEL = k * std::log((d.m_dNaOut * kLeakNaKRatio + d.m_dKOut) /
                         (d.m_dNaIn * kLeakNaKRatio + d.m_dKIn));
    // 6.0, the default, is the temperature that gives the classic rates
    // exactly; every other one scales from 6.3 by Q10 = 3.
    m_dPhi =
        d.m_dTemperature == 6.0 ? 1.0 : std::pow(kQ10, (d.m_dTemperature - kQ10Reference) / 10.0);
    m_bScorpion = d.m_bScorpion != 0;
    m_bTTX = d.m_bTTX != 0;
    m_bTEA = d.m_bTEA != 0;
    m_dGKMax = d.m_dMaxKCond;
    m_dGNaMax = d.m_dMaxNaCond;
    m_dGL = d.m_dLeakCond;
    m_bVoltageClamp = d.IsVoltageClamp();
    m_dAmp1 = d.m_dStimAmp1;
    m_dAmp2 = d.m_dStimAmp2;
    m_dDelay1 = d.m_dStimDelay1;
    m_dDelay2 = d.m_dStimDelay2;
    m_dRamp1 = d.m_dStimRamp1;
    m_dRamp2 = d.m_dStimRamp2;
    m_dHoldPot = d.m_dHoldPot;
    m_dHoldDur = d.m_dHoldDur;
    m_dClampPot1 = d.m_dClampPot1;
    m_dClampPot2 = d.m_dClampPot2;
    m_dClampRamp1 = d.m_dClampRamp1;
    m_dClampRamp2 = d.m_dClampRamp2;
    m_nPatchChannels = d.m_nPatchChannels;
    m_dDuration = d.m_dDuration;
    // Under scorpion toxin the run integrates a quarter of the data's step.
    m_dDt = m_bScorpion ? d.m_dTimeStep * 0.25 : d.m_dTimeStep;
    m_dDtOverCm = m_dDt / d.m_dCapacitance;

    // The end of each protocol phase. The second command's duration
    // includes its ramp, the first command's does not.
    m_dStim1RampEnd = m_dDelay1 + m_dRamp1;
    m_dStim1End = m_dStim1RampEnd + d.m_dStimDur1;
    m_dStim2RampEnd = m_dDelay2 + m_dRamp2;
    m_dStim2End = m_dStim2RampEnd + d.m_dStimDur2;
    m_dClamp1RampEnd = m_dHoldDur + m_dClampRamp1;
    m_dClamp1End = m_dClamp1RampEnd + d.m_dClampDur1;
    m_dIntervalEnd = m_dClamp1End + d.m_dClampInterval;
    m_dClamp2RampEnd = m_dIntervalEnd + m_dClampRamp2;
    m_dClamp2End = m_dIntervalEnd + d.m_dClampDur2;
    m_bVoltageStepwise = m_bVoltageClamp && m_dClampRamp1 == 0.0 && m_dClampRamp2 == 0.0;
    m_bStimulusStepwise = m_dRamp1 == 0.0 && m_dRamp2 == 0.0;

    m_values[HH_TRACE_E_NA] = -kRest - m_uNa;
    m_values[HH_TRACE_E_K] = -kRest - m_uK;
    if (m_bVoltageClamp) {
        m_values[HH_TRACE_V] = m_dHoldPot;
        m_u = -(m_dHoldPot + kRest);
    } else {
        m_values[HH_TRACE_V] = -kRest;
        m_u = 0.0;
    }

    // Gates at their steady state.
    GuardDisplacement();
    ComputeRates();
    const HHRates& r = m_rates;
    m_n = r.an / (r.an + r.bn);
    m_m = r.am / (r.am + r.bm);
    m_h = m_bScorpion ? 0.99999 : r.ah / (r.ah + r.bh);
    ComputeCurrents();

    m_nStep = 0;
    m_dTime = 0.0;
    m_dNextTime = 0.0;
    m_values[HH_TRACE_STIM] = 0.0;
    m_values[HH_TRACE_NA_PATCH] = 0.0;
    m_values[HH_TRACE_K_PATCH] = 0.0;

    m_bNaPatchShown = d.IsTraceDisplayed(HH_TRACE_NA_PATCH) != 0;
    m_bKPatchShown = d.IsTraceDisplayed(HH_TRACE_K_PATCH) != 0;
    // The transition chances are rate x step for the step actually integrated.
    m_patches.Begin(m_nPatchChannels, 500.0 * m_dDt, m_bTTX, m_bTEA, m_bScorpion);
    UpdatePatches(true);

    m_nColumns = 0;
    const int* axisShown = d.AxisShown();
    for (int t = 0; t < kTraceCount; ++t) {
        const int axis = kHHTraceAxis[t];
        m_bColumn[t] = d.IsTraceDisplayed(t) != 0;
        if (m_bColumn[t]) m_columns[m_nColumns++] = t;
        SweepTraceRecord& rec = m_records[t];
        rec.flag = axisShown[axis] ? 1 : 0;
        rec.top = d.m_dAxisTop[axis];
        rec.bottom = d.m_dAxisBottom[axis];
        rec.code = m_bColumn[t] ? axis : kHiddenTraceCode;
    }

    m_uPrev = kNoDisplacement;
}

void CHHEngine::End() {
    m_patches.End();
}

// The rates of n and m are 0/0 at u = -10 and u = -25. u itself moves by
// 0.1 mV there, not a copy, so the currents are taken where the rates are.
void CHHEngine::GuardDisplacement() {
    if (m_u == -25.0)
        m_u = -25.1;
    else if (m_u == -10.0)
        m_u = -10.1;
}

void CHHEngine::ComputeRates() {
    // exp((u + 25) / 10) and exp((u + 30) / 10) are exp((u + 10) / 10) times
    // e^1.5 and e^2: four exponentials in place of six, and products in place
    // of divisions, since this runs on every current-clamp step.
    const double u = m_u;
    const double e10 = std::exp((u + 10.0) * 0.1);
    const double e25 = e10 * kExp1_5;
    const double e30 = e10 * kExp2;
    HHRates& r = m_rates;
    r.an = m_dPhi * (0.01 * (u + 10.0) / (e10 - 1.0));
    r.bn = m_dPhi * (0.125 * std::exp(u * (1.0 / 80.0)));
    r.am = m_dPhi * (0.1 * (u + 25.0) / (e25 - 1.0));
    r.bm = m_dPhi * (4.0 * std::exp(u * (1.0 / 18.0)));
    r.ah = m_dPhi * (0.07 * std::exp(u * 0.05));
    r.bh = m_dPhi / (e30 + 1.0);
    // The exponential (Rush-Larsen) gate step changes only with the rates.
    const auto gate = [this](double a, double b, double* pA, double* pB) {
        const double sum = a + b;
        *pA = std::exp(-sum * m_dDt);
        *pB = (1.0 - *pA) * (a / sum);
    };
    gate(r.an, r.bn, &m_An, &m_Bn);
    gate(r.am, r.bm, &m_Am, &m_Bm);
    gate(r.ah, r.bh, &m_Ah, &m_Bh);
}

void CHHEngine::ComputeCurrents() {
    const double n2 = m_n * m_n;
    const double gK = m_bTEA ? 0.0 : m_dGKMax * n2 * n2;
    const double gNa = m_bTTX ? 0.0 : m_dGNaMax * m_m * m_m * m_m * m_h;
    // From u, so that the currents follow a guarded displacement.
    const double iK = -(m_u - m_uK) * gK;
    const double iNa = -(m_u - m_uNa) * gNa;
    const double iL = -(m_u + m_dEL + kRest) * m_dGL;
    m_values[HH_TRACE_I_NA] = iNa;
    m_values[HH_TRACE_I_K] = iK;
    m_values[HH_TRACE_I_LEAK] = iL;
    m_values[HH_TRACE_I_TOTAL] = iL + iK + iNa;
    m_values[HH_TRACE_G_NA] = gNa;
    m_values[HH_TRACE_G_K] = gK;
    m_values[HH_TRACE_M] = m_m;
    m_values[HH_TRACE_H] = m_h;
    m_values[HH_TRACE_N] = m_n;
}

// Each pulse ramps from its delay to its ramp end, holds its amplitude to its
// end, and is 0 otherwise; a zero ramp's branch covers an empty interval.
double CHHEngine::Stimulus(double t) const {
    double s = 0.0;
    if (t >= m_dDelay1 && t < m_dStim1RampEnd)
        s += (t - m_dDelay1) / m_dRamp1 * m_dAmp1;
    else if (t >= m_dStim1RampEnd && t < m_dStim1End)
        s += m_dAmp1;
    if (t >= m_dDelay2 && t < m_dStim2RampEnd)
        s += (t - m_dDelay2) / m_dRamp2 * m_dAmp2;
    else if (t >= m_dStim2RampEnd && t < m_dStim2End)
        s += m_dAmp2;
    return s;
}

double CHHEngine::Command(double t) const {
    if (t < m_dHoldDur) return m_dHoldPot;
    if (t < m_dClamp1RampEnd)
        return m_dHoldPot + (t - m_dHoldDur) * (m_dClampPot1 - m_dHoldPot) / m_dClampRamp1;
    if (t < m_dClamp1End) return m_dClampPot1;
    if (t < m_dIntervalEnd) return m_dHoldPot;
    if (t < m_dClamp2RampEnd)
        return m_dHoldPot + (t - m_dIntervalEnd) * (m_dClampPot2 - m_dHoldPot) / m_dClampRamp2;
    if (t < m_dClamp2End) return m_dClampPot2;
    return m_dHoldPot;
}

void CHHEngine::UpdatePatches(bool bInit) {
    // A hidden patch still runs one channel for the visible cartoon.
    const int nNa = m_bNaPatchShown ? m_nPatchChannels : (m_bDialogVisible ? 1 : 0);
    const int nK = m_bKPatchShown ? m_nPatchChannels : (m_bDialogVisible ? 1 : 0);
    if (m_bNaPatchShown || m_bDialogVisible) {
        m_patches.UpdateNaPatch(bInit, nNa, m_m, m_h, m_rates);
        m_values[HH_TRACE_NA_PATCH] = m_patches.NaCount();
    }
    if (m_bKPatchShown || m_bDialogVisible) {
        m_patches.UpdateKPatch(bInit, nK, m_n, m_rates);
        m_values[HH_TRACE_K_PATCH] = m_patches.KCount();
    }
}

bool CHHEngine::Step() {
    // The time advances by adding the step, so the protocol's edges fall on
    // the rows the lessons were written against.
    const double t = m_dNextTime;
    if (t > m_dDuration) return false;

    if (m_u != m_uPrev) {
        GuardDisplacement();
        ComputeRates();
    }
    m_n = m_An * m_n + m_Bn;
    m_m = m_Am * m_m + m_Bm;
    m_h = m_bScorpion ? 0.9999999 : m_Ah * m_h + m_Bh;

    ComputeCurrents();
    if (!m_bVoltageClamp) {
        // In voltage clamp the total is the ionic current the clamp supplies.
        const double stim = Stimulus(t);
        m_values[HH_TRACE_STIM] = stim;
        m_values[HH_TRACE_I_TOTAL] -= stim;
    }

    m_uPrev = m_u;
    if (m_bVoltageClamp)
        m_u = -(Command(t) + kRest);
    else
        m_u = m_u + m_values[HH_TRACE_I_TOTAL] * m_dDtOverCm; // dV/dt = -total / Cm
    m_values[HH_TRACE_V] = -(m_u + kRest);

    if (m_bNaPatchShown || m_bKPatchShown || m_bDialogVisible) UpdatePatches(false);

    m_dTime = t;
    m_dNextTime = t + m_dDt;
    ++m_nStep;
    return true;
}

int CHHEngine::GetTextRow(double* pValues) const {
    for (int i = 0; i < m_nColumns; ++i)
        pValues[i] = m_values[m_columns[i]];
    return m_nColumns;
}

void CHHEngine::GetBinaryRow(double* pValues) const {
    for (int t = 0; t < kTraceCount; ++t)
        pValues[t] = m_bColumn[t] ? m_values[t] : 0.0;
}
