/*
 * Shows one month as a fixed table of seven rows by seven columns, with weekday names in row 0 and
 * days below. The model keeps each cell's markup and the HTML converted from it. The delegate
 * turns that HTML into a cached text document per cell, and painting, link lookup and the count of
 * hidden entries share that layout. The view sizes the cells, then turns mouse, wheel and key
 * input into selection changes and signals. Selections pass through the view's currentChanged,
 * where a flag keeps those made by code from being announced as the user's.
 */
#include "ui/mainwindow/MonthGridView.h"

#include "core/util/FormatDateTime.h"
#include "ui/widgets/common/Accessibility.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QWheelEvent>

#include <vector>

namespace tilvaro::ui {

namespace {

const QColor kGridLine(0x80, 0x80, 0x80);
const QColor kSelection(0xBF, 0xD9, 0xF4);
// The frame of the cell that has the keyboard's focus: dark on the light
// selection and on every calendar's cell colour.
const QColor kFocusFrame(0x10, 0x30, 0x70);
// "+N more": quieter than the entries, which carry their calendars' colours.
const QColor kMoreText(0x55, 0x55, 0x55);
constexpr int kHeaderHeight = 22;
// No line of a cell is lower than this, so a cell of height h shows at most
// h / kMinLineHeight lines.
constexpr int kMinLineHeight = 10;

// The size is in pixels, so the text keeps its height whatever the screen's font resolution.
// Layout, the "+N more" text and the header width test all use this font, so their measurements
// agree.
QFont cellFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// A cell's document: pictures named "idx:N" come from the small image list.
class CellDocument : public QTextDocument {
public:
    explicit CellDocument(const QList<QPixmap>* images) : images_(images) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // The path of "idx:3" is "3", which picks the fourth picture. Other schemes get an empty
        // result, so nothing is fetched from files or the network here.
        if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("idx") && images_) {
            bool ok = false;
            const int n = name.path().toInt(&ok);
            if (ok && n >= 0 && n < images_->size())
                return images_->at(n);
            return QPixmap(); // an index past the list draws nothing
        }
        return {};
    }

private:
    // Not owned. The list must outlive the document, which reads it whenever a picture is asked
    // for.
    const QList<QPixmap>* images_;
};

int cellIndex(const QModelIndex& index)
{
    // Row 2, column 3 gives 17. Indexes 0 to 6 are the header and 7 to 48 the day rows; the
    // model's cells and the delegate's cache both use this order.
    return index.row() * 7 + index.column();
}

} // namespace

QFont MonthGridCellFont()
{
    return cellFont();
}

// ---------------------------------------------------------------- model

MonthGridModel::MonthGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The header cells are filled here because setMonth starts at row 1 and leaves them alone.
    for (int col = 0; col < 7; ++col) {
        Cell& c = cells_[static_cast<size_t>(col)];
        c.markup = QString::fromStdString(WeekdayHeaderMarkup(col));
        c.converted = ConvertCellMarkup(c.markup);
        // Read in full even where the header shows three letters.
        c.spoken = QString::fromStdString(
            FormatDateTime("dddd", DateTime::fromDate(Date{2006, 1, 1 + col}))); // 1 January 2006: a Sunday
    }
}

int MonthGridModel::rowCount(const QModelIndex& parent) const
{
    // In a table no cell has children, so a valid parent reports no rows.
    return parent.isValid() ? 0 : kGridRows;
}

int MonthGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant MonthGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Cell& c = cells_[static_cast<size_t>(cellIndex(index))];
    switch (role) {
    case Qt::DisplayRole:
    case MarkupRole:
        return c.markup;
    case HtmlRole:
        return c.converted.html;
    case BackgroundColorRole:
        // May be an invalid colour; the delegate then paints the cell white.
        return c.converted.background;
    case DayRole:
        return dayAt(index.column(), index.row());
    case EntryCountRole:
        return c.entries;
    case Qt::AccessibleTextRole:
        // The cell as plain text: a screen reader would read the markup's tags aloud.
        return c.spoken;
    case Qt::ToolTipRole:
        if (c.comment.isEmpty())
            return {};
        // Shown as text: a subject holding "<" must not turn the hint into HTML.
        return QStringLiteral("<p style='white-space:pre'>%1</p>")
            .arg(c.comment.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    default:
        return {};
    }
}

