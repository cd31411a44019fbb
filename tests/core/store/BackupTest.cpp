/*
 * Tests the making, rotating and restoring of account backups against real files in a scratch
 * folder, plus the shrinking of a data file and the texts shown for these jobs. A backup is the
 * data file wrapped in a zlib stream, so the tests build and read such streams with zlib itself
 * instead of asking the code under test to judge its own output. The rotation tests feed plain
 * text through the exit path and read the numbered slots back; the restore tests need a real
 * encrypted account. Many refusals are checked twice, by the result returned and by comparing the
 * files or the folder listing with what was there before.
 */
#include "core/store/Backup.h"

#include "StoreTestSupport.h"
#include "core/store/Accounts.h"
#include "core/store/DataStore.h"
#include "core/util/LineCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// One value must serve the template, the account and each login: it is mixed into the passphrase,
// so a file made with another install password would not open in these tests.
const std::string kInstall = "install-pw";

std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// compressBound gives the worst case for the buffer; compress2 then writes the real length back
// into size, and the vector is cut to it. Level 0 stores the bytes without compressing.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, int level = 9)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// The length in expected is an upper bound, not a demand: shorter content comes back at its real
// size. The spare byte keeps the buffer non-empty for 0, and lets a stream one byte too long come
// back longer, so that a comparison fails; anything beyond that fails as an inflate error.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t expected)
{
    std::vector<uint8_t> out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, in.data(), static_cast<uLong>(in.size())), Z_OK);
    out.resize(size);
    return out;
}

// Google Test builds a new fixture for each test, so slots, accounts and changed settings do not
// carry over from one test to the next. Loops inside a test do share the folder.
class BackupTest : public ::testing::Test {
protected:
    BackupTest()
    {
        // Only these two folders exist at the start. Tests that compare the listing of the whole
        // scratch folder rely on that; the template's folder appears only once an account is made.
        fs::create_directories(home.path() / "Data");
        fs::create_directories(home.path() / "DataBackup");
        settings.LoginName = "Anna";
        settings.BakupDir = (home.path() / "DataBackup").string();
        settings.AutoBakupSum = 3;
    }

    // The file name is appended directly, so the folder has to come with its closing separator.
    std::string data(const std::string& file) const { return DataFolderOf(home.folder()) + file; }
    // The name is fixed to Anna. A test that changes LoginName has to build its slot names itself.
    std::string slot(int n) const { return AutoBackupName(settings.BakupDir, "Anna", n); }

    /// An exit: the data file holds `content`, then the automatic backup runs.
    bool exitWith(const std::string& content)
    {
        // The content is not a valid data file, which is fine here: an automatic backup copies the
        // bytes without opening them as a database.
        WriteBytes(data("Anna.qvdat"), Bytes(content));
        return AutoBackup(home.folder(), settings);
    }

    std::string backedUp(int n) const
    {
        // The bound of 64 KiB suits the short texts of the rotation tests; larger content must be
        // inflated by the test with its own size.
        const auto bytes = Inflate(ReadBytes(slot(n)), 1 << 16);
        return std::string(bytes.begin(), bytes.end());
    }

    /// A real account (password "secret") with its template.
    void makeAccount(const std::string& name)
    {
        fs::create_directories(home.path() / "Res");
        // A test with several accounts calls this more than once, so the template is written the
        // first time only and then shared.
        if (!fs::exists(TemplatePathOf(home.folder())))
            WriteTemplate(TemplatePathOf(home.folder()), kInstall, FastKdf());
        // ASSERT macros need a function returning void. A failure here ends this helper, not the
        // test that called it.
        ASSERT_TRUE(CreateAccount(home.folder(), kInstall, name, "secret", "secret").ok());
    }

    // The account name is no part of the key: two accounts with the same password and install
    // password get the same passphrase. The tests about foreign backups depend on that.
    std::string passphrase(const std::string& pw = "secret") const
    {
        return AccountPassphrase(kInstall, PasswordDigest(pw));
    }

    ScratchFolder home;
    Settings settings;
};

TEST_F(BackupTest, ExitsFillTheSlotsThenRotateOldestOut)
{
    for (const char* content : {"first", "second", "third"})
        ASSERT_TRUE(exitWith(content));
    EXPECT_EQ(backedUp(1), "first");
    EXPECT_EQ(backedUp(2), "second");
    EXPECT_EQ(backedUp(3), "third");

    // All three slots are full now, so "first" is dropped, "second" moves from 2 to 1, "third"
    // from 3 to 2, and the new backup takes slot 3.
    ASSERT_TRUE(exitWith("fourth"));
    EXPECT_EQ(backedUp(1), "second");
    EXPECT_EQ(backedUp(2), "third");
    EXPECT_EQ(backedUp(3), "fourth");
    EXPECT_FALSE(fs::exists(slot(4)));
    EXPECT_EQ(FolderEntries(settings.BakupDir).size(), 3u);
}

