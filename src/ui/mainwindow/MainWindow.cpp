#include "ui/mainwindow/MainWindow.h"

#include "core/calendar/Occurrences.h"
#include "core/store/DataStore.h"
#include "core/util/FormatDateTime.h"
#include "platform/qt/DBusNotifications.h"
#include "platform/qt/DesktopPinning.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/XcbGlobalHotKeys.h"
#include "ui/calendar/ReminderService.h"
#include "ui/items/AppointmentEditor.h"
#include "ui/items/TodoNotesMainHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/AppointmentCommands.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/DesktopCalendarCommands.h"
#include "ui/mainwindow/GoToDateDialog.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainSkin.h"
#include "ui/mainwindow/MainToolbar.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/MonthHtmlExport.h"
#include "ui/mainwindow/MonthPrint.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/mainwindow/WindowPresence.h"
#include "ui/tray/MainWindowTray.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/common/AfterActivation.h"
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
#include <QShortcut>

namespace tilvaro::ui {

namespace {

QString dateText(const char* format, const Date& d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

} // namespace

MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(context.programFolder)),
      applicationTitle_(std::move(context.applicationTitle)), loginName_(std::move(context.loginName)),
      passwordDigest_(std::move(context.passwordDigest)), settings_(context.settings),
      connection_(std::move(context.connection)), openedAtLogin_(std::move(context.openedAtLogin)),
      clock_(std::move(context.clock)), trimWorkingSet_(std::move(context.trimWorkingSet)),
      soundPlayer_(std::move(context.soundPlayer)),
      makeReminderPlayer_(std::move(context.makeReminderPlayer)),
      notifications_(std::move(context.notifications)), actions_(std::move(context.actions)),
      withTray_(context.withTrayIcon), firstLogin_(context.firstLogin), hotKeys_(std::move(context.hotKeys))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(loginName_.empty() ? QStringLiteral("Tilvaro")
                                      : QStringLiteral("Tilvaro - ") + QString::fromStdString(loginName_));
    // The cells ask for Tahoma; where it is missing a condensed sans keeps
    // the entries about as wide as they were meant to be.
    if (QFontInfo(QFont(QStringLiteral("Tahoma"))).family() != QLatin1String("Tahoma"))
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    if (!soundPlayer_)
        soundPlayer_ = std::make_shared<QtSoundPlayer>();
    if (!settings_) {
        static Settings defaults;
        settings_ = &defaults;
    }
    // Features bind their menu commands before start() as well as after.
    menus_ = new MainMenus(this);
    // The actions are set after construction: read them when they are used.
    presence_ = new WindowPresence(*this, {[this] { trimWorkingSet(); },
                                           [this] {
                                               if (actions_.exitProgram)
                                                   actions_.exitProgram();
                                           },
                                           [this] {
                                               if (actions_.closed)
                                                   actions_.closed();
                                           }});
}

bool MainWindow::start()
{
    if (created_)
        return true;
    if (!connection_) {
        UiMessageSink sink(nullptr);
        connection_ =
            ConnectDataFile(programFolder_, settings_->DataFilePassword, loginName_, passwordDigest_, sink,
                            std::chrono::seconds(10), std::move(openedAtLogin_));
        if (!connection_) {
            // The program ends; the next start must not log in automatically.
            settings_->bAutoLogin = false;
            return false;
        }
    }
    FormCreate();
    created_ = true;
    if (showAtStart())
        ShowMainWindow();
    // The main window's activation raises it: notes shown before it would lie
    // underneath, looking lost.
    AfterActivation(*this, std::chrono::seconds(2), [this] {
        stickyNotesReopened_ = true;
        ReopenStickyNotes(*this, programFolder_, loginName_);
    });
    return true;
}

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
    DetachTodoNotesPanels(*this);
    if (connection_) {
        UiMessageSink sink(nullptr);
        DisconnectDataFile(connection_, sink);
    }
}

bool MainWindow::letGoOfDataFile()
{
    if (!connection_)
        return false;
    // No reminder may touch the file while it is let go of.
    if (reminderService_)
        reminderService_->timer().stop();
    connection_->release();
    return true;
}

