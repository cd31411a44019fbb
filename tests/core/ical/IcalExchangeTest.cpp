#include "core/ical/IcalExchange.h"

#include "core/calendar/AppointmentStore.h"
#include "core/calendar/Lunar.h"
#include "core/calendar/SeriesRules.h"
#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro::ical {
namespace {

// Seeded rows refer to this calendar, which NewDb puts into every database. A refused or failed
// import must therefore leave exactly one row in Cals, not none.
const char* const kCal = "{AAAAAAAA-0000-4000-8000-000000000001}";

// The program keeps local times: every test runs in one known zone with
// summer time, so conversions are checked against figures worked out by hand.
class IcalExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setenv only changes the environment; tzset makes the C library take the zone up. Both
        // must come before the first conversion, since the expected UTC figures below, such as
        // 23:59:59 in summer becoming 21:59:59Z, hold for this zone alone.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }

    // Each call gives a separate database, so a test can export from one and import into another
    // without the import finding its items already there and updating them.
    static std::unique_ptr<db::Database> NewDb()
    {
        auto db = std::make_unique<db::Database>();
        CreateSchema(*db);
        db->exec("insert into Cals (CalKey, CalName, Show) values (?, 'Personal', 1)", {kCal});
        return db;
    }

    static int64_t Count(db::Database& db, const std::string& table)
    {
        return db.query("select count(*) as n from " + table).row(0)["n"].asInt();
    }

    // Every stored column of every row of a table, as text, by key.
    static std::vector<std::string> Rows(db::Database& db, const std::string& table,
                                         const std::string& columns)
    {
        std::vector<std::string> out;
        // The key column is selected under the alias k, so the ordering and the printed lines are
        // alike for all tables. Ordering by key pairs the rows of two databases, which works
        // because an exported key comes back as the same key.
        const std::string key = table == "notes" ? "\"key\"" : "\"Key\"";
        for (const db::Row& r :
             db.query("select " + key + " as k, " + columns + " from " + table + " order by k")) {
            std::string line;
            for (const std::string& name : r.columns().names) {
                // The note column holds compressed bytes rather than text, so it is left out here.
                // The round trip compares the decoded note text on its own.
                if (name == "note")
                    continue;
                // NULL is spelled out, so a column that comes back as empty text instead of NULL
                // shows up as a difference.
                line += name + "=" + (r[name].isNull() ? "NULL" : r[name].asText()) + "|";
            }
            out.push_back(line);
        }
        return out;
    }

    // Gives the moment as the text of a day number with a fraction, which callers turn into a
    // double with std::stod for the insert. The result of make is dereferenced unchecked, so the
    // arguments must form a valid date.
    static std::string Dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return SerialText(*DateTime::make(y, mo, d, h, mi, s));
    }
};

// The end time and the calendar key are not in this list. Tests that care about the end append it
// themselves, and the calendar key differs by nature, since imported items go into a calendar
// created for them.
constexpr const char* kScheduleColumns = "subject, Notes, starttime, AllDayEvent, BeforeStyle, "
                                         "recurrenceType, recurrenceRang, recurrenceJump, alarm, "
                                         "AlarmText";
constexpr const char* kTodoColumns = "Subject, Notes, CreationDate, CompletionDate, Complete, Completion, "
                                     "Priority, Alarm, AlarmDate, SoundAlarm, SoundPath";

// Ours -> file -> ours: every kind of item and recurrence comes back field by
// field.
TEST_F(IcalExchange, RoundTripKeepsEveryFieldOfEveryKind)
{
    auto a = NewDb();
    // A null pointer in rang, jump or sound stands for SQL NULL and is turned into one at the
    // insert. The dates are kept as day numbers in text form.
    struct Plan {
        const char* key;
        const char* subject;
        std::string start;
        int allDay, style, type;
        const char* rang;
        const char* jump;
        int alarm;
        const char* sound;
    };
    // The plans below keep only a pointer into this string, so it has to live as long as they do.
    const std::string rangDec = Dt(2026, 12, 31, 23, 59, 59);
    // The types 0 to 4 are once, daily, weekly, monthly and yearly, and style 1 makes the start a
    // lunar date. The awkward starts are deliberate cases: a monthly series on the 31st, a yearly
    // one on 29 February, and a lunar date stored as if it were a Gregorian one.
    const Plan plans[] = {
        {"{10000000-0000-4000-8000-000000000001}", "Dentist", Dt(2026, 3, 10, 9, 30), 0, 0, 0, nullptr,
         nullptr, 1, "bell.wav"},
        {"{10000000-0000-4000-8000-000000000002}", "Holiday", Dt(2026, 7, 1), 1, 0, 0, nullptr, nullptr, 0,
         nullptr},
        {"{10000000-0000-4000-8000-000000000003}", "Pills", Dt(2026, 1, 31, 8), 0, 0, 1, rangDec.c_str(), "2",
         0, nullptr},
        {"{10000000-0000-4000-8000-000000000004}", "Choir", Dt(2026, 3, 2, 19), 0, 0, 2, nullptr, nullptr, 0,
         nullptr},
        {"{10000000-0000-4000-8000-000000000005}", "Rent", Dt(2026, 1, 31, 12), 0, 0, 3, rangDec.c_str(),
         nullptr, 0, nullptr},
        {"{10000000-0000-4000-8000-000000000006}", "Leap day", Dt(2024, 2, 29), 1, 0, 4, nullptr, nullptr, 0,
         nullptr},
        {"{10000000-0000-4000-8000-000000000007}", "中秋节", Dt(2026, 8, 15), 1, 1, 4, nullptr, nullptr, 1,
         "DefaultAlarm.wav"},
        {"{10000000-0000-4000-8000-000000000008}", "Lunar once", Dt(2026, 1, 10, 10), 0, 1, 0, nullptr,
         nullptr, 0, nullptr},
    };
    // The notes hold a line break, quotes, a semicolon and a comma. Line breaks, semicolons and
    // commas must be escaped in iCalendar text, so a slip in either direction changes the notes
    // and fails the comparison.
    for (const Plan& p : plans)
        a->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
                "BeforeStyle, recurrenceType, recurrenceRang, recurrenceJump, alarm, AlarmText) values "
                "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {p.key, kCal, p.subject, std::string("line one\nline \"two\"; a,b"), std::stod(p.start),
                 std::stod(p.start), p.allDay != 0, p.style, p.type,
                 p.rang ? db::Param(std::stod(p.rang)) : db::Param(nullptr),
                 p.jump ? db::Param(std::atoi(p.jump)) : db::Param(nullptr), p.alarm != 0,
                 p.sound ? db::Param(p.sound) : db::Param(nullptr)});
    // Covers each priority once. Number 4 is the completed one, with 100 percent and no alarm; the
    // others stand at 0, 20, 40 and 60 percent with an alarm set. Only number 1 has a sound, so
    // both the NULL and the filled sound path make the trip.
    for (int prio = 0; prio <= 4; ++prio) {
        const bool complete = prio == 4;
        a->exec(
            "insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, "
            "Completion, Priority, Alarm, AlarmDate, SoundAlarm, SoundPath) values "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {"{20000000-0000-4000-8000-00000000000" + std::to_string(prio) + "}", kCal,
             "Task " + std::to_string(prio), std::string("do it"), std::stod(Dt(2026, 5, 1, 8)),
             std::stod(Dt(2026, 5, 3 + prio, 17)), complete, complete ? 100 : prio * 20, prio, !complete,
             complete ? db::Param(nullptr) : db::Param(std::stod(Dt(2026, 5, 2, 7, 15))), prio == 1,
             prio == 1 ? db::Param("ding.wav") : db::Param(nullptr)});
    }
    // A note is brought into its line form before it is compressed. The text has an empty line and
    // leading blanks, which are easily lost in a conversion.
    a->exec("insert into notes (\"key\", CalKey, sub, \"date\", note) values (?,?,?,?,?)",
            {"{30000000-0000-4000-8000-000000000001}", kCal, "Shopping", std::stod(Dt(2026, 2, 2, 14, 5)),
             CompressNoteText(NoteLineForm("milk\neggs\n\n  bread, butter"))});

    const ExportResult out = ExportCalendarText(*a, {});
    EXPECT_EQ(out.appointments, 8);
    EXPECT_EQ(out.todos, 5);
    EXPECT_EQ(out.notes, 1);
    EXPECT_EQ(out.skipped, 0);

    auto b = NewDb();
    const ImportSummary s = ImportCalendarText(*b, out.text, "mine");
    EXPECT_EQ(s.added, 14) << out.text;
    EXPECT_EQ(s.skipped, 0);
    EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
    EXPECT_EQ(Rows(*a, "Schedules", kScheduleColumns), Rows(*b, "Schedules", kScheduleColumns));
    EXPECT_EQ(Rows(*a, "todolist", kTodoColumns), Rows(*b, "todolist", kTodoColumns));
    EXPECT_EQ(Rows(*a, "notes", "sub, \"date\", note"), Rows(*b, "notes", "sub, \"date\", note"));
    // Compares the decoded text rather than the bytes, so the test asks that the words survive and
    // not that compression gives identical output twice.
    const auto noteText = [](db::Database& db) {
        return NoteTextOfValue(db.query("select note from notes").row(0)["note"].asBytes());
    };
    EXPECT_EQ(noteText(*b), noteText(*a));
}

// What goes into the file for the rules: RRULE with the step and the end in
// UTC, RSCALE=CHINESE with the Gregorian dates of the program's own table.
TEST_F(IcalExchange, ExportWritesRulesZoneAndLunarDatesFromTheProgramsTable)
{
    auto db = NewDb();
    // The first row is a daily series with a step of 3 and an end. The second is an all-day lunar
    // series whose stored start 2030-08-15 means the 15th of the eighth lunar month, so the file
    // has to give another date than the row.
    db->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, AllDayEvent, BeforeStyle, "
             "recurrenceType, recurrenceRang, recurrenceJump) values "
             "('{40000000-0000-4000-8000-000000000001}', ?, 'Walk', ?, ?, 0, 0, 1, ?, 3),"
             "('{40000000-0000-4000-8000-000000000002}', ?, 'Mid-Autumn', ?, ?, 1, 1, 4, NULL, NULL)",
             {kCal, std::stod(Dt(2026, 6, 1, 7)), std::stod(Dt(2026, 6, 1, 7)),
              std::stod(Dt(2026, 6, 30, 23, 59, 59)), kCal, std::stod(Dt(2030, 8, 15)),
              std::stod(Dt(2030, 8, 15))});
    const std::string text = ExportCalendarText(*db, {}).text;
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:20260601T070000"), std::string::npos) << text;
    EXPECT_NE(text.find("TZID:Europe/Berlin"), std::string::npos) << text;
    // The zones built into libical carry a long prefix with this word in their identifiers. Other
    // programs look for the plain zone name, so the prefix must not reach the file.
    EXPECT_EQ(text.find("freeassociation"), std::string::npos) << text;
    // 23:59:59 summer time in Berlin is 21:59:59 UTC.
    EXPECT_NE(text.find("RRULE:FREQ=DAILY;UNTIL=20260630T215959Z;INTERVAL=3"), std::string::npos) << text;
    // The Mid-Autumn festival of 2030 falls on 12 September.
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20300912"), std::string::npos) << text;
    EXPECT_NE(text.find("RSCALE=CHINESE"), std::string::npos) << text;
    EXPECT_NE(text.find("BYMONTH=8"), std::string::npos) << text;
    // The rule and DTSTART hold the Gregorian side only. The stored lunar start and the type
    // travel in this property beside them.
    EXPECT_NE(text.find("X-TILVARO-LUNAR:START=20300815T000000;TYPE=4"), std::string::npos) << text;
}

