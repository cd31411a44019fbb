#pragma once
// Accounts without their windows: the name rules, the login check, automatic
// login, creating an account from the template and changing its password.
// Each operation says what happened and gives the text the window shows.
//
// Passwords are trimmed of blanks at both ends everywhere (login, creation,
// change), so a password chosen with a trailing blank still logs in through
// the login window, which trims what is typed.
#include "core/store/DataFile.h"
#include "core/util/AtomicFile.h"
#include "core/util/Messages.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tilvaro {

/// Without the blanks and control characters at both ends.
std::string TrimBlanks(std::string_view s);

/// The longest account name, in bytes: the data file's temporary and lock
/// files and the backups add their own parts to it, and a file name holds 255.
inline constexpr size_t kMaxAccountNameBytes = 120;

/// Why a (trimmed) account name is refused, as the message to show; nothing
/// when it may be used. Besides the nine characters the dialogs name, the
/// invalid-character message also refuses what would make a confusing or
/// hidden file: "..", a control character, a leading ".", white space of
/// any kind (a non-breaking space too) at either end, and bytes that are not
/// UTF-8. A name longer than kMaxAccountNameBytes gets a message of its own.
std::optional<std::string> AccountNameProblem(const std::string& name);

/// The message for a data file that the right password opens but whose
/// content is damaged: it names the file, the backup folder and the command
/// that restores a backup.
std::string DamagedDataFileMessage(const std::string& account, const std::string& path,
                                   const std::string& backupFolder);

/// How long a creation waits for another one to end (the lock below).
inline constexpr long kAccountsLockWaitMs = 120000;

/// The lock file that makes an account's creation one step: Data/.accounts.lock.
std::string AccountsLockPath(const std::string& programFolder);

/// Takes the lock of Data/ (AccountsLockPath), waiting up to
/// kAccountsLockWaitMs. Not held when it cannot be had; when the lock file
/// cannot even be made, problem (when given) says why.
FileLock LockAccountsFolder(const std::string& programFolder, std::string* problem = nullptr);

/// "Create new account \" NAME \" succeed!"
std::string AccountCreatedText(const std::string& name);

/// Appended to "Datafile error,login failed." for a file without a USERINFO row.
extern const char* const kSupportAddress;

/// True when the account's data file opens with the remembered digest and its
/// USERINFO row holds the name's check value and that digest. Shows nothing.
/// With `opened`, the file opened for the check (without its lock) is handed
/// over on success, so a caller that goes on to read it derives the key once.
bool CheckAutoLogin(const std::string& programFolder, const std::string& installPassword,
                    const std::string& name, const std::string& digest,
                    std::unique_ptr<DataFile>* opened = nullptr);

/// CheckAutoLogin on a thread of its own, started before the windowing system
/// is, so that deriving the data file's key overlaps the rest of the start.
class PendingAutoLogin {
public:
    static std::unique_ptr<PendingAutoLogin> start(std::string programFolder, std::string installPassword,
                                                   std::string name, std::string digest);
    ~PendingAutoLogin();

    /// CheckAutoLogin's result, waiting for it. Nothing when it was started
    /// for another installation password, account or digest than these (the
    /// caller then checks anew), or when it was taken before.
    std::optional<bool> result(const std::string& installPassword, const std::string& name,
                               const std::string& digest, std::unique_ptr<DataFile>* opened);
    /// Whether it was started for these, without waiting for it.
    bool madeFor(const std::string& installPassword, const std::string& name, const std::string& digest) const
    {
        return outcome_.valid() && installPassword == installPassword_ && name == name_ && digest == digest_;
    }

private:
    PendingAutoLogin() = default;
    struct Outcome {
        bool ok = false;
        std::unique_ptr<DataFile> file;
    };
    std::string installPassword_, name_, digest_;
    std::future<Outcome> outcome_;
};

enum class LoginOutcome {
    Ok,
    EmptyName,       // "Please input account."
    EmptyPassword,   // "Please input password."
    InvalidName,     // the name rules' message
    AccountMissing,  // "Account not exists,please retry or create new account."
    ConnectionError, // "Data connection error,login failed. please retry."
    NoUserRow,       // "Datafile error,login failed. " + support address
    InvalidPassword, // "Invalid account or password! please retry." (an error)
    Damaged,         // DamagedDataFileMessage (an error)
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::ConnectionError;
    std::string message; // empty for Ok
    MessageKind kind = MessageKind::Information;
    std::string name;   // trimmed, as typed
    std::string digest; // the password's digest, for Ok
    std::string path;   // the account's data file, when found
    bool ok() const { return outcome == LoginOutcome::Ok; }
};

/// The login check. A password whose key does not open the account's file is
/// the invalid-password case, like a wrong check value; a file that the
/// password's key opens but whose content is damaged is Damaged, pointing to
/// the backups in the folder that backupFolder, a BakupDir value, names
/// (ResolveBackupFolder: empty or missing is the program folder's DataBackup); a
/// file that is no data file at all, or cannot be read, is the connection
/// error. With `opened`, the file opened for the check (without its lock) is
/// handed over on success.
LoginResult VerifyLogin(const std::string& programFolder, const std::string& installPassword,
                        const std::string& name, const std::string& password,
                        std::unique_ptr<DataFile>* opened = nullptr, const std::string& backupFolder = {});

enum class CreateOutcome {
    Created,
    EmptyName,        // "Account blank.Please input again."
    InvalidName,      // the name rules' message
    EmptyPassword,    // "Password blank.Please input again."
    EmptyConfirm,     // "Comfirm blank.Please input again."
    PasswordMismatch, // "Invalid password and confirm,please input again."
    Exists,           // "This account already exists,please input again. "
    CopyFailed,       // "Create new account failed,please retry(1)"
    ConnectionError,  // "Data connection error,cannot create new account.please retry."
    WriteFailed,      // "Create new account failed,please retry(2)"
};

struct CreateAccountResult {
    CreateOutcome outcome = CreateOutcome::WriteFailed;
    std::string message; // AccountCreatedText for Created
    std::string name;    // trimmed
    bool ok() const { return outcome == CreateOutcome::Created; }
};

/// Creates Data/NAME.qvdat from the template Res/resd.dll through the transient
/// copy Res/NAME.~tmp, which is gone afterwards in every outcome. An existing
/// account whose name differs only in case is refused. The check and the
/// creation are one step under the lock of Data/ (AccountsLockPath), so two
/// creations of Anna and anna at the same moment cannot both succeed.
CreateAccountResult CreateAccount(const std::string& programFolder, const std::string& installPassword,
                                  const std::string& name, const std::string& password,
                                  const std::string& confirm);

struct ChangePasswordResult {
    int code = -1; // 0 success, 1 to 6 the failures
    std::string message;
    MessageKind kind = MessageKind::Error;
    std::string digest; // the new password's digest, for code 0
};

/// The text of a ChangePassword code; any other code gives "Unknown error
/// 001.Change password failed.".
std::string ChangePasswordMessage(int code);

/// Changes the password: the new digest goes into USERINFO and the file gets a
/// new salt and a key from the new password in one save. When the program's
/// main connection holds this account's file, pass it: the change is then made
/// through it (a separate connection would be overwritten by its next save).
/// Otherwise the file is opened with its lock, waiting up to lockWait.
ChangePasswordResult ChangePassword(const std::string& programFolder, const std::string& installPassword,
                                    const std::string& name, const std::string& oldPassword,
                                    const std::string& newPassword, DataFile* mainConnection = nullptr,
                                    std::chrono::milliseconds lockWait = std::chrono::seconds(10));

} // namespace tilvaro
