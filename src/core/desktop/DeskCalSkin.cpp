/*
 * Turns a skin folder into the settings and the picture list the desktop calendar is drawn from.
 * ChooseSkin settles the folder, ReadDeskCalSkin lays the keys of its ini file over the built-in
 * defaults, and DeskCalPictures derives from the result which files to load and how a missing one
 * is reported. StripCells cuts a loaded strip into its cells. The button table is indexed by
 * button number throughout, so its order, the button numbers and the picture sources must change
 * together.
 */
#include "core/desktop/DeskCalSkin.h"

#include "core/util/ResourceFile.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace tilvaro::desk {

int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default mode rounds ties to even
}

// Cuts a strip along its longer side, a square one downwards. The result has count entries
// whenever count is at least 1, and an entry without a value marks a cell the picture has no room
// for, so callers must test each one.
std::vector<std::optional<CellRect>> StripCells(int width, int height, int count)
{
    std::vector<std::optional<CellRect>> cells;
    if (count < 1)
        return cells;
    cells.resize(static_cast<size_t>(count));
    const bool across = width > height;
    const int length = across ? width : height;
    const int side = across ? height : width;
    const int step = RoundHalfEven(static_cast<double>(length) / count);
    // A strip shorter than half a pixel per cell rounds to step 0, for example 3 pixels for 10
    // cells; all cells then stay empty.
    if (step <= 0 || side <= 0)
        return cells;
    for (int i = 0; i < count; ++i) {
        // Computed in 64 bits so that a large index times the step cannot overflow before it is
        // compared with the length.
        const long long start = static_cast<long long>(i) * step;
        // Rounding up can push the last cells off the picture: 95 pixels for 10 cells give a step
        // of 10, so cells 0 to 8 fit and cell 9, ending at 100, stays empty.
        if (start + step > length)
            break;
        const int s = static_cast<int>(start);
        cells[static_cast<size_t>(i)] = across ? CellRect{s, 0, step, height} : CellRect{0, s, width, step};
    }
    return cells;
}

int LimitComponents(int count)
{
    // Out-of-range counts are replaced, not cut to the nearest bound: 0 and -5 become 32, just as
    // 40 does.
    if (count <= 0 || count > 32)
        return 32;
    return count;
}

namespace {

// One button's built-in values and the ini keys that may replace them. The button's name also
// serves as the prefix of its _left and _top keys.
struct ButtonDefault {
    const char* name;
    const char* pictureKey; // null: shares the picture of another button
    const char* picture;
    int left;
    int top;
    const char* hintKey; // null: the hint is a list caption
    const char* hint;
};

// Order of Button.
constexpr ButtonDefault kButtons[kButtonCount] = {
    {"btup", "BtUpBitmapName", "button-up.png", 23, 208, "lastMonthText", "上个月"},
    {"bttoday", "BtTodayBitmapName", "button-today.png", 75, 208, "todayText", "今天"},
    {"btdown", "BtdownBitmapName", "button-down.png", 121, 208, "nextMonthText", "下个月"},
    {"bttodo", "BtTodoBitmapName", "button-up.png", 121, 190, nullptr, ""},
    {"btPlan", "BtHDBitmapName", "button-today.png", 137, 190, nullptr, ""},
    {"btNote", "BtEventBitmapName", "button-down.png", 153, 190, nullptr, ""},
    {"btAddtodo", "BtAddTodoBitmapName", "button-addtodo.png", 125, 230, "addTodoText", "添加待办事项"},
    {"btDeltodo", "BtDelTodoBitmapName", "button-deltodo.png", 139, 230, "delTodoText", "删除待办事项"},
    {"btModytodo", "BtModyTodoBitmapName", "button-modytodo.png", 152, 230, "modyTodoText", "查看待办事项"},
    {"btModyPlan", nullptr, "", 152, 0, "modyPlanText", "查看日程提醒"},
    {"btAddNote", nullptr, "", 125, 0, "addNoteText", "添加记事便签"},
    {"btDelNote", nullptr, "", 139, 0, "delNoteText", "删除记事便签"},
    {"btModyNote", nullptr, "", 152, 0, "modyNoteText", "查看记事便签"},
    {"btAddPlan", nullptr, "", 125, 0, "addPlanText", "添加日程提醒"},
    {"btDelPlan", nullptr, "", 149, 0, "delPlanText", "删除日程提醒"},
};

bool PlacedByLayout(int b)
{
    // Relies on the button order: from BtModyPlan on, the table's top is 0 and no _top key is
    // read.
    return b >= BtModyPlan;
}

// The button whose picture a layout-placed button shows (add, delete, open).
int PictureSource(int b)
{
    switch (b) {
    case BtAddNote:
    case BtAddPlan:
        return BtAddTodo;
    case BtDelNote:
    case BtDelPlan:
        return BtDelTodo;
    case BtModyNote:
    case BtModyPlan:
        return BtModyTodo;
    default:
        return b;
    }
}

// Reads keys of the SKIN section into variables that already hold their defaults, passing the
// current value as the fallback. A variable must therefore have its default before get is called.
class Reader {
public:
    explicit Reader(const IniFile& ini) : ini_(ini) {}
    void get(const char* key, int& v) const { v = ini_.readInteger("SKIN", key, v); }
    void get(const char* key, bool& v) const { v = ini_.readBool("SKIN", key, v); }
    void get(const char* key, std::string& v) const { v = ini_.readString("SKIN", key, v); }
    // Reads one text style by its prefix. The prefix leads in keys such as curday_left but trails
    // in bshow_curday.
    void text(const std::string& prefix, DateTextStyle& t) const
    {
        get((prefix + "_left").c_str(), t.left);
        get((prefix + "_top").c_str(), t.top);
        get((prefix + "_width").c_str(), t.width);
        get((prefix + "_height").c_str(), t.height);
        get((prefix + "_fontname").c_str(), t.fontName);
        get((prefix + "_color").c_str(), t.colour);
        get(("bshow_" + prefix).c_str(), t.show);
        get((prefix + "_size").c_str(), t.size);
        get((prefix + "_style").c_str(), t.style);
    }

private:
    // Only a reference, so the IniFile must outlive the Reader.
    const IniFile& ini_;
};

} // namespace

