/*
 * Plays a playlist for preview on a StudioEngine of its own, acting as that engine's view. Loading
 * copies rows into the decks from deck 1 on; deck 0 holds the item on air, and a skip moves the
 * decks up and broadcasts it. Play starts the timers whose ticks carry the sequence on. Since a
 * skip processes events while it works, the public commands pass through whenIdle, which runs them
 * at once or queues them until the engine is free. What the window shows is collected in labels,
 * and signals tell it when to read them.
 */
#include "playlists/preview/PreviewEngine.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "playlists/PlaylistRows.h"
#include "scheduling/Scheduler.h"

namespace brivon::playlists {

using namespace onair;
using StringManipulation::CleanDisplayText;
using StringManipulation::SecondsToText;
using StringManipulation::TimeText;

namespace {

constexpr const char* kSkipTrack = "in Brivon01_Studio.frmPlaylists_PreviewStudio.SkipTrack ";
constexpr const char* kLoadPlaylist = "frmPlaylists_PreviewStudio.LoadPlaylist ";
constexpr const char* kUpdateDecks = "frmPlaylists_PreviewStudio.UpdateDecks ";
constexpr const char* kLast5Sec = "frmPlaylists_PreviewStudio.cmdLast5Sec_Click ";
constexpr const char* kNextSweeper = "frmPlaylists_PreviewStudio.cmdNextSWPreview_Click ";
constexpr const char* kClear = "frmPlaylists_PreviewStudio.ClearPlaylistAndStopPlaying ";
constexpr const char* kTick = "frmPlaylists_PreviewStudio.Timer ";

// No value, the empty text or 0.
bool emptyCell(const QVariant& v) {
    if (vb::isEmpty(v) || v.isNull()) return true;
    // A cell that converts to a number is judged by its value, so a 0 counts as empty and 12 does
    // not. The text is looked at only after that, and a cell with no text form counts as empty
    // too.
    if (auto n = vb::toNumber(v)) return *n == 0;
    return vb::toText(v).value_or(QString()).isEmpty();
}

}  // namespace

// ---------------------------------------------------------------------------------- policy

bool PreviewPolicy::failedToPlay(const DeckTable& decks) {
    // Logs the item in deck 0 and decides how to go on. Without a record id the item is a plain
    // file: standingStill is set and false returned. skipNow reads the flag after the broadcast
    // and then leaves the sequencer off.
    SaveDEBUG(QStringLiteral("File Not Loaded : ") + decks.text(File, 0) + QStringLiteral(" : ") +
              decks.text(Artist, 0) + QStringLiteral(" - ") + decks.text(Title, 0) +
              QStringLiteral("  ") + decks.text(Category, 0) +
              QStringLiteral(" >> File Disabled in Database"));
    standingStill = emptyCell(decks.cell(RecordId, 0));
    return !standingStill;
}

double PreviewPolicy::switchFade() const {
    // A MixSpeed of 0 is replaced by 1.0, so the result is not zero. Other values pass through
    // unchanged.
    return GenProperties.MixSpeed == 0 ? 1.0 : double(GenProperties.MixSpeed);
}

// Row 0 of the sweeper table holds the sweeper that started. An id of 0 means it has no record, so
// there is nothing to update.
void PreviewPolicy::sweeperStarted(const DeckTable& sweepers) {
    const double id = sweepers.number(RecordId, 0);
    if (id != 0) Scheduler::UpdateElementBroadcast(ElementId(id));
}

// ---------------------------------------------------------------------------------- engine

PreviewEngine::PreviewEngine(QObject* parent) : PreviewEngine(studioPlayers(), parent) {}

// Takes the players from the caller. m_engine is a plain pointer into the set that m_set owns, so
// the set has to be built first and the pointer is valid just as long as the set is.
PreviewEngine::PreviewEngine(StudioPlayerKind players, QObject* parent)
    : QObject(parent),
      m_set(std::make_unique<EngineSet>(
          EngineContext{.view = this, .policy = &m_policy, .preview = true}, std::move(players))),
      m_engine(&m_set->engine) {
    setUp();
}

PreviewEngine::~PreviewEngine() {
    // The players go with the engine; nothing may tick into a half-gone preview.
    for (StudioTimer* t : {&m_engine->timers.tmrSequenceMusic, &m_engine->timers.Timer1,
                           &m_engine->timers.tmrSweepers})
        t->handler = nullptr;
    // The view is this object, and its members are destroyed after this body ends. The engine has
    // to let go of it before that.
    m_engine->setView(nullptr);
}

// Puts the engine into a waiting state: mode fixed, no automatic sequence, and handlers set for
// the timers used here. The handlers lead to this class's own tick methods, not straight to the
// engine, so that the busy check comes in between.
void PreviewEngine::setUp() {
    StudioEngine& e = *m_engine;
    e.StudioMode = kLiveAssist;
    e.AutoSequence = false;
    e.InitPlayers(2);
    // Only the sequencer, the countdown and the sweeper watch run here; the first two get their
    // interval from Play.
    StudioTimers& t = e.timers;
    for (StudioTimer* other : {&t.tmrSchedule, &t.tmrTimeDisplay, &t.IntroBlinker, &t.BlinkTimer,
                               &t.tmrRebroadcastFader, &t.tmrVuMeters, &t.Timer4, &t.tmrDebug}) {
        other->setEnabled(false);
        other->handler = nullptr;
    }
    // These two are enabled but have interval 0, and so stay still until Play sets 10. The sweeper
    // timer is the reverse: it has its interval but is disabled.
    t.tmrSequenceMusic.setInterval(0);
    t.Timer1.setInterval(0);
    t.tmrSequenceMusic.setEnabled(true);
    t.Timer1.setEnabled(true);
    t.tmrSweepers.setEnabled(false);
    t.tmrSweepers.setInterval(10);
    t.tmrSequenceMusic.handler = [this] { tmrSequenceMusic_Timer(); };
    t.Timer1.handler = [this] { Timer1_Timer(); };
    t.tmrSweepers.handler = [this] { tmrSweepers_Timer(); };
}

qint16 PreviewEngine::MixAccuracy() { return GenProperties.MixAccuracy; }
qint16 PreviewEngine::MixSpeed() { return GenProperties.MixSpeed; }

// ---------------------------------------------------------------------------------- loading

void PreviewEngine::setPreviewTitle() {
    labels.previewTitle =
        LangText(QStringLiteral("lblPreviewTitle")) + QStringLiteral(":\r\n") + m_source.title;
}

// Copies the source rows from StartRow on into decks 1, 2, 3 and so on, up to the first row
// without a file name. With StartRow 5 and row 8 empty, rows 5 to 7 land in decks 1 to 3. Deck 0
// stays empty, because the first skip moves deck 1 into it. A negative StartRow counts as 0.
void PreviewEngine::LoadPlaylist(int StartRow) {
    whenIdle([this, StartRow] {
        skipOnError(kLoadPlaylist, [&] {
            m_engine->Decks() = DeckTable(kDeckRows);
            if (m_source.rows) {
                const DeckTable& rows = *m_source.rows;
                int target = 1;
                for (int r = std::max(StartRow, 0); r <= kMaxTracks; ++r) {
                    if (vb::toText(rows.cell(FileName, r)).value_or(QString()).isEmpty()) break;
                    m_engine->Decks().setRow(target++, rows.row(r));
                }
            }
            setPreviewTitle();
        });
        // Outside the guarded part, so the display is brought up to date even if loading broke off
        // halfway.
        labels.nextSweeperEnabled = false;
        UpdateDecks(true);
    });
}

// Previews one edited track with the sweepers and voice tracks behind it and the next item after
// those. With TrackRow 4, sweepers in rows 5 and 6 and a song in row 7, the decks are TrackData,
// row 5, row 6 and row 7. SweeperData takes the place of the row numbered SweeperRow.
void PreviewEngine::LoadPlaylistFromTrackEditor(const PlaylistRow& TrackData,
                                                const PlaylistRow& SweeperData, int TrackRow,
                                                int SweeperRow) {
    // Captures the two rows by value. The action may run after this call has returned, when the
    // caller's references could be gone.
    whenIdle([=, this] {
        skipOnError(kLoadPlaylist, [&] {
            DeckTable& decks = m_engine->Decks();
            decks = DeckTable(kDeckRows);
            decks.setRow(1, TrackData);
            int target = 2;
            int r = TrackRow + 1;
            if (m_source.rows) {
                const DeckTable& rows = *m_source.rows;
                for (; r <= kMaxTracks; ++r) {
                    const qint32 kind = rows.whole(ItemKind, r);
                    if (kind != kSweeper && kind != kVoiceTrack) break;
                    decks.setRow(target++, r == SweeperRow ? SweeperData : rows.row(r));
                }
                // The loop can run off its end without meeting another kind of item; the minimum
                // then keeps the row number inside the table.
                decks.setRow(target, rows.row(std::min(r, kLastRow)));
            }
            setPreviewTitle();
        });
        labels.nextSweeperEnabled = false;
        UpdateDecks(true);
    });
}

// ---------------------------------------------------------------------------------- playing

void PreviewEngine::Play() {
    whenIdle([this] {
        m_engine->AutoSequence = true;
        skipNow();
        m_engine->timers.tmrSequenceMusic.setInterval(10);
        m_engine->timers.Timer1.setInterval(10);
    });
}

void PreviewEngine::SkipTrack() {
    whenIdle([this] { skipNow(); });
}

// Does not test for busy itself, so it must be called from an action run by whenIdle. Moves the
// decks up by one and starts what has arrived in deck 0.
void PreviewEngine::skipNow() {
    StudioEngine& e = *m_engine;
    // Raised before processEvents below, which can let timers and other commands in. Ticks are
    // then dropped and commands queued until the skip is done.
    m_busy = true;
    setStudioEnabled(false);
    e.ProgressBar1.visible = false;
    Q_EMIT progressShown();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    guarded(kSkipTrack,
            [&] { LoggingModuleStudio::SaveLogERROR(QStringLiteral("Skip Track Initialized")); });
    // The sequencer is stopped and AutoSequence switched off while the decks move, so that no
    // automatic change of track mixes with this one.
    e.timers.tmrSequenceMusic.setEnabled(false);
    setSkipButtonsEnabled(false);
    e.AutoSequence = false;
    // Cleared before the broadcast, because failedToPlay may set it during that call and the value
    // is read right after.
    m_policy.standingStill = false;
    guarded(kSkipTrack, [&] {
        e.DecksUP();
        e.Broadcast(true, QStringLiteral("SkipTrack Routine"));
    });
    e.AutoSequence = true;
    setSkipButtonsEnabled(true);
    // A plain file that did not play keeps the preview standing on it until the next skip.
    e.timers.tmrSequenceMusic.setEnabled(!m_policy.standingStill);
    setStudioEnabled(true);
    m_busy = false;
}

// Jumps to five seconds before the mix point of the item in deck 0, not before the end of its
// file: a MixPos of 180 gives 175. Sweepers are stopped first so that none goes on sounding over
// the new position.
void PreviewEngine::cmdLast5Sec() {
    whenIdle([this] {
        skipOnError(kLast5Sec, [&] {
            m_engine->SWStopAllSweepers(true);
            StudioPlayerPort* p = StudioPlayer(OnAirPlayer());
            if (!p) return;
            p->setCurrentPosition(float(Decks().number(MixPos, 0) - 5));
            p->Play();
        });
    });
}

// Jumps to three seconds before the next sweeper. With the song at 40 and the sweeper due at 65,
// the panel shows the 25 seconds counted from the old position and the song moves to 62. Without a
// song the position counts as 0 and just the panel changes.
void PreviewEngine::cmdNextSWPreview() {
    whenIdle([this] {
        skipOnError(kNextSweeper, [&] {
            StudioEngine& e = *m_engine;
            for (int i = 0; i <= 1; ++i) e.SweeperPlayer(i)->PleaseFadeOut(15);
            StudioPlayerPort* song = StudioPlayer(OnAirPlayer());
            const double pos = song ? song->CurrentPosition() : 0.0;
            const double next = e.SweeperDecks().number(SweeperTimePos, e.SweeperPanel.nextIndex);
            e.SweeperPanel.position = LangText(QStringLiteral("msgSweeperWaiting")) +
                                      QLatin1Char('@') +
                                      StringManipulation::SecondsToCueText(next - pos);
            e.SweeperPanel.title.clear();
            e.SweeperPanel.producer.clear();
            // A sweeper is holding the music down. Its flag is cleared before CheckToLowerVolume,
            // so that the volume is worked out without it.
            if (e.DuckingSources[1]) {
                e.SweeperDecks().clear(0);
                e.DuckingSources[1] = false;
                e.CheckToLowerVolume();
                e.SWUpdateDecks();
            }
            if (!song) return;
            song->setCurrentPosition(float(next - 3));
            song->Play();
        });
        sweeperPanelChanged();
    });
}

// Empties the decks behind the current item and then skips. The skip brings an empty row into deck
// 0, which is how the current item is ended.
void PreviewEngine::ClearPlaylistAndStopPlaying() {
    whenIdle([this] {
        skipOnError(kClear, [&] {
            for (int d = 1; d <= kMaxTracks; ++d) m_engine->Decks().clear(d);
        });
        skipOnError(kClear, [&] { m_engine->SWStopAllSweepers(true); });
        skipNow();
    });
}

void PreviewEngine::close() {
    whenIdle([this] {
        StudioEngine& e = *m_engine;
        skipOnError(kClear, [&] {
            for (int d = 1; d <= kMaxTracks; ++d) e.Decks().clear(d);
        });
        skipOnError(kClear, [&] { e.SWStopAllSweepers(true); });
        // skipNow leaves AutoSequence on and may enable the sequencer again. The lines that switch
        // everything off therefore have to follow it.
        skipNow();
        // What a wait left behind goes too: no player keeps a file, no timer runs.
        e.timers.tmrSequenceMusic.setInterval(0);
        e.timers.Timer1.setInterval(0);
        e.timers.tmrSweepers.setEnabled(false);
        e.AutoSequence = false;
        // Each unload has its own guard, so a player that fails does not keep the others from
        // giving up their files.
        for (int i = 1; i <= 3; ++i) skipOnError(kClear, [&] { e.StudioPlayer(i)->UnloadFile(); });
        for (int i = 0; i <= 1; ++i) skipOnError(kClear, [&] { e.SweeperPlayer(i)->UnloadFile(); });
        e.Decks().clear(0);
        for (int k = 0; k < kSweeperRows; ++k) e.SweeperDecks().clear(k);
        e.SweeperPanel.visible = false;
        e.DuckingSources[1] = false;
        UpdateDecks(true);
        sweeperPanelChanged();
    });
}

// ---------------------------------------------------------------------------------- ticks

void PreviewEngine::tmrSequenceMusic_Timer() {
    if (busy()) return;
    m_inTick = true;
    skipOnError(kTick, [&] { m_engine->tmrSequenceMusic_Timer(); });
    m_inTick = false;
}

void PreviewEngine::Timer1_Timer() {
    // The countdown only reads the decks: it runs inside waits too.
    skipOnError(kTick, [&] { m_engine->Timer1_Timer(); });
}

void PreviewEngine::tmrSweepers_Timer() {
    if (busy()) return;
    m_inTick = true;
    skipOnError(kTick, [&] { m_engine->tmrSweepers_Timer(); });
    m_inTick = false;
    // Read after the tick, which may have changed which sweeper is next.
    labels.nextSweeperEnabled = m_engine->SweeperPanel.nextIndex != 0;
}

// ---------------------------------------------------------------------------------- display

OleDate PreviewEngine::startOfDeck0() const {
    // Without a positive startIndex the list has no clock time. Otherwise the planned time of deck
    // 0 is used, then the source's start text if that parses, and kNoTime if neither gives one.
    if (m_source.startIndex <= 0) return OleDate(kNoTime);
    const OleDate cell = m_engine->Decks().date(PlannedTime, 0);
    if (cell.value() == kNoTime) {
        if (auto d = DateFormat::parse(m_source.startText)) return *d;
        return OleDate(kNoTime);
    }
    return cell;
}

// Refills the labels from the decks; the argument is not used. The three parts are guarded
// separately, so a bad value in one leaves the others to be filled.
void PreviewEngine::UpdateDecks(bool) {
    DeckTable& d = m_engine->Decks();
    skipOnError(kUpdateDecks, [&] {
        labels.onAirName = CleanDisplayText(d.cell(Artist, 0));
        labels.onAirTitle = d.text(Title, 0) == LangText(QStringLiteral("AutoRebroadcast"))
                                ? QString()
                                : CleanDisplayText(d.cell(Title, 0));
        labels.onAirTip = d.text(Artist, 0) + QStringLiteral(" - ") + d.text(Title, 0);
        labels.thisType = d.text(Category, 0);
        labels.thisDuration = SecondsToText(d.number(PlayLength, 0));
        labels.variedVisible = d.flag(PlayToEnd, 0);
    });
    skipOnError(kUpdateDecks, [&] {
        m_total = PlanTimes(d, startOfDeck0(), GenProperties.MixAccuracy);
        labels.allTime = SecondsToText(m_total);
    });
    skipOnError(kUpdateDecks, [&] {
        const OleDate since = m_engine->OnAirSince;
        if (since.isEmpty() || d.isEmpty(0)) {
            labels.startAndMix.clear();
            // Leaves just this guarded part. The row count and the signal below still follow.
            return;
        }
        // Seconds from the start to the mix; MixAccuracy is divided by 1000 to match. With MixPos
        // 200, StartPos 10 and MixAccuracy 500 this is 189.8, and the end is shown 190 seconds
        // after the start. Halves round to the even number.
        const double span =
            d.number(MixPos, 0) - d.number(StartPos, 0) - GenProperties.MixAccuracy / 1000.0 + 0.3;
        labels.startAndMix = TimeText(QVariant::fromValue(since)) + QStringLiteral("\r\n") +
                             DateFormat::format(since.addSeconds(vb::roundHalfEven(span)),
                                                QStringLiteral("General Date"));
    });
    m_gridRows = std::max(0, listEnd(d) - 1);
    Q_EMIT decksShown();
}

void PreviewEngine::sweeperPanelChanged() {
    labels.nextSweeperEnabled = m_engine->SweeperPanel.nextIndex != 0;
    Q_EMIT sweepersShown();
}

void PreviewEngine::setStudioEnabled(bool enabled) {
    labels.windowEnabled = enabled;
    Q_EMIT enabledShown();
}

void PreviewEngine::setSkipButtonsEnabled(bool enabled) {
    labels.skipEnabled = enabled;
    Q_EMIT enabledShown();
}

// ---------------------------------------------------------------------------------- waits

void PreviewEngine::whenIdle(std::function<void()> action) {
    // Runs the action at once if nothing is going on and nothing waits. The test of the queue
    // keeps the order: a new command can't overtake an older one that is still waiting. An action
    // may run later, so it must own whatever it uses.
    if (!busy() && m_deferred.empty()) {
        action();
        return;
    }
    m_deferred.push_back(std::move(action));
    // One timer at a time is enough, as runDeferred works through the whole queue. With this as
    // its context the timer does nothing once the object is gone.
    if (!m_deferScheduled) {
        m_deferScheduled = true;
        QTimer::singleShot(5, this, [this] { runDeferred(); });
    }
}

void PreviewEngine::runDeferred() {
    m_deferScheduled = false;
    while (!m_deferred.empty() && !busy()) {
        // The action is taken out of the queue before it runs, because it may itself add to the
        // queue, which can move the stored elements.
        auto action = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        action();
    }
    // Actions are left over when the engine became busy again, so another try is set for 5 ms
    // later. An action may already have set one, hence the second test.
    if (!m_deferred.empty() && !m_deferScheduled) {
        m_deferScheduled = true;
        QTimer::singleShot(5, this, [this] { runDeferred(); });
    }
}

}  // namespace brivon::playlists
