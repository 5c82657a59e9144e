#pragma once
// An engine with what runs over it, made together by an owner that needs an engine of its own
// (the preview studio, a second station): its services (handed in, or its own), the coming
// events, the modes and the net-sync, wired to each other through those services and to nothing
// else of the program. The program's air is wired the same way over its own objects
// (OnAirInstall.h). UI thread only; the thread and re-entry rules are the engine's
// (StudioEngine.h).

#include "onair/engine/EngineContext.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"

namespace brivon::onair {

class EngineSet {
public:
    // The players are of the program's kind (setStudioPlayers), or of the kind given.
    explicit EngineSet(EngineContext context);
    EngineSet(EngineContext context, StudioPlayerKind players);
    EngineSet(const EngineSet&) = delete;
    EngineSet& operator=(const EngineSet&) = delete;

    OnAirServices& services() const { return engine.services(); }

    StudioEngine engine;
    StudioEvents events;
    StudioModes modes;
    NetworkSync sync;
};

}  // namespace brivon::onair
