// Runs SQL statements against an account's data file: for tests and
// benchmarks that need a data file with particular items in it.
//
//   tilvaro_account_sql NAME < INPUT
//
// The first line of INPUT is the account's password, the rest a script of
// statements run in one batch (one save at its end). The program folder is
// found as tilvaro-cli finds it ($TILVARO_HOME when set).
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/store/Accounts.h"
#include "core/store/DataStore.h"
#include "core/util/LineCodec.h"
#include "core/util/ProgramFolder.h"
#include "platform/LinuxSecretProtection.h"

#include <exception>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    using namespace tilvaro;
    if (argc != 2) {
        std::cerr << "Usage: tilvaro_account_sql NAME < INPUT (password line, then statements)\n";
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    const std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    try {
        const std::string folder = PrepareProgramFolder();
        platform::LinuxSecretProtection secrets;
        const Settings settings = ReadSettings(IniFile(ConfigPath(folder)), folder, secrets);
        std::unique_ptr<DataFile> file;
        const LoginResult login = VerifyLogin(folder, settings.DataFilePassword, argv[1], password);
        if (!login.ok()) {
            std::cerr << login.message << "\n";
            return 1;
        }
        DataFileOptions options;
        options.lock = true;
        file =
            DataFile::open(login.path, AccountPassphrase(settings.DataFilePassword, login.digest), options);
        db::Database::Batch batch(file->database());
        file->database().execScript(script);
        batch.commit();
    } catch (const std::exception& e) {
        std::cerr << "tilvaro_account_sql: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
