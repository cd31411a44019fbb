#include "ui/widgets/skin/FrameLayout.h"

#include "ui/widgets/skin/SkinIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

using namespace tilvaro::ui;

namespace {

// Pictures as large as the default skin's: end pieces and side frames 10
// wide, a caption 36 high, a bottom frame 14 high.
FramePictureSizes skinSizes()
{
    FramePictureSizes s;
    s.leftTop = s.rightTop = QSize(10, 36);
    s.leftBottom = s.rightBottom = QSize(10, 14);
    s.leftMiddle = s.rightMiddle = QSize(10, 2400);
    s.minimize = s.maximize = QSize(30, 20);
    s.close = QSize(42, 20);
    s.corner = QSize(12, 8);
    return s;
}

FrameLayout skinLayout(bool buttonsOnRight)
{
    FrameKeys k;
    k.buttonTop = 11;
    k.buttonsOnRight = buttonsOnRight;
    k.buttonOffset = 14;
    k.buttonSpace = 1;
    k.cornerTop = 0;
    k.cornerOffset = 8;
    return FrameLayout(k, skinSizes());
}

// A window whose content is 650 x 450: 670 x 500 with its frames.
const QSize kOuter(670, 500);

} // namespace

TEST(FrameLayout, FramesStandAroundTheContent)
{
    const FrameLayout l = skinLayout(true);
    EXPECT_EQ(l.margins(), QMargins(10, 36, 10, 14));
    EXPECT_EQ(l.topFrame(kOuter), QRect(0, 0, 670, 36));
    EXPECT_EQ(l.bottomFrame(kOuter), QRect(0, 486, 670, 14));
    EXPECT_EQ(l.leftFrame(kOuter), QRect(0, 36, 10, 450));
    EXPECT_EQ(l.rightFrame(kOuter), QRect(660, 36, 10, 450));
    // The corner lies `offset` from the bottom frame's right end, `top` down.
    EXPECT_EQ(l.corner(kOuter), QRect(650, 486, 12, 8));
}

TEST(FrameLayout, EndPiecesWiderThanTheSidesOverhangThem)
{
    FramePictureSizes s = skinSizes();
    s.leftTop = QSize(16, 36);
    s.rightBottom = QSize(14, 14);
    const FrameLayout l(FrameKeys{}, s);
    EXPECT_EQ(l.margins(), QMargins(16, 36, 14, 14));
    const QSize outer(650 + 30, 500);
    EXPECT_EQ(l.topFrame(outer), QRect(0, 0, 650 + 16 + 10, 36));
    EXPECT_EQ(l.leftFrame(outer), QRect(6, 36, 10, 450));
    EXPECT_EQ(l.bottomFrame(outer), QRect(6, 486, 650 + 10 + 14, 14));
}

