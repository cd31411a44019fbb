#include "core/store/DataFile.h"

#include "StoreTestSupport.h"
#include "core/store/Schema.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tilvaro;
using namespace tilvaro::test;
using Kind = DataFileError::Kind;

namespace {

// Holds exactly one calendar, so the row counts in the tests below start at 1.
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

// Gives the kind of error that opening ends with. If the file opens after all, the failure is
// recorded here, and the Io returned makes the caller's comparison fail too, as no test expects
// Io. An exception of another type passes through to the test.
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

// A header whose bytes were changed on purpose, with its check made to
// match again: what a forger (or a later format) would write.
void rehashHeader(std::vector<uint8_t>& bytes)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    // The check covers bytes 0 to 63, and only the first 16 bytes of the digest are stored, at 64
    // to 79.
    SHA256(bytes.data(), 64, digest);
    std::memcpy(bytes.data() + 64, digest, 16);
}

class DataFileTest : public ::testing::Test {
protected:
    // Many tests call makeFile()->path() and keep only the path. The DataFile is then gone at the
    // end of that statement, so no open object can write over bytes the test changes afterwards.
    std::unique_ptr<DataFile> makeFile(const std::string& name = "a.qvdat")
    {
        return DataFile::create(dir.file(name), "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
    }

    ScratchFolder dir;
};

} // namespace

TEST_F(DataFileTest, EveryChangeIsOnDiskAndReadsBack)
{
    auto f = makeFile();
    const auto first = ReadBytes(f->path());
    // Header and tag alone take 96 bytes; the comparisons below read at fixed offsets and need at
    // least the header to be there.
    ASSERT_GE(first.size(), 80u + 16u);
    EXPECT_EQ(std::memcmp(first.data(), "TLVDATA\x02", 8), 0);
    // Three 32-bit numbers, lowest byte first: log2 N = 10 (N = 1024), r = 8 and p = 1, as FastKdf
    // gives them.
    const uint8_t params[12] = {10, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(first.data() + 8, params, 12), 0);
    // The ciphertext is as long as the database image, with no padding, so the file size follows
    // from the image alone.
    EXPECT_EQ(first.size(), 80 + f->database().image().size() + 16);

    // A statement, a cursor post and a batch each reach the file with no save
    // called by anyone.
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Home"});
    auto t = f->database().openTable("Cals");
    t.append();
    t.setText("CalKey", NewKey());
    t.setText("CalName", "Posted");
    t.post();
    {
        // The three inserts are grouped, and the file is read only after the commit.
        db::Database::Batch batch(f->database());
        for (int i = 0; i < 3; ++i)
            f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Batch"});
        batch.commit();
    }
    const auto later = ReadBytes(f->path());
    // Same salt (same key), new nonce.
    EXPECT_EQ(std::memcmp(first.data() + 20, later.data() + 20, 16), 0);
    // Each save encrypts under the same key, so the nonce has to change; a repeated one would
    // break the encryption.
    EXPECT_NE(std::memcmp(first.data() + 36, later.data() + 36, 12), 0);

    auto again = DataFile::open(f->path(), "pass");
    // One calendar from sampleDatabase, then Home, Posted and three from the batch make 6.
    EXPECT_EQ(calendarCount(again->database()), 6u);
    EXPECT_EQ(again->database().query("select * from Cals where CalName='Posted'").rowCount(), 1u);
    // The key parameters are read from the header, as open is not given them.
    EXPECT_EQ(again->params(), FastKdf());
    // Nothing but the data file is left in the folder.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
}

TEST_F(DataFileTest, WritesTheProgramsKeyParametersByDefault)
{
    auto f = DataFile::create(dir.file("d.qvdat"), "pass", sampleDatabase(), IfExists::Refuse);
    const auto bytes = ReadBytes(f->path());
    // log2 N = 15 means N = 32768; with r = 8, scrypt needs 128 * 32768 * 8 bytes, which is 32
    // MiB.
    const uint8_t params[12] = {15, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 8, params, 12), 0);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 1u);
}

