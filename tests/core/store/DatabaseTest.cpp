/*
 * Exercises the SQLite-backed Database through its public calls: typed field reads, images, the
 * change hook, bound parameters, cursors and change counts. Each test builds its own table t
 * through sampleDb, so none depends on another's rows or order. Writes go in through exec,
 * execScript, a cursor, a Batch or the raw sqlite3 handle, and what they did is read back through
 * query or the counts. The last two tests pin down what a cache may rely on: changeCount covers
 * the whole content, changeCountOf a single table.
 */
#include "core/store/Database.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::db;

namespace {

// SQLite has no boolean or datetime storage: both names give a column numeric affinity. That is
// why plain number literals can be put into At below, and why the default 0 of delflag stands for
// False.
std::unique_ptr<Database> sampleDb()
{
    auto db = std::make_unique<Database>();
    db->execScript("create table t (Key text, Show boolean, At datetime, N integer, B blob, "
                   "delflag boolean not null default 0)");
    return db;
}

} // namespace

// Names are spelled in other cases than in the create statement ("T", "SHOW", "DELFLAG"), so
// lookup has to ignore case both when writing and when reading.
TEST(Database, FieldsByNameWithTheOldEnginesConversions)
{
    auto db = sampleDb();
    auto t = db->openTable("T");
    // A cursor write runs in this order: append starts a row, the setters fill it, post stores it.
    // An edit of an existing row ends with the same post.
    t.append();
    t.setText("key", "{A}");
    t.setBool("SHOW", true);
    t.setText("at", "");
    t.setInt("n", 7);
    t.post();
    const Query q = db->query("select * from t where Key=?", {"{A}"});
    // ASSERT rather than EXPECT, because row(0) below needs a row to exist.
    ASSERT_EQ(q.rowCount(), 1u);
    const Row& r = q.row(0);
    EXPECT_EQ(r["show"].asText(), "True");
    EXPECT_EQ(r["DELFLAG"].asText(), "False"); // the column default
    EXPECT_TRUE(r["At"].isNull());             // empty text made the date-time NULL
    // NULL reads as empty text, so asText alone cannot tell a NULL; isNull can.
    EXPECT_EQ(r["At"].asText(), "");
    EXPECT_EQ(r["n"].asInt(), 7);
    // An unknown column throws instead of reading as NULL, so a misspelt name cannot pass for an
    // empty field.
    EXPECT_THROW((void)r["missing"], DbError);
}

TEST(Database, ImageRoundTripAndDamagedImage)
{
    auto db = sampleDb();
    // The date-time is bound as a typed parameter and has to come back equal from the copy, noon
    // included.
    db->exec("insert into t (Key, At) values (?, ?)", {"{B}", *DateTime::make(2008, 1, 1, 12)});
    const Bytes image = db->image();
    auto copy = Database::fromImage(image);
    const Query q = copy->query("select At from t");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.row(0)["At"].asDateTime(), *DateTime::make(2008, 1, 1, 12));

    // An SQLite file begins with a 100-byte header. Keeping just that leaves a good header without
    // the pages it describes, so looking at the header alone would not catch the damage.
    Bytes damaged(image.begin(), image.begin() + 100);
    EXPECT_THROW(Database::fromImage(damaged), DbError);
    // The opposite damage: a plausible size of 4096 bytes, but no SQLite header at the start.
    EXPECT_THROW(Database::fromImage(Bytes(4096, 0x5A)), DbError);
}

// Traces the hook's counter: one insert makes it 1, a query leaves it at 1, a committed batch of
// five inserts makes it 2, and a batch that is rolled back leaves it at 2.
TEST(Database, ChangeHookRunsOncePerChangeAndOncePerBatch)
{
    auto db = sampleDb();
    int saves = 0;
    db->setChangeHook([&] { ++saves; });
    db->exec("insert into t (Key) values (?)", {"{1}"});
    (void)db->query("select * from t");
    EXPECT_EQ(saves, 1);
    {
        // The inner scope ends the batch before the counter is checked.
        Database::Batch batch(*db);
        for (int i = 0; i < 5; ++i)
            db->exec("insert into t (Key) values (?)", {std::to_string(i)});
        batch.commit();
    }
    EXPECT_EQ(saves, 2);
    {
        // Without a commit, leaving the scope destroys the batch and rolls its insert back, so
        // there is nothing for the hook to report.
        Database::Batch batch(*db);
        db->exec("insert into t (Key) values ('rolled back')");
    }
    EXPECT_EQ(saves, 2);
    // One single insert plus the five of the committed batch; the rolled-back row is not among
    // them.
    EXPECT_EQ(db->query("select * from t").rowCount(), 6u);
}

