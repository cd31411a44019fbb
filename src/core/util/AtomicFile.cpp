/*
 * Replaces, reads and locks files with plain POSIX calls. A write settles the real target, fills a
 * randomly named file in the same folder, flushes and closes it, and only then gives it the
 * target's name by link or rename. The cleanup of interrupted writes recognises files by that same
 * naming scheme, so tempName, isTempSuffix and the prefix in RemoveStaleTemporaries must change
 * together. Reading judges the descriptor it has opened, not the path. The write functions take no
 * lock themselves; a caller that needs one holds a FileLock around the call.
 */
#include "core/util/AtomicFile.h"

#include "core/util/FileDescriptor.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tilvaro {

namespace {

constexpr size_t kTempSuffixLength = 6;
constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string errorText(int err)
{
    return std::system_category().message(err);
}

std::string folderOf(const std::string& path)
{
    // A bare "a.txt" lies in "."; "/a.txt" needs its own case, as the text before its slash is
    // empty.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Stays in the target's own folder because link and rename work only within one file system.
// "/d/a.ini" gives a name such as "/d/.a.ini.k3ZbQ9".
std::string tempName(const std::string& target)
{
    thread_local std::mt19937_64 rng{std::random_device{}() ^
                                     std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::string suffix(kTempSuffixLength, 'A');
    // The array ends with a terminating zero, so the divisor is 62 and no zero byte gets into a
    // name.
    for (char& c : suffix)
        c = kTempAlphabet[rng() % (sizeof kTempAlphabet - 1)];
    return folderOf(target) + "/." + nameOf(target) + "." + suffix;
}

bool isTempSuffix(std::string_view s)
{
    if (s.size() != kTempSuffixLength)
        return false;
    // strchr also finds the terminating zero of the alphabet, so a zero byte must be turned away
    // separately.
    for (const char c : s)
        if (std::strchr(kTempAlphabet, c) == nullptr || c == '\0')
            return false;
    return true;
}

void syncFolder(const std::string& folder, const std::string& path)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot flush a folder at all; only a real write
    // error counts.
    const bool failed = ::fsync(fd) != 0 && errno == EIO;
    ::close(fd);
    if (failed)
        throw FileWriteError("Cannot flush the folder of " + path + ": " + errorText(EIO), EIO);
}

} // namespace

// Follows only the last part of the path; links among its folders are left to the kernel. lstat
// fails on a missing name and ends the walk, so a dangling link yields the name it points to.
std::string ResolveLinks(const std::string& path)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        // A file system may report a link size of 0, hence the 256. readlink cuts long text
        // silently, so one spare byte is kept: a completely filled buffer counts as truncated.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size())
            return p;
        target.resize(static_cast<size_t>(n));
        // A link "/a/b" to "../c/d" becomes "/a/../c/d", independent of the working directory.
        p = (!target.empty() && target.front() == '/') ? target : folderOf(p) + "/" + target;
    }
    return path;
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, IfExists ifExists,
                         mode_t newFileMode)
{
    // A new file is made where the path says, never through a link (not
    // even a dangling one, which could point anywhere); an existing file is
    // replaced where its link points.
    struct stat old {};
    if (ifExists == IfExists::Refuse && ::lstat(path.c_str(), &old) == 0)
        throw FileWriteError(path + " exists already", EEXIST, true);
    const std::string target = ifExists == IfExists::Refuse ? path : ResolveLinks(path);
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // A rename would put an ordinary file in the place of a pipe or device.
    if (existed && !S_ISREG(old.st_mode))
        throw FileWriteError(path + " is not an ordinary file; it was not replaced", EINVAL);

    std::string tmp;
    int fd = -1;
    // Only a name already taken leads to another try; other errors, such as a missing folder, end
    // the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = tempName(target);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, newFileMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        throw FileWriteError("Cannot write " + path + ": " + errorText(err), err);
    }
    // Cleans up and returns the exception for the caller to throw. The error code comes in by
    // value, so close and unlink cannot change it through errno.
    auto fail = [&](int err, const std::string& what) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.c_str());
        return FileWriteError(what + " " + path + ": " + errorText(err), err, err == EEXIST);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        throw fail(errno, "Cannot write");
    // The new file was opened with newFileMode less the umask, so an old mode such as 0600 has to
    // be put back. 07777 leaves out the file type bits.
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0)
        throw fail(errno, "Cannot keep the permissions of");
    // Must come before the rename, or a power cut could leave the target's name on a file whose
    // bytes never reached the disk.
    if (::fsync(fd) != 0)
        throw fail(errno, "Cannot flush");
    // fd is cleared before the result is tested, so that fail does not close a number that may by
    // then belong to another open file.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        throw fail(errno, "Cannot write");

    // link fails on an existing name where rename would overwrite it. Once it succeeds the file
    // has two names, and the temporary one is removed.
    if (ifExists == IfExists::Refuse) {
        // A link never replaces what another writer put there meanwhile.
        if (::link(tmp.c_str(), target.c_str()) != 0) {
            const int err = errno;
            if (err == EEXIST)
                throw fail(err, "Refusing to replace");
            // File systems without hard links: the window between the test
            // above and the rename is all that is left.
            if ((err != EPERM && err != EOPNOTSUPP && err != ENOSYS) ||
                ::rename(tmp.c_str(), target.c_str()) != 0)
                throw fail(err, "Cannot write");
        } else {
            ::unlink(tmp.c_str());
        }
    } else if (::rename(tmp.c_str(), target.c_str()) != 0) {
        throw fail(errno, "Cannot replace");
    }
    // Comes last because the flush has to cover the folder entry that link or rename has just
    // made.
    syncFolder(folderOf(target), path);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, IfExists ifExists,
                         mode_t newFileMode)
{
    WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        ifExists, newFileMode);
}

