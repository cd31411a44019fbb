/*
 * Ties the main window together: it owns the session with the data file, builds the toolbar,
 * sidebar and panels, and passes most of the work on to helpers for the month, search,
 * appointments, skin and window presence. The constructor makes only the session, the menus and
 * the presence; start() opens the data file, and FormCreate() then builds the widgets and connects
 * the views. From there, session signals and toolbar clicks lead to ShowMonth() or to the load and
 * move hooks of the to-do and notes panels. Teardown runs in a fixed order, because the helpers
 * use the session and the open file.
 */
#include "ui/mainwindow/MainWindow.h"

#include "core/store/DataStore.h"
#include "platform/qt/DesktopPinning.h"
#include "ui/calendar/ReminderService.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/AppointmentCommands.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/DesktopCalendarCommands.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainSkin.h"
#include "ui/mainwindow/MainToolbar.h"
#include "ui/mainwindow/MainWindowCommands.h"
#include "ui/mainwindow/MainWindowTray.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/mainwindow/MonthController.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/mainwindow/WindowPresence.h"
#include "ui/session/AccountSession.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/common/AfterActivation.h"
#include "ui/widgets/common/AfterFirstPaint.h"
#include "ui/widgets/common/GoToDateDialog.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/OpenDocument.h"
#include "ui/widgets/common/QtDates.h"
#include "ui/widgets/desktop/DesktopWidgets.h"
#include "ui/widgets/skin/SkinSplitter.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

namespace tilvaro::ui {

// Takes over what the context holds, but keeps only a pointer to the settings, so the caller's
// Settings must outlive the window. No child widget exists after this; calendarList() and the
// panel slots give null until prepare() has run.
MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(context.programFolder)),
      applicationTitle_(std::move(context.applicationTitle)), loginName_(std::move(context.loginName)),
      passwordDigest_(std::move(context.passwordDigest)), settings_(context.settings),
      connection_(std::move(context.connection)), openedAtLogin_(std::move(context.openedAtLogin)),
      takeOpenedAtLogin_(std::move(context.takeOpenedAtLogin)), clock_(std::move(context.clock)),
      trimWorkingSet_(std::move(context.trimWorkingSet)), soundPlayer_(std::move(context.soundPlayer)),
      makeReminderPlayer_(std::move(context.makeReminderPlayer)),
      notifications_(std::move(context.notifications)), pinning_(std::move(context.pinning)),
      actions_(std::move(context.actions)), withTray_(context.withTrayIcon), firstLogin_(context.firstLogin),
      hotKeys_(std::move(context.hotKeys))
{
    setObjectName(QStringLiteral("frmMain"));
    // A login name of "Ann" gives "Tilvaro - Ann"; an empty one gives the bare program name.
    setWindowTitle(loginName_.empty() ? QStringLiteral("Tilvaro")
                                      : QStringLiteral("Tilvaro - ") + QString::fromStdString(loginName_));
    SubstituteSkinFonts();
    if (!settings_) {
        // One object for the whole process: windows made without settings share it, along with
        // whatever they change in it. It must be in place before the session and the presence
        // below take their references.
        static Settings defaults;
        settings_ = &defaults;
    }
    session_ = new AccountSession(*settings_, programFolder_, clock_, this);
    connect(session_, &AccountSession::failed, this,
            [this](const QString& why) { ShowMessageBox(this, why, MessageKind::Error); });
    // Features bind their menu commands before start() as well as after.
    menus_ = new MainMenus(this);
    // The actions are set after construction: read them when they are used.
    presence_ = new WindowPresence(*this, *settings_,
                                   {[this] { trimWorkingSet(); },
                                    [this] {
                                        if (actions_.exitProgram)
                                            actions_.exitProgram();
                                    },
                                    [this] {
                                        if (actions_.closed)
                                            actions_.closed();
                                    }});
}

