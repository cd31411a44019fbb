#pragma once
// The month panel and the mini calendar as the selected date moves: which
// month the grid shows and what its cells say (the session's month query),
// the caption, the day picked in the grid or the mini calendar, and the
// steps by day and by month.
#include "core/calendar/MonthGrid.h"
#include "core/util/DateTime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace tilvaro {
struct Settings;
}

namespace tilvaro::ui {

class AccountSession;
class CalendarList;
class MiniCalendarPanel;
class MonthGridView;
class PanelArea;

class MonthController : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        /// Whether the main window is showing (a click while it is hidden is
        /// not the user's).
        std::function<bool()> showing;
        /// The todo (when true) and notes lists for the selected date.
        std::function<void(bool todo)> reloadItemPanels;
        std::function<void(DateTime at)> newAppointment;
        /// A link of a cell, or an entry of the week or agenda view.
        std::function<void(const std::string& key)> editAppointment;
        /// Memory may be handed back (around a month's collection).
        std::function<void()> trimWorkingSet;
    };

    MonthController(AccountSession& session, Settings& settings, MonthGridView& grid, PanelArea& panels,
                    MiniCalendarPanel& mini, CalendarList& calendars, Hooks hooks, QObject* parent);

    /// ShowMonth: the date's month in the grid, the date selected.
    void showMonth(const Date& date);
    const MonthGridText& text() const { return text_; }
    /// The selected date moved: the grid, its caption and the mini calendar follow.
    void followSelectedDate(const Date& date);
    /// A new day: today is marked and the shown month drawn again.
    void dayChanged(const Date& today);
    /// Previous / next day in the month panel.
    void stepDay(int by);
    /// The mini calendar's month steps and its today button.
    void stepMiniCalendarMonth(int months);
    void miniCalendarToday();
    void setMiniCalendarDate(const Date& date);

private:
    // What a month's cell texts were made from: while none of it changes
    // (the change counts of the appointments and calendars included), the
    // texts stand.
    struct MonthSource {
        Date month;
        Date today;
        MonthGridOptions options;
        std::vector<GridCalendar> calendars;
        uint64_t database = 0; // 0: no database
        uint64_t changes = 0;
        bool operator==(const MonthSource&) const = default;
    };
    MonthSource sourceOf(const Date& month) const;
    bool inShownMonth(const Date& d) const;
    /// A day of the shown month becomes the selected date and the caption.
    void takeGridDay(int day);
    void onGridDaySelected(int day);
    void onGridDoubleClicked(int day);
    void onMiniCalendarChosen(const Date& date);

    AccountSession& session_;
    Settings& settings_;
    MonthGridView& grid_;
    PanelArea& panels_;
    MiniCalendarPanel& mini_;
    CalendarList& calendars_;
    Hooks hooks_;
    MonthGridText text_;
    // The months shown last, newest first: a switch back to the month panel
    // or a step back and forth between two months reads nothing again.
    std::vector<std::pair<MonthSource, MonthGridText>> recent_;
};

} // namespace tilvaro::ui
