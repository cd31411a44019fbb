/*
 * Computes fade levels and window positions without touching a window. A drag runs from press,
 * which stores the starting point, through move, which measures against it, to release.
 */
#include "core/desktop/DesktopWidgetRules.h"

#include <algorithm>

namespace tilvaro::desk {

std::vector<int> FadeInSteps(int alpha)
{
    std::vector<int> steps;
    // Alpha 120 gives 50, 75, 100, 120; an alpha of 50 or less gives just itself.
    for (int counter = 2; 25 * counter < alpha; ++counter)
        steps.push_back(25 * counter);
    steps.push_back(alpha);
    return steps;
}

std::vector<int> FadeOutSteps(int alpha, int step)
{
    std::vector<int> steps;
    if (step <= 0)
        return steps;
    // Alpha 60 with step 25 gives 35, 10.
    for (int level = alpha - step;; level -= step) {
        steps.push_back(std::max(level, 0));
        if (level < step)
            break;
    }
    return steps;
}

Position CorrectPosition(Position p, int workAreaWidth, int windowWidth, int windowHeight)
{
    if (p.left > workAreaWidth - 50)
        p.left = workAreaWidth - windowWidth;
    if (p.top < 10 - windowHeight)
        p.top = -10;
    return p;
}

void DragTracker::press(int x, int y, bool locked, bool onActiveArea)
{
    if (!dragging_ && !locked) {
        dragging_ = true;
        pressX_ = x;
        pressY_ = y;
    }
    // Checked last, so it also cancels a drag started just above.
    if (onActiveArea)
        dragging_ = false;
}

Position DragTracker::move(Position window, int x, int y, bool locked) const
{
    if (!dragging_ || locked)
        return window;
    return {window.left + x - pressX_, window.top + y - pressY_};
}

bool IsWindowMode(int value)
{
    return value >= 0 && value <= 2;
}

} // namespace tilvaro::desk
