#include "core/store/Calendars.h"

#include "core/store/DataStore.h"

#include <gtest/gtest.h>

using namespace tilvaro;

namespace {

std::vector<std::string> Names(db::Database& db)
{
    std::vector<std::string> out;
    for (const CalendarEntry& c : ListCalendars(db))
        out.push_back(c.name);
    return out;
}

void AddCalendar(db::Database& db, const std::string& key, const std::string& name, bool shown = true,
                 bool deleted = false)
{
    db.exec("insert into Cals (CalKey, CalName, Color, Show, delflag) values (?, ?, 'clRed', ?, ?)",
            {key, name, shown, deleted});
}

} // namespace

TEST(CalendarList, TheCalendarTheFileWasMadeWithStaysFirstWhateverLaterKeys)
{
    auto db = MakeTemplateDatabase();
    ASSERT_EQ(Names(*db), std::vector<std::string>{kDefaultCalendarName});
    const std::string templateKey = ListCalendars(*db).at(0).key;

    // Keys that sort before any other, and after; one hidden, one deleted.
    AddCalendar(*db, "{FFFFFFFF-0000-4000-8000-000000000001}", "Late");
    AddCalendar(*db, "{00000000-0000-4000-8000-000000000002}", " Early ", false);
    AddCalendar(*db, "{00000000-0000-4000-8000-000000000000}", "Gone", true, true);
    AddCalendar(*db, "{80000000-0000-4000-8000-000000000003}", "Middle");
    // Without the exception for the template's own calendar, {00000000-...02} would come first.
    // The others follow by key, the deleted row is left out, and " Early " comes back without its
    // spaces.
    EXPECT_EQ(Names(*db), (std::vector<std::string>{kDefaultCalendarName, "Early", "Middle", "Late"}));
    const auto list = ListCalendars(*db);
    EXPECT_EQ(list[0].key, templateKey); // its key is kept as it was
    EXPECT_FALSE(list[1].shown);
    // The hidden calendar is listed above but has no key here.
    EXPECT_EQ(ShownCalendarKeys(*db),
              (std::vector<std::string>{templateKey, "{80000000-0000-4000-8000-000000000003}",
                                        "{FFFFFFFF-0000-4000-8000-000000000001}"}));

    // Compaction rewrites the file; the order stays.
    db->exec("delete from Cals where delflag=1");
    db->vacuum();
    EXPECT_EQ(Names(*db), (std::vector<std::string>{kDefaultCalendarName, "Early", "Middle", "Late"}));
}

// A calendar put where ListPositionForNewKey says is where the next read of
// the list finds it, whatever its key, so the list never reorders itself.
TEST(CalendarList, ANewCalendarsPositionIsTheOneTheListIsReadIn)
{
    auto db = MakeTemplateDatabase();
    const struct {
        const char* key;
        size_t position; // in the list as it stands before the calendar is added
    } cases[] = {
        {"{80000000-0000-4000-8000-000000000001}", 1}, // the list holds only the file's own calendar
        {"{00000000-0000-4000-8000-000000000002}", 1}, // before every key, still after the first
        {"{FFFFFFFF-0000-4000-8000-000000000003}", 3}, // after every key
        {"{80000000-0000-4000-8000-000000000000}", 2}, // between two
        {"{80000000-0000-4000-8000-000000000002}", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> keys;
        for (const CalendarEntry& e : ListCalendars(*db))
            keys.push_back(e.key);
        EXPECT_EQ(ListPositionForNewKey(keys, c.key), c.position);
        AddCalendar(*db, c.key, c.key);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(ListPositionForNewKey(keys, c.key)), c.key);
        std::vector<std::string> read;
        for (const CalendarEntry& e : ListCalendars(*db))
            read.push_back(e.key);
        EXPECT_EQ(read, keys);
    }
    EXPECT_EQ(ListPositionForNewKey({}, "{00000000-0000-4000-8000-000000000009}"), 0u);
}

namespace {

int64_t Live(db::Database& db, const std::string& table, const std::string& key)
{
    return db.query("select count(*) as n from " + table + " where delflag=0 and CalKey=?", {key})
        .row(0)["n"]
        .asInt();
}

} // namespace

// A calendar goes with its items in one change of the file: one save, and
// when any part fails nothing at all is deleted.
TEST(CalendarWrites, ADeleteTakesTheItemsWithItInOneSaveOrNothing)
{
    auto db = MakeTemplateDatabase();
    const std::string key = "{80000000-0000-4000-8000-000000000001}";
    CreateCalendar(*db, {key, " Work ", "clRed", true});
    EXPECT_EQ(Names(*db), (std::vector<std::string>{kDefaultCalendarName, "Work"}));
    db->exec("insert into Schedules (\"Key\", CalKey, subject) values ('{A}', ?, 'a')", {key});
    db->exec("insert into todolist (\"Key\", CalKey, Subject) values ('{T}', ?, 't')", {key});
    db->exec("insert into notes (\"key\", CalKey, sub) values ('{N}', ?, 'n')", {key});

    // The notes step fails: the calendar and its other items stay alive.
    db->execScript("create temp trigger refuse before update on notes "
                   "begin select raise(abort, 'disk full'); end;");
    int saves = 0;
    db->setChangeHook([&] { ++saves; });
    try {
        DeleteCalendarWithItems(*db, key);
        ADD_FAILURE() << "the delete went through";
    } catch (const CalendarDeleteError& e) {
        EXPECT_EQ(e.step, CalendarDeleteStep::Notes);
    }
    EXPECT_EQ(saves, 0);
    for (const char* table : {"Cals", "Schedules", "todolist", "notes"})
        EXPECT_EQ(Live(*db, table, key), 1) << table;

    db->execScript("drop trigger refuse;");
    saves = 0;
    DeleteCalendarWithItems(*db, key);
    EXPECT_EQ(saves, 1);
    for (const char* table : {"Cals", "Schedules", "todolist", "notes"})
        EXPECT_EQ(Live(*db, table, key), 0) << table;
    EXPECT_EQ(Names(*db), std::vector<std::string>{kDefaultCalendarName});
}
