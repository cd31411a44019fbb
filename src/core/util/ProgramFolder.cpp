/*
 * Works out the folder for the user's data, fills it with read-only resources and marks it as in
 * use. PrepareProgramFolder gathers the environment and executable path into one
 * ProgramFolderInputs, and both resolvers work on that alone, so their choices depend on the given
 * values and on what is on disk. EnsureProgramFolder then copies what is absent. RunningMark and
 * ProgramRunsIn meet only through a file lock on one path: the first holds it shared, the second
 * tests it.
 */
#include "core/util/ProgramFolder.h"

#include "core/util/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tilvaro {

namespace {

std::string withSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The read-only parts of a program folder. The user's own files (config.ini,
// Data/, DataBackup/, calendar icons the user made) are never copied.
const char* const kResourceEntries[] = {"Res", "icon", "mainskins", "PluginSkins", "Help"};

// Recurses through folders and copies a file only where the target does not exist, so a file the
// user changed survives every start. Errors land in a local code that is not passed on; an
// unreadable folder simply yields no entries.
void copyMissing(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        fs::create_directories(to, ec);
        for (const auto& entry : fs::directory_iterator(from, ec))
            copyMissing(entry.path(), to / entry.path().filename());
    } else if (fs::is_regular_file(from, ec) && !fs::exists(to, ec)) {
        fs::copy_file(from, to, fs::copy_options::skip_existing, ec);
    }
}

} // namespace

ProgramFolderInputs ProgramFolderInputsFromEnvironment()
{
    ProgramFolderInputs in;
    in.tilvaroHome = env("TILVARO_HOME");
    in.xdgDataHome = env("XDG_DATA_HOME");
    in.home = env("HOME");
    std::error_code ec;
    // When the link cannot be read, executableDir stays empty, and the checks on that folder then
    // answer false.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        in.executableDir = exe.parent_path().string();
    return in;
}

bool HoldsProgramFiles(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "Res" / "resd.dll", ec) &&
           fs::is_directory(fs::path(folder) / "mainskins", ec);
}

bool IsPortableInstallation(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / kPortableMarker, ec);
}

std::string ResolveProgramFolder(const ProgramFolderInputs& in)
{
    if (!in.tilvaroHome.empty())
        return withSlash(in.tilvaroHome);
    if (IsPortableInstallation(in.executableDir))
        return withSlash(in.executableDir);
    if (!in.xdgDataHome.empty())
        return withSlash(in.xdgDataHome) + "tilvaro/";
    return withSlash(in.home) + ".local/share/tilvaro/";
}

std::string ResolveResourceSource(const ProgramFolderInputs& in)
{
    if (HoldsProgramFiles(in.executableDir))
        return withSlash(in.executableDir);
    if (!in.executableDir.empty()) {
        // The folder comes from parent_path and so has no trailing slash: "/opt/x/bin" gives
        // "/opt/x" here. With a slash at the end, parent_path would only strip the slash.
        const fs::path shared = fs::path(in.executableDir).parent_path() / TILVARO_DATADIR_REL;
        if (HoldsProgramFiles(shared.string()))
            return withSlash(shared.string());
    }
    const fs::path installed = fs::path(TILVARO_INSTALL_PREFIX) / TILVARO_DATADIR_REL;
    if (HoldsProgramFiles(installed.string()))
        return withSlash(installed.string());
    return {};
}

bool EnsureProgramFolder(const std::string& folder, const std::string& resourceSource)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder itself is tested because create_directories also returns false when the folder
    // already exists.
    if (!fs::is_directory(folder, ec))
        return false;
    // Compares the folders on disk, not their spelling, so a source reached through a link is also
    // recognised as the program folder and nothing is copied.
    if (resourceSource.empty() || fs::equivalent(folder, resourceSource, ec))
        return true;
    for (const char* entry : kResourceEntries) {
        const fs::path from = fs::path(resourceSource) / entry;
        if (fs::exists(from, ec))
            copyMissing(from, fs::path(folder) / entry);
    }
    return true;
}

std::string PrepareProgramFolder()
{
    const ProgramFolderInputs in = ProgramFolderInputsFromEnvironment();
    const std::string folder = ResolveProgramFolder(in);
    EnsureProgramFolder(folder, ResolveResourceSource(in));
    return folder;
}

namespace {

std::string runningMarkPath(std::string folder)
{
    // An empty folder stays empty here, unlike in withSlash, so the mark is then relative to the
    // working folder and not in "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + ".running.lock";
}

} // namespace

RunningMark::RunningMark(const std::string& programFolder) : fd_(OpenLockFile(runningMarkPath(programFolder)))
{
    // Waits only for a probe (ProgramRunsIn), which holds the lock for a moment.
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RunningMark::~RunningMark()
{
    // Closing the descriptor gives up the lock; the file stays, since the lock and not the file's
    // presence is the mark.
    if (fd_ >= 0)
        ::close(fd_);
}

bool ProgramRunsIn(const std::string& programFolder)
{
    const int fd =
        ::open(runningMarkPath(programFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // An exclusive request conflicts with any shared holder. Only EWOULDBLOCK counts as running; a
    // lock obtained here ends with the close below.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace tilvaro
