/*
 * Builds and runs the dialog in which an appointment is created, edited or deleted, for Gregorian
 * dates and for lunar ones. After construction, setupNew or setupEdit fills the controls before
 * the window is shown; the first showEvent then fixes the heights, and from then on ticking a box
 * also resizes the window. The controls hold the state: fieldsToSave turns them into one record,
 * which the duration label, the lunar preview and the OK button share. Beside them stand the start
 * last shown, which lets the end follow the start, and the occurrence a series was opened on. OK
 * checks the input, asks whether one occurrence or the series is meant, stores the row, emits
 * saved and closes; delete takes a similar path.
 */
#include "ui/items/AppointmentEditor.h"

#include "core/calendar/Lunar.h"
#include "core/calendar/ReminderScheduler.h"
#include "core/calendar/SeriesRules.h"
#include "core/util/SoundFiles.h"
#include "platform/SoundPlayer.h"
#include "ui/widgets/common/DatePickers.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/Prompts.h"
#include "ui/widgets/common/QtDates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tilvaro::ui {

namespace {

// Fixed heights of the two collapsible areas. Only the differences reach the window: ticking the
// reminder adds 64 - 34 = 30 pixels and ticking the recurrence adds 128 - 32 = 96. A row added to
// an area needs a larger open height, or it is squeezed into the old one.
constexpr int kReminderOpen = 64;
constexpr int kReminderClosed = 34;
constexpr int kRecurrenceOpen = 128;
constexpr int kRecurrenceClosed = 32;

// The recurrences of a lunar date, as the lunar repeat box lists them.
constexpr int kLunarYearlyType = 4;

// The date passed in is already the Gregorian day on which a lunar date falls, as nextLunarDays
// returns it, so it is formatted like any other day, for instance "Sat 2025-03-01".
QString LunarDayLabel(const Date& d)
{
    return ToQDate(d).toString(QStringLiteral("ddd yyyy-MM-dd"));
}

// The lead times offered; "Other" lets a number of minutes be typed.
constexpr int kOtherLead = -1;
// The minutes become the item data of comb_alarmLead. leadMinutes reads them back and showLead
// searches for them, so each value may occur once only. kOtherLead is a marker and not a lead: it
// sends both methods to the spin box.
const struct {
    const char* text;
    int minutes;
} kLeads[] = {
    {"At the start", 0},
    {"5 minutes before", 5},
    {"10 minutes before", 10},
    {"15 minutes before", 15},
    {"30 minutes before", 30},
    {"1 hour before", 60},
    {"2 hours before", 120},
    {"1 day before", 24 * 60},
    {"2 days before", 2 * 24 * 60},
    {"Other (minutes before)", kOtherLead},
};

// The index is the weekday counted from Monday = 0, and it is also the bit of that day in the
// stored weekday mask. Changing the order would change which days a saved weekly series falls on.
const char* const kWeekdayShort[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char* const kWeekdayLong[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                    "Friday", "Saturday", "Sunday"};
// Indexed by (day - 1) / 7. The 31st gives 30 / 7 = 4, so five entries cover every day of a month.
const char* const kOrdinal[] = {"first", "second", "third", "fourth", "fifth"};

// Monday first, as the weekday boxes.
int WeekdayOf(const QDate& d)
{
    return d.dayOfWeek() - 1;
}

// Splits a length into days, hours and minutes and leaves out the parts that are zero. 93900
// seconds are 1565 minutes: 1 day, 26 % 24 = 2 hours and 5 minutes, shown as "1 d 2 h 5 min".
// Seconds short of a full minute are dropped, and a length of zero still shows "0 min" because the
// list would otherwise be empty.
QString DurationText(int64_t seconds)
{
    if (seconds < 0)
        return QStringLiteral("ends before it starts");
    const int64_t minutes = seconds / 60;
    const int64_t days = minutes / (24 * 60);
    const int64_t hours = minutes / 60 % 24;
    const int64_t mins = minutes % 60;
    QStringList parts;
    if (days)
        parts << QStringLiteral("%1 d").arg(days);
    if (hours)
        parts << QStringLiteral("%1 h").arg(hours);
    if (mins || parts.isEmpty())
        parts << QStringLiteral("%1 min").arg(mins);
    return parts.join(QChar(u' '));
}

} // namespace

// Creates the controls, lays them out and connects them last, so that most preset values set here
// run no handler. A null db is accepted: it is noticed only when OK or delete needs the data file.
// A null player means that no sound is tested.
AppointmentEditor::AppointmentEditor(db::Database* db, const QString& programFolder, SoundPlayer* player,
                                     const std::vector<CalendarEntry>& calendars)
    : QDialog(nullptr), db_(db), programFolder_(programFolder), player_(player)
{
    setObjectName(QStringLiteral("frmEditPlan"));
    // The dialog deletes itself once it is closed, by OK, Cancel or delete alike. It must
    // therefore be created with new, and whoever keeps a pointer to it has to expect that it goes
    // away.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("Appointment"));
    tabs->addTab(page, QStringLiteral("New Appointment"));

    SubjectEdit = new QLineEdit(page);
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    SubjectEdit->setAccessibleName(QStringLiteral("Subject"));
    SubjectEdit->setMaxLength(127);
    SubjectEdit->installEventFilter(this);
    connect(SubjectEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { setWindowTitle(t + QStringLiteral(" - Appointment")); });

    comb_cal = new QComboBox(page);
    comb_cal->setObjectName(QStringLiteral("comb_cal"));
    comb_cal->setAccessibleName(QStringLiteral("Calendar"));
    comb_cal->setIconSize(QSize(16, 16));
    // The calendar's key travels as the item data. fieldsToSave stores that key and setupEdit
    // finds the row by it; the visible name is never compared.
    for (const auto& c : calendars)
        comb_cal->addItem(c.icon, c.name, c.key);

    dt_startdt = new QDateEdit(page);
    dt_startdt->setObjectName(QStringLiteral("dt_startdt"));
    dt_startdt->setAccessibleName(QStringLiteral("DateTime"));
    dt_startdt->setLocale(english);
    dt_startdt->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dt_startdt->setCalendarPopup(true);
    dt_startdt->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    SetUpDatePicker(dt_startdt);
    dt_startTm = new QTimeEdit(page);
    dt_startTm->setObjectName(QStringLiteral("dt_startTm"));
    dt_startTm->setAccessibleName(QStringLiteral("DateTime"));
    dt_startTm->setDisplayFormat(QStringLiteral("HH:mm"));
    chb_allday = new QCheckBox(QStringLiteral("Holiday/AllDayEvent"), page);
    chb_allday->setObjectName(QStringLiteral("chb_allday"));
    cb_end = new QCheckBox(QStringLiteral("End"), page);
    cb_end->setObjectName(QStringLiteral("cb_end"));
    dt_enddt = new QDateEdit(page);
    dt_enddt->setObjectName(QStringLiteral("dt_enddt"));
    dt_enddt->setAccessibleName(QStringLiteral("End date"));
    dt_enddt->setLocale(english);
    dt_enddt->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dt_enddt->setCalendarPopup(true);
    dt_enddt->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    SetUpDatePicker(dt_enddt);
    dt_endTm = new QTimeEdit(page);
    dt_endTm->setObjectName(QStringLiteral("dt_endTm"));
    dt_endTm->setAccessibleName(QStringLiteral("End time"));
    dt_endTm->setDisplayFormat(QStringLiteral("HH:mm"));
    lb_duration = new QLabel(page);
    lb_duration->setObjectName(QStringLiteral("lb_duration"));

    comb_dateKind = new QComboBox(page);
    comb_dateKind->setObjectName(QStringLiteral("comb_dateKind"));
    comb_dateKind->setAccessibleName(QStringLiteral("Date kind"));
    comb_dateKind->addItems({QStringLiteral("Gregorian date"), QStringLiteral("Lunar date")});
    lunarArea = new QWidget(page);
    lunarArea->setObjectName(QStringLiteral("lunarArea"));
    sp_lunarYear = new QSpinBox(lunarArea);
    sp_lunarYear->setObjectName(QStringLiteral("sp_lunarYear"));
    sp_lunarYear->setAccessibleName(QStringLiteral("Lunar year"));
    sp_lunarYear->setRange(kLunarFirstYear, kLunarLastYear);
    sp_lunarYear->setToolTip(QStringLiteral("Lunar year (by the year it begins in)"));
    comb_lunarMonth = new QComboBox(lunarArea);
    comb_lunarMonth->setObjectName(QStringLiteral("comb_lunarMonth"));
    comb_lunarMonth->setAccessibleName(QStringLiteral("Lunar month"));
    // The months are added in order from 1, so the index is the month minus 1. setupNew and
    // setupEdit select by that index, while saving reads the number from the item data.
    for (int m = 1; m <= 12; ++m)
        comb_lunarMonth->addItem(QString::number(m) + QChar(u' ') +
                                     QString::fromStdString(LunarMonthName(m)) + QStringLiteral("月"),
                                 m);
    comb_lunarDay = new QComboBox(lunarArea);
    comb_lunarDay->setObjectName(QStringLiteral("comb_lunarDay"));
    comb_lunarDay->setAccessibleName(QStringLiteral("Lunar day"));
    // The list has 30 days whatever month is chosen, although some lunar months have only 29.
    // updateLunarInfo explains the consequences while the user chooses, and bt_okClick refuses
    // what cannot be stored.
    for (int d = 1; d <= 30; ++d)
        comb_lunarDay->addItem(QString::number(d) + QChar(u' ') + QString::fromStdString(LunarDayName(d)), d);
    comb_lunarRepeat = new QComboBox(lunarArea);
    comb_lunarRepeat->setObjectName(QStringLiteral("comb_lunarRepeat"));
    comb_lunarRepeat->setAccessibleName(QStringLiteral("Lunar recurrence"));
    // The item data are the recurrence types as they are stored, with 0 for a single date. They
    // are not consecutive positions in the box, so the selection has to go through findData and
    // not through an index computed from the type.
    comb_lunarRepeat->addItem(QStringLiteral("Lunar yearly"), static_cast<int>(kLunarYearlyType));
    comb_lunarRepeat->addItem(QStringLiteral("Lunar monthly"), static_cast<int>(kLunarMonthlyType));
    comb_lunarRepeat->addItem(QStringLiteral("None"), 0);
    cb_lunarEnd = new QCheckBox(QStringLiteral("EndDate"), lunarArea);
    cb_lunarEnd->setObjectName(QStringLiteral("cb_lunarEnd"));
    dt_lunarEnd = new QDateEdit(lunarArea);
    dt_lunarEnd->setObjectName(QStringLiteral("dt_lunarEnd"));
    dt_lunarEnd->setAccessibleName(QStringLiteral("Lunar series end date"));
    dt_lunarEnd->setLocale(english);
    dt_lunarEnd->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dt_lunarEnd->setCalendarPopup(true);
    dt_lunarEnd->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    SetUpDatePicker(dt_lunarEnd);
    lb_lunarNote = new QLabel(lunarArea);
    lb_lunarNote->setObjectName(QStringLiteral("lb_lunarNote"));
    lb_lunarNote->setWordWrap(true);
    lb_lunarNext = new QLabel(lunarArea);
    lb_lunarNext->setObjectName(QStringLiteral("lb_lunarNext"));
    lb_lunarNext->setWordWrap(true);
    auto* lunarGrid = new QGridLayout(lunarArea);
    lunarGrid->setContentsMargins(0, 0, 0, 0);
    auto* lunarDate = new QHBoxLayout;
    lunarDate->addWidget(sp_lunarYear);
    lunarDate->addWidget(comb_lunarMonth);
    lunarDate->addWidget(comb_lunarDay);
    lunarDate->addWidget(comb_lunarRepeat, 1);
    lunarGrid->addLayout(lunarDate, 0, 0, 1, 2);
    lunarGrid->addWidget(cb_lunarEnd, 1, 0);
    lunarGrid->addWidget(dt_lunarEnd, 1, 1);
    lunarGrid->addWidget(lb_lunarNote, 2, 0, 1, 2);
    lunarGrid->addWidget(lb_lunarNext, 3, 0, 1, 2);
    lunarGrid->setColumnStretch(1, 1);
    lunarArea->setVisible(false);

    groupBox = new QGroupBox(page);
    reminderArea = new QWidget(groupBox);
    cb_alarm = new QCheckBox(QStringLiteral("Reminder"), reminderArea);
    cb_alarm->setObjectName(QStringLiteral("cb_alarm"));
    chb_alarmSoundEnable = new QCheckBox(QStringLiteral("Sound"), reminderArea);
    chb_alarmSoundEnable->setObjectName(QStringLiteral("chb_alarmSoundEnable"));
    cb_alarmSound = new QComboBox(reminderArea);
    cb_alarmSound->setObjectName(QStringLiteral("cb_alarmSound"));
    cb_alarmSound->setAccessibleName(QStringLiteral("Sound"));
    cb_alarmSound->setEditable(true);
    cb_alarmSound->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& name : ListSoundFiles(SoundFolder(programFolder_.toStdString())))
        cb_alarmSound->addItem(QString::fromStdString(name));
    // Adding the first item to an empty combo box selects it. Without this reset, the first sound
    // file found would stand in the box as if the user had chosen it.
    cb_alarmSound->setCurrentIndex(-1);
    cb_alarmSound->clearEditText();
    SpeedButton1 = new QToolButton(reminderArea);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Browse"));
    sb_prePlay = new QToolButton(reminderArea);
    sb_prePlay->setObjectName(QStringLiteral("sb_prePlay"));
    sb_prePlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    sb_prePlay->setToolTip(QStringLiteral("Test Sound"));