// Pasted between double quotes, this text would close the quote, add a condition true for every
// row and comment out the rest. Bound, it is plain data: searching for x finds no row, searching
// for the whole text finds the one.
TEST(Database, ParametersAreNeverSQL)
{
    auto db = sampleDb();
    db->exec("insert into t (Key) values (?)", {"x\" or 1=1 --"});
    EXPECT_EQ(db->query("select * from t where Key=?", {"x"}).rowCount(), 0u);
    EXPECT_EQ(db->query("select * from t where Key=?", {"x\" or 1=1 --"}).rowCount(), 1u);
}

TEST(Database, CursorEditAndDelete)
{
    auto db = sampleDb();
    for (const char* k : {"a", "b", "c"})
        db->exec("insert into t (Key) values (?)", {k});
    auto t = db->openTable("t");
    ASSERT_EQ(t.rowCount(), 3u);
    // The rows are a, b, c. first and next land on b, which becomes B; going back to first then
    // deletes a, so B and c remain.
    t.first();
    t.next();
    t.edit();
    t.setText("Key", "B");
    t.post();
    t.first();
    t.deleteRow();
    // SQLite compares text by bytes unless told otherwise, so upper-case B (66) sorts before
    // lower-case c (99).
    const Query q = db->query("select Key from t order by Key");
    ASSERT_EQ(q.rowCount(), 2u);
    EXPECT_EQ(q.row(0)["key"].asText(), "B");
    EXPECT_EQ(q.row(1)["key"].asText(), "c");
    // The argument has to be the name of an existing table: a name with a second statement
    // attached is refused with the same error as an unknown one.
    EXPECT_THROW(db->openTable("t; drop table t"), DbError);
    EXPECT_THROW(db->openTable("nosuch"), DbError);
}

// A data file written by another program may hold any number in any column.
// Numbers that no int64_t or no date of the years 1 to 9999 can hold are
// damaged values: reading them is a DbError, as for a text that is no number.
TEST(Database, NumbersOutOfRangeAreDamagedValues)
{
    struct Case {
        const char* column;
        const char* literal;
        const char* text; // asText still shows what is there
        // Whether the typed read succeeds: asInt for N, the two date-time reads for At.
        bool valid;
    };
    // The limits are tried from both sides. -9223372036854775808.0 is the lowest int64_t and fits,
    // 9223372036854775808.0 is one above the highest and does not. Day numbers fit from -693593
    // (0001-01-01) up to the end of day 2958465 (9999-12-31), where .5 means noon; -693594 and
    // 2958466 are one day outside and show as bare numbers. A fraction in N is no damage, and
    // 9e999 overflows a double to infinity.
    const Case cases[] = {
        {"N", "2.5", "2.5", true},
        {"N", "-9223372036854775808.0", "-9.223372036854776e+18", true},
        {"N", "9223372036854775808.0", "9.223372036854776e+18", false},
        {"N", "1e300", "1e+300", false},
        {"N", "-1e300", "-1e+300", false},
        {"N", "9e999", "inf", false},
        {"At", "-693593", "0001-01-01", true},
        {"At", "2958465.5", "9999-12-31 12:00:00", true},
        {"At", "-693594", "-693594", false},
        {"At", "2958466", "2958466", false},
        {"At", "1e300", "1e+300", false},
        {"At", "-9e999", "-inf", false},
        {"At", "9223372036854775807", "9223372036854775807", false},
    };
    auto db = sampleDb();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        // Emptying the table first makes row(0) the row of this case.
        db->execScript("delete from t");
        // The literal is put into the SQL text, not bound, so SQLite's own parser turns it into
        // the stored number, infinity included.
        db->execScript(std::string("insert into t (Key, ") + c.column + ") values ('k', " + c.literal + ")");
        // Held by value, as the Query is a temporary that ends with this statement.
        const Row r = db->query("select * from t").row(0);
        const FieldRef f = r[c.column];
        EXPECT_EQ(f.asText(), c.text);
        // Wrapped in std::string so that == compares the characters and not two pointers.
        if (std::string(c.column) == "N") {
            if (c.valid)
                EXPECT_NO_THROW((void)f.asInt());
            else
                EXPECT_THROW((void)f.asInt(), DbError);
        } else if (c.valid) {
            EXPECT_NO_THROW((void)f.asOptionalDateTime());
        } else {
            // The optional read has to throw as well: returning nothing would make a damaged value
            // look like an empty one.
            EXPECT_THROW((void)f.asOptionalDateTime(), DbError);
            EXPECT_THROW((void)f.asDateTime(), DbError);
        }
    }
}

