#pragma once
// The commands on the account's data file as a whole: backup to a file of the
// user's choice, restore from a backup, and compaction. They close and reopen
// the main window's connection around the work; the work itself is
// core/store/Backup.
#include "ui/session/AppShell.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tilvaro::ui {

/// The main window's connection, as these commands need it. Each function
/// reports its own failure to the user ("Close datafile connection failed",
/// "Datebase connection error,please restart tilvaro").
struct MainConnection {
    std::function<bool()> disconnect;
    std::function<bool()> connect;
    /// The open connection; nothing while closed.
    std::function<DataFile*()> current;
};

class DataFileCommands {
public:
    DataFileCommands(AppShell& shell, QWidget* owner, MainConnection connection);

    /// "Backup": a save dialog, then the backup and its report.
    void ManualBackup();
    /// "Restore": the restore dialog, modal.
    void ShowRestoreDialog();
    /// "Compress User's Datafile...": purge, compact, report. False when it
    /// was not done (no file, or not confirmed).
    bool CompactDataFile();

    /// Opens the connection again after the work. When that fails the user
    /// was told, and the program ends as at logout, leaving the file as it
    /// is: a window without its data would fail at every step. False then.
    bool reconnect();
    bool disconnect() { return connection_.disconnect(); }

    AppShell& shell() { return shell_; }
    QWidget* owner() const { return owner_; }

private:
    AppShell& shell_;
    QPointer<QWidget> owner_;
    MainConnection connection_;
};

} // namespace tilvaro::ui
