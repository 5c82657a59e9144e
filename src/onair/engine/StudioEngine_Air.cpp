// The air itself: the timers, the sequencer tick, the on-air switch and its failure road, the
// as-played logs and the skip.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cmath>

#include "audio/BASS_BrivonEngine.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "data/CustomSongLog.h"
#include "data/KeptWrites.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioPlayerPort.h"
#include "platform/Clock.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/sound/Refusal.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"
#include "shell/RunMarker.h"
#include "shell/Startup.h"

namespace brivon::onair {

using namespace StringManipulation;

namespace {

constexpr const char* kInitializeTimers = "Brivon01_Studio.frmStudio.InitializeTimers";
constexpr const char* kSkipTrack = "in Brivon01_Studio.frmStudio.SkipTrack ";
constexpr const char* kUpdateLogs = "Update Logs Error:";
constexpr const char* kUpdateLogsSweeper = "UpdateLogs_SWEEPERVT Logs Error: ";
constexpr const char* kFileNotFoundRoutine = "BROADCAST (FILE NOT FOUND ROUTINE)";

QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Lets pending events run once. Inside a switch the presenter's input waits for its end (see
// the thread rules in StudioEngine.h); timers, sockets and the players' notifications run.
void yieldOnce() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
void yieldInSwitch(int maxMs = 0) {
    if (maxMs > 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, maxMs);
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The item on a player is at its end as the sequencer sees it: stopped, or within the mix's
// accuracy of its length. The sequencer switches then, whatever the mix point says.
bool atItsEnd(StudioPlayerPort* player, double pos, int state) {
    const double duration = player ? double(player->Duration()) : 0.0;
    return duration - StudioEngine::acc() <= pos || state == 0;
}

void tellNothingPlays(OnAirServices& s, qint32 rdsKind, qint32 exportState) {
    if (s.rds.InitilizePlRDS)
        s.rds.InitilizePlRDS(QString(), rdsKind, 0, QString(), QString());
    else
        noteAbsent(kRdsService);
    if (s.rebroadcast.UpdateCurrentPlay)
        s.rebroadcast.UpdateCurrentPlay(QString(), QString(), 0, 0, exportState, 0, 0, QString(),
                                        QString());
    else
        noteAbsent(kRebroadcast);
}

// Why a player could not load or start an item, in words for the staff: the engine's code or a
// bare "ERROR" tells them nothing.
QString failureWords(const QString& mapped, const QString& reported, const QString& playResult,
                     bool endedAtOnce, bool timedOut) {
    const QString refused = sound::fileRefusal(StoredPath::resolve(mapped));
    if (!refused.isEmpty()) return refused;
    if (endedAtOnce) return QStringLiteral("truncated: its audio ended as it started");
    if (timedOut)
        return QStringLiteral("it did not start within %1 s").arg(double(LoadTimeOut) / 1000.0);
    bool numeric = false;
    const int code = reported.toInt(&numeric);
    if (numeric) return sound::refusalWords(code);
    if (!playResult.isEmpty() && playResult != QLatin1String("OK"))
        return QStringLiteral("it did not start");
    return reported.isEmpty() ? QStringLiteral("it did not load") : reported;
}

qint32 rebroadcastActive(const OnAirServices& services) {
    auto& f = services.rebroadcast.REB_RebroadcastActive;
    return f ? f() : 0;
}

}  // namespace

// ------------------------------------------------------------------------------------ timers

void StudioEngine::InitializeTimers() {
    m_settlingForStop = false;
    guarded(kInitializeTimers, [&] {
        SaveDEBUG(QStringLiteral("Initializing Studio Timers"));
        timers.tmrSchedule.setInterval(500);
        timers.IntroBlinker.setInterval(100);
        timers.BlinkTimer.setInterval(200);
        timers.tmrTimeDisplay.setInterval(50);
        timers.tmrSequenceMusic.setInterval(10);
        timers.Timer1.setInterval(10);
        timers.tmrRebroadcastFader.setEnabled(true);
    });
}

void StudioEngine::PleaseFadePlayer(int player, const QVariant& fadeTime) {
    skipOnError("frmStudio.PleaseFadePlayer ", [&] {
        if (StudioPlayerPort* p = StudioPlayer(player))
            p->PleaseFadeOut(vb::toNumber(fadeTime).value_or(0));
    });
}

bool StudioEngine::anyStudioPlayerPlaying() const {
    for (int i = 1; i <= 3; ++i)
        if (StudioPlayer(i)->PlayState() == 2) return true;
    return false;
}

// ------------------------------------------------------------------------------ pre-arming

void StudioEngine::disarmNextDeck() {
    disarmSecondDeck();
    if (m_armedPlayer == 0) return;
    if (preArm.disarm) preArm.disarm(StudioPlayer(m_armedPlayer));
    // The player refuses to take back a fired arm; forgetting it would leave its item unlogged.
    if (armedStartFired()) return;
    dropStarting(m_armedItem, StudioPlayer(m_armedPlayer));
    m_armedPlayer = 0;
}

void StudioEngine::settleArmBeforeStop() {
    // From here nothing new is armed: the switches below only log what has sounded.
    m_settlingForStop = true;
    if (m_switching || m_armedPlayer == 0) return;
    // The second arm, behind deck 1, may have fired as well: each is switched in, in order.
    for (int i = 0; i < 3 && !m_switching && armedStartFired(); ++i) switchToFiredArm();
    if (!m_switching) disarmNextDeck();
}

bool StudioEngine::armsAllowed() const {
    return preArm.arm && GenProperties.PreLoad == 1 && (AutoSequence || m_hotPlaying) &&
           !StopNext && !LoopMode && !StitcherActive && !m_settlingForStop;
}

bool StudioEngine::takesNoPlayer(int deck) const {
    // Sweepers leave the running order at the switch and a stitcher item takes no player.
    const qint32 kind = Decks().whole(Kind, deck);
    return kind == kSweeper || kind == kVoiceTrack ||
           Decks().text(CodeString, deck) == QLatin1String("SONGSTITCHER");
}

namespace {
bool armFiredOn(StudioPlayerPort* next) {
    return next &&
           ((!next->isArmed() && next->PlayState() == 2) || !next->armStartedFile().isEmpty());
}
}  // namespace

bool StudioEngine::armedStartFired() {
    return m_armedPlayer != 0 && armFiredOn(StudioPlayer(m_armedPlayer));
}

bool StudioEngine::secondArmFired() {
    return m_arm2.player != 0 && armFiredOn(StudioPlayer(m_arm2.player));
}

bool StudioEngine::secondArmFiredOn(int player) { return armFiredOn(StudioPlayer(player)); }

void StudioEngine::armSecondDeck() {
    if (m_arm2.player != 0 || m_armedPlayer == 0 || !armsAllowed()) return;
    if (Decks().isEmpty(1) || Decks().isEmpty(2) || Decks().flag(PlayToEnd, 1) ||
        Decks().text(File, 1) != m_armedFile || armedStartFired() || takesNoPlayer(2))
        return;
    const int index = m_armedPlayer + 1 > 3 ? 1 : m_armedPlayer + 1;
    StudioPlayerPort* first = StudioPlayer(m_armedPlayer);
    StudioPlayerPort* next = StudioPlayer(index);
    // The third player may still be fading out the item before the one on air: it is taken
    // once it has let that go.
    if (index == ActivePlayer || !first || !next || next->PlayState() == 2 || next->isArmed())
        return;
    const QString mapped = ServerFile(Decks().cell(File, 2));
    if (mapped.isEmpty()) return;
    skipOnError("frmStudio.armSecondDeck ", [&] {
        if (next->filename() != mapped) next->setFilename(mapped);
        if (next->filename() != mapped) return;
        next->setVolume(vb::CLng(Decks().cell(Volume, 2)).value_or(100));
        if (vb::IsNumeric(Decks().cell(StartPos, 2)))
            next->setCurrentPosition(float(Decks().number(StartPos, 2)));
        // Past deck 1's start cue, which its paused player stands on already: a point at or
        // before it would start deck 2 before deck 1 sounds.
        const double at =
            std::max(Decks().number(MixPos, 1) - acc(), std::max(0.0, Decks().number(StartPos, 1)));
        const qint64 bytes = (qint64(std::llround(at * 44100.0)) + 1) * 4;
        if (!preArm.arm(next, first, bytes)) return;
        m_arm2.player = index;
        m_arm2.file = Decks().text(File, 2);
        m_arm2.firstFile = Decks().text(File, 1);
        m_arm2.firstMixPos = Decks().number(MixPos, 1);
        m_arm2.bytes = bytes;
        m_arm2.row = Decks().row(2);
        // Noted as sounding at deck 1's mix point, which follows deck 0's.
        StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
        const double toFirst =
            onAir ? std::max(0.0, Decks().number(MixPos, 0) - acc() - onAir->CurrentPosition())
                  : 0.0;
        const double toMix = toFirst + std::max(0.0, at - Decks().number(StartPos, 1));
        m_arm2.item = noteStarting(Decks(), 2, Clock::nowOle().addSeconds(toMix), next);
        SaveDEBUG(QStringLiteral("Armed deck 2 behind deck 1 on player %1 (item %2): ")
                      .arg(index)
                      .arg(m_arm2.item) +
                  m_arm2.file);
    });
}

void StudioEngine::disarmSecondDeck() {
    if (m_arm2.player == 0) return;
    StudioPlayerPort* player = StudioPlayer(m_arm2.player);
    if (preArm.disarm) preArm.disarm(player);
    // Fired: it sounds and waits for its switch, after the one of the arm before it.
    if (secondArmFired()) return;
    SaveDEBUG(QStringLiteral("Second arm taken back (item %1): ").arg(m_arm2.item) + m_arm2.file);
    dropStarting(m_arm2.item, player);
    m_arm2 = SecondArm{};
}

void StudioEngine::promoteSecondArm() {
    if (m_arm2.player == 0) return;
    const SecondArm second = std::exchange(m_arm2, SecondArm{});
    SaveDEBUG(QStringLiteral("Second arm is the next one's (item %1, %2): ")
                  .arg(second.item)
                  .arg(secondArmFiredOn(second.player) ? "fired" : "waiting") +
              second.file);
    m_armedPlayer = second.player;
    m_armedItem = second.item;
    m_armedRow = second.row;
    m_armedBytes = second.bytes;
    m_armedFile = second.file;
    m_armedMixPos = second.firstMixPos;
}

void StudioEngine::switchToFiredArm() {
    // The audio side hands over at once when the item on air ends short of its mix point: that
    // end is told before the item leaves deck 0.
    skipOnError("frmStudio.switchToFiredArm ", [&] { noteEndedEarly(); });
    if (StopNext || LoopMode || !AutoSequence)
        SaveDEBUG(QStringLiteral("Armed start fired before stop-next, loop or manual sequencing "
                                 "was chosen, switched in: ") +
                  Decks().text(File, 1));
    // The arm fires at the mix point, at or after the on-air item's fade point: its fade goes
    // with the switch, as at any mix point.
    if (Decks().number(FadePos, 0) != 0 && !FadeStarted) {
        FadeStarted = true;
        PleaseFadePlayer(ActivePlayer, Decks().cell(FadeDur, 0));
    }
    const bool trueFade = Decks().number(FadeDur, 0) == -1;
    // The fired item is deck 1. When events took its deck the switch puts it back on air; a deck
    // emptied under it (a clear of the running order) gets it back here.
    if (Decks().isEmpty(1)) Decks().setRow(1, m_armedRow);
    const int fired = m_armedPlayer;
    DecksUP();
    if (trueFade)
        Broadcast(true, QStringLiteral("NS1 A TRUE FADE"));
    else
        Broadcast(false, QStringLiteral("NS1 A FALSE NOFADE"));
    // A switch that could not take it (a stitcher in its place) is not made again every tick.
    if (m_armedPlayer == fired && armedStartFired()) {
        SaveDEBUG(QStringLiteral("Armed start fired, not taken by its switch: ") +
                  m_armedRow[File].toString());
        dropStarting(m_armedItem, StudioPlayer(m_armedPlayer));
        m_armedPlayer = 0;
    }
}

void StudioEngine::armNextDeck() {
    disarmNextDeck();
    // A fired arm waits for its switch; the next arm is made after it.
    if (m_armedPlayer != 0) return;
    // What this attempt saw, so that the arm is made again only when the running order changed.
    m_armedFile = Decks().text(File, 1);
    m_armedMixPos = Decks().number(MixPos, 0);
    if (!armsAllowed()) return;
    StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
    if (!onAir || onAir->PlayState() != 2 || Decks().isEmpty(0) || Decks().isEmpty(1) ||
        Decks().flag(PlayToEnd, 0) || takesNoPlayer(1))
        return;
    const int index = ActivePlayer + 1 > 3 ? 1 : ActivePlayer + 1;
    StudioPlayerPort* next = StudioPlayer(index);
    const QString mapped = ServerFile(Decks().cell(File, 1));
    // Deck 1 changed since its player was loaded (a break that times the air as it goes in asks
    // for the arm before anything preloads it): loaded now, or this attempt would count as made
    // and the new item would wait for a switch of its own past the mix point.
    if (next->filename() != mapped && next->pendingFile() != mapped) PrepaireNextDeck();
    if (next->filename() != mapped && next->pendingFile() != mapped) return;
    skipOnError("frmStudio.armNextDeck ", [&] {
        // An armed item is opened now, so that its start cue can be set. A player still sounding
        // the tail of an earlier item of the same file gets the file anew: its start cue set on
        // that source would make the tail jump back and sound again at once, unlogged (the
        // preparation of another file takes the player from the tail just the same).
        if (next->filename() != mapped || next->PlayState() == 2) next->setFilename(mapped);
        if (next->filename() != mapped) return;
        next->setVolume(vb::CLng(Decks().cell(Volume, 1)).value_or(100));
        if (vb::IsNumeric(Decks().cell(StartPos, 1)))
            next->setCurrentPosition(float(Decks().number(StartPos, 1)));
        const double at = Decks().number(MixPos, 0) - acc();
        const qint64 bytes = qint64(std::llround(std::max(0.0, at) * 44100.0)) * 4;
        if (preArm.arm(next, onAir, bytes)) {
            m_armedPlayer = index;
            m_armedBytes = bytes;
            m_armedRow = Decks().row(1);
            // Noted as sounding at its mix point, so that a crash right after it fired, before
            // its switch, loses none of its logs.
            const double toMix = std::max(0.0, at - double(onAir->CurrentPosition()));
            m_armedItem = noteStarting(Decks(), 1, Clock::nowOle().addSeconds(toMix), next);
        }
    });
    // Asked for outside the sequencer's tick (a break or playlist going in, a fade or a cut
    // ordered), the item after it is armed too when the third player is free: this arm may
    // fire before the next tick, and a thread held from then on would leave nothing behind a
    // short item. Within a switch the third player lets the item before go first; the ticks
    // arm it after.
    if (m_armedPlayer != 0 && !m_switching) armSecondDeck();
}

void StudioEngine::followArmedStart() {
    if (m_switching || ActivePlayer == 0 || !armsAllowed()) return;
    bool cancelled = false;
    if (m_armedPlayer != 0) {
        StudioPlayerPort* next = StudioPlayer(m_armedPlayer);
        if (!next) return;
        // A fired arm plays; one that neither plays nor waits was cancelled by a load or unload
        // of its player (an insertion preloading the new deck 1) and is made again.
        if (next->PlayState() == 2) return;
        // Fired and played to its end while this thread was held up: it has been heard, and
        // the switch logs it; arming or starting it again would air it twice.
        if (!next->armStartedFile().isEmpty()) return;
        if (startArmedAtOnce(next)) return;
        // The audio thread clears a firing arm a moment before the player sounds: asked again.
        if (!next->isArmed()) {
            if (next->PlayState() == 2) return;
            cancelled = true;
        }
    }
    if (!cancelled && Decks().text(File, 1) == m_armedFile &&
        Decks().number(MixPos, 0) == m_armedMixPos)
        return;
    skipOnError("frmStudio.followArmedStart ", [&] {
        disarmNextDeck();
        PrepaireNextDeck();
        armNextDeck();
    });
}

void StudioEngine::followSecondArm() {
    if (m_switching) return;
    if (m_arm2.player != 0 && !secondArmFired() &&
        (m_armedPlayer == 0 || Decks().text(File, 2) != m_arm2.file ||
         Decks().text(File, 1) != m_arm2.firstFile ||
         Decks().number(MixPos, 1) != m_arm2.firstMixPos))
        disarmSecondDeck();
    armSecondDeck();
}

bool StudioEngine::startArmedAtOnce(StudioPlayerPort* next) {
    // The item on air ended short of the arm's point: a fade that ran out lets its player go,
    // which cancels the arm, and a file shorter than its mix point never reaches it. The armed
    // item starts now, in the tick in which the sequencer switches, and not only once the switch
    // has done its work.
    StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
    if (!onAir || !atItsEnd(onAir, onAir->CurrentPosition(), onAir->PlayState())) return false;
    if (Decks().isEmpty(0) || Decks().flag(PlayToEnd, 0) || Decks().text(File, 1) != m_armedFile ||
        next->filename() != ServerFile(Decks().cell(File, 1)))
        return false;
    if (preArm.disarm) preArm.disarm(next);
    if (next->Play() != QLatin1String("OK")) return false;
    SaveDEBUG(QStringLiteral("Armed start made at once, the item on air ended before its mix "
                             "point: ") +
              Decks().text(File, 1));
    return true;
}

void StudioEngine::measureUpcoming() {
    // The sequencer asks every tick: the files are mapped again only when the decks changed.
    if (Decks().revision() == m_upcomingRevision && m_upcomingRevision != 0) return;
    m_upcomingRevision = Decks().revision();
    QString key;
    for (int d = 1; d <= 3 && !Decks().isEmpty(d); ++d)
        key += Decks().text(File, d) + QChar(u'\x1f') + QString::number(Decks().whole(Kind, d)) +
               QChar(u'\x1f') + Decks().text(CodeString, d) + QChar(u'\x1e');
    if (key == m_upcomingKey && !key.isEmpty()) return;
    m_upcomingKey = key;
    // The item after the next is opened at the next switch, which at a short item comes soon.
    QStringList files;
    for (int d = 1; d <= 3; ++d) {
        if (Decks().isEmpty(d)) break;
        const qint32 kind = Decks().whole(Kind, d);
        if (kind == kSweeper || kind == kVoiceTrack ||
            Decks().text(CodeString, d) == QLatin1String("SONGSTITCHER"))
            continue;
        files << ServerFile(Decks().cell(File, d));
    }
    if (files == m_measuredFiles) return;
    m_measuredFiles = files;
    if (m_playerKind.openAhead) m_playerKind.openAhead(files);
}

bool StudioEngine::armedStartPending() {
    if (m_armedPlayer == 0) return false;
    StudioPlayerPort* next = StudioPlayer(m_armedPlayer);
    StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
    if (!next || !onAir || !next->isArmed() || onAir->PlayState() != 2) return false;
    // The position the sequencer compares is rounded to hundredths; the arm fires on the exact
    // byte, up to 5 ms later.
    const std::int64_t played = sound::Engine::position(onAir->channel(), sound::kPosByte);
    return played >= 0 &&
           sound::Engine::bytesToSeconds(onAir->channel(), played) < m_armedBytes / 176400.0;
}

// --------------------------------------------------------------------------------- sequencer

void StudioEngine::wakeRestingTimers() {
    // The display and watch timers rest while their work can change nothing; the sequencer,
    // which runs throughout, sees when they have work again.
    if (timers.Timer1.isResting() && (!Decks().isEmpty(0) || StitcherActive)) timers.Timer1.wake();
    if (timers.tmrRebroadcastFader.isResting() &&
        (StudioMode == kRebroadcastMode || StudioMode == kAutoRebroadcastMode ||
         AutoRebroadcastPending))
        timers.tmrRebroadcastFader.wake();
    if (timers.tmrSweepers.isResting() &&
        (!SweeperDecks().isEmpty(0) || !SweeperDecks().isEmpty(1)))
        timers.tmrSweepers.wake();
    if (timers.tmrVuMeters.isResting() && levelPercents() != VuLevels) timers.tmrVuMeters.wake();
    if (timers.BlinkTimer.isResting() &&
        (OnAirPaused || StopNext || LoopMode || SweeperPanel.visible))
        timers.BlinkTimer.wake();
}

void StudioEngine::tmrSequenceMusic_Timer() {
    const sound::BusyScope busy(sound::BusyLane::Studio, "sequencer tick");
    wakeRestingTimers();
    // A switch in progress owns the decks until it has finished.
    if (m_switching) return;
    // A sweeper started and not yet logged sounded before an arm that fired since: the arm's
    // switch waits for the sweeper's log, so that the logs keep the order the air had (an arm
    // that fired before the sweeper began is switched in as ever).
    if (m_sweeperSwitching && !m_sweeperAfterFiredArm && armedStartFired()) return;
    // A fired arm has sounded: it is switched in before stop-next, loop or manual sequencing
    // (chosen after it started) are looked at, and those apply to it from here on.
    if (armedStartFired()) {
        skipOnError("frmStudio.tmrSequenceMusic_Timer ", [&] { switchToFiredArm(); });
        return;
    }
    if (m_armedPlayer != 0 && (StopNext || LoopMode || !AutoSequence)) disarmNextDeck();
    // The next decks are named to the opening ahead before an arm would open deck 1 itself.
    skipOnError("frmStudio.measureUpcoming ", [&] { measureUpcoming(); });
    followArmedStart();
    followSecondArm();
    auto step = [](auto&& body) { skipOnError("frmStudio.tmrSequenceMusic_Timer ", body); };
    const double a = acc();

    // 1. The song stitcher plays instead of the decks.
    if (StitcherActive) {
        step([&] {
            if (!stitcher.finished || stitcher.finished()) {
                StitcherActive = false;
                view().clearTimeLeft();
            }
        });
        return;
    }

    step([&] { noteEndedEarly(); });
    // The studio is stopping: its decks go back to the schedule, so nothing new goes on air
    // (an item started now would be logged as aired after it was released), and what is on air
    // plays until the stop cuts it.
    if (m_settlingForStop) return;

    // 2. The fade point of the on-air item.
    double mixPoint = 0;
    step([&] {
        const double fadePos = Decks().number(FadePos, 0);
        const double mix = Decks().number(MixPos, 0);
        if (fadePos == 0)
            mixPoint = 0;
        else if (fadePos == 1)
            mixPoint = mix;
        else if (fadePos == 2)
            mixPoint = mix - Decks().number(FadeDur, 0) / 2;
        else if (fadePos == 3)
            mixPoint = mix - Decks().number(FadeDur, 0);
        else {
            mixPoint = mix;
            Decks().set(FadeDur, 0, 1);
        }
    });

    // 3. The player of the item before the one on air.
    const int prevPlayer = ActivePlayer == 1   ? 3
                           : ActivePlayer == 2 ? 1
                           : ActivePlayer == 3 ? 2
                                               : 0;
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    auto position = [&] { return player ? double(player->CurrentPosition()) : -1.0; };
    auto duration = [&] { return player ? double(player->Duration()) : 0.0; };
    auto playState = [&] { return player ? player->PlayState() : 0; };

    // 4. Stop after the item on air.
    if (StopNext && !Decks().isEmpty(0) && !LoopMode) {
        step([&] { stopNextBranch(mixPoint); });
        return;
    }

    // 5. The normal branch.
    bool checkSequence = false;
    if (AutoSequence && (!StopNext || LoopMode)) {
        if (!Decks().flag(PlayToEnd, 0)) {
            if (Decks().isEmpty(0)) {
                checkSequence = true;
            } else {
                step([&] {
                    const double lead = m_policy ? m_policy->ownFadeLead() : 0;
                    if (position() + lead + a > mixPoint && mixPoint != 0 && !FadeStarted) {
                        FadeStarted = true;
                        PleaseFadePlayer(ActivePlayer, Decks().cell(FadeDur, 0));
                    }
                });
                step([&] {
                    // Kept as it always was: the previous item's fade mode (PrevFadePos, a mode
                    // 0..3) is compared with a player position here.
                    // The third player may hold deck 2's arm instead of the item before.
                    StudioPlayerPort* prev =
                        prevPlayer == m_arm2.player ? nullptr : StudioPlayer(prevPlayer);
                    const double prevPos = prev ? prev->CurrentPosition() : -1.0;
                    if (prevPos + 0.2 + a > PrevFadePos && PrevFadePos != 0 && !FadeStarted) {
                        FadeStarted = true;
                        PleaseFadePlayer(prevPlayer, PrevFadeDur);
                    }
                });
                step([&] {
                    const double pos = position();
                    const int state = playState();
                    const bool atEnd = atItsEnd(player, pos, state);
                    if (!atEnd && pos > Decks().number(MixPos, 0) - a && armedStartPending())
                        return;
                    if (atEnd || pos > Decks().number(MixPos, 0) - a) {
                        SaveDEBUG(QStringLiteral("STUDIOPLAYER PLAYSTATE:") +
                                  QString::number(state));
                        SaveDEBUG(QStringLiteral("STUDIOPLAYER CURPOS:") + vb::numberText(pos));
                        const bool trueFade = Decks().number(FadeDur, 0) == -1;
                        if (!LoopMode) DecksUP();
                        if (trueFade)
                            Broadcast(true, QStringLiteral("NS1 A TRUE FADE"));
                        else
                            Broadcast(false, QStringLiteral("NS1 A FALSE NOFADE"));
                    }
                });
                checkSequence = true;
            }
        } else {
            step([&] {
                Decks().set(MixPos, 0, duration() - a - 0.2);
                Decks().set(PlayLength, 0,
                            Decks().number(MixPos, 0) - Decks().number(StartPos, 0) - 0.2);
                const double length = Decks().number(MixPos, 0) - Decks().number(StartPos, 0);
                if (ProgressBar1.max != length) {
                    ProgressBar1.max = length;
                    progressBarChanged();
                }
                if (duration() - 0.4 <= position() || playState() == 0) {
                    const bool trueFade = Decks().number(FadeDur, 0) == -1;
                    if (!LoopMode) DecksUP();
                    Broadcast(trueFade, QStringLiteral("NS2 A"));
                }
            });
            return;
        }
    }

    // 6. Nothing on air in automation.
    if (checkSequence && StudioMode == kAutomation && Decks().isEmpty(0)) {
        step([&] {
            if (startPlayingIfNothingIsPlayingSeam)
                startPlayingIfNothingIsPlayingSeam(QStringLiteral("SEQUENCE ERROR > PUSHED DECKS"));
            else
                noteAbsent(kEventScheduler);
        });
    }

    // 7. Re-arming in automation.
    if (m_skipButtonsEnabled && StudioMode == kAutomation && !AutoSequence && !StopNext) {
        AutoSequence = true;
        PrintDebug(QStringLiteral("TURNED TO AUTOSEQUENCE"));
    }
}

void StudioEngine::stopNextBranch(double mixPoint) {
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    const double a = acc();
    const double pos = player ? player->CurrentPosition() : -1.0;
    const double duration = player ? player->Duration() : 0.0;
    const int state = player ? player->PlayState() : 0;
    const double fadePos = Decks().number(FadePos, 0);
    if (!Decks().flag(PlayToEnd, 0)) {
        if (pos > mixPoint && !FadeStarted && fadePos != 0) {
            FadeStarted = true;
            PleaseFadePlayer(ActivePlayer, Decks().cell(FadeDur, 0));
            emptyOnAirDeckForStopNext();
        } else if (fadePos == 0 && (state == 0 || duration - a - 0.2 <= pos ||
                                    pos > Decks().number(MixPos, 0) - a - 0.2)) {
            emptyOnAirDeckForStopNext();
        }
    } else {
        Decks().set(MixPos, 0, duration - a - 0.2);
        Decks().set(PlayLength, 0, Decks().number(MixPos, 0) - Decks().number(StartPos, 0) - 0.2);
        const double length = Decks().number(MixPos, 0) - Decks().number(StartPos, 0);
        if (ProgressBar1.max != length) {
            ProgressBar1.max = length;
            progressBarChanged();
        }
        if (duration - 0.4 <= pos || state == 0) emptyOnAirDeckForStopNext();
    }
}

void StudioEngine::emptyOnAirDeckForStopNext() {
    Decks().clear(0);
    view().UpdateDecks(true);
    if (!m_preview) tellNothingPlays(services(), 2, 0);
    ProgressBar1.value = 0;
    ProgressBar1.IntroValue = 0;
    ProgressBar1.max = 100;
    progressBarChanged();
    SaveDEBUG(QStringLiteral("Cleared Upper Deck Due To StopNext Activation"));
}

// ------------------------------------------------------------------------------------ switch

void StudioEngine::Broadcast(bool QuickFade, const QString& Source) {
    if (m_switching) {
        PrintDebug(QStringLiteral("Broadcast refused, a switch is in progress: ") + Source);
        return;
    }
    m_switching = true;
    const sound::BusyScope busy(sound::BusyLane::Studio, "switch");
    // Edits the presenter makes while the switch runs name the decks as the window shows them.
    noteShownDecks();
    // An unplayable item is logged and passed over; the next deck follows in the same switch.
    bool fade = QuickFade;
    QString source = Source;
    bool failed = false;
    while (broadcastOnce(fade, source) == SwitchResult::Failed) {
        failed = true;
        // A preview may leave an unplayable item standing on deck 0, the sequencer off.
        if (m_policy && !m_policy->failedToPlay(Decks())) {
            failed = false;
            break;
        }
        DecksUP();
        fade = true;
        source = QString::fromLatin1(kFileNotFoundRoutine);
    }
    if (failed) timers.tmrSequenceMusic.setEnabled(true);
    m_switching = false;
    // Its item is on air and the next one armed: the start's writes may take their flush now.
    commitStartWrites();
    scheduleEdits();
}

StudioEngine::SwitchResult StudioEngine::broadcastOnce(bool QuickFade, const QString& Source) {
    QString playResult;
    // Every other failure is reported with the last answer of Play and the switch goes on.
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (const VbError& e) {
            ReportError(QStringLiteral("ERROR:BROADCAST:SOURCE %1, No:%2:%3\r\n%4")
                            .arg(e.source)
                            .arg(e.number)
                            .arg(e.description, playResult));
        } catch (const std::exception& e) {
            ReportError(QStringLiteral("ERROR:BROADCAST:SOURCE frmStudio, No:0:%1\r\n%2")
                            .arg(QString::fromUtf8(e.what()), playResult));
        }
    };
    OnAirServices& services = this->services();

