#include "ui/mainwindow/SearchController.h"

#include "core/calendar/ReminderScheduler.h"
#include "core/items/NoteQueries.h"
#include "core/search/ItemSearch.h"
#include "core/util/FormatDateTime.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoListView.h"
#include "ui/items/TodoNoteIcons.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainToolbar.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/TodoNotesMainHost.h"
#include "ui/widgets/common/BalloonTip.h"
#include "ui/widgets/common/MessageBox.h"

#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

namespace tilvaro::ui {

namespace {

QString Format(const char* format, DateTime dt)
{
    return QString::fromStdString(FormatDateTime(format, dt));
}

std::optional<DateTime> ParseSub(const QString& text)
{
    return ParseDateTime(text.toStdString());
}

// A small clock face: an appointment is a time. Drawn at twice the size as
// well, so that it stays sharp on a HiDPI screen.
QIcon AppointmentKindIcon()
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pic(16 * scale, 16 * scale);
        pic.fill(Qt::transparent);
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(QPen(QColor(0x2B, 0x4A, 0x78), 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        p.end();
        pic.setDevicePixelRatio(scale);
        icon.addPixmap(pic);
    }
    return icon;
}

const char* KindLabel(int kind)
{
    return kind == 2 ? "[Todo-Items]" : kind == 3 ? "[Notes]" : "[Appointments]";
}

} // namespace

SearchController::SearchController(MainWindow& main, MainToolbar& toolbar, PanelArea& panels,
                                   const std::string& folder)
    : QObject(&main), main_(main), toolbar_(toolbar), panels_(panels)
{
    SearchPanel* panel = panels_.searchPanel();
    // The kinds' pictures: note 0, appointment 1, todo item 2.
    panel->setKindIcons({NoteStateIcon(folder), AppointmentKindIcon(), PriorityIcon(folder, 2)});
    connect(&toolbar_, &MainToolbar::searchRequested, this, &SearchController::SearchItems);
    connect(&toolbar_, &MainToolbar::searchBoxPressed, this, [this] { delete balloon_.data(); });
    connect(panel, &SearchPanel::closeRequested, this, &SearchController::CloseSearchPanel);
    connect(panel, &SearchPanel::rowSelected, this, &SearchController::select);
    connect(panel, &SearchPanel::rowOpened, this, &SearchController::open);
}

int SearchController::calendarIndex(const std::string& key) const
{
    const int at = main_.calendarList()->positionOfKey(QString::fromStdString(key));
    return at >= 0 ? at : 0;
}

void SearchController::showPanel()
{
    panels_.showSearchPanel();
    panels_.searchPanel()->clear();
}

void SearchController::SearchItems()
{
    // The keyword is the box's text trimmed, written back.
    const QString keyword = toolbar_.searchText().trimmed();
    if (!toolbar_.searchText().isEmpty())
        toolbar_.setSearchText(keyword);
    showPanel();
    SearchPanel* panel = panels_.searchPanel();
    const std::vector<std::string> ticked = main_.calendarList()->visibleKeys();
    if (ticked.empty())
        return;
    const int kind = StoredNumber(main_.currentFuncPanel().value_or(PanelKind::Month));
    const QString label = QString::fromLatin1(KindLabel(kind));
    panel->setLabel(label + QStringLiteral(" - Search Result"));
    const SearchResult r =
        tilvaro::SearchItems(main_.database(), static_cast<SearchKind>(kind), ticked, keyword.toStdString());
    std::vector<SearchRow> rows;
    rows.reserve(r.hits.size());
    for (const SearchHit& h : r.hits) {
        SearchRow row;
        row.kind = kind;
        row.subject = QString::fromStdString(h.subject);
        row.calendarIndex = calendarIndex(h.calKey);
        const QString key = QString::fromStdString(h.key);
        const QString stamp = Format("yyyy-mm-dd hh:nn:ss", h.date);
        if (kind == 1) {
            row.caption = Format("yyyy-mm-dd hh:nn (ddd)", h.date);
            row.sub1 = stamp;
            row.sub2 = key;
        } else if (kind == 2) {
            row.caption = Format("yyyy-mm-dd (dddd)", h.date);
            row.sub1 = stamp;
            row.sub2 = key;
        } else {
            row.caption = Format("yyyy-mm-dd hh:nn (dddd)", h.date);
            row.sub1 = key;
            row.sub2 = stamp;
        }
        rows.push_back(std::move(row));
    }
    panel->addRows(rows, main_.calendarList()->smallImages(), main_.calendarList()->names());
    QString done =
        label + QStringLiteral(" - ") + QString::number(rows.size()) + QStringLiteral(" Result(s)");
    // A list cut short by a read error says so rather than passing for complete.
    if (r.error)
        done += QStringLiteral(" - incomplete: the data file could not be read (") +
                QString::fromStdString(*r.error) + QLatin1Char(')');
    panel->setLabel(done);
}

void SearchController::ViewAll()
{
    toolbar_.setSearchText(QString());
    SearchItems();
}

void SearchController::ShowDayAppointments()
{
    showPanel();
    SearchPanel* panel = panels_.searchPanel();
    panel->setLabel(QStringLiteral("[Appointments] - Search Result"));
    const DateTime day = main_.SelectedDate();
    std::vector<SearchRow> rows;
    try {
        for (const TPlanData& p :
             AppointmentsOfDay(main_.database(), day, main_.calendarList()->visibleKeys())) {
            // The occurrence on this day at the appointment's time; a series
            // row's own start would be its first day.
            const DateTime at = day.withSecondOfDay(p.Start.secondOfDay());
            SearchRow row;
            row.kind = 1;
            row.caption = Format("yyyy-mm-dd hh:nn (dddd) ", at);
            if (p.End) {
                // Its end on this day's occurrence: as far after it as the
                // row's end after the row's start.
                const DateTime end = at.addSeconds(p.End->seconds() - p.Start.seconds());
                row.caption = Format("yyyy-mm-dd hh:nn", at) + QLatin1Char('-') +
                              Format(end.date() == at.date() ? "hh:nn" : "yyyy-mm-dd hh:nn", end) +
                              Format(" (dddd) ", at);
            }
            row.subject = QString::fromStdString(p.Subject);
            row.sub1 = Format("yyyy-mm-dd hh:nn:ss", at);
            row.sub2 = QString::fromStdString(p.Key);
            row.calendarIndex = calendarIndex(p.CalKey);
            rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        panel->setLabel(QStringLiteral("[Appointments] - incomplete: the data file could not be read (") +
                        QString::fromUtf8(e.what()) + QLatin1Char(')'));
        return;
    }
    panel->addRows(rows, main_.calendarList()->smallImages(), main_.calendarList()->names());
    panel->setLabel(QStringLiteral("[Appintments] - Search Result [") + QString::number(rows.size()) +
                    QStringLiteral(" records"));
}

void SearchController::CloseSearchPanel()
{
    panels_.hideSearchPanel();
    toolbar_.setSearchPressed(false);
}

void SearchController::restoreSearchBox()
{
    toolbar_.restoreSearchHint();
    delete balloon_.data();
}

void SearchController::ShowSearchHint(const QString& text)
{
    delete balloon_.data();
    BalloonControl balloons(&main_);
    balloons.Text = {text};
    balloons.Title = QStringLiteral("Search");
    balloons.Duration = 3000;
    balloons.Horizontal = BalloonHoriz::blnLeft;
    balloons.Vertical = BalloonVert::blnBottom;
    balloons.Control = toolbar_.searchBox();
    balloon_ = balloons.ShowAtControl();
}

void SearchController::select(const SearchRow& row)
{
    if (!main_.isVisible())
        return;
    const std::string key =
        row.kind == 3 ? row.sub1.toUpper().toStdString() : row.sub2.toUpper().toStdString();
    switch (main_.currentFuncPanel().value_or(PanelKind::Month)) {
    case PanelKind::Month:
        if (const auto d = ParseSub(row.sub1))
            main_.SelectDate(d->date());
        break;
    case PanelKind::TodoItems: {
        TodoPanel* todo = main_.itemPanels() ? main_.itemPanels()->todoPanel() : nullptr;
        if (!todo)
            return;
        const auto selectListed = [todo, &key] {
            const int at = todo->model().rowOfKey(key);
            if (at >= 0)
                todo->view()->setCurrentIndex(todo->model().index(at));
            return at >= 0;
        };
        if (selectListed())
            return;
        const auto d = ParseSub(row.sub1);
        if (!d)
            return;
        // The views that show the date follow it; the list is read again
        // in any case, as the item was not in it.
        main_.SelectDate(d->date());
        todo->loadTodoList();
        selectListed();
        break;
    }
    case PanelKind::Notes: {
        NotePanel* notes = main_.itemPanels() ? main_.itemPanels()->notePanel() : nullptr;
        if (!notes || notes->selectNoteRow(key))
            return;
        const auto d = ParseSub(row.sub2);
        if (!d)
            return;
        // The views that show the date follow it; the list is read again
        // in any case, as the item was not in it.
        main_.SelectDate(d->date());
        notes->loadNotesList();
        notes->selectNoteRow(key);
        break;
    }
    }
}

void SearchController::open(const SearchRow& row)
{
    switch (main_.currentFuncPanel().value_or(PanelKind::Month)) {
    case PanelKind::Month:
        main_.EditAppointment(row.sub2.toStdString());
        break;
    case PanelKind::TodoItems:
        if (TodoPanel* todo = main_.itemPanels() ? main_.itemPanels()->todoPanel() : nullptr)
            todo->editTodoItem(row.sub2.toStdString());
        break;
    case PanelKind::Notes: {
        // A note deleted since the search would open as an empty paper whose
        // typing has nowhere to go; it is said instead, as the editors say it.
        const std::string key = row.sub1.toStdString();
        bool gone = false;
        try {
            gone = !ReadNote(main_.database(), key);
        } catch (const std::exception&) {
            gone = false; // a damaged text: the sticky note says so itself
        }
        if (gone)
            ShowMessageBox(&main_, QStringLiteral("Can not find the note."), MessageKind::Information);
        else if (StickyNotes* stickies = main_.itemPanels() ? main_.itemPanels()->stickyNotes() : nullptr)
            stickies->OpenNoteWindow(key);
        break;
    }
    }
}

} // namespace tilvaro::ui
