/*
 * Shows the calendars of a CalendarCatalogue as a list with ticks, icons and text colours, and
 * lets the user change them. Row i stands for entry i of the catalogue, so rows are passed to it
 * as positions. Edits go round in a circle: a command asks the user and calls the catalogue, whose
 * changed signal makes the list rebuild itself or refresh its icons. Writes such as a rename or a
 * tick run through stored, which turns an exception into a message box. loading_ marks changes
 * made by code, so that onItemChanged does not take them for the user's ticks.
 */
#include "ui/mainwindow/CalendarList.h"

#include "core/calendar/CalendarNames.h"
#include "core/store/Calendars.h"
#include "core/store/Database.h"
#include "ui/mainwindow/CalendarEditor.h"
#include "ui/mainwindow/CellMarkup.h"
#include "ui/session/CalendarCatalogue.h"
#include "ui/widgets/common/ColorText.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/Prompts.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace tilvaro::ui {

void CalendarRenameDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                          const QModelIndex& index) const
{
    // The typed text is not written to the model, as the stock delegate would do. It goes to the
    // catalogue, so a refused rename leaves the old name showing.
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
    // A right click is emitted as customContextMenuRequested; the list itself opens no menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new CalendarRenameDelegate(this));
    // The selection stays visible when the list has no focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // itemChanged fires for changes made by code as well as by the user; loading_ tells them
    // apart.
    connect(this, &QListWidget::itemChanged, this, &CalendarList::onItemChanged);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { openCalendar(); });
}

void CalendarList::setCalendarIconSize(int side)
{
    // Changes the drawn size alone; the catalogue is given the new side at the next
    // reloadCalendarIcons.
    iconSide_ = side;
    setIconSize(QSize(side, side));
}

