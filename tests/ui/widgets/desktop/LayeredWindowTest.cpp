/*
 * Checks the path of a picture from file to screen: LoadImageFile turns a file into a
 * premultiplied image or a small transparent one with a message, PresentLayered gives a window
 * that image's size, shape and overall alpha, and SplashWindow fades such a picture in and out.
 * Fades run to their end inside the call, so the recorded alphas can be compared straight
 * afterwards. Closed splash windows are deleted later, through posted events that the tests
 * deliver by hand.
 */
#include "ui/widgets/desktop/LayeredWindow.h"

#include "ui/widgets/common/MessageBox.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::ui;

namespace {

// Clears the shared message record around each test and offers a temporary folder, so that the
// pictures and damaged files a test writes disappear with it.
class LayeredTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBox::reset();
        MessageBox::setUnattended(true);
    }
    void TearDown() override
    {
        MessageBox::setUnattended(false);
        MessageBox::reset();
    }
    QTemporaryDir dir;
};

// A 40 x 30 picture: a half-transparent disc on a fully transparent ground.
QImage discPicture()
{
    // The painted shape is a 20 x 20 square, x 10 to 29 and y 5 to 24. Tests rely on (20, 15)
    // lying inside it and on (0, 0) and (2, 2) lying outside. Without NoPen an outline would widen
    // it and change the bounds of the window's mask.
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40, 128));
    p.drawRect(10, 5, 20, 20);
    return img;
}

// Delivers pending deleteLater requests for all objects. No event loop runs in these tests, so
// without this call a closed window would stay alive and its QPointer would not turn null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(LayeredTest, MissingOrDamagedPictureShowsTheMessageAndGivesATransparentPicture)
{
    const QString missing = dir.filePath("Splash.png");
    const QString damaged = dir.filePath("bad.png");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closed before loading, so that the buffered bytes are in the file when it is read.
    f.close();
    for (const QString& path : {missing, damaged}) {
        // Cleared for each path, so that the count of one message holds for the missing and the
        // damaged file separately.
        MessageBox::reset();
        const QImage img = LoadImageFile(path);
        EXPECT_EQ(img.size(), QSize(10, 12));
        EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        // (9, 11) is the last pixel of a 10 x 12 picture, so two opposite corners are checked.
        EXPECT_EQ(qAlpha(img.pixel(9, 11)), 0);
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(MessageBox::shown()[0].text, QString::fromUtf8("未找到文件 \"") + path + "\"");
        EXPECT_EQ(MessageBox::shown()[0].kind, MessageKind::Information);
    }
}

TEST_F(LayeredTest, PngAndBmpLoadAsPremultipliedArgb)
{
    const QString png = dir.filePath("a.png");
    const QString bmp = dir.filePath("b.bmp");
    ASSERT_TRUE(discPicture().save(png));
    // RGB32 carries no transparency, so the colour has to come through premultiplying unchanged,
    // with alpha 255 as qRgb sets it.
    QImage opaque(7, 5, QImage::Format_RGB32);
    opaque.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(opaque.save(bmp));
    const QImage a = LoadImageFile(png);
    EXPECT_EQ(a.size(), QSize(40, 30));
    EXPECT_EQ(a.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(a.pixel(20, 15)), 128);
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0);
    const QImage b = LoadImageFile(bmp);
    EXPECT_EQ(b.size(), QSize(7, 5));
    EXPECT_EQ(b.pixel(3, 3), qRgb(1, 2, 3));
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(LayeredTest, PresentTakesTheImageSizeAndCutsAwayTransparentPixels)
{
    LayeredWindow w;
    PresentLayered(&w, discPicture(), 200);
    EXPECT_EQ(w.size(), QSize(40, 30));
    EXPECT_EQ(w.alpha(), 200);
    EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Pixels of alpha 128 belong to the shape; those of alpha 0 are cut away. The bounds are
    // therefore exactly those of the painted square.
    const QRegion shape = w.mask();
    EXPECT_TRUE(shape.contains(QPoint(15, 10)));
    EXPECT_FALSE(shape.contains(QPoint(2, 2)));
    EXPECT_EQ(shape.boundingRect(), QRect(10, 5, 20, 20));
}

// A picture with twice the pixels for a screen of ratio 2 covers the same
// place as its 1x form, and its transparent pixels are cut away there too.
TEST_F(LayeredTest, APictureAtTwiceTheDevicePixelRatioCoversHalfItsPixels)
{
    LayeredWindow w;
    // scaled() uses the fast transformation by default, which keeps the edges hard. The square
    // covers x 20 to 59 in stored pixels, and at ratio 2 the mask has to give it back as x 10 to
    // 29.
    QImage twice = discPicture().scaled(80, 60);
    twice.setDevicePixelRatio(2.0);
    PresentLayered(&w, twice, 255);
    EXPECT_EQ(w.size(), QSize(40, 30));
    EXPECT_EQ(w.picture().devicePixelRatio(), 2.0);
    const QRegion shape = w.mask();
    EXPECT_TRUE(shape.contains(QPoint(15, 10)));
    EXPECT_FALSE(shape.contains(QPoint(2, 2)));
    EXPECT_EQ(shape.boundingRect(), QRect(10, 5, 20, 20));
}