    auto* soundRow = new QWidget(reminderArea);
    // applyReminderLayout finds this row by its object name in order to show and hide it, and uses
    // the result without a null check. The name here and the one there must stay the same.
    soundRow->setObjectName(QStringLiteral("soundRow"));
    auto* soundLayout = new QHBoxLayout(soundRow);
    soundLayout->setContentsMargins(20, 0, 0, 0);
    soundLayout->addWidget(chb_alarmSoundEnable);
    soundLayout->addWidget(cb_alarmSound, 1);
    soundLayout->addWidget(SpeedButton1);
    soundLayout->addWidget(sb_prePlay);
    comb_alarmLead = new QComboBox(reminderArea);
    comb_alarmLead->setObjectName(QStringLiteral("comb_alarmLead"));
    comb_alarmLead->setAccessibleName(QStringLiteral("Reminder lead time"));
    for (const auto& lead : kLeads)
        comb_alarmLead->addItem(QString::fromLatin1(lead.text), lead.minutes);
    sp_alarmLead = new QSpinBox(reminderArea);
    sp_alarmLead->setObjectName(QStringLiteral("sp_alarmLead"));
    sp_alarmLead->setAccessibleName(QStringLiteral("Minutes before the start"));
    // Starts at 1 because a lead of 0 minutes has its own entry, "At the start". The upper limit
    // is the constant shared with the calendar code.
    sp_alarmLead->setRange(1, kLongestAlarmLeadMinutes);
    sp_alarmLead->setValue(45);
    sp_alarmLead->setSuffix(QStringLiteral(" min"));
    comb_allDayAlarm = new QComboBox(reminderArea);
    comb_allDayAlarm->setObjectName(QStringLiteral("comb_allDayAlarm"));
    comb_allDayAlarm->setAccessibleName(QStringLiteral("Reminder day"));
    comb_allDayAlarm->addItems({QStringLiteral("The day before at"), QStringLiteral("The same day at")});
    dt_allDayAlarmTm = new QTimeEdit(QTime(18, 0), reminderArea);
    dt_allDayAlarmTm->setObjectName(QStringLiteral("dt_allDayAlarmTm"));
    dt_allDayAlarmTm->setAccessibleName(QStringLiteral("Reminder time"));
    dt_allDayAlarmTm->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* alarmRow = new QHBoxLayout;
    alarmRow->setContentsMargins(0, 0, 0, 0);
    alarmRow->addWidget(cb_alarm);
    alarmRow->addWidget(comb_alarmLead);
    alarmRow->addWidget(sp_alarmLead);
    alarmRow->addWidget(comb_allDayAlarm);
    alarmRow->addWidget(dt_allDayAlarmTm);
    alarmRow->addStretch();
    auto* reminderLayout = new QVBoxLayout(reminderArea);
    reminderLayout->setContentsMargins(0, 4, 0, 4);
    reminderLayout->addLayout(alarmRow);
    reminderLayout->addWidget(soundRow);
    reminderLayout->addStretch();

