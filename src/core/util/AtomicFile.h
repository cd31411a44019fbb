#pragma once
// Whole-file writes that never leave a half-written file: every file the
// program replaces (data files, config.ini, the autostart entry) goes through
// here. The bytes go to a temporary file beside the target, are flushed to
// disk, and the temporary file is renamed over the target; then the folder
// is flushed, so the rename itself survives a power cut.
//
// A target that is a symbolic link is written through: the temporary file
// lies beside the file the link points to and replaces that file, so a link
// into a synchronised folder stays a link.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tilvaro {

/// What to do when the file to be written exists already.
enum class IfExists { Replace, Refuse };

class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& what, int error, bool exists = false)
        : std::runtime_error(what), error_(error), exists_(exists)
    {
    }
    /// The errno of the failing call.
    int error() const { return error_; }
    /// The target existed and was not to be replaced.
    bool exists() const { return exists_; }

private:
    int error_;
    bool exists_;
};

/// The file a path finally names: symbolic links followed (a relative link
/// from its own folder), also when the last target does not exist yet. The
/// path itself when it is no link. Gives up after 40 links (a loop) and
/// returns the path unchanged; writing there then fails or replaces the link.
std::string ResolveLinks(const std::string& path);

/// Writes the bytes as the whole content of path (see the top of this file).
/// An existing target keeps its permission bits; a new one gets newFileMode
/// (less the umask). With IfExists::Refuse an existing target is never
/// replaced, even by a writer that races this one, and anything at the path,
/// a dangling link too, counts as existing. Throws FileWriteError; a
/// failure leaves the target as it was and no temporary file.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         IfExists ifExists = IfExists::Replace, mode_t newFileMode = 0666);
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         IfExists ifExists = IfExists::Replace, mode_t newFileMode = 0666);

/// Removes what writes to path that were cut off (a crash, kill -9) left
/// behind: the temporary files ".NAME.XXXXXX" beside the file the path names.
/// Only the holder of the file's lock may call it, as a writer that is still
/// running would lose its temporary file. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

/// Why a file that should be an ordinary file of at most maxSize bytes is
/// not one (a folder, a named pipe, a device, or too large), as a sentence
/// naming the file; nothing when it is fine or does not exist. Looks only at
/// the file's status, so a named pipe never blocks the caller.
std::optional<std::string> OrdinaryFileProblem(const std::string& path, uint64_t maxSize);

/// The whole content of an ordinary file of at most maxSize bytes.
struct FileContent {
    enum class Status { Ok, Missing, Refused, Failed };
    Status status = Status::Failed;
    std::string bytes;
    /// For Refused and Failed: a sentence naming the file and the reason.
    std::string problem;
};
/// Reads the file without ever blocking on it: a named pipe, a device, a
/// folder or a file larger than maxSize is Refused at once.
FileContent ReadOrdinaryFile(const std::string& path, uint64_t maxSize);

/// An exclusive advisory lock (flock) on a lock file, created when missing
/// and opened without following a symbolic link, so a link planted in its
/// place cannot make the program create or truncate a file elsewhere.
class FileLock {
public:
    FileLock() = default;
    /// Waits up to waitMs of the clock for the lock (polling; 0 tries once). Throws
    /// FileWriteError when the lock file cannot be opened; check held().
    FileLock(const std::string& lockPath, long waitMs);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    /// Hands the descriptor over; the lock is then the caller's to close.
    int release();

private:
    int fd_ = -1;
};

/// Opens a lock file for flock without following a link; -1 with errno set.
int OpenLockFile(const std::string& lockPath);

} // namespace tilvaro
