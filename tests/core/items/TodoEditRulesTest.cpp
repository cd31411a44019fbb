/*
 * Pins down how a to-do's percentage, completed flag and reminder depend on each other. A position
 * on the bar and a ticked box each yield a percentage from plain numbers, while PrepareTodoForSave
 * changes the item it is given and answers whether completion switched a reminder off. No database
 * is involved.
 */
#include "core/items/TodoEditRules.h"

#include <gtest/gtest.h>

using namespace tilvaro;

// The share is (x + 1) / width, rounded half to even and held within 0 to 100. A width of 0 gives
// 0 instead of a division.
TEST(TodoEditRules, DragPercent)
{
    struct Case {
        int x, width, percent;
    };
    const Case cases[] = {
        {0, 206, 0},     // 1/206 of the bar rounds to 0
        {1, 206, 1},     // 2/206 = 0.97
        {205, 206, 100}, // the right end
        {300, 206, 100}, // past the right end
        {-50, 206, 0},   // past the left end
        {102, 206, 50},  // 103/206 is exactly one half
        {0, 200, 0},     // 0.5 rounds to the even 0
        {2, 200, 2},     // 1.5 rounds to the even 2
        {4, 200, 2},     // 2.5 rounds to the even 2
        {10, 0, 0},      // a bar without width
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragPercent(c.x, c.width), c.percent) << c.x << " of " << c.width;
}

TEST(TodoEditRules, CompletedToggle)
{
    EXPECT_EQ(PercentAfterCompletedToggle(true, 1), 100);
    // Unticking a full bar steps back to 90, since PrepareTodoForSave turns 100 into completed
    // again; a lower percentage such as 40 stays.
    EXPECT_EQ(PercentAfterCompletedToggle(false, 100), 90);
    EXPECT_EQ(PercentAfterCompletedToggle(false, 40), 40);
}

TEST(TodoEditRules, PrepareForSave)
{
    struct Case {
        const char* name;
        int completion;
        bool complete, alarm, sound;
        const char* path;
        bool wantComplete, wantAlarm, wantSound;
        const char* wantPath;
        bool closed;
    };
    const Case cases[] = {
        {"completed with reminder", 100, true, true, true, "DefaultAlarm.wav", true, false, false, "", true},
        {"full bar completes", 100, false, true, true, "a.wav", true, false, false, "", true},
        {"reminder kept", 40, false, true, true, "a.wav", false, true, true, "a.wav", false},
        {"sound off clears the file", 40, false, true, false, "a.wav", false, true, false, "", false},
        {"completed without reminder", 100, true, false, false, "", true, false, false, "", false},
    };
    for (const Case& c : cases) {
        TTodoData t;
        t.Completion = c.completion;
        t.Complete = c.complete;
        t.Alarm = c.alarm;
        t.SoundAlarm = c.sound;
        t.SoundPath = c.path;
        // This call must come first, because the checks below read what it changed in t.
        EXPECT_EQ(PrepareTodoForSave(t), c.closed) << c.name;
        EXPECT_EQ(t.Complete, c.wantComplete) << c.name;
        EXPECT_EQ(t.Alarm, c.wantAlarm) << c.name;
        EXPECT_EQ(t.SoundAlarm, c.wantSound) << c.name;
        EXPECT_EQ(t.SoundPath, c.wantPath) << c.name;
    }
}
