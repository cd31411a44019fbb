#include "core/store/Accounts.h"

#include "StoreTestSupport.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "core/util/LineCodec.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

const std::string kInstall = "install-pw";
const std::string kInvalidName =
    "Account include invalid character,Please input again:\r / \\ : * ? \" < > | ";

// GoogleTest builds a new fixture for each test, so each has its own home folder and template.
// Data/ is not made here: the first CreateAccount does that, and the tests create an account
// before they write files there themselves.
class AccountsTest : public ::testing::Test {
protected:
    AccountsTest()
    {
        fs::create_directories(home.path() / "Res");
        WriteTemplate(TemplatePathOf(home.folder()), kInstall, FastKdf());
    }

    std::string data(const std::string& file) const { return DataFolderOf(home.folder()) + file; }

    /// "Text": a file that is no data file; "Empty": a data file (password
    /// "secret") that holds no USERINFO row.
    void addBrokenAccounts()
    {
        WriteBytes(data("Text.qvdat"), {'n', 'o'});
        // The schema is made but no row added, so the file opens with the right password and only
        // the search for the user fails. create takes over the database; db is empty after the
        // move.
        auto db = std::make_unique<db::Database>();
        CreateSchema(*db);
        DataFile::create(data("Empty.qvdat"), AccountPassphrase(kInstall, PasswordDigest("secret")),
                         std::move(db), IfExists::Refuse, {}, FastKdf());
    }

    CreateAccountResult create(const std::string& name, const std::string& pw)
    {
        return CreateAccount(home.folder(), kInstall, name, pw, pw);
    }

    LoginResult login(const std::string& name, const std::string& pw)
    {
        return VerifyLogin(home.folder(), kInstall, name, pw);
    }

    // main is borrowed, not owned: it is the caller's already open data file for the account,
    // through which the change is then made. With null, the call has to open the file itself.
    ChangePasswordResult change(const std::string& name, const std::string& oldPw, const std::string& newPw,
                                DataFile* main = nullptr)
    {
        return ChangePassword(home.folder(), kInstall, name, oldPw, newPw, main,
                              std::chrono::milliseconds(50));
    }

    /// Res/ holds nothing but the template: no transient copy is left.
    void expectNoTransientCopy()
    {
        EXPECT_EQ(FolderEntries(home.path() / "Res"), std::vector<std::string>{"resd.dll"});
    }

    ScratchFolder home;
};

} // namespace

TEST(AccountNames, RulesAndTheirMessages)
{
    EXPECT_EQ(AccountNameProblem(""), "Account blank.Please input again.");
    const std::string longest(kMaxAccountNameBytes, 'x');
    // 40 three-byte characters: the longest a name of that script can be.
    std::string cjk;
    // 40 * 3 = 120 bytes, the number that the too-long message below names. The limit counts
    // bytes, not characters.
    for (int i = 0; i < 40; ++i)
        cjk += "\xE5\xAE\x89";
    // A no-break space is accepted inside a name but not at either end; a dot may stand inside but
    // not first or doubled. The literal is split after \xA0 because the b that follows is a hex
    // digit and would be read as part of the escape.
    for (const std::string& ok : {std::string("Anna"), std::string("anna"), std::string("A b"),
                                  std::string("J\xC3\xB6rg"), std::string("a.b"), std::string("x-y_z"),
                                  std::string("A\xC2\xA0"
                                              "b"),
                                  longest, cjk})
        EXPECT_EQ(AccountNameProblem(ok), std::nullopt) << ok;
    // The name becomes a file name in Data/, so separators and .. could lead out of that folder.
    // Broken UTF-8 gets the same message as a forbidden character.
    for (const char* bad : {"a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "<a", "a>", "a|b", "..", "../x", "a..b",
                            "tab\there", "new\nline", "del\x7f", " lead", "trail ",
                            // hidden files
                            ".", ".hidden",
                            // white space of other kinds at either end: no-break, ideographic,
                            // em space, zero-width space, byte-order mark, a C1 control
                            "Anna\xC2\xA0",
                            "\xC2\xA0"
                            "Anna",
                            "\xE3\x80\x80"
                            "Anna",
                            "Anna\xE2\x80\x83", "Anna\xE2\x80\x8B",
                            "\xEF\xBB\xBF"
                            "Anna",
                            "Anna\xC2\x85",
                            // not UTF-8: a stray byte, a cut sequence, an overlong '/', a surrogate
                            "Anna\xFF", "Anna\xE5\xAE", "\xC0\xAF", "\xED\xA0\x80"})
        EXPECT_EQ(AccountNameProblem(bad), kInvalidName) << bad;
    const auto tooLong = AccountNameProblem(longest + "x");
    ASSERT_TRUE(tooLong.has_value());
    EXPECT_NE(tooLong->find("too long"), std::string::npos) << *tooLong;
    EXPECT_NE(tooLong->find("120"), std::string::npos) << *tooLong;
    EXPECT_EQ(TrimBlanks("  \t Anna \r\n"), "Anna");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(AccountCreatedText("Anna"), "Create new account \" Anna \" succeed!");
}