    timers.tmrSequenceMusic.setEnabled(false);
    if (lstDebugEnabled)
        PrintDebug(QStringLiteral("Broadcast: ") + boolText(QuickFade) + QStringLiteral(" From ") +
                   Source);
    SaveDEBUG(QStringLiteral("Broadcast Command: QuickFade ") + boolText(QuickFade) +
              QStringLiteral(" @ ") + Decks().text(File, 0) + QStringLiteral(" # Under ") +
              QString::number(StudioMode) + QStringLiteral(" From ") + Source);
    ProgressBar1.max = 100;
    ProgressBar1.value = 0;
    ProgressBar1.IntroValue = 0;
    progressBarChanged();
    OnAirPaused = false;

    const bool relayMode = StudioMode == kRebroadcastMode || StudioMode == kAutoRebroadcastMode;
    step([&] {
        if (!m_preview && rebroadcastActive(services) == 0 && relayMode && Decks().isEmpty(0)) {
            if (services.rebroadcast.StartRebroadcast)
                services.rebroadcast.StartRebroadcast(StudioProperties.AutoRebroadcastEntry(),
                                                      StudioProperties.RebroadcastSourceIndex);
            else
                noteAbsent(kRebroadcast);
        }
    });
    if (Decks().isEmpty(0)) {
        step([&] {
            OnAirSince = OleDate();
            if (!m_preview) tellNothingPlays(services, 4, relayMode ? 6 : 0);
        });
    }
    if (MotherStationState && !m_preview) {
        step([&] {
            if (services.events.CheckForSpotNetSync)
                services.events.CheckForSpotNetSync();
            else
                noteAbsent(kEventScheduler);
        });
    }
    if (StudioMode == kLiveAssist && Decks().isEmpty(0)) {
        showDecks(true);
        if (!QuickFade) return SwitchResult::Done;
    }
    showDecks(true);
    const double switchFade = m_policy ? m_policy->switchFade() : -1;
    if (Decks().isEmpty(0)) {
        PleaseFadePlayer(ActivePlayer, switchFade);
        return SwitchResult::Done;
    }
    if (QuickFade) PleaseFadePlayer(ActivePlayer, switchFade);
    step([&] { updateProgressBarValues(); });