Qt::ItemFlags MonthGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells without a day stay enabled but cannot be selected.
    if (dayAt(index.column(), index.row()) == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void MonthGridModel::setWeekdayNames(bool abbreviated, int fontSize)
{
    // This is called on every resize, so unchanged settings return before any conversion or
    // repaint. The spoken names are not touched: they stay in full when the header is shortened.
    if (abbreviated == shortNames_ && fontSize == headerFontSize_)
        return;
    shortNames_ = abbreviated;
    headerFontSize_ = fontSize;
    for (int col = 0; col < 7; ++col) {
        Cell& c = cells_[static_cast<size_t>(col)];
        c.markup = QString::fromStdString(WeekdayHeaderMarkup(col, abbreviated, fontSize));
        c.converted = ConvertCellMarkup(c.markup);
    }
    emit dataChanged(index(0, 0), index(0, kGridColumns - 1));
}

void MonthGridModel::setMaxLines(int lines)
{
    // At least one line is kept, even for a grid squeezed to nothing.
    lines = std::max(1, lines);
    if (lines == maxLines_)
        return;
    maxLines_ = lines;
    // Each day cell is converted again from its kept markup, so raising the limit brings back text
    // that a lower one had cut.
    for (int i = 7; i < 49; ++i)
        cells_[static_cast<size_t>(i)].converted =
            ConvertCellMarkup(cells_[static_cast<size_t>(i)].markup, maxLines_);
    emit dataChanged(index(1, 0), index(kGridRows - 1, kGridColumns - 1));
}

void MonthGridModel::setMonth(const MonthGridText& text)
{
    // The layout is replaced before dataChanged goes out, because views answer that signal by
    // asking for DayRole, which is worked out from the layout.
    layout_ = text.layout();
    for (int row = 1; row < kGridRows; ++row) {
        for (int col = 0; col < kGridColumns; ++col) {
            Cell& c = cells_[static_cast<size_t>(row * 7 + col)];
            c.markup = QString::fromStdString(text.cellText(col, row));
            c.converted = ConvertCellMarkup(c.markup, maxLines_);
            c.comment = QString::fromStdString(text.cellComment(col, row));
            // Carriage returns become newlines, the one kind of break that the tooltip code turns
            // into "<br>".
            c.comment.replace(u'\r', u'\n');
            c.spoken = QString::fromStdString(text.cellSpeech(col, row));
            c.entries = text.entryCount(col, row);
        }
    }
    emit dataChanged(index(1, 0), index(kGridRows - 1, kGridColumns - 1));
}

// ---------------------------------------------------------------- delegate

MonthGridDelegate::MonthGridDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

// Defined here, where QTextDocument is a complete type: the header only declares it, and the
// cache's unique_ptr needs the full type to delete it.
MonthGridDelegate::~MonthGridDelegate() = default;

// The cache is keyed by HTML and width, and neither changes when the pictures do. Without this,
// documents built with the old pictures would go on being drawn.
void MonthGridDelegate::clearCache()
{
    for (auto& e : cache_) {
        e.doc.reset();
        e.html.clear();
        e.width = -1;
    }
}

// Returns the cell's document laid out at the given width. The cache owns it, and the pointer
// holds until the cell's HTML changes or clearCache runs. There is one entry per cell position, so
// a new month replaces documents only where the HTML differs.
QTextDocument* MonthGridDelegate::document(const QModelIndex& index, int width) const
{
    CacheEntry& e = cache_[static_cast<size_t>(cellIndex(index))];
    const QString html = index.data(MonthGridModel::HtmlRole).toString();
    if (!e.doc || e.html != html) {
        auto doc = std::make_unique<CellDocument>(images_);
        doc->setDefaultFont(cellFont());
        doc->setDocumentMargin(0);
        doc->setUndoRedoEnabled(false);
        doc->setHtml(html);
        e.doc = std::move(doc);
        e.html = html;
        // No caller asks for a width below 1, so -1 forces the layout step below for a new
        // document.
        e.width = -1;
    }
    // A change of width alone lays the text out again without parsing the HTML a second time.
    if (e.width != width) {
        e.doc->setTextWidth(width);
        e.width = width;
    }
    return e.doc.get();
}

void MonthGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool header = index.row() == 0;
    const int day = index.data(MonthGridModel::DayRole).toInt();
    painter->save();

    // The later choice wins: white, then the cell's own colour, then the selection on a day cell.
    QColor bg = Qt::white;
    if (!header) {
        const QColor cellBg = index.data(MonthGridModel::BackgroundColorRole).value<QColor>();
        if (cellBg.isValid())
            bg = cellBg;
        if (day != 0 && (option.state & QStyle::State_Selected))
            bg = kSelection;
    }
    painter->fillRect(r, bg);

    // Padding on both sides and one pixel for the grid line come off, so a cell 100 wide leaves 95
    // for text. fit and anchorAt use the same formula; a different width there would lay the
    // shared document out again and put links somewhere other than where they are drawn.
    const int width = std::max(1, r.width() - 2 * kPadding - 1);
    QTextDocument* doc = document(index, width);
    const Fit f = fit(index, r);
    painter->save();
    // From here on the painter works in document coordinates, the ones fit returns its rectangle
    // and point in.
    painter->translate(r.left() + kPadding, r.top() + kPadding);
    painter->setClipRect(f.shown);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = option.palette;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = f.shown;
    doc->documentLayout()->draw(painter, ctx);
    if (f.hidden > 0) {
        // This replaces the clip used for the text, which ends above or beside the place where the
        // count goes.
        painter->setClipRect(QRectF(0, 0, width, std::max(0, r.height() - 2 * kPadding - 1)));
        painter->setFont(cellFont());
        painter->setPen(kMoreText);
        const QFontMetricsF fm(cellFont());
        // Where "+N more" does not fit the cell's width, "+N" says it.
        const QString more = fm.horizontalAdvance(moreText(f.hidden)) <= width - f.more.x()
                                 ? moreText(f.hidden)
                                 : QStringLiteral("+%1").arg(f.hidden);
        painter->drawText(f.more + QPointF(0, fm.ascent()), more);
    }
    // Drops the shift and the clip, since the lines and the focus frame are drawn in the cell's
    // own coordinates.
    painter->restore();

    // Grid lines at the right and bottom of every cell and left of the first
    // column; the header row has no lines between the weekday names.
    painter->setPen(QPen(kGridLine, 1));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (!header) {
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        if (index.column() == 0)
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    }
    // Where the keyboard is: the selection's fill alone is too faint to
    // find the cell by.
    if (!header && day != 0 && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(QPen(kFocusFrame, 2));
        painter->setBrush(Qt::NoBrush);
        // The two-pixel pen is centred on the rectangle's edge. In a cell 100 wide starting at x 0
        // the frame covers 1 to 98, clear of the grid lines at 0 and 99.
        painter->drawRect(QRectF(r).adjusted(2, 2, -3, -3));
    }
    painter->restore();
}