    // The group box's layout stretches the line across it. A width set from
    // the window's would widen the group box's minimum beyond the window and
    // make the window grow at every layout pass.
    separator = new QFrame(groupBox);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    recurrenceArea = new QWidget(groupBox);
    cb_realarm = new QCheckBox(QStringLiteral("Recurrence"), recurrenceArea);
    cb_realarm->setObjectName(QStringLiteral("cb_realarm"));
    comb_repeatType = new QComboBox(recurrenceArea);
    comb_repeatType->setObjectName(QStringLiteral("comb_repeatType"));
    comb_repeatType->setAccessibleName(QStringLiteral("Recurrence"));
    comb_repeatType->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly"),
                               QStringLiteral("Yearly")});
    cb_alarmend = new QCheckBox(QStringLiteral("EndDate"), recurrenceArea);
    cb_alarmend->setObjectName(QStringLiteral("cb_alarmend"));
    dt_alarmend = new QDateEdit(recurrenceArea);
    dt_alarmend->setObjectName(QStringLiteral("dt_alarmend"));
    dt_alarmend->setAccessibleName(QStringLiteral("EndDate"));
    dt_alarmend->setLocale(english);
    dt_alarmend->setDisplayFormat(QStringLiteral("ddd,MMMM dd,yyyy"));
    dt_alarmend->setCalendarPopup(true);
    dt_alarmend->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    SetUpDatePicker(dt_alarmend);
    auto* repeatRows = new QWidget(recurrenceArea);
    // applyRecurrenceLayout looks this widget up by its object name and uses it unchecked, so a
    // new name has to be entered in both places.
    repeatRows->setObjectName(QStringLiteral("repeatRows"));
    sp_every = new QSpinBox(repeatRows);
    sp_every->setObjectName(QStringLiteral("sp_every"));
    sp_every->setAccessibleName(QStringLiteral("Repeat every"));
    sp_every->setRange(1, 999);
    sp_every->setPrefix(QStringLiteral("every "));
    lb_everyUnit = new QLabel(repeatRows);
    lb_everyUnit->setObjectName(QStringLiteral("lb_everyUnit"));
    weekdayRow = new QWidget(repeatRows);
    weekdayRow->setObjectName(QStringLiteral("weekdayRow"));
    auto* weekdays = new QHBoxLayout(weekdayRow);
    weekdays->setContentsMargins(0, 0, 0, 0);
    weekdays->setSpacing(2);
    // Box i stands for bit i of the weekday mask, Monday being bit 0. fieldsToSave and setupEdit
    // both rely on it.
    for (int i = 0; i < 7; ++i) {
        cb_weekday[i] = new QCheckBox(QString::fromLatin1(kWeekdayShort[i]), weekdayRow);
        cb_weekday[i]->setObjectName(QStringLiteral("cb_weekday%1").arg(i));
        cb_weekday[i]->setAccessibleName(QString::fromLatin1(kWeekdayLong[i]));
        weekdays->addWidget(cb_weekday[i]);
    }
    weekdays->addStretch();
    comb_monthBy = new QComboBox(repeatRows);
    comb_monthBy->setObjectName(QStringLiteral("comb_monthBy"));
    comb_monthBy->setAccessibleName(QStringLiteral("Monthly on"));
    cb_count = new QCheckBox(QStringLiteral("After"), repeatRows);
    cb_count->setObjectName(QStringLiteral("cb_count"));
    sp_count = new QSpinBox(repeatRows);
    sp_count->setObjectName(QStringLiteral("sp_count"));
    sp_count->setAccessibleName(QStringLiteral("Number of times"));
    sp_count->setRange(1, 9999);
    sp_count->setValue(10);
    sp_count->setSuffix(QStringLiteral(" times"));
    auto* every = new QHBoxLayout;
    every->addWidget(sp_every);
    every->addWidget(lb_everyUnit, 1);
    auto* onRow = new QHBoxLayout;
    onRow->addWidget(weekdayRow);
    onRow->addWidget(comb_monthBy);
    onRow->addStretch();
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(dt_alarmend, 1);
    endRow->addWidget(cb_count);
    endRow->addWidget(sp_count);
    auto* repeatGrid = new QGridLayout(repeatRows);
    repeatGrid->setContentsMargins(20, 0, 0, 0);
    repeatGrid->addWidget(comb_repeatType, 0, 0);
    repeatGrid->addLayout(every, 0, 1);
    repeatGrid->addLayout(onRow, 1, 0, 1, 2);
    repeatGrid->addWidget(cb_alarmend, 2, 0);
    repeatGrid->addLayout(endRow, 2, 1);
    repeatGrid->setColumnStretch(1, 1);
    auto* recurrenceLayout = new QVBoxLayout(recurrenceArea);
    recurrenceLayout->setContentsMargins(0, 4, 0, 4);
    recurrenceLayout->addWidget(cb_realarm);
    recurrenceLayout->addWidget(repeatRows);
    recurrenceLayout->addStretch();

    auto* groupLayout = new QVBoxLayout(groupBox);
    groupLayout->setContentsMargins(8, 2, 8, 2);
    groupLayout->setSpacing(0);
    groupLayout->addWidget(reminderArea);
    groupLayout->addWidget(separator);
    groupLayout->addWidget(recurrenceArea);

    NotesMemo = new QPlainTextEdit(page);
    NotesMemo->setObjectName(QStringLiteral("NotesMemo"));
    NotesMemo->setAccessibleName(QStringLiteral("Notes"));
    NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesMemo->setTabChangesFocus(true);
    NotesMemo->setMinimumHeight(60);

    // Room for the longest date the pickers show, so no part of it scrolls away.
    for (QDateEdit* picker : {dt_startdt, dt_alarmend, dt_enddt})
        picker->setMinimumWidth(
            picker->fontMetrics().horizontalAdvance(QStringLiteral("Wed,September 30,2049")) + 40);

    auto* when = new QHBoxLayout;
    when->addWidget(dt_startdt, 1);
    when->addWidget(dt_startTm);
    when->addSpacing(6);
    when->addWidget(chb_allday);
    auto* until = new QHBoxLayout;
    until->addWidget(dt_enddt, 1);
    until->addWidget(dt_endTm);
    until->addSpacing(6);
    until->addWidget(lb_duration);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Subject"), page), 0, 0);
    grid->addWidget(SubjectEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Calendar"), page), 1, 0);
    grid->addWidget(comb_cal, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("DateTime"), page), 2, 0);
    grid->addLayout(when, 2, 1);
    grid->addWidget(cb_end, 3, 0);
    grid->addLayout(until, 3, 1);
    grid->addWidget(comb_dateKind, 4, 0, Qt::AlignTop);
    grid->addWidget(lunarArea, 4, 1);
    grid->addWidget(groupBox, 5, 0, 1, 2);
    grid->addWidget(NotesMemo, 6, 0, 1, 2);
    // The notes are the only row that stretches. Height the user gives the window goes to them,
    // while the two areas keep their fixed heights.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);

    bt_ok = new QPushButton(QStringLiteral("OK(Ctrl+Enter)"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setDefault(true);
    bt_cancel = new QPushButton(QStringLiteral("Cancel(Esc)"), this);
    bt_cancel->setObjectName(QStringLiteral("bt_cancel"));
    bt_del = new QPushButton(QStringLiteral("Delete(&D)"), this);
    bt_del->setObjectName(QStringLiteral("bt_del"));
    bt_del->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bt_del);
    buttons->addStretch();
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_cancel);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs, 1);
    outer->addLayout(buttons);

    connect(bt_ok, &QPushButton::clicked, this, &AppointmentEditor::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &AppointmentEditor::reject);
    connect(bt_del, &QPushButton::clicked, this, &AppointmentEditor::bt_delClick);
    connect(sb_prePlay, &QToolButton::clicked, this, &AppointmentEditor::sb_prePlayClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &AppointmentEditor::SpeedButton1Click);
    connect(cb_alarm, &QCheckBox::toggled, this, [this] { applyReminderLayout(); });
    connect(cb_realarm, &QCheckBox::toggled, this, [this] { applyRecurrenceLayout(); });
    // Before the window is shown, the start time box is left alone here, since showEvent brings it
    // into line. The lead time controls and the duration are renewed in either case, because both
    // mean something else for an all-day appointment.
    connect(chb_allday, &QCheckBox::toggled, this, [this] {
        if (layoutActive_)
            applyAllDay();
        applyLeadChoice();
        updateDuration();
    });
    connect(comb_alarmLead, &QComboBox::currentIndexChanged, this, [this] { applyLeadChoice(); });
    connect(comb_repeatType, &QComboBox::currentIndexChanged, this, [this] { applyRepeatChoice(); });
    connect(cb_count, &QCheckBox::toggled, this, [this] { applyRepeatChoice(); });
    connect(cb_end, &QCheckBox::toggled, this, [this] { updateDuration(); });
    connect(dt_enddt, &QDateEdit::dateChanged, this, [this] { updateDuration(); });
    connect(dt_endTm, &QTimeEdit::timeChanged, this, [this] { updateDuration(); });
    // Date and time both lead to startMoved, which shifts the end by the same amount and rebuilds
    // the monthly choices. Code that sets the start and wants neither has to block the signal, as
    // setupEdit does for an occurrence.
    connect(dt_startdt, &QDateEdit::dateChanged, this, [this] { startMoved(); });
    connect(dt_startTm, &QTimeEdit::timeChanged, this, [this] { startMoved(); });
    // Ticking the box with no sound named fills in the default one. The new text ticks the box
    // again through the next connection, but it is ticked already, so toggled is not emitted a
    // second time and the two handlers do not chase each other.
    connect(chb_alarmSoundEnable, &QCheckBox::toggled, this, [this](bool on) {
        if (on && cb_alarmSound->currentText().isEmpty())
            cb_alarmSound->setEditText(QStringLiteral("DefaultAlarm.wav"));
    });
    // Naming a sound by typing, picking or browsing switches it on. The signal also comes when the
    // text is cleared by code, and so setupEdit blocks it there.
    connect(cb_alarmSound, &QComboBox::editTextChanged, this,
            [this](const QString&) { chb_alarmSoundEnable->setChecked(true); });

    connect(comb_dateKind, &QComboBox::currentIndexChanged, this, [this] { applyDateKind(); });
    for (QComboBox* box : {comb_lunarMonth, comb_lunarDay, comb_lunarRepeat})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { updateLunarInfo(); });
    connect(sp_lunarYear, &QSpinBox::valueChanged, this, [this] { updateLunarInfo(); });
    connect(cb_lunarEnd, &QCheckBox::toggled, this, [this] { updateLunarInfo(); });
    connect(dt_lunarEnd, &QDateEdit::dateChanged, this, [this] { updateLunarInfo(); });
    // The time box serves both kinds of date. Its connection to startMoved does not renew the
    // lunar preview, whose series start contains the time of day, hence this second connection.
    connect(dt_startTm, &QTimeEdit::timeChanged, this, [this] { updateLunarInfo(); });
    // A first value, so that the lunar preview has a day to count from before setupNew or setToday
    // gives another.
    today_ = FromQDate(QDate::currentDate());

    // Enter, Ctrl+Enter and Esc reach the window whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    resize(440, 450);
}

