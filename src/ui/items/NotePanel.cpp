/*
 * Lists notes and edits the text of the selected one in an editor below the list, storing what is
 * typed without being asked. The selection drives the work: onSelectionChanged stores the old
 * text, reads the chosen note from the database by its key and makes it current_. Typing sets
 * modified_, updates the row's caption and restarts a timer, and saveCurrentNote runs when that
 * timer expires, when the selection moves, and when the panel is hidden or the program quits. A
 * save writes the editor's text to current_.Key, so the two must belong together whenever
 * modified_ is set; the key "-1" stands for no note.
 */
#include "ui/items/NotePanel.h"

#include "core/items/NoteQueries.h"
#include "core/settings/FontColor.h"
#include "core/store/Schema.h"
#include "core/util/FormatDateTime.h"
#include "ui/items/TodoNoteIcons.h"
#include "ui/widgets/common/Accessibility.h"
#include "ui/widgets/common/ColorText.h"
#include "ui/widgets/common/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {

// Blank means no character above U+0020, so spaces, tabs and control characters count as blank, as
// does an empty string. A non-breaking space (U+00A0) counts as text.
bool isBlankText(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// Cuts characters up to U+0020 from both ends. For "\t Milk " b stops at 2 and e at 6, which
// leaves "Milk"; for a blank line b runs up to e and the result is empty.
QString trimmedLine(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// The caption of the text in the editor, as NoteCaption gives it, without
// copying the whole text on every key stroke: only the first line and, when
// it is blank, as many further lines as it takes to find a non-blank one.
QString captionOfDocument(const QTextDocument* doc, const QString& previous)
{
    QTextBlock block = doc->firstBlock();
    const QString first = trimmedLine(block.text());
    if (!first.isEmpty())
        return first;
    // With a blank first line the caption stays as it was as long as some later line has text. A
    // text that is blank throughout gets "[blank]".
    for (block = block.next(); block.isValid(); block = block.next())
        if (!isBlankText(block.text()))
            return previous;
    return QStringLiteral("[blank]");
}

QString formatDate(const char* format, Date d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

} // namespace

// ---- model -------------------------------------------------------------------

int NotesListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant NotesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TNoteData& n = notes_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(n.Sub);
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(NoteDateText(n.Date));
    return {};
}

// Replaces the whole list. A model reset clears the view's selection without a selectionChanged
// signal, so loadNotesList has to store the edit before it and select a row after it.
void NotesListModel::setNotes(std::vector<TNoteData> notes, std::vector<int> imageIndexes)
{
    beginResetModel();
    notes_ = std::move(notes);
    images_ = std::move(imageIndexes);
    // Keeps one image index for each note, so that a row number valid for notes_ is valid for
    // images_ too; missing ones become 0.
    images_.resize(notes_.size(), 0);
    endResetModel();
}

// Linear search that ignores the case of the key. Gives the first match, or -1, which
// selectNoteRow and deleteNote must expect.
int NotesListModel::rowOfKey(const std::string& key) const
{
    const QString k = QString::fromStdString(key);
    for (size_t i = 0; i < notes_.size(); ++i)
        if (QString::fromStdString(notes_[i].Key).compare(k, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void NotesListModel::setCaption(int row, const std::string& caption)
{
    // An unchanged caption ends here, so typing below the first line does not repaint the row on
    // every key stroke.
    if (row < 0 || row >= count() || notes_[static_cast<size_t>(row)].Sub == caption)
        return;
    notes_[static_cast<size_t>(row)].Sub = caption;
    emit dataChanged(index(row), index(row));
}

int NotesListModel::addNote(const TNoteData& note, int imageIndex)
{
    const int row = count();
    beginInsertRows({}, row, row);
    notes_.push_back(note);
    // The row does not keep the text of the note; loadNoteText reads it from the database when the
    // row is selected.
    notes_.back().Note.clear();
    images_.push_back(imageIndex);
    endInsertRows();
    return row;
}

void NotesListModel::removeNote(int row)
{
    // A row of -1, as rowOfKey gives for an unknown key, is ignored, so deleteNote can pass its
    // result on unchecked.
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    notes_.erase(notes_.begin() + row);
    images_.erase(images_.begin() + row);
    endRemoveRows();
}

// ---- delegate ----------------------------------------------------------------

NoteItemDelegate::NoteItemDelegate(std::function<QIcon(int)> calendarIcon, QIcon stateIcon, QObject* parent)
    : QStyledItemDelegate(parent), calendarIcon_(std::move(calendarIcon)), stateIcon_(std::move(stateIcon))
{
}

QSize NoteItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(100, kRowHeight);
}

// Draws a row from left to right: background, calendar icon, state icon, caption. The colours are
// fixed here and do not follow the palette.
void NoteItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const NotesListModel*>(index.model());
    if (!model || index.row() >= model->count())
        return;
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The painter is shared with the other rows, so the pen and font set below are undone by
    // restore() at the end.
    p->save();
    QColor back = index.row() % 2 == 0 ? QColor(215, 231, 249) : QColor(250, 250, 250);
    if (selected)
        back = QColor(150, 190, 240);
    p->fillRect(r, back);
    if (selected) {
        p->setPen(QColor(70, 120, 190));
        // drawRect with a one-pixel pen reaches one pixel past the width and height it is given;
        // the adjustment keeps the frame inside the row.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    int x = r.left() + 2;
    // Centres a 16-pixel icon in the row: in a row 24 pixels high it starts 4 pixels below the
    // top.
    const int iconTop = r.top() + (r.height() - 16) / 2;
    if (calendarIcon_) {
        const QIcon cal = calendarIcon_(model->imageIndex(index.row()));
        if (!cal.isNull())
            cal.paint(p, QRect(x, iconTop, 16, 16));
    }
    // The column is skipped even when no icon was drawn, so the captions of all rows start at the
    // same place, 40 pixels from the left edge.
    x += 18;
    if (!stateIcon_.isNull())
        stateIcon_.paint(p, QRect(x, iconTop, 16, 16));
    x += 20;
    p->setPen(Qt::black);
    p->setFont(option.font);
    // A row 300 pixels wide starting at 0 has right() 299 and x 40, which gives the text 255
    // pixels. In a very narrow list the width stops at 0 instead of turning negative.
    const QRect textRect(x, r.top(), std::max(r.right() - x - 4, 0), r.height());
    p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                option.fontMetrics.elidedText(QString::fromStdString(model->note(index.row()).Sub),
                                              Qt::ElideRight, textRect.width()));
    p->restore();
}

// ---- panel -------------------------------------------------------------------

NotePanel::NotePanel(TodoNotesHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pl_notes"));
    // No note is shown yet; applySettings, loadNotesList and deleteNote go back to the same value
    // when the editor has no note.
    current_.Key = "-1";
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(toolBar_);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    splitter_->setChildrenCollapsible(false);
    list_ = new QListView(splitter_);
    list_->setObjectName(QStringLiteral("lv_notes"));
    list_->setAccessibleName(QStringLiteral("Notes"));
    list_->setUniformItemSizes(true);
    // selectedRow takes the first selected index as the answer, which relies on there being at
    // most one.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new NoteItemDelegate(
        [this](int i) { return i >= 0 && i < host_.calendarCount() ? host_.calendarIcon(i) : QIcon(); },
        NoteStateIcon(host_.programFolder()), list_));
    // Setting the model gives the view a new selection model, so this has to come before the
    // connection to selectionChanged further down.
    list_->setModel(&model_);
    list_->installEventFilter(this);
    // Key presses arrive at the list itself but mouse events at its viewport, so eventFilter needs
    // to watch both.
    list_->viewport()->installEventFilter(this);

    editor_ = new QPlainTextEdit(splitter_);
    editor_->setObjectName(QStringLiteral("mmNote"));
    editor_->setAccessibleName(QStringLiteral("Note text"));
    editor_->setTabChangesFocus(false);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->installEventFilter(this);
    splitter_->addWidget(list_);
    splitter_->addWidget(editor_);
    // The editor takes the extra room when the panel grows, and the list keeps its height.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);

    buildMenu();
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateEnabling();
        menu_->popup(list_->viewport()->mapToGlobal(pos));
    });
    // The selection, not the current row: a press on a row moves the current
    // row before it selects the row, and a press past the rows takes the
    // selection away while the current row stays.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NotePanel::onSelectionChanged);
    autoSave_ = new QTimer(this);
    // Each start() begins the delay anew, so a run of key strokes leads to one save after the last
    // of them.
    autoSave_->setSingleShot(true);
    autoSave_->setInterval(kAutoSaveDelayMs);
    connect(autoSave_, &QTimer::timeout, this, [this] { saveCurrentNote(); });
    connect(editor_, &QPlainTextEdit::textChanged, this, &NotePanel::onTextChanged);
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { host_.settings().notesListHeight = list_->height(); });
    // The program may end without the panel being hidden first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveCurrentNote(); });

    editor_->hide();
    // Has to come after the timer, toolbar and menu are made: setNoteModified stops autoSave_ and
    // switches actSave_ and menuSave_, and updateEnabling touches the delete and edit actions of
    // both.
    setNoteModified(false);
    updateEnabling();
}

