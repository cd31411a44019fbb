/*
 * Checks reading, editing and saving of INI files. An IniFile keeps the file's text, and a write
 * changes or adds single lines, so comments, spacing and foreign keys survive. Writes stay in
 * memory until save, which applies them to the file as it is at that moment and replaces it as a
 * whole, so other writers' keys are kept and a failure leaves the old file. If the file could not
 * be read, save refuses. The save tests work in temporary folders and look for files left behind.
 */
#include "core/settings/IniFile.h"

#include "core/util/AtomicFile.h"
#include "support/TempFolder.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tilvaro;
using tilvaro::testing::ReadBytes;
using tilvaro::testing::TempFolder;
using tilvaro::testing::WriteBytes;

namespace {

// Files in the folder other than the ones named and the file's lock:
// temporary files left behind.
std::vector<std::string> strayFiles(const TempFolder& dir, const std::string& keep)
{
    // directory_iterator passes over "." and ".." only, so hidden temporary names such as
    // ".config.ini.Ab12Cd" are counted.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename() != keep && e.path().filename() != "." + keep + ".lock")
            out.push_back(e.path().filename().string());
    return out;
}

} // namespace

TEST(IniFile, IntegerAndBooleanReadingRules)
{
    struct Case {
        const char* text;
        std::optional<int32_t> integer;
    };
    // Hexadecimal covers 32 bits and wraps into the sign, so $FFFFFFFF is -1, while decimal must
    // fit the signed range and 2147483648 gives nothing. $4077 is 4 * 4096 + 7 * 16 + 7 = 16503.
    const Case cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"  42\t", 42},
        {"$1F", 31},
        {"$1f", 31},
        {"$FFFFFFFF", -1},
        {"$4077", 16503},
        {"0x10", 16},
        {"-$10", -16},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$123456789", std::nullopt},
        {"$", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"yes", std::nullopt},
        {"true", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIniInteger(c.text), c.integer);
        const IniFile ini = IniFile::FromText(std::string("[S]\nk=") + c.text + "\n");
        // 777 is none of the values in the table, so a default cannot pass for a parsed number.
        EXPECT_EQ(ini.readInteger("S", "k", 777), c.integer.value_or(777));
        // Booleans are integers: anything but 0 is true, a non-integer the default.
        for (bool def : {false, true})
            EXPECT_EQ(ini.readBool("S", "k", def), c.integer ? *c.integer != 0 : def);
    }
}

TEST(IniFile, NamesIgnoreCaseAndValuesAreTrimmed)
{
    // Sections whose names differ only in case count as one, and the first of two equal keys wins.
    // The empty LoginName in the first part therefore hides the one in the second, while
    // templateName is still found there.
    const IniFile ini = IniFile::FromText("top=outside any section\n"
                                          "; a comment=not a key\n"
                                          "[Custom_Config]\n"
                                          "  BAUTOLOGIN =  1  \n"
                                          "#bShowSplash=0\n"
                                          "LoginName=\n"
                                          "url=a=b=c\n"
                                          "[ Other ]\n"
                                          "LoginName=Elsewhere\n"
                                          "[CUSTOM_CONFIG]\n"
                                          "LoginName=second section\n"
                                          "templateName=only in the second\n");
    EXPECT_TRUE(ini.readBool("CUSTOM_CONFIG", "bAutoLogin", false));
    EXPECT_EQ(ini.value("custom_config", "bautologin"), "1");
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "bShowSplash"), std::nullopt); // commented out
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "; a comment"), std::nullopt);
    EXPECT_EQ(ini.value("", "top"), std::nullopt);
    // A key that is present but empty is empty, not the default.
    EXPECT_EQ(ini.readString("CUSTOM_CONFIG", "LoginName", "default"), "");
    // A line is split at its first equals sign; later ones belong to the value.
    EXPECT_EQ(ini.readString("CUSTOM_CONFIG", "url", ""), "a=b=c");
    EXPECT_EQ(ini.readString("other", "LoginName", ""), "Elsewhere");
    EXPECT_EQ(ini.readString("CUSTOM_CONFIG", "templateName", ""), "only in the second");
    EXPECT_EQ(ini.readString("CUSTOM_CONFIG", "missing", "dflt"), "dflt");
    // A repeated section is given once, in its first spelling, but keys lists both of its parts,
    // so LoginName appears twice.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Custom_Config", "Other"}));
    EXPECT_EQ(ini.keys("custom_config"),
              (std::vector<std::string>{"BAUTOLOGIN", "LoginName", "url", "LoginName", "templateName"}));
}

