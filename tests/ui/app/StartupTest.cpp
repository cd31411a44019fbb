// The start-up paths, the exit sequence and the restarts, driven in-process
// with the real windows, fake system services and pre-answered boxes.
#include "AppTestSupport.h"
#include "core/util/LineCodec.h"
#include "support/FakeSecretProtection.h"
#include "support/FakeServices.h"
#include "ui/app/Application.h"
#include "ui/app/BareMainWindow.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

using namespace tilvaro;
using namespace tilvaro::ui;
using tilvaro::test::ProgramFolder;
using tilvaro::test::whenShown;
using Stage = Application::Stage;

namespace {

// Shared pointers, because makeApp hands the same objects to the application: a test can set a
// hook such as launcher->onStart before run() and read the counters after it.
struct Fakes {
    std::shared_ptr<platform::FakeAutoStart> autoStart = std::make_shared<platform::FakeAutoStart>();
    std::shared_ptr<platform::FakeInstallPath> installPath = std::make_shared<platform::FakeInstallPath>();
    std::shared_ptr<platform::FakeProcessLauncher> launcher =
        std::make_shared<platform::FakeProcessLauncher>();
    std::shared_ptr<platform::FakeWorkingSet> workingSet = std::make_shared<platform::FakeWorkingSet>();
    std::shared_ptr<tilvaro::testing::FakeSecretProtection> secrets =
        std::make_shared<tilvaro::testing::FakeSecretProtection>();
};

// Each test writes config.ini, builds the application with makeApp, lets run() go to its end and
// then compares the file, the recorded stages and the fakes' counters. gtest makes a new fixture
// for every test, so nothing carries over between tests, but a test that loops over several
// applications keeps one fixture throughout.
class StartupTest : public test::UiTest {
protected:
    void SetUp() override
    {
        test::UiTest::SetUp();
        // The tests' digests are measured against this account. To make an automatic login fail, a
        // test writes the digest of some other password.
        folder.addAccount("Anna", "secret");
    }

    // config.ini as an earlier run would have left it.
    void writeConfig(bool autoLogin, bool showSplash, const std::string& digest,
                     const std::string& name = "Anna")
    {
        // Starts from a fresh Settings, so fields not named here go back to their defaults on
        // every call. An empty digest stands for "none remembered".
        Settings s;
        s.bAutoLogin = autoLogin;
        s.bShowSplash = showSplash;
        s.LoginName = name;
        s.LoginPassWd = digest;
        s.DataFilePassword = test::kInstallPassword;
        ASSERT_TRUE(tilvaro::SaveSettings(folder.path(), s, *fakes.secrets));
    }

    // Reads the file anew on each call, so the result is what lies on disk at that moment and not
    // what the application holds in memory. It needs the same fake protection that wrote the file.
    Settings readConfig()
    {
        return ReadSettings(IniFile(ConfigPath(folder.path())), folder.path(), *fakes.secrets);
    }

