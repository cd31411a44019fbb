/*
 * Finds accounts' data files by login name, opens and closes the main connection to one, and
 * builds the template database. Both the lookup and the listing work on the folder DataFolderOf
 * gives and ignore letter case. ConnectDataFile joins the pieces: it resolves the login to a path,
 * locks an already opened file or opens it anew with the passphrase from AccountPassphrase, then
 * upgrades the schema. Failures there, as in closing and purging, reach the user through the
 * MessageSink instead of as exceptions.
 */
#include "core/store/DataStore.h"

#include "core/store/Accounts.h"
#include "core/store/Schema.h"
#include "core/util/LineCodec.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tilvaro {

const char* const kDataFileInUseMessage =
    "The datafile is in use by another copy of tilvaro,please close it and try again.";

namespace {

bool endsWithDataExtension(const std::string& fileName)
{
    const std::string ext = kDataFileExtension;
    // The strict comparison refuses a file whose whole name is the extension, since no account
    // name would be left.
    return fileName.size() > ext.size() &&
           AsciiUpper(fileName.substr(fileName.size() - ext.size())) == AsciiUpper(ext);
}

fs::path folderPath(const std::string& folder)
{
    // An empty path cannot be iterated as a folder, so it becomes the current one;
    // DataFolderOf("") thus gives "./Data/".
    return folder.empty() ? fs::path(".") : fs::path(folder);
}

} // namespace

std::string DataFolderOf(const std::string& programFolder)
{
    return (folderPath(programFolder) / "Data").string() + "/";
}

std::string TemplatePathOf(const std::string& programFolder)
{
    return (folderPath(programFolder) / "Res" / "resd.dll").string();
}

std::string AccountPassphrase(const std::string& installPassword, const std::string& passwordDigest)
{
    // The text feeds the key derivation, so changing the order or the separator would make
    // existing account files fail with WrongKey.
    return installPassword + ":" + passwordDigest;
}

std::optional<std::string> FindAccountFile(const std::string& dataFolder, const std::string& name)
{
    // The name is checked before it becomes part of a path; a refused name is treated like an
    // account that has no file.
    if (name.empty() || AccountNameProblem(name))
        return std::nullopt;
    const fs::path folder = folderPath(dataFolder);
    const std::string wanted = name + kDataFileExtension;
    std::error_code ec;
    if (fs::is_regular_file(folder / wanted, ec))
        return (folder / wanted).string();
    // With no exact match, the folder is searched for a name that differs only in case.
    const std::string wantedUpper = AsciiUpper(wanted);
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (AsciiUpper(fileName) != wantedUpper || !it->is_regular_file(ec))
            continue;
        // Directory order is unspecified, so the smallest name in byte order wins: for "anna", a
        // file named ANNA is taken before Anna.
        if (!found || fileName < fs::path(*found).filename().string())
            found = it->path().string();
    }
    return found;
}

