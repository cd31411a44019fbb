/*
 * Checks how a calendar skin is read from INI text into a set of keys with defaults, and what is
 * derived from those keys: the cells cut from picture strips, the list of pictures to load with
 * their notices, and the choice of a skin folder. Most tests parse a short text or start from
 * default keys and compare single values; the folder test builds a small tree on disk. The last
 * test feeds randomly damaged text through reading, cutting and listing in turn and checks limits
 * instead of exact values.
 */
#include "core/desktop/DeskCalSkin.h"

#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace tilvaro;
using namespace tilvaro::desk;

namespace {

// Supplies the section header, so callers pass nothing but key lines.
DeskCalSkinKeys Read(const std::string& body)
{
    return ReadDeskCalSkin(IniFile::FromText("[SKIN]\n" + body));
}

// An output stream does not create missing folders and would fail without a word, so the parent
// folders are made first.
void WriteFile(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

} // namespace

// Ties go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. std::round would give 11 for the
// first and -3 for -2.5, which would shift the strip cells below.
TEST(DeskCalSkin, RoundingHalvesToEven)
{
    const std::pair<double, int> cases[] = {{10.5, 10}, {11.5, 12}, {14.8333, 15},
                                            {20.0, 20}, {0.5, 0},   {-2.5, -2}};
    for (auto [v, want] : cases)
        EXPECT_EQ(RoundHalfEven(v), want) << v;
}

// The cell length is the longer side divided by the count, rounded half to even, and cell i starts
// at i times that length. For 115 / 10 = 11.5 the length is 12: cell 8 covers 96 to 108, while
// cell 9 would end at 120 and has no rectangle. A length that rounds to 0, as 1 / 3 does, leaves
// no cell at all.
TEST(DeskCalSkin, StripsAreCutAlongTheirLongerSide)
{
    struct Case {
        const char* name;
        int w, h, n;
        size_t index;
        std::optional<CellRect> cell;
    };
    const Case cases[] = {
        {"105 wide year strip: 10.5 goes to 10", 105, 20, 10, 3, CellRect{30, 0, 10, 20}},
        {"115 wide year strip: 11.5 goes to 12", 115, 20, 10, 8, CellRect{96, 0, 12, 20}},
        {"the last 12-pixel cell would reach beyond 115", 115, 20, 10, 9, std::nullopt},
        {"a tall day strip is cut from the top", 20, 640, 32, 31, CellRect{0, 620, 20, 20}},
        {"a square strip is cut from the top", 30, 30, 3, 1, CellRect{0, 10, 30, 10}},
        {"a one-pixel stand-in has no cells", 1, 1, 3, 0, std::nullopt},
        {"an empty picture has no cells", 0, 0, 7, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = StripCells(c.w, c.h, c.n);
        // The result has one entry per requested cell, with nullopt for those that do not fit, so
        // an index stays valid. Stopping here on a wrong size protects the indexing that follows.
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.n));
        EXPECT_EQ(cells[c.index], c.cell);
    }
    // A count of zero or less gives an empty list and not an error.
    EXPECT_TRUE(StripCells(10, 10, 0).empty());
    EXPECT_TRUE(StripCells(10, 10, -4).empty());
}

