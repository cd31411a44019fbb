#pragma once
// Pictures and icons from skin and resource folders, read through the core's
// ResourceFile (an ordinary file of a sane size, opened without blocking) and
// decoded from memory, so that the toolkit never opens such a file itself.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tilvaro::ui {

/// The picture in the file (the first one of a file with several), as it is
/// stored: no orientation applied. Null when the file is missing, is no
/// ordinary file, is too large or holds no picture.
QImage ReadPictureFile(const QString& path);

/// The same as a pixmap.
QPixmap ReadPixmapFile(const QString& path);

/// Every picture of the file (an .ico holds several sizes) as one icon; a
/// null icon when ReadPictureFile would give a null picture.
QIcon ReadIconFile(const QString& path);

/// The picture of a calendar without an icon file of its own (48 x 48).
QImage DefaultCalendarPicture();

} // namespace tilvaro::ui
