#include "ui/mainwindow/MainSkin.h"

#include "core/util/ResourceFile.h"
#include "ui/mainwindow/MainFrame.h"
#include "ui/mainwindow/MainToolbar.h"
#include "ui/mainwindow/MiniCalendarPanel.h"
#include "ui/mainwindow/PanelArea.h"
#include "ui/mainwindow/Sidebar.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"
#include "ui/widgets/desktop/LayeredWindow.h"
#include "ui/widgets/skin/SkinIni.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>

namespace tilvaro::ui {

namespace {

QPixmap loadPixmap(const QString& path)
{
    return ReadPixmapFile(path);
}

// The first of the files that does not exist; empty when all do.
QString firstMissing(std::initializer_list<QString> files)
{
    for (const QString& f : files) {
        if (!QFileInfo(f).isFile())
            return f;
    }
    return {};
}

} // namespace

QString MainSkinFolder(const std::string& programFolder, const Settings& settings)
{
    // A name is a folder inside mainskins/: one that would lead out of it
    // (or name mainskins/ itself) gives the default skin.
    const std::string& name = settings.current_mainskin_Name;
    return QString::fromStdString(programFolder + "mainskins/" +
                                  (IsSkinFolderName(name) ? name : Settings{}.current_mainskin_Name) + "/");
}

namespace {

MainSkinLayout applyToParts(const std::string& programFolder, Settings& settings, const MainSkinParts& parts,
                            QWidget* messageOwner)
{
    QString folder = MainSkinFolder(programFolder, settings);
    QString iniPath = folder + QStringLiteral("skin.ini");
    if (!IsSkinFolderName(settings.current_mainskin_Name) || !QFileInfo(iniPath).isFile()) {
        // The message names the file the setting asks for; nothing is opened there.
        iniPath = QString::fromStdString(programFolder + "mainskins/" + settings.current_mainskin_Name +
                                         "/skin.ini");
        ShowMessageBox(messageOwner,
                       QStringLiteral("Can not find skin config file  \"") + iniPath +
                           QStringLiteral("\" \r") +
                           QStringLiteral("可能是目录未放置正确，或者不是有效的皮肤文件.启用默认皮肤."),
                       MessageKind::Error);
        settings.current_mainskin_Name = "Longhorn";
        folder = MainSkinFolder(programFolder, settings);
        iniPath = folder + QStringLiteral("skin.ini");
    }
    const MainSkinLayout layout = ReadMainSkinLayout(SkinIni(iniPath));
    MiniCalendarPanel* mini = parts.sidebar->miniCalendar();
    parts.toolbar->applyLayout(layout);
    mini->applyLayout(layout);

    parts.root->removeWidget(parts.toolbar);
    parts.root->insertWidget(layout.toolbarOnTop ? 0 : 1, parts.toolbar);
    parts.toolbar->setBackground(loadPixmap(folder + QStringLiteral("bg.bmp")), layout.stretchToolbar,
                                 layout.toolbarHeight);

    const QPixmap vsplit = loadPixmap(folder + QStringLiteral("Vsplite.bmp"));
    const QPixmap hsplit = loadPixmap(folder + QStringLiteral("Hsplite.bmp"));
    const QPixmap head = loadPixmap(folder + QStringLiteral("headbar.bmp"));
    parts.sidebar->setPictures(vsplit, hsplit, head);
    parts.panels->setPictures(vsplit, hsplit, head);

    // The state pictures must exist: loading stops at the first missing one.
    QString missing = parts.toolbar->loadButtonPictures(folder);
    if (missing.isEmpty())
        missing =
            firstMissing({folder + QStringLiteral("Searchbar1.png"),
                          folder + QStringLiteral("Searchbar2.png"), folder + QStringLiteral("bt_up.png"),
                          folder + QStringLiteral("bt_today.png"), folder + QStringLiteral("bt_down.png")});
    if (!missing.isEmpty() && settings.current_mainskin_Name != Settings{}.current_mainskin_Name) {
        // A window without its buttons cannot be used: one box, then the
        // default skin in place of this one.
        ShowMessageBox(messageOwner, SkinLacksPictureMessage(settings.current_mainskin_Name, missing),
                       MessageKind::Information);
        settings.current_mainskin_Name = Settings{}.current_mainskin_Name;
        return applyToParts(programFolder, settings, parts, messageOwner);
    }
    if (!missing.isEmpty()) {
        LoadImageFile(missing); // reports the missing picture
        parts.toolbar->arrange();
        return layout;
    }
    parts.toolbar->loadSearchPictures(folder);
    mini->loadButtonPictures(folder);
    parts.toolbar->arrange();
    mini->placeButtons();
    return layout;
}

} // namespace

MainSkinLayout ApplyMainSkin(const std::string& programFolder, Settings& settings, const MainSkinParts& parts,
                             QWidget* messageOwner)
{
    const MainSkinLayout layout = applyToParts(programFolder, settings, parts, messageOwner);
    if (parts.frame)
        parts.frame->load(MainSkinFolder(programFolder, settings), layout.cuts);
    return layout;
}

void SubstituteSkinFonts()
{
    // The cells ask for Tahoma; where it is missing a condensed sans keeps
    // the entries about as wide as they were meant to be.
    if (QFontInfo(QFont(QStringLiteral("Tahoma"))).family() != QLatin1String("Tahoma"))
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
}

} // namespace tilvaro::ui
