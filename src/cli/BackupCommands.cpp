// tilvaro-cli backup [--account NAME] [FILE] | restore FILE ACCOUNT
// Backups need no password: the data file is sealed, and a backup is that
// file compressed. So they run from cron while the program holds the file.
// A restore takes the account's password, to refuse what it would not open.
#include "cli/Commands.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/store/Accounts.h"
#include "core/store/Backup.h"
#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/util/LineCodec.h"
#include "platform/LinuxSecretProtection.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace tilvaro::cli {

namespace {

// Copies an account's data file to a backup, or puts a backup back in its place, and turns the
// outcome into messages and an exit status. A backup first settles which account is meant, from
// --account or the settings, then replaces the typed name with the stem of the file found for it,
// and only then asks for a slot or copies. Restoring takes both names from the arguments and does
// not read the settings here. Status 2 means the command line was incomplete or wrong, 1 that the
// work itself failed.
Settings readSettings(const std::string& programFolder)
{
    const IniFile ini(ConfigPath(programFolder));
    platform::LinuxSecretProtection secrets;
    return ReadSettings(ini, programFolder, secrets);
}

// The messages are written for a message box, where \r breaks the line.
void printMessage(std::ostream& os, std::string text)
{
    // Changes its own copy, so shared texts such as kRestoreDamagedInfo can be passed without
    // being altered.
    std::replace(text.begin(), text.end(), '\r', '\n');
    os << text << "\n";
}

} // namespace

int BackupCommand(Context& ctx, const Args& args)
{
    std::string account;
    std::string file;
    bool accountGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--account" && i + 1 < args.size() && !accountGiven) {
            account = args[++i];
            accountGiven = true;
        } else if (file.empty() && !args[i].empty() && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            ctx.err << "Usage: tilvaro-cli backup [--account NAME] [FILE]\n"
                       "Without FILE the backup goes to the next automatic backup slot.\n";
            return 2;
        }
    }
    Settings settings = readSettings(ctx.programFolder);
    if (accountGiven)
        settings.LoginName = account;
    if (settings.LoginName.empty()) {
        ctx.err << "tilvaro-cli: no account: name one with --account\n";
        return 2;
    }
    // One account, one set of slots, however its name is typed.
    if (const auto found = FindAccountFile(DataFolderOf(ctx.programFolder), settings.LoginName))
        settings.LoginName = std::filesystem::path(*found).stem().string();
    int code = BackupOk;
    std::string why;
    if (file.empty()) {
        code = BackupToNextSlot(ctx.programFolder, settings, &file, &why);
        if (code == BackupRotationFailed) {
            printMessage(ctx.err, BackupResultMessage(code, {}).text);
            ctx.err << "tilvaro-cli: the automatic backups in " << settings.BakupDir
                    << " could not be rotated; they were left as they were\n";
            return 1;
        }
    } else {
        code = BackupAccount(ctx.programFolder, settings.LoginName, file, &why);
    }
    const BackupReport report = BackupResultMessage(code, file);
    printMessage(report.error ? ctx.err : ctx.out, report.text);
    // The fixed message asks for a new login, which mends neither a missing
    // folder nor a full disk: the reason follows it.
    if (code != BackupOk && !why.empty())
        ctx.err << "tilvaro-cli: " << why << "\n";
    return code == BackupOk ? 0 : 1;
}