// Slot 1 is always the oldest: a gap (a slot the user deleted, or a rotation
// cut off between its moves) is closed by moving the later slots down in
// order, so the next backup goes above all of them.
TEST_F(BackupTest, GapsAreClosedInOrderSoTheNextBackupIsTheNewest)
{
    const struct {
        const char* what;
        std::vector<int> present; // slot n holds the backup "bN"
        // Expected contents from slot 1 upwards; the length of the list is also the number of
        // slots in use afterwards.
        std::vector<std::string> after;
    } cases[] = {
        {"slot 1 missing", {2, 3}, {"b2", "b3", "new"}},
        {"cut after the oldest went and 2 moved to 1", {1, 3}, {"b1", "b3", "new"}},
        {"only the newest left", {3}, {"b3", "new"}},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so the slots of the previous case have to go first.
        for (int n = 1; n <= 3; ++n)
            fs::remove(slot(n));
        for (int n : c.present)
            WriteBytes(slot(n), Deflate(Bytes("b" + std::to_string(n))));
        ASSERT_TRUE(exitWith("new")) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(backedUp(static_cast<int>(i) + 1), c.after[i]) << c.what << ", slot " << i + 1;
        // The slot above the last expected one must be empty. With only b3 present, b3 moves to
        // slot 1 and "new" goes to slot 2, so a file still in slot 3 would be a copy left behind.
        EXPECT_FALSE(fs::exists(slot(static_cast<int>(c.after.size()) + 1))) << c.what;
    }
}

// Six backups into three slots, each rotation cut off after its first move:
// the slots still end with the three newest, oldest first.
TEST_F(BackupTest, CutOffRotationsStillKeepTheNewestBackups)
{
    for (const char* content : {"1st", "2nd", "3rd"})
        ASSERT_TRUE(exitWith(content));
    // In the first round the cut leaves 2nd in slot 1, a gap, and 3rd in slot 3. The exit moves
    // 3rd to slot 2 and puts 4th into slot 3. The gap already makes the room, so no further backup
    // may be deleted; otherwise 3rd would be lost here.
    for (const char* content : {"4th", "5th", "6th"}) {
        // The state a cut leaves: the oldest deleted, slot 2 moved to 1, slot 3 not yet moved.
        fs::remove(slot(1));
        fs::rename(slot(2), slot(1));
        ASSERT_TRUE(exitWith(content));
    }
    EXPECT_EQ(backedUp(1), "4th");
    EXPECT_EQ(backedUp(2), "5th");
    EXPECT_EQ(backedUp(3), "6th");
}

// A backup cut off while it is written leaves its temporary file beside the
// slots; the next automatic backup removes those and nothing else.
TEST_F(BackupTest, AnAutomaticBackupRemovesTheTemporaryFilesOfCutOffOnes)
{
    const std::string dir = settings.BakupDir + "/";
    const std::vector<std::string> leftovers = {"..Anna_QvdBakupFile_next.qvbak.Ab12Cd",
                                                "..Anna_QvdBakupFile_next.qvbak.x9Y8z7"};
    for (const auto& name : leftovers)
        WriteBytes(dir + name, Bytes("half a backup"));
    // Same shape and same random ending, but another account: the cleanup has to match the login
    // name and not just the pattern of a temporary file.
    WriteBytes(dir + "..Bert_QvdBakupFile_next.qvbak.Ab12Cd", Bytes("Bert's, not ours"));
    ASSERT_TRUE(exitWith("first"));
    EXPECT_EQ(
        FolderEntries(settings.BakupDir),
        (std::vector<std::string>{"..Bert_QvdBakupFile_next.qvbak.Ab12Cd", "Anna_QvdBakupFile_1.qvbak"}));
}

TEST_F(BackupTest, SlotCountsBelowOneKeepOneBackup)
{
    // Both values act as a single slot, so "new" pushes "old" out. The second round starts with
    // the "new" of the first still in slot 1, which must be replaced too.
    for (int sum : {0, -4}) {
        settings.AutoBakupSum = sum;
        ASSERT_TRUE(exitWith("old"));
        ASSERT_TRUE(exitWith("new"));
        EXPECT_EQ(backedUp(1), "new") << sum;
        EXPECT_EQ(FolderEntries(settings.BakupDir), std::vector<std::string>{"Anna_QvdBakupFile_1.qvbak"});
    }
}

