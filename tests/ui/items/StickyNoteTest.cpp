/*
 * Checks the sticky note windows from their edge arithmetic up to storing, closing and reopening.
 * Two tests feed plain rectangles to the hit-test and resize functions; the others build a
 * StickyHost, put notes into its database, open windows and drive them with synthetic keys and
 * mouse events. Results are read back from the database, the settings and the host's selected
 * date, not just from the window. Answers to questions must be set before the action that asks
 * them. A closed window is deleted later, so tests send the deferred deletions before they look at
 * pointers or count windows.
 */
#include "ItemsTestHost.h"
#include "core/items/NoteQueries.h"
#include "core/settings/FontColor.h"
#include "core/settings/IniFile.h"
#include "ui/items/StickyNotes.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tilvaro;
using namespace tilvaro::test;
using ui::StickyNoteWindow;

namespace {

const std::string kNote1 = "{10000000-0000-0000-0000-000000000001}";
const std::string kNote2 = "{20000000-0000-0000-0000-000000000002}";
const std::string kNote3 = "{30000000-0000-0000-0000-000000000003}";

// The notes panel's host with the sticky notes wired in as the main window
// wires them: opening a note makes its window.
class StickyHost : public TestHost {
public:
    // The base host is complete before this member is set up, so the notes panel it is given
    // already exists.
    StickyHost() : stickies(*this, *notes) {}

    // The notes panel calls this when a row is opened. The base version runs as well, so that
    // openedNotes still records each request, even one that finds a window already open.
    void openNoteWindow(const std::string& key) override
    {
        TestHost::openNoteWindow(key);
        stickies.OpenNoteWindow(key);
    }
    /// The data file let go of for a while (a compaction) while true.
    db::Database* database() override { return letGo ? nullptr : TestHost::database(); }
    // Affects only callers that ask through database(). The helper stored() reads through db() and
    // can still look at the note while this is true, which the test of a delayed store relies on.
    bool letGo = false;
    // The window size is written to the configuration file under this folder, so pointing it at
    // the temporary directory keeps one test's sizes out of the next. QTemporaryDir gives its path
    // without a trailing slash, hence the added one.
    std::string programFolder() override { return (folder.path() + QLatin1Char('/')).toStdString(); }

    // Has to return void because ASSERT_TRUE leaves with a plain return. A failed insert therefore
    // ends this helper and is reported, but the calling test carries on.
    void add(const std::string& key, const std::string& sub, DateTime date, const std::string& text,
             const std::string& cal = kCalWork)
    {
        SilentMessageSink sink;
        ASSERT_TRUE(InsertNote(db(), TNoteData{key, cal, sub, date, text}, sink));
    }
    TNoteData stored(const std::string& key)
    {
        const auto n = ReadNote(db(), key);
        return n ? *n : TNoteData{"<none>", {}, {}, {}, {}};
    }

    QTemporaryDir folder;
    // Declared last, so it is destroyed first, while the temporary folder and the base host's
    // notes panel still exist.
    ui::StickyNotes stickies;
};

} // namespace

