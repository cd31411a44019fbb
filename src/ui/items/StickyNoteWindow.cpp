/*
 * Shows one note as a frameless, paper-like top-level window that is moved, resized and edited in
 * place, and stores its changes through a host. LoadNote fills the widgets under loading_, so that
 * their change signals do not count as edits. Typing sets modified_ and restarts a pause timer,
 * while a picked date, time or calendar is stored at once; both ways end in store(). Presses and
 * drags go through pressAt and dragTo, whether they reach the window itself or come in through the
 * event filter. finished_ shuts off storing once the note is gone or the window has closed, so it
 * must be set after the last wanted save.
 */
#include "ui/items/StickyNoteWindow.h"

#include "core/items/NoteQueries.h"
#include "core/settings/FontColor.h"
#include "core/settings/IniFile.h"
#include "core/util/FormatDateTime.h"
#include "ui/widgets/common/ColorText.h"
#include "ui/widgets/common/DatePickers.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/QtDates.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace tilvaro::ui {

namespace {

// The bytes run blue, green, red from high to low, so this is red 255, green 255, blue 166: a pale
// yellow.
constexpr ColorValue kDefaultNoteColor = 0x00A6FFFF;

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0x0000FF gives pure red.
QColor colorOfValue(ColorValue v)
{
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

// The inverse of colorOfValue, with alpha dropped: red 255, green 255, blue 166 gives 0xA6FFFF.
ColorValue valueOfColor(const QColor& c)
{
    return static_cast<ColorValue>(c.red()) | (static_cast<ColorValue>(c.green()) << 8) |
           (static_cast<ColorValue>(c.blue()) << 16);
}

// A colour text as the note's paper: a plain colour, else the default.
QColor noteColorOf(const std::string& text)
{
    // System colours and the none and default markers do not name a fixed RGB value, and anything
    // above 0xFFFFFF has bits outside the three colour bytes. These fall back to the default, as
    // does text that does not parse.
    const std::optional<ColorValue> v = TextToColor(text);
    if (!v || IsSystemColor(*v) || *v == clNone || *v == clDefault || *v > 0xFFFFFF)
        return colorOfValue(kDefaultNoteColor);
    return colorOfValue(*v);
}

// Every character up to and including the space counts as blank, so tabs and line breaks do too.
// An empty string is blank; a no-break space is not.
bool blank(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// Whether w is `ancestor` or lies inside it, popups of its own included.
bool within(const QWidget* w, const QWidget* ancestor)
{
    // parentWidget() also leads from a popup window to the widget that owns it, so a drop-down
    // list counts as part of its box. A null w gives false.
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// Expects a non-empty edge set: what matches no case above ends as the vertical cursor, which is
// meant for the top or bottom edge alone.
Qt::CursorShape cursorOf(Qt::Edges e)
{
    if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (e == Qt::LeftEdge || e == Qt::RightEdge)
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

} // namespace

// Tells which edges a point would resize. Each edge has a band reaching 5 pixels to both sides of
// it, and the corners are 10 by 10 squares between the bands. For a client of 300 by 200 at the
// origin, (297, 100) is the right edge, (297, 3) the top right corner and (150, 100) gives no
// edge.
Qt::Edges NoteHitTest(const QRect& client, const QPoint& pos)
{
    // Rectangles as the window system has them: right and bottom excluded.
    const int l = client.left(), t = client.top();
    const int r = client.left() + client.width(), b = client.top() + client.height();
    auto in = [&](int x0, int y0, int x1, int y1) {
        return pos.x() >= x0 && pos.x() < x1 && pos.y() >= y0 && pos.y() < y1;
    };
    // The side bands stop 5 pixels short of the corners, which leaves the corner squares to the
    // tests further down.
    if (in(r - 5, t + 5, r + 5, b - 5))
        return Qt::RightEdge;
    if (in(l - 5, t + 5, l + 5, b - 5))
        return Qt::LeftEdge;
    if (in(l + 5, t - 5, r - 5, t + 5))
        return Qt::TopEdge;
    if (in(l + 5, b - 5, r - 5, b + 5))
        return Qt::BottomEdge;
    if (in(l - 5, t - 5, l + 5, t + 5))
        return Qt::LeftEdge | Qt::TopEdge;
    if (in(r - 5, b - 5, r + 5, b + 5))
        return Qt::RightEdge | Qt::BottomEdge;
    if (in(l - 5, b - 5, l + 5, b + 5))
        return Qt::LeftEdge | Qt::BottomEdge;
    if (in(r - 5, t - 5, r + 5, t + 5))
        return Qt::RightEdge | Qt::TopEdge;
    return {};
}

// Computes the new rectangle from the geometry at the press and the whole mouse travel since then,
// so rounding or clamping does not add up over a drag. The edge opposite the dragged one stays
// where it is.
QRect ResizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum)
{
    int left = start.left(), top = start.top();
    int right = start.left() + start.width(), bottom = start.top() + start.height();
    // The minimum size is held by stopping the moving edge. With left 100, right 300 and a minimum
    // width of 120, a drag by +150 gives min(250, 180) = 180, so the width ends at 120 and the
    // right edge has not moved.
    if (edges & Qt::LeftEdge)
        left = std::min(left + delta.x(), right - minimum.width());
    if (edges & Qt::RightEdge)
        right = std::max(right + delta.x(), left + minimum.width());
    if (edges & Qt::TopEdge)
        top = std::min(top + delta.y(), bottom - minimum.height());
    if (edges & Qt::BottomEdge)
        bottom = std::max(bottom + delta.y(), top + minimum.height());
    return QRect(left, top, right - left, bottom - top);
}

// Starts centred in the work area and steps down and right past each window in the list. A 200 by
// 100 note in a 1000 by 800 area at the origin starts at (400, 350); with others at (400, 350) and
// (410, 360) it goes to (410, 360) and then (420, 370).
QPoint CascadePosition(const QRect& workArea, const QSize& size, const std::vector<QPoint>& others)
{
    int x = workArea.left() + qRound(workArea.width() / 2.0) - qRound(size.width() / 2.0);
    int y = workArea.top() + qRound(workArea.height() / 2.0) - qRound(size.height() / 2.0);
    for (const QPoint& p : others) {
        // The step is added for every entry, even one that lies far from the centre, so the result
        // is at least 10 pixels beyond each listed position in both directions.
        y = std::max(y, p.y()) + 10;
        x = std::max(x, p.x()) + 10;
    }
    return QPoint(x, y);
}

// ---- window -------------------------------------------------------------------

StickyNoteWindow::StickyNoteWindow(StickyNoteHost& host, std::string key)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), host_(host), key_(std::move(key))
{
    // The widgets must exist before the filter goes on the application, because eventFilter uses
    // the editor, the labels and the boxes without null checks.
    setObjectName(QStringLiteral("frmEditNote"));
    // Closing also destroys the window, so whoever holds a pointer has to drop it when closing()
    // is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(true);
    move(kInitialPosition);
    note_.Key = key_;
    buildWidgets();
    buildMenu();
    // Presses anywhere in the program put the date and calendar boxes away.
    qApp->installEventFilter(this);
    // Losing the whole application's focus ends editing and stores, as losing the window's
    // activation does in changeEvent.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            deactivate();
    });
    const IniFile ini(ConfigPath(host_.programFolder()));
    resize(std::max(ReadWindowKey(ini, kNoteFormWidth), kMinWidth),
           std::max(ReadWindowKey(ini, kNoteFormHeight), kMinHeight));
    // A hidden widget gets its resize event only when it is shown, so the hit test bounds are set
    // here by hand.
    clientBounds_ = rect();
    applyColor(noteColorOf(host_.settings().NoteBgColor));
}

