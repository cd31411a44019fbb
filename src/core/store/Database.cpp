/*
 * Wraps an SQLite connection that lives wholly in memory and is loaded from and saved to a byte
 * image. SQL runs through a short-lived Statement, and its rows are copied into typed values that
 * FieldRef converts by the column's declared kind. Each change raises counters, in total and per
 * table, so that callers can tell whether something they read earlier may be out of date. Writing
 * through exec, execScript or vacuum also calls the change hook, which a Batch holds back until
 * its outermost commit. TableCursor sits on top: it loads a table's rows once, edits a pending
 * copy and writes it back by rowid.
 */
#include "core/store/Database.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace tilvaro::db {

namespace {

// Each char passes through unsigned char because tolower is undefined for negative values, which
// bytes above 127 can be.
bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the shortest text that reads back as the same double: 0.25 fails with one digit and is
// found with two. Seventeen digits are enough for every finite double, so the loop needs no
// fallback; a NaN equals nothing and leaves the text of the last round.
std::string numberText(double v)
{
    char buf[64];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    return buf;
}

// The time is left out at midnight, so 5 March 2024 00:00:00 becomes "2024-03-05" and one second
// later "2024-03-05 00:00:01".
std::string dateTimeText(DateTime dt)
{
    const Date d = dt.date();
    char buf[40];
    if (dt.secondOfDay() == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, dt.hour(),
                      dt.minute(), dt.second());
    return buf;
}

// Owns one prepared statement and finalizes it on every way out, exceptions included. It must be
// gone before its connection is closed, because sqlite3_close refuses while statements are left.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db)
    {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
            throw DbError(std::string("SQL error: ") + sqlite3_errmsg(db));
        // Text of nothing but blanks or comments compiles without an error and yields no
        // statement, so this case needs its own check.
        if (!stmt_)
            throw DbError("SQL error: empty statement");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params)
    {
        // SQLite reads an unbound parameter as NULL without complaint; comparing the counts turns
        // a forgotten value into an error instead of a wrong result. Parameters are numbered from
        // 1, the vector from 0.
        if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
            throw DbError("SQL error: wrong number of parameters");
        for (size_t i = 0; i < params.size(); ++i)
            bindOne(static_cast<int>(i + 1), params[i].value);
    }

    // SQLITE_TRANSIENT makes SQLite take its own copy of text and blobs, so the value need not
    // outlive the call. An empty blob is passed with a non-null pointer, since a null one would
    // bind NULL instead of a blob of length zero.
    void bindOne(int idx, const Value& v)
    {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v))
            rc = sqlite3_bind_null(stmt_, idx);
        else if (auto* i = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(stmt_, idx, *i);
        else if (auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt_, idx, *d);
        else if (auto* s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text64(stmt_, idx, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (auto* b = std::get_if<Bytes>(&v))
            rc = sqlite3_bind_blob64(stmt_, idx, b->empty() ? "" : static_cast<const void*>(b->data()),
                                     b->size(), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            throw DbError(std::string("SQL error: ") + sqlite3_errmsg(db_));
    }

    /// True while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw DbError(std::string("SQL error: ") + sqlite3_errmsg(db_));
    }

    std::shared_ptr<Columns> columns() const
    {
        auto cols = std::make_shared<Columns>();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            cols->names.emplace_back(sqlite3_column_name(stmt_, i));
            // An expression such as count(*) has no declared type and comes back as a null
            // pointer; it gets the kind Other.
            const char* decl = sqlite3_column_decltype(stmt_, i);
            cols->kinds.push_back(ColumnKindOfDeclType(decl ? decl : ""));
        }
        return cols;
    }

    // The type comes from what is stored in this row, not from the column's declaration: SQLite
    // lets a DATE column hold a number in one row and text in the next. FieldRef brings the two
    // together later.
    std::vector<Value> values() const
    {
        const int n = sqlite3_column_count(stmt_);
        std::vector<Value> out;
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                out.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt_, i)));
                break;
            case SQLITE_FLOAT:
                out.emplace_back(sqlite3_column_double(stmt_, i));
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its length, as sqlite3_column_bytes then counts the
                // bytes of that UTF-8 form. Using the length keeps any zero bytes inside the text.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
                out.emplace_back(std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))));
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, i));
                const auto len = static_cast<size_t>(sqlite3_column_bytes(stmt_, i));
                // A blob of length zero comes back as a null pointer; it stays an empty Bytes here
                // and does not turn into null.
                out.emplace_back(p ? Bytes(p, p + len) : Bytes{});
                break;
            }
            default:
                out.emplace_back(std::monostate{});
            }
        }
        return out;
    }

    bool readOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A table name cannot be bound as a parameter and is pasted into the SQL between double quotes.
