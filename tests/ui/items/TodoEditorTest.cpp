#include "ui/items/TodoEditor.h"

#include "ItemsTestHost.h"
#include "core/items/TodoQueries.h"
#include "ui/items/TodoCompletionBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// Looks below the editor at any depth, by type and object name, so renaming a control breaks the
// tests that use it. EXPECT is used because ASSERT needs a function returning void; the missing
// name is at least logged before the caller uses the pointer.
template <typename W> W* Child(QWidget* editor, const char* name)
{
    W* w = editor->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Gives nothing for an empty table as well as for several rows, so callers also learn that exactly
// one was written. The query does not filter on delflag, so a row marked as deleted counts too.
// Key is quoted because it is also a word of SQL.
std::optional<TTodoData> OnlyRow(TestHost& h)
{
    const db::Query q = h.db().query("select \"Key\" from todolist");
    if (q.rowCount() != 1)
        return std::nullopt;
    return ReadTodoItem(h.db(), q.row(0)["Key"].asText());
}

} // namespace

TEST(TodoEditor, NewItemDefaults)
{
    TestHost h;
    // Set before the editor is created, since the new item takes its calendar from here: index 1
    // is "Home".
    h.selectedCalendar = 1;
    h.show(2);
    QPointer<ui::TodoEditor> e = h.todo->newTodoItem(At(2008, 5, 1));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->editMode());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("New - Todo Item"));
    EXPECT_EQ(Child<QLineEdit>(e, "edt_sub")->text(), QStringLiteral("New Todo-Item"));
    // The end date is the day after the given date, and the reminder falls on that same day at
    // 8:00, while the creation date keeps the given day.
    EXPECT_EQ(Child<QDateEdit>(e, "dt_date")->date(), QDate(2008, 5, 2));
    EXPECT_EQ(Child<QDateEdit>(e, "dt_alarmDt")->date(), QDate(2008, 5, 2));
    EXPECT_EQ(Child<QTimeEdit>(e, "dt_AlarmTm")->time(), QTime(8, 0));
    EXPECT_EQ(Child<QDateTimeEdit>(e, "dt_createDt")->date(), QDate(2008, 5, 1));
    EXPECT_EQ(Child<QComboBox>(e, "comb_pri")->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(Child<QComboBox>(e, "comb_cal")->currentText(), QStringLiteral("Home"));
    EXPECT_EQ(e->completionBar()->percent(), 1);
    EXPECT_FALSE(Child<QCheckBox>(e, "chb_alarm")->isChecked());
    // The sound box stays disabled until a reminder is wanted.
    EXPECT_FALSE(Child<QComboBox>(e, "comb_soundpath")->isEnabled());

    // The caption follows the subject; the end date carries the reminder date.
    Child<QLineEdit>(e, "edt_sub")->setText(QStringLiteral("Pay rent"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Pay rent - Todo-Item"));
    Child<QDateEdit>(e, "dt_date")->setDate(QDate(2008, 5, 9));
    EXPECT_EQ(Child<QDateEdit>(e, "dt_alarmDt")->date(), QDate(2008, 5, 9));

    // Ticking "Reminder" grows the group, ticks "Sound:" and offers the default sound.
    Child<QCheckBox>(e, "chb_alarm")->setChecked(true);
    EXPECT_TRUE(Child<QCheckBox>(e, "chb_soundalarm")->isChecked());
    EXPECT_EQ(Child<QComboBox>(e, "comb_soundpath")->currentText(), QStringLiteral("DefaultAlarm.wav"));
    EXPECT_EQ(e->findChild<QWidget*>(QStringLiteral("gb_todo"))->height(),
              ui::TodoEditor::kGroupHeightWithReminder);
    // Unticking also empties the box, so no sound name stays behind for a reminder without sound.
    Child<QCheckBox>(e, "chb_soundalarm")->setChecked(false);
    EXPECT_EQ(Child<QComboBox>(e, "comb_soundpath")->currentText(), QString());
    Child<QCheckBox>(e, "chb_alarm")->setChecked(false);
    EXPECT_EQ(e->findChild<QWidget*>(QStringLiteral("gb_todo"))->height(), ui::TodoEditor::kGroupHeight);
    e->close();
}

TEST(TodoEditor, PercentageDragOnTheBar)
{
    TestHost h;
    h.show(2);
    QPointer<ui::TodoEditor> e = h.todo->newTodoItem(At(2008, 5, 1));
    ui::TodoCompletionBar* bar = e->completionBar();
    // The percentages below depend on this width. The value is (x + 1) / 206 rounded to a whole
    // percent: x = 205 gives 100, and x = 150 gives 151 / 206 = 73.3, so 73.
    ASSERT_EQ(bar->width(), 206);
    auto* completed = Child<QCheckBox>(e, "chb_complete");

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(bar->percent(), 0); // round(1/206 * 100)
    EXPECT_TRUE(bar->dragging());
    QTest::mouseMove(bar, QPoint(205, 5));
    EXPECT_EQ(bar->percent(), 100);
    EXPECT_TRUE(completed->isChecked());
    QTest::mouseMove(bar, QPoint(150, 5));
    EXPECT_EQ(bar->percent(), 73);
    // Dragging below 100 unticks the box but keeps 73. The drop to 90 belongs to unticking by the
    // user and must not override the dragged value.
    EXPECT_FALSE(completed->isChecked());
    // During a drag the mouse may leave the bar; positions left of it count as 0 and do not become
    // negative.
    QTest::mouseMove(bar, QPoint(-40, 5));
    EXPECT_EQ(bar->percent(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-40, 5));
    EXPECT_FALSE(bar->dragging());
    QTest::mouseMove(bar, QPoint(100, 5)); // no button held: nothing changes
    EXPECT_EQ(bar->percent(), 0);

    // Ticking "Completed" fills the bar; unticking a full bar leaves 90 %.
    completed->setChecked(true);
    EXPECT_EQ(bar->percent(), 100);
    completed->setChecked(false);
    EXPECT_EQ(bar->percent(), 90);
    e->close();
}

TEST(TodoEditor, SavingANewItemCompletedWithAReminder)
{
    TestHost h;
    h.show(2);
    QPointer<ui::TodoEditor> e = h.todo->newTodoItem(At(2008, 5, 3));
    Child<QLineEdit>(e, "edt_sub")->setText(QStringLiteral("  Taxes "));
    Child<QCheckBox>(e, "chb_alarm")->setChecked(true);
    // The sound must exist: with "Sound:" ticked a missing file stops the save.
    EXPECT_FALSE(e->save());
    EXPECT_EQ(ui::MessageBox::shownTexts(),
              QStringList{QStringLiteral("Sound file not exists,please select again.")});
    // An empty name is a different case from a missing file and has its own message.
    Child<QComboBox>(e, "comb_soundpath")->setEditText(QString());
    EXPECT_FALSE(e->save());
    EXPECT_EQ(ui::MessageBox::shownTexts().last(), QStringLiteral("Please select sound file."));
    // Neither refused save may leave a row behind, so the checks have to come before the insert.
    EXPECT_EQ(h.db().query("select count(*) as n from todolist").row(0)["n"].asInt(), 0);

    // With the sound off, the file is no longer looked at and the save can go through.
    Child<QCheckBox>(e, "chb_soundalarm")->setChecked(false);
    Child<QCheckBox>(e, "chb_complete")->setChecked(true);
    // Clears the recorded texts, so the next comparison sees just the message of the coming save.
    // Unattended mode is set after the reset, so it holds whatever the reset clears.
    ui::MessageBox::reset();
    ui::MessageBox::setUnattended(true);
    EXPECT_TRUE(e->save());
    EXPECT_EQ(ui::MessageBox::shownTexts(),
              QStringList{QStringLiteral("This ToDo item has be completed,the reminder will be closed.")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull()); // closed and freed

    const auto row = OnlyRow(h);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Subject, "  Taxes "); // new mode stores the subject as typed
    EXPECT_TRUE(row->Complete);
    EXPECT_EQ(row->Completion, 100);
    // The reminder was ticked in the editor, but completing the item switched it off before the
    // row was written.
    EXPECT_FALSE(h.db().query("select Alarm from todolist").row(0)["Alarm"].asBool());
    EXPECT_FALSE(row->SoundAlarm);
    EXPECT_EQ(row->SoundPath, "");
    // The end date was never touched, so this is the default, one day after the creation on 3 May.
    EXPECT_EQ(row->CompletionDate, At(2008, 5, 4));
    EXPECT_EQ(row->CreationDate, At(2008, 5, 3));
    // The list moved to the item's day and selects it; the reminders were rebuilt.
    EXPECT_EQ(h.selected, (Date{2008, 5, 3}));
    ASSERT_EQ(h.todo->model().count(), 1);
    EXPECT_EQ(h.todo->selectedRow(), 0);
    EXPECT_EQ(h.deskTodoReloads, 1);
    EXPECT_GE(h.todayReloads, 1);
}

TEST(TodoEditor, StoredTimesHaveNoSecondsTheBoxesDoNotShow)
{
    TestHost h;
    h.show(2);
    // A new item opened at a moment with seconds, with a reminder.
    QPointer<ui::TodoEditor> e = h.todo->newTodoItem(At(2008, 5, 3, 14, 20, 37));
    Child<QCheckBox>(e, "chb_alarm")->setChecked(true);
    // The default sound does not exist in the test setup, and leaving it ticked would stop the
    // save.
    Child<QCheckBox>(e, "chb_soundalarm")->setChecked(false);
    ASSERT_TRUE(e->save());
    auto row = OnlyRow(h);
    ASSERT_TRUE(row);
    // The 37 seconds are dropped, not rounded: 14:20:37 is stored as 14:20.
    EXPECT_EQ(row->CreationDate, At(2008, 5, 3, 14, 20));
    EXPECT_EQ(row->AlarmDate, At(2008, 5, 4, 8, 0));

    // A row that holds seconds from elsewhere: saving stores what is shown.
    h.db().exec("update todolist set AlarmDate=?, CreationDate=?",
                {At(2008, 5, 4, 9, 30, 45), At(2008, 5, 3, 7, 5, 59)});
    QPointer<ui::TodoEditor> e2 = h.todo->editTodoItem(row->Key);
    ASSERT_TRUE(e2);
    EXPECT_EQ(Child<QTimeEdit>(e2, "dt_AlarmTm")->text(), QStringLiteral("09:30"));
    // Saved without touching a control, so the row changes through the save alone. 9:30:45 becomes
    // 9:30 and 7:05:59 becomes 7:05, which rounding would have turned into 7:06.
    ASSERT_TRUE(e2->save());
    row = OnlyRow(h);
    EXPECT_EQ(row->AlarmDate, At(2008, 5, 4, 9, 30));
    EXPECT_EQ(row->CreationDate, At(2008, 5, 3, 7, 5));
}

TEST(TodoEditor, TypedNotesAreStoredOnTheirOwnAfterAPause)
{
    TestHost h;
    TTodoData t;
    t.Key = "k";
    t.CalKey = kCalHome;
    t.Subject = "Report";
    t.CreationDate = At(2008, 5, 1);
    t.CompletionDate = At(2008, 5, 2);
    t.Notes = "draft";
    SilentMessageSink sink;
    ASSERT_TRUE(InsertTodoItem(h.db(), t, sink));
    h.show(2);
    QPointer<ui::TodoEditor> e = h.todo->editTodoItem("k");
    ASSERT_TRUE(e);
    e->setNotesAutoSaveDelay(40);
    int writes = 0;
    // Installed after the insert and the opening of the editor, so just what the typing causes is
    // counted.
    h.db().setChangeHook([&] { ++writes; });
    auto* memo = Child<QPlainTextEdit>(e, "NotesMemo");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral(" and final"));
    // A change in another field that must not travel with the notes; the subject is compared
    // further down.
    Child<QLineEdit>(e, "edt_sub")->setText(QStringLiteral("not stored before OK"));
    EXPECT_EQ(writes, 0);
    // Polls for at most 200 times 10 ms, about 2 seconds, and goes on as soon as the notes differ.
    for (int i = 0; i < 200 && ReadTodoItem(h.db(), "k")->Notes == "draft"; ++i)
        QTest::qWait(10);
    EXPECT_EQ(ReadTodoItem(h.db(), "k")->Notes, "draft and final");
    EXPECT_EQ(ReadTodoItem(h.db(), "k")->Subject, "Report"); // only the notes
    EXPECT_EQ(writes, 1);
    // Three times the delay, enough for a repeated store to show up in the counter.
    QTest::qWait(120);
    EXPECT_EQ(writes, 1);

    // A row deleted meanwhile is not written into.
    h.db().exec("update todolist set delflag=1 where \"Key\"='k'");
    QTest::keyClicks(memo, QStringLiteral("!"));
    QTest::qWait(150);
    // The text is compared and not the counter, since the update above is itself a change to the
    // database. The plain query has no filter, so it still reads the row marked as deleted.
    EXPECT_EQ(h.db().query("select Notes from todolist").row(0)["Notes"].asText(), "draft and final");
    e->close();
}

TEST(TodoEditor, EditingStoresTrimmedSubjectAndNinetyPercentWhenReopened)
{
    TestHost h;
    TTodoData t;
    t.Key = "k";
    t.CalKey = kCalHome;
    t.Subject = "Report";
    t.CreationDate = At(2008, 5, 1, 9, 15);
    t.CompletionDate = At(2008, 5, 2);
    t.Complete = true;
    t.Completion = 100;
    t.Priority = 4;
    t.Notes = "draft\nfinal";
    SilentMessageSink sink;
    ASSERT_TRUE(InsertTodoItem(h.db(), t, sink));
    h.show(2);

    QPointer<ui::TodoEditor> e = h.todo->editTodoItem("k");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->editMode());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Report - Todo-Item"));
    EXPECT_EQ(Child<QComboBox>(e, "comb_cal")->currentText(), QStringLiteral("Home"));
    EXPECT_EQ(Child<QComboBox>(e, "comb_pri")->currentIndex(), 4);
    EXPECT_EQ(Child<QPlainTextEdit>(e, "NotesMemo")->toPlainText(), QStringLiteral("draft\nfinal"));
    EXPECT_EQ(e->completionBar()->percent(), 100);
    // Unticking a full bar sets it to 90, and that value is what the save writes.
    Child<QCheckBox>(e, "chb_complete")->setChecked(false);
    // When an existing item is edited the subject is trimmed, so three spaces become an empty
    // subject, and the save accepts that. A new item keeps its spaces.
    Child<QLineEdit>(e, "edt_sub")->setText(QStringLiteral("   "));
    ASSERT_TRUE(e->save());
    const auto row = ReadTodoItem(h.db(), "k");
    EXPECT_EQ(row->Subject, "");
    EXPECT_FALSE(row->Complete);
    EXPECT_EQ(row->Completion, 90);
    EXPECT_EQ(row->CreationDate, At(2008, 5, 1, 9, 15)); // the picker keeps its time
    EXPECT_EQ(row->CalKey, kCalHome);

    // A row deleted meanwhile (as the program deletes: soft): the editor
    // says so, stays open and writes nothing into the deleted row.
    QPointer<ui::TodoEditor> e2 = h.todo->editTodoItem("k");
    Child<QLineEdit>(e2, "edt_sub")->setText(QStringLiteral("written after delete"));
    Child<QCheckBox>(e2, "chb_alarm")->setChecked(true);
    // Without this the missing sound file would stop the save before it came to look for the row.
    Child<QCheckBox>(e2, "chb_soundalarm")->setChecked(false);
    const auto before = ReadTodoItem(h.db(), "k");
    ASSERT_TRUE(before);
    // The reminder must be off beforehand, otherwise finding it off afterwards would not prove
    // that the ticked box was left unwritten.
    ASSERT_FALSE(before->Alarm);
    h.db().exec("update todolist set delflag=1 where \"Key\"='k'");
    EXPECT_FALSE(e2->save());
    EXPECT_EQ(ui::MessageBox::shownTexts().last(), QStringLiteral("Cannot find the Todo-Item. "));
    EXPECT_TRUE(e2->isVisible());
    // Read by a plain query, because the row is now marked as deleted and the check is about its
    // columns.
    const auto gone = h.db().query("select Subject, Alarm from todolist where \"Key\"='k'").row(0);
    EXPECT_EQ(gone["Subject"].asText(), before->Subject);
    EXPECT_FALSE(gone["Alarm"].asBool());
    e2->close();

    // An unknown key gives no editor at all, just a message. Callers have to expect a null
    // pointer.
    EXPECT_EQ(h.todo->editTodoItem("missing"), nullptr);
    EXPECT_EQ(ui::MessageBox::shownTexts().last(), QStringLiteral("Can not find the Todo-item. "));
}

