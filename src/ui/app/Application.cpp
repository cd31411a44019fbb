#include "ui/app/Application.h"

#include <QApplication>
#include <QLabel>

namespace tilvaro::ui {

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tilvaro");
    QLabel window("Tilvaro");
    window.setWindowTitle("Tilvaro");
    window.resize(650, 450);
    window.show();
    return app.exec();
}

}  // namespace tilvaro::ui
