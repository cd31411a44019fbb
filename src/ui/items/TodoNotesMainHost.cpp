#include "ui/items/TodoNotesMainHost.h"

#include "core/tray/HotKeyCodes.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoHtmlExport.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QLayout>
#include <QTimer>
#include <QToolBar>

namespace tilvaro::ui {

// The window becomes the QObject parent, so this object is deleted with it. The members are set in
// the initializer list because the panels built in the body already ask for the settings and the
// program folder.
TodoNotesMainHost::TodoNotesMainHost(MainWindow& main, std::string programFolder, SoundPlayer* player,
                                     std::function<DateTime()> clock)
    : QObject(&main), main_(main), programFolder_(std::move(programFolder)), player_(player),
      clock_(std::move(clock))
{
    setObjectName(QStringLiteral("todoNotesHost"));
    todo_ = new TodoPanel(*this, main.todoPanelSlot());
    notes_ = new NotePanel(*this, main.notesPanelSlot());
    main.todoPanelSlot()->layout()->addWidget(todo_);
    main.notesPanelSlot()->layout()->addWidget(notes_);
    // The tool bars stand where the main window keeps its panels' tool bars,
    // under the head bar, and are shown and hidden with them.
    PanelArea* panels = main.panelArea();
    for (auto [bar, place] :
         {std::pair<QToolBar*, QWidget*>{todo_->toolBar(), panels->todoToolbarSlot()},
          std::pair<QToolBar*, QWidget*>{notes_->toolBar(), panels->notesToolbarSlot()}}) {
        place->layout()->setContentsMargins(0, 0, 0, 0);
        place->layout()->addWidget(bar);
    }
    todo_->setNotePanel(notes_);
    stickies_ = new StickyNotes(*this, *notes_, this);
    connect(notes_, &NotePanel::fullSizeRequested, todo_, &TodoPanel::toggleFullSize);
    notes_->applySettings();
    // A negative step selects the previous item; zero or a positive one selects the next. The
    // notes hook below keeps the same rule.
    main.setTodoHooks({[this] { todo_->showPanel(); },
                       [this](int step) { step < 0 ? todo_->selectPrevious() : todo_->selectNext(); }});
    main.setNotesHooks({[this] {
                            notes_->loadNotesList();
                            // The hot key may have been changed in the options since the last time.
                            notes_->setNewNoteHint(
                                QStringLiteral("New Note (") +
                                QString::fromStdString(HotKeyText(settings().CreateNewNoteHotKey)) +
                                QLatin1Char(')'));
                        },
                        [this](int step) { step < 0 ? notes_->selectPrevious() : notes_->selectNext(); }});
    // Today's items for the tray, once the calendar list is loaded.
    QTimer::singleShot(0, this, [this] { todo_->loadTodayTodos(); });
}

StickyNotes* TodoNotesMainHost::stickyNotes() const
{
    return stickies_.data();
}

db::Database* TodoNotesMainHost::database()
{
    // Let go of (a backup, a compaction): nothing may be stored meanwhile,
    // and what would be waits for the file to come back.
    DataFile* f = main_.connection();
    // The connection is looked up at each call, so one released between two calls is noticed by
    // the second. Null covers both no connection and a released one.
    return f && !f->released() ? &f->database() : nullptr;
}

Settings& TodoNotesMainHost::settings()
{
    return main_.settings();
}

QWidget* TodoNotesMainHost::hostWindow()
{
    return &main_;
}

bool TodoNotesMainHost::hostShowing()
{
    return main_.isVisible();
}

int TodoNotesMainHost::calendarCount()
{
    return main_.calendarList()->count();
}

std::string TodoNotesMainHost::calendarKey(int index)
{
    return main_.calendarList()->keyAt(index).toStdString();
}

QString TodoNotesMainHost::calendarName(int index)
{
    const QStringList names = main_.calendarList()->names();
    // An index outside the list, such as the -1 of an unknown key, gives an empty name.
    return index >= 0 && index < names.size() ? names[index] : QString();
}

QIcon TodoNotesMainHost::calendarIcon(int index)
{
    const auto& images = main_.calendarList()->smallImages();
    // The same range rule as for the names: an icon without a picture instead of a read past the
    // list.
    return index >= 0 && index < images.size() ? QIcon(images[index]) : QIcon();
}

int TodoNotesMainHost::calendarIndexOfKey(const std::string& key)
{
    return main_.calendarList()->positionOfKey(QString::fromStdString(key));
}

std::vector<std::string> TodoNotesMainHost::tickedCalendarKeys()
{
    return main_.calendarList()->visibleKeys();
}

int TodoNotesMainHost::selectedCalendarIndex()
{
    return main_.calendarList()->currentRow();
}

Date TodoNotesMainHost::selectedDate()
{
    return main_.SelectedDate().date();
}

void TodoNotesMainHost::setSelectedDate(Date date)
{
    // A sticky note or the todo editor moves the date: the grid, the mini
    // calendar and the panels show the new one at once.
    main_.SelectDate(date);
}

DateTime TodoNotesMainHost::now()
{
    return clock_();
}

void TodoNotesMainHost::showFuncPanel(int kind)
{
    main_.ShowFuncPanel(kind);
}

void TodoNotesMainHost::setPanelHeader(const QString& text, Qt::Alignment alignment)
{
    main_.panelArea()->setPanelHeader(text, alignment);
}

void TodoNotesMainHost::applyFullSizeLayout()
{
    main_.applyFullSizeLayout();
}

void TodoNotesMainHost::addTodoReminder(const TTodoData& item)
{
    main_.reminders().AddTodoReminder(ToReminderItem(item));
}

void TodoNotesMainHost::updateTodoReminder(const TTodoData& item)
{
    main_.reminders().UpdateTodoReminder(ToReminderItem(item));
}

void TodoNotesMainHost::dropTodoReminder(const std::string& key)
{
    main_.reminders().DropReminder(true, key);
}

void TodoNotesMainHost::buildTodoReminders()
{
    if (db::Database* db = database())
        main_.reminders().BuildTodoReminders(*db, tickedCalendarKeys());
}

void TodoNotesMainHost::openNoteWindow(const std::string& key)
{
    // The guarded pointer turns null when DetachTodoNotesPanels deletes the sticky notes; a
    // request after that does nothing.
    if (stickies_)
        stickies_->OpenNoteWindow(key);
}

TodoNotesMainHost* AttachTodoNotesPanels(MainWindow& main, const std::string& programFolder,
                                         SoundPlayer* player, std::function<DateTime()> clock)
{
    // The window owns the result through the QObject parent, so the caller must not delete it.
    return new TodoNotesMainHost(main, programFolder, player, std::move(clock));
}

void DetachTodoNotesPanels(QWidget& main)
{
    // Their windows go while the data file they store into is still there.
    delete StickyNotesOf(main);
    // The typed note is stored while the panel still has its host; detachHost has to come after
    // it.
    if (NotePanel* notes = NotePanelOf(main)) {
        notes->saveCurrentNote();
        notes->detachHost();
    }
    if (TodoPanel* todo = TodoPanelOf(main))
        todo->closeEditors();
}

void CloseStickyNotes(QWidget& main, const std::string& programFolder, const std::string& account)
{
    // closeAll runs first and its result is what gets written. Without sticky notes the places
    // kept from before are left as they are.
    if (StickyNotes* stickies = StickyNotesOf(main))
        SaveStickyNotePlaces(StickyNotePlacesPath(programFolder, account), stickies->closeAll());
}

void ReopenStickyNotes(QWidget& main, const std::string& programFolder, const std::string& account)
{
    // The path comes from the same function as in CloseStickyNotes, so it finds the saved places
    // only when folder and account are the same as then.
    if (StickyNotes* stickies = StickyNotesOf(main))
        stickies->reopen(LoadStickyNotePlaces(StickyNotePlacesPath(programFolder, account)));
}

// The search goes down through all levels of children, so it finds the panel inside its slot. The
// result is null when there is none, and callers have to check it.
TodoPanel* TodoPanelOf(const QWidget& main)
{
    return main.findChild<TodoPanel*>();
}

NotePanel* NotePanelOf(const QWidget& main)
{
    return main.findChild<NotePanel*>();
}

void TodoNotesMainHost::reloadDeskTodos()
{
    if (DesktopWidgets* desk = main_.desktopWidgets())
        desk->todosChanged();
}

void TodoNotesMainHost::exportTodosToHtml()
{
    // The export gets the panel's own model, which holds the rows of the last load.
    if (todo_)
        ExportTodosToHtml(*this, todo_->model());
}

void TodoNotesMainHost::viewAllTodos()
{
    main_.searchController()->ViewAll();
}

void TodoNotesMainHost::reloadDeskNotes()
{
    if (DesktopWidgets* desk = main_.desktopWidgets())
        desk->notesChanged();
}

StickyNotes* StickyNotesOf(const QWidget& main)
{
    return main.findChild<StickyNotes*>();
}

} // namespace tilvaro::ui
