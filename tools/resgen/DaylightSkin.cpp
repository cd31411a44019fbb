/*
 * Builds the Daylight skin's folder: window frames, frame buttons, resize grip, toolbar, panel
 * pictures and skin.ini. Frames, frame buttons and grip are drawn from scratch with the sizes in
 * the header, while the toolbar buttons, panel pictures and parts of the ini are derived from
 * Longhorn's files, read back from disk through the same Output. MakeDaylightSkin runs the steps
 * in turn; none reads what another has written, so their order among themselves is free. The sizes
 * that place pictures also go into skin.ini, which keeps the two in agreement.
 */
#include "DaylightSkin.h"

#include "Glyphs.h"
#include "Skin.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <cmath>

namespace resgen {

using namespace daylight;

namespace {

QString skinFile(const QString& name)
{
    return kFolder + QLatin1Char('/') + name;
}

// Unlike skinFile, which gives a name relative to the output root for writing, this goes through
// out.path so that the result can be opened for reading.
QString longhornFile(const Output& out, const QString& name)
{
    return out.path(longhorn::kFolder + QLatin1Char('/') + name);
}

// Palette: paper white with a slate outline and a teal accent.
const QColor kCaptionTop{0xfb, 0xfc, 0xfd};
// The bottom colour also fills the side and bottom frames, so the caption's gradient runs into
// them without a step.
const QColor kCaptionBottom{0xe6, 0xeb, 0xef};
const QColor kEdge{0x8a, 0x97, 0xa3};
const QColor kInactiveTop{0xf1, 0xf2, 0xf3};
const QColor kInactiveBottom{0xe4, 0xe5, 0xe7};
const QColor kInactiveEdge{0xb4, 0xb9, 0xbe};
const QColor kToolbarTop{0xee, 0xf3, 0xf3};
const QColor kToolbarBottom{0xd6, 0xe1, 0xe0};

// Every pixel's hue turned by `degrees` (blue becomes teal), its alpha
// kept; `invert` turns light into dark as well, so that the white ink and
// glass made for a dark toolbar read on a light one.
QImage Tinted(const QImage& src, int degrees, bool invert = false)
{
    // Straight alpha is needed here: in a premultiplied format the colour of a half-transparent
    // pixel would be read as darker than it is.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QColor c = QColor::fromRgba(line[x]);
            const int a = c.alpha();
            float h = 0, s = 0, l = 0;
            c.getHslF(&h, &s, &l);
            // Greys report a negative hue and are left unturned. Adding 1 before fmod keeps the
            // result positive: at -40 degrees a hue of 0.05 becomes 0.939, and a blue of 0.583
            // becomes a teal 0.472.
            if (h >= 0)
                h = std::fmod(h + degrees / 360.0f + 1.0f, 1.0f);
            // White (1.0) becomes 0.08, not quite black, while black becomes full white.
            if (invert)
                l = 1.0f - l * 0.92f;
            // Hue 0 stands in for a grey's missing hue; with a saturation of 0 the pixel stays
            // grey.
            c = QColor::fromHslF(h < 0 ? 0 : h, s, l);
            // fromHslF returns an opaque colour, so the alpha saved above has to be put back.
            c.setAlpha(a);
            line[x] = c.rgba();
        }
    }
    return img;
}

