/*
 * Exercises the desktop calendar window and the object that shows and hides it, using GoogleTest
 * on real widgets. The fixture gives each test a temporary program folder with copied skins, a
 * database, a fixed clock and a fake pinning object that records calls. A test puts settings,
 * config.ini and appointments in place first, then builds the window, because creation reads them;
 * later changes reach it through a reload, a skin refresh or a redraw. Results are read back from
 * the composed picture, the laid-out areas, the lists, the recorded alphas and the settings the
 * window writes to.
 */
#include "ui/widgets/desktop/DeskCalWindow.h"

#include "core/calendar/Fixture.h"
#include "core/store/Schema.h"
#include "support/FakeDesktopPinning.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/desktop/DesktopWidgets.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;
namespace fs = std::filesystem;

namespace {

// A program folder with the shipped calendar skins and a config.ini.
class DeskCalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message box keeps its state in statics shared by all tests, so it is reset here and
        // again in TearDown; tests that count the shown texts depend on starting from none.
        MessageBox::reset();
        MessageBox::setUnattended(true);
        // The trailing slash matters: file names such as "config.ini" are appended directly to
        // this string.
        folder = dir.path().toStdString() + "/";
        // Working on a copy lets tests edit skin.ini, delete pictures or add skins without
        // changing the staged files.
        fs::copy(fs::path(TILVARO_STAGE_DIR) / "PluginSkins", fs::path(folder) / "PluginSkins",
                 fs::copy_options::recursive);
        CreateSchema(db);
        // The fade-out test derives its expected alphas from this value: 255 - 25 = 230 is the
        // first step.
        settings.CalAlphaValue = 255;
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, which the window's callbacks still
        // point into. If the window has already deleted itself, the QPointer is null and the
        // delete does nothing.
        delete window.data();
        MessageBox::setUnattended(false);
        MessageBox::reset();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a window is made.
    void writeConfig(const std::string& text) { std::ofstream(folder + "config.ini") << text; }
    // Builds the window without creating it on screen. The callbacks read the fixture's members at
    // each call, so a later change to `visible` or `now` is seen without a new window. Call it
    // once per test, since TearDown deletes only the window held last.
    DeskCalWindow* make()
    {
        DeskCalSource source;
        source.database = [this] { return &db; };
        source.visibleCalendars = [this] { return visible; };
        source.clock = [this] { return now; };
        window = new DeskCalWindow(settings, folder, pinning, source);
        return window;
    }
    // Ends the fade-in at once, so that later redraws present their picture; while the fade runs
    // they would not.
    DeskCalWindow* created()
    {
        make()->create();
        window->finishFadeIn();
        return window;
    }
    // Writes only to the database. A window that already exists shows the new entry after
    // ReloadAppointments and Redraw.
    void addAppointment(const std::string& key, DateTime at, bool alarm = false)
    {
        test::Appointment a;
        a.key = key;
        a.subject = "Meeting " + key;
        a.start = at;
        a.alarm = alarm;
        a.cal = test::kCalA;
        test::Insert(db, a);
    }

    QTemporaryDir dir;
    std::string folder;
    Settings settings;
    db::Database db;
    std::vector<std::string> visible{test::kCalA};
    // Today is 5 March 2024 for the whole suite; the expected dates and list contents below are
    // counted from it.
    DateTime now = test::At(2024, 3, 5, 10, 0);
    tilvaro::testing::FakeDesktopPinning pinning;
    // Becomes null by itself when the window is deleted, which the closing test uses to detect the
    // deletion.
    QPointer<DeskCalWindow> window;
};

