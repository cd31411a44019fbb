#pragma once
// The desktop calendar's skins: "AeroGlass" (dark smoked glass, the default)
// and "Paper" (a light sheet of paper with a slate panel for the lists), each
// a folder under PluginSkins/Cal/ with its skin.ini and pictures.
#include "Painting.h"

namespace resgen {

/// Writes both skins into `files` (rooted at resources/files).
void MakeDeskCalSkins(Output& files);

} // namespace resgen
