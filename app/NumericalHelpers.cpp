#include "app/NumericalHelpers.h"

#include <cmath>
#include <ctime>

#include "platform/core/Random.h"

double Erf(double x) {
    const double r = 1.0 - std::exp(-ErfComplementExponent(std::fabs(x)));
    return x >= 0.0 ? r : -r;
}

double ErfComplementExponent(double x) {
    const double z = x * 1.414213562;
    return (((83.0 * z + 351.0) * z + 562.0) * z) / (165.0 * z + 703.0);
}

namespace {

enum class RoundDirection { up, down };

double RoundSignificant(double x, int nDigits, RoundDirection direction) {
    if (x == 0.0 || !std::isfinite(x)) return x;
    // Truncation toward zero (not floor) is intended: it puts all of
    // 0.01 < |x| < 1 in decade 0.
    const int k = static_cast<int>(std::log10(std::fabs(x)) + 1.0);
    const int e = k - nDigits;
    // Below the units, divide by 10^-e instead of multiplying by 10^e: powers
    // of ten up to 10^22 are exact doubles, so the result is the double nearest
    // the decimal (0.3, not 0.30000000000000004).
    const bool fractional = e < 0 && e >= -22;
    const double scale = std::pow(10.0, fractional ? -e : e);
    double q = fractional ? x * scale : x / scale;
    // Snap quotients that are whole but for rounding error, so values already
    // on the grid stay there.
    const double nearest = std::round(q);
    if (std::fabs(q - nearest) < 1e-9) q = nearest;
    const double r = direction == RoundDirection::up ? std::ceil(q) : std::floor(q);
    return fractional ? r / scale : r * scale;
}

} // namespace

double RoundUpSignificant(double x, int nDigits) {
    return RoundSignificant(x, nDigits, RoundDirection::up);
}

double RoundDownSignificant(double x, int nDigits) {
    return RoundSignificant(x, nDigits, RoundDirection::down);
}

double GammaLn(double xx) {
    static const double coefficients[6] = {76.18009173,  -86.50532033,  24.01409822,
                                           -1.231739516, 0.00120858003, -0.00000536382};
    double x = xx - 1.0;
    double tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = 1.0;
    for (double c : coefficients) {
        x += 1.0;
        ser += c / x;
    }
    return std::log(2.50662827465 * ser) - tmp;
}

namespace {

constexpr int kShuffleSize = 97;

struct UniformState {
    int initialised = 0;
    double y = 0.0;
    double divisor = 32768.0;
    double table[kShuffleSize + 1] = {}; // entries 1..97; 0 unused
    bool seedOverridden = false;
    unsigned seedOverride = 0;
};

UniformState s_uniform;

} // namespace

void ResetRandomUniformForTest(unsigned seedOverride) {
    s_uniform = UniformState{};
    s_uniform.seedOverridden = true;
    s_uniform.seedOverride = seedOverride;
}

double RandomUniform() {
    UniformState& s = s_uniform;
    if (s.initialised == 0) {
        s.initialised = 1;
        s.divisor = 32768.0;
        RandSeed(s.seedOverridden ? s.seedOverride : static_cast<unsigned>(std::time(nullptr)));
        s.seedOverridden = false;
        // Warm up past the first draws after seeding, which follow the seed closely.
        for (int j = 0; j < kShuffleSize; ++j)
            Rand();
        for (int j = 1; j <= kShuffleSize; ++j)
            s.table[j] = Rand();
        s.y = Rand();
    }
    const int j = static_cast<int>(97.0 * s.y / s.divisor + 1.0);
    s.y = s.table[j];
    s.table[j] = Rand();
    return s.y / s.divisor;
}

double BinomialDeviate(double pp, int n) {
    // Caches for the rejection branch, which is called repeatedly with the same n and p.
    static int nold = -1;
    static double en = 0.0, oldg = 0.0;
    static double pold = -1.0;
    static double pc = 0.0, plog = 0.0, pclog = 0.0;

    if (n <= 0 || !(pp > 0.0)) return 0.0; // NaN too: it would never leave the rejection loop
    if (pp >= 1.0) return n;               // the rejection branch would take log(0)

    // Work with p <= 0.5 and mirror the count at the end.
    const double p = pp <= 0.5 ? pp : 1.0 - pp;
    const double mean = n * p;
    double b;

    if (n < 25) {
        b = 0.0;
        for (int j = 0; j < n; ++j)
            if (RandomUniform() < p) b += 1.0;
    } else if (mean < 1.0) {
        // Counts the uniform draws whose running product stays above exp(-mean).
        const double g = std::exp(-mean);
        double t = 1.0;
        int j;
        for (j = 0; j <= n; ++j) {
            t *= RandomUniform();
            if (t < g) break;
        }
        b = j <= n ? j : n;
    } else {
        if (n != nold) {
            en = n;
            oldg = GammaLn(en + 1.0);
            nold = n;
        }
        if (p != pold) {
            pc = 1.0 - p;
            plog = std::log(p);
            pclog = std::log(pc);
            pold = p;
        }
        const double sq = std::sqrt(2.0 * mean * pc);
        double em, t;
        do {
            double y;
            do {
                y = std::tan(3.141592654 * RandomUniform());
                em = sq * y + mean;
            } while (!(0.0 <= em && em < en + 1.0));
            em = std::floor(em);
            t = 1.2 * sq * (1.0 + y * y) *
                std::exp(oldg - GammaLn(em + 1.0) - GammaLn(en - em + 1.0) + em * plog +
                         (en - em) * pclog);
        } while (!(RandomUniform() <= t)); // written so a NaN t rejects, never accepts
        b = em;
    }

    if (p != pp) b = n - b;
    return b;
}
