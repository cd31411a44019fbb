/*
 * Draws a draggable bar and turns mouse events into signals without moving itself. A left press
 * stores the global position and sets dragging_, moves report the distance from that point, and a
 * release ends the drag.
 */
#include "ui/widgets/skin/SkinSplitter.h"

#include <QMouseEvent>
#include <QPainter>

namespace tilvaro::ui {

SkinSplitter::SkinSplitter(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    // Vertical means an upright bar, which is dragged sideways.
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    setThickness(orientation == Qt::Vertical ? 3 : 4);
}

void SkinSplitter::setThickness(int pixels)
{
    if (orientation_ == Qt::Vertical)
        setFixedWidth(pixels);
    else
        setFixedHeight(pixels);
}

void SkinSplitter::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    if (!picture.isNull())
        setThickness(orientation_ == Qt::Vertical ? picture.width() : picture.height());
    else
        setThickness(orientation_ == Qt::Vertical ? 3 : 4);
    update();
}

void SkinSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawPixmap(rect(), picture_);
    else
        p.fillRect(rect(), palette().window());
}

void SkinSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        pressPos_ = event->globalPosition().toPoint();
        emit dragStarted();
    }
}

void SkinSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Global positions keep the distance right while the owner moves the bar under the mouse.
    const QPoint d = event->globalPosition().toPoint() - pressPos_;
    emit dragged(d.x(), d.y());
}

void SkinSplitter::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_)
        return;
    dragging_ = false;
    emit dragFinished();
}

void SkinSplitter::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler, which would pass on to mousePressEvent, is not called, so the second press
    // starts no drag.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace tilvaro::ui
