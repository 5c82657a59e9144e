#pragma once
// Wires the playlist editor into the program: the "frmPlaylists_Editor" jump (argument: the
// playlist's key) and the editor's unloading when the program connects to a station. The
// program's entry point calls it once.

namespace brivon {

void InstallPlaylists();

}  // namespace brivon
