#include "ui/mainwindow/SearchPanel.h"

#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/skin/HeadBar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {
constexpr int kHeadHeight = 22;
constexpr int kDateColumnWidth = 200;
enum Column { cCaption, cSubject, cSub1, cSub2, cKind };
} // namespace

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pl_search"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head_ = new HeadBar(QString(), this);
    head_->setObjectName(QStringLiteral("img_search_head"));
    head_->setFixedHeight(kHeadHeight);
    data_ = new QLabel(QStringLiteral("Data"), head_);
    data_->setObjectName(QStringLiteral("lb_searchdata"));
    result_ = new QLabel(head_);
    result_->setObjectName(QStringLiteral("lb_searchresult"));
    close_ = new ImageButton(head_);
    close_->setObjectName(QStringLiteral("imgbt_searchclose"));
    close_->setFallbackText(QStringLiteral("x"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAccessibleName(QStringLiteral("Close the search results"));
    close_->resize(16, 16);
    connect(close_, &ImageButton::clicked, this, &SearchPanel::closeRequested);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lbox_search"));
    list_->setAccessibleName(QStringLiteral("Search results"));
    list_->setColumnCount(5);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformRowHeights(true);
    list_->setIconSize(QSize(34, 16));
    for (int c : {cSub1, cSub2, cKind})
        list_->setColumnHidden(c, true);
    // Rows 0, 2, 4 ... light blue, 1, 3, 5 ... near white, text black.
    list_->setAlternatingRowColors(true);
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, QColor(0xD7, 0xE7, 0xF9));
    p.setColor(QPalette::AlternateBase, QColor(0xFA, 0xFA, 0xFA));
    p.setColor(QPalette::Text, Qt::black);
    list_->setPalette(p);
    list_->installEventFilter(this);
    layout->addWidget(head_);
    layout->addWidget(list_, 1);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (item)
            emit rowSelected(rowOf(item));
    });
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // A click on the row that is already current moves there again.
        if (item && item == list_->currentItem())
            emit rowSelected(rowOf(item));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { emit rowOpened(rowOf(item)); });
}

void SearchPanel::setHeadPicture(const QPixmap& picture)
{
    head_->setPicture(picture);
}

void SearchPanel::setCloseButtonPicture(const QString& path)
{
    if (close_->loadPictureFile(path))
        close_->resize(close_->sizeHint());
}

void SearchPanel::setLabel(const QString& text)
{
    result_->setText(text);
    result_->adjustSize();
}

QString SearchPanel::label() const
{
    return result_->text();
}

void SearchPanel::clear()
{
    list_->clear();
}

void SearchPanel::addRows(const std::vector<SearchRow>& rows, const QList<QPixmap>& calendarImages,
                          const QStringList& calendarNames)
{
    // The kind and the calendar are pictures only: the row's first cell
    // says them, with the date and subject, to a screen reader.
    auto spoken = [&](const SearchRow& r) {
        QStringList parts{r.kind == 1   ? QStringLiteral("Appointment")
                          : r.kind == 2 ? QStringLiteral("Todo-Item")
                                        : QStringLiteral("Note"),
                          r.caption.trimmed(), r.subject};
        if (r.calendarIndex >= 0 && r.calendarIndex < calendarNames.size())
            parts << calendarNames[r.calendarIndex];
        return parts.join(QStringLiteral(", "));
    };
    // One picture of the kind, then the calendar's icon.
    auto iconOf = [&](const SearchRow& r) {
        // At the screen's pixels, so the pictures are not enlarged on HiDPI.
        const qreal ratio = list_->devicePixelRatioF();
        QPixmap pic(QSize(34, 16) * ratio);
        pic.setDevicePixelRatio(ratio);
        pic.fill(Qt::transparent);
        QPainter painter(&pic);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int state = r.kind == 1 ? 1 : r.kind == 2 ? 2 : 0;
        if (state < kindIcons_.size())
            kindIcons_[state].paint(&painter, QRect(0, 0, 16, 16));
        if (r.calendarIndex >= 0 && r.calendarIndex < calendarImages.size())
            painter.drawPixmap(QRect(18, 0, 16, 16), calendarImages[r.calendarIndex]);
        return QIcon(pic);
    };
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const SearchRow& r : rows) {
        auto* item = new QTreeWidgetItem({r.caption, r.subject, r.sub1, r.sub2, QString::number(r.kind)});
        item->setIcon(cCaption, iconOf(r));
        item->setData(cCaption, Qt::UserRole, r.calendarIndex);
        item->setData(cCaption, Qt::AccessibleTextRole, spoken(r));
        items.append(item);
    }
    list_->addTopLevelItems(items);
    sizeColumns();
}

int SearchPanel::rowCount() const
{
    return list_->topLevelItemCount();
}

SearchRow SearchPanel::row(int index) const
{
    return rowOf(list_->topLevelItem(index));
}

QString SearchPanel::spokenRow(int index) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(index);
    return item ? item->data(cCaption, Qt::AccessibleTextRole).toString() : QString();
}

SearchRow SearchPanel::rowOf(const QTreeWidgetItem* item) const
{
    SearchRow r;
    if (!item)
        return r;
    r.kind = item->text(cKind).toInt();
    r.caption = item->text(cCaption);
    r.subject = item->text(cSubject);
    r.sub1 = item->text(cSub1);
    r.sub2 = item->text(cSub2);
    r.calendarIndex = item->data(cCaption, Qt::UserRole).toInt();
    return r;
}

void SearchPanel::sizeColumns()
{
    list_->setColumnWidth(cCaption, kDateColumnWidth);
    list_->setColumnWidth(cSubject, std::max(40, list_->width() - kDateColumnWidth - 30));
}

void SearchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int y = (kHeadHeight - data_->sizeHint().height()) / 2;
    data_->move(6, y);
    result_->move(6 + data_->sizeHint().width() + 12, y);
    close_->move(width() - close_->width() - 4, (kHeadHeight - close_->height()) / 2);
    sizeColumns();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentItem()) {
            emit rowOpened(rowOf(list_->currentItem()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tilvaro::ui
