#include "core/store/Backup.h"

#include "core/store/Accounts.h"
#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "core/util/FileDescriptor.h"
#include "core/util/LineCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace tilvaro {

const char* const kRestoreDamagedInfo = "Datafile error.";
const char* const kRestoreCopyFailed = "Copy User's Datafile failed,please reLogin and try again.";
const char* const kRestoreInflateFailed = "Decompress User's Datafile failed,please reLogin and try again.";
const char* const kCompactQuestion =
    "Compress User's Datafile could clear obsolete information,\rand tilvaro will run faster and error "
    "free.\rBut it may take a while,and do not close tilvaro during compressing.\rCompress now?";
const char* const kCompactFailed =
    "Compress User's Datafile failed. Maybe your computer not install MS ADO Engine";

namespace {

// Large enough that the system calls cost nothing next to deflate.
constexpr size_t kBlock = 1u << 20;

std::string errorText(int err)
{
    return std::system_category().message(err);
}

// Returns 0 at the end of the file and -1 with errno set on failure. A short read is passed on as
// it is, because both zlib loops accept blocks of any length.
ssize_t readSome(int fd, unsigned char* out, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, out, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// A rename is a change to the folder, so the folder must be flushed too for the new name to
// outlast a power cut. Failure is ignored: by then the file is already in place.
void syncFolderOf(const fs::path& file)
{
    fs::path dir = file.parent_path();
    if (dir.empty())
        dir = ".";
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        (void)::fsync(fd.get());
}

// Looks at the name itself without following a link, so a dangling link still counts as occupying
// its slot.
bool exists(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A read-only slot (no write permission for anyone) is one the user
// protected: as on a system where such a file cannot be deleted, it is moved
// aside rather than removed. Its mode decides, not access(), which says yes
// to root whatever the mode.
bool removeSlot(const fs::path& p)
{
    struct stat st {};
    // For example, mode 0444 & 0222 is 0, so the slot is kept, while 0644 & 0222 is 0200 and the
    // slot is unlinked. False tells NextAutoBackupPath to move the file aside instead.
    if (::lstat(p.c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
        return false;
    return ::unlink(p.c_str()) == 0;
}

/// The account's lock, the same one the program's main connection holds.
class AccountLock {
public:
    // Returns the held lock, or nothing with the reason in why. An empty why means that the lock
    // stayed busy for the whole wait; RestoreBackup turns that into InUse and any text into
    // CopyFailed.
    static std::optional<AccountLock> take(const std::string& dataPath, std::chrono::milliseconds wait,
                                           std::string& why)
    {
        const std::string lockPath = DataFileLockPath(dataPath);
        Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) {
            why = "cannot open " + lockPath + ": " + errorText(errno);
            return std::nullopt;
        }
        constexpr std::chrono::milliseconds step(50);
        // A negative wait counts as 0, which still gives one try. With a wait of 120 ms the naps
        // are 50, 50 and 20 ms, making four tries, the last one after the wait has run out.
        auto left = std::max(wait, std::chrono::milliseconds(0));
        for (;;) {
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
                return AccountLock(fd.release());
            if (errno != EWOULDBLOCK && errno != EINTR) {
                why = "cannot lock " + lockPath + ": " + errorText(errno);
                return std::nullopt;
            }
            if (left.count() <= 0)
                break;
            const auto nap = std::min(step, left);
            std::this_thread::sleep_for(nap);
            left -= nap;
        }
        why.clear();
        return std::nullopt;
    }
    // The source is left with -1, so destroying it does not close the descriptor and thereby drop
    // the lock.
    AccountLock(AccountLock&& other) noexcept : fd_(other.fd_.release()) {}
    AccountLock(const AccountLock&) = delete;
    AccountLock& operator=(const AccountLock&) = delete;
    ~AccountLock() = default;

private:
    // Private, so that an AccountLock can only come from take() or a move. The lock lasts as long
    // as the descriptor stays open, and Fd's destructor ends it.
    explicit AccountLock(int fd) : fd_(fd) {}
    Fd fd_;
};

/// Deflates everything readable from `in` into `out` as stored blocks (level
/// 0). A data file is sealed, so its bytes are ciphertext, which no level
/// makes smaller: level 9 spent about 300 ms on 10 MB to gain nothing. The
/// stream stays an ordinary zlib stream, and restores read every level, so
/// backups written at level 9 before restore as they did.
bool deflateInto(int in, int out, bool& readFailed)
{
    z_stream zs{};
    if (deflateInit(&zs, Z_NO_COMPRESSION) != Z_OK)
        return false;
    std::vector<unsigned char> src(kBlock), dst(kBlock);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const ssize_t n = readSome(in, src.data(), src.size());
        if (n < 0) {
            readFailed = true;
            ok = false;
            break;
        }
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = src.data();
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = dst.data();
            zs.avail_out = static_cast<uInt>(dst.size());
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            ok = WriteAll(out, dst.data(), dst.size() - zs.avail_out);
        } while (ok && zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return ok;
}

enum class InflateResult { Ok, ReadFailed, WriteFailed, Damaged, TooLarge };

/// Inflates the zlib stream read from `in` into `out` until the stream ends,
/// or until more than `limit` bytes came out: a few megabytes of stream can
/// stand for gigabytes, and no more than a data file's worth is written.
InflateResult inflateInto(int in, int out, uint64_t limit)
{
    uint64_t written = 0;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return InflateResult::WriteFailed;
    std::vector<unsigned char> src(kBlock), dst(kBlock);
    InflateResult result = InflateResult::Damaged;
    bool ended = false;
    while (!ended) {
        const ssize_t n = readSome(in, src.data(), src.size());
        if (n < 0) {
            result = InflateResult::ReadFailed;
            break;
        }
        if (n == 0) // the file ends before the stream does
            break;
        zs.next_in = src.data();
        zs.avail_in = static_cast<uInt>(n);
        bool failed = false;
        do {
            zs.next_out = dst.data();
            zs.avail_out = static_cast<uInt>(dst.size());
            const int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                failed = true;
                break;
            }
            const size_t produced = dst.size() - zs.avail_out;
            written += produced;
            if (written > limit) {
                result = InflateResult::TooLarge;
                failed = true;
                break;
            }
            if (!WriteAll(out, dst.data(), produced)) {
                result = InflateResult::WriteFailed;
                failed = true;
                break;
            }
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
        } while (zs.avail_out == 0);
        if (failed)
            break;
    }
    inflateEnd(&zs);
    return ended ? InflateResult::Ok : result;
}

/// An exclusive flock on the backup folder itself, so that no lock file
/// shows among the user's backups. Not held when the folder cannot be
/// locked (some network file systems) or another backup keeps it too long.
class BackupFolderLock {
public:
    BackupFolderLock(const std::string& dir, std::chrono::milliseconds wait)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_.get() < 0)
            return;
        constexpr std::chrono::milliseconds step(50);
        auto left = wait;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || left.count() <= 0) {
                fd_.reset();
                return;
            }
            std::this_thread::sleep_for(step);
            left -= step;
        }
    }
    bool held() const { return fd_.get() >= 0; }

