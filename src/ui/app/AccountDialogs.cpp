#include "ui/app/AccountDialogs.h"

#include "core/store/Accounts.h"
#include "core/store/DataStore.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/LayeredWindow.h"
#include "ui/widgets/skin/SkinIni.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tilvaro::ui {

namespace {

// The store works with std::string, the widgets with QString; these two helpers convert between
// them as UTF-8, so names outside ASCII survive the round trip.
std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Return on the main keys and Enter on the keypad are different key codes in Qt.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QLineEdit* maskedEdit(QWidget* parent, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    // The limit counts QString's UTF-16 units, not the bytes of the UTF-8 text passed to the
    // store.
    e->setMaxLength(maxLength);
    return e;
}

ImageButton* skinButton(QWidget* parent, const QString& skinFolder, const QString& file,
                        const QString& fallback, const QString& hint = QString())
{
    auto* b = new ImageButton(parent);
    b->setShiftWhenPressed(true);
    b->setKeyboardReachable(true);
    b->setFallbackText(fallback);
    b->loadPictureFile(skinFolder + file);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// With the old text selected, the user's next typing replaces it.
void focusAndSelect(QLineEdit* e)
{
    e->setFocus();
    e->selectAll();
}

} // namespace

// Starts from the defaults of LoginLayout and passes each one as the fallback for its own key, so
// a skin needs to name only what it changes.
LoginLayout ReadLoginLayout(const QString& skinIniPath)
{
    LoginLayout l;
    const SkinIni ini(skinIniPath);
    const QString s = QStringLiteral("LoginForm");
    l.formSize = QSize(ini.readInt(s, "FormWidth", l.formSize.width()),
                       ini.readInt(s, "FormHeight", l.formSize.height()));
    // The height stays 0 here and for the other two rectangles; LoginWindow takes it from the
    // control's size hint, which fits the user's font.
    l.loginNameEdit = QRect(ini.readInt(s, "LoginNameEdit_Left", l.loginNameEdit.x()),
                            ini.readInt(s, "LoginNameEdit_Top", l.loginNameEdit.y()),
                            ini.readInt(s, "LoginNameEdit_Width", l.loginNameEdit.width()), 0);
    l.pwdEdit =
        QRect(ini.readInt(s, "PwdEdit_Left", l.pwdEdit.x()), ini.readInt(s, "PwdEdit_Top", l.pwdEdit.y()),
              ini.readInt(s, "PwdEdit_Width", l.pwdEdit.width()), 0);
    l.loginButton = QPoint(ini.readInt(s, "imgbt_login_Left", l.loginButton.x()),
                           ini.readInt(s, "imgbt_login_Top", l.loginButton.y()));
    l.cancelButton = QPoint(ini.readInt(s, "imgbt_cancel_Left", l.cancelButton.x()),
                            ini.readInt(s, "imgbt_cancel_Top", l.cancelButton.y()));
    l.autoLoginBox = QRect(ini.readInt(s, "chb_autologin_Left", l.autoLoginBox.x()),
                           ini.readInt(s, "chb_autologin_Top", l.autoLoginBox.y()),
                           ini.readInt(s, "chb_autologin_Width", l.autoLoginBox.width()), 0);
    l.autoLoginColour = ini.readColour(s, "chb_autologin_FontColor", QStringLiteral("clWhite"));
    l.addUserButton = QPoint(ini.readInt(s, "imgbt_addUser_Left", l.addUserButton.x()),
                             ini.readInt(s, "imgbt_addUser_Top", l.addUserButton.y()));
    return l;
}

// ---------------------------------------------------------- AccountFormDialog

AccountFormDialog::AccountFormDialog(const AccountContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The buttons are made here but placed by buttonRow, which each form calls when it builds its
    // layout.
    bt_ok = skinButton(this, context_.skinFolder, QStringLiteral("bt_OK.bmp"), QStringLiteral("OK"));
    bt_cancel =
        skinButton(this, context_.skinFolder, QStringLiteral("bt_Cancel.bmp"), QStringLiteral("Cancel"));
    // The forms supply their own bt_okClick; this click and Enter in the last box both lead to it.
    connect(bt_ok, &ImageButton::clicked, this, &AccountFormDialog::bt_okClick);
    connect(bt_cancel, &ImageButton::clicked, this, &QDialog::reject);
}

void AccountFormDialog::setBoxes(QGridLayout* grid, QWidget* labelParent,
                                 std::initializer_list<std::pair<QString, QLineEdit*>> boxes)
{
    for (const auto& [label, box] : boxes) {
        const int row = static_cast<int>(boxes_.size());
        auto* caption = new QLabel(label, labelParent);
        caption->setBuddy(box); // names the box to a screen reader
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row, 1);
        box->installEventFilter(this);
        boxes_.push_back(box);
    }
}

