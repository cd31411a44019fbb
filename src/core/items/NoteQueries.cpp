#include "core/items/NoteQueries.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tilvaro {

namespace {

// Stored note text: 4 bytes of the line form's length (little-endian), then the
// line form as one zlib stream.
db::Bytes compressText(const std::string& lineForm)
{
    uLongf bound = compressBound(static_cast<uLong>(lineForm.size()));
    db::Bytes out(4 + bound);
    const uint32_t n = static_cast<uint32_t>(lineForm.size());
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
    if (compress2(out.data() + 4, &bound, reinterpret_cast<const Bytef*>(lineForm.data()),
                  static_cast<uLong>(lineForm.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("note text cannot be compressed");
    out.resize(4 + bound);
    return out;
}

std::vector<std::string> decompressLines(const db::Bytes& stored)
{
    if (stored.size() < 4)
        throw std::runtime_error("note text damaged");
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(stored[static_cast<size_t>(i)]) << (8 * i);
    if (n > 0x7FFFFFFF)
        throw std::runtime_error("note text damaged");
    std::string text(n, '\0');
    uLongf len = n;
    const int rc = uncompress(reinterpret_cast<Bytef*>(text.data()), &len, stored.data() + 4,
                              static_cast<uLong>(stored.size() - 4));
    if ((rc != Z_OK && !(rc == Z_BUF_ERROR && len == n)) || len != n)
        throw std::runtime_error("note text damaged");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string placeholders(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += i ? ",?" : "?";
    return s;
}

bool isBlank(char c)
{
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

}  // namespace

std::string NoteTextToLineForm(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    if (!out.empty() && !out.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

std::string NoteLinesToText(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

std::optional<SqlStatement> NotesListStatement(const std::vector<std::string>& tickedCalKeys, bool showAll,
                                               Date selected)
{
    if (tickedCalKeys.empty())
        return std::nullopt;
    SqlStatement st;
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
    db.forEachRow(st->sql, st->params, [&](const db::Row& row) {
        TNoteData n;
        n.Key = row["key"].asText();
        n.CalKey = row["CalKey"].asText();
        n.Sub = row["sub"].asText();
        n.Date = row["date"].asDateTime();
        notes.push_back(std::move(n));
        return true;
    });
    return notes;
}

std::optional<TNoteData> ReadNote(db::Database& db, const std::string& key)
{
    const db::Query q = db.query("select * from notes where delflag=0 and \"key\"=?", {key});
    if (q.empty())
        return std::nullopt;
    const db::Row& row = q.row(0);
    TNoteData n;
    n.Key = row["key"].asText();
    n.CalKey = row["CalKey"].asText();
    n.Sub = row["sub"].asText();
    n.Date = row["date"].asDateTime();
    n.Note = NoteLinesToText(decompressLines(row["note"].asBytes()));
    return n;
}

bool InsertNote(db::Database& db, const TNoteData& note, MessageSink& messages)
{
    try {
        db.exec("insert into notes (\"key\", CalKey, sub, \"date\", note) values (?,?,?,?,?)",
                {note.Key, note.CalKey, note.Sub, note.Date, compressText(NoteTextToLineForm(note.Note))});
    } catch (const std::exception&) {
        messages.showMessage("Save notes erro ", MessageKind::Information);
        return false;
    }
    return true;
}

bool UpdateNote(db::Database& db, const std::string& key, const std::string& text, const std::string& calKey,
                DateTime date, const std::string& subject, MessageSink& messages, TNoteData& current)
{
    if (calKey.empty())
        return false;
    const db::Query q = db.query("select CalKey, sub, \"date\" from notes where delflag=0 and \"key\"=?", {key});
    if (!q.empty()) {
        std::string sql = "update notes set delflag=delflag";
        db::Params params;
        if (!text.empty()) {
            sql += ", note=?";
            params.emplace_back(compressText(NoteTextToLineForm(text)));
        }
        if (calKey != kKeepCalendar) {
            sql += ", CalKey=?";
            params.emplace_back(calKey);
        }
        if (!subject.empty()) {
            sql += ", sub=?";
            params.emplace_back(subject);
        }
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
    current.Key = key;
    return true;
}

bool DeleteNote(db::Database& db, const std::string& key, MessageSink& messages)
{
    try {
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
    const size_t eol = text.find_first_of("\r\n");
    std::string first = trimmed(text.substr(0, eol));
    return first.empty() ? previousCaption : first;
}

std::string NewNoteSubject(DateTime date)
{
    const Date d = date.date();
    char buf[32];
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

}  // namespace tilvaro