TEST_F(DataFileTest, AnEmptyDatabaseRoundTrips)
{
    const std::string path = dir.file("e.qvdat");
    DataFile::create(path, "pass", std::make_unique<db::Database>(), IfExists::Refuse, {}, FastKdf());
    // A database without tables has an image of no bytes, which leaves the 80-byte header and the
    // 16-byte tag.
    EXPECT_EQ(fs::file_size(path), 96u);
    auto f = DataFile::open(path, "pass");
    EXPECT_FALSE(HasSchema(f->database()));
    CreateSchema(f->database());
    // The second open reads the path while f is still alive, so the schema must already have been
    // saved by CreateSchema's own statements.
    EXPECT_TRUE(HasSchema(DataFile::open(path, "pass")->database()));
}

TEST_F(DataFileTest, WrongPassphraseIsRefused)
{
    const std::string path = makeFile()->path();
    // Differs from the right passphrase only in the case of one letter.
    EXPECT_EQ(openKind(path, "Pass"), Kind::WrongKey);
    EXPECT_EQ(openKind(path, ""), Kind::WrongKey);
    EXPECT_EQ(openKind(dir.file("none.qvdat"), "pass"), Kind::Missing);
}

TEST_F(DataFileTest, ADamagedByteAnywhereIsToldFromAWrongPassword)
{
    const std::string path = makeFile()->path();
    const auto good = ReadBytes(path);
    const size_t n = good.size();
    const struct {
        size_t offset;
        Kind kind;
    } cases[] = {
        {0, Kind::Damaged},      // the mark, whose header check still holds
        {6, Kind::Damaged},      // the mark's last letter
        {7, Kind::Damaged},      // the format version, without a matching header check
        {8, Kind::Damaged},      // log2 N
        {12, Kind::Damaged},     // r
        {16, Kind::Damaged},     // p
        {20, Kind::Damaged},     // salt
        {35, Kind::Damaged},     // salt's last byte
        {36, Kind::Damaged},     // nonce
        {47, Kind::Damaged},     // nonce's last byte
        {48, Kind::Damaged},     // key check
        {63, Kind::Damaged},     // key check's last byte
        {64, Kind::Damaged},     // header check
        {79, Kind::Damaged},     // header check's last byte
        {80, Kind::Damaged},     // first byte of the ciphertext
        {n / 2, Kind::Damaged},  // inside
        {n - 17, Kind::Damaged}, // last byte of the ciphertext
        {n - 16, Kind::Damaged}, // tag
        {n - 1, Kind::Damaged},  // tag's last byte
    };
    for (const auto& c : cases) {
        auto bytes = good;
        bytes[c.offset] ^= 0x01;
        WriteBytes(path, bytes);
        EXPECT_EQ(openKind(path, "pass"), c.kind) << "byte " << c.offset;
        if (c.kind == Kind::Damaged) {
            EXPECT_EQ(openKind(path, "wrong"), c.offset < 80 ? Kind::Damaged : Kind::WrongKey) << c.offset;
        }
    }
    // A changed salt or key check with a header check made to match: the
    // key check no longer fits, which is all a reader can say.
    for (const size_t offset : {size_t{20}, size_t{48}}) {
        auto bytes = good;
        bytes[offset] ^= 0x01;
        rehashHeader(bytes);
        WriteBytes(path, bytes);
        EXPECT_EQ(openKind(path, "pass"), Kind::WrongKey) << "byte " << offset;
    }
    WriteBytes(path, good);
    EXPECT_NO_THROW(DataFile::open(path, "pass"));
}

TEST_F(DataFileTest, ATruncatedOrLengthenedFileIsDamaged)
{
    const std::string path = makeFile()->path();
    const auto good = ReadBytes(path);
    // Each size must stay within good.size(), as the loop copies that many bytes from its start;
    // 4096 therefore relies on the sample image being larger than that. Five bytes hold only part
    // of the mark and still count as a damaged data file. At 96 bytes the header is whole, but the
    // 16 bytes after it are ciphertext and not the tag of an empty database.
    const size_t sizes[] = {5,
                            47,
                            64,
                            79,
                            95,
                            96 /* a header and a tag, nothing between */,
                            4096,
                            good.size() - 16,
                            good.size() - 1};
    for (const size_t size : sizes) {
        WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
        EXPECT_EQ(openKind(path, "pass"), Kind::Damaged) << "size " << size;
    }
    WriteBytes(path, {});
    // With no bytes at all there is not even the beginning of a mark, so this is not called
    // damage.
    EXPECT_EQ(openKind(path, "pass"), Kind::NotADataFile);
    auto longer = good;
    // One byte after the tag is enough for a refusal, although everything before it is intact.
    longer.push_back(0);
    WriteBytes(path, longer);
    EXPECT_EQ(openKind(path, "pass"), Kind::Damaged);
}

