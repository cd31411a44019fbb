#pragma once
// The appointment rows a calendar list looks at, handed on by start, all-day
// rows first at equal start, else in the order stored (rowid order).
//
// A window shows the single appointments that start in it and may show any
// series. The single ones are read through the start index, so a window costs
// what it holds, not what the account holds. The series and the lunar-dated
// rows are few and every window needs all of them: they are read once and
// kept, per thread, until the database changes (db::Database::changeCount),
// and the visible calendars are picked from them in memory. The two kinds
// are merged by start with the rowid as the last key, which gives the order
// one scan of the table would: the engine's sorter would copy every selected
// column of every row. Each row keeps what the rules look at and its texts in
// one shared buffer; its record is made when it occurs.
#include "core/calendar/RowStatement.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

/// The lunar-dated rows.
inline constexpr const char* kLunarRows = "from Schedules where BeforeStyle=1 and delflag=0";
/// The Gregorian rows a window can show: every series of types 1 to 4, and the
/// single appointments that start inside the window (two parameters: the
/// bounds of SerialBound for the window's start and end). The lists read them
/// in two parts (GregorianRows) and give what this one statement would.
inline constexpr const char* kGregorianRows = "from Schedules where BeforeStyle=0 and delflag=0 and "
                                              "((recurrenceType>0 and recurrenceType in (1,2,3,4)) "
                                              "or (recurrenceType=0 and starttime>=? and starttime<?))";

/// The Gregorian rows in two parts. The series: few, read through their own
/// index and kept between lists.
inline constexpr const char* kSeriesRows =
    "from Schedules where BeforeStyle=0 and delflag=0 and recurrenceType>0 and recurrenceType in (1,2,3,4)";
/// The single appointments of a window (the same two parameters), read
/// through the start index: the range on the start comes first.
inline constexpr const char* kSingleRows = "from Schedules where starttime>=? and starttime<? and "
                                           "BeforeStyle=0 and delflag=0 and recurrenceType=0";

/// The rows of the lunar-dated appointments.
struct LunarRows {};
/// The Gregorian rows a window from `first` to `last` (date-times, both
/// included) can show: every series of types 1 to 4, and the single
/// appointments that start inside the window. One that ends after the window
/// still starts in it: it is shown on its day.
struct GregorianRows {
    DateTime first;
    DateTime last;
};

struct ScheduleRow {
    DateTime start; // NULL reads as 30 December 1899 00:00
    std::optional<DateTime> rang;
    int64_t type = 0;
    int64_t jump = 1; // NULL reads as 1
    bool allDay = false;
    bool alarm = false;
    /// The stored end when it lies after the start; none: no end.
    std::optional<DateTime> end;
    /// Minutes before the start the reminder falls due (AlarmLead).
    int64_t lead = 0;
    int64_t every = 1;
    int weekdays = 0;
    int monthWeek = 0;
    int64_t count = 0;
    std::vector<int64_t> exceptDays;
    /// The latest occurrence whose reminder was dismissed (AlarmDoneAt).
    std::optional<DateTime> doneAt;
    /// A snoozed reminder: when it comes back, and the occurrence it is of.
    std::optional<DateTime> snoozeAt;
    std::optional<DateTime> snoozeOf;

private:
    friend class ScheduleRows;
    int64_t rowid = 0;
    uint32_t textAt = 0;
    uint32_t length[5] = {}; // key, subject, sound file, notes, series end when stored as text
    uint32_t calendar = 0;   // index into the calendar keys of the row's list
    bool rangIsText = false;
    bool kept = false; // one of the rows kept between lists
};

/// What the occurrence rules need of a row read with the given dating.
SeriesFields SeriesFieldsOf(const ScheduleRow& row, int64_t style);

