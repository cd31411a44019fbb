#pragma once
// Hot keys without a window system. Any value that names a key can be taken,
// except those in `takenElsewhere`, which another program holds; press() is
// a key press anywhere.
#include "core/tray/HotKeyCodes.h"
#include "platform/GlobalHotKeys.h"

#include <algorithm>
#include <set>
#include <vector>

namespace tilvaro::test {

class FakeGlobalHotKeys final : public platform::GlobalHotKeys {
public:
    bool available() const override { return isAvailable; }
    bool grab(int value) override
    {
        if (!isAvailable || !HotKeyToX(value) || takenElsewhere.count(value) || grabbed.count(value))
            return false;
        grabbed.insert(value);
        return true;
    }
    void release(int value) override
    {
        grabbed.erase(value);
        released.push_back(value);
    }
    /// A press of a key: reaches the program only while it holds the key.
    void press(int value)
    {
        if (grabbed.count(value) && pressed)
            pressed(value);
    }

    bool isAvailable = true;
    std::set<int> takenElsewhere;
    std::set<int> grabbed;
    std::vector<int> released;
};

} // namespace tilvaro::test
