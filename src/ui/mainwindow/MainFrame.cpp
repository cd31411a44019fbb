/*
 * Draws a skinned frame in the margins of a top-level window and turns mouse events there into
 * moving, resizing and button actions. load() takes the pictures and keys, then applyFrame() fits
 * window flags, margins, geometry and mask to them; before the first load, and while the desktop's
 * frame is chosen, eventFilter() handles nothing itself. press() records the part, the global
 * point and the content rectangle and sets drag_, and the later moves and the release are judged
 * by that state. Picture places and hit tests both come from layout_, and painting and mask both
 * come from compose(), so what is seen and what is clicked agree.
 */
#include "ui/mainwindow/MainFrame.h"

#include "ui/mainwindow/WindowPresence.h"
#include "ui/widgets/desktop/LayeredWindow.h"
#include "ui/widgets/skin/SkinIni.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace tilvaro::ui {

namespace {

// Parts that do not resize give an empty set, which press() reads as false and so starts no drag.
Qt::Edges edgesOf(FramePart part)
{
    switch (part) {
    case FramePart::TopEdge:
        return Qt::TopEdge;
    case FramePart::LeftEdge:
        return Qt::LeftEdge;
    case FramePart::RightEdge:
        return Qt::RightEdge;
    case FramePart::BottomEdge:
        return Qt::BottomEdge;
    case FramePart::Corner:
        return Qt::RightEdge | Qt::BottomEdge;
    default:
        return {};
    }
}

bool isButton(FramePart part)
{
    return part == FramePart::Minimize || part == FramePart::Maximize || part == FramePart::Close;
}

} // namespace

MainFrame::MainFrame(QWidget& window, WindowPresence& presence, Settings& settings)
    : QObject(&window), window_(window), presence_(presence), settings_(settings)
{
    // The filter sees the window's events before the window does, so a plain QWidget needs no
    // subclass to carry the frame.
    window_.installEventFilter(this);
    // Hovering the frame buttons is seen without a button held.
    window_.setMouseTracking(true);
    // The look follows the whole application's state, not this window's focus: while a dialog of
    // the program is in front, the frame keeps its active pictures.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { window_.update(); });
}

QMargins MainFrame::margins() const
{
    return desktopFrame_ ? QMargins() : layout_.margins();
}

bool MainFrame::active() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void MainFrame::load(const QString& skinFolder, const FrameInsets& cuts)
{
    // The content keeps its place when the frame around it changes.
    const QMargins before = loaded_ ? margins() : QMargins();
    cuts_ = cuts;
    // margins() reads this flag and layout_, so the old margins had to be taken before either
    // changes; otherwise the content would be measured with the new frame.
    desktopFrame_ = settings_.bUseDesktopFrame;
    if (!desktopFrame_) {
        // Frames nobody sees read no pictures (and report none missing).
        auto pic = [&](const char* name) { return LoadImageFile(skinFolder + QString::fromLatin1(name)); };
        // The order matches the Look enum, active at 0 and inactive at 1, because compose()
        // indexes the pairs with it.
        auto pair = [&](const char* active, const char* inactive) {
            return std::array<QImage, 2>{pic(active), pic(inactive)};
        };
        Pictures& p = pictures_;
        p.leftTop = pair("left_top.png", "left_top2.png");
        p.top = pair("top.png", "top2.png");
        p.rightTop = pair("right_top.png", "right_top2.png");
        const char* names[3] = {"min", "max", "close"};
        for (size_t b = 0; b < 3; ++b) {
            const QString n = QString::fromLatin1(names[b]) + QStringLiteral(".png");
            for (const auto& [look, prefix] :
                 {std::pair<size_t, const char*>{0, "active_"}, {1, "mouseover_"}, {2, "inactive_"}})
                p.buttons[b][look] = LoadImageFile(skinFolder + QString::fromLatin1(prefix) + n);
        }
        p.leftBottom = pair("left_bottom.png", "left_bottom2.png");
        p.bottom = pair("bottom.png", "bottom2.png");
        p.rightBottom = pair("right_bottom.png", "right_bottom2.png");
        p.corner = pic("corner.png");
        p.leftMiddle = pair("left_middle.png", "left_middle2.png");
        p.rightMiddle = pair("right_middle.png", "right_middle2.png");
        auto logical = [](const QImage& i) { return LogicalSize(i); };
        FramePictureSizes s;
        // Only the active pictures are measured. The inactive ones are drawn at the same places,
        // so nothing shifts when the application loses focus.
        s.leftTop = logical(p.leftTop[Active]);
        s.rightTop = logical(p.rightTop[Active]);
        s.leftBottom = logical(p.leftBottom[Active]);
        s.rightBottom = logical(p.rightBottom[Active]);
        s.leftMiddle = logical(p.leftMiddle[Active]);
        s.rightMiddle = logical(p.rightMiddle[Active]);
        // The buttons take the size of their active pictures.
        s.minimize = logical(p.buttons[0][0]);
        s.maximize = logical(p.buttons[1][0]);
        s.close = logical(p.buttons[2][0]);
        s.corner = logical(p.corner);
        layout_ = FrameLayout(ReadFrameKeys(SkinIni(skinFolder + QStringLiteral("skin.ini"))), s);
    }
    // Set before applyFrame(), whose updateMask() call would only clear the mask while this is
    // false.
    loaded_ = true;
    applyFrame(before);
}

