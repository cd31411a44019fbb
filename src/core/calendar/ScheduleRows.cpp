/*
 * Builds sorted lists of appointment rows and turns a row into a TPlanData on demand. Read()
 * converts the rows of a statement, puts their texts end to end in one string and makes a sort key
 * for each. Lunar and series rows come from KeptRows(), which holds the whole table's set per
 * thread until the Schedules change count moves; single appointments are read anew for each
 * window. order() then merges both sources into a list of row pointers, so it must run after the
 * last row is added.
 */
#include "core/calendar/ScheduleRows.h"

#include "core/calendar/Occurrences.h"
#include "core/calendar/RowDates.h"
#include "core/calendar/RowStatement.h"

#include <algorithm>
#include <sqlite3.h>
#include <variant>

namespace tilvaro {

namespace {

// The values are column positions in SelectColumns() and must change together with it. The first
// five also index ScheduleRow's text lengths, so the texts have to stay in front, with cRang last
// among them.
enum Col {
    cKey,
    cSubject,
    cAlarmText,
    cNotes,
    cRang,
    cCalKey,
    cStart,
    cAllDay,
    cAlarm,
    cType,
    cJump,
    cEnd,
    cLead,
    cEvery,
    cDays,
    cWeek,
    cCount,
    cExDates,
    cDoneAt,
    cSnoozeAt,
    cSnoozeOf,
    cRowid
};

std::string SelectColumns(bool withNotes)
{
    // Without Notes an empty text stands in its place.
    return std::string("select \"Key\", subject, AlarmText, ") + (withNotes ? "Notes" : "''") +
           ", recurrenceRang, CalKey, starttime, AllDayEvent, alarm, recurrenceType, recurrenceJump, "
           "endtime, "
           "AlarmLead, RepeatEvery, RepeatDays, RepeatWeek, RepeatCount, ExDates, AlarmDoneAt, SnoozeAt, "
           "SnoozeOf, rowid ";
}

// A later column that cannot be read counts as empty: the row still shows
// as older versions showed it.
int64_t IntOr(const db::Value& v, int64_t ifNull)
{
    try {
        return db::FieldRef(v, db::ColumnKind::Integer).asInt(ifNull);
    } catch (const db::DbError&) {
        return ifNull;
    }
}

// Empty and damaged values both give none here, so a bad value in one of these columns does not
// cost the row, unlike a bad start or series end in Read().
std::optional<DateTime> TimeOrNone(const db::Value& v)
{
    std::optional<DateTime> t;
    if (!ReadRowDateTime(db::FieldRef(v, db::ColumnKind::DateTime), t))
        return std::nullopt;
    return t;
}

// Larger than any index into a calendar list, so the "calendar < shown.size()" tests reject it
// without a special case.
constexpr uint32_t kNoCalendar = UINT32_MAX;

} // namespace

SeriesFields SeriesFieldsOf(const ScheduleRow& row, int64_t style)
{
    SeriesFields f;
    f.start = row.start;
    f.style = style;
    f.type = row.type;
    f.jump = row.jump;
    f.rang = row.rang;
    f.every = row.every;
    f.weekdays = row.weekdays;
    f.monthWeek = row.monthWeek;
    f.count = row.count;
    f.exceptDays = row.exceptDays;
    return f;
}

// The rows of one statement over the whole table, of every calendar, with
// what one window needs of them worked out once: their delivery order and
// their damaged rows.
struct ScheduleRows::Kept {
    std::vector<ScheduleRow> rows;
    std::string texts;
    /// The distinct calendar keys (text values only) the rows refer to.
    std::vector<std::string> calendars;
    // Sorted, while rows stays as read; each key's index is a position in rows.
    std::vector<SortKey> order;
    // The calendar is an index into calendars or kNoCalendar, so each list can report only the
    // damaged rows of its own visible calendars.
    struct Damaged {
        int64_t rowid;
        uint32_t calendar;
        std::string key;
        std::string reason;
    };
    std::vector<Damaged> damaged; // in the order stored
};

// The buffers of the last finished list on this thread, kept for their capacity. A list built
// while another is alive finds them empty and simply allocates.
thread_local ScheduleRows::Buffers ScheduleRows::spare_;

// Rank 0 is a NULL start, 1 a number, 2 anything else, which is how SQLite sorts mixed values. At
// the same start all-day rows come first, then the lower rowid: of two timed rows at serial
// 45000.5, rowid 7 precedes 9. The rowid leaves no ties, so the unstable std::sort has just one
// possible result.
bool ScheduleRows::Before(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.serial != b.serial)
        return a.serial < b.serial;
    if (a.allDay != b.allDay)
        return a.allDay;
    return a.rowid < b.rowid;
}

