/*
 * Draws the desktop clock's two skins, each from a Look that holds its colours and a glass switch.
 * MakeClock calls one drawing function per kind of picture, at four sizes, and stores the results
 * with one skin.ini. The functions work in the units of the 200 by 78 clock and let the painter
 * scale them, so larger pictures are drawn anew and stay sharp. The layout constants feed both the
 * drawing and the ini, so digits, plates and colon stay aligned only while both use them.
 */
#include "DeskClockSkins.h"

#include <QPainter>
#include <QPainterPath>

namespace resgen {

namespace {

constexpr int kW = 200, kH = 78;
constexpr int kPlateW = 38, kPlateH = 48;
constexpr int kPlateTop = 6;
// Plates are 38 wide, so each pair has a gap of 4 (10 + 38 = 48, next at 52). The middle gap from
// 90 to 110 holds the colon, and 10 remain at either edge.
constexpr int kPlateLeft[4] = {10, 52, 110, 152};
constexpr int kLabelTop = 58, kLabelH = 16;

// kGlass and kPaper fill this by position, so a new or moved field must be matched in both.
struct Look {
    QColor bgTop, bgBottom, rim;
    QColor plateTop, plateBottom, plateRim;
    QColor digit, digitGlow, label, accent;
    // Selects more than colour: the plate's split line, the digit's glow and the reflection are
    // drawn only when set, the ruled line above the labels only when not.
    bool glass;
};

const Look kGlass{QColor(0x22, 0x30, 0x45, 0xd8),
                  QColor(0x0e, 0x16, 0x24, 0xe8),
                  QColor(255, 255, 255, 0x50),
                  QColor(0x0a, 0x10, 0x1a, 0xf0),
                  QColor(0x16, 0x20, 0x30, 0xf0),
                  QColor(255, 255, 255, 0x26),
                  QColor(0xe8, 0xf4, 0xff),
                  QColor(0x3d, 0x9b, 0xff, 0x90),
                  QColor(0xb8, 0xcc, 0xe4),
                  QColor(0x6c, 0xb6, 0xff),
                  true};

// The plate's fill is fully transparent, so only its faint rim shows on the paper. The glow colour
// is not used, as Digit skips the glow without glass.
const Look kPaper{QColor(0xfb, 0xf7, 0xec),
                  QColor(0xf0, 0xe8, 0xd4),
                  QColor(0x8c, 0x7a, 0x5a, 0xa0),
                  QColor(0xff, 0xff, 0xff, 0x00),
                  QColor(0xff, 0xff, 0xff, 0x00),
                  QColor(0x8c, 0x7a, 0x5a, 0x40),
                  QColor(0x2e, 0x28, 0x20),
                  QColor(0, 0, 0, 0),
                  QColor(0x6b, 0x5f, 0x4e),
                  QColor(0xc4, 0x3d, 0x2b),
                  false};

QImage Background(const Look& l, int s)
{
    QImage img = Canvas(kW * s, kH * s);
    QPainter p(&img);
    Prepare(p);
    // From here on coordinates are in 100 % units, whatever the factor s.
    p.scale(s, s);
    const QRectF body(1, 1, kW - 2, kH - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(0, kH, {{0, l.bgTop}, {1, l.bgBottom}}));
    p.drawPath(Rounded(body, 10));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(l.rim, 1));
    // Inset by half the pen's width, with the radius reduced to match, so that the rim stays
    // inside the body.
    p.drawPath(Rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), 9.5));
    // The colon between the hours and the minutes.
    p.setPen(Qt::NoPen);
    p.setBrush(l.glass ? l.digit : l.accent);
    // (52 + 38 + 110) / 2 = 100, the middle of the clock.
    const qreal cx = (kPlateLeft[1] + kPlateW + kPlateLeft[2]) / 2.0;
    p.drawEllipse(QPointF(cx, kPlateTop + kPlateH * 0.35), 3, 3);
    p.drawEllipse(QPointF(cx, kPlateTop + kPlateH * 0.68), 3, 3);
    if (!l.glass) {
        p.setPen(QPen(QColor(0xc4, 0x3d, 0x2b, 0x70), 1));
        // At 56.5 the line runs between the plates' lower edge at 54 and the labels' top at 58.
        p.drawLine(QPointF(8, kLabelTop - 1.5), QPointF(kW - 8, kLabelTop - 1.5));
    }
    return img;
}

QImage Plate(const Look& l, int s)
{
    QImage img = Canvas(kPlateW * s, kPlateH * s);
    QPainter p(&img);
    Prepare(p);
    p.scale(s, s);
    const QRectF r(0.5, 0.5, kPlateW - 1, kPlateH - 1);
    p.setBrush(Vertical(0, kPlateH, {{0, l.plateTop}, {1, l.plateBottom}}));
    p.setPen(QPen(l.plateRim, 1));
    p.drawPath(Rounded(r, 5));
    if (l.glass) {
        p.setPen(QPen(QColor(0, 0, 0, 0x60), 1));
        p.drawLine(QPointF(2, kPlateH / 2.0), QPointF(kPlateW - 2, kPlateH / 2.0));
    }
    return img;
}