TEST_F(DataFileTest, EarlierAndLaterFormatsAreSaidAsSuch)
{
    const std::string path = makeFile()->path();
    const auto good = ReadBytes(path);
    // The versions on either side of 2, the one written now.
    for (const uint8_t version : {uint8_t{1}, uint8_t{3}}) {
        auto bytes = good;
        bytes[7] = version;
        // Without this the header check would fail first and the answer would be Damaged, as for
        // byte 7 in the damage test.
        rehashHeader(bytes);
        WriteBytes(path, bytes);
        // Written out instead of using openKind because the message is checked as well as the
        // kind.
        try {
            DataFile::open(path, "pass");
            // The cast to int prints the number; a uint8_t would be streamed as a character.
            ADD_FAILURE() << "version " << int{version} << " opened";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.kind(), Kind::Unsupported);
            EXPECT_NE(std::string(e.what()).find("format version " + std::to_string(version)),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(DataFileTest, OtherFilesAreNotDataFiles)
{
    // A plain SQLite database, a text file and a folder.
    const std::string sqlitePath = dir.file("plain.qvdat");
    // The image is what DataFile encrypts, here written as it is, so the file begins with SQLite's
    // own mark.
    WriteBytes(sqlitePath, sampleDatabase()->image());
    EXPECT_EQ(openKind(sqlitePath, "pass"), Kind::NotADataFile);
    const std::string text = dir.file("text.qvdat");
    // Too short for a header, like the 5-byte case of the truncation test, but these bytes do not
    // begin the mark.
    WriteBytes(text, {'[', 'F', 'O', 'R', 'M', ']', '\n'});
    EXPECT_EQ(openKind(text, "pass"), Kind::NotADataFile);
    fs::create_directory(dir.file("folder.qvdat"));
    EXPECT_EQ(openKind(dir.file("folder.qvdat"), "pass"), Kind::NotADataFile);
}

TEST_F(DataFileTest, UnreasonableKeyParametersAreRefusedBeforeDerivingAnything)
{
    // An empty optional means the parameters are accepted; otherwise it holds a reason for the
    // refusal.
    EXPECT_EQ(CheckKdfParams(KdfParams{}), std::nullopt);
    EXPECT_EQ(CheckKdfParams(FastKdf()), std::nullopt);
    // Each row is log2 N, r and p. Zero values, a large N, a large r and a large p are each tried
    // with the other numbers modest. Memory grows as 128 * N * r, so {20, 8, 1} comes to 2^7 *
    // 2^20 * 2^3 = 2^30 bytes. The last row has products that do not fit in 32 bits, so a check
    // that multiplied in that width could wrap round to a small number.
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
    // Lowest byte first, this reads as log2 N = 40 and r = p = 16777216.
    const uint8_t huge[12] = {40, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(bytes.data() + 8, huge, sizeof huge);
    WriteBytes(path, bytes);
    // The header check no longer matches, so the parameters are not even looked at. Once it is
    // made to match, they are refused for what they ask.
    EXPECT_EQ(openKind(path, "pass"), Kind::Damaged);
    rehashHeader(bytes);
    WriteBytes(path, bytes);
    EXPECT_EQ(openKind(path, "pass"), Kind::Unsupported);
}

TEST_F(DataFileTest, CreateRefusesAnExistingFileWhenAsked)
{
    const std::string path = makeFile()->path();
    // Read before the attempt, so that a refusal that had already touched the file would show.
    const auto before = ReadBytes(path);
    try {
        DataFile::create(path, "other", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
        ADD_FAILURE() << "replaced an existing file";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), Kind::Exists);
    }
    EXPECT_EQ(ReadBytes(path), before);
    // The refused attempt leaves no temporary file either.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
    // Replacing is allowed when asked for.
    DataFile::create(path, "other", sampleDatabase(), IfExists::Replace, {}, FastKdf());
    // The replacement opens with its own passphrase, so the old key went with the old content.
    EXPECT_NO_THROW(DataFile::open(path, "other"));
}

TEST_F(DataFileTest, AFailedSaveLeavesThePreviousFileAndUndoesTheChangeInMemory)
{
    auto f = makeFile();
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Kept"});
    const auto before = ReadBytes(f->path());
    {
        // Allows 1000 bytes more than the present file, while the note alone takes 200000, so the
        // save fails partway through writing. The block ends the limit before the later saves that
        // have to succeed.
        FileSizeLimit limit(before.size() + 1000);
        const db::Bytes big(200000, 0x42);
        EXPECT_THROW(f->database().exec("insert into notes (\"key\", note) values (?, ?)", {NewKey(), big}),
                     db::DbError);
        // The statement failed as a whole: the file is the previous one and
        // memory does not claim the note.
        EXPECT_EQ(ReadBytes(f->path()), before);
        EXPECT_EQ(f->database().query("select * from notes").rowCount(), 0u);
        // Memory went back to what the file holds, so the two agree again even though a save
        // failed.
        EXPECT_TRUE(f->inSync());

        // The same through a cursor, where post() is the call that saves and therefore the one
        // that throws.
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
    // Work, Kept and After.
    EXPECT_EQ(calendarCount(again->database()), 3u);
    EXPECT_EQ(again->database().query("select * from notes").rowCount(), 0u);
}

// With a save scheduler the changes wait for the owner's call: one save
// holds them all, and whatever hands the file on makes the owed save first.
TEST_F(DataFileTest, DeferredChangesShareOneSaveMadeWhenAskedOrBeforeTheFileIsHandedOn)
{
    auto f = makeFile();
    int asked = 0;
    f->setSaveScheduler([&] { ++asked; });
    const auto before = ReadBytes(f->path());
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "One"});
    auto t = f->database().openTable("Cals");
    t.append();
    t.setText("CalKey", NewKey());
    t.setText("CalName", "Two");
    t.post();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f->savePending());
    EXPECT_EQ(ReadBytes(f->path()), before);
    f->flushPendingSave();
    EXPECT_FALSE(f->savePending());
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 3u);
    // Nothing owed: nothing written.
    const auto saved = ReadBytes(f->path());
    f->flushPendingSave();
    EXPECT_EQ(ReadBytes(f->path()), saved);

    // A later change asks again; a release (a backup or restore takes the
    // file) and the end of deferring both save it.
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Three"});
    EXPECT_EQ(asked, 2);
    f->release();
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 4u);
    f->lock(std::chrono::milliseconds(0));
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Four"});
    f->setSaveScheduler({});
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 5u);
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Five"});
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 6u);

    // An owed save the owner forgot is made when the file is closed.
    f->setSaveScheduler([&] { ++asked; });
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Six"});
    const std::string path = f->path();
    f.reset();
    EXPECT_EQ(calendarCount(DataFile::open(path, "pass")->database()), 7u);
}

