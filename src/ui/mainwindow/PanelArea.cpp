#include "ui/mainwindow/PanelArea.h"

#include "core/calendar/Occurrences.h"
#include "core/settings/Settings.h"
#include "core/store/Calendars.h"
#include "core/util/FormatDateTime.h"
#include "ui/mainwindow/AgendaView.h"
#include "ui/mainwindow/MonthGridView.h"
#include "ui/mainwindow/SearchPanel.h"
#include "ui/mainwindow/WeekView.h"
#include "ui/widgets/skin/HeadBar.h"
#include "ui/widgets/skin/SkinSplitter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace tilvaro::ui {

namespace {

QString dateText(const char* format, const Date& d)
{
    return QString::fromStdString(FormatDateTime(format, DateTime::fromDate(d)));
}

} // namespace

namespace {

constexpr int kRightMinWidth = 100;
constexpr int kRightMaxWidth = 300;
constexpr int kRightBesideMonth = 160;
// The result panel is never dragged lower than this.
constexpr int kSearchMinHeight = 100;
constexpr int kSearchStartHeight = 160;

// Gives back the pointer in its own type, so a layout can be created, flattened and stored in one
// expression.
template <class Layout> Layout* flat(Layout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The layout function is passed in because the panel needs its layout at once: the owner adds its
// own widgets to it later.
QWidget* namedPanel(QWidget* parent, const char* name, QLayout* (*makeLayout)(QWidget*))
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    makeLayout(w);
    return w;
}

// Unlike columnLayout, this keeps the style's default margins.
QLayout* rowLayout(QWidget* w)
{
    return new QHBoxLayout(w);
}

QLayout* columnLayout(QWidget* w)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

PanelArea::PanelArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_main"));
    auto* mainLayout = flat(new QVBoxLayout(this));
    // Created without a parent; it gets its owner when it is added to the main layout further
    // down.
    centre_ = flat(new QHBoxLayout);
    monthPanel_ = new QWidget(this);
    monthPanel_->setObjectName(QStringLiteral("pl_cal"));
    auto* calLayout = flat(new QVBoxLayout(monthPanel_));
    caption_ = new QLabel(monthPanel_);
    caption_->setObjectName(QStringLiteral("lb_calCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    // A label does not paint its background by itself, so without this the white set in the
    // palette would not show.
    caption_->setAutoFillBackground(true);
    QPalette cp = caption_->palette();
    cp.setColor(QPalette::Window, Qt::white);
    cp.setColor(QPalette::WindowText, QColor(0x1E, 0x2E, 0x45));
    caption_->setPalette(cp);
    QFont capFont(QStringLiteral("Tahoma"));
    capFont.setPixelSize(14);
    caption_->setFont(capFont);
    caption_->setFixedHeight(26);
    grid_ = new MonthGridView(monthPanel_);
    // Beside the month (the default), the week and the agenda of the
    // selected date.
    views_ = new QStackedWidget(monthPanel_);
    views_->setObjectName(QStringLiteral("appointmentViews"));
    week_ = new WeekView(views_);
    agenda_ = new AgendaView(views_);
    // The order of adding fixes the view numbers: 0 month, 1 week, 2 agenda. The button names, the
    // shortcuts and showAppointments rely on it.
    views_->addWidget(grid_);
    views_->addWidget(week_);
    views_->addWidget(agenda_);
    auto* captionRow = flat(new QHBoxLayout);
    captionRow->addWidget(caption_, 1);
    static const char* const kViewNames[] = {"Month", "Week", "Agenda"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(monthPanel_);
        b->setObjectName(QStringLiteral("sb_view%1").arg(QString::fromLatin1(kViewNames[i])));
        b->setText(QString::fromLatin1(kViewNames[i]));
        b->setToolTip(QStringLiteral("%1 (Ctrl+%2)").arg(QString::fromLatin1(kViewNames[i])).arg(i + 1));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedHeight(26);
        b->setChecked(i == 0);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(b, &QToolButton::clicked, this, [this, i] { setAppointmentView(i); });
        // Key_1 + i gives Ctrl+1 for the month up to Ctrl+3 for the agenda. The window context
        // lets the keys work wherever the focus is in the window.
        auto* key = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, i] { setAppointmentView(i); });
        captionRow->addWidget(b);
        viewButtons_[i] = b;
    }
    calLayout->addLayout(captionRow);
    calLayout->addWidget(views_, 1);
    // Signal connected to signal: a request from either view leaves this class unchanged as
    // openAppointment.
    connect(week_, &WeekView::openRequested, this, &PanelArea::openAppointment);
    connect(agenda_, &AgendaView::openRequested, this, &PanelArea::openAppointment);