// The second form for programs without RFC 7529: the series as its dates,
// the Mid-Autumn festival of 2026 to 2030 on the right days, read back by our
// import as the lunar series itself.
TEST_F(IcalExchange, LunarSeriesAsDatesRoundTrips)
{
    auto db = NewDb();
    db->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, AllDayEvent, BeforeStyle, "
             "recurrenceType, Notes) values ('{40000000-0000-4000-8000-000000000003}', ?, 'Mid-Autumn', ?, "
             "?, 1, 1, 4, '')",
             {kCal, std::stod(Dt(2026, 8, 15)), std::stod(Dt(2026, 8, 15))});
    ExportOptions options;
    options.lunarAsDates = true;
    // The listed dates begin from this day, so it is fixed here; with the real current date the
    // expected years would move as time passes.
    options.today = Date{2026, 1, 1};
    const std::string text = ExportCalendarText(*db, options).text;
    // The search for RRULE starts at the first event, because a zone definition ahead of it may
    // have rules of its own for summer time.
    const std::string event = text.substr(text.find("BEGIN:VEVENT"));
    EXPECT_EQ(event.find("RRULE"), std::string::npos) << event;
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20260925"), std::string::npos) << text;
    for (const char* day : {"20270915", "20281003", "20290922", "20300912", "20460915"})
        EXPECT_NE(text.find(std::string("RDATE;VALUE=DATE:") + day), std::string::npos) << day;
    // Twenty years ahead of 2026, one date a year.
    size_t rdates = 0;
    // The first date is the DTSTART of 2026, so only 2027 to 2046 appear as RDATE, which makes 20.
    // Starting each search one character further on keeps the loop from finding the same line
    // again.
    for (size_t at = event.find("RDATE"); at != std::string::npos; at = event.find("RDATE", at + 1))
        ++rdates;
    EXPECT_EQ(rdates, 20u);

    auto back = NewDb();
    const ImportSummary s = ImportCalendarText(*back, text, "x");
    EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
    // The rows are equal again, so the import recognised the list of dates as one lunar series and
    // did not store 21 appointments.
    EXPECT_EQ(Rows(*back, "Schedules", kScheduleColumns), Rows(*db, "Schedules", kScheduleColumns));
}

// A Google-style export: zones of its own, UTC times, EXDATEs, a BYDAY list.
const char* const kGoogle = "BEGIN:VCALENDAR\r\n"
                            "PRODID:-//Google Inc//Google Calendar 70.9054//EN\r\n"
                            "VERSION:2.0\r\n"
                            "CALSCALE:GREGORIAN\r\n"
                            "X-WR-CALNAME:Team\r\n"
                            "BEGIN:VTIMEZONE\r\n"
                            "TZID:America/New_York\r\n"
                            "BEGIN:DAYLIGHT\r\n"
                            "TZOFFSETFROM:-0500\r\n"
                            "TZOFFSETTO:-0400\r\n"
                            "TZNAME:EDT\r\n"
                            "DTSTART:19700308T020000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                            "END:DAYLIGHT\r\n"
                            "BEGIN:STANDARD\r\n"
                            "TZOFFSETFROM:-0400\r\n"
                            "TZOFFSETTO:-0500\r\n"
                            "TZNAME:EST\r\n"
                            "DTSTART:19701101T020000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                            "END:STANDARD\r\n"
                            "END:VTIMEZONE\r\n"
                            "BEGIN:VEVENT\r\n"
                            "DTSTART;TZID=America/New_York:20260112T090000\r\n"
                            "DTEND;TZID=America/New_York:20260112T093000\r\n"
                            "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
                            "EXDATE;TZID=America/New_York:20260119T090000\r\n"
                            "EXDATE;TZID=America/New_York:20260126T090000\r\n"
                            "DTSTAMP:20260101T120000Z\r\n"
                            "UID:7kukuqrfedlm2f9t2lnhb1ulag@google.com\r\n"
                            "ATTENDEE;CN=bob@example.com;PARTSTAT=ACCEPTED:mailto:bob@example.com\r\n"
                            "CATEGORIES:Work\r\n"
                            "X-GOOGLE-CONFERENCE:https://meet.example.com/abc\r\n"
                            "SUMMARY:Standup\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\n"
                            "DTSTART:20260704T160000Z\r\n"
                            "DTEND:20260704T170000Z\r\n"
                            "DTSTAMP:20260101T120000Z\r\n"
                            "UID:picnic-1@google.com\r\n"
                            "SUMMARY:Picnic\r\n"
                            "BEGIN:VALARM\r\n"
                            "ACTION:DISPLAY\r\n"
                            "DESCRIPTION:Picnic\r\n"
                            "TRIGGER:-PT30M\r\n"
                            "END:VALARM\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\n"
                            "DTSTART;TZID=America/New_York:20260302T080000\r\n"
                            "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10\r\n"
                            "DTSTAMP:20260101T120000Z\r\n"
                            "UID:gym@google.com\r\n"
                            "SUMMARY:Gym\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\n"
                            "DTSTART;TZID=America/New_York:20260119T100000\r\n"
                            "RECURRENCE-ID;TZID=America/New_York:20260119T090000\r\n"
                            "DTSTAMP:20260101T120000Z\r\n"
                            "UID:7kukuqrfedlm2f9t2lnhb1ulag@google.com\r\n"
                            "SUMMARY:Standup (moved)\r\n"
                            "END:VEVENT\r\n"
                            "END:VCALENDAR\r\n";

