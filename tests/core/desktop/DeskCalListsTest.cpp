#include "core/desktop/DeskCalLists.h"

#include "core/calendar/Fixture.h"
#include "core/store/Schema.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::desk;
using namespace tilvaro::test;

namespace {

// The test framework builds a new fixture for each test, so every test starts with an empty schema
// and a filter that lets through the one calendar kCalA.
struct ListsFixture : ::testing::Test {
    db::Database db;
    ListFilter filter;
    DeskCalLists lists;

    ListsFixture()
    {
        CreateSchema(db);
        filter.visibleCalKeys = {kCalA};
    }
    void Add(const std::string& key, DateTime start, int type = 0, int style = 0, bool allDay = false)
    {
        Appointment a;
        a.key = key;
        a.start = start;
        a.type = type;
        a.style = style;
        a.allDay = allDay;
        Insert(db, a);
    }
    // Joins key and start in list order, so one comparison checks which occurrences are listed, at
    // what moment and in which order.
    std::vector<std::string> Appointments()
    {
        std::vector<std::string> out;
        for (const TPlanData& p : lists.appointments)
            out.push_back(p.Key + " " + Text(p.Start));
        return out;
    }
    void AddNote(const std::string& key, DateTime date)
    {
        db.exec("insert into notes (\"key\", CalKey, sub, \"date\", delflag) values (?,?,?,?,?)",
                {key, kCalA, "note " + key, date, false});
    }
};

} // namespace

TEST_F(ListsFixture, AppointmentsSortedByMomentAcrossRows)
{
    Add("tomorrow9", At(2024, 3, 6, 9, 0));
    Add("daily8", At(2024, 3, 1, 8, 0), 1);
    Add("weekly", At(2024, 2, 13, 12, 0), 2); // Tuesdays
    filter.showPlanDaysNum = 7;
    lists.ReloadLists(db, filter, {2024, 3, 5}, true, true);
    // A span of 7 days ends on the seventh day after the selected one and includes it: 5 to 12
    // March, eight days. The daily series gives eight entries and the weekly one two, merged with
    // the single appointment by moment rather than grouped by row.
    EXPECT_EQ(Appointments(), (std::vector<std::string>{
                                  "daily8 2024-03-05 08:00:00",
                                  "weekly 2024-03-05 12:00:00",
                                  "daily8 2024-03-06 08:00:00",
                                  "tomorrow9 2024-03-06 09:00:00",
                                  "daily8 2024-03-07 08:00:00",
                                  "daily8 2024-03-08 08:00:00",
                                  "daily8 2024-03-09 08:00:00",
                                  "daily8 2024-03-10 08:00:00",
                                  "daily8 2024-03-11 08:00:00",
                                  "daily8 2024-03-12 08:00:00",
                                  "weekly 2024-03-12 12:00:00",
                              }))
        << "the weekly series falling on the window's last day is listed";

    // With a span of 0 the selected day alone is listed, so the weekly series drops out on a
    // Wednesday.
    filter.showPlanDaysNum = 0;
    lists.ReloadLists(db, filter, {2024, 3, 6}, true, true);
    EXPECT_EQ(Appointments(),
              (std::vector<std::string>{"daily8 2024-03-06 08:00:00", "tomorrow9 2024-03-06 09:00:00"}));
}

TEST_F(ListsFixture, EqualMomentsKeepTheOrderFound)
{
    Add("greg", At(2024, 9, 17, 0, 0));
    Add("lunar", At(2000, 8, 15, 0, 0), 4, 1); // mid-autumn: 17 September 2024
    lists.ReloadAppointments(db, filter, {2024, 9, 17}, {2024, 9, 17});
    // Both start at midnight of 17 September. The lunar row comes first although it was inserted
    // second, so insertion order does not settle a tie.
    EXPECT_EQ(Appointments(),
              (std::vector<std::string>{"lunar 2024-09-17 00:00:00", "greg 2024-09-17 00:00:00"}));
}

TEST_F(ListsFixture, LunarRowsOfTheList)
{
    // For style 1 the month and day of the stored start are read as lunar: 1990-08-15 means the
    // 15th of the eighth lunar month, which falls on 14 September in 2008. The time of day is
    // taken over unchanged.
    Add("yearly", At(1990, 8, 15, 18, 30), 4, 1);
    Add("once", At(2009, 1, 10, 10, 0), 0, 1);   // lunar 1/10: next match 4 Feb 2009 (a new lunar year)
    Add("spring", At(2009, 3, 20, 7, 15), 0, 1); // lunar 3/20: 15 April 2009
    Add("day31", At(2009, 3, 31, 7, 15), 0, 1);  // no lunar day 31 ever: listed at its stored moment
    lists.ReloadAppointments(db, filter, {2008, 9, 1}, {2009, 4, 30});
    const auto got = Appointments();
    EXPECT_EQ(got, (std::vector<std::string>{
                       "yearly 2008-09-14 18:30:00",
                       "once 2009-02-04 10:00:00",
                       "day31 2009-03-31 07:15:00",
                       "spring 2009-04-15 07:15:00",
                   }));
}

