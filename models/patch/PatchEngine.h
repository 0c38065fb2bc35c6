#pragma once
// The event-by-event simulation of one channel as a continuous-time Markov
// chain of up to five states: each event draws an exponential dwell time
// from the current state's total exit rate and picks the next state in
// proportion to the single exit rates, on the program's 15-bit generator.
// Consecutive dwell times in shut states make one shut sojourn, in open
// states one open sojourn; the pairs are kept in two fixed float arrays and
// the run is complete after 2500 openings. No window system: the Results
// view calls Begin, then Event once per idle pass (at the Normal speed only
// once the animation clock has reached the dwell time), then End.

#include <cstdint>

#include "models/patch/PatchData.h"

class CPatchEngine {
public:
    static constexpr int kMaxOpenings = 2500;
    static constexpr int kArraySize = kMaxOpenings + 1;
    // The Normal speed's animation step, ms of simulated time per idle pass.
    static constexpr double kClockStep = 0.1;

    // What an event recorded, as bits.
    enum EventResult {
        EVENT_NONE = 0,       // no event: the state has no way out
        EVENT_TRANSITION = 1, // a transition happened
        EVENT_OPENED = 2,     // a shut sojourn ended (LastShutSojourn)
        EVENT_CLOSED = 4      // an opening ended (LastOpenSojourn); the count grew
    };

    // Fills the rate table from the data (rates per ms) and starts a run in
    // state 1 (index 0); the generator is seeded with the calendar time in
    // seconds, or with `seed`.
    void Begin(const CPatchData& data);
    void Begin(const CPatchData& data, unsigned seed);

    // One transition (steps 3 to 6 of an idle pass): the next state, the
    // sojourn bookkeeping and the next dwell time. A state whose exit rates
    // are all 0 makes no event: its dwell is endless and the run waits.
    int Event();
    // Normal speed: advances the animation clock by 0.1 ms; true when the
    // clock has reached the dwell time, so the event is due.
    bool AdvanceClock() {
        m_dClock += kClockStep;
        return !(m_dClock < m_dDwell);
    }
    double Clock() const { return m_dClock; }

    // Totals and means over the complete pairs (0 when there is none).
    void End();

    // The random parts.
    static double UniformDeviate();
    // -ln(U)/k with U never 0; infinite when k is not above 0.
    static double DrawDwellTime(double dTotalRate);
    int ChooseNextState() const;

    bool Done() const { return m_nCount >= kMaxOpenings; }
    int Count() const { return m_nCount; }
    int CurrentState() const { return m_nCurrent; }
    bool IsOpen(int nState) const { return m_nOpen[nState] != 0; }
    int OpenFlag(int nState) const { return m_nOpen[nState]; }
    double Rate(int s, int j) const { return m_dRate[s][j]; }
    double TotalRate(int s) const { return m_dTotal[s]; }
    double Dwell() const { return m_dDwell; }
    double OpenAccumulator() const { return m_dOpenAcc; }
    double ShutAccumulator() const { return m_dShutAcc; }
    // The sojourn the last event ended, in double precision (the arrays keep floats).
    double LastShutSojourn() const { return m_dLastShut; }
    double LastOpenSojourn() const { return m_dLastOpen; }
    const float* ShutSojourns() const { return m_fShut; }
    const float* OpenSojourns() const { return m_fOpen; }
    double TotalOpenTime() const { return m_dTotalOpen; }
    double TotalShutTime() const { return m_dTotalShut; }
    double MeanOpenTime() const { return m_dMeanOpen; }
    double MeanShutTime() const { return m_dMeanShut; }
    // Events made since Begin.
    int64_t EventCount() const { return m_nEvents; }

private:
    void AddDwell() {
        if (m_nOpen[m_nCurrent])
            m_dOpenAcc += m_dDwell;
        else
            m_dShutAcc += m_dDwell;
    }

    double m_dRate[kPatchStates][kPatchExits] = {};
    double m_dTotal[kPatchStates] = {};
    int m_nOpen[kPatchStates] = {};
    int m_nCount = 0;
    float m_fShut[kArraySize] = {};
    float m_fOpen[kArraySize] = {};
    double m_dTotalOpen = 0, m_dTotalShut = 0;
    double m_dMeanOpen = 0, m_dMeanShut = 0;
    double m_dOpenAcc = 0, m_dShutAcc = 0;
    double m_dDwell = 0;
    double m_dClock = 0;
    double m_dLastShut = 0, m_dLastOpen = 0;
    int m_nCurrent = 0;
    int m_nNext = 0;
    int64_t m_nEvents = 0;
};
