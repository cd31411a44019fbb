/*
 * Checks the step from the month grid's own cell markup to colours, Qt rich text and clickable
 * links. The first two tests call the conversion functions directly and read the HTML back through
 * a QTextDocument. The view tests fill a MonthGridText in the order setCalendars, begin, addPlan
 * and pass it on with setMonth. They then probe the shown widget, pixel by pixel for links or
 * through its accessibility interface for the spoken text.
 */
#include "ui/mainwindow/CellMarkup.h"

#include "ui/mainwindow/MonthGridView.h"
#include "ui/widgets/common/ColorText.h"

#include <QAccessible>
#include <QApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

TEST(CellMarkup, ColoursOfTheCells)
{
    // The names match whatever their case: "clred" here and "clRed" below give the same red.
    EXPECT_EQ(CellColor("clred"), QColor(255, 0, 0));
    EXPECT_EQ(CellColor("clBlack"), QColor(0, 0, 0));
    EXPECT_EQ(CellColor("#00FF00"), QColor(0, 255, 0));
    // CellColor reports an unknown text as an invalid QColor, while HtmlColorOfText falls back to
    // the text "clBlack".
    EXPECT_FALSE(CellColor("nonsense").isValid());
    EXPECT_FALSE(CellColor("").isValid());
    // Stored colour texts as the calendars keep them.
    EXPECT_EQ(HtmlColorOfText("clRed"), "#FF0000");
    EXPECT_EQ(HtmlColorOfText("$0000FF00"), "#00FF00");
    EXPECT_EQ(HtmlColorOfText(""), "clBlack");
    EXPECT_EQ(HtmlColorOfText("not a colour"), "clBlack");
    EXPECT_EQ(ColorText(QColor(0xA6, 0xCA, 0xF0)), "clSkyBlue");
    // The hex digits run blue, green, red after the leading 00, so red 12, green 34, blue 56 is
    // written $00563412. A colour with a name, as above, gets the name instead.
    EXPECT_EQ(ColorText(QColor(0x12, 0x34, 0x56)), "$00563412");
    EXPECT_EQ(ColorFromText("$00563412"), QColor(0x12, 0x34, 0x56));
}

TEST(CellMarkup, ConvertsTheGridDialect)
{
    // The sample mixes upper and lower case tags and leaves its second FONT unclosed; the
    // converter has to cope with both.
    const CellMarkup day = ConvertCellMarkup(
        "<BODY bgcolor=\"#ECF3FB\"><font face=\"Tahoma\" size=\"9\" color=\"clred\">7</font></BODY>"
        "<a href=\"key:{K&quot;1}\" ><IMG src=\"idx:2\"><FONT face=\"Tahoma\" size=\"9\" "
        "color=\"#00FF00\">a&lt;b &amp; c</a><BR>");
    EXPECT_EQ(day.background, QColor(0xEC, 0xF3, 0xFB));
    QTextDocument doc;
    doc.setHtml(day.html);
    EXPECT_EQ(doc.toPlainText().left(1), "7");
    EXPECT_TRUE(doc.toPlainText().contains("a<b & c")) << doc.toPlainText().toStdString();
    // The quote inside the key must stay escaped, since a bare one would end the href attribute
    // early.
    EXPECT_TRUE(day.html.contains("href=\"key:{K&quot;1}\"")) << day.html.toStdString();
    EXPECT_TRUE(day.html.contains("<img src=\"idx:2\""));
    EXPECT_TRUE(day.html.contains("font-size:9pt"));
    EXPECT_TRUE(day.html.contains("color:#ff0000"));
    EXPECT_TRUE(day.html.contains("color:#00ff00"));
    // A broken tag is shown as text, not swallowed.
    const CellMarkup broken = ConvertCellMarkup("x <b");
    QTextDocument doc2;
    doc2.setHtml(broken.html);
    EXPECT_EQ(doc2.toPlainText(), "x <b");
    // The header's alignment survives.
    EXPECT_TRUE(ConvertCellMarkup(QString::fromStdString(WeekdayHeaderMarkup(1)))
                    .html.startsWith("<p align=\"center\">"));
}

