#pragma once
// TfrmMain: the hub window. A toolbar of skin image buttons, a sidebar with
// the calendar list and the mini calendar, and a central area showing one of
// three function panels: the month grid (1), the todo panel (2) or the notes
// panel (3). It owns the account's data file connection, the calendar list,
// the month grid and the reminder lists.
#include "core/calendar/MonthGrid.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/util/DateTime.h"
#include "ui/app/AppShell.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QAction;

namespace tilvaro {
class SoundPlayer;
}

namespace tilvaro::ui {

class DocumentOpener;
class CalendarList;
class DayWatch;
class ImageButton;
class MonthGridView;
class TfrmEditPlan;

/// A head bar: the skin's head bar picture stretched, with a caption.
class HeadBar : public QWidget {
    Q_OBJECT
public:
    explicit HeadBar(const QString& caption, QWidget* parent = nullptr);
    void setCaption(const QString& caption, Qt::Alignment align = Qt::AlignCenter);
    QString caption() const { return caption_; }
    Qt::Alignment captionAlignment() const { return align_; }
    void setPicture(const QPixmap& picture);
    QSize sizeHint() const override;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString caption_;
    Qt::Alignment align_ = Qt::AlignCenter;
    QPixmap picture_;
};

/// A splitter bar drawn with the skin's picture; reports drags by the
/// distance from where the left button went down.
class SkinSplitter : public QWidget {
    Q_OBJECT
public:
    SkinSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    /// Width (vertical bar) or height (horizontal bar).
    void setThickness(int pixels);

signals:
    void dragStarted();
    /// Distance of the mouse from the press position, in global pixels.
    void dragged(int dx, int dy);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    QPixmap picture_;
    bool dragging_ = false;
    QPoint pressPos_;
};

/// What the entry sequence does for the main window's menu commands. A
/// command without a handler is shown disabled.
struct MainWindowActions {
    std::function<void()> options;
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
    /// An open connection; when empty the window connects the account's data file.
    std::unique_ptr<DataFile> connection;
    /// The account's file as the login check opened it, without its lock:
    /// start() makes it the connection once it holds the lock.
    std::unique_ptr<DataFile> openedAtLogin;
    /// The clock; local time by default.
    std::function<DateTime()> clock;
    /// Plays sounds for the editors; a Qt Multimedia player by default.
    std::shared_ptr<SoundPlayer> soundPlayer;
    MainWindowActions actions;
    /// Whether the tray icon is made (tests run without one).
    bool withTrayIcon = true;
};

class TfrmMain : public QWidget, public MainWindowBase {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowContext context, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // What the program's life needs of the main window.
    QWidget* widget() override { return this; }
    /// Connects the data file (unless the context brought a connection),
    /// builds the window and shows it when it shows at start. False when the
    /// data file could not be connected: the program ends.
    bool start() override;
    void saveState() override {}
    void closeOwnedWindows() override;
    void hideAll() override;
    std::optional<WindowBounds> formBounds() const override { return bounds(); }
    std::optional<FrameInsets> frameInsets() const override;
    DataFile* connection() override { return connection_.get(); }

    bool created() const { return created_; }
    /// The menu commands' handlers; set before start().
    MainWindowActions& actions() { return actions_; }
    /// Whether the window shows itself at start (bShowMainformOfterStart, or
    /// no tray to come back from).
    bool showAtStart() const;

    // The operations other parts call.
    void ShowFuncPanel(int kind);
    void ShowMainWindow();
    void HideToTray();
    void ToggleMainWindow();
    /// Covers the screen's work area, or goes back to the bounds before.
    void ToggleMaximize();
    bool maximized() const { return maximized_; }
    void PlaceSidebar();
    DateTime SelectedDate() const;
    void SetSelectedDate(const Date& date);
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

    int currentFuncPanel() const { return currentPanel_; }
    Date today() const { return today_; }
    db::Database& database() { return connection_->database(); }
    ReminderScheduler& reminders() { return reminders_; }
    Settings& settings() { return *settings_; }
    const MonthGridText& monthText() const { return monthText_; }
    /// The bounds to save (the restored ones while maximised).
    WindowBounds bounds() const;
    void setTodoHooks(ItemPanelHooks hooks) { todoHooks_ = std::move(hooks); }
    void setNotesHooks(ItemPanelHooks hooks) { notesHooks_ = std::move(hooks); }
    /// The editors open now.
    QList<TfrmEditPlan*> openEditors() const;
    /// Watches for the date changing while the program runs (null before start()).
    DayWatch* dayWatch() const { return dayWatch_; }

