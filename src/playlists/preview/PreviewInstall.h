#pragma once
// Fills the playlist editor's preview service with the preview studio.

namespace brivon {

void InstallPlaylistPreview();

}  // namespace brivon
