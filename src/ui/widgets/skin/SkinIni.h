#pragma once
// Reading single values of a skin's skin.ini.
#include "core/settings/IniFile.h"

#include <QColor>
#include <QString>

namespace tilvaro::ui {

class SkinIni {
public:
    /// A missing or unreadable file reads as empty: every value is its default.
    explicit SkinIni(const QString& path);
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    /// A colour text ("clWhite", "$00BBGGRR", a decimal number; system colours
    /// resolved through the palette); the default text's colour when the key
    /// is missing or names no colour.
    QColor readColour(const QString& section, const QString& key, const QString& defaultText) const;

private:
    IniFile ini_;
};

} // namespace tilvaro::ui