TEST_F(IcalExchange, GoogleStyleFileConvertsZonesAndSaysWhatItCannotHold)
{
    auto db = NewDb();
    const ImportSummary s = ImportCalendarText(*db, kGoogle, "basic");
    EXPECT_EQ(s.calendarName, "Team");
    // The fourth event is the changed occurrence of the first one. It shares that UID but is read,
    // counted and stored as an item of its own.
    EXPECT_EQ(s.read, 4);
    EXPECT_EQ(s.added, 4);
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.changed, 2); // Standup's and Gym's zone
    // Rows are found through KeyOfUid, the same mapping the import uses for a UID. The lambda
    // takes the first row without checking, so it suits only items that must exist.
    const auto row = [&](const std::string& uid) {
        return db->query("select * from Schedules where \"Key\"=?", {KeyOfUid(uid)}).row(0);
    };
    // 09:00 in New York in January is 15:00 in Berlin; 16:00 UTC in July is 18:00.
    const db::Row standup = row("7kukuqrfedlm2f9t2lnhb1ulag@google.com");
    EXPECT_EQ(standup["starttime"].asText(), "2026-01-12 15:00:00");
    EXPECT_EQ(standup["endtime"].asText(), "2026-01-12 15:30:00");
    EXPECT_EQ(standup["recurrenceType"].asInt(), 2);
    // Its two excluded dates, the moved one among them.
    EXPECT_EQ(standup["ExDates"].asText(), "2026-01-19,2026-01-26");
    // The moved occurrence has the UID of its series, whose key is already taken by the series
    // row. It is therefore stored under another key and found through SeriesKey.
    const db::Row moved = db->query("select * from Schedules where SeriesKey=?",
                                    {KeyOfUid("7kukuqrfedlm2f9t2lnhb1ulag@google.com")})
                              .row(0);
    EXPECT_EQ(moved["subject"].asText(), "Standup (moved)");
    EXPECT_EQ(moved["starttime"].asText(), "2026-01-19 16:00:00");
    // SeriesDate is the moment the occurrence had in the series, 09:00 in New York or 15:00 here,
    // not the new start. It tells which date of the series this row replaces.
    EXPECT_EQ(moved["SeriesDate"].asText(), "2026-01-19 15:00:00");
    EXPECT_EQ(moved["recurrenceType"].asInt(), 0);
    EXPECT_EQ(moved["CalKey"].asText(), standup["CalKey"].asText());
    const db::Row picnic = row("picnic-1@google.com");
    EXPECT_EQ(picnic["starttime"].asText(), "2026-07-04 18:00:00");
    EXPECT_EQ(picnic["endtime"].asText(), "2026-07-04 19:00:00");
    EXPECT_TRUE(picnic["alarm"].asBool());
    EXPECT_EQ(picnic["AlarmText"].asText(), "DefaultAlarm.wav");
    // The lead counts minutes before the start as a positive number, so a trigger of -PT30M
    // becomes 30. The alarm names no sound, and the default one is entered.
    EXPECT_EQ(picnic["AlarmLead"].asInt(), 30);
    // Three days a week, ten times.
    const db::Row gym = row("gym@google.com");
    EXPECT_EQ(gym["recurrenceType"].asInt(), 2);
    // Each weekday is one bit, starting with Monday as 1: Wednesday is 4 and Friday 16. A count
    // and an end date are separate columns, so recurrenceRang stays NULL for a rule that has only
    // COUNT.
    EXPECT_EQ(gym["RepeatDays"].asInt(), 1 | 4 | 16);
    EXPECT_EQ(gym["RepeatCount"].asInt(), 10);
    EXPECT_TRUE(gym["recurrenceRang"].isNull());
    EXPECT_EQ(gym["starttime"].asText(), "2026-03-02 14:00:00");

    std::string all;
    for (const std::string& r : s.remarks)
        all += r + "\n";
    EXPECT_EQ(all.find("EXDATE"), std::string::npos) << all;
    EXPECT_EQ(all.find("RECURRENCE-ID"), std::string::npos) << all;
    // New York changes to summer time on 8 March 2026 and Berlin on 29 March. The gym at 08:00 is
    // 14:00 here on 2 March but 13:00 on 9 March, while the row has a single time of day. The
    // import keeps the first one and says that the series follows the other zone.
    EXPECT_NE(all.find("changed: appointment \"Gym\": its times follow the zone"), std::string::npos) << all;

    // What the program does not model goes out again; what it does comes from
    // the row, changed here after the import.
    db->exec("update Schedules set subject='Daily standup' where \"Key\"=?",
             {KeyOfUid("7kukuqrfedlm2f9t2lnhb1ulag@google.com")});
    // The export joins two sources: the properties the rows have no column for come from the kept
    // component, and the rest from the row. That is why the attendee is still there although the
    // subject has been changed in between.
    const std::string out = ExportCalendarText(*db, {}).text;
    EXPECT_NE(out.find("UID:7kukuqrfedlm2f9t2lnhb1ulag@google.com"), std::string::npos) << out;
    EXPECT_NE(out.find("ATTENDEE;CN=bob@example.com;PARTSTAT=ACCEPTED:mailto:bob@example.com"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CATEGORIES:Work"), std::string::npos) << out;
    EXPECT_NE(out.find("X-GOOGLE-CONFERENCE:https://meet.example.com/abc"), std::string::npos) << out;
    EXPECT_NE(out.find("SUMMARY:Daily standup"), std::string::npos) << out;
    // The line end belongs to the search text. Without it the moved occurrence, whose subject
    // begins with the same word, would match and the check would fail for the wrong reason.
    EXPECT_EQ(out.find("SUMMARY:Standup\r\n"), std::string::npos) << out;
}

// Importing the same file again updates in place: no second calendar, no copies.
// The import tells how far it is, rising, ending at the whole, so a gauge
// moves while a large file is read and stored.
TEST_F(IcalExchange, ImportTellsItsProgressToTheEnd)
{
    auto db = NewDb();
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    // Each event needs its own UID, as events with the same one would end up in a single row and
    // the count of 500 would not be reached.
    for (int i = 0; i < 500; ++i)
        text += "BEGIN:VEVENT\r\nUID:item-" + std::to_string(i) +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000\r\nSUMMARY:Item " +
                std::to_string(i) + "\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    std::vector<std::pair<size_t, size_t>> told;
    const ImportSummary s = ImportCalendarText(
        *db, text, "many", {}, [&](size_t done, size_t total) { told.emplace_back(done, total); });
    EXPECT_EQ(s.added, 500);
    // A callback that reports only the start and the end would pass the two checks below, so the
    // number of calls is required as well. The done values may repeat but must not fall, and the
    // last call has done equal to total.
    ASSERT_GE(told.size(), 50u) << "the gauge moves in many steps";
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_LE(told[i - 1].first, told[i].first);
    EXPECT_EQ(told.back().first, told.back().second);
}

TEST_F(IcalExchange, ReimportUpdatesItemsInPlace)
{
    auto db = NewDb();
    ImportCalendarText(*db, kGoogle, "basic");
    const int64_t cals = Count(*db, "Cals"), plans = Count(*db, "Schedules");
    // Overwrites every subject locally, to see which side wins. The second import puts the text of
    // the file back, so local edits to what the file describes do not outlast a new import of it.
    db->exec("update Schedules set subject='edited here'");
    std::string changed = kGoogle;
    // 14 is the length of the text searched for, 8 characters for the property name with its colon
    // and 6 for the word. The UID stays as it was, which makes this a changed item and not a new
    // one.
    changed.replace(changed.find("SUMMARY:Picnic"), 14, "SUMMARY:Picnic at the lake");
    const ImportSummary s = ImportCalendarText(*db, changed, "basic");
    EXPECT_EQ(s.added, 0);
    EXPECT_EQ(s.updated, 4);
    // The name is filled in only when the import creates a calendar. Here the items are found by
    // their keys, so they stay in the calendar they have and the counts of calendars and
    // appointments do not move.
    EXPECT_EQ(s.calendarName, "");
    EXPECT_EQ(Count(*db, "Cals"), cals);
    EXPECT_EQ(Count(*db, "Schedules"), plans);
    EXPECT_EQ(db->query("select subject from Schedules where \"Key\"=?", {KeyOfUid("picnic-1@google.com")})
                  .row(0)["subject"]
                  .asText(),
              "Picnic at the lake");
    // A new file of the same name gets a numbered calendar.
    const ImportSummary other =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Team\r\nBEGIN:VEVENT\r\nUID:new-"
                           "one\r\nDTSTART:20260101T100000\r\n"
                           "SUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                           "basic");
    EXPECT_EQ(other.calendarName, "Team1");
}

TEST_F(IcalExchange, TwoItemsOfOneUidKeepTheLast)
{
    auto db = NewDb();
    const ImportSummary s = ImportCalendarText(
        *db,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:same\r\nDTSTART:20260101T100000\r\nSUMMARY:first\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:same\r\nDTSTART:20260102T100000\r\nSUMMARY:second\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n",
        "dup");
    // The second event replaces the first under the same key, and the pair counts as one added
    // item. The remark is what tells the user that one of the two is gone.
    EXPECT_EQ(s.added, 1);
    ASSERT_EQ(Count(*db, "Schedules"), 1);
    EXPECT_EQ(db->query("select subject from Schedules").row(0)["subject"].asText(), "second");
    ASSERT_FALSE(s.remarks.empty());
    EXPECT_NE(s.remarks[0].find("two items of the UID same"), std::string::npos);

    // Items are stored as they are read: the later one of another kind
    // cannot take the key the first one holds, so the first stays, said.
    auto mixed = NewDb();
    const ImportSummary m = ImportCalendarText(
        *mixed,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:same\r\nDTSTART:20260101T100000\r\nSUMMARY:event\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nUID:same\r\nDUE:20260102T100000\r\nSUMMARY:task\r\nEND:VTODO\r\n"
        "END:VCALENDAR\r\n",
        "dup");
    EXPECT_EQ(m.added, 1);
    EXPECT_EQ(m.skipped, 1);
    EXPECT_EQ(Count(*mixed, "Schedules"), 1);
    EXPECT_EQ(Count(*mixed, "todolist"), 0);
    ASSERT_EQ(m.remarks.size(), 1u);
    EXPECT_EQ(m.remarks[0],
              "skipped: the file has two items of the UID same of different kinds: the first one was kept");
}

// An all-day birthday series (floating dates, exclusive DTEND) and a VTODO
// that another program marked complete, as Thunderbird writes them.
TEST_F(IcalExchange, BirthdaySeriesAndCompletedTodo)
{
    auto db = NewDb();
    const ImportSummary s =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Mozilla.org/NONSGML "
                           "Mozilla Calendar V1.1//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:bday-anna\r\nSUMMARY:Anna's birthday\r\n"
                           "DTSTART;VALUE=DATE:19800229\r\nDTEND;VALUE=DATE:19800301\r\n"
                           "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
                           "BEGIN:VTODO\r\nUID:todo-1\r\nSUMMARY:Tax return\r\n"
                           "DTSTART:20260301T090000\r\nDUE:20260331T170000\r\n"
                           "PRIORITY:1\r\nPERCENT-COMPLETE:40\r\nSTATUS:COMPLETED\r\n"
                           "COMPLETED:20260320T101500Z\r\nEND:VTODO\r\n"
                           "BEGIN:VJOURNAL\r\nUID:j1\r\nDTSTART;VALUE=DATE:20260105\r\n"
                           "SUMMARY:Ideas\r\nDESCRIPTION:one\\ntwo\r\nEND:VJOURNAL\r\n"
                           "END:VCALENDAR\r\n",
                           "family");
    EXPECT_EQ(s.added, 3);
    // The file gives no calendar name of its own, so the name passed in by the caller is used.
    EXPECT_EQ(s.calendarName, "family");
    const db::Row b = db->query("select * from Schedules").row(0);
    EXPECT_TRUE(b["AllDayEvent"].asBool());
    EXPECT_EQ(b["recurrenceType"].asInt(), 4);
    // An all-day start is midnight and prints without a time. DTEND is exclusive, so 1 March as
    // the end still means the single day of 29 February.
    EXPECT_EQ(b["starttime"].asText(), "1980-02-29");
    EXPECT_TRUE(b["recurrenceRang"].isNull());
    const db::Row t = db->query("select * from todolist").row(0);
    EXPECT_TRUE(t["Complete"].asBool());
    // The completed status outweighs the 40 percent in the file. The priority follows it too: 4 is
    // the value of completed items here, whatever PRIORITY says.
    EXPECT_EQ(t["Completion"].asInt(), 100);
    EXPECT_EQ(t["Priority"].asInt(), 4);
    // DTSTART becomes the creation date and DUE the completion date. The COMPLETED moment of 20
    // March does not take the place of the due date of 31 March.
    EXPECT_EQ(t["CreationDate"].asText(), "2026-03-01 09:00:00");
    EXPECT_EQ(t["CompletionDate"].asText(), "2026-03-31 17:00:00");
    EXPECT_FALSE(t["Alarm"].asBool());
    const db::Row n = db->query("select * from notes").row(0);
    EXPECT_EQ(n["sub"].asText(), "Ideas");
    // The doubled backslash in the source puts a backslash and an n into the file, the iCalendar
    // way of writing a line break, which has to be decoded on reading.
    EXPECT_EQ(NoteTextOfValue(n["note"].asBytes()), "one\ntwo");
}

// Outlook names its zones the Windows way, often without a VTIMEZONE libical
// can use; an unknown zone keeps the time as it is and says so.
TEST_F(IcalExchange, WindowsZoneNamesAndUnknownZones)
{
    auto db = NewDb();
    const ImportSummary s =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                           "BEGIN:VEVENT\r\nUID:tokyo\r\nSUMMARY:Tokyo call\r\n"
                           "DTSTART;TZID=Tokyo Standard Time:20260710T170000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:mars\r\nSUMMARY:Mars\r\n"
                           "DTSTART;TZID=Olympus Mons Time:20260710T170000\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n",
                           "x");
    // 17:00 in Tokyo (UTC+9) is 10:00 in Berlin in summer.
    EXPECT_EQ(db->query("select starttime from Schedules where \"Key\"=?", {KeyOfUid("tokyo")})
                  .row(0)["starttime"]
                  .asText(),
              "2026-07-10 10:00:00");
    // With no known offset the written clock time is kept: 17:00 in the file is 17:00 in the row.
    EXPECT_EQ(db->query("select starttime from Schedules where \"Key\"=?", {KeyOfUid("mars")})
                  .row(0)["starttime"]
                  .asText(),
              "2026-07-10 17:00:00");
    // Exactly one remark is expected, so the Windows name for Tokyo must be resolved without
    // comment; a zone that was translated correctly is nothing to report.
    ASSERT_EQ(s.remarks.size(), 1u);
    EXPECT_NE(s.remarks[0].find("the time zone \"Olympus Mons Time\" is unknown"), std::string::npos)
        << s.remarks[0];
}

// Lunar rules of other programs: a plain RFC 7529 rule becomes a lunar
// series; a leap month, which never matches here, is said and not held.
TEST_F(IcalExchange, ForeignLunarRules)
{
    auto db = NewDb();
    const ImportSummary s = ImportCalendarText(
        *db,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:moon\r\nSUMMARY:Moon festival\r\nDTSTART;VALUE=DATE:20260925\r\n"
        "RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:leap\r\nSUMMARY:Leap\r\nDTSTART;VALUE=DATE:20250725\r\n"
        "RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=6L;BYMONTHDAY=1\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n",
        "lunar");
    const db::Row m = db->query("select * from Schedules where \"Key\"=?", {KeyOfUid("moon")}).row(0);
    EXPECT_EQ(m["BeforeStyle"].asInt(), 1);
    EXPECT_EQ(m["recurrenceType"].asInt(), 4);
    // 25 September 2026 is the 15th of the eighth lunar month, and a lunar row stores that month
    // and day in the form of a date. Keeping the 25 September here would shift the series to
    // another lunar day.
    EXPECT_EQ(m["starttime"].asText(), "2026-08-15");
    const db::Row l = db->query("select * from Schedules where \"Key\"=?", {KeyOfUid("leap")}).row(0);
    // The event of the leap month is still stored, as a single Gregorian appointment without a
    // rule. Only the repetition is lost, and the remark quotes the part of the rule that caused
    // it.
    EXPECT_EQ(l["BeforeStyle"].asInt(), 0);
    EXPECT_EQ(l["recurrenceType"].asInt(), 0);
    ASSERT_EQ(s.remarks.size(), 1u);
    EXPECT_NE(s.remarks[0].find("BYMONTH=6L"), std::string::npos) << s.remarks[0];
}

