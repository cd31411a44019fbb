/*
 * Writes a date-time as text by walking a format string once from left to right. FormatDateTime
 * builds a Formatter, which splits the value into its parts up front, and append then turns runs
 * of specifier letters into output. Specifiers that stand for a settings format call append again
 * one level deeper, until kMaxNesting stops them. Two pieces of state live for one append call
 * only: the last letter seen, which decides between month and minute, and the 12-hour flag.
 */
#include "core/util/FormatDateTime.h"

#include <algorithm>
#include <cstdio>

namespace tilvaro {

namespace {

constexpr const char* kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr const char* kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonthNames[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};

// Formats within formats (ddddd, c, t) may nest one level, no deeper, so a
// settings format that names itself cannot recurse without end.
constexpr int kMaxNesting = 2;

bool isMultiByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// pos must not exceed s.size(), or the unsigned subtraction would wrap and the loop read past the
// end.
bool startsWithNoCase(std::string_view s, size_t pos, std::string_view prefix)
{
    if (s.size() - pos < prefix.size())
        return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (asciiUpper(s[pos + k]) != asciiUpper(prefix[k]))
            return false;
    return true;
}

// digits is a least width, not a limit: 5 gives 05 at width 2, and 12 stays 12 at width 1.
void appendNumber(std::string& out, long long value, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digits, value);
    out += buf;
}

class Formatter {
public:
    Formatter(DateTime dt, const FormatSettings& s)
        : s_(s), date_(dt.date()), dayOfWeek_(dt.dayOfWeek()), hour_(dt.hour()), minute_(dt.minute()),
          second_(dt.second())
    {
    }