int RemoveStaleTemporaries(const std::string& path)
{
    const std::string target = ResolveLinks(path);
    const std::string folder = folderOf(target);
    const std::string prefix = "." + nameOf(target) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // For "config.ini" this accepts ".config.ini.aB3dE9" but not ".config.ini.old", whose
        // ending has the wrong length.
        if (name.size() != prefix.size() + kTempSuffixLength || name.substr(0, prefix.size()) != prefix ||
            !isTempSuffix(name.substr(prefix.size())))
            continue;
        const std::string full = folder + "/" + std::string(name);
        struct stat st {};
        // lstat does not follow links, so a link or folder with a matching name stays; only files
        // really removed are counted.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::optional<std::string> OrdinaryFileProblem(const std::string& path, uint64_t maxSize)
{
    struct stat st {};
    // Other stat failures end here too, not just a missing file; the caller meets those when
    // opening it.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return path + " is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return path + " is not an ordinary file (a named pipe, socket or device); it is not read";
    if (static_cast<uint64_t>(st.st_size) > maxSize)
        return path + " is too large to be what it should be (" + std::to_string(st.st_size) +
               " bytes, at most " + std::to_string(maxSize) + "); it is not read";
    return std::nullopt;
}

FileContent ReadOrdinaryFile(const std::string& path, uint64_t maxSize)
{
    FileContent out;
    // Non-blocking, so that opening a named pipe returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        out.status = err == ENOENT ? FileContent::Status::Missing : FileContent::Status::Failed;
        out.problem = "Cannot read " + path + ": " + errorText(err);
        return out;
    }
    struct stat st {};
    // Asking the descriptor means that the file checked is the file read, even if the path is
    // given to another one meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxSize) {
        ::close(fd);
        out.status = FileContent::Status::Refused;
        // The path is examined afresh for the wording and may look fine by now, hence the fallback
        // text.
        out.problem = OrdinaryFileProblem(path, maxSize).value_or(path + " is not an ordinary file");
        return out;
    }
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows and read is asked again
        // until it returns 0. The limit is maxSize + 1: with maxSize 10, a file of 10 bytes ends
        // with got at 10, while one that has grown fills the 11th byte and is refused below.
        if (got == out.bytes.size()) {
            // The file may have grown since: read on, within the bound.
            if (out.bytes.size() >= maxSize + 1)
                break;
            out.bytes.resize(std::min<uint64_t>(maxSize + 1, out.bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            out.bytes.clear();
            out.status = FileContent::Status::Failed;
            out.problem = "Cannot read " + path + ": " + errorText(err);
            return out;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(got);
    if (got > maxSize) {
        out.bytes.clear();
        out.status = FileContent::Status::Refused;
        out.problem = path + " is too large to be what it should be (at most " + std::to_string(maxSize) +
                      " bytes); it is not read";
        return out;
    }
    out.status = FileContent::Status::Ok;
    return out;
}

int OpenLockFile(const std::string& lockPath)
{
    return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
}

// When the time runs out the constructor returns normally with fd_ still -1. The destructor does
// not run after a throw, so the error path closes fd itself.
FileLock::FileLock(const std::string& lockPath, long waitMs)
{
    const int fd = OpenLockFile(lockPath);
    if (fd < 0) {
        const int err = errno;
        throw FileWriteError("Cannot open the lock file " + lockPath + ": " + errorText(err), err);
    }
    // The wait is measured on the clock, not by adding up the naps, and the
    // naps stay short, so the lock is taken soon after its holder lets go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0L));
    auto nap = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int err = errno;
            ::close(fd);
            throw FileWriteError("Cannot lock " + lockPath + ": " + errorText(err), err);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(nap, deadline - now));
        // Naps last 1, 2, 4, 8, 16 and then 20 ms, each cut to the time left. The deadline is
        // tested after a try, so a wait of 0 still makes one.
        nap = std::min(nap * 2, std::chrono::milliseconds(20));
    }
    ::close(fd);
}

FileLock::~FileLock()
{
    // Closing gives up the lock unless a duplicate of the descriptor is still open; the lock file
    // itself stays on disk.
    if (fd_ >= 0)
        ::close(fd_);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // Without this test a self-move would close its own descriptor. A lock held before is let go
    // before the new one is taken over.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int FileLock::release()
{
    return std::exchange(fd_, -1);
}

} // namespace tilvaro
