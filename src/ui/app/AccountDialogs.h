#pragma once
// The login window and the two account dialogs. They gather what is typed,
// hand it to the account functions of the core and show the outcome; what an
// account is and how it is checked lives in core/store/Accounts.
#include "core/store/DataFile.h"
#include "ui/session/AccountContext.h"
#include "ui/widgets/common/ImageButton.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;

namespace tilvaro {
class DataFile;
}

namespace tilvaro::ui {

/// The login window's layout from the main skin's skin.ini, section LoginForm.
struct LoginLayout {
    QSize formSize{445, 172};
    QRect loginNameEdit{320, 53, 105, 0}; // height 0: the box's own
    QRect pwdEdit{320, 83, 105, 0};
    QPoint loginButton{325, 106};
    QPoint cancelButton{382, 106};
    QRect autoLoginBox{321, 29, 70, 0};
    QColor autoLoginColour{Qt::white};
    QPoint addUserButton{399, 7};
};

/// Reads the layout; a missing file, key or unreadable value keeps the default.
LoginLayout ReadLoginLayout(const QString& skinIniPath);

/// What the create-account and change-password dialogs share: three boxes
/// that Enter walks through, the last one pressing OK, above the skin's OK
/// and Cancel buttons.
class AccountFormDialog : public QDialog {
    Q_OBJECT
public:
    ImageButton* bt_ok;
    ImageButton* bt_cancel;

public slots:
    virtual void bt_okClick() = 0;

protected:
    AccountFormDialog(const AccountContext& context, QWidget* parent);
    /// The three boxes in Enter order, each after its label in grid; the
    /// first one has the focus when the dialog shows.
    void setBoxes(QGridLayout* grid, QWidget* labelParent,
                  std::initializer_list<std::pair<QString, QLineEdit*>> boxes);
    /// OK and Cancel at the right.
    QHBoxLayout* buttonRow();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AccountContext context_;

private:
    std::vector<QLineEdit*> boxes_;
};

/// The create-account dialog.
class CreateAccountDialog : public AccountFormDialog {
    Q_OBJECT
public:
    CreateAccountDialog(const AccountContext& context, const QString& caption, QWidget* parent = nullptr);
    /// The created account's name (after OK).
    QString accountName() const { return created_; }

    QLineEdit* edt_username;
    QLineEdit* edt_pwd;
    QLineEdit* edt_rePwd;

public slots:
    void bt_okClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString created_;
};

/// The change-password dialog. changed runs after the new password is stored,
/// with its digest, before the success message (it remembers the digest and
/// saves the settings).
class ChangePasswordDialog : public AccountFormDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(const AccountContext& context, const QString& loginName, DataFile* mainConnection,
                         std::function<void(const std::string& digest)> changed, QWidget* parent = nullptr);

    QLineEdit* edt_oldPwd;
    QLineEdit* edt_Pwd;
    QLineEdit* edt_rePwd;

public slots:
    void bt_okClick() override;

private:
    QString loginName_;
    DataFile* connection_;
    std::function<void(const std::string&)> changed_;
};

/// The login window, shown over the splash picture.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(const AccountContext& context, const QString& loginName, bool autoLogin,
                QWidget* parent = nullptr);

    /// The splash picture the window lies over (same centre). The window
    /// paints its part of it behind the controls, so it looks the same with
    /// and without a compositing manager; without one, a window with only
    /// transparent pixels would show black around its controls.
    void setBackdrop(const QImage& splashPicture);

    /// After OK: the account as typed, the check box, the password's digest.
    QString loginName() const { return loginName_; }
    bool autoLogin() const { return autoLogin_; }
    std::string digest() const { return digest_; }
    /// The account's data file as the login check opened it (without its
    /// lock), for the main window to take over; once.
    std::unique_ptr<DataFile> takeOpenedFile() { return std::move(opened_); }

    QComboBox* comb_loginname;
    QLineEdit* edt_pwd;
    QCheckBox* chb_autologin;
    ImageButton* imgbt_login;
    ImageButton* imgbt_cancel;
    ImageButton* imgbt_addUser;

public slots:
    void imgbt_loginClick();
    void imgbt_cancelClick();
    void imgbt_addUserClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillAccounts(const QString& select);
    void offerFirstAccount();
    void createAccount(const QString& caption);
    void updateShape();
    QPoint backdropOffset() const;

    AccountContext context_;
    QString initialName_;
    bool initialAutoLogin_;
    bool shownOnce_ = false;
    QString loginName_;
    bool autoLogin_ = false;
    std::string digest_;
    std::unique_ptr<DataFile> opened_;
    QImage backdrop_;
};

/// The main window's "Create New Account": the dialog, then the question
/// whether to change to the new account. Returns the new account's name when
/// the answer was yes, else an empty text.
QString CreateNewAccountFromMainWindow(const AccountContext& context, QWidget* owner);

} // namespace tilvaro::ui
