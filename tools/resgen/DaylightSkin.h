#pragma once
// The second main skin "Daylight": a light, square-cornered frame with round
// frame buttons at the left end of the caption and the toolbar at the
// bottom of the window. Its toolbar, search bar and panel pictures are
// Longhorn's, tinted; MakeLonghornSkin must have run first.
#include "Painting.h"

namespace resgen {

namespace daylight {

inline const QString kFolder = QStringLiteral("mainskins/Daylight");

constexpr int kShadow = 5;                            // soft shadow outside the frame, all sides
constexpr int kSide = 3;                              // side frames inside the shadow
constexpr int kCaption = 28;                          // caption inside the shadow
constexpr int kBottomFrame = 8;                       // bottom frame inside the shadow
constexpr int kEndWidth = kShadow + kSide;            // left_top, left_middle, ...
constexpr int kTopHeight = kShadow + kCaption;        // top frame
constexpr int kBottomHeight = kBottomFrame + kShadow; // bottom frame
constexpr int kMiddleHeight = 2400;

// Round frame buttons at the caption's left end.
constexpr int kFrameButton = 16;
constexpr int kFrameButtonTop = kShadow + (kCaption - kFrameButton) / 2;
constexpr int kFrameButtonOffset = kEndWidth + 8;
constexpr int kFrameButtonSpace = 6;

constexpr int kGrip = 8;
constexpr int kGripOffset = kShadow + 1; // inside the outline

// The toolbar at the bottom, a little lower than Longhorn's.
constexpr int kToolbarHeight = 40;

} // namespace daylight

/// Draws the Daylight skin into `files` (rooted at resources/files).
void MakeDaylightSkin(Output& files);

} // namespace resgen
