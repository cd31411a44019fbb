#include "ui/widgets/common/ColorText.h"

#include "core/settings/FontColor.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QPalette>

namespace tilvaro::ui {

namespace {

// The system colours by their index, taken from the current palette.
QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: // clWindow
        return pal.color(QPalette::Base);
    case 8: // clWindowText
    case 7: // clMenuText
        return pal.color(QPalette::Text);
    case 13: // clHighlight
        return pal.color(QPalette::Highlight);
    case 14: // clHighlightText
        return pal.color(QPalette::HighlightedText);
    case 15: // clBtnFace
    case 4:  // clMenu
        return pal.color(QPalette::Button);
    case 16: // clBtnShadow
        return pal.color(QPalette::Dark);
    case 17: // clGrayText
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // clBtnText
        return pal.color(QPalette::ButtonText);
    case 20: // clBtnHighlight
        return pal.color(QPalette::Light);
    case 23: // clInfoText
        return pal.color(QPalette::ToolTipText);
    case 24: // clInfoBk
        return pal.color(QPalette::ToolTipBase);
    // An index without a case of its own still gives a valid colour, the window text.
    default:
        return pal.color(QPalette::WindowText);
    }
}

// Packs red into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives
// 0x0080FF. Alpha is dropped.
ColorValue valueOf(const QColor& c)
{
    return static_cast<ColorValue>(c.red()) | (static_cast<ColorValue>(c.green()) << 8) |
           (static_cast<ColorValue>(c.blue()) << 16);
}

} // namespace

QColor ColorFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'#')) {
        const QColor c = QColor::fromString(t);
        return c.isValid() ? c : QColor();
    }
    const auto value = TextToColor(t.toStdString());
    // These two values stand for no fixed colour, so they leave before any channel is computed.
    if (!value || *value == clNone || *value == clDefault)
        return {};
    const SystemColorResolver palette = [](int index) { return valueOf(systemColor(index)); };
    return QColor(ColorChannel(*value, 1, palette), ColorChannel(*value, 2, palette),
                  ColorChannel(*value, 3, palette));
}

std::string FontTextOf(const QFont& font, const std::string& previous)
{
    FontSpec spec = StringToFont(previous);
    spec.face = font.family().toStdString();
    if (font.pointSize() > 0)
        spec.pointSize = font.pointSize();
    // The pixel size of the em, point size times dots per inch over 72, as a
    // negative height means it; QFontMetrics::height() would add the leading.
    spec.height = -QFontInfo(font).pixelSize();
    spec.styles = FontStyles{font.bold(), font.italic(), font.underline(), font.strikeOut()};
    return FontToString(spec);
}

} // namespace tilvaro::ui