bool MainWindow::takeDataFileBack()
{
    if (!connection_)
        return false;
    try {
        connection_->lock(std::chrono::seconds(10));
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
    // The lists stay as they are: nothing they are built from changed while
    // the file was let go of (a restore that replaces it ends the program),
    // and a rebuild would undo the snoozes and bring back every todo reminder
    // the user has closed.
    if (reminderService_)
        reminderService_->timer().start();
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
    if (stickyNotesReopened_)
        CloseStickyNotes(*this, programFolder_, loginName_);
    // Faded out with their shown flags kept: they open again after the next login.
    if (desktopWidgets_)
        desktopWidgets_->closeAll();
}

void MainWindow::hideAll()
{
    presence_->hideAll();
}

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

void MainWindow::FormCreate()
{
    try {
        today_ = now().date();
        if (withTray_) {
            if (!hotKeys_)
                hotKeys_ = std::make_shared<platform::XcbGlobalHotKeys>();
            tray_ = AttachTray(
                *this, *hotKeys_, [this] { trimWorkingSet(); }, clock_);
            presence_->setTray(tray_);
        }

        if (!QDir().mkpath(QString::fromStdString(programFolder_ + "icon")))
            ShowMessageBox(this, QStringLiteral("Can not create dir of \"icon\"."), MessageKind::Error);

        buildWidgets();
        AttachTodoNotesPanels(*this, programFolder_, soundPlayer_.get(), clock_);
        bindMenus();
        buildShortcuts();

        CalendarList* list = calendarList();
        if (settings_->calIconSize < 8 || settings_->calIconSize > 128)
            settings_->calIconSize = 16;
        list->setCalendarIconSize(settings_->calIconSize);

        selected_ = today_;
        list->setDatabase(&database());
        list->setProgramFolder(QString::fromStdString(programFolder_));
        list->setIsShowing([this] { return isVisible(); });
        list->loadCalendarList();
        grid_->setImages(list->smallImages());
        LoadMainSkin();
        setMinimumSize(300, 250);

        sidebar_->miniCalendar()->markToday(today_);
        SetMiniCalendarDate(today_);

        PlaceSidebar();
        framesCreated_ = true;

        presence_->setStartBounds(WindowBounds{settings_->formLeft, settings_->formTop, settings_->formWidth,
                                               settings_->formHeight},
                                  QSize(300, 250));
        toolbar_->showPanel(1);

        sidebar_->setMiniCalendarHeight(settings_->panel_MiniCalHeigh);
        sidebar_->setWidth(settings_->panel_SlideBarWidth);
        sidebar_->setShown(settings_->bShowSlideBar);
        setWeekNumbers(settings_->bMiniCalShowWeeks);
        sidebar_->miniCalendar()->setLunarTips(settings_->bShowLunarDays);

        int kind = settings_->currentShowingFuncPanel;
        if (kind < 1 || kind > 3)
            kind = 1;
        // Panel 1 draws the month itself; drawing it here as well would
        // collect a full month twice at every start.
        if (kind != 1)
            ShowMonth(today_);
        RebuildReminders();
        ShowFuncPanel(kind);

        startReminders();
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            setActiveLooks(s == Qt::ApplicationActive);
            if (s != Qt::ApplicationActive)
                search_->restoreSearchBox();
            if (s != Qt::ApplicationActive && desktopWidgets_)
                desktopWidgets_->redraw();
        });

        DeskCalSource desk;
        desk.database = [this]() -> db::Database* { return connection_ ? &database() : nullptr; };
        desk.visibleCalendars = [this] { return visibleKeys(); };
        desk.clock = clock_;
        desk.actions = new DesktopCalendarCommands(*this);
        desktopWidgets_ = new DesktopWidgets(*settings_, programFolder_, std::move(desk),
                                             platform::MakeX11DesktopPinning(), this);
        desktopWidgets_->createAtLogin();
    } catch (const std::exception& e) {
        // The window stays usable with whatever was built; the reason is shown.
        showError(e);
    }
}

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
    panels_->setRefresh([this] { ShowMonth(selected_); });
    connect(panels_, &PanelArea::openAppointment, this,
            [this](const std::string& key) { EditAppointment(key); });
    bodyLayout->addWidget(sidebar_);
    bodyLayout->addWidget(sidebar_->splitter());
    bodyLayout->addWidget(panels_, 1);
    root->addWidget(toolbar_);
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

    MiniCalendarPanel* miniPanel = sidebar_->miniCalendar();
    connect(miniPanel, &MiniCalendarPanel::previousMonthRequested, this, &MainWindow::MiniCalPrevMonth);
    connect(miniPanel, &MiniCalendarPanel::nextMonthRequested, this, &MainWindow::MiniCalNextMonth);
    connect(miniPanel, &MiniCalendarPanel::todayRequested, this, &MainWindow::MiniCalToday);
    connect(miniPanel, &MiniCalendarPanel::dateChosen, this, &MainWindow::onMiniCalendarChosen);
    connect(miniPanel, &MiniCalendarPanel::menuRequested, this,
            [this](const QPoint& at) { menus_->miniCalendarMenu()->popup(at); });

    connect(grid_, &MonthGridView::daySelected, this, &MainWindow::onGridDaySelected);
    connect(grid_, &MonthGridView::dayDoubleClicked, this, &MainWindow::onGridDoubleClicked);
    connect(grid_, &MonthGridView::anchorClicked, this, [this](const QString& href) {
        const qsizetype at = href.indexOf(QStringLiteral("key:"));
        if (at >= 0)
            EditAppointment(href.mid(at + 4).toStdString());
    });
    connect(grid_, &MonthGridView::menuRequested, this,
            [this](const QPoint& at) { menus_->plannerMenu()->popup(at); });

    // Head bar presses toggle or hide the sidebar.
    connect(panels_, &PanelArea::sidebarToggleRequested, this, &MainWindow::ToggleSidebar);
    connect(sidebar_, &Sidebar::hideRequested, this, &MainWindow::HideSidebar);

    // The calendar list's refreshes.
    connect(list, &CalendarList::shownChanged, this, &MainWindow::shownCalendarsChanged);
    connect(list, &CalendarList::calendarDeleted, this, &MainWindow::shownCalendarsChanged);
    connect(list, &CalendarList::appearanceChanged, this, &MainWindow::RefreshPanels);
    connect(list, &CalendarList::calendarCreated, this, [this] { ShowMonth(selected_); });
    connect(list, &CalendarList::iconsChanged, this,
            [this] { grid_->setImages(calendarList()->smallImages()); });
    connect(list, &CalendarList::customContextMenuRequested, this, &MainWindow::calendarMenu);

    AppointmentCommands::Context commands;
    commands.owner = this;
    commands.calendars = list;
    commands.database = [this]() -> db::Database& { return database(); };
    commands.programFolder = QString::fromStdString(programFolder_);
    commands.soundPlayer = soundPlayer_.get();
    commands.clock = clock_;
    commands.selectedDate = [this] { return selected_; };
    appointments_ = new AppointmentCommands(std::move(commands));
    connect(appointments_, &AppointmentCommands::saved, this, [this](const Date& start) {
        SetSelectedDate(start);
        ShowMonth(selected_);
        RebuildTodayAppointments();
        if (desktopWidgets_)
            desktopWidgets_->appointmentsChanged();
    });
    connect(appointments_, &AppointmentCommands::deleted, this, [this] {
        ShowMonth(selected_);
        RebuildTodayAppointments();
        if (desktopWidgets_)
            desktopWidgets_->appointmentsChanged();
    });
}

