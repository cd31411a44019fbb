/*
 * Builds the window's popup menus and ties their items to handlers supplied later. The constructor
 * passes each command item through add(), which disables it and files it in actions_ under its
 * command, so one command can own items in several menus. bind() then enables and connects all
 * items of a command at once, and bound_ remembers this for the times when items are switched off
 * for another reason. The Skins submenu stands outside this scheme: setSkins() refills it, and its
 * choices leave as signals.
 */
#include "ui/mainwindow/MainMenus.h"

#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace tilvaro::ui {

namespace {

QMenu* namedMenu(QWidget* parent, const char* name)
{
    auto* m = new QMenu(parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// The value is the position in actions_ and bound_, whose size is counted from
// ExportCalendarToHtml. A command added after that one needs kMenuCommandCount changed too.
size_t index(MenuCommand c)
{
    return static_cast<size_t>(c);
}

} // namespace

MainMenus::MainMenus(QWidget* window) : QObject(window)
{
    using C = MenuCommand;
    system_ = namedMenu(window, "pm_sysconfig");
    system_->setDefaultAction(add(system_, C::Options, QStringLiteral("Options...")));
    skins_ = system_->addMenu(QStringLiteral("Skins"));
    skins_->setObjectName(QStringLiteral("mnuSkins"));
    // The signal is passed on before the submenu appears, so a directly connected owner can refill
    // it in time for this opening.
    connect(skins_, &QMenu::aboutToShow, this, &MainMenus::skinsMenuAboutToShow);
    QMenu* tools = system_->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    add(tools, C::ShowDesktopCalendar, QStringLiteral("Show Desktop Calendar"));
    add(tools, C::ShowDesktopClock, QStringLiteral("Show Desktop Clock"));
    tools->addSeparator();
    add(tools, C::CompressDataFile, QStringLiteral("Compress User's Datafile..."));
    add(tools, C::ChangePassword, QStringLiteral("Change Password"));
    add(tools, C::ToggleSidebar, QStringLiteral("Hide/Show Sidebar"));
    // The first of three items for this command, followed by those in the mini calendar's and
    // planner menus; action() therefore returns this one.
    add(tools, C::GoToDate, QStringLiteral("Go to Date..."));
    tools->addSeparator();
    add(tools, C::Backup, QStringLiteral("Backup"));
    add(tools, C::Restore, QStringLiteral("Restore"));
    tools->addSeparator();
    add(tools, C::ImportFromOutlook, QStringLiteral("Import from iCalendar File..."));
    add(tools, C::ExportToOutlook, QStringLiteral("Export to iCalendar File..."));
    tools->addSeparator();
    add(tools, C::SyncWithServer, QStringLiteral("Sync with a CalDAV Server..."));
    system_->addSeparator();
    add(system_, C::CreateNewAccount, QStringLiteral("Create New Account"));
    add(system_, C::Logout, QStringLiteral("Logout"));
    system_->addSeparator();
    add(system_, C::About, QStringLiteral("About..."));
    add(system_, C::Help, QStringLiteral("Help"));
    system_->addSeparator();
    add(system_, C::Exit, QStringLiteral("Exit"));

    miniCalendar_ = namedMenu(window, "pm_minical");
    add(miniCalendar_, C::ToggleWeekNumbers, QStringLiteral("Show week number"));
    add(miniCalendar_, C::HideMiniCalendar, QStringLiteral("Hide"));
    add(miniCalendar_, C::GoToDate, QStringLiteral("Go to Date..."));

    calendars_ = namedMenu(window, "pm_cals");
    calendars_->setDefaultAction(add(calendars_, C::NewCalendar, QStringLiteral("New...")));
    add(calendars_, C::OpenCalendar, QStringLiteral("Open"));
    add(calendars_, C::DeleteCalendar, QStringLiteral("Delete"));
    calendars_->addSeparator();
    add(calendars_, C::RenameCalendar, QStringLiteral("Rename"));
    add(calendars_, C::ChangeCalendarIcon, QStringLiteral("Change icon"));
    add(calendars_, C::ChangeCalendarColor, QStringLiteral("Change color"));
    calendars_->addSeparator();
    add(calendars_, C::HideSidebar, QStringLiteral("Hide Sidebar"));
    add(calendars_, C::SwitchSidebarSide, QStringLiteral("Sidebar on left"));
    calendars_->addSeparator();
    add(calendars_, C::ImportCalendarFromOutlook, QStringLiteral("Import from iCalendar File..."));
    add(calendars_, C::ExportCalendarToOutlook, QStringLiteral("Export to iCalendar File..."));
    calendars_->addSeparator();
    add(calendars_, C::RefreshCalendars, QStringLiteral("Refresh"));

    planner_ = namedMenu(window, "pm_planner");
    planner_->setDefaultAction(add(planner_, C::NewAppointment, QStringLiteral("New Appointment...")));
    add(planner_, C::ViewTodayAppointments, QStringLiteral("View Today Appointments"));
    add(planner_, C::ViewAllAppointments, QStringLiteral("View All Appointments"));
    planner_->addSeparator();
    add(planner_, C::Print, QStringLiteral("Print"));
    export_ = planner_->addMenu(QStringLiteral("Export"));
    add(export_, C::ExportCalendarToHtml, QStringLiteral("Export Current Calendar to Html file..."));
    // A submenu's own entry is not filed in actions_, so it is disabled by hand here and enabled
    // in bind() along with its single item.
    export_->setEnabled(false);
    planner_->addSeparator();
    add(planner_, C::GoToDate, QStringLiteral("Go to Date..."));
}

// Items are appended in the order they are built, which decides the one action() returns.
QAction* MainMenus::add(QMenu* menu, MenuCommand command, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setEnabled(false);
    actions_[index(command)].push_back(a);
    return a;
}

// An empty handler is ignored and leaves the command disabled. Items must exist before this is
// called, as only those already filed are connected. Binding a command again adds a second
// connection, so both handlers then run.
void MainMenus::bind(MenuCommand command, std::function<void()> handler)
{
    if (!handler)
        return;
    bound_[index(command)] = true;
    // All items of the command share one handler object, so any state it holds is common to them
    // instead of being copied for each item.
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    for (QAction* a : actions_[index(command)]) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [shared] { (*shared)(); });
    }
    if (command == MenuCommand::ExportCalendarToHtml)
        export_->setEnabled(true);
}

