/*
 * Turns the open and shut times of a patch record into binned counts, predicted exponential
 * curves, chi-square values, burst statistics and plain-text reports. SojournHistogram holds the
 * counts and predictions that SojournReport later prints. CountLogBins has to run before
 * Recompute, because the log test there compares logPred with the logCounts it left behind.
 * AdjustProportions corrects the mixture's proportions, whose sum Recompute does not check.
 * ScanBursts works on the raw times and passes its BurstResult to BurstReport, with flags telling
 * which means exist.
 */
#include "models/patch/PatchAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace patch_analysis {

// Indexed by degrees of freedom minus one: 3.841 is for 1 and 54.572 for 39. kChiSquare01 has the
// same layout, and the range check in ClassifyChiSquare depends on both lengths.
const double kChiSquare05[39] = {3.841,  5.991,  7.815,  9.488,  11.070, 12.592, 14.067, 15.507,
                                 16.919, 18.307, 19.675, 21.026, 22.362, 23.685, 24.996, 26.296,
                                 27.587, 28.869, 30.144, 31.410, 32.671, 33.924, 35.172, 36.415,
                                 37.652, 38.885, 40.113, 41.337, 42.557, 43.773, 44.985, 46.194,
                                 47.400, 48.602, 49.802, 50.998, 52.192, 53.384, 54.572};
const double kChiSquare01[39] = {6.635,  9.210,  11.345, 13.277, 15.086, 16.812, 18.475, 20.090,
                                 21.666, 23.209, 24.725, 26.217, 27.688, 29.141, 30.578, 32.000,
                                 33.409, 34.805, 36.191, 37.566, 38.932, 40.289, 41.638, 42.980,
                                 44.314, 45.642, 46.963, 48.278, 49.588, 50.892, 52.191, 53.486,
                                 54.776, 56.061, 57.342, 58.619, 59.893, 61.162, 62.428};

const char* const kZeroMeanWarning = "WARNING: if the exponential mean is zero, the proportion "
                                     "must be zero too. Setting proportion to zero.";
const char* const kProportionSumWarning = "WARNING: the total proportions of exponential means "
                                          "must equal 1. Adjusting last non-zero value.";
const char* const kNegativeProportionError = "The proportions cannot be adjusted to a total of 1: "
                                             "the last non-zero proportion would become negative. "
                                             "Please correct the proportions.";

namespace {
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // vsnprintf cuts the text at 511 characters, so a longer line would lose its end; callers
    // format one short line at a time.
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Odd maxima go up by one, so the half-height label is whole.
int EvenMaximum(int m) {
    return m % 2 ? m + 1 : m;
}
} // namespace

// The range check keeps df - 1 inside the tables and also catches the 0 or -1 that Recompute
// leaves when too few bins qualify. A value equal to a critical value counts as reaching it: with
// df 1, 3.841 gives "p=0.05-0.01" and 6.635 gives "p<0.01".
std::string ClassifyChiSquare(double x, int df) {
    if (df < 1 || df > 39) return "no data";
    if (x < kChiSquare05[df - 1]) return "p>0.05";
    if (x < kChiSquare01[df - 1]) return "p=0.05-0.01";
    return "p<0.01";
}

std::string DfText(int df) {
    return Printf("df=%2d", df);
}

void SojournHistogram::CountLogBins() {
    std::fill(std::begin(logCounts), std::end(logCounts), 0);
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        const double t = data[i];
        // Written as a negated range so that a NaN is skipped too; values outside the six decades
        // are not counted in any bin.
        if (!(t >= 0.01 && t <= 10000.0)) continue;
        // Each bin spans 6/40 = 0.15 decade. A time of 1 ms gives (0 + 2) * 40 / 6 = 13.3, so bin
        // 13; exactly 10000 ms gives 40 and is held at bin 39.
        const int bin = std::min(kBins - 1, int((std::log10(t) + 2.0) * kBins / 6.0));
        largest = std::max(largest, ++logCounts[bin]);
    }
    // The maximum is for the square root of the counts: a largest count of 16 gives 4 + 1 = 5,
    // raised to 6. No data gives 2, the same as the initial value.
    logMax = EvenMaximum(int(std::sqrt(double(largest))) + 1);
}