// Swaps the old margins for the new ones around an unmoved content. With 4 pixels left and right
// before and 10 now, a window at x 100 and 800 wide has its content at 104, 792 wide, and ends up
// at x 94, 812 wide.
void MainFrame::applyFrame(const QMargins& before)
{
    const QMargins m = margins();
    const bool wasVisible = window_.isVisible();
    // Taken before the flags, margins and minimum size change, as each of these can alter the
    // window's geometry.
    const QRect content = window_.geometry().marginsRemoved(before);
    const bool frameless = window_.windowFlags().testFlag(Qt::FramelessWindowHint);
    // Changing a window flag hides the window, so this is done only when the kind of frame really
    // changes; a visible window is shown again below.
    if (frameless != !desktopFrame_) {
        // Set before the window is made again, so its surface has alpha.
        window_.setAttribute(Qt::WA_TranslucentBackground, !desktopFrame_);
        window_.setWindowFlag(Qt::FramelessWindowHint, !desktopFrame_);
    }
    if (QLayout* l = window_.layout())
        l->setContentsMargins(m);
    window_.setMinimumSize(kMainWindowMinimum.grownBy(m));
    // The minimum must be set before setGeometry(), which is bounded by it: a larger one left from
    // the old frame would keep the window too big. The function handed to presence_ reads layout_
    // and cuts_ when it is called, and is empty for the desktop's frame.
    presence_.setFrame(
        m, desktopFrame_ ? std::function<QRect(const QRect&)>()
                         : [this](const QRect& area) { return layout_.maximizedContent(area, cuts_); });
    window_.setGeometry(content.marginsAdded(m));
    // The content's widgets keep their own cursors, not the resize cursors
    // the frames set on the window.
    for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->testAttribute(Qt::WA_SetCursor))
            child->setCursor(Qt::ArrowCursor);
    // Called directly, since a skin with equal margins brings no resize event, and with the
    // desktop's frame the event filter leaves resizing alone.
    updateMask();
    if (wasVisible && !window_.isVisible())
        window_.show();
    window_.update();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || desktopFrame_ || !loaded_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // The frames are painted first and the event then goes on, so whatever the window paints
    // itself lands on top.
    case QEvent::Paint:
        paint();
        break;
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        release(static_cast<QMouseEvent*>(event));
        return true;
    // The second press of a double click arrives as this event instead of a press. Clearing drag_
    // makes the release that follows do nothing, so a double click on a button does not run it a
    // second time.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        drag_ = Drag::None;
        if (e->button() == Qt::LeftButton && layout_.hitTest(e->position().toPoint(), window_.size(),
                                                             presence_.maximized()) == FramePart::Caption)
            presence_.toggleMaximize();
        return true;
    }
    // No move event comes once the mouse is outside, so the hover look and resize cursor have to
    // be dropped here.
    case QEvent::Leave:
        setHovered(FramePart::None);
        updateCursor(FramePart::None);
        break;
    case QEvent::Resize:
        updateMask();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Draws both ends at their own size and fills the room between them. With a strip 800 wide and
