#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace {

// The generator's recurrence, recomputed here so the tests do not trust the
// code under test for their expectations.
std::vector<int> LcgStream(uint32_t seed, int count) {
    std::vector<int> out;
    uint64_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = (state * 214013 + 2531011) % 4294967296ull;
        out.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return out;
}

std::vector<int> Draw(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Rand());
    return out;
}

} // namespace

// Runs in a freshly started copy of the program, so no earlier test can have
// moved the stream before the first draw.
TEST(RandDeathTest, UnseededStreamIsTheSeedOneStream) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(Draw(20) == LcgStream(1, 20) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(Rand, SeedOneGivesTheKnownFirstValues) {
    static_assert(RAND_RANGE_MAX == 32767);
    RandSeed(1);
    EXPECT_EQ(Draw(10),
              (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
}

TEST(Rand, FollowsTheRecurrenceForAnySeed) {
    for (uint32_t seed : {0u, 2u, 12345u, 0xFFFFFFFFu}) {
        RandSeed(seed);
        EXPECT_EQ(Draw(1000), LcgStream(seed, 1000)) << "seed " << seed;
    }
}