TEST(DeskCalSkin, EmptyFileGivesEveryDefault)
{
    const DeskCalSkinKeys k = Read("");
    EXPECT_EQ(k.BackgroundBitmapName, "bg.png");
    EXPECT_TRUE(k.BackgroundMode);
    EXPECT_FALSE(k.AlwaysShowEventTodoNoteButton);
    EXPECT_EQ(k.DaysNumOfComponents, 32);
    EXPECT_EQ(k.DaysX, 22);
    EXPECT_EQ(k.DaysY, 120);
    // Derived from the grid size: 140 / 7 columns = 20.
    EXPECT_EQ(k.columnStep(), 20);
    EXPECT_EQ(k.rowStep(), 15); // 89 / 6 = 14.83
    EXPECT_EQ(k.WeekX, 22);
    // The weekday row sits 17 above DaysY when no key sets it: 120 - 17 = 103. With DaysY at 150
    // the next test gets 133.
    EXPECT_EQ(k.WeekY, 103);
    EXPECT_EQ(k.WeekW, 140);
    EXPECT_EQ(k.MonthBitmapName, "Months.png");
    EXPECT_EQ(k.MonthY, -35);
    EXPECT_EQ(k.YearW, 85);
    EXPECT_EQ(k.curday.size, 50);
    EXPECT_EQ(k.curday.colour, "clRed");
    EXPECT_EQ(k.curWeek.size, 8);
    EXPECT_EQ(k.curYear.fontName, "Arial");
    EXPECT_EQ(k.BgTextStartY, 200);
    EXPECT_EQ(k.bgText_height, 62);
    EXPECT_EQ(k.txtLineBgAlphaValue, 100);
    EXPECT_EQ(k.todoCapText, "待办事项");
    EXPECT_EQ(k.EventCapText, "笔记便签");

    struct ButtonCase {
        int b;
        const char* picture;
        int left, top;
        const char* hint;
    };
    // Pictures are shared between buttons: the three list buttons reuse the up, today and down
    // pictures, and the add, delete and modify buttons of the three lists use one picture per
    // action. A top of 0 belongs to the plan and note buttons, whose height is not taken from the
    // skin.
    const ButtonCase buttons[] = {
        {BtUp, "button-up.png", 23, 208, "上个月"},
        {BtToday, "button-today.png", 75, 208, "今天"},
        {BtDown, "button-down.png", 121, 208, "下个月"},
        {BtTodo, "button-up.png", 121, 190, "待办事项"},
        {BtPlan, "button-today.png", 137, 190, "日程提醒"},
        {BtNote, "button-down.png", 153, 190, "笔记便签"},
        {BtAddTodo, "button-addtodo.png", 125, 230, "添加待办事项"},
        {BtDelTodo, "button-deltodo.png", 139, 230, "删除待办事项"},
        {BtModyTodo, "button-modytodo.png", 152, 230, "查看待办事项"},
        {BtModyPlan, "button-modytodo.png", 152, 0, "查看日程提醒"},
        {BtAddNote, "button-addtodo.png", 125, 0, "添加记事便签"},
        {BtDelNote, "button-deltodo.png", 139, 0, "删除记事便签"},
        {BtModyNote, "button-modytodo.png", 152, 0, "查看记事便签"},
        {BtAddPlan, "button-addtodo.png", 125, 0, "添加日程提醒"},
        {BtDelPlan, "button-deltodo.png", 149, 0, "删除日程提醒"},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(ButtonName(c.b));
        // The button constants double as indexes into the buttons array.
        const ButtonKeys& b = k.buttons[static_cast<size_t>(c.b)];
        EXPECT_EQ(b.picture, c.picture);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.hint, c.hint);
    }
}

TEST(DeskCalSkin, KeysOverrideDefaultsInAnyLetterCase)
{
    // The keys deliberately differ in letter case from the field names. The last three lines try
    // the number rules: 40 components is out of range and becomes 32, 31 is accepted, and a width
    // that is not a number leaves the default of 140.
    const DeskCalSkinKeys k = Read("DAYSY=150\n"
                                   "CURDAY_LEFT=7\n"
                                   "bshow_curWeek=0\n"
                                   "curYear_style=3\n"
                                   "BackgroundMode=5\n"
                                   "BtAddTodoBitmapName=plus.png\n"
                                   "btModyPlan_top=99\n"
                                   "btDelPlan_left=140\n"
                                   "todoCapText=Tasks\n"
                                   "delNoteText=Remove\n"
                                   "DaysNumOfComponents=40\n"
                                   "TodayNumOfComponents=31\n"
                                   "DaysW=notanumber\n");
    EXPECT_EQ(k.DaysY, 150);
    EXPECT_EQ(k.WeekY, 133) << "the weekday header follows the grid it heads";
    EXPECT_EQ(k.curday.left, 7);
    EXPECT_FALSE(k.curWeek.show);
    EXPECT_EQ(k.curYear.style, 3);
    EXPECT_TRUE(k.BackgroundMode) << "any integer but 0 is true";
    EXPECT_EQ(k.buttons[BtAddTodo].picture, "plus.png");
    EXPECT_EQ(k.buttons[BtAddPlan].picture, "plus.png") << "the add picture serves every list";
    EXPECT_EQ(k.buttons[BtAddNote].picture, "plus.png");
    EXPECT_EQ(k.buttons[BtModyPlan].top, 0) << "layout-placed buttons ignore their _top keys";
    EXPECT_EQ(k.buttons[BtDelPlan].left, 140);
    // A caption key also supplies button hints, so one translated text serves both places.
    EXPECT_EQ(k.buttons[BtTodo].hint, "Tasks");
    EXPECT_EQ(k.buttons[BtDelNote].hint, "Remove");
    EXPECT_EQ(k.DaysNumOfComponents, 32);
    EXPECT_EQ(k.TodayNumOfComponents, 31);
    EXPECT_EQ(k.DaysW, 140);
    EXPECT_EQ(k.WeekW, 140);
}

