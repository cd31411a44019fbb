/*
 * Replaces an account's data file with a chosen backup and starts the program anew on it. The
 * restore handler checks the two fields, closes the main window's connection through
 * DataFileCommands, asks for confirmation and hands the work to RestoreBackup. Once the connection
 * is closed, a path that does not restore opens it again, while a successful one saves the login
 * settings, starts a new instance and ends this one. The dialog holds DataFileCommands by
 * reference, so that object must outlive it.
 */
#include "ui/app/RestoreDialog.h"

#include "core/store/Accounts.h"
#include "core/store/Backup.h"
#include "core/store/DataStore.h"
#include "core/util/LineCodec.h"
#include "ui/app/DataFileCommands.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace tilvaro::ui {

TfrmRestoreData::TfrmRestoreData(DataFileCommands& commands, QWidget* parent)
    : QDialog(parent), commands_(commands)
{
    setObjectName(QStringLiteral("TfrmRestoreData"));
    setWindowTitle(QStringLiteral("Restore Data"));
    setModal(true);

    auto* text = new QLabel(
        QStringLiteral(
            "Restore should only be used if your original Tilvaro data is corrupt or missing and "
            "cannot be opened. This operation will restore your Tilvaro data to the program folder "
            "and overwrite your orginal data if it still exists there."),
        this);
    text->setWordWrap(true);
    // The height of a wrapped label depends on its width, so fixing the width settles the size
    // that the layout's SetFixedSize then gives the dialog.
    text->setFixedWidth(420);

    auto* group = new QGroupBox(QStringLiteral("Restore"), this);
    edt_restoredir = new QLineEdit(group);
    edt_restoredir->setObjectName(QStringLiteral("edt_restoredir"));
    edt_restoredir->setMinimumWidth(300);
    bt_browse = new QPushButton(QStringLiteral("..."), group);
    bt_browse->setObjectName(QStringLiteral("bt_browse"));
    bt_browse->setToolTip(QStringLiteral("Browse backup file"));
    bt_browse->setFixedWidth(28);
    // Starts as the login name but stays editable, so a backup can be restored to another account.
    edtUsername = new QLineEdit(QString::fromStdString(commands.shell().settings().LoginName), group);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Select your backup file:"), group), 0, 0);
    grid->addWidget(edt_restoredir, 0, 1);
    grid->addWidget(bt_browse, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Account:  "), group), 1, 0);
    grid->addWidget(edtUsername, 1, 1);

    bt_restore = new QPushButton(QStringLiteral("Restroe"), this);
    bt_restore->setObjectName(QStringLiteral("bt_restore"));
    bt_restore->setDefault(true);
    bt_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_restore);
    buttons->addWidget(bt_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bt_browse, &QPushButton::clicked, this, &TfrmRestoreData::bt_browseClick);
    connect(bt_restore, &QPushButton::clicked, this, &TfrmRestoreData::bt_restoreClick);
    connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only fills the path field; the file is not examined until the restore button is pressed.
// Cancelling keeps what was typed.
void TfrmRestoreData::bt_browseClick()
{
    const std::string folder =
        PrepareBackupFolder(commands_.shell().programFolder(), commands_.shell().settings());
    const QString path =
        FileDialogs::openFile(this, QStringLiteral("Restore Datafile from backup file:"),
                              QString::fromStdString(folder), QStringLiteral("QVD Datafile (*.qvbak)"));
    if (!path.isEmpty())
        edt_restoredir->setText(path);
}

// The field checks return with the connection still open and the dialog waiting for a correction.
// After RestoreBackup each case closes the dialog: reject after a failure, accept after a restore.
void TfrmRestoreData::bt_restoreClick()
{
    // Trimmed and written back, so the fields show exactly what is used, and a field of blanks
    // counts as empty.
    const QString path = QString::fromStdString(TrimBlanks(edt_restoredir->text().toStdString()));
    const QString account = QString::fromStdString(TrimBlanks(edtUsername->text().toStdString()));
    edt_restoredir->setText(path);
    edtUsername->setText(account);
    if (path.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("Please select backup file."), MessageKind::Information);
        edt_restoredir->setFocus();
        return;
    }
    if (account.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("Please input account."), MessageKind::Information);
        edtUsername->setFocus();
        return;
    }
    // A name that could reach outside Data/ is refused before anything closes.
    if (const auto problem = AccountNameProblem(account.toStdString())) {
        ShowMessageBox(this, QString::fromStdString(*problem), MessageKind::Information);
        edtUsername->setFocus();
        return;
    }

    // The main window must let go of the file before RestoreBackup replaces it. The question comes
    // after this step, so a No has to reconnect too.
    if (!commands_.disconnect()) {
        ShowMessageBox(this, QStringLiteral("Restore failed."), MessageKind::Error);
        return;
    }
    const QString question =
        QStringLiteral("Are you sure to restore from backup file \"") + path + QStringLiteral("\"? ");
    if (!IsYes(ShowMessageBox(this, question, MessageKind::Question))) {
        commands_.reconnect();
        return;
    }

    AppShell& shell = commands_.shell();
    Settings& settings = shell.settings();
    // The logged-in account's password is at hand: a backup of its own file
    // must open with it, or the restore would leave a file the user cannot
    // open with the password they know.
    std::optional<std::string> passphrase;
    // ASCII case is ignored, so "anna" counts as the logged-in "Anna". For another account the
    // passphrase stays unset, and RestoreBackup gets no password to try on the backup.
    if (AsciiUpper(account.toStdString()) == AsciiUpper(settings.LoginName))
        passphrase = AccountPassphrase(shell.accountContext().installPassword, shell.passwordDigest());
    const RestoreResult r =
        RestoreBackup(shell.programFolder(), path.toStdString(), account.toStdString(), passphrase);
    switch (r.outcome) {
    case RestoreOutcome::Restored:
        break;
    case RestoreOutcome::Damaged:
        ShowMessageBox(this, QString::fromUtf8(kRestoreDamagedInfo), MessageKind::Information);
        // reconnect() tells the user of its own failure and ends the program, so the second
        // message appears only when it succeeds.
        if (commands_.reconnect())
            ShowMessageBox(this, QString::fromUtf8(kRestoreInflateFailed), MessageKind::Error);
        reject();
        return;
    case RestoreOutcome::OtherAccount:
    case RestoreOutcome::OtherPassword:
        // A good file that this account cannot use: the reason, not the
        // damaged file's messages, and the account stays as it was.
        if (commands_.reconnect())
            ShowMessageBox(this,
                           QString::fromStdString(
                               RestoreRefusedMessage(r, std::filesystem::path(r.target).stem().string())),
                           MessageKind::Error);
        reject();
        return;
    case RestoreOutcome::InUse:
    case RestoreOutcome::InvalidAccount:
        if (commands_.reconnect())
            ShowMessageBox(this, QString::fromStdString(r.detail), MessageKind::Error);
        reject();
        return;
    // The message comes before the reconnect here, so it is shown even if the connection cannot be
    // opened again.
    case RestoreOutcome::CopyFailed:
        ShowMessageBox(this, QString::fromUtf8(kRestoreCopyFailed), MessageKind::Error);
        commands_.reconnect();
        reject();
        return;
    }

    // Taken from the restored file's path and not from the field, so the setting matches the name
    // on disk; stem() drops the folder and the extension.
    settings.LoginName = std::filesystem::path(r.target).stem().string();
    // The restored file may belong to another account or have another password, so the remembered
    // login must not be carried over to it.
    settings.bAutoLogin = false;
    settings.LoginPassWd.clear();
    // Saved before the new instance starts, or that one could still read the old login name. This
    // path does not reconnect, as this process is about to end.
    shell.SaveSettings();
    shell.StartNewInstance();
    shell.ExitProgram();
    accept();
}

} // namespace tilvaro::ui
