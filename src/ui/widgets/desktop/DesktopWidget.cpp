/*
 * Runs a desktop window from its fade-in to its saved position, the same way for the calendar and
 * the clock. A table of pointers to Settings members tells the shared code which settings and
 * timings are the widget's own. startFadeIn shows the window at alpha 1 and a timer raises it to
 * the configured alpha; closeWithFade lowers it again and ends in closeEvent, which stores the
 * position. The setters for mode and mouse-through write the setting first, because the Apply
 * methods read it from there.
 */
#include "ui/widgets/desktop/DesktopWidget.h"

#include "platform/qt/DesktopPinning.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace tilvaro::ui {

// The order is that of DesktopWidgetKeys. 40 is the time in milliseconds between fade-in ticks and
// 25 the step handed to FadeOutSteps; a fade-in to alpha 255 takes ten ticks, about 400 ms.
const DesktopWidgetKeys kDeskCalKeys{&Settings::DESKCAL_formPos,
                                     &Settings::DESKCAL_BMOUSETHROUGH,
                                     &Settings::bLockPosition_cal,
                                     &Settings::CalAlphaValue,
                                     &Settings::bShowDeskCal,
                                     kDeskCalLeft,
                                     kDeskCalTop,
                                     40,
                                     25,
                                     desk::kDeskCalDesignWidth,
                                     desk::kDeskCalDesignHeight};

const DesktopWidgetKeys kDeskClockKeys{&Settings::DESKCLOCK_formPos,
                                       &Settings::DESKCLOCK_BMOUSETHROUGH,
                                       &Settings::bLockPosition_clock,
                                       &Settings::ClockAlphaValue,
                                       &Settings::bShowDeskClock,
                                       kDeskClockLeft,
                                       kDeskClockTop,
                                       50,
                                       10,
                                       desk::kDeskClockDesignWidth,
                                       desk::kDeskClockDesignHeight};

// Keeps references to the keys, the settings and the pinning service, so all three must outlive
// the window.
DesktopWidget::DesktopWidget(const DesktopWidgetKeys& keys, Settings& settings, std::string programFolder,
                             platform::DesktopPinning& pinning)
    : LayeredWindow(Qt::Tool), keys_(keys), settings_(settings), programFolder_(std::move(programFolder)),
      pinning_(pinning)
{
    // close() also deletes the window, so an owner must hold a pointer that notices this, as the
    // QPointers in DesktopWidgets do.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setWindowTitle(QStringLiteral("Tilvaro"));
    fadeTimer_.setInterval(keys_.fadeIntervalMs);
    connect(&fadeTimer_, &QTimer::timeout, this, &DesktopWidget::fadeTick);
}

std::string DesktopWidget::configPath() const
{
    return ConfigPath(programFolder_);
}

void DesktopWidget::startFadeIn(const QImage& picture)
{
    fadeInFinished_ = false;
    PresentLayered(this, picture, 1);
    show();
    fadeCounter_ = 1;
    fadeTimer_.start();
}

// One step of the fade-in. With a target of 200 the ticks show 50, 75 and so on to 175; the
// seventh finds 25 * 8 not below 200, shows the target itself and stops the timer. A target of 50
// or less is reached on the first tick.
void DesktopWidget::fadeTick()
{
    ++fadeCounter_;
    const int target = std::clamp(settings_.*keys_.alpha, 0, 255);
    // Set again on each tick. closeByUser clears the flag and closeWithFade then stops the timer,
    // so no later timeout sets it back.
    settings_.*keys_.shown = true;
    if (25 * fadeCounter_ < target) {
        PresentLayered(this, picture(), 25 * fadeCounter_);
        return;
    }
    fadeTimer_.stop();
    PresentLayered(this, picture(), target);
    fadeInFinished_ = true;
    // The window manager has framed the window by now; an input region set
    // while it was doing so may not have reached the frame.
    if (settings_.*keys_.mouseThrough)
        ApplyMouseThrough();
    emit fadeInDone();
}

void DesktopWidget::finishFadeIn()
{
    while (fadeTimer_.isActive())
        fadeTick();
}

void DesktopWidget::closeWithFade()
{
    if (closing_)
        return;
    // Set before the first level is painted and not cleared again, so a second call returns at
    // once.
    closing_ = true;
    fadeTimer_.stop();
    if (isVisible()) {
        // Each level is repainted at once, so this loop holds up the event loop until the last one
        // is drawn. A hidden window skips it.
        for (int a : desk::FadeOutSteps(std::clamp(settings_.*keys_.alpha, 0, 255), keys_.fadeOutStep))
            PresentLayered(this, picture(), a);
    }
    close();
}

