#pragma once
// The installation's settings window: five pages chosen from the button bar on its left (general
// options with four tabs, playback, behaviour with six tabs, logs and paths, remote stations),
// the option catalogue that moves every option between its control and the property records,
// the language, character-set and sound lists, the station grid, the colour, font and picture
// pickers, the log folders and custom song log formats, and the reset of every item's volume.
//
// One program-wide instance, opened not modal from the control panel; the studio function keys
// window hides it and shows it again. OK, Cancel and the close box show the control panel and
// unload it. Most options change only the controls until OK or Apply; the station list, the
// picked logos, the song log formats, the volume reset and the restored defaults are written at
// once. UI thread only.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace brivon::ui {
class DataGrid;
class EnhancedButton;
class UpDown;
}  // namespace brivon::ui

namespace brivon {

class frmGen_Properties : public QWidget {
    Q_OBJECT
public:
    frmGen_Properties();
    ~frmGen_Properties() override;
    static frmGen_Properties* instance();
    static bool loaded();
    // The control panel's and the function keys window's way in: the hidden instance is shown
    // again as it was; a fresh one runs its load sequence first.
    static void Open();

    // ---- Public operations ----------------------------------------------------------------
    void ApplyChanges();
    void ConnectStationGrid();
    void FillCharset();
    void FillLanguageCombo();
    void GetProperties();
    void SearchForSoundCards();
    void SetLang();
    void ShowFrame(const QString& pageKey);
    void UpdateFrames();

    // ---- Commands -------------------------------------------------------------------------
    void cmdOK_Click();
    void cmdCancelGraphic_Click();
    void cmdApply_Click();
    void cmdRestoreDefault_Click();
    void cmdAutoCueOptions_Click();
    void cmdModifyCompressor_Click();
    void cmdSetBuffers_Click();
    void cmdStudioFunctionKeys_Click();
    void cmdStationAdd_Click();
    void cmdStationDelete_Click();
    void grdStations_AfterDelete();
    void cboSystemDriver_Click();
    void cboLanguage_Click();
    void cboCharset_Click();
    void cmdPickFonts_Click(int index);
    void colorButton_Click(const QString& button);
    void cmdStudioLogoFile_Click();
    void cmdReportsLogoFile_Click();
    void cmdLogsPath_Click();
    void cmdBrowseCommercials_Click();
    void cmdCustomizeSpecialSongsOutput_Click();
    void cmdCustomizeSpecialSongsOutput2_Click();
    void cmdSetDefaultVolume_Click();
    // Buttons and links by name, through their one table.
    void command(const QString& name);

    // The colour a swatch shows, as a stored colour (0x00BBGGRR), and setting it.
    static qint32 swatchColor(const QFrame* swatch);
    static void setSwatchColor(QFrame* swatch, qint32 oleColor);
    QFrame* swatch(const QString& name) const;

    // What the window asks of the rest of the program; the defaults are the program's own.
    // Tests put their own in to see a restart asked for, or the studio told.
    std::function<void(bool closeStudio, bool restart)> terminateProgram;
    std::function<void()> loadStudioLogo;     // the studio's LoadLogo, while it is loaded
    std::function<void()> setMonitorBuffers;  // the studio's SetMonitorBuffers, while loaded

    bool StationsChanged = false;
    bool ColorsChanged = false;

    // ---- Controls the catalogue and the tests reach ---------------------------------------
    QFrame* BB;
    std::array<ui::EnhancedButton*, 5> BB_Buttons{};
    QLabel* BB_Group;
    QFrame* frGeneral;
    QFrame* frPlayback;
    QFrame* frCommercials;
    QFrame* frLogs;
    QFrame* frStations;
    QTabWidget* tabGeneral;
    QTabWidget* tabBehaviour;

