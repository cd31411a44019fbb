#pragma once
// Date-time text from Delphi-style format strings, with English day and month
// names, as the program's windows, hints and exports write dates.
//
// Specifiers (letters compared without regard to case; a run of the same
// character, exactly as written, counts as one specifier):
//   d dd          day of month, without / with leading zero
//   ddd dddd      day name, short (Sun) / long (Sunday)
//   ddddd         the short date format; dddddd (or more) the long date format
//   m mm          month number, without / with leading zero
//   mmm mmmm      month name, short (Jan) / long (January)
//   yy yyyy       year in two / four digits (y is yy, yyy is yyyy)
//   h hh          hour, without / with leading zero; 12-hour when an am/pm
//                 specifier follows later in the format
//   n nn, s ss    minute, second (longer runs count as two)
//   m or mm right after an hour specifier (with only non-letters between)
//                 means minutes, so "hh:mm" is hours and minutes
//   z zzz         milliseconds (always 0: date-times are whole seconds)
//   am/pm a/p     "am"/"pm" or "a"/"p" in the case written in the format
//   ampm          the AM or PM text of the settings
//   aaa aaaa      day name, short / long
//   c             short date, then a blank and the long time unless the time is
//                 midnight
//   t tt          short / long time format
//   /  :          the date and time separators of the settings
//   '...' "..."   copied as written (an unclosed quote runs to the end)
// Every other character is copied, bytes of multi-byte characters included.
#include "core/util/DateTime.h"

#include <string>
#include <string_view>

namespace tilvaro {

struct FormatSettings {
    std::string dateSeparator = "-";
    std::string timeSeparator = ":";
    std::string shortDateFormat = "yyyy-mm-dd";
    std::string longDateFormat = "dddd, mmmm d, yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
};

/// The settings the whole program formats with: date separator "-", time
/// separator ":", short date "yyyy-mm-dd", long time "hh:nn:ss". So "/" in a
/// format gives "-": "mm/dd/yyyy" writes "03-15-2008".
const FormatSettings& ProgramFormatSettings();

std::string FormatDateTime(std::string_view format, DateTime dt, const FormatSettings& settings);
/// With ProgramFormatSettings().
std::string FormatDateTime(std::string_view format, DateTime dt);

/// "yyyy-mm-dd hh:nn:ss", the time left out at midnight ("yyyy-mm-dd").
std::string DateTimeToStr(DateTime dt);
/// "yyyy-mm-dd".
std::string DateToStr(DateTime dt);
/// "hh:nn:ss".
std::string TimeToStr(DateTime dt);

} // namespace tilvaro
