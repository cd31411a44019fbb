#include "core/ical/IcalExchange.h"

#include "core/calendar/Lunar.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/Calendars.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <openssl/evp.h>
#include <optional>
#include <set>
#include <unicode/ucal.h>
#include <unistd.h>
#include <unordered_map>

namespace tilvaro::ical {

namespace {

constexpr const char* kLunarProperty = "X-TILVARO-LUNAR";
constexpr const char* kSoundProperty = "X-TILVARO-SOUND";
// What DTSTART, DTEND and RRULE cannot say of a row, local time: an all-day
// row's time of day (its reminder's), a start that is no date of its own rule
// (DTSTART is the rule's first date, as RFC 5545 counts DTSTART as one), an
// all-day end within a day, and the second of a series' two ends (a count
// and an end date), of which a rule may hold only one.
constexpr const char* kAllDayStartProperty = "X-TILVARO-START";
constexpr const char* kAllDayUntilProperty = "X-TILVARO-UNTIL";
constexpr const char* kAllDayEndProperty = "X-TILVARO-END";
constexpr const char* kCountProperty = "X-TILVARO-COUNT";
// An imported item's component as the file had it, for writing back what
// the program does not model.
constexpr const char* kSourcesTable = "IcalSources";
// What the Part's import gives an appointment with a reminder.
constexpr const char* kDefaultAlarmSound = "DefaultAlarm.wav";

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// ---- times -------------------------------------------------------------

std::optional<DateTime> LocalOfTimeT(time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return DateTime::make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          std::min(tm.tm_sec, 59));
}

// A local date-time as the moment it names (the earlier one in the hour a
// clock turned back).
time_t TimeTOfLocal(DateTime dt)
{
    const Date d = dt.date();
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = dt.hour();
    tm.tm_min = dt.minute();
    tm.tm_sec = dt.second();
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The program's local time of an iCalendar time: UTC and zoned times are
// converted, floating times and dates taken as they are.
std::optional<DateTime> LocalOf(const icaltimetype& t)
{
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    if (t.is_date)
        return DateTime::make(t.year, t.month, t.day);
    if (t.zone)
        return LocalOfTimeT(icaltime_as_timet_with_zone(t, t.zone));
    return DateTime::make(t.year, t.month, t.day, t.hour, t.minute, std::min(t.second, 59));
}

// How the export writes timed values: in the machine's zone (with its
// VTIMEZONE), in UTC on a machine that keeps UTC, else as floating times.
struct ExportZone {
    std::string name;
    icaltimezone* zone = nullptr; // libical's built-in zone, or UTC; null: floating
};

icaltimetype IcalOfLocal(DateTime dt, const ExportZone& z)
{
    if (z.zone == icaltimezone_get_utc_timezone())
        return icaltime_from_timet_with_zone(TimeTOfLocal(dt), 0, z.zone);
    icaltimetype t = icaltime_null_time();
    const Date d = dt.date();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = dt.hour();
    t.minute = dt.minute();
    t.second = dt.second();
    t.is_date = 0;
    t.zone = z.zone;
    return t;
}

icaltimetype IcalDate(const Date& d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    return t;
}

icaltimetype UtcOfLocal(DateTime dt)
{
    return icaltime_from_timet_with_zone(TimeTOfLocal(dt), 0, icaltimezone_get_utc_timezone());
}

// libical writes its built-in zones' TZID with a long prefix of its own; other
// programs look the plain name up, so the parameter is written here.
void SetTzid(icalproperty* p, const icaltimetype& t, const ExportZone& z)
{
    icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
    if (!t.is_date && z.zone && z.zone != icaltimezone_get_utc_timezone())
        icalproperty_add_parameter(p, icalparameter_new_tzid(z.name.c_str()));
}

void AddTime(icalcomponent* c, icalproperty* (*make)(icaltimetype), DateTime dt, const ExportZone& z)
{
    const icaltimetype t = IcalOfLocal(dt, z);
    icalproperty* p = make(t);
    SetTzid(p, t, z);
    icalcomponent_add_property(c, p);
}

void AddDate(icalcomponent* c, icalproperty* (*make)(icaltimetype), const Date& d)
{
    icalproperty* p = make(IcalDate(d));
    icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    icalcomponent_add_property(c, p);
}

std::string CompactTime(DateTime dt)
{
    const Date d = dt.date();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", d.year, d.month, d.day, dt.hour(),
                  dt.minute(), dt.second());
    return buf;
}

std::optional<DateTime> ParseCompactTime(const std::string& s)
{
    int y, mo, d, h, mi, se;
    char tail;
    if (std::sscanf(s.c_str(), "%4d%2d%2dT%2d%2d%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return std::nullopt;
    return DateTime::make(y, mo, d, h, mi, se);
}

std::string DayText(const Date& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// ---- keys --------------------------------------------------------------

bool IsGuidText(std::string_view s)
{
    if (s.size() != 36)
        return false;
    for (size_t i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    }
    return true;
}

// ---- the rows ----------------------------------------------------------

enum class Kind { Appointment, Todo, Note };

const char* TableOf(Kind k)
{
    return k == Kind::Appointment ? "Schedules" : k == Kind::Todo ? "todolist" : "notes";
}

const char* KindWord(Kind k)
{
    return k == Kind::Appointment ? "appointment" : k == Kind::Todo ? "todo item" : "note";
}

// One item read from a file, with every field the program stores.
struct Item {
    Kind kind = Kind::Appointment;
    std::string key;
    std::string uid;
    std::string original;
    std::string subject;
    std::string notes;
    // Appointments.
    DateTime start;
    bool allDay = false;
    bool alarm = false;
    std::string alarmText;
    int style = 0;
    int type = 0;
    std::optional<int64_t> jump;
    std::optional<DateTime> rang;
    /// The end of the (first) occurrence; none: no end.
    std::optional<DateTime> end;
    /// Minutes before the start the reminder falls due (AlarmLead).
    int lead = 0;
    // The richer repeats, as SeriesFields holds them.
    int every = 1;
    int weekdays = 0;
    int monthWeek = 0;
    int count = 0;
    std::vector<int64_t> exceptDays;
    /// An edited occurrence: its series and the date-time it replaces.
    std::string seriesKey;
    std::optional<DateTime> seriesDate;
    // Todo items (start is not used).
    DateTime creation;
    DateTime due;
    bool complete = false;
    int completion = 0;
    int priority = 2;
    bool todoAlarm = false;
    DateTime alarmDate;
    bool soundAlarm = false;
    std::string soundPath;
    // Notes: subject, notes (the text) and start (the date).
    /// Stored, but something of it could not be held (said in the remarks).
    bool changed = false;
};

struct Remarks {
    ImportSummary& s;
    void changed(Item& item, const std::string& why)
    {
        item.changed = true;
        s.remarks.push_back(std::string("changed: ") + KindWord(item.kind) + " " + Quoted(item.subject) +
                            ": " + why);
    }
};

// A Windows zone name ("W. Europe Standard Time", as Outlook writes TZIDs)
// as libical's zone of the IANA name ICU maps it to; null when unknown.
icaltimezone* ZoneOfWindowsName(const char* name)
{
    const std::string_view n(name);
    if (n.empty() || n.size() > 100)
        return nullptr;
    UChar winid[128];
    for (size_t i = 0; i < n.size(); ++i) {
        if (static_cast<unsigned char>(n[i]) >= 0x80)
            return nullptr; // Windows zone names are ASCII
        winid[i] = static_cast<UChar>(n[i]);
    }
    UChar id[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len =
        ucal_getTimeZoneIDForWindowsID(winid, static_cast<int32_t>(n.size()), nullptr, id, 127, &status);
    if (U_FAILURE(status) || len <= 0 || len >= 127)
        return nullptr;
    std::string iana;
    for (int32_t i = 0; i < len; ++i)
        iana += static_cast<char>(id[i]);
    return icaltimezone_get_builtin_timezone(iana.c_str());
}

// The time of a property of the component, resolved against the file's
// VTIMEZONEs, then libical's own zones. An unknown zone keeps the time as a
// local time and says so.
std::optional<icaltimetype> TimeOfProperty(icalcomponent* c, icalproperty* p, std::vector<std::string>& notes)
{
    icaltimetype t = icalproperty_get_datetime_with_component(p, c);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid && !t.zone && !t.is_date) {
        const char* name = icalparameter_get_tzid(tzid);
        if (icaltimezone* z = name ? icaltimezone_get_builtin_timezone(name) : nullptr)
            t.zone = z;
        else if (icaltimezone* w = name ? ZoneOfWindowsName(name) : nullptr)
            t.zone = w;
        else
            notes.push_back(std::string("the time zone ") + Quoted(name ? name : "") +
                            " is unknown: its times were taken as local times");
    }
    return t;
}

// The time of a property of the component (DTSTART, DUE, DTEND).
std::optional<icaltimetype> TimeProperty(icalcomponent* c, icalproperty_kind kind,
                                         std::vector<std::string>& notes)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p)
        return std::nullopt;
    return TimeOfProperty(c, p, notes);
}

int ProgramPriority(int icalPriority)
{
    // 1 is the highest in iCalendar, 4 in the program; 0 there means none.
    static const int table[10] = {2, 4, 4, 3, 3, 2, 1, 1, 0, 0};
    return icalPriority >= 0 && icalPriority <= 9 ? table[icalPriority] : 2;
}

int IcalPriority(int programPriority)
{
    return 9 - 2 * std::clamp(programPriority, 0, 4);
}

bool ListIsEmpty(const short* list)
{
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Parses "START=20260815T000000;TYPE=4" (a lunar monthly series: TYPE=13
// and its END when it has one): the lunar fields our own export writes.
bool ReadLunarProperty(const std::string& v, Item& item)
{
    std::optional<DateTime> start, until;
    std::optional<int> type;
    size_t pos = 0;
    while (pos <= v.size()) {
        const size_t end = std::min(v.find(';', pos), v.size());
        const std::string part = v.substr(pos, end - pos);
        const size_t eq = part.find('=');
        if (eq != std::string::npos) {
            const std::string name = part.substr(0, eq), value = part.substr(eq + 1);
            if (name == "START")
                start = ParseCompactTime(value);
            else if (name == "TYPE" && value.size() == 1 && value[0] >= '0' && value[0] <= '4')
                type = value[0] - '0';
            else if (name == "TYPE" && value == std::to_string(kLunarMonthlyType))
                type = static_cast<int>(kLunarMonthlyType);
            else if (name == "END")
                until = ParseCompactTime(value);
        }
        pos = end + 1;
    }
    if (!start || !type)
        return false;
    item.style = static_cast<int>(kLunarDated);
    item.start = *start;
    item.type = *type;
    item.rang.reset();
    if (*type == kLunarMonthlyType)
        item.rang = until;
    item.jump.reset();
    return true;
}

// The exclusive end date an all-day row's end gives: the day of an end at
// midnight, else the day after the one it falls in; from the rule's first
// date (`first`) when that is not the row's start. The day after `first`
// when the row has no end.
Date AllDayEndDate(DateTime rowStart, std::optional<DateTime> rowEnd, DateTime first)
{
    const int64_t shift = first.dayNumber() - rowStart.dayNumber();
    int64_t day = first.dayNumber() + 1;
    if (rowEnd && *rowEnd > rowStart)
        day = std::max(day, rowEnd->dayNumber() + (rowEnd->secondOfDay() == 0 ? 0 : 1) + shift);
    return DateOfDayNumber(day);
}

// The end an all-day row keeps for the exclusive end date of a file: none
// for a single day, else that date's midnight (the editor's all-day end).
std::optional<DateTime> AllDayEndOf(Date endDate, DateTime first, DateTime rowStart)
{
    const int64_t day = DayNumberOf(endDate);
    if (day <= first.dayNumber() + 1)
        return std::nullopt;
    return DateTime::fromSeconds((day - (first.dayNumber() - rowStart.dayNumber())) *
                                 DateTime::kSecondsPerDay);
}

SeriesFields SeriesOfItem(const Item& item)
{
    SeriesFields f;
    f.start = item.start;
    f.style = item.style;
    f.type = item.type;
    f.jump = item.jump.value_or(1);
    f.rang = item.rang;
    f.every = item.every;
    f.weekdays = item.weekdays;
    f.monthWeek = item.monthWeek;
    f.count = item.count;
    return f;
}

// The first occurrence of a Gregorian series from its start, whatever its
// ends and exceptions.
std::optional<DateTime> FirstOccurrence(SeriesFields f)
{
    f.rang.reset();
    f.count = 0;
    f.exceptDays.clear();
    const auto occ = NextOccurrences(f, f.start.date(), 1);
    if (occ.empty())
        return std::nullopt;
    return occ.front();
}

// The occurrences of a series from its start up to `last`, whatever its
// exceptions (which count).
size_t OccurrencesUpTo(SeriesFields f, DateTime last)
{
    f.exceptDays.clear();
    size_t n = 0;
    ForEachOccurrence(f, f.start.date(), last.date(), OccurrenceRules::Window, [&](DateTime at) {
        if (at <= last)
            ++n;
    });
    return n;
}

// What our own export wrote beside DTSTART and RRULE: the row's start (an
// all-day row's time of day, or a start that is no date of its rule) and the
// second of its two ends. Each is taken only when it agrees with what the
// file itself says (a program that moved the item or changed its rule left
// the old values behind).
void ReadOwnTimes(icalcomponent* c, Item& item, DateTime first)
{
    if (const auto v = XValue(c, kAllDayStartProperty))
        if (const auto t = ParseCompactTime(*v)) {
            bool agrees = item.allDay && t->date() == first.date();
            if (!agrees && item.type != 0 && *t != first) {
                Item moved = item;
                moved.start = *t;
                const auto at = FirstOccurrence(SeriesOfItem(moved));
                agrees = at && (item.allDay ? at->date() == first.date() : *at == first);
            }
            if (agrees)
                item.start = *t;
        }
    if (item.type == 0)
        return;
    if (const auto v = XValue(c, kAllDayUntilProperty))
        if (const auto t = ParseCompactTime(*v)) {
            if (item.rang && item.allDay && t->date() == item.rang->date())
                item.rang = *t;
            else if (!item.rang && item.count > 0 &&
                     OccurrencesUpTo(SeriesOfItem(item), *t) == static_cast<size_t>(item.count))
                item.rang = *t;
        }
    if (const auto v = XValue(c, kCountProperty); v && item.rang && item.count == 0) {
        const int n = std::atoi(v->c_str());
        if (n > 0 && OccurrencesUpTo(SeriesOfItem(item), *item.rang) <= static_cast<size_t>(n))
            item.count = n;
    }
}

// The reminder's lead time from its TRIGGER: before the start (an all-day
// item's start is 00:00 of its day), in whole minutes, within four weeks.
void ReadLead(icalproperty* tp, DateTime first, std::optional<int64_t> span, std::optional<Date> endDate,
              Item& item, Remarks& remarks)
{
    const icaltriggertype trig = icalproperty_get_trigger(tp);
    const DateTime base = item.allDay ? first.startOfDay() : first;
    int64_t before = 0;
    if (!icaltime_is_null_time(trig.time)) {
        const auto at = LocalOf(trig.time);
        if (!at) {
            remarks.changed(item, "its reminder's time is no valid date: it reminds at its start");
            return;
        }
        before = base.seconds() - at->seconds();
        if (item.type != 0)
            remarks.changed(item, "its reminder at a time of its own (" + DayText(at->date()) +
                                      ") is held as the same time before each occurrence");
    } else {
        int64_t after = icaldurationtype_as_int(trig.duration);
        icalparameter* rel = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER);
        if (rel && icalparameter_get_related(rel) == ICAL_RELATED_END) {
            if (item.allDay)
                after += ((endDate ? DayNumberOf(*endDate) : first.dayNumber() + 1) - first.dayNumber()) *
                         DateTime::kSecondsPerDay;
            else
                after += std::max<int64_t>(0, span.value_or(0));
        }
        before = -after;
    }
    // An all-day row of our own with a time of day reminds at that time
    // without a lead time.
    if (item.allDay && item.start.secondOfDay() != 0 && before == -item.start.secondOfDay())
        return;
    if (before % 60 != 0)
        remarks.changed(item, "its reminder is held to the whole minute");
    constexpr int64_t kMost = int64_t{kLongestAlarmLeadMinutes} * 60;
    if (before > kMost || before < -kMost) {
        remarks.changed(item,
                        "its reminder lies further than four weeks from its start: it is held four weeks "
                        "from it");
        before = std::clamp(before, -kMost, kMost);
    }
    item.lead = static_cast<int>(before / 60);
}

// RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=n: the program's lunar monthly
// series on lunar day n, from the lunar month of DTSTART (the next one when
// that month's day n has passed, or DTSTART lies in a leap month) up to its
// UNTIL or COUNT, counted in the program's own table.
void ReadLunarMonthlyRule(const icalrecurrencetype& r, bool noOtherLists, int exdates, int rdates, Item& item,
                          Remarks& remarks)
{
    const auto single = [&](const std::string& why) {
        remarks.changed(item, why + "; only its first date was imported");
        item.type = 0;
        item.rang.reset();
        item.jump.reset();
    };
    // BYMONTH may name the twelve ordinary months, as our export writes it.
    bool ordinaryMonths = ListIsEmpty(r.by_month);
    if (!ordinaryMonths) {
        int n = 0;
        bool seen[13] = {};
        for (; n < ICAL_BY_MONTH_SIZE && r.by_month[n] != ICAL_RECURRENCE_ARRAY_MAX; ++n) {
            const int m = icalrecurrencetype_month_month(r.by_month[n]);
            if (icalrecurrencetype_month_is_leap(r.by_month[n]) || m < 1 || m > 12)
                break;
            seen[m] = true;
        }
        ordinaryMonths = n == 12 && std::all_of(seen + 1, seen + 13, [](bool b) { return b; });
        if (!ordinaryMonths) {
            single("its lunar rule is not one the program holds (monthly on one lunar day of every month)");
            return;
        }
    }
    if (r.interval > 1 || !noOtherLists || ListIsEmpty(r.by_month_day) ||
        r.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX || r.by_month_day[0] < 1 || r.by_month_day[0] > 30) {
        single("its lunar rule is not one the program holds (monthly on one lunar day of every month)");
        return;
    }
    const int day = r.by_month_day[0];
    const auto lunar = LunarDateOf(item.start.date());
    const auto year = LunarYearNumber(item.start.date());
    if (!lunar || !year) {
        single("its start lies outside the lunar table (1901 to 2050)");
        return;
    }
    int y = *year, month = lunar->month;
    if (lunar->leap || lunar->day > day)
        ++month;
    if (month > 12) {
        month = 1;
        ++y;
    }
    // The start keeps the lunar month and day as its month and day; a
    // Gregorian month too short for the day starts the series a month later.
    std::optional<DateTime> stored;
    for (int tries = 0; tries < 2 && !stored; ++tries) {
        stored = DateTime::make(y, month, day, item.start.hour(), item.start.minute(), item.start.second());
        if (!stored) {
            remarks.changed(item, "lunar month " + std::to_string(month) + ", day " + std::to_string(day) +
                                      " cannot be stored: the series starts a month later");
            if (++month > 12) {
                month = 1;
                ++y;
            }
        }
    }
    if (!stored) {
        single("its lunar day " + std::to_string(day) + " cannot be stored");
        return;
    }
    item.style = static_cast<int>(kLunarDated);
    item.type = static_cast<int>(kLunarMonthlyType);
    item.start = *stored;
    item.jump.reset();
    item.rang.reset();
    if (!icaltime_is_null_time(r.until)) {
        const auto until = LocalOf(r.until);
        if (!until) {
            single("its end (UNTIL) is no valid date");
            return;
        }
        item.rang = r.until.is_date ? until->endOfDay() : *until;
    } else if (r.count > 0) {
        SeriesFields f;
        f.start = item.start;
        f.style = kLunarDated;
        f.type = kLunarMonthlyType;
        const auto occ = NextOccurrences(f, Date{y, 1, 1}, std::min(r.count, 2000));
        if (r.count > 2000)
            remarks.changed(item,
                            "its COUNT=" + std::to_string(r.count) + " is held as a series without end");
        else if (!occ.empty())
            item.rang = occ.back().endOfDay();
    }
    if (ListIsEmpty(r.by_month))
        remarks.changed(item,
                        "its days in leap months are not held (a lunar monthly series here skips them)");
    if (exdates)
        remarks.changed(item, "its " + std::to_string(exdates) + " excluded dates (EXDATE) are not held");
    if (rdates)
        remarks.changed(item, "its " + std::to_string(rdates) + " further dates (RDATE) are not held");
}

// The series held against the rule's own dates (libical's expansion, in the
// rule's zone, put into local time): a zone whose day is another than the
// local one can move some dates off the series here (a weekday of the month
// there is another one here), which is said, not hidden. Looks at the first
// sixty dates.
void CompareWithRule(const std::vector<DateTime>& ruleDates, Item& item, Remarks& remarks)
{
    std::vector<int64_t> theirs;
    for (const DateTime& t : ruleDates)
        theirs.push_back(t.dayNumber());
    if (theirs.empty())
        return;
    std::vector<int64_t> ours;
    ForEachOccurrence(SeriesOfItem(item), item.start.date(), DateOfDayNumber(theirs.back()),
                      OccurrenceRules::Window, [&](DateTime at) { ours.push_back(at.dayNumber()); });
    if (ours == theirs)
        return;
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
        ++i;
    const int64_t day = i < theirs.size() ? theirs[i] : ours[i];
    remarks.changed(item, "some of its dates lie on other days here than its rule gives them, the first on " +
                              DayText(DateOfDayNumber(day)));
}

// The rule of a VEVENT onto the program's series; what it cannot hold is
// said in the remarks.
void ReadRule(icalcomponent* c, const icaltimetype& dtstart, Item& item, Remarks& remarks)
{
    icalproperty* rp = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
    if (const auto lunar = XValue(c, kLunarProperty); lunar && ReadLunarProperty(*lunar, item))
        return;
    const int exdates = icalcomponent_count_properties(c, ICAL_EXDATE_PROPERTY);
    const int rdates = icalcomponent_count_properties(c, ICAL_RDATE_PROPERTY);
    if (!rp) {
        if (rdates)
            remarks.changed(item,
                            "its " + std::to_string(rdates) +
                                " further dates (RDATE) are not held; only its first date was imported");
        return;
    }
    if (icalcomponent_count_properties(c, ICAL_RRULE_PROPERTY) > 1)
        remarks.changed(item, "it has several rules (RRULE); only the first was read");
    const icalrecurrencetype r = icalproperty_get_rrule(rp);
    const DateTime start = item.start;
    const auto single = [&](const std::string& why) {
        remarks.changed(item, why + "; only its first date was imported");
        item.type = 0;
        item.rang.reset();
        item.jump.reset();
    };
    const bool noByExceptMonthAndDay = ListIsEmpty(r.by_second) && ListIsEmpty(r.by_minute) &&
                                       ListIsEmpty(r.by_hour) && ListIsEmpty(r.by_day) &&
                                       ListIsEmpty(r.by_year_day) && ListIsEmpty(r.by_week_no) &&
                                       ListIsEmpty(r.by_set_pos);

    if (r.rscale && EqualsNoCase(r.rscale, "CHINESE") && r.freq == ICAL_MONTHLY_RECURRENCE) {
        ReadLunarMonthlyRule(r, noByExceptMonthAndDay, exdates, rdates, item, remarks);
        return;
    }
    if (r.rscale && EqualsNoCase(r.rscale, "CHINESE")) {
        if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval > 1 || !noByExceptMonthAndDay ||
            ListIsEmpty(r.by_month) || ListIsEmpty(r.by_month_day) ||
            r.by_month[1] != ICAL_RECURRENCE_ARRAY_MAX || r.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX) {
            single("its lunar rule is not one the program holds (only yearly on one lunar month and day)");
            return;
        }
        const int month = icalrecurrencetype_month_month(r.by_month[0]);
        const int day = r.by_month_day[0];
        if (icalrecurrencetype_month_is_leap(r.by_month[0])) {
            single("a lunar series in a leap month (BYMONTH=" + std::to_string(month) +
                   "L) is not held, since leap months never match here");
            return;
        }
        const int year = LunarYearNumber(start.date()).value_or(start.year());
        const auto stored = DateTime::make(year, month, day);
        if (!stored || month < 1 || month > 12 || day < 1 || day > 30) {
            single("the lunar month " + std::to_string(month) + ", day " + std::to_string(day) +
                   " cannot be stored");
            return;
        }
        item.style = static_cast<int>(kLunarDated);
        item.type = 4;
        item.start = *stored;
        if (r.count > 0 || !icaltime_is_null_time(r.until))
            remarks.changed(item, "a lunar series has no end here; its end (UNTIL or COUNT) was dropped");
        if (exdates)
            remarks.changed(item, "its " + std::to_string(exdates) + " excluded dates (EXDATE) are not held");
        return;
    }
    if (r.rscale && !EqualsNoCase(r.rscale, "GREGORIAN")) {
        single(std::string("the calendar scale ") + r.rscale + " is not held");
        return;
    }

    int type = 0;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        type = 1;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        type = 2;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        type = 3;
        break;
    case ICAL_YEARLY_RECURRENCE:
        type = 4;
        break;
    default:
        single("its rule repeats more often than daily");
        return;
    }
    const auto ruleText = [&r] {
        char* text = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&r));
        const std::string rule = text ? text : "";
        std::free(text);
        return rule;
    };
    const auto cannotHold = [&] { single("its rule " + ruleText() + " is not one the program holds"); };
    if (!ListIsEmpty(r.by_second) || !ListIsEmpty(r.by_minute) || !ListIsEmpty(r.by_hour) ||
        !ListIsEmpty(r.by_year_day) || !ListIsEmpty(r.by_week_no)) {
        cannotHold();
        return;
    }
    // BYDAY as (position, weekday 0 Monday ... 6 Sunday).
    std::vector<std::pair<int, int>> days;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        days.emplace_back(icalrecurrencetype_day_position(r.by_day[i]),
                          (static_cast<int>(icalrecurrencetype_day_day_of_week(r.by_day[i])) + 5) % 7);
    const auto count = [](const short* list, int size) {
        int n = 0;
        while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return n;
    };
    const int monthDays = count(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = count(r.by_month, ICAL_BY_MONTH_SIZE);
    const int setPositions = count(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    const bool plainDays = std::all_of(days.begin(), days.end(), [](const auto& d) { return d.first == 0; });
    const auto isWeekOfMonth = [](int n) { return (n >= 1 && n <= 5) || n == -1; };
    const int interval = std::max<int>(1, r.interval);
    int every = interval, weekdays = 0, monthWeek = 0;
    int64_t jump = 1;
    bool held = false;
    switch (type) {
    case 1:
        if (monthDays == 0 && months == 0 && setPositions == 0) {
            if (days.empty()) {
                jump = interval;
                every = 1;
                held = true;
            } else if (plainDays && interval == 1) {
                // Every day of a set of weekdays is weekly on them.
                type = 2;
                for (const auto& d : days)
                    weekdays |= 1 << d.second;
                held = true;
            }
        }
        break;
    case 2:
        if (monthDays == 0 && months == 0 && setPositions == 0 && plainDays) {
            for (const auto& d : days)
                weekdays |= 1 << d.second;
            held = true;
            // The program's weeks begin on Monday; another week start
            // changes which days share a week of a step only when the days
            // lie on both sides of it.
            const int wkst = r.week_start == ICAL_NO_WEEKDAY ? 0 : (static_cast<int>(r.week_start) + 5) % 7;
            if (interval > 1 && wkst != 0) {
                const int before = weekdays & ((1 << wkst) - 1), after = weekdays & ~((1 << wkst) - 1);
                held = before == 0 || after == 0;
            }
        }
        break;
    case 3:
        if (months == 0 && days.empty() && setPositions == 0 && monthDays <= 1 &&
            (monthDays == 0 || (r.by_month_day[0] >= 1 && r.by_month_day[0] <= 31)))
            held = true;
        else if (months == 0 && monthDays == 0 && days.size() == 1) {
            if (days[0].first != 0 && setPositions == 0 && isWeekOfMonth(days[0].first)) {
                monthWeek = days[0].first;
                held = true;
            } else if (days[0].first == 0 && setPositions == 1 && isWeekOfMonth(r.by_set_pos[0])) {
                monthWeek = r.by_set_pos[0];
                held = true;
            }
        }
        break;
    case 4:
        if (setPositions == 0 && days.empty() && months <= 1 && monthDays <= 1 &&
            (monthDays == 0 || months == 1))
            held = true;
        else if (setPositions == 0 && months == 1 && monthDays == 0 && days.size() == 1 &&
                 days[0].first != 0 && isWeekOfMonth(days[0].first)) {
            // The nth weekday of one month every year: monthly, every twelve
            // months.
            type = 3;
            every = 12 * interval;
            monthWeek = days[0].first;
            held = every <= 12 * 1000;
        }
        break;
    }
    if (!held) {
        cannotHold();
        return;
    }
    // The rule's first date, in the program's local time: the series begins
    // there (a start that is no date of its rule is no occurrence here, as
    // libical and dateutil read it). In a zone other than the machine's its
    // first sixty, to compare (each date is dear: libical asks ICU).
    const char* location =
        dtstart.zone ? icaltimezone_get_location(const_cast<icaltimezone*>(dtstart.zone)) : nullptr;
    const bool otherZone = dtstart.zone && !dtstart.is_date && (!location || LocalZoneName() != location);
    std::vector<DateTime> ruleDates;
    icaltimetype firstThere = dtstart;
    if (icalrecur_iterator* it = icalrecur_iterator_new(r, dtstart)) {
        for (int i = 0; i < (otherZone ? 60 : 1); ++i) {
            const icaltimetype next = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(next))
                break;
            if (i == 0)
                firstThere = next;
            if (const auto local = LocalOf(next))
                ruleDates.push_back(*local);
        }
        icalrecur_iterator_free(it);
    }
    {
        const std::optional<DateTime> local =
            ruleDates.empty() ? std::nullopt : std::optional<DateTime>(ruleDates.front());
        if (local && *local != start) {
            remarks.changed(item,
                            "its start (DTSTART) " + DayText(start.date()) +
                                " is not one of its rule's dates: the series begins on its first date, " +
                                DayText(local->date()));
            item.start = *local;
        }
    }
    // A zone whose day is not the local one here shifts the weekdays.
    if (type == 2 && weekdays != 0 && !dtstart.is_date) {
        const int64_t zoneDay = DayNumberOf(Date{firstThere.year, firstThere.month, firstThere.day});
        const int64_t byDays = ((item.start.dayNumber() - zoneDay) % 7 + 7) % 7;
        if (byDays != 0)
            weekdays = ((weekdays << byDays) | (weekdays >> (7 - byDays))) & 0x7F;
    }
    if (type == 2 && weekdays == 1 << MondayBasedWeekday(item.start.dayNumber()))
        weekdays = 0; // only the start's own weekday: the plain weekly series
    item.type = type;
    if (type == 1 && jump > 1)
        item.jump = jump;
    item.every = type == 1 ? 1 : std::min(every, 100000);
    item.weekdays = weekdays;
    item.monthWeek = monthWeek;
    if (!icaltime_is_null_time(r.until)) {
        const auto until = LocalOf(r.until);
        if (!until) {
            single("its end (UNTIL) is no valid date");
            return;
        }
        item.rang = r.until.is_date ? until->endOfDay() : *until;
    }
    if (r.count > 0)
        item.count = r.count;
    if (otherZone)
        CompareWithRule(ruleDates, item, remarks);
    // The excluded dates, each on its day here.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
        std::vector<std::string> ignored;
        if (const auto t = TimeOfProperty(c, p, ignored))
            if (const auto local = LocalOf(*t))
                item.exceptDays.push_back(local->dayNumber());
    }
    std::sort(item.exceptDays.begin(), item.exceptDays.end());
    item.exceptDays.erase(std::unique(item.exceptDays.begin(), item.exceptDays.end()), item.exceptDays.end());
    if (rdates)
        remarks.changed(item, "its " + std::to_string(rdates) + " further dates (RDATE) are not held");
}