// Follows one account from creation to login. The name is trimmed but keeps its letter case for
// the file, while any case of it finds the account again; the password is trimmed too, but its
// case counts.
TEST_F(AccountsTest, CreateThenLogInUnderAnyCaseOfTheName)
{
    const CreateAccountResult made = create("  Anna ", "secret");
    ASSERT_TRUE(made.ok()) << made.message;
    EXPECT_EQ(made.name, "Anna");
    EXPECT_EQ(made.message, "Create new account \" Anna \" succeed!");
    ASSERT_TRUE(fs::exists(data("Anna.qvdat")));
    expectNoTransientCopy();

    // The file holds the template's calendar and the check values, and opens
    // only with the account's passphrase.
    auto f = DataFile::open(data("Anna.qvdat"), AccountPassphrase(kInstall, PasswordDigest("secret")));
    const db::Query users = f->database().query("select * from USERINFO");
    ASSERT_EQ(users.rowCount(), 1u);
    // Created as Anna, yet the check value is that of ANNA: letter case does not enter it, which
    // lets a login under any case match.
    EXPECT_EQ(users.row(0)["username"].asText(), NameCheckValue("ANNA"));
    EXPECT_EQ(users.row(0)["pwd"].asText(), PasswordDigest("secret"));
    EXPECT_EQ(f->database().query("select * from Cals").rowCount(), 1u);
    // The template was sealed with the parameters from FastKdf, so equality with the defaults
    // shows that the new file does not inherit them.
    EXPECT_EQ(f->params(), KdfParams{});
    EXPECT_THROW(DataFile::open(data("Anna.qvdat"), kInstall), DataFileError);

    for (const char* typed : {"Anna", "anna", " ANNA "}) {
        const LoginResult r = login(typed, " secret ");
        EXPECT_TRUE(r.ok()) << typed << ": " << r.message;
        EXPECT_EQ(r.digest, PasswordDigest("secret"));
        EXPECT_EQ(r.path, data("Anna.qvdat"));
    }
    // Automatic login takes the digest in place of a password. It answers only true or false: a
    // missing account, an empty argument and a wrong installation password all look the same to
    // the caller.
    EXPECT_TRUE(CheckAutoLogin(home.folder(), kInstall, "anna", PasswordDigest("secret")));
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "anna", PasswordDigest("Secret")));
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "anna", ""));
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "", PasswordDigest("secret")));
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "bob", PasswordDigest("secret")));
    EXPECT_FALSE(CheckAutoLogin(home.folder(), "other-install", "anna", PasswordDigest("secret")));
}

