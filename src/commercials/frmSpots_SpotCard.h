#pragma once
// The spot card: the editor of one campaign (a Com_List row) with its advertisers, dates, files
// and cue points, and its break programming. One long-lived window: OK, Cancel and the task bar
// hide it; its close box unloads it. The commercials index opens it with GetSpotAnalysis and sets
// the way back (setIndexReturn); until then leaving it shows the control panel.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "commercials/SPOTS_DataModule.h"
#include "core/CAnchors.h"
#include "core/CFormSizeConstraint.h"
#include "platform/OleDate.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class BrivonTaskBar;
class bnMixMarker;

// The programming in memory, [column][row][item]: column 0 holds each break row's time text
// (item 0) and break AUID (item 1); day columns hold priority (0), file key (1), alias (2) and the
// broadcast mark (3). Row 0 and column 1 are never used.
using WeekCell = std::array<QVariant, 4>;
using WeekBufferTable = QVector<QVector<WeekCell>>;

// The RDS text of a file: ten boxes of eight characters run together (Com_Files.fldRDSText).
// Blank boxes close up; a box is cut or padded to eight characters.
QString joinRdsText(const QStringList& boxes);
QStringList splitRdsText(const QString& stored);  // always ten boxes, trimmed

// "dd/mm/yyyy  hh:nn", or the language text of "Never" from 2100-01-01 on.
QString spotDateText(OleDate value);

class frmSpots_SpotCard : public QWidget {
    Q_OBJECT
public:
    frmSpots_SpotCard();
    ~frmSpots_SpotCard() override;
    static frmSpots_SpotCard* instance();
    static bool loaded();

    // The way back to the commercials index: refresh its list (when asked), select the campaign
    // and show it. Set by the index; without it leaving the card shows the control panel.
    using IndexReturn = std::function<void(qint32 spotId, bool refresh)>;
    static void setIndexReturn(IndexReturn hook);
    // The automatic cue scan of the audio import (start and mix points in seconds); answers 0 on
    // success. Without it the scan answers failure and the cue values stay.
    using FileCuesScan = std::function<int(const QString& file, double& start, double& mix)>;
    static void setFileCuesScanner(FileCuesScan scan);

    // --- Record (the campaign) ------------------------------------------------------------
    double AddNewSpot();
    bool CheckData();
    qint16 GetSpotAnalysis(qint32 SpotID);
    // False when the campaign could not be written (reported; the card stays open).
    bool SaveSpotAnalysis();
    void SetLang() {}
    void ShowAppropriateControls();

    // --- Fields -----------------------------------------------------------------------------
    void FillCombos();
    void FillStatus();

    // --- Files ------------------------------------------------------------------------------
    void AddFile();
    void EditFile(double key);
    void UpdateFile();
    void DeleteCurrentFile();
    void LoadFilenames();
    void FillAliases();
    void ReplaceFile();

    // --- Programming -------------------------------------------------------------------------
    void LoadProgram(bool LayoutOnly);
    // False when the stored programming could not be rewritten (reported; left as it was).
    bool SaveProgram();
    void RefreshTheGrid();
    void ClearColumn(int Column);
    void GetTotalSpots();
    bool BoxIsValid(int Column, int Row);
    void CopyWeekBuffer();
    void PasteWeekBuffer();
    // The break of the current cell on its day as it would go on air, with this campaign placed
    // as the card holds it (saved or not).
    void ShowBreakInBox();
    // The grid's cell action at a grid position (row and column from 1).
    void CellAction(Qt::MouseButton button, int row, int column);
    void cboSpecificRandom_Click();
    void cboProgrammingBasis_Change(int index);
    // A cell's text and style as the grid shows them (grid column 1 is the time column).
    QString cellText(int row, int column) const;
    QString cellStyle(int row, int column) const;

    // --- Presets and grid tools ---------------------------------------------------------------
    void LoadPresets();
    void cmdLoadPreset_Click();
    void cmdSavePreset_Click();
    void cmdPresetToDay_Click();
    void cmdDeletePreset_Click();
    void cmdCancelPresets_Click();
    void cmdSetToAllDays_Click();
    void cmdClearAll_Click();
    void cmdMassChangePriority_Click();
    void mnSetAllDays_Click();
    void mnClearAllDays_Click();
    void mnCopyDay_Click();
    void mnPasteToDay_Click();
    void mnPasteAllDays_Click();
    void chkAutoPreviewBreaks_Click();
    void lblDaysHoursBroadcasted_Click();
    // The preview's title cell style of a row (from 1), as the preview grid draws it.
    QString previewStyle(int row) const;
    // Sounded when the previewed break runs over its limit (tests listen here).
    static void setBeeper(std::function<void()> beep);

    // Card state
    double CurrentSpotID = 0;
    bool IsNewSpot = false;
    double CurrentFileKey = 0;  // 0: no file shown
    int CurrentStatus = 0;
    bool ActivityConflicts = false;
    qint16 FileOrder = 0;
    quint8 ProgrammingBasis = 1;
    qint32 TotalSpots = 0;
    bool ProgrammingChanged = false;
    bool AliasChanged = false;
    bool CuesChanged = false;
    WeekBufferTable WeekBuffer;
    QVector<WeekCell> DayCopy;
    WeekBufferTable WeekCopy;       // [weekday 1 Sunday .. 7][row][item]
    QMap<int, int> WeekdayColumns;  // weekday (1 Sunday .. 7) -> by-dates column
    bool PreviewBusy = false;
    double LastConflictActivity = 0;
    SPOTS_DataModule::BreakList PreviewList;
    int DayCount = 0;
    int LastDay = 0;
    int BreakCount = 0;

