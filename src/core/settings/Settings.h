#pragma once
// The in-memory record of config.ini and its reading and writing.
//
// config.ini lies in the program folder and is shared by every account of the
// installation. It is read once at start-up and written back at fixed moments;
// the rest of the program reads and changes the record directly.
#include "core/settings/IniFile.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

class SecretProtection;

/// One field per key of config.ini, named after the key; the initial values are
/// the defaults. DESKCAL and DESKCLOCK both have a `formPos` and a
/// `BMOUSETHROUGH` key: their fields carry the section in front of the name.
struct Settings {
    // FORM: the main window's bounds.
    int formWidth = 650;
    int formHeight = 450;
    int formLeft = 230;
    int formTop = 70;

    // CUSTOM_CONFIG
    std::string current_mainskin_Name = "Longhorn";
    bool bAutoStart = false;
    bool bCalItemWantTime = false;
    bool bCalItemWantIcon = true;
    bool bAutoLogin = false;
    std::string LoginName;
    std::string LoginPassWd; // the remembered password digest; empty when none
    std::string templateName = "default";
    bool bAutoExpNode = true;
    bool bNoteFullSize = true;
    std::string lastTextColorStr = "clBlack";
    bool bOnlycurrentdateTodo = true;
    bool bShowUnCompletedTodo = true;
    bool bShowCompletedTodo = true;
    int SortTodoType = 0;
    bool bAsceSortTodo = true;
    int calIconSize = 16;
    int ShowMainWindowHotKey = 16503; // Ctrl+F8
    int CreateNewNoteHotKey = 119;    // F8
    int AddPlanHotKey = 117;          // F6
    int AddTodoHotKey = 118;          // F7
    int currentShowingFuncPanel = 1;
    bool bShowMainformOfterStart = false;
    bool bNavPanelLeft = true;
    int panel_MiniCalHeigh = 183;
    int panel_SlideBarWidth = 142;
    bool bShowSlideBar = true;
    bool bAutoBakupData = true;
    std::string BakupDir; // program folder + "DataBackup" when read; no trailing separator
    int AutoBakupSum = 5;
    int notesListHeight = 80;
    std::string noteDefaultDirID = "0";
    std::string noteFontStr = "clBlack/-12/Tahoma/9/0000"; // section NOTE
    bool bMiniCalShowWeeks = false;
    bool bShowDeskCal = true;
    bool bShowDeskClock = true;
    bool bAntiAlias = true;
    bool bShowAllNote = true;
    bool bShowSplash = true;
    bool bShowTrayHintBallon = true;
    int dbclickDayAction = 2;
    // The lunar day beside each day number of the month grid and in the mini
    // calendar's tooltips.
    bool bShowLunarDays = true;
    // Each reminder is also posted to the desktop's notification service
    // (where the desktop offers one), beside its reminder window.
    bool bReminderNotifications = true;
    // The main window wears the desktop's window frame instead of the
    // skin's. Read from a file without the key, it is on in a Wayland
    // session without X11 (see DesktopFrameByDefault).
    bool bUseDesktopFrame = false;

    // NETCONN: kept for the options dialog; nothing connects with them.
    bool bProxy = false;
    std::string ProxyIP;
    std::string ProxyUserName;
    std::string ProxyPwd; // plain in memory, protected in the file
    int ProxyPort = 8080;

    // DESKCAL
    std::string DeskCalCapFontStr = "clWhite/-16/Tahoma/11/1000";
    std::string DeskCalTxtFontStr = "clWhite/-12/Tahoma/8/0000";
    int ShowPlanDaysNum = 29;
    int ShowOldCnHDNum = 30;
    int DESKCAL_formPos = 1;
    bool DESKCAL_BMOUSETHROUGH = false;
    bool bLockPosition_cal = false;
    std::string CalSkinName = "AeroGlass";
    int CalAlphaValue = 255;

    // DESKCLOCK
    int DESKCLOCK_formPos = 1;
    bool DESKCLOCK_BMOUSETHROUGH = false;
    std::string ClockSkinName = "myGlass";
    bool bLockPosition_clock = false;
    bool b24HourTime = true;
    int ClockAlphaValue = 255;
    int ClockSizePercent = 100;

