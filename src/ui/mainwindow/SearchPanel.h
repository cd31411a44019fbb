#pragma once
// The search result panel at the bottom of the central area: its head with
// the result label and the close button, and the list of results. It shows
// what it is given; what is searched, and what a selected or opened result
// does, is the SearchController's.
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tilvaro::ui {

class HeadBar;
class ImageButton;

/// One result row: the list's caption, subject and the two hidden sub-items
/// that say where the item is (which holds what depends on the kind).
struct SearchRow {
    int kind = 1; // the function panel: 1 appointments, 2 todo items, 3 notes
    QString caption;
    QString subject;
    QString sub1;
    QString sub2;
    int calendarIndex = 0;
};

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent = nullptr);

    void setHeadPicture(const QPixmap& picture);
    void setCloseButtonPicture(const QString& path);
    void setLabel(const QString& text);
    QString label() const;
    /// The state pictures of the kinds (note 0, appointment 1, todo item 2).
    void setKindIcons(const QList<QIcon>& icons) { kindIcons_ = icons; }
    void clear();
    /// Adds the rows with their pictures; a screen reader reads each as its
    /// kind, date, subject and the calendar (of `calendarNames`, in the order
    /// of `calendarImages`) its picture shows.
    void addRows(const std::vector<SearchRow>& rows, const QList<QPixmap>& calendarImages,
                 const QStringList& calendarNames = {});
    /// What a screen reader reads of a row.
    QString spokenRow(int index) const;
    int rowCount() const;
    SearchRow row(int index) const;
    QTreeWidget* list() const { return list_; }

signals:
    void rowSelected(const SearchRow& row);
    void rowOpened(const SearchRow& row);
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeColumns();
    SearchRow rowOf(const QTreeWidgetItem* item) const;

    HeadBar* head_;
    QLabel* data_;
    QLabel* result_;
    ImageButton* close_;
    QTreeWidget* list_;
    QList<QIcon> kindIcons_;
};

} // namespace tilvaro::ui
