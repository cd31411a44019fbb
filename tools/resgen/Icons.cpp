/*
 * Draws the program's icons in code and hands them to two Output objects as PNG pictures, .ico
 * bytes and a desktop entry. MakeIcons is the way in: it runs the size-dependent drawing
 * functions, lets IcoFile pack their results into icon files, and calls the helpers for the fixed
 * 16 pixel pictures and the toolbar set. The two calendar-like icons share calendarPage and then
 * repeat its header height to find the free area below the band. Size thresholds at 24, 32 and 48
 * pixels choose how much detail is drawn and whether edges are rounded to whole pixels.
 */
#include "Icons.h"

#include "Glyphs.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <array>
#include <cmath>

namespace resgen {

namespace {

// Small icons are drawn on whole pixels so their edges stay crisp.
qreal snap(qreal v, int size)
{
    // From 32 pixels up the value passes through unrounded, as antialiased edges are less
    // noticeable there.
    return size < 32 ? std::round(v) : v;
}

QRectF snapped(const QRectF& r, int size)
{
    if (size >= 32)
        return r;
    // The edges are rounded, not the width and height, so both sides land on whole pixels. For
    // CalendarIcon(16) the page runs from 1.12 to 14.88 across and from 2.24 to 15.04 down, which
    // becomes 1 to 15 and 2 to 15: a page of 14 x 13.
    return QRectF(QPointF(std::round(r.left()), std::round(r.top())),
                  QPointF(std::round(r.right()), std::round(r.bottom())));
}

const QColor kAccent{0x2a, 0x72, 0xcf};

// Icon files store their numbers with the low byte first. The explicit conversion keeps the output
// the same on a host of either byte order.
void appendLE16(QByteArray& b, quint16 v)
{
    char buf[2];
    qToLittleEndian(v, buf);
    b.append(buf, 2);
}

void appendLE32(QByteArray& b, quint32 v)
{
    char buf[4];
    qToLittleEndian(v, buf);
    b.append(buf, 4);
}

// One 32-bit DIB entry: BITMAPINFOHEADER, bottom-up BGRA pixels, then the
// 1-bit AND mask (set where the pixel is fully transparent).
QByteArray dibEntry(const QImage& src)
{
    // ARGB32 makes each pixel one QRgb with colour not multiplied by alpha, which the row casts
    // below and the stored BGRA values both rely on.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // Mask rows hold one bit per pixel and are padded to 4 bytes: widths 16, 24 and 32 take 4
    // bytes, 48 and 64 take 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray b;
    appendLE32(b, 40);
    appendLE32(b, static_cast<quint32>(w));
    // An icon's header counts the colour rows and the mask rows together, so a 16 pixel image
    // states a height of 32.
    appendLE32(b, static_cast<quint32>(2 * h));
    appendLE16(b, 1);
    appendLE16(b, 32);
    appendLE32(b, 0);
    // Byte count of both pixel blocks without the header. For 16 x 16 it is 16 * 4 * 16 + 4 * 16 =
    // 1088.
    appendLE32(b, static_cast<quint32>(w * 4 * h + maskStride * h));
    // Resolution and palette fields are not used and stay zero. These 16 bytes bring the 24
    // written so far to the 40 announced at the start.
    for (int i = 0; i < 4; ++i)
        appendLE32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            b.append(static_cast<char>(qBlue(row[x])));
            b.append(static_cast<char>(qGreen(row[x])));
            b.append(static_cast<char>(qRed(row[x])));
            b.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    // The mask rows follow the same bottom-up order as the colours, or the transparent areas would
    // be upside down against the picture.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly
            // transparent pixels stay clear in the mask, since their alpha value already describes
            // them.
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
        }
        b.append(mask);
    }
    return b;
}

QByteArray pngEntry(const QImage& img)
{
    QByteArray data;
    // The buffer writes straight into data and has to be open before the image writer uses it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // PNG: 0 asks for the strongest compression
    writer.write(img.convertToFormat(QImage::Format_ARGB32));
    return data;
}

