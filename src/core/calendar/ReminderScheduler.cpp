#include "core/calendar/ReminderScheduler.h"

#include "core/calendar/Occurrences.h"
#include "core/calendar/RowDates.h"
#include "core/calendar/RowStatement.h"
#include "core/calendar/ScheduleRows.h"
#include "core/calendar/SeriesRules.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <variant>

namespace tilvaro {

namespace {

// Day numbers times this give the seconds that DateTime::fromSeconds takes.
constexpr int64_t kDay = DateTime::kSecondsPerDay;

const char* const kTodoColumns =
    "select \"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, Completion, Priority, "
    "Alarm, AlarmDate, SoundAlarm, SoundPath from todolist ";
// Each value is a position in the select list of kTodoColumns, so a column added or moved there
// must be added or moved here too.
enum TodoCol {
    tKey,
    tCalKey,
    tSubject,
    tNotes,
    tCreation,
    tCompletion,
    tComplete,
    tPercent,
    tPriority,
    tAlarm,
    tAlarmDate,
    tSoundAlarm,
    tSoundPath
};

DateTime DateOrZero(const db::FieldRef& f)
{
    std::optional<DateTime> dt;
    return ReadRowDateTime(f, dt) ? dt.value_or(DateTime{}) : DateTime{};
}

// The key is left alone, so callers set or match it themselves. The alarm data come from fields
// with other names: DueDate gives the alarm time, Category the alarm flag, Project the sound flag
// and Resource the sound path.
void CopyItem(const TodoListItem& item, TTodoData& t)
{
    t.Subject = item.Subject;
    t.AlarmDate = item.DueDate;
    t.SoundAlarm = ItemTextAsBool(item.Project);
    t.SoundPath = item.Resource;
    t.CalKey = item.CalKey;
    t.CompletionDate = item.CompletionDate;
    t.CreationDate = item.CreationDate;
    t.Complete = item.Complete;
    // A completed item does not ring, whatever its alarm text says.
    t.Alarm = ItemTextAsBool(item.Category) && !item.Complete;
    t.Completion = item.Completion;
    t.Priority = item.Priority;
    t.Notes = item.Notes;
}

template <typename Record>
typename std::vector<Record>::iterator FindKey(std::vector<Record>& list, const std::string& key)
{
    return std::find_if(list.begin(), list.end(), [&](const Record& r) { return r.Key == key; });
}

} // namespace

// True for "true" in any ASCII case and for a whole number other than 0: "TRUE", "1" and "-1" are
// true, while "0", "yes" and empty text are false.
bool ItemTextAsBool(const std::string& text)
{
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true")
        return true;
    int64_t n = 0;
    // from_chars skips no blanks and reports overflow, and the end pointer must reach the end of
    // the text. So " 1", "1x" and a number too big for 64 bits all count as false.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && n != 0;
}

// Lunar-dated rows come first, then Gregorian ones, and a row adds at most one record.
// DropReminder and SnoozeReminder take the first entry with a key, so this order matters to them.
std::vector<TPlanData> AppointmentsOfDay(db::Database& db, DateTime day,
                                         const std::vector<std::string>& visibleCalKeys,
                                         const DamagedRowHandler& onDamaged)
{
    std::vector<TPlanData> list;
    if (visibleCalKeys.empty())
        return list;
    const DateTime d0 = day.startOfDay();
    const DateTime d1 = day.endOfDay();
    const Date x = day.date();
    // Each row that occurs on the day adds one record, starting where the
    // rules for this list put it (its stored time of day is the reminder time).
    const auto occurrence = [&](const ScheduleRow& row, int64_t style) {
        const SeriesFields f = SeriesFieldsOf(row, style);
        std::optional<DateTime> found;
        // The window is the single day x. Should the rules report more than one date-time in it,
        // the last one stands.
        ForEachOccurrence(f, x, x, OccurrenceRules::DayReminders, [&found](DateTime at) { found = at; });
        return found;
    };
    const auto addOccurring = [&](const ScheduleRows& rows, int64_t style) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (const auto at = occurrence(rows[i], style))
                list.push_back(rows.Record(rows[i], *at));
        }
    };

    {
        // The block releases the lunar rows before the Gregorian ones are read.
        const ScheduleRows rows(db, LunarRows{}, visibleCalKeys, true, {}, onDamaged);
        addOccurring(rows, kLunarDated);
    }

    // Tests each Gregorian row while it is being read, so rows without an occurrence on the day
    // are dropped early. addOccurring then works out the occurrence again to get its date-time.
    const auto occurs = [&](const ScheduleRow& row) { return occurrence(row, kGregorianDated).has_value(); };
    const ScheduleRows rows(db, GregorianRows{d0, d1}, visibleCalKeys, true, occurs, onDamaged);
    addOccurring(rows, kGregorianDated);
    return list;
}

