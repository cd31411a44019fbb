// The reminder window on its own: what it shows and plays, and what each of
// its ways out asks of the program; and the opening of several windows.
#include "ui/calendar/ReminderWindow.h"

#include "support/FakeDesktopNotifications.h"
#include "support/SoundLog.h"
#include "ui/calendar/ReminderWindows.h"
#include "ui/widgets/common/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// The result of make is dereferenced unchecked, so pass only dates and times that exist. Left-out
// time parts mean midnight.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *DateTime::make(y, mo, d, h, mi, s);
}

// Turns each request a window makes into one line of text, in order of arrival. Comparing the
// whole list therefore also catches a request too many, and an empty list shows that the window
// asked for nothing.
class RecordingHost final : public ui::ReminderHost {
public:
    void editAppointment(const std::string& key) override { calls.push_back("edit appointment " + key); }
    void editOccurrence(const std::string& key, Date day) override
    {
        // Month and day are not padded: 9 May 2005 becomes 2005-5-9, and expected strings have to
        // be written that way.
        calls.push_back("edit occurrence " + key + " " + std::to_string(day.year) + "-" +
                        std::to_string(day.month) + "-" + std::to_string(day.day));
    }
    void editTodoItem(const std::string& key) override { calls.push_back("edit todo " + key); }
    void dismissReminder(bool isTodo, const std::string& key) override
    {
        calls.push_back(std::string("dismiss ") + (isTodo ? "todo " : "appointment ") + key);
    }
    void snoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds) override
    {
        // The delay is recorded in seconds, as the window hands it over: 5 Minutes arrives as 300.
        calls.push_back(std::string("snooze ") + (isTodo ? "todo " : "appointment ") + key + " " +
                        std::to_string(delaySeconds));
    }
    // Lives as long as the fixture, so a test that loops over cases must clear it before each one.
    std::vector<std::string> calls;
};

// Leaves plan.End and the occurrence time at their defaults; a test that needs an end or a series
// sets them afterwards. Without an end the window's text has no EndDateTime line.
DueReminder Appointment(const std::string& key, const std::string& subject, DateTime start,
                        const std::string& sound = "", const std::string& notes = "")
{
    DueReminder r;
    r.plan.Key = key;
    r.plan.Subject = subject;
    r.plan.Start = start;
    r.plan.Alarm = true;
    r.plan.AlarmText = sound;
    r.plan.Notes = notes;
    return r;
}

// The end goes into CompletionDate, which the window shows as a date without a time, while the
// reminder's own moment goes into AlarmDate.
DueReminder Todo(const std::string& key, const std::string& subject, DateTime at, DateTime end,
                 const std::string& sound = "", const std::string& notes = "")
{
    DueReminder r;
    r.isTodo = true;
    r.todo.Key = key;
    r.todo.Subject = subject;
    r.todo.AlarmDate = at;
    r.todo.CompletionDate = end;
    r.todo.SoundPath = sound;
    r.todo.Notes = notes;
    return r;
}

// Gives each test its own temporary program folder, a recording host and a log of sounds. Windows
// made by open are deleted by the tests themselves, before these members go.
class ReminderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message box keeps its mode and its list of shown messages in static state shared
        // between tests, so both are reset before and after each one. Unattended, a message is
        // only recorded and no click on it is awaited.
        ui::MessageBox::reset();
        ui::MessageBox::setUnattended(true);
        std::filesystem::create_directories(folder() + "Res/Sound");
        // The sounds only have to exist to be found; the content is no playable audio. Bell.wav
        // can be named without a path, while elsewhere.wav lies outside Res/Sound and needs its
        // full path.
        std::ofstream(folder() + "Res/Sound/Bell.wav") << "RIFF";
        std::ofstream(dir.path().toStdString() + "/elsewhere.wav") << "RIFF";
    }
    void TearDown() override { ui::MessageBox::reset(); }

    // Ends in a slash, because callers append relative paths directly.
    std::string folder() const { return dir.path().toStdString() + "/"; }

    /// A window set up as the scheduler sets it up, not yet shown.
    QPointer<ui::ReminderWindow> open(const DueReminder& r)
    {
        // The window has no parent and gets a player of its own. The QPointer handed back turns
        // null when the window is destroyed, so a test can ask whether it is gone, and deleting
        // the pointer's target afterwards does nothing in that case.
        auto* w = new ui::ReminderWindow(host, r, folder(), sounds.make());
        w->setUp();
        w->show();
        return w;
    }

    QTemporaryDir dir;
    RecordingHost host;
    SoundLog sounds;
};

} // namespace

