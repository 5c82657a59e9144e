#pragma once
// Wires the playlists into the program: the "frmPlaylists_Editor" jump (argument: the
// playlist's key), the "frmPlaylistIndex" jump (argument: a playlist to show, or none) and the editor's unloading when the program connects to a station. The
// program's entry point calls it once.

namespace brivon {

void InstallPlaylists();

}  // namespace brivon