// A deferred save that fails takes memory back to the file, as a failed save
// at once does, and says that the changes were not stored.
TEST_F(DataFileTest, AFailedDeferredSaveLeavesThePreviousFileAndMemoryWithIt)
{
    auto f = makeFile();
    f->setSaveScheduler([] {});
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Kept"});
    f->flushPendingSave();
    const auto before = ReadBytes(f->path());
    {
        FileSizeLimit limit(before.size() + 1000);
        f->database().exec("insert into notes (\"key\", note) values (?, ?)",
                           {NewKey(), db::Bytes(200000, 0x42)});
        try {
            f->flushPendingSave();
            ADD_FAILURE() << "the save did not fail";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find("not stored"), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(f->savePending());
    EXPECT_TRUE(f->inSync());
    EXPECT_EQ(ReadBytes(f->path()), before);
    EXPECT_EQ(f->database().query("select * from notes").rowCount(), 0u);
    EXPECT_EQ(calendarCount(f->database()), 2u);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.qvdat"});
}

TEST_F(DataFileTest, WhenTheFileCannotBeReadBackMemoryStaysAheadAndSaysSo)
{
    const ScratchFolder other;
    // A folder inside the scratch folder, so that it can be removed and made again during the
    // test.
    const std::string sub = other.file("Data");
    fs::create_directory(sub);
    auto f = DataFile::create(sub + "/a.qvdat", "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
    // With the folder gone the save fails, and there is no earlier file from which memory could be
    // restored. That is the difference from the size limit test, where the file could still be
    // read.
    fs::remove_all(sub);
    EXPECT_THROW(f->database().exec("delete from Cals"), DataFileError);
    EXPECT_FALSE(f->inSync());
    fs::create_directory(sub);
    // An explicit save writes what memory holds. The delete was kept there, so the file made again
    // has no calendars.
    f->save();
    EXPECT_TRUE(f->inSync());
    EXPECT_EQ(calendarCount(DataFile::open(sub + "/a.qvdat", "pass")->database()), 0u);
}

TEST_F(DataFileTest, RekeyChangesSaltAndKeyTogetherWithItsChange)
{
    auto f = makeFile();
    const auto before = ReadBytes(f->path());
    // The change runs as part of the rekey and reaches the disk in the same save as the new key.
    f->rekey(
        "new", [](db::Database& db) { db.exec("delete from Cals"); }, FastKdf());
    const auto after = ReadBytes(f->path());
    // A new salt goes with the new passphrase, unlike an ordinary save, which keeps it.
    EXPECT_NE(std::memcmp(before.data() + 20, after.data() + 20, 16), 0);
    EXPECT_EQ(openKind(f->path(), "pass"), Kind::WrongKey);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "new")->database()), 0u);
    // Saves after a rekey use the new key.
    f->database().exec("insert into Cals (CalKey) values (?)", {NewKey()});
    // The rekey emptied the table, so only the row just added is there.
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "new")->database()), 1u);
}

