// The studio keys: eight functions on function keys set per installation under "\Studio Keys",
// read afresh at every press, working whichever window of the program has the focus (the keys
// still reach that window). Shift+F12 opens the debug panel.
#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

namespace {

constexpr const char* kKeys = "frmStudio.oKeyboard_KeyDown ";
// The virtual key codes of F1 to F12 follow one another from 112 to 123, which lets the key's
// number be worked out by subtraction.
constexpr int kF1 = 112;
constexpr int kF12 = 123;
// Compared for equality, so Shift together with another modifier does not count.
constexpr int kShiftAlone = 1;

// One function: value is both the name of its registry setting and the word that oKeyboard_KeyDown
// compares to choose the action, so a change here needs the same change there. The standard key
// applies when the setting is not there.
struct StudioKey {
    const char* value;
    const char* standard;
};
// In the order they are tested: two functions on one key both run, in this order.
constexpr StudioKey kStudioKeys[] = {
    {"Restart", "F2"},    {"Stop Next", "F3"},   {"Pause", "F4"},       {"Loop", "F5"},
    {"Auto Pilot", "F6"}, {"Live Assist", "F7"}, {"Rebroadcast", "F8"}, {"Next", "F9"},
};

// Calling an empty std::function throws, so a service that was not filled in is noted under the
// subsystem's name instead.
void callOrNoteAbsent(const std::function<void()>& f, const char* subsystem) {
    if (f)
        f();
    else
        noteAbsent(subsystem);
}

}  // namespace

// KeyCode and Shift come in by reference but are only read, so the key goes on unchanged. Apart
// from Shift+F12 the modifiers play no part: Shift+F5 runs the same function as F5.
void frmStudio::oKeyboard_KeyDown(int& KeyCode, int& Shift) {
    auto step = [](auto&& body) { skipOnError(kKeys, body); };
    step([&] { SaveDEBUG(QStringLiteral("KEYCODE PRESSED: ") + QString::number(KeyCode)); });
    // Returns before the table is searched, so Shift+F12 does not also run a function that is set
    // to F12.
    if (KeyCode == kF12 && Shift == kShiftAlone) {
        step([&] { ShowFrame(frDebug); });
        return;
    }
    // Code 116 gives 116 - 112 + 1 = 5 and so "F5"; a key outside F1 to F12 gives an empty name.
    const QString name = KeyCode >= kF1 && KeyCode <= kF12
                             ? QStringLiteral("F%1").arg(KeyCode - kF1 + 1)
                             : QString();
    const QString section = RegistryRootKey() + QStringLiteral("\\Studio Keys");
    for (const StudioKey& key : kStudioKeys) {
        // Starts empty for each function, so a read that fails cannot leave the previous
        // function's key in place.
        QString setting;
        step([&] {
            setting =
                vb::toText(SettingsRegistry().GetValue(section, QString::fromLatin1(key.value),
                                                       QString::fromLatin1(key.standard)))
                    .value_or(QString());
        });
        // The test for an empty name is needed because a setting left blank would otherwise equal
        // the empty name of every key that is not a function key.
        if (name.isEmpty() || setting != name) continue;
        const QString function = QString::fromLatin1(key.value);
        step([&] {
            if (function == QLatin1String("Restart")) {
                cmdRestart_Click();
            } else if (function == QLatin1String("Stop Next")) {
                cmdStopNext_Click();
            } else if (function == QLatin1String("Pause")) {
                cmdPause_Click();
            } else if (function == QLatin1String("Loop")) {
                cmdLoop_Click();
            } else if (function == QLatin1String("Auto Pilot")) {
                // No confirmation, whatever the mode.
                StartupServices& s = startupServices();
                // The order counts: the old events are cleared, automatic running starts, and only
                // then is a pending event looked for. Each call is a step of its own, with its own
                // note when the service is absent.
                step([&] { callOrNoteAbsent(s.clearAllEvents, kEventScheduler); });
                step([&] { callOrNoteAbsent(s.startAutoNow, kEventScheduler); });
                step([&] {
                    callOrNoteAbsent(onAirServices().events.CheckPendingEvent, kEventScheduler);
                });
            } else if (function == QLatin1String("Live Assist")) {
                m_engine.EnableManualMode();
            } else if (function == QLatin1String("Rebroadcast")) {
                rebroadcastFromKeyboard();
            } else if (function == QLatin1String("Next")) {
                cmdSkipTrack_Click();
            }
        });
    }
}