    QLineEdit* txtStationName;
    QLineEdit* txtPictureFilename;
    QLineEdit* txtReportsLogoFilename;
    QLabel* imgStudioPicture;
    QLabel* imgReportsBitmap;
    std::array<QRadioButton*, 3> optAutoMode{};
    QButtonGroup* autoModeGroup;
    QLineEdit* txtAutoPut;
    QCheckBox* chkAutoUpdateID3;
    QCheckBox* chkInstantSearch;
    QCheckBox* chkSuppressErrors;
    QLineEdit* txtNewlyAddedSongs;
    QLineEdit* txtPendingEvents;
    QLineEdit* txtScheduleAutoComEarlier;
    QLineEdit* txtWarnForCommercials;
    QCheckBox* chkCommercialEndWarning;
    QLineEdit* txtStopSong;
    QLineEdit* txtDiakopi;
    QLineEdit* txtHistoryMemory;
    QCheckBox* chkGenPropSlowFade;
    QCheckBox* chkKeepBroadcastLog;
    QCheckBox* chkLogDebugInfo;
    QCheckBox* chkLogUserActions;
    QCheckBox* chkLogCommercials;
    QCheckBox* chkLogJinglesBroadcast;
    QCheckBox* chkLogSpecialSongs;
    QLineEdit* txtLogsPath;
    QLineEdit* txtMonthsLog;
    QLineEdit* txtBrowseVoiceTracks;
    QComboBox* cboSystemDriver;
    QCheckBox* chkDisableTracks;
    QLineEdit* txtMixSpeed;
    QComboBox* cboMainSoundCards;
    QLineEdit* txtMixAccuracy;
    QCheckBox* chkPreLoad;
    QLineEdit* txtSwMixSpeed;
    QComboBox* cboSoundCards;
    QLineEdit* txtswMixVolume;
    QLineEdit* txtDefaultVolume;
    QCheckBox* chkVBR;
    QComboBox* cboStationAutoConnect;
    QCheckBox* chkAutoConnect;
    QCheckBox* chkModifyLive;
    QCheckBox* chkPlayEventsInLive;
    QCheckBox* chkModifyAutoMode;
    QCheckBox* chkPlaySpotsInAuto;
    QCheckBox* chkPlayRebroadcastInAuto;
    QCheckBox* chkDeleteSongForEver;
    QCheckBox* chkIntelifader;
    QCheckBox* chkQuickLoader;
    QCheckBox* chkLoadAutomatically;
    QCheckBox* chkUserChangeRebroadcast;
    QComboBox* cboLineList;
    QCheckBox* chkPlaySpotsInRebroadcast;
    QCheckBox* chkAllowStudioSeek;
    QRadioButton* optNever;
    QRadioButton* optAsk;
    QRadioButton* optAlways;
    QButtonGroup* autoCueGroup;
    QComboBox* cboLanguage;
    QComboBox* cboCharset;
    QLabel* lblFont;
    QLabel* lblFontStudio;
    QLabel* lblFontDigits;
    QLabel* lblMustApplySettings;
    QGroupBox* frAutoModeSettings;
    QGroupBox* frRebroadcastManualMode;
    ui::DataGrid* grdStations;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancelGraphic;
    ui::EnhancedButton* cmdApply;
    ui::EnhancedButton* cmdRestoreDefault;

    template <class W = QWidget>
    W* control(const QString& name) const {
        return findChild<W*>(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct OptionStep {
        int applyStep;  // 0: not written by ApplyChanges
        int loadStep;   // 0: not shown by GetProperties
        std::function<void()> save;
        std::function<void()> load;
    };

    void buildControls();
    void buildGeneralPage();
    void buildPlaybackPage();
    void buildBehaviourPage();
    void buildLogsPage();
    void buildStationsPage();
    void buildOptionSteps();
    void formLoad();
    void leaveToControlPanel(const QString& here);
    void showPicture(QLabel* preview, const QString& storedName);
    void pickPicture(QString& member, QLineEdit* box, const char* location);
    void browseFolder(QLineEdit* box, const QString& title, const char* location);
    void editSongLogFormat(const char* valueName, const char* captionKey, const char* location);
    void setAutoConnectSelection(const QVariant& station);
    void paintApplyButton();
    void paintBar();

    std::vector<OptionStep> m_steps;
    bool m_leaving = false;
    bool m_filling = false;  // the program, not the user, is changing the driver list
};

}  // namespace brivon
