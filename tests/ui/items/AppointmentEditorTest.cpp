#include "core/calendar/SeriesRules.h"
#include "ui/mainwindow/Fixture.h"
#include "ui/widgets/common/QtDates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

DateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, mi, s);
}

class EditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The base SetUp comes first because db() is inherited from it. The keys come back in the
        // order given: cals[0] is Work, cals[1] is Home. The editor's calendar box has one more
        // entry in front, so its index 1 means cals[0].
        cals = addCalendars(db(), {{"Work", "clRed"}, {"Home", "clBlue"}});
    }

    // Expects exactly one open editor, so an earlier one must be closed before the next is opened
    // through openNew or openEdit. The count check does not stop the test; with none open the
    // result is null, which callers can test for.
    ui::AppointmentEditor* onlyEditor()
    {
        const auto eds = window->openEditors();
        EXPECT_EQ(eds.size(), 1);
        return eds.isEmpty() ? nullptr : eds.first();
    }

    ui::AppointmentEditor* openNew(DateTime at)
    {
        window->NewAppointment(at);
        QApplication::processEvents();
        return onlyEditor();
    }

    ui::AppointmentEditor* openEdit(const std::string& key)
    {
        window->EditAppointment(key);
        QApplication::processEvents();
        return onlyEditor();
    }

    // Reads the table without regard to delflag, so it also finds an appointment deleted in the
    // editor, whose row stays with delflag 1.
    db::Row row(const std::string& key)
    {
        const db::Query q = window->database().query("select * from Schedules where \"Key\"=?", {key});
        EXPECT_EQ(q.rowCount(), 1u);
        return q.row(0);
    }

    /// The one row the editor added.
    db::Row newRow()
    {
        // No key is known yet, so the whole table is read. That works only in a test that has
        // stored a single appointment and none beforehand; the others use row(key).
        const db::Query q = window->database().query("select * from Schedules");
        EXPECT_EQ(q.rowCount(), 1u);
        return q.row(0);
    }

    std::vector<std::string> cals;
};

} // namespace

TEST_F(EditorTest, NewAppointmentDefaults)
{
    start();
    // A new appointment takes the calendar selected in the main window's list, so Home must be
    // selected before the editor opens.
    part<ui::CalendarList>("list_cal")->setCurrentRow(2); // Home
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 12));
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->windowTitle(), "New Appointment - Calendar");
    EXPECT_EQ(ed->tabs->tabText(0), "New Appointment");
    EXPECT_EQ(ed->SubjectEdit->text(), "New Appointment");
    EXPECT_EQ(ed->SubjectEdit->selectedText(), "New Appointment");
    // 00:00:00 takes the current time of day.
    EXPECT_EQ(ed->dt_startdt->date(), QDate(2005, 5, 12));
    EXPECT_EQ(ed->dt_startTm->time(), QTime(10, 30));
    EXPECT_EQ(ed->dt_startdt->displayFormat(), "ddd,MMMM dd,yyyy");
    EXPECT_EQ(ed->dt_startdt->text(), "Thu,May 12,2005");
    EXPECT_EQ(ed->dt_startTm->displayFormat(), "HH:mm");
    EXPECT_EQ(ed->dt_alarmend->date(), QDate(2005, 5, 15));
    EXPECT_EQ(ed->comb_cal->currentText(), "Home");
    EXPECT_EQ(ed->comb_cal->count(), 3);
    EXPECT_FALSE(ed->bt_del->isVisible());
    EXPECT_FALSE(ed->cb_alarm->isChecked());
    EXPECT_FALSE(ed->cb_realarm->isChecked());
    EXPECT_EQ(ed->comb_repeatType->currentText(), "Daily");
    // The sound box offers the shipped sounds, wav files first.
    EXPECT_EQ(ed->cb_alarmSound->count(), 3);
    EXPECT_EQ(ed->cb_alarmSound->itemText(0), "Bell.wav");
    EXPECT_EQ(ed->cb_alarmSound->currentText(), "");
    // The caption follows the subject.
    ed->SubjectEdit->setText("Lunch");
    EXPECT_EQ(ed->windowTitle(), "Lunch - Appointment");
    // A given time is kept.
    ed->close();
    ed = openNew(At(2005, 5, 12, 14, 15));
    EXPECT_EQ(ed->dt_startTm->time(), QTime(14, 15));
    ed->close();
}

