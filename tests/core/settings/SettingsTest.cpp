/*
 * Checks loading, saving and key lookup of settings against a config.ini in a fresh temporary
 * folder. Most tests write raw text to that file, load it into a Settings record and compare
 * fields; the saving tests then call SaveSettings and judge the result through IniFile, as raw
 * bytes, or by loading it again. Each load and save is given a FakeSecretProtection, whose
 * protect() also produces the stored text the secret tests expect. The tables from SettingKeys()
 * and WindowKeys() drive the loops over whole key sets, so an added entry is covered without
 * editing those loops. Window keys are not part of the record and go through ReadWindowKey and
 * WriteWindowKey on an IniFile instead.
 */
#include "core/settings/Settings.h"

#include "core/util/LineCodec.h"
#include "support/FakeSecretProtection.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using namespace tilvaro;
using tilvaro::testing::FakeSecretProtection;
using tilvaro::testing::ReadBytes;
using tilvaro::testing::TempFolder;
using tilvaro::testing::WriteBytes;

namespace fs = std::filesystem;

namespace {

// Splits text at line feeds and drops one carriage return before each, so CRLF and LF files
// compare alike. Blank lines stay as empty entries, but a final line end adds none: "a\r\n\r\nb\n"
// gives "a", "", "b", and empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        // back() is undefined on an empty string, so the empty test has to come first.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The record a load should give when the file says nothing. BakupDir is set here because its
// default depends on the folder being loaded; the name is appended without a separator, so
// dir.str() has to end in one.
Settings defaultsFor(const TempFolder& dir)
{
    Settings s;
    s.BakupDir = dir.str() + "DataBackup";
    return s;
}

} // namespace

TEST(Settings, EmptyOrMissingFileGivesEveryDefault)
{
    // Both rounds must give the same record. The folder is created inside the loop, so subfolders
    // made in the first round cannot satisfy the directory checks of the second.
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "empty file" : "no file");
        TempFolder dir;
        if (withFile)
            WriteBytes(dir.file("config.ini"), "");
        FakeSecretProtection secrets;
        const Settings s = LoadSettings(dir.str(), secrets);
        EXPECT_EQ(s, defaultsFor(dir));
        // Loading is not purely a read: it is expected to create these working folders too, even
        // when there is no config.ini.
        for (const char* sub : {"icon", "Data", "DataBackup"})
            EXPECT_TRUE(fs::is_directory(dir.file(sub))) << sub;
        // A few defaults written out, so a slip in the record shows here too.
        EXPECT_EQ(s.ShowMainWindowHotKey, 0x4077);
        EXPECT_EQ(s.noteFontStr, "clBlack/-12/Tahoma/9/0000");
        EXPECT_EQ(s.DataFilePassword, "bluemarsh41537260");
        EXPECT_EQ(s.NoteBgColor, "$00A6FFFF");
        EXPECT_TRUE(s.LoginPassWd.empty());
    }
}

TEST(Settings, ReadingRulesPerType)
{
    TempFolder dir;
    // The section names differ in case from the table's FORM, CUSTOM_CONFIG and so on, so the
    // values below arrive only if section lookup ignores case. Values that do not parse as
    // integers are mixed in to show the fallback for that one key, with its neighbours unaffected.
    WriteBytes(dir.file("config.ini"), "[form]\n"
                                       "formWidth=$400\n"
                                       "formHeight=wide\n"
                                       "LeftCut=99\n"
                                       "[Custom_Config]\n"
                                       "bAutoLogin=yes\n"
                                       "bCalItemWantIcon=0\n"
                                       "bAutoStart=1\n"
                                       "bShowSplash=-1\n"
                                       "bNoteFullSize=\n"
                                       "AutoBakupSum=abc\n"
                                       "calIconSize=32\n"
                                       "LoginName=Anna Maria\n"
                                       "current_mainskin_Name=\n"
                                       "[NOTE]\n"
                                       "noteFontStr=clRed/-12\n"
                                       "[deskclock]\n"
                                       "formPos=2\n"
                                       "BMOUSETHROUGH=1\n"
                                       "[DATABASE]\n"
                                       "DataFilePassword=other\n");
    FakeSecretProtection secrets;
    const Settings s = LoadSettings(dir.str(), secrets);
    // A leading $ marks a hexadecimal number: $400 is 4 * 256 = 1024.
    EXPECT_EQ(s.formWidth, 1024);
    EXPECT_EQ(s.formHeight, 450); // not an integer: default
    EXPECT_FALSE(s.bAutoLogin);   // "yes" is no integer: default
    EXPECT_FALSE(s.bCalItemWantIcon);
    EXPECT_TRUE(s.bAutoStart);
    EXPECT_TRUE(s.bShowSplash);
    EXPECT_TRUE(s.bNoteFullSize); // empty: default
    EXPECT_EQ(s.AutoBakupSum, 5);
    EXPECT_EQ(s.calIconSize, 32);
    EXPECT_EQ(s.LoginName, "Anna Maria");
    EXPECT_EQ(s.current_mainskin_Name, ""); // present, so not the default
    EXPECT_EQ(s.noteFontStr, "clRed/-12");  // font strings are read as text
    // The two formPos and BMOUSETHROUGH keys are distinct settings.
    EXPECT_EQ(s.DESKCLOCK_formPos, 2);
    EXPECT_TRUE(s.DESKCLOCK_BMOUSETHROUGH);
    // The file sets these two names only under [deskclock], so the DESKCAL fields must keep their
    // defaults. A lookup by key name alone would give 2 and true here.
    EXPECT_EQ(s.DESKCAL_formPos, 1);
    EXPECT_FALSE(s.DESKCAL_BMOUSETHROUGH);
    EXPECT_EQ(s.DataFilePassword, "other");
}

