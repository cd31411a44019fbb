/*
 * Keeps the month grid, the week and agenda views, the mini calendar, the caption and the
 * session's selected date in step. Whatever picks a date ends in showMonth() when the month has to
 * change, or in the lighter day selection when it is already shown. showMonth() keeps the texts of
 * the last few months in recent_, each under a MonthSource that names what it was built from, so
 * going back to one needs no new reading. The mini calendar is moved through syncDate() when it
 * follows, and through setDate() when it is to lead.
 */
#include "ui/mainwindow/MonthController.h"

#include "core/settings/Settings.h"
#include "core/util/FormatDateTime.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/session/AccountSession.h"

#include <QColor>

#include <algorithm>
#include <map>

namespace tilvaro::ui {

namespace {

// The shown month, the one before and the one after.
constexpr size_t kRecentMonths = 3;

QString dateText(const char* format, const Date& d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

} // namespace

MonthController::MonthController(AccountSession& session, Settings& settings, MonthGridView& grid,
                                 PanelArea& panels, MiniCalendarPanel& mini, CalendarList& calendars,
                                 Hooks hooks, QObject* parent)
    : QObject(parent), session_(session), settings_(settings), grid_(grid), panels_(panels), mini_(mini),
      calendars_(calendars), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("monthController"));
    connect(&grid_, &MonthGridView::daySelected, this, &MonthController::onGridDaySelected);
    connect(&grid_, &MonthGridView::dayDoubleClicked, this, &MonthController::onGridDoubleClicked);
    connect(&grid_, &MonthGridView::anchorClicked, this, [this](const QString& href) {
        // The key is what follows the 4 characters of the mark: a link ending in "key:A12" opens
        // A12. A link without the mark is ignored.
        const qsizetype at = href.indexOf(QStringLiteral("key:"));
        if (at >= 0)
            hooks_.editAppointment(href.mid(at + 4).toStdString());
    });
    // The week and agenda views show the selected date when switched to.
    panels_.setRefresh([this] { showMonth(session_.selectedDate()); });
    connect(&panels_, &PanelArea::openAppointment, this,
            [this](const std::string& key) { hooks_.editAppointment(key); });
    connect(&mini_, &MiniCalendarPanel::previousMonthRequested, this, [this] { stepMiniCalendarMonth(-1); });
    connect(&mini_, &MiniCalendarPanel::nextMonthRequested, this, [this] { stepMiniCalendarMonth(1); });
    connect(&mini_, &MiniCalendarPanel::todayRequested, this, &MonthController::miniCalendarToday);
    connect(&mini_, &MiniCalendarPanel::dateChosen, this, &MonthController::onMiniCalendarChosen);
}

void MonthController::showMonth(const Date& date)
{
    // A date the grid cannot show changes nothing, not even the selected date.
    if (!MonthGridShows(DateTime::fromDate(date)))
        return;
    session_.setSelectedDateQuietly(date);
    const MonthSource source = sourceOf(date);
    // Without a database nothing read is kept (source.database is 0).
    const auto kept = std::find_if(recent_.begin(), recent_.end(), [&](const auto& entry) {
        return source.database && entry.first == source;
    });
    if (kept != recent_.end()) {
        // Copied before the rotation, after which the iterator points at another entry. The
        // rotation puts the month in front: from A, B, C, a hit on C leaves C, A, B.
        text_ = kept->second;
        std::rotate(recent_.begin(), kept, kept + 1);
    } else {
        hooks_.trimWorkingSet();
        // The values come from the source record itself, so the text matches the entry it is kept
        // under.
        text_.setCalendars(source.calendars);
        text_.setOptions(source.options);
        text_.begin(date, source.today);
        const bool read = session_.collectMonth(date, [this](const TPlanData& plan) { text_.addPlan(plan); });
        hooks_.trimWorkingSet();
        // A change of the appointments or the calendars makes every kept
        // month stale.
        std::erase_if(recent_, [&](const auto& entry) {
            return entry.first.changes != source.changes || entry.first.database != source.database;
        });
        // A month that could not be read is still shown as far as it got, but not kept, so the
        // next visit reads it again.
        if (read && source.database) {
            recent_.insert(recent_.begin(), {source, text_});
            // The last entry is the one shown longest ago, since each hit moves to the front.
            // Entries made stale by other options or another today no longer match and leave the
            // list this way.
            if (recent_.size() > kRecentMonths)
                recent_.pop_back();
        }
    }
    grid_.setMonth(text_);
    grid_.selectDay(date.day);
    // View 0 is the month grid, already filled above. The week and agenda views read for
    // themselves and stay as they are without a database.
    if (panels_.appointmentView() != 0) {
        if (db::Database* db = session_.database()) {
            std::map<std::string, QColor> colors;
            for (const GridCalendar& c : calendars_.gridCalendars())
                colors.emplace(c.key, QColor(QString::fromStdString(c.htmlColor)));
            panels_.showAppointments(*db, date, session_.visibleKeys(), colors);
        }
    }
    panels_.setMonthCaption(dateText("dddd,mmmm dd,yyyy ", date));
    mini_.syncDate(date);
}

