// Where the user's data lives: never in a build tree or an installation only
// because it holds the program's files, so that deleting one keeps the accounts.
#include "core/util/ProgramFolder.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace tilvaro;
using tilvaro::testing::TempFolder;
using tilvaro::testing::WriteBytes;

namespace {

// A folder as the build stages it: the executable's resources beside it.
void StageProgramFiles(const fs::path& folder)
{
    fs::create_directories(folder / "Res");
    fs::create_directories(folder / "mainskins" / "Default");
    WriteBytes((folder / "Res" / "resd.dll").string(), "template");
    WriteBytes((folder / "mainskins" / "Default" / "skin.ini").string(), "[skin]\n");
}

} // namespace

TEST(ProgramFolder, DataLivesInABuildTreeOnlyWhenItIsMarkedPortable)
{
    TempFolder t;
    const fs::path build = t.path() / "build";
    StageProgramFiles(build);
    const std::string buildDir = build.string();
    const std::string buildHome = buildDir + "/";
    struct Case {
        const char* what;
        std::string tilvaroHome, xdgDataHome;
        bool marked;
        std::string expected;
    };
    const Case cases[] = {
        {"a build tree", "", "/x/data", false, "/x/data/tilvaro/"},
        {"a build tree without XDG_DATA_HOME", "", "", false, "/home/u/.local/share/tilvaro/"},
        {"a portable installation", "", "/x/data", true, buildHome},
        {"TILVARO_HOME before the marker", "/my/home", "/x/data", true, "/my/home/"},
        {"TILVARO_HOME before the XDG folder", "/my/home/", "/x/data", false, "/my/home/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(build / kPortableMarker, ec);
        if (c.marked)
            WriteBytes((build / kPortableMarker).string(), "");
        EXPECT_EQ(IsPortableInstallation(buildDir), c.marked);
        const ProgramFolderInputs in{c.tilvaroHome, buildDir, c.xdgDataHome, "/home/u"};
        EXPECT_EQ(ResolveProgramFolder(in), c.expected);
        // The resources still come from the build tree.
        EXPECT_EQ(ResolveResourceSource(in), buildHome);
    }
}

TEST(ProgramFolder, AFolderAwayFromTheBuildTreeIsFilledWithItsResourcesOnly)
{
    TempFolder t;
    const fs::path build = t.path() / "build";
    StageProgramFiles(build);
    // What a user's start left in the build tree before is not carried over.
    WriteBytes((build / "config.ini").string(), "[FORM]\r\n");
    fs::create_directories(build / "Data");
    WriteBytes((build / "Data" / "anna.qvdat").string(), "data");

    const ProgramFolderInputs in{"", build.string(), (t.path() / "xdg").string(), "/home/u"};
    const std::string home = ResolveProgramFolder(in);
    ASSERT_EQ(home, (t.path() / "xdg" / "tilvaro").string() + "/");
    ASSERT_TRUE(EnsureProgramFolder(home, ResolveResourceSource(in)));
    EXPECT_TRUE(HoldsProgramFiles(home));
    EXPECT_FALSE(fs::exists(fs::path(home) / "config.ini"));
    EXPECT_FALSE(fs::exists(fs::path(home) / "Data"));

    // Deleting the build tree leaves the folder whole.
    fs::remove_all(build);
    EXPECT_TRUE(HoldsProgramFiles(home));
}
