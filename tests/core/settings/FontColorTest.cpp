/*
 * Checks how colours and fonts are turned into settings text and back. A colour is one 32-bit
 * number with red in the low byte, then green, then blue; a top byte of FF marks a system colour
 * whose index is in the low byte. Text that is no colour gives no value from TextToColor, while
 * ColorToHtml and StringToFont fall back to black. A font is five fields separated by slashes, the
 * first a colour text and the last a row of style digits.
 */
#include "core/settings/FontColor.h"

#include <gtest/gtest.h>

using namespace tilvaro;

TEST(ColourText, EveryNameReadsAndWritesBothWays)
{
    struct Named {
        const char* name;
        // Reads blue, green, red from left to right, so clRed is 0x0000FF and clBlue 0xFF0000, the
        // reverse of HTML.
        ColorValue value;
    };
    const Named names[] = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"clScrollBar", 0xFF000000},
        {"clBackground", 0xFF000001},
        {"clActiveCaption", 0xFF000002},
        {"clInactiveCaption", 0xFF000003},
        {"clMenu", 0xFF000004},
        {"clWindow", 0xFF000005},
        {"clWindowFrame", 0xFF000006},
        {"clMenuText", 0xFF000007},
        {"clWindowText", 0xFF000008},
        {"clCaptionText", 0xFF000009},
        {"clActiveBorder", 0xFF00000A},
        {"clInactiveBorder", 0xFF00000B},
        {"clAppWorkSpace", 0xFF00000C},
        {"clHighlight", 0xFF00000D},
        {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F},
        {"clBtnShadow", 0xFF000010},
        {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012},
        {"clInactiveCaptionText", 0xFF000013},
        {"clBtnHighlight", 0xFF000014},
        {"cl3DDkShadow", 0xFF000015},
        {"cl3DLight", 0xFF000016},
        {"clInfoText", 0xFF000017},
        {"clInfoBk", 0xFF000018},
        {"clHotLight", 0xFF00001A},
        {"clGradientActiveCaption", 0xFF00001B},
        {"clGradientInactiveCaption", 0xFF00001C},
        {"clMenuHighlight", 0xFF00001D},
        {"clMenuBar", 0xFF00001E},
    };
    for (const Named& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(TextToColor(n.name), n.value);
        // Writing back demands one name for each value: a second name for the same number would
        // pass the read but fail here.
        EXPECT_EQ(ColorToText(n.value), n.name);
    }
}

TEST(ColourText, NumbersAndNonColours)
{
    EXPECT_EQ(ColorToText(0x00A6FFFF), "$00A6FFFF");
    EXPECT_EQ(ColorToText(0xFF000019), "$FF000019"); // system colour 25 has no name
    // Numbers are written with a dollar sign and eight digits, so this one gains two leading
    // zeros.
    EXPECT_EQ(ColorToText(0x123456), "$00123456");
    EXPECT_EQ(TextToColor("$00A6FFFF"), 0x00A6FFFFu);
    EXPECT_EQ(TextToColor("255"), 0x0000FFu);
    // A negative number wraps at 32 bits: 4294967296 - 16777201 = 4278190095, which is 0xFF00000F.
    EXPECT_EQ(TextToColor("-16777201"), 0xFF00000Fu); // clBtnFace as a signed number
    EXPECT_EQ(TextToColor("CLRED"), 0x0000FFu);
    EXPECT_EQ(TextToColor(" clWhite "), 0xFFFFFFu);
    // "No value" has to stay distinct from black, which is 0. "$123456789" has nine digits and
    // does not fit into 32 bits.
    for (const char* bad : {"", "clPink", "red", "$", "$123456789", "#FF0000", "cl"})
        EXPECT_EQ(TextToColor(bad), std::nullopt) << bad;
}

