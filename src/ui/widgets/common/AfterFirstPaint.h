#pragma once

#include <functional>

class QWidget;

namespace tilvaro::ui {

/// Runs an action once the window's first picture has been painted (in the
/// event loop's turn after that paint), at the next turn when the window is
/// hidden and so paints nothing, and at the latest a second after: a window
/// that never gets its picture keeps nothing away for good. Work the first
/// picture does not need waits for it this way.
void AfterFirstPaint(QWidget& window, std::function<void()> action);

} // namespace tilvaro::ui