TEST_F(EditorTest, SavingANewAppointmentWritesTheRowAndRedraws)
{
    start();
    // Opened at a moment with seconds: the box shows 09:05, and that is stored.
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9, 5, 45));
    ed->SubjectEdit->setText("");
    ed->NotesMemo->setPlainText("line 1\nline 2");
    ed->comb_cal->setCurrentIndex(1);
    // Whether OK hides the window or destroys it is left open, so the QPointer is asked and ed is
    // not touched again.
    QPointer<ui::AppointmentEditor> guard(ed);
    ed->bt_okClick();
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    const db::Row r = newRow();
    EXPECT_TRUE(IsKeyText(r["Key"].asText()));
    EXPECT_EQ(r["subject"].asText(), ""); // an empty subject is stored empty
    EXPECT_EQ(r["Notes"].asText(), "line 1\nline 2");
    EXPECT_EQ(r["CalKey"].asText(), cals[0]);
    EXPECT_EQ(r["starttime"].asDateTime(), At(2005, 5, 20, 9, 5));
    EXPECT_EQ(r["endtime"].asDateTime(), At(2005, 5, 20, 9, 5));
    EXPECT_EQ(r["BeforeStyle"].asInt(), 0);
    EXPECT_EQ(r["recurrenceType"].asInt(), 0);
    EXPECT_TRUE(r["recurrenceRang"].isNull());
    EXPECT_TRUE(r["AlarmText"].isNull());
    EXPECT_EQ(window->SelectedDate(), At(2005, 5, 20));
    // The month view takes the column first and then the row: Friday, 20 May 2005 is in cell (5,
    // 3). The search goes by the key, as the subject is empty here.
    EXPECT_NE(window->monthText().cellText(5, 3).find("key:" + r["Key"].asText()), std::string::npos);
}

// An all-day appointment is stored at midnight and may remind at a time of
// the day before or of its day.
TEST_F(EditorTest, AllDayIsStoredAtMidnightAndRemindsAtAChosenTime)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9, 5));
    ed->cb_alarm->setChecked(true);
    ed->chb_allday->setChecked(true);
    EXPECT_TRUE(ed->cb_alarm->isChecked());
    EXPECT_FALSE(ed->dt_startTm->isEnabled());
    EXPECT_TRUE(ed->comb_allDayAlarm->isVisible());
    EXPECT_FALSE(ed->comb_alarmLead->isVisible());
    EXPECT_EQ(ed->comb_allDayAlarm->currentText(), "The day before at");
    EXPECT_EQ(ed->dt_allDayAlarmTm->time(), QTime(18, 0));
    ed->bt_okClick();
    const db::Row r = newRow();
    EXPECT_EQ(r["starttime"].asDateTime(), At(2005, 5, 20));
    EXPECT_TRUE(r["AllDayEvent"].asBool());
    EXPECT_TRUE(r["alarm"].asBool());
    EXPECT_EQ(r["AlarmLead"].asInt(), 6 * 60); // 18:00 the day before
    // Opened again it shows the same; the same day at 09:30 is -570.
    ed = openEdit(r["Key"].asText());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->comb_allDayAlarm->currentIndex(), 0);
    EXPECT_EQ(ed->dt_allDayAlarmTm->time(), QTime(18, 0));
    ed->comb_allDayAlarm->setCurrentIndex(1);
    ed->dt_allDayAlarmTm->setTime(QTime(9, 30));
    ed->bt_okClick();
    EXPECT_EQ(row(r["Key"].asText())["AlarmLead"].asInt(), -570);
}

