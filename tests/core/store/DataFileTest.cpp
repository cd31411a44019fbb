#include "core/store/DataFile.h"

#include "StoreTestSupport.h"
#include "core/store/Schema.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace tilvaro;
using namespace tilvaro::test;
using Kind = DataFileError::Kind;

namespace {

std::unique_ptr<db::Database> sampleDatabase()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    db->exec("insert into Cals (CalKey, CalName, Color) values (?, ?, ?)", {NewKey(), "Work", "clRed"});
    return db;
}

size_t calendarCount(db::Database& db)
{
    return db.query("select * from Cals").rowCount();
}

Kind openKind(const std::string& path, const std::string& passphrase)
{
    try {
        DataFile::open(path, passphrase);
    } catch (const DataFileError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the file opened";
    return Kind::Io;
}

class DataFileTest : public ::testing::Test {
protected:
    std::unique_ptr<DataFile> makeFile(const std::string& name = "a.qvdat")
    {
        return DataFile::create(dir.file(name), "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
    }

    ScratchFolder dir;
};

}  // namespace

TEST_F(DataFileTest, EveryChangeIsOnDiskAndReadsBack)
{
    auto f = makeFile();
    const auto first = ReadBytes(f->path());
    ASSERT_GE(first.size(), 48u + 16u);
    EXPECT_EQ(std::memcmp(first.data(), "TLVDATA\x01", 8), 0);
    const uint8_t params[12] = {10, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(first.data() + 8, params, 12), 0);
    EXPECT_EQ(first.size(), 48 + f->database().image().size() + 16);

    // A statement, a cursor post and a batch each reach the file with no save
    // called by anyone.
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Home"});
    auto t = f->database().openTable("Cals");
    t.append();
    t.setText("CalKey", NewKey());
    t.setText("CalName", "Posted");
    t.post();
    {
        db::Database::Batch batch(f->database());
        for (int i = 0; i < 3; ++i)
            f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Batch"});
        batch.commit();
    }
    const auto later = ReadBytes(f->path());
    // Same salt (same key), new nonce.
    EXPECT_EQ(std::memcmp(first.data() + 20, later.data() + 20, 16), 0);
    EXPECT_NE(std::memcmp(first.data() + 36, later.data() + 36, 12), 0);

    auto again = DataFile::open(f->path(), "pass");
    EXPECT_EQ(calendarCount(again->database()), 6u);
    EXPECT_EQ(again->database().query("select * from Cals where CalName='Posted'").rowCount(), 1u);
    EXPECT_EQ(again->params(), FastKdf());
    // Nothing but the data file is left in the folder.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
}

TEST_F(DataFileTest, WritesTheProgramsKeyParametersByDefault)
{
    auto f = DataFile::create(dir.file("d.qvdat"), "pass", sampleDatabase(), IfExists::Refuse);
    const auto bytes = ReadBytes(f->path());
    const uint8_t params[12] = {15, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 8, params, 12), 0);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 1u);
}

TEST_F(DataFileTest, AnEmptyDatabaseRoundTrips)
{
    const std::string path = dir.file("e.qvdat");
    DataFile::create(path, "pass", std::make_unique<db::Database>(), IfExists::Refuse, {}, FastKdf());
    EXPECT_EQ(fs::file_size(path), 64u);
    auto f = DataFile::open(path, "pass");
    EXPECT_FALSE(HasSchema(f->database()));
    CreateSchema(f->database());
    EXPECT_TRUE(HasSchema(DataFile::open(path, "pass")->database()));
}

TEST_F(DataFileTest, WrongPassphraseIsRefused)
{
    const std::string path = makeFile()->path();
    EXPECT_EQ(openKind(path, "Pass"), Kind::WrongKeyOrDamaged);
    EXPECT_EQ(openKind(path, ""), Kind::WrongKeyOrDamaged);
    EXPECT_EQ(openKind(dir.file("none.qvdat"), "pass"), Kind::Missing);
}

