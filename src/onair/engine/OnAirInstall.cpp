#include "onair/engine/OnAirInstall.h"

#include <QCoreApplication>

#include "onair/engine/StudioEngine.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

StudioEngine& studioEngine() {
    // Its players are widgets: they go when the event loop ends, before the application object.
    static StudioEngine* engine = [] {
        auto* e = new StudioEngine;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [e] { delete e; });
        return e;
    }();
    return *engine;
}

void InstallOnAir() {
    StartupServices& s = startupServices();
    s.initializeTimers = [] { studioEngine().InitializeTimers(); };
    s.enableManualMode = [] { studioEngine().EnableManualMode(); };
    navigationHooks().anyStudioPlayerPlaying = [] {
        return studioEngine().anyStudioPlayerPlaying();
    };
}

}  // namespace brivon::onair