// Returns false only when no data file could be opened. Errors while the window is built are shown
// by FormCreate() and still give true, and a second call does nothing.
bool MainWindow::start()
{
    if (created_)
        return true;
    // The caller may hand over a file that is already open; otherwise it is opened here with the
    // login name and password digest.
    if (!connection_) {
        UiMessageSink sink(nullptr);
        connection_ = ConnectDataFile(programFolder_, settings_->DataFilePassword, loginName_,
                                      passwordDigest_, sink, std::chrono::seconds(10), loginFile());
        if (!connection_) {
            // The program ends; the next start must not log in automatically.
            settings_->bAutoLogin = false;
            return false;
        }
    }
    // Today first: opening reads the calendars; today's lists and the
    // reminder lists are built once, after the window's first picture, which
    // needs none of them.
    session_->startDay(now().date());
    // The session owns the connection from here on. Later code must ask connection(), not
    // connection_.
    session_->open(std::move(connection_), true);
    FormCreate();
    created_ = true;
    // The two callbacks below are set up whether or not the window is shown now, so a start into
    // the tray still gets its lists and sticky notes.
    if (showAtStart())
        ShowMainWindow();
    AfterFirstPaint(*this, [this] { session_->buildOwedLists(); });
    // The main window's activation raises it: notes shown before it would lie
    // underneath, looking lost.
    AfterActivation(*this, std::chrono::seconds(2), [this] {
        stickyNotesReopened_ = true;
        if (itemPanels_)
            itemPanels_->reopenStickyNotes(loginName_);
    });
    return true;
}

// Qt deletes the child objects only after this body, so whatever uses the session or the data file
// is ended here first, and the file is closed last.
MainWindow::~MainWindow()
{
    // The tray gives its hot keys back while they still exist.
    presence_->setTray(nullptr);
    delete tray_;
    tray_ = nullptr;
    // The reminder windows act on the lists and the data file.
    delete reminderService_;
    for (AppointmentEditor* ed : openEditors())
        delete ed;
    if (itemPanels_)
        itemPanels_->detach();
    // The session gives the ownership back, so that the file is disconnected here, after its users
    // are gone.
    if (std::unique_ptr<DataFile> connection = session_->close()) {
        UiMessageSink sink(nullptr);
        DisconnectDataFile(connection, sink);
    }
}

DataFile* MainWindow::connection()
{
    return session_->connection();
}

// Call it only while connection() is not null, as the pointer is used unchecked.
db::Database& MainWindow::database()
{
    return session_->connection()->database();
}

ReminderScheduler& MainWindow::reminders()
{
    return session_->reminders();
}

Date MainWindow::today() const
{
    return session_->today();
}

bool MainWindow::letGoOfDataFile()
{
    return session_->letGoOfDataFile();
}

// The counterpart of letGoOfDataFile(). It gives false without a message when the session has no
// connection, and false with the reason when reopening throws. On success the panels are loaded
// again, because the file may have changed in between.
bool MainWindow::takeDataFileBack()
{
    if (!session_->connection())
        return false;
    try {
        session_->takeDataFileBack();
    } catch (const std::exception& e) {
        // Why, after the fixed text: a restart does not help a file that
        // another copy holds or that is gone.
        ShowMessageBox(this,
                       QStringLiteral("Datebase connection error,please restart tilvaro\r") +
                           QString::fromUtf8(e.what()),
                       MessageKind::Information);
        return false;
    }
    RefreshPanels();
    return true;
}

void MainWindow::closeOwnedWindows()
{
    // Only the end of the program closes the owned windows; the close that
    // follows ends the window instead of hiding it.
    presence_->setExiting();
    for (AppointmentEditor* ed : openEditors())
        ed->close();
    // Ended before the notes of the last session came back, the list of them
    // stays for the next start.
    if (stickyNotesReopened_ && itemPanels_)
        itemPanels_->closeStickyNotes(loginName_);
    // Faded out with their shown flags kept: they open again after the next login.
    if (desktopWidgets_)
        desktopWidgets_->closeAll();
}

void MainWindow::hideAll()
{
    presence_->hideAll();
}

// The program's time comes from the clock of the context. It is called unchecked, unlike the
// optional trimWorkingSet_, so the context must supply one.
DateTime MainWindow::now() const
{
    return clock_();
}

void MainWindow::trimWorkingSet()
{
    if (trimWorkingSet_)
        trimWorkingSet_();
}

void MainWindow::showError(const std::exception& e)
{
    ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
}

// Null until buildWidgets() has made the sidebar.
CalendarList* MainWindow::calendarList() const
{
    return sidebar_ ? sidebar_->calendarList() : nullptr;
}

ItemCommands* MainWindow::itemCommands() const
{
    return appointments_;
}

QWidget* MainWindow::todoPanelSlot() const
{
    return panels_ ? panels_->todoSlot() : nullptr;
}

QWidget* MainWindow::notesPanelSlot() const
{
    return panels_ ? panels_->notesSlot() : nullptr;
}

