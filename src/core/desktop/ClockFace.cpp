/*
 * Turns a moment into what the desktop clock draws and reads aloud. DigitsOf reduces the moment to
 * four plates, a half of the day and a weekday, and SpokenClock works from that result alone, so
 * speech and picture agree. The remaining functions supply skin positions, the weekday's picture
 * name and the scaled size. They share no state.
 */
#include "core/desktop/ClockFace.h"

#include "core/desktop/DeskCalSkin.h"

#include <algorithm>
#include <cstdio>

namespace tilvaro::desk {

ClockSkinKeys ReadClockSkin(const IniFile& ini)
{
    // Each default position is handed to readInteger as the fallback; the keys run from num1Left
    // to num4Top.
    ClockSkinKeys k;
    for (size_t n = 0; n < 4; ++n) {
        const std::string base = "num" + std::to_string(n + 1);
        k.numLeft[n] = ini.readInteger("SKIN", base + "Left", k.numLeft[n]);
        k.numTop[n] = ini.readInteger("SKIN", base + "Top", k.numTop[n]);
    }
    k.weekLeft = ini.readInteger("SKIN", "weekLeft", k.weekLeft);
    k.weekTop = ini.readInteger("SKIN", "weekTop", k.weekTop);
    k.apmLeft = ini.readInteger("SKIN", "apmLeft", k.apmLeft);
    k.apmTop = ini.readInteger("SKIN", "apmTop", k.apmTop);
    k.RefLeft = ini.readInteger("SKIN", "RefLeft", k.RefLeft);
    k.RefTop = ini.readInteger("SKIN", "RefTop", k.RefTop);
    return k;
}

const char* ClockWeekdayFile(int weekday)
{
    static const char* const files[7] = {"Sunday.png",   "Monday.png", "Tuesday.png", "Wednesday.png",
                                         "Thursday.png", "Friday.png", "Saturday.png"};
    // Clamping keeps the index inside the table: 0 gives Sunday.png, 9 gives Saturday.png.
    return files[std::clamp(weekday, 1, 7) - 1];
}

ClockDigits DigitsOf(DateTime moment, bool twentyFourHour)
{
    ClockDigits d;
    int hour = moment.hour();
    const int minute = moment.minute();
    if (!twentyFourHour) {
        d.half = hour < 12 ? ClockDigits::Half::AM : ClockDigits::Half::PM;
        // 0:05 becomes 12:05 AM and 13:05 becomes 1:05 PM.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    d.digits = {hour / 10, hour % 10, minute / 10, minute % 10};
    // Only 12-hour mode blanks a leading zero: 21:05 gives {10, 9, 0, 5}, while 09:05 in 24-hour
    // mode keeps its 0.
    if (!twentyFourHour && d.digits[0] == 0)
        d.digits[0] = 10;
    d.weekday = moment.dayOfWeek() + 1;
    return d;
}

std::string SpokenClock(const ClockDigits& d)
{
    static const char* const names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    std::string out;
    for (size_t i = 0; i < d.digits.size(); ++i) {
        if (i == 2)
            out += ':';
        if (d.digits[i] >= 0 && d.digits[i] <= 9)
            out += static_cast<char>('0' + d.digits[i]);
    }
    if (d.half != ClockDigits::Half::None)
        out += d.half == ClockDigits::Half::AM ? " AM" : " PM";
    if (d.weekday >= 1 && d.weekday <= 7) {
        out += ", ";
        out += names[d.weekday - 1];
    }
    return out;
}

std::string MinuteText(DateTime moment)
{
    const Date date = moment.date();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day, moment.hour(),
                  moment.minute());
    return buf;
}

Size ScaledClockSize(int width, int height, int percent)
{
    const int p = std::clamp(percent, 1, 800);
    // 125 at 50 % is 62.5, which becomes 62.
    return {RoundHalfEven(width * p / 100.0), RoundHalfEven(height * p / 100.0)};
}

int ClockDetailFactor(int percent)
{
    // 150 gives 2, 400 still gives 4, and 401 falls through to 8.
    for (int factor : {1, 2, 4})
        if (percent <= 100 * factor)
            return factor;
    return 8;
}

} // namespace tilvaro::desk
