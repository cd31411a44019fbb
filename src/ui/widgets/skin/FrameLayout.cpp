/*
 * Turns a skin's keys and picture sizes into rectangles, and points or drags into what they mean
 * for the window. The constructor fixes the margins once; the frame rectangles are then worked out
 * from the outer size on each call, with the buttons placed from the top frame and the corner from
 * the bottom frame. hitTest asks those same rectangles. dragged needs no layout and works on
 * content bounds, not outer ones.
 */
#include "ui/widgets/skin/FrameLayout.h"

#include "ui/widgets/skin/SkinIni.h"

#include <algorithm>

namespace tilvaro::ui {

// A missing key takes the value given here, which repeats the default in FrameKeys, so a change
// belongs in both places. The section name Botton must stay spelt this way, or a skin's button
// values are no longer found.
FrameKeys ReadFrameKeys(const SkinIni& ini)
{
    const QString buttons = QStringLiteral("Botton");
    const QString corner = QStringLiteral("corner");
    FrameKeys k;
    k.buttonTop = ini.readInt(buttons, QStringLiteral("top"), 10);
    k.buttonsOnRight = ini.readInt(buttons, QStringLiteral("pos_right"), 1) != 0;
    k.buttonOffset = ini.readInt(buttons, QStringLiteral("offset"), 10);
    k.buttonSpace = ini.readInt(buttons, QStringLiteral("middle_space"), 3);
    k.cornerTop = ini.readInt(corner, QStringLiteral("top"), 0);
    k.cornerOffset = ini.readInt(corner, QStringLiteral("offset"), 5);
    k.stretchMiddle = ini.readInt(QStringLiteral("FORM"), QStringLiteral("middleIsSwitchPic"), 1) != 0;
    return k;
}

FrameLayout::FrameLayout(const FrameKeys& keys, const FramePictureSizes& sizes) : keys_(keys), sizes_(sizes)
{
    // The top frame stands as high as its right end, the bottom frame
    // likewise; the side frames as wide as their pictures. An end picture
    // wider than its side frame still has room.
    const FramePictureSizes& s = sizes_;
    // With left pictures 8 (middle), 20 (top) and 12 (bottom) wide the left margin is 20. The top
    // frame then starts at x = 0 and the left frame at 12, both measured back from the content's
    // edge.
    margins_ = QMargins(
        std::max({s.leftMiddle.width(), s.leftTop.width(), s.leftBottom.width()}), s.rightTop.height(),
        std::max({s.rightMiddle.width(), s.rightTop.width(), s.rightBottom.width()}), s.rightBottom.height());
}

namespace {

QRect contentOf(const QSize& outer, const QMargins& m)
{
    return QRect(QPoint(0, 0), outer).marginsRemoved(m);
}

} // namespace

QRect FrameLayout::topFrame(const QSize& outer) const
{
    const QRect c = contentOf(outer, margins_);
    return QRect(c.left() - sizes_.leftTop.width(), c.top() - margins_.top(),
                 c.width() + sizes_.leftTop.width() + sizes_.rightTop.width(), margins_.top());
}

QRect FrameLayout::bottomFrame(const QSize& outer) const
{
    const QRect c = contentOf(outer, margins_);
    // QRect's bottom() is the last row inside the rectangle, so the frame begins one row further;
    // rightFrame does the same with right().
    return QRect(c.left() - sizes_.leftBottom.width(), c.bottom() + 1,
                 c.width() + sizes_.leftBottom.width() + sizes_.rightBottom.width(), margins_.bottom());
}

QRect FrameLayout::leftFrame(const QSize& outer) const
{
    const QRect c = contentOf(outer, margins_);
    return QRect(c.left() - sizes_.leftMiddle.width(), c.top(), sizes_.leftMiddle.width(), c.height());
}

QRect FrameLayout::rightFrame(const QSize& outer) const
{
    const QRect c = contentOf(outer, margins_);
    return QRect(c.right() + 1, c.top(), sizes_.rightMiddle.width(), c.height());
}

QRect FrameLayout::button(FrameButton b, const QSize& outer) const
{
    const QRect top = topFrame(outer);
    const QSize& min = sizes_.minimize;
    const QSize& max = sizes_.maximize;
    const QSize& close = sizes_.close;
    int minX = 0;
    int maxX = 0;
    int closeX = 0;
    if (keys_.buttonsOnRight) {
        // For a frame 400 wide, buttons 20 wide, offset 10 and space 3, close lies at 370,
        // maximize at 347 and minimize at 324. On the left side the row starts with minimize at
        // 10, then 33 and 56.
        closeX = top.width() - close.width() - keys_.buttonOffset;
        maxX = closeX - keys_.buttonSpace - max.width();
        minX = maxX - keys_.buttonSpace - min.width();
    } else {
        minX = keys_.buttonOffset;
        maxX = minX + min.width() + keys_.buttonSpace;
        closeX = maxX + max.width() + keys_.buttonSpace;
    }
    const int y = top.top() + keys_.buttonTop;
    switch (b) {
    case FrameButton::Minimize:
        return QRect(QPoint(top.left() + minX, y), min);
    case FrameButton::Maximize:
        return QRect(QPoint(top.left() + maxX, y), max);
    case FrameButton::Close:
        break;
    }
    return QRect(QPoint(top.left() + closeX, y), close);
}

QRect FrameLayout::corner(const QSize& outer) const
{
    const QRect bottom = bottomFrame(outer);
    return QRect(QPoint(bottom.left() + bottom.width() - keys_.cornerOffset - sizes_.corner.width(),
                        bottom.top() + keys_.cornerTop),
                 sizes_.corner);
}

FramePart FrameLayout::hitTest(const QPoint& p, const QSize& outer, bool maximized) const
{
    // The buttons are placed on the top frame, so they must be tested before it, or a press on
    // them would count as caption or edge. The corner precedes the bottom frame for the same
    // reason.
    if (button(FrameButton::Close, outer).contains(p))
        return FramePart::Close;
    if (button(FrameButton::Maximize, outer).contains(p))
        return FramePart::Maximize;
    if (button(FrameButton::Minimize, outer).contains(p))
        return FramePart::Minimize;
    const QRect top = topFrame(outer);
    if (top.contains(p))
        return !maximized && p.y() < top.top() + kFrameStrip ? FramePart::TopEdge : FramePart::Caption;
    if (maximized)
        return FramePart::None;
    if (corner(outer).contains(p))
        return FramePart::Corner;
    const QRect left = leftFrame(outer);
    if (left.contains(p))
        return p.x() < left.left() + kFrameStrip ? FramePart::LeftEdge : FramePart::None;
    const QRect right = rightFrame(outer);
    // right() is the last column inside, so with right() = 399 the strip is x 391 to 399, nine
    // columns like the left one.
    if (right.contains(p))
        return p.x() > right.right() - kFrameStrip ? FramePart::RightEdge : FramePart::None;
    if (bottomFrame(outer).contains(p))
        return FramePart::BottomEdge;
    return FramePart::None;
}

QRect FrameLayout::maximizedContent(const QRect& workArea, const FrameInsets& cuts) const
{
    const int leftW = sizes_.leftMiddle.width();
    const int rightW = sizes_.rightMiddle.width();
    const int topH = margins_.top();
    const int bottomH = margins_.bottom();
    // Uses the side pictures' widths, not the margins, so wider end pictures reach past the side
    // frames. For a work area 1920 wide from 0, sides of 8 and cuts of 4, the content starts at 4
    // and is 1912 wide; the side frames then end 4 pixels beyond each screen edge.
    return QRect(workArea.left() + leftW - cuts.left, workArea.top() + topH - cuts.top,
                 workArea.width() + cuts.right + cuts.left - leftW - rightW,
                 workArea.height() + cuts.bottom + cuts.top - topH - bottomH);
}

std::optional<QRect> FrameLayout::dragged(const QRect& start, FramePart part, const QPoint& delta,
                                          const QSize& minimum)
{
    QRect r = start;
    switch (part) {
    case FramePart::Caption:
        r.translate(delta);
        return r;
    case FramePart::LeftEdge:
        // The minimum plays no part here. From a width of 600, a drag of 93 leaves 507 and is
        // taken; one of 94 leaves 506 and is refused.
        if (start.width() - delta.x() <= kLeftDragLimit)
            return std::nullopt;
        r.setLeft(start.left() + delta.x());
        return r;
    case FramePart::TopEdge:
        // setTop leaves the bottom where it is, so the top itself has to be limited: from top 100
        // and height 400 with a minimum of 250, it goes no lower than 250.
        r.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
        return r;
    case FramePart::RightEdge:
        r.setWidth(std::max(start.width() + delta.x(), minimum.width()));
        return r;
    case FramePart::BottomEdge:
        r.setHeight(std::max(start.height() + delta.y(), minimum.height()));
        return r;
    case FramePart::Corner:
        r.setWidth(std::max(start.width() + delta.x(), minimum.width()));
        r.setHeight(std::max(start.height() + delta.y(), minimum.height()));
        return r;
    case FramePart::None:
    case FramePart::Minimize:
    case FramePart::Maximize:
    case FramePart::Close:
        break;
    }
    return std::nullopt;
}

} // namespace tilvaro::ui