TEST(TodoEditor, KeysOkAndCancel)
{
    TestHost h;
    h.show(2);
    QPointer<ui::TodoEditor> e = h.todo->newTodoItem(At(2008, 5, 1));
    QTest::keyClick(Child<QPlainTextEdit>(e, "NotesMemo"), Qt::Key_Return); // a line break, not OK
    EXPECT_TRUE(e->isVisible());
    QTest::keyClick(Child<QLineEdit>(e, "edt_sub"), Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    // Escape leaves without storing. The row counts add up over this test: 0 here, then 1 and 2
    // after the two ways of confirming.
    EXPECT_EQ(h.db().query("select count(*) as n from todolist").row(0)["n"].asInt(), 0);

    QPointer<ui::TodoEditor> e2 = h.todo->newTodoItem(At(2008, 5, 1));
    // In the notes, Return is taken by the text, so confirming from there needs Ctrl.
    QTest::keyClick(Child<QPlainTextEdit>(e2, "NotesMemo"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(h.db().query("select count(*) as n from todolist").row(0)["n"].asInt(), 1);
    QPointer<ui::TodoEditor> e3 = h.todo->newTodoItem(At(2008, 5, 1));
    // In the single-line subject, Return alone confirms and stores the item.
    QTest::keyClick(Child<QLineEdit>(e3, "edt_sub"), Qt::Key_Return);
    EXPECT_EQ(h.db().query("select count(*) as n from todolist").row(0)["n"].asInt(), 2);
}