// Counts pixels with any alpha above zero, so faint ones count too. The bounds are inclusive
// because QRect's bottom and right are the last row and column inside; a null rectangle gives 0.
// The rectangle must lie within the image.
int OpaquePixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST_F(DeskCalTest, CreationFadesInThenAppliesMouseThroughAndMode)
{
    settings.DESKCAL_formPos = 0;
    settings.DESKCAL_BMOUSETHROUGH = true;
    settings.CalAlphaValue = 100;
    settings.bShowDeskCal = false;
    make()->create();
    EXPECT_TRUE(settings.bShowDeskCal);
    // Creation presents the picture once, at alpha 1; the remaining steps come later from the
    // event loop.
    EXPECT_EQ(window->presentedAlphas(), std::vector<int>{1});
    EXPECT_FALSE(window->fadeInFinished());
    // Mouse-through and mode have reached the pinning object while the fade is still running.
    EXPECT_EQ(pinning.mouseThrough, std::vector<bool>{true});
    EXPECT_EQ(pinning.modes, std::vector<int>{0});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    // Redraws before the fade-in ends compose but do not present.
    window->Redraw();
    EXPECT_EQ(window->presentedAlphas().size(), 1u);
    // The macro processes events while it waits, which is what lets the fade advance.
    QTRY_VERIFY_WITH_TIMEOUT(window->fadeInFinished(), 2000);
    // The fade ends exactly on CalAlphaValue, here 100, and not on full opacity.
    EXPECT_EQ(window->presentedAlphas(), (std::vector<int>{1, 50, 75, 100}));
    // A missing skin or picture would have left a text here, so an empty list shows that the
    // shipped skin loaded completely.
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << MessageBox::shownTexts().join("|").toStdString();
}

TEST_F(DeskCalTest, PositionIsCorrectedAndWrittenOnClose)
{
    // Read from the screen, because its size depends on the platform the tests run on.
    const int workWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    writeConfig("[DESKCAL]\nLeft=5000\nTop=-1000\nbShowNote=0\n");
    created();
    // Both stored values are out of range: Left=5000 is pulled back to 156 pixels short of the
    // work area's right edge, and Top=-1000 is raised to -10.
    EXPECT_EQ(window->pos(), QPoint(workWidth - 156, -10));
    EXPECT_FALSE(window->view().listShown[NoteList]);
    window->move(40, 60);
    window->closeWithFade();
    EXPECT_TRUE(settings.bShowDeskCal) << "closing at logout or exit keeps the shown flag";
    const IniFile ini(folder + "config.ini");
    // The defaults passed here and below differ from the expected values, so a key missing from
    // the file would fail the check.
    EXPECT_EQ(ini.readInteger("DESKCAL", "Left", 0), 40);
    EXPECT_EQ(ini.readInteger("DESKCAL", "Top", 0), 60);
    EXPECT_EQ(ini.readInteger("DESKCAL", "bShowNote", 1), 0);
}

TEST_F(DeskCalTest, CloseFadesOutInStepsOf25AndTheUsersCloseClearsTheFlag)
{
    created();
    // Remembers how many alphas the fade-in recorded, so that only those of the fade-out are
    // compared.
    const size_t before = window->presentedAlphas().size();
    QPointer<DeskCalWindow> w = window;
    w->closeByUser();
    EXPECT_FALSE(settings.bShowDeskCal);
    // The whole fade has run when closeByUser returns, but the window still exists: its deletion
    // is only posted. That is why its alphas can still be read.
    ASSERT_TRUE(w);
    const std::vector<int> tail(w->presentedAlphas().begin() + static_cast<long>(before),
                                w->presentedAlphas().end());
    // Starting from 255, ten steps of 25 lead to 5; an eleventh would fall below zero.
    EXPECT_EQ(tail, (std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5}));
    // No event loop is running here, so the posted deletion has to be delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << "the window is gone; the main window's reference clears";
}