// The frames as one ring around an empty window, cut into the pieces after.
QImage frameRing(bool active)
{
    const int vw = 240;
    // With the header's sizes this is 33 + 2400 + 160 + 13 = 2606 pixels, which leaves room for
    // the long middle pieces between the top and bottom frames.
    const int vh = kTopHeight + kMiddleHeight + 160 + kBottomHeight;
    QImage img = Canvas(vw, vh);
    const QRectF frame(kShadow, kShadow, vw - 2 * kShadow, vh - 2 * kShadow);
    // The hole for the content: 8 pixels in from the left and right, 33 from the top and 13 from
    // the bottom.
    const QRectF window(kEndWidth, kTopHeight, vw - 2 * kEndWidth, vh - kTopHeight - kBottomHeight);
    QPainterPath outer;
    outer.addRect(frame);

    QPainter p(&img);
    Prepare(p);
    p.drawImage(0, 0, ShadowOf(outer, img.size(), QPointF(0, 1), kShadow, QColor(0, 0, 0, active ? 90 : 50)));
    // The shadow also lies under the frame. Clearing the frame's area leaves it outside only,
    // before the opaque frame is painted.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outer, Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor top = active ? kCaptionTop : kInactiveTop;
    const QColor bottom = active ? kCaptionBottom : kInactiveBottom;
    // The whole frame gets the bottom colour first; the caption's gradient then covers its upper
    // 28 pixels.
    p.fillRect(frame, bottom);
    p.fillRect(QRectF(kShadow, kShadow, vw - 2 * kShadow, kCaption),
               Vertical(kShadow, kTopHeight, {{0, top}, {1, bottom}}));
    // A teal line along the caption's top while active.
    if (active)
        p.fillRect(QRectF(kShadow, kShadow, vw - 2 * kShadow, 2), QColor(0x1f, 0x9e, 0x94));
    // The outlines below are one pixel wide and must fall on whole pixels; smoothing would spread
    // them over two.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(active ? kEdge : kInactiveEdge, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a QRect one pixel past its width, hence the extra -1: from x = 5 with
    // width 229 the right line falls on column 234, the frame's last.
    p.drawRect(QRect(kShadow, kShadow, vw - 2 * kShadow - 1, vh - 2 * kShadow - 1));
    // The window's edge: a hairline between frame and content.
    p.setPen(QPen(Mix(bottom, active ? kEdge : kInactiveEdge, 0.6), 1));
    // Moving only the top left corner out puts the line just outside the hole on all four sides:
    // columns 7 and 232 around content that spans 8 to 231. The clearing below therefore leaves it
    // whole.
    p.drawRect(window.toRect().adjusted(-1, -1, 0, 0));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(window, Qt::black);
    return img;
}

// Both states are cut with the same measures, so an active piece and its inactive counterpart have
// the same size and can replace each other.
void writeFrames(Output& out)
{
    for (bool active : {true, false})
        WriteFrameCuts(out, frameRing(active), active, {kEndWidth, kTopHeight, kMiddleHeight, kBottomHeight},
                       skinFile);
}

// Each state has its own file prefix in writeFrameButtons: active_, mouseover_ and inactive_.
enum class Look { Active, Hover, Inactive };

// A round button: a coloured disc, its glyph shown under the mouse.
QImage roundButton(Glyph glyph, QColor colour, Look look)
{
    QImage img = Canvas(kFrameButton, kFrameButton);
    QPainter p(&img);
    Prepare(p);
    const QRectF disc(1, 1, kFrameButton - 2, kFrameButton - 2);
    // An inactive window's buttons are the same grey whatever their kind, so the passed colour
    // counts only in the other two states.
    const QColor fill = look == Look::Inactive ? QColor(0xc9, 0xcd, 0xd1) : colour;
    p.setPen(QPen(fill.darker(look == Look::Inactive ? 115 : 135), 1));
    p.setBrush(Vertical(disc.top(), disc.bottom(), {{0, fill.lighter(112)}, {1, fill}}));
    // The half-pixel inset keeps the one-pixel outline inside the 14-pixel disc.
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    if (look == Look::Hover)
        DrawGlyph(p, glyph, disc.adjusted(3, 3, -3, -3), QColor(0x3a, 0x1c, 0x10, 220), 2.2);
    return img;
}

void writeFrameButtons(Output& out)
{
    struct Kind {
        const char* name;
        Glyph glyph;
        QColor colour;
    };
    const std::array<Kind, 3> kinds{{{"min", Glyph::Minimize, QColor(0xf2, 0xb8, 0x3c)},
                                     {"max", Glyph::Maximize, QColor(0x3f, 0xbf, 0x6a)},
                                     {"close", Glyph::Close, QColor(0xee, 0x5b, 0x4f)}}};
    // Gives nine pictures, from active_min.png to inactive_close.png.
    for (const Kind& k : kinds) {
        const QString n = QString::fromLatin1(k.name) + QStringLiteral(".png");
        out.image(skinFile(QStringLiteral("active_") + n), roundButton(k.glyph, k.colour, Look::Active));
        out.image(skinFile(QStringLiteral("mouseover_") + n), roundButton(k.glyph, k.colour, Look::Hover));
        out.image(skinFile(QStringLiteral("inactive_") + n), roundButton(k.glyph, k.colour, Look::Inactive));
    }
}

