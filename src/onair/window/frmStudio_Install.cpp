/*
 * Connects the studio window to the rest of the program by storing callbacks in the start-up
 * services, the network sync, the studio modes, the event services, the shell's jumps and the
 * problems indicator. The callbacks look the window up when they run and keep no pointer to it, so
 * the window may be unloaded and loaded again between two calls. Those that only refresh a display
 * or close something ask first whether the window is loaded, while those that load it, show it or
 * change its mode go straight to instance(). The engine's stitcher port is filled in the same way,
 * by a separate function that is given the engine.
 */
#include "onair/window/frmStudio_Install.h"

#include <QGuiApplication>
#include <QScreen>


#include "core/LoggingModuleStudio.h"
#include "audio/frmStudio_Compressor.h"
#include "audio/frmStudio_StitcherPlayer.h"
#include "core/Windows.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/StudioPopups.h"
#include "onair/panels/frmStudio_PlaylistSelector.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon::onair {

// The engine reaches the stitcher's player through these four functions alone. Each one fetches
// the window's instance anew, so the port stays usable when that window has been replaced.
void bindStudioStitcher(StudioEngine& engine) {
    engine.stitcher.start = [](const QString& songList) {
        frmStudio_StitcherPlayer* s = frmStudio_StitcherPlayer::instance();
        // A first load that fails is tried once more with the same list; start reports false only
        // when both attempts failed.
        bool ready = s->Load_NextSongVocals(songList);
        if (!ready) ready = s->Load_NextSongVocals(songList);
        return ready;
    };
    engine.stitcher.play = [] { frmStudio_StitcherPlayer::instance()->cmdPlay_Click(); };
    engine.stitcher.finished = [] { return frmStudio_StitcherPlayer::instance()->PlaybackFinished; };
    engine.stitcher.figures = [] {
        const frmStudio_StitcherPlayer* st = frmStudio_StitcherPlayer::instance();
        // The figures are copied out, so the engine holds a snapshot and has to ask again to see
        // progress.
        return StudioEngine::StitcherFigures{st->StitcherSystemTitle, st->CurrentStitching,
                                             double(st->CurrentPosition),
                                             double(st->TotalDuration)};
    };
}

void InstallStudioWindow() {
    StartupServices& s = startupServices();
    InstallStudioCommands();
    s.studioLoadFile = [] { frmStudio::instance()->LoadFile(); };
    // Both answers are needed: the window must exist and must also report itself as loaded. With
    // no window the first test already settles it and the second is not asked.
    s.studioWindowLoaded = [] { return frmStudio::loaded() && frmStudio::StudioLoaded(); };
    s.studioShow = [] {
        frmStudio* w = frmStudio::instance();
        // The on-air screen fills the screen; its layout is made once, at the first showing, so
        // it is given the screen's available size first: the first layout is made for the size
        // it shows at (the wide-screen layout on a wide screen), not for its design size.
        if (!w->isVisible())
            if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
                w->setGeometry(screen->availableGeometry());
        // Maximising alone does not bring a window that is already open to the front, hence the
        // raise and the activation after it.
        w->showMaximized();
        w->raise();
        w->activateWindow();
    };
    s.studioStopTimersAndUnload = [] {
        // With no window there is nothing to stop, and asking for the instance would only be a
        // detour to unloading it.
        if (!frmStudio::loaded()) return;
        frmStudio* w = frmStudio::instance();
        // The timers are switched off before the window is unloaded, so that no tick arrives while
        // the window and its engine are going away. The network sync's timer is stopped as well
        // because it does not belong to the window and would otherwise tick on. The window pointer
        // must not be used after UnloadWindow.
        StudioTimers& t = w->engine().timers;
        for (StudioTimer* timer :
             {&t.tmrSequenceMusic, &t.tmrSchedule, &t.Timer1, &t.tmrTimeDisplay, &t.IntroBlinker,
              &t.BlinkTimer, &t.tmrRebroadcastFader, &t.tmrSweepers, &t.tmrVuMeters, &t.Timer4,
              &t.tmrDebug})
            timer->setEnabled(false);
        networkSync().CCPTimer.setEnabled(false);
        UnloadWindow(w);
    };
    s.studioResetLayout = [] {
        // Clearing the flag makes the layout count as not yet made; a window that is not loaded
        // has no layout to reset.
        if (frmStudio::loaded()) frmStudio::instance()->engine().LayoutDone = false;
    };
    s.enterRebroadcastMode = [] { frmStudio::instance()->enterRebroadcastMode(); };
    // The synchronised break's indicator and the station logo, shown by the program's window.
    networkSync().synchroChanged = [] {
        // A change that arrives while the window is closed is dropped. The sync object keeps the
        // visibility and the count, and both are read from it at the moment of the call.
        if (!frmStudio::loaded()) return;
        const NetworkSync& sync = networkSync();
        frmStudio::instance()->showSynchro(sync.picSynchroVisible, sync.lblSynchroCount);
    };
    studioModes().logoChanged = [](const QImage& logo) {
        if (frmStudio::loaded()) frmStudio::instance()->showLogo(logo);
    };
    // The compressor's window and the pop-ups are windows: the modes and the events reach them
    // through these.
    studioModes().closeCompressor = [] {
        // The check comes first so that closing an absent compressor window does nothing.
        if (frmStudio_Compressor::isLoaded()) delete frmStudio_Compressor::instance();
    };
    // This is the opposite direction to closeCompressor: here the window's switch drives the mode,
    // there the mode closes the window.
    frmStudio_Compressor::setCompressorSwitch([](bool on) { studioModes().SetCompressorOn(on); });
    EventSchedulerServices& ev = onAirServices().events;
    ev.NotifyEventsComing = [] { studioPopups().NotifyEventsComing(); };
    ev.SplashVisible = [] { return studioPopups().splashVisible(); };
    // PLAYLISTS: the stored playlists, inserted or put in place of the waiting decks.
    ShellJumps::setOpener(QStringLiteral("frmStudio_PlaylistSelector"), [](const QVariant&) {
        frmStudio* studio = frmStudio::instance();
        // The dialog lives on the stack and exec() returns only when it is closed, so the engine
        // and the events it refers to are in use for that whole time, while the program goes on
        // handling events.
        frmStudio_PlaylistSelector selector(studio->engine(), studioEvents(), studio);
        selector.exec();
    });
    ShellJumps::setOpener(QStringLiteral("frmStudio"), [](const QVariant&) {
        frmStudio* w = frmStudio::instance();
        // Shows the window at the size it already has; sizing it to the screen and maximising it
        // is left to studioShow.
        w->show();
        w->raise();
    });
    // The first view sends the state to two windows, each with its own check, so either may be
    // closed without holding back the other. The second view sends the list of entries to the
    // studio alone.
    setProblemsIndicatorViews(
        {[](const ProblemsIndicatorState& state) {
             if (frmGen_ControlPanel::loaded())
                 frmGen_ControlPanel::instance()->showProblemsState(state);
             if (frmStudio::loaded())
                 frmStudio::instance()->showProblemsColor(state.cmdProblemsBackColor);
         },
         [](const QStringList& entries) {
             if (frmStudio::loaded()) frmStudio::instance()->showProblemsList(entries);
         }});
}

}  // namespace brivon::onair
