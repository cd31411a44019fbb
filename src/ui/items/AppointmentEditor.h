#pragma once
// AppointmentEditor: the non-modal window in which one appointment is created,
// changed or deleted. Several can be open at once.
#include "core/calendar/AppointmentStore.h"
#include "core/util/Messages.h"

#include <QDate>
#include <QDialog>
#include <QIcon>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

class AppointmentEditor : public QDialog {
    Q_OBJECT
public:
    struct CalendarEntry {
        QString name;
        QString key;
        QIcon icon;
    };

    /// The calendars in calendar-list order; sounds offered from the program
    /// folder's Res/Sound/.
    AppointmentEditor(db::Database* db, const QString& programFolder, SoundPlayer* player,
                      const std::vector<CalendarEntry>& calendars);
    ~AppointmentEditor() override;

    /// A new appointment at `at` (its time of day, or `now`'s when it is
    /// 00:00:00), in the calendar at `calendarRow` (-1: the first).
    void setupNew(DateTime at, DateTime now, int calendarRow);
    /// An existing appointment; the end-date picker falls back to the
    /// selected date + 3 days. A Gregorian series that occurs on the
    /// selected date is shown at that occurrence: OK and Delete then ask
    /// whether this occurrence only or the whole series is meant.
    void setupEdit(const std::string& key, const AppointmentFields& row, const Date& selectedDate);
    /// The occurrence being edited; none for a whole row.
    std::optional<DateTime> occurrence() const { return occurrence_; }

    bool editMode() const { return editMode_; }
    /// The day from which the lunar choice shows the next occurrences
    /// (the current date unless set).
    void setToday(const Date& today);
    const std::string& planKey() const { return planKey_; }

    // The controls, by the names the window has always used.
    QLineEdit* SubjectEdit;
    QComboBox* comb_cal;
    QDateEdit* dt_startdt;
    QTimeEdit* dt_startTm;
    QCheckBox* chb_allday;
    QCheckBox* cb_alarm;
    QCheckBox* chb_alarmSoundEnable;
    QComboBox* cb_alarmSound;
    QToolButton* SpeedButton1;
    QToolButton* sb_prePlay;
    QCheckBox* cb_realarm;
    QComboBox* comb_repeatType;
    QCheckBox* cb_alarmend;
    QDateEdit* dt_alarmend;
    QPlainTextEdit* NotesMemo;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;
    QPushButton* bt_del;
    // The lunar choice: Gregorian or lunar dating, and for a lunar date its
    // start year (the Gregorian year its lunar year begins in), month, day,
    // recurrence and, for a monthly series, its end.
    QComboBox* comb_dateKind;
    QWidget* lunarArea;
    QSpinBox* sp_lunarYear;
    QComboBox* comb_lunarMonth;
    QComboBox* comb_lunarDay;
    QComboBox* comb_lunarRepeat;
    QCheckBox* cb_lunarEnd;
    QDateEdit* dt_lunarEnd;
    QLabel* lb_lunarNote;
    QLabel* lb_lunarNext;
    QTabWidget* tabs;
    QWidget* reminderArea;
    QWidget* recurrenceArea;
    QFrame* separator;
    QGroupBox* groupBox;
    // The end (or a duration), the lead time of the reminder and the richer
    // repeats.
    QCheckBox* cb_end;
    QDateEdit* dt_enddt;
    QTimeEdit* dt_endTm;
    QLabel* lb_duration;
    QComboBox* comb_alarmLead;
    QSpinBox* sp_alarmLead;
    QComboBox* comb_allDayAlarm;
    QTimeEdit* dt_allDayAlarmTm;
    QSpinBox* sp_every;
    QLabel* lb_everyUnit;
    QWidget* weekdayRow;
    QCheckBox* cb_weekday[7]; // Monday first
    QComboBox* comb_monthBy;
    QCheckBox* cb_count;
    QSpinBox* sp_count;

    /// The fields OK would write now (the time already at 00:00 for all-day).
    AppointmentFields fieldsToSave() const;

public slots:
    void bt_okClick();
    void bt_delClick();
    void sb_prePlayClick();
    void SpeedButton1Click();

signals:
    /// Stored: the date of the appointment's start.
    void saved(const QDate& start);
    void deleted();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void applyReminderLayout();
    void applyRecurrenceLayout();
    void applyAllDay();
    void relayoutHeight();
    void applyDateKind();
    void updateLunarInfo();
    bool lunarChosen() const;
    void applyLeadChoice();
    void applyRepeatChoice();
    void updateDuration();
    void startMoved();
    /// The lead time the controls give, in minutes before the start.
    int leadMinutes() const;
    void showLead(int minutes, bool allDay);
    /// "Yes" this occurrence only, "No" the whole series, "Cancel" neither.
    MessageAnswer askOccurrenceOrSeries(const QString& what) const;
    /// The next Gregorian days of the lunar choice, from today on, as the
    /// month grid places them; at most `count`.
    std::vector<Date> nextLunarDays(int count) const;

    db::Database* db_;
    QString programFolder_;
    SoundPlayer* player_;
    std::string planKey_;
    bool editMode_ = false;
    bool layoutActive_ = false;
    int beforeStyle_ = 0;
    Date today_;
    std::optional<DateTime> occurrence_;
    DateTime seriesStart_;
    std::string exceptDates_;
    // The start as last shown, so that moving it moves the end along.
    DateTime shownStart_;
};

} // namespace tilvaro::ui
