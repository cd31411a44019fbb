#include "ui/mainwindow/MiniCalendarPanel.h"

#include "core/calendar/Lunar.h"
#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/QtDates.h"
#include "ui/widgets/skin/HeadBar.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace tilvaro::ui {

MiniCalendarPanel::MiniCalendarPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panel_minical"));
    setAutoFillBackground(true);
    QPalette mp = palette();
    mp.setColor(QPalette::Window, Qt::white);
    setPalette(mp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    headBar_ = new HeadBar(QString(), this);
    headBar_->setObjectName(QStringLiteral("img_minical_headbar"));
    auto makeButton = [this](const char* name, const QString& hint, const QString& fallback) {
        auto* b = new ImageButton(headBar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setFallbackText(fallback);
        b->setShiftWhenPressed(true);
        return b;
    };
    up_ = makeButton("bt_minical_up", QStringLiteral("Prev month (PageUp/F4)"), QStringLiteral("<"));
    today_ = makeButton("bt_minical_today", QStringLiteral("Today ( F5 )"), QStringLiteral("Today"));
    // F6 is also the default hot key for a new appointment, which takes the
    // key first: the hint names only the key that moves the month.
    down_ = makeButton("bt_minical_down", QStringLiteral("Next month (PageDown)"), QStringLiteral(">"));
    connect(up_, &ImageButton::clicked, this, &MiniCalendarPanel::previousMonthRequested);
    connect(down_, &ImageButton::clicked, this, &MiniCalendarPanel::nextMonthRequested);
    connect(today_, &ImageButton::clicked, this, &MiniCalendarPanel::todayRequested);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lb_minicalTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setBold(true);
    title_->setFont(tf);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("cg1"));
    calendar_->setAccessibleName(QStringLiteral("Mini calendar"));
    // The days are a table of the widget's own; a screen reader names it too.
    if (auto* days = calendar_->findChild<QAbstractItemView*>())
        days->setAccessibleName(QStringLiteral("Mini calendar"));
    calendar_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setNavigationBarVisible(false);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    calendar_->setDateRange(QDate(1900, 1, 1), QDate(2049, 12, 31));
    calendar_->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont miniFont = calendar_->font();
    miniFont.setPixelSize(11);
    calendar_->setFont(miniFont);
    // The calendar fits the sidebar's width instead of its own wish.
    calendar_->setMinimumSize(90, 90);
    calendar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    if (auto* view = calendar_->findChild<QTableView*>()) {
        view->horizontalHeader()->setMinimumSectionSize(8);
        view->verticalHeader()->setMinimumSectionSize(8);
    }
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0xD0, 0x20, 0x20));
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat header;
    header.setForeground(QColor(0x40, 0x50, 0x68));
    calendar_->setHeaderTextFormat(header);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &MiniCalendarPanel::onSelectionChanged);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int, int) { updateHeader(); });
    connect(calendar_, &QCalendarWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { emit menuRequested(calendar_->mapToGlobal(p)); });
    layout->addWidget(headBar_);
    layout->addWidget(title_);
    layout->addWidget(calendar_, 1);
    headBar_->installEventFilter(this);
}

void MiniCalendarPanel::setDate(const Date& date)
{
    calendar_->setSelectedDate(ToQDate(date));
    calendar_->setCurrentPage(date.year, date.month);
    updateHeader();
}

void MiniCalendarPanel::syncDate(const Date& date)
{
    syncing_ = true;
    if (calendar_->selectedDate() != ToQDate(date))
        calendar_->setSelectedDate(ToQDate(date));
    syncing_ = false;
}

Date MiniCalendarPanel::selectedDate() const
{
    return FromQDate(calendar_->selectedDate());
}

Date MiniCalendarPanel::monthAway(int months) const
{
    const QDate cur = calendar_->selectedDate();
    return FromQDate(QDate(cur.year(), cur.month(), 1).addMonths(months));
}

void MiniCalendarPanel::markToday(const Date& today)
{
    todayDate_ = today;
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    if (lunarTips_) {
        // The page shows at most six weeks from the week of the 1st; the
        // days of the neighbouring months on it get their tips as well.
        const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
        for (QDate d = first.addDays(-7); d <= first.addDays(42); d = d.addDays(1)) {
            QTextCharFormat tip;
            tip.setToolTip(
                QString::fromStdString(LunarYearName(FromQDate(d)) + " " + LunarDateText(FromQDate(d))));
            if (!tip.toolTip().trimmed().isEmpty())
                calendar_->setDateTextFormat(d, tip);
        }
    }
    QTextCharFormat look = calendar_->dateTextFormat(ToQDate(today));
    look.setFontUnderline(true);
    look.setBackground(QColor(0xD6, 0xE6, 0xF8));
    look.setForeground(QColor(0x1F, 0x5F, 0xB5));
    calendar_->setDateTextFormat(ToQDate(today), look);
}

void MiniCalendarPanel::setLunarTips(bool on)
{
    lunarTips_ = on;
    markToday(todayDate_);
}

QString MiniCalendarPanel::dayToolTip(const Date& date) const
{
    return calendar_->dateTextFormat(ToQDate(date)).toolTip();
}

void MiniCalendarPanel::setWeekNumbers(bool on)
{
    calendar_->setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers
                                          : QCalendarWidget::NoVerticalHeader);
    // Eight columns in the default sidebar leave a day about 17 pixels: a
    // point smaller, and numbers that are never cut to "...", keep them
    // readable (the cell margins leave room for them).
    QFont f = calendar_->font();
    f.setPixelSize(on ? 10 : 11);
    calendar_->setFont(f);
    if (auto* days = calendar_->findChild<QTableView*>())
        days->setTextElideMode(Qt::ElideNone);
}

void MiniCalendarPanel::applyLayout(const MainSkinLayout& layout)
{
    up_->move(3, layout.miniUpTop);
    today_->move(0, layout.miniTodayTop);
    down_->move(0, layout.miniDownTop);
}

void MiniCalendarPanel::setHeadBarPicture(const QPixmap& picture)
{
    headBar_->setPicture(picture);
}

void MiniCalendarPanel::loadButtonPictures(const QString& skinFolder)
{
    up_->loadPictureFile(skinFolder + QStringLiteral("bt_up.png"));
    today_->loadPictureFile(skinFolder + QStringLiteral("bt_today.png"));
    down_->loadPictureFile(skinFolder + QStringLiteral("bt_down.png"));
    for (ImageButton* b : {up_, today_, down_})
        b->resize(b->sizeHint());
}

void MiniCalendarPanel::placeButtons()
{
    const int w = headBar_->width();
    down_->move(w - down_->width() - 3, down_->y());
    today_->move(qRound(w / 2.0) - qRound(down_->width() / 2.0), today_->y());
}

void MiniCalendarPanel::updateHeader()
{
    title_->setText(QLocale(QLocale::English).monthName(calendar_->monthShown()) + QLatin1Char(' ') +
                    QString::number(calendar_->yearShown()));
    markToday(todayDate_);
}

void MiniCalendarPanel::onSelectionChanged()
{
    updateHeader();
    if (syncing_)
        return;
    const QDate qd = calendar_->selectedDate();
    if (!qd.isValid() || qd < QDate(1899, 12, 31))
        return;
    emit dateChosen(FromQDate(qd));
}

bool MiniCalendarPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == headBar_ && event->type() == QEvent::Resize)
        placeButtons();
    return QWidget::eventFilter(watched, event);
}

} // namespace tilvaro::ui
