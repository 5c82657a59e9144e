
// The studio program: its entry point wires the subsystems this program holds into the start-up
// and then runs the start-up sequence on the event loop. The soak builds this file without the
// entry point (BRIVON_STUDIO_WIRING_ONLY) to start the same program.
#include <QApplication>
#include <QTimer>

#include "apps/studio/StudioProgram.h"
#include "audio/BASS_BrivonEngine.h"
#include "audio/frmStudio_InstantJinglesEditor.h"
#include "audio/frmVoiceRecorder.h"
#include "commercials/CommercialsInstall.h"
#include "core/AppInfo.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramPicture.h"
#include "core/Properties.h"
#include "core/TerminationSignals.h"
#include "core/WindowGeometry.h"
#include "core/frmErrorList.h"
#include "data/Connections.h"
#include "elements/ElementsInstall.h"
#include "import/AudioImportInstall.h"
#include "instants/InstantPalette.h"
#include "instants/InstantsInstall.h"
#include "network/OnAirInfoModule.h"
#include "network/ctlRebroadcaster.h"
#include "network/frmGen_Communication.h"
#include "network/frmOnAirInfoSettings.h"
#include "network/frmRebroadcast_NetSyncProperties.h"
#include "network/frmRebroadcast_Scheduler.h"
#include "network/frmRebroadcast_SelectCards.h"
#include "network/frmStudio_RebroadcastNow.h"
#include "network/web/ctlWebBrowser.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "onair/panels/frmStudio_ExtraPanel.h"
#include "onair/window/StudioPlayerWidget.h"
#include "onair/window/frmStudio_Install.h"
#include "platform/MemoryPolicy.h"
#include "playlists/PlaylistsInstall.h"
#include "playlists/browser/StudioBrowserInstall.h"
#include "playlists/preview/PreviewInstall.h"
#include "rds/RdsInstall.h"
#include "scheduling/SchedulingInstall.h"
#include "settings/SecurityScreensInstall.h"
#include "settings/SettingsInstall.h"
#include "shell/NavigationShell.h"
#include "shell/SharedDialogs.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "songs/SongsInstall.h"

namespace brivon {

void WireStudioProgram() {
    ReturnLargeBlocksToTheSystem();
    // A studio at rest for weeks keeps no more than it uses.
    if (qApp) GiveBackFreedMemoryEvery(10, qApp);
    // The studio's players, before anything makes the program's engine.
    onair::InstallStudioPlayers();
    InstallWindowPlacementGuard();
    InstallSharedDialogs();
    InstallNavigationShell();
    InstallScheduling();
    InstallCommercialsScreens();
    InstallSongsScreens();
    InstallElementsScreens();
    InstallSecurityScreens();
    InstallSettingsScreens();
    InstallAudioImport();
    InstallPlaylists();
    InstallPlaylistPreview();
    playlists::InstallStudioBrowser();
    onair::InstallOnAir();
    onair::InstallStudioEvents();
    onair::InstallStudioModes();
    rds::InstallRds();
    InstallNetwork();
    OnAirInfoModule::InstallOnAirInfo();
    InstallOnAirInfoSettings();
    InstallRebroadcaster();
    InstallRebroadcastNow();
    InstallRebroadcastSources();
    InstallRebroadcastSchedule();
    InstallNetSyncProperties();
    InstallWebPanel();
    // The listener hands a mother station's break to the studio; it knows no studio itself.
    frmGen_Communication::setBreakStartedHandler(
        [](const onair::BreakBurst& burst) { onair::networkSync().REB_DataArrival_Burst(burst); });
    setPropertiesMessageHandler(
        [](const QString& text) { ShowMessageBox(text, App::title(), MsgIcon::Critical); });
    auto mainDatabase = []() -> db::Connection* {
        return MainConnection().isOpen() ? &MainConnection() : nullptr;
    };
    setProblemsDatabase(mainDatabase);
    frmErrorList::setDatabase(mainDatabase);
    frmVoiceRecorder::Register();
    InstallInstants();
    onair::ctlExtraStudio::setPaletteFactory(CreateInstantPalette);
    onair::InstallStudioWindow();
    frmStudio_InstantJinglesEditor::setControlPanelShower([] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });

    // A system shutdown or a service stop ends the studio as its own exit does, never as a crash
    // that the next start would report and catch up on.
    EndOnTerminationSignals([] { RequestTermination(); });

    StartupServices& s = startupServices();
    s.initSoundEngine = BASS_BrivonEngine::InitBrivonSoundEngine;
    s.shutdownSoundEngine = BASS_BrivonEngine::ShutdownSoundEngine;
}

}  // namespace brivon

#ifndef BRIVON_STUDIO_WIRING_ONLY
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivon Tessaron"));
    QApplication::setWindowIcon(QIcon(brivon::programPicture(64)));
    // Message boxes and the start-up window come and go before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    brivon::WireStudioProgram();
    QTimer::singleShot(0, &app, [] { brivon::Main(); });
    return app.exec();
}
#endif