// start begins the check on its own thread, and result answers in three ways: true with the open
// file handed to the caller, false for a digest that does not fit, and nullopt when the arguments
// differ from those given to start or the answer was taken already. A caller must read nullopt as
// no answer, not as a refusal.
TEST_F(AccountsTest, AnAutomaticLoginCheckStartedEarlyAnswersOnlyForWhatItWasStartedWith)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    const std::string digest = PasswordDigest("secret");
    {
        auto pending = PendingAutoLogin::start(home.folder(), kInstall, "anna", digest);
        ASSERT_TRUE(pending);
        std::unique_ptr<DataFile> file;
        EXPECT_EQ(pending->result(kInstall, "anna", digest, &file), std::optional<bool>(true));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path(), data("Anna.qvdat"));
        // Taken once.
        EXPECT_EQ(pending->result(kInstall, "anna", digest, &file), std::nullopt);
    }
    {
        auto pending = PendingAutoLogin::start(home.folder(), kInstall, "anna", PasswordDigest("wrong"));
        std::unique_ptr<DataFile> file;
        EXPECT_EQ(pending->result(kInstall, "anna", PasswordDigest("wrong"), &file),
                  std::optional<bool>(false));
        EXPECT_FALSE(file);
    }
    // Started for other settings than the caller now holds: no answer, and no
    // file handed over.
    const struct {
        // Each entry changes one of the three arguments and keeps the other two, so leaving any of
        // them out of the comparison would show.
        std::string install, name, digest;
    } others[] = {{"other-install", "anna", digest}, {kInstall, "bob", digest}, {kInstall, "anna", ""}};
    for (const auto& o : others) {
        auto pending = PendingAutoLogin::start(home.folder(), kInstall, "anna", digest);
        std::unique_ptr<DataFile> file;
        EXPECT_EQ(pending->result(o.install, o.name, o.digest, &file), std::nullopt) << o.name;
        EXPECT_FALSE(file);
    }
    // Dropped unasked: it waits for its thread.
    PendingAutoLogin::start(home.folder(), kInstall, "anna", digest).reset();
}

TEST_F(AccountsTest, LoginOutcomesAndMessages)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    addBrokenAccounts();
    const struct {
        const char* name;
        const char* pw;
        LoginOutcome outcome;
        std::string message;
        MessageKind kind;
    } cases[] = {
        {"", "secret", LoginOutcome::EmptyName, "Please input account.", MessageKind::Information},
        {"Anna", "  ", LoginOutcome::EmptyPassword, "Please input password.", MessageKind::Information},
        {"../Data/Anna", "secret", LoginOutcome::InvalidName, kInvalidName, MessageKind::Information},
        {"Bob", "secret", LoginOutcome::AccountMissing,
         "Account not exists,please retry or create new account.", MessageKind::Information},
        {"Empty", "secret", LoginOutcome::NoUserRow,
         std::string("Datafile error,login failed. ") + kSupportAddress, MessageKind::Information},
        {"Anna", "Secret", LoginOutcome::InvalidPassword, "Invalid account or password! please retry.",
         MessageKind::Error},
    };
    for (const auto& c : cases) {
        const LoginResult r = login(c.name, c.pw);
        EXPECT_EQ(r.outcome, c.outcome) << c.name << "/" << c.pw;
        EXPECT_EQ(r.message, c.message) << c.name << "/" << c.pw;
        EXPECT_EQ(r.kind, c.kind) << c.name << "/" << c.pw;
        EXPECT_TRUE(r.digest.empty());
    }
    // A file that is no data file at all (empty, foreign, too large to be
    // one) cannot be fixed by retrying: the message says what is wrong with
    // it and, as the account's data is not in it, where the backups are.
    WriteBytes(data("Void.qvdat"), {});
    {
        std::ofstream huge(data("Huge.qvdat"), std::ios::binary);
        huge.seekp((std::streamoff{3} << 30) - 1);
        huge.put('\0');
    }
    const std::string backups = home.file("backups here");
    fs::create_directories(backups);
    const struct {
        const char* name;
        const char* says;
    } foreign[] = {{"Text", "is not a Tilvaro data file"},
                   {"Void", "is empty"},
                   {"Huge", "is too large to be what it should be"}};
    for (const auto& f : foreign) {
        const LoginResult r = VerifyLogin(home.folder(), kInstall, f.name, "secret", nullptr, backups);
        EXPECT_EQ(r.outcome, LoginOutcome::ConnectionError) << f.name;
        EXPECT_EQ(r.message.rfind("Data connection error,login failed. please retry.\r", 0), 0u) << r.message;
        for (const std::string& part :
             {data(std::string(f.name) + ".qvdat"), std::string(f.says), backups + ";",
              "tilvaro-cli restore BACKUPFILE " + std::string(f.name)})
            EXPECT_NE(r.message.find(part), std::string::npos) << part << " in " << r.message;
    }
    // Another installation password opens nothing: the password case, as the
    // two cannot be told apart.
    EXPECT_EQ(VerifyLogin(home.folder(), "other", "Anna", "secret").outcome, LoginOutcome::InvalidPassword);
}

