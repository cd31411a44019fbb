#pragma once
// "Export Current Calendar to Html file...": the month grid as shown goes out
// as an HTML page. The grid writes its cells as an HTML table, and that table
// is rewritten into the page: the cells' point sizes become HTML font sizes,
// colour names become colours, the appointment links and the calendar icons
// go, and a title line naming today's month comes before it.
#include "core/util/DateTime.h"

#include <QString>

#include <array>
#include <string>

class QAbstractItemModel;
class QWidget;

namespace tilvaro::ui {

/// The 7 x 7 cell texts of the grid, row by row (row 0 the weekday names).
using MonthGridCells = std::array<std::string, 49>;

/// The cell texts of the month grid's model as the grid shows them.
MonthGridCells MonthGridCellTexts(const QAbstractItemModel& grid);

/// The grid's own HTML table of its cells: one row per grid row, one cell per
/// column, each holding its cell's text (already HTML: the subjects in it are
/// escaped), a carriage return written as "<br>", an empty cell as "<br>".
/// A cell's background (<BODY bgcolor=...> in its text) becomes the table
/// cell's bgcolor, as a BODY tag inside a table would colour the whole page.
std::string MonthGridHtmlTable(const MonthGridCells& cells);

/// Rewrites the table into the page's table: font sizes 10 and 9 to 3 and 2,
/// clBlack and clGray to their colours, the table's start tag, every
/// appointment link to a full stop and its end to "</font>", no pictures.
std::string RewriteMonthTable(std::string table);

/// The whole page: a head that says the text is UTF-8, the title line with
/// today's month and year, the rewritten table of the cells, "</p>". Lines end
/// in a carriage return and a line feed.
std::string MonthHtmlPage(const MonthGridCells& cells, const Date& today);

/// The command: the save dialog, starting in the program folder, then the page
/// of the grid written to the chosen file. Nothing when cancelled; a file that
/// cannot be written is reported and left as it was.
void ExportMonthToHtml(QWidget* owner, const QAbstractItemModel& grid, const Date& today,
                       const QString& programFolder);

} // namespace tilvaro::ui
