#include "ui/session/CalendarCatalogue.h"

#include "core/calendar/CalendarNames.h"
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "core/util/AtomicFile.h"
#include "core/util/ResourceFile.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>
#include <cmath>
#include <map>

namespace tilvaro::ui {

namespace {

// The best-fitting picture of an icon file at the given side; null when the
// file is missing or unreadable.
QPixmap pixmapOf(const QIcon& icon, int side)
{
    if (icon.availableSizes().isEmpty())
        return {};
    QPixmap pm = icon.pixmap(QSize(side, side));
    if (pm.isNull())
        return {};
    if (pm.size() != QSize(side, side))
        pm = pm.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pm;
}

// Copies an icon file over another. A file never replaces itself: two names
// can share one icon file once made safe.
bool copyIconFile(const QString& from, const QString& to)
{
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return false;
    const std::optional<std::string> bytes = ReadResourceFile(from.toStdString(), ResourceKind::Picture);
    if (!bytes)
        return false;
    QDir().mkpath(QFileInfo(to).absolutePath());
    try {
        // Replaced whole or not at all: a failed copy keeps the old icon.
        WriteFileAtomically(to.toStdString(), std::string_view(*bytes));
    } catch (const FileWriteError&) {
        return false;
    }
    return true;
}

} // namespace

CalendarCatalogue::CalendarCatalogue(std::function<db::Database*()> database, QString programFolder,
                                     QObject* parent)
    : QObject(parent), database_(std::move(database)), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("calendarCatalogue"));
}

db::Database& CalendarCatalogue::db() const
{
    db::Database* d = database_ ? database_() : nullptr;
    if (!d)
        throw db::DbError("no data file");
    return *d;
}

void CalendarCatalogue::load()
{
    db::Database* d = database_ ? database_() : nullptr;
    entries_ = d ? ListCalendars(*d) : std::vector<CalendarEntry>{};
    // The pictures are read for the screen they are shown on: not before a
    // view has asked for them (the first load comes before the window).
    if (iconsRead_)
        reloadIcons(ratio_, listSide_);
    emit changed(Change::List);
}

int CalendarCatalogue::positionOfKey(const std::string& key) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> CalendarCatalogue::visibleKeys() const
{
    std::vector<std::string> keys;
    for (const CalendarEntry& c : entries_)
        if (c.shown)
            keys.push_back(c.key);
    return keys;
}

QStringList CalendarCatalogue::names() const
{
    QStringList out;
    for (const CalendarEntry& c : entries_)
        out << QString::fromStdString(c.name);
    return out;
}

