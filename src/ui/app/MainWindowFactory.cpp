#include "ui/app/MainWindowFactory.h"

#include "platform/Services.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/qt/DBusNotifications.h"
#include "platform/qt/DesktopPinning.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/XcbGlobalHotKeys.h"
#include "ui/app/AccountDialogs.h"
#include "ui/app/BackgroundSync.h"
#include "ui/app/DataFileCommands.h"
#include "ui/app/IcalDialogs.h"
#include "ui/app/SyncDialog.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/options/OptionsDialog.h"
#include "ui/options/ReminderNotificationSwitch.h"
#include "ui/options/SessionOptionsEffects.h"
#include "ui/session/AccountSession.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <memory>

namespace tilvaro::ui {

MainWindowFactory MakeMainWindowFactory()
{
    return [](AppShell& shell) {
        MainWindowContext ctx;
        ctx.programFolder = shell.programFolder();
        ctx.settings = &shell.settings();
        ctx.applicationTitle = shell.applicationTitle();
        ctx.loginName = shell.loginName().toStdString();
        ctx.passwordDigest = shell.passwordDigest();
        AppShell* sh = &shell;
        // Taken when start() connects: the window may be prepared while the
        // login's check still derives the key.
        ctx.takeOpenedAtLogin = [sh] { return sh->takeLoginConnection(); };
        ctx.firstLogin = shell.firstLoginOfAccount();
        ctx.clock = shell.clock();
        ctx.trimWorkingSet = [sh] { sh->TrimWorkingSet(); };
        // The system's services: sound through Qt Multimedia, notifications
        // over the session bus (while the options let them), hot keys and
        // desktop pinning on the X display.
        ctx.soundPlayer = std::make_shared<QtSoundPlayer>();
        ctx.makeReminderPlayer = []() -> std::unique_ptr<SoundPlayer> {
            return std::make_unique<QtSoundPlayer>();
        };
        ctx.notifications = std::make_shared<ReminderNotificationSwitch>(
            shell.settings(), std::make_shared<DBusNotifications>());
        ctx.hotKeys = std::make_shared<platform::XcbGlobalHotKeys>();
        ctx.pinning = platform::MakeX11DesktopPinning();
        auto window = std::make_unique<MainWindow>(std::move(ctx));
        MainWindow* w = window.get();
        MainWindowActions& a = w->actions();
        a.about = [sh] { sh->ShowAbout(); };
        a.logout = [sh] { sh->Logout(); };
        a.exitProgram = [sh] { sh->ExitProgram(); };
        a.closed = [sh] {
            sh->SaveSettings();
            sh->MainWindowClosed();
        };
        a.createNewAccount = [sh, w] {
            const QString name = CreateNewAccountFromMainWindow(sh->accountContext(), w);
            if (!name.isEmpty())
                sh->SwitchToNewAccount(name);
        };
        a.changePassword = [sh, w] {
            ChangePasswordDialog dialog(
                sh->accountContext(), sh->loginName(), w->connection(),
                [sh](const std::string& digest) {
                    sh->setPasswordDigest(digest);
                    sh->SaveSettings();
                },
                w);
            dialog.exec();
        };
        auto commands = std::make_shared<DataFileCommands>(
            *sh, w,
            MainConnection{[w] { return w->letGoOfDataFile(); }, [w] { return w->takeDataFileBack(); },
                           [w] { return w->connection(); }});
        w->menus()->bind(MenuCommand::CompressDataFile, [commands] { commands->CompactDataFile(); });
        w->menus()->bind(MenuCommand::Backup, [commands] { commands->ManualBackup(); });
        w->menus()->bind(MenuCommand::Restore, [commands] { commands->ShowRestoreDialog(); });
        // The iCalendar exchange, from the tools menu, the calendar list's menu
        // and the desktop calendar's.
        const auto importIcal = [w] {
            TfrmImportICalendar dialog(
                w->database(), [w] { w->session().everythingChanged(); }, w);
            dialog.exec();
        };
        const auto exportIcal = [w] {
            TfrmExportICalendar dialog(w->database(), ListCalendars(w->database()), w->today(), w);
            dialog.exec();
        };
        w->menus()->bind(MenuCommand::ImportFromOutlook, importIcal);
        w->menus()->bind(MenuCommand::ImportCalendarFromOutlook, importIcal);
        w->menus()->bind(MenuCommand::ExportToOutlook, exportIcal);
        w->menus()->bind(MenuCommand::ExportCalendarToOutlook, exportIcal);
        // The CalDAV sync, through the proxy of the settings. The dialog is
        // modal for the whole program: nothing else stores into the file
        // while a sync holds its batch open.
        BackgroundSync::Hooks syncHooks;
        syncHooks.makeTransport = [sh]() -> std::unique_ptr<sync::HttpTransport> {
            return std::make_unique<platform::QtHttpTransport>(platform::ProxyOf(sh->settings()));
        };
        syncHooks.storeTyped = [w] {
            if (TodoNotesMainHost* panels = w->itemPanels())
                panels->storeTyped();
        };
        syncHooks.tellFailure = [w](const QString& why) {
            ShowMessageBox(w,
                           QStringLiteral("The sync with the CalDAV server failed; your changes wait for the "
                                          "next sync.\r") +
                               why,
                           MessageKind::Information);
        };
        auto* background = new BackgroundSync(w->session(), std::move(syncHooks), std::chrono::seconds(5),
                                              std::chrono::seconds(5), w);
        w->menus()->bind(MenuCommand::SyncWithServer, [sh, w, background] {
            background->holdOff(true);
            // A typing pause must not store while the sync holds its batch
            // open: a failed sync would take that edit with it.
            if (TodoNotesMainHost* panels = w->itemPanels())
                panels->storeTyped();
            platform::QtHttpTransport transport(platform::ProxyOf(sh->settings()));
            SyncDialog dialog(
                w->database(), transport, sh->clock(), [w] { w->session().everythingChanged(); }, w);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.exec();
            background->holdOff(false);
        });

        // ---- The options dialog, from its four entrances: the main window's
        // "Options..." and the tray's (page General), the desktop calendar's
        // "Options..." and the clock's "Properties" (their own pages).
        a.optionsOnPage = [sh, w, commands](int page) {
            OptionsMainHooks hooks;
            hooks.showOrHideSidebar = [w] {
                const bool shown = w->settings().bShowSlideBar;
                w->settings().bShowSlideBar = !shown;
                w->ToggleSidebar();
            };
            hooks.placeSidebar = [w] { w->PlaceSidebar(); };
            hooks.showWeekNumbers = [w] {
                // The menu item flips the setting and the mini calendar follows.
                w->settings().bMiniCalShowWeeks = !w->settings().bMiniCalShowWeeks;
                w->menus()->action(MenuCommand::ToggleWeekNumbers)->trigger();
            };
            hooks.refreshSkin = [w] { w->RefreshSkin(); };
            hooks.openSync = [w] { w->menus()->action(MenuCommand::SyncWithServer)->trigger(); };
            hooks.refreshPanels = [w] { w->RefreshPanels(); };
            hooks.restoreDataFile = [commands] { commands->ShowRestoreDialog(); };
            hooks.changePassword = [w] {
                if (w->actions().changePassword)
                    w->actions().changePassword();
            };
            hooks.compactDataFile = [commands] { commands->CompactDataFile(); };
            hooks.passwordDigest = [sh] { return sh->passwordDigest(); };
            SessionOptionsEffects effects(sh->settings(), w->desktopWidgets(), w->tray(),
                                          sh->services().autoStart.get(), std::move(hooks));
            TfrmSysCfg::ShowOptions(sh->settings(), effects, sh->applicationTitle(), sh->programFolder(),
                                    page, w);
        };
        a.options = [w] { w->actions().optionsOnPage(TfrmSysCfg::General); };
        ApplyProxySettings(shell.settings());
        return window;
    };
}

} // namespace tilvaro::ui
