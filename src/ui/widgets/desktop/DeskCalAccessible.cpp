/*
 * Builds a tree of accessibility objects over a calendar window that has no child widgets for its
 * drawn parts. Qt asks the factory for the window's interface, which hands out the month and three
 * lists; these in turn hand out days and rows. All parts are the same class, told apart by a pair
 * of numbers, and come from a registry that keeps one object per window and pair. Rectangles,
 * texts and states are read from the window at each question, and actions are passed back to it.
 */
#include "ui/widgets/desktop/DeskCalAccessible.h"

#include "core/util/FormatDateTime.h"
#include "ui/widgets/desktop/DeskCalWindow.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <map>
#include <tuple>

namespace tilvaro::ui {

namespace {

const QString kNewItem = QStringLiteral("New item");

// One drawn part: the month (list -1, index -1), a day (list -1, index = the
// day), a list (index -1) or a row of a list. It reads the window's state
// each time it is asked, so it never holds a stale text.
class DeskCalPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DeskCalPart(DeskCalWindow* window, int list, int index) : window_(window), list_(list), index_(index) {}

    // The guarded pointer turns null when the window is destroyed, so a part that outlives it
    // answers as invalid instead of touching freed memory.
    bool isValid() const override { return window_ && window_->isVisible(); }
    // A drawn part has no QObject behind it, which is why part() must register it by hand to give
    // it an id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the action methods only through this cast; other interface types are answered
        // with null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int list() const { return list_; }
    int index() const { return index_; }

private:
    // Tell the kinds apart by sign: (-1, -1) is the month, (-1, 12) day 12, (2, -1) the third list
    // and (2, 0) its first row. Days start at 1, so index 0 without a list is none of them.
    bool isMonth() const { return list_ < 0 && index_ < 0; }
    bool isDay() const { return list_ < 0 && index_ > 0; }
    bool isList() const { return list_ >= 0 && index_ < 0; }
    /// The days of the month, in order.
    std::vector<int> days() const;

    QPointer<DeskCalWindow> window_;
    int list_;
    int index_;
};

// The parts of each window, made once and kept: the bridge names an object
// by its interface, so each part must stay the same one.
QAccessibleInterface* part(DeskCalWindow* window, int list, int index)
{
    static std::map<std::tuple<const void*, int, int>, QAccessible::Id> parts;
    const auto key = std::make_tuple(static_cast<const void*>(window), list, index);
    if (auto it = parts.find(key); it != parts.end()) {
        // The map keeps ids, not pointers, so an interface Qt has already dropped is noticed here
        // and a new one takes its entry.
        if (QAccessibleInterface* found = QAccessible::accessibleInterface(it->second))
            return found;
    }
    auto* made = new DeskCalPart(window, list, index);
    parts[key] = QAccessible::registerAccessibleInterface(made);
    // A window made later at the same address must not find this one's parts.
    QObject::connect(window, &QObject::destroyed, [key, id = parts[key]] {
        // The id is captured by value because the map entry that held it is erased first.
        parts.erase(key);
        QAccessible::deleteAccessibleInterface(id);
    });
    return made;
}

// The calendar window: its parts are the month and the three lists.
class AccessibleDeskCal : public QAccessibleWidget {
public:
    explicit AccessibleDeskCal(DeskCalWindow* w) : QAccessibleWidget(w, QAccessible::Window) {}

