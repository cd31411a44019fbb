/*
 * Draws every picture of one window skin with QPainter, writes the matching skin.ini, and hands
 * both to an Output under paths built by skinFile. The picture sizes and the ini values come from
 * the same constants, so a change to one constant moves both together. The pictures are largely
 * independent of each other, except that the login buttons are composed over pixels of the
 * finished splash, so the splash has to exist first. WriteFrameCuts takes the ring, its sizes and
 * the naming function as parameters and so does not depend on this skin's own constants.
 */
#include "Skin.h"

#include "Glyphs.h"
#include "Icons.h"

#include <QRadialGradient>
#include <QTextStream>

#include <array>
#include <cmath>

namespace resgen {

using namespace longhorn;

namespace {

// Besides building paths here, this is passed to WriteFrameCuts as a function pointer, so it must
// stay a plain function taking one const QString& and returning a QString.
QString skinFile(const QString& name)
{
    return kFolder + QLatin1Char('/') + name;
}

// ---------------------------------------------------------------------------
// Frames

struct FramePalette {
    QColor top, bottom, edge, shadow, highlight;
};

// The braces fill FramePalette by position and its members all have the same type, so reordering
// the struct would swap colours without a compile error. The inactive set has a weaker shadow
// (alpha 70 against 120) and a weaker highlight (44 against 64).
FramePalette framePalette(bool active)
{
    if (active)
        return {kCaptionTop, kCaptionBottom, kOutline, QColor(0, 0, 0, 120), QColor(255, 255, 255, 64)};
    return {kInactiveTop, kInactiveBottom, kInactiveOutline, QColor(0, 0, 0, 70), QColor(255, 255, 255, 44)};
}

// The four frames drawn as one ring around an empty window, so that the cut
// pieces meet exactly; the pieces are then cut from it.
QImage frameRing(bool active)
{
    // The width must leave room for both end pieces and the 40-pixel strip cut from the middle. At
    // 240 that strip is columns 100 to 139, so kEndWidth may be at most 100 before the corners
    // overlap it.
    const int vw = 240;
    // The side pieces take kMiddleHeight rows directly below the top piece. The extra 160 rows are
    // not cut by WriteFrameCuts; they keep the bottom corners well away from the rows that become
    // the side pieces.
    const int vh = kTopHeight + kMiddleHeight + 160 + kBottomHeight;
    const FramePalette pal = framePalette(active);
    QImage img = Canvas(vw, vh);
    // The glass is inset by kShadow on all four sides, which leaves the margin where the shadow is
    // visible.
    const QRectF glass(kShadow, kShadow, vw - 2 * kShadow, vh - 2 * kShadow);
    const QRectF window(kEndWidth, kTopHeight, vw - 2 * kEndWidth, vh - kTopHeight - kBottomHeight);
    const QPainterPath outer = Rounded(glass, kCornerRadius);

    QPainter p(&img);
    Prepare(p);
    p.drawImage(0, 0, ShadowOf(outer, img.size(), QPointF(0, 1), kShadow, pal.shadow));
    // The shadow belongs outside the glass only.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clear mode ignores the brush colour and erases by shape, so black is just a filler. Without
    // this step the shadow would show through wherever the glass colours are translucent.
    p.fillPath(outer, Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The whole glass first gets the palette's bottom colour. The side borders keep it as their
    // plain face, and the caption gradient ends on the same colour, so there is no step where the
    // caption meets the sides.
    p.setPen(Qt::NoPen);
    p.setBrush(pal.bottom);
    p.drawPath(outer);
    // Caption: a glass gradient whose last row is the toolbar's first row.
    p.save();
    // The rectangles below span the full picture width, shadow margin included. The clip keeps
    // them inside the rounded glass.
    p.setClipPath(outer);
    p.fillRect(QRectF(0, kShadow, vw, kCaption),
               Vertical(kShadow, kTopHeight,
                        {{0, pal.top}, {0.55, Mix(pal.top, pal.bottom, 0.7)}, {1, pal.bottom}}));
    // A faint white sheen covers the upper half of the caption, from alpha 34 down to 6. It goes
    // on after the gradient because it is meant to lighten it.
    p.fillRect(QRectF(0, kShadow, vw, kCaption * 0.5),
               Vertical(kShadow, kShadow + kCaption * 0.5,
                        {{0, QColor(255, 255, 255, 34)}, {1, QColor(255, 255, 255, 6)}}));
    // Bottom glass darkens a little towards its lower edge.
    p.fillRect(
        QRectF(0, vh - kBottomHeight, vw, kBottomGlass),
        Vertical(vh - kBottomHeight, vh - kShadow, {{0, pal.bottom}, {1, Mix(pal.bottom, pal.edge, 0.35)}}));
    p.restore();

    // Crisp outer outline and a highlight just inside the caption's top edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal.edge, 1));
    // A one-pixel pen is centred on its path, so the half-pixel inset makes the outline fill the
    // outermost pixel row of the glass instead of blurring across two rows.
    p.drawPath(Rounded(glass.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius));
    p.setPen(QPen(pal.highlight, 1));
    // The outline occupies row kShadow, and a line at kShadow + 1.5 fills the row right below it.
    // Starting and ending one corner radius in keeps it off the curves.
    p.drawLine(QPointF(kShadow + kCornerRadius, kShadow + 1.5),
               QPointF(vw - kShadow - kCornerRadius, kShadow + 1.5));
    // The side highlights use 0.45 of the caption highlight's alpha, so the active frame's 64
    // becomes about 29.
    p.setPen(QPen(WithAlpha(pal.highlight, pal.highlight.alphaF() * 0.45), 1));
    p.drawLine(QPointF(kShadow + 1.5, kShadow + kCornerRadius),
               QPointF(kShadow + 1.5, vh - kShadow - kCornerRadius));
    p.drawLine(QPointF(vw - kShadow - 1.5, kShadow + kCornerRadius),
               QPointF(vw - kShadow - 1.5, vh - kShadow - kCornerRadius));

    // Cutting the window opening has to come last, because the base fill above covered the whole
    // glass, opening included. What remains is the ring, transparent inside and outside apart from
    // the shadow.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window, Qt::black);
    return img;
}

// Both rings are drawn with the same geometry and differ in palette, so an active piece and its
// inactive partner have equal size and position.
void writeFrames(Output& out)
{
    for (bool active : {true, false})
        WriteFrameCuts(out, frameRing(active), active, {kEndWidth, kTopHeight, kMiddleHeight, kBottomHeight},
                       skinFile);
}

enum class FrameLook { Active, Hover, Inactive };

// Active and Inactive draw the bare glyph on a transparent ground, so the frame shows behind it;
// Hover adds a filled plate. Inactive also fades the ink to 0.55 and drops the dark copy under the
// glyph. isClose has an effect in the Hover look alone, where it selects the red plate and a
// stronger light line.
QImage frameButton(Glyph glyph, int width, FrameLook look, bool isClose)
{
    QImage img = Canvas(width, kFrameButtonH);
    QPainter p(&img);
    Prepare(p);
    const QRectF r(0.5, 0.5, width - 1, kFrameButtonH - 1);
    if (look == FrameLook::Hover) {
        if (isClose) {
            p.setPen(QPen(QColor(0x8e, 0x22, 0x1b), 1));
            p.setBrush(
                Vertical(0, kFrameButtonH, {{0, QColor(0xf0, 0x6a, 0x5c)}, {1, QColor(0xc8, 0x34, 0x29)}}));
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 70), 1));
            p.setBrush(
                Vertical(0, kFrameButtonH, {{0, QColor(255, 255, 255, 62)}, {1, QColor(255, 255, 255, 26)}}));
        }
        p.drawPath(Rounded(r, 4));
        p.setPen(QPen(QColor(255, 255, 255, isClose ? 90 : 50), 1));
        p.drawLine(QPointF(4, 1.5), QPointF(width - 4, 1.5));
    }
    // g is a qreal so that the centring below divides in floating point. With an integer 14, a
    // width of 29 would give 7 instead of 7.5.
    const qreal g = 14;
    const QRectF box((width - g) / 2, (kFrameButtonH - g) / 2, g, g);
    QColor ink = look == FrameLook::Inactive ? WithAlpha(kInk, 0.55) : kInk;
    // The dark copy, one pixel lower, must be drawn before the glyph so that the glyph covers it.
    if (look != FrameLook::Inactive)
        DrawGlyph(p, glyph, box.translated(0, 1), QColor(0, 0, 0, 90), 1.45);
    if (look == FrameLook::Hover)
        ink = Qt::white;
    DrawGlyph(p, glyph, box, ink, 1.45);
    return img;
}

