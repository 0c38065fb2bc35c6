#include "models/hh/HHPatch.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace {
// One draw in [0, 1], both ends included: the program's generator over
// its range, as every stochastic model of the program draws.
inline double Fraction() {
    return Rand() * (1.0 / RAND_RANGE_MAX);
}

// One step of a gate: a closed gate opens when r x 500 < factor x alpha, an
// open one closes when r x 500 < factor x beta (factor = 500 x step, so the
// chance is rate x step; a rate of 0 never moves a gate).
inline void StepGate(int& gate, double factor, double alpha, double beta) {
    const double r500 = Fraction() * 500.0;
    if (gate == 0) {
        if (r500 < factor * alpha) gate = 1;
    } else if (r500 < factor * beta) {
        gate = 0;
    }
}
} // namespace

void CHHPatches::Begin(int nChannels, double dPatchStepFactor, bool bTTX, bool bTEA,
                       bool bScorpion) {
    const size_t gates = size_t(std::max(nChannels, 1)) * kGatesPerChannel;
    m_naGates.assign(gates, 0);
    m_kGates.assign(gates, 0);
    m_dFactor = dPatchStepFactor;
    m_bTTX = bTTX;
    m_bTEA = bTEA;
    m_bScorpion = bScorpion;
    m_nNaCount = 0;
    m_nKCount = 0;
}

void CHHPatches::End() {
    m_naGates = {};
    m_kGates = {};
}

int CHHPatches::Clip(int nChannels) const {
    return std::clamp(nChannels, 0, AllocatedChannels());
}

void CHHPatches::UpdateNaPatch(bool bInit, int nChannels, double m, double h,
                               const HHRates& rates) {
    const int n = Clip(nChannels);
    int* g = m_naGates.data();
    if (bInit) {
        for (int c = 0; c < n; ++c) {
            int* ch = g + c * kGatesPerChannel;
            ch[3] = Fraction() < h ? 1 : 0;
            for (int i = 0; i < 3; ++i)
                ch[i] = Fraction() < m ? 1 : 0;
        }
    }
    int count = 0;
    for (int c = 0; c < n; ++c) {
        int* ch = g + c * kGatesPerChannel;
        // Scorpion toxin holds the h gates where the first draw left them.
        if (!m_bScorpion) StepGate(ch[3], m_dFactor, rates.ah, rates.bh);
        for (int i = 0; i < 3; ++i)
            StepGate(ch[i], m_dFactor, rates.am, rates.bm);
        if (ch[0] && ch[1] && ch[2] && ch[3]) ++count;
    }
    // TTX blocks the pore; the gates go on moving.
    m_nNaCount = m_bTTX ? 0 : count;
}

void CHHPatches::UpdateKPatch(bool bInit, int nChannels, double n, const HHRates& rates) {
    const int nc = Clip(nChannels);
    int* g = m_kGates.data();
    if (bInit) {
        for (int c = 0; c < nc; ++c)
            for (int i = 0; i < kGatesPerChannel; ++i)
                g[c * kGatesPerChannel + i] = Fraction() < n ? 1 : 0;
    }
    int count = 0;
    for (int c = 0; c < nc; ++c) {
        int* ch = g + c * kGatesPerChannel;
        for (int i = 0; i < kGatesPerChannel; ++i)
            StepGate(ch[i], m_dFactor, rates.an, rates.bn);
        if (ch[0] && ch[1] && ch[2] && ch[3]) ++count;
    }
    m_nKCount = m_bTEA ? 0 : count;
}
