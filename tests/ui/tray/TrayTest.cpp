/*
 * Drives the tray menu, the tray controller and the day icon in one process, with commands and
 * desktop widgets replaced by lambdas that write to local variables. The tray menu is never opened
 * on screen: emitting aboutToShow makes it read the settings, the key availability and the widget
 * hooks again, and its items are checked afterwards. The controller gets its keys from a fake that
 * can refuse a key and simulate a press, except in one test that takes the X class without an X
 * connection. The locals that the lambdas use are declared before the menu or controller, so they
 * outlive it.
 */
#include "core/settings/Settings.h"
#include "platform/qt/XcbGlobalHotKeys.h"
#include "support/FakeGlobalHotKeys.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayDayIcon.h"
#include "ui/tray/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tilvaro;
using namespace tilvaro::ui;

namespace {

// The texts of a menu's items, separators as "-", submenus as their title
// followed by their own items in brackets.
QStringList itemsOf(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
        } else if (a->menu()) {
            // A submenu T with the items A, a separator and B comes out as the one string "T {A |
            // - | B}", so the outer list keeps one entry for each action of its own level.
            out << a->text() + QStringLiteral(" {") + itemsOf(a->menu()).join(QStringLiteral(" | ")) +
                       QStringLiteral("}");
        } else {
            out << a->text();
        }
    }
    return out;
}

// Each command appends one word to ran, which shows a test what ran and in which order. The vector
// is captured by reference and must outlive the returned actions and their copies. Nothing is set
// here for the options dialog or the desktop widgets; the first menu test relies on that to find
// their items disabled.
TrayMenuActions allCommands(std::vector<std::string>& ran)
{
    TrayMenuActions a;
    a.showMainWindow = [&ran] { ran.push_back("show"); };
    a.newNote = [&ran] { ran.push_back("note"); };
    a.newAppointment = [&ran] { ran.push_back("appointment"); };
    a.newTodoItem = [&ran] { ran.push_back("todo"); };
    a.about = [&ran] { ran.push_back("about"); };
    a.exitProgram = [&ran] { ran.push_back("exit"); };
    return a;
}

} // namespace

TEST(TrayMenu, ItemsAndCaptionsFollowTheSettings)
{
    Settings settings;
    bool keysAvailable = true;
    std::vector<std::string> ran;
    // The menu has to follow later changes of settings and keysAvailable, so both are handed over
    // in a form that it can read again at each opening.
    TrayMenu menu(
        settings, [&] { return keysAvailable; }, allCommands(ran));
    emit menu.aboutToShow();
    const QStringList defaults{
        "Open/Hide Tilvaro[Ctrl+F8]",
        "New note[F8]...",
        "New Appointment[F6]...",
        "New Todo Item[F7]...",
        "-",
        "Desktop Cal {Show Desktop Calendar | - | Topmost Window | Normal Window | Pin to Desktop | - | "
        "Mouse Through | Lock Position}",
        "Desktop Clock {Show Desktop Clock | - | Topmost Window | Normal Window | Pin to Desktop | - | "
        "Mouse Through | Lock Position}",
        "-",
        "Options...",
        "About",
        "Exit",
    };
    EXPECT_EQ(itemsOf(&menu), defaults);
    EXPECT_EQ(menu.defaultAction(), menu.nShowMain);
    EXPECT_EQ(menu.objectName(), "pm_systray");
    // Without an options dialog (and without desktop widgets) those items do nothing.
    EXPECT_FALSE(menu.nOptions->isEnabled());
    EXPECT_FALSE(menu.nDeskCal->isEnabled());
    EXPECT_TRUE(menu.nExit->isEnabled());

    // Changed keys show at the next opening.
    settings.ShowMainWindowHotKey = 0x2000 | 0x8000 | 'T';
    // A key value is a key code with modifier bits: 0x2000 is Shift, 0x4000 Ctrl and 0x8000 Alt.
    // So 0x4000 | 0x78 is shown as Ctrl+F9, and 0x22 without a modifier as PgDn.
    settings.CreateNewNoteHotKey = 0x4000 | 0x78;
    settings.AddPlanHotKey = 0x4000 | 'P';
    settings.AddTodoHotKey = 0x22;
    emit menu.aboutToShow();
    EXPECT_EQ(menu.nShowMain->text(), "Open/Hide Tilvaro[Shift+Alt+T]");
    EXPECT_EQ(menu.nNewNote->text(), "New note[Ctrl+F9]...");
    EXPECT_EQ(menu.nNewPlan->text(), "New Appointment[Ctrl+P]...");
    EXPECT_EQ(menu.nNewTodo->text(), "New Todo Item[PgDn]...");

    // A session without global hot keys shows no key at all.
    keysAvailable = false;
    emit menu.aboutToShow();
    // The brackets go together with the key, while the dots after them stay: "New
    // note[Ctrl+F9]..." becomes "New note...".
    EXPECT_EQ(menu.nShowMain->text(), "Open/Hide Tilvaro");
    EXPECT_EQ(menu.nNewNote->text(), "New note...");
    EXPECT_EQ(menu.nNewPlan->text(), "New Appointment...");
    EXPECT_EQ(menu.nNewTodo->text(), "New Todo Item...");

    // Options is left out because it is disabled here, and QAction::trigger does nothing on a
    // disabled action.
    for (QAction* a : {menu.nShowMain, menu.nNewNote, menu.nNewPlan, menu.nNewTodo, menu.nAbout, menu.nExit})
        a->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"show", "note", "appointment", "todo", "about", "exit"}));
}

