// tilvaro-cli add: one appointment, Gregorian or lunar, written as the
// appointment editor writes it.
#include "cli/Commands.h"
#include "core/calendar/AppointmentStore.h"
#include "core/calendar/Lunar.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/Calendars.h"
#include "core/store/DataFile.h"
#include "core/util/FormatDateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace tilvaro::cli {

namespace {

// Turns one command line into one stored appointment and prints its key and next dates. AddCommand
// sorts the arguments into options, DATE, TIME and SUBJECT, and the small parsers above it answer
// nullopt for text they cannot read, which leaves the message to it. The result goes into two
// records: AppointmentFields, which is stored, and SeriesFields, which serves to work out the
// dates shown at the end. The checks on the arguments come before the account is opened, and
// output starts after the save has succeeded.
constexpr const char* kAddUsage =
    "Usage: tilvaro-cli add [--account NAME] [--calendar NAME] [--lunar] "
    "[--yearly|--monthly|--weekly|--daily]\n"
    "                       [--remind] DATE [TIME] SUBJECT\n"
    "  DATE is YYYY-MM-DD; with --lunar a lunar month and day (8-15), optionally after\n"
    "  the lunar year (2026-8-15, the year it begins in; else the current one).\n"
    "  TIME is HH:MM; without it the appointment is all-day.\n";

struct LunarDay {
    // Unset when the text gave no year; AddCommand then fills in the current lunar year.
    std::optional<int> year;
    bool leap = false;
    int month = 0;
    int day = 0;
};

// "8-15", "L6-1" (a leap month) or "2026-8-15"; nothing for anything else.
std::optional<LunarDay> ParseLunarDay(const std::string& text)
{
    // Filled in step by step; the range check before the return covers both accepted forms.
    LunarDay l;
    std::string t = text;
    if (!t.empty() && (t[0] == 'L' || t[0] == 'l')) {
        l.leap = true;
        t.erase(0, 1);
    }
    int a = 0, b = 0, c = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "2026-8-15" converts 3 items, "2026-8-15x" converts 4 and
    // is refused. "8-15" stops after 2 and goes on to the shorter pattern.
    if (std::sscanf(t.c_str(), "%d-%d-%d%c", &a, &b, &c, &tail) == 3) {
        // The L form takes no year, so "L2026-6-1" is refused here, while "L6-1" is returned with
        // leap set and AddCommand turns it down with a message of its own.
        if (l.leap)
            return std::nullopt;
        l.year = a;
        l.month = b;
        l.day = c;
    } else if (std::sscanf(t.c_str(), "%d-%d%c", &a, &b, &tail) == 2) {
        l.month = a;
        l.day = b;
    } else {
        return std::nullopt;
    }
    // Also stops negative numbers, which %d accepts. Day 30 passes for every month here, although
    // a lunar month may have just 29 days: that depends on the year, which may not be known yet.
    if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > 30)
        return std::nullopt;
    return l;
}

// Padding is optional, so "2026-3-5" works. Trailing text makes the count 4, and a day such as
// 2026-02-30 fails IsValidDate.
std::optional<Date> ParseGregorianDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || !IsValidDate(y, m, d))
        return std::nullopt;
    return Date{y, m, d};
}

// HH:MM, hours 0-23.
std::optional<std::pair<int, int>> ParseTime(const std::string& text)
{
    int h = 0, m = 0;
    char tail = 0;
    if (text.find(':') == std::string::npos || std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &tail) != 2 ||
        h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    return std::pair{h, m};
}

std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    // A character other than a blank was found above, so the second search cannot fail. For " Work
    // " b is 1 and the last position 4, giving a length of 4.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