TEST(StickyNote, HitZonesOfTheBordersAndCorners)
{
    // QRect counts its last pixel as inside, so right() is 210 and bottom() is 158, not 211 and
    // 159. The far borders in the table are measured from these.
    const QRect client(0, 0, 211, 159);
    const Qt::Edges none;
    struct Case {
        QPoint at;
        Qt::Edges edges;
    };
    // A point belongs to a border when it is less than 5 pixels from it. On the right, 206 is 4
    // away from 210 and hits, while 205 is 5 away and does not. The same holds outside: 214 is 4
    // beyond and hits, 216 is 6 beyond and misses.
    const Case cases[] = {
        {{0, 80}, Qt::LeftEdge},
        {{4, 80}, Qt::LeftEdge},
        {{5, 80}, none},
        {{-3, 80}, Qt::LeftEdge}, // outside the window, still within 5 pixels
        {{210, 80}, Qt::RightEdge},
        {{206, 80}, Qt::RightEdge},
        {{205, 80}, none},
        {{100, 0}, Qt::TopEdge},
        {{100, 4}, Qt::TopEdge},
        {{100, 5}, none},
        {{100, 158}, Qt::BottomEdge},
        {{100, 154}, Qt::BottomEdge},
        {{100, 153}, none},
        {{4, 5}, Qt::LeftEdge}, // the side borders start 5 pixels from a corner
        {{5, 4}, Qt::TopEdge},
        {{0, 0}, Qt::LeftEdge | Qt::TopEdge},
        {{4, 4}, Qt::LeftEdge | Qt::TopEdge},
        {{210, 158}, Qt::RightEdge | Qt::BottomEdge},
        {{206, 154}, Qt::RightEdge | Qt::BottomEdge},
        {{214, 163}, Qt::RightEdge | Qt::BottomEdge},
        {{0, 158}, Qt::LeftEdge | Qt::BottomEdge},
        {{210, 0}, Qt::RightEdge | Qt::TopEdge},
        {{105, 80}, none},
        {{216, 80}, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::NoteHitTest(client, c.at), c.edges) << c.at.x() << "," << c.at.y();
}

TEST(StickyNote, ResizingKeepsTheOppositeEdgesAndTheMinimumSize)
{
    const QRect start(100, 100, 211, 159);
    const QSize minimum(StickyNoteWindow::kMinWidth, StickyNoteWindow::kMinHeight);
    struct Case {
        Qt::Edges edges;
        QPoint delta;
        QRect result;
    };
    // Only the axes of the dragged edges follow the mouse: the left edge moved by (-20, 7) leaves
    // the height at 159. When the minimum stops a left or top edge, the position is worked back
    // from the opposite side. Dragging left by 100 would leave 111, so the width becomes 150 and x
    // becomes 100 + 211 - 150 = 161. For the top, y becomes 100 + 159 - 30 = 229.
    const Case cases[] = {
        {Qt::RightEdge | Qt::BottomEdge, {40, 20}, {100, 100, 251, 179}},
        {Qt::RightEdge | Qt::BottomEdge, {-300, -300}, {100, 100, 150, 30}},
        {Qt::LeftEdge, {-20, 7}, {80, 100, 231, 159}},
        {Qt::LeftEdge, {100, 0}, {161, 100, 150, 159}}, // the right edge stays
        {Qt::TopEdge, {5, 200}, {100, 229, 211, 30}},
        {Qt::LeftEdge | Qt::TopEdge, {-10, -10}, {90, 90, 221, 169}},
        {Qt::RightEdge | Qt::TopEdge, {-100, 150}, {100, 229, 150, 30}},
        {Qt::BottomEdge, {50, 1}, {100, 100, 211, 160}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ResizedGeometry(start, c.edges, c.delta, minimum), c.result)
            << int(c.edges) << " " << c.delta.x() << "," << c.delta.y();
}

TEST(StickyNote, TheCornerResizesDownToTheMinimumAndTheSurfaceMoves)
{
    StickyHost h;
    h.add(kNote1, "Paper", At(2008, 5, 1), "text");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->size(), QSize(211, 159)); // noteFormWidth, noteFormHeight
    w->resize(10, 10);
    EXPECT_EQ(w->size(), QSize(150, 30));
    // Back to the opening size, because the drag below is expected to give 211 + 40 by 159 + 20.
    w->resize(211, 159);

    // Dragged by the mouse: the window system here takes no resize over, so
    // the window follows the mouse itself.
    const QPoint corner(208, 156);
    // The point lies 2 pixels inside both the right and the bottom border, so the press starts a
    // corner resize and not a move.
    QTest::mousePress(w, Qt::LeftButton, {}, corner);
    QTest::mouseMove(w, corner + QPoint(40, 20));
    EXPECT_EQ(w->size(), QSize(251, 179));
    QTest::mouseMove(w, corner - QPoint(400, 400));
    EXPECT_EQ(w->size(), QSize(150, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, corner - QPoint(400, 400));

    // Not editing, the text moves the window like its surface does.
    w->resize(211, 159);
    // While the note is being edited, a drag in this area is not expected to move the window, so
    // editing has to end first.
    w->deactivate();
    const QPoint start = w->pos();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(60, 40));
    // Mouse points are relative to the window. Once it has moved by (30, 20), the same point lies
    // elsewhere on the screen, so a further move added here would have to allow for that.
    QTest::mouseMove(w, QPoint(90, 60));
    EXPECT_EQ(w->pos(), start + QPoint(30, 20));
    EXPECT_EQ(w->size(), QSize(211, 159));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(90, 60));
}

