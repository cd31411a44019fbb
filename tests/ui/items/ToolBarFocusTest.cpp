// The todo and notes panels by the keyboard alone: Tab reaches every button
// of their tool bars.
#include "ItemsTestHost.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tilvaro;
using namespace tilvaro::test;

namespace {

// The tool bar buttons the focus meets going round the window by Tab.
QStringList ButtonsTabMeets(QToolBar* bar)
{
    QStringList met;
    for (int i = 0; i < 60; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            break;
        if (f->parentWidget() == bar)
            if (auto* b = qobject_cast<QToolButton*>(f))
                if (!met.contains(b->toolTip()))
                    met << b->toolTip();
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return met;
}

QStringList ShownButtons(QToolBar* bar)
{
    QStringList out;
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && b->isEnabled()) // a disabled one takes no focus
            out << b->toolTip();
    return out;
}

} // namespace

TEST(ToolBarFocus, TabReachesEveryToolBarButtonOfBothPanels)
{
    for (int panel : {2, 3}) {
        TestHost h;
        h.show(panel);
        QApplication::setActiveWindow(&h.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
        QToolBar* bar = panel == 2 ? h.todo->toolBar() : h.notes->toolBar();
        QWidget* start = panel == 2 ? static_cast<QWidget*>(h.todo->view()) : h.notes->list();
        start->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(start->hasFocus());
        const QStringList shown = ShownButtons(bar);
        ASSERT_GE(shown.size(), 4) << panel;
        QStringList met = ButtonsTabMeets(bar);
        met.sort();
        QStringList want = shown;
        want.sort();
        EXPECT_EQ(met, want) << panel;
    }
}

// The focused button is framed in a colour of its own; the others are not.
TEST(ToolBarFocus, TheFocusedButtonIsFramed)
{
    TestHost h;
    h.show(2);
    QApplication::setActiveWindow(&h.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    QToolBar* bar = h.todo->toolBar();
    QList<QToolButton*> buttons;
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && b->isEnabled())
            buttons << b;
    ASSERT_GE(buttons.size(), 2);
    const QColor frame(0x1F, 0x5F, 0xB5);
    const auto framed = [&](QToolButton* b) {
        const QImage img = b->grab().toImage();
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, 0) == frame || img.pixelColor(x, 1) == frame ? 1 : 0;
        return n > img.width() / 2;
    };
    buttons[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(buttons[0]->hasFocus());
    EXPECT_TRUE(framed(buttons[0]));
    EXPECT_FALSE(framed(buttons[1]));
}
