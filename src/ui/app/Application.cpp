#include "ui/app/Application.h"

#include "core/store/Accounts.h"
#include "core/store/Backup.h"
#include "core/store/DataStore.h"
#include "core/util/AtomicFile.h"
#include "core/util/ProgramFolder.h"
#include "platform/LinuxSecretProtection.h"
#include "ui/app/BareMainWindow.h"
#include "ui/app/MainWindowFactory.h"
#include "ui/mainwindow/MainSkin.h"
#include "ui/widgets/common/QtDates.h"

#include <QApplication>
#include <QEventLoop>
#include <QProxyStyle>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>

namespace tilvaro::ui {

namespace {

// The account an account switch starts the new copy for, in the environment
// the new copy inherits: its login there is the account's first.
constexpr const char* kNewAccountVariable = "TILVARO_NEW_ACCOUNT";

// Account names are compared without regard to case, as the login does.
bool SameAccount(const std::string& a, const std::string& b)
{
    return QString::fromStdString(TrimBlanks(a))
               .compare(QString::fromStdString(TrimBlanks(b)), Qt::CaseInsensitive) == 0;
}

// Tooltips (the hints of the image buttons) come up after 100 ms.
class TilvaroStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return 100;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

Application::Application(AppOptions options) : options_(std::move(options))
{
    if (!options_.mainWindowFactory)
        options_.mainWindowFactory = BareMainWindowFactory();
    if (!options_.clock)
        options_.clock = SystemClock;
    quietTrim_.setSingleShot(true);
    quietTrim_.setInterval(kQuietTrimMs);
    connect(&quietTrim_, &QTimer::timeout, this, [this] {
        if (options_.services.workingSet && stage_ != Stage::Closing && stage_ != Stage::Ended)
            options_.services.workingSet->trimMapped();
    });
    if (options_.watchSessionEnd) {
        sessionEnd_ = std::make_unique<SessionEnd>();
        connect(sessionEnd_.get(), &SessionEnd::terminationRequested, this,
                [this](int) { onTerminationRequested(); });
        connect(sessionEnd_.get(), &SessionEnd::saveRequested, this, &Application::onSaveRequested,
                Qt::DirectConnection);
    }
}

Application::~Application()
{
    for (const auto& about : aboutWindows_)
        delete about.data();
    delete login_.data();
    delete splash_.data();
}

void Application::setStage(Stage s)
{
    stage_ = s;
    emit stageChanged(s);
}

AccountContext Application::accountContext() const
{
    return {options_.programFolder, settings_.DataFilePassword,
            MainSkinFolder(options_.programFolder, settings_),
            ResolveBackupFolder(options_.programFolder, settings_.BakupDir)};
}

QString Application::splashPath() const
{
    return accountContext().skinFolder + QStringLiteral("Splash.png");
}

void Application::TrimWorkingSet()
{
    if (!options_.services.workingSet)
        return;
    options_.services.workingSet->trim();
    quietTrim_.start();
}

void Application::SaveSettings()
{
    if (mainWindow_) {
        lastBounds_ = mainWindow_->formBounds();
        if (auto insets = mainWindow_->frameInsets())
            lastInsets_ = insets;
    }
    saveSettingsFile();
}

void Application::saveSettingsFile()
{
    Settings baseline = stored_;
    if (loginChosen_) {
        // Another writer may have changed them since they were read: the
        // copy that ended after an account switch puts its own account back,
        // and this login must still be what the next start offers.
        const auto differentFrom = [](const std::string& v) { return v.empty() ? std::string("\n") : ""; };
        baseline.LoginName = differentFrom(settings_.LoginName);
        baseline.LoginPassWd = differentFrom(settings_.LoginPassWd);
        baseline.bAutoLogin = !settings_.bAutoLogin;
    }
    if (tilvaro::SaveSettings(options_.programFolder, settings_, *options_.secrets, lastBounds_, lastInsets_,
                              &baseline))
        stored_ = settings_;
}

bool Application::StartNewInstance()
{
    // The new copy must become the running one, not hand over to this one.
    if (options_.singleInstance)
        options_.singleInstance->release();
    const bool started = options_.services.launcher && options_.services.launcher->startNewInstance();
    if (!started)
        std::fprintf(stderr, "tilvaro: the new copy of the program could not be started\n");
    return started;
}

void Application::ShowAbout()
{
    auto* about = new SplashWindow(splashPath(), true, [this] { TrimWorkingSet(); });
    aboutWindows_.emplace_back(about);
    about->showAndFadeIn();
}

void Application::ExitProgram()
{
    if (login_ && stage_ == Stage::LoggingIn) {
        login_->reject();
        return;
    }
    if (!mainWindow_ || mainClosed_ || stage_ != Stage::Running)
        return;
    mainWindow_->saveState();
    mainWindow_->closeOwnedWindows();
    if (mainWindow_->widget()->close())
        MainWindowClosed();
}

void Application::MainWindowClosed()
{
    if (mainClosed_)
        return;
    mainClosed_ = true;
    // Ends the message loop, and any modal loop running inside it.
    QCoreApplication::exit(0);
}

void Application::Logout()
{
    settings_.bAutoLogin = false;
    settings_.LoginPassWd.clear();
    SaveSettings();
    StartNewInstance();
    ExitProgram();
}

void Application::SwitchToNewAccount(const QString& name)
{
    settings_.bAutoLogin = false;
    settings_.LoginPassWd.clear();
    const std::string previous = settings_.LoginName;
    settings_.LoginName = name.toStdString();
    SaveSettings();
    // The new copy's login to it is the account's first.
    qputenv(kNewAccountVariable, name.toUtf8());
    StartNewInstance();
    qunsetenv(kNewAccountVariable);
    if (mainWindow_)
        mainWindow_->hideAll();
    // The new process reads the settings meanwhile; the old one's last writes
    // then name the old account again.
    if (options_.switchWait.count() > 0) {
        QEventLoop wait;
        QTimer::singleShot(options_.switchWait, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    settings_.LoginName = previous;
    ExitProgram();
}

void Application::onTerminationRequested()
{
    terminate_ = true;
    // Before the main window runs, the program waits in modal loops only (a
    // box about the settings, the login window and what opens over it).
    if (stage_ == Stage::Starting || stage_ == Stage::LoggingIn) {
        // Not only the login window's own loop: a message box, an account
        // dialog or a file dialog over it runs a loop of its own, which
        // rejecting the login window alone would leave standing. All of
        // them are ended, and so is any window opened while they unwind.
        EndModalWindows();
        auto* sweep = new QTimer(this);
        connect(sweep, &QTimer::timeout, this, [this, sweep] {
            if (stage_ == Stage::Starting || stage_ == Stage::LoggingIn)
                EndModalWindows();
            else
                sweep->deleteLater();
        });
        sweep->start(10);
        return;
    }
    if (stage_ == Stage::Running) {
        ExitProgram();
        // Whatever the main window did with the request, the program ends.
        MainWindowClosed();
    }
}

void Application::onSaveRequested()
{
    // Everything is on disk before the session may end the process; then the
    // program ends as by Exit.
    if (stage_ != Stage::Running || !mainWindow_)
        return;
    mainWindow_->saveState();
    SaveSettings();
    QTimer::singleShot(0, this, [this] { ExitProgram(); });
}

void Application::onRaiseRequested()
{
    if (stage_ == Stage::LoggingIn && login_) {
        login_->showNormal();
        login_->raise();
        login_->activateWindow();
    } else if (stage_ == Stage::Running && mainWindow_ && !mainClosed_) {
        mainWindow_->showMainWindow();
    }
}

void Application::closeSplash()
{
    if (!splash_)
        return;
    splash_->hideWithFadeOut();
    splash_->close();
    splash_ = nullptr;
}

void Application::reportUnreadSettings(const std::string& problem)
{
    // Saves refuse to replace a file they could not read, so the user's file
    // stays as it is; the user must know that the settings shown are not it.
    std::fprintf(stderr, "tilvaro: %s; the default settings apply and it is left as it is\n",
                 problem.c_str());
    ShowMessageBox(
        nullptr,
        QStringLiteral("The settings file could not be read:\n%1.\n\nTilvaro runs with the default "
                       "settings and leaves the file as it is; changes made now are not saved "
                       "into it.")
            .arg(QString::fromStdString(problem)),
        MessageKind::Error);
}

bool Application::loginThroughWindow()
{
    setStage(Stage::LoggingIn);
    auto* login =
        new LoginWindow(accountContext(), QString::fromStdString(settings_.LoginName), settings_.bAutoLogin);
    login_ = login;
    if (splash_)
        login->setBackdrop(splash_->image());
    TrimWorkingSet();
    // A signal that came in before the window existed is not lost.
    if (terminate_)
        QTimer::singleShot(0, login, &QDialog::reject);
    // An account made in the login window (the first one, or with its
    // create-account button) is not among these.
    const std::vector<std::string> before = ListAccounts(DataFolderOf(options_.programFolder));
    const bool ok = login->exec() == QDialog::Accepted && !terminate_;
    if (ok) {
        const std::string chosen = login->loginName().toStdString();
        firstLogin_ = std::none_of(before.begin(), before.end(),
                                   [&chosen](const std::string& name) { return SameAccount(name, chosen); });
        settings_.LoginName = login->loginName().toStdString();
        settings_.bAutoLogin = login->autoLogin();
        sessionDigest_ = login->digest();
        settings_.LoginPassWd = settings_.bAutoLogin ? sessionDigest_ : std::string();
        loginConnection_ = login->takeOpenedFile();
        loginChosen_ = true;
        // A digest remembered from an earlier automatic login must not
        // outlive this login without it, also one the file holds beside
        // AutoLogin off, which the settings did not hand out.
        if (!settings_.bAutoLogin)
            saveSettingsFile();
    }
    login->hide();
    login_ = nullptr;
    delete login;
    return ok;
}

bool Application::autoLoginAnswer()
{
    if (!autoLoginAnswer_) {
        std::optional<bool> early;
        if (auto pending = std::exchange(options_.pendingAutoLogin, nullptr))
            early = pending->result(settings_.DataFilePassword, settings_.LoginName, settings_.LoginPassWd,
                                    &loginConnection_);
        autoLoginAnswer_ =
            early ? *early
                  : CheckAutoLogin(options_.programFolder, settings_.DataFilePassword, settings_.LoginName,
                                   settings_.LoginPassWd, &loginConnection_);
    }
    return *autoLoginAnswer_;
}

std::unique_ptr<DataFile> Application::takeLoginConnection()
{
    // A window made while the automatic login's check runs waits for its file.
    if (stage_ == Stage::Starting && settings_.bAutoLogin)
        autoLoginAnswer();
    return std::move(loginConnection_);
}

void Application::finalWrites(bool withMainWindow)
{
    setStage(Stage::Closing);
    if (mainWindow_ && withMainWindow) {
        lastBounds_ = mainWindow_->formBounds();
        if (auto insets = mainWindow_->frameInsets())
            lastInsets_ = insets;
    }
    // Closes the data file, so the backup copies a file no one writes.
    mainWindow_.reset();
    if (settings_.bAutoBakupData && options_.autoBackup)
        options_.autoBackup(*this);
    saveSettingsFile();
}

int Application::run()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // Handed over by the copy that switched to a new account; not passed on
    // to the copies this one starts.
    newAccount_ = qEnvironmentVariable(kNewAccountVariable).toStdString();
    qunsetenv(kNewAccountVariable);
    if (options_.singleInstance && options_.singleInstance->listen())
        connect(options_.singleInstance.get(), &SingleInstance::raiseRequested, this,
                &Application::onRaiseRequested);
    setStage(Stage::Starting);
    TrimWorkingSet();
    std::string settingsProblem;
    settings_ = LoadSettings(options_.programFolder, *options_.secrets, &settingsProblem);
    stored_ = settings_;
    TrimWorkingSet();
    if (!settingsProblem.empty())
        reportUnreadSettings(settingsProblem);

    if (!settings_.bAutoLogin || settings_.bShowSplash) {
        splash_ = new SplashWindow(splashPath(), false, [this] { TrimWorkingSet(); });
        TrimWorkingSet();
        splash_->showAndFadeIn();
        TrimWorkingSet();
        splashShown_ = true;
    }

    bool loggedIn = false;
    if (settings_.bAutoLogin) {
        const auto& pending = options_.pendingAutoLogin;
        if (pending &&
            pending->madeFor(settings_.DataFilePassword, settings_.LoginName, settings_.LoginPassWd)) {
            // The key is being derived on the other thread: meanwhile the
            // window is built (widgets, skin, fonts, pictures), so that only
            // what needs the data waits for the key. The window takes the
            // file when it connects; a failed check throws the window away.
            sessionDigest_ = settings_.LoginPassWd;
            firstLogin_ = !newAccount_.empty() && SameAccount(newAccount_, settings_.LoginName);
            try {
                mainWindow_ = options_.mainWindowFactory(*this);
                mainWindow_->prepare();
            } catch (const std::exception& e) {
                // Made again after the check, the ordinary way.
                std::fprintf(stderr, "tilvaro: the main window could not be prepared early: %s\n", e.what());
                mainWindow_.reset();
            }
        }
        loggedIn = autoLoginAnswer();
        if (loggedIn) {
            sessionDigest_ = settings_.LoginPassWd;
        } else {
            settings_.bAutoLogin = false;
            mainWindow_.reset();
            sessionDigest_.clear();
            firstLogin_ = false;
        }
    }
    if (!loggedIn && !loginThroughWindow()) {
        // Cancelled: the program ends without writing the settings. Ended
        // by the session instead, it ends as it does from the main window,
        // with its settings saved.
        closeSplash();
        if (terminate_) {
            setStage(Stage::Closing);
            tilvaro::SaveSettings(options_.programFolder, settings_, *options_.secrets, lastBounds_,
                                  lastInsets_);
        }
        setStage(Stage::Ended);
        return ExitOk;
    }

    TrimWorkingSet();
    if (!newAccount_.empty() && SameAccount(newAccount_, settings_.LoginName))
        firstLogin_ = true;
    setStage(Stage::Running);
    options_.services.autoStart->setAutoStart(settings_.bAutoStart);
    options_.services.installPath->writeInstallPath();
    if (!mainWindow_)
        mainWindow_ = options_.mainWindowFactory(*this);
    const bool started = mainWindow_->start();
    loginConnection_.reset(); // a main window that did not take it
    TrimWorkingSet();
    closeSplash();

    if (started) {
        if (terminate_)
            QTimer::singleShot(0, this, [this] { ExitProgram(); });
        if (!mainClosed_)
            QCoreApplication::exec();
    }
    finalWrites(started);
    setStage(Stage::Ended);
    return started ? ExitOk : ExitNoDataFile;
}

namespace {

// A probe of tilvaro-cli holds the mark's lock for a moment, which looks like a
// running copy: only a mark held at every look counts.
bool StillRunsIn(const std::string& programFolder)
{
    for (int look = 0; look < 3; ++look) {
        if (!ProgramRunsIn(programFolder))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
}

} // namespace

int RunApplication(int argc, char** argv)
{
    AppOptions options;
    options.programFolder = PrepareProgramFolder();
    // A copy already runs on this folder: its window comes to the front and
    // this start ends at once, having written nothing.
    auto instance = std::make_shared<SingleInstance>(options.programFolder, SingleInstance::RuntimeFolder());
    if (instance->role() == SingleInstance::Role::Other) {
        if (!instance->askRunningCopyToRaise(3000))
            std::fprintf(stderr, "tilvaro: a copy of the program runs on %s but did not answer\n",
                         options.programFolder.c_str());
        return ExitOk;
    }
    // Without a private runtime folder there is no socket to reach the
    // running copy through, but its running mark still says that it is
    // there: a second copy would fail its login on the held data file and
    // could turn the automatic login off for the first one as it ends.
    if (instance->role() == SingleInstance::Role::Unavailable && StillRunsIn(options.programFolder)) {
        std::fprintf(stderr,
                     "tilvaro: a copy of the program already runs on %s (without XDG_RUNTIME_DIR it cannot "
                     "be brought to the front)\n",
                     options.programFolder.c_str());
        return ExitOk;
    }
    options.singleInstance = std::move(instance);
    // Held to the end, so that tilvaro-cli can tell that the program runs here.
    const RunningMark running(options.programFolder);
    options.secrets = std::make_shared<platform::LinuxSecretProtection>();
    // The automatic login's key derivation is the largest single piece of
    // the start; it runs beside Qt's own start-up on a second core.
    if (const Settings early = LoadSettings(options.programFolder, *options.secrets); early.bAutoLogin)
        options.pendingAutoLogin = PendingAutoLogin::start(options.programFolder, early.DataFilePassword,
                                                           early.LoginName, early.LoginPassWd);
    // The desktop widgets need to place themselves and sit below or above
    // other windows, which Wayland does not let a client do: under a Wayland
    // session with XWayland at hand the program runs as an X11 client.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvaro"));
    QApplication::setStyle(new TilvaroStyle);
    options.services = platform::Services::Linux(options.programFolder);
    options.mainWindowFactory = MakeMainWindowFactory();
    options.autoBackup = [](AppShell& shell) { AutoBackup(shell.programFolder(), shell.settings()); };
    Application application(std::move(options));
    return application.run();
}

} // namespace tilvaro::ui
