#pragma once
// The commands of tilvaro-cli. Each returns the process exit status: 0 on
// success, non-zero with the program's message on standard error otherwise.
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/util/DateTime.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tilvaro {
class DataFile;
}

namespace tilvaro::cli {

struct Context {
    std::string programFolder; // with a trailing '/'
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    /// The local time now; commands read the time only through it.
    std::function<DateTime()> clock;
};

using Args = std::vector<std::string>;

int AccountCommand(Context& ctx, const Args& args);   // account create|check NAME
int ConfigCommand(Context& ctx, const Args& args);    // config list | config set S K V
int LunarCommand(Context& ctx, const Args& args);     // lunar FROM [TO]
int AgendaCommand(Context& ctx, const Args& args);    // agenda [--account N] [--sorted] FROM TO
int TodayCommand(Context& ctx, const Args& args);     // today [--account N]
int CalendarsCommand(Context& ctx, const Args& args); // calendars [--account N]
int BackupCommand(Context& ctx, const Args& args);    // backup [--account N] [FILE]
int RestoreCommand(Context& ctx, const Args& args);   // restore FILE ACCOUNT
/// search [--account N] [--kind appointments|todo|notes|all] KEYWORD: 0 with
/// results, 1 without (or when the account cannot be read), 2 on a usage error.
int SearchCommand(Context& ctx, const Args& args);
/// add [--account N] [--calendar N] [--lunar] [--yearly|--monthly|--weekly|--daily]
/// [--remind] DATE [TIME] SUBJECT: prints the new key and the next occurrences.
int AddCommand(Context& ctx, const Args& args);

/// Logs in to an account as agenda does (the account config.ini names when
/// empty) and opens its data file without its lock; nothing, with the reason
/// on ctx.err, when the login fails.
std::unique_ptr<DataFile> OpenAccountFile(Context& ctx, const std::string& account);
/// Takes the file's lock at once for a command that writes: the program
/// holds it while it runs, and two writers of one account would lose each
/// other's changes. False, with the reason and "nothing was <done>" on
/// ctx.err, when it cannot be had.
bool LockForWriting(Context& ctx, DataFile& file, const char* done);

/// import [--account N] FILE: an iCalendar file into the account, as one batch.
int ImportCommand(Context& ctx, const Args& args);
/// export [--account N] [--calendar NAME]... FILE (- for standard output).
int ExportCommand(Context& ctx, const Args& args);

/// sync [--account N] [--setup URL USER [--allow-unencrypted]] [--publish CALENDAR]:
/// one two-way sync with the account's CalDAV server; 0 when it completed.
int SyncCommand(Context& ctx, const Args& args);

/// A password: the first line of the input, without its line end. When the
/// input is the process's terminal, the prompt goes to ctx.err first and the
/// typed text is not echoed.
std::string ReadPassword(Context& ctx, const char* prompt);

/// Whether ReadPassword would ask at a terminal.
bool InputIsTerminal(const Context& ctx);

} // namespace tilvaro::cli