NotePanel::~NotePanel() = default;

void NotePanel::buildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("tlb_note"));
    toolBar_->setIconSize(QSize(16, 16));
    const std::string folder = host_.programFolder();
    // Makes a button with its icon and hint and connects it. The action is returned so that
    // callers can keep it for enabling or checking later.
    auto add = [&](const char* icon, const char* hint, auto slot) {
        QAction* a = toolBar_->addAction(ToolbarIcon(folder, QLatin1String(icon)), QLatin1String(hint));
        a->setToolTip(QLatin1String(hint));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actNew_ = add("new", "New note(Ctrl + N)", [this] { newNoteCommand(); });
    actSave_ = add("save", "Save note (Ctrl + S)", [this] { saveCommand(); });
    actDelete_ = add("delete", "Delete note (Delete)", [this] { deleteSelected(); });
    actEdit_ = add("edit", "Edit note (Enter)", [this] { editSelected(); });
    toolBar_->addSeparator();
    actShowAll_ = add("showall", "Show all notes", [this] { toggleShowAll(); });
    // Checked means that the list is limited to the selected date, the opposite of bShowAllNote. A
    // click flips the mark by itself; showAllChanged then sets it from the setting, so the two
    // cannot drift apart.
    actShowAll_->setCheckable(true);
    actFont_ = add("font", "Font", [this] { chooseFont(); });
    actFullSize_ = add("fullsize", "Fullsize", [this] { emit fullSizeRequested(); });
    actFullSize_->setCheckable(true);
    actFullSize_->setChecked(host_.settings().bNoteFullSize);
    MakeToolBarTabReachable(toolBar_);
}