void MainWindow::bindMenus()
{
    using C = MenuCommand;
    MainMenus& m = *menus_;
    CalendarList* list = calendarList();
    m.bind(C::Options, actions_.options);
    m.bind(C::ChangePassword, actions_.changePassword);
    m.bind(C::ToggleSidebar, [this] { ToggleSidebar(); });
    m.bind(C::GoToDate, [this] { GoToDate(); });
    m.bind(C::CreateNewAccount, actions_.createNewAccount);
    m.bind(C::Logout, actions_.logout);
    m.bind(C::About, actions_.about);
    m.bind(C::Help, [this] { OpenHelp(); });
    m.bind(C::Exit, actions_.exitProgram);
    m.bind(C::ShowDesktopCalendar, [this] {
        if (desktopWidgets_)
            desktopWidgets_->toggleCalendar();
    });
    m.bind(C::ShowDesktopClock, [this] {
        if (desktopWidgets_)
            desktopWidgets_->toggleClock();
    });
    if (QMenu* tools = m.systemMenu()->findChild<QMenu*>(QStringLiteral("mnuTools"))) {
        // The items say what they will do.
        connect(tools, &QMenu::aboutToShow, this, [this] {
            if (!desktopWidgets_)
                return;
            menus_->action(MenuCommand::ShowDesktopCalendar)->setText(desktopWidgets_->calendarToggleText());
            menus_->action(MenuCommand::ShowDesktopClock)->setText(desktopWidgets_->clockToggleText());
        });
    }
    connect(&m, &MainMenus::skinsMenuAboutToShow, this, [this] {
        menus_->setSkins(AvailableMainSkins(QString::fromStdString(programFolder_)),
                         QString::fromStdString(settings_->current_mainskin_Name));
    });
    connect(&m, &MainMenus::skinRefreshRequested, this, &MainWindow::RefreshSkin);
    connect(&m, &MainMenus::skinChosen, this, [this](const QString& name) {
        settings_->current_mainskin_Name = name.toStdString();
        RefreshSkin();
    });

    m.bind(C::ToggleWeekNumbers, [this] {
        settings_->bMiniCalShowWeeks = !settings_->bMiniCalShowWeeks;
        setWeekNumbers(settings_->bMiniCalShowWeeks);
    });
    m.bind(C::HideMiniCalendar, [this] { sidebar_->storeMiniCalendarHeight(1); });

    m.bind(C::NewCalendar, [list] { list->newCalendar(); });
    m.bind(C::OpenCalendar, [list] { list->openCalendar(); });
    m.bind(C::DeleteCalendar, [list] { list->deleteCalendar(); });
    m.bind(C::RenameCalendar, [list] {
        if (list->currentItem())
            list->editItem(list->currentItem());
    });
    m.bind(C::ChangeCalendarIcon, [list] { list->changeIcon(); });
    m.bind(C::ChangeCalendarColor, [list] { list->changeColor(); });
    m.bind(C::HideSidebar, [this] { HideSidebar(); });
    m.bind(C::SwitchSidebarSide, [this] {
        settings_->bNavPanelLeft = !settings_->bNavPanelLeft;
        PlaceSidebar();
    });
    m.bind(C::RefreshCalendars, [this, list] {
        list->loadCalendarList();
        RefreshPanels();
    });

    m.bind(C::ViewTodayAppointments, [this] { search_->ShowDayAppointments(); });
    m.bind(C::ViewAllAppointments, [this] { search_->ViewAll(); });
    m.bind(C::NewAppointment,
           [this] { NewAppointment(SelectedDate().withSecondOfDay(now().secondOfDay())); });
    m.bind(C::Print, [this] { PrintMonth(this, *grid_); });
    m.bind(C::ExportCalendarToHtml, [this] {
        ExportMonthToHtml(this, *grid_->gridModel(), now().date(), QString::fromStdString(programFolder_));
    });
}