TEST_F(BackupTest, AReadOnlyOldestSlotIsMovedAsideAndTheRotationGoesOn)
{
    for (const char* content : {"first", "second", "third"})
        ASSERT_TRUE(exitWith(content));
    // On POSIX the right to delete a file comes from its folder, so the system would let this one
    // go. That it survives is a decision of the rotation, which respects the missing write
    // permission.
    fs::permissions(slot(1), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(exitWith("fourth"));
    EXPECT_EQ(backedUp(1), "second");
    EXPECT_EQ(backedUp(3), "fourth");
    std::vector<std::string> aside;
    // The key in the name differs on each run, so the file is recognised by length: 38 characters
    // of braced key stand where a slot name has one digit. The zeros serve only to give that
    // length.
    for (const auto& name : FolderEntries(settings.BakupDir))
        if (name.size() ==
            std::string("Anna_QvdBakupFile_{00000000-0000-0000-0000-000000000000}.qvbak").size())
            aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Inflate(ReadBytes(settings.BakupDir + "/" + aside[0]), 100), Bytes("first"));
}

TEST_F(BackupTest, AFailedMoveWritesNoBackupAndLosesNone)
{
    // The name with a key text is too long for the file system, so the
    // read-only oldest slot can be neither deleted nor moved aside.
    settings.LoginName = std::string(200, 'a');
    // With 200 letters a slot name has 221 bytes, within the usual limit of 255 for a file name.
    // With a 38-character key instead of the digit it would have 258, so only the move aside
    // fails.
    const auto name = [&](int n) { return AutoBackupName(settings.BakupDir, settings.LoginName, n); };
    for (int n = 1; n <= 3; ++n)
        WriteBytes(name(n), Deflate(Bytes("slot" + std::to_string(n))));
    fs::permissions(name(1), fs::perms::owner_read);
    WriteBytes(data(settings.LoginName + ".qvdat"), Bytes("now"));

    // Asking for the next path and running the backup must both give up at slot 1. Going on would
    // move slot 2 over the oldest backup, which the loop below would notice.
    EXPECT_EQ(NextAutoBackupPath(home.folder(), settings), std::nullopt);
    EXPECT_FALSE(AutoBackup(home.folder(), settings));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Inflate(ReadBytes(name(n)), 100), Bytes("slot" + std::to_string(n)));
}

// A full disk at exit: the new backup cannot be written. The rotation that
// would have deleted the oldest one to make room has not run, so every
// earlier backup is still there, in its slot.
TEST_F(BackupTest, ABackupThatCannotBeWrittenCostsNoEarlierOne)
{
    for (const char* content : {"first", "second", "third"})
        ASSERT_TRUE(exitWith(content));
    std::vector<uint8_t> grown(1 << 20);
    uint32_t x = 12345;
    // A linear congruential generator with a fixed seed: the same bytes on each run, and hardly
    // compressible. The top byte is taken because the low bits of such a generator repeat after a
    // short period. The overflow of the unsigned type is intended and wraps modulo 2^32.
    for (auto& b : grown) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 24);
    }
    WriteBytes(data("Anna.qvdat"), grown);
    {
        // 64 KiB against 1 MiB of content, so the write has to fail part of the way. The limit
        // ends with this block, before the successful backup below.
        FileSizeLimit limit(64 << 10);
        EXPECT_FALSE(AutoBackup(home.folder(), settings));
        std::string slotPath;
        // The same failure again through the call that tells its code. The path is handed out only
        // on success, so it stays empty here.
        EXPECT_EQ(BackupToNextSlot(home.folder(), settings, &slotPath), BackupCompressFailed);
        EXPECT_TRUE(slotPath.empty());
    }
    EXPECT_EQ(backedUp(1), "first");
    EXPECT_EQ(backedUp(2), "second");
    EXPECT_EQ(backedUp(3), "third");
    EXPECT_EQ(FolderEntries(settings.BakupDir).size(), 3u);

    // With room again, the rotation goes on as before and says where.
    std::string slotPath;
    ASSERT_EQ(BackupToNextSlot(home.folder(), settings, &slotPath), BackupOk);
    EXPECT_EQ(slotPath, slot(3));
    EXPECT_EQ(backedUp(1), "second");
    // Inflated directly, since this content is larger than backedUp allows for.
    EXPECT_EQ(Inflate(ReadBytes(slot(3)), grown.size()), grown);
    EXPECT_EQ(FolderEntries(settings.BakupDir).size(), 3u);
}

TEST_F(BackupTest, TheBackupFolderFallsBackToDataBackupAndRelativePathsCountFromTheProgramFolder)
{
    settings.BakupDir = (home.path() / "gone").string() + "/";
    // The fallback folder is removed too, so the call has to create it and not merely name it.
    fs::remove_all(home.path() / "DataBackup");
    EXPECT_EQ(PrepareBackupFolder(home.folder(), settings), (home.path() / "DataBackup").string());
    EXPECT_TRUE(fs::is_directory(home.path() / "DataBackup"));
    // The call writes the folder it chose back into the settings, so later slot names are built
    // from the folder really used.
    EXPECT_EQ(settings.BakupDir, (home.path() / "DataBackup").string());

    fs::create_directories(home.path() / "mine");
    settings.BakupDir = "mine/";
    EXPECT_EQ(PrepareBackupFolder(home.folder(), settings), (home.path() / "mine").string());
}

