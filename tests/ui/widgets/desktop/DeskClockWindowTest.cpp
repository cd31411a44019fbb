/*
 * Drives the desktop clock window without waiting for real time: a lambda over a test variable
 * supplies the time, a fake alarm rings when told to, and a fake pinning object records the modes
 * it is given. A window is created and its fade-in finished at once; then the time or the settings
 * change, followed by a ring, a RefreshClock or a menu action. Results are read from the recorded
 * alphas, the picture composed at 100 %, the scaled picture and the settings written back. Skin
 * files are altered before the window that should load them is created.
 */
#include "ui/widgets/desktop/DeskClockWindow.h"

#include "support/FakeDesktopPinning.h"
#include "support/FakeMinuteAlarm.h"
#include "ui/widgets/common/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;

namespace {

// Holds what the window under test refers to. The window writes menu choices back into `settings`
// and reads `now` through a lambda, so a test steers it by assigning these members, before or
// after creation.
class DeskClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message box keeps its record across tests, so it is reset on both sides of a test to
        // keep one test's messages out of the next one's counts.
        MessageBox::reset();
        MessageBox::setUnattended(true);
        // The trailing slash matters, since tests build paths by plain appending, as in folder +
        // "config.ini". The skins are copied here so that a test can remove or add pictures
        // without changing the staged ones.
        folder = dir.path().toStdString() + "/";
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
    }
    void TearDown() override
    {
        // The window goes while the settings and the time its lambda reads still exist. If a test
        // has deleted it already, the QPointer is null and this does nothing.
        delete window.data();
        MessageBox::setUnattended(false);
        MessageBox::reset();
    }
    // Takes the raw alarm pointer before the alarm moves into the window; afterwards `fake` is
    // empty. The fade-in is finished inside the call, so the window comes back at its final alpha
    // with the alarm running. A second call overwrites `window` without deleting the old one,
    // which is why the loops below delete it themselves.
    DeskClockWindow* created()
    {
        auto fake = std::make_unique<tilvaro::testing::FakeMinuteAlarm>();
        alarm = fake.get();
        window = new DeskClockWindow(
            settings, folder, pinning, [this] { return now; }, std::move(fake));
        window->create();
        window->finishFadeIn();
        return window;
    }

    QTemporaryDir dir;
    std::string folder;
    Settings settings;
    // Ten seconds past 09:05 on a Tuesday, which leaves 50 seconds before the shown minute turns.
    DateTime now = *DateTime::make(2024, 3, 5, 9, 5, 10);
    tilvaro::testing::FakeDesktopPinning pinning;
    QPointer<DeskClockWindow> window;
    tilvaro::testing::FakeMinuteAlarm* alarm = nullptr; // owned by the window
};

