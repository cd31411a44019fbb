#pragma once
// Puts the main window into the program's life: the shell's settings, account,
// clock and memory service go into the window, and its menu commands that
// belong to the program (about, logout, exit, accounts) call the shell.
#include "ui/session/AppShell.h"

namespace tilvaro::ui {

MainWindowFactory MakeMainWindowFactory();

} // namespace tilvaro::ui
