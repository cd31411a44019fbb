// The calendar lists read the single appointments of a window through the
// start index and keep the series and lunar rows between lists. What they give
// must be what one statement over the whole table gives, whatever was written
// in between.
#include "Fixture.h"
#include "core/calendar/Occurrences.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/calendar/RowDates.h"
#include "core/calendar/ScheduleRows.h"
#include "core/store/Schema.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

const std::string kCalC = "{CCCCCCCC-0000-4000-8000-000000000003}";

// Every occurrence of a window as a line, and each damaged row reported.
struct Listed {
    std::vector<std::string> occurrences;
    std::vector<std::string> damaged;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& l, std::ostream* os)
{
    *os << ::testing::PrintToString(l.occurrences) << " damaged " << ::testing::PrintToString(l.damaged);
}

Listed Collect(db::Database& db, Date first, Date last, const std::vector<std::string>& cals = {kCalA})
{
    Listed out;
    CollectOccurrences(
        db, first, last, cals,
        [&](const TPlanData& p) { out.occurrences.push_back(p.Key + " " + p.CalKey + " " + Text(p.Start)); },
        OccurrenceRules::Window,
        [&](std::string_view key, const std::string& why) {
            out.damaged.push_back(std::string(key) + ": " + why);
        });
    return out;
}

// The same lists from a copy of the database: a new database keeps nothing.
Listed CollectFresh(db::Database& db, Date first, Date last, const std::vector<std::string>& cals = {kCalA})
{
    const auto copy = db::Database::fromImage(db.image());
    return Collect(*copy, first, last, cals);
}

// The rows of a list: key, calendar, notes and start of each, in delivery order.
std::vector<std::string> Lines(const ScheduleRows& rows)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TPlanData p = rows.Record(rows[i], rows[i].start);
        out.push_back(p.Key + " " + p.CalKey + " [" + p.Notes + "] " + Text(p.Start));
    }
    return out;
}

void InsertRow(db::Database& db, const std::string& key, const db::Param& cal, const db::Param& start,
               int type, int style = 0, bool allDay = false, const db::Param& rang = nullptr,
               const db::Param& count = nullptr, bool deleted = false)
{
    db.exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
            "BeforeStyle, "
            "recurrenceType, recurrenceRang, RepeatCount, alarm, AlarmText, delflag) "
            "values (?,?,?,?,?,?,?,?,?,?,?,1,'ring.wav',?)",
            {key, cal, "subject " + key, "notes of " + key, start, start, allDay, style, type, rang, count,
             deleted});
}

Appointment Row(const std::string& key, DateTime start, int type = 0, bool allDay = false)
{
    Appointment a;
    a.key = key;
    a.start = start;
    a.type = type;
    a.allDay = allDay;
    return a;
}

} // namespace