TEST_F(ReminderWindowTest, ShowsTheItemAndPlaysItsSound)
{
    // Each row pairs a reminder with the full caption, text, notes and sound log expected. Between
    // them the sound names cover a bare name with blanks around it, a full path, a missing file,
    // blanks only, and a machine without a sound device.
    const struct {
        DueReminder reminder;
        QString caption;
        QString text;
        QString notes;
        std::vector<std::string> sound;
        // Defaults to true, so only the row without a device has to name it.
        bool device = true;
    } cases[] = {
        {Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "  Bell.wav ", "Bring the card\nRoom 4"),
         "Reminder - Appointment",
         "Appointment:Dentist\nReminder DateTime:Tuesday,May 10,2005 09:30 ",
         "Bring the card\nRoom 4",
         {"1 stop", "1 play " + folder() + "Res/Sound/Bell.wav"}},
        {Todo("{T}", "Tax return", At(2005, 5, 9, 8, 0), At(2005, 5, 31),
              dir.path().toStdString() + "/elsewhere.wav", "Forms in the drawer"),
         "Reminder - Todo-Item",
         "Todo-Item:Tax return\n\nReminder DateTime:Monday,May 9,2005 08:00 \nEndDateTime:Tuesday,May "
         "31,2005 ",
         "Forms in the drawer",
         {"1 stop", "1 play " + dir.path().toStdString() + "/elsewhere.wav"}},
        // A sound that is nowhere, or none at all: silence, no message.
        {Appointment("{B}", "Gym", At(2005, 5, 10, 18, 5), "Missing.wav"),
         "Reminder - Appointment",
         "Appointment:Gym\nReminder DateTime:Tuesday,May 10,2005 18:05 ",
         "",
         {}},
        {Todo("{U}", "Call", At(2005, 5, 10, 7, 0), At(2005, 5, 10), "   "),
         "Reminder - Todo-Item",
         "Todo-Item:Call\n\nReminder DateTime:Tuesday,May 10,2005 07:00 \nEndDateTime:Tuesday,May 10,2005 ",
         "",
         {}},
        // No sound device: silent as well, and the player is not even asked.
        {Appointment("{C}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         "Reminder - Appointment",
         "Appointment:Dentist\nReminder DateTime:Tuesday,May 10,2005 09:30 ",
         "",
         {},
         false},
    };
    for (const auto& c : cases) {
        // A new log starts numbering its players at 1 again, which is why every row expects
        // entries beginning with 1. It has to be replaced before open, since the window takes its
        // player from it.
        sounds = SoundLog();
        sounds.device = c.device;
        const QPointer<ui::ReminderWindow> w = open(c.reminder);
        EXPECT_EQ(w->objectName(), QStringLiteral("TfrmAlarmForm"));
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->lb_text->text(), c.text);
        EXPECT_EQ(w->mm_alarmtext->toPlainText(), c.notes);
        // Checked while the window is still open, so the stop that comes with closing is not in
        // the expected list. For a sound that cannot be played even the stop before playing is
        // missing.
        EXPECT_EQ(sounds.entries, c.sound) << c.caption.toStdString();
        // Its own top-level window, with its own task-bar entry.
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
        // Without a parent nothing else would delete the window, and it would stay open into the
        // next case.
        delete w.data();
    }
    EXPECT_TRUE(ui::MessageBox::shown().empty());
}

