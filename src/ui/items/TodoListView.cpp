#include "ui/items/TodoListView.h"

#include "core/util/FormatDateTime.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tilvaro::ui {

// ---- model -------------------------------------------------------------------

int TodoListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : count();
}

QVariant TodoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TTodoData& t = items_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return QString::fromStdString(t.Subject);
    // Screen readers get the completed state in words, as it is otherwise shown only by the tick,
    // grey text and strikeout.
    case Qt::AccessibleTextRole:
        return QString::fromStdString(t.Subject) + (t.Complete ? QStringLiteral(" (completed)") : QString());
    default:
        return {};
    }
}

void TodoListModel::setItems(std::vector<TTodoData> items, std::vector<int> imageIndexes)
{
    beginResetModel();
    items_ = std::move(items);
    imageIndexes_ = std::move(imageIndexes);
    // Keeps both vectors equally long, which the row lookups and removeItem depend on. Three items
    // with a single icon index get 0 for the other two; surplus indexes are cut off.
    imageIndexes_.resize(items_.size(), 0);
    endResetModel();
}

void TodoListModel::clear()
{
    setItems({}, {});
}

// Returns the first match, or -1 if no item has the key. Row numbers shift when items are removed,
// so a key is the lasting way to find an item.
int TodoListModel::rowOfKey(const std::string& key) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Key == key)
            return static_cast<int>(i);
    return -1;
}

void TodoListModel::setItem(int row, const TTodoData& item, int imageIndex)
{
    // An invalid row throws std::out_of_range here, before anything has changed, whereas
    // removeItem ignores such a row.
    items_.at(static_cast<size_t>(row)) = item;
    imageIndexes_.at(static_cast<size_t>(row)) = imageIndex;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

int TodoListModel::addItem(const TTodoData& item, int imageIndex)
{
    const int row = count();
    // The new row's number is the old count, and it has to be announced before the vectors grow so
    // that attached views stay in step.
    beginInsertRows({}, row, row);
    items_.push_back(item);
    imageIndexes_.push_back(imageIndex);
    endInsertRows();
    return row;
}

void TodoListModel::removeItem(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    imageIndexes_.erase(imageIndexes_.begin() + row);
    endRemoveRows();
}

// ---- delegate ----------------------------------------------------------------

TodoItemDelegate::TodoItemDelegate(IconOf calendarIcon, IconOf priorityIcon, QObject* parent)
    : QStyledItemDelegate(parent), calendarIcon_(std::move(calendarIcon)),
      priorityIcon_(std::move(priorityIcon))
{
}

void TodoItemDelegate::setDateColumn(int width, const QString& format)
{
    dateWidth_ = width;
    dateFormat_ = format;
}

// Gives the date column's width, never less than a long sample date needs. Measuring is repeated
// only when the format or the font height changes. The extra 6 pixels cover the text insets in
// paint: a sample 94 pixels wide needs 100, so a set width of 80 yields 100, and one of 120 stays
// 120.
int TodoItemDelegate::dateWidthIn(const QFontMetrics& fm) const
{
    // 24 December 2008: two-digit month and day, and the longest day name.
    static const DateTime longest = *DateTime::make(2008, 12, 24);
    if (sampleFormat_ != dateFormat_ || sampleFont_ != fm.height()) {
        sampleFormat_ = dateFormat_;
        sampleFont_ = fm.height();
        sampleWidth_ =
            fm.horizontalAdvance(QString::fromStdString(FormatDateTime(dateFormat_.toStdString(), longest))) +
            6;
    }
    return std::max(dateWidth_, sampleWidth_);
}

QString TodoItemDelegate::dateText(const TTodoData& item) const
{
    // A date value of zero seconds counts as no end date.
    if (item.CompletionDate.seconds() == 0)
        return QStringLiteral("None");
    return QString::fromStdString(FormatDateTime(dateFormat_.toStdString(), item.CompletionDate));
}

// Does not depend on the index, as the view's uniform item sizes require the same size for every
// row. It uses dateWidthIn just as paint does, so the columns fit the width reserved for them.
QSize TodoItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(kCheckWidth + kImageWidth + kPriorityWidth + dateWidthIn(option.fontMetrics) +
                     kCompletionWidth + kSubjectMinWidth,
                 kLineHeight + kPreviewHeight);
}

void TodoItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast gives null for any other model, a proxy included, and nothing is drawn then.
    const auto* model = qobject_cast<const TodoListModel*>(index.model());
    if (!model || index.row() >= model->count())
        return;
    const TTodoData& t = model->item(index.row());
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor grid(192, 192, 192);
    const QColor textColor = t.Complete ? QColor(128, 128, 128) : QColor(Qt::black);

    p->save();
    p->fillRect(r, selected ? QColor(191, 217, 244) : QColor(Qt::white));

    const QRect line(r.left(), r.top(), r.width(), kLineHeight);
    int x = r.left();
    // Each call hands out the next cell and moves x past it, so the order of the calls below is
    // the order of the columns.
    auto column = [&](int width) {
        const QRect c(x, line.top(), width, kLineHeight);
        x += width;
        return c;
    };
    const QRect checkRect = column(kCheckWidth);
    const QRect imageRect = column(kImageWidth);
    const QRect prioRect = column(kPriorityWidth);
    const QRect dateRect = column(dateWidthIn(option.fontMetrics));
    const QRect barRect = column(kCompletionWidth);
    // The subject takes what is left. QRect::right() is the last pixel inside, hence the + 1: with
    // right at 299 and x at 250, 50 pixels remain. A row that is too narrow gives width 0, not a
    // negative one.
    const QRect subjectRect(x, line.top(), std::max(r.right() - x + 1, 0), kLineHeight);

    // Check mark of the item's completion.
    const QRect box(checkRect.left() + 3, checkRect.top() + 3, 11, 11);
    p->setPen(QColor(110, 110, 110));
    p->setBrush(Qt::white);
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (t.Complete) {
        // Smoothing is on only for the slanted strokes of the tick, so the straight borders and
        // grid lines stay sharp.
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(20, 110, 20), 1.8));
        p->drawLine(QPointF(box.left() + 2, box.top() + 5), QPointF(box.left() + 4.5, box.top() + 8));
        p->drawLine(QPointF(box.left() + 4.5, box.top() + 8), QPointF(box.left() + 9, box.top() + 2));
        p->setRenderHint(QPainter::Antialiasing, false);
    }

    auto drawIcon = [&](const QRect& cell, const QIcon& icon) {
        if (!icon.isNull())
            icon.paint(p, QRect(cell.left() + 1, cell.top() + 1, 16, 16));
    };
    if (calendarIcon_)
        drawIcon(imageRect, calendarIcon_(model->imageIndex(index.row())));
    if (priorityIcon_)
        drawIcon(prioRect, priorityIcon_(t.Priority));

    QFont font = option.font;
    font.setStrikeOut(t.Complete);
    p->setFont(font);
    p->setPen(textColor);
    const QRect dateText_ = dateRect.adjusted(3, 0, -2, 0);
    p->drawText(dateText_, Qt::AlignVCenter | Qt::AlignLeft,
                option.fontMetrics.elidedText(dateText(t), Qt::ElideRight, dateText_.width()));

    // Completion percentage as a lime bar with its number.
    const QRect bar = barRect.adjusted(2, 3, -2, -3);
    p->setPen(QColor(150, 150, 150));
    p->setBrush(Qt::white);
    p->drawRect(bar.adjusted(0, 0, -1, -1));
    // Limits the drawing only; a stored 130 is shown as 100 and stays in the item.
    const int pct = std::clamp(t.Completion, 0, 100);
    // Rounds down inside the border: a bar 52 pixels wide at 33 percent fills 50 * 33 / 100 = 16
    // pixels.
    const int filled = (bar.width() - 2) * pct / 100;
    if (filled > 0)
        p->fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 2), QColor(0, 255, 0));
    QFont small = option.font;
    small.setPixelSize(9);
    p->setFont(small);
    p->setPen(Qt::black);
    p->drawText(bar, Qt::AlignCenter, QString::number(pct) + QLatin1Char('%'));

    // The percentage was drawn in the small font and in black, so the item's own font and colour
    // are set again.
    p->setFont(font);
    p->setPen(textColor);
    const QRect subj = subjectRect.adjusted(3, 0, -2, 0);
    p->drawText(
        subj, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(QString::fromStdString(t.Subject), Qt::ElideRight, subj.width()));

    // Preview line with the notes.
    QFont previewFont(QStringLiteral("Tahoma"));
    previewFont.setPixelSize(11);
    p->setFont(previewFont);
    p->setPen(Qt::black);
    // Starts 4 pixels past the check column and ends 4 pixels before the right edge, which makes
    // the 8 taken from the width.
    const QRect preview(r.left() + kCheckWidth + 4, r.top() + kLineHeight + 1,
                        std::max(r.width() - kCheckWidth - 8, 0), kPreviewHeight - 2);
    QString notes = QString::fromStdString(t.Notes);
    // The pair has to go first: "a\r\nb" becomes "a b", while replacing the single characters
    // first would leave two spaces.
    notes.replace(QLatin1String("\r\n"), QLatin1String(" "));
    notes.replace(QLatin1Char('\n'), QLatin1Char(' '));
    notes.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetrics pfm(previewFont);
    p->drawText(preview, Qt::AlignLeft | Qt::AlignVCenter,
                pfm.elidedText(notes, Qt::ElideRight, preview.width()));

    // Grid lines.
    p->setPen(grid);
    // Drawn last so that the lines lie on top of the cell contents. The subject is the last column
    // and needs no line at its right.
    for (const QRect& c : {checkRect, imageRect, prioRect, dateRect, barRect})
        p->drawLine(c.right(), c.top(), c.right(), c.bottom());
    p->drawLine(r.left(), line.bottom(), r.right(), line.bottom());
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
}

