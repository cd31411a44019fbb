#include "core/sync/Sync.h"

#include "core/ical/IcalExchange.h"
#include "core/settings/FontColor.h"
#include "core/store/Calendars.h"
#include "core/store/Schema.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <openssl/evp.h>
#include <set>

namespace tilvaro::sync {

namespace {

// ---- the tables --------------------------------------------------------

const char* const kTables = R"sql(
create table if not exists SyncAccount (
  Id integer primary key check (Id = 1),
  Url text not null,
  UserName text not null,
  Password text not null,
  AllowUnencrypted boolean not null default 0,
  HomeUrl text,
  IntervalMinutes integer not null default 15,
  LastSync datetime,
  LastResult text
);
create table if not exists SyncCalendars (
  CalKey text(38) not null primary key,
  Url text not null,
  DisplayName text,
  Components text,
  CTag text,
  SyncToken text,
  Enabled boolean not null default 1
);
create table if not exists SyncItems (
  "Key" text(38) not null primary key,
  CalKey text(38) not null,
  Href text not null,
  ETag text,
  Kind integer not null,
  Digest text
);
create index if not exists SyncItems_CalKey on SyncItems (CalKey);
)sql";

// Lets the readers below answer for a database that has never synced, without creating the tables.
bool HasTable(db::Database& db, const char* name)
{
    return db.query("select count(*) as n from sqlite_master where type='table' and name=?", {name})
               .row(0)["n"]
               .asInt() > 0;
}

// ---- the items ---------------------------------------------------------

enum Kind { kAppointment = 0, kTodo = 1, kNote = 2 };

// The names go straight into SQL text, because a table or column cannot be a bound parameter, so
// they have to stay constants of the program. Keys and texts are bound with '?' instead.
struct KindInfo {
    const char* table;
    const char* keyColumn;
    const char* subjectColumn;
    const char* component;
    const char* word;
    const char* plural;
};

// Indexed by Kind, so the order must follow the enum. The index is also stored in SyncItems.Kind:
// after a reordering, stored rows would point to the wrong table.
const KindInfo kKinds[] = {
    {"Schedules", "\"Key\"", "subject", "VEVENT", "appointment", "appointments"},
    {"todolist", "\"Key\"", "Subject", "VTODO", "todo item", "todo items"},
    {"notes", "\"key\"", "sub", "VJOURNAL", "note", "notes"},
};

// A component that is no item, such as VTIMEZONE, gives nothing, and the callers pass over it.
std::optional<int> KindOfComponent(icalcomponent_kind k)
{
    if (k == ICAL_VEVENT_COMPONENT)
        return kAppointment;
    if (k == ICAL_VTODO_COMPONENT)
        return kTodo;
    if (k == ICAL_VJOURNAL_COMPONENT)
        return kNote;
    return std::nullopt;
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// There is no test of delflag, so a remark can also name an item whose row is marked deleted.
// Without a row the subject is empty.
std::string SubjectOf(db::Database& db, int kind, const std::string& key)
{
    const KindInfo& k = kKinds[kind];
    const db::Query q = db.query(std::string("select ") + k.subjectColumn + " as s from " + k.table +
                                     " where " + k.keyColumn + "=? limit 1",
                                 {key});
    return q.empty() ? std::string() : q.row(0)["s"].asText();
}

// A row marked deleted counts as not there, unlike in SubjectOf.
bool ItemExists(db::Database& db, int kind, const std::string& key)
{
    const KindInfo& k = kKinds[kind];
    return !db.query(std::string("select 1 as x from ") + k.table + " where " + k.keyColumn +
                         "=? and delflag=0",
                     {key})
                .empty();
}

// Our side of an item as the server gets it, and a digest of it without the
// lines that change on every export (the time stamp), to tell a change here.
struct LocalItem {
    int kind = 0;
    std::string uid;
    std::string text; // the component
    std::string digest;
};

struct LocalCalendar {
    std::map<std::string, LocalItem> items; // by key
    std::string zones;                      // the VTIMEZONE components
    std::vector<std::string> remarks;
};

// Hashes what is left after the changing lines are dropped. Stored and fresh digests are
// comparable because both come from ExportLocal. If other lines were dropped here, items that have
// those lines would count as changed at the next sync and be sent again.
std::string Digest(const std::string& text)
{
    // A lunar series is written as its dates from at most ten years back to
    // twenty ahead: they move with the year, not with the user. Its own
    // fields are all in X-TILVARO-LUNAR, and its first date's form (a date,
    // or a time of day) in DTSTART.
    const bool lunar = text.find("\nX-TILVARO-LUNAR") != std::string::npos;
    std::string kept;
    kept.reserve(text.size());
    size_t pos = 0;
    bool dropping = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + pos, end - pos);
        pos = end;
        // A continuation shares the fate of the line it belongs to: dropping still stands as that
        // line left it, so a long RDATE goes with all its folds. The line is never empty, since
        // end lies past pos.
        if (line.front() == ' ' || line.front() == '\t') { // a folded line goes on
            if (!dropping)
                kept.append(line);
            continue;
        }
        // A difference in DTSTAMP or COMPLETED alone therefore does not count as a change here.
        dropping = line.rfind("DTSTAMP", 0) == 0 || line.rfind("COMPLETED:", 0) == 0 ||
                   (lunar && line.rfind("RDATE", 0) == 0);
        if (dropping)
            continue;
        // Only the form of the date is kept: "DTSTART:20240210T090000" becomes "DTSTART:T090000",
        // and "DTSTART;VALUE=DATE:20240210" becomes "DTSTART;VALUE=DATE:". So moving the time of
        // day still counts as a change, while a first date that moves with the year does not.
        if (lunar && (line.rfind("DTSTART", 0) == 0 || line.rfind("DTEND", 0) == 0)) {
            const size_t colon = line.find(':');
            const size_t t = line.find('T', colon);
            kept.append(line.substr(0, colon + 1));
            if (t != std::string_view::npos)
                kept.append(line.substr(t));
            kept.append("\n");
            continue;
        }
        kept.append(line);
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(kept.data(), kept.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    // SHA-256 gives 32 bytes, so the text has 64 digits; b holds two of them and the NUL of
    // snprintf.
    std::string hex;
    char b[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(b, sizeof b, "%02x", md[i]);
        hex += b;
    }
    return hex;
}

// Exports the whole calendar as one text and takes it apart again into items and time zones, so
// that the digest and the text that is sent come from the same export. The items are filed under
// KeyOfUid, as KeyOfResource does for the server's side, which makes the two comparable.
LocalCalendar ExportLocal(db::Database& db, const std::string& calKey, const SyncOptions& options)
{
    ical::ExportOptions eo;
    eo.calendarKeys = {calKey};
    // Neither Radicale nor Xandikos takes RSCALE rules: a lunar series goes
    // as its dates with our X- property, which our import reads back.
    eo.lunarAsDates = true;
    eo.today = options.today;
    ical::ExportResult r = ical::ExportCalendarText(db, eo);
    LocalCalendar out;
    out.remarks = std::move(r.remarks);
    const ical::Component root = ical::Parse(r.text);
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
            out.zones += ical::Text(c);
            continue;
        }
        const auto kind = KindOfComponent(icalcomponent_isa(c));
        if (!kind)
            continue;
        LocalItem item;
        item.kind = *kind;
        item.uid = ical::TextOf(c, ICAL_UID_PROPERTY);
        item.text = ical::Text(c);
        item.digest = Digest(item.text);
        out.items[ical::KeyOfUid(item.uid)] = std::move(item);
    }
    return out;
}

