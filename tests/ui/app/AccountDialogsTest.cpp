/*
 * Drives the login, create-account and change-password dialogs against account files in a program
 * folder made for each test. Refusals are mostly tested by filling the boxes and calling the click
 * handler directly; flows that need a modal dialog register a whenShown callback first and then
 * call exec(), since exec() returns only once the callback has closed the dialog. Message boxes do
 * not wait for a user: they are recorded, and tests compare their text, kind and number. That
 * record is shared, so loops reset it before each case. Results are checked on disk too, through
 * VerifyLogin and the account files.
 */
#include "ui/app/AccountDialogs.h"

#include "AppTestSupport.h"
#include "core/util/LineCodec.h"

#include <QAbstractItemView>
#include <QTest>

using namespace tilvaro;
using namespace tilvaro::ui;
using tilvaro::test::ProgramFolder;
using tilvaro::test::whenShown;

namespace {

// Uses the folder's own skin. The layout test builds its context by hand instead, because it has
// to point at the skin it has just written.
AccountContext contextOf(const ProgramFolder& f)
{
    return {f.path(), test::kInstallPassword, f.skinFolder(), {}};
}

class LoginWindowTest : public test::UiTest {};
class AddUserTest : public test::UiTest {};
class ChangePwdTest : public test::UiTest {};

// Compared letter for letter with the dialog's caption, including the missing space after the
// comma, so it can only change together with the dialog.
const QString kFirstUse = "The first time you use Tilvaro,Please create a account:";

} // namespace

TEST_F(LoginWindowTest, LayoutComesFromTheSkinWithDefaultsForMissingKeys)
{
    ProgramFolder f(true, false);
    QDir().mkpath(f.qpath() + "mainskins/Thin");
    QFile ini(f.qpath() + "mainskins/Thin/skin.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Each entry tests one rule of the reader. FormWidth=1 stands in another section and must be
    // ignored, the section and key in lower case must still be found, and a value that is no
    // number must fall back to the default.
    ini.write("[Other]\nFormWidth=1\n[loginform]\nformwidth=500\nPwdEdit_Top=90\nimgbt_login_Left=x\n"
              "chb_autologin_FontColor=$000000FF\n");
    // Closing writes out the buffered text; the layout reader opens the file again by its path.
    ini.close();
    const LoginLayout l = ReadLoginLayout(f.qpath() + "mainskins/Thin/skin.ini");
    // The width comes from the file; the height is not in it, so it stays at the default 172.
    EXPECT_EQ(l.formSize, QSize(500, 172));
    EXPECT_EQ(l.pwdEdit.topLeft(), QPoint(320, 90));
    EXPECT_EQ(l.loginButton, QPoint(325, 106)); // not a number: the default
    // The colour is written blue, green, red from the high byte down, so the low byte FF is red:
    // $000000FF gives (255, 0, 0).
    EXPECT_EQ(l.autoLoginColour, QColor(255, 0, 0));
    // There is no such skin file, so every value checked below is a default and a missing file is
    // no error.
    const LoginLayout none = ReadLoginLayout(f.qpath() + "mainskins/None/skin.ini");
    EXPECT_EQ(none.formSize, QSize(445, 172));
    EXPECT_EQ(none.addUserButton, QPoint(399, 7));
    EXPECT_EQ(none.autoLoginColour, QColor(Qt::white));

    AccountContext ctx{f.path(), test::kInstallPassword, f.qpath() + "mainskins/Thin/", {}};
    LoginWindow login(ctx, "", false);
    // The window must really use what was read: the size and the password box follow the file,
    // while the cancel button, which the file does not mention, sits at its default place.
    EXPECT_EQ(login.size(), QSize(500, 172));
    EXPECT_EQ(login.edt_pwd->geometry().topLeft(), QPoint(320, 90));
    EXPECT_EQ(login.imgbt_cancel->pos(), QPoint(382, 106));
    EXPECT_EQ(login.edt_pwd->maxLength(), 20);
    EXPECT_EQ(login.edt_pwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.comb_loginname->toolTip(), "Please input UserName");
    EXPECT_EQ(login.imgbt_login->toolTip(), "Login in Tilvaro");
    EXPECT_EQ(login.imgbt_cancel->toolTip(), "Cancel login and exit ");
    EXPECT_EQ(login.chb_autologin->text(), "AutoLogin");
}

TEST_F(LoginWindowTest, LoginMessagesAndTheirFocus)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    struct Case {
        QString name, password;
        QString message;
        MessageKind kind;
        bool pwdFocused;
    };
    // The rows follow the order of the checks: blank name, blank password, unknown account, wrong
    // password. Blanks alone count as empty. Focus goes to the box to be corrected, so it is the
    // password box for the second and fourth rows only.
    const Case cases[] = {
        {"  ", "secret", "Please input account.", MessageKind::Information, false},
        {"Anna", "   ", "Please input password.", MessageKind::Information, true},
        {"Bert", "secret", "Account not exists,please retry or create new account.", MessageKind::Information,
         false},
        {"Anna", "wrong", "Invalid account or password! please retry.", MessageKind::Error, true},
    };
    // One window serves all the rows, so each refusal must also leave it open and fit for another
    // try.
    LoginWindow login(contextOf(f), "Anna", false);
    login.show();
    // A widget reports focus only in the active window, so without this the hasFocus() checks
    // below could fail for no fault of the dialog.
    QApplication::setActiveWindow(&login);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MessageBox::reset();
        login.comb_loginname->setEditText(c.name);
        login.edt_pwd->setText(c.password);
        login.imgbt_loginClick();
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(MessageBox::shown()[0].text, c.message);
        EXPECT_EQ(MessageBox::shown()[0].kind, c.kind);
        EXPECT_EQ(login.edt_pwd->hasFocus(), c.pwdFocused);
        EXPECT_FALSE(c.pwdFocused && login.comb_loginname->hasFocus());
        // Rejected is also the result of a dialog that has not ended, so this shows that no
        // refused attempt accepted it.
        EXPECT_EQ(login.result(), QDialog::Rejected);
        EXPECT_TRUE(login.isVisible());
    }
    // The wrong password is selected for typing again.
    EXPECT_EQ(login.edt_pwd->selectedText(), "wrong");
}

