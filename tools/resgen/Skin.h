#pragma once
// The default main skin "Longhorn": its geometry (shared by the pictures, the
// skin.ini written beside them and the preview sheet) and its generator.
#include "Painting.h"

#include <QColor>
#include <QRect>

namespace resgen {

namespace longhorn {

inline const QString kFolder = QStringLiteral("mainskins/Longhorn");

// Frames: a soft shadow outside a thin glass border; the caption is the top
// frame. Every end piece is as wide as the side frames, so the frames meet
// without steps.
constexpr int kShadow = 6;                            // shadow band outside the glass, all sides
constexpr int kSide = 4;                              // glass of the left and right frames
constexpr int kCaption = 30;                          // glass of the top frame
constexpr int kBottomGlass = 8;                       // glass of the bottom frame
constexpr int kEndWidth = kShadow + kSide;            // left_top, left_middle, ...
constexpr int kTopHeight = kShadow + kCaption;        // top frame
constexpr int kBottomHeight = kBottomGlass + kShadow; // bottom frame
constexpr int kMiddleHeight = 2400;                   // side pictures: tall enough for any screen
constexpr int kCornerRadius = 4;

// Frame buttons in the top frame.
constexpr int kFrameButtonH = 20;
constexpr int kFrameButtonW = 30;
constexpr int kCloseButtonW = 42;
constexpr int kFrameButtonTop = kShadow + (kCaption - kFrameButtonH) / 2;
constexpr int kFrameButtonOffset = kEndWidth + 4;
constexpr int kFrameButtonSpace = 1;

// Resize grip in the bottom frame.
constexpr int kGripW = 12;
constexpr int kGripH = 8;
constexpr int kGripOffset = kShadow + 2;

// Toolbar.
constexpr int kToolbarHeight = 44;
constexpr int kButtonH = 30;
constexpr int kButtonTop = (kToolbarHeight - kButtonH) / 2;
constexpr int kMenuButtonW = 36;
constexpr int kSegmentW = 86;
constexpr int kRoundButtonW = 30;
constexpr int kMenuLeft = 10;
constexpr int kCalLeft = kMenuLeft + kMenuButtonW + 10;
constexpr int kTodoLeft = kCalLeft + kSegmentW;
constexpr int kMemoLeft = kTodoLeft + kSegmentW;
constexpr int kLastLeft = kMemoLeft + kSegmentW + 12;
constexpr int kNextLeft = kLastLeft + kRoundButtonW + 4;

// Search bar, placed from the window's right edge.
constexpr int kSearchW = 200;
constexpr int kSearchH = 30;
constexpr int kSearchTop = (kToolbarHeight - kSearchH) / 2;
constexpr int kSearchOffset = 10;
constexpr int kSearchButton = 22;
constexpr int kSearchButtonTop = kSearchTop + (kSearchH - kSearchButton) / 2;
constexpr int kSearchButtonOffset = kSearchOffset + 6;
constexpr int kSearchEditH = 20; // expected height of the borderless keyword box
constexpr int kSearchEditTop = kSearchTop + (kSearchH - kSearchEditH) / 2;
constexpr int kSearchEditOffset = kSearchButtonOffset + kSearchButton + 4;
constexpr int kSearchEditW = kSearchW - (kSearchEditOffset - kSearchOffset) - 14;

// Head bars, splitters and the mini calendar buttons on its head bar.
constexpr int kHeadbarH = 22;
constexpr int kSplitter = 6;
constexpr int kMiniButtonW = 20;
constexpr int kMiniButtonH = 18;
constexpr int kTodayButtonW = 46;
constexpr int kMiniButtonTop = (kHeadbarH - kMiniButtonH) / 2;

// Splash and the login window laid over it (same size, same centre).
constexpr int kSplashW = 600;
constexpr int kSplashH = 360;
constexpr int kSplashRadius = 10;
constexpr int kBandTop = 276; // the dark band that holds the login controls
constexpr QRect kLoginNameEdit{232, 289, 150, 24};
constexpr QRect kPwdEdit{390, 289, 110, 24};
constexpr QRect kAutoLogin{232, 326, 120, 20};
constexpr QRect kLoginButton{508, 288, 76, 26};
constexpr QRect kCancelButton{508, 322, 76, 26};
constexpr QRect kAddUserButton{390, 323, 110, 24};
constexpr QSize kDialogButton{76, 26};

// The colour key of the login window and of the image buttons' BMP pictures.
inline const QColor kColourKey{20, 0, 40};

// Palette.
inline const QColor kCaptionTop{0x2c, 0x57, 0x8e};
inline const QColor kCaptionBottom{0x1a, 0x3d, 0x6b};
inline const QColor kToolbarBottom{0x12, 0x2d, 0x52};
inline const QColor kOutline{0x07, 0x16, 0x2c};
inline const QColor kInactiveTop{0x5d, 0x6d, 0x83};
inline const QColor kInactiveBottom{0x4a, 0x59, 0x6e};
inline const QColor kInactiveOutline{0x2a, 0x34, 0x43};
inline const QColor kAccentTop{0x4a, 0x9c, 0xf2};
inline const QColor kAccentBottom{0x24, 0x6c, 0xcf};
inline const QColor kAccentEdge{0x1a, 0x57, 0xaa};
inline const QColor kInk{0xe6, 0xef, 0xfa};
inline const QColor kInkDim{0x8e, 0xa3, 0xbe};
inline const QColor kPanelInk{0x1b, 0x2d, 0x47};
inline const QColor kBand{0x0b, 0x1b, 0x33};

} // namespace longhorn

/// The frames' sizes: the end pieces' width, the top and bottom frames'
/// heights, and the height of the side pictures.
struct FrameSizes {
    int endWidth;
    int topHeight;
    int middleHeight;
    int bottomHeight;
};

/// Cuts the whole frame, drawn round an empty window, into the eight frame
/// pictures of a main skin (named with "2" for the inactive look); `file`
/// gives a picture's path in the skin's folder.
void WriteFrameCuts(Output& out, const QImage& ring, bool active, FrameSizes sizes,
                    QString (*file)(const QString& name));

/// Draws every picture of the skin, its skin.ini and the splash into the
/// program files (`files` is rooted at resources/files); returns the splash.
QImage MakeLonghornSkin(Output& files);

} // namespace resgen
