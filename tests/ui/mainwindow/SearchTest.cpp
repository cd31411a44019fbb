// The search bar, the result panel and what its results do in the main window.
#include "core/items/NoteQueries.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNoteWindow.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoListView.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/mainwindow/SearchPanel.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/widgets/skin/SkinSplitter.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Helpers that work on the main window of the base fixture. The tests insert plans and notes
// straight into the database and call start() before they touch box(), results() or label(), since
// these look into the window.
class SearchTest : public MainWindowTest {
protected:
    QLineEdit* box() { return part<QLineEdit>("edt_search"); }
    ui::SearchPanel* results() { return window->panelArea()->searchPanel(); }
    QString label() { return part<QLabel>("lb_searchresult")->text(); }
    // Subjects in row order, so a comparison with a list checks the order as well as the content.
    // A panel without rows gives an empty list.
    QStringList subjects()
    {
        QStringList out;
        for (int i = 0; i < results()->rowCount(); ++i)
            out << results()->row(i).subject;
        return out;
    }
    // Runs one search as a user would: setText replaces whatever the box holds, the hint included,
    // and Return starts it. The events are processed before returning, so that queued work is done
    // when the caller reads the rows.
    void type(const QString& text)
    {
        box()->setFocus();
        box()->setText(text);
        QTest::keyClick(box(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The query names no order, so the answer is definite only while a test has a single calendar.
    std::string calendar() { return db().query("select CalKey from Cals").row(0)["CalKey"].asText(); }
    // Writes the note past the user interface and returns its new key, by which a test recognises
    // the note in a panel or window. The result is checked with EXPECT_TRUE because an ASSERT
    // macro returns without a value and would not compile in a function that returns a string.
    std::string addNote(const std::string& sub, DateTime at, const std::string& text)
    {
        TNoteData n{NewKey(), calendar(), sub, at, text};
        SilentMessageSink sink;
        EXPECT_TRUE(InsertNote(db(), n, sink));
        return n.Key;
    }
};

} // namespace

TEST_F(SearchTest, TheBoxKeepsItsHintAndEnterSearchesTheTrimmedKeyword)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    addPlan(db(), cal, *DateTime::make(2004, 3, 2, 9), "Dentist Müller");
    addPlan(db(), cal, *DateTime::make(2005, 5, 1, 8), "100% review");
    start();
    EXPECT_EQ(box()->text(), "Please input keyword") << "the hint while empty and unfocused";
    EXPECT_TRUE(results()->isHidden()) << "hidden until the first search";

    // Spaces on both sides and other letter case, Ü for ü included: the match has to ignore case
    // beyond ASCII as well.
    type(QStringLiteral("  dentist MÜLLER "));
    EXPECT_FALSE(results()->isHidden());
    EXPECT_EQ(box()->text(), "dentist MÜLLER") << "trimmed and written back";
    EXPECT_EQ(subjects(), QStringList{"Dentist Müller"});
    EXPECT_EQ(label(), "[Appointments] - 1 Result(s)");
    // The two texts of a row differ: the caption has minutes and the weekday, sub1 has seconds and
    // no weekday.
    const ui::SearchRow row = results()->row(0);
    EXPECT_EQ(row.caption, "2004-03-02 09:00 (Tue)");
    EXPECT_EQ(row.sub1, "2004-03-02 09:00:00");

    // Taken as a wildcard, % would match both appointments. Only the subject that really contains
    // the sign may come back.
    type(QStringLiteral("%"));
    EXPECT_EQ(subjects(), QStringList{"100% review"}) << "% is no wildcard";

    // The button with the hint in the box searches with no keyword: all of them.
    box()->clearFocus();
    // clear() leaves an empty text and restoreSearchBox() puts the hint there, so the hint is now
    // the box's real text. If the click took it for a keyword, no subject would contain "Please
    // input keyword" and the list would be empty.
    box()->clear();
    window->searchController()->restoreSearchBox();
    EXPECT_EQ(box()->text(), "Please input keyword");
    QTest::mouseClick(part<ui::ImageButton>("bt_doSearch"), Qt::LeftButton);
    EXPECT_EQ(subjects(), (QStringList{"Dentist Müller", "100% review"}));

    // Another panel closes the results.
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    EXPECT_TRUE(results()->isHidden());
}

TEST_F(SearchTest, SelectingAnAppointmentMovesTheMonthAndOpeningEditsIt)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    addPlan(db(), cal, *DateTime::make(2004, 3, 2, 9), "Dentist");
    start();
    type(QStringLiteral("dentist"));
    ASSERT_EQ(results()->rowCount(), 1);
    // Making the row current stands for a click or an arrow key. The day the fixture calls today
    // is in May 2005, so a jump to March 2004 can only come from the selected row.
    results()->list()->setCurrentItem(results()->list()->topLevelItem(0));
    EXPECT_EQ(window->SelectedDate().date(), (Date{2004, 3, 2}));
    EXPECT_EQ(window->monthText().shownMonth().month, 3);

