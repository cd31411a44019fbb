// tilvaro-cli import | export: iCalendar files.
#include "cli/Commands.h"
#include "core/ical/IcalExchange.h"
#include "core/store/Accounts.h"
#include "core/store/Calendars.h"
#include "core/util/AtomicFile.h"

#include <ostream>
#include <string>
#include <vector>

namespace tilvaro::cli {

namespace {

// "school.ics" of "/home/anna/school.ics": the name a new calendar gets when
// the file names none.
std::string BaseName(const std::string& path)
{
    // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. With "/home/anna/school.ics" the last '/' is at 10, and the copy from 11 on is
    // "school.ics".
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Only the last extension goes: "school.ics" is cut at 6 to "school", and "work.old.ics"
    // becomes "work.old". A dot in first place does not count, so ".ics" keeps its name instead of
    // becoming empty.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    // The name is empty when the path is empty or ends in '/'.
    return name.empty() ? "iCalendar" : name;
}

// The stream is a parameter because an export to standard output must keep its remarks out of the
// calendar text.
void PrintRemarks(std::ostream& os, const std::vector<std::string>& remarks)
{
    for (const std::string& r : remarks)
        os << "  " << r << "\n";
}

} // namespace

// The steps run from cheap to costly: arguments, file, login, lock, and then the import itself. A
// failure in one of them ends the command before the next begins. Returns 2 on a usage error and 1
// on the other failures.
int ImportCommand(Context& ctx, const Args& args)
{
    std::string account, path;
    bool usage = false;
    // An option's value is consumed by the extra ++i, which is why i + 1 is tested first. A second
    // plain argument is a usage error.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--account" && i + 1 < args.size() && account.empty())
            account = args[++i];
        else if (path.empty())
            path = args[i];
        else
            usage = true;
    }
    if (usage || path.empty()) {
        ctx.err << "Usage: tilvaro-cli import [--account NAME] FILE\n";
        return 2;
    }
    // The file first: a file that cannot be read needs no password.
    const FileContent content = ReadOrdinaryFile(path, ical::kMaxImportBytes);
    if (content.status != FileContent::Status::Ok) {
        ctx.err << "tilvaro-cli: "
                << (content.status == FileContent::Status::Missing ? "there is no file " + path
                                                                   : content.problem)
                << "\n";
        return 1;
    }
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    if (!LockForWriting(ctx, *file, "imported"))
        return 1;
    // Declared outside the try block because the summary below still needs it.
    ical::ImportSummary s;
    try {
        // The base name is only a suggestion for a new calendar. Both handlers name the file and
        // say that nothing was imported; the general one takes the remaining standard exceptions,
        // which would otherwise reach main and be printed without that context.
        s = ical::ImportCalendarText(file->database(), content.bytes, BaseName(path));
    } catch (const ical::IcalError& e) {
        ctx.err << "tilvaro-cli: " << path << ": " << e.what() << "; nothing was imported\n";
        return 1;
    } catch (const std::exception& e) {
        ctx.err << "tilvaro-cli: " << path << ": the import failed (" << e.what()
                << "); nothing was imported\n";
        return 1;
    }
    ctx.out << "Read " << s.read << " items from " << path << ": " << s.added << " added, " << s.updated
            << " updated, " << s.skipped << " skipped, " << s.changed << " changed\n";
    if (!s.calendarName.empty())
        ctx.out << "New items are in the calendar \"" << s.calendarName << "\"\n";
    PrintRemarks(ctx.out, s.remarks);
    // The import is done by now, so a 1 here means that the report could not be written, not that
    // the items are missing.
    return ctx.out ? 0 : 1;
}

// Takes no write lock, unlike the import, since it only produces text from the database. Calendar
// names are resolved and the whole text is built before anything is written, so an unknown name
// leaves an existing target file alone.
int ExportCommand(Context& ctx, const Args& args)
{
    std::string account, path;
    std::vector<std::string> calendarNames;
    bool usage = false, lunarDates = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--account" && i + 1 < args.size() && account.empty())
            account = args[++i];
        else if (args[i] == "--lunar-dates")
            lunarDates = true;
        else if (args[i] == "--calendar" && i + 1 < args.size())
            calendarNames.push_back(args[++i]);
        else if (path.empty())
            path = args[i];
        else
            usage = true;
    }
    if (usage || path.empty()) {
        ctx.err << "Usage: tilvaro-cli export [--account NAME] [--calendar NAME]... [--lunar-dates] FILE   "
                   "(- for "
                   "standard output)\n";
        return 2;
    }
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    db::Database& db = file->database();
    ical::ExportOptions options;
    options.lunarAsDates = lunarDates;
    options.today = ctx.clock().date();
    const std::vector<CalendarEntry> cals = ListCalendars(db);
    // Every name must match at least one calendar. The inner loop does not stop at the first hit,
    // so calendars that share a name are all exported. Blanks are trimmed from the argument only,
    // and the comparison is exact, including case.
    for (const std::string& name : calendarNames) {
        bool found = false;
        for (const CalendarEntry& c : cals)
            if (c.name == TrimBlanks(name)) {
                options.calendarKeys.push_back(c.key);
                found = true;
            }
        if (!found) {
            ctx.err << "tilvaro-cli: the account has no calendar \"" << name << "\"; nothing was exported\n";
            return 1;
        }
    }
    const ical::ExportResult r = ical::ExportCalendarText(db, options);
    // With the file on standard output the summary goes to standard error.
    std::ostream& report = path == "-" ? ctx.err : ctx.out;
    // Flushing here makes a full disk or closed pipe show before the summary claims success, and
    // lets the message say what was lost.
    if (path == "-") {
        ctx.out << r.text;
        if (!ctx.out.flush()) {
            ctx.err << "tilvaro-cli: the calendar could not be written to standard output\n";
            return 1;
        }
    } else {
        // Only a write error is turned into a message here; other exceptions pass on to main,
        // which also ends with status 1.
        try {
            WriteFileAtomically(path, r.text);
        } catch (const FileWriteError& e) {
            ctx.err << "tilvaro-cli: " << e.what() << "\n";
            return 1;
        }
    }
    report << "Wrote " << r.appointments << " appointments, " << r.todos << " todo items and " << r.notes
           << " notes to " << (path == "-" ? "standard output" : path) << "; " << r.skipped << " skipped\n";
    PrintRemarks(report, r.remarks);
    return 0;
}

} // namespace tilvaro::cli