// Brings the window to its first state from the settings. The order matters: the tray comes first,
// prepare() makes the widgets that the following lines use without a check, and the signals are
// connected once the panel is chosen. An exception skips the steps after it.
void MainWindow::FormCreate()
{
    try {
        // Without hot keys there is no tray icon either, even when one is asked for; showAtStart()
        // then shows the window.
        if (withTray_ && hotKeys_) {
            tray_ = AttachTray(*this, *session_, *hotKeys_, [this] { trimWorkingSet(); });
            presence_->setTray(tray_);
        }

        // mkpath() also succeeds when the folder is already there, so the message means a real
        // failure.
        if (!QDir().mkpath(QString::fromStdString(programFolder_ + "icon")))
            ShowMessageBox(this, QStringLiteral("Can not create dir of \"icon\"."), MessageKind::Error);

        // The commands and keys bound next, and the list fetched after them, need the widgets made
        // here.
        prepare();
        BindMainWindowCommands(*this);
        BindMainWindowKeys(*this);

        CalendarList* list = calendarList();
        // A size outside 8 to 128 is replaced in the settings too: 4 or 200 becomes 16, while 8
        // and 128 stay.
        if (settings_->calIconSize < 8 || settings_->calIconSize > 128)
            settings_->calIconSize = 16;
        list->setCalendarIconSize(settings_->calIconSize);

        list->setIsShowing([this] { return isVisible(); });
        list->setCatalogue(&session_->calendars());
        list->reloadCalendarIcons();
        // The grid takes its pictures from the list, so this has to follow the catalogue and the
        // icon reload above.
        grid_->setImages(list->smallImages());

        sidebar_->miniCalendar()->markToday(today());
        SetMiniCalendarDate(today());

        PlaceSidebar();
        // Opens the gate in setActiveLooks(), which ignores changes of the application's state
        // until now.
        framesCreated_ = true;

        presence_->setStartBounds(WindowBounds{settings_->formLeft, settings_->formTop, settings_->formWidth,
                                               settings_->formHeight},
                                  QSize(300, 250));
        toolbar_->showPanel(PanelKind::Month);

        sidebar_->setMiniCalendarHeight(settings_->panel_MiniCalHeigh);
        sidebar_->setWidth(settings_->panel_SlideBarWidth);
        sidebar_->setShown(settings_->bShowSlideBar);
        ShowWeekNumbers(settings_->bMiniCalShowWeeks);
        sidebar_->miniCalendar()->setLunarTips(settings_->bShowLunarDays);

        // A stored number that stands for no panel falls back to the month.
        const PanelKind kind = PanelKindOf(settings_->currentShowingFuncPanel).value_or(PanelKind::Month);
        // The month panel draws the month itself; drawing it here as well
        // would collect a full month twice at every start.
        if (kind != PanelKind::Month)
            ShowMonth(today());
        ShowFuncPanel(kind);

        startReminders();
        subscribeViews();
        // With this window as the context object, Qt drops the connection when the window goes, so
        // the lambda cannot run on a dead one.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            setActiveLooks(s == Qt::ApplicationActive);
            if (s != Qt::ApplicationActive)
                search_->restoreSearchBox();
            if (s != Qt::ApplicationActive && desktopWidgets_)
                desktopWidgets_->redraw();
        });

        // The pinning is moved away, so the desktop widgets can be attached just once.
        if (pinning_)
            desktopWidgets_ = AttachDesktopWidgets(*this, *session_, std::move(pinning_));
    } catch (const std::exception& e) {
        // The window stays usable with whatever was built; the reason is shown.
        showError(e);
    }
}

// Builds the widgets on the first call; toolbar_ being set marks that as done. The skin comes last
// because it is applied to the toolbar, sidebar and panels.
void MainWindow::prepare()
{
    if (toolbar_)
        return;
    buildWidgets();
    itemPanels_ = new TodoNotesMainHost(*this, *session_, soundPlayer_.get());
    LoadMainSkin();
}