TEST_F(DataFileTest, AFailedRekeyKeepsTheOldKeyTheFileAndTheDatabase)
{
    auto f = makeFile();
    const auto before = ReadBytes(f->path());
    {
        // Header and tag alone take 96 bytes, so 100 cannot hold a database with tables and the
        // write must fail.
        FileSizeLimit limit(100);
        EXPECT_THROW(f->rekey(
                         "new", [](db::Database& db) { db.exec("delete from Cals"); }, FastKdf()),
                     DataFileError);
    }
    EXPECT_EQ(ReadBytes(f->path()), before);
    // The delete had already run in memory when the write failed, and it was undone.
    EXPECT_EQ(calendarCount(f->database()), 1u);
    // The object still seals under the old key.
    f->database().exec("insert into Cals (CalKey) values (?)", {NewKey()});
    // The original calendar and the new one, read with the old passphrase.
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 2u);

    // A change that fails rolls back and nothing is written.
    const auto current = ReadBytes(f->path());
    // Here the change itself fails, before anything is written, so the error is the database's and
    // not the file's.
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
    // From here on the object belongs to the new path; the delete below must reach that file and
    // leave the old one as it was.
    EXPECT_EQ(f->path(), dir.file("b.qvdat"));
    f->database().exec("delete from Cals");
    EXPECT_EQ(ReadBytes(oldPath), oldBytes);
    EXPECT_EQ(calendarCount(DataFile::open(dir.file("b.qvdat"), "pass")->database()), 0u);
    // The old file still exists, so going back to its name is refused like any other taken name.
    EXPECT_THROW(f->saveAs(oldPath, IfExists::Refuse), DataFileError);
    EXPECT_EQ(ReadBytes(oldPath), oldBytes);
}

