#pragma once
// The options dialog's effects on a running session: the desktop calendar
// and clock, the tray's hot keys and hover summary, the start entry, and
// the main window's sidebar, mini calendar and panels through the hooks the
// session hands in. A part the session does not have (no tray, no desktop
// widgets yet) is simply left out.
#include "ui/options/OptionsEffects.h"

#include <QPointer>

#include <functional>
#include <string>

namespace tilvaro {
struct Settings;
}
namespace tilvaro::platform {
class AutoStart;
}

namespace tilvaro::ui {

class DesktopWidgets;

/// The program's network proxy as the settings give it: an HTTP proxy
/// with its address, port, user name and password while bProxy is on, no
/// proxy while it is off. It applies to every connection the program makes.
void ApplyProxySettings(const Settings& settings);

class TrayController;

/// What the main window does for the dialog. An unset hook does nothing.
struct OptionsMainHooks {
    std::function<void()> showOrHideSidebar; // follows bShowSlideBar
    std::function<void()> placeSidebar;      // follows bNavPanelLeft
    std::function<void()> showWeekNumbers;   // follows bMiniCalShowWeeks
    std::function<void()> refreshSkin;       // follows bUseDesktopFrame
    std::function<void()> openSync;          // the sync's dialog
    std::function<void()> refreshPanels;
    std::function<void()> restoreDataFile;
    std::function<void()> changePassword;
    std::function<void()> compactDataFile;
    /// The password digest of this login (what automatic login needs).
    std::function<std::string()> passwordDigest;
};

class SessionOptionsEffects final : public OptionsEffects {
public:
    SessionOptionsEffects(Settings& settings, DesktopWidgets* desktop, TrayController* tray,
                          platform::AutoStart* autoStart, OptionsMainHooks hooks);

    void desktopCalendarLookChanged() override;
    void desktopClockLookChanged() override;
    void restoreDataFile() override;
    void changePassword() override;
    void compactDataFile() override;
    bool hotKeysAvailable() const override;
    bool hotKeyHeldElsewhere(int value) override;
    std::array<bool, 4> replaceHotKeys(const std::array<int, 4>& values) override;
    void trayHintChanged() override;
    bool applyAutoStart(bool on) override;
    void autoLoginChanged(bool on) override;
    void sidebarShownChanged() override;
    void sidebarSideChanged() override;
    void weekNumbersChanged() override;
    void windowFrameChanged() override;
    void openSync() override;
    void proxyChanged() override;
    void desktopWidgetsChanged() override;
    void refreshPanels() override;

private:
    Settings& settings_;
    QPointer<DesktopWidgets> desktop_;
    QPointer<TrayController> tray_;
    platform::AutoStart* autoStart_;
    OptionsMainHooks hooks_;
};

} // namespace tilvaro::ui
