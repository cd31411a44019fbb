#pragma once
// How the main window appears and goes: showing, hiding to the tray,
// maximising over the work area and back, and what the close box does. It
// also owns the tray icon; the tray's menu and further tray behaviour hang
// off here.
#include "core/settings/Settings.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>

class QCloseEvent;
class QWidget;

namespace tilvaro::ui {

class MainFrame;
class TrayController;

/// Bounds that, with the window's frame around them, the work areas (the
/// first is the primary screen's) cover whole; others are moved onto the
/// area that holds most of them (the first when none does), as near as they
/// fit with the frame, and shrunk to it if larger.
QRect ReachableBounds(const QRect& bounds, const QList<QRect>& workAreas, const QMargins& frame = {});

class WindowPresence : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        /// Hands memory back to the system after hiding.
        std::function<void()> trimWorkingSet;
        /// Ends the program through its ordinary exit sequence.
        std::function<void()> exitProgram;
        /// The window agreed to close at the end of the program.
        std::function<void()> closed;
    };

    /// The window wears the skin's frames (MainFrame) unless `settings`
    /// choose the desktop's.
    WindowPresence(QWidget& window, Settings& settings, Hooks hooks);
    MainFrame* frame() const { return skinFrame_; }

    /// The tray that can bring the window back (null: none).
    void setTray(TrayController* tray) { tray_ = tray; }
    /// Whether a tray shows the icon now.
    bool hasTrayIcon() const;

    void show();
    void hideToTray();
    void toggle();
    /// Hides the window and its tray icon (account switch).
    void hideAll();
    /// Covers the screen's work area, or goes back to the bounds before.
    void toggleMaximize();
    bool maximized() const { return maximized_; }
    /// The bounds to save (the restored ones while maximised).
    WindowBounds bounds() const;
    /// The window's bounds at start, as config.ini holds them (any number),
    /// brought onto a screen (ReachableBounds) and kept as those to go back to.
    void setStartBounds(const WindowBounds& stored, const QSize& minimum);

    /// The skin's frames around the content: the window is as large as the
    /// content plus `margins`, and the bounds saved are the content's. When
    /// maximising, `maximizedContent` gives the content's bounds for a work
    /// area (none: the window covers the area).
    void setFrame(const QMargins& margins, std::function<QRect(const QRect&)> maximizedContent);

    /// From now on closing ends the window (the program is ending).
    void setExiting() { exiting_ = true; }
    /// The close box hides the window while the tray can bring it back;
    /// without a tray it ends the program. At the end of the program the
    /// window closes.
    void handleClose(QCloseEvent* event);
    /// Minimised while a tray shows the icon: the window goes to the tray.
    void handleWindowStateChange();

private:
    QWidget& window_;
    Hooks hooks_;
    TrayController* tray_ = nullptr;
    MainFrame* skinFrame_;
    bool exiting_ = false;
    bool maximized_ = false;
    QRect restoreBounds_;
    QMargins frame_;
    std::function<QRect(const QRect&)> maximizedContent_;
};

} // namespace tilvaro::ui
