#include "ItemsTestHost.h"
#include "core/items/NoteQueries.h"
#include "core/store/DataFile.h"

#include <QAction>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Fills TNoteData in the order key, calendar, caption, date, text. A failed ASSERT leaves only
// this helper, and the calling test runs on.
void AddNote(TestHost& h, const std::string& key, const std::string& sub, DateTime date,
             const std::string& text, const std::string& cal = kCalWork)
{
    SilentMessageSink sink;
    ASSERT_TRUE(InsertNote(h.db(), TNoteData{key, cal, sub, date, text}, sink));
}

// Reads the panel's model rather than the database, so captions not yet saved show up too.
std::vector<std::string> Captions(TestHost& h)
{
    std::vector<std::string> out;
    for (int i = 0; i < h.notes->model().count(); ++i)
        out.push_back(h.notes->model().note(i).Sub);
    return out;
}

// Reads the row itself, so text that is only in the editor does not appear. The fallback text
// tells a missing note from an empty one.
std::string StoredText(TestHost& h, const std::string& key)
{
    const auto n = ReadNote(h.db(), key);
    return n ? n->Note : "<none>";
}

// Types the text key by key; line breaks and tabs as their keys.
void Type(TestHost& h, const QString& text)
{
    // Plain characters are gathered and sent before each special key, which keeps the order:
    // "a\nb" becomes a, Return, b. The last flush sends what follows the final break.
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            QTest::keyClicks(h.notes->editor(), run);
        run.clear();
    };
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            flush();
            QTest::keyClick(h.notes->editor(), c == QLatin1Char('\n') ? Qt::Key_Return : Qt::Key_Tab);
        } else {
            run += c;
        }
    }
    flush();
}

} // namespace

// The later note is inserted first, so the expected order can only come from sorting by date.
TEST(NotePanel, ListsOldestFirstAndShowsTheFirstNote)
{
    TestHost h;
    AddNote(h, "b", "second", At(2008, 5, 1, 12), "two");
    AddNote(h, "a", "first", At(2008, 4, 30, 8), "one\nline two");
    h.show(3);
    EXPECT_EQ(Captions(h), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(h.header, QStringLiteral("Notes [All]"));
    EXPECT_EQ(h.notes->selectedRow(), 0);
    EXPECT_TRUE(h.notes->editor()->isVisible());
    EXPECT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("one\nline two"));
    EXPECT_EQ(h.notes->currentNote().Key, "a");
    EXPECT_FALSE(h.notes->noteModified());
    EXPECT_FALSE(h.notes->saveAction()->isEnabled());

    // Only the selected day: yesterday's note is not listed.
    h.notes->showAllAction()->trigger();
    EXPECT_FALSE(h.settings().bShowAllNote);
    // The action works in reverse of the setting: it is checked while bShowAllNote is false and
    // only the selected day is listed.
    EXPECT_TRUE(h.notes->showAllAction()->isChecked());
    EXPECT_EQ(Captions(h), std::vector<std::string>{"second"});
    EXPECT_EQ(h.header, QStringLiteral("Notes [ Thursday,May 1,2008 ]"));
    EXPECT_EQ(h.deskNoteReloads, 1);

    // A new note in the panel is dated the selected date at 00:00.
    h.notes->newNoteCommand();
    const std::string key = h.notes->currentNote().Key;
    // The caption ends in the date as year, month and day, so May 1, 2008 gives 080501. The new
    // note goes to the end of the list, although its 00:00 is earlier than the 12:00 of "second".
    EXPECT_EQ(Captions(h), (std::vector<std::string>{"second", "New Note 080501"}));
    EXPECT_EQ(ReadNote(h.db(), key)->Date, At(2008, 5, 1));
    EXPECT_EQ(h.notes->selectedRow(), 1);

    // No calendar ticked: an empty list and no editor.
    for (auto& c : h.calendars)
        c.ticked = false;
    // Ticking is a plain field of the host and tells the panel nothing, so the list has to be
    // reloaded by hand.
    h.notes->loadNotesList();
    EXPECT_EQ(h.notes->model().count(), 0);
    EXPECT_FALSE(h.notes->editor()->isVisible());
}

