#include "ui/calendar/ReminderWindow.h"

#include "core/calendar/SnoozeDelay.h"
#include "core/util/FormatDateTime.h"
#include "core/util/SoundFiles.h"
#include "platform/SoundPlayer.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace tilvaro::ui {

namespace {

const QSize kOuterSize(403, 284);

// snooze() parses the chosen entry just like typed text, so each one must be something
// ParseSnoozeDelay accepts. The constructor also looks for "5 Minutes" by its exact words; without
// a match findText gives -1 and nothing is preselected.
const char* const kDelays[] = {"1 Minute", "5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes",
                               "1 Hour",   "2 Hours",   "4 Hours",    "8 Hours",    "1 Day",
                               "2 Days",   "3 Days",    "4 Days"};

// The label shows "\r" as the line break it stands for.
QString Shown(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The occurrence's moment where the scheduler gave one, so that a series
// shows the day it reminds on, not its first day.
DateTime ReminderMoment(const DueReminder& r)
{
    return r.at.value_or(r.isTodo ? r.todo.AlarmDate : r.plan.Start);
}

} // namespace

std::string ReminderTimeText(const DueReminder& reminder)
{
    return TrimText(FormatDateTime("dddd,mmmm d,yyyy HH:nn ", ReminderMoment(reminder)));
}

std::string ReminderText(const DueReminder& r)
{
    const std::string at = FormatDateTime("dddd,mmmm d,yyyy HH:nn ", ReminderMoment(r));
    if (r.isTodo)
        return "Todo-Item:" + r.todo.Subject + "\r\rReminder DateTime:" + at +
               "\rEndDateTime:" + FormatDateTime("dddd,mmmm d,yyyy ", r.todo.CompletionDate);
    std::string text = "Appointment:" + r.plan.Subject + "\rReminder DateTime:" + at;
    if (r.plan.End) {
        // The occurrence's end: as far after it as the appointment's end
        // after its start.
        const DateTime start = ReminderMoment(r);
        const DateTime end = start.addSeconds(r.plan.End->seconds() - r.plan.Start.seconds());
        text += "\rEndDateTime:" +
                FormatDateTime(end.date() == start.date() ? "HH:nn" : "dddd,mmmm d,yyyy HH:nn", end);
    }
    return text;
}

ReminderWindow::ReminderWindow(ReminderHost& host, DueReminder reminder, std::string programFolder,
                               std::unique_ptr<SoundPlayer> player)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      host_(host), reminder_(std::move(reminder)), programFolder_(std::move(programFolder)),
      mp1_(std::move(player))
{
    setObjectName(QStringLiteral("TfrmAlarmForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A reminder is usable whatever dialog is open when it falls due (an
    // editor, the options, a file dialog): a window shown while a modal one
    // runs is blocked unless it is modal itself, and window-modal without a
    // parent window it blocks none of the others. It opens above the
    // program's windows and its message boxes, which stay on top.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Reminder"));
    const QString icon = QString::fromStdString(programFolder_ + "Res/alarm.ico");
    if (const QIcon read = ReadIconFile(icon); !read.isNull())
        setWindowIcon(read);

    lb_text = new QLabel(this);
    lb_text->setObjectName(QStringLiteral("lb_text"));
    lb_text->setWordWrap(true);
    lb_text->setFont(QFont(QStringLiteral("Tahoma"), 9));
    lb_text->setMinimumHeight(59);
    lb_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lb_text->setTextFormat(Qt::PlainText);
    lb_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Panel1 = new QGroupBox(QStringLiteral("Note"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    mm_alarmtext = new QPlainTextEdit(Panel1);
    mm_alarmtext->setObjectName(QStringLiteral("mm_alarmtext"));
    mm_alarmtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mm_alarmtext->setTabChangesFocus(true);
    auto* noteLayout = new QVBoxLayout(Panel1);
    noteLayout->setContentsMargins(6, 4, 6, 6);
    noteLayout->addWidget(mm_alarmtext);

    sb_viewdetail = new QPushButton(QStringLiteral("&Open Item"), this);
    sb_viewdetail->setObjectName(QStringLiteral("sb_viewdetail"));
    sb_close = new QPushButton(QStringLiteral("&Dismiss"), this);
    sb_close->setObjectName(QStringLiteral("sb_close"));
    Label2 = new QLabel(QStringLiteral("Reminder again:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    comb_delayAlarm = new QComboBox(this);
    comb_delayAlarm->setObjectName(QStringLiteral("comb_delayAlarm"));
    comb_delayAlarm->setEditable(true);
    comb_delayAlarm->setInsertPolicy(QComboBox::NoInsert);
    comb_delayAlarm->setMaxVisibleItems(20);
    for (const char* d : kDelays)
        comb_delayAlarm->addItem(QString::fromLatin1(d));
    comb_delayAlarm->setCurrentIndex(comb_delayAlarm->findText(QStringLiteral("5 Minutes")));
    comb_delayAlarm->setMinimumWidth(150);
    Label2->setBuddy(comb_delayAlarm);
    // The box the user types a delay in is a child of its own: the label
    // names the combo box only.
    comb_delayAlarm->lineEdit()->setAccessibleName(QStringLiteral("Reminder again:"));
    sb_DelayAlarm = new QPushButton(QStringLiteral("&Snooze"), this);
    sb_DelayAlarm->setObjectName(QStringLiteral("sb_DelayAlarm"));
    for (QPushButton* b : {sb_viewdetail, sb_close, sb_DelayAlarm}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);
    root->addWidget(lb_text);
    root->addWidget(Panel1, 1);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(sb_viewdetail);
    itemRow->addStretch(1);
    itemRow->addWidget(sb_close);
    root->addLayout(itemRow);
    auto* snoozeRow = new QHBoxLayout;
    snoozeRow->addWidget(Label2);
    snoozeRow->addWidget(comb_delayAlarm, 1);
    snoozeRow->addWidget(sb_DelayAlarm);
    root->addLayout(snoozeRow);

    connect(sb_viewdetail, &QPushButton::clicked, this, &ReminderWindow::openItem);
    connect(sb_close, &QPushButton::clicked, this, &ReminderWindow::dismiss);
    connect(sb_DelayAlarm, &QPushButton::clicked, this, &ReminderWindow::snooze);
    // Esc from anywhere in the window, the delay box included: neither
    // dismissed nor snoozed.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Until the window manager tells its frame: a usual one.
    move(394, 211);
    resize(kOuterSize - QSize(8, 34));
}

void ReminderWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitOuterSize();
}

// The margins can still be empty when the window is first shown; fitOuterSize then leaves
// outerSized_ false, and a later move tries again.
void ReminderWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void ReminderWindow::fitOuterSize()
{
    // The fit happens once at most, so a size the user chooses afterwards is kept. Before the
    // native window exists there are no margins to ask for.
    if (outerSized_ || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    // Set before the resize, so that events it causes find the work done. With margins of 4 left,
    // right and below and 30 on top, the content becomes 395 x 250.
    outerSized_ = true;
    resize(kOuterSize.width() - frame.left() - frame.right(),
           kOuterSize.height() - frame.top() - frame.bottom());
}

ReminderWindow::~ReminderWindow()
{
    // Needed also when the owner deletes the window without closing it; mp1_ may be null.
    if (mp1_)
        mp1_->stop();
}

// The reference points into reminder_, so it is valid only as long as the window.
const std::string& ReminderWindow::key() const
{
    return reminder_.isTodo ? reminder_.todo.Key : reminder_.plan.Key;
}

void ReminderWindow::setUp()
{
    lb_text->setText(Shown(ReminderText(reminder_)));
    mm_alarmtext->setPlainText(Shown(reminder_.isTodo ? reminder_.todo.Notes : reminder_.plan.Notes));
    setWindowTitle(reminder_.isTodo ? QStringLiteral("Reminder - Todo-Item")
                                    : QStringLiteral("Reminder - Appointment"));
    const std::string& sound = reminder_.isTodo ? reminder_.todo.SoundPath : reminder_.plan.AlarmText;
    if (!mp1_)
        return;
    if (const auto file = ResolveSoundFile(programFolder_, sound)) {
        // Without a sound device the reminder is as silent as with a missing
        // file: no message at every reminder, and the media back end is not
        // started only to fail to connect.
        if (!mp1_->hasOutputDevice())
            return;
        mp1_->stop();
        mp1_->play(*file);
    }
}

void ReminderWindow::stopSound()
{
    if (mp1_)
        mp1_->stop();
}

void ReminderWindow::openItem()
{
    // The window stays, and so does its sound, but no longer above the
    // editor it opens.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        if (windowHandle())
            windowHandle()->setFlags(windowFlags());
    }
    if (reminder_.isTodo)
        host_.editTodoItem(key());
    else if (reminder_.at)
        host_.editOccurrence(key(), reminder_.at->date());
    else
        host_.editAppointment(key());
}

void ReminderWindow::dismiss()
{
    // The host reports no result, so the window closes even when the dismissal could not be
    // stored.
    host_.dismissReminder(reminder_.isTodo, key());
    close();
}

void ReminderWindow::snooze()
{
    // The box is editable, so arbitrary text can arrive. If it yields no delay, the window stays
    // open with the focus back in the box and the reminder is not passed on; only a parsed delay,
    // in seconds, reaches the host.
    const std::optional<int64_t> delay = ParseSnoozeDelay(comb_delayAlarm->currentText().toStdString());
    if (!delay) {
        ShowMessageBox(this, QString::fromLatin1(kSnoozeUnitMessage), MessageKind::Error);
        comb_delayAlarm->setFocus();
        return;
    }
    host_.snoozeReminder(reminder_.isTodo, key(), *delay);
    close();
}

} // namespace tilvaro::ui