TEST_F(LoginWindowTest, RightPasswordEndsWithOkAndGivesNameCheckBoxAndDigest)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    // The last argument presets the automatic login box. The callback unticks it, so autoLogin()
    // must afterwards report the user's choice and not the preset.
    LoginWindow login(contextOf(f), "", true);
    whenShown<LoginWindow>([](LoginWindow* w) {
        EXPECT_TRUE(w->chb_autologin->isChecked());
        EXPECT_EQ(w->comb_loginname->count(), 1);
        // Typed in another case and with blanks: trimmed and put back.
        w->comb_loginname->setEditText("  anna ");
        w->edt_pwd->setText(" secret ");
        w->chb_autologin->setChecked(false);
        // Return in the password box has to log in by itself; no button is clicked.
        QTest::keyClick(w->edt_pwd, Qt::Key_Return);
    });
    ASSERT_EQ(login.exec(), QDialog::Accepted);
    // The account was made as "Anna" and is found whatever the case, but the name given back is
    // the typed one without its blanks, not the stored spelling.
    EXPECT_EQ(login.loginName(), "anna");
    EXPECT_FALSE(login.autoLogin());
    // Taken from the trimmed password; a digest of " secret " with its blanks would not match.
    EXPECT_EQ(login.digest(), PasswordDigest("secret"));
    EXPECT_EQ(login.edt_pwd->text(), "secret");
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(LoginWindowTest, EnterInTheAccountBoxMovesOnAndEscapeCancels)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    LoginWindow login(contextOf(f), "Anna", false);
    whenShown<LoginWindow>([](LoginWindow* w) {
        EXPECT_EQ(w->comb_loginname->currentText(), "Anna");
        QApplication::setActiveWindow(w);
        w->comb_loginname->setFocus();
        // Sent to the line edit inside the combo box, which is the widget that has the keyboard
        // when a name is typed.
        QTest::keyClick(w->comb_loginname->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(w->edt_pwd->hasFocus());
        EXPECT_TRUE(shownTexts().isEmpty()); // no login attempt yet
        QTest::keyClick(w->edt_pwd, Qt::Key_Escape);
    });
    EXPECT_EQ(login.exec(), QDialog::Rejected);
}

TEST_F(LoginWindowTest, CancelButtonEndsWithCancel)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    LoginWindow login(contextOf(f), "Anna", false);
    whenShown<LoginWindow>(
        [](LoginWindow* w) { QTest::mouseClick(w->imgbt_cancel, Qt::LeftButton, {}, QPoint(5, 5)); });
    EXPECT_EQ(login.exec(), QDialog::Rejected);
}