// The draw function runs once for each size instead of one picture being scaled, so its small-size
// rules take effect. The order here is also the order of the entries in the .ico file.
QList<QImage> iconSizes(QImage (*draw)(int))
{
    QList<QImage> images;
    for (int s : {16, 24, 32, 48, 64, 256})
        images << draw(s);
    return images;
}

// A calendar page with a coloured header band and two binder rings.
void calendarPage(QPainter& p, const QRectF& page, int size, QColor headTop, QColor headBottom,
                  bool withShadow)
{
    const qreal s = size;
    // The lower limit keeps the corners visibly round on small pages: 16 * 0.08 would be 1.28 and
    // is raised to 1.5, while size 64 gives 5.12.
    const qreal radius = std::max(1.5, s * 0.08);
    const QPainterPath shape = Rounded(page, radius);
    if (withShadow) {
        // The shadow goes down first so that the page covers its middle. It is a picture of the
        // full canvas placed at the origin, so the painter must not be scaled or moved when this
        // is called.
        p.drawImage(0, 0,
                    ShadowOf(shape, QSize(size, size), QPointF(0, s * 0.025), std::max(2, size / 24),
                             QColor(0, 0, 0, 95)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(
        Vertical(page.top(), page.bottom(), {{0, QColor(0xff, 0xff, 0xff)}, {1, QColor(0xe7, 0xee, 0xf7)}}));
    p.drawPath(shape);
    // AppIcon and CalendarIcon repeat this expression to find where the body starts, so a change
    // here has to be made there as well. For a 13 pixel page at size 16, 3.51 rounds to 4 and
    // leaves a body of 9.
    const qreal headH = snap(page.height() * 0.27, size);
    p.save();
    // The clip gives the square band the page's rounded top corners. It has to be lifted again
    // before the rings are drawn, because they stick out above the page.
    p.setClipPath(shape);
    p.fillRect(QRectF(page.left(), page.top(), page.width(), headH),
               Vertical(page.top(), page.top() + headH, {{0, headTop}, {1, headBottom}}));
    p.restore();
    if (size >= 24) {
        p.setPen(QPen(QColor(0x6f, 0x86, 0xa5, 150), std::max(1.0, s / 64.0)));
        p.setBrush(Qt::NoBrush);
        // Moving the outline in by half a pixel keeps a 1 pixel line within the page's edge
        // instead of straddling it. The line grows with the icon, up to 4 pixels at size 256.
        p.drawPath(Rounded(page.adjusted(0.5, 0.5, -0.5, -0.5), radius));
        const qreal ringW = s * 0.06;
        const qreal ringH = s * 0.14;
        for (qreal at : {0.28, 0.72}) {
            // Each ring is centred on its share of the page width and has 45 percent of its height
            // above the page: at size 64, about 4 of 9 pixels.
            const QRectF ring(page.left() + page.width() * at - ringW / 2, page.top() - ringH * 0.45, ringW,
                              ringH);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x16, 0x2f, 0x52));
            p.drawRoundedRect(ring, ringW / 2, ringW / 2);
            p.setBrush(QColor(255, 255, 255, 90));
            p.drawRoundedRect(
                QRectF(ring.left() + ringW * 0.2, ring.top() + ringW * 0.3, ringW * 0.3, ringH * 0.5),
                ringW * 0.15, ringW * 0.15);
        }
    } else {
        // At 16 pixels the rings are two dark pixels above the band.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x16, 0x2f, 0x52));
        for (qreal at : {0.3, 0.7}) {
            // The half pixel taken off turns a centre into the left edge of a 1 pixel mark. On a
            // page from 1 to 15 the marks start at 5 and 10, which are mirror images about the
            // middle at 8.
            const qreal x = std::round(page.left() + page.width() * at - 0.5);
            p.drawRect(QRectF(x, page.top() - 1, 1, 2));
        }
        p.setPen(QPen(QColor(0x6f, 0x86, 0xa5, 170), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(page.adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
    }
}

} // namespace

// Layers are painted from back to front: tile, light sheen, tile outline, calendar page, then
// either a grid of days or a single tick, depending on size.
QImage AppIcon(int size)
{
    const qreal s = size;
    QImage img = Canvas(size, size);
    QPainter p(&img);
    Prepare(p);
    // Small sizes use a margin of exactly one pixel, which keeps the tile's straight edges sharp;
    // at 16 pixels the tile is 14 wide.
    const qreal m = size < 32 ? 1 : s * 0.055;
    const QRectF tile(m, m, s - 2 * m, s - 2 * m);
    const QPainterPath tileShape = Rounded(tile, s * 0.22);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, QColor(0x4f, 0x9a, 0xee));
    g.setColorAt(1, QColor(0x13, 0x3a, 0x73));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(tileShape);
    p.save();
    // The sheen is a plain rectangle over the upper half, so the clip is what keeps it out of the
    // tile's rounded corners.
    p.setClipPath(tileShape);
    p.fillRect(QRectF(0, 0, s, s * 0.5),
               Vertical(0, s * 0.5, {{0, QColor(255, 255, 255, 56)}, {1, QColor(255, 255, 255, 0)}}));
    p.restore();
    if (size >= 32) {
        p.setPen(QPen(QColor(0x0b, 0x28, 0x52, 140), std::max(1.0, s / 128.0)));
        p.setBrush(Qt::NoBrush);
        // The radius shrinks by the same half pixel as the rectangle, which keeps the outline
        // parallel to the tile's corners.
        p.drawPath(Rounded(tile.adjusted(0.5, 0.5, -0.5, -0.5), s * 0.22 - 0.5));
    }

    const QRectF page = snapped(QRectF(s * 0.2, s * 0.26, s * 0.6, s * 0.55), size);
    calendarPage(p, page, size, QColor(0xff, 0x86, 0x6a), QColor(0xe8, 0x52, 0x3e), size >= 32);
    // This must give the same value as in calendarPage, otherwise the days or the tick would
    // overlap the band or sit too low.
    const qreal headH = snap(page.height() * 0.27, size);
    const QRectF body(page.left(), page.top() + headH, page.width(), page.height() - headH);
    if (size >= 48) {
        // Days as soft dots, one of them ticked off.
        const int cols = 4;
        const int rows = 3;
        // The extra 0.6 of a cell centres the grid. Column centres lie at 0.8, 1.8, 2.8 and 3.8
        // cells of a 4.6 cell width, so 0.8 remains on both sides; the rows work the same way.
        const qreal cw = body.width() / (cols + 0.6);
        const qreal ch = body.height() / (rows + 0.6);
        const qreal dot = std::min(cw, ch) * 0.52;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QPointF centre(body.left() + cw * (c + 0.8), body.top() + ch * (r + 0.8));
                if (r == 1 && c == 2) {
                    // The ticked day is a disc of radius 0.56 cells where a normal dot reaches
                    // 0.26 from its centre. Together they stay under one cell, so the disc does
                    // not touch its direct neighbours.
                    const qreal rr = std::min(cw, ch) * 0.56;
                    p.setPen(Qt::NoPen);
                    p.setBrush(Vertical(centre.y() - rr, centre.y() + rr,
                                        {{0, QColor(0x4a, 0x9c, 0xf2)}, {1, QColor(0x24, 0x6c, 0xcf)}}));
                    p.drawEllipse(centre, rr, rr);
                    // The line weight is in units of the glyph's grid, not in pixels. At icon size
                    // 256 the box is about 24 pixels wide, so 2.6 becomes a stroke of about 3.9
                    // pixels.
                    DrawGlyph(p, Glyph::Check,
                              QRectF(centre.x() - rr * 0.75, centre.y() - rr * 0.75, rr * 1.5, rr * 1.5),
                              Qt::white, 2.6);
                    continue;
                }
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xc3, 0xd1, 0xe3));
                p.drawRoundedRect(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot), dot * 0.3,
                                  dot * 0.3);
            }
        }
    } else {
        // Below 48 pixels the body is too small for a grid, so one tick fills 90 percent of its
        // shorter side. At size 16 the body is 10 x 7 and the tick's box 6.3, where a weight of
        // 3.0 still gives a line of only about 1.2 pixels.
        const qreal b = std::min(body.width(), body.height()) * 0.9;
        const QRectF box(body.center().x() - b / 2, body.center().y() - b / 2 + (size < 24 ? 0.3 : 0), b, b);
        DrawGlyph(p, Glyph::Check, box, kAccent, size < 24 ? 3.0 : 2.6);
    }
    return img;
}

