/*
 * Checks how a skin's skin.ini becomes a MainSkinLayout, and how skin folders are listed and
 * chosen. The layout tests go through SkinIni into ReadMainSkinLayout, once with a file written to
 * a temporary folder and once with a path that does not exist. The folder tests cover
 * AvailableMainSkins on a real directory tree and MainSkinFolder on names alone. No state is
 * shared between the tests.
 */
#include "ui/mainwindow/MainSkinLayout.h"

#include "ui/mainwindow/MainSkin.h"
#include "ui/widgets/skin/SkinIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tilvaro::ui;

namespace {

// The file is closed on return, so its text is on disk before SkinIni reads the path. The path is
// valid only while the caller's QTemporaryDir lives.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("skin.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

} // namespace

TEST(MainSkinLayout, ReadsThePlacesOfASkin)
{
    QTemporaryDir dir;
    const QString path =
        writeIni(dir, "[ToolBar]\nonTop=0\ntoolbarHeight=48\n"
                      "[FORM]\nleftcut=3\nRightcut=4\nTopcut=5\nBottomcut=6\nmiddleIsSwitchPic=0\n"
                      "[ToolBarBotton]\ncalLeft=7\ncalTop=8\nnextLeft=300\nnexttop=9\n"
                      "SearchBarOnRight=0\nSearchBarOffset=20\nsearchbarBgWidth=150\n"
                      "edtSearchTop=12\n"
                      "[Botton]\nup_top=2\ntoday_top=3\ndown_top=4\n");
    const MainSkinLayout l = ReadMainSkinLayout(SkinIni(path));
    EXPECT_FALSE(l.toolbarOnTop);
    EXPECT_EQ(l.toolbarHeight, 48);
    // Set by middleIsSwitchPic=0 in the FORM section, although the field carries another name.
    EXPECT_FALSE(l.stretchToolbar);
    EXPECT_EQ(l.cuts.left, 3);
    EXPECT_EQ(l.cuts.right, 4);
    EXPECT_EQ(l.cuts.top, 5);
    EXPECT_EQ(l.cuts.bottom, 6);
    EXPECT_EQ(l.place(ToolbarButton::Calendar).left, 7);
    EXPECT_EQ(l.place(ToolbarButton::Calendar).top, 8);
    // Keys spelled "nexttop" and "lasttop" by the skins.
    EXPECT_EQ(l.place(ToolbarButton::Next).left, 300);
    EXPECT_EQ(l.place(ToolbarButton::Next).top, 9);
    // Keys the file leaves out keep their defaults.
    EXPECT_EQ(l.place(ToolbarButton::Todo).left, 10);
    EXPECT_EQ(l.place(ToolbarButton::Todo).top, 10);
    EXPECT_FALSE(l.searchBar.onRight);
    EXPECT_EQ(l.searchBar.offset, 20);
    EXPECT_EQ(l.searchBar.width, 150);
    EXPECT_EQ(l.searchBar.height, 35);
    EXPECT_EQ(l.searchBar.editTop, 12);
    EXPECT_EQ(l.miniUpTop, 2);
    EXPECT_EQ(l.miniTodayTop, 3);
    EXPECT_EQ(l.miniDownTop, 4);
}

TEST(MainSkinLayout, AMissingFileGivesTheDefaults)
{
    // The values expected here differ from those written in the test above, so neither test can
    // pass by mixing up defaults and values read.
    const MainSkinLayout l = ReadMainSkinLayout(SkinIni(QStringLiteral("/nonexistent/skin.ini")));
    EXPECT_TRUE(l.toolbarOnTop);
    EXPECT_EQ(l.toolbarHeight, 22);
    EXPECT_TRUE(l.stretchToolbar);
    EXPECT_EQ(l.cuts.left, 12);
    EXPECT_EQ(l.cuts.bottom, 10);
    EXPECT_TRUE(l.searchBar.onRight);
    EXPECT_EQ(l.place(ToolbarButton::Menu).left, 10);
}

TEST(MainSkinLayout, ListsSkinFoldersWithASkinIni)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("mainskins/Blue")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("mainskins/Amber")));
    // A folder without skin.ini, which the list must leave out.
    ASSERT_TRUE(root.mkpath(QStringLiteral("mainskins/NoIni")));
    for (const char* skin : {"Blue", "Amber"}) {
        QFile f(dir.filePath(QStringLiteral("mainskins/%1/skin.ini").arg(QLatin1String(skin))));
        // Opening for writing creates an empty file, which is enough for the folder to count as a
        // skin.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folders were made with Blue first, yet Amber is expected first: the list is sorted by
    // name.
    EXPECT_EQ(AvailableMainSkins(dir.path() + QLatin1Char('/')),
              (QStringList{QStringLiteral("Amber"), QStringLiteral("Blue")}));
}

TEST(MainSkinLayout, ASkinNameNeverLeadsOutOfTheSkinsFolder)
{
    struct Case {
        const char* name;
        const char* folder;
    };
    // Plain names, blanks included, become a folder below mainskins. A relative path, an absolute
    // path, ".." and the empty name all give the Longhorn folder instead. The test creates none of
    // these folders, so the expected results follow from the names.
    for (const Case& c :
         {Case{"Longhorn", "/p/mainskins/Longhorn/"}, Case{"Blue Sky", "/p/mainskins/Blue Sky/"},
          Case{"../../../../evilskin", "/p/mainskins/Longhorn/"},
          Case{"/tmp/evilskin", "/p/mainskins/Longhorn/"}, Case{"..", "/p/mainskins/Longhorn/"},
          Case{"", "/p/mainskins/Longhorn/"}}) {
        tilvaro::Settings s;
        s.current_mainskin_Name = c.name;
        EXPECT_EQ(tilvaro::ui::MainSkinFolder("/p/", s).toStdString(), c.folder) << c.name;
    }
}