// Three kinds in three looks give nine pictures, named by look and then kind, for example
// mouseover_close.png.
void writeFrameButtons(Output& out)
{
    struct Kind {
        const char* name;
        Glyph glyph;
        int width;
    };
    const std::array<Kind, 3> kinds{{{"min", Glyph::Minimize, kFrameButtonW},
                                     {"max", Glyph::Maximize, kFrameButtonW},
                                     {"close", Glyph::Close, kCloseButtonW}}};
    for (const Kind& k : kinds) {
        // The close button is recognised by its glyph, not by its name or its place in the array,
        // so entries can be reordered freely.
        const bool isClose = k.glyph == Glyph::Close;
        const QString n = QString::fromLatin1(k.name);
        out.image(skinFile(QStringLiteral("active_") + n + QStringLiteral(".png")),
                  frameButton(k.glyph, k.width, FrameLook::Active, isClose));
        out.image(skinFile(QStringLiteral("mouseover_") + n + QStringLiteral(".png")),
                  frameButton(k.glyph, k.width, FrameLook::Hover, isClose));
        out.image(skinFile(QStringLiteral("inactive_") + n + QStringLiteral(".png")),
                  frameButton(k.glyph, k.width, FrameLook::Inactive, isClose));
    }
}

QImage resizeGrip()
{
    QImage img = Canvas(kGripW, kGripH);
    QPainter p(&img);
    Prepare(p);
    p.setPen(Qt::NoPen);
    // Six dots in a triangle towards the lower right, each with a dark twin
    // below it so the grip reads as pressed into the glass.
    const std::array<QPointF, 6> dots{
        {{9.5, 1.5}, {7.5, 3.5}, {9.5, 3.5}, {5.5, 5.5}, {7.5, 5.5}, {9.5, 5.5}}};
    // A dot reaches 0.75 from its centre, and its twin, shifted by 0.5, reaches 1.25. The
    // neighbour two pixels away starts at 2 - 0.75 = 1.25, so a twin touches the next dot without
    // darkening it.
    for (const QPointF& d : dots) {
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawEllipse(d + QPointF(0.5, 0.5), 0.75, 0.75);
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(d, 0.75, 0.75);
    }
    return img;
}

// ---------------------------------------------------------------------------
// Toolbar

enum class State { Up, Down, Hot, Dis };

// Pairs a state with the ending it gets in the file names, so one loop can both draw a picture and
// name it.
struct StateName {
    State state;
    const char* suffix;
};

// Base of every toolbar button: faint glass with a light rim and a dark line
// under it, so the buttons sit on the toolbar rather than float.
void toolbarBase(QPainter& p, const QPainterPath& shape, State state)
{
    // For the disabled state every alpha is scaled by 0.45 and truncated: 70 becomes 31, 52
    // becomes 23, 26 becomes 11 and 8 becomes 3.
    const qreal rim = state == State::Dis ? 0.45 : 1.0;
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, static_cast<int>(70 * rim)), 1));
    p.setBrush(Qt::NoBrush);
    // The dark line is the same outline moved down one pixel and drawn first. Callers pass shapes
    // that start at 0.5 and are kButtonH - 2 high, so the light edge ends in row kButtonH - 2 and
    // the dark one in the last row. A taller shape would push the dark line out of the picture.
    p.drawPath(shape.translated(0, 1));
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(52 * rim)), 1));
    p.setBrush(Vertical(0, kButtonH,
                        {{0, QColor(255, 255, 255, static_cast<int>(26 * rim))},
                         {1, QColor(255, 255, 255, static_cast<int>(8 * rim))}}));
    p.drawPath(shape);
    p.restore();
}