TEST_F(DataFileTest, CompactionShrinksTheFileUnderTheSameKey)
{
    auto f = makeFile();
    {
        // Each statement outside a batch rewrites the whole file, so 2000 separate inserts would
        // mean 2000 encrypted saves.
        db::Database::Batch batch(f->database());
        for (int i = 0; i < 2000; ++i)
            f->database().exec("insert into Schedules (\"Key\", subject) values (?, ?)",
                               {NewKey(), std::string(200, 'x')});
        batch.commit();
    }
    f->database().exec("delete from Schedules");
    // Measured after the delete: SQLite keeps freed pages in its image until a vacuum, so the file
    // is still large here.
    const auto big = fs::file_size(f->path());
    const auto salt = ReadBytes(f->path());
    f->compact();
    const auto after = ReadBytes(f->path());
    EXPECT_LT(after.size(), big / 4);
    // The salt is unchanged, as compaction is a save under the same key and not a rekey.
    EXPECT_EQ(std::memcmp(salt.data() + 20, after.data() + 20, 16), 0);
    EXPECT_EQ(calendarCount(DataFile::open(f->path(), "pass")->database()), 1u);
}

TEST_F(DataFileTest, ALockedFileIsInUseForOtherMainConnectionsOnly)
{
    const std::string path = makeFile()->path();
    DataFileOptions locking;
    locking.lock = true;
    // Long enough to show that the opener waits and then gives up, short enough not to slow the
    // tests.
    locking.lockWait = std::chrono::milliseconds(100);
    auto main = DataFile::open(path, "pass", locking);
    EXPECT_TRUE(main->holdsLock());
    try {
        // Both opens are in one process, so the lock has to belong to the open file and not to the
        // process. POSIX record locks would not conflict here.
        DataFile::open(path, "pass", locking);
        ADD_FAILURE() << "a second main connection opened";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.kind(), Kind::InUse);
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos);
    }
    // A short-lived reader does not need the lock.
    EXPECT_NO_THROW(DataFile::open(path, "pass"));
    EXPECT_TRUE(fs::exists(DataFileLockPath(path)));
    // The lock file lies beside the data file, named with a dot before the file name and .lock
    // after it.
    EXPECT_EQ(DataFileLockPath(path), dir.file(".a.qvdat.lock"));

    // A waiting opener gets the file once the holder lets go.
    std::thread release([&main] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        main.reset();
    });
    // Well above the 200 ms the holder still keeps the file, so the open succeeds by waiting and
    // not by chance of timing.
    locking.lockWait = std::chrono::seconds(10);
    std::unique_ptr<DataFile> second;
    EXPECT_NO_THROW(second = DataFile::open(path, "pass", locking));
    // Joined before the last check; a std::thread destroyed while still joinable ends the program.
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
    // The refused copy left the three bytes in place.
    EXPECT_EQ(ReadBytes(dir.file("taken")), (std::vector<uint8_t>{1, 2, 3}));
    CopyFileSafely(from, dir.file("taken"), IfExists::Replace);
    EXPECT_EQ(ReadBytes(dir.file("taken")), ReadBytes(from));
    EXPECT_THROW(CopyFileSafely(dir.file("none"), dir.file("x"), IfExists::Replace), DataFileError);
    // A missing source is noticed without leaving an empty target behind.
    EXPECT_FALSE(fs::exists(dir.file("x")));
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"a.qvdat", "copy", "taken"}));
}

TEST_F(DataFileTest, SavesWriteThroughASymbolicLinkToItsTarget)
{
    const ScratchFolder synced;
    const std::string target = synced.file("anna.qvdat");
    auto made = DataFile::create(target, "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
    // The file is closed before the link to it is opened with the lock.
    made.reset();
    const std::string link = dir.file("a.qvdat");
    fs::create_symlink(target, link);

    DataFileOptions locked;
    locked.lock = true;
    auto f = DataFile::open(link, "pass", locked);
    f->database().exec("insert into Cals (CalKey, CalName) values (?, ?)", {NewKey(), "Synced"});
    // An empty function is allowed and means the key changes with no change to the rows.
    f->rekey("new", {}, FastKdf());
    f.reset();

    // A save that renamed a new file over the path it was given would put a regular file in place
    // of the link and leave the target at the old version.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    // Work and Synced, read from the target with the new passphrase, so both the insert and the
    // rekey went through the link.
    EXPECT_EQ(calendarCount(DataFile::open(target, "new")->database()), 2u);
    // Neither folder keeps a temporary file.
    EXPECT_EQ(FolderEntries(synced.path()), std::vector<std::string>{"anna.qvdat"});
    // The lock file is named after the path that was opened, so it lies beside the link and not
    // beside the target.
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{".a.qvdat.lock", "a.qvdat"}));
}

