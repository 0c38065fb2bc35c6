/*
 * Computes the voltage at five electrodes on a passive cable, one sample per step, by adding up
 * shifted and scaled copies of the response to a current step. Begin fixes the sampling interval,
 * the pulse edges and the text columns; each Step extends the response tables and leaves its
 * results in m_values, which the row functions read. AddPulse adds edges while a run is on, and
 * End releases the tables but keeps the last values.
 */
#include "models/cable/CableEngine.h"

#include <algorithm>
#include <cmath>

#include "app/NumericalHelpers.h"

namespace {
// 1e-9 A/nA x 1000 mV/V / 4.
constexpr double kScale = 2.5e-7;

// e^-X (1 - Erf(a - s)) - e^(X - Q), Q the exponent of 1 - Erf(a + s); a + s
// is never negative here.
inline double Response(double X, double expMinusX, double s) {
    // s must be above 0. Joining the exponents before calling exp keeps e^X from overflowing for a
    // far electrode (X above about 709). At X = 0 the result is 2 Erf(s), which rises from 0 to 2.
    const double a = X / (2.0 * s);
    return expMinusX * (1.0 - Erf(a - s)) - std::exp(X - ErfComplementExponent(a + s));
}
} // namespace

// Millivolts per nA, X in space constants and T in time constants; needs the factor set by Begin.
// With the default cable the factor is about 1.78, so at X = 0 it settles at 3.56 mV, matching the
// 3.56 MOhm input resistance.
double CCableEngine::StepResponse(double X, double T) const {
    const double s = std::sqrt(T);
    return m_dFactor * Response(X, std::exp(-X), s);
}

void CCableEngine::Begin(const CCableData& d) {
    const CableConstants c = ComputeCableConstants(d.m_dDiameter, d.m_dRi, d.m_dCm, d.m_dRm);
    m_dRa = c.ra;
    m_dLambdaCm = c.lambdaCm;
    m_dFactor = m_dLambdaCm * m_dRa * kScale;
    m_nTableSize = std::max(1, d.m_nStepsPerSweep);
    m_dDt = d.m_dDuration / m_nTableSize;
    for (std::vector<double>& table : m_tables)
        table.assign(size_t(m_nTableSize), 0.0);
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        m_dX[e] = -1.0; // no electrode is there: the first step computes e^-X
        m_dExpMinusX[e] = 0.0;
    }
    m_nStep = 0;
    m_dTime = m_dLastTime = kStartTime;
    for (int n = 0; n < 2; ++n) {
        // Edges are whole steps, rounded down. By default the interval is 30 / 500 = 0.06 ms, so
        // the first pulse starts at int(33.3) = 33 and ends at 33 + int(83.3) = 116.
        m_nPulseStart[n] = int(d.m_dDelay[n] / m_dDt);
        m_nPulseEnd[n] = m_nPulseStart[n] + int(d.m_dPulseDuration[n] / m_dDt);
    }
    m_nEdges = 0;
    std::fill(std::begin(m_values), std::end(m_values), 0.0);
    m_bRunning = true;

    m_nColumns = 0;
    for (int t = 0; t < kTraceCount; ++t) {
        const int axis = CCableData::TraceAxis(t);
        const bool shown = d.IsTraceDisplayed(t) != 0;
        // The text columns are settled here for the whole run; showing or hiding a trace later
        // does not change them.
        if (shown) m_columns[m_nColumns++] = t;
        SweepTraceRecord& rec = m_records[t];
        rec.flag = d.m_bAxisShown[axis] ? 1 : 0;
        rec.top = d.m_dAxisTop[axis];
        rec.bottom = d.m_dAxisBottom[axis];
        rec.code = shown ? axis : kHiddenTraceCode;
    }
}