// Collects what today's list cannot express: reminders with a lead time, whose occurrence may lie
// on another day, and snoozes that fall on this day. Rows with lead 0 and no snooze add nothing
// here, since dueAppointments reminds of them from today's list.
std::vector<AppointmentReminder> AppointmentRemindersOfDay(db::Database& db, DateTime day,
                                                           const std::vector<std::string>& visibleCalKeys,
                                                           const DamagedRowHandler& onDamaged)
{
    std::vector<AppointmentReminder> list;
    if (visibleCalKeys.empty())
        return list;
    const Date x = day.date();
    const int64_t dayStart = DayNumberOf(x) * kDay;
    const auto minuteOf = [](DateTime t) { return t.addSeconds(-t.second()); };
    // A lead time reaches back this many days at most (either way).
    constexpr int64_t kReach = kLongestAlarmLeadMinutes / (24 * 60) + 1;

    const auto addRow = [&](const ScheduleRows& rows, const ScheduleRow& row, int64_t style) {
        const SeriesFields f = SeriesFieldsOf(row, style);
        const size_t firstOfRow = list.size();
        const auto add = [&](TPlanData plan, DateTime occurrence, DateTime due) {
            // doneAt marks everything up to and including that occurrence as finished;
            // DismissReminder moves it forward for a series.
            if (row.doneAt && occurrence <= *row.doneAt)
                return;
            list.push_back(AppointmentReminder{std::move(plan), occurrence, due});
        };
        // Keeps the lead within the days that kReach covers. A larger stored value would look for
        // occurrences outside the window the Gregorian rows are read for.
        const int64_t lead =
            std::clamp<int64_t>(row.lead, -kLongestAlarmLeadMinutes, kLongestAlarmLeadMinutes);
        if (row.alarm && lead != 0) {
            // Rounds the lead up to whole days. A lead of 1500 minutes gives (1500 + 1439) / 1440
            // = 2 days ahead; a lead of 30 gives 1, which is needed because an appointment at
            // 00:10 tomorrow is due at 23:40 today. A negative lead reminds after the start and so
            // looks back instead.
            const int64_t reachAhead = lead > 0 ? (lead + 24 * 60 - 1) / (24 * 60) : 0;
            const int64_t reachBack = lead < 0 ? (-lead + 24 * 60 - 1) / (24 * 60) : 0;
            const Date from = DateOfDayNumber(DayNumberOf(x) - reachBack);
            const Date to = DateOfDayNumber(DayNumberOf(x) + reachAhead);
            ForEachOccurrence(f, from, to, OccurrenceRules::DesktopList, [&](DateTime at) {
                // The lead of an all-day row counts from midnight: with 60 minutes, tomorrow's
                // all-day entry is due at 23:00 today.
                const DateTime base = row.allDay ? at.startOfDay() : at;
                const DateTime due = minuteOf(base.addSeconds(-lead * 60));
                // The searched days are rounded up, so some occurrences found are due on a
                // neighbouring day and are left out here.
                if (due.date() == x)
                    add(rows.Record(row, at), at, due);
            });
        }
        if (!row.snoozeAt || row.snoozeAt->date() != x)
            return;
        // The snoozed occurrence reminds at the snooze instead.
        const DateTime of = row.snoozeOf.value_or(*row.snoozeAt);
        // An occurrence already dismissed does not return through its snooze.
        if (row.doneAt && of <= *row.doneAt)
            return;
        if (lead == 0) {
            // Today's list carries the snooze of today's occurrence itself.
            std::optional<DateTime> found;
            ForEachOccurrence(f, x, x, OccurrenceRules::DayReminders, [&found](DateTime at) { found = at; });
            // Both sides must be built as dueAppointments builds its occurrence, from the day plus
            // the time of day. If they match, that method applies the stored snooze itself, and an
            // entry here would remind twice.
            if (found && row.alarm && of == DateTime::fromSeconds(dayStart + found->secondOfDay()))
                return;
        }
        TPlanData plan;
        bool have = false;
        // Replaces this row's regular reminder for the same occurrence. With a 30 minute lead, an
        // appointment at 10:00 is due at 09:30; snoozed to 09:45, the 09:30 entry goes and one due
        // at 09:45 is added. The search starts at firstOfRow so that entries of other rows stay
        // untouched.
        for (size_t i = firstOfRow; i < list.size(); ++i) {
            if (list[i].occurrence == of) {
                plan = list[i].plan;
                have = true;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        // The snoozed occurrence had no reminder due on this day, so its record is made from the
        // row.
        if (!have)
            plan = rows.Record(row, of);
        // The row may have been kept for its snooze alone, with its alarm off; dueAppointments
        // skips plans without Alarm.
        plan.Alarm = true;
        list.push_back(AppointmentReminder{std::move(plan), of, minuteOf(*row.snoozeAt)});
    };
    // Rows with the alarm off still count while they hold a snooze.
    const auto wanted = [](const ScheduleRow& row) { return row.alarm || row.snoozeAt.has_value(); };
    {
        const ScheduleRows rows(db, LunarRows{}, visibleCalKeys, true, wanted, onDamaged);
        for (size_t i = 0; i < rows.size(); ++i)
            addRow(rows, rows[i], kLunarDated);
    }
    // Occurrences up to kReach days away on either side can be due on this day, so the rows are
    // read for that wider window.
    const DateTime from = DateTime::fromDate(DateOfDayNumber(DayNumberOf(x) - kReach));
    const DateTime to = DateTime::fromDate(DateOfDayNumber(DayNumberOf(x) + kReach)).endOfDay();
    const ScheduleRows rows(db, GregorianRows{from, to}, visibleCalKeys, true, wanted, onDamaged);
    for (size_t i = 0; i < rows.size(); ++i)
        addRow(rows, rows[i], kGregorianDated);
    return list;
}

std::vector<TTodoData> TodoRemindersOf(db::Database& db, const std::vector<std::string>& visibleCalKeys)
{
    std::vector<TTodoData> list;
    if (visibleCalKeys.empty())
        return list;
    // By reminder date-time (NULL first, as the engine orders), else as read.
    // The records are made anyway, so they are ordered here rather than by
    // the engine's sorter, which would copy every column once more.
    struct SortKey {
        // Rank groups the stored values: 0 for NULL, 1 for numbers, 2 for anything else. Serial
        // orders the numbers, and index is both the place in `read` and the tie-breaker.
        double serial;
        uint32_t index;
        uint8_t rank;
    };
    std::vector<SortKey> keys;
    std::vector<TTodoData> read;
    db::Params params;
    const std::string sql =
        std::string(kTodoColumns) + "where delflag=0 and Alarm<>0" + CalendarFilter(visibleCalKeys, params);
    RowStatement st(db, sql, params);
    while (st.step()) {
        const db::Value alarmValue = st.value(tAlarmDate);
        std::optional<DateTime> alarmDate;
        if (!ReadRowDateTime(db::FieldRef(alarmValue, db::ColumnKind::DateTime), alarmDate))
            continue; // a damaged reminder time cannot fall due
        // The index is taken before the record is pushed. Damaged rows are skipped above, before
        // either list grows, so keys and records stay in step.
        SortKey key{0.0, static_cast<uint32_t>(read.size()), 1};
        if (std::holds_alternative<std::monostate>(alarmValue))
            key.rank = 0;
        else if (const auto* d = std::get_if<double>(&alarmValue))
            key.serial = *d;
        else if (const auto* n = std::get_if<int64_t>(&alarmValue))
            key.serial = static_cast<double>(*n);
        else
            key.rank = 2;
        keys.push_back(key);
        const auto field = [&](TodoCol c, db::ColumnKind kind, auto use) {
            // The value lives only during this call, so `use` has to return a finished result and
            // not the FieldRef.
            const db::Value v = st.value(c);
            return use(db::FieldRef(v, kind));
        };
        const auto asBool = [](const db::FieldRef& f) { return f.asBool(); };
        const auto asDate = [](const db::FieldRef& f) { return DateOrZero(f); };
        TTodoData t;
        t.Key = st.text(tKey);
        t.Subject = st.text(tSubject);
        t.AlarmDate = alarmDate.value_or(DateTime{});
        t.SoundAlarm = field(tSoundAlarm, db::ColumnKind::Boolean, asBool);
        t.SoundPath = st.text(tSoundPath);
        t.CalKey = st.text(tCalKey);
        t.CompletionDate = field(tCompletion, db::ColumnKind::DateTime, asDate);
        t.CreationDate = field(tCreation, db::ColumnKind::DateTime, asDate);
        t.Complete = field(tComplete, db::ColumnKind::Boolean, asBool);
        t.Alarm = !t.Complete;
        t.Completion = static_cast<int>(
            field(tPercent, db::ColumnKind::Integer, [](const db::FieldRef& f) { return f.asInt(); }));
        t.Priority = static_cast<int>(
            field(tPriority, db::ColumnKind::Integer, [](const db::FieldRef& f) { return f.asInt(2); }));
        t.Notes = st.text(tNotes);
        read.push_back(std::move(t));
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.serial != b.serial)
            return a.serial < b.serial;
        // std::sort does not keep equal elements in order; comparing the index restores the order
        // read.
        return a.index < b.index;
    });
    list.reserve(read.size());
    // Each index occurs once among the keys, so every record can be moved out.
    for (const SortKey& k : keys)
        list.push_back(std::move(read[k.index]));
    return list;
}