// The passphrase is made without the account name, so it fits the copy too. What does not fit is
// the name: the copy's user row still holds the check value of Anna. The answer is the same as for
// a wrong password.
TEST_F(AccountsTest, AFileCopiedUnderAnotherNameDoesNotOpen)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    CopyFileSafely(data("Anna.qvdat"), data("Bob.qvdat"), IfExists::Refuse);
    const LoginResult r = login("Bob", "secret");
    EXPECT_EQ(r.outcome, LoginOutcome::InvalidPassword);
    EXPECT_EQ(r.message, "Invalid account or password! please retry.");
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "Bob", PasswordDigest("secret")));
    EXPECT_EQ(change("Bob", "secret", "new").code, 5);
}

TEST_F(AccountsTest, ADamagedFileIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    auto bytes = ReadBytes(data("Anna.qvdat"));
    bytes[bytes.size() / 2] ^= 0x10;
    WriteBytes(data("Anna.qvdat"), bytes);
    // The right password is told that the file is damaged and where the
    // backups are; a wrong one still hears the password message. The file
    // stays as it is for a restore.
    const std::string backups = home.file("backups here");
    fs::create_directories(backups);
    // BakupDir as the settings hold it: a trailing separator does not matter.
    const LoginResult r = VerifyLogin(home.folder(), kInstall, "anna", "secret", nullptr, backups + "/");
    EXPECT_EQ(r.outcome, LoginOutcome::Damaged);
    EXPECT_EQ(r.kind, MessageKind::Error);
    EXPECT_EQ(r.message, DamagedDataFileMessage("anna", data("Anna.qvdat"), backups));
    for (const std::string& part : {std::string("damaged"), std::string("Anna.qvdat"), backups + ";",
                                    std::string("tilvaro-cli restore")})
        EXPECT_NE(r.message.find(part), std::string::npos) << part << " in " << r.message;
    // No BakupDir, or one naming no folder, is the program folder's own,
    // where the backups then go.
    for (const std::string& none : {std::string(), home.file("gone")})
        EXPECT_NE(VerifyLogin(home.folder(), kInstall, "anna", "secret", nullptr, none)
                      .message.find(home.folder() + "DataBackup;"),
                  std::string::npos)
            << none;
    EXPECT_EQ(login("Anna", "Secret").outcome, LoginOutcome::InvalidPassword);
    EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, "Anna", PasswordDigest("secret")));
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), bytes);
}

