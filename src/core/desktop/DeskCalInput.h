#pragma once
// Rules of the desktop calendar's mouse, keys and menu that need no window:
// stepping the month, which list an item button belongs to, the delete
// question, and which menu items a right click in a list section shows.
#include "core/util/DateTime.h"

#include <string>

namespace tilvaro::desk {

/// The month before (-1) or after (+1). The day is cut to 28 in February,
/// in leap years as well, and to 30 in April, June, September and November.
Date StepMonth(Date date, int by);

/// The list (0 todo items, 1 appointments, 2 notes) an item button acts on
/// and that must be shown for the button to apply; -1 for the month and
/// list toggle buttons.
int ListOfButton(int button);

/// The calendar's own question before a todo item is deleted.
std::string DeskCalDeleteTodoQuestion(const std::string& subject);

/// The section a right click fell in (-1: none) decides the menu's shape.
struct MenuShape {
    bool newAppointment = true;
    bool newTodoItem = true;
    bool newNote = true;
    bool noteFilter = false;    // with its separator
    bool filterAndSort = false; // with their separator
    friend bool operator==(const MenuShape&, const MenuShape&) = default;
};
MenuShape MenuShapeFor(int section);

/// The note filter item's caption for the current bShowAllNote.
const char* NoteFilterCaption(bool showAllNotes);

} // namespace tilvaro::desk
