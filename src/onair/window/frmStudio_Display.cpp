// The studio window's share of the display timers: the controls that show the countdown, the
// clock and mode indicators, the level bars, the monitor's times, the intro marks and the debug
// panel. The engine computes what they show; these methods only put it on screen.
#include <QPixmap>

#include "audio/bnProgressBar.h"
#include "audio/ctlGraphBars.h"
#include "core/WindowGeometry.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"
#include "platform/ui/LevelBar.h"
#include "shell/CKeyboardEvents.h"

namespace brivon::onair {

namespace {

// Inside frTrackCountDown, frDateTime, frMainOnAir, the monitor panel MMP and the debug panel.
constexpr ControlPlace kDisplayPlaces[] = {
    // The countdown above the clock, both above the position bar.
    {"frTrackCountDown", {10200, 60, 1500, 700}},
    {"lblTimeLeft", {0, 0, 1100, 450}},
    {"lblMilli", {1100, 120, 400, 330}},
    {"lblIntro_Remain", {0, 450, 700, 250}},
    {"lblPosition", {700, 450, 500, 250}},
    {"imgMic", {1200, 450, 300, 250}},
    {"imgTimeRemain", {1200, 450, 300, 250}},
    {"frDateTime", {10200, 780, 1500, 660}},
    {"Timet", {0, 0, 1500, 300}},
    {"lblDate", {0, 300, 1500, 180}},
    {"lblDayDisplay", {0, 480, 1500, 180}},
    {"imgSatOff", {5000, 1200, 560, 240}},
    {"imgSpotsOff", {5600, 1200, 560, 240}},
    // The station logo and the synchronised break's indicator head the hot-instant column.
    {"imgLogo", {7545, 960, 2355, 1380}},
    {"picSynchro", {7545, 2400, 2355, 900}},
    {"lblSynchroCount", {0, 0, 2355, 900}},
    {"smdMarkIntroBack", {60, 1000, 600, 420}},
    {"cmdIntro", {690, 1000, 1200, 420}},
    {"smdMarkIntroFront", {1920, 1000, 600, 420}},
    {"lblDebugTimeCaption", {120, 120, 4000, 300}},
    {"lblDebugMonAutosequence", {120, 450, 4000, 300}},
    {"lblDebugMonProgStatus", {120, 780, 4000, 300}},
    {"lblActivePlayer", {120, 1110, 4000, 300}},
    {"lblSequencerSwitch", {120, 1440, 4000, 300}},
    {"Command5", {4300, 120, 2400, 480}},
    {"cmdCloseDebug", {9120, 120, 600, 480}},
    {"lstDebug", {120, 1800, 9600, 6000}},
};

}  // namespace

void frmStudio::buildOnAirExtras() {
    auto lbl = [&](const char* name, QWidget* parent) { return label(name, QString(), parent); };
    lblIntro_Remain = lbl("lblIntro_Remain", frTrackCountDown);
    lblMilli = lbl("lblMilli", frTrackCountDown);
    lblPosition = lbl("lblPosition", frTrackCountDown);
    imgMic = lbl("imgMic", frTrackCountDown);
    imgMic->setText(QStringLiteral("MIC"));
    imgMic->hide();
    imgTimeRemain = lbl("imgTimeRemain", frTrackCountDown);
    imgTimeRemain->setText(QStringLiteral("END"));
    imgTimeRemain->hide();
    Timet = lbl("Timet", frDateTime);
    Timet->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    lblDate = lbl("lblDate", frDateTime);
    lblDayDisplay = lbl("lblDayDisplay", frDateTime);
    imgSatOff = lbl("imgSatOff", frMainOnAir);
    imgSatOff->setText(QStringLiteral("SAT OFF"));
    imgSatOff->hide();
    imgSpotsOff = lbl("imgSpotsOff", frMainOnAir);
    imgSpotsOff->setText(QStringLiteral("ADS OFF"));
    imgSpotsOff->hide();
    imgLogo = lbl("imgLogo", frMain);
    imgLogo->setAlignment(Qt::AlignCenter);
    picSynchro = new QWidget(frMain);
    picSynchro->setObjectName(QStringLiteral("picSynchro"));
    picSynchro->setAttribute(Qt::WA_StyledBackground);
    picSynchro->setStyleSheet(
        QStringLiteral("QWidget#picSynchro { background-color: #8a1010; border: 2px solid #ff4040; }"));
    picSynchro->hide();
    lblSynchroCount = label("lblSynchroCount", QStringLiteral("00:00:00"), picSynchro);
    lblSynchroCount->setAlignment(Qt::AlignCenter);
    lblSynchroCount->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    for (QLabel* l : {lblDate, lblDayDisplay, lblIntro_Remain, lblPosition, imgMic, imgTimeRemain,
                      imgSatOff, imgSpotsOff})
        l->setStyleSheet(QStringLiteral("font-size: 9px;"));
    for (std::size_t i = 0; i < lblMonitorTime.size(); ++i) {
        lblMonitorTime[i] = lbl("lblMonitorTime", MMP);
        lblMonitorTime[i]->setProperty("Index", int(i));
        lblMonitorTime[i]->setGeometry(4, 4 + 20 * int(i), 200, 18);
    }
    smdMarkIntroBack = button("smdMarkIntroBack", QStringLiteral("<"), MMP);
    cmdIntro = button("cmdIntro", QString(), MMP);
    smdMarkIntroFront = button("smdMarkIntroFront", QStringLiteral(">"), MMP);

    frDebug = new QWidget(frStudioHost);
    frDebug->setObjectName(QStringLiteral("frDebug"));
    frDebug->setAttribute(Qt::WA_StyledBackground);
    frDebug->setStyleSheet(QStringLiteral("QWidget#frDebug { background-color: #181818; }"));
    frDebug->hide();
    lblDebugTimeCaption = lbl("lblDebugTimeCaption", frDebug);
    lblDebugMonAutosequence = lbl("lblDebugMonAutosequence", frDebug);
    lblDebugMonProgStatus = lbl("lblDebugMonProgStatus", frDebug);
    lblActivePlayer = lbl("lblActivePlayer", frDebug);
    lblSequencerSwitch = lbl("lblSequencerSwitch", frDebug);
    Command5 = button("Command5", QStringLiteral("Quickmode:False"), frDebug);
    cmdCloseDebug = button("cmdCloseDebug", QStringLiteral("X"), frDebug);
    lstDebug = new QListView(frDebug);
    lstDebug->setObjectName(QStringLiteral("lstDebug"));
    lstDebug->setModel(&m_engine.lstDebug);
    placeControls(this, kDisplayPlaces);

    // The level bars show the mixer's output in per cent.
    std::size_t made = 0;
    for (QWidget* w : {SmallVULeft, SmallVURight}) {
        auto* bar = new ui::LevelBar(w);
        bar->setObjectName(w->objectName() + QStringLiteral("Bar"));
        bar->setRange(0, 100);
        bar->setGeometry(w->rect());
        m_smallVuBars[made++] = bar;
    }

    connect(ProgressBar1, &bnProgressBar::UserClickedPosition, this,
            [this](float f) { m_engine.ProgressBar1_UserClickedPosition(f); });

    // The monitor's times, the level bars and the debug panel run from the window's load.
    StudioTimers& t = m_engine.timers;
    StudioEngine* e = &m_engine;
    t.Timer4.handler = [e] { e->Timer4_Timer(); };
    t.tmrVuMeters.handler = [e] { e->tmrVuMeters_Timer(); };
    t.tmrDebug.handler = [e] { e->tmrDebug_Timer(); };

    // The keyboard hook: the studio keys work whichever window has the focus.
    oKeyboard = new CKeyboardEvents(this);
    connect(
        oKeyboard, &CKeyboardEvents::KeyDown, this,
        [this](int& code, int& shift) { oKeyboard_KeyDown(code, shift); }, Qt::DirectConnection);
}

void frmStudio::countdownChanged() {
    const auto& c = m_engine.Countdown;
    // The engine hands the same text again while its figure stays: a label that already holds
    // it is left alone without comparing the characters.
    for (auto [l, text] : {std::pair{lblTimeLeft, &c.timeLeft}, std::pair{lblMilli, &c.milli},
                           std::pair{lblIntro_Remain, &c.introRemain},
                           std::pair{lblPosition, &c.position}}) {
        const QString shown = l->text();
        if (shown.constData() != text->constData() || shown.size() != text->size())
            l->setText(*text);
    }
    // The countdown ticks every 10 ms: the style is set only when the colour changes.
    if (m_countdownColor != c.timeLeftColor) {
        m_countdownColor = c.timeLeftColor;
        const QString color = ui::colorFromOle(quint32(c.timeLeftColor)).name();
        for (auto [l, size] : {std::pair{lblTimeLeft, 24}, std::pair{lblMilli, 16}}) {
            l->setProperty("ForeColor", c.timeLeftColor);
            l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: %2px;")
                                 .arg(color)
                                 .arg(size));
        }
    }
    if (m_engine.StitcherActive) {
        lblThisType->setText(c.thisType);
        lblOnAirTitle->setText(c.onAirTitle);
    }
    if (imgMic->isVisible() != c.micVisible) imgMic->setVisible(c.micVisible);
    if (imgTimeRemain->isVisible() != c.timeRemainVisible)
        imgTimeRemain->setVisible(c.timeRemainVisible);
    if (!m_engine.Decks().isEmpty(0) || m_engine.StitcherActive) ProgressBar1->setValue(c.barValue);
    wakeIntroBlinker();
}

