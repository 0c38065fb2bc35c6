#pragma once
// The analyses of a finished patch run, without the window system: the
// sojourn histogram (40 linear bins and 40 logarithmic bins from 0.01 to
// 10000 ms), the prediction of a mixture of up to four exponentials, the
// chi-square goodness-of-fit tests with the published 5 % and 1 % critical
// values, the burst scan, and the text reports the dialogs save.

#include <string>
#include <vector>

namespace patch_analysis {

constexpr int kBins = 40;
constexpr int kComponents = 4;

// The published upper-tail critical values of chi-square for 1 to 39
// degrees of freedom, at the 5 % and the 1 % level.
extern const double kChiSquare05[39];
extern const double kChiSquare01[39];

// "p>0.05", "p=0.05-0.01", "p<0.01", or "no data" when df is not 1 to 39.
std::string ClassifyChiSquare(double x, int df);
// "df=%2d".
std::string DfText(int df);

struct SojournHistogram {
    // The values analysed.
    const float* data = nullptr;
    int count = 0;
    double timebase = 4.0; // ms, 40 linear bins
    // Fit: proportions and exponential means (components 2 to 4 used when
    // their proportion is above 0).
    double prop[kComponents] = {1, 0, 0, 0};
    double mean[kComponents] = {1, 0, 0, 0};
    int startBin = 1;

    int linear[kBins + 1] = {};
    double ln[kBins + 1] = {};
    int lnMax = 2;
    int logCounts[kBins] = {};
    int logMax = 2;
    double linearPred[kBins + 1] = {};
    double logPred[kBins + 1] = {};
    double linearChi = 0, logChi = 0;
    int linearDf = -1, logDf = -1;

    double BinWidth() const { return timebase * 0.025; }
    // The log bins, counted once for the data.
    void CountLogBins();
    // Linear and ln counts, predictions and both tests.
    void Recompute();
};

// The proportions as Analyse corrects them. Adds a warning for a zero mean
// with a proportion (that proportion becomes 0) and for proportions that do
// not add up to 1 (the last one above 0 takes the difference). False, with
// the message in *pError, when that would make a proportion negative.
bool AdjustProportions(double prop[kComponents], const double mean[kComponents],
                       std::vector<std::string>* pWarnings, std::string* pError);

extern const char* const kZeroMeanWarning;
extern const char* const kProportionSumWarning;
extern const char* const kNegativeProportionError;

struct BurstResult {
    bool found = false; // a shut sojourn of at least the criterion exists
    int bursts = 0, gaps = 0;
    double meanBurstLength = -1, meanGapLength = -1, meanOpeningsPerBurst = -1, meanInterburst = -1,
           meanOpenPerBurst = -1;
    bool burstMeansDefined = false; // bursts > 0
    bool gapMeanDefined = false;    // gaps > 0
};

// Scans n pairs: shut[0..n], open[0..n-1]; a shut sojourn of at least T
// starts and ends the scanned range, one above T starts a burst.
BurstResult ScanBursts(const float* shut, const float* open, int n, double criterion,
                       double meanOpen);

// The reports: each begins with the caption (at most 79 characters) and
// has "\n" line ends.
std::string SojournReport(const std::string& caption, const SojournHistogram& h, double mean);
// Values of -1 (not analysed) are written as they are; an undefined mean as "n/a".
std::string BurstReport(const std::string& caption, double criterion, const BurstResult& r,
                        bool analysed);
std::string SummaryReport(const std::string& caption, double totalOpen, double totalShut,
                          double meanOpen, double meanShut, int count);
std::string SojournListText(const float* shut, const float* open, int n);

} // namespace patch_analysis
