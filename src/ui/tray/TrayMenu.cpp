/*
 * Builds the tray menu once and refreshes its texts and check marks each time it opens. Every
 * action holds a pointer into actions_, the menu's own copy of the handlers, and calls through it
 * when triggered. The two desktop widget submenus share one builder and one updater, differing
 * only in their hooks and captions. State flows in through updateCaptions(), and user choices flow
 * out through the hooks.
 */
#include "ui/tray/TrayMenu.h"

#include "core/settings/Settings.h"
#include "core/tray/HotKeyCodes.h"

#include <QActionGroup>

namespace tilvaro::ui {

namespace {

// The handler pointer is kept by the connection, so it must point to a member of the menu and not
// to a temporary. The object name serves as the text until a caption is set.
QAction* command(QMenu* menu, const QString& objectName, const std::function<void()>* handler)
{
    QAction* a = menu->addAction(objectName);
    a->setObjectName(objectName);
    // Whether an entry is enabled is settled here, once: a handler set later through actions()
    // does not enable it.
    if (handler && *handler)
        QObject::connect(a, &QAction::triggered, menu, [handler] {
            // Checked again at each click, because actions() lets a caller clear the handler after
            // construction.
            if (*handler)
                (*handler)();
        });
    else
        a->setEnabled(false);
    return a;
}

} // namespace

TrayMenu::TrayMenu(const Settings& settings, std::function<bool()> hotKeysAvailable, TrayMenuActions actions,
                   QWidget* parent)
    : QMenu(parent), settings_(settings), hotKeysAvailable_(std::move(hotKeysAvailable)),
      actions_(std::move(actions))
{
    setObjectName(QStringLiteral("pm_systray"));
    nShowMain = command(this, QStringLiteral("nShowMain"), &actions_.showMainWindow);
    setDefaultAction(nShowMain);
    nNewNote = command(this, QStringLiteral("nNewNote"), &actions_.newNote);
    nNewPlan = command(this, QStringLiteral("nNewPlan"), &actions_.newAppointment);
    nNewTodo = command(this, QStringLiteral("nNewTodo"), &actions_.newTodoItem);
    addSeparator();
    cal_ =
        buildWidgetMenu(QStringLiteral("Desktop Cal"), QStringLiteral("nDeskCal"), &actions_.desktopCalendar);
    clock_ = buildWidgetMenu(QStringLiteral("Desktop Clock"), QStringLiteral("nDeskClock"),
                             &actions_.desktopClock);
    nDeskCal = cal_.menu;
    nDeskClock = clock_.menu;
    addSeparator();
    nOptions = command(this, QStringLiteral("nOptions"), &actions_.options);
    nOptions->setText(QStringLiteral("Options..."));
    nAbout = command(this, QStringLiteral("nAbout"), &actions_.about);
    nAbout->setText(QStringLiteral("About"));
    nExit = command(this, QStringLiteral("nExit"), &actions_.exitProgram);
    nExit->setText(QStringLiteral("Exit"));
    connect(this, &QMenu::aboutToShow, this, &TrayMenu::updateCaptions);
    // The menu has not opened yet, so without this call the first four entries would show their
    // object names and the show/hide entries would be blank.
    updateCaptions();
}

TrayMenu::WidgetMenu TrayMenu::buildWidgetMenu(const QString& title, const QString& objectName,
                                               DesktopWidgetHooks* hooks)
{
    WidgetMenu m;
    m.menu = addMenu(title);
    m.menu->setObjectName(objectName);
    m.showHide = m.menu->addAction(QString());
    // The hooks are looked up at the moment of the click, so unlike the plain commands these can
    // be filled in after construction.
    connect(m.showHide, &QAction::triggered, this, [hooks] {
        if (hooks->toggleShown)
            hooks->toggleShown();
    });
    m.menu->addSeparator();
    // The group is exclusive: checking one position unchecks the other two.
    auto* group = new QActionGroup(m.menu);
    // Listed in menu order, while positions is indexed by the formPos value. The first entry,
    // "Topmost Window", therefore lands in positions[2].
    const struct {
        const char* text;
        int pos;
    } places[] = {{"Topmost Window", 2}, {"Normal Window", 1}, {"Pin to Desktop", 0}};
    for (const auto& place : places) {
        QAction* a = m.menu->addAction(QString::fromLatin1(place.text));
        a->setCheckable(true);
        group->addAction(a);
        m.positions[place.pos] = a;
        const int pos = place.pos;
        connect(a, &QAction::triggered, this, [hooks, pos] {
            if (hooks->setFormPos)
                hooks->setFormPos(pos);
        });
    }
    m.menu->addSeparator();
    m.mouseThrough = m.menu->addAction(QStringLiteral("Mouse Through"));
    m.mouseThrough->setCheckable(true);
    // Listens to triggered, which setChecked() does not emit. Refreshing the marks in
    // updateWidgetMenu() thus never calls the setters back.
    connect(m.mouseThrough, &QAction::triggered, this, [hooks](bool on) {
        if (hooks->setMouseThrough)
            hooks->setMouseThrough(on);
    });
    m.lockPosition = m.menu->addAction(QStringLiteral("Lock Position"));
    m.lockPosition->setCheckable(true);
    connect(m.lockPosition, &QAction::triggered, this, [hooks](bool on) {
        if (hooks->setLockPosition)
            hooks->setLockPosition(on);
    });
    return m;
}

QString TrayMenu::keyed(const QString& caption, int hotKey, const QString& tail) const
{
    // Asked on each refresh. If HotKeyText() gives K, the note entry reads "New note[K]..." with
    // hot keys and "New note..." without them.
    if (!hotKeysAvailable_ || !hotKeysAvailable_())
        return caption + tail;
    return caption + QLatin1Char('[') + QString::fromStdString(HotKeyText(hotKey)) + QLatin1Char(']') + tail;
}

void TrayMenu::updateWidgetMenu(WidgetMenu& m, const DesktopWidgetHooks& hooks, const QString& showText,
                                const QString& hideText)
{
    // A widget that does not exist counts as hidden, and its shown hook is not called.
    const bool exists = hooks.exists && hooks.exists();
    const bool shown = exists && hooks.shown && hooks.shown();
    // The toggleShown hook alone decides whether the submenu can be opened.
    m.menu->setEnabled(static_cast<bool>(hooks.toggleShown));
    m.showHide->setText(shown ? hideText : showText);
    // For a hidden widget the marks keep their last state, as its other hooks are not asked.
    if (!shown)
        return;
    if (hooks.mouseThrough)
        m.mouseThrough->setChecked(hooks.mouseThrough());
    if (hooks.lockPosition)
        m.lockPosition->setChecked(hooks.lockPosition());
    if (hooks.formPos) {
        const int pos = hooks.formPos();
        // A value outside 0 to 2 would index past the array; it leaves the current mark in place.
        if (pos >= 0 && pos <= 2)
            m.positions[pos]->setChecked(true);
    }
}

void TrayMenu::updateCaptions()
{
    nShowMain->setText(keyed(QStringLiteral("Open/Hide Tilvaro"), settings_.ShowMainWindowHotKey, QString()));
    nNewNote->setText(
        keyed(QStringLiteral("New note"), settings_.CreateNewNoteHotKey, QStringLiteral("...")));
    nNewPlan->setText(
        keyed(QStringLiteral("New Appointment"), settings_.AddPlanHotKey, QStringLiteral("...")));
    nNewTodo->setText(keyed(QStringLiteral("New Todo Item"), settings_.AddTodoHotKey, QStringLiteral("...")));
    updateWidgetMenu(cal_, actions_.desktopCalendar, QStringLiteral("Show Desktop Calendar"),
                     QStringLiteral("Hide Desktop Calendar"));
    updateWidgetMenu(clock_, actions_.desktopClock, QStringLiteral("Show Desktop Clock"),
                     QStringLiteral("Hide Desktop Clock"));
}

} // namespace tilvaro::ui
