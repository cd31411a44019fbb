#include "ui/mainwindow/CalendarList.h"

#include "core/calendar/CalendarNames.h"
#include "core/store/Calendars.h"
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "core/util/AtomicFile.h"
#include "core/util/ResourceFile.h"
#include "ui/mainwindow/CalendarEditor.h"
#include "ui/mainwindow/CellMarkup.h"
#include "ui/mainwindow/Prompts.h"
#include "ui/widgets/common/ColorText.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace tilvaro::ui {

namespace {

QString trimmedText(const std::string& s)
{
    return QString::fromStdString(s).trimmed();
}

// The best-fitting picture of an icon file at the given side; null when the
// file is missing or unreadable.
QPixmap loadIcon(const QString& file, int side)
{
    const QIcon icon = ReadIconFile(file);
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

void CalendarRenameDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                          const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        list_->renameCalendar(index.row(), edit->text());
}

CalendarList::CalendarList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("list_cal"));
    setAccessibleName(QStringLiteral("Calendar list"));
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(iconSide_, iconSide_));
    setUniformItemSizes(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new CalendarRenameDelegate(this));
    // The selection stays visible when the list has no focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    connect(this, &QListWidget::itemChanged, this, &CalendarList::onItemChanged);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { openCalendar(); });
}

void CalendarList::setCalendarIconSize(int side)
{
    iconSide_ = side;
    setIconSize(QSize(side, side));
}

