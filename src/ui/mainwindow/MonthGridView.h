#pragma once
// The month grid gd_cal: 7 x 7 cells of mini HTML (row 0 the weekday names),
// drawn by a delegate with QTextDocument, with clickable appointment links,
// the calendar icons of the small image list and the cell comments as hints.
#include "core/calendar/MonthGrid.h"
#include "ui/mainwindow/CellMarkup.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <memory>

class QTextDocument;

namespace tilvaro::ui {

/// The font the cells' texts are drawn in (their markup sets sizes of its own).
QFont MonthGridCellFont();

class MonthGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { MarkupRole = Qt::UserRole + 1, HtmlRole, BackgroundColorRole, DayRole, EntryCountRole };

    explicit MonthGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Takes the texts, comments and layout of a drawn month.
    void setMonth(const MonthGridText& text);
    int dayAt(int col, int row) const { return DayOfCell(layout_, col, row); }
    /// How many lines a cell can show at most; the rest is not laid out.
    void setMaxLines(int lines);
    int maxLines() const { return maxLines_; }
    /// The weekday names of the header row: in full at the given font size,
    /// or as their first three letters (a column too narrow for "Wednesday").
    void setWeekdayNames(bool abbreviated, int fontSize);
    bool shortWeekdayNames() const { return shortNames_; }
    const MonthLayout& layout() const { return layout_; }

private:
    struct Cell {
        QString markup;
        CellMarkup converted;
        QString comment;
        QString spoken;
        int entries = 0;
    };
    std::array<Cell, 49> cells_;
    MonthLayout layout_{};
    int maxLines_ = 80;
    bool shortNames_ = false;
    int headerFontSize_ = 10;
};

/// Draws a cell's markup; also finds the link under a point.
class MonthGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MonthGridDelegate(QObject* parent = nullptr);
    ~MonthGridDelegate() override;

    void setImages(const QList<QPixmap>* images) { images_ = images; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    /// The link target under pos (viewport coordinates) in the cell; empty when none.
    QString anchorAt(const QModelIndex& index, const QRect& cellRect, const QPoint& pos) const;
    /// How many of the cell's entries do not fit its rectangle (0: all are shown).
    int hiddenEntries(const QModelIndex& index, const QRect& cellRect) const;
    /// "+N more", drawn where a cell cannot show all of its entries.
    static QString moreText(int hidden);
    void clearCache();

    static constexpr int kPadding = 2;

private:
    /// What of a cell's text is drawn: the whole text, or the whole lines that
    /// fit with a line left below them for "+N more" (N the entries not begun).
    struct Fit {
        int hidden = 0;
        /// The drawn part of the text: all of it when nothing is hidden; else
        /// down to the last line that fits, or only the day number on the
        /// first line when not even that line does.
        QRectF shown;
        /// Where "+N more" goes (its text's top left), when hidden > 0.
        QPointF more;
    };
    QTextDocument* document(const QModelIndex& index, int width) const;
    Fit fit(const QModelIndex& index, const QRect& cellRect) const;

    const QList<QPixmap>* images_ = nullptr;
    struct CacheEntry {
        QString html;
        int width = -1;
        std::unique_ptr<QTextDocument> doc;
    };
    mutable std::array<CacheEntry, 49> cache_;
};

class MonthGridView : public QTableView {
    Q_OBJECT
public:
    explicit MonthGridView(QWidget* parent = nullptr);

    MonthGridModel* gridModel() const { return model_; }
    MonthGridDelegate* gridDelegate() const { return delegate_; }

    /// The small calendar image list: one icon per calendar, then the alarm icon.
    void setImages(const QList<QPixmap>& images);
    const QList<QPixmap>& images() const { return images_; }

    /// Shows a drawn month; the header row stays as it is.
    void setMonth(const MonthGridText& text);
    /// Selects the cell of a day of the shown month without announcing it.
    void selectDay(int day);
    /// The day of the selected cell; 0 when none.
    int selectedDay() const;

    /// Column widths and row heights from the grid's size.
    void sizeMonthGrid();

    /// Test and automation access: the link in a cell's text at a point.
    QString anchorAt(const QPoint& viewportPos) const;
    /// Test and automation access: how many entries of a day's cell are not
    /// shown for want of room (0 when all are).
    int hiddenEntries(int day) const;

signals:
    /// The user selected a day cell (click, keys, wheel).
    void daySelected(int day);
    /// Double-click on a day cell (not on a link), or Enter on the selected day.
    void dayDoubleClicked(int day);
    /// A click on a link of a cell.
    void anchorClicked(const QString& href);
    /// Right-click: the cell under the mouse (when it is a day) is selected first.
    void menuRequested(const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool isDayCell(const QModelIndex& index) const;
    void selectIndex(const QModelIndex& index, bool announce);

    MonthGridModel* model_;
    MonthGridDelegate* delegate_;
    QList<QPixmap> images_;
    QString pressedAnchor_;
    bool programmatic_ = false;
};

} // namespace tilvaro::ui