// The end of the occurrence reminded of, for a series the same span after
// the occurrence as the row's end after its first start.
TEST_F(ReminderWindowTest, ShowsTheEndOfTheOccurrence)
{
    // The row runs from 9:00 to 10:30 on 2 May, a span of 1 h 30 min. Added to the occurrence at
    // 9:00 on 10 May this gives 10:30 the same day, so the text shows the time alone.
    DueReminder sameDay = Appointment("{A}", "Planning", At(2005, 5, 2, 9, 0));
    sameDay.plan.End = At(2005, 5, 2, 10, 30);
    sameDay.at = At(2005, 5, 10, 9, 0);
    // No occurrence time is set, so the start of the row counts. The end, 06:15, falls on the next
    // day and is therefore shown with its date.
    DueReminder overnight = Appointment("{B}", "Night train", At(2005, 5, 10, 23, 0));
    overnight.plan.End = At(2005, 5, 11, 6, 15);
    const struct {
        DueReminder reminder;
        QString text;
    } cases[] = {
        {sameDay, "Appointment:Planning\nReminder DateTime:Tuesday,May 10,2005 09:00 \nEndDateTime:10:30"},
        {overnight,
         "Appointment:Night train\nReminder DateTime:Tuesday,May 10,2005 23:00 \nEndDateTime:Wednesday,May "
         "11,2005 06:15"},
    };
    for (const auto& c : cases) {
        const QPointer<ui::ReminderWindow> w = open(c.reminder);
        EXPECT_EQ(w->lb_text->text(), c.text);
        delete w.data();
    }
}

