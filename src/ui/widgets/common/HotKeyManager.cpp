/*
 * Keeps a list of grabbed key values paired with ids and turns presses from the platform layer
 * into calls that carry both. Adding grabs the key before recording it and removing releases it
 * before erasing it, so the list mirrors what this object holds. Lookups by value or by id are
 * linear searches over that one list.
 */
#include "ui/widgets/common/HotKeyManager.h"

#include "core/tray/HotKeyCodes.h"

#include <algorithm>

namespace tilvaro::ui {

HotKeyManager::HotKeyManager(platform::GlobalHotKeys& keys) : keys_(keys)
{
    keys_.pressed = [this](int value) { keyPressed(value); };
}

HotKeyManager::~HotKeyManager()
{
    ClearHotKeys();
    keys_.pressed = nullptr;
}

int HotKeyManager::freeId()
{
    // Ids stay within 16 bits and are not handed out again while in use.
    for (;;) {
        // The step runs from 1 to 65535 and wraps: 65535 % 65535 + 1 is 1, so 0 stays free to mean
        // "no registration". The loop needs fewer than 65535 live entries to end.
        lastId_ = lastId_ % 0xFFFF + 1;
        const bool used =
            std::any_of(entries_.begin(), entries_.end(), [this](const Entry& e) { return e.id == lastId_; });
        if (!used)
            return lastId_;
    }
}

int HotKeyManager::AddHotKey(int value)
{
    const bool registered =
        std::any_of(entries_.begin(), entries_.end(), [value](const Entry& e) { return e.value == value; });
    if (registered || !keys_.grab(value))
        return 0;
    const int id = freeId();
    entries_.push_back({value, id});
    return id;
}

int HotKeyManager::ChangeHotKey(int id, int value)
{
    if (id == 0 ||
        std::none_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }))
        return 0;
    // The old entry goes first, or AddHotKey would refuse the same value as a duplicate. Callers
    // must keep the returned id, as a new one is drawn.
    RemoveHotKey(id);
    return AddHotKey(value);
}

bool HotKeyManager::RemoveHotKey(int id)
{
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (id == 0 || it == entries_.end())
        return false;
    keys_.release(it->value);
    entries_.erase(it);
    return true;
}

bool HotKeyManager::registered(int value) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [value](const Entry& e) { return e.value == value; });
}

bool HotKeyManager::heldElsewhere(int value)
{
    // A value registered here must leave before the trial grab, because the release below would
    // drop its live registration.
    if (registered(value) || !HotKeyToX(value) || !keys_.available())
        return false;
    if (!keys_.grab(value))
        return true;
    keys_.release(value);
    return false;
}

void HotKeyManager::ClearHotKeys()
{
    while (!entries_.empty())
        RemoveHotKey(entries_.back().id);
}

void HotKeyManager::keyPressed(int value)
{
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [value](const Entry& e) { return e.value == value; });
    if (it != entries_.end() && OnHotKeyPressed)
        OnHotKeyPressed(it->value, it->id);
}

} // namespace tilvaro::ui
