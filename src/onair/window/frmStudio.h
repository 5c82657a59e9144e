#pragma once
// The on-air screen: the top bar with the item on air and the transport buttons, the column of
// deck boxes, the centre panels, the side and list buttons, the hot-instant column. It is the
// engine's view: the engine changes the running order and calls back here to redraw; the window
// reads the engine's tables and flags and calls its operations for the presenter's buttons.
// UI thread only.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/RecordIds.h"
#include "instants/PalettesModule.h"
#include "onair/engine/StudioView.h"
#include "onair/panels/frmWait_Studio.h"

namespace brivon {
class CKeyboardEvents;
class InstantPalette;
class bnProgressBar;
class ctlGraphBars;
namespace ui {
class DataGrid;
class EnhancedButton;
class LevelBar;
}
}  // namespace brivon

namespace brivon::onair {

class StudioEngine;
class ctlExtraStudio;

// The choice window of AUTO PILOT: its two options and the answer in Tag ("1" start, "2" cancel).
class frmStudio_AutoPilotChoice : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_AutoPilotChoice(QWidget* parent = nullptr);
    static frmStudio_AutoPilotChoice* instance();
    ui::EnhancedButton* cmdPlayProgrammedSpots;
    ui::EnhancedButton* cmdEnableAutoRebroadcast;
    ui::EnhancedButton* cmdAutoPilotStart;
    ui::EnhancedButton* cmdCancel;
    QString Tag;
};

// The choice window of LIVE ASSIST.
class frmStudio_LiveChoice : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_LiveChoice(QWidget* parent = nullptr);
    static frmStudio_LiveChoice* instance();
    ui::EnhancedButton* cmdPlayProgrammedSpots;
    ui::EnhancedButton* cmdStartLiveNow;
    ui::EnhancedButton* cmdCancel;
    QString Tag;
};

class frmStudio_SongAnalysis;

class frmStudio : public QWidget, public StudioView {
    Q_OBJECT
public:
    explicit frmStudio(StudioEngine& engine, QWidget* parent = nullptr);
    ~frmStudio() override;

    // The program's one studio window, on the program's engine.
    static frmStudio* instance();
    static bool loaded();
    // StudioLoaded: true from the load to the unload.
    static bool StudioLoaded();

    // The find panel's database browser comes from the playlists area, which sits above this
    // one: the program sets its factory at start; without one the panel keeps its stand-ins.
    struct BrowserEvents {
        std::function<void(qint32 mode, qint32 kind, const QVariant& item)> enter;
        std::function<void()> deleteClicked;
        std::function<void()> clearClicked;
        std::function<void()> exitClicked;
    };
    struct BrowserPanel {
        QWidget* widget = nullptr;
        std::function<double()> sweeperPosition;
        std::function<QString()> selectedFile;
    };
    using BrowserFactory = std::function<BrowserPanel(QWidget* parent, const BrowserEvents& events)>;
    static void setBrowserFactory(BrowserFactory factory);
    BrowserPanel bnPlaylistEditor;

    StudioEngine& engine() { return m_engine; }

    // ---- StudioView ---------------------------------------------------------------------------
    void UpdateDecks(bool refreshAll) override;
    void showTotalTime(const QString& text) override;
    void hideProgressBar() override;
    void progressBarChanged() override;
    void hideMonitorPanel() override;
    void UpdateMonitorPositionInScreen() override;
    bool findFrameVisible() const override;
    void focusSkipButton() override;
    void tellPresenter(const QString& text) override;
    void setStudioEnabled(bool enabled) override;
    void showSpotEnd() override;
    void setSkipButtonsEnabled(bool enabled) override;
    QString timeLeftText() const override;
    void clearTimeLeft() override;
    void sweeperPanelChanged() override;
    void modeButtonsChanged() override;
    void showRebroadcaster(bool visible) override;
    void placeLowerPanels();
    void ResizeSystem(const QString& text) override;
    void countdownChanged() override;
    void monitorTimesChanged() override;
    void clockChanged() override;
    void levelsChanged() override;
    void debugPanelChanged() override;
    void introCaptionChanged() override;
    QString onAirNameText() const override;
    void showOnAirRDS(const QString& text) override;

    // ---- Station logo and the synchronised break's indicator -----------------------------------
    void showLogo(const QImage& logo);
    void showSynchro(bool visible, const QString& countText);

