#pragma once
// The hub window. It coordinates its parts: the month shown (ShowMonth) and
// which function panel is current (month grid 1, todo panel 2, notes panel
// 3). The account's state (data file, calendars, selected date, today,
// reminder lists) is the AccountSession's; the views follow what it
// announces. The parts live in their own classes:
//   MainToolbar        the toolbar with the panel buttons and the search bar
//   Sidebar            calendar list and MiniCalendarPanel, with their splitters
//   PanelArea          month grid and the right-hand todo/notes panel
//   MainMenus          every menu and its commands (MenuCommand)
//   MainSkinLayout     what skin.ini says, applied by LoadMainSkin()
//   AppointmentCommands  new/open/delete appointment (the ItemCommands interface)
//   WindowPresence     show, hide to tray, maximise, close, the tray icon
//   MainFrame          the skin's frames, their buttons, moving and resizing
#include "core/calendar/MonthGrid.h"
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/util/DateTime.h"
#include "ui/mainwindow/WindowPresence.h"
#include "ui/session/AppShell.h"
#include "ui/session/PanelKind.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tilvaro {
class DesktopNotifications;
class ReminderScheduler;
class SoundPlayer;
} // namespace tilvaro
namespace tilvaro::platform {
class DesktopPinning;
class GlobalHotKeys;
} // namespace tilvaro::platform

namespace tilvaro::ui {

class AccountSession;
class AppointmentCommands;
class AppointmentEditor;
class CalendarList;
class DesktopWidgets;
class DocumentOpener;
class ItemCommands;
class MainFrame;
class MainMenus;
class MainToolbar;
class MonthController;
class MonthGridView;
class PanelArea;
class ReminderService;
class SearchController;
class Sidebar;
class TodoNotesMainHost;
class TrayController;
class WindowPresence;

/// What the entry sequence does for the main window's menu commands. A
/// command without a handler is shown disabled.
struct MainWindowActions {
    std::function<void()> options;
    /// The options dialog on a page of its own: 2 "DesktopCal", 3 "DesktopClock".
    std::function<void(int page)> optionsOnPage;
    std::function<void()> changePassword;
    std::function<void()> createNewAccount;
    std::function<void()> logout;
    std::function<void()> about;
    /// "Exit": ends the program through its ordinary exit sequence.
    std::function<void()> exitProgram;
    /// The window agreed to close at the end of the program.
    std::function<void()> closed;
};

/// Hooks of the todo and notes panels, which live in the main window's
/// slots todoPanelSlot() and notesPanelSlot().
struct ItemPanelHooks {
    /// Loads the list (LoadTodoList / the notes list) for the selected date.
    std::function<void()> load;
    /// Moves the list's selection by -1 or +1 (previous/next).
    std::function<void(int step)> move;
};

struct MainWindowContext {
    std::string programFolder; // ends in '/'
    Settings* settings = nullptr;
    std::string loginName;
    std::string passwordDigest;
    /// The application title ("Tilvaro 2.3 Build 1214"): the tray icon's hint.
    QString applicationTitle;
    /// An open connection; when empty the window connects the account's data file.
    std::unique_ptr<DataFile> connection;
    /// The account's file as the login check opened it, without its lock:
    /// start() makes it the connection once it holds the lock.
    std::unique_ptr<DataFile> openedAtLogin;
    /// Or where start() takes it from (the check may still run while the
    /// window is prepared).
    std::function<std::unique_ptr<DataFile>()> takeOpenedAtLogin;
    /// The clock (required).
    std::function<DateTime()> clock;
    /// Hands unused memory back to the system; nothing when empty.
    std::function<void()> trimWorkingSet;
    // The platform services (the window factory makes the system's; tests
    // put fakes here). A missing one is a service the window goes without.
    /// Plays sounds for the editors.
    std::shared_ptr<SoundPlayer> soundPlayer;
    /// A player of its own for each reminder window.
    std::function<std::unique_ptr<SoundPlayer>()> makeReminderPlayer;
    /// Desktop notifications of the reminders.
    std::shared_ptr<DesktopNotifications> notifications;
    /// Where the desktop calendar and clock stand among the windows.
    std::unique_ptr<platform::DesktopPinning> pinning;
    MainWindowActions actions;
    /// Whether the tray icon is made (tests run without one).
    bool withTrayIcon = true;
    /// The account's first login: the window shows at this start whatever
    /// bShowMainformOfterStart says, so a new user sees the program start.
    bool firstLogin = false;
    /// The global hot keys of the tray (no tray without them).
    std::shared_ptr<platform::GlobalHotKeys> hotKeys;
};

class MainWindow : public QWidget, public MainWindowBase {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the program's life needs of the main window.
    QWidget* widget() override { return this; }
    /// Connects the data file (unless the context brought a connection),
    /// builds the window and shows it when it shows at start. False when the
    /// data file could not be connected: the program ends.
    bool start() override;
    /// Builds what needs no data (the widgets, the todo and notes panels,
    /// the skin), while the automatic login's check may still run.
    void prepare() override;
    void saveState() override {}
    void closeOwnedWindows() override;
    void hideAll() override;
    std::optional<WindowBounds> formBounds() const override { return bounds(); }
    std::optional<FrameInsets> frameInsets() const override { return cuts_; }
    DataFile* connection() override;
    /// Lets go of the data file while it is copied, replaced or compacted;
    /// the reminder timer rests meanwhile. takeDataFileBack takes it again,
    /// redraws the panels from it and starts the timer, keeping the reminder
    /// lists; its failure is shown ("Datebase connection error,...").
    bool letGoOfDataFile();
    bool takeDataFileBack();

