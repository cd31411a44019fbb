/*
 * Hands the program a function that builds one main window per call from the running shell. It
 * fills the context first, constructs the window, then binds the menu handlers, so they are set
 * before the caller can run start(). The handlers keep plain pointers to the shell and the window,
 * so the shell must outlive the window.
 */
#include "ui/mainwindow/MainWindowFactory.h"

#include "ui/app/AccountDialogs.h"
#include "ui/mainwindow/MainWindow.h"

namespace tilvaro::ui {

MainWindowFactory MakeMainWindowFactory()
{
    return [](AppShell& shell) {
        MainWindowContext ctx;
        ctx.programFolder = shell.programFolder();
        ctx.settings = &shell.settings();
        ctx.loginName = shell.loginName().toStdString();
        ctx.passwordDigest = shell.passwordDigest();
        ctx.openedAtLogin = shell.takeLoginConnection();
        ctx.clock = shell.clock();
        AppShell* sh = &shell;
        ctx.trimWorkingSet = [sh] { sh->TrimWorkingSet(); };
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
            // An empty name leaves the current login as it is.
            if (!name.isEmpty())
                sh->SwitchToNewAccount(name);
        };
        a.changePassword = [sh, w] {
            ChangePasswordDialog dialog(
                sh->accountContext(), sh->loginName(), w->connection(),
                [sh](const std::string& digest) {
                    // The shell gets the new digest first, so it is in place when the settings are
                    // saved.
                    sh->setPasswordDigest(digest);
                    sh->SaveSettings();
                },
                w);
            dialog.exec();
        };
        return window;
    };
}

} // namespace tilvaro::ui
