// Writes the tray icon's picture for a day at a size, as the program draws
// it, so the whole-process tests can tell which day an embedded icon shows.
//
//   tilvaro_tray_icon DAY SIZE OUT.png
#include "ui/tray/TrayDayIcon.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: tilvaro_tray_icon DAY SIZE OUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int day = QString::fromLocal8Bit(argv[1]).toInt();
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (day < 1 || day > 31 || size < 1 || size > 1024)
        return 2;
    return tilvaro::ui::DrawDayIcon(day, size).save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
