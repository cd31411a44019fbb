/*
 * Draws a widget from one of four pictures and switches between them as mouse, focus and latch
 * state change. Setters and event handlers choose a look and hand it to showLook, which stores it,
 * fits the widget to the picture and schedules a repaint; paintEvent then draws the stored look. A
 * look without a picture borrows the up picture, and without that a drawn caption is used if one
 * is set. With supported_ off the handlers leave the look alone, but clicks are still emitted.
 */
#include "ui/widgets/common/ImageButton.h"

#include "ui/widgets/common/Accessibility.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tilvaro::ui {

QImage TransparentPicture(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    // A 32-bit format is needed because the loops below read the scan lines as QRgb values.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    // An alpha channel counts only if some pixel uses it: the first one that is not fully opaque
    // returns the picture with its alpha intact. A picture whose alpha is 255 throughout goes on
    // to the colour key below, like a BMP.
    if (picture.hasAlphaChannel()) {
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return img;
            }
        }
    }
    // Alpha is forced to 255 on both sides, so the comparison is on colour alone. Matching pixels
    // are cleared wherever they lie, inside the drawing as well as around it.
    const QRgb key = img.pixel(0, img.height() - 1) | 0xff000000u;
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
        }
    }
    return img;
}

ImageButton::ImageButton(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setPicUp(const QImage& picture)
{
    picUp_ = QPixmap::fromImage(TransparentPicture(picture));
    // Showing the current look again fits the widget to the new picture if that is the one on
    // display.
    showLook(shown_);
}

void ImageButton::setPicHot(const QImage& picture)
{
    picHot_ = QPixmap::fromImage(TransparentPicture(picture));
    showLook(shown_);
}

void ImageButton::setPicDown(const QImage& picture)
{
    picDown_ = QPixmap::fromImage(TransparentPicture(picture));
    showLook(shown_);
}

void ImageButton::setPicDis(const QImage& picture)
{
    picDis_ = QPixmap::fromImage(TransparentPicture(picture));
    showLook(shown_);
}

bool ImageButton::loadPictureFile(const QString& path)
{
    const QImage img = ReadPictureFile(path);
    if (img.isNull())
        return false;
    const QPixmap pm = QPixmap::fromImage(TransparentPicture(img));
    picUp_ = picHot_ = picDown_ = picDis_ = pm;
    showLook(shown_);
    return true;
}

const QPixmap& ImageButton::pictureOf(Look look) const
{
    const QPixmap* pm = &picUp_;
    switch (look) {
    case Look::Up:
        pm = &picUp_;
        break;
    case Look::Hot:
        pm = &picHot_;
        break;
    case Look::Down:
        pm = &picDown_;
        break;
    case Look::Disabled:
        pm = &picDis_;
        break;
    }
    // The up picture may be empty too, so callers still test the result with isNull().
    return pm->isNull() ? picUp_ : *pm;
}

QPixmap ImageButton::shownPicture() const
{
    return pictureOf(shown_);
}

void ImageButton::showLook(Look look)
{
    shown_ = look;
    const QPixmap& pm = pictureOf(look);
    // An empty picture leaves the size alone, so a button with only a caption keeps the size
    // setFallbackText gave it.
    if (!pm.isNull() && pm.size() != size())
        resize(pm.size());
    update();
}

QSize ImageButton::sizeHint() const
{
    const QPixmap& pm = pictureOf(shown_);
    if (!pm.isNull())
        return pm.size();
    if (!fallbackText_.isEmpty()) {
        const QFontMetrics fm(font());
        // The caption gets 8 pixels on the left and right and 4 above and below: a text 40 wide
        // and 15 high gives 56 by 23.
        return QSize(fm.horizontalAdvance(fallbackText_) + 16, fm.height() + 8);
    }
    return QSize(16, 16);
}

void ImageButton::setFallbackText(const QString& text)
{
    fallbackText_ = text;
    if (picUp_.isNull())
        resize(sizeHint());
    update();
}

void ImageButton::setIsDown(bool down)
{
    isDown_ = down;
    if (supported_)
        showLook(down ? Look::Down : Look::Up);
}

void ImageButton::setIsDisabled(bool disabled)
{
    // The flag is stored even while look changes are off, so isDisabled() stays right.
    isDisabled_ = disabled;
    if (!supported_)
        return;
    if (disabled)
        showLook(Look::Disabled);
    else
        showLook(isDown_ ? Look::Down : Look::Up);
}

void ImageButton::setKeyboardReachable(bool on)
{
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    const QPixmap& pm = pictureOf(shown_);
    QPainter p(this);
    if (!pm.isNull()) {
        p.drawPixmap(0, 0, pm);
        if (hasFocus()) {
            // Dark and light together: one of them stands out from any
            // skin's face, light or dark, where the palette's highlight
            // blue, or either alone, would vanish.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 0, 0, 200), 1));
            // A 1-pixel outline reaches one pixel past the rectangle's width and height, hence the
            // shrinking. On a 20 by 20 button the dark frame covers pixels 0 to 19 and the light
            // one 1 to 18.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.setPen(QPen(QColor(255, 255, 255, 230), 1));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
        }
        return;
    }
    if (fallbackText_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QColor face = shown_ == Look::Down  ? QColor(70, 110, 170)
                        : shown_ == Look::Hot ? QColor(110, 150, 210)
                                              : QColor(90, 130, 190);
    p.setPen(QColor(40, 60, 100));
    p.setBrush(face);
    // The half-pixel inset centres the 1-pixel pen on whole pixels, which keeps antialiased edges
    // sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, fallbackText_);
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!supported_)
        return;
    mouseInside_ = true;
    // A disabled button keeps its look, but the mouse is still tracked and the signal still sent.
    if (!isDisabled_)
        showLook(isDown_ ? Look::Down : Look::Hot);
    emit mouseEntered();
}

void ImageButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!supported_)
        return;
    mouseInside_ = false;
    // The latch wins over focus, and a focused button stays hot after the mouse has gone.
    if (!isDisabled_)
        showLook(isDown_ ? Look::Down : hasFocus() ? Look::Hot : Look::Up);
    emit mouseLeft();
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // shifted_ records that the move was made, so the release undoes it even if shiftWhenPressed_
    // is changed while the button is held.
    if (shiftWhenPressed_ && !shifted_) {
        move(pos() + QPoint(1, 1));
        shifted_ = true;
    }
    if (!supported_)
        return;
    pressed_ = true;
    showLook(Look::Down);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Moving back does not disturb the click test below: the event's position was fixed on
    // delivery, relative to the shifted widget.
    if (shifted_) {
        move(pos() - QPoint(1, 1));
        shifted_ = false;
    }
    // Whether the release is a click is judged where the button was pressed,
    // before it moved back.
    const bool inside = rect().contains(event->position().toPoint());
    if (supported_) {
        pressed_ = false;
        if (isDown_)
            showLook(Look::Down);
        else
            showLook(mouseInside_ ? Look::Hot : Look::Up);
    }
    // Emitted last, so slots find the press over and the look settled. Dragging off the button
    // before letting go gives no click.
    if (inside)
        emit clicked();
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key clicks once, since its repeats are passed on to QWidget, as are the keys of a
        // button that takes no focus.
        if (focusPolicy() != Qt::NoFocus && !event->isAutoRepeat()) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// Settles the look after a focus change. A held or disabled button is left as it is; otherwise the
// latch comes first, and focus counts the same as the mouse being inside.
void ImageButton::showRestingLook()
{
    if (!supported_ || pressed_ || isDisabled_)
        return;
    if (isDown_)
        showLook(Look::Down);
    else
        showLook(mouseInside_ || hasFocus() ? Look::Hot : Look::Up);
}

void ImageButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    showRestingLook();
    // Needed even though showLook repaints: showRestingLook may return early, and the focus frame
    // must still appear or vanish.
    update();
}

void ImageButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    showRestingLook();
    update();
}

} // namespace tilvaro::ui