private:
    Fd fd_;
};

} // namespace

std::string AutoBackupName(const std::string& folder, const std::string& account, int n)
{
    return (fs::path(folder) / (account + "_QvdBakupFile_" + std::to_string(n) + kBackupExtension)).string();
}

std::string PrepareBackupFolder(const std::string& programFolder, Settings& settings)
{
    const std::string dir = ResolveBackupFolder(programFolder, settings.BakupDir);
    // An empty value names no folder: this is the program folder's own.
    if (dir == ResolveBackupFolder(programFolder, {})) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        settings.BakupDir = dir;
    }
    return dir;
}

std::optional<std::string> NextAutoBackupPath(const std::string& programFolder, Settings& settings)
{
    const std::string dir = PrepareBackupFolder(programFolder, settings);
    const std::string& account = settings.LoginName;
    const int slots = std::max(settings.AutoBakupSum, 1);
    // A rotation cut off in the middle, or a slot the user deleted, leaves a
    // gap. The slots present keep their order and close it (each moves into
    // a free slot below it, the lowest first), so the next backup always goes
    // above every earlier one and the oldest is the first to go.
    int used = 0;
    for (int n = 1; n <= slots; ++n) {
        const std::string name = AutoBackupName(dir, account, n);
        if (!exists(name))
            continue;
        ++used;
        if (n != used && ::rename(name.c_str(), AutoBackupName(dir, account, used).c_str()) != 0)
            return std::nullopt;
    }
    if (used < slots)
        return AutoBackupName(dir, account, used + 1);

    const std::string oldest = AutoBackupName(dir, account, 1);
    if (!removeSlot(oldest)) {
        const std::string aside =
            (fs::path(dir) / (account + "_QvdBakupFile_" + NewKey() + kBackupExtension)).string();
        if (::rename(oldest.c_str(), aside.c_str()) != 0)
            return std::nullopt;
    }
    for (int n = 2; n <= slots; ++n) {
        const std::string from = AutoBackupName(dir, account, n);
        if (::rename(from.c_str(), AutoBackupName(dir, account, n - 1).c_str()) != 0)
            return std::nullopt;
    }
    return AutoBackupName(dir, account, slots);
}