QImage grip()
{
    // Three dots in a triangle, pointing at the window's corner.
    QImage img = Canvas(kGrip, kGrip);
    QPainter p(&img);
    Prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    for (const QPointF& c : {QPointF(6, 2), QPointF(6, 6), QPointF(2, 6)})
        p.drawEllipse(c, 1.1, 1.1);
    return img;
}

void writeToolbar(Output& out)
{
    // The toolbar lies below the panels: its light line is at its top.
    QImage bg(128, kToolbarHeight, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&bg);
        // The gradient must cover the whole picture, because a new QImage has undefined pixels.
        // The inner block ends the painter before bg is handed on.
        p.fillRect(bg.rect(), Vertical(0, kToolbarHeight, {{0, kToolbarTop}, {1, kToolbarBottom}}));
        p.fillRect(QRect(0, 0, bg.width(), 1), kEdge);
        p.fillRect(QRect(0, 1, bg.width(), 1), Qt::white);
    }
    out.image(skinFile(QStringLiteral("bg.bmp")), bg);
    for (const char* base : {"tb_cal", "tb_todo", "tb_memo", "tb_cfg", "tb_last", "tb_next"}) {
        // Only the two arrow buttons spell the disabled state with a capital: tb_lastDis.png, but
        // tb_caldis.png.
        const bool nav = QByteArray(base) == "tb_last" || QByteArray(base) == "tb_next";
        for (const char* state : {"up", "down", "hot", "dis"}) {
            const QString suffix =
                nav && QByteArray(state) == "dis" ? QStringLiteral("Dis") : QString::fromLatin1(state);
            const QString name = QString::fromLatin1(base) + suffix + QStringLiteral(".png");
            // The name is the same in both skins: the Longhorn picture is read, turned to teal and
            // inverted for the light bar, then stored under Daylight.
            out.image(skinFile(name), Tinted(QImage(longhornFile(out, name)), -40, true));
        }
    }
}

void copyPanels(Output& out)
{
    // The search bar and the mini calendar's buttons are white already; the
    // head bars and splitters take the teal tint.
    for (const char* name : {"Searchbar1.png", "Searchbar2.png", "bt_search.png", "bt_up.png", "bt_today.png",
                             "bt_down.png", "Splash.png"})
        out.image(skinFile(QString::fromLatin1(name)), QImage(longhornFile(out, QString::fromLatin1(name))));
    for (const char* name : {"headbar.bmp", "Vsplite.bmp", "Hsplite.bmp"}) {
        const QImage src(longhornFile(out, QString::fromLatin1(name)));
        // RGB32 drops the alpha channel, which these BMP pictures do not use.
        out.image(skinFile(QString::fromLatin1(name)),
                  Tinted(src, -40).convertToFormat(QImage::Format_RGB32));
    }
    // The login window's buttons are keyed BMPs: copied byte for byte.
    for (const char* name : {"bt_Login.bmp", "bt_Cancel.bmp", "bt_add.bmp", "bt_OK.bmp"}) {
        QFile f(longhornFile(out, QString::fromLatin1(name)));
        // The raw bytes are taken without decoding, so no pixel of the key colour can change. A
        // file that cannot be opened gives an empty entry.
        if (f.open(QIODevice::ReadOnly))
            out.bytes(skinFile(QString::fromLatin1(name)), f.readAll());
        else
            out.bytes(skinFile(QString::fromLatin1(name)), QByteArray());
    }
}