// The end (with the duration shown), a lead time and the richer repeats reach
// the row, and an edited row shows them again.
TEST_F(EditorTest, EndLeadTimeAndRicherRepeatsAreStored)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2027, 1, 4, 9, 0)); // a Monday
    ed->cb_end->setChecked(true);
    ed->dt_enddt->setDate(QDate(2027, 1, 4));
    ed->dt_endTm->setTime(QTime(10, 30));
    EXPECT_EQ(ed->lb_duration->text(), "1 h 30 min");
    // Moving the start moves the end along.
    ed->dt_startTm->setTime(QTime(9, 15));
    EXPECT_EQ(ed->dt_endTm->time(), QTime(10, 45));
    ed->dt_startTm->setTime(QTime(9, 0));
    ed->cb_alarm->setChecked(true);
    ed->comb_alarmLead->setCurrentIndex(ed->comb_alarmLead->findData(15));
    ed->cb_realarm->setChecked(true);
    ed->comb_repeatType->setCurrentIndex(1); // Weekly
    ed->sp_every->setValue(2);
    EXPECT_TRUE(ed->cb_weekday[0]->isChecked()); // the start's weekday
    ed->cb_weekday[3]->setChecked(true);         // and Thursday
    ed->cb_count->setChecked(true);
    ed->sp_count->setValue(8);
    ed->bt_okClick();
    const db::Row r = newRow();
    EXPECT_EQ(r["endtime"].asDateTime(), At(2027, 1, 4, 10, 30));
    EXPECT_EQ(r["AlarmLead"].asInt(), 15);
    EXPECT_EQ(r["RepeatEvery"].asInt(), 2);
    EXPECT_EQ(r["RepeatDays"].asInt(), 1 | 8);
    EXPECT_EQ(r["RepeatCount"].asInt(), 8);

    const std::string key = r["Key"].asText();
    ed = openEdit(key);
    ASSERT_TRUE(ed);
    EXPECT_TRUE(ed->cb_end->isChecked());
    EXPECT_EQ(ed->dt_endTm->time(), QTime(10, 30));
    EXPECT_EQ(ed->comb_alarmLead->currentData().toInt(), 15);
    EXPECT_EQ(ed->sp_every->value(), 2);
    EXPECT_TRUE(ed->cb_weekday[3]->isChecked());
    EXPECT_EQ(ed->sp_count->value(), 8);
    // Monthly on the start's weekday of its week, here the first Monday.
    ed->comb_repeatType->setCurrentIndex(2);
    EXPECT_EQ(ed->comb_monthBy->itemText(1), "On the first Monday");
    ed->comb_monthBy->setCurrentIndex(1);
    ui::MessageBox::setNextAnswer(MessageAnswer::No); // the whole series
    ed->bt_okClick();
    EXPECT_EQ(row(key)["RepeatWeek"].asInt(), 1);
    EXPECT_TRUE(row(key)["RepeatDays"].isNull());
}

// A series opened on one of its days: OK and Delete ask whether this
// occurrence only or the whole series is meant.
TEST_F(EditorTest, ThisOccurrenceOnlyOrTheWholeSeries)
{
    const std::string key = addPlan(db(), cals[0], At(2027, 1, 4, 18, 0), "Yoga", true, 2);
    start();
    window->SetSelectedDate(Date{2027, 1, 11});
    ui::AppointmentEditor* ed = openEdit(key);
    ASSERT_TRUE(ed);
    ASSERT_TRUE(ed->occurrence());
    EXPECT_EQ(ed->dt_startdt->date(), QDate(2027, 1, 11));
    // This occurrence only, moved to 19:00: a row of its own tied to the series.
    ed->dt_startTm->setTime(QTime(19, 0));
    ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
    ed->bt_okClick();
    EXPECT_EQ(row(key)["ExDates"].asText(), "2027-01-11");
    EXPECT_EQ(row(key)["starttime"].asDateTime(), At(2027, 1, 4, 18, 0));
    const db::Query moved = db().query("select * from Schedules where SeriesKey=?", {key});
    ASSERT_EQ(moved.rowCount(), 1u);
    EXPECT_EQ(moved.row(0)["starttime"].asDateTime(), At(2027, 1, 11, 19, 0));
    EXPECT_EQ(moved.row(0)["recurrenceType"].asInt(), 0);

    // The whole series, from another of its days, later by half an hour.
    window->SetSelectedDate(Date{2027, 1, 18});
    ed = openEdit(key);
    ASSERT_TRUE(ed);
    ed->dt_startTm->setTime(QTime(18, 30));
    ui::MessageBox::setNextAnswer(MessageAnswer::No);
    ed->bt_okClick();
    EXPECT_EQ(row(key)["starttime"].asDateTime(), At(2027, 1, 4, 18, 30));

    // Delete this occurrence only: an exception date; Cancel changes nothing.
    window->SetSelectedDate(Date{2027, 1, 18});
    ed = openEdit(key);
    ASSERT_TRUE(ed);
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    ed->bt_delClick();
    EXPECT_EQ(row(key)["ExDates"].asText(), "2027-01-11");
    ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
    ed->bt_delClick();
    EXPECT_EQ(row(key)["ExDates"].asText(), "2027-01-11,2027-01-18");
    EXPECT_FALSE(row(key)["delflag"].asBool());
    // The whole series takes the moved occurrence with it.
    window->SetSelectedDate(Date{2027, 1, 25});
    ed = openEdit(key);
    ASSERT_TRUE(ed);
    ASSERT_TRUE(ed->occurrence());
    ui::MessageBox::setNextAnswer(MessageAnswer::No);
    ed->bt_delClick();
    EXPECT_TRUE(row(key)["delflag"].asBool());
    EXPECT_TRUE(
        db().query("select delflag from Schedules where SeriesKey=?", {key}).row(0)["delflag"].asBool());
}

