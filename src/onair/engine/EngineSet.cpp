/*
 * Builds the engine first, then the events, modes and net-sync made over it, and wires them into
 * its services once all four exist.
 */
#include "onair/engine/EngineSet.h"

namespace brivon::onair {

EngineSet::EngineSet(EngineContext context) : EngineSet(std::move(context), studioPlayers()) {}

EngineSet::EngineSet(EngineContext context, StudioPlayerKind players)
    : engine(std::move(context), std::move(players)),
      events(engine),
      modes(engine, events),
      sync(engine, events) {
    wireStudioEvents(events, engine.services());
    wireStudioModes(modes, sync, engine.services());
}

}  // namespace brivon::onair
