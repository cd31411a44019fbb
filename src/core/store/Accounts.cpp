/*
 * Keeps accounts as one encrypted data file each, found by name in the data folder and opened with
 * a passphrase made from the installation password and the digest of the user's password. Login,
 * automatic login and password change share one path: trim the input, find the file, open it with
 * that passphrase, then compare its first USERINFO row with the name and digest. Creation rekeys a
 * copy of a template and saves it under the new name while holding the accounts lock. A password
 * change rekeys the file in place, through the caller's connection when that one has it open.
 * Failures of opening, reading or rekeying the file come back as outcomes or codes with a text to
 * show, not as exceptions.
 */
#include "core/store/Accounts.h"

#include "core/settings/Settings.h"
#include "core/store/DataStore.h"
#include "core/util/LineCodec.h"
#include "core/util/Utf8.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tilvaro {

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other files link to this one.
const char* const kSupportAddress = "support@tilvaro.example";

namespace {

using Kind = DataFileError::Kind;

const char* const kInvalidCharacterMessage =
    "Account include invalid character,Please input again:\r / \\ : * ? \" < > | ";

const char* const kLoginConnectionErrorMessage = "Data connection error,login failed. please retry.";

// BACKUPFILE stays in the text as a word for the user to replace, while the account name is filled
// in. The \r starts a new line in the message, as in the other texts here.
std::string restoreHint(const std::string& account, const std::string& backupFolder)
{
    return "Backups are kept in " + backupFolder + "; restore one with\rtilvaro-cli restore BACKUPFILE " +
           account;
}

// Neither field is readable user data: username holds NameCheckValue of the upper-cased name, and
// pwd holds the password's digest.
struct UserInfo {
    std::string username;
    std::string pwd;
};

/// The first USERINFO row; nothing when the table is empty. Throws DbError
/// when the table cannot be read.
std::optional<UserInfo> firstUserInfo(db::Database& db)
{
    // The lowest rowid decides which row counts if the table holds several. ChangePassword updates
    // the row with min(rowid), so both must keep choosing the same one.
    const db::Query q = db.query("select username, pwd from USERINFO order by rowid limit 1");
    if (q.empty())
        return std::nullopt;
    return UserInfo{q.row(0)["username"].asText(), q.row(0)["pwd"].asText()};
}

// The name goes through the same two calls that CreateAccount uses when it stores it, so "Anna"
// and "anna" give the same check value. Callers pass the name already trimmed; the digest must
// match exactly.
bool matches(const UserInfo& row, const std::string& name, const std::string& digest)
{
    return row.username == NameCheckValue(AsciiUpper(name)) && row.pwd == digest;
}

void removeQuietly(const std::string& path)
{
    // With an error code, remove reports failure without throwing a filesystem error. The callers
    // clean up on their way out with a result already decided, and a leftover file must not
    // replace that result.
    std::error_code ec;
    fs::remove(path, ec);
}

// A restore keeps the file it replaced as Data/~tmp. Once the password has
// changed, that copy would still open with the old password, which the user
// is taking out of use: it goes when it is this account's under the old key,
// and so do the temporary copies of ~tmp that cut-off restores left. This runs
// before the new key is written, so that no moment of the change, and no cut
// of it, leaves such a copy beside a file under the new key. Another
// account's copy, or one this key does not open, stays.
void forgetCopySealedUnder(const std::string& programFolder, const std::string& account,
                           const std::string& oldPassphrase)
{
    // The accounts lock covers the look at ~tmp and its removal, so a restore that takes the same
    // lock cannot put another file there in between. Without the lock nothing is deleted and the
    // password change goes on. The wait can last kAccountsLockWaitMs, 120000 ms or two minutes,
    // whatever lockWait the caller of ChangePassword gave.
    const std::string previous = (fs::path(DataFolderOf(programFolder)) / "~tmp").string();
    const FileLock accountsLock = LockAccountsFolder(programFolder);
    if (!accountsLock.held())
        return;
    // Done before looking at ~tmp itself, since cut-off copies can exist when ~tmp does not.
    RemoveStaleTemporaries(previous);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link named ~tmp is left alone, as is a
    // folder. A missing entry also ends here.
    if (!fs::is_regular_file(fs::symlink_status(previous, ec)))
        return;
    try {
        // The copy lives only inside this try block, so it is destroyed before the removal below;
        // some systems refuse to delete a file that is still open.
        const auto copy = DataFile::open(previous, oldPassphrase);
        // Only a row naming a different account keeps the file. A copy that opens with the old key
        // but has no USERINFO row is removed too.
        const auto row = firstUserInfo(copy->database());
        // Another account with the same password has the same passphrase.
        if (row && row->username != NameCheckValue(AsciiUpper(account)))
            return;
    } catch (const std::exception&) {
        return;
    }
    removeQuietly(previous);
}

} // namespace

