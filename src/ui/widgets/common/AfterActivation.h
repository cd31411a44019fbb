#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QWidget;

namespace tilvaro::ui {

/// Runs an action once the window has been activated, or when the wait runs
/// out (a window manager may never activate it). Windows shown in the action
/// then come after the window's own activation, which would otherwise raise it
/// over them.
void AfterActivation(QWidget& window, std::chrono::milliseconds wait, std::function<void()> action);

} // namespace tilvaro::ui
