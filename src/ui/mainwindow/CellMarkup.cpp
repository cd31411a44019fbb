/*
 * Turns a cell text into HTML for QTextDocument in one pass, and converts colours between Qt and
 * the stored texts. ConvertCellMarkup splits the text into tags and runs. Tags go through
 * parseAttributes and change the converter's state or add a little HTML, while runs are decoded,
 * cleaned and escaped again. Nested FONT tags are not copied out: a stack holds the style in
 * force, and styleOf writes it on a span around each run. CellColor reads the colours of both FONT
 * and BODY.
 */
#include "ui/mainwindow/CellMarkup.h"

#include "core/settings/FontColor.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace tilvaro::ui {

namespace {

// The complete style at one depth of FONT nesting. An empty face, zero points or an invalid colour
// means not set, and styleOf then writes nothing for it.
struct Style {
    QString face;
    double points = 0; // 0: the grid's own font size
    QColor color;
};

// Knows five entity names, in lower case only. Any other ampersand, numeric entities included,
// stays in the text as it was typed.
QString decodeEntities(QStringView s)
{
    if (!s.contains(u'&'))
        return s.toString();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            // The distance limit of 6 allows names of up to five characters, so an ampersand in
            // ordinary text is not paired with a semicolon far behind it.
            const qsizetype semi = s.indexOf(u';', i);
            if (semi > i && semi - i <= 6) {
                const QStringView name = s.mid(i + 1, semi - i - 1);
                QChar c;
                if (name == u"lt")
                    c = u'<';
                else if (name == u"gt")
                    c = u'>';
                else if (name == u"amp")
                    c = u'&';
                else if (name == u"quot")
                    c = u'"';
                else if (name == u"nbsp")
                    c = QChar(0xA0);
                if (!c.isNull()) {
                    out += c;
                    // Continues behind the semicolon, so a decoded character is not decoded twice:
                    // "&amp;lt;" gives "&lt;" and not "<".
                    i = semi;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

// Attributes of a tag body such as `FONT face="Tahoma" size="9"`; names in
// lower case, values with their entities decoded.
QHash<QString, QString> parseAttributes(QStringView body, QString* tagName)
{
    QHash<QString, QString> attrs;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < body.size() && body[i].isSpace())
            ++i;
    };
    skipBlanks();
    const qsizetype nameStart = i;
    // The slash ends the name too, so "br/" is read as the tag "br".
    while (i < body.size() && !body[i].isSpace() && body[i] != u'/')
        ++i;
    *tagName = body.mid(nameStart, i - nameStart).toString().toLower();
    while (i < body.size()) {
        skipBlanks();
        const qsizetype keyStart = i;
        while (i < body.size() && !body[i].isSpace() && body[i] != u'=')
            ++i;
        const QString key = body.mid(keyStart, i - keyStart).toString().toLower();
        skipBlanks();
        QString value;
        if (i < body.size() && body[i] == u'=') {
            ++i;
            skipBlanks();
            if (i < body.size() && (body[i] == u'"' || body[i] == u'\'')) {
                const QChar quote = body[i++];
                const qsizetype start = i;
                while (i < body.size() && body[i] != quote)
                    ++i;
                value = decodeEntities(body.mid(start, i - start));
                // Steps over the closing quote. When that is missing, i ends one past the size,
                // which the bounds checks of the loops accept as the end.
                ++i;
            } else {
                const qsizetype start = i;
                while (i < body.size() && !body[i].isSpace())
                    ++i;
                value = decodeEntities(body.mid(start, i - start));
            }
        }
        // A lone slash, as in "br /", comes out as a key and is dropped. A key without a value is
        // kept with an empty one, and of a repeated key the last value counts.
        if (!key.isEmpty() && key != u"/")
            attrs.insert(key, value);
        else if (key.isEmpty() && i < body.size())
            ++i;
    }
    return attrs;
}

// Quotes are taken out of the face because it stands in single quotes inside a double-quoted style
// attribute, and either kind would end it early. An unset style gives an empty text, which tells
// the caller that no span is needed.
QString styleOf(const Style& s)
{
    QString css;
    if (!s.face.isEmpty())
        css += QStringLiteral("font-family:'%1';").arg(QString(s.face).remove(u'\'').remove(u'"'));
    if (s.points > 0)
        css += QStringLiteral("font-size:%1pt;").arg(s.points);
    if (s.color.isValid())
        css += QStringLiteral("color:%1;").arg(s.color.name());
    return css;
}

} // namespace

namespace {

// Red is the lowest byte: 0x000080 gives red 128, green 0, blue 0. Values that are not a plain RGB
// triple give an invalid colour, so callers keep what they had.
QColor fromValue(ColorValue v)
{
    if (IsSystemColor(v) || v == clNone || v == clDefault || (v >> 24) != 0)
        return {};
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

QString ColorText(const QColor& color)
{
    // Packs in the byte order fromValue unpacks: red 0, green 128, blue 255 becomes 0xFF8000.
    // Alpha is not kept.
    const ColorValue v = static_cast<ColorValue>(color.red()) |
                         (static_cast<ColorValue>(color.green()) << 8) |
                         (static_cast<ColorValue>(color.blue()) << 16);
    return QString::fromStdString(ColorToText(v));
}

std::string HtmlColorOfText(const QString& text)
{
    return ColorToHtml(text.toStdString());
}

QColor CellColor(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'#')) {
        const QColor c = QColor::fromString(t);
        return c.isValid() ? c : QColor();
    }
    // Without the prefix test, texts such as "red" or "$000000FF" would be passed on to
    // TextToColor. Here they are no colour.
    if (!t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return {};
    const auto v = TextToColor(t.toStdString());
    return v ? fromValue(*v) : QColor();
}

CellMarkup ConvertCellMarkup(const QString& text, int maxLines)
{
    int lines = 0;
    CellMarkup out;
    QString& html = out.html;
    html.reserve(text.size() * 2);
    // The first entry is the unset style and is never popped, so styles.back() is valid however
    // many closing tags come.
    std::vector<Style> styles(1);
    bool inAnchor = false;

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'<') {
            // The first ">" ends the tag even inside quotes, so an attribute value has to write
            // that character as an entity.
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close < 0) {
                // An unclosed tag is shown as text, as the grid did.
                html += text.mid(i).toHtmlEscaped();
                break;
            }
            const QStringView body = QStringView(text).mid(i + 1, close - i - 1);
            i = close + 1;
            const bool closing = body.startsWith(u'/');
            QString tag;
            const auto attrs = parseAttributes(closing ? body.mid(1) : body, &tag);
            if (closing) {
                if (tag == u"font") {
                    // A surplus closing FONT is ignored.
                    if (styles.size() > 1)
                        styles.pop_back();
                } else if (tag == u"a") {
                    if (inAnchor)
                        html += QStringLiteral("</a>");
                    inAnchor = false;
                } else if (tag == u"p") {
                    html += QStringLiteral("</p>");
                }
                continue;
            }
            if (tag == u"font") {
                // Starts from a copy of the enclosing style: size 9 inside a red FONT gives red
                // text of 9 points, and the closing tag brings back the outer size.
                Style s = styles.back();
                if (attrs.contains(QStringLiteral("face")))
                    s.face = attrs.value(QStringLiteral("face"));
                bool ok = false;
                const double pts = attrs.value(QStringLiteral("size")).toDouble(&ok);
                // A missing or unreadable size, or one outside 0 to 200 (both excluded), leaves
                // the inherited size.
                if (ok && pts > 0 && pts < 200)
                    s.points = pts;
                if (attrs.contains(QStringLiteral("color"))) {
                    const QColor c = CellColor(attrs.value(QStringLiteral("color")));
                    if (c.isValid())
                        s.color = c;
                }
                // Pushed even when no attribute was usable, because the matching closing tag pops
                // one entry.
                styles.push_back(s);
            } else if (tag == u"a") {
                // Anchors do not nest in HTML, so an open one is closed before the next begins.
                if (inAnchor)
                    html += QStringLiteral("</a>");
                html += QStringLiteral("<a style=\"text-decoration:none;\" href=\"%1\">")
                            .arg(attrs.value(QStringLiteral("href")).toHtmlEscaped());
                inAnchor = true;
            } else if (tag == u"img") {
                // Only pictures of the image list pass. An image with any other source leaves
                // nothing in the output.
                const QString src = attrs.value(QStringLiteral("src"));
                if (src.startsWith(QStringLiteral("idx:")))
                    html += QStringLiteral("<img src=\"%1\" width=\"16\" height=\"16\">")
                                .arg(src.toHtmlEscaped());
            } else if (tag == u"br") {
                html += QStringLiteral("<br>");
                // With maxLines 2, "a", "b" and "c" parted by BR tags give "a" and "b", each with
                // its break, and "c" is never read. A limit of 0 also stops at the first break.
                if (maxLines >= 0 && ++lines >= maxLines) {
                    if (inAnchor)
                        html += QStringLiteral("</a>");
                    return out;
                }
            } else if (tag == u"body") {
                const QColor c = CellColor(attrs.value(QStringLiteral("bgcolor")));
                if (c.isValid())
                    out.background = c;
            } else if (tag == u"p") {
                const QString align = attrs.value(QStringLiteral("align")).toLower();
                if (align == u"center" || align == u"right" || align == u"left")
                    html += QStringLiteral("<p align=\"%1\">").arg(align);
                else
                    html += QStringLiteral("<p>");
            }
            // Tags without a branch above are dropped, while the text between them is still shown.
            continue;
        }
        const qsizetype next = text.indexOf(u'<', i);
        const qsizetype end = next < 0 ? n : next;
        QString run = decodeEntities(QStringView(text).mid(i, end - i));
        i = end;
        // Only <BR> ends a line of the cell: the grid counts its entries by
        // those, so a separator pasted into a subject must not pass for one.
        run.replace(QChar::LineSeparator, u' ').replace(QChar::ParagraphSeparator, u' ');
        if (run.isEmpty())
            continue;
        // The run was decoded and is now escaped again, so a "<" written as an entity appears as a
        // character and cannot start a tag. The two-argument arg() fills both places at once, so a
        // "%1" or "%2" typed in a subject stays as it is.
        const QString css = styleOf(styles.back());
        if (css.isEmpty())
            html += run.toHtmlEscaped();
        else
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(css, run.toHtmlEscaped());
    }
    if (inAnchor)
        html += QStringLiteral("</a>");
    return out;
}

} // namespace tilvaro::ui