ScheduleRows::~ScheduleRows()
{
    // A list made only of kept rows took no buffers; handing back its empty ones would throw away
    // the spare capacity.
    if (!ownBuffers_)
        return;
    spare_.rows = std::move(rows_);
    spare_.order = std::move(order_);
    spare_.texts = std::move(texts_);
    spare_.keys = std::move(keys_);
}

// Appends to rows, texts and keys together, so a row's index in its key matches its place in rows.
// A row whose start, series end, type, jump or flags cannot be read goes to damagedSink and is
// skipped before keep is asked.
void ScheduleRows::Read(db::Database& db, const std::string& fromAndWhere, const db::Params& params,
                        bool withNotes, const CalendarOf& calendarOf,
                        const std::function<bool(const ScheduleRow&)>& keep, const DamagedSink& damagedSink,
                        std::vector<ScheduleRow>& rows, std::string& texts, std::vector<SortKey>& keys)
{
    RowStatement st(db, SelectColumns(withNotes) + fromAndWhere, params);
    while (st.step()) {
        // Numbers and dates go through the engine layer's conversions; the
        // texts are copied straight into the shared buffer.
        const db::Value startValue = st.value(cStart);
        const db::Value rangValue = st.value(cRang);
        const db::Value allDayValue = st.value(cAllDay);
        const db::Value alarmValue = st.value(cAlarm);
        const db::Value typeValue = st.value(cType);
        const db::Value jumpValue = st.value(cJump);
        ScheduleRow r;
        // The rowid and calendar are set before anything can fail, because the damaged sinks read
        // both from the unfinished row.
        r.rowid = IntOr(st.value(cRowid), 0);
        // Its kind first: reading a number as text converts it.
        const bool calendarIsText = st.isText(cCalKey);
        r.calendar = calendarOf(st.text(cCalKey), calendarIsText);
        const auto damaged = [&](const std::string& reason) {
            if (damagedSink)
                damagedSink(r, st.text(cKey), reason);
        };
        const auto s = RowStart(db::FieldRef(startValue, db::ColumnKind::DateTime));
        if (!s) {
            damaged("its start cannot be read");
            continue;
        }
        if (!ReadRowDateTime(db::FieldRef(rangValue, db::ColumnKind::DateTime), r.rang)) {
            damaged("its series end cannot be read");
            continue;
        }
        r.start = *s;
        try {
            r.type = db::FieldRef(typeValue, db::ColumnKind::Integer).asInt();
            r.jump = db::FieldRef(jumpValue, db::ColumnKind::Integer).asInt(1);
            r.allDay = db::FieldRef(allDayValue, db::ColumnKind::Boolean).asBool();
            r.alarm = db::FieldRef(alarmValue, db::ColumnKind::Boolean).asBool();
        } catch (const db::DbError& e) {
            // One foreign write must not take every other row with it.
            damaged(e.what());
            continue;
        }
        // An end at or before the start is dropped, so Record() only ever moves a positive length:
        // 10:00 to 09:00 counts as having no end.
        if (const auto end = TimeOrNone(st.value(cEnd)); end && *end > r.start)
            r.end = end;
        r.lead = IntOr(st.value(cLead), 0);
        // Out-of-range repeat values are forced into range here, so the recurrence rules need not
        // expect them: an interval of 0 becomes 1, weekday bits 130 become 2, a week of 9 becomes
        // 5 and a negative count 0.
        r.every = std::max<int64_t>(1, IntOr(st.value(cEvery), 1));
        r.weekdays = static_cast<int>(IntOr(st.value(cDays), 0) & 0x7F);
        r.monthWeek = static_cast<int>(std::clamp<int64_t>(IntOr(st.value(cWeek), 0), -1, 5));
        r.count = std::max<int64_t>(0, IntOr(st.value(cCount), 0));
        if (const std::string_view ex = st.text(cExDates); !ex.empty())
            r.exceptDays = ParseExceptDays(std::string(ex));
        r.doneAt = TimeOrNone(st.value(cDoneAt));
        r.snoozeAt = TimeOrNone(st.value(cSnoozeAt));
        r.snoozeOf = TimeOrNone(st.value(cSnoozeOf));
        // Asked before any text is copied or key made, so a rejected row leaves nothing behind in
        // the buffers.
        if (keep && !keep(r))
            continue;

        // The serial is taken from the raw stored value rather than from r.start, so that rows
        // sort as the engine would sort the column. Text starts all keep serial 0 and fall back to
        // all-day and rowid.
        SortKey key{0.0, r.rowid, static_cast<uint32_t>(rows.size()), 1, r.allDay};
        if (std::holds_alternative<std::monostate>(startValue))
            key.rank = 0;
        else if (const auto* d = std::get_if<double>(&startValue))
            key.serial = *d;
        else if (const auto* n = std::get_if<int64_t>(&startValue))
            key.serial = static_cast<double>(*n);
        else
            key.rank = 2;

        r.textAt = static_cast<uint32_t>(texts.size());
        r.rangIsText = std::holds_alternative<std::string>(rangValue);
        // A series end stored as text is copied too, since Record() returns it unchanged;
        // otherwise Record() formats it from r.rang.
        for (int i = 0; i < (r.rangIsText ? 5 : 4); ++i) {
            const std::string_view t = st.text(i);
            texts += t;
            r.length[i] = static_cast<uint32_t>(t.size());
        }
        keys.push_back(key);
        rows.push_back(std::move(r));
    }
}

