// tilvaro-cli backup [--account NAME] [FILE] | restore FILE ACCOUNT
// Backups need no password: the data file is sealed, and a backup is that
// file compressed. So they run from cron while the program holds the file.
#include "cli/Commands.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/store/Backup.h"
#include "core/store/DataStore.h"
#include "platform/LinuxSecretProtection.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace tilvaro::cli {

namespace {

Settings readSettings(const std::string& programFolder)
{
    const IniFile ini(ConfigPath(programFolder));
    platform::LinuxSecretProtection secrets;
    return ReadSettings(ini, programFolder, secrets);
}

// The messages are written for a message box, where \r breaks the line.
void printMessage(std::ostream& os, std::string text)
{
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

int RestoreCommand(Context& ctx, const Args& args)
{
    if (args.size() != 2) {
        ctx.err << "Usage: tilvaro-cli restore FILE ACCOUNT\n";
        return 2;
    }
    const RestoreResult r = RestoreBackup(ctx.programFolder, args[0], args[1], std::nullopt);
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