// The program repeats a series at one local time of day. A series of another
// zone (or of UTC) keeps its own time of day instead, so where the two zones
// change to summer time on other days its occurrences lie an hour off here:
// said, not hidden. Looks at a year of days from the start.
void CheckZoneShift(const icaltimetype& dtstart, Item& item, Remarks& remarks)
{
    for (int k = 1; k <= 26; ++k) {
        const time_t moment = TimeTOfLocal(item.start.addDays(14 * k));
        const icaltimetype there =
            icaltime_from_timet_with_zone(moment, 0, const_cast<icaltimezone*>(dtstart.zone));
        if (there.hour != dtstart.hour || there.minute != dtstart.minute) {
            const char* name = icaltimezone_get_location(const_cast<icaltimezone*>(dtstart.zone));
            if (!name)
                name = icaltimezone_get_tzid(const_cast<icaltimezone*>(dtstart.zone));
            char at[16];
            std::snprintf(at, sizeof at, "%02d:%02d", item.start.hour(), item.start.minute());
            remarks.changed(item, std::string("its times follow the zone ") + Quoted(name ? name : "UTC") +
                                      ", the program's series stay at " + at +
                                      " local time: some occurrences lie an hour off");
            return;
        }
    }
}

std::string LibicalError(icalcomponent* c)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
    if (!p)
        return {};
    const char* s = icalproperty_get_xlicerror(p);
    return s ? std::string(" (") + s + ")" : std::string();
}

