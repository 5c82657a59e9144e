// The display timers of the studio: the on-air countdown, the monitor player's times, the clock
// with the mode indicators and the intelligent fader, the level bars and the debug panel with its
// quick mode; the position bar's seek and the intro-marking buttons. The engine computes the texts
// and states; the window shows them.
#include <QTime>
#include <cmath>

#include "audio/BASS_BrivonEngine.h"
#include "onair/engine/StudioPlayerPort.h"
#include "core/CRegistry.h"
#include "platform/sound/SoundEngine.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "shell/SecurityModule.h"

namespace brivon::onair {

using StringManipulation::SecondsToText;

namespace {

constexpr qint32 kRed = 255;
constexpr qint32 kGreen = 65280;
constexpr qint32 kMagenta = 16711935;

// The tenths digit of a non-negative number of seconds, as Format(r, "000.0") shows it. Away
// from a half the digit of the rounded value is the same; the countdown asks 100 times a second.
char16_t tenthOf(double r) {
    const double v = std::max(0.0, r);
    const double y = v * 10.0;
    if (y < 1e9 && std::fabs(y - std::floor(y) - 0.5) > 1e-6)
        return char16_t(u'0' + char16_t(std::llround(y) % 10));
    const QString text = vb::Format(QVariant(v), QStringLiteral("000.0"));
    return text.isEmpty() ? char16_t(0) : text.back().unicode();
}

QString milliText(char16_t tenth) {
    return tenth ? QLatin1Char(':') + QChar(tenth) : QStringLiteral(":");
}

// Whole seconds, rounded as the countdown rounds them (halves to even); never below zero.
qint64 wholeSeconds(double r) { return std::max<qint64>(0, qint64(vb::roundHalfEven(r))); }

QString minutesSeconds(qint64 s) {
    return QStringLiteral("%1:%2")
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString oneDecimal(double v) { return vb::Format(QVariant(v), QStringLiteral("0.0")); }

}  // namespace

void StudioEngine::wireDisplayTimers() {
    // These run once InitializeTimers gives them their intervals; the monitor's, the meters' and
    // the debug panel's timers run from the studio window's load (frmStudio wires them).
    timers.Timer1.handler = [this] { Timer1_Timer(); };
    timers.tmrTimeDisplay.handler = [this] { tmrTimeDisplay_Timer(); };
    timers.tmrRebroadcastFader.handler = [this] { tmrRebroadcastFader_Timer(); };
}

// ------------------------------------------------------------------------------ countdown

void StudioEngine::Timer1_Timer() {
    auto step = [](auto&& body) { skipOnError("frmStudio.Timer1_Timer ", body); };
    // `target` shows `made`'s text, made again only when its figure moved or something else
    // wrote `target` since.
    auto showMade = [](QString& target, MadeText& made, double figure, auto&& make) {
        if (made.figure != figure || target != made.text) {
            made.text = make();
            made.figure = figure;
        }
        target = made.text;
    };
    CountdownDisplay& c = Countdown;
    if (StitcherActive) {
        step([&] {
            const StitcherFigures st = stitcher.figures ? stitcher.figures() : StitcherFigures{};
            c.thisType = st.title;
            c.onAirTitle = st.current;
            c.position = SecondsToText(st.position);
            c.introRemain = QStringLiteral("Stitcher");
            c.timeLeft = SecondsToText(st.total - st.position);
            c.milli.clear();
            c.barValue = 0;
            c.timeLeftColor = kMagenta;
        });
        view().countdownChanged();
        return;
    }
    if (Decks().isEmpty(0)) {
        c.timeLeft.clear();
        c.milli.clear();
        c.introRemain.clear();
        c.position.clear();
        view().countdownChanged();
        // Nothing counts until an item is on air (the sequencer wakes the countdown then).
        timers.Timer1.rest();
        return;
    }
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    if (!player) return;
    const double pos = player->CurrentPosition();
    const double intro = Decks().number(IntroPos, 0);
    if (pos < intro) {
        step([&] {
            c.introRemain = QStringLiteral("Intro");
            c.timeLeftColor = kRed;
            const double r = intro - pos;
            const qint64 s = wholeSeconds(r);
            showMade(c.timeLeft, m_introLeft, double(s), [&] { return minutesSeconds(s); });
            const char16_t tenth = tenthOf(r);
            showMade(c.milli, m_introMilli, tenth, [&] { return milliText(tenth); });
            if (!c.micVisible) {
                c.timeRemainVisible = false;
                c.micVisible = true;
            }
        });
    } else {
        step([&] {
            c.introRemain = LangText(QStringLiteral("Remain"));
            c.timeLeftColor = kGreen;
            const double r = Decks().number(MixPos, 0) - pos;
            const qint64 s = wholeSeconds(r);
            if (r > 3599.5) {
                showMade(c.timeLeft, m_remainLeft, -2.0 - double(s), [&] {
                    return QString::number(s / 3600) + QLatin1Char(':') + minutesSeconds(s);
                });
                c.milli.clear();
            } else {
                showMade(c.timeLeft, m_remainLeft, double(s), [&] { return minutesSeconds(s); });
                const char16_t tenth = tenthOf(r);
                showMade(c.milli, m_remainMilli, tenth, [&] { return milliText(tenth); });
            }
            if (!c.timeRemainVisible) {
                c.timeRemainVisible = true;
                c.micVisible = false;
            }
        });
    }
    step([&] {
        const double e = pos - Decks().number(StartPos, 0);
        // SecondsToText shows whole seconds, and "n/a" for none.
        const double whole = std::floor(e);
        showMade(c.position, m_positionText, whole > 0 ? whole : 0.0,
                 [&] { return SecondsToText(e); });
        c.barValue = e;
    });
    view().countdownChanged();
}

// ------------------------------------------------------------------------ monitor's times

void StudioEngine::Timer4_Timer() {
    auto step = [](auto&& body) { skipOnError("frmStudio.Timer4_Timer ", body); };
    StudioPlayerPort* monitor = MM1();
    // Each text is made again only when its figure moved.
    bool changed = false;
    auto show = [&](std::size_t i, double figure, double shownAs) {
        if (m_monitorFigures[i] == figure && !MonitorTimes[i].isEmpty()) return;
        m_monitorFigures[i] = figure;
        MonitorTimes[i] = oneDecimal(figure) + QStringLiteral(" - ") + SecondsToText(shownAs);
        changed = true;
    };
    step([&] {
        const double p = monitor->CurrentPosition();
        show(0, p, p - 0.4);
    });
    step([&] {
        const double length =
            Decks().number(MixPos, SelectedDeck) - Decks().number(StartPos, SelectedDeck);
        show(1, length, length);
    });
    step([&] {
        const double d = monitor->Duration();
        show(2, d, d);
    });
    if (changed) view().monitorTimesChanged();
}

// ------------------------------------------------------------- clock, indicators, fader

void StudioEngine::tmrTimeDisplay_Timer() {
    auto step = [](auto&& body) { skipOnError("frmStudio.tmrTimeDisplay_Timer ", body); };
    ClockDisplay& k = ClockPanel;
    const ClockDisplay shown = k;
    step([&] {
        // A local second begins with a UTC one: the texts can change only when that one does,
        // which the program's clock tells without the local-time conversion.
        const qint64 utcSecond = (Clock::msecsSinceEpoch() + 500) / 1000;
        if (utcSecond == m_clockUtcSecond && !k.time.isEmpty()) return;
        m_clockUtcSecond = utcSecond;
        const OleDate now = Clock::nowOle();
        // The texts change with the second: made again only then.
        // The second as the texts show it: rounded to the nearest, as DateFormat rounds.
        const qint64 second = (now.toDateTime(Qt::UTC).toMSecsSinceEpoch() + 500) / 1000;
        if (second == m_clockSecond && !k.time.isEmpty()) return;
        m_clockSecond = second;
        k.time = DateFormat::format(now, QStringLiteral("hh:mm:ss"));
        k.date = DateFormat::format(now, QStringLiteral("Medium Date"));
        k.day = DateFormat::format(now, QStringLiteral("DDDD"));
    });
    step([&] {
        const StudioPropertiesRecord& p = StudioProperties;
        switch (StudioMode) {
            case kAutomation:
                k.satOffVisible = p.AutoRebroadcastEnabled == 0;
                k.spotsOffVisible = p.SpotsEnabled == 0;
                break;
            case kLiveAssist:
                k.spotsOffVisible = p.EventsInLive == 0;
                break;
            case kRebroadcastMode:
                k.spotsOffVisible = StudioProperties.ManualRebroadcastSpotsOn() == 0;
                break;
            case kAutoRebroadcastMode:
                k.spotsOffVisible = p.RebroadcastSpotsOn == 0;
                break;
            default:
                break;
        }
    });
    if (k.time != shown.time || k.date != shown.date || k.day != shown.day ||
        k.satOffVisible != shown.satOffVisible || k.spotsOffVisible != shown.spotsOffVisible ||
        !m_clockShown) {
        m_clockShown = true;
        view().clockChanged();
    }

    if (Intelifader != 1) return;
    step([&] {
        int playing = 0;
        for (int i = 1; i <= 3; ++i)
            if (StudioPlayer(i)->PlayState() == 2) ++playing;
        if (playing <= 1) {
            m_intelifaderDone = false;
            return;
        }
        StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
        if (!onAir) return;
        const double e = onAir->CurrentPosition() - Decks().number(StartPos, 0);
        if (e > 5.0 && !m_intelifaderDone) {
            // Five seconds into the new item, whatever still sounds of the previous ones goes.
            // A pre-armed start that has fired is the next item, not a stray: it plays before
            // the switch makes it the on-air player, while the position read is still the old
            // item's. So is the arm behind it, fired too when this thread was held.
            for (int i = 1; i <= 3; ++i)
                if (i != ActivePlayer && i != m_armedPlayer && i != m_arm2.player &&
                    StudioPlayer(i)->PlayState() == 2)
                    StudioPlayer(i)->PleaseFadeOut(1);
            m_intelifaderDone = true;
        }
    });
}

// ------------------------------------------------------------------------------ meters

void StudioEngine::tmrVuMeters_Timer() {
    const std::array<int, 2> shown = VuLevels;
    skipOnError("frmStudio.tmrVuMeters_Timer ", [&] {
        float left = 0, right = 0;
        GetSoundSystem1Levels(left, right);
        VuLevels = {int(std::lround(left)), int(std::lround(right))};
    });
    if (VuLevels != shown) {
        view().levelsChanged();
        return;
    }
    // The meters show the level as it is and it stays so (silence included): nothing changes
    // until the level does, which the sequencer sees (wakeRestingTimers).
    if (std::lround(HeldLevels[0]) == VuLevels[0] && std::lround(HeldLevels[1]) == VuLevels[1] &&
        levelPercents() == VuLevels)
        timers.tmrVuMeters.rest();
}

std::array<int, 2> StudioEngine::levelPercents() const {
    std::uint32_t level = sound::Engine::level(MixerStream1);
    if (level == 0xFFFFFFFFu) level = 0;
    return {int(std::lround(std::min(100.0f, float(level & 0xFFFF) / 327.68f))),
            int(std::lround(std::min(100.0f, float(level >> 16) / 327.68f)))};
}

// ---------------------------------------------------------------------------- debug panel

void StudioEngine::tmrDebug_Timer() {
    auto step = [](auto&& body) { skipOnError("frmStudio.tmrDebug_Timer ", body); };
    DebugDisplay& d = DebugPanel;
    step([&] {
        // The time's text changes with the second (as the clock's, see tmrTimeDisplay_Timer).
        const qint64 utcSecond = (Clock::msecsSinceEpoch() + 500) / 1000;
        if (utcSecond != m_debugUtcSecond || d.time.isEmpty()) {
            m_debugUtcSecond = utcSecond;
            d.time = DateFormat::format(Clock::nowOle(), QStringLiteral("hh:nn:ss"));
        }
        d.autoSequence = AutoSequence ? QStringLiteral("True") : QStringLiteral("False");
        d.programStatus = QString::number(StudioMode);
        d.activePlayer = QStringLiteral("Current Player: ") + QString::number(ActivePlayer);
        d.sequencerSwitch = QStringLiteral("Sequencer Switch On : ") +
                            (timers.tmrSequenceMusic.isEnabled() ? QStringLiteral("True")
                                                                 : QStringLiteral("False"));
        d.quickMode = QStringLiteral("Quickmode:") +
                      (QuickMode ? QStringLiteral("True") : QStringLiteral("False"));
    });
    view().debugPanelChanged();

    if (!QuickMode || ActivePlayer == m_quickJumpPlayer || Decks().isEmpty(0)) return;
    step([&] {
        StudioPlayerPort* player = StudioPlayer(ActivePlayer);
        if (!player) return;
        if (player->CurrentPosition() <= Decks().number(StartPos, 0) + 3) return;
        const double mix = Decks().number(MixPos, 0);
        player->setCurrentPosition(float(mix - 0.3));
        // The program's own clock moves on, never the computer's.
        Clock::setOffsetMs(Clock::offsetMs() + qint64(std::llround((mix - 3.3) * 1000.0)));
        m_quickJumpPlayer = ActivePlayer;
    });
}

bool StudioEngine::Command5_Click() {
    if (!GainAccess(Privilege::USR_ADMINISTRATOR)) return false;
    QuickMode = !QuickMode;
    DebugPanel.quickMode = QStringLiteral("Quickmode:") +
                           (QuickMode ? QStringLiteral("True") : QStringLiteral("False"));
    view().debugPanelChanged();
    return true;
}

// ------------------------------------------------------------------------- position bar

void StudioEngine::ProgressBar1_UserClickedPosition(float fraction) {
    skipOnError("frmStudio.ProgressBar1_UserClickedPosition ", [&] {
        if (Decks().isEmpty(0)) return;
        const QVariant allowed = SettingsRegistry().GetValue(
            RegistryRootKey() + QStringLiteral("\\General Properties"),
            QStringLiteral("StudioUserCanSeekTrack"), QStringLiteral("1"));
        if (vb::toNumber(allowed).value_or(1) == 0) return;
        StudioPlayerPort* player = StudioPlayer(ActivePlayer);
        if (!player) return;
        const double start = Decks().number(StartPos, 0);
        const float newPos = float(start + (Decks().number(MixPos, 0) - start) *
                                               double(std::clamp(fraction, 0.0f, 1.0f)));
        player->setCurrentPosition(newPos);
        OnAirSince = Clock::nowOle().addSeconds(start - double(newPos));
        view().UpdateDecks(false);
    });
}

// ------------------------------------------------------------------------- intro marking

void StudioEngine::markIntro(double delta, const char* where) {
    const int deck = SelectedDeck;
    double intro = 0;
    guarded(where, [&] {
        intro = vb::roundDecimal(Decks().number(IntroPos, deck) + delta, 2);
        // The mark stays on the item: not before its start, not past its end.
        double end = MM1()->Duration();
        if (!(end > 0)) end = Decks().number(PlayLength, deck);
        intro = std::max(0.0, intro);
        if (end > 0) intro = std::min(intro, end);
        Decks().set(IntroPos, deck, intro);
    });
    guarded(where, [&] {
        IntroCaption = vb::Format(QVariant(intro), QStringLiteral("000.00"));
        view().introCaptionChanged();
    });
    guarded(where, [&] { MM1()->setCurrentPosition(float(intro)); });
    guarded(where, [&] { MM1()->Play(); });
}

void StudioEngine::smdMarkIntroBack_Click() {
    markIntro(-0.05, "in frmStudio.smdMarkIntroBack_Click ");
}

void StudioEngine::smdMarkIntroFront_Click() {
    markIntro(0.05, "in frmStudio.smdMarkIntroFront_Click ");
}

}  // namespace brivon::onair
