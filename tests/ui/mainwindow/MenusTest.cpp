// The main window's menus that are not about appointments: the mini
// calendar's menu, the Skins submenu, Help, the calendar list's sidebar items
// and the looks of an inactive application.
#include "Fixture.h"
#include "ui/mainwindow/MainFrame.h"
#include "ui/widgets/common/GoToDateDialog.h"
#include "ui/widgets/common/ImageButton.h"
#include "ui/widgets/common/OpenDocument.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

QStringList texts(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* find(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

/// The week-number column of the mini calendar: the numbers of its six rows.
QStringList weekColumn(QCalendarWidget* cal)
{
    auto* view = cal->findChild<QTableView*>();
    QStringList out;
    if (!view)
        return out;
    for (int row = 1; row <= 6; ++row)
        out << view->model()->index(row, 0).data().toString();
    return out;
}

// Makes a copy of the default skin under another name, with some keys changed.
void copySkin(const ProgramFolder& folder, const QString& name, const QString& iniText)
{
    namespace fs = std::filesystem;
    const fs::path skins = fs::path(folder.path()) / "mainskins";
    fs::copy(skins / "Longhorn", skins / name.toStdString(), fs::copy_options::recursive);
    QFile ini(folder.qpath() + "mainskins/" + name + "/skin.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(iniText.toUtf8());
}

} // namespace

TEST_F(MainWindowTest, MiniCalendarMenuWeekNumbersHideAndGoToDate)
{
    start();
    EXPECT_EQ(texts(part<QMenu>("pm_minical")), (QStringList{"Show week number", "Hide", "Go to Date..."}));
    EXPECT_EQ(part<QCalendarWidget>("cg1")->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    // Without week numbers the first column is Sunday's: May 2005 shows from 24 April.
    EXPECT_EQ(weekColumn(part<QCalendarWidget>("cg1")), (QStringList{"24", "1", "8", "15", "22", "29"}));

    find(part<QMenu>("pm_minical"), "Show week number")->trigger();
    EXPECT_TRUE(settings.bMiniCalShowWeeks);
    EXPECT_EQ(part<QCalendarWidget>("cg1")->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(texts(part<QMenu>("pm_minical"))[0], "Hide week number");
    // The rows run from Sunday 24 April to Saturday 4 June and are numbered
    // by the ISO week of their Mondays (25 April: week 17, 30 May: week 22).
    EXPECT_EQ(weekColumn(part<QCalendarWidget>("cg1")), (QStringList{"17", "18", "19", "20", "21", "22"}));

    find(part<QMenu>("pm_minical"), "Hide week number")->trigger();
    EXPECT_FALSE(settings.bMiniCalShowWeeks);
    EXPECT_EQ(part<QCalendarWidget>("cg1")->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_EQ(texts(part<QMenu>("pm_minical"))[0], "Show week number");

    // "Hide" leaves the calendar one pixel high and stores it.
    find(part<QMenu>("pm_minical"), "Hide")->trigger();
    EXPECT_EQ(part("panel_minical")->height(), 1);
    EXPECT_EQ(settings.panel_MiniCalHeigh, 1);

    // "Go to Date..." shows the chosen month.
    ui::GoToDateDialog::setNextAnswer(QDate(2006, 11, 3));
    find(part<QMenu>("pm_minical"), "Go to Date...")->trigger();
    EXPECT_EQ(window->SelectedDate(), *DateTime::make(2006, 11, 3));
    EXPECT_EQ(window->monthText().shownMonth().month, 11);
}

TEST_F(MainWindowTest, WeekNumbersComeBackFromTheSetting)
{
    settings.bMiniCalShowWeeks = true;
    start();
    EXPECT_EQ(part<QCalendarWidget>("cg1")->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(texts(part<QMenu>("pm_minical"))[0], "Hide week number");
}

TEST_F(MainWindowTest, SkinsSubmenuListsSkinFoldersAndSwitches)
{
    // Blue puts the toolbar at the bottom; a folder without skin.ini is no skin.
    copySkin(folder, "Blue", "[ToolBar]\nonTop=0\ntoolbarHeight=44\n");
    QDir(folder.qpath() + "mainskins").mkdir("NoIni");
    start();
    QMenu* skins = part<QMenu>("pm_sysconfig")->findChild<QMenu*>("mnuSkins");
    ASSERT_TRUE(skins);
    emit skins->aboutToShow();
    EXPECT_EQ(texts(skins), (QStringList{"Refresh skin", "-", "Blue", "Daylight", "Longhorn", "-",
                                         "Use the Desktop's Window Frame"}));
    EXPECT_TRUE(find(skins, "Longhorn")->isChecked());
    EXPECT_FALSE(find(skins, "Blue")->isChecked());
    const QWidget* body = window->findChild<QWidget*>("body");
    ASSERT_TRUE(body);
    EXPECT_LT(part("pl_tools")->y(), body->y());

    find(skins, "Blue")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(settings.current_mainskin_Name, "Blue");
    EXPECT_GT(part("pl_tools")->y(), body->y()) << "the Blue skin docks the toolbar at the bottom";
    // The menu is built anew each time it opens and marks the new skin.
    emit skins->aboutToShow();
    EXPECT_EQ(texts(skins), (QStringList{"Refresh skin", "-", "Blue", "Daylight", "Longhorn", "-",
                                         "Use the Desktop's Window Frame"}));
    EXPECT_TRUE(find(skins, "Blue")->isChecked());
    EXPECT_FALSE(find(skins, "Longhorn")->isChecked());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // The current skin loses its skin.ini: "Refresh skin" says so and goes
    // back to Longhorn.
    ASSERT_TRUE(QFile::remove(folder.qpath() + "mainskins/Blue/skin.ini"));
    find(skins, "Refresh skin")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], "Can not find skin config file  \"" + folder.qpath() +
                                 "mainskins/Blue/skin.ini\" \r可能是目录未放置正确，或者不是有效的皮肤文件."
                                 "启用默认皮肤.");
    EXPECT_EQ(ui::MessageBox::shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(settings.current_mainskin_Name, "Longhorn");
    EXPECT_LT(part("pl_tools")->y(), body->y());
    emit skins->aboutToShow();
    EXPECT_EQ(texts(skins), (QStringList{"Refresh skin", "-", "Daylight", "Longhorn", "-",
                                         "Use the Desktop's Window Frame"}));
}

// The skins that come with the program: Daylight's frame buttons stand at the
// caption's left end and its toolbar at the bottom; the content keeps its
// place in the other skin's frames.
TEST_F(MainWindowTest, DaylightTurnsTheLayoutAround)
{
    start();
    const ui::MainFrame* frame = window->frame();
    EXPECT_TRUE(frame->layout().keys().buttonsOnRight);
    const QRect content = window->geometry().marginsRemoved(frame->margins());
    QMenu* skins = part<QMenu>("pm_sysconfig")->findChild<QMenu*>("mnuSkins");
    ASSERT_TRUE(skins);
    emit skins->aboutToShow();
    find(skins, "Daylight")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(settings.current_mainskin_Name, "Daylight");
    EXPECT_FALSE(frame->layout().keys().buttonsOnRight);
    EXPECT_EQ(frame->margins(), QMargins(8, 33, 8, 13));
    EXPECT_EQ(window->geometry(), content.marginsAdded(frame->margins()));
    const QSize outer = window->size();
    EXPECT_LT(frame->layout().button(ui::FrameButton::Close, outer).right(), outer.width() / 2);
    const QWidget* body = window->findChild<QWidget*>("body");
    ASSERT_TRUE(body);
    EXPECT_GT(part("pl_tools")->y(), body->y());
}

// The desktop's frame in place of the skin's: the window gets the window
// manager's frame, the content keeps its place and size, and back.
TEST_F(MainWindowTest, TheDesktopsFrameCanStandInForTheSkins)
{
    start();
    const QMargins skin = window->frame()->margins();
    ASSERT_FALSE(skin.isNull());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect content = window->geometry().marginsRemoved(skin);
    QMenu* skins = part<QMenu>("pm_sysconfig")->findChild<QMenu*>("mnuSkins");
    ASSERT_TRUE(skins);
    emit skins->aboutToShow();
    QAction* item = find(skins, "Use the Desktop's Window Frame");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(settings.bUseDesktopFrame);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->frame()->margins().isNull());
    EXPECT_EQ(window->geometry(), content);
    EXPECT_EQ(window->layout()->contentsMargins(), QMargins());
    // The skin still draws the toolbar.
    EXPECT_TRUE(part("pl_tools")->isVisible());
    emit skins->aboutToShow();
    item = find(skins, "Use the Desktop's Window Frame");
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(settings.bUseDesktopFrame);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->frame()->margins(), skin);
    EXPECT_EQ(window->geometry(), content.marginsAdded(skin));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(MainWindowTest, ASkinWithoutItsPicturesIsToldOnceAndLonghornIsShown)
{
    QDir(folder.qpath() + "mainskins").mkdir("Bare");
    QFile ini(folder.qpath() + "mainskins/Bare/skin.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ToolBar]\nonTop=0\n");
    ini.close();
    settings.current_mainskin_Name = "Bare";
    start();
    ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_TRUE(messages()[0].contains("Bare")) << messages()[0].toStdString();
    EXPECT_EQ(settings.current_mainskin_Name, "Longhorn");
    // Longhorn's toolbar, at the top, with its pictures.
    const QWidget* body = window->findChild<QWidget*>("body");
    ASSERT_TRUE(body);
    EXPECT_LT(part("pl_tools")->y(), body->y());
}

TEST_F(MainWindowTest, F1AndHelpOpenTheHelpPage)
{
    // The desktop's opener (xdg-open) is stood in for by a shell that notes
    // the file it is handed; a text browser shows that the page can be read.
    std::filesystem::create_directories(folder.path() + "Help");
    std::filesystem::copy(SourceResources() / "Help" / "index.html", folder.path() + "Help/index.html");
    start();
    const QString handed = folder.qpath() + "handed.txt";
    window->helpOpener().setOpener(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$0\" > '") + handed + "'"});
    const auto handedFile = [&] {
        for (int i = 0; i < 500 && !QFile::exists(handed); ++i)
            QTest::qWait(10);
        QTest::qWait(50);
        QFile f(handed);
        const QString path = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        QFile::remove(handed);
        return path;
    };

    QTest::keyClick(window.get(), Qt::Key_F1);
    const QString page = handedFile();
    EXPECT_EQ(page, folder.qpath() + "Help/index.html");
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(page));
    EXPECT_TRUE(browser.toPlainText().contains("Keys of the main window"))
        << browser.toPlainText().left(200).toStdString();

    find(part<QMenu>("pm_sysconfig"), "Help")->trigger();
    EXPECT_EQ(handedFile(), folder.qpath() + "Help/index.html");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MainWindowTest, CalendarListMenuPlacesAndHidesTheSidebar)
{
    start();
    EXPECT_EQ(texts(part<QMenu>("pm_cals")),
              (QStringList{"New...", "Open", "Delete", "-", "Rename", "Change icon", "Change color", "-",
                           "Hide Sidebar", "Sidebar on right", "-", "Import from iCalendar File...",
                           "Export to iCalendar File...", "-", "Refresh"}));
    EXPECT_LT(part("panel_left")->x(), part("Panel_main")->x());

    // The side item names the other side and moves the sidebar there.
    find(part<QMenu>("pm_cals"), "Sidebar on right")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(settings.bNavPanelLeft);
    EXPECT_GT(part("panel_left")->x(), part("Panel_main")->x());
    EXPECT_TRUE(find(part<QMenu>("pm_cals"), "Sidebar on left"));
    find(part<QMenu>("pm_cals"), "Sidebar on left")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(settings.bNavPanelLeft);
    EXPECT_LT(part("panel_left")->x(), part("Panel_main")->x());

    find(part<QMenu>("pm_cals"), "Hide Sidebar")->trigger();
    EXPECT_TRUE(part("panel_left")->isHidden());
    EXPECT_TRUE(part("img_splter_left")->isHidden());
    EXPECT_FALSE(settings.bShowSlideBar);
    // A press on the head bar of the right panel brings it back; one on the
    // sidebar's own head bar hides it.
    window->ToggleSidebar();
    EXPECT_FALSE(part("panel_left")->isHidden());
    EXPECT_TRUE(settings.bShowSlideBar);
    QTest::mouseClick(part<ui::HeadBar>("img_left_heardbar"), Qt::LeftButton);
    EXPECT_TRUE(part("panel_left")->isHidden());
    EXPECT_FALSE(settings.bShowSlideBar);
}

TEST_F(MainWindowTest, AnInactiveApplicationGivesTheToolbarButtonsTheirDisabledLook)
{
    start();
    const std::vector<ui::ImageButton*> buttons{
        part<ui::ImageButton>("imgbt_cal"),  part<ui::ImageButton>("imgbt_todo"),
        part<ui::ImageButton>("imgbt_memo"), part<ui::ImageButton>("imgbt_last"),
        part<ui::ImageButton>("imgbt_next"), part<ui::ImageButton>("imgbt_cfg")};
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    for (ui::ImageButton* b : buttons) {
        EXPECT_TRUE(b->isDisabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->shownLook(), ui::ImageButton::Look::Disabled) << b->objectName().toStdString();
    }
    // They still work while they look disabled.
    QTest::mouseClick(part<ui::ImageButton>("imgbt_todo"), Qt::LeftButton);
    EXPECT_EQ(window->currentFuncPanel(), ui::PanelKind::TodoItems);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    for (ui::ImageButton* b : buttons)
        EXPECT_FALSE(b->isDisabled()) << b->objectName().toStdString();
}
