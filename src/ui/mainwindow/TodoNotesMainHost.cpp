#include "ui/mainwindow/TodoNotesMainHost.h"

#include "core/items/StickyNotePlaces.h"
#include "core/tray/HotKeyCodes.h"
#include "ui/items/NotePanel.h"
#include "ui/items/StickyNotes.h"
#include "ui/items/TodoHtmlExport.h"
#include "ui/items/TodoPanel.h"
#include "ui/mainwindow/CalendarList.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/SearchController.h"
#include "ui/session/AccountSession.h"

#include <QLayout>
#include <QToolBar>

namespace tilvaro::ui {

// As a child of the main window the host is deleted with it at the latest, so the references to
// the window and the session are kept without a check.
TodoNotesMainHost::TodoNotesMainHost(MainWindow& main, AccountSession& session, SoundPlayer* player)
    : QObject(&main), main_(main), session_(session), player_(player)
{
    setObjectName(QStringLiteral("todoNotesHost"));
    // The panels receive the host while it is still being built: at this point notes_ and
    // stickies_ are null, so a call back from a panel's constructor must not count on them.
    todo_ = new TodoPanel(*this, main.todoPanelSlot());
    notes_ = new NotePanel(*this, main.notesPanelSlot());
    // The slots' layouts are used unchecked, here and for the tool bars below, so the window must
    // have given each slot a layout before it makes this object.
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
    // Needs the finished notes panel, hence made after it. The host is its parent, but detach()
    // may delete it earlier; the QPointer then turns null by itself.
    stickies_ = new StickyNotes(*this, *notes_, this);
    connect(notes_, &NotePanel::fullSizeRequested, todo_, &TodoPanel::toggleFullSize);
    notes_->applySettings();
    // A negative step goes back one entry; zero or a positive one goes forward one, whatever its
    // size.
    main.setTodoHooks({[this] { todo_->showPanel(); },
                       [this](int step) { step < 0 ? todo_->selectPrevious() : todo_->selectNext(); }});
    // The first hook runs anew at each call, so both the list and the key shown in the hint are
    // read fresh instead of being fixed here.
    main.setNotesHooks({[this] {
                            notes_->loadNotesList();
                            // The hot key may have been changed in the options since the last time.
                            notes_->setNewNoteHint(
                                QStringLiteral("New Note (") +
                                QString::fromStdString(HotKeyText(settings().CreateNewNoteHotKey)) +
                                QLatin1Char(')'));
                        },
                        [this](int step) { step < 0 ? notes_->selectPrevious() : notes_->selectNext(); }});
    connect(&session_, &AccountSession::todoItemsChanged, todo_, &TodoPanel::itemsChangedElsewhere);
    connect(&session_, &AccountSession::notesChanged, notes_, &NotePanel::itemsChangedElsewhere);
    connect(&session_, &AccountSession::notesChanged, stickies_, &StickyNotes::itemsChangedElsewhere);
    // The sticky notes are the context object, not the host: Qt drops this connection when they
    // are deleted, so the lambda can use stickies_ without a null test. Changes other than to the
    // list itself close nothing.
    connect(&session_, &AccountSession::calendarsChanged, stickies_, [this](CalendarCatalogue::Change what) {
        if (what == CalendarCatalogue::Change::List)
            stickies_->closeGone();
    });
}

// Null once detach() has run; callers have to test it.
StickyNotes* TodoNotesMainHost::stickyNotes() const
{
    return stickies_.data();
}

db::Database* TodoNotesMainHost::database()
{
    // Let go of (a backup, a compaction): nothing may be stored meanwhile,
    // and what would be waits for the file to come back.
    return session_.database();
}

Settings& TodoNotesMainHost::settings()
{
    return session_.settings();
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
    return session_.calendars().count();
}

// Any index outside the list, such as -1, gives an empty key instead of reaching at().
std::string TodoNotesMainHost::calendarKey(int index)
{
    const CalendarCatalogue& c = session_.calendars();
    return index >= 0 && index < c.count() ? c.at(index).key : std::string();
}

QString TodoNotesMainHost::calendarName(int index)
{
    const CalendarCatalogue& c = session_.calendars();
    return index >= 0 && index < c.count() ? QString::fromStdString(c.at(index).name) : QString();
}

// Checked against the number of images rather than of calendars, since it is the image list that
// is indexed; without a picture the icon is null.
QIcon TodoNotesMainHost::calendarIcon(int index)
{
    const auto& images = session_.calendars().smallImages();
    return index >= 0 && index < images.size() ? QIcon(images[index]) : QIcon();
}

int TodoNotesMainHost::calendarIndexOfKey(const std::string& key)
{
    return session_.calendars().positionOfKey(key);
}

std::vector<std::string> TodoNotesMainHost::tickedCalendarKeys()
{
    return session_.visibleKeys();
}

int TodoNotesMainHost::selectedCalendarIndex()
{
    // Which calendar is picked in the list is the list's own state.
    return main_.calendarList()->currentRow();
}

Date TodoNotesMainHost::selectedDate()
{
    return session_.selectedDate();
}

// Goes through the window although selectedDate() reads from the session: setting the date in the
// session directly would bypass the window's own handling.
void TodoNotesMainHost::setSelectedDate(Date date)
{
    // A sticky note or the todo editor moves the date: the grid, the mini
    // calendar and the panels show the new one at once.
    main_.SelectDate(date);
}

DateTime TodoNotesMainHost::now()
{
    return session_.now();
}

void TodoNotesMainHost::showFuncPanel(PanelKind kind)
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

void TodoNotesMainHost::itemsChanged(const ItemChange& change)
{
    session_.itemsChanged(change);
}

// Does nothing once the sticky notes are gone.
void TodoNotesMainHost::openNoteWindow(const std::string& key)
{
    if (stickies_)
        stickies_->OpenNoteWindow(key);
}

std::string TodoNotesMainHost::programFolder()
{
    return session_.programFolder();
}

// The order matters: the note being typed is saved while the notes panel still has its host, and
// only then is the panel cut off. Deleting the sticky notes first also ends their session
// connections. A second call finds the pointer null, which delete accepts.
void TodoNotesMainHost::detach()
{
    // Their windows go while the data file they store into is still there.
    delete stickies_.data();
    notes_->saveCurrentNote();
    notes_->detachHost();
    todo_->closeEditors();
}

// closeAll() closes the windows and returns their places, which are then written to the account's
// file. Without sticky notes nothing is written, so the places stored earlier stay as they are
// rather than being replaced by an empty list.
void TodoNotesMainHost::closeStickyNotes(const std::string& account)
{
    if (stickies_)
        SaveStickyNotePlaces(StickyNotePlacesPath(programFolder(), account), stickies_->closeAll());
}

// Reads the file closeStickyNotes() wrote; both build the path from the program folder and the
// account, so the same account name must be passed to each.
void TodoNotesMainHost::reopenStickyNotes(const std::string& account)
{
    if (stickies_)
        stickies_->reopen(LoadStickyNotePlaces(StickyNotePlacesPath(programFolder(), account)));
}

// Unlike detach() this leaves the panels and windows open and connected, so typing can go on
// afterwards.
void TodoNotesMainHost::storeTyped()
{
    notes_->saveCurrentNote();
    if (stickies_)
        for (StickyNoteWindow* w : stickies_->windows())
            w->saveTyped();
}

void TodoNotesMainHost::exportTodosToHtml()
{
    ExportTodosToHtml(*this, todo_->model());
}

void TodoNotesMainHost::viewAllTodos()
{
    main_.searchController()->ViewAll();
}

} // namespace tilvaro::ui
