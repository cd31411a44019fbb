#pragma once
// Drawing helpers shared by the generators: canvases, soft shadows, fonts and
// the writer that records every file it produces.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace resgen {

/// A transparent ARGB32 premultiplied picture.
QImage Canvas(int width, int height);

/// A painter with anti-aliasing and smooth scaling switched on.
void Prepare(QPainter& p);

/// Gaussian-like blur of every channel (three box passes), edges clamped to
/// transparent. Used for soft shadows and glows.
QImage Blurred(const QImage& src, int radius);

/// Fills `shape` in `color` on a canvas of `size`, moved by `offset` and
/// blurred by `radius`: a soft shadow or glow to draw under the shape.
QImage ShadowOf(const QPainterPath& shape, QSize size, QPointF offset, int radius, QColor color);

/// The interface font: Noto Sans CJK's Latin glyphs, else DejaVu Sans.
QFont UiFont(qreal pixelSize, int weight = QFont::Normal);

QColor WithAlpha(QColor c, qreal alpha);
QColor Mix(QColor a, QColor b, qreal t);

/// A gradient from (0, y0) to (0, y1) through the given stops.
QLinearGradient Vertical(qreal y0, qreal y1, std::initializer_list<std::pair<qreal, QColor>> stops);
QLinearGradient Horizontal(qreal x0, qreal x1, std::initializer_list<std::pair<qreal, QColor>> stops);

/// A rectangle with its own radius per corner (top-left, top-right,
/// bottom-right, bottom-left); 0 gives a square corner.
QPainterPath RoundedCorners(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl);
QPainterPath Rounded(const QRectF& r, qreal radius);

/// Text centred in `r`, optionally with a one-pixel shadow below it.
void CenteredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color,
                  QColor shadow = Qt::transparent);

/// Width of `text` in `font`.
qreal TextWidth(const QFont& font, const QString& text);

/// Opaque 24-bit picture for BMP files: pixels covered less than half become
/// `key` (the transparent colour of the image controls), the others are
/// composed over `matte`, so the edges stay hard and no fringe of the key
/// colour can appear.
QImage KeyedOpaque(const QImage& src, QColor key, QColor matte);

/// Writes files under one root folder and remembers what it wrote.
class Output {
public:
    explicit Output(QString root);

    const QString& root() const { return root_; }
    QString path(const QString& relative) const;

    /// PNG (".png") or 24-bit BMP (".bmp", `src` must already be opaque).
    void image(const QString& relative, const QImage& img);
    void bytes(const QString& relative, const QByteArray& data);
    void text(const QString& relative, const QString& data);
    void remove(const QString& relative);

    const QStringList& written() const { return written_; }
    bool ok() const { return ok_; }

private:
    bool prepareFolder(const QString& file);
    void fail(const QString& what);

    QString root_;
    QStringList written_;
    bool ok_ = true;
};

} // namespace resgen