QString CalendarCatalogue::iconFileOf(const QString& name) const
{
    const std::string folder = programFolder_.toStdString();
    if (!name.isEmpty()) {
        const QString file = QString::fromStdString(CalendarIconPath(folder, name.toStdString()));
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString::fromStdString(DefaultCalendarIconPath(folder));
}

void CalendarCatalogue::reloadIcons(qreal screenRatio, int listIconSide)
{
    ratio_ = screenRatio;
    listSide_ = listIconSide;
    iconsRead_ = true;
    const QImage builtIn = DefaultCalendarPicture();
    // The pictures have the screen's pixels (a 16 x 16 icon is 32 x 32 at a
    // device pixel ratio of 2), so the views draw them sharp at their size.
    const qreal ratio = std::clamp(screenRatio, 1.0, 8.0);
    // One image per calendar always, so positions and image indexes agree
    // even when icon files are missing.
    // Each file is read once: most calendars share the default icon, and
    // every calendar needs two sizes.
    std::map<QString, QIcon> read;
    const auto loadIcon = [&read](const QString& file, int side) {
        auto at = read.find(file);
        if (at == read.end())
            at = read.emplace(file, ReadIconFile(file)).first;
        return pixmapOf(at->second, side);
    };
    const auto picture = [&](const QString& file, int logicalSide) {
        const auto side = static_cast<int>(std::lround(logicalSide * ratio));
        QPixmap pm = loadIcon(file, side);
        if (pm.isNull())
            pm =
                loadIcon(QString::fromStdString(DefaultCalendarIconPath(programFolder_.toStdString())), side);
        if (pm.isNull())
            pm =
                QPixmap::fromImage(builtIn.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pm.setDevicePixelRatio(ratio);
        return pm;
    };
    smallImages_.clear();
    listImages_.clear();
    for (const CalendarEntry& c : entries_) {
        const QString file = iconFileOf(QString::fromStdString(c.name));
        listImages_ << picture(file, listSide_);
        smallImages_ << picture(file, 16);
    }
    smallImages_ << picture(QString::fromStdString(AlarmIconPath(programFolder_.toStdString())), 16);
    emit changed(Change::Icons);
}

void CalendarCatalogue::saveIcon(const QString& name, const QImage& picture) const
{
    const QString iconFile =
        QString::fromStdString(CalendarIconPath(programFolder_.toStdString(), name.toStdString()));
    QDir().mkpath(QFileInfo(iconFile).absolutePath());
    picture.save(iconFile, "ICO");
}

int CalendarCatalogue::create(const QString& name, const QString& color, bool shown, const QImage& picture)
{
    CalendarEntry c{NewKey(), name.trimmed().toStdString(), color.toStdString(), shown};
    // Stored first: a calendar the file refused never shows in a list.
    CreateCalendar(db(), c);
    std::vector<std::string> keys;
    for (const CalendarEntry& e : entries_)
        keys.push_back(e.key);
    // Where the next read of the list puts it, so that the calendars (and the
    // icon indexes that follow their positions) do not move later.
    const size_t row = ListPositionForNewKey(keys, c.key);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(row), std::move(c));
    saveIcon(name, picture);
    reloadIcons(ratio_, listSide_);
    emit changed(Change::List);
    return static_cast<int>(row);
}

void CalendarCatalogue::update(int row, const QString& name, const QString& color, const QImage& picture)
{
    CalendarEntry& c = entries_.at(static_cast<size_t>(row));
    UpdateCalendar(db(), c.key, name.toStdString(), color.toStdString());
    c.name = name.trimmed().toStdString();
    c.color = color.toStdString();
    saveIcon(name, picture);
    reloadIcons(ratio_, listSide_);
    emit changed(Change::Appearance);
}

void CalendarCatalogue::rename(int row, const QString& name)
{
    CalendarEntry& c = entries_.at(static_cast<size_t>(row));
    const QString old = QString::fromStdString(c.name);
    RenameCalendar(db(), c.key, name.toStdString());
    // Shown as typed until the list is next read; the file holds it trimmed.
    c.name = name.toStdString();
    const std::string folder = programFolder_.toStdString();
    const QString from = QString::fromStdString(CalendarIconPath(folder, old.toStdString()));
    const QString to = QString::fromStdString(CalendarIconPath(folder, name.toStdString()));
    if (copyIconFile(from, to))
        QFile::remove(from);
    reloadIcons(ratio_, listSide_);
    emit changed(Change::Appearance);
}

void CalendarCatalogue::setColor(int row, const QString& color)
{
    CalendarEntry& c = entries_.at(static_cast<size_t>(row));
    SetCalendarColor(db(), c.key, color.toStdString());
    c.color = color.toStdString();
    emit changed(Change::Appearance);
}

void CalendarCatalogue::setShown(int row, bool shown)
{
    CalendarEntry& c = entries_.at(static_cast<size_t>(row));
    if (c.shown == shown)
        return;
    SetCalendarShown(db(), c.key, shown);
    c.shown = shown;
    emit changed(Change::Shown);
}

bool CalendarCatalogue::setIconFile(int row, const QString& file)
{
    const CalendarEntry& c = entries_.at(static_cast<size_t>(row));
    const bool copied =
        copyIconFile(file, QString::fromStdString(CalendarIconPath(programFolder_.toStdString(), c.name)));
    reloadIcons(ratio_, listSide_);
    return copied;
}

void CalendarCatalogue::remove(int row)
{
    const std::string key = entries_.at(static_cast<size_t>(row)).key;
    DeleteCalendarWithItems(db(), key);
    entries_.erase(entries_.begin() + row);
    reloadIcons(ratio_, listSide_);
    emit changed(Change::List);
}

} // namespace tilvaro::ui
