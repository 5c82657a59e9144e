// The internet file updater: its one window is the program. Started by the studio without
// arguments, hidden when BRIVON_START_MINIMIZED is set (only the tray icon remains).
#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "companions/updater/frmMain.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPicture.h"
#include "core/TerminationSignals.h"
#include "shell/SharedDialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Internet Updater"));
    QApplication::setWindowIcon(QIcon(brivon::programPicture(64)));
    // The window hides itself into the notification area: only its unload ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    brivon::InstallSharedDialogs();
    // A system shutdown or a service stop ends it as its own exit does, from the first moment.
    brivon::EndOnTerminationSignals([] { brivon::frmMain::instance()->endOnSignal(); });
    QTimer::singleShot(0, &app, [] {
        brivon::frmMain* window = brivon::frmMain::instance();
        QObject::connect(window, &brivon::frmMain::unloaded, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window->Form_Load();
        if (brivon::ProgramEnded()) return;
        window->show();
        if (qEnvironmentVariableIntValue("BRIVON_START_MINIMIZED") == 1) window->showMinimized();
    });
    return app.exec();
}
