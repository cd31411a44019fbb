#pragma once
// The seam between the program's life (start-up, login, restarts, exit) and
// the main window. The application creates "the main window" through a
// factory, so the full main window replaces the bare one without touching the
// start-up; the main window reaches the application's operations through
// AppShell.
#include "core/settings/Settings.h"
#include "core/store/DataFile.h"
#include "core/util/DateTime.h"
#include "ui/session/AccountContext.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tilvaro {
class MessageSink;
}

namespace tilvaro::platform {
struct Services;
}

namespace tilvaro::ui {

/// The application's operations and state, as the main window sees them.
class AppShell {
public:
    virtual ~AppShell() = default;

    virtual const std::string& programFolder() const = 0;
    /// The settings record, public to the whole program.
    virtual Settings& settings() = 0;
    /// Program folder, installation password and current skin folder.
    virtual AccountContext accountContext() const = 0;
    virtual platform::Services& services() = 0;
    virtual MessageSink& messageSink() = 0;
    /// "Tilvaro 2.3 Build 1214".
    virtual QString applicationTitle() const = 0;

    /// The logged-in account and its password digest (the data file's key).
    virtual QString loginName() const = 0;
    virtual std::string passwordDigest() const = 0;
    /// A new remembered digest after a password change (in memory).
    virtual void setPasswordDigest(const std::string& digest) = 0;

    /// Writes config.ini now (with the main window's bounds when it has any).
    virtual void SaveSettings() = 0;
    virtual void ShowAbout() = 0;
    virtual void ExitProgram() = 0;
    virtual void Logout() = 0;
    virtual void SwitchToNewAccount(const QString& name) = 0;
    virtual bool StartNewInstance() = 0;
    /// A main window that agrees to close calls this from its close event;
    /// the message loop then ends and the exit sequence follows.
    virtual void MainWindowClosed() = 0;
    /// Releases unused memory (cheap; not for hot loops).
    virtual void TrimWorkingSet() = 0;
    /// The data file the login opened to check the password, so the main
    /// window need not derive its key again; nothing after the first call.
    virtual std::unique_ptr<DataFile> takeLoginConnection() { return nullptr; }
    /// Whether this is the first login of the account since it was made.
    virtual bool firstLoginOfAccount() const { return false; }
    /// The clock the windows read the time from.
    virtual std::function<DateTime()> clock() const = 0;
};

/// What the application needs of the main window.
class MainWindowBase {
public:
    virtual ~MainWindowBase() = default;
    /// The top-level window. ExitProgram closes it; when it agrees (its close
    /// event accepted, see AppShell::MainWindowClosed) the message loop ends.
    virtual QWidget* widget() = 0;
    /// Builds what needs no data (widgets, skin, fonts, pictures); the
    /// application calls it while the automatic login's key is still being
    /// derived. start() does it when it was not done.
    virtual void prepare() {}
    /// Connects the account's data file and shows what it shows. False when
    /// the program must end (the failure was reported to the user).
    virtual bool start() = 0;
    /// The desktop widgets and other windows save their own state (before
    /// the session ends, and from ExitProgram).
    virtual void saveState() = 0;
    /// Asks the windows the main window owns (sticky notes) to close.
    virtual void closeOwnedWindows() = 0;
    /// Hides the window and its tray icon (account switch).
    virtual void hideAll() = 0;
    /// The bounds written to config.ini's FORM keys; nothing when it has none.
    virtual std::optional<WindowBounds> formBounds() const = 0;
    /// The current main skin's frame insets (the FORM Cut keys), when known.
    virtual std::optional<FrameInsets> frameInsets() const { return std::nullopt; }
    /// The data file connection, while connected (for the password change).
    virtual DataFile* connection() = 0;
    /// Brings the window to the front (a second start of the program).
    virtual void showMainWindow()
    {
        QWidget* w = widget();
        if (!w)
            return;
        if (w->isMinimized())
            w->showNormal();
        w->show();
        w->raise();
        w->activateWindow();
    }
};

using MainWindowFactory = std::function<std::unique_ptr<MainWindowBase>(AppShell&)>;

} // namespace tilvaro::ui
