/*
 * Answers small questions for the desktop calendar's input handling from the arguments alone,
 * without keeping state. Button and section numbers are mapped to a list or a menu shape, and
 * months are stepped by plain arithmetic.
 */
#include "core/desktop/DeskCalInput.h"

#include "core/desktop/DeskCalSkin.h"

#include <algorithm>

namespace tilvaro::desk {

Date StepMonth(Date date, int by)
{
    int year = date.year;
    int month = date.month + by;
    // January stepped by -1 gives month 0, which becomes December of the year before; the loops
    // also carry steps of more than a year.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    int last = 31;
    if (month == 2)
        last = 28;
    else if (month == 4 || month == 6 || month == 9 || month == 11)
        last = 30;
    // 31 March stepped by -1 becomes 28 February.
    return {year, month, std::min(date.day, last)};
}

int ListOfButton(int button)
{
    switch (button) {
    case BtAddTodo:
    case BtDelTodo:
    case BtModyTodo:
        return 0;
    case BtModyPlan:
    case BtAddPlan:
    case BtDelPlan:
        return 1;
    case BtAddNote:
    case BtDelNote:
    case BtModyNote:
        return 2;
    default:
        return -1;
    }
}

std::string DeskCalDeleteTodoQuestion(const std::string& subject)
{
    return "Delete Todo-Item \"" + subject + "\"?";
}

MenuShape MenuShapeFor(int section)
{
    // A section outside 0 to 2 keeps the defaults, which offer all three new items.
    MenuShape shape;
    switch (section) {
    case 0:
        shape.filterAndSort = true;
        shape.newAppointment = false;
        shape.newNote = false;
        break;
    case 1:
        shape.newTodoItem = false;
        shape.newNote = false;
        break;
    case 2:
        shape.newAppointment = false;
        shape.newTodoItem = false;
        shape.noteFilter = true;
        break;
    default:
        break;
    }
    return shape;
}

const char* NoteFilterCaption(bool showAllNotes)
{
    // The caption names the opposite of the current state.
    return showAllNotes ? "Only Show Notes of current date" : "Show All Notes";
}

} // namespace tilvaro::desk
