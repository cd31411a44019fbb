#pragma once

#include <functional>

class QWidget;

namespace tilvaro::ui {

/// Runs an action once the window's first picture has been painted (in the
/// event loop's turn after that paint), or at the next turn when the window
/// is hidden and so paints nothing. Work the first picture does not need
/// waits for it this way.
void AfterFirstPaint(QWidget& window, std::function<void()> action);

} // namespace tilvaro::ui