TEST_F(AccountsTest, CreateRefusalsAndTheirMessages)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    // Password and confirmation are compared as typed: "pw" and "pw " do not match although both
    // would trim to the same text. A password of blanks counts as empty. An existing account is
    // found under any letter case, which matters where the file system tells Anna.qvdat and
    // anna.qvdat apart.
    const struct {
        const char* name;
        const char* pw;
        const char* confirm;
        CreateOutcome outcome;
        std::string message;
    } cases[] = {
        {"  ", "pw", "pw", CreateOutcome::EmptyName, "Account blank.Please input again."},
        {"a/b", "pw", "pw", CreateOutcome::InvalidName, kInvalidName},
        {"../evil", "pw", "pw", CreateOutcome::InvalidName, kInvalidName},
        {"..", "pw", "pw", CreateOutcome::InvalidName, kInvalidName},
        {"ev\x01l", "pw", "pw", CreateOutcome::InvalidName, kInvalidName},
        {"Carl", "", "pw", CreateOutcome::EmptyPassword, "Password blank.Please input again."},
        {"Carl", "   ", "   ", CreateOutcome::EmptyPassword, "Password blank.Please input again."},
        {"Carl", "pw", "", CreateOutcome::EmptyConfirm, "Comfirm blank.Please input again."},
        {"Carl", "pw", "pw ", CreateOutcome::PasswordMismatch,
         "Invalid password and confirm,please input again."},
        {"Anna", "pw", "pw", CreateOutcome::Exists, "This account already exists,please input again. "},
        {"anna", "pw", "pw", CreateOutcome::Exists, "This account already exists,please input again. "},
        {"ANNA", "pw", "pw", CreateOutcome::Exists, "This account already exists,please input again. "},
    };
    const auto annaBytes = ReadBytes(data("Anna.qvdat"));
    for (const auto& c : cases) {
        const CreateAccountResult r = CreateAccount(home.folder(), kInstall, c.name, c.pw, c.confirm);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // The lock file stays in Data/ after use and belongs to the expected list. No refused name may
    // have left a file beside Anna's.
    EXPECT_EQ(FolderEntries(DataFolderOf(home.folder())),
              (std::vector<std::string>{".accounts.lock", "Anna.qvdat"}));
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), annaBytes);
    // ../evil taken as a path from Data/ would have ended up here.
    EXPECT_FALSE(fs::exists(home.file("evil.qvdat")));
    expectNoTransientCopy();
}

TEST_F(AccountsTest, CreateFailuresRemoveTheTransientCopy)
{
    // No Data/ folder yet: it is made.
    ASSERT_TRUE(create("First", "pw").ok());

    // A file where the data file must go (Data/ itself a file): step 8 fails.
    const ScratchFolder other;
    fs::create_directories(other.path() / "Res");
    WriteTemplate(TemplatePathOf(other.folder()), kInstall, FastKdf());
    WriteBytes(other.file("Data"), {1});
    CreateAccountResult r = CreateAccount(other.folder(), kInstall, "Carl", "pw", "pw");
    EXPECT_EQ(r.outcome, CreateOutcome::WriteFailed);
    // Each fixed message is followed by the reason, so the user can tell
    // whether retrying may help.
    const auto says = [](const std::string& message, const std::string& fixed, const std::string& reason) {
        EXPECT_EQ(message.rfind(fixed + "\r", 0), 0u) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << reason << " in " << message;
    };
    says(r.message, "Create new account failed,please retry(2)", other.file("Data"));
    EXPECT_EQ(FolderEntries(other.path() / "Res"), std::vector<std::string>{"resd.dll"});

    // The disk fills up while the new file is written (step 8).
    {
        const ScratchFolder full;
        fs::create_directories(full.path() / "Res");
        WriteTemplate(TemplatePathOf(full.folder()), kInstall, FastKdf());
        fs::create_directories(full.path() / "Data");
        FileSizeLimit limit(1024);
        r = CreateAccount(full.folder(), kInstall, "Dora", "pw", "pw");
        EXPECT_EQ(r.outcome, CreateOutcome::CopyFailed);
        says(r.message, "Create new account failed,please retry(1)", "File too large");
        EXPECT_EQ(FolderEntries(full.path() / "Res"), std::vector<std::string>{"resd.dll"});
        EXPECT_EQ(FolderEntries(full.path() / "Data"), std::vector<std::string>{".accounts.lock"});
    }

    // A template sealed with another installation password cannot be opened.
    WriteTemplate(TemplatePathOf(home.folder()), "not-this-installation", FastKdf());
    r = create("Carl", "pw");
    EXPECT_EQ(r.outcome, CreateOutcome::ConnectionError);
    says(r.message, "Data connection error,cannot create new account.please retry.", "Carl.~tmp");
    expectNoTransientCopy();

    // No template at all.
    fs::remove(TemplatePathOf(home.folder()));
    r = create("Carl", "pw");
    EXPECT_EQ(r.outcome, CreateOutcome::CopyFailed);
    says(r.message, "Create new account failed,please retry(1)", TemplatePathOf(home.folder()));
    EXPECT_TRUE(FolderEntries(home.path() / "Res").empty());
    EXPECT_EQ(FolderEntries(DataFolderOf(home.folder())),
              (std::vector<std::string>{".accounts.lock", "First.qvdat"}));
}

