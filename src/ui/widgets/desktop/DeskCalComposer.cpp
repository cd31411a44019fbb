/*
 * Loads a calendar skin and paints the whole desktop calendar from it into one image, noting where
 * each day, list, row and button landed. Loading reads the keys, then cuts the picture strips into
 * cells that are later picked by number. Composing works inwards out: the lists go onto a content
 * surface, that goes onto a stretched panel, and the panel goes onto the window picture with the
 * month grid, date texts and buttons. The loaded skin is also working memory: its scratch buffers,
 * kept list strips and button positions change with each composition, so one skin can't serve two
 * compositions at once.
 */
#include "ui/widgets/desktop/DeskCalComposer.h"

#include "core/settings/FontColor.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"
#include "ui/widgets/desktop/LayeredWindow.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace tilvaro::ui {

using desk::RoundHalfEven;

namespace {

QImage ReadPicture(const QString& path)
{
    const QImage img = ReadPictureFile(path);
    // Premultiplied is also the format of the surfaces these pictures are drawn on, so drawing
    // needs no conversion.
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::vector<QImage> Cut(const QImage& strip, int count)
{
    std::vector<QImage> cells;
    for (const auto& c : desk::StripCells(strip.width(), strip.height(), count))
        cells.push_back(c ? strip.copy(c->x, c->y, c->width, c->height) : QImage());
    return cells;
}

void Tell(const desk::SkinPicture& p)
{
    // Only the two box kinds show anything; for other values the missing picture passes in
    // silence.
    const QString text = QString::fromStdString(p.notice);
    if (p.missing == desk::MissingNotice::InfoBox)
        ShowMessageBox(nullptr, text, MessageKind::Information);
    else if (p.missing == desk::MissingNotice::PlainBox)
        ShowMessageBox(nullptr, text, MessageKind::Plain, QGuiApplication::applicationDisplayName());
}

// A transparent surface of the size, reusing the buffer of the last
// composition: fresh buffers of this size cost more in page faults than
// the drawing on them.
// Size in layout units; the buffer has `ratio` pixels per unit.
QImage& Scratch(QImage& buffer, QSize size, qreal ratio)
{
    // Rounded up so that a partly used pixel still exists: 101 units at a ratio of 1.5 need 151.5
    // pixels and get 152.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    if (buffer.size() != pixels)
        buffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // The ratio makes painters work in layout units. It is set each time because the same pixel
    // size can come from another size and ratio.
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::transparent);
    return buffer;
}

const QImage* Cell(const std::vector<QImage>& cells, int i)
{
    // Callers may pass numbers computed from dates or digits unchecked; out of range and empty
    // cells both give null, which they take as nothing to draw. The pointer is good only as long
    // as the vector is unchanged.
    if (i < 0 || static_cast<size_t>(i) >= cells.size() || cells[static_cast<size_t>(i)].isNull())
        return nullptr;
    return &cells[static_cast<size_t>(i)];
}

QColor FromColorValue(ColorValue v)
{
    // System colours and the two special values have no red, green and blue of their own here, so
    // they become black.
    if (IsSystemColor(v) || v == clNone || v == clDefault)
        return QColor(Qt::black);
    // Red is in the lowest byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

QFont SizedFont(const std::string& family, int points, int style, bool antiAlias)
{
    QFont f(QString::fromStdString(family));
    // Sizes count as points at 96 dots per inch whatever the screen: 9 points are 12 pixels, 8
    // points are 10.67 and so 11. Scaling for dense screens comes from the surface's pixel ratio
    // instead.
    f.setPixelSize(std::max(1, RoundHalfEven(points * 96.0 / 72.0)));
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    f.setStyleStrategy(antiAlias ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

// One line of text in its rectangle, on the baseline of the painter's font.
// Laid out by the line's own height, a row with characters the font lacks
// (Chinese, Japanese) would take the taller fallback font's ascent and sit
// lower than its neighbours, over the separator below it.
void LineText(QPainter& p, const QRect& r, const QString& text)
{
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    // drawText() with a point takes the baseline, so the font's ascent is added to the top of the
    // rectangle.
    p.drawText(QPointF(r.x(), r.y() + QFontMetricsF(p.font(), p.device()).ascent()), text);
    p.restore();
}

// Text with the one-pixel shadow the panel draws under captions and rows.
void ShadowedText(QPainter& p, const QRect& r, const QString& text, const QFont& font, QColor colour)
{
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 200));
    // The shadow lies one pixel above the text. Its rectangle starts a pixel higher and is a pixel
    // taller, so both end at the same bottom edge.
    LineText(p, QRect(r.x(), r.y() - 1, r.width(), r.height() + 1), text);
    p.setPen(colour);
    LineText(p, r, text);
}

} // namespace

std::optional<QColor> SkinColour(const std::string& text)
{
    const auto v = TextToColor(text);
    // Text that is no colour gives nothing, which callers can tell from a valid black.
    if (!v)
        return std::nullopt;
    return FromColorValue(*v);
}

QFont FontOfString(const std::string& fontText, QColor* colour)
{
    const FontSpec spec = StringToFont(fontText);
    const int style = FontStyleNumber(spec.styles);
    // A missing face or a size of zero or less falls back to Tahoma and 8 points. Smoothing is on
    // here; the composer overrides it with the view's setting.
    QFont f = SizedFont(spec.face.empty() ? "Tahoma" : spec.face, spec.pointSize > 0 ? spec.pointSize : 8,
                        style, true);
    if (colour)
        *colour = FromColorValue(spec.color);
    return f;
}

QString MissingVitalDeskCalPicture(const std::string& folder)
{
    // The file names are appended directly, so the folder must end with a separator.
    const desk::DeskCalSkinKeys keys = desk::ReadDeskCalSkin(IniFile(folder + "skin.ini"));
    for (const std::string* file :
         {&keys.BackgroundBitmapName, &keys.DaysBitmapName, &keys.BgTextBitmapName}) {
        const QString path = QString::fromStdString(folder + *file);
        // The first picture that can't be read is returned; an empty result means all three are
        // there.
        if (ReadPictureFile(path).isNull())
            return path;
    }
    return {};
}

DeskCalSkinPictures LoadDeskCalSkin(const std::string& folder)
{
    DeskCalSkinPictures s;
    s.keys = desk::ReadDeskCalSkin(IniFile(folder + "skin.ini"));
    const QString dir = QString::fromStdString(folder);
    std::array<std::vector<QImage>, 3> buttonStrips; // add, delete, open
    int buttonIndex = 0;
    // Single pictures are stored as they are and skip the rest of the loop; the others are strips
    // to be cut into cells.
    for (const desk::SkinPicture& p : desk::DeskCalPictures(s.keys)) {
        const QString path = dir + QString::fromStdString(p.file);
        using R = desk::PictureRole;
        if (p.kind == desk::PictureKind::Single) {
            const QImage img = LoadImageFile(path);
            switch (p.role) {
            case R::Background:
                s.background = img;
                break;
            case R::PanelBackground:
                s.panel = img;
                break;
            case R::SepLine:
                s.sepLine = img;
                break;
            case R::TodoOpen:
                s.todoOpen = img;
                break;
            case R::TodoDone:
                s.todoDone = img;
                break;
            case R::Alarm:
                s.alarm = img;
                break;
            default:
                s.item = img;
                break;
            }
            continue;
        }
        QImage img = ReadPicture(path);
        if (img.isNull()) {
            Tell(p);
            // One transparent pixel takes the place of an unreadable strip, so the code below can
            // cut and store it like a real one.
            img = NewTransparentImage(QSize(1, 1));
        }
        std::vector<QImage> cells = Cut(img, p.cells);
        switch (p.role) {
        case R::Days:
            s.days = std::move(cells);
            break;
        case R::Today:
            s.today = std::move(cells);
            break;
        case R::Weekdays:
            s.weekdays = std::move(cells);
            break;
        case R::Months:
            s.months = std::move(cells);
            break;
        case R::Years:
            s.years = std::move(cells);
            break;
        case R::ButtonAdd:
            buttonStrips[0] = std::move(cells);
            break;
        case R::ButtonDelete:
            buttonStrips[1] = std::move(cells);
            break;
        case R::ButtonOpen:
            buttonStrips[2] = std::move(cells);
            break;
        default: {
            // btup .. btNote, in Button order.
            const int b = buttonIndex++;
            for (int i = 0; i < 2; ++i)
                s.buttons[static_cast<size_t>(b)][static_cast<size_t>(i)] =
                    Cell(cells, i) ? cells[static_cast<size_t>(i)] : QImage();
        }
        }
    }
    // Add, delete and open each have one strip for all three lists. It is handed out after the
    // loop, when every strip has been read; the images share their pixels, so the copies are
    // cheap.
    const auto share = [&](int b, const std::vector<QImage>& cells) {
        for (int i = 0; i < 2; ++i)
            s.buttons[static_cast<size_t>(b)][static_cast<size_t>(i)] =
                Cell(cells, i) ? cells[static_cast<size_t>(i)] : QImage();
    };
    for (int b : {desk::BtAddTodo, desk::BtAddPlan, desk::BtAddNote})
        share(b, buttonStrips[0]);
    for (int b : {desk::BtDelTodo, desk::BtDelPlan, desk::BtDelNote})
        share(b, buttonStrips[1]);
    for (int b : {desk::BtModyTodo, desk::BtModyPlan, desk::BtModyNote})
        share(b, buttonStrips[2]);
    for (int b = 0; b < desk::kButtonCount; ++b) {
        const desk::ButtonKeys& k = s.keys.buttons[static_cast<size_t>(b)];
        // Cell 0 is the button at rest and sets its size; cell 1 is the pressed look.
        const QImage& c0 = s.buttons[static_cast<size_t>(b)][0];
        // A missing picture leaves a button of one pixel: hardly seen or hit.
        const QSize size = c0.isNull() ? QSize(1, 1) : c0.size();
        // These are starting positions: composing moves the buttons of the appointment and note
        // lists to the height of their list.
        s.buttonRects[static_cast<size_t>(b)] = QRect(QPoint(k.left, k.top), size);
    }
    return s;
}

std::optional<QImage> ComposeDeskCal(DeskCalSkinPictures& skin, const DeskCalView& view,
                                     DeskCalHitAreas& areas)
{
    // Nothing is returned when a fill colour, or the colour of a date text that is shown, can't be
    // read. The fill colours are tested before anything is changed; the text colours only when
    // drawn, after the areas and the skin's strips have been updated.
    const desk::DeskCalSkinKeys& k = skin.keys;
    const auto selectFill = SkinColour(k.todoText_SelectBgcolor);
    const auto dayFill = SkinColour(k.dayText_SelectBgcolor);
    if (!selectFill || !dayFill)
        return std::nullopt;
    std::array<std::optional<QColor>, 4> textColours{
        SkinColour(k.curday.colour), SkinColour(k.curWeek.colour), SkinColour(k.curMonth.colour),
        SkinColour(k.curYear.colour)};

    const int S = k.BgTextStartY;
    const bool anyList = view.listShown[0] || view.listShown[1] || view.listShown[2];
    const int WT = skin.panel.width();
    const int HT = skin.panel.height();

    QColor capColour, rowColour;
    QFont capFont = FontOfString(view.captionFont, &capColour);
    QFont rowFont = FontOfString(view.rowFont, &rowColour);
    capFont.setStyleStrategy(view.antiAlias ? QFont::PreferAntialias : QFont::NoAntialias);
    rowFont.setStyleStrategy(capFont.styleStrategy());
    // A finished task keeps the row font's face and size but swaps its other styles for a line
    // through the text.
    QFont doneFont = rowFont;
    doneFont.setBold(false);
    doneFont.setItalic(false);
    doneFont.setUnderline(false);
    doneFont.setStrikeOut(true);
    const double capLine = QFontMetricsF(capFont).lineSpacing();
    const double rowLine = QFontMetricsF(rowFont).lineSpacing();

    // 2. List content on a scratch surface.
    for (auto& l : areas.lists)
        l = DeskCalHitAreas::List{};
    static const desk::DeskCalLists kNoLists;
    // A view without lists is drawn like one with three empty lists, so captions still appear.
    const desk::DeskCalLists& lists = view.lists ? *view.lists : kNoLists;
    const size_t counts[3] = {lists.todos.size(), lists.appointments.size(), lists.notes.size()};
    // 50 pixels per entry at most; a surface only as tall as the rows can
    // reach spares clearing and blending pixels nothing is drawn on.
    const double rowPitch = rowLine + (k.SepLineShow ? skin.sepLine.height() + k.TodoTextSplit : 0);
    long long scratchHeight = 0;
    double reach = 2;
    for (int l = 0; l < 3; ++l) {
        if (!view.listShown[static_cast<size_t>(l)])
            continue;
        // An empty list counts as one entry. With two lists shown, one of three entries and one
        // empty, the limit is 50 * 3 + 50 * 1 = 200.
        const size_t entries = std::max<size_t>(counts[l], 1);
        scratchHeight += 50LL * static_cast<long long>(entries);
        reach += capLine + k.TodoTextSplit + static_cast<double>(entries) * rowPitch +
                 std::max(k.TypeSplitHeight, 0);
    }
    scratchHeight =
        std::min<long long>(scratchHeight, static_cast<long long>(std::ceil(std::max(reach, 1.0))));
    // Longer than any screen: what falls below is cut off.
    scratchHeight = std::min<long long>(scratchHeight, 16000);
    if (view.maxHeight > 0) {
        // The window is S + the panel's height (HT, stretched by what the
        // content needs beyond bgText_height): the content may take what the
        // screen leaves of that.
        const long long room = static_cast<long long>(view.maxHeight) - S - HT + k.bgText_height;
        // With maxHeight 1000, S 200, HT 300 and bgText_height 250 the room is 1000 - 200 - 300 +
        // 250 = 750. The panel then grows to 300 + 750 - 250 = 800, and 200 + 800 fills the 1000
        // exactly. The content keeps at least bgText_height even if the window then gets taller
        // than asked.
        scratchHeight = std::min<long long>(scratchHeight, std::max<long long>(room, k.bgText_height));
    }
    // Keeps the buffers bounded, since their pixel count grows with the square of the ratio.
    const qreal ratio = std::clamp(view.devicePixelRatio, 1.0, 8.0);
    QImage& content =
        Scratch(skin.scratchContent,
                QSize(std::max(WT, 1), std::max<int>(static_cast<int>(scratchHeight), 1)), ratio);
    // Height in layout units, matching the surface just made, which has at least one row even with
    // no list shown.
    const int contentHeight = static_cast<int>(scratchHeight > 0 ? scratchHeight : 1);
    // Adding this turns a content row into a window row: the content starts bgText_top down the
    // panel, and the panel starts at S.
    const int windowYOffset = k.bgText_top + S;
    const double x = k.bgText_left;
    const QString captions[3] = {QString::fromStdString(k.todoCapText), QString::fromStdString(k.HDCapText),
                                 QString::fromStdString(k.EventCapText)};
    // One list from the pen's y on, in content coordinates; y moves on as
    // the list is drawn.
    const auto drawList = [&](QPainter& p, int l, double& y, DeskCalHitAreas::List& area, bool& cut) {
        const auto separator = [&] {
            if (!k.SepLineShow)
                return;
            // Without separators the function has already returned, so the pen gets neither the
            // line's height nor the gap. The estimate of the row pitch above follows the same
            // rule.
            p.drawImage(QRect(k.SepLine_Left, RoundHalfEven(y), k.SepLine_Width, skin.sepLine.height()),
                        skin.sepLine);
            y += skin.sepLine.height() + k.TodoTextSplit;
        };
        // The pen stays fractional and only positions are rounded, so errors don't add up: a pitch
        // of 13.4 puts rows at 0, 13 and 27.
        const int top = RoundHalfEven(y);
        const QRect capRect(RoundHalfEven(x), top, k.bgText_width - k.TodoTextOffset,
                            static_cast<int>(std::ceil(capLine)));
        ShadowedText(p, capRect, captions[l], capFont, capColour);
        area.caption = capRect;
        y += capLine + k.TodoTextSplit;
        for (size_t i = 0; i < counts[l]; ++i) {
            const int ry = RoundHalfEven(y);
            // Rows below the surface would never be seen: the surface
            // is full, so the rest of the list is cut.
            if (ry >= contentHeight) {
                // The flag tells the strip cache that this drawing is incomplete and must not be
                // reused on a taller surface.
                cut = true;
                break;
            }
            const QImage* icon = &skin.item;
            QString text;
            const QFont* font = &rowFont;
            if (l == TodoList) {
                const TTodoData& t = lists.todos[i];
                icon = t.Complete ? &skin.todoDone : &skin.todoOpen;
                text = QString::fromStdString(t.Subject);
                if (t.Complete)
                    font = &doneFont;
            } else if (l == PlanList) {
                const TPlanData& a = lists.appointments[i];
                icon = a.Alarm ? &skin.alarm : &skin.item;
                // The row text depends on the selected date as well as the appointment, which is
                // why the strip of this list also remembers that date.
                text = QString::fromStdString(desk::AppointmentRowText(a, view.selected));
            } else {
                text = QString::fromStdString(lists.notes[i].Sub);
            }
            const int ix = RoundHalfEven(x) + k.TodoTextOffset;
            p.drawImage(ix, ry, *icon);
            const QRect textRect(ix + icon->width(), ry, k.bgText_width - icon->width() - k.TodoTextOffset,
                                 static_cast<int>(std::ceil(rowLine)));
            // The highlight is shown only while the calendar is active, though the selected row
            // itself is kept.
            const bool selected =
                view.active && static_cast<int>(i) == view.selectedRow[static_cast<size_t>(l)];
            QColor fill = *selectFill;
            fill.setAlpha(std::clamp(k.txtLineBgAlphaValue, 0, 255));
            p.setFont(*font);
            // The fill goes under both shadow and text here, but for tasks between the two, where
            // it tints the shadow. That is why the shadow is drawn by hand instead of through
            // ShadowedText().
            if (selected && l != TodoList)
                p.fillRect(textRect, fill);
            p.setPen(QColor(0, 0, 0, 200));
            LineText(p, QRect(textRect.x(), textRect.y() - 1, textRect.width(), textRect.height() + 1), text);
            if (selected && l == TodoList)
                p.fillRect(textRect, fill);
            p.setPen(rowColour);
            LineText(p, textRect, text);
            // Rows past the limit are still drawn but get no area to hit. Tasks add a check box
            // with each row, so both vectors share their indexes.
            if (area.rows.size() < DeskCalHitAreas::kMaxRows) {
                area.rows.push_back(textRect);
                if (l == TodoList)
                    area.checks.push_back(QRect(QPoint(ix, ry), icon->size()));
            }
            y += rowLine;
            separator();
        }
        // An empty list still gets one separator under its caption, as the height estimate
        // assumed.
        if (counts[l] == 0)
            separator();
        // The gap separates a list from the next one, so the last kind of list has none.
        if (l != NoteList)
            y += k.TypeSplitHeight;
        // A rectangle made from two points includes both, so it is one pixel wider and taller than
        // their difference.
        area.section = QRect(QPoint(k.bgText_left, top),
                             QPoint(k.bgText_left + k.bgText_width - k.TodoTextOffset, RoundHalfEven(y)));
    };
    const auto hints = [&view](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing, view.antiAlias);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    };
    // A kept strip lines up with the content's pixels only at a whole ratio.
    const bool keepStrips = ratio == std::floor(ratio);
    // The pen runs on through all lists shown; each one starts where the one before it ended.
    double y = 0;
    {
        QPainter p(&content);
        hints(p);
        for (int l = 0; l < 3; ++l) {
            const auto li = static_cast<size_t>(l);
            if (!view.listShown[li])
                continue;
            const int top = RoundHalfEven(y);
            if (l == PlanList) {
                // The buttons follow their list, whose height depends on the lists above it. This
                // happens before the choice between drawing and reusing, so kept strips move them
                // too. Buttons of a hidden list keep their last position.
                for (int b : {desk::BtAddPlan, desk::BtDelPlan, desk::BtModyPlan})
                    skin.buttonRects[static_cast<size_t>(b)].moveTop(top + S + k.btPlanOffset_top);
            } else if (l == NoteList) {
                for (int b : {desk::BtAddNote, desk::BtDelNote, desk::BtModyNote})
                    skin.buttonRects[static_cast<size_t>(b)].moveTop(top + S + k.btNoteOffset_top);
            }
            DeskCalHitAreas::List area;
            bool cut = false;
            DeskCalSkinPictures::ListStrip& strip = skin.strips[li];
            const unsigned version = view.listVersions[li];
            if (!keepStrips || version == 0) {
                // Version 0 stands for content that can't be recognised again: the list is drawn
                // straight onto the surface, and the strip is marked so that no later version
                // matches it.
                strip.version = 0;
                drawList(p, l, y, area, cut);
                ++skin.listsDrawn;
            } else {
                // Taken as -1 while inactive, so a change of the selected row that isn't visible
                // doesn't cause a redraw.
                const int highlighted = view.active ? view.selectedRow[li] : -1;
                // A list the surface did not cut stays as it was on a surface
                // still tall enough for it.
                const int drawnTo = static_cast<int>(std::ceil(strip.end)) + 2;
                // A list ending at 120.4 may have drawn down to row 123. If it was not cut on a
                // surface of 300, it can be reused on one of 200 but not on one of 110.
                const bool fits = strip.limit == contentHeight ||
                                  (!strip.cut && drawnTo <= strip.limit && drawnTo <= contentHeight);
                // Everything the drawing depends on and that can change within one skin must be
                // compared here. An input added to drawList() but not here would leave an old
                // picture on screen.
                const bool same = strip.version == version && strip.start == y && fits &&
                                  strip.highlighted == highlighted &&
                                  (l != PlanList || strip.selected == view.selected) &&
                                  strip.captionFont == view.captionFont && strip.rowFont == view.rowFont &&
                                  strip.antiAlias == view.antiAlias && strip.ratio == ratio;
                if (!same) {
                    // From the pixel row above the caption (its shadow) to
                    // the end of the surface.
                    const int from = std::clamp(static_cast<int>(std::floor(y)) - 1, 0, contentHeight - 1);
                    QPainter sp(&Scratch(strip.pixels, QSize(std::max(WT, 1), contentHeight - from), ratio));
                    hints(sp);
                    // Lets drawList() go on using content coordinates although the strip begins at
                    // row `from`: content row 39 lands on strip row 0 when `from` is 39.
                    sp.translate(0, -from);
                    strip.start = y;
                    drawList(sp, l, y, area, cut);
                    sp.end();
                    strip.cut = cut;
                    ++skin.listsDrawn;
                    strip.version = version;
                    strip.end = y;
                    strip.top = from;
                    strip.limit = contentHeight;
                    strip.highlighted = highlighted;
                    strip.selected = view.selected;
                    strip.captionFont = view.captionFont;
                    strip.rowFont = view.rowFont;
                    strip.antiAlias = view.antiAlias;
                    strip.ratio = ratio;
                    // The rectangles are kept in content coordinates, before the shift to the
                    // window, so they fit the pen position the strip was drawn at.
                    strip.caption = area.caption;
                    strip.section = area.section;
                    strip.rows = area.rows;
                    strip.checks = area.checks;
                } else {
                    // The pen must move just as if the list had been drawn, or the lists below
                    // would start at the wrong height.
                    y = strip.end;
                    area.caption = strip.caption;
                    area.section = strip.section;
                    area.rows = strip.rows;
                    area.checks = strip.checks;
                }
                // What the list can have drawn: below its end by the height
                // of a row's rectangle beyond the pen at most.
                const int bottom =
                    std::min({contentHeight, strip.limit, static_cast<int>(std::ceil(strip.end)) + 2});
                if (bottom > strip.top) {
                    const auto r = static_cast<int>(ratio);
                    // The target is in layout units, the source in the strip's own pixels, hence
                    // the factor. It is exact because strips are used only at whole ratios.
                    p.drawImage(QRect(0, strip.top, std::max(WT, 1), bottom - strip.top), strip.pixels,
                                QRect(0, 0, std::max(WT, 1) * r, (bottom - strip.top) * r));
                }
            }
            const auto toWindow = [&](QRect rect) { return rect.translated(0, windowYOffset); };
            // Drawn and reused lists meet here, so the window gets its areas in the same
            // coordinates either way.
            DeskCalHitAreas::List& out = areas.lists[li];
            out.caption = toWindow(area.caption);
            out.section = toWindow(area.section);
            out.rows.clear();
            out.checks.clear();
            for (const QRect& rect : area.rows)
                out.rows.push_back(toWindow(rect));
            for (const QRect& rect : area.checks)
                out.checks.push_back(toWindow(rect));
        }
    }
    // The pen may have run past the surface when rows were cut; only what exists counts as
    // content.
    const int C = std::min(RoundHalfEven(y), contentHeight);

