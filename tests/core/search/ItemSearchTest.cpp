#include "core/search/ItemSearch.h"

#include "core/calendar/AppointmentStore.h"
#include "core/items/NoteQueries.h"
#include "core/items/TodoQueries.h"
#include "core/search/TextMatch.h"
#include "core/store/ItemStore.h"
#include "core/store/Schema.h"
#include "core/util/Messages.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tilvaro;

namespace {

const std::string kTicked = "{AAAAAAAA-0000-0000-0000-000000000001}";
const std::string kSecond = "{CCCCCCCC-0000-0000-0000-000000000003}";
const std::string kUnticked = "{BBBBBBBB-0000-0000-0000-000000000002}";

DateTime At(int y, int m, int d, int h = 0, int n = 0)
{
    return *DateTime::make(y, m, d, h, n, 0);
}

struct Fixture {
    std::unique_ptr<db::Database> db = std::make_unique<db::Database>();
    SilentMessageSink sink;
    int counter = 0;

    Fixture() { CreateSchema(*db); }

    std::string key()
    {
        char buf[40];
        std::snprintf(buf, sizeof buf, "{00000000-0000-4000-8000-%012d}", ++counter);
        return buf;
    }
    void plan(const std::string& subject, DateTime start, const std::string& notes = "",
              const std::string& cal = kTicked)
    {
        TPlanData p;
        p.Key = key();
        p.CalKey = cal;
        p.Subject = subject;
        p.Notes = notes;
        p.Start = start;
        ASSERT_TRUE(AppendPlan(*db, p, sink));
    }
    void todo(const std::string& subject, DateTime created, const std::string& notes = "",
              const std::string& cal = kTicked)
    {
        TTodoData t;
        t.Key = key();
        t.CalKey = cal;
        t.Subject = subject;
        t.Notes = notes;
        t.CreationDate = created;
        t.CompletionDate = created;
        ASSERT_TRUE(AppendTodo(*db, t, sink));
    }
    void note(const std::string& caption, DateTime date, const std::string& text,
              const std::string& cal = kTicked)
    {
        ASSERT_TRUE(AppendNote(*db, TNoteData{key(), cal, caption, date, text}, sink));
    }
};

std::vector<std::string> Subjects(const SearchResult& r)
{
    std::vector<std::string> out;
    for (const SearchHit& h : r.hits)
        out.push_back(h.subject);
    return out;
}

using Names = std::vector<std::string>;

} // namespace

