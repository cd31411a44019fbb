#pragma once
// Colour texts as the calendars, skins and settings store them, as colours.
#include <QColor>
#include <QString>

namespace tilvaro::ui {

/// "clRed", "$00BBGGRR", a decimal number or "#RRGGBB" as a colour. System
/// colours ("clBtnFace") are resolved through the current palette; "clNone",
/// "clDefault" and texts that name no colour give an invalid colour.
QColor ColorFromText(const QString& text);

} // namespace tilvaro::ui
