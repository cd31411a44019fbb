#include "ui/items/TodoEditor.h"

#include "core/items/TodoEditRules.h"
#include "core/items/TodoQueries.h"
#include "core/store/Schema.h"
#include "core/util/SoundFiles.h"
#include "platform/SoundPlayer.h"
#include "ui/items/TodoCompletionBar.h"
#include "ui/items/TodoNoteIcons.h"
#include "ui/items/TodoNotesHost.h"
#include "ui/items/TodoPanel.h"
#include "ui/widgets/common/DatePickers.h"
#include "ui/widgets/common/FileDialogs.h"
#include "ui/widgets/common/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {

// Put into the sound box when the reminder or its sound is switched on while the box is empty.
const char* const kDefaultSound = "DefaultAlarm.wav";

QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// A window of its own, transient for the main window so that a click on that
// does not bury it; not modal, several may stay open. A dialog, not a plain
// window: only for dialogs does Qt give the window manager WM_TRANSIENT_FOR.
TodoEditor::TodoEditor(TodoNotesHost& host, TodoPanel& panel)
    : QWidget(host.hostWindow(), Qt::Dialog), host_(host), panel_(panel)
{
    setObjectName(QStringLiteral("frmEditTodo"));
    // Closing also destroys the object, so a pointer to the editor must not be used after close().
    // This is why save() closes as its last step.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls built below inherit this locale, so the pickers show English day and month
    // names whatever the system language, such as "Mon,March 04,2024".
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    build();
}

