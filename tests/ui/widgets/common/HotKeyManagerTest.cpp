/*
 * Checks the bookkeeping between hot key values, the ids handed out for them and the keys actually
 * grabbed. A fake plays the system's part: it refuses chosen keys, delivers presses and lists what
 * is grabbed and released. An id of 0 stands for failure throughout.
 */
#include "ui/widgets/common/HotKeyManager.h"

#include "support/FakeGlobalHotKeys.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using tilvaro::test::FakeGlobalHotKeys;
using tilvaro::ui::HotKeyManager;

namespace {

// Keeps the reported presses in order. The callback holds a pointer to this object, so it must
// stay in place while keys are pressed.
struct Recorder {
    std::vector<std::pair<int, int>> presses; // value, id
    void attach(HotKeyManager& m)
    {
        m.OnHotKeyPressed = [this](int value, int id) { presses.emplace_back(value, id); };
    }
};

} // namespace

TEST(HotKeyManager, RegistersReportsAndRefuses)
{
    FakeGlobalHotKeys keys;
    keys.takenElsewhere = {0x4000 | 'Q'};
    HotKeyManager manager(keys);
    Recorder rec;
    rec.attach(manager);

    const int show = manager.AddHotKey(16503);
    const int note = manager.AddHotKey(119);
    EXPECT_NE(show, 0);
    EXPECT_NE(note, 0);
    EXPECT_NE(show, note);
    EXPECT_EQ(manager.AddHotKey(119), 0);          // the same key twice
    EXPECT_EQ(manager.AddHotKey(0x4000 | 'Q'), 0); // another program's
    EXPECT_EQ(manager.AddHotKey(0x4000), 0);       // no key

    keys.press(16503);
    keys.press(119);
    // A refused key must not be reported, so the record below has two entries.
    keys.press(0x4000 | 'Q');
    EXPECT_EQ(rec.presses, (std::vector<std::pair<int, int>>{{16503, show}, {119, note}}));
}

TEST(HotKeyManager, ChangeAndRemoveGiveTheOldKeyBack)
{
    FakeGlobalHotKeys keys;
    HotKeyManager manager(keys);
    Recorder rec;
    rec.attach(manager);
    const int id = manager.AddHotKey(117);
    const int other = manager.AddHotKey(118);

    // Moves F6 (117, or 0x75) to Ctrl+F6. The returned id is the one to use from now on.
    const int changed = manager.ChangeHotKey(id, 0x4000 | 0x75);
    ASSERT_NE(changed, 0);
    keys.press(117);
    keys.press(0x4000 | 0x75);
    EXPECT_EQ(rec.presses, (std::vector<std::pair<int, int>>{{0x4000 | 0x75, changed}}));
    EXPECT_EQ(keys.grabbed.count(117), 0u);

    EXPECT_EQ(manager.ChangeHotKey(0, 119), 0);    // id 0 changes nothing
    EXPECT_EQ(manager.ChangeHotKey(9999, 119), 0); // nor does an unknown one
    EXPECT_EQ(keys.grabbed.count(119), 0u);
    // A change to a key that cannot be had still gives the old one back.
    EXPECT_EQ(manager.ChangeHotKey(other, 0x4000 | 0x75), 0);
    // The old key is released before the new one is tried, so a failed change leaves the id
    // without a key, and removing it below returns false.
    EXPECT_EQ(keys.grabbed.count(118), 0u);

    EXPECT_FALSE(manager.RemoveHotKey(other)); // already gone
    EXPECT_TRUE(manager.RemoveHotKey(changed));
    EXPECT_TRUE(keys.grabbed.empty());
}

TEST(HotKeyManager, ReleasesEverythingWhenDestroyed)
{
    FakeGlobalHotKeys keys;
    {
        // The inner block ends the manager's life while the fake lives on to be examined.
        HotKeyManager manager(keys);
        manager.AddHotKey(117);
        manager.AddHotKey(118);
        manager.AddHotKey(119);
    }
    EXPECT_TRUE(keys.grabbed.empty());
    EXPECT_EQ(keys.released, (std::vector<int>{119, 118, 117})); // last first
    keys.press(117);                                             // no manager left to call
}
