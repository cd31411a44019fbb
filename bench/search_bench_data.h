/*
 * Fills one database from a random generator with a fixed seed and keeps it for the life of the
 * process. The first call of SearchAccount builds it and later calls get the same object, so
 * whatever a benchmark writes there is seen by those that run after it.
 */
#pragma once
// The account the search benchmarks look through: 10,000 appointments over
// ten years, 2,000 todo items and 2,000 notes of 0.5-4 KB, in three calendars.
#include "core/store/ItemStore.h"
#include "items_bench_data.h"

namespace tilvaro::bench {

inline std::unique_ptr<db::Database> SearchDb()
{
    auto db = std::make_unique<db::Database>();
    CreateSchema(*db);
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> day(0, 3650), cal(0, 2), secs(0, 86399);
    const DateTime start = *DateTime::make(2020, 1, 1);
    SilentMessageSink sink;
    db::Database::Batch batch(*db);
    for (int i = 0; i < 10000; ++i) {
        TPlanData p;
        p.Key = NewKey();
        p.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        // The added word lands in 20 of the 10,000 rows (0, 500, ... 9500).
        p.Subject = Words(rng, 2, 6) + (i % 500 == 0 ? " Dentist" : "");
        // 15 rows get the name; the search asks for it in capitals, so a match needs folding
        // beyond ASCII.
        p.Notes = Words(rng, 0, 30) + (i % 700 == 0 ? " Müller" : "");
        p.Start = start.addDays(day(rng)).addSeconds(secs(rng));
        AppendPlan(*db, p, sink);
    }
    for (int i = 0; i < 2000; ++i) {
        TTodoData t;
        t.Key = NewKey();
        t.CalKey = kCalendars[static_cast<size_t>(cal(rng))];
        t.Subject = Words(rng, 2, 6);
        t.Notes = Words(rng, 0, 30);
        t.CreationDate = start.addDays(day(rng));
        t.CompletionDate = t.CreationDate;
        AppendTodo(*db, t, sink);
    }
    // 0.5 to 4 KB of text each: 80 to 650 words of about six bytes.
    for (int i = 0; i < 2000; ++i) {
        // Braces evaluate left to right, which fixes the order of the random draws.
        TNoteData n{NewKey(), kCalendars[static_cast<size_t>(cal(rng))], Words(rng, 1, 4),
                    start.addDays(day(rng)).addSeconds(secs(rng)),
                    Words(rng, 80, 650) + (i % 400 == 0 ? "\nWi-Fi: hunter2" : "")};
        AppendNote(*db, n, sink);
    }
    batch.commit();
    return db;
}

inline db::Database& SearchAccount()
{
    static std::unique_ptr<db::Database> db = SearchDb();
    return *db;
}

} // namespace tilvaro::bench
