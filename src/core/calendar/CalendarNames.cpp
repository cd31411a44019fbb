/*
 * Decides whether a calendar name may be used, words the refusals, and turns names into icon
 * paths. CalendarIconFileName does its own clean-up and does not rely on CheckCalendarName having
 * run. The path functions only join strings, so the folder must already end in a slash.
 */
#include "core/calendar/CalendarNames.h"

#include <algorithm>

namespace tilvaro {

namespace {

// Longest file name most Linux file systems take, in bytes, less ".ico".
constexpr size_t kMaxStemBytes = 255 - 4;

} // namespace

CalendarNameCheck CheckCalendarName(std::string_view name, const std::vector<std::string>& otherNames)
{
    if (name.find_first_of("/\\:*?\"<>|") != std::string_view::npos)
        return CalendarNameCheck::ForbiddenCharacter;
    // The list must leave out the calendar being edited, or keeping its name would count as a
    // duplicate.
    if (std::find(otherNames.begin(), otherNames.end(), name) != otherNames.end())
        return CalendarNameCheck::AlreadyExists;
    return CalendarNameCheck::Ok;
}

std::string ForbiddenCalendarNameMessage()
{
    return "Calendar's name cannot include the characters,Please rename it::\r \\ / : * ? \" < > | ";
}

std::string DuplicateCalendarNameMessage(std::string_view name)
{
    return "Calendar's name \" " + std::string(name) + " \" already exists,Please rename it .";
}

std::string CalendarIconFileName(std::string_view name)
{
    std::string stem;
    stem.reserve(name.size());
    for (char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as below 0x20 where char is
        // signed.
        const auto u = static_cast<unsigned char>(c);
        stem += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    if (stem.size() > kMaxStemBytes) {
        // stem[cut] is the first byte dropped. With a three-byte character at 249 to 251, cut
        // moves from 251 back to its lead byte at 249, and the whole character goes.
        size_t cut = kMaxStemBytes;
        // Do not split a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    return stem + ".ico";
}

std::string CalendarIconPath(const std::string& programFolder, std::string_view name)
{
    return programFolder + "icon/" + CalendarIconFileName(name);
}

std::string DefaultCalendarIconPath(const std::string& programFolder)
{
    return programFolder + "icon/default.ico";
}

std::string AlarmIconPath(const std::string& programFolder)
{
    return programFolder + "Res/alarm.ico";
}

} // namespace tilvaro