QHBoxLayout* AccountFormDialog::buttonRow()
{
    // Made without a parent; the layout it is added to takes it over.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addSpacing(8);
    buttons->addWidget(bt_cancel);
    return buttons;
}

void AccountFormDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!boxes_.empty())
        boxes_.front()->setFocus();
}

bool AccountFormDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is swallowed even when it only moves the focus. Otherwise QDialog would see it as well
    // and might press a default button.
    if (isEnter(event)) {
        // Enter moves on to the next box; in the last one it is OK.
        const auto at = std::find(boxes_.begin(), boxes_.end(), watched);
        if (at != boxes_.end() && at + 1 != boxes_.end())
            (*(at + 1))->setFocus();
        else if (at != boxes_.end())
            bt_okClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- CreateAccountDialog

CreateAccountDialog::CreateAccountDialog(const AccountContext& context, const QString& caption,
                                         QWidget* parent)
    : AccountFormDialog(context, parent)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* intro =
        new QLabel(QStringLiteral("You need create your private account now in order to use Tilvaro in "
                                  "future. This can prevent others accessing your private information."),
                   this);
    intro->setWordWrap(true);

    auto* group = new QGroupBox(QStringLiteral("Information"), this);
    edt_username = new QLineEdit(group);
    edt_username->setMaxLength(30);
    edt_pwd = maskedEdit(group, 20);
    edt_rePwd = maskedEdit(group, 20);
    setBoxes(new QGridLayout(group), group,
             {{QStringLiteral("Account:  "), edt_username},
              {QStringLiteral("Password: "), edt_pwd},
              {QStringLiteral("Comfirm:   "), edt_rePwd}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(group);
    layout->addLayout(buttonRow());
    // The caption of the first use is long; the window manager elides a
    // caption that its title bar, drawn in a bold font beside the frame's
    // icon and buttons, cannot hold.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int frameRoom = 160;
    setMinimumWidth(std::max(440, QFontMetrics(titleFont).horizontalAdvance(caption) + frameRoom));
}

void CreateAccountDialog::showEvent(QShowEvent* event)
{
    // The base class puts the focus in the first box afterwards, when activation has already been
    // asked for.
    raise();
    activateWindow();
    AccountFormDialog::showEvent(event);
}

void CreateAccountDialog::bt_okClick()
{
    try {
        // The texts go over as typed; empty fields, a bad name and a mismatch all come back as
        // outcomes, so no check is repeated here.
        const CreateAccountResult r =
            CreateAccount(context_.programFolder, context_.installPassword, utf8(edt_username->text()),
                          utf8(edt_pwd->text()), utf8(edt_rePwd->text()));
        // Done for failures as well, so that the user corrects the name as CreateAccount returned
        // it.
        edt_username->setText(text(r.name));
        if (r.ok()) {
            created_ = text(r.name);
            accept();
            return;
        }
        // The message comes before the focus change, because the box takes the focus while it is
        // open.
        ShowMessageBox(this, text(r.message), MessageKind::Information);
        switch (r.outcome) {
        case CreateOutcome::EmptyName:
        case CreateOutcome::InvalidName:
        case CreateOutcome::Exists:
            focusAndSelect(edt_username);
            break;
        case CreateOutcome::EmptyPassword:
            focusAndSelect(edt_pwd);
            break;
        // A mismatch sends the user to the confirmation, not to the first password.
        case CreateOutcome::EmptyConfirm:
        case CreateOutcome::PasswordMismatch:
            focusAndSelect(edt_rePwd);
            break;
        // For other outcomes no box is to blame, so the focus stays where it is.
        default:
            break;
        }
    } catch (const std::exception&) {
        // The dialog stays open; nothing was created.
    }
}

// -------------------------------------------------------------- ChangePasswordDialog

ChangePasswordDialog::ChangePasswordDialog(const AccountContext& context, const QString& loginName,
                                           DataFile* mainConnection,
                                           std::function<void(const std::string&)> changed, QWidget* parent)
    : AccountFormDialog(context, parent), loginName_(loginName), connection_(mainConnection),
      changed_(std::move(changed))
{
    setWindowTitle(QStringLiteral("Change Password"));
    edt_oldPwd = maskedEdit(this, 20);
    edt_Pwd = maskedEdit(this, 20);
    edt_rePwd = maskedEdit(this, 20);
    auto* grid = new QGridLayout;
    // Here the labels belong to the dialog itself, since the grid has no group box around it.
    setBoxes(grid, this,
             {{QStringLiteral("Old Password:"), edt_oldPwd},
              {QStringLiteral("New Password:"), edt_Pwd},
              {QStringLiteral("Confirm:"), edt_rePwd}});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttonRow());
    setMinimumWidth(300);
}

void ChangePasswordDialog::bt_okClick()
{
    try {
        struct Check {
            QLineEdit* box;
            const char* message;
        };
        // Stops at the first empty box: with the old password filled in and the other two empty,
        // only the new password is asked for.
        for (const Check& c :
             {Check{edt_oldPwd, "Please input Old password."}, Check{edt_Pwd, "Please input New password."},
              Check{edt_rePwd, "Please input confirm."}}) {
            if (c.box->text().isEmpty()) {
                ShowMessageBox(this, QString::fromLatin1(c.message), MessageKind::Information);
                c.box->setFocus();
                return;
            }
        }
        // Compared here because ChangePassword takes no confirmation.
        if (edt_Pwd->text() != edt_rePwd->text()) {
            ShowMessageBox(this, QStringLiteral("Password confirm invalid,please retry."),
                           MessageKind::Information);
            focusAndSelect(edt_rePwd);
            return;
        }
        const ChangePasswordResult r =
            ChangePassword(context_.programFolder, context_.installPassword, utf8(loginName_),
                           utf8(edt_oldPwd->text()), utf8(edt_Pwd->text()), connection_);
        if (r.code == 0) {
            // Passes on the new digest before the message box opens, so the owner does not keep
            // the old one while the user reads. The callback is optional.
            if (changed_)
                changed_(r.digest);
            ShowMessageBox(this, text(r.message), MessageKind::Information);
            accept();
            return;
        }
        // Code 5 wipes the old password before the message shows; code 1 keeps the text but also
        // returns to that box.
        if (r.code == 5)
            edt_oldPwd->clear();
        ShowMessageBox(this, text(r.message), r.kind);
        if (r.code == 1 || r.code == 5)
            edt_oldPwd->setFocus();
    } catch (const std::exception&) {
        // An exception is reported with the text for code -1, and the dialog stays open for
        // another try.
        ShowMessageBox(this, text(ChangePasswordMessage(-1)), MessageKind::Error);
    }
}

// ------------------------------------------------------------------ LoginWindow

LoginWindow::LoginWindow(const AccountContext& context, const QString& loginName, bool autoLogin,
                         QWidget* parent)
    : QDialog(parent), context_(context), initialName_(loginName), initialAutoLogin_(autoLogin)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Tilvaro"));
    // Only the controls show; the splash picture behind gives the window its look.
    setAttribute(Qt::WA_TranslucentBackground, true);

    const LoginLayout l = ReadLoginLayout(context_.skinFolder + QStringLiteral("skin.ini"));
    setFixedSize(l.formSize);

    comb_loginname = new QComboBox(this);
    comb_loginname->setEditable(true);
    comb_loginname->setInsertPolicy(QComboBox::NoInsert);
    comb_loginname->setToolTip(QStringLiteral("Please input UserName"));
    // The skin draws the boxes' captions into its picture: the hints name them.
    comb_loginname->setAccessibleName(QStringLiteral("Please input UserName"));
    comb_loginname->lineEdit()->setAccessibleName(QStringLiteral("Please input UserName"));
    comb_loginname->setGeometry(l.loginNameEdit.x(), l.loginNameEdit.y(), l.loginNameEdit.width(),
                                comb_loginname->sizeHint().height());

    edt_pwd = maskedEdit(this, 20);
    edt_pwd->setToolTip(QStringLiteral("Please input password"));
    edt_pwd->setAccessibleName(QStringLiteral("Please input password"));
    edt_pwd->setGeometry(l.pwdEdit.x(), l.pwdEdit.y(), l.pwdEdit.width(), edt_pwd->sizeHint().height());

    chb_autologin = new QCheckBox(QStringLiteral("AutoLogin"), this);
    QPalette pal = chb_autologin->palette();
    pal.setColor(QPalette::WindowText, l.autoLoginColour);
    chb_autologin->setPalette(pal);
    chb_autologin->setGeometry(l.autoLoginBox.x(), l.autoLoginBox.y(), l.autoLoginBox.width(),
                               chb_autologin->sizeHint().height());

    imgbt_login = skinButton(this, context_.skinFolder, QStringLiteral("bt_Login.bmp"),
                             QStringLiteral("Login"), QStringLiteral("Login in Tilvaro"));
    imgbt_login->move(l.loginButton);
    imgbt_cancel = skinButton(this, context_.skinFolder, QStringLiteral("bt_Cancel.bmp"),
                              QStringLiteral("Cancel"), QStringLiteral("Cancel login and exit "));
    imgbt_cancel->move(l.cancelButton);
    imgbt_addUser = skinButton(this, context_.skinFolder, QStringLiteral("bt_add.bmp"), QStringLiteral("+"));
    imgbt_addUser->move(l.addUserButton);
    imgbt_addUser->setAccessibleName(QStringLiteral("Create account"));

    connect(imgbt_login, &ImageButton::clicked, this, &LoginWindow::imgbt_loginClick);
    connect(imgbt_cancel, &ImageButton::clicked, this, &LoginWindow::imgbt_cancelClick);
    connect(imgbt_addUser, &ImageButton::clicked, this, &LoginWindow::imgbt_addUserClick);
    for (QObject* o :
         {static_cast<QObject*>(comb_loginname), static_cast<QObject*>(comb_loginname->lineEdit()),
          static_cast<QObject*>(edt_pwd), static_cast<QObject*>(chb_autologin)})
        o->installEventFilter(this);

    move(CentredOnScreen(size()));
    updateShape();
}