TEST_F(EditorTest, RecurrenceEndIsTheLastSecondOfItsDay)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 3, 1, 8));
    ed->cb_realarm->setChecked(true);
    ed->comb_repeatType->setCurrentIndex(1); // Weekly
    ed->cb_alarmend->setChecked(true);
    ed->dt_alarmend->setDate(QDate(2005, 3, 15));
    ed->bt_okClick();
    const db::Row r = newRow();
    EXPECT_EQ(r["recurrenceType"].asInt(), 2);
    EXPECT_EQ(r["recurrenceRang"].asDateTime(), At(2005, 3, 15, 23, 59, 59));

    // Without "EndDate" the series has no end.
    const std::string key = r["Key"].asText();
    ed = openEdit(key);
    EXPECT_TRUE(ed->cb_alarmend->isChecked());
    EXPECT_EQ(ed->dt_alarmend->date(), QDate(2005, 3, 15));
    EXPECT_EQ(ed->comb_repeatType->currentText(), "Weekly");
    ed->cb_alarmend->setChecked(false);
    ui::MessageBox::setNextAnswer(MessageAnswer::No); // the whole series
    ed->bt_okClick();
    EXPECT_TRUE(row(key)["recurrenceRang"].isNull());
    EXPECT_EQ(row(key)["recurrenceType"].asInt(), 2);

    // Unticking "Recurrence" writes 0 and no end, whatever the end box shows.
    db().exec("update Schedules set recurrenceRang=? where \"Key\"=?", {At(2005, 4, 1, 23, 59, 59), key});
    ed = openEdit(key);
    ed->cb_realarm->setChecked(false);
    ed->cb_alarmend->setChecked(true);
    ui::MessageBox::setNextAnswer(MessageAnswer::No);
    ed->bt_okClick();
    EXPECT_EQ(row(key)["recurrenceType"].asInt(), 0);
    EXPECT_TRUE(row(key)["recurrenceRang"].isNull());
}

TEST_F(EditorTest, EditModeShowsTheRow)
{
    // The last two arguments give a reminder and recurrence type 3, which is shown as Monthly. The
    // row has no recurrence end, so the end box is unticked and its date is a mere suggestion.
    const std::string key = addPlan(db(), cals[1], At(2005, 5, 11, 17, 45), "Piano", true, 3);
    db().exec("update Schedules set AlarmText='Chime.wav', Notes='bring music' where \"Key\"=?", {key});
    start();
    ui::AppointmentEditor* ed = openEdit(key);
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->windowTitle(), "Piano - Appointment");
    EXPECT_EQ(ed->tabs->tabText(0), "Edit Appointment");
    EXPECT_TRUE(ed->bt_del->isVisible());
    EXPECT_EQ(ed->comb_cal->currentText(), "Home");
    EXPECT_EQ(ed->dt_startTm->time(), QTime(17, 45));
    EXPECT_TRUE(ed->cb_realarm->isChecked());
    EXPECT_EQ(ed->comb_repeatType->currentText(), "Monthly");
    EXPECT_FALSE(ed->cb_alarmend->isChecked());
    EXPECT_EQ(ed->dt_alarmend->date(), QDate(2005, 5, 13)); // selected date + 3
    EXPECT_TRUE(ed->cb_alarm->isChecked());
    EXPECT_TRUE(ed->chb_alarmSoundEnable->isChecked());
    EXPECT_EQ(ed->cb_alarmSound->currentText(), "Chime.wav");
    EXPECT_EQ(ed->NotesMemo->toPlainText(), "bring music");
    ed->close();
}

// The two boxes treat the stored sound differently. Unticking the reminder leaves AlarmText alone,
// so ticking it again later brings Chime.wav back; unticking only the sound while the reminder
// stays on saves an empty text.
TEST_F(EditorTest, UntickingTheReminderKeepsTheSound)
{
    const std::string key = addPlan(db(), cals[0], At(2005, 5, 11, 9), "Alarmed", true);
    db().exec("update Schedules set AlarmText='Chime.wav' where \"Key\"=?", {key});
    start();
    ui::AppointmentEditor* ed = openEdit(key);
    ed->cb_alarm->setChecked(false);
    ed->bt_okClick();
    EXPECT_FALSE(row(key)["alarm"].asBool());
    EXPECT_EQ(row(key)["AlarmText"].asText(), "Chime.wav");
    ed = openEdit(key);
    ed->cb_alarm->setChecked(true);
    EXPECT_EQ(ed->cb_alarmSound->currentText(), "Chime.wav");
    // Reminder on, "Sound" off: the sound is emptied.
    ed->chb_alarmSoundEnable->setChecked(false);
    ed->bt_okClick();
    EXPECT_TRUE(row(key)["alarm"].asBool());
    EXPECT_EQ(row(key)["AlarmText"].asText(), "");
}

