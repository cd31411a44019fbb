#pragma once
// The database engine the program keeps an account's data in: SQLite holding
// the whole database in memory. Sealing that image into the encrypted data
// file is DataFile's job; this layer knows nothing of files.
//
// What the rest of the program relies on:
//  - statements with bound parameters (never values spliced into SQL text);
//  - queries whose rows are all read, so the row count is known before reading;
//  - streamed queries whose rows are handed on one by one as they are read;
//  - a table cursor (open a table, first/next/eof, row count, append, edit,
//    delete, post);
//  - fields by name without regard to case, with the conversions of the old
//    engine: an empty text written to a date-time column makes it NULL, a
//    boolean read as text is "True" or "False", a long binary as bytes.
//
// Date-time columns hold the day serial as a REAL; booleans 1 and 0.
// Failures throw DbError.
#include "core/util/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace tilvaro::db {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<uint8_t>;

/// A stored value: NULL, integer, real, text or bytes.
using Value = std::variant<std::monostate, int64_t, double, std::string, Bytes>;

/// What a column holds, from its declared type.
enum class ColumnKind { Text, Integer, Boolean, DateTime, Binary, Real, Other };

ColumnKind ColumnKindOfDeclType(const std::string& declType);

/// A statement parameter. Booleans bind as 1/0, date-times as their serial.
struct Param {
    Value value;
    Param() = default;
    Param(std::nullptr_t) {}
    Param(int v) : value(static_cast<int64_t>(v)) {}
    Param(int64_t v) : value(v) {}
    Param(double v) : value(v) {}
    Param(bool v) : value(static_cast<int64_t>(v ? 1 : 0)) {}
    Param(const char* v) : value(std::string(v)) {}
    Param(std::string v) : value(std::move(v)) {}
    Param(std::string_view v) : value(std::string(v)) {}
    Param(Bytes v) : value(std::move(v)) {}
    Param(DateTime v) : value(v.serial()) {}
};
using Params = std::vector<Param>;

struct Columns {
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    /// Index of a column by name without regard to case; -1 when absent.
    int indexOf(std::string_view name) const;
};

/// Read access to one value with the engine's conversions.
class FieldRef {
public:
    FieldRef(const Value& v, ColumnKind kind) : v_(&v), kind_(kind) {}

    bool isNull() const;
    /// Text: "" for NULL; "True"/"False" for a boolean column; the shortest
    /// decimal for numbers; a date-time column as "yyyy-mm-dd hh:nn:ss".
    std::string asText() const;
    int64_t asInt(int64_t ifNull = 0) const;
    bool asBool() const;
    /// 0 (30 December 1899 00:00) for NULL, as the old engine read an empty
    /// date-time.
    DateTime asDateTime() const;
    std::optional<DateTime> asOptionalDateTime() const;
    Bytes asBytes() const;
    const Value& value() const { return *v_; }

private:
    const Value* v_;
    ColumnKind kind_;
};

/// One row of a result, fields by name.
class Row {
public:
    Row(std::shared_ptr<const Columns> cols, std::vector<Value> values)
        : cols_(std::move(cols)), values_(std::move(values))
    {
    }

    /// Throws DbError for a column that does not exist.
    FieldRef field(std::string_view name) const;
    FieldRef operator[](std::string_view name) const { return field(name); }
    bool has(std::string_view name) const { return cols_->indexOf(name) >= 0; }
    const Columns& columns() const { return *cols_; }
    const std::vector<Value>& values() const { return values_; }

private:
    std::shared_ptr<const Columns> cols_;
    std::vector<Value> values_;
};

/// A select whose rows are all read (static cursor): row count known up front.
class Query {
public:
    Query() = default;
    Query(std::shared_ptr<const Columns> cols, std::vector<Row> rows)
        : cols_(std::move(cols)), rows_(std::move(rows))
    {
    }
    size_t rowCount() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& row(size_t i) const { return rows_.at(i); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::shared_ptr<const Columns> cols_;
    std::vector<Row> rows_;
};

class Database;

/// A table opened by name: all its rows read, then walked and changed.
/// Changes reach the database on post() (append/edit) and deleteRow().
class TableCursor {
public:
    TableCursor(Database& db, std::string table);

    size_t rowCount() const { return rows_.size(); }
    void first() { pos_ = 0; }
    void next()
    {
        if (pos_ < rows_.size())
            ++pos_;
    }
    bool eof() const { return pos_ >= rows_.size() && !editing_; }
    FieldRef field(std::string_view name) const;

