/*
 * Shows speech-bubble tips whose arrow ends exactly on a given screen point. BalloonControl turns
 * a rectangle and two alignments into an anchor point and an arrow number from 0 to 3.
 * ShowAtPoint() then lays out the labels, derives the size from them and places the window. The
 * free functions for position, triangle and body must agree on the same offsets for each arrow
 * number. A tip deletes itself once closed, whether by a click, its timer, its creator or the
 * application losing focus.
 */
#include "ui/widgets/common/BalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>

#include <algorithm>

namespace tilvaro::ui {

namespace {

constexpr int kCorner = 7;

// Arrows 2 and 3 sit on the upper edge, so the bubble hangs below the point; 0 and 1 sit on the
// lower edge.
bool bodyBelow(int arrow)
{
    return arrow == 2 || arrow == 3;
}

} // namespace

// The result tells where the bubble lies as seen from the point: 0 above and left, 1 above and
// right, 2 below and left, 3 below and right.
int BalloonArrowPosition(BalloonHoriz horizontal, BalloonVert vertical)
{
    static constexpr int table[3][3] = {
        // blnTop, blnCenter, blnBottom
        {0, 2, 2}, // blnLeft
        {0, 3, 3}, // blnMiddle
        {1, 1, 3}, // blnRight
    };
    // The enum values index the table directly, so their order must stay as the row and column
    // notes give it. For example, blnLeft with blnTop gives 0, and blnMiddle with blnBottom gives
    // 3.
    return table[static_cast<int>(horizontal)][static_cast<int>(vertical)];
}

QPoint BalloonAnchor(const QRect& rect, BalloonHoriz horizontal, BalloonVert vertical)
{
    // Half sizes round half up, as the rectangle's own arithmetic did.
    const int w = rect.width(), h = rect.height();
    // With left 100 and width 25 the three choices give 100, 113 and 125; the last is one pixel
    // past the rectangle.
    const int x = horizontal == BalloonHoriz::blnLeft     ? rect.left()
                  : horizontal == BalloonHoriz::blnMiddle ? rect.left() + (w + 1) / 2
                                                          : rect.left() + w;
    const int y = vertical == BalloonVert::blnTop      ? rect.top()
                  : vertical == BalloonVert::blnCenter ? rect.top() + (h + 1) / 2
                                                       : rect.top() + h;
    return {x, y};
}

QPoint BalloonWindowPos(QPoint at, int arrow, QSize size)
{
    const int w = size.width(), h = size.height();
    switch (arrow) {
    case 0:
        // For the point (1000, 700) and a size of 220 by 89 the window goes to (800, 611). The
        // triangle's tip at (200, 89) inside it then falls on (1000, 700).
        return {at.x() - w + 20, at.y() - h};
    case 1:
        return {at.x() - 20, at.y() - h};
    case 2:
        // The tip lies 2 pixels below the window's upper edge, so the window starts 2 pixels above
        // the point.
        return {at.x() - w + 20, at.y() - 2};
    default:
        return {at.x() - 20, at.y() - 2};
    }
}

// The tip is the corner that BalloonWindowPos() puts on the target: (w - 20, h), (20, h), (w - 20,
// 2) and (20, 2) for arrows 0 to 3. A change to these numbers needs the same change there.
QPolygon BalloonTriangle(int arrow, QSize size)
{
    const int w = size.width(), h = size.height();
    switch (arrow) {
    case 0:
        return QPolygon({QPoint(w - 40, h - 20), QPoint(w - 20, h), QPoint(w - 20, h - 20)});
    case 1:
        return QPolygon({QPoint(20, h - 20), QPoint(20, h), QPoint(40, h - 20)});
    case 2:
        return QPolygon({QPoint(w - 20, 2), QPoint(w - 20, 22), QPoint(w - 40, 22)});
    default:
        return QPolygon({QPoint(20, 2), QPoint(20, 22), QPoint(40, 22)});
    }
}

QRect BalloonBody(int arrow, QSize size)
{
    if (bodyBelow(arrow))
        return QRect(QPoint(0, 22), QPoint(size.width(), size.height()));
    return QRect(QPoint(0, 0), QPoint(size.width(), size.height() - 18));
}

BalloonTip::BalloonTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("TBalloon"));
    // Closing also deletes the tip, so a holder needs a guarded pointer such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // A tip must not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    icon_ = new QLabel(this);
    title_ = new QLabel(this);
    QFont bold = f;
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    // Item texts may contain markup characters; plain text shows them as typed.
    text_->setTextFormat(Qt::PlainText);
    title_->setTextFormat(Qt::PlainText);
    // Clicks on the labels fall through to the tip, so pressing anywhere on it closes it.
    for (QLabel* l : {icon_, title_, text_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::close);
}