    // ---- Loading at each connection ---------------------------------------------------------
    void LoadFile();
    // The wait window's progress values of the last LoadFile, in order.
    const QList<double>& loadProgress() const { return m_loadProgress; }

    // ---- Panels -------------------------------------------------------------------------------
    void ShowFrame(QWidget* panel);
    void HideFrame(QWidget* panel);
    void UpdateSongInfoPositionInScreen();
    // Where the monitor panel and the song analysis float (twips, in the studio's host).
    QRect besideRowsRoom() const;
    void HOT_RefreshHotInstants();
    QString ShownFrameName() const { return m_shownFrameName; }
    void HOT_LoadPalletteData();
    void HOT_DisplayActivePallete();
    // A front hot-instant button: general button i of the studio's palette.
    void cmdHotInstant_Click(int index);
    // The hot-instant table: record i is the row of palette 0 at button position i (0-19).
    const PalettesModule::PaletteButtons& hotInstantTable() const { return m_hotTable; }

    // ---- Studio keys (from any window of the program) ----------------------------------------
    void oKeyboard_KeyDown(int& KeyCode, int& Shift);

    // ---- Buttons ------------------------------------------------------------------------------
    void cmdAutoPilot_Click();
    void cmdLiveAssist_Click();
    void cmdPause_Click();
    void cmdStopNext_Click();
    void cmdLoop_Click();
    void cmdSkipTrack_Click();
    void cmdFadeNext_Click();
    void cmdPlaySweeperNow_Click();
    void cmdChange_Click();
    void cmdExpandStudio_Click();
    void cmdControlPanel_Click();
    // Restart: the on-air item from its cue-in again.
    void cmdRestart_Click();

    // ---- The extra panel and the items it hands over -------------------------------------------
    ::brivon::onair::ctlExtraStudio* extraPanel() const;
    // ---- Commands, hot instants, palettes, blinking, debug panel (StudioCommands.cpp) ------
    // The command buttons' one dispatcher: the button's right first, then its handler.
    void runCommand(const QString& buttonName);
    void cmdHotInstant_MouseUp(int index, Qt::MouseButton mouseButton);
    void cmdPlaylists_Click();
    void cmdPackets_Click();
    void cmdProblems_Click();
    void cmdRDS_Click();
    void cmdSendRDSMessage_Click();
    void cmdRebroadcast_Click();
    void cmdMinimize_Click();
    // The side panel's minimise button (it asks the same right as the studio's own).
    void ctlExtraStudio_MinimizeClicked();
    void cmdLogOff_Click();
    void cmdBrowser_Click();
    // The web panel's exit: the panel gives its place back to the main frame.
    void WB1_ExitClicked();
    void cmdMinMaxBrowser_Click();
    void cmdInstantJingles_Click();
    void imgBrivonLogo_Click();
    void lblNextEvents_Click();
    void lstNextEvents_DblClick(int row);
    void lstProblems_DblClick(const QString& line);
    void REB_BindLineMixer();
    // The palette's and the extra panel's events.
    void ctlInstantJingles_ProgrBarValueChange(qint32 value, const QString& text);
    void ctlInstantJingles_ProgrBarMaxChange(qint32 maximum);
    void ctlInstantJingles_ButtonUpdated(qint32 paletteId);
    void ctlExtraStudio_PaletteEdited(qint32 paletteId);
    void instantsPlayStateChange(int entry, bool playing);
    void ctlInstantJingles_UserClickedExit();
    // The side panel reassigned a preset: the studio palette rereads the presets file.
    void ctlExtraStudio_InstantPresetsUpdated();
    // Routes a palette's events to the handlers above.
    void wirePaletteEvents(InstantPalette* palette);
    // The sweeper grid's row values: title and position from the on-air item's start.
    QStringList grdSweepers_UnboundReadData(int row) const;
    void refreshSweeperGrid();
    void BlinkTimer_Timer();
    void IntroBlinker_Timer();
    // Wakes the resting intro blinker when the countdown comes near the mix point or an intro.
    void wakeIntroBlinker();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void cmdSetTrue_Click();
    void cmdSetFalse_Click();
    void cmdHideDebug_Click();
    // The test-file utility: administrators only; false when nothing was changed.
    bool cmdChangeToDebugFiles_Click();
    bool BrowserReady = false;
    bool BrowserMaximised = false;
    ui::EnhancedButton* Command1 = nullptr;
    ui::EnhancedButton* Command2 = nullptr;
    ui::EnhancedButton* Command3 = nullptr;
    ui::EnhancedButton* Command4 = nullptr;
    ui::EnhancedButton* cmdSetTrue = nullptr;
    ui::EnhancedButton* cmdSetFalse = nullptr;
    ui::EnhancedButton* cmdChangeToDebugFiles = nullptr;
    ui::EnhancedButton* cmdSendRDSMessage = nullptr;
    QWidget* txtRDSImmediate = nullptr;  // QLineEdit
    QLabel* lblOnAirRDS = nullptr;       // the RDS link's state or the PS text sent
    QLabel* lblNextEvents = nullptr;
    QListView* lstNextEvents = nullptr;
    QLabel* lblSweeperWarning = nullptr;
    ui::DataGrid* grdSweepers = nullptr;

