#pragma once
// Wires the songs screens into the program: their openers for the navigation shell's jumps and
// the hooks the lower areas call. The program's entry point calls it once.

namespace brivon {

void InstallSongsScreens();

}  // namespace brivon
