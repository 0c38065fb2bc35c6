#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "app/NumericalHelpers.h"

// ---------------------------------------------------------------- Erf

TEST(Erf, IsZeroAtZeroAndOdd) {
    EXPECT_EQ(Erf(0.0), 0.0);
    for (double x : {0.1, 0.5, 1.0, 2.5, 7.0})
        EXPECT_EQ(Erf(-x), -Erf(x)) << x;
}

TEST(Erf, FollowsTheTrueErrorFunctionToTheApproximationsAccuracy) {
    // The rational approximation is good to 1.5e-4 absolute everywhere.
    for (double x = -5.0; x <= 5.0; x += 0.01)
        EXPECT_NEAR(Erf(x), std::erf(x), 2e-4) << x;
    EXPECT_NEAR(Erf(3.0), 1.0, 1e-3);
    EXPECT_EQ(Erf(40.0), 1.0);
}

// ---------------------------------------------------------------- significant-digit rounding

TEST(RoundSignificant, Table) {
    struct Case {
        double x;
        int digits;
        double up, down;
    };
    const Case cases[] = {
        {437.0, 2, 440.0, 430.0},
        {-437.0, 2, -430.0, -440.0},
        {1234.5, 3, 1240.0, 1230.0},
        {999.0, 1, 1000.0, 900.0},
        // Every |x| in (0.01, 1) counts as decade 0.
        {0.0437, 2, 0.05, 0.04},
        {-0.0437, 2, -0.04, -0.05},
        {0.05, 1, 0.1, 0.0},
        {0.00437, 2, 0.005, 0.004},
        // Values on the grid stay put.
        {0.3, 1, 0.3, 0.3},
        {440.0, 2, 440.0, 440.0},
        {1.0, 2, 1.0, 1.0},
        {1e6, 2, 1e6, 1e6},
        {0.005, 2, 0.005, 0.005},
        // Values on the grid but for rounding error in their computation.
        {0.1 + 0.2, 1, 0.3, 0.3},
        {4.4 * 100.0, 2, 440.0, 440.0},
        {-(0.1 + 0.2), 1, -0.3, -0.3},
        {0.0, 3, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundUpSignificant(c.x, c.digits), c.up) << c.x << " / " << c.digits;
        EXPECT_EQ(RoundDownSignificant(c.x, c.digits), c.down) << c.x << " / " << c.digits;
    }
}

TEST(RoundSignificant, NonFiniteValuesPassThrough) {
    const double inf = INFINITY;
    EXPECT_EQ(RoundUpSignificant(inf, 2), inf);
    EXPECT_EQ(RoundDownSignificant(-inf, 2), -inf);
    EXPECT_TRUE(std::isnan(RoundUpSignificant(NAN, 2)));
    EXPECT_TRUE(std::isnan(RoundDownSignificant(NAN, 2)));
}

// ---------------------------------------------------------------- GammaLn

// The six-term series reaches about 2e-10 absolute for the arguments below.
constexpr double kGammaLnTolerance = 1e-9;

TEST(GammaLn, MatchesClosedForms) {
    double ln100Factorial = 0.0;
    for (int k = 2; k <= 100; ++k)
        ln100Factorial += std::log(k);
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {1.0, 0.0},
        {2.0, 0.0},
        {3.0, std::log(2.0)},
        {5.0, std::log(24.0)},
        {0.5, 0.5 * std::log(std::numbers::pi)},
        {1.5, std::log(0.5 * std::sqrt(std::numbers::pi))},
        {101.0, ln100Factorial},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GammaLn(c.x), c.expected, kGammaLnTolerance) << c.x;
}

TEST(GammaLn, SatisfiesTheRecurrence) {
    // ln Gamma(x + 1) = ln Gamma(x) + ln x across the range the binomial deviate uses.
    for (double x = 0.25; x < 200.0; x *= 1.7)
        EXPECT_NEAR(GammaLn(x + 1.0) - GammaLn(x), std::log(x), 2 * kGammaLnTolerance) << x;
}

// ---------------------------------------------------------------- RandomUniform