    /// Start a new row; fields not set keep the column defaults.
    void append();
    /// Start changing the current row.
    void edit();
    void setText(std::string_view name, std::string_view text);
    void setInt(std::string_view name, int64_t v);
    void setBool(std::string_view name, bool v);
    void setDateTime(std::string_view name, DateTime v);
    void setNull(std::string_view name);
    void setBytes(std::string_view name, Bytes v);
    /// Store the appended or edited row. Throws DbError; the row is then not
    /// stored and the cursor stays in its editing state.
    void post();
    void cancel();
    /// Delete the current row.
    void deleteRow();
    void close() {}

private:
    int column(std::string_view name) const;
    void setValue(std::string_view name, Value v);

    Database& db_;
    std::string table_;
    std::shared_ptr<Columns> cols_;
    std::vector<int64_t> rowids_;
    std::vector<std::vector<Value>> rows_;
    size_t pos_ = 0;
    bool editing_ = false;
    bool appending_ = false;
    std::vector<Value> pending_;
    std::vector<bool> dirty_;
};

class Database {
public:
    /// An empty in-memory database.
    Database();
    /// An in-memory database read from a serialized image; throws DbError when
    /// the image is not a usable database.
    static std::unique_ptr<Database> fromImage(const Bytes& image);
    /// Replaces the whole content with a serialized image, keeping this object
    /// (so references to it stay valid). Throws DbError and keeps the present
    /// content when the image is not a usable database. No change hook runs.
    void replaceImage(const Bytes& image);
    /// Empties the database (the image of a file that never held a page).
    void clear();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The serialized database image.
    Bytes image() const;

    /// Runs a statement that returns no rows; returns the number of rows
    /// changed. A statement that changes data calls the change hook once it
    /// has completed (outside an explicit transaction).
    int64_t exec(const std::string& sql, const Params& params = {});
    /// Runs several statements without parameters (schema scripts).
    void execScript(const std::string& sql);
    Query query(const std::string& sql, const Params& params = {});
    /// Rows handed on one at a time as they are read; the callback returns
    /// false to stop early.
    void forEachRow(const std::string& sql, const Params& params,
                    const std::function<bool(const Row&)>& onRow);
    TableCursor openTable(const std::string& name) { return TableCursor(*this, name); }

    /// Called after each completed change; it may throw (a failed save), and
    /// the statement that caused it then fails with that error.
    void setChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }

    /// Several changes with one call of the change hook at the end. Nested
    /// scopes join the outer one. If the scope ends by an exception the changes
    /// are rolled back.
    class Batch {
    public:
        explicit Batch(Database& db);
        ~Batch();
        /// Commit and run the change hook; throws when either fails.
        void commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Database& db_;
        bool outer_ = false;
        bool done_ = false;
    };

    /// Rebuilds the database into a minimal image.
    void vacuum();
    sqlite3* handle() const { return db_; }

    /// Names this object among all databases the process has made, never
    /// reused, so that something kept about one is never taken for another
    /// made at the same address.
    uint64_t id() const { return id_; }
    /// Moves on every change of the content: each statement that may write
    /// (whether it changed rows or failed half-way), a script, a vacuum, a
    /// replaced image, a rolled-back batch and rows changed through the
    /// handle. What was read at one value is what the database holds as long
    /// as the value stays.
    uint64_t changeCount() const;
    /// The same for what is read from one table: it moves when a row of the
    /// table is inserted, changed or deleted, and with every change that is
    /// not one of rows the engine names (a schema change, a script, a vacuum,
    /// a new image, a rollback, a statement that failed, rows it removed
    /// without naming them). A change of other tables' rows leaves it.
    uint64_t changeCountOf(std::string_view table) const;

private:
    friend class TableCursor;
    void changed();
    static void onRowChanged(void* self, int op, const char* database, const char* table, long long rowid);

    sqlite3* db_ = nullptr;
    uint64_t id_ = 0;
    // Own steps of changeCount(); rows changed by statements are counted by
    // the engine, which does not count a rollback, a schema change or a new
    // image.
    uint64_t steps_ = 0;
    // The steps of statements whose every changed row the engine named:
    // changeCountOf() counts those by table instead.
    uint64_t namedSteps_ = 0;
    uint64_t namedRows_ = 0;
    std::vector<std::pair<std::string, uint64_t>> tableRows_;
    std::function<void()> changeHook_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
};

} // namespace tilvaro::db
