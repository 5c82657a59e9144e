#pragma once
// The on-air screen: the top bar with the item on air and the transport buttons, the column of
// deck boxes, the centre panels, the side and list buttons, the hot-instant column. It is the
// engine's view: the engine changes the running order and calls back here to redraw; the window
// reads the engine's tables and flags and calls its operations for the presenter's buttons.
// UI thread only.

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "onair/StudioView.h"

namespace brivon {
class bnProgressBar;
class ctlGraphBars;
namespace ui {
class EnhancedButton;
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
    void setSkipButtonsEnabled(bool enabled) override;
    QString timeLeftText() const override;
    void clearTimeLeft() override;
    void sweeperPanelChanged() override;
    void modeButtonsChanged() override;
    void showRebroadcaster(bool visible) override;
    void ResizeSystem(const QString& text) override;

    // ---- Panels -------------------------------------------------------------------------------
    void ShowFrame(QWidget* panel);
    void HideFrame(QWidget* panel);
    void UpdateSongInfoPositionInScreen();
    void HOT_RefreshHotInstants();
    QString ShownFrameName() const { return m_shownFrameName; }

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

    // ---- The extra panel and the items it hands over -------------------------------------------
    ::brivon::onair::ctlExtraStudio* extraPanel() const;
    void ctlExtraStudio_EnterClicked(qint32 mode, qint32 kind, const QVariant& value);
    // Adds (0), replaces (1) or inserts (2) an item at the selected deck after the rights checks.
    void bnPlaylistEditor_EnterClicked(qint32 mode, qint32 kind, const QVariant& item,
                                       double sweeperTimePos, const QString& file);

    // Rebroadcast mode as the start-up sets it: mode 3 and the rebroadcast button green.
    void enterRebroadcastMode();
    // The problems indicator's colour and list.
    void showProblemsColor(quint32 oleColor);
    void showProblemsList(const QStringList& entries);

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
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void buildControls();
    DeckRow makeRow(QWidget* container);
    ui::EnhancedButton* button(const char* name, const QString& caption, QWidget* parent);
    QLabel* label(const char* name, const QString& caption, QWidget* parent);
    void applyModeButtons();
    void connectExtraPanel();

    StudioEngine& m_engine;
    bool m_ending = false;
    bool m_activated = false;
    int m_deckRowCount = 0;
    int m_deckScrollMax = 0;
    QString m_shownFrameName;
    std::vector<DeckRow> m_rows;
    std::vector<ui::EnhancedButton*> m_hotInstants;
    QWidget* m_wait = nullptr;  // frmWait_Studio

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
};

}  // namespace brivon::onair
