#include "ui/app/DataFileCommands.h"

#include "core/store/Backup.h"
#include "core/store/DataStore.h"
#include "ui/app/RestoreDialog.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QFileInfo>

#include <filesystem>
#include <utility>

namespace tilvaro::ui {

DataFileCommands::DataFileCommands(AppShell& shell, QWidget* owner, MainConnection connection)
    : shell_(shell), owner_(owner), connection_(std::move(connection))
{
}

bool DataFileCommands::reconnect()
{
    if (connection_.connect())
        return true;
    shell_.Logout();
    return false;
}

void DataFileCommands::ManualBackup()
{
    Settings& settings = shell_.settings();
    const std::string folder = PrepareBackupFolder(shell_.programFolder(), settings);
    QString path =
        FileDialogs::saveFile(owner_, QStringLiteral("Backup current user's Datafile to:"),
                              QString::fromStdString(folder), QStringLiteral("QVD Datafile (*.qvbak)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".qvbak");
    // The connection stays open: every change was saved when it was made,
    // and each save puts a whole new file in place, so the file read here is
    // one complete version. Nothing then has to be reopened afterwards.
    std::string why;
    const int code = BackupAccount(shell_.programFolder(), settings.LoginName, path.toStdString(), &why);
    const BackupReport report = BackupResultMessage(code, path.toStdString());
    // The fixed text asks for a new login, which mends neither a missing
    // folder nor a full disk: the reason follows on a line of its own.
    const std::string text = report.error && !why.empty() ? report.text + "\r" + why : report.text;
    ShowMessageBox(owner_, QString::fromStdString(text),
                   report.error ? MessageKind::Error : MessageKind::Information);
}

void DataFileCommands::ShowRestoreDialog()
{
    TfrmRestoreData dialog(*this, owner_);
    dialog.exec();
}

bool DataFileCommands::CompactDataFile()
{
    const std::string& account = shell_.settings().LoginName;
    const std::string dataFolder = DataFolderOf(shell_.programFolder());
    // When no file is found for the account, the path is put together from its name, so the
    // message below can still say which file is missing.
    const std::string path =
        FindAccountFile(dataFolder, account)
            .value_or((std::filesystem::path(dataFolder) / (account + kDataFileExtension)).string());
    if (!std::filesystem::exists(path)) {
        ShowMessageBox(owner_, QString::fromStdString(CompactMissingMessage(path)), MessageKind::Error);
        return false;
    }
    if (!IsYes(ShowMessageBox(owner_, QString::fromUtf8(kCompactQuestion), MessageKind::Question)))
        return false;
    // Measured before the purge, so that the report compares against the file as it was before
    // both steps.
    const uint64_t before = FileSizeOrZero(path);
    // Purging works on the open database, so it has to come before the disconnect; without a
    // connection it is skipped and the compaction still runs.
    if (DataFile* file = connection_.current ? connection_.current() : nullptr) {
        UiMessageSink sink(owner_);
        PurgeDeletedRows(file->database(), sink);
    }
    if (!connection_.disconnect())
        return false; // still open; the failure was shown
    const bool ok = CompactFile(
        path, AccountPassphrase(shell_.accountContext().installPassword, shell_.passwordDigest()));
    if (ok)
        ShowMessageBox(owner_, QString::fromStdString(CompactReport(before, FileSizeOrZero(path))),
                       MessageKind::Information);
    else
        ShowMessageBox(owner_, QString::fromUtf8(kCompactFailed), MessageKind::Error);
    // The connection is reopened whether or not the compaction worked; the true below only says
    // that it was tried.
    reconnect();
    return true;
}

} // namespace tilvaro::ui
