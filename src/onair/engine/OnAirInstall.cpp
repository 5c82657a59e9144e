/*
 * Makes the program's on-air objects on first use and connects them to the start-up services, the
 * navigation hooks and the service set the engine calls. The events, modes and net-sync are built
 * over the one engine, so asking for any of them first makes the engine. The hooks look their
 * object up when they are called, not when they are installed. The relay operations come and go
 * with the control given to setRebroadcaster, which is also the state the modes' installation
 * applies.
 */
#include "onair/engine/OnAirInstall.h"

#include <QCoreApplication>

#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

namespace {

// Held but not owned: nothing here deletes the control, so its owner must set null before it goes.
Rebroadcaster* g_rebroadcaster = nullptr;
bool g_absenceReported = false;

}  // namespace

Rebroadcaster* rebroadcaster() { return g_rebroadcaster; }

// The first call without a control writes the debug line and the problem row; later ones only
// answer false until resetRebroadcasterAbsence() is called.
bool rebroadcasterPresent() {
    if (g_rebroadcaster) return true;
    if (!g_absenceReported) {
        g_absenceReported = true;
        SaveDEBUG(QStringLiteral("Rebroadcast: ") + kSubsystemAbsent);
        AddProblem(QStringLiteral("Rebroadcast: ") + kSubsystemAbsent, QString(), 2);
    }
    return false;
}

void resetRebroadcasterAbsence() { g_absenceReported = false; }

StudioEngine& studioEngine() {
    // Its players are widgets: they go when the event loop ends, before the application object.
    static StudioEngine* engine = [] {
        auto* e = new StudioEngine(EngineContext{&onAirServices()});
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [e] { delete e; });
        return e;
    }();
    return *engine;
}

StudioEvents& studioEvents() {
    static StudioEvents events(studioEngine());
    return events;
}

StudioModes& studioModes() {
    static StudioModes modes(studioEngine(), studioEvents());
    return modes;
}

NetworkSync& networkSync() {
    static NetworkSync sync(studioEngine(), studioEvents());
    return sync;
}

void InstallOnAir() {
    StartupServices& s = startupServices();
    s.initializeTimers = [] { studioEngine().InitializeTimers(); };
    s.enableManualMode = [] { studioEngine().EnableManualMode(); };
    navigationHooks().anyStudioPlayerPlaying = [] {
        return studioEngine().anyStudioPlayerPlaying();
    };
}

void InstallStudioEvents() {
    wireStudioEvents(studioEvents(), onAirServices());
    startupServices().clearAllEvents = [] { studioEvents().ClearAllEvents(); };
}

// The relay's operations are offered to the engine only while a rebroadcaster exists, so that
// nothing lists or starts a rebroadcast that would end in dead air.
void wireRebroadcaster(bool present) {
    // Empty members tell the engine that there is no relay, so all five are set and cleared
    // together.
    RebroadcastServices& rb = onAirServices().rebroadcast;
    if (!present) {
        rb.StartRebroadcast = nullptr;
        rb.StopPlayback = nullptr;
        rb.AudioPresent = nullptr;
        rb.Initializing = nullptr;
        rb.DiscoennectAndCloseDown = nullptr;
        return;
    }
    rb.StartRebroadcast = [](double entry, qint16 source) {
        studioModes().StartRebroadcast(entry, source);
    };
    rb.StopPlayback = [](qint32 fadeMs) {
        if (Rebroadcaster* r = rebroadcaster()) r->StopPlayback(fadeMs);
    };
    // The control is looked up at each call, so these follow a replaced control and answer 0,
    // false or nothing when there is none.
    rb.AudioPresent = []() -> qint16 {
        Rebroadcaster* r = rebroadcaster();
        return r ? qint16(r->AudioPresent) : 0;
    };
    rb.Initializing = [] {
        Rebroadcaster* r = rebroadcaster();
        return r && r->Initializing;
    };
    rb.DiscoennectAndCloseDown = [] {
        if (Rebroadcaster* r = rebroadcaster()) r->DiscoennectAndCloseDown();
    };
}

void setRebroadcaster(Rebroadcaster* control) {
    // Only a change between none and some needs new wiring: null to A wires, A to B just swaps the
    // pointer, B to null clears.
    const bool changed = (g_rebroadcaster != nullptr) != (control != nullptr);
    g_rebroadcaster = control;
    if (changed) wireRebroadcaster(control != nullptr);
}

void InstallStudioModes() {
    wireStudioModes(studioModes(), networkSync(), onAirServices());
    // A control may have been set before the modes were installed, or not at all; either way the
    // members are brought to the present state.
    wireRebroadcaster(rebroadcaster() != nullptr);

    StartupServices& s = startupServices();
    s.startAutoNow = [] { studioModes().StartAutoNow(); };
    s.startRebroadcast = [](double entry, int source) {
        studioModes().StartRebroadcast(entry, qint16(source));
    };
    s.stopEverything = [] { studioModes().StopEverything(); };

    navigationHooks().disableAllTimers = [] { studioModes().DisableAllTimers(); };
    navigationHooks().enableAllTimers = [] { studioModes().EnableAllTimers(); };
}

}  // namespace brivon::onair
