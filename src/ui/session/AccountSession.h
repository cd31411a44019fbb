#pragma once
// The logged-in account while the main window is open: the data file's
// connection and its life around backups, restores and compactions, the
// calendars, the clock, today and the selected date, today's todo items and
// the reminder lists. Whoever changes the account's data tells the session;
// the session brings its own lists up to date and then announces the change
// once, and every view that shows it follows (KCalendarCore's calendar
// observer, KeePassXC's model signals). No view refreshes another by hand.
#include "core/calendar/ReminderScheduler.h"
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"
#include "ui/session/CalendarCatalogue.h"
#include "ui/session/ItemChange.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tilvaro::ui {

class AccountSession : public QObject {
    Q_OBJECT
public:
    AccountSession(Settings& settings, std::string programFolder, std::function<DateTime()> clock,
                   QObject* parent = nullptr);
    ~AccountSession() override;

    // ---- the data file
    /// Takes the connected data file; the calendars are read from it. From
    /// then on a change is saved once the event loop has repainted the
    /// windows, and the changes made until then share that save.
    /// With listsLater today's lists and the reminder lists wait for
    /// buildOwedLists() (the window's first picture needs none of them).
    void open(std::unique_ptr<DataFile> connection, bool listsLater = false);
    /// Whether today's lists are still to be built after opening.
    bool listsOwed() const { return listsOwed_; }
    /// Builds the lists open() left for later; then todaySummaryChanged and
    /// listsReady. Nothing when none are owed.
    void buildOwedLists();
    /// Hands the connection back (the end of the session), the last change saved.
    std::unique_ptr<DataFile> close();
    DataFile* connection() const { return connection_.get(); }
    /// The open database; null while closed or let go of: nothing may be
    /// stored then.
    db::Database* database() const;
    /// Lets go of the file while it is copied, replaced or compacted; the
    /// reminders rest (fileReleased). False without a connection.
    bool letGoOfDataFile();
    /// Takes the file again; throws what the lock threw. Everything is read
    /// again, the reminder lists are kept (fileTakenBack).
    void takeDataFileBack();

    Settings& settings() const { return settings_; }
    const std::string& programFolder() const { return programFolder_; }
    CalendarCatalogue& calendars() { return calendars_; }
    const CalendarCatalogue& calendars() const { return calendars_; }
    std::vector<std::string> visibleKeys() const { return calendars_.visibleKeys(); }

    // ---- time
    DateTime now() const { return clock_(); }
    const std::function<DateTime()>& clock() const { return clock_; }
    Date today() const { return today_; }
    /// The day the window starts on: today and the selected date, quietly.
    void startDay(Date today);
    /// A new day (the reminder timer noticed it): today's lists are built
    /// again, then dayChanged.
    void setToday(Date today);
    Date selectedDate() const { return selected_; }
    /// The date the views show; selectedDateChanged when it moved.
    void selectDate(Date date);
    /// Moves the selected date without announcing it: the month view that
    /// moves it shows it already.
    void setSelectedDateQuietly(Date date) { selected_ = date; }

    // ---- what the views read
    ReminderScheduler& reminders() { return reminders_; }
    /// Today's todo items (the tray's summary), in the todo list's filter.
    const std::vector<TTodoData>& todayTodos() const { return todayTodos_; }

    /// The appointments' occurrences in the date's month, in the shown
    /// calendars; false when they could not be read (a failure is announced
    /// by failed).
    bool collectMonth(Date anyDay, const std::function<void(const TPlanData&)>& onPlan);

    // ---- changes
    /// Every writer calls this once a change is stored.
    void itemsChanged(const ItemChange& change);
    /// Everything may have changed (an import, a refresh): read again.
    void everythingChanged();
    /// Both reminder lists again from the file.
    void rebuildReminders();

    /// Counts of what was read again, for the tests that make sure a change
    /// reads each list once.
    struct Reads {
        int todayAppointments = 0;
        int todoReminders = 0;
        int todayTodos = 0;
    };
    const Reads& reads() const { return reads_; }

signals:
    void appointmentsChanged(const tilvaro::ui::ItemChange& change);
    void todoItemsChanged(const tilvaro::ui::ItemChange& change);
    void notesChanged(const tilvaro::ui::ItemChange& change);
    /// The calendars changed (after the reminder lists followed).
    void calendarsChanged(tilvaro::ui::CalendarCatalogue::Change what);
    void selectedDateChanged(tilvaro::Date date);
    void dayChanged(tilvaro::Date today);
    /// Today's todo items or today's appointments were read again.
    void todaySummaryChanged();
    /// The lists open() left for later are built.
    void listsReady();
    void fileReleased();
    void fileTakenBack();
    /// A list could not be read (the reason, for a message).
    void failed(const QString& why);

private:
    void storeOwedSave();
    /// Makes the data file's owed save; false after telling why it failed.
    bool flushOwedSave();
    void rebuildTodayAppointments();
    void rebuildTodoReminders();
    void reloadTodayTodos();
    void onCalendarsChanged(CalendarCatalogue::Change what);
    template <typename F> void guarded(F&& f);

    Settings& settings_;
    std::string programFolder_;
    std::function<DateTime()> clock_;
    std::unique_ptr<DataFile> connection_;
    CalendarCatalogue calendars_;
    ReminderScheduler reminders_;
    std::vector<TTodoData> todayTodos_;
    Date today_;
    Date selected_;
    Reads reads_;
    bool listsOwed_ = false;
};

} // namespace tilvaro::ui