void MainWindow::buildShortcuts()
{
    auto key = [this](QKeySequence seq, void (MainWindow::*fn)()) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    key(QKeySequence(Qt::Key_F5), &MainWindow::MiniCalToday);
    key(QKeySequence(Qt::Key_F4), &MainWindow::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_PageUp), &MainWindow::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_F6), &MainWindow::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_PageDown), &MainWindow::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_F1), &MainWindow::OpenHelp);
}

QString MainWindow::skinFolder() const
{
    return MainSkinFolder(programFolder_, *settings_);
}

void MainWindow::LoadMainSkin()
{
    cuts_ = ApplyMainSkin(programFolder_, *settings_,
                          {static_cast<QBoxLayout*>(layout()), toolbar_, sidebar_, panels_}, this)
                .cuts;
}

void MainWindow::RefreshSkin()
{
    LoadMainSkin();
    toolbar_->arrange();
    sidebar_->miniCalendar()->placeButtons();
}

bool MainWindow::showAtStart() const
{
    return settings_->bShowMainformOfterStart || firstLogin_ || !presence_->hasTrayIcon();
}

// ---------------------------------------------------------------- panels

void MainWindow::updatePanelCaptions()
{
    const bool full = settings_->bNoteFullSize;
    if (currentPanel_ == 2) {
        if (!settings_->bOnlycurrentdateTodo)
            panels_->setPanelHeader(QStringLiteral("Todo-Items [All]"));
        else if (full)
            panels_->setPanelHeader(QStringLiteral("Todo-Items [") +
                                    dateText("dddd,mmmm dd,yyyy", selected_) + QStringLiteral("]"));
        else
            panels_->setPanelHeader(QStringLiteral("Todo-Items[") + dateText("yyyy-mm-dd", selected_) +
                                    QStringLiteral("]"));
    } else if (currentPanel_ == 3) {
        if (settings_->bShowAllNote)
            panels_->setPanelHeader(QStringLiteral("Notes [All]"));
        else if (full)
            panels_->setPanelHeader(QStringLiteral("Notes [") + dateText("dddd,mmmm dd,yyyy", selected_) +
                                    QStringLiteral("]"));
        else
            panels_->setPanelHeader(QStringLiteral(" Notes [") + dateText("dddd,mmmm dd,yyyy", selected_) +
                                        QStringLiteral("]"),
                                    Qt::AlignLeft);
    }
}