// The import reads a file component by component: a zone given after the
// events that use it and a second VCALENDAR in the same file (whose name
// serves when the first has none) are read as one tree of the whole file
// would read them; an event that the calendar's end cuts short is read up to
// there and said.
TEST_F(IcalExchange, ComponentsAreReadInTheirCalendars)
{
    auto db = NewDb();
    const ImportSummary s =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                           "BEGIN:VEVENT\r\nUID:ny\r\nSUMMARY:New York\r\n"
                           "DTSTART;TZID=Eastern:20260112T090000\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n"
                           "END:VEVENT\r\n"
                           "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\n"
                           "TZOFFSETTO:-0500\r\nDTSTART:19701101T020000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                           "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:19700308T020000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
                           "END:VCALENDAR\r\n"
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Second\r\n"
                           "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Task\r\nDUE:20260301T170000\r\nEND:VTODO\r\n"
                           "BEGIN:VEVENT\r\nUID:cut\r\nSUMMARY:Cut short\r\nDTSTART:20260401T100000\r\n"
                           "END:VCALENDAR\r\n",
                           "file");
    EXPECT_EQ(s.calendarName, "Second");
    EXPECT_EQ(s.read, 3);
    EXPECT_EQ(s.added, 3);
    // Only the event without its end line counts as changed. The zone that follows its event and
    // the name taken from the second calendar are normal input and bring no remark.
    EXPECT_EQ(s.changed, 1);
    ASSERT_EQ(s.remarks.size(), 1u);
    EXPECT_EQ(s.remarks[0],
              "changed: appointment \"Cut short\": it has no END:VEVENT line; it was read up to "
              "the calendar's end");
    // 09:00 at UTC-5 is 15:00 in Berlin in January.
    const db::Row ny = db->query("select * from Schedules where \"Key\"=?", {KeyOfUid("ny")}).row(0);
    EXPECT_EQ(ny["starttime"].asText(), "2026-01-12 15:00:00");
    // A trigger of PT0S goes off at the start itself. A lead of zero still has to switch the alarm
    // on, so it must not be taken for no alarm.
    EXPECT_TRUE(ny["alarm"].asBool());
    EXPECT_EQ(Count(*db, "todolist"), 1);
    const db::Row cut = db->query("select * from Schedules where \"Key\"=?", {KeyOfUid("cut")}).row(0);
    EXPECT_EQ(cut["starttime"].asText(), "2026-04-01 10:00:00");
    // What is kept of each is its own component, without the others, and
    // without what its row holds (the export writes that from the row).
    const auto source = [&](const std::string& uid) {
        return db->query("select Component from IcalSources where \"Key\"=?", {KeyOfUid(uid)})
            .row(0)["Component"]
            .asText();
    };
    // Position 0 is required, not just any match: the kept text begins with the event itself, with
    // no calendar lines around it.
    EXPECT_EQ(source("ny").find("BEGIN:VEVENT"), 0u) << source("ny");
    EXPECT_NE(source("ny").find("UID:ny"), std::string::npos) << source("ny");
    // These are the parts the row or the whole file supplies. If they stayed in the kept text, an
    // export could write them twice or bring back values that were edited since.
    for (const char* held : {"BEGIN:VALARM", "SUMMARY", "DTSTART", "VTIMEZONE"})
        EXPECT_EQ(source("ny").find(held), std::string::npos) << held << " in " << source("ny");
    EXPECT_EQ(source("t").find("Cut short"), std::string::npos);
}