// ---- view --------------------------------------------------------------------

TodoListView::TodoListView(QWidget* parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Beside the month grid the panel is narrower than the columns: the
    // subject is then reached by scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
}

// Gives -1 without a selection or a selection model. Single selection mode means there is at most
// one row to report.
int TodoListView::selectedRow() const
{
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    return sel.isEmpty() ? -1 : sel.first().row();
}

void TodoListView::selectRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex i = model()->index(row, 0);
    setCurrentIndex(i);
    scrollTo(i);
}

void TodoListView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first because it selects the item under the mouse. One click on the
    // check box of another item therefore selects that item and toggles it.
    QListView::mousePressEvent(event);
    const int row = selectedRow();
    if (row < 0 || event->button() != Qt::LeftButton)
        return;
    const QRect r = visualRect(model()->index(row, 0));
    const QPoint pos = event->position().toPoint();
    // Measured from the item's own left edge, which moves when the list is scrolled sideways:
    // scrolled by 10 pixels, the edge is at -10 and a click at 5 gives 15.
    const int x = pos.x() - r.left();
    // Only the "Complete" column of the selected item's main line, not its preview.
    if (x > 0 && x < TodoItemDelegate::kCheckWidth && pos.y() >= r.top() &&
        pos.y() < r.top() + TodoItemDelegate::kLineHeight)
        emit completionToggled(row);
}

void TodoListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    // Taken from the selection, not from the mouse position; the press that comes before a double
    // click has already selected the item.
    const int row = selectedRow();
    if (row >= 0)
        emit editRequested(row);
}

void TodoListView::keyPressEvent(QKeyEvent* event)
{
    const int row = selectedRow();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (row >= 0)
            emit editRequested(row);
        // The key is used up even when no row is selected, so the base class does not act on it.
        // Delete below works the same way.
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (row >= 0)
            emit deleteRequested(row);
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace tilvaro::ui
