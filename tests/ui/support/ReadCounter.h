#pragma once
// Counts the statements that read lists from the item tables, as SQLite runs
// them, so a test can tell how often a view read its list.
#include "core/store/Database.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sqlite3.h>
#include <string>

namespace tilvaro::test {

// The statements that read a list from a table (not one row by its key: the
// writes read those themselves), counted as SQLite runs them.
class ReadCounter {
public:
    explicit ReadCounter(db::Database& db) : db_(db)
    {
        sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, &ReadCounter::onStatement, this);
    }
    ~ReadCounter() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    int readsOf(const std::string& table) const
    {
        const auto it = reads_.find(table);
        return it == reads_.end() ? 0 : it->second;
    }
    /// The statements counted, for a failure's message.
    const std::string& log() const { return log_; }

private:
    static int onStatement(unsigned, void* self, void* stmt, void*)
    {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (!sql)
            return 0;
        std::string s(sql);
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        if (s.rfind("select", s.find_first_not_of(" \t\n")) != s.find_first_not_of(" \t\n"))
            return 0;
        if (s.find("\"key\"=?") != std::string::npos)
            return 0;
        for (const char* table : {"todolist", "notes", "schedules"})
            if (s.find(std::string("from ") + table) != std::string::npos) {
                ++static_cast<ReadCounter*>(self)->reads_[table];
                static_cast<ReadCounter*>(self)->log_ += s.substr(0, 90) + "\n";
            }
        return 0;
    }

    db::Database& db_;
    std::map<std::string, int> reads_;
    std::string log_;
};

} // namespace tilvaro::test