namespace {

// The reason a step failed, for the user who has to do something about it.
void tell(std::string* why, const std::string& what, int err)
{
    if (why)
        *why = what + ": " + std::strerror(err);
}

void tellNoAccountFile(std::string* why, const std::string& programFolder, const std::string& account)
{
    if (why)
        *why = "no data file of the account \"" + account + "\" in " + DataFolderOf(programFolder);
}

} // namespace

int BackupDataFile(const std::string& dataFilePath, const std::string& backupPath, std::string* why)
{
    Fd in(::open(dataFilePath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        tell(why, "cannot read the data file " + dataFilePath, errno);
        return BackupCopyFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        if (why)
            *why = "the data file " + dataFilePath + " is not a regular file";
        return BackupCopyFailed;
    }

    fs::path dir = fs::path(backupPath).parent_path();
    if (dir.empty())
        dir = ".";
    std::string tmp = (dir / ("." + fs::path(backupPath).filename().string() + ".XXXXXX")).string();
    Fd out(::mkostemp(tmp.data(), O_CLOEXEC));
    if (out.get() < 0) {
        tell(why, "cannot write in the folder " + dir.string(), errno);
        return BackupCompressFailed;
    }
    bool readFailed = false;
    errno = 0;
    bool ok = deflateInto(in.get(), out.get(), readFailed) && ::fsync(out.get()) == 0;
    int err = errno;
    if (::close(out.release()) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), backupPath.c_str()) == 0) {
        syncFolderOf(backupPath);
        return BackupOk;
    }
    if (ok)
        err = errno;
    ::unlink(tmp.c_str());
    if (readFailed)
        tell(why, "cannot read the data file " + dataFilePath, err);
    else
        tell(why, "cannot write the backup " + backupPath, err ? err : EIO);
    return readFailed ? BackupCopyFailed : BackupCompressFailed;
}

int BackupAccount(const std::string& programFolder, const std::string& account, const std::string& backupPath,
                  std::string* why)
{
    const auto file = FindAccountFile(DataFolderOf(programFolder), account);
    if (!file) {
        tellNoAccountFile(why, programFolder, account);
        return BackupCopyFailed;
    }
    return BackupDataFile(*file, backupPath, why);
}

BackupReport BackupResultMessage(int code, const std::string& path)
{
    // The code is a plain int, so the default also answers values outside BackupCode.
    switch (code) {
    case BackupOk:
        return {"Backup succeed:\r" + path, false};
    case BackupCopyFailed:
        return {"Copy Datafile fail,Please relogin and try again", true};
    case BackupCompressFailed:
        return {"Compress Datafile fail,Please relogin and try again", true};
    default:
        return {"Backup fail,unknown error,Please relogin and try again", true};
    }
}

