/*
 * Builds what a month grid of six rows and seven columns shows and says: for each cell a marked-up
 * text, a plain comment, a spoken text and a count of entries. setCalendars supplies colours and
 * icon positions, begin lays out the month and starts each cell with its day number, and addPlan
 * then appends one occurrence at a time to the cell of its start day. The cell methods read the
 * results by column 0 to 6 and row 1 to 6. Because begin empties the cells, the occurrences must
 * be added again after each call to it.
 */
#include "core/calendar/MonthGrid.h"

#include "core/calendar/Lunar.h"
#include "core/util/FormatDateTime.h"
#include "core/util/HtmlText.h"

#include <charconv>

namespace tilvaro {

namespace {

// cellText returns a reference, so its empty answer needs a string that outlives the call.
const std::string kEmpty;

void appendInt(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

// Cells without a day hold 0. When the 1st is a Wednesday, w is 4, so day 1 lands at index 3 and
// day 31 at index 33. Even a 31-day month starting on Saturday ends at index 36, within the six
// weeks.
MonthLayout BuildMonthLayout(const Date& d)
{
    MonthLayout layout{};
    const Date first{d.year, d.month, 1};
    const int w = DateTime::fromDate(first).dayOfWeek() + 1; // 1 = Sunday
    const int days = DaysInMonth(d.year, d.month);
    for (int day = 1; day <= days; ++day)
        layout[static_cast<size_t>(w + day - 2)] = day;
    return layout;
}

// Turns an index back into a column from 0 and a row from 1: index 33 gives column 5, row 5. Day 0
// marks blank cells, so it is never matched and gives the default cell, as does a day the month
// lacks.
GridCell DayToCell(const MonthLayout& layout, int day)
{
    for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] == day && day != 0)
            return GridCell{static_cast<int>(i % 7), static_cast<int>(i / 7) + 1};
    }
    return GridCell{};
}

int DayOfCell(const MonthLayout& layout, int col, int row)
{
    if (col < 0 || col > 6 || row < 1 || row > 6)
        return 0;
    return layout[static_cast<size_t>((row - 1) * 7 + col)];
}

bool MonthGridShows(DateTime dt)
{
    return dt <= DateTime::fromDate(Date{2049, 12, 29});
}

std::string WeekdayHeaderMarkup(int col, bool abbreviated, int fontSize)
{
    static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    if (col < 0 || col > 6)
        return {};
    const std::string name = abbreviated ? std::string(kNames[col], 3) : std::string(kNames[col]);
    return "<p align=\"center\"><font face=\"Tahoma\" size=\"" + std::to_string(fontSize) +
           "\" color=\"clBlack\">" + name + "</font></p>";
}

// Appends to what is already there and goes through the text once, so the ampersands it writes are
// not escaped again. Quotes are left as they are, which suits text between tags but not attribute
// values.
void AppendEscapedCellText(std::string& out, std::string_view text)
{
    // Runs without a special character are copied whole: subjects rarely hold one.
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find_first_of("<>&", from);
        if (at == std::string_view::npos) {
            out.append(text.data() + from, text.size() - from);
            return;
        }
        out.append(text.data() + from, at - from);
        out += text[at] == '<' ? "&lt;" : text[at] == '>' ? "&gt;" : "&amp;";
        from = at + 1;
    }
}

std::string EscapeCellText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscapedCellText(out, text);
    return out;
}

void MonthGridText::setCalendars(const std::vector<GridCalendar>& calendars)
{
    // The remembered lookup holds a position in the old list, which may now belong to another
    // calendar or lie past the end.
    haveLast_ = false;
    calendars_ = calendars;
    calendarIndex_.clear();
    for (size_t i = 0; i < calendars_.size(); ++i)
        calendarIndex_.emplace(calendars_[i].key, static_cast<int>(i)); // first of equal keys wins
}