std::string JoinedDescriptions(icalcomponent* c)
{
    std::string out;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_DESCRIPTION_PROPERTY)) {
        const char* s = icalproperty_get_description(p);
        if (!out.empty())
            out += '\n';
        out += s ? s : "";
    }
    return out;
}

// Reads one component into an item; a reason when it cannot be stored.
std::optional<std::string> ReadItem(icalcomponent* c, Item& item, Remarks& remarks)
{
    item.subject = TextOf(c, ICAL_SUMMARY_PROPERTY);
    std::vector<std::string> zoneNotes;
    const auto dtstart = TimeProperty(c, ICAL_DTSTART_PROPERTY, zoneNotes);
    switch (item.kind) {
    case Kind::Appointment: {
        item.notes = TextOf(c, ICAL_DESCRIPTION_PROPERTY);
        if (!dtstart)
            return "it has no valid start (DTSTART)" + LibicalError(c);
        const auto start = LocalOf(*dtstart);
        if (!start)
            return "its start (DTSTART) is no valid date";
        item.start = *start;
        item.allDay = dtstart->is_date;
        // The first occurrence's length as the file gives it: seconds of a
        // timed item, the exclusive end date of an all-day one.
        std::optional<int64_t> span;
        std::optional<Date> endDate;
        if (const auto dtend = TimeProperty(c, ICAL_DTEND_PROPERTY, zoneNotes)) {
            if (const auto local = LocalOf(*dtend)) {
                if (item.allDay)
                    endDate =
                        local->secondOfDay() == 0 ? local->date() : DateOfDayNumber(local->dayNumber() + 1);
                else
                    span = local->seconds() - item.start.seconds();
            }
        } else if (icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
            const int64_t d = icaldurationtype_as_int(icalcomponent_get_duration(c));
            if (item.allDay)
                endDate = DateOfDayNumber(item.start.dayNumber() +
                                          (d + DateTime::kSecondsPerDay - 1) / DateTime::kSecondsPerDay);
            else
                span = d;
        }
        ReadRule(c, *dtstart, item, remarks);
        // The rule's first date, the file's DTSTART unless that was none of
        // its dates.
        const DateTime first = item.start;
        if (item.style == kGregorianDated) {
            ReadOwnTimes(c, item, first);
            if (span && *span > 0)
                item.end = item.start.addSeconds(*span);
            if (endDate)
                item.end = AllDayEndOf(*endDate, first, item.start);
            if (item.allDay && endDate)
                if (const auto v = XValue(c, kAllDayEndProperty))
                    if (const auto t = ParseCompactTime(*v);
                        t && *t > item.start && AllDayEndDate(item.start, t, first) == *endDate)
                        item.end = *t;
        }
        if (item.type != 0 && item.style == kGregorianDated && !item.allDay && dtstart->zone)
            CheckZoneShift(*dtstart, item, remarks);
        if (icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
            item.alarm = true;
            item.alarmText = XValue(c, kSoundProperty).value_or(kDefaultAlarmSound);
            if (const int alarms = icalcomponent_count_components(c, ICAL_VALARM_COMPONENT); alarms > 1)
                remarks.changed(item, "only its first reminder is held; " + std::to_string(alarms - 1) +
                                          " more were left out (an appointment here has one)");
            if (icalproperty* tp = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
                ReadLead(tp, first, span, endDate, item, remarks);
        }
        break;
    }
    case Kind::Todo: {
        item.notes = TextOf(c, ICAL_DESCRIPTION_PROPERTY);
        const auto due = TimeProperty(c, ICAL_DUE_PROPERTY, zoneNotes);
        std::optional<DateTime> creation = dtstart ? LocalOf(*dtstart) : std::nullopt;
        std::optional<DateTime> dueTime = due ? LocalOf(*due) : std::nullopt;
        if (!creation && !dueTime) {
            // A task without dates (common in Thunderbird): it dates from
            // when it was written.
            icalproperty* stamp = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY);
            if (!stamp)
                stamp = icalcomponent_get_first_property(c, ICAL_CREATED_PROPERTY);
            if (stamp)
                creation = LocalOf(icalproperty_get_dtstamp(stamp));
            if (!creation)
                return "it has no date (DTSTART, DUE or DTSTAMP)" + LibicalError(c);
        }
        item.creation = creation ? *creation : *dueTime;
        item.due = dueTime ? *dueTime : *creation;
        item.complete = icalcomponent_get_status(c) == ICAL_STATUS_COMPLETED ||
                        icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY) != nullptr;
        if (icalproperty* pc = icalcomponent_get_first_property(c, ICAL_PERCENTCOMPLETE_PROPERTY))
            item.completion = std::clamp(icalproperty_get_percentcomplete(pc), 0, 100);
        if (item.complete)
            item.completion = 100;
        if (icalproperty* pp = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
            item.priority = ProgramPriority(icalproperty_get_priority(pp));
        if (const auto sound = XValue(c, kSoundProperty)) {
            item.soundAlarm = true;
            item.soundPath = *sound;
        }
        if (icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT);
            alarm && !item.complete) {
            if (icalproperty* tp = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
                const icaltriggertype trig = icalproperty_get_trigger(tp);
                std::optional<DateTime> at;
                if (!icaltime_is_null_time(trig.time)) {
                    at = LocalOf(trig.time);
                } else {
                    icalparameter* rel = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER);
                    const bool fromEnd = rel && icalparameter_get_related(rel) == ICAL_RELATED_END;
                    at = (fromEnd ? item.due : item.creation)
                             .addSeconds(icaldurationtype_as_int(trig.duration));
                }
                if (at) {
                    item.todoAlarm = true;
                    item.alarmDate = *at;
                }
            }
        }
        break;
    }
    case Kind::Note: {
        item.notes = JoinedDescriptions(c);
        std::optional<DateTime> date = dtstart ? LocalOf(*dtstart) : std::nullopt;
        if (!date)
            if (icalproperty* stamp = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY))
                date = LocalOf(icalproperty_get_dtstamp(stamp));
        if (!date)
            return "it has no date (DTSTART or DTSTAMP)" + LibicalError(c);
        item.start = *date;
        break;
    }
    }
    for (const std::string& n : zoneNotes)
        remarks.changed(item, n);
    // libical leaves out a line it cannot read (a rule of an unknown kind, a
    // damaged date) and puts its reason in its place.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* why = icalproperty_get_xlicerror(p);
        remarks.changed(item, std::string("a line of it could not be read and was left out (") +
                                  (why ? why : "") + ")");
    }
    return std::nullopt;
}