    rightSplitter_ = new SkinSplitter(Qt::Vertical, this);
    rightSplitter_->setObjectName(QStringLiteral("img_splter_right"));
    right_ = new QWidget(this);
    right_->setObjectName(QStringLiteral("pl_right"));
    auto* rightLayout = flat(new QVBoxLayout(right_));
    rightHeadBar_ = new HeadBar(QString(), right_);
    rightHeadBar_->setObjectName(QStringLiteral("img_rightheadbar"));
    todoToolbar_ = namedPanel(right_, "tlb_todo", rowLayout);
    notesToolbar_ = namedPanel(right_, "tlb_note", rowLayout);
    todoSlot_ = namedPanel(right_, "todolist", columnLayout);
    notesSlot_ = namedPanel(right_, "pl_notes", columnLayout);
    rightLayout->addWidget(rightHeadBar_);
    rightLayout->addWidget(todoToolbar_);
    rightLayout->addWidget(notesToolbar_);
    // Both slots have the same stretch, but showItemPanel shows one at a time, which then takes
    // all the height left by the bars.
    rightLayout->addWidget(todoSlot_, 1);
    rightLayout->addWidget(notesSlot_, 1);
    centre_->addWidget(monthPanel_, 1);
    centre_->addWidget(rightSplitter_);
    centre_->addWidget(right_);
    searchSplitter_ = new SkinSplitter(Qt::Horizontal, this);
    searchSplitter_->setObjectName(QStringLiteral("img_splter_search"));
    search_ = new SearchPanel(this);
    // The height is fixed rather than left to the layout, so it changes only through the drag
    // handlers below.
    search_->setFixedHeight(kSearchStartHeight);
    searchSplitter_->hide();
    search_->hide();
    mainLayout->addLayout(centre_, 1);
    mainLayout->addWidget(searchSplitter_);
    mainLayout->addWidget(search_);
    // The area starts with the month alone; the right-hand side waits for showItemPanel and
    // setFullSize.
    right_->hide();
    rightSplitter_->hide();
    todoSlot_->hide();
    notesSlot_->hide();
    todoToolbar_->hide();
    notesToolbar_->hide();

    connect(rightHeadBar_, &HeadBar::pressed, this, &PanelArea::sidebarToggleRequested);
    // Dragging the bar above the results: the panel grows by what the mouse
    // went up, taken only while it stays at least 100 high; let go near the
    // top of the area, the panel takes nearly the whole window.
    connect(searchSplitter_, &SkinSplitter::dragStarted, this,
            [this] { searchStartHeight_ = search_->height(); });
    connect(searchSplitter_, &SkinSplitter::dragged, this, [this](int, int dy) {
        // Measured from the height stored when the drag began: from 160, dy = -40 gives 200, while
        // dy = 70 gives 90, which is ignored, and the last accepted height stays.
        const int h = searchStartHeight_ - dy;
        if (h >= kSearchMinHeight)
            search_->setFixedHeight(h);
    });
    connect(searchSplitter_, &SkinSplitter::dragFinished, this, [this] {
        // In a window 768 high the panel becomes 718. The lower bound matters only for windows
        // under 150, where the difference would fall below 100.
        if (searchSplitter_->y() < kSearchMinHeight && window())
            search_->setFixedHeight(std::max(kSearchMinHeight, window()->height() - 50));
    });
    // A label has no signal for a mouse press, so its events are watched in eventFilter.
    caption_->installEventFilter(this);
    // Beside the month the right-hand panel is 100 to 300 pixels wide (not stored).
    connect(rightSplitter_, &SkinSplitter::dragStarted, this, [this] { dragStartSize_ = right_->width(); });
    connect(rightSplitter_, &SkinSplitter::dragged, this, [this](int dx, int) {
        // The panel lies right of the bar, so moving left widens it: from 160, dx = -50 gives 210.
        // A step outside the limits is dropped, not clamped, so a fast drag can stop short of 100
        // or 300.
        const int w = dragStartSize_ - dx;
        if (w >= kRightMinWidth && w <= kRightMaxWidth)
            right_->setFixedWidth(w);
    });
}