// Allowing only letters, digits and underscores means no name can end the quotes early.
bool validIdentifier(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

} // namespace

// The order of the tests decides for names that match several, so a new one must be placed with
// care. YESNO and LONG are compared whole: LONGTEXT and LONGBINARY thus pass the integer test and
// end as Text and Binary, while BIGINT is an Integer by its "INT".
ColumnKind ColumnKindOfDeclType(const std::string& declType)
{
    const std::string t = upper(declType);
    if (t.find("BOOL") != std::string::npos || t == "YESNO")
        return ColumnKind::Boolean;
    if (t.find("DATE") != std::string::npos || t.find("TIME") != std::string::npos)
        return ColumnKind::DateTime;
    if (t.find("INT") != std::string::npos || t == "LONG")
        return ColumnKind::Integer;
    if (t.find("CHAR") != std::string::npos || t.find("TEXT") != std::string::npos ||
        t.find("MEMO") != std::string::npos || t.find("CLOB") != std::string::npos)
        return ColumnKind::Text;
    if (t.find("BLOB") != std::string::npos || t.find("BINARY") != std::string::npos)
        return ColumnKind::Binary;
    if (t.find("REAL") != std::string::npos || t.find("DOUB") != std::string::npos ||
        t.find("FLOA") != std::string::npos)
        return ColumnKind::Real;
    return ColumnKind::Other;
}

// When a join returns two columns of the same name, the leftmost one is found.
int Columns::indexOf(std::string_view name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (iequals(names[i], name))
            return static_cast<int>(i);
    return -1;
}

// ---- FieldRef ----------------------------------------------------------------

bool FieldRef::isNull() const
{
    // Only an SQL NULL counts as null; an empty string or an empty blob does not.
    return std::holds_alternative<std::monostate>(*v_);
}

// The column's kind is asked before the stored type: a 1 reads "True" in a Boolean column and "1"
// in an Integer one. Dates stored as text are returned as written. A Boolean column holding other
// text, such as "maybe", throws through asBool.
std::string FieldRef::asText() const
{
    if (isNull())
        return {};
    if (kind_ == ColumnKind::Boolean)
        return asBool() ? "True" : "False";
    if (kind_ == ColumnKind::DateTime && !std::holds_alternative<std::string>(*v_)) {
        // A serial out of range is shown as the number it is.
        try {
            return dateTimeText(asDateTime());
        } catch (const DbError&) {
        }
    }
    if (auto* i = std::get_if<int64_t>(v_))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(v_))
        return numberText(*d);
    if (auto* s = std::get_if<std::string>(v_))
        return *s;
    const auto& b = std::get<Bytes>(*v_);
    return std::string(b.begin(), b.end());
}