bool CCableEngine::Step(const CCableData& d) {
    // The sweep duration may grow during a run ("Max time"), the tables not.
    if (!m_bRunning || m_dTime > d.m_dDuration || m_nStep >= m_nTableSize) return false;
    const int k = m_nStep;
    const double t = m_dTime;

    if (d.m_bAxisShown[kCableAxisVoltage]) {
        // Every table is filled at every step, so that an electrode shown
        // later in the run has its whole history.
        const double s = std::sqrt(t / d.m_dTimeConstant);
        const double amp0 = d.m_dAmplitude[0], amp1 = d.m_dAmplitude[1];
        for (int e = 0; e < kCableElectrodeCount; ++e) {
            const double X = d.m_dElectrode[e] / d.m_dSpaceConstant;
            if (X != m_dX[e]) {
                m_dX[e] = X;
                m_dExpMinusX[e] = std::exp(-X);
            }
            double* table = m_tables[e].data();
            table[k] = m_dFactor * Response(X, m_dExpMinusX[e], s);
            if (!d.m_bTraceShown[e + 1]) continue;
            double v = 0.0;
            // A pulse is a step up at its start and an equal step down at its end. With edges 33
            // and 116, step 120 gives (table[87] - table[4]) * amp0. At zero duration the two
            // cancel.
            if (m_nPulseStart[0] < k) {
                v += table[k - m_nPulseStart[0]] * amp0;
                if (m_nPulseEnd[0] < k) v -= table[k - m_nPulseEnd[0]] * amp0;
            }
            if (m_nPulseStart[1] < k) {
                v += table[k - m_nPulseStart[1]] * amp1;
                if (m_nPulseEnd[1] < k) v -= table[k - m_nPulseEnd[1]] * amp1;
            }
            for (int j = 0; j < m_nEdges; ++j)
                if (m_edges[j].step <= k) v += table[k - m_edges[j].step] * m_edges[j].amplitude;
            m_values[e + 1] = v;
        }
    }
    if (d.m_bTraceShown[0] && d.m_bAxisShown[kCableAxisStimulus]) {
        double i = 0.0;
        for (int n = 0; n < 2; ++n)
            if (m_nPulseStart[n] < k && k <= m_nPulseEnd[n]) i += d.m_dAmplitude[n];
        // Extra edges lie in pairs, on then off, because AddPulse adds both or neither.
        for (int j = 0; j + 1 < m_nEdges; j += 2)
            if (m_edges[j].step < k && k <= m_edges[j + 1].step) i += m_edges[j].amplitude;
        m_values[0] = i;
    }
    m_nStep = k + 1;
    m_dLastTime = t;
    // From the step count, so that the time does not drift over a long sweep.
    m_dTime = kStartTime + m_nStep * m_dDt;
    return true;
}

void CCableEngine::End() {
    m_bRunning = false;
    for (std::vector<double>& table : m_tables) {
        table.clear();
        table.shrink_to_fit();
    }
}

// The amplitude is copied now, so later changes do not affect this pulse, unlike the two regular
// ones, which Step scales by the current amplitudes.
bool CCableEngine::AddPulse(const CCableData& d, int n) {
    if (!m_bRunning || n < 0 || n > 1 || m_nEdges + 2 > kMaxExtraEdges) return false;
    const int k = m_nStep;
    m_edges[m_nEdges++] = {k, d.m_dAmplitude[n]};
    m_edges[m_nEdges++] = {k + int(d.m_dPulseDuration[n] / m_dDt), -d.m_dAmplitude[n]};
    return true;
}

int CCableEngine::GetTextRow(double* pValues) const {
    for (int i = 0; i < m_nColumns; ++i)
        pValues[i] = m_values[m_columns[i]];
    return m_nColumns;
}

// Fills one entry per trace, with 0 for those hidden now, whereas GetTextRow packs the columns
// chosen in Begin.
void CCableEngine::GetBinaryRow(const CCableData& d, double* pValues) const {
    for (int t = 0; t < kTraceCount; ++t)
        pValues[t] = d.IsTraceDisplayed(t) ? m_values[t] : 0.0;
}