    // The raw file, for checks a parsed Settings cannot make: whether a key is there at all, or
    // whether nothing was rewritten. A file that cannot be opened gives an empty array.
    QByteArray configBytes()
    {
        QFile f(QString::fromStdString(ConfigPath(folder.path())));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The application with the bare main window; whenRunning runs once the
    // main window is up and the message loop turns.
    std::unique_ptr<Application> makeApp(std::function<void(Application&)> whenRunning,
                                         bool watchSessionEnd = false, MainWindowFactory factory = {},
                                         std::shared_ptr<PendingAutoLogin> pending = {})
    {
        AppOptions o;
        o.mainWindowFactory = std::move(factory);
        o.pendingAutoLogin = std::move(pending);
        o.programFolder = folder.path();
        o.services.autoStart = fakes.autoStart;
        o.services.installPath = fakes.installPath;
        o.services.launcher = fakes.launcher;
        o.services.workingSet = fakes.workingSet;
        o.secrets = fakes.secrets;
        // The switch test looks at the main window 20 ms after asking for the switch, which has to
        // stay below these 50 ms.
        o.switchWait = std::chrono::milliseconds(50);
        // The tests that raise SIGTERM, SIGINT or SIGHUP pass true; the default action of these
        // signals would end the whole test process.
        o.watchSessionEnd = watchSessionEnd;
        auto app = std::make_unique<Application>(std::move(o));
        // The caller receives the unique_ptr, but the object itself does not move, so the plain
        // pointer stays good inside the handler.
        Application* raw = app.get();
        // Connected after the constructor, so stages are recorded from run() on. The stage is
        // stored before whenRunning is scheduled, so a callback finds Running already in the list.
        QObject::connect(raw, &Application::stageChanged, [this, raw, whenRunning](Stage s) {
            stages.push_back(s);
            // The callback waits for the next turn of the event loop instead of running inside the
            // stageChanged signal. It may therefore end the program or open a modal window without
            // the application being halfway through its change of stage.
            if (s == Stage::Running && whenRunning)
                QTimer::singleShot(0, raw, [raw, whenRunning] {
                    // Running is announced before the main window connects its data file, so the
                    // start can still fail before the loop turns. The callback is then left out.
                    if (raw->stage() == Stage::Running)
                        whenRunning(*raw);
                });
        });
        return app;
    }

    // For tests that care only about the way in: the program comes up and ends at once.
    static void exitWhenRunning(Application& app) { app.ExitProgram(); }

    bool stagesInclude(Stage s) const { return std::find(stages.begin(), stages.end(), s) != stages.end(); }

    ProgramFolder folder;
    Fakes fakes;
    std::vector<Stage> stages;
};

} // namespace

TEST_F(StartupTest, AutomaticLoginWithSplashGoesStraightToTheMainWindow)
{
    writeConfig(true, true, PasswordDigest("secret"));
    QString title;
    auto app = makeApp([&](Application& a) {
        ASSERT_NE(a.mainWindow(), nullptr);
        // Copied out while the window is up, so that the check after run() does not depend on the
        // window still existing.
        title = a.mainWindow()->widget()->windowTitle();
        EXPECT_TRUE(a.mainWindow()->widget()->isVisible());
        // The splash is gone once the main window exists.
        EXPECT_EQ(a.splash(), nullptr);
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(app->splashShown());
    EXPECT_FALSE(stagesInclude(Stage::LoggingIn));
    EXPECT_EQ(title, "Tilvaro - Anna");
    // writeConfig leaves bAutoStart at its default, and the list holds one element: the setting is
    // passed on exactly once per start, even when it is off.
    EXPECT_EQ(fakes.autoStart->calls, std::vector<bool>{false});
    EXPECT_EQ(fakes.installPath->writes, 1);
    // A lower bound only; the exact number of trims is not part of what is tested.
    EXPECT_GT(fakes.workingSet->trims, 5);
    const Settings s = readConfig();
    EXPECT_TRUE(s.bAutoLogin);
    EXPECT_EQ(s.LoginName, "Anna");
    EXPECT_EQ(s.LoginPassWd, PasswordDigest("secret"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join("|").toStdString();
}

TEST_F(StartupTest, MappedPagesGoOnceWhenTheStartUpHasBeenQuietForASecond)
{
    writeConfig(true, false, PasswordDigest("secret"));
    int atOnce = -1, later = -1, trimsBefore = 0;
    auto app = makeApp([&](Application& a) {
        atOnce = fakes.workingSet->mappedTrims;
        trimsBefore = fakes.workingSet->trims;
        QTimer::singleShot(1500, &a, [&] {
            later = fakes.workingSet->mappedTrims;
            a.ExitProgram();
        });
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_GT(trimsBefore, 0);
    // Not at each of the start-up's trims: once, after the last of them.
    EXPECT_EQ(atOnce, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(StartupTest, AutomaticLoginWithoutSplashShowsNoSplash)
{
    writeConfig(true, false, PasswordDigest("secret"));
    auto app = makeApp(exitWhenRunning);
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_FALSE(app->splashShown());
    EXPECT_FALSE(stagesInclude(Stage::LoggingIn));
    EXPECT_TRUE(stagesInclude(Stage::Running));
}

TEST_F(StartupTest, AutoStartFollowsTheSetting)
{
    writeConfig(true, false, PasswordDigest("secret"));
    // Reads back what writeConfig stored and changes one field, so the account and digest needed
    // for the automatic login stay in place.
    Settings s = readConfig();
    s.bAutoStart = true;
    ASSERT_TRUE(tilvaro::SaveSettings(folder.path(), s, *fakes.secrets));
    auto app = makeApp(exitWhenRunning);
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(fakes.autoStart->calls, std::vector<bool>{true});
}

TEST_F(StartupTest, FailedAutomaticLoginShowsTheLoginWindowAloneWhenSplashIsOff)
{
    // A digest that does not fit the account makes the automatic login fail, which is what brings
    // up the login window here.
    writeConfig(true, false, PasswordDigest("not the password"));
    // Both start at the failing value and are cleared only inside the login window's callback, so
    // the checks after run() also fail if that window never appears.
    bool splashDuringLogin = true;
    bool boxTicked = true;
    whenShown<LoginWindow>([&](LoginWindow* w) {
        splashDuringLogin = false;
        // The failed automatic login unticks the box.
        boxTicked = w->chb_autologin->isChecked();
        // The name comes from config.ini, so only the password has to be typed.
        EXPECT_EQ(w->comb_loginname->currentText(), "Anna");
        w->edt_pwd->setText("secret");
        w->imgbt_loginClick();
    });
    QByteArray whileRunning;
    auto app = makeApp([&](Application& a) {
        EXPECT_EQ(a.splash(), nullptr);
        // The session has the digest; the file remembers none from the
        // moment of the login, not only from the program's end.
        EXPECT_EQ(a.passwordDigest(), PasswordDigest("secret"));
        whileRunning = configBytes();
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_FALSE(app->splashShown());
    EXPECT_FALSE(splashDuringLogin);
    EXPECT_FALSE(boxTicked);
    // The line breaks on both sides pin the whole line: "LoginPassWd=" with nothing after it
    // matches, while "LoginPassWd=fake:" followed by a value does not.
    EXPECT_TRUE(whileRunning.contains("\nLoginPassWd=\n")) << whileRunning.toStdString();
    const Settings s = readConfig();
    EXPECT_FALSE(s.bAutoLogin);
    EXPECT_EQ(s.LoginName, "Anna");
    // A login without AutoLogin remembers no digest: with it and the user's
    // key the data file would open without the password.
    EXPECT_EQ(s.LoginPassWd, "");
    EXPECT_FALSE(configBytes().contains("LoginPassWd=fake:")) << configBytes().toStdString();
}

// A digest that an earlier version left beside AutoLogin off is gone from the
// file as soon as the user has logged in without the box, not at the end only.
TEST_F(StartupTest, ADigestLeftBesideAutoLoginOffIsGoneFromTheLogin)
{
    {
        IniFile ini(ConfigPath(folder.path()));
        ASSERT_TRUE(ini.writeString("CUSTOM_CONFIG", "LoginName", "Anna"));
        ASSERT_TRUE(ini.writeString("CUSTOM_CONFIG", "bAutoLogin", "0"));
        ASSERT_TRUE(ini.writeString("CUSTOM_CONFIG", "LoginPassWd",
                                    fakes.secrets->protect(PasswordDigest("secret"))));
        ASSERT_TRUE(ini.writeString("DATABASE", "DataFilePassword", test::kInstallPassword));
        ASSERT_TRUE(ini.save());
    }
    whenShown<LoginWindow>([&](LoginWindow* w) {
        w->edt_pwd->setText("secret");
        w->imgbt_loginClick();
    });
    QByteArray whileRunning;
    auto app = makeApp([&](Application& a) {
        whileRunning = configBytes();
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(whileRunning.contains("\nLoginPassWd=\n")) << whileRunning.toStdString();
    EXPECT_FALSE(configBytes().contains("LoginPassWd=fake:")) << configBytes().toStdString();
}

// The file the login opened to check the password is handed to the main
// window once (so its key is derived once per start), by either way in.
TEST_F(StartupTest, TheMainWindowIsHandedTheFileTheLoginOpened)
{
    // The first pass logs in by the stored digest; the second has none and types name and password
    // into the login window. Both must hand over the same file.
    for (const bool automatic : {true, false}) {
        writeConfig(automatic, false, automatic ? PasswordDigest("secret") : "");
        if (!automatic)
            whenShown<LoginWindow>([](LoginWindow* w) {
                w->comb_loginname->setEditText("Anna");
                w->edt_pwd->setText("secret");
                w->imgbt_loginClick();
            });
        std::string handedPath;
        // Starts at true, so it turns false only if the factory ran and its second request came
        // back empty.
        bool handedTwice = true;
        // The factory gets the shell before any main window exists, so it can take the file first.
        // The ordinary bare factory then builds the window and the run goes on as usual.
        auto app = makeApp(exitWhenRunning, false, [&](AppShell& shell) {
            if (auto file = shell.takeLoginConnection()) {
                handedPath = file->path();
                EXPECT_FALSE(file->holdsLock()); // the main window takes the lock itself
            }
            handedTwice = shell.takeLoginConnection() != nullptr;
            return BareMainWindowFactory()(shell);
        });
        EXPECT_EQ(app->run(), ExitOk) << automatic;
        // The folder's path already ends in a separator, which is why "Data/" is appended
        // directly.
        EXPECT_EQ(handedPath, folder.path() + "Data/Anna.qvdat") << automatic;
        EXPECT_FALSE(handedTwice) << automatic;
    }
}

// The check started before Qt serves when it was made for what config.ini
// says; one made for something else is set aside and the check made anew.
TEST_F(StartupTest, AnEarlyAutomaticLoginCheckIsUsedOnlyForTheAccountTheSettingsName)
{
    const std::string digest = PasswordDigest("secret");
    folder.addAccount("Bob", "other");
    // An early check that fits, one that succeeds for the wrong account, and one for the right
    // account with a digest that cannot match. config.ini names Anna with her real digest each
    // time, so all three runs must log in without a login window.
    const struct {
        std::string name, digest;
    } cases[] = {{"Anna", digest}, {"Bob", PasswordDigest("other")}, {"Anna", ""}};
    for (const auto& c : cases) {
        writeConfig(true, false, digest);
        // Started before the application is built. The test keeps its own reference to it, to
        // question it again after the run.
        std::shared_ptr<PendingAutoLogin> pending =
            PendingAutoLogin::start(folder.path(), test::kInstallPassword, c.name, c.digest);
        std::string handedPath;
        auto app = makeApp(
            exitWhenRunning, false,
            [&](AppShell& shell) {
                if (auto file = shell.takeLoginConnection())
                    handedPath = file->path();
                return BareMainWindowFactory()(shell);
            },
            pending);
        EXPECT_EQ(app->run(), ExitOk) << c.name;
        EXPECT_FALSE(stagesInclude(Stage::LoggingIn)) << c.name;
        // Anna's own file, checked with her digest, reaches the window: never
        // Bob's, and a failed early check for another digest is not believed.
        EXPECT_EQ(handedPath, folder.path() + "Data/Anna.qvdat") << c.name;
        // The application asked for the early answer in every case.
        std::unique_ptr<DataFile> leftover;
        // Asked with the very name and digest the check was started with, so nullopt cannot come
        // from a mismatch; the answer has already been taken.
        EXPECT_EQ(pending->result(test::kInstallPassword, c.name, c.digest, &leftover), std::nullopt);
        // The list belongs to the fixture and would otherwise carry this run's stages into the
        // next case.
        stages.clear();
    }
}

// While the early automatic login check derives the key, the main window is
// made and prepared (what needs no data); it waits for the check only when
// it connects. A check that fails throws that window away before the login
// window asks, and the window after the login is a new one.
TEST_F(StartupTest, TheMainWindowIsPreparedWhileTheAutomaticLoginIsChecked)
{
    struct Window : BareMainWindow {
        Window(AppShell& shell, std::function<void()> onPrepare)
            : BareMainWindow(shell), onPrepare_(std::move(onPrepare))
        {
        }
        void prepare() override { onPrepare_(); }
        std::function<void()> onPrepare_;
    };
    const std::string right = PasswordDigest("secret");
    const std::string wrong = PasswordDigest("not the password");
    for (const std::string& digest : {right, wrong}) {
        const bool ok = digest == right;
        SCOPED_TRACE(ok ? "the check succeeds" : "the check fails");
        writeConfig(true, false, digest);
        std::shared_ptr<PendingAutoLogin> pending =
            PendingAutoLogin::start(folder.path(), test::kInstallPassword, "Anna", digest);
        int made = 0, prepared = 0, preparedBeforeTheAnswer = 0;
        bool windowLeftBeforeLogin = false;
        Application* running = nullptr;
        if (!ok) {
            whenShown<LoginWindow>([&](LoginWindow* w) {
                windowLeftBeforeLogin = running && !running->mainWindow();
                w->comb_loginname->setEditText("Anna");
                w->edt_pwd->setText("secret");
                w->imgbt_loginClick();
            });
        }
        std::string handedPath;
        auto app = makeApp(
            exitWhenRunning, false,
            [&](AppShell& shell) -> std::unique_ptr<MainWindowBase> {
                ++made;
                return std::make_unique<Window>(shell, [&] {
                    ++prepared;
                    // The check's answer is still to be taken.
                    preparedBeforeTheAnswer += pending->madeFor(test::kInstallPassword, "Anna", digest);
                });
            },
            pending);
        running = app.get();
        EXPECT_EQ(app->run(), ExitOk);
        EXPECT_EQ(prepared, 1);
        EXPECT_EQ(preparedBeforeTheAnswer, 1);
        EXPECT_EQ(made, ok ? 1 : 2);
        EXPECT_EQ(stagesInclude(Stage::LoggingIn), !ok);
        if (!ok) {
            EXPECT_TRUE(windowLeftBeforeLogin) << "the window of the failed check was still there";
        }
        stages.clear();
    }
}

// A window that cannot be prepared early costs the start nothing but the
// early start: it is made again once the check has answered.
TEST_F(StartupTest, AMainWindowThatFailsToBePreparedEarlyIsMadeAfterTheCheck)
{
    const std::string digest = PasswordDigest("secret");
    writeConfig(true, false, digest);
    std::shared_ptr<PendingAutoLogin> pending =
        PendingAutoLogin::start(folder.path(), test::kInstallPassword, "Anna", digest);
    int made = 0;
    bool ran = false;
    auto app = makeApp(
        [&](Application& a) {
            ran = a.mainWindow() != nullptr;
            a.ExitProgram();
        },
        false,
        [&](AppShell& shell) -> std::unique_ptr<MainWindowBase> {
            if (++made == 1)
                throw std::runtime_error("no widgets today");
            return BareMainWindowFactory()(shell);
        },
        pending);
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(stagesInclude(Stage::LoggingIn));
}

TEST_F(StartupTest, WithoutAutomaticLoginTheSplashShowsWhateverTheSettingSays)
{
    // The splash is switched off in the file and still expected below, because the setting counts
    // only together with the automatic login.
    writeConfig(false, false, "");
    bool splashBehindLogin = false;
    whenShown<LoginWindow>([&](LoginWindow* w) {
        // Records only that the login window came up; whether there was a splash is asked through
        // splashShown() after the run.
        splashBehindLogin = true;
        // Typed in lower case although the account is "Anna": the login accepts it, and config.ini
        // keeps the spelling as typed.
        w->comb_loginname->setEditText("anna");
        w->edt_pwd->setText("secret");
        w->chb_autologin->setChecked(true);
        // Goes through the keyboard rather than imgbt_loginClick, so the Return key in the
        // password field is covered too.
        QTest::keyClick(w->edt_pwd, Qt::Key_Return);
    });
    Application* seen = nullptr;
    auto app = makeApp([&](Application& a) {
        seen = &a;
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(app->splashShown());
    EXPECT_TRUE(splashBehindLogin);
    ASSERT_NE(seen, nullptr);
    const Settings s = readConfig();
    EXPECT_TRUE(s.bAutoLogin);
    EXPECT_EQ(s.LoginName, "anna");
    EXPECT_EQ(s.LoginPassWd, PasswordDigest("secret"));
}

TEST_F(StartupTest, CancelAtLoginEndsWithoutWritingTheSettings)
{
    writeConfig(false, true, "");
    // The bytes are compared, not parsed settings, so a changed order or an added key would show
    // up as well.
    const QByteArray before = configBytes();
    whenShown<LoginWindow>([](LoginWindow* w) { w->imgbt_cancelClick(); });
    bool mainWindowMade = false;
    auto app = makeApp([&](Application&) { mainWindowMade = true; });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_FALSE(mainWindowMade);
    EXPECT_FALSE(stagesInclude(Stage::Running));
    EXPECT_EQ(app->splash(), nullptr);
    EXPECT_EQ(configBytes(), before);
    // A start that gets past the login writes the install path once; a cancelled one must not
    // reach that step.
    EXPECT_EQ(fakes.installPath->writes, 0);
}

TEST_F(StartupTest, LogoutForgetsTheDigestBeforeTheNewCopyStarts)
{
    writeConfig(true, false, PasswordDigest("secret"));
    Settings atStart;
    // Runs while the new copy is being launched, so atStart holds the config.ini that copy would
    // find. The read after run() covers the other risk, that the final save puts the old digest
    // back from memory.
    fakes.launcher->onStart = [&] { atStart = readConfig(); };
    auto app = makeApp([](Application& a) { a.Logout(); });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(fakes.launcher->starts, 1);
    EXPECT_FALSE(atStart.bAutoLogin);
    EXPECT_TRUE(atStart.LoginPassWd.empty());
    EXPECT_EQ(atStart.LoginName, "Anna");
    const Settings after = readConfig();
    EXPECT_FALSE(after.bAutoLogin);
    EXPECT_TRUE(after.LoginPassWd.empty());
    EXPECT_EQ(after.LoginName, "Anna");
}

TEST_F(StartupTest, SwitchOffersTheNewAccountToTheNewCopyThenNamesTheOldOne)
{
    writeConfig(true, false, PasswordDigest("secret"));
    folder.addAccount("Bob", "pw");
    Settings atStart;
    bool mainHiddenAtStart = false;
    Application* appPtr = nullptr;
    fakes.launcher->onStart = [&] { atStart = readConfig(); };
    auto app = makeApp([&](Application& a) {
        appPtr = &a;
        // Set before the switch is asked for, so the timer is already running if that call waits
        // in an event loop of its own.
        QTimer::singleShot(20, [&] { mainHiddenAtStart = !appPtr->mainWindow()->widget()->isVisible(); });
        a.SwitchToNewAccount("Bob");
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(fakes.launcher->starts, 1);
    EXPECT_EQ(atStart.LoginName, "Bob");
    EXPECT_FALSE(atStart.bAutoLogin);
    EXPECT_TRUE(atStart.LoginPassWd.empty());
    EXPECT_TRUE(mainHiddenAtStart);
    // The file changes twice. At the launch it names Bob, without automatic login or digest, so
    // that the new copy offers him; once this copy has ended it names Anna again.
    const Settings after = readConfig();
    EXPECT_EQ(after.LoginName, "Anna");
    EXPECT_FALSE(after.bAutoLogin);
}

// The copy started by a switch reads LoginName Bob; the ending copy then puts
// Anna back while the login window waits. Logging in as Bob is this copy's
// own choice and must be what the file names afterwards, with or without
// AutoLogin, although it equals what the copy read.
TEST_F(StartupTest, LoginAfterASwitchIsRememberedOverTheEndingCopysWrite)
{
    folder.addAccount("Bob", "pw");
    for (const bool autoLogin : {false, true}) {
        SCOPED_TRACE(autoLogin ? "AutoLogin ticked" : "AutoLogin off");
        writeConfig(false, false, "", "Bob");
        whenShown<LoginWindow>([&](LoginWindow* w) {
            EXPECT_EQ(w->comb_loginname->currentText(), "Bob");
            writeConfig(false, false, "", "Anna");
            w->edt_pwd->setText("pw");
            w->chb_autologin->setChecked(autoLogin);
            QTest::keyClick(w->edt_pwd, Qt::Key_Return);
        });
        auto app = makeApp(exitWhenRunning);
        EXPECT_EQ(app->run(), ExitOk);
        const Settings after = readConfig();
        EXPECT_EQ(after.LoginName, "Bob");
        EXPECT_EQ(after.bAutoLogin, autoLogin);
        EXPECT_EQ(after.LoginPassWd, autoLogin ? PasswordDigest("pw") : std::string());
    }
}

TEST_F(StartupTest, CreateNewAccountFromTheMenuSwitchesAfterYes)
{
    writeConfig(true, false, PasswordDigest("secret"));
    Settings atStart;
    fakes.launcher->onStart = [&] { atStart = readConfig(); };
    auto app = makeApp([](Application& a) {
        // The menu actions belong to the bare window, not to the interface mainWindow() returns.
        auto* main = dynamic_cast<BareMainWindow*>(a.mainWindow());
        ASSERT_NE(main, nullptr);
        whenShown<CreateAccountDialog>([](CreateAccountDialog* d) {
            d->edt_username->setText("Cleo");
            d->edt_pwd->setText("pw");
            d->edt_rePwd->setText("pw");
            d->bt_okClick();
        });
        // The dialog's input and the answer to the box are both prepared before trigger(), which
        // calls its slots directly and would not return while a modal dialog stands. No
        // ExitProgram follows: the switch itself ends the run.
        MessageBox::setNextAnswer(MessageAnswer::Ok);
        main->nNewAccount->trigger();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(folder.accountFileExists("Cleo"));
    EXPECT_EQ(atStart.LoginName, "Cleo");
    EXPECT_EQ(readConfig().LoginName, "Anna");
}

// A new user who has just made an account and logged in must see the
// program start: its first login shows the main window once, whether the
// account was made in the login window or from the main window's menu, and
// the next ones leave it to bShowMainformOfterStart.
TEST_F(StartupTest, TheFirstLoginOfANewAccountIsToldToTheMainWindowOnce)
{
    bool firstSeen = false;
    const auto factory = [&firstSeen](AppShell& shell) {
        firstSeen = shell.firstLoginOfAccount();
        return BareMainWindowFactory()(shell);
    };
    const auto loginAs = [](const QString& name, const QString& password) {
        whenShown<LoginWindow>([name, password](LoginWindow* w) {
            w->comb_loginname->setEditText(name);
            w->edt_pwd->setText(password);
            QTest::keyClick(w->edt_pwd, Qt::Key_Return);
        });
    };
    // Made in the login window, then logged in to there.
    writeConfig(false, false, "");
    whenShown<LoginWindow>([](LoginWindow* w) {
        whenShown<CreateAccountDialog>([w](CreateAccountDialog* d) {
            d->edt_username->setText("Dora");
            d->edt_pwd->setText("pw");
            d->edt_rePwd->setText("pw");
            d->bt_okClick();
            QTimer::singleShot(0, w, [w] {
                w->edt_pwd->setText("pw");
                w->imgbt_loginClick();
            });
        });
        w->imgbt_addUserClick();
    });
    EXPECT_EQ(makeApp(exitWhenRunning, false, factory)->run(), ExitOk);
    EXPECT_EQ(readConfig().LoginName, "Dora");
    EXPECT_TRUE(firstSeen);
    // Its next login, by the window or automatically, is not the first.
    loginAs("dora", "pw");
    EXPECT_EQ(makeApp(exitWhenRunning, false, factory)->run(), ExitOk);
    EXPECT_FALSE(firstSeen);
    writeConfig(true, false, PasswordDigest("pw"), "Dora");
    EXPECT_EQ(makeApp(exitWhenRunning, false, factory)->run(), ExitOk);
    EXPECT_FALSE(firstSeen);

    // Made from the main window's menu: the copy the switch starts (which
    // inherits this one's environment) logs in to it for the first time.
    writeConfig(true, false, PasswordDigest("secret"), "Anna");
    folder.addAccount("Emil", "pw");
    QByteArray handedOver;
    fakes.launcher->onStart = [&] { handedOver = qgetenv("TILVARO_NEW_ACCOUNT"); };
    EXPECT_EQ(makeApp([](Application& a) { a.SwitchToNewAccount("Emil"); }, false, factory)->run(), ExitOk);
    EXPECT_FALSE(firstSeen);                                        // Anna's login
    EXPECT_FALSE(qEnvironmentVariableIsSet("TILVARO_NEW_ACCOUNT")); // only for the copy started
    qputenv("TILVARO_NEW_ACCOUNT", handedOver);
    loginAs("Emil", "pw");
    EXPECT_EQ(makeApp(exitWhenRunning, false, factory)->run(), ExitOk);
    EXPECT_TRUE(firstSeen);
    EXPECT_FALSE(qEnvironmentVariableIsSet("TILVARO_NEW_ACCOUNT")); // not handed on again
    loginAs("Emil", "pw");
    EXPECT_EQ(makeApp(exitWhenRunning, false, factory)->run(), ExitOk);
    EXPECT_FALSE(firstSeen);
}

TEST_F(StartupTest, PasswordChangeFromTheMenuIsRememberedAndSaved)
{
    writeConfig(true, false, PasswordDigest("secret"));
    Settings afterChange;
    auto app = makeApp([&](Application& a) {
        auto* main = dynamic_cast<BareMainWindow*>(a.mainWindow());
        ASSERT_NE(main, nullptr);
        whenShown<ChangePasswordDialog>([&](ChangePasswordDialog* d) {
            d->edt_oldPwd->setText("secret");
            d->edt_Pwd->setText("fresh");
            d->edt_rePwd->setText("fresh");
            d->bt_okClick();
            // Read right after the OK click, while the program still runs, so the new digest must
            // have been saved by the change and not by the exit. The last check of the test makes
            // sure the exit did not undo it.
            afterChange = readConfig();
        });
        main->nChangePwd->trigger();
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(afterChange.LoginPassWd, PasswordDigest("fresh"));
    EXPECT_EQ(shownTexts(), QStringList{"Change password succeed!"});
    // Shows that the account itself accepts the new password's digest, not merely that config.ini
    // holds it.
    EXPECT_TRUE(CheckAutoLogin(folder.path(), test::kInstallPassword, "Anna", PasswordDigest("fresh")));
    EXPECT_EQ(readConfig().LoginPassWd, PasswordDigest("fresh"));
}

TEST_F(StartupTest, TerminationSignalEndsThroughTheExitSequenceKeepingChanges)
{
    writeConfig(true, false, PasswordDigest("secret"));
    auto app = makeApp(
        [](Application& a) {
            // Changed in memory only, so it reaches the file only if the signal leads through the
            // exit sequence that saves the settings.
            a.settings().bShowSlideBar = false; // a change made while running
            std::raise(SIGTERM);
        },
        true);
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_EQ(app->stage(), Stage::Ended);
    EXPECT_FALSE(readConfig().bShowSlideBar);
}

namespace {

// The modal windows the program opens over its windows, each opened over the
// given owner; a termination signal arrives while it stands.
struct ModalCase {
    // Goes into SCOPED_TRACE, so a failure names the window it happened with.
    const char* what;
    // Has to arrange its own signal first and then block until its window closes; the tests take
    // its return as the sign that the modal loop ended.
    std::function<void(QWidget* owner)> open;
};

// Called before the blocking exec(). The 30 ms let the window's own event loop start, so the
// signal is raised from inside that loop.
void RaiseSoon(int signalNumber)
{
    QTimer::singleShot(30, [signalNumber] { std::raise(signalNumber); });
}

const ModalCase kModals[] = {
    {"message box",
     [](QWidget* owner) {
         // Makes the box really stand instead of being answered by itself. The switch is static
         // and would outlast this case, so it is set back once the box has closed.
         ui::MessageBox::setUnattended(false);
         RaiseSoon(SIGTERM);
         ShowMessageBox(owner, QStringLiteral("Standing box"), MessageKind::Information);
         ui::MessageBox::setUnattended(true);
     }},
    {"file dialog",
     [](QWidget* owner) {
         QFileDialog d(owner);
         // Qt's own dialog is a widget that QApplication knows as the active modal one, whereas a
         // native dialog would stand outside Qt's widgets.
         d.setOption(QFileDialog::DontUseNativeDialog);
         RaiseSoon(SIGINT);
         d.exec();
     }},
    {"colour dialog",
     [](QWidget* owner) {
         QColorDialog d(owner);
         d.setOption(QColorDialog::DontUseNativeDialog);
         RaiseSoon(SIGHUP);
         d.exec();
     }},
    {"box over a dialog",
     [](QWidget* owner) {
         QDialog d(owner);
         // Fires only once d.exec() turns its loop, so the box opens inside the dialog's loop. The
         // signal then has two nested loops to end, the box's first and the dialog's after it.
         QTimer::singleShot(0, &d, [&d] {
             ui::MessageBox::setUnattended(false);
             RaiseSoon(SIGTERM);
             ShowMessageBox(&d, QStringLiteral("Box over a dialog"), MessageKind::Error);
             ui::MessageBox::setUnattended(true);
         });
         d.exec();
     }},
};

// Ends every modal window left standing after a while, so that a fault
// fails the test instead of hanging it.
class Rescue {
public:
    Rescue()
    {
        // Far longer than the 30 ms before the signal, so it strikes only when a window really
        // stayed open.
        timer_.setInterval(4000);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Works from the top down: closing the active modal window makes the one beneath it
            // active. A box over a dialog takes two rounds.
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                rescued = true;
                d->done(QDialog::Rejected);
            }
        });
        timer_.start();
    }
    bool rescued = false;

private:
    // A member, so it stops with the object. The tests make a new Rescue for each case, which
    // gives each one the full four seconds.
    QTimer timer_;
};

} // namespace

TEST_F(StartupTest, TerminationSignalOverTheLoginWindowEndsEveryModalLoopAndSavesTheSettings)
{
    for (const ModalCase& modal : kModals) {
        SCOPED_TRACE(modal.what);
        stages.clear();
        writeConfig(false, true, "");
        // A key the final save writes back.
        QByteArray config = configBytes();
        const qsizetype at = config.indexOf("panel_SlideBarWidth=");
        ASSERT_GE(at, 0);
        // Takes out the whole line with its line break. If the key starts at 100 and the value is
        // "150", the break is at 123 and 123 - 100 + 1 = 24 bytes go.
        config.remove(at, config.indexOf('\n', at) - at + 1);
        {
            QFile f(QString::fromStdString(ConfigPath(folder.path())));
            // The block closes the file, and so flushes it, before the application reads it.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(config);
        }
        bool returned = false;
        whenShown<LoginWindow>([&](LoginWindow* login) {
            // Blocks inside the login window's callback, so "returned" is set only when the modal
            // loop has unwound back to here.
            modal.open(login);
            returned = true;
        });
        Rescue rescue;
        // There is no callback for the main window: the signal has to end the program while it is
        // still at the login.
        auto app = makeApp(nullptr, true);
        EXPECT_EQ(app->run(), ExitOk);
        EXPECT_FALSE(rescue.rescued) << "a modal window outlived the signal";
        EXPECT_TRUE(returned);
        EXPECT_FALSE(stagesInclude(Stage::Running));
        EXPECT_EQ(app->stage(), Stage::Ended);
        EXPECT_TRUE(configBytes().contains("panel_SlideBarWidth=")) << "settings not saved";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(StartupTest, TerminationSignalOverTheMainWindowEndsEveryModalLoopAndSavesTheSettings)
{
    for (const ModalCase& modal : kModals) {
        SCOPED_TRACE(modal.what);
        // Writes fresh defaults in each pass, so the bShowSlideBar saved by the pass before cannot
        // make this one succeed.
        writeConfig(true, false, PasswordDigest("secret"));
        Rescue rescue;
        auto app = makeApp(
            [&](Application& a) {
                a.settings().bShowSlideBar = false; // a change made while running
                modal.open(a.mainWindow()->widget());
            },
            true);
        EXPECT_EQ(app->run(), ExitOk);
        EXPECT_FALSE(rescue.rescued) << "a modal window outlived the signal";
        EXPECT_EQ(app->stage(), Stage::Ended);
        EXPECT_FALSE(readConfig().bShowSlideBar);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(StartupTest, SessionSaveRequestWritesAtOnceAndThenEnds)
{
    writeConfig(true, false, PasswordDigest("secret"));
    bool savedBeforeExit = false;
    auto app = makeApp([&](Application& a) {
        a.settings().bMiniCalShowWeeks = true;
        a.onSaveRequested();
        // The file must hold the change while the stage is still Running, which tells this save
        // from the one at the end. Nothing here calls ExitProgram; the request itself brings the
        // end.
        savedBeforeExit = readConfig().bMiniCalShowWeeks && a.stage() == Stage::Running;
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(savedBeforeExit);
    EXPECT_TRUE(readConfig().bMiniCalShowWeeks);
}

TEST_F(StartupTest, DataFileThatCannotBeConnectedStillSavesTheSettings)
{
    writeConfig(true, false, PasswordDigest("secret"));
    // The data file turns unreadable between the automatic login and the
    // main window's connection.
    auto app = makeApp(nullptr);
    // A direct connection, so the file is overwritten inside the signal, before the application
    // goes on to connect the main window. The login has already succeeded by then.
    QObject::connect(app.get(), &Application::stageChanged, [this](Stage s) {
        if (s == Stage::Running) {
            QFile f(folder.qpath() + "Data/Anna.qvdat");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("damaged");
        }
    });
    EXPECT_EQ(app->run(), ExitNoDataFile);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_FALSE(readConfig().LoginName.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ConfigPath(folder.path()))));
}

TEST_F(StartupTest, AboutWindowClosesOnClick)
{
    writeConfig(true, false, PasswordDigest("secret"));
    bool closedByClick = false;
    auto app = makeApp([&](Application& a) {
        a.ShowAbout();
        SplashWindow* about = nullptr;
        // ShowAbout is called for no result, so the window is looked up by its type; the
        // visibility check passes over a splash window that is merely hidden.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* s = qobject_cast<SplashWindow*>(w); s && s->isVisible())
                about = s;
        }
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(about->closesOnClick());
        // Turns null when the window is destroyed, so the test asks for its deletion and not just
        // for its hiding.
        QPointer<SplashWindow> guard(about);
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(300, 100));
        // A deferred deletion normally waits until control is back in the event loop. Sending it
        // here lets the result be checked within this callback.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closedByClick = guard.isNull();
        a.ExitProgram();
    });
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(closedByClick);
}

// A config.ini that cannot be what it should be (a named pipe, or far larger
// than any settings file) is said in a box naming it; the program goes on
// with the defaults and leaves the file exactly as it was.
TEST_F(StartupTest, SettingsFileThatIsNoOrdinaryFileIsReportedAndLeftAlone)
{
    const std::string config = ConfigPath(folder.path());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const QByteArray oversized = "[CUSTOM_CONFIG]\nbAutoStart=1\n" + QByteArray(2 << 20, '\n');
    const std::vector<Case> cases = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }},
        {"2 MiB file",
         [&] {
             QFile f(QString::fromStdString(config));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(oversized);
         }},
    };
    // With the defaults the installation's own database password applies:
    // an account made with it can log in.
    const std::string defaultInstall = Settings{}.DataFilePassword;
    WriteTemplate(folder.path() + "Res/resd.dll", defaultInstall);
    ASSERT_TRUE(CreateAccount(folder.path(), defaultInstall, "Bo", "pw", "pw").ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::reset();
        std::filesystem::remove(config);
        c.make();
        whenShown<LoginWindow>([](LoginWindow* w) {
            w->comb_loginname->setEditText("Bo");
            w->edt_pwd->setText("pw");
            w->imgbt_loginClick();
            if (w->isVisible()) {
                ADD_FAILURE() << "the login failed: " << shownTexts().join("|").toStdString();
                w->imgbt_cancelClick();
            }
        });
        bool ran = false;
        auto app = makeApp([&](Application& a) {
            ran = true;
            a.ExitProgram();
        });
        EXPECT_EQ(app->run(), ExitOk);
        EXPECT_TRUE(ran);
        ASSERT_EQ(MessageBox::shown().size(), 1u) << shownTexts().join("|").toStdString();
        const MessageBox::Shown box = MessageBox::shown().front();
        EXPECT_TRUE(box.text.contains(QString::fromStdString(config))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("default settings")) << box.text.toStdString();
        EXPECT_EQ(box.kind, MessageKind::Error);
        // The defaults, not the file: bAutoStart is off by default.
        ASSERT_FALSE(fakes.autoStart->calls.empty());
        EXPECT_FALSE(fakes.autoStart->calls.back());
        struct stat st {};
        ASSERT_EQ(::lstat(config.c_str(), &st), 0);
        if (std::string_view(c.what) == "named pipe")
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        else
            EXPECT_EQ(configBytes(), oversized);
    }
}

// The login window's message for a damaged data file names the backup folder
// that BakupDir sets, where the user's backups are.
TEST_F(StartupTest, DamagedDataFileAtLoginNamesTheConfiguredBackupFolder)
{
    const QTemporaryDir backups;
    const std::string backupFolder = backups.path().toStdString();
    Settings s;
    s.LoginName = "Anna";
    s.DataFilePassword = test::kInstallPassword;
    s.BakupDir = backupFolder + "/";
    ASSERT_TRUE(tilvaro::SaveSettings(folder.path(), s, *fakes.secrets));
    {
        QFile f(folder.qpath() + "Data/Anna.qvdat");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        f.seek(0);
        f.write(bytes);
    }
    QString loginMessage;
    whenShown<LoginWindow>([&](LoginWindow* w) {
        w->comb_loginname->setEditText("Anna");
        w->edt_pwd->setText("secret");
        w->imgbt_loginClick();
        loginMessage = shownTexts().join("|");
        w->imgbt_cancelClick();
    });
    auto app = makeApp(nullptr);
    EXPECT_EQ(app->run(), ExitOk);
    EXPECT_TRUE(loginMessage.contains("damaged")) << loginMessage.toStdString();
    EXPECT_TRUE(loginMessage.contains(QString::fromStdString("Backups are kept in " + backupFolder + ";")))
        << loginMessage.toStdString();
    EXPECT_FALSE(loginMessage.contains("DataBackup")) << loginMessage.toStdString();
}

// The session ends the program while the box about the settings file waits
// for an answer: the box goes, and the program ends without a login.
TEST_F(StartupTest, TerminationSignalOverTheSettingsBoxEndsTheProgram)
{
    const std::string config = ConfigPath(folder.path());
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    ui::MessageBox::setUnattended(false);
    RaiseSoon(SIGTERM);
    Rescue rescue;
    auto app = makeApp(nullptr, true);
    EXPECT_EQ(app->run(), ExitOk);
    ui::MessageBox::setUnattended(true);
    EXPECT_FALSE(rescue.rescued) << "the box outlived the signal";
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_FALSE(stagesInclude(Stage::Running));
    EXPECT_EQ(app->stage(), Stage::Ended);
    struct stat st {};
    ASSERT_EQ(::lstat(config.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