// Creates the widgets first and the controllers after them, since SearchController,
// MonthController and AppointmentCommands are handed widgets that must already exist.
void MainWindow::buildWidgets()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    toolbar_ = new MainToolbar(this);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    sidebar_ = new Sidebar(*settings_, body);
    panels_ = new PanelArea(body);
    grid_ = panels_->grid();
    bodyLayout->addWidget(sidebar_);
    bodyLayout->addWidget(sidebar_->splitter());
    bodyLayout->addWidget(panels_, 1);
    // The toolbar and the body must be the two items of this layout: the skin takes the toolbar
    // out and puts it back at index 0 or 1, above or below the body.
    root->addWidget(toolbar_);
    // The stretch of 1 gives the body the height left over by the toolbar, as the panels get the
    // width left over by the sidebar.
    root->addWidget(body, 1);
    CalendarList* list = sidebar_->calendarList();
    QCalendarWidget* mini = sidebar_->miniCalendar()->findChild<QCalendarWidget*>();
    // Tab goes from the calendar list to the month and on to the mini calendar.
    setTabOrder(list, grid_);
    setTabOrder(grid_, mini);

    search_ = new SearchController(*this, *toolbar_, *panels_, programFolder_);
    connect(toolbar_, &MainToolbar::panelRequested, this, &MainWindow::ShowFuncPanel);
    connect(toolbar_, &MainToolbar::previousRequested, this, &MainWindow::PreviousClick);
    connect(toolbar_, &MainToolbar::nextRequested, this, &MainWindow::NextClick);
    connect(toolbar_, &MainToolbar::systemMenuRequested, this,
            [this](const QPoint& at) { menus_->systemMenu()->popup(at); });

    connect(sidebar_->miniCalendar(), &MiniCalendarPanel::menuRequested, this,
            [this](const QPoint& at) { menus_->miniCalendarMenu()->popup(at); });
    // The controller reaches the window only through these callbacks, in the order visible, reload
    // panels, new appointment, edit appointment and trim memory.
    month_ = new MonthController(
        *session_, *settings_, *grid_, *panels_, *sidebar_->miniCalendar(), *list,
        {[this] { return isVisible(); }, [this](bool todo) { reloadItemPanels(todo); },
         [this](DateTime at) { NewAppointment(at); },
         [this](const std::string& key) { EditAppointment(key); }, [this] { trimWorkingSet(); }},
        this);
    connect(grid_, &MonthGridView::menuRequested, this,
            [this](const QPoint& at) { menus_->plannerMenu()->popup(at); });

    // Head bar presses toggle or hide the sidebar.
    connect(panels_, &PanelArea::sidebarToggleRequested, this, &MainWindow::ToggleSidebar);
    connect(sidebar_, &Sidebar::hideRequested, this, &MainWindow::HideSidebar);

    appointments_ = new AppointmentCommands(
        {this, list, session_, QString::fromStdString(programFolder_), soundPlayer_.get()});
}

// Called late in FormCreate(), so session signals sent while the window is being built do not draw
// the views through these connections.
void MainWindow::subscribeViews()
{
    AccountSession* s = session_;
    // The desktop calendar, the tray and the panels subscribe where they are attached.
    connect(s, &AccountSession::appointmentsChanged, this, [this] { ShowMonth(session_->selectedDate()); });
    connect(s, &AccountSession::calendarsChanged, this, [this](CalendarCatalogue::Change what) {
        grid_->setImages(session_->calendars().smallImages());
        // New icons need no reload of the items; the pictures given to the grid above are enough.
        // Other changes can alter what the panels list.
        if (what != CalendarCatalogue::Change::Icons)
            RefreshPanels();
    });
    connect(s, &AccountSession::selectedDateChanged, month_, &MonthController::followSelectedDate);
    connect(s, &AccountSession::dayChanged, this, &MainWindow::onDayChanged);
}

QString MainWindow::skinFolder() const
{
    return MainSkinFolder(programFolder_, *settings_);
}

// May also change current_mainskin_Name, when the chosen skin cannot be used. The cast holds
// because buildWidgets() gave the window a QVBoxLayout, which is a QBoxLayout.
void MainWindow::LoadMainSkin()
{
    cuts_ = ApplyMainSkin(programFolder_, *settings_,
                          {static_cast<QBoxLayout*>(layout()), toolbar_, sidebar_, panels_, frame()}, this)
                .cuts;
}

void MainWindow::RefreshSkin()
{
    LoadMainSkin();
    toolbar_->arrange();
    // ApplyMainSkin() returns before placing these buttons when even the default skin lacks a
    // picture, so they are placed here in either case.
    sidebar_->miniCalendar()->placeButtons();
}

bool MainWindow::showAtStart() const
{
    // One reason is enough. Without a tray icon the window is shown whatever the setting says, as
    // the user could not call it up from there.
    return settings_->bShowMainformOfterStart || firstLogin_ || !presence_->hasTrayIcon();
}

// ---------------------------------------------------------------- panels