void DesktopWidget::closeByUser()
{
    settings_.*keys_.shown = false;
    closeWithFade();
}

void DesktopWidget::ApplyWindowMode()
{
    pinning_.applyMode(windowHandle(), settings_.*keys_.mode);
}

void DesktopWidget::ApplyMouseThrough()
{
    pinning_.setMouseThrough(windowHandle(), settings_.*keys_.mouseThrough);
}

void DesktopWidget::setMode(int mode)
{
    if (!desk::IsWindowMode(mode))
        return;
    settings_.*keys_.mode = mode;
    ApplyWindowMode();
}

void DesktopWidget::setMouseThrough(bool on)
{
    settings_.*keys_.mouseThrough = on;
    ApplyMouseThrough();
}

void DesktopWidget::setLocked(bool on)
{
    settings_.*keys_.locked = on;
}

void DesktopWidget::loadPosition(int width, int height)
{
    const IniFile ini(configPath());
    const desk::Position stored{ReadWindowKey(ini, keys_.left), ReadWindowKey(ini, keys_.top)};
    QScreen* screen = QGuiApplication::primaryScreen();
    const int workWidth = screen ? screen->availableGeometry().width() : 1024;
    const desk::Position p = desk::CorrectPosition(stored, workWidth, width, height);
    move(p.left, p.top);
}

void DesktopWidget::savePosition()
{
    IniFile ini(configPath());
    // An unreadable file is left alone: saving now would replace it with one made from a failed
    // read, and its other keys could be lost.
    if (ini.readFailed())
        return;
    WriteWindowKey(ini, keys_.left, x());
    WriteWindowKey(ini, keys_.top, y());
    ini.save();
}

QMenu* DesktopWidget::makeStyleMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Style"), parent);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    struct Item {
        const char* text;
        int mode;
    };
    for (const Item& item :
         {Item{"TopMost window", 2}, Item{"Normal window", 1}, Item{"Pin to Desktop", 0}}) {
        QAction* a = menu->addAction(QString::fromLatin1(item.text));
        a->setCheckable(true);
        a->setData(item.mode);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode = item.mode] { setMode(mode); });
    }
    menu->addSeparator();
    QAction* through = menu->addAction(QStringLiteral("Mouse Through"));
    through->setCheckable(true);
    connect(through, &QAction::triggered, this,
            [this] { setMouseThrough(!(settings_.*keys_.mouseThrough)); });
    QAction* lock = menu->addAction(QStringLiteral("Lock Position"));
    lock->setCheckable(true);
    connect(lock, &QAction::triggered, this, [this, lock] { setLocked(lock->isChecked()); });
    // setChecked does not emit triggered, so marking the items from the settings here does not
    // call the setters.
    connect(menu, &QMenu::aboutToShow, this, [this, group, through, lock] {
        for (QAction* a : group->actions())
            a->setChecked(a->data().toInt() == settings_.*keys_.mode);
        through->setChecked(settings_.*keys_.mouseThrough);
        lock->setChecked(settings_.*keys_.locked);
    });
    return menu;
}

void DesktopWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        drag_.press(at.x(), at.y(), settings_.*keys_.locked, onActiveArea(at));
    }
    LayeredWindow::mousePressEvent(event);
}

void DesktopWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The event's own local position is relative to where the X server has
    // the window when the event is made; moves asked for a moment before may
    // not have reached it yet, and a fast drag would count them twice and run
    // ahead of the cursor. Measured from the position last asked for, the
    // window keeps the press point under the cursor.
    const QPoint at = event->globalPosition().toPoint() - pos();
    // With the window last moved to x = 100 and the cursor at global x = 115, at.x() is 15. The
    // lock is passed on each move, so the tracker learns of one set during a drag.
    const desk::Position p = drag_.move({x(), y()}, at.x(), at.y(), settings_.*keys_.locked);
    if (p.left != x() || p.top != y())
        move(p.left, p.top);
    LayeredWindow::mouseMoveEvent(event);
}

void DesktopWidget::mouseReleaseEvent(QMouseEvent* event)
{
    drag_.release();
    LayeredWindow::mouseReleaseEvent(event);
}

void DesktopWidget::closeEvent(QCloseEvent* event)
{
    // A close that does not come through closeWithFade, such as one from the window manager, may
    // find the fade still running.
    fadeTimer_.stop();
    saveState();
    savePosition();
    emit widgetClosed();
    LayeredWindow::closeEvent(event);
}

} // namespace tilvaro::ui