QPoint LoginWindow::backdropOffset() const
{
    // Negative when the picture is larger than the window: 300 wide with a picture of 400 gives
    // -50, so both sides are cropped equally.
    return QPoint((width() - backdrop_.width()) / 2, (height() - backdrop_.height()) / 2);
}

void LoginWindow::updateShape()
{
    // The window is its controls (with room for a pressed button's move) and
    // the backdrop; elsewhere it takes no input and, without a compositor,
    // covers nothing.
    QRegion shape;
    for (QWidget* w : {static_cast<QWidget*>(comb_loginname), static_cast<QWidget*>(edt_pwd)})
        shape += w->geometry();
    // The skin may give the check box more width than its text needs. With a hint of 80 in a width
    // of 150, only 80 go into the shape and the rest stays clear.
    const QSize box = chb_autologin->sizeHint().boundedTo(chb_autologin->size());
    shape += QRect(chb_autologin->pos(), box);
    for (ImageButton* b : {imgbt_login, imgbt_cancel, imgbt_addUser}) {
        const QPixmap pm = b->shownPicture();
        // A button without a picture counts with its whole rectangle, so that its fallback text is
        // not cut away.
        const QRegion own = pm.isNull() ? QRegion(b->rect()) : OpaqueRegion(pm.toImage());
        // The second copy lies one pixel right and down, where a pressed button draws.
        shape += own.translated(b->pos()) + own.translated(b->pos() + QPoint(1, 1));
    }
    // Put in place as paintEvent draws it, then clipped to the window.
    if (!backdrop_.isNull())
        shape += OpaqueRegion(backdrop_).translated(backdropOffset()).intersected(rect());
    setMask(shape);
}

