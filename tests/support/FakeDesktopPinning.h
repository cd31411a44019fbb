/*
 * Modes and mouse-through switches go into separate lists, so the order between the two kinds is
 * not kept; lastWindow is shared by both.
 */
#pragma once
// Records what the desktop widgets ask of the window system.
#include "platform/qt/DesktopPinning.h"

#include <vector>

namespace tilvaro::testing {

class FakeDesktopPinning final : public platform::DesktopPinning {
public:
    bool applyMode(QWindow* window, int mode) override
    {
        // A refused mode, such as 3, leaves modes and lastWindow untouched.
        if (mode < 0 || mode > 2)
            return false;
        modes.push_back(mode);
        lastWindow = window;
        return true;
    }
    void setMouseThrough(QWindow* window, bool on) override
    {
        mouseThrough.push_back(on);
        lastWindow = window;
    }
    std::vector<int> modes;
    std::vector<bool> mouseThrough;
    QWindow* lastWindow = nullptr;
};

} // namespace tilvaro::testing