TEST_F(AccountsTest, ChangePasswordCodes)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    addBrokenAccounts();
    // Codes 1 to 5 stand for blank input, no such account, a file that does not open, no user row
    // and a wrong old password. Unlike the login, a name with a path in it gives the same code as
    // a missing account, and only blank input is reported as Information.
    const struct {
        const char* name;
        const char* oldPw;
        int code;
        MessageKind kind;
    } cases[] = {
        {"", "secret", 1, MessageKind::Information}, {"Anna", " ", 1, MessageKind::Information},
        {"Bob", "secret", 2, MessageKind::Error},    {"../Data/Anna", "secret", 2, MessageKind::Error},
        {"Text", "secret", 3, MessageKind::Error},   {"Empty", "secret", 4, MessageKind::Error},
        {"Anna", "Secret", 5, MessageKind::Error},
    };
    const auto before = ReadBytes(data("Anna.qvdat"));
    for (const auto& c : cases) {
        const ChangePasswordResult r = change(c.name, c.oldPw, "new");
        EXPECT_EQ(r.code, c.code) << c.name << "/" << c.oldPw;
        EXPECT_EQ(r.message, ChangePasswordMessage(c.code));
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_TRUE(r.digest.empty());
    }
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before);
    EXPECT_EQ(ChangePasswordMessage(1), "Account or password invalid,please retry.");
    EXPECT_EQ(ChangePasswordMessage(2), "Account not exists,please relogin and try again.");
    EXPECT_EQ(ChangePasswordMessage(3), "Cannot connect Datafile,please relogin and try again.");
    EXPECT_EQ(ChangePasswordMessage(4),
              "User's Datafile error,please relogin and try again,or get help for support.");
    EXPECT_EQ(ChangePasswordMessage(5), "Old password invalid,please retry.");
    EXPECT_EQ(ChangePasswordMessage(6), "Submit error,please retry.");
    EXPECT_EQ(ChangePasswordMessage(0), "Change password succeed!");
    EXPECT_EQ(ChangePasswordMessage(7), "Unknown error 001.Change password failed.");

    // 6: the new file cannot be written; the old password still works.
    {
        // The limit lasts for this block only, as the successful change below needs to write
        // again. The write has to fail without touching the old file, otherwise the account might
        // open with neither password.
        FileSizeLimit limit(100);
        EXPECT_EQ(change("Anna", "secret", "new").code, 6);
    }
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before);
    EXPECT_TRUE(login("Anna", "secret").ok());

    // 0: a new salt and key; only the new password opens the account.
    const ChangePasswordResult r = change("anna", "secret", "new");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.message, "Change password succeed!");
    EXPECT_EQ(r.kind, MessageKind::Information);
    EXPECT_EQ(r.digest, PasswordDigest("new"));
    const auto after = ReadBytes(data("Anna.qvdat"));
    // Compares bytes 20 to 35 of both files, so both must be at least 36 bytes long. Equal bytes
    // would mean that the change kept the old ones.
    EXPECT_NE(std::memcmp(before.data() + 20, after.data() + 20, 16), 0);
    EXPECT_EQ(login("Anna", "secret").outcome, LoginOutcome::InvalidPassword);
    EXPECT_TRUE(login("Anna", "new").ok());
    // The returned digest works for automatic login at once, so the caller can store it in place
    // of the old one.
    EXPECT_TRUE(CheckAutoLogin(home.folder(), kInstall, "Anna", r.digest));
}

