/*
 * Composes the desktop calendar's picture from skin pictures and item lists and checks pixels,
 * layout and how much was drawn. LoadDeskCalSkin gives the skin, the view points to the lists and
 * carries the state to draw, and ComposeDeskCal returns the picture and fills the hit areas that
 * tell the tests where to look. The skin object also keeps results between compositions, so
 * reusing one or loading a fresh one is part of what is tested. Unattended mode is on while a skin
 * loads, because a message box would otherwise wait for a click.
 */
#include "ui/widgets/desktop/DeskCalComposer.h"

#include "ui/widgets/common/MessageBox.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;

namespace {

// Lies below any real result of FirstInkRow, whose search starts 2 pixels above the row and so
// returns -2 at the least.
constexpr int kNoInk = -100;

// The first row, from the top of the row's rectangle, holding a pixel of the
// row's text in the columns of its first character; kNoInk when there is none.
int FirstInkRow(const QImage& picture, const QRect& row)
{
    // The search reaches past the row on both sides because a glyph may be drawn outside its
    // rectangle. The result is relative to the row: with top 40 and first ink at y 43 it is 3,
    // which makes rows at different heights comparable. The row must start at least 2 pixels below
    // the picture's top, as y has no lower check.
    for (int y = row.top() - 2; y <= row.bottom() + 8 && y < picture.height(); ++y)
        for (int x = row.left(); x <= row.left() + 6; ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                return y - row.top();
    return kNoInk;
}

} // namespace

TEST(DeskCalComposer, RowsWithChineseCharactersKeepTheBaselineOfTheirNeighbours)
{
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no font with Chinese characters on this machine";
    MessageBox::setUnattended(true);
    DeskCalSkinPictures skin =
        LoadDeskCalSkin(std::string(TILVARO_STAGE_DIR) + "/PluginSkins/Cal/AeroGlass/");
    // Nothing but the rows' texts in the panel, so their pixels can be found.
    skin.panel = QImage(skin.panel.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before alpha can mark text. The
    // sizes are kept so that the layout stays that of the skin.
    skin.panel.fill(Qt::transparent);
    skin.sepLine = QImage(skin.sepLine.size(), QImage::Format_ARGB32_Premultiplied);
    skin.sepLine.fill(Qt::transparent);

    desk::DeskCalLists lists;
    // Every subject starts with the same H, so the first ink row is that letter's top. Only the
    // two middle rows hold characters that may come from another font, and these must not push the
    // H up or down.
    for (const char* subject : {"Hotel booking", "Hotel 日本語 booking", "Hotel 会议 booking", "Hotel end"}) {
        TNoteData n;
        n.Sub = subject;
        lists.notes.push_back(n);
    }
    DeskCalView view;
    view.selected = view.today = Date{2027, 1, 3};
    view.listShown = {false, false, true};
    view.lists = &lists;
    DeskCalHitAreas areas;
    const std::optional<QImage> picture = ComposeDeskCal(skin, view, areas);
    MessageBox::setUnattended(false);
    ASSERT_TRUE(picture.has_value());
    const std::vector<QRect>& rows = areas.lists[NoteList].rows;
    ASSERT_EQ(rows.size(), 4u);
    const int latin = FirstInkRow(*picture, rows[0]);
    ASSERT_NE(latin, kNoInk) << "the first row's text was not drawn";
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(FirstInkRow(*picture, rows[i]), latin) << "row " << i << ": " << lists.notes[i].Sub;
}

TEST(DeskCalComposer, AMissingMonthStripIsToldInAPlainBoxUnderTheApplicationTitle)
{
    QTemporaryDir dir;
    const fs::path skin = fs::path(dir.path().toStdString()) / "Months";
    fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins/Cal/AeroGlass", skin, fs::copy_options::recursive);
    std::string ini;
    {
        // The inner block closes the input file before the same path is truncated for writing
        // below.
        std::ifstream in(skin / "skin.ini");
        ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = ini.find("bShowPicMonth=0");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of the text found, so the flag's last digit is the one thing that changes.
    ini.replace(at, 15, "bShowPicMonth=1");
    // The temporary stream closes at the end of this statement, which writes out the new text
    // before the skin is loaded.
    std::ofstream(skin / "skin.ini", std::ios::trunc) << ini;
    MessageBox::reset();
    MessageBox::setUnattended(true);
    LoadDeskCalSkin(skin.string() + "/");
    MessageBox::setUnattended(false);
    // Copied before reset() empties the record that the checks below read.
    const std::vector<MessageBox::Shown> shown = MessageBox::shown();
    MessageBox::reset();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("MonthS.png Picture not founded."));
    EXPECT_EQ(shown[0].kind, MessageKind::Plain);
    EXPECT_EQ(shown[0].caption, QGuiApplication::applicationDisplayName());
}

TEST(DeskCalComposer, ListsAreCutAtTheScreensHeightAndNoRowIsLaidOutBelowIt)
{
    MessageBox::setUnattended(true);
    DeskCalSkinPictures skin =
        LoadDeskCalSkin(std::string(TILVARO_STAGE_DIR) + "/PluginSkins/Cal/AeroGlass/");
    MessageBox::setUnattended(false);
    desk::DeskCalLists lists;
    // So many items on one day that laying out each of them would show: the rows must stay below
    // 100 whatever the count.
    for (int i = 0; i < 100000; ++i) {
        TPlanData a;
        a.Subject = "Daily";
        a.Start = DateTime::fromDate(Date{2027, 1, 3});
        lists.appointments.push_back(a);
    }
    DeskCalView view;
    view.selected = view.today = Date{2027, 1, 3};
    view.lists = &lists;
    for (int maxHeight : {1024, 600}) {
        SCOPED_TRACE(maxHeight);
        view.maxHeight = maxHeight;
        DeskCalHitAreas areas;
        const std::optional<QImage> picture = ComposeDeskCal(skin, view, areas);
        ASSERT_TRUE(picture.has_value());
        EXPECT_LE(picture->height(), maxHeight);
        // For 1024 the height must lie in 965 to 1024, for 600 in 541 to 600, so a picture that
        // fits by leaving most rows out fails.
        EXPECT_GT(picture->height(), maxHeight - 60) << "the lists fill what the screen offers";
        const std::vector<QRect>& rows = areas.lists[PlanList].rows;
        ASSERT_FALSE(rows.empty());
        EXPECT_LT(rows.size(), 100u);
        EXPECT_LE(rows.back().top(), picture->height());
    }
}

// On a screen of ratio 2 the picture is composed with twice the pixels, its
// layout (and so every click area) unchanged: text is drawn at the screen's
// resolution, not scaled up from a 1x picture.
TEST(DeskCalComposer, AtTheScreensDevicePixelRatioThePictureHasItsPixelsAndTheSameLayout)
{
    MessageBox::setUnattended(true);
    DeskCalSkinPictures skin =
        LoadDeskCalSkin(std::string(TILVARO_STAGE_DIR) + "/PluginSkins/Cal/AeroGlass/");
    MessageBox::setUnattended(false);
    desk::DeskCalLists lists;
    TNoteData n;
    n.Sub = "Hotel booking";
    lists.notes.push_back(n);
    DeskCalView view;
    view.selected = view.today = Date{2027, 1, 3};
    view.lists = &lists;
    DeskCalHitAreas areas1, areas2;
    const std::optional<QImage> once = ComposeDeskCal(skin, view, areas1);
    // The same skin serves both compositions, so whatever it keeps from the first must not be
    // reused at the other ratio.
    view.devicePixelRatio = 2.0;
    const std::optional<QImage> twice = ComposeDeskCal(skin, view, areas2);
    ASSERT_TRUE(once && twice);
    EXPECT_EQ(once->devicePixelRatio(), 1.0);
    EXPECT_EQ(twice->devicePixelRatio(), 2.0);
    // size() counts device pixels, so it doubles, while the hit areas stay in layout units and are
    // compared unscaled.
    EXPECT_EQ(twice->size(), once->size() * 2);
    EXPECT_EQ(areas2.days, areas1.days);
    ASSERT_EQ(areas2.lists[NoteList].rows.size(), 1u);
    EXPECT_EQ(areas2.lists[NoteList].rows, areas1.lists[NoteList].rows);
    EXPECT_EQ(areas2.lists[NoteList].caption, areas1.lists[NoteList].caption);

    // The note's text drawn at 2x is not the 1x text made larger: its
    // strokes have hard edges where the enlarged ones are blurred. Counted
    // as the pixels of the row that are nearly opaque white or nearly clear
    // of the text's colour, against the enlarged 1x row.
    const QRect row = areas1.lists[NoteList].rows[0];
    const QImage big = once->scaled(once->size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto soft = [&](const QImage& img) {
        int count = 0;
        // Row coordinates are layout units and the image is read in pixels, hence the doubling: a
        // row from 100 to 119 is read from 200 to 237. Gray values 91 to 199 count as soft.
        for (int y = row.top() * 2; y < row.bottom() * 2; ++y)
            for (int x = row.left() * 2; x < row.right() * 2; ++x) {
                const int g = qGray(img.pixel(x, y));
                count += g > 90 && g < 200;
            }
        return count;
    };
    EXPECT_LT(soft(*twice), soft(big));
}

// A composition after a change of one list draws that list alone (and those
// whose place it moved); the picture is the one a composition from scratch
// makes, and rows of a list that changed are never taken from before.
TEST(DeskCalComposer, ARedrawDrawsOnlyTheListsThatChanged)
{
    MessageBox::setUnattended(true);
    const std::string folder = std::string(TILVARO_STAGE_DIR) + "/PluginSkins/Cal/AeroGlass/";
    // Carries kept list drawings and the listsDrawn counter through all the steps, while each
    // comparison uses a newly loaded skin.
    DeskCalSkinPictures kept = LoadDeskCalSkin(folder);
    desk::DeskCalLists lists;
    for (int i = 0; i < 4; ++i) {
        TTodoData t;
        t.Subject = "Todo " + std::to_string(i);
        lists.todos.push_back(t);
        TPlanData a;
        a.Subject = "Meeting " + std::to_string(i);
        a.Start = *DateTime::make(2027, 1, 4 + i, 9, 0);
        lists.appointments.push_back(a);
        TNoteData n;
        n.Sub = "Note " + std::to_string(i);
        lists.notes.push_back(n);
    }
    DeskCalView view;
    view.selected = view.today = Date{2027, 1, 3};
    view.lists = &lists;
    view.active = true;
    // The composer learns of changed items by these numbers, so whoever edits a list must raise
    // its version; otherwise its old drawing may be used again.
    view.listVersions = {1, 1, 1};
    DeskCalHitAreas areas;
    ASSERT_TRUE(ComposeDeskCal(kept, view, areas));

    struct Step {
        const char* what;
        std::function<void()> change;
        int drawn;
    };
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"an appointment renamed",
         [&] {
             lists.appointments[1].Subject = "Dentist";
             ++view.listVersions[PlanList];
         },
         1},
        {"a note added (the last list)",
         [&] {
             TNoteData n;
             n.Sub = "Note 4";
             lists.notes.push_back(n);
             ++view.listVersions[NoteList];
         },
         1},
        {"a todo item added: the lists below it move",
         [&] {
             TTodoData t;
             t.Subject = "Todo 4";
             lists.todos.push_back(t);
             ++view.listVersions[TodoList];
         },
         3},
        {"another selected note", [&] { view.selectedRow[NoteList] = 2; }, 1},
        {"the window no longer active", [&] { view.active = false; }, 3},
        {"another day: the appointments' texts",
         [&] {
             view.selected = Date{2027, 1, 4};
         },
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const int before = kept.listsDrawn;
        DeskCalHitAreas keptAreas;
        const std::optional<QImage> redrawn = ComposeDeskCal(kept, view, keptAreas);
        ASSERT_TRUE(redrawn);
        EXPECT_EQ(kept.listsDrawn - before, step.drawn);
        DeskCalSkinPictures fresh = LoadDeskCalSkin(folder);
        DeskCalHitAreas freshAreas;
        const std::optional<QImage> scratch = ComposeDeskCal(fresh, view, freshAreas);
        ASSERT_TRUE(scratch);
        EXPECT_TRUE(*redrawn == *scratch) << "the picture differs from one composed from scratch";
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(keptAreas.lists[l].rows, freshAreas.lists[l].rows) << l;
            EXPECT_EQ(keptAreas.lists[l].checks, freshAreas.lists[l].checks) << l;
            EXPECT_EQ(keptAreas.lists[l].caption, freshAreas.lists[l].caption) << l;
            EXPECT_EQ(keptAreas.lists[l].section, freshAreas.lists[l].section) << l;
        }
        // Button rectangles are stored in the skin object and not in the hit areas, so they need
        // their own comparison.
        EXPECT_EQ(kept.buttonRects, fresh.buttonRects);
    }
    MessageBox::setUnattended(false);
}
