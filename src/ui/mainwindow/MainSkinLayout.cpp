/*
 * Turns a skin's skin.ini into a MainSkinLayout of plain numbers and gives the toolbar the file
 * names of its button pictures. Both go through one table, kButtonKeys, which is indexed by the
 * value of ToolbarButton. AvailableMainSkins() stands apart and looks for skins on disk. Nothing
 * here keeps state or touches a widget.
 */
#include "ui/mainwindow/MainSkinLayout.h"

#include "ui/widgets/skin/SkinIni.h"

#include <QDir>
#include <QFileInfo>

namespace tilvaro::ui {

namespace {

// One toolbar button's row: the two skin.ini keys of its place, the stem that its up, down and hot
// pictures share, and the full file name of its disabled picture.
struct ButtonKeys {
    const char* left;
    const char* top;
    const char* picture;
    const char* disabledPicture;
};

// The skins spell these keys and files as they always have.
constexpr ButtonKeys kButtonKeys[kToolbarButtonCount] = {
    {"calLeft", "calTop", "tb_cal", "tb_caldis.png"},
    {"todoLeft", "todoTop", "tb_todo", "tb_tododis.png"},
    {"memoLeft", "memoTop", "tb_memo", "tb_memodis.png"},
    {"cfgLeft", "cfgTop", "tb_cfg", "tb_cfgdis.png"},
    {"lastLeft", "lasttop", "tb_last", "tb_lastDis.png"},
    {"nextLeft", "nexttop", "tb_next", "tb_nextDis.png"},
};

} // namespace

// The last argument of readInt() repeats the initial value of the matching MainSkinLayout member,
// so a default changed in one place has to be changed in the other too.
MainSkinLayout ReadMainSkinLayout(const SkinIni& ini)
{
    const QString tb = QStringLiteral("ToolBarBotton");
    const QString form = QStringLiteral("FORM");
    const QString mini = QStringLiteral("Botton");
    MainSkinLayout l;
    l.toolbarOnTop = ini.readInt(QStringLiteral("ToolBar"), QStringLiteral("onTop"), 1) != 0;
    l.toolbarHeight = ini.readInt(QStringLiteral("ToolBar"), QStringLiteral("toolbarHeight"), 22);
    l.cuts.left = ini.readInt(form, QStringLiteral("leftcut"), 12);
    l.cuts.right = ini.readInt(form, QStringLiteral("Rightcut"), 12);
    l.cuts.top = ini.readInt(form, QStringLiteral("Topcut"), 5);
    l.cuts.bottom = ini.readInt(form, QStringLiteral("Bottomcut"), 10);
    l.stretchToolbar = ini.readInt(form, QStringLiteral("middleIsSwitchPic"), 1) != 0;
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        // Row i must belong to the ToolbarButton of value i: row 3 reads cfgLeft and cfgTop into
        // the place of Menu.
        l.buttons[static_cast<size_t>(i)] = {ini.readInt(tb, QString::fromLatin1(kButtonKeys[i].left), 10),
                                             ini.readInt(tb, QString::fromLatin1(kButtonKeys[i].top), 10)};
    }
    SearchBarPlace& s = l.searchBar;
    s.top = ini.readInt(tb, QStringLiteral("searchbarTop"), 0);
    s.onRight = ini.readInt(tb, QStringLiteral("SearchBarOnRight"), 1) != 0;
    s.offset = ini.readInt(tb, QStringLiteral("SearchBarOffset"), 10);
    s.buttonTop = ini.readInt(tb, QStringLiteral("btSearchTop"), 10);
    s.buttonOffset = ini.readInt(tb, QStringLiteral("btSearchOffset"), 10);
    s.editTop = ini.readInt(tb, QStringLiteral("edtSearchTop"), 10);
    s.editOffset = ini.readInt(tb, QStringLiteral("edtSearchOffset"), 10);
    s.width = ini.readInt(tb, QStringLiteral("searchbarBgWidth"), 200);
    s.height = ini.readInt(tb, QStringLiteral("searchbarBgHeight"), 35);
    l.miniUpTop = ini.readInt(mini, QStringLiteral("up_top"), 0);
    l.miniTodayTop = ini.readInt(mini, QStringLiteral("today_top"), 0);
    l.miniDownTop = ini.readInt(mini, QStringLiteral("down_top"), 0);
    return l;
}

QString ToolbarPictureBase(ToolbarButton b)
{
    return QString::fromLatin1(kButtonKeys[static_cast<int>(b)].picture);
}

QString ToolbarDisabledPicture(ToolbarButton b)
{
    return QString::fromLatin1(kButtonKeys[static_cast<int>(b)].disabledPicture);
}

QStringList AvailableMainSkins(const QString& programFolder)
{
    QStringList out;
    // The folder name is appended as it stands, so programFolder has to end with a separator. A
    // mainskins folder that does not exist gives an empty list.
    const QDir skins(programFolder + QStringLiteral("mainskins"));
    for (const QString& name : skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo(skins.filePath(name + QStringLiteral("/skin.ini"))).isFile())
            out << name;
    }
    return out;
}

} // namespace tilvaro::ui
