#pragma once
// The data the todo and notes benchmarks share: an in-memory data file with
// 10,000 listed todo items and 10,000 listed notes.
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "core/store/Schema.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tilvaro::bench {

inline constexpr int kItems = 10000;
inline const std::vector<std::string> kCalendars = {"{AAAAAAAA-0000-0000-0000-000000000001}",
                                                    "{BBBBBBBB-0000-0000-0000-000000000002}",
                                                    "{CCCCCCCC-0000-0000-0000-000000000003}"};

// Both limits are inclusive and minWords must not exceed maxWords. A count of 0 gives an empty
// string; otherwise single spaces stand between the words and none at the end.
inline std::string Words(std::mt19937& rng, int minWords, int maxWords)
{
    static const char* const words[] = {"meeting", "call", "the",     "project", "budget",  "review",
                                        "with",    "Anna", "bring",   "notes",   "milk",    "report",
                                        "draft",   "send", "invoice", "check",   "flights", "hotel",
                                        "June",    "room", "renew",   "car",     "garden",  "paint"};
    std::uniform_int_distribution<int> count(minWords, maxWords);
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
    std::string s;
    for (int i = count(rng); i > 0; --i) {
        s += words[word(rng)];
        if (i > 1)
            s += ' ';
    }
    return s;
}

// 10,000 todo items and 10,000 notes over three calendars and a year, all of
// them listed, beside 1,000 deleted ones of each that the lists skip.
inline std::unique_ptr<db::Database> ItemsDb()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> day(0, 364), span(0, 14), pct(0, 100), prio(0, 4), cal(0, 2);
    const DateTime year = *DateTime::make(2008, 1, 1);
    SilentMessageSink sink;
    db::Database::Batch batch(*db);
    // 11,000 rows of each kind: with rowids from 1 to 11,000, the updates below mark 11, 22 and so
    // on up to 11,000, which is 1,000 rows, and leave kItems listed.
    for (int i = 0; i < kItems + kItems / 10; ++i) {
        TTodoData t;
        t.Key = NewKey();
        t.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        t.Subject = Words(rng, 2, 6);
        t.Notes = Words(rng, 0, 20);
        t.CreationDate = year.addDays(day(rng)).addSeconds(9 * 3600);
        // Cut back to midnight, so with a span of 0 it lies nine hours before the creation time of
        // the same day.
        t.CompletionDate = t.CreationDate.addDays(span(rng)).startOfDay();
        t.Completion = pct(rng);
        t.Complete = t.Completion == 100;
        t.Priority = prio(rng);
        InsertTodoItem(*db, t, sink);

        // i seconds past midnight spread the notes' times; the last, 10,999, is 03:03:19.
        TNoteData n{NewKey(), kCalendars[static_cast<size_t>(cal(rng))], Words(rng, 1, 5),
                    year.addDays(day(rng)).addSeconds(i % 86400), Words(rng, 20, 200)};
        InsertNote(*db, n, sink);
    }
    db->exec("update todolist set delflag=1 where rowid % 11 = 0");
    db->exec("update notes set delflag=1 where rowid % 11 = 0");
    batch.commit();
    return db;
}

// An inline function's static exists once per program, so all source files that include this share
// one database. Benchmarks must leave its rows as they are, or later ones measure other data.
inline db::Database& SharedDb()
{
    static std::unique_ptr<db::Database> db = ItemsDb();
    return *db;
}

} // namespace tilvaro::bench
