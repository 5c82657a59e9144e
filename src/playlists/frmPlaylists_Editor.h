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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void Form_Load();
    bool measurePlainFile(const QString& path, PlainFileMeasure& m);
    void moveBy(int step, const char* location);

    PlaylistGridModel* m_model;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    CAnchors m_anchors;
};

}  // namespace brivon::playlists
