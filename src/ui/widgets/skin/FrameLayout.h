#pragma once
// Where the main skin's four frames, their buttons, resize strips and
// corner lie around the window, and what a press at a point means. The
// frames are painted in the margins of one frameless window, each exactly
// where a frame window of its own would stand; this class is the geometry
// of that, as plain values read from the skin (its keys and its pictures'
// sizes), so it can be checked without a window.
#include "core/settings/Settings.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QString;

namespace tilvaro::ui {

class SkinIni;

/// The keys of skin.ini the frames read (sections Botton, corner, FORM).
struct FrameKeys {
    int buttonTop = 10;
    bool buttonsOnRight = true;
    int buttonOffset = 10;
    int buttonSpace = 3;
    int cornerTop = 0;
    int cornerOffset = 5;
    /// The middle pictures of the top and bottom frames are stretched.
    bool stretchMiddle = true;
};

FrameKeys ReadFrameKeys(const SkinIni& ini);

/// The sizes of the frame pictures that place the frames and buttons.
struct FramePictureSizes {
    QSize leftTop, rightTop, leftBottom, rightBottom;
    QSize leftMiddle, rightMiddle;
    QSize minimize, maximize, close;
    QSize corner;
};

enum class FrameButton { Minimize, Maximize, Close };

/// What lies under a point of the window.
enum class FramePart {
    None,    ///< the window's own content, or a frame place without a use
    Caption, ///< the top frame outside its buttons and strip: moves the window
    Minimize,
    Maximize,
    Close,
    TopEdge,    ///< the top frame's strip
    LeftEdge,   ///< the left frame's strip
    RightEdge,  ///< the right frame's strip
    BottomEdge, ///< anywhere on the bottom frame but its corner
    Corner,     ///< the bottom frame's resize corner: right and bottom edges
};

/// The resize strips along the outer edges of the top, left and right frames.
inline constexpr int kFrameStrip = 9;
/// A drag of the left edge is refused from this width down.
inline constexpr int kLeftDragLimit = 506;
/// The main window's own minimum size (frames excluded).
inline constexpr QSize kMainWindowMinimum{300, 250};

class FrameLayout {
public:
    FrameLayout() = default;
    FrameLayout(const FrameKeys& keys, const FramePictureSizes& sizes);

    /// The room the frames take around the window's content: the window is
    /// as large as its content plus these.
    QMargins margins() const { return margins_; }
    const FrameKeys& keys() const { return keys_; }

    /// The four frames in the coordinates of a window of `outer` size. The
    /// top and bottom frames overhang the side frames by their end pictures.
    QRect topFrame(const QSize& outer) const;
    QRect bottomFrame(const QSize& outer) const;
    QRect leftFrame(const QSize& outer) const;
    QRect rightFrame(const QSize& outer) const;
    QRect button(FrameButton b, const QSize& outer) const;
    QRect corner(const QSize& outer) const;

    /// What a press at `p` does. While maximised only the buttons and the
    /// caption (its double-click) answer: the frames neither move nor resize.
    FramePart hitTest(const QPoint& p, const QSize& outer, bool maximized = false) const;

    /// The content's bounds when maximised over `workArea`: the window and
    /// its frames cover it, each frame overlapping the screen edge by its cut.
    QRect maximizedContent(const QRect& workArea, const FrameInsets& cuts) const;

    /// The content's bounds after dragging `part` by `delta` from `start`
    /// (content bounds); the caption moves them. Nothing when the drag is
    /// refused: the left edge where the content would be kLeftDragLimit
    /// wide or less, so the edge stays at its last accepted place. The other
    /// edges stop at the minimum size.
    static std::optional<QRect> dragged(const QRect& start, FramePart part, const QPoint& delta,
                                        const QSize& minimum = kMainWindowMinimum);

private:
    FrameKeys keys_;
    FramePictureSizes sizes_;
    QMargins margins_;
};

} // namespace tilvaro::ui