// Must run again whenever the day changes. The snoozes in memory are dropped because the records
// read anew carry the stored ones. lastFired_ is kept, so a reminder window still open can be
// dismissed or snoozed after the rebuild.
void ReminderScheduler::BuildTodayAppointments(db::Database& db, DateTime day,
                                               const std::vector<std::string>& visibleCalKeys)
{
    TodayAppointments.clear();
    AppointmentReminders.clear();
    planSnoozes_.clear();
    TodayAppointments = AppointmentsOfDay(db, day, visibleCalKeys);
    AppointmentReminders = AppointmentRemindersOfDay(db, day, visibleCalKeys);
    changed();
}

void ReminderScheduler::BuildTodoReminders(db::Database& db, const std::vector<std::string>& visibleCalKeys)
{
    PendingTodoReminders.clear();
    PendingTodoReminders = TodoRemindersOf(db, visibleCalKeys);
    for (TTodoData& t : PendingTodoReminders)
        applyHold(t);
    changed();
}

// A hold applies only while the item still has the alarm time it had when the hold was made. With
// 09:00 stored and a snooze to 09:10, a record reading 09:00 becomes 09:10, whereas one reading
// 14:00 drops the hold and keeps 14:00.
void ReminderScheduler::applyHold(TTodoData& t)
{
    const auto it = todoHolds_.find(t.Key);
    if (it == todoHolds_.end())
        return;
    TodoHold& h = it->second;
    if (t.AlarmDate != h.stored) {
        // The user set another reminder time: that one counts.
        todoHolds_.erase(it);
        // `h` refers to the entry just erased and must not be used from here on.
        return;
    }
    if (h.snoozedTo)
        t.AlarmDate = *h.snoozedTo;
    else if (h.openWindows > 0)
        t.Alarm = false; // its window is on the screen already
}

