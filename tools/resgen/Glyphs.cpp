/*
 * Draws each symbol as vector strokes on a 16 x 16 grid that the painter's transform maps onto the
 * caller's box, so one set of coordinates serves all sizes. DrawGlyph sets up the transform, a
 * round-capped pen and an empty brush, then runs the one switch case for the requested symbol.
 * Cases that need solid shapes swap to a brush without a pen. The polyline helper turns point
 * lists into paths for the bent strokes. The painter state is saved before the switch and restored
 * after it, so a case may change pen and brush freely.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QPen>

namespace resgen {

namespace {

// The path starts at the first point and joins the others with straight lines. It stays open, so
// outlines such as the note page or the funnel need closeSubpath() from the caller. An empty list
// gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    return path;
}

} // namespace

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, QColor color, qreal weight)
{
    // Each case has to leave the switch with break rather than return, or the restore() at the end
    // is skipped and the caller's painter keeps the grid transform.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The move comes before the scale, so the box position stays in the caller's units. With a
    // 32-wide box at (10, 10), grid point (8, 8) lands at 10 + 8 * 2 = 26 on both axes; in the
    // other order the position would be doubled too. Width and height scale separately, so a box
    // that is not square stretches the symbol.
    p.translate(box.topLeft());
    p.scale(box.width() / 16.0, box.height() / 16.0);
    // The pen is scaled along with the grid: weight 1.5 gives a 1.5 pixel line in a 16 pixel box
    // and a 3 pixel line in a 32 pixel one.
    QPen pen(color, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal w = weight;

    // There is no default case, so a Glyph value without a case of its own draws nothing.
    switch (glyph) {
    case Glyph::Calendar: {
        p.drawRoundedRect(QRectF(2, 3, 12, 11), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The header band carries the page's weight so the glyph reads as a
        // calendar even at 16 pixels.
        QPainterPath head;
        head.addRoundedRect(QRectF(2, 3, 12, 3.6), 2, 2);
        head.addRect(QRectF(2, 4.5, 12, 2.1));
        p.drawPath(head.simplified());
        // Day squares are 1.7 wide at a pitch of 2.6, which leaves gaps of 0.9. The last one ends
        // at x 11.3 and y 12.5, inside the page edge at 14.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRoundedRect(QRectF(4.4 + c * 2.6, 8.2 + r * 2.6, 1.7, 1.7), 0.4, 0.4);
        p.setPen(pen);
        p.drawLine(QPointF(5.2, 1.6), QPointF(5.2, 4.2));
        p.drawLine(QPointF(10.8, 1.6), QPointF(10.8, 4.2));
        break;
    }
    case Glyph::Checklist: {
        p.drawPath(polyline({{2, 4.4}, {3.5, 5.9}, {6, 3}}));
        p.drawPath(polyline({{2, 11.4}, {3.5, 12.9}, {6, 10}}));
        p.drawLine(QPointF(8.5, 4.5), QPointF(14, 4.5));
        p.drawLine(QPointF(8.5, 8), QPointF(12.5, 8));
        p.drawLine(QPointF(8.5, 11.5), QPointF(14, 11.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The middle entry gets a filled dot in place of a tick. The pen is off here, as its
        // stroke would enlarge the dot by half the line weight.
        p.drawEllipse(QPointF(3.8, 8), 1.05, 1.05);
        break;
    }
    case Glyph::Note: {
        QPainterPath page = polyline({{3, 2.5}, {13, 2.5}, {13, 10}, {9.5, 13.5}, {3, 13.5}});
        // Closing the path draws the left edge and gives the first corner a round join like the
        // others.
        page.closeSubpath();
        p.drawPath(page);
        p.drawPath(polyline({{13, 10}, {9.5, 10}, {9.5, 13.5}}));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        p.drawLine(QPointF(5.5, 10.5), QPointF(7.5, 10.5));
        break;
    }
    case Glyph::Menu:
        p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        p.drawLine(QPointF(2.5, 12), QPointF(13.5, 12));
        break;
    case Glyph::ChevronLeft:
        p.drawPath(polyline({{10, 3}, {5, 8}, {10, 13}}));
        break;
    case Glyph::ChevronRight:
        p.drawPath(polyline({{6, 3}, {11, 8}, {6, 13}}));
        break;
    case Glyph::Search:
        p.drawEllipse(QPointF(6.8, 6.8), 4.4, 4.4);
        // The handle is heavier than the lens, 2.025 units at the default weight. It starts at
        // 10.2, inside the ring's stroke, which reaches about 10.4 on the diagonal, so no gap
        // shows between them.
        p.setPen(QPen(color, w * 1.35, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.2, 10.2), QPointF(13.8, 13.8));
        break;
    case Glyph::Minimize:
        p.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
        break;
    case Glyph::Maximize:
        p.drawRoundedRect(QRectF(4, 4, 8, 8), 1, 1);
        p.drawLine(QPointF(4, 5), QPointF(12, 5));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case Glyph::PersonPlus: {
        p.drawEllipse(QPointF(6.5, 5.2), 2.6, 2.6);
        QPainterPath body;
        body.moveTo(1.8, 14);
        body.cubicTo(1.8, 10.2, 4, 9.2, 6.5, 9.2);
        body.cubicTo(9, 9.2, 11.2, 10.2, 11.2, 14);
        p.drawPath(body);
        p.drawLine(QPointF(13, 3.5), QPointF(13, 8.5));
        p.drawLine(QPointF(10.5, 6), QPointF(15.5, 6));
        break;
    }
    case Glyph::Bell: {
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(4.3, 10.6, 4.2, 9, 4.2, 7.2);
        bell.cubicTo(4.2, 4.6, 5.9, 3, 8, 3);
        bell.cubicTo(10.1, 3, 11.8, 4.6, 11.8, 7.2);
        bell.cubicTo(11.8, 9, 11.7, 10.6, 13, 12);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 3));
        // QPainter counts arc angles in sixteenths of a degree, counter-clockwise from three
        // o'clock. Starting at 180 and sweeping 180 more gives the lower half of the ellipse, the
        // clapper below the bell.
        p.drawArc(QRectF(6.2, 11.6, 3.6, 3.2), 180 * 16, 180 * 16);
        break;
    }
    case Glyph::Check:
        p.drawPath(polyline({{3, 8.5}, {6.5, 12}, {13, 4.5}}));
        break;
    case Glyph::ArrowRight:
        p.drawLine(QPointF(2.5, 8), QPointF(13, 8));
        p.drawPath(polyline({{9, 4}, {13, 8}, {9, 12}}));
        break;
    case Glyph::Plus:
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::Save: {
        QPainterPath body = polyline({{2.5, 2.5}, {11, 2.5}, {13.5, 5}, {13.5, 13.5}, {2.5, 13.5}});
        body.closeSubpath();
        p.drawPath(body);
        p.drawRect(QRectF(5, 2.5, 5, 3.5));
        p.drawRoundedRect(QRectF(5, 9, 6, 4.5), 0.5, 0.5);
        break;
    }
    case Glyph::Trash:
        p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
        p.drawPath(polyline({{6, 4.5}, {6, 2.5}, {10, 2.5}, {10, 4.5}}));
        p.drawPath(polyline({{4, 4.5}, {4.8, 13.5}, {11.2, 13.5}, {12, 4.5}}));
        p.drawLine(QPointF(6.7, 7), QPointF(6.9, 11.2));
        p.drawLine(QPointF(9.3, 7), QPointF(9.1, 11.2));
        break;
    case Glyph::Pencil: {
        QPainterPath pencil = polyline({{3, 13}, {3.6, 10.2}, {10.8, 3}, {13, 5.2}, {5.8, 12.4}});
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(9.2, 4.6), QPointF(11.4, 6.8));
        break;
    }
    case Glyph::Eye: {
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        // The control points at y 3.8 only pull the curve: the upper lid peaks at about 4.85,
        // which leaves room above the pupil's top edge at 5.9.
        eye.cubicTo(4, 3.8, 12, 3.8, 14.5, 8);
        eye.cubicTo(12, 12.2, 4, 12.2, 1.5, 8);
        p.drawPath(eye);
        p.drawEllipse(QPointF(8, 8), 2.1, 2.1);
        break;
    }
    case Glyph::Font:
        p.drawPath(polyline({{2.5, 13}, {6.5, 3}, {10.5, 13}}));
        p.drawLine(QPointF(4.1, 9.5), QPointF(8.9, 9.5));
        p.drawLine(QPointF(11, 13), QPointF(14, 13));
        p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 13));
        break;
    case Glyph::Expand:
        // The second arrow is the first turned half round the grid centre (8, 8), so a change to
        // one needs the matching change to the other.
        p.drawPath(polyline({{9.5, 2.5}, {13.5, 2.5}, {13.5, 6.5}}));
        p.drawLine(QPointF(13.5, 2.5), QPointF(9.5, 6.5));
        p.drawPath(polyline({{6.5, 13.5}, {2.5, 13.5}, {2.5, 9.5}}));
        p.drawLine(QPointF(2.5, 13.5), QPointF(6.5, 9.5));
        break;
    case Glyph::Filter: {
        QPainterPath funnel = polyline({{2.5, 3}, {13.5, 3}, {9.3, 8.3}, {9.3, 13}, {6.7, 11.6}, {6.7, 8.3}});
        funnel.closeSubpath();
        p.drawPath(funnel);
        break;
    }
    case Glyph::Sort:
        p.drawLine(QPointF(5, 2.5), QPointF(5, 13.5));
        p.drawPath(polyline({{2.5, 11}, {5, 13.5}, {7.5, 11}}));
        p.drawLine(QPointF(11, 2.5), QPointF(11, 13.5));
        p.drawPath(polyline({{8.5, 5}, {11, 2.5}, {13.5, 5}}));
        break;
    }
    p.restore();
}

} // namespace resgen