TEST(StickyNote, OneWindowPerNoteCascadedFromTheCentre)
{
    StickyHost h;
    h.add(kNote1, "One", At(2008, 5, 1), "one");
    h.add(kNote2, "Two", At(2008, 5, 1), "two");
    h.add(kNote3, "Three", At(2008, 5, 1), "three");
    StickyNoteWindow* first = h.stickies.OpenNoteWindow(kNote1);
    StickyNoteWindow* second = h.stickies.OpenNoteWindow(kNote2);
    StickyNoteWindow* third = h.stickies.OpenNoteWindow(kNote3);
    // Each new window is placed 10 pixels right of and below the one before, which puts the third
    // 20 away from the first.
    EXPECT_EQ(second->pos(), first->pos() + QPoint(10, 10));
    EXPECT_EQ(third->pos(), first->pos() + QPoint(20, 20));

    // A second open of the same note, whatever the case of its key, finds
    // the window it has.
    QString lower = QString::fromStdString(kNote2).toLower();
    lower[1] = QLatin1Char('2');
    EXPECT_EQ(h.stickies.OpenNoteWindow(lower.toStdString()), second);
    EXPECT_EQ(h.stickies.windows().size(), 3);

    // Closed, the note gets a new window the next time.
    second->close();
    // close() only schedules the deletion, and no event loop runs in the test to carry it out.
    // Without this line the window could still exist when the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(h.stickies.windows().size(), 2);
    // Not compared with the old pointer: that window is deleted, and the new one may be allocated
    // at the same address.
    EXPECT_NE(h.stickies.OpenNoteWindow(kNote2), nullptr);
    EXPECT_EQ(h.stickies.windows().size(), 3);
}