    // The hidden values of the read-only boxes (a key as text, a date-time as its day count).
    static QString hiddenValue(const QWidget* box);
    static void setHiddenValue(QWidget* box, const QString& value);
    void setStart(OleDate value);  // empty OleDate: none
    void setExpiry(OleDate value);
    OleDate start() const;
    OleDate expiry() const;

    // Controls
    BrivonTaskBar* BrivonTaskBar1;
    QFrame* frMainWindow;
    QLabel* lblSpotTitle;
    QLineEdit* txtSpotTitle;
    QLabel* lblStatus;
    QComboBox* cboStatus;
    QLabel* lblClient;
    QLineEdit* txtClient;
    ui::EnhancedButton* cmdFindClient;
    ui::EnhancedButton* cmdNewClient;
    QLabel* lblAdCompany;
    QLineEdit* txtAdCompany;
    ui::EnhancedButton* cmdFindCompany;
    ui::EnhancedButton* cmdNewCompany;
    QLabel* lblMediaShop;
    QLineEdit* txtMediaShop;
    ui::EnhancedButton* cmdFindMediaShop;
    ui::EnhancedButton* cmdNewMediaShop;
    QLabel* lblAgreementCost;
    QLineEdit* txtAgreementCost;
    QLabel* lblSystemCurrency;
    QLabel* lblActivity;
    QComboBox* cboActivity;
    QLabel* lblCategory;
    QComboBox* cboCategory;
    QLabel* lblStartDate;
    QLineEdit* txtStarts;
    ui::EnhancedButton* cmdSelectStart;
    QLabel* lblExpireDate;
    QLineEdit* txtExpires;
    ui::EnhancedButton* cmdSelectExpire;
    QLabel* lblRefCode;
    QLineEdit* txtRefCode;
    QLabel* lblComments;
    QPlainTextEdit* txtComments;
    QLabel* lblProgrammingBasis;
    QComboBox* cboProgrammingBasis;
    QLabel* lblSpecificRandom;
    QComboBox* cboSpecificRandom;
    QLabel* lblMessageBoardTitle;
    QLabel* lblMessageBoard;
    QLabel* lblAudioFiles;
    QLabel* lblFilename;
    QComboBox* cboFilename;
    ui::EnhancedButton* cmdAddFile;
    ui::EnhancedButton* cmdReplace;
    ui::EnhancedButton* cmdDeleteFile;
    QFrame* frDecks;
    QLabel* lblFileAlias;
    QLineEdit* txtFileAlias;
    QLabel* lblDiduzudovoCode;
    QLineEdit* txtDiduzudovoCode;
    QCheckBox* chkMetavalomeno;
    QLabel* lblRDS;
    std::array<QLineEdit*, 10> txtRDS{};
    bnMixMarker* bnBigMonitor;
    ui::EnhancedButton* lblDaysHoursBroadcasted;
    QFrame* frSpotProgramming;
    ui::DataGrid* grdProgram;
    QComboBox* cboFileAlias;
    QComboBox* cboPriority;
    ui::EnhancedButton* cmdSet;
    QLabel* lblSpotsCount;
    QCheckBox* chkAutoPreviewBreaks;
    ui::EnhancedButton* cmdBack;
    ui::EnhancedButton* cmdLoadPreset;
    ui::EnhancedButton* cmdSavePreset;
    ui::EnhancedButton* cmdClearAll;
    ui::EnhancedButton* cmdMassChangePriority;
    QLabel* lblSpotsPacket;
    ui::DataGrid* grdBreaks;
    QFrame* frPresets;
    QLabel* lblPresets;
    ui::DataGrid* grdPresets;
    ui::EnhancedButton* cmdPresetToDay;
    ui::EnhancedButton* cmdSetToAllDays;
    ui::EnhancedButton* cmdDelete;
    ui::EnhancedButton* cmdCancelPresets;
    QMenu* mnSpotProg;
    QAction* mnSetAllDays;
    QAction* mnClearAllDays;
    QAction* mnCopyDay;
    QAction* mnPasteToDay;
    QAction* mnPasteAllDays;
    QAction* mnClearAll;
    QFrame* frDownBar;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

    // The handlers the buttons and lists run (public for the commercials' own tests).
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdBack_Click();
    void TaskBarClose();
    void cmdFindClient_Click() { pickExisting(0); }
    void cmdFindCompany_Click() { pickExisting(1); }
    void cmdFindMediaShop_Click() { pickExisting(2); }
    void cmdNewClient_Click() { createNew(0); }
    void cmdNewCompany_Click() { createNew(1); }
    void cmdNewMediaShop_Click() { createNew(2); }
    void cmdSelectStart_Click();
    void cmdSelectExpire_Click();
    void cboActivity_Click();
    void cboStatus_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void command(const QString& name);
    void leave(bool refresh);
    bool deleteNewCampaign();
    void closePresets();
    void stopPlayer();
    void pickExisting(int which);
    void createNew(int which);
    void dateBoxChanged(QLineEdit* box, const char* location);
    void autoCueDecision();
    void placeDateDialog(QWidget* button);
    void buildProgrammingTools();
    bool priorityChosen();
    bool fileChosen();
    void applyPreset(int column, const QStringList& times);
    QStringList selectedPresetTimes() const;
    bool isDayColumn(int column) const;
    void setCellToChoice(WeekCell& cell);

    CAnchors m_anchors;
    CFormSizeConstraint m_sizeLimit;
    bool m_loadingFiles = false;
    bool m_unloadingByProgram = false;
};

}  // namespace brivon