TEST_F(LayeredTest, ConstantAlphaScalesThePixelAlpha)
{
    LayeredWindow w;
    QImage full(20, 20, QImage::Format_ARGB32);
    full.fill(QColor(0, 0, 255, 255));
    // Pixel alpha and window alpha multiply: 255 * 51 / 255 = 51. The tolerance of 1 leaves room
    // for rounding.
    PresentLayered(&w, full, 51);
    w.show();
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NEAR(qAlpha(shot.pixel(10, 10)), 51, 1);
}

TEST_F(LayeredTest, SplashFadesInAndOutInItsSteps)
{
    const QString png = dir.filePath("Splash.png");
    ASSERT_TRUE(discPicture().save(png));
    int trims = 0;
    auto* splash = new SplashWindow(png, false, [&] { ++trims; });
    QPointer<SplashWindow> guard(splash);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash->pos(), CentredOnScreen(QSize(40, 30)));
    splash->showAndFadeIn();
    // Steps of 25 from 1 reach 251, and the last step is cut short to end on 255. That makes
    // twelve alphas, against eleven calls of the callback.
    const std::vector<int> in{1, 26, 51, 76, 101, 126, 151, 176, 201, 226, 251, 255};
    EXPECT_EQ(splash->presentedAlphas(), in);
    EXPECT_EQ(trims, 11);
    EXPECT_TRUE(splash->isVisible());

    // During start-up a click does nothing.
    QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->presentedAlphas().size(), in.size());

    splash->hideWithFadeOut();
    // The record runs on over the window's whole life, so the fade-out is compared as a
    // continuation: 255 - 25 = 230, then down to 5 in ten steps.
    std::vector<int> all = in;
    for (int a : {230, 205, 180, 155, 130, 105, 80, 55, 30, 5})
        all.push_back(a);
    EXPECT_EQ(splash->presentedAlphas(), all);
    EXPECT_FALSE(splash->isVisible());
    // Hiding also lets go of the picture, before the window itself is closed.
    EXPECT_TRUE(splash->picture().isNull());
    splash->close();
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(LayeredTest, AboutWindowFadesOutAndClosesOnClick)
{
    const QString png = dir.filePath("Splash.png");
    ASSERT_TRUE(discPicture().save(png));
    QPointer<SplashWindow> about = new SplashWindow(png, true);
    about->showAndFadeIn();
    QTest::mouseClick(about.data(), Qt::LeftButton, {}, QPoint(20, 15));
    // The click is handled by the window's own code, so the window has to outlive the handler; it
    // goes when the posted deletion is delivered.
    ASSERT_FALSE(about.isNull());
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->presentedAlphas().back(), 5);
    flushDeletes();
    EXPECT_TRUE(about.isNull());
}

// Without a mouse the about window closes from the keyboard, as a dialog
// would; the start-up splash, which closes itself, ignores the keys.
TEST_F(LayeredTest, AboutWindowClosesOnEscapeEnterOrSpace)
{
    const QString png = dir.filePath("Splash.png");
    ASSERT_TRUE(discPicture().save(png));
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QPointer<SplashWindow> about = new SplashWindow(png, true);
        about->showAndFadeIn();
        // A key that is not among the four must leave the window open, otherwise closing on any
        // key would pass too.
        QTest::keyClick(about.data(), Qt::Key_A);
        EXPECT_TRUE(about->isVisible());
        QTest::keyClick(about.data(), key);
        ASSERT_FALSE(about.isNull());
        EXPECT_FALSE(about->isVisible()) << key;
        flushDeletes();
        EXPECT_TRUE(about.isNull()) << key;
    }
    // With false as the second argument the same key leaves the window visible, so the test has to
    // hide and close it itself.
    QPointer<SplashWindow> splash = new SplashWindow(png, false);
    splash->showAndFadeIn();
    QTest::keyClick(splash.data(), Qt::Key_Escape);
    EXPECT_TRUE(splash->isVisible());
    splash->hideWithFadeOut();
    splash->close();
    flushDeletes();
}

TEST_F(LayeredTest, SplashWithoutItsPictureStillShowsAndSaysWhatIsMissing)
{
    QPointer<SplashWindow> splash = new SplashWindow(dir.filePath("nope/Splash.png"), false);
    // The message comes from the constructor, before anything is shown. The window then runs
    // through its fades with the 10 x 12 transparent picture that LoadImageFile gives for a
    // missing file.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    splash->showAndFadeIn();
    EXPECT_EQ(splash->size(), QSize(10, 12));
    splash->hideWithFadeOut();
    splash->close();
    flushDeletes();
}
