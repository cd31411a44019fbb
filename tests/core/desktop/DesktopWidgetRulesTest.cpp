/*
 * Checks the arithmetic behind a desktop widget: the opacity levels of fading in and out, the
 * correction of a stored position that lies off the work area, and the tracking of a drag. The
 * fading and position rules are plain functions of their arguments. The drag tracker keeps state,
 * so its calls build on one another from press through move to release.
 */
#include "core/desktop/DesktopWidgetRules.h"

#include <gtest/gtest.h>

using namespace tilvaro::desk;

// Levels start at 50 and rise by 25, and the list ends on the exact target: after 250 comes 255,
// not 275. A target below 50 is the only level.
TEST(DesktopWidgetRules, FadeInSteps)
{
    EXPECT_EQ(FadeInSteps(255), (std::vector<int>{50, 75, 100, 125, 150, 175, 200, 225, 250, 255}));
    EXPECT_EQ(FadeInSteps(100), (std::vector<int>{50, 75, 100}));
    EXPECT_EQ(FadeInSteps(30), (std::vector<int>{30}));
    EXPECT_EQ(FadeInSteps(0), (std::vector<int>{0}));
}

// The first level is already one step down, and the list stops before falling to 0 or lower: 60 by
// 25 gives 35 and 10. At least one level is returned, so 10 by 25 gives a single 0.
TEST(DesktopWidgetRules, FadeOutSteps)
{
    EXPECT_EQ(FadeOutSteps(255, 25), (std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5}));
    EXPECT_EQ(FadeOutSteps(255, 10),
              (std::vector<int>{245, 235, 225, 215, 205, 195, 185, 175, 165, 155, 145, 135, 125,
                                115, 105, 95,  85,  75,  65,  55,  45,  35,  25,  15,  5}));
    EXPECT_EQ(FadeOutSteps(60, 25), (std::vector<int>{35, 10}));
    EXPECT_EQ(FadeOutSteps(10, 25), (std::vector<int>{0})) << "a level below 0 shows as 0";
    EXPECT_EQ(FadeOutSteps(0, 10), (std::vector<int>{0}));
}

// A left beyond workWidth - 50 moves to workWidth - w: 1231 exceeds 1230 and becomes 1280 - 156 =
// 1124. A top leaving fewer than 10 pixels visible becomes -10: -69 + 78 = 9 moves, -257 + 267 =
// 10 stays.
TEST(DesktopWidgetRules, PositionCorrections)
{
    struct Case {
        const char* name;
        Position stored;
        int workWidth, w, h;
        Position expected;
    };
    const Case cases[] = {
        {"kept", {5, 120}, 1280, 156, 267, {5, 120}},
        {"far right: flush with the right edge", {5000, 120}, 1280, 156, 267, {1124, 120}},
        {"just inside the 50-pixel margin stays", {1230, 0}, 1280, 156, 267, {1230, 0}},
        {"one beyond it moves", {1231, 0}, 1280, 156, 267, {1124, 0}},
        {"far up: top -10", {5, -1000}, 1280, 156, 267, {5, -10}},
        {"up but still showing 10 pixels stays", {5, -257}, 1280, 156, 267, {5, -257}},
        {"clock size", {1000, -69}, 1024, 200, 78, {824, -10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectPosition(c.stored, c.workWidth, c.w, c.h), c.expected) << c.name;
}

TEST(DesktopWidgetRules, DraggingFollowsTheMouseUnlessLocked)
{
    DragTracker d;
    d.press(10, 20, false);
    EXPECT_TRUE(d.dragging());
    // The new position is the current one plus the mouse's distance from the press point: 100 + 15
    // - 10 = 105 and 100 + 18 - 20 = 98.
    EXPECT_EQ(d.move({100, 100}, 15, 18, false), (Position{105, 98}));
    EXPECT_EQ(d.move({100, 100}, 15, 18, true), (Position{100, 100})) << "locked while dragging";
    d.press(50, 50, false); // a second press while dragging keeps the first press point
    EXPECT_EQ(d.move({100, 100}, 11, 20, false), (Position{101, 100}));
    d.release();
    EXPECT_EQ(d.move({100, 100}, 30, 30, false), (Position{100, 100}));

    DragTracker locked;
    locked.press(10, 20, true);
    EXPECT_FALSE(locked.dragging());
    EXPECT_EQ(locked.move({0, 0}, 40, 40, false), (Position{0, 0})) << "unlocking acts at the next press";
    locked.press(10, 20, false);
    EXPECT_EQ(locked.move({0, 0}, 40, 40, false), (Position{30, 20}));

    DragTracker onButton;
    // The last argument says that the press landed on a button, which starts no drag.
    onButton.press(5, 5, false, true);
    EXPECT_FALSE(onButton.dragging());
}