void ReminderScheduler::changed() const
{
    if (OnListsChanged)
        OnListsChanged();
}

// Does not look for an entry with the same key; UpdateTodoReminder does that and comes here only
// when there is none.
void ReminderScheduler::AddTodoReminder(const TodoListItem& item)
{
    TTodoData t;
    t.Key = item.Key;
    CopyItem(item, t);
    applyHold(t);
    PendingTodoReminders.push_back(std::move(t));
    changed();
}

void ReminderScheduler::UpdateTodoReminder(const TodoListItem& item)
{
    const auto it = FindKey(PendingTodoReminders, item.Key);
    if (it != PendingTodoReminders.end()) {
        CopyItem(item, *it);
        // CopyItem has just overwritten the alarm time and flag, so the hold has to be applied
        // again.
        applyHold(*it);
        changed();
    } else if (!item.Complete && ItemTextAsBool(item.Category)) {
        AddTodoReminder(item);
    }
}

// Forgets the reminder in memory without touching the database or calling OnListsChanged.
void ReminderScheduler::DropReminder(bool isTodo, const std::string& key)
{
    if (isTodo) {
        todoHolds_.erase(key);
        if (const auto it = FindKey(PendingTodoReminders, key); it != PendingTodoReminders.end())
            PendingTodoReminders.erase(it);
    } else {
        planSnoozes_.erase(key);
        if (const auto it = FindKey(TodayAppointments, key); it != TodayAppointments.end())
            TodayAppointments.erase(it);
        if (AppointmentReminder* r = reminderOf(key))
            AppointmentReminders.erase(AppointmentReminders.begin() + (r - AppointmentReminders.data()));
        // Erased last, because reminderOf needs it to pick the right entry.
        lastFired_.erase(key);
    }
}

