/*
 * Draws the pictures of the two desktop calendar skins and writes the skin.ini that places them.
 * MakeDeskCalSkins runs MakeSkin once for each palette, and MakeSkin hands every picture and the
 * finished text to the Output. Each drawing function paints on a canvas of its own and returns it,
 * so the order of the calls does not affect the pictures. What ties the parts together is the
 * constants below: the pictures are sized from them and SkinIni writes the same values as numbers,
 * so a change of geometry reaches both. The picture file names are spelled out twice, in MakeSkin
 * and in SkinIni, and have to agree.
 */
#include "DeskCalSkins.h"

#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

namespace {

// One geometry serves both skins, so their skin.ini files differ only in
// pictures, colours and fonts.
constexpr int kW = 200;    // window width
// The blocks follow each other down the window without overlapping: head 0 to 74, weekday names 76
// to 90, six rows of days 93 to 207 (93 + 6 * 19), buttons 210 to 228, lists from 232. A taller
// cell or a moved top has to be checked against the block below it.
constexpr int kHeadH = 74; // big date and the date texts
constexpr int kWeekY = 76; // weekday header
constexpr int kCellW = 26; // day cell
constexpr int kCellH = 19;
// Seven cells of 26 take 182, so a left margin of 9 leaves 200 - 9 - 182 = 9 on the right and the
// month sits centred.
constexpr int kDaysX = 9;
constexpr int kDaysY = 93;
constexpr int kNavY = 210;         // previous / today / next
constexpr int kStartY = 232;       // list panel top (BgTextStartY)
constexpr int kBgH = kStartY + 14; // the closing band shows while every list is hidden
constexpr int kPanelTop = 8;       // panel: top band
constexpr int kPanelMiddle = 60;   // panel: stretched band
constexpr int kPanelBottom = 14;   // panel: closing band
constexpr int kPanelH = kPanelTop + kPanelMiddle + kPanelBottom;
constexpr int kTextLeft = 12;
constexpr int kTextWidth = 176;
constexpr int kNavW = 20, kNavH = 18, kTodayW = 52;
constexpr int kToggle = 14;
constexpr int kItemButton = 14;
constexpr int kIcon = 12;
constexpr qreal kRadius = 12;

// The colours of one skin, filled in by position: two swapped colours still compile, so a new
// field must go into both palettes at the same place. The paper flag selects shapes as well as
// colours, such as ruled lines instead of a sheen, and the tighter corners of today's mark.
struct Palette {
    QColor bgTop, bgBottom, rim, highlight;
    QColor panelTop, panelBottom, panelRim;
    QColor dayInk, dayInkDim, todayFill, todayInk;
    QColor weekInk, weekendInk;
    QColor buttonFill, buttonInk, buttonPressed;
    QColor sep;
    QColor checkInk;
    QColor dateBig, dateSmall;
    bool paper;
};

// The fourth number of a colour is its alpha. The background starts at 0xd8, 216 of 255 or about
// 85 percent, so the desktop shows through a little.
const Palette kGlass{
    QColor(0x26, 0x34, 0x4a, 0xd8), QColor(0x10, 0x18, 0x26, 0xe6), QColor(0xff, 0xff, 0xff, 0x50),
    QColor(0xff, 0xff, 0xff, 0x38), QColor(0x1a, 0x25, 0x37, 0xe0), QColor(0x0e, 0x15, 0x22, 0xea),
    QColor(0xff, 0xff, 0xff, 0x40), QColor(0xee, 0xf3, 0xfa),       QColor(0xa9, 0xb8, 0xcc),
    QColor(0x3d, 0x9b, 0xff),       QColor(0xff, 0xff, 0xff),       QColor(0x9f, 0xc4, 0xee),
    QColor(0xff, 0x9a, 0x8a),       QColor(0xff, 0xff, 0xff, 0x26), QColor(0xe8, 0xf0, 0xfb),
    QColor(0x3d, 0x9b, 0xff, 0xb0), QColor(0xff, 0xff, 0xff, 0x40), QColor(0xe8, 0xf0, 0xfb),
    QColor(0xff, 0xff, 0xff),       QColor(0xc8, 0xd6, 0xe8),       false};

// The sheet is opaque and light, but the panel colours are dark here too, because the item buttons
// and check boxes use the same light inks in both skins.
const Palette kPaper{
    QColor(0xfb, 0xf7, 0xec),       QColor(0xf1, 0xe9, 0xd6),       QColor(0x8c, 0x7a, 0x5a, 0x90),
    QColor(0xff, 0xff, 0xff, 0x00), QColor(0x3b, 0x45, 0x4c, 0xf4), QColor(0x2c, 0x34, 0x3a, 0xf8),
    QColor(0x1e, 0x24, 0x28, 0xc0), QColor(0x3a, 0x32, 0x28),       QColor(0x8a, 0x7e, 0x6c),
    QColor(0xc4, 0x3d, 0x2b),       QColor(0xff, 0xfb, 0xf2),       QColor(0x6b, 0x5f, 0x4e),
    QColor(0xb0, 0x3a, 0x2a),       QColor(0x6b, 0x5f, 0x4e, 0x1c), QColor(0x4a, 0x40, 0x34),
    QColor(0xc4, 0x3d, 0x2b, 0x50), QColor(0xff, 0xff, 0xff, 0x30), QColor(0xee, 0xe6, 0xd8),
    QColor(0xc4, 0x3d, 0x2b),       QColor(0x4a, 0x40, 0x34),       true};

// The background: the whole window's height when every list is hidden; while
// a list shows only its rows down to the panel are drawn.
QImage Background(const Palette& pal)
{
    QImage img = Canvas(kW, kBgH);
    QPainter p(&img);
    Prepare(p);
    const QRectF body(1, 1, kW - 2, kBgH - 2);
    const QPainterPath shape = Rounded(body, kRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(0, kBgH, {{0, pal.bgTop}, {1, pal.bgBottom}}));
    p.drawPath(shape);
    if (pal.paper) {
        // Faint ruled lines and a red margin line in the head.
        p.setClipPath(shape);
        // One line under each row of days: y starts at 93 + 19 - 1 = 111 and goes on by 19 to 206,
        // the last value below kNavY, which makes six lines. The added 0.5 centres the pen of
        // width 1 on one row of pixels instead of across two.
        for (int y = kDaysY + kCellH - 1; y < kNavY; y += kCellH) {
            p.setPen(QPen(QColor(0x9c, 0xb4, 0xc8, 0x40), 1));
            p.drawLine(QPointF(6, y + 0.5), QPointF(kW - 6, y + 0.5));
        }
        p.setPen(QPen(QColor(0xc4, 0x3d, 0x2b, 0x70), 1));
        p.drawLine(QPointF(6, kHeadH + 0.5), QPointF(kW - 6, kHeadH + 0.5));
        p.setClipping(false);
    } else {
        // Glass: a sheen over the head and a highlight along the top edge.
        p.setClipPath(shape);
        // The sheen's lower edge is a curve from 74 * 0.55 = 40.7 on the right to 74 * 0.9 = 66.6
        // on the left. Its upper corners are square, so the clip to the window's shape is what
        // keeps it inside the rounded ones. The pen is still off from the fill above, so the sheen
        // gets no outline.
        QPainterPath sheen;
        sheen.moveTo(0, 0);
        sheen.lineTo(kW, 0);
        sheen.lineTo(kW, kHeadH * 0.55);
        sheen.cubicTo(kW * 0.6, kHeadH * 0.85, kW * 0.3, kHeadH * 0.62, 0, kHeadH * 0.9);
        sheen.closeSubpath();
        p.setBrush(Vertical(0, kHeadH, {{0, QColor(255, 255, 255, 0x30)}, {1, QColor(255, 255, 255, 0x08)}}));
        p.drawPath(sheen);
        p.setPen(QPen(QColor(255, 255, 255, 0x22), 1));
        p.drawLine(QPointF(10, kHeadH + 0.5), QPointF(kW - 10, kHeadH + 0.5));
        p.setClipping(false);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal.rim, 1));
    // The outline is inset by half the pen's width and its radius reduced by the same 0.5, so the
    // stroke ends exactly at the edge of the filled body. It comes after the fills, which would
    // otherwise tint it.
    p.drawPath(Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
    if (!pal.paper) {
        p.setPen(QPen(pal.highlight, 1));
        p.drawLine(QPointF(kRadius, 2.5), QPointF(kW - kRadius, 2.5));
    }
    return img;
}

// The list panel: a top band, a middle band stretched to the lists' height
// and a closing band with the rounded corners.
QImage Panel(const Palette& pal)
{
    QImage img = Canvas(kW, kPanelH);
    QPainter p(&img);
    Prepare(p);
    // The body starts one radius above the canvas, at -12, and ends at 81. The upper rounded
    // corners are thus cut off: the picture has straight sides from its first row and rounded
    // corners only at the bottom.
    const QRectF body(1, -kRadius, kW - 2, kPanelH - 1 + kRadius);
    const QPainterPath shape = Rounded(body, kRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.panelTop);
    p.drawPath(shape);
    // The bottom band darkens towards the edge; the middle band is flat so
    // that stretching it shows no steps.
    p.setBrush(Vertical(kPanelTop + kPanelMiddle, kPanelH, {{0, pal.panelTop}, {1, pal.panelBottom}}));
    // Only the last 14 rows, 68 to 81, are painted again. Without the clip the gradient's first
    // colour would also cover the bands above.
    p.setClipRect(QRectF(0, kPanelTop + kPanelMiddle, kW, kPanelBottom));
    p.drawPath(shape);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal.panelRim, 1));
    p.drawPath(Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
    // A thin line where the panel meets the month.
    p.setPen(QPen(pal.paper ? QColor(0x1e, 0x24, 0x28, 0x90) : QColor(255, 255, 255, 0x30), 1));
    // The outline's own top edge lies above the canvas, so the panel needs this separate line in
    // row 0.
    p.drawLine(QPointF(2, 0.5), QPointF(kW - 2, 0.5));
    return img;
}