void TodoEditor::build()
{
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("ts_todo"));
    tabs_->addTab(page, QStringLiteral("New Todo-Item"));
    outer->addWidget(tabs_, 1);

    auto* pageLayout = new QVBoxLayout(page);
    group_ = new QGroupBox(page);
    group_->setObjectName(QStringLiteral("gb_todo"));
    auto* grid = new QGridLayout(group_);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    edtSub_ = new QLineEdit(group_);
    edtSub_->setObjectName(QStringLiteral("edt_sub"));
    edtSub_->setAccessibleName(QStringLiteral("Subject"));
    grid->addWidget(new QLabel(QStringLiteral("Subject"), group_), 0, 0);
    grid->addWidget(edtSub_, 0, 1, 1, 3);

    combCal_ = new QComboBox(group_);
    combCal_->setObjectName(QStringLiteral("comb_cal"));
    combCal_->setAccessibleName(QStringLiteral("Calendar"));
    combPri_ = new QComboBox(group_);
    combPri_->setObjectName(QStringLiteral("comb_pri"));
    combPri_->setAccessibleName(QStringLiteral("Priority"));
    // The row number is the stored priority itself: startEdit() selects by it and
    // valuesOfControls() reads it back. Reordering these entries would change the meaning of
    // stored items.
    for (int p = 0; p <= 4; ++p)
        combPri_->addItem(PriorityIcon(host_.programFolder(), p), QLatin1String(PriorityName(p)));
    grid->addWidget(new QLabel(QStringLiteral("Calendar"), group_), 1, 0);
    grid->addWidget(combCal_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Priority"), group_), 1, 2);
    grid->addWidget(combPri_, 1, 3);

    // A date-time control although only the date is displayed: it also carries the time of
    // creation, whose hour and minute valuesOfControls() stores.
    dtCreate_ = new QDateTimeEdit(group_);
    dtCreate_->setObjectName(QStringLiteral("dt_createDt"));
    dtCreate_->setAccessibleName(QStringLiteral("StartDate"));
    dtCreate_->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dtCreate_->setCalendarPopup(true);
    SetUpDatePicker(dtCreate_);
    dtDate_ = new QDateEdit(group_);
    dtDate_->setObjectName(QStringLiteral("dt_date"));
    dtDate_->setAccessibleName(QStringLiteral("EndDate"));
    dtDate_->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dtDate_->setCalendarPopup(true);
    SetUpDatePicker(dtDate_);
    grid->addWidget(new QLabel(QStringLiteral("StartDate"), group_), 2, 0);
    grid->addWidget(dtCreate_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("EndDate"), group_), 2, 2);
    grid->addWidget(dtDate_, 2, 3);

    chbComplete_ = new QCheckBox(QStringLiteral("Completed"), group_);
    chbComplete_->setObjectName(QStringLiteral("chb_complete"));
    pb1_ = new TodoCompletionBar(group_);
    pb1_->setObjectName(QStringLiteral("pb1"));
    grid->addWidget(chbComplete_, 3, 0);
    grid->addWidget(pb1_, 3, 1, 1, 3, Qt::AlignLeft);

    grid->addWidget(separator(group_, "Bevel1"), 4, 0, 1, 4);

    chbAlarm_ = new QCheckBox(QStringLiteral("Reminder"), group_);
    chbAlarm_->setObjectName(QStringLiteral("chb_alarm"));
    dtAlarmDt_ = new QDateEdit(group_);
    dtAlarmDt_->setObjectName(QStringLiteral("dt_alarmDt"));
    dtAlarmDt_->setAccessibleName(QStringLiteral("Reminder"));
    dtAlarmDt_->setDisplayFormat(QStringLiteral("yyyy-M-dd (ddd)"));
    dtAlarmDt_->setCalendarPopup(true);
    SetUpDatePicker(dtAlarmDt_);
    dtAlarmTm_ = new QTimeEdit(group_);
    dtAlarmTm_->setObjectName(QStringLiteral("dt_AlarmTm"));
    dtAlarmTm_->setAccessibleName(QStringLiteral("Reminder"));
    dtAlarmTm_->setDisplayFormat(QStringLiteral("HH:mm"));
    dtAlarmTm_->setTime(QTime(8, 0));
    grid->addWidget(chbAlarm_, 5, 0);
    grid->addWidget(dtAlarmDt_, 5, 1);
    grid->addWidget(dtAlarmTm_, 5, 2, 1, 2, Qt::AlignLeft);

    // The sound controls share one container so that updateReminderEnabling() can show or hide the
    // whole row at once.
    soundRow_ = new QWidget(group_);
    auto* soundLayout = new QHBoxLayout(soundRow_);
    soundLayout->setContentsMargins(0, 0, 0, 0);
    chbSound_ = new QCheckBox(QStringLiteral("Sound:"), soundRow_);
    chbSound_->setObjectName(QStringLiteral("chb_soundalarm"));
    combSound_ = new QComboBox(soundRow_);
    combSound_->setObjectName(QStringLiteral("comb_soundpath"));
    combSound_->setAccessibleName(QStringLiteral("Sound:"));
    // A name or path can be typed as well as picked. NoInsert keeps Enter from adding the typed
    // text to the list.
    combSound_->setEditable(true);
    combSound_->setInsertPolicy(QComboBox::NoInsert);
    combSound_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sbSelect_ = new QToolButton(soundRow_);
    sbSelect_->setObjectName(QStringLiteral("sb_select"));
    sbSelect_->setText(QStringLiteral("..."));
    sbSelect_->setToolTip(QStringLiteral("Browse"));
    sbPlay_ = new QToolButton(soundRow_);
    sbPlay_->setObjectName(QStringLiteral("sb_prePlay"));
    sbPlay_->setText(QStringLiteral("\u25B6"));
    sbPlay_->setToolTip(QStringLiteral("Test Sound"));
    soundLayout->addWidget(chbSound_);
    soundLayout->addWidget(combSound_, 1);
    soundLayout->addWidget(sbSelect_);
    soundLayout->addWidget(sbPlay_);
    grid->addWidget(soundRow_, 6, 0, 1, 4);
    grid->addWidget(separator(group_, "Bevel2"), 7, 0, 1, 4);
    grid->setRowStretch(8, 1);

    pageLayout->addWidget(group_);
    pageLayout->addWidget(new QLabel(QStringLiteral("Notes"), page));
    notes_ = new QPlainTextEdit(page);
    notes_->setObjectName(QStringLiteral("NotesMemo"));
    notes_->setAccessibleName(QStringLiteral("Notes"));
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes_->setTabChangesFocus(true);
    // The text box itself takes plain Enter as a new line, so its keys are looked at before it
    // gets them; see eventFilter().
    notes_->installEventFilter(this);
    pageLayout->addWidget(notes_, 1);
    notesAutoSave_ = new QTimer(this);
    notesAutoSave_->setSingleShot(true);
    notesAutoSave_->setInterval(kNotesAutoSaveDelayMs);
    connect(notesAutoSave_, &QTimer::timeout, this, &TodoEditor::storeTypedNotes);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // Restarted by every change: one save per pause. A new item has no
        // row yet to store into.
        if (editMode_)
            notesAutoSave_->start();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btOk_ = new QPushButton(QStringLiteral("OK(Ctrl+Enter)"), this);
    btOk_->setObjectName(QStringLiteral("bt_OK"));
    btOk_->setDefault(true);
    btCancel_ = new QPushButton(QStringLiteral("Cancel(Esc)"), this);
    btCancel_->setObjectName(QStringLiteral("bt_cancel"));
    buttons->addWidget(btOk_);
    buttons->addWidget(btCancel_);
    outer->addLayout(buttons);

    fillCalendars();
    fillSounds();

    // toggled and dateChanged are also sent when code changes a value, so startNew() and
    // startEdit() set these handlers off. percentChosen comes only from the mouse, not from
    // setPercent(), which keeps the Completed box and the bar from calling each other in a circle.
    connect(chbComplete_, &QCheckBox::toggled, this, &TodoEditor::onCompletedToggled);
    connect(pb1_, &TodoCompletionBar::percentChosen, this, &TodoEditor::onPercentChosen);
    connect(chbAlarm_, &QCheckBox::toggled, this, &TodoEditor::onReminderToggled);
    connect(chbSound_, &QCheckBox::toggled, this, &TodoEditor::onSoundToggled);
    connect(dtDate_, &QDateEdit::dateChanged, this, &TodoEditor::onEndDateChanged);
    connect(sbSelect_, &QToolButton::clicked, this, &TodoEditor::browseSound);
    connect(sbPlay_, &QToolButton::clicked, this, &TodoEditor::testSound);
    connect(btOk_, &QPushButton::clicked, this, &TodoEditor::save);
    connect(btCancel_, &QPushButton::clicked, this, &TodoEditor::close);

    group_->setFixedHeight(kGroupHeight);
    soundRow_->setVisible(false);
    resize(460, 520);
}

