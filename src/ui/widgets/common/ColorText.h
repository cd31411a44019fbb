#pragma once
// Colour texts as the calendars, skins and settings store them, as colours.
#include <QColor>
#include <QString>

#include <string>

class QFont;

namespace tilvaro::ui {

/// "clRed", "$00BBGGRR", a decimal number or "#RRGGBB" as a colour. System
/// colours ("clBtnFace") are resolved through the current palette; "clNone",
/// "clDefault" and texts that name no colour give an invalid colour.
QColor ColorFromText(const QString& text);

/// The font string of a font, keeping the colour of the previous string. The
/// height is the character height in pixels, negative, as the string has it
/// (not the line height, which adds the font's leading).
std::string FontTextOf(const QFont& font, const std::string& previous);

} // namespace tilvaro::ui
