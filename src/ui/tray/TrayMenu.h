#pragma once
// The tray icon's menu. Its captions carry the hot keys of the settings and
// the state of the desktop widgets, so they are set each time it opens.
#include <QMenu>

#include <functional>

class QAction;
class QActionGroup;

namespace tilvaro {
struct Settings;
}

namespace tilvaro::ui {

/// What the menu needs of a desktop widget (the desktop calendar or the
/// desktop clock). A widget whose hooks are unset has its submenu disabled.
struct DesktopWidgetHooks {
    std::function<bool()> exists;
    std::function<bool()> shown;
    std::function<void()> toggleShown;
    /// 0 pinned to the desktop, 1 a normal window, 2 topmost.
    std::function<int()> formPos;
    std::function<void(int)> setFormPos;
    std::function<bool()> mouseThrough;
    std::function<void(bool)> setMouseThrough;
    std::function<bool()> lockPosition;
    std::function<void(bool)> setLockPosition;
};

/// The commands. A command without a handler is shown disabled.
struct TrayMenuActions {
    std::function<void()> showMainWindow;
    std::function<void()> newNote;
    std::function<void()> newAppointment;
    std::function<void()> newTodoItem;
    std::function<void()> options;
    std::function<void()> about;
    std::function<void()> exitProgram;
    DesktopWidgetHooks desktopCalendar;
    DesktopWidgetHooks desktopClock;
};

class TrayMenu : public QMenu {
    Q_OBJECT
public:
    /// `settings` gives the hot keys; `hotKeysAvailable` tells whether the
    /// window system has global hot keys at all (without, no key is shown).
    TrayMenu(const Settings& settings, std::function<bool()> hotKeysAvailable, TrayMenuActions actions,
             QWidget* parent = nullptr);

    TrayMenuActions& actions() { return actions_; }
    /// Sets the captions and marks as the menu shows them; runs when it opens.
    void updateCaptions();

    QAction* nShowMain;
    QAction* nNewNote;
    QAction* nNewPlan;
    QAction* nNewTodo;
    QMenu* nDeskCal;
    QMenu* nDeskClock;
    QAction* nOptions;
    QAction* nAbout;
    QAction* nExit;

private:
    struct WidgetMenu {
        QMenu* menu = nullptr;
        QAction* showHide = nullptr;
        QAction* positions[3] = {nullptr, nullptr, nullptr}; // by formPos
        QAction* mouseThrough = nullptr;
        QAction* lockPosition = nullptr;
    };
    WidgetMenu buildWidgetMenu(const QString& title, const QString& objectName, DesktopWidgetHooks* hooks);
    void updateWidgetMenu(WidgetMenu& m, const DesktopWidgetHooks& hooks, const QString& showText,
                          const QString& hideText);
    QString keyed(const QString& caption, int hotKey, const QString& tail) const;

    const Settings& settings_;
    std::function<bool()> hotKeysAvailable_;
    TrayMenuActions actions_;
    WidgetMenu cal_, clock_;
};

} // namespace tilvaro::ui