// What is read at one change count is what the database holds while the count
// stays, so every way the content can change has to move it, and reading must
// not (else nothing kept would ever be used).
TEST(Database, ChangeCountMovesOnEveryKindOfChange)
{
    // Built once, outside the cases; the case that replaces the image captures it by reference.
    const Bytes otherImage = [] {
        auto other = sampleDb();
        other->exec("insert into t (Key) values ('{OTHER}')");
        return other->image();
    }();
    // The change is a function, not an SQL text, because batches, cursors, images and the raw
    // handle cannot be expressed as one statement.
    struct Case {
        const char* name;
        std::function<void(Database&)> change;
    };
    const std::vector<Case> cases = {
        {"an insert", [](Database& db) { db.exec("insert into t (Key) values ('{X}')"); }},
        {"an update that matches no row", [](Database& db) { db.exec("update t set N=1 where Key='none'"); }},
        {"a schema change", [](Database& db) { db.exec("create index t_n on t (N)"); }},
        {"a committed batch",
         [](Database& db) {
             Database::Batch b(db);
             db.exec("delete from t");
             b.commit();
         }},
        {"a rolled-back batch",
         [](Database& db) {
             // The count read inside the batch must not stand for what the
             // rollback brings back.
             uint64_t inside = 0;
             // The throw leaves the scope with b uncommitted, so b is destroyed and rolled back
             // before the handler is entered. The count read afterwards is therefore the one after
             // the rollback.
             try {
                 Database::Batch b(db);
                 db.exec("delete from t");
                 inside = db.changeCount();
                 throw DbError("stop");
             } catch (const DbError&) {
             }
             EXPECT_NE(db.changeCount(), inside);
         }},
        {"a statement that fails half-way",
         [](Database& db) {
             // abs of the lowest int64_t has no positive counterpart, so SQLite reports an integer
             // overflow at the second row, after the first was inserted. The statement's work is
             // undone, yet the count must have moved.
             EXPECT_THROW(
                 db.exec("insert into t (Key, N) values ('{Y}', 1), ('{Z}', abs(-9223372036854775807-1))"),
                 DbError);
         }},
        {"a script", [](Database& db) { db.execScript("create table u (x)"); }},
        {"a failing script",
         [](Database& db) { EXPECT_THROW(db.execScript("create table v (x); nonsense"), DbError); }},
        {"a vacuum", [](Database& db) { db.vacuum(); }},
        {"a new image", [&otherImage](Database& db) { db.replaceImage(otherImage); }},
        {"emptied", [](Database& db) { db.clear(); }},
        {"a cursor's edit",
         [](Database& db) {
             auto c = db.openTable("t");
             c.first();
             c.edit();
             c.setInt("N", 5);
             c.post();
         }},
        {"a cursor's append",
         [](Database& db) {
             auto c = db.openTable("t");
             c.append();
             c.setText("Key", "{C}");
             c.post();
         }},
        {"a cursor's delete",
         [](Database& db) {
             auto c = db.openTable("t");
             c.first();
             c.deleteRow();
         }},
        {"a write through the handle",
         [](Database& db) {
             // This write passes none of Database's own methods, so a count raised only inside
             // exec or post would miss it.
             ASSERT_EQ(sqlite3_exec(db.handle(), "update t set N=4", nullptr, nullptr, nullptr), SQLITE_OK);
         }},
        {"a write through a query", [](Database& db) { (void)db.query("delete from t returning Key"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case, since some of them empty or replace the whole content.
        auto db = sampleDb();
        // One row has to be there for the updates, deletes and cursor edits to hit.
        db->exec("insert into t (Key, N) values ('{A}', 1)");
        const uint64_t before = db->changeCount();
        const uint64_t beforeT = db->changeCountOf("t");
        (void)db->query("select * from t");
        db->forEachRow("select Key from t", {}, [](const Row&) { return true; });
        (void)db->image();
        EXPECT_EQ(db->changeCount(), before) << "a read moved it";
        EXPECT_EQ(db->changeCountOf("t"), beforeT) << "a read moved it";
        c.change(*db);
        // Greater, not merely different: if a new image or clear set the count back, it could
        // reach an older value again and outdated results would look current.
        EXPECT_GT(db->changeCount(), before);
        // What changes the table's rows moves the table's count too (an
        // update that matches nothing changes nothing there).
        if (std::string(c.name) != "an update that matches no row") {
            EXPECT_GT(db->changeCountOf("t"), beforeT);
        }
    }

    // Two databases never share a name, however they are made.
    auto a = sampleDb();
    // Same content, and the counts of two databases may well be equal, so only the id tells which
    // one a kept result belongs to.
    auto b = Database::fromImage(a->image());
    EXPECT_NE(a->id(), b->id());
}

// A table's count stays while only other tables' rows change, so what is
// kept of one table outlives the edits of another; whatever the engine does
// not name row by row moves every table's count.
TEST(Database, ATablesChangeCountFollowsItsRowsAndWhatChangesEverything)
{
    struct Case {
        const char* name;
        const char* sql; // run with exec, or through the handle when viaHandle
        bool movesT;
        bool movesU;
        // Defaults to false, so only the case that writes through the handle has to set it.
        bool viaHandle = false;
    };
    // The trigger case inserts N = -1, which is below 0, so t_neg writes to u as well. A delete
    // without a where clause lets SQLite drop all rows without visiting them, so no row names the
    // table and both counts have to move; the schema change and the undone statement move both for
    // the same lack of named rows.
    const Case cases[] = {
        {"an insert into t", "insert into t (Key) values ('{X}')", true, false},
        {"an update of a row of t", "update t set N=2 where Key='{A}'", true, false},
        {"a delete of a row of t", "delete from t where Key='{A}'", true, false},
        {"an update that matches no row", "update t set N=1 where Key='none'", false, false},
        {"a write of t through the handle", "update t set N=4", true, false, true},
        {"a trigger that writes u", "insert into t (Key, N) values ('{T}', -1)", true, true},
        {"a delete of the whole table", "delete from t", true, true},
        {"a schema change", "create index t_n on t (N)", true, true},
        {"a statement that fails half-way",
         "insert into t (Key, N) values ('{Y}', 1), ('{Z}', abs(-9223372036854775807-1))", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = sampleDb();
        db->execScript("create table u (x integer); create trigger t_neg after insert on t when new.N < 0 "
                       "begin insert into u (x) values (new.N); end");
        // N is 1, so the trigger stays quiet and u is still empty when the counts are taken.
        db->exec("insert into t (Key, N) values ('{A}', 1)");
        const uint64_t t = db->changeCountOf("t");
        const uint64_t u = db->changeCountOf("u");
        if (c.viaHandle) {
            ASSERT_EQ(sqlite3_exec(db->handle(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            // The half-way case is meant to throw; its counts are checked below like those of the
            // others.
            try {
                db->exec(c.sql);
            } catch (const DbError&) {
            }
        }
        // Comparing against the flag also checks the other direction: a count that should stay
        // must not move.
        EXPECT_EQ(db->changeCountOf("t") > t, c.movesT);
        EXPECT_EQ(db->changeCountOf("u") > u, c.movesU);
        // The engine's names are not case-sensitive.
        EXPECT_EQ(db->changeCountOf("T"), db->changeCountOf("t"));
    }
    // A rolled-back batch brings rows back without naming them.
    auto db = sampleDb();
    db->execScript("create table u (x integer)");
    // The batch below writes only to t, yet it is the count of u that is watched: after a rollback
    // every table counts as changed.
    const uint64_t u = db->changeCountOf("u");
    try {
        Database::Batch b(*db);
        db->exec("insert into t (Key) values ('{R}')");
        throw DbError("stop");
    } catch (const DbError&) {
    }
    EXPECT_GT(db->changeCountOf("u"), u);
}