void CalendarList::keyPressEvent(QKeyEvent* event)
{
    // While a name is being edited, F2 goes to the base class instead of starting a second edit.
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

void CalendarList::setCatalogue(CalendarCatalogue* catalogue)
{
    // Drops the old catalogue's signals, which would otherwise go on rebuilding this list.
    if (catalogue_)
        disconnect(catalogue_, nullptr, this, nullptr);
    catalogue_ = catalogue;
    if (!catalogue_)
        return;
    connect(catalogue_, &CalendarCatalogue::changed, this, [this](CalendarCatalogue::Change what) {
        // New pictures need no new items, so rows and selection stay as they are.
        if (what == CalendarCatalogue::Change::Icons)
            showIcons();
        else
            rebuild();
    });
    rebuild();
}

void CalendarList::applyColor(QListWidgetItem* item)
{
    const QColor c = ColorFromText(item->data(ColorRole).toString());
    // A colour text that yields no valid colour clears the role, which gives the item back the
    // palette's text colour.
    if (c.isValid())
        item->setForeground(c);
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void CalendarList::rebuild()
{
    // Rows may shift, so the selection is remembered by key, and it is read before clear frees the
    // items.
    const QString selectedKey = currentItem() ? currentItem()->data(KeyRole).toString() : QString();
    // The former value is restored at the end instead of a plain false. showIcons, called from
    // here, does the same; if it set false, the guard would be lifted before rebuild is done.
    const bool wasLoading = loading_;
    loading_ = true;
    clear();
    if (catalogue_) {
        for (const CalendarEntry& c : catalogue_->entries()) {
            auto* item = new QListWidgetItem(QString::fromStdString(c.name));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                           Qt::ItemIsEditable);
            item->setData(KeyRole, QString::fromStdString(c.key));
            item->setData(ColorRole, QString::fromStdString(c.color));
            // ShownRole keeps the stored state beside the visible tick; onItemChanged compares the
            // two.
            item->setData(ShownRole, c.shown);
            item->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
            applyColor(item);
            addItem(item);
        }
    }
    showIcons();
    // A negative position means the selected calendar is gone, and the first row is taken instead;
    // an empty list stays without a current row.
    const int row = selectedKey.isEmpty() ? -1 : positionOfKey(selectedKey);
    if (row >= 0)
        setCurrentRow(row);
    else if (count() > 0)
        setCurrentRow(0);
    loading_ = wasLoading;
}

void CalendarList::showIcons()
{
    if (!catalogue_)
        return;
    const bool wasLoading = loading_;
    loading_ = true;
    const QList<QPixmap>& pictures = catalogue_->listImages();
    // Stops at the shorter of the two, so rows without a picture keep the icon they have.
    for (int i = 0; i < count() && i < pictures.size(); ++i)
        item(i)->setIcon(QIcon(pictures[i]));
    loading_ = wasLoading;
}

void CalendarList::loadCalendarList()
{
    // Clearing the current row first leaves rebuild no key to return to, so a reload ends on the
    // first calendar.
    setCurrentRow(-1);
    if (catalogue_)
        catalogue_->load();
    if (count() > 0)
        setCurrentRow(0);
}

QString CalendarList::iconFileOf(const QString& name) const
{
    return catalogue_ ? catalogue_->iconFileOf(name) : QString();
}

void CalendarList::reloadCalendarIcons()
{
    reloadCalendarIcons(devicePixelRatioF());
}

void CalendarList::reloadCalendarIcons(qreal screenRatio)
{
    if (catalogue_)
        catalogue_->reloadIcons(screenRatio, iconSide_);
}

const QList<QPixmap>& CalendarList::smallImages() const
{
    // The function returns a reference, so the empty list has to outlive the call.
    static const QList<QPixmap> none;
    return catalogue_ ? catalogue_->smallImages() : none;
}

bool CalendarList::stored(const std::function<void()>& write, const QString& message)
{
    // Returns whether the write finished without an exception. With no message given, the
    // exception's own text is shown as an error; otherwise the caller's text is shown as
    // information and the exception's is dropped. A missing catalogue takes the same path through
    // the throw.
    try {
        if (!catalogue_)
            throw db::DbError("no data file");
        write();
        return true;
    } catch (const std::exception& e) {
        ShowMessageBox(this, message.isEmpty() ? QString::fromUtf8(e.what()) : message,
                       message.isEmpty() ? MessageKind::Error : MessageKind::Information);
        return false;
    }
}

void CalendarList::onItemChanged(QListWidgetItem* item)
{
    if (loading_)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // itemChanged also reports changes of text, icon and colour; a tick equal to ShownRole means
    // there is nothing to store.
    if (checked == item->data(ShownRole).toBool())
        return;
    const int row = this->row(item);
    // Not the user's (the window is hidden) or not stored: the tick goes back
    // to what the file holds.
    const bool take = !item->text().trimmed().isEmpty() && (!showing_ || showing_());
    // For example, unticking a shown calendar gives checked false against a stored true; if
    // setShown throws, the item is set back to Checked. An unset showing_ counts as consent.
    if (!take || !stored([&] { catalogue_->setShown(row, checked); })) {
        // Setting the tick back emits itemChanged again; loading_ makes that nested call return at
        // once.
        loading_ = true;
        item->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
        loading_ = false;
    }
}

std::vector<std::string> CalendarList::namesExcept(int row) const
{
    std::vector<std::string> names;
    for (int i = 0; i < count(); ++i) {
        // Row -1 matches no item, so newCalendar gets all the names.
        if (i != row)
            names.push_back(item(i)->text().toStdString());
    }
    return names;
}

void CalendarList::newCalendar()
{
    if (!catalogue_)
        return;
    CalendarEditor ed(catalogue_->programFolder(), this);
    // Proposed from the count, so three calendars give "New Calendar4". That name may be taken
    // already, which is left to the editor's check on OK.
    ed.setName(QStringLiteral("New Calendar%1").arg(count() + 1));
    // Has to follow setName, whose text change sets a title of its own.
    ed.setWindowTitle(QStringLiteral("New - Calendar "));
    ed.setRefusedNames(namesExcept(-1));
    if (ed.exec() != QDialog::Accepted)
        return;
    // Filled inside the write below and used as the new current row when that succeeded.
    int row = -1;
    // A calendar the file refused is not listed.
    if (stored(
            [&] { row = catalogue_->create(ed.name(), ColorText(ed.color()), ed.showItems(), ed.picture()); },
            QStringLiteral("Create Calendar erro (2)")))
        setCurrentRow(row);
}

void CalendarList::openCalendar()
{
    QListWidgetItem* it = currentItem();
    // With no current calendar, opening means making a new one.
    if (!it) {
        newCalendar();
        return;
    }
    // Row and tick are copied out because a rebuild frees the items; once update has run, these
    // copies are used and the item pointer is not.
    const int row = currentRow();
    const bool wasChecked = it->checkState() == Qt::Checked;
    CalendarEditor ed(catalogue_->programFolder(), this);
    ed.setName(it->text());
    ed.setShowItems(wasChecked);
    ed.setWindowTitle(it->text() + QStringLiteral(" - Calendar"));
    const QString oldIcon = QString::fromStdString(
        CalendarIconPath(catalogue_->programFolder().toStdString(), it->text().toStdString()));
    // The icon file is found by the calendar's name. When there is none, the editor keeps its
    // default picture.
    if (QFileInfo(oldIcon).isFile())
        ed.setPicture(ReadPictureFile(oldIcon));
    const QColor c = ColorFromText(it->data(ColorRole).toString());
    if (c.isValid())
        ed.setColor(c);
    // The calendar's own name is left out, or OK with an unchanged name would count as a
    // duplicate.
    ed.setRefusedNames(namesExcept(row));
    if (ed.exec() != QDialog::Accepted)
        return;
    // Name, colour and picture are one write and the tick is a second one, made when it changed.
    // If the first fails, the second is skipped; if the second fails, the first is not undone
    // here.
    if (!stored([&] { catalogue_->update(row, ed.name(), ColorText(ed.color()), ed.picture()); }))
        return;
    if (ed.showItems() != wasChecked)
        stored([&] { catalogue_->setShown(row, ed.showItems()); });
}

void CalendarList::renameCalendar(int row, const QString& typed)
{
    QListWidgetItem* it = item(row);
    if (!it || !catalogue_)
        return;
    // A blank or unchanged name is dropped without a message. Other names are passed on as typed,
    // with any spaces around them.
    if (typed.trimmed().isEmpty() || typed == it->text())
        return;
    // The result can be ignored: the item's text was not touched here, so a failed rename needs no
    // undoing.
    stored([&] { catalogue_->rename(row, typed); });
}

void CalendarList::changeIcon()
{
    QListWidgetItem* it = currentItem();
    if (!it || !catalogue_)
        return;
    const auto file =
        AskOpenFile(this, QStringLiteral("Open"), catalogue_->programFolder() + QStringLiteral("icon"),
                    QStringLiteral("Icons (*.ico)|*.ico"));
    if (file)
        catalogue_->setIconFile(currentRow(), *file);
}

void CalendarList::changeColor()
{
    QListWidgetItem* it = currentItem();
    if (!it || !catalogue_)
        return;
    const auto c = AskColor(this, lastChosenColor_);
    if (!c)
        return;
    // Remembered before the write, so the next choice is offered this colour even if it could not
    // be stored.
    lastChosenColor_ = *c;
    stored([&] { catalogue_->setColor(currentRow(), ColorText(*c)); });
}

void CalendarList::deleteCalendar()
{
    const int row = currentRow();
    QListWidgetItem* it = currentItem();
    if (!it || row < 0 || !catalogue_)
        return;
    // Row 0 is the default calendar and is refused before any question is asked. This relies on
    // rows matching the catalogue's positions.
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
    try {
        // A CalendarDeleteError tells which step failed, and the message is chosen by it; other
        // exceptions show their own text. No item is removed here, since the list follows the
        // catalogue's changed signal.
        catalogue_->remove(row);
    } catch (const CalendarDeleteError& e) {
        static const char* const kRetry = "\rPlease retry after refreshed the information of the calendar  ";
        // This first text also serves the Calendar step, whose case leaves it unchanged.
        const char* what = "Delete Calendar error. ";
        switch (e.step) {
        case CalendarDeleteStep::Calendar:
            break;
        case CalendarDeleteStep::Appointments:
            what = "Delete Appointments error. ";
            break;
        case CalendarDeleteStep::TodoItems:
            what = "Delete Todo-Items error. ";
            break;
        case CalendarDeleteStep::Notes:
            what = "Delete notes erro. ";
            break;
        }
        ShowMessageBox(this, QString::fromLatin1(what) + QString::fromLatin1(kRetry),
                       MessageKind::Information);
    } catch (const std::exception& e) {
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

std::vector<std::string> CalendarList::visibleKeys() const
{
    return catalogue_ ? catalogue_->visibleKeys() : std::vector<std::string>{};
}

std::vector<GridCalendar> CalendarList::gridCalendars() const
{
    std::vector<GridCalendar> cals;
    if (!catalogue_)
        return cals;
    cals.reserve(catalogue_->entries().size());
    // Hidden calendars are included too, so the result is not limited to the keys of visibleKeys.
    for (const CalendarEntry& c : catalogue_->entries())
        cals.push_back({c.key, HtmlColorOfText(QString::fromStdString(c.color))});
    return cals;
}

QStringList CalendarList::names() const
{
    return catalogue_ ? catalogue_->names() : QStringList{};
}

QString CalendarList::keyAt(int row) const
{
    // A row outside the catalogue, such as the -1 of a list without a current row, gives an empty
    // string.
    return catalogue_ && row >= 0 && row < catalogue_->count()
               ? QString::fromStdString(catalogue_->at(row).key)
               : QString();
}

QString CalendarList::colorTextAt(int row) const
{
    return catalogue_ && row >= 0 && row < catalogue_->count()
               ? QString::fromStdString(catalogue_->at(row).color)
               : QString();
}

int CalendarList::positionOfKey(const QString& key) const
{
    // Without a catalogue the answer is -1, which rebuild treats as not found.
    return catalogue_ ? catalogue_->positionOfKey(key.toStdString()) : -1;
}

} // namespace tilvaro::ui
