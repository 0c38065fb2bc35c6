#pragma once
// The stochastic channel patches of a Hodgkin-Huxley run: a Na patch of
// channels with three m gates and one h gate, and a K patch of channels with
// four n gates, every gate an independent two-state switch driven by the
// membrane's own rate constants. A channel conducts when its four gates are
// open. No window system; the cartoon dialog draws the first four entries of
// NaGates and KGates.

#include <vector>

// The six rate constants of a step, 1/ms, already scaled by temperature.
struct HHRates {
    double an = 0.0, bn = 0.0;
    double am = 0.0, bm = 0.0;
    double ah = 0.0, bh = 0.0;
};

class CHHPatches {
public:
    static constexpr int kGatesPerChannel = 4;

    // Gate arrays for nChannels channels, all gates closed. At least one
    // channel is kept, so that the cartoon can follow a channel whatever the
    // patch count. dPatchStepFactor is 500 x the integration step.
    void Begin(int nChannels, double dPatchStepFactor, bool bTTX, bool bTEA, bool bScorpion);
    void End();

    // With bInit the first nChannels channels draw fresh gates from the
    // membrane's gate probabilities; then every one of them takes one step
    // and the conducting ones are counted. nChannels beyond the allocated
    // channels is cut to them. Neither allocates.
    void UpdateNaPatch(bool bInit, int nChannels, double m, double h, const HHRates& rates);
    void UpdateKPatch(bool bInit, int nChannels, double n, const HHRates& rates);

    int NaCount() const { return m_nNaCount; }
    int KCount() const { return m_nKCount; }
    int AllocatedChannels() const { return int(m_naGates.size()) / kGatesPerChannel; }

    // Na channel c: m gates at [4c], [4c+1], [4c+2], the h gate at [4c+3];
    // K channel c: n gates at [4c] to [4c+3]. 0 closed, 1 open.
    const int* NaGates() const { return m_naGates.data(); }
    const int* KGates() const { return m_kGates.data(); }

private:
    int Clip(int nChannels) const;

    std::vector<int> m_naGates;
    std::vector<int> m_kGates;
    double m_dFactor = 0.0;
    bool m_bTTX = false;
    bool m_bTEA = false;
    bool m_bScorpion = false;
    int m_nNaCount = 0;
    int m_nKCount = 0;
};
