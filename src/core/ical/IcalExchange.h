#pragma once
// Appointments, todo items and notes to and from iCalendar files (RFC 5545):
// VEVENT, VTODO and VJOURNAL. The program keeps local times; an import turns
// UTC and zoned times into the machine's local time (floating ones stay as
// they are) and an export writes timed items in the machine's zone.
//
// Lunar-dated appointments (yearly and monthly) travel as RFC 7529 rules
// (RSCALE=CHINESE), or as the list of their dates, plus the
// property X-TILVARO-LUNAR with the program's own fields, so our own re-import
// is exact; their Gregorian dates always come from the program's lunar table.
//
// An imported item keeps its original component (table IcalSources, see
// docs/data-file.md); an export writes back what the program does not model
// (attendees, categories, other programs' X- properties ...) together with
// the fields the program holds, taken from the row.
#include "core/calendar/SeriesRules.h"
#include "core/ical/Ical.h"
#include "core/store/Database.h"
#include "core/util/DateTime.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro::ical {

struct ItemKinds {
    bool appointments = true;
    bool todos = true;
    bool notes = true;
};

struct ImportSummary {
    /// The calendar made for the new items; empty when every item was an
    /// update (or none was read).
    std::string calendarName;
    int read = 0;    // items of the chosen kinds in the file
    int added = 0;   // stored as new rows
    int updated = 0; // an item of the same UID was in the account and took the file's fields
    int skipped = 0; // not stored; each one named in `remarks`
    int changed = 0; // stored, but something of it could not be held; named in `remarks`
    std::vector<std::string> remarks;
};

/// Refused before anything is parsed: such a file is no calendar of a person.
inline constexpr size_t kMaxImportBytes = size_t{256} << 20;
inline constexpr size_t kMaxLineBytes = size_t{1} << 20;

/// Imports the text as one batch: all of it or, when anything fails, nothing.
/// Items whose UID already names an item of the account update it in place;
/// the others go into a new calendar named after the file's X-WR-CALNAME, else
/// `fileBaseName` (numbered when taken: NewImportCalendarName). Throws IcalError
/// with a message for the user when the text is no iCalendar file, and
/// db::DbError when storing fails (then nothing was stored).
/// Told while an import reads and stores: `done` of `total` steps (the items
/// read, then the items stored, counted together), for a progress gauge.
using ImportProgress = std::function<void(size_t done, size_t total)>;

ImportSummary ImportCalendarText(db::Database& db, std::string_view text, const std::string& fileBaseName,
                                 ItemKinds kinds = {}, const ImportProgress& onProgress = {});

/// As ImportCalendarText, but the new items go into the existing calendar
/// `calKey` and no calendar is made: the CalDAV sync keeps a server
/// collection's items in the calendar that stands for it.
ImportSummary ImportIntoCalendar(db::Database& db, std::string_view text, const std::string& calKey,
                                 ItemKinds kinds = {});

/// `base` when no name of the list is exactly that; else base + n for the
/// smallest n from 1 to 1000 that is free; base when all are taken.
std::string NewImportCalendarName(const std::string& base, const std::vector<std::string>& names);

struct ExportOptions {
    ItemKinds kinds;
    /// The calendars to export; empty: all of them.
    std::vector<std::string> calendarKeys;
    /// Lunar series as the list of their dates (DTSTART and RDATE) instead
    /// of RSCALE, for programs that do not understand RFC 7529: the dates the
    /// month grid shows, from the series' start year (at most ten years
    /// before `today`) to twenty years after `today` (the lunar table ends
    /// with 2050). X-TILVARO-LUNAR is written as well, so our own import
    /// reads them back as the lunar series.
    bool lunarAsDates = false;
    Date today{2000, 1, 1};
};

struct ExportResult {
    std::string text; // the iCalendar file, CR LF line ends
    int appointments = 0;
    int todos = 0;
    int notes = 0;
    int skipped = 0;
    std::vector<std::string> remarks;
};

/// The items of the chosen calendars (not deleted) as one VCALENDAR.
ExportResult ExportCalendarText(db::Database& db, const ExportOptions& options);

/// Writes a lunar-dated series (yearly, or lunar monthly with its end) into
/// the VEVENT `event` in the form for programs without RFC 7529: DTSTART (and
/// DTEND when all-day), the further dates as RDATEs, and X-TILVARO-LUNAR, from
/// which our import reads the series back. The dates are the ones the month
/// grid shows from the series' start year (at most ten years before `today`)
/// to twenty years after `today`, at the start's time of day, in the machine's
/// zone. False, and nothing written, when none of its days lies in that span.
bool AddLunarSeriesAsDates(icalcomponent* event, const SeriesFields& series, bool allDay, Date today);

/// The item key an iCalendar UID maps to: a UID of the GUID form is the key
/// itself (braces added, upper case); any other UID gives a name-based UUID
/// (SHA-1, RFC 4122 version 5) of its bytes, so the same UID always finds the
/// same item.
std::string KeyOfUid(std::string_view uid);

/// The machine's zone name (Europe/Berlin): $TZ, else /etc/localtime's
/// target, else /etc/timezone; empty when none can be told.
std::string LocalZoneName();

} // namespace tilvaro::ical