void EnsureSourcesTable(db::Database& db)
{
    db.exec(std::string("create table if not exists ") + kSourcesTable +
            " (\"Key\" text(38) not null primary key, Component memo not null)");
}

bool HasSourcesTable(db::Database& db)
{
    return db.query("select count(*) as n from sqlite_master where type='table' and name=?", {kSourcesTable})
               .row(0)["n"]
               .asInt() > 0;
}

// A value, or NULL when there is none.
template <class T> db::Param Maybe(bool has, const T& value)
{
    return has ? db::Param(value) : db::Param();
}

void StoreItem(db::Database& db, const Item& it, const std::string& calKey, bool exists)
{
    db::Params p;
    std::string sql;
    switch (it.kind) {
    case Kind::Appointment: {
        p.reserve(22);
        const DateTime end = it.end && *it.end > it.start ? *it.end : it.start;
        for (db::Param v : {db::Param(it.subject), db::Param(it.notes), db::Param(it.start), db::Param(end),
                            db::Param(it.allDay), db::Param(it.style), db::Param(it.type)})
            p.push_back(std::move(v));
        p.push_back(Maybe(it.rang.has_value(), it.rang.value_or(DateTime())));
        p.push_back(Maybe(it.jump.has_value(), it.jump.value_or(0)));
        p.emplace_back(it.alarm);
        p.push_back(Maybe(it.alarm, it.alarmText));
        // Empty where the value is the one older files mean by empty, as the
        // editor stores them.
        p.push_back(Maybe(it.lead != 0, it.lead));
        p.push_back(Maybe(it.type != 1 && it.every > 1, it.every));
        p.push_back(Maybe(it.weekdays != 0, it.weekdays));
        p.push_back(Maybe(it.monthWeek != 0, it.monthWeek));
        p.push_back(Maybe(it.count > 0, it.count));
        p.push_back(Maybe(!it.exceptDays.empty(), ExceptDaysText(it.exceptDays)));
        p.push_back(Maybe(!it.seriesKey.empty(), it.seriesKey));
        p.push_back(Maybe(it.seriesDate.has_value(), it.seriesDate.value_or(DateTime())));
        if (exists)
            sql =
                "update Schedules set subject=?, Notes=?, starttime=?, endtime=?, AllDayEvent=?, "
                "BeforeStyle=?, recurrenceType=?, recurrenceRang=?, recurrenceJump=?, alarm=?, AlarmText=?, "
                "AlarmLead=?, RepeatEvery=?, RepeatDays=?, RepeatWeek=?, RepeatCount=?, ExDates=?, "
                "SeriesKey=?, SeriesDate=?, delflag=0 where \"Key\"=?";
        else
            sql = "insert into Schedules (subject, Notes, starttime, endtime, AllDayEvent, BeforeStyle, "
                  "recurrenceType, recurrenceRang, recurrenceJump, alarm, AlarmText, AlarmLead, RepeatEvery, "
                  "RepeatDays, RepeatWeek, RepeatCount, ExDates, SeriesKey, SeriesDate, \"Key\", CalKey) "
                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        break;
    }
    case Kind::Todo: {
        p.reserve(13);
        for (db::Param v : {db::Param(it.subject), db::Param(it.notes), db::Param(it.creation),
                            db::Param(it.due), db::Param(it.complete), db::Param(it.completion),
                            db::Param(it.priority), db::Param(it.todoAlarm)})
            p.push_back(std::move(v));
        p.push_back(Maybe(it.todoAlarm, it.alarmDate));
        p.emplace_back(it.soundAlarm);
        p.push_back(Maybe(it.soundAlarm, it.soundPath));
        if (exists)
            sql = "update todolist set Subject=?, Notes=?, CreationDate=?, CompletionDate=?, Complete=?, "
                  "Completion=?, Priority=?, Alarm=?, AlarmDate=?, SoundAlarm=?, SoundPath=?, delflag=0 "
                  "where \"Key\"=?";
        else
            sql = "insert into todolist (Subject, Notes, CreationDate, CompletionDate, Complete, Completion, "
                  "Priority, Alarm, AlarmDate, SoundAlarm, SoundPath, \"Key\", CalKey) "
                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
        break;
    }
    case Kind::Note:
        p = {it.subject, it.start, CompressNoteText(NoteLineForm(it.notes))};
        if (exists)
            sql = "update notes set sub=?, \"date\"=?, note=?, delflag=0 where \"key\"=?";
        else
            sql = "insert into notes (sub, \"date\", note, \"key\", CalKey) values (?,?,?,?,?)";
        break;
    }
    p.emplace_back(it.key);
    if (!exists)
        p.emplace_back(calKey);
    db.exec(sql, p);
    db.exec(std::string("insert or replace into ") + kSourcesTable + " (\"Key\", Component) values (?, ?)",
            {it.key, it.original});
}

bool KeyExists(db::Database& db, Kind kind, const std::string& key)
{
    const char* col = kind == Kind::Note ? "key" : "Key";
    return db.query(std::string("select count(*) as n from ") + TableOf(kind) + " where \"" + col + "\"=?",
                    {key})
               .row(0)["n"]
               .asInt() > 0;
}

