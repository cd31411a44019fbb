// tilvaro-cli lunar | agenda | today | calendars | search
#include "cli/Commands.h"
#include "core/calendar/Lunar.h"
#include "core/calendar/Occurrences.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/items/TodoQueries.h"
#include "core/search/ItemSearch.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/store/Accounts.h"
#include "core/store/Calendars.h"
#include "core/store/DataFile.h"
#include "core/store/Schema.h"
#include "core/util/FormatDateTime.h"
#include "platform/LinuxSecretProtection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tilvaro::cli {

namespace {

// A day as YYYY-MM-DD (unpadded numbers accepted); nothing for anything else.
std::optional<Date> ParseDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || !IsValidDate(y, m, d))
        return std::nullopt;
    return Date{y, m, d};
}

std::string DayText(const Date& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

} // namespace

int LunarCommand(Context& ctx, const Args& args)
{
    if (args.empty() || args.size() > 2) {
        ctx.err << "Usage: tilvaro-cli lunar FROM [TO]   (dates as YYYY-MM-DD)\n";
        return 2;
    }
    const auto from = ParseDay(args[0]);
    const auto to = args.size() == 2 ? ParseDay(args[1]) : from;
    if (!from || !to) {
        ctx.err << "tilvaro-cli: not a date (YYYY-MM-DD): " << (from ? args[1] : args[0]) << "\n";
        return 2;
    }
    if (*to < *from) {
        ctx.err << "tilvaro-cli: TO lies before FROM\n";
        return 2;
    }
    std::string out;
    for (int64_t n = DayNumberOf(*from), last = DayNumberOf(*to); n <= last; ++n) {
        const Date d = DateOfDayNumber(n);
        out += DayText(d);
        out += '\t';
        out += std::to_string(PackLunarDate(LunarDateOf(d)));
        out += '\t';
        out += LunarDateText(d);
        out += '\t';
        out += LunarYearName(d);
        out += '\n';
        if (out.size() > (1u << 16)) {
            ctx.out << out;
            out.clear();
        }
    }
    ctx.out << out;
    return ctx.out ? 0 : 1;
}

namespace {

// Trimmed, ASCII letters compared without regard to case, as account names
// find their files.
bool SameAccount(const std::string& a, const std::string& b)
{
    const std::string x = TrimBlanks(a), y = TrimBlanks(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char c, char d) {
               return std::tolower(static_cast<unsigned char>(c)) ==
                      std::tolower(static_cast<unsigned char>(d));
           });
}

// The messages are written for a message box, where \r breaks the line.
void PrintMessage(std::ostream& os, std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    os << text << "\n";
}

// Logs in as the program does and opens the account's data file for reading
// (without its lock: the program may have it open; every save replaces the
// file whole, so what is read is one saved state). The password is the first
// line of standard input; without one, the remembered digest of the automatic
// login serves for the account config.ini names. Nothing, with the reason on
// standard error, when the login fails.
std::unique_ptr<DataFile> OpenAccountAsStored(Context& ctx, const Settings& settings,
                                              const std::string& account)
{
    const std::string name = account.empty() ? settings.LoginName : account;
    if (TrimBlanks(name).empty()) {
        ctx.err << "tilvaro-cli: no account given (--account NAME) and config.ini names none\n";
        return nullptr;
    }
    const bool autoLogin =
        settings.bAutoLogin && !settings.LoginPassWd.empty() && SameAccount(name, settings.LoginName);
    // A terminal is not asked when the automatic login can serve.
    std::string password;
    if (!(autoLogin && InputIsTerminal(ctx)))
        password = ReadPassword(ctx, "Password: ");
    std::unique_ptr<DataFile> file;
    if (!TrimBlanks(password).empty()) {
        const LoginResult r = VerifyLogin(ctx.programFolder, settings.DataFilePassword, name, password, &file,
                                          settings.BakupDir);
        if (!r.ok()) {
            // Without --account the account is the one config.ini names,
            // which the user may not have in mind.
            ctx.err << "tilvaro-cli: account \"" << TrimBlanks(name) << "\""
                    << (account.empty() ? " (the account last logged in; --account NAME chooses another)"
                                        : "")
                    << ":\n";
            PrintMessage(ctx.err, r.message);
            return nullptr;
        }
        return file;
    }
    if (!autoLogin) {
        ctx.err << "tilvaro-cli: no password on standard input, and no automatic login for "
                << TrimBlanks(name) << "\n";
        return nullptr;
    }
    if (!CheckAutoLogin(ctx.programFolder, settings.DataFilePassword, name, settings.LoginPassWd, &file)) {
        ctx.err << "tilvaro-cli: the automatic login of " << TrimBlanks(name)
                << " failed; give the password on standard input\n";
        return nullptr;
    }
    return file;
}