void SojournHistogram::Recompute() {
    std::fill(std::begin(linear), std::end(linear), 0);
    std::fill(std::begin(ln), std::end(ln), 0.0);
    for (int i = 0; i < count; ++i) {
        const double x = data[i] * kBins / timebase;
        // The last bin collects everything from its lower edge up. With a timebase of 4 ms, 0.25
        // ms gives x = 2.5 and bin 2, while 3.9 ms and above goes to bin 39. Comparing before the
        // cast keeps a huge x from overflowing int.
        ++linear[x <= kBins - 1 ? int(x) : kBins - 1];
    }
    double largest = 0;
    for (int i = 0; i < kBins; ++i) {
        // The logarithm of an empty bin would be minus infinity, so 0 stands in for it; a count of
        // 1 gives 0 as well.
        ln[i] = linear[i] > 0 ? std::log(double(linear[i])) : 0.0;
        largest = std::max(largest, ln[i]);
    }
    lnMax = EvenMaximum(int(largest) + 1);

    const double n = count, w = BinWidth();
    // Width of a log bin in natural-log units, ln(1000000) / 40, about 0.345; the prediction below
    // needs it in the same units as its density.
    const double delta = (std::log(10000.0) - std::log(0.01)) / kBins;
    std::fill(std::begin(linearPred), std::end(linearPred), 0.0);
    std::fill(std::begin(logPred), std::end(logPred), 0.0);
    for (int k = 0; k < kComponents; ++k) {
        // Unused components may have a mean of 0, and skipping them avoids dividing by it. The
        // first component is taken whatever its proportion, so mean[0] must be above 0.
        if (k > 0 && !(prop[k] > 0)) continue;
        const double p = prop[k], tau = mean[k];
        for (int i = 0; i < kBins; ++i) {
            // Density at the bin's midpoint times width and count. With 1000 values, p = 1, tau =
            // 1 and w = 0.1, the first bin gets 1000 * 0.1 * exp(-0.05), about 95.1.
            linearPred[i] += n * w * (p / tau) * std::exp(-(i + 0.5) * w / tau);
            const double t = std::exp(std::log(0.01) + (i + 0.5) * delta);
            // The factor t converts the density per ms into one per unit of ln t, which is why the
            // curve of a component peaks where t equals tau.
            logPred[i] += n * delta * (p / tau) * t * std::exp(-t / tau);
        }
    }
    linearChi = logChi = 0;
    linearDf = logDf = 0;
    // startBin counts from 1; a value of 0 or less starts at the first bin, through the check
    // below.
    for (int i = startBin - 1; i < kBins; ++i) {
        if (i < 0) continue;
        // The last linear bin holds all longer times while its prediction covers a single bin
        // width, so it stays out of the test. Bins with fewer than 4 expected values are left out
        // as well.
        if (i <= kBins - 2 && linearPred[i] >= 4.0) {
            const double d = linear[i] - linearPred[i];
            linearChi += d * d / linearPred[i];
            ++linearDf;
        }
        if (logPred[i] >= 4.0) {
            const double d = logCounts[i] - logPred[i];
            logChi += d * d / logPred[i];
            ++logDf;
        }
    }
    // Degrees of freedom are the bins used minus one. No usable bin gives -1, and a full log test
    // gives 40 - 1 = 39, the last entry of the critical-value tables.
    --linearDf;
    --logDf;
}

