// The backup, restore and compaction commands with the restore dialog: what
// they show, the connection closed and reopened around the work, and the
// restart after a restore; a damaged backup leaves the account as it was.
#include "ui/app/DataFileCommands.h"

#include "AppTestSupport.h"
#include "core/store/Accounts.h"
#include "core/store/Backup.h"
#include "core/util/LineCodec.h"
#include "platform/Services.h"
#include "ui/app/RestoreDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>

using namespace tilvaro;
using namespace tilvaro::test;
using namespace tilvaro::ui;

namespace {

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string instead of failing the test.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The application as the commands see it; it records the calls that end
/// or restart the program.
class FakeShell final : public AppShell {
public:
    // Keeps the settings as a plain member, so a test sets the login up through settings() and
    // reads back there what the commands changed.
    explicit FakeShell(std::string folder) : folder_(std::move(folder)) {}
    const std::string& programFolder() const override { return folder_; }
    Settings& settings() override { return settings_; }
    // Hands out the install password that ProgramFolder wrote the data-file template with; the
    // accounts made in the fixture are opened with the same one.
    AccountContext accountContext() const override { return {folder_, kInstallPassword, {}, {}}; }
    platform::Services& services() override { return services_; }
    MessageSink& messageSink() override { return sink_; }
    QString applicationTitle() const override { return QStringLiteral("Tilvaro"); }
    QString loginName() const override { return QString::fromStdString(settings_.LoginName); }
    std::string passwordDigest() const override { return settings_.LoginPassWd; }
    void setPasswordDigest(const std::string& digest) override { settings_.LoginPassWd = digest; }
    // Records the login name as it stands at the moment of saving. "save carl" therefore proves
    // that the new name was set before the settings were written, not just at some time.
    void SaveSettings() override { calls.push_back("save " + settings_.LoginName); }
    void ShowAbout() override {}
    void ExitProgram() override { calls.push_back("exit"); }
    void Logout() override { calls.push_back("logout"); }
    void SwitchToNewAccount(const QString&) override {}
    // Claims success without starting a process, so the restart carries on to ExitProgram, which
    // only records as well.
    bool StartNewInstance() override
    {
        calls.push_back("start");
        return true;
    }
    void MainWindowClosed() override {}
    void TrimWorkingSet() override {}
    std::function<DateTime()> clock() const override { return {}; }

    // In the order of the calls. The tests compare the whole list, so a missing, extra or swapped
    // call fails.
    std::vector<std::string> calls;

private:
    std::string folder_;
    Settings settings_;
    platform::Services services_;
    SilentMessageSink sink_;
};

// Runs the commands for a logged-in account "anna" with a real data file on disk. `main` stands
// for the program's open connection: the hooks passed to the commands close and reopen it and note
// this in `events`, while `shell.calls` notes what would end or restart the program. The two lists
// together show how far a command went.
class DataFileCommandsTest : public UiTest {
protected:
    DataFileCommandsTest() : shell(home.path())
    {
        home.addAccount("anna", "secret");
        shell.settings().LoginName = "anna";
        shell.settings().LoginPassWd = PasswordDigest("secret");
        // Starts as true so that the test of a good restore can see it switched off.
        shell.settings().bAutoLogin = true;
        shell.settings().BakupDir = home.path() + "DataBackup";
        // Has to come last: it opens the file with the account and the password digest set above.
        connectMain();
    }

    // Opens the file with the digest now in the settings, so a test that changes the password must
    // update LoginPassWd before a command reconnects. The assertion leaves only this function; the
    // caller runs on with a null `main`.
    void connectMain()
    {
        SilentMessageSink sink;
        main = ConnectDataFile(home.path(), kInstallPassword, "anna", shell.settings().LoginPassWd, sink,
                               std::chrono::milliseconds(100));
        ASSERT_NE(main, nullptr);
    }

    // Builds the commands with three hooks: disconnect, reconnect and the current connection. The
    // last one looks `main` up at every call because a reconnect replaces the object, and a
    // pointer taken earlier would dangle. With reconnectWorks false the attempt is still noted as
    // "connect", but `main` stays null.
    DataFileCommands commands(bool reconnectWorks = true)
    {
        return DataFileCommands(shell, nullptr,
                                {[this] {
                                     events.push_back("disconnect");
                                     main.reset();
                                     return true;
                                 },
                                 [this, reconnectWorks] {
                                     events.push_back("connect");
                                     if (reconnectWorks)
                                         connectMain();
                                     return reconnectWorks;
                                 },
                                 [this] { return main.get(); }});
    }

    std::string dataFile() const { return home.path() + "Data/anna.qvdat"; }

