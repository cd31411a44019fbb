// The month grid shows where the keyboard is: the cell with the focus has a
// frame; the selected cell without the focus has none.
#include "ui/mainwindow/MonthGridView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

TEST(MonthGridView, TheFocusedCellHasAFrameAndOnlyIt)
{
    MonthGridView view;
    view.resize(700, 500);
    MonthGridText text;
    text.begin({2027, 1, 1}, {2027, 1, 4});
    view.setMonth(text);
    const QModelIndex cell = view.model()->index(2, 1); // Monday, January 4
    ASSERT_NE(cell.data(MonthGridModel::DayRole).toInt(), 0);

    const auto paint = [&](QStyle::State state) {
        QImage img(100, 80, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 80);
        option.state = QStyle::State_Enabled | state;
        view.gridDelegate()->paint(&p, option, cell);
        return img;
    };
    // Dark pixels along the frame's line, three pixels in from the edges.
    const auto framed = [](const QImage& img) {
        int dark = 0;
        for (int x = 10; x < 90; ++x)
            for (int y : {3, 76})
                dark += img.pixelColor(x, y).lightness() < 90 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(framed(paint(QStyle::State_Selected | QStyle::State_HasFocus)), 150);
    EXPECT_GT(framed(paint(QStyle::State_HasFocus)), 150);
    EXPECT_EQ(framed(paint(QStyle::State_Selected)), 0) << "no frame without the focus";
    EXPECT_EQ(framed(paint({})), 0);
}