// An open main connection holds the account's lock, so a change that opens the file by itself
// fails with 3. Passing the connection makes the change through it, and from then on it must save
// with the new key, or its next save would undo the change.
TEST_F(AccountsTest, ChangePasswordGoesThroughTheMainConnection)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    RecordingSink sink;
    auto main = ConnectDataFile(home.folder(), kInstall, "Anna", PasswordDigest("secret"), sink);
    ASSERT_TRUE(main);
    // Without the main connection the account's lock is held elsewhere.
    EXPECT_EQ(change("Anna", "secret", "new").code, 3);

    EXPECT_EQ(change("Anna", "wrong", "new", main.get()).code, 5);
    EXPECT_EQ(change("Anna", "secret", "new", main.get()).code, 0);
    // The main connection's later saves keep the new password and key.
    main->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "After"});
    // Disconnecting saves the inserted row and gives up the lock, so it has to come before the
    // logins.
    EXPECT_TRUE(DisconnectDataFile(main, sink));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(login("Anna", "new").ok());
    EXPECT_EQ(login("Anna", "secret").outcome, LoginOutcome::InvalidPassword);
    auto f = DataFile::open(data("Anna.qvdat"), AccountPassphrase(kInstall, PasswordDigest("new")));
    EXPECT_EQ(f->database().query("select * from Cals").rowCount(), 2u);
}

TEST_F(AccountsTest, ChangePasswordLeavesNoCopyUnderTheOldKey)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    ASSERT_TRUE(create("Bob", "other").ok());
    const std::string kept = data("~tmp");
    // The copy a restore keeps: the account's file as it was, under the key of then.
    CopyFileSafely(data("Anna.qvdat"), kept, IfExists::Replace);
    EXPECT_EQ(change("Anna", "wrong", "new").code, 5);
    EXPECT_TRUE(fs::exists(kept)) << "a failed change keeps the copy";
    EXPECT_EQ(change("Anna", "secret", "new").code, 0);
    EXPECT_FALSE(fs::exists(kept)) << "it would still open with the password just given up";

    // Another account's copy is none of this change's business.
    CopyFileSafely(data("Bob.qvdat"), kept, IfExists::Replace);
    const auto bobs = ReadBytes(kept);
    EXPECT_EQ(change("Anna", "new", "newer").code, 0);
    EXPECT_EQ(ReadBytes(kept), bobs);
}

// A password change killed at any moment: the copy under the old key goes
// before the new key is written, so a cut never leaves it beside a file
// under the new key. The change is held at the lock of Data/ (the step that
// removes the copy) and killed there; before the fix the new key was
// already written by then.
TEST_F(AccountsTest, APasswordChangeKilledMidwayLeavesNoCopyUnderTheOldKeyBesideTheNewOne)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    CopyFileSafely(data("Anna.qvdat"), data("~tmp"), IfExists::Replace);
    const std::string oldKey = AccountPassphrase(kInstall, PasswordDigest("secret"));
    auto opensWithOldKey = [&](const std::string& file) {
        try {
            (void)DataFile::open(data(file), oldKey);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    std::optional<FileLock> held;
    held.emplace(AccountsLockPath(home.folder()), 0);
    ASSERT_TRUE(held->held());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)ChangePassword(home.folder(), kInstall, "Anna", "secret", "new");
        ::_exit(0);
    }
    // Long enough for the key derivation and the save of a change that does
    // not wait for the lock first.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    held.reset();
    EXPECT_TRUE(opensWithOldKey("Anna.qvdat") || !opensWithOldKey("~tmp"))
        << "the data file is under the new key and ~tmp still opens with the old one";
    EXPECT_TRUE(login("Anna", "secret").ok() || login("Anna", "new").ok());
}

// Whoever takes an account's lock removes what cut-off writes left in Data/:
// the account's save temporaries, a restore's transient copy, and the
// temporary copies of ~tmp (made under the lock of Data/, so only while no
// one else holds that lock).
TEST_F(AccountsTest, TheLockHolderRemovesEveryKindOfLeftover)
{
    ASSERT_TRUE(create("Anna", "secret").ok());
    const std::vector<std::string> leftovers = {".Anna.qvdat.Ab12Cd", "Anna.~tmpbak", ".~tmp.x1Y2z3"};
    const std::string key = AccountPassphrase(kInstall, PasswordDigest("secret"));
    DataFileOptions locked;
    locked.lock = true;
    locked.lockWait = std::chrono::milliseconds(50);
    for (const auto& name : leftovers)
        CopyFileSafely(data("Anna.qvdat"), data(name), IfExists::Replace);
    {
        const FileLock restoreUnderWay(AccountsLockPath(home.folder()), 0);
        ASSERT_TRUE(restoreUnderWay.held());
        (void)DataFile::open(data("Anna.qvdat"), key, locked);
        EXPECT_TRUE(fs::exists(data(".~tmp.x1Y2z3"))) << "another's copy of ~tmp may be under way";
    }
    for (const auto& name : leftovers)
        CopyFileSafely(data("Anna.qvdat"), data(name), IfExists::Replace);
    (void)DataFile::open(data("Anna.qvdat"), key, locked);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(data(name))) << name;
    EXPECT_TRUE(fs::exists(data("Anna.qvdat")));
}

