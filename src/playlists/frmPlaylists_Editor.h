#pragma once
// The playlist editor: one stored playlist at a time, held in the deck table PlaylistDecks
// (rows 1 to n, see PlaylistRows.h) and shown by grdPlaylist, which reads the table on demand.
// Pages: the database browser (EDITOR), the automatic creator (CREATOR), play dates and times
// (PLAYTIMES) and copy/export (MISC). Closing by the close box saves and only hides the window;
// connecting to a station unloads it. UI thread only.

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/CAnchors.h"
#include "playlists/PlaylistRows.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTableView;

namespace brivon {
class BrivonTaskBar;
class CFormSizeConstraint;
namespace ui {
class EnhancedButton;
}
}  // namespace brivon

namespace brivon::playlists {

class frmPlaylists_Editor;

// grdPlaylist's rows: read from the editor's deck table, nothing kept.
class PlaylistGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistGridModel(frmPlaylists_Editor* editor);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void setRows(int rows);
    void rereadRow(int deckRow);

private:
    frmPlaylists_Editor* m_editor;
    int m_rows = 0;
};

class frmPlaylists_Editor : public QWidget {
    Q_OBJECT
public:
    explicit frmPlaylists_Editor(QWidget* parent = nullptr);
    ~frmPlaylists_Editor() override;
    static frmPlaylists_Editor* instance();
    static bool isLoaded();
    static void unload();

    // Loads a stored playlist; false (window hidden, nothing written) when it does not exist.
    bool GetPlaylist(double playlistID, bool loadPlayTimes);
    // False when the write failed (reported; the stored playlist is as it was).
    bool SaveThePlaylist();
    void ClearPlaylist(bool releaseAndDelete);
    void ResetAutoScheduler();
    void UpdateDecks();
    void SwitchTo(const QString& page);
    void DeleteTrack(int row);
    // False, with nothing moved, when the list would pass 999 items.
    bool MoveBoxesDown(int position, int count);
    void GetValuesFromTrackEditor();
    bool PutToPlaylist(int position, qint32 kind, const QVariant& itemID, const QString& filePath);
    void LoadPlaylistNames();

    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdPreviewPlaylist_Click();
    void mnEditPoints_Click();
    void mnAddVoiceTrack_Click();
    void grdPlaylist_DblClick();
    void grdPlaylist_RowColChange();
    void cmdPrint_Click();
    void cmdTextExport_Click();
    void cmdFilesExport_Click();
    void cmdCopyGen_Click();

    // The grid's texts of a deck row (columns 1, 2 and 3 of the grid, as shown).
    QString timeText(int row) const;
    QString itemText(int row) const;
    QString lengthText(int row) const;
    int itemCount() const;      // the rows the grid shows
    int currentRow() const;     // the grid's current deck row (0: none)
    void selectRow(int deckRow);
    bool breakViewOn() const;

    DeckTable PlaylistDecks;
    QString PlaylistTitle;
    double PlaylistAUID = 0;
    double TotalTime = 0;
    bool PlaylistChanged = false;