// ifNull stands in for null only; text that is empty or not a number throws. Fractions are cut
// towards zero, so 2.9 gives 2 and -2.9 gives -2.
int64_t FieldRef::asInt(int64_t ifNull) const
{
    if (isNull())
        return ifNull;
    if (auto* i = std::get_if<int64_t>(v_))
        return *i;
    if (auto* d = std::get_if<double>(v_)) {
        // -2^63 is the smallest int64_t; 2^63 is one past the largest. NaN
        // fails both.
        if (!(*d >= -9223372036854775808.0 && *d < 9223372036854775808.0))
            throw DbError("'" + numberText(*d) + "' is not a valid integer value");
        // The range check above must come first, because casting a double that does not fit in
        // int64_t is undefined behaviour.
        return static_cast<int64_t>(*d);
    }
    if (auto* s = std::get_if<std::string>(v_)) {
        int64_t out = 0;
        auto res = std::from_chars(s->data(), s->data() + s->size(), out);
        // The end pointer must reach the end of the text, or "12abc" would pass as 12. A leading
        // blank or plus sign and a number too large are refused as well.
        if (res.ec != std::errc() || res.ptr != s->data() + s->size())
            throw DbError("'" + *s + "' is not a valid integer value");
        return out;
    }
    throw DbError("binary value read as integer");
}

// Any number other than zero is true, so both 1 and -1 count as ticked. Null and empty text are
// false, and other unknown text throws rather than being taken for false.
bool FieldRef::asBool() const
{
    if (isNull())
        return false;
    if (auto* i = std::get_if<int64_t>(v_))
        return *i != 0;
    if (auto* d = std::get_if<double>(v_))
        return *d != 0;
    if (auto* s = std::get_if<std::string>(v_)) {
        if (iequals(*s, "true") || *s == "1" || *s == "-1")
            return true;
        if (iequals(*s, "false") || *s == "0" || s->empty())
            return false;
        throw DbError("'" + *s + "' is not a valid boolean value");
    }
    throw DbError("binary value read as boolean");
}

// Null and empty text mean "no date" and give nothing; a value that is there but cannot be read as
// a date throws. Callers can therefore tell a blank field from a bad one.
std::optional<DateTime> FieldRef::asOptionalDateTime() const
{
    if (isNull())
        return std::nullopt;
    if (auto* d = std::get_if<double>(v_)) {
        if (auto dt = DateTime::fromSerialChecked(*d))
            return dt;
        throw DbError("'" + numberText(*d) + "' is not a valid date and time");
    }
    if (auto* i = std::get_if<int64_t>(v_)) {
        if (auto dt = DateTime::fromSerialChecked(static_cast<double>(*i)))
            return dt;
        throw DbError("'" + std::to_string(*i) + "' is not a valid date and time");
    }
    if (auto* s = std::get_if<std::string>(v_)) {
        if (s->empty())
            return std::nullopt;
        if (auto dt = ParseDateTime(*s))
            return dt;
        throw DbError("'" + *s + "' is not a valid date and time");
    }
    throw DbError("binary value read as date-time");
}

// A blank field becomes a default-constructed DateTime; use asOptionalDateTime where blank must be
// told apart from a real date.
DateTime FieldRef::asDateTime() const
{
    return asOptionalDateTime().value_or(DateTime{});
}

Bytes FieldRef::asBytes() const
{
    if (isNull())
        return {};
    if (auto* b = std::get_if<Bytes>(v_))
        return *b;
    if (auto* s = std::get_if<std::string>(v_))
        return Bytes(s->begin(), s->end());
    // Numbers are turned into text first, so the column's kind has a say here too: a 1 in a
    // Boolean column gives the four bytes of "True".
    const std::string t = asText();
    return Bytes(t.begin(), t.end());
}

// A misspelt column name throws instead of reading as null. The FieldRef works through a pointer
// to the value, so use it only while the row exists.
FieldRef Row::field(std::string_view name) const
{
    const int i = cols_->indexOf(name);
    if (i < 0)
        throw DbError("Field '" + std::string(name) + "' not found");
    return FieldRef(values_[static_cast<size_t>(i)], cols_->kinds[static_cast<size_t>(i)]);
}

// ---- Database ----------------------------------------------------------------