TEST_F(LoginWindowTest, TabReachesTheButtonsAndSpaceOnLoginLogsIn)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    LoginWindow login(contextOf(f), "Anna", false);
    whenShown<LoginWindow>([](LoginWindow* w) {
        QApplication::setActiveWindow(w);
        w->edt_pwd->setText("secret");
        // Starts one stop before the buttons. The expected order is check box, login, cancel, and
        // Backtab must lead back from cancel to login.
        w->chb_autologin->setFocus();
        QTest::keyClick(w->chb_autologin, Qt::Key_Tab);
        ASSERT_TRUE(w->imgbt_login->hasFocus());
        QTest::keyClick(w->imgbt_login, Qt::Key_Tab);
        ASSERT_TRUE(w->imgbt_cancel->hasFocus());
        QTest::keyClick(w->imgbt_cancel, Qt::Key_Backtab);
        ASSERT_TRUE(w->imgbt_login->hasFocus());
        // The password was filled in above, so Space on the focused button is enough to end exec()
        // with Accepted.
        QTest::keyClick(w->imgbt_login, Qt::Key_Space);
    });
    ASSERT_EQ(login.exec(), QDialog::Accepted);
    EXPECT_EQ(login.loginName(), "Anna");
}

// The account box is narrow; its list must show the longest names whole, or
// two long accounts that differ in the middle look alike.
TEST_F(LoginWindowTest, AccountListIsWideEnoughForTheLongestName)
{
    ProgramFolder f;
    // Thirty characters is the most the create dialog's name box takes, and W is among the widest
    // letters, so this is close to the worst case.
    const QString longest = QString(30, QLatin1Char('W'));
    for (const QString& name : {QStringLiteral("Anna"), longest, QStringLiteral("李小龙的日程")})
        f.addAccount(name.toStdString(), "pw");
    LoginWindow login(contextOf(f), "Anna", false);
    int listWidth = 0;
    int needed = 0;
    whenShown<LoginWindow>([&](LoginWindow* w) {
        // Measured while the list is open, since it gets its final size when it is shown. The
        // viewport is used because it leaves out the frame and a scroll bar, which hide text.
        w->comb_loginname->showPopup();
        QAbstractItemView* list = w->comb_loginname->view();
        listWidth = list->viewport()->width();
        needed = list->fontMetrics().horizontalAdvance(longest);
        w->comb_loginname->hidePopup();
        w->reject();
    });
    login.exec();
    // Guards the test itself: if the name fitted the narrow box, the next check would prove
    // nothing.
    EXPECT_GT(needed, login.comb_loginname->width());
    EXPECT_GE(listWidth, needed);
}

TEST_F(LoginWindowTest, FirstUseOffersTheCreateAccountDialogAndAnnouncesTheAccount)
{
    // No account is added, and that is what makes the login window open the create dialog unasked.
    ProgramFolder f;
    LoginWindow login(contextOf(f), "", false);
    QString caption;
    whenShown<CreateAccountDialog>([&](CreateAccountDialog* d) {
        caption = d->windowTitle();
        d->edt_username->setText(" Bob ");
        d->edt_pwd->setText("pw");
        d->edt_rePwd->setText("pw");
        // Set up before OK is clicked, as the click ends this dialog. By the time it runs the new
        // account must be in the list and chosen; reject() then lets the outer exec() return.
        whenShown<LoginWindow>([](LoginWindow* w) {
            EXPECT_EQ(w->comb_loginname->currentText(), "Bob");
            EXPECT_EQ(w->comb_loginname->count(), 1);
            w->reject();
        });
        QTest::mouseClick(d->bt_ok, Qt::LeftButton, {}, QPoint(5, 5));
    });
    login.exec();
    EXPECT_EQ(caption, kFirstUse);
    // The blanks around Bob belong to the message, not to the typed name: the main window's
    // question has them too around a name typed without any. The file is named plain "Bob".
    EXPECT_EQ(shownTexts(), QStringList{"Create new account \" Bob \" succeed!"});
    EXPECT_TRUE(f.accountFileExists("Bob"));
}