void MonthGridText::begin(const Date& shown, const Date& today)
{
    shown_ = shown;
    layout_ = BuildMonthLayout(shown);
    // -1 marks a day number without a cell; addPlan relies on it to drop such dates.
    dayToIndex_.fill(-1);
    entryCounts_.fill(0);
    for (size_t i = 0; i < layout_.size(); ++i) {
        if (layout_[i] != 0 && dayToIndex_[static_cast<size_t>(layout_[i])] < 0)
            dayToIndex_[static_cast<size_t>(layout_[i])] = static_cast<int>(i);
    }
    const int firstColumn = DateTime::fromDate(Date{shown.year, shown.month, 1}).dayOfWeek();
    for (size_t i = 0; i < layout_.size(); ++i) {
        std::string& text = texts_[i];
        comments_[i].clear();
        spoken_[i].clear();
        text.clear();
        const int day = layout_[i];
        if (day == 0)
            continue;
        // With the 1st on a Wednesday (column 3), day 4 gives (3 + 4 - 1) % 7 = 6, a Saturday, and
        // is drawn in red.
        const int weekday = (firstColumn + day - 1) % 7;
        const bool weekend = weekday == 0 || weekday == 6;
        text = weekend ? "<font face=\"Tahoma\" size=\"9\" color=\"clred\">"
                       : "<font face=\"Tahoma\" size=\"9\" color=\"clBlack\">";
        appendInt(text, day);
        text += "</font>";
        if (options_.wantLunar) {
            const Date d{shown.year, shown.month, day};
            if (const auto lunar = LunarDateOf(d)) {
                text += "<font face=\"Tahoma\" size=\"8\" color=\"#808080\"> ";
                // The first day of a lunar month shows the month's name in place of the day's, so
                // the change of month can be seen.
                text += lunar->day == 1 ? LunarMonthText(d) : LunarDayText(d);
                text += "</font>";
            }
        }
        if (today == Date{shown.year, shown.month, day})
            text = "<BODY bgcolor=\"#ECF3FB\">" + text + "</BODY>";
    }
}