// Draws the calendar page without a tile, filling most of the canvas, with a grid of days of which
// one is marked. Below 32 pixels the grid is 3 x 2 instead of 4 x 3 and is laid out on whole
// pixels.
QImage CalendarIcon(int size)
{
    const qreal s = size;
    QImage img = Canvas(size, size);
    QPainter p(&img);
    Prepare(p);
    const QRectF page = size < 32 ? snapped(QRectF(s * 0.07, s * 0.14, s * 0.86, s * 0.8), size)
                                  : QRectF(s * 0.09, s * 0.15, s * 0.82, s * 0.76);
    calendarPage(p, page, size, QColor(0x52, 0x9a, 0xec), QColor(0x28, 0x66, 0xbf), size >= 32);
    const qreal headH = snap(page.height() * 0.27, size);
    const QRectF body(page.left(), page.top() + headH, page.width(), page.height() - headH);
    const int cols = size < 32 ? 3 : 4;
    const int rows = size < 32 ? 2 : 3;
    const qreal cw = body.width() / cols;
    // Small pages keep a pixel of paper below the last row.
    const qreal ch = (body.height() - (size < 32 ? 1 : 0)) / rows;
    const qreal dot = size < 32 ? 2 : std::min(cw, ch) * 0.46;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            QPointF centre(body.left() + cw * (c + 0.5), body.top() + ch * (r + 0.5));
            // Whole-pixel centres together with the fixed dot size of 2 put each dot's edges on
            // pixel borders. At size 16 the column centres 3.33, 8 and 12.67 become 3, 8 and 13,
            // and the rows fall on 8 and 12.
            if (size < 32)
                centre = QPointF(std::round(centre.x()), std::round(centre.y()));
            // The marked day is in the top row, one before the last column: the middle one of
            // three, or the third of four.
            const bool marked = r == 0 && c == cols - 2;
            p.setPen(Qt::NoPen);
            p.setBrush(marked ? QColor(0xe8, 0x55, 0x40) : QColor(0x9e, 0xb3, 0xcf));
            p.drawRoundedRect(QRectF(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot), dot * 0.25,
                              dot * 0.25);
        }
    }
    return img;
}

