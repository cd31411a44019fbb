#pragma once
// Where the accounts' data files lie, and the main connection: the one open
// data file of the logged-in account that every view reads and writes.
#include "core/store/DataFile.h"
#include "core/util/Messages.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro {

/// The installation's database password when config.ini names none.
inline constexpr const char* kDefaultDataFilePassword = "bluemarsh41537260";

/// The extension of an account's data file.
inline constexpr const char* kDataFileExtension = ".qvdat";

/// program folder + "Data/", and + "Res/resd.dll" (the template).
std::string DataFolderOf(const std::string& programFolder);
std::string TemplatePathOf(const std::string& programFolder);

/// The passphrase of an account's data file: the installation's database
/// password, ":", and the account's password digest. A copied data file can
/// therefore not be read without its account's password.
std::string AccountPassphrase(const std::string& installPassword, const std::string& passwordDigest);

/// The data file of an account in the folder, found without regard to case
/// (an account made as Anna opens when anna is typed). An exact match wins;
/// of several that differ only in case, the first by name. Nothing for a name
/// that could reach outside the folder or when there is no such file.
std::optional<std::string> FindAccountFile(const std::string& dataFolder, const std::string& name);

/// The names of the accounts whose data files lie in the folder, sorted by
/// name (upper case first, then as written). Files whose names could not be
/// typed as an account name are left out.
std::vector<std::string> ListAccounts(const std::string& folder);

/// Opens the data file of the account as the main connection, holding its
/// lock (waiting for it up to lockWait). On failure shows "Datebase connection
/// error,please restart tilvaro", or that the file is in use, and returns
/// nothing.
///
/// `opened` may be the same account's file as the login check opened it
/// (without the lock): it then becomes the connection once it holds the
/// lock, which spares deriving the key a second time. Should that fail for
/// any reason but the file being in use, the file is opened anew.
std::unique_ptr<DataFile> ConnectDataFile(const std::string& programFolder,
                                          const std::string& installPassword, const std::string& loginName,
                                          const std::string& passwordDigest, MessageSink& sink,
                                          std::chrono::milliseconds lockWait = std::chrono::seconds(10),
                                          std::unique_ptr<DataFile> opened = nullptr);

/// The message shown when the main connection's file is held by another copy.
extern const char* const kDataFileInUseMessage;

/// Closes the main connection and lets go of its lock. A change still waiting
/// for its save is saved now, and a connection whose last save failed once more;
/// and when that fails too "Close datafile connection failed" is shown, the
/// connection stays open and the result is false.
bool DisconnectDataFile(std::unique_ptr<DataFile>& connection, MessageSink& sink);

/// Deletes the soft-deleted rows of the four item tables, each statement on
/// its own: a failing one shows its message and the next still runs.
void PurgeDeletedRows(db::Database& db, MessageSink& sink);

/// The name, colour text and tick of the calendar every new account starts with.
inline constexpr const char* kDefaultCalendarName = "Personal";
inline constexpr const char* kDefaultCalendarColor = "$00D77800";

/// The content of the template: all tables, no USERINFO row, one calendar.
std::unique_ptr<db::Database> MakeTemplateDatabase();

/// Writes the template data file, sealed with the installation's password.
void WriteTemplate(const std::string& path, const std::string& installPassword, KdfParams params = {});

} // namespace tilvaro
