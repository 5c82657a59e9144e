#pragma once
// The commercials' wiring into the program: the station connection's default-category refresh,
// the openers of the commercials windows and the expired-spots check of the shell.

namespace brivon {

void InstallCommercialsScreens();

}  // namespace brivon