TEST(StickyNote, TheNotesPanelOpensTheSelectedNoteInItsWindow)
{
    StickyHost h;
    h.add(kNote1, "Shopping", At(2008, 5, 1, 9, 15), "Shopping\nmilk");
    h.show(3);
    ASSERT_EQ(h.notes->selectedRow(), 0);
    // Typed in the panel and not saved yet: the window shows it all the same.
    h.notes->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(h.notes->editor(), " and bread");
    // Return goes from the list to the panel, from there to the host's openNoteWindow, and on to
    // the sticky notes. This is the wiring under test, so the window is not opened directly here.
    QTest::keyClick(h.notes->list(), Qt::Key_Return);
    ASSERT_EQ(h.stickies.windows().size(), 1);
    StickyNoteWindow* w = h.stickies.windows().front();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Shopping - Note"));
    EXPECT_EQ(w->editor()->toPlainText(), QStringLiteral("Shopping\nmilk and bread"));
    EXPECT_EQ(w->timeLabel()->text(), QStringLiteral("2008-05-01 09:15:00"));
    EXPECT_EQ(w->calendarLabel()->text(), QStringLiteral("Work"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->parentWidget(), nullptr); // a task bar entry of its own

    // Double click on the row: the same window again.
    const QRect row = h.notes->list()->visualRect(h.notes->model().index(0, 0));
    QTest::mouseDClick(h.notes->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(h.stickies.windows().size(), 1);
    // Both requests reached the host, so it is the sticky notes that keep a note to one window,
    // not the panel that holds back the second request.
    EXPECT_EQ(h.openedNotes, (std::vector<std::string>{kNote1, kNote1}));
}

TEST(StickyNote, ChangingTheDateStoresItAndSelectsItInTheMainWindow)
{
    StickyHost h;
    h.add(kNote1, "Dentist", At(2008, 5, 1, 10, 30), "Dentist");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    ASSERT_EQ(h.selected, (Date{2008, 5, 1}));

    // Only the day is replaced. The stored time of 10:30 must survive, so the result is June 15 at
    // 10:30 and not midnight.
    w->datePicker()->setDate(QDate(2008, 6, 15));
    EXPECT_EQ(h.stored(kNote1).Date, At(2008, 6, 15, 10, 30));
    EXPECT_EQ(h.selected, (Date{2008, 6, 15}));
    EXPECT_EQ(w->timeLabel()->text(), QStringLiteral("2008-06-15 10:30:00"));

    // The calendar chosen from the box is stored at once, too.
    w->calendarBox()->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand to stand for the click.
    emit w->calendarBox()->activated(1);
    EXPECT_EQ(h.stored(kNote1).CalKey, kCalHome);
    EXPECT_EQ(w->calendarLabel()->text(), QStringLiteral("Home"));
    EXPECT_TRUE(ui::MessageBox::shownTexts().isEmpty());
}

TEST(StickyNote, AnEmptiedTextKeepsTheStoredTextUnderTheBlankSubject)
{
    StickyHost h;
    h.add(kNote1, "Keep", At(2008, 5, 1), "Keep me\nsecond line");
    h.add(kNote2, "Was empty", At(2008, 5, 1), "");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    w->editor()->selectAll();
    QTest::keyClick(w->editor(), Qt::Key_Delete);
    // The window writes "[Blank]" with a capital, while the notes panel's tests expect "[blank]".
    // The comparison is exact, so the two spellings are not interchangeable.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("[Blank] - Note"));
    ASSERT_TRUE(w->SaveNote());
    // Subject and text part ways here: the blank subject is stored, but the empty text does not
    // replace the old one.
    const TNoteData n = h.stored(kNote1);
    EXPECT_EQ(n.Note, "Keep me\nsecond line");
    EXPECT_EQ(n.Sub, "[Blank]");

    // A note stored without text opens as blank.
    StickyNoteWindow* empty = h.stickies.OpenNoteWindow(kNote2);
    EXPECT_EQ(empty->subjectBox()->text(), QStringLiteral("[Blank]"));
    EXPECT_EQ(empty->windowTitle(), QStringLiteral("[Blank] - Note"));
}

TEST(StickyNote, AFailedStoreSaysSoAndKeepsTheEdit)
{
    StickyHost h;
    h.add(kNote1, "Plan", At(2008, 5, 1), "Plan");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    w->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->editor(), " B");
    // The hook runs when the database changes, so throwing from it makes the store fail midway, as
    // a full disk would. The window has to catch this, report it once and stay marked as modified
    // so that the edit can be tried again.
    h.db().setChangeHook([] { throw std::runtime_error("the disk is full"); });
    EXPECT_FALSE(w->SaveNote());
    EXPECT_EQ(ui::MessageBox::shownTexts(), QStringList{QStringLiteral("Save notes erro")});
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(w->isVisible());

    // Once the file can be written again, the next store brings the edit in.
    h.db().setChangeHook({});
    EXPECT_TRUE(w->saveTyped());
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(h.stored(kNote1).Note, "Plan B");
}

TEST(StickyNote, TypingIsStoredOnceAfterItPauses)
{
    StickyHost h;
    h.add(kNote1, "Pause", At(2008, 5, 1), "Pause");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    // The normal pause is checked before it is shortened, since the rest of the test runs with 30
    // ms to stay quick.
    EXPECT_EQ(w->typingTimer()->interval(), 2000);
    w->typingTimer()->setInterval(30);
    int stores = 0;
    h.db().setChangeHook([&] { ++stores; });
    w->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->editor(), " and go on");
    EXPECT_EQ(stores, 0);
    EXPECT_TRUE(w->typingTimer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->modified(); }, 5000));
    // More than three further pauses of 30 ms. If the timer kept running after the store, the
    // count below would be above 1.
    QTest::qWait(100);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(h.stored(kNote1).Note, "Pause and go on");
    EXPECT_EQ(h.selected, (Date{2008, 5, 1})); // only the text was stored: no date was chosen
}