TEST(TrayMenu, DesktopWidgetSubmenusShowTheWidgetsState)
{
    Settings settings;
    std::vector<std::string> ran;
    TrayMenuActions actions = allCommands(ran);
    // The state of one pretend widget. The hooks both read and write it, so a test can set a field
    // and look at the menu, or trigger an item and look at the field.
    struct WidgetState {
        bool shown = false;
        int pos = 1;
        bool through = false, locked = false;
    } cal, clock;
    // Each hook captures w by reference, so the hooks made for cal and those made for clock work
    // on separate states.
    auto hooksOf = [](WidgetState& w) {
        DesktopWidgetHooks h;
        h.exists = [] { return true; };
        h.shown = [&w] { return w.shown; };
        h.toggleShown = [&w] { w.shown = !w.shown; };
        h.formPos = [&w] { return w.pos; };
        h.setFormPos = [&w](int p) { w.pos = p; };
        h.mouseThrough = [&w] { return w.through; };
        h.setMouseThrough = [&w](bool on) { w.through = on; };
        h.lockPosition = [&w] { return w.locked; };
        h.setLockPosition = [&w](bool on) { w.locked = on; };
        return h;
    };
    actions.desktopCalendar = hooksOf(cal);
    actions.desktopClock = hooksOf(clock);
    TrayMenu menu(
        settings, [] { return true; }, actions);

    cal.shown = true;
    // Position 0 stands for Pin to Desktop. The three window items exclude each other, so only
    // c[4] may be checked among c[2] to c[4].
    cal.pos = 0;
    cal.locked = true;
    clock.shown = false;
    emit menu.aboutToShow();
    // These pointers are used again after the second opening, so the menu must update its actions
    // in place; rebuilding the submenu would leave them dangling.
    const QList<QAction*> c = menu.nDeskCal->actions();
    // show/hide, -, topmost, normal, pin, -, mouse through, lock
    EXPECT_EQ(c[0]->text(), "Hide Desktop Calendar");
    EXPECT_FALSE(c[2]->isChecked());
    EXPECT_FALSE(c[3]->isChecked());
    EXPECT_TRUE(c[4]->isChecked());
    EXPECT_FALSE(c[6]->isChecked());
    EXPECT_TRUE(c[7]->isChecked());
    // The first item names what a click will do, not the present state: the hidden clock offers
    // Show while the visible calendar offers Hide.
    EXPECT_EQ(menu.nDeskClock->actions()[0]->text(), "Show Desktop Clock");

    // The items act through the hooks: Topmost Window stores position 2, Mouse Through turns false
    // into true, and the first item flips shown back to false.
    c[2]->trigger(); // Topmost Window
    c[6]->trigger(); // Mouse Through
    c[0]->trigger(); // hide
    EXPECT_EQ(cal.pos, 2);
    EXPECT_TRUE(cal.through);
    EXPECT_FALSE(cal.shown);
    emit menu.aboutToShow();
    EXPECT_EQ(c[0]->text(), "Show Desktop Calendar");
}

