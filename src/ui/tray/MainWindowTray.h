#pragma once
// Puts the tray (icon, menu, hover summary, hot keys, working-set timer) on a
// main window and connects its commands to the window's operations.
#include "core/util/DateTime.h"

#include <functional>
#include <memory>

namespace tilvaro::platform {
class GlobalHotKeys;
class WorkingSet;
} // namespace tilvaro::platform

namespace tilvaro::ui {

class TfrmMain;
class TrayController;

/// Creates the tray controller as a child of `main`, shows the icon for
/// today and registers the hot keys. `keys` and the window outlive it.
TrayController* AttachTray(TfrmMain& main, platform::GlobalHotKeys& keys,
                           std::shared_ptr<platform::WorkingSet> workingSet, std::function<DateTime()> clock);

} // namespace tilvaro::ui
