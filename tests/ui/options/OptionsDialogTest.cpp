/*
 * Drives the options dialog over real settings, desktop widgets and tray, with pinning, hot keys
 * and the start entry faked, and checks what reaches each of them. Sliders and the font button
 * write to the settings at once. The other controls are taken over in accept(), which refuses a
 * missing backup folder or an unusable new hot key before it changes anything. The main window's
 * hooks append to one list, so the tests compare the order of the effects as well as their
 * content. HotKeyBox and ReminderNotificationSwitch are also tested alone, without the fixture.
 */
#include "ui/options/OptionsDialog.h"

#include "core/settings/FontColor.h"
#include "core/settings/Settings.h"
#include "core/store/Schema.h"
#include "core/tray/HotKeyCodes.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeDesktopPinning.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeSecretProtection.h"
#include "support/FakeServices.h"
#include "ui/options/HotKeyBox.h"
#include "ui/options/ReminderNotificationSwitch.h"
#include "ui/options/SessionOptionsEffects.h"
#include "ui/tray/TrayController.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;

namespace {

// A hot key is one integer: the key's code with the modifier bits or-ed in. The function keys
// count up from F1 at 0x70, so F9 is 0x70 + 8 = 0x78. These are the values the settings, the boxes
// and the fake keyboard exchange.
constexpr int kCtrlF9 = kHotKeyCtrl | 0x78;
constexpr int kF6 = 0x75;
constexpr int kF7 = 0x76;
constexpr int kAltF1 = kHotKeyAlt | 0x70;

// A session as the dialog meets it: a shown desktop calendar and clock, the
// tray's hot keys on a fake keyboard, the start entry, and the main window's
// hooks recorded.
class OptionsTest : public ::testing::Test {
protected:
    // The parts are built in the order in which they need each other: settings and database, then
    // widgets, then tray, and last the effects, which are given pointers to the widgets and the
    // tray.
    void SetUp() override
    {
        // The message box and file dialog state is static and would carry over from an earlier
        // test. Unattended, neither waits for an answer.
        MessageBox::reset();
        MessageBox::setUnattended(true);
        FileDialogs::reset();
        FileDialogs::setUnattended(true);
        // The separator at the end matters: the paths below are made by appending a name directly
        // to this string.
        folder = dir.path().toStdString() + "/";
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
        // The folder has to exist, because OK refuses a missing backup folder and the tests that
        // accept the dialog would stay on the Data Manage page.
        fs::create_directory(folder + "DataBackup");
        settings.BakupDir = folder + "DataBackup";
        CreateSchema(db);

        DeskCalSource source;
        source.database = [this] { return &db; };
        source.visibleCalendars = [] { return std::vector<std::string>{}; };
        // A fixed time, so that the widgets do not depend on when the test runs.
        source.clock = [] { return *DateTime::make(2024, 3, 5, 10, 0, 0); };
        desktop = std::make_unique<DesktopWidgets>(settings, folder, source,
                                                   std::make_unique<tilvaro::testing::FakeDesktopPinning>());
        desktop->createAtLogin();
        // Ends the fade at once. Otherwise the last presented alpha could be a value from the
        // middle of it, and FillingShowsTheSettings relies on its being 255.
        desktop->calendar()->finishFadeIn();
        desktop->clock()->finishFadeIn();

        TrayHooks hooks;
        hooks.toggleMainWindow = [this] { ran.push_back("toggle"); };
        hooks.menu.newNote = [this] { ran.push_back("note"); };
        hooks.menu.newAppointment = [this] { ran.push_back("appointment"); };
        hooks.menu.newTodoItem = [this] { ran.push_back("todo"); };
        tray = std::make_unique<TrayController>(settings, keys, nullptr, hooks);
        // Takes the starting keys on the fake keyboard, so that a later change has something to
        // give back.
        tray->RegisterHotKeys();

        // Three of these hooks and the frame one write down the setting as it stands when they are
        // called. An entry such as "sidebar shown 0" thus proves that the setting was stored
        // before the hook ran.
        OptionsMainHooks main;
        main.showOrHideSidebar = [this] {
            ran.push_back("sidebar shown " + std::to_string(settings.bShowSlideBar));
        };
        main.placeSidebar = [this] {
            ran.push_back("sidebar left " + std::to_string(settings.bNavPanelLeft));
        };
        main.showWeekNumbers = [this] {
            ran.push_back("weeks " + std::to_string(settings.bMiniCalShowWeeks));
        };
        main.refreshPanels = [this] { ran.push_back("panels"); };
        main.refreshSkin = [this] { ran.push_back("frame " + std::to_string(settings.bUseDesktopFrame)); };
        main.restoreDataFile = [this] { ran.push_back("restore"); };
        main.changePassword = [this] { ran.push_back("password"); };
        main.compactDataFile = [this] { ran.push_back("compact"); };
        // Answers and records nothing, so its use shows in LoginPassWd and not in the list.
        main.passwordDigest = [] { return std::string("0123456789abcdef0123456789abcdef"); };
        effects =
            std::make_unique<SessionOptionsEffects>(settings, desktop.get(), tray.get(), &autoStart, main);
    }
    void TearDown() override
    {
        // The dialog works on the effects by reference, so it goes before anything else is taken
        // down.
        dialog.reset();
        // The application proxy belongs to the whole process. The round trip test sets one, which
        // later tests would otherwise find.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        MessageBox::setUnattended(false);
        MessageBox::reset();
        FileDialogs::setUnattended(false);
        FileDialogs::reset();
    }
    // Opens a dialog filled from the settings as they are now, so a test changes settings before
    // calling this. The new dialog replaces the old one, and a reference from an earlier call is
    // dangling afterwards.
    TfrmSysCfg& open(int page = TfrmSysCfg::General)
    {
        dialog = std::make_unique<TfrmSysCfg>(settings, *effects, QStringLiteral("Tilvaro 2.3"));
        dialog->selectPage(page);
        return *dialog;
    }
    // Gives an empty string when the file cannot be opened. A check that some text is absent would
    // then pass by itself, so it needs another beside it that finds something.
    std::string configText() const
    {
        std::ifstream in(folder + "config.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The order of the members is the order of their lifetimes: they are destroyed from the last
    // to the first. The effects go before the tray, start entry and widgets they point to, the
    // tray before the keys it uses, and the temporary folder, removed by its destructor, last of
    // all.
    QTemporaryDir dir;
    std::string folder;
    Settings settings;
    db::Database db;
    std::unique_ptr<DesktopWidgets> desktop;
    test::FakeGlobalHotKeys keys;
    std::unique_ptr<TrayController> tray;
    platform::FakeAutoStart autoStart;
    std::vector<std::string> ran;
    std::unique_ptr<SessionOptionsEffects> effects;
    std::unique_ptr<TfrmSysCfg> dialog;
};

TEST_F(OptionsTest, WindowListAndPages)
{
    TfrmSysCfg& d = open(TfrmSysCfg::DesktopClock);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options [Tilvaro 2.3]"));
    EXPECT_EQ(d.gb_page->title(), QStringLiteral("DesktopClock"));
    EXPECT_EQ(d.currentPage(), TfrmSysCfg::DesktopClock);
    // The page follows the list's current row, so changing the row is enough to turn the page.
    d.lbox_config->setCurrentRow(TfrmSysCfg::NetWork);
    EXPECT_EQ(d.gb_page->title(), QStringLiteral("NetWork"));
    EXPECT_TRUE(d.bt_ok->isDefault());
    // The General page says this desktop's own login, as the start entry does.
    EXPECT_EQ(d.chb_autoStart->text(), QStringLiteral("Run this program when I log in"));
    EXPECT_EQ(d.chb_splash->text(), QStringLiteral("Show Splash window "));

    // Escape is Cancel.
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(OptionsTest, FillingShowsTheSettings)
{
    // The setting is one less than the number of days the box shows: 6 here is 7 in the box, and
    // in the round trip test 10 in the box is stored as 9.
    settings.ShowPlanDaysNum = 6;
    settings.bNavPanelLeft = false;
    settings.ProxyPort = 3128;
    settings.bProxy = false;
    settings.ClockSizePercent = 150;
    settings.CalAlphaValue = 200;
    // Opened after the settings are changed, because the dialog is filled when it is made.
    TfrmSysCfg& d = open();
    EXPECT_EQ(d.edt_planDays->value(), 7);
    EXPECT_EQ(d.comb_sidebarPos->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(d.edt_proxyPort->text(), QStringLiteral("3128"));
    EXPECT_FALSE(d.gb_proxy->isEnabled());
    EXPECT_EQ(d.lb_clockScale->text(), QStringLiteral("150%"));
    EXPECT_EQ(d.lb_calAlpha->text(), QStringLiteral("200"));
    // The first box belongs to the key that shows and hides the main window. Nothing was set here,
    // so this is its default.
    EXPECT_EQ(d.hk_boxes[0]->text(), QStringLiteral("Ctrl+F8"));
    d.chb_proxy->setChecked(true);
    EXPECT_TRUE(d.gb_proxy->isEnabled());
    // Filling moved no slider: the widgets were not redrawn for it.
    EXPECT_EQ(desktop->calendar()->presentedAlphas().back(), 255);
}

TEST_F(OptionsTest, SlidersActAtOnceOnTheShownWidgetsAndCancelKeepsThem)
{
    DeskCalWindow* cal = desktop->calendar();
    DeskClockWindow* clock = desktop->clock();
    // Taken before the dialog opens, to have the width at the starting scale to compare with.
    const int clockWidth = clock->width();
    TfrmSysCfg& d = open(TfrmSysCfg::DesktopCal);
    d.tb_calAlpha->setValue(40);
    EXPECT_EQ(settings.CalAlphaValue, 40);
    EXPECT_EQ(d.lb_calAlpha->text(), QStringLiteral("40"));
    EXPECT_EQ(cal->presentedAlphas().back(), 40);

    d.tb_clockAlpha->setValue(70);
    d.tb_clockScale->setValue(50);
    EXPECT_EQ(clock->presentedAlphas().back(), 70);
    EXPECT_EQ(d.lb_clockScale->text(), QStringLiteral("50%"));
    EXPECT_LT(clock->width(), clockWidth);

    // 0, which the slider offers, keeps the calendar on the screen.
    d.tb_calAlpha->setValue(0);
    EXPECT_EQ(d.lb_calAlpha->text(), QStringLiteral("0"));
    // The label shows the slider's 0 while the setting stops at 1, so the two differ at this end
    // of the range.
    EXPECT_EQ(settings.CalAlphaValue, 1);
    d.tb_calAlpha->setValue(40);

    // Cancel does not undo the sliders: what they wrote stays in the settings.
    d.reject();
    EXPECT_EQ(settings.CalAlphaValue, 40);
    EXPECT_EQ(settings.ClockAlphaValue, 70);
    EXPECT_EQ(settings.ClockSizePercent, 50);
}

TEST_F(OptionsTest, CancelledFontDialogStillStoresTheFontItShows)
{
    TfrmSysCfg& d = open(TfrmSysCfg::DesktopCal);
    // The number of drawings is compared and not the alpha, since a redraw with another font keeps
    // the same alpha.
    const size_t before = desktop->calendar()->presentedAlphas().size();
    QFont shown(QStringLiteral("DejaVu Sans"));
    shown.setPointSize(20);
    shown.setItalic(true);
    // The click below stays inside the font dialog's own event loop until that closes. The timer
    // fires within the loop and finds the dialog as the active modal widget; without it the click
    // would not return.
    QTimer::singleShot(0, [shown] {
        auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(shown);
        fonts->reject();
    });
    d.bt_capFont->click();
    // The setting is a single string holding the whole font, so it is parsed before its parts are
    // compared.
    const FontSpec cap = StringToFont(settings.DeskCalCapFontStr);
    EXPECT_EQ(cap.face, "DejaVu Sans");
    EXPECT_EQ(cap.pointSize, 20);
    EXPECT_TRUE(cap.styles.italic);
    EXPECT_EQ(cap.color, clWhite) << "the colour is the setting's; the font dialog has none";
    EXPECT_GT(desktop->calendar()->presentedAlphas().size(), before) << "the shown calendar redrew";
    d.reject();
    EXPECT_EQ(StringToFont(settings.DeskCalCapFontStr).pointSize, 20);
}

TEST_F(OptionsTest, ShowDesktopCalendarAfterLoginChangesOnlyTheSetting)
{
    TfrmSysCfg& d = open();
    d.chb_showDeskCal->setChecked(false);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(settings.bShowDeskCal);
    ASSERT_NE(desktop->calendar(), nullptr);
    EXPECT_TRUE(desktop->calendar()->isVisible()) << "shown or hidden only at the next start";

    desktop->calendar()->closeByUser();
    // Closing may take a while, so the condition is tried repeatedly. Both ends count as closed:
    // the window is gone, or it still exists but is hidden.
    QTRY_VERIFY(desktop->calendar() == nullptr || !desktop->calendar()->isVisible());
    TfrmSysCfg& again = open();
    // The other direction: switching the setting on does not bring back a calendar the user
    // closed.
    again.chb_showDeskCal->setChecked(true);
    again.accept();
    EXPECT_TRUE(settings.bShowDeskCal);
    EXPECT_TRUE(desktop->calendar() == nullptr || !desktop->calendar()->isVisible());
}

// Spaces around a number are ignored, and text that is not wholly a number gives 80, so "12ab" is
// not read as 12. A number too large for a port, 70000, gives 8080 instead.
TEST_F(OptionsTest, ProxyPortIsANumberOr80)
{
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"abc", 80}, {"", 80}, {"3128", 3128}, {" 8081 ", 8081}, {"70000", 8080}, {"12ab", 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A value that no case expects, so a port left untouched cannot pass for a stored one.
        settings.ProxyPort = 1234;
        TfrmSysCfg& d = open(TfrmSysCfg::NetWork);
        d.edt_proxyPort->setText(QString::fromLatin1(c.typed));
        d.accept();
        EXPECT_EQ(settings.ProxyPort, c.stored);
    }
    // Each OK applied the proxy settings, but with the proxy switched off a stored port has no
    // effect.
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy) << "the proxy is not enabled";
}

TEST_F(OptionsTest, MissingBackupFolderKeepsTheDialogOpenOnItsPage)
{
    TfrmSysCfg& d = open(TfrmSysCfg::General);
    // Shown because visibility and the focus widget are checked after the refusal.
    d.show();
    // A change on another page, made to see that a refused OK does not store part of the dialog.
    d.chb_showSideBar->setChecked(false);
    d.edt_backupDir->setText(QString::fromStdString("  " + folder + "no such folder  "));
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MessageBox::shownTexts(),
              QStringList{QStringLiteral("AutoBackup directory does not exists. please select again.")});
    EXPECT_EQ(d.currentPage(), TfrmSysCfg::DataManage);
    EXPECT_EQ(d.gb_page->title(), QStringLiteral("Data Manage"));
    EXPECT_EQ(d.focusWidget(), d.edt_backupDir);
    EXPECT_EQ(d.edt_backupDir->text().toStdString(), folder + "no such folder") << "trimmed and put back";
    EXPECT_TRUE(settings.bShowSlideBar) << "nothing taken over";
    EXPECT_TRUE(ran.empty());

    // A relative folder counts from the program folder, as the backup
    // counts it, not from wherever the program was started.
    fs::create_directory(folder + "Relative");
    d.setProgramFolder(folder);
    d.edt_backupDir->setText(QStringLiteral("Relative"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Stored as typed, still relative. ResolveBackupFolder joins it to the program folder when a
    // full path is needed.
    EXPECT_EQ(settings.BakupDir, "Relative");
    EXPECT_EQ(ResolveBackupFolder(folder, settings.BakupDir), folder + "Relative");

    // An existing folder with a trailing separator is taken without it.
    d.edt_backupDir->setText(QString::fromStdString(folder + "DataBackup/"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The result was Accepted already from the OK before, so it is the stored path that shows this
    // one went through.
    EXPECT_EQ(settings.BakupDir, folder + "DataBackup");
}

TEST_F(OptionsTest, BackupFolderButtonPutsTheChosenFolderIntoTheBox)
{
    fs::create_directory(folder + "Elsewhere");
    TfrmSysCfg& d = open(TfrmSysCfg::DataManage);
    // The answers are used up in order: the empty string stands for a cancelled dialog, the second
    // for a chosen folder.
    FileDialogs::setNextAnswers({QString(), QString::fromStdString(folder + "Elsewhere")});
    d.bt_backupDir->click(); // cancelled: the box keeps its text
    EXPECT_EQ(d.edt_backupDir->text().toStdString(), folder + "DataBackup");
    d.bt_backupDir->click();
    EXPECT_EQ(d.edt_backupDir->text().toStdString(), folder + "Elsewhere");
    ASSERT_EQ(FileDialogs::asked().size(), 2u);
    EXPECT_EQ(FileDialogs::asked()[0].kind, FileDialogs::Kind::ChooseFolder);
    EXPECT_EQ(FileDialogs::asked()[0].caption, QStringLiteral("Please Select AutoBackup Directory:"));
    EXPECT_TRUE(d.isEnabled()) << "enabled again after the folder dialog";

    // These buttons act at once, without OK. The list holds their three entries and nothing else,
    // so choosing a folder called no hook.
    d.bt_restore->click();
    d.bt_changePassword->click();
    d.bt_compact->click();
    EXPECT_EQ(ran, (std::vector<std::string>{"restore", "password", "compact"}));
}

// Every page changed, taken over with OK, written and read back.
TEST_F(OptionsTest, EveryPageRoundTripsThroughConfigIni)
{
    // Has to exist before OK, or the dialog would refuse it and store nothing.
    fs::create_directory(folder + "Backups");
    TfrmSysCfg& d = open();
    d.chb_autoStart->setChecked(true);
    d.chb_showMainForm->setChecked(true);
    d.chb_autoLogin->setChecked(true);
    d.chb_showSideBar->setChecked(false);
    d.chb_miniCalWeeks->setChecked(true);
    d.chb_trayHint->setChecked(false);
    d.chb_splash->setChecked(false);
    d.chb_reminderNotifications->setChecked(false);
    d.chb_desktopFrame->setChecked(true);
    d.comb_sidebarPos->setCurrentIndex(1);
    d.chb_calItemTime->setChecked(true);
    d.chb_calItemIcon->setChecked(false);
    // The sliders have written their values before OK is pressed. They call none of the recorded
    // hooks, so they leave no trace in the list checked below.
    d.tb_calAlpha->setValue(120);
    d.comb_dbclickAction->setCurrentIndex(0);
    d.edt_planDays->setValue(10);
    d.tb_clockAlpha->setValue(130);
    d.tb_clockScale->setValue(200);
    d.chb_24Hour->setChecked(false);
    d.chb_autoBackup->setChecked(false);
    d.edt_backupDir->setText(QString::fromStdString(folder + "Backups"));
    d.edt_backupSum->setValue(12);
    d.hk_boxes[0]->setValue(kAltF1);
    d.chb_proxy->setChecked(true);
    d.edt_proxyIP->setText(QStringLiteral("10.0.0.1"));
    d.edt_proxyPort->setText(QStringLiteral("3128"));
    d.edt_proxyUser->setText(QStringLiteral("anna"));
    d.edt_proxyPwd->setText(QStringLiteral("s3cret-proxy"));
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // One entry for each changed thing and the panels last, once the settings they show are in
    // place.
    EXPECT_EQ(ran, (std::vector<std::string>{"sidebar shown 0", "weeks 1", "frame 1", "panels"}))
        << "the sidebar is hidden: its side only set";
    // One call with true, and no second call that repeats or reverses it.
    EXPECT_EQ(autoStart.calls, std::vector<bool>{true});
    EXPECT_EQ(settings.LoginPassWd, "0123456789abcdef0123456789abcdef") << "kept for the automatic login";
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(proxy.port(), 3128);
    EXPECT_EQ(proxy.user(), QStringLiteral("anna"));
    EXPECT_EQ(proxy.password(), QStringLiteral("s3cret-proxy"));

    // The same protection object is used for saving and loading, so that the password written in
    // protected form can be read back.
    tilvaro::testing::FakeSecretProtection secrets;
    ASSERT_TRUE(SaveSettings(folder, settings, secrets));
    const std::string text = configText();
    EXPECT_EQ(text.find("s3cret-proxy"), std::string::npos) << "the proxy password is stored protected";
    // This and the next check also prove that the file was written and read. The absence of the
    // password alone would hold for an empty text too.
    EXPECT_NE(text.find("bReminderNotifications=0"), std::string::npos);
    EXPECT_NE(text.find("ShowPlanDaysNum=9"), std::string::npos);

    // Built from the file, so what is checked from here on has really been through config.ini and
    // is not left over in the settings above.
    const Settings read = LoadSettings(folder, secrets);
    EXPECT_TRUE(read.bAutoStart);
    EXPECT_TRUE(read.bShowMainformOfterStart);
    EXPECT_TRUE(read.bAutoLogin);
    EXPECT_FALSE(read.bShowSlideBar);
    EXPECT_TRUE(read.bMiniCalShowWeeks);
    EXPECT_FALSE(read.bShowTrayHintBallon);
    EXPECT_FALSE(read.bShowSplash);
    EXPECT_FALSE(read.bReminderNotifications);
    EXPECT_TRUE(read.bUseDesktopFrame);
    EXPECT_FALSE(read.bNavPanelLeft);
    EXPECT_TRUE(read.bCalItemWantTime);
    EXPECT_FALSE(read.bCalItemWantIcon);
    EXPECT_EQ(read.CalAlphaValue, 120);
    EXPECT_EQ(read.dbclickDayAction, 0);
    EXPECT_EQ(read.ShowPlanDaysNum, 9);
    EXPECT_EQ(read.ClockAlphaValue, 130);
    EXPECT_EQ(read.ClockSizePercent, 200);
    EXPECT_FALSE(read.b24HourTime);
    EXPECT_FALSE(read.bAutoBakupData);
    EXPECT_EQ(read.BakupDir, folder + "Backups");
    EXPECT_EQ(read.AutoBakupSum, 12);
    EXPECT_EQ(read.ShowMainWindowHotKey, kAltF1);
    EXPECT_TRUE(read.bProxy);
    EXPECT_EQ(read.ProxyIP, "10.0.0.1");
    EXPECT_EQ(read.ProxyPort, 3128);
    EXPECT_EQ(read.ProxyUserName, "anna");
    EXPECT_EQ(read.ProxyPwd, "s3cret-proxy");
}

TEST_F(OptionsTest, SidebarSideMovesAShownSidebar)
{
    TfrmSysCfg& d = open();
    // Index 1 is the right side. The sidebar stays shown, so it is moved, and no "sidebar shown"
    // entry appears because that setting did not change.
    d.comb_sidebarPos->setCurrentIndex(1);
    d.accept();
    EXPECT_FALSE(settings.bNavPanelLeft);
    EXPECT_EQ(ran, (std::vector<std::string>{"sidebar left 0", "panels"}));
}

TEST_F(OptionsTest, ChangedHotKeysAreReplacedAndWork)
{
    TfrmSysCfg& d = open(TfrmSysCfg::HotkeyManage);
    // The appointment and todo keys trade places; show/hide gets a new one.
    d.hk_boxes[0]->setValue(kAltF1);
    // Each of the two keys is still held for the other command when OK is pressed. The old keys
    // have to be given back before the new ones are taken, or the exchange would fail on the
    // program's own grabs.
    d.hk_boxes[2]->setValue(kF7);
    d.hk_boxes[3]->setValue(kF6);
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(settings.ShowMainWindowHotKey, kAltF1);
    EXPECT_EQ(settings.AddPlanHotKey, kF7);
    EXPECT_EQ(settings.AddTodoHotKey, kF6);
    // An id of 0 would mean a key that was not registered.
    for (int id : tray->hotKeyIds())
        EXPECT_NE(id, 0);
    // The old key has to do nothing now: "toggle" appears once in the list below, from Alt+F1.
    keys.press(16503); // Ctrl+F8, given back
    keys.press(kAltF1);
    keys.press(kF7);
    keys.press(kF6);
    keys.press(0x77); // F8, the note's, unchanged
    // "panels" comes first because OK refreshed them before any key was pressed.
    EXPECT_EQ(ran, (std::vector<std::string>{"panels", "toggle", "appointment", "todo", "note"}));
    EXPECT_EQ(keys.grabbed.count(16503), 0u);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(OptionsTest, HotKeysAlikeOrHeldElsewhereAreSaidOnThePageAndRefused)
{
    // Set after SetUp has registered the keys, and for a combination none of them uses, so the
    // tray's own keys are not disturbed.
    keys.takenElsewhere.insert(kCtrlF9);
    const struct {
        const char* what;
        size_t box;
        int value;
        const char* note;
    } cases[] = {
        {"two of ours alike", 3, kF6,
         "F6 is already the \"Create Appointment HotKey\" key: choose another combination."},
        {"held by another program", 1, kCtrlF9,
         "Ctrl+F9 is held by another program: choose another combination."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::reset();
        // A full copy, so that the comparison at the end covers all compared settings and not just
        // the ones touched here.
        const Settings before = settings;
        TfrmSysCfg& d = open(TfrmSysCfg::General);
        d.show();
        d.hk_boxes[c.box]->setValue(c.value);
        // Emitted by hand, as the box does when the user presses a key: the note has to appear at
        // once and not wait for OK.
        emit d.hk_boxes[c.box]->valueChanged(c.value);
        EXPECT_FALSE(d.lb_hotKeyNotes[c.box]->isHidden());
        EXPECT_EQ(d.lb_hotKeyNotes[c.box]->text(), QString::fromUtf8(c.note));
        // A valid change on another page, which must be held back along with the refused key.
        d.chb_splash->setChecked(false);
        d.accept();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(MessageBox::shownTexts(), QStringList{QString::fromUtf8(c.note)});
        // The dialog was opened on General, so the refusal itself turned to this page and put the
        // focus into the box at fault.
        EXPECT_EQ(d.currentPage(), TfrmSysCfg::HotkeyManage);
        EXPECT_EQ(d.focusWidget(), d.hk_boxes[c.box]);
        EXPECT_EQ(settings, before) << "nothing taken over";
    }
}

TEST_F(OptionsTest, AKeyHeldElsewhereSinceTheStartIsSaidButKept)
{
    // F8 was taken by another program before the login: the note says so,
    // and OK is not refused for a key the user left as it was.
    keys.takenElsewhere.insert(0x77);
    // SetUp took the keys while F8 was still free. Registering again lets the tray meet the taken
    // key, as it would at a login.
    tray->RegisterHotKeys();
    TfrmSysCfg& d = open(TfrmSysCfg::HotkeyManage);
    EXPECT_FALSE(d.lb_hotKeyNotes[1]->text().isEmpty());
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(HotKeyBox, KeepsOneCombinationAndLetsTheKeyboardLeave)
{
    QWidget form;
    auto* box = new HotKeyBox(&form);
    // Gives Tab somewhere to go. Both widgets belong to the form and are deleted with it.
    auto* next = new QLineEdit(&form);
    form.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(box->value(), kCtrlF9);
    EXPECT_EQ(box->text(), QStringLiteral("Ctrl+F9"));
    // A letter is held as its capital's character code, with the bits of both modifiers or-ed in.
    QTest::keyClick(box, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(box->value(), kHotKeyShift | kHotKeyAlt | 'A') << "the new combination replaces the old";
    QTest::keyClick(box, Qt::Key_Control, Qt::ControlModifier); // a modifier alone is no key
    EXPECT_EQ(box->value(), kHotKeyShift | kHotKeyAlt | 'A');
    // The keypad's 5 has a code of its own, 0x65, where the 5 of the main row is '5', 0x35. The
    // text says "Num" to tell them apart.
    QTest::keyClick(box, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(box->value(), 0x65);
    EXPECT_EQ(box->text(), QStringLiteral("Num 5"));
    // Backspace alone is not taken as a hot key but empties the box, and 0 means no key.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(box->text(), QStringLiteral("None"));
    // Gives the box a value again, so that a Tab taken as a key would show as a changed value.
    QTest::keyClick(box, Qt::Key_F6);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->value(), kF6) << "Tab moves on";
    EXPECT_TRUE(next->hasFocus() || QApplication::focusWidget() != box);
}

TEST_F(OptionsTest, ClockPropertiesOpensTheOptionsOnTheClockPage)
{
    // The menu only asks: the widgets emit a signal and whoever listens opens the page. The spy
    // stands in for that listener and has to be connected before the trigger.
    QSignalSpy asked(desktop.get(), &DesktopWidgets::clockPropertiesRequested);
    // Made without a parent, so nothing else would delete the menu.
    std::unique_ptr<QMenu> menu(desktop->clock()->makeMenu(nullptr));
    QAction* properties = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Properties"))
            properties = a;
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(properties->isEnabled());
    properties->trigger();
    EXPECT_EQ(asked.count(), 1);
}

TEST(ReminderNotificationSwitch, PostsOnlyWhileTheSettingIsOn)
{
    Settings settings;
    // Shared, so that the test can look into the service while the switch uses it.
    auto service = std::make_shared<test::FakeDesktopNotifications>();
    ReminderNotificationSwitch notifications(settings, service);
    const auto first = notifications.notify("Meeting", "Tuesday", "Show", [] {});
    EXPECT_NE(first, 0u);
    // The switch looks at the setting on each notify, so a change counts for the next reminder
    // without building the switch anew.
    settings.bReminderNotifications = false;
    // 0 means that nothing was posted. The service still holds just the first notification.
    EXPECT_EQ(notifications.notify("Call", "Tuesday", "Show", [] {}), 0u);
    ASSERT_EQ(service->posted.size(), 1u);
    EXPECT_EQ(service->posted[0].summary, "Meeting");
    notifications.close(first); // posted while on: still withdrawn
    EXPECT_EQ(service->closed.size(), 1u);
}

} // namespace