AppointmentEditor::~AppointmentEditor() = default;

// Presets the controls for a new appointment; call it before the window is shown. "at" is the
// chosen day, with a time if one was chosen, and "now" supplies today and the missing time. A
// calendarRow outside the list selects the first calendar.
void AppointmentEditor::setupNew(DateTime at, DateTime now, int calendarRow)
{
    editMode_ = false;
    planKey_.clear();
    tabs->setTabText(0, QStringLiteral("New Appointment"));
    SubjectEdit->setText(QStringLiteral("New Appointment"));
    // Has to follow setText: the change of the subject has just set the title to "New Appointment
    // - Appointment" through the textChanged handler, and this replaces it until the user types.
    setWindowTitle(QStringLiteral("New Appointment - Calendar"));
    NotesMemo->clear();
    dt_startdt->setDate(ToQDate(at.date()));
    // Midnight counts as no time given, and the current time is taken instead. A day chosen
    // without a time at 14:37 therefore gives 14:37, while a slot at 09:00 stays 09:00.
    dt_startTm->setTime(ToQTime(at.secondOfDay() != 0 ? at : now));
    dt_alarmend->setDate(ToQDate(at.addDays(3).date()));
    cb_alarmend->setChecked(false);
    cb_realarm->setChecked(false);
    cb_alarm->setChecked(false);
    chb_alarmSoundEnable->setChecked(false);
    chb_allday->setChecked(false);
    comb_repeatType->setCurrentIndex(0);
    comb_cal->setCurrentIndex(calendarRow >= 0 && calendarRow < comb_cal->count() ? calendarRow : 0);
    today_ = now.date();
    // The lunar choice starts at the lunar date of the chosen day.
    const auto lunar = LunarDateOf(at.date());
    // The lunar year is not simply the Gregorian one: 10 January 2025 still lies in the lunar year
    // that began in 2024. If no lunar year is known for the day, its Gregorian year is clamped to
    // the range of the spin box.
    sp_lunarYear->setValue(
        LunarYearNumber(at.date()).value_or(std::clamp(at.date().year, kLunarFirstYear, kLunarLastYear)));
    comb_lunarMonth->setCurrentIndex(lunar ? lunar->month - 1 : 0);
    comb_lunarDay->setCurrentIndex(lunar ? lunar->day - 1 : 0);
    comb_lunarRepeat->setCurrentIndex(0);
    cb_lunarEnd->setChecked(false);
    dt_lunarEnd->setDate(ToQDate(at.addDays(365).date()));
    comb_dateKind->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits nothing when the box already stands on the
    // Gregorian entry, and the visibility and the preview have to be set in that case too.
    applyDateKind();
    occurrence_.reset();
    exceptDates_.clear();
    // No end until one is asked for; the pickers offer an hour.
    cb_end->setChecked(false);
    // Read back from the controls rather than taken from "at", since the time may have come from
    // "now". Its seconds are dropped here, so the proposed end lies exactly 3600 seconds after
    // what the boxes show.
    const DateTime start = DateTime::fromDate(FromQDate(dt_startdt->date()), dt_startTm->time().hour(),
                                              dt_startTm->time().minute());
    dt_enddt->setDate(ToQDate(start.addSeconds(3600).date()));
    dt_endTm->setTime(ToQTime(start.addSeconds(3600)));
    // The base from which startMoved measures the next move. It has to match what the boxes show,
    // or the first change of the start would shift the end by a wrong amount.
    shownStart_ = start;
    showLead(0, false);
    sp_every->setValue(1);
    cb_count->setChecked(false);
    sp_count->setValue(10);
    for (QCheckBox* box : cb_weekday)
        box->setChecked(false);
    cb_weekday[WeekdayOf(dt_startdt->date())]->setChecked(true);
    applyRepeatChoice();
    updateDuration();
    bt_del->setVisible(false);
}

// The lead as it is stored: minutes before the start, negative for a moment after it. An all-day
// appointment starts at midnight, so "the day before at 18:00" is 1440 - 1080 = 360, and "the same
// day at 09:00" is -540. showLead turns these numbers back into the controls.
int AppointmentEditor::leadMinutes() const
{
    if (chb_allday->isChecked()) {
        const QTime t = dt_allDayAlarmTm->time();
        const int minutes = t.hour() * 60 + t.minute();
        return comb_allDayAlarm->currentIndex() == 0 ? 24 * 60 - minutes : -minutes;
    }
    const int chosen = comb_alarmLead->currentData().toInt();
    return chosen == kOtherLead ? sp_alarmLead->value() : chosen;
}

// The reverse of leadMinutes. For an all-day appointment 360 is shown as the day before at 18:00
// and -540 as the same day at 09:00; 0 shows the preset, the day before at 18:00. For a timed one,
// 30 selects its entry, while 45 is not in the list and goes to "Other" with 45 in the spin box.
void AppointmentEditor::showLead(int minutes, bool allDay)
{
    if (allDay) {
        const bool dayBefore = minutes > 0 && minutes <= 24 * 60;
        const int at = dayBefore ? 24 * 60 - minutes : std::clamp(-minutes, 0, 24 * 60 - 1);
        comb_allDayAlarm->setCurrentIndex(dayBefore || minutes == 0 ? 0 : 1);
        dt_allDayAlarmTm->setTime(minutes == 0 ? QTime(18, 0) : QTime(at / 60, at % 60));
        // The list of timed leads is hidden now. Putting it on its first entry gives a defined
        // choice, "At the start", if the all-day box is unticked later.
        comb_alarmLead->setCurrentIndex(0);
    } else {
        const int index = comb_alarmLead->findData(minutes);
        // A lead of -1 would find the "Other" entry, whose data is that same number. The second
        // test sends it to the branch below, which fills the spin box as well.
        if (index >= 0 && minutes != kOtherLead) {
            comb_alarmLead->setCurrentIndex(index);
        } else {
            comb_alarmLead->setCurrentIndex(comb_alarmLead->findData(kOtherLead));
            sp_alarmLead->setValue(std::max(1, std::abs(minutes)));
        }
    }
    applyLeadChoice();
}

// Two independent conditions meet here: the all-day box decides which controls are visible, and
// the reminder box decides whether they can be used. It has to run after a change of either box or
// of the lead entry.
void AppointmentEditor::applyLeadChoice()
{
    const bool allDay = chb_allday->isChecked();
    const bool on = cb_alarm->isChecked();
    comb_alarmLead->setVisible(!allDay);
    sp_alarmLead->setVisible(!allDay && comb_alarmLead->currentData().toInt() == kOtherLead);
    comb_allDayAlarm->setVisible(allDay);
    dt_allDayAlarmTm->setVisible(allDay);
    for (QWidget* w : {static_cast<QWidget*>(comb_alarmLead), static_cast<QWidget*>(sp_alarmLead),
                       static_cast<QWidget*>(comb_allDayAlarm), static_cast<QWidget*>(dt_allDayAlarmTm)})
        w->setEnabled(on);
}