TEST_F(DeskCalTest, LockedWindowDoesNotMoveAndUnlockingActsAtTheNextPress)
{
    settings.bLockPosition_cal = true;
    created();
    window->move(100, 100);
    // A point on the panel with no button or row.
    const QPoint grab(4, window->height() - 4);
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    QTest::mouseMove(window, grab + QPoint(30, 20));
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    settings.bLockPosition_cal = false;
    QTest::mouseMove(window, grab + QPoint(30, 20));
    // The press decides whether a drag begins. This one happened while the position was locked, so
    // clearing the lock in mid-press does not start a drag.
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    QTest::mouseRelease(window, Qt::LeftButton, {}, grab + QPoint(30, 20));
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    // Built by hand to state explicitly that the left button is held and to give both the local
    // and the global position.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                     QPointF(window->mapToGlobal(grab + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    // The window stood at (100, 100) and the cursor moved by (30, 20) from the press.
    EXPECT_EQ(window->pos(), QPoint(130, 120));
}

TEST_F(DeskCalTest, FastDragKeepsThePressPointUnderTheCursor)
{
    created();
    window->move(100, 100);
    const QPoint grab(4, window->height() - 4);
    // Taken before any move, so the global positions below stay correct while the window itself
    // moves.
    const QPoint pressAt = window->mapToGlobal(grab);
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    // Moves queued before the first move reached the window system carry
    // local positions measured from where the window stood at the press.
    for (const QPoint step : {QPoint(10, 5), QPoint(20, 10), QPoint(30, 15)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + step), QPointF(pressAt + step), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    }
    // Only the last offset counts: 100 + 30 and 100 + 15. Adding each local offset to the current
    // position would pile them up to 100 + 10 + 20 + 30 = 160 and 100 + 5 + 10 + 15 = 130.
    EXPECT_EQ(window->pos(), QPoint(130, 115));
}

TEST_F(DeskCalTest, StyleMenuSwitchesModesAndMarksTheCurrentOne)
{
    created();
    // Creation has already recorded one mode; it is dropped so that only the menu's calls are
    // compared.
    pinning.modes.clear();
    QMenu* style = window->makeStyleMenu(window);
    const QList<QAction*> items = style->actions();
    // Guards the fixed indexes used below, the highest of which is 5.
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[0]->text(), "TopMost window");
    EXPECT_EQ(items[1]->text(), "Normal window");
    EXPECT_EQ(items[2]->text(), "Pin to Desktop");
    EXPECT_EQ(items[4]->text(), "Mouse Through");
    EXPECT_EQ(items[5]->text(), "Lock Position");
    items[2]->trigger();
    items[1]->trigger();
    items[0]->trigger();
    // The menu lists the modes in reverse: entry 2 sets mode 0, entry 1 sets mode 1 and entry 0
    // sets mode 2.
    EXPECT_EQ(pinning.modes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(settings.DESKCAL_formPos, 2);
    items[4]->trigger();
    EXPECT_EQ(pinning.mouseThrough.back(), true);
    EXPECT_TRUE(settings.DESKCAL_BMOUSETHROUGH);
    settings.DESKCAL_formPos = 1;
    settings.bLockPosition_cal = true;
    // The settings were changed without going through the menu. The check marks are brought up to
    // date when the menu is about to open, so the signal is emitted in place of opening it.
    emit style->aboutToShow();
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[5]->isChecked());
    window->setMode(7);
    EXPECT_EQ(settings.DESKCAL_formPos, 1) << "other values change nothing";
}

