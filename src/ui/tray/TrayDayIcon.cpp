#include "ui/tray/TrayDayIcon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tilvaro::ui {

QImage DrawDayIcon(int day, int size, qreal devicePixelRatio)
{
    const int pixels = static_cast<int>(std::lround(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    const qreal unit = size / 16.0; // the design is made on 16 pixels

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The page: white, a red band along its top, a grey edge. Edge and band
    // end on whole device pixels, so the small sizes stay sharp.
    auto snap = [devicePixelRatio](qreal v) { return std::round(v * devicePixelRatio) / devicePixelRatio; };
    const qreal edge = std::max(1.0, std::round(0.75 * unit * devicePixelRatio)) / devicePixelRatio;
    const QRectF page(edge / 2, edge / 2, size - edge, size - edge);
    const qreal bandBottom = snap(3.5 * unit + edge);
    const qreal radius = 2.0 * unit;
    QPainterPath outline;
    outline.addRoundedRect(page, radius, radius);
    p.fillPath(outline, QColor(0xFF, 0xFF, 0xFF));
    QPainterPath band;
    band.addRect(QRectF(0, 0, size, bandBottom));
    p.fillPath(outline.intersected(band), QColor(0xE5, 0x48, 0x3C));
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), edge));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    // The day.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * unit))));
    font.setHintingPreference(QFont::PreferFullHinting);
    // Two wide digits can outgrow a small page: the size steps down until
    // they fit inside its edge.
    const QString text = QString::number(day);
    auto tooBig = [&] {
        const QRectF r = QFontMetricsF(font).tightBoundingRect(text);
        return r.width() > size - 4 * unit || r.height() > 10.5 * unit;
    };
    while (font.pixelSize() > 6 && tooBig())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(Qt::black);
    // The digits' ink is centred in the white below the band, where the
    // classic text offset (1 right, 2 down) was meant to put it.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const QRectF white(page.left(), bandBottom, page.width(), page.bottom() - bandBottom);
    // On whole device pixels, so the digits' stems stay sharp.
    const QPointF baseline(snap(white.center().x() - ink.center().x() + 0.5 * unit),
                           snap(white.center().y() - ink.center().y()));
    p.drawText(baseline, text);
    return image;
}

QIcon DayIcon(int day)
{
    QIcon icon;
    for (int size : {16, 20, 22, 24, 32, 48, 64}) {
        for (qreal ratio : {1.0, 2.0})
            icon.addPixmap(QPixmap::fromImage(DrawDayIcon(day, size, ratio)));
    }
    return icon;
}

} // namespace tilvaro::ui