void LoginWindow::setBackdrop(const QImage& splashPicture)
{
    backdrop_ = splashPicture;
    // The backdrop is part of the mask as well as of the painting, so both are renewed. A null
    // image takes it out of both.
    updateShape();
    update();
}

void LoginWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode replaces pixels, alpha included, instead of blending. Filling with transparent
    // in the default mode would change nothing and leave the previous picture visible.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (!backdrop_.isNull())
        p.drawImage(backdropOffset(), backdrop_);
}

void LoginWindow::fillAccounts(const QString& select)
{
    comb_loginname->clear();
    QAbstractItemView* list = comb_loginname->view();
    int widest = 0;
    for (const std::string& name : ListAccounts(DataFolderOf(context_.programFolder))) {
        comb_loginname->addItem(text(name));
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(text(name)));
    }
    // The box is as narrow as the skin makes it; its list is not, so that
    // long names that differ only in the middle can be told apart.
    const int itemMargins = 4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 16;
    list->setMinimumWidth(widest + itemMargins + list->verticalScrollBar()->sizeHint().width());
    comb_loginname->setEditText(select);
}

void LoginWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the window again must not overwrite what the user has typed or ticked since.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    try {
        fillAccounts(initialName_);
        comb_loginname->setFocus();
        chb_autologin->setChecked(initialAutoLogin_);
    } catch (const std::exception&) {
    }
    raise();
    activateWindow();
    // Once the window is up, a first user is asked for an account.
    QTimer::singleShot(0, this, &LoginWindow::offerFirstAccount);
}

