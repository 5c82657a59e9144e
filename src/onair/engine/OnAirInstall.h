#pragma once
// The on-air objects of this program, the air's, and their wiring into the start-up, the
// navigation shell and the relay control. The rest of the program reaches the air through these
// names; no engine, nor its events, modes or net-sync, calls them: each reaches only what its
// owner handed it (EngineContext.h, EngineSet.h). UI thread only.

namespace brivon::onair {

class NetworkSync;
class StudioEngine;
class StudioEvents;
class StudioModes;

// The program's one engine, made on first use (after the application object exists), with the
// program's services (onAirServices()) and logs folder.
StudioEngine& studioEngine();
// The coming-events list, the modes and the net-sync over the program's engine.
StudioEvents& studioEvents();
StudioModes& studioModes();
NetworkSync& networkSync();
// Wires the engine into the start-up services and the navigation hooks.
void InstallOnAir();
// Wires the list and the insertion into the program's services and the start-up's clearing.
void InstallStudioEvents();
// Wires the modes, the helpers, the rebroadcaster's state and the net-sync break procedures into
// the program's engine and services, the start-up and the navigation hooks.
void InstallStudioModes();

}  // namespace brivon::onair
