/*
 * Builds one large picture out of skin pieces, icons and tool pictures loaded from disk, then
 * stores it through a second writer. A loader turns files into premultiplied images and remembers
 * failures, the mock functions assemble windows and the login view from them, and a sheet object
 * owns the canvas and the painter they end up on. Layout runs downward with a few running x and y
 * values, so blocks placed later depend on the sizes of earlier ones. An unreadable picture does
 * not stop the run: it is replaced or left out, and the failure surfaces in the final return
 * value. The canvas may be taken only after its painter has been ended.
 */
#include "Preview.h"

#include "Skin.h"

#include <QImageReader>

#include <cstdio>

namespace resgen {

using namespace longhorn;

namespace {

// Resolves names through the Output it was given and keeps one sticky failure flag: ok_ starts
// true, a failed load clears it, and nothing sets it back. It keeps a reference, so the Output
// must outlive it.
class Pictures {
public:
    explicit Pictures(const Output& files) : files_(files) {}

    // Names are relative to the skin's folder; pictures elsewhere, such as those under Res or
    // icon, go through load() directly.
    QImage skin(const QString& name) { return load(kFolder + QLatin1Char('/') + name); }

    QImage load(const QString& relative)
    {
        QImageReader reader(files_.path(relative));
        QImage img = reader.read();
        if (img.isNull()) {
            std::fprintf(stderr, "tilvaro_resgen: preview cannot read %s: %s\n", qPrintable(relative),
                         qPrintable(reader.errorString()));
            // The failure is only recorded here. Returning a small magenta picture instead of a
            // null image gives callers a usable width and height for their layout and makes the
            // gap easy to spot on the sheet.
            ok_ = false;
            img = QImage(10, 12, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
        }
        // One common format, whatever the file held, so that alpha is always present when the
        // pieces are composed.
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    /// All images of an icon file, in file order.
    QList<QImage> icon(const QString& relative)
    {
        QList<QImage> images;
        // The format is named outright, so the reader uses the ICO handler rather than detecting
        // the type. A count of zero skips the loop and ends in the error branch below.
        QImageReader reader(files_.path(relative), "ico");
        const int count = reader.imageCount();
        for (int i = 0; i < count; ++i) {
            // Entries that cannot be decoded are skipped without a message; the flag falls only
            // when no entry at all could be read. The list can therefore be shorter than the entry
            // count, and callers must cope with an empty one.
            reader.jumpToImage(i);
            const QImage img = reader.read();
            if (!img.isNull())
                images << img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        if (images.isEmpty()) {
            std::fprintf(stderr, "tilvaro_resgen: preview cannot read icon %s\n", qPrintable(relative));
            ok_ = false;
        }
        return images;
    }

    /// A BMP picture of an image button with its colour key made see-through,
    /// as the login window shows it.
    QImage keyed(const QString& name)
    {
        // Converted to straight alpha first, because pixel() and setPixel() then compare and store
        // plain colour values without premultiplication.
        QImage img = skin(name).convertToFormat(QImage::Format_ARGB32);
        // The key is whatever colour the bottom left pixel has, copied before the loop so that
        // clearing that pixel does not change the comparison. Only exact matches are cleared, so a
        // pixel one step away in any channel stays opaque.
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == key)
                    img.setPixel(x, y, qRgba(0, 0, 0, 0));
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    bool ok() const { return ok_; }

private:
    const Output& files_;
    bool ok_ = true;
};

// File name suffix of the frame pieces: "left_top" gives left_top.png when active and
// left_top2.png when inactive.
QString sfx(bool active)
{
    return active ? QString() : QStringLiteral("2");
}

// Top and bottom frames as the frame windows paint them: the ends at their
// own size, the middle stretched into a strip five pixels wider than the gap.
QImage horizontalFrame(Pictures& pics, const char* part, int width, bool active)
{
    // The left piece sets the height of the whole strip, and the middle is scaled to it. The right
    // piece is drawn at its own height and is expected to match.
    const QImage l = pics.skin(QStringLiteral("left_%1%2.png").arg(QLatin1String(part), sfx(active)));
    const QImage r = pics.skin(QStringLiteral("right_%1%2.png").arg(QLatin1String(part), sfx(active)));
    const QImage m = pics.skin(QStringLiteral("%1%2.png").arg(QLatin1String(part), sfx(active)));
    QImage img = Canvas(width, l.height());
    QPainter p(&img);
    p.drawImage(0, 0, l);
    p.drawImage(width - r.width(), 0, r);
    // The width must exceed both ends together, since a source width of zero or less means the
    // full width to drawImage. With 200 pixels and two ends of 30 the gap is 140: the middle is
    // stretched to 145 and its first 140 columns are drawn, so the last five never show.
    const int gap = width - l.width() - r.width();
    const QImage strip = m.scaled(gap + 5, l.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(l.width(), 0, strip, 0, 0, gap, l.height());
    return img;
}

// What a mock window should look like. The three strings are pasted into file names, so they must
// be states that exist as pictures, such as "up", "hot" or "down"; an inactive window ignores
// them.
struct MockState {
    bool active = true;
    // Index into the kinds array of mockWindow(); -1 matches no button, and an inactive window
    // disregards the value.
    int hoverFrameButton = -1; // 0 minimise, 1 maximise, 2 close
    bool searchFocused = false;
    const char* cal = "down";
    const char* todo = "up";
    const char* memo = "up";
};

// Leaves its font and pen set on the painter. Code that strokes lines after a call must set its
// own pen again, as the loops below do.
void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, align, text);
}

// The client area of the main window, with stand-ins for the controls.
void mockClient(QPainter& p, Pictures& pics, QSize size, const MockState& st)
{
    // Coordinates start at the client's own top left corner; mockWindow() moves the origin and
    // clips before calling, so drawing past the edges cannot reach the frame.
    const int w = size.width();
    const int h = size.height();
    p.fillRect(QRect(0, 0, w, h), QColor(0xf4, 0xf7, 0xfb));
    // Toolbar.
    p.drawImage(QRect(0, 0, w, kToolbarHeight), pics.skin(QStringLiteral("bg.bmp")));
    auto state = [&](const char* s) { return st.active ? QString::fromLatin1(s) : QStringLiteral("dis"); };
    // The pictures of the last and next buttons spell the disabled state with a capital D, which
    // matters where file names are case sensitive. Hence a second lambda beside the one for the
    // other buttons.
    auto navState = [&](const char* s) { return st.active ? QString::fromLatin1(s) : QStringLiteral("Dis"); };
    p.drawImage(kMenuLeft, kButtonTop, pics.skin(QStringLiteral("tb_cfg%1.png").arg(state("up"))));
    p.drawImage(kCalLeft, kButtonTop, pics.skin(QStringLiteral("tb_cal%1.png").arg(state(st.cal))));
    p.drawImage(kTodoLeft, kButtonTop, pics.skin(QStringLiteral("tb_todo%1.png").arg(state(st.todo))));
    p.drawImage(kMemoLeft, kButtonTop, pics.skin(QStringLiteral("tb_memo%1.png").arg(state(st.memo))));
    p.drawImage(kLastLeft, kButtonTop, pics.skin(QStringLiteral("tb_last%1.png").arg(navState("up"))));
    p.drawImage(kNextLeft, kButtonTop, pics.skin(QStringLiteral("tb_next%1.png").arg(navState("up"))));
    // The search controls are measured from the right edge and follow the window's width, while
    // the buttons before them keep fixed positions from the left. The bar comes first because the
    // button and the text lie on top of it.
    p.drawImage(
        w - kSearchW - kSearchOffset, kSearchTop,
        pics.skin(st.searchFocused ? QStringLiteral("Searchbar2.png") : QStringLiteral("Searchbar1.png")));
    p.drawImage(w - kSearchButton - kSearchButtonOffset, kSearchButtonTop,
                pics.skin(QStringLiteral("bt_search.png")));
    drawText(p, QRectF(w - kSearchEditW - kSearchEditOffset, kSearchEditTop, kSearchEditW, kSearchEditH),
             st.searchFocused ? QStringLiteral("dentist") : QStringLiteral("Please input keyword"),
             UiFont(12), st.searchFocused ? QColor(0x1b, 0x2d, 0x47) : QColor(0xa0, 0xa8, 0xb4));

    // Sidebar: calendar list above, mini calendar below.
    const int side = 176;
    const int top = kToolbarHeight;
    const QFont small = UiFont(11);
    const QImage head = pics.skin(QStringLiteral("headbar.bmp"));
    const QFont headFont = UiFont(12, QFont::DemiBold);
    p.fillRect(QRect(0, top, side, h - top), Qt::white);
    p.drawImage(QRect(0, top, side, head.height()), head);
    drawText(p, QRectF(8, top, side - 16, head.height()), QStringLiteral("Calendar"), headFont, kPanelInk);
    const QList<QImage> calIcon = pics.icon(QStringLiteral("icon/default.ico"));
    // The emptiness test must come first, as first() may not be called on an empty list. A null
    // icon16 then makes the drawing code below leave the icons out.
    const QImage icon16 = calIcon.isEmpty() ? QImage() : calIcon.first().scaled(16, 16);
    const std::array<std::pair<const char*, QColor>, 4> cals{{{"Home", QColor(0x1f, 0x6f, 0xd1)},
                                                              {"Work", QColor(0xc2, 0x4a, 0x2b)},
                                                              {"Birthdays", QColor(0x2e, 0x8b, 0x57)},
                                                              {"Holidays", QColor(0x7a, 0x4c, 0xc2)}}};
    for (int i = 0; i < 4; ++i) {
        // Rows are 22 pixels apart. The highlight of the first row starts two pixels higher and is
        // also 22 tall, so it ends exactly where the next row's band would begin.
        const int y = top + head.height() + 6 + i * 22;
        if (i == 0)
            p.fillRect(QRect(0, y - 2, side, 22), QColor(0xbf, 0xd9, 0xf4));
        p.setPen(QColor(0x6b, 0x7f, 0x99));
        p.setBrush(Qt::white);
        // Half-pixel positions centre the one-pixel outline on whole pixels, which keeps it crisp
        // under anti-aliasing.
        p.drawRect(QRectF(8.5, y + 3.5, 12, 12));
        p.setPen(QPen(QColor(0x1f, 0x6f, 0xd1), 1.8));
        p.drawPolyline(QPolygonF({{11, y + 9.5}, {13.5, y + 12.0}, {18, y + 6.5}}));
        if (!icon16.isNull())
            p.drawImage(26, y + 2, icon16);
        drawText(p, QRectF(48, y, side - 50, 20), QString::fromLatin1(cals[static_cast<size_t>(i)].first),
                 UiFont(12), cals[static_cast<size_t>(i)].second);
    }
    // The mini calendar needs room; the short previews leave it out.
    if (h >= 360) {
        // The last day falls in row 5, which ends 38 + 5 * 19 + 18 = 151 pixels below the header
        // bar. A height of 178 therefore leaves 27 pixels for the bar; a taller bar needs a larger
        // value here.
        const int miniH = 178;
        const int miniTop = h - miniH;
        const QImage hs = pics.skin(QStringLiteral("Hsplite.bmp"));
        p.drawImage(QRect(0, miniTop - hs.height(), side, hs.height()), hs);
        p.drawImage(QRect(0, miniTop, side, head.height()), head);
        const QImage up = pics.skin(QStringLiteral("bt_up.png"));
        const QImage today = pics.skin(QStringLiteral("bt_today.png"));
        const QImage down = pics.skin(QStringLiteral("bt_down.png"));
        p.drawImage(3, miniTop + kMiniButtonTop, up);
        // Apart from integer rounding this is side / 2 minus half the middle button's width. With
        // a "down" picture 20 wide and a "today" picture 40 wide, x is 88 - 10 - 10 = 68, so the
        // button spans 68 to 108, centred in 176.
        p.drawImage(side / 2 - down.width() / 2 - (today.width() - down.width()) / 2,
                    miniTop + kMiniButtonTop, today);
        p.drawImage(side - down.width() - 3, miniTop + kMiniButtonTop, down);
        drawText(p, QRectF(0, miniTop + head.height() + 2, side, 18), QStringLiteral("May 2026"),
                 UiFont(12, QFont::DemiBold), kPanelInk, Qt::AlignCenter);
        const char* dn = "SMTWTFS";
        for (int c = 0; c < 7; ++c) {
            drawText(p, QRectF(6 + c * 23.4, miniTop + head.height() + 20, 23, 16),
                     QString(QLatin1Char(dn[c])), small,
                     c == 0 || c == 6 ? QColor(0xd0, 0x3b, 0x30) : QColor(0x5a, 0x6b, 0x82), Qt::AlignCenter);
        }
        for (int d = 1; d <= 31; ++d) {
            // Cells count from the Sunday of the first row. Day 1 gives cell 5, row 0, column 5
            // (Friday); day 12 gives 16, row 2, column 2 (Tuesday); day 31 gives 35, row 5, column
            // 0. The month grid further down uses the same offset, so a change of month must be
            // made in both places and in the titles.
            const int cell = d + 4; // May 2026 begins on a Friday
            const int r = cell / 7;
            const int c = cell % 7;
            // Seven columns of 23.4 pixels from x = 6 end at about 169, inside the sidebar's 176.
            // The weekday letters use the same step and so stay above their days.
            const QRectF rc(6 + c * 23.4, miniTop + head.height() + 38 + r * 19, 23, 18);
            if (d == 12) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x2a, 0x72, 0xcf));
                p.drawRoundedRect(rc.adjusted(2, 1, -2, -1), 4, 4);
            }
            drawText(p, rc, QString::number(d), small,
                     d == 12 ? Qt::white : (c == 0 || c == 6 ? QColor(0xd0, 0x3b, 0x30) : kPanelInk),
                     Qt::AlignCenter);
        }
    }

