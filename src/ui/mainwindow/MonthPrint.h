#pragma once
// "Print" of the month grid's menu: the whole grid, weekday row and six week
// rows, on one portrait page, centred, each cell inside a single solid border,
// the cells' texts in the fonts the screen shows them in and without the
// calendar and alarm icons. Nothing else is on the page: no header, footer,
// title, date, time or page number.
#include <functional>

class QPrinter;
class QWidget;

namespace tilvaro::ui {

class MonthGridView;

/// Draws the grid as shown on the printer (which says where the page goes: a
/// printer, a PDF file). The cells keep their size on screen; a grid larger
/// than the page is made smaller until it fits, so that no column or row is
/// cut off. False when the printer could not be started.
bool PrintMonthGrid(QPrinter& printer, const MonthGridView& grid);

/// The command: to the system's default printer when it has one; else the
/// print dialog opens, where a printer or a PDF file is chosen. A printer
/// that cannot be started is reported in the error box.
void PrintMonth(QWidget* owner, const MonthGridView& grid);

namespace printing {
/// Test hook: chooses the printer instead of the default printer or the
/// dialog (a PDF file, say); false answers as Cancel.
void SetPrinterHook(std::function<bool(QPrinter&)> hook);
} // namespace printing

} // namespace tilvaro::ui