// Rows are in the host's calendar order, so a host index can be used directly as a row. Each row
// carries its calendar key as data, and that key is what gets stored.
void TodoEditor::fillCalendars()
{
    combCal_->clear();
    const int n = host_.calendarCount();
    for (int i = 0; i < n; ++i)
        combCal_->addItem(host_.calendarIcon(i), host_.calendarName(i),
                          QString::fromStdString(host_.calendarKey(i)));
}

void TodoEditor::fillSounds()
{
    for (const std::string& name : ListSoundFiles(SoundFolder(host_.programFolder())))
        combSound_->addItem(QString::fromStdString(name));
    // A combo box selects its first entry when it is filled. The box must start empty, because the
    // handlers fill in the default sound only when they find no text.
    combSound_->setCurrentIndex(-1);
    combSound_->setEditText(QString());
}

void TodoEditor::startNew(DateTime creation)
{
    // Set before the notes are cleared, since a text change in edit mode would start the store
    // timer.
    editMode_ = false;
    todoKey_.clear();
    tabs_->setTabText(0, QStringLiteral("New Todo-Item"));
    edtSub_->setText(QStringLiteral("New Todo-Item"));
    notes_->clear();
    chbComplete_->setChecked(false);
    dtCreate_->setDateTime(ToQDateTime(creation));
    dtDate_->setDate(ToQDate(creation.addDays(1).date()));
    // Changing the end date already copies it here, but no signal is sent when the date stays the
    // same, so the reminder date is set as well. An item created on 31 March ends, and reminds, on
    // 1 April.
    dtAlarmDt_->setDate(ToQDate(creation.addDays(1).date()));
    chbAlarm_->setChecked(false);
    chbSound_->setChecked(false);
    dtAlarmTm_->setTime(QTime(8, 0));
    combPri_->setCurrentIndex(2);
    pb1_->setPercent(1);
    const int sel = host_.selectedCalendarIndex();
    // A selected index outside the list, such as -1, falls back to the first calendar.
    combCal_->setCurrentIndex(sel >= 0 && sel < combCal_->count() ? sel : 0);
    setWindowTitle(QStringLiteral("New - Todo Item"));
    connect(edtSub_, &QLineEdit::textChanged, this,
            [this](const QString& s) { setWindowTitle(s + QStringLiteral(" - Todo-Item")); });
    updateReminderEnabling();
}