// Works on prop in place, so proportions set to 0 for a zero mean stay 0 even when the function
// then returns false.
bool AdjustProportions(double prop[kComponents], const double mean[kComponents],
                       std::vector<std::string>* warnings, std::string* error) {
    for (int k = 1; k < kComponents; ++k)
        if (mean[k] == 0 && prop[k] != 0) {
            if (warnings) warnings->push_back(kZeroMeanWarning);
            prop[k] = 0;
        }
    const double sum = prop[0] + prop[1] + prop[2] + prop[3];
    // The comparison is exact, so a sum that misses 1 by rounding alone is adjusted too.
    if (sum == 1.0) return true;
    // Falls back to the first component when no other is above 0, so four zeros become 1, 0, 0, 0.
    int last = 0;
    for (int k = kComponents - 1; k > 0; --k)
        if (prop[k] > 0) {
            last = k;
            break;
        }
    // A proportion below 0 would make negative predictions; a difference
    // within rounding of 0 is 0 (1, 0.3, 0, 0 makes the second exactly 0).
    const double adjusted = prop[last] + (1.0 - sum);
    // For 1.2, 0.1, 0, 0 the sum is 1.3 and the second would become 0.1 - 0.3 = -0.2, so it is
    // refused. For 0.5, 0.3, 0, 0 the second becomes 0.5.
    if (adjusted < -1e-9) {
        if (error) *error = kNegativeProportionError;
        return false;
    }
    if (warnings) warnings->push_back(kProportionSumWarning);
    prop[last] = std::max(0.0, adjusted);
    return true;
}

BurstResult ScanBursts(const float* shut, const float* open, int n, double T, double meanOpen) {
    BurstResult r;
    int s = -1;
    // Reads shut[n] as well, so shut must hold one more value than open.
    for (int i = 0; i <= n; ++i)
        if (shut[i] >= T) {
            s = i;
            break;
        }
    if (s < 0) return r;
    r.found = true;
    int e = -1;
    for (int i = n - 1; i >= s; --i)
        if (shut[i] >= T) {
            e = i;
            break;
        }
    double interburst = 0, burstTime = 0, gapTime = 0;
    // Pair i is a shut time and the opening after it. Stopping before e leaves out the last long
    // shut time, which merely closes the final burst. With T = 5, shut 10, 1, 8 and open 2, 3, 4
    // there is one burst of 2 + 1 + 3 = 6 ms, with one gap of 1 ms. A single long shut time gives
    // s == e and no burst.
    for (int i = s; i < e; ++i) {
        if (shut[i] > T) {
            ++r.bursts;
            interburst += shut[i];
            burstTime += open[i];
        } else {
            ++r.gaps;
            gapTime += shut[i];
            burstTime += shut[i] + open[i];
        }
    }
    // The flags guard the divisions below; an undefined mean keeps its initial -1.
    r.burstMeansDefined = r.bursts > 0;
    r.gapMeanDefined = r.gaps > 0;
    if (r.burstMeansDefined) {
        r.meanBurstLength = burstTime / r.bursts;
        r.meanInterburst = interburst / r.bursts;
        r.meanOpeningsPerBurst = double(n) / r.bursts;
        r.meanOpenPerBurst = double(n) / r.bursts * meanOpen;
    }
    if (r.gapMeanDefined) r.meanGapLength = gapTime / r.gaps;
    return r;
}

namespace {
std::string Caption(const std::string& caption) {
    return caption.substr(0, 79);
}
} // namespace