// Refuses what is no iCalendar text before libical sees it, with a reason a
// user can act on.
void CheckShape(std::string_view& text)
{
    if (text.size() > kMaxImportBytes)
        throw IcalError("the file is larger than " + std::to_string(kMaxImportBytes >> 20) +
                        " MiB, which no calendar is");
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    size_t lineStart = 0, lineNo = 1;
    while (lineStart < text.size()) {
        size_t end = text.find('\n', lineStart);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - lineStart > kMaxLineBytes)
            throw IcalError("line " + std::to_string(lineNo) + " is longer than " +
                            std::to_string(kMaxLineBytes >> 20) + " MiB: this is no iCalendar file");
        lineStart = end + 1;
        ++lineNo;
    }
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.remove_suffix(1);
        return s;
    };
    const std::string_view body = trimmed(text);
    constexpr std::string_view begin = "BEGIN:VCALENDAR", end = "END:VCALENDAR";
    if (body.size() < begin.size() || !EqualsNoCase(body.substr(0, begin.size()), begin))
        throw IcalError("this is not an iCalendar file: it does not begin with BEGIN:VCALENDAR");
    const size_t lastBreak = body.find_last_of('\n');
    const std::string_view lastLine =
        trimmed(lastBreak == std::string_view::npos ? body : body.substr(lastBreak + 1));
    if (!EqualsNoCase(lastLine, end))
        throw IcalError("the file is cut short: it does not end with END:VCALENDAR");
}

// One item component of a calendar: its text's place in the file.
struct ItemSpan {
    size_t from = 0, to = 0;
    size_t line = 0;
    icalcomponent_kind kind = ICAL_NO_COMPONENT;
    /// Ended by the calendar's END, without an END of its own.
    bool cut = false;
};

// A VCALENDAR of the file: its own properties and VTIMEZONEs as a calendar
// text of their own, and where its other components lie.
struct CalendarSpans {
    std::string head;
    std::vector<ItemSpan> items;
};

// What a content line begins: "BEGIN:VEVENT" gives VEVENT for `word` BEGIN.
std::optional<std::string_view> Marker(std::string_view line, std::string_view word)
{
    if (line.size() <= word.size() + 1 || !EqualsNoCase(line.substr(0, word.size()), word) ||
        line[word.size()] != ':')
        return std::nullopt;
    std::string_view name = line.substr(word.size() + 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    return name;
}

// Walks the file line by line and cuts it into its calendars and their
// components, without building any of them: libical then reads one
// component at a time, and a file of 100,000 events is never one tree.
// Components nest by their BEGIN and END lines, as libical reads them; one
// that the calendar's END cuts short ends there (libical says what is
// missing).
std::vector<CalendarSpans> SplitCalendars(std::string_view text)
{
    std::vector<CalendarSpans> out;
    int depth = 0;
    ItemSpan open;
    bool inZone = false;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t next = text.find('\n', pos);
        next = next == std::string_view::npos ? text.size() : next + 1;
        std::string_view line = text.substr(pos, next - pos);
        ++lineNo;
        const size_t lineStart = pos;
        pos = next;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        const auto begins = Marker(line, "BEGIN");
        const auto ends = Marker(line, "END");
        if (depth == 0) {
            if (begins && EqualsNoCase(*begins, "VCALENDAR")) {
                out.emplace_back();
                out.back().head = "BEGIN:VCALENDAR\r\n";
                depth = 1;
            }
            continue;
        }
        CalendarSpans& cal = out.back();
        const bool calendarEnds = ends && EqualsNoCase(*ends, "VCALENDAR");
        if (depth == 1) {
            if (calendarEnds) {
                cal.head += "END:VCALENDAR\r\n";
                depth = 0;
            } else if (begins) {
                open = ItemSpan{};
                open.from = lineStart;
                open.line = lineNo;
                open.kind = icalcomponent_string_to_kind(std::string(*begins).c_str());
                inZone = open.kind == ICAL_VTIMEZONE_COMPONENT;
                if (inZone)
                    cal.head.append(line).append("\r\n");
                depth = 2;
            } else {
                cal.head.append(line).append("\r\n");
            }
            continue;
        }
        // Inside a component of the calendar.
        if (calendarEnds) {
            if (!inZone) {
                open.to = lineStart;
                open.cut = true;
                cal.items.push_back(open);
            } else {
                cal.head += "END:VTIMEZONE\r\n";
            }
            cal.head += "END:VCALENDAR\r\n";
            depth = 0;
            continue;
        }
        if (inZone)
            cal.head.append(line).append("\r\n");
        if (begins)
            ++depth;
        else if (ends && --depth == 1 && !inZone) {
            open.to = next;
            cal.items.push_back(open);
        }
    }
    // A calendar that the file does not end (CheckShape refuses such a file).
    if (depth != 0)
        out.back().head += "END:VCALENDAR\r\n";
    return out;
}

} // namespace

std::string KeyOfUid(std::string_view uid)
{
    std::string_view inner = uid;
    if (inner.size() == 38 && inner.front() == '{' && inner.back() == '}')
        inner = inner.substr(1, 36);
    std::string out;
    if (IsGuidText(inner)) {
        out = "{" + std::string(inner) + "}";
        for (char& ch : out)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return out;
    }
    // RFC 4122's namespace for URLs, as good as any fixed one.
    static const unsigned char ns[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                         0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    std::string input(reinterpret_cast<const char*>(ns), 16);
    input += uid;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(input.data(), input.size(), md, &len, EVP_sha1(), nullptr) != 1 || len < 16)
        throw std::runtime_error("SHA-1 is not available");
    md[6] = static_cast<unsigned char>((md[6] & 0x0F) | 0x50);
    md[8] = static_cast<unsigned char>((md[8] & 0x3F) | 0x80);
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  md[0], md[1], md[2], md[3], md[4], md[5], md[6], md[7], md[8], md[9], md[10], md[11],
                  md[12], md[13], md[14], md[15]);
    return buf;
}

std::string NewImportCalendarName(const std::string& base, const std::vector<std::string>& names)
{
    const auto taken = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    if (!taken(base))
        return base;
    for (int n = 1; n <= 1000; ++n)
        if (!taken(base + std::to_string(n)))
            return base + std::to_string(n);
    return base;
}

