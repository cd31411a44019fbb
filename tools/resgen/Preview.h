#pragma once
// A contact sheet of what the generator made: the main window put together
// from the skin's pieces as the frames compose them, the splash with the
// login controls over it, and every picture and icon on its own.
#include "Painting.h"

namespace resgen {

/// Reads the written pictures back from `files` (so the sheet shows what was
/// stored) and writes the sheet to `docs` as screenshots/skin-longhorn.png.
/// False when a picture could not be read back.
bool MakeContactSheet(Output& docs, const Output& files);

} // namespace resgen