TEST_F(DataFileTest, ADamagedByteAnywhereIsRefused)
{
    const std::string path = makeFile()->path();
    const auto good = ReadBytes(path);
    const size_t n = good.size();
    const struct {
        size_t offset;
        Kind kind;
    } cases[] = {
        {0, Kind::NotADataFile},           // the mark
        {6, Kind::NotADataFile},           // the mark's last letter
        {7, Kind::Unsupported},            // the format version
        {8, Kind::WrongKeyOrDamaged},      // log2 N: another key
        {12, Kind::WrongKeyOrDamaged},     // r
        {16, Kind::Unsupported},           // p becomes 0
        {20, Kind::WrongKeyOrDamaged},     // salt
        {35, Kind::WrongKeyOrDamaged},     // salt's last byte
        {36, Kind::WrongKeyOrDamaged},     // nonce
        {47, Kind::WrongKeyOrDamaged},     // nonce's last byte
        {48, Kind::WrongKeyOrDamaged},     // first byte of the ciphertext
        {n / 2, Kind::WrongKeyOrDamaged},  // inside
        {n - 17, Kind::WrongKeyOrDamaged}, // last byte of the ciphertext
        {n - 16, Kind::WrongKeyOrDamaged}, // tag
        {n - 1, Kind::WrongKeyOrDamaged},  // tag's last byte
    };
    for (const auto& c : cases) {
        auto bytes = good;
        bytes[c.offset] ^= 0x01;
        WriteBytes(path, bytes);
        EXPECT_EQ(openKind(path, "pass"), c.kind) << "byte " << c.offset;
    }
    WriteBytes(path, good);
    EXPECT_NO_THROW(DataFile::open(path, "pass"));
}

TEST_F(DataFileTest, ATruncatedOrLengthenedFileIsRefused)
{
    const std::string path = makeFile()->path();
    const auto good = ReadBytes(path);
    const struct {
        size_t size;
        Kind kind;
    } cases[] = {
        {0, Kind::NotADataFile},
        {5, Kind::Damaged},
        {47, Kind::Damaged},
        {48, Kind::Damaged},
        {63, Kind::Damaged},
        {64, Kind::WrongKeyOrDamaged}, // a header and a tag, nothing between
        {4096, Kind::WrongKeyOrDamaged},
        {good.size() - 16, Kind::WrongKeyOrDamaged},
        {good.size() - 1, Kind::WrongKeyOrDamaged},
    };
    for (const auto& c : cases) {
        WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(c.size)));
        EXPECT_EQ(openKind(path, "pass"), c.kind) << "size " << c.size;
    }
    auto longer = good;
    longer.push_back(0);
    WriteBytes(path, longer);
    EXPECT_EQ(openKind(path, "pass"), Kind::WrongKeyOrDamaged);
}

TEST_F(DataFileTest, OtherFilesAreNotDataFiles)
{
    // A plain SQLite database, a text file and a folder.
    const std::string sqlitePath = dir.file("plain.qvdat");
    WriteBytes(sqlitePath, sampleDatabase()->image());
    EXPECT_EQ(openKind(sqlitePath, "pass"), Kind::NotADataFile);
    const std::string text = dir.file("text.qvdat");
    WriteBytes(text, {'[', 'F', 'O', 'R', 'M', ']', '\n'});
    EXPECT_EQ(openKind(text, "pass"), Kind::NotADataFile);
    fs::create_directory(dir.file("folder.qvdat"));
    EXPECT_EQ(openKind(dir.file("folder.qvdat"), "pass"), Kind::NotADataFile);
}