// A member has to be a complete calendar of its own, so each one carries the time zones of the
// whole export, whether its item uses them or not.
std::string Body(const LocalCalendar& cal, const LocalItem& item)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tilvaro//Tilvaro//EN\r\n" + cal.zones + item.text +
           "END:VCALENDAR\r\n";
}

// The key and kind of a server resource: its first item component's UID.
std::optional<std::pair<std::string, int>> KeyOfResource(const std::string& data)
{
    // Text that cannot be parsed ends as no key, like text without a UID, so receive can report
    // the member and go on with the next.
    try {
        const ical::Component root = ical::Parse(data);
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            const auto kind = KindOfComponent(icalcomponent_isa(c));
            const std::string uid = ical::TextOf(c, ICAL_UID_PROPERTY);
            // Time zones have no kind and are passed over. The first item is enough, because the
            // components of one CalDAV resource share their UID.
            if (kind && !uid.empty())
                return std::make_pair(ical::KeyOfUid(uid), *kind);
        }
    } catch (const ical::IcalError&) {
    }
    return std::nullopt;
}

// Our version of an item kept beside the server's: a new row with a new key
// (so a new UID on the server) and the mark after its subject. The row is
// copied whole, so columns added later come along.
std::string CopyItem(db::Database& db, int kind, const std::string& key)
{
    const KindInfo& k = kKinds[kind];
    const std::string copyKey = NewKey();
    // A table left over from a copy that failed halfway would make the create below fail.
    db.exec("drop table if exists temp.SyncCopy");
    // The temporary table takes the columns in the order of the source table, which the plain
    // "select *" on the way back relies on.
    db.exec(std::string("create temp table SyncCopy as select * from ") + k.table + " where " + k.keyColumn +
                "=? and delflag=0 limit 1",
            {key});
    // In SQL, null joined with a text is null, so without coalesce an item with no subject would
    // lose the mark. The new key has to be set before the row goes back, or there would be two
    // rows with one key.
    db.exec(std::string("update temp.SyncCopy set ") + k.keyColumn + "=?, " + k.subjectColumn + "=coalesce(" +
                k.subjectColumn + ", '') || ?",
            {copyKey, kConflictMark});
    db.exec(std::string("insert into ") + k.table + " select * from temp.SyncCopy");
    db.exec("drop table temp.SyncCopy");
    return copyKey;
}

// Removes the row itself instead of setting delflag. This is for a copy that was not sent yet, so
// the server has nothing to delete either.
void DropItem(db::Database& db, int kind, const std::string& key)
{
    const KindInfo& k = kKinds[kind];
    db.exec(std::string("delete from ") + k.table + " where " + k.keyColumn + "=?", {key});
}

// ---- the state of one calendar -----------------------------------------

struct ItemState {
    std::string href;
    std::string etag;
    int kind = 0;
    // The digest of our export when both sides last agreed. It is empty after an import until
    // settleConflicts has exported the item again.
    std::string digest;
};

// The link as it was stored before this sync. ctag and syncToken are from the last run that got to
// the end of this calendar, and are empty if there was none.
struct LinkedCalendar {
    std::string calKey;
    std::string url;
    std::string name;
    std::string components;
    std::string ctag;
    std::string syncToken;
};

