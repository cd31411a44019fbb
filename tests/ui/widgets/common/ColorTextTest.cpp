/*
 * Checks how colour texts become a QColor: names, hexadecimal and decimal numbers, and system
 * colours taken from the application's palette.
 */
#include "ui/widgets/common/ColorText.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

using tilvaro::ui::ColorFromText;

TEST(ColorText, ReadsTheStoredColourTexts)
{
    // "$00563412" is read as blue, green, red, so the low byte 0x12 is red; "255" is likewise pure
    // red. "#00FF00" runs red, green, blue instead.
    const struct {
        const char* text;
        QColor expected; // invalid: no colour
    } cases[] = {
        {"clRed", QColor(255, 0, 0)},
        {" clred ", QColor(255, 0, 0)},
        {"$00563412", QColor(0x12, 0x34, 0x56)},
        {"#00FF00", QColor(0, 255, 0)},
        {"255", QColor(255, 0, 0)},
        {"clNone", QColor()},
        {"clDefault", QColor()},
        {"#nothex", QColor()},
        {"nonsense", QColor()},
        {"", QColor()},
    };
    for (const auto& c : cases) {
        const QColor got = ColorFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
        }
    }
}

TEST(ColorText, ResolvesSystemColoursThroughThePalette)
{
    QPalette palette = QApplication::palette();
    // The palette is shared by the whole program, so it is kept here and put back at the end for
    // later tests.
    const QPalette before = palette;
    palette.setColor(QPalette::Button, QColor(0x11, 0x22, 0x33));
    palette.setColor(QPalette::Highlight, QColor(0x44, 0x55, 0x66));
    QApplication::setPalette(palette);
    EXPECT_EQ(ColorFromText("clBtnFace"), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(ColorFromText("clHighlight"), QColor(0x44, 0x55, 0x66));
    QApplication::setPalette(before);
}
