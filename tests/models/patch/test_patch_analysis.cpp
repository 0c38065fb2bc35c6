// The analyses on small hand-made lists: linear and log bins, predictions,
// the chi-square tests and their classification, the proportion
// corrections, the burst scan and the text reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "models/patch/PatchAnalysis.h"

namespace pa = patch_analysis;

namespace {

int Lines(const std::string& s) {
    return int(std::count(s.begin(), s.end(), '\n'));
}

TEST(PatchAnalysis, LinearAndLogBins) {
    const std::vector<float> v = {0.05f, 0.15f, 0.15f, 5.0f, 0.005f, 10000.0f, 0.0101f};
    pa::SojournHistogram h;
    h.data = v.data();
    h.count = int(v.size());
    h.timebase = 4.0;
    h.CountLogBins();
    h.Recompute();
    EXPECT_DOUBLE_EQ(h.BinWidth(), 0.1);
    EXPECT_EQ(h.linear[0], 3); // 0.05, 0.005 and 0.0101
    EXPECT_EQ(h.linear[1], 2);
    EXPECT_EQ(h.linear[39], 2); // 5 and 10000 overflow into the last bin
    EXPECT_DOUBLE_EQ(h.ln[1], std::log(2.0));
    EXPECT_EQ(h.lnMax, 2); // trunc(ln 3) + 1 = 2
    // 0.005 ms is below the log bins; 0.0101 falls in bin 0 and 10000 in bin 39.
    EXPECT_EQ(h.logCounts[0], 1);
    EXPECT_EQ(h.logCounts[39], 1);
    int logTotal = 0;
    for (int c : h.logCounts)
        logTotal += c;
    EXPECT_EQ(logTotal, 6);
    // The largest log count is 2 (0.15 twice): trunc(sqrt 2) + 1 = 2, even.
    EXPECT_EQ(h.logMax, 2);
    // N w p/tau exp(-(i + 0.5) w / tau) with N 7, w 0.1, tau 1.
    EXPECT_NEAR(h.linearPred[0], 0.7 * std::exp(-0.05), 1e-12);
    const double delta = std::log(1e6) / 40, t0 = 0.01 * std::exp(0.5 * delta);
    EXPECT_NEAR(h.logPred[0], 7 * delta * t0 * std::exp(-t0), 1e-12);
}

TEST(PatchAnalysis, ChiSquareOverBinsWithEnoughPrediction) {
    // 100 values in bin 0 against one exponential of mean 1 ms: bins 0 to 8
    // predict at least 4 (10 e^-(i+0.5)/10), the empty ones add their prediction.
    std::vector<float> v(100, 0.05f);
    pa::SojournHistogram h;
    h.data = v.data();
    h.count = 100;
    h.CountLogBins();
    h.Recompute();
    double expected = 0;
    for (int i = 0; i <= 8; ++i) {
        const double p = 10 * std::exp(-(i + 0.5) / 10);
        expected += i == 0 ? (100 - p) * (100 - p) / p : p;
    }
    EXPECT_EQ(h.linearDf, 8);
    EXPECT_NEAR(h.linearChi, expected, 1e-9);
    EXPECT_EQ(pa::ClassifyChiSquare(h.linearChi, h.linearDf), "p<0.01");
    // Start bin 10 leaves bins 0 to 8 out: nothing is left to test.
    h.startBin = 10;
    h.Recompute();
    EXPECT_EQ(h.linearDf, -1);
    EXPECT_EQ(pa::ClassifyChiSquare(h.linearChi, h.linearDf), "no data");
}

TEST(PatchAnalysis, ClassifiesWithThePublishedTable) {
    struct Case {
        double x;
        int df;
        const char* p;
    };
    const Case cases[] = {{3.84, 1, "p>0.05"},    {3.841, 1, "p=0.05-0.01"},  {6.635, 1, "p<0.01"},
                          {26.29, 16, "p>0.05"},  {31.99, 16, "p=0.05-0.01"}, {32.0, 16, "p<0.01"},
                          {54.571, 39, "p>0.05"}, {62.428, 39, "p<0.01"},     {1.0, 0, "no data"},
                          {1.0, 40, "no data"},   {1.0, -1, "no data"}};
    for (const Case& c : cases)
        EXPECT_EQ(pa::ClassifyChiSquare(c.x, c.df), c.p) << c.x << " " << c.df;
    EXPECT_EQ(pa::DfText(5), "df= 5");
    EXPECT_EQ(pa::DfText(-1), "df=-1");
}

TEST(PatchAnalysis, ProportionCorrections) {
    struct Case {
        double prop[4], mean[4];
        int warnings;
        bool ok;
        double after[4];
    };
    const Case cases[] = {
        {{0.5, 0.5, 0, 0}, {1, 0, 0, 0}, 2, true, {1, 0, 0, 0}},     // zero mean, then the sum
        {{1, 0.3, 0, 0}, {1, 2, 0, 0}, 1, true, {1, 0, 0, 0}},       // 1 + 0.3 - 0.3
        {{0.5, 0.5, 0, 0}, {1, 2, 0, 0}, 0, true, {0.5, 0.5, 0, 0}}, // already 1
        {{1, 0.3, 0.2, 0}, {1, 2, 3, 0}, 0, false, {1, 0.3, 0.2, 0}} // the third would be -0.3
    };
    for (const Case& c : cases) {
        double prop[4];
        std::copy(c.prop, c.prop + 4, prop);
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_EQ(pa::AdjustProportions(prop, c.mean, &warnings, &error), c.ok);
        EXPECT_EQ(int(warnings.size()), c.warnings);
        EXPECT_EQ(error.empty(), c.ok);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(prop[k], c.after[k], 1e-12) << k;
    }
}

TEST(PatchAnalysis, BurstScanKeepsItsAsymmetry) {
    // Criterion 2: S[0] = 5 starts the scan, S[3] = 3 is the last long gap;
    // S[2] = 2 equals the criterion and is a gap inside the burst.
    const float shut[] = {5, 1, 2, 3, 0};
    const float open[] = {1, 1, 1, 1};
    const pa::BurstResult r = pa::ScanBursts(shut, open, 4, 2.0, 1.0);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.bursts, 1);
    EXPECT_EQ(r.gaps, 2);
    EXPECT_DOUBLE_EQ(r.meanBurstLength, 6.0);
    EXPECT_DOUBLE_EQ(r.meanInterburst, 5.0);
    EXPECT_DOUBLE_EQ(r.meanGapLength, 1.5);
    EXPECT_DOUBLE_EQ(r.meanOpeningsPerBurst, 4.0);
    EXPECT_DOUBLE_EQ(r.meanOpenPerBurst, 4.0);
    EXPECT_FALSE(pa::ScanBursts(shut, open, 4, 6.0, 1.0).found);

