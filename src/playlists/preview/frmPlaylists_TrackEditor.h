#pragma once
// The playlist track editor: the cue points of one playlist track and, when a sweeper or voice
// track plays over it, that item's cue points and its place over the track. The playlist editor
// loads it once, opens it modally on two of its rows and reads the two rows back whichever button
// closed it; its preview button plays the two rows through the preview studio. UI thread only.

#include <QDialog>
#include <QPointer>
#include <array>

#include "playlists/preview/PreviewEngine.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace brivon {
class bnMixMarker;
}

namespace brivon::playlists {

// Entries of cboPlaceOfSweeper.
enum SweeperPlaceEntry : int {
    kPlaceIntro = 0,
    kPlaceStart = 1,
    kPlaceEnd = 2,
    kPlaceBridge = 3,
    kPlaceIndependent = 4,
    kPlaceCustom = 5,
};

class frmPlaylists_TrackEditor : public QDialog {
    Q_OBJECT
public:
    explicit frmPlaylists_TrackEditor(QWidget* parent = nullptr);
    ~frmPlaylists_TrackEditor() override;
    static frmPlaylists_TrackEditor* instance();
    static bool isLoaded();
    static void unload();

    // The rows are read from `rows` (the playlist editor's table). SweeperRow -1 loads none.
    // WindowMode 0 shows the track alone, 1 or 2 the sweeper part too.
    void LoadTracks(const onair::DeckTable& rows, int trackRow, int sweeperRow, qint32 windowMode,
                    bool placeSweeperByHand);
    void SaveTracks();
    void UpdatePlaceOfSweeper();
    // Shows the window modally; returns when it is hidden again.
    void showModal();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdPreviewWithSweeperVT_Click();

    PlaylistRow TrackData{};
    PlaylistRow SweeperData{};
    int TrackRow = 0;
    int SweeperRow = -1;

    QLabel* lblPlaylistTrackEditor;
    QLabel* lblTrackName;
    bnMixMarker* TrackMarker;
    QLabel* lblSweeperVTTitle;
    QLabel* lblSweeperVTName;
    QLabel* lblPlaceOfSweeper;
    QComboBox* cboPlaceOfSweeper;
    QPushButton* cmdPreviewWithSweeperVT;
    bnMixMarker* SweeperMarker;
    QFrame* frOkCancelButtons;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape and the close box cancel: the players stop and the rows stay as loaded.
    void reject() override;

private:
    void build();
    void closeMarkers();
    const onair::DeckTable* m_rows = nullptr;
    // The rows as LoadTracks copied them: Cancel hands these back.
    PlaylistRow m_loadedTrack{};
    PlaylistRow m_loadedSweeper{};
};

}  // namespace brivon::playlists