int BackupToNextSlot(const std::string& programFolder, Settings& settings, std::string* slotPath,
                     std::string* why)
{
    const auto file = FindAccountFile(DataFolderOf(programFolder), settings.LoginName);
    if (!file) { // no account, no slot to rotate
        tellNoAccountFile(why, programFolder, settings.LoginName);
        return BackupCopyFailed;
    }
    // The slots carry the account's name as its file has it, however it was
    // typed at login, so that one account has one set of slots.
    Settings named = settings;
    named.LoginName = fs::path(*file).stem().string();
    const std::string dir = PrepareBackupFolder(programFolder, named);
    settings.BakupDir = named.BakupDir;
    // The rotation deletes the oldest backup: it runs only once the new one
    // is whole on disk, so a backup that cannot be written (a full disk)
    // costs none of the earlier ones.
    const std::string staged =
        (fs::path(dir) / ("." + named.LoginName + "_QvdBakupFile_next" + std::string(kBackupExtension)))
            .string();
    // One backup into the slots at a time (the exit's and one from cron):
    // the holder of the folder's lock knows that temporary files of the
    // staged backup are what cut-off backups left, whole or not, and removes
    // them. Where the folder cannot be locked, nothing is removed.
    const BackupFolderLock folderLock(dir, std::chrono::seconds(10));
    if (folderLock.held())
        RemoveStaleTemporaries(staged);
    const int code = BackupDataFile(*file, staged, why);
    if (code != BackupOk)
        return code;
    const auto slot = NextAutoBackupPath(programFolder, named);
    if (!slot) {
        ::unlink(staged.c_str());
        if (why)
            *why = "the automatic backups in " + dir + " could not make room";
        return BackupRotationFailed;
    }
    if (::rename(staged.c_str(), slot->c_str()) != 0) {
        tell(why, "cannot put the backup in place as " + *slot, errno);
        ::unlink(staged.c_str());
        return BackupCompressFailed;
    }
    syncFolderOf(*slot);
    if (slotPath)
        *slotPath = *slot;
    return BackupOk;
}

bool AutoBackup(const std::string& programFolder, Settings& settings)
{
    return BackupToNextSlot(programFolder, settings) == BackupOk;
}

namespace {

// The account of Data/ whose name gives this check value; empty when none.
std::string accountWhoseNameChecksTo(const std::string& dataFolder, const std::string& username)
{
    for (const std::string& name : ListAccounts(dataFolder))
        if (NameCheckValue(AsciiUpper(name)) == username)
            return name;
    return {};
}

// The account of Data/ other than the target whose file has the salt of the
// restored one: saves keep the salt until the password changes, so a backup
// that shares it was made of that account's file. Empty when none does.
std::string accountSealedLike(const std::string& dataFolder, const std::string& restored,
                              const std::string& target)
{
    DataFileSalt salt{};
    try {
        salt = ReadDataFileSalt(restored);
    } catch (const DataFileError&) {
        return {};
    }
    for (const std::string& name : ListAccounts(dataFolder)) {
        const std::string path = (fs::path(dataFolder) / (name + kDataFileExtension)).string();
        std::error_code ec;
        if (fs::equivalent(path, target, ec))
            continue;
        try {
            if (ReadDataFileSalt(path) == salt)
                return name;
        } catch (const DataFileError&) {
        }
    }
    return {};
}

} // namespace

std::string RestoreRefusedMessage(const RestoreResult& r, const std::string& account)
{
    if (r.outcome == RestoreOutcome::OtherAccount)
        return "This backup is of another account" +
               (r.otherAccount.empty() ? std::string() : " (\"" + r.otherAccount + "\")") +
               ", not of the account \"" + account +
               "\": nothing was restored.\rRestore it into that account, or choose a backup of \"" + account +
               "\".";
    if (r.outcome == RestoreOutcome::OtherPassword)
        return "This backup was made with another password of the account \"" + account +
               "\": nothing was restored.\rLog in with that password and restore it again, or restore from a "
               "later backup.";
    return {};
}

