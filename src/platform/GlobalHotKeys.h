#pragma once
// System-wide hot keys: keys the program hears whichever program has the
// keyboard focus. A key is named by its hot key value (core/tray/HotKeyCodes.h).
#include <functional>

namespace tilvaro::platform {

class GlobalHotKeys {
public:
    virtual ~GlobalHotKeys() = default;
    /// Whether the window system lets this program take keys at all (not on a
    /// Wayland session without X).
    virtual bool available() const = 0;
    /// Takes the key. False, with nothing taken, when the value names no key,
    /// the key is already taken (by this program or another) or hot keys are
    /// unavailable.
    virtual bool grab(int value) = 0;
    /// Gives a taken key back; nothing for a key not taken.
    virtual void release(int value) = 0;

    /// Called, on the user-interface thread, with the value of a taken key
    /// when it is pressed.
    std::function<void(int value)> pressed;
};

} // namespace tilvaro::platform
