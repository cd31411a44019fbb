/*
 * Checks the calculations behind a desktop clock face that need no window: the digits for a
 * moment, the scaled size, the factor for composing large faces, the skin positions and the spoken
 * time. Tables of cases run through one loop each, with the input in the failure text. DigitsOf
 * supplies what SpokenClock turns into words, so the last test covers the two as a chain.
 */
#include "core/desktop/ClockFace.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::desk;

TEST(ClockFace, DigitsOfAMoment)
{
    using H = ClockDigits::Half;
    struct Case {
        int hour, minute;
        bool h24;
        std::array<int, 4> digits;
        H half;
    };
    // A 12-hour face holds 10 in the first place where the 24-hour face holds a leading 0: 9:05
    // gives {10, 9, 0, 5} against {0, 9, 0, 5}. Midnight shows as 12 with AM, noon as 12 with PM.
    const Case cases[] = {
        {0, 0, true, {0, 0, 0, 0}, H::None},   {0, 0, false, {1, 2, 0, 0}, H::AM},
        {0, 30, false, {1, 2, 3, 0}, H::AM},   {12, 0, true, {1, 2, 0, 0}, H::None},
        {12, 0, false, {1, 2, 0, 0}, H::PM},   {9, 5, true, {0, 9, 0, 5}, H::None},
        {9, 5, false, {10, 9, 0, 5}, H::AM},   {13, 7, false, {10, 1, 0, 7}, H::PM},
        {23, 59, true, {2, 3, 5, 9}, H::None}, {23, 59, false, {1, 1, 5, 9}, H::PM},
    };
    for (const Case& c : cases) {
        const ClockDigits d = DigitsOf(*DateTime::make(2024, 3, 5, c.hour, c.minute), c.h24);
        EXPECT_EQ(d.digits, c.digits) << c.hour << ":" << c.minute << (c.h24 ? " 24h" : " 12h");
        EXPECT_EQ(d.half, c.half) << c.hour << ":" << c.minute;
        EXPECT_EQ(d.weekday, 3) << "5 March 2024 is a Tuesday";
    }
}

TEST(ClockFace, SizeAtAPercentage)
{
    EXPECT_EQ(ScaledClockSize(200, 78, 150), (Size{300, 117}));
    EXPECT_EQ(ScaledClockSize(200, 78, 25), (Size{50, 20})) << "19.5 goes to the even 20";
    EXPECT_EQ(ScaledClockSize(200, 78, 1), (Size{2, 1}));
    EXPECT_EQ(ScaledClockSize(200, 78, 800), (Size{1600, 624}));
    // Percentages are clamped to 1 to 800 before scaling, so 0 gives the size of 1 and 5000 that
    // of 800.
    EXPECT_EQ(ScaledClockSize(200, 78, 0), (Size{2, 1})) << "below 1 % counts as 1 %";
    EXPECT_EQ(ScaledClockSize(200, 78, 5000), (Size{1600, 624}));
}

TEST(ClockFace, LargeClocksAreComposedAtTheNextDetailFactor)
{
    const std::pair<int, int> cases[] = {{1, 1},   {25, 1},  {100, 1}, {101, 2}, {150, 2}, {200, 2},
                                         {201, 4}, {300, 4}, {400, 4}, {401, 8}, {800, 8}, {5000, 8}};
    for (auto [percent, factor] : cases)
        EXPECT_EQ(ClockDetailFactor(percent), factor) << percent << " %";
}

TEST(ClockFace, SkinKeysAndMinuteText)
{
    const ClockSkinKeys d = ReadClockSkin(IniFile::FromText(""));
    EXPECT_EQ(d.numLeft[3], 3);
    EXPECT_EQ(d.weekTop, 31);
    EXPECT_EQ(d.apmLeft, 58);
    // Key names match in either case, and NUM3 lands at index 2, since the keys count from 1 and
    // the arrays from 0.
    const ClockSkinKeys k = ReadClockSkin(IniFile::FromText("[SKIN]\nNUM3LEFT=90\nnum4Top=x\nRefTop=7\n"));
    EXPECT_EQ(k.numLeft[2], 90);
    EXPECT_EQ(k.numTop[3], 4);
    EXPECT_EQ(k.RefTop, 7);
    EXPECT_EQ(MinuteText(*DateTime::make(2024, 3, 5, 9, 5, 59)), "2024-03-05 09:05");
}

TEST(ClockFace, SpokenAsTheDigitsShowIt)
{
    struct Case {
        int hour, minute;
        bool h24;
        const char* spoken;
    };
    const Case cases[] = {
        {21, 5, false, "9:05 PM, Tuesday"},
        {21, 5, true, "21:05, Tuesday"},
        {0, 0, false, "12:00 AM, Tuesday"},
        {9, 30, true, "09:30, Tuesday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpokenClock(DigitsOf(*DateTime::make(2024, 3, 5, c.hour, c.minute), c.h24)), c.spoken);
}
