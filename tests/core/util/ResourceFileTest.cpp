/*
 * Checks which paths a resource read accepts and which strings may serve as a skin folder's name.
 * The read test reuses one temporary folder and one problem string, so its steps depend on their
 * order. A refused file gives no value and a message that names its path, while an absent file
 * gives no value and an empty message.
 */
#include "core/util/ResourceFile.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tilvaro;
using tilvaro::testing::TempFolder;
using tilvaro::testing::WriteBytes;

TEST(ResourceFile, OnlyAnOrdinaryFileOfASaneSizeIsRead)
{
    TempFolder dir;
    WriteBytes(dir.file("bg.png"), "picture");
    // Starts non-empty to prove that a successful read clears the string.
    std::string problem = "stale";
    EXPECT_EQ(ReadResourceFile(dir.file("bg.png"), ResourceKind::Picture, &problem), "picture");
    EXPECT_EQ(problem, "");

    // Missing: nothing, and nothing to tell beyond the file's absence.
    EXPECT_EQ(ReadResourceFile(dir.file("gone.png"), ResourceKind::Picture, &problem), std::nullopt);
    EXPECT_EQ(problem, "");

    // A named pipe with no writer would block an ordinary open for good.
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.png"));
    // One byte past the picture limit; resize_file extends the file without writing a big buffer.
    // The sound read at the end uses this same enlarged file.
    std::filesystem::resize_file(dir.file("bg.png"), MaxResourceSize(ResourceKind::Picture) + 1);
    for (const std::string& refused :
         {dir.file("pipe.png"), dir.file("folder.png"), std::string("/dev/zero"), dir.file("bg.png")}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(ReadResourceFile(refused, ResourceKind::Picture, &problem), std::nullopt);
        EXPECT_NE(problem.find(refused), std::string::npos) << problem;
    }
    // A sound may be larger than a picture.
    EXPECT_TRUE(ReadResourceFile(dir.file("bg.png"), ResourceKind::Sound).has_value());
}

TEST(ResourceFile, ASkinNameIsOneFolderName)
{
    for (const char* good : {"Longhorn", "My Skin", "..skin", "skin.v2"})
        EXPECT_TRUE(IsSkinFolderName(good)) << good;
    for (const char* bad : {"", ".", "..", "../../../../evilskin", "a/b", "/etc", "..\\..\\evil", "skin/"})
        EXPECT_FALSE(IsSkinFolderName(bad)) << bad;
    // The explicit length keeps the NUL inside the view; built from the bare literal, it would end
    // after the "a".
    EXPECT_FALSE(IsSkinFolderName(std::string_view("a\0b", 3)));
}
