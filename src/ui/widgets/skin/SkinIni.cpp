/*
 * Looks up values in a parsed ini file, converting between Qt strings and the std::string the
 * reader takes; readColour builds on readString.
 */
#include "ui/widgets/skin/SkinIni.h"

#include "ui/widgets/common/ColorText.h"

namespace tilvaro::ui {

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
    // A missing key and an unreadable colour both end at the default text; black remains when that
    // names no colour either.
    if (const QColor c = ColorFromText(readString(section, key, defaultText)); c.isValid())
        return c;
    const QColor fallback = ColorFromText(defaultText);
    return fallback.isValid() ? fallback : QColor(Qt::black);
}

} // namespace tilvaro::ui