// Runs one out-of-range or boundary value per row through a real load, then through KeptInRange,
// so that reading and editing a number cannot drift apart.
TEST(Settings, EveryIntegerIsKeptInItsRange)
{
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        // Pointer to the member under test. It picks the field out of the loaded record and also
        // tells KeptInRange which field's limits apply.
        int Settings::*field;
        int expected;
    };
    // Two policies meet here, and which one applies depends on the field: CalAlphaValue 256
    // becomes 255, the nearer end, while ProxyPort 70000 becomes its default 8080 and not the
    // highest port. The last row spells the smallest int as -2147483647 - 1 because 2147483648
    // does not fit an int before the minus is applied.
    const Case cases[] = {
        // quantities are clamped to the nearer end
        {"DESKCAL", "ShowPlanDaysNum", "2147483647", &Settings::ShowPlanDaysNum, 364},
        {"DESKCAL", "ShowPlanDaysNum", "-3", &Settings::ShowPlanDaysNum, 0},
        {"DESKCAL", "ShowPlanDaysNum", "364", &Settings::ShowPlanDaysNum, 364},
        {"DESKCAL", "CalAlphaValue", "-100", &Settings::CalAlphaValue, 1},
        {"DESKCAL", "CalAlphaValue", "256", &Settings::CalAlphaValue, 255},
        {"DESKCLOCK", "ClockAlphaValue", "0", &Settings::ClockAlphaValue, 1},
        {"DESKCLOCK", "ClockSizePercent", "-100", &Settings::ClockSizePercent, 1},
        {"DESKCLOCK", "ClockSizePercent", "$7FFFFFFF", &Settings::ClockSizePercent, 800},
        {"CUSTOM_CONFIG", "panel_SlideBarWidth", "5", &Settings::panel_SlideBarWidth, 100},
        {"CUSTOM_CONFIG", "notesListHeight", "-1", &Settings::notesListHeight, 1},
        {"FORM", "formWidth", "2147483647", &Settings::formWidth, 32767},
        {"FORM", "formTop", "-2147483648", &Settings::formTop, -32768},
        // a code outside its choices takes the default
        {"CUSTOM_CONFIG", "currentShowingFuncPanel", "7", &Settings::currentShowingFuncPanel, 1},
        {"CUSTOM_CONFIG", "SortTodoType", "-1", &Settings::SortTodoType, 0},
        {"CUSTOM_CONFIG", "AutoBakupSum", "101", &Settings::AutoBakupSum, 5},
        {"CUSTOM_CONFIG", "dbclickDayAction", "3", &Settings::dbclickDayAction, 2},
        {"CUSTOM_CONFIG", "calIconSize", "100000", &Settings::calIconSize, 16},
        {"CUSTOM_CONFIG", "AddPlanHotKey", "-117", &Settings::AddPlanHotKey, 117},
        {"DESKCLOCK", "formPos", "9", &Settings::DESKCLOCK_formPos, 1},
        {"NETCONN", "ProxyPort", "70000", &Settings::ProxyPort, 8080},
        // a carried key is written back unchanged, so it is read unchanged
        {"DESKCAL", "ShowOldCnHDNum", "-2147483648", &Settings::ShowOldCnHDNum, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.key + "=" + c.text);
        TempFolder dir;
        WriteBytes(dir.file("config.ini"),
                   std::string("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");
        FakeSecretProtection secrets;
        // The call binds tighter than .*, so this reads the field from the temporary record that
        // LoadSettings returns.
        EXPECT_EQ(LoadSettings(dir.str(), secrets).*c.field, c.expected);
        // What the options dialog keeps of a number is what reading keeps.
        if (c.text[0] != '$') {
            // std::stoi reads decimal here and throws on a leading $, so the hexadecimal row is
            // checked through the file alone.
            EXPECT_EQ(KeptInRange(c.field, std::stoi(c.text)), c.expected);
        }
    }

    TempFolder dir;
    // Window keys follow the same clamping when read: 99999 drops to 32767 and -5 rises to 1. The
    // third key below is absent from the file and gives its default.
    WriteBytes(dir.file("config.ini"), "[DESKCAL]\nTop=99999\n[NOTE]\nnoteFormWidth=-5\n");
    const IniFile ini(dir.file("config.ini"));
    EXPECT_EQ(ReadWindowKey(ini, kDeskCalTop), 32767);
    EXPECT_EQ(ReadWindowKey(ini, kNoteFormWidth), 1);
    EXPECT_EQ(ReadWindowKey(ini, kDeskClockLeft), 5);
}