bool MainMenus::isBound(MenuCommand command) const
{
    return bound_[index(command)];
}

// Gives null for a command that has no item.
QAction* MainMenus::action(MenuCommand command) const
{
    const auto& list = actions_[index(command)];
    return list.empty() ? nullptr : list.front();
}

// bind() enables items without regard to the selection, so this has to be called after binding to
// bring them in line.
void MainMenus::setCalendarSelected(bool selected)
{
    using C = MenuCommand;
    for (C c : {C::OpenCalendar, C::DeleteCalendar, C::RenameCalendar, C::ChangeCalendarIcon,
                C::ChangeCalendarColor}) {
        // Both conditions are needed: with a calendar selected, a command that has no handler
        // still stays disabled.
        for (QAction* a : actions_[index(c)])
            a->setEnabled(selected && isBound(c));
    }
}

// The constructor makes exactly one item for this command, so action() is not null and changing
// the first item is enough.
void MainMenus::setWeekNumbersShown(bool shown)
{
    action(MenuCommand::ToggleWeekNumbers)
        ->setText(shown ? QStringLiteral("Hide week number") : QStringLiteral("Show week number"));
}

void MainMenus::setSidebarOnLeft(bool left)
{
    action(MenuCommand::SwitchSidebarSide)
        ->setText(left ? QStringLiteral("Sidebar on right") : QStringLiteral("Sidebar on left"));
}

void MainMenus::setSkins(const QStringList& names, const QString& current, bool desktopFrame)
{
    // Clearing deletes the old items together with their connections, so repeated calls do not
    // pile up entries.
    skins_->clear();
    skins_->addAction(QStringLiteral("Refresh skin"), this, &MainMenus::skinRefreshRequested);
    skins_->addSeparator();
    // The group is exclusive by default: choosing one skin unchecks the one before.
    auto* group = new QActionGroup(skins_);
    for (const QString& name : names) {
        QAction* a = skins_->addAction(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        // If the current name is not in the list, no skin is checked. Setting the mark here does
        // not emit triggered, so filling the menu never counts as a choice.
        a->setChecked(name == current);
        // The name is copied into the handler, since the loop's reference is gone by the time the
        // item is clicked. Choosing the skin already checked emits the signal too.
        connect(a, &QAction::triggered, this, [this, name] { emit skinChosen(name); });
    }
    skins_->addSeparator();
    QAction* frame = skins_->addAction(QStringLiteral("Use the Desktop's Window Frame"));
    frame->setObjectName(QStringLiteral("mnuDesktopFrame"));
    frame->setCheckable(true);
    frame->setChecked(desktopFrame);
    // This item stays out of the skins' group, so it toggles on its own; triggered carries the new
    // state, which becomes the signal's argument.
    connect(frame, &QAction::triggered, this, &MainMenus::desktopFrameChosen);
}

} // namespace tilvaro::ui
