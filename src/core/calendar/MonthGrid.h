#pragma once
// The texts of the main window's month grid: which day lies in which cell and
// the mini-HTML every cell shows. The grid widget only renders these texts, and
// the HTML export writes them out as they are, so the markup is fixed here.
//
// The grid has 7 columns (Sunday to Saturday) and 7 rows: row 0 holds the
// weekday names, rows 1-6 the weeks of the month.
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tilvaro {

constexpr int kGridColumns = 7;
constexpr int kGridRows = 7;

/// Day numbers of the 42 day cells, index 0 = row 1 column 0; 0 = no day.
using MonthLayout = std::array<int, 42>;

/// The layout of the month of a date: its first day at the column of its
/// weekday in row 1.
MonthLayout BuildMonthLayout(const Date& d);

struct GridCell {
    int col = 0;
    int row = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

/// The cell of a day of the month in a layout; (0, 0) when the day is not in it.
GridCell DayToCell(const MonthLayout& layout, int day);

/// The day number in a cell; 0 for the header row and cells without a day.
int DayOfCell(const MonthLayout& layout, int col, int row);

/// The grid shows no month for a date-time later than 29 December 2049 00:00.
bool MonthGridShows(DateTime dt);

/// Header cell of a weekday column (0 = Sunday) in Tahoma of the given size:
/// its name in full, or its first three letters where a column is too narrow
/// for the full names.
std::string WeekdayHeaderMarkup(int col, bool abbreviated = false, int fontSize = 10);

/// A subject as cell text: "<", ">" and "&" become entities, so a subject is
/// shown as typed and cannot break the cell's markup.
std::string EscapeCellText(std::string_view text);
void AppendEscapedCellText(std::string& out, std::string_view text);

/// One calendar of the calendar list as the grid needs it: its key and its
/// colour already turned into the cell's HTML colour ("#RRGGBB" or "clBlack").
struct GridCalendar {
    std::string key;
    std::string htmlColor;
    friend bool operator==(const GridCalendar&, const GridCalendar&) = default;
};

struct MonthGridOptions {
    /// Calendar and alarm icons before each entry.
    bool wantIcon = true;
    /// Start time before each timed entry.
    bool wantTime = false;
    /// Each day's lunar day beside its number (the month's name on the first
    /// day of a lunar month), in grey and a point smaller.
    bool wantLunar = false;
    friend bool operator==(const MonthGridOptions&, const MonthGridOptions&) = default;
};

/// The 42 day cells of one month: their texts and comments.
class MonthGridText {
public:
    /// The calendars in list order; a calendar's position is its icon's index,
    /// and the alarm icon follows the last one.
    void setCalendars(const std::vector<GridCalendar>& calendars);
    void setOptions(const MonthGridOptions& options) { options_ = options; }
    const MonthGridOptions& options() const { return options_; }

    /// Lays out the month of `shown` and writes each day cell's number (red on
    /// weekends; with its lunar day when the options want it), with the cell of `today` on a light blue
    /// background. Clears all comments.
    void begin(const Date& shown, const Date& today);

    /// Appends one occurrence to the cell of its day. Occurrences outside the
    /// laid-out month are ignored.
    void addPlan(const TPlanData& plan);

    const MonthLayout& layout() const { return layout_; }
    const Date& shownMonth() const { return shown_; }
    /// Cell text of a day cell (rows 1-6); empty for cells without a day.
    const std::string& cellText(int col, int row) const;
    /// The cell's comment: one line per entry, "." + entry text, lines joined
    /// by a carriage return. Empty when the cell has no entries.
    std::string cellComment(int col, int row) const;
    /// How many entries the cell holds (the grid says how many it cannot show).
    int entryCount(int col, int row) const;
    /// The cell as a screen reader reads it, plain text without markup: its
    /// date, then each entry ("hh:nn Subject" when timed) after a colon,
    /// entries parted by "; ". Empty for cells without a day.
    std::string cellSpeech(int col, int row) const;

private:
    static int indexOf(int col, int row) { return (row - 1) * 7 + col; }

    MonthGridOptions options_;
    std::unordered_map<std::string, int> calendarIndex_;
    std::string lastCalKey_;
    int lastPosition_ = -1;
    bool haveLast_ = false;
    std::vector<GridCalendar> calendars_;
    MonthLayout layout_{};
    std::array<int, 32> dayToIndex_{};
    Date shown_;
    std::array<std::string, 42> texts_;
    std::array<std::string, 42> comments_;
    std::array<std::string, 42> spoken_;
    std::array<int, 42> entryCounts_{};
};

} // namespace tilvaro
