/*
 * Checks how appointments, to-dos and notes become rows and come back, and what the user is told
 * when a row cannot be stored. The fixture gives a test its own database with the schema, and a
 * sink that records messages. Tests either append a record and inspect its columns, or insert a
 * raw row and read it into a record. A parameterised suite puts the three append functions through
 * the same failures, and the last test combines appends with a batch and the change hook.
 */
#include "core/store/ItemStore.h"

#include "core/store/NoteCodec.h"
#include "core/store/Schema.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tilvaro;

namespace {

// Keeps messages in the order they arrive and answers Ok at once, so tests can count and compare
// them without a user.
struct RecordingSink final : MessageSink {
    struct Shown {
        std::string text;
        MessageKind kind;
    };
    std::vector<Shown> shown;
    MessageAnswer showMessage(const std::string& text, MessageKind kind) override
    {
        shown.push_back({text, kind});
        return MessageAnswer::Ok;
    }
};

// The result of make is dereferenced unchecked, so the arguments must form a valid date. Omitted
// time parts mean midnight.
DateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return *DateTime::make(y, m, d, h, n, s);
}

class ItemStoreTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so rows, hooks and recorded messages do not
    // carry over. Both members exist before this body runs, although they are declared further
    // down.
    ItemStoreTest() { CreateSchema(db); }

    db::Row onlyRow(const std::string& table)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text as a quoted
        // identifier.
        const db::Query q = db.query("select * from \"" + table + "\"");
        EXPECT_EQ(q.rowCount(), 1u) << table;
        // EXPECT_EQ records the failure but carries on, and ASSERT_EQ cannot be used in a function
        // that returns a value. The throw ends the test before row(0) is asked of a wrong result.
        if (q.rowCount() != 1)
            throw std::runtime_error("expected exactly one row in " + table);
        return q.row(0);
    }
    int64_t count(const std::string& table)
    {
        return db.query("select count(*) as n from \"" + table + "\"").row(0)["n"].asInt();
    }

    db::Database db;
    RecordingSink sink;
};

TPlanData samplePlan()
{
    TPlanData p;
    p.Key = NewKey();
    p.CalKey = NewKey();
    p.Start = at(2008, 3, 15, 14, 30);
    p.Subject = "Dentist";
    // The CR LF must come back unchanged, since appointment notes, unlike note records, are stored
    // as they are.
    p.Notes = "bring the card\r\nsecond line";
    p.AllDay = true;
    p.Alarm = true;
    p.AlarmText = "ring.wav";
    // A series is set here so that the append test can show it being dropped.
    p.RecurrenceType = 3;
    p.RecurrenceEnd = "2009-12-31 23:59:59";
    return p;
}

TTodoData sampleTodo()
{
    TTodoData t;
    t.Key = NewKey();
    t.CalKey = NewKey();
    t.Subject = "Tax return";
    t.CreationDate = at(2008, 3, 1);
    t.CompletionDate = at(2008, 4, 30, 23, 59, 59);
    t.Complete = false;
    t.Completion = 40;
    // Priority and reminder differ from what AppendTodo stores (2 and no reminder), so a plain
    // copy of the record would fail the test.
    t.Priority = 4;
    t.Alarm = true;
    t.AlarmDate = at(2008, 4, 29, 9);
    t.SoundAlarm = true;
    t.SoundPath = "bell.wav";
    t.Notes = "forms";
    return t;
}

TNoteData sampleNote()
{
    TNoteData n;
    n.Key = NewKey();
    n.CalKey = NewKey();
    n.Sub = "Shopping";
    n.Date = at(2008, 3, 15, 8, 15, 30);
    // The lone LF and the missing final break make this text differ from its stored form.
    n.Note = "milk\nbread";
    return n;
}

} // namespace

