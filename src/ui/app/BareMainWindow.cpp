/*
 * Gives the program a small main window whose menu hands the account commands, About and Exit to
 * the shell. Construction only builds the widgets and applies the saved size and position; the
 * window stays hidden until start() has opened the account's data file. On closing, the settings
 * are saved before the shell is told. The connection belongs to the window and is released when
 * the window is destroyed.
 */
#include "ui/app/BareMainWindow.h"

#include "core/store/DataStore.h"
#include "core/util/Messages.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace tilvaro::ui {

BareMainWindow::BareMainWindow(AppShell& shell) : shell_(shell)
{
    setWindowTitle(QStringLiteral("Tilvaro - %1").arg(shell_.loginName()));
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Tilvaro"));
    nNewAccount = menu->addAction(QStringLiteral("Create New Account"));
    nChangePwd = menu->addAction(QStringLiteral("Change Password"));
    nLogout = menu->addAction(QStringLiteral("Logout"));
    menu->addSeparator();
    nAbout = menu->addAction(QStringLiteral("About..."));
    menu->addSeparator();
    nExit = menu->addAction(QStringLiteral("Exit"));

    connect(nNewAccount, &QAction::triggered, this, &BareMainWindow::nNewAccountClick);
    connect(nChangePwd, &QAction::triggered, this, &BareMainWindow::nChangePwdClick);
    connect(nLogout, &QAction::triggered, this, [this] { shell_.Logout(); });
    connect(nAbout, &QAction::triggered, this, [this] { shell_.ShowAbout(); });
    connect(nExit, &QAction::triggered, this, [this] { shell_.ExitProgram(); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(shell_.applicationTitle(), central);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    lb_account = new QLabel(QStringLiteral("Logged in as %1").arg(shell_.loginName()), central);
    lb_account->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(lb_account);
    layout->addStretch(1);
    setCentralWidget(central);
    // The saved size is raised to at least 300 by 200, so a stored width of 0 opens at 300 while
    // 640 stays 640.
    const Settings& s = shell_.settings();
    resize(std::max(s.formWidth, 300), std::max(s.formHeight, 200));
    move(s.formLeft, s.formTop);
}

BareMainWindow::~BareMainWindow()
{
    // The pointer is null when start() failed or was never called; there is nothing to disconnect
    // then.
    if (connection_)
        DisconnectDataFile(connection_, shell_.messageSink());
}

bool BareMainWindow::start()
{
    const AccountContext ctx = shell_.accountContext();
    connection_ = ConnectDataFile(ctx.programFolder, ctx.installPassword, shell_.loginName().toStdString(),
                                  shell_.passwordDigest(), shell_.messageSink());
    // A failed connection returns before show(), so no window without data appears.
    if (!connection_)
        return false;
    show();
    raise();
    activateWindow();
    return true;
}

std::optional<WindowBounds> BareMainWindow::formBounds() const
{
    // Position of the frame, size of the inside: what move() and resize()
    // take back at the next start.
    return WindowBounds{pos().x(), pos().y(), width(), height()};
}

void BareMainWindow::nNewAccountClick()
{
    // An empty name means there is no account to switch to, so the current session carries on.
    const QString name = CreateNewAccountFromMainWindow(shell_.accountContext(), this);
    if (!name.isEmpty())
        shell_.SwitchToNewAccount(name);
}

void BareMainWindow::nChangePwdClick()
{
    ChangePasswordDialog dialog(
        shell_.accountContext(), shell_.loginName(), connection_.get(),
        [this](const std::string& digest) {
            // The digest goes to the shell before the save, so the settings written next already
            // match the new password.
            shell_.setPasswordDigest(digest);
            shell_.SaveSettings();
        },
        this);
    dialog.exec();
}

void BareMainWindow::closeEvent(QCloseEvent* event)
{
    // The main window always agrees to close.
    hide();
    shell_.SaveSettings();
    event->accept();
    shell_.MainWindowClosed();
}

MainWindowFactory BareMainWindowFactory()
{
    // The window has no Qt parent, so the returned pointer is its sole owner.
    return [](AppShell& shell) { return std::make_unique<BareMainWindow>(shell); };
}

} // namespace tilvaro::ui
