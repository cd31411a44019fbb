#pragma once

namespace tilvaro::ui {

/// The program's entry sequence; returns the process exit code.
int RunApplication(int argc, char** argv);

}  // namespace tilvaro::ui
