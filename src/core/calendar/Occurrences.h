#pragma once
// Which occurrences the appointments of the visible calendars have in a window
// of whole days, and in which order they are delivered.
//
// An appointment row is Gregorian-dated (BeforeStyle 0) or lunar-dated
// (BeforeStyle 1: the month and day of its starttime are a lunar month and
// day). Lunar rows are delivered first, then Gregorian rows; within each, rows
// by starttime with all-day rows first at equal start (rows equal in both in
// the order stored), and each row's occurrences in date order. Nothing is
// re-sorted by time of day. Where each row occurs is settled by SeriesRules.h
// (its Window reading).
#include "core/calendar/RowStatement.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <functional>
#include <string>
#include <vector>

namespace tilvaro {

/// Receives each occurrence as it is found. The record carries the row's key,
/// calendar key, subject, all-day and reminder flags, the occurrence
/// date-time as Start, and also its sound file, recurrence type and series end
/// text (Notes stays empty).
using OccurrenceConsumer = std::function<void(const TPlanData&)>;

/// The calendar filter of the item statements: " and CalKey in (?,?,...)"
/// with one parameter per key appended to params. Empty keys give "".
std::string CalendarFilter(const std::vector<std::string>& visibleCalKeys, db::Params& params);

/// Hands every occurrence between first 00:00:00 and last 23:59:59 of the
/// appointments of the visible calendars to the consumer, in delivery order.
/// Returns false, running no statement, when no calendar is visible.
/// A row with a value that cannot be read is left out and handed to
/// `onDamaged`; other database errors are thrown (db::DbError).
bool CollectOccurrences(db::Database& db, Date first, Date last,
                        const std::vector<std::string>& visibleCalKeys, const OccurrenceConsumer& consumer,
                        OccurrenceRules rules = OccurrenceRules::Window,
                        const DamagedRowHandler& onDamaged = {});

} // namespace tilvaro