TEST_F(DeskCalTest, PictureSizeFollowsTheListsAndAllHiddenShowsTheWholeBackground)
{
    created();
    const DeskCalSkinPictures& s = window->skin();
    const int S = s.keys.BgTextStartY;
    // The height with no appointments, kept as the baseline for the stretched panel.
    const int empty = window->picture().height();
    EXPECT_EQ(window->picture().width(), s.background.width());
    EXPECT_GE(empty, S + s.panel.height());

    // One appointment a day from 5 to 16 March, which gives twelve separate rows.
    for (int i = 0; i < 12; ++i)
        addAppointment("A" + std::to_string(i), test::At(2024, 3, 5 + i, 9, 5));
    window->ReloadAppointments();
    window->Redraw();
    EXPECT_EQ(window->lists().appointments.size(), 12u);
    EXPECT_GT(window->picture().height(), empty + 100) << "the panel's middle band stretches";
    // Must hold before rows 0 and 1 are indexed below.
    ASSERT_EQ(window->areas().lists[PlanList].rows.size(), 12u);
    const QRect first = window->areas().lists[PlanList].rows[0];
    const QRect second = window->areas().lists[PlanList].rows[1];
    EXPECT_GT(second.top(), first.bottom()) << "rows stack downwards";
    EXPECT_GT(OpaquePixels(window->picture(), first), 0);

    // Every list hidden through its toggle: the whole background, no panel.
    window->setActiveForTest(true);
    window->Redraw();
    // Each list starts out shown, so one click on its toggle hides it.
    for (int b : {desk::BtTodo, desk::BtPlan, desk::BtNote}) {
        const QPoint at = window->skin().buttonRects[static_cast<size_t>(b)].center();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(window->view().listShown, (std::array<bool, 3>{false, false, false}));
    // This is the larger of the background's height and S plus the panel's height. With S = 50 and
    // a panel of 120, a background of 200 gives 200, while one of 150 gives 170.
    EXPECT_EQ(window->picture().height(), S + std::max(s.background.height() - S, s.panel.height()));
}

TEST_F(DeskCalTest, InactiveWindowHidesItemButtonsAndTheSelection)
{
    addAppointment("A", test::At(2024, 3, 5, 9, 5));
    created();
    window->setActiveForTest(true);
    window->Redraw();
    // A QImage copy keeps its own pixels, so this picture survives the window composing the next
    // one.
    const QImage active = window->picture();
    const QRect add = window->skin().buttonRects[desk::BtAddPlan];
    const QRect row = window->areas().lists[PlanList].rows[0];
    window->setActiveForTest(false);
    // Changing the active state alone does not give the new picture; the redraw composes it.
    window->Redraw();
    const QImage inactive = window->picture();
    // Both rectangles were taken while the window was active and are used on both pictures, so the
    // comparison looks at the same spots.
    EXPECT_NE(active.copy(add), inactive.copy(add));
    EXPECT_NE(active.copy(row), inactive.copy(row)) << "the selected row is filled only while active";
}

TEST_F(DeskCalTest, ListsFollowEditsAndTheChangeOfDay)
{
    addAppointment("today", test::At(2024, 3, 5, 9, 5), true);
    created();
    ASSERT_EQ(window->lists().appointments.size(), 1u);
    addAppointment("later", test::At(2024, 4, 10, 8, 0));
    window->ReloadAppointments();
    EXPECT_EQ(window->lists().appointments.size(), 1u) << "5 April lies beyond 29 days";
    // The change of day: SetToday, ReloadLists, Redraw.
    window->SetToday({2024, 3, 20});
    window->ReloadLists();
    window->Redraw();
    // SetToday wins over the clock, which still answers 5 March.
    EXPECT_EQ(window->today(), (Date{2024, 3, 20}));
    ASSERT_EQ(window->lists().appointments.size(), 1u);
    // Seen from 20 March, 10 April is 21 days ahead and within the range, while the appointment of
    // 5 March is past.
    EXPECT_EQ(window->lists().appointments[0].Key, "later");
    visible.clear();
    window->ReloadLists();
    // An empty set of visible calendars means that nothing is listed, not that the filter is off.
    EXPECT_TRUE(window->lists().appointments.empty());
}

// A list that changes while the window fades in: the fade shows the first
// picture, and the picture with the change once the fade is over.
TEST_F(DeskCalTest, AChangeWhileFadingInShowsWhenTheFadeEnds)
{
    // Uses create() alone, since created() would end the fade that this test needs to be running.
    make()->create();
    const int firstHeight = window->picture().height();
    addAppointment("today", test::At(2024, 3, 5, 9, 5), true);
    window->ReloadAppointments();
    window->Redraw();
    EXPECT_EQ(window->picture().height(), firstHeight) << "presented while fading in";
    window->finishFadeIn();
    EXPECT_GT(window->picture().height(), firstHeight);
    // The window is resized together with the picture, once the fade is over.
    EXPECT_EQ(window->height(), LogicalSize(window->picture()).height());
}

// The lists are always those of the date drawn, whoever moved the date back.
TEST_F(DeskCalTest, ListsAreReloadedWhenTheSkinRefreshMovesTheDate)
{
    addAppointment("today", test::At(2024, 3, 5, 9, 5));
    addAppointment("soon", test::At(2024, 3, 20, 8, 0));
    addAppointment("april", test::At(2024, 4, 6, 8, 0));
    created();
    // Reads the keys in list order, so the comparisons below check the order as well as the
    // contents.
    auto keys = [this] {
        std::vector<std::string> out;
        for (const TPlanData& p : window->lists().appointments)
            out.push_back(p.Key);
        return out;
    };
    // Each way has to bring the date back to 5 March without the caller reloading the lists. The
    // next pass relies on that, because it starts by moving one month on from there.
    const struct {
        const char* how;
        std::function<void()> moveBack;
    } cases[] = {
        {"Refresh skin", [this] { window->RefreshSkin(); }},
        {"another skin",
         [this] {
             settings.CalSkinName = "Paper";
             window->RefreshSkin();
         }},
        {"Compose",
         [this] {
             window->Compose({2024, 3, 5});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The button's rectangle is looked up on each pass because the second case switches the
        // skin, and the third then runs with that one.
        QTest::mouseClick(window, Qt::LeftButton, {}, window->skin().buttonRects[desk::BtDown].center());
        ASSERT_EQ(window->SelectedDate(), (Date{2024, 4, 5}));
        // From 5 April the two March appointments are past; from 5 March the one on 6 April is too
        // far ahead.
        ASSERT_EQ(keys(), std::vector<std::string>{"april"});
        c.moveBack();
        EXPECT_EQ(window->SelectedDate(), (Date{2024, 3, 5}));
        EXPECT_EQ(keys(), (std::vector<std::string>{"today", "soon"}));
    }
}

TEST_F(DeskCalTest, MonthButtonsAndDayClicks)
{
    created();
    window->setActiveForTest(true);
    window->Redraw();
    // The array is indexed by day of the month, and a day the month lacks has a null rectangle.
    const QRect day31 = window->areas().days[31];
    ASSERT_FALSE(day31.isNull());
    QTest::mouseClick(window, Qt::LeftButton, {}, day31.center());
    EXPECT_EQ(window->view().highlightedDay, 31);
    EXPECT_EQ(window->SelectedDate(), (Date{2024, 3, 31}));
    QTest::mouseClick(window, Qt::LeftButton, {}, window->skin().buttonRects[desk::BtDown].center());
    // One month after 31 March would be 31 April, so the day is cut to the month's last, the 30th.
    EXPECT_EQ(window->SelectedDate(), (Date{2024, 4, 30}));
    EXPECT_TRUE(window->areas().days[31].isNull()) << "April has no 31st";
    QTest::mouseClick(window, Qt::LeftButton, {}, window->skin().buttonRects[desk::BtToday].center());
    // Goes back to the clock's date, not to the day selected before the month changed.
    EXPECT_EQ(window->SelectedDate(), (Date{2024, 3, 5}));
}

TEST_F(DeskCalTest, SkinSwitchAndMissingSkinFallBack)
{
    settings.CalSkinName = "NoSuchSkin";
    created();
    // The fallback is written back to the settings, so the name there matches the skin in use.
    EXPECT_EQ(settings.CalSkinName, "AeroGlass");
    EXPECT_TRUE(MessageBox::shownTexts().contains("Cannot find the select skin."));
    const QImage glass = window->picture();
    settings.CalSkinName = "Paper";
    window->RefreshSkin();
    EXPECT_EQ(settings.CalSkinName, "Paper");
    EXPECT_NE(window->picture(), glass);
}

TEST_F(DeskCalTest, ASkinWithoutItsPicturesIsToldOnceAndTheDefaultSkinShows)
{
    fs::create_directories(fs::path(folder) / "PluginSkins/Cal/Bare");
    // The folder and its skin.ini exist, so the skin is found; what it lacks is pictures, starting
    // with the background.
    std::ofstream(folder + "PluginSkins/Cal/Bare/skin.ini") << "[SKIN]\nbShowPicWeek=1\n";
    settings.CalSkinName = "Bare";
    created();
    const QStringList texts = MessageBox::shownTexts();
    // Exactly one message: without its background the skin is given up, and its other missing
    // pictures are not reported one by one.
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.front().contains("Bare") && texts.front().contains("bg.png"))
        << texts.front().toStdString();
    EXPECT_EQ(settings.CalSkinName, "AeroGlass");
    EXPECT_EQ(window->skin().background.size(),
              LoadDeskCalSkin(folder + "PluginSkins/Cal/AeroGlass/").background.size());
}

TEST_F(DeskCalTest, ASkinLackingLesserPicturesTellsEachAndStillComposes)
{
    const fs::path part = fs::path(folder) / "PluginSkins/Cal/Part";
    fs::copy(fs::path(folder) / "PluginSkins/Cal/AeroGlass", part, fs::copy_options::recursive);
    // The background stays, which is why this skin is kept, unlike one without bg.png.
    for (const char* gone : {"today.png", "weekdays.png", "button-up.png", "alarm.png"})
        fs::remove(part / gone);

    settings.CalSkinName = "Part";
    created();
    EXPECT_EQ(settings.CalSkinName, "Part");
    const QStringList texts = MessageBox::shownTexts();
    // The texts are compared exactly, and their capitals differ from the file names on disk:
    // today.png is reported as "Today.png".
    for (const char* t : {"Today.png Picture not founded.", "weekdayS.png Picture not founded.",
                          "button-up.png Picture not founded."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // This picture was not removed, so a message about it would be a false report.
    EXPECT_FALSE(texts.contains("Years.png Picture not founded."));
    // The alarm picture is reported with a different message that quotes the file, so only its
    // start and the file name are matched.
    bool fileMessage = false;
    for (const QString& t : texts)
        fileMessage |= t.startsWith(QStringLiteral("未找到文件 \"")) && t.contains("alarm.png");
    EXPECT_TRUE(fileMessage);
    EXPECT_FALSE(window->picture().isNull());
}

TEST_F(DeskCalTest, TheWindowStaysWithinTheScreenHowEverManyDaysItLists)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Starting 120 pixels down leaves less room below, so the limit has to take the window's
    // position into account as well as its height.
    writeConfig("[DESKCAL]\nTop=120\n");
    // One appointment each day: hundreds of rows, far taller than the screen.
    test::Appointment a;
    a.key = "D";
    a.subject = "Daily";
    a.start = test::At(2024, 3, 5, 9, 0);
    a.cal = test::kCalA;
    a.type = 1; // daily
    a.jump = 1;
    test::Insert(db, a);
    // With a daily appointment, this range yields more than 300 list entries.
    settings.ShowPlanDaysNum = 364;
    created();
    EXPECT_GT(window->lists().appointments.size(), 300u);
    EXPECT_LE(window->picture().height(), work.height());
    EXPECT_GE(window->y(), work.top());
    // QRect's bottom is the last row inside: a work area of 600 rows from 0 has bottom 599, and a
    // window may end at 600.
    EXPECT_LE(window->y() + window->picture().height(), work.bottom() + 1);
    // The rows the screen cannot show are not laid out.
    EXPECT_LT(window->areas().lists[PlanList].rows.size(), window->lists().appointments.size());
}

TEST_F(DeskCalTest, UnreadableColourKeepsThePreviousPicture)
{
    created();
    const QImage before = window->picture();
    const std::string ini = folder + "PluginSkins/Cal/AeroGlass/skin.ini";
    std::string text = IniFile(ini).text();
    const size_t at = text.find("curday_color=");
    // Needed before the offset is used, since adding to npos would point somewhere else in the
    // text.
    ASSERT_NE(at, std::string::npos);
    // Put directly after the equals sign, so the value now begins with words that are no colour.
    // This insertion comes first because one made nearer the start of the text would shift `at`.
    text.insert(at + std::string("curday_color=").size(), "not a colour ");
    // Were the picture composed, it would lack its background.
    text.insert(text.find("[SKIN]") + 6, "\r\nBackgroundMode=0");
    std::ofstream(ini, std::ios::trunc) << text;
    window->RefreshSkin();
    // The pixels are compared, so a picture composed from the changed file, with its
    // BackgroundMode=0, would show up here.
    EXPECT_EQ(window->picture(), before);
}

TEST_F(DeskCalTest, ShowHideHandlerAndSessionEnd)
{
    // DesktopWidgets makes its own window, so the fixture's make() is not used and its window
    // pointer stays null.
    DeskCalSource source;
    source.database = [this] { return &db; };
    source.visibleCalendars = [this] { return visible; };
    source.clock = [this] { return now; };
    auto fake = std::make_unique<tilvaro::testing::FakeDesktopPinning>();
    // Ownership passes to `widgets` below; this plain pointer still reaches the recorder and may
    // be used while `widgets` lives.
    tilvaro::testing::FakeDesktopPinning* modes = fake.get();
    DesktopWidgets widgets(settings, folder, source, std::move(fake));

    settings.bShowDeskCal = false;
    settings.bShowDeskClock = false;
    widgets.createAtLogin();
    EXPECT_FALSE(widgets.calendar()) << "not shown at login while its flag is off";
    EXPECT_EQ(widgets.calendarToggleText(), "Show Desktop Calendar");
    widgets.toggleCalendar();
    ASSERT_TRUE(widgets.calendar());
    EXPECT_TRUE(settings.bShowDeskCal);
    EXPECT_EQ(widgets.calendarToggleText(), "Hide Desktop Calendar");
    EXPECT_EQ(modes->modes, std::vector<int>{1});
    widgets.calendar()->finishFadeIn();

    widgets.toggleCalendar();
    EXPECT_FALSE(settings.bShowDeskCal);
    // Hiding only posts the window's deletion, so it must be delivered before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widgets.calendar());

    // The options dialog set the flag without opening the calendar: the
    // handler acts on the flag as it finds it.
    settings.bShowDeskCal = true;
    // The flag says shown, so the toggle takes the hiding path: it clears the flag and makes no
    // window, although none was open.
    widgets.toggleCalendar();
    EXPECT_FALSE(settings.bShowDeskCal);
    EXPECT_FALSE(widgets.calendar());

    settings.bShowDeskCal = true;
    widgets.createAtLogin();
    ASSERT_TRUE(widgets.calendar());
    widgets.closeAll();
    // Here the calendar is gone as soon as closeAll returns, with no posted deletion to deliver
    // first.
    EXPECT_FALSE(widgets.calendar());
    EXPECT_TRUE(settings.bShowDeskCal) << "kept for the next login";
}

// A redraw composes only when what the picture shows changed, and presents
// only a picture that is not on the screen: losing the focus elsewhere, the
// main window's redraw on top of the calendar's own and a click that changes
// nothing cost nothing.
TEST_F(DeskCalTest, RedrawComposesAndPresentsOnlyWhatChanged)
{
    // One day after the fixed today, which is where the "[1 day]" in the row text at the end comes
    // from.
    addAppointment("a1", test::At(2024, 3, 6, 9, 0));
    DeskCalWindow* cal = created();
    cal->setActiveForTest(false);
    // Uses up the change to inactive, so the first step starts with nothing left to compose.
    cal->Redraw();
    struct Step {
        const char* what;
        std::function<void()> act;
        int composed, presented;
    };
    // The order matters, as each step starts from what the one before left: "still active" costs
    // nothing only because the window has just become active. A new alpha costs a presentation
    // without a composition, since it does not alter the picture itself.
    const Step steps[] = {
        {"nothing changed", [] {}, 0, 0},
        {"nothing changed, again", [] {}, 0, 0},
        {"the appointments read again", [cal] { cal->ReloadAppointments(); }, 1, 1},
        {"the todo items read again", [cal] { cal->ReloadTodos(); }, 1, 1},
        {"the window became active", [cal] { cal->setActiveForTest(true); }, 1, 1},
        {"still active", [] {}, 0, 0},
        {"another alpha", [this] { settings.CalAlphaValue = 120; }, 0, 1},
        {"another row font", [this] { settings.DeskCalTxtFontStr = "clWhite/-12/Tahoma/9/0000"; }, 1, 1},
        {"the skin read again", [cal] { cal->RefreshSkin(); }, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The counters run on for the window's lifetime, so differences are compared. They are
        // read before the step acts, so work done inside the step counts too: RefreshSkin and the
        // redraw after it add up to one composition.
        const int composed = cal->compositions();
        const int presented = cal->presentations();
        step.act();
        cal->Redraw();
        EXPECT_EQ(cal->compositions() - composed, step.composed);
        EXPECT_EQ(cal->presentations() - presented, step.presented);
    }
    // What a redraw skipped is still the picture of the lists.
    ASSERT_EQ(cal->shownRows(PlanList), 1);
    EXPECT_EQ(cal->rowText(PlanList, 0).toStdString(), "[1 day] Meeting a1");
}

// The calendar at login is not in the main window's first picture: it is made
// after the main window has painted, so the start waits for it no longer.
TEST_F(DeskCalTest, AtLoginMadeAfterTheMainWindowsFirstPicture)
{
    DeskCalSource source;
    source.database = [this] { return &db; };
    source.visibleCalendars = [this] { return visible; };
    source.clock = [this] { return now; };
    // Counts the windows by object name instead of asking calendar(), because that call would
    // itself make the pending window and spoil the check.
    const auto calendars = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == QStringLiteral("frmCal");
        return n;
    };
    settings.bShowDeskCal = true;
    settings.bShowDeskClock = false;
    // With the main window hidden there is no first paint to wait for, and the calendar must still
    // appear.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "main window shown" : "main window hidden in the tray");
        QWidget main;
        main.resize(300, 200);
        auto* widgets = new DesktopWidgets(settings, folder, source,
                                           std::make_unique<tilvaro::testing::FakeDesktopPinning>(), &main);
        widgets->createAtLogin();
        if (shown)
            main.show();
        EXPECT_EQ(calendars(), 0) << "made before the main window's picture";
        if (shown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        }
        // Processes events while waiting, which gives the postponed creation its chance to run.
        QTRY_COMPARE_WITH_TIMEOUT(calendars(), 1, 3000);
        ASSERT_TRUE(widgets->calendar());
        EXPECT_EQ(calendars(), 1) << "made once";
        widgets->calendar()->finishFadeIn();
        // Leaves no calendar behind, so the count starts from zero in the next pass and in the
        // part after the loop.
        widgets->closeAll();
    }
    // Asked for before that, it is made at once.
    QWidget main;
    // Declared after `main`, so it is destroyed before it.
    DesktopWidgets widgets(settings, folder, source, std::make_unique<tilvaro::testing::FakeDesktopPinning>(),
                           &main);
    widgets.createAtLogin();
    EXPECT_EQ(calendars(), 0);
    // The call itself makes the postponed window; the count of 1 below shows that it made just
    // one.
    ASSERT_TRUE(widgets.calendar());
    EXPECT_EQ(calendars(), 1);
    widgets.calendar()->finishFadeIn();
    widgets.closeAll();
}