    // 3. Panel picture.
    const int P = std::max(HT, HT + C - k.bgText_height);
    // The panel grows with the content but never shrinks below its picture: with HT 300 and
    // bgText_height 250, content of 400 gives 450, content of 100 gives 300.
    QImage& panel = Scratch(skin.scratchPanel, QSize(std::max(WT, 1), std::max(P, 1)), ratio);
    {
        QPainter p(&panel);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The picture is split into a top, a middle that is stretched and a bottom; the clamps
        // keep all three inside it if the keys reach beyond. With a top of 20, a middle of 250
        // stretched to 400 and 30 left over, the bottom starts at 420 and ends at 450, the panel's
        // full height.
        const int band = std::clamp(k.bgText_top, 0, HT);
        const int middle = std::clamp(k.bgText_height, 0, HT - band);
        const int stretched = std::max(C, k.bgText_height);
        p.drawImage(QRect(0, 0, WT, band), skin.panel, QRect(0, 0, WT, band));
        if (middle > 0)
            p.drawImage(QRect(0, band, WT, stretched), skin.panel, QRect(0, band, WT, middle));
        p.drawImage(QRect(0, band + stretched, WT, HT - band - middle), skin.panel,
                    QRect(0, band + middle, WT, HT - band - middle));
        if (C > 0)
            // The source rectangle is in the content's own pixels.
            p.drawImage(
                QRect(0, k.bgText_top, WT, C), content,
                QRect(0, 0, static_cast<int>(std::ceil(WT * ratio)), static_cast<int>(std::ceil(C * ratio))));
    }

