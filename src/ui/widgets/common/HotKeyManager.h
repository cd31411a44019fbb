#pragma once
// The program's hot keys by id: each registered value gets a non-zero id,
// unique among the registrations alive, and presses are reported with value
// and id. A key that cannot be registered gets id 0 and never fires.
#include "platform/GlobalHotKeys.h"

#include <functional>
#include <vector>

namespace tilvaro::ui {

class HotKeyManager {
public:
    /// Takes over keys.pressed; releases every key when destroyed.
    explicit HotKeyManager(platform::GlobalHotKeys& keys);
    ~HotKeyManager();
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    /// The id of the new registration, or 0 when the key could not be taken
    /// (another program holds it, it is registered here already, or the
    /// value names no key).
    int AddHotKey(int value);
    /// Replaces the registration of an id: 0 (and nothing changed) for an
    /// unknown id, else what AddHotKey returns for the new value. The old key
    /// is given back even when the new one cannot be taken.
    int ChangeHotKey(int id, int value);
    /// False for an unknown id.
    bool RemoveHotKey(int id);
    void ClearHotKeys();
    bool available() const { return keys_.available(); }
    /// Whether a registration here holds the value.
    bool registered(int value) const;
    /// Whether another program holds the key: a value registered here does
    /// not count, and neither does one that names no key. The key is taken
    /// for a moment and given back to find out.
    bool heldElsewhere(int value);

    /// Called with the value and the id of a registered key when it is pressed.
    std::function<void(int value, int id)> OnHotKeyPressed;

private:
    struct Entry {
        int value;
        int id;
    };
    void keyPressed(int value);
    int freeId();

    platform::GlobalHotKeys& keys_;
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

} // namespace tilvaro::ui
