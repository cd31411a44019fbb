/*
 * Keeps the list of open sticky note windows, one per note key, and stands between them and the
 * rest of the program. What a window asks for is passed on to the main host or, for reading,
 * deleting and creating notes, to the notes panel. A window enters the list in makeWindow() and
 * leaves it when it signals that it is closing. Stores made in a window go out as item changes
 * with this object as origin, while changes made elsewhere come in through
 * itemsChangedElsewhere(). closeAll() hands out the places that reopen() takes later.
 */
#include "ui/items/StickyNotes.h"

#include "ui/items/NotePanel.h"
#include "ui/items/TodoNotesHost.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

namespace tilvaro::ui {

StickyNotes::StickyNotes(TodoNotesHost& host, NotePanel& panel, QObject* parent)
    : QObject(parent), host_(host), panel_(panel)
{
    setObjectName(QStringLiteral("stickyNotes"));
    connect(&panel_, &NotePanel::noteDeleted, this, [this](const std::string& key) {
        if (StickyNoteWindow* w = windowOf(key))
            w->noteGone();
    });
}

void StickyNotes::itemsChangedElsewhere(const ItemChange& change)
{
    // noteStored() sends its changes with this object as origin, so a store made by a sticky note
    // is not read back into the window that made it.
    if (change.origin == this || change.what != ItemChange::What::Changed)
        return;
    StickyNoteWindow* w = windowOf(change.key);
    if (w && !w->modified())
        w->LoadNote();
}

void StickyNotes::closeGone()
{
    // windows() returns a copy, so the closing handler can take entries out of windows_ while this
    // loop is still running.
    for (StickyNoteWindow* w : windows())
        if (!readNote(w->noteKey()))
            w->noteGone();
}

StickyNotes::~StickyNotes()
{
    // An entry whose window is already destroyed is null, and deleting null does nothing.
    for (const QPointer<StickyNoteWindow>& w : windows_)
        delete w.data();
}

QList<StickyNoteWindow*> StickyNotes::windows() const
{
    QList<StickyNoteWindow*> out;
    for (const QPointer<StickyNoteWindow>& w : windows_)
        if (w)
            out.push_back(w.data());
    return out;
}

StickyNoteWindow* StickyNotes::windowOf(const std::string& key) const
{
    // Case is ignored, so "ab1F" finds the window opened as "AB1f".
    const QString k = QString::fromStdString(key);
    for (StickyNoteWindow* w : windows())
        if (QString::fromStdString(w->noteKey()).compare(k, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

StickyNoteWindow* StickyNotes::makeWindow(const std::string& key)
{
    auto* w = new StickyNoteWindow(*this, key);
    // Entries of destroyed windows are swept out first. The new one goes to the end, which keeps
    // the list oldest first, the order place() hands to the cascade.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [](const QPointer<StickyNoteWindow>& p) { return p.isNull(); }),
                   windows_.end());
    windows_.emplace_back(w);
    connect(w, &StickyNoteWindow::closing, this, [this](StickyNoteWindow* closed) {
        windows_.erase(std::remove(windows_.begin(), windows_.end(), closed), windows_.end());
    });
    // Loaded once the window is listed and its signal connected, so that a close during loading
    // would also take it off the list.
    w->LoadNote();
    return w;
}

void StickyNotes::place(StickyNoteWindow* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window's own position goes in first and the loop skips it, so it is not counted twice.
    // Hidden windows take no step in the cascade.
    std::vector<QPoint> others{window->pos()};
    for (StickyNoteWindow* w : windows())
        if (w != window && w->isVisible())
            others.push_back(w->pos());
    window->move(CascadePosition(area, window->size(), others));
}

StickyNoteWindow* StickyNotes::OpenNoteWindow(const std::string& key)
{
    StickyNoteWindow* w = windowOf(key);
    if (!w) {
        // What the panel holds unsaved of the note is in the file before the
        // window reads it, and cannot later overwrite what the window stores.
        panel_.saveCurrentNote();
        w = makeWindow(key);
        place(w);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

std::string StickyNotes::CreateNoteAndOpen(DateTime at)
{
    // The panel makes the note and asks its host to open it, which comes
    // back here.
    return panel_.createNoteAndOpen(at);
}

std::vector<StickyNotePlace> StickyNotes::closeAll()
{
    std::vector<StickyNotePlace> places;
    for (StickyNoteWindow* w : windows()) {
        // The place is read before the window closes. saveTyped() is used because SaveNote() would
        // move the main window's date with each note.
        const QRect g = w->geometry();
        places.push_back({w->noteKey(), g.x(), g.y(), g.width(), g.height()});
        w->saveTyped();
        w->close();
    }
    return places;
}

void StickyNotes::reopen(const std::vector<StickyNotePlace>& places)
{
    for (const StickyNotePlace& p : places) {
        if (windowOf(p.key) || !readNote(p.key))
            continue;
        StickyNoteWindow* w = makeWindow(p.key);
        // A saved size below the minimum is raised: 100 x 20 becomes 150 x 30.
        const QRect bounds(p.left, p.top, std::max(p.width, StickyNoteWindow::kMinWidth),
                           std::max(p.height, StickyNoteWindow::kMinHeight));
        bool onScreen = false;
        // Overlapping one screen's available area by any part is enough to keep the place.
        for (QScreen* s : QGuiApplication::screens())
            onScreen = onScreen || s->availableGeometry().intersects(bounds);
        if (onScreen) {
            w->resize(bounds.size());
            w->move(bounds.topLeft());
        } else {
            place(w);
        }
        // Shown as any new window, so the window manager puts it on top: one
        // shown without activation goes under the main window of the same
        // start, where the note looks lost. It opens for reading, so the
        // keyboard it gets types into nothing.
        w->show();
    }
}

db::Database* StickyNotes::database()
{
    return host_.database();
}

Settings& StickyNotes::settings()
{
    return host_.settings();
}

std::string StickyNotes::programFolder()
{
    return host_.programFolder();
}

int StickyNotes::calendarCount()
{
    return host_.calendarCount();
}

std::string StickyNotes::calendarKey(int index)
{
    return host_.calendarKey(index);
}

QString StickyNotes::calendarName(int index)
{
    return host_.calendarName(index);
}

QIcon StickyNotes::calendarIcon(int index)
{
    return host_.calendarIcon(index);
}

int StickyNotes::calendarIndexOfKey(const std::string& key)
{
    return host_.calendarIndexOfKey(key);
}

std::optional<TNoteData> StickyNotes::readNote(const std::string& key)
{
    return panel_.readNote(key);
}

void StickyNotes::deleteNote(const std::string& subject, const std::string& key)
{
    panel_.deleteNote(subject, key);
}

DateTime StickyNotes::now()
{
    return host_.now();
}

QFont StickyNotes::noteFont()
{
    return panel_.editor()->font();
}

void StickyNotes::setSelectedDate(Date date)
{
    host_.setSelectedDate(date);
}

void StickyNotes::noteStored(const std::string& key)
{
    host_.itemsChanged({ItemKind::Note, ItemChange::What::Changed, key, this});
}

} // namespace tilvaro::ui