TEST(Settings, BackupFolderLosesOneTrailingSeparatorOrFallsBack)
{
    TempFolder dir;
    const std::string own = dir.file("MyBackups");
    // The folder must really exist, because a stored path that names no directory is replaced by
    // the fallback.
    fs::create_directory(own);
    struct Case {
        std::string stored;
        std::string expected;
    };
    const std::string fallback = dir.str() + "DataBackup";
    // The separator has to go before the path is tested for existence: on POSIX a backslash is an
    // ordinary file name character, so the path ending in one would name a missing folder and
    // wrongly give the fallback.
    const Case cases[] = {
        {own, own},
        {own + "/", own},
        {own + "\\", own},
        {own + "//", own + "/"}, // only one separator goes
        {dir.file("missing"), fallback},
        {"C:\\Program Files\\Tilvaro\\DataBackup\\", fallback},
        {"", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Removing the fallback before each load makes the directory check below prove that this
        // load created it, not an earlier round. It is expected even when another backup folder is
        // in use.
        fs::remove_all(fallback);
        WriteBytes(dir.file("config.ini"), "[CUSTOM_CONFIG]\nBakupDir=" + c.stored + "\n");
        FakeSecretProtection secrets;
        EXPECT_EQ(LoadSettings(dir.str(), secrets).BakupDir, c.expected);
        EXPECT_TRUE(fs::is_directory(fallback));
    }
}

TEST(Settings, FreshFileListsEveryKeyInTableOrder)
{
    TempFolder dir;
    FakeSecretProtection secrets;
    Settings s = defaultsFor(dir);
    // AutoLogin has to be on here, or the digest set on the next line would be saved as an empty
    // value and the LoginPassWd check at the end would fail.
    s.bAutoLogin = true;
    s.LoginPassWd = PasswordDigest("secret");
    // The numbers differ within each group, so swapped members would show. The checks below fix
    // the order: left, top, width, height for the bounds, and left, right, top, bottom for the
    // insets.
    ASSERT_TRUE(SaveSettings(dir.str(), s, secrets, WindowBounds{10, 20, 800, 600}, FrameInsets{1, 2, 3, 4}));

    // Sections in the order of their first key; a section that came before
    // gets no second header, its later keys are appended to it.
    std::vector<std::string> expected;
    // Collects each section header once, at its first appearance in the table, which is the order
    // the file should have even if a section's keys are not adjacent in the table.
    for (const SettingKey& k : SettingKeys()) {
        const std::string h = std::string("[") + k.section + "]";
        if (std::find(expected.begin(), expected.end(), h) == expected.end())
            expected.push_back(h);
    }
    const std::vector<std::string> got = lines(ReadBytes(dir.file("config.ini")));
    std::vector<std::string> headers;
    for (const std::string& l : got)
        if (!l.empty() && l[0] == '[')
            headers.push_back(l);
    EXPECT_EQ(headers, expected);
    // The list above is computed from the table and would follow a reordering of it. Writing the
    // order out as well makes such a change fail here.
    EXPECT_EQ(headers, (std::vector<std::string>{"[FORM]", "[CUSTOM_CONFIG]", "[NOTE]", "[NETCONN]",
                                                 "[DESKCAL]", "[DESKCLOCK]", "[DATABASE]"}));

    // Within each section the keys follow the table.
    const IniFile ini(dir.file("config.ini"));
    for (const std::string& h : headers) {
        // Takes off the brackets: "[FORM]" has 6 characters, so substr(1, 4) gives "FORM".
        const std::string name = h.substr(1, h.size() - 2);
        std::vector<std::string> want;
        for (const SettingKey& k : SettingKeys())
            if (name == k.section)
                want.push_back(k.key);
        EXPECT_EQ(ini.keys(name), want) << name;
    }
    EXPECT_EQ(ini.value("FORM", "formLeft"), "10");
    EXPECT_EQ(ini.value("FORM", "formTop"), "20");
    EXPECT_EQ(ini.value("FORM", "formWidth"), "800");
    EXPECT_EQ(ini.value("FORM", "formHeight"), "600");
    EXPECT_EQ(ini.value("FORM", "LeftCut"), "1");
    EXPECT_EQ(ini.value("FORM", "RightCut"), "2");
    EXPECT_EQ(ini.value("FORM", "TopCut"), "3");
    EXPECT_EQ(ini.value("FORM", "BottomCut"), "4");
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "bAutoStart"), "0");
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "bCalItemWantIcon"), "1");
    // Integers are written in decimal, whatever notation they were given in: 0x4077 is 16384 + 112
    // + 7 = 16503.
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "ShowMainWindowHotKey"), "16503");
    // Comparing with a second protect() call works only because the fake returns the same text for
    // the same input.
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "LoginPassWd"), secrets.protect(s.LoginPassWd));
    EXPECT_EQ(ini.value("DATABASE", "DataFilePassword"), "bluemarsh41537260");
}