// Hostile files: a clear message and nothing stored.
TEST_F(IcalExchange, HostileFilesAreRefusedWholeWithAReason)
{
    // 2u << 20 is 2,097,152 characters, twice the limit of 1 MiB for one line. The calendar around
    // it is well formed, so the length alone is the ground for refusal.
    const std::string longLine =
        "BEGIN:VCALENDAR\r\nX-JUNK:" + std::string(2u << 20, 'x') + "\r\nEND:VCALENDAR\r\n";
    // Texts with a NUL inside are built as std::string, with an explicit length of 10 or by adding
    // the character, because a plain C string would end at the first NUL and the case would test
    // something else.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"Hello, this is a letter.\n", "not an iCalendar file"},
        {"", "not an iCalendar file"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not an iCalendar file"},
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260101T1000", "cut short"},
        {longLine, "longer than 1 MiB"},
        {std::string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a") + '\0' +
             "b\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "NUL"},
    };
    for (const auto& c : cases) {
        // A new database for each text makes the counts after the loop body speak for this text
        // alone. The one calendar expected there is that of NewDb, so not even an empty calendar
        // may be left behind by a refusal.
        auto db = NewDb();
        try {
            ImportCalendarText(*db, c.text, "x");
            // Reached only when the import returns normally. The text is cut to 40 characters
            // because one of the cases is over two million long.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const IcalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(Count(*db, "Cals"), 1);
        EXPECT_EQ(Count(*db, "Schedules"), 0);
    }
}

TEST_F(IcalExchange, InvalidDatesSkipTheItemAndNameIt)
{
    auto db = NewDb();
    const ImportSummary s =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                           "BEGIN:VEVENT\r\nUID:bad\r\nSUMMARY:Broken\r\nDTSTART:2026ZZ31\r\n"
                           "END:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:good\r\nSUMMARY:Fine\r\nDTSTART:20260131\r\n"
                           "RRULE:FREQ=SOMETIMES\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n",
                           "x");
    EXPECT_EQ(s.read, 2);
    // An event without a readable start cannot be placed and is skipped, while the unreadable rule
    // of the second one costs only its repetition. That item is stored and counts as changed, and
    // the two remarks follow the order of the file.
    EXPECT_EQ(s.skipped, 1);
    ASSERT_FALSE(s.remarks.empty());
    EXPECT_NE(s.remarks[0].find("skipped: appointment \"Broken\": it has no valid start"), std::string::npos)
        << s.remarks[0];
    EXPECT_EQ(Count(*db, "Schedules"), 1);
    // The rule libical could not read is said, not dropped in silence.
    EXPECT_EQ(s.changed, 1);
    ASSERT_EQ(s.remarks.size(), 2u);
    EXPECT_NE(s.remarks[1].find("changed: appointment \"Fine\": a line of it could not be read"),
              std::string::npos)
        << s.remarks[1];
    // libical's note of it stays out of an export.
    EXPECT_EQ(ExportCalendarText(*db, {}).text.find("X-LIC-ERROR"), std::string::npos);
}

// The import is one batch: when storing fails half-way, nothing stays.
TEST_F(IcalExchange, AFailureHalfWayStoresNothing)
{
    auto db = NewDb();
    // The trigger lets appointments through and aborts at the first note. The event stands before
    // the journal entry in the file, so there is already something written when the error comes,
    // and the empty tables below show that it was rolled back.
    db->exec("create trigger no_notes before insert on notes begin select raise(abort, 'disk full'); end");
    EXPECT_THROW(ImportCalendarText(*db,
                                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                    "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20260101T100000\r\nEND:VEVENT\r\n"
                                    "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTART:20260101T100000\r\nEND:VJOURNAL\r\n"
                                    "END:VCALENDAR\r\n",
                                    "x"),
                 db::DbError);
    EXPECT_EQ(Count(*db, "Cals"), 1);
    EXPECT_EQ(Count(*db, "Schedules"), 0);
}

// A note whose text cannot be read is named and skipped; the export goes on.
TEST_F(IcalExchange, ExportSkipsADamagedNoteAndGoesOn)
{
    auto db = NewDb();
    // The first value does not decode as a note. It is placed before the good one, so an export
    // that stopped at it would miss the second note.
    db->exec("insert into notes (\"key\", CalKey, sub, \"date\", note) values "
             "('{50000000-0000-4000-8000-000000000001}', ?, 'Damaged', 46000, x'0500000001020304'),"
             "('{50000000-0000-4000-8000-000000000002}', ?, 'Fine', 46001, ?)",
             {kCal, kCal, CompressNoteText(NoteLineForm("ok"))});
    const ExportResult r = ExportCalendarText(*db, {});
    EXPECT_EQ(r.notes, 1);
    EXPECT_EQ(r.skipped, 1);
    ASSERT_EQ(r.remarks.size(), 1u);
    EXPECT_NE(r.remarks[0].find("skipped: note \"Damaged\""), std::string::npos) << r.remarks[0];
    EXPECT_NE(r.text.find("SUMMARY:Fine"), std::string::npos);
}

// An all-day row keeps a time of day (for its reminder) and a series end of
// its own; a DATE value holds neither, so they travel beside it and come back
// field by field. Another program sees the reminder at that time of the day.
TEST_F(IcalExchange, AllDayItemsKeepTheirTimeOfDay)
{
    auto db = NewDb();
    // All of these rows are all-day, which the insert fixes as a literal 1. An empty rang becomes
    // NULL, and a sound is stored only together with an alarm.
    const struct {
        const char* key;
        const char* subject;
        std::string start;
        int style, type;
        std::optional<std::string> rang;
        int alarm;
    } rows[] = {
        {"{80000000-0000-4000-8000-000000000001}", "Exam", Dt(2026, 6, 12, 9, 30), 0, 0, std::nullopt, 1},
        {"{80000000-0000-4000-8000-000000000002}", "Anniversary", Dt(2020, 4, 3, 7, 15, 20), 0, 4,
         Dt(2030, 4, 3, 18), 0},
        {"{80000000-0000-4000-8000-000000000003}", "Bins", Dt(2026, 1, 5, 6), 0, 2,
         Dt(2026, 12, 31, 23, 59, 59), 1},
        {"{80000000-0000-4000-8000-000000000004}", "Mid-Autumn", Dt(2026, 8, 15, 8), 1, 4, std::nullopt, 1},
    };
    for (const auto& r : rows)
        db->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
                 "BeforeStyle, recurrenceType, recurrenceRang, alarm, AlarmText) values "
                 "(?,?,?,'',?,?,1,?,?,?,?,?)",
                 {r.key, kCal, r.subject, std::stod(r.start), std::stod(r.start), r.style, r.type,
                  r.rang ? db::Param(std::stod(*r.rang)) : db::Param(nullptr), r.alarm != 0,
                  r.alarm ? db::Param("bell.wav") : db::Param(nullptr)});
    const std::string text = ExportCalendarText(*db, {}).text;
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:20260612"), std::string::npos) << text;
    // The file's start is the date alone, that is midnight, so a reminder at 09:30 of the day is
    // written as 9 hours 30 minutes after it, with no minus sign.
    EXPECT_NE(text.find("TRIGGER:PT9H30M"), std::string::npos) << text;

    auto back = NewDb();
    const ImportSummary s = ImportCalendarText(*back, text, "x");
    EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
    // The end is compared as well here, since the time of day stands in both columns of these rows
    // and has to return to both.
    const std::string columns = std::string(kScheduleColumns) + ", endtime";
    EXPECT_EQ(Rows(*back, "Schedules", columns), Rows(*db, "Schedules", columns));

    // Another program's all-day reminder at 09:00 of the day is a reminder
    // at 09:00 the same day, without a remark.
    auto foreign = NewDb();
    const ImportSummary f = ImportCalendarText(
        *foreign,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:trip\r\nSUMMARY:Trip\r\n"
        "DTSTART;VALUE=DATE:20260801\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Trip\r\n"
        "TRIGGER:PT9H\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "x");
    EXPECT_TRUE(f.remarks.empty()) << f.remarks.front();
    EXPECT_EQ(foreign->query("select starttime from Schedules").row(0)["starttime"].asText(), "2026-08-01");
    // In a foreign file the time of the reminder goes into AlarmLead and the start stays a plain
    // date. The lead counts minutes before the start, so nine hours after midnight is -540.
    EXPECT_EQ(foreign->query("select AlarmLead from Schedules").row(0)["AlarmLead"].asInt(), -9 * 60);
}

// A completed todo item is dated by its own completion date (CompletionDate),
// in UTC; without one by the day it was made, and a row without either gets
// no DUE of a date it never had.
TEST_F(IcalExchange, CompletedTodoIsDatedByItsOwnCompletionDate)
{
    auto db = NewDb();
    db->exec("insert into todolist (\"Key\", CalKey, Subject, CreationDate, CompletionDate, Complete, "
             "Completion) values "
             "('{70000000-0000-4000-8000-000000000001}', ?, 'Filed', ?, ?, 1, 100),"
             "('{70000000-0000-4000-8000-000000000002}', ?, 'No due date', ?, NULL, 1, 100)",
             {kCal, std::stod(Dt(2026, 5, 1, 8)), std::stod(Dt(2026, 5, 7, 17, 30)), kCal,
              std::stod(Dt(2026, 1, 15, 10))});
    const std::string text = ExportCalendarText(*db, {}).text;
    const auto component = [&](const std::string& summary) {
        const size_t at = text.find("SUMMARY:" + summary);
        const size_t from = text.rfind("BEGIN:VTODO", at), to = text.find("END:VTODO", at);
        return text.substr(from, to - from);
    };
    const std::string filed = component("Filed"), undated = component("No due date");
    // 17:30 summer time in Berlin is 15:30 UTC; 10:00 in January is 09:00 UTC.
    EXPECT_NE(filed.find("COMPLETED:20260507T153000Z"), std::string::npos) << filed;
    EXPECT_NE(undated.find("COMPLETED:20260115T090000Z"), std::string::npos) << undated;
    // COMPLETED may fall back on the creation date, but DUE may not: a due date made up from it
    // would come back on import as a real one.
    EXPECT_EQ(undated.find("DUE"), std::string::npos) << undated;
}

// Lunar monthly series: a timed one with an end and an all-day one on the
// thirtieth (short months have none) without end, in both forms. Each comes
// back field by field; the dates form lists exactly the days of the
// program's own table, never a leap month.
TEST_F(IcalExchange, LunarMonthlySeriesRoundTripsInBothForms)
{
    auto db = NewDb();
    db->exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
             "BeforeStyle, recurrenceType, recurrenceRang, alarm, AlarmText) values "
             "('{60000000-0000-4000-8000-000000000001}', ?, 'First of the month', '', ?, ?, 0, 1, ?, ?, 1, "
             "'bell.wav'),"
             "('{60000000-0000-4000-8000-000000000002}', ?, 'Thirtieth', '', ?, ?, 1, 1, ?, NULL, 0, NULL)",
             {kCal, std::stod(Dt(2026, 1, 1, 10)), std::stod(Dt(2026, 1, 1, 10)), kLunarMonthlyType,
              std::stod(Dt(2027, 6, 30, 23, 59, 59)), kCal, std::stod(Dt(2026, 3, 30)),
              std::stod(Dt(2026, 3, 30)), kLunarMonthlyType});
    // Finds one event by its subject, so the checks below cannot be satisfied by the other series
    // or by the rules of a zone definition.
    const auto eventOf = [](const std::string& text, const std::string& summary) {
        const size_t at = text.find("SUMMARY:" + summary);
        const size_t from = text.rfind("BEGIN:VEVENT", at), to = text.find("END:VEVENT", at);
        return text.substr(from, to - from);
    };

    // RFC 7529: the first day from the program's table, the lunar day, only
    // the ordinary months, the end in UTC (23:59:59 in Berlin's summer).
    const ExportResult rules = ExportCalendarText(*db, {});
    EXPECT_EQ(rules.appointments, 2);
    EXPECT_EQ(rules.skipped, 0);
    const std::string first = eventOf(rules.text, "First of the month");
    // The row says the first day of the first lunar month of 2026, which is 17 February. The time
    // of day is carried over as it is.
    EXPECT_NE(first.find("DTSTART;TZID=Europe/Berlin:20260217T100000"), std::string::npos) << first;
    EXPECT_NE(first.find("RSCALE=CHINESE"), std::string::npos) << first;
    EXPECT_NE(first.find("FREQ=MONTHLY"), std::string::npos) << first;
    // The semicolon ends the value: without it BYMONTHDAY=10 to 19 would match as well.
    EXPECT_NE(first.find("BYMONTHDAY=1;"), std::string::npos) << first;
    // All twelve ordinary months are listed, which looks redundant but shuts out leap months:
    // those have an L after the number, and a rule without BYMONTH would include them.
    EXPECT_NE(first.find("BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12"), std::string::npos) << first;
    EXPECT_NE(first.find("UNTIL=20270630T215959Z"), std::string::npos) << first;
    // Holds the lunar start, the type and the end as stored in local time, while UNTIL gives the
    // same end in UTC.
    EXPECT_NE(first.find("X-TILVARO-LUNAR:START=20260101T100000;TYPE=13;END=20270630T235959"),
              std::string::npos)
        << first;
    const std::string thirtieth = eventOf(rules.text, "Thirtieth");
    EXPECT_NE(thirtieth.find("DTSTART;VALUE=DATE:20260516"), std::string::npos) << thirtieth;
    EXPECT_NE(thirtieth.find("BYMONTHDAY=30"), std::string::npos) << thirtieth;

    ExportOptions datesForm;
    datesForm.lunarAsDates = true;
    datesForm.today = Date{2026, 1, 1};
    const ExportResult dates = ExportCalendarText(*db, datesForm);
    EXPECT_EQ(dates.appointments, 2);
    for (const std::string& summary : {std::string("First of the month"), std::string("Thirtieth")}) {
        const std::string ev = eventOf(dates.text, summary);
        EXPECT_EQ(ev.find("RRULE"), std::string::npos) << ev;
        std::vector<std::string> listed;
        // Collects the dates in file order, the DTSTART first and then each RDATE. The leading
        // line break makes the match a property at the start of a line, and the first 8 characters
        // after the colon are the date, with or without a time behind it.
        for (size_t at = ev.find("\r\nDTSTART"); at != std::string::npos; at = ev.find("\r\nRDATE", at + 1)) {
            const size_t colon = ev.find(':', at);
            listed.push_back(ev.substr(colon + 1, 8));
        }
        // Builds the same series by hand, so the dates in the file are compared with what the
        // program itself would show for it.
        SeriesFields f;
        f.style = kLunarDated;
        f.type = kLunarMonthlyType;
        if (summary == "Thirtieth") {
            f.start = *DateTime::make(2026, 3, 30);
        } else {
            f.start = *DateTime::make(2026, 1, 1, 10);
            f.rang = *DateTime::make(2027, 6, 30, 23, 59, 59);
        }
        std::vector<std::string> expected;
        for (const DateTime d :
             OccurrencesOf(f, Date{2026, 1, 1}, Date{2046, 12, 31}, OccurrenceRules::Window)) {
            // The dates are brought into the form used in the file, four digits for the year and
            // two each for month and day, to be compared as text.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
            expected.push_back(buf);
            // The expected list is checked too, by turning each date back into a lunar one: it
            // must be the 30th or the 1st of a month that is not a leap month. Otherwise the file
            // and the list could agree on the same wrong day.
            const auto lunar = LunarDateOf(d.date());
            ASSERT_TRUE(lunar);
            EXPECT_FALSE(lunar->leap) << buf;
            EXPECT_EQ(lunar->day, summary == "Thirtieth" ? 30 : 1) << buf;
        }
        EXPECT_EQ(listed, expected) << summary;
        // Seventeen months with an end; two decades of some 7 thirtieths a year.
        EXPECT_GT(expected.size(), summary == "Thirtieth" ? 100u : 16u);
    }

    // Both forms have to lead back to the same rows, so choosing the form for another program's
    // sake costs nothing when the file returns.
    for (const ExportResult* form : {&rules, &dates}) {
        auto back = NewDb();
        const ImportSummary s = ImportCalendarText(*back, form->text, "x");
        EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
        const std::string columns = std::string(kScheduleColumns) + ", endtime";
        EXPECT_EQ(Rows(*back, "Schedules", columns), Rows(*db, "Schedules", columns));
    }
}