int PanelArea::appointmentView() const
{
    return views_->currentIndex();
}

// A number outside 0 to 2 is pulled to the nearest view.
void PanelArea::setAppointmentView(int view)
{
    view = std::clamp(view, 0, 2);
    // Done before the early return: a click on the button of the current view has already
    // unchecked it, and this checks it again. setChecked does not emit clicked, so the handler is
    // not entered a second time.
    for (int i = 0; i < 3; ++i)
        viewButtons_[i]->setChecked(i == view);
    if (views_->currentIndex() == view)
        return;
    views_->setCurrentIndex(view);
    // Called after the switch, because showAppointments reads the current view to decide what to
    // fill. The callback may be unset.
    if (refresh_)
        refresh_();
}

void PanelArea::showAppointments(db::Database& db, Date selected,
                                 const std::vector<std::string>& visibleCalKeys,
                                 const std::map<std::string, QColor>& colors)
{
    const int view = views_->currentIndex();
    // The month grid is not filled from here, so the database is left alone while it is shown.
    if (view == 0)
        return;
    const int64_t day = DayNumberOf(selected);
    // The week starts on Sunday, as the month grid's rows do.
    const Date first = view == 1 ? DateOfDayNumber(day - (((day + 6) % 7 + 7) % 7)) : selected;
    // Both ends are included, hence 6 for a week of seven days and kDays - 1 for the agenda.
    const Date last = DateOfDayNumber(DayNumberOf(first) + (view == 1 ? 6 : AgendaView::kDays - 1));
    std::vector<TPlanData> found;
    std::map<std::string, std::string> names;
    try {
        CollectOccurrences(db, first, last, visibleCalKeys,
                           [&found](const TPlanData& p) { found.push_back(p); });
        for (const CalendarEntry& c : ListCalendars(db))
            names.emplace(c.key, c.name);
    } catch (const std::exception&) {
        // The month grid, filled from the same rows, reports what failed.
        found.clear();
    }
    if (view == 1)
        week_->setWeek(selected, std::move(found), colors);
    else
        agenda_->setItems(selected, std::move(found), names);
}

void PanelArea::setMonthCaption(const QString& text)
{
    caption_->setText(text);
}

void PanelArea::setPanelHeader(const QString& text, Qt::Alignment alignment)
{
    rightHeadBar_->setCaption(text, alignment);
}

// isHidden tells whether the panel itself was hidden, not whether it is on screen, so the answer
// also holds before the window is first shown.
bool PanelArea::searchShown() const
{
    return !search_->isHidden();
}

void PanelArea::showSearchPanel()
{
    searchSplitter_->show();
    search_->show();
    search_->raise();
}

void PanelArea::hideSearchPanel()
{
    searchSplitter_->hide();
    search_->hide();
}

bool PanelArea::monthShown() const
{
    return !monthPanel_->isHidden();
}

