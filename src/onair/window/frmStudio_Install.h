#pragma once
// The studio window's wiring into the start-up, the navigation shell and the problems indicator.

namespace brivon::onair {

class StudioEngine;

void InstallStudioWindow();
// Fills in the studio's own command services: the coming-events list and the break insertion.
void InstallStudioCommands();
// The song stitcher's player (a window of the audio area) drives the engine's stitcher port.
void bindStudioStitcher(StudioEngine& engine);

}  // namespace brivon::onair
