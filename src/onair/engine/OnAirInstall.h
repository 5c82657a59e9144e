#pragma once
// The on-air engine of this program and its wiring into the start-up and the navigation shell.

namespace brivon::onair {

class StudioEngine;

// The program's one engine, made on first use (after the application object exists).
StudioEngine& studioEngine();
// Wires the engine into the start-up services and the navigation hooks.
void InstallOnAir();

}  // namespace brivon::onair