namespace {

// An independent model of the shuffled generator: the recurrence, 97 draws
// thrown away, 97 into the table, one held.
class ShuffledLcgModel {
public:
    explicit ShuffledLcgModel(uint32_t seed) : m_state(seed) {
        for (int i = 0; i < 97; ++i)
            Next();
        for (int i = 1; i <= 97; ++i)
            m_table[i] = Next();
        m_y = Next();
    }
    double Uniform() {
        const int j = 1 + (97 * m_y) / 32768;
        m_y = m_table[j];
        m_table[j] = Next();
        return m_y / 32768.0;
    }

private:
    int Next() {
        m_state = (m_state * 214013 + 2531011) % 4294967296ull;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    uint64_t m_state;
    int m_table[98] = {};
    int m_y = 0;
};

} // namespace

TEST(RandomUniform, FirstValuesAfterResetFollowTheShuffledStream) {
    for (uint32_t seed : {1u, 4242u}) {
        ResetRandomUniformForTest(seed);
        ShuffledLcgModel model(seed);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(RandomUniform(), model.Uniform()) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomUniform, StaysInTheHalfOpenUnitInterval) {
    ResetRandomUniformForTest(20240601u);
    const int n = 100000;
    double sum = 0.0, lo = 1.0, hi = 0.0;
    for (int i = 0; i < n; ++i) {
        const double u = RandomUniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

// ---------------------------------------------------------------- BinomialDeviate

TEST(BinomialDeviate, DegenerateArgumentsGiveTheCertainCount) {
    EXPECT_EQ(BinomialDeviate(0.5, 0), 0.0);
    EXPECT_EQ(BinomialDeviate(0.5, -3), 0.0);
    EXPECT_EQ(BinomialDeviate(0.0, 100), 0.0);
    EXPECT_EQ(BinomialDeviate(-0.2, 100), 0.0);
    EXPECT_EQ(BinomialDeviate(1.0, 100), 100.0);
    EXPECT_EQ(BinomialDeviate(1.5, 10), 10.0);
}

namespace {

struct Moments {
    double mean = 0.0, variance = 0.0;
};

class BinomialSample {
public:
    void Add(double b) { m_values.push_back(b); }
    Moments Get() const {
        Moments m;
        for (double v : m_values)
            m.mean += v;
        m.mean /= m_values.size();
        for (double v : m_values)
            m.variance += (v - m.mean) * (v - m.mean);
        m.variance /= m_values.size() - 1;
        return m;
    }

private:
    std::vector<double> m_values;
};

// Draws are whole numbers in [0, n]; the sample mean sits within six standard
// errors of n p and the sample variance within a quarter of n p (1 - p).
void ExpectBinomial(const BinomialSample& sample, int draws, double p, int n) {
    const double mean = n * p, variance = n * p * (1.0 - p);
    const Moments m = sample.Get();
    EXPECT_NEAR(m.mean, mean, 6.0 * std::sqrt(variance / draws)) << "p " << p << " n " << n;
    EXPECT_NEAR(m.variance, variance, 0.25 * variance) << "p " << p << " n " << n;
}

void ExpectWholeInRange(double b, int n) {
    ASSERT_EQ(b, std::floor(b));
    ASSERT_GE(b, 0.0);
    ASSERT_LE(b, n);
}

} // namespace

TEST(BinomialDeviate, EveryBranchGivesBinomialCounts) {
    struct Case {
        double p;
        int n;
    };
    const Case cases[] = {
        {0.5, 10},  {0.9, 10},    // direct counting, plain and mirrored
        {0.01, 50}, {0.99, 50},   // small mean, plain and mirrored
        {0.3, 100}, {0.9, 100},   // rejection, plain and mirrored
        {0.5, 25},  {0.05, 1000}, // rejection at its smallest n and a long tail
    };
    const int draws = 4000;
    ResetRandomUniformForTest(777u);
    for (const Case& c : cases) {
        BinomialSample sample;
        for (int i = 0; i < draws; ++i) {
            const double b = BinomialDeviate(c.p, c.n);
            ExpectWholeInRange(b, c.n);
            sample.Add(b);
        }
        ExpectBinomial(sample, draws, c.p, c.n);
    }
}

TEST(BinomialDeviate, AlternatingArgumentsRefreshTheCachedTerms) {
    // The rejection branch caches terms of n and p; interleaved calls must not
    // reuse one argument set's terms for the other.
    ResetRandomUniformForTest(31337u);
    const int draws = 4000;
    BinomialSample a, b;
    for (int i = 0; i < draws; ++i) {
        a.Add(BinomialDeviate(0.3, 100));
        b.Add(BinomialDeviate(0.6, 40));
    }
    ExpectBinomial(a, draws, 0.3, 100);
    ExpectBinomial(b, draws, 0.6, 40);
}