    // Splitter and the month panel.
    const QImage vs = pics.skin(QStringLiteral("Vsplite.bmp"));
    p.drawImage(QRect(side, top, vs.width(), h - top), vs);
    const int gx = side + vs.width();
    const int gw = w - gx;
    p.fillRect(QRect(gx, top, gw, 30), Qt::white);
    drawText(p, QRectF(gx, top, gw, 30), QStringLiteral("Tuesday,May 12,2026"), UiFont(14),
             QColor(0x1b, 0x2d, 0x47), Qt::AlignCenter);
    const int gy = top + 30;
    // Kept fractional so that seven columns fill the width without a leftover strip at the right.
    const qreal cw = gw / 7.0;
    // The 22 pixels are the weekday row. Six week rows are needed because day 31 lands in row 5,
    // counted from 0.
    const qreal rh = (h - gy - 22) / 6.0;
    p.fillRect(QRectF(gx, gy, gw, 22), QColor(0xe9, 0xef, 0xf6));
    const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int c = 0; c < 7; ++c)
        drawText(p, QRectF(gx + c * cw, gy, cw, 22), QString::fromLatin1(names[c]), small, kPanelInk,
                 Qt::AlignCenter);
    p.setPen(QColor(0xd3, 0xdc, 0xe7));
    // Seven lines bound six rows. The column lines below start at 1 because the splitter and the
    // window edge already close the outer sides.
    for (int r = 0; r <= 6; ++r)
        p.drawLine(QPointF(gx, gy + 22 + r * rh), QPointF(w, gy + 22 + r * rh));
    for (int c = 1; c < 7; ++c)
        p.drawLine(QPointF(gx + c * cw, gy), QPointF(gx + c * cw, h));
    // Entries of the same day are stacked in the order given here, so "Dentist" stands above "Team
    // lunch" on the 12th.
    const std::array<std::tuple<int, const char*, QColor>, 6> items{
        {{12, "Dentist 10:30", QColor(0x1f, 0x6f, 0xd1)},
         {12, "Team lunch", QColor(0xc2, 0x4a, 0x2b)},
         {7, "Project review", QColor(0xc2, 0x4a, 0x2b)},
         {16, "Anna's birthday", QColor(0x2e, 0x8b, 0x57)},
         {21, "Piano lesson", QColor(0x1f, 0x6f, 0xd1)},
         {25, "Bank holiday", QColor(0x7a, 0x4c, 0xc2)}}};
    for (int d = 1; d <= 31; ++d) {
        const int cell = d + 4;
        const QRectF rc(gx + (cell % 7) * cw, gy + 22 + (cell / 7) * rh, cw, rh);
        // Inset at the left and top to spare the grid lines, which were drawn earlier. It must
        // precede the day number and the entries, which it would otherwise cover.
        if (d == 12)
            p.fillRect(rc.adjusted(1, 1, 0, 0), QColor(0xbf, 0xd9, 0xf4));
        drawText(p, rc.adjusted(4, 2, -4, 0), QString::number(d), small,
                 cell % 7 == 0 || cell % 7 == 6 ? QColor(0xd0, 0x3b, 0x30) : kPanelInk,
                 Qt::AlignRight | Qt::AlignTop);
        // Counts the entries already placed in this day, not the position in items. On the 12th
        // the first entry starts 17 pixels below the cell's top and the second at 17 + 15 = 32.
        int line = 0;
        for (const auto& [day, text, color] : items) {
            if (day != d)
                continue;
            const qreal y = rc.top() + 17 + line * 15;
            if (!icon16.isNull())
                p.drawImage(QRectF(rc.left() + 3, y, 13, 13), icon16);
            drawText(p, QRectF(rc.left() + 18, y - 1, rc.width() - 20, 15), QString::fromLatin1(text),
                     UiFont(10.5), color);
            ++line;
        }
    }
}