TEST(MonthGridView, LinksAreFoundWhereTheyAreDrawn)
{
    MonthGridView view;
    view.resize(700, 500);
    view.show();
    MonthGridText text;
    text.setCalendars({{"{A}", "#FF0000"}});
    text.begin({2005, 5, 1}, {2000, 1, 1});
    TPlanData p;
    p.Key = "{KEY}";
    p.CalKey = "{A}";
    p.Start = *DateTime::make(2005, 5, 4, 9);
    p.Subject = "A rather long subject that wraps";
    text.addPlan(p);
    view.setMonth(text);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    view.setImages({QPixmap::fromImage(icon), QPixmap::fromImage(icon)});
    QApplication::processEvents();
    const QRect cell = view.visualRect(view.model()->index(1, 3));
    int linked = 0;
    // Each linked pixel must carry this plan's key; the count then proves that the link covers a
    // real area and not a few stray pixels.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QString a = view.anchorAt(QPoint(x, y));
            if (!a.isEmpty()) {
                EXPECT_EQ(a, "key:{KEY}");
                ++linked;
            }
        }
    }
    EXPECT_GT(linked, 100);
    // Nothing links in another cell or in the header.
    EXPECT_TRUE(view.anchorAt(view.visualRect(view.model()->index(1, 4)).center()).isEmpty());
    EXPECT_TRUE(view.anchorAt(view.visualRect(view.model()->index(0, 3)).center()).isEmpty());
    // The hint is shown as text even when the subject looks like markup.
    p.Subject = "<b>bold?</b>";
    text.addPlan(p);
    view.setMonth(text);
    // Qt shows a tooltip that looks like HTML as rich text, so the subject has to arrive escaped.
    const QString tip = view.model()->index(1, 3).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("&lt;b&gt;bold?&lt;/b&gt;")) << tip.toStdString();
    // Sizing: seven equal columns, the last one a pixel narrower; a 22-pixel header.
    view.sizeMonthGrid();
    // Whole-number division: a viewport 698 wide gives 99 for six columns and 98 for the last.
    const int cw = view.viewport()->width() / 7;
    EXPECT_EQ(view.columnWidth(0), cw);
    EXPECT_EQ(view.columnWidth(6), cw - 1);
    EXPECT_EQ(view.rowHeight(0), 22);
}

// A screen reader reads each cell as plain text, the weekday headers in full.
TEST(MonthGridView, CellsReadAsPlainTextToAScreenReader)
{
    MonthGridView view;
    view.resize(700, 500);
    view.show();
    MonthGridText text;
    text.setCalendars({{"{A}", "#FF0000"}});
    text.begin({2027, 1, 1}, {2027, 1, 4});
    TPlanData p;
    p.Key = "{KEY}";
    p.CalKey = "{A}";
    p.Start = *DateTime::make(2027, 1, 4, 9, 30);
    p.Subject = "Dentist";
    text.addPlan(p);
    p.Start = *DateTime::make(2027, 1, 4, 14, 0);
    p.Subject = "Call Bob";
    text.addPlan(p);
    view.setMonth(text);
    view.gridModel()->setWeekdayNames(true, 9);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->tableInterface(), nullptr);
    // A missing cell yields a marker text, so the comparison fails readably instead of the test
    // crashing.
    const auto cellName = [&](int row, int col) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, col);
        return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(no cell)");
    };
    // January 2027 starts on a Friday and columns count from Sunday, so Monday the 4th is in the
    // second week row, column 1.
    EXPECT_EQ(cellName(2, 1), "Monday, January 4, 2027: 09:30 Dentist; 14:00 Call Bob");
    EXPECT_EQ(cellName(2, 2), "Tuesday, January 5, 2027");
    EXPECT_EQ(cellName(0, 3), "Wednesday");
}