// The key alone is the primary key, so a second call for the same item replaces its row.
void SaveItemState(db::Database& db, const std::string& calKey, const std::string& key, const ItemState& s)
{
    db.exec(
        "insert or replace into SyncItems (\"Key\", CalKey, Href, ETag, Kind, Digest) values (?,?,?,?,?,?)",
        {key, calKey, s.href, s.etag, s.kind, s.digest});
}

void DropItemState(db::Database& db, const std::string& key)
{
    db.exec("delete from SyncItems where \"Key\"=?", {key});
}

// No components give an empty text, which Takes reads as a calendar that accepts each kind.
std::string JoinComponents(const std::vector<std::string>& c)
{
    std::string out;
    for (const std::string& s : c)
        out += (out.empty() ? "" : ",") + s;
    return out;
}

bool Takes(const LinkedCalendar& cal, int kind)
{
    if (cal.components.empty())
        return true;
    const std::string want = kKinds[kind].component;
    size_t pos = 0;
    while (pos <= cal.components.size()) {
        const size_t end = std::min(cal.components.find(',', pos), cal.components.size());
        if (cal.components.compare(pos, end - pos, want) == 0)
            return true;
        pos = end + 1;
    }
    return false;
}

// The colour text the program stores ($00BBGGRR) of "#RRGGBB[AA]".
std::string ProgramColor(const std::string& css)
{
    // "#3366CC" gives r 0x33, g 0x66 and b 0xCC, put together as 0xCC6633; an alpha part is not
    // read. Text that is too short, such as "#36C", or has no hex digits falls back to black.
    if (css.size() < 7 || css[0] != '#')
        return "clBlack";
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(css.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
        return "clBlack";
    return ColorToText(static_cast<ColorValue>(r | (g << 8) | (b << 16)));
}

// Links the server calendars not yet linked to new local calendars named
// after them.
int LinkNewCalendars(db::Database& db, const Discovery& d, SyncSummary& summary)
{
    // Links that are switched off are read too, so a calendar the user stopped syncing or deleted
    // here is not linked a second time.
    std::set<std::string> linked;
    db.forEachRow("select Url from SyncCalendars", {}, [&](const db::Row& r) {
        linked.insert(r["Url"].asText());
        return true;
    });
    int added = 0;
    for (const ServerCalendar& c : d.calendars) {
        if (linked.count(c.url))
            continue;
        // Read again for each calendar, so that the names given earlier in this loop are among
        // those the new name is chosen against.
        std::vector<std::string> names;
        for (const CalendarEntry& e : ListCalendars(db))
            names.push_back(e.name);
        const std::string name = ical::NewImportCalendarName(c.displayName, names);
        const std::string key = NewKey();
        db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, ?, 1)",
                {key, name, ProgramColor(c.color)});
        db.exec("insert into SyncCalendars (CalKey, Url, DisplayName, Components) values (?,?,?,?)",
                {key, c.url, c.displayName, JoinComponents(c.components)});
        summary.remarks.push_back("the server's calendar " + Quoted(c.displayName) + " is the calendar " +
                                  Quoted(name) + " here");
        ++added;
    }
    return added;
}

// Syncs one calendar. An object is for a single run(), because the sets of changes are not emptied
// when it starts. The calendar, the options and the summary are held by reference and must outlive
// it.
class CalendarSync {
public:
    CalendarSync(db::Database& db, CalDavClient& client, const LinkedCalendar& cal,
                 const SyncOptions& options, SyncSummary& summary)
        : db_(db), client_(client), cal_(cal), options_(options), s_(summary)
    {
    }

    void run();

private:
    void loadState();
    void takeServerVersion(const Resource& res, int kind, const std::string& key);
    void receive(const std::vector<Resource>& resources);
    void settleConflicts();
    void push(const std::string& key, bool isNew);
    void deleteThere(const std::string& key);
    std::string name(int kind, const std::string& key)
    {
        return std::string(kKinds[kind].word) + " " + Quoted(SubjectOf(db_, kind, key));
    }

    db::Database& db_;
    CalDavClient& client_;
    const LinkedCalendar& cal_;
    const SyncOptions& options_;
    SyncSummary& s_;

    // What was known at the last sync, kept up to date with SyncItems as this run goes on. byHref_
    // is the way back from the server's address to the key, so whoever changes an href in state_
    // must change it there too.
    std::map<std::string, ItemState> state_;    // by key
    std::map<std::string, std::string> byHref_; // href -> key
    LocalCalendar local_;
    // Keys with work still to do. receive takes a key out when the server's version wins, which
    // keeps the later steps of run from sending or deleting it.
    std::set<std::string> changedHere_, newHere_, deletedHere_;
    // Keys imported since the last settleConflicts, whose digests are still missing.
    std::set<std::string> received_;
    struct Conflict {
        std::string key, copyKey, ourDigest;
        int kind;
    };
    // Each entry has our digest from before the import, since afterwards the row holds the
    // server's version.
    std::vector<Conflict> conflicts_;
};

void CalendarSync::loadState()
{
    state_.clear();
    byHref_.clear();
    db_.forEachRow("select * from SyncItems where CalKey=?", {cal_.calKey}, [&](const db::Row& r) {
        ItemState st{r["Href"].asText(), r["ETag"].asText(), static_cast<int>(r["Kind"].asInt()),
                     r["Digest"].asText()};
        // st.href is read here before st is moved away in the next statement.
        byHref_[st.href] = r["Key"].asText();
        state_[r["Key"].asText()] = std::move(st);
        return true;
    });
}