// As above; a file of an earlier version gets the columns added since, so
// every reader finds them.
std::unique_ptr<DataFile> OpenAccount(Context& ctx, const Settings& settings, const std::string& account)
{
    std::unique_ptr<DataFile> file = OpenAccountAsStored(ctx, settings, account);
    if (!file)
        return nullptr;
    try {
        UpgradeSchema(file->database());
    } catch (const std::exception& e) {
        ctx.err << "tilvaro-cli: the data file cannot be brought up to date: " << e.what() << "\n";
        return nullptr;
    }
    return file;
}

Settings ReadConfig(Context& ctx)
{
    const IniFile ini(ConfigPath(ctx.programFolder));
    platform::LinuxSecretProtection secrets;
    return ReadSettings(ini, ctx.programFolder, secrets);
}

// The settings and the account's file for a command whose one option is
// [--account NAME]; without a file, the exit status: 2 after the usage, 1
// after the login's reason.
struct AccountOnly {
    Settings settings;
    std::unique_ptr<DataFile> file;
    int status = 0;
};

AccountOnly OpenAccountOnly(Context& ctx, const Args& args, const char* command)
{
    AccountOnly r;
    std::string account;
    if (args.size() == 2 && args[0] == "--account") {
        account = args[1];
    } else if (!args.empty()) {
        ctx.err << "Usage: tilvaro-cli " << command << " [--account NAME]\n";
        r.status = 2;
        return r;
    }
    r.settings = ReadConfig(ctx);
    r.file = OpenAccount(ctx, r.settings, account);
    r.status = r.file ? 0 : 1;
    return r;
}

// A row left out of a list: the warning names it, the rest goes on.
DamagedRowHandler WarnOfDamagedRows(Context& ctx, const char* table)
{
    return [&ctx, table](std::string_view key, const std::string& reason) {
        ctx.err << "tilvaro-cli: warning: skipped the " << table << " row " << key << ": " << reason << "\n";
    };
}

// A text as one field of a line: a tab, line break or other control
// character that a foreign program or an import left in it would split the
// line, so it prints as a blank. UTF-8 sequences pass unchanged.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

std::string StartText(DateTime dt)
{
    const Date d = dt.date();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, dt.hour(),
                  dt.minute(), dt.second());
    return buf;
}

} // namespace

