// What the user sees of the main window and the windows it opens: editors
// that stay in sight, failures that are said, and texts that fit.
#include "Fixture.h"
#include "ui/items/TodoEditor.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/widgets/common/GoToDateDialog.h"
#include "ui/widgets/common/OpenDocument.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Drives the started main window and checks what reaches the user: who owns the editors it opens,
// what its message boxes say, and whether texts fit where they are drawn. Tests that need settings
// or database rows put them in place before start(), then act on the window or its named parts.
// Message boxes do not stop a test; messages() collects them, and the count grows until
// ui::MessageBox::reset(). The sound object stands in for the sound device, so tests can take the
// device away and see what was played.
class OnScreen : public MainWindowTest {
protected:
    // Waits, running the event loop, for a message box (an opener reports
    // after its process has ended).
    bool waitForMessage()
    {
        // At most 500 rounds of 10 ms, about five seconds, and it stops at the first message. A
        // message that never comes gives false, so the caller fails instead of hanging.
        for (int i = 0; i < 500 && messages().isEmpty(); ++i)
            QTest::qWait(10);
        return !messages().isEmpty();
    }
};

} // namespace

TEST_F(OnScreen, EditorsAreTransientForTheMainWindowAndDoNotBlockIt)
{
    start();
    window->NewAppointment(now);
    window->NewAppointment(now);
    QApplication::processEvents();
    const auto editors = window->openEditors();
    ASSERT_EQ(editors.size(), 2); // several at once: none blocks
    ui::TodoEditor* todo = window->itemPanels()->todoPanel()->newTodoItem(now);
    ASSERT_NE(todo, nullptr);
    // The casts give the three editors one common type, without which the braced list could not be
    // looped over.
    for (QWidget* ed : {static_cast<QWidget*>(editors[0]), static_cast<QWidget*>(editors[1]),
                        static_cast<QWidget*>(todo)}) {
        SCOPED_TRACE(ed->objectName().toStdString());
        EXPECT_TRUE(ed->isWindow());
        EXPECT_FALSE(ed->isModal());
        EXPECT_EQ(ed->window()->parentWidget(), window.get());
        // A widget has no window handle until its native window exists, so this must hold before
        // the transient parent can be asked for.
        ASSERT_NE(ed->windowHandle(), nullptr);
        // The parent widget is Qt's own tie; the transient parent is what the window system is
        // told, and it lets the desktop keep an editor above the main window.
        EXPECT_EQ(ed->windowHandle()->transientParent(), window->windowHandle());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* ed :
         {static_cast<QWidget*>(editors[0]), static_cast<QWidget*>(editors[1]), static_cast<QWidget*>(todo)})
        ed->close();
}

TEST_F(OnScreen, HelpThatCannotBeShownIsSaidNamingTheFile)
{
    start();
    const QString help = folder.qpath() + "Help/index.html";
    // The openers are commands that do nothing but end: "true" with success, "false" with failure,
    // and the last path cannot be started at all. The first case takes the successful one, so only
    // the absent file can cause its message.
    const struct {
        const char* what;
        bool fileThere;
        QString opener;
        bool fails;
    } cases[] = {
        {"no help file", false, QStringLiteral("true"), true},
        {"no program for it", true, QStringLiteral("false"), true},
        {"no opener at all", true, QStringLiteral("/nonexistent/xdg-open"), true},
        {"shown", true, QStringLiteral("true"), false},
    };
    QDir().mkpath(folder.qpath() + "Help");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, waitForMessage() would return at once with the message of the case before,
        // and the "shown" case would find old errors.
        ui::MessageBox::reset();
        QFile::remove(help);
        if (c.fileThere) {
            // The file object lives only in this block, so the page is written out and closed
            // before OpenHelp() looks for it.
            QFile f(help);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
        window->helpOpener().setOpener(c.opener);
        window->OpenHelp(); // F1, the system menu's "Help"
        if (c.fails) {
            ASSERT_TRUE(waitForMessage());
            EXPECT_TRUE(messages().first().startsWith("Cannot show the help file \"" + help + "\""))
                << messages().first().toStdString();
            EXPECT_EQ(ui::MessageBox::shown().front().kind, MessageKind::Error);
        } else {
            // That nothing is said cannot be waited for, so the opener gets 300 ms to end and
            // report.
            QTest::qWait(300);
            EXPECT_TRUE(messages().isEmpty());
        }
    }
}

TEST_F(OnScreen, TestSoundWithoutASoundDeviceSaysSo)
{
    start();
    window->NewAppointment(now);
    QApplication::processEvents();
    ui::AppointmentEditor* ed = window->openEditors().first();
    ed->cb_alarm->setChecked(true);
    ed->cb_alarmSound->setEditText("Bell.wav");
    // The device goes away while the editor is already open, so the press itself has to find that
    // out.
    sound->device = false;
    ed->sb_prePlayClick();
    EXPECT_EQ(messages(), QStringList{ui::kNoSoundDeviceMessage});
    EXPECT_TRUE(sound->played.empty());

    ui::TodoEditor* todo = window->itemPanels()->todoPanel()->newTodoItem(now);
    todo->findChild<QCheckBox*>("chb_alarm")->setChecked(true);
    EXPECT_FALSE(todo->testSound());
    // The messages are not reset in between: the first is the appointment editor's, the second
    // comes from testSound().
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), ui::kNoSoundDeviceMessage);
    EXPECT_TRUE(sound->played.empty());

    // The same editor plays once the device is back, so an earlier failure must not be remembered.
    sound->device = true;
    ed->sb_prePlayClick();
    EXPECT_EQ(sound->played.size(), 1u);
    ed->close();
    todo->close();
}

