#pragma once
// What the options dialog does beyond changing the settings: the views that
// follow a setting at once or when the dialog is taken over, the hot keys,
// the start at login and the data file commands. The dialog changes the
// settings itself and then tells these; it reaches no window directly.
#include <array>

namespace tilvaro::ui {

class OptionsEffects {
public:
    virtual ~OptionsEffects() = default;

    // At once, while the dialog is open.
    /// CalAlphaValue or one of the two desktop calendar fonts changed: a
    /// shown desktop calendar redraws.
    virtual void desktopCalendarLookChanged() = 0;
    /// ClockAlphaValue or ClockSizePercent changed: a shown clock is refreshed.
    virtual void desktopClockLookChanged() = 0;
    /// The data page's commands; each reports its own failures.
    virtual void restoreDataFile() = 0;
    virtual void changePassword() = 0;
    virtual void compactDataFile() = 0;
    /// Whether the window system has global hot keys at all.
    virtual bool hotKeysAvailable() const = 0;
    /// Whether another program holds the key; the program's own keys do not count.
    virtual bool hotKeyHeldElsewhere(int value) = 0;

    // When the dialog is taken over with OK, in this order.
    /// The four hot keys (show/hide, new note, new appointment, new todo
    /// item) replaced by these values; for each whether it is registered.
    /// The settings still hold the previous values when this is called.
    virtual std::array<bool, 4> replaceHotKeys(const std::array<int, 4>& values) = 0;
    /// bShowTrayHintBallon was taken over.
    virtual void trayHintChanged() = 0;
    /// bAutoStart was taken over: writes or removes the start entry. False
    /// when that could not be done.
    virtual bool applyAutoStart(bool on) = 0;
    /// bAutoLogin was taken over: the password digest of this login is
    /// remembered for the next start (on) or forgotten (off).
    virtual void autoLoginChanged(bool on) = 0;
    /// bShowSlideBar was taken over: the sidebar and its splitter follow.
    virtual void sidebarShownChanged() = 0;
    /// bNavPanelLeft changed while the sidebar is shown: it moves.
    virtual void sidebarSideChanged() = 0;
    /// bMiniCalShowWeeks was taken over.
    virtual void weekNumbersChanged() = 0;
    /// bUseDesktopFrame was taken over: the main window wears that frame.
    virtual void windowFrameChanged() = 0;
    /// "Sync with a CalDAV Server..." on the NetWork page.
    virtual void openSync() = 0;
    /// The proxy settings were taken over: every network use of the
    /// program goes through the proxy from now on (or through none).
    virtual void proxyChanged() = 0;
    /// A shown clock is refreshed, a shown calendar reloads its lists and redraws.
    virtual void desktopWidgetsChanged() = 0;
    /// The main window refreshes its visible panels.
    virtual void refreshPanels() = 0;
};

} // namespace tilvaro::ui
