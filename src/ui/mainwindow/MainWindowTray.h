#pragma once
// Puts the tray (icon, menu, hover summary, hot keys, working-set timer) on a
// main window and connects its commands to the window's operations.
#include "core/util/DateTime.h"

#include <functional>

namespace tilvaro::platform {
class GlobalHotKeys;
} // namespace tilvaro::platform

namespace tilvaro::ui {

class AccountSession;
class MainWindow;
class TrayController;

/// Creates the tray controller as a child of `main`, shows the icon for
/// today and registers the hot keys. Its summary and its day follow the
/// session. `keys`, the session and the window outlive it.
TrayController* AttachTray(MainWindow& main, AccountSession& session, platform::GlobalHotKeys& keys,
                           std::function<void()> trimWorkingSet);

} // namespace tilvaro::ui
