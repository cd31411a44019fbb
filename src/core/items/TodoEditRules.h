#pragma once
// The todo editor's rules for the completion percentage and the reminder,
// apart from its widgets.
#include "core/store/Records.h"

namespace tilvaro {

/// The percentage a press or drag at x on a bar `width` pixels wide selects:
/// (x + 1) / width * 100, rounded half to even, held within 0..100.
int DragPercent(int x, int width);

/// The bar after "Completed" was ticked (100) or unticked (90 when it showed
/// 100, else unchanged).
int PercentAfterCompletedToggle(bool completedNow, int percent);

/// What OK does to the values before they are stored: a full bar completes the
/// item, an unticked "Sound:" clears the sound file, and a completed item
/// loses its reminder and sound. Returns true when a ticked reminder had to be
/// closed that way (the editor says so).
bool PrepareTodoForSave(TTodoData& item);

} // namespace tilvaro