int AgendaCommand(Context& ctx, const Args& args)
{
    std::string account;
    std::vector<std::string> days;
    int accountsGiven = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        // A second --account would silently win over the first: which one
        // was meant cannot be told, so the usage is shown instead.
        if (args[i] == "--account" && i + 1 < args.size()) {
            ++accountsGiven;
            account = args[++i];
        } else if (args[i] == "--sorted") {
            // Sorted is the default now; scripts that ask for it still work.
        } else
            days.push_back(args[i]);
    }
    const auto from = days.size() == 2 ? ParseDay(days[0]) : std::nullopt;
    const auto to = days.size() == 2 ? ParseDay(days[1]) : std::nullopt;
    if (accountsGiven > 1 || !from || !to || *to < *from) {
        ctx.err
            << "Usage: tilvaro-cli agenda [--account NAME] [--sorted] FROM TO   (dates as YYYY-MM-DD, FROM "
               "not after TO)\n";
        return 2;
    }
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    db::Database& db = file->database();
    std::map<std::string, std::string> calendarNames;
    for (const CalendarEntry& c : ListCalendars(db))
        calendarNames.emplace(c.key, c.name);
    // Start, all-day, reminder and key where they always were, then the end
    // (empty: none) and the calendar's name; the subject stays last, so a
    // reader that takes the rest of the line as the subject still can.
    const auto line = [&calendarNames](const TPlanData& p) {
        std::string l = StartText(p.Start);
        l += p.AllDay ? "\t1\t" : "\t0\t";
        l += p.Alarm ? "1\t" : "0\t";
        l += p.Key;
        l += '\t';
        if (p.End)
            l += StartText(*p.End);
        l += '\t';
        if (const auto name = calendarNames.find(p.CalKey); name != calendarNames.end())
            l += OneLine(name->second);
        l += '\t';
        l += OneLine(p.Subject);
        l += '\n';
        return l;
    };
    const DamagedRowHandler warn = WarnOfDamagedRows(ctx, "appointment");
    const std::vector<std::string> cals = ShownCalendarKeys(db);
    // By date-time, equal ones in the order they were found (the desktop
    // calendar's list; --sorted, once needed for it, is the default now).
    // A month at a time: a long window never sits in memory whole, and each
    // occurrence lies in the month it is found in.
    std::vector<std::pair<DateTime, std::string>> lines;
    for (Date first = *from; first <= *to;) {
        Date last{first.year, first.month, DaysInMonth(first.year, first.month)};
        if (*to < last)
            last = *to;
        lines.clear();
        CollectOccurrences(
            db, first, last, cals, [&](const TPlanData& p) { lines.emplace_back(p.Start, line(p)); },
            OccurrenceRules::Window, warn);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& l : lines)
            ctx.out << l.second;
        if (!ctx.out)
            break;
        first = last.month == 12 ? Date{last.year + 1, 1, 1} : Date{last.year, last.month + 1, 1};
    }
    ctx.out.flush();
    return ctx.out ? 0 : 1;
}

int TodayCommand(Context& ctx, const Args& args)
{
    AccountOnly opened = OpenAccountOnly(ctx, args, "today");
    if (!opened.file)
        return opened.status;
    const Settings& settings = opened.settings;
    db::Database& db = opened.file->database();
    const DateTime now = ctx.clock();
    const std::vector<std::string> cals = ShownCalendarKeys(db);
    // The tray icon's summary of the day.
    ctx.out << FormatDateTime("dddd, mmmm d, yyyy  HH:nn:ss", now) << "\n";
    ctx.out << "----Today Todo List----\n";
    // The tray's own list: the todo panel's query for today, with the panel's
    // filter and order from the settings.
    for (const TTodoData& item :
         LoadTodayTodoItems(db, cals, TodoFilterOf(settings), now, WarnOfDamagedRows(ctx, "todo item")))
        ctx.out << OneLine(item.Subject) << "\n";
    ctx.out << "----Today Appointments----\n";
    for (const TPlanData& p : AppointmentsOfDay(db, now, cals, WarnOfDamagedRows(ctx, "appointment")))
        ctx.out << (p.AllDay ? std::string("[AllDay]") : "[" + FormatDateTime("h:nn", p.Start) + "]")
                << OneLine(p.Subject) << "\n";
    ctx.out.flush();
    return ctx.out ? 0 : 1;
}