class ScheduleRows {
public:
    /// Runs "select <columns> " + fromAndWhere, whose calendar filter admits
    /// only the visible keys. Rows with a value that cannot be read (a damaged
    /// row) are left out and handed to `onDamaged`; rows `keep` refuses are
    /// left out too.
    ScheduleRows(db::Database& db, const std::string& fromAndWhere, const db::Params& params,
                 const std::vector<std::string>& visibleCalKeys, bool withNotes,
                 const std::function<bool(const ScheduleRow&)>& keep = {},
                 const DamagedRowHandler& onDamaged = {});
    /// The lunar-dated rows of the visible calendars, as the statement
    /// kLunarRows with a calendar filter would give them.
    ScheduleRows(db::Database& db, LunarRows, const std::vector<std::string>& visibleCalKeys, bool withNotes,
                 const std::function<bool(const ScheduleRow&)>& keep = {},
                 const DamagedRowHandler& onDamaged = {});
    /// The Gregorian rows of the visible calendars a window can show, as the
    /// statement kGregorianRows with a calendar filter would give them.
    /// Damaged rows are reported in the order stored.
    ScheduleRows(db::Database& db, GregorianRows window, const std::vector<std::string>& visibleCalKeys,
                 bool withNotes, const std::function<bool(const ScheduleRow&)>& keep = {},
                 const DamagedRowHandler& onDamaged = {});
    ~ScheduleRows();
    ScheduleRows(const ScheduleRows&) = delete;
    ScheduleRows& operator=(const ScheduleRows&) = delete;

    size_t size() const { return order_.size(); }
    /// The i-th row in delivery order.
    const ScheduleRow& operator[](size_t i) const { return *order_[i]; }

    /// The row's record with the given start (Notes only when read); its End
    /// lies as far after it as the row's end after the row's start.
    TPlanData Record(const ScheduleRow& row, DateTime start) const;

private:
    /// Rows kept between lists (ScheduleRows.cpp).
    struct Kept;

    // Order: NULL starts, then numbers, then text, as the engine orders
    // kinds; at equal start all-day rows first; else by rowid.
    struct SortKey {
        double serial;
        int64_t rowid;
        uint32_t index;
        uint8_t rank;
        bool allDay;
    };
    static bool Before(const SortKey& a, const SortKey& b);

    /// Which calendar a row is of: an index into its list's keys.
    using CalendarOf = std::function<uint32_t(std::string_view key, bool isText)>;
    /// Told about a damaged row (its rowid and calendar are set) and why.
    using DamagedSink =
        std::function<void(const ScheduleRow&, std::string_view key, const std::string& reason)>;
    /// Reads the rows of "select <columns> " + fromAndWhere, in order read.
    static void Read(db::Database& db, const std::string& fromAndWhere, const db::Params& params,
                     bool withNotes, const CalendarOf& calendarOf,
                     const std::function<bool(const ScheduleRow&)>& keep, const DamagedSink& damaged,
                     std::vector<ScheduleRow>& rows, std::string& texts, std::vector<SortKey>& keys);
    /// The kept rows of the statement, read again when the database changed.
    static std::shared_ptr<const Kept> KeptRows(db::Database& db, const char* fromAndWhere);
    /// Whether each of the kept rows' calendars is visible.
    std::vector<char> shownCalendars() const;
    /// The kept rows of the visible calendars that `keep` takes, in delivery
    /// order.
    std::vector<SortKey> shownKept(const std::vector<char>& shown,
                                   const std::function<bool(const ScheduleRow&)>& keep) const;

    std::string_view text(const ScheduleRow& row, int i) const;
    /// Orders keys_ and lists the rows in delivery order, merged with the
    /// kept rows `keptOrder` (already in delivery order).
    void order(const std::vector<SortKey>& keptOrder);

    const std::vector<std::string>& calKeys_;
    bool withNotes_ = false;
    bool ownBuffers_ = true; // taken from spare_, handed back at the end
    std::shared_ptr<const Kept> kept_;
    std::vector<ScheduleRow> rows_; // as read
    std::vector<const ScheduleRow*> order_;
    std::string texts_;
    std::vector<SortKey> keys_;

    // The buffers of the last list read on this thread, kept for the next:
    // the month grid, the day list and the reminders read the table again
    // and again, and new memory is dear (every fresh page is a fault), while
    // what is kept is only what the largest list needed.
    struct Buffers {
        std::vector<ScheduleRow> rows;
        std::vector<const ScheduleRow*> order;
        std::string texts;
        std::vector<SortKey> keys;
    };
    static thread_local Buffers spare_;
};

} // namespace tilvaro