TEST_F(LoginWindowTest, FirstUseWithoutTemplateSaysSoAndStaysOpen)
{
    // Passing false leaves out the data file that new accounts are made from, so the window can
    // only report that instead of offering the create dialog.
    ProgramFolder f(false);
    LoginWindow login(contextOf(f), "", false);
    whenShown<LoginWindow>([](LoginWindow* w) {
        // The message comes right after the window shows.
        QTimer::singleShot(50, w, [w] {
            EXPECT_EQ(shownTexts(), QStringList{"Cannot find Datafile,please reInstall to repair."});
            EXPECT_TRUE(w->isVisible());
            w->reject();
        });
    });
    login.exec();
}

TEST_F(LoginWindowTest, CreateAccountButtonUsesItsOwnCaptionAndCancelChangesNothing)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    LoginWindow login(contextOf(f), "Anna", false);
    QString caption;
    whenShown<LoginWindow>([&](LoginWindow* w) {
        // Nested because the click below opens a modal dialog and does not return until it is
        // closed; this callback must be waiting before that.
        whenShown<CreateAccountDialog>([&, w](CreateAccountDialog* d) {
            caption = d->windowTitle();
            QTest::keyClick(d->edt_username, Qt::Key_Escape);
            // Put off to the next turn of the event loop, so that the create dialog can finish
            // closing before the login window behind it is rejected.
            QTimer::singleShot(0, w, [w] { w->reject(); });
        });
        QTest::mouseClick(w->imgbt_addUser, Qt::LeftButton, {}, QPoint(5, 5));
    });
    login.exec();
    EXPECT_EQ(caption, "Create account");
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(login.comb_loginname->currentText(), "Anna");
}

TEST_F(AddUserTest, EveryRefusalHasItsMessageAndCreatesNothing)
{
    ProgramFolder f;
    // Stored in lower case on purpose: the last row types "Anna" and must be refused, as account
    // names differ by more than case.
    f.addAccount("anna", "secret");
    struct Case {
        QString name, pwd, confirm, message;
    };
    // Rows with several mistakes fix the order of the checks. "Carl" with an empty password and
    // confirmation "a" is also a mismatch, yet the blank password must be reported; the same goes
    // for the blank confirmation. The \r in a message is its line break.
    const Case cases[] = {
        {"   ", "a", "a", "Account blank.Please input again."},
        {"a/b", "a", "a", "Account include invalid character,Please input again:\r / \\ : * ? \" < > | "},
        {"a|b", "a", "a", "Account include invalid character,Please input again:\r / \\ : * ? \" < > | "},
        {"Carl", "", "a", "Password blank.Please input again."},
        {"Carl", "a", "", "Comfirm blank.Please input again."},
        {"Carl", "a", "b", "Invalid password and confirm,please input again."},
        {"Anna", "a", "a", "This account already exists,please input again. "},
    };
    CreateAccountDialog d(contextOf(f), "Create account");
    EXPECT_EQ(d.edt_username->maxLength(), 30);
    EXPECT_EQ(d.edt_pwd->maxLength(), 20);
    EXPECT_EQ(d.edt_rePwd->echoMode(), QLineEdit::Password);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MessageBox::reset();
        d.edt_username->setText(c.name);
        d.edt_pwd->setText(c.pwd);
        d.edt_rePwd->setText(c.confirm);
        d.bt_okClick();
        EXPECT_EQ(shownTexts(), QStringList{c.message});
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // The whole listing is compared, so an account file made by any refused row would show up,
    // whatever its name.
    const QStringList files = QDir(f.qpath() + "Data").entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"anna.qvdat"});
    // Refusals must not leave temporary files behind either.
    EXPECT_TRUE(QDir(f.qpath() + "Res").entryList({"*.~tmp"}, QDir::Files).isEmpty());
}

// A window manager draws the caption in a bold title font beside its own
// buttons; the first-use caption is long and must not come out elided.
TEST_F(AddUserTest, DialogIsWideEnoughForItsCaptionInABoldTitleBar)
{
    ProgramFolder f;
    for (const QString& caption : {kFirstUse, QStringLiteral("Create account")}) {
        SCOPED_TRACE(caption.toStdString());
        CreateAccountDialog d(contextOf(f), caption);
        QFont bold = d.font();
        bold.setBold(true);
        // Allows 96 pixels beside the text, four buttons of 24 each.
        const int frameButtons = 4 * 24;
        EXPECT_GE(d.minimumWidth(), QFontMetrics(bold).horizontalAdvance(caption) + frameButtons);
        // A fixed lower limit, which matters for a short caption whose text alone would ask for
        // less.
        EXPECT_GE(d.minimumWidth(), 440);
    }
}