std::string TrimBlanks(std::string_view s)
{
    // The cast matters: where char is signed, bytes of 0x80 and above are negative and would count
    // as blanks, cutting UTF-8 letters at the ends. For " \tAnna\n", b stops at 2 and e at 6,
    // which leaves "Anna". Input of blanks alone moves b up to e and gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20)
        --e;
    return std::string(s.substr(b, e - b));
}

std::optional<std::string> AccountNameProblem(const std::string& name)
{
    if (name.empty())
        return std::string("Account blank.Please input again.");
    // The limit counts bytes, not characters: 40 characters of three bytes each just fit in 120,
    // while 61 letters of two bytes make 122 and are refused.
    if (name.size() > kMaxAccountNameBytes)
        return "Account name too long (" + std::to_string(name.size()) + " bytes),please input at most " +
               std::to_string(kMaxAccountNameBytes) + " bytes (about 40 characters).";
    // Decoded to code points so that white space longer than one byte can be recognised at the
    // ends. Refusing an empty result here also makes the front() and back() calls below valid.
    const auto chars = DecodeUtf8(name);
    if (!chars || chars->empty())
        return std::string(kInvalidCharacterMessage);
    // Two dots are refused anywhere, so "a..b" fails while "a.b" passes. A single dot is refused
    // only in front.
    if (name.find_first_of("/\\:*?\"<>|") != std::string::npos || name.find("..") != std::string::npos ||
        name.front() == '.' || IsUnicodeSpace(chars->front()) || IsUnicodeSpace(chars->back()))
        return std::string(kInvalidCharacterMessage);
    // Covers the control ranges 0x00 to 0x1F and 0x7F to 0x9F. A non-breaking space, 0xA0, passes
    // this loop, so it is refused at the ends of a name but not in the middle.
    for (const char32_t c : *chars)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return std::string(kInvalidCharacterMessage);
    return std::nullopt;
}

std::string DamagedDataFileMessage(const std::string& account, const std::string& path,
                                   const std::string& backupFolder)
{
    return "The data file of the account \"" + account + "\" is damaged (" + path +
           "): the password is right, but the file cannot be read.\r" + restoreHint(account, backupFolder);
}

std::string AccountsLockPath(const std::string& programFolder)
{
    // No separator is added here: the lock lands inside the data folder only because
    // DataFolderOf's value ends with one.
    return DataFolderOf(programFolder) + ".accounts.lock";
}

FileLock LockAccountsFolder(const std::string& programFolder, std::string* problem)
{
    const std::string path = AccountsLockPath(programFolder);
    try {
        // Held for one step only (a creation, a restore's copy), and let go
        // by the system when its holder dies: waiting long costs nothing,
        // giving up does. A holder slowed down by a busy machine took over
        // 30 s for its creation, and a shorter wait failed a creation that
        // had only to say that the name exists.
        return FileLock(path, kAccountsLockWaitMs);
    } catch (const FileWriteError& e) {
        // Set only when taking the lock throws FileWriteError. A caller that gets a lock not held
        // with an empty problem has no reason to show, so CreateAccount checks for that.
        if (problem)
            *problem = e.what();
        return FileLock();
    }
}

