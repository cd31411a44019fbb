// tilvaro-cli: the command-line companion. Works on the same program folder as
// the program (TILVARO_HOME counts).
#include "cli/Commands.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/util/AtomicFile.h"
#include "core/util/ProgramFolder.h"

#include <ctime>
#include <iostream>
#include <map>

namespace {

// Turns the command line into a call of one command function, and its outcome into the process's
// exit status. Help and unknown commands are answered first, before the program folder is
// prepared. Then main builds the Context from that folder, the standard streams and the local
// clock, looks the command up in a table of function pointers and hands it the remaining
// arguments. Afterwards it flushes standard output, so that a lost result is not reported as
// success, and it turns a standard exception that escapes the command into a message and status 1.
tilvaro::DateTime LocalNow()
{
    const std::time_t t = std::time(nullptr);
    // localtime_r fills this object instead of a buffer shared by the whole process. Its years
    // count from 1900 and its months from 0: 9 March 2025 arrives as 125, 2 and 9, so the call
    // below adds 1900 and 1 to get 2025, 3 and 9.
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second reads as the second before it.
    return tilvaro::DateTime::fromDate(tilvaro::Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                                       tm.tm_hour, tm.tm_min, tm.tm_sec < 59 ? tm.tm_sec : 59);
}

// Printed to standard output when help was asked for and to standard error after a mistake. The
// text is kept by hand, apart from the command table in main, so a new command needs an entry in
// both; the columns are aligned with blanks inside the literals.
const char* const kUsage = "Usage: tilvaro-cli COMMAND [ARGS]\n"
                           "\n"
                           "Commands:\n"
                           "  account create NAME     create an account; the password is read from the\n"
                           "                          first line of standard input\n"
                           "  account check NAME      check an account's password (first line of stdin)\n"
                           "  config list             print every setting as SECTION.key=value\n"
                           "  config set SECTION KEY VALUE\n"
                           "                          write one setting to config.ini\n"
                           "  lunar FROM [TO]         lunar dates of the days FROM to TO (YYYY-MM-DD)\n"
                           "  agenda [--account NAME] [--sorted] FROM TO\n"
                           "                          the appointments of the visible calendars from FROM\n"
                           "                          to TO by time: start, all-day, reminder, key, end\n"
                           "                          (empty: none), calendar, subject; the password\n"
                           "                          is the first line of stdin, or the remembered\n"
                           "                          auto-login when there is none (--sorted: as ever)\n"
                           "  today [--account NAME]  today's summary: date, todo items, appointments\n"
                           "  calendars [--account NAME]\n"
                           "                          the calendars in the list's order: key, shown or\n"
                           "                          hidden, name, and \"default\" on the default one\n"
                           "  backup [--account NAME] [FILE]\n"
                           "                          back the account's data file up to FILE, or to the\n"
                           "                          next automatic backup slot; the account is the\n"
                           "                          remembered one unless named\n"
                           "  search [--account NAME] [--kind appointments|todo|notes|all] KEYWORD\n"
                           "                          the items of the visible calendars that hold\n"
                           "                          KEYWORD: date, kind, calendar and subject; exit\n"
                           "                          status 0 with results, 1 without\n"
                           "  add [--account NAME] [--calendar NAME] [--lunar]\n"
                           "      [--yearly|--monthly|--weekly|--daily] [--remind] DATE [TIME] SUBJECT\n"
                           "                          add an appointment: DATE YYYY-MM-DD, with --lunar\n"
                           "                          a lunar month and day (8-15); all-day without TIME.\n"
                           "                          Prints its key and its next three occurrences\n"
                           "  import [--account NAME] FILE\n"
                           "                          read an iCalendar file (.ics) into the account as one\n"
                           "                          batch; items whose UID the account has are updated\n"
                           "  export [--account NAME] [--calendar NAME]... [--lunar-dates] FILE\n"
                           "                          write the account's items (of the named calendars)\n"
                           "                          as an iCalendar file; - for standard output.\n"
                           "                          --lunar-dates writes lunar series as their dates,\n"
                           "                          for programs that do not read RSCALE rules\n"
                           "  sync [--account NAME] [--setup URL USER [--allow-unencrypted]]\n"
                           "       [--publish CALENDAR]\n"
                           "                          one two-way sync with the account's CalDAV server;\n"
                           "                          --setup first finds the calendars at URL (a server,\n"
                           "                          or one calendar's address) with the user name and\n"
                           "                          the server's password, the second line of stdin.\n"
                           "                          The server's calendars become calendars here under\n"
                           "                          their names; --publish puts a calendar of ours on\n"
                           "                          the server. A summary; exit status 1 on a failure\n"
                           "  restore FILE ACCOUNT    restore a backup into the account's data file; the\n"
                           "                          previous file is kept as Data/~tmp. For an account\n"
                           "                          that has a data file the password is read as for\n"
                           "                          agenda, and a backup it does not open is refused\n"
                           "\n"
                           "--account NAME chooses the account; without it, the account last logged in\n"
                           "(LoginName in config.ini) is used.\n"
                           "\n"
                           "agenda, today, calendars and search print one line per entry: a tab or\n"
                           "line break inside a subject or name prints as a blank.\n"
                           "\n"
                           "A password is the first line of standard input; at a terminal it is asked\n"
                           "for without echo (twice for account create).\n"
                           "\n"
                           "The program folder is $TILVARO_HOME when set.\n";

} // namespace