// A folder that cannot be read gives an empty list, and an error midway ends it with the names
// found so far.
std::vector<std::string> ListAccounts(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folderPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        std::error_code typeEc;
        if (!endsWithDataExtension(fileName) || !it->is_regular_file(typeEc))
            continue;
        // Cut by length, not by text, because the file may spell its extension in another case.
        const std::string name = fileName.substr(0, fileName.size() - std::string(kDataFileExtension).size());
        if (name.empty() || AccountNameProblem(name))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = AsciiUpper(a), ub = AsciiUpper(b);
        // Names equal but for case fall back to byte order, so the result doesn't depend on
        // directory order.
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

// Returns a connection that holds the lock, or null after showing one message. The file passed as
// opened is used up either way.
std::unique_ptr<DataFile> ConnectDataFile(const std::string& programFolder,
                                          const std::string& installPassword, const std::string& loginName,
                                          const std::string& passwordDigest, MessageSink& sink,
                                          std::chrono::milliseconds lockWait,
                                          std::unique_ptr<DataFile> opened)
{
    const auto path = FindAccountFile(DataFolderOf(programFolder), TrimBlanks(loginName));
    // Each way in gives the connection or nothing; a file in use ends the
    // attempts, as waiting once was enough.
    bool inUse = false;
    // Why the last attempt failed: a read-only folder or a damaged file is
    // not mended by a restart, so the user is told which it is.
    std::string reason;
    // DataFileError has to be caught first, as it is also a std::exception and only it tells
    // whether the file is in use.
    const auto attempt = [&inUse, &reason](const auto& connect) -> std::unique_ptr<DataFile> {
        try {
            return connect();
        } catch (const DataFileError& e) {
            inUse = e.kind() == DataFileError::Kind::InUse;
            reason = e.what();
        } catch (const std::exception& e) {
            reason = e.what();
        }
        return nullptr;
    };
    std::unique_ptr<DataFile> connection;
    // The paths are compared as plain text, so the reuse works only if opened was given the path
    // spelled as FindAccountFile returns it.
    if (path && opened && opened->path() == *path)
        connection = attempt([&] {
            opened->lock(lockWait);
            return std::move(opened);
        });
    // Still set here if the path differed or lock() threw; it is dropped before the file is read
    // afresh. After a successful move this does nothing.
    opened.reset();
    if (path && !connection && !inUse)
        connection = attempt([&] {
            DataFileOptions options;
            options.lock = true;
            options.lockWait = lockWait;
            return DataFile::open(*path, AccountPassphrase(installPassword, passwordDigest), options);
        });
    if (connection) {
        // A file of an earlier version gets the columns added since, so every
        // reader finds them.
        try {
            // A file that opens but cannot be upgraded counts as a failed connection and is
            // reported with the upgrade's reason.
            UpgradeSchema(connection->database());
        } catch (const std::exception& e) {
            reason = e.what();
            connection.reset();
        }
    }
    // Without a path neither attempt ran, so inUse is still false and this reason is shown by the
    // second branch below.
    if (!path)
        reason = "The account \"" + TrimBlanks(loginName) + "\" has no data file in " +
                 DataFolderOf(programFolder);
    if (inUse)
        sink.showMessage(kDataFileInUseMessage, MessageKind::Information);
    else if (!connection)
        sink.showMessage(std::string("Datebase connection error,please restart tilvaro\r") + reason,
                         MessageKind::Information);
    return connection;
}

// Returns true when nothing is connected any more, also for a null connection. On false the caller
// still owns the open connection.
bool DisconnectDataFile(std::unique_ptr<DataFile>& connection, MessageSink& sink)
{
    if (!connection)
        return true;
    // Changes are normally saved as they are made; only an earlier failed save or one still
    // waiting for the scheduler needs writing here.
    if (!connection->inSync() || connection->savePending()) {
        try {
            connection->save();
        } catch (const std::exception&) {
            sink.showMessage("Close datafile connection failed", MessageKind::Error);
            return false;
        }
    }
    connection.reset();
    return true;
}

void PurgeDeletedRows(db::Database& db, MessageSink& sink)
{
    static const struct {
        const char* sql;
        const char* message;
    } steps[] = {
        {"delete from Cals where delflag=1", "delete Cals error"},
        {"delete from notes where delflag=1", "Clear deleted Notes error"},
        {"delete from Schedules where delflag=1", "Clear deleted Appointments error"},
        {"delete from todolist where delflag=1", "Clear deleted Todo-Items error"},
    };
    // The tables are purged independently: a failing statement shows its message and the remaining
    // ones still run.
    for (const auto& step : steps) {
        try {
            db.exec(step.sql);
        } catch (const std::exception&) {
            sink.showMessage(step.message, MessageKind::Information);
        }
    }
}

std::unique_ptr<db::Database> MakeTemplateDatabase()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    // Needs the tables from CreateSchema. The calendar is stored as shown and not deleted, so
    // PurgeDeletedRows leaves it, and each call gives it a new key.
    db->exec("insert into Cals (CalKey, CalName, Color, Show, delflag) values (?, ?, ?, ?, ?)",
             {NewKey(), kDefaultCalendarName, kDefaultCalendarColor, true, false});
    return db;
}

void WriteTemplate(const std::string& path, const std::string& installPassword, KdfParams params)
{
    // Sealed with the install password alone, unlike account files. An existing template is
    // replaced, no lock is taken, and errors from create pass to the caller.
    DataFile::create(path, installPassword, MakeTemplateDatabase(), IfExists::Replace, {}, params);
}

} // namespace tilvaro
