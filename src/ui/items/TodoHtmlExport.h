#pragma once
// "Export Todo-Items to HTML Webpage...": the items of the todo panel, in the
// panel's order, as an HTML page (core/items/TodoHtmlPage).
namespace tilvaro::ui {

class TodoListModel;
class TodoNotesHost;

/// "No Todo-item to export" for an empty list; else the save dialog, the page
/// written to the chosen file and the message that says where. Nothing when
/// cancelled; a file that cannot be written is reported and left as it was.
void ExportTodosToHtml(TodoNotesHost& host, const TodoListModel& list);

} // namespace tilvaro::ui
