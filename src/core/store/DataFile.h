#pragma once
// The sealed data file: an account's database image encrypted with
// AES-256-GCM under a key that scrypt derives from a passphrase. The exact
// byte layout is in docs/data-file.md, so other tools can read and write it.
//
// A DataFile owns the in-memory database it was opened into and saves it after
// every completed change (the database's change hook): the image is sealed
// under the key derived when the file was opened (a fresh nonce each time),
// written to a temporary file in the same folder, flushed, and renamed over
// the data file, and the folder is flushed too. So the file on disk is always
// either the previous or the new version, whole.
//
// A program that wants the views to repaint before the disk is written sets a
// save scheduler: a change then only marks the file as owing a save and asks
// the scheduler, once, to call flushPendingSave() soon; every change made
// before that call is stored by the one save it makes (a burst of edits costs
// one seal and fsync). Everything that hands the file to others (release,
// saveAs, rekey, compact, save) makes the owed save first.
//
// A save that fails throws (a DataFileError, which is a db::DbError, so the
// statement or post that caused it fails like any write error) and leaves the
// previous file as it was. The in-memory database is then read back from that
// file, so memory never claims a change the file does not hold. If even that
// read fails, memory keeps the change and inSync() turns false until a later
// save succeeds.
#include "core/store/Database.h"
#include "core/util/AtomicFile.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tilvaro {

/// A data file is read into memory whole; one larger than this is no data
/// file of a personal organiser, and is refused before memory is taken for it.
inline constexpr uint64_t kMaxDataFileSize = uint64_t{2} << 30;

