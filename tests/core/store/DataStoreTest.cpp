/*
 * Exercises the handling of account data files against real files in a scratch folder: finding and
 * listing them, connecting and disconnecting, purging deleted rows and writing the template. The
 * fixture seals an account under a passphrase made from the install password and a password
 * digest, so a test has to reuse the same pair to open that file again. Tests that may show
 * messages collect them in a sink and check their number as well as their text, so an extra
 * message fails too. What was stored is mostly checked by opening the file anew, not by asking the
 * object that wrote it.
 */
#include "core/store/DataStore.h"

#include "StoreTestSupport.h"
#include "core/store/Schema.h"
#include "core/util/LineCodec.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

const std::string kInstall = "install-pw";

class DataStoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no account carries over from one test to
    // the next. The folder has to exist before makeAccount writes into it.
    DataStoreTest() { fs::create_directories(dataFolder()); }

    // File names are appended to this directly, so the result has to end in a separator.
    std::string dataFolder() const { return DataFolderOf(home.folder()); }

    /// An account file sealed for the digest, with a schema and the given rows.
    std::string makeAccount(const std::string& fileName, const std::string& digest)
    {
        auto db = std::make_unique<db::Database>();
        CreateSchema(*db);
        // The username is "x" whatever the file is called, so a lookup that finds "Anna" can only
        // have gone by the file name.
        db->exec("insert into USERINFO (username, pwd) values (?, ?)", {"x", digest});
        const std::string path = dataFolder() + fileName;
        // The database is moved into the file here, so schema and rows have to be in place before
        // this call. With Refuse, a test that reuses a name does not silently replace its earlier
        // account.
        DataFile::create(path, AccountPassphrase(kInstall, digest), std::move(db), IfExists::Refuse, {},
                         FastKdf());
        return path;
    }

    ScratchFolder home;
};

} // namespace

TEST_F(DataStoreTest, AccountFilesAreFoundWithoutRegardToCase)
{
    const std::string anna = makeAccount("Anna.qvdat", "D");
    for (const char* typed : {"Anna", "anna", "ANNA", "aNNa"})
        EXPECT_EQ(FindAccountFile(dataFolder(), typed), anna) << typed;
    // The beginning of a name is not enough: "Ann" must not find Anna.qvdat, and an empty name
    // finds nothing.
    EXPECT_EQ(FindAccountFile(dataFolder(), "Ann"), std::nullopt);
    EXPECT_EQ(FindAccountFile(dataFolder(), ""), std::nullopt);

    // An exact match wins over one that differs in case.
    const std::string lower = makeAccount("anna.qvdat", "D");
    EXPECT_EQ(FindAccountFile(dataFolder(), "anna"), lower);
    EXPECT_EQ(FindAccountFile(dataFolder(), "Anna"), anna);
    // "ANNA" matches neither file exactly, so order decides: 'A' is 65 and 'a' is 97, which puts
    // Anna.qvdat before anna.qvdat. The two can only exist side by side where file names are
    // case-sensitive.
    EXPECT_EQ(FindAccountFile(dataFolder(), "ANNA"), anna); // first by name

    // A folder is no data file.
    fs::create_directory(dataFolder() + "Dir.qvdat");
    EXPECT_EQ(FindAccountFile(dataFolder(), "Dir"), std::nullopt);
}

TEST_F(DataStoreTest, ANameWithAPathNeverLeavesTheDataFolder)
{
    // A file that a name with a path in it would reach.
    makeAccount("Anna.qvdat", "D");
    WriteBytes(home.file("Outside.qvdat"), {1});
    fs::create_directories(dataFolder() + "sub");
    WriteBytes(dataFolder() + "sub/Inner.qvdat", {1});
    // "../Data/Anna" leads back to an account that does exist, so it has to be turned down for its
    // form and not for want of a file. The backslash counts as a separator on Windows. The last
    // two names contain control characters, a newline and the byte 1.
    for (const char* typed :
         {"../Outside", "..", "../Data/Anna", "sub/Inner", "sub\\Inner", "/etc/passwd", "Anna\n", "An\x01na"})
        EXPECT_EQ(FindAccountFile(dataFolder(), typed), std::nullopt) << typed;
}