// Returns the cached set when the statement, database and change count all match, else reads the
// table again. Statements are compared by address, so callers must pass the same constant each
// time; equal text elsewhere would miss the cache.
std::shared_ptr<const ScheduleRows::Kept> ScheduleRows::KeptRows(db::Database& db, const char* fromAndWhere)
{
    // One set of each kind, for the database and its content they were read
    // from: the lists of one account follow each other on one thread.
    struct Slot {
        uint64_t db = 0;
        uint64_t changeCount = 0;
        const char* statement = nullptr;
        std::shared_ptr<const Kept> rows;
    };
    static thread_local Slot slots[2];
    // Taken before the rows are read: should the table change meanwhile, the set carries the older
    // count and the next call reads again.
    const uint64_t changeCount = db.changeCountOf("Schedules");
    Slot* free = nullptr;
    for (Slot& slot : slots) {
        if (slot.statement == fromAndWhere && slot.db == db.id() && slot.changeCount == changeCount &&
            slot.rows)
            return slot.rows;
        // Prefers the slot that holds an outdated set of the same statement, or an unused one, so
        // the two kinds do not push each other out.
        if (!free && (slot.statement == fromAndWhere || !slot.statement))
            free = &slot;
    }
    if (!free)
        free = &slots[0];

    auto kept = std::make_shared<Kept>();
    // Calendars compared as the engine compares text: byte for byte; a key
    // that is not text matches no visible key.
    const CalendarOf intern = [&kept](std::string_view key, bool isText) -> uint32_t {
        if (!isText)
            return kNoCalendar;
        const auto it = std::find(kept->calendars.begin(), kept->calendars.end(), key);
        if (it != kept->calendars.end())
            return static_cast<uint32_t>(it - kept->calendars.begin());
        kept->calendars.emplace_back(key);
        return static_cast<uint32_t>(kept->calendars.size() - 1);
    };
    const DamagedSink damaged = [&kept](const ScheduleRow& r, std::string_view key,
                                        const std::string& reason) {
        kept->damaged.push_back({r.rowid, r.calendar, std::string(key), reason});
    };
    // Notes are always read and nothing is filtered, because one set serves lists with different
    // calendars, filters and wishes for notes.
    Read(db, fromAndWhere, {}, true, intern, {}, damaged, kept->rows, kept->texts, kept->order);
    // Tells text() and Record() to look in the kept set's buffers instead of the list's own.
    for (ScheduleRow& r : kept->rows)
        r.kept = true;
    std::sort(kept->order.begin(), kept->order.end(), Before);
    // By rowid, so that the Gregorian list can merge its own damaged rows in between.
    std::sort(kept->damaged.begin(), kept->damaged.end(),
              [](const Kept::Damaged& a, const Kept::Damaged& b) { return a.rowid < b.rowid; });
    *free = Slot{db.id(), changeCount, fromAndWhere, kept};
    // Lists share ownership of the set, so their row pointers stay valid after the slot is given a
    // newer one.
    return kept;
}

// One flag for each kept calendar, so that testing a row is an index lookup instead of a string
// search. Kept calendars A, B, C with C and A visible give 1, 0, 1.
std::vector<char> ScheduleRows::shownCalendars() const
{
    std::vector<char> shown(kept_->calendars.size(), 0);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = std::find(calKeys_.begin(), calKeys_.end(), kept_->calendars[i]) != calKeys_.end();
    return shown;
}