// Needs begin to have run for the month. Only the start date picks the cell, so an entry that runs
// over several days appears once, and entries stand in the order of the calls.
void MonthGridText::addPlan(const TPlanData& plan)
{
    const Date date = plan.Start.date();
    if (date.year != shown_.year || date.month != shown_.month)
        return;
    const int index = dayToIndex_[static_cast<size_t>(date.day)];
    if (index < 0)
        return;

    // The occurrences of one row come one after another: look its calendar up once.
    if (!haveLast_ || plan.CalKey != lastCalKey_) {
        // A key that is not found is remembered too, as -1, so its further occurrences skip the
        // search as well.
        haveLast_ = true;
        lastCalKey_ = plan.CalKey;
        const auto it = calendarIndex_.find(plan.CalKey);
        lastPosition_ = it == calendarIndex_.end() ? -1 : it->second;
    }
    // An unknown calendar borrows the first icon but keeps black as its colour.
    const int position = lastPosition_ < 0 ? 0 : lastPosition_;
    static const std::string kBlack = "#000000"; // the colour name clBlack as HTML
    const std::string& color =
        lastPosition_ < 0 ? kBlack : calendars_[static_cast<size_t>(lastPosition_)].htmlColor;

    // "h:nn " before a timed entry, "h:nn-h:nn " when it has an end.
    char time[16];
    // The longest text, such as "10:00-11:30 ", takes 12 of the 16 characters. The length stays 0
    // for an all-day entry or when times are off, and the appends below then add nothing.
    size_t timeLen = 0;
    const auto appendTime = [&](DateTime at) {
        const int hour = at.hour();
        const int minute = at.minute();
        // The hour has no leading zero but the minute does: five past nine gives 9:05.
        if (hour >= 10)
            time[timeLen++] = static_cast<char>('0' + hour / 10);
        time[timeLen++] = static_cast<char>('0' + hour % 10);
        time[timeLen++] = ':';
        time[timeLen++] = static_cast<char>('0' + minute / 10);
        time[timeLen++] = static_cast<char>('0' + minute % 10);
    };
    if (options_.wantTime && !plan.AllDay) {
        appendTime(plan.Start);
        if (plan.End) {
            time[timeLen++] = '-';
            appendTime(*plan.End);
        }
        time[timeLen++] = ' ';
    }

    std::string& text = texts_[static_cast<size_t>(index)];
    text += "<a href=\"key:";
    // The key sits inside a quoted attribute; a key read from a foreign data
    // file must not be able to end it.
    AppendHtmlEscaped(text, plan.Key);
    text += "\" >";
    if (options_.wantIcon) {
        text += "<IMG src=\"idx:";
        appendInt(text, position);
        text += "\">";
        if (plan.Alarm) {
            text += "<IMG src=\"idx:";
            // Icon numbers follow the calendar list, so with three calendars at 0 to 2 the alarm
            // icon must be number 3 in the image list.
            appendInt(text, static_cast<long long>(calendars_.size())); // the alarm icon, last
            text += "\">";
        }
    }
    text += "<FONT face=\"Tahoma\" size=\"9\" color=\"";
    text += color.empty() ? std::string_view("clBlack") : std::string_view(color);
    text += "\">";
    text.append(time, timeLen);
    AppendEscapedCellText(text, plan.Subject);
    text += "</a><BR>";

    std::string& comment = comments_[static_cast<size_t>(index)];
    // The comment is plain text, so the subject goes in unescaped. Each entry ends with a carriage
    // return, and cellComment takes the last one off.
    comment += '.';
    comment.append(time, timeLen);
    comment += plan.Subject;
    comment += '\r';
    ++entryCounts_[static_cast<size_t>(index)];

    // Read aloud, a time always helps, whether or not the cell shows it.
    std::string& spoken = spoken_[static_cast<size_t>(index)];
    // The first entry opens with a colon because cellSpeech puts the date in front of it; later
    // ones are set apart by semicolons.
    spoken += spoken.empty() ? ": " : "; ";
    if (!plan.AllDay)
        spoken += FormatDateTime("hh:nn ", plan.Start);
    if (!plan.AllDay && plan.End)
        spoken += "to " + FormatDateTime("hh:nn ", *plan.End);
    spoken += plan.Subject;
}

// Joins the full date with the entries gathered by addPlan; a day without entries is spoken as its
// date alone.
std::string MonthGridText::cellSpeech(int col, int row) const
{
    if (col < 0 || col > 6 || row < 1 || row > 6)
        return {};
    const size_t index = static_cast<size_t>(indexOf(col, row));
    const int day = layout_[index];
    if (day == 0)
        return {};
    return FormatDateTime("dddd, mmmm d, yyyy", DateTime::fromDate(Date{shown_.year, shown_.month, day})) +
           spoken_[index];
}

// The reference points at the grid's own string, so its content changes with the next begin or
// addPlan for that cell. Copy it to keep it.
const std::string& MonthGridText::cellText(int col, int row) const
{
    if (col < 0 || col > 6 || row < 1 || row > 6)
        return kEmpty;
    return texts_[static_cast<size_t>(indexOf(col, row))];
}

std::string MonthGridText::cellComment(int col, int row) const
{
    if (col < 0 || col > 6 || row < 1 || row > 6)
        return {};
    std::string c = comments_[static_cast<size_t>(indexOf(col, row))];
    // An empty comment has no closing carriage return, and pop_back on an empty string is
    // undefined.
    if (!c.empty())
        c.pop_back();
    return c;
}

int MonthGridText::entryCount(int col, int row) const
{
    if (col < 0 || col > 6 || row < 1 || row > 6)
        return 0;
    return entryCounts_[static_cast<size_t>(indexOf(col, row))];
}

} // namespace tilvaro
