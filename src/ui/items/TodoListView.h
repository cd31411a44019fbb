#pragma once
// The todo list: one row per item with the columns "Complete" (check mark),
// "calimage" (its calendar's icon), "Priority", "Compleatedt" (end date),
// "tdCompletion" (percentage bar) and "subject", and under each row a preview
// line with the item's notes. No header, not editable in place.
#include "core/store/Records.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

namespace tilvaro::ui {

/// The list items, in list order. Each carries the fields of one row; the
/// position of its calendar in the calendar list gives its icon.
class TodoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setItems(std::vector<TTodoData> items, std::vector<int> imageIndexes);
    void clear();
    const TTodoData& item(int row) const { return items_.at(static_cast<size_t>(row)); }
    int imageIndex(int row) const { return imageIndexes_.at(static_cast<size_t>(row)); }
    const std::vector<TTodoData>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    /// -1 when no item has the key.
    int rowOfKey(const std::string& key) const;
    void setItem(int row, const TTodoData& item, int imageIndex);
    int addItem(const TTodoData& item, int imageIndex);
    void removeItem(int row);

private:
    std::vector<TTodoData> items_;
    std::vector<int> imageIndexes_;
};

/// Draws one item: the 18-pixel main line with its columns and the 25-pixel
/// preview line.
class TodoItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 18;
    static constexpr int kPreviewHeight = 25;
    static constexpr int kCheckWidth = 18;
    static constexpr int kImageWidth = 18;
    static constexpr int kPriorityWidth = 18;
    static constexpr int kCompletionWidth = 38;
    static constexpr int kSubjectMinWidth = 100;

    using IconOf = std::function<QIcon(int)>;

    TodoItemDelegate(IconOf calendarIcon, IconOf priorityIcon, QObject* parent = nullptr);

    /// The end date column's width and its date format.
    void setDateColumn(int width, const QString& format);
    int dateWidth() const { return dateWidth_; }
    const QString& dateFormat() const { return dateFormat_; }
    /// The end date column's width in a font: its nominal width, or wider
    /// when the font needs more room for the longest date of the format.
    int dateWidthIn(const QFontMetrics& fm) const;
    /// The end date as the column shows it ("None" for a missing date).
    QString dateText(const TTodoData& item) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    IconOf calendarIcon_;
    IconOf priorityIcon_;
    int dateWidth_ = 62;
    QString dateFormat_ = QStringLiteral("yyyy-M-d");
    mutable QString sampleFormat_;
    mutable int sampleFont_ = -1;
    mutable int sampleWidth_ = 0;
};

class TodoListView : public QListView {
    Q_OBJECT
public:
    explicit TodoListView(QWidget* parent = nullptr);
    /// The selected row; -1 when none.
    int selectedRow() const;
    void selectRow(int row);

signals:
    /// A press in the "Complete" column of the selected item's main line.
    void completionToggled(int row);
    void editRequested(int row);
    void deleteRequested(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tilvaro::ui
