// The backup module: its one window is the program. Started by the studio without arguments,
// hidden when BRIVON_START_MINIMIZED is set (only the tray icon, or the task bar entry, remains).
#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "companions/backup/frmBackup.h"
#include "core/EnvironmentChecks.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPicture.h"
#include "core/TerminationSignals.h"
#include "shell/SharedDialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Tessaron Backup"));
    QApplication::setWindowIcon(QIcon(brivon::programPicture(64)));
    // The window hides itself: only the terminate label or the close request ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // A second copy ends at once, silently.
    if (brivon::PreviousInstanceRunning()) return 0;
    brivon::ListenForLaterInstances();
    brivon::InstallSharedDialogs();
    // A system shutdown or a service stop ends it as its own exit does, from the first moment.
    brivon::EndOnTerminationSignals([] { brivon::frmBackup::instance()->endWhenIdle(); });
    QTimer::singleShot(0, &app, [] {
        brivon::frmBackup* window = brivon::frmBackup::instance();
        window->Form_Load();
        if (brivon::ProgramEnded()) return;
        window->show();
        if (qEnvironmentVariableIntValue("BRIVON_START_MINIMIZED") == 1) window->showMinimized();
    });
    return app.exec();
}
