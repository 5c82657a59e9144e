// The rebroadcast watch: it finishes the start of an automatic rebroadcast once the relay is set
// up, and keeps a silent relay off the air. Silence is what the sound engine measures of the
// relayed source (its level below a threshold for the control's silence-trigger time), not the
// state of a process or a connection: a stream that stays connected but carries nothing is
// silence too.
#include <QCoreApplication>
#include <algorithm>

#include "onair/engine/StudioPlayerPort.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/sound/SoundEngine.h"

namespace brivon::onair {

namespace {

constexpr const char* kWatch = "frmStudio.tmrRebroadcastFader_Timer ";
constexpr double kDefaultSilenceTriggerSeconds = 10;
// While the refill leaves deck 0 empty, it is tried again at most this often.
constexpr qint64 kRefillRetryMs = 5000;

void yieldToEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

void StudioEngine::tmrRebroadcastFader_Timer() {
    auto step = [](auto&& body) { skipOnError(kWatch, body); };
    auto& relay = services().rebroadcast;
    const bool relaying = StudioMode == kRebroadcastMode || StudioMode == kAutoRebroadcastMode;
    // Without a relay, or with none to start or watch, nothing here can change: the watch rests
    // until the sequencer sees a relay mode or a pending automatic rebroadcast.
    if (!relay.Initializing || (!relaying && !AutoRebroadcastPending)) {
        m_silentSinceMs = -1;
        m_lastEmergencyRefillMs = -1;
        timers.tmrRebroadcastFader.rest();
        return;
    }
    bool initializing = true;
    step([&] { initializing = relay.Initializing(); });

    if (AutoRebroadcastPending && !initializing) {
        step([&] { ClearDecksForManual(false); });
        step([&] { view().UpdateDecks(false); });
        AutoRebroadcastPending = false;
    }

    if (GenProperties.NoAudioTurnPilot != 1 || !relaying || initializing || !relay.SourceChannel) {
        m_silentSinceMs = -1;
        m_lastEmergencyRefillMs = -1;
        return;
    }

    // The relay's own level, measured by the engine.
    bool silent = false;
    step([&] {
        const std::uint32_t channel = relay.SourceChannel();
        std::uint32_t level = channel ? sound::Engine::level(channel) : 0;
        if (level == 0xFFFFFFFFu) level = 0;
        const double percent = std::max(double(level & 0xFFFF), double(level >> 16)) / 327.68;
        const qint64 now = Clock::tickMs();
        if (percent >= silenceThresholdPercent) {
            m_silentSinceMs = -1;
            return;
        }
        if (m_silentSinceMs < 0) m_silentSinceMs = now;
        const double trigger = relay.SilenceTriggerSeconds ? relay.SilenceTriggerSeconds()
                                                           : kDefaultSilenceTriggerSeconds;
        silent = double(now - m_silentSinceMs) >= trigger * 1000.0;
    });

    if (silent) {
        const qint64 now = Clock::tickMs();
        // The first refill of a silence episode, or a retry while deck 0 stays empty.
        const bool firstRefill = m_lastEmergencyRefillMs < 0;
        const bool retryDue = firstRefill || now - m_lastEmergencyRefillMs >= kRefillRetryMs;
        if (Decks().isEmpty(0) && retryDue) {
            m_lastEmergencyRefillMs = now;
            // The watch does not run again while the refill lets window events run.
            const bool watchOn = timers.tmrRebroadcastFader.isEnabled();
            timers.tmrRebroadcastFader.setEnabled(false);
            if (firstRefill) {
                // One problem row per silence episode, however often the refill is retried.
                guarded("in Brivon01_Studio.frmStudio.tmrRebroadcastFader_Timer ", [&] {
                    AddProblem(LangText(QStringLiteral("msgNoAudio")),
                               LangText(QStringLiteral("msgNoAudioDesc")) + QStringLiteral(" (") +
                                   view().onAirNameText() + QLatin1Char(')'),
                               1);
                });
            }
            step([&] {
                if (relay.StopPlayback) relay.StopPlayback(0);
            });
            AutoSequence = false;
            step([&] { AUTO_FillDecks(QStringLiteral("Rebroadcast Emergency Timer")); });
            step([&] { DecksUP(); });
            yieldToEvents();
            step([&] {
                StudioPlayerPort* player = StudioPlayer(ActivePlayer);
                if (!player || player->PlayState() != 2)
                    Broadcast(true, QStringLiteral("Rebroadcast Emergency Timer"));
            });
            yieldToEvents();
            AutoSequence = true;
            timers.tmrRebroadcastFader.setEnabled(watchOn);
        }
        m_emergencyFill = true;
        return;
    }

    if (m_emergencyFill) {
        // The relay is heard again: the emergency programme after the on-air item goes.
        step([&] { ClearDecksForManual(false); });
        step([&] { view().UpdateDecks(true); });
        AutoSequence = true;
        m_emergencyFill = false;
        m_lastEmergencyRefillMs = -1;
    }
}

}  // namespace brivon::onair
