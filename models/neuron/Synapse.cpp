/*
 * Turns a synapse's stored settings into a conductance and current at successive times of a run,
 * and reads and writes those settings in an archive. PrepareRun has to come first, since it clears
 * the release state and derives the rates that Compute uses. Compute then expects times in rising
 * order: once the next event time has passed it works out whether the synapse is releasing, fixes
 * the size of a new release at its onset, and afterwards shapes that size by block and waveform.
 * Serialize checks what it loads, among it several of the divisors used here.
 */
#include "models/neuron/Synapse.h"

#include <cmath>

#include "app/CheckedReader.h"
#include "app/NumericalHelpers.h"
#include "app/SerializeHelpers.h"
#include "platform/archive/Archive.h"

BOOL g_bCaDependentRelease = TRUE;
double g_dCaOutReference = 3e6;
double g_dReleaseFactor = 1.0;

DEFINE_SERIAL(CSynapse, Serializable, 1)

namespace {
// The old-generation record of an old nerve-cell file.
constexpr int kLegacyNeuronModule = 5;

// The block rates divide the potential by these.
double NonZero(CheckedReader& in, const char* field) {
    const double v = in.Finite(field);
    if (v == 0.0) in.Fail(field, "is 0");
    return v;
}
} // namespace

// Both rates have the form A * exp(V / C), so the sign of C sets the direction and C must not be
// 0. With the default constants, -68 mV gives unblock 0.7 * e^-4 = 0.013 and block 0.01008 * e^4 =
// 0.55, which leaves about 2% unblocked; at 0 mV it is about 99%.
void CSynapse::BlockRates(double V, double* pU, double* pB) const {
    *pU = m_dUnblockA * std::exp(V / m_dUnblockC);
    *pB = m_dBlockA * std::exp(V / m_dBlockC);
}

void CSynapse::PrepareRun(double V, double* pG, double* pI) {
    *pG = 0.0;
    *pI = 0.0;
    if (!m_bActive) return;
    m_bOn = FALSE;
    // The first event is the first onset. Compute reacts once t is past it, so nothing is released
    // at t = latency itself.
    m_dNextEventTime = m_dLatency;
    if (!m_bConductanceIncrease) {
        *pG = m_dAmplitude;
        *pI = (V - m_dE) * m_dAmplitude;
    }
    // No release has ended yet; the -1 has no effect at the first onset because the facilitation
    // decayed from it is 0.
    m_dLastReleaseEnd = -1.0;
    m_dFacilitation = 0.0;
    m_releaseHistogram.clear();
    if (m_bQuantal) {
        // A pool below 0 counts as empty; its draws give no quanta.
        const int pool = m_nReleasablePool > 0 ? m_nReleasablePool : 0;
        // The chance per quantum: 5 / 50 = 0.1 with the defaults. An empty pool gives infinity,
        // which Compute caps.
        m_dReleaseProbability = m_dMeanQuantalContent / pool;
        // One counter for each outcome from 0 to pool, hence the extra 1.
        m_releaseHistogram.assign(size_t(pool) + 1, 0);
        m_nReleaseCount = 0;
    }
    // The alpha shape s * exp(1 - s) peaks at 1 when s = 1, a tenth of the way through the
    // release, and is down to 10 * e^-9 = 0.0012 at its end.
    if (!m_bSquareWaveform) m_dAlphaRate = 10.0 / m_dDuration;
    if (m_bVoltageDependent) {
        m_dLastBlockTime = 0.0;
        double u, b;
        BlockRates(V, &u, &b);
        m_dUnblockedFraction = u / (u + b);
    }
}

double CSynapse::NextEventTime(double t) const {
    if (!m_bActive) return kNever;
    double d = t - m_dLatency;
    if (d <= 0.0) return m_dLatency;
    if (m_bRepeat) {
        // With latency 10, duration 2 and interval 20, t = 31 gives d = 21 and phase 1, so the end
        // at 32 is next; t = 15 gives phase 5, so the onset at 30 is next.
        d = std::fmod(d, m_dRepeatInterval);
        if (d >= m_dDuration) return t + (m_dRepeatInterval - d);
    }
    if (d < m_dDuration) return t + (m_dDuration - d);
    return kNever;
}

