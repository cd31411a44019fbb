/*
 * Draws the generators' pictures and stores them on disk. The free functions supply premultiplied
 * canvases, paths, gradients and text; the shadow helper fills a shape on a canvas and hands it to
 * the blur, which averages along rows and columns in turn. Output joins relative names to its
 * root, creates the folder, writes the file and lists the name only once the write has succeeded.
 * A failure prints a message and clears a flag that nothing here sets again, so a caller can write
 * a whole batch and check it once at the end.
 */
#include "Painting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>

namespace resgen {

QImage Canvas(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void Prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

namespace {

// One horizontal and one vertical box pass of half-width r over premultiplied
// pixels; outside the picture counts as transparent.
void boxPass(std::vector<float>& px, int w, int h, int r, bool horizontal)
{
    if (r <= 0)
        return;
    // The same code serves both directions: n counts the pixels along the line being averaged,
    // lines how many such lines there are, and the lambda turns an index on the line back into x
    // and y.
    const int n = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<float> line(static_cast<size_t>(n) * 4);
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float* {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return &px[(static_cast<size_t>(y) * w + x) * 4];
        };
        // The line is copied first because results are written back into px while the window still
        // needs the old values to its left.
        for (int i = 0; i < n; ++i)
            std::copy_n(at(i), 4, &line[static_cast<size_t>(i) * 4]);
        float sum[4] = {0, 0, 0, 0};
        // The window of the first pixel is summed in full, with positions before the start adding
        // nothing. The divisor stays 2r + 1 even there, which lets the edges fade: with r = 1, a
        // first pixel of 90 beside a 0 becomes 30.
        for (int i = -r; i <= r; ++i) {
            if (i >= 0 && i < n)
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[static_cast<size_t>(i) * 4 + c];
        }
        for (int i = 0; i < n; ++i) {
            float* dst = at(i);
            for (int c = 0; c < 4; ++c)
                dst[c] = sum[c] * scale;
            // The window slides by one: the pixel at i - r leaves and the one at i + r + 1 enters,
            // so the work per pixel doesn't grow with r. With r = 1 the values 0, 0, 90, 0, 0
            // become 0, 30, 30, 30, 0.
            const int out = i - r;
            const int in = i + r + 1;
            if (out >= 0)
                for (int c = 0; c < 4; ++c)
                    sum[c] -= line[static_cast<size_t>(out) * 4 + c];
            if (in < n)
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[static_cast<size_t>(in) * 4 + c];
        }
    }
}

} // namespace

QImage Blurred(const QImage& src, int radius)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width();
    const int h = img.height();
    std::vector<float> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<float>(qRed(row[x]));
            p[1] = static_cast<float>(qGreen(row[x]));
            p[2] = static_cast<float>(qBlue(row[x]));
            p[3] = static_cast<float>(qAlpha(row[x]));
        }
    }
    // Three box passes of half the radius approximate a Gaussian of sigma
    // radius / 2, reaching about 1.5 radius far.
    const int r = std::max(1, radius / 2);
    // A radius of 10 gives r = 5, so three passes spread a pixel up to 15 pixels each way. Radii
    // below 4 all come out as r = 1, so even radius 0 softens slightly.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(px, w, h, r, true);
        boxPass(px, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            auto ch = [](float v) { return std::clamp(static_cast<int>(v + 0.5f), 0, 255); };
            // Premultiplied colour may not exceed its alpha. Each channel is rounded on its own,
            // so the colours are capped at the rounded alpha to keep the pixel valid.
            const int a = ch(p[3]);
            row[x] = qRgba(std::min(ch(p[0]), a), std::min(ch(p[1]), a), std::min(ch(p[2]), a), a);
        }
    }
    return img;
}

QImage ShadowOf(const QPainterPath& shape, QSize size, QPointF offset, int radius, QColor color)
{
    QImage img = Canvas(size.width(), size.height());
    {
        // The inner block ends the painter before the blur reads the picture. The canvas isn't
        // enlarged, so any part of the shadow beyond `size` is lost.
        QPainter p(&img);
        Prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(shape.translated(offset));
    }
    return Blurred(img, radius);
}