TEST_F(DataStoreTest, ListAccountsSortsByNameAndSkipsOtherFiles)
{
    // The mixed case tells the sort orders apart: by plain byte order Carl would come before bob,
    // while the expected list has Anna, bob, Carl, zed. Carl's extension is in capitals to show
    // that it is matched without regard to case as well.
    for (const char* name : {"zed.qvdat", "Anna.qvdat", "bob.qvdat", "Carl.QVDAT"})
        makeAccount(name, "D");
    WriteBytes(dataFolder() + "notes.txt", {1});
    // Nothing is left of this name once the extension is taken off, so it is no account.
    WriteBytes(dataFolder() + ".qvdat", {1});
    WriteBytes(dataFolder() + "Anna.qvdat.bak", {1});
    WriteBytes(dataFolder() + "Anna.~tmpbak", {1});
    fs::create_directory(dataFolder() + "Folder.qvdat");
    // The lock file of a main connection is no account.
    DataFileOptions locking;
    locking.lock = true;
    // Has to stay alive until the list is read, so that bob is listed while his file is locked.
    auto held = DataFile::open(dataFolder() + "bob.qvdat", AccountPassphrase(kInstall, "D"), locking);
    EXPECT_EQ(ListAccounts(dataFolder()), (std::vector<std::string>{"Anna", "bob", "Carl", "zed"}));
    // The path returned keeps the spelling on disk, including the extension in capitals.
    EXPECT_EQ(FindAccountFile(dataFolder(), "carl"), dataFolder() + "Carl.QVDAT");
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ListAccounts(home.file("nosuch")).empty());
}

TEST_F(DataStoreTest, TheMainConnectionHoldsTheAccountsLock)
{
    const std::string digest = PasswordDigest("secret");
    makeAccount("Anna.qvdat", digest);
    RecordingSink sink;
    auto main = ConnectDataFile(home.folder(), kInstall, "anna", digest, sink, std::chrono::milliseconds(50));
    ASSERT_TRUE(main);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(main->holdsLock());

    // Another spelling of the name reaches the same file, so the lock of the first connection
    // stops this one too.
    auto second =
        ConnectDataFile(home.folder(), kInstall, "Anna", digest, sink, std::chrono::milliseconds(50));
    EXPECT_FALSE(second);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, kDataFileInUseMessage);

    EXPECT_TRUE(DisconnectDataFile(main, sink));
    // A successful disconnect empties the caller's pointer, and the connect that follows shows
    // that the lock went with it.
    EXPECT_FALSE(main);
    second = ConnectDataFile(home.folder(), kInstall, "Anna", digest, sink, std::chrono::milliseconds(50));
    EXPECT_TRUE(second);
    EXPECT_EQ(sink.shown.size(), 1u);
}

TEST_F(DataStoreTest, TheFileOpenedAtLoginBecomesTheConnectionWithTheLockAndAnyLaterSave)
{
    const std::string digest = PasswordDigest("secret");
    const std::string path = makeAccount("Anna.qvdat", digest);
    const std::string passphrase = AccountPassphrase(kInstall, digest);
    // Counts only calendars whose names begin with n, which are the ones this test adds.
    const auto rows = [](DataFile& f) {
        return f.database()
            .query("select CalKey from Cals where CalName like 'n%' order by CalName")
            .rowCount();
    };

    // Unchanged since the login read it: taken over as it is.
    {
        RecordingSink sink;
        auto atLogin = DataFile::open(path, passphrase);
        // Kept only to compare addresses, since atLogin is empty once it has been moved into the
        // call.
        DataFile* before = atLogin.get();
        auto main = ConnectDataFile(home.folder(), kInstall, "anna", digest, sink,
                                    std::chrono::milliseconds(50), std::move(atLogin));
        ASSERT_TRUE(main);
        EXPECT_EQ(main.get(), before);
        EXPECT_TRUE(main->holdsLock());
        EXPECT_TRUE(sink.shown.empty());
        // It is the main connection: a second copy is turned away.
        EXPECT_FALSE(
            ConnectDataFile(home.folder(), kInstall, "anna", digest, sink, std::chrono::milliseconds(0)));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, kDataFileInUseMessage);
    }

    // Another copy saved between the login's read and the lock: what it saved
    // is read in first, and the next save keeps both changes.
    {
        RecordingSink sink;
        auto atLogin = DataFile::open(path, passphrase);
        {
            // The inner scope closes this copy before the connect below, while atLogin still holds
            // what it read before the insert.
            auto other = DataFile::open(path, passphrase);
            other->database().exec("insert into Cals (CalKey, CalName) values (?, 'n1')", {NewKey()});
        }
        auto main = ConnectDataFile(home.folder(), kInstall, "anna", digest, sink,
                                    std::chrono::milliseconds(50), std::move(atLogin));
        ASSERT_TRUE(main);
        EXPECT_EQ(rows(*main), 1u);
        main->database().exec("insert into Cals (CalKey, CalName) values (?, 'n2')", {NewKey()});
        // Closed first, so that the count below comes from the file: n1 from the other copy and n2
        // from this one make 2.
        main.reset();
        EXPECT_EQ(rows(*DataFile::open(path, passphrase)), 2u);
    }

    // The account's file is held by a running copy: in use, as without the
    // handover.
    {
        RecordingSink sink;
        auto holder = ConnectDataFile(home.folder(), kInstall, "anna", digest, sink);
        ASSERT_TRUE(holder);
        // A plain open asks for no lock, so it succeeds although the holder is running. Only the
        // connect is refused.
        auto atLogin = DataFile::open(path, passphrase);
        EXPECT_FALSE(ConnectDataFile(home.folder(), kInstall, "anna", digest, sink,
                                     std::chrono::milliseconds(0), std::move(atLogin)));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, kDataFileInUseMessage);
    }

    // The password was changed meanwhile: the old key no longer reads the
    // file, and the old digest cannot open it either.
    {
        RecordingSink sink;
        auto atLogin = DataFile::open(path, passphrase);
        // From here on the file is sealed for "other", so this block has to stay last: the ones
        // above open it with the passphrase for "secret".
        DataFile::open(path, passphrase)
            ->rekey(AccountPassphrase(kInstall, PasswordDigest("other")), {}, FastKdf());
        EXPECT_FALSE(ConnectDataFile(home.folder(), kInstall, "anna", digest, sink,
                                     std::chrono::milliseconds(0), std::move(atLogin)));
        ASSERT_EQ(sink.shown.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this checks how
        // the text begins.
        EXPECT_EQ(sink.shown[0].text.rfind("Datebase connection error,please restart tilvaro\r", 0), 0u);
        // No lock is left behind: the new password connects at once.
        auto retry = ConnectDataFile(home.folder(), kInstall, "anna", PasswordDigest("other"), sink,
                                     std::chrono::milliseconds(0));
        EXPECT_TRUE(retry);
    }
}

