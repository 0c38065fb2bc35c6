/*
 * Turns the chosen scheme into one table of exit rates and plays the channel through it, one
 * transition per call. Begin has to come first: it fills the table, seeds the generator and draws
 * the first dwell. Each dwell is added to the open or shut accumulator as soon as it is drawn, so
 * an Event that changes between shut and open finds the finished sojourn already summed. End then
 * works from the stored arrays.
 */
#include "models/patch/PatchEngine.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>

#include "platform/core/Random.h"

double CPatchEngine::UniformDeviate() {
    int r = Rand();
    // Drawing again at the maximum keeps the result below 1, so a last cumulative share of exactly
    // 1 is still above it.
    while (r == RAND_RANGE_MAX)
        r = Rand();
    return r * (1.0 / RAND_RANGE_MAX);
}

double CPatchEngine::DrawDwellTime(double k) {
    double u = UniformDeviate();
    // The logarithm of 0 would make the dwell infinite; 1e-17 caps it at about 39.1 / k.
    if (u == 0.0) u = 1e-17;
    if (!(k > 0.0)) return std::numeric_limits<double>::infinity();
    return -std::log(u) / k;
}

int CPatchEngine::ChooseNextState() const {
    const double u = UniformDeviate();
    const int s = m_nCurrent;
    double c = 0.0;
    // Walks the cumulative shares of the exits. With rates 1 and 3 the total is 4: u = 0.2 is
    // below 0.25 and takes exit 0, u = 0.6 takes exit 1.
    for (int j = 0; j < kPatchExits; ++j) {
        c += m_dRate[s][j];
        if (u < c / m_dTotal[s]) return PatchTarget(s, j);
    }
    return s;
}

void CPatchEngine::Begin(const CPatchData& d) {
    Begin(d, unsigned(std::time(nullptr)));
}

void CPatchEngine::Begin(const CPatchData& d, unsigned seed) {
    std::fill(std::begin(m_nOpen), std::end(m_nOpen), 0);
    std::fill(std::begin(m_dTotal), std::end(m_dTotal), 0.0);
    std::fill(&m_dRate[0][0], &m_dRate[0][0] + kPatchStates * kPatchExits, 0.0);
    std::fill(std::begin(m_fShut), std::end(m_fShut), 0.0f);
    std::fill(std::begin(m_fOpen), std::end(m_fOpen), 0.0f);
    // A rate of 500 in the data becomes 0.5 per ms, a mean dwell of 2 ms if it is the only exit.
    constexpr double kPerMs = 0.001;
    switch (d.m_nScheme) {
    case PATCH_SIMPLE:
        m_dRate[0][0] = d.m_dSimpleBeta * kPerMs;
        m_dRate[1][0] = d.m_dSimpleAlpha * kPerMs;
        m_nOpen[1] = 1;
        break;
    case PATCH_AGONIST:
        // At concentration 0 state 0 has no exit, so Event returns EVENT_NONE from the start.
        m_dRate[0][0] = d.m_dAgonistKPlus * d.m_dAgonistConc * kPerMs;
        m_dRate[1][0] = d.m_dAgonistKMinus * kPerMs;
        m_dRate[1][1] = d.m_dAgonistBeta * kPerMs;
        m_dRate[2][1] = d.m_dAgonistAlpha * kPerMs;
        m_nOpen[2] = 1;
        break;
    case PATCH_ANTAGONIST:
        m_dRate[0][0] = d.m_dAntagonistBeta * kPerMs;
        m_dRate[1][0] = d.m_dAntagonistAlpha * kPerMs;
        m_dRate[1][1] = d.m_dAntagonistKPlus * d.m_dAntagonistConc * kPerMs;
        m_dRate[2][1] = d.m_dAntagonistKMinus * kPerMs;
        m_nOpen[1] = 1;
        break;
    default:
        for (int s = 0; s < kPatchStates; ++s) {
            for (int j = 0; j < kPatchExits; ++j)
                m_dRate[s][j] = d.m_dGeneralRate[s][j] * kPerMs;
            m_nOpen[s] = d.m_nOpen[s] ? 1 : 0;
        }
        break;
    }
    for (int s = 0; s < kPatchStates; ++s) {
        double t = 0.0;
        for (int j = 0; j < kPatchExits; ++j)
            t += m_dRate[s][j];
        m_dTotal[s] = t;
    }
    RandSeed(seed);
    m_nCurrent = m_nNext = 0;
    m_nCount = 0;
    m_dOpenAcc = m_dShutAcc = 0.0;
    m_dDwell = 0.0;
    m_dClock = 0.0;
    m_dTotalOpen = m_dTotalShut = m_dMeanOpen = m_dMeanShut = 0.0;
    m_nEvents = 0;
    m_dLastShut = m_dLastOpen = 0.0;
    // Needs the totals and the cleared accumulators from above.
    m_dDwell = DrawDwellTime(m_dTotal[0]);
    AddDwell();
}

int CPatchEngine::Event() {
    // No way out of this state: its dwell never ends, so no event is made.
    if (!(m_dTotal[m_nCurrent] > 0.0) || m_nCount >= kMaxOpenings) return EVENT_NONE;
    m_nNext = ChooseNextState();
    m_dClock = 0.0;
    ++m_nEvents;
    int result = EVENT_TRANSITION;
    const int wasOpen = m_nOpen[m_nCurrent], nowOpen = m_nOpen[m_nNext];
    // A move between two shut or two open states ends no sojourn; the accumulator just goes on
    // growing. The shut time is stored before the count grows, so index i holds a shut sojourn and
    // the opening that followed it.
    if (!wasOpen && nowOpen) {
        m_dLastShut = m_dShutAcc;
        m_fShut[m_nCount] = float(m_dShutAcc);
        m_dShutAcc = 0.0;
        result |= EVENT_OPENED;
    } else if (wasOpen && !nowOpen) {
        m_dLastOpen = m_dOpenAcc;
        m_fOpen[m_nCount] = float(m_dOpenAcc);
        m_dOpenAcc = 0.0;
        ++m_nCount;
        result |= EVENT_CLOSED;
    }
    // Must precede the draw and AddDwell, which both go by the current state.
    m_nCurrent = m_nNext;
    m_dDwell = DrawDwellTime(m_dTotal[m_nCurrent]);
    AddDwell();
    return result;
}

void CPatchEngine::End() {
    double open = 0.0, shut = 0.0;
    // A shut time whose opening has not ended yet sits at index m_nCount and is left out.
    for (int i = 0; i < m_nCount; ++i) {
        open += m_fOpen[i];
        shut += m_fShut[i];
    }
    m_dTotalOpen = open;
    m_dTotalShut = shut;
    m_dMeanOpen = m_nCount > 0 ? open / m_nCount : 0.0;
    m_dMeanShut = m_nCount > 0 ? shut / m_nCount : 0.0;
}