double CSynapse::Compute(double V, double t, double* pG, double* pI) {
    if (m_dNextEventTime < t) {
        m_dNextEventTime = NextEventTime(t);
        // Releasing or not follows from where t lies in the pattern, so a
        // step that spans a whole release cannot leave the synapse inverted.
        const double d = t - m_dLatency;
        double phase = d;
        if (m_bRepeat && d > 0.0) phase = std::fmod(d, m_dRepeatInterval);
        const BOOL bOn = (d > 0.0 && phase < m_dDuration) ? TRUE : FALSE;
        if (bOn != m_bOn) {
            m_bOn = bOn;
            if (!m_bOn) {
                m_dLastReleaseEnd = t;
                // A rate of 1 adds nothing. At 1.5 a release adds 0.5, which decays by the next
                // onset: a gap of one time constant leaves 0.18 and scales that release by 1.18.
                m_dFacilitation += m_dFacilitationRate - 1.0;
            } else {
                m_dFacilitation *= std::exp((m_dLastReleaseEnd - t) / m_dFacilitationTau);
                // The floor keeps the scale factor from going negative when depressing releases
                // add up.
                if (m_dFacilitation < -1.0) m_dFacilitation = -1.0;
                const double a = m_dFacilitation + 1.0;
                if (!m_bQuantal) {
                    m_dEventConductance = a * m_dAmplitude;
                    if (g_bCaDependentRelease) m_dEventConductance *= g_dReleaseFactor;
                } else {
                    double p = a * m_dReleaseProbability;
                    if (g_bCaDependentRelease) p *= g_dReleaseFactor;
                    // The negated test also catches NaN, which 0 times an infinite probability
                    // gives.
                    if (!(p < 1.0)) p = 0.9999; // also an empty pool's infinite probability
                    // The pool the run started with: its histogram's, whatever the
                    // pool became since (none when "Make quantal" came later).
                    const int pool =
                        m_releaseHistogram.empty() ? 0 : int(m_releaseHistogram.size()) - 1;
                    const int k = int(BinomialDeviate(p, pool));
                    // Dividing by the mean content keeps the average release at the amplitude:
                    // with a mean of 5, a draw of 7 gives 1.4 times it.
                    m_dEventConductance = k * m_dAmplitude / m_dMeanQuantalContent;
                    if (k >= 0 && size_t(k) < m_releaseHistogram.size())
                        ++m_releaseHistogram[size_t(k)];
                    ++m_nReleaseCount;
                }
                if (!m_bSquareWaveform) m_dOnsetTime = t;
                // Block relaxation is timed from the onset, so the silent gap does not count as
                // elapsed time.
                m_dLastBlockTime = t;
            }
        }
    }

    double g;
    if (!m_bOn) {
        g = m_bConductanceIncrease ? 0.0 : m_dAmplitude;
    } else if (!m_bConductanceIncrease) {
        // A decrease synapse subtracts from its standing amplitude, so a drug that blocks it
        // leaves the conductance fully open instead of at 0. Facilitation, quanta and voltage
        // block play no part here.
        if (m_bDrugBlocked) {
            g = m_dAmplitude;
        } else {
            double x = g_dReleaseFactor * m_dAmplitude;
            if (!m_bSquareWaveform) {
                const double s = (t - m_dOnsetTime) * m_dAlphaRate;
                x *= s * std::exp(1.0 - s);
            }
            g = m_dAmplitude - x;
        }
    } else if (m_bDrugBlocked) {
        g = 0.0;
    } else {
        g = m_dEventConductance;
        if (m_bVoltageDependent) {
            double u, b;
            BlockRates(V, &u, &b);
            const double r = u + b;
            // Exact exponential approach to u / r for a V held constant over the step, so it stays
            // stable however long the step is.
            m_dUnblockedFraction +=
                (u / r - m_dUnblockedFraction) * (1.0 - std::exp(-(t - m_dLastBlockTime) * r));
            m_dLastBlockTime = t;
            g *= m_dUnblockedFraction;
        }
        if (!m_bSquareWaveform) {
            const double s = (t - m_dOnsetTime) * m_dAlphaRate;
            g *= s * std::exp(1.0 - s);
        }
    }
    *pG = g;
    *pI = (V - m_dE) * g;
    return g * m_dE;
}

