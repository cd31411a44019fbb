#include "core/tray/HotKeyCodes.h"

#include <gtest/gtest.h>

using tilvaro::HotKeyText;
using tilvaro::HotKeyToX;
using tilvaro::XKeyGrab;

TEST(HotKeyCodes, ValuesBecomeKeysymsModifiersAndText)
{
    struct Case {
        int value;
        std::uint32_t keysym;
        std::uint16_t modifiers;
        const char* text;
    };
    const Case cases[] = {
        // The four defaults.
        {16503, 0xffc5, 4, "Ctrl+F8"},
        {119, 0xffc5, 0, "F8"},
        {117, 0xffc3, 0, "F6"},
        {118, 0xffc4, 0, "F7"},
        // Every modifier, in the order menus write them.
        {0x2000 | 0x4000 | 0x8000 | 'A', 'a', 1 | 4 | 8, "Shift+Ctrl+Alt+A"},
        {0x10000 | 'Z', 'z', 64, "Win+Z"},
        {0x8000 | '0', '0', 8, "Alt+0"},
        // The ends of the runs and some single keys.
        {0x70, 0xffbe, 0, "F1"},
        {0x87, 0xffd5, 0, "F24"},
        {0x60, 0xffb0, 0, "Num 0"},
        {0x69, 0xffb9, 0, "Num 9"},
        {0x22, 0xff56, 0, "PgDn"},
        {0x2E, 0xffff, 0, "Del"},
        {0x20, 0x20, 0, "Space"},
        {0x4000 | 0xBD, '-', 4, "Ctrl+-"},
        {0xDE, '\'', 0, "'"},
    };
    for (const Case& c : cases) {
        const auto grab = HotKeyToX(c.value);
        ASSERT_TRUE(grab.has_value()) << c.value;
        EXPECT_EQ(*grab, (XKeyGrab{c.keysym, c.modifiers})) << c.value;
        EXPECT_EQ(HotKeyText(c.value), c.text) << c.value;
    }
}

TEST(HotKeyCodes, RefusesWhatCannotBeGrabbed)
{
    const int refused[] = {
        0,              // no shortcut
        -1,             // negative
        0x4000,         // Ctrl alone, no key
        0x10,           // VK_SHIFT: a modifier key is no hot key
        0x4000 | 0xFF,  // no such virtual key
        0x1000 | 0x77,  // a bit outside the key and the modifiers
        0x20000 | 0x77, // likewise above the Windows key
    };
    for (int value : refused) {
        EXPECT_FALSE(HotKeyToX(value).has_value()) << value;
        EXPECT_EQ(HotKeyText(value), "") << value;
    }
}
