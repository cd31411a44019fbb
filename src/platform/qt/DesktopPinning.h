#pragma once
// Where a desktop widget lives among the other windows: pinned to the desktop
// (below every normal window, on every workspace), among the normal windows,
// or above them; and whether mouse input passes through it. The widgets have
// no taskbar or pager entry in any mode.
#include <memory>

class QWindow;

namespace tilvaro::platform {

class DesktopPinning {
public:
    virtual ~DesktopPinning() = default;
    /// Mode 0 pinned to the desktop, 1 normal, 2 topmost; any other value
    /// changes nothing. Neither position nor size change. False when the
    /// window system could not be asked (no X11 connection).
    virtual bool applyMode(QWindow* window, int mode) = 0;
    /// An empty input region (on) lets every click reach the window below.
    virtual void setMouseThrough(QWindow* window, bool on) = 0;
};

/// The X11 form (EWMH _NET_WM_STATE hints through the program's own X
/// connection); under another platform only mouse-through has an effect.
std::unique_ptr<DesktopPinning> MakeX11DesktopPinning();

} // namespace tilvaro::platform
