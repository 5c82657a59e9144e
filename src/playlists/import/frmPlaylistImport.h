#pragma once
// The playlist import window: the file and its type, the import's options, the run with its
// progress and error lists, and the way back to the playlist index. Opened (not modal) only from
// the index; OK hides it with its state kept, the close box unloads it. One instance.
// UI thread only.

#include <QPointer>
#include <QWidget>

#include "core/CAnchors.h"
#include "playlists/PlaylistRows.h"
#include "playlists/import/PlaylistImport.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace brivon::ui {
class EnhancedButton;
class UpDown;
}  // namespace brivon::ui

namespace brivon::playlists {

class frmPlaylistImport : public QWidget {
    Q_OBJECT
public:
    frmPlaylistImport();
    static frmPlaylistImport* instance();
    static bool isLoaded();

    void FillCombos();
    void cboImportType_Click();
    void StartImport();
    void ClearPlaylist();
    // The error list appended to a file, one CR LF line per entry; false when it could not be
    // written (the list stays).
    bool SaveErrorList(const QString& path);

    void lblImportProperties_Click();
    void lblImportProcedure_Click();
    void cmdFindFile_Click();
    void cmdStartEndTime_Click();
    void cmdImport_Click();
    void cmdOK_Click();
    void cmdClearDecks_Click();
    void Save_Click();
    void lstImportErrors_DblClick();

    // Whether the import-properties page shows (the procedure page is under it).
    bool propertiesPageShown() const;

    DeckTable PlaylistRows;
    double ImportedTotalTime = 0;
    QString FileNameDateText;
    QList<qint64> LastImported;  // the playlists the last run stored

    QLabel* lblPlaylistImportTit;
    QLabel* lblImportProperties;
    QLabel* lblImportProcedure;
    QFrame* frImportProperties;
    QLabel* lblASCIIfile;
    QLineEdit* txtFilename;
    ui::EnhancedButton* cmdFindFile;
    QLabel* lblAsciiType;
    QComboBox* cboImportType;
    QLabel* lblComments;
    QPlainTextEdit* txtFilter;
    QLabel* lblStartTime;
    QLabel* barStartDateTims;
    QLineEdit* txtStartDateTime;
    ui::EnhancedButton* cmdStartEndTime;
    QCheckBox* chkMyOwnDate;
    QLabel* lblBrowseJingles;
    QLabel* lblEnter0NoJin;
    QComboBox* cboJingleTypes;
    QLabel* lblAutoJingleEvery;
    QLineEdit* txtJinglesEvery;
    ui::UpDown* UpDown2;
    QLabel* lblBrowseSongs;
    QLabel* lblBrowseSweepers;
    QLabel* lblAutoSweeperEvery;
    QLineEdit* txtSweepersEvery;
    ui::UpDown* UpDown1;
    QLabel* Songs;
    QLabel* frRDSOptions;
    QCheckBox* chkSeperatePlaylists;
    QCheckBox* chkAnalyzePlaylist;
    QLabel* lblImportProcess;
    QListWidget* lstImportProcess;
    QLabel* lblErrorsWhileImporting;
    QListWidget* lstImportErrors;
    ui::EnhancedButton* cmdClearDecks;
    ui::EnhancedButton* Save;
    ui::EnhancedButton* cmdImport;
    ui::EnhancedButton* cmdOK;
    QLabel* lblWait;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void backToIndex();
    void storeImportType();
    QString m_filter;  // the chosen type's file filter
    CAnchors m_anchors;
};

}  // namespace brivon::playlists
