#pragma once
// What the on-air engine shows: the studio window implements this and registers itself with the
// engine. The engine never reaches a widget of the window; every member has a default that shows
// nothing, so the engine runs headless (tests, a build without the studio window).

#include <QString>

#include "core/MessageBoxes.h"

namespace brivon::onair {

class StudioView {
public:
    virtual ~StudioView() = default;

    // Redraws the deck boxes from the deck table (the argument as the deck display takes it).
    virtual void UpdateDecks(bool refreshAll) {}
    // The total length of the running order (lblAllTime).
    virtual void showTotalTime(const QString& text) {}
    // The on-air position bar (ProgressBar1).
    virtual void hideProgressBar() {}
    // The monitor panel follows the selected deck's box, or goes when that box left the screen.
    virtual void hideMonitorPanel() {}
    virtual void UpdateMonitorPositionInScreen() {}
    // A deck box was clicked (pic_Click) through its type label.
    virtual void pic_Click(int index) {}
    // The find panel (FindFrame) and the keyboard focus on the skip button (cmdSkipTrack).
    virtual bool findFrameVisible() const { return false; }
    virtual void focusSkipButton() {}
    // A notice to the presenter that does not wait for an answer.
    virtual void tellPresenter(const QString& text) {}
    // A message the presenter answers (kMsgOk, kMsgYes, kMsgNo...). By default it goes to the
    // program's message service under the program's title, as the studio window shows it.
    virtual int askPresenter(const QString& text, MsgIcon icon,
                             MsgButtons buttons = MsgButtons::Ok);

    // The engine's position bar state changed (StudioEngine::ProgressBar1).
    virtual void progressBarChanged() {}
    // The window takes no input while a skip runs; the deck boxes' play buttons, the skip and
    // the fade buttons are disabled around it.
    virtual void setStudioEnabled(bool enabled) {}
    virtual void setSkipButtonsEnabled(bool enabled) {}
    // The countdown label lblTimeLeft.
    virtual QString timeLeftText() const { return QString(); }
    virtual void clearTimeLeft() {}
    // The end-of-break warning (frmStudio_SpotEnd) and the stitcher window.
    virtual void showSpotEnd() {}
    virtual void showStitcherWindow() {}
    // The engine's sweeper panel state changed (StudioEngine::SweeperPanel).
    virtual void sweeperPanelChanged() {}
    // The mode buttons' state changed (StudioEngine::ModeButtons); the rebroadcaster control.
    virtual void modeButtonsChanged() {}
    virtual void showRebroadcaster(bool visible) {}
    // Lays the studio window out again (ResizeSystem).
    virtual void ResizeSystem(const QString& text) {}
    // The display timers' states changed (StudioEngine::Countdown, MonitorTimes, ClockPanel,
    // VuLevels, DebugPanel, IntroCaption).
    virtual void countdownChanged() {}
    virtual void monitorTimesChanged() {}
    virtual void clockChanged() {}
    virtual void levelsChanged() {}
    virtual void debugPanelChanged() {}
    virtual void introCaptionChanged() {}
    // The RDS link's label (lblOnAirRDS): "ON  LINE", "--------", "ComError" or the PS text sent.
    virtual void showOnAirRDS(const QString& text) {}
    // The caption of the on-air name label (lblOnAirName).
    virtual QString onAirNameText() const { return QString(); }
};

}  // namespace brivon::onair