TEST_F(DataFileTest, UnreasonableKeyParametersAreRefusedBeforeDerivingAnything)
{
    EXPECT_EQ(CheckKdfParams(KdfParams{}), std::nullopt);
    EXPECT_EQ(CheckKdfParams(FastKdf()), std::nullopt);
    const KdfParams refused[] = {
        {0, 8, 1},
        {21, 1, 1},
        {31, 8, 1},
        {20, 8, 1} /* 1 GiB */,
        {15, 0, 1},
        {15, 8, 0},
        {15, 8, 4096},
        {15, 1u << 20, 1},
        {18, 8, 16} /* too much work */,
        {15, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& k : refused)
        EXPECT_NE(CheckKdfParams(k), std::nullopt) << k.log2N << " " << k.r << " " << k.p;

    const std::string path = makeFile()->path();
    auto bytes = ReadBytes(path);
    const uint8_t huge[12] = {40, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(bytes.data() + 8, huge, sizeof huge);
    WriteBytes(path, bytes);
    EXPECT_EQ(openKind(path, "pass"), Kind::Unsupported);
}

TEST_F(DataFileTest, CreateRefusesAnExistingFileWhenAsked)
{
    const std::string path = makeFile()->path();
    const auto before = ReadBytes(path);
    try {
        DataFile::create(path, "other", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
        ADD_FAILURE() << "replaced an existing file";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), Kind::Exists);
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
    // Replacing is allowed when asked for.
    DataFile::create(path, "other", sampleDatabase(), IfExists::Replace, {}, FastKdf());
    EXPECT_NO_THROW(DataFile::open(path, "other"));
}

TEST_F(DataFileTest, AFailedSaveLeavesThePreviousFileAndUndoesTheChangeInMemory)
{
    auto f = makeFile();
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Kept"});
    const auto before = ReadBytes(f->path());
    {
        FileSizeLimit limit(before.size() + 1000);
        const db::Bytes big(200000, 0x42);
        EXPECT_THROW(f->database().exec("insert into notes (\"key\", note) values (?, ?)", {NewKey(), big}),
                     db::DbError);
        // The statement failed as a whole: the file is the previous one and
        // memory does not claim the note.
        EXPECT_EQ(ReadBytes(f->path()), before);
        EXPECT_EQ(f->database().query("select * from notes").rowCount(), 0u);
        EXPECT_TRUE(f->inSync());

        auto t = f->database().openTable("notes");
        t.append();
        t.setText("key", NewKey());
        t.setBytes("note", big);
        EXPECT_THROW(t.post(), db::DbError);
        EXPECT_EQ(f->database().query("select * from notes").rowCount(), 0u);
    }
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
    // Later changes save as before, without the failed ones.
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "After"});
    auto again = DataFile::open(f->path(), "pass");
    EXPECT_EQ(calendarCount(again->database()), 3u);
    EXPECT_EQ(again->database().query("select * from notes").rowCount(), 0u);
}

TEST_F(DataFileTest, WhenTheFileCannotBeReadBackMemoryStaysAheadAndSaysSo)
{
    const ScratchFolder other;
    const std::string sub = other.file("Data");
    fs::create_directory(sub);
    auto f = DataFile::create(sub + "/a.qvdat", "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
    fs::remove_all(sub);
    EXPECT_THROW(f->database().exec("delete from Cals"), DataFileError);
    EXPECT_FALSE(f->inSync());
    fs::create_directory(sub);
    f->save();
    EXPECT_TRUE(f->inSync());
    EXPECT_EQ(calendarCount(DataFile::open(sub + "/a.qvdat", "pass")->database()), 0u);
}

TEST_F(DataFileTest, RekeyChangesSaltAndKeyTogetherWithItsChange)
{
    auto f = makeFile();
    const auto before = ReadBytes(f->path());
    f->rekey(
        "new", [](db::Database& db) { db.exec("delete from Cals"); }, FastKdf());
    const auto after = ReadBytes(f->path());
    EXPECT_NE(std::memcmp(before.data() + 20, after.data() + 20, 16), 0);
    EXPECT_EQ(openKind(f->path(), "pass"), Kind::WrongKeyOrDamaged);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "new")->database()), 0u);
    // Saves after a rekey use the new key.
    f->database().exec("insert into Cals (CalKey) values (?)", {NewKey()});
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "new")->database()), 1u);
}

TEST_F(DataFileTest, AFailedRekeyKeepsTheOldKeyTheFileAndTheDatabase)
{
    auto f = makeFile();
    const auto before = ReadBytes(f->path());
    {
        FileSizeLimit limit(100);
        EXPECT_THROW(f->rekey(
                         "new", [](db::Database& db) { db.exec("delete from Cals"); }, FastKdf()),
                     DataFileError);
    }
    EXPECT_EQ(ReadBytes(f->path()), before);
    EXPECT_EQ(calendarCount(f->database()), 1u);
    // The object still seals under the old key.
    f->database().exec("insert into Cals (CalKey) values (?)", {NewKey()});
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 2u);

    // A change that fails rolls back and nothing is written.
    const auto current = ReadBytes(f->path());
    EXPECT_THROW(f->rekey(
                     "new", [](db::Database& db) { db.exec("insert into nosuch values (1)"); }, FastKdf()),
                 db::DbError);
    EXPECT_EQ(ReadBytes(f->path()), current);
    EXPECT_NO_THROW(DataFile::open(f->path(), "pass"));
}

