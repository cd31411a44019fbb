#include "ui/widgets/common/ColorText.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>
#include <gtest/gtest.h>
#include <string>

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

// The height of a font string is the character height, point size times dots
// per inch over 72, as other programs reading the string take it; the line
// height would make the font grow from one program to the other.
TEST(ColorText, AFontStringHoldsTheCharacterHeightAndKeepsTheColour)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(12);
    f.setBold(true);
    f.setStrikeOut(true);
    const std::string text = tilvaro::ui::FontTextOf(f, "clRed/-99/Tahoma/9/0000");
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const int em = static_cast<int>(std::lround(12 * dpi / 72));
    EXPECT_EQ(text, "clRed/-" + std::to_string(em) + "/DejaVu Sans/12/1001");
}