    bool stitching = false;
    // The item's note in the run marker from before it sounded (noteStarting), if any.
    qint64 starting = 0;
    // The armed item was heard whole before this switch came: the air is silent until the next.
    bool playedOut = false;
    if (Decks().text(CodeString, 0) == QLatin1String("SONGSTITCHER")) {
        stitching = true;
        step([&] {
            const bool ready = stitcher.start && stitcher.start(CurrentStitcherSongList());
            if (ready) {
                view().showStitcherWindow();
                if (stitcher.play) stitcher.play();
                StitcherActive = true;
            } else {
                AddProblem(QStringLiteral("Stitcher could not play"),
                           QStringLiteral("The bed for the stitcher could not fit at least 3 "
                                          "dynamic vocals so Brivon aborted the song stitcher "
                                          "playback"),
                           0);
            }
        });
    }

    if (!stitching) {
        ActivePlayer = qint16(ActivePlayer + 1 > 3 ? 1 : ActivePlayer + 1);
        StudioPlayerPort* player = StudioPlayer(ActivePlayer);
        QString mapped = ServerFile(Decks().cell(File, 0));
        // What the armed start made sound: the item that plays, or one that has played to its
        // end already (this thread was held up for longer than the whole item).
        auto armSounded = [&](bool firedOnly) -> QString {
            if (m_armedPlayer != ActivePlayer) return {};
            if (player->PlayState() == 2 && (!firedOnly || !player->isArmed()))
                return player->filename();
            return player->armStartedFile();
        };
        // Events went into the decks after the armed start fired, in its item's place: the item
        // that sounds is on air and stays there, and the new items follow it.
        if (const QString sounded = armSounded(true);
            !sounded.isEmpty() && sounded != mapped && sounded == ServerFile(m_armedRow[File])) {
            step([&] {
                if (!MoveBoxesDown(1, 1)) return;
                Decks().copy(0, 1);
                Decks().setRow(0, m_armedRow);
                mapped = ServerFile(Decks().cell(File, 0));
                SaveDEBUG(QStringLiteral("Armed start kept on air ahead of the inserted items: ") +
                          Decks().text(File, 0));
                showDecks(true);
                updateProgressBarValues();
            });
        }
        // A pre-armed start has fired: the item plays from its start cue already, or has been
        // heard whole. Either way it goes into the logs now, and it is not played again.
        const bool started = !mapped.isEmpty() && armSounded(false) == mapped;
        playedOut = started && player->PlayState() != 2;
        if (m_armedPlayer == ActivePlayer) {
            if (started)
                starting = std::exchange(m_armedItem, 0);
            else
                dropStarting(m_armedItem, player);
            m_armedPlayer = 0;
            if (started) promoteSecondArm();
        }
        if (!started) disarmNextDeck();
        bool loadFailed = false;
        if (!started)
            step([&] {
                // A file preloaded into this player is not loaded again (unless another file
                // was opened in it since, which Play would sound in its place).
                const bool preloaded = player->pendingFile().toUpper() == mapped.toUpper() &&
                                       !mapped.isEmpty() &&
                                       (player->filename().isEmpty() ||
                                        player->filename().toUpper() == mapped.toUpper());
                // Still sounding an earlier item's tail of the same file: opened anew, so that
                // the tail ends here and this item starts from its own cue on its own source.
                const bool tail = player->PlayState() == 2;
                if (tail || (!preloaded && player->filename().toUpper() != mapped.toUpper()))
                    player->setFilename(mapped);
                if (!preloaded && player->filename() != mapped) loadFailed = true;
            });
        if (loadFailed) {
            if (!m_policy) failedToPlay(mapped, playResult);
            return SwitchResult::Failed;
        }
        // A file opened here has its length: absurd cue points are mended before they are used.
        step([&] { mendCuesToLength(player->Duration()); });
        if (!started)
            step([&] {
                player->setVolume(vb::CLng(Decks().cell(Volume, 0)).value_or(100));
                if (!vb::IsNumeric(Decks().cell(StartPos, 0)))
                    throw VbError(vb::kErrTypeMismatch, QStringLiteral("frmStudio"));
                player->setCurrentPosition(float(Decks().number(StartPos, 0)));
            });
        step([&] {
            if (Decks().whole(PlayToEnd, 0) == 1) {
                const double a = acc();
                Decks().set(MixPos, 0, player->Duration() - a - 0.2);
                Decks().set(PlayLength, 0,
                            Decks().number(MixPos, 0) - Decks().number(StartPos, 0) - 0.2);
            }
        });
        if (playedOut) {
            playResult = QStringLiteral("OK");
            SaveDEBUG(QStringLiteral("Armed start played to its end before its switch: ") + mapped);
        } else {
            // Noted before it sounds; a play that opens the file anew makes a new source, which
            // carries the number too.
            if (!started) starting = noteStarting(Decks(), 0, Clock::nowOle(), player);
            playResult = player->Play();
            // A fired arm's source has given its number already.
            if (!started) witnessOn(player, starting);
        }
        ProgressBar1.visible = true;
        progressBarChanged();
        if (playResult != QLatin1String("OK")) {
            dropStarting(starting, player);
            if (!m_policy) failedToPlay(mapped, playResult);
            return SwitchResult::Failed;
        }
        // A preloaded file opens as it starts: its length is known only now.
        step([&] { mendCuesToLength(player->Duration()); });
        // Waiting for the player is timed: LoadTimeOut milliseconds (or passes, for a preview).
        QElapsedTimer waited;
        waited.start();
        const bool byPasses = m_policy && m_policy->loadWaitCountsPasses();
        qint64 passes = 0;
        while (!playedOut && player->PlayState() != 2) {
            // Started and already stopped: its audio ended as it began (a file cut after it was
            // prepared). Waiting would only lengthen the silence.
            const bool endedAtOnce = player->PlayState() == 0;
            const bool timedOut = (byPasses ? ++passes : waited.elapsed()) > LoadTimeOut;
            if (endedAtOnce || timedOut) {
                dropStarting(starting, player);
                if (!m_policy) failedToPlay(mapped, playResult, endedAtOnce, timedOut);
                return SwitchResult::Failed;
            }
            yieldInSwitch(5);
            QThread::msleep(1);
        }
        timers.tmrSequenceMusic.setEnabled(true);
    }

