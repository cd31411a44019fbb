/*
 * Checks how the places of open sticky notes are saved to an INI file and read back. One test goes
 * through a real file in a temporary folder; the others parse INI text directly to see which
 * entries are accepted. An entry is a note key followed by left, top, width and height, numbered
 * from Note1 under a Count.
 */
#include "core/items/StickyNotePlaces.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace tilvaro;
using tilvaro::testing::TempFolder;

namespace {

const std::string kKey1 = "{11111111-2222-3333-4444-555555555555}";
const std::string kKey2 = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

} // namespace

TEST(StickyNotePlaces, SurviveTheFileInOrder)
{
    TempFolder folder;
    // The Data folder has to be there before the save; asking for the path just puts the name
    // together.
    std::filesystem::create_directory(folder.path() / "Data");
    const std::string path = StickyNotePlacesPath(folder.str(), "nora");
    EXPECT_EQ(path, folder.str() + "Data/nora.notes.ini");
    EXPECT_TRUE(LoadStickyNotePlaces(path).empty()); // no file yet

    // The keys are not in alphabetical order, so an equal result shows that the saved order is
    // kept. A negative left is a valid place.
    const std::vector<StickyNotePlace> places{{kKey2, -40, 700, 211, 159}, {kKey1, 300, 200, 150, 30}};
    ASSERT_TRUE(SaveStickyNotePlaces(path, places));
    EXPECT_EQ(LoadStickyNotePlaces(path), places);

    // The next end of the program with no note open empties the list.
    ASSERT_TRUE(SaveStickyNotePlaces(path, {}));
    EXPECT_TRUE(LoadStickyNotePlaces(path).empty());
}

// Exactly four whole numbers must follow a braced key. Left and top may be negative, but width and
// height must be above 0.
TEST(StickyNotePlaces, DamagedEntriesAreSkipped)
{
    struct Case {
        const char* entry;
        bool kept;
    };
    const Case cases[] = {
        {"{11111111-2222-3333-4444-555555555555},10,20,211,159", true},
        {"{11111111-2222-3333-4444-555555555555},-10,-20,211,159", true},
        {"{11111111-2222-3333-4444-555555555555},10,20,211", false},       // a bound missing
        {"{11111111-2222-3333-4444-555555555555},10,20,211,159,9", false}, // one too many
        {"{11111111-2222-3333-4444-555555555555},10,x,211,159", false},
        {"{11111111-2222-3333-4444-555555555555},10,20,0,159", false}, // no width
        {"{11111111-2222-3333-4444-555555555555},10,20,211,-1", false},
        {"{11111111-2222-3333-4444-555555555555},,20,211,159", false},
        {"not-a-key,10,20,211,159", false},
        {"{11111111-2222-3333-4444-555555555555}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Count is 1 in each case, so an empty result comes from the entry being rejected and not
        // from the list being declared empty.
        const IniFile ini = IniFile::FromText(std::string("[OpenNotes]\nCount=1\nNote1=") + c.entry + "\n");
        EXPECT_EQ(ReadStickyNotePlaces(ini).size(), c.kept ? 1u : 0u) << c.entry;
    }
}

// Reading goes on past a bad entry, and for a repeated key the first one wins: kKey1 stays at 1,2
// and the later 5,5 is dropped. Four entries therefore give two places, in file order.
TEST(StickyNotePlaces, ADamagedEntryLosesOnlyItself)
{
    const IniFile ini = IniFile::FromText("[OpenNotes]\nCount=4\n"
                                          "Note1=" +
                                          kKey1 +
                                          ",1,2,300,200\n"
                                          "Note2=garbage\n"
                                          "Note3=" +
                                          kKey1 +
                                          ",5,5,300,200\n" // the same note again
                                          "Note4=" +
                                          kKey2 + ",7,8,160,40\n");
    const std::vector<StickyNotePlace> expected{{kKey1, 1, 2, 300, 200}, {kKey2, 7, 8, 160, 40}};
    EXPECT_EQ(ReadStickyNotePlaces(ini), expected);
}