// The look of one state inside `area` (clipped to the button's shape).
void stateFill(QPainter& p, const QPainterPath& shape, const QRectF& area, State state)
{
    // Up and Dis match neither branch below, so those buttons keep the look toolbarBase gave them.
    p.save();
    p.setClipPath(shape);
    if (state == State::Hot) {
        p.fillRect(area,
                   Vertical(0, kButtonH, {{0, QColor(255, 255, 255, 52)}, {1, QColor(255, 255, 255, 22)}}));
    } else if (state == State::Down) {
        p.fillRect(area, Vertical(0, kButtonH, {{0, kAccentTop}, {1, kAccentBottom}}));
        // A white sheen over the upper half of the pressed face; it must follow the accent fill,
        // which would otherwise hide it.
        p.fillRect(
            area.adjusted(0, 0, 0, -area.height() / 2),
            Vertical(0, kButtonH / 2.0, {{0, QColor(255, 255, 255, 46)}, {1, QColor(255, 255, 255, 10)}}));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawLine(QPointF(area.left() + 1, 1.5), QPointF(area.right() - 1, 1.5));
    }
    p.restore();
    // The edge is stroked after the shape clip has been restored away. The pen is centred on the
    // path, so under that clip its outer half would be lost. The new clip limits the stroke to the
    // given area instead.
    if (state == State::Down) {
        p.save();
        p.setClipRect(area);
        p.setPen(QPen(kAccentEdge, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        p.restore();
    }
}

// The switch has no default, so a compiler that checks enum switches can report a newly added
// state. Up leaves the switch and shares the final return, which also serves as the fallback.
QColor inkFor(State state)
{
    switch (state) {
    case State::Down:
    case State::Hot:
        return Qt::white;
    case State::Dis:
        return WithAlpha(kInkDim, 0.7);
    case State::Up:
        break;
    }
    return kInk;
}

// Centres the glyph, gap and label as one group. With an area 90 wide and a label 50 wide the
// total is 16 + 6 + 50 = 72, so the glyph starts at 9 and the text at 31. An empty label sets both
// gap and text width to zero, which leaves the glyph centred alone.
void glyphAndLabel(QPainter& p, const QRectF& area, Glyph glyph, const QString& label, State state)
{
    const QFont font = UiFont(12.5, QFont::Medium);
    const qreal g = 16;
    const qreal gap = label.isEmpty() ? 0 : 6;
    const qreal textW = label.isEmpty() ? 0 : TextWidth(font, label);
    const qreal total = g + gap + textW;
    // Rounding puts the left edge of the group on a whole pixel when the area does not divide
    // evenly, which keeps the glyph from shifting by a fraction between labels.
    const qreal x = std::round(area.left() + (area.width() - total) / 2);
    const QRectF box(x, area.top() + (area.height() - g) / 2, g, g);
    const QColor ink = inkFor(state);
    const bool shadow = state != State::Dis;
    if (shadow)
        DrawGlyph(p, glyph, box.translated(0, 1), QColor(0, 0, 0, state == State::Down ? 70 : 110), 1.5);
    DrawGlyph(p, glyph, box, ink, 1.5);
    if (!label.isEmpty()) {
        // The two extra pixels are slack, so the last letter is not cut if the drawn text comes
        // out slightly wider than measured. The text is left-aligned, so they do not move it.
        const QRectF textBox(x + g + gap, area.top(), textW + 2, area.height());
        p.setFont(font);
        if (shadow) {
            p.setPen(QColor(0, 0, 0, state == State::Down ? 70 : 110));
            p.drawText(textBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        p.setPen(ink);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

// One segment of the three function buttons, drawn as part of one rounded
// group so that side by side they read as a single segmented control.
QImage segment(int index, Glyph glyph, const QString& label, State state)
{
    QImage img = Canvas(kSegmentW, kButtonH);
    QPainter p(&img);
    Prepare(p);
    // The outline of the whole group is built and then shifted left by index segments, so the
    // picture shows its own third of it. Index 0 gets the rounded left end, index 1 just the top
    // and bottom lines, and index 2 the rounded right end.
    const QPainterPath group =
        Rounded(QRectF(0.5, 0.5, 3 * kSegmentW - 1, kButtonH - 2), 7).translated(-index * kSegmentW, 0);
    toolbarBase(p, group, state);
    const QRectF area(0, 0, kSegmentW, kButtonH);
    stateFill(p, group, area, state);
    // Dividers between the segments: each draws the one on its right.
    if (index < 2 && state != State::Down) {
        p.setPen(QPen(QColor(255, 255, 255, state == State::Dis ? 22 : 46), 1));
        p.drawLine(QPointF(kSegmentW - 0.5, 4), QPointF(kSegmentW - 0.5, kButtonH - 5));
    }
    // The area is one row shorter than the picture because the last row belongs to the dark line
    // under the button; centring over the full height would place the content too low.
    glyphAndLabel(p, QRectF(0, 0, kSegmentW, kButtonH - 1), glyph, label, state);
    return img;
}

// The caller supplies the outline, so one function serves both the rounded menu button and the
// round navigation buttons. The shape must lie within width by kButtonH and leave the last row
// free for the dark line that toolbarBase adds.
QImage iconButton(const QPainterPath& shape, int width, Glyph glyph, State state, qreal glyphSize = 16)
{
    QImage img = Canvas(width, kButtonH);
    QPainter p(&img);
    Prepare(p);
    toolbarBase(p, shape, state);
    stateFill(p, shape, QRectF(0, 0, width, kButtonH), state);
    const QRectF box((width - glyphSize) / 2, (kButtonH - 1 - glyphSize) / 2, glyphSize, glyphSize);
    const QColor ink = inkFor(state);
    if (state != State::Dis)
        DrawGlyph(p, glyph, box.translated(0, 1), QColor(0, 0, 0, state == State::Down ? 70 : 110), 1.7);
    DrawGlyph(p, glyph, box, ink, 1.7);
    return img;
}

void writeToolbar(Output& out)
{
    // The toolbar picture is stretched sideways: a vertical gradient that
    // continues the caption and ends in a dark line above the panels.
    QImage bg(128, kToolbarHeight, QImage::Format_ARGB32_Premultiplied);
    {
        // A QImage created with a size and format starts with undefined pixels, so the first fill
        // has to cover the whole picture. The block ends the painter before the image is passed
        // on.
        QPainter p(&bg);
        p.fillRect(bg.rect(), Vertical(0, kToolbarHeight, {{0, kCaptionBottom}, {1, kToolbarBottom}}));
        // Two single rows close the picture: a slightly lightened one in the second-last row, then
        // the dark line in the last.
        p.fillRect(QRect(0, kToolbarHeight - 2, bg.width(), 1),
                   Mix(kToolbarBottom, QColor(255, 255, 255), 0.06));
        p.fillRect(QRect(0, kToolbarHeight - 1, bg.width(), 1), kOutline);
    }
    out.image(skinFile(QStringLiteral("bg.bmp")), bg);

    const std::array<StateName, 4> states{
        {{State::Up, "up"}, {State::Down, "down"}, {State::Hot, "hot"}, {State::Dis, "dis"}}};
    struct Seg {
        const char* name;
        Glyph glyph;
        const char* label;
    };
    const std::array<Seg, 3> segs{{{"cal", Glyph::Calendar, "Calendar"},
                                   {"todo", Glyph::Checklist, "To-do"},
                                   {"memo", Glyph::Note, "Notes"}}};
    // The loop index is also the segment's position in the group, so the order of segs decides
    // which picture gets a rounded end. The three join up when placed from left to right in that
    // order, kSegmentW apart, so the left positions in skin.ini have to agree with it.
    for (int i = 0; i < 3; ++i) {
        for (const StateName& s : states) {
            // The first marker takes the button name and the second the state, giving for example
            // tb_calup.png.
            out.image(
                skinFile(
                    QStringLiteral("tb_%1%2.png").arg(QLatin1String(segs[i].name), QLatin1String(s.suffix))),
                segment(i, segs[i].glyph, QString::fromLatin1(segs[i].label), s.state));
        }
    }
    const QPainterPath menuShape = Rounded(QRectF(0.5, 0.5, kMenuButtonW - 1, kButtonH - 2), 7);
    // The ellipse is kRoundButtonW - 1 wide and kButtonH - 2 high, so it is a true circle when
    // kRoundButtonW equals kButtonH - 1.
    QPainterPath circle;
    circle.addEllipse(QRectF(0.5, 0.5, kRoundButtonW - 1, kButtonH - 2));
    for (const StateName& s : states) {
        const QString suffix = QString::fromLatin1(s.suffix);
        // The navigation buttons spell their disabled picture with a capital D.
        const QString navSuffix = s.state == State::Dis ? QStringLiteral("Dis") : suffix;
        out.image(skinFile(QStringLiteral("tb_cfg") + suffix + QStringLiteral(".png")),
                  iconButton(menuShape, kMenuButtonW, Glyph::Menu, s.state));
        out.image(skinFile(QStringLiteral("tb_last") + navSuffix + QStringLiteral(".png")),
                  iconButton(circle, kRoundButtonW, Glyph::ChevronLeft, s.state, 14));
        out.image(skinFile(QStringLiteral("tb_next") + navSuffix + QStringLiteral(".png")),
                  iconButton(circle, kRoundButtonW, Glyph::ChevronRight, s.state, 14));
    }
}

// Both versions have the same size and the same pill position, so swapping one for the other on
// focus does not move the field.
QImage searchBar(bool focused)
{
    QImage img = Canvas(kSearchW, kSearchH);
    QPainter p(&img);
    Prepare(p);
    // The two-pixel margin is room for the focus ring. The ring's path lies one pixel outside the
    // pill, and its two-pixel pen covers 0 to 2, exactly that margin.
    const QRectF pill(2, 2, kSearchW - 4, kSearchH - 4);
    const qreal r = pill.height() / 2;
    if (focused) {
        // The radius grows by the same 1.5 as the box, which keeps the ring's curve parallel to
        // the pill's. With a zero offset the shadow spreads evenly and acts as a glow.
        QPainterPath ring = Rounded(pill.adjusted(-1.5, -1.5, 1.5, 1.5), r + 1.5);
        p.drawImage(0, 0, ShadowOf(ring, img.size(), QPointF(0, 0), 3, QColor(0x6f, 0xb4, 0xff, 150)));
        p.setPen(QPen(QColor(0x7d, 0xbd, 0xff), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Rounded(pill.adjusted(-1, -1, 1, 1), r + 1));
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(Qt::NoBrush);
        // The path's bottom lies half a pixel above the picture's lower edge, so the light line
        // fills the last row. Its top runs inside the pill and is covered by the white field drawn
        // next.
        p.drawPath(Rounded(pill.adjusted(-0.5, 0.5, 0.5, 1.5), r));
    }
    // A white field, so the borderless keyword box lies on it seamlessly,
    // with a faint inner shadow along its top.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(Rounded(pill, r));
    p.save();
    // The shadow strip is a plain rectangle; without the clip it would stick out past the round
    // ends of the pill.
    p.setClipPath(Rounded(pill, r));
    p.fillRect(QRectF(pill.left(), pill.top(), pill.width(), 5),
               Vertical(pill.top(), pill.top() + 5,
                        {{0, QColor(0x0b, 0x1f, 0x3a, 60)}, {1, QColor(0x0b, 0x1f, 0x3a, 0)}}));
    p.restore();
    p.setPen(QPen(focused ? QColor(0x2a, 0x6f, 0xcc) : WithAlpha(kOutline, 0.85), 1));
    p.setBrush(Qt::NoBrush);
    // The rim is drawn after the field and its shadow, because both would cover it. Inset by half
    // a pixel with the radius reduced to match, it stays inside the pill.
    p.drawPath(Rounded(pill.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5));
    return img;
}

void writeSearch(Output& out)
{
    out.image(skinFile(QStringLiteral("Searchbar1.png")), searchBar(false));
    out.image(skinFile(QStringLiteral("Searchbar2.png")), searchBar(true));
    QImage glyph = Canvas(kSearchButton, kSearchButton);
    {
        // The 16-pixel glyph starts at 3, so it is centred when kSearchButton is 3 + 16 + 3 = 22;
        // another size needs a new offset here.
        QPainter p(&glyph);
        Prepare(p);
        DrawGlyph(p, Glyph::Search, QRectF(3, 3, 16, 16), QColor(0x3b, 0x5a, 0x82), 1.6);
    }
    out.image(skinFile(QStringLiteral("bt_search.png")), glyph);
}

// ---------------------------------------------------------------------------
// Panels: head bars, splitters, mini calendar buttons

QImage miniButton(int width, Glyph glyph, const QString& label)
{
    // An empty label draws the glyph; any other label is drawn alone and the glyph argument is
    // ignored, as happens for the Today button.
    QImage img = Canvas(width, kMiniButtonH);
    QPainter p(&img);
    Prepare(p);
    // The button is kMiniButtonH - 2 high, which leaves the last row for the light line. That line
    // is the same outline one pixel lower, and the opaque button drawn over it hides the rest.
    const QRectF r(0.5, 0.5, width - 1, kMiniButtonH - 2);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(r.translated(0, 1), 4));
    p.setPen(QPen(QColor(0x9c, 0xb0, 0xca), 1));
    p.setBrush(Vertical(0, kMiniButtonH, {{0, QColor(0xff, 0xff, 0xff)}, {1, QColor(0xe3, 0xea, 0xf4)}}));
    p.drawPath(Rounded(r, 4));
    if (label.isEmpty()) {
        DrawGlyph(p, glyph, QRectF((width - 12) / 2.0, (kMiniButtonH - 1 - 12) / 2.0, 12, 12), kPanelInk,
                  2.0);
    } else {
        CenteredText(p, QRectF(0, 0, width, kMiniButtonH - 1), label, UiFont(11, QFont::Medium), kPanelInk);
    }
    return img;
}

void writePanels(Output& out)
{
    QImage head(64, kHeadbarH, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&head);
        // This fill covers the whole picture, whose pixels start undefined; the light first row
        // and dark last row are then laid over it.
        p.fillRect(head.rect(),
                   Vertical(0, kHeadbarH, {{0, QColor(0xf8, 0xfa, 0xfd)}, {1, QColor(0xdc, 0xe5, 0xf1)}}));
        p.fillRect(QRect(0, 0, head.width(), 1), Qt::white);
        p.fillRect(QRect(0, kHeadbarH - 1, head.width(), 1), QColor(0xa9, 0xbb, 0xd2));
    }
    out.image(skinFile(QStringLiteral("headbar.bmp")), head);

    // Splitters: a soft groove, light on the side the light comes from.
    const std::array<QColor, kSplitter> groove{{QColor(0xb3, 0xc2, 0xd6), QColor(0xf6, 0xf9, 0xfc),
                                                QColor(0xe4, 0xeb, 0xf3), QColor(0xdc, 0xe4, 0xee),
                                                QColor(0xd0, 0xda, 0xe7), QColor(0xb3, 0xc2, 0xd6)}};
    // The groove has one colour per pixel of splitter thickness, so its six entries and kSplitter
    // must change together. A smaller kSplitter does not compile, and a larger one leaves default
    // colours, which rgb() gives as black.
    QImage v(kSplitter, 64, QImage::Format_RGB32);
    QImage h(64, kSplitter, QImage::Format_RGB32);
    // One pass fills both pictures by swapping the coordinates: in v the colour changes from left
    // to right, in h from top to bottom. The loops visit every pixel, which matters because both
    // images start undefined.
    for (int i = 0; i < kSplitter; ++i) {
        for (int j = 0; j < 64; ++j) {
            v.setPixel(i, j, groove[static_cast<size_t>(i)].rgb());
            h.setPixel(j, i, groove[static_cast<size_t>(i)].rgb());
        }
    }
    out.image(skinFile(QStringLiteral("Vsplite.bmp")), v);
    out.image(skinFile(QStringLiteral("Hsplite.bmp")), h);

    out.image(skinFile(QStringLiteral("bt_up.png")), miniButton(kMiniButtonW, Glyph::ChevronLeft, {}));
    out.image(skinFile(QStringLiteral("bt_down.png")), miniButton(kMiniButtonW, Glyph::ChevronRight, {}));
    out.image(skinFile(QStringLiteral("bt_today.png")),
              miniButton(kTodayButtonW, Glyph::Calendar, QStringLiteral("Today")));
}

// ---------------------------------------------------------------------------
// Splash and login buttons

void calendarMotif(QPainter& p)
{
    // A month of day cells on the right, fading out towards the title.
    const qreal cell = 28;
    const qreal gap = 6;
    // Seven cells and six gaps take 7 * 28 + 6 * 6 = 232 pixels. With the right margin of 24, the
    // grid starts 256 pixels before the right edge.
    const qreal x0 = kSplashW - 24 - 7 * cell - 6 * gap;
    const qreal y0 = 40;
    // The cells go on a layer of their own because the fade below erases what is already drawn.
    // Done directly on the splash, it would erase the background too.
    QImage layer = Canvas(kSplashW, kSplashH);
    {
        QPainter q(&layer);
        Prepare(q);
        const QFont dayFont = UiFont(10.5, QFont::Medium);
        const char* days = "SMTWTFS";
        for (int c = 0; c < 7; ++c) {
            CenteredText(q, QRectF(x0 + c * (cell + gap), y0, cell, 16), QString(QLatin1Char(days[c])),
                         dayFont, QColor(255, 255, 255, 120));
        }
        // Cells are numbered from 0 along the rows, so 17 = 2 * 7 + 3 is the third row, fourth
        // column. The numbers in marks count the same way; they are not dates.
        const int today = 17;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 7; ++c) {
                const int n = r * 7 + c;
                const QRectF rc(x0 + c * (cell + gap), y0 + 22 + r * (cell + gap), cell, cell);
                if (n == today) {
                    // The glow is a shadow without offset, drawn before the cell so that the cell
                    // covers its middle. The continue at the end skips the ordinary cell look and
                    // the marks.
                    q.drawImage(0, 0,
                                ShadowOf(Rounded(rc, 7), layer.size(), QPointF(0, 0), 10,
                                         QColor(0x5a, 0xaa, 0xff, 190)));
                    q.setPen(Qt::NoPen);
                    q.setBrush(Vertical(rc.top(), rc.bottom(), {{0, kAccentTop}, {1, kAccentBottom}}));
                    q.drawPath(Rounded(rc, 7));
                    DrawGlyph(q, Glyph::Check, rc.adjusted(7, 7, -7, -7), Qt::white, 2.2);
                    continue;
                }
                q.setPen(QPen(QColor(255, 255, 255, 46), 1));
                // The first and last columns, the two under the S at either end, get a fainter
                // fill of alpha 10 instead of 18.
                q.setBrush(QColor(255, 255, 255, c == 0 || c == 6 ? 10 : 18));
                q.drawPath(Rounded(rc.adjusted(0.5, 0.5, -0.5, -0.5), 7));
                // A few days carry appointments: small coloured marks.
                const std::array<std::pair<int, QColor>, 6> marks{{{3, QColor(0xff, 0x8a, 0x65)},
                                                                   {9, QColor(0x4d, 0xd0, 0xb4)},
                                                                   {12, QColor(0xff, 0xd1, 0x5c)},
                                                                   {20, QColor(0x4d, 0xd0, 0xb4)},
                                                                   {24, QColor(0xff, 0x8a, 0x65)},
                                                                   {30, QColor(0xa7, 0x9b, 0xff)}}};
                for (const auto& [day, color] : marks) {
                    if (day == n) {
                        q.setPen(Qt::NoPen);
                        q.setBrush(WithAlpha(color, 0.85));
                        // The mark is inset by 6 on both sides, so it is 28 - 12 = 16 wide, and
                        // its 3-pixel height ends 5 above the cell's lower edge.
                        q.drawRoundedRect(QRectF(rc.left() + 6, rc.bottom() - 8, rc.width() - 12, 3), 1.5,
                                          1.5);
                    }
                }
            }
        }
        // DestinationIn multiplies what is drawn by the alpha of the fill, so the gradients' black
        // never shows. The first fade runs from nothing at x0 to full strength at x0 + 4.5 * 34 =
        // x0 + 153, which leaves the last two columns untouched by it.
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.fillRect(layer.rect(), Horizontal(x0, x0 + 4.5 * (cell + gap),
                                            {{0, QColor(0, 0, 0, 0)},
                                             {0.35, QColor(0, 0, 0, 40)},
                                             {0.7, QColor(0, 0, 0, 170)},
                                             {1, QColor(0, 0, 0, 255)}}));
        // This fade multiplies with the one before. It starts at y = 40 + 4 * 34 = 176, inside the
        // fourth row of cells. Where the first left alpha 170 and this one reaches 60, about 40
        // remains.
        q.fillRect(layer.rect(), Vertical(y0 + 4 * (cell + gap), kBandTop - 2,
                                          {{0, QColor(0, 0, 0, 255)}, {1, QColor(0, 0, 0, 60)}}));
    }
    p.drawImage(0, 0, layer);
}

// Builds the picture from back to front: background and glows, calendar, mark and titles, then the
// band and the outline. The order matters because the band must cover whatever reaches down to it,
// and writeLoginButtons later samples the finished result.
QImage splash()
{
    QImage img = Canvas(kSplashW, kSplashH);
    QPainter p(&img);
    Prepare(p);
    const QRectF all(0, 0, kSplashW, kSplashH);
    const QPainterPath shape = Rounded(all, kSplashRadius);
    // The clip stays on until the outline is drawn, so the full-size fills below leave the area
    // outside the rounded corners transparent.
    p.setClipPath(shape);

    QLinearGradient bg(0, 0, kSplashW, kSplashH);
    bg.setColorAt(0, QColor(0x21, 0x57, 0x9a));
    bg.setColorAt(0.55, QColor(0x12, 0x35, 0x64));
    bg.setColorAt(1, QColor(0x0a, 0x1f, 0x3d));
    p.fillRect(all, bg);
    // Past its radius the gradient keeps its last stop, which has alpha 0, so filling the whole
    // picture adds light within the circle alone. The second glow works the same way.
    QRadialGradient glow(QPointF(120, 40), 340);
    glow.setColorAt(0, QColor(0x5c, 0xa4, 0xf0, 120));
    glow.setColorAt(1, QColor(0x5c, 0xa4, 0xf0, 0));
    p.fillRect(all, glow);
    QRadialGradient teal(QPointF(560, 250), 260);
    teal.setColorAt(0, QColor(0x2b, 0xc0, 0xd8, 46));
    teal.setColorAt(1, QColor(0x2b, 0xc0, 0xd8, 0));
    p.fillRect(all, teal);

    calendarMotif(p);

    // The program's mark, title and tagline.
    const int markSize = 84;
    const QImage mark = AppIcon(markSize);
    const QPointF markAt(42, 92);
    QPainterPath markShape;
    // The shadow comes from a simple rounded box, not from the icon's pixels. The 84-pixel square
    // at (42, 92) shrinks to 72 by 74 at (48, 100), so the shadow starts inside the mark and shows
    // mainly below it.
    markShape.addRoundedRect(QRectF(markAt, QSizeF(markSize, markSize)).adjusted(6, 8, -6, -2), 18, 18);
    p.drawImage(0, 0, ShadowOf(markShape, img.size(), QPointF(0, 4), 14, QColor(0, 0, 0, 120)));
    p.drawImage(markAt, mark);

    // The text column starts at 42 + 84 + 18 = 144, so moving or resizing the mark moves the title
    // and the lines under it as well.
    const qreal textX = markAt.x() + markSize + 18;
    QFont title = UiFont(54, QFont::Light);
    title.setLetterSpacing(QFont::PercentageSpacing, 101);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 70));
    // The point given to drawText is the baseline, not the top of the letters. The dark copy goes
    // first, two pixels lower, and the white title covers most of it.
    p.drawText(QPointF(textX, 152 + 2), QStringLiteral("Tilvaro"));
    p.setPen(Qt::white);
    p.drawText(QPointF(textX, 152), QStringLiteral("Tilvaro"));
    p.setFont(UiFont(17, QFont::Normal));
    p.setPen(QColor(0xd6, 0xe6, 0xfa));
    p.drawText(QPointF(textX + 2, 184), QStringLiteral("Your days, calmly in order."));
    p.setFont(UiFont(12, QFont::Normal));
    p.setPen(QColor(0x9d, 0xb8, 0xdb));
    p.drawText(QPointF(textX + 2, 208),
               QStringLiteral("Calendar  \u00b7  To-do list  \u00b7  Notes  \u00b7  Reminders"));

    // The band that carries the login controls: opaque and even, so the
    // boxes and buttons laid over it meet the same colour everywhere.
    const QRectF band(0, kBandTop, kSplashW, kSplashH - kBandTop);
    // Drawn after the calendar and the glows, so none of them shows within the band. The colours
    // written into the button pictures are later read from here.
    p.fillRect(band, Vertical(band.top(), band.bottom(), {{0, QColor(0x0e, 0x21, 0x40)}, {1, kBand}}));
    p.fillRect(QRectF(0, kBandTop, kSplashW, 1), QColor(0, 0, 0, 90));
    p.fillRect(QRectF(0, kBandTop + 1, kSplashW, 1), QColor(255, 255, 255, 26));
    p.setFont(UiFont(12.5, QFont::Medium));
    p.setPen(QColor(0xd6, 0xe3, 0xf4));
    // The version is painted into the picture from this literal, so changing it means editing the
    // string and generating the skin again.
    p.drawText(QPointF(24, kBandTop + 32), QStringLiteral("Tilvaro 2.3 Build 1214"));
    p.setFont(UiFont(11.5, QFont::Normal));
    p.setPen(QColor(0x7f, 0x98, 0xb9));
    p.drawText(QPointF(24, kBandTop + 52), QStringLiteral("Personal organizer for Linux"));

    // The outline comes last so that it runs unbroken over both the background and the band. Its
    // radius shrinks by the same half pixel as its box.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(all.adjusted(0.5, 0.5, -0.5, -0.5), kSplashRadius - 0.5));
    return img;
}

enum class ButtonStyle { Primary, Secondary, Ghost };

// The glyph is drawn when withGlyph is set; otherwise the default glyph has no effect and takes no
// space. An empty label leaves the bare face, which writeLoginButtons uses to find the button's
// outline.
QImage loginButton(QSize size, ButtonStyle style, const QString& label, Glyph glyph = Glyph::Check,
                   bool withGlyph = false)
{
    QImage img = Canvas(size.width(), size.height());
    QPainter p(&img);
    Prepare(p);
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    const QPainterPath shape = Rounded(r, 5);
    QColor ink = Qt::white;
    switch (style) {
    case ButtonStyle::Primary:
        p.setPen(QPen(kAccentEdge, 1));
        p.setBrush(Vertical(0, size.height(), {{0, kAccentTop}, {1, kAccentBottom}}));
        break;
    case ButtonStyle::Secondary:
        p.setPen(QPen(QColor(0x06, 0x12, 0x24), 1));
        p.setBrush(
            Vertical(0, size.height(), {{0, QColor(0x3a, 0x56, 0x80)}, {1, QColor(0x25, 0x3e, 0x62)}}));
        ink = kInk;
        break;
    case ButtonStyle::Ghost:
        p.setPen(QPen(QColor(255, 255, 255, 64), 1));
        p.setBrush(QColor(255, 255, 255, 16));
        ink = kInk;
        break;
    }
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    // The sheen is a rectangle over the upper half, so it needs the clip to follow the rounded
    // corners.
    p.fillRect(
        QRectF(0, 0, size.width(), size.height() / 2.0),
        Vertical(0, size.height() / 2.0, {{0, QColor(255, 255, 255, 40)}, {1, QColor(255, 255, 255, 6)}}));
    p.setPen(QPen(QColor(255, 255, 255, style == ButtonStyle::Ghost ? 30 : 80), 1));
    p.drawLine(QPointF(4, 1.5), QPointF(size.width() - 4, 1.5));
    p.restore();

    const QFont font = UiFont(12.5, QFont::Medium);
    const qreal g = withGlyph ? 14 : 0;
    const qreal gap = withGlyph ? 6 : 0;
    const qreal textW = TextWidth(font, label);
    // Centres the optional glyph and the label as one group on a whole pixel: a button 100 wide
    // with a label 43 wide and no glyph starts its text at 28.5, rounded to 29.
    const qreal x = std::round((size.width() - g - gap - textW) / 2);
    if (withGlyph)
        DrawGlyph(p, glyph, QRectF(x, (size.height() - g) / 2, g, g), ink, 1.6);
    const QRectF textBox(x + g + gap, 0, textW + 2, size.height() - 1);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(textBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, label);
    return img;
}

// splashImg must be the finished splash at its original size, because the button rectangles are
// used directly as pixel coordinates in it.
void writeLoginButtons(Output& out, const QImage& splashImg)
{
    // BMP has no alpha: the corners take the login window's colour key, and
    // the anti-aliased edges are composed over the band they sit on.
    auto bandAt = [&](const QRect& r) {
        // One pixel at the rectangle's centre stands for the ground of the whole button. That
        // works as long as the rectangle lies on the band, whose colour changes just slightly from
        // top to bottom.
        return splashImg.pixelColor(r.left() + r.width() / 2, r.top() + r.height() / 2);
    };
    // The colour under the Login button is used as the matte for the other buttons too, the
    // dialog's OK button included.
    const QColor bandMatte = bandAt(kLoginButton);
    auto keyed = [&](const QImage& button, QColor matte) { return KeyedOpaque(button, kColourKey, matte); };
    out.image(
        skinFile(QStringLiteral("bt_Login.bmp")),
        keyed(loginButton(kLoginButton.size(), ButtonStyle::Primary, QStringLiteral("Login")), bandMatte));
    out.image(skinFile(QStringLiteral("bt_Cancel.bmp")),
              keyed(loginButton(kCancelButton.size(), ButtonStyle::Secondary, QStringLiteral("Cancel")),
                    bandMatte));
    // The ghost button's face is see-through, so it is composed over the
    // very pixels of the splash beneath it.
    QImage add = splashImg.copy(kAddUserButton);
    {
        // The ghost button is blended onto the copied splash pixels here, so the picture matches
        // its surroundings at the position of kAddUserButton and nowhere else. skin.ini writes
        // that same rectangle, and the two must stay in step.
        QPainter p(&add);
        p.drawImage(0, 0,
                    loginButton(kAddUserButton.size(), ButtonStyle::Ghost, QStringLiteral("New account"),
                                Glyph::PersonPlus, true));
    }
    {
        // Its corners still take the key, as the other buttons' do.
        const QImage shape = loginButton(kAddUserButton.size(), ButtonStyle::Ghost, QString());
        // The conversion gives the copy a format with an alpha channel, so that setPixel can store
        // full transparency. The shape is the same button without label or glyph: its face has a
        // low but non-zero alpha, so alpha 0 marks the pixels outside the rounded outline.
        add = add.convertToFormat(QImage::Format_ARGB32);
        // Edge pixels that the button covers in part keep their blended colour; just the wholly
        // uncovered ones become transparent. Both images have the same size, so x and y can be
        // shared.
        for (int y = 0; y < add.height(); ++y)
            for (int x = 0; x < add.width(); ++x)
                if (qAlpha(shape.pixel(x, y)) == 0)
                    add.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    out.image(skinFile(QStringLiteral("bt_add.bmp")), keyed(add, bandMatte));
    out.image(skinFile(QStringLiteral("bt_OK.bmp")),
              keyed(loginButton(kDialogButton, ButtonStyle::Primary, QStringLiteral("OK")), bandMatte));
}

// ---------------------------------------------------------------------------
// skin.ini

QString skinIni()
{
    // Text lands in s in the order of the calls below, so a key belongs to the section opened last
    // before it. This matters for top and offset, which occur in both Botton and corner with
    // different values.
    QString s;
    QTextStream t(&s);
    auto section = [&](const char* name, const char* comment) {
        t << "\n; " << comment << "\n[" << name << "]\n";
    };
    // The generic parameter lets the same helper write numbers and plain strings such as clWhite.
    auto key = [&](const char* name, auto value) { t << name << '=' << value << '\n'; };
    t << "; Longhorn: the default main skin of Tilvaro.\n"
         "; Numbers are pixels; booleans are 1 (true) or 0 (false).\n"
         "; Written by tools/resgen together with the pictures of this folder.\n";

    section("ToolBar", "Toolbar panel: docked at the top, as high as bg.bmp.");
    key("onTop", 1);
    key("toolbarHeight", kToolbarHeight);

    section("FORM", "Overlap of each frame and the screen edge when maximised: the shadows and side borders "
                    "leave the screen, the caption stays.");
    // The side and bottom cuts equal the full width or height of their pieces, while the top cut
    // takes kShadow alone and so leaves the caption in place.
    key("leftcut", kEndWidth);
    key("Rightcut", kEndWidth);
    key("Topcut", kShadow);
    key("Bottomcut", kBottomHeight);
    key("middleIsSwitchPic", 1);
    key("bFlatAllPanel", 1);

    section("ToolBarBotton", "Toolbar buttons and the search bar.");
    // The left positions differ per button but the top is shared, since all toolbar button
    // pictures have the height kButtonH.
    key("cfgLeft", kMenuLeft);
    key("cfgTop", kButtonTop);
    key("calLeft", kCalLeft);
    key("calTop", kButtonTop);
    key("todoLeft", kTodoLeft);
    key("todoTop", kButtonTop);
    key("memoLeft", kMemoLeft);
    key("memoTop", kButtonTop);
    key("lastLeft", kLastLeft);
    key("lasttop", kButtonTop);
    key("nextLeft", kNextLeft);
    key("nexttop", kButtonTop);
    key("searchbarTop", kSearchTop);
    key("SearchBarOnRight", 1);
    key("SearchBarOffset", kSearchOffset);
    key("btSearchTop", kSearchButtonTop);
    key("btSearchOffset", kSearchButtonOffset);
    key("edtSearchTop", kSearchEditTop);
    key("edtSearchOffset", kSearchEditOffset);
    // These two must equal the size of the Searchbar pictures, and do so because searchBar draws
    // with the same constants.
    key("searchbarBgWidth", kSearchW);
    key("searchbarBgHeight", kSearchH);

    section("Botton", "Mini calendar buttons on their head bar, and the frame buttons of the top frame.");
    key("up_top", kMiniButtonTop);
    key("today_top", kMiniButtonTop);
    key("down_top", kMiniButtonTop);
    key("top", kFrameButtonTop);
    key("pos_right", 1);
    key("offset", kFrameButtonOffset);
    key("middle_space", kFrameButtonSpace);

    section("corner", "Resize grip in the bottom frame.");
    key("top", 0);
    key("offset", kGripOffset);

    section("LoginForm",
            "Login window: as large as Splash.png and centred on it, so the controls lie on its lower band.");
    key("FormWidth", kSplashW);
    key("FormHeight", kSplashH);
    // Positions are pixels of the splash picture. They can be used unchanged in the login window
    // because that window is given the splash's size just above.
    key("LoginNameEdit_Left", kLoginNameEdit.left());
    key("LoginNameEdit_Top", kLoginNameEdit.top());
    key("LoginNameEdit_Width", kLoginNameEdit.width());
    key("PwdEdit_Left", kPwdEdit.left());
    key("PwdEdit_Top", kPwdEdit.top());
    key("PwdEdit_Width", kPwdEdit.width());
    key("imgbt_login_Left", kLoginButton.left());
    key("imgbt_login_Top", kLoginButton.top());
    key("imgbt_cancel_Left", kCancelButton.left());
    key("imgbt_cancel_Top", kCancelButton.top());
    key("chb_autologin_Left", kAutoLogin.left());
    key("chb_autologin_Top", kAutoLogin.top());
    key("chb_autologin_Width", kAutoLogin.width());
    key("chb_autologin_FontColor", "clWhite");
    key("imgbt_addUser_Left", kAddUserButton.left());
    key("imgbt_addUser_Top", kAddUserButton.top());
    return s;
}

} // namespace

// Calls the writers in turn and returns the splash so that the caller can use it without drawing
// it again. Splash() has to run before writeLoginButtons; the other steps do not depend on each
// other.
QImage MakeLonghornSkin(Output& out)
{
    writeFrames(out);
    writeFrameButtons(out);
    out.image(skinFile(QStringLiteral("corner.png")), resizeGrip());
    writeToolbar(out);
    writeSearch(out);
    writePanels(out);
    const QImage splashImg = splash();
    out.image(skinFile(QStringLiteral("Splash.png")), splashImg);
    writeLoginButtons(out, splashImg);
    out.text(skinFile(QStringLiteral("skin.ini")), skinIni());
    return splashImg;
}

// Cuts eight pieces from a ring of any size, working from the ring's own width and height. The
// ring should be at least two end widths plus 40 wide, and as high as the top, middle and bottom
// heights together, or pieces overlap. QImage::copy does not fail outside the picture; it fills
// those pixels with zero.
void WriteFrameCuts(Output& out, const QImage& ring, bool active, FrameSizes sizes,
                    QString (*file)(const QString& name))
{
    const int vw = ring.width();
    const int vh = ring.height();
    // Inactive pieces get a 2 after the name, so left_top.png has the partner left_top2.png.
    const QString s = active ? QString() : QStringLiteral("2");
    auto cut = [&](const char* name, int x, int y, int w, int h) {
        out.image(file(QString::fromLatin1(name) + s + QStringLiteral(".png")), ring.copy(x, y, w, h));
    };
    // Half the width minus half the 40-pixel strip centres it: a ring 240 wide gives 100. The
    // strip has to lie clear of the rounded corners, because it stands for the straight run
    // between them.
    const int mid = vw / 2 - 20;
    const int end = sizes.endWidth;
    cut("left_top", 0, 0, end, sizes.topHeight);
    cut("top", mid, 0, 40, sizes.topHeight);
    cut("right_top", vw - end, 0, end, sizes.topHeight);
    // The side pieces are measured from the top and the bottom pieces from the lower edge, so
    // spare rows in a taller ring fall between them and are left out.
    cut("left_middle", 0, sizes.topHeight, end, sizes.middleHeight);
    cut("right_middle", vw - end, sizes.topHeight, end, sizes.middleHeight);
    cut("left_bottom", 0, vh - sizes.bottomHeight, end, sizes.bottomHeight);
    cut("bottom", mid, vh - sizes.bottomHeight, 40, sizes.bottomHeight);
    cut("right_bottom", vw - end, vh - sizes.bottomHeight, end, sizes.bottomHeight);
}

} // namespace resgen