namespace {

// Atomic because databases may be made on several threads at once, each needing its own id. The
// first one gets 1.
std::atomic<uint64_t> lastDatabaseId{0};

// Counts a step of a change once it has ended, also when it ended by an
// exception: a statement or script that failed half-way may have changed
// something before.
class StepOnExit {
public:
    // With active false it counts nothing, which lets read-only queries use the same code path.
    // The counter is held by reference and must outlive this object.
    StepOnExit(uint64_t& steps, bool active) : steps_(steps), active_(active) {}
    ~StepOnExit()
    {
        if (active_)
            ++steps_;
    }
    StepOnExit(const StepOnExit&) = delete;
    StepOnExit& operator=(const StepOnExit&) = delete;

private:
    uint64_t& steps_;
    bool active_;
};

} // namespace

Database::Database() : id_(++lastDatabaseId)
{
    // One connection is only ever used from one thread at a time, so the
    // per-call mutex buys nothing and costs a tenth of a month's collection.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to be closed, and the destructor does not run
        // when the constructor throws.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot create an in-memory database");
    }
    // Kept in one growing buffer rather than the pager's page cache, so that
    // serializing is one copy (or none) instead of a walk over every page: a
    // save after each change depends on it.
    if (sqlite3_deserialize(db_, "main", nullptr, 0, 0,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot create an in-memory database");
    }
    // The hook keeps this object's address, so a Database must stay at the same place in memory
    // for as long as the connection is open.
    sqlite3_update_hook(db_, &Database::onRowChanged, this);
}

Database::~Database()
{
    sqlite3_close(db_);
}

