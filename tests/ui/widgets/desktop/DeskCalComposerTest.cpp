#include "ui/widgets/desktop/DeskCalComposer.h"

#include "ui/widgets/common/MessageBox.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

namespace {

constexpr int kNoInk = -100;

// The first row, from the top of the row's rectangle, holding a pixel of the
// row's text in the columns of its first character; kNoInk when there is none.
int FirstInkRow(const QImage& picture, const QRect& row)
{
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
    skin.panel.fill(Qt::transparent);
    skin.sepLine = QImage(skin.sepLine.size(), QImage::Format_ARGB32_Premultiplied);
    skin.sepLine.fill(Qt::transparent);

    desk::DeskCalLists lists;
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