    OnAirSince = Clock::nowOle();
    // It sounds: its record is kept before anything else, so that a crash loses none of its logs.
    m_onAirRecord = soundedRecord(Decks(), 0, std::exchange(starting, 0));
    m_endedEarlyNoted = almostNoAudioNoted();
    FadeStarted = false;
    step([&] { SWStopAllSweepers(false); });
    timers.tmrSweepers.setEnabled(false);
    // The sweepers and voice tracks behind a song leave the running order for the sweeper list.
    step([&] {
        while (Decks().whole(Kind, 0) == kSong &&
               (Decks().whole(Kind, 1) == kSweeper || Decks().whole(Kind, 1) == kVoiceTrack)) {
            if (Decks().number(SweeperTimePos, 1) == -6) break;
            if (SWNextSweeperDeck() == -1) {
                AddProblem(LangText(QStringLiteral("msgTooManySweepers")),
                           LangText(QStringLiteral("msgDescTooManySweepers")), 0);
                break;
            }
            Decks().set(ClockEntry, 0, Decks().cell(ClockEntry, 1));
            const int free = SWNextSweeperDeck();
            MoveToSweeper(1, free);
            if (SweeperDecks().isEmpty(free)) break;  // the move failed: leave the rest as decks
            yieldInSwitch();
        }
    });
    showDecks(false);
    step([&] { SWPrepaireSweepers(); });
    step([&] {
        if (rebroadcastActive(services) > 0 && !Decks().isEmpty(0)) REB_CloseLine(0);
    });
    // An item shorter than a held thread has its successor armed at once: waiting for the
    // clock's next second could outlast it.
    const bool shortOnAir =
        !m_preview && !Decks().isEmpty(0) && !Decks().flag(PlayToEnd, 0) &&
        Decks().number(MixPos, 0) - Decks().number(StartPos, 0) < kShortItemSeconds;
    // The clock's next second, at most one second, with the window's events running (a
    // preview may wait for more changes of the second).
    {
        // Not while the air is silent: the next item is prepared at once.
        int changes = playedOut || shortOnAir ? 0 : m_policy ? m_policy->secondsBeforePreload() : 1;
        int second = Clock::now().time().second();
        QElapsedTimer waited;
        waited.start();
        const int limitMs = Clock::scaledInterval(secondWaitLimitMs * changes);
        while (changes > 0 && waited.elapsed() < limitMs) {
            if (Clock::now().time().second() != second) {
                second = Clock::now().time().second();
                if (--changes == 0) break;
            }
            yieldInSwitch(5);
            QThread::msleep(1);
        }
    }
    step([&] { PrepaireNextDeck(); });
    step([&] { armNextDeck(); });
    step([&] {
        if ((StudioMode == kLiveAssist || relayMode) && !view().timeLeftText().isEmpty() &&
            Decks().whole(Kind, 0) == kCommercial &&
            vb::toText(Decks().cell(Kind, 1)).value_or(QString()).isEmpty() &&
            GenProperties.CommercialEndWarning == 1) {
            view().showSpotEnd();
            yieldInSwitch();
            yieldInSwitch();
        }
    });
    UpdateLogs();
    if (m_preview) return SwitchResult::Done;  // the schedule refills the air's decks only
    // An item that played to its end before its switch leaves the air to the arm after it, or
    // silent: the next switch comes at once and refills then, so the schedule's reads and
    // writes do not hold it back.
    step([&] {
        if (Decks().number(MixPos, 0) - Decks().number(StartPos, 0) > 4 &&
            StudioMode == kAutomation && !playedOut)
            AUTO_FillDecks(QStringLiteral("Called by BROADCAST"));
    });
    step([&] {
        auto& r = services.rebroadcast;
        if (relayMode && r.AudioPresent && r.Initializing && r.AudioPresent() == 0 &&
            !r.Initializing())
            AUTO_FillDecks(QStringLiteral("Rebroadcast Emergency REFILL by BROADCAST"));
    });
    return SwitchResult::Done;
}

// An item that did not load or start: logged, and for a library item the switch moves on.
void StudioEngine::failedToPlay(const QString& mapped, const QString& playResult, bool endedAtOnce,
                                bool timedOut) {
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    const QString reported = player ? player->loadedFileField() : QString();
    const QString why = failureWords(mapped, reported, playResult, endedAtOnce, timedOut);
    SaveDEBUG(QStringLiteral("File Not Loaded : ") + Decks().text(File, 0) + QStringLiteral(" : ") +
              Decks().text(Artist, 0) + QStringLiteral(" - ") + Decks().text(Title, 0) +
              QStringLiteral("  ") + Decks().text(Category, 0) +
              QStringLiteral(" The player reported: ") + reported + QStringLiteral(" PLAYRESULT:") +
              playResult + QStringLiteral(" (") + why + QLatin1Char(')'));
    guarded("in Brivon01_Studio.frmStudio.Broadcast ", [&] {
        AddProblem(LangText(QStringLiteral("msgFailedToPlay")) + QLatin1Char(' ') +
                       Decks().text(Artist, 0) + QStringLiteral("  - ") + Decks().text(Title, 0),
                   LangText(QStringLiteral("msgCouldNotLoadPlayFile")) + QLatin1Char(' ') + mapped +
                       QStringLiteral(".  Player reported: ") + why + QLatin1Char(' ') +
                       LangText(QStringLiteral("msgNotPlayFile2")),
                   1);
    });
    const double record = Decks().number(RecordId, 0);
    if (record != 0 && GenProperties.DisableTracks == 1 && Decks().whole(Kind, 0) == kSong) {
        guarded("in Brivon01_Studio.frmStudio.Broadcast ", [&] {
            db::Query q(MainConnection(), QStringLiteral("UPDATE snDatabase SET fldEnabled = 0 "
                                                         "WHERE AUID = :id"));
            if (!q.exec({{QStringLiteral(":id"), qint64(record)}}))
                throw VbError(3146, QStringLiteral("DAO.Database"), q.error());
        });
    }
    // The failed player is stopped; the sequencer comes back once the next deck plays.
}

// The item on air stopped by itself well short of its length: its file was cut after it was
// opened. The sequencer moves on as at any end; the staff are told once, in words.
void StudioEngine::noteEndedEarly() {
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    if (!player || Decks().isEmpty(0) || m_endedEarlyNoted) return;
    // The player's own supervision may have ended it first. A faded player lets its file go (no
    // position); estimated lengths may be a little long, and a file may end a little before
    // its mix point.
    const double ended = player->endedAt();
    const double pos = ended >= 0 ? ended : player->CurrentPosition();
    if (ended < 0 && (player->PlayState() != 0 || pos < 0)) return;
    const double length = player->Duration();
    const double mix = Decks().number(MixPos, 0);
    auto shortOf = [&](double mark) { return mark > 0 && pos < mark - 1.0 - 0.02 * mark; };
    if (!shortOf(length) && !shortOf(mix)) return;
    m_endedEarlyNoted = true;
    const QString file = ServerFile(Decks().cell(File, 0));
    SaveDEBUG(QStringLiteral("Ended early : ") + file + QStringLiteral(" at ") +
              vb::numberText(pos) + QStringLiteral(" of ") + vb::numberText(length));
    AddProblem(LangText(QStringLiteral("msgFailedToPlay")) + QLatin1Char(' ') +
                   Decks().text(Artist, 0) + QStringLiteral("  - ") + Decks().text(Title, 0),
               LangText(QStringLiteral("msgCouldNotLoadPlayFile")) + QLatin1Char(' ') + file +
                   QStringLiteral(".  Player reported: ") +
                   QStringLiteral("truncated: its audio ended after %1 s, its mix point is at "
                                  "%2 s")
                       .arg(pos, 0, 'f', 1)
                       .arg(mix, 0, 'f', 1),
               1);
}

// ------------------------------------------------------------------------------------- logs

qint64 StudioEngine::noteStarting(const DeckTable& table, int row, OleDate at,
                                  StudioPlayerPort* player) {
    if (m_preview || !player) return 0;
    qint64 item = 0;
    skipOnError(kUpdateLogs, [&] {
        const AsPlayedRecord record = makeAsPlayedRecord(table, row, at);
        ItemAiring airing;
        bool whole = false;
        const qint64 link = record.eventLink.toString().toLongLong(&whole);
        if (whole && timedPlaylistsAwaitingAir.contains(link)) airing.timedPlaylist = link;
        if (whole && link != 0 && record.origin != kForcedClock && record.kind != kCommercial)
            airing.playlistItem = {link, 0, record.kind, qint64(record.recordId)};
        if (record.kind == kSong) airing.song = qint64(record.recordId);
        if (record.kind == kCommercial) {
            airing.spotFile = qint64(record.recordId);
            airing.spotLink = record.eventLink.toString();
        }
        sound::Engine::setStartWitness(StartWitnessRing());
        item = NoteItemStarting(record.toBytes(), airing);
        witnessOn(player, item);
    });
    return item;
}

void StudioEngine::witnessOn(StudioPlayerPort* player, qint64 item) {
    if (item > 0 && player && player->channel())
        sound::Engine::witnessStart(player->channel(), std::uint64_t(item));
}

void StudioEngine::dropStarting(qint64& item, StudioPlayerPort* player) {
    if (item <= 0) return;
    if (player && player->channel()) sound::Engine::witnessStart(player->channel(), 0);
    NoteItemNotStarted(std::exchange(item, 0));
}

AsPlayedRecord StudioEngine::soundedRecord(const DeckTable& table, int row, qint64 starting) {
    AsPlayedRecord record = makeAsPlayedRecord(table, row, Clock::nowOle());
    if (m_preview) return record;
    skipOnError(kUpdateLogs, [&] {
        const RunMarkerNotes together;
        record.item = NoteItemSounded(record.toBytes(), starting);
        // What its airing settles for the restart catch-up, in the same write: a timed playlist
        // heard, its item aired, a picked song aired, a spot of its break sounded.
        bool whole = false;
        const qint64 link = record.eventLink.toString().toLongLong(&whole);
        if (whole && timedPlaylistsAwaitingAir.remove(link)) NoteTimedPlaylistAired(link);
        if (whole && link != 0 && record.origin != kForcedClock && record.kind != kCommercial)
            NotePlaylistItemAired(link, record.kind, qint64(record.recordId));
        if (record.kind == kSong) NoteSongAired(qint64(record.recordId));
        if (record.kind == kCommercial)
            NoteSpotAired(qint64(record.recordId), record.eventLink.toString());
    });
    return record;
}

void StudioEngine::completeLogsOfPreviousRun() {
    if (m_preview) return;
    const QList<std::pair<qint64, QByteArray>> unlogged = TakeUnloggedItems();
    if (unlogged.isEmpty()) return;
    const LoggingModuleStudio::CompletingLogs completing;
    for (const auto& [item, bytes] : unlogged) {
        const std::optional<AsPlayedRecord> record = AsPlayedRecord::fromBytes(bytes);
        if (record) {
            SaveDEBUG(QStringLiteral("Restart catch-up: the logs of %1 (sounded %2) completed")
                          .arg(record->logLine(),
                               OleDate(record->sounded).toDateTime().toString(Qt::ISODate)));
            writeAsPlayedLogs(*record, kUpdateLogs);
        } else {
            reportOnError(kUpdateLogs, [] {
                throw std::runtime_error("the run marker holds an item record of another build");
            });
        }
        AirWriter::afterWrites([item] { NoteItemLogged(item); });
    }
}

bool StudioEngine::writeAsPlayedLogs(const AsPlayedRecord& r, const char* errorText) {
    auto step = [errorText](auto&& body) { reportOnError(errorText, body); };
    OnAirServices& services = this->services();
    const OleDate sounded(r.sounded);
    const QDateTime at = sounded.toDateTime();
    if (r.origin == kForcedClock && !vb::isEmpty(r.eventLink) &&
        vb::toNumber(r.eventLink).value_or(0) != 0) {
        // Written by the air's writer, kept while the database is held.
        const OleDate before = Clock::today().addDays(-2);
        const qint64 id = qint64(vb::toNumber(r.eventLink).value_or(0));
        KeptWrites::writeOrKeep(
            QStringLiteral("forced clock %1").arg(id), QString::fromLatin1(errorText),
            [before, id](QString& error) {
                db::Query gone(MainConnection(),
                               QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE "
                                              "fldFCDate < :d"));
                db::Query aired(MainConnection(),
                                QStringLiteral("UPDATE tblForceClocks_InsertionInfo SET "
                                               "fldFCBroadcasted = -1 WHERE ID = :id"));
                if (gone.exec({{QStringLiteral(":d"), before}}) &&
                    aired.exec({{QStringLiteral(":id"), id}}))
                    return true;
                error = gone.error().isEmpty() ? aired.error() : gone.error();
                return false;
            });
    }