void CalendarList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && currentItem() && state() != QAbstractItemView::EditingState) {
        editItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CalendarList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click beside the calendars makes a new one.
    if (event->button() == Qt::LeftButton && !itemAt(event->position().toPoint())) {
        event->accept();
        newCalendar();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

QListWidgetItem* CalendarList::addCalendarItem(const QString& name, const QString& key, const QString& color,
                                               bool shown, int row)
{
    auto* item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setData(KeyRole, key);
    item->setData(ColorRole, color);
    item->setData(ShownRole, shown);
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    applyColor(item);
    if (row < 0)
        addItem(item);
    else
        insertItem(row, item);
    return item;
}

void CalendarList::applyColor(QListWidgetItem* item)
{
    const QColor c = ColorFromText(item->data(ColorRole).toString());
    if (c.isValid())
        item->setForeground(c);
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void CalendarList::loadCalendarList()
{
    loading_ = true;
    clear();
    if (db_) {
        db_->forEachRow(kCalendarListSql, {}, [this](const db::Row& row) {
            addCalendarItem(trimmedText(row["CALNAME"].asText()), trimmedText(row["CalKey"].asText()),
                            trimmedText(row["COLOR"].asText()), row["SHOW"].asText() == "True");
            return true;
        });
    }
    reloadCalendarIcons();
    if (count() > 0)
        setCurrentRow(0);
    loading_ = false;
}

QString CalendarList::iconFileOf(const QString& name) const
{
    const std::string folder = programFolder_.toStdString();
    if (!name.isEmpty()) {
        const QString file = QString::fromStdString(CalendarIconPath(folder, name.toStdString()));
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString::fromStdString(DefaultCalendarIconPath(folder));
}

void CalendarList::reloadCalendarIcons()
{
    reloadCalendarIcons(devicePixelRatioF());
}

void CalendarList::reloadCalendarIcons(qreal screenRatio)
{
    const QImage builtIn = CalendarEditor::DefaultPicture();
    const auto fallback = [&](int side) {
        return QPixmap::fromImage(builtIn.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    // The pictures have the screen's pixels (a 16 x 16 icon is 32 x 32 at a
    // device pixel ratio of 2), so the views draw them sharp at their size.
    const qreal ratio = std::clamp(screenRatio, 1.0, 8.0);
    // One image per calendar always, so positions and image indexes agree
    // even when icon files are missing.
    const auto picture = [&](const QString& file, int logicalSide) {
        const auto side = static_cast<int>(std::lround(logicalSide * ratio));
        QPixmap pm = loadIcon(file, side);
        if (pm.isNull())
            pm =
                loadIcon(QString::fromStdString(DefaultCalendarIconPath(programFolder_.toStdString())), side);
        if (pm.isNull())
            pm = fallback(side);
        pm.setDevicePixelRatio(ratio);
        return pm;
    };
    smallImages_.clear();
    const bool wasLoading = loading_;
    loading_ = true;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        const QString file = iconFileOf(it->text().trimmed());
        it->setIcon(QIcon(picture(file, iconSide_)));
        smallImages_ << picture(file, 16);
    }
    loading_ = wasLoading;
    smallImages_ << picture(QString::fromStdString(AlarmIconPath(programFolder_.toStdString())), 16);
    emit iconsChanged();
}

void CalendarList::onItemChanged(QListWidgetItem* item)
{
    if (loading_)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    if (checked == item->data(ShownRole).toBool())
        return;
    item->setData(ShownRole, checked);
    if (item->text().trimmed().isEmpty())
        return;
    if (showing_ && !showing_())
        return;
    saveCalendarShown(item);
}

void CalendarList::saveCalendarShown(QListWidgetItem* item)
{
    try {
        if (db_)
            db_->exec("update Cals set SHOW=? where CalKey=?",
                      {item->checkState() == Qt::Checked, item->data(KeyRole).toString().toStdString()});
    } catch (...) {
        // A failed store leaves the tick on screen; the next load shows the truth.
    }
    emit shownChanged();
}

std::vector<std::string> CalendarList::namesExcept(int row) const
{
    std::vector<std::string> names;
    for (int i = 0; i < count(); ++i) {
        if (i != row)
            names.push_back(item(i)->text().toStdString());
    }
    return names;
}

void CalendarList::newCalendar()
{
    CalendarEditor ed(programFolder_, this);
    ed.setName(QStringLiteral("New Calendar%1").arg(count() + 1));
    ed.setWindowTitle(QStringLiteral("New - Calendar "));
    ed.setRefusedNames(namesExcept(-1));
    if (ed.exec() != QDialog::Accepted)
        return;

    const QString key = QString::fromStdString(NewKey());
    const QString name = ed.name();
    const QString color = ColorText(ed.color());
    // Where the next load of the list will put it, so that the calendars (and
    // the icon indexes that follow their positions) do not move later.
    std::vector<std::string> keys;
    for (int i = 0; i < count(); ++i)
        keys.push_back(item(i)->data(KeyRole).toString().toStdString());
    const auto row = static_cast<int>(ListPositionForNewKey(keys, key.toStdString()));
    loading_ = true;
    addCalendarItem(name, key, color, ed.showItems(), row);
    loading_ = false;
    const QString iconFile =
        QString::fromStdString(CalendarIconPath(programFolder_.toStdString(), name.toStdString()));
    QDir().mkpath(QFileInfo(iconFile).absolutePath());
    ed.picture().save(iconFile, "ICO");
    reloadCalendarIcons();
    try {
        if (!db_)
            throw db::DbError("no data file");
        db_->exec("insert into Cals (CalKey, CalName, Show, Color) values (?, ?, ?, ?)",
                  {key.toStdString(), name.trimmed().toStdString(), ed.showItems(), color.toStdString()});
    } catch (const std::exception&) {
        ShowMessageBox(this, QStringLiteral("Create Calendar erro (2)"), MessageKind::Information);
        return;
    }
    emit calendarCreated();
}

void CalendarList::openCalendar()
{
    QListWidgetItem* it = currentItem();
    if (!it) {
        newCalendar();
        return;
    }
    const int row = currentRow();
    const bool wasChecked = it->checkState() == Qt::Checked;
    CalendarEditor ed(programFolder_, this);
    ed.setName(it->text());
    ed.setShowItems(wasChecked);
    ed.setWindowTitle(it->text() + QStringLiteral(" - Calendar"));
    const QString oldIcon =
        QString::fromStdString(CalendarIconPath(programFolder_.toStdString(), it->text().toStdString()));
    if (QFileInfo(oldIcon).isFile())
        ed.setPicture(ReadPictureFile(oldIcon));
    const QColor c = ColorFromText(it->data(ColorRole).toString());
    if (c.isValid())
        ed.setColor(c);
    ed.setRefusedNames(namesExcept(row));
    if (ed.exec() != QDialog::Accepted)
        return;

    const QString name = ed.name();
    const QString color = ColorText(ed.color());
    loading_ = true;
    it->setText(name);
    it->setData(ColorRole, color);
    applyColor(it);
    loading_ = false;
    const QString iconFile =
        QString::fromStdString(CalendarIconPath(programFolder_.toStdString(), name.toStdString()));
    QDir().mkpath(QFileInfo(iconFile).absolutePath());
    ed.picture().save(iconFile, "ICO");
    try {
        if (db_)
            db_->exec("update Cals set CALNAME=?, COLOR=? where CalKey=?",
                      {name.toStdString(), color.toStdString(), it->data(KeyRole).toString().toStdString()});
    } catch (const std::exception& e) {
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
    }
    reloadCalendarIcons();
    if (ed.showItems() == wasChecked)
        emit appearanceChanged();
    else
        it->setCheckState(ed.showItems() ? Qt::Checked : Qt::Unchecked);
}

void CalendarList::renameCalendar(int row, const QString& typed)
{
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    const QString old = it->text();
    if (typed.trimmed().isEmpty() || typed == old)
        return;
    loading_ = true;
    it->setText(typed);
    loading_ = false;
    try {
        if (db_)
            db_->exec("update Cals set CalName=? where CalKey=?",
                      {typed.trimmed().toStdString(), it->data(KeyRole).toString().toStdString()});
        const std::string folder = programFolder_.toStdString();
        const QString from = QString::fromStdString(CalendarIconPath(folder, old.toStdString()));
        const QString to = QString::fromStdString(CalendarIconPath(folder, typed.toStdString()));
        if (copyIconFile(from, to))
            QFile::remove(from);
    } catch (...) {
        // As the rename always did: the list shows the new name, the file keeps what it could.
    }
    emit appearanceChanged();
}

void CalendarList::changeIcon()
{
    QListWidgetItem* it = currentItem();
    if (!it)
        return;
    const auto file = AskOpenFile(this, QStringLiteral("Open"), programFolder_ + QStringLiteral("icon"),
                                  QStringLiteral("Icons (*.ico)|*.ico"));
    if (!file)
        return;
    copyIconFile(*file, QString::fromStdString(
                            CalendarIconPath(programFolder_.toStdString(), it->text().toStdString())));
    reloadCalendarIcons();
}

void CalendarList::changeColor()
{
    QListWidgetItem* it = currentItem();
    if (!it)
        return;
    const auto c = AskColor(this, lastChosenColor_);
    if (!c)
        return;
    lastChosenColor_ = *c;
    const QString color = ColorText(*c);
    loading_ = true;
    it->setData(ColorRole, color);
    applyColor(it);
    loading_ = false;
    try {
        if (db_)
            db_->exec(" update Cals set COLOR=? where CalKey=?",
                      {color.toStdString(), it->data(KeyRole).toString().toStdString()});
    } catch (const std::exception& e) {
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
    }
    emit appearanceChanged();
}

void CalendarList::deleteCalendar()
{
    const int row = currentRow();
    QListWidgetItem* it = currentItem();
    if (!it || row < 0)
        return;
    if (row == 0) {
        ShowMessageBox(this, QStringLiteral("Default calendar can not be Deleted"), MessageKind::Information);
        return;
    }
    const QString question = QStringLiteral("Delete Calendar \"") + it->text() + QStringLiteral("\" ?") +
                             QChar(u'\r') +
                             QStringLiteral("This operates will Delete Calendar and Delete All "
                                            "Appointments/ToDo-Items/Notes belongs to this calendar . ");
    if (ShowMessageBox(this, question, MessageKind::OkCancel, QStringLiteral("Confirm Detele")) !=
        MessageAnswer::Ok)
        return;

    const std::string key = it->data(KeyRole).toString().trimmed().toStdString();
    static const char* const kRetry = "\rPlease retry after refreshed the information of the calendar  ";
    const std::pair<const char*, std::string> steps[] = {
        {"update Cals set delflag=1 where CalKey=?", std::string("Delete Calendar error. ") + kRetry},
        {"update schedules set delflag=1 where CalKey=?",
         std::string("Delete Appointments error. ") + kRetry},
        {"update todolist set delflag=1 where CalKey=?", std::string("Delete Todo-Items error. ") + kRetry},
        {"update notes set delflag=1 where CalKey=?", std::string("Delete notes erro. ") + kRetry},
    };
    for (const auto& [sql, message] : steps) {
        try {
            if (!db_)
                throw db::DbError("no data file");
            db_->exec(sql, {key});
        } catch (const std::exception&) {
            ShowMessageBox(this, QString::fromStdString(message), MessageKind::Information);
            return;
        }
    }
    delete takeItem(row);
    reloadCalendarIcons();
    emit calendarDeleted();
}

std::vector<std::string> CalendarList::visibleKeys() const
{
    std::vector<std::string> keys;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            keys.push_back(item(i)->data(KeyRole).toString().toStdString());
    }
    return keys;
}

std::vector<GridCalendar> CalendarList::gridCalendars() const
{
    std::vector<GridCalendar> cals;
    cals.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        cals.push_back({item(i)->data(KeyRole).toString().toStdString(),
                        HtmlColorOfText(item(i)->data(ColorRole).toString())});
    return cals;
}

QStringList CalendarList::names() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

QString CalendarList::keyAt(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(KeyRole).toString() : QString();
}

QString CalendarList::colorTextAt(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(ColorRole).toString() : QString();
}

int CalendarList::positionOfKey(const QString& key) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(KeyRole).toString() == key)
            return i;
    }
    return -1;
}

} // namespace tilvaro::ui