TEST_F(AddUserTest, EnterWalksThroughTheBoxesAndPressesOkFromTheLast)
{
    ProgramFolder f;
    CreateAccountDialog d(contextOf(f), "Create account");
    // Runs by keyboard alone: Return moves on from the first two boxes and presses OK in the
    // third, which ends exec().
    whenShown<CreateAccountDialog>([](CreateAccountDialog* w) {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(w->edt_username->hasFocus());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::keyClicks(w->edt_username, "Dora");
        QTest::keyClick(w->edt_username, Qt::Key_Return);
        EXPECT_TRUE(w->edt_pwd->hasFocus());
        // The blank inside the password must survive; only with it does VerifyLogin succeed below.
        QTest::keyClicks(w->edt_pwd, "pw 1");
        QTest::keyClick(w->edt_pwd, Qt::Key_Return);
        EXPECT_TRUE(w->edt_rePwd->hasFocus());
        QTest::keyClicks(w->edt_rePwd, "pw 1");
        QTest::keyClick(w->edt_rePwd, Qt::Key_Return);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.accountName(), "Dora");
    EXPECT_TRUE(f.accountFileExists("Dora"));
    // Logs in with "dora" although "Dora" was created, so this checks the stored password and the
    // case-blind lookup together.
    EXPECT_TRUE(VerifyLogin(f.path(), test::kInstallPassword, "dora", "pw 1").ok());
}

TEST_F(ChangePwdTest, ValidationMessagesComeInOrder)
{
    ProgramFolder f;
    f.addAccount("Anna", "old");
    // The last argument is called with the new digest after a successful change. No row here gets
    // that far, so null will do.
    ChangePasswordDialog d(contextOf(f), "Anna", nullptr, nullptr);
    struct Case {
        QString oldPwd, newPwd, confirm, message;
    };
    // Each box is checked for being empty before the two new passwords are compared: in the second
    // row "" and "n" differ as well, but the empty box is what gets reported.
    const Case cases[] = {
        {"", "n", "n", "Please input Old password."},
        {"old", "", "n", "Please input New password."},
        {"old", "n", "", "Please input confirm."},
        {"old", "n", "m", "Password confirm invalid,please retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MessageBox::reset();
        d.edt_oldPwd->setText(c.oldPwd);
        d.edt_Pwd->setText(c.newPwd);
        d.edt_rePwd->setText(c.confirm);
        d.bt_okClick();
        EXPECT_EQ(shownTexts(), QStringList{c.message});
    }
    // The old password still opens the account, so none of the refusals wrote anything.
    EXPECT_TRUE(VerifyLogin(f.path(), test::kInstallPassword, "Anna", "old").ok());
}

TEST_F(ChangePwdTest, WrongOldPasswordClearsItsBoxAndKeepsThePassword)
{
    ProgramFolder f;
    f.addAccount("Anna", "old");
    int changed = 0;
    ChangePasswordDialog d(contextOf(f), "Anna", nullptr, [&](const std::string&) { ++changed; });
    // The two new passwords agree and no box is empty, so only the check of the old password can
    // refuse.
    d.edt_oldPwd->setText("nope");
    d.edt_Pwd->setText("new");
    d.edt_rePwd->setText("new");
    d.bt_okClick();
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, "Old password invalid,please retry.");
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(d.edt_oldPwd->text().isEmpty());
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(VerifyLogin(f.path(), test::kInstallPassword, "Anna", "old").ok());
}

TEST_F(ChangePwdTest, AccountGoneIsAnError)
{
    ProgramFolder f;
    // No account "Ghost" was added. The boxes are filled in validly so that the dialog gets past
    // its input checks and fails on the account itself.
    ChangePasswordDialog d(contextOf(f), "Ghost", nullptr, nullptr);
    d.edt_oldPwd->setText("a");
    d.edt_Pwd->setText("b");
    d.edt_rePwd->setText("b");
    d.bt_okClick();
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, "Account not exists,please relogin and try again.");
    EXPECT_EQ(MessageBox::shown()[0].kind, MessageKind::Error);
}

