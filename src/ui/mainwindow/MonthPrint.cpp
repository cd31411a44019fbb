/*
 * Prints the month grid by drawing its model anew with a painter instead of copying the widget's
 * pixels, so text stays sharp at printer resolution. PrintMonth settles which printer is used and
 * reports a failure; PrintMonthGrid does the drawing and knows nothing of dialogs. All cell
 * geometry is kept in screen pixels, and one scale on the painter turns it into printer dots. A
 * hook kept in this file can take over the choice of printer.
 */
#include "ui/mainwindow/MonthPrint.h"

#include "ui/mainwindow/MonthGridView.h"
#include "ui/widgets/common/MessageBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace tilvaro::ui {

namespace {

// Built on first use, so it can be set at any time during start-up. PrintMonth takes an empty
// function as no hook, which makes setting an empty one the way back to the normal choice.
std::function<bool(QPrinter&)>& printerHook()
{
    static std::function<bool(QPrinter&)> hook;
    return hook;
}

// The screen's pixels per inch, which the cell sizes and the text layout are in.
qreal screenDpi(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // The caller divides by this value, so zero or less is replaced by 96.
    return dpi > 0 ? dpi : 96.0;
}

// Takes a copy because the removal works in place. The word boundary limits the match to the img
// tag itself, and the tag must not contain a closing bracket inside an attribute.
QString withoutPictures(QString html)
{
    static const QRegularExpression picture(QStringLiteral("<img\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return html.remove(picture);
}

} // namespace

namespace printing {
void SetPrinterHook(std::function<bool(QPrinter&)> hook)
{
    printerHook() = std::move(hook);
}
} // namespace printing

bool PrintMonthGrid(QPrinter& printer, const MonthGridView& grid)
{
    const MonthGridModel& model = *grid.gridModel();
    std::vector<int> widths;
    std::vector<int> heights;
    // A hidden column or row reports size 0; at least 1 keeps the sums above zero for the
    // divisions below.
    for (int c = 0; c < model.columnCount(); ++c)
        widths.push_back(std::max(1, grid.columnWidth(c)));
    for (int r = 0; r < model.rowCount(); ++r)
        heights.push_back(std::max(1, grid.rowHeight(r)));
    int gridWidth = 0;
    int gridHeight = 0;
    for (int w : widths)
        gridWidth += w;
    for (int h : heights)
        gridHeight += h;

    // The page setup has to come before the painter begins, as the orientation cannot be changed
    // on a running page.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setDocName(QStringLiteral("Tilvaro"));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    // Screen pixels to printer dots at the same physical size; smaller only
    // where the page could not hold the grid.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // At 1200 dots per inch and a 96 dpi screen one pixel is 12.5 dots, so a grid 700 pixels wide
    // takes 8750. On a page 7000 dots wide fit becomes 0.8 and the scale 10; on a wider page fit
    // stays 1, so the grid is not enlarged.
    const qreal dotsPerPixel = printer.resolution() / screenDpi(grid);
    const qreal fit = std::min(
        {1.0, page.width() / (gridWidth * dotsPerPixel), page.height() / (gridHeight * dotsPerPixel)});
    const qreal scale = dotsPerPixel * fit;
    // Moved before scaling, so the offset counts in printer dots. With full page off the origin is
    // the corner of the printable area, and no margin has to be added.
    painter.translate((page.width() - gridWidth * scale) / 2, (page.height() - gridHeight * scale) / 2);
    painter.scale(scale, scale);

    const int pad = MonthGridDelegate::kPadding;
    int y = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        int x = 0;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QRect cell(x, y, widths[static_cast<size_t>(c)], heights[static_cast<size_t>(r)]);
            const QModelIndex index = model.index(r, c);
            const QColor background = index.data(MonthGridModel::BackgroundColorRole).value<QColor>();
            // The weekday row is left without a fill, even when the model gives it a colour.
            if (r > 0 && background.isValid())
                painter.fillRect(cell, background);

            QTextDocument doc;
            doc.setDefaultFont(MonthGridCellFont());
            doc.setDocumentMargin(0);
            doc.setUndoRedoEnabled(false);
            doc.setHtml(withoutPictures(index.data(MonthGridModel::HtmlRole).toString()));
            const int textWidth = std::max(1, cell.width() - 2 * pad);
            doc.setTextWidth(textWidth);
            // Text longer than its cell is cut off here; without the clip it would run into the
            // cells below.
            const QRectF clip(0, 0, textWidth, std::max(0, cell.height() - 2 * pad));
            painter.save();
            painter.translate(cell.left() + pad, cell.top() + pad);
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            // Text that sets no colour of its own prints black, whatever the colours of the screen
            // theme.
            ctx.palette.setColor(QPalette::Text, Qt::black);
            ctx.clip = clip;
            doc.documentLayout()->draw(&painter, ctx);
            // Drops the clip and the shift to the text's corner, which the border must not
            // inherit.
            painter.restore();

            painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            // Drawn last, so neither fill nor text covers it. The outline of a cell at 0 with
            // width 100 has its right edge at 100, where the next cell's left edge falls, so
            // neighbours share one line.
            painter.drawRect(cell);
            x += cell.width();
        }
        y += heights[static_cast<size_t>(r)];
    }
    return painter.end();
}

void PrintMonth(QWidget* owner, const MonthGridView& grid)
{
    QPrinter printer(QPrinter::HighResolution);
    if (printerHook()) {
        // False from the hook ends the command without a message, as a cancelled dialog does.
        if (!printerHook()(printer))
            return;
    } else {
        const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
        if (!standard.isNull()) {
            printer.setPrinterName(standard.printerName());
        } else {
            // No default printer (no printer configured): the user chooses
            // one here, or prints to a PDF file.
            QPrintDialog dialog(&printer, owner);
            dialog.setWindowTitle(QStringLiteral("Print"));
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
    }
    if (!PrintMonthGrid(printer, grid)) {
        // A set output file name means the page was going to a file, so the message names that
        // instead of a printer.
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ShowMessageBox(owner, QStringLiteral("The month could not be printed on \"%1\".").arg(where),
                       MessageKind::Error);
    }
}

} // namespace tilvaro::ui
