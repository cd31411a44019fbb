#pragma once
// Reading the date-times of item rows for the calendar rules.
#include "core/store/Database.h"
#include "core/util/DateTime.h"

#include <optional>

namespace tilvaro {

/// A stored date-time: false when the value cannot be a date-time of the
/// calendar (a damaged row), else true with `out` empty for NULL or empty text.
bool ReadRowDateTime(const db::FieldRef& field, std::optional<DateTime>& out);

/// A row's start: NULL reads as 30 December 1899 00:00, as the data file's
/// engine always read an empty date-time; none for a damaged value.
std::optional<DateTime> RowStart(const db::FieldRef& field);

/// The serial of a bound half a second beside `at` (direction -1 before, +1
/// after): a stored date-time is the second it rounds to, so "stored >= at"
/// is "serial >= bound(at, -1)" and "stored <= at" is "serial < bound(at, +1)".
double SerialBound(DateTime at, int direction);

} // namespace tilvaro
