/*
 * Moves the main window between shown, hidden, maximised and closed, and keeps an optional tray
 * icon that toggles it. Maximising is tracked in maximized_ and done with plain geometry, so the
 * window system's own maximised state is not consulted. bounds() and toggleMaximize() share
 * restoreBounds_, which holds the geometry to go back to. A close request is refused until
 * setExiting() has been called; before that it hides the window or starts the exit hook.
 */
#include "ui/mainwindow/WindowPresence.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace tilvaro::ui {

WindowPresence::WindowPresence(QWidget& window, Hooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks))
{
}

void WindowPresence::createTrayIcon(const std::string& programFolder, QMenu* menu)
{
    // Without a tray tray_ stays null, and handleClose() then ends the program instead of hiding
    // the window.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    tray_ = new QSystemTrayIcon(this);
    QIcon icon(QString::fromStdString(programFolder + "icon/tilvaro.png"));
    if (icon.isNull())
        icon = QIcon(QString::fromStdString(programFolder + "icon/default.ico"));
    tray_->setIcon(icon);
    tray_->setToolTip(QStringLiteral("Tilvaro"));
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            toggle();
    });
}

void WindowPresence::showTrayIcon()
{
    if (tray_)
        tray_->show();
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
        tray_->hide();
}

void WindowPresence::toggleMaximize()
{
    if (maximized_) {
        maximized_ = false;
        window_.setGeometry(restoreBounds_);
        return;
    }
    // The geometry must be read before the window grows, or there would be nothing to return to.
    restoreBounds_ = window_.geometry();
    maximized_ = true;
    // While the window keeps the system's frame there are no skin frames to
    // leave room for: the window covers the work area.
    const QScreen* s = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (s)
        window_.setGeometry(s->availableGeometry());
}

WindowBounds WindowPresence::bounds() const
{
    const QRect r = maximized_ ? restoreBounds_ : window_.geometry();
    return WindowBounds{r.x(), r.y(), r.width(), r.height()};
}

void WindowPresence::setStartBounds(const QRect& bounds)
{
    window_.setGeometry(bounds);
    // Read back rather than copied from the argument, since the widget's size limits may have
    // adjusted it.
    restoreBounds_ = window_.geometry();
}

void WindowPresence::handleClose(QCloseEvent* event)
{
    if (!exiting_) {
        event->ignore();
        // The exit hook runs from the event loop, after this close event has been fully handled,
        // not inside it.
        if (tray_ && tray_->isVisible())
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

} // namespace tilvaro::ui