TEST(TrayController, HotKeysRunTheirCommandsAndAKeyTakenElsewhereIsLeftOut)
{
    struct Case {
        const char* what;
        // A key value that the fake refuses to grab; 0 means that no key is held elsewhere.
        int takenElsewhere;
        bool duplicateTodoKey;
        std::vector<bool> registered; // show/hide, note, appointment, todo
    };
    const Case cases[] = {
        {"all four free", 0, false, {true, true, true, true}},
        {"Ctrl+F8 held by another program", 16503, false, {false, true, true, true}},
        {"the todo key given twice (same as the appointment key)", 0, true, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        if (c.duplicateTodoKey)
            settings.AddTodoHotKey = settings.AddPlanHotKey;
        test::FakeGlobalHotKeys keys;
        if (c.takenElsewhere)
            keys.takenElsewhere.insert(c.takenElsewhere);
        std::vector<std::string> ran;
        TrayHooks hooks;
        hooks.menu = allCommands(ran);
        hooks.toggleMainWindow = [&ran] { ran.push_back("toggle"); };
        {
            // The controller lives in an inner scope so that it is destroyed while keys still
            // exists; the check after the scope then sees what its destructor gave back.
            TrayController tray(settings, keys, nullptr, hooks);
            tray.RegisterHotKeys();
            const auto& ids = tray.hotKeyIds();
            std::vector<bool> got;
            // An id of 0 marks a command without a key. The ids stand in the same order as
            // registered, values and commands, which the loop below needs to match them by index.
            for (int id : ids)
                got.push_back(id != 0);
            EXPECT_EQ(got, c.registered);

            std::vector<std::string> expected;
            // The default keys: 16503 is 0x4000 | 0x77, so Ctrl+F8, and 119, 117 and 118 are F8,
            // F6 and F7.
            const int values[] = {16503, 119, 117, 118};
            const char* commands[] = {"toggle", "note", "appointment", "todo"};
            for (int i = 0; i < 4; ++i) {
                // Refused keys are pressed as well, so a command that ran without holding its key
                // would make ran longer than expected.
                keys.press(values[i]);
                if (c.registered[static_cast<std::size_t>(i)])
                    expected.push_back(commands[i]);
            }
            EXPECT_EQ(ran, expected);
        }
        // Every key taken is given back when the tray goes.
        EXPECT_TRUE(keys.grabbed.empty());
    }
}

TEST(TrayDayIcon, DrawsTheDaySharplyAtEachSize)
{
    for (int size : {16, 22, 32, 64}) {
        for (qreal ratio : {1.0, 2.0}) {
            // Packs both loop values into one number for a failure's message: size 22 at ratio 2.0
            // gives 222.
            SCOPED_TRACE(size * 10 + static_cast<int>(ratio));
            const QImage one = DrawDayIcon(1, size, ratio);
            const QImage other = DrawDayIcon(28, size, ratio);
            // A 2x picture has twice the pixels, not a scaled-up 1x one.
            EXPECT_EQ(one.width(), static_cast<int>(size * ratio));
            EXPECT_EQ(one.devicePixelRatio(), ratio);
            // Size and ratio are the same for both pictures, so only the day can make them differ.
            EXPECT_NE(one, other);
            // The number is black on the page: some dark pixels in the lower
            // middle, none in the band's corner.
            int dark = 0;
            // The scan covers the lower two thirds and the middle half of the width: rows 5 to 15
            // and columns 4 to 11 of a 16 pixel picture. The alpha test is needed because a fully
            // transparent pixel can hold black too and would count as dark.
            for (int y = one.height() / 3; y < one.height(); ++y) {
                for (int x = one.width() / 4; x < one.width() * 3 / 4; ++x)
                    dark += qGray(other.pixel(x, y)) < 80 && qAlpha(other.pixel(x, y)) > 200;
            }
            EXPECT_GT(dark, 0);
        }
    }
    const QIcon icon = DayIcon(15);
    EXPECT_FALSE(icon.availableSizes().isEmpty());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(64, 64)));
}

