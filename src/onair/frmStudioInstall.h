#pragma once
// The studio window's wiring into the start-up, the navigation shell and the problems indicator.

namespace brivon::onair {

void InstallStudioWindow();

}  // namespace brivon::onair
