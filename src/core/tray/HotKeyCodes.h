#pragma once
// Hot key values as the settings keep them: a virtual key code in the low
// byte, plus 0x2000 for Shift, 0x4000 for Ctrl, 0x8000 for Alt and 0x10000 for
// the Windows (super) key. The X window system grabs keys by keysym and
// modifier mask; the one table in HotKeyCodes.cpp maps each virtual key the
// program accepts to its keysym and to the name menus show.
#include <cstdint>
#include <optional>
#include <string>

namespace tilvaro {

inline constexpr int kHotKeyShift = 0x2000;
inline constexpr int kHotKeyCtrl = 0x4000;
inline constexpr int kHotKeyAlt = 0x8000;
inline constexpr int kHotKeyWin = 0x10000;

// The core X modifier masks (X11/X.h), which never change.
inline constexpr std::uint16_t kXShiftMask = 1 << 0;
inline constexpr std::uint16_t kXLockMask = 1 << 1;
inline constexpr std::uint16_t kXControlMask = 1 << 2;
inline constexpr std::uint16_t kXMod1Mask = 1 << 3; // Alt
inline constexpr std::uint16_t kXMod4Mask = 1 << 6; // Super

/// What to grab for a hot key.
struct XKeyGrab {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;
    friend bool operator==(const XKeyGrab&, const XKeyGrab&) = default;
};

/// The keysym and modifier mask of a hot key value; nothing for 0, for a
/// virtual key the table does not know (modifier keys alone among them) and
/// for bits outside the virtual key and the four modifiers.
std::optional<XKeyGrab> HotKeyToX(int value);

/// The value's text as menus show it: the modifiers as "Shift+", "Ctrl+",
/// "Alt+", "Win+" in that order, then the key's name ("Ctrl+F8", "F6",
/// "Shift+Ctrl+A"). Empty for a value HotKeyToX refuses.
std::string HotKeyText(int value);

} // namespace tilvaro
