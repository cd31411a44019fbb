/*
 * Checks where a balloon opens, which way its arrow points and what closes it. A BalloonControl
 * holds the settings and makes a new BalloonTip at each showing; the horizontal and vertical
 * choices give both the point it aims at and the arrow position. Closed balloons free themselves
 * through the event loop, so the tests hold them in QPointer and wait for null.
 */
#include "ui/widgets/common/BalloonTip.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tilvaro::ui;

namespace {

// The screen point the arrow's tip touches: the triangle's corner that lies
// on the window's edge.
QPoint tipOf(const BalloonTip& tip)
{
    // Positions 0 and 1 put the balloon above the point and 2 and 3 below it, so a different
    // corner of the triangle touches the edge. The corner is relative to the window; adding the
    // window's position gives screen coordinates.
    const QPolygon t = BalloonTriangle(tip.arrowPosition(), tip.size());
    const QPoint local = (tip.arrowPosition() == 2 || tip.arrowPosition() == 3) ? t[0] : t[1];
    return tip.pos() + local;
}

} // namespace

TEST(BalloonTip, ArrowPositionTable)
{
    using H = BalloonHoriz;
    using V = BalloonVert;
    const struct {
        H h;
        V v;
        int arrow;
    } cases[] = {
        {H::blnLeft, V::blnTop, 0},   {H::blnLeft, V::blnCenter, 2},   {H::blnLeft, V::blnBottom, 2},
        {H::blnMiddle, V::blnTop, 0}, {H::blnMiddle, V::blnCenter, 3}, {H::blnMiddle, V::blnBottom, 3},
        {H::blnRight, V::blnTop, 1},  {H::blnRight, V::blnCenter, 1},  {H::blnRight, V::blnBottom, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BalloonArrowPosition(c.h, c.v), c.arrow) << int(c.h) << "," << int(c.v);
    // The odd sizes show the rounding: the middle is 100 + 25.5, taken up to 126, and 200 + 10.5,
    // taken up to 211. The far corner is left plus width, 151, one more than QRect::right() would
    // give.
    const QRect r(100, 200, 51, 21);
    EXPECT_EQ(BalloonAnchor(r, H::blnLeft, V::blnTop), QPoint(100, 200));
    EXPECT_EQ(BalloonAnchor(r, H::blnMiddle, V::blnCenter), QPoint(126, 211));
    EXPECT_EQ(BalloonAnchor(r, H::blnRight, V::blnBottom), QPoint(151, 221));
}

TEST(BalloonTip, OpensWhereItPointsAndClosesByItself)
{
    QLineEdit box;
    box.setGeometry(300, 300, 160, 22);
    box.show();
    BalloonControl control(&box);
    control.Control = &box;
    control.Title = QStringLiteral("Search");
    control.Text = {QStringLiteral("  Type a word "), QStringLiteral("then press Enter  ")};
    // Without an animation the balloon can be checked right after the call.
    control.AnimationType = BalloonAnimation::baNone;

    struct Case {
        BalloonHoriz h;
        BalloonVert v;
        QPoint at;
        bool above;
        bool extendsLeft;
    };
    const Case cases[] = {
        // The search hint: above the box, arrow near its right end, at the box's top-left.
        {BalloonHoriz::blnLeft, BalloonVert::blnTop, QPoint(300, 300), true, true},
        // Centre of the left edge: below the point, extending to the left.
        {BalloonHoriz::blnLeft, BalloonVert::blnCenter, QPoint(300, 311), false, true},
        {BalloonHoriz::blnRight, BalloonVert::blnTop, QPoint(460, 300), true, false},
        {BalloonHoriz::blnRight, BalloonVert::blnBottom, QPoint(460, 322), false, false},
    };
    for (const Case& c : cases) {
        control.Horizontal = c.h;
        control.Vertical = c.v;
        BalloonTip* tip = control.ShowAtControl();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isVisible());
        EXPECT_EQ(tipOf(*tip), c.at);
        EXPECT_EQ(tip->geometry().bottom() < c.at.y(), c.above);
        EXPECT_EQ(tip->geometry().center().x() < c.at.x(), c.extendsLeft);
        // Trimming applies to the joined text, so the space before the line break stays.
        EXPECT_EQ(tip->text(), "Type a word \nthen press Enter"); // joined, trimmed
        EXPECT_EQ(tip->title(), "Search");
        // A balloon must not take the activation, or typing in the box it explains would be
        // interrupted.
        EXPECT_FALSE(tip->isActiveWindow());
    }
    // Each showing added a balloon and left the earlier ones open, hence four. The second call
    // finds none, so closed balloons are off the count at once, even if not yet freed.
    EXPECT_EQ(BalloonControl::CloseAllBalloons(), 4);
    EXPECT_EQ(BalloonControl::CloseAllBalloons(), 0);

    // The time-out closes and frees a balloon; so does a click.
    control.Duration = 50;
    QPointer<BalloonTip> timed = control.ShowAtControl();
    QTRY_VERIFY_WITH_TIMEOUT(timed.isNull(), 2000);
    control.Duration = 0;
    QPointer<BalloonTip> clicked = control.ShowAtControl();
    // Twice the time-out used just before, so a Duration of 0 that still closed the balloon that
    // soon would be caught.
    QTest::qWait(100);
    ASSERT_FALSE(clicked.isNull()); // no time-out: stays
    QTest::mouseClick(clicked.data(), Qt::LeftButton, {},
                      QPoint(clicked->width() / 2, clicked->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(clicked.isNull(), 2000);
}

TEST(BalloonTip, AllCloseWhenTheProgramIsNoLongerActive)
{
    QWidget owner;
    BalloonControl control(&owner);
    control.AnimationType = BalloonAnimation::baNone;
    control.Title = QStringLiteral("t");
    control.Text = {QStringLiteral("x")};
    QPointer<BalloonTip> a = control.ShowAtRect(QRect(10, 10, 5, 5));
    QPointer<BalloonTip> b = control.ShowAtRect(QRect(100, 100, 5, 5));
    // Sends the signal Qt gives when the program loses the foreground; both balloons must go, not
    // just the latest.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QTRY_VERIFY_WITH_TIMEOUT(a.isNull() && b.isNull(), 2000);
}
