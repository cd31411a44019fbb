#pragma once
// Loads the current main skin into the window's parts: reads its skin.ini
// (falling back to the default skin when it is missing) and hands each part
// its places and pictures.
#include "core/settings/Settings.h"
#include "ui/mainwindow/MainSkinLayout.h"

#include <string>

class QBoxLayout;
class QWidget;

namespace tilvaro::ui {

class MainFrame;
class MainToolbar;
class PanelArea;
class Sidebar;

struct MainSkinParts {
    /// The window's column layout: the toolbar goes to its top or bottom.
    QBoxLayout* root = nullptr;
    MainToolbar* toolbar = nullptr;
    Sidebar* sidebar = nullptr;
    PanelArea* panels = nullptr;
    /// The frames around the window (none: the window has none to load).
    MainFrame* frame = nullptr;
};

/// The skin folder of settings.current_mainskin_Name under the program folder.
QString MainSkinFolder(const std::string& programFolder, const Settings& settings);

/// The fonts the skins ask for that this desktop lacks, replaced by the
/// nearest it has.
void SubstituteSkinFonts();

/// Applies the current skin. A skin without skin.ini is reported (owner:
/// `messageOwner`) and the default skin taken instead, in the settings too;
/// a missing picture is reported and the pictures after it stay unloaded.
/// The frames load the skin taken last.
MainSkinLayout ApplyMainSkin(const std::string& programFolder, Settings& settings, const MainSkinParts& parts,
                             QWidget* messageOwner);

} // namespace tilvaro::ui