void NotePanel::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pm_note"));
    QAction* n = menu_->addAction(QStringLiteral("New"), this, [this] { newNoteCommand(); });
    menu_->setDefaultAction(n);
    menuDelete_ = menu_->addAction(QStringLiteral("Delete"), this, [this] { deleteSelected(); });
    menuEdit_ = menu_->addAction(QStringLiteral("Edit..."), this, [this] { editSelected(); });
    menu_->addSeparator();
    menuOnlyCurrent_ = menu_->addAction(QStringLiteral("Only Show notes of current date"), this,
                                        [this] { toggleShowAll(); });
    menuOnlyCurrent_->setCheckable(true);
    menuFullSize_ = menu_->addAction(QStringLiteral("FullSize"), this, [this] { emit fullSizeRequested(); });
    menuFullSize_->setCheckable(true);
    menuFullSize_->setChecked(host_.settings().bNoteFullSize);
    menu_->addAction(QStringLiteral("Font..."), this, [this] { chooseFont(); });
    menuSave_ = menu_->addAction(QStringLiteral("Save"), this, [this] { saveCommand(); });
    // Not visible in the menu, yet setNoteModified still switches it together with the toolbar
    // button, so the pointer must stay valid.
    menuSave_->setVisible(false);
    connect(menu_, &QMenu::aboutToShow, this, &NotePanel::updateEnabling);
}

