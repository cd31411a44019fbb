/*
 * Gives the item tests a database with its tables created, calendar keys, a short way to write
 * moments, and a message sink that stores what it is shown and returns a preset answer.
 */
#pragma once
// A data file's tables in memory, with a recorder for the messages the code
// under test reports.
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/store/Schema.h"
#include "core/util/Messages.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tilvaro::test {

struct RecordedMessage {
    std::string text;
    MessageKind kind;
};

class MessageRecorder final : public MessageSink {
public:
    MessageAnswer showMessage(const std::string& text, MessageKind kind) override
    {
        messages.push_back({text, kind});
        return answer;
    }
    std::vector<RecordedMessage> messages;
    MessageAnswer answer = MessageAnswer::Ok;
};

// The parts must form a real date and time, because the result of make is dereferenced unchecked.
inline DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, n, s);
}

// The caller owns the database, so each call gives a separate, empty one.
inline std::unique_ptr<db::Database> NewItemsDb()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    return db;
}

inline const std::string kCalA = "{AAAAAAAA-0000-0000-0000-000000000001}";
inline const std::string kCalB = "{BBBBBBBB-0000-0000-0000-000000000002}";

} // namespace tilvaro::test
