#pragma once
// New, open and delete for appointments: opens the editors (owned by the main
// window, centred on it) and reports what was stored so the views refresh.
#include "core/store/Database.h"
#include "ui/widgets/common/ItemCommands.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

class AccountSession;

class AppointmentEditor;
class CalendarList;

class AppointmentCommands : public QObject, public ItemCommands {
    Q_OBJECT
public:
    struct Context {
        /// The window the editors belong to and message boxes stand over.
        QWidget* owner = nullptr;
        /// Offers its calendars to the editor; its current one is a new appointment's.
        CalendarList* calendars = nullptr;
        /// The data file, the clock and the selected date (the editor's
        /// fallback for an end date); it is told of every change stored.
        AccountSession* session = nullptr;
        QString programFolder;
        SoundPlayer* soundPlayer = nullptr;
    };

    explicit AppointmentCommands(Context context);

    void newAppointment(DateTime at) override;
    void editAppointment(const std::string& key) override;
    void deleteAppointment(const std::string& subject, const std::string& key) override;

    /// The editors open now.
    QList<AppointmentEditor*> openEditors() const;

signals:
    /// An editor stored an appointment that starts on `start`.
    void saved(const tilvaro::Date& start);
    /// An appointment was deleted (from an editor or by deleteAppointment()).
    void deleted();

private:
    AppointmentEditor* createEditor();
    void showEditor(AppointmentEditor* editor);

    Context context_;
};

} // namespace tilvaro::ui