TEST_F(ReminderWindowTest, ControlsAndTheDelayList)
{
    const QPointer<ui::ReminderWindow> w = open(Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30)));
    EXPECT_EQ(w->sb_viewdetail->text(), QStringLiteral("&Open Item"));
    EXPECT_EQ(w->sb_close->text(), QStringLiteral("&Dismiss"));
    EXPECT_EQ(w->sb_DelayAlarm->text(), QStringLiteral("&Snooze"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Reminder again:"));
    EXPECT_EQ(w->Panel1->title(), QStringLiteral("Note"));
    QStringList items;
    for (int i = 0; i < w->comb_delayAlarm->count(); ++i)
        items << w->comb_delayAlarm->itemText(i);
    // The order matters as well as the wording, since the list is compared entry by entry.
    EXPECT_EQ(items, (QStringList{"1 Minute", "5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes", "1 Hour",
                                  "2 Hours", "4 Hours", "8 Hours", "1 Day", "2 Days", "3 Days", "4 Days"}));
    // This is the delay a plain click on Snooze uses, 300 seconds in the WaysOut cases.
    EXPECT_EQ(w->comb_delayAlarm->currentText(), QStringLiteral("5 Minutes"));
    EXPECT_TRUE(w->comb_delayAlarm->isEditable());
    EXPECT_EQ(w->comb_delayAlarm->maxVisibleItems(), 20);
    // Looks the controls up by object name rather than by member, so renaming one fails here even
    // if the member still works.
    for (const char* name : {"lb_text", "Panel1", "mm_alarmtext", "sb_viewdetail", "sb_close", "Label2",
                             "comb_delayAlarm", "sb_DelayAlarm"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    delete w.data();
}

TEST_F(ReminderWindowTest, WaysOut)
{
    // Each row does one thing to a fresh window and states what the host must be asked and whether
    // the window survives. Rows with an empty call list are ways out that must leave the reminder
    // untouched.
    const struct {
        const char* name;
        DueReminder reminder;
        std::function<void(ui::ReminderWindow&)> act;
        std::vector<std::string> calls;
        bool stillOpen;
    } cases[] = {
        // Open Item leaves the window open and sounding.
        {"open appointment",
         Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         [](ui::ReminderWindow& w) { QTest::mouseClick(w.sb_viewdetail, Qt::LeftButton); },
         {"edit appointment {A}"},
         true},
        // A series' reminder opens the occurrence it stands for.
        {"open an occurrence",
         [] {
             // The series starts on 2 May but the reminder stands for 9 May. The request must
             // carry the second date, otherwise the wrong occurrence would be opened.
             DueReminder r = Appointment("{S}", "Yoga", At(2005, 5, 2, 18, 0), "Bell.wav");
             r.at = At(2005, 5, 9, 18, 0);
             return r;
         }(),
         [](ui::ReminderWindow& w) { QTest::mouseClick(w.sb_viewdetail, Qt::LeftButton); },
         {"edit occurrence {S} 2005-5-9"},
         true},
        {"open todo",
         Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31), "Bell.wav"),
         [](ui::ReminderWindow& w) { QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier); },
         {"edit todo {T}"},
         true},
        {"dismiss",
         Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         [](ui::ReminderWindow& w) { QTest::mouseClick(w.sb_close, Qt::LeftButton); },
         {"dismiss appointment {A}"},
         false},
        {"dismiss by Alt+D",
         Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31), "Bell.wav"),
         [](ui::ReminderWindow& w) { QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier); },
         {"dismiss todo {T}"},
         false},
        {"snooze the offered 5 Minutes",
         Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         [](ui::ReminderWindow& w) { QTest::mouseClick(w.sb_DelayAlarm, Qt::LeftButton); },
         {"snooze appointment {A} 300"},
         false},
        {"snooze a listed day",
         Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31), "Bell.wav"),
         [](ui::ReminderWindow& w) {
             // Picks the entry by its text, not by position: 1 Day is 24 x 3600 = 86400 seconds.
             w.comb_delayAlarm->setCurrentIndex(w.comb_delayAlarm->findText(QStringLiteral("1 Day")));
             QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
         },
         {"snooze todo {T} 86400"},
         false},
        {"snooze a typed delay",
         Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         [](ui::ReminderWindow& w) {
             // Selecting everything first makes the typed text replace the offered 5 Minutes
             // instead of adding to it. The missing blank is deliberate: 3minutes must still be
             // read as 3 x 60 = 180 seconds.
             w.comb_delayAlarm->lineEdit()->selectAll();
             QTest::keyClicks(w.comb_delayAlarm->lineEdit(), QStringLiteral("3minutes"));
             QTest::mouseClick(w.sb_DelayAlarm, Qt::LeftButton);
         },
         {"snooze appointment {A} 180"},
         false},
        // Esc, even from the delay box: neither dismissed nor snoozed.
        {"Esc",
         Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31), "Bell.wav"),
         [](ui::ReminderWindow& w) {
             // Puts the focus in the delay box so that the key passes through it first; a combo
             // box that kept Esc for itself would leave the window open.
             w.comb_delayAlarm->setFocus();
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.comb_delayAlarm,
                             Qt::Key_Escape);
         },
         {},
         false},
        {"close box",
         Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"),
         [](ui::ReminderWindow& w) { w.close(); },
         {},
         false},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        sounds = SoundLog();
        const QPointer<ui::ReminderWindow> w = open(c.reminder);
        w->activateWindow();
        // Shortcuts and focus only work in the active window, so the keyboard cases would fail at
        // random without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data())) << c.name;
        c.act(*w);
        QTest::qWait(200); // a mnemonic clicks its button after a short animation
        // Carries out a deletion posted with deleteLater, so that the null check below sees a
        // closed window as gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(!w.isNull(), c.stillOpen) << c.name;
        // Sound: played once; stopped only when the window goes.
        const std::vector<std::string> played{"1 stop", "1 play " + folder() + "Res/Sound/Bell.wav"};
        std::vector<std::string> expected = played;
        // A window that closed adds one last stop to the stop and play of its opening. Open Item
        // must not add one, as the sound goes on while the item is edited.
        if (!c.stillOpen)
            expected.push_back("1 stop");
        EXPECT_EQ(sounds.entries, expected) << c.name;
        // Removes the windows that Open Item left standing; for the others the pointer is already
        // null and this does nothing.
        delete w.data();
    }
    EXPECT_TRUE(ui::MessageBox::shown().empty());
}