StickyNoteWindow::~StickyNoteWindow()
{
    // closeEvent removes the filter as well; this covers a window that is destroyed without being
    // closed, and removing it twice does no harm.
    qApp->removeEventFilter(this);
}

void StickyNoteWindow::buildWidgets()
{
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setAccessibleName(QStringLiteral("Note text"));
    mmNote->setFrameShape(QFrame::NoFrame);
    mmNote->setToolTip(QStringLiteral("Double click to start edit note"));
    mmNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmNote->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab is typed into the note instead of moving the focus on.
    mmNote->setTabChangesFocus(false);
    // A right click on the text opens the note's own menu, not the editor's.
    mmNote->setContextMenuPolicy(Qt::NoContextMenu);
    mmNote->document()->setDocumentMargin(8);
    // Two filters are needed: key presses arrive at the editor itself, mouse events at its
    // viewport.
    mmNote->installEventFilter(this);
    mmNote->viewport()->installEventFilter(this);
    // Without tracking, moves with no button held would not arrive and the resize cursors would
    // not appear over the text.
    mmNote->viewport()->setMouseTracking(true);
    connect(mmNote, &QPlainTextEdit::textChanged, this, &StickyNoteWindow::onTextChanged);

    lb_tm = new QLabel(this);
    lb_tm->setObjectName(QStringLiteral("lb_tm"));
    lb_type = new QLabel(this);
    lb_type->setObjectName(QStringLiteral("lb_type"));
    // The small print of the paper, as the notes panel's list writes.
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSize(8);
    for (QLabel* l : {lb_tm, lb_type}) {
        l->setFont(small);
        l->installEventFilter(this);
        l->setMouseTracking(true);
        l->setCursor(Qt::PointingHandCursor);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
    }

    pl_time = new QFrame(this);
    pl_time->setObjectName(QStringLiteral("pl_time"));
    pl_time->setFrameShape(QFrame::Box);
    pl_time->setAutoFillBackground(true);
    auto* timeLayout = new QHBoxLayout(pl_time);
    timeLayout->setContentsMargins(1, 1, 1, 1);
    timeLayout->setSpacing(2);
    dtpDate = new QDateEdit(pl_time);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setAccessibleName(QStringLiteral("Date"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy年M月dd日 ddd"));
    dtpDate->setCalendarPopup(true);
    SetUpDatePicker(dtpDate);
    dtpTm = new QTimeEdit(pl_time);
    dtpTm->setObjectName(QStringLiteral("dtpTm"));
    dtpTm->setAccessibleName(QStringLiteral("Time"));
    dtpTm->setDisplayFormat(QStringLiteral("HH:mm"));
    // Wide enough for the longest date, the drop-down button beside it.
    dateWidth_ = dtpDate->fontMetrics().horizontalAdvance(QStringLiteral("2000年12月30日 Wed")) +
                 dtpDate->sizeHint().height() + 12;
    dtpDate->setMinimumWidth(dateWidth_);
    timeLayout->addWidget(dtpDate);
    timeLayout->addWidget(dtpTm);
    pl_time->adjustSize();
    pl_time->hide();
    connect(dtpDate, &QDateEdit::dateChanged, this, &StickyNoteWindow::onPickerChanged);
    connect(dtpTm, &QTimeEdit::timeChanged, this, &StickyNoteWindow::onPickerChanged);

    comb_cal = new QComboBox(this);
    comb_cal->setObjectName(QStringLiteral("comb_cal"));
    comb_cal->setAccessibleName(QStringLiteral("Calendar"));
    comb_cal->setIconSize(QSize(16, 16));
    // Box rows and host calendar indexes are the same numbers; LoadNote and chosenCalendarKey rely
    // on that.
    for (int i = 0; i < host_.calendarCount(); ++i)
        comb_cal->addItem(host_.calendarIcon(i), host_.calendarName(i));
    comb_cal->adjustSize();
    comb_cal->hide();
    // activated comes from a choice by the user, not from setCurrentIndex, so loading a note does
    // not trigger a store here.
    connect(comb_cal, &QComboBox::activated, this, &StickyNoteWindow::onCalendarChosen);

    // Stays hidden and serves as the holder of the subject: onTextChanged writes it, store() and
    // deleteNote() read it, and the window title follows it.
    edtSub = new QLineEdit(this);
    edtSub->setObjectName(QStringLiteral("edtSub"));
    edtSub->setAccessibleName(QStringLiteral("Subject"));
    edtSub->hide();
    connect(edtSub, &QLineEdit::textChanged, this,
            [this](const QString& subject) { setWindowTitle(subject + QStringLiteral(" - Note")); });

    pl_close = new QWidget(this);
    pl_close->setObjectName(QStringLiteral("pl_close"));
    pl_close->setFixedSize(22, 23);
    bt_close = new QToolButton(pl_close);
    bt_close->setObjectName(QStringLiteral("bt_close"));
    bt_close->setAccessibleName(QStringLiteral("Close"));
    bt_close->setAutoRaise(true);
    bt_close->setGeometry(1, 1, 20, 21);
    bt_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    bt_close->setIconSize(QSize(12, 12));
    bt_close->setToolTip(QStringLiteral("Close"));
    connect(bt_close, &QToolButton::clicked, this, &QWidget::close);
    pl_close->hide(); // until the window is in use

    typingTimer_ = new QTimer(this);
    // Each start() begins the wait anew, so continuous typing leads to one store after the pause
    // rather than one per key.
    typingTimer_->setSingleShot(true);
    typingTimer_->setInterval(kTypingPauseMs);
    connect(typingTimer_, &QTimer::timeout, this, [this] { saveTyped(); });
}

void StickyNoteWindow::buildMenu()
{
    pp_note = new QMenu(this);
    pp_note->setObjectName(QStringLiteral("pp_note"));
    pp_note->addAction(QStringLiteral("Edit"), this, [this] { beginEdit(true); });
    pp_note->addSeparator();
    pp_note->addAction(QStringLiteral("New"), this, &StickyNoteWindow::newNote);
    pp_note->addAction(QStringLiteral("Delete"), this, &StickyNoteWindow::deleteNote);
    pp_note->addSeparator();
    pp_note->addAction(QStringLiteral("Font"), this, &StickyNoteWindow::chooseFont);
    pp_note->addAction(QStringLiteral("Color"), this, &StickyNoteWindow::chooseColor);
    pp_note->addSeparator();
    pp_note->addAction(QStringLiteral("Close"), this, &QWidget::close);
}

// Changes the looks only. The setting is written by chooseColor, so LoadNote can call this without
// altering it.
void StickyNoteWindow::applyColor(const QColor& color)
{
    color_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    QPalette edit = mmNote->palette();
    edit.setColor(QPalette::Base, color);
    edit.setColor(QPalette::Window, color);
    mmNote->setPalette(edit);
    update();
}

// Fills the window from the host's copy of the note and the settings. When the note cannot be
// read, note_ keeps what it had, at first just the key. Text not yet stored is replaced, and a
// typing timer still running then finds modified_ false and does nothing.
void StickyNoteWindow::LoadNote()
{
    // Keeps onTextChanged and onPickerChanged from treating the filled-in values as edits and
    // storing them halfway through the load.
    loading_ = true;
    if (std::optional<TNoteData> n = host_.readNote(key_))
        note_ = std::move(*n);
    lb_tm->clear();
    // An index outside the box is replaced by the first row, and an empty box gets -1 and an empty
    // label.
    int cal = host_.calendarIndexOfKey(note_.CalKey);
    if (cal < 0 || cal >= comb_cal->count())
        cal = 0;
    comb_cal->setCurrentIndex(comb_cal->count() > 0 ? cal : -1);
    lb_type->setText(comb_cal->count() > 0 ? comb_cal->itemText(cal) : QString());
    // The stored subject goes in before the text, because onTextChanged leaves it alone when the
    // first line is empty but text follows further down.
    edtSub->setText(QString::fromStdString(note_.Sub));
    dtpDate->setDate(ToQDate(note_.Date.date()));
    dtpTm->setTime(ToQTime(note_.Date));
    // Called directly, since onPickerChanged returns early during loading and would leave the
    // label empty.
    updateTimeLabel();
    mmNote->setPlainText(QString::fromStdString(note_.Note));
    onTextChanged(); // the subject follows the text even when nothing changed
    mmNote->setFont(host_.noteFont());
    const FontSpec spec = StringToFont(host_.settings().noteFontStr);
    // A text colour that is no plain RGB value becomes black. applyColor below starts from the
    // editor's current palette, so this colour survives it.
    QPalette pal = mmNote->palette();
    pal.setColor(QPalette::Text, IsSystemColor(spec.color) || spec.color > 0xFFFFFF
                                     ? QColor(Qt::black)
                                     : colorOfValue(spec.color));
    mmNote->setPalette(pal);
    applyColor(noteColorOf(host_.settings().NoteBgColor));
    loading_ = false;
    modified_ = false;
    layoutControls();
}

void StickyNoteWindow::updateTimeLabel()
{
    const QDate d = dtpDate->date();
    if (!d.isValid()) {
        lb_tm->clear();
    } else {
        lb_tm->setText(QString::fromStdString(DateTimeToStr(chosenDate())));
    }
    // The label's width changes with its text, and the calendar label stands right after it.
    layoutControls();
}

// Joins the two pickers into one value. An invalid date gives a default DateTime, which store()
// guards against before moving the host's selected date.
DateTime StickyNoteWindow::chosenDate() const
{
    const QDate d = dtpDate->date();
    if (!d.isValid())
        return DateTime{};
    const QTime t = dtpTm->time();
    return DateTime::fromDate(FromQDate(d), t.hour(), t.minute(), t.second());
}

// Without a valid choice the keep marker is passed on instead of a calendar's key.
std::string StickyNoteWindow::chosenCalendarKey() const
{
    const int i = comb_cal->currentIndex();
    return i >= 0 && i < host_.calendarCount() ? host_.calendarKey(i) : kKeepCalendar;
}

// Places the children by hand from the current size. At 300 by 200 the editor covers 3,3 with 294
// by 179, so it ends at y 182, exactly where the labels begin. Sizes are held at zero or above.
void StickyNoteWindow::layoutControls()
{
    const int w = width(), h = height();
    mmNote->setGeometry(3, 3, std::max(w - 6, 0), std::max(h - 21, 0));
    lb_tm->adjustSize();
    lb_tm->move(3, h - 18);
    lb_type->adjustSize();
    lb_type->move(lb_tm->x() + lb_tm->width() + 3, h - 18);
    pl_close->move(w - pl_close->width() - 1, 1);
    pl_close->raise();
    // Hit tests use this copy, so it must be renewed with each new size.
    clientBounds_ = rect();
}

void StickyNoteWindow::resizeEvent(QResizeEvent* event)
{
    layoutControls();
    QWidget::resizeEvent(event);
}

void StickyNoteWindow::showEvent(QShowEvent* event)
{
    layoutControls();
    QWidget::showEvent(event);
}

void StickyNoteWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), color_);
    p.setPen(Qt::black);
    // One less than the size, because a one pixel pen draws the right and bottom lines just past
    // the given width and height.
    p.drawRect(0, 0, w - 1, h - 1);
    // The size grip: three short diagonals in the bottom-right corner.
    for (int d : {6, 10, 15})
        p.drawLine(w - d, h - 1, w - 1, h - d);
}

