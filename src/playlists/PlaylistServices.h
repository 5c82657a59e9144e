#pragma once
// What the playlist editor asks of windows built elsewhere: the database browser it hosts, the
// track editor and the playlist preview studio. The program's entry point fills each as its
// window exists; an empty member means that window is not in this build, and the editor tells the
// user so (or, for the browser's preview player, writes it to the debug file once).

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace brivon::playlists {

// The rows the track editor edited, read back by the editor: the first row's 26 cells and its row
// number, the second row's and its number (-1: there is no second row).
struct TrackEditorValues {
    std::array<QVariant, 26> first;
    int firstRow = 0;
    std::array<QVariant, 26> second;
    int secondRow = -1;
};

struct PlaylistServices {
    // The database browser in its playlist-editor form (IsPlaylistEditor true, InitializeControl
    // true), made as a child of `parent`.
    std::function<QWidget*(QWidget* parent)> makeBrowser;
    std::function<void(QWidget* browser, const QString& file)> browserLoadAndPlay;
    std::function<void(QWidget* browser)> browserStopAudioPlayback;

    // The track editor: loaded hidden with the editor, opened modally on rows, read back, unloaded
    // with the playlist index.
    std::function<void()> loadTrackEditor;
    // placeByHand: the row chosen was the sweeper or voice track, placed over the song above it.
    std::function<void(int songRow, int sweeperRow, int mode, bool placeByHand)> openTrackEditor;
    std::function<std::optional<TrackEditorValues>()> trackEditorValues;
    std::function<void()> unloadTrackEditor;

    // A new voice track recorded and filed in the library, put into the editor's list below
    // `selectedRow`: the row it took, or 0 when nothing was added.
    std::function<int(int selectedRow)> addVoiceTrack;

    // The preview studio: plays the editor's rows from `startRow`.
    std::function<void(int startRow)> previewPlaylist;
};

PlaylistServices& playlistServices();

inline const QString kPreviewAbsent = QStringLiteral("Playlist preview: Not Available In This Build");
inline const QString kTrackEditorAbsent =
    QStringLiteral("Playlist track editor: Not Available In This Build");
inline constexpr const char* kBrowserAbsent = "Database browser control";

}  // namespace brivon::playlists
