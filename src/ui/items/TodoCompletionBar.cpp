/*
 * Shows a percentage as a bar and turns a left press or drag into a new one. Mouse positions go
 * through choose, which stores the value and then emits it; setPercent alone stays silent, so an
 * owner can adjust the bar from its own handlers without a signal coming back.
 */
#include "ui/items/TodoCompletionBar.h"

#include "core/items/TodoEditRules.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tilvaro::ui {

TodoCompletionBar::TodoCompletionBar(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("left mouse button down and drag to select percent"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(206, 18);
}

void TodoCompletionBar::setPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
}

void TodoCompletionBar::choose(int x)
{
    setPercent(DragPercent(x, width()));
    emit percentChosen(percent_);
}

void TodoCompletionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Moves select a percentage only between a left press and its release.
    dragging_ = true;
    choose(static_cast<int>(event->position().x()));
}

void TodoCompletionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        choose(static_cast<int>(event->position().x()));
}

void TodoCompletionBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void TodoCompletionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.setPen(QColor(130, 135, 144));
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Rounds down inside the one-pixel border: 206 pixels at 50 percent give 204 * 50 / 100 = 102.
    const int filled = (r.width() - 2) * percent_ / 100;
    if (filled > 0)
        p.fillRect(QRect(1, 1, filled, r.height() - 2), QColor(0, 255, 0));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QString::number(percent_) + QLatin1Char('%'));
}

} // namespace tilvaro::ui