const char* ButtonName(int button)
{
    // Numbers outside the table give an empty name instead of reading past its end.
    return button >= 0 && button < kButtonCount ? kButtons[button].name : "";
}

// Gives the buttons usable values before an ini file is read; ReadDeskCalSkin starts from this
// state.
DeskCalSkinKeys::DeskCalSkinKeys()
{
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonDefault& d = kButtons[b];
        buttons[static_cast<size_t>(b)] = {d.picture, d.left, d.top, d.hint};
    }
    // The table holds no picture for the layout-placed buttons, so they copy that of their add,
    // delete or open button. The others are their own source and stay unchanged.
    for (int b = 0; b < kButtonCount; ++b)
        buttons[static_cast<size_t>(b)].picture = buttons[static_cast<size_t>(PictureSource(b))].picture;
    // The table's hints for these three are empty; they show the captions of their lists.
    buttons[BtTodo].hint = todoCapText;
    buttons[BtPlan].hint = HDCapText;
    buttons[BtNote].hint = EventCapText;
}

int DeskCalSkinKeys::columnStep() const
{
    // Rounded to whole pixels, so seven steps may differ from DaysW: a width of 150 gives 21,
    // together 147.
    return RoundHalfEven(DaysW / 7.0);
}

int DeskCalSkinKeys::rowStep() const
{
    // A height of 100 gives 17 per row, together 102.
    return RoundHalfEven(DaysH / 6.0);
}

