#pragma once
// The database browser: the songs, jingles, spots, sweepers and voice tracks, events and plain
// files a user picks from and hands to a running order. The studio's find panel and the playlist
// editor host one each. It searches and filters the current view, previews the clicked item on
// its own player and raises EnterClicked with the enter mode, the view and the item's key; the
// host reads SelectedFile and SweeperPosition while it handles it. UI thread only.

#include <QVariant>
#include <QWidget>
#include <array>
#include <optional>

#include "core/CAnchors.h"
#include "playlists/browser/BrowserQuery.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace brivon {
class bnStudioPlayer;
class GridGroupStrip;
namespace ui {
class DataGrid;
class GridRowFormat;
}
namespace onair {
class ctlFileBrowser;
}
}  // namespace brivon

namespace brivon::playlists {

class bnPlaylistEditor : public QWidget {
    Q_OBJECT
public:
    explicit bnPlaylistEditor(QWidget* parent = nullptr);
    ~bnPlaylistEditor() override;

    // --- What the hosts read and write --------------------------------------------------
    QString SelectedFile;
    // True in the playlist editor: no rest-time refusal and no "PLAYED" rows.
    bool IgnoreSelectionRestrict = false;
    qint16 SweeperPosition = 0;
    qint32 EnterMode = 0;
    qint32 CurrentView = kViewSongs;

    struct SearchState {
        QString text;
        int field = 0;
    };
    std::array<bool, 16> ViewLoaded{};
    std::array<SearchState, 16> ViewSearch{};
    std::array<QString, 16> ViewCountText{};

    void InitializeControl(bool unused = false);
    void FillCombos(bool resetOnly);
    // Runs the current view's query; searchText receives the pattern used. A call that arrives
    // while a query runs (its event yields let clicks in) runs once after it, never nested.
    void RunSQL(QString& searchText, bool limitTo20);
    void ShowView(qint32 viewCode);
    void MakeEnterEvent();
    void LoadAndPlay(const QString& file);
    void StopAudioPlayback();
    // Re-reads one song's row (its last broadcast and with it its "PLAYED" look).
    bool ResyncMusicData(const QVariant& song);
    void UpdateEnterStatus();
    // The code of the entry the Position list shows. A written value is kept with the host window
    // (and read back when the host makes its browser again); the list itself does not change.
    qint32 PlaceOfSweeper() const;
    void setPlaceOfSweeper(qint32 value);
    qint32 PlaceOfSweeperValue = 0;

    // The number of statements the lists ran (for the tests: filling the lists runs none).
    int queriesRun() const { return m_queriesRun; }

    // --- Child controls (for the hosts' tests) ------------------------------------------
    QFrame* frTabs;
    QPushButton *cmdSongs, *cmdJingles, *cmdSpots, *cmdSweepers, *cmdEvents, *cmdFiles;
    ui::DataGrid *grdSongs, *grdJingles, *grdSpots, *grdSweepers, *grdEvents;
    onair::ctlFileBrowser* grdFiles;
    GridGroupStrip* grpSongs;
    QComboBox* cboSearchFields;
    QLineEdit* txtSearch;
    QPushButton *cmdSearch, *cmdReset, *cmdSuperSearch, *cmdNewAdditions;
    QFrame *frSearchControls, *frSearchFields;
    QFrame *frViewSongs, *frViewJingles, *frViewSpots, *frViewSweepers, *frViewEvents, *frViewFiles;
    QComboBox *cboCat1, *cboCat2, *cboCat3, *cboDating, *cboProperties, *cboPriorities;
    QComboBox* cboJinCategories;
    QComboBox *cboAdCategories, *cboAdCompanies, *cboOccupations;
    QComboBox *cboSweeperOrVT, *cboVTNames, *cboSweeperPosition;
    QComboBox* cboEventCategories;
    QComboBox* cboFolderPresets;
    QPushButton* cmdEditPresetFolders;
    QLabel* lblRecordCount;
    QPushButton *cmdEnter, *cmdAdd, *cmdInsert, *cmdReplace, *cmdDelete, *cmdClearAll, *cmdExitPlaylist;
    bnStudioPlayer* bnIndexPreviewer;
    QMenu* mnSongSelections;
    QAction *mnShowGroups, *mnExpandGroups, *mnCollapseGroups;

signals:
    void EnterClicked(qint32 mode, qint32 view, const QVariant& itemID);
    void DeleteClicked();
    void ClearClicked();
    void ExitPlaylistClicked();
    // "Enabled" or "PlaceOfSweeper" was written. The place of sweeper is kept for the host window
    // and read back when it makes its browser again; a kept "Enabled" is read, never written.
    void propertyChanged(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void runQuery(bool limitTo20);
    void runView(bool limitTo20);
    void listFolder();
    void layOutGrid(qint32 view);
    void setCountText(const QString& text);
    void searchFailed();
    void filterChanged(QComboBox* list);
    void txtSearch_Change();
    void searchClicked();
    void previewRow(ui::DataGrid* grid, int fileColumn);
    void formatSongRow(ui::GridRowFormat& row);
    void cmdEditPresetFolders_Click();
    void setShowGroupings(bool on);
    ui::DataGrid* gridOf(qint32 view) const;
    BrowserFilter currentFilter(bool limitTo20) const;
    QString categoryText(QComboBox* list, const QVariant& id) const;

    QString propertiesKey() const;
    void readProperties();
    void writeProperty(const QString& name, qint32 value, qint32 defaultValue);

    CAnchors m_anchors;
    bool m_readingProperties = false;
    bool m_ownEnabled = true;
    bool m_running = false;
    std::optional<bool> m_pending;  // a query asked for while one ran: its limitTo20
    bool m_rowFormatReported = false;
    int m_queriesRun = 0;
};

}  // namespace brivon::playlists