// The resource without the VTIMEZONEs of zones libical has built in (by the
// same name, and as current): each member carries its own copy, and libical
// expands every copy from its first year on, a millisecond per member.
std::string WithoutKnownZones(const std::string& data)
{
    // Read as text: parsing every member once more costs as much as the
    // import itself. A block whose TZID line is not plain is kept.
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t begin = data.find("BEGIN:VTIMEZONE", pos);
        // The tag counts only at the start of a line. Otherwise the search ends, and the rest,
        // from pos on, is copied unchanged below.
        if (begin == std::string::npos || (begin > 0 && data[begin - 1] != '\n'))
            break;
        const size_t endTag = data.find("END:VTIMEZONE", begin);
        if (endTag == std::string::npos)
            break;
        // One past the line break that ends the block. If there is no line break, the minimum
        // picks the last character, and the block reaches to the end of the data.
        const size_t blockEnd = std::min(data.find('\n', endTag), data.size() - 1) + 1;
        const size_t id = data.find("\nTZID:", begin);
        bool known = false;
        // A TZID found after the end tag belongs to another block. known then stays false and this
        // block is kept.
        if (id != std::string::npos && id < endTag) {
            const size_t lineEnd = data.find_first_of("\r\n", id + 6);
            // A line is folded when the next one begins with a blank or a tab, two characters on
            // after "\r\n" and one after "\n". The name would then be cut short, so the lookup is
            // not trusted with it.
            const bool folded =
                lineEnd + 2 < data.size() && (data[lineEnd + (data[lineEnd] == '\r' ? 2 : 1)] == ' ' ||
                                              data[lineEnd + (data[lineEnd] == '\r' ? 2 : 1)] == '\t');
            const std::string name = data.substr(id + 6, lineEnd - id - 6);
            known = !folded && icaltimezone_get_builtin_timezone(name.c_str()) != nullptr;
        }
        // What stands before the block is copied in any case. Dates that name the zone keep their
        // TZID, so a zone is left out only when libical can find it by that name.
        out.append(data, pos, begin - pos);
        if (!known)
            out.append(data, begin, blockEnd - begin);
        pos = blockEnd;
    }
    out.append(data, pos, std::string::npos);
    return out;
}

// Imports one member into this calendar and records its href and ETag. An item that cannot be read
// becomes a remark, so one bad member does not end the sync.
void CalendarSync::takeServerVersion(const Resource& res, int kind, const std::string& key)
{
    ical::ImportSummary is;
    try {
        is = ical::ImportIntoCalendar(db_, WithoutKnownZones(res.data), cal_.calKey);
    } catch (const ical::IcalError& e) {
        s_.remarks.push_back("skipped: the server's item " + res.url + " cannot be read: " + e.what());
        return;
    }
    for (const std::string& r : is.remarks)
        s_.remarks.push_back(r);
    // The import may have left no live row for this key. Then no state is recorded, so the item
    // does not pass for synced.
    if (!ItemExists(db_, kind, key))
        return;
    // The server may have the same UID under a new href now. The old one must go from byHref_, or
    // run would take its disappearance for a deletion of the item.
    const std::string old = state_.count(key) ? state_[key].href : std::string();
    if (!old.empty() && old != res.url)
        byHref_.erase(old);
    // The digest stays empty for now: it must come from our own export of the imported row, not
    // from the server's text, which may be written differently.
    ItemState st{res.url, res.etag, kind, std::string()};
    SaveItemState(db_, cal_.calKey, key, st);
    state_[key] = st;
    byHref_[res.url] = key;
    received_.insert(key);
    ++s_.received;
}

// Takes the server's version of each member and sorts out what it means for changes made here. The
// caller must run settleConflicts afterwards, which fills in the digests and decides about the
// copies.
void CalendarSync::receive(const std::vector<Resource>& resources)
{
    for (const Resource& res : resources) {
        const auto id = KeyOfResource(res.data);
        if (!id) {
            s_.remarks.push_back("skipped: the server's item " + res.url + " holds no item with a UID");
            continue;
        }
        const auto& [key, kind] = *id;
        const KindInfo& k = kKinds[kind];
        // Looks for the same key in another calendar, deleted rows included, because the import
        // below would otherwise meet a row that is not this calendar's.
        const db::Query other = db_.query(std::string("select CalKey, delflag from ") + k.table + " where " +
                                              k.keyColumn + "=? and CalKey<>? limit 1",
                                          {key, cal_.calKey});
        if (!other.empty()) {
            if (!other.row(0)["delflag"].asBool()) {
                // Taking it would change that calendar's item, and the next
                // sync would find it gone from this one and delete it there.
                s_.remarks.push_back("not taken: the server's " + std::string(k.word) + " " + res.url +
                                     " has the UID of the " + name(kind, key) + " of another calendar here");
                continue;
            }
            // Deleted there: it belongs here now.
            db_.exec(std::string("update ") + k.table + " set CalKey=? where " + k.keyColumn + "=?",
                     {cal_.calKey, key});
        }
        // An item can also be new on both sides, for instance when the same file was imported here
        // and elsewhere: the UID, and so the key, is the same.
        const bool ours = changedHere_.count(key) || newHere_.count(key);
        if (ours && ItemExists(db_, kind, key)) {
            // Changed on both sides: the server's version wins; ours is kept
            // as a copy unless it turns out to be the same.
            conflicts_.push_back({key, CopyItem(db_, kind, key), local_.items[key].digest, kind});
            changedHere_.erase(key);
            newHere_.erase(key);
        }
        // A change on the server wins over a deletion here. With the key out of deletedHere_, run
        // does not go on to delete the member on the server.
        if (deletedHere_.erase(key))
            s_.remarks.push_back("the " + std::string(kKinds[kind].word) +
                                 " deleted here was changed on the server and is back: " + res.url);
        takeServerVersion(res, kind, key);
    }
}