    void append(std::string& out, std::string_view f, int level) const
    {
        // The outer format is level 0 and one inside it level 1; anything deeper adds no text. A
        // short date format of ddddd thus ends as an empty string.
        if (level >= kMaxNesting)
            return;
        char lastToken = ' ';
        bool twelveHour = false;
        size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i];
            if (isMultiByte(starter)) {
                out += starter;
                ++i;
                // Forgets the hour, so an m after a multi-byte character is a month even when an
                // hour came before it.
                lastToken = ' ';
                continue;
            }
            ++i;
            char token = asciiUpper(starter);
            if (token >= 'A' && token <= 'Z') {
                // In hh:mm the colon leaves lastToken at H, so mm becomes N. lastToken is then N,
                // and a further mm writes the month again.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            // The run of the very character that started the specifier.
            auto count = [&] {
                // Counting also moves i past the run, so a second call for the same specifier
                // would give 1.
                const size_t start = i;
                while (i < f.size() && f[i] == starter)
                    ++i;
                return static_cast<int>(i - start) + 1;
            };
            switch (token) {
            case 'Y':
                if (count() <= 2)
                    appendNumber(out, date_.year % 100, 2);
                else
                    appendNumber(out, date_.year, 4);
                break;
            case 'M': {
                const int n = count();
                if (n <= 2)
                    appendNumber(out, date_.month, n);
                else
                    out += (n == 3 ? kShortMonthNames : kLongMonthNames)[date_.month - 1];
                break;
            }
            case 'D': {
                const int n = count();
                if (n <= 2)
                    appendNumber(out, date_.day, n);
                else if (n == 3)
                    out += kShortDayNames[dayOfWeek_];
                else if (n == 4)
                    out += kLongDayNames[dayOfWeek_];
                else
                    append(out, n == 5 ? s_.shortDateFormat : s_.longDateFormat, level + 1);
                break;
            }
            case 'H': {
                // The run is consumed whole even when longer than two, and only then does i stand
                // where the search for am/pm has to start.
                const int n = std::min(count(), 2);
                if (amPmFollows(f, i))
                    twelveHour = true;
                int h = hour_;
                // The flag stays set for the rest of this format. Hour 0 becomes 12, 12 stays and
                // 13 becomes 1.
                if (twelveHour) {
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                appendNumber(out, h, n);
                break;
            }
            case 'N':
                appendNumber(out, minute_, std::min(count(), 2));
                break;
            case 'S':
                appendNumber(out, second_, std::min(count(), 2));
                break;
            case 'Z':
                appendNumber(out, 0, std::min(count(), 3));
                break;
            case 'T':
                append(out, count() == 1 ? s_.shortTimeFormat : s_.longTimeFormat, level + 1);
                break;
            case 'C':
                // Called only to skip the run: ccc counts as one c.
                count();
                append(out, s_.shortDateFormat, level + 1);
                if (hour_ != 0 || minute_ != 0 || second_ != 0) {
                    out += ' ';
                    append(out, s_.longTimeFormat, level + 1);
                }
                break;
            case 'A': {
                const size_t at = i - 1;
                if (startsWithNoCase(f, at, "am/pm")) {
                    // The format's own letters are copied, which keeps their case; at + 3 is where
                    // the second half of AM/PM begins.
                    out += f.substr(hour_ >= 12 ? at + 3 : at, 2);
                    i = at + 5;
                    twelveHour = true;
                } else if (startsWithNoCase(f, at, "a/p")) {
                    out += f[hour_ >= 12 ? at + 2 : at];
                    i = at + 3;
                    twelveHour = true;
                } else if (startsWithNoCase(f, at, "ampm")) {
                    out += hour_ < 12 ? s_.timeAMString : s_.timePMString;
                    i = at + 4;
                    twelveHour = true;
                } else if (startsWithNoCase(f, at, "aaaa")) {
                    // aaaa is tested before aaa, which would match it too and leave one a over to
                    // be copied.
                    out += kLongDayNames[dayOfWeek_];
                    i = at + 4;
                } else if (startsWithNoCase(f, at, "aaa")) {
                    out += kShortDayNames[dayOfWeek_];
                    i = at + 3;
                } else {
                    out += starter;
                }
                break;
            }
            case '/':
                out += s_.dateSeparator;
                break;
            case ':':
                out += s_.timeSeparator;
                break;
            case '\'':
            case '"': {
                // Only a quote of the same kind closes the text, so "it's" is copied whole. Quoted
                // letters do not touch lastToken: in h 'x' m the m still means minutes.
                const size_t close = f.find(starter, i);
                const size_t end = close == std::string_view::npos ? f.size() : close;
                out += f.substr(i, end - i);
                i = end == f.size() ? end : end + 1;
                break;
            }
            default:
                out += starter;
            }
        }
    }

private:
    // An hour is on the 12-hour clock when the next "a" after it (outside
    // quotes, and before any further hour specifier) begins an am/pm specifier.
    static bool amPmFollows(std::string_view f, size_t pos)
    {
        bool quoted = false;
        for (size_t p = pos; p < f.size(); ++p) {
            const char c = f[p];
            if (isMultiByte(c))
                continue;
            // The first unquoted a decides alone: in "h aaa am/pm" it starts a day name, so that
            // hour stays on the 24-hour clock.
            if ((c == 'a' || c == 'A') && !quoted)
                return startsWithNoCase(f, p, "am/pm") || startsWithNoCase(f, p, "a/p") ||
                       startsWithNoCase(f, p, "ampm");
            // Each hour needs its own am/pm after it: at 15:00, "h-h am/pm" writes "15-3 pm".
            if (c == 'h' || c == 'H')
                return false;
            if (c == '\'' || c == '"')
                quoted = !quoted;
        }
        return false;
    }

    // Held by reference, so the settings must outlive the Formatter; FormatDateTime uses it up
    // within a single statement.
    const FormatSettings& s_;
    Date date_;
    int dayOfWeek_;
    int hour_;
    int minute_;
    int second_;
};

} // namespace

const FormatSettings& ProgramFormatSettings()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const FormatSettings settings;
    return settings;
}

std::string FormatDateTime(std::string_view format, DateTime dt, const FormatSettings& settings)
{
    std::string out;
    Formatter(dt, settings).append(out, format, 0);
    return out;
}

std::string FormatDateTime(std::string_view format, DateTime dt)
{
    return FormatDateTime(format, dt, ProgramFormatSettings());
}

std::string DateTimeToStr(DateTime dt)
{
    return FormatDateTime("c", dt);
}

std::string DateToStr(DateTime dt)
{
    return FormatDateTime(ProgramFormatSettings().shortDateFormat, dt);
}

std::string TimeToStr(DateTime dt)
{
    // Unlike DateTimeToStr, this writes midnight too, as 00:00:00.
    return FormatDateTime(ProgramFormatSettings().longTimeFormat, dt);
}

} // namespace tilvaro
