#pragma once
// The program's entry point wires the scheduler into the subsystems that call it.

#include <functional>

namespace brivon::onair {
class StudioEngine;
}

namespace brivon {

// The start-up's and the station connection's scheduler steps (selected flags cleared at start,
// the voices' folders made on connecting).
void InstallScheduling();
// The scheduling screens' openers (part of InstallScheduling).
void InstallSchedulingScreens();
// The playout engine's scheduling interface and the scheduler's now-on-air export, which reads
// the texts of the given engine's on-air deck.
void InstallSchedulingIntoOnAir(std::function<onair::StudioEngine&()> engine);

}  // namespace brivon