// The dates form on its own, as a sync writes one event: the event it fills
// is read back by our import as the series; a span without any of its days
// writes nothing.
TEST_F(IcalExchange, LunarSeriesAsDatesFillsOneEvent)
{
    // The start is again a lunar date, the 15th of the first month, and the end a Gregorian
    // moment. Thus 30 June 2026 cuts the series after five dates, the last of them on 29 June.
    SeriesFields f;
    f.start = *DateTime::make(2026, 1, 15, 20);
    f.style = kLunarDated;
    f.type = kLunarMonthlyType;
    f.rang = *DateTime::make(2026, 6, 30, 23, 59, 59);
    // The properties are handed over to the component, which frees them along with itself, so no
    // test code releases them.
    Component ev(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_add_property(ev.get(), icalproperty_new_uid("full-moon@example.com"));
    icalcomponent_add_property(ev.get(), icalproperty_new_summary("Full moon"));
    // The event has to be filled with its own properties before or after this call; the function
    // adds the dates and the zone of a timed start, and its return value says whether there was
    // any date to add.
    ASSERT_TRUE(AddLunarSeriesAsDates(ev.get(), f, false, Date{2026, 1, 1}));
    const std::string text = Text(ev.get());
    // 正月十五 to 五月十五 of 2026: 3 March, 2 April, 1 May, 31 May, 29 June.
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:20260303T200000"), std::string::npos) << text;
    for (const char* day : {"20260402", "20260501", "20260531", "20260629"})
        EXPECT_NE(text.find(std::string("RDATE;TZID=Europe/Berlin:") + day + "T200000"), std::string::npos)
            << day << text;
    EXPECT_EQ(text.find("20260729"), std::string::npos) << text;

    auto db = NewDb();
    // The event alone is no calendar file, so the enclosing lines are put around it here. No zone
    // definition goes with it, and the missing remark shows that the zone is recognised by its
    // name.
    const ImportSummary s =
        ImportCalendarText(*db, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + text + "END:VCALENDAR\r\n", "x");
    EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
    const db::Row r = db->query("select * from Schedules").row(0);
    EXPECT_EQ(r["starttime"].asText(), "2026-01-15 20:00:00");
    EXPECT_EQ(r["recurrenceType"].asInt(), kLunarMonthlyType);
    EXPECT_EQ(r["recurrenceRang"].asText(), "2026-06-30 23:59:59");

    Component none(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    // With 1990 as today the dates looked at end long before the series begins in 2049. The
    // component must stay without a single property then, so a caller can drop it instead of
    // sending an event without a start.
    f.start = *DateTime::make(2049, 1, 15);
    EXPECT_FALSE(AddLunarSeriesAsDates(none.get(), f, true, Date{1990, 1, 1}));
    EXPECT_EQ(icalcomponent_count_properties(none.get(), ICAL_ANY_PROPERTY), 0);
}

// Another program's RFC 7529 monthly rule becomes the lunar monthly series
// from the lunar month of its start, its COUNT counted in the program's
// table; its leap-month days are said not to be held.
TEST_F(IcalExchange, ForeignLunarMonthlyRule)
{
    auto db = NewDb();
    const ImportSummary s =
        ImportCalendarText(*db,
                           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                           "BEGIN:VEVENT\r\nUID:full-moon\r\nSUMMARY:Full moon\r\n"
                           "DTSTART:20260303T200000\r\n"
                           "RRULE:RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=15;COUNT=3\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n",
                           "x");
    const db::Row m = db->query("select * from Schedules").row(0);
    EXPECT_EQ(m["BeforeStyle"].asInt(), 1);
    EXPECT_EQ(m["recurrenceType"].asInt(), kLunarMonthlyType);
    EXPECT_EQ(m["starttime"].asText(), "2026-01-15 20:00:00");
    // 正月十五, 二月十五, 三月十五 (1 May 2026).
    EXPECT_EQ(m["recurrenceRang"].asText(), "2026-05-01 23:59:59");
    ASSERT_EQ(s.remarks.size(), 1u);
    EXPECT_NE(s.remarks[0].find("leap months are not held"), std::string::npos) << s.remarks[0];

    // Further dates beside the rule are said, not dropped in silence.
    auto other = NewDb();
    const ImportSummary r = ImportCalendarText(*other,
                                               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                               "BEGIN:VEVENT\r\nUID:full-moon\r\nSUMMARY:Full moon\r\n"
                                               "DTSTART;VALUE=DATE:20260303\r\nRDATE;VALUE=DATE:20260310\r\n"
                                               "RRULE:RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=15;"
                                               "BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12\r\nEND:VEVENT\r\n"
                                               "END:VCALENDAR\r\n",
                                               "x");
    // This rule names the twelve ordinary months, so the remark about leap months from the file
    // above must not appear. Only the extra date is reported, and the series is still taken over.
    ASSERT_EQ(r.remarks.size(), 1u);
    EXPECT_EQ(r.remarks[0], "changed: appointment \"Full moon\": its 1 further dates (RDATE) are not held");
    EXPECT_EQ(other->query("select recurrenceType from Schedules").row(0)["recurrenceType"].asInt(),
              kLunarMonthlyType);
}

TEST_F(IcalExchange, AnAppointmentsEndTimeComesBack)
{
    auto a = NewDb();
    // The moments are day numbers with the time as a fraction: 9 / 24.0 is 09:00 and 11.5 / 24.0
    // is 11:30. The second plan ends when it starts, a case where the end could easily be lost or
    // stretched to a default length.
    const struct {
        const char* key;
        const char* subject;
        double start, end;
    } plans[] = {
        {"{70000000-0000-4000-8000-000000000001}", "Long meeting", 46091 + 9 / 24.0, 46091 + 11.5 / 24.0},
        {"{70000000-0000-4000-8000-000000000002}", "No length", 46091 + 14 / 24.0, 46091 + 14 / 24.0},
    };
    for (const auto& p : plans)
        a->exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime) values (?,?,?,?,?)",
                {p.key, kCal, p.subject, p.start, p.end});
    auto b = NewDb();
    ImportCalendarText(*b, ExportCalendarText(*a, {}).text, "mine");
    EXPECT_EQ(Rows(*a, "Schedules", "\"Key\", starttime, endtime"),
              Rows(*b, "Schedules", "\"Key\", starttime, endtime"));
}

TEST(IcalKeys, UidsMapToStableKeys)
{
    // A UID in the form of a key gets capitals and braces and is otherwise kept, with or without
    // braces in the file. That is what lets an exported item find its own row again.
    EXPECT_EQ(KeyOfUid("a1b2c3d4-0000-4000-8000-00000000abcd"), "{A1B2C3D4-0000-4000-8000-00000000ABCD}");
    EXPECT_EQ(KeyOfUid("{A1B2C3D4-0000-4000-8000-00000000ABCD}"), "{A1B2C3D4-0000-4000-8000-00000000ABCD}");
    const std::string k = KeyOfUid("7kukuqrfedlm2f9t2lnhb1ulag@google.com");
    EXPECT_TRUE(IsKeyText(k)) << k;
    // Any other UID is mapped to text of the key form, the same each time, so a second import
    // meets the same row. A UID that is shorter by one letter must give another key.
    EXPECT_EQ(k, KeyOfUid("7kukuqrfedlm2f9t2lnhb1ulag@google.com"));
    EXPECT_NE(k, KeyOfUid("7kukuqrfedlm2f9t2lnhb1ulag@google.co"));
}

TEST(IcalNames, NewCalendarNameIsNumberedWhenTaken)
{
    EXPECT_EQ(NewImportCalendarName("Team", {"Personal"}), "Team");
    // The lowest free number is taken, so the gap at 2 is filled although 3 is in use.
    EXPECT_EQ(NewImportCalendarName("Team", {"Team", "Team1", "Team3"}), "Team2");
}

// ---- the richer appointments -------------------------------------------

// Every column an appointment row carries across, by subject (an edited
// occurrence gets a key of its own on the other side); the dismiss and
// snooze columns are this machine's state and stay behind.
std::vector<std::string> PlanRows(db::Database& db)
{
    const char* const columns[] = {
        "Notes",          "starttime",      "endtime",     "AllDayEvent", "BeforeStyle", "recurrenceType",
        "recurrenceRang", "recurrenceJump", "alarm",       "AlarmText",   "AlarmLead",   "RepeatEvery",
        "RepeatDays",     "RepeatWeek",     "RepeatCount", "ExDates",     "SeriesDate"};
    std::vector<std::string> out;
    // An occurrence points to its series by key, and the keys of changed occurrences differ
    // between two databases. The inner query replaces the key by the subject of the series. Rows
    // are ordered by subject as well, so the subjects in a test have to differ for the lists to
    // line up.
    for (const db::Row& r :
         db.query("select s.*, (select subject from Schedules m where m.\"Key\"=s.SeriesKey) "
                  "as seriesName from Schedules s where delflag=0 order by subject")) {
        std::string line = r["subject"].asText();
        for (const char* c : columns)
            line += std::string("|") + c + "=" + (r[c].isNull() ? "NULL" : r[c].asText());
        line += "|series=" + (r["seriesName"].isNull() ? std::string("NULL") : r["seriesName"].asText());
        out.push_back(line);
    }
    return out;
}

// Sets what every appointment of these tests needs and leaves the other fields at their defaults,
// so each block below shows only what is special about its case.
AppointmentFields Plan(const char* subject, DateTime start, int type = 0)
{
    AppointmentFields f;
    f.subject = subject;
    f.notes = "about " + std::string(subject);
    f.calKey = kCal;
    f.start = start;
    f.recurrenceType = type;
    return f;
}

DateTime At(int y, int mo, int d, int h = 0, int mi = 0)
{
    return *DateTime::make(y, mo, d, h, mi, 0);
}

