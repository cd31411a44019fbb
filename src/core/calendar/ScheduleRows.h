#pragma once
// The appointment rows a calendar statement selects, read once and handed on
// by start, all-day rows first at equal start, else in the order read.
//
// A window needs most rows of the visible calendars, so the statement scans
// the table (no index fits its conditions) and the rows are ordered here: the
// engine's sorter would copy every selected column of every row, and keeping
// the rows as TPlanData records would allocate texts that a row which does not
// occur never needs. Each row keeps what the rules look at and its texts in
// one shared buffer; its record is made when it occurs.
#include "core/calendar/RowStatement.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

/// The lunar-dated rows.
inline constexpr const char* kLunarRows = "from Schedules where BeforeStyle=1 and delflag=0";
/// The Gregorian rows a window can show: every series of types 1 to 4, and the
/// single appointments that start inside the window (two parameters: the
/// bounds of SerialBound for the window's start and end). One that ends after
/// the window still starts in it: it is shown on its day. Testing
/// recurrenceType>0 first lets the engine pass the many single appointments
/// without looking up the list.
inline constexpr const char* kGregorianRows = "from Schedules where BeforeStyle=0 and delflag=0 and "
                                              "((recurrenceType>0 and recurrenceType in (1,2,3,4)) "
                                              "or (recurrenceType=0 and starttime>=? and starttime<?))";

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
    uint32_t textAt = 0;
    uint32_t length[5] = {}; // key, subject, sound file, notes, series end when stored as text
    uint32_t calendar = 0;   // index into the visible calendar keys
    bool rangIsText = false;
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
    ~ScheduleRows();
    ScheduleRows(const ScheduleRows&) = delete;
    ScheduleRows& operator=(const ScheduleRows&) = delete;

    size_t size() const { return order_.size(); }
    /// The i-th row in delivery order.
    const ScheduleRow& operator[](size_t i) const { return rows_[order_[i]]; }

    /// The row's record with the given start (Notes only when read); its End
    /// lies as far after it as the row's end after the row's start.
    TPlanData Record(const ScheduleRow& row, DateTime start) const;

private:
    std::string_view text(const ScheduleRow& row, int i) const;

    const std::vector<std::string>& calKeys_;
    std::vector<ScheduleRow> rows_; // as read
    std::vector<uint32_t> order_;
    std::string texts_;

    // Order: NULL starts, then numbers, then text, as the engine orders
    // kinds; at equal start all-day rows first; else as read.
    struct SortKey {
        double serial;
        uint32_t index;
        uint8_t rank;
        bool allDay;
    };
    std::vector<SortKey> keys_;

    // The buffers of the last list read on this thread, kept for the next:
    // the month grid, the day list and the reminders read the table again
    // and again, and new memory is dear (every fresh page is a fault), while
    // what is kept is only what the largest list needed.
    struct Buffers {
        std::vector<ScheduleRow> rows;
        std::vector<uint32_t> order;
        std::string texts;
        std::vector<SortKey> keys;
    };
    static thread_local Buffers spare_;
};

} // namespace tilvaro