TEST_F(ItemStoreTest, AppendedAppointmentIsASingleOneWhateverTheRecordHeld)
{
    const TPlanData p = samplePlan();
    ASSERT_TRUE(AppendPlan(db, p, sink));
    EXPECT_TRUE(sink.shown.empty());

    const db::Row r = onlyRow("Schedules");
    EXPECT_EQ(r["Key"].asText(), p.Key);
    EXPECT_EQ(r["CalKey"].asText(), p.CalKey);
    EXPECT_EQ(r["subject"].asText(), "Dentist");
    EXPECT_EQ(r["Notes"].asText(), p.Notes);
    EXPECT_EQ(r["starttime"].asDateTime(), p.Start);
    // The stored end equals the start, so a new appointment has no length.
    EXPECT_EQ(r["endtime"].asDateTime(), p.Start);
    EXPECT_EQ(r["BeforeStyle"].asInt(-1), 0);
    EXPECT_EQ(r["recurrenceType"].asInt(-1), 0);
    // Type 3 and its end date were in the record, yet the row holds type 0 and NULL.
    EXPECT_TRUE(r["recurrenceRang"].isNull());
    EXPECT_TRUE(r["AllDayEvent"].asBool());
    EXPECT_TRUE(r["alarm"].asBool());
    EXPECT_EQ(r["AlarmText"].asText(), "ring.wav");
    EXPECT_FALSE(r["delflag"].asBool());

    const TPlanData back = PlanFromRow(r);
    EXPECT_EQ(back.Key, p.Key);
    EXPECT_EQ(back.Start, p.Start);
    EXPECT_EQ(back.Subject, p.Subject);
    EXPECT_EQ(back.Notes, p.Notes);
    EXPECT_TRUE(back.AllDay);
    EXPECT_TRUE(back.Alarm);
    EXPECT_EQ(back.AlarmText, "ring.wav");
    // Reading back gives what was stored, not what was passed in: the series is gone for good.
    EXPECT_EQ(back.RecurrenceType, 0);
    EXPECT_EQ(back.RecurrenceEnd, "");
}

TEST_F(ItemStoreTest, AlarmTextIsStoredOnlyWithTheReminderOn)
{
    TPlanData p = samplePlan();
    // AlarmText still holds "ring.wav", so the NULL below must come from the switched-off alarm.
    p.Alarm = false;
    p.AllDay = false;
    ASSERT_TRUE(AppendPlan(db, p, sink));
    const db::Row r = onlyRow("Schedules");
    EXPECT_TRUE(r["AlarmText"].isNull());
    EXPECT_FALSE(r["alarm"].asBool());
    EXPECT_FALSE(r["AllDayEvent"].asBool());
}

TEST_F(ItemStoreTest, PlanFromRowCopiesTheSeriesEndAsText)
{
    // AppendPlan stores type 0, so a series row has to be inserted directly. Key is quoted because
    // it is an SQL keyword.
    db.exec("insert into Schedules (\"Key\", CalKey, subject, starttime, endtime, recurrenceType, "
            "recurrenceRang, alarm, AlarmText) values (?,?,?,?,?,?,?,?,?)",
            {"{K}", "{C}", "Weekly", at(2008, 1, 7, 10), at(2008, 1, 7, 11), 2, at(2008, 6, 30, 23, 59, 59),
             true, "x.wav"});
    const TPlanData p = PlanFromRow(onlyRow("Schedules"));
    EXPECT_EQ(p.RecurrenceType, 2);
    // The column was written as a date-time, but the record carries it as text, down to the
    // seconds.
    EXPECT_EQ(p.RecurrenceEnd, "2008-06-30 23:59:59");
    EXPECT_EQ(p.Start, at(2008, 1, 7, 10));
    EXPECT_TRUE(p.Alarm);
    EXPECT_EQ(p.AlarmText, "x.wav");
    EXPECT_EQ(p.Notes, ""); // NULL reads as empty text
}

TEST_F(ItemStoreTest, AppendedTodoHasNormalPriorityAndNoReminder)
{
    const TTodoData t = sampleTodo();
    ASSERT_TRUE(AppendTodo(db, t, sink));
    const db::Row r = onlyRow("todolist");
    // The record asked for priority 4 and a reminder on 29 April. The row gets 2, and the
    // reminder's time and sound path are NULL.
    EXPECT_EQ(r["Priority"].asInt(), 2);
    EXPECT_FALSE(r["Alarm"].asBool());
    EXPECT_TRUE(r["AlarmDate"].isNull());
    EXPECT_FALSE(r["SoundAlarm"].asBool());
    EXPECT_TRUE(r["SoundPath"].isNull());

    const TTodoData back = TodoFromRow(r);
    EXPECT_EQ(back.Key, t.Key);
    EXPECT_EQ(back.CalKey, t.CalKey);
    EXPECT_EQ(back.Subject, t.Subject);
    EXPECT_EQ(back.Notes, t.Notes);
    EXPECT_EQ(back.CreationDate, t.CreationDate);
    EXPECT_EQ(back.CompletionDate, t.CompletionDate);
    EXPECT_FALSE(back.Complete);
    EXPECT_EQ(back.Completion, 40);
    EXPECT_EQ(back.Priority, 2);
}