void MainWindow::ShowFuncPanel(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    if (isVisible() && kind == currentPanel_)
        return;
    currentPanel_ = kind;
    settings_->currentShowingFuncPanel = kind;
    search_->CloseSearchPanel();
    toolbar_->showPanel(kind);
    CalendarList* list = calendarList();
    if (kind == 1) {
        list->show();
        list->raise();
        panels_->showMonthPanel();
        SizeMonthGrid();
        ShowMonth(selected_);
        return;
    }
    if (kind == 2)
        list->show();
    panels_->showItemPanel(kind);
    updatePanelCaptions();
    applyFullSizeLayout();
    const ItemPanelHooks& hooks = kind == 2 ? todoHooks_ : notesHooks_;
    if (hooks.load)
        hooks.load();
}

void MainWindow::applyFullSizeLayout()
{
    panels_->setFullSize(settings_->bNoteFullSize);
    if (!settings_->bNoteFullSize)
        ShowMonth(selected_);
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
        PlaceSidebar();
    }
}

void MainWindow::HideSidebar()
{
    settings_->bShowSlideBar = false;
    sidebar_->setShown(false);
}

void MainWindow::setWeekNumbers(bool on)
{
    sidebar_->miniCalendar()->setWeekNumbers(on);
    menus_->setWeekNumbersShown(on);
}

void MainWindow::setActiveLooks(bool active)
{
    if (framesCreated_)
        toolbar_->setActiveLooks(active);
}

// ---------------------------------------------------------------- the month

DateTime MainWindow::SelectedDate() const
{
    return DateTime::fromDate(selected_);
}

void MainWindow::SetSelectedDate(const Date& date)
{
    selected_ = date;
}

void MainWindow::SelectDate(const Date& date)
{
    if (date == selected_)
        return;
    SetSelectedDate(date);
    // A hidden month grid shows the selected date's month when it is next
    // switched to.
    if (panels_->monthShown()) {
        // The week and agenda views follow the day, not only the month.
        if (inShownMonth(date) && panels_->appointmentView() == 0) {
            grid_->selectDay(date.day);
            panels_->setMonthCaption(dateText("dddd,mmmm dd,yyyy ", date));
        } else {
            ShowMonth(date);
        }
    }
    sidebar_->miniCalendar()->syncDate(date);
    reloadItemPanels(true);
}

void MainWindow::SizeMonthGrid()
{
    grid_->sizeMonthGrid();
}

std::vector<std::string> MainWindow::visibleKeys() const
{
    return calendarList()->visibleKeys();
}

