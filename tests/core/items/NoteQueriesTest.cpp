/*
 * Checks the storing, reading, listing, updating and deleting of notes, and the captions and texts
 * made from them. Each database test creates its own tables, inserts notes through the helper and
 * then reads them back through the functions under test or through direct SQL. A message recorder
 * stands in for the user interface, so a test can tell a silent refusal from a reported failure.
 */
#include "core/items/NoteQueries.h"

#include "ItemsFixture.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

TNoteData Note(const std::string& key, const std::string& sub, DateTime date, const std::string& text,
               const std::string& cal = kCalA)
{
    return TNoteData{key, cal, sub, date, text};
}

// ASSERT macros need a function returning void. A failure here leaves just this helper; the
// calling test carries on.
void Add(db::Database& db, const TNoteData& n)
{
    MessageRecorder rec;
    ASSERT_TRUE(InsertNote(db, n, rec));
    ASSERT_TRUE(rec.messages.empty());
}

std::vector<std::string> Keys(const std::vector<TNoteData>& notes)
{
    std::vector<std::string> out;
    for (const auto& n : notes)
        out.push_back(n.Key);
    return out;
}

} // namespace

// Two cases look alike but differ: an empty first line with text further down keeps the previous
// caption, while a text of nothing but blanks and line breaks gives "[blank]". Trimming also
// removes the carriage return of a "\r\n" break.
TEST(NoteCaption, FollowsTheFirstLine)
{
    struct Case {
        const char* text;
        const char* previous;
        const char* caption;
    };
    const Case cases[] = {
        {"  shopping  \n  milk", "old", "shopping"}, // first line, trimmed
        {"\nlater lines", "old", "old"},             // empty first line keeps the caption
        {"   \t\nsecond", "old", "old"},             // a first line of blanks is empty too
        {"", "old", "[blank]"},
        {"  \n\t\n ", "old", "[blank]"},
        {"one\r\ntwo", "old", "one"},
        {"single", "", "single"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteCaption(c.text, c.previous), c.caption) << '"' << c.text << '"';
}

TEST(NoteText, StoredInLineFormAndReadBackAsTheEditorShowsIt)
{
    auto db = NewItemsDb();
    // The text has 3 bytes but its line form has 6, which is what two lines take when each is
    // closed by a two-byte break: 1 + 2 + 1 + 2.
    Add(*db, Note("k", "s", At(2008, 5, 1), "a\nb"));
    // Stored: 4 bytes of the line form's length (6), then one zlib stream.
    const db::Bytes stored = db->query("select note from notes").row(0)["note"].asBytes();
    // Four length bytes and the two-byte zlib header make 6, so more must follow; this also covers
    // the indexing below.
    ASSERT_GT(stored.size(), 6u);
    EXPECT_EQ(stored[0], 6);
    // The length is stored low byte first, so a small number leaves the other three bytes 0.
    EXPECT_EQ(stored[1] | stored[2] | stored[3], 0);
    EXPECT_EQ(stored[4], 0x78); // zlib header

    const struct {
        const char* text;
        const char* readBack;
    } cases[] = {
        {"a\nb", "a\nb"},
        {"", ""},
        {"tab\there\n\nblank line kept", "tab\there\n\nblank line kept"},
        {"ends with break\n", "ends with break\n"},
        {"ends with an empty line\n\n", "ends with an empty line\n\n"},
        {"中文 note", "中文 note"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // A new key per case lets the notes share one database without clashing.
        const std::string key = "n" + std::to_string(i++);
        Add(*db, Note(key, "s", At(2008, 5, 1), c.text));
        const auto n = ReadNote(*db, key);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->Note, c.readBack);
    }
}

TEST(NoteText, DamagedStoredTextThrowsAndMissingNoteIsNothing)
{
    auto db = NewItemsDb();
    Add(*db, Note("k", "s", At(2008, 5, 1), "hello world"));
    // The length and the zlib header look right here, but the data after them is broken. The
    // second value, two bytes, is too short even for the length. Both throw, while an unknown key
    // simply gives no note.
    db->exec("update notes set note=? where \"key\"='k'", {db::Bytes{11, 0, 0, 0, 0x78, 0x9c, 1, 2, 3}});
    EXPECT_ANY_THROW(ReadNote(*db, "k"));
    db->exec("update notes set note=? where \"key\"='k'", {db::Bytes{1, 2}});
    EXPECT_ANY_THROW(ReadNote(*db, "k"));
    EXPECT_FALSE(ReadNote(*db, "none"));

    MessageRecorder rec;
    // The stored text is still the damaged one, so deleting must work without reading it.
    ASSERT_TRUE(DeleteNote(*db, "k", rec));
    EXPECT_FALSE(ReadNote(*db, "k")); // deleted notes are not read
}

// The rows are inserted out of date order to show that the list sorts them. The selected day runs
// from 00:00:00 to 23:59:59, and both extremes are among the notes.
TEST(NotesList, AllOrTheSelectedDayOldestFirst)
{
    auto db = NewItemsDb();
    Add(*db, Note("today-late", "b", At(2008, 5, 2, 23, 59, 59), "x"));
    Add(*db, Note("yesterday", "a", At(2008, 5, 1, 12), "x"));
    Add(*db, Note("today-early", "c", At(2008, 5, 2), "x"));
    Add(*db, Note("other-cal", "d", At(2008, 5, 2, 8), "x", kCalB));
    Add(*db, Note("deleted", "e", At(2008, 5, 2, 9), "x"));
    MessageRecorder rec;
    ASSERT_TRUE(DeleteNote(*db, "deleted", rec));

    using V = std::vector<std::string>;
    EXPECT_EQ(Keys(LoadNoteItems(*db, {kCalA}, true, {2008, 5, 2})),
              (V{"yesterday", "today-early", "today-late"}));
    EXPECT_EQ(Keys(LoadNoteItems(*db, {kCalA}, false, {2008, 5, 2})), (V{"today-early", "today-late"}));
    EXPECT_EQ(Keys(LoadNoteItems(*db, {kCalA, kCalB}, false, {2008, 5, 2})),
              (V{"today-early", "other-cal", "today-late"}));
    EXPECT_TRUE(LoadNoteItems(*db, {}, true, {2008, 5, 2}).empty());
    // With no calendar there is no statement to run at all, so an empty key list never reaches the
    // database.
    EXPECT_FALSE(NotesListStatement({}, true, {}).has_value());

    const auto one = LoadNoteItems(*db, {kCalA}, false, {2008, 5, 1});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Sub, "a");
    EXPECT_EQ(one[0].CalKey, kCalA);
    EXPECT_EQ(one[0].Date, At(2008, 5, 1, 12));
    EXPECT_TRUE(one[0].Note.empty()); // the list does not read texts
}