namespace {

// Trimmed, ASCII letters compared without regard to case, as account names
// find their files.
bool sameAccount(const std::string& a, const std::string& b)
{
    return AsciiUpper(TrimBlanks(a)) == AsciiUpper(TrimBlanks(b));
}

// The passphrase of an existing account, from its password (the first line of
// standard input) or the remembered digest of the automatic login, checked
// against the account's file as the login checks it. A file that is damaged
// or no data file at all is what a restore is for: then only the backup's
// check (that the password opens it, and that it is this account's) decides. Nothing, with the reason on
// standard error, otherwise.
std::optional<std::string> accountPassphrase(Context& ctx, const Settings& settings,
                                             const std::string& account, const std::string& file)
{
    const bool autoLogin =
        settings.bAutoLogin && !settings.LoginPassWd.empty() && sameAccount(account, settings.LoginName);
    std::string password;
    if (!(autoLogin && InputIsTerminal(ctx)))
        password = ReadPassword(ctx, "Password: ");
    if (!TrimBlanks(password).empty()) {
        const LoginResult r = VerifyLogin(ctx.programFolder, settings.DataFilePassword, account, password,
                                          nullptr, settings.BakupDir);
        // A file that is damaged, or no data file at all, is what a restore
        // mends: the backup itself must then open with this password.
        if (r.ok() || r.outcome == LoginOutcome::Damaged || r.outcome == LoginOutcome::NoUserRow ||
            r.outcome == LoginOutcome::ConnectionError)
            return AccountPassphrase(settings.DataFilePassword, PasswordDigest(TrimBlanks(password)));
        ctx.err << "tilvaro-cli: account \"" << TrimBlanks(account) << "\":\n";
        printMessage(ctx.err, r.message);
        ctx.err << "tilvaro-cli: nothing was restored\n";
        return std::nullopt;
    }
    if (!autoLogin) {
        ctx.err << "tilvaro-cli: no password on standard input, and no automatic login for "
                << TrimBlanks(account) << "; nothing was restored\n";
        return std::nullopt;
    }
    const std::string passphrase = AccountPassphrase(settings.DataFilePassword, settings.LoginPassWd);
    if (CheckAutoLogin(ctx.programFolder, settings.DataFilePassword, account, settings.LoginPassWd))
        return passphrase;
    try {
        (void)DataFile::open(file, passphrase);
    } catch (const DataFileError& e) {
        if (e.kind() != DataFileError::Kind::WrongKey)
            return passphrase; // the right key, a damaged file
    }
    ctx.err << "tilvaro-cli: the automatic login of " << TrimBlanks(account)
            << " failed; give the password on standard input. Nothing was restored\n";
    return std::nullopt;
}

} // namespace

int RestoreCommand(Context& ctx, const Args& args)
{
    if (args.size() != 2) {
        ctx.err << "Usage: tilvaro-cli restore FILE ACCOUNT\n";
        return 2;
    }
    const std::string& account = args[1];
    // The account's own password decides, as the window's logged-in one does:
    // a backup it does not open, or another account's, is refused. An account
    // without a data file has no password yet; the restore makes its file.
    std::optional<std::string> passphrase;
    if (!account.empty() && !AccountNameProblem(account)) {
        if (const auto file = FindAccountFile(DataFolderOf(ctx.programFolder), account)) {
            const Settings settings = readSettings(ctx.programFolder);
            passphrase = accountPassphrase(ctx, settings, account, *file);
            if (!passphrase)
                return 1;
        }
    }
    const RestoreResult r = RestoreBackup(ctx.programFolder, args[0], account, passphrase);
    switch (r.outcome) {
    case RestoreOutcome::Restored:
        ctx.out << "Restored " << args[0] << " into " << r.target << "\n";
        if (!r.previous.empty())
            ctx.out << "The previous data file is kept as " << r.previous << "\n";
        return 0;
    case RestoreOutcome::InvalidAccount:
    case RestoreOutcome::InUse:
        ctx.err << r.detail << "\n";
        return 1;
    case RestoreOutcome::OtherAccount:
    case RestoreOutcome::OtherPassword:
        printMessage(ctx.err, RestoreRefusedMessage(r, std::filesystem::path(r.target).stem().string()));
        break;
    case RestoreOutcome::CopyFailed:
        printMessage(ctx.err, kRestoreCopyFailed);
        break;
    case RestoreOutcome::Damaged:
        printMessage(ctx.err, kRestoreDamagedInfo);
        printMessage(ctx.err, kRestoreInflateFailed);
        break;
    }
    ctx.err << "tilvaro-cli: " << r.detail << "\n";
    return 1;
}

} // namespace tilvaro::cli