// The picture has the plate's size and a transparent ground, so it can be laid over blankNumber at
// the same position.
QImage Digit(const Look& l, int d, int s)
{
    QImage img = Canvas(kPlateW * s, kPlateH * s);
    QPainter p(&img);
    Prepare(p);
    const QFont f = UiFont(40, l.glass ? QFont::DemiBold : QFont::Normal);
    const QRectF r(0, -1, kPlateW, kPlateH);
    if (l.glass) {
        QImage glow = Canvas(kPlateW * s, kPlateH * s);
        {
            // The inner block ends this painter before the glow is read for blurring.
            QPainter g(&glow);
            Prepare(g);
            g.scale(s, s);
            CenteredText(g, r, QString::number(d), f, l.digitGlow);
        }
        // Drawn before p is scaled, because the glow is already in full-size pixels and would
        // otherwise be enlarged twice. The blur grows with s to look alike at each size.
        p.drawImage(0, 0, Blurred(glow, 3 * s));
    }
    p.scale(s, s);
    CenteredText(p, r, QString::number(d), f, l.digit);
    return img;
}

QImage Label(const Look& l, const QString& text, int width, bool accent, int s)
{
    QImage img = Canvas(width * s, kLabelH * s);
    QPainter p(&img);
    Prepare(p);
    p.scale(s, s);
    QFont f = UiFont(11, QFont::DemiBold);
    // The spacing is in 100 % units too; the painter's scale enlarges it with the letters.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(f);
    p.setPen(accent ? l.accent : l.label);
    p.drawText(QRectF(0, 0, width, kLabelH), Qt::AlignLeft | Qt::AlignVCenter, text);
    return img;
}

QImage Reflection(const Look& l, int s)
{
    // 194 by 39 units: the clock's width less 3 at each side, which matches RefLeft=3 in SkinIni,
    // and half its height.
    QImage img = Canvas((kW - 6) * s, kH / 2 * s);
    if (!l.glass)
        return img; // paper does not shine: a transparent reflection
    QPainter p(&img);
    Prepare(p);
    p.scale(s, s);
    QPainterPath shine;
    shine.addRoundedRect(QRectF(0, 0, kW - 6, kH / 2.0), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(0, kH / 2.0, {{0, QColor(255, 255, 255, 0x40)}, {1, QColor(255, 255, 255, 0x06)}}));
    p.drawPath(shine);
    return img;
}

// Positions are in 100 % units and take no factor, since one ini serves all the picture sizes.
QString SkinIni(const QString& name)
{
    QString ini =
        QStringLiteral("; Desktop clock skin \"%1\", drawn by tools/resgen.\r\n[SKIN]\r\n").arg(name);
    for (int n = 0; n < 4; ++n) {
        // Keys count from 1 and the array from 0: num1Left=10 up to num4Left=152.
        ini += QStringLiteral("num%1Left=%2\r\n").arg(n + 1).arg(kPlateLeft[n]);
        ini += QStringLiteral("num%1Top=%2\r\n").arg(n + 1).arg(kPlateTop);
    }
    ini += QStringLiteral("weekLeft=12\r\nweekTop=%1\r\n").arg(kLabelTop);
    // The 30 wide AM and PM labels end at 190, level with the last plate. The weekday label spans
    // 12 to 132, so the two do not meet.
    ini += QStringLiteral("apmLeft=160\r\napmTop=%1\r\n").arg(kLabelTop);
    ini += QStringLiteral("RefLeft=3\r\nRefTop=3\r\nRefAlpha=199\r\n");
    return ini;
}

// Every picture at 100 % under its own name, and drawn again at 2, 4 and 8
// times the size as "<name>@<factor>x.png", which the clock shows at large
// sizes instead of enlarging the 100 % picture.
void MakeClock(Output& out, const QString& name, const Look& l)
{
    const QString dir = QStringLiteral("PluginSkins/MiniClock/") + name + QLatin1Char('/');
    const char* days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int s : {1, 2, 4, 8}) {
        const QString at = s == 1 ? QString() : QStringLiteral("@%1x").arg(s);
        const auto file = [&](const QString& stem) { return dir + stem + at + QStringLiteral(".png"); };
        out.image(file(QStringLiteral("Background")), Background(l, s));
        out.image(file(QStringLiteral("blankNumber")), Plate(l, s));
        for (int d = 0; d < 10; ++d)
            out.image(file(QString::number(d)), Digit(l, d, s));
        out.image(file(QStringLiteral("AM")), Label(l, QStringLiteral("AM"), 30, false, s));
        out.image(file(QStringLiteral("PM")), Label(l, QStringLiteral("PM"), 30, false, s));
        // Sunday (0) and Saturday (6) get the accent colour.
        for (int i = 0; i < 7; ++i)
            out.image(file(QString::fromLatin1(days[i])),
                      Label(l, QString::fromLatin1(days[i]).toUpper(), 120, i == 0 || i == 6, s));
        out.image(file(QStringLiteral("Reflection")), Reflection(l, s));
    }
    out.text(dir + QStringLiteral("skin.ini"), SkinIni(name));
}

} // namespace

// The name given here becomes both the folder and the title in the ini's first line.
void MakeDeskClockSkins(Output& files)
{
    MakeClock(files, QStringLiteral("myGlass"), kGlass);
    MakeClock(files, QStringLiteral("Paper"), kPaper);
}

} // namespace resgen
