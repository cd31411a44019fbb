#pragma once
// What keeps the program reachable while its main window is hidden: the tray
// icon with today's day, its menu and its hover summary, the four global hot
// keys and the timer that hands unused memory back to the system after work
// that freed it.
#include "ui/tray/TrayMenu.h"
#include "ui/widgets/common/BalloonTip.h"
#include "ui/widgets/common/HotKeyManager.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSystemTrayIcon;

namespace tilvaro {
struct Settings;
}
namespace tilvaro::platform {
class GlobalHotKeys;
} // namespace tilvaro::platform

namespace tilvaro::ui {

struct TrayHooks {
    /// The icon's hint when it carries no summary: the application title.
    QString title;
    /// The menu's commands (showMainWindow also answers a click on the icon).
    TrayMenuActions menu;
    /// The show/hide hot key.
    std::function<void()> toggleMainWindow;
    /// The hover summary's lines as of now.
    std::function<std::vector<std::string>()> summaryLines;
};

class TrayController : public QObject {
    Q_OBJECT
public:
    /// `keys` and `settings` must outlive the controller; `trimWorkingSet`
    /// hands unused memory back (nothing when empty).
    TrayController(Settings& settings, platform::GlobalHotKeys& keys, std::function<void()> trimWorkingSet,
                   TrayHooks hooks, QObject* parent = nullptr);
    ~TrayController() override;

    /// Makes the icon for today, its tooltip and menu, and shows it; a tray
    /// that appears later picks the icon up.
    void createIcon(int dayOfMonth);
    /// The change of day: the icon shows the new day.
    void setDay(int dayOfMonth);
    int day() const { return day_; }
    /// Sets the tooltip from the summary (or the application title when the
    /// hover summary is switched off).
    void refreshSummary();
    /// Registers the four hot keys of the settings, in the order show/hide,
    /// new note, new appointment, new todo item; a key that cannot be had
    /// keeps id 0 and never fires.
    void RegisterHotKeys();
    /// The ids of the four hot keys, in registration order (0: not registered).
    const std::array<int, 4>& hotKeyIds() const { return ids_; }
    bool hotKeysAvailable() const { return hotKeys_.available(); }
    /// Whether another program holds the key (one of ours does not count).
    bool hotKeyHeldElsewhere(int value) { return hotKeys_.heldElsewhere(value); }
    /// Replaces the four hot keys, in registration order, by the values: the
    /// changed ones are given back first, so that two of them can trade
    /// keys, then the new ones taken. For each, whether it is registered
    /// now (a value 0, no key, counts as done; a key that could not be had
    /// keeps id 0 and never fires).
    std::array<bool, 4> ReplaceHotKeys(const std::array<int, 4>& values);

    /// Whether a tray shows the icon now (closing the window then hides it).
    bool trayAvailable() const;
    QSystemTrayIcon* icon() const { return icon_; }
    TrayMenu* menu() const { return menu_.get(); }
    /// The hover balloon while one is open.
    BalloonTip* hoverBalloon() const { return balloon_; }
    /// The mouse entered (true) or left the icon.
    void hover(bool entered);
    /// Stops the timers and hides the icon (the end of the program).
    void shutDown();

    /// Memory may have been freed: it is handed back kTrimDelayMs after the
    /// last such report (one trim for a burst of them). A window hidden or
    /// closed, a click or a key in the program reports it by itself.
    void memoryFreed();
    bool trimPending() const { return tm_men.isActive(); }
    static constexpr int kTrimDelayMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hotKeyPressed(int value, int id);
    QString summaryText() const;

    Settings& settings_;
    std::function<void()> trimWorkingSet_;
    TrayHooks hooks_;
    HotKeyManager hotKeys_;
    std::array<int, 4> ids_{};
    std::unique_ptr<TrayMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    BalloonControl balloons_;
    QPointer<BalloonTip> balloon_;
    QTimer tm_men;
    QTimer summaryTimer_;
    int day_ = 0;
};

} // namespace tilvaro::ui
