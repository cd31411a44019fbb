#include "ui/session/AccountSession.h"

#include "core/calendar/Occurrences.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/items/TodoQueries.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <utility>

namespace tilvaro::ui {

AccountSession::AccountSession(Settings& settings, std::string programFolder, std::function<DateTime()> clock,
                               QObject* parent)
    : QObject(parent), settings_(settings), programFolder_(std::move(programFolder)),
      clock_(std::move(clock)),
      calendars_([this] { return database(); }, QString::fromStdString(programFolder_), this)
{
    setObjectName(QStringLiteral("accountSession"));
    today_ = clock_().date();
    selected_ = today_;
    reminders_.SetToday(today_);
    connect(&calendars_, &CalendarCatalogue::changed, this, &AccountSession::onCalendarsChanged);
}

AccountSession::~AccountSession() = default;

void AccountSession::open(std::unique_ptr<DataFile> connection, bool listsLater)
{
    listsOwed_ = listsLater;
    connection_ = std::move(connection);
    // An edit is on screen within the frame and on disk right after it; the
    // edits made before that (a burst of clicks while a save ran) share one
    // save.
    if (connection_)
        connection_->setSaveScheduler(
            [this] { QTimer::singleShot(0, this, &AccountSession::storeOwedSave); });
    calendars_.load();
}

std::unique_ptr<DataFile> AccountSession::close()
{
    if (connection_) {
        try {
            connection_->setSaveScheduler({});
        } catch (const std::exception& e) {
            emit failed(QString::fromUtf8(e.what()));
        }
    }
    return std::move(connection_);
}

void AccountSession::storeOwedSave()
{
    if (!connection_ || !connection_->savePending())
        return;
    // The windows the change touched repaint before the disk is written.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    (void)flushOwedSave();
}

bool AccountSession::flushOwedSave()
{
    try {
        connection_->flushPendingSave();
        return true;
    } catch (const std::exception& e) {
        // Memory went back to what the file holds: the views follow it, and
        // the user is told what was not stored.
        everythingChanged();
        emit failed(QString::fromUtf8(e.what()));
        return false;
    }
}

db::Database* AccountSession::database() const
{
    return connection_ && !connection_->released() ? &connection_->database() : nullptr;
}

bool AccountSession::letGoOfDataFile()
{
    if (!connection_)
        return false;
    // Whoever takes the file gets every change made so far.
    if (!flushOwedSave())
        return false;
    emit fileReleased();
    connection_->release();
    return true;
}

void AccountSession::takeDataFileBack()
{
    if (!connection_)
        throw db::DbError("no data file");
    connection_->lock(std::chrono::seconds(10));
    // The lists stay as they are: nothing they are built from changed while
    // the file was let go of (a restore that replaces it ends the program),
    // and a rebuild would undo the snoozes and bring back every todo reminder
    // the user has closed.
    emit fileTakenBack();
}

template <typename F> void AccountSession::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

void AccountSession::rebuildTodayAppointments()
{
    db::Database* db = database();
    if (!db)
        return;
    ++reads_.todayAppointments;
    guarded([&] { reminders_.BuildTodayAppointments(*db, now(), visibleKeys()); });
}

void AccountSession::rebuildTodoReminders()
{
    db::Database* db = database();
    if (!db)
        return;
    ++reads_.todoReminders;
    guarded([&] { reminders_.BuildTodoReminders(*db, visibleKeys()); });
}

void AccountSession::reloadTodayTodos()
{
    db::Database* db = database();
    if (!db)
        return;
    ++reads_.todayTodos;
    guarded([&] { todayTodos_ = LoadTodayTodoItems(*db, visibleKeys(), TodoFilterOf(settings_), now()); });
}

bool AccountSession::collectMonth(Date anyDay, const std::function<void(const TPlanData&)>& onPlan)
{
    db::Database* db = database();
    if (!db)
        return false;
    const Date first{anyDay.year, anyDay.month, 1};
    const Date last{anyDay.year, anyDay.month, DaysInMonth(anyDay.year, anyDay.month)};
    bool read = false;
    guarded([&] {
        CollectOccurrences(*db, first, last, visibleKeys(), onPlan);
        read = true;
    });
    return read;
}

void AccountSession::buildOwedLists()
{
    if (!std::exchange(listsOwed_, false))
        return;
    rebuildTodayAppointments();
    rebuildTodoReminders();
    reloadTodayTodos();
    emit todaySummaryChanged();
    emit listsReady();
}

void AccountSession::rebuildReminders()
{
    rebuildTodayAppointments();
    rebuildTodoReminders();
    emit todaySummaryChanged();
}

void AccountSession::startDay(Date today)
{
    today_ = today;
    selected_ = today;
    reminders_.SetToday(today);
}

void AccountSession::setToday(Date today)
{
    // Everything built for "today" is built again for the new date, once; the
    // selected date stays where the user left it.
    today_ = today;
    reminders_.SetToday(today);
    rebuildTodayAppointments();
    rebuildTodoReminders();
    reloadTodayTodos();
    emit todaySummaryChanged();
    emit dayChanged(today);
}

void AccountSession::selectDate(Date date)
{
    if (date == selected_)
        return;
    selected_ = date;
    emit selectedDateChanged(date);
}

void AccountSession::itemsChanged(const ItemChange& change)
{
    switch (change.kind) {
    case ItemKind::Appointment:
        rebuildTodayAppointments();
        emit todaySummaryChanged();
        emit appointmentsChanged(change);
        break;
    case ItemKind::TodoItem:
        if (db::Database* db = database()) {
            if (change.what == ItemChange::What::Many || change.key.empty())
                rebuildTodoReminders();
            else
                guarded([&] { KeepTodoReminder(reminders_, *db, change.key, visibleKeys()); });
        }
        reloadTodayTodos();
        emit todaySummaryChanged();
        emit todoItemsChanged(change);
        break;
    case ItemKind::Note:
        emit notesChanged(change);
        break;
    }
}

void AccountSession::everythingChanged()
{
    calendars_.load();
}

void AccountSession::onCalendarsChanged(CalendarCatalogue::Change what)
{
    // Pictures only: nothing to read again.
    if (what == CalendarCatalogue::Change::Icons || what == CalendarCatalogue::Change::Appearance) {
        emit calendarsChanged(what);
        return;
    }
    // Shown, added or removed calendars change which items are live; lists
    // still owed are built from the calendars as they are then.
    if (listsOwed_) {
        emit calendarsChanged(what);
        return;
    }
    rebuildTodayAppointments();
    rebuildTodoReminders();
    reloadTodayTodos();
    emit todaySummaryChanged();
    emit calendarsChanged(what);
}

} // namespace tilvaro::ui