MonthController::MonthSource MonthController::sourceOf(const Date& month) const
{
    const db::Database* db = session_.database();
    // The day is set to 1, so that any date of a month finds the same kept text.
    return MonthSource{Date{month.year, month.month, 1},
                       session_.today(),
                       {.wantIcon = settings_.bCalItemWantIcon,
                        .wantTime = settings_.bCalItemWantTime,
                        .wantLunar = settings_.bShowLunarDays},
                       calendars_.gridCalendars(),
                       db ? db->id() : 0,
                       db ? db->changeCountOf("Schedules") + db->changeCountOf("Cals") : 0};
}

void MonthController::followSelectedDate(const Date& date)
{
    // A hidden month grid shows the selected date's month when it is next
    // switched to.
    if (panels_.monthShown()) {
        // The week and agenda views follow the day, not only the month.
        if (inShownMonth(date) && panels_.appointmentView() == 0) {
            grid_.selectDay(date.day);
            panels_.setMonthCaption(dateText("dddd,mmmm dd,yyyy ", date));
        } else {
            showMonth(date);
        }
    }
    mini_.syncDate(date);
    hooks_.reloadItemPanels(true);
}

void MonthController::dayChanged(const Date& today)
{
    // Marked first and apart from the grid, since the mini calendar shows today even while the
    // month grid is hidden. A kept month does not match the new day, so it is built again.
    mini_.markToday(today);
    if (panels_.monthShown())
        showMonth(session_.selectedDate());
}

bool MonthController::inShownMonth(const Date& d) const
{
    return d.year == text_.shownMonth().year && d.month == text_.shownMonth().month;
}

void MonthController::takeGridDay(int day)
{
    // The grid reports a bare day number; its month is that of the text last shown.
    const Date shown = text_.shownMonth();
    session_.setSelectedDateQuietly(Date{shown.year, shown.month, day});
    panels_.setMonthCaption(dateText("dddd,mmmm dd,yyyy ", session_.selectedDate()));
}

void MonthController::onGridDaySelected(int day)
{
    if (!hooks_.showing())
        return;
    takeGridDay(day);
    mini_.syncDate(session_.selectedDate());
    hooks_.reloadItemPanels(settings_.bOnlycurrentdateTodo);
}

void MonthController::onGridDoubleClicked(int day)
{
    if (!hooks_.showing())
        return;
    takeGridDay(day);
    // The clicked day is joined with the present time: a double click on the 14th at 9:30 starts
    // an appointment on the 14th at 9:30.
    hooks_.newAppointment(
        DateTime::fromDate(session_.selectedDate()).withSecondOfDay(session_.now().secondOfDay()));
}

void MonthController::stepDay(int by)
{
    const Date d = DateTime::fromDate(session_.selectedDate()).addDays(by).date();
    if (inShownMonth(d)) {
        grid_.selectDay(d.day);
        onGridDaySelected(d.day);
        // onGridDaySelected() returns early while hooks_.showing() is false, so the date is set
        // here to make the step count in that case too.
        session_.setSelectedDateQuietly(d);
    } else {
        showMonth(d);
        panels_.setMonthCaption(dateText("dddd,mmmm d,yyyy", d));
    }
}

void MonthController::setMiniCalendarDate(const Date& date)
{
    mini_.setDate(date);
}

void MonthController::stepMiniCalendarMonth(int months)
{
    // Counts from the mini calendar's own selection, not the session's date. Setting the target
    // signals dateChosen(), and onMiniCalendarChosen() then brings the grid and the panels along.
    const Date target = mini_.monthAway(months);
    Date first = session_.selectedDate();
    first.day = 1;
    session_.setSelectedDateQuietly(first);
    setMiniCalendarDate(target);
}

void MonthController::miniCalendarToday()
{
    // A new day the timer has not noticed yet is taken now, with all it brings.
    const Date today = session_.now().date();
    if (today != session_.today())
        session_.setToday(today);
    mini_.markToday(today);
    setMiniCalendarDate(today);
    // When today was already selected, the mini calendar signals no choice, so the session's date
    // is set here directly.
    session_.setSelectedDateQuietly(today);
}

void MonthController::onMiniCalendarChosen(const Date& d)
{
    if (!hooks_.showing())
        return;
    if (panels_.monthShown()) {
        // Within the shown month the day alone is moved, which spares building the month's text
        // again.
        if (inShownMonth(d)) {
            grid_.selectDay(d.day);
            onGridDaySelected(d.day);
        } else {
            showMonth(d);
        }
    }
    if (panels_.itemPanelShown()) {
        session_.setSelectedDateQuietly(d);
        hooks_.reloadItemPanels(true);
    }
}

} // namespace tilvaro::ui
