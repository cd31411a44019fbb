#pragma once
// Balloon tips: a small speech bubble with an icon, a bold title and a text,
// pointing with a triangle at a control or a point. A balloon closes itself
// when its time is up or on a click, and BalloonControl closes every balloon
// when the program stops being the active one.
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tilvaro::ui {

enum class BalloonHoriz { blnLeft, blnMiddle, blnRight };
enum class BalloonVert { blnTop, blnCenter, blnBottom };
enum class BalloonType { blnInfo, blnError, blnWarning };
enum class BalloonAnimation {
    baNone,
    baBlend,
    baCenter,
    baSlideLeftToRight,
    baSlideRightToLeft,
    baSlideTopToBottom,
    baSlideBottomToTop,
    baWipeLeftToRight,
    baWipeRightToLeft,
    baWipeTopToBottom,
    baWipeBottomToTop
};

/// Where the arrow sits: 0 bottom right and 1 bottom left (the bubble above
/// the point), 2 top right and 3 top left (the bubble below it).
int BalloonArrowPosition(BalloonHoriz horizontal, BalloonVert vertical);
/// The point of a rectangle (in screen pixels) the arrow points at.
QPoint BalloonAnchor(const QRect& rect, BalloonHoriz horizontal, BalloonVert vertical);
/// The window's top-left corner for a window of `size` whose arrow, at
/// `arrow`, points at `at`.
QPoint BalloonWindowPos(QPoint at, int arrow, QSize size);
/// The bubble's outline in window pixels: the rounded body and the triangle.
QPolygon BalloonTriangle(int arrow, QSize size);
QRect BalloonBody(int arrow, QSize size);

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    explicit BalloonTip(QWidget* owner = nullptr);

    /// Lays the balloon out, places its arrow at (x, y), shows it without
    /// taking the focus and closes it after `durationMs` (0: never).
    void ShowAtPoint(int x, int y, int speedMs, BalloonAnimation animation, int arrow, int durationMs,
                     BalloonType type, const QString& text, const QString& title);

    int arrowPosition() const { return arrow_; }
    QString title() const { return title_->text(); }
    QString text() const { return text_->text(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPainterPath outline() const;

    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    QTimer timer_;
    int arrow_ = 0;
};

/// What a window keeps to show balloons: the look and place of the next one.
class BalloonControl : public QObject {
    Q_OBJECT
public:
    /// Balloons open with `owner` as their owner window.
    explicit BalloonControl(QWidget* owner);

    QStringList Text;
    QString Title;
    int Duration = 0;
    BalloonHoriz Horizontal = BalloonHoriz::blnLeft;
    BalloonVert Vertical = BalloonVert::blnTop;
    QPointer<QWidget> Control;
    BalloonType Type = BalloonType::blnInfo;
    BalloonAnimation AnimationType = BalloonAnimation::baBlend;
    int AnimationSpeed = 300;

    /// A balloon pointing at Control (nothing without one).
    BalloonTip* ShowAtControl();
    /// A balloon pointing at a rectangle of the screen, as at a control there.
    BalloonTip* ShowAtRect(const QRect& screenRect);
    /// Closes every open balloon of the program; returns how many.
    static int CloseAllBalloons();

private:
    QPointer<QWidget> owner_;
};

} // namespace tilvaro::ui
