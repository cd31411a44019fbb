#pragma once
// A sticky note: one note as a small coloured paper on the desktop, a
// frameless top-level window with its own task bar entry. The text is edited
// in place; the date, time and calendar are changed by pressing their labels
// at the bottom. The note is stored whenever the window or the whole program
// loses the activation, its date or calendar changes, and about two seconds
// after typing pauses.
#include "core/settings/Settings.h"
#include "core/store/Database.h"
#include "core/store/Records.h"
#include "core/util/DateTime.h"

#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimeEdit;
class QTimer;
class QToolButton;

namespace tilvaro::ui {

/// What a sticky note needs of the program around it: the notes panel's
/// operations, the calendar list, the shared selected date and the views to
/// refresh after a store.
class StickyNoteHost {
public:
    virtual ~StickyNoteHost() = default;

    /// The open data file; null while it is closed (around a backup).
    virtual db::Database* database() = 0;
    virtual Settings& settings() = 0;
    /// The program folder (ends in '/'): config.ini and the calendar icons.
    virtual std::string programFolder() = 0;

    virtual int calendarCount() = 0;
    virtual std::string calendarKey(int index) = 0;
    virtual QString calendarName(int index) = 0;
    virtual QIcon calendarIcon(int index) = 0;
    /// -1 when no calendar has that key.
    virtual int calendarIndexOfKey(const std::string& key) = 0;

    /// One note, text included; nothing when it cannot be read.
    virtual std::optional<TNoteData> readNote(const std::string& key) = 0;
    /// Asks, then deletes (the notes panel's delete).
    virtual void deleteNote(const std::string& subject, const std::string& key) = 0;
    /// A new note at that date-time, opened in a window of its own.
    virtual void createNoteAndOpen(DateTime at) = 0;
    virtual DateTime now() = 0;
    /// The notes panel editor's font, which a note starts with.
    virtual QFont noteFont() = 0;
    /// The main window's selected date.
    virtual void setSelectedDate(Date date) = 0;
    /// A note was stored: the notes panel (when it is the current panel)
    /// reloads and selects it, a shown desktop calendar reloads its notes.
    virtual void noteStored(const std::string& key) = 0;
};

/// Where a press at `pos` resizes a window whose client rectangle is
/// `client`: 5-pixel borders inside and outside each edge, 10 x 10 squares
/// centred on the corners; no edge elsewhere.
Qt::Edges NoteHitTest(const QRect& client, const QPoint& pos);

/// The geometry after dragging the given edges by `delta` from `start`,
/// never smaller than `minimum`; the edges not dragged stay where they were.
QRect ResizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

/// Where a new note window goes: centred in the work area, then pushed 10
/// pixels right and down past each of `others` (the new window's own initial
/// position first, then the open windows oldest first).
QPoint CascadePosition(const QRect& workArea, const QSize& size, const std::vector<QPoint>& others);

class StickyNoteWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 150;
    static constexpr int kMinHeight = 30;
    /// Where a window stands before it is placed.
    static constexpr QPoint kInitialPosition{341, 188};
    /// How long typing must pause before the text is stored.
    static constexpr int kTypingPauseMs = 2000;

    StickyNoteWindow(StickyNoteHost& host, std::string key);
    ~StickyNoteWindow() override;

    const std::string& noteKey() const { return key_; }
    bool editing() const { return editing_; }
    /// Typed changes not stored yet.
    bool modified() const { return modified_; }

    /// Reads the note and shows it.
    void LoadNote();
    /// Stores subject, text, calendar and date; the date becomes the main
    /// window's selected date. False when storing failed (reported).
    bool SaveNote();
    /// Stores what was typed since the last store without moving the main
    /// window's date (the pause after typing).
    bool saveTyped();

    /// The note was deleted: the window closes without storing anything, so
    /// nothing is typed into a note that is no longer there.
    void noteGone();

    /// The note loses the activation: read-only, then stored.
    void deactivate();
    /// Editable again, focused; with selectAll the whole text selected.
    void beginEdit(bool selectAll);

    // Menu commands.
    void newNote();
    void deleteNote();
    void chooseFont();
    void chooseColor();

    /// Pick a font or a colour (dialogs); tests replace them.
    std::function<std::optional<QFont>(const QFont&)> fontChooser;
    std::function<std::optional<QColor>(const QColor&)> colorChooser;

    QColor noteColor() const { return color_; }
    QPlainTextEdit* editor() const { return mmNote; }
    QLabel* timeLabel() const { return lb_tm; }
    QLabel* calendarLabel() const { return lb_type; }
    QFrame* timePanel() const { return pl_time; }
    QDateEdit* datePicker() const { return dtpDate; }
    QTimeEdit* timePicker() const { return dtpTm; }
    QComboBox* calendarBox() const { return comb_cal; }
    QLineEdit* subjectBox() const { return edtSub; }
    QWidget* closePanel() const { return pl_close; }
    QMenu* menu() const { return pp_note; }
    QTimer* typingTimer() const { return typingTimer_; }

signals:
    /// The window is closing (its place and size are still readable).
    void closing(StickyNoteWindow* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildMenu();
    void layoutControls();
    void applyColor(const QColor& color);
    void setEditorEnabled(bool on);
    void onTextChanged();
    void onPickerChanged();
    void onCalendarChosen(int index);
    void showTimePanel();
    void showCalendarBox();
    void updateTimeLabel();
    void updateCursor(const QPoint& pos);
    /// A left press at a window position: resize from a border, else get
    /// ready to move once the mouse is dragged.
    bool pressAt(const QPoint& windowPos, const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);
    bool store(bool selectDate);
    DateTime chosenDate() const;
    std::string chosenCalendarKey() const;

    StickyNoteHost& host_;
    std::string key_;
    TNoteData note_;
    bool editing_ = true;
    bool modified_ = false;
    bool loading_ = false;
    bool finished_ = false; // deleted or closed: nothing more is stored
    bool closed_ = false;
    QRect clientBounds_;
    int dateWidth_ = 0; // the date picker's width for the longest date
    QColor color_;

    // A move or resize by the mouse's own movement, where the window manager
    // does not take it over.
    enum class Drag { None, Pending, Moving, Resizing };
    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPoint pressGlobal_;
    QRect pressGeometry_;

    QPlainTextEdit* mmNote = nullptr;
    QLabel* lb_tm = nullptr;
    QLabel* lb_type = nullptr;
    QFrame* pl_time = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTm = nullptr;
    QComboBox* comb_cal = nullptr;
    QLineEdit* edtSub = nullptr;
    QWidget* pl_close = nullptr;
    QToolButton* bt_close = nullptr;
    QMenu* pp_note = nullptr;
    QTimer* typingTimer_ = nullptr;
};

} // namespace tilvaro::ui