TEST_F(EditorTest, SoundChecks)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9));
    ed->cb_alarm->setChecked(true);
    // Ticking "Sound" on an empty box puts the default sound in.
    ed->chb_alarmSoundEnable->setChecked(true);
    EXPECT_EQ(ed->cb_alarmSound->currentText(), "DefaultAlarm.wav");
    // Typing a sound ticks "Sound".
    ed->chb_alarmSoundEnable->setChecked(false);
    ed->cb_alarmSound->setEditText("nothing-here.wav");
    EXPECT_TRUE(ed->chb_alarmSoundEnable->isChecked());
    // "Test Sound" with no such file plays nothing; an existing one plays resolved.
    ed->sb_prePlayClick();
    EXPECT_TRUE(sound->played.empty());
    // OK with a file that is nowhere: a message, nothing stored, window open.
    ed->bt_okClick();
    // The list holds this one text, which also shows that "Test Sound" passed over the missing
    // file without a message. OK does insist on a file, and it checks before it writes, so the
    // table stays empty.
    EXPECT_EQ(messages(), QStringList{"Sound file not exists,please select again."});
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(window->database().query("select count(*) as n from Schedules").row(0)["n"].asInt(), 0);
    // An empty text.
    ed->cb_alarmSound->setEditText("   ");
    ed->bt_okClick();
    EXPECT_EQ(messages().back(), "Please select sound file.");
    EXPECT_TRUE(ed->isVisible());
    // A shipped sound by name plays from Res/Sound/ and is stored as typed.
    ed->cb_alarmSound->setEditText("DefaultAlarm.wav");
    ed->sb_prePlayClick();
    ASSERT_EQ(sound->played.size(), 1u);
    EXPECT_EQ(sound->played[0], folder.path() + "Res/Sound/DefaultAlarm.wav");
    // "..." adds a chosen file by its full path.
    const QString own = folder.qpath() + "Res/Sound/Bell.wav";
    // The answer must be laid down before the click, because the handler asks for the file while
    // it runs.
    ui::FileDialogs::setNextAnswer(own);
    ed->SpeedButton1Click();
    EXPECT_EQ(ed->cb_alarmSound->currentText(), own);
    ed->cb_alarmSound->setEditText("DefaultAlarm.wav");
    ed->bt_okClick();
    const db::Row r = newRow();
    EXPECT_EQ(r["AlarmText"].asText(), "DefaultAlarm.wav");
    EXPECT_TRUE(r["alarm"].asBool());
    EXPECT_GE(sound->stops, 1); // OK closes the player first
}

TEST_F(EditorTest, LayoutRulesGrowAndShrinkTheWindow)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9));
    EXPECT_EQ(ed->reminderArea->height(), 34);
    EXPECT_EQ(ed->recurrenceArea->height(), 32);
    EXPECT_FALSE(ed->separator->isVisible());
    const int h = ed->height();
    const int w = ed->width();
    ed->cb_alarm->setChecked(true);
    EXPECT_EQ(ed->reminderArea->height(), 64);
    EXPECT_EQ(ed->height(), h + 30);
    EXPECT_TRUE(ed->separator->isVisible());
    ed->cb_realarm->setChecked(true);
    EXPECT_EQ(ed->recurrenceArea->height(), 128);
    EXPECT_EQ(ed->height(), h + 126);
    EXPECT_TRUE(ed->comb_repeatType->isVisible());
    ed->cb_alarm->setChecked(false);
    ed->cb_realarm->setChecked(false);
    EXPECT_EQ(ed->height(), h);
    EXPECT_FALSE(ed->comb_repeatType->isVisible());
    // Only the height changes: with the separator shown the width stays as it
    // was, however often the layout runs.
    ed->cb_alarm->setChecked(true);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(ed->width(), w);
    EXPECT_GE(ed->separator->width(), ed->groupBox->width() - 24) << "the separator spans the group box";
    ed->close();
}

// An edited appointment whose areas open at once gets the size a new one
// reaches by ticking the same boxes, not a notes box squeezed to its least.
TEST_F(EditorTest, OpenAreasOfAnEditedRowGrowTheWindow)
{
    const std::string key = addPlan(db(), cals[0], At(2005, 5, 11, 9), "Series", true, 2);
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9));
    ed->cb_alarm->setChecked(true);
    ed->cb_realarm->setChecked(true);
    QApplication::processEvents();
    const int height = ed->height();
    const int notes = ed->NotesMemo->height();
    ed->close();
    QApplication::processEvents();
    ed = openEdit(key);
    ASSERT_TRUE(ed);
    ASSERT_TRUE(ed->cb_alarm->isChecked() && ed->cb_realarm->isChecked());
    QApplication::processEvents();
    EXPECT_EQ(ed->height(), height);
    EXPECT_EQ(ed->NotesMemo->height(), notes);
    ed->close();
}

