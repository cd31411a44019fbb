#pragma once
// A plain main window: it connects the account's data file, shows who is
// logged in and offers the account commands, About and Exit. The full main
// window takes its place through the same factory.
#include "core/store/DataFile.h"
#include "ui/app/AccountDialogs.h"
#include "ui/session/AppShell.h"

#include <QLabel>
#include <QMainWindow>

#include <memory>

namespace tilvaro::ui {

class BareMainWindow : public QMainWindow, public MainWindowBase {
    Q_OBJECT
public:
    explicit BareMainWindow(AppShell& shell);
    ~BareMainWindow() override;

    QWidget* widget() override { return this; }
    bool start() override;
    void saveState() override {}
    void closeOwnedWindows() override {}
    void hideAll() override { hide(); }
    std::optional<WindowBounds> formBounds() const override;
    DataFile* connection() override { return connection_.get(); }

    QAction* nNewAccount;
    QAction* nChangePwd;
    QAction* nLogout;
    QAction* nAbout;
    QAction* nExit;

public slots:
    void nNewAccountClick();
    void nChangePwdClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppShell& shell_;
    std::unique_ptr<DataFile> connection_;
    QLabel* lb_account;
};

/// The factory of the bare main window.
MainWindowFactory BareMainWindowFactory();

} // namespace tilvaro::ui