    // Widgets, by the names the window has always used.
    QWidget* pl_tools;
    QLabel* img_toolbar;
    ImageButton* imgbt_cal;
    ImageButton* imgbt_todo;
    ImageButton* imgbt_memo;
    ImageButton* imgbt_cfg;
    ImageButton* imgbt_last;
    ImageButton* imgbt_next;
    QLabel* img_searchbar_bg;
    QLineEdit* edt_search;
    ImageButton* bt_doSearch;
    QWidget* panel_left;
    QWidget* panel_listcal;
    HeadBar* img_left_heardbar;
    CalendarList* list_cal;
    SkinSplitter* img_leftcenter_splter;
    QWidget* panel_minical;
    HeadBar* img_minical_headbar;
    ImageButton* bt_minical_up;
    ImageButton* bt_minical_today;
    ImageButton* bt_minical_down;
    QCalendarWidget* cg1;
    SkinSplitter* img_splter_left;
    QWidget* Panel_main;
    QWidget* pl_cal;
    QLabel* lb_calCaption;
    MonthGridView* gd_cal;
    SkinSplitter* img_splter_right;
    QWidget* pl_right;
    HeadBar* img_rightheadbar;
    QWidget* tlb_todo;
    QWidget* tlb_note;
    QWidget* todolist;
    QWidget* pl_notes;
    SkinSplitter* img_splter_search;
    QWidget* pl_search;
    QMenu* pm_sysconfig;
    QMenu* pm_minical;
    QMenu* pm_cals;
    QMenu* pm_planner;
    QMenu* pm_systray;
    QSystemTrayIcon* sysTray = nullptr;

    /// The places the todo and notes panels are put into.
    QWidget* todoPanelSlot() const { return todolist; }
    QWidget* notesPanelSlot() const { return pl_notes; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmEditPlan* createPlanEditor();
    void showPlanEditor(TfrmEditPlan* ed);
    void FormCreate();
    void buildWidgets();
    void buildMenus();
    void buildShortcuts();
    void LoadMainSkin();
    void layoutToolbar();
    void placeMiniCalButtons();
    void setActiveLooks(bool active);
    void setSidebarWidth(int width);
    void setMiniCalHeight(int height);
    /// Sets the height and keeps it in panel_MiniCalHeigh.
    void storeMiniCalHeight(int height);
    /// Previous (-1) or next (+1) by the current panel.
    void step(int by);
    void stepMiniCalMonth(int months);
    bool inShownMonth(const Date& d) const;
    /// A day of the shown month becomes the selected date and the caption.
    void takeGridDay(int day);
    /// Reloads the visible todo (when todo is true) and notes lists.
    void reloadItemPanels(bool todo);
    void setWeekNumbers(bool on);
    void onGridDaySelected(int day);
    void onGridDoubleClicked(int day);
    void onMiniCalendarChanged();
    void updateMiniCalHeader();
    void markMiniCalToday();
    void gridMenu(const QPoint& globalPos);
    void calendarMenu(const QPoint& pos);
    void fillSkinsMenu(QMenu* menu);
    void RefreshSkin();
    void updatePanelCaptions();
    /// Panel 2 or 3: the todo list or the notes panel in pl_right.
    void showItemPanel(int kind, QWidget* panel, QWidget* toolbar, QWidget* other, QWidget* otherToolbar,
                       const ItemPanelHooks& hooks);
    void setFuncButtons(int kind);
    void shownCalendarsChanged();
    std::vector<std::string> visibleKeys() const;
    DateTime now() const;
    QString skinFolder() const;
    void onDayChanged(const Date& today);

    std::string programFolder_;
    std::string loginName_;
    std::string passwordDigest_;
    bool created_ = false;
    bool exiting_ = false;
    Settings* settings_;
    std::unique_ptr<DataFile> connection_;
    std::unique_ptr<DataFile> openedAtLogin_;
    std::function<DateTime()> clock_;
    std::shared_ptr<SoundPlayer> soundPlayer_;
    DocumentOpener* helpOpener_ = nullptr;
    MainWindowActions actions_;
    ItemPanelHooks todoHooks_;
    ItemPanelHooks notesHooks_;
    ReminderScheduler reminders_;
    MonthGridText monthText_;
    Date selected_;
    Date today_;
    int currentPanel_ = 0;
    bool maximized_ = false;
    QRect restoreBounds_;
    bool applicationActive_ = true;
    bool framesCreated_ = false;
    bool miniCalSync_ = false;
    int dragStartSize_ = 0;
    bool withTray_ = true;
    // Search bar placement from the skin.
    bool searchOnRight_ = true;
    int searchBarOffset_ = 10, btSearchOffset_ = 10, edtSearchOffset_ = 10;
    int cuts_[4] = {12, 12, 5, 10};
    QAction* actHideShowSidebar_ = nullptr;
    QAction* actSidebarSide_ = nullptr;
    QAction* actWeekNumbers_ = nullptr;
    DayWatch* dayWatch_ = nullptr;
};

/// The factory that puts this main window into the program's life.
MainWindowFactory TfrmMainFactory();

} // namespace tilvaro::ui