TEST(IniFile, WritesSingleKeysLeavingEveryOtherByte)
{
    struct Case {
        const char* name;
        std::string before;
        // Section, key and value of each write, applied in order to one object. In the empty file
        // the second write thus finds the section that the first one made.
        std::vector<std::array<const char*, 3>> writes;
        std::string after;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // A replaced value runs to the end of its line: "x = 1   " becomes "x = 10", with the key's
    // spelling and the blanks around the sign kept. A new key goes after the last line of its
    // section that is not blank, and new lines take the line ending the file already uses.
    const Case cases[] = {
        {"replace in place keeps spacing and comments",
         "; top comment\n[A]\nx = 1   \n  y=2 ; not a comment\n[B]\nx=3\n",
         {{"a", "X", "10"}},
         "; top comment\n[A]\nx = 10\n  y=2 ; not a comment\n[B]\nx=3\n"},
        {"new key after the section's last line, before the blank separator",
         "[A]\nx=1\n; tail comment\n\n\n[B]\nz=0\n",
         {{"A", "new", "v"}},
         "[A]\nx=1\n; tail comment\nnew=v\n\n\n[B]\nz=0\n"},
        {"new section at the end of a file without a final line end",
         "[A]\nx=1",
         {{"C", "k", "v"}},
         "[A]\nx=1\n[C]\nk=v\n"},
        {"new key in a last section without a final line end",
         "[A]\nx=1",
         {{"A", "k", "v"}},
         "[A]\nx=1\nk=v\n"},
        {"CRLF and the byte-order mark stay; new lines take CRLF",
         bom + "[A]\r\nx=1\r\n[Foreign]\r\nq=\xE4\xBD\xA0\xE5\xA5\xBD\r\n",
         {{"A", "x", "2"}, {"A", "y", "3"}, {"New", "k", "v"}},
         bom + "[A]\r\nx=2\r\ny=3\r\n[Foreign]\r\nq=\xE4\xBD\xA0\xE5\xA5\xBD\r\n[New]\r\nk=v\r\n"},
        {"an empty file", "", {{"S", "a", "1"}, {"S", "b", "2"}}, "[S]\na=1\nb=2\n"},
        {"only the first of two equal keys changes", "[A]\nx=1\nx=2\n", {{"A", "x", "9"}}, "[A]\nx=9\nx=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::FromText(c.before);
        EXPECT_EQ(ini.text(), c.before); // reading alone changes nothing
        for (const auto& w : c.writes)
            EXPECT_TRUE(ini.writeString(w[0], w[1], w[2]));
        EXPECT_EQ(ini.text(), c.after);
    }
}

TEST(IniFile, RefusesWhatCannotStandInOneLine)
{
    const std::string text = "[A]\nx=1\n";
    IniFile ini = IniFile::FromText(text);
    // These would not read back as written: a line break starts another line, "]" ends a section
    // name early, "=" ends a key early, a leading blank is trimmed away, and ";" or "[" turns the
    // line into a comment or a section.
    const std::array<const char*, 3> bad[] = {
        {"A", "x", "1\n[FORM]\nformWidth=1"},
        {"A", "x", "1\r2"},
        {"A\n", "x", "1"},
        {"A]x", "x", "1"},
        {"", "x", "1"},
        {"A", "", "1"},
        {"A", "a=b", "1"},
        {"A", " x", "1"},
        {"A", ";x", "1"},
        {"A", "[x]", "1"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string(b[0]) + "|" + b[1] + "|" + b[2]);
        EXPECT_FALSE(ini.writeString(b[0], b[1], b[2]));
    }
    // The length is given because a string built from the literal alone would stop at the NUL and
    // be the valid text "a".
    EXPECT_FALSE(ini.writeString("A", "x", std::string("a\0b", 3)));
    EXPECT_EQ(ini.text(), text);
}

TEST(IniFileSave, WritesTheFileKeepingItsModeAndNoTemporaryFile)
{
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    WriteBytes(path, "; mine\r\n[A]\r\nx=1\r\n");
    // A replacement is a new file with a mode of its own, so setting one by hand shows whether
    // save carries it over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    IniFile ini(path);
    ASSERT_FALSE(ini.readFailed());
    ASSERT_TRUE(ini.writeInteger("A", "x", 2));
    ASSERT_TRUE(ini.writeBool("B", "flag", true));
    ASSERT_TRUE(ini.save());

    EXPECT_EQ(ReadBytes(path), "; mine\r\n[A]\r\nx=2\r\n[B]\r\nflag=1\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds in the bits above the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
    EXPECT_EQ(IniFile(path).readInteger("a", "X", 0), 2);

    // A file that did not exist is made, and a missing file reads as empty.
    IniFile fresh(dir.file("new.ini"));
    EXPECT_FALSE(fresh.readFailed());
    EXPECT_EQ(fresh.text(), "");
    ASSERT_TRUE(fresh.writeString("S", "k", "v"));
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(ReadBytes(dir.file("new.ini")), "[S]\nk=v\n");
    EXPECT_FALSE(IniFile().save()); // nowhere to save
}

TEST(IniFileSave, AWriteThatFailsHalfwayLeavesTheOldFile)
{
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    const std::string old = "[A]\nx=1\n";
    WriteBytes(path, old);
    IniFile ini(path);
    // 64 KiB cannot fit under the limit set below, so the write is sure to break off.
    ASSERT_TRUE(ini.writeString("A", "big", std::string(64 * 1024, 'v')));

    // Files may grow to 4 KiB only, for root as for anyone: the new file breaks
    // off in the middle, as on a full disk.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with EFBIG, an error that save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since an ordinary process could not raise the hard limit
    // again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process,
    // including a test log written to a file.
    const bool saved_ok = ini.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler comes back after the limit, so no write in between can end the process.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
}

TEST(IniFileSave, AFolderThatCannotBeWrittenLeavesTheOldFile)
{
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    const std::string old = "[A]\nx=1\n";
    WriteBytes(path, old);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("A", "x", "2"));
    // Without write permission on the folder no new file can be made in it, though config.ini
    // itself may still be writable. save has to fail then and not fall back to writing over the
    // old text.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    // Root is not held back by the mode, so the case cannot be set up. The permission is given
    // back before the skip, which leaves the test at once.
    if (::access(dir.path().c_str(), W_OK) == 0) {
        ::chmod(dir.path().c_str(), 0700);
        GTEST_SKIP() << "this user writes into read-only folders (root); the halfway-write test covers it";
    }
    // EXPECT lets the test go on after a failure, so the permission is restored either way.
    EXPECT_FALSE(ini.save());
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
}

TEST(IniFileSave, AFileThatCouldNotBeReadIsNeverReplaced)
{
    // A folder where the file should be cannot be read (EISDIR), for root too.
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    std::filesystem::create_directory(path);
    WriteBytes(path + "/inside", "keep");
    // An unreadable file behaves as empty in memory: reads give their defaults and writes succeed.
    // Saving that would put a single key in place of unknown content, so save refuses.
    IniFile ini(path);
    EXPECT_TRUE(ini.readFailed());
    EXPECT_EQ(ini.readInteger("A", "x", 5), 5);
    ASSERT_TRUE(ini.writeString("A", "x", "1"));
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(ReadBytes(path + "/inside"), "keep");

    // Replacing something that is not a plain file fails cleanly too.
    EXPECT_THROW(WriteFileAtomically(path, std::string_view("[A]\n")), FileWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
}

TEST(IniFileSave, WritersWhoReadTheSameFileKeepEachOthersKeys)
{
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    WriteBytes(path, "[A]\nx=1\n");
    // Both must read before either saves, so that first knows nothing of the key that second adds.
    IniFile first(path), second(path);
    ASSERT_TRUE(second.writeString("A", "fromSecond", "2"));
    ASSERT_TRUE(second.save());
    ASSERT_TRUE(first.writeString("A", "x", "3"));
    // A default counts only if the key is missing when save looks at the file. first never saw
    // fromSecond, but the file has it by then and keeps 2, while the missing key in B is filled
    // in.
    ASSERT_TRUE(first.writeDefault("A", "fromSecond", "default"));
    ASSERT_TRUE(first.writeDefault("B", "missing", "filled"));
    ASSERT_TRUE(first.save());
    EXPECT_EQ(ReadBytes(path), "[A]\nx=3\nfromSecond=2\n[B]\nmissing=filled\n");
    // The saved object now holds what it wrote.
    EXPECT_EQ(first.value("A", "fromSecond"), "2");
}

TEST(IniFileSave, TwoWritersAtOnceBothKeepTheirKeys)
{
    TempFolder dir;
    // The file does not exist yet, so the first saves also compete to make it.
    const std::string path = dir.file("config.ini");
    constexpr int kRounds = 150;
    auto writer = [&](const char* key, std::vector<bool>& saved) {
        for (int i = 0; i < kRounds; ++i) {
            // Each round opens the file anew, adds one key and saves. If save did not keep other
            // writers out from its reading to its replacing, one thread could put back a text that
            // lacks the other's latest key.
            IniFile ini(path);
            saved[static_cast<size_t>(i)] =
                ini.writeInteger("S", std::string(key) + std::to_string(i), i) && ini.save();
        }
    };
    // Each thread has its own vector, because vector<bool> packs several elements into one word
    // and two threads writing neighbours would race.
    std::vector<bool> savedA(kRounds), savedB(kRounds);
    // std::thread copies its arguments, so std::ref is needed to hand over the vector itself.
    std::thread a(writer, "a", std::ref(savedA));
    std::thread b(writer, "b", std::ref(savedB));
    a.join();
    b.join();
    // Read after both joins, so all 300 keys have to be there.
    const IniFile result(path);
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_TRUE(savedA[static_cast<size_t>(i)] && savedB[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(result.readInteger("S", "a" + std::to_string(i), -1), i);
        EXPECT_EQ(result.readInteger("S", "b" + std::to_string(i), -1), i);
    }
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
}

TEST(IniFileSave, ALinkedFileIsWrittenThroughItsLink)
{
    TempFolder dir, synced;
    const std::string target = synced.file("config.ini");
    WriteBytes(target, "[A]\nx=1\n");
    const std::string link = dir.file("config.ini");
    // Renaming a new file onto the link would replace the link and leave the target old, so save
    // has to work on the path the link leads to.
    std::filesystem::create_symlink(target, link);
    IniFile ini(link);
    ASSERT_TRUE(ini.writeInteger("A", "x", 2));
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "[A]\nx=2\n");
    // The replaced file is the target, so its folder is the one searched for leftovers.
    EXPECT_TRUE(strayFiles(synced, "config.ini").empty());
}

TEST(IniFileSave, LeftoversOfCutOffSavesGoWithTheNextSave)
{
    TempFolder dir;
    const std::string path = dir.file("config.ini");
    WriteBytes(path, "[A]\nx=1\n");
    // Stands for the temporary file of a save that was cut off: a dot, the file's name and a
    // changing ending. The lock file begins the same way, but strayFiles leaves it out.
    WriteBytes(dir.file(".config.ini.Ab12Cd"), "[A]\nx=0\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeInteger("A", "x", 2));
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(strayFiles(dir, "config.ini").empty());
}

TEST(IniFile, PipesDevicesAndHugeFilesAreRefusedAtOnce)
{
    TempFolder dir;
    const std::string fifo = dir.file("fifo.ini");
    // Nobody opens this pipe for writing, so an ordinary open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge.ini");
    WriteBytes(huge, "[A]\nx=1\n");
    // 50u << 20 is 52428800 bytes. The file still begins with valid INI lines, so a reader that
    // looked only at the start would accept it.
    std::filesystem::resize_file(huge, 50u << 20); // 50 MB of NUL bytes, sparse
    for (const std::string& path : {fifo, huge, std::string("/dev/zero")}) {
        // A blocking read would never return from the pipe or /dev/zero.
        IniFile ini(path);
        EXPECT_TRUE(ini.readFailed()) << path;
        EXPECT_NE(ini.problem().find(path), std::string::npos) << ini.problem();
        // The write is taken in memory, as for a missing file. save must still refuse, or the pipe
        // or device would be written to or replaced.
        ASSERT_TRUE(ini.writeString("A", "x", "2"));
        EXPECT_FALSE(ini.save()) << path;
    }
    // The text names the actual reason, so size and kind of file can be told apart.
    EXPECT_NE(IniFile(huge).problem().find("too large"), std::string::npos);
    EXPECT_NE(IniFile(fifo).problem().find("not an ordinary file"), std::string::npos);
}
