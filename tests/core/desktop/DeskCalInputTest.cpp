/*
 * Checks the input rules of the desktop calendar that work without a window: stepping by months,
 * which list a button acts on, and what the context menu offers for a section. Buttons and
 * sections share one numbering of lists, 0 to 2, with -1 where no list is meant.
 */
#include "core/desktop/DeskCalInput.h"

#include "core/desktop/DeskCalSkin.h"

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::desk;

TEST(DeskCalInput, MonthStepsCutTheDayAsTheCalendarDoes)
{
    // A step cuts the day to the length of the target month and remembers nothing of the day
    // before: 31 January goes to 28 February, and the next step gives 28 March, not 31.
    struct Case {
        Date from;
        int by;
        Date to;
    } cases[] = {
        {{2024, 1, 31}, +1, {2024, 2, 28}}, // February stops at 28 in a leap year too
        {{2024, 2, 28}, +1, {2024, 3, 28}}, // and the cut day stays
        {{2024, 3, 31}, -1, {2024, 2, 28}},  {{2024, 5, 31}, -1, {2024, 4, 30}},
        {{2024, 8, 31}, +1, {2024, 9, 30}},  {{2024, 12, 31}, +1, {2025, 1, 31}},
        {{2024, 1, 15}, -1, {2023, 12, 15}}, {{2023, 10, 31}, +1, {2023, 11, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepMonth(c.from, c.by), c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
}

TEST(DeskCalInput, ItemButtonsBelongToTheirLists)
{
    for (int b : {BtUp, BtToday, BtDown, BtTodo, BtPlan, BtNote})
        EXPECT_EQ(ListOfButton(b), -1) << b;
    for (int b : {BtAddTodo, BtDelTodo, BtModyTodo})
        EXPECT_EQ(ListOfButton(b), 0) << b;
    for (int b : {BtModyPlan, BtAddPlan, BtDelPlan})
        EXPECT_EQ(ListOfButton(b), 1) << b;
    for (int b : {BtAddNote, BtDelNote, BtModyNote})
        EXPECT_EQ(ListOfButton(b), 2) << b;
}

TEST(DeskCalInput, MenuShapeFollowsTheSection)
{
    // The comparison is on the whole shape, so a flag that changes in a section fails here.
    EXPECT_EQ(MenuShapeFor(-1), (MenuShape{true, true, true, false, false}));
    EXPECT_EQ(MenuShapeFor(0), (MenuShape{false, true, false, false, true}));
    EXPECT_EQ(MenuShapeFor(1), (MenuShape{true, false, false, false, false}));
    EXPECT_EQ(MenuShapeFor(2), (MenuShape{false, false, true, true, false}));
    EXPECT_STREQ(NoteFilterCaption(true), "Only Show Notes of current date");
    EXPECT_STREQ(NoteFilterCaption(false), "Show All Notes");
    EXPECT_EQ(DeskCalDeleteTodoQuestion("Pay"), "Delete Todo-Item \"Pay\"?");
}