    bool created() const { return created_; }
    /// The menu commands' handlers; set before start().
    MainWindowActions& actions() { return actions_; }
    /// Whether the window shows itself at start (bShowMainformOfterStart, the
    /// account's first login, or no tray to come back from).
    bool showAtStart() const;
    const QString& applicationTitle() const { return applicationTitle_; }

    // The operations other parts call.
    void ShowFuncPanel(PanelKind kind);
    void ShowMainWindow();
    void HideToTray();
    void ToggleMainWindow();
    /// Covers the screen's work area, or goes back to the bounds before.
    void ToggleMaximize();
    bool maximized() const;
    void PlaceSidebar();
    /// The skin read again and applied.
    void RefreshSkin();
    /// The mini calendar's week numbers and their menu tick.
    void ShowWeekNumbers(bool on);
    DateTime SelectedDate() const;
    /// Moves the selected date; no view follows (the caller shows it).
    void SetSelectedDate(const Date& date);
    /// Moves the selected date, and every view that shows it follows: the
    /// month grid (its month, cell and caption), the mini calendar, and the
    /// todo and notes panels while they are shown.
    void SelectDate(const Date& date);
    void ShowMonth(const Date& date);
    void RefreshPanels();
    /// The todo and notes panels fill the central area or stand beside the
    /// month grid, as bNoteFullSize says.
    void applyFullSizeLayout();
    void SizeMonthGrid();
    void NewAppointment(DateTime at);
    void EditAppointment(const std::string& key);
    void DeleteAppointment(const std::string& subject, const std::string& key);
    /// Rebuilds today's appointment and todo reminder lists.
    void RebuildReminders();
    void RebuildTodayAppointments();

    // Commands.
    void GoToDate();
    void PreviousClick();
    void NextClick();
    void MiniCalPrevMonth();
    void MiniCalNextMonth();
    void MiniCalToday();
    void ToggleSidebar();
    /// bShowSlideBar := false; the sidebar and its splitter hide.
    void HideSidebar();
    void OpenHelp();
    /// What opens the help file (tests put another opener in it).
    DocumentOpener& helpOpener();
    /// Sets the mini calendar to a date (day 1 first, so no invalid day arises).
    void SetMiniCalendarDate(const Date& date);

