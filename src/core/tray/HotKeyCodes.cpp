/*
 * Translates a stored hot key value into an X keysym with its modifier mask, and into menu text.
 * Both public functions split the value the same way: the low byte goes through keyOf, the bits
 * above it are tested one modifier at a time. HotKeyText first asks HotKeyToX whether the value is
 * acceptable, so a value has a text exactly when it can be turned into a grab.
 */
#include "core/tray/HotKeyCodes.h"

#include <array>

namespace tilvaro {

namespace {

struct KeyEntry {
    int vk;
    std::uint32_t keysym;
    const char* name;
};

// Virtual keys without a digit, letter, function or keypad run (those are
// computed below); keysyms from X11/keysymdef.h.
constexpr std::array kKeys{
    KeyEntry{0x08, 0xff08, "BkSp"},  KeyEntry{0x09, 0xff09, "Tab"},         KeyEntry{0x0D, 0xff0d, "Enter"},
    KeyEntry{0x13, 0xff13, "Pause"}, KeyEntry{0x1B, 0xff1b, "Esc"},         KeyEntry{0x20, 0x0020, "Space"},
    KeyEntry{0x21, 0xff55, "PgUp"},  KeyEntry{0x22, 0xff56, "PgDn"},        KeyEntry{0x23, 0xff57, "End"},
    KeyEntry{0x24, 0xff50, "Home"},  KeyEntry{0x25, 0xff51, "Left"},        KeyEntry{0x26, 0xff52, "Up"},
    KeyEntry{0x27, 0xff53, "Right"}, KeyEntry{0x28, 0xff54, "Down"},        KeyEntry{0x2C, 0xff61, "PrtSc"},
    KeyEntry{0x2D, 0xff63, "Ins"},   KeyEntry{0x2E, 0xffff, "Del"},         KeyEntry{0x6A, 0xffaa, "Num *"},
    KeyEntry{0x6B, 0xffab, "Num +"}, KeyEntry{0x6D, 0xffad, "Num -"},       KeyEntry{0x6E, 0xffae, "Num Del"},
    KeyEntry{0x6F, 0xffaf, "Num /"}, KeyEntry{0x91, 0xff14, "Scroll Lock"}, KeyEntry{0xBA, 0x003b, ";"},
    KeyEntry{0xBB, 0x003d, "="},     KeyEntry{0xBC, 0x002c, ","},           KeyEntry{0xBD, 0x002d, "-"},
    KeyEntry{0xBE, 0x002e, "."},     KeyEntry{0xBF, 0x002f, "/"},           KeyEntry{0xC0, 0x0060, "`"},
    KeyEntry{0xDB, 0x005b, "["},     KeyEntry{0xDC, 0x005c, "\\"},          KeyEntry{0xDD, 0x005d, "]"},
    KeyEntry{0xDE, 0x0027, "'"},
};

struct KeyInfo {
    std::uint32_t keysym;
    std::string name;
};

// The computed ranges and the table share no code, so the order of the tests does not affect the
// result. A code found in neither gives nullopt, which is how HotKeyToX comes to refuse it.
std::optional<KeyInfo> keyOf(int vk)
{
    if (vk >= '0' && vk <= '9') // XK_0..XK_9 equal their characters
        return KeyInfo{static_cast<std::uint32_t>(vk), std::string(1, static_cast<char>(vk))};
    // For 'A' (0x41) the keysym is 0x61, while the name keeps the capital "A".
    if (vk >= 'A' && vk <= 'Z') // the lower-case keysym names the key
        return KeyInfo{static_cast<std::uint32_t>(vk - 'A' + 'a'), std::string(1, static_cast<char>(vk))};
    if (vk >= 0x60 && vk <= 0x69) // VK_NUMPAD0.. -> XK_KP_0..
        return KeyInfo{static_cast<std::uint32_t>(0xffb0 + vk - 0x60), "Num " + std::to_string(vk - 0x60)};
    // For example, 0x77 is 7 past the start, giving keysym 0xffc5 and the name "F8".
    if (vk >= 0x70 && vk <= 0x87) // VK_F1..VK_F24 -> XK_F1..XK_F24
        return KeyInfo{static_cast<std::uint32_t>(0xffbe + vk - 0x70), "F" + std::to_string(vk - 0x70 + 1)};
    for (const KeyEntry& k : kKeys) {
        if (k.vk == vk)
            return KeyInfo{k.keysym, k.name};
    }
    return std::nullopt;
}

// Comes to 0x1E0FF; bits 0x100 to 0x1000 lie between key and modifiers and make a value
// unacceptable.
constexpr int kKnownBits = 0xFF | kHotKeyShift | kHotKeyCtrl | kHotKeyAlt | kHotKeyWin;

} // namespace

std::optional<XKeyGrab> HotKeyToX(int value)
{
    if (value <= 0 || (value & ~kKnownBits) != 0)
        return std::nullopt;
    // A modifier alone, such as 0x2000, passes the test above but has key code 0 and is refused
    // here.
    const auto key = keyOf(value & 0xFF);
    if (!key)
        return std::nullopt;
    XKeyGrab grab;
    grab.keysym = key->keysym;
    if (value & kHotKeyShift)
        grab.modifiers |= kXShiftMask;
    if (value & kHotKeyCtrl)
        grab.modifiers |= kXControlMask;
    if (value & kHotKeyAlt)
        grab.modifiers |= kXMod1Mask;
    if (value & kHotKeyWin)
        grab.modifiers |= kXMod4Mask;
    return grab;
}

std::string HotKeyText(int value)
{
    if (!HotKeyToX(value))
        return {};
    std::string text;
    if (value & kHotKeyShift)
        text += "Shift+";
    if (value & kHotKeyCtrl)
        text += "Ctrl+";
    if (value & kHotKeyAlt)
        text += "Alt+";
    if (value & kHotKeyWin)
        text += "Win+";
    // The dereference relies on the HotKeyToX test above, which has already found this same low
    // byte in keyOf.
    return text + keyOf(value & 0xFF)->name;
}

} // namespace tilvaro