    // 4. Window picture.
    const int WB = skin.background.width();
    const int HB = skin.background.height();
    QImage pic;
    // Tall enough for both the background and the panel: S 200, a background of 450 and a panel of
    // 300 give 200 + max(250, 300) = 500. This image is a fresh one, not a scratch buffer, because
    // the caller keeps it.
    Scratch(pic, QSize(std::max(WB, 1), std::max(S + std::max(HB - S, P), 1)), ratio);
    QPainter p(&pic);
    p.setRenderHint(QPainter::TextAntialiasing, view.antiAlias);
    p.setRenderHint(QPainter::Antialiasing, view.antiAlias);
    if (k.BackgroundMode) {
        // With a list shown, only the top S rows of the background are drawn and the panel takes
        // the space below; without lists the background is drawn whole.
        if (anyList)
            p.drawImage(QPoint(k.BackgroundX, k.BackgroundY), skin.background,
                        QRect(0, 0, WB, std::max(S, 0)));
        else
            p.drawImage(k.BackgroundX, k.BackgroundY, skin.background);
    }
    if (k.bShowPicWeek) {
        for (int i = 0; i < 7; ++i) {
            if (const QImage* c = Cell(skin.weekdays, i))
                p.drawImage(k.WeekX + i * (k.WeekW / 7), k.WeekY, *c);
        }
    }
    if (k.bShowPicMonth) {
        // Month cells count from 0, so January is cell 0.
        if (const QImage* c = Cell(skin.months, view.selected.month - 1))
            p.drawImage(k.MonthX, k.MonthY, *c);
        const std::string digits = std::to_string(view.selected.year);
        // The year has at least one digit, so this never divides by zero. A width of 50 and the
        // year 2024 give 12 pixels per digit.
        const int step = k.YearW / static_cast<int>(digits.size());
        for (size_t d = 0; d < digits.size(); ++d) {
            if (const QImage* c = Cell(skin.years, digits[d] - '0'))
                p.drawImage(k.YearX + static_cast<int>(d) * step, k.YearY, *c);
        }
    }
    // Cleared first so that day 31 of a long month leaves no area behind in a shorter one; the
    // accessible parts take a null rectangle as no such day.
    areas.days.fill(QRect());
    const QImage* day1 = Cell(skin.days, 1);
    // Day 1's picture sets the size for the whole grid, and other cells are scaled to it. Cells
    // are numbered by the day itself, so cell 0 is not used here.
    const QSize cellSize = day1 ? day1->size() : QSize(0, 0);
    const int daysInMonth = DaysInMonth(view.selected.year, view.selected.month);
    const bool todayMonth = view.selected.year == view.today.year && view.selected.month == view.today.month;
    for (int d = 1; d <= daysInMonth; ++d) {
        const desk::GridCell g = desk::MonthCellOf({view.selected.year, view.selected.month, d});
        // Grid rows and columns count from 1, hence the subtraction.
        const int cx = k.DaysX + (g.column - 1) * k.columnStep();
        const int cy = k.DaysY + (g.row - 1) * k.rowStep();
        areas.days[static_cast<size_t>(d)] =
            QRect(QPoint(cx, cy), QPoint(cx + cellSize.width(), cy + cellSize.height()));
        // Filled before the day's picture so the number stays on top. The fill is inset: a cell 30
        // wide is covered from pixel 2 to 26.
        if (d == view.highlightedDay)
            p.fillRect(QRect(cx + 2, cy + 2, cellSize.width() - 5, cellSize.height() - 5), *dayFill);
        if (const QImage* c = Cell(skin.days, d))
            p.drawImage(QRect(QPoint(cx, cy), cellSize), *c);
        // Today's mark goes over the normal picture, and only when the month shown is the current
        // one.
        if (todayMonth && d == view.today.day) {
            if (const QImage* t = Cell(skin.today, d))
                p.drawImage(QRect(QPoint(cx, cy), cellSize), *t);
        }
    }
    // Styles, texts and the colours parsed at the start share one order, day, weekday, month,
    // year, and must be changed together.
    const desk::DateTextStyle* styles[4] = {&k.curday, &k.curWeek, &k.curMonth, &k.curYear};
    const DateTime sel = DateTime::fromDate(view.selected);
    const QString texts[4] = {
        QString::number(view.selected.day), QString::fromLatin1(desk::WeekdayText(sel.dayOfWeek())),
        QString::fromLatin1(desk::MonthText(view.selected.month)), QString::number(view.selected.year)};
    for (int i = 0; i < 4; ++i) {
        const desk::DateTextStyle& t = *styles[i];
        if (!t.show)
            continue;
        // Tested after the check for being shown, so an unreadable colour of a hidden text does no
        // harm.
        if (!textColours[static_cast<size_t>(i)])
            return std::nullopt;
        p.setFont(SizedFont(t.fontName, t.size, t.style, view.antiAlias));
        p.setPen(*textColours[static_cast<size_t>(i)]);
        p.drawText(QRect(t.left, t.top, t.width, t.height),
                   (i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, texts[i]);
    }
    // Drawn after the date texts and the grid, so it covers them where they overlap, and before
    // the buttons, which lie on top of it.
    if (anyList)
        p.drawImage(0, S, panel);
    const auto drawButton = [&](int b, bool down) {
        const QImage& c = skin.buttons[static_cast<size_t>(b)][down ? 1 : 0];
        if (!c.isNull())
            p.drawImage(skin.buttonRects[static_cast<size_t>(b)].topLeft(), c);
    };
    for (int b : {desk::BtUp, desk::BtToday, desk::BtDown})
        drawButton(b, view.pressedButton == b);
    if (view.active || k.AlwaysShowEventTodoNoteButton) {
        for (int l = 0; l < 3; ++l) {
            const int b = desk::BtTodo + l;
            // The button of a hidden list looks pressed. The three button numbers must follow each
            // other in list order for this sum to hold.
            drawButton(b, view.pressedButton == b || !view.listShown[static_cast<size_t>(l)]);
        }
    }
    // The add, delete and open buttons appear only while the calendar is active and only for lists
    // that are shown.
    if (view.active) {
        const int groups[3][3] = {{desk::BtAddTodo, desk::BtDelTodo, desk::BtModyTodo},
                                  {desk::BtAddPlan, desk::BtDelPlan, desk::BtModyPlan},
                                  {desk::BtAddNote, desk::BtDelNote, desk::BtModyNote}};
        for (int l = 0; l < 3; ++l) {
            if (!view.listShown[static_cast<size_t>(l)])
                continue;
            for (int b : groups[l])
                drawButton(b, view.pressedButton == b);
        }
    }
    // The painter must let go of the image before it is handed to the caller.
    p.end();
    return pic;
}

} // namespace tilvaro::ui