TEST_F(DataStoreTest, AConnectionThatCannotOpenSaysSo)
{
    makeAccount("Anna.qvdat", PasswordDigest("secret"));
    WriteBytes(dataFolder() + "Text.qvdat", {'h', 'i'});
    // A lock file that cannot be made stands for a folder the user may not
    // write to (a folder in its place fails for root too).
    makeAccount("Bea.qvdat", PasswordDigest("secret"));
    // Bea's data file and digest are both good, which leaves the lock file as the only reason to
    // fail.
    fs::create_directory(DataFileLockPath(dataFolder() + "Bea.qvdat"));
    // A restart mends none of these: the message says which it is.
    const struct {
        const char* name;
        std::string digest;
        // A piece of text that has to occur somewhere in the message, after the opening that all
        // the cases share.
        std::string reason;
    } cases[] = {
        {"Anna", PasswordDigest("wrong"), "Anna.qvdat"},
        {"Nobody", PasswordDigest("secret"), "has no data file in " + dataFolder()},
        {"Text", PasswordDigest("secret"), "is not a Tilvaro data file"},
        {"../Data/Anna", PasswordDigest("secret"), "has no data file"},
        {"Bea", PasswordDigest("secret"), "Cannot open the lock file"},
    };
    for (const auto& c : cases) {
        // A new sink for each case keeps the expected count at one.
        RecordingSink sink;
        EXPECT_FALSE(
            ConnectDataFile(home.folder(), kInstall, c.name, c.digest, sink, std::chrono::milliseconds(0)));
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        const std::string& text = sink.shown[0].text;
        EXPECT_EQ(text.rfind("Datebase connection error,please restart tilvaro\r", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.reason << " in " << text;
        EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    }
}

TEST_F(DataStoreTest, DisconnectSavesWhatAnEarlierSaveCouldNotAndOtherwiseKeepsTheConnection)
{
    const std::string digest = PasswordDigest("secret");
    makeAccount("Anna.qvdat", digest);
    RecordingSink sink;
    auto main = ConnectDataFile(home.folder(), kInstall, "Anna", digest, sink);
    ASSERT_TRUE(main);
    // The folder goes away: the save fails and nothing can be read back.
    const std::string moved = home.file("Moved");
    fs::rename(dataFolder(), moved);
    // The insert also writes the file, so a failed save comes out of exec as a DbError. The row
    // stays in memory, which is why the connection is then out of step with the disk.
    EXPECT_THROW(main->database().exec("insert into Cals (CalKey) values (?)", {NewKey()}), db::DbError);
    EXPECT_FALSE(main->inSync());
    EXPECT_FALSE(DisconnectDataFile(main, sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "Close datafile connection failed");
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    // The refused disconnect must leave the pointer set, because this object holds the only copy
    // of the unsaved row.
    ASSERT_TRUE(main);
    // Once the folder is back, closing stores the change.
    fs::rename(moved, dataFolder());
    EXPECT_TRUE(DisconnectDataFile(main, sink));
    EXPECT_EQ(sink.shown.size(), 1u);
    auto again = DataFile::open(dataFolder() + "Anna.qvdat", AccountPassphrase(kInstall, digest));
    EXPECT_EQ(again->database().query("select * from Cals").rowCount(), 1u);
}

TEST_F(DataStoreTest, PurgeRemovesSoftDeletedRowsAndGoesOnPastAFailure)
{
    const std::string digest = PasswordDigest("secret");
    const std::string path = makeAccount("Anna.qvdat", digest);
    auto f = DataFile::open(path, AccountPassphrase(kInstall, digest));
    db::Database& db = f->database();
    // Gives each of the four tables one live row and one deleted row, so a correct purge leaves
    // exactly one.
    for (int del = 0; del <= 1; ++del) {
        const bool deleted = del == 1;
        db.exec("insert into Cals (CalKey, delflag) values (?, ?)", {NewKey(), deleted});
        db.exec("insert into Schedules (\"Key\", delflag) values (?, ?)", {NewKey(), deleted});
        db.exec("insert into todolist (\"Key\", delflag) values (?, ?)", {NewKey(), deleted});
        db.exec("insert into notes (\"key\", delflag) values (?, ?)", {NewKey(), deleted});
    }
    // With its table renamed, the purge of notes fails while the other three can still go through.
    db.exec("alter table notes rename to notes_gone");
    RecordingSink sink;
    PurgeDeletedRows(db, sink);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "Clear deleted Notes error");
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    // The purge is on disk.
    auto again = DataFile::open(path, AccountPassphrase(kInstall, digest));
    for (const char* table : {"Cals", "Schedules", "todolist"}) {
        EXPECT_EQ(again->database().query(std::string("select * from ") + table).rowCount(), 1u) << table;
        EXPECT_EQ(
            again->database().query(std::string("select * from ") + table + " where delflag=1").rowCount(),
            0u);
    }
    // Both rows are still there, the live and the deleted one, as the purge never reached the
    // renamed table.
    EXPECT_EQ(again->database().query("select * from notes_gone").rowCount(), 2u);

    // With every table there, each message has its own table.
    db.exec("alter table notes_gone rename to notes");
    // The reverse of the first round: now three tables are missing and only notes can be purged.
    for (const char* table : {"Cals", "Schedules", "todolist"})
        db.exec(std::string("drop table ") + table);
    RecordingSink all;
    PurgeDeletedRows(db, all);
    std::vector<std::string> texts;
    for (const auto& m : all.shown)
        texts.push_back(m.text);
    // Compared as a whole list, so the order of the messages is fixed along with their wording.
    EXPECT_EQ(texts, (std::vector<std::string>{"delete Cals error", "Clear deleted Appointments error",
                                               "Clear deleted Todo-Items error"}));
    // The notes purge still ran after three failures and removed the deleted row, leaving 1 of 2.
    EXPECT_EQ(db.query("select * from notes").rowCount(), 1u);
}

TEST_F(DataStoreTest, TheTemplateHoldsTablesNoUserAndOneTickedCalendar)
{
    const std::string path = home.file("resd.dll");
    // The template is sealed with the install password alone, as there is no user yet whose digest
    // could go into a passphrase.
    WriteTemplate(path, kInstall, FastKdf());
    auto t = DataFile::open(path, kInstall);
    db::Database& db = t->database();
    EXPECT_TRUE(HasSchema(db));
    EXPECT_EQ(db.query("select * from USERINFO").rowCount(), 0u);
    const db::Query cals = db.query("select * from Cals where delflag=False");
    ASSERT_EQ(cals.rowCount(), 1u);
    EXPECT_TRUE(IsKeyText(cals.row(0)["CalKey"].asText()));
    EXPECT_EQ(cals.row(0)["CalName"].asText(), kDefaultCalendarName);
    EXPECT_EQ(cals.row(0)["Color"].asText(), kDefaultCalendarColor);
    EXPECT_EQ(cals.row(0)["Show"].asText(), "True");
    for (const char* table : {"Schedules", "todolist", "notes"})
        EXPECT_EQ(db.query(std::string("select * from ") + table).rowCount(), 0u) << table;
    // The file opens only with the password it was written with; the default one is refused by an
    // exception.
    EXPECT_THROW(DataFile::open(path, kDefaultDataFilePassword), DataFileError);
}