QFont UiFont(qreal pixelSize, int weight)
{
    // The family is looked up on the first call and kept for the rest of the run. Qt's font
    // database needs the GUI application object to exist by then.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* wanted : {"Noto Sans CJK SC", "DejaVu Sans"}) {
            if (families.contains(QString::fromLatin1(wanted)))
                return QString::fromLatin1(wanted);
        }
        return QString::fromLatin1("Sans Serif");
    }();
    QFont f(family);
    // Pixel sizes are whole numbers, so halves round up: 10.5 gives 11 and 12.5 gives 13.
    f.setPixelSize(static_cast<int>(pixelSize + 0.5));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QColor WithAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor Mix(QColor a, QColor b, qreal t)
{
    auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    QColor c;
    // Alpha is mixed like the colours. With t = 0.25 the result is three parts a and one part b.
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
              lerp(a.alphaF(), b.alphaF()));
    return c;
}

QLinearGradient Vertical(qreal y0, qreal y1, std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient g(0, y0, 0, y1);
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    return g;
}

QLinearGradient Horizontal(qreal x0, qreal x1, std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient g(x0, 0, x1, 0);
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    return g;
}

QPainterPath RoundedCorners(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl)
{
    QPainterPath path;
    // The outline runs clockwise from the top edge. Qt measures arc angles counter-clockwise from
    // three o'clock, hence the sweeps of -90, and each arc starts where the line before it ended.
    // Radii aren't reduced to fit, so two that share a side must not add up to more than its
    // length.
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath Rounded(const QRectF& r, qreal radius)
{
    return RoundedCorners(r, radius, radius, radius, radius);
}

void CenteredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color,
                  QColor shadow)
{
    p.save();
    p.setFont(font);
    // The shadow goes first so that the text covers it; the default transparent colour skips this
    // step.
    if (shadow.alpha() > 0) {
        p.setPen(shadow);
        p.drawText(r.translated(0, 1), Qt::AlignCenter, text);
    }
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

qreal TextWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QImage KeyedOpaque(const QImage& src, QColor key, QColor matte)
{
    const QImage in = src.convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int a = qAlpha(s[x]);
            // Coverage is cut at half: alpha 127 becomes the key, 128 is composed. Adding 127
            // before dividing by 255 rounds to nearest, so 255 over 0 at alpha 128 gives 128.
            if (a < 128) {
                d[x] = key.rgb();
                continue;
            }
            auto over = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            QRgb px = qRgb(over(qRed(s[x]), matte.red()), over(qGreen(s[x]), matte.green()),
                           over(qBlue(s[x]), matte.blue()));
            // A covered pixel must never read as the key colour itself.
            if (px == key.rgb())
                px = qRgb(key.red(), key.green(), std::min(255, key.blue() + 1));
            d[x] = px;
        }
    }
    return out;
}

Output::Output(QString root) : root_(std::move(root))
{
}

QString Output::path(const QString& relative) const
{
    // The name has to be relative: QDir returns an absolute one unchanged, which would leave the
    // root folder.
    return QDir(root_).filePath(relative);
}

bool Output::prepareFolder(const QString& file)
{
    const QString dir = QFileInfo(file).absolutePath();
    if (QDir().mkpath(dir))
        return true;
    fail(QStringLiteral("cannot create folder %1").arg(dir));
    return false;
}

void Output::fail(const QString& what)
{
    std::fprintf(stderr, "tilvaro_resgen: %s\n", qPrintable(what));
    ok_ = false;
}

void Output::image(const QString& relative, const QImage& img)
{
    const QString file = path(relative);
    if (!prepareFolder(file))
        return;
    // The ending of the name alone picks the format. BMP gets pixels without alpha, PNG keeps its
    // transparency.
    const bool bmp = relative.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    QImageWriter writer(file, bmp ? "bmp" : "png");
    const QImage toWrite =
        bmp ? img.convertToFormat(QImage::Format_RGB32) : img.convertToFormat(QImage::Format_ARGB32);
    if (!bmp)
        writer.setQuality(0); // PNG: 0 asks for the strongest compression
    if (!writer.write(toWrite)) {
        fail(QStringLiteral("cannot write %1: %2").arg(file, writer.errorString()));
        return;
    }
    written_ << relative;
}

void Output::bytes(const QString& relative, const QByteArray& data)
{
    const QString file = path(relative);
    if (!prepareFolder(file))
        return;
    QFile f(file);
    // A write that stores fewer bytes than given counts as a failure too. The old content is
    // already gone by then, because opening truncates the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        fail(QStringLiteral("cannot write %1").arg(file));
        return;
    }
    written_ << relative;
}

void Output::text(const QString& relative, const QString& data)
{
    bytes(relative, data.toUtf8());
}

void Output::remove(const QString& relative)
{
    // The result is ignored, so a file that doesn't exist is no failure. The list of written names
    // and the ok flag stay as they are.
    QFile::remove(path(relative));
}

} // namespace resgen