// Finishes what receive began. Everything is exported again, because the digest of an imported
// item is known only from the row as it stands now.
void CalendarSync::settleConflicts()
{
    local_ = ExportLocal(db_, cal_.calKey, options_);
    for (const std::string& key : received_) {
        const auto it = local_.items.find(key);
        if (it == local_.items.end())
            continue;
        // From here on the item counts as unchanged until its export differs from this one.
        state_[key].digest = it->second.digest;
        SaveItemState(db_, cal_.calKey, key, state_[key]);
    }
    // Both digests come from our exporter, one from before the import and one from after it, so
    // equal digests mean that both versions read the same.
    for (const Conflict& c : conflicts_) {
        const auto it = local_.items.find(c.key);
        if (it != local_.items.end() && it->second.digest == c.ourDigest) {
            // Both sides made the same change: nothing to keep twice.
            DropItem(db_, c.kind, c.copyKey);
            local_.items.erase(c.copyKey);
            continue;
        }
        ++s_.conflicts;
        s_.remarks.push_back(
            "conflict: the " + name(c.kind, c.key) +
            " was changed here and on the server: the server's version was kept, ours is the " +
            name(c.kind, c.copyKey));
        // The copy has a key without any state, so it goes to the server like an item made here.
        newHere_.insert(c.copyKey);
    }
    conflicts_.clear();
    received_.clear();
}

// Sends one item, with a condition that keeps it from overwriting a version this side has not
// seen: a new one only where nothing exists, a changed one only over the known ETag. An item the
// export left out, or of a kind the calendar does not take, is passed over.
void CalendarSync::push(const std::string& key, bool isNew)
{
    const auto it = local_.items.find(key);
    if (it == local_.items.end())
        return;
    const LocalItem& item = it->second;
    if (!Takes(cal_, item.kind))
        return;
    // A known item keeps the href it has, which may have been chosen by another program and need
    // not follow MemberUrl.
    const std::string href = isNew ? MemberUrl(cal_.url, item.uid) : state_[key].href;
    WriteResult w = client_.put(href, Body(local_, item), isNew ? std::string() : state_[key].etag);
    if (!isNew && w.status == 404) // gone on the server meanwhile: made again
        w = client_.put(href, Body(local_, item), std::string());
    if (w.status / 100 == 2) {
        // The ETag is empty when the server did not name one. A later comparison then sees a
        // difference and fetches the item again, which fills it in.
        ItemState st{href, w.etag, item.kind, item.digest};
        SaveItemState(db_, cal_.calKey, key, st);
        state_[key] = st;
        byHref_[href] = key;
        ++s_.sent;
        return;
    }
    if (w.status == 412) {
        // Changed (or made) on the server since we looked: its version wins.
        if (const auto res = client_.get(href)) {
            // Marks the item as changed here, also if it was new, so that receive keeps a copy of
            // our version before the import replaces it.
            changedHere_.insert(key);
            receive({*res});
            // This replaces local_, so item and it must not be used after this call.
            settleConflicts();
            // Sends the copy right away, since the list run is working through does not contain
            // it. The loop goes over a copy of the set because it and the nested push change
            // newHere_. Other new items still waiting are sent here as well.
            for (const std::string& copy : std::set<std::string>(newHere_))
                if (!state_.count(copy)) {
                    newHere_.erase(copy);
                    push(copy, true);
                }
        }
        return;
    }
    // A server error ends the whole sync rather than repeating for each item; SyncNow catches it
    // and keeps what was done so far.
    if (w.status >= 500)
        throw SyncError(SyncError::Kind::Server, "the server failed to store the " + name(item.kind, key) +
                                                     " (" + std::to_string(w.status) + ")");
    // Nothing is recorded: a new item still has no state and a changed one still has its old
    // digest, so the next sync finds either again.
    s_.remarks.push_back("the server refused the " + name(item.kind, key) + " (" + std::to_string(w.status) +
                         "); it stays here and is sent again with the next sync");
}

void CalendarSync::deleteThere(const std::string& key)
{
    // A copy, because the entry in state_ is erased below while its href is still needed.
    const ItemState st = state_[key];
    const int status = client_.remove(st.href, st.etag);
    // A member that is already gone, 404 or 410, is as good as deleted by us. The state goes too,
    // or each later sync would try once more.
    if (status / 100 == 2 || status == 404 || status == 410) {
        DropItemState(db_, key);
        state_.erase(key);
        byHref_.erase(st.href);
        ++s_.deletedThere;
        return;
    }
    if (status == 412) {
        if (const auto res = client_.get(st.href)) {
            s_.remarks.push_back("the " + std::string(kKinds[st.kind].word) +
                                 " deleted here was changed on the server and is back: " + st.href);
            // The ETag no longer matched, so the member was changed after we last saw it. That
            // version is taken back in, and settleConflicts gives it its digest.
            takeServerVersion(*res, st.kind, key);
            settleConflicts();
        }
        return;
    }
    if (status >= 500)
        throw SyncError(SyncError::Kind::Server,
                        "the server failed to delete " + st.href + " (" + std::to_string(status) + ")");
    // The state stays, so the item still counts as deleted here and the next sync tries again.
    s_.remarks.push_back("the server refused to delete " + st.href + " (" + std::to_string(status) + ")");
}

