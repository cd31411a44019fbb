// The backup reader: restoring a .qvbak file into an account of a scratch
// program folder, checked with the account's passphrase (last byte even) or
// without (a restore that only asks for a complete data file). The first
// byte picks what the rest is, since a change to compressed bytes rarely
// leaves a stream that inflates:
//  - 0: the backup file itself (the inflation of any stream);
//  - 1: the file inside, compressed here as a backup is (the container checks);
//  - 2: a database image, sealed under the fixed key and compressed here, so
//    that changed images reach the restore's opening of the file.
#include "FuzzSupport.h"
#include "core/store/Backup.h"

#include <cstdlib>
#include <filesystem>
#include <zlib.h>

using namespace tilvaro;
namespace fs = std::filesystem;

namespace {

db::Bytes deflated(const db::Bytes& in)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    db::Bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        std::abort();
    out.resize(size);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string program = fuzz::ScratchFolder() + "program/";
    const std::string backup = fuzz::ScratchFolder() + "fuzz.qvbak";
    std::error_code ec;
    fs::create_directories(program + "Data", ec);
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 3;
    db::Bytes file;
    if (kind == 0)
        file.assign(data + 1, data + size);
    else if (kind == 1)
        file = deflated(db::Bytes(data + 1, data + size));
    else
        file = deflated(fuzz::SealImage(data + 1, size - 1));
    fuzz::WriteFile(backup, file.data(), file.size());
    const bool withPassphrase = data[size - 1] % 2 == 0;
    const RestoreResult r =
        RestoreBackup(program, backup, "Anna",
                      withPassphrase ? std::optional<std::string>(fuzz::kPassphrase) : std::nullopt);
    (void)r;
    // Every run starts from an empty account folder.
    fs::remove_all(program + "Data", ec);
    return 0;
}
