/*
 * Shows one week of entries as boxes in seven columns. setWeek() filters and sorts the entries,
 * and layoutEntries() turns them into rectangles with their texts in placed_. Painting, tool tips
 * and double clicks all work from that one list, so what is hit is what was drawn. The rectangles
 * are in widget pixels, so whatever changes the entries, the week or the size has to run
 * layoutEntries() again before the next paint.
 */
#include "ui/mainwindow/WeekView.h"

#include "ui/widgets/common/QtDates.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace tilvaro::ui {

namespace {

constexpr int kHeaderHeight = 22;
constexpr int kHourLabelWidth = 40;
constexpr int kAllDayRowHeight = 18;
constexpr int kShortest = 30 * 60; // an entry without an end, in seconds

// The minute is padded to two digits, the hour is not: five past nine gives 9:05.
QString HourMinute(DateTime t)
{
    return QStringLiteral("%1:%2").arg(t.hour()).arg(t.minute(), 2, 10, QChar(u'0'));
}

} // namespace

WeekView::WeekView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("weekView"));
    setAccessibleName(QStringLiteral("Week"));
    setMinimumSize(300, 300);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void WeekView::setWeek(Date anyDay, std::vector<TPlanData> occurrences, std::map<std::string, QColor> colors)
{
    // The remainder below is taken twice because in C++ it can be negative: the step back is then
    // 0 to 6 days for day numbers below zero too. Day 10 steps back 2 to 8, day -10 steps back 3
    // to -13.
    const int64_t day = DayNumberOf(anyDay);
    // Sunday first, as the month grid's rows.
    const int64_t sunday = day - (((day + 6) % 7 + 7) % 7);
    first_ = DateOfDayNumber(sunday);
    items_.clear();
    for (TPlanData& p : occurrences) {
        // Keeps only entries that start within the seven days. layoutEntries() relies on this: it
        // uses the start day minus the first day as an array index without checking it.
        const int64_t d = p.Start.dayNumber();
        if (d >= sunday && d < sunday + 7)
            items_.push_back(std::move(p));
    }
    // By start, all-day first at equal start: the lanes are given in order.
    std::stable_sort(items_.begin(), items_.end(), [](const TPlanData& a, const TPlanData& b) {
        if (a.Start != b.Start)
            return a.Start < b.Start;
        return a.AllDay && !b.AllDay;
    });
    colors_ = std::move(colors);
    // Has to come after first_ and items_ are both set, as the columns are computed from the two
    // together.
    layoutEntries();
    update();
}

// The part of a column below the header and the all-day band. It depends on allDayRows_, so that
// must be counted first. With a width of 740 and two all-day rows, a column is 100 wide and starts
// at 22 + 36 + 2 = 60. The height stays at least 1 in a very low widget.
QRectF WeekView::dayArea(int column) const
{
    const double w = (width() - kHourLabelWidth) / 7.0;
    const double top = kHeaderHeight + allDayRows_ * kAllDayRowHeight + 2;
    return QRectF(kHourLabelWidth + column * w, top, w, std::max(1.0, height() - top));
}

// Works in passes: count the all-day rows, give each timed entry a lane, then compute the timed
// boxes. The last step must wait, because an entry's width depends on lanes that later entries of
// its day may take.
void WeekView::layoutEntries()
{
    placed_.clear();
    const int64_t firstDay = DayNumberOf(first_);
    int rowsOf[7] = {};
    for (const TPlanData& p : items_)
        if (p.AllDay)
            ++rowsOf[p.Start.dayNumber() - firstDay];
    // The fullest day sets the height of the band for all seven columns, so that the hours line up
    // across the week.
    allDayRows_ = *std::max_element(std::begin(rowsOf), std::end(rowsOf));

    const double colWidth = (width() - kHourLabelWidth) / 7.0;
    int allDayRow[7] = {};
    // Timed entries of a day: each takes the first lane free at its start;
    // the entries of one cluster of overlaps share its width.
    struct Span {
        // An index into placed_, not a pointer, since that vector may move its elements as it
        // grows.
        size_t placed;
        int64_t from;
        int64_t to;
        int lane;
    };
    std::vector<Span> spans[7];
    for (const TPlanData& p : items_) {
        const int column = static_cast<int>(p.Start.dayNumber() - firstDay);
        Placed e;
        e.key = p.Key;
        e.column = column;
        e.allDay = p.AllDay;
        if (p.AllDay) {
            e.text = QString::fromStdString(p.Subject);
            const int row = allDayRow[column]++;
            e.rect = QRectF(kHourLabelWidth + column * colWidth + 1,
                            kHeaderHeight + row * kAllDayRowHeight + 1, colWidth - 2, kAllDayRowHeight - 2);
            placed_.push_back(std::move(e));
            continue;
        }
        e.text = HourMinute(p.Start) + (p.End ? QChar(u'-') + HourMinute(*p.End) : QString()) + QChar(u' ') +
                 QString::fromStdString(p.Subject);
        const int64_t from = p.Start.secondOfDay();
        const int64_t endOfDay = DateTime::kSecondsPerDay;
        // The end is measured from midnight of the start day, so one on the next day exceeds 86400
        // and is cut there: 23:00 to 1:00 gives 82800 to 90000, cut to 86400. Entries shorter than
        // half an hour count as half an hour, for the overlap test as well.
        int64_t to = p.End ? p.End->seconds() - p.Start.startOfDay().seconds() : from + kShortest;
        to = std::min(std::max(to, from + kShortest), endOfDay);
        std::vector<Span>& day = spans[column];
        int lane = 0;
        // Tries lanes upwards from 0; the break skips the increment, so lane stays at the free
        // one. Touching ends do not overlap: with 9:00-11:00 in lane 0 and 9:30-10:00 in lane 1,
        // an entry from 10:00 to 11:00 gets lane 1 again.
        for (bool taken = true; taken; ++lane) {
            taken = false;
            for (const Span& s : day)
                if (s.lane == lane && s.from < to && from < s.to)
                    taken = true;
            if (!taken)
                break;
        }
        // The size is read before the push below, so it is the index this entry is about to get.
        day.push_back(Span{placed_.size(), from, to, lane});
        placed_.push_back(std::move(e));
    }
    for (int column = 0; column < 7; ++column) {
        const QRectF area = dayArea(column);
        const std::vector<Span>& day = spans[column];
        for (const Span& s : day) {
            // The lanes of everything that overlaps it decide its width.
            int lanes = s.lane + 1;
            for (const Span& o : day)
                if (o.from < s.to && s.from < o.to)
                    lanes = std::max(lanes, o.lane + 1);
            // Two entries that overlap only each other in a column 100 wide get 50 each: the boxes
            // start at 1 and 51 and are 48 wide.
            const double w = area.width() / lanes;
            const double y0 =
                area.top() + area.height() * static_cast<double>(s.from) / DateTime::kSecondsPerDay;
            const double y1 =
                area.top() + area.height() * static_cast<double>(s.to) / DateTime::kSecondsPerDay;
            // Short entries keep a height of 12 pixels: in an area 480 high, half an hour would be
            // only 10.
            placed_[s.placed].rect = QRectF(area.left() + s.lane * w + 1, y0, w - 2, std::max(y1 - y0, 12.0));
        }
    }
}

