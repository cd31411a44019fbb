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
    // The columns whose top and bottom edges (six pixels each) hold a dark
    // pixel: a frame runs along all of them.
    const auto framed = [](const QImage& img) {
        const auto darkIn = [&](int x, int from, int to) {
            for (int y = from; y < to; ++y)
                if (img.pixelColor(x, y).lightness() < 90)
                    return true;
            return false;
        };
        int columns = 0;
        for (int x = 10; x < 90; ++x)
            columns += darkIn(x, 0, 6) && darkIn(x, 74, 80) ? 1 : 0;
        return columns;
    };
    EXPECT_GT(framed(paint(QStyle::State_Selected | QStyle::State_HasFocus)), 79);
    EXPECT_GT(framed(paint(QStyle::State_HasFocus)), 79);
    EXPECT_EQ(framed(paint(QStyle::State_Selected)), 0) << "no frame without the focus";
    EXPECT_EQ(framed(paint({})), 0);
}