QFont DayFont(bool bold)
{
    return UiFont(12, bold ? QFont::Bold : QFont::Medium);
}

// 32 cells, one below the other: cell 0 stays empty, cell d shows day d.
QImage DayStrip(const Palette& pal, bool today)
{
    // The cell index is the day number, so day d starts at d * 19: day 1 at 19, day 31 at 589,
    // ending at the strip's full height of 608. The 32 is repeated in skin.ini as the number of
    // components for both strips.
    QImage img = Canvas(kCellW, kCellH * 32);
    QPainter p(&img);
    Prepare(p);
    for (int d = 1; d < 32; ++d) {
        const QRectF cell(0, d * kCellH, kCellW, kCellH);
        if (today) {
            // The mark is smaller than its cell, 22 by 16 in 26 by 19, so it keeps clear of the
            // neighbouring days. The number is still centred in the whole cell and lines up with
            // the plain strip.
            const QRectF pill = cell.adjusted(2, 1.5, -2, -1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(pal.todayFill);
            p.drawPath(Rounded(pill, pal.paper ? 3 : 7));
            CenteredText(p, cell, QString::number(d), DayFont(true), pal.todayInk);
        } else {
            CenteredText(p, cell, QString::number(d), DayFont(false), pal.dayInk,
                         pal.paper ? Qt::transparent : QColor(0, 0, 0, 0x70));
        }
    }
    return img;
}

QImage WeekdayStrip(const Palette& pal)
{
    // The names use the width of the day cells, giving 7 * 26 = 182, the same as DaysW. Sunday
    // comes first, so columns 0 and 6 take the weekend ink.
    QImage img = Canvas(kCellW * 7, 14);
    QPainter p(&img);
    Prepare(p);
    const char* names[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (int i = 0; i < 7; ++i) {
        const QColor ink = (i == 0 || i == 6) ? pal.weekendInk : pal.weekInk;
        CenteredText(p, QRectF(i * kCellW, 0, kCellW, 14), QString::fromLatin1(names[i]),
                     UiFont(10, QFont::DemiBold), ink);
    }
    return img;
}

// Three cells side by side: normal, pressed (or the hidden list's toggle), unused.
template <typename DrawFace> QImage ButtonStrip(int w, int h, DrawFace face)
{
    // A single painter serves all three cells, and pen and brush carry over from one to the next.
    // The face function therefore has to set both itself and to stay inside the rectangle it is
    // given. Cell 2 is drawn like the normal one.
    QImage img = Canvas(w * 3, h);
    QPainter p(&img);
    Prepare(p);
    for (int state = 0; state < 3; ++state)
        face(p, QRectF(state * w, 0, w, h), state == 1);
    return img;
}

// The glyph is drawn only when the label is empty; with a label, the text takes its place. The
// paper skin's border darkens from alpha 0x70 to 0xc0 when pressed, while glass has no border and
// changes its fill only.
QImage NavButton(const Palette& pal, Glyph glyph, int w, const QString& label)
{
    return ButtonStrip(w, kNavH, [&](QPainter& p, const QRectF& r, bool down) {
        const QRectF face = r.adjusted(1, 1, -1, -1);
        p.setPen(pal.paper ? QPen(QColor(0x8c, 0x7a, 0x5a, down ? 0xc0 : 0x70), 1) : Qt::NoPen);
        p.setBrush(down ? pal.buttonPressed : pal.buttonFill);
        p.drawPath(Rounded(face, 5));
        if (label.isEmpty())
            DrawGlyph(p, glyph, QRectF(r.center().x() - 6, r.center().y() - 6, 12, 12), pal.buttonInk, 1.8);
        else
            CenteredText(p, r, label, UiFont(10, QFont::DemiBold), pal.buttonInk);
    });
}

// The list toggles: a small rounded square with the list's glyph; pressed
// or hidden, it is hollow and dim.
QImage ToggleButton(const Palette& pal, Glyph glyph)
{
    // The flag that means pressed for other buttons stands for a hidden list here as well, so one
    // cell has to suit both. The fill goes transparent and the glyph keeps its colour at alpha
    // 0x70.
    return ButtonStrip(kToggle, kToggle, [&](QPainter& p, const QRectF& r, bool off) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QColor ink = pal.paper ? QColor(0x4a, 0x40, 0x34) : QColor(0xe8, 0xf0, 0xfb);
        if (off)
            ink.setAlpha(0x70);
        p.setPen(Qt::NoPen);
        p.setBrush(off ? Qt::transparent
                       : (pal.paper ? QColor(0x6b, 0x5f, 0x4e, 0x26) : QColor(255, 255, 255, 0x2a)));
        p.drawPath(Rounded(face, 3.5));
        DrawGlyph(p, glyph, face.adjusted(2, 2, -2, -2), ink, 1.6);
    });
}

// Add, delete and open on the list panel (always dark, so light ink).
QImage ItemButton(Glyph glyph)
{
    // No palette is passed in: both skins get identical pictures, with a blue fill when pressed.
    return ButtonStrip(kItemButton, kItemButton, [&](QPainter& p, const QRectF& r, bool down) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(down ? QColor(0x3d, 0x9b, 0xff, 0xc0) : QColor(255, 255, 255, 0x22));
        p.drawPath(Rounded(face, 3.5));
        DrawGlyph(p, glyph, face.adjusted(2, 2, -2, -2), QColor(0xf2, 0xf6, 0xfc), 1.6);
    });
}

