#pragma once
// The studio program's wiring: every subsystem this program holds, wired into the start-up, the
// navigation shell and each other. The entry point calls it once, after the application object
// exists and before the start-up sequence runs; so does the soak, to start the same program
// (src/apps/studio/main.cpp holds both).

namespace brivon {

void WireStudioProgram();

}  // namespace brivon