TEST(TrayController, SummaryGoesToTheTooltipAndTheHoverBalloonWhenSwitchedOn)
{
    for (bool balloonOn : {true, false}) {
        SCOPED_TRACE(balloonOn);
        Settings settings;
        settings.bShowTrayHintBallon = balloonOn;
        test::FakeGlobalHotKeys keys;
        std::vector<std::string> lines{"Tuesday, December 15, 2026  09:00:00", "----Today Todo List----",
                                       "----Today Appointments----", "[9:05]Dentist"};
        TrayHooks hooks;
        hooks.title = QStringLiteral("Tilvaro 2.3 Build 1214");
        // The hook reads lines by reference and returns its content at the time of the call, so a
        // later insertion shows at the next refresh.
        hooks.summaryLines = [&lines] { return lines; };
        TrayController tray(settings, keys, nullptr, hooks);
        tray.createIcon(15);
        ASSERT_NE(tray.icon(), nullptr);
        const QString joined =
            QString::fromStdString(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3]);
        EXPECT_EQ(tray.icon()->toolTip(), balloonOn ? joined : QString("Tilvaro 2.3 Build 1214"));

        // An edit changes today's list: the next refresh shows it.
        lines.insert(lines.begin() + 2, "Buy tickets");
        tray.refreshSummary();
        EXPECT_EQ(tray.icon()->toolTip().contains("Buy tickets"), balloonOn);

        tray.hover(true);
        if (balloonOn) {
            ASSERT_NE(tray.hoverBalloon(), nullptr);
            // The balloon's title is the hook's title without its build part.
            EXPECT_EQ(tray.hoverBalloon()->title(), "Tilvaro 2.3");
            EXPECT_TRUE(tray.hoverBalloon()->text().endsWith(
                "Buy tickets\n----Today Appointments----\n[9:05]Dentist"));
        } else {
            EXPECT_EQ(tray.hoverBalloon(), nullptr);
        }
        // After hover(false) the controller reports no balloon at once, but the object may live a
        // little longer. The QPointer turns null when it is deleted, which the wait below allows
        // two seconds for. With balloons off it is null from the start.
        QPointer<BalloonTip> shown = tray.hoverBalloon();
        tray.hover(false);
        EXPECT_EQ(tray.hoverBalloon(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(shown.isNull(), 2000);

        tray.setDay(16);
        EXPECT_EQ(tray.day(), 16);
    }
}

TEST(TrayController, WithoutXThereAreNoHotKeysAndNothingBreaks)
{
    // The tests run on the offscreen platform, as a Wayland session without
    // X would: no X connection to grab keys on.
    platform::XcbGlobalHotKeys keys;
    // Without a connection a grab must fail rather than crash, and releasing a key that was never
    // grabbed must be harmless.
    EXPECT_FALSE(keys.available());
    EXPECT_FALSE(keys.grab(16503));
    keys.release(16503);

    Settings settings;
    std::vector<std::string> ran;
    TrayHooks hooks;
    hooks.menu = allCommands(ran);
    TrayController tray(settings, keys, nullptr, hooks);
    tray.createIcon(1);
    // Registering is still allowed and leaves all four ids at 0. The menu then drops the keys from
    // its captions, but its items keep running their commands.
    tray.RegisterHotKeys();
    EXPECT_EQ(tray.hotKeyIds(), (std::array<int, 4>{0, 0, 0, 0}));
    emit tray.menu()->aboutToShow();
    EXPECT_EQ(tray.menu()->nShowMain->text(), "Open/Hide Tilvaro");
    EXPECT_EQ(tray.menu()->nNewPlan->text(), "New Appointment...");
    tray.menu()->nNewPlan->trigger();
    EXPECT_EQ(ran, std::vector<std::string>{"appointment"});
}

// Memory is handed back once after work that freed some, never on a clock:
// an idle program in the tray is not woken for it.
TEST(TrayController, MemoryIsHandedBackAfterWorkNotOnAClock)
{
    Settings settings;
    test::FakeGlobalHotKeys keys;
    int trims = 0;
    TrayController tray(
        settings, keys, [&trims] { ++trims; }, TrayHooks{});
    tray.createIcon(3);
    QApplication::processEvents();
    EXPECT_FALSE(tray.trimPending()) << "a trim planned while nothing happens";

    // A menu that goes is no work done.
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    menu.hide();
    EXPECT_FALSE(tray.trimPending());

    // Windows that go (an editor closed, the main window hidden): one trim a
    // moment later for the lot.
    QWidget editor;
    QWidget main;
    editor.show();
    main.show();
    QApplication::processEvents();
    // Drops any trim that showing the windows may have caused, so the count covers only their
    // going.
    trims = 0;
    editor.close();
    main.hide();
    // No events were processed since the windows went, so the trim must already be planned by the
    // time close() and hide() return.
    EXPECT_TRUE(tray.trimPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return trims > 0; }, 5000));
    // Two windows went but one trim ran, and with none pending afterwards no second one is on its
    // way.
    EXPECT_EQ(trims, 1);
    EXPECT_FALSE(tray.trimPending());

    // A click in the program.
    QPushButton button(QStringLiteral("OK"));
    button.show();
    QApplication::processEvents();
    // The button stays visible, so it is the click that plans the trim here, not a window going.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(tray.trimPending());
}