QImage AlarmIcon(int size)
{
    const qreal s = size;
    QImage img = Canvas(size, size);
    QPainter p(&img);
    Prepare(p);
    // From here on all coordinates and pen widths are in sixteenths of the icon, whatever its
    // size.
    p.scale(s / 16.0, s / 16.0);
    // Up to 24 pixels the line is a fixed 0.9 grid units, or 1.35 pixels at 24. Above that the
    // formula works in pixels and converts back: 1 pixel at size 32, and 256 / 40 = 6.4 pixels at
    // size 256.
    const qreal outline = size <= 24 ? 0.9 : 16.0 / s * std::max(1.0, s / 40.0);

    QPainterPath bell;
    bell.moveTo(2.2, 12.2);
    bell.cubicTo(3.6, 10.9, 3.7, 9.3, 3.7, 7.4);
    bell.cubicTo(3.7, 4.6, 5.6, 2.7, 8, 2.7);
    bell.cubicTo(10.4, 2.7, 12.3, 4.6, 12.3, 7.4);
    bell.cubicTo(12.3, 9.3, 12.4, 10.9, 13.8, 12.2);
    bell.closeSubpath();
    const QRectF rim(1.6, 11.4, 12.8, 1.9);
    // Uniting the bell and its rim gives one outline around both. Drawn separately, their strokes
    // would cross where they overlap.
    QPainterPath shape = bell.united(Rounded(rim, 0.95));

    const QColor ink(0x8a, 0x52, 0x04);
    // Clapper first, so the bell's rim covers its top.
    p.setPen(QPen(ink, outline));
    p.setBrush(QColor(0xe0, 0x8e, 0x12));
    p.drawEllipse(QPointF(8, 13.9), 1.45, 1.45);
    // The knob on top is also painted before the bell, which then hides its lower part.
    p.drawEllipse(QPointF(8, 2.35), 0.95, 0.95);
    p.setBrush(Vertical(
        2.7, 13.3,
        {{0, QColor(0xff, 0xe0, 0x7a)}, {0.55, QColor(0xf7, 0xb2, 0x2e)}, {1, QColor(0xdb, 0x86, 0x0c)}}));
    p.drawPath(shape);
    // The highlight and the ringing arcs are left out at sizes where they would blur into the
    // bell: the highlight starts at 24 pixels, the arcs at 32.
    if (size >= 24) {
        p.setPen(QPen(QColor(255, 255, 255, 170), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath shine;
        shine.moveTo(5.3, 10.2);
        shine.cubicTo(5.4, 8.6, 5.2, 5.6, 7.2, 4.4);
        p.drawPath(shine);
    }
    if (size >= 32) {
        p.setPen(QPen(QColor(0xf0, 0x9a, 0x1a), 0.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counter-clockwise. The left arc runs from 110 to
        // 180 degrees and the right one from 0 to 70, so they mirror each other.
        p.drawArc(QRectF(0.2, 2.2, 4.6, 6.4), 110 * 16, 70 * 16);
        p.drawArc(QRectF(11.2, 2.2, 4.6, 6.4), 0 * 16, 70 * 16);
    }
    return img;
}

// Builds the file as a 6 byte header, one 16 byte directory record for each image, then the image
// data. The images are encoded first because each record needs the length of its data and its
// position in the file. An empty list gives just the header with a count of zero.
QByteArray IcoFile(const QList<QImage>& images)
{
    QList<QByteArray> entries;
    // Images wider than 64 pixels are stored as PNG, as a 256 pixel bitmap would take over 256 KB.
    // Of the sizes from iconSizes, only 256 is affected.
    for (const QImage& img : images)
        entries << (img.width() > 64 ? pngEntry(img) : dibEntry(img));
    QByteArray out;
    appendLE16(out, 0);
    // Type 1 marks an icon file, as opposed to a cursor.
    appendLE16(out, 1);
    appendLE16(out, static_cast<quint16>(images.size()));
    // The first image starts right after the directory. With six images that is 6 + 16 * 6 = 102;
    // the 16 pixel bitmap takes 40 + 1088 bytes, so the second starts at 1230.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        const int h = images[i].height();
        // Width and height have one byte each, and the format reads 0 as 256. A larger image would
        // be recorded as 256 too.
        out.append(static_cast<char>(w >= 256 ? 0 : w));
        out.append(static_cast<char>(h >= 256 ? 0 : h));
        out.append('\0');
        out.append('\0');
        appendLE16(out, 1);
        appendLE16(out, 32);
        appendLE32(out, static_cast<quint32>(entries[i].size()));
        appendLE32(out, offset);
        offset += static_cast<quint32>(entries[i].size());
    }
    // The data has to follow in the order of the directory records, because the offsets were added
    // up in that order.
    for (const QByteArray& e : entries)
        out.append(e);
    return out;
}

namespace {

// Runs a drawing function on a fresh 16 x 16 canvas whose units are pixels. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
QImage small(void (*draw)(QPainter&))
{
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    Prepare(p);
    draw(p);
    return img;
}

// The levels differ in shape as well as colour, so they can be told apart without colour: marks
// pointing down for the two low ones, a dot for normal, an upward arrow for high and a filled disc
// with an exclamation mark for highest.
void priorityIcons(Output& files)
{
    files.image(QStringLiteral("Res/priority_lowest.png"), small([](QPainter& p) {
                    const QColor c(0x6b, 0x9b, 0xdc);
                    QPen pen(c, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                    p.setPen(pen);
                    p.drawPolyline(QPolygonF({{4, 3.5}, {8, 7.5}, {12, 3.5}}));
                    p.drawPolyline(QPolygonF({{4, 8.5}, {8, 12.5}, {12, 8.5}}));
                }));
    files.image(QStringLiteral("Res/priority_low.png"), small([](QPainter& p) {
                    QPen pen(QColor(0x3c, 0x7d, 0xd6), 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                    p.setPen(pen);
                    p.drawLine(QPointF(8, 2.5), QPointF(8, 12.5));
                    p.drawPolyline(QPolygonF({{4, 9}, {8, 13}, {12, 9}}));
                }));
    files.image(QStringLiteral("Res/priority_normal.png"), small([](QPainter& p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(0x93, 0xa2, 0xb5));
                    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
                }));
    files.image(QStringLiteral("Res/priority_high.png"), small([](QPainter& p) {
                    QPen pen(QColor(0xee, 0x8a, 0x14), 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                    p.setPen(pen);
                    p.drawLine(QPointF(8, 3.5), QPointF(8, 13.5));
                    p.drawPolyline(QPolygonF({{4, 7}, {8, 3}, {12, 7}}));
                }));
    files.image(
        QStringLiteral("Res/priority_highest.png"), small([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Vertical(1, 15, {{0, QColor(0xf2, 0x5f, 0x50)}, {1, QColor(0xd0, 0x35, 0x2a)}}));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(7, 3.6, 2, 6), 1, 1);
            p.drawEllipse(QPointF(8, 11.6), 1.15, 1.15);
        }));
}

void stateIcons(Output& files)
{
    files.image(
        QStringLiteral("Res/kind_note.png"), small([](QPainter& p) {
            QPainterPath sheet;
            sheet.moveTo(2.5, 2.5);
            sheet.lineTo(13.5, 2.5);
            sheet.lineTo(13.5, 10);
            sheet.lineTo(10, 13.5);
            sheet.lineTo(2.5, 13.5);
            sheet.closeSubpath();
            p.setPen(QPen(QColor(0xc0, 0x93, 0x12), 1));
            p.setBrush(Vertical(2, 14, {{0, QColor(0xff, 0xe9, 0x8a)}, {1, QColor(0xfb, 0xd3, 0x4d)}}));
            p.drawPath(sheet);
            QPainterPath fold;
            fold.moveTo(13.5, 10);
            fold.lineTo(10, 10);
            fold.lineTo(10, 13.5);
            fold.closeSubpath();
            // The folded corner is painted over the sheet with the same outline pen. Its long side
            // lies on the sheet's cut edge from (13.5, 10) to (10, 13.5), so both have to move
            // together.
            p.setBrush(QColor(0xe7, 0xb5, 0x2a));
            p.drawPath(fold);
            p.setPen(QPen(QColor(0xa8, 0x7c, 0x10), 1));
            p.drawLine(QPointF(5, 5.5), QPointF(11, 5.5));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
            p.drawLine(QPointF(5, 10.5), QPointF(8, 10.5));
        }));
    // This is the same drawing as the smallest image in icon/default.ico, so changes to
    // CalendarIcon show in both places. The alarm picture below is tied to Res/alarm.ico in the
    // same way.
    files.image(QStringLiteral("Res/kind_appointment.png"), CalendarIcon(16));
    files.image(QStringLiteral("Res/kind_todo.png"), small([](QPainter& p) {
                    p.setPen(QPen(QColor(0x4f, 0x7d, 0x5a), 1));
                    p.setBrush(Vertical(2, 14, {{0, Qt::white}, {1, QColor(0xe6, 0xf2, 0xe8)}}));
                    // The half-pixel coordinates centre the 1 pixel outline on a row or column of
                    // pixels: a line at 2.5 covers exactly 2 to 3.
                    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
                    p.setPen(QPen(QColor(0x23, 0x9a, 0x4b), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.drawPolyline(QPolygonF({{5, 8.2}, {7.2, 10.4}, {11.4, 5.4}}));
                }));
    files.image(QStringLiteral("Res/todo_open.png"), small([](QPainter& p) {
                    p.setPen(QPen(QColor(0x8a, 0x9d, 0xb6), 1.4));
                    p.setBrush(Qt::white);
                    p.drawEllipse(QPointF(8, 8), 5.6, 5.6);
                }));
    files.image(
        QStringLiteral("Res/todo_done.png"), small([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Vertical(2, 14, {{0, QColor(0x4c, 0xc0, 0x6c)}, {1, QColor(0x23, 0x93, 0x45)}}));
            p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({{5, 8.2}, {7.1, 10.3}, {11, 5.8}}));
        }));
    files.image(QStringLiteral("Res/alarm.png"), AlarmIcon(16));
}

// Draws each tool's glyph at 16 and 32 pixels, once for normal and once for high-density screens.
// Redrawing at the larger size keeps the lines sharp, with a stroke of 3 pixels instead of 1.5.
void toolbarIcons(Output& files)
{
    struct Tool {
        const char* name;
        Glyph glyph;
        QColor color;
    };
    const QColor ink(0x2c, 0x48, 0x6e);
    // The array length is written out, so a new tool also needs a higher count; too many entries
    // for the length do not compile. The name becomes the file name.
    const std::array<Tool, 10> tools{{{"new", Glyph::Plus, QColor(0x1f, 0x8a, 0x47)},
                                      {"save", Glyph::Save, ink},
                                      {"delete", Glyph::Trash, QColor(0xc9, 0x3b, 0x30)},
                                      {"edit", Glyph::Pencil, ink},
                                      {"showall", Glyph::Eye, ink},
                                      {"font", Glyph::Font, ink},
                                      {"fullsize", Glyph::Expand, ink},
                                      {"filter", Glyph::Filter, ink},
                                      {"sort", Glyph::Sort, ink},
                                      {"search", Glyph::Search, ink}}};
    for (const Tool& t : tools) {
        for (int scale : {1, 2}) {
            const int size = 16 * scale;
            QImage img = Canvas(size, size);
            {
                // The inner block ends the painter before the image is passed on, so nothing is
                // still drawing on it at that point.
                QPainter p(&img);
                Prepare(p);
                DrawGlyph(p, t.glyph, QRectF(0, 0, size, size), t.color, 1.5);
            }
            const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
            files.image(QStringLiteral("Res/Toolbar/%1%2.png").arg(QLatin1String(t.name), suffix), img);
        }
    }
}

} // namespace

// The application picture goes to both outputs, and the desktop entry goes to resources only. The
// entry's Icon key is the picture's file name without its extension, so renaming one means
// changing the other.
void MakeIcons(Output& files, Output& resources)
{
    files.bytes(QStringLiteral("icon/default.ico"), IcoFile(iconSizes(&CalendarIcon)));
    files.bytes(QStringLiteral("Res/alarm.ico"), IcoFile(iconSizes(&AlarmIcon)));
    files.image(QStringLiteral("icon/tilvaro.png"), AppIcon(128));
    resources.image(QStringLiteral("tilvaro.png"), AppIcon(128));
    priorityIcons(files);
    stateIcons(files);
    toolbarIcons(files);
    resources.text(QStringLiteral("tilvaro.desktop"),
                   QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.5\n"
                                  "Name=Tilvaro\n"
                                  "GenericName=Personal Organizer\n"
                                  "Comment=Calendar, to-do list, notes and reminders in one place\n"
                                  "Exec=tilvaro\n"
                                  "TryExec=tilvaro\n"
                                  "Icon=tilvaro\n"
                                  "Terminal=false\n"
                                  "StartupNotify=true\n"
                                  "StartupWMClass=tilvaro\n"
                                  "Categories=Office;Calendar;ProjectManagement;Qt;\n"
                                  "Keywords=calendar;appointment;todo;task;note;reminder;organizer;\n"));
}

} // namespace resgen