// Derives the subject from the text, then marks the note as modified unless a load is running. The
// first line is the subject; a wholly blank text gives "[Blank]"; a blank first line with text
// below, such as an empty line and then "Milk", keeps the subject as it was.
void StickyNoteWindow::onTextChanged()
{
    const QString first = mmNote->document()->firstBlock().text().trimmed();
    if (blank(mmNote->toPlainText()))
        edtSub->setText(QStringLiteral("[Blank]"));
    else if (!first.isEmpty())
        edtSub->setText(first);
    if (loading_)
        return;
    modified_ = true;
    typingTimer_->start();
}

// A picked date or time is stored at once, together with text still waiting for its pause, and
// moves the host's selected date along.
void StickyNoteWindow::onPickerChanged()
{
    if (loading_)
        return;
    updateTimeLabel();
    SaveNote();
}

void StickyNoteWindow::onCalendarChosen(int index)
{
    lb_type->setText(comb_cal->itemText(index));
    layoutControls();
    SaveNote();
}

// The one place that writes the note. It returns true when there is nothing left to write because
// the window is finished, and false when the write did not happen. With selectDate the host's
// selected date follows the note's date after a successful store.
bool StickyNoteWindow::store(bool selectDate)
{
    if (finished_)
        return true;
    db::Database* db = host_.database();
    if (!db) {
        // The file is let go of for a while (a compaction): what was to be
        // stored, a chosen date too, waits and is tried again after a pause.
        modified_ = true;
        // The retry arrives through saveTyped, which is why modified_ is set above. It stores the
        // chosen date and calendar too, since they are read from the widgets, but does not move
        // the selected date.
        typingTimer_->start();
        return false;
    }
    QString subject = edtSub->text().trimmed();
    if (subject.isEmpty()) {
        subject = QStringLiteral("[Blank]");
        edtSub->setText(subject);
    }
    const DateTime date = chosenDate();
    UiMessageSink sink(this);
    // Works on a copy, so a failed update leaves note_ as it was last stored.
    TNoteData stored = note_;
    bool ok = false;
    try {
        ok = UpdateNote(*db, key_, mmNote->toPlainText().toStdString(), chosenCalendarKey(), date,
                        subject.toStdString(), sink, stored);
    } catch (const std::exception&) {
        sink.showMessage("Save notes erro", MessageKind::Information);
    }
    if (!ok)
        return false;
    note_ = std::move(stored);
    // The state is settled before the host is told, so calls coming back from noteStored find
    // nothing left to save.
    modified_ = false;
    typingTimer_->stop();
    if (selectDate && date.dayNumber() != 0)
        host_.setSelectedDate(date.date());
    host_.noteStored(key_);
    return true;
}