// Finds the entry of AppointmentReminders that an action on this key means: the occurrence that
// fired last or, if none has fired, the first entry with the key. Null means that today's list is
// responsible or that nothing fits. The pointer holds until the list changes.
AppointmentReminder* ReminderScheduler::reminderOf(const std::string& key)
{
    const auto fired = lastFired_.find(key);
    if (fired != lastFired_.end() && fired->second.fromToday)
        return nullptr;
    AppointmentReminder* first = nullptr;
    for (AppointmentReminder& r : AppointmentReminders) {
        if (r.plan.Key != key)
            continue;
        if (fired != lastFired_.end() && r.occurrence == fired->second.occurrence)
            return &r;
        if (!first)
            first = &r;
    }
    // Once something has fired, another occurrence of the same series must not be taken in its
    // place.
    return fired != lastFired_.end() ? nullptr : first;
}

// Gives the occurrence an action refers to and whether it belongs to a series. What fired last
// comes first, then today's list, then the other reminders.
std::optional<std::pair<DateTime, bool>> ReminderScheduler::occurrenceOf(const std::string& key) const
{
    const auto today = std::find_if(TodayAppointments.begin(), TodayAppointments.end(),
                                    [&](const TPlanData& p) { return p.Key == key; });
    const auto series = [&](const TPlanData& p) { return p.RecurrenceType != 0; };
    if (const auto fired = lastFired_.find(key); fired != lastFired_.end()) {
        bool isSeries = false;
        if (fired->second.fromToday && today != TodayAppointments.end())
            isSeries = series(*today);
        for (const AppointmentReminder& r : AppointmentReminders)
            if (!fired->second.fromToday && r.plan.Key == key)
                isSeries = series(r.plan);
        return std::make_pair(fired->second.occurrence, isSeries);
    }
    // The date comes from today_, which the first Tick sets, and only the time of day from the
    // record, as in dueAppointments. The two must agree, since occurrences are compared for
    // equality.
    if (today != TodayAppointments.end() && today_)
        return std::make_pair(DateTime::fromSeconds(DayNumberOf(*today_) * kDay + today->Start.secondOfDay()),
                              series(*today));
    for (const AppointmentReminder& r : AppointmentReminders)
        if (r.plan.Key == key)
            return std::make_pair(r.occurrence, series(r.plan));
    return std::nullopt;
}