    /// Fills the dialog and presses "Restroe".
    static void restoreFrom(DataFileCommands& c, const QString& path, const QString& account)
    {
        // Armed before the dialog opens, since ShowRestoreDialog does not return until the dialog
        // is closed. The click runs the whole restore, its message boxes answering themselves.
        // After a refusal the dialog is still open, and without the reject() the test would hang
        // there.
        whenShown<TfrmRestoreData>([path, account](TfrmRestoreData* d) {
            d->edt_restoredir->setText(path);
            d->edtUsername->setText(account);
            d->bt_restore->click();
            if (d->isVisible())
                d->reject();
        });
        c.ShowRestoreDialog();
    }

    // Declared before `shell`, which is built from its path, and before `main`, so that the
    // connection is destroyed before the temporary folder is removed.
    ProgramFolder home;
    FakeShell shell;
    std::unique_ptr<DataFile> main;
    std::vector<std::string> events;
};

// Pins the texts letter by letter, the button's "Restroe" and the two spaces after "Account:"
// included.
TEST_F(DataFileCommandsTest, TheRestoreDialogAsItOpens)
{
    auto c = commands();
    TfrmRestoreData d(c);
    EXPECT_EQ(d.objectName(), "TfrmRestoreData");
    EXPECT_EQ(d.windowTitle(), "Restore Data");
    EXPECT_EQ(d.edtUsername->text(), "anna");
    EXPECT_EQ(d.bt_restore->text(), "Restroe");
    EXPECT_EQ(d.bt_cancel->text(), "Cancel");
    EXPECT_EQ(d.bt_browse->toolTip(), "Browse backup file");
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Select your backup file:"));
    EXPECT_TRUE(labels.contains("Account:  "));

    // Queued before the click, because the file dialog asks for its answer during it.
    FileDialogs::setNextAnswer(QStringLiteral("/b/x.qvbak"));
    d.bt_browse->click();
    EXPECT_EQ(d.edt_restoredir->text(), "/b/x.qvbak");
    ASSERT_EQ(FileDialogs::asked().size(), 1u);
    EXPECT_EQ(FileDialogs::asked()[0].caption, "Restore Datafile from backup file:");
    EXPECT_EQ(FileDialogs::asked()[0].filter, "QVD Datafile (*.qvbak)");
    // Browsing starts in the backup folder from the settings, BakupDir.
    EXPECT_EQ(FileDialogs::asked()[0].startPath, QString::fromStdString(home.path() + "DataBackup"));
}

// Each row breaks one rule: a blank path, a blank account, and an account with a "/" in it. Two
// spaces count as empty.
TEST_F(DataFileCommandsTest, EmptyBoxesAreAskedForBeforeAnythingCloses)
{
    auto c = commands();
    const struct {
        QString path, account, message;
    } cases[] = {
        {"  ", "anna", "Please select backup file."},
        {"/b/x.qvbak", "  ", "Please input account."},
        {"/b/x.qvbak", "../anna",
         "Account include invalid character,Please input again:\r / \\ : * ? \" < > | "},
    };
    for (const auto& k : cases) {
        // Drops the box recorded for the previous row; otherwise the comparison with a single
        // message would fail from the second row on.
        MessageBox::reset();
        MessageBox::setUnattended(true);
        restoreFrom(c, k.path, k.account);
        EXPECT_EQ(shownTexts(), QStringList{k.message});
    }
    // Checked after all the rows: not one of them got as far as the disconnect.
    EXPECT_TRUE(events.empty());
}

TEST_F(DataFileCommandsTest, ADamagedBackupLeavesTheAccountAsItWasAndDoesNotRestart)
{
    const std::string before = ReadAll(dataFile());
    const QString bad = home.qpath() + "bad.qvbak";
    {
        // The unnamed stream is destroyed at the end of the statement, so the text is on disk
        // before the restore reads it.
        std::ofstream(bad.toStdString()) << "no zlib stream";
    }
    auto c = commands();
    // The blanks around the path are dropped: the question below quotes it without them.
    restoreFrom(c, "  " + bad + " ", "anna");
    EXPECT_EQ(shownTexts(),
              (QStringList{"Are you sure to restore from backup file \"" + bad + "\"? ", "Datafile error.",
                           "Decompress User's Datafile failed,please reLogin and try again."}));
    // The connection is closed for the attempt and opened again after the failure, so the user can
    // work on.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "connect"}));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_NE(main, nullptr);
    EXPECT_EQ(ReadAll(dataFile()), before);
    EXPECT_EQ(shell.settings().LoginName, "anna");
}

TEST_F(DataFileCommandsTest, AGoodBackupReplacesTheFileThenTheProgramRestartsOfferingTheAccount)
{
    ASSERT_EQ(BackupAccount(home.path(), "anna", home.path() + "good.qvbak"), BackupOk);
    const std::string good = ReadAll(dataFile());
    {
        // Replaces the whole content, which makes both outcomes visible: the backup's bytes come
        // back, and the word "damaged" must turn up in the file set aside.
        std::ofstream(dataFile(), std::ios::trunc) << "damaged";
    }
    auto c = commands();
    // Typed with a capital on purpose: the account is found whatever the case.
    restoreFrom(c, home.qpath() + "good.qvbak", "Anna");
    EXPECT_EQ(shownTexts().size(), 1); // the question only
    // No "connect" follows, since the program is about to restart and the new instance opens the
    // file itself.
    EXPECT_EQ(events, std::vector<std::string>{"disconnect"});
    EXPECT_EQ(ReadAll(dataFile()), good);
    // The replaced file is kept under this name, not deleted.
    EXPECT_EQ(ReadAll(home.path() + "Data/~tmp"), "damaged");
    // The account as its file is named; the new copy asks for the password.
    EXPECT_EQ(shell.settings().LoginName, "anna");
    EXPECT_FALSE(shell.settings().bAutoLogin);
    EXPECT_TRUE(shell.settings().LoginPassWd.empty());
    // The settings are saved before the new instance starts, so that it can offer the restored
    // account.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"save anna", "start", "exit"}));
    EXPECT_TRUE(VerifyLogin(home.path(), kInstallPassword, "anna", "secret").ok());
}

TEST_F(DataFileCommandsTest, RestoringTheLoggedInAccountNeedsABackupItsPasswordOpens)
{
    // Good files that would leave the user a file their password does not
    // open: refused with the reason, not as a damaged file.
    home.addAccount("bert", "other");
    ASSERT_EQ(BackupAccount(home.path(), "bert", home.path() + "bert.qvbak"), BackupOk);
    // Must be taken before the password changes below, so that this backup still opens with
    // "secret" only.
    ASSERT_EQ(BackupAccount(home.path(), "anna", home.path() + "anna-old.qvbak"), BackupOk);
    ASSERT_EQ(ChangePassword(home.path(), kInstallPassword, "anna", "secret", "newer", main.get()).code, 0);
    // Keeps the login in step with the changed file; the reconnect after each refusal uses this
    // digest.
    shell.settings().LoginPassWd = PasswordDigest("newer");
    const std::string before = ReadAll(dataFile());
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"bert.qvbak",
         "This backup is of another account (\"bert\"), not of the account \"anna\": nothing was "
         "restored.\rRestore it into that account, or choose a backup of \"anna\"."},
        {"anna-old.qvbak",
         "This backup was made with another password of the account \"anna\": nothing was "
         "restored.\rLog in with that password and restore it again, or restore from a later "
         "backup."},
    };
    auto c = commands();
    for (const auto& k : cases) {
        MessageBox::reset();
        MessageBox::setUnattended(true);
        // In capitals, yet still recognised as the logged-in account; otherwise the check would be
        // skipped and the backup restored.
        restoreFrom(c, home.qpath() + k.file, "ANNA");
        // Skips the first box, the question whether to restore.
        EXPECT_EQ(shownTexts().mid(1), QStringList{k.reason}) << k.file;
        ASSERT_EQ(MessageBox::shown().size(), 2u) << k.file;
        EXPECT_EQ(MessageBox::shown()[1].kind, MessageKind::Error) << k.file;
        EXPECT_EQ(ReadAll(dataFile()), before) << k.file;
        EXPECT_TRUE(shell.calls.empty()) << k.file;
        EXPECT_NE(main, nullptr) << k.file << ": not connected again";
    }

    // Into an account that is not logged in, it is restored as it is.
    MessageBox::reset();
    MessageBox::setUnattended(true);
    // No account "carl" exists here. The password check does not apply to it, and the login name
    // moves to the account restored.
    restoreFrom(c, home.qpath() + "bert.qvbak", "carl");
    EXPECT_EQ(shell.settings().LoginName, "carl");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"save carl", "start", "exit"}));
}