// A count out of range is not moved to the nearest limit: 0 and -5 become 32, not 1.
TEST(DeskCalSkin, ComponentCountsOutsideOneTo32FallBackTo32)
{
    for (int n : {-5, 0, 33, 1000})
        EXPECT_EQ(LimitComponents(n), 32) << n;
    for (int n : {1, 31, 32})
        EXPECT_EQ(LimitComponents(n), n);
}

TEST(DeskCalSkin, PicturesLoadInOrderWithTheirNotices)
{
    // Default keys are used without reading a file, which leaves the week, month and year pictures
    // switched off.
    DeskCalSkinKeys k;
    std::vector<SkinPicture> p = DeskCalPictures(k);
    // The position in the list is the loading order, and the checks below index up to 20, so a
    // wrong size has to stop the test here.
    ASSERT_EQ(p.size(), 21u);
    EXPECT_EQ(p[0].role, PictureRole::Background);
    EXPECT_EQ(p[1].notice, "Days.png Picture not founded.");
    EXPECT_EQ(p[1].missing, MissingNotice::InfoBox);
    EXPECT_EQ(p[2].notice, "Today.png Picture not founded.");
    // The weekday, month and year strips are reported only when their skin shows them.
    EXPECT_EQ(p[3].missing, MissingNotice::Silent);
    EXPECT_EQ(p[4].missing, MissingNotice::Silent);
    EXPECT_EQ(p[5].missing, MissingNotice::Silent);
    EXPECT_EQ(p[6].notice, "button-up.png Picture not founded.");
    EXPECT_EQ(p[6].cells, 3);
    EXPECT_EQ(p[12].role, PictureRole::PanelBackground);
    EXPECT_EQ(p[12].missing, MissingNotice::FileMessage);
    EXPECT_EQ(p[14].file, "todoUnComp.png");
    EXPECT_EQ(p[15].file, "todoComp.png");
    EXPECT_EQ(p[20].role, PictureRole::ButtonOpen);

    k.bShowPicWeek = true;
    k.bShowPicMonth = true; // the year digits come with the month, but a missing
                            // year strip is reported only under bShowPicYear
    p = DeskCalPictures(k);
    EXPECT_EQ(p[3].missing, MissingNotice::InfoBox);
    EXPECT_EQ(p[3].notice, "weekdayS.png Picture not founded.");
    EXPECT_EQ(p[4].missing, MissingNotice::PlainBox);
    EXPECT_EQ(p[4].notice, "MonthS.png Picture not founded.");
    EXPECT_EQ(p[5].missing, MissingNotice::Silent);
    k.bShowPicYear = true;
    // The list is built from the keys at the time of the call, so it must be asked for again after
    // a flag changes.
    EXPECT_EQ(DeskCalPictures(k)[5].notice, "Years.png Picture not founded.");
}