void MainWindow::ShowFuncPanel(PanelKind kind)
{
    // The visibility counts because the first call comes from FormCreate() while the window is
    // hidden. currentPanel_ may equal the wanted panel then, although nothing has been drawn yet.
    if (isVisible() && kind == currentPanel_)
        return;
    currentPanel_ = kind;
    settings_->currentShowingFuncPanel = StoredNumber(kind);
    search_->CloseSearchPanel();
    toolbar_->showPanel(kind);
    CalendarList* list = calendarList();
    if (kind == PanelKind::Month) {
        list->show();
        list->raise();
        panels_->showMonthPanel();
        // The grid gets its size before the month is drawn into it.
        SizeMonthGrid();
        ShowMonth(session_->selectedDate());
        return;
    }
    if (kind == PanelKind::TodoItems)
        list->show();
    panels_->showItemPanel(kind);
    panels_->showItemCaption(kind, *settings_, session_->selectedDate());
    applyFullSizeLayout();
    // The hooks are read at each call. A panel without a load hook is shown all the same, just not
    // filled from here.
    const ItemPanelHooks& hooks = kind == PanelKind::TodoItems ? todoHooks_ : notesHooks_;
    if (hooks.load)
        hooks.load();
}

void MainWindow::applyFullSizeLayout()
{
    panels_->setFullSize(settings_->bNoteFullSize);
    // The month is drawn for the selected date unless the item panel takes the full size.
    if (!settings_->bNoteFullSize)
        ShowMonth(session_->selectedDate());
}

void MainWindow::PlaceSidebar()
{
    sidebar_->place();
    menus_->setSidebarOnLeft(settings_->bNavPanelLeft);
}

void MainWindow::ToggleSidebar()
{
    if (settings_->bShowSlideBar) {
        HideSidebar();
    } else {
        settings_->bShowSlideBar = true;
        // The setting is changed first, since the sidebar was built with the same settings object
        // and is placed anew here.
        PlaceSidebar();
    }
}

void MainWindow::HideSidebar()
{
    settings_->bShowSlideBar = false;
    sidebar_->setShown(false);
}

// Keeps the mini calendar and its menu entry in step. The setting itself is not written here, so a
// caller that wants the choice remembered must store it.
void MainWindow::ShowWeekNumbers(bool on)
{
    sidebar_->miniCalendar()->setWeekNumbers(on);
    menus_->setWeekNumbersShown(on);
}

void MainWindow::setActiveLooks(bool active)
{
    // The toolbar may not exist before framesCreated_ is set.
    if (framesCreated_)
        toolbar_->setActiveLooks(active);
}

// ---------------------------------------------------------------- the month

DateTime MainWindow::SelectedDate() const
{
    return DateTime::fromDate(session_->selectedDate());
}

void MainWindow::SetSelectedDate(const Date& date)
{
    session_->setSelectedDateQuietly(date);
}

void MainWindow::SelectDate(const Date& date)
{
    session_->selectDate(date);
}

void MainWindow::SizeMonthGrid()
{
    grid_->sizeMonthGrid();
}

void MainWindow::ShowMonth(const Date& date)
{
    month_->showMonth(date);
}

const MonthGridText& MainWindow::monthText() const
{
    return month_->text();
}

// Loads again just what is on show. A hidden panel is left alone, because ShowFuncPanel() loads it
// when it is opened.
void MainWindow::RefreshPanels()
{
    if (panels_->monthShown())
        ShowMonth(session_->selectedDate());
    reloadItemPanels(true);
}

// The flag holds back the to-do panel only: with false, shown notes are still loaded and a shown
// to-do list is not.
void MainWindow::reloadItemPanels(bool todo)
{
    if (todo && panels_->todoShown() && todoHooks_.load)
        todoHooks_.load();
    if (panels_->notesShown() && notesHooks_.load)
        notesHooks_.load();
}

void MainWindow::startReminders()
{
    ReminderServiceParts parts;
    parts.editAppointment = [this](const std::string& key) { EditAppointment(key); };
    // The reminder's own day, so that its editor offers that occurrence.
    parts.editOccurrence = [this](const std::string& key, Date day) {
        SelectDate(day);
        EditAppointment(key);
    };
    parts.editTodoItem = [this](const std::string& key) {
        // The reminder can ask for a to-do item, so the panels' host is checked at that moment and
        // not when the callback is made.
        if (itemPanels_)
            itemPanels_->todoPanel()->editTodoItem(key);
    };
    parts.messageOwner = this;
    parts.programFolder = programFolder_;
    parts.makePlayer = makeReminderPlayer_;
    parts.notifications = notifications_;
    // The parts are moved into the service, so they have to be complete by this line.
    reminderService_ = ReminderService::startFor(*session_, std::move(parts), this);
}