// The sealed bytes do not compress: the backup stores them as they are, in
// one zlib stream any inflater reads, and costs no deflating.
TEST_F(BackupTest, ABackupIsTheWholeFileAsOneZlibStreamOfStoredBlocks)
{
    // 3 MiB do not fit into one stored block, so the stream has to consist of many.
    std::vector<uint8_t> content(3 << 20);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>((i * 7919u) >> 5);
    WriteBytes(data("Anna.qvdat"), content);
    // The file is Anna.qvdat: the account is found whatever the case of the name given.
    ASSERT_EQ(BackupAccount(home.folder(), "anna", home.file("b.qvbak")), BackupOk);
    // The size limit below leaves room for blocks as small as 16 KiB: 3145728 / 16384 + 1 is 193
    // blocks, at 5 bytes each 965, and with the stream's 6 bytes at most 971 more than the
    // content.
    const auto stream = ReadBytes(home.file("b.qvbak"));
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1], 0x01); // the header of level 0
    // Five bytes for each stored block of at most 64 KiB, and the stream's own six.
    EXPECT_LE(stream.size(), content.size() + 5 * (content.size() / 16384 + 1) + 6);
    EXPECT_EQ(Inflate(stream, content.size()), content);
}

// Backups written before (level 9) and by other tools (any level) restore.
TEST_F(BackupTest, BackupsOfEveryLevelRestore)
{
    makeAccount("Anna");
    const auto good = ReadBytes(data("Anna.qvdat"));
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        const std::string file = home.file("level" + std::to_string(level) + ".qvbak");
        WriteBytes(file, Deflate(good, level));
        // Damaged anew in each round, so that the good bytes found afterwards can only come from
        // this level's backup and not from the round before.
        WriteBytes(data("Anna.qvdat"), Bytes("damaged"));
        const RestoreResult r = RestoreBackup(home.folder(), file, "Anna", passphrase());
        ASSERT_TRUE(r.ok()) << r.detail;
        EXPECT_EQ(ReadBytes(data("Anna.qvdat")), good);
    }
}

TEST_F(BackupTest, BackupFailuresKeepAnEarlierFileOfThatName)
{
    WriteBytes(home.file("b.qvbak"), Bytes("earlier"));
    EXPECT_EQ(BackupAccount(home.folder(), "Nobody", home.file("b.qvbak")), BackupCopyFailed);
    // 1 MiB is far beyond the 100 bytes allowed below even if it were compressed, as deflate
    // shrinks data by little more than a thousand to one.
    WriteBytes(data("Anna.qvdat"), std::vector<uint8_t>(1 << 20, 'x'));
    {
        FileSizeLimit limit(100);
        EXPECT_EQ(BackupAccount(home.folder(), "Anna", home.file("b.qvbak")), BackupCompressFailed);
    }
    // A target folder that does not exist counts as a failure to write the compressed file, not as
    // a failure to copy the data file.
    EXPECT_EQ(BackupAccount(home.folder(), "Anna", home.file("no/such/folder/b.qvbak")),
              BackupCompressFailed);
    EXPECT_EQ(ReadBytes(home.file("b.qvbak")), Bytes("earlier"));
    // The full listing also proves that none of the failed attempts left a temporary file beside
    // the target.
    EXPECT_EQ(FolderEntries(home.path()), (std::vector<std::string>{"Data", "DataBackup", "b.qvbak"}));

    // The path appears in the success text only. Code 7 stands for a number without a text of its
    // own, which gets the general message.
    const struct {
        int code;
        std::string text;
        bool error;
    } reports[] = {
        {0, "Backup succeed:\r/x/b.qvbak", false},
        {1, "Copy Datafile fail,Please relogin and try again", true},
        {2, "Compress Datafile fail,Please relogin and try again", true},
        {7, "Backup fail,unknown error,Please relogin and try again", true},
    };
    for (const auto& r : reports) {
        EXPECT_EQ(BackupResultMessage(r.code, "/x/b.qvbak").text, r.text);
        EXPECT_EQ(BackupResultMessage(r.code, "/x/b.qvbak").error, r.error);
    }
}

