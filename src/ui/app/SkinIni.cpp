/*
 * Reads values out of a skin's ini file and turns colour texts into Qt colours. A colour passes
 * from readColour through readString to ColourFromText, which either resolves it against the
 * application's palette or splits it into its channels. The palette is looked up at each call, so
 * a colour read earlier does not follow a later palette change.
 */
#include "ui/app/SkinIni.h"

#include "core/settings/FontColor.h"

#include <QApplication>
#include <QPalette>

namespace tilvaro::ui {

namespace {

// The system colours by their index, taken from the current palette.
QColor systemColour(int index)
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
    // An index without a case still gets a colour, the window text's, so a system colour never
    // ends up as "no colour".
    default:
        return pal.color(QPalette::WindowText);
    }
}

} // namespace

std::optional<QColor> ColourFromText(const QString& text)
{
    const auto value = TextToColor(text.trimmed().toStdString());
    if (!value)
        return std::nullopt;
    // The low byte is the index: a system colour ending in 05 gives the palette's Base.
    if (IsSystemColor(*value))
        return systemColour(static_cast<int>(*value & 0xFF));
    if (*value == clNone || *value == clDefault)
        return std::nullopt;
    // Red sits in the lowest byte: $00FF8000 gives red 0, green 128, blue 255.
    return QColor(*value & 0xFF, (*value >> 8) & 0xFF, (*value >> 16) & 0xFF);
}

SkinIni::SkinIni(const QString& path) : ini_(path.toStdString())
{
}

QString SkinIni::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto v = ini_.value(section.toStdString(), key.toStdString());
    return v ? QString::fromStdString(*v) : defaultValue;
}

int SkinIni::readInt(const QString& section, const QString& key, int defaultValue) const
{
    return ini_.readInteger(section.toStdString(), key.toStdString(), defaultValue);
}

QColor SkinIni::readColour(const QString& section, const QString& key, const QString& defaultText) const
{
    // A missing key already yields the default text here. The second attempt is for a key whose
    // text names no colour, and black for a default that names none either.
    if (auto c = ColourFromText(readString(section, key, defaultText)))
        return *c;
    return ColourFromText(defaultText).value_or(QColor(Qt::black));
}

} // namespace tilvaro::ui