    BrivonTaskBar* BrivonTaskBar1;
    QComboBox* cboStartPlaylistSelection;
    QTableView* grdPlaylist;
    QLabel* lblAllTime;
    ui::EnhancedButton* cmdViewBreaks;
    ui::EnhancedButton* cmdMoveUp;
    ui::EnhancedButton* cmdMoveDown;
    ui::EnhancedButton* cmdPreviewPlaylist;
    ui::EnhancedButton* mnAddVoiceTrack;
    ui::EnhancedButton* mnEditPoints;
    QFrame* frEdits;
    ui::EnhancedButton* cmdEditPlaylist;
    ui::EnhancedButton* cmdCreator;
    ui::EnhancedButton* cmdPlayTimes;
    ui::EnhancedButton* cmdMisc;
    QWidget* bnPlaylistEditor1;
    QFrame* frCreator;
    QComboBox* cboClocks;
    QLineEdit* txtAutoPlaylistStart;
    ui::EnhancedButton* cmdPLSelectDateTime;
    QLineEdit* txtAutoPlaylistDuration;
    ui::EnhancedButton* cmdPreviewClockList;
    ui::EnhancedButton* cmdMakePlaylist;
    QFrame* frPlayTimes;
    QLabel* lblStartDateTims;
    QListWidget* lstDatesTimes;
    QCheckBox* chkRandomOrder;
    QLabel* lblAuthorOfPlaylist;
    QLineEdit* txtAuthor;
    QLabel* lblCommentsOfPlaylist;
    QPlainTextEdit* txtComments;
    QFrame* frMisc;
    QLabel* lblPrintPlaylistTit;
    ui::EnhancedButton* cmdPrint;
    QLabel* lblExportPlaylistText;
    QComboBox* cboPlaylistFormat;
    QCheckBox* chkContainLanPath;
    ui::EnhancedButton* cmdTextExport;
    QLabel* lblExportPlaylistFiles;
    QCheckBox* chkAddIncNumber;
    ui::EnhancedButton* cmdFilesExport;
    QLabel* lblCopyExistingPlaylist;
    QListWidget* lstPlayListNames;
    ui::EnhancedButton* cmdCopyGen;

    // ---- Break view, start-time choice and preview (frmPlaylists_Editor_Breaks.cpp).
    // Shows the day's commercial breaks that fall inside the playlist as kind-14 rows.
    void CalculateVirtualEvents();
    // Removes every break row and puts the start back to the selected play time.
    void RemoveVirtualEvents();
    void cmdViewBreaks_Click();
    void cboStartPlaylistSelection_Click();
    // The row a preview starts from: a sweeper or voice track takes the nearest other row above
    // it (0 when there is none).
    int PreviewStartRow(int row) const;

    // ---- The browser's actions (frmPlaylists_Editor_Browser.cpp).
    void bnPlaylistEditor1_EnterClicked(qint32 mode, qint32 view, const QVariant& itemID);
    void bnPlaylistEditor1_DeleteClicked();
    void bnPlaylistEditor1_ClearClicked();
    void bnPlaylistEditor1_ExitPlaylistClicked();
    // The nearest song row at or above `position`; 0 when there is none.
    int SWSongCloserToSweeper(int position) const;

    // ---- Play times (frmPlaylists_Editor_PlayTimes.cpp).
    void AddNewPlaylistTime(OleDate when, bool selectIt);
    void ClearAllPlaylistTimes();
    void cmdAddPlayTime_Click();
    void cmdDeletePlayTime_Click();
    void chkRandomOrder_Click();
    void lstDatesTimes_Click();
    ui::EnhancedButton* cmdAddPlayTime;
    ui::EnhancedButton* cmdDeletePlayTime;

    // ---- The automatic creator (frmPlaylists_Editor_Creator.cpp).
    void CheckForMakePlaylist();
    // True when another play time after the chosen start forbids the run (after the message).
    bool CheckIfOtherPlaylistsAreLater();
    void AddSelectionResults(const QString& text);
    void cmdMakePlaylist_Click();
    void cmdPLSelectDateTime_Click();
    void cmdPreviewClockList_Click();
    void lstPlaylistSelectionResults_DblClick();
    QLabel* lblAutomaticPlaylistCreator;
    QLabel* lblPLPleaseSelectClock;
    QLabel* lblStartDateTimeOfPlaylist;
    QLabel* lblPLDefineDuration;
    QSpinBox* updAutoPlaylistDuration;
    QLabel* lblhours;
    QLabel* lblPlaylistSelectionResults;
    QListWidget* lstPlaylistSelectionResults;
    QLabel* lblDoubleClickToSeeFull;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildPages();    // the creator's and play times' own controls and handlers
    void connectPages();  // after the window's controls are placed
    void Form_Load();
    bool measurePlainFile(const QString& path, PlainFileMeasure& m);
    void moveBy(int step, const char* location);

    PlaylistGridModel* m_model;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    CAnchors m_anchors;
    // The context of the pages' connections. Declared last, so it goes first: no child signal
    // raised while the window's own destructor takes the children down reaches a page handler.
    std::unique_ptr<QObject> m_pageLinks;
};

}  // namespace brivon::playlists