// Stores even when the text is unmodified, since a date or calendar change does not set modified_.
bool StickyNoteWindow::SaveNote()
{
    return store(true);
}

// Skips the write when nothing was typed, and leaves the host's selected date alone. True means
// that nothing is left unsaved.
bool StickyNoteWindow::saveTyped()
{
    return !modified_ || store(false);
}

void StickyNoteWindow::setEditorEnabled(bool on)
{
    mmNote->setReadOnly(!on);
    // Read-only and out of the mouse's way rather than disabled, so the text
    // keeps its colour while presses on it move the window.
    mmNote->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    mmNote->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    if (!on && mmNote->hasFocus())
        mmNote->clearFocus();
}

// Ends editing and stores. It can be reached twice for one loss of focus, from the application
// state and from changeEvent. The finished_ test also stops it when hiding a closing window
// changes the activation.
void StickyNoteWindow::deactivate()
{
    if (!isVisible() || finished_)
        return;
    editing_ = false;
    setEditorEnabled(false);
    pl_close->hide();
    SaveNote();
}

// The counterpart of deactivate. Activating the window does not start editing; that takes a double
// click or the menu's Edit.
void StickyNoteWindow::beginEdit(bool selectAll)
{
    editing_ = true;
    setEditorEnabled(true);
    mmNote->setFocus();
    if (selectAll)
        mmNote->selectAll();
}

void StickyNoteWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            pl_close->show();
        else
            deactivate();
    }
    QWidget::changeEvent(event);
}

// Saves, remembers the size and announces the closing, in that order. The close goes ahead even if
// the save fails.
void StickyNoteWindow::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    // Set before the save, so a further close request arriving meanwhile is accepted without
    // running these steps again.
    closed_ = true;
    // What was typed since the last store is not lost by closing.
    saveTyped();
    // Must come after saveTyped, because store() writes nothing once this is set.
    finished_ = true;
    qApp->removeEventFilter(this);
    IniFile ini(ConfigPath(host_.programFolder()));
    // The file is left alone when it could not be read, and saved only when both sizes were
    // written into it.
    if (!ini.readFailed() && WriteWindowKey(ini, kNoteFormWidth, width()) &&
        WriteWindowKey(ini, kNoteFormHeight, height()))
        ini.save();
    emit closing(this);
    QWidget::closeEvent(event);
}

void StickyNoteWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StickyNoteWindow::updateCursor(const QPoint& pos)
{
    const Qt::Edges e = NoteHitTest(clientBounds_, pos);
    if (e)
        setCursor(cursorOf(e));
    else
        unsetCursor();
}

// Records where a drag starts and returns true when the press landed on an edge and was used for
// resizing.
bool StickyNoteWindow::pressAt(const QPoint& windowPos, const QPoint& globalPos)
{
    pressGlobal_ = globalPos;
    pressGeometry_ = geometry();
    const Qt::Edges edges = NoteHitTest(clientBounds_, windowPos);
    if (edges) {
        QWindow* w = windowHandle();
        // The window system does the resize where it can, and then no drag state is needed here.
        // Otherwise dragTo follows the mouse itself.
        if (w && w->startSystemResize(edges)) {
            drag_ = Drag::None;
        } else {
            drag_ = Drag::Resizing;
            dragEdges_ = edges;
        }
        return true;
    }
    // Moving waits for the mouse to be dragged, so that a double click
    // still reaches the window.
    drag_ = Drag::Pending;
    return false;
}

