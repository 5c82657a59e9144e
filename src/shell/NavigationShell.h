#pragma once
// Wires the navigation shell into the layers below it: the rights check that the core's windows
// ask (AccessHook), the start-up's services of the login window, control panel, language choice
// and network share, and the control panel's problems line. The program's entry point calls it
// once after the QApplication exists (after InstallSharedDialogs).

namespace brivon {

void InstallNavigationShell();

}  // namespace brivon