TEST_F(DataFileCommandsTest, CancelAtTheQuestionReconnectsAndChangesNothing)
{
    ASSERT_EQ(BackupAccount(home.path(), "anna", home.path() + "good.qvbak"), BackupOk);
    auto c = commands();
    MessageBox::setNextAnswer(MessageAnswer::Cancel);
    restoreFrom(c, home.qpath() + "good.qvbak", "anna");
    // Both events appear although the user cancelled: the connection is closed before the question
    // is asked, so cancelling has to reopen it.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "connect"}));
    EXPECT_TRUE(shell.calls.empty());
    // The current file was never set aside.
    EXPECT_FALSE(std::filesystem::exists(home.path() + "Data/~tmp"));
}

TEST_F(DataFileCommandsTest, AConnectionThatCannotBeReopenedEndsTheProgramAsAtLogout)
{
    const QString bad = home.qpath() + "bad.qvbak";
    {
        std::ofstream(bad.toStdString()) << "no zlib stream";
    }
    const std::string before = ReadAll(dataFile());
    // The restore fails on the bad file, and then the reconnect fails too. With no connection left
    // to work on, the commands log out.
    auto c = commands(false);
    restoreFrom(c, bad, "anna");
    EXPECT_EQ(shell.calls, std::vector<std::string>{"logout"});
    EXPECT_EQ(ReadAll(dataFile()), before);

    shell.calls.clear();
    events.clear();
    // The failed reconnect left `main` null, so it is opened here directly to give the compaction
    // a connection to close.
    connectMain();
    MessageBox::reset();
    MessageBox::setUnattended(true);
    // True although the reconnect fails again: the result tells of the compaction, and the lost
    // connection shows only as the logout.
    EXPECT_TRUE(c.CompactDataFile());
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "connect"}));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"logout"});
}

