// The studio program. The start-up sequence takes over this entry point as the core grows.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/Clock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brivon Tessaron");
    QWidget window;
    window.setObjectName("frmStartUp");
    window.setWindowTitle("Brivon Tessaron " + QString(BRIVON_VERSION));
    auto* layout = new QVBoxLayout(&window);
    auto* step = new QLabel(&window);
    step->setObjectName("lblStep");
    step->setText("Program folder: " + QCoreApplication::applicationDirPath() + "\n" +
                  brivon::Clock::now().toString("dd-MM-yyyy hh:mm:ss"));
    layout->addWidget(step);
    window.resize(480, 120);
    window.show();
    return app.exec();
}
