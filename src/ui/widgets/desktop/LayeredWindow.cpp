/*
 * Shows one picture with per-pixel alpha as the whole window, at an overall alpha. present()
 * stores both, fits the window's size and input shape to the picture and repaints; paintEvent only
 * draws what was stored. SplashWindow steps through fixed alpha levels this way, without a timer,
 * and lets go of its picture after the fade-out. The free functions load pictures and work out
 * sizes, shapes and positions.
 */
#include "ui/widgets/desktop/LayeredWindow.h"

#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QBitmap>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace tilvaro::ui {

QImage NewTransparentImage(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Does not return a null image for an unreadable file: after the message the caller gets a
// transparent picture of 10 by 12.
QImage LoadImageFile(const QString& path)
{
    const QImage loaded = ReadPictureFile(path);
    if (loaded.isNull()) {
        ShowMessageBox(nullptr, QStringLiteral("未找到文件 \"%1\"").arg(path), MessageKind::Information);
        return NewTransparentImage(QSize(10, 12));
    }
    return loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString SkinLacksPictureMessage(const std::string& skin, const QString& picture)
{
    return QStringLiteral("The skin \"%1\" cannot be used without \"%2\"; the default skin is used instead.")
        .arg(QString::fromStdString(skin), picture);
}

// Rounds up so that a part unit still has room: 301 pixels at ratio 1.5 give 201 units, not 200.
QSize LogicalSize(const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    if (ratio == 1.0)
        return image.size();
    return QSize(static_cast<int>(std::ceil(image.width() / ratio)),
                 static_cast<int>(std::ceil(image.height() / ratio)));
}

QRegion OpaqueRegion(const QImage& image)
{
    if (image.isNull())
        return QRegion();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage mono(argb.size(), QImage::Format_MonoLSB);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    mono.fill(0);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* bits = mono.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // However faint, a pixel counts once its alpha is above 0. MonoLSB keeps the leftmost
            // pixel in the lowest bit: x = 10 sets bit 2 of byte 1.
            if (qAlpha(line[x]) != 0)
                bits[x >> 3] |= static_cast<uchar>(1u << (x & 7));
        }
    }
    // QBitmap: colour 1 (black) marks the pixels inside the region.
    return QRegion(QBitmap::fromImage(mono));
}

QPoint CentredOnScreen(QSize size)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // QRect::center() rounds down, which the added point makes up for: a width of 200 on a screen
    // of 1024 gives 511 - 100 + 1 = 412, the same margin left and right.
    return area.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1);
}

LayeredWindow::LayeredWindow(Qt::WindowFlags extraFlags, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void LayeredWindow::present(const QImage& image, int alpha)
{
    alpha_ = std::clamp(alpha, 0, 255);
    presented_.push_back(alpha_);
    // Copies of a QImage share its cache key until one is changed, so a fade that hands over the
    // same premultiplied picture changes only the alpha and keeps the mask.
    if (image.cacheKey() != picture_.cacheKey() || image.size() != picture_.size()) {
        picture_ = image.format() == QImage::Format_ARGB32_Premultiplied
                       ? image
                       : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // A picture composed at the screen's device pixel ratio covers its
    // pixels divided by the ratio, in the window's own units.
    const QSize logical = LogicalSize(picture_);
    if (size() != logical)
        setFixedSize(logical);
    // Pixels of alpha 0 are no part of the window: they take no mouse input,
    // and without a compositor they do not cover what lies below.
    if (maskKey_ != picture_.cacheKey()) {
        maskKey_ = picture_.cacheKey();
        // The mask is in the window's units, so the picture is scaled to them first; the fast
        // transformation picks existing pixels and blends no new alpha values.
        const QRegion shape =
            OpaqueRegion(picture_.devicePixelRatio() == 1.0
                             ? picture_
                             : picture_.scaled(logical, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        if (shape.isEmpty())
            clearMask();
        else
            setMask(shape);
    }
    // repaint() draws before it returns. With update() the levels of a fade loop would merge into
    // one paint of the last.
    if (isVisible())
        repaint();
}

void LayeredWindow::releasePicture()
{
    picture_ = QImage();
    maskKey_ = 0;
    update();
}

void LayeredWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode replaces pixels, so the fill clears the old frame; under SourceOver a
    // transparent fill would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (picture_.isNull())
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(alpha_ / 255.0);
    p.drawImage(0, 0, picture_);
}

void PresentLayered(LayeredWindow* window, const QImage& image, int alpha)
{
    if (window)
        window->present(image, alpha);
}

// Loaded, sized and placed here but not yet shown. A given trim runs after each fade level. The
// window deletes itself on close, so it must be made with new.
SplashWindow::SplashWindow(const QString& imagePath, bool closeOnClick, std::function<void()> trim)
    : LayeredWindow(Qt::Tool | Qt::WindowStaysOnTopHint), closeOnClick_(closeOnClick), trim_(std::move(trim))
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("Tilvaro"));
    image_ = LoadImageFile(imagePath);
    setFixedSize(image_.size());
    move(CentredOnScreen(image_.size()));
}

// 26, 51 and so on to 251, then 255: eleven levels.
std::vector<int> SplashWindow::FadeInSteps()
{
    std::vector<int> steps;
    for (int a = 26; a < 255; a += 25)
        steps.push_back(a);
    steps.push_back(255);
    return steps;
}

// 230 down to 5 in ten levels; hide() takes away what is left.
std::vector<int> SplashWindow::FadeOutSteps()
{
    std::vector<int> steps;
    for (int a = 230; a >= 5; a -= 25)
        steps.push_back(a);
    return steps;
}

void SplashWindow::step(int alpha)
{
    PresentLayered(this, image_, alpha);
    if (trim_)
        trim_();
}

void SplashWindow::showAndFadeIn()
{
    // hideWithFadeOut drops the picture, so a later showing has only this placeholder.
    if (image_.isNull())
        image_ = NewTransparentImage(QSize(10, 12));
    PresentLayered(this, image_, 1);
    show();
    raise();
    for (int a : FadeInSteps())
        step(a);
    raise();
    // The about window takes the keys that close it; the start-up splash
    // leaves the focus where it is.
    if (closeOnClick_)
        activateWindow();
}

void SplashWindow::hideWithFadeOut()
{
    if (isVisible()) {
        for (int a : FadeOutSteps())
            step(a);
    }
    hide();
    // QImage copies share their pixels, so picture_ and image_ must both let go before the memory
    // can be freed.
    releasePicture();
    image_ = QImage();
}

void SplashWindow::mousePressEvent(QMouseEvent* event)
{
    LayeredWindow::mousePressEvent(event);
    if (!closeOnClick_)
        return;
    hideWithFadeOut();
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // closeOnClick_ governs these keys as well; without it they go to the base class like the
        // others.
        if (closeOnClick_) {
            hideWithFadeOut();
            close();
            return;
        }
        break;
    default:
        break;
    }
    LayeredWindow::keyPressEvent(event);
}

} // namespace tilvaro::ui
