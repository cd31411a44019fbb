/*
 * Turns typed text such as "3 Minutes" into seconds: ParseSnoozeDelay finds the unit word, and
 * CountOr1 reads what stands before it.
 */
#include "core/calendar/SnoozeDelay.h"

#include "core/util/SoundFiles.h"

#include <charconv>
#include <limits>

namespace tilvaro {

const char* const kSnoozeUnitMessage = "Please input unit e.g. \"Minute\" or \"Hour\" or \"Day\" after "
                                       "number\re.g. : \"3 Minutes\" or  \"2 Hours\"";

namespace {

// A whole number as the user may type it: an optional sign and decimal
// digits, within 32 bits; anything else counts as one.
int64_t CountOr1(const std::string& text)
{
    const std::string t = TrimText(text);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // std::from_chars takes a minus sign but no plus, so the plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    int32_t n = 0;
    const auto res = std::from_chars(first, last, n);
    // The whole text must be used up, so "2.5" and numbers beyond 32 bits count as one.
    if (res.ec != std::errc() || res.ptr != last || first == last)
        return 1;
    return n;
}

} // namespace

std::optional<int64_t> ParseSnoozeDelay(const std::string& text)
{
    std::string upper = text;
    // Changes ASCII letters only and keeps the length, so a position found in upper also fits
    // text.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    struct Unit {
        const char* word;
        int64_t seconds;
    };
    // The order decides, not the position: "1 day 2 hours" finds HOUR first, "1 day 2" is no
    // number, and the result is 3600.
    for (const Unit unit : {Unit{"MINUTE", 60}, Unit{"HOUR", 3600}, Unit{"DAY", 86400}}) {
        const size_t at = upper.find(unit.word);
        if (at != std::string::npos)
            return CountOr1(text.substr(0, at)) * unit.seconds;
    }
    return std::nullopt;
}

} // namespace tilvaro