// Adapts the recurrence rows to the chosen type and rebuilds the monthly choices, whose wording
// depends on the start date. It is called again whenever the start moves, so it must carry the
// user's monthly choice over to the new list.
void AppointmentEditor::applyRepeatChoice()
{
    static const char* const kUnits[] = {"day(s)", "week(s)", "month(s)", "year(s)"};
    const int type = comb_repeatType->currentIndex() + 1;
    lb_everyUnit->setText(QString::fromLatin1(kUnits[std::clamp(type, 1, 4) - 1]));
    weekdayRow->setVisible(type == 2);
    comb_monthBy->setVisible(type == 3);
    sp_count->setEnabled(cb_count->isChecked());
    // The monthly choices name the start's day and weekday.
    const QDate d = dt_startdt->date();
    const int weekday = WeekdayOf(d);
    const int nth = (d.day() - 1) / 7; // 0 for the first
    // True when the same weekday does not come again in this month. In a month of 30 days the 24th
    // is the last of its weekday (24 + 7 = 31) and the 23rd is not. The 24th is also the fourth,
    // so both entries are then offered.
    const bool last = d.day() + 7 > d.daysInMonth();
    // Has to be read before the list is cleared. The data is 0 for the day of the month, 1 to 5
    // for the ordinal weekday and -1 for the last one.
    const int chosen = comb_monthBy->currentIndex() >= 0 ? comb_monthBy->currentData().toInt() : 0;
    const QSignalBlocker block(comb_monthBy);
    comb_monthBy->clear();
    comb_monthBy->addItem(QStringLiteral("On day %1").arg(d.day()), 0);
    comb_monthBy->addItem(
        QStringLiteral("On the %1 %2")
            .arg(QString::fromLatin1(kOrdinal[nth]), QString::fromLatin1(kWeekdayLong[weekday])),
        nth + 1);
    if (last)
        comb_monthBy->addItem(
            QStringLiteral("On the last %1").arg(QString::fromLatin1(kWeekdayLong[weekday])), -1);
    // Keeps the kind of choice, not its number. With "On the second Tuesday" chosen, moving the
    // start to the 15th gives nth = 2 and selects the entry with 3, "On the third ...". A choice
    // of "last" stays only if the new day is the last of its weekday too; otherwise it becomes
    // that day's ordinal.
    const int keep = comb_monthBy->findData(chosen == 0 ? 0 : chosen < 0 ? (last ? -1 : nth + 1) : nth + 1);
    comb_monthBy->setCurrentIndex(keep >= 0 ? keep : 0);
}

// Runs after a change of the start date or time. With an end set, an appointment from 10:00 to
// 11:30 whose start is moved to 14:00 then ends at 15:30. Without one, the end pickers keep what
// they show.
void AppointmentEditor::startMoved()
{
    const QTime t = chb_allday->isChecked() ? QTime(0, 0) : dt_startTm->time();
    const DateTime start = DateTime::fromDate(FromQDate(dt_startdt->date()), t.hour(), t.minute());
    // The end moves with the start: the duration stays.
    if (cb_end->isChecked() && start != shownStart_) {
        const QTime et = dt_endTm->time();
        const DateTime end = DateTime::fromDate(FromQDate(dt_enddt->date()), et.hour(), et.minute())
                                 .addSeconds(start.seconds() - shownStart_.seconds());
        // Setting the date and the time separately would run updateDuration in between, with the
        // new date and the old time. Both are set silently and the label is renewed once at the
        // end.
        const QSignalBlocker b1(dt_enddt);
        const QSignalBlocker b2(dt_endTm);
        dt_enddt->setDate(ToQDate(end.date()));
        dt_endTm->setTime(ToQTime(end));
    }
    // Updated even when there is no end, so that ticking the end later does not make the next move
    // include the earlier ones.
    shownStart_ = start;
    applyRepeatChoice();
    updateDuration();
}

// Enables the end controls and shows the length. An all-day appointment is measured from midnight
// to midnight, and its end time box is therefore disabled.
void AppointmentEditor::updateDuration()
{
    const bool on = cb_end->isChecked();
    dt_enddt->setEnabled(on);
    dt_endTm->setEnabled(on && !chb_allday->isChecked());
    if (!on) {
        lb_duration->clear();
        return;
    }
    const AppointmentFields f = fieldsToSave();
    // The end is read from the boxes and not from the record, because fieldsToSave leaves out an
    // end that is not after the start. The label needs exactly that case in order to say "ends
    // before it starts".
    const DateTime end =
        DateTime::fromDate(FromQDate(dt_enddt->date()), chb_allday->isChecked() ? 0 : dt_endTm->time().hour(),
                           chb_allday->isChecked() ? 0 : dt_endTm->time().minute());
    lb_duration->setText(DurationText(end.seconds() - f.start.seconds()));
}

// May be called only while occurrence_ is set, since it is dereferenced without a test. The day in
// the question is the occurrence's original one, even if the user has already changed the date.
// Callers treat any answer other than Yes or No as a cancel.
MessageAnswer AppointmentEditor::askOccurrenceOrSeries(const QString& what) const
{
    const QString day = ToQDate(occurrence_->date()).toString(QStringLiteral("ddd yyyy-MM-dd"));
    return ShowMessageBox(
        const_cast<AppointmentEditor*>(this),
        QStringLiteral("\"%1\" repeats. %2\r\rYes: this occurrence only (%3)\rNo: the whole "
                       "series")
            .arg(SubjectEdit->text(), what, day),
        MessageKind::YesNoCancel);
}

// For a window that stays open over midnight: the preview of the next lunar days starts at the new
// date. With a Gregorian date chosen, only the stored day changes.
void AppointmentEditor::setToday(const Date& today)
{
    today_ = today;
    updateLunarInfo();
}

bool AppointmentEditor::lunarChosen() const
{
    return comb_dateKind->currentIndex() == 1;
}

// Swaps the start date picker for the lunar controls or back, and changes the window height by the
// difference. The time and the end stay visible for both kinds. It may be called without a change
// of kind, as the two setup methods do.
void AppointmentEditor::applyDateKind()
{
    const bool lunar = lunarChosen();
    // Measured before the area is switched, because afterwards the old height is gone. An area
    // that is not visible counts as 0.
    const int before = lunarArea->isVisible() ? lunarArea->sizeHint().height() : 0;
    dt_startdt->setVisible(!lunar);
    lunarArea->setVisible(lunar);
    // A lunar date has its own recurrences; the Gregorian ones stay as they
    // were for when the user goes back.
    recurrenceArea->setEnabled(!lunar);
    // Has to come before the new height is read: it fills the two labels, whose wrapped text is
    // part of the area's size hint.
    updateLunarInfo();
    const int after = lunar ? lunarArea->sizeHint().height() : 0;
    if (layoutActive_ && before != after)
        resize(width(), height() + (after - before));
}

// The Gregorian days from today_ on, today included if it is one, on which the chosen lunar date
// falls. It works from the record that OK would store, so the preview and the saved appointment
// cannot differ. With a Gregorian date chosen the list is empty.
std::vector<Date> AppointmentEditor::nextLunarDays(int count) const
{
    std::vector<Date> days;
    if (!lunarChosen())
        return days;
    const AppointmentFields f = fieldsToSave();
    SeriesFields row;
    row.style = kLunarDated;
    row.start = f.start;
    row.type = f.recurrenceType;
    row.rang = f.recurrenceEnd;
    for (const DateTime at : NextOccurrences(row, today_, count))
        days.push_back(at.date());
    return days;
}

// Renews the explanations and the preview under the lunar controls, and enables the end date for
// the monthly series only. A date that cannot be stored replaces the preview by the reason;
// nothing is refused here, that is left to bt_okClick.
void AppointmentEditor::updateLunarInfo()
{
    if (!lunarChosen())
        return;
    const int type = comb_lunarRepeat->currentData().toInt();
    cb_lunarEnd->setEnabled(type == kLunarMonthlyType);
    dt_lunarEnd->setEnabled(type == kLunarMonthlyType && cb_lunarEnd->isChecked());
    QString note = QStringLiteral("A lunar date never falls in a leap month.");
    if (const auto leap = LunarLeapMonthOf(sp_lunarYear->value()))
        note += QStringLiteral(" The lunar year %1 has a leap month after its month %2 (闰%3).")
                    .arg(sp_lunarYear->value())
                    .arg(*leap)
                    .arg(QString::fromStdString(LunarMonthName(*leap)));
    if (comb_lunarDay->currentData().toInt() == 30)
        note += type == 0 ? QStringLiteral(" A lunar month of 29 days has no 30th.")
                          : QStringLiteral(" A lunar month of 29 days has no 30th: the series skips it.");
    if (type == kLunarYearlyType)
        note += QStringLiteral(" A lunar yearly appointment has no end date.");
    lb_lunarNote->setText(note);
    const Date s{sp_lunarYear->value(), comb_lunarMonth->currentData().toInt(),
                 comb_lunarDay->currentData().toInt()};
    // The lunar year, month and day are stored in an ordinary date field and must therefore be a
    // possible Gregorian date as well. Days go up to 30, so only the second month can fail: its
    // 30th in every year, and its 29th except in leap years such as 2024.
    if (!IsValidDate(s.year, s.month, s.day)) {
        lb_lunarNext->setText(
            QStringLiteral("This lunar date cannot be stored for the lunar year %1.").arg(s.year));
        return;
    }
    // Asked for a single date only. A series can pass over a year or month without the day,
    // whereas a single date has no later occurrence to fall back on.
    if (type == 0 && !LunarOnceLiesOnItsDate(fieldsToSave().start)) {
        lb_lunarNext->setText(
            QStringLiteral("This single lunar date cannot be stored for the lunar year %1.").arg(s.year));
        return;
    }
    QStringList next;
    for (const Date& d : nextLunarDays(3))
        next << LunarDayLabel(d);
    lb_lunarNext->setText(next.isEmpty() ? QStringLiteral("Next: none from today on")
                                         : QStringLiteral("Next: ") + next.join(QStringLiteral(", ")));
}

