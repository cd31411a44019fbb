/*
 * Turns stored column values into date-times and date-times into bounds for comparing with stored
 * serials. Numbers are day serials with the time as fraction, checked against the calendar's
 * range; text goes through the parser.
 */
#include "core/calendar/RowDates.h"

#include <cmath>
#include <string>
#include <variant>

namespace tilvaro {

namespace {

// Day serials of 1 January 1 and 1 January 10000.
const double kFirstSerial = static_cast<double>(DayNumberOf(Date{1, 1, 1}));
// Exclusive, one day past the last date, so that any time on 31 December 9999 still passes.
const double kEndSerial = static_cast<double>(DayNumberOf(Date{9999, 12, 31}) + 1);

} // namespace

bool ReadRowDateTime(const db::FieldRef& field, std::optional<DateTime>& out)
{
    out.reset();
    const db::Value& v = field.value();
    double serial = 0;
    if (std::holds_alternative<std::monostate>(v))
        return true;
    if (const auto* d = std::get_if<double>(&v)) {
        serial = *d;
    } else if (const auto* i = std::get_if<int64_t>(&v)) {
        serial = static_cast<double>(*i);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        if (s->empty())
            return true;
        out = ParseDateTime(*s);
        return out.has_value();
    } else {
        return false;
    }
    // NaN would slip through both comparisons, hence the separate test for finite values.
    if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kEndSerial)
        return false;
    out = DateTime::fromSerial(serial);
    return true;
}

std::optional<DateTime> RowStart(const db::FieldRef& field)
{
    std::optional<DateTime> dt;
    if (!ReadRowDateTime(field, dt))
        return std::nullopt;
    return dt.value_or(DateTime{});
}

// For a bound at second 10 of a day, direction -1 gives second 9.5 and +1 gives 10.5, as fractions
// of a day.
double SerialBound(DateTime at, int direction)
{
    return (static_cast<double>(at.seconds()) + 0.5 * direction) / DateTime::kSecondsPerDay;
}

} // namespace tilvaro
