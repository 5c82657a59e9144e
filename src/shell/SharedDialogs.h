#pragma once
// Wires the shared dialogs into the layers below the shell: the error reporter's window.
// The program's entry point calls it once after the QApplication exists.

namespace brivon {

void InstallSharedDialogs();

}  // namespace brivon