TEST_F(EditorTest, KeysOfTheWindow)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 20, 9));
    // Enter in the notes box is a new line, not OK.
    ed->NotesMemo->setFocus();
    QTest::keyClick(ed->NotesMemo, Qt::Key_Return);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->NotesMemo->toPlainText(), "\n");
    // Ctrl+Enter there is OK.
    QPointer<ui::AppointmentEditor> guard(ed);
    QTest::keyClick(ed->NotesMemo, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    // A count of one covers both keys: plain Enter in the notes stored nothing and Ctrl+Enter
    // stored once.
    EXPECT_EQ(window->database().query("select count(*) as n from Schedules").row(0)["n"].asInt(), 1);
    // Enter in the subject box is OK; Esc discards.
    ed = openNew(At(2005, 5, 21, 9));
    ed->SubjectEdit->setText("by Enter");
    QTest::keyClick(ed->SubjectEdit, Qt::Key_Return);
    // The count is read straight after the key, so the save has to be finished within the key
    // press. That openNew then finds a single editor shows that Enter closed this one as well.
    EXPECT_EQ(window->database().query("select count(*) as n from Schedules").row(0)["n"].asInt(), 2);
    ed = openNew(At(2005, 5, 22, 9));
    guard = ed;
    QTest::keyClick(ed->SubjectEdit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(window->database().query("select count(*) as n from Schedules").row(0)["n"].asInt(), 2);
}

TEST_F(EditorTest, SeveralEditorsAtOnceAndARowGoneMeanwhile)
{
    const std::string key = addPlan(db(), cals[0], At(2005, 5, 11, 9), "Shared");
    start();
    // Asking twice for one key opens two editors. Each keeps what it loaded, which is why the
    // question of the second still says "Shared" after the first has stored "first".
    window->EditAppointment(key);
    window->EditAppointment(key);
    const auto eds = window->openEditors();
    ASSERT_EQ(eds.size(), 2);
    eds[0]->SubjectEdit->setText("first");
    eds[0]->bt_okClick();
    EXPECT_EQ(row(key)["subject"].asText(), "first");
    // Deleting asks first; Cancel keeps row and window.
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    eds[1]->bt_delClick();
    EXPECT_EQ(messages(), QStringList{"Delete this Appointment?\r\"Shared\""});
    EXPECT_TRUE(eds[1]->isVisible());
    EXPECT_EQ(row(key)["delflag"].asInt(), 0);
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    eds[1]->bt_delClick();
    EXPECT_EQ(row(key)["delflag"].asInt(), 1);
    EXPECT_EQ(window->monthText().cellText(3, 2).find("first"), std::string::npos);
    // An editor whose row went meanwhile says so and stays open.
    window->EditAppointment(key);
    EXPECT_EQ(messages().back(), "Can not find the appointment");
    const std::string other = addPlan(window->database(), cals[0], At(2005, 5, 12, 9), "Other");
    ui::AppointmentEditor* ed = openEdit(other);
    // The row is marked deleted behind the back of an open editor. OK must notice this, or the
    // save would go to a deleted appointment; the window stays, and with it what was entered.
    window->database().exec("update Schedules set delflag=1 where \"Key\"=?", {other});
    ed->bt_okClick();
    EXPECT_EQ(messages().back(), "Cannot finde the Appointment.");
    EXPECT_TRUE(ed->isVisible());
    ed->close();
}

TEST_F(EditorTest, ALunarRowKeepsItsDating)
{
    const std::string key = addPlan(db(), cals[0], At(2005, 8, 15, 19), "Mid-autumn", false, 4);
    // A new appointment is stored with BeforeStyle 0. This row has 1, and saving a changed subject
    // must keep that value and the start as they were.
    db().exec("update Schedules set BeforeStyle=1 where \"Key\"=?", {key});
    start();
    ui::AppointmentEditor* ed = openEdit(key);
    ed->SubjectEdit->setText("Mid-autumn festival");
    ed->bt_okClick();
    EXPECT_EQ(row(key)["BeforeStyle"].asInt(), 1);
    EXPECT_EQ(row(key)["starttime"].asDateTime(), At(2005, 8, 15, 19));
    EXPECT_EQ(row(key)["subject"].asText(), "Mid-autumn festival");
}

TEST_F(EditorTest, RemindersAreRebuiltAfterASave)
{
    start();
    EXPECT_TRUE(window->reminders().TodayAppointments.empty());
    // The test's clock stands at 10:30 on 10 May, so 16:00 is later that same day and belongs in
    // the list of today. It has to be there right after OK, with no timer tick and no call for a
    // rebuild from the test.
    ui::AppointmentEditor* ed = openNew(At(2005, 5, 10, 16));
    ed->cb_alarm->setChecked(true);
    ed->bt_okClick();
    ASSERT_EQ(window->reminders().TodayAppointments.size(), 1u);
    EXPECT_EQ(window->reminders().TodayAppointments[0].Start, At(2005, 5, 10, 16));
}

namespace {

void ChooseLunar(ui::AppointmentEditor* ed, int year, int month, int day, const QString& repeat)
{
    ed->comb_dateKind->setCurrentIndex(1);
    ed->sp_lunarYear->setValue(year);
    ed->comb_lunarMonth->setCurrentIndex(ed->comb_lunarMonth->findData(month));
    ed->comb_lunarDay->setCurrentIndex(ed->comb_lunarDay->findData(day));
    ed->comb_lunarRepeat->setCurrentIndex(ed->comb_lunarRepeat->findText(repeat));
}

} // namespace

// Lunar 4/8 fell on 24 May 2026, 13 May 2027 and 2 May 2028; lunar 8/15
// (Mid-Autumn) on 25 September 2026; 2025 had a leap sixth month.
TEST_F(EditorTest, ALunarDateIsStoredInTheLunarFields)
{
    start();
    struct {
        const char* name;
        int year, month, day;
        const char* repeat;
        int type;
        const char* next;
    } cases[] = {
        {"yearly birthday", 2026, 4, 8, "Lunar yearly", 4,
         "Next: Sun 2026-05-24, Thu 2027-05-13, Tue 2028-05-02"},
        {"once", 2026, 8, 15, "None", 0, "Next: Fri 2026-09-25"},
        {"monthly", 2026, 8, 15, "Lunar monthly", kLunarMonthlyType,
         "Next: Fri 2026-09-25, Sat 2026-10-24, Mon 2026-11-23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->database().exec("delete from Schedules");
        ui::AppointmentEditor* ed = openNew(At(2026, 1, 5, 9, 30));
        ASSERT_TRUE(ed);
        ed->setToday(Date{2026, 1, 5});
        ChooseLunar(ed, c.year, c.month, c.day, c.repeat);
        EXPECT_TRUE(ed->lunarArea->isVisibleTo(ed));
        EXPECT_FALSE(ed->dt_startdt->isVisibleTo(ed));
        EXPECT_EQ(ed->lb_lunarNext->text(), c.next);
        EXPECT_TRUE(ed->lb_lunarNote->text().contains("never falls in a leap month"));
        ed->bt_okClick();
        QApplication::processEvents();
        const db::Row r = newRow();
        EXPECT_EQ(r["BeforeStyle"].asInt(), 1);
        EXPECT_EQ(r["starttime"].asDateTime(), At(c.year, c.month, c.day, 9, 30));
        EXPECT_EQ(r["recurrenceType"].asInt(), c.type);
        EXPECT_TRUE(r["recurrenceRang"].isNull());
        // The grid goes to the first day it falls on.
        const QString first = QString::fromLatin1(c.next).section(' ', 2, 2).remove(',');
        EXPECT_EQ(window->SelectedDate().date(), ui::FromQDate(QDate::fromString(first, "yyyy-MM-dd")));
    }
}

TEST_F(EditorTest, LunarNotesAndRefusedDates)
{
    start();
    ui::AppointmentEditor* ed = openNew(At(2025, 1, 5, 9, 30));
    ed->setToday(Date{2025, 1, 5});
    ChooseLunar(ed, 2025, 6, 30, "Lunar monthly");
    EXPECT_TRUE(ed->lb_lunarNote->text().contains("(闰六)"));
    EXPECT_TRUE(ed->lb_lunarNote->text().contains("29 days has no 30th: the series skips it"));
    ed->cb_lunarEnd->setChecked(true);
    ed->dt_lunarEnd->setDate(QDate(2025, 12, 31));
    // The 30th of the 2nd month has no Gregorian namesake to be kept in.
    ChooseLunar(ed, 2025, 2, 30, "Lunar yearly");
    ed->bt_okClick();
    EXPECT_TRUE(messages().back().startsWith("This lunar date cannot be stored for the lunar year 2025"));
    // A single date early in the lunar year would lie on its Gregorian namesake.
    ChooseLunar(ed, 2025, 1, 10, "None");
    EXPECT_EQ(ed->lb_lunarNext->text(), "This single lunar date cannot be stored for the lunar year 2025.");
    ed->bt_okClick();
    EXPECT_TRUE(messages().back().contains("cannot be stored as a single lunar date"));
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(window->database().query("select count(*) as n from Schedules").row(0)["n"].asInt(), 0);
    // A monthly series keeps its end.
    ChooseLunar(ed, 2025, 6, 30, "Lunar monthly");
    ed->bt_okClick();
    const db::Row r = newRow();
    EXPECT_EQ(r["recurrenceType"].asInt(), kLunarMonthlyType);
    EXPECT_EQ(r["recurrenceRang"].asDateTime(), At(2025, 12, 31, 23, 59, 59));
}

TEST_F(EditorTest, EditingALunarRowShowsItsLunarFields)
{
    const std::string yearly = addPlan(db(), cals[0], At(2005, 8, 15, 19), "Mid-autumn", false, 4);
    const std::string monthly = addPlan(db(), cals[0], At(2026, 3, 1, 7), "First days", false, 13);
    db().exec("update Schedules set BeforeStyle=1");
    db().exec("update Schedules set recurrenceRang=? where \"Key\"=?",
              {At(2026, 12, 31, 23, 59, 59), monthly});
    start();
    ui::AppointmentEditor* ed = openEdit(yearly);
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->comb_dateKind->currentIndex(), 1);
    EXPECT_EQ(ed->sp_lunarYear->value(), 2005);
    EXPECT_EQ(ed->comb_lunarMonth->currentData().toInt(), 8);
    EXPECT_EQ(ed->comb_lunarDay->currentData().toInt(), 15);
    EXPECT_EQ(ed->comb_lunarRepeat->currentText(), "Lunar yearly");
    EXPECT_EQ(ed->dt_startTm->time(), QTime(19, 0));
    // From the program's today, 10 May 2005.
    EXPECT_EQ(ed->lb_lunarNext->text(), "Next: Sun 2005-09-18, Fri 2006-10-06, Tue 2007-09-25");
    // Turned into a Gregorian date, it starts on its next day from the
    // selected one, not on 15 August.
    EXPECT_EQ(ed->dt_startdt->date(), QDate(2005, 9, 18));
    ed->close();
    QApplication::processEvents();
    ed = openEdit(monthly);
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->comb_lunarRepeat->currentText(), "Lunar monthly");
    EXPECT_TRUE(ed->cb_lunarEnd->isChecked());
    EXPECT_EQ(ed->dt_lunarEnd->date(), QDate(2026, 12, 31));
    // Saved unchanged, it keeps what it was.
    ed->bt_okClick();
    const db::Row r = row(monthly);
    EXPECT_EQ(r["BeforeStyle"].asInt(), 1);
    EXPECT_EQ(r["recurrenceType"].asInt(), kLunarMonthlyType);
    EXPECT_EQ(r["starttime"].asDateTime(), At(2026, 3, 1, 7));
    EXPECT_EQ(r["recurrenceRang"].asDateTime(), At(2026, 12, 31, 23, 59, 59));
}

