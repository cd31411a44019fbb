#pragma once
// The desktop clock's skins: "myGlass" (dark glass with lit digit plates, the
// default) and "Paper" (a light card with ink digits), each a folder under
// PluginSkins/MiniClock/ with its skin.ini and the fixed picture names.
#include "Painting.h"

namespace resgen {

void MakeDeskClockSkins(Output& files);

} // namespace resgen