QString MonthGridDelegate::moreText(int hidden)
{
    return QStringLiteral("+%1 more").arg(hidden);
}

// Works out how much of a cell's text can be drawn in whole lines. Example: a cell 65 high has 60
// for text, and five one-line entries end at 14, 28, 42, 56 and 70. With a count line of 14, the
// room is 46, so three lines fit, three entries have begun, and "+2 more" goes at y 42.
MonthGridDelegate::Fit MonthGridDelegate::fit(const QModelIndex& index, const QRect& cellRect) const
{
    const int width = std::max(1, cellRect.width() - 2 * kPadding - 1);
    const qreal height = std::max(0, cellRect.height() - 2 * kPadding - 1);
    QTextDocument* doc = document(index, width);
    Fit f;
    f.shown = QRectF(0, 0, width, height);
    // The header row has no entries to count, so its text is only clipped to the cell.
    const int entries = index.row() == 0 ? 0 : index.data(MonthGridModel::EntryCountRole).toInt();
    if (entries == 0)
        return f;
    // Lays the text out if it has not been yet (its lines are read below).
    (void)doc->documentLayout()->documentSize();
    // The lines of the text in document rows, and the line each entry starts
    // on: the first follows the day number, every other one the line break
    // that ends the one before. The text may have been cut after a number of
    // entries (MonthGridModel::setMaxLines), so it can hold fewer entries
    // than the cell has.
    std::vector<qreal> lineBottoms;
    std::vector<int> entryLines;
    // Stays false when the text ends before the break that closes the last entry, as it does when
    // the text was cut. The entries are then counted even if the text present would fit.
    bool allEnded = false;
    qreal textBottom = 0;
    qreal dayNumberRight = width;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const QPointF at = layout->position();
        // Line numbers in a text layout start at 0 in each block, so the lines of earlier blocks
        // are added to get a number for the whole cell.
        const int firstLine = static_cast<int>(lineBottoms.size());
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            lineBottoms.push_back(at.y() + line.y() + line.height());
        }
        const QString text = b.text();
        int from = 0;
        if (b == doc->begin()) {
            // The leading digits of the first block are the day number; the first entry starts
            // right after them.
            while (from < text.size() && text[from].isDigit())
                ++from;
            dayNumberRight = at.x() + layout->lineAt(0).cursorToX(from);
            entryLines.push_back(firstLine + layout->lineForTextPosition(from).lineNumber());
        }
        // QTextDocument stores a "<br>" inside a block as a line separator character.
        for (int i = from; i < text.size(); ++i) {
            if (text[i] != QChar::LineSeparator)
                continue;
            if (static_cast<int>(entryLines.size()) == entries) {
                // The break after the last entry: where the text ends.
                const QTextLine last = layout->lineForTextPosition(i);
                allEnded = true;
                textBottom = at.y() + last.y() + last.height();
                break;
            }
            // A separator at the very end of the block has no text after it and starts no entry.
            if (i + 1 < text.size())
                entryLines.push_back(firstLine + layout->lineForTextPosition(i + 1).lineNumber());
        }
    }
    if (allEnded && textBottom <= height)
        return f;
    // Whole lines down to where the last line of the cell is left for the
    // count of the entries not begun; no line is cut through.
    const QFontMetricsF fm(cellFont());
    // Negative when the cell is lower than one line of text; no line fits then, and the branch for
    // the day number alone is taken.
    const qreal room = height - fm.height();
    int lines = 0;
    while (lines < static_cast<int>(lineBottoms.size()) && lineBottoms[static_cast<size_t>(lines)] <= room)
        ++lines;
    int begun = 0;
    while (begun < static_cast<int>(entryLines.size()) && entryLines[static_cast<size_t>(begun)] < lines)
        ++begun;
    f.hidden = entries - begun;
    if (lines > 0) {
        const qreal bottom = lineBottoms[static_cast<size_t>(lines - 1)];
        f.shown = QRectF(0, 0, width, bottom);
        f.more = QPointF(0, bottom);
    } else {
        // Not even the first line leaves room below it: the day number
        // alone, the count beside it.
        const qreal first = lineBottoms.empty() ? height : std::min(lineBottoms.front(), height);
        // Example: a first line ending at 14 in a height of 20, with a count line of 14, leaves a
        // room of 6. The day number is drawn 14 high, the count starts one space to its right at y
        // 0, and every entry counts as hidden.
        f.shown = QRectF(0, 0, dayNumberRight, first);
        f.more = QPointF(dayNumberRight + fm.horizontalAdvance(QLatin1Char(' ')),
                         std::max<qreal>(0, first - fm.height()));
    }
    return f;
}

