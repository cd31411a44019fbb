#include "core/items/TodoEditRules.h"

#include <algorithm>
#include <cmath>

namespace tilvaro {

int DragPercent(int x, int width)
{
    if (width <= 0)
        return 0;
    // Round half to even, as the old runtime rounded.
    const double p = std::nearbyint((static_cast<double>(x) + 1.0) / width * 100.0);
    // Clamping comes before the cast because a drag can leave the bar: x=250 on width 200 gives
    // 126, held to 100.
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

int PercentAfterCompletedToggle(bool completedNow, int percent)
{
    if (completedNow)
        return 100;
    // Staying at 100 would make PrepareTodoForSave complete the item again.
    return percent == 100 ? 90 : percent;
}

bool PrepareTodoForSave(TTodoData& item)
{
    if (item.Completion >= 100)
        item.Complete = true;
    if (!item.SoundAlarm)
        item.SoundPath.clear();
    if (item.Complete && item.Alarm) {
        item.Alarm = false;
        item.SoundAlarm = false;
        item.SoundPath.clear();
        return true;
    }
    return false;
}

} // namespace tilvaro