TEST(StickyNote, DeactivationMakesItReadOnlyAndADoubleClickEditsAgain)
{
    StickyHost h;
    h.add(kNote1, "Read", At(2008, 7, 4), "Read me");
    // Set to a day other than the note's, so that the later check can tell that deactivating
    // really selected July 4.
    h.selected = Date{2008, 1, 1};
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->editor(), " now");
    // Called straight after typing, well within the two-second pause, so the text found in the
    // database below was stored by the deactivation and not by the timer.
    w->deactivate();
    EXPECT_FALSE(w->editing());
    EXPECT_TRUE(w->editor()->isReadOnly());
    EXPECT_FALSE(w->closePanel()->isVisible());
    EXPECT_EQ(h.stored(kNote1).Note, "Read me now");
    EXPECT_EQ(h.selected, (Date{2008, 7, 4}));

    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(w->editing());
    EXPECT_FALSE(w->editor()->isReadOnly());
    // Going back to editing selects the whole text. The comparison works directly because the note
    // is a single line: selectedText() would return a paragraph separator in place of a line
    // break.
    EXPECT_EQ(w->editor()->textCursor().selectedText(), QStringLiteral("Read me now"));
}

TEST(StickyNote, DeleteAsksAndClosesEitherWay)
{
    StickyHost h;
    h.add(kNote1, "Keep it", At(2008, 5, 1), "Keep it");
    h.add(kNote2, "Drop it", At(2008, 5, 1), "Drop it");
    // The window deletes itself after the question, whatever the answer. QPointer turns null when
    // that happens, where a plain pointer would be left dangling.
    QPointer<StickyNoteWindow> keep = h.stickies.OpenNoteWindow(kNote1);
    QPointer<StickyNoteWindow> drop = h.stickies.OpenNoteWindow(kNote2);

    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    keep->deleteNote();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keep.isNull());
    EXPECT_EQ(h.stored(kNote1).Note, "Keep it");

    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    drop->deleteNote();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(drop.isNull());
    EXPECT_EQ(h.stored(kNote2).Key, "<none>");
    // The list holds the texts of both questions in the order asked, each naming its note's
    // subject. A further message, such as a failed store on closing, would make it longer and fail
    // the test.
    EXPECT_EQ(ui::MessageBox::shownTexts(), (QStringList{QStringLiteral("Delete the Note?\r.\"Keep it\""),
                                                         QStringLiteral("Delete the Note?\r.\"Drop it\"")}));
}

TEST(StickyNote, MenuFontAndColourGoIntoTheSettings)
{
    StickyHost h;
    h.add(kNote1, "Colours", At(2008, 5, 1), "Colours");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    EXPECT_EQ(w->noteColor(), QColor(0xFF, 0xFF, 0xA6)); // "$00A6FFFF"
    QStringList items;
    for (QAction* a : w->menu()->actions())
        items << a->text();
    // The empty strings are the separators, which are actions without text, so their positions are
    // checked along with the items.
    EXPECT_EQ(items, (QStringList{"Edit", "", "New", "Delete", "", "Font", "Color", "", "Close"}));

    // Replaces the modal colour dialog, which would otherwise wait for a user.
    w->colorChooser = [](const QColor&) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
    w->chooseColor();
    EXPECT_EQ(w->noteColor(), QColor(0x12, 0x34, 0x56));
    // The settings write a colour as blue, green, red: red 12, green 34 and blue 56 become
    // "$00563412". The default checked above reads the same way, with A6 as its blue part.
    EXPECT_EQ(h.settings().NoteBgColor, "$00563412");

    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSize(14);
    bold.setBold(true);
    w->fontChooser = [&](const QFont&) { return std::optional<QFont>(bold); };
    w->chooseFont();
    EXPECT_EQ(w->editor()->font().pointSize(), 14);
    // The stored string is parsed back instead of compared whole, so the check covers just the
    // face, size and bold style that were chosen.
    const FontSpec spec = StringToFont(h.settings().noteFontStr);
    EXPECT_EQ(spec.face, "DejaVu Sans");
    EXPECT_EQ(spec.pointSize, 14);
    EXPECT_TRUE(spec.styles.bold);
}

