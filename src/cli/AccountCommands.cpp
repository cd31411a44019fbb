// tilvaro-cli account create NAME | account check NAME
// The password is the first line of standard input.
#include "cli/Commands.h"
#include "core/store/Accounts.h"
#include "core/store/DataStore.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

namespace tilvaro::cli {

namespace {

std::string lowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return s;
}

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Only the one key this command needs: DATABASE / DataFilePassword, names
// compared without regard to case.
std::string installPassword(const std::string& programFolder)
{
    std::ifstream in(programFolder + "config.ini", std::ios::binary);
    std::string line, section;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            section = lowerAscii(
                trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        if (section != "database" || eq == std::string::npos)
            continue;
        if (lowerAscii(trimmed(line.substr(0, eq))) == "datafilepassword") {
            const std::string value = trimmed(line.substr(eq + 1));
            if (!value.empty())
                return value;
        }
    }
    return kDefaultDataFilePassword;
}

// The messages are written for a message box, where \r breaks the line.
void printMessage(std::ostream& os, std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    os << text << "\n";
}

}  // namespace

int AccountCommand(Context& ctx, const Args& args)
{
    if (args.size() != 2 || (args[0] != "create" && args[0] != "check")) {
        ctx.err << "Usage: tilvaro-cli account create NAME\n"
                   "       tilvaro-cli account check NAME\n"
                   "The password is read from the first line of standard input.\n";
        return 2;
    }
    const std::string password = ReadPasswordLine(ctx.in);
    const std::string install = installPassword(ctx.programFolder);
    if (args[0] == "create") {
        const CreateAccountResult r = CreateAccount(ctx.programFolder, install, args[1], password, password);
        printMessage(r.ok() ? ctx.out : ctx.err, r.message);
        return r.ok() ? 0 : 1;
    }
    const LoginResult r = VerifyLogin(ctx.programFolder, install, args[1], password);
    if (!r.ok()) {
        printMessage(ctx.err, r.message);
        return 1;
    }
    return 0;
}

}  // namespace tilvaro::cli
