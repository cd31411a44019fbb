#pragma once
// TfrmAlarmForm: one due reminder in a window of its own (its own task-bar
// entry, no owner). It shows the item and its notes, plays the item's sound
// once, and offers opening the item, dismissing the reminder for good,
// snoozing it or just closing the window.
#include "core/calendar/ReminderScheduler.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

/// What the reminder windows do with the program's items and reminder lists.
class ReminderHost {
public:
    virtual ~ReminderHost() = default;
    /// Opens the item in its editor; the editor reports an item that is gone.
    virtual void editAppointment(const std::string& key) = 0;
    /// The occurrence on `day` of the appointment, so that its editor can
    /// offer "this occurrence only"; by default the appointment itself.
    virtual void editOccurrence(const std::string& key, Date day)
    {
        (void)day;
        editAppointment(key);
    }
    virtual void editTodoItem(const std::string& key) = 0;
    /// The reminder ends (stored in the data file); for a series only this
    /// occurrence's.
    virtual void dismissReminder(bool isTodo, const std::string& key) = 0;
    /// The reminder comes back after the delay (an appointment's stored with
    /// it).
    virtual void snoozeReminder(bool isTodo, const std::string& key, int64_t delaySeconds) = 0;
};

/// The reminder's text as the window shows it, lines broken by "\r".
std::string ReminderText(const DueReminder& reminder);
/// The reminder's moment in words, for the window's text and the desktop
/// notification: "Tuesday,May 10,2005 09:30".
std::string ReminderTimeText(const DueReminder& reminder);

class ReminderWindow : public QWidget {
    Q_OBJECT
public:
    /// programFolder (ending in '/') is where a bare sound name is looked up;
    /// the player plays this window's sound only.
    ReminderWindow(ReminderHost& host, DueReminder reminder, std::string programFolder,
                   std::unique_ptr<SoundPlayer> player);
    ~ReminderWindow() override;

    /// Fills the window from the record and starts the sound; the caller
    /// shows the window.
    void setUp();
    /// Stops this window's sound (a newer reminder window has opened).
    void stopSound();

    const DueReminder& reminder() const { return reminder_; }
    const std::string& key() const;

    // "&Open Item", "&Dismiss", "&Snooze".
    void openItem();
    void dismiss();
    void snooze();

    QLabel* lb_text;
    QGroupBox* Panel1;
    QPlainTextEdit* mm_alarmtext;
    QPushButton* sb_viewdetail;
    QPushButton* sb_close;
    QLabel* Label2;
    QComboBox* comb_delayAlarm;
    QPushButton* sb_DelayAlarm;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    /// The window's outer size is 403 x 284 whatever frame the window
    /// manager draws; the frame is known only once the window is mapped.
    void fitOuterSize();

    ReminderHost& host_;
    bool outerSized_ = false;
    DueReminder reminder_;
    std::string programFolder_;
    std::unique_ptr<SoundPlayer> mp1_;
};

} // namespace tilvaro::ui