// Finds an entry by its exact text, and gives null when none matches. Callers use the result at
// once, so the texts here must stay in step with the menu's.
QAction* Item(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST_F(DeskClockTest, ShowsTheSkinAtItsSizeAndFadesInSteps)
{
    // The fade starts at 1, goes from 50 to 250 in steps of 25 and ends on this value, giving
    // eleven alphas.
    settings.ClockAlphaValue = 255;
    created();
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::shownTexts().join("|").toStdString();
    EXPECT_EQ(window->picture().size(), QSize(200, 78));
    EXPECT_EQ(window->presentedAlphas(),
              (std::vector<int>{1, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255}));
    EXPECT_EQ(pinning.modes, std::vector<int>{1});
    EXPECT_EQ(pinning.mouseThrough, std::vector<bool>{false});
    EXPECT_EQ(window->shownMinute(), "2024-03-05 09:05");

    // Sizes are 200 x 78 times the percentage, rounded to the nearest pixel: 25 % of 78 is 19.5
    // and gives 20, and 1 % is 0.78 and gives 1. Cutting the fraction off would leave the 1 %
    // clock without any height.
    for (auto [percent, size] : {std::pair{1, QSize(2, 1)}, std::pair{25, QSize(50, 20)},
                                 std::pair{150, QSize(300, 117)}, std::pair{800, QSize(1600, 624)}}) {
        settings.ClockSizePercent = percent;
        window->RefreshClock();
        EXPECT_EQ(window->picture().size(), size) << percent;
        EXPECT_EQ(window->composed().size(), QSize(200, 78)) << "composed at 100 %, then scaled";
    }
}

TEST_F(DeskClockTest, TheMinuteAlarmRedrawsOnceWhenTheShownMinuteChanges)
{
    settings.ClockAlphaValue = 200;
    created();
    ASSERT_TRUE(alarm->running) << "the alarm runs from the end of the fade-in";
    // Both counts are taken after the fade-in, so that the checks below see just what the rings
    // add.
    const int first = window->recompositions();
    const size_t presented = window->presentedAlphas().size();

    now = now.addSeconds(40); // 09:05:50: a ring within the minute changes nothing
    alarm->ring();
    EXPECT_EQ(window->recompositions(), first);
    now = now.addSeconds(10); // 09:06:00
    alarm->ring();
    alarm->ring(); // a second ring for the same minute
    EXPECT_EQ(window->recompositions(), first + 1);
    EXPECT_EQ(window->shownMinute(), "2024-03-05 09:06");
    // The new minute is presented once, straight at the set alpha of 200, with no second fade.
    ASSERT_EQ(window->presentedAlphas().size(), presented + 1);
    EXPECT_EQ(window->presentedAlphas().back(), 200);

    // The wall clock set three hours on (or a resume): the alarm rings at
    // once and the picture follows.
    const QImage before = window->composed();
    // From 09:06:00 this leads to 12:06:00. The minute within the hour stays 6, so comparing that
    // number alone would miss the change.
    now = now.addSeconds(3 * 3600);
    alarm->ring();
    EXPECT_EQ(window->shownMinute(), "2024-03-05 12:06");
    EXPECT_NE(window->composed(), before);
}

// A screen reader reads the time off the clock, and the minute it turns to.
TEST_F(DeskClockTest, ItsAccessibleNameIsTheTimeItShows)
{
    settings.b24HourTime = false;
    created();
    // The interface is fetched once and asked again after each change, so the name has to follow
    // the clock and not be fixed when the interface is made.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.data());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "9:05 AM, Tuesday");
    now = *DateTime::make(2024, 3, 5, 21, 6);
    alarm->ring();
    EXPECT_EQ(a->text(QAccessible::Name), "9:06 PM, Tuesday");
    // The minute stays 21:06 here, and a ring within the shown minute redraws nothing, so the
    // changed setting is applied through RefreshClock.
    settings.b24HourTime = true;
    window->RefreshClock();
    EXPECT_EQ(a->text(QAccessible::Name), "21:06, Tuesday");
    EXPECT_EQ(window->windowTitle(), "Tilvaro Desktop Clock") << "the window keeps its title";
}

TEST_F(DeskClockTest, AMinuteThatTurnsDuringTheFadeInShowsWhenItEnds)
{
    // The window is built by hand instead of through created(), because the time has to move
    // between create() and the end of the fade-in. One second takes 09:05:59 to 09:06:00 while the
    // alarm is not yet running. No ring is sent, so finishFadeIn itself has to bring the picture
    // up to date.
    now = *DateTime::make(2024, 3, 5, 9, 5, 59);
    auto fake = std::make_unique<tilvaro::testing::FakeMinuteAlarm>();
    alarm = fake.get();
    window = new DeskClockWindow(
        settings, folder, pinning, [this] { return now; }, std::move(fake));
    window->create();
    EXPECT_FALSE(alarm->running);
    now = now.addSeconds(1);
    window->finishFadeIn();
    EXPECT_TRUE(alarm->running);
    EXPECT_EQ(window->shownMinute(), "2024-03-05 09:06");
}

TEST_F(DeskClockTest, AtMidnightTheWeekdayAndTheDigitsTurnTogether)
{
    for (bool h24 : {true, false}) {
        SCOPED_TRACE(h24 ? "24 hours" : "12 hours");
        settings.b24HourTime = h24;
        // Two seconds later it is 00:00:00 on Wednesday the 6th. In 12-hour mode the same step
        // also turns PM into AM, which is why both modes are run.
        now = *DateTime::make(2024, 3, 5, 23, 59, 58); // a Tuesday
        created();
        const ClockSkinPictures skin = LoadClockSkinPictures(folder + "PluginSkins/MiniClock/myGlass/");
        const QImage tuesday = window->composed();
        now = now.addSeconds(2);
        alarm->ring();
        // The expected picture is composed from the same skin and the new time, then compared
        // whole. A weekday left behind by the digits, or the reverse, would show as a difference.
        const desk::ClockDigits d = desk::DigitsOf(now, h24);
        EXPECT_EQ(d.weekday, 4) << "Wednesday";
        EXPECT_EQ(window->shownMinute(), "2024-03-06 00:00");
        EXPECT_EQ(window->composed(), ComposeClockPicture(skin, d));
        // Weekdays count from 1 for Sunday while the pictures are indexed from 0, so Wednesday is
        // day 4 and weekdays[3].
        const QRect weekday(QPoint(skin.keys.weekLeft, skin.keys.weekTop), skin.weekdays[3].size());
        EXPECT_NE(window->composed().copy(weekday), tuesday.copy(weekday)) << "the weekday picture changed";
        if (!h24) {
            const QRect half(QPoint(skin.keys.apmLeft, skin.keys.apmTop), skin.am.size());
            EXPECT_NE(window->composed().copy(half), tuesday.copy(half)) << "PM became AM";
        }
        // The next round's created() overwrites the pointer, so this window has to go first. After
        // the last round the QPointer is null and TearDown finds nothing to delete.
        delete window.data();
    }
}

TEST_F(DeskClockTest, MenuChangesSizeHoursAndSkinAtOnce)
{
    now = *DateTime::make(2024, 3, 5, 13, 7);
    created();
    // A place of the test's own choosing, so that the check after the skin change can tell a kept
    // position from a default one.
    window->move(300, 200);
    QMenu* menu = window->makeMenu(window);
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Skins", "Style", "24 Hour Time", "Size", "Properties", "-", "Close"}));
    EXPECT_FALSE(Item(menu, "Properties")->isEnabled()) << "waits for the options dialog";

    // The menu is never opened on screen, so the test emits the signal itself. The check marks are
    // brought in line with the settings on this signal, and it is emitted again below once the
    // size has changed.
    emit menu->aboutToShow();
    QAction* h24 = Item(menu, "24 Hour Time");
    EXPECT_TRUE(h24->isChecked());
    const QImage before = window->picture();
    h24->trigger();
    EXPECT_FALSE(settings.b24HourTime);
    EXPECT_NE(window->picture(), before) << "12-hour digits and PM at once";

    // The entries are triggered on a submenu that is not showing. 400 % of 200 x 78 gives 800 x
    // 312, and 25 % gives 50 x 20 after rounding.
    QMenu* size = Item(menu, "Size")->menu();
    Item(size, "400 %")->trigger();
    EXPECT_EQ(settings.ClockSizePercent, 400);
    EXPECT_EQ(window->picture().size(), QSize(800, 312));
    Item(size, "25 %")->trigger();
    EXPECT_EQ(window->picture().size(), QSize(50, 20));
    emit menu->aboutToShow();
    EXPECT_TRUE(Item(size, "25 %")->isChecked());
    EXPECT_FALSE(Item(size, "400 %")->isChecked());

    QMenu* skins = Item(menu, "Skins")->menu();
    // The submenu has an aboutToShow of its own, apart from the one of the menu that holds it.
    emit skins->aboutToShow();
    EXPECT_TRUE(Item(skins, "myGlass")->isChecked());
    const QImage glass = window->composed();
    Item(skins, "Paper")->trigger();
    EXPECT_EQ(settings.ClockSkinName, "Paper");
    EXPECT_NE(window->composed(), glass);
    EXPECT_EQ(window->pos(), QPoint(300, 200)) << "the position is written and read back";
    delete menu;
}

TEST_F(DeskClockTest, DragsUnlessLocked)
{
    created();
    window->move(100, 100);
    const QPoint grab(10, 10);
    // Presses at `grab`, moves by the given offset and releases. The move event is built by hand
    // so that it carries the left button as held while its own button is NoButton, as Qt has it
    // for moves. Its global point is worked out from where the window stands before the drag.
    const auto dragBy = [this, grab](QPoint by) {
        QTest::mousePress(window, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + by), QPointF(window->mapToGlobal(grab + by)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(window, Qt::LeftButton, {}, grab + by);
    };
    // From (100, 100) a drag by (30, 20) ends at (130, 120). The same drag after locking must
    // leave it there.
    dragBy(QPoint(30, 20));
    EXPECT_EQ(window->pos(), QPoint(130, 120));
    QMenu* style = window->makeStyleMenu(window);
    Item(style, "Lock Position")->trigger();
    EXPECT_TRUE(settings.bLockPosition_clock);
    dragBy(QPoint(30, 20));
    EXPECT_EQ(window->pos(), QPoint(130, 120));
    delete style;
}

TEST_F(DeskClockTest, TwelveAndTwentyFourHoursDiffer)
{
    // An afternoon hour, since the two modes then differ in the digits as well as in the half of
    // the day: 13:07 against 1:07 PM.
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
    // The digits are 0, 7, 0, 7, so the removed picture is needed twice, at indexes 1 and 3.
    now = *DateTime::make(2024, 3, 5, 7, 7);
    fs::remove(fs::path(folder) / "PluginSkins/MiniClock/myGlass/7.png");
    created();
    // Looks through the whole list of messages, so neither their number nor their order matters.
    bool told = false;
    for (const QString& t : MessageBox::shownTexts())
        told |= t.startsWith(QStringLiteral("未找到文件 \"")) && t.endsWith(QStringLiteral("7.png\""));
    EXPECT_TRUE(told) << MessageBox::shownTexts().join("|").toStdString();
    // Both 7s show the plate alone, as the blank that 12-hour mode uses for
    // a leading 0 does.
    ClockSkinPictures skin = LoadClockSkinPictures(folder + "PluginSkins/MiniClock/myGlass/");
    // The expected picture comes from the same time with the value 10, the blank, put in place of
    // both 7s. Unlike a skin without its background, a skin that lacks one digit stays in use.
    desk::ClockDigits blank = desk::DigitsOf(now, true);
    blank.digits[1] = blank.digits[3] = 10;
    EXPECT_EQ(window->composed(), ComposeClockPicture(skin, blank));
}

TEST_F(DeskClockTest, MissingSkinFallsBackAndCloseFadesInStepsOf10)
{
    settings.ClockSkinName = "Gone";
    created();
    EXPECT_TRUE(MessageBox::shownTexts().contains("Cannot find the selected skin."));
    EXPECT_EQ(settings.ClockSkinName, "myGlass");
    // Counted after the fade-in, so that the slice taken below holds the fade-out alone.
    const size_t before = window->presentedAlphas().size();
    QPointer<DeskClockWindow> w = window;
    // The window is still read after this returns, so closing must not delete it on the spot.
    w->closeByUser();
    EXPECT_FALSE(settings.bShowDeskClock);
    const std::vector<int> tail(w->presentedAlphas().begin() + static_cast<long>(before),
                                w->presentedAlphas().end());
    // From 255 down in tens: 245, 235 and so on to 5, which makes 25 steps.
    ASSERT_EQ(tail.size(), 25u);
    EXPECT_EQ(tail.front(), 245);
    EXPECT_EQ(tail.back(), 5);
    // The fallback of -1 tells a key that was never written from a saved position.
    const IniFile ini(folder + "config.ini");
    EXPECT_EQ(ini.readInteger("DESKCLOCK", "Left", -1), 5);
}

namespace {

// A picture of one-pixel black and white squares: any enlarging or
// smoothing turns it grey.
QImage Checkerboard(QSize size)
{
    // Every pixel is opaque, so exact comparison works: (0, 0) has an even sum and is black, (1,
    // 0) an odd one and is white.
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, (x + y) % 2 ? 0xffffffffu : 0xff000000u);
    return img;
}

} // namespace

TEST_F(DeskClockTest, LargeSizesShowTheSkinsLargeDrawingsUnblurred)
{
    const std::string glass = folder + "PluginSkins/MiniClock/myGlass/";
    const ClockSkinPictures skin = LoadClockSkinPictures(glass);
    const QSize zero = skin.digits[0].size();
    // The large drawing has to be on disk before created() loads the skin. Its size is exactly
    // four times that of the 1x digit, as the 4x in its name says.
    ASSERT_TRUE(Checkerboard(zero * 4).save(QString::fromStdString(glass + "0@4x.png")));
    // A drawing of the wrong size is not the 9's and is left aside.
    QImage red(skin.digits[9].size() * 3, QImage::Format_ARGB32);
    // A red that is easy to count: had this drawing been taken for the 9, its pixels would turn up
    // in the picture.
    red.fill(0xffff0000u);
    ASSERT_TRUE(red.save(QString::fromStdString(glass + "9@4x.png")));
    settings.ClockSizePercent = 400;
    now = *DateTime::make(2024, 3, 5, 9, 5); // a 0 in the first and third places
    created();
    const QImage shown = window->picture().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(800, 312));
    // Below the reflection the digit's own pixels show, square by square.
    const int below = skin.keys.RefTop + skin.reflection.height();
    int wrong = 0;
    for (size_t n : {size_t{0}, size_t{2}}) {
        // The skin's positions are in pixels at 100 %, so they are multiplied by 4 to find the
        // digit in the enlarged picture.
        const QRect digit(QPoint(skin.keys.numLeft[n], skin.keys.numTop[n]) * 4, zero * 4);
        // Rows under the reflection's lower edge are compared, yet the pattern is still counted
        // from the digit's own top, or black and white could swap. QRect's bottom() and right()
        // lie inside the rectangle, hence the <=.
        for (int y = std::max(digit.top(), below * 4); y <= digit.bottom(); ++y)
            for (int x = digit.left(); x <= digit.right(); ++x)
                wrong += shown.pixel(x, y) !=
                         ((x - digit.left() + y - digit.top()) % 2 ? 0xffffffffu : 0xff000000u);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the 4x drawing not shown as drawn";
    // At 09:05 the 9 stands in the second place, index 1.
    const QRect nine(QPoint(skin.keys.numLeft[1], skin.keys.numTop[1]) * 4, skin.digits[9].size() * 4);
    int redPixels = 0;
    for (int y = nine.top(); y <= nine.bottom(); ++y)
        for (int x = nine.left(); x <= nine.right(); ++x)
            redPixels += shown.pixel(x, y) == 0xffff0000u;
    EXPECT_EQ(redPixels, 0);

    // Back at 100 % the ordinary pictures show again.
    settings.ClockSizePercent = 100;
    window->RefreshClock();
    EXPECT_EQ(window->picture(), window->composed());
}

// On a screen of ratio 2 the clock at 100 % is drawn from the skin's 2x
// drawings with the screen's pixels, not from the 1x ones scaled up.
TEST_F(DeskClockTest, OnAHiDpiScreenTheClockHasTheScreensPixels)
{
    const std::string glass = folder + "PluginSkins/MiniClock/myGlass/";
    const ClockSkinPictures skin = LoadClockSkinPictures(glass);
    const QSize zero = skin.digits[0].size();
    ASSERT_TRUE(Checkerboard(zero * 2).save(QString::fromStdString(glass + "0@2x.png")));
    // No screen of ratio 2 is needed, since pictureFor takes the ratio as an argument.
    settings.ClockSizePercent = 100;
    now = *DateTime::make(2024, 3, 5, 9, 5); // a 0 in the first place
    created();
    const QImage once = window->pictureFor(1.0);
    const QImage twice = window->pictureFor(2.0);
    EXPECT_EQ(once.devicePixelRatio(), 1.0);
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    // QImage::size() counts stored pixels whatever the ratio, so twice the ratio shows as twice
    // the size.
    ASSERT_EQ(twice.size(), once.size() * 2);
    const QImage shown = twice.convertToFormat(QImage::Format_ARGB32);
    const int below = skin.keys.RefTop + skin.reflection.height();
    const QRect digit(QPoint(skin.keys.numLeft[0], skin.keys.numTop[0]) * 2, zero * 2);
    int wrong = 0;
    for (int y = std::max(digit.top(), below * 2); y <= digit.bottom(); ++y)
        for (int x = digit.left(); x <= digit.right(); ++x)
            wrong +=
                shown.pixel(x, y) != ((x - digit.left() + y - digit.top()) % 2 ? 0xffffffffu : 0xff000000u);
    EXPECT_EQ(wrong, 0) << "pixels of the 2x drawing not shown as drawn";
}

TEST_F(DeskClockTest, ASkinWithoutLargeDrawingsIsEnlargedWithoutComplaint)
{
    const fs::path paper = fs::path(folder) / "PluginSkins/MiniClock/Paper";
    // Takes the large drawings, known by the @ in their names, out of the temporary copy, which
    // leaves the 1x pictures as the sole source for both sizes.
    for (const auto& entry : fs::directory_iterator(paper))
        if (entry.path().filename().string().find('@') != std::string::npos)
            fs::remove(entry.path());
    settings.ClockSkinName = "Paper";
    now = *DateTime::make(2024, 3, 5, 13, 7);
    for (auto [percent, size] : {std::pair{150, QSize(300, 117)}, std::pair{800, QSize(1600, 624)}}) {
        settings.ClockSizePercent = percent;
        created();
        EXPECT_EQ(window->picture().size(), size) << percent;
        // The middle of the card is drawn, not left transparent.
        EXPECT_EQ(qAlpha(window->picture().pixel(size.width() / 2, size.height() * 7 / 8)), 255) << percent;
        delete window.data();
    }
    // A missing large drawing is passed over in silence, whereas a missing 1x picture is told to
    // the user.
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::shownTexts().join("|").toStdString();
}

// Reads the staged skins in place and writes nothing, so it needs no fixture.
TEST(DeskClockSkins, EveryPictureIsDrawnAtTwoFourAndEightTimesItsSize)
{
    for (const char* name : {"myGlass", "Paper"}) {
        const fs::path dir = fs::path(TILVARO_STAGE_DIR) / "PluginSkins/MiniClock" / name;
        int pictures = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            if (entry.path().extension() != ".png" || file.find('@') != std::string::npos)
                continue;
            // Counted so that an empty or thinned folder cannot pass: 1 + 1 + 10 + 2 + 7 + 1 = 22.
            ++pictures;
            const QSize size = QImage(QString::fromStdString(entry.path().string())).size();
            // A large drawing that is absent or unreadable loads as a null QImage of size 0 x 0,
            // so it fails the same comparison as one of the wrong size.
            for (int factor : {2, 4, 8}) {
                const fs::path large =
                    dir / (entry.path().stem().string() + "@" + std::to_string(factor) + "x.png");
                EXPECT_EQ(QImage(QString::fromStdString(large.string())).size(), size * factor)
                    << name << " " << large.filename().string();
            }
        }
        EXPECT_EQ(pictures, 22)
            << name << ": the background, the plate, ten digits, AM, PM, seven days, the reflection";
    }
}