std::string SojournReport(const std::string& caption, const SojournHistogram& h, double mean) {
    std::string out = Caption(caption);
    out += Printf("\n\nData count = %d\n", h.count);
    out += Printf("Mean sojurn = %lf ms\n", mean);
    out += Printf("Bin width  = %lf ms\n", h.BinWidth());
    out += "Exponential component\tProportion\tExponential mean\n";
    const char* const names[4] = {"1st", "2nd", "3rd", "4th"};
    for (int k = 0; k < kComponents; ++k)
        out += Printf("%s component        \t%lf\t%lf\n", names[k], h.prop[k], h.mean[k]);
    out += Printf("Start bin for Chi Squared test of exponential fit = %d\n", h.startBin);
    out += Printf("Chi Squared value for Normal and Ln Y display = %lf\n", h.linearChi);
    out += Printf("D.F. for Normal and Ln Y display = %d\n", h.linearDf);
    out += "\n";
    out += "Bin (ms)\t\tCount \t\tPredicted count (exponential)\n";
    // The edges are built up by adding the bin width. The final bin is printed apart, with a lower
    // edge and no prediction, because it has no upper limit.
    double lower = 0;
    for (int i = 0; i < kBins - 1; ++i) {
        out += Printf("%lf - %lf\t\t%6d\t\t%lf\n", lower, lower + h.BinWidth(), h.linear[i],
                      h.linearPred[i]);
        lower += h.BinWidth();
    }
    out += Printf("%lf and above\t\t%6d\n", lower, h.linear[kBins - 1]);
    out += Printf("Chi Squared value for Log X display = %lf\n", h.logChi);
    out += Printf("D.F. for Log X display = %d\n", h.logDf);
    out += "\n";
    out += "Bin (ms)\t\tCount \t\tPredicted count (exponential)\n";
    // The exponent of ten of the bin's lower edge, in the 0.15 steps CountLogBins uses: the first
    // bin runs from 0.01 to about 0.0141 ms.
    double e = -2.0;
    for (int i = 0; i < kBins; ++i) {
        out += Printf("%lf - %lf\t\t%6d\t\t%lf\n", std::pow(10.0, e), std::pow(10.0, e + 0.15),
                      h.logCounts[i], h.logPred[i]);
        e += 0.15;
    }
    return out;
}

std::string BurstReport(const std::string& caption, double criterion, const BurstResult& r,
                        bool analysed) {
    // Before an analysis the initial -1 is printed as a number; after one, a mean without data
    // becomes "n/a".
    auto value = [analysed](double v, bool defined, const char* format) {
        if (analysed && !defined) return std::string("n/a");
        return Printf(format, v);
    };
    std::string out = Caption(caption);
    out += Printf("\n\nMinimum time between bursts (user definition) = %lf ms\n", criterion);
    out += "Mean number of openings per burst: = " +
           value(r.meanOpeningsPerBurst, r.burstMeansDefined, "%lf") + "\n";
    out += "Mean burst length = " + value(r.meanBurstLength, r.burstMeansDefined, "%lf") + " ms\n";
    out +=
        "Mean interburst length = " + value(r.meanInterburst, r.burstMeansDefined, "%lf") + " ms\n";
    out +=
        "Mean intraburst gap length =" + value(r.meanGapLength, r.gapMeanDefined, "%lf") + " ms\n";
    out += "Mean total open time per burst = " +
           value(r.meanOpenPerBurst, r.burstMeansDefined, "%lf") + " ms\n";
    out += Printf("Number of bursts detected = %.0lf\n", analysed ? double(r.bursts) : -1.0);
    return out;
}

std::string SummaryReport(const std::string& caption, double totalOpen, double totalShut,
                          double meanOpen, double meanShut, int count) {
    std::string out = Caption(caption);
    out += Printf("\n\nTotal record duration = %lf ms\n", totalOpen + totalShut);
    out += Printf("Total open-time duration = %lf ms\n", totalOpen);
    out += Printf("Total closed-time duration  = %lf ms\n", totalShut);
    out += Printf("Mean open duration  = %lf ms\n", meanOpen);
    out += Printf("Mean closed duration =%lf ms\n", meanShut);
    out += Printf("Number of open/closed transition pairs = %d\n", count);
    return out;
}

std::string SojournListText(const float* shut, const float* open, int n) {
    std::string out = "Closed sojurn\t\tOpen sojurn\n";
    // A row normally takes 13 + 2 + 13 + 1 = 29 characters, so 32 each avoids regrowing the
    // string. n must not be negative, as the cast would make it huge.
    out.reserve(size_t(n) * 32 + out.size());
    for (int i = 0; i < n; ++i)
        out += Printf("%13.3f\t\t%13.3f\n", double(shut[i]), double(open[i]));
    return out;
}

} // namespace patch_analysis
