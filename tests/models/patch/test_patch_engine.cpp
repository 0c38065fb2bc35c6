// The event-by-event engine against the exact values of each scheme's
// Markov chain: mean open and shut times, the open fraction, the stop at
// 2500 openings, the first sojourn and an opening across two open states
// rebuilt from the generator's own stream, the draws at their limits, and
// a state with no way out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/patch/PatchEngine.h"
#include "platform/core/Random.h"

namespace {

void RunToEnd(CPatchEngine& e) {
    for (int guard = 0; !e.Done() && guard < 10'000'000; ++guard)
        e.Event();
}

struct Stats {
    double mean, se;
};
Stats Of(const float* v, int n) {
    double sum = 0, sq = 0;
    for (int i = 0; i < n; ++i)
        sum += v[i];
    const double mean = sum / n;
    for (int i = 0; i < n; ++i)
        sq += (v[i] - mean) * (v[i] - mean);
    return {mean, std::sqrt(sq / (n - 1) / n)};
}

// The next value of the stream as UniformDeviate makes it, from Rand alone.
double NextU() {
    int r;
    do
        r = Rand();
    while (r == 32767);
    return r / 32767.0;
}

TEST(PatchEngine, MeanSojournsOfEachSchemeMatchTheChain) {
    struct Case {
        int scheme;
        double open, shut;
    };
    // Simple 1/α and 1/β; Agonist 1/α and (1 + k-/(k+[A])) / β; Antagonist
    // 1/(α + k+[B]) and the weighted returns through states 1 and 3; General:
    // one open state of total exit 4/ms, shut sojourns of 4 dwells of 0.25 ms.
    const Case cases[] = {{PATCH_SIMPLE, 1.0, 4.0},
                          {PATCH_AGONIST, 0.5, 3.0},
                          {PATCH_ANTAGONIST, 2.0 / 3.0, 14.0 / 3.0},
                          {PATCH_GENERAL, 0.25, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        CPatchData d;
        d.m_nScheme = c.scheme;
        CPatchEngine e;
        e.Begin(d, 12345u + unsigned(c.scheme));
        RunToEnd(e);
        ASSERT_EQ(e.Count(), 2500);
        e.End();
        const Stats open = Of(e.OpenSojourns(), 2500), shut = Of(e.ShutSojourns(), 2500);
        EXPECT_NEAR(open.mean, c.open, 4 * open.se);
        EXPECT_NEAR(shut.mean, c.shut, 4 * shut.se);
        EXPECT_NEAR(e.MeanOpenTime(), open.mean, 1e-9);
        EXPECT_NEAR(e.MeanShutTime(), shut.mean, 1e-9);
        const double fraction = e.TotalOpenTime() / (e.TotalOpenTime() + e.TotalShutTime());
        EXPECT_NEAR(fraction, c.open / (c.open + c.shut), 0.03);
    }
}

TEST(PatchEngine, StopsAtExactly2500Openings) {
    CPatchData d;
    CPatchEngine e;
    e.Begin(d, 7u);
    RunToEnd(e);
    EXPECT_TRUE(e.Done());
    EXPECT_EQ(e.Count(), 2500);
    // The Simple scheme toggles, so 5000 events made the 2500 pairs.
    EXPECT_EQ(e.EventCount(), 5000);
    EXPECT_EQ(e.Event(), CPatchEngine::EVENT_NONE);
    EXPECT_EQ(e.Count(), 2500);
}

TEST(PatchEngine, FirstShutSojournIsTheTimeToTheFirstOpening) {
    CPatchData d;
    // The stream is the program's one generator: rebuilt first, then run.
    RandSeed(99u);
    const double first = -std::log(NextU()) / 0.25;
    (void)NextU(); // the choice of the next state
    const double open = -std::log(NextU()) / 1.0;
    CPatchEngine e;
    e.Begin(d, 99u);
    EXPECT_EQ(e.Event(), CPatchEngine::EVENT_TRANSITION | CPatchEngine::EVENT_OPENED);
    EXPECT_DOUBLE_EQ(e.LastShutSojourn(), first);
    EXPECT_EQ(e.ShutSojourns()[0], float(first));
    EXPECT_EQ(e.Event(), CPatchEngine::EVENT_TRANSITION | CPatchEngine::EVENT_CLOSED);
    EXPECT_EQ(e.OpenSojourns()[0], float(open));
    EXPECT_EQ(e.Count(), 1);
}

TEST(PatchEngine, OpeningGoesOnAcrossTwoOpenStates) {
    // 1 -> 4 -> 5 -> 1 with 4 and 5 open.
    CPatchData d;
    d.m_nScheme = PATCH_GENERAL;
    for (auto& row : d.m_dGeneralRate)
        for (double& r : row)
            r = 0;
    d.m_dGeneralRate[0][2] = 1000; // 1 -> 4
    d.m_dGeneralRate[3][3] = 2000; // 4 -> 5
    d.m_dGeneralRate[4][0] = 500;  // 5 -> 1
    d.m_nOpen[3] = 1;
    d.m_nOpen[4] = 1;
    RandSeed(4242u);
    const double shut = -std::log(NextU()) / 1.0;
    (void)NextU();
    const double in4 = -std::log(NextU()) / 2.0;
    (void)NextU();
    const double in5 = -std::log(NextU()) / 0.5;
    CPatchEngine e;
    e.Begin(d, 4242u);
    EXPECT_EQ(e.Event() & CPatchEngine::EVENT_OPENED, CPatchEngine::EVENT_OPENED);
    EXPECT_EQ(e.CurrentState(), 3);
    EXPECT_EQ(e.Event(), CPatchEngine::EVENT_TRANSITION); // 4 -> 5 records nothing
    EXPECT_EQ(e.CurrentState(), 4);
    EXPECT_EQ(e.Count(), 0);
    EXPECT_EQ(e.Event() & CPatchEngine::EVENT_CLOSED, CPatchEngine::EVENT_CLOSED);
    EXPECT_EQ(e.Count(), 1);
    EXPECT_EQ(e.ShutSojourns()[0], float(shut));
    EXPECT_DOUBLE_EQ(e.LastOpenSojourn(), in4 + in5);
}

TEST(PatchEngine, OpenFirstStateGivesAZeroFirstShutSojourn) {
    CPatchData d;
    d.m_nScheme = PATCH_GENERAL;
    d.m_nOpen[0] = 1;
    d.m_nOpen[4] = 0;
    CPatchEngine e;
    e.Begin(d, 5u);
    for (int i = 0; i < 100 && e.Count() == 0; ++i)
        e.Event();
    ASSERT_GE(e.Count(), 1);
    EXPECT_EQ(e.ShutSojourns()[0], 0.0f);
    EXPECT_GT(e.OpenSojourns()[0], 0.0f);
}

TEST(PatchEngine, DeviatesAtTheirLimits) {
    // A seed whose first value is 0 gives U = 0, so the dwell is -ln(1e-17)/k.
    unsigned zero = 0, top = 0;
    bool haveZero = false, haveTop = false;
    for (unsigned s = 1; !(haveZero && haveTop); ++s) {
        RandSeed(s);
        const int r = Rand();
        if (r == 0 && !haveZero) zero = s, haveZero = true;
        if (r == 32767 && !haveTop) top = s, haveTop = true;
    }
    RandSeed(zero);
    EXPECT_NEAR(CPatchEngine::DrawDwellTime(2.0), 39.143946580898 / 2.0, 1e-9);
    // 32767 is drawn again: U never reaches 1.
    RandSeed(top);
    (void)Rand();
    const int second = Rand();
    RandSeed(top);
    EXPECT_DOUBLE_EQ(CPatchEngine::UniformDeviate(), second / 32767.0);
}

TEST(PatchEngine, StateWithNoWayOutMakesNoEvent) {
    // [A] = 0: the free state never binds.
    CPatchData d;
    d.m_nScheme = PATCH_AGONIST;
    d.m_dAgonistConc = 0;
    CPatchEngine e;
    e.Begin(d, 3u);
    EXPECT_TRUE(std::isinf(e.Dwell()));
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(e.Event(), CPatchEngine::EVENT_NONE);
    EXPECT_EQ(e.EventCount(), 0);
    EXPECT_EQ(e.CurrentState(), 0);
    EXPECT_FALSE(e.AdvanceClock());
    e.End();
    EXPECT_EQ(e.MeanOpenTime(), 0.0);
}

} // namespace