    const QString line = r.logLine();
    const qint32 record = vb::CLng(r.recordId).value_or(0);
    auto logs = [&](const char* folder, const QString& folderText, const QString& mainText) {
        step([&] { saveAsPlayedLog(QString::fromUtf8(folder), folderText, at); });
        step([&] { saveAsPlayedLog(QStringLiteral("Main"), mainText, at); });
    };
    auto elementBroadcast = [&] {
        step([&] {
            if (services.scheduling.UpdateElementBroadcast)
                services.scheduling.UpdateElementBroadcast(record);
            else
                noteAbsent(kMusicScheduling);
        });
    };
    switch (r.kind) {
        case kSong:
            step([&] {
                if (services.scheduling.LogSong)
                    services.scheduling.LogSong(record, r.rdsText, sounded, r.songRecord());
                else
                    noteAbsent(kMusicScheduling);
            });
            logs("Music", line, QStringLiteral("SONG ") + line);
            return false;
        case kJingle:
            elementBroadcast();
            logs("Jingles", line, QStringLiteral("JING  ") + line);
            return true;
        case kCommercial:
            step([&] {
                LoggingModuleStudio::SaveLogSPOT(r.recordId, sounded, r.eventLink.toString());
            });
            logs("Spots", line, QStringLiteral("SPOT ") + line);
            return true;
        case kEvent:
            elementBroadcast();
            logs("Events", line, QStringLiteral("EVEN ") + line);
            return true;
        case kPlainFile:
            step([&] {
                saveAsPlayedLog(QStringLiteral("Main"), QStringLiteral("AUFI ") + r.file, at);
            });
            return true;
        case kSweeper:
            elementBroadcast();
            logs("Sweepers & VoiceTracks", QStringLiteral("TRSW ") + line,
                 QStringLiteral("TRSW ") + line);
            return false;
        case kVoiceTrack:
            elementBroadcast();
            logs("Sweepers & VoiceTracks", QStringLiteral("TRVT ") + line,
                 QStringLiteral("TRVT ") + line);
            return false;
        default:
            return false;
    }
}