    int childCount() const override { return 4; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index > 3)
            return nullptr;
        // Child 0 is the month; children 1 to 3 are lists 0 to 2.
        return part(calendar(), index == 0 ? -1 : index - 1, -1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because part() gives the same object for the same window and
        // numbers.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

private:
    DeskCalWindow* calendar() const { return static_cast<DeskCalWindow*>(widget()); }
};

std::vector<int> DeskCalPart::days() const
{
    std::vector<int> out;
    if (!window_)
        return out;
    // A day counts when the last composition gave it a rectangle, so the children follow the
    // length of the month shown. The array is indexed by the day itself, which leaves slot 0 out.
    for (int d = 1; d <= 31; ++d)
        if (!window_->areas().days[static_cast<size_t>(d)].isNull())
            out.push_back(d);
    return out;
}

QAccessibleInterface* DeskCalPart::parent() const
{
    if (!window_)
        return nullptr;
    // The month and the lists hang directly under the window; a day goes up to the month (-1, -1),
    // a row to its list.
    if (isMonth() || isList())
        return QAccessible::queryAccessibleInterface(window_.data());
    return part(window_, isDay() ? -1 : list_, -1);
}

int DeskCalPart::childCount() const
{
    if (!window_)
        return 0;
    if (isMonth())
        return static_cast<int>(days().size());
    // Rows come from what the window says it shows, not from the full list behind it.
    if (isList())
        return window_->shownRows(list_);
    return 0;
}

QAccessibleInterface* DeskCalPart::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The position is turned into a day number here, and indexOfChild() does the reverse; the two
    // must stay in step.
    if (isMonth())
        return part(window_, -1, days()[static_cast<size_t>(index)]);
    return part(window_, list_, index);
}

int DeskCalPart::indexOfChild(const QAccessibleInterface* child) const
{
    // The cast fails for null and for interfaces of other classes, which are then no children of
    // this part.
    const auto* p = dynamic_cast<const DeskCalPart*>(child);
    if (!p || !window_)
        return -1;
    // Only the kind and the numbers are compared, not the window the other part belongs to.
    if (isMonth() && p->isDay()) {
        const std::vector<int> d = days();
        const auto it = std::find(d.begin(), d.end(), p->index());
        return it == d.end() ? -1 : static_cast<int>(it - d.begin());
    }
    if (isList() && p->list() == list_ && p->index() >= 0 && p->index() < childCount())
        return p->index();
    return -1;
}

QAccessibleInterface* DeskCalPart::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QString DeskCalPart::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !window_)
        return {};
    if (isMonth()) {
        const Date d = window_->SelectedDate();
        // The first of the month is enough, since the format shows only month and year.
        return QString::fromStdString(
            FormatDateTime("mmmm yyyy", DateTime::fromDate(Date{d.year, d.month, 1})));
    }
    if (isDay())
        return window_->dayName(index_);
    if (isList())
        return window_->listCaption(list_);
    return window_->rowText(list_, index_);
}

QRect DeskCalPart::rect() const
{
    if (!window_)
        return {};
    const DeskCalHitAreas& a = window_->areas();
    QRect local;
    if (isMonth()) {
        // The month has no rectangle of its own, so its area is the union of its days' rectangles.
        for (int d : days())
            local |= a.days[static_cast<size_t>(d)];
    } else if (isDay()) {
        local = a.days[static_cast<size_t>(index_)];
    } else if (isList()) {
        // The row test that follows guards against a row whose rectangle is gone since the part
        // was made; its area is then empty.
        local = a.lists[static_cast<size_t>(list_)].section;
    } else if (static_cast<size_t>(index_) < a.lists[static_cast<size_t>(list_)].rows.size()) {
        local = a.lists[static_cast<size_t>(list_)].rows[static_cast<size_t>(index_)];
    }
    // Areas are kept in window coordinates, while screen readers ask in screen coordinates. A null
    // area stays null rather than becoming a spot at the window's corner.
    return local.isNull() ? QRect() : QRect(window_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role DeskCalPart::role() const
{
    if (isMonth())
        return QAccessible::Grouping;
    if (isDay())
        return QAccessible::Cell;
    if (isList())
        return QAccessible::List;
    return QAccessible::ListItem;
}

QAccessible::State DeskCalPart::state() const
{
    QAccessible::State s;
    if (!window_ || !window_->isVisible()) {
        s.invisible = true;
        return s;
    }
    if (isDay()) {
        s.selectable = true;
        // The days shown belong to the selected date's month, so comparing the day number alone is
        // enough.
        s.selected = window_->SelectedDate().day == index_;
    } else if (!isMonth() && !isList()) {
        s.selectable = true;
        s.selected = window_->selectedRow(list_) == index_;
    }
    return s;
}

QStringList DeskCalPart::actionNames() const
{
    // The names offered here must match the ones doAction() tests; a name it doesn't know for that
    // kind is ignored.
    if (isDay())
        return {pressAction(), kNewItem};
    if (isList())
        return {kNewItem};
    if (!isMonth())
        return {pressAction()};
    return {};
}

void DeskCalPart::doAction(const QString& action)
{
    if (!window_)
        return;
    if (isDay()) {
        // Pressing a day only selects it; the new item action takes the same path as a double
        // click on the day.
        if (action == pressAction())
            window_->selectDay(index_);
        else if (action == kNewItem)
            window_->dayDoubleClicked(index_);
    } else if (isList()) {
        if (action == kNewItem)
            window_->newItemIn(list_);
    } else if (!isMonth() && action == pressAction()) {
        window_->openRow(list_, index_);
    }
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // Qt tries the factory with the class names up the object's inheritance chain, so null for the
    // other names lets it go on looking. The cast relies on the name matching the class, namespace
    // included.
    if (className == QLatin1String("tilvaro::ui::DeskCalWindow") && object && object->isWidgetType())
        return new AccessibleDeskCal(static_cast<DeskCalWindow*>(object));
    return nullptr;
}

} // namespace

void InstallDeskCalAccessible()
{
    // A static's initializer runs once, even with several callers, so the factory is not installed
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tilvaro::ui