namespace {

void loadImageInto(sqlite3* target, const Bytes& image)
{
    if (image.empty())
        throw DbError("the database image is empty");
    // The engine takes over this buffer, may grow it and frees it on close, so it must come from
    // SQLite's own allocator and cannot be the caller's vector.
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buf)
        throw DbError("out of memory");
    std::memcpy(buf, image.data(), image.size());
    // No free is needed when this fails: with FREEONCLOSE set, SQLite releases the buffer itself
    // in that case too.
    const int rc = sqlite3_deserialize(target, "main", buf, static_cast<sqlite3_int64>(image.size()),
                                       static_cast<sqlite3_int64>(image.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        throw DbError(std::string("cannot read the database image: ") + sqlite3_errmsg(target));
    // Reading the schema proves the image is a database at all.
    char* err = nullptr;
    if (sqlite3_exec(target, "select count(*) from sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "damaged database";
        sqlite3_free(err);
        throw DbError("the database image is damaged: " + msg);
    }
}

} // namespace

std::unique_ptr<Database> Database::fromImage(const Bytes& image)
{
    auto db = std::make_unique<Database>();
    loadImageInto(db->db_, image);
    return db;
}

void Database::replaceImage(const Bytes& image)
{
    // Proven on a scratch connection first, so a bad image leaves this one as
    // it was.
    Database scratch;
    loadImageInto(scratch.db_, image);
    // Created only after the scratch load has passed, so a refused image does not raise the
    // counts. Loading an image names no rows to onRowChanged, so the step counts as a change of
    // every table. The change hook is not called.
    const StepOnExit step(steps_, true);
    loadImageInto(db_, image);
}

// Leaves a database without any tables, not just without rows. Like replaceImage it raises every
// table's count but does not call the change hook.
void Database::clear()
{
    const StepOnExit step(steps_, true);
    if (sqlite3_deserialize(db_, "main", nullptr, 0, 0,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        throw DbError(std::string("cannot empty the database: ") + sqlite3_errmsg(db_));
}

Bytes Database::image() const
{
    sqlite3_int64 size = 0;
    // With flags of 0 the result is a copy allocated by SQLite, which is why it goes back through
    // sqlite3_free.
    unsigned char* p = sqlite3_serialize(db_, "main", &size, 0);
    if (!p)
        throw DbError("cannot serialize the database");
    Bytes out(p, p + size);
    sqlite3_free(p);
    return out;
}

// Inside a batch the change is only noted, and the outermost commit calls this again at depth 0.
// Many statements in one batch thus lead to one call of the hook.
void Database::changed()
{
    if (batchDepth_ > 0) {
        batchChanged_ = true;
        return;
    }
    if (changeHook_)
        changeHook_();
}

// Meant for comparing with an earlier value, not as a number of rows: inserting one row with exec
// adds 2, one for the step and one for the row.
uint64_t Database::changeCount() const
{
    return steps_ + static_cast<uint64_t>(sqlite3_total_changes64(db_));
}

// Steps whose rows were all named are taken out and replaced by this table's own rows; the other
// steps count for every table. After one exec that inserts a row into A, A has risen by 1 and B by
// 0; after a script both have risen by 1.
uint64_t Database::changeCountOf(std::string_view table) const
{
    uint64_t rows = 0;
    // Table names are the engine's: any case names the same table.
    for (const auto& [name, n] : tableRows_)
        if (iequals(name, table))
            rows += n;
    return steps_ - namedSteps_ + rows;
}

// SQLite calls this for each row inserted, updated or deleted, in the middle of the running
// statement, so it must not use the connection itself. It only counts.
void Database::onRowChanged(void* self, int, const char*, const char* table, long long)
{
    auto* db = static_cast<Database*>(self);
    ++db->namedRows_;
    // An exact comparison is enough here, since the engine passes the table's name as it knows it.
    // A table's entry is made when its first row changes.
    for (auto& [name, n] : db->tableRows_)
        if (name == table) {
            ++n;
            return;
        }
    db->tableRows_.emplace_back(table, 1);
}

namespace {

// An INSERT, UPDATE, DELETE or REPLACE (or one behind a WITH): the rows it
// changes are the ones the engine names.
bool ChangesOnlyRows(const char* sql)
{
    std::string_view s(sql ? sql : "");
    for (;;) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        // The line break stays in the text and is removed as a blank in the next round. A comment
        // that never ends uses up the text, which leaves no word and gives false.
        if (s.starts_with("--")) {
            const size_t end = s.find('\n');
            s.remove_prefix(end == std::string_view::npos ? s.size() : end);
        } else if (s.starts_with("/*")) {
            const size_t end = s.find("*/");
            s.remove_prefix(end == std::string_view::npos ? s.size() : end + 2);
        } else {
            break;
        }
    }
    size_t n = 0;
    while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n])))
        ++n;
    std::string word(s.substr(0, n));
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A WITH may also lead a SELECT; that changes no rows, so the comparison in exec holds with 0
    // on both sides. Statements such as CREATE, DROP or ROLLBACK are not listed, and their step
    // counts for every table.
    return word == "insert" || word == "update" || word == "delete" || word == "replace" || word == "with";
}

} // namespace

// Runs a single statement and returns the rows it changed. That number means something only after
// an INSERT, UPDATE or DELETE, as SQLite keeps the previous one for other statements. SQL that
// does not compile throws before the step is counted.
int64_t Database::exec(const std::string& sql, const Params& params)
{
    Statement st(db_, sql);
    // Every statement counts, even one the engine calls read-only: a
    // ROLLBACK is one.
    const StepOnExit step(steps_, true);
    st.bind(params);
    // Both counters are read before the run to see whether the engine named every row it changed.
    // A DELETE without WHERE may empty a table of 3 rows at once: the total rises by 3, the named
    // rows by 0, and the step then counts for all tables.
    const int64_t rowsBefore = sqlite3_total_changes64(db_);
    const uint64_t namedBefore = namedRows_;
    // Rows that the statement returns are thrown away; running to the end is what completes the
    // change.
    while (st.step()) {
    }
    // Every row it changed was named to onRowChanged: the tables count it.
    if (ChangesOnlyRows(sql.c_str()) &&
        static_cast<uint64_t>(sqlite3_total_changes64(db_) - rowsBefore) <= namedRows_ - namedBefore)
        ++namedSteps_;
    const bool changes = !st.readOnly();
    // Read before changed(), because a hook that runs statements of its own would overwrite the
    // number.
    const int64_t n = sqlite3_changes64(db_);
    if (changes)
        changed();
    return n;
}

