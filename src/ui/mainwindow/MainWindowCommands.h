#pragma once
// The main window's menu commands and keys, bound to its operations.
namespace tilvaro::ui {

class MainWindow;

/// Every menu command the main window itself carries out (the features
/// bind theirs through MainMenus as well).
void BindMainWindowCommands(MainWindow& window);
/// F1, F4 to F6, PageUp and PageDown.
void BindMainWindowKeys(MainWindow& window);
/// The help file in the desktop's browser; what keeps it from showing is said.
void OpenHelpFile(MainWindow& window);

} // namespace tilvaro::ui