TEST(DeskCalSkin, SkinsAreFoldersWithASkinIni)
{
    tilvaro::testing::TempFolder tmp;
    const auto base = tmp.path() / "PluginSkins" / "Cal";
    WriteFile(base / "AeroGlass" / "skin.ini", "[SKIN]\n");
    WriteFile(base / "Paper" / "skin.ini", "[SKIN]\n");
    // Neither a folder without skin.ini nor an INI file lying beside the folders counts as a skin.
    WriteFile(base / "Broken" / "bg.png", "x");
    WriteFile(base / "loose.ini", "[SKIN]\n");
    std::vector<std::string> names = ListSkins(base.string());
    // Directory iteration has no specified order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AeroGlass", "Paper"}));
    EXPECT_TRUE(ListSkins((tmp.path() / "nothing").string()).empty());

    const SkinChoice paper = ChooseSkin(base.string(), "Paper");
    EXPECT_EQ(paper.name, "Paper");
    EXPECT_EQ(paper.folder, base.string() + "/Paper/");
    EXPECT_FALSE(paper.message);
    // Each of these falls back to AeroGlass with a message. "../Cal/Paper" leads to a real skin
    // and "paper" differs just in case, yet both are refused: the name has to match a skin
    // folder's own name exactly.
    for (const char* bad : {"Broken", "", "..", "../Cal/Paper", "paper"}) {
        SCOPED_TRACE(bad);
        // The base ends in a slash here and did not above; the resulting folder has exactly one
        // slash in either case.
        const SkinChoice c = ChooseSkin(base.string() + "/", bad);
        EXPECT_EQ(c.name, "AeroGlass");
        EXPECT_EQ(c.folder, base.string() + "/AeroGlass/");
        EXPECT_EQ(c.message, "Cannot find the select skin.");
    }
}

// Damaged skin files: every mutation of a real skin.ini must read without a
// crash and give values the window can use.
TEST(DeskCalSkin, MutatedFilesReadSafely)
{
    const std::string base = "[SKIN]\r\nBackgroundBitmapName=bg.png\r\nDaysNumOfComponents=32\r\nDaysX=22\r\n"
                             "DaysY=120\r\nDaysW=140\r\nDaysH=89\r\ncurday_size=50\r\ncurday_color=clRed\r\n"
                             "bShowPicWeek=1\r\nWeekY=100\r\nbtup_left=23\r\nbtup_top=208\r\n"
                             "todoCapText=待办事项\r\nBgTextStartY=200\r\nbgText_height=62\r\n";
    const std::string alphabet = "=[]\r\n;$-0123456789xSKINDays\xff\xfe\x80\0 ";
    // The fixed seed repeats the same mutations on each run, so a failing round can be reproduced.
    std::mt19937 rng(1234567);
    for (int round = 0; round < 3000; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 12);
        for (int e = 0; e < edits; ++e) {
            // Erasing can leave the text empty, and a remainder by zero is undefined, so the
            // position is then 0.
            const size_t at = text.empty() ? 0 : rng() % text.size();
            // One of four edits: erase 1 to 8 bytes, insert one character from the alphabet,
            // overwrite a byte with an arbitrary value, or copy a slice of up to 39 bytes to
            // another place. The last can duplicate keys and section headers.
            switch (rng() % 4) {
            case 0:
                if (!text.empty())
                    text.erase(at, 1 + rng() % 8);
                break;
            case 1:
                text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            case 2:
                if (!text.empty())
                    text[at] = static_cast<char>(rng() % 256);
                break;
            default:
                // For an empty text max keeps the divisor at 1, so the slice starts at 0, which
                // substr accepts as the end of the text.
                text.insert(at, text.substr(rng() % std::max<size_t>(text.size(), 1), rng() % 40));
            }
        }
        const DeskCalSkinKeys k = ReadDeskCalSkin(IniFile::FromText(text));
        // However damaged the file, the counts must stay within 1 to 32, because they are used as
        // the number of cells to cut.
        ASSERT_GE(k.DaysNumOfComponents, 1);
        ASSERT_LE(k.DaysNumOfComponents, 32);
        ASSERT_GE(k.TodayNumOfComponents, 1);
        ASSERT_LE(k.TodayNumOfComponents, 32);
        // Sizes from 0 to 699 include empty pictures and ones with fewer pixels than cells.
        const int w = static_cast<int>(rng() % 700);
        const int h = static_cast<int>(rng() % 700);
        for (const auto& cell : StripCells(w, h, k.DaysNumOfComponents)) {
            if (!cell)
                continue;
            ASSERT_GE(cell->x, 0);
            ASSERT_GE(cell->y, 0);
            ASSERT_GT(cell->width, 0);
            ASSERT_GT(cell->height, 0);
            // A cell that is present must lie wholly inside the picture, right and bottom edges
            // included.
            ASSERT_LE(cell->x + cell->width, w);
            ASSERT_LE(cell->y + cell->height, h);
        }
        ASSERT_EQ(DeskCalPictures(k).size(), 21u);
    }
}
