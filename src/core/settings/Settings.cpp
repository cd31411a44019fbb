/*
 * Maps config.ini to the Settings record and back through one table, in which each row pairs a
 * section and key with a pointer to a Settings member, so reading, writing, lookup and range
 * checks are loops over the rows. LoadSettings opens the file and hands it to ReadSettings, which
 * starts from the defaults and overwrites them row by row; SaveSettings lets WriteSettings put the
 * rows into an IniFile and then saves it. A second, smaller table serves the keys that single
 * windows read and write themselves. A new setting therefore needs a member with its default in
 * Settings and a row here.
 */
#include "core/settings/Settings.h"

#include "core/settings/SecretProtection.h"
#include "core/util/LineCodec.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tilvaro {

namespace {

using T = SettingType;
using S = Settings;

// The builders from here on fill SettingKey by position, so their values must follow the order of
// its members. Whichever member pointer is not null later decides how the row is read and turned
// into text.
SettingKey intKey(const char* sec, const char* key, int S::*f, IntRange range,
                  SettingSource src = SettingSource::Field)
{
    return {sec, key, T::Integer, src, f, nullptr, nullptr, range};
}
// Read and written back unchanged: any int.
SettingKey carriedIntKey(const char* sec, const char* key, int S::*f)
{
    // With the range left out, SettingKey's own initialiser supplies the full span of int, and
    // IntRange::keep then returns every value as it came.
    return {sec, key, T::Integer, SettingSource::Field, f, nullptr, nullptr};
}

// Marks a range as a choice among codes. A range without it clamps: {100, 300} turns 50 into 100,
// whereas {1, 100, Default} on AutoBakupSum turns 500 into that key's default, 5.
constexpr auto Default = OutOfRange::Default;
// A shortcut word: the low byte a key code, above it the Shift, Ctrl and Alt bits.
constexpr IntRange kHotKeyRange{0, 0xFFFF, Default};
SettingKey boolKey(const char* sec, const char* key, bool S::*f)
{
    return {sec, key, T::Boolean, SettingSource::Field, nullptr, f, nullptr};
}
// Of the text types only Secret is treated differently here: it is opened on reading and protected
// on writing. Font strings and colour texts pass through as plain text, unchecked.
SettingKey textKey(const char* sec, const char* key, std::string S::*f, SettingType type = T::String)
{
    return {sec, key, type, SettingSource::Field, nullptr, nullptr, f};
}
// An inset row has no member pointer at all, so a loop that follows one must first rule these rows
// out, as ReadSettings does by their source.
SettingKey insetKey(const char* key)
{
    return {"FORM", key, T::Integer, SettingSource::FrameInset, nullptr, nullptr, nullptr};
}

std::string withSlash(std::string folder)
{
    // The empty test has to come first, as back() on an empty string is undefined. An empty folder
    // becomes "/", the root; a folder that already ends in a slash is unchanged, so applying this
    // twice does no harm.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool isFolder(const std::string& path)
{
    // The error_code overload keeps the check from throwing: a missing or unreachable path simply
    // counts as no folder.
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

void makeFolder(const std::string& path)
{
    // The error is dropped on purpose. An existing folder is no error anyway, and only the last
    // level is created, so the parent must already exist.
    std::error_code ec;
    fs::create_directory(path, ec);
}

// Earlier files wrote Windows paths with a trailing backslash; on Linux a
// trailing '/' is the same thing. A lone "/" stays the root.
std::string withoutTrailingSeparator(std::string folder)
{
    // Only one separator goes: "a//" becomes "a/". The length test is what keeps the root from
    // turning into an empty text.
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

// The result carries no trailing slash, whichever form programFolder has, so ReadSettings can
// compare it as text with what ResolveBackupFolder returns.
std::string defaultBackupFolder(const std::string& programFolder)
{
    return withSlash(programFolder) + "DataBackup";
}

// A stored secret as the program reads it: the protected form opened, else the
// form earlier files hold. Nothing readable gives an empty text.
std::string readSecret(const SettingKey& k, const std::string& stored, SecretProtection& secrets)
{
    if (stored.empty())
        return {};
    // A protected form that does not open gives an empty text, never the stored one, which would
    // otherwise be taken for the secret itself.
    if (secrets.isProtected(stored))
        return secrets.unprotect(stored).value_or(std::string());
    // The string_view makes this a comparison of characters; two const char pointers would compare
    // addresses. Only this key is decoded from a UU line, while an unprotected ProxyPwd is
    // returned as it stands.
    if (std::string_view(k.key) == "LoginPassWd")
        return DecodeLine(stored, LineTable::UU).value_or(std::string());
    return stored;
}

// The text a key is stored with. The remembered login digest is kept only
// while automatic login is on: with it the data file opens without the
// password, which is what the user agreed to by ticking AutoLogin, and only then.
std::string storedText(const Settings& s, const SettingKey& k)
{
    // WriteSettings applies this to the record and to the baseline alike. When the user switches
    // automatic login off, the record gives "" and the baseline the digest; the two differ, so the
    // empty text replaces the stored digest.
    if (k.textField == &S::LoginPassWd && !s.bAutoLogin)
        return {};
    return SettingText(s, k);
}

} // namespace

// The ranges are those of the settings table and the options dialog. Where
// they give none: window bounds as an X11 window can have them, pixel sizes of
// the panels up to 4096, icons 8 to 128 pixels (a size the icon list cannot
// use falls back to 16), ports 1 to 65535, hot keys a 16-bit shortcut word.
// A code outside its choices takes the default, as the options dialog does
// with a backup count outside 1 to 100; a quantity is clamped.
const std::vector<SettingKey>& SettingKeys()
{
    // Built once, at the first call, and not changed afterwards, so pointers into it stay valid.
    // The row order is also the order in which keys missing from the file are added to their
    // sections.
    static const std::vector<SettingKey> keys = {
        intKey("FORM", "formWidth", &S::formWidth, kWindowSizeRange, SettingSource::WindowBounds),
        intKey("FORM", "formHeight", &S::formHeight, kWindowSizeRange, SettingSource::WindowBounds),
        intKey("FORM", "formLeft", &S::formLeft, kCoordinateRange, SettingSource::WindowBounds),
        intKey("FORM", "formTop", &S::formTop, kCoordinateRange, SettingSource::WindowBounds),
        insetKey("LeftCut"),
        insetKey("RightCut"),
        insetKey("TopCut"),
        insetKey("BottomCut"),
        textKey("CUSTOM_CONFIG", "current_mainskin_Name", &S::current_mainskin_Name),
        boolKey("CUSTOM_CONFIG", "bAutoStart", &S::bAutoStart),
        boolKey("CUSTOM_CONFIG", "bCalItemWantTime", &S::bCalItemWantTime),
        boolKey("CUSTOM_CONFIG", "bCalItemWantIcon", &S::bCalItemWantIcon),
        boolKey("CUSTOM_CONFIG", "bAutoLogin", &S::bAutoLogin),
        textKey("CUSTOM_CONFIG", "LoginName", &S::LoginName),
        textKey("CUSTOM_CONFIG", "LoginPassWd", &S::LoginPassWd, T::Secret),
        textKey("CUSTOM_CONFIG", "templateName", &S::templateName),
        boolKey("CUSTOM_CONFIG", "bAutoExpNode", &S::bAutoExpNode),
        boolKey("CUSTOM_CONFIG", "bNoteFullSize", &S::bNoteFullSize),
        textKey("CUSTOM_CONFIG", "lastTextColorStr", &S::lastTextColorStr, T::ColourText),
        boolKey("CUSTOM_CONFIG", "bOnlycurrentdateTodo", &S::bOnlycurrentdateTodo),
        boolKey("CUSTOM_CONFIG", "bShowUnCompletedTodo", &S::bShowUnCompletedTodo),
        boolKey("CUSTOM_CONFIG", "bShowCompletedTodo", &S::bShowCompletedTodo),
        intKey("CUSTOM_CONFIG", "SortTodoType", &S::SortTodoType, {0, 6, Default}),
        boolKey("CUSTOM_CONFIG", "bAsceSortTodo", &S::bAsceSortTodo),
        intKey("CUSTOM_CONFIG", "calIconSize", &S::calIconSize, {8, 128, Default}),
        intKey("CUSTOM_CONFIG", "ShowMainWindowHotKey", &S::ShowMainWindowHotKey, kHotKeyRange),
        intKey("CUSTOM_CONFIG", "CreateNewNoteHotKey", &S::CreateNewNoteHotKey, kHotKeyRange),
        intKey("CUSTOM_CONFIG", "AddPlanHotKey", &S::AddPlanHotKey, kHotKeyRange),
        intKey("CUSTOM_CONFIG", "AddTodoHotKey", &S::AddTodoHotKey, kHotKeyRange),
        intKey("CUSTOM_CONFIG", "currentShowingFuncPanel", &S::currentShowingFuncPanel, {1, 3, Default}),
        boolKey("CUSTOM_CONFIG", "bShowMainformOfterStart", &S::bShowMainformOfterStart),
        boolKey("CUSTOM_CONFIG", "bNavPanelLeft", &S::bNavPanelLeft),
        intKey("CUSTOM_CONFIG", "panel_MiniCalHeigh", &S::panel_MiniCalHeigh, {1, 4096}),
        intKey("CUSTOM_CONFIG", "panel_SlideBarWidth", &S::panel_SlideBarWidth, {100, 300}),
        boolKey("CUSTOM_CONFIG", "bShowSlideBar", &S::bShowSlideBar),
        boolKey("CUSTOM_CONFIG", "bAutoBakupData", &S::bAutoBakupData),
        textKey("CUSTOM_CONFIG", "BakupDir", &S::BakupDir),
        intKey("CUSTOM_CONFIG", "AutoBakupSum", &S::AutoBakupSum, {1, 100, Default}),
        intKey("CUSTOM_CONFIG", "notesListHeight", &S::notesListHeight, {1, 4096}),
        textKey("CUSTOM_CONFIG", "noteDefaultDirID", &S::noteDefaultDirID),
        textKey("NOTE", "noteFontStr", &S::noteFontStr, T::FontString),
        boolKey("CUSTOM_CONFIG", "bMiniCalShowWeeks", &S::bMiniCalShowWeeks),
        boolKey("CUSTOM_CONFIG", "bShowDeskCal", &S::bShowDeskCal),
        boolKey("CUSTOM_CONFIG", "bShowDeskClock", &S::bShowDeskClock),
        boolKey("CUSTOM_CONFIG", "bAntiAlias", &S::bAntiAlias),
        boolKey("CUSTOM_CONFIG", "bShowAllNote", &S::bShowAllNote),
        boolKey("CUSTOM_CONFIG", "bShowSplash", &S::bShowSplash),
        boolKey("CUSTOM_CONFIG", "bShowTrayHintBallon", &S::bShowTrayHintBallon),
        intKey("CUSTOM_CONFIG", "dbclickDayAction", &S::dbclickDayAction, {0, 2, Default}),
        boolKey("CUSTOM_CONFIG", "bShowLunarDays", &S::bShowLunarDays),
        boolKey("CUSTOM_CONFIG", "bReminderNotifications", &S::bReminderNotifications),
        boolKey("CUSTOM_CONFIG", "bUseDesktopFrame", &S::bUseDesktopFrame),
        boolKey("NETCONN", "bProxy", &S::bProxy),
        textKey("NETCONN", "ProxyIP", &S::ProxyIP),
        textKey("NETCONN", "ProxyUserName", &S::ProxyUserName),
        textKey("NETCONN", "ProxyPwd", &S::ProxyPwd, T::Secret),
        intKey("NETCONN", "ProxyPort", &S::ProxyPort, {1, 65535, Default}),
        textKey("DESKCAL", "DeskCalCapFontStr", &S::DeskCalCapFontStr, T::FontString),
        textKey("DESKCAL", "DeskCalTxtFontStr", &S::DeskCalTxtFontStr, T::FontString),
        intKey("DESKCAL", "ShowPlanDaysNum", &S::ShowPlanDaysNum, {0, 364}),
        carriedIntKey("DESKCAL", "ShowOldCnHDNum", &S::ShowOldCnHDNum),
        intKey("DESKCAL", "formPos", &S::DESKCAL_formPos, {0, 2, Default}),
        boolKey("DESKCAL", "BMOUSETHROUGH", &S::DESKCAL_BMOUSETHROUGH),
        boolKey("DESKCAL", "bLockPosition_cal", &S::bLockPosition_cal),
        textKey("DESKCAL", "CalSkinName", &S::CalSkinName),
        intKey("DESKCAL", "CalAlphaValue", &S::CalAlphaValue, {1, 255}),
        intKey("DESKCLOCK", "formPos", &S::DESKCLOCK_formPos, {0, 2, Default}),
        boolKey("DESKCLOCK", "BMOUSETHROUGH", &S::DESKCLOCK_BMOUSETHROUGH),
        textKey("DESKCLOCK", "ClockSkinName", &S::ClockSkinName),
        boolKey("DESKCLOCK", "bLockPosition_clock", &S::bLockPosition_clock),
        boolKey("DESKCLOCK", "b24HourTime", &S::b24HourTime),
        intKey("DESKCLOCK", "ClockAlphaValue", &S::ClockAlphaValue, {1, 255}),
        intKey("DESKCLOCK", "ClockSizePercent", &S::ClockSizePercent, {1, 800}),
        textKey("NOTE", "NoteBgColor", &S::NoteBgColor, T::ColourText),
        textKey("DATABASE", "DataFilePassword", &S::DataFilePassword),
    };
    return keys;
}

IntRange SettingRange(int Settings::*field)
{
    // Rows are matched by member pointer, not by name, which keeps the two formPos keys apart.
    for (const SettingKey& k : SettingKeys())
        if (k.intField == field)
            return k.range;
    return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

int KeptInRange(int Settings::*field, int value)
{
    // A default-constructed record supplies the defaults, so they are stated only in Settings. A
    // ProxyPort of 70000 becomes 8080, a choice falling back; a CalAlphaValue of 0 becomes 1, a
    // quantity clamped.
    static const Settings defaults;
    return SettingRange(field).keep(value, defaults.*field);
}

const SettingKey* FindSettingKey(std::string_view section, std::string_view key)
{
    // Both names must match, since formPos and BMOUSETHROUGH occur in two sections. The pointer
    // returned leads into the static table and is not the caller's to delete.
    for (const SettingKey& k : SettingKeys())
        if (SameName(k.section, section) && SameName(k.key, key))
            return &k;
    return nullptr;
}

std::string SettingText(const Settings& s, const SettingKey& k)
{
    // At most one pointer is set, so the order of the tests does not matter. This neither looks at
    // bAutoLogin nor protects a secret; storedText and WriteSettings add those steps for the file.
    if (k.intField)
        return std::to_string(s.*k.intField);
    if (k.boolField)
        return s.*k.boolField ? "1" : "0";
    if (k.textField)
        return s.*k.textField;
    return {};
}

const std::vector<WindowKey>& WindowKeys()
{
    static const std::vector<WindowKey> keys = {kDeskCalLeft,     kDeskCalTop,      kDeskCalShowTodo,
                                                kDeskCalShowPlan, kDeskCalShowNote, kDeskClockLeft,
                                                kDeskClockTop,    kNoteFormWidth,   kNoteFormHeight};
    return keys;
}

const WindowKey* FindWindowKey(std::string_view section, std::string_view key)
{
    // The section is needed here too: DESKCAL and DESKCLOCK each have a Left and a Top.
    for (const WindowKey& k : WindowKeys())
        if (SameName(k.section, section) && SameName(k.key, key))
            return &k;
    return nullptr;
}

int ReadWindowKey(const IniFile& ini, const WindowKey& k)
{
    // Whatever non-zero integer the file holds, the caller gets 1.
    if (k.type == SettingType::Boolean)
        return ini.readBool(k.section, k.key, k.defaultValue != 0) ? 1 : 0;
    // For noteFormWidth, a stored 0 is clamped to 1, while text that is no integer gives the
    // default, 211.
    return k.range.keep(ini.readInteger(k.section, k.key, k.defaultValue), k.defaultValue);
}

bool WriteWindowKey(IniFile& ini, const WindowKey& k, int value)
{
    if (k.type == SettingType::Boolean)
        return ini.writeBool(k.section, k.key, value != 0);
    // The range is not applied on writing; ReadWindowKey does that at the next read. Only the
    // IniFile in memory changes, so the caller still has to save it.
    return ini.writeInteger(k.section, k.key, value);
}

std::string ResolveBackupFolder(const std::string& programFolder, const std::string& bakupDir)
{
    std::string dir = withoutTrailingSeparator(bakupDir);
    // An empty value must not be joined: it would name the program folder itself, which exists,
    // and backups would land there instead of in DataBackup. As an example, "Backups/" under
    // "/opt/app" is looked for as "/opt/app/Backups".
    if (!dir.empty() && fs::path(dir).is_relative())
        dir = withSlash(programFolder) + dir;
    return isFolder(dir) ? dir : defaultBackupFolder(programFolder);
}

bool DesktopFrameByDefault(const char* waylandDisplay, const char* x11Display)
{
    // A variable that is set but empty counts as not set, and a null pointer, as getenv gives for
    // a missing one, is accepted.
    const auto set = [](const char* v) { return v && *v; };
    return set(waylandDisplay) && !set(x11Display);
}

std::string ConfigPath(const std::string& programFolder)
{
    return withSlash(programFolder) + "config.ini";
}

Settings ReadSettings(const IniFile& ini, const std::string& programFolder, SecretProtection& secrets)
{
    const std::string folder = withSlash(programFolder);
    Settings s;
    // This and the next default depend on the installation or the session, so they must be in
    // place before the loop, which takes each field's present value as the fallback for a missing
    // key.
    s.BakupDir = defaultBackupFolder(folder);
    s.bUseDesktopFrame = DesktopFrameByDefault(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    for (const SettingKey& k : SettingKeys()) {
        // Without this skip an inset row would fall through to the last branch and dereference its
        // null textField.
        if (k.source == SettingSource::FrameInset)
            continue;
        // The field still holds its default while the right side is evaluated, so it serves both
        // as the fallback for text that is no integer and as the default for a code out of range.
        if (k.intField)
            s.*k.intField = k.range.keep(ini.readInteger(k.section, k.key, s.*k.intField), s.*k.intField);
        else if (k.boolField)
            s.*k.boolField = ini.readBool(k.section, k.key, s.*k.boolField);
        else if (k.type == SettingType::Secret)
            s.*k.textField = readSecret(k, ini.value(k.section, k.key).value_or(std::string()), secrets);
        else
            s.*k.textField = ini.readString(k.section, k.key, s.*k.textField);
    }
    s.BakupDir = withoutTrailingSeparator(s.BakupDir);
    // A folder that does not exist is replaced by the absolute default path. A relative value that
    // does resolve stays relative in the record, so users of BakupDir have to go through
    // ResolveBackupFolder.
    if (ResolveBackupFolder(folder, s.BakupDir) == defaultBackupFolder(folder))
        s.BakupDir = defaultBackupFolder(folder);
    // Done after the loop, so the result does not depend on bAutoLogin standing before LoginPassWd
    // in the table.
    if (!s.bAutoLogin)
        s.LoginPassWd.clear();
    return s;
}

Settings LoadSettings(const std::string& programFolder, SecretProtection& secrets, std::string* problem)
{
    const std::string folder = withSlash(programFolder);
    // The folders come before the reading, so a BakupDir that names one of them is found to exist.
    for (const char* sub : {"icon", "Data", "DataBackup"})
        makeFolder(folder + sub);
    const IniFile ini(ConfigPath(folder));
    // A failed read still yields a full record of defaults; this text is the caller's only sign of
    // it.
    if (problem)
        *problem = ini.readFailed() ? ini.problem() : std::string();
    return ReadSettings(ini, folder, secrets);
}

bool WriteSettings(IniFile& ini, const Settings& s, SecretProtection& secrets,
                   std::optional<WindowBounds> mainWindow, std::optional<FrameInsets> frame,
                   const Settings* baseline)
{
    bool ok = true;
    for (const SettingKey& k : SettingKeys()) {
        std::string text;
        bool onlyIfMissing = false;
        switch (k.source) {
        case SettingSource::WindowBounds: {
            // Inside the switch, continue moves the loop on to the next row, so the key is not
            // touched at all.
            if (!mainWindow)
                continue;
            const WindowBounds& b = *mainWindow;
            const std::string_view key = k.key;
            // The bounds come from the argument, not from the record's form fields. The last
            // branch stands for formTop, so another row with this source would get the top value
            // unless it gains a test of its own.
            const int v = key == "formWidth"    ? b.width
                          : key == "formHeight" ? b.height
                          : key == "formLeft"   ? b.left
                                                : b.top;
            text = std::to_string(v);
            break;
        }
        case SettingSource::FrameInset: {
            if (!frame)
                continue;
            const std::string_view key = k.key;
            const int v = key == "LeftCut"    ? frame->left
                          : key == "RightCut" ? frame->right
                          : key == "TopCut"   ? frame->top
                                              : frame->bottom;
            text = std::to_string(v);
            break;
        }
        case SettingSource::Field:
            // Compared with the baseline as plain text, before the secret is replaced by its
            // protected form below.
            text = storedText(s, k);
            // A value this program did not change is not its to write: the
            // file may hold one that another writer stored meanwhile.
            onlyIfMissing = baseline && storedText(*baseline, k) == text;
            if (k.type == SettingType::Secret && !text.empty()) {
                // Never in the clear: a secret that cannot be protected is not
                // remembered.
                text = secrets.protect(text);
                // An empty result is reported through ok, yet the loop goes on and the empty text
                // takes the normal path to the write. A secret that was empty to begin with skips
                // this and is no failure.
                ok = ok && !text.empty();
            }
            break;
        }
        // The write stands to the left of && so that it runs even after an earlier failure; the
        // other way round, one bad value would keep all later keys from being written.
        ok = (onlyIfMissing ? ini.writeDefault(k.section, k.key, text)
                            : ini.writeString(k.section, k.key, text)) &&
             ok;
    }
    // Whoever left a digest beside AutoLogin off (an earlier version, a hand
    // edit), the file does not keep it: with the user's key file it opens the
    // data file without the password. The merged file decides, so that a
    // writer who turned AutoLogin on meanwhile keeps its digest.
    if (!ini.readBool("CUSTOM_CONFIG", "bAutoLogin", Settings{}.bAutoLogin) &&
        !ini.value("CUSTOM_CONFIG", "LoginPassWd").value_or(std::string()).empty())
        ok = ini.writeString("CUSTOM_CONFIG", "LoginPassWd", "") && ok;
    return ok;
}

bool SaveSettings(const std::string& programFolder, const Settings& s, SecretProtection& secrets,
                  std::optional<WindowBounds> mainWindow, std::optional<FrameInsets> frame,
                  const Settings* baseline)
{
    IniFile ini(ConfigPath(programFolder));
    const bool written = WriteSettings(ini, s, secrets, mainWindow, frame, baseline);
    // save() is called first for the same reason: a value that could not be written makes the
    // result false but does not hold back the other keys.
    return ini.save() && written;
}

} // namespace tilvaro