void BalloonTip::ShowAtPoint(int x, int y, int speedMs, BalloonAnimation animation, int arrow, int durationMs,
                             BalloonType type, const QString& text, const QString& title)
{
    // Set first, because outline() reads it for both the mask and the painting.
    arrow_ = arrow;
    // Leaves room for the arrow above the contents; with the arrow below, the height gains the
    // room instead.
    const int down = bodyBelow(arrow) ? 20 : 0;
    title_->setText(title);
    title_->adjustSize();
    title_->move(34, 12 + down);
    icon_->move(10, 10 + down);
    const QStyle::StandardPixmap pic = type == BalloonType::blnError     ? QStyle::SP_MessageBoxCritical
                                       : type == BalloonType::blnWarning ? QStyle::SP_MessageBoxWarning
                                                                         : QStyle::SP_MessageBoxInformation;
    icon_->setPixmap(style()->standardIcon(pic).pixmap(16, 16, QIcon::Normal));
    icon_->adjustSize();
    text_->setText(text);
    text_->adjustSize();
    text_->move(10, title_->y() + title_->height() + 8);

    // With a title 13 high and a text 26 high, a bubble below the point has its text at 53 and a
    // height of 53 + 26 + 10 = 89. One above has its text at 33 and a height of 33 + 26 + 30 = 89.
    const int height = text_->y() + text_->height() + (bodyBelow(arrow) ? 10 : 30);
    const int width = std::max(title_->x() + title_->width(), text_->x() + text_->width()) + 10;
    resize(width, height);
    // The position depends on the final size, so this must follow resize().
    move(BalloonWindowPos(QPoint(x, y), arrow, size()));

    // The shape also holds where no compositor draws the translucent corners.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setBrush(Qt::color1);
        // Wide enough to keep every pixel the frame touches.
        p.setPen(QPen(Qt::color1, 2));
        p.drawPath(outline());
    }
    setMask(mask);

    // A speed of zero or less shows the tip at full opacity at once.
    if (animation != BalloonAnimation::baNone && speedMs > 0) {
        // Every kind of entrance fades in: the window system offers no slides
        // or wipes of its own.
        setWindowOpacity(0.0);
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(speedMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    show();
    raise();
    // Without a positive duration the tip stays until something else closes it.
    if (durationMs > 0)
        timer_.start(durationMs);
}

QPainterPath BalloonTip::outline() const
{
    // Inside the window by half a pixel, so the 1-pixel frame lies on the
    // outermost pixels rather than half outside.
    const QRectF body = QRectF(BalloonBody(arrow_, size())).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath bubble;
    bubble.addRoundedRect(body, kCorner, kCorner);
    QPainterPath triangle;
    const QPolygon t = BalloonTriangle(arrow_, size());
    QPolygonF tf;
    // Tips that touch the lower edge are pulled back inside: at height 89 a y of 89 becomes 89.5
    // and is clamped to 88.5, so the point is not cut off.
    for (const QPoint& p : t)
        tf << QPointF(std::clamp(p.x() + 0.5, 0.5, width() - 0.5),
                      std::clamp(p.y() + 0.5, 0.5, height() - 0.5));
    tf << tf.first();
    triangle.addPolygon(tf);
    // Merging the two shapes removes the line where the triangle meets the bubble, so the frame
    // runs round both as one.
    return bubble.united(triangle).simplified();
}

void BalloonTip::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(outline());
}

void BalloonTip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    close();
}

BalloonControl::BalloonControl(QWidget* owner) : QObject(owner), owner_(owner)
{
    // Needs an existing application object. Leaving the active state closes every balloon in the
    // program, not just those of this control.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            CloseAllBalloons();
    });
}

BalloonTip* BalloonControl::ShowAtControl()
{
    if (!Control)
        return nullptr;
    return ShowAtRect(QRect(Control->mapToGlobal(QPoint(0, 0)), Control->size()));
}

// Each call makes a new tip and leaves earlier ones open; a caller that wants a single one closes
// the old tip first, as TrayController::hover() does.
BalloonTip* BalloonControl::ShowAtRect(const QRect& screenRect)
{
    const QPoint at = BalloonAnchor(screenRect, Horizontal, Vertical);
    auto* tip = new BalloonTip(owner_);
    // The anchor and the arrow come from the same two alignments, so the bubble opens away from
    // the chosen edge. Trimming drops blank lines at both ends of the text.
    tip->ShowAtPoint(at.x(), at.y(), AnimationSpeed, AnimationType,
                     BalloonArrowPosition(Horizontal, Vertical), Duration, Type,
                     Text.join(QLatin1Char('\n')).trimmed(), Title);
    return tip;
}

int BalloonControl::CloseAllBalloons()
{
    int closed = 0;
    // The list is a copy, so closing tips while walking it is fine. Tips with an owner are in it
    // too, being windows of their own.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* tip = qobject_cast<BalloonTip*>(w);
        // A closed tip can linger until it is deleted; the visibility test keeps it from being
        // counted again.
        if (tip && tip->isVisible() && tip->close())
            ++closed;
    }
    return closed;
}

} // namespace tilvaro::ui
