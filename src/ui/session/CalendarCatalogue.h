#pragma once
// The account's calendars as every view sees them: their order (a calendar's
// position is its icon's index), names, colours, shown flags and icons, and
// the one answer to "which calendars are visible". Every change of a
// calendar goes through here, is stored first and announced after: a write
// that fails changes nothing on screen either.
#include "core/store/Calendars.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace tilvaro::db {
class Database;
}

namespace tilvaro::ui {

class CalendarCatalogue : public QObject {
    Q_OBJECT
public:
    /// What a change touched, for the views that redraw only part.
    enum class Change {
        List,       // read again, or a calendar added or removed
        Shown,      // a calendar ticked or unticked
        Appearance, // a name or colour
        Icons,      // the pictures only
    };

    /// `database` answers the open data file (null while it is let go of).
    CalendarCatalogue(std::function<db::Database*()> database, QString programFolder,
                      QObject* parent = nullptr);

    /// The calendars from the data file.
    void load();
    /// Both image lists again, for a screen of this device pixel ratio and
    /// the list's own icon side.
    void reloadIcons(qreal screenRatio, int listIconSide);

    int count() const { return static_cast<int>(entries_.size()); }
    const CalendarEntry& at(int row) const { return entries_[static_cast<size_t>(row)]; }
    const std::vector<CalendarEntry>& entries() const { return entries_; }
    /// -1 when no calendar has the key.
    int positionOfKey(const std::string& key) const;
    /// The shown calendars' keys in list order.
    std::vector<std::string> visibleKeys() const;
    QStringList names() const;
    /// The 16 x 16 pictures: one per calendar, then the alarm icon.
    const QList<QPixmap>& smallImages() const { return smallImages_; }
    /// The pictures at the list's icon side, one per calendar.
    const QList<QPixmap>& listImages() const { return listImages_; }
    /// The icon file of a calendar's name (the default icon when it has none).
    QString iconFileOf(const QString& name) const;
    const QString& programFolder() const { return programFolder_; }

    // The writes. Each throws what the store threw and then changes nothing.
    /// Stores the calendar and puts it where the next read of the list puts
    /// it; its picture becomes its icon file. Returns its row.
    int create(const QString& name, const QString& color, bool shown, const QImage& picture);
    /// Name, colour and picture from the calendar editor.
    void update(int row, const QString& name, const QString& color, const QImage& picture);
    /// An in-place rename: the icon file follows the name.
    void rename(int row, const QString& name);
    void setColor(int row, const QString& color);
    void setShown(int row, bool shown);
    /// Copies an icon file to the calendar's icon.
    bool setIconFile(int row, const QString& file);
    /// The calendar and its items; throws CalendarDeleteError.
    void remove(int row);

signals:
    void changed(tilvaro::ui::CalendarCatalogue::Change what);

private:
    db::Database& db() const;
    void saveIcon(const QString& name, const QImage& picture) const;

    std::function<db::Database*()> database_;
    QString programFolder_;
    std::vector<CalendarEntry> entries_;
    QList<QPixmap> smallImages_;
    QList<QPixmap> listImages_;
    qreal ratio_ = 1.0;
    int listSide_ = 16;
    bool iconsRead_ = false;
};

} // namespace tilvaro::ui