    // One long gap and nothing after it: no burst, no gap.
    const float shut2[] = {5, 0.5f};
    const pa::BurstResult none = pa::ScanBursts(shut2, open, 1, 2.0, 1.0);
    ASSERT_TRUE(none.found);
    EXPECT_FALSE(none.burstMeansDefined);
    EXPECT_FALSE(none.gapMeanDefined);
    const std::string report = pa::BurstReport("Bursts", 2.0, none, true);
    EXPECT_EQ(report, "Bursts\n\nMinimum time between bursts (user definition) = 2.000000 ms\n"
                      "Mean number of openings per burst: = n/a\nMean burst length = n/a ms\n"
                      "Mean interburst length = n/a ms\nMean intraburst gap length =n/a ms\n"
                      "Mean total open time per burst = n/a ms\nNumber of bursts detected = 0\n");
    EXPECT_NE(pa::BurstReport("B", 2.0, r, true).find("Mean burst length = 6.000000 ms\n"),
              std::string::npos);
    EXPECT_NE(pa::BurstReport("B", 2.0, pa::BurstResult(), false)
                  .find("Number of bursts detected = -1\n"),
              std::string::npos);
}

TEST(PatchAnalysis, ReportsAndTheSojournList) {
    std::vector<float> shut(2501, 1.5f), open(2500, 0.25f);
    const std::string list = pa::SojournListText(shut.data(), open.data(), 2500);
    EXPECT_EQ(Lines(list), 2501);
    EXPECT_EQ(list.substr(0, 56), "Closed sojurn\t\tOpen sojurn\n        1.500\t\t        0.250\n");
    EXPECT_EQ(
        pa::SummaryReport(std::string(100, 'x'), 3, 7, 0.5, 1.5, 6),
        std::string(79, 'x') +
            "\n\nTotal record duration = 10.000000 ms\nTotal open-time duration = 3.000000 ms\n"
            "Total closed-time duration  = 7.000000 ms\nMean open duration  = 0.500000 ms\n"
            "Mean closed duration =1.500000 ms\nNumber of open/closed transition pairs = 6\n");
    pa::SojournHistogram h;
    h.data = open.data();
    h.count = 2500;
    h.CountLogBins();
    h.Recompute();
    const std::string s = pa::SojournReport("Open-Time Sojurn Analysis", h, 0.25);
    // Caption and 2 blank lines, 3 values, heading and 4 components, 3 test
    // lines and a blank, heading and 40 bins, 2 test lines and a blank,
    // heading and 40 bins.
    EXPECT_EQ(Lines(s), 2 + 3 + 5 + 4 + 41 + 3 + 41);
    EXPECT_NE(s.find("Mean sojurn = 0.250000 ms\n"), std::string::npos);
    EXPECT_NE(s.find("0.000000 - 0.100000\t\t     0\t\t"), std::string::npos);
    EXPECT_NE(s.find("3.900000 and above\t\t     0\n"), std::string::npos);
    EXPECT_NE(s.find("0.010000 - 0.014125\t\t"), std::string::npos);
}

} // namespace
