// The re-entry guard holds its flag for a scope and gives back what was there.
#include <gtest/gtest.h>

#include "platform/core/ReentryGuard.h"

TEST(ReentryGuardTest, HoldsTheFlagForItsScopeAndClearsItOnEveryWayOut) {
    bool flag = false;
    bool seenInside = false;
    auto handler = [&](bool bEarly) {
        ReentryGuard guard(flag);
        seenInside = flag;
        if (bEarly) return 1;
        return 2;
    };
    EXPECT_EQ(handler(true), 1);
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(flag);
    EXPECT_EQ(handler(false), 2);
    EXPECT_FALSE(flag);
    try {
        ReentryGuard guard(flag);
        throw 0;
    } catch (int) {
    }
    EXPECT_FALSE(flag);
}

TEST(ReentryGuardTest, EndGivesTheFlagBackOnceAndANestedGuardLeavesTheOuterOneSet) {
    bool flag = false;
    {
        ReentryGuard outer(flag);
        {
            ReentryGuard inner(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag); // still inside the outer scope
        outer.End();
        EXPECT_FALSE(flag);
        flag = true; // set by someone else after End: the destructor leaves it
    }
    EXPECT_TRUE(flag);
}
