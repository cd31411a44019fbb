#pragma once
// Two-way sync of an account's calendars with a CalDAV server.
//
// Everything the sync keeps is in the account's sealed data file, in tables
// made when first needed (docs/data-file.md): SyncAccount (the server, the
// user, the password), SyncCalendars (per local calendar its collection URL,
// ctag and sync token) and SyncItems (per item its href, ETag and a digest of
// what was last sent or received). An entry of SyncItems whose item was
// deleted here (delflag, or the row purged) is the tombstone that tells the
// next sync to delete the item on the server; it goes once the server was told.
//
// Conflicts: an item changed on both sides takes the server's version, and
// ours is kept as a copy in the same calendar with kConflictMark after its
// subject; the summary names it.
#include "core/store/Database.h"
#include "core/sync/CalDav.h"
#include "core/util/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace tilvaro::sync {

inline constexpr const char* kConflictMark = " (conflict copy)";

struct AccountSettings {
    std::string url; // as the user typed it
    std::string user;
    std::string password;
    bool allowUnencrypted = false;
    std::string homeUrl;
    int intervalMinutes = 15;
    std::optional<DateTime> lastSync;
    std::string lastResult;
};

/// The account's server; nothing when it syncs with none.
std::optional<AccountSettings> ReadAccountSettings(db::Database& db);
void WriteAccountSettings(db::Database& db, const AccountSettings& a);

/// Makes the sync tables when they are missing (a data file that never
/// synced has none).
void EnsureSyncTables(db::Database& db);

struct SyncSummary {
    int calendarsAdded = 0; // server calendars now local ones
    int received = 0;       // items added or changed here from the server
    int deletedHere = 0;    // items the server no longer has, deleted here
    int sent = 0;           // items created or changed on the server
    int deletedThere = 0;   // items deleted here, now on the server too
    int conflicts = 0;      // both sides changed; ours kept as a copy
    std::vector<std::string> remarks;
    /// Empty when every calendar was synced; else why the sync stopped
    /// (what was done up to then is kept, the rest goes with the next sync).
    std::string error;
    bool ok() const { return error.empty(); }
};

struct SyncOptions {
    Date today{2000, 1, 1}; // for the dates a lunar series is written with
};

/// Finds the server's calendars with the credentials, stores the account
/// (password included) and makes a local calendar for every server calendar
/// not yet linked. Throws SyncError when the server cannot be reached or
/// refuses; nothing is stored then.
SyncSummary SetUpAccount(db::Database& db, HttpTransport& transport, const AccountSettings& account);

/// One sync of every linked calendar; records its time and result.
SyncSummary SyncNow(db::Database& db, HttpTransport& transport, const SyncOptions& options, DateTime now);

/// Puts a local calendar on the server (MKCALENDAR in the calendar home) and
/// links it; its items go with the next sync. Throws SyncError.
void PublishCalendar(db::Database& db, HttpTransport& transport, const std::string& calKey);

struct LinkedCalendarInfo {
    std::string calKey;
    std::string name; // the local calendar's
    std::string url;  // its collection
    bool synced = true;
};

/// The local calendars that stand for a server collection (deleted ones left
/// out), in the calendar list's order.
std::vector<LinkedCalendarInfo> ListLinkedCalendars(db::Database& db);

/// Whether a linked calendar takes part in the sync (the user's tick).
void SetCalendarSynced(db::Database& db, const std::string& calKey, bool synced);

/// The summary in one line and its remarks, for the command line and the log.
std::string SummaryText(const SyncSummary& s);

} // namespace tilvaro::sync