// Walks the sorted keys and only leaves some out, so the result is still sorted, as order()
// requires.
std::vector<ScheduleRows::SortKey>
ScheduleRows::shownKept(const std::vector<char>& shown,
                        const std::function<bool(const ScheduleRow&)>& keep) const
{
    std::vector<SortKey> out;
    for (const SortKey& k : kept_->order) {
        const ScheduleRow& r = kept_->rows[k.index];
        if (r.calendar < shown.size() && shown[r.calendar] && (!keep || keep(r)))
            out.push_back(k);
    }
    return out;
}

// Sorts the list's own keys and merges them with the already sorted kept ones: own serials 3 and 7
// with a kept 5 give 3, 5, 7. The pointers go straight into rows_ and the kept rows, so adding to
// rows_ afterwards could leave them dangling. With an empty keptOrder kept_ is not touched and may
// be null.
void ScheduleRows::order(const std::vector<SortKey>& keptOrder)
{
    std::sort(keys_.begin(), keys_.end(), Before);
    order_.reserve(keys_.size() + keptOrder.size());
    size_t i = 0;
    size_t j = 0;
    while (i < keys_.size() || j < keptOrder.size()) {
        if (j == keptOrder.size() || (i < keys_.size() && Before(keys_[i], keptOrder[j])))
            order_.push_back(&rows_[keys_[i++].index]);
        else
            order_.push_back(&kept_->rows[keptOrder[j++].index]);
    }
}

namespace {

// Takes the buffers of the last list for this one.
template <typename Buffers>
void TakeSpare(Buffers& spare, std::vector<ScheduleRow>& rows, std::vector<const ScheduleRow*>& order,
               std::string& texts, auto& keys)
{
    // Moved-from containers are valid but their content is unspecified, so clearing after the move
    // guarantees an empty start while keeping the capacity.
    rows = std::move(spare.rows);
    order = std::move(spare.order);
    texts = std::move(spare.texts);
    keys = std::move(spare.keys);
    rows.clear();
    order.clear();
    texts.clear();
    keys.clear();
}

} // namespace

ScheduleRows::ScheduleRows(db::Database& db, const std::string& fromAndWhere, const db::Params& params,
                           const std::vector<std::string>& visibleCalKeys, bool withNotes,
                           const std::function<bool(const ScheduleRow&)>& keep,
                           const DamagedRowHandler& onDamaged)
    : calKeys_(visibleCalKeys), withNotes_(withNotes)
{
    TakeSpare(spare_, rows_, order_, texts_, keys_);
    // The statement admits only visible calendars, compared as the engine
    // compares text: byte for byte.
    const CalendarOf calendarOf = [this](std::string_view key, bool) {
        // A key that is not found gives calKeys_.size(), for which Record() leaves CalKey empty.
        return static_cast<uint32_t>(std::find(calKeys_.begin(), calKeys_.end(), key) - calKeys_.begin());
    };
    const DamagedSink damaged = [&onDamaged](const ScheduleRow&, std::string_view key,
                                             const std::string& why) {
        if (onDamaged)
            onDamaged(key, why);
    };
    Read(db, fromAndWhere, params, withNotes, calendarOf, keep, damaged, rows_, texts_, keys_);
    order({});
}

// Reads no rows of its own unless the kept set is outdated. The damaged rows are remembered with
// the set, so each list reports them again, limited to its visible calendars.
ScheduleRows::ScheduleRows(db::Database& db, LunarRows, const std::vector<std::string>& visibleCalKeys,
                           bool withNotes, const std::function<bool(const ScheduleRow&)>& keep,
                           const DamagedRowHandler& onDamaged)
    : calKeys_(visibleCalKeys), withNotes_(withNotes), kept_(KeptRows(db, kLunarRows))
{
    // Only kept rows: the buffers stay for a list that reads rows.
    ownBuffers_ = false;
    const std::vector<char> shown = shownCalendars();
    if (onDamaged) {
        for (const Kept::Damaged& d : kept_->damaged) {
            if (d.calendar < shown.size() && shown[d.calendar])
                onDamaged(d.key, d.reason);
        }
    }
    order(shownKept(shown, keep));
}