TEST_F(OnScreen, TheSearchBoxSaysWhatEachPanelSearchesAndKeepsTheEnterToItself)
{
    start();
    auto* search = part<QLineEdit>("edt_search");
    ASSERT_NE(search, nullptr);
    // The tips are compared letter for letter; a change of wording in the window has to be made
    // here too.
    const std::pair<ui::PanelKind, const char*> hints[] = {
        {ui::PanelKind::Month, "Please input keyword to search Appointments"},
        {ui::PanelKind::TodoItems, "Please input keywork to search Todo-items"},
        {ui::PanelKind::Notes, "Pleas input keyword to search Notes"}};
    for (const auto& [panel, hint] : hints) {
        window->ShowFuncPanel(panel);
        EXPECT_TRUE(search->isEnabled());
        EXPECT_EQ(search->toolTip(), hint);
    }
    // The loop ends on the notes panel, so the month panel is brought back before the keyword is
    // typed.
    window->ShowFuncPanel(ui::PanelKind::Month);
    search->setFocus();
    QTest::keyClicks(search, "milk");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(search->text(), "milk") << "what is typed lands in the box";
    EXPECT_TRUE(window->openEditors().isEmpty()) << "Enter searched and opened nothing";
}

TEST_F(OnScreen, GridHeaderShowsWholeWeekdayNamesWhereTheyFit)
{
    start(); // the default window size
    ui::MonthGridView* grid = part<ui::MonthGridView>("gd_cal");
    ASSERT_NE(grid, nullptr);
    // Lays out the header cell's own HTML and compares its unwrapped width with the column, less
    // the padding on both sides and one pixel.
    const auto fits = [grid](int col) {
        QTextDocument doc;
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(11);
        doc.setDefaultFont(f);
        // A text document has a margin of its own by default, which would be counted in the ideal
        // width.
        doc.setDocumentMargin(0);
        doc.setHtml(grid->gridModel()->index(0, col).data(ui::MonthGridModel::HtmlRole).toString());
        return doc.idealWidth() <= grid->columnWidth(col) - 2 * ui::MonthGridDelegate::kPadding - 1;
    };
    EXPECT_FALSE(grid->gridModel()->shortWeekdayNames());
    EXPECT_TRUE(
        grid->gridModel()->index(0, 3).data(ui::MonthGridModel::HtmlRole).toString().contains("Wednesday"));
    for (int col = 0; col < 7; ++col)
        EXPECT_TRUE(fits(col)) << "column " << col;

    // Too narrow for the whole names: three letters each, and they fit.
    grid->resize(7 * 40, grid->height());
    // Called directly so that column widths and the choice of names follow the new size before
    // they are checked.
    grid->sizeMonthGrid();
    EXPECT_TRUE(grid->gridModel()->shortWeekdayNames());
    // The angle brackets mark the whole text between two tags, so "Wednesday" would not match.
    EXPECT_TRUE(
        grid->gridModel()->index(0, 3).data(ui::MonthGridModel::HtmlRole).toString().contains(">Wed<"));
    for (int col = 0; col < 7; ++col)
        EXPECT_TRUE(fits(col)) << "column " << col;
}