// Runs any number of statements as one step. There is no transaction around them: when one fails,
// those before it stay in effect unless a Batch is open, and the hook is not called.
void Database::execScript(const std::string& sql)
{
    const StepOnExit step(steps_, true);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError("SQL error: " + msg);
    }
    changed();
}

// Copies every row before returning, so the result does not depend on the statement or on later
// changes. The rows share one Columns object. Writes that must reach the change hook belong in
// exec, since this does not call it.
Query Database::query(const std::string& sql, const Params& params)
{
    Statement st(db_, sql);
    const StepOnExit step(steps_, !st.readOnly());
    st.bind(params);
    std::shared_ptr<const Columns> cols = st.columns();
    std::vector<Row> rows;
    while (st.step())
        rows.emplace_back(cols, st.values());
    return Query(cols, std::move(rows));
}

// Holds one row at a time, which suits large tables; onRow returns false to stop early. The
// statement is still open during the callback, so the callback should not change the table being
// read, and a VACUUM there would fail.
void Database::forEachRow(const std::string& sql, const Params& params,
                          const std::function<bool(const Row&)>& onRow)
{
    Statement st(db_, sql);
    const StepOnExit step(steps_, !st.readOnly());
    st.bind(params);
    std::shared_ptr<const Columns> cols = st.columns();
    while (st.step()) {
        if (!onRow(Row(cols, st.values())))
            break;
    }
}

// Cannot run inside a Batch, as SQLite refuses VACUUM within a transaction. A TableCursor loaded
// earlier may hold rowids that no longer fit if its table has no INTEGER PRIMARY KEY.
void Database::vacuum()
{
    // It may number the rows anew.
    const StepOnExit step(steps_, true);
    Statement st(db_, "VACUUM");
    while (st.step()) {
    }
    changed();
}