// Carries on what pressAt began. The distance is taken from the press point, not from the last
// move, and applied to the geometry saved there.
void StickyNoteWindow::dragTo(const QPoint& globalPos)
{
    const QPoint delta = globalPos - pressGlobal_;
    switch (drag_) {
    case Drag::Pending:
        // Small jitters below the platform's drag distance do not count as a move, so they leave a
        // double click intact.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        if (QWindow* w = windowHandle(); w && w->startSystemMove()) {
            drag_ = Drag::None;
            return;
        }
        // The window system declined, so this same event already moves the window by hand through
        // the fall-through.
        drag_ = Drag::Moving;
        [[fallthrough]];
    case Drag::Moving:
        move(pressGeometry_.topLeft() + delta);
        return;
    case Drag::Resizing:
        setGeometry(ResizedGeometry(pressGeometry_, dragEdges_, delta, minimumSize()));
        return;
    case Drag::None:
        return;
    }
}

void StickyNoteWindow::mousePressEvent(QMouseEvent* event)
{
    pl_close->show();
    if (event->button() == Qt::LeftButton) {
        pressAt(event->position().toPoint(), event->globalPosition().toPoint());
    } else if (event->button() == Qt::RightButton) {
        const QPoint at = event->globalPosition().toPoint();
        // Opened from the event loop after the press has been dealt with. The position is copied
        // because the event is gone by then, and the window as context drops the call if it is
        // destroyed first.
        QTimer::singleShot(0, this, [this, at] { pp_note->popup(at); });
    }
    event->accept();
}

void StickyNoteWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->globalPosition().toPoint());
    else
        updateCursor(event->position().toPoint());
}

void StickyNoteWindow::mouseReleaseEvent(QMouseEvent* event)
{
    drag_ = Drag::None;
    QWidget::mouseReleaseEvent(event);
}

void StickyNoteWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    drag_ = Drag::None;
    // The first double click selects the whole text. One on the paper's rim during editing leaves
    // the selection as it is.
    beginEdit(!editing_ || mmNote->isReadOnly());
    event->accept();
}

void StickyNoteWindow::showTimePanel()
{
    // The paper's edges would cut off what sticks out: on a narrow paper the
    // time goes under the date, and the date is narrowed to what is there.
    const int room = std::max(width() - 2, 0);
    auto* layout = static_cast<QBoxLayout*>(pl_time->layout());
    // Undoes what an earlier call on a narrow paper set: the direction, the narrowed date and the
    // fixed width. Without this the panel would stay small after the paper was widened.
    layout->setDirection(QBoxLayout::LeftToRight);
    dtpDate->setMinimumWidth(dateWidth_);
    pl_time->setMinimumWidth(0);
    pl_time->setMaximumWidth(QWIDGETSIZE_MAX);
    pl_time->adjustSize();
    if (pl_time->width() > room) {
        layout->setDirection(QBoxLayout::TopToBottom);
        dtpDate->setMinimumWidth(std::min(dateWidth_, std::max(room - 4, 0)));
        pl_time->adjustSize();
        pl_time->setFixedWidth(std::min(pl_time->width(), room));
    }
    // Above the label, kept inside the paper.
    const int x = std::max(std::min(lb_tm->x(), width() - 1 - pl_time->width()), 1);
    const int y = std::max(std::min(lb_tm->y() - 5, height() - pl_time->height() - 1), 1);
    pl_time->move(x, y);
    pl_time->show();
    pl_time->raise();
}

void StickyNoteWindow::showCalendarBox()
{
    comb_cal->move(lb_type->x() - 3, lb_type->y() - 5);
    comb_cal->show();
    comb_cal->raise();
    comb_cal->setFocus();
    comb_cal->showPopup();
}