// Ours -> file -> ours for every kind of the richer appointments, as the
// editor and "this occurrence only" write them: the rows come back column by
// column, and the file says each in RFC 5545's terms.
TEST_F(IcalExchange, RicherAppointmentsRoundTripFieldByField)
{
    auto a = NewDb();
    std::vector<AppointmentFields> plans;
    {
        AppointmentFields f = Plan("Meeting", At(2026, 3, 10, 9));
        f.end = At(2026, 3, 10, 10, 30);
        f.alarm = true;
        f.alarmLead = 15;
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Birthday", At(1990, 7, 4), 4);
        f.allDay = true;
        f.alarm = true;
        // The lead of an all-day item counts back from midnight of its day, and the file says
        // -PT6H.
        f.alarmLead = 6 * 60; // 18:00 the day before
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Trip", At(2026, 8, 1));
        f.allDay = true;
        // The end of an all-day appointment is exclusive: 4 August closes the days 1, 2 and 3, and
        // DTEND is written with the same date.
        f.end = At(2026, 8, 4); // three days
        f.alarm = true;
        f.alarmLead = -9 * 60; // 09:00 the same day
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("One day with its end", At(2026, 8, 10));
        f.allDay = true;
        // One day is also what an all-day row without an end lasts, and the birthday above gets a
        // DTEND as well. The import still has to tell the two apart, as the end column is
        // compared.
        f.end = At(2026, 8, 11);
        plans.push_back(f);
    }
    {
        // Starts on a Wednesday: its first date is the Thursday.
        AppointmentFields f = Plan("Swimming", At(2026, 1, 7, 18), 2);
        f.end = At(2026, 1, 7, 19);
        f.every = 2;
        f.weekdays = 1 | 8; // Monday, Thursday
        // The end of a series is the last second of its day here, 23:59:59. In June that is
        // 21:59:59 in UTC, while an end in the winter months is written as 22:59:59.
        f.recurrenceEnd = At(2026, 6, 30).endOfDay();
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Book club", At(2026, 1, 13, 19), 3);
        // The weekday comes from the start, 13 January 2026, a Tuesday, so the rule reads
        // BYDAY=2TU. The start and the week number have to fit each other.
        f.monthWeek = 2; // the second Tuesday
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Payday", At(2026, 1, 30, 8), 3);
        f.monthWeek = -1; // the last Friday
        f.count = 6;
        f.alarm = true;
        f.alarmLead = 2 * 24 * 60;
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Watering", At(2026, 3, 1, 7, 30), 1);
        f.every = 3;
        f.count = 10;
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Inspection", At(2025, 5, 20, 10), 4);
        f.every = 2;
        plans.push_back(f);
    }
    {
        // Both ends: the count comes first.
        AppointmentFields f = Plan("Course", At(2026, 2, 2, 17), 2);
        f.count = 5;
        // RFC 5545 forbids COUNT and UNTIL in one rule, so the earlier of the two is written. Five
        // weeks from 2 February end on 2 March, well before December, and the rule says COUNT=5.
        // The row keeps both ends, and both must return.
        f.recurrenceEnd = At(2026, 12, 31).endOfDay();
        plans.push_back(f);
    }
    {
        // Both ends: the date comes first.
        AppointmentFields f = Plan("Rehab", At(2026, 2, 3, 8), 2);
        f.weekdays = 2 | 8 | 32; // Tuesday, Thursday, Saturday
        f.count = 50;
        // Three dates a week reach 50 only after about 17 weeks, so 1 March comes first and the
        // rule has UNTIL this time.
        f.recurrenceEnd = At(2026, 3, 1).endOfDay();
        plans.push_back(f);
    }
    {
        AppointmentFields f = Plan("Quarterly", At(2026, 1, 31, 12), 3);
        f.every = 3;
        f.recurrenceEnd = At(2027, 12, 31).endOfDay();
        plans.push_back(f);
    }
    std::string yoga;
    // The sound is filled in only where an alarm is set, so rows without one keep the empty
    // default.
    for (AppointmentFields& f : plans)
        if (f.alarm)
            f.alarmText = "chime.wav";
    for (const AppointmentFields& f : plans)
        InsertAppointment(*a, f);
    // A weekly series with one occurrence deleted and one moved.
    AppointmentFields series = Plan("Yoga", At(2026, 1, 5, 18), 2);
    series.end = At(2026, 1, 5, 19);
    series.alarm = true;
    series.alarmLead = 10;
    series.alarmText = "chime.wav";
    yoga = InsertAppointment(*a, series);
    // A deleted occurrence leaves only its date with the series, and the file gives it as an
    // EXDATE with the time of day the occurrence had.
    ASSERT_TRUE(ExceptOccurrence(*a, yoga, Date{2026, 1, 19}));
    AppointmentFields moved = Plan("Yoga (moved)", At(2026, 1, 27, 20));
    moved.end = At(2026, 1, 27, 21);
    // The occurrence is named by the moment it had in the series, 26 January at 18:00, and the new
    // row holds where it went. The series must exist before this call, which is why its key is
    // kept from the insert.
    ASSERT_TRUE(DetachOccurrence(*a, yoga, At(2026, 1, 26, 18), moved));
    // And an all-day series with a moved day.
    AppointmentFields bins = Plan("Bins", At(2026, 1, 2), 2);
    bins.allDay = true;
    const std::string binsKey = InsertAppointment(*a, bins);
    AppointmentFields binsMoved = Plan("Bins (moved)", At(2026, 1, 10));
    binsMoved.allDay = true;
    ASSERT_TRUE(DetachOccurrence(*a, binsKey, At(2026, 1, 9), binsMoved));

    const ExportResult out = ExportCalendarText(*a, {});
    EXPECT_EQ(out.skipped, 0);
    const std::string& text = out.text;
    // The line end after the subject keeps "Yoga" from finding "Yoga (moved)". A subject that is
    // not in the file gives a short note instead of a wrong event, and that note then appears in
    // the failure text.
    const auto event = [&](const std::string& summary) {
        const size_t at = text.find("SUMMARY:" + summary + "\r\n");
        if (at == std::string::npos)
            return std::string("(no ") + summary + ")";
        const size_t from = text.rfind("BEGIN:VEVENT", at), to = text.find("END:VEVENT", at);
        return text.substr(from, to - from);
    };
    // Lines that end a rule carry their line end where a longer rule would also match: FREQ=YEARLY
    // must stand without anything behind it. The start of the swimming series is moved from
    // Wednesday 7 January to Thursday 8 January, its first real date, as other programs take
    // DTSTART for an occurrence.
    const struct {
        const char* summary;
        std::vector<std::string> lines;
    } says[] = {
        {"Meeting",
         {"DTSTART;TZID=Europe/Berlin:20260310T090000", "DTEND;TZID=Europe/Berlin:20260310T103000",
          "TRIGGER:-PT15M"}},
        {"Birthday",
         {"DTSTART;VALUE=DATE:19900704", "DTEND;VALUE=DATE:19900705", "RRULE:FREQ=YEARLY\r\n",
          "TRIGGER:-PT6H"}},
        {"Trip", {"DTSTART;VALUE=DATE:20260801", "DTEND;VALUE=DATE:20260804", "TRIGGER:PT9H"}},
        {"Swimming",
         {"DTSTART;TZID=Europe/Berlin:20260108T180000", "DTEND;TZID=Europe/Berlin:20260108T190000",
          "RRULE:FREQ=WEEKLY;UNTIL=20260630T215959Z;INTERVAL=2;BYDAY=MO,TH"}},
        {"Book club", {"RRULE:FREQ=MONTHLY;BYDAY=2TU"}},
        {"Payday", {"RRULE:FREQ=MONTHLY;COUNT=6;BYDAY=-1FR", "TRIGGER:-P2D"}},
        {"Watering", {"RRULE:FREQ=DAILY;COUNT=10;INTERVAL=3"}},
        {"Inspection", {"RRULE:FREQ=YEARLY;INTERVAL=2"}},
        {"Course", {"RRULE:FREQ=WEEKLY;COUNT=5\r\n"}},
        {"Rehab", {"RRULE:FREQ=WEEKLY;UNTIL=20260301T225959Z;BYDAY=TU,TH,SA"}},
        {"Quarterly", {"RRULE:FREQ=MONTHLY;UNTIL=20271231T225959Z;INTERVAL=3"}},
        {"Yoga", {"EXDATE;TZID=Europe/Berlin:20260119T180000", "TRIGGER:-PT10M"}},
        {"Yoga (moved)",
         {"RECURRENCE-ID;TZID=Europe/Berlin:20260126T180000", "DTSTART;TZID=Europe/Berlin:20260127T200000"}},
        {"Bins (moved)", {"RECURRENCE-ID;VALUE=DATE:20260109", "DTSTART;VALUE=DATE:20260110"}},
    };
    for (const auto& say : says)
        for (const std::string& line : say.lines)
            EXPECT_NE(event(say.summary).find(line), std::string::npos) << line << "\n" << event(say.summary);
    // The moved occurrence is a change of its series, not a second date of it.
    const std::string uid = yoga.substr(1, 36);
    EXPECT_NE(event("Yoga (moved)").find("UID:" + uid), std::string::npos) << event("Yoga (moved)");
    // The date of the moved occurrence must not be excluded in the series as well, since
    // RECURRENCE-ID already replaces it.
    EXPECT_EQ(event("Yoga").find("20260126"), std::string::npos) << event("Yoga");
    EXPECT_EQ(event("Bins").find("EXDATE"), std::string::npos) << event("Bins");
    // Nothing of this machine's reminder state.
    EXPECT_EQ(event("Meeting").find("END:VALARM"), event("Meeting").rfind("END:VALARM"));

    auto b = NewDb();
    const ImportSummary s = ImportCalendarText(*b, text, "mine");
    // The 4 are the two series inserted after the plans and the moved occurrence of each.
    EXPECT_EQ(s.added, static_cast<int>(plans.size()) + 4) << text;
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.changed, 0);
    EXPECT_TRUE(s.remarks.empty()) << s.remarks.front();
    // The swimming row has to come back with its stored start on the Wednesday, although the
    // DTSTART in the file is the Thursday.
    EXPECT_EQ(PlanRows(*b), PlanRows(*a)) << text;

    // The same file again: everything updated in place, nothing twice.
    const ImportSummary again = ImportCalendarText(*b, text, "mine");
    EXPECT_EQ(again.added, 0);
    // The moved occurrences count as updated too, so they get the same key on each import even
    // though their UID is that of the series.
    EXPECT_EQ(again.updated, static_cast<int>(plans.size()) + 4);
    EXPECT_EQ(PlanRows(*b), PlanRows(*a));
}