namespace {

void RemoveModelled(icalcomponent* c);

// What an imported item keeps of its component: what its row cannot hold.
// An export writes the rest from the row, so keeping it too would only store
// every item twice (the kept components were half of a large account's file).
std::string KeptText(icalcomponent* c)
{
    const Component copy(icalcomponent_new_clone(c));
    RemoveModelled(copy.get());
    return Text(copy.get());
}

// New items go into `intoCalendar` when it names one, else into a new calendar.
ImportSummary ImportText(db::Database& db, std::string_view text, const std::string& fileBaseName,
                         ItemKinds kinds, const ImportProgress& onProgress, const std::string& intoCalendar)
{
    CheckShape(text);
    PrepareLibrary();
    // libical reads NUL-terminated pieces: a NUL would cut one silently.
    if (text.find('\0') != std::string_view::npos)
        throw IcalError("the file holds a NUL byte, which no iCalendar text has");
    const std::vector<CalendarSpans> calendars = SplitCalendars(text);
    if (calendars.empty())
        throw IcalError("this is not an iCalendar file: it holds no VCALENDAR");
    // Each calendar's own properties and zones, parsed once; its items are
    // parsed one at a time inside it, so their zones resolve.
    std::vector<Component> heads;
    std::string calName;
    size_t total = 0;
    for (const CalendarSpans& cal : calendars) {
        heads.push_back(Parse(cal.head));
        if (calName.empty())
            calName = XValue(heads.back().get(), "X-WR-CALNAME").value_or("");
        total += cal.items.size();
    }
    // Reading and storing are two steps per item.
    total *= 2;
    size_t done = 0;
    const auto step = [&] {
        ++done;
        // Told in steps of about a hundredth: a gauge needs no more.
        if (onProgress && (done % std::max<size_t>(1, total / 100) == 0 || done == total))
            onProgress(done, total);
    };

    ImportSummary summary;
    Remarks remarks{summary};
    // The UIDs stored by this import: a second item of one of them replaces
    // the first.
    struct Stored {
        Kind kind;
        bool changed;
    };
    std::unordered_map<std::string, Stored> byUid;
    struct Pending {
        Item item;
        DateTime occurrence; // the RECURRENCE-ID, local time
        bool dateOnly = false;
        std::string id; // UID and occurrence
        /// STATUS:CANCELLED: the occurrence is left out of its series.
        bool cancelled = false;
    };
    std::vector<Pending> pending;
    std::unordered_map<std::string, size_t> pendingById;
    // The series stored, whose exceptions take the days of their changed
    // occurrences.
    std::vector<std::string> touchedSeries;
    db::Database::Batch batch(db);
    EnsureSourcesTable(db);
    std::string calKey = intoCalendar;
    for (size_t ci = 0; ci < calendars.size(); ++ci) {
        icalcomponent* head = heads[ci].get();
        for (const ItemSpan& span : calendars[ci].items) {
            step();
            Item item;
            if (span.kind == ICAL_VEVENT_COMPONENT && kinds.appointments)
                item.kind = Kind::Appointment;
            else if (span.kind == ICAL_VTODO_COMPONENT && kinds.todos)
                item.kind = Kind::Todo;
            else if (span.kind == ICAL_VJOURNAL_COMPONENT && kinds.notes)
                item.kind = Kind::Note;
            else
                continue;
            ++summary.read;
            Component parsed;
            try {
                std::string piece(text.substr(span.from, span.to - span.from));
                // Ended by the calendar's END line, as libical would end it.
                if (span.cut)
                    piece += std::string("\r\nEND:") + icalcomponent_kind_to_string(span.kind) + "\r\n";
                parsed = Parse(piece);
            } catch (const IcalError&) {
            }
            if (!parsed || icalcomponent_isa(parsed.get()) != span.kind) {
                ++summary.skipped;
                summary.remarks.push_back(std::string("skipped: the ") + KindWord(item.kind) + " at line " +
                                          std::to_string(span.line) + " could not be read");
                step();
                continue;
            }
            // Inside its calendar while it is read, for the calendar's zones;
            // taken out again before the next one, so the calendar stays small.
            icalcomponent* c = parsed.get();
            icalcomponent_add_component(head, parsed.release());
            struct Detach {
                icalcomponent* head;
                icalcomponent* c;
                ~Detach()
                {
                    icalcomponent_remove_component(head, c);
                    icalcomponent_free(c);
                }
            } detach{head, c};

            item.uid = TextOf(c, ICAL_UID_PROPERTY);
            icalproperty* rid = item.kind == Kind::Appointment
                                    ? icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)
                                    : nullptr;
            if (const auto why = ReadItem(c, item, remarks)) {
                ++summary.skipped;
                summary.remarks.push_back(std::string("skipped: ") + KindWord(item.kind) + " " +
                                          Quoted(item.subject) + ": " + *why);
                step();
                continue;
            }
            if (span.cut)
                remarks.changed(item, std::string("it has no END:") +
                                          icalcomponent_kind_to_string(span.kind) +
                                          " line; it was read up to the calendar's end");
            if (rid) {
                // One occurrence of a series changed: stored once the whole
                // file is read, so its series is there whatever the order.
                std::vector<std::string> ignored;
                const auto when = TimeOfProperty(c, rid, ignored);
                const auto local = when ? LocalOf(*when) : std::nullopt;
                if (!local || item.uid.empty()) {
                    ++summary.skipped;
                    summary.remarks.push_back(
                        "skipped: the changed occurrence " + Quoted(item.subject) +
                        (item.uid.empty() ? ": it has no UID" : ": its RECURRENCE-ID is no valid date"));
                    step();
                    continue;
                }
                if (item.type != 0) {
                    remarks.changed(
                        item,
                        "a changed occurrence (RECURRENCE-ID) repeats no further: its rule was left out");
                    item.type = 0;
                    item.rang.reset();
                    item.jump.reset();
                    item.every = 1;
                    item.weekdays = item.monthWeek = item.count = 0;
                    item.exceptDays.clear();
                }
                if (icalparameter* range = icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER);
                    range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE)
                    remarks.changed(item,
                                    "it changes this and the later occurrences (RANGE=THISANDFUTURE); it "
                                    "is held for this occurrence only");
                item.original = KeptText(c);
                const bool cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
                const std::string id = item.uid + "\n" + CompactTime(*local);
                if (const auto seen = pendingById.find(id); seen != pendingById.end()) {
                    ++summary.skipped;
                    summary.remarks.push_back("skipped: the file has two changes of the occurrence " +
                                              DayText(local->date()) + " of the UID " + item.uid +
                                              ": the last one was kept");
                    pending[seen->second] =
                        Pending{std::move(item), *local, when->is_date != 0, id, cancelled};
                    step();
                    continue;
                }
                pendingById.emplace(id, pending.size());
                pending.push_back(Pending{std::move(item), *local, when->is_date != 0, id, cancelled});
                continue;
            }
            item.key = item.uid.empty() ? NewKey() : KeyOfUid(item.uid);
            item.original = KeptText(c);
            bool exists = false;
            if (!item.uid.empty()) {
                if (const auto seen = byUid.find(item.uid); seen != byUid.end()) {
                    ++summary.skipped;
                    if (seen->second.kind != item.kind) {
                        // One key cannot name two kinds of item: the one
                        // stored stays.
                        summary.remarks.push_back("skipped: the file has two items of the UID " + item.uid +
                                                  " of different kinds: the first one was kept");
                        step();
                        continue;
                    }
                    summary.remarks.push_back("skipped: the file has two items of the UID " + item.uid +
                                              ": the last one was kept");
                    summary.changed += (item.changed ? 1 : 0) - (seen->second.changed ? 1 : 0);
                    seen->second.changed = item.changed;
                    StoreItem(db, item, calKey, true);
                    if (item.kind == Kind::Appointment && item.type != 0)
                        touchedSeries.push_back(item.key);
                    step();
                    continue;
                }
                byUid.emplace(item.uid, Stored{item.kind, item.changed});
            }
            exists = KeyExists(db, item.kind, item.key);
            if (!exists && calKey.empty()) {
                std::vector<std::string> names;
                for (const CalendarEntry& cal : ListCalendars(db))
                    names.push_back(cal.name);
                summary.calendarName = NewImportCalendarName(calName.empty() ? fileBaseName : calName, names);
                calKey = NewKey();
                db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, 'clBlack', 1)",
                        {calKey, summary.calendarName});
            }
            StoreItem(db, item, calKey, exists);
            if (item.kind == Kind::Appointment && item.type != 0)
                touchedSeries.push_back(item.key);
            ++(exists ? summary.updated : summary.added);
            // Items, not remarks: one item may have several.
            if (item.changed)
                ++summary.changed;
            step();
        }
    }
    // The rows of occurrences changed on their own, by series and day: one
    // pass (SeriesKey has no index).
    std::map<std::pair<std::string, int64_t>, std::string> changedRows;
    if (!pending.empty())
        db.forEachRow("select \"Key\", SeriesKey, SeriesDate from Schedules where SeriesKey is not null and "
                      "SeriesKey<>''",
                      {}, [&](const db::Row& r) {
                          if (const auto d = r["SeriesDate"].asOptionalDateTime())
                              changedRows.emplace(std::make_pair(r["SeriesKey"].asText(), d->dayNumber()),
                                                  r["Key"].asText());
                          return true;
                      });
    std::unordered_map<std::string, std::vector<int64_t>> cancelledDays;
    for (Pending& p : pending) {
        Item& item = p.item;
        const std::string seriesKey = KeyOfUid(item.uid);
        const db::Query series = db.query("select starttime, recurrenceType, CalKey from Schedules where "
                                          "\"Key\"=? and delflag=0 limit 1",
                                          {seriesKey});
        std::string into;
        const bool ofSeries = !series.empty() && series.row(0)["recurrenceType"].asInt() != 0;
        if (p.cancelled) {
            // A deleted occurrence, as some programs write it: an exception
            // of its series (and no row of its own any more).
            if (!ofSeries) {
                ++summary.skipped;
                summary.remarks.push_back("skipped: the cancelled occurrence of " +
                                          DayText(p.occurrence.date()) + " of " + Quoted(item.subject) +
                                          ": its series is not in the account");
            } else {
                cancelledDays[seriesKey].push_back(p.occurrence.dayNumber());
                touchedSeries.push_back(seriesKey);
                if (const auto row = changedRows.find({seriesKey, p.occurrence.dayNumber()});
                    row != changedRows.end())
                    db.exec("update Schedules set delflag=1 where \"Key\"=?", {row->second});
                ++summary.updated;
            }
            step();
            continue;
        }
        if (!ofSeries) {
            remarks.changed(
                item, "the series it changes (RECURRENCE-ID " + DayText(p.occurrence.date()) + ") " +
                          (series.empty() ? "is not in the account" : "is held as a single appointment") +
                          ": it was stored as an appointment of its own");
            item.key = KeyOfUid(p.id);
        } else {
            const DateTime seriesStart = series.row(0)["starttime"].asDateTime();
            const DateTime at =
                p.dateOnly ? p.occurrence.withSecondOfDay(seriesStart.secondOfDay()) : p.occurrence;
            item.seriesKey = seriesKey;
            item.seriesDate = at;
            into = series.row(0)["CalKey"].asText();
            // The row that changed this occurrence before (an earlier import,
            // or this program) takes the file's fields.
            item.key = KeyOfUid(p.id);
            if (const auto row = changedRows.find({seriesKey, at.dayNumber()}); row != changedRows.end())
                item.key = row->second;
            touchedSeries.push_back(seriesKey);
        }
        const bool exists = KeyExists(db, Kind::Appointment, item.key);
        if (!exists && into.empty()) {
            if (calKey.empty()) {
                std::vector<std::string> names;
                for (const CalendarEntry& cal : ListCalendars(db))
                    names.push_back(cal.name);
                summary.calendarName = NewImportCalendarName(calName.empty() ? fileBaseName : calName, names);
                calKey = NewKey();
                db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, 'clBlack', 1)",
                        {calKey, summary.calendarName});
            }
            into = calKey;
        }
        StoreItem(db, item, into, exists);
        ++(exists ? summary.updated : summary.added);
        if (item.changed)
            ++summary.changed;
        step();
    }
    // A series leaves out the days of its occurrences changed on their own
    // (this file's, and those changed here before), so none shows twice.
    std::sort(touchedSeries.begin(), touchedSeries.end());
    touchedSeries.erase(std::unique(touchedSeries.begin(), touchedSeries.end()), touchedSeries.end());
    // The changed occurrences of every series, read in one pass (SeriesKey has
    // no index).
    std::unordered_map<std::string, std::vector<int64_t>> changedDays;
    db.forEachRow("select SeriesKey, SeriesDate from Schedules where delflag=0 and SeriesKey is not null and "
                  "SeriesKey<>''",
                  {}, [&](const db::Row& r) {
                      if (const auto d = r["SeriesDate"].asOptionalDateTime())
                          changedDays[r["SeriesKey"].asText()].push_back(d->dayNumber());
                      return true;
                  });
    for (const std::string& key : touchedSeries) {
        const auto changed = changedDays.find(key);
        const auto cancelled = cancelledDays.find(key);
        if (changed == changedDays.end() && cancelled == cancelledDays.end())
            continue;
        const db::Query q =
            db.query("select ExDates from Schedules where \"Key\"=? and delflag=0 limit 1", {key});
        if (q.empty())
            continue;
        std::vector<int64_t> days = ParseExceptDays(q.row(0)["ExDates"].asText());
        const size_t before = days.size();
        if (changed != changedDays.end())
            days.insert(days.end(), changed->second.begin(), changed->second.end());
        if (cancelled != cancelledDays.end())
            days.insert(days.end(), cancelled->second.begin(), cancelled->second.end());
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        if (days.size() != before)
            db.exec("update Schedules set ExDates=? where \"Key\"=? and delflag=0",
                    {ExceptDaysText(days), key});
    }
    if (onProgress)
        onProgress(total, total);
    batch.commit();
    return summary;
}

} // namespace

ImportSummary ImportCalendarText(db::Database& db, std::string_view text, const std::string& fileBaseName,
                                 ItemKinds kinds, const ImportProgress& onProgress)
{
    return ImportText(db, text, fileBaseName, kinds, onProgress, {});
}

ImportSummary ImportIntoCalendar(db::Database& db, std::string_view text, const std::string& calKey,
                                 ItemKinds kinds)
{
    return ImportText(db, text, {}, kinds, {}, calKey);
}

std::string LocalZoneName()
{
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string s = tz[0] == ':' ? tz + 1 : tz;
        const std::string marker = "zoneinfo/";
        if (const size_t at = s.find(marker); at != std::string::npos)
            s = s.substr(at + marker.size());
        return s;
    }
    char buf[4096];
    const ssize_t n = readlink("/etc/localtime", buf, sizeof buf - 1);
    if (n > 0) {
        const std::string target(buf, static_cast<size_t>(n));
        const std::string marker = "zoneinfo/";
        if (const size_t at = target.find(marker); at != std::string::npos)
            return target.substr(at + marker.size());
    }
    std::ifstream f("/etc/timezone");
    std::string line;
    if (f && std::getline(f, line))
        return line;
    return {};
}

namespace {

ExportZone MachineZone()
{
    ExportZone z;
    z.name = LocalZoneName();
    if (z.name.empty())
        return z;
    for (const char* utc : {"UTC", "Etc/UTC", "UCT", "Etc/UCT", "Universal", "Etc/Universal", "Zulu",
                            "Etc/Zulu", "GMT", "Etc/GMT"})
        if (z.name == utc) {
            z.zone = icaltimezone_get_utc_timezone();
            return z;
        }
    z.zone = icaltimezone_get_builtin_timezone(z.name.c_str());
    return z;
}

// The properties an export writes from the row (and libical's notes of lines
// it could not read); the rest of an original
// component is written back as it was.
void RemoveModelled(icalcomponent* c)
{
    static const icalproperty_kind modelled[] = {
        ICAL_DTSTART_PROPERTY,     ICAL_DTEND_PROPERTY,           ICAL_DURATION_PROPERTY,
        ICAL_DUE_PROPERTY,         ICAL_SUMMARY_PROPERTY,         ICAL_DESCRIPTION_PROPERTY,
        ICAL_RRULE_PROPERTY,       ICAL_RDATE_PROPERTY,           ICAL_EXDATE_PROPERTY,
        ICAL_STATUS_PROPERTY,      ICAL_PERCENTCOMPLETE_PROPERTY, ICAL_PRIORITY_PROPERTY,
        ICAL_XLICERROR_PROPERTY,   ICAL_DTSTAMP_PROPERTY,         ICAL_COMPLETED_PROPERTY,
        ICAL_RECURRENCEID_PROPERTY};
    std::vector<icalproperty*> drop;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind k = icalproperty_isa(p);
        bool ours = std::find(std::begin(modelled), std::end(modelled), k) != std::end(modelled);
        if (k == ICAL_X_PROPERTY) {
            const char* n = icalproperty_get_x_name(p);
            ours = n && std::strncmp(n, "X-TILVARO-", 10) == 0;
        }
        if (ours)
            drop.push_back(p);
    }
    for (icalproperty* p : drop) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    std::vector<icalcomponent*> alarms;
    for (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT))
        alarms.push_back(a);
    for (icalcomponent* a : alarms) {
        icalcomponent_remove_component(c, a);
        icalcomponent_free(a);
    }
}