// Assembles the frame first and the client last, because the shift of origin and the clip set for
// the client stay in force until the end. The top and bottom strips are the client plus 2 *
// kEndWidth wide, whereas the canvas adds the widths of the side pieces, so those must be
// kEndWidth wide for the parts to line up.
QImage mockWindow(Pictures& pics, QSize client, const MockState& st)
{
    const QImage leftMid = pics.skin(QStringLiteral("left_middle%1.png").arg(sfx(st.active)));
    const QImage rightMid = pics.skin(QStringLiteral("right_middle%1.png").arg(sfx(st.active)));
    const QImage topFrame = horizontalFrame(pics, "top", client.width() + 2 * kEndWidth, st.active);
    QImage bottomFrame = horizontalFrame(pics, "bottom", client.width() + 2 * kEndWidth, st.active);
    {
        // The inner scope ends this painter before the strip is itself used as a source picture
        // further down.
        QPainter p(&bottomFrame);
        const QImage corner = pics.skin(QStringLiteral("corner.png"));
        p.drawImage(bottomFrame.width() - kGripOffset - corner.width(), 0, corner);
    }
    QImage img = Canvas(client.width() + leftMid.width() + rightMid.width(),
                        topFrame.height() + client.height() + bottomFrame.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawImage(0, 0, topFrame);
    // Frame buttons, laid out from the right end.
    const char* kinds[] = {"min", "max", "close"};
    // Walks from right to left: the button's width is taken off before drawing and the spacing
    // after. For a strip of 900, an offset of 10, buttons 30 wide and a space of 2, close lands at
    // 860, maximise at 828 and minimise at 796.
    int x = topFrame.width() - kFrameButtonOffset;
    for (int i = 2; i >= 0; --i) {
        // Hovering shows only on an active window; an inactive one uses the dimmed picture
        // whatever the state asks for.
        QString look = st.active ? QStringLiteral("active_") : QStringLiteral("inactive_");
        if (st.active && st.hoverFrameButton == i)
            look = QStringLiteral("mouseover_");
        const QImage b = pics.skin(look + QLatin1String(kinds[i]) + QStringLiteral(".png"));
        x -= b.width();
        p.drawImage(x, kFrameButtonTop, b);
        x -= kFrameButtonSpace;
    }
    // The side pieces are cut to the client's height, not stretched, so they have to be at least
    // as tall as the tallest client drawn, 520 pixels at present.
    p.drawImage(QPoint(0, topFrame.height()), leftMid, QRect(0, 0, leftMid.width(), client.height()));
    p.drawImage(QPoint(leftMid.width() + client.width(), topFrame.height()), rightMid,
                QRect(0, 0, rightMid.width(), client.height()));
    p.drawImage(0, topFrame.height() + client.height(), bottomFrame);
    // Move first, then clip: the clip rectangle is read in the shifted coordinates, where the
    // client begins at (0, 0).
    p.translate(leftMid.width(), topFrame.height());
    p.setClipRect(QRect(QPoint(0, 0), client));
    mockClient(p, pics, client, st);
    return img;
}

// The splash serves as the canvas, so the control rectangles from the skin's constants are read as
// positions on that picture.
QImage mockLogin(Pictures& pics)
{
    QImage img = pics.skin(QStringLiteral("Splash.png"));
    QPainter p(&img);
    Prepare(p);
    // Draws one input field. The text stops 20 pixels short of the right edge in either case,
    // which leaves room for the arrow of a combo box; that arrow spans 13 to 6 pixels from the
    // edge.
    auto box = [&](const QRect& r, const QString& text, bool combo) {
        p.setPen(QColor(0x7a, 0x8a, 0xa0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        drawText(p, QRectF(r).adjusted(7, 0, -20, 0), text, UiFont(12.5), QColor(0x1b, 0x2d, 0x47));
        if (combo) {
            p.setPen(QPen(QColor(0x4a, 0x5a, 0x70), 1.4));
            p.drawPolyline(QPolygonF({{r.right() - 13.0, r.center().y() - 1.5},
                                      {r.right() - 9.5, r.center().y() + 2.0},
                                      {r.right() - 6.0, r.center().y() - 1.5}}));
        }
    };
    box(kLoginNameEdit, QStringLiteral("anna"), true);
    box(kPwdEdit, QStringLiteral("\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf"), false);
    p.setPen(QColor(0xa8, 0xb8, 0xcc));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(kAutoLogin.left() + 0.5, kAutoLogin.top() + 3.5, 13, 13), 2, 2);
    drawText(p,
             QRectF(kAutoLogin.left() + 19, kAutoLogin.top(), kAutoLogin.width() - 19, kAutoLogin.height()),
             QStringLiteral("AutoLogin"), UiFont(12.5), Qt::white);
    // The login buttons are stored with a key colour in place of transparency, so they go through
    // keyed(); a plain skin() call would show the key around their shape.
    p.drawImage(kLoginButton.topLeft(), pics.keyed(QStringLiteral("bt_Login.bmp")));
    p.drawImage(kCancelButton.topLeft(), pics.keyed(QStringLiteral("bt_Cancel.bmp")));
    p.drawImage(kAddUserButton.topLeft(), pics.keyed(QStringLiteral("bt_add.bmp")));
    return img;
}

// The sum of column and row index picks the shade: the square at (6, 0) has sum 1 and is darker,
// the one at (6, 6) has sum 2 and is lighter. Squares that overrun the size are cut off by the
// image's edge.
QImage checker(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const int c = 6;
    for (int y = 0; y < size.height(); y += c)
        for (int x = 0; x < size.width(); x += c)
            p.fillRect(QRect(x, y, c, c),
                       ((x / c + y / c) % 2) ? QColor(0xd8, 0xdc, 0xe2) : QColor(0xee, 0xf0, 0xf3));
    return img;
}

// Canvas and painter in one object. The painter is open from construction until finish(), and
// painter() lends it out for direct drawing in between.
class Sheet {
public:
    Sheet(int width, int height) : img_(width, height, QImage::Format_ARGB32_Premultiplied), p_()
    {
        // A new QImage of a given size holds undefined pixels, so it has to be filled before
        // anything is drawn.
        img_.fill(QColor(0xe3, 0xe8, 0xef));
        p_.begin(&img_);
        Prepare(p_);
    }

    QPainter& painter() { return p_; }

    void heading(int x, int y, const QString& text)
    {
        drawText(p_, QRectF(x, y, 1200, 24), text, UiFont(16, QFont::DemiBold), QColor(0x1b, 0x2d, 0x47));
    }

    // The text box reaches 20 pixels past the picture on both sides, so a caption somewhat wider
    // than its picture stays centred and whole.
    void caption(int x, int y, int w, const QString& text)
    {
        drawText(p_, QRectF(x - 20, y, w + 40, 14), text, UiFont(10.5), QColor(0x4a, 0x5a, 0x70),
                 Qt::AlignHCenter | Qt::AlignTop);
    }

    /// A picture on a given background (or a checkerboard), magnified, with
    /// its caption under it, centred in a column wide enough for both;
    /// returns the column's width.
    int tile(int x, int y, const QImage& pic, const QString& name, int zoom = 1, QColor bg = Qt::transparent)
    {
        const QSize sz = pic.size() * zoom;
        const int areaW = sz.width() + 8;
        // A 24 pixel picture at zoom 2 needs 48 + 8 = 56 pixels. With a caption 80 wide the column
        // becomes 88 and the picture's area starts 16 pixels in. Callers add the returned width to
        // x, so long names push the next tile along instead of overlapping it.
        const int colW = std::max(areaW, static_cast<int>(TextWidth(UiFont(10.5), name)) + 8);
        const QRect area(x + (colW - areaW) / 2, y, areaW, sz.height() + 8);
        if (bg.alpha() == 0)
            p_.drawImage(area, checker(area.size()));
        else
            p_.fillRect(area, bg);
        p_.save();
        // Smoothing is off so that magnified pixels stay hard squares and can be judged one by
        // one. The save and restore pair keeps this from affecting other drawing with the shared
        // painter.
        p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p_.drawImage(QRect(area.topLeft() + QPoint(4, 4), sz), pic);
        p_.restore();
        drawText(p_, QRectF(x, y + area.height() + 3, colW, 14), name, UiFont(10.5), QColor(0x4a, 0x5a, 0x70),
                 Qt::AlignHCenter | Qt::AlignTop);
        return colW;
    }

    // Ends the painter before handing out the image. Nothing may be drawn afterwards, including
    // through a reference obtained from painter().
    QImage finish()
    {
        p_.end();
        return img_;
    }

private:
    // Declared before the painter so that it is destroyed after it; a paint device must outlive a
    // painter active on it.
    QImage img_;
    QPainter p_;
};

} // namespace

// The result covers reading only, as the final image() call returns nothing. The sheet is written
// even when pictures were missing.
bool MakeContactSheet(Output& docs, const Output& files)
{
    Pictures pics(files);
    // A fixed working size; the unused bottom is cut off before saving. A layout that grows past
    // 1900 pixels needs a larger height here, because drawing outside the canvas is lost.
    Sheet sheet(1600, 1900);
    QPainter& p = sheet.painter();
    sheet.heading(30, 16,
                  QStringLiteral("Longhorn \u2014 the default main skin of Tilvaro (drawn by tools/resgen)"));

    // The window, active, as the frames compose it.
    MockState active;
    active.hoverFrameButton = 2;
    const QImage win = mockWindow(pics, QSize(860, 520), active);
    p.drawImage(30, 52, win);
    sheet.caption(30, 52 + win.height() + 2, win.width(),
                  QStringLiteral("main window, active (close button under the mouse)"));

    // The splash with the login window laid over it.
    const QImage login = mockLogin(pics);
    const int lx = 30 + win.width() + 40;
    p.drawImage(lx, 60, login);
    sheet.caption(lx, 60 + login.height() + 4, login.width(),
                  QStringLiteral("Splash.png with the login window over it"));
    const QImage bare = pics.skin(QStringLiteral("Splash.png"))
                            .scaled(300, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(lx, 60 + login.height() + 30, bare);
    sheet.caption(lx, 60 + login.height() + 30 + bare.height() + 2, bare.width(),
                  QStringLiteral("Splash.png alone (About)"));

    // Inactive, and the other function panels chosen.
    MockState inactive;
    // At 140 pixels high this client stays under the 360 that the mini calendar asks for, so the
    // sidebar shows only the list.
    inactive.active = false;
    const QImage winInactive = mockWindow(pics, QSize(650, 140), inactive);
    const int y2 = 52 + win.height() + 30;
    p.drawImage(30, y2, winInactive);
    sheet.caption(30, y2 + winInactive.height() + 2, winInactive.width(),
                  QStringLiteral("inactive: frames and buttons dimmed"));
    MockState todo;
    todo.cal = "up";
    todo.todo = "down";
    todo.memo = "hot";
    todo.hoverFrameButton = 1;
    todo.searchFocused = true;
    const QImage winTodo = mockWindow(pics, QSize(650, 140), todo);
    p.drawImage(30 + winInactive.width() + 30, y2, winTodo);
    sheet.caption(30 + winInactive.width() + 30, y2 + winTodo.height() + 2, winTodo.width(),
                  QStringLiteral("To-do chosen, Notes hot, search focused, maximise under the mouse"));

    // Every toolbar button state on the toolbar's own colour.
    int y = y2 + winInactive.height() + 40;
    sheet.heading(30, y, QStringLiteral("Toolbar buttons: up, hot, down, disabled"));
    y += 30;
    // Samples one pixel at half the toolbar's height, so the button tiles stand on a flat colour
    // taken from the real background.
    const QColor bar = pics.skin(QStringLiteral("bg.bmp")).pixelColor(0, kToolbarHeight / 2);
    int x = 30;
    // One column per button and one row per state. A tile adds 8 pixels of border, a gap of 3 and
    // a caption of 14 to its picture, 25 in all, so a step of kButtonH + 30 leaves 5 between rows.
    for (const char* name : {"cfg", "cal", "todo", "memo", "last", "next"}) {
        int colX = x;
        int rowY = y;
        for (const char* s : {"up", "hot", "down", "dis"}) {
            QString suffix = QString::fromLatin1(s);
            if ((QLatin1String(name) == QLatin1String("last") ||
                 QLatin1String(name) == QLatin1String("next")) &&
                suffix == QLatin1String("dis"))
                suffix = QStringLiteral("Dis");
            const QString file = QStringLiteral("tb_%1%2.png").arg(QLatin1String(name), suffix);
            sheet.tile(colX, rowY, pics.skin(file), file, 1, bar);
            rowY += kButtonH + 30;
        }
        x += 118;
    }
    // Search bar, frame buttons, mini calendar buttons, login buttons.
    x += 20;
    int ry = y;
    for (const char* name : {"Searchbar1.png", "Searchbar2.png", "bt_search.png"}) {
        sheet.tile(x, ry, pics.skin(QString::fromLatin1(name)), QString::fromLatin1(name), 1, bar);
        ry += kSearchH + 30;
    }
    // Taken from the middle of the caption, below the shadow margin, to place the frame buttons on
    // the colour they meet in use. The top pictures must be more than 20 pixels wide for this
    // sample.
    const QColor caption = pics.skin(QStringLiteral("top.png")).pixelColor(20, kShadow + kCaption / 2);
    const QColor captionOff = pics.skin(QStringLiteral("top2.png")).pixelColor(20, kShadow + kCaption / 2);
    int fx = x + kSearchW + 50;
    for (const char* kind : {"min", "max", "close"}) {
        int fy = y;
        for (const char* look : {"active_", "mouseover_", "inactive_"}) {
            const QString file = QString::fromLatin1(look) + QLatin1String(kind) + QStringLiteral(".png");
            sheet.tile(fx, fy, pics.skin(file), file, 1,
                       QLatin1String(look) == QLatin1String("inactive_") ? captionOff : caption);
            fy += kFrameButtonH + 30;
        }
        fx += 120;
    }

    // Four rows, matching the four states in the loop above; another state needs a larger factor.
    y += 4 * (kButtonH + 30) + 10;
    sheet.heading(
        30, y,
        QStringLiteral(
            "Panels, login buttons (BMP, colour key RGB(20,0,40) in the corners), frame pieces (x2)"));
    y += 30;
    const QImage headbar = pics.skin(QStringLiteral("headbar.bmp"));
    x = 30;
    // From here on rows advance by the width tile() returns plus a gap, unlike the fixed columns
    // above.
    x += sheet.tile(x, y, headbar, QStringLiteral("headbar.bmp")) + 24;
    for (const char* name : {"bt_up.png", "bt_today.png", "bt_down.png"})
        x += sheet.tile(x, y, pics.skin(QString::fromLatin1(name)), QString::fromLatin1(name), 1,
                        headbar.pixelColor(0, kHeadbarH / 2)) +
             24;
    x += sheet.tile(x, y, pics.skin(QStringLiteral("Vsplite.bmp")), QStringLiteral("Vsplite.bmp")) + 24;
    x += sheet.tile(x, y, pics.skin(QStringLiteral("Hsplite.bmp")), QStringLiteral("Hsplite.bmp")) + 24;
    x += sheet.tile(x, y, pics.skin(QStringLiteral("bg.bmp")), QStringLiteral("bg.bmp")) + 24;
    // Loaded with skin() rather than keyed(), so the key colour remains visible in the corners.
    for (const char* name : {"bt_Login.bmp", "bt_Cancel.bmp", "bt_add.bmp", "bt_OK.bmp"})
        x += sheet.tile(x, y, pics.skin(QString::fromLatin1(name)), QString::fromLatin1(name), 2) + 24;
    y += 86;
    x = 30;
    for (const char* name : {"left_top", "top", "right_top", "left_bottom", "bottom", "right_bottom"}) {
        for (const QString& s : {QString(), QStringLiteral("2")}) {
            const QString file = QString::fromLatin1(name) + s + QStringLiteral(".png");
            x += sheet.tile(x, y, pics.skin(file), file, 2) + 20;
        }
    }
    y += 120;
    x = 30;
    for (const char* name : {"left_middle", "right_middle"}) {
        for (const QString& s : {QString(), QStringLiteral("2")}) {
            const QString file = QString::fromLatin1(name) + s + QStringLiteral(".png");
            // Only the top 36 rows are shown, since the side pieces are made for a whole window's
            // height. At zoom 2 that gives 72 pixels, which fits the 120 pixel row.
            x += sheet.tile(x, y, pics.skin(file).copy(0, 0, kEndWidth, 36), file + QStringLiteral(" (top)"),
                            2) +
                 20;
        }
    }
    x += sheet.tile(x, y, pics.skin(QStringLiteral("corner.png")), QStringLiteral("corner.png"), 3) + 20;

    // Icons.
    y += 120;
    sheet.heading(30, y,
                  QStringLiteral("Icons: icon/default.ico, Res/alarm.ico, the program icon, item and "
                                 "priority pictures, panel tools"));
    y += 30;
    x = 30;
    for (const char* ico : {"icon/default.ico", "Res/alarm.ico"}) {
        for (const QImage& img : pics.icon(QString::fromLatin1(ico))) {
            // Entries wider than 64 pixels are shown at 96 to save space, but the caption still
            // gives the stored width. The name is the part after the slash: "icon/default.ico"
            // becomes "default.ico".
            const QImage shown =
                img.width() > 64 ? img.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation) : img;
            x += sheet.tile(x, y, shown,
                            QStringLiteral("%1 %2")
                                .arg(QLatin1String(ico).mid(QLatin1String(ico).indexOf(QLatin1Char('/')) + 1))
                                .arg(img.width()),
                            1, Qt::white) +
                 14;
        }
        x += 16;
    }
    const QImage app = pics.load(QStringLiteral("icon/tilvaro.png"));
    x += sheet.tile(x, y, app, QStringLiteral("icon/tilvaro.png")) + 14;
    x += sheet.tile(x, y, app.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                    QStringLiteral("at 32"), 1, Qt::white) +
         14;
    y += 160;
    x = 30;
    for (const char* name :
         {"priority_lowest", "priority_low", "priority_normal", "priority_high", "priority_highest",
          "kind_appointment", "kind_todo", "kind_note", "todo_open", "todo_done", "alarm"}) {
        const QImage img = pics.load(QStringLiteral("Res/%1.png").arg(QLatin1String(name)));
        x += sheet.tile(x, y, img, QString::fromLatin1(name), 1, Qt::white) + 4;
        x += sheet.tile(x, y, img, QStringLiteral("x2"), 2, Qt::white) + 12;
    }
    y += 90;
    x = 30;
    for (const char* name :
         {"new", "save", "delete", "edit", "showall", "font", "fullsize", "filter", "sort", "search"}) {
        const QImage img = pics.load(QStringLiteral("Res/Toolbar/%1.png").arg(QLatin1String(name)));
        x += sheet.tile(x, y, img, QString::fromLatin1(name), 1, Qt::white) + 4;
        // This is a separate file drawn at its own size, whereas the "x2" tiles in the row above
        // enlarge the normal picture.
        x += sheet.tile(x, y, pics.load(QStringLiteral("Res/Toolbar/%1@2x.png").arg(QLatin1String(name))),
                        QStringLiteral("@2x"), 1, Qt::white) +
             18;
    }

    const QImage out = sheet.finish();
    // At this point y is the top of the last row, and 70 pixels below it are kept for its tiles
    // and captions. The minimum stops the copy from reaching past the canvas, which would add
    // transparent rows.
    docs.image(QStringLiteral("screenshots/skin-longhorn.png"),
               out.copy(0, 0, out.width(), std::min(out.height(), y + 70)));
    return pics.ok();
}

} // namespace resgen
