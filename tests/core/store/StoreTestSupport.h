#pragma once
// Small helpers for the data file tests: a scratch folder, whole-file reads
// and writes, a recording message sink, and a file size limit that makes the
// next large write fail (it works for root too, unlike a read-only folder).
#include "core/store/DataFile.h"
#include "core/util/Messages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace tilvaro::test {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "tilvaro-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    /// The folder with a trailing slash, as program folders are passed.
    std::string folder() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Names in the folder, hidden ones included.
inline std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ShownMessage {
    std::string text;
    MessageKind kind;
};

class RecordingSink final : public MessageSink {
public:
    MessageAnswer showMessage(const std::string& text, MessageKind kind) override
    {
        shown.push_back({text, kind});
        return MessageAnswer::Ok;
    }
    std::vector<ShownMessage> shown;
};

/// While alive, no file of this process may grow beyond the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_{};
};

/// Cheap key parameters, so tests do not spend their time in scrypt.
inline KdfParams FastKdf()
{
    return KdfParams{10, 8, 1};
}

} // namespace tilvaro::test