// Compares both sides with the stored state, takes the server's changes, then sends ours. The
// order matters: the sets of local changes must be complete before receive, which detects
// conflicts from them.
void CalendarSync::run()
{
    loadState();
    // Read before the changes are listed. A change made on the server in between is then newer
    // than the saved ctag and is looked at again next time, not missed.
    const ServerCalendar now = client_.calendarAt(cal_.url);

    // What changed on the server.
    std::map<std::string, std::string> changedThere; // href -> etag
    std::set<std::string> goneThere;
    // One matching mark is enough, but two empty ones prove nothing: a server that gives neither
    // is listed each time.
    const bool unchanged = (!cal_.syncToken.empty() && cal_.syncToken == now.syncToken) ||
                           (!cal_.ctag.empty() && cal_.ctag == now.ctag);
    std::string token = now.syncToken;
    if (!unchanged) {
        std::optional<SyncReport> report;
        // Without a token from an earlier run, or when the server turns it down, the full listing
        // below does the same job at a higher cost.
        if (!cal_.syncToken.empty())
            report = client_.syncCollection(cal_.url, cal_.syncToken);
        if (report) {
            token = report->token;
            for (const auto& [href, etag] : report->changed) {
                const auto k = byHref_.find(href);
                // What we sent ourselves comes back with the ETag that push stored, and so is not
                // fetched again. An empty ETag cannot prove anything, so the member is fetched.
                if (k == byHref_.end() || state_[k->second].etag != etag || etag.empty())
                    changedThere[href] = etag;
            }
            for (const std::string& href : report->removed)
                if (byHref_.count(href))
                    goneThere.insert(href);
        } else {
            const auto listing = client_.listEtags(cal_.url);
            for (const auto& [href, etag] : listing) {
                const auto k = byHref_.find(href);
                if (k == byHref_.end() || state_[k->second].etag != etag || etag.empty())
                    changedThere[href] = etag;
            }
            // A listing does not name what was removed: a known href that is missing from it is
            // gone.
            for (const auto& [href, key] : byHref_)
                if (!listing.count(href))
                    goneThere.insert(href);
        }
    }

    // What changed here.
    local_ = ExportLocal(db_, cal_.calKey, options_);
    for (const std::string& r : local_.remarks)
        s_.remarks.push_back(r);
    // Asked of the tables and not taken from local_.items. An item that the export left out would
    // otherwise look deleted and be removed from the server.
    std::set<std::string> live;
    for (int kind : {kAppointment, kTodo, kNote})
        db_.forEachRow(std::string("select ") + kKinds[kind].keyColumn + " as k from " + kKinds[kind].table +
                           " where delflag=0 and CalKey=?",
                       {cal_.calKey}, [&](const db::Row& r) {
                           live.insert(r["k"].asText());
                           return true;
                       });
    // No state means new; a state with another digest means changed since the last sync.
    for (const auto& [key, item] : local_.items) {
        const auto st = state_.find(key);
        if (st == state_.end())
            newHere_.insert(key);
        else if (st->second.digest != item.digest)
            changedHere_.insert(key);
    }
    for (const auto& [key, st] : state_)
        if (!live.count(key))
            deletedHere_.insert(key);

    // The server's changes first: where both sides changed, it wins.
    std::vector<std::string> hrefs;
    for (const auto& [href, etag] : changedThere)
        hrefs.push_back(href);
    receive(client_.fetch(cal_.url, hrefs));
    // Runs after receive for a reason: if a member only moved to another href, receive has already
    // dropped the old one from byHref_, and the lookup below finds nothing to delete.
    for (const std::string& href : goneThere) {
        const auto k = byHref_.find(href);
        if (k == byHref_.end())
            continue;
        // Copied before the erase, which ends the life of the entry k points to.
        const std::string key = k->second;
        const int kind = state_[key].kind;
        byHref_.erase(k);
        // A change here wins over a deletion there. The old href and ETag are forgotten, so that
        // push makes the item anew instead of matching against a member that no longer exists.
        if (changedHere_.erase(key)) {
            s_.remarks.push_back("the " + name(kind, key) +
                                 " was deleted on the server but changed here: it is sent again");
            DropItemState(db_, key);
            state_.erase(key);
            newHere_.insert(key);
            continue;
        }
        DropItemState(db_, key);
        state_.erase(key);
        // Deleted on both sides: forgetting the state was all there was to do.
        if (deletedHere_.erase(key))
            continue;
        // Only marked as deleted, in the way the rest of this code reads deleted rows; the state
        // is gone already, so the deletion is not sent back.
        db_.exec(std::string("update ") + kKinds[kind].table + " set delflag=1 where " +
                     kKinds[kind].keyColumn + "=?",
                 {key});
        ++s_.deletedHere;
    }
    if (!received_.empty() || !conflicts_.empty())
        settleConflicts();

    // Then ours.
    int refused[3] = {0, 0, 0};
    // These loops go over copies of the sets, because push can change the sets when it runs into a
    // conflict.
    for (const std::string& key : std::set<std::string>(newHere_)) {
        const auto it = local_.items.find(key);
        // Counted for one remark per kind, not one for each item. They get no state, so they are
        // counted again at the next sync.
        if (it != local_.items.end() && !Takes(cal_, it->second.kind)) {
            ++refused[it->second.kind];
            continue;
        }
        // An earlier push in this loop may have sent the item already while it settled a conflict;
        // then it has a state.
        if (!state_.count(key))
            push(key, true);
    }
    for (const std::string& key : std::set<std::string>(changedHere_))
        if (state_.count(key))
            push(key, false);
    for (const std::string& key : std::set<std::string>(deletedHere_))
        if (state_.count(key))
            deleteThere(key);
    for (int kind : {kAppointment, kTodo, kNote})
        if (refused[kind])
            s_.remarks.push_back("the server's calendar " + Quoted(cal_.name) + " takes no " +
                                 kKinds[kind].plural + ": " + std::to_string(refused[kind]) +
                                 " stay here only");

    // Reached only when the whole calendar went through. After an exception the old marks stay, so
    // the next sync compares again, and the stored ETags and digests spare the items already done.
    // Our own uploads may alter the server's mark, which costs another comparison but no second
    // download where the ETags match.
    db_.exec("update SyncCalendars set CTag=?, SyncToken=?, Components=? where CalKey=?",
             {now.ctag, token, JoinComponents(now.components), cal_.calKey});
}

