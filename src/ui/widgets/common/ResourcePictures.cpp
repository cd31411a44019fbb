#include "ui/widgets/common/ResourcePictures.h"

#include "core/util/ResourceFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace tilvaro::ui {

namespace {

// Every picture the file holds, in its order; empty when none can be read.
std::vector<QImage> readPictures(const QString& path, bool all)
{
    const std::optional<std::string> bytes = ReadResourceFile(path.toStdString(), ResourceKind::Picture);
    if (!bytes || bytes->empty())
        return {};
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    std::vector<QImage> out;
    // An image count of 0 is raised to 1, so a format that can't tell its count still gets one
    // read.
    const int count = all ? std::max(reader.imageCount(), 1) : 1;
    for (int i = 0; i < count; ++i) {
        // The reader already stands on the first picture; a failed jump or read later on keeps the
        // pictures decoded so far.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage img = reader.read();
        if (img.isNull())
            break;
        out.push_back(std::move(img));
    }
    return out;
}

} // namespace

QImage ReadPictureFile(const QString& path)
{
    std::vector<QImage> pictures = readPictures(path, false);
    return pictures.empty() ? QImage() : std::move(pictures.front());
}

QPixmap ReadPixmapFile(const QString& path)
{
    const QImage img = ReadPictureFile(path);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

QIcon ReadIconFile(const QString& path)
{
    QIcon icon;
    for (const QImage& img : readPictures(path, true))
        icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

QImage DefaultCalendarPicture()
{
    // A page of a desk calendar: a blue band with two rings over a white page.
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.addRoundedRect(QRectF(5.5, 8.5, 37, 35), 4, 4);
    p.fillPath(page, Qt::white);
    p.setPen(QPen(QColor(0x5B, 0x7F, 0xB0), 1));
    p.drawPath(page);
    QPainterPath band;
    band.addRoundedRect(QRectF(5.5, 8.5, 37, 11), 4, 4);
    // This square strip ends at 19.5 like the rounded band (8.5 + 11), so it squares off the
    // band's lower corners; simplified() merges both into one outline.
    band.addRect(QRectF(5.5, 14.5, 37, 5));
    QLinearGradient g(0, 8, 0, 20);
    g.setColorAt(0, QColor(0x6F, 0xA8, 0xE8));
    g.setColorAt(1, QColor(0x2F, 0x6E, 0xC0));
    p.fillPath(band.simplified(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x48));
    p.drawRoundedRect(QRectF(14, 4, 4, 9), 2, 2);
    p.drawRoundedRect(QRectF(30, 4, 4, 9), 2, 2);
    p.setBrush(QColor(0xC8, 0xD6, 0xE8));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            p.drawRect(QRectF(10 + c * 6, 24 + r * 6, 4, 4));
    p.setBrush(QColor(0xE0, 0x40, 0x40));
    // Covers the grid square of row 1, column 2: 10 + 2 * 6 = 22 and 24 + 1 * 6 = 30.
    p.drawRect(QRectF(22, 30, 4, 4));
    return img;
}

} // namespace tilvaro::ui