TEST(FrameLayout, ButtonsFromTheRightOrTheLeftEnd)
{
    struct Case {
        bool onRight;
        FrameButton button;
        QRect expected;
    };
    const Case cases[] = {
        // Close `offset` from the right end, the others `middle_space` apart.
        {true, FrameButton::Close, QRect(670 - 42 - 14, 11, 42, 20)},
        {true, FrameButton::Maximize, QRect(614 - 1 - 30, 11, 30, 20)},
        {true, FrameButton::Minimize, QRect(583 - 1 - 30, 11, 30, 20)},
        // Minimise, maximise, close from the left end.
        {false, FrameButton::Minimize, QRect(14, 11, 30, 20)},
        {false, FrameButton::Maximize, QRect(14 + 30 + 1, 11, 30, 20)},
        {false, FrameButton::Close, QRect(45 + 30 + 1, 11, 42, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skinLayout(c.onRight).button(c.button, kOuter), c.expected)
            << "on right " << c.onRight << ", button " << static_cast<int>(c.button);
    }
}

TEST(FrameLayout, WhatAPressHits)
{
    struct Case {
        bool onRight;
        bool maximized;
        QPoint at;
        FramePart expected;
    };
    using P = FramePart;
    const Case cases[] = {
        // The top frame's upper nine pixels resize, the rest moves.
        {true, false, {100, 0}, P::TopEdge},
        {true, false, {100, 8}, P::TopEdge},
        {true, false, {100, 9}, P::Caption},
        {true, false, {100, 35}, P::Caption},
        {true, false, {0, 0}, P::TopEdge},
        // The buttons, and the gap between two of them.
        {true, false, {620, 15}, P::Close},
        {true, false, {590, 15}, P::Maximize},
        {true, false, {560, 15}, P::Minimize},
        {true, false, {613, 15}, P::Caption},
        {false, false, {20, 15}, P::Minimize},
        {false, false, {50, 15}, P::Maximize},
        {false, false, {80, 15}, P::Close},
        {false, false, {620, 15}, P::Caption},
        // Side frames: nine pixels along their outer edges.
        {true, false, {0, 200}, P::LeftEdge},
        {true, false, {8, 200}, P::LeftEdge},
        {true, false, {9, 200}, P::None},
        {true, false, {669, 200}, P::RightEdge},
        {true, false, {661, 200}, P::RightEdge},
        {true, false, {660, 200}, P::None},
        // The bottom frame resizes anywhere; its corner both ways.
        {true, false, {300, 486}, P::BottomEdge},
        {true, false, {300, 499}, P::BottomEdge},
        {true, false, {649, 490}, P::BottomEdge},
        {true, false, {650, 486}, P::Corner},
        {true, false, {661, 493}, P::Corner},
        {true, false, {665, 495}, P::BottomEdge},
        // The content is the window's own.
        {true, false, {300, 200}, P::None},
        {true, false, {10, 36}, P::None},
        // Maximised: the buttons and the caption only.
        {true, true, {100, 3}, P::Caption},
        {true, true, {620, 15}, P::Close},
        {true, true, {3, 200}, P::None},
        {true, true, {669, 200}, P::None},
        {true, true, {300, 490}, P::None},
        {true, true, {655, 490}, P::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skinLayout(c.onRight).hitTest(c.at, kOuter, c.maximized), c.expected)
            << "at " << c.at.x() << "," << c.at.y() << " on right " << c.onRight << " maximised "
            << c.maximized;
    }
}

TEST(FrameLayout, MaximisedTheFramesOverlapTheScreenEdgesByTheCuts)
{
    const FrameLayout l = skinLayout(true);
    struct Case {
        QRect workArea;
        tilvaro::FrameInsets cuts; // left, right, top, bottom
        QRect content;
    };
    const Case cases[] = {
        // left = frame width - cut, top = frame height - cut, and the width
        // and height so that the cut parts of the other frames leave the area.
        {QRect(0, 0, 1280, 800), {10, 10, 6, 14}, QRect(0, 30, 1280, 770)},
        {QRect(100, 50, 1000, 700), {12, 12, 5, 10}, QRect(98, 81, 1004, 665)},
        {QRect(0, 0, 1280, 800), {0, 0, 0, 0}, QRect(10, 36, 1260, 750)},
    };
    for (const Case& c : cases) {
        const QRect content = l.maximizedContent(c.workArea, c.cuts);
        EXPECT_EQ(content, c.content);
        // The window with its frames then reaches past each edge by its cut.
        EXPECT_EQ(content.marginsAdded(l.margins()),
                  c.workArea.adjusted(-c.cuts.left, -c.cuts.top, c.cuts.right, c.cuts.bottom));
    }
}

TEST(FrameLayout, DraggingTheFrames)
{
    const QRect start(230, 70, 650, 450);
    struct Case {
        FramePart part;
        QPoint delta;
        std::optional<QRect> expected;
    };
    using P = FramePart;
    const Case cases[] = {
        {P::Caption, {100, 60}, QRect(330, 130, 650, 450)},
        {P::LeftEdge, {-50, 9}, QRect(180, 70, 700, 450)},
        {P::LeftEdge, {100, 0}, QRect(330, 70, 550, 450)},
        // The left edge stops above 506 pixels: 507 is the last width taken.
        {P::LeftEdge, {143, 0}, QRect(373, 70, 507, 450)},
        {P::LeftEdge, {144, 0}, std::nullopt},
        {P::LeftEdge, {400, 0}, std::nullopt},
        {P::TopEdge, {5, -40}, QRect(230, 30, 650, 490)},
        // The other edges stop at the minimum size, 300 x 250.
        {P::TopEdge, {0, 300}, QRect(230, 270, 650, 250)},
        {P::RightEdge, {50, 7}, QRect(230, 70, 700, 450)},
        {P::RightEdge, {-500, 0}, QRect(230, 70, 300, 450)},
        {P::BottomEdge, {7, 30}, QRect(230, 70, 650, 480)},
        {P::BottomEdge, {0, -400}, QRect(230, 70, 650, 250)},
        {P::Corner, {80, 50}, QRect(230, 70, 730, 500)},
        {P::Corner, {-1000, -1000}, QRect(230, 70, 300, 250)},
        {P::Close, {10, 10}, std::nullopt},
        {P::None, {10, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameLayout::dragged(start, c.part, c.delta), c.expected)
            << "part " << static_cast<int>(c.part) << " by " << c.delta.x() << "," << c.delta.y();
    }
}

TEST(FrameLayout, ReadsTheFrameKeysOfASkin)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[FORM]\nmiddleIsSwitchPic=0\n[Botton]\ntop=4\npos_right=0\n offset = 6\nmiddle_space=2\n"
                "[corner]\ntop=1\noffset=3\n");
    }
    const FrameKeys k = ReadFrameKeys(SkinIni(path));
    EXPECT_EQ(k.buttonTop, 4);
    EXPECT_FALSE(k.buttonsOnRight);
    EXPECT_EQ(k.buttonOffset, 6);
    EXPECT_EQ(k.buttonSpace, 2);
    EXPECT_EQ(k.cornerTop, 1);
    EXPECT_EQ(k.cornerOffset, 3);
    EXPECT_FALSE(k.stretchMiddle);
    // A skin without the keys gets the defaults of the table.
    const FrameKeys d = ReadFrameKeys(SkinIni(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(d.buttonTop, 10);
    EXPECT_TRUE(d.buttonsOnRight);
    EXPECT_EQ(d.buttonOffset, 10);
    EXPECT_EQ(d.buttonSpace, 3);
    EXPECT_EQ(d.cornerTop, 0);
    EXPECT_EQ(d.cornerOffset, 5);
    EXPECT_TRUE(d.stretchMiddle);
}
