/*
 * Translates colours and fonts between their values and their stored text. One table serves both
 * directions, searched by value for writing and by name for reading, with a number as the
 * fallback. The font functions join and split five fields at slashes and use the colour functions
 * for the first. Text that can't be understood leads to an empty result or a default, which the
 * callers here rely on.
 */
#include "core/settings/FontColor.h"

#include "core/settings/IniFile.h"

#include <cstdio>

namespace tilvaro {

namespace {

struct NamedColor {
    const char* name;
    ColorValue value;
};

// Every name the colour text knows; no two share a value, so the table reads
// both ways.
const NamedColor kNamedColors[] = {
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
    {"clActiveBorder", kSystemColorFlag | 10},
    {"clActiveCaption", kSystemColorFlag | 2},
    {"clAppWorkSpace", kSystemColorFlag | 12},
    {"clBackground", kSystemColorFlag | 1},
    {"clBtnFace", kSystemColorFlag | 15},
    {"clBtnHighlight", kSystemColorFlag | 20},
    {"clBtnShadow", kSystemColorFlag | 16},
    {"clBtnText", kSystemColorFlag | 18},
    {"clCaptionText", kSystemColorFlag | 9},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", kSystemColorFlag | 27},
    {"clGradientInactiveCaption", kSystemColorFlag | 28},
    {"clGrayText", kSystemColorFlag | 17},
    {"clHighlight", kSystemColorFlag | 13},
    {"clHighlightText", kSystemColorFlag | 14},
    {"clHotLight", kSystemColorFlag | 26},
    {"clInactiveBorder", kSystemColorFlag | 11},
    {"clInactiveCaption", kSystemColorFlag | 3},
    {"clInactiveCaptionText", kSystemColorFlag | 19},
    {"clInfoBk", kSystemColorFlag | 24},
    {"clInfoText", kSystemColorFlag | 23},
    {"clMenu", kSystemColorFlag | 4},
    {"clMenuBar", kSystemColorFlag | 30},
    {"clMenuHighlight", kSystemColorFlag | 29},
    {"clMenuText", kSystemColorFlag | 7},
    {"clNone", clNone},
    {"clScrollBar", kSystemColorFlag | 0},
    {"clWindow", kSystemColorFlag | 5},
    {"clWindowFrame", kSystemColorFlag | 6},
    {"clWindowText", kSystemColorFlag | 8},
    {"cl3DDkShadow", kSystemColorFlag | 21},
    {"cl3DLight", kSystemColorFlag | 22},
};

// Strips spaces and tabs only. The result is a view into the caller's text, so it must not outlive
// that text.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string hex8(ColorValue v)
{
    // Eight digits and the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
    return buf;
}

} // namespace

std::string ColorToText(ColorValue c)
{
    // The value must match in all 32 bits. 0x0000FF gives "clRed", while 0x123456 has no name and
    // gives "$00123456".
    for (const NamedColor& n : kNamedColors)
        if (n.value == c)
            return n.name;
    return "$" + hex8(c);
}

std::optional<ColorValue> TextToColor(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    for (const NamedColor& n : kNamedColors)
        if (SameName(t, n.name))
            return n.value;
    // The cast wraps negative numbers into the upper half of the range, where system colours lie:
    // "-16777201" becomes 0xFF00000F, the value of clBtnFace.
    if (const auto v = ParseIniInteger(t))
        return static_cast<ColorValue>(*v);
    return std::nullopt;
}

std::string ColorToHtml(std::string_view colourText)
{
    const std::string_view t = trimBlanks(colourText);
    const auto v = t.empty() ? std::nullopt : TextToColor(t);
    if (!v)
        return "clBlack";
    const std::string h = hex8(*v); // AABBGGRR
    // The value holds red in its lowest byte and HTML wants it first, so the pairs are taken from
    // the back. clRed is "000000FF", which gives "#FF0000"; the top byte is dropped.
    return "#" + h.substr(6, 2) + h.substr(4, 2) + h.substr(2, 2);
}

int ColorChannel(ColorValue colour, int selector, const SystemColorResolver& resolver)
{
    ColorValue rgb = colour;
    // The low byte is the system index, 15 for clBtnFace. clNone and clDefault don't carry the
    // system flag, so their bytes are read as they stand: 255 in each channel for clNone, 0 for
    // clDefault.
    if (IsSystemColor(colour))
        rgb = resolver ? resolver(static_cast<int>(colour & 0xFF)) : clBlack;
    switch (selector) {
    case 1:
        return static_cast<int>(rgb & 0xFF);
    case 2:
        return static_cast<int>((rgb >> 8) & 0xFF);
    case 3:
        return static_cast<int>((rgb >> 16) & 0xFF);
    default:
        return 255;
    }
}

std::string FontStylesToString(const FontStyles& s)
{
    std::string out;
    // StringToFont reads the flags back by position, so this order is part of the stored format.
    for (bool on : {s.bold, s.italic, s.underline, s.strikeout})
        out += on ? '1' : '0';
    return out;
}

int FontStyleNumber(const FontStyles& s)
{
    // Each style has its own bit, so sums stay distinct: bold and underline give 1 + 4 = 5.
    return (s.bold ? 1 : 0) + (s.italic ? 2 : 0) + (s.underline ? 4 : 0) + (s.strikeout ? 8 : 0);
}

std::string FontToString(const FontSpec& f)
{
    return ColorToText(f.color) + "/" + std::to_string(f.height) + "/" + f.face + "/" +
           std::to_string(f.pointSize) + "/" + FontStylesToString(f.styles);
}

FontSpec StringToFont(std::string_view text)
{
    std::string_view fields[5];
    int count = 0;
    std::string_view rest = text;
    // Splits off at most four fields and leaves the remainder for the fifth. "clRed/-12" yields
    // one field here and "-12" as the rest, so two in all; "a/b/c/d/e/f" ends with "e/f".
    while (count < 4) {
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            break;
        fields[count++] = rest.substr(0, slash);
        rest.remove_prefix(slash + 1);
    }
    // An empty text has no fields at all; otherwise the rest is the last one.
    if (!text.empty())
        fields[count++] = rest;

    // Fields that are absent keep the initial values of FontSpec. The value_or fallbacks below
    // cover fields that are present but unreadable, and repeat the same defaults, so both places
    // have to change together.
    FontSpec f;
    if (count > 0)
        f.color = TextToColor(fields[0]).value_or(clBlack);
    if (count > 1)
        f.height = ParseIniInteger(fields[1]).value_or(-12);
    if (count > 2)
        f.face = std::string(fields[2]);
    if (count > 3)
        f.pointSize = ParseIniInteger(fields[3]).value_or(9);
    if (count > 4) {
        const std::string_view st = fields[4];
        bool* const flags[] = {&f.styles.bold, &f.styles.italic, &f.styles.underline, &f.styles.strikeout};
        // Positions past the end of the text count as off, as does any character other than '1':
        // "01" sets italic alone.
        for (size_t i = 0; i < 4; ++i)
            *flags[i] = i < st.size() && st[i] == '1';
    }
    return f;
}

} // namespace tilvaro
