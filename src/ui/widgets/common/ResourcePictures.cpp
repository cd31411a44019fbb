#include "ui/widgets/common/ResourcePictures.h"

#include "core/util/ResourceFile.h"

#include <QBuffer>
#include <QImageReader>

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
    const int count = all ? std::max(reader.imageCount(), 1) : 1;
    for (int i = 0; i < count; ++i) {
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

} // namespace tilvaro::ui
