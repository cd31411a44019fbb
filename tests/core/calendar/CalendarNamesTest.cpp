/*
 * Checks the rules for calendar names: which ones the editor accepts, the exact message texts, and
 * how a name becomes an icon file name. The cases sit in tables, so a new rule usually needs only
 * a new row.
 */
#include "core/calendar/CalendarNames.h"

#include <gtest/gtest.h>

using namespace tilvaro;

TEST(CalendarNames, EditorChecks)
{
    const std::vector<std::string> others = {"Homework", "Work"};
    struct Case {
        std::string name;
        CalendarNameCheck expected;
    };
    const Case cases[] = {
        {"Home", CalendarNameCheck::Ok}, // a prefix of another name is fine
        {"Homework", CalendarNameCheck::AlreadyExists},
        {"homework", CalendarNameCheck::Ok}, // the comparison is case-sensitive
        {"Work ", CalendarNameCheck::Ok},
        {"a:b", CalendarNameCheck::ForbiddenCharacter},
        {"a|b", CalendarNameCheck::ForbiddenCharacter},
        {"a/b", CalendarNameCheck::ForbiddenCharacter},
        {"a\\b", CalendarNameCheck::ForbiddenCharacter},
        {"a*b", CalendarNameCheck::ForbiddenCharacter},
        {"a?b", CalendarNameCheck::ForbiddenCharacter},
        {"a\"b", CalendarNameCheck::ForbiddenCharacter},
        {"<b>", CalendarNameCheck::ForbiddenCharacter},
        {"", CalendarNameCheck::Ok},
        {"Café 日历", CalendarNameCheck::Ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCalendarName(c.name, others), c.expected) << c.name;
}

TEST(CalendarNames, Messages)
{
    // The texts are compared character for character, including the double colon, the carriage
    // return and the spaces around the name.
    EXPECT_EQ(ForbiddenCalendarNameMessage(),
              "Calendar's name cannot include the characters,Please rename it::\r \\ / : * ? \" < > | ");
    EXPECT_EQ(DuplicateCalendarNameMessage("Home"),
              "Calendar's name \" Home \" already exists,Please rename it .");
}

TEST(CalendarNames, IconFileNeverLeavesTheIconFolder)
{
    struct Case {
        std::string name;
        std::string file;
    };
    // Separators and control characters become underscores while dots stay, so ".." plus ".ico"
    // gives the plain file name "...ico". The last name passes its length, 5, because a C string
    // would end at the embedded zero.
    const Case cases[] = {
        {"Work", "Work.ico"},
        {"say \"hi\"", "say \"hi\".ico"}, // a quotation mark is a valid file name character
        {"../../etc/passwd", ".._.._etc_passwd.ico"},
        {"..", "...ico"},
        {"/abs", "_abs.ico"},
        {"a\\b", "a_b.ico"},
        {std::string("a\nb\0c", 5), "a_b_c.ico"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalendarIconFileName(c.name), c.file);
        const std::string path = CalendarIconPath("/p/", c.name);
        EXPECT_EQ(path, "/p/icon/" + c.file);
        // "/p/icon/" takes up positions 0 to 7, so the search from 8 covers only the file name.
        EXPECT_EQ(path.find('/', 8), std::string::npos) << path;
    }
    // A very long name is shortened to a file name the system takes, at a
    // character boundary.
    std::string longName;
    // Each "é" takes two bytes in UTF-8, 400 in all. A limit of 255 less ".ico" leaves 251, an odd
    // number, so a cut by bytes alone would split a character and fail the last check.
    for (int i = 0; i < 200; ++i)
        longName += "é";
    const std::string file = CalendarIconFileName(longName);
    EXPECT_LE(file.size(), 255u);
    EXPECT_TRUE(file.ends_with("é.ico"));
}
