// Fills an account's data file with calendars, appointments, todo items and
// notes, for
// screenshots, demonstrations and timing the program on a full data file.
//
//   tilvaro_seed_demo PROGRAM_FOLDER ACCOUNT YEAR MONTH [COUNT]
//
// The password is read from the first line of standard input. Without COUNT
// the month gets a readable set of appointments in three calendars; with
// COUNT it gets that many single appointments spread over the month.
#include "core/store/Calendars.h"
#include "core/store/DataFile.h"
#include "core/store/DataStore.h"
#include "core/store/Schema.h"
#include "core/util/LineCodec.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

// The name is what an existing calendar is looked up by; the color is used only when a new row has
// to be inserted.
struct Cal {
    const char* name;
    const char* color;
};

// Finds or creates: returns the key of a calendar with this name whose delflag is 0, else inserts
// one under a fresh key. A second run therefore reuses Work and Family and leaves their stored
// colors alone.
std::string calendarKey(db::Database& db, const Cal& c)
{
    const db::Query q = db.query("select CalKey from Cals where CalName=? and delflag=0", {c.name});
    if (!q.empty())
        return q.row(0)["CalKey"].asText();
    const std::string key = NewKey();
    db.exec("insert into Cals (CalKey, CalName, Color, Show) values (?, ?, ?, 1)", {key, c.name, c.color});
    return key;
}

// The flags default to a plain timed appointment without alarm or recurrence. Here alarm comes
// before recurrence, but the insert binds recurrence first; bool and int convert silently, so a
// swap would still compile.
void add(db::Database& db, const std::string& cal, DateTime start, const std::string& subject,
         bool allDay = false, bool alarm = false, int recurrence = 0)
{
    db.exec("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, AllDayEvent, "
            "BeforeStyle, recurrenceType, alarm, AlarmText) values (?, ?, ?, '', ?, ?, ?, 0, ?, ?, ?)",
            {NewKey(), cal, subject, start, start, allDay, recurrence, alarm,
             alarm ? db::Param("DefaultAlarm.wav") : db::Param(nullptr)});
}

// A single flag sets both completion columns, so they can't disagree: done stores Complete as true
// with Completion 100, otherwise false with 20.
void addTodo(db::Database& db, const std::string& cal, DateTime from, DateTime to, const std::string& subject,
             bool done, int priority)
{
    db.exec(
        "insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, Complete, "
        "Completion, Priority, Alarm, SoundAlarm, SoundPath) values (?, ?, ?, '', ?, ?, ?, ?, ?, 0, 0, '')",
        {NewKey(), cal, subject, from, to, done, done ? 100 : 20, priority});
}

void addNote(db::Database& db, const std::string& cal, DateTime date, const std::string& subject)
{
    db.exec("insert into notes (\"key\", CalKey, sub, \"date\") values (?, ?, ?, ?)",
            {NewKey(), cal, subject, date});
}

} // namespace

// Exit codes: 2 for missing arguments, 1 when the account file isn't found or an exception is
// caught, 0 after the commit. Entries get new keys without a duplicate check, so a second run adds
// them again.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER ACCOUNT YEAR MONTH [COUNT] < password\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    const std::string account = argv[2];
    const int year = std::atoi(argv[3]);
    const int month = std::atoi(argv[4]);
    // Text that isn't a number gives 0, which, like a negative count, selects the readable set.
    const long count = argc > 5 ? std::atol(argv[5]) : 0;
    std::string password;
    // If the input is empty, the password stays empty and its digest is still used to open the
    // file.
    std::getline(std::cin, password);

    const auto path = FindAccountFile(DataFolderOf(folder), account);
    if (!path) {
        std::fprintf(stderr, "no data file of %s\n", account.c_str());
        return 1;
    }
    try {
        auto file =
            DataFile::open(*path, AccountPassphrase(kDefaultDataFilePassword, PasswordDigest(password)));
        db::Database& db = file->database();
        // All inserts below belong to this batch. It is declared after the file, so it is
        // destroyed before the database it refers to.
        db::Database::Batch batch(db);
        // The account must already have a calendar; its first one is picked before Work and Family
        // are looked up or added.
        const std::string first = ListCalendars(db).at(0).key;
        const std::string work = calendarKey(db, {"Work", "$000070E0"});
        const std::string family = calendarKey(db, {"Family", "$00308C20"});
        const std::string cals[] = {first, work, family};
        const int days = DaysInMonth(year, month);
        auto at = [&](int d, int h, int m) { return DateTime::fromDate(Date{year, month, d}, h, m); };
        if (count > 0) {
            // The remainders spread the entries over calendars, days, hours 8 to 17 and quarter
            // hours. In a 31-day month i = 37 gives Work, day 7, 15:15, "Appointment 38", no
            // alarm. Start times repeat after 620 entries there, but after 60 in a 30-day month.
            for (long i = 0; i < count; ++i)
                add(db, cals[i % 3], at(int(i % days) + 1, int(8 + i % 10), int(i % 4) * 15),
                    "Appointment " + std::to_string(i + 1), false, i % 7 == 0);
        } else {
            add(db, work, at(1, 9, 0), "Team stand-up", false, true, 2);
            add(db, family, at(1, 0, 0), "Anna's birthday", true, false, 4);
            add(db, first, at(3, 18, 30), "Yoga class", false, false, 2);
            add(db, work, at(5, 14, 0), "Project review", false, true);
            add(db, first, at(6, 10, 0), "Dentist", false, true);
            add(db, family, at(8, 12, 30), "Lunch with parents");
            // The subject is bound as a parameter, so its markup characters are stored unchanged.
            add(db, work, at(10, 16, 0), "Budget <draft> & notes");
            add(db, first, at(12, 0, 0), "Bank holiday", true);
            add(db, work, at(13, 11, 0), "Client call", false, true);
            add(db, family, at(14, 19, 0), "Piano lesson", false, false, 2);
            add(db, work, at(17, 9, 30), "Quarterly planning");
            add(db, first, at(18, 8, 15), "Car service");
            add(db, family, at(20, 15, 0), "School concert", false, true);
            add(db, work, at(22, 13, 0), "Interview: backend role");
            add(db, first, at(24, 7, 0), "Flight to Berlin", false, true);
            add(db, work, at(25, 10, 0), "Conference day 1");
            add(db, work, at(26, 10, 0), "Conference day 2");
            add(db, family, at(28, 17, 0), "Movie night");
            // Uses the month's real last day; the fixed days above stop at 28, which every month
            // has.
            add(db, first, at(days, 20, 0), "Pay rent", false, true, 3);
            // Todo items that span the whole month, and a few notes, for the
            // desktop calendar's lists.
            const DateTime monthStart = at(1, 0, 0), monthEnd = at(days, 23, 59);
            addTodo(db, work, monthStart, monthEnd, "Send the quarterly report", false, 3);
            addTodo(db, first, monthStart, monthEnd, "Renew passport", false, 2);
            addTodo(db, family, monthStart, monthEnd, "Book summer holiday", true, 2);
            addTodo(db, first, monthStart, monthEnd, "Water the plants", false, 1);
            addNote(db, first, at(2, 9, 0), "Wi-Fi: guest network");
            addNote(db, work, at(4, 11, 0), "Ideas for the team day");
            addNote(db, family, at(9, 20, 0), "Gift list");
        }
        // Reached only when every insert succeeded, as an exception jumps past it to the handler.
        batch.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