// The status is 2 when no command or an unknown one is given, and 1 when output fails or an
// exception arrives here. Otherwise it is whatever the command returned.
int main(int argc, char** argv)
{
    using namespace tilvaro::cli;
    Args args(argv + 1, argv + argc);
    // A bare call counts as a mistake, not as a request for help: the same text goes to standard
    // error and the status is 2, so a script that lost its arguments notices.
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Handled ahead of the table, so "help" needs no entry there and works without a usable
    // program folder.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        // The stream that flush() returns tests false after a failed write. With the output sent
        // to /dev/full, for instance, the help text is lost and the status is 1.
        return std::cout.flush() ? 0 : 1;
    }
    // Every command has the same signature, so a plain function pointer is enough and a new
    // command is one more pair. Names match exactly, including case: "Agenda" is unknown.
    const std::map<std::string, int (*)(Context&, const Args&)> commands = {
        {"account", AccountCommand}, {"config", ConfigCommand},   {"lunar", LunarCommand},
        {"agenda", AgendaCommand},   {"today", TodayCommand},     {"calendars", CalendarsCommand},
        {"backup", BackupCommand},   {"restore", RestoreCommand}, {"search", SearchCommand},
        {"add", AddCommand},         {"import", ImportCommand},   {"export", ExportCommand},
        {"sync", SyncCommand},
    };
    // find() leaves the table alone and tells a missing name apart; operator[] is not available on
    // a const map.
    const auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::cerr << "tilvaro-cli: unknown command '" << args[0] << "'\n" << kUsage;
        return 2;
    }
    // "tilvaro-cli COMMAND --help" too is a question, not a usage error.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        // Reached only when the help option is the command's sole argument. "search --help" ends
        // here, before any folder or password is involved, while "search --kind all --help" has
        // more arguments and goes to the command.
        std::cout << kUsage;
        return std::cout.flush() ? 0 : 1;
    }
    // The values follow the order of Context's members: folder, input, output, errors, clock. It
    // has to be std::cin itself, because InputIsTerminal compares the address; with another stream
    // ReadPassword would neither prompt nor turn the echo off. The folder is prepared only at this
    // point, so the help and error exits above do without it.
    Context ctx{tilvaro::PrepareProgramFolder(), std::cin, std::cout, std::cerr, LocalNow};
    // Said at once, rather than blocking on a named pipe or reading a huge file.
    if (args[0] != "config")
        if (auto problem = tilvaro::OrdinaryFileProblem(tilvaro::ConfigPath(ctx.programFolder),
                                                        tilvaro::IniFile::kMaxSize))
            std::cerr << "tilvaro-cli: " << *problem << "; the default settings apply\n";
    // Drops the command's name, so that args[0] is the first argument of its own. "config set A B
    // C" arrives as the four strings set, A, B and C, which is the count ConfigCommand tests for.
    const Args rest(args.begin() + 1, args.end());
    try {
        // Kept until the flush below has been checked, since a failed flush takes precedence over
        // the command's own status.
        const int status = it->second(ctx, rest);
        // A short result sits in the buffer until here: a full disk or a
        // closed pipe shows only when it is flushed.
        if (!std::cout.flush()) {
            // Replaces even a 0 from the command. What the command changed on disk is not undone,
            // so after an add or an import this status speaks of the printed result only.
            std::cerr << "tilvaro-cli: the result could not be written to standard output\n";
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        // Commands report the failures they can explain themselves; other standard exceptions end
        // up here. Catching them also guarantees that the stack is unwound, so the destructors of
        // the command's local objects, such as an open data file, run before the process ends.
        std::cerr << e.what() << "\n";
        return 1;
    }
}