int MonthGridDelegate::hiddenEntries(const QModelIndex& index, const QRect& cellRect) const
{
    return fit(index, cellRect).hidden;
}

QString MonthGridDelegate::anchorAt(const QModelIndex& index, const QRect& cellRect, const QPoint& pos) const
{
    const int width = std::max(1, cellRect.width() - 2 * kPadding - 1);
    QTextDocument* doc = document(index, width);
    // From viewport to document coordinates, undoing the shift that paint applies.
    const QPointF p = pos - cellRect.topLeft() - QPoint(kPadding, kPadding);
    // Only what is drawn can be clicked: not an entry cut off at the bottom.
    if (!fit(index, cellRect).shown.contains(p))
        return {};
    return doc->documentLayout()->anchorAt(p);
}

// ---------------------------------------------------------------- view

MonthGridView::MonthGridView(QWidget* parent)
    : QTableView(parent), model_(new MonthGridModel(this)), delegate_(new MonthGridDelegate(this))
{
    setObjectName(QStringLiteral("gd_cal"));
    setAccessibleName(QStringLiteral("Month"));
    // The delegate keeps a pointer to this member, so setImages can assign a new list without
    // handing it over again.
    delegate_->setImages(&images_);
    setModel(model_);
    setItemDelegate(delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's default minimum would otherwise keep narrow columns and low rows from shrinking
    // to the sizes sizeMonthGrid gives them.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The delegate draws the grid lines itself.
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events come only while a button is held, and the hand cursor over
    // links would not appear.
    setMouseTracking(true);
    setWordWrap(true);
    setFont(cellFont());
    setAutoScroll(false);
    // Tab leaves the grid for the next widget; the arrow keys move between days.
    setTabKeyNavigation(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void MonthGridView::setImages(const QList<QPixmap>& images)
{
    images_ = images;
    delegate_->clearCache();
    viewport()->update();
}

// The selection stays on its cell position, which may now hold another day or none, until
// selectDay moves it.
void MonthGridView::setMonth(const MonthGridText& text)
{
    setUpdatesEnabled(false);
    model_->setMonth(text);
    setUpdatesEnabled(true);
}

bool MonthGridView::isDayCell(const QModelIndex& index) const
{
    return index.isValid() && index.row() > 0 && model_->dayAt(index.column(), index.row()) != 0;
}

// Selects a day cell and ignores any other index. Setting the current index calls currentChanged
// before it returns, so the flag covers exactly this change. Selecting the cell that is already
// current announces nothing, as there is no change.
void MonthGridView::selectIndex(const QModelIndex& index, bool announce)
{
    if (!isDayCell(index))
        return;
    // The old value is put back rather than false, because a slot of daySelected may itself select
    // a day while an outer call is still running.
    const bool was = programmatic_;
    programmatic_ = !announce;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    programmatic_ = was;
}

void MonthGridView::selectDay(int day)
{
    const GridCell cell = DayToCell(model_->layout(), day);
    // Row 0 is the header, so it stands for a day that has no cell in this month.
    if (cell.row == 0)
        return;
    selectIndex(model_->index(cell.row, cell.col), false);
    KeepAccessibleFocus(this);
}

int MonthGridView::selectedDay() const
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    if (sel.isEmpty())
        return 0;
    return model_->dayAt(sel.first().column(), sel.first().row());
}

// Divides the viewport into seven columns and, below the fixed header, six rows. A viewport of 701
// by 622 gives columns and rows of 100, the last of each being 99; pixels left over by the
// division stay empty. Sizes are held to at least 1 for a very small grid.
void MonthGridView::sizeMonthGrid()
{
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int cw = w / 7;
    for (int c = 0; c < 7; ++c)
        setColumnWidth(c, c == 6 ? std::max(1, cw - 1) : std::max(1, cw));
    setRowHeight(0, kHeaderHeight);
    const int rh = (h - kHeaderHeight) / 6;
    for (int r = 1; r < 7; ++r)
        setRowHeight(r, r == 6 ? std::max(1, rh - 1) : std::max(1, rh));
    // Rows of 100 give a limit of 12 lines: the ten that can fit at most and two to spare.
    model_->setMaxLines(std::max(1, rh) / kMinLineHeight + 2);
    // Full weekday names where the widest of them fits its column, in a
    // point or two less than the usual size if need be (the usual face is
    // often wider here than where the grid was drawn first); else their
    // first three letters.
    const int room = cw - 2 * MonthGridDelegate::kPadding - 1;
    // Column 3 is Wednesday, the widest name. The first of 10, 9 and 8 points at which it fits is
    // used for all seven names.
    for (int points = 10; points >= 8; --points) {
        QTextDocument widest;
        widest.setDefaultFont(cellFont());
        widest.setDocumentMargin(0);
        widest.setHtml(ConvertCellMarkup(QString::fromStdString(WeekdayHeaderMarkup(3, false, points))).html);
        if (widest.idealWidth() <= room) {
            model_->setWeekdayNames(false, points);
            return;
        }
    }
    model_->setWeekdayNames(true, 10);
}

QString MonthGridView::anchorAt(const QPoint& viewportPos) const
{
    const QModelIndex idx = indexAt(viewportPos);
    if (!isDayCell(idx))
        return {};
    // visualRect is the rectangle the cell is painted in, so the lookup meets the same layout as
    // the drawing.
    return delegate_->anchorAt(idx, visualRect(idx), viewportPos);
}

int MonthGridView::hiddenEntries(int day) const
{
    const GridCell cell = DayToCell(model_->layout(), day);
    if (cell.row == 0)
        return 0;
    const QModelIndex idx = model_->index(cell.row, cell.col);
    return delegate_->hiddenEntries(idx, visualRect(idx));
}

void MonthGridView::resizeEvent(QResizeEvent* event)
{
    // The sizes depend on the viewport, so they are worked out after the base class has handled
    // the resize.
    QTableView::resizeEvent(event);
    sizeMonthGrid();
}

// Left and right presses do not reach the base class, so its own selection and dragging do not
// start. A link is only remembered here; mouseReleaseEvent decides whether it was clicked.
void MonthGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    pressedAnchor_.clear();
    if (event->button() == Qt::RightButton) {
        // Outside the days this selects nothing, but the menu is still asked for.
        selectIndex(idx, true);
        event->accept();
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The header row and cells without a day keep the selection as it is.
        if (isDayCell(idx)) {
            setFocus(Qt::MouseFocusReason);
            selectIndex(idx, true);
            pressedAnchor_ = anchorAt(pos);
        }
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void MonthGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when press and release are on the same link target; dragging off a link
    // before letting go cancels it.
    if (event->button() == Qt::LeftButton && !pressedAnchor_.isEmpty()) {
        const QString anchor = anchorAt(event->position().toPoint());
        const QString pressed = pressedAnchor_;
        // Cleared before the signal, so a slot that runs its own event loop, such as a dialog's,
        // does not find the old press.
        pressedAnchor_.clear();
        if (anchor == pressed)
            emit anchorClicked(anchor);
        event->accept();
        return;
    }
    event->accept();
}

void MonthGridView::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

// Qt sends the second press of a double-click here instead of to mousePressEvent. No link is
// remembered for it, so the release that follows emits nothing and a double-clicked link opens
// once.
void MonthGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    event->accept();
    if (event->button() != Qt::LeftButton || !isDayCell(idx) || !anchorAt(pos).isEmpty())
        return;
    // Selected silently, since the first press of the pair has already announced the day.
    selectIndex(idx, false);
    emit dayDoubleClicked(model_->dayAt(idx.column(), idx.row()));
}

// Each event moves the selection by one week at most, up for an earlier one. A delta of 240 still
// moves one row, and one below 120 moves none. The event is accepted in every case, so a parent
// widget does not scroll instead.
void MonthGridView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    event->accept();
    if (steps == 0)
        return;
    const int day = selectedDay();
    if (day == 0)
        return;
    const GridCell cell = DayToCell(model_->layout(), day);
    const QModelIndex target = model_->index(cell.row + (steps > 0 ? -1 : 1), cell.col);
    // A target in the header, below the last row or without a day leaves the selection alone, so
    // the wheel stops at the ends of the month.
    if (isDayCell(target))
        selectIndex(target, true);
}

void MonthGridView::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse opens the menu on its press; this is the menu key.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    event->accept();
    const int day = selectedDay();
    // With no day selected, the menu opens at the middle of the grid.
    QPoint at = viewport()->rect().center();
    if (day != 0) {
        const GridCell cell = DayToCell(model_->layout(), day);
        at = visualRect(model_->index(cell.row, cell.col)).center();
    }
    emit menuRequested(viewport()->mapToGlobal(at));
}

void MonthGridView::keyPressEvent(QKeyEvent* event)
{
    // Enter does the same as a double-click on the selected day; with nothing selected the key
    // goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedDay() != 0) {
        event->accept();
        emit dayDoubleClicked(selectedDay());
        return;
    }
    QTableView::keyPressEvent(event);
}

// A key that would land on the header or on a cell without a day leaves the cursor where it is, so
// the keys do not leave the month.
QModelIndex MonthGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    return isDayCell(next) ? next : current;
}

// Clicks, keys and the wheel all end up here, which makes it the one place that emits daySelected.
void MonthGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!programmatic_ && isDayCell(current))
        emit daySelected(model_->dayAt(current.column(), current.row()));
}

} // namespace tilvaro::ui