// Rules of other programs that the program now holds become those series,
// without a remark; what it still cannot hold is said, never dropped.
TEST_F(IcalExchange, ForeignRulesBecomeTheSeriesTheProgramHolds)
{
    // The start is passed with its leading colon or semicolon, so a case can add a zone or
    // VALUE=DATE. The text in more consists of whole lines with their line ends. The subject is
    // the UID, so a remark names the case it belongs to.
    const auto ev = [](const std::string& uid, const std::string& start, const std::string& more) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART" + start + "\r\n" + more +
               "END:VEVENT\r\n";
    };
    std::string file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // A change of one occurrence before its series in the file.
    file += ev("yoga", ":20260119T190000", "RECURRENCE-ID:20260119T180000\r\nDTEND:20260119T200000\r\n");
    file += ev("yoga", ":20260105T180000",
               "DURATION:PT1H\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20260331T235959\r\n"
               "EXDATE:20260108T180000,20260122T180000\r\n");
    // A deleted occurrence as some servers write it.
    file += ev("yoga", ":20260202T180000", "RECURRENCE-ID:20260202T180000\r\nSTATUS:CANCELLED\r\n");
    // The second of all Tuesdays in a month, written with BYSETPOS, is the same as BYDAY=2TU and
    // must give the same row.
    file += ev("setpos", ":20260113T190000", "RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=2\r\n");
    file += ev("last-friday", ":20260130T080000", "RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=4\r\n");
    // A daily rule limited to weekdays has no daily form in the row. It is held as a weekly series
    // with the bits 1 + 2 + 4 + 8 + 16 = 31.
    file += ev("workdays", ":20260105T073000", "RRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR\r\n");
    // The fourth Thursday of every November is held as a monthly rule with a step of 12 months,
    // counted from a start in November.
    file += ev("thanksgiving", ";VALUE=DATE:20261126", "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n");
    // DTSTART on no date of its rule: the series begins on the second Tuesday.
    file += ev("unsynced", ":20260101T090000", "RRULE:FREQ=MONTHLY;BYDAY=2TU\r\n");
    // 21:00 in New York on Mondays and Thursdays is 03:00 on Tuesdays and
    // Fridays here; its DTSTART, the Sunday before, is no date of its rule.
    file +=
        ev("new-york", ";TZID=America/New_York:20260104T210000", "RRULE:FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8\r\n");
    // The second Tuesday at 20:00 there is not always the Wednesday after the
    // second Tuesday here: said.
    file +=
        ev("second-tuesday-ny", ";TZID=America/New_York:20260113T200000", "RRULE:FREQ=MONTHLY;BYDAY=2TU\r\n");
    file +=
        ev("reminded", ":20260301T090000",
           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;RELATED=END:-PT5M\r\nEND:VALARM\r\n"
           "DTEND:20260301T100000\r\n");
    // What the program cannot hold.
    file += ev("monthdays", ":20260101T090000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15\r\n");
    file += ev("hours", ":20260101T090000", "RRULE:FREQ=DAILY;BYHOUR=9,17\r\n");
    file += ev("rdate", ":20260105T090000", "RRULE:FREQ=WEEKLY\r\nRDATE:20260107T090000\r\n");
    // Weeks from Sunday pair Sunday with the Monday after it, weeks from
    // Monday with the Monday before: another series every two weeks.
    file += ev("sunday-weeks", ":20260104T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO\r\n");
    file += ev("two-rules", ":20260105T090000", "RRULE:FREQ=WEEKLY\r\nRRULE:FREQ=MONTHLY\r\n");
    file += ev("orphan", ":20260301T100000", "RECURRENCE-ID:20260301T090000\r\n");
    file += "END:VCALENDAR\r\n";

    auto db = NewDb();
    const ImportSummary s = ImportCalendarText(*db, file, "foreign");
    EXPECT_EQ(s.read, 17);
    EXPECT_EQ(s.added, 16);
    // The three events with the UID yoga give two rows: the series and the moved occurrence. The
    // cancelled one adds only its date to the series, which is why 17 are read and 16 added.
    EXPECT_EQ(s.updated, 1); // the cancelled occurrence, in its series
    EXPECT_EQ(s.skipped, 0);
    // Puts the columns of interest into one line, so each case is a single comparison. A missing
    // row gives an empty line and fails against the expected text instead of reading a row that is
    // not there.
    const auto get = [&](const std::string& uid) {
        const db::Query q = db->query("select * from Schedules where \"Key\"=?", {KeyOfUid(uid)});
        std::string line;
        if (q.empty())
            return line;
        const db::Row& r = q.row(0);
        for (const char* c :
             {"starttime", "endtime", "recurrenceType", "recurrenceRang", "recurrenceJump", "RepeatEvery",
              "RepeatDays", "RepeatWeek", "RepeatCount", "ExDates", "AlarmLead"})
            line += std::string(c) + "=" + (r[c].isNull() ? "NULL" : r[c].asText()) + " ";
        return line;
    };
    // The excluded dates of yoga come from three places: the EXDATE list gives 8 and 22 January,
    // the moved occurrence 19 January and the cancelled one 2 February. They are stored in order
    // of date, whatever their order in the file.
    const struct {
        const char* uid;
        const char* row;
    } held[] = {
        {"yoga",
         "starttime=2026-01-05 18:00:00 endtime=2026-01-05 19:00:00 recurrenceType=2 "
         "recurrenceRang=2026-03-31 23:59:59 recurrenceJump=NULL RepeatEvery=2 RepeatDays=9 RepeatWeek=NULL "
         "RepeatCount=NULL ExDates=2026-01-08,2026-01-19,2026-01-22,2026-02-02 AlarmLead=NULL "},
        {"setpos",
         "starttime=2026-01-13 19:00:00 endtime=2026-01-13 19:00:00 recurrenceType=3 recurrenceRang=NULL "
         "recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=2 RepeatCount=NULL ExDates=NULL "
         "AlarmLead=NULL "},
        {"last-friday",
         "starttime=2026-01-30 08:00:00 endtime=2026-01-30 08:00:00 recurrenceType=3 "
         "recurrenceRang=NULL recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=-1 "
         "RepeatCount=4 ExDates=NULL AlarmLead=NULL "},
        {"workdays",
         "starttime=2026-01-05 07:30:00 endtime=2026-01-05 07:30:00 recurrenceType=2 recurrenceRang=NULL "
         "recurrenceJump=NULL RepeatEvery=NULL RepeatDays=31 RepeatWeek=NULL RepeatCount=NULL "
         "ExDates=NULL AlarmLead=NULL "},
        {"thanksgiving", "starttime=2026-11-26 endtime=2026-11-26 recurrenceType=3 recurrenceRang=NULL "
                         "recurrenceJump=NULL RepeatEvery=12 RepeatDays=NULL RepeatWeek=4 RepeatCount=NULL "
                         "ExDates=NULL AlarmLead=NULL "},
        {"unsynced",
         "starttime=2026-01-13 09:00:00 endtime=2026-01-13 09:00:00 recurrenceType=3 recurrenceRang=NULL "
         "recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=2 RepeatCount=NULL "
         "ExDates=NULL AlarmLead=NULL "},
        {"new-york", "starttime=2026-01-06 03:00:00 endtime=2026-01-06 03:00:00 recurrenceType=2 "
                     "recurrenceRang=NULL recurrenceJump=NULL RepeatEvery=NULL RepeatDays=18 RepeatWeek=NULL "
                     "RepeatCount=8 ExDates=NULL AlarmLead=NULL "},
        // Five minutes before its end is 55 minutes after its start.
        {"reminded",
         "starttime=2026-03-01 09:00:00 endtime=2026-03-01 10:00:00 recurrenceType=0 recurrenceRang=NULL "
         "recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=NULL RepeatCount=NULL "
         "ExDates=NULL AlarmLead=-55 "},
        // Not held: the first date only.
        {"monthdays",
         "starttime=2026-01-01 09:00:00 endtime=2026-01-01 09:00:00 recurrenceType=0 "
         "recurrenceRang=NULL recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=NULL "
         "RepeatCount=NULL ExDates=NULL AlarmLead=NULL "},
        {"hours",
         "starttime=2026-01-01 09:00:00 endtime=2026-01-01 09:00:00 recurrenceType=0 recurrenceRang=NULL "
         "recurrenceJump=NULL RepeatEvery=NULL RepeatDays=NULL RepeatWeek=NULL RepeatCount=NULL "
         "ExDates=NULL AlarmLead=NULL "},
    };
    for (const auto& h : held)
        EXPECT_EQ(get(h.uid), h.row) << h.uid;
    // The change of an occurrence, tied to its series.
    const db::Row moved = db->query("select * from Schedules where SeriesKey=?", {KeyOfUid("yoga")}).row(0);
    EXPECT_EQ(moved["starttime"].asText(), "2026-01-19 19:00:00");
    EXPECT_EQ(moved["endtime"].asText(), "2026-01-19 20:00:00");
    EXPECT_EQ(moved["SeriesDate"].asText(), "2026-01-19 18:00:00");
    // Only the moved occurrence has a row tied to the series; the cancelled one must not leave an
    // appointment behind.
    EXPECT_EQ(db->query("select count(*) as n from Schedules where SeriesKey=?", {KeyOfUid("yoga")})
                  .row(0)["n"]
                  .asInt(),
              1);

    std::string all;
    for (const std::string& r : s.remarks)
        all += r + "\n";
    // The monthly case from New York shows why some series are reported: in April 2026 the second
    // Tuesday is the 14th, and the Wednesday after it is the 15th, the third Wednesday of the
    // month. The rule in a remark is written anew from what was read, so its parts may stand in
    // another order than in the file.
    for (const char* said : {
             "changed: appointment \"new-york\": its start (DTSTART) 2026-01-05 is not one of its rule's "
             "dates: the "
             "series begins on its first date, 2026-01-06",
             "changed: appointment \"unsynced\": its start (DTSTART) 2026-01-01 is not one of its rule's "
             "dates: "
             "the series begins on its first date, 2026-01-13",
             "changed: appointment \"monthdays\": its rule FREQ=MONTHLY;BYMONTHDAY=1,15 is not one the "
             "program holds",
             "changed: appointment \"hours\": its rule FREQ=DAILY;BYHOUR=9,17 is not one the program holds",
             "changed: appointment \"rdate\": its 1 further dates (RDATE) are not held",
             "changed: appointment \"sunday-weeks\": its rule FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,MO;WKST=SU is "
             "not one "
             "the program holds",
             "changed: appointment \"two-rules\": it has several rules (RRULE); only the first was read",
             "changed: appointment \"second-tuesday-ny\": some of its dates lie on other days here than its "
             "rule gives them, the first on ",
             "changed: appointment \"orphan\": the series it changes (RECURRENCE-ID 2026-03-01) is not in "
             "the "
             "account: it was stored as an appointment of its own",
         })
        EXPECT_NE(all.find(said), std::string::npos) << said << "\n" << all;
    // Its eight dates run through January only, where the two zones stay six hours apart. A fixed
    // shift by one weekday is therefore right for all of them, and there is nothing to report.
    EXPECT_EQ(all.find("\"new-york\": some of its dates"), std::string::npos) << all;
    EXPECT_EQ(s.changed, 9) << all; // items, not remarks
}

// A moved occurrence goes out as a change of its series only together with
// the series: exported without it, it is an appointment of its own (its own
// UID), and the series exported without it leaves its date out.
TEST_F(IcalExchange, MovedOccurrenceWithoutItsSeries)
{
    auto db = NewDb();
    const char* const other = "{AAAAAAAA-0000-4000-8000-000000000002}";
    db->exec("insert into Cals (CalKey, CalName, Show) values (?, 'Other', 1)", {other});
    AppointmentFields series = Plan("Yoga", At(2026, 1, 5, 18), 2);
    const std::string key = InsertAppointment(*db, series);
    AppointmentFields moved = Plan("Yoga (moved)", At(2026, 1, 13, 20));
    moved.calKey = other;
    // The occurrence is detached into another calendar than its series. That is the only way the
    // two can be separated by an export of chosen calendars.
    const auto movedKey = DetachOccurrence(*db, key, At(2026, 1, 12, 18), moved);
    ASSERT_TRUE(movedKey);

    ExportOptions onlyOther;
    onlyOther.calendarKeys = {other};
    const std::string alone = ExportCalendarText(*db, onlyOther).text;
    // The series is not in this file, so a reference to it would leave a reader with a change to
    // something it does not have. The occurrence goes out under the UID made from its own key.
    EXPECT_EQ(alone.find("RECURRENCE-ID"), std::string::npos) << alone;
    EXPECT_NE(alone.find("UID:" + movedKey->substr(1, 36)), std::string::npos) << alone;
    EXPECT_EQ(alone.find("UID:" + key.substr(1, 36)), std::string::npos) << alone;

    ExportOptions onlyFirst;
    onlyFirst.calendarKeys = {kCal};
    const std::string seriesAlone = ExportCalendarText(*db, onlyFirst).text;
    // In the database the moved occurrence replaces this date. A file with the series alone has
    // nothing that does, so the date is excluded; otherwise a reader would show an appointment on
    // 12 January that no longer takes place then.
    EXPECT_NE(seriesAlone.find("EXDATE;TZID=Europe/Berlin:20260112T180000"), std::string::npos)
        << seriesAlone;

    // Empty options export every calendar. With both items in one file the exclusion is gone and
    // RECURRENCE-ID takes over.
    const std::string both = ExportCalendarText(*db, {}).text;
    EXPECT_EQ(both.find("EXDATE"), std::string::npos) << both;
    EXPECT_NE(both.find("RECURRENCE-ID;TZID=Europe/Berlin:20260112T180000"), std::string::npos) << both;

    // An imported change keeps the series' UID in its original component:
    // alone it must not go out under it, or it would come back as the series.
    auto imported = NewDb();
    ImportCalendarText(*imported,
                       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                       "BEGIN:VEVENT\r\nUID:walk\r\nSUMMARY:Walk\r\nDTSTART:20260105T070000\r\n"
                       "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:walk\r\nSUMMARY:Walk later\r\nRECURRENCE-ID:20260112T070000\r\n"
                       "DTSTART:20260112T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                       "walks");
    imported->exec("insert into Cals (CalKey, CalName, Show) values (?, 'Other', 1)", {other});
    // Only a row with a SeriesKey is moved to the second calendar, so the series stays where the
    // import put it and the next export contains the changed occurrence alone.
    imported->exec("update Schedules set CalKey=? where SeriesKey is not null", {other});
    const std::string later = ExportCalendarText(*imported, onlyOther).text;
    EXPECT_EQ(later.find("UID:walk"), std::string::npos) << later;
    EXPECT_EQ(later.find("RECURRENCE-ID"), std::string::npos) << later;
    // Reading the file into an empty database confirms the point: one appointment arrives, with
    // the subject of the change, and no series is made out of it.
    auto back = NewDb();
    ImportCalendarText(*back, later, "x");
    EXPECT_EQ(back->query("select subject from Schedules").row(0)["subject"].asText(), "Walk later");
    EXPECT_EQ(Count(*back, "Schedules"), 1);
}

} // namespace
} // namespace tilvaro::ical