void LoginWindow::offerFirstAccount()
{
    try {
        // The list is also empty when reading the accounts failed in showEvent, so that case leads
        // on to the offer as well.
        if (comb_loginname->count() > 0)
            return;
        // Tested before the caption for first-time users comes up; createAccount repeats the test
        // for the add button, which does not pass through here.
        if (!QFileInfo(QString::fromStdString(TemplatePathOf(context_.programFolder))).isFile()) {
            ShowMessageBox(this, QStringLiteral("Cannot find Datafile,please reInstall to repair."),
                           MessageKind::Information);
            return;
        }
        createAccount(QStringLiteral("The first time you use Tilvaro,Please create a account:"));
    } catch (const std::exception&) {
    }
}

void LoginWindow::createAccount(const QString& caption)
{
    if (!QFileInfo(QString::fromStdString(TemplatePathOf(context_.programFolder))).isFile()) {
        ShowMessageBox(this, QStringLiteral("Cannot find Datafile,please reInstall to repair."),
                       MessageKind::Information);
        return;
    }
    // The dialog runs modally on the stack, so the name has to be copied out before it goes.
    CreateAccountDialog dialog(context_, caption, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.accountName();
    // Reads the folder again so that the new account is listed, and selects it.
    fillAccounts(name);
    ShowMessageBox(this, text(AccountCreatedText(utf8(name))), MessageKind::Information);
    // Creating an account does not log in; the user still types the password.
    edt_pwd->setFocus();
}

void LoginWindow::imgbt_addUserClick()
{
    try {
        createAccount(QStringLiteral("Create account"));
    } catch (const std::exception&) {
    }
}

void LoginWindow::imgbt_cancelClick()
{
    reject();
}

void LoginWindow::imgbt_loginClick()
{
    try {
        const QString name = comb_loginname->currentText().trimmed();
        const QString password = edt_pwd->text().trimmed();
        comb_loginname->setEditText(name);
        edt_pwd->setText(password);
        const LoginResult r = VerifyLogin(context_.programFolder, context_.installPassword, utf8(name),
                                          utf8(password), &opened_, context_.backupFolder);
        if (!r.ok()) {
            ShowMessageBox(this, text(r.message), r.kind);
            switch (r.outcome) {
            case LoginOutcome::EmptyName:
            case LoginOutcome::InvalidName:
            case LoginOutcome::AccountMissing:
                comb_loginname->setFocus();
                break;
            case LoginOutcome::EmptyPassword:
                edt_pwd->setFocus();
                break;
            case LoginOutcome::InvalidPassword:
                focusAndSelect(edt_pwd);
                break;
            default:
                break;
            }
            return;
        }
        loginName_ = name;
        autoLogin_ = chb_autologin->isChecked();
        digest_ = r.digest;
        accept();
    } catch (const std::exception&) {
    }
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event)) {
        // From the name Enter goes to the password; from the password or the check box it logs in.
        // It is swallowed either way, so that QDialog does not act on it too.
        if (watched == comb_loginname || watched == comb_loginname->lineEdit())
            edt_pwd->setFocus();
        else
            imgbt_loginClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns a name only if an account was created and the user wants to switch to it. A missing
// template, a cancelled dialog and a "no" all give an empty string, so the caller cannot tell them
// apart.
QString CreateNewAccountFromMainWindow(const AccountContext& context, QWidget* owner)
{
    if (!QFileInfo(QString::fromStdString(TemplatePathOf(context.programFolder))).isFile()) {
        ShowMessageBox(owner,
                       QStringLiteral("Can not find system file ! \rplease backup and reinstall to repair"),
                       MessageKind::Information);
        return QString();
    }
    CreateAccountDialog dialog(context, QStringLiteral("Create account"), owner);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString name = dialog.accountName();
    const QString question =
        text(AccountCreatedText(utf8(name))) + QStringLiteral("\rAre you change account now?");
    // Answering no keeps the new account; only the switch is declined.
    if (!IsYes(ShowMessageBox(owner, question, MessageKind::Question)))
        return QString();
    return name;
}

} // namespace tilvaro::ui
