#pragma once
// One of the nerve-cell model's five timed synapses: after a latency it
// releases transmitter for a fixed duration, once or at a repeat interval,
// and each release opens (or, for a conductance-decrease synapse, closes) a
// conductance with its own equilibrium potential, as a square pulse or an
// alpha function. Releases facilitate, may be quantal (a binomial draw from
// a releasable pool), may scale with the external calcium, and the
// conductance may be blocked voltage-dependently. No window system.
// Times in ms, potentials in mV, conductances in uS.

#include <limits>
#include <string>
#include <vector>

#include "platform/archive/Serializable.h"
#include "platform/core/Types.h"

class CArchive;

// The release settings the five synapses share (stored in the nerve-cell
// block): release scales with the external calcium, the external calcium
// (nM) at which it is full, and the factor set at each run start.
extern BOOL g_bCaDependentRelease;
extern double g_dCaOutReference;
extern double g_dReleaseFactor;

class CSynapse : public Serializable {
    DECLARE_SERIAL(CSynapse)
public:
    static constexpr const char* kTag = "Neuron Synapse";
    static constexpr double kNever = std::numeric_limits<double>::max();

    CSynapse() = default;

    // Resets the run state at V and gives the conductance and current there.
    void PrepareRun(double V, double* pG, double* pI);
    // The absolute time of the next release onset or end after t.
    double NextEventTime(double t) const;
    // Advances the events to t, writes g (uS) and (V - E) g; returns g E.
    double Compute(double V, double t, double* pG, double* pI);

    // The synapse record; the old-generation form while g_nLegacyModule is 5.
    void Serialize(CArchive& ar) override;

    // Whether transmitter is being released now (run state).
    BOOL IsOn() const { return m_bOn; }

    // Stored, in record order where it matters.
    BOOL m_bActive = FALSE;
    double m_dLatency = 10.0;
    BOOL m_bRepeat = FALSE;
    double m_dRepeatInterval = 20.0;
    std::string m_strDescription;
    double m_dE = 0.0;
    double m_dDuration = 2.0;
    double m_dAmplitude = 0.1;
    double m_dFacilitationRate = 1.0;
    double m_dFacilitationTau = 1.0;
    BOOL m_bCarriesCalcium = FALSE;
    double m_dCaProportion = 0.0;
    BOOL m_bConductanceIncrease = TRUE;
    // By clamp mode: 0 current clamp, 1 voltage clamp.
    BOOL m_bShowConductance[2] = {FALSE, FALSE};
    BOOL m_bShowCurrent[2] = {FALSE, FALSE};
    BOOL m_bVoltageDependent = FALSE;
    double m_dBlockA = 0.01008, m_dBlockC = -17.0;
    double m_dUnblockA = 0.7, m_dUnblockC = 17.0;
    BOOL m_bQuantal = FALSE;
    double m_dMeanQuantalContent = 5.0;
    int m_nReleasablePool = 50;
    BOOL m_bSquareWaveform = TRUE;
    double m_dAlphaRate = 0.0;
    double m_dOnsetTime = 0.0;
    COLORREF m_colour = 0;

    // Run state.
    BOOL m_bDrugBlocked = FALSE; // set by the engine from the drugs and cadmium
    double m_dLastBlockTime = 0.0;
    double m_dUnblockedFraction = 1.0;
    std::vector<int> m_releaseHistogram; // releasable pool + 1 counters, quantal runs
    int m_nReleaseCount = 0;
    double m_dNextEventTime = 0.0;
    double m_dLastReleaseEnd = -1.0;
    double m_dFacilitation = 0.0;
    double m_dEventConductance = 0.0;
    double m_dReleaseProbability = 0.0;

private:
    // Unblock and block rates at V.
    void BlockRates(double V, double* pU, double* pB) const;

    BOOL m_bOn = FALSE;
};