// An empty text, an empty subject and a date on day 0 each mean "leave as stored". The calendar
// has its own marker for that, kKeepCalendar, since an empty calendar key is refused.
TEST(NoteUpdate, EachEmptyArgumentKeepsWhatIsStored)
{
    struct Case {
        const char* name;
        std::string text, calKey, subject;
        DateTime date;
        std::string wantText, wantCal, wantSub;
        DateTime wantDate;
    };
    const DateTime d0 = At(2008, 5, 1, 10);
    const DateTime d1 = At(2008, 6, 2, 11);
    const Case cases[] = {
        {"keep all", "", kKeepCalendar, "", DateTime{}, "old text", kCalA, "old", d0},
        {"text only", "new text", kKeepCalendar, "", DateTime{}, "new text", kCalA, "old", d0},
        {"all", "new", kCalB, "new sub", d1, "new", kCalB, "new sub", d1},
        // The panel saves an emptied note like this: the old text stays.
        {"emptied", "", kKeepCalendar, "[blank]", DateTime{}, "old text", kCalA, "[blank]", d0},
        // A date on day 0 keeps, whatever its time of day.
        {"day zero", "t", kKeepCalendar, "", DateTime::fromSeconds(3600), "t", kCalA, "old", d0},
    };
    for (const Case& c : cases) {
        // A new database per case keeps one update from changing the starting values of the next.
        auto db = NewItemsDb();
        Add(*db, Note("k", "old", d0, "old text"));
        MessageRecorder rec;
        TNoteData current;
        ASSERT_TRUE(UpdateNote(*db, "k", c.text, c.calKey, c.date, c.subject, rec, current)) << c.name;
        const auto n = ReadNote(*db, "k");
        ASSERT_TRUE(n);
        EXPECT_EQ(n->Note, c.wantText) << c.name;
        EXPECT_EQ(n->CalKey, c.wantCal) << c.name;
        EXPECT_EQ(n->Sub, c.wantSub) << c.name;
        EXPECT_EQ(n->Date, c.wantDate) << c.name;
        EXPECT_EQ(current.Key, "k");
        EXPECT_EQ(current.Sub, c.wantSub) << c.name;
        EXPECT_EQ(current.CalKey, c.wantCal) << c.name;
        EXPECT_EQ(current.Date, c.wantDate) << c.name;
        // The record handed back carries the text as passed in, not as stored: in the "emptied"
        // case it is empty although the database still holds "old text".
        EXPECT_EQ(current.Note, c.text) << c.name;
        EXPECT_TRUE(rec.messages.empty());
    }
}

