#pragma once
// The desktop clock's skin keys, the digits it shows for a moment, and its
// size at a percentage.
#include "core/settings/IniFile.h"
#include "core/util/DateTime.h"

#include <array>
#include <optional>
#include <string>

namespace tilvaro::desk {

/// Positions in the 100 % picture (section "SKIN" of the clock's skin.ini).
struct ClockSkinKeys {
    std::array<int, 4> numLeft{3, 3, 3, 3};
    std::array<int, 4> numTop{4, 4, 4, 4};
    int weekLeft = 4, weekTop = 31;
    int apmLeft = 58, apmTop = 31;
    int RefLeft = 3, RefTop = 3;
};
ClockSkinKeys ReadClockSkin(const IniFile& ini);

/// The picture files of a clock skin.
inline constexpr const char* kClockBackground = "Background.png";
inline constexpr const char* kClockPlate = "blankNumber.png";
inline constexpr const char* kClockReflection = "Reflection.png";
/// "Sunday.png" ... "Saturday.png" (1 = Sunday).
const char* ClockWeekdayFile(int weekday);

inline constexpr const char* kDefaultClockSkin = "myGlass";

/// The digit values 0-9, or 10 for a blank plate; AM/PM only in 12-hour mode.
struct ClockDigits {
    std::array<int, 4> digits{0, 0, 0, 0};
    enum class Half { None, AM, PM } half = Half::None;
    int weekday = 1; // 1 = Sunday
    friend bool operator==(const ClockDigits&, const ClockDigits&) = default;
};
ClockDigits DigitsOf(DateTime moment, bool twentyFourHour);
/// The clock as a screen reader reads it, from the digits it shows: "9:05 PM,
/// Tuesday", or "21:05, Tuesday" in 24-hour mode (a blank plate is left out).
std::string SpokenClock(const ClockDigits& digits);

/// "yyyy-mm-dd hh:nn": the picture changes only when this text does.
std::string MinuteText(DateTime moment);

/// The clock's size at a percentage (each side rounded, ties to even);
/// percentages outside 1-800 are taken as their nearest bound.
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
Size ScaledClockSize(int width, int height, int percent);

/// How many times the 100 % size a clock shown at `percent` is composed
/// before it is brought to its size: 1 up to 100 %, above that the smallest
/// of 2, 4 and 8 that reaches the percentage, so that large clocks are made
/// smaller from pictures drawn large rather than enlarged from small ones.
int ClockDetailFactor(int percent);

} // namespace tilvaro::desk
