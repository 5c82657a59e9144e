#pragma once
// The songs index: the hub of the songs screens. A filter bar (search text and its fields,
// category, vocal, year, priority, property and tempo lists, disabled and frozen boxes) over one
// grid bound to the songs query, with quick in-place edits of the classification, row styles by
// category, priority and frozen state, the saved column layout, a pre-listen player and the jump
// menu of the title bar. Loaded once; closing hides it. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/CAnchors.h"
#include "core/RecordIds.h"
#include "data/Recordset.h"
#include "songs/SongsGrid.h"

namespace brivon {

class BrivonTaskBar;
class CFormSizeConstraint;
class GridGroupStrip;
class bnStudioPlayer;
namespace ui {
class DataGrid;
struct GridDeleteRequest;
}

class frmSongs_Index : public QWidget {
    Q_OBJECT
public:
    frmSongs_Index();
    ~frmSongs_Index() override;
    static frmSongs_Index* instance();
    static bool loaded();

    // --- Search and lists -------------------------------------------------------------------
    void ExecSQL();
    void FillCombos();
    void FillDropDowns();
    void BindValueList();
    void LoadSongsLayout();
    void EnableQuickEdit();
    void MakeColors();
    void FillPropertyWindow();
    // The songs query of the filter bar as it stands: SQL and its bound values (tests, bench).
    struct SongsQuery {
        QString sql;
        QString countSql;   // the same rows, as the database counts them fastest; empty: sql
        QString totalSql;   // their number, where the database tells it without reading them
        QString countBody;  // the same rows and columns from the songs' table alone; empty: sql
        QVariantMap binds;
        bool bpmProblem = false;
    };
    SongsQuery BuildQuery() const;
    // The list as the filter bar finds it now, read into memory (the song tools' input).
    Recordset CurrentSongList() const;
    int searchRuns() const { return m_searchRuns; }

    // --- Counts and refresh -----------------------------------------------------------------
    void GetAllSongs();
    void UpdateRecordCount();
    void RefreshMSH(SongId song);
    qint64 TotalSongsCount = -1;

    // --- Window -------------------------------------------------------------------------------
    void cmdOK_Click();
    void cmdReset_Click();
    void JumpTo(const QString& screenKey);
    void cmdEdit_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    // The buttons and task links, by control name (one table, one dispatcher).
    void runCommand(const QString& name);
    void lblBroadcastStatistics_Click();
    void lblPrintReport_Click();
    void lblCheckFileIntegrity_Click();
    void lblEditArtistDatabase_Click();
    void lblExportToDiduzudovo_Click();
    void lblEditSongProperties_Click();
    // The active filters in words, for the statistics and the printed list.
    QString GetSelectedFilterString() const;
    void MSH_Click();
    // Enable, disable, freeze and unfreeze of the selected songs, by menu entry name.
    void SetSelectedFlag(const QString& entry);
    void mnAddProperty_Click();
    void mnRemoveProperty_Click();
    void mnClearProperties_Click();
    // The property edits after the picker: each selected song's list changed, in one
    // transaction. False when a song could not be written (the songs before it stay changed).
    bool AddPropertyToSelection(const QString& name);
    bool RemovePropertyFromSelection(const QString& name);
    bool ClearSelectionProperties();
    void mnMassChangeAlbum_Click();
    void mnMassChangeArtist_Click();
    void mnChangeCategories_Click();
    void mnMakeNiceFilename_Click();
    void mnChangeFileAtt_Click();
    // The mass changes after their dialogs: true when every selected song was written.
    bool SetSelectionAlbum(const QString& album);
    bool SetSelectionArtist(qint32 artist, const QString& name);
    bool MassChangeSelection(const QVariantList& values);
    // Renames each selected song's file to "artist - title.EXT" in its folder (all in capitals
    // with `upperCase`). False when the user stopped after a failure.
    bool MakeNiceFilenames(bool upperCase);
    // Points each selected song at `folder`, copying (and then deleting) its file when asked.
    // False when nothing was done (empty or missing folder) or the user stopped after a failure.
    bool ChangeFileLocation(const QString& folder, bool copyFiles, bool deleteOldFiles);
    // The colour state of a tempo list: 0 black, 1 red (chosen), 2 green (the missing bound).
    int bpmState(const QComboBox* list) const;
    void showSongsMenu(const QPoint& globalPos);
    void updateMenuState();
    static QString layoutFile();

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* shLeft;
    QLineEdit* txtBaseText;
    QComboBox* cboSearchFields;
    QPushButton* cmdSearch;
    QCheckBox* chkDisabledSongs;
    QCheckBox* chkSeeFrozen;
    QPushButton* cmdReset;
    QComboBox* cboCat1;
    QComboBox* cboCat2;
    QComboBox* cboCat3;
    QComboBox* cboVocalPresence;
    QComboBox* cboDating;
    QComboBox* cboVote;
    QComboBox* cboProperties;
    QComboBox* cboBPM1;
    QComboBox* cboBPM2;
    QCheckBox* chkQuickEdit;
    GridGroupStrip* grpStrip;
    ui::DataGrid* MSH;
    ui::DataGrid* grVocalPres;
    ui::DataGrid* grCat1;
    ui::DataGrid* grCat2;
    ui::DataGrid* grCat3;
    bnStudioPlayer* bnIndexPreviewer;
    QPushButton* cmdOK;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QFrame* fraTasks;
    QLabel* lblBroadcastStatistics;
    QLabel* lblPrintReport;
    QLabel* lblCheckFileIntegrity;
    QLabel* lblEditArtistDatabase;
    QLabel* lblEditSongProperties;
    QLabel* lblExportToDiduzudovo;
    QMenu* mnSongs;
    SongsGrid songs;

    QAction* menuItem(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void runSearch();
    void listClicked(QComboBox* list);
    void bpmClicked(QComboBox* list, QComboBox* other);
    void setBpmState(QComboBox* list, int state);
    void saveLayout();
    // Writes each selected song through `change` (row -> error text, empty when written) in one
    // transaction; stops at the first failure and keeps what was written before it.
    bool writeSelection(const std::function<QString(int row)>& change, QString* error);
    // The same for every selected song, going on after a failure; the first error in `error`.
    bool writeEverySelected(const std::function<QString(int row)>& change, QString* error);
    void buildCommands();
    void deleteCheck(ui::GridDeleteRequest& request);
    void afterDelete(const QList<QVariant>& bookmarks);
    // Shows the progress box for `total` selected rows, the index hidden; and back.
    void startFileWork(int total);
    void endFileWork();
    void fileProgress(int n, int total);
    // Asks whether to go on after a song failed; false when the user stops.
    bool continueAfter(const QString& context, const QString& error);

    CAnchors m_anchors;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
    bool m_searching = false;
    bool m_searchPending = false;
    int m_searchRuns = 0;
    // The files of the rows the delete check let go, by bookmark, until the rows are gone.
    QHash<QString, QString> m_filesToDelete;
    QList<QVariant> m_deletedBookmarks;
};

}  // namespace brivon