Database::Batch::Batch(Database& db) : db_(db)
{
    // Only the outermost batch opens a transaction; nested ones join it, because SQLite does not
    // allow BEGIN within BEGIN.
    outer_ = db_.batchDepth_ == 0;
    if (outer_) {
        char* err = nullptr;
        if (sqlite3_exec(db_.db_, "BEGIN", nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "";
            sqlite3_free(err);
            throw DbError("cannot begin a transaction: " + msg);
        }
        db_.batchChanged_ = false;
    }
    // Raised only once BEGIN has succeeded: a throwing constructor gets no destructor call to
    // lower it again.
    ++db_.batchDepth_;
}

Database::Batch::~Batch()
{
    if (done_)
        return;
    // An inner batch that ends without commit undoes nothing by itself; whether its changes stay
    // is decided by the outermost one.
    --db_.batchDepth_;
    if (outer_) {
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // A rollback changes rows back without naming them, so an extra step tells every table's
        // readers that what they saw inside the batch may be gone.
        ++db_.steps_;
        db_.batchChanged_ = false;
    }
}

void Database::Batch::commit()
{
    if (done_)
        return;
    // Set before anything can throw, so that the destructor neither lowers the depth a second time
    // nor rolls back again.
    done_ = true;
    // Must fall before changed() is called below, which at a depth above 0 would only set the flag
    // again.
    --db_.batchDepth_;
    if (!outer_)
        return;
    char* err = nullptr;
    if (sqlite3_exec(db_.db_, "COMMIT", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "";
        sqlite3_free(err);
        // A COMMIT can fail and leave the transaction open, for instance on a deferred constraint;
        // without this the next BEGIN would fail.
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        ++db_.steps_;
        throw DbError("cannot commit: " + msg);
    }
    if (db_.batchChanged_) {
        db_.batchChanged_ = false;
        db_.changed();
    }
}

// ---- TableCursor --------------------------------------------------------------

TableCursor::TableCursor(Database& db, std::string table) : db_(db), table_(std::move(table))
{
    if (!validIdentifier(table_))
        throw DbError("invalid table name");
    cols_ = std::make_shared<Columns>();
    {
        // Each row of table_info holds the column's name at index 1 and its declared type at index
        // 2. A missing table gives no rows rather than an error, hence the check for empty names
        // below.
        Statement info(db_.db_, "PRAGMA table_info(\"" + table_ + "\")");
        while (info.step()) {
            auto v = info.values();
            cols_->names.push_back(std::get<std::string>(v[1]));
            const auto* t = std::get_if<std::string>(&v[2]);
            cols_->kinds.push_back(ColumnKindOfDeclType(t ? *t : ""));
        }
    }
    if (cols_->names.empty())
        throw DbError("Table '" + table_ + "' does not exist");
    // Reads the whole table into memory; changes made elsewhere afterwards do not show up in this
    // cursor. The rowid comes first and is cut off each row, so that values line up with cols_
    // while rowids_ runs parallel to rows_.
    Statement st(db_.db_, "select rowid, * from \"" + table_ + "\" order by rowid");
    while (st.step()) {
        auto v = st.values();
        rowids_.push_back(std::get<int64_t>(v[0]));
        v.erase(v.begin());
        rows_.push_back(std::move(v));
    }
}

int TableCursor::column(std::string_view name) const
{
    const int i = cols_->indexOf(name);
    if (i < 0)
        throw DbError("Field '" + std::string(name) + "' not found");
    return i;
}

FieldRef TableCursor::field(std::string_view name) const
{
    const int i = column(name);
    const auto idx = static_cast<size_t>(i);
    // During an edit or append the pending values are read, so a caller sees what it has just set.
    // This also works in an empty table, where an append has no current row.
    if (editing_)
        return FieldRef(pending_[idx], cols_->kinds[idx]);
    if (pos_ >= rows_.size())
        throw DbError("no current row");
    return FieldRef(rows_[pos_][idx], cols_->kinds[idx]);
}

// The position does not move until post, so cancel leads back to the row that was current. Fields
// never set are left out of the INSERT and get the defaults of the schema.
void TableCursor::append()
{
    editing_ = true;
    appending_ = true;
    pending_.assign(cols_->names.size(), std::monostate{});
    dirty_.assign(cols_->names.size(), false);
}

void TableCursor::edit()
{
    if (pos_ >= rows_.size())
        throw DbError("no current row");
    editing_ = true;
    appending_ = false;
    // Works on a copy, so the loaded row stays as it was until post has succeeded.
    pending_ = rows_[pos_];
    dirty_.assign(cols_->names.size(), false);
}

// All other setters end here. A column counts as set even if the new value equals the old one, and
// setting null is different from not setting it at all.
void TableCursor::setValue(std::string_view name, Value v)
{
    if (!editing_)
        throw DbError("the table is not in edit or insert mode");
    const auto i = static_cast<size_t>(column(name));
    pending_[i] = std::move(v);
    dirty_[i] = true;
}

// Converts typed text by the column's kind. Empty text becomes null for dates and integers but
// stays an empty string in the kinds handled by default.
void TableCursor::setText(std::string_view name, std::string_view text)
{
    const auto kind = cols_->kinds[static_cast<size_t>(column(name))];
    switch (kind) {
    case ColumnKind::DateTime:
        if (text.empty()) {
            setValue(name, std::monostate{});
        } else {
            auto dt = ParseDateTime(std::string(text));
            if (!dt)
                throw DbError("'" + std::string(text) + "' is not a valid date and time");
            setValue(name, dt->serial());
        }
        break;
    case ColumnKind::Boolean:
        // Any other text is stored as false without an error, whereas asBool throws on text it
        // does not know.
        setBool(name, iequals(text, "true") || text == "1" || text == "-1");
        break;
    case ColumnKind::Integer: {
        if (text.empty()) {
            setValue(name, std::monostate{});
            break;
        }
        int64_t v = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            throw DbError("'" + std::string(text) + "' is not a valid integer value");
        setValue(name, v);
        break;
    }
    default:
        setValue(name, std::string(text));
    }
}

void TableCursor::setInt(std::string_view name, int64_t v)
{
    setValue(name, v);
}

void TableCursor::setBool(std::string_view name, bool v)
{
    setValue(name, static_cast<int64_t>(v ? 1 : 0));
}

void TableCursor::setDateTime(std::string_view name, DateTime v)
{
    setValue(name, v.serial());
}

void TableCursor::setNull(std::string_view name)
{
    setValue(name, std::monostate{});
}

void TableCursor::setBytes(std::string_view name, Bytes v)
{
    setValue(name, std::move(v));
}

// Pending values may stay behind; append and edit both fill them anew.
void TableCursor::cancel()
{
    editing_ = false;
    appending_ = false;
}

// Writes only the columns that were set. With Name and Age set, cols is "Name","Age", marks is ?,?
// and sets is "Name"=?,"Age"=?, with the parameters in the same order. If the statement throws,
// the cursor stays in edit mode with its values, so the caller can correct them and post again or
// cancel.
void TableCursor::post()
{
    if (!editing_)
        return;
    std::string cols, marks, sets;
    Params params;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (!dirty_[i])
            continue;
        const std::string quoted = "\"" + cols_->names[i] + "\"";
        if (!cols.empty()) {
            cols += ",";
            marks += ",";
            sets += ",";
        }
        cols += quoted;
        marks += "?";
        sets += quoted + "=?";
        Param p;
        p.value = pending_[i];
        params.push_back(std::move(p));
    }
    if (appending_) {
        // SQLite does not accept an empty column list, so a row with nothing set needs the DEFAULT
        // VALUES form.
        const std::string sql = cols.empty()
                                    ? "insert into \"" + table_ + "\" default values"
                                    : "insert into \"" + table_ + "\" (" + cols + ") values (" + marks + ")";
        db_.exec(sql, params);
        // exec may have run the change hook by now, so the hook must not insert rows on this
        // connection, or this would be the rowid of its row.
        const int64_t rowid = sqlite3_last_insert_rowid(db_.db_);
        // Read back so that the copy in memory shows the defaults and conversions the engine
        // applied. The pending values serve if the row cannot be found.
        Query q = db_.query("select * from \"" + table_ + "\" where rowid=?", {Param(rowid)});
        rowids_.push_back(rowid);
        rows_.push_back(q.empty() ? pending_ : q.row(0).values());
        pos_ = rows_.size() - 1;
    } else {
        if (!sets.empty()) {
            // The rowid goes last because its placeholder stands in the WHERE, after those of the
            // SET list.
            params.emplace_back(rowids_[pos_]);
            db_.exec("update \"" + table_ + "\" set " + sets + " where rowid=?", params);
        }
        rows_[pos_] = pending_;
    }
    editing_ = false;
    appending_ = false;
}

// The database comes first, so a failed delete leaves the loaded rows untouched. The position
// stays the same and then means the following row; after deleting the last of 5 rows it is 4 with
// 4 rows left, and there is no current row.
void TableCursor::deleteRow()
{
    if (pos_ >= rows_.size())
        throw DbError("no current row");
    db_.exec("delete from \"" + table_ + "\" where rowid=?", {Param(rowids_[pos_])});
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pos_));
    rowids_.erase(rowids_.begin() + static_cast<std::ptrdiff_t>(pos_));
}

} // namespace tilvaro::db