// Filled by position, so the order has to follow the fields of Credentials. User and password are
// both strings, and a swap would still compile.
Credentials CredentialsOf(const AccountSettings& a)
{
    return {a.user, a.password, a.allowUnencrypted};
}

} // namespace

// The test comes first so that no batch is opened when there is nothing to do. The script creates
// just the tables that are missing and leaves the others as they are.
void EnsureSyncTables(db::Database& db)
{
    if (HasTable(db, "SyncAccount") && HasTable(db, "SyncCalendars") && HasTable(db, "SyncItems"))
        return;
    db::Database::Batch batch(db);
    db.execScript(kTables);
    batch.commit();
}

// Gives nothing both without the tables and without an account, and does not create anything, so
// it can be asked at any time.
std::optional<AccountSettings> ReadAccountSettings(db::Database& db)
{
    if (!HasTable(db, "SyncAccount"))
        return std::nullopt;
    const db::Query q = db.query("select * from SyncAccount where Id=1");
    if (q.empty())
        return std::nullopt;
    const db::Row& r = q.row(0);
    AccountSettings a;
    a.url = r["Url"].asText();
    a.user = r["UserName"].asText();
    a.password = r["Password"].asText();
    a.allowUnencrypted = r["AllowUnencrypted"].asBool();
    a.homeUrl = r["HomeUrl"].asText();
    a.intervalMinutes = static_cast<int>(r["IntervalMinutes"].asInt(15));
    a.lastSync = r["LastSync"].asOptionalDateTime();
    a.lastResult = r["LastResult"].asText();
    return a;
}

// Replaces the single row as a whole, so the caller must pass all settings, including those it did
// not change.
void WriteAccountSettings(db::Database& db, const AccountSettings& a)
{
    EnsureSyncTables(db);
    db.exec("insert or replace into SyncAccount (Id, Url, UserName, Password, AllowUnencrypted, HomeUrl, "
            "IntervalMinutes, LastSync, LastResult) values (1,?,?,?,?,?,?,?,?)",
            {a.url, a.user, a.password, a.allowUnencrypted, a.homeUrl, a.intervalMinutes,
             a.lastSync ? db::Param(*a.lastSync) : db::Param(), a.lastResult});
}

// Asks the server before the batch begins: a wrong address or password throws while nothing has
// been written yet. EnsureSyncTables can open a batch of its own inside this one.
SyncSummary SetUpAccount(db::Database& db, HttpTransport& transport, const AccountSettings& account)
{
    CalDavClient client(transport, CredentialsOf(account));
    const Discovery d = client.discover(account.url);
    SyncSummary s;
    db::Database::Batch batch(db);
    EnsureSyncTables(db);
    AccountSettings a = account;
    a.homeUrl = d.homeUrl;
    // With an account already set up, its interval and last result stay, and those passed in are
    // not used. The home URL comes from the server's answer in either case.
    if (const auto old = ReadAccountSettings(db)) {
        a.lastSync = old->lastSync;
        a.lastResult = old->lastResult;
        a.intervalMinutes = old->intervalMinutes;
    }
    WriteAccountSettings(db, a);
    s.calendarsAdded = LinkNewCalendars(db, d, s);
    batch.commit();
    return s;
}