// Switches the studio to rebroadcast mode: decks, clock panel, mode, relay, buttons, log and
// display, in that order. The relay is checked before anything is changed, so a refusal leaves
// decks and mode untouched.
void frmStudio::rebroadcastFromKeyboard() {
    auto step = [](auto&& body) { skipOnError(kKeys, body); };
    auto& relay = onAirServices().rebroadcast;
    if (!relay.StartRebroadcast) {
        // Without a rebroadcaster nothing could be relayed: the mode stays as it is.
        noteAbsent(kRebroadcast);
        tellPresenter(LangText(QStringLiteral("Rebroadcast")) + QStringLiteral(": ") +
                      kSubsystemAbsent);
        return;
    }
    // The decks are cleared before the relay step looks at deck 0, so that test sees what is left
    // after the clearing.
    step([&] { m_engine.ClearDecksForManual(true); });
    step([&] {
        m_engine.ClockPanel.satOffVisible = false;
        m_engine.ClockPanel.spotsOffVisible = false;
        clockChanged();
    });
    // Set before the relay, the display and the check for pending events, so that all of them run
    // with the new mode in place.
    m_engine.StudioMode = kRebroadcastMode;
    step([&] {
        // The source is copied before the relay step, which starts from the studio's copy and not
        // from the general setting.
        StudioProperties.RebroadcastSourceIndex = GenProperties.RebroadcastSource;
        StudioProperties.RebroadcastStartTime = 0;
    });
    step([&] {
        // With an item on air the relay starts when the decks run out.
        if (m_engine.Decks().isEmpty(0))
            relay.StartRebroadcast(0, StudioProperties.RebroadcastSourceIndex);
    });
    step([&] {
        auto& m = m_engine.ModeButtons;
        m.enabled = true;
        m.cmdAutoPilot = 6723942;
        m.cmdLiveAssist = 6723942;
        m.cmdRebroadcast = 65280;
        applyModeButtons();
    });
    step([&] {
        LoggingModuleStudio::SaveLogERROR(
            QStringLiteral("User Initialized REBROADCAST MODE from the keyboard"));
    });
    step([&] { UpdateDecks(true); });
    step([&] { callOrNoteAbsent(onAirServices().events.CheckPendingEvent, kEventScheduler); });
    step([&] { focusSkipButton(); });
}

// Puts the item on air back to its start point, which need not be the beginning of the file: with
// StartPos at 1.5 the player jumps to 1.5 seconds. An empty deck 0 or a missing player ends the
// step with nothing changed.
void frmStudio::cmdRestart_Click() {
    skipOnError("frmStudio.cmdRestart_Click ", [&] {
        if (m_engine.Decks().isEmpty(0)) return;
        StudioPlayerPort* player = m_engine.StudioPlayer(m_engine.ActivePlayer);
        if (!player) return;
        player->setCurrentPosition(float(m_engine.Decks().number(StartPos, 0)));
        // The new start moment is stored first, so the broadcast times and the arming of the next
        // deck are worked out after it has changed.
        m_engine.OnAirSince = Clock::nowOle();
        m_engine.CalculateBroadTimes();
        m_engine.armNextDeck();
        UpdateDecks(false);
    });
    // Stands outside the step above, whose early returns leave only that step, so the skip button
    // gets the focus even when there was nothing to restart.
    skipOnError("frmStudio ", [&] { focusSkipButton(); });
}

}  // namespace brivon::onair
