#pragma once
// When appointments and todo items remind the user.
//
// Two lists are kept: today's appointments of the visible calendars and the
// todo items with a reminder. The owner (the main window) ticks the scheduler
// at each turn of the minute, when the lists change and when a todo reminder
// falls due (NextTodoReminderAfter), with the time of the previous tick and
// now; the tick
// reports the change of day and hands back the reminders that fell due, in
// firing order (appointments first, each list in its order). Showing them, the
// timer and the refreshes of the views are the owner's.
//
// An appointment reminds at the hour and minute of its start (second 0) on the
// list's day, or its lead time before an occurrence (which may lie on a later
// day). It fires at the first tick at or after that moment: when the
// previous tick lay before it and now lies at or after it, so a busy second,
// a late timer or a suspended computer does not lose it, and a sleep over
// several reminder times fires each of them once on waking. A todo item
// reminds once its reminder date-time has come; firing clears its flag, and
// until its window closes a rebuild of the list does not set it again.
#include "core/calendar/RowStatement.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"
#include "core/util/Messages.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tilvaro {

/// The fields of a todo panel's list item that the reminder list is made
/// from. The panel keeps the reminder data in text fields of its list items:
/// Category is the reminder flag ("True"/"False"), DueDate the reminder
/// date-time, Project the sound flag ("True"/"False"), Resource the sound
/// file. CalKey is the key of the item's calendar (the panel resolves its
/// calendar position to the key).
struct TodoListItem {
    std::string Key;
    std::string CalKey;
    std::string Subject;
    std::string Notes;
    DateTime CreationDate;
    DateTime CompletionDate;
    bool Complete = false;
    int Completion = 0;
    int Priority = 2;
    std::string Category = "False";
    DateTime DueDate;
    std::string Project = "False";
    std::string Resource;
};

/// A list item's boolean text read as a boolean: "True"/"False" in any case,
/// or a number (non-zero is true); anything else is false.
bool ItemTextAsBool(const std::string& text);

/// One reminder to show; the record is a copy, so it stays as it was when the
/// reminder fell due whatever happens to the lists afterwards.
struct DueReminder {
    bool isTodo = false;
    TPlanData plan; // for an appointment
    TTodoData todo; // for a todo item
    /// The moment the reminder stands for: an appointment's occurrence (the
    /// day it fired for at its start's hour and minute, which for a series is
    /// not the stored first date), a todo item's reminder date-time. None:
    /// the record's own start or reminder date-time.
    std::optional<DateTime> at;
};

/// One appointment reminder of the list's day: which occurrence it stands
/// for and the minute it falls due (its start less the lead time, or where a
/// snooze put it).
struct AppointmentReminder {
    /// The record shown: for a reminder at the start the record today's list
    /// has; with a lead time the occurrence's own.
    TPlanData plan;
    DateTime occurrence;
    DateTime due;
};

/// The appointment reminders of the visible calendars that fall due on
/// `day`'s date and that today's list does not carry, in build order
/// (lunar-dated rows first, then Gregorian rows, each by start, a row's
/// occurrences by date): those with a lead time (AlarmLead), due that many
/// minutes before their occurrence (an all-day one's at 00:00), so a reminder
/// for tomorrow may fall due today; and stored snoozes (SnoozeAt on that day)
/// of occurrences not on today's list. A reminder at the start (no lead time)
/// fires from today's list, at the start's hour and minute. An occurrence at
/// or before the row's dismissed one (AlarmDoneAt) has none.
std::vector<AppointmentReminder> AppointmentRemindersOfDay(db::Database& db, DateTime day,
                                                           const std::vector<std::string>& visibleCalKeys,
                                                           const DamagedRowHandler& onDamaged = {});

/// Lead times are kept within four weeks either way.
inline constexpr int kLongestAlarmLeadMinutes = 28 * 24 * 60;

struct TickResult {
    bool dayChanged = false;
    std::vector<DueReminder> due;
};

/// The appointments of the visible calendars that occur on `day`'s date, in
/// build order (lunar-dated rows first, then Gregorian rows, each by start).
/// Each record's Start keeps the stored time of day (for a lunar row, the
/// start's next lunar namesake; for a Gregorian row the stored start itself,
/// whatever its date). Empty without a statement when no calendar is visible.
/// A row with a value that cannot be read is left out and handed to
/// `onDamaged`.
std::vector<TPlanData> AppointmentsOfDay(db::Database& db, DateTime day,
                                         const std::vector<std::string>& visibleCalKeys,
                                         const DamagedRowHandler& onDamaged = {});

/// The todo items of the visible calendars with a reminder, by reminder
/// date-time; the reminder flag of a completed item is false. Empty without a
/// statement when no calendar is visible.
std::vector<TTodoData> TodoRemindersOf(db::Database& db, const std::vector<std::string>& visibleCalKeys);

