#pragma once
// The open sticky notes of the main window: one window per note, placed in a
// cascade, stored and closed together when the program ends, and the list of
// their places that brings them back after the account's next login.
#include "core/items/StickyNotePlaces.h"
#include "ui/items/StickyNoteWindow.h"
#include "ui/session/ItemChange.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

namespace tilvaro::ui {

class NotePanel;
class TodoNotesHost;

class StickyNotes : public QObject, public StickyNoteHost {
    Q_OBJECT
public:
    StickyNotes(TodoNotesHost& host, NotePanel& panel, QObject* parent = nullptr);
    /// Windows still open are closed without storing (the data file may be
    /// gone already); closeAll() is the way to end them with their notes kept.
    ~StickyNotes() override;

    /// The note's window, made and placed when it has none yet; shown,
    /// raised and activated either way.
    StickyNoteWindow* OpenNoteWindow(const std::string& key);
    /// A new note at that date-time, opened in its window.
    std::string CreateNoteAndOpen(DateTime at);
    /// The open window of a note (keys compare without regard to case).
    StickyNoteWindow* windowOf(const std::string& key) const;
    /// The open windows, oldest first.
    QList<StickyNoteWindow*> windows() const;

    /// Stores every open note and closes its window; the places they had.
    std::vector<StickyNotePlace> closeAll();
    /// Opens the notes of a former session at their places, without taking
    /// the activation. Notes that are gone are left out; a place off every
    /// screen is replaced by the usual cascade.
    void reopen(const std::vector<StickyNotePlace>& places);

    /// A note stored elsewhere: its open window shows it again, unless
    /// something typed there is not stored yet (that is stored over it, as
    /// the last edit).
    void itemsChangedElsewhere(const ItemChange& change);
    /// The windows of notes that are no longer in the file (their calendar
    /// was deleted) close without storing.
    void closeGone();

    // StickyNoteHost
    db::Database* database() override;
    Settings& settings() override;
    std::string programFolder() override;
    int calendarCount() override;
    std::string calendarKey(int index) override;
    QString calendarName(int index) override;
    QIcon calendarIcon(int index) override;
    int calendarIndexOfKey(const std::string& key) override;
    std::optional<TNoteData> readNote(const std::string& key) override;
    void deleteNote(const std::string& subject, const std::string& key) override;
    void createNoteAndOpen(DateTime at) override { CreateNoteAndOpen(at); }
    DateTime now() override;
    QFont noteFont() override;
    void setSelectedDate(Date date) override;
    void noteStored(const std::string& key) override;

private:
    StickyNoteWindow* makeWindow(const std::string& key);
    void place(StickyNoteWindow* window);

    TodoNotesHost& host_;
    NotePanel& panel_;
    std::vector<QPointer<StickyNoteWindow>> windows_;
};

} // namespace tilvaro::ui
