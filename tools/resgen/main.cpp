// tilvaro_resgen: draws the default main skin, the icons and the reminder
// sounds, and writes them into a source tree:
//
//   tilvaro_resgen <source-root> [--no-sheet]
//
// Pictures go to resources/files (the program folder's read-only part), the
// program icon and desktop entry to resources/, the contact sheet to
// docs/screenshots/. tools/resgen/regenerate.sh builds and runs it.
#include "DaylightSkin.h"
#include "DeskCalSkins.h"
#include "DeskClockSkins.h"
#include "Icons.h"
#include "Painting.h"
#include "Preview.h"
#include "Skin.h"
#include "Sounds.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: tilvaro_resgen <source-root> [--no-sheet]\n");
        return 2;
    }
    const QDir root(args.at(1));
    if (!root.exists(QStringLiteral("resources"))) {
        std::fprintf(stderr, "tilvaro_resgen: %s has no resources/ folder\n",
                     qPrintable(root.absolutePath()));
        return 2;
    }
    const bool sheet = !args.contains(QStringLiteral("--no-sheet"));

    resgen::Output files(root.filePath(QStringLiteral("resources/files")));
    resgen::Output resources(root.filePath(QStringLiteral("resources")));
    resgen::Output docs(root.filePath(QStringLiteral("docs")));

    resgen::MakeLonghornSkin(files);
    resgen::MakeDaylightSkin(files); // tints some of Longhorn's pictures
    resgen::MakeIcons(files, resources);
    resgen::MakeSounds(files);
    resgen::MakeDeskCalSkins(files);
    resgen::MakeDeskClockSkins(files);
    // The placeholders that kept the empty folders in git are not needed now.
    for (const char* keep : {"Res/Sound/.keep", "icon/.keep", "mainskins/.keep"})
        files.remove(QString::fromLatin1(keep));
    const bool readBack = !sheet || resgen::MakeContactSheet(docs, files);

    for (const resgen::Output* out : {&files, &resources, &docs}) {
        for (const QString& f : out->written())
            std::printf("%s\n", qPrintable(QDir(root).relativeFilePath(out->path(f))));
    }
    const bool ok = readBack && files.ok() && resources.ok() && docs.ok();
    return ok ? 0 : 1;
}