// A day with more entries than its cell can hold shows the lines that fit
// whole and "+N more" below them (N the entries not begun), never a line cut
// through; the hint of the cell lists all of them.
TEST_F(OnScreen, GridCellThatCannotShowAllItsEntriesSaysHowManyMore)
{
    const auto cals = addCalendars(db(), {{"Work", "clRed"}});
    constexpr int kEntries = 30;
    // The entries start a minute apart, from 8:00 to 8:29, and each has its own number to be found
    // by in the hint.
    for (int i = 0; i < kEntries; ++i)
        addPlan(db(), cals[0], DateTime::fromDate(Date{2005, 5, 12}, 8, i), "Meeting " + std::to_string(i));
    addPlan(db(), cals[0], DateTime::fromDate(Date{2005, 5, 13}), "Alone");
    start(); // the default window size
    ui::MonthGridView* grid = part<ui::MonthGridView>("gd_cal");
    ASSERT_NE(grid, nullptr);
    // The model's index takes row before column, dayAt() column before row. Row 0 holds the
    // weekday names and May 2005 begins on a Sunday, so row 2 is the 8th to the 14th and column 4
    // its Thursday.
    const QModelIndex cell = grid->gridModel()->index(2, 4); // Thursday the 12th
    ASSERT_EQ(grid->gridModel()->dayAt(4, 2), 12);
    const int hidden = grid->hiddenEntries(12);
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, kEntries); // some are shown
    EXPECT_EQ(grid->hiddenEntries(13), 0);
    const QString hint = cell.data(Qt::ToolTipRole).toString();
    // The "<" after the number keeps "Meeting 1" from being found in "Meeting 12".
    for (int i = 0; i < kEntries; ++i)
        EXPECT_TRUE(hint.contains(QStringLiteral(".Meeting %1<").arg(i)))
            << "entry " << i << " missing from the hint";

    // As drawn: below the last red entry there is the grey count, and no
    // red of an entry cut off reaches the cell's bottom.
    const QRect rect = grid->visualRect(cell);
    const QImage img = grid->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    const auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110; };
    // Equal channels below 0x78 (120) count as grey text; a white background at 255 does not.
    const auto grey = [](QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 0x78; };
    int lastRedRow = -1;
    // There is no early exit, so the value left is the lowest row with red in it. The outermost
    // columns and the bottom row are left out.
    for (int y = 0; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            if (red(img.pixel(x, y)))
                lastRedRow = y;
    ASSERT_GT(lastRedRow, 0);
    int greyBelow = 0;
    for (int y = lastRedRow + 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            greyBelow += grey(img.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(greyBelow, 10) << "no \"+" << hidden << " more\" below the entries";
    const QFontMetrics fm(grid->font());
    EXPECT_LT(lastRedRow, rect.height() - fm.height()) << "an entry runs into the cell's last line";
    // The count is no link to an entry it hides.
    EXPECT_TRUE(grid->anchorAt(rect.topLeft() + QPoint(10, rect.height() - fm.height() / 2 - 2)).isEmpty());

    // In a cell too low for even one entry the day number stays, the count
    // beside it; in a high one all entries are shown.
    grid->resize(grid->width(), 22 + 6 * 20);
    // The height of 142 is 22 for the header and 20 for each of six weeks. That is too low for any
    // entry, so the 12th hides all 30 and the 13th its only one.
    grid->sizeMonthGrid();
    EXPECT_EQ(grid->hiddenEntries(12), kEntries);
    EXPECT_EQ(grid->hiddenEntries(13), 1);
    grid->resize(grid->width(), 22 + 6 * 2000);
    grid->sizeMonthGrid();
    EXPECT_EQ(grid->hiddenEntries(12), 0);
}

TEST_F(OnScreen, MiniCalendarWithWeekNumbersFitsTheDefaultSidebar)
{
    // Set before start(), so the week column is there from the first layout in the default
    // sidebar.
    settings.bMiniCalShowWeeks = true;
    start();
    auto* mini = part<QCalendarWidget>("cg1");
    ASSERT_NE(mini, nullptr);
    auto* days = mini->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->textElideMode(), Qt::ElideNone);
    const QFontMetrics fm(days->font());
    // Samples of what the columns hold: a two-digit day, 53 as the highest ISO week number, and
    // the letter W.
    const int widest =
        std::max({fm.horizontalAdvance("28"), fm.horizontalAdvance("53"), fm.horizontalAdvance("W")});
    // Eight columns: the week numbers and seven days.
    for (int col = 0; col < 8; ++col)
        EXPECT_GE(days->columnWidth(col), widest) << "column " << col;
}

TEST_F(OnScreen, DatePickersStartTheWeekOnSundayAndShowTheirWholeText)
{
    start();
    ui::GoToDateDialog go(QDate(2026, 9, 30), window.get());
    go.show();
    QApplication::processEvents();
    // Qt gives a calendar widget only to a date edit with its pop-up calendar turned on, so this
    // checks that as well.
    ASSERT_NE(go.dtPicker->calendarWidget(), nullptr);
    EXPECT_EQ(go.dtPicker->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    // A date with the longest month name, year included, fits the box's text area.
    EXPECT_EQ(go.dtPicker->text(), "Wed,September 30,2026");
    // The line edit inside the picker is the text area alone, without the drop-down button, so its
    // width is the one that counts.
    auto* text = go.dtPicker->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->width(), QFontMetrics(text->font()).horizontalAdvance(go.dtPicker->text()));

    window->NewAppointment(now);
    QApplication::processEvents();
    ui::AppointmentEditor* ed = window->openEditors().first();
    for (QDateEdit* picker : {ed->dt_startdt, ed->dt_alarmend}) {
        ASSERT_NE(picker->calendarWidget(), nullptr);
        EXPECT_EQ(picker->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    }
    ed->close();
    ui::TodoEditor* todo = window->itemPanels()->todoPanel()->newTodoItem(now);
    // Looked up as QDateTimeEdit, the base class of QDateEdit, so a picker of either type is
    // found.
    for (const char* name : {"dt_createDt", "dt_date", "dt_alarmDt"}) {
        auto* picker = todo->findChild<QDateTimeEdit*>(name);
        ASSERT_NE(picker, nullptr) << name;
        EXPECT_EQ(picker->calendarWidget()->firstDayOfWeek(), Qt::Sunday) << name;
    }
    todo->close();
}
