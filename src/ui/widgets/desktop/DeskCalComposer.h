#pragma once
// One picture of the desktop calendar: the skin's pictures loaded and cut
// into cells, and the composition of the month grid, the date texts and the
// panel with the three lists, with the click areas it leaves behind.
#include "core/desktop/DeskCalLists.h"
#include "core/desktop/DeskCalSkin.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tilvaro::ui {

/// A skin as drawn: its keys, its pictures and their cells, and where each
/// button stands (layout-placed buttons get their top from each composition).
struct DeskCalSkinPictures {
    desk::DeskCalSkinKeys keys;
    QImage background, panel, sepLine, todoOpen, todoDone, alarm, item;
    /// Cells by index; a null image is a cell that does not exist.
    std::vector<QImage> days, today, weekdays, months, years;
    /// Cell 0 (normal) and cell 1 (pressed, or a hidden list's toggle).
    std::array<std::array<QImage, 2>, desk::kButtonCount> buttons;
    std::array<QRect, desk::kButtonCount> buttonRects;
    /// The list content and panel surfaces, kept from one composition to the next.
    QImage scratchContent, scratchPanel;
    /// Each list's rows as last drawn, with what they were drawn for: a
    /// redraw after a change draws only the list that changed.
    struct ListStrip {
        unsigned version = 0; // 0: nothing kept
        double start = 0, end = 0;
        int top = 0, limit = 0, highlighted = -1;
        Date selected;
        std::string captionFont, rowFont;
        bool antiAlias = true, cut = false;
        qreal ratio = 1.0;
        QImage pixels; // content rows from `top`
        /// Caption, section, rows and checks in content coordinates.
        std::vector<QRect> rows, checks;
        QRect caption, section;
    };
    std::array<ListStrip, 3> strips;
    /// Lists drawn anew so far (tests, benchmarks).
    int listsDrawn = 0;
};

/// Reads skin.ini of the folder (ending in '/') and loads its pictures in
/// order, telling the user of every missing one as the skin format says.
DeskCalSkinPictures LoadDeskCalSkin(const std::string& folder);

/// The first picture of the skin in the folder (ending in '/') without which
/// the calendar cannot be used: its background (the window's shape, where
/// its menu is reached), the day strip and the lists' panel. Empty when the
/// skin has them all, readable.
QString MissingVitalDeskCalPicture(const std::string& folder);

enum DeskCalList { TodoList = 0, PlanList = 1, NoteList = 2 };

/// What one composition shows besides the skin.
struct DeskCalView {
    Date selected;
    Date today;
    int highlightedDay = 0; // 0: none
    int pressedButton = -1; // desk::Button, -1: none
    std::array<bool, 3> listShown{true, true, true};
    std::array<int, 3> selectedRow{0, 0, 0};
    /// What each list's rows are: a list whose version is the same as at
    /// the last composition is not drawn again. 0: drawn every time.
    std::array<unsigned, 3> listVersions{0, 0, 0};
    bool active = false;
    const desk::DeskCalLists* lists = nullptr;
    std::string captionFont = "clWhite/-16/Tahoma/11/1000";
    std::string rowFont = "clWhite/-12/Tahoma/8/0000";
    bool antiAlias = true;
    /// The tallest picture the screen can show (its available height); the
    /// lists are cut to fit it rather than the window grown past the screen.
    /// 0: no limit but the surface's own.
    int maxHeight = 0;
    /// The screen's device pixel ratio: the picture has this many pixels per
    /// unit of its layout, so its text stays sharp on a HiDPI screen.
    qreal devicePixelRatio = 1.0;
};

/// Click areas of the last composition, in window coordinates.
struct DeskCalHitAreas {
    static constexpr size_t kMaxRows = 2049;
    std::array<QRect, 32> days{}; // by day number; empty: not in the month
    struct List {
        QRect caption, section;
        std::vector<QRect> rows;   // at most kMaxRows
        std::vector<QRect> checks; // todo list only
    };
    std::array<List, 3> lists;
};

/// A colour of the skin or the settings ("clRed", "$00BBGGRR", a number);
/// nothing when the text is neither.
std::optional<QColor> SkinColour(const std::string& text);

/// A font from the five-field font string, its size taken in points at
/// 96 pixels per inch so pictures look the same on every screen.
QFont FontOfString(const std::string& fontText, QColor* colour = nullptr);

/// Composes the picture; nothing when a skin colour cannot be read (the
/// caller keeps its previous picture). Writes the layout-placed buttons'
/// rectangles into the skin and the click areas into `areas`.
std::optional<QImage> ComposeDeskCal(DeskCalSkinPictures& skin, const DeskCalView& view,
                                     DeskCalHitAreas& areas);

} // namespace tilvaro::ui
