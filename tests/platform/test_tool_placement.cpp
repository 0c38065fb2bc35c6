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

namespace {

// A Results view in a main window of 710 x 555 centred on a screen of 1920 x
// 1080 device pixels at each scale (at 2 the window is taller than the
// screen): a tool of 380 x 260 opens over neither the traces nor the button
// column where the screen has room for it, inside the main window where that
// has room, and never over the buttons while it can cover traces instead.
TEST(ToolPlacement, ClearOfTracesAndButtonsInsideTheMainWindowWhereItFits) {
    const QSize tool(380, 260);
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QRect screen(0, 0, int(1920 / scale), int(1080 / scale));
        const QRect main(QPoint(screen.width() / 2 - 355, screen.height() / 2 - 277),
                         QSize(710, 555));
        const struct {
            const char* name;
            QRect view; // the Results pane's view, in the main window
            bool roomInside;
        } cases[] = {
            {"maximised pane", main.adjusted(4, 80, -4, -24), false},
            {"pane in the upper part", QRect(main.topLeft() + QPoint(4, 80), QSize(640, 180)),
             true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const QRect buttons(c.view.topLeft(), QSize(100, c.view.height()));
            const QRect traces(c.view.topLeft() + QPoint(110, 0),
                               QSize(c.view.width() - 110, c.view.height()));
            const QRect at(PlaceClearOfLevels(tool, {{buttons}, {traces}}, main, screen), tool);
            EXPECT_TRUE(screen.contains(at));
            const bool room = screen.width() - main.right() - 1 >= tool.width() ||
                              main.left() >= tool.width() || c.roomInside;
            if (room) {
                EXPECT_FALSE(at.intersects(traces));
                EXPECT_FALSE(at.intersects(buttons));
            } else {
                EXPECT_FALSE(at.intersects(buttons)) << "the buttons stay usable";
            }
            if (c.roomInside) {
                EXPECT_TRUE(main.contains(at));
            }
        }
    }
}

// The main window's start: centred on the screen where it fits the part
// left free by panels, else held so its title and menu bar stay on it.
TEST(ToolPlacement, TheMainWindowStartsCentredWithItsTopOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const struct {
        const char* name;
        QRect available;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {"fits", screen, {800, 600}, {240, 100}},
        {"taller than the screen", screen, {800, 812}, {240, 0}},
        {"wider and taller", screen, {1300, 900}, {0, 0}},
        {"under a panel along the top", {0, 40, 1280, 760}, {800, 740}, {240, 40}},
        {"beside a panel on the left", {64, 0, 1216, 800}, {1200, 600}, {64, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainWindowStart(c.frame, screen, c.available), c.expected) << c.name;
}

} // namespace
