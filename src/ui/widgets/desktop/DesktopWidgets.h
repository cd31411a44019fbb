#pragma once
// The main window's hold on the desktop widgets: it creates them after login
// when their settings say so, shows and hides them from its menus, tells them
// when items or the day changed, and closes them with their fades when the
// session ends.
#include "ui/widgets/desktop/DeskCalWindow.h"
#include "ui/widgets/desktop/DeskClockWindow.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tilvaro::ui {

class DesktopWidgets : public QObject {
    Q_OBJECT
public:
    DesktopWidgets(Settings& settings, std::string programFolder, DeskCalSource source,
                   std::unique_ptr<platform::DesktopPinning> pinning, QObject* parent = nullptr);
    ~DesktopWidgets() override;

    /// After login: the calendar when bShowDeskCal is set, the clock when
    /// bShowDeskClock is. They are not in the main window's first picture:
    /// they are made once that has been painted (or the loop found it
    /// hidden), or at once when anything asks for them before.
    void createAtLogin();
    /// The show/hide item: a shown calendar closes as by its own "Close";
    /// otherwise, when none exists, one is created and shown.
    void toggleCalendar();
    /// The text of the show/hide item for the current state.
    QString calendarToggleText() const;
    /// The same for the clock.
    void toggleClock();
    QString clockToggleText() const;
    /// Logout, account change, restore, exit: closed with fades, shown flags kept.
    void closeAll();

    /// Item changes (only while the calendar exists and is shown): the lists
    /// are read again and drawn once the event loop has repainted the main
    /// window, together for all changes until then (or at once when the
    /// calendar is asked for).
    void todosChanged();
    void notesChanged();
    void appointmentsChanged();
    /// Calendars ticked or deleted, options changed, an import: every list.
    void everythingChanged();
    /// The system date changed.
    void dayChanged(const Date& today);
    /// The application lost the focus.
    void redraw();

    DeskCalWindow* calendar();
    DeskClockWindow* clock();

signals:
    /// The clock's "Properties": the options dialog on its "DesktopClock" page.
    void clockPropertiesRequested();

private:
    /// Makes the widgets createAtLogin left for later.
    void createPending();
    bool calendarShown() const;
    enum OwedList : unsigned { Todos = 1, Notes = 2, Appointments = 4, Everything = 8 };
    void owe(unsigned lists);
    void reloadOwed();
    DeskClockWindow* newClock();

    Settings& settings_;
    std::string programFolder_;
    DeskCalSource source_;
    std::unique_ptr<platform::DesktopPinning> pinning_;
    QPointer<DeskCalWindow> calendar_;
    QPointer<DeskClockWindow> clock_;
    // What createAtLogin left for later.
    bool pendingCalendar_ = false;
    bool pendingClock_ = false;
    // The lists changed since the calendar last read them.
    unsigned owed_ = 0;
    bool reloadQueued_ = false;
};

} // namespace tilvaro::ui