    // The key goes to the list and not to the box, where Return would search again.
    QTest::keyClick(results()->list(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(window->openEditors().size(), 1) << "Enter opens the appointment";
    // Closed here so that no editor is still open when the fixture is torn down.
    window->openEditors().front()->close();
}

TEST_F(SearchTest, NotesAndTodoItemsAreFoundAndSelectedInTheirPanels)
{
    start();
    // The words searched for stand in the note's text while its subject is "Router", so a hit
    // proves that the text is searched too.
    const std::string wifi = addNote("Router", *DateTime::make(2004, 1, 2, 8), "Wi-Fi: hunter2");
    addNote("Shopping", *DateTime::make(2005, 5, 10, 9), "eggs");
    window->ShowFuncPanel(ui::PanelKind::Notes);
    // Differs from the note's text only in case. Notes have to match exactly, while "dentist"
    // finds "Dentist" and, further down, "milk" finds "Buy MILK".
    type(QStringLiteral("wi-fi"));
    EXPECT_TRUE(subjects().isEmpty()) << "notes are searched as typed";
    EXPECT_EQ(label(), "[Notes] - 0 Result(s)");
    type(QStringLiteral("Wi-Fi"));
    ASSERT_EQ(subjects(), QStringList{"Router"});
    // Not in today's list: the panel moves to the note's day and selects it.
    settings.bShowAllNote = false;
    ui::NotePanel* notes = window->itemPanels()->notePanel();
    // The changed setting takes effect when the list is loaded again. After that the 2004 note is
    // missing from it, and selecting the result has to bring it in.
    notes->loadNotesList();
    results()->list()->setCurrentItem(results()->list()->topLevelItem(0));
    EXPECT_EQ(window->SelectedDate().date(), (Date{2004, 1, 2}));
    EXPECT_EQ(notes->currentNote().Key, wifi);

    results()->list()->setCurrentItem(results()->list()->topLevelItem(0));
    // The signal is emitted directly in place of a double click or Enter. Opening a note result
    // shows it as a sticky note, where an appointment opens an editor.
    emit results()->rowOpened(results()->row(0));
    ui::StickyNotes* stickies = window->itemPanels()->stickyNotes();
    ASSERT_NE(stickies, nullptr);
    ASSERT_EQ(stickies->windows().size(), 1u);
    EXPECT_EQ(stickies->windows()[0]->noteKey(), wifi);

    // Dated January 2003, while the window stands at January 2004 after the note was selected. The
    // item can be found in the panel only if selecting the result changes the date and reloads the
    // model.
    AddTodoItem(db(), "{T1}", "Buy MILK", *DateTime::make(2003, 1, 5), *DateTime::make(2003, 1, 6));
    window->ShowFuncPanel(ui::PanelKind::TodoItems);
    type(QStringLiteral("milk"));
    EXPECT_EQ(subjects(), QStringList{"Buy MILK"});
    EXPECT_EQ(label(), "[Todo-Items] - 1 Result(s)");
    results()->list()->setCurrentItem(results()->list()->topLevelItem(0));
    ui::TodoPanel* todo = window->itemPanels()->todoPanel();
    // A key the model does not hold gives a negative row, hence the check before the row is
    // compared with the view's.
    const int at = todo->model().rowOfKey("{T1}");
    ASSERT_GE(at, 0) << "the todo list reloaded for the item's date";
    EXPECT_EQ(todo->view()->currentIndex().row(), at);
}

TEST_F(SearchTest, TheDaysAppointmentsAndTheViewAllCommands)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    // A daily series from last year: the day list shows today's occurrence.
    const std::string yoga = addPlan(db(), cal, *DateTime::make(2004, 12, 27, 17, 10), "Yoga", false, 1);
    addPlan(db(), cal, *DateTime::make(2005, 6, 1, 9), "June");
    start();
    window->menus()->action(ui::MenuCommand::ViewTodayAppointments)->trigger();
    EXPECT_EQ(label(), "[Appintments] - Search Result [1 records");
    ASSERT_EQ(results()->rowCount(), 1);
    // The date is today's and the time is the series' own: a start of 2004-12-27 17:10 is shown as
    // 2005-05-10 17:10. The June appointment is not today's and stays out.
    EXPECT_EQ(results()->row(0).caption, "2005-05-10 17:10 (Tuesday) ");
    // With an end, today's occurrence shows its range.
    db().exec("update Schedules set endtime=? where \"Key\"=?",
              {*DateTime::make(2004, 12, 27, 18, 40), yoga});
    // Triggered again to read the changed row. The stored end lies on the first day of the series,
    // 2004-12-27 18:40, and only its time of day goes into the caption.
    window->menus()->action(ui::MenuCommand::ViewTodayAppointments)->trigger();
    ASSERT_EQ(results()->rowCount(), 1);
    EXPECT_EQ(results()->row(0).caption, "2005-05-10 17:10-18:40 (Tuesday) ");

    // Leaves a keyword in the box and a filtered list, so the next command has to undo both. If
    // the keyword still counted, "June" would be missing below.
    type(QStringLiteral("yoga"));
    window->menus()->action(ui::MenuCommand::ViewAllAppointments)->trigger();
    EXPECT_EQ(box()->text(), "") << "the box emptied";
    // The series is listed once, as the one row it is stored as, and not once for each day.
    EXPECT_EQ(subjects(), (QStringList{"Yoga", "June"}));
}

// The kind and the calendar are pictures only: a screen reader gets them,
// with the date and subject, as the name of the row's first cell.
TEST_F(SearchTest, AScreenReaderReadsEachResultRowWhole)
{
    const std::string cal = calendar();
    // Read from the database because the expected names end with it. An empty name would leave
    // them ending in a comma, hence the ASSERT.
    const QString calName = QString::fromStdString(
        db().query("select CalName from Cals where CalKey=?", {cal}).row(0)["CalName"].asText());
    ASSERT_FALSE(calName.isEmpty());
    addPlan(db(), cal, *DateTime::make(2004, 3, 2, 9), "Dentist");
    addNote("Router", *DateTime::make(2004, 1, 2, 8), "Wi-Fi");
    AddTodoItem(db(), "{T1}", "Buy milk", *DateTime::make(2003, 1, 5), *DateTime::make(2003, 1, 6));
    start();
    // The panel shown decides which kind is searched, with the month standing for appointments.
    // The weekday is short for an appointment, "Tue", and written out for the other two.
    const struct {
        ui::PanelKind panel;
        QString spoken;
    } cases[] = {
        {ui::PanelKind::Month, "Appointment, 2004-03-02 09:00 (Tue), Dentist, " + calName},
        {ui::PanelKind::TodoItems, "Todo-Item, 2003-01-05 (Sunday), Buy milk, " + calName},
        {ui::PanelKind::Notes, "Note, 2004-01-02 08:00 (Friday), Router, " + calName},
    };
    for (const auto& c : cases) {
        window->ShowFuncPanel(c.panel);
        // An empty keyword finds all entries of the kind, and the test added one of each.
        type(QString());
        ASSERT_EQ(results()->rowCount(), 1) << c.spoken.toStdString();
        EXPECT_EQ(results()->spokenRow(0), c.spoken);
        // As the accessibility bridge hands it on: one cell of the list is named so.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(results()->list());
        ASSERT_NE(list, nullptr);
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface* cell = list->child(i))
                names << cell->text(QAccessible::Name);
        EXPECT_TRUE(names.contains(c.spoken)) << names.join(" | ").toStdString();
    }
}