QImage CheckBox(bool done, QColor accent)
{
    QImage img = Canvas(kIcon, kIcon);
    QPainter p(&img);
    Prepare(p);
    // The box is 9 wide from 1.5 to 10.5. With half of the 1.2 pen outside it reaches from 0.9 to
    // 11.1, so the border is not cut off by the 12 wide canvas.
    const QRectF box(1.5, 1.5, kIcon - 3, kIcon - 3);
    p.setPen(QPen(QColor(0xe8, 0xf0, 0xfb, 0xc0), 1.2));
    p.setBrush(done ? accent : QColor(255, 255, 255, 0x14));
    p.drawRoundedRect(box, 2, 2);
    if (done)
        DrawGlyph(p, Glyph::Check, box.adjusted(0.5, 0.5, -0.5, -0.5), Qt::white, 2.0);
    return img;
}

QImage Icon(Glyph glyph, QColor ink)
{
    QImage img = Canvas(kIcon, kIcon);
    QPainter p(&img);
    Prepare(p);
    DrawGlyph(p, glyph, QRectF(0, 0, kIcon, kIcon), ink, 1.6);
    return img;
}

QImage Dot(QColor ink)
{
    QImage img = Canvas(kIcon, kIcon);
    QPainter p(&img);
    Prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A dot of 5 starting at 3.5 has its centre at 6, the middle of the icon.
    p.drawEllipse(QRectF(3.5, 3.5, 5, 5));
    return img;
}

