// The mini calendar as a screen reader reads it: each day cell as its date,
// with its lunar date and today's mark, wherever the table puts it.
#include "ui/mainwindow/MiniCalendarPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

namespace {

// The cell of the day as the view's focus event names it: Qt counts one
// header row and column before the model's cells.
QAccessibleInterface* cellOf(QTableView* view, const QModelIndex& index)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    const int columns = view->model()->columnCount() + 1;
    return table ? table->child((index.row() + 1) * columns + index.column() + 1) : nullptr;
}

// The cell showing the date's number in the date's week of the page.
QModelIndex indexOfDate(const MiniCalendarPanel& panel, QTableView* view, const Date& date)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (panel.dateOfCell(r, c) == date) {
                const QModelIndex i = view->model()->index(r, c);
                EXPECT_EQ(i.data(Qt::DisplayRole).toInt(), date.day) << "the cell shows the date's number";
                return i;
            }
    return {};
}

} // namespace

TEST(MiniCalendarPanelTest, DayCellsReadAsDatesWithLunarDateAndToday)
{
    MiniCalendarPanel panel;
    panel.resize(180, 180);
    panel.markToday(Date{2005, 5, 10});
    panel.setLunarTips(true);
    panel.setDate(Date{2005, 5, 10});
    panel.show();
    QApplication::processEvents();
    auto* view = panel.findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QString lunar = panel.dayToolTip(Date{2005, 5, 10});
    ASSERT_FALSE(lunar.isEmpty());

    for (bool weeks : {false, true}) {
        panel.setWeekNumbers(weeks);
        QApplication::processEvents();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), "Mini calendar");
        const struct {
            Date date;
            QString name;
        } cases[] = {
            {{2005, 5, 10}, "Tuesday, May 10, 2005, " + lunar + ", today"},
            {{2005, 5, 1}, "Sunday, May 1, 2005, " + panel.dayToolTip(Date{2005, 5, 1})},
            {{2005, 5, 14}, "Saturday, May 14, 2005, " + panel.dayToolTip(Date{2005, 5, 14})},
        };
        for (const auto& c : cases) {
            const QModelIndex index = indexOfDate(panel, view, c.date);
            ASSERT_TRUE(index.isValid()) << c.date.day;
            QAccessibleInterface* cell = cellOf(view, index);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name), c.name) << weeks;
            EXPECT_EQ(cell->parent(), table);
            EXPECT_EQ(table->indexOfChild(cell),
                      (index.row() + 1) * (view->model()->columnCount() + 1) + index.column() + 1);
        }
        // Every day of the page reads as a date, none as a bare number; a
        // day of April or June on the page reads as its own month's.
        int days = 0;
        QStringList names;
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* cell = table->child(i);
            if (!cell || cell->role() != QAccessible::Cell)
                continue;
            ++days;
            names << cell->text(QAccessible::Name);
            EXPECT_GE(cell->text(QAccessible::Name).count(QLatin1Char(',')), 2)
                << cell->text(QAccessible::Name).toStdString();
        }
        EXPECT_EQ(days, 42);
        EXPECT_TRUE(names.contains("Tuesday, May 31, 2005, " + panel.dayToolTip(Date{2005, 5, 31})));
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) {
            return n.startsWith("Wednesday, June 1, 2005") || n.startsWith("Saturday, April 30, 2005");
        })) << names.join(" | ").toStdString();
    }

    // Without lunar tips the lunar date is left out; the press selects the day.
    panel.setLunarTips(false);
    const QModelIndex fourteenth = indexOfDate(panel, view, Date{2005, 5, 14});
    ASSERT_TRUE(fourteenth.isValid());
    QAccessibleInterface* cell = cellOf(view, fourteenth);
    EXPECT_EQ(cell->text(QAccessible::Name), "Saturday, May 14, 2005");
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel.selectedDate(), (Date{2005, 5, 14}));
    EXPECT_TRUE(cell->state().selected);
}
