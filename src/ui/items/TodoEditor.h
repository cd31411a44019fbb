#pragma once
// The todo editor: a window of its own, not modal, in which a
// todo item is created or changed. Several may be open at once; each is freed
// when it closes and writes nothing before OK.
#include "core/store/Records.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QToolButton;

namespace tilvaro::ui {

class TodoNotesHost;
class TodoPanel;
class TodoCompletionBar;

class TodoEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGroupHeightWithReminder = 267;
    static constexpr int kGroupHeight = 232;

    TodoEditor(TodoNotesHost& host, TodoPanel& panel);

    /// New mode: the item's defaults for a creation date-time.
    void startNew(DateTime creation);
    /// Edit mode: the values of the item's row.
    void startEdit(const std::string& key, const TTodoData& item);

    bool editMode() const { return editMode_; }
    const std::string& todoKey() const { return todoKey_; }

    /// OK: checks, stores and closes. False when the window stays open.
    bool save();
    /// "Test Sound": checks the sound text and plays it. False when refused.
    bool testSound();

    TodoCompletionBar* completionBar() const { return pb1_; }

    /// In edit mode, typed notes are stored into the item's row on their own
    /// once typing has paused this long, before OK: a crash or a killed
    /// process then loses at most the last moments of typing.
    static constexpr int kNotesAutoSaveDelayMs = 2000;
    void setNotesAutoSaveDelay(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillCalendars();
    void fillSounds();
    void onCompletedToggled(bool on);
    void onPercentChosen(int percent);
    void onReminderToggled(bool on);
    void onSoundToggled(bool on);
    void onEndDateChanged();
    void browseSound();
    void updateReminderEnabling();
    bool checkSoundText();
    TTodoData valuesOfControls() const;
    void storeTypedNotes();
    void centreOnHost();

    TodoNotesHost& host_;
    TodoPanel& panel_;
    std::string todoKey_;
    bool editMode_ = false;
    std::string storedNotes_; // what the row holds as far as this editor knows
    QTimer* notesAutoSave_ = nullptr;

    QTabWidget* tabs_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLineEdit* edtSub_ = nullptr;
    QComboBox* combCal_ = nullptr;
    QComboBox* combPri_ = nullptr;
    QDateEdit* dtDate_ = nullptr;
    QDateTimeEdit* dtCreate_ = nullptr;
    QCheckBox* chbComplete_ = nullptr;
    TodoCompletionBar* pb1_ = nullptr;
    QCheckBox* chbAlarm_ = nullptr;
    QDateEdit* dtAlarmDt_ = nullptr;
    QTimeEdit* dtAlarmTm_ = nullptr;
    QCheckBox* chbSound_ = nullptr;
    QComboBox* combSound_ = nullptr;
    QToolButton* sbSelect_ = nullptr;
    QToolButton* sbPlay_ = nullptr;
    QWidget* soundRow_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* btOk_ = nullptr;
    QPushButton* btCancel_ = nullptr;
};

} // namespace tilvaro::ui