QImage SepLine(QColor c)
{
    QImage img = Canvas(kTextWidth, 1);
    QPainter p(&img);
    // The line fades in over the first 15 percent, about 26 of 176 pixels, and out over the last
    // 15. The end stops keep the line's colour and drop only its alpha, so the ends vanish without
    // changing hue.
    p.fillRect(QRectF(0, 0, kTextWidth, 1),
               Horizontal(0, kTextWidth, {{0, WithAlpha(c, 0)}, {0.15, c}, {0.85, c}, {1, WithAlpha(c, 0)}}));
    return img;
}

// Builds the text by appending, so the keys stand in the file in the order of the calls below.
// Values go in as they are, without escaping, and lines end in CR LF.
QString SkinIni(const Palette& pal, const QString& title)
{
    // Colours are written as $00 followed by blue, green and red, the reverse of QColor's order:
    // the red QColor(0xc4, 0x3d, 0x2b) becomes $002B3DC4.
    const QString big = pal.paper ? QStringLiteral("$002B3DC4") : QStringLiteral("clWhite");
    const QString small = pal.paper ? QStringLiteral("$00344A4A") : QStringLiteral("$00E8D6C8");
    const int itemTop = kStartY + kPanelTop + 1;
    QString ini;
    ini += QStringLiteral("; Desktop calendar skin \"%1\", drawn by tools/resgen.\r\n[SKIN]\r\n").arg(title);
    const auto key = [&](const QString& k, const QString& v) {
        ini += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
    };
    const auto num = [&](const QString& k, int v) { key(k, QString::number(v)); };
    key(QStringLiteral("BackgroundBitmapName"), QStringLiteral("bg.png"));
    num(QStringLiteral("BackgroundMode"), 1);
    num(QStringLiteral("AlwaysShowEventTodoNoteButton"), 1);
    key(QStringLiteral("DaysBitmapName"), QStringLiteral("days.png"));
    num(QStringLiteral("DaysNumOfComponents"), 32);
    num(QStringLiteral("DaysX"), kDaysX);
    num(QStringLiteral("DaysY"), kDaysY);
    // Six rows are needed for the longest case: a month of 31 days that begins on a Saturday fills
    // 6 + 31 = 37 cells, more than the 35 of five weeks.
    num(QStringLiteral("DaysW"), kCellW * 7);
    num(QStringLiteral("DaysH"), kCellH * 6);
    key(QStringLiteral("TodayBitmapName"), QStringLiteral("today.png"));
    num(QStringLiteral("TodayNumOfComponents"), 32);
    key(QStringLiteral("dayText_SelectBgcolor"),
        pal.paper ? QStringLiteral("$00C8DCE8") : QStringLiteral("$00705030"));
    num(QStringLiteral("bShowPicWeek"), 1);
    key(QStringLiteral("WeekdaysBitmapName"), QStringLiteral("weekdays.png"));
    num(QStringLiteral("WeekY"), kWeekY);
    // No month or year picture is drawn for these skins; both are shown by the curMonth and
    // curYear texts below.
    num(QStringLiteral("bShowPicMonth"), 0);
    num(QStringLiteral("bShowPicYear"), 0);
    struct Text {
        const char* prefix;
        int left, top, width, height, size, style;
        bool bigOne;
    };
    const Text texts[] = {{"curday", 8, 4, 76, 64, 36, 1, true},
                          {"curWeek", 92, 14, 100, 22, 13, 1, false},
                          {"curMonth", 92, 38, 40, 20, 10, 0, false},
                          {"curYear", 126, 38, 60, 20, 10, 0, false}};
    // The prefix leads every key of a text except the one that shows it, where it comes last:
    // curday_left, but bshow_curday.
    for (const Text& t : texts) {
        const QString pr = QString::fromLatin1(t.prefix);
        num(pr + QStringLiteral("_left"), t.left);
        num(pr + QStringLiteral("_top"), t.top);
        num(pr + QStringLiteral("_width"), t.width);
        num(pr + QStringLiteral("_height"), t.height);
        key(pr + QStringLiteral("_fontname"), QStringLiteral("DejaVu Sans"));
        key(pr + QStringLiteral("_color"), t.bigOne ? big : small);
        num(QStringLiteral("bshow_") + pr, 1);
        num(pr + QStringLiteral("_size"), t.size);
        num(pr + QStringLiteral("_style"), t.style);
    }
    key(QStringLiteral("BtUpBitmapName"), QStringLiteral("button-up.png"));
    key(QStringLiteral("BtTodayBitmapName"), QStringLiteral("button-today.png"));
    key(QStringLiteral("BtdownBitmapName"), QStringLiteral("button-down.png"));
    key(QStringLiteral("BtTodoBitmapName"), QStringLiteral("button-todo.png"));
    key(QStringLiteral("BtHDBitmapName"), QStringLiteral("button-plan.png"));
    key(QStringLiteral("BtEventBitmapName"), QStringLiteral("button-note.png"));
    // The three lists share one set of item pictures. The bitmaps are named once, under the to-do
    // keys, while the positions below are given for each list.
    key(QStringLiteral("BtAddTodoBitmapName"), QStringLiteral("button-addtodo.png"));
    key(QStringLiteral("BtDelTodoBitmapName"), QStringLiteral("button-deltodo.png"));
    key(QStringLiteral("BtModyTodoBitmapName"), QStringLiteral("button-modytodo.png"));
    // The outer buttons mirror each other: the left one starts at 9 + 2 = 11, the right one at 200
    // - 9 - 2 - 20 = 169 and ends at 189, also 11 from the edge. The middle one starts at (200 -
    // 52) / 2 = 74.
    num(QStringLiteral("btup_left"), kDaysX + 2);
    num(QStringLiteral("btup_top"), kNavY);
    num(QStringLiteral("bttoday_left"), (kW - kTodayW) / 2);
    num(QStringLiteral("bttoday_top"), kNavY);
    num(QStringLiteral("btdown_left"), kW - kDaysX - 2 - kNavW);
    num(QStringLiteral("btdown_top"), kNavY);
    // The toggles are 4 lower in height than the buttons beside them, so a top of 210 + 2 = 212
    // centres them. To-do stands at 39 and Plan at 55, ending at 69 before the middle button; Note
    // at 147 ends 8 short of the right one.
    const int toggleTop = kNavY + (kNavH - kToggle) / 2;
    num(QStringLiteral("bttodo_left"), kDaysX + 2 + kNavW + 8);
    num(QStringLiteral("bttodo_top"), toggleTop);
    num(QStringLiteral("btPlan_left"), kDaysX + 2 + kNavW + 8 + kToggle + 2);
    num(QStringLiteral("btPlan_top"), toggleTop);
    num(QStringLiteral("btNote_left"), kW - kDaysX - 2 - kNavW - 8 - kToggle);
    num(QStringLiteral("btNote_top"), toggleTop);
    // Three buttons of 14 with two gaps of 2 are set against the right end of the text: they start
    // at 142, 158 and 174, and the last ends at 188 = 12 + 176.
    const int add = kTextLeft + kTextWidth - 3 * kItemButton - 4;
    for (const char* list : {"todo", "Plan", "Note"}) {
        const QString l = QString::fromLatin1(list);
        num(QStringLiteral("btAdd") + l + QStringLiteral("_left"), add);
        num(QStringLiteral("btDel") + l + QStringLiteral("_left"), add + kItemButton + 2);
        num(QStringLiteral("btMody") + l + QStringLiteral("_left"), add + 2 * (kItemButton + 2));
    }
    num(QStringLiteral("btAddtodo_top"), itemTop);
    num(QStringLiteral("btDeltodo_top"), itemTop);
    num(QStringLiteral("btModytodo_top"), itemTop);
    // The to-do buttons have a fixed top, 232 + 8 + 1 = 241. These two values leave out kStartY
    // and give just the 8 + 1 = 9 below the top of a panel.
    num(QStringLiteral("btPlanOffset_top"), kPanelTop + 1);
    num(QStringLiteral("btNoteOffset_top"), kPanelTop + 1);
    num(QStringLiteral("BgTextStartY"), kStartY);
    key(QStringLiteral("BgTextBitmapName"), QStringLiteral("bg_text.png"));
    num(QStringLiteral("bgText_left"), kTextLeft);
    // Top and height describe the stretched band of bg_text.png, rows 8 to 67, so they must follow
    // the bands that Panel paints.
    num(QStringLiteral("bgText_top"), kPanelTop);
    num(QStringLiteral("bgText_width"), kTextWidth);
    num(QStringLiteral("bgText_height"), kPanelMiddle);
    num(QStringLiteral("SepLineShow"), 1);
    key(QStringLiteral("SepLineBitmapName"), QStringLiteral("SepLine.png"));
    num(QStringLiteral("SepLine_Left"), kTextLeft);
    num(QStringLiteral("SepLine_Width"), kTextWidth);
    key(QStringLiteral("TodoCompBitmapName"), QStringLiteral("todoComp.png"));
    key(QStringLiteral("TodoUnCompBitmapName"), QStringLiteral("todoUnComp.png"));
    key(QStringLiteral("AlarmBitmapName"), QStringLiteral("alarm.png"));
    key(QStringLiteral("ItemmBitmapName"), QStringLiteral("item.png"));
    num(QStringLiteral("TypeSplitHeight"), 6);
    num(QStringLiteral("TodoTextOffset"), 2);
    num(QStringLiteral("TodoTextSplit"), 2);
    key(QStringLiteral("todoText_SelectBgcolor"),
        pal.paper ? QStringLiteral("$002B3DC4") : QStringLiteral("$00FF9B3D"));
    num(QStringLiteral("txtLineBgAlphaValue"), 90);
    key(QStringLiteral("todoCapText"), QStringLiteral("To-do"));
    key(QStringLiteral("HDCapText"), QStringLiteral("Coming up"));
    key(QStringLiteral("EventCapText"), QStringLiteral("Notes"));
    key(QStringLiteral("lastMonthText"), QStringLiteral("Last month"));
    key(QStringLiteral("todayText"), QStringLiteral("Today"));
    key(QStringLiteral("nextMonthText"), QStringLiteral("Next month"));
    key(QStringLiteral("addTodoText"), QStringLiteral("Add a to-do item"));
    key(QStringLiteral("delTodoText"), QStringLiteral("Delete the to-do item"));
    key(QStringLiteral("modyTodoText"), QStringLiteral("Open the to-do item"));
    key(QStringLiteral("addPlanText"), QStringLiteral("Add an appointment"));
    key(QStringLiteral("delPlanText"), QStringLiteral("Delete the appointment"));
    key(QStringLiteral("modyPlanText"), QStringLiteral("Open the appointment"));
    key(QStringLiteral("addNoteText"), QStringLiteral("Add a note"));
    key(QStringLiteral("delNoteText"), QStringLiteral("Delete the note"));
    key(QStringLiteral("modyNoteText"), QStringLiteral("Open the note"));
    return ini;
}