TEST_F(BackupTest, RestoreReplacesADamagedDataFileAndKeepsItAsTmp)
{
    makeAccount("Anna");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("good.qvbak")), BackupOk);
    const auto good = ReadBytes(data("Anna.qvdat"));
    WriteBytes(data("Anna.qvdat"), Bytes("damaged"));
    // Makes sure that the damage really stops a login; without this the successful login after the
    // restore would prove nothing.
    ASSERT_FALSE(VerifyLogin(home.folder(), kInstall, "Anna", "secret").ok());

    const RestoreResult r = RestoreBackup(home.folder(), home.file("good.qvbak"), "Anna", passphrase());
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(r.target, data("Anna.qvdat"));
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), good);
    // The replaced file is kept even though it was damaged, so a restore can be undone by hand.
    EXPECT_EQ(ReadBytes(data("~tmp")), Bytes("damaged"));
    EXPECT_TRUE(VerifyLogin(home.folder(), kInstall, "Anna", "secret").ok());
    EXPECT_FALSE(fs::exists(data("Anna.~tmpbak")));
}

// A restore cut off by a crash leaves whole data files behind: its transient
// copy and the temporary file of the kept previous one. The next restore
// removes them, whichever case of the name it is given.
TEST_F(BackupTest, ARestoreRemovesWhatCutOffRestoresLeftBehind)
{
    makeAccount("Anna");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("good.qvbak")), BackupOk);
    const auto whole = ReadBytes(data("Anna.qvdat"));
    // In order: the unfinished copy of the kept previous file, an unfinished write of the data
    // file itself, and the transient inflated copy.
    const std::vector<std::string> leftovers = {".~tmp.Ab12Cd", ".Anna.qvdat.x1Y2z3", "Anna.~tmpbak"};
    for (const auto& name : leftovers)
        WriteBytes(data(name), whole);

    const RestoreResult r = RestoreBackup(home.folder(), home.file("good.qvbak"), "anna", passphrase());
    ASSERT_TRUE(r.ok()) << r.detail;
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(data(name))) << name;
    EXPECT_FALSE(fs::exists(data("anna.~tmpbak")));
    // The kept file is the one this restore replaced, not something taken from the leftovers.
    EXPECT_EQ(ReadBytes(data("~tmp")), whole);
}

TEST_F(BackupTest, ABadBackupLeavesTheAccountExactlyAsItWas)
{
    makeAccount("Anna");
    makeAccount("Bert");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("good.qvbak")), BackupOk);
    const auto good = ReadBytes(home.file("good.qvbak"));
    const auto annaFile = ReadBytes(data("Anna.qvdat"));
    auto cut = good;
    cut.resize(cut.size() / 2);
    auto flipped = good;
    // One flipped bit in the middle of the stream, with its length unchanged.
    flipped[flipped.size() / 2] ^= 0x40;
    // The last 100 bytes of the data file are missing, but the file is then wrapped in a fresh
    // stream. Inflating succeeds, so only the check of the data file itself can refuse it.
    auto cutInside = annaFile;
    cutInside.resize(annaFile.size() - 100);

    const struct {
        const char* what;
        std::vector<uint8_t> backup;
        // Empty in these cases: damage has to be found without the key of the account.
        std::optional<std::string> passphrase;
    } cases[] = {
        {"not a zlib stream", annaFile, std::nullopt},
        {"an empty file", {}, std::nullopt},
        {"a stream cut short", cut, std::nullopt},
        {"a changed byte", flipped, std::nullopt},
        {"a stream of something else", Deflate(Bytes("hello, world")), std::nullopt},
        {"a stream of a cut data file", Deflate(cutInside), std::nullopt},
    };
    const auto bertBefore = ReadBytes(data("Bert.qvdat"));
    // The restore leaves its lock file behind, as the program does; nothing else.
    auto entries = FolderEntries(home.path() / "Data");
    // Creating the account may have left the lock file already, and the comparison needs it
    // exactly once.
    if (std::find(entries.begin(), entries.end(), ".Bert.qvdat.lock") == entries.end())
        entries.push_back(".Bert.qvdat.lock");
    std::sort(entries.begin(), entries.end());
    for (const auto& c : cases) {
        WriteBytes(home.file("bad.qvbak"), c.backup);
        const RestoreResult r = RestoreBackup(home.folder(), home.file("bad.qvbak"), "Bert", c.passphrase);
        EXPECT_EQ(r.outcome, RestoreOutcome::Damaged) << c.what << ": " << r.detail;
        EXPECT_EQ(ReadBytes(data("Bert.qvdat")), bertBefore) << c.what;
        EXPECT_EQ(FolderEntries(home.path() / "Data"), entries) << c.what;
    }
    EXPECT_TRUE(VerifyLogin(home.folder(), kInstall, "Bert", "secret").ok());

    const RestoreResult missing = RestoreBackup(home.folder(), home.file("none.qvbak"), "Bert", std::nullopt);
    EXPECT_EQ(missing.outcome, RestoreOutcome::CopyFailed);
    // The backup is a good one, so the refusal can only come from the name, which would lead out
    // of the data folder.
    EXPECT_EQ(RestoreBackup(home.folder(), home.file("good.qvbak"), "../Bert", std::nullopt).outcome,
              RestoreOutcome::InvalidAccount);
    EXPECT_EQ(ReadBytes(data("Bert.qvdat")), bertBefore);
}