int CalendarsCommand(Context& ctx, const Args& args)
{
    const AccountOnly opened = OpenAccountOnly(ctx, args, "calendars");
    if (!opened.file)
        return opened.status;
    // The first of the list is the default calendar: it cannot be deleted and
    // new items go to it when no calendar is chosen.
    bool first = true;
    for (const CalendarEntry& c : ListCalendars(opened.file->database())) {
        ctx.out << c.key << '\t' << (c.shown ? "shown" : "hidden") << '\t' << OneLine(c.name)
                << (first ? "\tdefault\n" : "\n");
        first = false;
    }
    ctx.out.flush();
    return ctx.out ? 0 : 1;
}

int SearchCommand(Context& ctx, const Args& args)
{
    std::string account;
    std::string kind = "all";
    std::vector<std::string> words;
    int accountsGiven = 0, kindsGiven = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--account" && i + 1 < args.size()) {
            ++accountsGiven;
            account = args[++i];
        } else if (args[i] == "--kind" && i + 1 < args.size()) {
            ++kindsGiven;
            kind = args[++i];
        } else if (args[i] == "--" && i + 1 < args.size()) {
            // A keyword that starts with "--" comes after "--".
            words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else {
            words.push_back(args[i]);
        }
    }
    const std::vector<std::pair<SearchKind, const char*>> allKinds = {
        {SearchKind::Appointments, "appointment"},
        {SearchKind::TodoItems, "todo"},
        {SearchKind::Notes, "note"}};
    std::vector<std::pair<SearchKind, const char*>> kinds;
    if (kind == "all")
        kinds = allKinds;
    else if (kind == "appointments")
        kinds = {allKinds[0]};
    else if (kind == "todo")
        kinds = {allKinds[1]};
    else if (kind == "notes")
        kinds = {allKinds[2]};
    if (accountsGiven > 1 || kindsGiven > 1 || kinds.empty() || words.size() != 1) {
        ctx.err
            << "Usage: tilvaro-cli search [--account NAME] [--kind appointments|todo|notes|all] KEYWORD\n";
        return 2;
    }
    const auto file = OpenAccountFile(ctx, account);
    if (!file)
        return 1;
    db::Database& db = file->database();
    std::map<std::string, std::string> calendarNames;
    for (const CalendarEntry& c : ListCalendars(db))
        calendarNames[c.key] = c.name;
    const std::vector<std::string> cals = ShownCalendarKeys(db);
    // Trimmed as the search box trims it.
    const std::string keyword = TrimBlanks(words[0]);
    size_t found = 0;
    bool failed = false;
    for (const auto& [k, label] : kinds) {
        const SearchResult r = SearchItems(db, k, cals, keyword, WarnOfDamagedRows(ctx, label));
        for (const SearchHit& h : r.hits) {
            const auto name = calendarNames.find(h.calKey);
            ctx.out << StartText(h.date) << '\t' << label << '\t'
                    << OneLine(name != calendarNames.end() ? name->second : h.calKey) << '\t'
                    << OneLine(h.subject) << '\n';
        }
        found += r.hits.size();
        if (r.unreadableNotes > 0)
            ctx.err << "tilvaro-cli: warning: skipped " << r.unreadableNotes
                    << " note(s) whose text cannot be read\n";
        if (r.error) {
            ctx.err << "tilvaro-cli: the search stopped early: " << *r.error << "\n";
            failed = true;
        }
    }
    ctx.out.flush();
    if (!ctx.out || failed)
        return 1;
    return found > 0 ? 0 : 1;
}

std::unique_ptr<DataFile> OpenAccountFile(Context& ctx, const std::string& account)
{
    return OpenAccount(ctx, ReadConfig(ctx), account);
}

bool LockForWriting(Context& ctx, DataFile& file, const char* done)
{
    try {
        file.lock(std::chrono::milliseconds(0));
        return true;
    } catch (const DataFileError& e) {
        if (e.kind() == DataFileError::Kind::InUse)
            ctx.err
                << "tilvaro-cli: the account's data file is in use (is the program running?); nothing was "
                << done << "\n";
        else
            ctx.err << "tilvaro-cli: " << e.what() << "; nothing was " << done << "\n";
        return false;
    }
}

} // namespace tilvaro::cli
