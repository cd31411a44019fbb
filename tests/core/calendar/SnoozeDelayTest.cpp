#include "core/calendar/SnoozeDelay.h"

#include <gtest/gtest.h>

using namespace tilvaro;

TEST(SnoozeDelay, ListedAndTypedTexts)
{
    constexpr int64_t kMin = 60, kHour = 3600, kDay = 86400;
    const struct {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {
        // Every delay of the list.
        {"1 Minute", 1 * kMin},
        {"5 Minutes", 5 * kMin},
        {"10 Minutes", 10 * kMin},
        {"15 Minutes", 15 * kMin},
        {"30 Minutes", 30 * kMin},
        {"1 Hour", 1 * kHour},
        {"2 Hours", 2 * kHour},
        {"4 Hours", 4 * kHour},
        {"8 Hours", 8 * kHour},
        {"1 Day", 1 * kDay},
        {"2 Days", 2 * kDay},
        {"3 Days", 3 * kDay},
        {"4 Days", 4 * kDay},
        // Typed: case does not matter, the blank is optional, no count is one.
        {"minute", 1 * kMin},
        {"3 minutes", 3 * kMin},
        {"3minutes", 3 * kMin},
        {"  45   MINUTES  ", 45 * kMin},
        {"x Hours", 1 * kHour},
        {"+7 hours", 7 * kHour},
        {"1.5 hours", 1 * kHour}, // not a whole number
        // The minute and hour words are looked for before the day word.
        {"2 days 3 hours", 1 * kHour},
        {"1 hour 20 minutes", 1 * kMin},
        // No unit.
        {"90", std::nullopt},
        {"", std::nullopt},
        {"soon", std::nullopt},
        // A count beyond 32 bits is not a number either.
        {"99999999999 days", 1 * kDay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSnoozeDelay(c.text), c.seconds) << '"' << c.text << '"';
}
