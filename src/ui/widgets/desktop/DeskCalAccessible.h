#pragma once
// The desktop calendar as a screen reader reads it. Its window is one
// picture; these interfaces give the parts drawn in it objects of their own:
// the month with a cell per day, and the three lists with their rows, each
// with the clicks' actions.

namespace tilvaro::ui {

/// Registers the calendar's factory with Qt; later calls do nothing.
void InstallDeskCalAccessible();

} // namespace tilvaro::ui
