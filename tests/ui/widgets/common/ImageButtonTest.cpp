/*
 * Checks a picture button by the look it reports after mouse, focus and state changes, and by its
 * signals, size, position and accessible data. Most tests start from a shown parent holding one
 * button at (10, 10) with a different colour for each look. Entering and leaving are sent straight
 * to the button as events, so the real pointer is not needed, while presses and keys come from
 * QTest.
 */
#include "ui/widgets/common/ImageButton.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

using namespace tilvaro::ui;
using Look = ImageButton::Look;

namespace {

QImage solid(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

void enter(ImageButton& b)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&b, &e);
}

void leave(ImageButton& b)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&b, &e);
}

// The parent owns the button and deletes it when the fixture goes, so b must not be deleted
// separately.
struct Fixture {
    QWidget parent;
    ImageButton* b = new ImageButton(&parent);
    Fixture()
    {
        // No size is set anywhere: the button takes 20 by 10 from its picture, and the tests
        // choose points inside and outside by that.
        b->setPicUp(solid({20, 10}, Qt::red));
        b->setPicHot(solid({20, 10}, Qt::green));
        b->setPicDown(solid({20, 10}, Qt::blue));
        b->setPicDis(solid({20, 10}, Qt::gray));
        parent.resize(100, 100);
        b->move(10, 10);
        parent.show();
    }
};

} // namespace

TEST(ImageButtonTest, LooksFollowTheMouse)
{
    Fixture f;
    ImageButton& b = *f.b;
    QSignalSpy entered(&b, &ImageButton::mouseEntered);
    QSignalSpy left(&b, &ImageButton::mouseLeft);
    QSignalSpy clicked(&b, &ImageButton::clicked);
    EXPECT_EQ(b.shownLook(), Look::Up);
    EXPECT_EQ(b.size(), QSize(20, 10));
    enter(b);
    EXPECT_EQ(b.shownLook(), Look::Hot);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.shownLook(), Look::Down);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(3, 3));
    // The pointer is still over the button after the release, so the look goes back to Hot and not
    // to Up.
    EXPECT_EQ(b.shownLook(), Look::Hot);
    leave(b);
    EXPECT_EQ(b.shownLook(), Look::Up);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ImageButtonTest, LatchedDownKeepsThePressedLook)
{
    Fixture f;
    ImageButton& b = *f.b;
    b.setIsDown(true);
    EXPECT_EQ(b.shownLook(), Look::Down);
    enter(b);
    EXPECT_EQ(b.shownLook(), Look::Down);
    // A release would normally bring back the Hot look; the latch has to outlast it, and only
    // setIsDown(false) ends it.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.shownLook(), Look::Down);
    leave(b);
    EXPECT_EQ(b.shownLook(), Look::Down);
    b.setIsDown(false);
    EXPECT_EQ(b.shownLook(), Look::Up);
}

// This state is separate from the enabled state of QWidget, under which Qt would keep mouse events
// from the button and no click could come.
TEST(ImageButtonTest, DisabledKeepsItsLookButShowsPressAndStillClicks)
{
    Fixture f;
    ImageButton& b = *f.b;
    QSignalSpy clicked(&b, &ImageButton::clicked);
    b.setIsDisabled(true);
    EXPECT_EQ(b.shownLook(), Look::Disabled);
    enter(b);
    EXPECT_EQ(b.shownLook(), Look::Disabled);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.shownLook(), Look::Down);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.shownLook(), Look::Hot);
    // Leaving does not change the look of a disabled button, even after a
    // click showed another one; setting the state again restores it.
    leave(b);
    EXPECT_EQ(b.shownLook(), Look::Hot);
    EXPECT_EQ(clicked.count(), 1);
    // The value is already true, yet the call must have an effect: a setter that returned early on
    // an unchanged value would leave the Hot look standing.
    b.setIsDisabled(true);
    EXPECT_EQ(b.shownLook(), Look::Disabled);
    b.setIsDisabled(false);
    EXPECT_EQ(b.shownLook(), Look::Up);
}