    /// Nothing before the first panel is shown.
    std::optional<PanelKind> currentFuncPanel() const { return currentPanel_; }
    /// The account's shared state and its announcements.
    AccountSession& session() const { return *session_; }
    Date today() const;
    db::Database& database();
    ReminderScheduler& reminders();
    Settings& settings() { return *settings_; }
    const MonthGridText& monthText() const;
    /// The bounds to save (the restored ones while maximised).
    WindowBounds bounds() const;
    void setTodoHooks(ItemPanelHooks hooks) { todoHooks_ = std::move(hooks); }
    void setNotesHooks(ItemPanelHooks hooks) { notesHooks_ = std::move(hooks); }
    /// The editors open now.
    QList<AppointmentEditor*> openEditors() const;
    /// The reminder timer and windows (null before start()). Its timer is
    /// the one place that notices a new day, which the session announces.
    ReminderService* reminderService() const { return reminderService_; }
    /// The desktop calendar and clock (null before start()).
    DesktopWidgets* desktopWidgets() const { return desktopWidgets_; }
    /// The tray icon, its menu and the hot keys (null without a tray).
    TrayController* tray() const { return tray_; }

    // The parts (null before start(), but for the menus).
    CalendarList* calendarList() const;
    Sidebar* sidebar() const { return sidebar_; }
    /// Ends in '/'.
    const std::string& programFolder() const { return programFolder_; }
    PanelArea* panelArea() const { return panels_; }
    /// Every menu command; a feature binds its own (MenuCommand) here.
    MainMenus* menus() const { return menus_; }
    /// The skin's frames around the window.
    MainFrame* frame() const { return presence_->frame(); }
    ItemCommands* itemCommands() const;
    /// The search box, the result panel and their commands.
    SearchController* searchController() const { return search_; }
    /// The todo and notes panels and the sticky notes (null before start()).
    TodoNotesMainHost* itemPanels() const { return itemPanels_; }
    /// The places the todo and notes panels are put into.
    QWidget* todoPanelSlot() const;
    QWidget* notesPanelSlot() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void buildWidgets();
    void LoadMainSkin();
    void setActiveLooks(bool active);
    /// Previous (-1) or next (+1) by the current panel.
    void step(int by);
    /// Reloads the visible todo (when todo is true) and notes lists.
    void reloadItemPanels(bool todo);
    /// Every view subscribes to the session's announcements, once, here.
    void subscribeViews();
    void updatePanelCaptions();
    DateTime now() const;
    QString skinFolder() const;
    void startReminders();
    void onDayChanged(const Date& today);
    void trimWorkingSet();
    void showError(const std::exception& e);

    std::string programFolder_;
    QString applicationTitle_;
    std::string loginName_;
    std::string passwordDigest_;
    bool created_ = false;
    bool stickyNotesReopened_ = false;
    Settings* settings_;
    std::unique_ptr<DataFile> connection_; // until start() hands it to the session
    std::unique_ptr<DataFile> openedAtLogin_;
    std::function<std::unique_ptr<DataFile>()> takeOpenedAtLogin_;
    std::unique_ptr<DataFile> loginFile()
    {
        return openedAtLogin_ || !takeOpenedAtLogin_ ? std::move(openedAtLogin_) : takeOpenedAtLogin_();
    }
    std::function<DateTime()> clock_;
    std::function<void()> trimWorkingSet_;
    std::shared_ptr<SoundPlayer> soundPlayer_;
    std::function<std::unique_ptr<SoundPlayer>()> makeReminderPlayer_;
    std::shared_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<platform::DesktopPinning> pinning_;
    DocumentOpener* helpOpener_ = nullptr;
    MainWindowActions actions_;
    ItemPanelHooks todoHooks_;
    ItemPanelHooks notesHooks_;
    AccountSession* session_ = nullptr;
    std::optional<PanelKind> currentPanel_;
    bool framesCreated_ = false;
    bool withTray_ = true;
    bool firstLogin_ = false;
    FrameInsets cuts_{12, 12, 5, 10};

    WindowPresence* presence_;
    MainToolbar* toolbar_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    PanelArea* panels_ = nullptr;
    MonthGridView* grid_ = nullptr;
    MonthController* month_ = nullptr;
    MainMenus* menus_ = nullptr;
    AppointmentCommands* appointments_ = nullptr;
    ReminderService* reminderService_ = nullptr;
    DesktopWidgets* desktopWidgets_ = nullptr;
    std::shared_ptr<platform::GlobalHotKeys> hotKeys_;
    TrayController* tray_ = nullptr;
    SearchController* search_ = nullptr;
    TodoNotesMainHost* itemPanels_ = nullptr;
};

} // namespace tilvaro::ui
