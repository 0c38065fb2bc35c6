// The stochastic channel patches: the transition rule on its own, the
// stationary open fractions against the membrane's steady state, the drugs,
// and the channel kept for the cartoon whatever the patch count.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "models/hh/HHEngine.h"
#include "models/hh/HHPatch.h"
#include "platform/core/Random.h"

namespace {

std::vector<int> Gates(const int* p, int nChannels) {
    return std::vector<int>(p, p + nChannels * CHHPatches::kGatesPerChannel);
}

int OpenCount(const std::vector<int>& gates, int first, int stride) {
    int open = 0;
    for (size_t i = size_t(first); i < gates.size(); i += size_t(stride))
        open += gates[i];
    return open;
}

// A run clamped at rest for the patch tests, both patch traces shown.
void ClampAtRest(CHHData& d, int nChannels, double duration) {
    d.m_nClampMode = HH_VOLTAGE_CLAMP;
    d.m_dHoldDur = 1e4;
    d.m_dDuration = duration;
    d.m_nPatchChannels = nChannels;
    d.m_bVCAxisShown[HH_AXIS_NA_PATCH] = d.m_bVCAxisShown[HH_AXIS_K_PATCH] = 1;
    d.m_bVCTraceShown[HH_TRACE_NA_PATCH] = d.m_bVCTraceShown[HH_TRACE_K_PATCH] = 1;
}

TEST(HHPatch, TransitionNeedsADrawBelowRateTimesStep) {
    RandSeed(7);
    const double dt = 0.04;
    CHHPatches p;
    p.Begin(200, 500.0 * dt, false, false, false);
    HHRates none;
    p.UpdateNaPatch(true, 200, 0.5, 0.5, none);
    p.UpdateKPatch(true, 200, 0.5, none);
    const auto na = Gates(p.NaGates(), 200);
    const auto k = Gates(p.KGates(), 200);
    EXPECT_GT(OpenCount(k, 0, 1), 300); // about half of 800 drawn open
    EXPECT_LT(OpenCount(k, 0, 1), 500);
    // Rates of 0 never move a gate, even for a draw of exactly 0.
    for (int i = 0; i < 200; ++i) {
        p.UpdateNaPatch(false, 200, 0.5, 0.5, none);
        p.UpdateKPatch(false, 200, 0.5, none);
    }
    EXPECT_EQ(Gates(p.NaGates(), 200), na);
    EXPECT_EQ(Gates(p.KGates(), 200), k);

    // alpha x step = 2: every closed gate opens in one step, none closes.
    HHRates opening;
    opening.an = opening.am = opening.ah = 2.0 / dt;
    p.UpdateKPatch(false, 200, 0.5, opening);
    p.UpdateNaPatch(false, 200, 0.5, 0.5, opening);
    EXPECT_EQ(OpenCount(Gates(p.KGates(), 200), 0, 1), 800);
    EXPECT_EQ(p.KCount(), 200);
    EXPECT_EQ(p.NaCount(), 200);
    // And beta x step = 2 closes them all.
    HHRates closing;
    closing.bn = closing.bm = closing.bh = 2.0 / dt;
    p.UpdateKPatch(false, 200, 0.5, closing);
    p.UpdateNaPatch(false, 200, 0.5, 0.5, closing);
    EXPECT_EQ(OpenCount(Gates(p.KGates(), 200), 0, 1), 0);
    EXPECT_EQ(OpenCount(Gates(p.NaGates(), 200), 0, 1), 0);
    EXPECT_EQ(p.KCount(), 0);
}

// Each gate is a two-state chain with opening chance alpha dt and closing
// chance beta dt, so it is open alpha / (alpha + beta) of the time: the
// membrane's steady state at rest.
TEST(HHPatch, OpenFractionsMatchTheSteadyStateAtRest) {
    RandSeed(12345);
    const int channels = 500;
    CHHData d;
    ClampAtRest(d, channels, 200.0);
    CHHEngine e;
    e.Begin(d);
    double n = 0, m = 0, h = 0, kCount = 0;
    int steps = 0;
    while (e.Step()) {
        const auto na = Gates(e.Patches().NaGates(), channels);
        const auto k = Gates(e.Patches().KGates(), channels);
        n += OpenCount(k, 0, 1) / (4.0 * channels);
        m += (OpenCount(na, 0, 4) + OpenCount(na, 1, 4) + OpenCount(na, 2, 4)) / (3.0 * channels);
        h += OpenCount(na, 3, 4) / double(channels);
        kCount += e.Value(HH_TRACE_K_PATCH);
        ++steps;
    }
    EXPECT_NEAR(n / steps, 0.3176769, 0.01);
    EXPECT_NEAR(m / steps, 0.0529325, 0.005);
    EXPECT_NEAR(h / steps, 0.5961208, 0.02);
    // n^4 of the channels conduct.
    EXPECT_NEAR(kCount / steps, channels * 0.0101848, 1.5);
}

TEST(HHPatch, ZeroChannelsCountNothingButTheCartoonStillRuns) {
    RandSeed(3);
    // Traces shown, no channels: both counts stay 0.
    CHHData shown;
    ClampAtRest(shown, 0, 20.0);
    CHHEngine e;
    e.Begin(shown);
    EXPECT_EQ(e.Patches().AllocatedChannels(), 1);
    while (e.Step()) {
        EXPECT_EQ(e.Value(HH_TRACE_NA_PATCH), 0.0);
        EXPECT_EQ(e.Value(HH_TRACE_K_PATCH), 0.0);
    }
    e.End();

    // Traces hidden, dialog visible: one channel of each patch moves.
    CHHData d;
    d.m_nPatchChannels = 0;
    d.m_dDuration = 50.0;
    for (bool fromStart : {true, false}) {
        CHHEngine c;
        c.Begin(d, fromStart);
        // Shown only mid-run: the channel is there all the same.
        c.SetChannelDialogVisible(true);
        const auto firstNa = Gates(c.Patches().NaGates(), 1);
        const auto firstK = Gates(c.Patches().KGates(), 1);
        bool naMoved = false, kMoved = false;
        while (c.Step()) {
            naMoved = naMoved || Gates(c.Patches().NaGates(), 1) != firstNa;
            kMoved = kMoved || Gates(c.Patches().KGates(), 1) != firstK;
            EXPECT_LE(c.Value(HH_TRACE_K_PATCH), 1.0);
        }
        EXPECT_TRUE(naMoved) << fromStart;
        EXPECT_TRUE(kMoved) << fromStart;
        c.End();
    }
}

TEST(HHPatch, DrugsBlockTheCountsOrHoldTheInactivation) {
    RandSeed(99);
    const int channels = 200;
    CHHData d;
    ClampAtRest(d, channels, 20.0);
    d.m_dHoldPot = -20.0; // depolarised, so channels open
    d.m_bTTX = 1;
    d.m_bTEA = 1;
    CHHEngine e;
    e.Begin(d);
    const auto first = Gates(e.Patches().NaGates(), channels);
    bool moved = false;
    while (e.Step()) {
        EXPECT_EQ(e.Value(HH_TRACE_NA_PATCH), 0.0);
        EXPECT_EQ(e.Value(HH_TRACE_K_PATCH), 0.0);
        moved = moved || Gates(e.Patches().NaGates(), channels) != first;
    }
    EXPECT_TRUE(moved); // blocked pores, moving gates
    EXPECT_GT(OpenCount(Gates(e.Patches().KGates(), channels), 0, 1), channels); // n opened

    // Scorpion toxin: the h gates keep their first draw for the whole run.
    d.m_bTTX = d.m_bTEA = 0;
    d.m_bScorpion = 1;
    CHHEngine s;
    s.Begin(d);
    const auto start = Gates(s.Patches().NaGates(), channels);
    EXPECT_GT(OpenCount(start, 3, 4), channels - 3); // drawn from h = 0.99999
    double naMax = 0;
    while (s.Step()) {
        const auto now = Gates(s.Patches().NaGates(), channels);
        for (int c = 0; c < channels; ++c)
            ASSERT_EQ(now[size_t(4 * c + 3)], start[size_t(4 * c + 3)]);
        naMax = std::max(naMax, s.Value(HH_TRACE_NA_PATCH));
    }
    EXPECT_GT(naMax, 0.0);
}

} // namespace