TEST(ImageButtonTest, UnsupportedNeverChangesItsLook)
{
    Fixture f;
    ImageButton& b = *f.b;
    b.setSupported(false);
    enter(b);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.shownLook(), Look::Up);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(3, 3));
    leave(b);
    // The state setters are covered too: neither the latch nor the disabled state may replace the
    // Up look.
    b.setIsDown(true);
    b.setIsDisabled(true);
    EXPECT_EQ(b.shownLook(), Look::Up);
}

TEST(ImageButtonTest, MovesOnePixelWhileHeldAndClicksOnlyWhenReleasedInside)
{
    Fixture f;
    ImageButton& b = *f.b;
    b.setShiftWhenPressed(true);
    QSignalSpy clicked(&b, &ImageButton::clicked);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.pos(), QPoint(11, 11));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.pos(), QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    // x = 40 lies outside the 20 pixel wide button. The release still moves it back from (11, 11)
    // to (10, 10), but adds no click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_EQ(b.pos(), QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ImageButtonTest, OpaquePictureIsKeyedByItsBottomLeftPixel)
{
    // The bottom-left pixel (0, 3) is magenta, so every magenta pixel turns transparent, such as
    // (0, 0) and (7, 3). The one pixel of another colour at (3, 1) stays opaque.
    QImage bmp(8, 4, QImage::Format_RGB32);
    bmp.fill(QColor(255, 0, 255));
    bmp.setPixel(3, 1, qRgb(10, 20, 30));
    const QImage t = TransparentPicture(bmp);
    EXPECT_EQ(qAlpha(t.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(t.pixel(7, 3)), 0);
    EXPECT_EQ(t.pixel(3, 1), qRgb(10, 20, 30));

    // A picture with its own alpha keeps it.
    QImage png(4, 4, QImage::Format_ARGB32);
    png.fill(qRgba(200, 0, 0, 255));
    png.setPixel(1, 1, qRgba(0, 0, 0, 0));
    const QImage u = TransparentPicture(png);
    // This is the bottom-left pixel; had its colour been used as the key, its alpha would be 0
    // here.
    EXPECT_EQ(qAlpha(u.pixel(0, 3)), 255);
    EXPECT_EQ(qAlpha(u.pixel(1, 1)), 0);
}

TEST(ImageButtonTest, LoadsAPictureFileAndIgnoresAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bt_OK.bmp");
    // Saved without an alpha channel, as an ordinary bitmap file.
    ASSERT_TRUE(solid({30, 18}, Qt::darkBlue).convertToFormat(QImage::Format_RGB32).save(path));
    ImageButton b;
    EXPECT_FALSE(b.loadPictureFile(dir.filePath("missing.bmp")));
    EXPECT_TRUE(b.shownPicture().isNull());
    EXPECT_TRUE(b.loadPictureFile(path));
    EXPECT_EQ(b.size(), QSize(30, 18));
}

TEST(ImageButtonTest, ReachableByTabItClicksOnSpaceAndEnterAndShowsItsFocus)
{
    Fixture f;
    ImageButton& b = *f.b;
    QSignalSpy clicked(&b, &ImageButton::clicked);
    // The tool bars' buttons stay out of the Tab chain and ignore keys.
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
    // QTest sends the key straight to the button, focus or not, so it is the button itself that
    // must ignore it.
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 0);

    b.setKeyboardReachable(true);
    EXPECT_EQ(b.focusPolicy(), Qt::TabFocus);
    // Qt gives a widget the focus only in the active window, so the parent is activated first.
    QApplication::setActiveWindow(&f.parent);
    b.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(b.hasFocus());
    EXPECT_EQ(b.shownLook(), Look::Hot);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&b, key);
    // A letter key must not click: the count stays at the three from Space, Return and Enter.
    QTest::keyClick(&b, Qt::Key_A);
    EXPECT_EQ(clicked.count(), 3);
    // The mouse leaving keeps the focused look; the focus leaving ends it.
    enter(b);
    leave(b);
    EXPECT_EQ(b.shownLook(), Look::Hot);
    b.clearFocus();
    EXPECT_EQ(b.shownLook(), Look::Up);
}