// The database is updated before DropReminder, which erases the lists and notes that occurrenceOf
// reads. If the update fails, a message is shown and the reminder still leaves the lists.
void ReminderScheduler::DismissReminder(db::Database& db, bool isTodo, const std::string& key,
                                        MessageSink& messages)
{
    try {
        if (isTodo) {
            db.exec("update todolist set Alarm=0 where \"Key\"=?", {key});
        } else {
            // A series goes on reminding: only the occurrence that fired is
            // done with.
            const auto occurrence = occurrenceOf(key);
            // AlarmDoneAt only moves forward: with 9 May stored as done, dismissing 8 May changes
            // nothing. After 9 May is dismissed, 10 May still reminds because it lies later. A
            // single appointment has its alarm switched off instead.
            if (occurrence && occurrence->second)
                db.exec("update schedules set AlarmDoneAt=?, SnoozeAt=NULL, SnoozeOf=NULL where \"Key\"=? "
                        "and (AlarmDoneAt is null or AlarmDoneAt<?)",
                        {occurrence->first, key, occurrence->first});
            else
                db.exec("update schedules set Alarm=0, SnoozeAt=NULL, SnoozeOf=NULL where \"Key\"=?", {key});
        }
    } catch (const std::exception&) {
        messages.showMessage(isTodo ? "Update Todo item error" : "Update Appointment error",
                             MessageKind::Error);
    }
    DropReminder(isTodo, key);
}

void ReminderScheduler::SnoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds,
                                       DateTime now, db::Database* db)
{
    const DateTime at = now.addSeconds(delaySeconds);
    if (isTodo) {
        const auto it = FindKey(PendingTodoReminders, key);
        if (it == PendingTodoReminders.end())
            return;
        const auto [hold, fresh] = todoHolds_.try_emplace(key);
        // Only a new hold records the alarm time. On a second snooze AlarmDate already holds the
        // first snooze time, and storing that would make applyHold believe the user had changed
        // the item.
        if (fresh)
            hold->second.stored = it->AlarmDate;
        hold->second.snoozedTo = at;
        it->AlarmDate = at;
        it->Alarm = true;
    } else {
        const auto occurrence = occurrenceOf(key);
        if (!occurrence)
            return;
        if (AppointmentReminder* r = reminderOf(key)) {
            r->due = at.addSeconds(-at.second()); // hour and minute, as for a start
            r->plan.Alarm = true;
        } else {
            const auto it = FindKey(TodayAppointments, key);
            if (it == TodayAppointments.end())
                return;
            planSnoozes_[key] = at;
            it->Alarm = true;
        }
        if (db) {
            // Stored, so a rebuild of the list or a restart brings it back.
            // When the file cannot take it the snooze still holds until then.
            try {
                // The subselect limits the update to a single undeleted row, even if several share
                // the key.
                db->exec(
                    "update Schedules set SnoozeAt=?, SnoozeOf=? where rowid=(select rowid from Schedules "
                    "where \"Key\"=? and delflag=0 limit 1)",
                    {at, occurrence->first, key});
            } catch (const std::exception&) {
            }
        }
    }
    changed();
}

void ReminderScheduler::ReminderClosed(bool isTodo, const std::string& key)
{
    if (!isTodo)
        return;
    const auto it = todoHolds_.find(key);
    if (it == todoHolds_.end())
        return;
    TodoHold& h = it->second;
    if (h.openWindows > 0)
        --h.openWindows;
    // A snoozed hold outlives its windows, since it carries the new time through rebuilds of the
    // list.
    if (h.openWindows == 0 && !h.snoozedTo)
        todoHolds_.erase(it);
}

// Looks strictly after `now`, because Tick fires whatever is due at or before it. Snoozes are
// included, as AlarmDate already holds their time; the result is empty when nothing lies ahead.
std::optional<DateTime> ReminderScheduler::NextTodoReminderAfter(DateTime now) const
{
    std::optional<DateTime> next;
    for (const TTodoData& t : PendingTodoReminders)
        if (t.Alarm && now < t.AlarmDate && (!next || t.AlarmDate < *next))
            next = t.AlarmDate;
    return next;
}