TEST_F(BackupTest, RestoringIntoANewNameCreatesItsFileThatLogsInOnlyUnderTheOldName)
{
    makeAccount("Anna");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    // Without a passphrase the owner of the backup is not checked, which is what lets Anna's file
    // become Carl's.
    const RestoreResult r = RestoreBackup(home.folder(), home.file("anna.qvbak"), "Carl", std::nullopt);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(r.target, data("Carl.qvdat"));
    EXPECT_FALSE(fs::exists(data("~tmp"))); // there was nothing to keep
    // The key fits, as both passwords are the same; the login is refused because the file belongs
    // to another name. It is reported like a wrong password.
    EXPECT_EQ(VerifyLogin(home.folder(), kInstall, "Carl", "secret").outcome, LoginOutcome::InvalidPassword);
    // The file is Anna's: under her name it opens.
    EXPECT_NE(DataFile::open(data("Carl.qvdat"), passphrase()), nullptr);
}

TEST_F(BackupTest, RestoreIsRefusedWhileTheAccountIsInUse)
{
    makeAccount("Anna");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    DataFileOptions held;
    held.lock = true;
    auto main = DataFile::open(data("Anna.qvdat"), passphrase(), held);
    const auto before = ReadBytes(data("Anna.qvdat"));
    // The short wait keeps the test quick: the lock is held throughout, so waiting longer could
    // not help. The lower-case name must run into the lock of Anna.qvdat as well.
    const RestoreResult r = RestoreBackup(home.folder(), home.file("anna.qvbak"), "anna", std::nullopt,
                                          std::chrono::milliseconds(100));
    EXPECT_EQ(r.outcome, RestoreOutcome::InUse);
    EXPECT_EQ(r.detail, kDataFileInUseMessage);
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before);
    // Closing the file gives up its lock, so the same restore now goes through.
    main.reset();
    EXPECT_TRUE(RestoreBackup(home.folder(), home.file("anna.qvbak"), "anna", std::nullopt).ok());
}

TEST_F(BackupTest, TheMainConnectionLetsGoForARestoreAndReadsTheRestoredFileBack)
{
    makeAccount("Anna");
    DataFileOptions held;
    held.lock = true;
    auto main = DataFile::open(data("Anna.qvdat"), passphrase(), held);
    // Must be in the file before the backup is taken, with no explicit save between them; the
    // second row comes after the backup and must vanish with the restore.
    main->database().exec("insert into Cals (CalKey, CalName, delflag) values ('{OLD}', 'Backed up', 0)");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    main->database().exec("insert into Cals (CalKey, CalName, delflag) values ('{NEW}', 'Later', 0)");

    main->release();
    // Read only after the release, so that the comparison below covers just the time in which the
    // file is let go.
    const auto before = ReadBytes(data("Anna.qvdat"));
    // While let go, nothing reaches the file: not a change, not a save.
    EXPECT_THROW(main->database().exec("delete from Cals"), db::DbError);
    EXPECT_THROW(main->save(), DataFileError);
    EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before);

    ASSERT_TRUE(RestoreBackup(home.folder(), home.file("anna.qvbak"), "Anna", passphrase()).ok());
    // Taking the lock again also reads the file anew. Old content kept in memory would still show
    // the later row, and a save would write it over the restored file.
    main->lock(std::chrono::milliseconds(100));
    const auto names = main->database().query("select CalKey from Cals where CalKey in ('{OLD}', '{NEW}')");
    ASSERT_EQ(names.rowCount(), 1u);
    EXPECT_EQ(names.row(0)["CalKey"].asText(), "{OLD}");
    // Held again: a second holder is refused, and changes are saved.
    EXPECT_EQ(RestoreBackup(home.folder(), home.file("anna.qvbak"), "Anna", std::nullopt,
                            std::chrono::milliseconds(50))
                  .outcome,
              RestoreOutcome::InUse);
    main->database().exec("insert into Cals (CalKey, CalName, delflag) values ('{AFTER}', 'After', 0)");
    // Closed first, so that the row found next was read from the disk through a new connection.
    main.reset();
    EXPECT_EQ(DataFile::open(data("Anna.qvdat"), passphrase())
                  ->database()
                  .query("select CalKey from Cals where CalKey = '{AFTER}'")
                  .rowCount(),
              1u);
}