    // NOTE
    std::string NoteBgColor = "$00A6FFFF";

    // DATABASE: the installation's database password, from which the data
    // files' keys are made.
    std::string DataFilePassword = "bluemarsh41537260";

    // The date and time text formats the program parses its own date texts with.
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongTimeFormat = "hh:nn:ss";
    char DateSeparator = '-';
    char TimeSeparator = ':';

    bool operator==(const Settings&) const = default;
};

enum class SettingType { Integer, Boolean, String, FontString, ColourText, Secret };

/// How SaveSettings fills a key.
enum class SettingSource {
    Field,        // from its Settings field
    WindowBounds, // from the main window's current bounds (formWidth..formTop)
    FrameInset,   // from the main skin's frame insets; never read (the Cut keys)
};

/// What reading does with an integer outside its range.
enum class OutOfRange {
    Clamp,   // a quantity: the nearest end of the range
    Default, // a choice among codes: the key's default, as for text that is no integer
};

/// The values an integer setting may take, both ends included. Every integer
/// read from config.ini is kept inside its key's range, so that no hand edit
/// makes a window vanish, hang the program or open it off the screen.
struct IntRange {
    int min;
    int max;
    OutOfRange outside = OutOfRange::Clamp;

    /// The value as reading keeps it; defaultValue for a choice outside.
    [[nodiscard]] constexpr int keep(int value, int defaultValue) const
    {
        if (value >= min && value <= max)
            return value;
        if (outside == OutOfRange::Default)
            return defaultValue;
        return value < min ? min : max;
    }
};