void frmStudio::monitorTimesChanged() {
    for (std::size_t i = 0; i < lblMonitorTime.size(); ++i)
        lblMonitorTime[i]->setText(m_engine.MonitorTimes[i]);
}

void frmStudio::clockChanged() {
    const auto& k = m_engine.ClockPanel;
    Timet->setText(k.time);
    lblDate->setText(k.date);
    lblDayDisplay->setText(k.day);
    if (imgSatOff->isVisible() != k.satOffVisible) imgSatOff->setVisible(k.satOffVisible);
    if (imgSpotsOff->isVisible() != k.spotsOffVisible) imgSpotsOff->setVisible(k.spotsOffVisible);
}

void frmStudio::levelsChanged() {
    // The output group bars read the same air: when these move, so may they.
    if (graphBars) graphBars->wakeIfLevelsMove();
    std::size_t c = 0;
    for (QWidget* w : {SmallVULeft, SmallVURight}) {
        ui::LevelBar* bar = m_smallVuBars[c];
        const int level = m_engine.VuLevels[c++];
        // The level lives in the bar: a "Value" property on the meter as well would cost an
        // event at each move, some sixty a second, and nothing reads it.
        if (bar) {
            if (bar->geometry() != w->rect()) bar->setGeometry(w->rect());
            bar->setValue(level);
        }
    }
}