int NotePanel::selectedRow() const
{
    const QModelIndexList sel = list_->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void NotePanel::updateEnabling()
{
    const bool selected = selectedRow() >= 0;
    for (QAction* a : {actDelete_, actEdit_, menuDelete_, menuEdit_})
        a->setEnabled(selected);
}

void NotePanel::setAutoSaveDelay(int ms)
{
    autoSave_->setInterval(ms);
}

// Clearing the flag also cancels a waiting save. Setting it does not start the timer;
// onTextChanged and setTextAsModified do that themselves.
void NotePanel::setNoteModified(bool modified)
{
    modified_ = modified;
    if (!modified)
        autoSave_->stop();
    actSave_->setEnabled(modified);
    menuSave_->setEnabled(modified);
}

// A point size wins over a height. A negative height is a size in pixels, so -13 gives 13 pixels;
// with neither, Qt's default size stays. An empty face name becomes Tahoma.
QFont NotePanel::editorFontOf(const std::string& fontText) const
{
    const FontSpec spec = StringToFont(fontText);
    QFont f(spec.face.empty() ? QStringLiteral("Tahoma") : QString::fromStdString(spec.face));
    if (spec.pointSize > 0)
        f.setPointSize(spec.pointSize);
    else if (spec.height < 0)
        f.setPixelSize(-spec.height);
    f.setBold(spec.styles.bold);
    f.setItalic(spec.styles.italic);
    f.setUnderline(spec.styles.underline);
    f.setStrikeOut(spec.styles.strikeout);
    return f;
}

// Puts the stored settings into the controls and leaves the editor hidden and without a note. The
// modified flag is cleared without a save, so typed text has to be stored before this is called.
void NotePanel::applySettings()
{
    const Settings& s = host_.settings();
    current_ = TNoteData{};
    current_.Key = "-1";
    setNoteModified(false);
    editor_->hide();
    applyListHeight();
    editor_->setFont(editorFontOf(s.noteFontStr));
    const FontSpec spec = StringToFont(s.noteFontStr);
    if (!IsSystemColor(spec.color) && spec.color != clNone && spec.color != clDefault) {
        QPalette pal = editor_->palette();
        // The colour is stored with red in the lowest byte: 0x804020 gives red 32, green 64 and
        // blue 128. System colours and the none and default values are not RGB values, so for them
        // the palette stays as it is.
        pal.setColor(QPalette::Text,
                     QColor(spec.color & 0xFF, (spec.color >> 8) & 0xFF, (spec.color >> 16) & 0xFF));
        editor_->setPalette(pal);
    }
    actShowAll_->setChecked(!s.bShowAllNote);
    menuOnlyCurrent_->setChecked(!s.bShowAllNote);
    setFullSizeChecked(s.bNoteFullSize);
}

void NotePanel::storeSettings()
{
    Settings& s = host_.settings();
    // A panel that is not visible may not have been laid out, so its list height would overwrite
    // the stored one with a meaningless number.
    if (list_->height() > 0 && isVisible())
        s.notesListHeight = list_->height();
    s.noteFontStr = FontTextOf(editor_->font(), s.noteFontStr);
}

int NotePanel::imageIndexOf(const std::string& calKey)
{
    const int i = host_.calendarIndexOfKey(calKey);
    // A note whose calendar is not known gets the icon of the first calendar.
    return i < 0 ? 0 : i;
}

void NotePanel::showEditor()
{
    // isHidden() asks about the editor's own state. isVisible() would also be false while the
    // whole panel is hidden, and the list height would then be set again needlessly.
    if (!editor_->isHidden())
        return;
    editor_->show();
    // A hidden editor gave its room to the list; the list goes back to its height.
    applyListHeight();
}

// Splits the height so that the list gets its stored share. With 150 stored, a splitter of 400 and
// a handle of 5, the sizes are 150 and 245. Before the first layout the splitter may be tiny; the
// total is then taken as 210, which still leaves the editor 55.
void NotePanel::applyListHeight()
{
    const int list = std::max(host_.settings().notesListHeight, 1);
    const int total = std::max(splitter_->height(), list + 60);
    splitter_->setSizes({list, std::max(total - list - splitter_->handleWidth(), 1)});
}

void NotePanel::clearEditor()
{
    // loading_ makes onTextChanged ignore changes made by the program, which would otherwise be
    // marked and stored as typing.
    loading_ = true;
    editor_->clear();
    loading_ = false;
}

void NotePanel::loadNotesList()
{
    // What was typed is stored before the rows it belongs to go away; while
    // the file is closed, the rows and the edit stay as they are.
    if (!saveCurrentNote() && modified_ && !host_.database() && !hostGone_)
        return;
    const Settings& s = host_.settings();
    std::vector<TNoteData> notes;
    if (db::Database* db = host_.database())
        notes = LoadNoteItems(*db, host_.tickedCalendarKeys(), s.bShowAllNote, host_.selectedDate());
    std::vector<int> images;
    images.reserve(notes.size());
    // Built in the order of the notes, since the model pairs the two lists by row number.
    for (const TNoteData& n : notes)
        images.push_back(imageIndexOf(n.CalKey));
    model_.setNotes(std::move(notes), std::move(images));
    setHeaderAfterLoad();
    // With no row to select, no selectionChanged will come, so the editor and current_ are emptied
    // by hand.
    if (model_.count() == 0) {
        clearEditor();
        editor_->hide();
        setNoteModified(false);
        current_ = TNoteData{};
        current_.Key = "-1";
        updateEnabling();
        return;
    }
    // Selecting the first row runs onSelectionChanged, which loads its text and shows the editor.
    list_->setCurrentIndex(model_.index(0));
}

void NotePanel::setHeaderAfterLoad()
{
    const Settings& s = host_.settings();
    const Date d = host_.selectedDate();
    if (s.bShowAllNote) {
        // The hint names what a click will do next, not what the list shows now.
        actShowAll_->setToolTip(QStringLiteral("Only show Notes of current date"));
        host_.setPanelHeader(QStringLiteral("Notes [All]"), Qt::AlignCenter);
    } else {
        actShowAll_->setToolTip(QStringLiteral("Show All Notes"));
        if (s.bNoteFullSize)
            host_.setPanelHeader(QStringLiteral("Notes [") + formatDate(" dddd,mmmm d,yyyy ]", d),
                                 Qt::AlignCenter);
        else
            host_.setPanelHeader(QStringLiteral(" Notes[") + formatDate("yyyy-mm-dd", d) + QLatin1Char(']'),
                                 Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void NotePanel::onSelectionChanged()
{
    // The editor still holds the note that was shown until now.
    saveCurrentNote();
    updateEnabling();
    const int row = selectedRow();
    // With nothing selected the editor and current_ stay as they are, so text typed after that is
    // still stored under the key of the note on display.
    if (row < 0)
        return;
    const std::string key = model_.note(row).Key;
    loadNoteText(key);
    showEditor();
    // Set even when the read gave nothing: current_ would then still name the previous note, and
    // the next save would write to that one.
    current_.Key = key;
    setNoteModified(false);
}

// Fills the editor and current_ from the database, not from the row. The editor is emptied first,
// so a closed file, a failed read or a missing note never leaves the previous note's text on
// display.
void NotePanel::loadNoteText(const std::string& key)
{
    if (selectedRow() < 0)
        return;
    clearEditor();
    db::Database* db = host_.database();
    if (!db)
        return;
    std::optional<TNoteData> note;
    try {
        note = ReadNote(*db, key);
    } catch (const std::exception&) {
        return; // a damaged text leaves the editor empty
    }
    if (note) {
        loading_ = true;
        editor_->setPlainText(QString::fromStdString(note->Note));
        loading_ = false;
        current_ = std::move(*note);
    }
    showEditor();
}

// Runs on every change of the text. Marks the note as modified, delays the save and carries the
// first line over to the caption in the list.
void NotePanel::onTextChanged()
{
    if (loading_)
        return;
    // While the host is not showing, a change of text does not count as typing; setTextAsModified
    // sets the flag itself for that reason.
    if (host_.hostShowing())
        setNoteModified(true);
    if (modified_)
        autoSave_->start(); // restarts: the save waits for a pause
    const int row = selectedRow();
    if (!modified_ || row < 0)
        return;
    const QString caption =
        captionOfDocument(editor_->document(), QString::fromStdString(model_.note(row).Sub));
    // saveCurrentNote passes this on, so the caption stored is the one the list already shows.
    current_.Sub = caption.toStdString();
    model_.setCaption(row, current_.Sub);
}

// Returns true when nothing is left to store, also when nothing had been modified, and false when
// an edit is still waiting. After a failure modified_ stays set, so the next pause in typing,
// selection change or hiding tries again.
bool NotePanel::saveCurrentNote()
{
    if (!modified_ || hostGone_)
        return !modified_;
    db::Database* db = host_.database();
    if (!db) {
        // The file is closed for a while (a compaction): the edit waits and
        // is tried again, without a message, until the file is back.
        autoSave_->start();
        return false;
    }
    UiMessageSink sink(host_.hostWindow());
    bool ok = false;
    try {
        ok = UpdateNote(*db, current_.Key, editor_->toPlainText().toStdString(), kKeepCalendar, DateTime{},
                        current_.Sub, sink, current_);
    } catch (const std::exception&) {
        sink.showMessage("Save notes erro", MessageKind::Information);
    }
    if (ok) {
        setNoteModified(false);
        // The pause after typing stores too: the desktop calendar's list shows
        // the caption the first line gave.
        host_.itemsChanged({ItemKind::Note, ItemChange::What::Changed, current_.Key, this});
    }
    return ok;
}

// Stores a new note, adds it at the end of the list and selects it. Returns its key, or an empty
// string when the file is closed or the insert fails. Telling the host is left to the callers,
// newNoteCommand and createNoteAndOpen.
std::string NotePanel::newNote(const std::string& subject, DateTime date)
{
    saveCurrentNote();
    clearEditor();
    db::Database* db = host_.database();
    if (!db)
        return {};
    TNoteData n;
    n.Key = NewKey();
    n.Sub = subject.empty() ? NewNoteSubject(date) : subject;
    // An index outside the list, such as -1 or 5 with three calendars, falls back to the first
    // calendar. With no calendars at all the note gets an empty calendar key.
    int cal = host_.selectedCalendarIndex();
    if (cal < 0 || cal >= host_.calendarCount())
        cal = 0;
    n.CalKey = cal < host_.calendarCount() ? host_.calendarKey(cal) : std::string();
    n.Date = date;
    UiMessageSink sink(host_.hostWindow());
    // The insert has to come before the row is selected, because selecting it reads the note back
    // from the database by its key.
    if (!InsertNote(*db, n, sink))
        return {};
    // Both are set before setCurrentIndex, which runs onSelectionChanged. If an earlier save had
    // failed, the flag would still be set, and the emptied editor would be stored over the
    // previous note.
    current_ = n;
    setNoteModified(false);
    const int row = model_.addNote(n, cal);
    list_->setCurrentIndex(model_.index(row));
    list_->scrollTo(model_.index(row));
    showEditor();
    return n.Key;
}

void NotePanel::deleteNote(const std::string& subject, const std::string& key)
{
    if (key.empty())
        return;
    const QString question = QString::fromStdString(DeleteNoteQuestion(subject));
    if (!IsYes(ShowMessageBox(host_.hostWindow(), question, MessageKind::Question)))
        return;
    // Fetched after the question is answered, so that the check applies to the database as it is
    // when the note is deleted.
    db::Database* db = host_.database();
    if (!db)
        return;
    UiMessageSink sink(host_.hostWindow());
    if (!DeleteNote(*db, key, sink))
        return;
    emit noteDeleted(key);
    host_.itemsChanged({ItemKind::Note, ItemChange::What::Removed, key, this});
    const int row = model_.rowOfKey(key);
    if (current_.Key == key)
        setNoteModified(false); // its edits go with it
    // Without this the view would pick a neighbouring row itself during the removal and load it
    // too early. If another note was being edited, the selection change stores its text first.
    list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    model_.removeNote(row);
    clearEditor();
    // Deleting row 3 selects row 2; deleting row 0 selects the new row 0, the former row 1;
    // deleting the last note left gives -1. A note that was not in the list has row -1, and the
    // check below then selects nothing.
    const int next = row > 0 ? row - 1 : (model_.count() > 0 ? 0 : -1);
    if (next >= 0 && row >= 0) {
        list_->setCurrentIndex(model_.index(next));
    } else if (model_.count() == 0) {
        // Nothing is left to type into.
        editor_->hide();
        current_ = TNoteData{};
        current_.Key = "-1";
    }
    updateEnabling();
}

// Gives no value for a closed file as well as for a note that cannot be read, so callers need not
// catch anything.
std::optional<TNoteData> NotePanel::readNote(const std::string& key)
{
    db::Database* db = host_.database();
    if (!db)
        return std::nullopt;
    try {
        return ReadNote(*db, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool NotePanel::selectNoteRow(const std::string& key)
{
    const int row = model_.rowOfKey(key);
    if (row >= 0) {
        list_->setCurrentIndex(model_.index(row));
        list_->scrollTo(model_.index(row));
    }
    return row >= 0;
}

std::string NotePanel::createNoteAndOpen(DateTime date)
{
    const std::string key = newNote(std::string(), date);
    setNoteModified(false);
    if (host_.hostShowing() && editor_->isVisible())
        editor_->setFocus();
    if (!key.empty()) {
        // The others hear of the note before its window opens.
        host_.itemsChanged({ItemKind::Note, ItemChange::What::Added, key, this});
        host_.openNoteWindow(key);
    }
    return key;
}

void NotePanel::openNoteInPanel(const std::string& key)
{
    // The panel has to be shown first: isVisible() is false as long as a parent is hidden, and the
    // editor would then not get the focus.
    host_.showFuncPanel(PanelKind::Notes);
    selectNoteRow(key);
    if (editor_->isVisible())
        editor_->setFocus();
}

void NotePanel::setTextAsModified(const QString& text)
{
    editor_->setPlainText(text);
    // setPlainText already runs onTextChanged, but that marks nothing while the host is not
    // showing. The flag, the timer and the caption are therefore set here in either case.
    setNoteModified(true);
    autoSave_->start();
    const int row = selectedRow();
    if (row >= 0) {
        current_.Sub = captionOfDocument(editor_->document(), QString::fromStdString(model_.note(row).Sub))
                           .toStdString();
        model_.setCaption(row, current_.Sub);
    }
}

void NotePanel::newNoteCommand()
{
    const std::string key = newNote(std::string(), DateTime::fromDate(host_.selectedDate()));
    setNoteModified(false);
    if (editor_->isVisible())
        editor_->setFocus();
    if (!key.empty())
        host_.itemsChanged({ItemKind::Note, ItemChange::What::Added, key, this});
}

void NotePanel::saveCommand()
{
    // Ctrl+S comes through eventFilter and not through the action, so it arrives even while the
    // save button is disabled.
    if (!modified_ || selectedRow() < 0)
        return;
    saveCurrentNote();
}

void NotePanel::deleteSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A copy, because deleteNote takes its arguments by reference and erases this row while it
    // runs.
    const TNoteData n = model_.note(row);
    deleteNote(n.Sub, n.Key);
}

void NotePanel::editSelected()
{
    const int row = selectedRow();
    if (row >= 0)
        host_.openNoteWindow(model_.note(row).Key);
}

void NotePanel::toggleShowAll()
{
    Settings& s = host_.settings();
    s.bShowAllNote = !s.bShowAllNote;
    // The panel's own list is reloaded here, since itemsChangedElsewhere skips changes whose
    // origin is this panel.
    showAllChanged();
    host_.itemsChanged({ItemKind::Note, ItemChange::What::Many, std::string(), this});
}

void NotePanel::itemsChangedElsewhere(const ItemChange& change)
{
    // The change this panel made is in its list already; another's is read
    // while the panel is the one shown (loadNotesList stores what is typed).
    if (change.origin == this || host_.settings().currentShowingFuncPanel != 3)
        return;
    loadNotesList();
    // The reload has selected the first row; after a change to one note the selection moves on to
    // that note, if the list contains it.
    if (change.what == ItemChange::What::Changed)
        selectNoteRow(change.key);
}

void NotePanel::showAllChanged()
{
    const Settings& s = host_.settings();
    actShowAll_->setChecked(!s.bShowAllNote);
    menuOnlyCurrent_->setChecked(!s.bShowAllNote);
    loadNotesList();
}

void NotePanel::chooseFont()
{
    std::optional<QFont> chosen;
    // A fontChooser, when set, takes the place of the dialog. An empty result means cancelled, and
    // the font and settings stay untouched.
    if (fontChooser) {
        chosen = fontChooser(editor_->font());
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, editor_->font(), this);
        if (ok)
            chosen = f;
    }
    if (!chosen)
        return;
    editor_->setFont(*chosen);
    storeSettings();
}

void NotePanel::setFullSizeChecked(bool on)
{
    // setChecked does not emit triggered, so fullSizeRequested is not sent again from here.
    actFullSize_->setChecked(on);
    menuFullSize_->setChecked(on);
}

void NotePanel::setNewNoteHint(const QString& hint)
{
    actNew_->setToolTip(hint);
}

void NotePanel::selectPrevious()
{
    if (model_.count() == 0)
        return;
    const int row = selectedRow();
    // Stays on the first row when it is already there; with nothing selected it also goes to the
    // first row.
    list_->setCurrentIndex(model_.index(row < 0 ? 0 : std::max(row - 1, 0)));
}

void NotePanel::selectNext()
{
    if (model_.count() == 0)
        return;
    const int row = selectedRow();
    // Stops at the last row: with three notes and row 2 selected, min(3, 2) stays at 2.
    list_->setCurrentIndex(model_.index(row < 0 ? 0 : std::min(row + 1, model_.count() - 1)));
}

void NotePanel::hideEvent(QHideEvent* event)
{
    // Another panel, the main window hidden or closed: the edit is stored now,
    // not only when the selection next moves.
    saveCurrentNote();
    QWidget::hideEvent(event);
}

// Handles the keys and double-clicks of the list and the editor before they do. Returning true
// keeps the event from them, so a handled Ctrl+N or Ctrl+S does nothing else in the widget.
bool NotePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == list_ || watched == editor_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_N) {
            newNoteCommand();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_S) {
            saveCommand();
            return true;
        }
        // Tab is a character of the note; Ctrl+Tab leaves the text, as in
        // other editors, so the keyboard is never caught in it.
        if (watched == editor_ && ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Ctrl+Tab moves the focus forward. Ctrl+Shift+Tab moves it back, whether it arrives
            // as Backtab or as Tab with Shift held.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // For the list alone: in the editor, Delete and Enter have to go on editing the text.
        if (watched == list_ && key->key() == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
        if (watched == list_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            editSelected();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == list_->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // On a row this opens its note. On the empty area it makes a new note, provided the click
        // has left nothing selected.
        if (list_->indexAt(mouse->position().toPoint()).isValid())
            editSelected();
        else if (selectedRow() < 0)
            newNoteCommand();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NotePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Reached by double-clicks that no child widget has taken; those on the list end in
    // eventFilter.
    newNoteCommand();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace tilvaro::ui