TEST(Settings, WithoutAMainWindowTheBoundsAreLeftAsTheyWere)
{
    TempFolder dir;
    WriteBytes(dir.file("config.ini"), "[FORM]\nformWidth=1000\nformTop=5\n");
    FakeSecretProtection secrets;
    Settings s = LoadSettings(dir.str(), secrets);
    s.formWidth = 1; // the record's bounds are not what gets written
    s.bAutoLogin = true;
    ASSERT_TRUE(SaveSettings(dir.str(), s, secrets));
    const IniFile ini(dir.file("config.ini"));
    EXPECT_EQ(ini.value("FORM", "formWidth"), "1000");
    EXPECT_EQ(ini.value("FORM", "formTop"), "5");
    // A bound the file lacked is not filled in either, not even with its default of 450.
    EXPECT_EQ(ini.value("FORM", "formHeight"), std::nullopt);
    EXPECT_EQ(ini.value("FORM", "LeftCut"), std::nullopt);
    EXPECT_EQ(ini.value("CUSTOM_CONFIG", "bAutoLogin"), "1");
}

TEST(Settings, EveryFieldSurvivesSaveAndLoad)
{
    TempFolder dir;
    // Created before the save, because the load at the end would otherwise replace BakupDir with
    // the fallback and the records would differ.
    fs::create_directory(dir.file("bk"));
    Settings s = defaultsFor(dir);
    // Change every key's field away from its default.
    for (const SettingKey& k : SettingKeys()) {
        // A table entry points to its field through the member pointer of its type, and the
        // pointers that do not apply are null.
        if (k.intField) {
            int& v = s.*k.intField;
            // Steps to a neighbouring value instead of a random one, so the load does not correct
            // it. A field already at its maximum goes down: with a maximum of 255, 255 becomes 254
            // and 254 becomes 255.
            v = v < k.range.max ? v + 1 : v - 1;
        }
        // This also turns bAutoLogin on, which is false by default. Without that the digest would
        // be saved empty and the comparison at the end would fail.
        if (k.boolField)
            s.*k.boolField = !(s.*k.boolField);
        if (k.textField)
            s.*k.textField += "x";
    }
    // The loop above left an "x" at the end of this path, which then names no folder, so a real
    // one is put in its place.
    s.BakupDir = dir.file("bk");
    s.noteFontStr = "clNavy/-14/DejaVu Sans/10/1001";
    s.NoteBgColor = "clCream";
    s.LoginName = "名前";
    FakeSecretProtection secrets;
    // The window position and size are written from this argument and not from the record, so it
    // has to repeat the changed fields for the loaded record to match.
    const WindowBounds bounds{s.formLeft, s.formTop, s.formWidth, s.formHeight};
    ASSERT_TRUE(SaveSettings(dir.str(), s, secrets, bounds, FrameInsets{}));
    EXPECT_EQ(LoadSettings(dir.str(), secrets), s);
}