TEST(StickyNote, ClosingAllStoresTheNotesAndTheyComeBackAtTheirPlaces)
{
    StickyHost h;
    h.add(kNote1, "Left", At(2008, 5, 1), "Left");
    h.add(kNote2, "Right", At(2008, 5, 1), "Right");
    StickyNoteWindow* a = h.stickies.OpenNoteWindow(kNote1);
    StickyNoteWindow* b = h.stickies.OpenNoteWindow(kNote2);
    a->setGeometry(40, 50, 300, 200);
    b->setGeometry(500, 60, 160, 90);
    b->editor()->moveCursor(QTextCursor::End);
    // Left unsaved on purpose: closeAll() has to store it before the window goes.
    QTest::keyClicks(b->editor(), " side");

    const std::vector<StickyNotePlace> places = h.stickies.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(h.stickies.windows().isEmpty());
    EXPECT_EQ(h.stored(kNote2).Note, "Right side");
    const std::vector<StickyNotePlace> expected{{kNote1, 40, 50, 300, 200}, {kNote2, 500, 60, 160, 90}};
    EXPECT_EQ(places, expected);
    // The size of the last window closed is the size of the next new one.
    const IniFile ini(ConfigPath(h.programFolder()));
    EXPECT_EQ(ReadWindowKey(ini, kNoteFormWidth), 160);
    EXPECT_EQ(ReadWindowKey(ini, kNoteFormHeight), 90);

    // The next session: a note deleted meanwhile stays away.
    SilentMessageSink sink;
    // Deletes directly in the database, as no window is open. The saved places still list this
    // note, and reopen() has to skip it without opening an empty window.
    ASSERT_TRUE(DeleteNote(h.db(), kNote1, sink));
    h.stickies.reopen(places);
    ASSERT_EQ(h.stickies.windows().size(), 1);
    StickyNoteWindow* again = h.stickies.windows().front();
    EXPECT_EQ(again->noteKey(), kNote2);
    EXPECT_EQ(again->geometry(), QRect(500, 60, 160, 90));
    EXPECT_EQ(again->editor()->toPlainText(), QStringLiteral("Right side"));
}

TEST(StickyNote, ARightClickOnTheTextOpensTheNotesMenuAlone)
{
    StickyHost h;
    h.add(kNote1, "Menu", At(2008, 5, 1), "Menu");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(w->editing());
    // As the window system delivers a right click: the press, then the
    // request for a context menu, both to the text under the pointer.
    QWidget* text = w->editor()->viewport();
    const QPoint at(40, 30);
    QTest::mousePress(text, Qt::RightButton, {}, at);
    // QTest sends only the mouse press, so the context menu request that normally goes with a
    // right click is built here. It needs the global position as well as the local one.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, text->mapToGlobal(at));
    QApplication::sendEvent(text, &request);
    QTest::mouseRelease(text, Qt::RightButton, {}, at);
    // Leaves time for a menu that opens with a delay, so that a second one would be caught too.
    QTest::qWait(50);
    QList<QWidget*> menus;
    // Menus are top-level widgets even when they have a parent, so this search finds the text
    // editor's own menu as well if it opened. The exact list comparison then fails both for a
    // wrong menu and for an extra one.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(top) && top->isVisible())
            menus << top;
    EXPECT_EQ(menus, QList<QWidget*>{w->menu()});
    // An open popup takes the mouse input, so it is closed before other tests run.
    for (QWidget* m : menus)
        m->close();
}