// Fills the controls from a stored row; call it before the window is shown. The Gregorian controls
// come first, then the lunar ones correct them where the row is lunar, and the end, lead and
// repeats follow. selectedDate is the day the row was opened on; it decides which occurrence of a
// series is shown.
void AppointmentEditor::setupEdit(const std::string& key, const AppointmentFields& row,
                                  const Date& selectedDate)
{
    editMode_ = true;
    planKey_ = key;
    tabs->setTabText(0, QStringLiteral("Edit Appointment"));
    SubjectEdit->setText(QString::fromStdString(row.subject));
    // Set here as well because textChanged is not emitted when the text stays the same, as with an
    // empty subject in a new window.
    setWindowTitle(QString::fromStdString(row.subject) + QStringLiteral(" - Appointment"));
    NotesMemo->setPlainText(QString::fromStdString(row.notes));
    dt_startdt->setDate(ToQDate(row.start.date()));
    dt_startTm->setTime(ToQTime(row.start));
    if (row.recurrenceEnd) {
        cb_alarmend->setChecked(true);
        dt_alarmend->setDate(ToQDate(row.recurrenceEnd->date()));
    } else {
        cb_alarmend->setChecked(false);
        dt_alarmend->setDate(ToQDate(DateTime::fromDate(selectedDate).addDays(3).date()));
    }
    const int calRow = comb_cal->findData(QString::fromStdString(row.calKey));
    comb_cal->setCurrentIndex(calRow >= 0 ? calRow : 0);
    if (row.recurrenceType != 0) {
        cb_realarm->setChecked(true);
        // A type outside 1 to 4 shows as "Daily" for the moment. Lunar types pass through here
        // too; the lunar branch further down resets these controls and selects the type in its own
        // box.
        comb_repeatType->setCurrentIndex(
            row.recurrenceType >= 1 && row.recurrenceType <= 4 ? row.recurrenceType - 1 : 0);
    } else {
        cb_realarm->setChecked(false);
        comb_repeatType->setCurrentIndex(0);
    }
    cb_alarm->setChecked(row.alarm);
    const std::string sound = row.alarmText.value_or(std::string());
    if (!sound.empty()) {
        cb_alarmSound->setEditText(QString::fromStdString(sound));
        chb_alarmSoundEnable->setChecked(true);
    } else {
        // Without the blocker, clearing a filled box would tick the sound box, and that handler
        // would put the default sound into the empty text. A row without a sound would then show
        // one.
        const QSignalBlocker block(cb_alarmSound);
        cb_alarmSound->setCurrentIndex(-1);
        cb_alarmSound->clearEditText();
        chb_alarmSoundEnable->setChecked(false);
    }
    chb_allday->setChecked(row.allDay);
    // Kept so that fieldsToSave can hand back the stored value as long as the user does not switch
    // between a Gregorian and a lunar date.
    beforeStyle_ = row.beforeStyle;
    if (row.beforeStyle == kLunarDated) {
        const Date s = row.start.date();
        sp_lunarYear->setValue(s.year);
        // In a lunar row the month and day of the start are the lunar ones, so they go straight
        // into the lunar boxes without a conversion.
        comb_lunarMonth->setCurrentIndex(s.month - 1);
        comb_lunarDay->setCurrentIndex(std::clamp(s.day, 1, 30) - 1);
        const int type = row.recurrenceType == 0                   ? 0
                         : row.recurrenceType == kLunarMonthlyType ? static_cast<int>(kLunarMonthlyType)
                                                                   : kLunarYearlyType;
        comb_lunarRepeat->setCurrentIndex(comb_lunarRepeat->findData(type));
        cb_lunarEnd->setChecked(type == kLunarMonthlyType && row.recurrenceEnd.has_value());
        // dt_alarmend was filled above, with the row's end date or with the proposal three days
        // after the selected day. The lunar picker takes over whichever it is.
        dt_lunarEnd->setDate(dt_alarmend->date());
        // The Gregorian part shows a day of the series rather than the stored
        // lunar month and day read as a Gregorian date.
        SeriesFields series;
        series.style = kLunarDated;
        series.start = row.start;
        series.type = row.recurrenceType;
        series.rang = row.recurrenceEnd;
        const std::vector<DateTime> next = NextOccurrences(series, selectedDate, 1);
        if (!next.empty())
            dt_startdt->setDate(ToQDate(next.front().date()));
        // The general part above ticked these for the lunar series. They are cleared so that a
        // user who turns the row into a Gregorian date does not get a recurrence that was meant
        // for the lunar one.
        cb_realarm->setChecked(false);
        comb_repeatType->setCurrentIndex(0);
        cb_alarmend->setChecked(false);
        comb_dateKind->setCurrentIndex(1);
    } else {
        comb_dateKind->setCurrentIndex(0);
    }
    applyDateKind();

    // The end, the lead time and the richer repeats.
    occurrence_.reset();
    // The first start of the series, before the pickers are moved to the occurrence. bt_okClick
    // applies the user's shift to it when the whole series is changed.
    seriesStart_ = row.start;
    exceptDates_ = row.exceptDates;
    cb_end->setChecked(row.end.has_value());
    const DateTime end = row.end.value_or(row.start.addSeconds(3600));
    dt_enddt->setDate(ToQDate(end.date()));
    dt_endTm->setTime(ToQTime(end));
    showLead(row.alarmLead, row.allDay);
    sp_every->setValue(std::max(1, row.every));
    const int weekday = MondayBasedWeekday(row.start.dayNumber());
    // A mask of 0 stands for the weekday of the start alone. For a start on a Wednesday it becomes
    // 1 << 2 = 4, so that exactly that box is ticked.
    const int mask = row.weekdays != 0 ? row.weekdays : 1 << weekday;
    for (int i = 0; i < 7; ++i)
        cb_weekday[i]->setChecked((mask & (1 << i)) != 0);
    cb_count->setChecked(row.count > 0);
    sp_count->setValue(row.count > 0 ? row.count : 10);
    applyRepeatChoice();
    // The monthly choices exist only after applyRepeatChoice has built them for the start date, so
    // the stored one can be selected only now. If the list has no such entry, the selection stays
    // as it is.
    if (const int at = comb_monthBy->findData(row.monthWeek); at >= 0)
        comb_monthBy->setCurrentIndex(at);
    // A Gregorian series opened on one of its days shows that occurrence.
    occurrence_ = SeriesOccurrenceOn(row, selectedDate);
    // Moves the pickers from the first day to the opened one. A series starting 5 May, 09:00 to
    // 10:00, opened on 19 May is shifted by 14 days and ends 19 May at 10:00. The start's signal
    // is blocked because the end is computed here and startMoved must not move it as well.
    if (occurrence_ && *occurrence_ != row.start) {
        const QSignalBlocker block(dt_startdt);
        dt_startdt->setDate(ToQDate(occurrence_->date()));
        const DateTime shifted = end.addSeconds(occurrence_->seconds() - row.start.seconds());
        dt_enddt->setDate(ToQDate(shifted.date()));
        dt_endTm->setTime(ToQTime(shifted));
    }
    // The blocked signal did not reach startMoved, so the base for later moves is set by hand. The
    // monthly choices are then rebuilt for the occurrence's day and the stored one is selected
    // again.
    const QTime t = chb_allday->isChecked() ? QTime(0, 0) : dt_startTm->time();
    shownStart_ = DateTime::fromDate(FromQDate(dt_startdt->date()), t.hour(), t.minute());
    applyRepeatChoice();
    if (const int at = comb_monthBy->findData(row.monthWeek); at >= 0)
        comb_monthBy->setCurrentIndex(at);
    updateDuration();
    bt_del->setVisible(true);
}

void AppointmentEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The rest belongs to the first showing only. A window that is hidden and shown again keeps
    // its size, its focus and the selection in the subject.
    if (layoutActive_)
        return;
    // The areas start collapsed for unticked boxes; a ticked all-day box wins
    // over the reminder.
    if (chb_allday->isChecked())
        applyAllDay();
    applyReminderLayout();
    applyRecurrenceLayout();
    // Room for a few lines of notes in the collapsed window; open areas add
    // their height on top, so an edited series gets the notes box a new one
    // has after ticking the same boxes. The areas were sized before the
    // window showed: the layouts are brought up to date, inner ones first,
    // or the minimum read is that of the areas' earlier heights.
    const QList<QWidget*> inner = findChildren<QWidget*>();
    // findChildren lists a parent before its children, so walking the list backwards activates the
    // inner layouts first.
    for (auto w = inner.crbegin(); w != inner.crend(); ++w) {
        if ((*w)->layout())
            (*w)->layout()->activate();
    }
    layout()->activate();
    // With both boxes ticked this is 30 + 96 = 126, which gives a height of at least 430 + 126 =
    // 556. The larger of this and the layout's own minimum is used.
    const int opened = (cb_alarm->isChecked() ? kReminderOpen - kReminderClosed : 0) +
                       (cb_realarm->isChecked() ? kRecurrenceOpen - kRecurrenceClosed : 0);
    resize(std::max(width(), 440), std::max(minimumSizeHint().height(), 430 + opened));
    // From here on, ticking a box changes the window height. Set any earlier, the layout calls
    // above would add their differences to a height that already includes them.
    layoutActive_ = true;
    tabs->setCurrentIndex(0);
    SubjectEdit->setFocus(Qt::OtherFocusReason);
    SubjectEdit->selectAll();
}

// Touches no height itself: it shows the line between the two areas as soon as one of them is
// open.
void AppointmentEditor::relayoutHeight()
{
    separator->setVisible(cb_alarm->isChecked() || cb_realarm->isChecked());
}

// Opens or closes the sound row and lets the window grow or shrink by the same 30 pixels, so the
// notes below keep their height. The old height is read before the new one is fixed; a repeated
// call finds no difference and leaves the window alone.
void AppointmentEditor::applyReminderLayout()
{
    const bool on = cb_alarm->isChecked();
    QWidget* soundRow = reminderArea->findChild<QWidget*>(QStringLiteral("soundRow"));
    const int before = reminderArea->height();
    const int target = on ? kReminderOpen : kReminderClosed;
    soundRow->setVisible(on);
    reminderArea->setFixedHeight(target);
    // An all-day appointment reminds too, at a time of its day or the day
    // before.
    applyLeadChoice();
    relayoutHeight();
    if (layoutActive_ && before != target)
        resize(width(), height() + (target - before));
}

// The counterpart of applyReminderLayout for the recurrence rows, with a difference of 96 pixels.
void AppointmentEditor::applyRecurrenceLayout()
{
    const bool on = cb_realarm->isChecked();
    QWidget* rows = recurrenceArea->findChild<QWidget*>(QStringLiteral("repeatRows"));
    const int before = recurrenceArea->height();
    const int target = on ? kRecurrenceOpen : kRecurrenceClosed;
    rows->setVisible(on);
    recurrenceArea->setFixedHeight(target);
    relayoutHeight();
    if (layoutActive_ && before != target)
        resize(width(), height() + (target - before));
}

// Only disables the time box and leaves its value. Unticking all-day before saving brings the
// typed time back; until then the code that reads the start takes 00:00 instead.
void AppointmentEditor::applyAllDay()
{
    const bool on = chb_allday->isChecked();
    dt_startTm->setEnabled(!on);
}

