#pragma once
// list_cal: a view of the calendar catalogue, with check boxes, icons and
// colours, and the commands on the calendars. A calendar's position in this list is
// its icon's index in the small image list every view draws from.
#include "core/calendar/MonthGrid.h"

#include <QListWidget>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

namespace tilvaro::ui {

class CalendarCatalogue;

class CalendarList : public QListWidget {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, ColorRole, ShownRole };

    explicit CalendarList(QWidget* parent = nullptr);

    /// The calendars it shows and changes; it follows every change of them.
    void setCatalogue(CalendarCatalogue* catalogue);
    CalendarCatalogue* catalogue() const { return catalogue_; }
    /// Side of the list's own icons (calIconSize).
    void setCalendarIconSize(int side);
    /// Whether ticking is taken as the user's (the main window is showing).
    void setIsShowing(std::function<bool()> showing) { showing_ = std::move(showing); }

    /// LoadCalendarList: the calendars from the data file, first one selected.
    void loadCalendarList();
    /// ReloadCalendarIcons: both image lists from the icon files, with the
    /// pixels of the list's screen.
    void reloadCalendarIcons();
    /// The same for a screen of this device pixel ratio.
    void reloadCalendarIcons(qreal screenRatio);

    // The menu commands.
    void newCalendar();
    void openCalendar();
    void changeIcon();
    void changeColor();
    void deleteCalendar();
    /// The end of an in-place rename of a row with the typed text.
    void renameCalendar(int row, const QString& typed);

    /// The 16 x 16 image list: one per calendar, then the alarm icon.
    const QList<QPixmap>& smallImages() const;
    /// Keys of the ticked calendars, in list order.
    std::vector<std::string> visibleKeys() const;
    /// Every calendar's key and cell colour, in list order.
    std::vector<GridCalendar> gridCalendars() const;
    QStringList names() const;
    QString keyAt(int row) const;
    QString colorTextAt(int row) const;
    /// Position of a key; -1 when it is not in the list.
    int positionOfKey(const QString& key) const;
    /// Icon file of a name (the default icon when it has none).
    QString iconFileOf(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// The rows again from the catalogue, the same calendar selected.
    void rebuild();
    void showIcons();
    void onItemChanged(QListWidgetItem* item);
    std::vector<std::string> namesExcept(int row) const;
    void applyColor(QListWidgetItem* item);
    /// The store's refusal, said; false when there was one.
    bool stored(const std::function<void()>& write, const QString& message = {});

    CalendarCatalogue* catalogue_ = nullptr;
    int iconSide_ = 16;
    std::function<bool()> showing_;
    bool loading_ = false;
    QColor lastChosenColor_{0x80, 0x00, 0x00}; // maroon
};

/// Ends an in-place rename through CalendarList::renameCalendar instead of
/// writing the text into the item.
class CalendarRenameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CalendarRenameDelegate(CalendarList* list) : QStyledItemDelegate(list), list_(list) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    CalendarList* list_;
};

} // namespace tilvaro::ui
