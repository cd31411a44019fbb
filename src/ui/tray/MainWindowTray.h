#pragma once
// Puts the tray (icon, menu, hover summary, hot keys, working-set timer) on a
// main window and connects its commands to the window's operations.
#include "core/util/DateTime.h"

#include <functional>

namespace tilvaro::platform {
class GlobalHotKeys;
} // namespace tilvaro::platform

namespace tilvaro::ui {

class MainWindow;
class TrayController;

/// Creates the tray controller as a child of `main`, shows the icon for
/// today and registers the hot keys. `keys` and the window outlive it.
TrayController* AttachTray(MainWindow& main, platform::GlobalHotKeys& keys,
                           std::function<void()> trimWorkingSet, std::function<DateTime()> clock);

} // namespace tilvaro::ui
