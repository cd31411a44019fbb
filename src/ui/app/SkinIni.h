#pragma once
// Reading single values of a skin's skin.ini.
#include <QColor>
#include <QString>

#include <map>
#include <string>

namespace tilvaro::ui {

class SkinIni {
public:
    /// A missing or unreadable file reads as empty: every value is its default.
    explicit SkinIni(const QString& path);
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    /// A colour text ("clWhite", "$00BBGGRR", a decimal number); the default
    /// text's colour when the key is missing or names no colour.
    QColor readColour(const QString& section, const QString& key, const QString& defaultText) const;

private:
    std::map<std::string, std::string> values_; // "section\nkey" in lower case
};

}  // namespace tilvaro::ui
