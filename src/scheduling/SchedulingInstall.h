#pragma once
// The program's entry point wires the scheduler into the subsystems that call it.

namespace brivon {

// The start-up's and the station connection's scheduler steps (selected flags cleared at start,
// the voices' folders made on connecting).
void InstallScheduling();

}  // namespace brivon