// Combines the kept series rows, whatever their start, with the single appointments whose start
// lies in the window. keep is applied to both, and it is where a caller can drop series that do
// not touch the window.
ScheduleRows::ScheduleRows(db::Database& db, GregorianRows window,
                           const std::vector<std::string>& visibleCalKeys, bool withNotes,
                           const std::function<bool(const ScheduleRow&)>& keep,
                           const DamagedRowHandler& onDamaged)
    : calKeys_(visibleCalKeys), withNotes_(withNotes), kept_(KeptRows(db, kSeriesRows))
{
    TakeSpare(spare_, rows_, order_, texts_, keys_);
    // The single appointments: their calendar filter admits only visible
    // calendars, compared as the engine compares text: byte for byte.
    struct Damaged {
        int64_t rowid;
        std::string key;
        std::string reason;
    };
    // Held back until the kept set's damaged rows can be mixed in; passing them on during the read
    // would report all the singles first.
    std::vector<Damaged> damagedSingles;
    const CalendarOf calendarOf = [this](std::string_view key, bool) {
        return static_cast<uint32_t>(std::find(calKeys_.begin(), calKeys_.end(), key) - calKeys_.begin());
    };
    const DamagedSink damaged = [&](const ScheduleRow& r, std::string_view key, const std::string& why) {
        if (onDamaged)
            damagedSingles.push_back({r.rowid, std::string(key), why});
    };
    // Half a second of margin on both sides admits serials that round to the window's edge: with a
    // first moment of 09:00:00, a start stored as 08:59:59.7 still belongs.
    db::Params params{SerialBound(window.first, -1), SerialBound(window.last, +1)};
    const std::string sql = kSingleRows + CalendarFilter(visibleCalKeys, params);
    Read(db, sql, params, withNotes, calendarOf, keep, damaged, rows_, texts_, keys_);

    const std::vector<char> shown = shownCalendars();
    if (onDamaged) {
        // Both kinds as one statement over the table would meet them.
        auto single = damagedSingles.begin();
        // Merges by rowid: damaged singles 4 and 9 with a kept 6 are reported as 4, 6, 9. A hidden
        // calendar's row is skipped before the singles advance; the loop after this one delivers
        // those that remain.
        for (const Kept::Damaged& d : kept_->damaged) {
            if (d.calendar >= shown.size() || !shown[d.calendar])
                continue;
            for (; single != damagedSingles.end() && single->rowid < d.rowid; ++single)
                onDamaged(single->key, single->reason);
            onDamaged(d.key, d.reason);
        }
        for (; single != damagedSingles.end(); ++single)
            onDamaged(single->key, single->reason);
    }
    order(shownKept(shown, keep));
}

// Finds text i by adding up the lengths before it: with textAt 100 and lengths 2, 5, 0, 5 the
// notes start at 107. Ask for cRang only when rangIsText is set, as nothing was copied for it
// otherwise. The view points into the list's or the kept set's buffer and must not outlive it.
std::string_view ScheduleRows::text(const ScheduleRow& row, int i) const
{
    uint32_t at = row.textAt;
    for (int k = 0; k < i; ++k)
        at += row.length[k];
    return std::string_view(row.kept ? kept_->texts : texts_).substr(at, row.length[i]);
}

// Makes the record for one occurrence: start is the occurrence's, while the dismissed and snoozed
// moments are copied from the row as stored, whichever occurrence they refer to.
TPlanData ScheduleRows::Record(const ScheduleRow& row, DateTime start) const
{
    TPlanData p;
    p.Key = text(row, cKey);
    p.Subject = text(row, cSubject);
    p.AlarmText = text(row, cAlarmText);
    if (withNotes_)
        p.Notes = text(row, cNotes); // kept rows always hold theirs
    if (row.rangIsText)
        p.RecurrenceEnd = text(row, cRang);
    else if (row.rang)
        p.RecurrenceEnd = db::FieldRef(db::Value(row.rang->serial()), db::ColumnKind::DateTime).asText();
    // The index counts in a different table for each source: the kept set's calendars here, the
    // list's visible keys below.
    if (row.kept)
        p.CalKey = kept_->calendars[row.calendar]; // a visible one: equal to its key
    else if (row.calendar < calKeys_.size())
        p.CalKey = calKeys_[row.calendar];
    p.Start = start;
    p.AllDay = row.allDay;
    p.Alarm = row.alarm;
    p.RecurrenceType = static_cast<int>(row.type);
    // The stored length is moved to the occurrence: a row from 09:00 to 10:30 on 1 March, shown
    // for 8 March at 09:00, ends at 10:30 on 8 March.
    if (row.end)
        p.End = start.addSeconds(row.end->seconds() - row.start.seconds());
    p.AlarmLead = static_cast<int>(row.lead);
    p.AlarmDoneAt = row.doneAt;
    p.SnoozeAt = row.snoozeAt;
    p.SnoozeOf = row.snoozeOf;
    return p;
}

} // namespace tilvaro