void frmStudio::debugPanelChanged() {
    const auto& d = m_engine.DebugPanel;
    lblDebugTimeCaption->setText(d.time);
    lblDebugMonAutosequence->setText(d.autoSequence);
    lblDebugMonProgStatus->setText(d.programStatus);
    lblActivePlayer->setText(d.activePlayer);
    lblSequencerSwitch->setText(d.sequencerSwitch);
    if (!d.quickMode.isEmpty()) Command5->setCaption(d.quickMode);
}

void frmStudio::showLogo(const QImage& logo) {
    // Scaled into its box, keeping its shape; a logo larger than the box is never cropped.
    imgLogo->setPixmap(QPixmap::fromImage(
        logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void frmStudio::showSynchro(bool visible, const QString& countText) {
    lblSynchroCount->setText(countText);
    if (picSynchro->isVisible() != visible) picSynchro->setVisible(visible);
    if (visible) picSynchro->raise();
}

void frmStudio::introCaptionChanged() { cmdIntro->setCaption(m_engine.IntroCaption); }

QString frmStudio::onAirNameText() const { return lblOnAirName->text(); }

void frmStudio::showOnAirRDS(const QString& text) {
    if (lblOnAirRDS) lblOnAirRDS->setText(text);
}

}  // namespace brivon::onair
