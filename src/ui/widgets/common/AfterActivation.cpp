/*
 * Defers an action until a window is activated. A window that is already active or is hidden gets
 * it run at once, inside the call; otherwise a watch object, owned by the window, waits for the
 * activation event or the timeout, whichever comes first, and then deletes itself.
 */
#include "ui/widgets/common/AfterActivation.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tilvaro::ui {

namespace {

// Being the window's child, it dies with the window, and the action is then dropped without
// running.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget& window, std::chrono::milliseconds wait, std::function<void()> action)
        : QObject(&window), action_(std::move(action))
    {
        window.installEventFilter(this);
        QTimer::singleShot(wait, this, &ActivationWatch::fire);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            // After the activation has been handled everywhere.
            QTimer::singleShot(0, this, &ActivationWatch::fire);
        return QObject::eventFilter(watched, event);
    }

private:
    void fire()
    {
        // Both timers, and repeated activations, can lead here; the emptied action makes the later
        // calls do nothing.
        if (!action_)
            return;
        auto action = std::move(action_);
        action_ = nullptr;
        deleteLater();
        action();
    }

    std::function<void()> action_;
};

} // namespace

void AfterActivation(QWidget& window, std::chrono::milliseconds wait, std::function<void()> action)
{
    if (window.isActiveWindow() || !window.isVisible()) {
        action();
        return;
    }
    new ActivationWatch(window, wait, std::move(action));
}

} // namespace tilvaro::ui