TEST_F(ItemStoreTest, TodoFromRowTurnsTheReminderOffForCompletedItems)
{
    // Direct SQL is needed because AppendTodo would drop the reminder. The rows differ in key and
    // Complete alone, so a difference in Alarm must come from Complete.
    const auto insert = [&](const char* key, bool complete) {
        db.exec("insert into todolist (\"Key\", Complete, Alarm, AlarmDate, SoundAlarm, SoundPath, Priority) "
                "values (?,?,?,?,?,?,?)",
                {key, complete, true, at(2008, 5, 1, 8), true, "s.wav", 4});
    };
    insert("{OPEN}", false);
    insert("{DONE}", true);
    const TTodoData open = TodoFromRow(db.query("select * from todolist where \"Key\"='{OPEN}'").row(0));
    const TTodoData done = TodoFromRow(db.query("select * from todolist where \"Key\"='{DONE}'").row(0));
    EXPECT_TRUE(open.Alarm);
    EXPECT_FALSE(done.Alarm);
    EXPECT_TRUE(done.Complete);
    // Completion clears the Alarm flag in the record and leaves the time and sound settings as
    // stored.
    EXPECT_EQ(done.AlarmDate, at(2008, 5, 1, 8));
    EXPECT_TRUE(done.SoundAlarm);
    EXPECT_EQ(done.SoundPath, "s.wav");
    EXPECT_EQ(done.Priority, 4);
}

TEST_F(ItemStoreTest, AppendedNoteIsStoredCompressedInLineForm)
{
    const TNoteData n = sampleNote();
    ASSERT_TRUE(AppendNote(db, n, sink));
    const db::Row r = onlyRow("notes");
    EXPECT_EQ(r["key"].asText(), n.Key);
    EXPECT_EQ(r["CalKey"].asText(), n.CalKey);
    EXPECT_EQ(r["sub"].asText(), "Shopping");
    EXPECT_EQ(r["date"].asDateTime(), n.Date);
    // Decoding the column directly shows the stored form, with CR LF after each line. NoteFromRow
    // then turns the breaks into LF and drops the final one.
    EXPECT_EQ(DecompressNoteText(r["note"].asBytes()), "milk\r\nbread\r\n");

    const TNoteData back = NoteFromRow(r);
    EXPECT_EQ(back.Note, "milk\nbread");
    EXPECT_EQ(back.Sub, n.Sub);
    EXPECT_EQ(back.Date, n.Date);
}

TEST_F(ItemStoreTest, EmptyNoteReadsBackEmpty)
{
    TNoteData n = sampleNote();
    n.Note.clear();
    ASSERT_TRUE(AppendNote(db, n, sink));
    const db::Row r = onlyRow("notes");
    const db::Bytes v = r["note"].asBytes();
    // The size must be asserted first, because the next line reads four bytes.
    ASSERT_GE(v.size(), 4u);
    // The OR is 0 only if all four length bytes are 0.
    EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
    EXPECT_EQ(NoteFromRow(r).Note, "");
}

TEST_F(ItemStoreTest, NoteFromRowReportsADamagedValueAndReadsNullAsEmpty)
{
    // The length field says 16 (10 00 00 00, low byte first), but the zlib stream breaks off one
    // byte after its header.
    db.exec("insert into notes (\"key\", sub, note) values (?,?,?)",
            {"{BAD}", "bad", db::Bytes{0x10, 0x00, 0x00, 0x00, 0x78, 0x9C, 0x01}});
    // The note column is left out and so is NULL. That counts as an empty note, whereas
    // DecompressNoteText rejects a value of zero bytes.
    db.exec("insert into notes (\"key\", sub) values (?,?)", {"{NULL}", "none"});
    EXPECT_THROW(NoteFromRow(db.query("select * from notes where \"key\"='{BAD}'").row(0)), NoteCodecError);
    EXPECT_EQ(NoteFromRow(db.query("select * from notes where \"key\"='{NULL}'").row(0)).Note, "");
}

// Each append with the message the user sees when its row cannot be stored.
struct FailureCase {
    const char* table;
    // Database and sink are passed in, so one shared table of cases can work on the fixture of
    // whichever test is running.
    std::function<bool(db::Database&, MessageSink&)> append;
    const char* message;
};