TEST_F(DataFileTest, TheLockHolderRemovesWhatCutOffSavesLeftBehind)
{
    const std::string path = makeFile()->path();
    const auto stale = ReadBytes(path); // a whole earlier version, as a killed save leaves it
    // The temporary files of cut-off saves, and the transient copy of a
    // cut-off restore into this file.
    const std::vector<std::string> leftovers = {".a.qvdat.x1Y2z3", ".a.qvdat.ABCDEF", "a.~tmpbak"};
    // Not the data file's leftovers: another file's, or names of another form.
    const std::vector<std::string> others = {".b.qvdat.x1Y2z3", ".a.qvdat.x1Y2z3Q", "a.qvdat.x1Y2z3",
                                             ".a.qvdat.ab-de_", "b.~tmpbak"};
    for (const auto& name : leftovers)
        WriteBytes(dir.file(name), stale);
    for (const auto& name : others)
        WriteBytes(dir.file(name), {1});

    // Opening without the lock (a login check) removes nothing: a save of
    // the lock's holder may be under way.
    DataFile::open(path, "pass");
    for (const auto& name : leftovers)
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;

    DataFileOptions locked;
    locked.lock = true;
    auto f = DataFile::open(path, "pass", locked);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    for (const auto& name : others)
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;

    // A password change leaves no copy under the old key: one that appears
    // while the file is open goes with the change.
    WriteBytes(dir.file(leftovers[0]), stale);
    f->rekey("new", {}, FastKdf());
    EXPECT_FALSE(fs::exists(dir.file(leftovers[0])));
}

TEST_F(DataFileTest, ALinkPlantedAsTheLockFileIsNotFollowed)
{
    const std::string path = makeFile()->path();
    const ScratchFolder elsewhere;
    const std::string outside = elsewhere.file("created-by-lock");
    // The link's target does not exist, so an open that followed it and created the file would
    // leave a trace in the other folder.
    fs::create_symlink(outside, DataFileLockPath(path));
    DataFileOptions locked;
    locked.lock = true;
    // No waiting, as the refusal has nothing to do with another holder.
    locked.lockWait = std::chrono::milliseconds(0);
    EXPECT_THROW(DataFile::open(path, "pass", locked), DataFileError);
    EXPECT_FALSE(fs::exists(outside));

    // Nor does a new file go through a dangling link planted in its place.
    const std::string planted = dir.file("new.qvdat");
    fs::create_symlink(outside, planted);
    try {
        DataFile::create(planted, "pass", sampleDatabase(), IfExists::Refuse, {}, FastKdf());
        ADD_FAILURE() << "created through a dangling link";
    } catch (const DataFileError& e) {
        // A dangling link counts as an existing file, although a check that follows links would
        // report nothing there.
        EXPECT_EQ(e.kind(), Kind::Exists);
    }
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(DataFileTest, PipesAndHugeFilesAreRefusedAtOnce)
{
    const std::string fifo = dir.file("fifo.qvdat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open would wait here for a writer forever.
    EXPECT_EQ(openKind(fifo, "pass"), Kind::NotADataFile);

    // A sparse file: large, yet it takes no room.
    const std::string huge = dir.file("huge.qvdat");
    const auto good = ReadBytes(makeFile()->path());
    // The huge file starts as a good one, so its mark and header are right and only the size can
    // be the reason for the refusal.
    WriteBytes(huge, good);
    // One byte past 2 GiB.
    fs::resize_file(huge, (uint64_t{2} << 30) + 1);
    try {
        DataFile::open(huge, "pass");
        ADD_FAILURE() << "a 2 GiB file opened";
    } catch (const DataFileError& e) {
        // Too large shares its kind with files that lack the mark, so the message is what tells
        // the two apart.
        EXPECT_EQ(e.kind(), Kind::NotADataFile);
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}
