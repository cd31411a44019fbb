/*
 * Connects the main window's menu commands, menu signals and shortcut keys to the operations that
 * carry them out, and opens the help file. The menus only announce a command; the handlers bound
 * here pass it on to the window, the calendar list, the search controller, the desktop widgets or
 * the entry sequence's actions. Choices that last are written to the shared Settings first, and
 * the window then redraws from them. The menus and the calendar list must exist before the
 * commands are bound.
 */
#include "ui/mainwindow/MainWindowCommands.h"

#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainSkin.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/MonthHtmlExport.h"
#include "ui/mainwindow/MonthPrint.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/OpenDocument.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QMenu>
#include <QShortcut>

namespace tilvaro::ui {

// Meant to run once per window: a second call would connect the menu signals again, and each
// choice would then be handled twice. The window is the context object of the connections, so they
// end with it.
void BindMainWindowCommands(MainWindow& window)
{
    using C = MenuCommand;
    MainWindow* w = &window;
    MainMenus& m = *window.menus();
    // Fetched once and captured as a plain pointer by the calendar commands below, so the list
    // must already be built and has to live as long as they can be triggered.
    CalendarList* list = window.calendarList();
    QObject::connect(list, &CalendarList::customContextMenuRequested, w, [w, list](const QPoint& pos) {
        // Set before the menu opens, because popup() returns at once and the items must already
        // fit the click. A click with no current calendar passes false.
        w->menus()->setCalendarSelected(list->currentItem() != nullptr);
        // The position arrives in the viewport's coordinates, as for any Qt scroll area, so the
        // viewport does the mapping.
        w->menus()->calendarListMenu()->popup(list->viewport()->mapToGlobal(pos));
    });
    Settings* settings = &window.settings();
    // These handlers belong to the entry sequence and must be filled in before this point; an
    // empty one leaves its command disabled.
    const MainWindowActions& actions = window.actions();
    m.bind(C::Options, actions.options);
    m.bind(C::ChangePassword, actions.changePassword);
    m.bind(C::ToggleSidebar, [w] { w->ToggleSidebar(); });
    m.bind(C::GoToDate, [w] { w->GoToDate(); });
    m.bind(C::CreateNewAccount, actions.createNewAccount);
    m.bind(C::Logout, actions.logout);
    m.bind(C::About, actions.about);
    m.bind(C::Help, [w] { w->OpenHelp(); });
    m.bind(C::Exit, actions.exitProgram);
    m.bind(C::ShowDesktopCalendar, [w] {
        // Looked up when the command runs, as the desktop widgets are null before start(); the
        // command then does nothing.
        if (DesktopWidgets* desk = w->desktopWidgets())
            desk->toggleCalendar();
    });
    m.bind(C::ShowDesktopClock, [w] {
        if (DesktopWidgets* desk = w->desktopWidgets())
            desk->toggleClock();
    });
    // Found by its object name: if the menu is renamed, the captions silently stop following the
    // widgets' state.
    if (QMenu* tools = m.systemMenu()->findChild<QMenu*>(QStringLiteral("mnuTools"))) {
        // The items say what they will do.
        QObject::connect(tools, &QMenu::aboutToShow, w, [w] {
            DesktopWidgets* desk = w->desktopWidgets();
            if (!desk)
                return;
            w->menus()->action(MenuCommand::ShowDesktopCalendar)->setText(desk->calendarToggleText());
            w->menus()->action(MenuCommand::ShowDesktopClock)->setText(desk->clockToggleText());
        });
    }
    // Filled anew at each opening, so the skins on disk and the ticked choices are current.
    QObject::connect(&m, &MainMenus::skinsMenuAboutToShow, w, [w, settings] {
        w->menus()->setSkins(AvailableMainSkins(QString::fromStdString(w->programFolder())),
                             QString::fromStdString(settings->current_mainskin_Name),
                             settings->bUseDesktopFrame);
    });
    QObject::connect(&m, &MainMenus::desktopFrameChosen, w, [w, settings](bool on) {
        // Stored first, since RefreshSkin() takes no argument and learns of the choice through the
        // settings.
        settings->bUseDesktopFrame = on;
        w->RefreshSkin();
    });
    QObject::connect(&m, &MainMenus::skinRefreshRequested, w, &MainWindow::RefreshSkin);
    QObject::connect(&m, &MainMenus::skinChosen, w, [w, settings](const QString& name) {
        settings->current_mainskin_Name = name.toStdString();
        w->RefreshSkin();
    });

    m.bind(C::ToggleWeekNumbers, [w, settings] {
        // Flipped before it is passed on: from off, the setting becomes true and
        // ShowWeekNumbers(true) follows.
        settings->bMiniCalShowWeeks = !settings->bMiniCalShowWeeks;
        w->ShowWeekNumbers(settings->bMiniCalShowWeeks);
    });
    m.bind(C::HideMiniCalendar, [w] { w->sidebar()->storeMiniCalendarHeight(1); });

    m.bind(C::NewCalendar, [list] { list->newCalendar(); });
    m.bind(C::OpenCalendar, [list] { list->openCalendar(); });
    m.bind(C::DeleteCalendar, [list] { list->deleteCalendar(); });
    m.bind(C::RenameCalendar, [list] {
        if (list->currentItem())
            list->editItem(list->currentItem());
    });
    m.bind(C::ChangeCalendarIcon, [list] { list->changeIcon(); });
    m.bind(C::ChangeCalendarColor, [list] { list->changeColor(); });
    m.bind(C::HideSidebar, [w] { w->HideSidebar(); });
    m.bind(C::SwitchSidebarSide, [w, settings] {
        settings->bNavPanelLeft = !settings->bNavPanelLeft;
        w->PlaceSidebar();
    });
    m.bind(C::RefreshCalendars, [list] { list->loadCalendarList(); });

    m.bind(C::ViewTodayAppointments, [w] { w->searchController()->ShowDayAppointments(); });
    m.bind(C::ViewAllAppointments, [w] { w->searchController()->ViewAll(); });
    // The selected day with the current time of day: with 14 May selected and the clock at
    // 09:30:00, second 34200 is put into that date, giving 14 May 09:30.
    m.bind(C::NewAppointment,
           [w] { w->NewAppointment(w->SelectedDate().withSecondOfDay(w->session().now().secondOfDay())); });
    m.bind(C::Print, [w] { PrintMonth(w, *w->panelArea()->grid()); });
    m.bind(C::ExportCalendarToHtml, [w] {
        ExportMonthToHtml(w, *w->panelArea()->grid()->gridModel(), w->session().now().date(),
                          QString::fromStdString(w->programFolder()));
    });
}

// Must run once per window: two shortcuts on the same key are ambiguous to Qt, which then no
// longer emits activated().
void BindMainWindowKeys(MainWindow& window)
{
    MainWindow* w = &window;
    auto key = [w](QKeySequence seq, void (MainWindow::*fn)()) {
        auto* s = new QShortcut(seq, w);
        // The keys work wherever the focus is inside the window, but not while another window is
        // active.
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, w, fn);
    };
    key(QKeySequence(Qt::Key_F5), &MainWindow::MiniCalToday);
    key(QKeySequence(Qt::Key_F4), &MainWindow::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_PageUp), &MainWindow::MiniCalPrevMonth);
    key(QKeySequence(Qt::Key_F6), &MainWindow::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_PageDown), &MainWindow::MiniCalNextMonth);
    key(QKeySequence(Qt::Key_F1), &MainWindow::OpenHelp);
}

void OpenHelpFile(MainWindow& window)
{
    MainWindow* w = &window;
    // The folder already ends in '/', so "/app/" gives "/app/Help/index.html".
    const QString help = QString::fromStdString(window.programFolder() + "Help/index.html");
    // The desktop may have no program for it; that is said, not swallowed.
    window.helpOpener().open(help, [w, help](const QString& reason) {
        ShowMessageBox(w,
                       QStringLiteral("Cannot show the help file \"") + help + QStringLiteral("\": ") +
                           reason + QLatin1Char('.'),
                       MessageKind::Error);
    });
}

} // namespace tilvaro::ui
