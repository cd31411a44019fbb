/*
 * Tests the desktop clock window: its picture, scaling, fades, minute check and closing. The
 * window asks a callback for the time, and that callback returns the fixture's now, so tests move
 * now and call checkMinute or watchForJumps instead of waiting. composed is the picture at full
 * size and picture the scaled one that is shown. Settings are filled in before created, or
 * followed by RefreshClock when changed later.
 */
#include "ui/widgets/desktop/DeskClockWindow.h"

#include "support/FakeDesktopPinning.h"
#include "ui/widgets/common/MessageBox.h"

#include <QPointer>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;

namespace {

class DeskClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBox::reset();
        MessageBox::setUnattended(true);
        folder = dir.path().toStdString() + "/";
        // The copy lets a test delete a digit picture without touching the staged skins.
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
    }
    void TearDown() override
    {
        // Must happen before the members the window refers to are destroyed; after a finished
        // close the pointer may be null, which is harmless.
        delete window.data();
        MessageBox::setUnattended(false);
        MessageBox::reset();
    }
    DeskClockWindow* created()
    {
        window = new DeskClockWindow(settings, folder, pinning, [this] { return now; });
        window->create();
        window->finishFadeIn();
        return window;
    }

    QTemporaryDir dir;
    std::string folder;
    Settings settings;
    DateTime now = *DateTime::make(2024, 3, 5, 9, 5, 10);
    tilvaro::testing::FakeDesktopPinning pinning;
    QPointer<DeskClockWindow> window;
};

} // namespace

TEST_F(DeskClockTest, ShowsTheSkinAtItsSizeAndFadesInSteps)
{
    settings.ClockAlphaValue = 255;
    created();
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::shownTexts().join("|").toStdString();
    EXPECT_EQ(window->picture().size(), QSize(200, 78));
    // After 1 the alpha goes to 50 and on in steps of 25. The step after 250 would be 275 and is
    // cut to ClockAlphaValue, 255.
    EXPECT_EQ(window->presentedAlphas(),
              (std::vector<int>{1, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255}));
    EXPECT_EQ(pinning.modes, std::vector<int>{1});
    EXPECT_EQ(pinning.mouseThrough, std::vector<bool>{false});
    EXPECT_EQ(window->shownMinute(), "2024-03-05 09:05");

    // The sizes are percentages of 200 x 78, rounded to whole pixels: 25 % gives 50 x 19.5, shown
    // as 50 x 20, and 1 % gives 2 x 0.78, shown as 2 x 1.
    for (auto [percent, size] : {std::pair{1, QSize(2, 1)}, std::pair{25, QSize(50, 20)},
                                 std::pair{150, QSize(300, 117)}, std::pair{800, QSize(1600, 624)}}) {
        settings.ClockSizePercent = percent;
        window->RefreshClock();
        EXPECT_EQ(window->picture().size(), size) << percent;
        EXPECT_EQ(window->composed().size(), QSize(200, 78)) << "composed at 100 %, then scaled";
    }
}

TEST_F(DeskClockTest, RecomposesOnlyWhenTheMinuteTurnsOrTheClockJumps)
{
    created();
    // Creation has already composed the picture, so the test counts from here.
    const int first = window->recompositions();
    now = now.addSeconds(40); // 09:05:50
    EXPECT_FALSE(window->checkMinute());
    now = now.addSeconds(10); // 09:06:00
    EXPECT_TRUE(window->checkMinute());
    // The minute was taken over by the call before, so asking again within it composes nothing.
    EXPECT_FALSE(window->checkMinute());
    EXPECT_EQ(window->recompositions(), first + 1);
    const QImage before = window->composed();
    now = now.addSeconds(3 * 3600); // the clock is set forward
    // Three hours after 09:06 is 12:06; the jump is picked up here without a call to checkMinute.
    window->watchForJumps();
    EXPECT_EQ(window->shownMinute(), "2024-03-05 12:06");
    EXPECT_NE(window->composed(), before);
}

TEST_F(DeskClockTest, TwelveAndTwentyFourHoursDiffer)
{
    // The hour must read differently in the two modes: 13 against 1. A time such as 11:07 would
    // have the same digits in both.
    now = *DateTime::make(2024, 3, 5, 13, 7);
    settings.b24HourTime = true;
    created();
    const QImage h24 = window->composed();
    settings.b24HourTime = false;
    window->RefreshClock();
    EXPECT_NE(window->composed(), h24);
}

TEST_F(DeskClockTest, MissingDigitShowsOnlyThePlateAndTellsTheFile)
{
    // 07:07 has the digits 0, 7, 0, 7, so the missing picture is needed twice, at indexes 1 and 3.
    now = *DateTime::make(2024, 3, 5, 7, 7);
    fs::remove(fs::path(folder) / "PluginSkins/MiniClock/myGlass/7.png");
    created();
    bool told = false;
    // Only the start and end of the text are compared, as the path between them lies in a
    // temporary folder.
    for (const QString& t : MessageBox::shownTexts())
        told |= t.startsWith(QStringLiteral("未找到文件 \"")) && t.endsWith(QStringLiteral("7.png\""));
    EXPECT_TRUE(told) << MessageBox::shownTexts().join("|").toStdString();
    // Both 7s show the plate alone, as the blank that 12-hour mode uses for
    // a leading 0 does.
    ClockSkinPictures skin = LoadClockSkinPictures(folder + "PluginSkins/MiniClock/myGlass/");
    desk::ClockDigits blank = desk::DigitsOf(now, true);
    // 10 is the index of the blank. The skin is loaded after the deletion and lacks the 7 as well,
    // so the expected picture must not ask for it.
    blank.digits[1] = blank.digits[3] = 10;
    EXPECT_EQ(window->composed(), ComposeClockPicture(skin, blank));
}

TEST_F(DeskClockTest, MissingSkinFallsBackAndCloseFadesInStepsOf10)
{
    settings.ClockSkinName = "Gone";
    created();
    EXPECT_TRUE(MessageBox::shownTexts().contains("Cannot find the selected skin."));
    EXPECT_EQ(settings.ClockSkinName, "myGlass");
    const size_t before = window->presentedAlphas().size();
    QPointer<DeskClockWindow> w = window;
    w->closeByUser();
    EXPECT_FALSE(settings.bShowDeskClock);
    const std::vector<int> tail(w->presentedAlphas().begin() + static_cast<long>(before),
                                w->presentedAlphas().end());
    // From 245 down to 5 in steps of 10 makes (245 - 5) / 10 + 1 = 25 alphas.
    ASSERT_EQ(tail.size(), 25u);
    EXPECT_EQ(tail.front(), 245);
    EXPECT_EQ(tail.back(), 5);
    const IniFile ini(folder + "config.ini");
    // The default of -1 would show up here if the close had not written the key.
    EXPECT_EQ(ini.readInteger("DESKCLOCK", "Left", -1), 5);
}