// A bare number is ambiguous, so it must produce one error message, no request to the host and a
// window that stays open for another try.
TEST_F(ReminderWindowTest, ASnoozeTextWithoutUnitIsRefused)
{
    const QPointer<ui::ReminderWindow> w = open(Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    w->activateWindow();
    w->comb_delayAlarm->setCurrentText(QStringLiteral("90"));
    // Moves the focus away from the delay box first, so that finding it there afterwards proves
    // the window put it back.
    w->sb_DelayAlarm->setFocus();
    QTest::mouseClick(w->sb_DelayAlarm, Qt::LeftButton);
    QApplication::processEvents();
    // Has to be an assertion that ends the test, since the window is used again below.
    ASSERT_FALSE(w.isNull()) << "the window closed";
    EXPECT_TRUE(host.calls.empty());
    ASSERT_EQ(ui::MessageBox::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBox::shown()[0].text,
              QStringLiteral("Please input unit e.g. \"Minute\" or \"Hour\" or \"Day\" after number\r"
                             "e.g. : \"3 Minutes\" or  \"2 Hours\""));
    EXPECT_EQ(ui::MessageBox::shown()[0].kind, MessageKind::Error);
    // Either widget will do, because an editable combo box and its line edit share the keyboard
    // focus between them.
    EXPECT_TRUE(w->comb_delayAlarm->hasFocus() || w->comb_delayAlarm->lineEdit()->hasFocus());

    // Corrected, it snoozes.
    w->comb_delayAlarm->setCurrentText(QStringLiteral("90 minutes"));
    // 90 minutes is not in the list, yet it is accepted as typed: 90 x 60 = 5400 seconds.
    QTest::mouseClick(w->sb_DelayAlarm, Qt::LeftButton);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"snooze appointment {A} 5400"}));
    delete w.data();
}

TEST_F(ReminderWindowTest, SeveralAtOnceCascadeAndOnlyTheNewestSounds)
{
    // Declared before the windows, which hold a pointer to it and close their notifications
    // through it when they are destroyed.
    FakeDesktopNotifications notes;
    // Held by pointer so that the test can destroy the owner halfway and look at what is left.
    auto windows = std::make_unique<ui::ReminderWindows>(
        host, folder(), [this] { return sounds.make(); }, &notes);
    ui::ReminderWindow* first =
        windows->show(Appointment("{A}", "Dentist", At(2005, 5, 10, 9, 30), "Bell.wav"));
    ui::ReminderWindow* second =
        windows->show(Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31), "Bell.wav"));
    ui::ReminderWindow* third =
        windows->show(Appointment("{B}", "Gym", At(2005, 5, 10, 9, 30), "/nowhere/x.wav", "notes"));
    const std::string bell = folder() + "Res/Sound/Bell.wav";
    // The number is the player's, one for each window. The first window stops and plays; the
    // second silences player 1, then stops and plays its own. The third silences players 1 and 2
    // although its own file is not found, so it adds nothing of its own.
    EXPECT_EQ(sounds.entries, (std::vector<std::string>{"1 stop", "1 play " + bell, "1 stop", "2 stop",
                                                        "2 play " + bell, "1 stop", "2 stop"}));
    // Each further window opens 20 pixels to the right of and 20 below the one before: 394 + 20 =
    // 414 and 211 + 20 = 231.
    EXPECT_EQ(first->pos(), QPoint(394, 211));
    EXPECT_EQ(second->pos(), QPoint(414, 231));
    EXPECT_EQ(third->pos(), QPoint(434, 251));
    EXPECT_EQ(windows->openWindows(), (QList<ui::ReminderWindow*>{first, second, third}));

    // The cascade continues from the lowest, rightmost window left open.
    second->move(600, 100);
    // Deleted from outside, the window must also drop out of the owner's list, or the next
    // position would still be worked out from it.
    delete third;
    ui::ReminderWindow* fourth = windows->show(Appointment("{C}", "Bus", At(2005, 5, 10, 9, 31)));
    // The two coordinates come from different windows. The largest x is 600, from the moved second
    // window, and the largest y is 211, from the first, so the fourth opens at 620 and 231.
    EXPECT_EQ(fourth->pos(), QPoint(620, 231));

    // Each posted a desktop notification: the subject, and when.
    ASSERT_EQ(notes.posted.size(), 4u);
    EXPECT_EQ(notes.posted[0].summary, "Dentist");
    EXPECT_EQ(notes.posted[0].body, "Tuesday,May 10,2005 09:30");
    EXPECT_EQ(notes.posted[1].summary, "Tax");
    EXPECT_EQ(notes.posted[1].body, "Monday,May 9,2005 08:00");
    // A closed window takes its notification with it.
    EXPECT_EQ(notes.closed, (std::vector<DesktopNotifications::Id>{notes.posted[2].id}));

    // Picking a notification brings its window forward; the window stays.
    first->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(notes.pick(notes.posted[0].id));
    QApplication::processEvents();
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(first->isVisible());

    // Gone with their owner; their notifications too.
    const QPointer<ui::ReminderWindow> watch(first);
    windows.reset();
    EXPECT_TRUE(watch.isNull());
    // One was closed when the third window was deleted; the other three belong to the first,
    // second and fourth, which go with the owner.
    EXPECT_EQ(notes.closed.size(), 4u);
    // Neither picking a notification nor destroying the windows counts as dismissing or snoozing.
    EXPECT_TRUE(host.calls.empty());
}

