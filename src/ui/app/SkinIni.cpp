#include "ui/app/SkinIni.h"

#include <QFile>

#include <cstdint>

namespace tilvaro::ui {

namespace {

std::string lower(QString s)
{
    return s.trimmed().toLower().toStdString();
}

std::string keyOf(const QString& section, const QString& key)
{
    return lower(section) + '\n' + lower(key);
}

bool parseInt(const QString& text, qint64& out)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1Char('$')))
        out = t.mid(1).toLongLong(&ok, 16);
    else
        out = t.toLongLong(&ok, 10);
    return ok;
}

}  // namespace

SkinIni::SkinIni(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString section;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray raw : lines) {
        if (raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            section = line.mid(1, close < 0 ? -1 : close - 1);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const std::string k = keyOf(section, line.left(eq));
        // The first of repeated keys counts, as the system's INI reader does.
        values_.emplace(k, line.mid(eq + 1).toStdString());
    }
}

QString SkinIni::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto it = values_.find(keyOf(section, key));
    return it == values_.end() ? defaultValue : QString::fromStdString(it->second);
}

int SkinIni::readInt(const QString& section, const QString& key, int defaultValue) const
{
    qint64 v = 0;
    if (!parseInt(readString(section, key, QString()), v) || v < INT32_MIN || v > INT32_MAX)
        return defaultValue;
    return static_cast<int>(v);
}

QColor SkinIni::readColour(const QString& section, const QString& key, const QString& defaultText) const
{
    struct Named {
        const char* name;
        quint32 bgr;
    };
    static const Named names[] = {
        {"clblack", 0x000000},      {"clmaroon", 0x000080},   {"clgreen", 0x008000},  {"clolive", 0x008080},
        {"clnavy", 0x800000},       {"clpurple", 0x800080},   {"clteal", 0x808000},   {"clgray", 0x808080},
        {"clsilver", 0xC0C0C0},     {"clred", 0x0000FF},      {"cllime", 0x00FF00},   {"clyellow", 0x00FFFF},
        {"clblue", 0xFF0000},       {"clfuchsia", 0xFF00FF},  {"claqua", 0xFFFF00},   {"clwhite", 0xFFFFFF},
        {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xF0CAA6}, {"clcream", 0xF0FBFF}, {"clmedgray", 0xA4A0A0},
    };
    auto toColour = [&](const QString& text, QColor& out) {
        const std::string t = lower(text);
        for (const Named& n : names) {
            if (t == n.name) {
                out = QColor(n.bgr & 0xFF, (n.bgr >> 8) & 0xFF, (n.bgr >> 16) & 0xFF);
                return true;
            }
        }
        qint64 v = 0;
        if (!parseInt(text, v) || v < 0 || v > 0xFFFFFF)
            return false;
        out = QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
        return true;
    };
    QColor c;
    if (toColour(readString(section, key, defaultText), c))
        return c;
    if (toColour(defaultText, c))
        return c;
    return QColor(Qt::black);
}

}  // namespace tilvaro::ui