// Puts the ini text together from fixed values, the header's sizes and two sections taken from
// Longhorn's skin.ini. Changing a size in the header therefore moves the picture and its ini entry
// together.
QString skinIni(const Output& out)
{
    QString s;
    QTextStream t(&s);
    auto section = [&](const char* name, const char* comment) {
        t << "\n; " << comment << "\n[" << name << "]\n";
    };
    auto key = [&](const char* name, auto value) { t << name << '=' << value << '\n'; };
    t << "; Daylight: a light main skin of Tilvaro, its frame buttons on the left\n"
         "; and its toolbar at the bottom.\n"
         "; Numbers are pixels; booleans are 1 (true) or 0 (false).\n"
         "; Written by tools/resgen together with the pictures of this folder.\n";
    section("ToolBar", "Toolbar panel: docked at the bottom, as high as bg.bmp.");
    key("onTop", 0);
    key("toolbarHeight", kToolbarHeight);

    section("FORM",
            "Overlap of each frame and the screen edge when maximised: the shadows leave the screen.");
    key("leftcut", kShadow);
    key("Rightcut", kShadow);
    key("Topcut", kShadow);
    key("Bottomcut", kShadow);
    key("middleIsSwitchPic", 1);
    key("bFlatAllPanel", 1);

    // Longhorn's toolbar buttons and search bar, two pixels higher up.
    const int up = (44 - kToolbarHeight) / 2;
    section("ToolBarBotton", "Toolbar buttons and the search bar.");
    // Read once and used twice, for the toolbar section and for the login window. If the file
    // cannot be opened the list is empty, and neither loop writes anything.
    const QStringList lines = [&] {
        QFile f(longhornFile(out, QStringLiteral("skin.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))
                                           : QStringList();
    }();
    bool inToolbar = false;
    for (const QString& line : lines) {
        // The whole line is compared, so a header with a trailing space or carriage return would
        // not match. Any other header ends the section.
        if (line.startsWith(QLatin1Char('[')))
            inToolbar = line == QLatin1String("[ToolBarBotton]");
        else if (inToolbar && line.contains(QLatin1Char('='))) {
            const QString k = line.section(QLatin1Char('='), 0, 0);
            // Every value of this section passes through toInt, so one that is not a whole number
            // would come out as 0.
            int v = line.section(QLatin1Char('='), 1).toInt();
            // Vertical positions move up by (44 - 40) / 2 = 2 pixels, so a Top of 10 becomes 8.
            // Keys that start with SearchBarOn keep their value even when they end in "top".
            if (k.endsWith(QLatin1String("Top"), Qt::CaseInsensitive) &&
                !k.startsWith(QLatin1String("SearchBarOn")))
                v -= up;
            t << k << '=' << v << '\n';
        }
    }

    section("Botton",
            "Mini calendar buttons on their head bar, and the frame buttons at the caption's left end.");
    key("up_top", 2);
    key("today_top", 2);
    key("down_top", 2);
    // The header's sums give a top of 5 + (28 - 16) / 2 = 11, which centres the button in the
    // caption, and an offset of 8 + 8 = 16.
    key("top", kFrameButtonTop);
    key("pos_right", 0);
    key("offset", kFrameButtonOffset);
    key("middle_space", kFrameButtonSpace);

    section("corner", "Resize grip in the bottom frame.");
    key("top", 0);
    key("offset", kGripOffset);

    // The login window is Longhorn's.
    bool inLogin = false;
    // Copied unchanged, without the toolbar's shift. Lines without an equals sign are dropped, and
    // without a [LoginForm] header nothing is written, not even the heading.
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            inLogin = line == QLatin1String("[LoginForm]");
            if (inLogin)
                t << "\n; Login window: as Longhorn's.\n" << line << '\n';
        } else if (inLogin && line.contains(QLatin1Char('='))) {
            t << line << '\n';
        }
    }
    return s;
}

} // namespace

void MakeDaylightSkin(Output& out)
{
    writeFrames(out);
    writeFrameButtons(out);
    out.image(skinFile(QStringLiteral("corner.png")), grip());
    writeToolbar(out);
    copyPanels(out);
    out.text(skinFile(QStringLiteral("skin.ini")), skinIni(out));
}

} // namespace resgen
