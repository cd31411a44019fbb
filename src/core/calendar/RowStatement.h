#pragma once
// A select run on the engine directly, for the calendar's lists. Their rows
// are many and only some of their columns are wanted, so they are read in
// place instead of being made into db::Row objects first, which copies every
// value of every row. Values read with value() have the engine layer's
// conversions through db::FieldRef. Failures throw db::DbError.
#include "core/store/Database.h"

#include <functional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace tilvaro {

/// Told about a row that a list leaves out because one of its values cannot
/// be read (a foreign program's write): the row's key and why.
using DamagedRowHandler = std::function<void(std::string_view key, const std::string& reason)>;

class RowStatement {
public:
    RowStatement(db::Database& db, const std::string& sql, const db::Params& params);
    ~RowStatement();
    RowStatement(const RowStatement&) = delete;
    RowStatement& operator=(const RowStatement&) = delete;

    /// True while a row is available.
    bool step();
    /// A column of the current row (text as text, never bytes).
    db::Value value(int column) const;
    /// A column as the engine gives it as text; valid until the next step.
    std::string_view text(int column) const;
    /// True when the column holds text (not a number, NULL or bytes).
    bool isText(int column) const;
    /// A column's bytes as stored (a long binary), whatever its type.
    db::Bytes bytes(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace tilvaro