void MainWindow::ShowMonth(const Date& date)
{
    if (!MonthGridShows(DateTime::fromDate(date)))
        return;
    selected_ = date;
    trimWorkingSet();
    monthText_.setCalendars(calendarList()->gridCalendars());
    monthText_.setOptions({.wantIcon = settings_->bCalItemWantIcon,
                           .wantTime = settings_->bCalItemWantTime,
                           .wantLunar = settings_->bShowLunarDays});
    monthText_.begin(date, today_);
    try {
        const Date first{date.year, date.month, 1};
        const Date last{date.year, date.month, DaysInMonth(date.year, date.month)};
        CollectOccurrences(database(), first, last, visibleKeys(),
                           [this](const TPlanData& plan) { monthText_.addPlan(plan); });
    } catch (const std::exception& e) {
        showError(e);
    }
    trimWorkingSet();
    grid_->setMonth(monthText_);
    selected_ = date;
    grid_->selectDay(date.day);
    if (panels_->appointmentView() != 0) {
        std::map<std::string, QColor> colors;
        for (const GridCalendar& c : calendarList()->gridCalendars())
            colors.emplace(c.key, QColor(QString::fromStdString(c.htmlColor)));
        panels_->showAppointments(database(), date, visibleKeys(), colors);
    }
    panels_->setMonthCaption(dateText("dddd,mmmm dd,yyyy ", date));
    sidebar_->miniCalendar()->syncDate(date);
}

void MainWindow::RefreshPanels()
{
    if (panels_->monthShown())
        ShowMonth(selected_);
    reloadItemPanels(true);
}

void MainWindow::reloadItemPanels(bool todo)
{
    if (todo && panels_->todoShown() && todoHooks_.load)
        todoHooks_.load();
    if (panels_->notesShown() && notesHooks_.load)
        notesHooks_.load();
}

void MainWindow::shownCalendarsChanged()
{
    RefreshPanels();
    RebuildReminders();
    if (desktopWidgets_)
        desktopWidgets_->everythingChanged();
}

void MainWindow::RebuildTodayAppointments()
{
    try {
        reminders_.BuildTodayAppointments(database(), now(), visibleKeys());
    } catch (const std::exception& e) {
        showError(e);
    }
    if (tray_)
        tray_->refreshSummary();
}

void MainWindow::startReminders()
{
    ReminderServiceParts parts;
    parts.scheduler = &reminders_;
    parts.clock = clock_;
    parts.database = [this] { return connection_ ? &connection_->database() : nullptr; };
    parts.editAppointment = [this](const std::string& key) { EditAppointment(key); };
    // The reminder's own day, so that its editor offers that occurrence.
    parts.editOccurrence = [this](const std::string& key, Date day) {
        SelectDate(day);
        EditAppointment(key);
    };
    parts.editTodoItem = [this](const std::string& key) {
        if (TodoPanel* todo = TodoPanelOf(*this))
            todo->editTodoItem(key);
    };
    parts.messageOwner = this;
    parts.programFolder = programFolder_;
    parts.makePlayer = makeReminderPlayer_;
    if (!parts.makePlayer)
        parts.makePlayer = []() -> std::unique_ptr<SoundPlayer> { return std::make_unique<QtSoundPlayer>(); };
    if (!notifications_)
        notifications_ = std::make_shared<DBusNotifications>();
    parts.notifications = notifications_;
    reminderService_ = new ReminderService(std::move(parts), this);
    connect(&reminderService_->timer(), &ReminderTimer::dayChanged, this, &MainWindow::onDayChanged);
    reminders_.SetToday(today_);
    reminderService_->timer().start();
}

void MainWindow::onDayChanged(const Date& today)
{
    // Everything built for "today" is built again for the new date, once;
    // the selected date stays where the user left it. The reminder lists are
    // rebuilt here, inside the tick, so that the tick looks at the new ones.
    today_ = today;
    RebuildReminders();
    if (TodoPanel* todo = TodoPanelOf(*this))
        todo->loadTodayTodos();
    if (tray_)
        tray_->setDay(today.day);
    sidebar_->miniCalendar()->markToday(today_);
    if (panels_->monthShown())
        ShowMonth(selected_);
    if (panels_->todoShown() && todoHooks_.load)
        todoHooks_.load();
    if (desktopWidgets_)
        desktopWidgets_->dayChanged(today);
}