// The grid's delete of a series on one of its days asks the same: this
// occurrence only leaves an exception date, the whole series goes.
TEST_F(EditorTest, TheGridsDeleteOfASeriesAsksForTheOccurrenceOrTheSeries)
{
    const std::string key = addPlan(db(), cals[0], At(2027, 1, 4, 18, 0), "Yoga", true, 2);
    const std::string once = addPlan(db(), cals[0], At(2027, 1, 12, 9, 0), "Dentist", false);
    start();
    window->SetSelectedDate(Date{2027, 1, 11});
    ui::MessageBox::setNextAnswer(MessageAnswer::Cancel);
    window->DeleteAppointment("Yoga", key);
    EXPECT_TRUE(row(key)["ExDates"].isNull());
    ui::MessageBox::setNextAnswer(MessageAnswer::Yes);
    window->DeleteAppointment("Yoga", key);
    EXPECT_EQ(row(key)["ExDates"].asText(), "2027-01-11");
    EXPECT_FALSE(row(key)["delflag"].asBool());
    ui::MessageBox::setNextAnswer(MessageAnswer::No);
    window->SetSelectedDate(Date{2027, 1, 18});
    window->DeleteAppointment("Yoga", key);
    EXPECT_TRUE(row(key)["delflag"].asBool());
    // A single appointment is asked about as ever.
    ui::MessageBox::setNextAnswer(MessageAnswer::Ok);
    window->DeleteAppointment("Dentist", once);
    EXPECT_TRUE(row(once)["delflag"].asBool());
    EXPECT_EQ(ui::MessageBox::shownTexts().last(), "Delete the Appointment?\r.\"Dentist\"");
}
