#include "scheduling/SchedulingInstall.h"

#include "onair/engine/DeckTable.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "scheduling/Scheduler.h"
#include "scheduling/frmBlocks.h"
#include "scheduling/frmBlocks_Clocks.h"
#include "scheduling/frmBlocks_ForceClocks_Index.h"
#include "scheduling/frmSongs_RotationRules.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallScheduling() {
    StartupServices& s = startupServices();
    s.removeWaits = Scheduler::RemoveWaits;
    s.checkVoiceTrackFolders = Scheduler::CheckVoiceTrackFolders;
    // The library screens: clock captions after a category edit, and the element card's recording.
    LibraryServices& library = libraryServices();
    library.scRefreshClockDescriptions = Scheduler::scRefreshClockDescriptions;
    library.RecordNewVT = [](QString& file, double& voice, QString& title, QVariant&) {
        double length = 0;
        return Scheduler::RecordNewVT(file, voice, title, length);
    };
    InstallSchedulingIntoOnAir([]() -> onair::StudioEngine& { return onair::studioEngine(); });
    InstallSchedulingScreens();
}

void InstallSchedulingScreens() {
    // The day-plan editor: the AUTO jumps and the control panel's scheduler link.
    ShellJumps::setOpener(QStringLiteral("frmBlocks"), [](const QVariant&) {
        frmBlocks* editor = frmBlocks::instance();
        editor->show();
        editor->raise();
    });
    // The clock editor: loaded hidden with the day-plan editor, shown (not modal) on a clock.
    BlocksServices& blocks = frmBlocks::services();
    blocks.loadClockEditor = [] { frmBlocks_Clocks::instance(); };
    blocks.openClockEditor = [](qint32 clockId) {
        frmBlocks_Clocks* clocks = frmBlocks_Clocks::instance();
        clocks->show();
        clocks->raise();
        clocks->GetClock(clockId);
    };
    // The force-clock list: the FORCECLOCKS jumps and the control panel's link.
    ShellJumps::setOpener(QStringLiteral("frmBlocks_ForceClocks_Index"), [](const QVariant&) {
        frmBlocks_ForceClocks_Index* list = frmBlocks_ForceClocks_Index::instance();
        list->show();
        list->raise();
    });
    // The rotation settings: the control panel's general rules link.
    ShellJumps::setOpener(QStringLiteral("frmSongs_RotationRules"), [](const QVariant&) {
        frmSongs_RotationRules* rules = frmSongs_RotationRules::instance();
        rules->show();
        rules->raise();
    });
}

void InstallSchedulingIntoOnAir(std::function<onair::StudioEngine&()> engine) {
    // The playout engine calls the scheduler through its own interface; the few argument types
    // that differ are converted here.
    onair::SchedulingServices& air = onair::onAirServices().scheduling;
    air.ReleaseSong = [](SongId song, OleDate t, qint32 zero) {
        Scheduler::ReleaseSong(song, t, zero != 0);
    };
    air.scReleaseElement = Scheduler::scReleaseElement;
    air.scRemoveSweeperWaits = Scheduler::scRemoveSweeperWaits;
    air.scUpdateNextAvailable = Scheduler::scUpdateNextAvailable;
    air.LogSong = Scheduler::LogSong;
    air.UpdateElementBroadcast = Scheduler::UpdateElementBroadcast;
    air.scGetBlockIDFor = Scheduler::scGetBlockIDFor;
    air.scGetClockIDFor = Scheduler::scGetClockIDFor;
    air.scSelectAutoJingle = Scheduler::scSelectAutoJingle;
    air.scSelectAutoSong = Scheduler::scSelectAutoSong;
    air.scSelectClockTrack = [](double clock, qint16 position, OleDate t, qint32& kind, double& id,
                                QString& caption, double& intro, bool forPlaylist) -> qint32 {
        return Scheduler::scSelectClockTrack(clock, position, t, kind, id, caption, intro,
                                             forPlaylist);
    };

    // A logged song reaches the now-on-air export with the on-air deck's texts, the song logger's
    // state 7 and the song row's artist and outside-scheduler codes; without the export
    // subsystem its absence note is written.
    Scheduler::services().updateCurrentPlay = [engine](qint32 song, const QVariant& artistCode,
                                                       const QString& diduzudovoCode) {
        auto& exportPlay = onair::onAirServices().rebroadcast.UpdateCurrentPlay;
        if (!exportPlay) {
            onair::noteAbsent(onair::kRebroadcast);
            return;
        }
        const onair::DeckTable& decks = engine().Decks();
        exportPlay(decks.text(onair::Artist, 0), decks.text(onair::Title, 0),
                   decks.number(onair::PlayLength, 0), onair::kSong, 7, song, artistCode,
                   diduzudovoCode, QString());
    };
}

}  // namespace brivon