TEST(NotePanel, CaptionFollowsTheFirstLine)
{
    TestHost h;
    AddNote(h, "n", "old caption", At(2008, 5, 1), "");
    h.show(3);
    QPlainTextEdit* ed = h.notes->editor();
    // Checks the caption in the list and in the current note together, since both must follow the
    // typing.
    auto expectCaption = [&](const char* caption) {
        EXPECT_EQ(Captions(h), std::vector<std::string>{caption})
            << "[" << ed->toPlainText().toStdString() << "]";
        EXPECT_EQ(h.notes->currentNote().Sub, caption);
    };
    ed->selectAll();
    Type(h, QStringLiteral("  groceries  \nmilk"));
    expectCaption("groceries"); // the first line, trimmed
    // Emptying the first line while later lines hold text keeps the caption.
    QTest::keyClick(ed, Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home followed by Shift+End selects just the text of the first line, so the delete
    // leaves its line break and "milk" in place.
    QTest::keyClick(ed, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(ed, Qt::Key_Delete);
    ASSERT_EQ(ed->toPlainText(), QStringLiteral("\nmilk"));
    expectCaption("groceries");
    ed->selectAll();
    // Every line now holds only white space, so the caption becomes "[blank]"; in the step before,
    // "milk" was still there and the old caption stayed.
    Type(h, QStringLiteral(" \t\n  "));
    expectCaption("[blank]");
    ed->selectAll();
    Type(h, QStringLiteral("Call Anna"));
    expectCaption("Call Anna");
    EXPECT_TRUE(h.notes->noteModified());
    EXPECT_TRUE(h.notes->saveAction()->isEnabled());
    QTest::keyClick(h.notes->editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(h.notes->noteModified());
    EXPECT_EQ(StoredText(h, "n"), "Call Anna");
    EXPECT_EQ(ReadNote(h.db(), "n")->Sub, "Call Anna");
    // The caption changed several times during the typing, but the desk notes are reloaded once,
    // for the one save.
    EXPECT_EQ(h.deskNoteReloads, 1);
}

TEST(NotePanel, EmptyingANoteStoresBlankCaptionAndKeepsTheOldText)
{
    TestHost h;
    AddNote(h, "n", "keep", At(2008, 5, 1), "keep me");
    h.show(3);
    h.notes->editor()->selectAll();
    QTest::keyClick(h.notes->editor(), Qt::Key_Delete);
    EXPECT_EQ(Captions(h), std::vector<std::string>{"[blank]"});
    // The save treats the two fields differently: the caption "[blank]" is written, while an empty
    // text leaves the stored "keep me" untouched.
    h.notes->saveCommand();
    const auto n = ReadNote(h.db(), "n");
    EXPECT_EQ(n->Sub, "[blank]");
    EXPECT_EQ(n->Note, "keep me");
}

TEST(NotePanel, SwitchingNotesSavesTheFirst)
{
    TestHost h;
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    AddNote(h, "b", "B", At(2008, 5, 1, 9), "beta");
    h.show(3);
    // An opened note has its cursor at the start, so it is moved to the end for the text to land
    // after "alpha".
    QTest::keyClick(h.notes->editor(), Qt::Key_End, Qt::ControlModifier);
    Type(h, QStringLiteral(" edited"));
    EXPECT_EQ(StoredText(h, "a"), "alpha");
    // Select the second row with the mouse.
    const QRect r = h.notes->list()->visualRect(h.notes->model().index(1));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // widget.
    QTest::mouseClick(h.notes->list()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(h.notes->selectedRow(), 1);
    // The first note must be written under its own key before the editor takes the second one's
    // text.
    EXPECT_EQ(StoredText(h, "a"), "alpha edited");
    EXPECT_EQ(StoredText(h, "b"), "beta");
    EXPECT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("beta"));
    EXPECT_EQ(h.notes->currentNote().Key, "b");
    EXPECT_FALSE(h.notes->noteModified());

    // A new note (Ctrl+N) saves the one being edited first.
    Type(h, QStringLiteral("!"));
    QTest::keyClick(h.notes->editor(), Qt::Key_N, Qt::ControlModifier);
    // The cursor stood at the start of the freshly opened note, hence "!beta" and not "beta!".
    EXPECT_EQ(StoredText(h, "b"), "!beta");
    EXPECT_EQ(h.notes->model().count(), 3);
    EXPECT_EQ(h.notes->editor()->toPlainText(), QString());
}

// Waits, running the event loop, until the note is no longer modified.
static bool WaitForStored(TestHost& h)
{
    // At most 200 rounds of 10 ms, about two seconds, so a save that never comes makes the test
    // fail and not hang.
    for (int i = 0; i < 200 && h.notes->noteModified(); ++i)
        QTest::qWait(10);
    return !h.notes->noteModified();
}

TEST(NotePanel, ATypedNoteIsStoredOnItsOwnOncePerPause)
{
    TestHost h;
    AddNote(h, "n", "N", At(2008, 5, 1), "start");
    h.show(3);
    // A short pause of 40 ms keeps the test quick; the later wait of 120 ms spans three of them.
    h.notes->setAutoSaveDelay(40);
    int writes = 0;
    // Set after AddNote, so that the insert is not counted and the count starts from zero with the
    // typing.
    h.db().setChangeHook([&] { ++writes; });
    QTest::keyClick(h.notes->editor(), Qt::Key_End, Qt::ControlModifier);
    Type(h, QStringLiteral(" one two three"));
    EXPECT_EQ(writes, 0); // nothing while the keys come
    ASSERT_TRUE(WaitForStored(h));
    EXPECT_EQ(StoredText(h, "n"), "start one two three");
    EXPECT_EQ(writes, 1); // one save for the whole run of keys
    QTest::qWait(120);
    EXPECT_EQ(writes, 1); // and none while nothing is typed

    // A trailing empty line is stored, and is there again when the note is
    // read back into the editor.
    QTest::keyClick(h.notes->editor(), Qt::Key_Return);
    ASSERT_TRUE(WaitForStored(h));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(StoredText(h, "n"), "start one two three\n");
    h.notes->loadNotesList();
    EXPECT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("start one two three\n"));
    EXPECT_FALSE(h.notes->noteModified());
    // Saving and reloading an unmodified note must neither drop the trailing line break nor add
    // another.
    h.notes->saveCommand();
    h.notes->loadNotesList();
    EXPECT_EQ(StoredText(h, "n"), "start one two three\n");
}

// Reloading opens a note again, so the edited text has to be saved while "a" is still the current
// key. Saved later, "xalpha" could end up in "b".
TEST(NotePanel, ReloadingTheListNeverWritesOneNotesTextIntoAnother)
{
    TestHost h;
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    AddNote(h, "b", "B", At(2008, 5, 1, 9), "beta");
    h.show(3);
    Type(h, QStringLiteral("x"));
    h.notes->toggleShowAll(); // the list reloads while the first note is modified
    EXPECT_EQ(StoredText(h, "a"), "xalpha");
    EXPECT_EQ(StoredText(h, "b"), "beta");
}

TEST(NotePanel, DeletingTheFirstOrTheOnlyNote)
{
    TestHost h;
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    AddNote(h, "b", "B", At(2008, 5, 1, 9), "beta");
    AddNote(h, "c", "C", At(2008, 5, 1, 10), "gamma");
    h.show(3);

    // The answer must be queued before the key press, because the question is asked and answered
    // within it.
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    QTest::keyClick(h.notes->list(), Qt::Key_Delete);
    // The question quotes the caption, not the key: the note "a" appears as "A".
    EXPECT_EQ(ui::MessageBox::shownTexts(), QStringList{QStringLiteral("Delete the Note?\r.\"A\"")});
    EXPECT_EQ(h.notes->model().count(), 3);

    // The first of several: the new first row is selected.
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    QTest::keyClick(h.notes->list(), Qt::Key_Delete);
    EXPECT_EQ(Captions(h), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(h.notes->selectedRow(), 0);
    EXPECT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("beta"));
    EXPECT_FALSE(ReadNote(h.db(), "a").has_value());

    // A later one: the row before it.
    h.notes->selectNoteRow("C"); // keys compare without regard to case
    // Row 1 holds the key "c", found here by "C".
    ASSERT_EQ(h.notes->selectedRow(), 1);
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    h.notes->deleteSelected();
    EXPECT_EQ(Captions(h), std::vector<std::string>{"B"});
    EXPECT_EQ(h.notes->selectedRow(), 0);

    // The only one: the list is empty and there is nothing left to type into.
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    h.notes->deleteSelected();
    EXPECT_EQ(h.notes->model().count(), 0);
    EXPECT_EQ(h.notes->editor()->toPlainText(), QString());
    EXPECT_FALSE(h.notes->editor()->isVisible());
    // Three notes were deleted; the cancelled attempt causes no reload.
    EXPECT_EQ(h.deskNoteReloads, 3);
}

TEST(NotePanel, ReadNoteLeavesThePanelsNoteAlone)
{
    TestHost h;
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    AddNote(h, "b", "B", At(2008, 5, 1, 9), "beta");
    h.show(3);
    Type(h, QStringLiteral("typed "));
    // Reading another note must not make it the current one. If it did, the save below would put
    // the typed text into "b".
    const auto other = h.notes->readNote("b");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Note, "beta");
    EXPECT_EQ(h.notes->currentNote().Key, "a");
    h.notes->saveCurrentNote();
    EXPECT_EQ(StoredText(h, "a"), "typed alpha");
    EXPECT_EQ(StoredText(h, "b"), "beta");
}

TEST(NotePanel, EnterAndDoubleClickOpenTheNoteCreateNoteAndOpen)
{
    TestHost h;
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    h.show(3);
    QTest::keyClick(h.notes->list(), Qt::Key_Return);
    const QRect r = h.notes->list()->visualRect(h.notes->model().index(0));
    QTest::mouseDClick(h.notes->list()->viewport(), Qt::LeftButton, {}, r.center());
    // Each of the two gestures opens the note once, so its key is recorded twice.
    EXPECT_EQ(h.openedNotes, (std::vector<std::string>{"a", "a"}));

    h.clock = At(2008, 5, 7, 14, 20);
    // This way of creating a note keeps the full time it is given, 14:20, whereas newNoteCommand
    // dates a note at midnight of the selected date.
    const std::string key = h.notes->createNoteAndOpen(h.clock);
    EXPECT_EQ(h.openedNotes.back(), key);
    EXPECT_FALSE(h.notes->noteModified());
    EXPECT_EQ(ReadNote(h.db(), key)->Sub, "New Note 080507");
    EXPECT_EQ(ReadNote(h.db(), key)->Date, At(2008, 5, 7, 14, 20));
}

TEST(NotePanel, FontAndListHeightSettings)
{
    TestHost h;
    // The checks below show how the parts are used: clRed becomes the text colour, 12 the point
    // size, and the first two digits of 1100 turn on bold and italic. In the string stored later,
    // 0010 stands for underline alone.
    h.settings().noteFontStr = "clRed/-16/DejaVu Sans/12/1100";
    h.settings().notesListHeight = 120;
    h.notes->applySettings();
    AddNote(h, "a", "A", At(2008, 5, 1, 8), "alpha");
    h.show(3);
    const QFont f = h.notes->editor()->font();
    EXPECT_EQ(f.pointSize(), 12);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(h.notes->editor()->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(h.notes->list()->height(), 120);
    // Moving the splitter stores the list height.
    QSplitter* sp = h.notes->splitter();
    sp->setSizes({200, sp->height() - 200 - sp->handleWidth()});
    // setSizes does not emit splitterMoved, which Qt sends when the user drags the handle, so the
    // signal is sent by hand.
    emit sp->splitterMoved(200, 1);
    EXPECT_EQ(h.settings().notesListHeight, 200);

    // Replaces the font dialog with a fixed choice, so that nothing waits for a user.
    h.notes->fontChooser = [](const QFont&) {
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(14);
        chosen.setUnderline(true);
        return std::optional<QFont>(chosen);
    };
    h.notes->chooseFont();
    EXPECT_EQ(h.notes->editor()->font().pointSize(), 14);
    const std::string stored = h.settings().noteFontStr;
    // A QFont carries no colour, so the one already in the setting must be kept.
    EXPECT_EQ(stored.substr(0, 6), "clRed/");
    EXPECT_NE(stored.find("/DejaVu Serif/14/0010"), std::string::npos) << stored;
}

// The note typed last survives the program closing: hiding or closing the
// main window stores it, and the data file read again holds it.
TEST(NotePanel, ATypedNoteSurvivesTheProgramClosing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("anna.qvdat")).toStdString();
    const KdfParams cheap{10, 8, 1};
    {
        auto db = std::make_unique<db::Database>();
        CreateSchema(*db);
        auto file = DataFile::create(path, "pw", std::move(db), IfExists::Refuse, {}, cheap);
        // The host borrows the file's database. It is declared after the file and therefore
        // destroyed before it, and the inner block ends both before the file is opened again.
        TestHost h(&file->database());
        h.show(3);
        h.notes->newNoteCommand();
        Type(h, QStringLiteral("Half-typed thought"));
        ASSERT_TRUE(h.notes->noteModified());
        h.window.close(); // the close button hides the window, Exit ends the loop
        // Checked before the host is destroyed, so it is the closing of the window that saved the
        // note and not the teardown.
        EXPECT_FALSE(h.notes->noteModified());
    }
    auto reopened = DataFile::open(path, "pw");
    // The host has no calendar selected (index -1), and the new note is found under kCalWork, the
    // first in its list.
    const auto notes = LoadNoteItems(reopened->database(), {kCalWork}, true, {});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Sub, "Half-typed thought");
    EXPECT_EQ(ReadNote(reopened->database(), notes[0].Key)->Note, "Half-typed thought");
}