// The UID an item goes out with: its original one when it was imported, else
// its key without braces.
std::string UidOfKey(const std::string& key, const std::map<std::string, std::string>& sources)
{
    if (const auto it = sources.find(key); it != sources.end()) {
        try {
            Component c = Parse(it->second);
            if (std::string uid = TextOf(c.get(), ICAL_UID_PROPERTY); !uid.empty())
                return uid;
        } catch (const IcalError&) {
            // A damaged original: the key names the item.
        }
    }
    return key.size() == 38 && key.front() == '{' ? key.substr(1, 36) : key;
}

// The component an item starts from: its original when it was imported and
// is still of its kind, else a new one with the item's key as UID.
Component StartComponent(icalcomponent_kind kind, const std::string& key,
                         const std::map<std::string, std::string>& sources)
{
    if (const auto it = sources.find(key); it != sources.end()) {
        try {
            Component c = Parse(it->second);
            if (icalcomponent_isa(c.get()) == kind) {
                RemoveModelled(c.get());
                return c;
            }
        } catch (const IcalError&) {
            // A damaged original: the item is written from its row alone.
        }
    }
    Component c(icalcomponent_new(kind));
    std::string uid = key;
    if (uid.size() == 38 && uid.front() == '{')
        uid = uid.substr(1, 36);
    icalcomponent_add_property(c.get(), icalproperty_new_uid(uid.c_str()));
    return c;
}

void AddText(icalcomponent* c, icalproperty* (*make)(const char*), const std::string& text)
{
    if (!text.empty())
        icalcomponent_add_property(c, make(text.c_str()));
}

void AddDisplayAlarm(icalcomponent* c, const std::string& subject, icalproperty* trigger)
{
    Component alarm(icalcomponent_new(ICAL_VALARM_COMPONENT));
    icalcomponent_add_property(alarm.get(), icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm.get(),
                               icalproperty_new_description(subject.empty() ? "Reminder" : subject.c_str()));
    icalcomponent_add_property(alarm.get(), trigger);
    Add(c, std::move(alarm));
}

// A lunar series' days month by month, as the month grid finds them, from
// its start year (at most ten years back) to twenty years ahead, at the
// start's time of day.
std::vector<DateTime> LunarDatesOf(const SeriesFields& series, Date today)
{
    const int fromYear = std::max({series.start.year(), today.year - 10, kLunarFirstYear});
    const int toYear = std::min(today.year + 20, kLunarLastYear);
    SeriesFields f = series;
    f.style = kLunarDated;
    if (f.type != kLunarMonthlyType)
        f.type = 4;
    const int timeOfDay = series.start.secondOfDay();
    std::vector<DateTime> out;
    for (int y = fromYear; y <= toYear; ++y)
        for (int m = 1; m <= 12; ++m)
            ForEachOccurrence(f, Date{y, m, 1}, Date{y, m, DaysInMonth(y, m)}, OccurrenceRules::Window,
                              [&](DateTime d) { out.push_back(d.withSecondOfDay(timeOfDay)); });
    return out;
}

// The program's own lunar fields, which make our re-import exact.
std::string LunarPropertyValue(const SeriesFields& series)
{
    const bool monthly = series.type == kLunarMonthlyType;
    std::string v = "START=" + CompactTime(series.start) + ";TYPE=" +
                    std::to_string(monthly       ? kLunarMonthlyType
                                   : series.type ? 4
                                                 : 0);
    if (monthly && series.rang)
        v += ";END=" + CompactTime(*series.rang);
    return v;
}

bool WriteLunarDates(icalcomponent* c, const SeriesFields& series, bool allDay, Date today,
                     const ExportZone& z)
{
    const std::vector<DateTime> dates = LunarDatesOf(series, today);
    if (dates.empty())
        return false;
    if (allDay) {
        AddDate(c, icalproperty_new_dtstart, dates.front().date());
        AddDate(c, icalproperty_new_dtend, DateOfDayNumber(DayNumberOf(dates.front().date()) + 1));
    } else {
        AddTime(c, icalproperty_new_dtstart, dates.front(), z);
    }
    // The dates after the first as RDATEs, so a program without RFC 7529
    // shows the same days.
    for (size_t i = 1; i < dates.size(); ++i) {
        icaldatetimeperiodtype dp{};
        dp.time = allDay ? IcalDate(dates[i].date()) : IcalOfLocal(dates[i], z);
        dp.period = icalperiodtype_null_period();
        icalproperty* p = icalproperty_new_rdate(dp);
        if (allDay)
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
        else
            SetTzid(p, dp.time, z);
        icalcomponent_add_property(c, p);
    }
    AddX(c, kLunarProperty, LunarPropertyValue(series));
    return true;
}

// An UNTIL of the row's series end: a date for an all-day item, else UTC (a
// floating time where the machine's zone is unknown).
icaltimetype UntilOf(DateTime rang, bool allDay, const ExportZone& z)
{
    if (allDay)
        return IcalDate(rang.date());
    return z.zone ? UtcOfLocal(rang) : IcalOfLocal(rang, z);
}

std::string IcalText(const icaltimetype& t)
{
    char* s = icaltime_as_ical_string_r(t);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

} // namespace

bool AddLunarSeriesAsDates(icalcomponent* event, const SeriesFields& series, bool allDay, Date today)
{
    PrepareLibrary();
    return WriteLunarDates(event, series, allDay, today, MachineZone());
}