void MainWindow::onDayChanged(const Date& today)
{
    // The session has built today's lists again; the views that show
    // "today" follow. The selected date stays where the user left it.
    month_->dayChanged(today);
    // Notes are not loaded again here, unlike in RefreshPanels().
    if (panels_->todoShown() && todoHooks_.load)
        todoHooks_.load();
}

void MainWindow::RebuildReminders()
{
    session_->rebuildReminders();
}

// ---------------------------------------------------------------- moving through dates

void MainWindow::PreviousClick()
{
    step(-1);
}

void MainWindow::NextClick()
{
    step(1);
}

// Moves by one entry of the panel on show: -1 goes back and 1 goes forward, by a day in the month
// and by an item elsewhere. A panel that has set no move hook ignores the click.
void MainWindow::step(int by)
{
    if (currentPanel_ == PanelKind::Month) {
        month_->stepDay(by);
    } else if (currentPanel_ == PanelKind::TodoItems && todoHooks_.move) {
        todoHooks_.move(by);
    } else if (currentPanel_ == PanelKind::Notes && notesHooks_.move) {
        notesHooks_.move(by);
    }
}

void MainWindow::SetMiniCalendarDate(const Date& date)
{
    month_->setMiniCalendarDate(date);
}

void MainWindow::MiniCalPrevMonth()
{
    month_->stepMiniCalendarMonth(-1);
}

void MainWindow::MiniCalNextMonth()
{
    month_->stepMiniCalendarMonth(1);
}

void MainWindow::MiniCalToday()
{
    month_->miniCalendarToday();
}

void MainWindow::GoToDate()
{
    // The dialog opens on the clock's date, not on the selected one. When it returns no date,
    // nothing changes.
    if (const auto chosen = GoToDateDialog::ask(ToQDate(now().date()), this))
        SetMiniCalendarDate(FromQDate(*chosen));
}

// ---------------------------------------------------------------- appointments

QList<AppointmentEditor*> MainWindow::openEditors() const
{
    // An empty list before buildWidgets() lets the destructor and closeOwnedWindows() run on a
    // window that was never prepared.
    return appointments_ ? appointments_->openEditors() : QList<AppointmentEditor*>{};
}

void MainWindow::NewAppointment(DateTime at)
{
    // Like the two methods below, it needs the AppointmentCommands made in buildWidgets() and does
    // not check for it.
    appointments_->newAppointment(at);
}

void MainWindow::EditAppointment(const std::string& key)
{
    appointments_->editAppointment(key);
}

void MainWindow::DeleteAppointment(const std::string& subject, const std::string& key)
{
    appointments_->deleteAppointment(subject, key);
}

// ---------------------------------------------------------------- showing and hiding

void MainWindow::ShowMainWindow()
{
    presence_->show();
}

void MainWindow::HideToTray()
{
    presence_->hideToTray();
}

void MainWindow::ToggleMainWindow()
{
    presence_->toggle();
}

void MainWindow::ToggleMaximize()
{
    presence_->toggleMaximize();
}

bool MainWindow::maximized() const
{
    return presence_->maximized();
}

WindowBounds MainWindow::bounds() const
{
    return presence_->bounds();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CalendarList* list = calendarList();
    // The keyboard starts in the calendar list. The checks here and for the grid allow for a show
    // event that comes before the widgets are built.
    if (list && list->isEnabled())
        list->setFocus();
    if (grid_)
        SizeMonthGrid();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The presence decides between hiding and ending; once closeOwnedWindows() has called
    // setExiting(), a close ends the window.
    presence_->handleClose(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        presence_->handleWindowStateChange();
    // Another window of the program took the focus: an empty search box
    // shows its hint again and the balloon goes, as when the program does.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && search_)
        search_->restoreSearchBox();
}

void MainWindow::OpenHelp()
{
    OpenHelpFile(*this);
}

DocumentOpener& MainWindow::helpOpener()
{
    // Made at the first use and kept; the window is its parent and deletes it.
    if (!helpOpener_)
        helpOpener_ = new DocumentOpener(this);
    return *helpOpener_;
}

} // namespace tilvaro::ui