// Both are asked because showMonthPanel and the constructor hide the right-hand panel as a whole,
// and a slot's own flag does not follow its parent's.
bool PanelArea::todoShown() const
{
    return !todoSlot_->isHidden() && !right_->isHidden();
}

bool PanelArea::notesShown() const
{
    return !notesSlot_->isHidden() && !right_->isHidden();
}

bool PanelArea::itemPanelShown() const
{
    return todoShown() || notesShown();
}

// The tool bars are not touched: they lie inside the right-hand panel and vanish with it, and
// showItemPanel sets them again.
void PanelArea::showMonthPanel()
{
    searchSplitter_->hide();
    search_->hide();
    right_->hide();
    rightSplitter_->hide();
    notesSlot_->hide();
    todoSlot_->hide();
    monthPanel_->show();
    monthPanel_->raise();
}

void PanelArea::showItemPanel(PanelKind kind)
{
    const bool todo = kind == PanelKind::TodoItems;
    QWidget* panel = todo ? todoSlot_ : notesSlot_;
    QWidget* toolbar = todo ? todoToolbar_ : notesToolbar_;
    searchSplitter_->hide();
    search_->hide();
    monthPanel_->hide();
    (todo ? notesSlot_ : todoSlot_)->hide();
    (todo ? notesToolbar_ : todoToolbar_)->hide();
    toolbar->show();
    right_->show();
    panel->show();
}

void PanelArea::setFullSize(bool full)
{
    // With stretch 0 the panel keeps its fixed width and the month takes the rest; with 1 it takes
    // part in sharing out the space.
    centre_->setStretchFactor(right_, full ? 1 : 0);
    if (full) {
        monthPanel_->hide();
        rightSplitter_->hide();
        // setFixedWidth in the other branch sets both limits to one value; unless both are
        // released here, the panel would stay that narrow.
        right_->setMinimumWidth(0);
        right_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        monthPanel_->show();
        // Each call sets the width back to 160, so a width reached by dragging is lost.
        right_->setFixedWidth(kRightBesideMonth);
        rightSplitter_->show();
    }
}

void PanelArea::setPictures(const QPixmap& verticalSplitter, const QPixmap& horizontalSplitter,
                            const QPixmap& headBar)
{
    rightSplitter_->setPicture(verticalSplitter);
    searchSplitter_->setPicture(horizontalSplitter);
    rightHeadBar_->setPicture(headBar);
    search_->setHeadPicture(headBar);
}

// The press is only noted and then passed on, so the caption still handles it as usual.
bool PanelArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == caption_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit sidebarToggleRequested();
    return QWidget::eventFilter(watched, event);
}

void PanelArea::showItemCaption(PanelKind kind, const Settings& settings, Date selected)
{
    // Chooses the form of the heading for the wide or the narrow panel. It only reads the setting;
    // the panel's size is changed by setFullSize.
    const bool full = settings.bNoteFullSize;
    if (kind == PanelKind::TodoItems) {
        if (!settings.bOnlycurrentdateTodo)
            setPanelHeader(QStringLiteral("Todo-Items [All]"));
        else if (full)
            setPanelHeader(QStringLiteral("Todo-Items [") + dateText("dddd,mmmm dd,yyyy", selected) +
                           QStringLiteral("]"));
        else
            setPanelHeader(QStringLiteral("Todo-Items[") + dateText("yyyy-mm-dd", selected) +
                           QStringLiteral("]"));
    } else if (kind == PanelKind::Notes) {
        if (settings.bShowAllNote)
            setPanelHeader(QStringLiteral("Notes [All]"));
        else if (full)
            setPanelHeader(QStringLiteral("Notes [") + dateText("dddd,mmmm dd,yyyy", selected) +
                           QStringLiteral("]"));
        else
            setPanelHeader(QStringLiteral(" Notes [") + dateText("dddd,mmmm dd,yyyy", selected) +
                               QStringLiteral("]"),
                           Qt::AlignLeft);
    }
}

} // namespace tilvaro::ui