namespace {

// A click as the window system delivers it, which a modal window blocks.
void ClickAsTheUserWould(QWidget* button)
{
    QWidget* top = button->window();
    // Sends the click to the native window, with the button's centre mapped to that window's
    // coordinates. A click sent straight to the widget would reach it even behind a modal dialog
    // and prove nothing. The native window exists only once the window has been shown.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

} // namespace

// A reminder that falls due while a dialog is open, whatever dialog, opens
// above it and takes clicks at once.
TEST_F(ReminderWindowTest, UsableOverAnyDialogOpenWhenItFallsDue)
{
    // No desktop notifications are needed here, so none are passed.
    ui::ReminderWindows windows(
        host, folder(), [this] { return sounds.make(); }, nullptr);
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // The message box has to open for real in this test, since a merely recorded one would block
    // nothing.
    ui::MessageBox::setUnattended(false);
    // Each row has one function that opens a dialog and blocks in it, and one that finds this
    // dialog among the top-level windows and closes it from outside. The second is what lets the
    // first return.
    const struct {
        const char* what;
        std::function<void()> runDialog; // returns when the dialog is closed
        std::function<void()> closeDialog;
    } cases[] = {
        {"an application-modal dialog (an editor, the options, a file dialog)",
         [&] {
             // exec runs an event loop of its own, and the timer set below fires inside it.
             QDialog dialog(&owner);
             dialog.setObjectName(QStringLiteral("editor"));
             dialog.exec();
         },
         [] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == QStringLiteral("editor") && w->isVisible())
                     static_cast<QDialog*>(w)->reject();
         }},
        {"the program's message box",
         [&] { ui::ShowMessageBox(&owner, QStringLiteral("Save notes erro"), MessageKind::Error); },
         [] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                     box->button(QMessageBox::Ok)->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        QPointer<ui::ReminderWindow> reminder;
        bool onTop = false;
        // Has to be set before the dialog runs, because runDialog does not return until the dialog
        // is closed. The 50 ms give the dialog time to open first. Capturing the locals by
        // reference works because the loop body waits in runDialog meanwhile.
        QTimer::singleShot(50, [&] {
            reminder = windows.show(Todo("{T}", "Tax", At(2005, 5, 9, 8, 0), At(2005, 5, 31)));
            // Read before the click, since a dismissed window may be gone afterwards.
            onTop = reminder->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // If the reminder never appears, the click is left out but the dialog is closed all
            // the same, so the test fails on the missing call instead of hanging.
            if (QTest::qWaitForWindowExposed(reminder))
                ClickAsTheUserWould(reminder->sb_close);
            c.closeDialog();
        });
        c.runDialog();
        EXPECT_TRUE(onTop);
        // The dismissal reaches the host only if the click got past the modal dialog.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"dismiss todo {T}"})) << "the reminder took no click";
        QApplication::processEvents();
        // Dismissed, the window may already be deleted or only be hidden and waiting for deletion;
        // both count as closed.
        EXPECT_TRUE(reminder.isNull() || !reminder->isVisible());
        delete reminder.data();
    }
}