RestoreResult RestoreBackup(const std::string& programFolder, const std::string& backupPath,
                            const std::string& account, const std::optional<std::string>& passphrase,
                            std::chrono::milliseconds lockWait, uint64_t sizeLimit)
{
    RestoreResult r;
    if (account.empty() || AccountNameProblem(account)) {
        r.outcome = RestoreOutcome::InvalidAccount;
        r.detail = "'" + account + "' cannot be an account's name";
        return r;
    }
    const std::string dataFolder = DataFolderOf(programFolder);
    const fs::path folder(dataFolder);
    r.target =
        FindAccountFile(dataFolder, account).value_or((folder / (account + kDataFileExtension)).string());

    std::string why;
    auto lock = AccountLock::take(r.target, lockWait, why);
    if (!lock) {
        r.outcome = why.empty() ? RestoreOutcome::InUse : RestoreOutcome::CopyFailed;
        r.detail = why.empty() ? std::string(kDataFileInUseMessage) : why;
        return r;
    }

    Fd in(::open(backupPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.detail = "cannot read " + backupPath + (in.get() < 0 ? ": " + errorText(errno) : std::string());
        return r;
    }
    // Named after the file, not after the name as typed, so that whoever
    // holds the account's lock later finds one that a crash left.
    const std::string tmp = RestoreTransientPath(r.target);
    ::unlink(tmp.c_str()); // one left by a restore that did not end
    RemoveStaleTemporaries(r.target);
    Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.get() < 0) {
        r.detail = "cannot write " + tmp + ": " + errorText(errno);
        return r;
    }
    auto fail = [&](RestoreOutcome outcome, std::string detail) {
        out.reset();
        ::unlink(tmp.c_str());
        r.outcome = outcome;
        r.detail = std::move(detail);
        return r;
    };

    switch (inflateInto(in.get(), out.get(), sizeLimit)) {
    case InflateResult::Ok:
        break;
    case InflateResult::ReadFailed:
        return fail(RestoreOutcome::CopyFailed, "cannot read " + backupPath + ": " + errorText(errno));
    case InflateResult::WriteFailed:
        return fail(RestoreOutcome::CopyFailed, "cannot write " + tmp + ": " + errorText(errno));
    case InflateResult::Damaged:
        return fail(RestoreOutcome::Damaged, backupPath + " is not a complete backup (no zlib stream, or one "
                                                          "that is damaged or cut short)");
    case InflateResult::TooLarge:
        return fail(RestoreOutcome::Damaged, backupPath + " inflates to more than " +
                                                 std::to_string(sizeLimit) +
                                                 " bytes, more than any data file holds");
    }
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0)
        return fail(RestoreOutcome::CopyFailed, "cannot write " + tmp + ": " + errorText(errno));

    try {
        CheckDataFileContainer(tmp);
        if (passphrase) {
            // The account's password must open what is restored, and it must
            // be this account's file: else the account would be left with a
            // file that no password it knows opens.
            const auto restored = DataFile::open(tmp, *passphrase);
            const db::Query q =
                restored->database().query("select username from USERINFO order by rowid limit 1");
            if (q.empty())
                throw DataFileError(DataFileError::Kind::Damaged, "it holds no account (USERINFO is empty)");
            const std::string username = q.row(0)["username"].asText();
            const std::string own = fs::path(r.target).stem().string();
            if (username != NameCheckValue(AsciiUpper(own))) {
                r.otherAccount = accountWhoseNameChecksTo(dataFolder, username);
                return fail(RestoreOutcome::OtherAccount,
                            backupPath + " is a backup of another account" +
                                (r.otherAccount.empty() ? std::string() : " (\"" + r.otherAccount + "\")"));
            }
        }
    } catch (const DataFileError& e) {
        if (e.kind() == DataFileError::Kind::WrongKey) {
            r.otherAccount = accountSealedLike(dataFolder, tmp, r.target);
            if (!r.otherAccount.empty())
                return fail(RestoreOutcome::OtherAccount,
                            backupPath + " is a backup of another account (\"" + r.otherAccount + "\")");
            return fail(RestoreOutcome::OtherPassword,
                        backupPath + " was made with another password than the one given");
        }
        const bool io = e.kind() == DataFileError::Kind::Io;
        return fail(io ? RestoreOutcome::CopyFailed : RestoreOutcome::Damaged,
                    std::string("the backup holds no usable data file: ") + e.what());
    } catch (const db::DbError& e) {
        return fail(RestoreOutcome::Damaged,
                    std::string("the backup holds no usable data file: ") + e.what());
    }

    const std::string previous = (folder / "~tmp").string();
    if (exists(r.target)) {
        try {
            // ~tmp is shared by every account: its copy is made under the
            // lock of Data/, which lets the leftovers of cut-off copies go
            // without cutting off another restore's.
            std::string lockProblem;
            const FileLock accountsLock = LockAccountsFolder(programFolder, &lockProblem);
            if (!accountsLock.held())
                throw DataFileError(DataFileError::Kind::Io,
                                    lockProblem.empty() ? AccountsLockPath(programFolder) + " stays locked"
                                                        : lockProblem);
            RemoveStaleTemporaries(previous);
            CopyFileSafely(r.target, previous, IfExists::Replace);
            r.previous = previous;
        } catch (const DataFileError& e) {
            return fail(RestoreOutcome::CopyFailed,
                        std::string("cannot keep the previous data file: ") + e.what());
        }
    }
    struct stat link {};
    if (::lstat(r.target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A data file linked into another folder (a synchronised one) stays
        // a link: the file it points to is replaced, as every save does. That
        // folder may be on another file system, so the restored file is
        // copied there whole rather than renamed.
        try {
            CopyFileSafely(tmp, r.target, IfExists::Replace);
        } catch (const DataFileError& e) {
            return fail(RestoreOutcome::CopyFailed, "cannot replace " + r.target + ": " + e.what());
        }
        out.reset();
        ::unlink(tmp.c_str());
    } else {
        if (::rename(tmp.c_str(), r.target.c_str()) != 0)
            return fail(RestoreOutcome::CopyFailed, "cannot replace " + r.target + ": " + errorText(errno));
        syncFolderOf(r.target);
    }
    r.outcome = RestoreOutcome::Restored;
    return r;
}

