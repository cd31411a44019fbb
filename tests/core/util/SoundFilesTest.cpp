/*
 * Builds small folder trees on disk and checks how sound files are listed and how a setting's text
 * becomes a path. Each test owns a TempFolder standing in for the program folder, with the shipped
 * sounds under Res/Sound, and the tree goes away with it.
 */
#include "core/util/SoundFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace fs = std::filesystem;
using namespace tilvaro;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "tilvaro-sound-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string str() const { return path.string() + "/"; }
    void touch(const std::string& rel) const
    {
        // An ofstream creates no folders, so the parents must exist first.
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << "x";
    }
};

} // namespace

TEST(SoundFiles, ListsWavThenMp3ThenMid)
{
    TempFolder home;
    for (const char* f : {"Res/Sound/b.mp3", "Res/Sound/Z.wav", "Res/Sound/a.WAV", "Res/Sound/tune.mid",
                          "Res/Sound/readme.txt", "Res/Sound/.wav", "Res/Sound/c.Mp3"})
        home.touch(f);
    // Has the right ending but is a folder, so the list must leave it out, as it does .wav and
    // readme.txt.
    fs::create_directories(home.path / "Res/Sound/folder.wav");
    // Within a kind, names sort without regard to case: a.WAV precedes Z.wav, though Z comes
    // before a in ASCII.
    EXPECT_EQ(ListSoundFiles(SoundFolder(home.str())),
              (std::vector<std::string>{"a.WAV", "Z.wav", "b.mp3", "c.Mp3", "tune.mid"}));
    EXPECT_TRUE(ListSoundFiles(home.str() + "missing/").empty());
}

TEST(SoundFiles, ResolvesAPathOrAShippedName)
{
    TempFolder home;
    home.touch("Res/Sound/DefaultAlarm.wav");
    home.touch("elsewhere/own.mp3");
    const std::string own = home.str() + "elsewhere/own.mp3";
    EXPECT_EQ(ResolveSoundFile(home.str(), "DefaultAlarm.wav"), home.str() + "Res/Sound/DefaultAlarm.wav");
    // Blanks and tabs around the text are trimmed before the lookup.
    EXPECT_EQ(ResolveSoundFile(home.str(), "  DefaultAlarm.wav \t"),
              home.str() + "Res/Sound/DefaultAlarm.wav");
    EXPECT_EQ(ResolveSoundFile(home.str(), own), own);
    EXPECT_EQ(ResolveSoundFile(home.str(), " " + own + " "), own);
    EXPECT_EQ(ResolveSoundFile(home.str(), "missing.wav"), std::nullopt);
    EXPECT_EQ(ResolveSoundFile(home.str(), home.str() + "elsewhere/gone.mp3"), std::nullopt);
    EXPECT_EQ(ResolveSoundFile(home.str(), "   "), std::nullopt);
    EXPECT_EQ(ResolveSoundFile(home.str(), ""), std::nullopt);
    // A folder is no sound.
    EXPECT_EQ(ResolveSoundFile(home.str(), home.str() + "elsewhere"), std::nullopt);
}
