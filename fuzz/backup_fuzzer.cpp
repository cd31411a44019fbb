// The backup reader: restoring any .qvbak file into an account of a scratch
// program folder, once checked with the account's passphrase and once without
// (as a restore that only asks for a complete data file). The seeds are
// backups of data files sealed under the fixed key.
#include "FuzzSupport.h"
#include "core/store/Backup.h"

#include <filesystem>

using namespace tilvaro;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string program = fuzz::ScratchFolder() + "program/";
    const std::string backup = fuzz::ScratchFolder() + "fuzz.qvbak";
    std::error_code ec;
    fs::create_directories(program + "Data", ec);
    fuzz::WriteFile(backup, data, size);
    const bool withPassphrase = size > 0 && data[size - 1] % 2 == 0;
    const RestoreResult r =
        RestoreBackup(program, backup, "Anna",
                      withPassphrase ? std::optional<std::string>(fuzz::kPassphrase) : std::nullopt);
    (void)r;
    // Every run starts from an empty account folder.
    fs::remove_all(program + "Data", ec);
    return 0;
}
