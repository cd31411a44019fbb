/*
 * Builds and runs the SQL for the notes table and derives the texts shown for a note. Deleting
 * sets delflag, and the reads and UpdateNote pass over rows marked that way. Note text is put into
 * line form and compressed on its way in, and NoteFromRow rebuilds the record when a single note
 * is read. When a write statement fails, the user is told through the MessageSink and the caller
 * gets false.
 */
#include "core/items/NoteQueries.h"

#include "core/calendar/RowStatement.h"
#include "core/store/ItemStore.h"
#include "core/store/NoteCodec.h"

#include <cstdio>

namespace tilvaro {

namespace {

std::string placeholders(size_t n)
{
    // 3 gives "?,?,?" and 0 gives an empty string, which is why NotesListStatement returns early
    // when no calendar is ticked.
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += i ? ",?" : "?";
    return s;
}

bool isBlank(char c)
{
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as blanks where char is
    // signed.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) < ' ';
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::optional<SqlStatement> NotesListStatement(const std::vector<std::string>& tickedCalKeys, bool showAll,
                                               Date selected)
{
    if (tickedCalKeys.empty())
        return std::nullopt;
    SqlStatement st;
    // Parameters are bound by position: the calendar keys first, then the two day bounds.
    // LoadNoteItems reads the columns by index, so a change to this select list must be repeated
    // there.
    st.sql = "select \"key\", CalKey, sub, \"date\" from notes where delflag=0 and CalKey in (" +
             placeholders(tickedCalKeys.size()) + ")";
    for (const std::string& k : tickedCalKeys)
        st.params.emplace_back(k);
    if (!showAll) {
        const DateTime day = DateTime::fromDate(selected);
        st.sql += " and \"date\">=? and \"date\"<=?";
        st.params.emplace_back(day.startOfDay());
        st.params.emplace_back(day.endOfDay());
    }
    // The rowid gives notes with equal dates a fixed order.
    st.sql += " order by \"date\" asc, rowid asc";
    return st;
}

std::vector<TNoteData> LoadNoteItems(db::Database& db, const std::vector<std::string>& tickedCalKeys,
                                     bool showAll, Date selected)
{
    std::vector<TNoteData> notes;
    const auto st = NotesListStatement(tickedCalKeys, showAll, selected);
    if (!st)
        return notes;
    // Read in place: the list may hold thousands of notes.
    RowStatement rows(db, st->sql, st->params);
    while (rows.step()) {
        TNoteData n;
        n.Key = std::string(rows.text(0));
        n.CalKey = std::string(rows.text(1));
        n.Sub = std::string(rows.text(2));
        // The raw column value carries no date type here, so it is wrapped with its column kind
        // before conversion.
        n.Date = db::FieldRef(rows.value(3), db::ColumnKind::DateTime).asDateTime();
        notes.push_back(std::move(n));
    }
    return notes;
}

std::optional<TNoteData> ReadNote(db::Database& db, const std::string& key)
{
    const db::Query q = db.query("select * from notes where delflag=0 and \"key\"=?", {key});
    if (q.empty())
        return std::nullopt;
    return NoteFromRow(q.row(0));
}

bool InsertNote(db::Database& db, const TNoteData& note, MessageSink& messages)
{
    try {
        // Compression happens inside the try block, so its failure is reported just like a
        // database error.
        db.exec("insert into notes (\"key\", CalKey, sub, \"date\", note) values (?,?,?,?,?)",
                {note.Key, note.CalKey, note.Sub, note.Date, CompressNoteText(NoteLineForm(note.Note))});
    } catch (const std::exception&) {
        messages.showMessage("Save notes erro ", MessageKind::Information);
        return false;
    }
    return true;
}

bool UpdateNote(db::Database& db, const std::string& key, const std::string& text, const std::string& calKey,
                DateTime date, const std::string& subject, MessageSink& messages, TNoteData& current)
{
    // An empty calendar key is refused without a message; keeping the calendar takes
    // kKeepCalendar.
    if (calKey.empty())
        return false;
    // Read before the update, since the fields left alone are later copied into current from this
    // row.
    const db::Query q =
        db.query("select CalKey, sub, \"date\" from notes where delflag=0 and \"key\"=?", {key});
    if (!q.empty()) {
        // Setting delflag to itself changes nothing, but lets each optional part start with a
        // comma and keeps the statement valid when no part is added. Each part appends its
        // parameter at once, so the order matches the question marks, with the key last.
        std::string sql = "update notes set delflag=delflag";
        db::Params params;
        if (!text.empty()) {
            sql += ", note=?";
            params.emplace_back(CompressNoteText(NoteLineForm(text)));
        }
        if (calKey != kKeepCalendar) {
            sql += ", CalKey=?";
            params.emplace_back(calKey);
        }
        if (!subject.empty()) {
            sql += ", sub=?";
            params.emplace_back(subject);
        }
        // The test looks at the day alone, so a time of day on day 0 also counts as no date.
        if (date.dayNumber() != 0) {
            sql += ", \"date\"=?";
            params.emplace_back(date);
        }
        sql += " where delflag=0 and \"key\"=?";
        params.emplace_back(key);
        try {
            db.exec(sql, params);
        } catch (const std::exception&) {
            messages.showMessage("Save notes erro", MessageKind::Information);
            return false;
        }
        const db::Row& row = q.row(0);
        current.Sub = subject.empty() ? row["sub"].asText() : subject;
        current.CalKey = calKey == kKeepCalendar ? row["CalKey"].asText() : calKey;
        current.Date = date.dayNumber() != 0 ? date : row["date"].asDateTime();
        current.Note = text;
    }
    // Reached for a missing note too; current then gets the key and keeps its other fields.
    current.Key = key;
    return true;
}

bool DeleteNote(db::Database& db, const std::string& key, MessageSink& messages)
{
    try {
        // A key that matches no row is not an error, so the result is still true.
        db.exec("update notes set delflag=1 where \"key\"=?", {key});
    } catch (const db::DbError&) {
        messages.showMessage("Delete note error.\rPlease try again  ", MessageKind::Information);
        return false;
    }
    return true;
}

std::string DeleteNoteQuestion(const std::string& subject)
{
    return "Delete the Note?\r.\"" + subject + "\"";
}

std::string NoteCaption(const std::string& text, const std::string& previousCaption)
{
    if (trimmed(text).empty())
        return "[blank]";
    // Without a line break eol is npos and substr takes the whole text. "  Milk \nEggs" gives
    // "Milk", while "\nEggs" has an empty first line and keeps the previous caption.
    const size_t eol = text.find_first_of("\r\n");
    std::string first = trimmed(text.substr(0, eol));
    return first.empty() ? previousCaption : first;
}

std::string NewNoteSubject(DateTime date)
{
    const Date d = date.date();
    char buf[32];
    // The year is cut to two digits, so 2007 becomes 07.
    std::snprintf(buf, sizeof buf, "New Note %02d%02d%02d", d.year % 100, d.month, d.day);
    return buf;
}

std::string NoteDateText(DateTime date)
{
    const Date d = date.date();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, date.hour(),
                  date.minute(), date.second());
    return buf;
}

} // namespace tilvaro
