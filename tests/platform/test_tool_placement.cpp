// Where a modeless tool opens: beside what it must leave in view when the
// screen has room, otherwise where it hides least of it.

#include <gtest/gtest.h>

#include "platform/ui/ToolPlacement.h"

namespace {

TEST(ToolPlacement, OpensBesideWhatItMustNotHide) {
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect keep;
        QSize size;
        QPoint expected;
    } cases[] = {
        {"room on the right", {100, 200, 600, 400}, {300, 200}, {700, 299}},
        {"room on the left only", {500, 200, 780, 400}, {300, 200}, {200, 299}},
        {"room below only", {0, 0, 1280, 700}, {300, 200}, {489, 700}},
        {"room above only", {0, 300, 1280, 724}, {300, 200}, {489, 100}},
        // The traces fill the screen but for a strip 80 wide: the tool goes
        // against the right edge, over as little of them as it can.
        {"no room", {0, 0, 1200, 1024}, {300, 200}, {980, 411}},
    };
    for (const auto& c : cases) {
        const QPoint at = PlaceClearOf(c.size, c.keep, screen);
        EXPECT_EQ(at, c.expected) << c.name;
        EXPECT_TRUE(screen.contains(QRect(at, c.size))) << c.name;
    }
}

} // namespace
