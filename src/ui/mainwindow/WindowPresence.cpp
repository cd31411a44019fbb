#include "ui/mainwindow/WindowPresence.h"

#include "ui/mainwindow/MainFrame.h"
#include "ui/tray/TrayController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QList>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tilvaro::ui {

WindowPresence::WindowPresence(QWidget& window, Settings& settings, Hooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks)),
      skinFrame_(new MainFrame(window, *this, settings))
{
}

bool WindowPresence::hasTrayIcon() const
{
    return tray_ && tray_->trayAvailable();
}

void WindowPresence::show()
{
    if (window_.isMinimized())
        window_.showNormal();
    window_.show();
    window_.raise();
    window_.activateWindow();
}

void WindowPresence::hideToTray()
{
    window_.hide();
    if (hooks_.trimWorkingSet)
        hooks_.trimWorkingSet();
}

void WindowPresence::toggle()
{
    // Qt counts a minimised window as visible, so toggling one hides it rather than restoring it.
    if (window_.isVisible())
        hideToTray();
    else
        show();
}

void WindowPresence::hideAll()
{
    window_.hide();
    if (tray_)
        tray_->shutDown();
}

void WindowPresence::toggleMaximize()
{
    if (maximized_) {
        maximized_ = false;
        window_.setGeometry(restoreBounds_);
        return;
    }
    restoreBounds_ = window_.geometry();
    maximized_ = true;
    // While the window keeps the system's frame there are no skin frames to
    // leave room for: the window covers the work area. The skin's frames
    // overlap the screen's edges by the skin's cuts.
    const QScreen* s = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    window_.setGeometry(maximizedContent_ ? maximizedContent_(area).marginsAdded(frame_) : area);
}

void WindowPresence::setFrame(const QMargins& margins, std::function<QRect(const QRect&)> maximizedContent)
{
    // The way back keeps its content where it was.
    restoreBounds_ = restoreBounds_.marginsRemoved(frame_).marginsAdded(margins);
    frame_ = margins;
    maximizedContent_ = std::move(maximizedContent);
}

WindowBounds WindowPresence::bounds() const
{
    // Maximised by the window manager the window keeps its normal bounds
    // apart: those are the ones to come back to at the next start.
    const QRect outer = maximized_                                        ? restoreBounds_
                        : window_.isMaximized() || window_.isFullScreen() ? window_.normalGeometry()
                                                                          : window_.geometry();
    // The skin's frames are not part of the main window's bounds.
    const QRect r = outer.marginsRemoved(frame_);
    return WindowBounds{r.x(), r.y(), r.width(), r.height()};
}

QRect ReachableBounds(const QRect& bounds, const QList<QRect>& workAreas, const QMargins& frame)
{
    if (workAreas.isEmpty())
        return bounds;
    const QRect outer = bounds.marginsAdded(frame);
    // A window the work areas cover whole stays where it was, also one that
    // spans two screens side by side.
    qint64 covered = 0;
    for (const QRect& area : workAreas) {
        const QRect seen = area.intersected(outer);
        covered += qint64(seen.width()) * seen.height();
    }
    if (covered >= qint64(outer.width()) * outer.height())
        return bounds;
    // Otherwise it goes onto the work area that holds most of it (the first
    // when none holds any of it), as near to where it was as it fits whole:
    // a size larger than the area is cut to it, so neither its caption nor
    // its bottom edge with the resize border is out of reach.
    const QRect* target = &workAreas.front();
    qint64 most = 0;
    for (const QRect& area : workAreas) {
        const QRect seen = area.intersected(outer);
        const qint64 part = qint64(seen.width()) * seen.height();
        if (part > most) {
            most = part;
            target = &area;
        }
    }
    const QRect& area = *target;
    const int w = std::min(outer.width(), area.width());
    const int h = std::min(outer.height(), area.height());
    const int x = std::clamp(outer.x(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(outer.y(), area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h).marginsRemoved(frame);
}

void WindowPresence::setStartBounds(const WindowBounds& stored, const QSize& minimum)
{
    // Any int may stand in the file; within these limits a rectangle's edges
    // cannot overflow, and no screen is larger.
    constexpr int kFar = 1 << 24;
    const QRect bounds(std::clamp(stored.left, -kFar, kFar), std::clamp(stored.top, -kFar, kFar),
                       std::clamp(stored.width, minimum.width(), kFar),
                       std::clamp(stored.height, minimum.height(), kFar));
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            areas.append(s->availableGeometry());
    // Before the window manager has framed the window its frame is not
    // known: a caption of ordinary height is allowed for above it.
    QMargins frame = frame_.isNull()
                         ? QMargins(window_.geometry().left() - window_.frameGeometry().left(),
                                    window_.geometry().top() - window_.frameGeometry().top(),
                                    window_.frameGeometry().right() - window_.geometry().right(),
                                    window_.frameGeometry().bottom() - window_.geometry().bottom())
                         : frame_;
    if (frame.isNull())
        frame = QMargins(4, 30, 4, 4);
    // The skin's frames are the window's own margins.
    window_.setGeometry(ReachableBounds(bounds, areas, frame).marginsAdded(frame_));
    restoreBounds_ = window_.geometry();
}

void WindowPresence::handleClose(QCloseEvent* event)
{
    if (!exiting_) {
        event->ignore();
        if (hasTrayIcon())
            hideToTray();
        else if (hooks_.exitProgram)
            QTimer::singleShot(0, this, [this] { hooks_.exitProgram(); });
        return;
    }
    window_.hide();
    event->accept();
    if (hooks_.closed)
        hooks_.closed();
}

void WindowPresence::handleWindowStateChange()
{
    if (!window_.isMinimized() || !hasTrayIcon())
        return;
    // After the state change has been handled, so the window manager has
    // the window iconified before it is withdrawn.
    QTimer::singleShot(0, this, [this] {
        if (window_.isMinimized())
            hideToTray();
    });
}

} // namespace tilvaro::ui