class DataFileError : public db::DbError {
public:
    enum class Kind {
        Missing,      // there is no such file
        NotADataFile, // the file does not begin with the data file's mark
        Unsupported,  // a later format version, or key parameters refused as unreasonable
        WrongKey,     // the passphrase is not the file's (its key check does not match)
        Damaged,      // cut short, or changed bytes: the header or content fails its check
        Exists,       // a file that was not to be replaced is there
        InUse,        // another connection holds the file's lock
        Io,           // reading or writing the file failed
    };
    DataFileError(Kind kind, const std::string& what) : db::DbError(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

/// scrypt's cost parameters: N = 2^log2N, block size r, parallelism p.
struct KdfParams {
    uint32_t log2N = 15;
    uint32_t r = 8;
    uint32_t p = 1;
    bool operator==(const KdfParams&) const = default;
};

/// Nothing when the parameters are ones this program derives keys with; else
/// why they are refused (they would take too much memory or time).
std::optional<std::string> CheckKdfParams(const KdfParams& params);

using DataFileKey = std::array<uint8_t, 32>;
using DataFileSalt = std::array<uint8_t, 16>;

/// scrypt (RFC 7914) into out; false when the parameters are impossible or
/// the memory cannot be had. No bounds on the cost: see CheckKdfParams.
bool ScryptDerive(std::string_view passphrase, std::span<const uint8_t> salt, const KdfParams& params,
                  std::span<uint8_t> out);

/// scrypt(passphrase as UTF-8 bytes, salt, N, r, p) with 32 bytes of output.
/// Throws DataFileError (Unsupported) for refused parameters.
DataFileKey DeriveDataFileKey(const std::string& passphrase, const DataFileSalt& salt,
                              const KdfParams& params);

struct DataFileOptions {
    /// Hold the file's lock while the object lives: the program's main
    /// connection does, so two copies of the program never write the same
    /// account. The lock is a file beside the data file (".<file name>.lock"),
    /// since the data file itself is replaced on every save.
    bool lock = false;
    /// How long to wait for a lock that another connection holds.
    std::chrono::milliseconds lockWait{10000};
};

class DataFile {
public:
    /// Reads and authenticates the whole file, then loads its database.
    /// Throws DataFileError; nothing is kept of a file that fails.
    static std::unique_ptr<DataFile> open(const std::string& path, const std::string& passphrase,
                                          const DataFileOptions& options = {});

    /// Seals the database into a new data file under a new salt and key.
    /// With IfExists::Refuse an existing file is left alone and
    /// DataFileError (Exists) is thrown.
    static std::unique_ptr<DataFile> create(const std::string& path, const std::string& passphrase,
                                            std::unique_ptr<db::Database> database, IfExists ifExists,
                                            const DataFileOptions& options = {}, KdfParams params = {});

    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    db::Database& database() { return *db_; }
    const std::string& path() const { return path_; }
    KdfParams params() const { return params_; }
    bool holdsLock() const { return lockFd_ >= 0; }
    /// False after a failed save whose change could not be undone in memory.
    bool inSync() const { return inSync_; }

    /// Takes the file's lock on a file opened without it, waiting as long as
    /// given, so a file opened once to check a login can become the main
    /// connection without deriving its key again. When another copy saved
    /// the file after it was read here, the saved state is read back first, so
    /// nothing that copy stored is overwritten. Throws DataFileError (InUse
    /// when the wait ends; WrongKey when the file now has another
    /// key), and then holds no lock.
    void lock(std::chrono::milliseconds wait);

    /// Lets go of the file for a while, so that it may be copied or replaced
    /// (a restore): the lock is released and no change is saved; a change
    /// made meanwhile fails like a failed save. lock() takes the file again,
    /// reading it back when it changed.
    void release();
    bool released() const { return released_; }

    /// Seals and writes the database now. Changes are saved on their own; this
    /// is for callers that changed the database behind the change hook.
    void save();

    /// From now on a change is saved when flushPendingSave() is called, which
    /// `schedule` is to arrange (it is called once per owed save, on the
    /// thread that made the change). An empty function saves every change at
    /// once again.
    void setSaveScheduler(std::function<void()> schedule);
    /// Whether a change waits for its save.
    bool savePending() const { return savePending_; }
    /// Makes the owed save, if any. Throws what a failed save throws, after
    /// which memory holds the file's content again (the changes since the last
    /// save are gone, and the message says so).
    void flushPendingSave();

    /// A new salt and a key from the new passphrase, then a save. The optional
    /// change is made in the same save, so the file never holds one without
    /// the other (a password's check value and the key made from it). When
    /// anything fails the file, the key and the database stay as they were.
    /// The key is derived with the given parameters (the program's own by default).
    void rekey(const std::string& newPassphrase, const std::function<void(db::Database&)>& alongWith = {},
               KdfParams params = {});

    /// Writes the database, sealed under the same key, to another file, and
    /// goes on with that file. A held lock moves to the new file.
    void saveAs(const std::string& newPath, IfExists ifExists);

    /// Rebuilds the database into a minimal image (VACUUM) and saves it under
    /// the same key.
    void compact();

private:
    DataFile() = default;
    void installHook();
    void onChange();
    void writeSealed(const std::string& path, IfExists ifExists) const;
    // Saves, or on failure takes memory back to the file and throws.
    void saveOrGoBack();
    void reloadFromDisk();
    void removeLeftovers() const;

    std::unique_ptr<db::Database> db_;
    std::string path_;
    KdfParams params_;
    DataFileSalt salt_{};
    DataFileKey key_{};
    int lockFd_ = -1;
    std::chrono::milliseconds lockWait_{0};
    // The file as it was when read (device, inode, size, change time), to
    // tell whether someone replaced it before the lock was taken.
    std::array<int64_t, 4> readIdentity_{};
    bool hookPaused_ = false;
    bool released_ = false;
    bool inSync_ = true;
    std::function<void()> saveScheduler_;
    bool savePending_ = false;
    bool saveScheduled_ = false;
    mutable db::Bytes sealBuffer_;
};

/// What can be told of a file without its passphrase: that it begins with the
/// data file's mark and version, asks for acceptable key parameters, and has
/// the size of a sealed database image. Throws DataFileError (Missing,
/// NotADataFile, Unsupported, Damaged, Io) for a file that cannot be one.
void CheckDataFileContainer(const std::string& path);

/// The salt in a data file's header, read without its passphrase: two files
/// with one salt were sealed under one key setting (saves keep the salt; a
/// new file or a new password makes a new one). Throws DataFileError as
/// CheckDataFileContainer does.
DataFileSalt ReadDataFileSalt(const std::string& path);

/// The lock file that guards a data file.
std::string DataFileLockPath(const std::string& dataFilePath);

/// The transient copy a restore into the data file writes beside it first
/// (Data/Anna.~tmpbak for Data/Anna.qvdat).
std::string RestoreTransientPath(const std::string& dataFilePath);

/// Copies a file whole: a temporary file in the target's folder, flushed, then
/// renamed (or, with IfExists::Refuse, linked so that an existing target is
/// never replaced), and the folder flushed. Throws DataFileError (Exists, Io);
/// a failure leaves no temporary file and the target as it was.
void CopyFileSafely(const std::string& from, const std::string& to, IfExists ifExists);

} // namespace tilvaro