/// A todo list item as the reminder scheduler takes it: the reminder flag,
/// reminder time, sound flag and sound file in the item's carrier fields.
inline TodoListItem ToReminderItem(const TTodoData& t)
{
    TodoListItem i;
    i.Key = t.Key;
    i.CalKey = t.CalKey;
    i.Subject = t.Subject;
    i.Notes = t.Notes;
    i.CreationDate = t.CreationDate;
    i.CompletionDate = t.CompletionDate;
    i.Complete = t.Complete;
    i.Completion = t.Completion;
    i.Priority = t.Priority;
    i.Category = t.Alarm && !t.Complete ? "True" : "False";
    i.DueDate = t.AlarmDate;
    i.Project = t.SoundAlarm ? "True" : "False";
    i.Resource = t.SoundPath;
    return i;
}

class ReminderScheduler {
public:
    std::vector<TPlanData> TodayAppointments;
    /// The appointment reminders that fall due on Today().
    std::vector<AppointmentReminder> AppointmentReminders;
    std::vector<TTodoData> PendingTodoReminders;

    /// Rebuilds today's appointments and their reminders; a snooze stored in
    /// the data file comes back, one only in memory is forgotten.
    void BuildTodayAppointments(db::Database& db, DateTime day,
                                const std::vector<std::string>& visibleCalKeys);
    /// Rebuilds the todo reminders. An item whose reminder window is still
    /// open does not fire again, and one that was snoozed keeps its snooze,
    /// as long as its stored reminder time is the one that fired or was
    /// snoozed (a new time set meanwhile counts as it is).
    void BuildTodoReminders(db::Database& db, const std::vector<std::string>& visibleCalKeys);

    /// Appends a record made from the item; its reminder flag is off when the
    /// item is completed.
    void AddTodoReminder(const TodoListItem& item);
    /// Overwrites the first record with the item's key; without one, adds the
    /// item when it is not completed and its reminder is on.
    void UpdateTodoReminder(const TodoListItem& item);
    /// Removes the first record with the key from the todo or appointment list.
    void DropReminder(bool isTodo, const std::string& key);
    /// Clears the row's reminder flag in the data file and drops the record,
    /// also when the update fails ("Update Todo item error" or "Update
    /// Appointment error" then goes to the sink). For a recurring appointment
    /// only the occurrence that last fired is dismissed (AlarmDoneAt): the
    /// next one reminds.
    void DismissReminder(db::Database& db, bool isTodo, const std::string& key, MessageSink& messages);
    /// The reminder comes back at now + delay (its hour and minute for an
    /// appointment, whose start stays what it is: the tray summary shows it).
    /// With the data file, an appointment's snooze is stored (SnoozeAt) and
    /// outlives rebuilds and restarts; without it, a rebuild of today's
    /// appointments forgets it. A todo item's outlives rebuilds of its list.
    void SnoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds, DateTime now,
                        db::Database* db = nullptr);
    /// The window of a fired reminder closed (after a dismiss, a snooze or
    /// just so): from now on a rebuild of the list may bring it back.
    void ReminderClosed(bool isTodo, const std::string& key);

    /// Called after every change of the lists made here (rebuilds, adds,
    /// updates, snoozes), so that whoever ticks can look again at once.
    std::function<void()> OnListsChanged;

    /// The day the appointment list stands for; the first tick sets it when
    /// nobody has.
    void SetToday(Date today) { today_ = today; }
    std::optional<Date> Today() const { return today_; }

    /// One tick. previousTick is the moment of the tick before (none for the
    /// first tick; then only a reminder due exactly now fires, so reminders
    /// that passed before the program started stay quiet). A clock that went
    /// back fires no appointment until it passes its reminder time again.
    ///
    /// When now's date differs from Today(): the reminders of the old day
    /// between the previous tick and now fire first (a sleep across midnight),
    /// then Today() becomes now's date and onDayChange runs, which is where the
    /// owner rebuilds both lists for now; the rebuilt lists are then looked at.
    TickResult Tick(std::optional<DateTime> previousTick, DateTime now,
                    const std::function<void(DateTime now)>& onDayChange = {});

    /// The earliest reminder date-time of a todo record that is on and lies
    /// after `now`; none when there is none.
    std::optional<DateTime> NextTodoReminderAfter(DateTime now) const;

private:
    // What a todo item's reminder has become since it last fired or was
    // snoozed, which the data file does not know.
    struct TodoHold {
        DateTime stored;                   // its reminder time in the data file
        std::optional<DateTime> snoozedTo; // snoozed: fires again then
        int openWindows = 0;               // fired and its window still open
    };

    void dueAppointments(Date day, DateTime after, DateTime upTo, std::vector<DueReminder>& out);
    /// Brings what the holds say into a record freshly made from the data
    /// file or the todo panel.
    void applyHold(TTodoData& t);
    void changed() const;

    /// The entry of AppointmentReminders that stands for the key's last fired
    /// occurrence (else its first one, when none fired); null when there is
    /// none or it fired from today's list.
    AppointmentReminder* reminderOf(const std::string& key);
    /// The occurrence a reminder window of the key stands for, and whether
    /// the appointment is a series.
    std::optional<std::pair<DateTime, bool>> occurrenceOf(const std::string& key) const;

    std::optional<Date> today_;
    std::map<std::string, DateTime> planSnoozes_;
    // The occurrence each appointment last fired for, and from which list.
    struct Fired {
        DateTime occurrence;
        bool fromToday = true;
    };
    std::map<std::string, Fired> lastFired_;
    std::map<std::string, TodoHold> todoHolds_;
};

} // namespace tilvaro