// A list made before a write must not stand for the database after it: each
// kind of write changes a series and the next list shows it.
TEST(KeptRows, EveryKindOfWriteIsSeenByTheNextList)
{
    const Date first{2008, 3, 1};
    const Date last{2008, 3, 31};
    struct Case {
        const char* name;
        std::function<void(db::Database&)> write;
    };
    const db::Bytes otherImage = [] {
        db::Database other;
        CreateSchema(other);
        Insert(other, Row("OTHER", At(2008, 3, 3, 9), 2));
        return other.image();
    }();
    const std::vector<Case> cases = {
        {"an update",
         [](db::Database& db) { db.exec("update Schedules set starttime=starttime+1 where \"Key\"='S'"); }},
        {"a new series", [](db::Database& db) { Insert(db, Row("N", At(2008, 2, 1), 2)); }},
        {"a deletion", [](db::Database& db) { db.exec("update Schedules set delflag=1 where \"Key\"='S'"); }},
        {"a lunar row",
         [](db::Database& db) { db.exec("update Schedules set BeforeStyle=1 where \"Key\"='L'"); }},
        {"another calendar",
         [](db::Database& db) { db.exec("update Schedules set CalKey=? where \"Key\"='S'", {kCalB}); }},
        {"a rolled-back batch",
         [](db::Database& db) {
             // Read inside the batch, then rolled back: the series is back.
             try {
                 db::Database::Batch batch(db);
                 db.exec("delete from Schedules where \"Key\"='S'");
                 for (const std::string& o : Collect(db, {2008, 3, 1}, {2008, 3, 31}).occurrences)
                     EXPECT_NE(o.substr(0, 2), "S ");
                 throw db::DbError("stop");
             } catch (const db::DbError&) {
             }
         }},
        {"a new image", [&otherImage](db::Database& db) { db.replaceImage(otherImage); }},
        {"a table cursor",
         [](db::Database& db) {
             auto c = db.openTable("Schedules");
             for (c.first(); !c.eof(); c.next()) {
                 if (c.field("Key").asText() == "S") {
                     c.edit();
                     c.setInt("recurrenceType", 1);
                     c.post();
                 }
             }
         }},
        {"a script",
         [](db::Database& db) { db.execScript("update Schedules set recurrenceType=3 where \"Key\"='S'"); }},
        {"a write through the handle",
         [](db::Database& db) {
             ASSERT_EQ(sqlite3_exec(db.handle(), "update Schedules set recurrenceType=4 where \"Key\"='S'",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Database db;
        CreateSchema(db);
        Insert(db, Row("S", At(2008, 2, 4, 9), 2));
        Insert(db, Row("L", At(2008, 2, 4, 10), 3));
        Insert(db, Row("ONE", At(2008, 3, 5, 11)));
        const Listed before = Collect(db, first, last, {kCalA, kCalB});
        ASSERT_FALSE(before.occurrences.empty());
        // Today's list and the reminders keep the same rows.
        (void)AppointmentsOfDay(db, At(2008, 3, 10), {kCalA});
        c.write(db);
        EXPECT_EQ(Collect(db, first, last), CollectFresh(db, first, last));
        EXPECT_EQ(Collect(db, first, last, {kCalA, kCalB}), CollectFresh(db, first, last, {kCalA, kCalB}));
        const auto day = AppointmentsOfDay(db, At(2008, 3, 10), {kCalA});
        const auto copy = db::Database::fromImage(db.image());
        const auto freshDay = AppointmentsOfDay(*copy, At(2008, 3, 10), {kCalA});
        ASSERT_EQ(day.size(), freshDay.size());
        for (size_t i = 0; i < day.size(); ++i)
            EXPECT_EQ(day[i].Key + Text(day[i].Start), freshDay[i].Key + Text(freshDay[i].Start));
    }
}

// Rows equal in start and all-day flag come in the order stored, single
// appointments and series alike; all-day rows first at an equal start.
TEST(KeptRows, TiesKeepTheOrderStoredAcrossSeriesAndSingles)
{
    db::Database db;
    CreateSchema(db);
    const DateTime nine = At(2008, 3, 12, 9);
    const DateTime midnight = At(2008, 3, 12);
    Insert(db, Row("single-1", nine));
    Insert(db, Row("series-2", nine, 2));
    Insert(db, Row("single-3", nine));
    Insert(db, Row("series-4", nine, 1));
    Insert(db, Row("single-5", midnight));
    Insert(db, Row("allday-series-6", midnight, 2, true));
    Insert(db, Row("allday-single-7", midnight, 0, true));
    Insert(db, Row("series-8", midnight, 4));
    const std::vector<std::string> expected = {
        "allday-series-6 " + kCalA + " 2008-03-12 00:00:00",
        "allday-single-7 " + kCalA + " 2008-03-12 00:00:00",
        "single-5 " + kCalA + " 2008-03-12 00:00:00",
        "series-8 " + kCalA + " 2008-03-12 00:00:00",
        "single-1 " + kCalA + " 2008-03-12 09:00:00",
        "series-2 " + kCalA + " 2008-03-12 09:00:00",
        "single-3 " + kCalA + " 2008-03-12 09:00:00",
        "series-4 " + kCalA + " 2008-03-12 09:00:00",
    };
    // Twice: read, then from the kept series.
    EXPECT_EQ(Collect(db, {2008, 3, 12}, {2008, 3, 12}).occurrences, expected);
    EXPECT_EQ(Collect(db, {2008, 3, 12}, {2008, 3, 12}).occurrences, expected);

    std::vector<std::string> day;
    for (const TPlanData& p : AppointmentsOfDay(db, At(2008, 3, 12), {kCalA}))
        day.push_back(p.Key);
    EXPECT_EQ(day, (std::vector<std::string>{"allday-series-6", "allday-single-7", "single-5", "series-8",
                                             "single-1", "series-2", "single-3", "series-4"}));
}

// A row with a value that cannot be read is left out and reported on every
// list, also when the series are kept, in the order stored and only for the
// visible calendars.
TEST(KeptRows, DamagedRowsAreReportedOnEveryList)
{
    db::Database db;
    CreateSchema(db);
    InsertRow(db, "bad-series-end", kCalA, At(2008, 2, 1, 9), 2, 0, false, "not a date");
    InsertRow(db, "bad-single", kCalA, At(2008, 3, 3, 9), 0, 0, false, "not a date");
    InsertRow(db, "bad-start-series", kCalA, "not a date", 1);
    InsertRow(db, "bad-lunar", kCalA, "not a date", 0, 1);
    InsertRow(db, "hidden-bad-series", kCalB, "not a date", 1);
    InsertRow(db, "good", kCalA, At(2008, 3, 4, 9), 0);
    db.exec("update Schedules set AllDayEvent='maybe' where \"Key\"='good'");
    InsertRow(db, "fine", kCalA, At(2008, 3, 5, 9), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Listed l = Collect(db, {2008, 3, 1}, {2008, 3, 31});
        ASSERT_EQ(l.damaged.size(), 5u);
        EXPECT_EQ(l.damaged[0], "bad-lunar: its start cannot be read");
        EXPECT_EQ(l.damaged[1], "bad-series-end: its series end cannot be read");
        EXPECT_EQ(l.damaged[2], "bad-single: its series end cannot be read");
        EXPECT_EQ(l.damaged[3], "bad-start-series: its start cannot be read");
        EXPECT_EQ(l.damaged[4].substr(0, 6), "good: ");
        EXPECT_EQ(l.occurrences, (std::vector<std::string>{"fine " + kCalA + " 2008-03-05 09:00:00"}));
    }
}

// A seeded random account against one statement over the whole table, for a
// table of windows and calendar sets: the same rows in the same order, with
// the same texts, and the same damaged rows.
TEST(KeptRows, WindowsGiveWhatTheWholeTableGives)
{
    db::Database db;
    CreateSchema(db);
    std::mt19937 rng(20080312);
    const int64_t firstDay = At(2007, 1, 1).dayNumber();
    const std::vector<db::Param> cals = {kCalA, kCalB, kCalC, nullptr, db::Bytes(kCalA.begin(), kCalA.end())};
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "k" + std::to_string(i);
        // Many rows share a start (quarter hours of 730 days, and midnights).
        DateTime start = DateTime::fromSeconds((firstDay + pick(730)) * 86400 + pick(4) * 8 * 3600);
        const int kind = pick(20);
        const int type = kind < 14 ? 0 : 1 + pick(kind == 19 ? 6 : 4); // now and then a type 5 or 6
        const int style = pick(25) == 0 ? 1 : 0;
        db::Param rang = nullptr;
        db::Param count = nullptr;
        if (type > 0 && pick(3) == 0)
            rang = start.addDays(20 + pick(200)).endOfDay(); // may end inside a window
        else if (type > 0 && pick(3) == 0)
            count = 1 + pick(30);
        db::Param startValue = start;
        if (pick(200) == 0)
            startValue = "not a date";
        else if (pick(200) == 0)
            startValue = nullptr;
        else if (pick(100) == 0)
            startValue = start.addSeconds(1).serial() - 0.4 / 86400; // a fraction of a second off
        InsertRow(db, key, cals[static_cast<size_t>(pick(static_cast<int>(cals.size())))], startValue, type,
                  style, pick(8) == 0, rang, count, pick(15) == 0);
    }
    // Rows changed and stored again, so the order stored is not the order made.
    db.exec("delete from Schedules where rowid % 97 = 0");
    InsertRow(db, "late-series", kCalA, At(2007, 6, 1, 8), 2);
    InsertRow(db, "late-single", kCalA, At(2008, 3, 12, 8), 0);

    struct Window {
        Date first;
        Date last;
    };
    const std::vector<Window> windows = {
        {{2008, 2, 25}, {2008, 4, 6}},  {{2008, 3, 12}, {2008, 3, 12}}, {{2006, 12, 1}, {2007, 1, 11}},
        {{2007, 1, 1}, {2008, 12, 31}}, {{2030, 1, 1}, {2030, 2, 11}},  {{1899, 12, 30}, {1899, 12, 30}},
    };
    const std::vector<std::vector<std::string>> calendarSets = {
        {kCalA}, {kCalB, kCalA}, {kCalA, kCalB, kCalC}};
    for (const auto& keys : calendarSets) {
        for (const bool withNotes : {false, true}) {
            SCOPED_TRACE(keys.size());
            SCOPED_TRACE(withNotes);
            std::vector<std::string> damaged, damagedWhole;
            const auto into = [](std::vector<std::string>& v) {
                return [&v](std::string_view key, const std::string& why) {
                    v.push_back(std::string(key) + ": " + why);
                };
            };
            {
                db::Params params;
                const ScheduleRows whole(db, std::string(kLunarRows) + CalendarFilter(keys, params), params,
                                         keys, withNotes, {}, into(damagedWhole));
                const ScheduleRows kept(db, LunarRows{}, keys, withNotes, {}, into(damaged));
                EXPECT_EQ(Lines(kept), Lines(whole));
                EXPECT_EQ(damaged, damagedWhole);
                ASSERT_GT(kept.size(), 0u);
            }
            for (const Window& w : windows) {
                SCOPED_TRACE(Text(DateTime::fromDate(w.first)));
                damaged.clear();
                damagedWhole.clear();
                const DateTime from = DateTime::fromDate(w.first);
                const DateTime to = DateTime::fromDate(w.last).endOfDay();
                const auto mayOccur = [&](const ScheduleRow& row) {
                    return SeriesMayOccur(SeriesFieldsOf(row, kGregorianDated), w.first, w.last);
                };
                db::Params params{SerialBound(from, -1), SerialBound(to, +1)};
                const ScheduleRows whole(db, kGregorianRows + CalendarFilter(keys, params), params, keys,
                                         withNotes, mayOccur, into(damagedWhole));
                const ScheduleRows kept(db, GregorianRows{from, to}, keys, withNotes, mayOccur,
                                        into(damaged));
                EXPECT_EQ(Lines(kept), Lines(whole));
                EXPECT_EQ(damaged, damagedWhole);
            }
        }
    }
    // And whole lists after an edit of a series.
    const Listed before = Collect(db, {2008, 2, 25}, {2008, 4, 6}, {kCalA, kCalB});
    EXPECT_EQ(before, CollectFresh(db, {2008, 2, 25}, {2008, 4, 6}, {kCalA, kCalB}));
    db.exec("update Schedules set starttime=? where \"Key\"='late-series'", {At(2008, 3, 1, 7)});
    EXPECT_EQ(Collect(db, {2008, 2, 25}, {2008, 4, 6}, {kCalA, kCalB}),
              CollectFresh(db, {2008, 2, 25}, {2008, 4, 6}, {kCalA, kCalB}));
}

// The lists cost what a window holds only while the engine reads them through
// the indexes; a file from before the series and lunar indexes gets them when
// it is brought up to date.
TEST(KeptRows, ListsAreReadThroughIndexesAlsoInAnUpgradedFile)
{
    const auto plan = [](db::Database& db, const std::string& sql, const db::Params& params) {
        std::string out;
        for (const db::Row& r : db.query("explain query plan select rowid " + sql, params))
            out += r["detail"].asText() + "; ";
        return out;
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "upgraded" : "new");
        db::Database db;
        CreateSchema(db);
        if (older) {
            db.exec("drop index Schedules_series");
            db.exec("drop index Schedules_lunar");
            EXPECT_TRUE(UpgradeSchema(db));
            EXPECT_FALSE(UpgradeSchema(db));
        }
        // Enough rows that a scan is not the cheaper plan.
        for (int i = 0; i < 200; ++i)
            InsertRow(db, "k" + std::to_string(i), kCalA, At(2008, 1, 1).addDays(i), i % 10 == 0 ? 2 : 0,
                      i % 50 == 0);
        db::Params params{1.0, 2.0};
        const std::string singles = kSingleRows + CalendarFilter({kCalA, kCalB}, params);
        EXPECT_NE(plan(db, singles, params).find("USING INDEX Schedules_start"), std::string::npos)
            << plan(db, singles, params);
        EXPECT_NE(plan(db, kSeriesRows, {}).find("USING INDEX Schedules_series"), std::string::npos)
            << plan(db, kSeriesRows, {});
        EXPECT_NE(plan(db, kLunarRows, {}).find("USING INDEX Schedules_lunar"), std::string::npos)
            << plan(db, kLunarRows, {});
    }
}
