/*
 * Fills a flat tree with the appointments of a run of days. setItems sorts the occurrences by
 * start and walks them once, putting a bold heading row before the first one of each day, so
 * headings and occurrences are siblings rather than parent and children. Occurrence rows carry
 * their appointment's key, which a double click passes on through openRequested.
 * ReminderDescription turns an alarm's lead in minutes into the text of the last column.
 */
#include "ui/mainwindow/AgendaView.h"

#include "ui/widgets/common/QtDates.h"

#include <QHeaderView>

#include <algorithm>

namespace tilvaro::ui {

namespace {

// Role in column 0 that holds the appointment key; heading rows leave it unset.
constexpr int kKeyRole = Qt::UserRole + 1;

QString HourMinute(DateTime t)
{
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QChar(u'0')).arg(t.minute(), 2, 10, QChar(u'0'));
}

} // namespace

QString ReminderDescription(const TPlanData& p)
{
    if (!p.Alarm)
        return {};
    const int lead = p.AlarmLead;
    // For an all-day occurrence the lead counts from midnight and is told as a clock time: 360
    // gives 1440 - 360 = 1080, "the day before at 18:00", and -540 gives "at 09:00". Leads outside
    // these two ranges, such as 2880, fall through to the wording below.
    if (p.AllDay && lead != 0) {
        if (lead > 0 && lead <= 24 * 60) {
            const int at = 24 * 60 - lead;
            return QStringLiteral("the day before at %1:%2")
                .arg(at / 60, 2, 10, QChar(u'0'))
                .arg(at % 60, 2, 10, QChar(u'0'));
        }
        if (lead < 0 && lead > -24 * 60)
            return QStringLiteral("at %1:%2")
                .arg(-lead / 60, 2, 10, QChar(u'0'))
                .arg(-lead % 60, 2, 10, QChar(u'0'));
    }
    if (lead == 0)
        return QStringLiteral("at the start");
    // The largest whole unit wins, so the order of these tests matters: 1440 is "1 day before" and
    // not "24 h before", 120 is "2 h before", and 90 stays "90 min before".
    if (lead > 0 && lead % (24 * 60) == 0)
        return QStringLiteral("%1 day%2 before").arg(lead / (24 * 60)).arg(lead == 24 * 60 ? "" : "s");
    if (lead > 0 && lead % 60 == 0)
        return QStringLiteral("%1 h before").arg(lead / 60);
    if (lead > 0)
        return QStringLiteral("%1 min before").arg(lead);
    return QStringLiteral("%1 min after the start").arg(-lead);
}

AgendaView::AgendaView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("agendaView"));
    setAccessibleName(QStringLiteral("Agenda"));
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("When"), QStringLiteral("Calendar"), QStringLiteral("Subject"),
                     QStringLiteral("Reminder")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Headings and the empty-list line have no key, so a double click on them asks for
        // nothing.
        const QString key = item->data(0, kKeyRole).toString();
        if (!key.isEmpty())
            emit openRequested(key.toStdString());
    });
}

void AgendaView::setItems(Date first, std::vector<TPlanData> occurrences,
                          const std::map<std::string, std::string>& names)
{
    clear();
    // The grouping below relies on this order; equal starts keep the order the caller gave.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const TPlanData& a, const TPlanData& b) { return a.Start < b.Start; });
    const int64_t from = DayNumberOf(first);
    // A day before the range cannot match a listed one, so the first occurrence gets its heading.
    int64_t shownDay = from - 1;
    const QLocale english(QLocale::English);
    for (const TPlanData& p : occurrences) {
        const int64_t day = p.Start.dayNumber();
        // The start alone decides: with kDays at 14, the days from to from + 13 are listed.
        if (day < from || day >= from + kDays)
            continue;
        if (day != shownDay) {
            shownDay = day;
            auto* head = new QTreeWidgetItem(this);
            head->setText(
                0, english.toString(ToQDate(DateOfDayNumber(day)), QStringLiteral("dddd, MMMM d, yyyy")));
            head->setFirstColumnSpanned(true);
            QFont f = head->font(0);
            f.setBold(true);
            head->setFont(0, f);
            head->setFlags(Qt::ItemIsEnabled);
        }
        auto* row = new QTreeWidgetItem(this);
        QString when = p.AllDay ? QStringLiteral("All day") : HourMinute(p.Start);
        // An end on another day carries its date, so 22:00 to 01:30 the next morning reads like
        // "22:00 - Mar 5 01:30".
        if (!p.AllDay && p.End)
            when += QStringLiteral(" - ") +
                    (p.End->date() == p.Start.date()
                         ? HourMinute(*p.End)
                         : english.toString(ToQDate(p.End->date()), QStringLiteral("MMM d ")) +
                               HourMinute(*p.End));
        row->setText(0, when);
        if (const auto it = names.find(p.CalKey); it != names.end())
            row->setText(1, QString::fromStdString(it->second));
        row->setText(2, QString::fromStdString(p.Subject));
        row->setText(3, ReminderDescription(p));
        row->setData(0, kKeyRole, QString::fromStdString(p.Key));
    }
    if (topLevelItemCount() == 0) {
        auto* none = new QTreeWidgetItem(this);
        none->setText(0, QStringLiteral("No appointments in the coming %1 days").arg(kDays));
        none->setFirstColumnSpanned(true);
        none->setFlags(Qt::ItemIsEnabled);
    }
    for (int c = 0; c < 2; ++c)
        resizeColumnToContents(c);
}

} // namespace tilvaro::ui
