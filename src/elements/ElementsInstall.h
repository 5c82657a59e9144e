#pragma once
// Wires the elements screens into the program: the opener of the elements index for the
// navigation shell's jumps and the control panel. The program's entry point calls it once.

namespace brivon {

void InstallElementsScreens();

}  // namespace brivon