// The name serves as the folder and as the title in skin.ini. A picture added or renamed here also
// needs its key in SkinIni.
void MakeSkin(Output& out, const QString& name, const Palette& pal)
{
    const QString dir = QStringLiteral("PluginSkins/Cal/") + name + QLatin1Char('/');
    const auto file = [&](const char* f) { return dir + QString::fromLatin1(f); };
    out.image(file("bg.png"), Background(pal));
    out.image(file("bg_text.png"), Panel(pal));
    out.image(file("days.png"), DayStrip(pal, false));
    out.image(file("today.png"), DayStrip(pal, true));
    out.image(file("weekdays.png"), WeekdayStrip(pal));
    out.image(file("button-up.png"), NavButton(pal, Glyph::ChevronLeft, kNavW, {}));
    out.image(file("button-down.png"), NavButton(pal, Glyph::ChevronRight, kNavW, {}));
    out.image(file("button-today.png"), NavButton(pal, Glyph::Calendar, kTodayW, QStringLiteral("Today")));
    out.image(file("button-todo.png"), ToggleButton(pal, Glyph::Checklist));
    out.image(file("button-plan.png"), ToggleButton(pal, Glyph::Calendar));
    out.image(file("button-note.png"), ToggleButton(pal, Glyph::Note));
    out.image(file("button-addtodo.png"), ItemButton(Glyph::Plus));
    out.image(file("button-deltodo.png"), ItemButton(Glyph::Trash));
    out.image(file("button-modytodo.png"), ItemButton(Glyph::Pencil));
    const QColor accent = pal.paper ? QColor(0xc4, 0x3d, 0x2b) : QColor(0x3d, 0x9b, 0xff);
    out.image(file("todoComp.png"), CheckBox(true, accent));
    out.image(file("todoUnComp.png"), CheckBox(false, accent));
    out.image(file("alarm.png"),
              Icon(Glyph::Bell, pal.paper ? QColor(0xff, 0xc8, 0x7a) : QColor(0xff, 0xd2, 0x6b)));
    out.image(file("item.png"), Dot(pal.paper ? QColor(0xd8, 0xcf, 0xbf) : QColor(0x9f, 0xc4, 0xee)));
    out.image(file("SepLine.png"), SepLine(pal.sep));
    out.text(file("skin.ini"), SkinIni(pal, name));
}

} // namespace

void MakeDeskCalSkins(Output& files)
{
    MakeSkin(files, QStringLiteral("AeroGlass"), kGlass);
    MakeSkin(files, QStringLiteral("Paper"), kPaper);
}

} // namespace resgen