void TodoEditor::startEdit(const std::string& key, const TTodoData& item)
{
    editMode_ = true;
    todoKey_ = key;
    tabs_->setTabText(0, QStringLiteral("Edit Todo-Item"));
    notes_->setPlainText(QString::fromStdString(item.Notes));
    // Filling the box counts as a text change and starts the timer. Stopping it and remembering
    // the loaded text means that merely opening an item stores nothing.
    notesAutoSave_->stop();
    storedNotes_ = item.Notes;
    chbComplete_->setChecked(item.Complete);
    dtDate_->setDate(ToQDate(item.CompletionDate.date()));
    dtCreate_->setDateTime(ToQDateTime(item.CreationDate));
    // Keeps the row within the five entries: a stored 7 shows as 4, a stored -1 as 0.
    combPri_->setCurrentIndex(std::clamp(item.Priority, 0, 4));
    // Ticking Completed above may have moved the bar, so the stored percentage is set after it.
    pb1_->setPercent(item.Completion);
    edtSub_->setText(QString::fromStdString(item.Subject));
    const int cal = host_.calendarIndexOfKey(item.CalKey);
    // An item whose calendar key is unknown shows the first calendar, and OK then stores it under
    // that one.
    combCal_->setCurrentIndex(cal >= 0 && cal < combCal_->count() ? cal : 0);
    chbAlarm_->setChecked(item.Alarm);
    // The end date's handler copied its day into the reminder date; the
    // stored reminder comes last.
    dtAlarmDt_->setDate(ToQDate(item.AlarmDate.date()));
    dtAlarmTm_->setTime(QTime(item.AlarmDate.hour(), item.AlarmDate.minute(), item.AlarmDate.second()));
    // Ticking the reminder above also ticked Sound and filled in the default file, so the stored
    // choice follows it. The path comes after the box, because unticking Sound clears the text.
    chbSound_->setChecked(item.SoundAlarm);
    combSound_->setEditText(QString::fromStdString(item.SoundPath));
    setWindowTitle(QString::fromStdString(item.Subject) + QStringLiteral(" - Todo-Item"));
    connect(edtSub_, &QLineEdit::textChanged, this,
            [this](const QString& s) { setWindowTitle(s + QStringLiteral(" - Todo-Item")); });
    // Needed even though the handlers ran: a box that keeps its state sends no signal, and a
    // ticked Sound enables its controls without asking whether the reminder is on.
    updateReminderEnabling();
}

void TodoEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The steps below would then overwrite what the user has set in the meantime.
    if (event->spontaneous())
        return;
    // A completed item opens at 100 percent with its reminder off, whatever the row holds. Only
    // the controls change here; the row keeps its values until OK.
    if (chbComplete_->isChecked()) {
        pb1_->setPercent(100);
        chbAlarm_->setChecked(false);
    }
    updateReminderEnabling();
    tabs_->setCurrentIndex(0);
    centreOnHost();
    edtSub_->setFocus();
    edtSub_->selectAll();
}

void TodoEditor::centreOnHost()
{
    QWidget* main = host_.hostWindow();
    // A main window that is hidden or missing gives an empty rectangle, and the screen's available
    // area takes its place; with neither, the window stays where it is.
    QRect area = main && main->isVisible() ? main->frameGeometry() : QRect();
    if (area.isEmpty() && screen())
        area = screen()->availableGeometry();
    if (area.isEmpty())
        return;
    // Frame rectangles are used on both sides, so title bars count. A 460 x 520 frame over a main
    // window of 800 x 600 at (100, 100) goes to (270, 140).
    QRect g = frameGeometry();
    g.moveCenter(area.center());
    move(g.topLeft());
}

void TodoEditor::onCompletedToggled(bool on)
{
    pb1_->setPercent(PercentAfterCompletedToggle(on, pb1_->percent()));
}

void TodoEditor::onPercentChosen(int percent)
{
    // If this changes the box, onCompletedToggled() runs in turn and sets the bar once more
    // through PercentAfterCompletedToggle(). Moving from 60 to 70 with the box unticked changes
    // nothing here, so no signal follows.
    chbComplete_->setChecked(percent == 100);
}

void TodoEditor::updateReminderEnabling()
{
    const bool on = chbAlarm_->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{dtAlarmDt_, dtAlarmTm_, combSound_, sbSelect_, sbPlay_, chbSound_})
        w->setEnabled(on);
    // The group has one fixed height with the sound row and one without it, so both must switch
    // together with the row. The notes box below has the stretch and takes up the difference.
    group_->setFixedHeight(on ? kGroupHeightWithReminder : kGroupHeight);
    soundRow_->setVisible(on);
}