TEST_F(ListsFixture, NoVisibleCalendarEmptiesEveryList)
{
    Add("a", At(2024, 3, 5, 9, 0));
    Todo t;
    t.key = "t";
    Insert(db, t);
    AddNote("n", At(2008, 5, 5));
    filter.todo.onlyCurrentDate = false;
    lists.ReloadLists(db, filter, {2008, 5, 5}, true, true);
    // The lists must hold something first; otherwise the empty lists further down would prove
    // nothing about the filter.
    EXPECT_EQ(lists.todos.size(), 1u);
    EXPECT_EQ(lists.notes.size(), 1u);
    filter.visibleCalKeys.clear();
    // The selected day is now that of the appointment, so its absence comes from the empty set of
    // calendars and not from the date.
    lists.ReloadLists(db, filter, {2024, 3, 5}, true, true);
    EXPECT_TRUE(lists.todos.empty());
    EXPECT_TRUE(lists.appointments.empty());
    EXPECT_TRUE(lists.notes.empty());
}

TEST_F(ListsFixture, HiddenListsAreNotReloaded)
{
    Todo t;
    t.key = "t";
    Insert(db, t);
    AddNote("n", At(2008, 5, 5));
    filter.todo.onlyCurrentDate = false;
    lists.ReloadLists(db, filter, {2008, 5, 5}, true, true);
    db.exec("update todolist set delflag=1");
    db.exec("update notes set delflag=1");
    // A list whose flag is false keeps its former content, even though its rows are marked deleted
    // by now. Only the next reload with the flag set brings it up to date.
    lists.ReloadLists(db, filter, {2008, 5, 5}, false, false);
    EXPECT_EQ(lists.todos.size(), 1u);
    EXPECT_EQ(lists.notes.size(), 1u);
    lists.ReloadLists(db, filter, {2008, 5, 5}, true, true);
    EXPECT_TRUE(lists.todos.empty());
    EXPECT_TRUE(lists.notes.empty());
}

TEST_F(ListsFixture, TodosSpanningTheSelectedDateAndNotesOfTheDay)
{
    Todo t; // created 1 January 2008, due 31 December 2008
    t.key = "t";
    Insert(db, t);
    AddNote("n5", At(2008, 5, 5, 10, 0));
    AddNote("n6", At(2008, 5, 6, 10, 0));
    for (Date d : {Date{2008, 1, 1}, Date{2008, 6, 1}, Date{2008, 12, 31}}) {
        lists.ReloadTodos(db, filter, d);
        EXPECT_EQ(lists.todos.size(), 1u) << d.month << "/" << d.day;
    }
    for (Date d : {Date{2007, 12, 31}, Date{2009, 1, 1}}) {
        lists.ReloadTodos(db, filter, d);
        EXPECT_TRUE(lists.todos.empty()) << d.year;
    }
    filter.showAllNotes = false;
    lists.ReloadNotes(db, filter, {2008, 5, 6});
    ASSERT_EQ(lists.notes.size(), 1u);
    EXPECT_EQ(lists.notes[0].Key, "n6");
    filter.showAllNotes = true;
    lists.ReloadNotes(db, filter, {2008, 5, 6});
    EXPECT_EQ(lists.notes.size(), 2u);
}

TEST(DeskCalTexts, AppointmentRows)
{
    TPlanData p;
    p.Subject = "Dentist";
    struct Case {
        DateTime at;
        bool allDay;
        const char* text;
    };
    // Later days are counted by calendar date, whatever the time: 6 March at 9:05 is 1 day away
    // from 5 March, and 3 April is 26 + 3 = 29 days away. Those rows have a blank after the
    // bracket, while rows of the selected day have none.
    const Case cases[] = {
        {At(2024, 3, 5, 9, 5), false, "[9:05]Dentist"},     {At(2024, 3, 5, 0, 0), false, "[0:00]Dentist"},
        {At(2024, 3, 5, 23, 59), false, "[23:59]Dentist"},  {At(2024, 3, 5, 0, 0), true, "[Today]Dentist"},
        {At(2024, 3, 6, 9, 5), false, "[1 day] Dentist"},   {At(2024, 3, 7, 0, 0), true, "[2 days] Dentist"},
        {At(2024, 4, 3, 0, 0), false, "[29 days] Dentist"},
    };
    for (const Case& c : cases) {
        p.Start = c.at;
        p.AllDay = c.allDay;
        EXPECT_EQ(AppointmentRowText(p, {2024, 3, 5}), c.text);
    }
    // With an end, today's timed entry shows its range.
    p.Start = At(2024, 3, 5, 9, 0);
    p.End = At(2024, 3, 5, 10, 30);
    p.AllDay = false;
    EXPECT_EQ(AppointmentRowText(p, {2024, 3, 5}), "[9:00-10:30]Dentist");
}

TEST(DeskCalTexts, MonthLayout)
{
    EXPECT_EQ(RowsOfMonth(2015, 2), 4);                     // 1 February 2015 a Sunday, 28 days
    // A Saturday start leaves one day in the first row; days 2 to 29 fill four more and 30 and 31
    // open a sixth.
    EXPECT_EQ(RowsOfMonth(2015, 8), 6);                     // 1 August 2015 a Saturday, 31 days
    EXPECT_EQ(MonthCellOf({2015, 8, 1}), (GridCell{1, 7})); // Saturday column
    EXPECT_EQ(MonthCellOf({2015, 8, 2}), (GridCell{2, 1}));
    EXPECT_EQ(MonthCellOf({2015, 8, 31}), (GridCell{6, 2}));
    EXPECT_EQ(MonthCellOf({2015, 2, 28}), (GridCell{4, 7}));
    // WeekdayText counts differently from the grid: 2 is Tuesday here, whereas Tuesday stands in
    // column 3 of a grid that begins with Sunday as 1.
    EXPECT_STREQ(WeekdayText(2), "Tues.");
    EXPECT_STREQ(WeekdayText(4), "Thurs.");
    EXPECT_STREQ(MonthText(9), "SEP");
}
