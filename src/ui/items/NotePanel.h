#pragma once
// The notes panel: the list of the ticked calendars' notes above an editor
// for the selected note's text. A note's caption follows the first line of its
// text; its edits are stored at the save points: a change of the selected row,
// Save, the start of a new note, and whenever the panel goes out of sight
// (another panel, the main window hidden or closed, the program ending).
#include "core/store/Records.h"
#include "ui/items/TodoNotesHost.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;

namespace tilvaro::ui {

/// The list rows: one per note, without its text.
class NotesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setNotes(std::vector<TNoteData> notes, std::vector<int> imageIndexes);
    int count() const { return static_cast<int>(notes_.size()); }
    const TNoteData& note(int row) const { return notes_.at(static_cast<size_t>(row)); }
    int imageIndex(int row) const { return images_.at(static_cast<size_t>(row)); }
    /// The first row whose key equals the key without regard to letter case.
    int rowOfKey(const std::string& key) const;
    void setCaption(int row, const std::string& caption);
    int addNote(const TNoteData& note, int imageIndex);
    void removeNote(int row);

private:
    std::vector<TNoteData> notes_;
    std::vector<int> images_;
};

/// Rows painted alternately (even RGB(215, 231, 249), odd RGB(250, 250, 250))
/// with the calendar's icon, the state icon and the caption.
class NoteItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    NoteItemDelegate(std::function<QIcon(int)> calendarIcon, QIcon stateIcon, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<QIcon(int)> calendarIcon_;
    QIcon stateIcon_;
};

class NotePanel : public QWidget {
    Q_OBJECT
public:
    explicit NotePanel(TodoNotesHost& host, QWidget* parent = nullptr);
    ~NotePanel() override;

    /// Defaults at the main window's creation, then the list height, the editor
    /// font and the "Show all notes" button from the settings.
    void applySettings();
    /// notesListHeight and noteFontStr from the panel (the main window closing).
    void storeSettings();

    void loadNotesList();
    void loadNoteText(const std::string& key);
    /// A new note at `date`, with "New Note yymmdd" for an empty subject.
    /// Returns its key; empty when it could not be stored.
    std::string newNote(const std::string& subject, DateTime date);
    /// Stores the editor's text when it was modified. False when storing failed
    /// (the edit is then still marked modified).
    bool saveCurrentNote();
    /// Asks, then deletes.
    void deleteNote(const std::string& subject, const std::string& key);
    /// One note, text included, for a note window; the panel's note and its
    /// editor are left as they are.
    std::optional<TNoteData> readNote(const std::string& key);
    /// Selects the listed note with the key; false when it is not listed.
    bool selectNoteRow(const std::string& key);
    std::string createNoteAndOpen(DateTime date);
    /// Shows a note in this panel: what OpenNoteWindow does until notes have
    /// windows of their own.
    void openNoteInPanel(const std::string& key);
    /// The editor takes a text as if it had been typed (the todo export).
    void setTextAsModified(const QString& text);

    /// The host is going away: from now on the panel stores nothing. A host
    /// that is destroyed before the panel calls this first (after a last
    /// saveCurrentNote), since the panel is hidden while it is destroyed.
    void detachHost() { hostGone_ = true; }

    bool noteModified() const { return modified_; }
    void setNoteModified(bool modified);

    /// A modified note is stored on its own once typing has paused this long
    /// (one save per pause), so a crash or a killed process loses at most
    /// the last moments of typing.
    static constexpr int kAutoSaveDelayMs = 2000;
    void setAutoSaveDelay(int ms);
    const TNoteData& currentNote() const { return current_; }

    // Commands.
    void newNoteCommand();
    void saveCommand();
    void deleteSelected();
    void editSelected();
    void toggleShowAll();
    /// bShowAllNote was changed elsewhere (the desktop calendar): the filter
    /// button and menu item follow it and the list reloads.
    /// A change of notes stored elsewhere (or by this panel, which then has
    /// it already).
    void itemsChangedElsewhere(const ItemChange& change);
    void showAllChanged();
    void chooseFont();
    void setFullSizeChecked(bool on);
    void setNewNoteHint(const QString& hint);
    void selectPrevious();
    void selectNext();

    /// Picks a font for the editor (a font dialog); tests replace it.
    std::function<std::optional<QFont>(const QFont&)> fontChooser;

    NotesListModel& model() { return model_; }
    QListView* list() const { return list_; }
    QPlainTextEdit* editor() const { return editor_; }
    QSplitter* splitter() const { return splitter_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* listMenu() const { return menu_; }
    QAction* saveAction() const { return actSave_; }
    QAction* showAllAction() const { return actShowAll_; }
    QAction* fullSizeAction() const { return actFullSize_; }
    int selectedRow() const;

signals:
    /// The "Fullsize" button or menu item: the todo panel toggles for both.
    void fullSizeRequested();
    /// A note was deleted (from the panel, a sticky note or the desktop
    /// calendar): its sticky note goes with it.
    void noteDeleted(const std::string& key);

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();
    void onSelectionChanged();
    void onTextChanged();
    void updateEnabling();
    void setHeaderAfterLoad();
    void clearEditor();
    void showEditor();
    void applyListHeight();
    int imageIndexOf(const std::string& calKey);
    QFont editorFontOf(const std::string& fontText) const;

    TodoNotesHost& host_;
    NotesListModel model_;
    QListView* list_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* menu_ = nullptr;
    TNoteData current_;
    bool modified_ = false;
    bool loading_ = false;
    bool hostGone_ = false;
    QTimer* autoSave_ = nullptr;

    QAction* actNew_ = nullptr;
    QAction* actSave_ = nullptr;
    QAction* actDelete_ = nullptr;
    QAction* actEdit_ = nullptr;
    QAction* actShowAll_ = nullptr;
    QAction* actFont_ = nullptr;
    QAction* actFullSize_ = nullptr;
    QAction* menuDelete_ = nullptr;
    QAction* menuEdit_ = nullptr;
    QAction* menuOnlyCurrent_ = nullptr;
    QAction* menuFullSize_ = nullptr;
    QAction* menuSave_ = nullptr;
};

} // namespace tilvaro::ui