void StudioEngine::UpdateLogs() {
    const sound::BusyScope busy(sound::BusyLane::Studio, "writing the as-played logs");
    auto step = [](auto&& body) { reportOnError(kUpdateLogs, body); };
    OnAirServices& services = this->services();
    if (m_preview) {
        // A preview keeps its own history and tells the station nothing.
        m_onAirRecord.reset();
        step([&] {
            AddHistory(CleanDisplayText(Decks().cell(Artist, 0)) + QStringLiteral(" - ") +
                       CleanDisplayText(Decks().cell(Title, 0)));
        });
        return;
    }
    completeLogsOfPreviousRun();
    // The record the switch made when the item began to sound (made now when called alone).
    const AsPlayedRecord r =
        m_onAirRecord ? *std::exchange(m_onAirRecord, std::nullopt) : soundedRecord(Decks(), 0);
    step([&] {
        if (services.rds.InitilizePlRDS)
            services.rds.InitilizePlRDS(Decks().text(RDSText, 0), Decks().whole(Kind, 0),
                                        Decks().number(RecordId, 0), Decks().text(Artist, 0),
                                        Decks().text(Title, 0));
        else
            noteAbsent(kRdsService);
    });
    step([&] {
        AddHistory(CleanDisplayText(Decks().cell(Artist, 0)) + QStringLiteral(" - ") +
                   CleanDisplayText(Decks().cell(Title, 0)));
    });
    yieldInSwitch();
    if (writeAsPlayedLogs(r, kUpdateLogs)) {
        step([&] {
            if (services.rebroadcast.UpdateCurrentPlay)
                services.rebroadcast.UpdateCurrentPlay(r.artist, r.title, r.playLength, r.kind, 0,
                                                       r.recordId, 0, QString(), QString());
            else
                noteAbsent(kRebroadcast);
        });
    }
    // Counted off once its rows are in the database: a crash before that writes them at the
    // next start.
    AirWriter::afterWrites([item = r.item] { NoteItemLogged(item); });
}