// What the window refuses for the logged-in account, with its reason: a
// backup the account's password opens only when it is the account's own.
TEST_F(BackupTest, ARestoreRefusesGoodFilesThatTheAccountCannotUse)
{
    makeAccount("Anna");
    // Bert has Anna's new password, so his file opens with her key: its name check tells.
    ASSERT_TRUE(CreateAccount(home.folder(), kInstall, "Bert", "newer", "newer").ok());
    ASSERT_TRUE(CreateAccount(home.folder(), kInstall, "Cleo", "cleos", "cleos").ok());
    // Has to be taken before the password change below, and anna.qvbak after it: the first is
    // Anna's own but no longer opens with her key.
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna-old.qvbak")), BackupOk);
    ASSERT_EQ(BackupAccount(home.folder(), "Bert", home.file("bert.qvbak")), BackupOk);
    ASSERT_EQ(BackupAccount(home.folder(), "Cleo", home.file("cleo.qvbak")), BackupOk);
    ASSERT_EQ(ChangePassword(home.folder(), kInstall, "Anna", "secret", "newer").code, 0);
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    // One changed byte inside the data file, in a good zlib stream.
    auto inner = Inflate(ReadBytes(home.file("anna.qvbak")), 1 << 22);
    // Deflating the changed bytes gives the stream a matching checksum again, so the zlib layer
    // finds nothing wrong and the data file's own check has to.
    inner[inner.size() / 2] ^= 0x01;
    WriteBytes(home.file("changed.qvbak"), Deflate(inner));

    // The order of causes matters for the message. Bert's file opens with Anna's key but is not
    // hers. Cleo's does not open, yet is reported as another account's and not as one with another
    // password. Damage gets no message here.
    const struct {
        const char* file;
        RestoreOutcome outcome;
        std::string other;
        std::string message;
    } cases[] = {
        {"changed.qvbak", RestoreOutcome::Damaged, "", ""},
        {"bert.qvbak", RestoreOutcome::OtherAccount, "Bert",
         "This backup is of another account (\"Bert\"), not of the account \"Anna\": nothing was "
         "restored.\rRestore it into that account, or choose a backup of \"Anna\"."},
        {"cleo.qvbak", RestoreOutcome::OtherAccount, "Cleo",
         "This backup is of another account (\"Cleo\"), not of the account \"Anna\": nothing was "
         "restored.\rRestore it into that account, or choose a backup of \"Anna\"."},
        {"anna-old.qvbak", RestoreOutcome::OtherPassword, "",
         "This backup was made with another password of the account \"Anna\": nothing was restored.\rLog in "
         "with that password and restore it again, or restore from a later backup."},
    };
    const auto before = ReadBytes(data("Anna.qvdat"));
    const auto entries = FolderEntries(home.path() / "Data");
    for (const auto& c : cases) {
        const RestoreResult r = RestoreBackup(home.folder(), home.file(c.file), "anna", passphrase("newer"));
        EXPECT_EQ(r.outcome, c.outcome) << c.file << ": " << r.detail;
        EXPECT_EQ(r.otherAccount, c.other) << c.file;
        EXPECT_EQ(RestoreRefusedMessage(r, "Anna"), c.message) << c.file;
        EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before) << c.file;
        EXPECT_EQ(FolderEntries(home.path() / "Data"), entries) << c.file;
    }
    EXPECT_TRUE(VerifyLogin(home.folder(), kInstall, "Anna", "newer").ok());
    // The same account and key accept the right backup, so the refusals above were due to the
    // files and not to the state of the account.
    EXPECT_TRUE(RestoreBackup(home.folder(), home.file("anna.qvbak"), "anna", passphrase("newer")).ok());
}

// A small stream can stand for gigabytes: the inflation stops at the size
// of a data file, and a backup larger than that is refused, not written out.
TEST_F(BackupTest, ARestoreStopsInflatingAtTheSizeLimitOfADataFile)
{
    makeAccount("Anna");
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    // The limit is set from the real file: size - 1 is one byte too small and must refuse it,
    // while size itself must let it through, so the limit is inclusive.
    const uint64_t size = fs::file_size(data("Anna.qvdat"));
    // 8 MiB of zeros deflate to a few kilobytes, so the size of the backup file says nothing about
    // what it inflates to.
    WriteBytes(home.file("zeros.qvbak"), Deflate(std::vector<uint8_t>(8u << 20, 0)));
    const auto before = ReadBytes(data("Anna.qvdat"));
    for (const char* file : {"anna.qvbak", "zeros.qvbak"}) {
        const RestoreResult r = RestoreBackup(home.folder(), home.file(file), "Anna", passphrase(),
                                              std::chrono::seconds(2), size - 1);
        EXPECT_EQ(r.outcome, RestoreOutcome::Damaged) << file;
        // Zeros are no data file and would be refused as damaged anyway. Only the text shows that
        // the size limit was the reason.
        EXPECT_NE(r.detail.find("inflates to more than " + std::to_string(size - 1) + " bytes"),
                  std::string::npos)
            << r.detail;
        EXPECT_EQ(ReadBytes(data("Anna.qvdat")), before) << file;
        EXPECT_FALSE(fs::exists(data("Anna.~tmpbak"))) << file;
    }
    EXPECT_TRUE(RestoreBackup(home.folder(), home.file("anna.qvbak"), "Anna", passphrase(),
                              std::chrono::seconds(2), size)
                    .ok());
}

