#pragma once
// Windows in which every pixel has its own alpha: the picture is composed
// off-screen into an ARGB image and handed to the window whole. A compositing
// manager blends it with what lies below; without one the window still shows
// its picture, with the fully transparent pixels cut away by the window shape.
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tilvaro::ui {

/// A picture from a PNG or BMP file as a 32-bit ARGB (premultiplied) image.
/// A missing or unreadable file shows "未找到文件 " and the path in double
/// quotation marks in the information box and gives a fully transparent
/// 10 x 12 picture.
QImage LoadImageFile(const QString& path);

/// The one box of a desktop widget's skin that lacks a picture the widget
/// cannot be used without; the default skin is then taken.
QString SkinLacksPictureMessage(const std::string& skin, const QString& picture);

/// A new, fully transparent ARGB image.
QImage NewTransparentImage(QSize size);

/// The size the picture covers on screen: its pixels divided by its device
/// pixel ratio (rounded up).
QSize LogicalSize(const QImage& image);

/// The pixels with alpha above 0, as a region (what takes mouse input).
QRegion OpaqueRegion(const QImage& image);

class LayeredWindow : public QWidget {
    Q_OBJECT
public:
    /// extraFlags: Qt::Tool for the windows without a taskbar button.
    explicit LayeredWindow(Qt::WindowFlags extraFlags = {}, QWidget* parent = nullptr);

    /// Shows the composed image with a constant alpha 0-255 on top of its own
    /// per-pixel alpha; the window takes the image's size (LogicalSize: an
    /// image composed at a device pixel ratio of 2 is drawn pixel for pixel
    /// on a screen of that ratio).
    void present(const QImage& image, int alpha);
    /// Forgets the picture (the window then shows nothing).
    void releasePicture();

    const QImage& picture() const { return picture_; }
    int alpha() const { return alpha_; }
    /// Every constant alpha presented, oldest first (for tests).
    const std::vector<int>& presentedAlphas() const { return presented_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    qint64 maskKey_ = 0;
    int alpha_ = 255;
    std::vector<int> presented_;
};

/// Presents a composed image in a per-pixel-alpha window.
void PresentLayered(LayeredWindow* window, const QImage& image, int alpha);

/// The position that centres a window of this size on the primary screen.
QPoint CentredOnScreen(QSize size);

/// The splash window, which is also the About window: the skin's splash
/// picture centred on the screen, faded in and out.
class SplashWindow : public LayeredWindow {
    Q_OBJECT
public:
    /// trim runs after every fade step (the working-set trim).
    SplashWindow(const QString& imagePath, bool closeOnClick, std::function<void()> trim = {});

    /// Made topmost and shown with alpha 1, then faded in to 255 and raised.
    void showAndFadeIn();
    /// Fades out to 5, hides and releases the picture.
    void hideWithFadeOut();

    bool closesOnClick() const { return closeOnClick_; }
    /// The splash picture as loaded (until the window is hidden).
    const QImage& image() const { return image_; }

    static std::vector<int> FadeInSteps();
    static std::vector<int> FadeOutSteps();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int alpha);

    QImage image_;
    bool closeOnClick_;
    std::function<void()> trim_;
};

} // namespace tilvaro::ui
