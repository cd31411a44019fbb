#pragma once
// Backups of an account's data file, restoring one, and compaction.
//
// A backup file is the data file's bytes as one zlib stream and nothing else:
// written as stored blocks (the sealed bytes do not compress), read at any
// level. The data file is sealed, so a backup is as private as the file
// and needs no password to make. The automatic backups rotate through
// numbered slots in the backup folder, slot 1 the oldest.
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tilvaro {

inline constexpr const char* kBackupExtension = ".qvbak";

/// folder + "/" + account + "_QvdBakupFile_" + n + ".qvbak".
std::string AutoBackupName(const std::string& folder, const std::string& account, int n);

/// The folder of the automatic backups: BakupDir without one trailing
/// separator when it names an existing folder (a relative path counts from
/// the program folder); else programFolder + "DataBackup", created when
/// missing, which BakupDir then names.
std::string PrepareBackupFolder(const std::string& programFolder, Settings& settings);

/// The slot the next automatic backup of LoginName goes to, above every slot
/// in use of 1 to AutoBakupSum (below 1 counts as 1): gaps that a cut-off
/// rotation or a deleted slot left are closed first, the slots keeping their
/// order, so slot 1 is always the oldest. When all are in use, the
/// oldest is deleted (one that is read-only or cannot be deleted is moved
/// aside under a name with a new key text) and the others move down one
/// slot, which frees the last. Nothing when a move fails: the backups stay
/// as they are, and no backup is to be written over one of them.
std::optional<std::string> NextAutoBackupPath(const std::string& programFolder, Settings& settings);

enum BackupCode : int {
    BackupOk = 0,
    BackupCopyFailed = 1,     // the data file could not be read
    BackupCompressFailed = 2, // the backup file could not be written
    BackupRotationFailed = 3, // the automatic backups could not make room (NextAutoBackupPath)
};

/// Writes the data file's bytes, compressed, to backupPath: a temporary file
/// beside it, flushed and renamed into place, so an earlier file of that name
/// is replaced only by a complete backup. The data file may be in use: every
/// save renames a new file into place, so the one read here stays whole.
/// On failure `why` (when given) names the file and the system's reason.
int BackupDataFile(const std::string& dataFilePath, const std::string& backupPath,
                   std::string* why = nullptr);

/// BackupDataFile for the account's data file in the program folder's Data/.
/// An account without a data file is BackupCopyFailed.
int BackupAccount(const std::string& programFolder, const std::string& account, const std::string& backupPath,
                  std::string* why = nullptr);

/// What the menu's backup reports for a BackupDataFile code.
struct BackupReport {
    std::string text;
    bool error = false;
};
BackupReport BackupResultMessage(int code, const std::string& path);

/// The backup of LoginName's data file into its next automatic slot
/// (NextAutoBackupPath), named in slotPath on success. The backup is written
/// whole beside the slots first and the slots are rotated only then, so a
/// failure of either step leaves every earlier backup as it was.
int BackupToNextSlot(const std::string& programFolder, Settings& settings, std::string* slotPath = nullptr,
                     std::string* why = nullptr);

/// The automatic backup of the exit: BackupToNextSlot. Its outcome is not
/// shown; false when nothing was written.
bool AutoBackup(const std::string& programFolder, Settings& settings);

enum class RestoreOutcome {
    Restored,
    InvalidAccount, // a name that cannot be an account's
    InUse,          // another copy of the program holds the account's data file
    CopyFailed,     // the backup could not be read, or the files not written
    Damaged,        // no zlib stream, cut short, too large, or not a data file inside
    OtherAccount,   // a good data file, but another account's (its name check value, or its key)
    OtherPassword,  // a good data file that the account's password does not open
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::CopyFailed;
    std::string target;       // the account's data file
    std::string previous;     // where the replaced file was kept (Data/~tmp), when there was one
    std::string detail;       // why it failed, for a log or the command line
    std::string otherAccount; // for OtherAccount: whose backup it is, when an account of Data/ says so
    bool ok() const { return outcome == RestoreOutcome::Restored; }
};

/// Restores the backup into the account's data file in Data/ (an existing
/// file that differs only in case is the account's). The backup is inflated
/// into Data/ + the data file's name + ".~tmpbak" (RestoreTransientPath), never beyond sizeLimit bytes,
/// and checked: a complete data file, and, with a passphrase (the account's), one that it opens and whose
/// name check value is this account's: another account's file is OtherAccount, one the passphrase does not
/// open OtherPassword (or OtherAccount when another account's data file has its salt). Only then does it
/// replace the data file in one rename (through a symbolic link, the file it points to), the
/// previous file kept as Data/~tmp. On any failure the account's data file is as it was and no transient file
/// is left. The account's lock is held throughout (waiting up to lockWait), and the lock of Data/ while
/// Data/~tmp is written; what cut-off restores left (the transient copy, temporary files of the data file and
/// of ~tmp) goes first.
RestoreResult RestoreBackup(const std::string& programFolder, const std::string& backupPath,
                            const std::string& account, const std::optional<std::string>& passphrase,
                            std::chrono::milliseconds lockWait = std::chrono::seconds(2),
                            uint64_t sizeLimit = kMaxDataFileSize);

/// Why a restore into the account was refused, for OtherAccount and
/// OtherPassword (empty for the other outcomes): whose backup it is, or that
/// it was made with another password and what the user can do.
std::string RestoreRefusedMessage(const RestoreResult& r, const std::string& account);

/// The texts of the restore.
extern const char* const kRestoreDamagedInfo;   // "Datafile error."
extern const char* const kRestoreCopyFailed;    // "Copy User's Datafile failed,..."
extern const char* const kRestoreInflateFailed; // "Decompress User's Datafile failed,..."

/// Purges nothing: opens the data file with its lock, rebuilds its database
/// into a minimal image and saves it in the data file's one atomic save.
/// False on any failure, with the file as it was.
bool CompactFile(const std::string& path, const std::string& passphrase,
                 std::chrono::milliseconds lockWait = std::chrono::seconds(10));

/// A file's size in bytes; 0 when it cannot be read.
uint64_t FileSizeOrZero(const std::string& path);

/// "Compress succeed!\rDatafile size before: B KB\r..." with 1000-byte
/// kilobytes written in their shortest form.
std::string CompactReport(uint64_t before, uint64_t after);

/// The texts of the compaction.
std::string CompactMissingMessage(const std::string& path);
extern const char* const kCompactQuestion;
extern const char* const kCompactFailed;

} // namespace tilvaro