TEST_F(DataFileTest, SaveAsGoesOnWithTheNewFile)
{
    auto f = makeFile();
    const std::string oldPath = f->path();
    const auto oldBytes = ReadBytes(oldPath);
    f->saveAs(dir.file("b.qvdat"), IfExists::Refuse);
    EXPECT_EQ(f->path(), dir.file("b.qvdat"));
    f->database().exec("delete from Cals");
    EXPECT_EQ(ReadBytes(oldPath), oldBytes);
    EXPECT_EQ(calendarCount(DataFile::open(dir.file("b.qvdat"), "pass")->database()), 0u);
    EXPECT_THROW(f->saveAs(oldPath, IfExists::Refuse), DataFileError);
    EXPECT_EQ(ReadBytes(oldPath), oldBytes);
}

TEST_F(DataFileTest, CompactionShrinksTheFileUnderTheSameKey)
{
    auto f = makeFile();
    {
        db::Database::Batch batch(f->database());
        for (int i = 0; i < 2000; ++i)
            f->database().exec("insert into Schedules (\"Key\", subject) values (?, ?)",
                               {NewKey(), std::string(200, 'x')});
        batch.commit();
    }
    f->database().exec("delete from Schedules");
    const auto big = fs::file_size(f->path());
    const auto salt = ReadBytes(f->path());
    f->compact();
    const auto after = ReadBytes(f->path());
    EXPECT_LT(after.size(), big / 4);
    EXPECT_EQ(std::memcmp(salt.data() + 20, after.data() + 20, 16), 0);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 1u);
}

TEST_F(DataFileTest, ALockedFileIsInUseForOtherMainConnectionsOnly)
{
    const std::string path = makeFile()->path();
    DataFileOptions locking;
    locking.lock = true;
    locking.lockWait = std::chrono::milliseconds(100);
    auto main = DataFile::open(path, "pass", locking);
    EXPECT_TRUE(main->holdsLock());
    try {
        DataFile::open(path, "pass", locking);
        ADD_FAILURE() << "a second main connection opened";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), Kind::InUse);
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos);
    }
    // A short-lived reader does not need the lock.
    EXPECT_NO_THROW(DataFile::open(path, "pass"));
    EXPECT_TRUE(fs::exists(DataFileLockPath(path)));
    EXPECT_EQ(DataFileLockPath(path), dir.file(".a.qvdat.lock"));

    // A waiting opener gets the file once the holder lets go.
    std::thread release([&main] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        main.reset();
    });
    locking.lockWait = std::chrono::seconds(10);
    std::unique_ptr<DataFile> second;
    EXPECT_NO_THROW(second = DataFile::open(path, "pass", locking));
    release.join();
    EXPECT_TRUE(second && second->holdsLock());
}

TEST_F(DataFileTest, CopyFileSafelyNeverReplacesWhenToldNot)
{
    const std::string from = makeFile()->path();
    CopyFileSafely(from, dir.file("copy"), IfExists::Refuse);
    EXPECT_EQ(ReadBytes(dir.file("copy")), ReadBytes(from));
    WriteBytes(dir.file("taken"), {1, 2, 3});
    EXPECT_THROW(CopyFileSafely(from, dir.file("taken"), IfExists::Refuse), DataFileError);
    EXPECT_EQ(ReadBytes(dir.file("taken")), (std::vector<uint8_t>{1, 2, 3}));
    CopyFileSafely(from, dir.file("taken"), IfExists::Replace);
    EXPECT_EQ(ReadBytes(dir.file("taken")), ReadBytes(from));
    EXPECT_THROW(CopyFileSafely(dir.file("none"), dir.file("x"), IfExists::Replace), DataFileError);
    EXPECT_FALSE(fs::exists(dir.file("x")));
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"a.qvdat", "copy", "taken"}));
}
