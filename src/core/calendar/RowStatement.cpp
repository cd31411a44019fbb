/*
 * Runs one SELECT directly on SQLite. The constructor prepares the statement and binds the
 * parameters, each step() moves to the next row, and the column readers look at the row step()
 * stopped on. Engine errors end in fail(), which throws db::DbError with the connection's current
 * message.
 */
#include "core/calendar/RowStatement.h"

#include <sqlite3.h>
#include <variant>

namespace tilvaro {

RowStatement::RowStatement(db::Database& db, const std::string& sql, const db::Params& params)
    : db_(db.handle())
{
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK ||
        !stmt_)
        fail();
    // SQLite reads an unbound parameter as NULL, so a short list would quietly match nothing
    // instead of failing.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
        throw db::DbError("SQL error: wrong number of parameters");
    for (size_t i = 0; i < params.size(); ++i) {
        const int idx = static_cast<int>(i + 1);
        const db::Value& v = params[i].value;
        int rc = SQLITE_OK;
        // SQLITE_TRANSIENT below makes the engine copy the text, so params need not outlive the
        // constructor.
        if (std::holds_alternative<std::monostate>(v))
            rc = sqlite3_bind_null(stmt_, idx);
        else if (const auto* n = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(stmt_, idx, *n);
        else if (const auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt_, idx, *d);
        else if (const auto* t = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text64(stmt_, idx, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else
            throw db::DbError("SQL error: a binary parameter in a calendar statement");
        if (rc != SQLITE_OK)
            fail();
    }
}

RowStatement::~RowStatement()
{
    sqlite3_finalize(stmt_);
}

bool RowStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

db::Value RowStatement::value(int column) const
{
    // The switch goes by the stored type of this value, not the declared column type; bytes fall
    // to the default and come out as text.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_NULL:
        return std::monostate{};
    default:
        return std::string(text(column));
    }
}

std::string_view RowStatement::text(int column) const
{
    // The text is fetched before its length, because the fetch may convert the value and the
    // length must be that of the converted text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string_view();
}

bool RowStatement::isText(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_TEXT;
}

db::Bytes RowStatement::bytes(int column) const
{
    // The engine gives a null pointer for NULL and for zero-length bytes; both become an empty
    // result.
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
    return p ? db::Bytes(p, p + sqlite3_column_bytes(stmt_, column)) : db::Bytes();
}

void RowStatement::fail() const
{
    throw db::DbError(std::string("SQL error: ") + sqlite3_errmsg(db_));
}

} // namespace tilvaro
