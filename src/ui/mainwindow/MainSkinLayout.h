#pragma once
// Where a main skin puts the toolbar, its buttons and the search bar, read
// from the skin's skin.ini as plain values; the window parts place themselves
// by it.
#include "core/settings/Settings.h"

#include <QString>

#include <array>

namespace tilvaro::ui {

class SkinIni;

/// The toolbar's picture buttons, in the order the skin lists them.
enum class ToolbarButton { Calendar, Todo, Memo, Menu, Previous, Next };
inline constexpr int kToolbarButtonCount = 6;

struct ButtonPlace {
    int left = 10;
    int top = 10;
};

struct SearchBarPlace {
    int top = 0;
    bool onRight = true;
    /// Distances from the toolbar's right (or left) edge.
    int offset = 10;
    int buttonTop = 10;
    int buttonOffset = 10;
    int editTop = 10;
    int editOffset = 10;
    int width = 200;
    int height = 35;
};

struct MainSkinLayout {
    bool toolbarOnTop = true;
    int toolbarHeight = 22;
    /// Whether the toolbar's background picture is stretched over its width.
    bool stretchToolbar = true;
    FrameInsets cuts{12, 12, 5, 10};
    std::array<ButtonPlace, kToolbarButtonCount> buttons{};
    SearchBarPlace searchBar;
    /// The mini calendar's head bar buttons: previous month, today, next month.
    int miniUpTop = 0;
    int miniTodayTop = 0;
    int miniDownTop = 0;

    const ButtonPlace& place(ToolbarButton b) const { return buttons[static_cast<size_t>(b)]; }
};

/// The layout a skin.ini describes; missing keys keep their defaults.
MainSkinLayout ReadMainSkinLayout(const SkinIni& ini);

/// The base name of a toolbar button's state pictures ("tb_cal" for
/// tb_calup.png, tb_caldown.png, tb_calhot.png) and its disabled picture.
QString ToolbarPictureBase(ToolbarButton b);
QString ToolbarDisabledPicture(ToolbarButton b);

/// The skins under a program folder's mainskins/: folders with a skin.ini, by name.
QStringList AvailableMainSkins(const QString& programFolder);

} // namespace tilvaro::ui