TEST_F(SearchTest, TheSplitterGrowsThePanelOnlyWhileItStaysHighEnough)
{
    start();
    window->resize(800, 600);
    // The panel is hidden until a search, so one is needed before its height means anything.
    type(QString());
    QApplication::processEvents();
    ui::SkinSplitter* bar = window->panelArea()->searchSplitter();
    const int before = results()->height();
    // The press fixes the height from which the following drags are measured. An offset is the
    // whole way since the press and not a step since the last drag.
    emit bar->dragStarted();
    EXPECT_EQ(results()->height(), before) << "a press alone changes nothing";
    emit bar->dragged(0, -40);
    EXPECT_EQ(results()->height(), before + 40);
    // This would give before - (before + 40) = -40. A height below the floor is refused and the
    // last good one stays, it is not cut to 100.
    emit bar->dragged(0, before + 40); // down past the 100-pixel floor
    EXPECT_EQ(results()->height(), before + 40);
    // Exactly 100 is still allowed: before - (before - 100) = 100. Counted from the present height
    // instead, the result would be before + 40 - (before - 100) = 140.
    emit bar->dragged(0, before - 100);
    EXPECT_EQ(results()->height(), 100);
}

TEST_F(SearchTest, AResultDeletedMeanwhileIsSaidWhenOpened)
{
    const std::string cal = db().query("select CalKey from Cals").row(0)["CalKey"].asText();
    addPlan(db(), cal, *DateTime::make(2005, 5, 3, 9), "Gone appointment");
    start();
    addNote("Gone note", *DateTime::make(2005, 5, 3, 9), "gone for good");
    AddTodoItem(db(), "{T9}", "Gone todo", *DateTime::make(2005, 5, 3), *DateTime::make(2005, 5, 4));
    // The panel is a number that PanelKindOf turns into a kind. The result is dereferenced
    // unchecked, so a new case needs a number it knows.
    struct Case {
        int panel;
        const char* table;
        const char* message;
    };
    const Case cases[] = {{1, "Schedules", "Can not find the appointment"},
                          {2, "todolist", "Can not find the Todo-item. "},
                          {3, "notes", "Can not find the note."}};
    for (const Case& c : cases) {
        window->ShowFuncPanel(*ui::PanelKindOf(c.panel));
        type(QStringLiteral("gone"));
        ASSERT_EQ(results()->rowCount(), 1) << c.table;
        // Marks the entry deleted behind the window's back. No new search follows, so the panel
        // still offers the row and opening it has to notice.
        db().exec(std::string("update ") + c.table + " set delflag=1");
        // Emptied in each round, so that messages() holds this round's message alone.
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(true);
        emit results()->rowOpened(results()->row(0));
        EXPECT_EQ(messages(), QStringList{c.message}) << c.table;
        EXPECT_TRUE(window->openEditors().isEmpty());
    }
    // Checked after the loop because the note is the last case.
    EXPECT_TRUE(window->itemPanels()->stickyNotes()->windows().isEmpty())
        << "no empty paper for a deleted note";
}

TEST_F(SearchTest, AnEmptyBoxShowsItsHintAgainOnDeactivationAndATypedOneIsKept)
{
    start();
    QTest::mouseClick(box(), Qt::LeftButton);
    EXPECT_EQ(box()->text(), "") << "a press clears the hint";
    // Puts up the balloon, so that the next step has one to take away along with bringing back the
    // hint.
    window->searchController()->ShowSearchHint(QStringLiteral("Please inputs keyword searches Notes..."));
    ASSERT_NE(window->searchController()->balloon(), nullptr);
    window->searchController()->restoreSearchBox();
    EXPECT_EQ(box()->text(), "Please input keyword");
    // Gives a deferred close of the balloon the chance to run before the pointer is read.
    QApplication::processEvents();
    EXPECT_EQ(window->searchController()->balloon(), nullptr) << "the balloon goes";
    box()->setText(QStringLiteral("kept"));
    window->searchController()->restoreSearchBox();
    EXPECT_EQ(box()->text(), "kept") << "a keyword typed is never taken away";
}
