#pragma once
// The main window's menus and every command in them. Each command is an
// entry of MenuCommand; its items are made here, in menu order, and stay
// disabled until a handler is bound to the command. A feature adds its
// command by binding a handler (menus.bind(MenuCommand::Backup, ...)); a new
// item is one entry in the enum and one line where its menu is built.
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace tilvaro::ui {

enum class MenuCommand {
    // The system menu (the toolbar's menu button) and its Tools submenu.
    Options,
    ShowDesktopCalendar,
    ShowDesktopClock,
    CompressDataFile,
    ChangePassword,
    ToggleSidebar,
    GoToDate, // also in the mini calendar's and the month grid's menus
    Backup,
    Restore,
    ImportFromOutlook,
    ExportToOutlook,
    SyncWithServer,
    CreateNewAccount,
    Logout,
    About,
    Help,
    Exit, // also in the tray menu
    // The mini calendar's menu.
    ToggleWeekNumbers,
    HideMiniCalendar,
    // The calendar list's menu.
    NewCalendar,
    OpenCalendar,
    DeleteCalendar,
    RenameCalendar,
    ChangeCalendarIcon,
    ChangeCalendarColor,
    HideSidebar,
    SwitchSidebarSide,
    ImportCalendarFromOutlook,
    ExportCalendarToOutlook,
    RefreshCalendars,
    // The month grid's menu.
    NewAppointment,
    ViewTodayAppointments,
    ViewAllAppointments,
    Print,
    ExportCalendarToHtml,
    // The tray icon's menu is the tray's own (ui/tray/TrayMenu).
};
inline constexpr int kMenuCommandCount = static_cast<int>(MenuCommand::ExportCalendarToHtml) + 1;

class MainMenus : public QObject {
    Q_OBJECT
public:
    /// The menus belong to `window` (and are found under it by their object names).
    explicit MainMenus(QWidget* window);

    /// Enables the command's items; triggering one calls the handler.
    void bind(MenuCommand command, std::function<void()> handler);
    bool isBound(MenuCommand command) const;
    /// The command's first item (the one in the menu listed first above).
    QAction* action(MenuCommand command) const;

    QMenu* systemMenu() const { return system_; }
    QMenu* miniCalendarMenu() const { return miniCalendar_; }
    QMenu* calendarListMenu() const { return calendars_; }
    QMenu* plannerMenu() const { return planner_; }

    /// The items that act on the selected calendar follow whether there is one.
    void setCalendarSelected(bool selected);
    /// The captions that name the other state.
    void setWeekNumbersShown(bool shown);
    void setSidebarOnLeft(bool left);
    /// Fills the Skins submenu: "Refresh skin" and the skins, the current one
    /// checked, then the choice of the desktop's window frame.
    void setSkins(const QStringList& names, const QString& current, bool desktopFrame = false);

signals:
    /// The Skins submenu is about to open (the owner calls setSkins()).
    void skinsMenuAboutToShow();
    void skinChosen(const QString& name);
    void skinRefreshRequested();
    /// "Use the Desktop's Window Frame" was switched on or off.
    void desktopFrameChosen(bool on);

private:
    QAction* add(QMenu* menu, MenuCommand command, const QString& text);

    std::array<std::vector<QAction*>, kMenuCommandCount> actions_;
    std::array<bool, kMenuCommandCount> bound_{};
    QMenu* system_;
    QMenu* skins_;
    QMenu* miniCalendar_;
    QMenu* calendars_;
    QMenu* planner_;
    QMenu* export_;
};

} // namespace tilvaro::ui
