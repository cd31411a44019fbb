// The floor of a start-up: an empty Qt Widgets window of the main window's
// size, shown and then the process ended, to measure exec to mapped for a Qt 6
// program that does nothing else (bench/process/startup_time.sh).
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty window"));
    window.resize(650, 450);
    window.show();
    // Ends once the first picture was handed to the server; the script
    // also ends it when it has seen the map.
    QTimer::singleShot(2000, &app, &QApplication::quit);
    return app.exec();
}