TEST(StickyNote, TheDateAndTimePickersFitOnThePaper)
{
    StickyHost h;
    h.add(kNote1, "Narrow", At(2008, 5, 1, 9, 30), "Narrow");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The opening size, the minimum width of 150, where the pickers have the least room, and a
    // wide window.
    for (const QSize size : {QSize(211, 159), QSize(150, 100), QSize(400, 159)}) {
        w->resize(size);
        QTest::mouseClick(w->timeLabel(), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_TRUE(w->timePanel()->isVisible());
        const QRect panel = w->timePanel()->geometry();
        EXPECT_TRUE(w->rect().contains(panel)) << size.width() << ": the panel at " << panel.x() << ","
                                               << panel.y() << " " << panel.width() << "x" << panel.height();
        // geometry() is relative to the parent widget, so the panel is compared with the window's
        // rect and the pickers with the panel's. The casts give the two picker types a common one
        // for the list.
        for (QWidget* picker :
             {static_cast<QWidget*>(w->datePicker()), static_cast<QWidget*>(w->timePicker())})
            EXPECT_TRUE(w->timePanel()->rect().contains(picker->geometry()))
                << size.width() << ": " << picker->objectName().toStdString();
        // A click on the paper away from the panel closes it, so the next size starts from a
        // closed panel and the click on the time label opens it again.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(size.width() / 2, 10));
        EXPECT_FALSE(w->timePanel()->isVisible());
    }
}

// A note deleted in the notes panel (or the desktop calendar, which deletes
// through it) takes its open window with it; a Cancel leaves the window.
TEST(StickyNote, DeletingItsNoteElsewhereClosesTheWindow)
{
    StickyHost h;
    h.add(kNote1, "Gone soon", At(2008, 5, 1, 8), "Gone soon");
    h.add(kNote2, "Stays", At(2008, 5, 1, 9), "Stays");
    h.show(3);
    QPointer<StickyNoteWindow> gone = h.stickies.OpenNoteWindow(kNote1);
    QPointer<StickyNoteWindow> stays = h.stickies.OpenNoteWindow(kNote2);
    gone->editor()->moveCursor(QTextCursor::End);
    // Leaves an edit pending. Once the note is deleted, the closing window must drop this text:
    // trying to store it would have no note to write to.
    QTest::keyClicks(gone->editor(), " typed");
    // deleteSelected() works on the panel's selected row, not on the window in front, so the row
    // has to be chosen explicitly.
    h.notes->selectNoteRow(kNote1);
    ASSERT_EQ(h.notes->selectedRow(), 0);

    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    h.notes->deleteSelected();
    ASSERT_FALSE(gone.isNull());
    EXPECT_TRUE(gone->isVisible());

    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    h.notes->deleteSelected();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(h.stickies.windows(), QList<StickyNoteWindow*>{stays.data()});
    EXPECT_EQ(h.stored(kNote1).Key, "<none>");
    EXPECT_EQ(h.stored(kNote2).Note, "Stays");
    // The two questions and nothing else: no store of the typed text failed.
    EXPECT_EQ(ui::MessageBox::shownTexts(),
              (QStringList{QStringLiteral("Delete the Note?\r.\"Gone soon\""),
                           QStringLiteral("Delete the Note?\r.\"Gone soon\"")}));
}

// The date picker's month starts the week on Sunday like every other
// calendar of the program.
TEST(StickyNote, TheDatePickersMonthStartsOnSunday)
{
    StickyHost h;
    h.add(kNote1, "Week", At(2008, 5, 1, 9, 30), "Week");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    // QDateEdit returns a calendar only when its popup is enabled, so this must hold before the
    // first day of the week can be asked for.
    ASSERT_NE(w->datePicker()->calendarWidget(), nullptr);
    EXPECT_EQ(w->datePicker()->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
}

// A store that falls while the data file is let go of (a compaction) says
// nothing and waits: once the file is back, the note is stored on its own.
TEST(StickyNote, AStoreWhileTheFileIsLetGoOfWaitsForTheFile)
{
    StickyHost h;
    h.add(kNote1, "Later", At(2008, 5, 1), "Later");
    StickyNoteWindow* w = h.stickies.OpenNoteWindow(kNote1);
    w->typingTimer()->setInterval(20);
    h.letGo = true;
    w->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->editor(), " on");
    // A date change is normally stored at once, so with the file let go of, both ways of storing
    // are held back: this one and the typing pause.
    w->datePicker()->setDate(QDate(2008, 5, 2));
    QTest::qWait(100); // more than one pause passes
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(h.stored(kNote1).Note, "Later");
    h.letGo = false;
    // Nothing asks for a store after the file is back, so the window has to try again by itself.
    // It must bring in the text and the date together, as the next two checks show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->modified(); }, 5000));
    EXPECT_EQ(h.stored(kNote1).Note, "Later on");
    EXPECT_EQ(h.stored(kNote1).Date, At(2008, 5, 2));
    EXPECT_TRUE(ui::MessageBox::shownTexts().isEmpty());
}