// Fires what is due after `after` and up to and including `upTo`. With ticks at 08:59:58 and
// 09:00:01, a 09:00 reminder fires at the second one and not again at the next, whose span starts
// at 09:00:01.
void ReminderScheduler::dueAppointments(Date day, DateTime after, DateTime upTo,
                                        std::vector<DueReminder>& out)
{
    // Also covers a clock that was set back: nothing fires for an empty or reversed span.
    if (upTo <= after)
        return;
    const int64_t dayStart = DayNumberOf(day) * kDay;
    const auto minuteOf = [](DateTime t) { return t.addSeconds(-t.second()); };
    // Reminders at the start: today's list.
    for (const TPlanData& p : TodayAppointments) {
        if (!p.Alarm || p.AlarmLead != 0)
            continue;
        const DateTime occurrence = DateTime::fromSeconds(dayStart + p.Start.secondOfDay());
        if (p.AlarmDoneAt && occurrence <= *p.AlarmDoneAt)
            continue;
        DateTime due = minuteOf(occurrence);
        // A snooze made since the last rebuild overrides the one in the record, which was read
        // earlier.
        if (const auto snoozed = planSnoozes_.find(p.Key); snoozed != planSnoozes_.end())
            due = minuteOf(snoozed->second); // hour and minute of the snooze, as for a start
        else if (p.SnoozeAt && p.SnoozeAt->date() == day && (!p.SnoozeOf || *p.SnoozeOf == occurrence))
            due = minuteOf(*p.SnoozeAt);
        // The entry stays in the list with its alarm on; only the moving time span prevents a
        // second firing.
        if (after < due && due <= upTo) {
            DueReminder r;
            r.plan = p;
            r.at = occurrence;
            lastFired_[p.Key] = Fired{occurrence, true};
            out.push_back(std::move(r));
        }
    }
    // Reminders ahead of time and snoozes today's list does not carry.
    for (const AppointmentReminder& a : AppointmentReminders) {
        if (!a.plan.Alarm)
            continue;
        if (after < a.due && a.due <= upTo) {
            DueReminder r;
            r.plan = a.plan;
            r.at = a.occurrence;
            // False sends later actions to this list, while the loop above notes true for today's
            // list.
            lastFired_[a.plan.Key] = Fired{a.occurrence, false};
            out.push_back(std::move(r));
        }
    }
}

TickResult ReminderScheduler::Tick(std::optional<DateTime> previousTick, DateTime now,
                                   const std::function<void(DateTime)>& onDayChange)
{
    TickResult result;
    if (!today_)
        today_ = now.date();
    // Without a previous tick only a reminder due this very second fires.
    const DateTime after = previousTick ? *previousTick : now.addSeconds(-1);

    // The rest of the old day is served from the old lists before they are replaced. With ticks at
    // 23:58:50 and 00:00:05, a reminder at 23:59 still fires.
    if (now.date() != *today_) {
        if (previousTick) {
            const DateTime oldDayEnd = DateTime::fromDate(*today_).endOfDay();
            dueAppointments(*today_, after, std::min(now, oldDayEnd), result.due);
        }
        result.dayChanged = true;
        // Set before the callback, so that occurrenceOf already works with the new day if the
        // callback leads there.
        today_ = now.date();
        if (onDayChange)
            onDayChange(now);
    }

    // dueAppointments puts the times of today's list on the day it is given, so the list must by
    // now be the one for today_.
    dueAppointments(*today_, after, now, result.due);

    for (TTodoData& t : PendingTodoReminders) {
        if (t.Alarm && t.AlarmDate <= now) {
            t.Alarm = false;
            // Until its window closes, a rebuild of the list does not fire
            // it again.
            const auto [hold, fresh] = todoHolds_.try_emplace(t.Key);
            if (fresh)
                hold->second.stored = t.AlarmDate;
            hold->second.snoozedTo.reset();
            ++hold->second.openWindows;
            DueReminder r;
            r.isTodo = true;
            r.todo = t;
            r.at = t.AlarmDate;
            result.due.push_back(std::move(r));
        }
    }
    return result;
}

} // namespace tilvaro