// Returns 2 when the command line is at fault, 1 when the account, the calendar, the store or the
// output fails, and 0 otherwise.
int AddCommand(Context& ctx, const Args& args)
{
    std::string account, calendar;
    bool lunar = false, remind = false;
    int accountsGiven = 0, calendarsGiven = 0, repeatsGiven = 0;
    int repeat = 0; // 1 daily, 2 weekly, 3 monthly, 4 yearly
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options must therefore stand before DATE; a "--remind" after it becomes part of the
        // subject.
        if (!rest.empty()) {
            rest.push_back(a); // the subject may begin with "--" once DATE is given
        } else if (a == "--account" && i + 1 < args.size()) {
            ++accountsGiven;
            account = args[++i];
        } else if (a == "--calendar" && i + 1 < args.size()) {
            ++calendarsGiven;
            calendar = args[++i];
        } else if (a == "--lunar") {
            lunar = true;
        } else if (a == "--remind") {
            remind = true;
        } else if (a == "--daily" || a == "--weekly" || a == "--monthly" || a == "--yearly") {
            ++repeatsGiven;
            repeat = a == "--daily" ? 1 : a == "--weekly" ? 2 : a == "--monthly" ? 3 : 4;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // An --account or --calendar that is the last argument also ends here, since its
            // branch requires a value to follow.
            ctx.err << "tilvaro-cli: add: unknown option " << a << "\n" << kAddUsage;
            return 2;
        } else {
            rest.push_back(a);
        }
    }
    if (accountsGiven > 1 || calendarsGiven > 1 || repeatsGiven > 1 || rest.size() < 2) {
        ctx.err << kAddUsage;
        return 2;
    }
    // A second word that is no valid time is not an error: "25:00" starts the subject and the
    // appointment becomes all-day. With "9:30" as the last word, it is taken as the time and the
    // subject is missing.
    std::optional<std::pair<int, int>> time = ParseTime(rest[1]);
    const size_t subjectFrom = time ? 2 : 1;
    if (rest.size() <= subjectFrom) {
        ctx.err << "tilvaro-cli: add: no SUBJECT\n" << kAddUsage;
        return 2;
    }
    std::string subject;
    for (size_t i = subjectFrom; i < rest.size(); ++i)
        subject += (i > subjectFrom ? " " : "") + rest[i];
    if (subject.size() > 127) {
        ctx.err << "tilvaro-cli: add: the subject is longer than 127 characters\n";
        return 2;
    }
    if (remind && !time) {
        ctx.err << "tilvaro-cli: add: --remind needs a TIME (an all-day appointment has no reminder)\n";
        return 2;
    }

    AppointmentFields f;
    f.subject = subject;
    f.allDay = !time;
    f.alarm = remind;
    const int hour = time ? time->first : 0;
    const int minute = time ? time->second : 0;
    // Read once, so that the default lunar year and the first day listed at the end rest on the
    // same date.
    const Date today = ctx.clock().date();
    if (lunar) {
        const auto l = ParseLunarDay(rest[0]);
        if (!l) {
            ctx.err << "tilvaro-cli: add: not a lunar month and day (M-D, 1-12 and 1-30): " << rest[0]
                    << "\n";
            return 2;
        }
        if (l->leap) {
            ctx.err << "tilvaro-cli: add: " << rest[0]
                    << ": an appointment never falls in a leap lunar month; give the month without L\n";
            return 2;
        }
        if (repeat == 1 || repeat == 2) {
            ctx.err << "tilvaro-cli: add: a lunar date repeats --yearly or --monthly only\n";
            return 2;
        }
        // The lunar year can differ from the Gregorian one: in early January the previous lunar
        // year is still running. today.year stands in when LunarYearNumber gives no value.
        const int year = l->year.value_or(LunarYearNumber(today).value_or(today.year));
        if (year < kLunarFirstYear || year > kLunarLastYear) {
            ctx.err << "tilvaro-cli: add: the lunar calendar covers " << kLunarFirstYear << " to "
                    << kLunarLastYear << "\n";
            return 2;
        }
        // The lunar month and day are kept as the start's month and day.
        if (!IsValidDate(year, l->month, l->day)) {
            ctx.err << "tilvaro-cli: add: lunar " << l->month << "-" << l->day
                    << " cannot be stored for the lunar year " << year
                    << " (the 30th of the 2nd month never can, the 29th only in a leap year)\n";
            return 2;
        }
        f.beforeStyle = static_cast<int>(kLunarDated);
        // No conversion takes place: lunar 8-15 of 2026 is stored as 2026-08-15, and beforeStyle
        // marks those numbers as lunar. Code that reads start as a real day without looking at the
        // style gets the wrong day.
        f.start = DateTime::fromDate(Date{year, l->month, l->day}, hour, minute, 0);
        // Yearly shares its code 4 with Gregorian dates, while monthly has a type of its own.
        // Daily and weekly were refused above, so 0 here means a single date.
        f.recurrenceType = repeat == 4 ? 4 : repeat == 3 ? static_cast<int>(kLunarMonthlyType) : 0;
    } else {
        const auto d = ParseGregorianDay(rest[0]);
        if (!d) {
            ctx.err << "tilvaro-cli: add: not a date (YYYY-MM-DD): " << rest[0] << "\n";
            return 2;
        }
        f.start = DateTime::fromDate(*d, hour, minute, 0);
        // The repeat codes are stored unchanged as the recurrence type, so renumbering them in the
        // option loop would change what is written.
        f.recurrenceType = repeat;
    }

    SeriesFields row;
    row.style = f.beforeStyle;
    row.start = f.start;
    row.type = f.recurrenceType;
    // A series that began in the past is listed from today, one that starts later from its start.
    const Date from = std::max(today, f.start.date());
    // A single lunar date is looked for in the lunar year of its start read
    // as a Gregorian date: early in the year that one has not begun.
    if (lunar && f.recurrenceType == 0 && !LunarOnceLiesOnItsDate(f.start)) {
        ctx.err << "tilvaro-cli: add: the lunar year " << f.start.date().year
                << " has no such day, or it cannot be stored as a single lunar date; use --yearly\n";
        return 2;
    }

    // May ask for the password, and has already reported the reason when it returns null.
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    db::Database& db = file->database();
    const std::vector<CalendarEntry> cals = ListCalendars(db);
    if (cals.empty()) {
        ctx.err << "tilvaro-cli: add: the account has no calendar\n";
        return 1;
    }
    // Points into cals, which must stay unchanged as long as cal is used, down to the note about a
    // hidden calendar.
    const CalendarEntry* cal = &cals.front(); // the default calendar
    // Tests the count and not the text, so an empty --calendar value is looked up as a name
    // instead of falling back to the default calendar.
    if (calendarsGiven) {
        const auto it = std::find_if(cals.begin(), cals.end(),
                                     [&](const CalendarEntry& c) { return c.name == Trimmed(calendar); });
        if (it == cals.end()) {
            ctx.err << "tilvaro-cli: add: no calendar named \"" << calendar << "\"; the calendars are:";
            for (const CalendarEntry& c : cals)
                ctx.err << " \"" << c.name << "\"";
            ctx.err << "\n";
            return 1;
        }
        cal = &*it;
    }
    f.calKey = cal->key;

    std::string key;
    try {
        // The program holds the file while it runs; its next save would
        // overwrite what is written here.
        file->lock(std::chrono::milliseconds(2000));
        // An exception here skips save(), and the handlers below return before a key is printed.
        key = InsertAppointment(db, f);
        file->save();
    } catch (const DataFileError& e) {
        if (e.kind() == DataFileError::Kind::InUse)
            ctx.err << "tilvaro-cli: add: the account is open in the program; add the appointment there, or "
                       "end the program first\n";
        else
            ctx.err << "tilvaro-cli: add: " << e.what() << "\n";
        return 1;
    } catch (const db::DbError& e) {
        ctx.err << "tilvaro-cli: add: the appointment could not be stored: " << e.what() << "\n";
        return 1;
    }
    // The key comes first on standard output, then up to three dates, one to a line. The
    // hidden-calendar note goes to standard error, so scripts can read these lines without
    // filtering.
    ctx.out << key << "\n";
    for (const DateTime at : NextOccurrences(row, from, 3))
        ctx.out << FormatDateTime("yyyy-mm-dd hh:nn:ss", at) << "\n";
    if (!cal->shown)
        ctx.err << "tilvaro-cli: add: note: the calendar \"" << cal->name
                << "\" is hidden; agenda lists its appointments once it is shown\n";
    // The appointment is already saved at this point: a 1 from here means the output could not be
    // written, and running the command again would add a second appointment.
    return ctx.out ? 0 : 1;
}

} // namespace tilvaro::cli