bool CompactFile(const std::string& path, const std::string& passphrase, std::chrono::milliseconds lockWait)
{
    try {
        DataFileOptions options;
        // The lock is taken before the file is read, so another writer's save cannot fall in
        // between and be overwritten by the compacted image.
        options.lock = true;
        options.lockWait = lockWait;
        auto file = DataFile::open(path, passphrase, options);
        // compact() saves through the file's change hook, so no save call follows. A failed save
        // throws and ends as false below.
        file->compact();
        return file->inSync();
    } catch (const std::exception&) {
        return false;
    }
}

uint64_t FileSizeOrZero(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

namespace {

// The shortest decimal form with up to 15 significant digits.
std::string kilobytes(double kb)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", kb);
    return buf;
}

} // namespace

std::string CompactReport(uint64_t before, uint64_t after)
{
    // For 1234567 and 1000000 bytes the text shows 1234.567, 1000 and 234.567 KB. Rounding to 15
    // digits hides the binary noise of the subtraction. The difference is negative if the file
    // grew.
    const double b = static_cast<double>(before) / 1000.0;
    const double a = static_cast<double>(after) / 1000.0;
    return "Compress succeed!\rDatafile size before: " + kilobytes(b) + " KB" + "\r" +
           "Datafile size after compressed: " + kilobytes(a) + " KB" + "\r" +
           "Release disk space: " + kilobytes(b - a) + " KB";
}

std::string CompactMissingMessage(const std::string& path)
{
    return "User's Datafile \"" + path + "\" not exists,please check or relogin";
}

} // namespace tilvaro
