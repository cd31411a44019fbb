#pragma once
// What the desktop calendar and the desktop clock share: a frameless
// per-pixel-alpha tool window that sits on the desktop, among the windows or
// above them, can let the mouse through, is dragged unless locked, fades in
// when it opens and out when it closes, and remembers where it stood.
#include "core/desktop/DesktopWidgetRules.h"
#include "core/settings/Settings.h"
#include "ui/widgets/desktop/LayeredWindow.h"

#include <QTimer>

#include <string>

class QMenu;

namespace tilvaro::platform {
class DesktopPinning;
}

namespace tilvaro::ui {

/// The settings of one widget and its fixed figures.
struct DesktopWidgetKeys {
    int Settings::*mode;
    bool Settings::*mouseThrough;
    bool Settings::*locked;
    int Settings::*alpha;
    bool Settings::*shown;
    WindowKey left;
    WindowKey top;
    int fadeIntervalMs;
    int fadeOutStep;
    int designWidth;
    int designHeight;
};

extern const DesktopWidgetKeys kDeskCalKeys;
extern const DesktopWidgetKeys kDeskClockKeys;

class DesktopWidget : public LayeredWindow {
    Q_OBJECT
public:
    DesktopWidget(const DesktopWidgetKeys& keys, Settings& settings, std::string programFolder,
                  platform::DesktopPinning& pinning);

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    const DesktopWidgetKeys& keys() const { return keys_; }

    /// Presents the first picture with alpha 1, shows the window and starts
    /// the fade-in to the configured alpha.
    void startFadeIn(const QImage& picture);
    bool fadeInFinished() const { return fadeInFinished_; }
    /// Runs the rest of the fade-in at once (tests; closing while fading).
    void finishFadeIn();

    /// Presents the fade-out levels without pause, then closes the window,
    /// which saves its position and deletes it.
    void closeWithFade();
    /// The widget's own "Close": clears the shown flag, then closeWithFade.
    void closeByUser();

    void ApplyWindowMode();
    void ApplyMouseThrough();
    /// The mode items: stores the mode and applies it; other values change nothing.
    void setMode(int mode);
    void setMouseThrough(bool on);
    void setLocked(bool on);

    /// Reads Left and Top from config.ini and corrects them against the
    /// screen's work area for a window of the given size.
    void loadPosition(int width, int height);
    /// Writes Left and Top to config.ini.
    void savePosition();

    /// The "Style" submenu: modes (one radio group), "Mouse Through",
    /// "Lock Position", marked from the settings when the menu opens.
    QMenu* makeStyleMenu(QWidget* parent);

signals:
    void fadeInDone();
    /// Emitted when the window has closed (before it is deleted).
    void widgetClosed();

protected:
    /// A press on an area with its own action ends a drag at once.
    virtual bool onActiveArea(QPoint) const { return false; }
    /// Runs when the window closes, before the position is saved.
    virtual void saveState() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    std::string configPath() const;

private:
    void fadeTick();

    const DesktopWidgetKeys& keys_;
    Settings& settings_;
    std::string programFolder_;
    platform::DesktopPinning& pinning_;
    desk::DragTracker drag_;
    QTimer fadeTimer_;
    int fadeCounter_ = 0;
    bool fadeInFinished_ = false;
    bool closing_ = false;
};

} // namespace tilvaro::ui