/// One key of config.ini that LoadSettings and SaveSettings handle. Exactly one
/// of the field pointers is set, except for the frame insets, which have none.
/// An integer key has its range; a carried key's range is every int, as it is
/// written back unchanged.
struct SettingKey {
    const char* section;
    const char* key;
    SettingType type;
    SettingSource source;
    int Settings::*intField;
    bool Settings::*boolField;
    std::string Settings::*textField;
    IntRange range{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
};

/// The keys in the order they are written.
const std::vector<SettingKey>& SettingKeys();

/// The range of the integer setting with that field (SettingKey::range);
/// every int for a field no key names.
IntRange SettingRange(int Settings::*field);
/// The value as the setting keeps it (IntRange::keep with the key's
/// default): what reading does with a number from config.ini, and what every
/// place that sets an integer setting from the user's input does with it.
int KeptInRange(int Settings::*field, int value);

/// The key of that section and name (any letter case), or null.
const SettingKey* FindSettingKey(std::string_view section, std::string_view key);

/// A setting's value as text, as it would be written for a plain key (booleans
/// "1"/"0"); a secret gives its plain value. Empty for a frame inset.
std::string SettingText(const Settings& s, const SettingKey& k);

/// A key that its own window reads when created and writes itself, straight to
/// the file; not part of LoadSettings and SaveSettings.
struct WindowKey {
    const char* section;
    const char* key;
    SettingType type; // Integer or Boolean
    int defaultValue; // booleans: 1 or 0
    IntRange range{0, 1};
};

// Window coordinates and sizes: what an X11 window can have (16 bits); the
// windows themselves move what lies off the screen back onto it.
inline constexpr IntRange kCoordinateRange{-32768, 32767};
inline constexpr IntRange kWindowSizeRange{1, 32767};

inline constexpr WindowKey kDeskCalLeft{"DESKCAL", "Left", SettingType::Integer, 5, kCoordinateRange};
inline constexpr WindowKey kDeskCalTop{"DESKCAL", "Top", SettingType::Integer, 120, kCoordinateRange};
inline constexpr WindowKey kDeskCalShowTodo{"DESKCAL", "bShowTodo", SettingType::Boolean, 1};
inline constexpr WindowKey kDeskCalShowPlan{"DESKCAL", "bShowPlan", SettingType::Boolean, 1};
inline constexpr WindowKey kDeskCalShowNote{"DESKCAL", "bShowNote", SettingType::Boolean, 1};
inline constexpr WindowKey kDeskClockLeft{"DESKCLOCK", "Left", SettingType::Integer, 5, kCoordinateRange};
inline constexpr WindowKey kDeskClockTop{"DESKCLOCK", "Top", SettingType::Integer, 40, kCoordinateRange};
inline constexpr WindowKey kNoteFormWidth{"NOTE", "noteFormWidth", SettingType::Integer, 211,
                                          kWindowSizeRange};
inline constexpr WindowKey kNoteFormHeight{"NOTE", "noteFormHeight", SettingType::Integer, 159,
                                           kWindowSizeRange};

/// All window keys, in the order above.
const std::vector<WindowKey>& WindowKeys();
/// The window key of that section and name (any letter case), or null.
const WindowKey* FindWindowKey(std::string_view section, std::string_view key);

/// The key's value with the reading rules (booleans as 1 or 0), an integer
/// kept in the key's range.
int ReadWindowKey(const IniFile& ini, const WindowKey& k);
/// Writes an integer in decimal, a boolean as "1"/"0" (any value but 0 is true).
bool WriteWindowKey(IniFile& ini, const WindowKey& k, int value);

/// The folder of the automatic backups that a BakupDir value names: the
/// value without one trailing separator ('/' or the backslash of earlier
/// files), a relative path counted from the program folder, when it is an
/// existing folder; else programFolder + "DataBackup". Creates nothing. Every
/// place that names or uses the backup folder asks this.
std::string ResolveBackupFolder(const std::string& programFolder, const std::string& bakupDir);

/// programFolder + "config.ini" (a missing trailing '/' is added).
std::string ConfigPath(const std::string& programFolder);

/// The record from an already read file, with the reading rules: every
/// integer kept in its key's range (SettingKey::range), the protected
/// secrets opened, a legacy plain LoginPassWd decoded (and dropped when
/// bAutoLogin is off: the digest is remembered only for automatic login),
/// BakupDir without one
/// trailing separator and replaced by programFolder + "DataBackup" when it names
/// no existing folder. Creates no folder.
Settings ReadSettings(const IniFile& ini, const std::string& programFolder, SecretProtection& secrets);

/// Creates icon/, Data/ and DataBackup/ in the program folder when missing
/// (failures ignored), then reads config.ini; a missing or unreadable file
/// gives all defaults. With `problem`, a file that exists but is not read (no
/// ordinary file, too large, unreadable) leaves there a sentence naming it
/// and why; else it is emptied.
Settings LoadSettings(const std::string& programFolder, SecretProtection& secrets,
                      std::string* problem = nullptr);

/// Whether the main window wears the desktop's frame when config.ini does
/// not say: under Wayland without X11 no program may place its windows, so
/// a window that moves itself by its own frame cannot work well there.
/// Takes the environment's WAYLAND_DISPLAY and DISPLAY.
bool DesktopFrameByDefault(const char* waylandDisplay, const char* x11Display);

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct FrameInsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

/// Writes every key in table order into the file: the main window's bounds
/// when there is a main window (else those four keys are left as they are),
/// the frame insets when a skin gave them, the secrets protected, and
/// LoginPassWd empty unless bAutoLogin is on. Every other line of the file
/// stays. The file is read again under its lock (IniFile::save), so keys
/// that another writer stored meanwhile are kept: with a baseline (the
/// record as last read or written), a key whose value equals the baseline's
/// is written only when the file lacks it, so only the values this program
/// changed replace what is there. The window bounds and frame insets are the
/// program's own and always written. False when the file could not be
/// written; the previous file is then intact.
bool SaveSettings(const std::string& programFolder, const Settings& s, SecretProtection& secrets,
                  std::optional<WindowBounds> mainWindow = std::nullopt,
                  std::optional<FrameInsets> frame = std::nullopt, const Settings* baseline = nullptr);

/// Puts every key of the record into an INI file (the work of SaveSettings
/// without the save). False when a value cannot be written.
bool WriteSettings(IniFile& ini, const Settings& s, SecretProtection& secrets,
                   std::optional<WindowBounds> mainWindow, std::optional<FrameInsets> frame,
                   const Settings* baseline = nullptr);

} // namespace tilvaro
