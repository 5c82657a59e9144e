#pragma once
// Wires the users screens into the program: the opener of the users window for the control
// panel, and the small log-in prompt of the rights check. The program's entry point calls it once.

namespace brivon {

void InstallSecurityScreens();

}  // namespace brivon