SyncSummary SyncNow(db::Database& db, HttpTransport& transport, const SyncOptions& options, DateTime now)
{
    SyncSummary s;
    auto account = ReadAccountSettings(db);
    if (!account) {
        s.error = "the account syncs with no CalDAV server (set one up first)";
        return s;
    }
    CalDavClient client(transport, CredentialsOf(*account));
    {
        // Every step is kept as it completes, in one save at the end: a sync
        // cut short keeps what the server was told and what came from it.
        db::Database::Batch batch(db);
        // Errors of these two types become the text in the summary, and the batch is still
        // committed. Any other exception passes through and skips the commit.
        try {
            const Discovery d = client.discover(account->url);
            s.calendarsAdded = LinkNewCalendars(db, d, s);
            std::set<std::string> onServer;
            for (const ServerCalendar& c : d.calendars)
                onServer.insert(c.url);
            // Collected first and synced afterwards, so that no sync runs while the query is still
            // being read.
            std::vector<LinkedCalendar> cals;
            db.forEachRow(
                "select s.*, c.CalName as CalName, c.delflag as gone from SyncCalendars s left join Cals c "
                "on c.CalKey=s.CalKey where s.Enabled=1",
                {}, [&](const db::Row& r) {
                    const std::string key = r["CalKey"].asText();
                    // gone is null when the left join found no calendar at all. The link is
                    // switched off and not removed, because LinkNewCalendars would otherwise take
                    // the URL for a new calendar and bring it back.
                    if (r["gone"].isNull() || r["gone"].asBool()) {
                        // Deleted here: it is no longer synced (the
                        // server's copy is left alone).
                        db.exec("update SyncCalendars set Enabled=0 where CalKey=?", {key});
                        return true;
                    }
                    cals.push_back({key, r["Url"].asText(), r["CalName"].asText(), r["Components"].asText(),
                                    r["CTag"].asText(), r["SyncToken"].asText()});
                    return true;
                });
            for (const LinkedCalendar& c : cals) {
                if (!onServer.count(c.url)) {
                    s.remarks.push_back("the calendar " + Quoted(c.name) +
                                        " is no longer on the server; it is kept here and not synced");
                    continue;
                }
                CalendarSync(db, client, c, options, s).run();
            }
        } catch (const SyncError& e) {
            s.error = e.what();
        } catch (const ical::IcalError& e) {
            s.error = e.what();
        }
        account->lastSync = now;
        // Keeps the first line only, the counts or the reason for stopping; the remarks follow on
        // later lines.
        account->lastResult = SummaryText(s).substr(0, SummaryText(s).find('\n'));
        WriteAccountSettings(db, *account);
        batch.commit();
    }
    return s;
}

// Makes a calendar on the server for a local one and links the two. Unlike SyncNow, it throws
// SyncError to the caller and sends no items yet.
void PublishCalendar(db::Database& db, HttpTransport& transport, const std::string& calKey)
{
    const auto account = ReadAccountSettings(db);
    if (!account)
        throw SyncError(SyncError::Kind::Protocol,
                        "the account syncs with no CalDAV server (set one up first)");
    if (account->homeUrl.empty())
        throw SyncError(SyncError::Kind::Protocol, "the server named no calendar home to make a calendar in");
    std::string name, color;
    for (const CalendarEntry& c : ListCalendars(db))
        if (c.key == calKey) {
            name = c.name;
            color = c.color;
        }
    // An empty name stands for no match, as the loop above leaves it unset.
    if (name.empty())
        throw SyncError(SyncError::Kind::Protocol, "there is no such calendar here");
    if (!db.query("select 1 as x from SyncCalendars where CalKey=?", {calKey}).empty())
        throw SyncError(SyncError::Kind::Protocol,
                        "the calendar " + Quoted(name) + " is on the server already");
    CalDavClient client(transport, CredentialsOf(*account));
    // Takes the 36 characters after the first one, so a key of 38 loses its first and last
    // character. In lower case it becomes the folder name; homeUrl has to end with '/' for the
    // join below.
    std::string slug = calKey.substr(1, 36);
    for (char& ch : slug)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string url = account->homeUrl + slug + "/";
    const std::string html = ColorToHtml(color);
    client.makeCalendar(url, name, html.rfind('#', 0) == 0 ? html : std::string());
    // Asked again after the creation, because the server decides which components the calendar
    // takes and that is stored with the link.
    const ServerCalendar made = client.calendarAt(url);
    // No CTag or SyncToken is stored, so the next sync cannot take the calendar for unchanged. Its
    // items have no state, so they count as new and are sent then.
    db.exec("insert into SyncCalendars (CalKey, Url, DisplayName, Components) values (?,?,?,?)",
            {calKey, made.url, name, JoinComponents(made.components)});
}

// Goes by the local calendars, so a link whose calendar is not in that list is left out, while one
// that is switched off appears with its flag.
std::vector<LinkedCalendarInfo> ListLinkedCalendars(db::Database& db)
{
    std::vector<LinkedCalendarInfo> out;
    if (!HasTable(db, "SyncCalendars"))
        return out;
    for (const CalendarEntry& c : ListCalendars(db)) {
        const db::Query q = db.query("select Url, Enabled from SyncCalendars where CalKey=?", {c.key});
        if (!q.empty())
            out.push_back({c.key, c.name, q.row(0)["Url"].asText(), q.row(0)["Enabled"].asBool()});
    }
    return out;
}

// Item states and marks stay, so a calendar switched on again goes on from its last sync. For a
// calendar without a link nothing happens.
void SetCalendarSynced(db::Database& db, const std::string& calKey, bool synced)
{
    db.exec("update SyncCalendars set Enabled=? where CalKey=?", {synced, calKey});
}

// The first line must be able to stand alone, since SyncNow stores it as the last result. When the
// sync stopped, that line has the error and the counts move to the second.
std::string SummaryText(const SyncSummary& s)
{
    std::string out = s.ok() ? "Synced: " : "Sync stopped: " + s.error + "\nDone before it stopped: ";
    out += std::to_string(s.received) + " received, " + std::to_string(s.sent) + " sent, " +
           std::to_string(s.deletedHere) + " deleted here, " + std::to_string(s.deletedThere) +
           " deleted on the server, " + std::to_string(s.conflicts) + " conflicts";
    if (s.calendarsAdded)
        out += ", " + std::to_string(s.calendarsAdded) + " new calendars";
    out += "\n";
    for (const std::string& r : s.remarks)
        out += "  " + r + "\n";
    return out;
}

} // namespace tilvaro::sync