// No update() is needed here, as Qt repaints a widget after resizing it.
void WeekView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutEntries();
}

void WeekView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double colWidth = (width() - kHourLabelWidth) / 7.0;
    const QDate today = QDate::currentDate();
    // Day headers and columns.
    for (int column = 0; column < 7; ++column) {
        const QDate d = ToQDate(DateOfDayNumber(DayNumberOf(first_) + column));
        const QRectF head(kHourLabelWidth + column * colWidth, 0, colWidth, kHeaderHeight);
        painter.fillRect(head, d == today ? QColor(0xC8, 0xE0, 0xFF) : QColor(0xEE, 0xEE, 0xEE));
        painter.setPen(column >= 5 ? Qt::red : Qt::black);
        painter.drawText(head, Qt::AlignCenter,
                         QLocale(QLocale::English).toString(d, QStringLiteral("ddd d")));
        painter.setPen(QColor(0xCC, 0xCC, 0xCC));
        painter.drawLine(head.topLeft(), QPointF(head.left(), height()));
    }
    // Hour lines.
    const QRectF area = dayArea(0);
    // The line for 24 is the bottom edge and gets no label, which would fall below the widget.
    for (int h = 0; h <= 24; h += 2) {
        const double y = area.top() + area.height() * h / 24.0;
        painter.setPen(QColor(0xE4, 0xE4, 0xE4));
        painter.drawLine(QPointF(kHourLabelWidth, y), QPointF(width(), y));
        if (h < 24) {
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, y, kHourLabelWidth - 4, 14), Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("%1:00").arg(h));
        }
    }
    // The entries.
    for (const Placed& e : placed_) {
        // A placed entry holds no calendar, so its item is looked up by key to find the colour.
        // Blue remains when the calendar has no colour in the map or an invalid one.
        const TPlanData* p = nullptr;
        for (const TPlanData& i : items_)
            if (i.Key == e.key)
                p = &i;
        QColor c = Qt::blue;
        if (p)
            if (const auto it = colors_.find(p->CalKey); it != colors_.end() && it->second.isValid())
                c = it->second;
        QColor fill = c;
        // Mostly transparent, so the hour lines stay visible through the box; the outline uses the
        // full colour.
        fill.setAlpha(50);
        painter.fillRect(e.rect, fill);
        painter.setPen(c);
        painter.drawRect(e.rect);
        painter.setPen(Qt::black);
        // One line, cut short where the box ends; the full text is the tool tip.
        const QRectF inner = e.rect.adjusted(2, 0, -2, 0);
        painter.drawText(
            inner, Qt::AlignLeft | Qt::AlignTop,
            painter.fontMetrics().elidedText(e.text, Qt::ElideRight, static_cast<int>(inner.width())));
    }
}

bool WeekView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Searched from the end because later entries are painted over earlier ones: where boxes
        // overlap, the one on top answers. The double click below searches the same way.
        for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
            if (it->rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), it->text, this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// Sends the signal for the topmost box only; a double click beside the boxes is left to the base
// class.
void WeekView::mouseDoubleClickEvent(QMouseEvent* event)
{
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
        if (it->rect.contains(event->position())) {
            emit openRequested(it->key);
            return;
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace tilvaro::ui