// ends of 100 and 60, the room is 640 pixels from x 100, and a stretched middle is drawn 645 wide
// with its last five pixels clipped.
void MainFrame::paintStrip(QPainter& p, const QRect& at, const QImage& left, const QImage& middle,
                           const QImage& right) const
{
    const QSize lw = LogicalSize(left);
    const QSize rw = LogicalSize(right);
    p.drawImage(at.topLeft(), left);
    p.drawImage(QPoint(at.left() + at.width() - rw.width(), at.top()), right);
    // The middle fills a strip five pixels wider than the room between the
    // ends; the room shows the strip's first pixels.
    const int m = at.width() - lw.width() - rw.width();
    // The ends touch or overlap here; the right one was drawn last and covers the left.
    if (m <= 0)
        return;
    p.save();
    // The right end is already drawn, so the clip keeps the middle from running over it.
    p.setClipRect(QRect(at.left() + lw.width(), at.top(), m, at.height()));
    if (layout_.keys().stretchMiddle)
        p.drawImage(QRect(at.left() + lw.width(), at.top(), m + 5, LogicalSize(middle).height()), middle);
    else
        p.drawImage(QPoint(at.left() + lw.width(), at.top()), middle);
    p.restore();
}

void MainFrame::paint()
{
    QPainter p(&window_);
    compose(p, window_.size(), active());
}

void MainFrame::compose(QPainter& p, const QSize& outer, bool activeLook) const
{
    const int look = activeLook ? Active : Inactive;
    const Pictures& pic = pictures_;
    const QRect all(QPoint(0, 0), outer);
    // Source mode overwrites the pixels with transparency; blending a transparent colour over them
    // would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(all, Qt::transparent);
    // The content's widgets draw on an opaque ground, as in a framed window.
    p.fillRect(all.marginsRemoved(layout_.margins()), window_.palette().window());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Side pictures are not scaled: a longer one is cut at the clip, a shorter one leaves the rest
    // transparent. Where pictures overlap the later one wins, in the order sides, strips, corner,
    // buttons.
    for (const auto& [rect, image] :
         {std::pair<QRect, const QImage*>{layout_.leftFrame(outer), &pic.leftMiddle[look]},
          {layout_.rightFrame(outer), &pic.rightMiddle[look]}}) {
        p.save();
        p.setClipRect(rect);
        p.drawImage(rect.topLeft(), *image);
        p.restore();
    }
    paintStrip(p, layout_.topFrame(outer), pic.leftTop[look], pic.top[look], pic.rightTop[look]);
    paintStrip(p, layout_.bottomFrame(outer), pic.leftBottom[look], pic.bottom[look], pic.rightBottom[look]);
    p.drawImage(layout_.corner(outer).topLeft(), pic.corner);

    const FrameButton buttons[3] = {FrameButton::Minimize, FrameButton::Maximize, FrameButton::Close};
    const FramePart parts[3] = {FramePart::Minimize, FramePart::Maximize, FramePart::Close};
    for (size_t b = 0; b < 3; ++b) {
        // The inactive look comes before hovering, so a button under the mouse keeps picture 2
        // while the application is in the background.
        const size_t state = look == Inactive ? 2 : hovered_ == parts[b] ? 1 : 0;
        p.drawImage(layout_.button(buttons[b], outer).topLeft(), pic.buttons[b][state]);
    }
}

void MainFrame::updateMask()
{
    // Pixels the frames leave fully transparent are no part of the window:
    // they take no mouse input, and without a compositor they do not cover
    // what lies below.
    if (desktopFrame_ || !loaded_ || window_.size().isEmpty()) {
        window_.clearMask();
        return;
    }
    QImage composed(window_.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&composed);
        // Always the active look, so a change of focus needs a repaint but no new mask.
        compose(p, composed.size(), true);
    }
    const QRegion shape = OpaqueRegion(composed);
    if (shape.isEmpty())
        window_.clearMask();
    else
        window_.setMask(shape);
}