TEST_F(DataFileCommandsTest, ManualBackupAsksForAFileAndReports)
{
    auto c = commands();
    // One answer for each of the two backups below. The first has no extension and gets ".qvbak"
    // added; the second points into a folder that does not exist.
    FileDialogs::setNextAnswers({home.qpath() + "mine", home.qpath() + "no/such/folder/x.qvbak"});
    c.ManualBackup();
    c.ManualBackup();
    EXPECT_EQ(shownTexts(), (QStringList{"Backup succeed:\r" + home.qpath() + "mine.qvbak",
                                         "Compress Datafile fail,Please relogin and try again\rcannot write "
                                         "in the folder " +
                                             home.qpath() + "no/such/folder: No such file or directory"}));
    EXPECT_EQ(MessageBox::shown()[1].kind, MessageKind::Error);
    ASSERT_EQ(FileDialogs::asked().size(), 2u);
    EXPECT_EQ(FileDialogs::asked()[0].kind, FileDialogs::Kind::SaveFile);
    EXPECT_EQ(FileDialogs::asked()[0].caption, "Backup current user's Datafile to:");
    EXPECT_EQ(FileDialogs::asked()[0].filter, "QVD Datafile (*.qvbak)");
    EXPECT_TRUE(std::filesystem::exists(home.path() + "mine.qvbak"));
    EXPECT_NE(main, nullptr); // the connection stayed open
}

TEST_F(DataFileCommandsTest, CompactionPurgesCompactsReportsAndReconnects)
{
    {
        auto& db = main->database();
        db::Database::Batch batch(db);
        // Sets delflag on every row whose number is not a multiple of 6: 500 of the 600 are to be
        // purged and 100 stay (0, 6, ... 594). At 2000 bytes a note, about 1.2 MB shrinks to 0.2
        // MB, well below the third of the old size demanded further down.
        for (int i = 0; i < 600; ++i)
            db.exec("insert into notes (\"key\", CalKey, sub, delflag, note) values (?, 'c', 's', ?, ?)",
                    {"k" + std::to_string(i), i % 6 != 0, db::Bytes(2000, static_cast<uint8_t>(i))});
        batch.commit();
    }
    auto c = commands();
    MessageBox::setNextAnswer(MessageAnswer::Cancel);
    EXPECT_FALSE(c.CompactDataFile());
    // Unlike the restore, compaction asks first and disconnects afterwards, so a cancel leaves the
    // connection alone.
    EXPECT_TRUE(events.empty());

    const uint64_t before = FileSizeOrZero(dataFile());
    MessageBox::reset();
    MessageBox::setUnattended(true);
    EXPECT_TRUE(c.CompactDataFile());
    const uint64_t after = FileSizeOrZero(dataFile());
    EXPECT_LT(after, before / 3);
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0], QString::fromUtf8(kCompactQuestion));
    EXPECT_EQ(shownTexts()[1], QString::fromStdString(CompactReport(before, after)));
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "connect"}));
    ASSERT_NE(main, nullptr);
    // Counted through the reopened connection, which also shows that the compacted file can be
    // read.
    EXPECT_EQ(
        main->database().query("select count(*) as n from notes where \"key\" like 'k%'").row(0)["n"].asInt(),
        100);

    // An account without a data file: the only box is the message about the missing file, and the
    // question is not asked.
    shell.settings().LoginName = "ghost";
    MessageBox::reset();
    MessageBox::setUnattended(true);
    EXPECT_FALSE(c.CompactDataFile());
    EXPECT_EQ(shownTexts(),
              QStringList{QString::fromStdString(CompactMissingMessage(home.path() + "Data/ghost.qvdat"))});
}

} // namespace