// Reads the keys in an order that matters: several defaults are derived from keys read earlier, so
// moving a block can make it start from built-in values instead of the skin's.
DeskCalSkinKeys ReadDeskCalSkin(const IniFile& ini)
{
    DeskCalSkinKeys k;
    const Reader r(ini);
    r.get("BackgroundBitmapName", k.BackgroundBitmapName);
    r.get("BackgroundMode", k.BackgroundMode);
    r.get("BackgroundX", k.BackgroundX);
    r.get("BackgroundY", k.BackgroundY);
    r.get("AlwaysShowEventTodoNoteButton", k.AlwaysShowEventTodoNoteButton);

    r.get("DaysBitmapName", k.DaysBitmapName);
    r.get("DaysNumOfComponents", k.DaysNumOfComponents);
    // Limited straight after reading, because DeskCalPictures passes the number on as the strip's
    // cell count.
    k.DaysNumOfComponents = LimitComponents(k.DaysNumOfComponents);
    r.get("DaysX", k.DaysX);
    r.get("DaysY", k.DaysY);
    r.get("DaysW", k.DaysW);
    r.get("DaysH", k.DaysH);
    r.get("TodayBitmapName", k.TodayBitmapName);
    r.get("TodayNumOfComponents", k.TodayNumOfComponents);
    k.TodayNumOfComponents = LimitComponents(k.TodayNumOfComponents);
    r.get("dayText_SelectBgcolor", k.dayText_SelectBgcolor);
    r.get("bShowPicWeek", k.bShowPicWeek);
    r.get("WeekdaysBitmapName", k.WeekdaysBitmapName);
    // The weekday strip defaults to the grid's left edge and width, 17 above its top. This must
    // stand after the Days keys and before the Week keys: with DaysY 60 and no WeekY key, WeekY is
    // 43.
    k.WeekX = k.DaysX;
    k.WeekY = k.DaysY - 17;
    k.WeekW = k.DaysW;
    r.get("WeekX", k.WeekX);
    r.get("WeekY", k.WeekY);
    r.get("WeekW", k.WeekW);
    r.get("bShowPicMonth", k.bShowPicMonth);
    r.get("MonthBitmapName", k.MonthBitmapName);
    r.get("MonthX", k.MonthX);
    r.get("MonthY", k.MonthY);
    r.get("bShowPicYear", k.bShowPicYear);
    r.get("YearBitmapName", k.YearBitmapName);
    r.get("YearX", k.YearX);
    r.get("YearY", k.YearY);
    r.get("YearW", k.YearW);

    r.text("curday", k.curday);
    r.text("curWeek", k.curWeek);
    r.text("curMonth", k.curMonth);
    r.text("curYear", k.curYear);

    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonDefault& d = kButtons[b];
        ButtonKeys& bk = k.buttons[static_cast<size_t>(b)];
        // Buttons without a picture key copy their source's picture. Each source comes earlier in
        // the table, so the copy already has the skin's own file name.
        if (d.pictureKey)
            r.get(d.pictureKey, bk.picture);
        else
            bk.picture = k.buttons[static_cast<size_t>(PictureSource(b))].picture;
        r.get((std::string(d.name) + "_left").c_str(), bk.left);
        if (!PlacedByLayout(b))
            r.get((std::string(d.name) + "_top").c_str(), bk.top);
    }
    r.get("btPlanOffset_top", k.btPlanOffset_top);
    r.get("btNoteOffset_top", k.btNoteOffset_top);

    r.get("BgTextStartY", k.BgTextStartY);
    r.get("BgTextBitmapName", k.BgTextBitmapName);
    r.get("bgText_left", k.bgText_left);
    r.get("bgText_top", k.bgText_top);
    r.get("bgText_width", k.bgText_width);
    r.get("bgText_height", k.bgText_height);
    r.get("SepLineShow", k.SepLineShow);
    r.get("SepLineBitmapName", k.SepLineBitmapName);
    r.get("SepLine_Left", k.SepLine_Left);
    r.get("SepLine_Width", k.SepLine_Width);
    r.get("TodoCompBitmapName", k.TodoCompBitmapName);
    r.get("TodoUnCompBitmapName", k.TodoUnCompBitmapName);
    r.get("AlarmBitmapName", k.AlarmBitmapName);
    r.get("ItemmBitmapName", k.ItemmBitmapName);
    r.get("TypeSplitHeight", k.TypeSplitHeight);
    r.get("TodoTextOffset", k.TodoTextOffset);
    r.get("TodoTextSplit", k.TodoTextSplit);
    r.get("todoText_SelectBgcolor", k.todoText_SelectBgcolor);
    r.get("txtLineBgAlphaValue", k.txtLineBgAlphaValue);
    r.get("todoCapText", k.todoCapText);
    r.get("HDCapText", k.HDCapText);
    r.get("EventCapText", k.EventCapText);

    // The constructor copied the built-in captions, so the hints are set again now that the skin's
    // captions have been read.
    k.buttons[BtTodo].hint = k.todoCapText;
    k.buttons[BtPlan].hint = k.HDCapText;
    k.buttons[BtNote].hint = k.EventCapText;
    for (int b = 0; b < kButtonCount; ++b) {
        // The three list buttons have no hint key, so the captions just set remain.
        if (kButtons[b].hintKey)
            r.get(kButtons[b].hintKey, k.buttons[static_cast<size_t>(b)].hint);
    }
    return k;
}