// Installed on the application as well as on the editor and labels, so it sees events of other
// windows too. It first hides the open boxes, then handles the mouse on the text and labels, then
// Escape in the editor. Returning true keeps the event from its target.
bool StickyNoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Null for objects that are not widgets, such as the native window objects that receive a
    // press before the widget does.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (type == QEvent::MouseButtonPress && widget) {
        // Presses anywhere in the program: the boxes shown for a change go away.
        if (!within(widget, dtpDate) && !within(widget, dtpTm))
            pl_time->hide();
        if (!within(widget, comb_cal))
            comb_cal->hide();
    }
    const bool own = watched == mmNote->viewport() || watched == lb_tm || watched == lb_type;
    if (own && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The hit test works in window coordinates, while the event carries those of the label or
        // viewport.
        const QPoint inWindow = widget->mapTo(this, mouse->position().toPoint());
        const QPoint global = mouse->globalPosition().toPoint();
        if (type == QEvent::MouseButtonPress) {
            pl_close->show();
            // Edges come before the labels and the text: near the rim a press resizes instead of
            // opening a box or placing the cursor.
            if (mouse->button() == Qt::LeftButton && NoteHitTest(clientBounds_, inWindow))
                return pressAt(inWindow, global);
            if (mouse->button() == Qt::LeftButton && watched == lb_tm) {
                // The press has just hidden the panel above, so this always opens it afresh at the
                // label's present place.
                showTimePanel();
                return true;
            }
            if (mouse->button() == Qt::LeftButton && watched == lb_type) {
                showCalendarBox();
                return true;
            }
            if (watched != mmNote->viewport()) {
                // Left presses on the labels were answered above, so this serves the other
                // buttons, chiefly the right one for the menu.
                mousePressEvent(mouse);
                return true;
            }
        } else if (type == QEvent::MouseMove) {
            if (drag_ == Drag::Resizing || drag_ == Drag::Moving) {
                dragTo(global);
                return true;
            }
            if (mouse->buttons() == Qt::NoButton) {
                const Qt::Edges e = NoteHitTest(clientBounds_, inWindow);
                if (e)
                    widget->setCursor(cursorOf(e));
                else if (watched == mmNote->viewport())
                    widget->setCursor(Qt::IBeamCursor);
                else
                    widget->setCursor(Qt::PointingHandCursor);
            }
        } else if (drag_ != Drag::None) {
            // The release that ends a drag is swallowed, so the text does not take it as the end
            // of a click.
            drag_ = Drag::None;
            return true;
        }
    }
    // The editor receives the key before the window would, so Escape has to be caught here while
    // the text has the focus.
    if (watched == mmNote && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StickyNoteWindow::newNote()
{
    host_.createNoteAndOpen(host_.now());
}

void StickyNoteWindow::deleteNote()
{
    // Stored first, so that a Cancel keeps what was typed.
    saveTyped();
    host_.deleteNote(edtSub->text().toStdString(), key_);
    // Deleting can come back through noteGone and close the window. The object still exists here,
    // because Qt postpones the deletion on close.
    if (closed_)
        return; // the deletion closed it already
    // A note that can no longer be read counts as deleted, so the close must not store it again.
    // If it still exists, the window closes all the same.
    if (!host_.readNote(key_))
        finished_ = true;
    close();
}

// For a note deleted elsewhere. finished_ is set before close(), since closeEvent would otherwise
// write unsaved typing to a note that is gone.
void StickyNoteWindow::noteGone()
{
    finished_ = true;
    typingTimer_->stop();
    close();
}

// The chooser function takes the place of the dialog when it is set. An empty result means
// cancelled and changes nothing.
void StickyNoteWindow::chooseFont()
{
    std::optional<QFont> chosen;
    if (fontChooser) {
        chosen = fontChooser(mmNote->font());
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, mmNote->font(), this);
        if (ok)
            chosen = f;
    }
    if (!chosen)
        return;
    mmNote->setFont(*chosen);
    Settings& s = host_.settings();
    // The previous font text is handed over along with the new font, and the result replaces it in
    // the host's settings, where LoadNote reads it.
    s.noteFontStr = FontTextOf(*chosen, s.noteFontStr);
    layoutControls();
}

void StickyNoteWindow::chooseColor()
{
    std::optional<QColor> chosen;
    if (colorChooser) {
        chosen = colorChooser(color_);
    } else {
        const QColor c = QColorDialog::getColor(color_, this);
        if (c.isValid())
            chosen = c;
    }
    if (!chosen || !chosen->isValid())
        return;
    // Shown at once in this window; the setting below is what LoadNote takes the paper colour
    // from.
    applyColor(*chosen);
    host_.settings().NoteBgColor = ColorToText(valueOfColor(*chosen));
}

} // namespace tilvaro::ui
