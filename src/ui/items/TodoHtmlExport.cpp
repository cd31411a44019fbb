/*
 * Asks for the file before it gathers any rows, so a cancelled dialog costs no page building. Each
 * row then becomes an entry of item, number and calendar name, and the page built from them goes
 * to the writer in one call.
 */
#include "ui/items/TodoHtmlExport.h"

#include "core/items/TodoHtmlPage.h"
#include "ui/items/TodoListView.h"
#include "ui/items/TodoNotesHost.h"
#include "ui/widgets/common/HtmlPageFile.h"
#include "ui/widgets/common/MessageBox.h"

namespace tilvaro::ui {

void ExportTodosToHtml(TodoNotesHost& host, const TodoListModel& list)
{
    QWidget* owner = host.hostWindow();
    if (list.count() == 0) {
        ShowMessageBox(owner, QStringLiteral("No Todo-item to export"), MessageKind::Information);
        return;
    }
    const QString file = AskHtmlPageFile(owner, QStringLiteral("Save \"Todo List \" to file:"),
                                         QString::fromStdString(host.programFolder()));
    if (file.isEmpty())
        return;

    std::vector<TodoExportEntry> entries;
    entries.reserve(static_cast<size_t>(list.count()));
    // Entries point at the list's own items, so the list must stay unchanged until the page is
    // built. Row 0 is numbered 1.
    for (int row = 0; row < list.count(); ++row)
        entries.push_back({&list.item(row), row + 1, host.calendarName(list.imageIndex(row)).toStdString()});
    if (!WriteHtmlPageFile(owner, file, TodoHtmlPage(entries)))
        return;
    ShowMessageBox(owner, QStringLiteral("Export Todo list succeed :\r\"\r%1\"").arg(file),
                   MessageKind::Information);
}

} // namespace tilvaro::ui
