/*
 * Tests that an action tied to a window runs once: at once for a hidden window, after activation
 * for a visible one, or when the wait ends without one. Shown windows carry WA_DontShowOnScreen
 * and the activation is sent by hand, so the result does not hang on a window manager.
 */
#include "ui/widgets/common/AfterActivation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tilvaro::ui;
using namespace std::chrono_literals;

namespace {

// Keeps the event loop turning for the span; a plain sleep would deliver neither timers nor queued
// calls.
void spinFor(std::chrono::milliseconds span)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < span.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(AfterActivation, AHiddenWindowRunsTheActionAtOnce)
{
    QWidget window;
    int runs = 0;
    AfterActivation(window, 10s, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(AfterActivation, AVisibleWindowRunsItOnceAfterItsActivation)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    int runs = 0;
    if (window.isActiveWindow())
        GTEST_SKIP() << "the platform activated the window at once";
    // The wait is far longer than the test, so a run seen below can only come from the activation.
    AfterActivation(window, 10s, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "not before the window manager has activated it";
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(runs, 0) << "only once every other part has seen the activation";
    spinFor(50ms);
    EXPECT_EQ(runs, 1);
    QCoreApplication::sendEvent(&window, &activate);
    spinFor(50ms);
    EXPECT_EQ(runs, 1) << "one activation, one run";
}

TEST(AfterActivation, AWindowNeverActivatedRunsItWhenTheWaitEnds)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    if (window.isActiveWindow())
        GTEST_SKIP() << "the platform activated the window at once";
    int runs = 0;
    AfterActivation(window, 100ms, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    spinFor(300ms);
    EXPECT_EQ(runs, 1);
}

TEST(AfterActivation, AWindowGoneBeforeTheWaitEndsRunsNothing)
{
    int runs = 0;
    {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        if (window.isActiveWindow())
            GTEST_SKIP() << "the platform activated the window at once";
        // The window is destroyed at the end of this scope, normally well before the 50 ms are
        // over.
        AfterActivation(window, 50ms, [&] { ++runs; });
    }
    spinFor(150ms);
    EXPECT_EQ(runs, 0);
}
