#include "ui/widgets/common/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace tilvaro::ui {

namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), window_(&window), action_(std::move(action))
    {
        window.installEventFilter(this);
        // A window that is not shown by the next turn paints nothing.
        QTimer::singleShot(0, this, [this] {
            if (!window_->isVisible())
                run();
        });
        QTimer::singleShot(std::chrono::seconds(1), this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            // Once this paint is done and on its way to the screen.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (!action_)
            return;
        const auto action = std::move(action_);
        action_ = nullptr;
        deleteLater();
        action();
    }

    QPointer<QWidget> window_;
    std::function<void()> action_;
};

} // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> action)
{
    new FirstPaintWatch(window, std::move(action));
}

} // namespace tilvaro::ui