TEST(FoldCase, FoldsEveryScriptAndToleratesDamagedText)
{
    struct Case {
        const char* a;
        const char* b;
    };
    // Pairs that must fold to the same text.
    const Case same[] = {
        {"Müller", "MÜLLER"}, {"σοφία", "ΣΟΦΊΑ"},
        {"σοφίας", "ΣΟΦΊΑΣ"}, // a final sigma folds like any other
        {"привет", "ПРИВЕТ"}, {"straße", "STRASSE"},
        {"abc", "ＡＢＣ"}, // full-width letters
        {"中秋节", "中秋节"},
    };
    for (const Case& c : same)
        EXPECT_EQ(FoldCase(c.a), FoldCase(c.b)) << c.a << " / " << c.b;
    EXPECT_EQ(FoldCase("Plain ASCII 100%_\"x\""), "plain ascii 100%_\"x\"");
    // Bytes that are not UTF-8 (a foreign write) fold to the replacement
    // character instead of failing or swallowing the rest.
    EXPECT_EQ(FoldCase("A\xff"
                       "B"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(FoldCase("\xC3"), "\xEF\xBF\xBD");
}

TEST(ItemSearch, AppointmentKeywordsArePlainTextWithoutRegardToCase)
{
    Fixture f;
    f.plan("Dentist appointment", At(2026, 4, 10, 9), "Dr. Müller, room 5");
    f.plan("Meeting 100% sure", At(2026, 1, 2, 10));
    f.plan("Team_lunch", At(2026, 1, 3, 12));
    f.plan("Teamxlunch", At(2026, 1, 3, 13));
    f.plan("Say \"hello\" to Ann", At(2026, 1, 4, 8));
    f.plan("σοφία lecture", At(2026, 1, 5, 18));
    f.plan("Привет party", At(2026, 1, 6, 20));
    f.plan("中秋节 dinner", At(2026, 9, 25, 19));
    f.plan("Hidden dentist", At(2026, 4, 1, 9), "", kUnticked);
    f.plan("Deleted dentist", At(2026, 4, 2, 9));
    f.db->exec("update Schedules set delflag=1 where subject='Deleted dentist'");

    struct Case {
        const char* keyword;
        Names expected;
    };
    const Case cases[] = {
        {"dentist", {"Dentist appointment"}},
        {"DENTIST APP", {"Dentist appointment"}},
        {"müller", {"Dentist appointment"}}, // in the notes
        {"MÜLLER", {"Dentist appointment"}},
        {"%", {"Meeting 100% sure"}},
        {"_", {"Team_lunch"}},
        {"m_l", {"Team_lunch"}}, // as LIKE would have it, "Teamxlunch" too
        {"\"hello\"", {"Say \"hello\" to Ann"}},
        {"\"", {"Say \"hello\" to Ann"}},
        {"ΣΟΦΊΑ", {"σοφία lecture"}},
        {"пРИВЕТ", {"Привет party"}},
        {"秋", {"中秋节 dinner"}},
        {"nothing like it", {}},
        {"",
         {"Meeting 100% sure", "Team_lunch", "Teamxlunch", "Say \"hello\" to Ann", "σοφία lecture",
          "Привет party", "Dentist appointment", "中秋节 dinner"}},
    };
    for (const Case& c : cases) {
        const SearchResult r = SearchItems(*f.db, SearchKind::Appointments, {kTicked}, c.keyword);
        EXPECT_EQ(Subjects(r), c.expected) << "keyword " << c.keyword;
        EXPECT_FALSE(r.error);
    }
    const SearchResult r = SearchItems(*f.db, SearchKind::Appointments, {kTicked}, "dentist");
    ASSERT_EQ(r.hits.size(), 1u);
    EXPECT_EQ(r.hits[0].kind, SearchKind::Appointments);
    EXPECT_EQ(r.hits[0].calKey, kTicked);
    EXPECT_EQ(r.hits[0].date, At(2026, 4, 10, 9));
    EXPECT_EQ(r.hits[0].key.size(), 38u);
}

TEST(ItemSearch, OnlyTheTickedCalendarsInStartThenCalendarOrder)
{
    Fixture f;
    f.plan("b second calendar", At(2026, 1, 1, 9), "", kSecond);
    f.plan("a first calendar", At(2026, 1, 1, 9), "", kTicked);
    f.plan("earlier", At(2025, 12, 31, 23, 59), "", kSecond);
    f.plan("unticked", At(2025, 1, 1), "", kUnticked);
    EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::Appointments, {kSecond, kTicked}, "")),
              (Names{"earlier", "a first calendar", "b second calendar"}));
    EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::Appointments, {kSecond}, "")),
              (Names{"earlier", "b second calendar"}));
    // No calendar ticked: nothing, and no error.
    const SearchResult none = SearchItems(*f.db, SearchKind::Appointments, {}, "");
    EXPECT_TRUE(none.hits.empty());
    EXPECT_FALSE(none.error);
}