void TodoEditor::onReminderToggled(bool on)
{
    updateReminderEnabling();
    if (on) {
        chbSound_->setChecked(true);
        // Ticking Sound normally fills the name through onSoundToggled(), but a box that was
        // already ticked sends no signal, so the empty text is checked here too. Switching the
        // reminder off leaves the sound choice as it is, only hidden.
        if (combSound_->currentText().isEmpty())
            combSound_->setEditText(QLatin1String(kDefaultSound));
    }
}

void TodoEditor::onSoundToggled(bool on)
{
    if (on) {
        for (QWidget* w : std::initializer_list<QWidget*>{combSound_, sbSelect_, sbPlay_})
            w->setEnabled(true);
        if (combSound_->currentText().isEmpty())
            combSound_->setEditText(QLatin1String(kDefaultSound));
    } else {
        // The chosen file is forgotten here: ticking Sound again starts from the default name, not
        // from the earlier file.
        combSound_->setCurrentIndex(-1);
        combSound_->setEditText(QString());
    }
}

void TodoEditor::onEndDateChanged()
{
    // The reminder day follows every change of the end date, replacing a day picked before; its
    // time is kept. Moving the end to 12 May with a reminder at 08:00 gives 12 May, 08:00. Code
    // that sets both dates must therefore set the reminder last.
    dtAlarmDt_->setDate(dtDate_->date());
}

void TodoEditor::browseSound()
{
    const QString path = FileDialogs::openFile(
        this, QString(), QString::fromStdString(SoundFolder(host_.programFolder())),
        QStringLiteral("Sound file(*.mp3,*.wav,*.mid) (*.mp3 *.MP3 *.wav *.WAV *.mid *.MID)"));
    // An empty path means the dialog was cancelled, and the current sound stays.
    if (path.isEmpty())
        return;
    // The path joins the list of this window only, and choosing the same file twice lists it
    // twice.
    combSound_->addItem(path);
    combSound_->setCurrentIndex(combSound_->count() - 1);
    combSound_->setEditText(path);
}

bool TodoEditor::checkSoundText()
{
    const std::string text = TrimText(combSound_->currentText().toStdString());
    const char* problem = nullptr;
    // The empty text is tested first, so it gets its own message instead of being reported as a
    // missing file. On either problem the focus goes to the box to be corrected, and the caller
    // must stop.
    if (text.empty())
        problem = "Please select sound file.";
    else if (!ResolveSoundFile(host_.programFolder(), text))
        problem = "Sound file not exists,please select again.";
    if (problem) {
        ShowMessageBox(this, QString::fromLatin1(problem), MessageKind::Information);
        combSound_->setFocus();
        return false;
    }
    return true;
}

bool TodoEditor::testSound()
{
    if (!checkSoundText())
        return false;
    // A host without a player is no failure: the text has been checked and the result is true,
    // just without a sound.
    if (SoundPlayer* player = host_.soundPlayer()) {
        if (!player->hasOutputDevice()) {
            ShowMessageBox(this, QString::fromLatin1(kNoSoundDeviceMessage), MessageKind::Information);
            return false;
        }
        // Ends an earlier test that may still be playing, so two presses do not overlap.
        player->stop();
        player->play(*ResolveSoundFile(host_.programFolder(), combSound_->currentText().toStdString()));
    }
    return true;
}

TTodoData TodoEditor::valuesOfControls() const
{
    TTodoData t;
    t.Key = todoKey_;
    t.Subject = edtSub_->text().toStdString();
    t.CalKey = combCal_->currentData().toString().toStdString();
    // A box with no selection has index -1, which is stored as priority 0.
    t.Priority = std::max(combPri_->currentIndex(), 0);
    t.CompletionDate = DateTime::fromDate(FromQDate(dtDate_->date()));
    // Only hours and minutes of what the pickers hold are the user's: the
    // seconds of the moment the editor opened are dropped.
    const DateTime created = FromQDateTime(dtCreate_->dateTime());
    t.CreationDate = DateTime::fromDate(created.date(), created.hour(), created.minute(), 0);
    t.Complete = chbComplete_->isChecked();
    t.Completion = pb1_->percent();
    t.Alarm = chbAlarm_->isChecked();
    const QTime tm = dtAlarmTm_->time();
    // Seconds are dropped here as well: a reminder loaded as 08:30:15 is stored as 08:30:00.
    t.AlarmDate = DateTime::fromDate(FromQDate(dtAlarmDt_->date()), tm.hour(), tm.minute(), 0);
    t.SoundAlarm = chbSound_->isChecked();
    t.SoundPath = combSound_->currentText().toStdString();
    t.Notes = notes_->toPlainText().toStdString();
    return t;
}