TEST(Settings, SecretsAreStoredProtectedAndLegacyFormsStillRead)
{
    const std::string digest = PasswordDigest("secret");
    struct Case {
        const char* name;
        std::string loginPassWd; // stored text
        std::string proxyPwd;
        std::string wantDigest;
        std::string wantProxy;
    };
    FakeSecretProtection fake;
    // The stored forms and what each must load as. The legacy forms are a uuencoded digest and a
    // proxy password in plain text. Text that is marked as protected but cannot be unprotected
    // gives an empty secret; the raw "fake:zz" must not come back as if it were a password.
    const Case cases[] = {
        {"protected", fake.protect(digest), fake.protect("pr0xy"), digest, "pr0xy"},
        {"legacy plain forms", EncodeLine(digest, LineTable::UU), "pr0xy", digest, "pr0xy"},
        {"protected but damaged", "fake:zz", "fake:1", "", ""},
        {"legacy digest that does not decode", "not uuencode at all~", "", "", ""},
        {"missing", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // bAutoLogin=1 is needed in the file because a load hands out the digest only when it is
        // on.
        WriteBytes(dir.file("config.ini"), "[CUSTOM_CONFIG]\nbAutoLogin=1\nLoginPassWd=" + c.loginPassWd +
                                               "\n[NETCONN]\nProxyPwd=" + c.proxyPwd + "\n");
        // The stored text was made by another instance, so reading it back requires that the
        // fake's output does not depend on the object.
        FakeSecretProtection secrets;
        Settings s = LoadSettings(dir.str(), secrets);
        EXPECT_EQ(s.LoginPassWd, c.wantDigest);
        EXPECT_EQ(s.ProxyPwd, c.wantProxy);

        // Saving is also the migration: a secret read from a legacy form is written back
        // protected, and the last check of the round shows that this changes nothing in the loaded
        // record.
        ASSERT_TRUE(SaveSettings(dir.str(), s, secrets));
        const IniFile ini(dir.file("config.ini"));
        // Written back protected, or empty when nothing was remembered.
        EXPECT_EQ(ini.value("CUSTOM_CONFIG", "LoginPassWd"),
                  c.wantDigest.empty() ? "" : secrets.protect(digest));
        EXPECT_EQ(ini.value("NETCONN", "ProxyPwd"), c.wantProxy.empty() ? "" : secrets.protect("pr0xy"));
        EXPECT_EQ(LoadSettings(dir.str(), secrets), s);
    }
}

TEST(Settings, ASecretThatCannotBeProtectedIsNotWrittenInTheClear)
{
    TempFolder dir;
    WriteBytes(dir.file("config.ini"), "[NETCONN]\nProxyPwd=old plain\n");
    FakeSecretProtection secrets;
    secrets.failProtect = true;
    Settings s = LoadSettings(dir.str(), secrets);
    s.LoginPassWd = PasswordDigest("secret");
    s.ProxyPwd = "new plain";
    // A false result does not mean the file was left alone. Only the secrets that could not be
    // protected are held back, while the remaining keys are written.
    EXPECT_FALSE(SaveSettings(dir.str(), s, secrets));
    const std::string text = ReadBytes(dir.file("config.ini"));
    // Both the old and the new proxy password contain "plain", so one search shows that the new
    // one was not written and that the old one was removed as well.
    EXPECT_EQ(text.find("plain"), std::string::npos) << text;
    EXPECT_EQ(text.find(s.LoginPassWd), std::string::npos) << text;
    EXPECT_NE(text.find("bAutoLogin=0"), std::string::npos); // the rest was still written
}

TEST(Settings, AForeignFileKeepsEveryForeignLineByteForByte)
{
    TempFolder dir;
    // Packs the cases a rewrite could disturb into one file: a byte-order mark, CRLF line ends,
    // unknown sections and keys, comments, spaces around = and in values, a section name in lower
    // case and a last line without a line end.
    const std::string foreign = "\xEF\xBB\xBF"
                                "; config.ini of an older version\r\n"
                                "[Plugins]\r\n"
                                "Weather=on ; keeps its comment\r\n"
                                "\r\n"
                                "[custom_config]\r\n"
                                "bAutoLogin=yes\r\n"
                                "UnknownKey=  spaced value  \r\n"
                                "; commented=1\r\n"
                                "LoginName = Anna\r\n"
                                "\r\n"
                                "[DESKCAL]\r\n"
                                "Left=300\r\n"
                                "Top=$20\r\n"
                                "bShowTodo=0\r\n"
                                "[Trailing]\r\n"
                                "last=line without a line end";
    WriteBytes(dir.file("config.ini"), foreign);
    FakeSecretProtection secrets;
    Settings s = LoadSettings(dir.str(), secrets);
    EXPECT_FALSE(s.bAutoLogin);
    EXPECT_EQ(s.LoginName, "Anna");
    s.bAutoLogin = true;
    ASSERT_TRUE(SaveSettings(dir.str(), s, secrets, WindowBounds{1, 2, 3, 4}, FrameInsets{}));

    const std::string after = ReadBytes(dir.file("config.ini"));
    // The byte-order mark and everything up to the first known key stay.
    const std::string head = foreign.substr(0, foreign.find("bAutoLogin"));
    EXPECT_EQ(after.substr(0, head.size()), head);
    // Every line that is not a key of the record is still there, in order, with
    // its CRLF.
    std::vector<std::string> foreignLines;
    // Decides which lines the save must not touch. The key ends at the first space or =, so
    // "LoginName = Anna" gives LoginName and is skipped, while "; commented=1" gives ";" and
    // counts as foreign. Looking in CUSTOM_CONFIG is enough, as the other sections here hold
    // window keys and unknown keys.
    for (const std::string& l : lines(foreign)) {
        const auto eq = l.find('=');
        const std::string key = eq == std::string::npos ? "" : l.substr(0, l.find_first_of(" =", 0));
        if (FindSettingKey("CUSTOM_CONFIG", key) == nullptr)
            foreignLines.push_back(l);
    }
    size_t pos = 0;
    for (const std::string& l : foreignLines) {
        // Starting at the end of the previous match makes the loop check order as well as
        // presence. The last line had no line end in the input, so this also expects the save to
        // give it one.
        const size_t at = after.find(l + "\r\n", pos);
        ASSERT_NE(at, std::string::npos) << "lost or moved: " << l << "\n" << after;
        pos = at + l.size();
    }
    // The value is replaced in place, under the header as the file spells it and directly before
    // the unknown key that followed it.
    EXPECT_NE(after.find("[custom_config]\r\nbAutoLogin=1\r\nUnknownKey=  spaced value  \r\n"),
              std::string::npos);
    // The stored value already matched the record, so the line keeps its spacing around the =
    // sign.
    EXPECT_NE(after.find("LoginName = Anna\r\n"), std::string::npos);
    EXPECT_EQ(after.find("[CUSTOM_CONFIG]"), std::string::npos); // no second section
    EXPECT_EQ(after.find("\n\n"), std::string::npos);            // every line end stays CRLF
    // The window keys are not the record's: they keep their values.
    const IniFile ini(dir.file("config.ini"));
    EXPECT_EQ(ReadWindowKey(ini, kDeskCalLeft), 300);
    // $20 is hexadecimal for 32. Of the keys checked next, bShowTodo is in the file, and the two
    // after it are not and give their defaults 1 and 40.
    EXPECT_EQ(ReadWindowKey(ini, kDeskCalTop), 32);
    EXPECT_EQ(ReadWindowKey(ini, kDeskCalShowTodo), 0);
    EXPECT_EQ(ReadWindowKey(ini, kDeskCalShowPlan), 1);
    EXPECT_EQ(ReadWindowKey(ini, kDeskClockTop), 40);
    EXPECT_EQ(ini.value("Trailing", "last"), "line without a line end");
}

TEST(Settings, WindowKeysReadAndWriteThroughTheFile)
{
    // Built from text in memory, so no folder is needed. The only value present is no number, so
    // the loop below can expect the default for every window key, this one included.
    IniFile ini = IniFile::FromText("[NOTE]\nnoteFormWidth=oops\n");
    for (const WindowKey& k : WindowKeys())
        EXPECT_EQ(ReadWindowKey(ini, k), k.defaultValue) << k.section << '.' << k.key;
    EXPECT_EQ(ReadWindowKey(ini, kNoteFormWidth), 211);
    EXPECT_EQ(ReadWindowKey(ini, kDeskClockLeft), 5);
    ASSERT_TRUE(WriteWindowKey(ini, kNoteFormWidth, 300));
    // Writing normalises too: this key is a switch, so 7 is stored as 1, as the next check shows.
    ASSERT_TRUE(WriteWindowKey(ini, kDeskCalShowNote, 7));
    // An existing key is changed where it stands, while a key whose section is missing gets a new
    // section at the end.
    EXPECT_EQ(ini.text(), "[NOTE]\nnoteFormWidth=300\n[DESKCAL]\nbShowNote=1\n");
    // Comparing addresses shows that the lookup ignores case and returns a pointer into the table
    // itself, not to a copy. The index ties this line to the table's order, so inserting an entry
    // before it means changing the 6.
    EXPECT_EQ(FindWindowKey("deskclock", "TOP"), &WindowKeys()[6]);
    EXPECT_EQ(FindSettingKey("deskclock", "FORMPOS")->intField, &Settings::DESKCLOCK_formPos);
    EXPECT_EQ(FindSettingKey("DESKCAL", "ClockSkinName"), nullptr);
}

TEST(Settings, ASaveThatCannotReplaceTheFileSaysSo)
{
    TempFolder dir;
    // A directory under this name blocks both reading and replacing the file without relying on
    // permission bits, which do not stop root.
    fs::create_directory(dir.file("config.ini")); // unreadable as a file, for root too
    FakeSecretProtection secrets;
    const Settings s = LoadSettings(dir.str(), secrets);
    // A config.ini that cannot be read is treated like a missing one: the load gives the defaults
    // and reports nothing. Only the save reports the failure.
    EXPECT_EQ(s, defaultsFor(dir));
    EXPECT_FALSE(SaveSettings(dir.str(), s, secrets));
    EXPECT_TRUE(fs::is_directory(dir.file("config.ini")));
}

TEST(Settings, AValueWithALineBreakCannotAddLinesToTheFile)
{
    TempFolder dir;
    FakeSecretProtection secrets;
    Settings s = defaultsFor(dir);
    // Written as it is, this would become three lines: a LoginName of Anna, a second section
    // header, and a DataFilePassword that the next load would pick up.
    s.LoginName = "Anna\n[DATABASE]\nDataFilePassword=chosen";
    s.bAutoLogin = true;
    EXPECT_FALSE(SaveSettings(dir.str(), s, secrets));
    const Settings back = LoadSettings(dir.str(), secrets);
    // The value is refused as a whole and not cut at the line break, which would have given
    // "Anna".
    EXPECT_EQ(back.LoginName, "");
    EXPECT_EQ(back.DataFilePassword, "bluemarsh41537260");
    EXPECT_TRUE(back.bAutoLogin); // the other keys were written
}

TEST(Settings, TheLoginDigestIsRememberedOnlyWithAutoLogin)
{
    TempFolder dir;
    FakeSecretProtection secrets;
    Settings s = defaultsFor(dir);
    s.LoginName = "Anna";
    s.LoginPassWd = PasswordDigest("secret");
    // The record keeps its digest throughout. The middle round shows that switching AutoLogin off
    // erases the digest from the file, and the last that switching it on writes it again from
    // memory.
    for (const bool autoLogin : {true, false, true}) {
        s.bAutoLogin = autoLogin;
        ASSERT_TRUE(SaveSettings(dir.str(), s, secrets));
        const IniFile ini(dir.file("config.ini"));
        EXPECT_EQ(ini.value("CUSTOM_CONFIG", "LoginPassWd"), autoLogin ? secrets.protect(s.LoginPassWd) : "");
        EXPECT_EQ(LoadSettings(dir.str(), secrets).LoginPassWd, autoLogin ? s.LoginPassWd : "");
    }
    // A file that holds a digest with AutoLogin off (written by hand, or by
    // an earlier version) does not hand it out.
    WriteBytes(dir.file("config.ini"),
               "[CUSTOM_CONFIG]\nbAutoLogin=0\nLoginPassWd=" + secrets.protect(s.LoginPassWd) + "\n");
    EXPECT_EQ(LoadSettings(dir.str(), secrets).LoginPassWd, "");
    // Nor does it keep it past the program's next save, although the program
    // changed neither key: the digest and the user's key file would still
    // open the data file.
    const Settings stale = LoadSettings(dir.str(), secrets);
    Settings mine = stale;
    mine.LoginName = "Anna";
    // Only LoginName differs from the baseline, so a plain comparison with it would leave the
    // stored digest alone. It must still be cleared, because AutoLogin is off.
    ASSERT_TRUE(SaveSettings(dir.str(), mine, secrets, std::nullopt, std::nullopt, &stale));
    EXPECT_EQ(IniFile(dir.file("config.ini")).value("CUSTOM_CONFIG", "LoginPassWd"), "");
    // Another writer that turned AutoLogin on meanwhile keeps its digest.
    {
        IniFile other(dir.file("config.ini"));
        ASSERT_TRUE(other.writeString("CUSTOM_CONFIG", "bAutoLogin", "1"));
        ASSERT_TRUE(other.writeString("CUSTOM_CONFIG", "LoginPassWd", secrets.protect(s.LoginPassWd)));
        ASSERT_TRUE(other.save());
    }
    const Settings before = LoadSettings(dir.str(), secrets);
    // Both records still say that AutoLogin is off, but neither changed that key, so the value in
    // the file, now 1, decides and the digest stays.
    ASSERT_TRUE(SaveSettings(dir.str(), mine, secrets, std::nullopt, std::nullopt, &stale));
    EXPECT_TRUE(before.bAutoLogin);
    EXPECT_EQ(LoadSettings(dir.str(), secrets).LoginPassWd, s.LoginPassWd);
}

TEST(Settings, ASaveWithABaselineWritesOnlyWhatThisProgramChanged)
{
    TempFolder dir;
    FakeSecretProtection secrets;
    // Fills the file with every key first, so the baseline below matches what is stored.
    ASSERT_TRUE(SaveSettings(dir.str(), defaultsFor(dir), secrets));
    const Settings loaded = LoadSettings(dir.str(), secrets);

    // Meanwhile another writer (tilvaro-cli config set) changes two keys...
    {
        IniFile other(dir.file("config.ini"));
        ASSERT_TRUE(other.writeString("CUSTOM_CONFIG", "calIconSize", "32"));
        ASSERT_TRUE(other.writeString("DESKCAL", "CalAlphaValue", "100"));
        ASSERT_TRUE(other.writeString("FORM", "formWidth", "999"));
        ASSERT_TRUE(other.save());
    }
    // ...and the program changes one of them and another one.
    Settings mine = loaded;
    mine.CalAlphaValue = 200;
    mine.bShowSlideBar = !mine.bShowSlideBar;
    // With the baseline, a key is written only where mine differs from loaded. calIconSize is
    // equal in both and the other writer's 32 stays, CalAlphaValue went to 200 and replaces the
    // 100, and the bounds are written regardless, so 999 becomes 640.
    ASSERT_TRUE(SaveSettings(dir.str(), mine, secrets, WindowBounds{1, 2, 640, 480}, std::nullopt, &loaded));

    const Settings after = LoadSettings(dir.str(), secrets);
    EXPECT_EQ(after.calIconSize, 32);                   // the other writer's, untouched
    EXPECT_EQ(after.CalAlphaValue, 200);                // the program changed it last
    EXPECT_EQ(after.bShowSlideBar, mine.bShowSlideBar); // the program's change
    EXPECT_EQ(after.formWidth, 640);                    // the window's bounds are the program's own
    // Without a baseline every key is written, as before.
    ASSERT_TRUE(SaveSettings(dir.str(), mine, secrets));
    // The record still holds the icon size it loaded at the start, so a full save puts that back
    // over the other writer's 32.
    EXPECT_EQ(LoadSettings(dir.str(), secrets).calIconSize, mine.calIconSize);
}

TEST(Settings, TheDesktopFrameIsTheDefaultUnderWaylandWithoutX11)
{
    struct Case {
        const char* wayland;
        const char* x11;
        bool expected;
    };
    // An empty variable counts as unset: "wayland-0" with an empty display gives true, and an
    // empty Wayland name alone gives false. A non-empty X11 display gives false even in a Wayland
    // session.
    const Case cases[] = {
        {"wayland-0", nullptr, true}, {"wayland-0", "", true}, {"wayland-0", ":0", false},
        {nullptr, ":0", false},       {"", nullptr, false},    {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopFrameByDefault(c.wayland, c.x11), c.expected)
            << (c.wayland ? c.wayland : "(unset)") << " " << (c.x11 ? c.x11 : "(unset)");

    // Read from the environment when the file does not say; what the file
    // says holds in any session.
    struct Env {
        const char* name;
        // Empty when the variable was not set at all, which is not the same as set to an empty
        // string. The restore at the end needs the difference.
        std::optional<std::string> before;
    };
    std::vector<Env> saved;
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* v = std::getenv(name);
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // after the setenv and unsetenv calls below.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    unsetenv("DISPLAY");
    TempFolder dir;
    FakeSecretProtection secrets;
    EXPECT_TRUE(LoadSettings(dir.str(), secrets).bUseDesktopFrame);
    // The environment alone would still give true here, so false can only come from the file. The
    // bbUseDesktopFrame=1 case further down is the reverse: DISPLAY is set by then, and the file
    // turns the frame on.
    WriteBytes(dir.file("config.ini"), "[CUSTOM_CONFIG]\nbUseDesktopFrame=0\n");
    EXPECT_FALSE(LoadSettings(dir.str(), secrets).bUseDesktopFrame);
    setenv("DISPLAY", ":0", 1);
    WriteBytes(dir.file("config.ini"), "[CUSTOM_CONFIG]\nbUseDesktopFrame=1\n");
    EXPECT_TRUE(LoadSettings(dir.str(), secrets).bUseDesktopFrame);
    // With the key gone the environment decides again, and DISPLAY is now set, so the default is
    // off.
    fs::remove(dir.file("config.ini"));
    EXPECT_FALSE(LoadSettings(dir.str(), secrets).bUseDesktopFrame);
    // The environment belongs to the whole process and would carry over into later tests. The
    // checks above use EXPECT and not ASSERT, so a failed one does not skip this restore.
    for (const Env& e : saved) {
        if (e.before)
            setenv(e.name, e.before->c_str(), 1);
        else
            unsetenv(e.name);
    }
}