void MainWindow::RebuildReminders()
{
    RebuildTodayAppointments();
    try {
        reminders_.BuildTodoReminders(database(), visibleKeys());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void MainWindow::takeGridDay(int day)
{
    const Date shown = monthText_.shownMonth();
    SetSelectedDate(Date{shown.year, shown.month, day});
    panels_->setMonthCaption(dateText("dddd,mmmm dd,yyyy ", selected_));
}

void MainWindow::onGridDaySelected(int day)
{
    if (!isVisible())
        return;
    takeGridDay(day);
    sidebar_->miniCalendar()->syncDate(selected_);
    reloadItemPanels(settings_->bOnlycurrentdateTodo);
}

void MainWindow::onGridDoubleClicked(int day)
{
    if (!isVisible())
        return;
    takeGridDay(day);
    NewAppointment(SelectedDate().withSecondOfDay(now().secondOfDay()));
}

void MainWindow::calendarMenu(const QPoint& pos)
{
    CalendarList* list = calendarList();
    menus_->setCalendarSelected(list->currentItem() != nullptr);
    menus_->calendarListMenu()->popup(list->viewport()->mapToGlobal(pos));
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

bool MainWindow::inShownMonth(const Date& d) const
{
    return d.year == monthText_.shownMonth().year && d.month == monthText_.shownMonth().month;
}

void MainWindow::step(int by)
{
    if (currentPanel_ == 1) {
        const Date d = DateTime::fromDate(selected_).addDays(by).date();
        if (inShownMonth(d)) {
            grid_->selectDay(d.day);
            onGridDaySelected(d.day);
            selected_ = d;
        } else {
            ShowMonth(d);
            panels_->setMonthCaption(dateText("dddd,mmmm d,yyyy", d));
        }
    } else if (currentPanel_ == 2 && todoHooks_.move) {
        todoHooks_.move(by);
    } else if (currentPanel_ == 3 && notesHooks_.move) {
        notesHooks_.move(by);
    }
}

void MainWindow::SetMiniCalendarDate(const Date& date)
{
    sidebar_->miniCalendar()->setDate(date);
}

void MainWindow::MiniCalPrevMonth()
{
    stepMiniCalMonth(-1);
}

void MainWindow::MiniCalNextMonth()
{
    stepMiniCalMonth(1);
}

void MainWindow::stepMiniCalMonth(int months)
{
    const Date target = sidebar_->miniCalendar()->monthAway(months);
    selected_.day = 1;
    SetMiniCalendarDate(target);
}

void MainWindow::MiniCalToday()
{
    today_ = now().date();
    sidebar_->miniCalendar()->markToday(today_);
    SetMiniCalendarDate(today_);
    SetSelectedDate(today_);
}

void MainWindow::onMiniCalendarChosen(const Date& d)
{
    if (!isVisible())
        return;
    if (panels_->monthShown()) {
        if (inShownMonth(d)) {
            grid_->selectDay(d.day);
            onGridDaySelected(d.day);
        } else {
            ShowMonth(d);
        }
    }
    if (panels_->itemPanelShown()) {
        selected_ = d;
        reloadItemPanels(true);
    }
}

void MainWindow::GoToDate()
{
    if (const auto chosen = GoToDateDialog::ask(ToQDate(now().date()), this))
        SetMiniCalendarDate(FromQDate(*chosen));
}

// ---------------------------------------------------------------- appointments

QList<AppointmentEditor*> MainWindow::openEditors() const
{
    return appointments_ ? appointments_->openEditors() : QList<AppointmentEditor*>{};
}

void MainWindow::NewAppointment(DateTime at)
{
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
    if (list && list->isEnabled())
        list->setFocus();
    if (grid_)
        SizeMonthGrid();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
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
    const QString help = QString::fromStdString(programFolder_ + "Help/index.html");
    // The desktop may have no program for it; that is said, not swallowed.
    helpOpener().open(help, [this, help](const QString& reason) {
        ShowMessageBox(this,
                       QStringLiteral("Cannot show the help file \"") + help + QStringLiteral("\": ") +
                           reason + QLatin1Char('.'),
                       MessageKind::Error);
    });
}

DocumentOpener& MainWindow::helpOpener()
{
    if (!helpOpener_)
        helpOpener_ = new DocumentOpener(this);
    return *helpOpener_;
}

} // namespace tilvaro::ui