// Collects the names of the direct subfolders that hold a skin.ini, in the order the file system
// lists them, which is not sorted. A folder that cannot be opened gives an empty list.
std::vector<std::string> ListSkins(const std::string& baseFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(baseFolder), ec);
    if (ec)
        return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // A failed step ends the listing but keeps the names found so far.
        if (ec)
            break;
        // Kept apart from ec, so one entry that cannot be examined is passed over without ending
        // the loop.
        std::error_code e2;
        if (it->is_directory(e2) && fs::is_regular_file(it->path() / "skin.ini", e2))
            names.push_back(it->path().filename().string());
    }
    return names;
}

// Falls back to the default skin when the named one cannot be used. A message is set only in that
// case, and name and folder then both refer to the default.
SkinChoice ChooseSkin(const std::string& baseFolder, const std::string& name)
{
    namespace fs = std::filesystem;
    std::string base = baseFolder;
    // The separator is added only when absent, and an empty base stays empty so that the path
    // remains relative instead of starting at the root.
    if (!base.empty() && base.back() != '/')
        base += '/';
    SkinChoice c;
    c.name = name;
    // With an error code a failing lookup counts as not found instead of throwing.
    std::error_code ec;
    // A name that leaves the skins folder is no skin of it.
    if (!IsSkinFolderName(name) || !fs::is_regular_file(fs::path(base + name) / "skin.ini", ec)) {
        c.message = "Cannot find the select skin.";
        c.name = kDefaultCalSkin;
    }
    c.folder = base + c.name + "/";
    return c;
}

// Lists the pictures the calendar loads, each with its role, its number of cells and the way its
// absence is reported. File names and cell counts come from the keys, so these must have been read
// first.
std::vector<SkinPicture> DeskCalPictures(const DeskCalSkinKeys& k)
{
    using R = PictureRole;
    std::vector<SkinPicture> p;
    const auto single = [&](R role, const std::string& file) {
        p.push_back({role, PictureKind::Single, file, 1, MissingNotice::FileMessage, ""});
    };
    const auto strip = [&](R role, const std::string& file, int cells, MissingNotice m, const char* notice) {
        p.push_back({role, PictureKind::Strip, file, cells, m, notice});
    };
    // Button pictures are strips of three cells, and their notice names the skin's own file,
    // unlike the fixed names in the strip notices.
    const auto button = [&](R role, int b) {
        const std::string& file = k.buttons[static_cast<size_t>(b)].picture;
        p.push_back(
            {role, PictureKind::Button, file, 3, MissingNotice::InfoBox, file + " Picture not founded."});
    };
    // A strip the skin has switched off is still listed, but its absence is not reported.
    const auto when = [](bool on) { return on ? MissingNotice::InfoBox : MissingNotice::Silent; };
    single(R::Background, k.BackgroundBitmapName);
    strip(R::Days, k.DaysBitmapName, k.DaysNumOfComponents, MissingNotice::InfoBox,
          "Days.png Picture not founded.");
    strip(R::Today, k.TodayBitmapName, k.TodayNumOfComponents, MissingNotice::InfoBox,
          "Today.png Picture not founded.");
    strip(R::Weekdays, k.WeekdaysBitmapName, 7, when(k.bShowPicWeek), "weekdayS.png Picture not founded.");
    strip(R::Months, k.MonthBitmapName, 12, k.bShowPicMonth ? MissingNotice::PlainBox : MissingNotice::Silent,
          "MonthS.png Picture not founded.");
    strip(R::Years, k.YearBitmapName, 10, when(k.bShowPicYear), "Years.png Picture not founded.");
    button(R::ButtonUp, BtUp);
    button(R::ButtonToday, BtToday);
    button(R::ButtonDown, BtDown);
    button(R::ButtonTodo, BtTodo);
    button(R::ButtonPlan, BtPlan);
    button(R::ButtonNote, BtNote);
    single(R::PanelBackground, k.BgTextBitmapName);
    single(R::SepLine, k.SepLineBitmapName);
    single(R::TodoOpen, k.TodoUnCompBitmapName);
    single(R::TodoDone, k.TodoCompBitmapName);
    single(R::Alarm, k.AlarmBitmapName);
    single(R::Item, k.ItemmBitmapName);
    // Three entries serve all nine item buttons, because the appointment and note buttons share
    // these pictures.
    button(R::ButtonAdd, BtAddTodo);
    button(R::ButtonDelete, BtDelTodo);
    button(R::ButtonOpen, BtModyTodo);
    return p;
}

} // namespace tilvaro::desk