TEST_F(DeskClockTest, ANamedPipeAmongTheLargeDrawingsNeverBlocksTheClock)
{
    const ClockSkinPictures skin = LoadClockSkinPictures(folder + "PluginSkins/MiniClock/myGlass/");
    const std::string pipe = folder + "PluginSkins/MiniClock/myGlass/Background@2x.png";
    // mkfifo fails on a path that exists, so the skin's own drawing has to make room.
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading can wait without end for a writer. Loading therefore runs on a
    // thread of its own, with the wait limited to ten seconds.
    auto loading = std::async(std::launch::async, [&] { return LoadClockDetail(skin, 2); });
    const bool returned = loading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Blocked opening the pipe: a writer lets it go on, so the test ends.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK this open fails at once when no reader is waiting, so the test cannot
        // hang here itself. Closing the descriptor then gives the reader an end of file.
        if (fd >= 0)
            ::close(fd);
    }
    // get() waits for the loading thread, so it comes after the release above.
    const ClockPictures large = loading.get();
    EXPECT_TRUE(returned) << "reading the pipe blocked the clock";
    // The pipe is no drawing: the 100 % background is enlarged instead.
    EXPECT_EQ(large.background.size(), skin.background.size() * 2);
}

TEST_F(DeskClockTest, ASkinWithoutItsPicturesIsToldOnceAndTheDefaultSkinShows)
{
    const fs::path bare = fs::path(folder) / "PluginSkins/MiniClock/Bare";
    fs::create_directories(bare);
    // With a skin.ini but no pictures the skin can be found, unlike "Gone" above, and fails later,
    // when its pictures are loaded.
    fs::copy_file(fs::path(folder) / "PluginSkins/MiniClock/Paper/skin.ini", bare / "skin.ini");
    settings.ClockSkinName = "Bare";
    created();
    // Every picture is missing, yet a single message appears, and it names the background.
    ASSERT_EQ(MessageBox::shownTexts().size(), 1) << MessageBox::shownTexts().join("|").toStdString();
    EXPECT_TRUE(MessageBox::shownTexts().front().contains(QStringLiteral("Background.png")));
    EXPECT_EQ(settings.ClockSkinName, "myGlass");
    const ClockSkinPictures glass = LoadClockSkinPictures(folder + "PluginSkins/MiniClock/myGlass/");
    EXPECT_EQ(window->picture().size(), glass.background.size());
}