void StudioEngine::UpdateLogs_SWEEPERVT(qint64 starting) {
    auto step = [](auto&& body) { reportOnError(kUpdateLogsSweeper, body); };
    completeLogsOfPreviousRun();
    const qint32 kind = SweeperDecks().whole(Kind, 0);
    const bool logged = !m_preview && (kind == kSweeper || kind == kVoiceTrack);
    const AsPlayedRecord r = logged ? soundedRecord(SweeperDecks(), 0, starting) : AsPlayedRecord();
    step([&] {
        AddHistory(CleanDisplayText(SweeperDecks().cell(Artist, 0)) + QStringLiteral(" - ") +
                   CleanDisplayText(SweeperDecks().cell(Title, 0)));
    });
    yieldInSwitch();
    if (!logged) return;
    writeAsPlayedLogs(r, kUpdateLogsSweeper);
    AirWriter::afterWrites([item = r.item] { NoteItemLogged(item); });
}

// ------------------------------------------------------------------------------------- skip

void StudioEngine::setSkipButtons(bool enabled) {
    m_skipButtonsEnabled = enabled;
    view().setSkipButtonsEnabled(enabled);
}

void StudioEngine::SkipTrack() {
    if (m_switching) return;
    auto step = [](auto&& body) { guarded(kSkipTrack, body); };
    // The sequencer is off before anything lets events run.
    timers.tmrSequenceMusic.setEnabled(false);
    view().setStudioEnabled(false);
    ProgressBar1.visible = false;
    progressBarChanged();
    yieldOnce();
    step([&] { LoggingModule::SaveLogERROR(QStringLiteral("Skip Track Initialized")); });
    if (StopNext) {
        Decks().clear(0);
        step([&] { Broadcast(true, QStringLiteral("SkipTrack Routine")); });
        view().UpdateDecks(true);
        view().setStudioEnabled(true);
        timers.tmrSequenceMusic.setEnabled(true);
        return;
    }
    setSkipButtons(false);
    AutoSequence = false;
    step([&] {
        DecksUP();
        Broadcast(true, QStringLiteral("SkipTrack Routine"));
    });
    AutoSequence = true;
    setSkipButtons(true);
    if (Decks().isEmpty(0) && StudioMode == kAutomation) {
        step([&] {
            const QString caller = QStringLiteral("Skiptrack routine, no track in playlist");
            AUTO_FillDecks(caller);
            DecksUP();
            Broadcast(true, caller);
        });
    }
    timers.tmrSequenceMusic.setEnabled(true);
    view().setStudioEnabled(true);
}