// Sees the keys of every control that existed at the end of the constructor. Return and Enter
// save, except in the notes, where they start a new line unless Ctrl is held. Escape cancels only
// without a modifier. A control added later needs the filter installed on it as well.
bool AppointmentEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if ((key->modifiers() & Qt::ControlModifier) || watched != NotesMemo) {
                bt_okClick();
                // The event ends here. Passed on, the same key could also reach the control or the
                // default button and start the saving a second time.
                return true;
            }
        } else if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == SubjectEdit &&
               !SubjectEdit->hasFocus()) {
        // The selection waits for the next turn of the event loop, because the click itself is
        // handled after this filter and would place the cursor and drop the selection. Once the
        // subject has the focus, a click places the cursor as usual.
        QTimer::singleShot(0, SubjectEdit, [edit = SubjectEdit] { edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Catches Return and Enter that reach the dialog itself and not one of the filtered controls, so
// that they save in that case too.
void AppointmentEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bt_okClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept and reject both end here, and so does the window's close button by way of reject. A test
// sound therefore stops however the dialog is left.
void AppointmentEditor::done(int r)
{
    if (player_)
        player_->stop();
    QDialog::done(r);
}

// Plays the sound named in the box whether or not it is ticked. A name that leads to no file is
// passed over silently here; OK reports it. Stopping first lets a second click start the sound
// again from its beginning.
void AppointmentEditor::sb_prePlayClick()
{
    const auto file =
        ResolveSoundFile(programFolder_.toStdString(), cb_alarmSound->currentText().toStdString());
    if (!file || !player_)
        return;
    if (!player_->hasOutputDevice()) {
        ShowMessageBox(this, QString::fromLatin1(kNoSoundDeviceMessage), MessageKind::Information);
        return;
    }
    player_->stop();
    player_->play(*file);
}

void AppointmentEditor::SpeedButton1Click()
{
    const auto file = AskOpenFile(this, QStringLiteral("Open"), QString(),
                                  QStringLiteral("Sound file(*.mp3,*.wav,*.mid)|*.MP3;*.WAV;*.MID"));
    if (!file)
        return;
    // The file also joins the list, so that it can be picked again while the window is open.
    // Setting the text then ticks the sound box through the editTextChanged handler.
    cb_alarmSound->addItem(*file);
    cb_alarmSound->setEditText(*file);
}

// Translates the controls into the record to store. The duration label and the lunar preview call
// it while the user is still typing, so it must show no message, change no control and accept
// unfinished input. The rules that can refuse an input stand in bt_okClick.
AppointmentFields AppointmentEditor::fieldsToSave() const
{
    AppointmentFields f;
    f.subject = SubjectEdit->text().toStdString();
    f.notes = NotesMemo->toPlainText().toStdString();
    f.calKey = comb_cal->currentData().toString().toStdString();
    const QDate d = dt_startdt->date();
    const QTime t = chb_allday->isChecked() ? QTime(0, 0) : dt_startTm->time();
    // The box shows hours and minutes only; the seconds it may hold from the
    // moment of opening are not the user's.
    f.start = DateTime::fromDate(FromQDate(d), t.hour(), t.minute(), 0);
    f.allDay = chb_allday->isChecked();
    f.alarm = cb_alarm->isChecked();
    // The type is the index plus 1, from 1 for daily to 4 for yearly, and 0 without a recurrence.
    // The entries of comb_repeatType must keep their order.
    f.recurrenceType = cb_realarm->isChecked() ? comb_repeatType->currentIndex() + 1 : 0;
    // The end date counts as a whole day: its last second is stored, so an occurrence at any time
    // of that day still lies before the end.
    if (cb_realarm->isChecked() && cb_alarmend->isChecked())
        f.recurrenceEnd = DateTime::fromDate(FromQDate(dt_alarmend->date()), 23, 59, 59);
    // Three states are kept apart: a name for a chosen sound, an empty text when an existing
    // appointment has a reminder without sound, and no value for a new appointment without one or
    // when the reminder is off.
    if (cb_alarm->isChecked()) {
        if (chb_alarmSoundEnable->isChecked())
            f.alarmText = cb_alarmSound->currentText().toStdString();
        else if (editMode_)
            f.alarmText = std::string();
    }
    if (cb_end->isChecked()) {
        const QTime et = chb_allday->isChecked() ? QTime(0, 0) : dt_endTm->time();
        const DateTime end = DateTime::fromDate(FromQDate(dt_enddt->date()), et.hour(), et.minute(), 0);
        // An end equal to the start is saved as no end, which is also what an all-day appointment
        // ending on its first day gets. An earlier end is left out here as well, but bt_okClick
        // refuses it before anything is stored.
        if (end > f.start)
            f.end = end;
    }
    f.alarmLead = f.alarm ? leadMinutes() : 0;
    if (f.recurrenceType >= 1 && f.recurrenceType <= 4) {
        f.every = sp_every->value();
        if (f.recurrenceType == 2) {
            // Monday and Wednesday give 1 | 4 = 5. If only the start's weekday is ticked, the
            // result is 0, and setupEdit reads that back as the same single day.
            int mask = 0;
            for (int i = 0; i < 7; ++i)
                if (cb_weekday[i]->isChecked())
                    mask |= 1 << i;
            // Only the start's own weekday is what older files mean by weekly.
            f.weekdays = mask == (1 << WeekdayOf(d)) ? 0 : mask;
        }
        if (f.recurrenceType == 3)
            f.monthWeek = comb_monthBy->currentData().toInt();
        if (cb_count->isChecked())
            f.count = sp_count->value();
    }
    f.beforeStyle = editMode_ ? beforeStyle_ : 0;
    // The lunar choice overrides what the Gregorian recurrence controls gave above. They are
    // disabled but keep their values, so each of these fields has to be reset here or it would be
    // stored with the lunar date.
    if (lunarChosen()) {
        f.every = 1;
        f.weekdays = 0;
        f.monthWeek = 0;
        f.count = 0;
        f.beforeStyle = static_cast<int>(kLunarDated);
        const int y = sp_lunarYear->value();
        const int m = comb_lunarMonth->currentData().toInt();
        const int day = comb_lunarDay->currentData().toInt();
        // The lunar month and day are kept as the month and day of the start
        // (the 30th of the 2nd month cannot be, see bt_okClick).
        if (IsValidDate(y, m, day))
            f.start = DateTime::fromDate(Date{y, m, day}, t.hour(), t.minute(), 0);
        f.recurrenceType = comb_lunarRepeat->currentData().toInt();
        // The Gregorian end date may have been entered above. Only the lunar monthly series has
        // one of its own.
        f.recurrenceEnd.reset();
        if (f.recurrenceType == kLunarMonthlyType && cb_lunarEnd->isChecked())
            f.recurrenceEnd = DateTime::fromDate(FromQDate(dt_lunarEnd->date()), 23, 59, 59);
    } else if (f.beforeStyle == kLunarDated) {
        // Turned into a Gregorian date by the user.
        f.beforeStyle = static_cast<int>(kGregorianDated);
    }
    return f;
}

// Checks the input, asks about the occurrence, stores and closes, in that order. Each failed check
// returns with the window open and the focus on a control near the cause, and nothing is written
// before all of them have passed.
void AppointmentEditor::bt_okClick()
{
    if (player_)
        player_->stop();
    if (chb_alarmSoundEnable->isChecked()) {
        const std::string text = cb_alarmSound->currentText().toStdString();
        if (TrimText(text).empty()) {
            ShowMessageBox(this, QStringLiteral("Please select sound file."), MessageKind::Information);
            chb_alarmSoundEnable->setFocus();
            return;
        }
        // Looks the name up exactly as the test button does, so a sound that could be played there
        // is accepted here.
        if (!ResolveSoundFile(programFolder_.toStdString(), text)) {
            ShowMessageBox(this, QStringLiteral("Sound file not exists,please select again."),
                           MessageKind::Information);
            chb_alarmSoundEnable->setFocus();
            return;
        }
    }
    if (lunarChosen()) {
        const int y = sp_lunarYear->value();
        const int m = comb_lunarMonth->currentData().toInt();
        const int day = comb_lunarDay->currentData().toInt();
        // Has to be refused before saving: for such a date fieldsToSave keeps the start from the
        // hidden Gregorian picker, and the appointment would be stored on a day the user never
        // chose.
        if (!IsValidDate(y, m, day)) {
            ShowMessageBox(
                this,
                QStringLiteral("This lunar date cannot be stored for the lunar year %1: the 30th of "
                               "the 2nd month never can, the 29th only in a leap year. Choose "
                               "another day or year.")
                    .arg(y),
                MessageKind::Information);
            comb_lunarDay->setFocus();
            return;
        }
        if (comb_lunarRepeat->currentData().toInt() == 0) {
            if (!LunarOnceLiesOnItsDate(fieldsToSave().start)) {
                ShowMessageBox(
                    this,
                    QStringLiteral("The lunar year %1 has no such day, or it cannot be stored as a "
                                   "single lunar date. Choose \"Lunar yearly\" or a Gregorian date.")
                        .arg(y),
                    MessageKind::Information);
                comb_lunarRepeat->setFocus();
                return;
            }
        }
    }
    if (cb_end->isChecked()) {
        const QTime et = chb_allday->isChecked() ? QTime(0, 0) : dt_endTm->time();
        const DateTime end = DateTime::fromDate(FromQDate(dt_enddt->date()), et.hour(), et.minute(), 0);
        // Only an earlier end is refused. One equal to the start passes and is then saved as no
        // end by fieldsToSave.
        if (end < fieldsToSave().start) {
            ShowMessageBox(this, QStringLiteral("The end lies before the start. Choose a later end."),
                           MessageKind::Information);
            dt_enddt->setFocus();
            return;
        }
    }
    // A weekly series needs at least one weekday. With none ticked the start's own is taken,
    // visibly in the box, instead of an error message.
    if (!lunarChosen() && cb_realarm->isChecked() && comb_repeatType->currentIndex() == 1) {
        bool any = false;
        for (QCheckBox* box : cb_weekday)
            any = any || box->isChecked();
        if (!any)
            cb_weekday[WeekdayOf(dt_startdt->date())]->setChecked(true);
    }
    if (chb_allday->isChecked())
        dt_startTm->setTime(QTime(0, 0));
    AppointmentFields f = fieldsToSave();
    // Of a series opened on one of its days: this occurrence, or the series.
    MessageAnswer which = MessageAnswer::No;
    // occurrence_ is set only when a series was opened on one of its days. In other cases no
    // question is asked and the answer stays No, which means the whole row.
    if (editMode_ && occurrence_) {
        which = askOccurrenceOrSeries(QStringLiteral("Change only this occurrence?"));
        if (which != MessageAnswer::Yes && which != MessageAnswer::No)
            return;
        if (which == MessageAnswer::No) {
            // The series moves by as much as the occurrence was moved.
            const int64_t shift = f.start.seconds() - occurrence_->seconds();
            // Comes before the start is replaced, since it needs the old start to get the length.
            // A series first held on 5 May at 09:00, opened on 19 May and moved to 20 May at
            // 10:00, is shifted by 25 hours: it now starts on 6 May at 10:00, with the length from
            // the boxes.
            if (f.end)
                f.end = seriesStart_.addSeconds(shift + (f.end->seconds() - f.start.seconds()));
            f.start = seriesStart_.addSeconds(shift);
        }
    }
    try {
        // Throwing leads a closed data file into the same handler as a failed write, so both leave
        // the window open with a message.
        if (!db_)
            throw db::DbError("no data file");
        if (editMode_ && occurrence_ && which == MessageAnswer::Yes) {
            const auto key = DetachOccurrence(*db_, planKey_, *occurrence_, f);
            if (!key) {
                ShowMessageBox(this, QStringLiteral("Cannot finde the Appointment."),
                               MessageKind::Information);
                return;
            }
            // The occurrence is an appointment of its own now. The window refers to that one from
            // here on, and without occurrence_ it would be updated like any single appointment.
            planKey_ = *key;
            occurrence_.reset();
        } else if (editMode_) {
            // A false result means that the row no longer exists, for instance because it was
            // deleted while the window was open. The window stays, so the typed text can still be
            // copied.
            if (!UpdateAppointment(*db_, planKey_, f)) {
                ShowMessageBox(this, QStringLiteral("Cannot finde the Appointment."),
                               MessageKind::Information);
                return;
            }
        } else {
            planKey_ = InsertAppointment(*db_, f);
            editMode_ = true; // a second OK must not add the appointment twice
        }
    } catch (const std::exception& e) {
        // The window stays open with everything typed, so nothing is lost.
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    // A lunar start's month and day are lunar: the grid goes to the next day
    // the appointment falls on instead.
    Date shown = f.start.date();
    if (lunarChosen()) {
        const std::vector<Date> next = nextLunarDays(1);
        // If the lunar date has no day from today on, the views are sent to today.
        shown = next.empty() ? today_ : next.front();
    }
    emit saved(ToQDate(shown));
    accept();
}

// Deletes one occurrence, a whole series or a single appointment after a question. Any other
// answer, a row that is gone or an error leaves the window open, and deleted is emitted only after
// the data file was changed.
void AppointmentEditor::bt_delClick()
{
    if (!editMode_)
        return;
    MessageAnswer which = MessageAnswer::No;
    if (occurrence_) {
        which = askOccurrenceOrSeries(QStringLiteral("Delete only this occurrence?"));
        if (which != MessageAnswer::Yes && which != MessageAnswer::No)
            return;
    } else {
        const QString question = QStringLiteral("Delete this Appointment?") + QChar(u'\r') + QChar(u'"') +
                                 SubjectEdit->text() + QChar(u'"');
        // This kind of box confirms with Ok, unlike the Yes, No and Cancel of the question about a
        // series.
        if (ShowMessageBox(this, question, MessageKind::Question) != MessageAnswer::Ok)
            return;
    }
    try {
        if (!db_)
            throw db::DbError("no data file");
        // Yes can only come from the question about the occurrence, so occurrence_ is set whenever
        // it is dereferenced here. That branch excepts the one day and keeps the series; the other
        // removes the row with all its days.
        const bool found = which == MessageAnswer::Yes ? ExceptOccurrence(*db_, planKey_, occurrence_->date())
                                                       : DeleteAppointmentRow(*db_, planKey_);
        if (!found) {
            ShowMessageBox(this, QStringLiteral("Cannot finde the Appointment."), MessageKind::Information);
            return;
        }
    } catch (const std::exception& e) {
        ShowMessageBox(this, QString::fromUtf8(e.what()), MessageKind::Error);
        return;
    }
    emit deleted();
    accept();
}

} // namespace tilvaro::ui