TEST(NoteUpdate, MissingRowEmptyCalendarAndFailedWrite)
{
    auto db = NewItemsDb();
    Add(*db, Note("k", "old", At(2008, 5, 1), "old text"));
    MessageRecorder rec;
    TNoteData current;
    current.Sub = "untouched";
    // Updating a note that does not exist counts as success. The record gets the key, and its
    // other fields stay as they were.
    EXPECT_TRUE(UpdateNote(*db, "gone", "x", kKeepCalendar, {}, "s", rec, current));
    EXPECT_EQ(current.Key, "gone");
    EXPECT_EQ(current.Sub, "untouched");
    // An empty calendar key returns false without a message and leaves the row unchanged.
    EXPECT_FALSE(UpdateNote(*db, "k", "x", "", {}, "s", rec, current));
    EXPECT_EQ(ReadNote(*db, "k")->Note, "old text");
    EXPECT_TRUE(rec.messages.empty());

    // From here on the hook throws on each change, so the update, the insert and the delete all
    // fail. The recorder is not cleared in between, which is why the expected message counts run
    // 1, 2, 3. Texts are compared exactly, trailing blanks included.
    db->setChangeHook([] { throw db::DbError("disk full"); });
    EXPECT_FALSE(UpdateNote(*db, "k", "x", kKeepCalendar, {}, "s", rec, current));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Save notes erro");
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Information);

    EXPECT_FALSE(InsertNote(*db, Note("n", "s", At(2008, 5, 1), "t"), rec));
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1].text, "Save notes erro ");

    EXPECT_FALSE(DeleteNote(*db, "k", rec));
    ASSERT_EQ(rec.messages.size(), 3u);
    EXPECT_EQ(rec.messages[2].text, "Delete note error.\rPlease try again  ");
}

// The subject's date is two digits each for year, month and day, with zeros kept: 1 May 2008 gives
// 080501. The time of day plays no part.
TEST(NoteTexts, SubjectsDatesAndQuestion)
{
    EXPECT_EQ(NewNoteSubject(At(2008, 5, 1, 13, 5)), "New Note 080501");
    EXPECT_EQ(NewNoteSubject(At(2010, 12, 31)), "New Note 101231");
    EXPECT_EQ(NoteDateText(At(2008, 5, 1, 13, 5, 9)), "2008-05-01 13:05:09");
    EXPECT_EQ(DeleteNoteQuestion("shopping"), "Delete the Note?\r.\"shopping\"");
}
