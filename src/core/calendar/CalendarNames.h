#pragma once
// Calendar names: what the calendar editor accepts, and the icon file a name
// maps to.
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

enum class CalendarNameCheck { Ok, ForbiddenCharacter, AlreadyExists };

/// The editor's checks: none of \ / : * ? " < > | in the name, and not
/// exactly (case-sensitively) one of the other calendars' names.
CalendarNameCheck CheckCalendarName(std::string_view name, const std::vector<std::string>& otherNames);

/// The editor's messages for a refused name.
std::string ForbiddenCalendarNameMessage();
std::string DuplicateCalendarNameMessage(std::string_view name);

/// The file name, inside the icon folder, of a calendar's icon: the name and
/// ".ico". A name can reach this without the editor's checks (renamed in
/// place, or read from a data file), so anything that would lead out of the
/// icon folder or is no valid file name (a slash, a backslash, a control
/// character) becomes "_", and an overlong name is shortened.
std::string CalendarIconFileName(std::string_view name);

/// programFolder + "icon/" + CalendarIconFileName(name); programFolder ends in '/'.
std::string CalendarIconPath(const std::string& programFolder, std::string_view name);

/// The fallback icon and the alarm icon.
std::string DefaultCalendarIconPath(const std::string& programFolder);
std::string AlarmIconPath(const std::string& programFolder);

} // namespace tilvaro