std::string AccountCreatedText(const std::string& name)
{
    return "Create new account \" " + name + " \" succeed!";
}

// Works from the stored digest, so no password is needed. A missing file, a failed open and a row
// that does not match all give a plain false, and opened is then left untouched.
bool CheckAutoLogin(const std::string& programFolder, const std::string& installPassword,
                    const std::string& name, const std::string& digest, std::unique_ptr<DataFile>* opened)
{
    const std::string trimmed = TrimBlanks(name);
    if (trimmed.empty() || digest.empty())
        return false;
    const auto path = FindAccountFile(DataFolderOf(programFolder), trimmed);
    if (!path)
        return false;
    try {
        auto file = DataFile::open(*path, AccountPassphrase(installPassword, digest));
        const auto row = firstUserInfo(file->database());
        if (!row || !matches(*row, trimmed, digest))
            return false;
        if (opened)
            *opened = std::move(file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<PendingAutoLogin> PendingAutoLogin::start(std::string programFolder,
                                                          std::string installPassword, std::string name,
                                                          std::string digest)
{
    std::unique_ptr<PendingAutoLogin> p(new PendingAutoLogin());
    // These copies must be made before the lambda below moves the parameters away; result and
    // madeFor compare against them.
    p->installPassword_ = installPassword;
    p->name_ = name;
    p->digest_ = digest;
    try {
        // launch::async demands a real thread. The default policy may put the work off until
        // get(), and then nothing would overlap with the rest of the start.
        p->outcome_ = std::async(std::launch::async,
                                 [folder = std::move(programFolder), install = std::move(installPassword),
                                  name = std::move(name), digest = std::move(digest)] {
                                     Outcome o;
                                     o.ok = CheckAutoLogin(folder, install, name, digest, &o.file);
                                     return o;
                                 });
    } catch (const std::system_error&) {
        return nullptr; // no thread to spare: the check runs when it is needed
    }
    return p;
}

PendingAutoLogin::~PendingAutoLogin()
{
    // The future is no longer valid once result has taken the outcome, and waiting on it then
    // would be undefined behaviour. Otherwise destruction blocks until the check has ended.
    if (outcome_.valid())
        outcome_.wait();
}

std::optional<bool> PendingAutoLogin::result(const std::string& installPassword, const std::string& name,
                                             const std::string& digest, std::unique_ptr<DataFile>* opened)
{
    if (!outcome_.valid())
        return std::nullopt;
    // get() blocks until the check ends and empties the future, so the outcome can be taken once.
    // The comparison comes afterwards, which means a call with other values also waits and uses
    // the outcome up; madeFor tells beforehand without either effect. An exception that left the
    // check is rethrown here.
    Outcome o = outcome_.get();
    if (installPassword != installPassword_ || name != name_ || digest != digest_)
        return std::nullopt;
    if (opened && o.ok)
        *opened = std::move(o.file);
    return o.ok;
}

LoginResult VerifyLogin(const std::string& programFolder, const std::string& installPassword,
                        const std::string& name, const std::string& password,
                        std::unique_ptr<DataFile>* opened, const std::string& backupFolder)
{
    LoginResult r;
    r.name = TrimBlanks(name);
    const std::string pw = TrimBlanks(password);
    // Returns a copy of r, so what was filled in earlier stays in a failed result: an invalid
    // password still carries the name and the path. The digest is set only on success.
    auto fail = [&r](LoginOutcome outcome, std::string message, MessageKind kind = MessageKind::Information) {
        r.outcome = outcome;
        r.message = std::move(message);
        r.kind = kind;
        return r;
    };
    if (r.name.empty())
        return fail(LoginOutcome::EmptyName, "Please input account.");
    if (pw.empty())
        return fail(LoginOutcome::EmptyPassword, "Please input password.");
    if (auto problem = AccountNameProblem(r.name))
        return fail(LoginOutcome::InvalidName, *problem);
    const auto path = FindAccountFile(DataFolderOf(programFolder), r.name);
    if (!path)
        return fail(LoginOutcome::AccountMissing, "Account not exists,please retry or create new account.");
    r.path = *path;
    const std::string digest = PasswordDigest(pw);
    std::optional<UserInfo> row;
    std::unique_ptr<DataFile> file;
    try {
        // The passphrase depends on the password, so a wrong one normally shows up here as
        // WrongKey, before any row is read.
        file = DataFile::open(*path, AccountPassphrase(installPassword, digest));
        row = firstUserInfo(file->database());
    } catch (const DataFileError& e) {
        // The key is made from the password; the file's key check tells
        // another password from a damaged file.
        if (e.kind() == Kind::WrongKey)
            return fail(LoginOutcome::InvalidPassword, "Invalid account or password! please retry.",
                        MessageKind::Error);
        if (e.kind() == Kind::Damaged)
            return fail(
                LoginOutcome::Damaged,
                DamagedDataFileMessage(r.name, *path, ResolveBackupFolder(programFolder, backupFolder)),
                MessageKind::Error);
        // The file was found a moment ago but can disappear before it is opened; this gives the
        // same answer as not finding it at all.
        if (e.kind() == Kind::Missing)
            return fail(LoginOutcome::AccountMissing,
                        "Account not exists,please retry or create new account.");
        // Retrying cannot help an empty, foreign or unreadable file: the user
        // is told what is wrong with it, and where the backups are when the
        // file is not the account's data any more.
        std::string message = std::string(kLoginConnectionErrorMessage) + "\r" + e.what();
        if (e.kind() == Kind::NotADataFile)
            message += "\r" + restoreHint(r.name, ResolveBackupFolder(programFolder, backupFolder));
        return fail(LoginOutcome::ConnectionError, message);
    } catch (const std::exception& e) {
        return fail(LoginOutcome::ConnectionError,
                    std::string(kLoginConnectionErrorMessage) + "\r" + e.what());
    }
    if (!row)
        return fail(LoginOutcome::NoUserRow, std::string("Datafile error,login failed. ") + kSupportAddress);
    // Needed although the key fitted: the passphrase does not contain the account name, so a file
    // of another account with the same password, placed under this name, would open. Its username
    // check value gives it away.
    if (!matches(*row, r.name, digest))
        return fail(LoginOutcome::InvalidPassword, "Invalid account or password! please retry.",
                    MessageKind::Error);
    r.outcome = LoginOutcome::Ok;
    r.digest = digest;
    if (opened)
        *opened = std::move(file);
    return r;
}

CreateAccountResult CreateAccount(const std::string& programFolder, const std::string& installPassword,
                                  const std::string& name, const std::string& password,
                                  const std::string& confirm)
{
    CreateAccountResult r;
    r.name = TrimBlanks(name);
    auto fail = [&r](CreateOutcome outcome, std::string message) {
        r.outcome = outcome;
        r.message = std::move(message);
        return r;
    };
    if (r.name.empty())
        return fail(CreateOutcome::EmptyName, "Account blank.Please input again.");
    if (auto problem = AccountNameProblem(r.name))
        return fail(CreateOutcome::InvalidName, *problem);
    // Compared as typed; stored trimmed, as the login trims what it is given.
    const std::string pw = TrimBlanks(password);
    // A password of blanks alone would be stored as an empty one after trimming, so it counts as
    // blank.
    if (password.empty() || pw.empty())
        return fail(CreateOutcome::EmptyPassword, "Password blank.Please input again.");
    if (confirm.empty())
        return fail(CreateOutcome::EmptyConfirm, "Comfirm blank.Please input again.");
    if (password != confirm)
        return fail(CreateOutcome::PasswordMismatch, "Invalid password and confirm,please input again.");
    const std::string dataFolder = DataFolderOf(programFolder);
    // An early answer without waiting for the lock. It decides nothing for good, as another
    // creation may still finish before the lock is taken, hence the second look below.
    if (FindAccountFile(dataFolder, r.name))
        return fail(CreateOutcome::Exists, "This account already exists,please input again. ");
    // From the decisive check to the new file, no other creation runs.
    std::error_code mkdirError;
    // The lock file lies in this folder, so the folder must exist first. An error is not examined
    // here; if the folder is still absent, taking the lock fails.
    fs::create_directories(dataFolder, mkdirError);
    std::string lockProblem;
    // Held until the function returns, on each path, so it covers the save and also the use of the
    // transient copy, whose name two creations of the same account would share.
    const FileLock accountsLock = LockAccountsFolder(programFolder, &lockProblem);
    // The fixed messages say which step failed; the reason after them tells
    // whether retrying can help (a full disk or a read-only folder cannot).
    if (!accountsLock.held())
        return fail(CreateOutcome::WriteFailed, "Create new account failed,please retry(2)" +
                                                    (lockProblem.empty() ? "" : "\r" + lockProblem));
    if (FindAccountFile(dataFolder, r.name))
        return fail(CreateOutcome::Exists, "This account already exists,please input again. ");

    const std::string tmp = (fs::path(programFolder) / "Res" / (r.name + ".~tmp")).string();
    try {
        // Replace lets a transient copy left by an interrupted creation be overwritten instead of
        // blocking the name.
        CopyFileSafely(TemplatePathOf(programFolder), tmp, IfExists::Replace);
    } catch (const std::exception& e) {
        removeQuietly(tmp);
        return fail(CreateOutcome::CopyFailed,
                    std::string("Create new account failed,please retry(1)\r") + e.what());
    }

    std::unique_ptr<DataFile> file;
    try {
        // The template opens with the installation password alone, as no user password belongs to
        // it yet. The read below only proves that USERINFO can be read; its row is discarded, and
        // an empty table is accepted.
        file = DataFile::open(tmp, installPassword);
        (void)firstUserInfo(file->database());
    } catch (const std::exception& e) {
        // The file is let go before its removal, because some systems do not delete an open file.
        // When the open itself threw, file is still null and reset does nothing.
        file.reset();
        removeQuietly(tmp);
        return fail(CreateOutcome::ConnectionError,
                    std::string("Data connection error,cannot create new account.please retry.\r") +
                        e.what());
    }

    try {
        const std::string digest = PasswordDigest(pw);
        // The template's rows go first, so that the inserted row is the one firstUserInfo finds at
        // login. The digest stored in the row is the same one the new passphrase is made from, and
        // both login checks rely on that agreement.
        file->rekey(AccountPassphrase(installPassword, digest), [&](db::Database& db) {
            db.exec("delete from USERINFO");
            db.exec("insert into USERINFO (username, pwd) values (?, ?)",
                    {NameCheckValue(AsciiUpper(r.name)), digest});
        });
        // A program that does not take the lock may still have made the
        // same name meanwhile: the write below never replaces it.
        file->saveAs((fs::path(dataFolder) / (r.name + kDataFileExtension)).string(), IfExists::Refuse);
    } catch (const std::exception& e) {
        file.reset();
        removeQuietly(tmp);
        return fail(CreateOutcome::WriteFailed,
                    std::string("Create new account failed,please retry(2)\r") + e.what());
    }
    file.reset();
    removeQuietly(tmp);
    r.outcome = CreateOutcome::Created;
    r.message = AccountCreatedText(r.name);
    return r;
}

std::string ChangePasswordMessage(int code)
{
    // ChangePassword returns 0 to 6. The -1 that a fresh ChangePasswordResult holds falls to the
    // default text.
    switch (code) {
    case 0:
        return "Change password succeed!";
    case 1:
        return "Account or password invalid,please retry.";
    case 2:
        return "Account not exists,please relogin and try again.";
    case 3:
        return "Cannot connect Datafile,please relogin and try again.";
    case 4:
        return "User's Datafile error,please relogin and try again,or get help for support.";
    case 5:
        return "Old password invalid,please retry.";
    case 6:
        return "Submit error,please retry.";
    default:
        return "Unknown error 001.Change password failed.";
    }
}

ChangePasswordResult ChangePassword(const std::string& programFolder, const std::string& installPassword,
                                    const std::string& name, const std::string& oldPassword,
                                    const std::string& newPassword, DataFile* mainConnection,
                                    std::chrono::milliseconds lockWait)
{
    ChangePasswordResult r;
    // Codes 0 and 1 are shown as information, 2 to 6 as errors: a blank field gives 1, a wrong old
    // password 5.
    auto done = [&r](int code) {
        r.code = code;
        r.message = ChangePasswordMessage(code);
        r.kind = code <= 1 ? MessageKind::Information : MessageKind::Error;
        return r;
    };
    const std::string account = TrimBlanks(name);
    const std::string oldPw = TrimBlanks(oldPassword);
    const std::string newPw = TrimBlanks(newPassword);
    if (account.empty() || oldPw.empty() || newPw.empty())
        return done(1);
    const auto path = FindAccountFile(DataFolderOf(programFolder), account);
    if (!path)
        return done(2);
    const std::string oldDigest = PasswordDigest(oldPw);

    // own is filled only when the file is opened here and keeps it open until the function
    // returns. file points to whichever connection is used and owns nothing, so the caller's
    // connection is left open.
    std::unique_ptr<DataFile> own;
    DataFile* file = nullptr;
    std::error_code ec;
    // equivalent compares the files themselves, not the spelling of their paths, so a relative and
    // an absolute path to one file match. If the comparison fails it gives false, and the file is
    // opened separately.
    if (mainConnection && fs::equivalent(mainConnection->path(), *path, ec)) {
        file = mainConnection;
    } else {
        try {
            DataFileOptions options;
            options.lock = true;
            options.lockWait = lockWait;
            own = DataFile::open(*path, AccountPassphrase(installPassword, oldDigest), options);
            file = own.get();
        } catch (const DataFileError& e) {
            if (e.kind() == Kind::WrongKey)
                return done(5);
            // Other kinds of failure, a damaged file among them, share code 3.
            return done(e.kind() == Kind::Missing ? 2 : 3);
        } catch (const std::exception&) {
            return done(3);
        }
    }

    std::optional<UserInfo> row;
    try {
        row = firstUserInfo(file->database());
    } catch (const std::exception&) {
        return done(3);
    }
    if (!row)
        return done(4);
    // With the main connection no key was made from the typed old password, so this comparison is
    // the only proof that it is right. For a file opened here, a wrong password has usually ended
    // as WrongKey already.
    if (!matches(*row, account, oldDigest))
        return done(5);

    const std::string newDigest = PasswordDigest(newPw);
    // Comes after the old password is confirmed, so a wrong guess removes nothing. If the rekey
    // below then fails with code 6, the old copy is already gone.
    forgetCopySealedUnder(programFolder, account, AccountPassphrase(installPassword, oldDigest));
    try {
        file->rekey(AccountPassphrase(installPassword, newDigest), [&](db::Database& db) {
            // Changes only the row that firstUserInfo reads. The username stays, since the account
            // keeps its name.
            db.exec("update USERINFO set pwd=? where rowid=(select min(rowid) from USERINFO)", {newDigest});
        });
    } catch (const std::exception&) {
        return done(6);
    }
    r.digest = newDigest;
    return done(0);
}

} // namespace tilvaro