TEST_F(ChangePwdTest, SuccessStoresTheNewPasswordThenRemembersItsDigestThenSaysSo)
{
    ProgramFolder f;
    f.addAccount("Anna", "old");
    std::string remembered;
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that ran with no
    // box shown.
    int boxesBeforeCallback = -1;
    ChangePasswordDialog d(contextOf(f), "Anna", nullptr, [&](const std::string& digest) {
        // Notes how many boxes have been shown when the digest arrives; 0 proves that the callback
        // comes before the success message.
        remembered = digest;
        boxesBeforeCallback = static_cast<int>(MessageBox::shown().size());
    });
    whenShown<ChangePasswordDialog>([](ChangePasswordDialog* w) {
        QApplication::setActiveWindow(w);
        QTest::keyClicks(w->edt_oldPwd, "old");
        QTest::keyClick(w->edt_oldPwd, Qt::Key_Return);
        QTest::keyClicks(w->edt_Pwd, "new");
        QTest::keyClick(w->edt_Pwd, Qt::Key_Return);
        QTest::keyClicks(w->edt_rePwd, "new");
        QTest::keyClick(w->edt_rePwd, Qt::Key_Return);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(remembered, PasswordDigest("new"));
    EXPECT_EQ(boxesBeforeCallback, 0);
    EXPECT_EQ(shownTexts(), QStringList{"Change password succeed!"});
    // Both directions are checked, since a change that left the old password valid would pass the
    // first line alone.
    EXPECT_TRUE(VerifyLogin(f.path(), test::kInstallPassword, "Anna", "new").ok());
    EXPECT_FALSE(VerifyLogin(f.path(), test::kInstallPassword, "Anna", "old").ok());
}

TEST_F(AddUserTest, MainWindowCommandAsksWhetherToChangeToTheNewAccount)
{
    {
        // Without the data file the command gives up before any dialog opens, so no callback is
        // set up, and it returns an empty name.
        ProgramFolder noTemplate(false);
        EXPECT_TRUE(CreateNewAccountFromMainWindow(contextOf(noTemplate), nullptr).isEmpty());
        EXPECT_EQ(shownTexts(),
                  QStringList{"Can not find system file ! \rplease backup and reinstall to repair"});
    }
    ProgramFolder f;
    for (MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Ok}) {
        MessageBox::reset();
        // Each round needs its own name: the account from the Cancel round stays, and using it
        // again would be refused as a duplicate.
        const QString name = answer == MessageAnswer::Ok ? "Erik" : "Finn";
        whenShown<CreateAccountDialog>([name](CreateAccountDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Create account");
            d->edt_username->setText(name);
            d->edt_pwd->setText("pw");
            d->edt_rePwd->setText("pw");
            d->bt_okClick();
        });
        // Set before the call, because the question is asked and answered inside it.
        MessageBox::setNextAnswer(answer);
        const QString result = CreateNewAccountFromMainWindow(contextOf(f), nullptr);
        // An empty name means that the user stays with the current account, even though a new one
        // was created.
        EXPECT_EQ(result, answer == MessageAnswer::Ok ? name : QString());
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(MessageBox::shown()[0].text,
                  "Create new account \" " + name + " \" succeed!\rAre you change account now?");
        EXPECT_EQ(MessageBox::shown()[0].kind, MessageKind::Question);
        // The account exists whatever the answer.
        EXPECT_TRUE(f.accountFileExists(name.toStdString()));
    }
}

TEST_F(LoginWindowTest, OnlyTheControlsAndTheSplashBehindArePartOfTheWindow)
{
    ProgramFolder f;
    f.addAccount("Anna", "secret");
    LoginWindow login(contextOf(f), "Anna", false);
    const QPoint empty(10, 10); // no control there in the Longhorn layout
    // Without a backdrop the window is masked to its controls, so a point between them is not part
    // of it.
    EXPECT_FALSE(login.mask().contains(empty));
    EXPECT_TRUE(login.mask().contains(login.edt_pwd->geometry().center()));
    EXPECT_TRUE(login.mask().contains(login.imgbt_login->geometry().center()));
    // Over the splash the window paints the splash's part behind its controls.
    QImage splash(login.size(), QImage::Format_ARGB32_Premultiplied);
    // One flat colour that serves as a marker: finding it in the grabbed pixel proves that the
    // backdrop was painted there.
    splash.fill(QColor(10, 40, 90));
    login.setBackdrop(splash);
    // Setting the backdrop must widen the mask as well; otherwise the painted splash would be cut
    // away at this point.
    EXPECT_TRUE(login.mask().contains(empty));
    const QImage shot = login.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(empty)), QColor(10, 40, 90));
}
