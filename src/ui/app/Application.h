#pragma once
// The program's life: start-up (settings, splash, automatic login or the login
// window, the main window), the message loop, and the exit sequence; logout,
// the switch to a new account and the other restarts; the end of the session.
#include "core/settings/SecretProtection.h"
#include "core/settings/Settings.h"
#include "core/store/Accounts.h"
#include "platform/Services.h"
#include "ui/app/AccountDialogs.h"
#include "ui/app/SessionEnd.h"
#include "ui/app/SingleInstance.h"
#include "ui/session/AppShell.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/LayeredWindow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tilvaro::ui {

/// The program's entry sequence; returns the process exit code.
int RunApplication(int argc, char** argv);

inline constexpr const char* kApplicationTitle = "Tilvaro 2.3 Build 1214";

/// Exit codes of the program.
enum ExitCode : int {
    ExitOk = 0,
    /// The main window could not connect the account's data file.
    ExitNoDataFile = 1,
};

struct AppOptions {
    std::string programFolder; // prepared, ends in '/'
    platform::Services services;
    std::shared_ptr<SecretProtection> secrets;
    MainWindowFactory mainWindowFactory;
    /// How long an account switch waits before its final writes, so that the
    /// new process reads the settings first.
    std::chrono::milliseconds switchWait{2000};
    /// The automatic backup after the loop (step 8), when there is one.
    std::function<void(AppShell&)> autoBackup;
    /// Watch SIGTERM, SIGINT, SIGHUP and the session manager.
    bool watchSessionEnd = true;
    /// The automatic login's check, started before Qt (see RunApplication);
    /// used when it was made for the account the settings name.
    std::shared_ptr<PendingAutoLogin> pendingAutoLogin;
    /// This copy's hold on its program folder (the first copy's); a later
    /// start asks it to show its window.
    std::shared_ptr<SingleInstance> singleInstance;
    /// The clock handed to the main window; the local time when empty.
    std::function<DateTime()> clock;
};

class Application final : public QObject, public AppShell {
    Q_OBJECT
public:
    enum class Stage { Starting, LoggingIn, Running, Closing, Ended };

    explicit Application(AppOptions options);
    ~Application() override;

    /// The whole sequence from loading the settings to the final save. The
    /// Qt application object must exist.
    int run();

    // AppShell
    const std::string& programFolder() const override { return options_.programFolder; }
    Settings& settings() override { return settings_; }
    AccountContext accountContext() const override;
    platform::Services& services() override { return options_.services; }
    MessageSink& messageSink() override { return sink_; }
    QString applicationTitle() const override { return QString::fromLatin1(kApplicationTitle); }
    QString loginName() const override { return QString::fromStdString(settings_.LoginName); }
    /// The logged-in session's digest; the settings remember it only while
    /// AutoLogin is on.
    std::string passwordDigest() const override { return sessionDigest_; }
    void setPasswordDigest(const std::string& digest) override
    {
        sessionDigest_ = digest;
        settings_.LoginPassWd = digest;
    }
    void SaveSettings() override;
    void ShowAbout() override;
    void ExitProgram() override;
    void Logout() override;
    void SwitchToNewAccount(const QString& name) override;
    bool StartNewInstance() override;
    void MainWindowClosed() override;
    void TrimWorkingSet() override;
    std::unique_ptr<DataFile> takeLoginConnection() override;
    std::function<DateTime()> clock() const override { return options_.clock; }

    // For tests and the end of the session.
    Stage stage() const { return stage_; }
    bool splashShown() const { return splashShown_; }
    bool firstLoginOfAccount() const override { return firstLogin_; }
    SplashWindow* splash() const { return splash_; }
    LoginWindow* loginWindow() const { return login_; }
    MainWindowBase* mainWindow() const { return mainWindow_.get(); }
    /// The path of the current skin's splash picture.
    QString splashPath() const;
    /// The end of the session: the termination signals and the session
    /// manager's request end up here.
    void onTerminationRequested();
    void onSaveRequested();
    /// A later start of the program: the window the user works in comes to
    /// the front.
    void onRaiseRequested();

signals:
    /// Emitted at each change of stage (tests follow the sequence with it).
    void stageChanged(tilvaro::ui::Application::Stage stage);

private:
    void setStage(Stage s);
    void closeSplash();
    void reportUnreadSettings(const std::string& problem);
    bool loginThroughWindow();
    void finalWrites(bool withMainWindow);
    /// The automatic login's answer: the early check's when it was made for
    /// the settings' account, else a check made now. Once per run.
    bool autoLoginAnswer();
    void saveSettingsFile();

    AppOptions options_;
    Settings settings_;
    // The settings as last read from or written to config.ini: a save writes
    // only what changed since, so values other writers stored stay.
    Settings stored_;
    std::string sessionDigest_;
    UiMessageSink sink_;
    Stage stage_ = Stage::Starting;
    bool splashShown_ = false;
    bool firstLogin_ = false;
    /// The new account an account switch started this copy for.
    std::string newAccount_;
    bool mainClosed_ = false;
    bool terminate_ = false;
    // Logged in through the window: the account and AutoLogin chosen there
    // are written at every save, even when they equal what was read.
    bool loginChosen_ = false;
    QPointer<SplashWindow> splash_;
    QPointer<LoginWindow> login_;
    std::unique_ptr<MainWindowBase> mainWindow_;
    std::unique_ptr<DataFile> loginConnection_;
    std::optional<bool> autoLoginAnswer_;
    std::optional<WindowBounds> lastBounds_;
    std::optional<FrameInsets> lastInsets_;
    std::vector<QPointer<SplashWindow>> aboutWindows_;
    std::unique_ptr<SessionEnd> sessionEnd_;
    // A second after the last trim of a burst of work (the start-up's, a
    // month step's, hiding the window) the mapped pages go too: the program
    // is quiet then, and what it touches next comes back at once.
    QTimer quietTrim_;
    static constexpr int kQuietTrimMs = 1000;
};

} // namespace tilvaro::ui