void TodoEditor::setNotesAutoSaveDelay(int ms)
{
    // A pause already running starts again with the new length.
    notesAutoSave_->setInterval(ms);
}

void TodoEditor::storeTypedNotes()
{
    db::Database* db = host_.database();
    const std::string notes = notes_->toPlainText().toStdString();
    // Nothing to do for a new item, while the data file is closed, or when the text is back to
    // what was last stored. Only the notes are passed on here, so Cancel discards the other
    // changes but does not take back notes already stored.
    if (!editMode_ || !db || notes == storedNotes_)
        return;
    try {
        // A row deleted meanwhile is left alone; OK then says it is gone.
        if (UpdateTodoNotes(*db, todoKey_, notes))
            storedNotes_ = notes;
    } catch (const std::exception&) {
        // Not stored: the text stays in the box, and OK stores it or reports.
    }
}

bool TodoEditor::save()
{
    // A message box below can keep the program running events, and the timer must not store in the
    // middle of that. After a failed save the timer stays stopped until the notes change again.
    notesAutoSave_->stop();
    if (SoundPlayer* player = host_.soundPlayer())
        player->stop();
    if (chbSound_->isChecked() && !checkSoundText())
        return false;

    TTodoData item = valuesOfControls();
    // The rules may alter the record, so the controls are brought in line with it afterwards. The
    // record was read before that, so a handler set off by these changes, such as the one moving
    // the bar, does not affect what is stored.
    const bool reminderClosed = PrepareTodoForSave(item);
    chbComplete_->setChecked(item.Complete);
    if (!item.SoundAlarm) {
        combSound_->setCurrentIndex(-1);
        combSound_->setEditText(QString());
    }
    if (reminderClosed) {
        ShowMessageBox(this, QStringLiteral("This ToDo item has be completed,the reminder will be closed."),
                       MessageKind::Information);
        chbAlarm_->setChecked(false);
        chbSound_->setChecked(false);
    }

    db::Database* db = host_.database();
    // The window stays open with everything entered, so OK can be pressed again once the data file
    // is open.
    if (!db)
        return false;
    if (editMode_) {
        item.Subject = TrimText(item.Subject);
        try {
            // False means no row was found for the key, for instance because the item was deleted
            // while the editor was open. The editor stays open, so the entered text is not lost.
            if (!UpdateTodoRow(*db, item)) {
                ShowMessageBox(this, QStringLiteral("Cannot find the Todo-Item. "), MessageKind::Information);
                return false;
            }
        } catch (const std::exception& e) {
            ShowMessageBox(this, QString::fromLocal8Bit(e.what()), MessageKind::Error);
            return false;
        }
        panel_.refreshTodoItem(todoKey_);
        panel_.loadTodoList();
        // The panel has just been reloaded by hand, so it is named as the origin of the change
        // that the host passes on.
        host_.itemsChanged({ItemKind::TodoItem, ItemChange::What::Changed, todoKey_, &panel_});
    } else {
        // A new item gets its key only now; until here valuesOfControls() left it empty.
        item.Key = NewKey();
        const bool stored = panel_.insertTodoItem(item);
        host_.setSelectedDate(item.CreationDate.date());
        panel_.loadTodoList();
        if (stored) {
            // The row is looked up after the reload, since the position of the new item is known
            // only from the freshly loaded list.
            panel_.view()->selectRow(panel_.model().rowOfKey(item.Key));
            host_.itemsChanged({ItemKind::TodoItem, ItemChange::What::Added, item.Key, &panel_});
        }
    }
    close();
    return true;
}

void TodoEditor::keyPressEvent(QKeyEvent* event)
{
    // A plain widget has no dialog keys of its own, so they are handled here. Keys arrive when the
    // focused control leaves them unused, so Enter in the subject line saves without Ctrl.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TodoEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notes_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl is tested as one bit, not by equality, because Enter on the number pad also carries
        // the keypad modifier. Returning true keeps the key from the text box; Enter without Ctrl
        // passes through and breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            save();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tilvaro::ui