// The focus frame shows on a picture of any colour: on a white face and on
// a black one the frame's ring holds pixels far from the face.
TEST(ImageButtonTest, TheFocusFrameShowsOnLightAndDarkPictures)
{
    for (const QColor face : {QColor(Qt::white), QColor(Qt::black), QColor(250, 250, 250)}) {
        Fixture f;
        ImageButton& b = *f.b;
        // An opaque picture loses its bottom-left pixel's colour: that one
        // pixel is another, so the face stays.
        QImage picture = solid({24, 16}, face);
        picture.setPixelColor(0, 15, QColor(1, 2, 3));
        // All three looks get the same picture, so a change of look on focus cannot be mistaken
        // for the frame.
        for (auto set : {&ImageButton::setPicUp, &ImageButton::setPicHot, &ImageButton::setPicDown})
            (b.*set)(picture);
        b.resize(24, 16);
        b.setKeyboardReachable(true);
        QApplication::setActiveWindow(&f.parent);
        b.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b.hasFocus());
        const QImage shot = b.grab().toImage();
        // Lightness runs from 0 to 255: on a white face a pixel counts when it is below 155, on a
        // black one when it is above 100.
        const auto far = [&](int x, int y) {
            const QColor c = shot.pixelColor(x, y);
            return std::abs(c.lightness() - face.lightness()) > 100;
        };
        int ring = 0, inside = 0;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y) {
                // The ring is two pixels wide. A 24 by 16 shot has 384 pixels, 240 of them inside
                // and 144 in the ring, of which more than 40 must stand out.
                const bool edge = x < 2 || y < 2 || x >= shot.width() - 2 || y >= shot.height() - 2;
                (edge ? ring : inside) += far(x, y) ? 1 : 0;
            }
        EXPECT_GT(ring, shot.width() + shot.height()) << face.name().toStdString();
        EXPECT_EQ(inside, 0) << "the picture itself stays as it is";
        b.clearFocus();
        const QImage plain = b.grab().toImage();
        EXPECT_EQ(plain.pixelColor(0, 0).lightness(), face.lightness()) << "no frame without the focus";
    }
}

// A screen reader meets a push button named by what a sighted user reads off
// it (its hint, else its caption), and can press it.
TEST(ImageButtonTest, ScreenReadersSeeANamedButtonTheyCanPress)
{
    Fixture f;
    ImageButton& b = *f.b;
    QSignalSpy clicked(&b, &ImageButton::clicked);
    // Qt's accessibility cache owns this interface, so it is not deleted here.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);

    struct Case {
        QString hint, caption, name, expected;
    };
    const Case cases[] = {
        {"New appointment", "", "", "New appointment"},
        {"<b>Search</b> the items", "", "", "Search the items"},
        {"", "Log in", "", "Log in"},
        {"Hint", "Caption", "", "Hint"},
        {"Hint", "Caption", "Own name", "Own name"},
        {"", "", "", ""},
    };
    // Each case sets all three texts, so nothing is left over from the case before. The same
    // interface is asked every time and must give the current name: an own name comes before the
    // hint, the hint before the caption, and markup is stripped.
    for (const Case& c : cases) {
        b.setToolTip(c.hint);
        b.setFallbackText(c.caption);
        b.setAccessibleName(c.name);
        EXPECT_EQ(a->text(QAccessible::Name), c.expected) << c.hint.toStdString();
    }

    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The click may come during doAction or later from the event loop; both are accepted, but it
    // must be exactly one.
    EXPECT_TRUE(clicked.count() == 1 || clicked.wait(2000));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(a->state().pressed);
    // The pressed state follows the latch, which the action above did not set.
    b.setIsDown(true);
    EXPECT_TRUE(a->state().pressed);
}
