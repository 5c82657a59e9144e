#pragma once
// Puts the database browser into the studio's find panel: the studio's browser factory, its
// set-up at the studio's start and at log-in, and the re-read of a song just logged as played.
// The program's entry point calls it once.

namespace brivon::playlists {

class bnPlaylistEditor;

void InstallStudioBrowser();
// The studio's browser, null while there is none.
bnPlaylistEditor* studioBrowser();

}  // namespace brivon::playlists
