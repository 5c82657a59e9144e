/*
 * Fills the callback slots of the start-up, the network sync, the studio modes, the shell and the
 * problems indicator, so that they reach the studio window without keeping a pointer to it. Each
 * callback looks the window up when it runs, so a window unloaded and loaded again needs no new
 * wiring. Callbacks that only pass on state first check loaded() and drop the update when there is
 * no window.
 */
#include "onair/frmStudioInstall.h"

#include "core/LoggingModuleStudio.h"
#include "core/Windows.h"
#include "onair/StudioCommands.h"
#include "onair/StudioEngine.h"
#include "onair/NetworkSync.h"
#include "onair/StudioEvents.h"
#include "onair/StudioModes.h"
#include "onair/frmStudio.h"
#include "onair/frmStudio_PlaylistSelector.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon::onair {

void InstallStudioWindow() {
    StartupServices& s = startupServices();
    InstallStudioCommands();
    s.studioLoadFile = [] { frmStudio::instance()->LoadFile(); };
    s.studioWindowLoaded = [] { return frmStudio::loaded() && frmStudio::StudioLoaded(); };
    s.studioShow = [] {
        frmStudio* w = frmStudio::instance();
        // The on-air screen fills the screen; its layout is made once, at the first showing.
        w->showMaximized();
        w->raise();
        w->activateWindow();
    };
    // Timers stop before the window unloads: they belong to the engine, which the window only
    // refers to, so they are not destroyed with it.
    s.studioStopTimersAndUnload = [] {
        if (!frmStudio::loaded()) return;
        frmStudio* w = frmStudio::instance();
        StudioTimers& t = w->engine().timers;
        // Disabled, not rested: wake() would start a resting timer again but leaves a disabled one
        // stopped.
        for (StudioTimer* timer :
             {&t.tmrSequenceMusic, &t.tmrSchedule, &t.Timer1, &t.tmrTimeDisplay, &t.IntroBlinker,
              &t.BlinkTimer, &t.tmrRebroadcastFader, &t.tmrSweepers, &t.tmrVuMeters, &t.Timer4,
              &t.tmrDebug})
            timer->setEnabled(false);
        // Not one of the engine's timers, so the loop does not reach it.
        networkSync().CCPTimer.setEnabled(false);
        UnloadWindow(w);
    };
    // Only clears the engine's flag; nothing is laid out here.
    s.studioResetLayout = [] {
        if (frmStudio::loaded()) frmStudio::instance()->engine().LayoutDone = false;
    };
    s.enterRebroadcastMode = [] { frmStudio::instance()->enterRebroadcastMode(); };
    // The synchronised break's indicator and the station logo, shown by the program's window.
    networkSync().synchroChanged = [] {
        if (!frmStudio::loaded()) return;
        const NetworkSync& sync = networkSync();
        frmStudio::instance()->showSynchro(sync.picSynchroVisible, sync.lblSynchroCount);
    };
    studioModes().logoChanged = [](const QImage& logo) {
        if (frmStudio::loaded()) frmStudio::instance()->showLogo(logo);
    };
    // PLAYLISTS: the stored playlists, inserted or put in place of the waiting decks.
    ShellJumps::setOpener(QStringLiteral("frmStudio_PlaylistSelector"), [](const QVariant&) {
        // The selector lives on the stack, and exec() returns only once it is closed.
        frmStudio* studio = frmStudio::instance();
        frmStudio_PlaylistSelector selector(studio->engine(), studioEvents(), studio);
        selector.exec();
    });
    ShellJumps::setOpener(QStringLiteral("frmStudio"), [](const QVariant&) {
        frmStudio* w = frmStudio::instance();
        w->show();
        w->raise();
    });
    // The state goes to both windows, each checked separately, as either may be loaded alone; the
    // list goes to the studio only.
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
