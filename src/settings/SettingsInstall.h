#pragma once
// The settings screens' wiring into the navigation shell: the windows the control panel and the
// studio function keys window open by name.

namespace brivon {

void InstallSettingsScreens();

}  // namespace brivon
