/*
 * Wraps a QCalendarWidget in a panel with its own head bar and title, and makes its day cells
 * readable as dates to a screen reader. A selection change runs through onSelectionChanged(),
 * which renews the title and the day formats and then emits dateChosen(), unless syncDate() has
 * raised syncing_. The day formats hold both the look of today and the lunar tooltips, and
 * spokenDay() reads its lunar text back from them. The accessible table and cells own no dates:
 * they ask the panel's dateOfCell() at each call, so they stay right when the month changes.
 */
#include "ui/mainwindow/MiniCalendarPanel.h"

#include "core/calendar/Lunar.h"
#include "core/util/FormatDateTime.h"
#include "ui/widgets/common/Accessibility.h"
#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/QtDates.h"
#include "ui/widgets/skin/HeadBar.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <map>

namespace tilvaro::ui {

namespace {

// Qt's calendar names each day cell by its number alone. These interfaces
// read the days as dates instead. The cells keep the places Qt's own table
// gives them (one header row and column before the model's), so the focus
// events the view sends for its current cell name the right one.
class AccessibleMiniDay : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMiniDay(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    // The view pointer clears itself when the table is destroyed, so a cell a screen reader still
    // holds turns invalid instead of reaching into a dead widget.
    bool isValid() const override { return view_ && view_->model() && panel(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // Looked up at each call: the same cell object names another day once the calendar turns
        // to another month.
        if (const std::optional<Date> d = panel()->dateOfCell(row_, column_))
            return panel()->spokenDay(*d);
        // A weekday or week number header: its own text.
        return view_->model()->index(row_, column_).data(Qt::DisplayRole).toString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The view gives the cell's place within its viewport, while accessibility clients expect
        // screen coordinates.
        const QRect r = view_->visualRect(view_->model()->index(row_, column_));
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        // A valid cell without a date is a header: row 0 holds the weekday names, and what is left
        // below it is the week number column. The corner cell counts as a column header.
        if (isValid() && !panel()->dateOfCell(row_, column_))
            return row_ == 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A hidden table still has its cells, but they are reported as invisible and without any
        // selection or focus.
        if (!isValid() || !view_->isVisible()) {
            s.invisible = true;
            return s;
        }
        // Headers keep the default state, so they are offered neither for selection nor for focus.
        if (!panel()->dateOfCell(row_, column_))
            return s;
        const QModelIndex index = view_->model()->index(row_, column_);
        s.selectable = true;
        s.focusable = true;
        s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index);
        s.focused = view_->hasFocus() && view_->currentIndex() == index;
        return s;
    }

    // Qt finds the press action through this cast; without it the two action methods below would
    // not be reached.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() && panel()->dateOfCell(row_, column_) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction() || !isValid())
            return;
        // Goes through the calendar's own selection, so a press by a screen reader raises the same
        // signals as a mouse click. A header has no date and ignores the press.
        if (const std::optional<Date> d = panel()->dateOfCell(row_, column_))
            if (auto* calendar = qobject_cast<QCalendarWidget*>(view_->parentWidget()))
                calendar->setSelectedDate(ToQDate(*d));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The table's parent is the calendar widget, and that one's parent is the panel. The result is
    // null when either step fails, which isValid() reports.
    MiniCalendarPanel* panel() const
    {
        return view_ && view_->parentWidget()
                   ? qobject_cast<MiniCalendarPanel*>(view_->parentWidget()->parentWidget())
                   : nullptr;
    }

    QPointer<QTableView> view_;
    int row_;
    int column_;
};

// The table of days as a screen reader sees it. It makes the cells on demand and owns them through
// their registered ids.
class AccessibleMiniDays : public QAccessibleWidget {
public:
    explicit AccessibleMiniDays(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // The cells stand for no QObject whose end would remove them from Qt's registry, so they are
    // deleted here by id.
    ~AccessibleMiniDays() override
    {
        for (const auto& [key, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const QAbstractItemModel* m = view()->model();
        return m ? (m->rowCount() + 1) * (m->columnCount() + 1) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QAbstractItemModel* m = view()->model();
        if (!m || index < 0 || index >= childCount())
            return nullptr;
        // With weekday names and no week numbers the model has 7 rows and 7 columns, so a line
        // counts 8 places and the table 64. Index 25 gives row 25 / 8 - 1 = 2 and column 25 % 8 -
        // 1 = 0, the first day of the second week.
        const int columns = m->columnCount() + 1;
        const int row = index / columns - 1;
        const int column = index % columns - 1;
        if (row < 0 || column < 0)
            return nullptr; // Qt's hidden headers of the table: nothing to read
        return cell(row, column);
    }
    // Compares interface pointers, which works because cell() hands out the same object for the
    // same place. The search makes cells that were not asked for before.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cell(index.row(), index.column()) : nullptr;
    }

private:
    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    // Each cell made once and kept: the bridge names an object by its interface.
    QAccessibleInterface* cell(int row, int column) const
    {
        const auto key = std::make_pair(row, column);
        // An id whose interface has been deleted meanwhile finds nothing; a new cell is then made
        // and takes over the entry.
        if (auto it = cells_.find(key); it != cells_.end())
            if (QAccessibleInterface* found = QAccessible::accessibleInterface(it->second))
                return found;
        auto* made = new AccessibleMiniDay(view(), row, column);
        cells_[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    // Mutable because the const lookups of the accessibility interface fill it as cells are asked
    // for.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Qt offers each installed factory the class name and the object, and a null answer leaves the
// object to the others. The parent test limits this one to the table inside a MiniCalendarPanel;
// other calendars in the program keep Qt's own reading.
QAccessibleInterface* makeMiniDays(const QString& className, QObject* object)
{
    if (className != QLatin1String("QCalendarView") || !object || !object->isWidgetType())
        return nullptr;
    auto* view = qobject_cast<QTableView*>(object);
    QWidget* calendar = view ? view->parentWidget() : nullptr;
    if (!calendar || !qobject_cast<MiniCalendarPanel*>(calendar->parentWidget()))
        return nullptr;
    return new AccessibleMiniDays(view);
}

} // namespace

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

    // A static, so that the factory is installed once however many panels are made. It comes
    // before the calendar because Qt keeps the first interface it makes for an object.
    static const bool daysRead = [] {
        QAccessible::installFactory(makeMiniDays);
        return true;
    }();
    (void)daysRead;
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
    // The style's own minimum could keep the columns wider than the sidebar allows: at the minimum
    // width of 90 pixels, seven columns get less than 13 each.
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
    // Turning the page without selecting a day needs a new title, and new tooltips for the days
    // now shown.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int, int) { updateHeader(); });
    connect(calendar_, &QCalendarWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { emit menuRequested(calendar_->mapToGlobal(p)); });
    layout->addWidget(headBar_);
    layout->addWidget(title_);
    layout->addWidget(calendar_, 1);
    // The buttons sit in the head bar without a layout, so its resize events are watched to move
    // them.
    headBar_->installEventFilter(this);
}

void MiniCalendarPanel::setDate(const Date& date)
{
    calendar_->setSelectedDate(ToQDate(date));
    // Selecting a date that is already selected signals nothing, so the page and the title are set
    // here as well. This brings the month back when the user had turned the page away from it.
    calendar_->setCurrentPage(date.year, date.month);
    updateHeader();
    KeepAccessibleFocus(calendar_->findChild<QTableView*>());
}

void MiniCalendarPanel::syncDate(const Date& date)
{
    // The calendar emits selectionChanged while setSelectedDate() still runs, so the flag covers
    // exactly that call. The title is renewed even then; the flag holds back dateChosen() alone.
    syncing_ = true;
    if (calendar_->selectedDate() != ToQDate(date)) {
        calendar_->setSelectedDate(ToQDate(date));
        KeepAccessibleFocus(calendar_->findChild<QTableView*>());
    }
    syncing_ = false;
}

Date MiniCalendarPanel::selectedDate() const
{
    return FromQDate(calendar_->selectedDate());
}

Date MiniCalendarPanel::monthAway(int months) const
{
    const QDate cur = calendar_->selectedDate();
    // Counted from the 1st, since adding months to a late day would shorten it to the target
    // month's length. From March 31, 2024, one month back gives February 1, 2024.
    return FromQDate(QDate(cur.year(), cur.month(), 1).addMonths(months));
}

void MiniCalendarPanel::markToday(const Date& today)
{
    todayDate_ = today;
    // A null date clears the formats of all days. Without this the former today would stay marked,
    // and tips would pile up with every page shown.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    if (lunarTips_) {
        // The page shows at most six weeks from the week of the 1st; the
        // days of the neighbouring months on it get their tips as well.
        const QDate first(calendar_->yearShown(), calendar_->monthShown(), 1);
        // Fifty days, from a week before the 1st to 42 days after it, cover the page on whichever
        // weekday the month starts.
        for (QDate d = first.addDays(-7); d <= first.addDays(42); d = d.addDays(1)) {
            QTextCharFormat tip;
            tip.setToolTip(
                QString::fromStdString(LunarYearName(FromQDate(d)) + " " + LunarDateText(FromQDate(d))));
            if (!tip.toolTip().trimmed().isEmpty())
                calendar_->setDateTextFormat(d, tip);
        }
    }
    // Starts from the format just stored, because setting a format replaces the whole of it and
    // today's tooltip would be lost.
    QTextCharFormat look = calendar_->dateTextFormat(ToQDate(today));
    look.setFontUnderline(true);
    look.setBackground(QColor(0xD6, 0xE6, 0xF8));
    look.setForeground(QColor(0x1F, 0x5F, 0xB5));
    calendar_->setDateTextFormat(ToQDate(today), look);
}

void MiniCalendarPanel::setLunarTips(bool on)
{
    lunarTips_ = on;
    // Rebuilds all day formats, which adds the tips or leaves them out.
    markToday(todayDate_);
}

QString MiniCalendarPanel::dayToolTip(const Date& date) const
{
    // The calendar's day format is the one place the tip is kept, so a day outside the range
    // markToday() last filled has none.
    return calendar_->dateTextFormat(ToQDate(date)).toolTip();
}

QString MiniCalendarPanel::spokenDay(const Date& date) const
{
    QString name = QString::fromStdString(FormatDateTime("dddd, mmmm d, yyyy", DateTime::fromDate(date)));
    const QString lunar = dayToolTip(date).trimmed();
    if (!lunar.isEmpty())
        name += QStringLiteral(", ") + lunar;
    if (date == todayDate_)
        name += QStringLiteral(", today");
    return name;
}

std::optional<Date> MiniCalendarPanel::dateOfCell(int row, int column) const
{
    // The table's first row holds the weekday names and, with week numbers,
    // its first column the numbers: the days start after them.
    if (!calendar_)
        return std::nullopt;
    // The calendar may ask for cell texts before its table or model is in place; such a cell
    // simply has no date.
    const auto* view = calendar_->findChild<QTableView*>();
    const QAbstractItemModel* m = view ? view->model() : nullptr;
    const int firstRow = calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = calendar_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (!m || row < firstRow || column < firstColumn || row >= m->rowCount() || column >= m->columnCount())
        return std::nullopt;
    // The first day cell shows the 1st of the month or a day of the month
    // before: which one its number tells.
    const int firstNumber = m->index(firstRow, firstColumn).data(Qt::DisplayRole).toInt();
    const QDate shown(calendar_->yearShown(), calendar_->monthShown(), 1);
    QDate first = shown;
    if (firstNumber != 1) {
        const QDate before = shown.addMonths(-1);
        first = QDate(before.year(), before.month(), firstNumber);
    }
    // A first cell without a number reads as 0, which makes no valid date, and so the cell has
    // none.
    if (!first.isValid())
        return std::nullopt;
    // For July 2024 with weeks from Sunday, the first cell shows 30, so the page starts on June
    // 30. Without week numbers, row 3 and column 2 lie 2 * 7 + 2 = 16 days later, on July 16.
    const QDate d = first.addDays(qint64(row - firstRow) * 7 + (column - firstColumn));
    if (!d.isValid())
        return std::nullopt;
    return FromQDate(d);
}

void MiniCalendarPanel::setWeekNumbers(bool on)
{
    // This moves the days one column to the right or back. dateOfCell() reads the header format at
    // each call, so the accessible cells follow without being made anew.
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

// Sets the heights from the skin. The left edges given to the today and next buttons hold until
// placeButtons() runs, which the panel itself does when the head bar is resized; after a change of
// layout alone the caller has to run it.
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
    // The file name is joined on directly, so the folder has to end with its separator.
    up_->loadPictureFile(skinFolder + QStringLiteral("bt_up.png"));
    today_->loadPictureFile(skinFolder + QStringLiteral("bt_today.png"));
    down_->loadPictureFile(skinFolder + QStringLiteral("bt_down.png"));
    // The size hint is read after the pictures are loaded. The new widths matter to
    // placeButtons(), so it belongs after this call.
    for (ImageButton* b : {up_, today_, down_})
        b->resize(b->sizeHint());
}

void MiniCalendarPanel::placeButtons()
{
    const int w = headBar_->width();
    // Leaves 3 pixels at the right, as applyLayout() does at the left for the previous button: in
    // a bar 200 wide, a button 20 wide starts at 177. The height stays as the skin set it.
    down_->move(w - down_->width() - 3, down_->y());
    today_->move(qRound(w / 2.0) - qRound(down_->width() / 2.0), today_->y());
}

void MiniCalendarPanel::updateHeader()
{
    title_->setText(QLocale(QLocale::English).monthName(calendar_->monthShown()) + QLatin1Char(' ') +
                    QString::number(calendar_->yearShown()));
    // The lunar tips cover the shown page, so they are renewed together with the title.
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
    // The event is passed on after the buttons are placed, so the head bar still handles its own
    // resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace tilvaro::ui
