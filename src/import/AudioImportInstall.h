#pragma once
// Wires the audio-file import into the program: the cue scanner for the song card, the elements
// library, the commercial spot card and the studio's directs, and the thresholds window for the
// voice recorder. The program's entry point calls it once.

namespace brivon {

void InstallAudioImport();

}  // namespace brivon
