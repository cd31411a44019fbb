/*
 * Paints a caption strip of fixed height over the skin's picture, or over a gradient while there
 * is none. The setters store their value and request a repaint; paintEvent does all the drawing.
 */
#include "ui/widgets/skin/HeadBar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tilvaro::ui {

namespace {
constexpr int kHeadBarHeight = 22;
}

HeadBar::HeadBar(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setFixedHeight(kHeadBarHeight);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void HeadBar::setCaption(const QString& caption, Qt::Alignment align)
{
    caption_ = caption;
    align_ = align;
    update();
}

void HeadBar::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

QSize HeadBar::sizeHint() const
{
    return QSize(100, kHeadBarHeight);
}

void HeadBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull()) {
        // Stretches the picture to the whole bar without keeping its proportions.
        p.drawPixmap(rect(), picture_);
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
        g.setColorAt(1, QColor(0xDC, 0xE4, 0xEF));
        p.fillRect(rect(), g);
    }
    p.setPen(QColor(0x1E, 0x2E, 0x45));
    p.drawText(rect().adjusted(6, 0, -6, 0), static_cast<int>(align_ | Qt::AlignVCenter), caption_);
}

void HeadBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
    // The base class still runs after the signal, so a connected slot must not delete the bar
    // directly; deleteLater() works.
    QWidget::mousePressEvent(event);
}

} // namespace tilvaro::ui
