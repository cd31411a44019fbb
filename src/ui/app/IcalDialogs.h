#pragma once
// The iCalendar exchange dialogs: the import reads an .ics file into the
// account (a new calendar for the new items, items of a known UID updated in
// place); the export writes the items of chosen calendars to an .ics file.
// Both keep the layout of the program's exchange dialogs: kinds to tick, a
// calendar list (export), a progress label and gauge.
#include "core/store/Calendars.h"
#include "core/store/Database.h"

#include <QDialog>

#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tilvaro::ui {

/// What both dialogs end in: the progress label and gauge, and the start and
/// cancel buttons.
class ExchangeDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* labProc = nullptr;
    QProgressBar* gg1 = nullptr;
    QPushButton* bt_start = nullptr;
    QPushButton* bt_cancel = nullptr;

protected:
    using QDialog::QDialog;
    /// Adds them to the layout; `started` runs on the start button.
    void addProgressAndButtons(QBoxLayout* layout, const QString& label, const QString& start,
                               const std::function<void()>& started);
    /// Shown at once: the work runs on this thread.
    void progress(int value, const QString& text);
};

class TfrmImportICalendar : public ExchangeDialog {
    Q_OBJECT
public:
    /// `imported` runs after a successful import, for the views to reload.
    TfrmImportICalendar(db::Database& db, std::function<void()> imported, QWidget* parent = nullptr);

    QCheckBox* chb_cal;
    QCheckBox* chb_task;
    QCheckBox* chb_note;

public slots:
    void StartImport();

private:
    db::Database& db_;
    std::function<void()> imported_;
};

class TfrmExportICalendar : public ExchangeDialog {
    Q_OBJECT
public:
    /// `calendars` is the main window's list (names, keys and ticks) as it
    /// is when the dialog is made.
    TfrmExportICalendar(db::Database& db, const std::vector<CalendarEntry>& calendars, Date today,
                        QWidget* parent = nullptr);

    QCheckBox* chb_cal;
    QCheckBox* chb_task;
    QCheckBox* chb_note;
    QCheckBox* chb_lunardates;
    QListWidget* list_cal;

public slots:
    void StartExport();

private:
    db::Database& db_;
    Date today_;
};

} // namespace tilvaro::ui