void CSynapse::Serialize(CArchive& ar) {
    const bool bLegacy = g_nLegacyModule == kLegacyNeuronModule;
    if (ar.IsStoring()) {
        SerializeTagString(ar, kTag);
        ar.WriteWord(uint16_t(m_bActive));
        ar.WriteDouble(m_dLatency);
        ar.WriteWord(uint16_t(m_bRepeat));
        ar.WriteDouble(m_dRepeatInterval);
        ar.WriteString(m_strDescription);
        for (double v : {m_dE, m_dDuration, m_dAmplitude, m_dFacilitationRate, m_dFacilitationTau})
            ar.WriteDouble(v);
        ar.WriteWord(uint16_t(m_bConductanceIncrease));
        for (BOOL b :
             {m_bShowConductance[1], m_bShowConductance[0], m_bShowCurrent[1], m_bShowCurrent[0]})
            ar.WriteDWord(uint32_t(b));
        ar.WriteWord(uint16_t(m_bVoltageDependent));
        for (double v : {m_dBlockA, m_dBlockC, m_dUnblockA, m_dUnblockC})
            ar.WriteDouble(v);
        ar.WriteWord(uint16_t(m_bCarriesCalcium));
        ar.WriteDouble(m_dCaProportion);
        ar.WriteWord(uint16_t(m_bQuantal));
        ar.WriteDouble(m_dMeanQuantalContent);
        ar.WriteWord(uint16_t(m_nReleasablePool));
        ar.WriteWord(uint16_t(m_bSquareWaveform));
        ar.WriteDouble(m_dAlphaRate);
        ar.WriteDouble(m_dOnsetTime);
        ar.WriteDWord(m_colour);
        SerializeReserved(ar, 1234);
        return;
    }

    CheckedReader in(ar, "the nerve-cell synapse's ");
    if (!bLegacy) SerializeTagString(ar, kTag);
    m_bActive = in.Flag();
    m_dLatency = in.Range("latency", 0.0, 1e8);
    m_bRepeat = in.Flag();
    m_dRepeatInterval = in.Range("repeat interval", 0.0, 1e6);
    m_strDescription = ar.ReadString();
    m_dE = in.Finite("equilibrium potential");
    // The alpha waveform's rate is 10 / duration.
    m_dDuration = in.Range("duration", 0.01, 1e6);
    // The interval comes first in the record, so the two can be compared only now. As the duration
    // is at least 0.01, this also keeps 0 out of the fmod calls.
    if (m_dRepeatInterval < m_dDuration) in.Fail("repeat interval", "is shorter than the duration");
    m_dAmplitude = in.Range("amplitude", 0.0, 1e300);
    m_dFacilitationRate = in.Finite("facilitation rate");
    m_dFacilitationTau = in.Range("facilitation time constant", 0.0, 1e300);
    m_bConductanceIncrease = in.Flag();
    if (bLegacy) {
        // The old record has one flag for both clamp modes.
        m_bShowConductance[0] = m_bShowConductance[1] = in.Flag();
        m_bShowCurrent[0] = m_bShowCurrent[1] = in.Flag();
    } else {
        m_bShowConductance[1] = in.Bool();
        m_bShowConductance[0] = in.Bool();
        m_bShowCurrent[1] = in.Bool();
        m_bShowCurrent[0] = in.Bool();
    }
    m_bVoltageDependent = in.Flag();
    m_dBlockA = in.Finite("block A");
    m_dBlockC = NonZero(in, "block C");
    m_dUnblockA = in.Finite("unblock A");
    m_dUnblockC = NonZero(in, "unblock C");
    m_bCarriesCalcium = in.Flag();
    m_dCaProportion = in.Finite("calcium proportion");
    m_bQuantal = in.Flag();
    m_dMeanQuantalContent = in.Finite("mean quantal content");
    if (m_dMeanQuantalContent <= 0.0) in.Fail("mean quantal content", "is not above 0");
    m_nReleasablePool = in.Word();
    m_bSquareWaveform = in.Flag();
    m_dAlphaRate = in.Finite("alpha rate");
    m_dOnsetTime = in.Finite("onset time");
    m_colour = in.Colour();
    if (!bLegacy) SerializeReserved(ar, 1234);
}