void MainFrame::updateCursor(FramePart part)
{
    switch (part) {
    case FramePart::TopEdge:
    case FramePart::BottomEdge:
        window_.setCursor(Qt::SizeVerCursor);
        break;
    case FramePart::LeftEdge:
    case FramePart::RightEdge:
        window_.setCursor(Qt::SizeHorCursor);
        break;
    case FramePart::Corner:
        window_.setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        // Without this the last resize cursor would stay when the mouse goes on to the caption or
        // a button.
        window_.unsetCursor();
        break;
    }
}

void MainFrame::press(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const FramePart part = layout_.hitTest(e->position().toPoint(), window_.size(), presence_.maximized());
    pressed_ = part;
    pressGlobal_ = e->globalPosition().toPoint();
    // Manual dragging works from this rectangle and the whole distance since the press, so
    // rounding or a refused step cannot add up over many moves.
    pressContent_ = window_.geometry().marginsRemoved(margins());
    drag_ = Drag::None;
    if (isButton(part)) {
        drag_ = Drag::Button;
    } else if (part == FramePart::Caption) {
        // Moving waits for the mouse to be dragged, so a double click
        // still reaches the caption.
        if (!presence_.maximized())
            drag_ = Drag::PendingMove;
    } else if (const Qt::Edges edges = edgesOf(part)) {
        // The left edge follows the mouse here: the window system would
        // not stop it at the width the main window keeps.
        QWindow* w = window_.windowHandle();
        // Once the window system has taken over the resize, moves must not also be applied here.
        // Without a window handle, or when it refuses, the drag is done by hand.
        if (part != FramePart::LeftEdge && w && w->startSystemResize(edges))
            drag_ = Drag::None;
        else
            drag_ = Drag::Manual;
    }
}

void MainFrame::move(QMouseEvent* e)
{
    const QPoint delta = e->globalPosition().toPoint() - pressGlobal_;
    switch (drag_) {
    case Drag::PendingMove:
        // The distance is the sum of both axes: 6 pixels right and 3 down count as 9, too short
        // for a start distance of 10.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        if (QWindow* w = window_.windowHandle(); w && w->startSystemMove()) {
            drag_ = Drag::None;
            return;
        }
        // Falling through applies this same move, with the full distance since the press, so the
        // window does not lag behind the mouse.
        drag_ = Drag::Manual;
        [[fallthrough]];
    case Drag::Manual:
        // No rectangle returned means the window stays as it is. Presses at x 500 followed by
        // moves to 510 and 530 give distances of 10 and 30 from the same starting rectangle.
        if (const auto r = FrameLayout::dragged(pressContent_, pressed_, delta))
            window_.setGeometry(r->marginsAdded(margins()));
        return;
    case Drag::Button:
    case Drag::None:
        break;
    }
    // Reached with no drag or with a button held down, so the hover look also follows the mouse
    // during a button press.
    const FramePart part = layout_.hitTest(e->position().toPoint(), window_.size(), presence_.maximized());
    setHovered(isButton(part) ? part : FramePart::None);
    updateCursor(part);
}

void MainFrame::release(QMouseEvent* e)
{
    // The state is cleared before a button runs, since running it may hide or close the window.
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was != Drag::Button || e->button() != Qt::LeftButton)
        return;
    // Leaving the button before letting go cancels the click; only a release on the part first
    // pressed counts.
    const FramePart part = layout_.hitTest(e->position().toPoint(), window_.size(), presence_.maximized());
    if (part == pressed_)
        runButton(part);
}

void MainFrame::runButton(FramePart part)
{
    // The window may vanish or change size under the mouse, so the button must not be left in its
    // mouse-over look. Only the three button parts get here, which leaves Minimize for the last
    // two branches.
    setHovered(FramePart::None);
    if (part == FramePart::Maximize) {
        presence_.toggleMaximize();
    } else if (part == FramePart::Close) {
        // Hides to the tray; without one the program ends, as the close box does.
        window_.close();
    } else if (presence_.hasTrayIcon()) {
        presence_.hideToTray();
    } else {
        window_.showMinimized();
    }
}

// The early return spares a repaint on every mouse move; a change repaints just the top frame.
void MainFrame::setHovered(FramePart part)
{
    if (part == hovered_)
        return;
    hovered_ = part;
    window_.update(layout_.topFrame(window_.size()));
}

} // namespace tilvaro::ui