TEST(ItemSearch, TodoItemsMatchSubjectAndNotesInCreationOrder)
{
    Fixture f;
    f.todo("Buy MILK", At(2026, 3, 2, 9));
    f.todo("Call the bank", At(2026, 3, 1, 9), "ask about the Überweisung");
    f.todo("Renew passport", At(2026, 2, 1, 9), "", kUnticked);
    EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::TodoItems, {kTicked}, "milk")), (Names{"Buy MILK"}));
    EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::TodoItems, {kTicked}, "ÜBERWEISUNG")),
              (Names{"Call the bank"}));
    EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::TodoItems, {kTicked}, "")),
              (Names{"Call the bank", "Buy MILK"}));
    EXPECT_TRUE(SearchItems(*f.db, SearchKind::TodoItems, {kTicked}, "passport").hits.empty());
}

TEST(ItemSearch, NotesMatchTheirTextOrDateAsTyped)
{
    Fixture f;
    f.note("Router", At(2026, 12, 30, 8), "Wi-Fi password: hunter2\nsecond line");
    f.note("Shopping", At(2027, 1, 2, 10), "eggs, flour");
    f.note("Plans", At(2027, 1, 3, 11), "visit Anna");
    f.note("Secret", At(2026, 5, 1), "Wi-Fi elsewhere", kUnticked);
    struct Case {
        const char* keyword;
        Names expected;
    };
    const Case cases[] = {
        {"Wi-Fi", {"Router"}},           {"wi-fi", {}},                      // notes are case-sensitive
        {"hunter2\nsecond", {"Router"}}, {"2027-01", {"Shopping", "Plans"}}, // the date's text
        {"10:00:00", {"Shopping"}},      {"", {"Router", "Shopping", "Plans"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Subjects(SearchItems(*f.db, SearchKind::Notes, {kTicked}, c.keyword)), c.expected)
            << "keyword " << c.keyword;
}

TEST(ItemSearch, DamagedValuesAreLeftOutAndDatabaseErrorsSaid)
{
    Fixture f;
    f.note("Good", At(2026, 1, 1), "needle here");
    f.note("Broken", At(2026, 1, 2), "needle too");
    f.note("Also good", At(2026, 1, 3), "needle again");
    // A text that cannot be inflated (a foreign write or a damaged file).
    f.db->exec("update notes set note=x'10000000789c0000' where sub='Broken'");
    SearchResult r = SearchItems(*f.db, SearchKind::Notes, {kTicked}, "needle");
    EXPECT_EQ(Subjects(r), (Names{"Good", "Also good"}));
    EXPECT_EQ(r.unreadableNotes, 1);
    EXPECT_FALSE(r.error);
    // Without a keyword no text is read, so every note is listed.
    EXPECT_EQ(SearchItems(*f.db, SearchKind::Notes, {kTicked}, "").hits.size(), 3u);

    f.plan("Readable", At(2026, 1, 1));
    f.plan("Bad start", At(2026, 1, 2));
    f.db->exec("update Schedules set starttime='not a date' where subject='Bad start'");
    std::vector<std::string> damaged;
    r = SearchItems(*f.db, SearchKind::Appointments, {kTicked}, "",
                    [&](std::string_view key, const std::string&) { damaged.emplace_back(key); });
    EXPECT_EQ(Subjects(r), (Names{"Readable"}));
    EXPECT_EQ(damaged.size(), 1u);

    f.db->exec("drop table todolist");
    r = SearchItems(*f.db, SearchKind::TodoItems, {kTicked}, "x");
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->find("todolist"), std::string::npos) << *r.error;
}

// A lunar row keeps a lunar month and day in its start's fields: 8/15 stored
// in 2026 is the Mid-Autumn festival, 25 September 2026.
TEST(ItemSearch, ALunarAppointmentIsListedOnItsGregorianDay)
{
    Fixture f;
    f.plan("Mid-Autumn", At(2026, 8, 15, 19, 0));
    f.db->exec("update Schedules set BeforeStyle=1, recurrenceType=4");
    const SearchResult r = SearchItems(*f.db, SearchKind::Appointments, {kTicked}, "autumn");
    ASSERT_EQ(r.hits.size(), 1u);
    EXPECT_EQ(r.hits[0].date, At(2026, 9, 25, 19, 0));
}
