// The studio program: its entry point wires the subsystems this program holds into the start-up
// and then runs the start-up sequence on the event loop.
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include "StartupSummaryWindow.h"
#include "audio/BASS_BrivonEngine.h"
#include "audio/frmStudio_InstantJinglesEditor.h"
#include "audio/frmVoiceRecorder.h"
#include "core/AppInfo.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/frmErrorList.h"
#include "data/Connections.h"
#include "onair/OnAirInstall.h"
#include "shell/NavigationShell.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/SharedDialogs.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"

namespace {

QIcon programIcon() {
    QPixmap pix(64, 64);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 96, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 60, 60);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("BT"));
    return QIcon(pix);
}

void wireSubsystems() {
    using namespace brivon;
    InstallSharedDialogs();
    InstallNavigationShell();
    onair::InstallOnAir();
    setPropertiesMessageHandler(
        [](const QString& text) { ShowMessageBox(text, App::title(), MsgIcon::Critical); });
    auto mainDatabase = []() -> db::Connection* {
        return MainConnection().isOpen() ? &MainConnection() : nullptr;
    };
    setProblemsDatabase(mainDatabase);
    frmErrorList::setDatabase(mainDatabase);
    frmVoiceRecorder::Register();
    frmStudio_InstantJinglesEditor::setControlPanelShower([] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });

    StartupServices& s = startupServices();
    s.initSoundEngine = BASS_BrivonEngine::InitBrivonSoundEngine;
    s.shutdownSoundEngine = BASS_BrivonEngine::ShutdownSoundEngine;
    // Until the studio window exists, a summary of the start-up stands in for it.
    s.studioShow = [] {
        StartupSummaryWindow* w = StartupSummaryWindow::instance();
        w->refresh();
        w->show();
    };
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Tessaron"));
    QApplication::setWindowIcon(programIcon());
    // Message boxes and the start-up window come and go before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    wireSubsystems();
    QTimer::singleShot(0, &app, [] { brivon::Main(); });
    return app.exec();
}