// Saves keep a linked data file a link (a sync folder); so does a restore.
TEST_F(BackupTest, ARestoreKeepsALinkedDataFileALink)
{
    makeAccount("Anna");
    fs::create_directories(home.path() / "sync");
    const fs::path synced = home.path() / "sync" / "Anna.qvdat";
    // The real file moves to the other folder and a link takes its place under the old name.
    fs::rename(data("Anna.qvdat"), synced);
    fs::create_symlink(synced, data("Anna.qvdat"));
    ASSERT_EQ(BackupAccount(home.folder(), "Anna", home.file("anna.qvbak")), BackupOk);
    const auto backedUpFile = ReadBytes(synced.string());
    WriteBytes(synced.string(), Bytes("damaged"));

    const RestoreResult r = RestoreBackup(home.folder(), home.file("anna.qvbak"), "Anna", passphrase());
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(fs::is_symlink(data("Anna.qvdat")));
    // The restored bytes have to arrive in the file the link points to; replacing the link by a
    // plain file would leave the synced one damaged.
    EXPECT_EQ(ReadBytes(synced.string()), backedUpFile);
    EXPECT_EQ(ReadBytes(data("~tmp")), Bytes("damaged"));
    EXPECT_TRUE(VerifyLogin(home.folder(), kInstall, "Anna", "secret").ok());
    EXPECT_FALSE(fs::exists(data("Anna.~tmpbak")));
}

TEST_F(BackupTest, CompactionDropsDeletedRowsFromTheFileOnDisk)
{
    makeAccount("Anna");
    const std::string path = data("Anna.qvdat");
    {
        // The inner block closes the file before its size is measured and before the compaction
        // opens it.
        auto file = DataFile::open(path, passphrase());
        auto& db = file->database();
        db::Database::Batch batch(db);
        const std::string filler(2000, 'n');
        // Rows k0 to k1399 are marked as deleted and k1400 to k1499 are not, so 100 of 1500 stay.
        // The notes alone make up 3,000,000 bytes, of which 200,000 belong to the rows that stay.
        for (int i = 0; i < 1500; ++i)
            db.exec("insert into Schedules (Key, CalKey, subject, Notes, delflag) values ('k" +
                    std::to_string(i) + "', 'c', 's', '" + filler + "', " + (i < 1400 ? "1" : "0") + ")");
        batch.commit();
        RecordingSink sink;
        PurgeDeletedRows(db, sink);
        EXPECT_TRUE(sink.shown.empty());
    }
    // Deleting rows does not shrink the file, so it is still above 2,000,000 bytes after the
    // purge. This is the room the compaction has to win back.
    const uint64_t before = FileSizeOrZero(path);
    ASSERT_GT(before, 2000000u);
    // With a key that does not open the file the compaction reports failure and leaves the size as
    // it was.
    EXPECT_FALSE(CompactFile(path, passphrase("wrong")));
    EXPECT_EQ(FileSizeOrZero(path), before);

    ASSERT_TRUE(CompactFile(path, passphrase()));
    const uint64_t after = FileSizeOrZero(path);
    EXPECT_LT(after, before / 4);
    auto file = DataFile::open(path, passphrase());
    EXPECT_EQ(
        file->database().query("select count(*) as n from Schedules where Key like 'k%'").row(0)["n"].asInt(),
        100);
}

TEST(CompactReport, KilobytesOfAThousandBytesInTheirShortestForm)
{
    // The sizes are divided by 1000, not 1024, and trailing zeros are dropped: 1234567 bytes give
    // 1234.567 KB, 1000 bytes give 1 KB, and the difference of 1233567 bytes gives 1233.567 KB.
    // Two zero sizes still give a full report.
    const struct {
        uint64_t before, after;
        const char* text;
    } cases[] = {
        {2500000, 1000000,
         "Compress succeed!\rDatafile size before: 2500 KB\rDatafile size after compressed: 1000 KB\r"
         "Release disk space: 1500 KB"},
        {1234567, 1000,
         "Compress succeed!\rDatafile size before: 1234.567 KB\rDatafile size after compressed: 1 KB\r"
         "Release disk space: 1233.567 KB"},
        {0, 0,
         "Compress succeed!\rDatafile size before: 0 KB\rDatafile size after compressed: 0 KB\r"
         "Release disk space: 0 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactReport(c.before, c.after), c.text);
    EXPECT_EQ(CompactMissingMessage("/p/Data/Anna.qvdat"),
              "User's Datafile \"/p/Data/Anna.qvdat\" not exists,please check or relogin");
}

} // namespace