    // Rebroadcast mode as the start-up sets it: mode 3 and the rebroadcast button green.
    void enterRebroadcastMode();
    // The problems indicator's colour and list.
    void showProblemsColor(quint32 oleColor);
    void showProblemsList(const QStringList& entries);

    // ---- Deck list, running-order actions and the database browser's events ------------------
    // Selects the deck shown in deck row `index` and shows it in the current panel.
    void pic_Click(int index) override;
    // A click on a deck row's control other than the picture (lblDeckName, lblDeckTitle,
    // lblNextTimeBig, lblDeckDuration, lblDeckType, lblDuration, lblNextTime, lblStis,
    // DeckRoundColor).
    void deckRowControl_Click(const QString& control, int index);
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdHome_Click();
    void cmdEnd_Click();
    void MouseWheel(int button, int direction, int x, int y);
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdHotPlay_Click(int index);
    void cmdDelete_Click();
    void cmdDoNotPlayAgain_Click();
    void cmdCancelSweeper_Click();
    // What the browser keeps for the entered item: its sweeper position and its plain file.
    struct BrowserChoice {
        double sweeperPosition = 0;
        QString fileName;
    } browserChoice;
    // mode 0 append, 1 replace the selected deck, 2 insert before it.
    void bnPlaylistEditor_EnterClicked(qint32 mode, qint32 kind, const QVariant& item);
    void bnTrackBrowser1_DeleteClicked();
    void bnTrackBrowser1_ClearClicked();
    void bnPlaylistEditor_Exit();
    void FilterList_Click();
    // The side panel's EnterClicked, forwarded to the browser's handler.
    void ctlExtraStudio_EnterClicked(qint32 mode, qint32 kind, const QVariant& value);

    // ---- Tabs, monitor panel and cue editing -------------------------------------------------
    void cmdMonitor_Click();
    void cmdInfo_Click();
    void cmdExitPlaylist_Click();
    void imgOnAirClick_Click();
    void cmdPlay_Click();
    void cmdPreview_Click();
    void cmdPreviewMixTime_Click();
    void cmdIntroSet_Click();
    void cmdMixTime_Click();
    void cmdCutIn_Click();
    void cmdLitleBack_Click();
    void cmdLittleFront_Click();
    void cmdMixLittleBack_Click();
    void cmdMixLittleFront_Click();
    void cmdFadeOutMonitor_Click();
    void cmdSTOP_Click();
    void cmdMonitorOut_Click();

    // ---- Song analysis -----------------------------------------------------------------------
    void ShowAnalysisOf(SongId song);
    // The summary line of the song on air, read by the air's writer and shown when it answers.
    void ShowAnalysisOfTop();
    void ShowInFilterList(const QString& text);
    frmStudio_SongAnalysis* songAnalysis() const { return m_analysis.get(); }

    // Layout and deck display state.
    int DeckRowCount() const { return m_deckRowCount; }
    int DeckScrollMax() const { return m_deckScrollMax; }
    qint16 SidePanelMode() const;

