#pragma once
// The desktop calendar's skin: a folder with a skin.ini (section "SKIN") and
// the pictures it names. This reads the keys with their defaults, cuts picture
// strips into cells, finds the skins and says which picture is loaded from
// which file and what the user is told when one is missing. Loading the
// pictures themselves is the window's job.
#include "core/settings/IniFile.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro::desk {

/// The nearest whole number, a half going to the even neighbour (10.5 -> 10,
/// 11.5 -> 12, 14.83 -> 15).
int RoundHalfEven(double value);

struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

/// The cells of a strip of `count` equally sized cells, cut along its longer
/// side (a square strip is cut from top to bottom). A cell that would reach
/// beyond the picture, or that has no area, does not exist: nothing in its
/// slot. Fewer than one cell gives an empty list.
std::vector<std::optional<CellRect>> StripCells(int width, int height, int count);

/// Cells of the day and today strips: at most 32; 0 or below falls back to 32.
int LimitComponents(int count);

/// One of the four date texts (curday, curWeek, curMonth, curYear).
struct DateTextStyle {
    int left = 86;
    int top = 21;
    int width = 78;
    int height = 78;
    std::string fontName = "Arial";
    std::string colour = "clRed";
    bool show = true;
    int size = 8;
    int style = 1; // bold 1, italic 2, underline 4, strikeout 8
};

/// The fifteen buttons, numbered as the window keeps its pressed button.
enum Button : int {
    BtUp = 0,
    BtToday,
    BtDown,
    BtTodo,
    BtPlan,
    BtNote,
    BtAddTodo,
    BtDelTodo,
    BtModyTodo,
    BtModyPlan,
    BtAddNote,
    BtDelNote,
    BtModyNote,
    BtAddPlan,
    BtDelPlan,
    kButtonCount
};

/// The skin name of a button ("btup", "btAddPlan", ...).
const char* ButtonName(int button);

struct ButtonKeys {
    std::string picture; // file name
    int left = 0;
    int top = 0;      // layout-placed buttons: replaced by each composition
    std::string hint; // shown while the mouse rests on it
};

/// Every key of skin.ini with its default.
struct DeskCalSkinKeys {
    // Background and window.
    std::string BackgroundBitmapName = "bg.png";
    bool BackgroundMode = true;
    int BackgroundX = 0, BackgroundY = 0;
    bool AlwaysShowEventTodoNoteButton = false;

    // Month grid.
    std::string DaysBitmapName = "days.png";
    int DaysNumOfComponents = 32;
    int DaysX = 22, DaysY = 120, DaysW = 140, DaysH = 89;
    std::string TodayBitmapName = "today.png";
    int TodayNumOfComponents = 32;
    std::string dayText_SelectBgcolor = "clSilver";
    bool bShowPicWeek = false;
    std::string WeekdaysBitmapName = "weekdays.png";
    int WeekX = 22, WeekY = 103, WeekW = 140;
    bool bShowPicMonth = false;
    std::string MonthBitmapName = "Months.png";
    int MonthX = 0, MonthY = -35;
    bool bShowPicYear = false;
    std::string YearBitmapName = "Years.png";
    int YearX = 120, YearY = 126, YearW = 85;

    // Date texts: curday, curWeek, curMonth, curYear.
    DateTextStyle curday{86, 21, 78, 78, "Arial", "clRed", true, 50, 1};
    DateTextStyle curWeek;
    DateTextStyle curMonth;
    DateTextStyle curYear;

    // Buttons, by Button.
    std::array<ButtonKeys, kButtonCount> buttons;
    int btPlanOffset_top = 10;
    int btNoteOffset_top = 10;

    // List panel.
    int BgTextStartY = 200;
    std::string BgTextBitmapName = "bg_text.png";
    int bgText_left = 16, bgText_top = 22, bgText_width = 145, bgText_height = 62;
    bool SepLineShow = true;
    std::string SepLineBitmapName = "SepLine.png";
    int SepLine_Left = 0, SepLine_Width = 100;
    std::string TodoCompBitmapName = "todoComp.png";
    std::string TodoUnCompBitmapName = "todoUnComp.png";
    std::string AlarmBitmapName = "alarm.png";
    std::string ItemmBitmapName = "item.png";
    int TypeSplitHeight = 5;
    int TodoTextOffset = 2;
    int TodoTextSplit = 2;
    std::string todoText_SelectBgcolor = "clSilver";
    int txtLineBgAlphaValue = 100;
    std::string todoCapText = "待办事项";
    std::string HDCapText = "日程提醒";
    std::string EventCapText = "笔记便签";

    DeskCalSkinKeys();
    /// The grid's column step (DaysW / 7) and row step (DaysH / 6), rounded.
    int columnStep() const;
    int rowStep() const;
};

/// Reads section "SKIN" (key names in any letter case); a missing or
/// unreadable value gives its default, and a default that names another key
/// takes the value just read for it.
DeskCalSkinKeys ReadDeskCalSkin(const IniFile& ini);

/// The names of the folders under `baseFolder` that hold a skin.ini, in the
/// order the file system lists them. A missing folder gives none.
std::vector<std::string> ListSkins(const std::string& baseFolder);

inline constexpr const char* kDefaultCalSkin = "AeroGlass";

/// Which skin folder is loaded for a name.
struct SkinChoice {
    std::string name;   // the name now in use (written back to CalSkinName)
    std::string folder; // baseFolder + name + "/"
    /// "Cannot find the select skin." when the named skin has no skin.ini.
    std::optional<std::string> message;
};
SkinChoice ChooseSkin(const std::string& baseFolder, const std::string& name);

/// How a picture's absence is told to the user.
enum class MissingNotice {
    FileMessage, // "未找到文件 "path"" (the image loader's message), 10 x 12 picture
    InfoBox,     // `notice` in the information box
    PlainBox,    // `notice` in a plain box captioned with the application title
    Silent,      // nothing
};

enum class PictureKind { Single, Strip, Button };

enum class PictureRole {
    Background,
    Days,
    Today,
    Weekdays,
    Months,
    Years,
    ButtonUp,
    ButtonToday,
    ButtonDown,
    ButtonTodo,
    ButtonPlan,
    ButtonNote,
    PanelBackground,
    SepLine,
    TodoOpen,
    TodoDone,
    Alarm,
    Item,
    ButtonAdd,
    ButtonDelete,
    ButtonOpen,
};

/// One picture of the skin, in loading order.
struct SkinPicture {
    PictureRole role;
    PictureKind kind;
    std::string file; // file name in the skin folder
    int cells = 1;    // strips and buttons
    MissingNotice missing = MissingNotice::FileMessage;
    std::string notice; // the text for InfoBox and PlainBox
};

/// The pictures of a skin in the order they are loaded, each with what a
/// missing file makes the program say.
std::vector<SkinPicture> DeskCalPictures(const DeskCalSkinKeys& keys);

} // namespace tilvaro::desk
