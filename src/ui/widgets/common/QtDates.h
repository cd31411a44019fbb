#pragma once
// The program's dates and date-times as Qt's, for the pickers and calendars.
#include "core/util/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tilvaro::ui {

inline QDate ToQDate(const Date& d)
{
    return QDate(d.year, d.month, d.day);
}

inline Date FromQDate(const QDate& d)
{
    return Date{d.year(), d.month(), d.day()};
}

inline QTime ToQTime(DateTime dt)
{
    return QTime(dt.hour(), dt.minute(), dt.second());
}

inline QDateTime ToQDateTime(DateTime dt)
{
    return QDateTime(ToQDate(dt.date()), ToQTime(dt));
}

inline DateTime FromQDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    return DateTime::fromDate(FromQDate(dt.date()), t.hour(), t.minute(), t.second());
}

/// The local time now: the clock the program hands to its windows at start.
/// Logic takes the clock it is given instead of calling this.
inline DateTime SystemClock()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

} // namespace tilvaro::ui