    // Deck rows: element 0 is the template; the children carry their array names.
    struct DeckRow {
        QWidget* frDecksContainer = nullptr;
        QWidget* shDeckBack = nullptr;
        QWidget* shDeckColor = nullptr;
        ui::EnhancedButton* DeckRoundColor = nullptr;
        ui::EnhancedButton* cmdHotPlay = nullptr;
        QLabel* lblArtistSuperbig = nullptr;
        QLabel* lblDeckName = nullptr;
        QLabel* lblDeckTitle = nullptr;
        QLabel* lblDeckType = nullptr;
        QLabel* lblDeckDuration = nullptr;
        QLabel* lblDeckIntro = nullptr;
        QLabel* lblStis = nullptr;
        QLabel* lblNextTime = nullptr;
        QLabel* lblNextTimeBig = nullptr;
        QLabel* lblType = nullptr;
        QLabel* imgDeckSong = nullptr;
        QLabel* imgAds = nullptr;
        QLabel* imgDeckPlaylist = nullptr;
        QWidget* pic = nullptr;
    };
    const std::vector<DeckRow>& deckRows() const { return m_rows; }
    const std::vector<ui::EnhancedButton*>& hotInstants() const { return m_hotInstants; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The song whose summary line was last asked for and not yet answered, and the one the line
    // shows (0: none).
    SongId m_analysisAskedFor = 0;
    SongId m_analysisShownFor = 0;
    // Sizes a floating panel to the room beside the rows and levels it with the selected row.
    void placeBesideRow(QWidget* panel);
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void buildControls();
    DeckRow makeRow(QWidget* container);
    ui::EnhancedButton* button(const char* name, const QString& caption, QWidget* parent);
    QLabel* label(const char* name, const QString& caption, QWidget* parent);
    void applyModeButtons();
    void buildOnAirExtras();
    void rebroadcastFromKeyboard();
    void buildDeckListControls();
    void buildMonitorControls();
    void wireDeckRow(DeckRow& row, int index);
    bool selectionShown() const;
    // The highlight follows its item when the running order changes under it (a timed playlist
    // replacing the decks, an event put in before it), or goes when its item left.
    void followSelection();
    void rememberSelection();
    void paintTabs(ui::EnhancedButton* active);
    void loadMonitor();
    void nudge(int column, double delta, ui::EnhancedButton* caption);
    void setPoint(int column, ui::EnhancedButton* caption);
    qint16 appendDeck() const;
    // Holds the panel's child widgets only; they go with the window.
    std::unique_ptr<frmStudio_SongAnalysis> m_analysis;
    void buildStudioCommands();
    // The window's buttons in one table (frmStudio_Commands.cpp): the name, the member holding
    // the button (nullptr: found by its name), the right asked first (nullptr: none) and the
    // handler; runCommand is their one dispatcher.
    struct Command {
        const char* button;
        ui::EnhancedButton* frmStudio::*member;
        const QString* right;
        void (*handler)(frmStudio&);
    };
    static const std::vector<Command>& commands();
    bool m_introHalfRate = false;
    qint32 m_countdownColor = -1;  // the colour the countdown labels show (-1: none set yet)
    // The small meters' bars (children of SmallVULeft and SmallVURight), found once: the meters
    // move some sixty times a second.
    std::array<QPointer<ui::LevelBar>, 2> m_smallVuBars;
    PalettesModule::PaletteButtons m_hotTable{};
    void connectExtraPanel();

    StudioEngine& m_engine;
    bool m_ending = false;
    bool m_activated = false;
    QSize m_layoutSize;             // the window's size when the layout was last made
    bool m_relaidForShown = false;  // laid out again once for the size it was maximised to
    int m_deckRowCount = 0;
    int m_deckScrollMax = 0;
    std::array<QVariant, 6> m_selectedItem{};  // the selected deck's item, as last drawn
    int m_selectedItemDeck = -1;               // the deck it was at; -1: none remembered
    QString m_shownFrameName;
    std::vector<DeckRow> m_rows;
    std::vector<ui::EnhancedButton*> m_hotInstants;
    // Shown while the layout is built. A window of its own, which the program's end unloads with
    // the others: held by a guarded pointer, so that neither deletes it twice.
    QPointer<frmWait_Studio> m_wait;
    void setLoadProgress(double value);
    QList<double> m_loadProgress;

public:
    // Controls other Parts and the tests reach by name.
    QWidget* frStudioHost;
    QWidget* frMainOnAir;
    QWidget* frMain;
    QWidget* FindFrame;
    QWidget* MMP;
    QWidget* frSongAnalysis;
    QWidget* ctlExtraStudio;
    QWidget* ctlInstantJingles;
    QWidget* frNNPR;
    QWidget* frSweeper;
    QWidget* frTrackCountDown;
    QWidget* frDateTime;
    QWidget* SmallVULeft;
    QWidget* SmallVURight;
    QWidget* bigVULeft;
    QWidget* BigVURight;
    bnProgressBar* ProgressBar1;
    bnProgressBar* PBar;
    ctlGraphBars* graphBars;  // ctlGraphBars
    QLabel* lblMainWindow;
    QLabel* lblStationName;
    QLabel* lblOnAirName;
    QLabel* lblOnAirTitle;
    QLabel* lblThisType;
    QLabel* lblThisDuration;
    QLabel* lblAllTime;
    QLabel* lblTimeLeft;
    QLabel* blmetaval;
    QLabel* lblNextSweeperTitle;
    QListView* lstHistory;
    ui::EnhancedButton* cmdAutoPilot;
    ui::EnhancedButton* cmdLiveAssist;
    ui::EnhancedButton* cmdRebroadcast;
    ui::EnhancedButton* cmdRestart;
    ui::EnhancedButton* cmdPause;
    ui::EnhancedButton* cmdStopNext;
    ui::EnhancedButton* cmdLoop;
    ui::EnhancedButton* cmdSkipTrack;
    ui::EnhancedButton* cmdFadeNext;
    ui::EnhancedButton* cmdPlaySweeperNow;
    ui::EnhancedButton* cmdChange;
    ui::EnhancedButton* cmdMonitor;
    ui::EnhancedButton* cmdInfo;
    ui::EnhancedButton* cmdPackets;
    ui::EnhancedButton* cmdPlaylists;
    ui::EnhancedButton* cmdInstantJingles;
    ui::EnhancedButton* cmdBrowser;
    ui::EnhancedButton* cmdControlPanel;
    ui::EnhancedButton* cmdExpandStudio;
    ui::EnhancedButton* cmdUp;
    ui::EnhancedButton* cmdDown;
    ui::EnhancedButton* cmdHome;
    ui::EnhancedButton* cmdEnd;
    ui::EnhancedButton* cmdMoveUp;
    ui::EnhancedButton* cmdMoveDown;
    ui::EnhancedButton* cmdDoNotPlayAgain;
    ui::EnhancedButton* cmdLogOff;
    ui::EnhancedButton* cmdMinimize0;
    ui::EnhancedButton* cmdMinimize1;
    ui::EnhancedButton* cmdMinMaxBrowser;
    ui::EnhancedButton* cmdProblems;
    // The countdown, clock, indicator, monitor and debug controls.
    CKeyboardEvents* oKeyboard;
    QLabel* lblMilli;
    QLabel* lblIntro_Remain;
    QLabel* lblPosition;
    QLabel* imgMic;
    QLabel* imgTimeRemain;
    QLabel* Timet;
    QLabel* lblDate;
    QLabel* lblDayDisplay;
    QLabel* imgSatOff;
    QLabel* imgSpotsOff;
    QLabel* imgLogo;
    QWidget* picSynchro;
    QLabel* lblSynchroCount;
    std::array<QLabel*, 3> lblMonitorTime{};
    ui::EnhancedButton* smdMarkIntroBack;
    ui::EnhancedButton* smdMarkIntroFront;
    ui::EnhancedButton* cmdIntro;
    QWidget* frDebug;
    QLabel* lblDebugTimeCaption;
    QLabel* lblDebugMonAutosequence;
    QLabel* lblDebugMonProgStatus;
    QLabel* lblActivePlayer;
    QLabel* lblSequencerSwitch;
    QListView* lstDebug;
    ui::EnhancedButton* Command5;
    ui::EnhancedButton* cmdCloseDebug;
    // The change panel (the database browser's place) and the running-order buttons.
    QListWidget* FilterList;
    ui::EnhancedButton* cmdDelete;
    ui::EnhancedButton* cmdCancelSweeper;
    // The monitor panel's player, title and cue buttons.
    QLabel* lblMonitorEditTitle;
    ui::EnhancedButton* cmdCutIn;
    ui::EnhancedButton* cmdMixTime;
    ui::EnhancedButton* cmdLitleBack;
    ui::EnhancedButton* cmdLittleFront;
    ui::EnhancedButton* cmdMixLittleBack;
    ui::EnhancedButton* cmdMixLittleFront;
    ui::EnhancedButton* cmdPreview;
    ui::EnhancedButton* cmdPreviewMixTime;
    ui::EnhancedButton* cmdPlay;
    ui::EnhancedButton* cmdFadeOutMonitor;
    ui::EnhancedButton* cmdSTOP;
    ui::EnhancedButton* cmdMonitorOut;
    ui::EnhancedButton* cmdExitPlaylist;
    QLabel* imgOnAirClick;
};

}  // namespace brivon::onair