// The bytes are turned round into red, green, blue: $00A6FFFF has blue A6, green FF and red FF and
// becomes #FFFFA6. Blank or unreadable text gives the name clBlack, not a number with #.
TEST(ColourText, ToHtml)
{
    const std::pair<const char*, const char*> cases[] = {
        {"$00A6FFFF", "#FFFFA6"},
        {"clRed", "#FF0000"},
        {"clBlue", "#0000FF"},
        {"clSkyBlue", "#A6CAF0"},
        {"  clMoneyGreen\t", "#C0DCC0"},
        {"clBtnFace", "#0F0000"}, // system colours are not resolved here
        {"16711680", "#0000FF"},
        {"", "clBlack"},
        {"   ", "clBlack"},
        {"no colour", "clBlack"},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(ColorToHtml(text), html) << text;
}

TEST(ColourText, ChannelsResolveSystemColoursThroughTheCallback)
{
    std::vector<int> asked;
    // Answers with three different bytes, so a mixed-up channel shows, and records each index it
    // is asked for.
    const SystemColorResolver resolver = [&](int index) {
        asked.push_back(index);
        return ColorValue{0x00F0E0D0};
    };
    EXPECT_EQ(ColorChannel(0x00A6FFFF, 1, resolver), 0xFF);
    EXPECT_EQ(ColorChannel(0x00A6FFFF, 2, resolver), 0xFF);
    EXPECT_EQ(ColorChannel(0x00A6FFFF, 3, resolver), 0xA6);
    EXPECT_EQ(ColorChannel(0x00123456, 1, resolver), 0x56);
    // Plain colours are split without asking the resolver.
    EXPECT_TRUE(asked.empty());

    const ColorValue btnFace = *TextToColor("clBtnFace");
    EXPECT_EQ(ColorChannel(btnFace, 1, resolver), 0xD0);
    EXPECT_EQ(ColorChannel(btnFace, 2, resolver), 0xE0);
    EXPECT_EQ(ColorChannel(btnFace, 3, resolver), 0xF0);
    // Each of the three calls asks again, with the index 15 from the low byte 0F of clBtnFace;
    // nothing is remembered between calls.
    EXPECT_EQ(asked, (std::vector<int>{15, 15, 15}));

    // The selector is 1 for red, 2 for green and 3 for blue. These others give 255 even though the
    // colour is black.
    for (int selector : {0, 4, -1})
        EXPECT_EQ(ColorChannel(0x000000, selector, resolver), 255);
    EXPECT_EQ(ColorChannel(btnFace, 1, nullptr), 0); // no resolver: black
}

TEST(FontString, ReadsFieldsWithTheirDefaults)
{
    struct Case {
        const char* text;
        FontSpec font;
    };
    // Each field falls back alone. In the "pink" row the first, second and fourth fields are
    // unreadable and become black, -12 and 9, while the name and the style digit still count.
    const Case cases[] = {
        {"clWhite/-16/Tahoma/11/1000", {0xFFFFFF, -16, "Tahoma", 11, {true, false, false, false}}},
        {"clWhite/-16/Tahoma/11/0110", {0xFFFFFF, -16, "Tahoma", 11, {false, true, true, false}}},
        {"clRed/-12", {0x0000FF, -12, "", 9, {}}},
        {"clRed/-20", {0x0000FF, -20, "", 9, {}}},
        {"", {}},
        {"$00A6FFFF/-13/DejaVu Sans/10/0001",
         {0x00A6FFFF, -13, "DejaVu Sans", 10, {false, false, false, true}}},
        {"pink/tall/Face/big/1", {0x000000, -12, "Face", 9, {true, false, false, false}}},
        // The fifth field is the rest of the text; only "1" switches a style on.
        {"clBlack/-12/Tahoma/9/1x1/1", {0x000000, -12, "Tahoma", 9, {true, false, true, false}}},
        {"clBlack/-12//9/", {0x000000, -12, "", 9, {}}},
        {"clNavy", {0x800000, -12, "", 9, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToFont(c.text), c.font) << c.text;
}

// Holds for text already in the written form. Zeros and an empty name are values, not gaps, so
// "clNone/0//0/0010" comes back without defaults put in.
TEST(FontString, WritesWhatItReads)
{
    for (const char* text :
         {"clBlack/-12/Tahoma/9/0000", "clWhite/-16/Tahoma/11/1000", "$00A6FFFF/-13/DejaVu Sans/10/0101",
          "clBtnFace/-11/Noto Sans CJK SC/8/1111", "clNone/0//0/0010"})
        EXPECT_EQ(FontToString(StringToFont(text)), text);
    EXPECT_EQ(FontToString(FontSpec{}), "clBlack/-12//9/0000");
}

TEST(FontString, StyleCharactersAndNumbers)
{
    for (int n = 0; n < 16; ++n) {
        // Bit 0 stands for the first style: n = 5 sets the first and the third and gives "1010".
        const FontStyles s{(n & 1) != 0, (n & 2) != 0, (n & 4) != 0, (n & 8) != 0};
        EXPECT_EQ(FontStyleNumber(s), n);
        const std::string chars = FontStylesToString(s);
        const std::string want{(n & 1) ? '1' : '0', (n & 2) ? '1' : '0', (n & 4) ? '1' : '0',
                               (n & 8) ? '1' : '0'};
        EXPECT_EQ(chars, want);
        EXPECT_EQ(StringToFont("clBlack/-12/A/9/" + chars).styles, s);
    }
}