TEST_F(AccountsTest, PasswordsWithBlanksAroundThemStillLogIn)
{
    // The login trims what is typed; creation and change store the same.
    ASSERT_TRUE(create("Anna", " secret ").ok());
    EXPECT_TRUE(login("Anna", "secret").ok());
    // The new password is trimmed to "next" before its digest is made; a digest of the untrimmed
    // text would not match what a login computes.
    EXPECT_EQ(change("Anna", "secret", " next\t").code, 0);
    EXPECT_TRUE(login("Anna", "next").ok());
}

TEST_F(AccountsTest, EveryByteOfALongPasswordCounts)
{
    // 46 bytes was where the digest stopped seeing the password; 20 CJK
    // characters, all the login window takes, are 60 bytes.
    std::string cjk;
    for (int i = 0; i < 19; ++i)
        cjk += "\xE5\xAE\x89";
    // The pairs differ late: at byte 47 after 46 equal ones, in the last byte of a 60-byte text
    // (0x89 against 0x8A), at byte 201, and in length only with 63 against 64 bytes. A digest that
    // ignored the tail would let the second password log in.
    const struct {
        std::string set, other;
    } cases[] = {
        {std::string(46, 'a') + "1", std::string(46, 'a') + "2"},
        {cjk + "\xE5\xAE\x89", cjk + "\xE5\xAE\x8A"},
        {std::string(200, 'p') + "x", std::string(200, 'p') + "y"},
        {std::string(63, 'q'), std::string(64, 'q')},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "user" + std::to_string(n++);
        ASSERT_TRUE(create(name, c.set).ok()) << name;
        EXPECT_TRUE(login(name, c.set).ok()) << name;
        EXPECT_EQ(login(name, c.other).outcome, LoginOutcome::InvalidPassword) << name;
        EXPECT_NE(PasswordDigest(c.set), PasswordDigest(c.other)) << name;
        EXPECT_FALSE(CheckAutoLogin(home.folder(), kInstall, name, PasswordDigest(c.other))) << name;
    }
}

// Finding the name free and writing the file must count as one step across threads. If both
// creations could look before either wrote, a file system that tells letter case apart could end
// up with Anna0.qvdat and anna0.qvdat.
TEST_F(AccountsTest, CreationsOfOneNameInTwoCasesAtOnceGiveOneAccount)
{
    for (int round = 0; round < 8; ++round) {
        const std::string upper = "Anna" + std::to_string(round), lower = "anna" + std::to_string(round);
        CreateAccountResult a, b;
        // Each thread writes only its own result, and both are joined before a and b are read, so
        // these need no lock.
        std::thread first([&] { a = create(upper, "pw"); });
        std::thread second([&] { b = create(lower, "pw"); });
        first.join();
        second.join();
        EXPECT_NE(a.ok(), b.ok()) << "round " << round << ": " << a.message << " / " << b.message;
        const CreateAccountResult& refused = a.ok() ? b : a;
        EXPECT_EQ(refused.outcome, CreateOutcome::Exists) << refused.message;
    }
    std::vector<std::string> files;
    // Names that start with a dot, such as the lock file, are no accounts. Eight rounds must leave
    // 8 files; more would mean that both creations of a round went through.
    for (const auto& name : FolderEntries(home.path() / "Data"))
        if (name.front() != '.')
            files.push_back(name);
    EXPECT_EQ(files.size(), 8u);
    expectNoTransientCopy();
}
