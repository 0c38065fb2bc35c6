// The nerve-cell synapse: release timing, facilitation, the conductance-
// decrease kind, quantal release, voltage-dependent block and its record.
#include <gtest/gtest.h>

#include <cmath>

#include "app/NumericalHelpers.h"
#include "app/SerializeHelpers.h"
#include "models/neuron/NeuronData.h"
#include "platform/archive/Archive.h"

namespace {

// Each test prepares a synapse with PrepareRun, evaluates it at rising times with Compute, and
// compares conductance, current or release counts with values worked out by hand. PrepareRun has
// to come first, because it derives the alpha rate, the release probability, the histogram size
// and the starting block from the fields set before it. The fixture sets two process-wide release
// settings before each timing test, so that a value left by another test cannot alter a result.
// The record tests at the end store synapses in an archive and load them back, and compute no
// conductance.
struct ReleaseGlobals : ::testing::Test {
    void SetUp() override {
        g_bCaDependentRelease = TRUE;
        g_dReleaseFactor = 1.0;
    }
};

using SynapseTest = ReleaseGlobals;

// Evaluates at t and drops the current. Compute moves the release state on from the previous
// evaluation, so calls must go forward in time and each one counts as a step of the run.
double G(CSynapse& s, double t, double V = -70.0) {
    double g, i;
    s.Compute(V, t, &g, &i);
    return g;
}

TEST_F(SynapseTest, DefaultSynapseAReleasesEveryTwentyMsAndFacilitates) {
    CNeuronData data;
    CSynapse& a = data.m_synapses[0];
    double g, i;
    a.PrepareRun(-70.0, &g, &i);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(G(a, 9.99), 0.0);
    EXPECT_EQ(G(a, 10.0), 0.0); // a boundary takes effect at the first evaluation after it
    EXPECT_DOUBLE_EQ(G(a, 10.01), 0.1);
    EXPECT_DOUBLE_EQ(G(a, 11.99), 0.1);
    EXPECT_EQ(G(a, 12.01), 0.0);
    EXPECT_EQ(G(a, 29.99), 0.0);
    const double second = G(a, 30.01);
    // 18 ms separate the end of the first release from the start of the second, whether taken on
    // the schedule (12 to 30) or on the evaluations (12.01 to 30.01). The factor is 1 + 0.3
    // exp(-0.9) = 1.122, so g is about 0.1122.
    EXPECT_NEAR(second, 0.1 * (1.0 + 0.3 * std::exp(-18.0 / 20.0)), 1e-15);
    // Current (V - E) g with E = 0.
    a.Compute(-70.0, 30.5, &g, &i);
    EXPECT_DOUBLE_EQ(i, -70.0 * g);
}

TEST_F(SynapseTest, AStepOverAWholeReleaseLeavesTheSynapseOff) {
    CNeuronData data;
    CSynapse& a = data.m_synapses[0];
    double g, i;
    a.PrepareRun(-70.0, &g, &i);
    EXPECT_EQ(G(a, 9.0), 0.0);
    EXPECT_EQ(G(a, 13.0), 0.0); // the 10-12 ms release lies between the two evaluations
    EXPECT_EQ(G(a, 20.0), 0.0);
    // A skipped release does not shift the schedule: the next one still starts at 10 + 20 = 30 ms.
    EXPECT_GT(G(a, 30.5), 0.0);
    EXPECT_EQ(G(a, 33.0), 0.0);
}

TEST_F(SynapseTest, NextEventTimes) {
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_dLatency = 10.0;
    s.m_dDuration = 2.0;
    s.m_dRepeatInterval = 20.0;
    s.m_bRepeat = TRUE;
    EXPECT_EQ(s.NextEventTime(0.0), 10.0);
    // The search includes the time asked about, so a query made exactly on a boundary returns that
    // same boundary. Onsets here are 10, 30, 50 and ends 12, 32, 52.
    EXPECT_EQ(s.NextEventTime(10.0), 10.0);
    EXPECT_DOUBLE_EQ(s.NextEventTime(11.0), 12.0);
    EXPECT_DOUBLE_EQ(s.NextEventTime(13.0), 30.0);
    s.m_bRepeat = FALSE;
    EXPECT_DOUBLE_EQ(s.NextEventTime(11.0), 12.0);
    EXPECT_EQ(s.NextEventTime(13.0), CSynapse::kNever);
    s.m_bActive = FALSE;
    EXPECT_EQ(s.NextEventTime(0.0), CSynapse::kNever);
}

TEST_F(SynapseTest, ASingleReleaseStaysOffAfterItEnds) {
    CNeuronData data;
    CSynapse& a = data.m_synapses[0];
    a.m_bRepeat = FALSE;
    double g, i;
    a.PrepareRun(-70.0, &g, &i);
    EXPECT_GT(G(a, 10.5), 0.0);
    EXPECT_EQ(G(a, 12.5), 0.0);
    // With repeat on, 30.5 ms would lie inside a second release from 30 to 32 ms.
    EXPECT_EQ(G(a, 30.5), 0.0);
    EXPECT_EQ(G(a, 1000.0), 0.0);
}

TEST_F(SynapseTest, ConductanceDecreaseSynapseClosesDuringRelease) {
    CNeuronData data;
    CSynapse& d = data.m_synapses[3];
    d.m_bActive = TRUE;
    double g, i;
    d.PrepareRun(-70.0, &g, &i);
    // This kind is fully open at rest and shuts for the length of the release, so PrepareRun
    // already reports a conductance and a current: (-70 + 80) * 1 = 10.
    EXPECT_EQ(g, 1.0);
    EXPECT_DOUBLE_EQ(i, (-70.0 + 80.0) * 1.0);
    EXPECT_EQ(G(d, 5.0), 1.0);
    EXPECT_EQ(G(d, 10.5), 0.0);
    EXPECT_EQ(G(d, 12.5), 1.0);
    d.m_bDrugBlocked = TRUE;
    EXPECT_EQ(G(d, 10.5 + 20.0), 1.0); // blocked: stays open
}

TEST_F(SynapseTest, AlphaWaveformPeaksAtATenthOfTheDuration) {
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_dLatency = 1.0;
    s.m_dDuration = 2.0;
    s.m_dRepeatInterval = 20.0;
    s.m_dAmplitude = 0.5;
    s.m_bSquareWaveform = FALSE;
    double g, i;
    s.PrepareRun(-70.0, &g, &i);
    // The rate is 10 / duration = 10 / 2 = 5 per ms, which puts the peak 1 / 5 = 0.2 ms after
    // onset.
    EXPECT_DOUBLE_EQ(s.m_dAlphaRate, 5.0);
    EXPECT_EQ(G(s, 1.5), 0.0); // onset at the first evaluation after the latency
    const double onset = s.m_dOnsetTime;
    // The waveform is timed from the evaluation that noticed the release, not from the 1 ms
    // latency, so it rises from zero however coarse the step is.
    EXPECT_EQ(onset, 1.5);
    EXPECT_NEAR(G(s, onset + 0.2), 0.5, 1e-12); // s = 1: exp(0)
    const double x = 0.5 * 5.0;
    // At 0.5 ms x is 2.5, past the peak: 0.5 * 2.5 * exp(-1.5) is about 0.279.
    EXPECT_NEAR(G(s, onset + 0.5), 0.5 * x * std::exp(1.0 - x), 1e-12);
}

TEST_F(SynapseTest, QuantalReleaseDrawsFromThePool) {
    // A fixed seed makes the binomial draws the same on every run.
    ResetRandomUniformForTest(7);
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_bRepeat = TRUE;
    s.m_dLatency = 0.5;
    s.m_dDuration = 1.0;
    s.m_dRepeatInterval = 2.0;
    s.m_dAmplitude = 1.0;
    s.m_bQuantal = TRUE;
    // A rate of 1 means no facilitation, so the probability stays at 0.1 for all the releases and
    // the binomial mean below holds.
    s.m_dFacilitationRate = 1.0;
    double g, i;
    s.PrepareRun(-70.0, &g, &i);
    EXPECT_DOUBLE_EQ(s.m_dReleaseProbability, 0.1);
    // One bin for each possible count from 0 to 50 quanta, hence one more than the pool.
    ASSERT_EQ(s.m_releaseHistogram.size(), 51u);
    double t = 0.0;
    for (int n = 0; n < 400; ++n) {
        t += 0.5;
        G(s, t);
    }
    // 400 steps of 0.5 ms reach 200 ms. Onsets fall at 0.5, 2.5, ... 198.5, which is 100 releases;
    // the next would be at 200.5.
    EXPECT_EQ(s.m_nReleaseCount, 100);
    long total = 0, weighted = 0;
    for (size_t k = 0; k < s.m_releaseHistogram.size(); ++k) {
        total += s.m_releaseHistogram[k];
        weighted += long(k) * s.m_releaseHistogram[k];
    }
    EXPECT_EQ(total, 100);
    // Binomial(50, 0.1): mean 5, standard error of the mean of 100 draws 0.21.
    EXPECT_NEAR(double(weighted) / total, 5.0, 1.0);
}

TEST_F(SynapseTest, PoolOrQuantalChangedAfterTheRunStartsKeepToTheHistogram) {
    ResetRandomUniformForTest(5);
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_bRepeat = TRUE;
    s.m_dLatency = 0.5;
    s.m_dDuration = 1.0;
    s.m_dRepeatInterval = 2.0;
    s.m_dAmplitude = 1.0;
    s.m_dFacilitationRate = 1.0;
    s.m_bQuantal = TRUE;
    s.m_nReleasablePool = 5;
    s.m_dMeanQuantalContent = 4.5;
    double g, i;
    s.PrepareRun(-70.0, &g, &i);
    // The histogram was sized for 5 quanta when the run was prepared. A draw from the enlarged
    // pool could index past its end, so the run has to keep to the earlier size.
    s.m_nReleasablePool = 1000;
    double t = 0.0;
    for (int n = 0; n < 40; ++n) {
        t += 0.5;
        // Conductance is quanta released * amplitude / mean content, so five quanta give at most 5
        // * 1 / 4.5 = 1.11.
        EXPECT_LE(G(s, t), 5.0 / 4.5 + 1e-12);
    }
    ASSERT_EQ(s.m_releaseHistogram.size(), 6u);
    long total = 0;
    for (int c : s.m_releaseHistogram)
        total += c;
    EXPECT_EQ(total, s.m_nReleaseCount);
    EXPECT_EQ(total, 10);

    // Quantal release asked for once the run has begun: nothing to draw from.
    CSynapse late = s;
    late.m_bQuantal = FALSE;
    // The copy brings the filled histogram with it; preparing a run with quantal release off must
    // empty it.
    late.PrepareRun(-70.0, &g, &i);
    late.m_bQuantal = TRUE;
    EXPECT_EQ(G(late, 1.0), 0.0);
    EXPECT_TRUE(late.m_releaseHistogram.empty());
}

TEST_F(SynapseTest, FacilitatedProbabilityIsClampedAndAnEmptyPoolReleasesNothing) {
    ResetRandomUniformForTest(3);
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_dLatency = 0.0;
    s.m_dDuration = 1.0;
    s.m_dRepeatInterval = 1.0e6;
    s.m_bQuantal = TRUE;
    s.m_dMeanQuantalContent = 60.0; // p = 1.2
    double g, i;
    s.PrepareRun(-70.0, &g, &i);
    // The probability 60 / 50 = 1.2 is held at 1, so no more than the 50 quanta of the pool can be
    // released.
    const double gOn = G(s, 0.5);
    EXPECT_TRUE(std::isfinite(gOn));
    EXPECT_LE(gOn, 50 * s.m_dAmplitude / 60.0);
    s.m_nReleasablePool = 0;
    s.PrepareRun(-70.0, &g, &i);
    EXPECT_EQ(s.m_releaseHistogram.size(), 1u);
    EXPECT_EQ(G(s, 0.5), 0.0);
    // With no pool the release still takes place and is counted, as one that let go zero quanta.
    EXPECT_EQ(s.m_releaseHistogram[0], 1);
}

TEST_F(SynapseTest, VoltageDependentBlockStartsAtItsSteadyState) {
    CNeuronData data;
    CSynapse& e = data.m_synapses[4];
    e.m_bActive = TRUE;
    double g, i;
    const double V = -70.0;
    e.PrepareRun(V, &g, &i);
    const double u = 0.7 * std::exp(V / 17.0), b = 0.01008 * std::exp(V / -17.0);
    // At -70 mV u is about 0.0114 and b about 0.619, so some 1.8 % is unblocked. Starting at this
    // steady state keeps g level while V is held, as the two evaluations inside the release show.
    EXPECT_DOUBLE_EQ(e.m_dUnblockedFraction, u / (u + b));
    const double gOn = G(e, 10.5, V);
    EXPECT_NEAR(gOn, 0.1 * u / (u + b), 1e-15);
    EXPECT_NEAR(G(e, 11.5, V), gOn, 1e-15);
}

TEST(SynapseRecord, RoundTripsEveryStoredMember) {
    CSynapse s;
    s.m_bActive = TRUE;
    s.m_dLatency = 3.5;
    s.m_bRepeat = TRUE;
    s.m_dRepeatInterval = 7.25;
    s.m_strDescription = "AMPA";
    s.m_dE = -5.0;
    s.m_dDuration = 1.5;
    s.m_dAmplitude = 0.3;
    s.m_dFacilitationRate = 1.7;
    s.m_dFacilitationTau = 11.0;
    s.m_bCarriesCalcium = TRUE;
    s.m_dCaProportion = 0.25;
    s.m_bConductanceIncrease = FALSE;
    s.m_bShowConductance[0] = TRUE;
    s.m_bShowCurrent[1] = TRUE;
    s.m_bVoltageDependent = TRUE;
    s.m_dBlockA = 0.5;
    s.m_dBlockC = -3.0;
    s.m_dUnblockA = 0.25;
    s.m_dUnblockC = 4.0;
    s.m_bQuantal = TRUE;
    s.m_dMeanQuantalContent = 2.5;
    // Above 32767, so a signed 16-bit read would bring it back negative.
    s.m_nReleasablePool = 40000;
    s.m_bSquareWaveform = FALSE;
    s.m_dAlphaRate = 6.5;
    s.m_dOnsetTime = 2.25;
    s.m_colour = RGB(1, 2, 3);
    std::vector<uint8_t> bytes;
    {
        CArchive ar(CArchive::store);
        s.Serialize(ar);
        bytes = ar.TakeBuffer();
    }
    CSynapse r;
    {
        CArchive ar(CArchive::load, bytes);
        r.Serialize(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    std::vector<uint8_t> again;
    {
        CArchive ar(CArchive::store);
        r.Serialize(ar);
        again = ar.TakeBuffer();
    }
    // Storing the loaded synapse again compares all the stored fields at once: one that was
    // skipped or swapped on loading changes the bytes.
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(r.m_strDescription, "AMPA");
    EXPECT_EQ(r.m_nReleasablePool, 40000);
    EXPECT_EQ(r.m_dOnsetTime, 2.25);
    EXPECT_TRUE(r.m_bShowConductance[0]);
    EXPECT_FALSE(r.m_bShowConductance[1]);
    EXPECT_TRUE(r.m_bShowCurrent[1]);
    // Tag, then the fields; the marker last.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 14);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 15), "Neuron Synapse");
    EXPECT_EQ(bytes[bytes.size() - 4], 0xD2);
    EXPECT_EQ(bytes[bytes.size() - 3], 0x04);
}

TEST(SynapseRecord, RefusesValuesThatWouldBreakARun) {
    // Each case spoils a default synapse in one respect. Storing accepts the bad value; it is
    // loading that must throw.
    struct Case {
        const char* what;
        void (*spoil)(CSynapse&);
    };
    const Case cases[] = {
        {"mean quantal content 0", [](CSynapse& s) { s.m_dMeanQuantalContent = 0.0; }},
        {"block C 0", [](CSynapse& s) { s.m_dBlockC = 0.0; }},
        {"unblock C 0", [](CSynapse& s) { s.m_dUnblockC = 0.0; }},
        {"negative amplitude", [](CSynapse& s) { s.m_dAmplitude = -1.0; }},
        {"negative facilitation time constant", [](CSynapse& s) { s.m_dFacilitationTau = -1.0; }},
        {"interval below duration", [](CSynapse& s) { s.m_dRepeatInterval = 1.0; }},
        {"duration 0",
         [](CSynapse& s) {
             s.m_dDuration = 0.0;
             // Keeps the interval above the duration, so that the zero duration is what gets
             // refused.
             s.m_dRepeatInterval = 5.0;
         }},
        {"latency not a number", [](CSynapse& s) { s.m_dLatency = std::nan(""); }},
    };
    for (const Case& c : cases) {
        CSynapse s;
        c.spoil(s);
        std::vector<uint8_t> bytes;
        {
            CArchive ar(CArchive::store);
            s.Serialize(ar);
            bytes = ar.TakeBuffer();
        }
        CSynapse r;
        CArchive ar(CArchive::load, bytes);
        EXPECT_THROW(r.Serialize(ar), CArchiveException) << c.what;
    }
}

TEST(SynapseRecord, OldBranchHasNoTagOrMarkerAndOneFlagPerKind) {
    CSynapse s;
    s.m_strDescription = "old";
    s.m_bShowConductance[0] = s.m_bShowConductance[1] = TRUE;
    std::vector<uint8_t> bytes;
    {
        CArchive ar(CArchive::store);
        s.Serialize(ar);
        bytes = ar.TakeBuffer();
    }
    // Rewrite as the old record: drop the tag and the marker, and the four
    // show flags (DWORD VC g, CC g, VC i, CC i) become WORD g, WORD i.
    const size_t tagLen = 1 + 14;
    std::vector<uint8_t> old(bytes.begin() + tagLen, bytes.end() - 4);
    // Bytes before the show flags: 2 + 8 + 2 + 8 for the activity and timing fields, 1 + 3 for the
    // length byte and "old", then 40 + 2, making 66. A description of another length would move
    // this offset.
    const size_t flags = 2 + 8 + 2 + 8 + 1 + 3 + 5 * 8 + 2;
    std::vector<uint8_t> two = {1, 0, 0, 0};
    old.erase(old.begin() + flags, old.begin() + flags + 16);
    old.insert(old.begin() + flags, two.begin(), two.end());
    CSynapse r;
    {
        // The old layout is read only while this object lives, so it has to enclose the load.
        LegacyModuleScope legacy(5);
        CArchive ar(CArchive::load, old);
        r.Serialize(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    EXPECT_EQ(r.m_strDescription, "old");
    // The single stored flag is spread over both clamp modes.
    EXPECT_TRUE(r.m_bShowConductance[0] && r.m_bShowConductance[1]);
    EXPECT_FALSE(r.m_bShowCurrent[0] || r.m_bShowCurrent[1]);
}

} // namespace