// A press on the empty part of the list takes the selection away; the next
// press on a row must show that row's note, and what is typed then belongs to
// it. The actions that need a row follow the selection, not the current row.
TEST(NotePanel, ClickingPastTheRowsAndBackShowsAndStoresTheClickedNote)
{
    TestHost h;
    AddNote(h, "apple", "Apple", At(2008, 5, 1, 8), "Apple text");
    AddNote(h, "banana", "Banana", At(2008, 5, 1, 9), "Banana text");
    h.show(3);
    h.notes->setAutoSaveDelay(40);
    QListView* list = h.notes->list();
    const QRect apple = list->visualRect(h.notes->model().index(0));
    const QRect banana = list->visualRect(h.notes->model().index(1));
    const QPoint empty(banana.center().x(), banana.bottom() + 3 * banana.height());
    ASSERT_FALSE(list->indexAt(empty).isValid());
    QAction* del = h.notes->listMenu()->actions().at(1);
    QAction* edit = h.notes->listMenu()->actions().at(2);
    ASSERT_EQ(del->text(), QStringLiteral("Delete"));
    ASSERT_EQ(edit->text(), QStringLiteral("Edit..."));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, banana.center());
    ASSERT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("Banana text"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(h.notes->selectedRow(), -1);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(edit->isEnabled());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, apple.center());
    ASSERT_EQ(h.notes->selectedRow(), 0);
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(h.notes->editor()->toPlainText(), QStringLiteral("Apple text"));
    EXPECT_EQ(h.notes->currentNote().Key, "apple");

    QTest::keyClick(h.notes->editor(), Qt::Key_End, Qt::ControlModifier);
    Type(h, QStringLiteral(" X"));
    ASSERT_TRUE(WaitForStored(h));
    EXPECT_EQ(StoredText(h, "apple"), "Apple text X");
    EXPECT_EQ(StoredText(h, "banana"), "Banana text");
}

// Tab types a tab in a note; Ctrl+Tab and Ctrl+Shift+Tab leave the text for
// the list and the rest of the window, so the keyboard is never caught in it.
TEST(NotePanel, CtrlTabLeavesTheNoteTextWhereTabTypesATab)
{
    TestHost h;
    AddNote(h, "n", "caption", At(2008, 5, 1), "");
    h.show(3);
    QApplication::setActiveWindow(&h.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    QPlainTextEdit* ed = h.notes->editor();
    for (const auto& [key, mods] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                    std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
        ed->setFocus();
        ASSERT_TRUE(ed->hasFocus());
        QTest::keyClick(ed, Qt::Key_Tab);
        EXPECT_EQ(ed->toPlainText(), QStringLiteral("\t"));
        QTest::keyClick(ed, key, mods);
        EXPECT_FALSE(ed->hasFocus()) << key;
        EXPECT_EQ(ed->toPlainText(), QStringLiteral("\t")) << key;
        ed->clear();
    }
}