// The parameter is an index into the table of cases. It is not range-checked, so the instantiation
// must pass only indexes that exist.
class AppendFailureTest : public ItemStoreTest, public ::testing::WithParamInterface<int> {
protected:
    static FailureCase failureCase(int i)
    {
        // Built on the first call and then kept. The lambdas capture nothing and make a new record
        // on each call, so no test leaves state in the table.
        static const FailureCase cases[] = {
            {"Schedules",
             [](db::Database& d, MessageSink& s) {
                 TPlanData p = samplePlan();
                 // The quotes inside the subject must appear in the message as they are, neither
                 // doubled nor escaped.
                 p.Subject = "Lunch \"Bob\"";
                 return AppendPlan(d, p, s);
             },
             "添加日程提醒\"Lunch \"Bob\"\"失败."},
            {"todolist",
             [](db::Database& d, MessageSink& s) {
                 TTodoData t = sampleTodo();
                 t.Subject = "Call Anna";
                 return AppendTodo(d, t, s);
             },
             "添加待办事项\"Call Anna\"失败."},
            {"notes",
             [](db::Database& d, MessageSink& s) {
                 TNoteData n = sampleNote();
                 n.Sub = "Ideas";
                 return AppendNote(d, n, s);
             },
             "添加便签\"Ideas\"失败."},
        };
        return cases[i];
    }
};

TEST_P(AppendFailureTest, RefusedInsertShowsTheMessageAndStoresNothing)
{
    const FailureCase c = failureCase(GetParam());
    // The trigger makes the insert itself fail while the table stays readable, so the row count
    // can still be checked.
    db.execScript(std::string("create trigger refuse before insert on \"") + c.table +
                  "\" begin select raise(abort, 'read-only'); end;");
    EXPECT_FALSE(c.append(db, sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, c.message);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(count(c.table), 0);
}

TEST_P(AppendFailureTest, MissingTableShowsTheMessage)
{
    const FailureCase c = failureCase(GetParam());
    // Here the statement has no table to work on. The count is not checked, because that query
    // would fail too.
    db.execScript(std::string("drop table \"") + c.table + "\"");
    EXPECT_FALSE(c.append(db, sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, c.message);
}

TEST_P(AppendFailureTest, FailedSaveTakesTheRowOutAgain)
{
    const FailureCase c = failureCase(GetParam());
    bool failSaves = true;
    int saves = 0;
    // The throw comes from the save that follows a successful insert, so append has to undo a row
    // that is already in the table.
    db.setChangeHook([&] {
        ++saves;
        if (failSaves)
            throw std::runtime_error("disk full");
    });
    EXPECT_FALSE(c.append(db, sink));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, c.message);
    // Reported as not stored, so no later save may write it.
    EXPECT_EQ(count(c.table), 0);

    failSaves = false;
    // Starts the count again so that the check below covers the second append alone.
    saves = 0;
    // The same append must now succeed, which shows that the failed one left nothing behind. The
    // sink still holds just the first message.
    EXPECT_TRUE(c.append(db, sink));
    EXPECT_EQ(count(c.table), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(sink.shown.size(), 1u);
}

// An entry added to the table of cases is not run until its index is added here.
INSTANTIATE_TEST_SUITE_P(AllRecords, AppendFailureTest, ::testing::Values(0, 1, 2));

TEST_F(ItemStoreTest, ImportInABatchSkipsAFailedItemAndSavesOnce)
{
    int saves = 0;
    db.setChangeHook([&] { ++saves; });
    // Refusing one subject puts the failure between two good appends.
    db.execScript("create trigger refuse before insert on Schedules when new.subject='bad' "
                  "begin select raise(abort, 'refused'); end;");
    // Creating the trigger may already have run the hook, so the count restarts before the import.
    saves = 0;
    db::Database::Batch batch(db);
    TPlanData good1 = samplePlan(), bad = samplePlan(), good2 = samplePlan();
    good1.Subject = "one";
    bad.Subject = "bad";
    good2.Subject = "two";
    EXPECT_TRUE(AppendPlan(db, good1, sink));
    // The refused row must undo only itself: "one" stays in the open batch and "two" can still be
    // added.
    EXPECT_FALSE(AppendPlan(db, bad, sink));
    EXPECT_TRUE(AppendPlan(db, good2, sink));
    // The hook waits for the commit, even though two rows are already in.
    EXPECT_EQ(saves, 0);
    batch.commit();
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "添加日程提醒\"bad\"失败.");
    const db::Query q = db.query("select subject from Schedules order by subject");
    ASSERT_EQ(q.rowCount(), 2u);
    EXPECT_EQ(q.row(0)["subject"].asText(), "one");
    EXPECT_EQ(q.row(1)["subject"].asText(), "two");
}
