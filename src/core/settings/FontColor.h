#pragma once
// The two text forms in which fonts and colours are stored (config.ini, the
// notes): the colour text and the font string.
//
// A colour value is 32 bits in the toolkit's layout: 00BBGGRR for a plain
// colour; 0x1FFFFFFF for "clNone"; 0x20000000 for "clDefault"; 0xFF000000 plus
// an index for a system colour, which only the user interface can resolve.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tilvaro {

using ColorValue = uint32_t;

inline constexpr ColorValue clBlack = 0x000000;
inline constexpr ColorValue clWhite = 0xFFFFFF;
inline constexpr ColorValue clRed = 0x0000FF;
inline constexpr ColorValue clNone = 0x1FFFFFFF;
inline constexpr ColorValue clDefault = 0x20000000;
inline constexpr ColorValue kSystemColorFlag = 0xFF000000;

/// True for a system colour (0xFF000000 plus an index).
inline bool IsSystemColor(ColorValue c)
{
    return (c & 0xFF000000u) == kSystemColorFlag;
}

/// The name of the colour when it has one (the fixed colours, "clNone",
/// "clDefault", the system colours), else "$" and 8 upper-case hexadecimal
/// digits.
std::string ColorToText(ColorValue c);
/// A colour name (any letter case) or an integer (decimal, or "$" and
/// hexadecimal); nothing when the text is neither.
std::optional<ColorValue> TextToColor(std::string_view text);

/// "#RRGGBB" of a colour text; "clBlack" for an empty text or one that names
/// no colour. System colours are not resolved: "clBtnFace" gives "#0F0000".
std::string ColorToHtml(std::string_view colourText);

/// The colour (00BBGGRR) of the operating system's colour with that index.
using SystemColorResolver = std::function<ColorValue(int sysIndex)>;

/// The red (selector 1), green (2) or blue (3) byte of a colour, system
/// colours resolved through the resolver (black when there is none); any other
/// selector gives 255.
int ColorChannel(ColorValue colour, int selector, const SystemColorResolver& resolver);

struct FontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const FontStyles&) const = default;
};

/// A font as the font string describes it. `height` (negative: character
/// height in pixels) and `pointSize` both come from the string; a font built
/// from it takes the point size, which is applied last.
struct FontSpec {
    ColorValue color = clBlack;
    int height = -12;
    std::string face;
    int pointSize = 9;
    FontStyles styles;
    bool operator==(const FontSpec&) const = default;
};

/// Four characters "1"/"0": bold, italic, underline, strike-out.
std::string FontStylesToString(const FontStyles& s);
/// Bold 1 + italic 2 + underline 4 + strike-out 8.
int FontStyleNumber(const FontStyles& s);

/// colour text/height/face/point size/styles, e.g. "clBlack/-12/Tahoma/9/0000".
std::string FontToString(const FontSpec& f);
/// Never fails: a missing or bad field takes its default (clBlack, -12, empty
/// face, 9, no style). The fifth field is the rest of the text.
FontSpec StringToFont(std::string_view text);

} // namespace tilvaro
