// tilvaro-cli account create NAME | account check NAME
// The password is the first line of standard input.
#include "cli/Commands.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/store/Accounts.h"
#include "core/store/DataStore.h"
#include "platform/LinuxSecretProtection.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace tilvaro::cli {

namespace {

// The installation's database password as the program reads it.
std::string installPassword(const std::string& programFolder)
{
    const IniFile ini(ConfigPath(programFolder));
    platform::LinuxSecretProtection secrets;
    return ReadSettings(ini, programFolder, secrets).DataFilePassword;
}

// The messages are written for a message box, where \r breaks the line.
void printMessage(std::ostream& os, std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    os << text << "\n";
}

} // namespace

int AccountCommand(Context& ctx, const Args& args)
{
    if (args.size() != 2 || (args[0] != "create" && args[0] != "check")) {
        ctx.err << "Usage: tilvaro-cli account create NAME\n"
                   "       tilvaro-cli account check NAME\n"
                   "The password is read from the first line of standard input.\n";
        return 2;
    }
    const std::string password = ReadPassword(ctx, "Password: ");
    const std::string install = installPassword(ctx.programFolder);
    if (args[0] == "create") {
        // Typed unseen, a password is asked twice, as the dialog does; a
        // script's first line is both.
        const std::string confirmation = InputIsTerminal(ctx) ? ReadPassword(ctx, "Confirm: ") : password;
        const CreateAccountResult r =
            CreateAccount(ctx.programFolder, install, args[1], password, confirmation);
        printMessage(r.ok() ? ctx.out : ctx.err, r.message);
        return r.ok() ? 0 : 1;
    }
    const IniFile ini(ConfigPath(ctx.programFolder));
    platform::LinuxSecretProtection secrets;
    const LoginResult r = VerifyLogin(ctx.programFolder, install, args[1], password, nullptr,
                                      ReadSettings(ini, ctx.programFolder, secrets).BakupDir);
    if (!r.ok()) {
        printMessage(ctx.err, r.message);
        return 1;
    }
    return 0;
}

} // namespace tilvaro::cli
