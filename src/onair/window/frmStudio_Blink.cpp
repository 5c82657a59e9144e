// The studio window's two blink timers: the armed transport buttons, the sweeper warning and the
// playing hot instants (BlinkTimer), the on-air bar near the mix point and the intro label
// (IntroBlinker). They only read state that the buttons and the engine keep.
#include "audio/bnProgressBar.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "instants/InstantPalette.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

constexpr quint32 kGrey = 0x808080;
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kDarkGrey = 0x404040;
constexpr quint32 kYellow = 0x00FFFF;

QColor ole(quint32 value) { return ui::colorFromOle(value); }

void blinkArmed(ui::EnhancedButton* b, bool armed) {
    const QColor now = b->backColor();
    if (armed)
        b->setBackColor(now == ole(kGrey) ? ole(kRed) : ole(kGrey));
    else if (now == ole(kRed))
        b->setBackColor(ole(kGrey));
}

}  // namespace

void frmStudio::BlinkTimer_Timer() {
    bool blinking = m_engine.OnAirPaused || m_engine.StopNext || m_engine.LoopMode;
    skipOnError("frmStudio.BlinkTimer_Timer ", [&] {
        blinkArmed(cmdPause, m_engine.OnAirPaused);
        blinkArmed(cmdStopNext, m_engine.StopNext);
        blinkArmed(cmdLoop, m_engine.LoopMode);
    });
    skipOnError("frmStudio.BlinkTimer_Timer ", [&] {
        // Flashes while the sweeper panel is open.
        lblSweeperWarning->setVisible(!(!frSweeper->isHidden() && !lblSweeperWarning->isHidden()));
        if (!frSweeper->isHidden()) blinking = true;
    });
    skipOnError("frmStudio.BlinkTimer_Timer ", [&] {
        InstantPalette* palette = studioPalette();
        const int last = std::min<int>(m_engine.HotInstantCount, int(m_hotInstants.size()) - 1);
        for (int i = 0; i <= last && i < PalettesModule::kGeneralButtons; ++i) {
            const PaletteButton& r = m_hotTable[std::size_t(PalettesModule::kPalettePositions + i)];
            if (vb::CLng(r.AUID).value_or(0) == 0) continue;
            ui::EnhancedButton* b = m_hotInstants[std::size_t(i)];
            if (palette && palette->IsExternalJinglePlaying(i)) {
                blinking = true;
                const QColor c = b->backColor() != ole(kRed) ? ole(kRed) : ole(kWhite);
                b->setBackColor(c);
                b->setBackColorMouseOver(c);
            } else if (b->backColor() != ole(quint32(r.Color))) {
                b->setBackColor(ole(quint32(r.Color)));
                b->setBackColorMouseOver(ole(quint32(LighterColor(r.Color, 50))));
            }
        }
    });
    // Nothing armed, no sweeper panel, no hot instant playing, every button in its own colour:
    // the next tick would change nothing. An arm or the sweeper panel wakes it from the
    // sequencer, a player starting from wireBlinkers.
    if (!blinking) m_engine.timers.BlinkTimer.rest();
}

void frmStudio::wakeIntroBlinker() {
    StudioTimer& t = m_engine.timers.IntroBlinker;
    if (!t.isResting()) return;
    const double remain = ProgressBar1->max() - ProgressBar1->value();
    if (remain < 7 || ProgressBar1->isHidden() || lblIntro_Remain->isHidden() ||
        m_engine.Countdown.introRemain == QLatin1String("Intro"))
        t.wake();
}

void frmStudio::IntroBlinker_Timer() {
    skipOnError("frmStudio.IntroBlinker_Timer ", [&] {
        const double remain = ProgressBar1->max() - ProgressBar1->value();
        if (remain < 2) {
            const bool show = ProgressBar1->isHidden();
            ProgressBar1->setVisible(show);
            lblIntro_Remain->setVisible(show);
        } else if (remain < 7) {
            // Half rate: the bar changes every second tick; the label stays.
            if (m_introHalfRate) {
                ProgressBar1->setVisible(ProgressBar1->isHidden());
                m_introHalfRate = false;
            } else {
                m_introHalfRate = true;
            }
        } else if (ProgressBar1->isHidden()) {
            ProgressBar1->show();
            lblIntro_Remain->show();
        }
    });
    skipOnError("frmStudio.IntroBlinker_Timer ", [&] {
        QColor color = ole(kYellow);
        if (lblIntro_Remain->text() == QLatin1String("Intro"))
            color = lblIntro_Remain->property("ForeColor").toUInt() == kWhite ? ole(kDarkGrey)
                                                                              : ole(kWhite);
        const quint32 value = color == ole(kWhite)      ? kWhite
                              : color == ole(kDarkGrey) ? kDarkGrey
                                                        : kYellow;
        if (lblIntro_Remain->property("ForeColor").toUInt() == value &&
            lblIntro_Remain->property("ForeColor").isValid()) {
            // Far from the mix point, everything shown, the label steady in yellow: the next
            // tick would change nothing. The countdown wakes it (wakeIntroBlinker).
            const double remain = ProgressBar1->max() - ProgressBar1->value();
            if (value == kYellow && remain >= 7 && !ProgressBar1->isHidden() &&
                !lblIntro_Remain->isHidden())
                m_engine.timers.IntroBlinker.rest();
            return;
        }
        lblIntro_Remain->setProperty("ForeColor", value);
        lblIntro_Remain->setStyleSheet(
            QStringLiteral("font-size: 9px; color: %1;").arg(color.name()));
    });
}

}  // namespace brivon::onair