ExportResult ExportCalendarText(db::Database& db, const ExportOptions& options)
{
    PrepareLibrary();
    ExportResult result;
    const ExportZone zone = MachineZone();
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());

    std::vector<CalendarEntry> cals;
    for (const CalendarEntry& c : ListCalendars(db))
        if (options.calendarKeys.empty() ||
            std::find(options.calendarKeys.begin(), options.calendarKeys.end(), c.key) !=
                options.calendarKeys.end())
            cals.push_back(c);

    std::map<std::string, std::string> sources;
    if (HasSourcesTable(db))
        db.forEachRow(std::string("select \"Key\", Component from ") + kSourcesTable, {},
                      [&](const db::Row& r) {
                          sources.emplace(r["Key"].asText(), r["Component"].asText());
                          return true;
                      });

    Component root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* cal = root.get();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Tilvaro//Tilvaro//EN"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    if (cals.size() == 1)
        AddX(cal, "X-WR-CALNAME", cals[0].name);
    if (zone.zone && zone.zone != icaltimezone_get_utc_timezone()) {
        Component vtz(icalcomponent_new_clone(icaltimezone_get_component(zone.zone)));
        if (icalproperty* tzid = icalcomponent_get_first_property(vtz.get(), ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzid, zone.name.c_str());
        Add(cal, std::move(vtz));
    }
    const auto skip = [&](const char* kind, const std::string& subject, const std::string& why) {
        ++result.skipped;
        result.remarks.push_back(std::string("skipped: ") + kind + " " + Quoted(subject) + ": " + why);
    };

    // The series that go out (key: whether all-day), and the days of their
    // occurrences changed on their own that go out with them.
    std::map<std::string, bool> exportedSeries;
    std::map<std::string, std::set<int64_t>> changedDays;
    if (options.kinds.appointments) {
        std::set<std::string> calKeys;
        for (const CalendarEntry& entry : cals)
            calKeys.insert(entry.key);
        db.forEachRow(
            "select \"Key\", CalKey, AllDayEvent from Schedules where delflag=0 and "
            "((BeforeStyle=0 and recurrenceType in (1,2,3,4)) or (BeforeStyle=1 and recurrenceType<>0))",
            {}, [&](const db::Row& r) {
                if (calKeys.count(r["CalKey"].asText()))
                    exportedSeries.emplace(r["Key"].asText(), r["AllDayEvent"].asBool());
                return true;
            });
        db.forEachRow(
            "select CalKey, SeriesKey, SeriesDate from Schedules where delflag=0 and BeforeStyle=0 and "
            "recurrenceType=0 and SeriesKey is not null and SeriesKey<>''",
            {}, [&](const db::Row& r) {
                const auto at = r["SeriesDate"].asOptionalDateTime();
                const std::string of = r["SeriesKey"].asText();
                if (at && calKeys.count(r["CalKey"].asText()) && exportedSeries.count(of))
                    changedDays[of].insert(at->dayNumber());
                return true;
            });
    }
    for (const CalendarEntry& entry : cals) {
        if (options.kinds.appointments)
            db.forEachRow(
                "select * from Schedules where delflag=0 and CalKey=? order by rowid", {entry.key},
                [&](const db::Row& row) {
                    const std::string key = row["Key"].asText();
                    const std::string subject = row["subject"].asText();
                    const DateTime start = row["starttime"].asDateTime();
                    const int64_t style = row["BeforeStyle"].asInt();
                    const int64_t type = row["recurrenceType"].asInt();
                    const bool allDay = row["AllDayEvent"].asBool();
                    if (style != kGregorianDated && style != kLunarDated) {
                        skip("appointment", subject, "its date style never occurs");
                        return true;
                    }
                    if (style == kGregorianDated && (type < 0 || type > 4)) {
                        skip("appointment", subject, "its series type never occurs");
                        return true;
                    }
                    const auto rang = row["recurrenceRang"].asOptionalDateTime();
                    SeriesFields series;
                    series.start = start;
                    series.style = style;
                    series.type = type;
                    series.rang = rang;
                    const bool gregorianSeries = style == kGregorianDated && type != 0;
                    if (gregorianSeries) {
                        series.jump = row["recurrenceJump"].asInt(1);
                        series.every = std::max<int64_t>(1, row["RepeatEvery"].asInt(1));
                        series.weekdays = static_cast<int>(row["RepeatDays"].asInt(0) & 0x7F);
                        series.monthWeek =
                            static_cast<int>(std::clamp<int64_t>(row["RepeatWeek"].asInt(0), -1, 5));
                        series.count = std::max<int64_t>(0, row["RepeatCount"].asInt(0));
                    }
                    std::optional<DateTime> end = row["endtime"].asOptionalDateTime();
                    if (end && *end <= start)
                        end.reset();
                    const bool lunarMonthly = style == kLunarDated && type == kLunarMonthlyType;
                    Component ev = StartComponent(ICAL_VEVENT_COMPONENT, key, sources);
                    icalcomponent* c = ev.get();
                    // An occurrence changed on its own goes out as a change of
                    // its series (its UID and RECURRENCE-ID) when the series
                    // goes out too.
                    const std::string seriesKey = row["SeriesKey"].asText();
                    const auto seriesDate = row["SeriesDate"].asOptionalDateTime();
                    if (const auto of = exportedSeries.find(seriesKey);
                        style == kGregorianDated && type == 0 && seriesDate && of != exportedSeries.end()) {
                        while (icalproperty* u = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY)) {
                            icalcomponent_remove_property(c, u);
                            icalproperty_free(u);
                        }
                        icalcomponent_add_property(
                            c, icalproperty_new_uid(UidOfKey(seriesKey, sources).c_str()));
                        if (of->second)
                            AddDate(c, icalproperty_new_recurrenceid, seriesDate->date());
                        else
                            AddTime(c, icalproperty_new_recurrenceid, *seriesDate, zone);
                    } else if (!seriesKey.empty()) {
                        // Without its series it is an appointment of its own,
                        // under its own key (an imported one's original has the
                        // series' UID, which would name the series on the way back).
                        while (icalproperty* u = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY)) {
                            icalcomponent_remove_property(c, u);
                            icalproperty_free(u);
                        }
                        icalcomponent_add_property(c, icalproperty_new_uid(UidOfKey(key, {}).c_str()));
                    }
                    icalcomponent_add_property(c, icalproperty_new_dtstamp(stamp));
                    AddText(c, icalproperty_new_summary, subject);
                    AddText(c, icalproperty_new_description, row["Notes"].asText());
                    DateTime first = start;
                    const bool asDates = style == kLunarDated && type != 0 && options.lunarAsDates;
                    if (asDates) {
                        if (!WriteLunarDates(c, series, allDay, options.today, zone)) {
                            skip("appointment", subject, "its lunar date never occurs");
                            return true;
                        }
                    } else if (style == kLunarDated) {
                        const Date d = start.date();
                        if (lunarMonthly) {
                            // Its first day as the program's table has it.
                            const auto occ =
                                NextOccurrences(series, Date{std::max(d.year, kLunarFirstYear), 1, 1}, 1);
                            if (occ.empty()) {
                                skip("appointment", subject, "its lunar date never occurs");
                                return true;
                            }
                            first = occ.front().withSecondOfDay(start.secondOfDay());
                        } else if (type != 0) {
                            first = LunarSearch(start);
                            if (!LunarDateMatches(first.date(), d.month, d.day)) {
                                skip("appointment", subject, "its lunar date never occurs");
                                return true;
                            }
                        } else {
                            SeriesFields f;
                            f.start = start;
                            f.style = kLunarDated;
                            const auto occ = OccurrencesOf(f, d, DateOfDayNumber(DayNumberOf(d) + 401),
                                                           OccurrenceRules::Window);
                            if (!occ.empty())
                                first = occ.front();
                        }
                    }
                    // DTSTART of a series is its rule's first date, which
                    // RFC 5545 counts as an occurrence whatever the rule says.
                    if (gregorianSeries)
                        if (const auto at = FirstOccurrence(series))
                            first = *at;
                    if (asDates) {
                        // DTSTART, the dates and the lunar fields are written.
                    } else if (allDay) {
                        AddDate(c, icalproperty_new_dtstart, first.date());
                        const Date endDate = style == kGregorianDated
                                                 ? AllDayEndDate(start, end, first)
                                                 : DateOfDayNumber(first.dayNumber() + 1);
                        AddDate(c, icalproperty_new_dtend, endDate);
                        // A lunar row's start travels in its own property.
                        if (style == kGregorianDated && (start.secondOfDay() != 0 || first != start))
                            AddX(c, kAllDayStartProperty, CompactTime(start));
                        if (style == kGregorianDated && end && AllDayEndOf(endDate, first, start) != end)
                            AddX(c, kAllDayEndProperty, CompactTime(*end));
                    } else {
                        AddTime(c, icalproperty_new_dtstart, first, zone);
                        if (style == kGregorianDated && end)
                            AddTime(c, icalproperty_new_dtend,
                                    first.addSeconds(end->seconds() - start.seconds()), zone);
                        if (style == kGregorianDated && first != start)
                            AddX(c, kAllDayStartProperty, CompactTime(start));
                    }
                    if (style == kLunarDated && !asDates) {
                        const Date d = start.date();
                        if (lunarMonthly) {
                            // RFC 7529's months include the leap ones, where the
                            // program's monthly series never falls: BYMONTH
                            // names the twelve ordinary months.
                            std::string line =
                                "RRULE:RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d.day) +
                                ";BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12";
                            if (rang)
                                line += ";UNTIL=" + IcalText(UntilOf(*rang, allDay, zone));
                            Add(c, PropertyFromLine(line));
                        } else if (type != 0) {
                            Add(c, PropertyFromLine(
                                       "RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=" + std::to_string(d.month) +
                                       ";BYMONTHDAY=" + std::to_string(d.day)));
                        }
                        AddX(c, kLunarProperty, LunarPropertyValue(series));
                    } else if (gregorianSeries) {
                        static const char* const kFreq[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
                        static const char* const kDay[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
                        std::string line = std::string("RRULE:FREQ=") + kFreq[type - 1];
                        const int64_t interval = std::min<int64_t>(
                            type == 1 ? std::max(series.jump, series.every) : series.every, 32767);
                        if (interval > 1)
                            line += ";INTERVAL=" + std::to_string(interval);
                        if (type == 2 && series.weekdays != 0) {
                            line += ";BYDAY=";
                            for (int i = 0, n = 0; i < 7; ++i)
                                if (series.weekdays & (1 << i))
                                    line += std::string(n++ ? "," : "") + kDay[i];
                        }
                        if (type == 3 && series.monthWeek != 0)
                            line += ";BYDAY=" + std::to_string(series.monthWeek) +
                                    kDay[MondayBasedWeekday(start.dayNumber())];
                        // A rule has one end; the row may have two, of which
                        // the earlier ends it, and the other travels beside.
                        bool countFirst = series.count > 0;
                        if (series.count > 0 && rang) {
                            countFirst = OccurrencesUpTo(series, *rang) >= static_cast<size_t>(series.count);
                            if (countFirst)
                                AddX(c, kAllDayUntilProperty, CompactTime(*rang));
                            else
                                AddX(c, kCountProperty, std::to_string(series.count));
                        }
                        if (countFirst) {
                            line += ";COUNT=" + std::to_string(series.count);
                        } else if (rang) {
                            line += ";UNTIL=" + IcalText(UntilOf(*rang, allDay, zone));
                            if (allDay && *rang != rang->endOfDay())
                                AddX(c, kAllDayUntilProperty, CompactTime(*rang));
                        }
                        Add(c, PropertyFromLine(line));
                        // The dates left out, but not those of occurrences
                        // that go out changed (their RECURRENCE-ID replaces them).
                        const auto changed = changedDays.find(key);
                        for (const int64_t day : ParseExceptDays(row["ExDates"].asText())) {
                            if (changed != changedDays.end() && changed->second.count(day))
                                continue;
                            if (allDay)
                                AddDate(c, icalproperty_new_exdate, DateOfDayNumber(day));
                            else
                                AddTime(c, icalproperty_new_exdate,
                                        DateTime::fromSeconds(day * DateTime::kSecondsPerDay +
                                                              start.secondOfDay()),
                                        zone);
                        }
                    }
                    if (row["alarm"].asBool()) {
                        icaltriggertype trig{};
                        trig.time = icaltime_null_time();
                        // An all-day item reminds at its row's time of day, a
                        // span after the start of its day; a timed one at its start.
                        // A lead time goes before the start (an all-day item's
                        // starts at 00:00 of its day); an all-day row without
                        // one reminds at its row's time of day.
                        const int lead = static_cast<int>(std::clamp<int64_t>(
                            row["AlarmLead"].asInt(0), -kLongestAlarmLeadMinutes, kLongestAlarmLeadMinutes));
                        trig.duration = allDay && lead == 0 ? icaldurationtype_from_int(start.secondOfDay())
                                                            : icaldurationtype_from_int(-lead * 60);
                        AddDisplayAlarm(c, subject, icalproperty_new_trigger(trig));
                        const std::string sound = row["AlarmText"].asText();
                        if (!sound.empty())
                            AddX(c, kSoundProperty, sound);
                    }
                    Add(cal, std::move(ev));
                    ++result.appointments;
                    return true;
                });
        if (options.kinds.todos)
            db.forEachRow(
                "select * from todolist where delflag=0 and CalKey=? order by rowid", {entry.key},
                [&](const db::Row& row) {
                    const std::string subject = row["Subject"].asText();
                    Component todo = StartComponent(ICAL_VTODO_COMPONENT, row["Key"].asText(), sources);
                    icalcomponent* c = todo.get();
                    icalcomponent_add_property(c, icalproperty_new_dtstamp(stamp));
                    AddText(c, icalproperty_new_summary, subject);
                    AddText(c, icalproperty_new_description, row["Notes"].asText());
                    const auto created = row["CreationDate"].asOptionalDateTime();
                    const auto due = row["CompletionDate"].asOptionalDateTime();
                    if (created)
                        AddTime(c, icalproperty_new_dtstart, *created, zone);
                    if (due)
                        AddTime(c, icalproperty_new_due, *due, zone);
                    icalcomponent_add_property(c, icalproperty_new_priority(IcalPriority(
                                                      static_cast<int>(row["Priority"].asInt(2)))));
                    const bool complete = row["Complete"].asBool();
                    icalcomponent_add_property(c, icalproperty_new_percentcomplete(std::clamp(
                                                      static_cast<int>(row["Completion"].asInt()), 0, 100)));
                    if (complete) {
                        icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
                        // The program keeps no moment of completion: the item's
                        // own date (its due date, CompletionDate) stands for it,
                        // else the day it was made; only a row with neither is
                        // dated by the export. RFC 5545 wants it in UTC.
                        const icaltimetype done = due       ? UtcOfLocal(*due)
                                                  : created ? UtcOfLocal(*created)
                                                            : stamp;
                        icalcomponent_add_property(c, icalproperty_new_completed(done));
                    }
                    if (row["SoundAlarm"].asBool())
                        AddX(c, kSoundProperty, row["SoundPath"].asText());
                    if (row["Alarm"].asBool() && !complete) {
                        icaltriggertype trig{};
                        trig.time = UtcOfLocal(row["AlarmDate"].asDateTime());
                        trig.duration = icaldurationtype_null_duration();
                        icalproperty* tp = icalproperty_new_trigger(trig);
                        icalproperty_add_parameter(tp, icalparameter_new_value(ICAL_VALUE_DATETIME));
                        AddDisplayAlarm(c, subject, tp);
                    }
                    Add(cal, std::move(todo));
                    ++result.todos;
                    return true;
                });
        if (options.kinds.notes)
            db.forEachRow("select * from notes where delflag=0 and CalKey=? order by rowid", {entry.key},
                          [&](const db::Row& row) {
                              const std::string subject = row["sub"].asText();
                              std::string body;
                              try {
                                  const db::FieldRef v = row["note"];
                                  if (!v.isNull())
                                      body = NoteTextOfValue(v.asBytes());
                              } catch (const std::exception& e) {
                                  skip("note", subject, std::string("its text cannot be read: ") + e.what());
                                  return true;
                              }
                              Component j =
                                  StartComponent(ICAL_VJOURNAL_COMPONENT, row["key"].asText(), sources);
                              icalcomponent* c = j.get();
                              icalcomponent_add_property(c, icalproperty_new_dtstamp(stamp));
                              AddText(c, icalproperty_new_summary, subject);
                              AddTime(c, icalproperty_new_dtstart, row["date"].asDateTime(), zone);
                              AddText(c, icalproperty_new_description, body);
                              Add(cal, std::move(j));
                              ++result.notes;
                              return true;
                          });
    }
    result.text = Text(cal);
    return result;
}

} // namespace tilvaro::ical