void StudioEngine::REB_CloseLine(const QVariant&) {
    if (m_preview) return;
    skipOnError("frmStudio.REB_CloseLine ", [&] {
        auto& stop = services().rebroadcast.StopPlayback;
        if (stop)
            stop(GenProperties.RebFadeSpeed);
        else
            noteAbsent(kRebroadcast);
    });
}

void StudioEngine::cmdPreviewIntro() {
    skipOnError("frmStudio.cmdPreviewIntro_Click ", [&] {
        MM1()->setCurrentPosition(float(Decks().number(IntroPos, SelectedDeck)));
        MM1()->Play();
    });
}

void StudioEngine::cmdExpandStudio() {
    skipOnError("frmStudio.cmdExpandStudio_Click ", [&] {
        StudioProperties.ExpandedStudio() = StudioProperties.ExpandedStudio() ? 0 : -1;
        view().ResizeSystem(QString());
    });
}

// ------------------------------------------------------------------- sweepers and the refill

QString StudioEngine::CurrentStitcherSongList() {
    QString result;
    guarded("frmStudio.CurrentStitcherSongList", [&] {
        for (int d = 1; d <= kLastWalkDeck && !Decks().isEmpty(d); ++d) {
            if (Decks().whole(Kind, d) != kSong) continue;
            const QString code = Decks().text(CodeString, d);
            const qsizetype at = code.indexOf(QLatin1String("ST;"));
            if (at < 0) continue;
            const qsizetype end = code.indexOf(QLatin1Char('|'), at + 3);
            if (end < 0) continue;
            result += code.mid(at + 3, end - at - 3) + QLatin1Char('|');
        }
    });
    return result;
}

}  // namespace brivon::onair
