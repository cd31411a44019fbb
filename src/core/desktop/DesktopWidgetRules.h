#pragma once
// Rules the desktop widgets (calendar and clock) share, as plain functions:
// the alpha steps of their fades, the correction of a stored position against
// the work area, and dragging.
#include <vector>

namespace tilvaro::desk {

/// The alphas presented after the first picture (shown with alpha 1) while a
/// widget fades in to `alpha`: 50, 75, ... up to the last multiple of 25
/// below it, then `alpha` itself.
std::vector<int> FadeInSteps(int alpha);

/// The alphas presented while a widget fades out from `alpha` in steps of
/// `step` (calendar 25, clock 10): alpha - step, alpha - 2 step, ..., the last
/// being the first below `step`; a level below 0 is presented as 0.
std::vector<int> FadeOutSteps(int alpha, int step);

struct Position {
    int left = 0;
    int top = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

/// A stored position corrected against the work area's width for a window of
/// the given size: too far right puts it flush with the right edge, too far
/// up puts its top at -10.
Position CorrectPosition(Position stored, int workAreaWidth, int windowWidth, int windowHeight);

/// Design sizes used for the correction at creation.
inline constexpr int kDeskCalDesignWidth = 156;
inline constexpr int kDeskCalDesignHeight = 267;
inline constexpr int kDeskClockDesignWidth = 200;
inline constexpr int kDeskClockDesignHeight = 78;

/// Dragging a widget by the mouse: positions are the window's, press and move
/// points in the window's own (client) coordinates.
class DragTracker {
public:
    /// A left-button press: starts a drag unless one runs or the position is
    /// locked. A press on one of the widget's active areas ends the drag.
    void press(int x, int y, bool locked, bool onActiveArea = false);
    /// The new window position for a move to (x, y); unchanged when not
    /// dragging or locked.
    Position move(Position window, int x, int y, bool locked) const;
    /// Any button released.
    void release() { dragging_ = false; }
    bool dragging() const { return dragging_; }

private:
    bool dragging_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
};

/// Window modes as stored: pinned to the desktop, normal, topmost.
enum class WindowMode { Desktop = 0, Normal = 1, TopMost = 2 };
/// Whether a stored value names a mode; any other value changes nothing.
bool IsWindowMode(int value);

} // namespace tilvaro::desk
