// Sweepers and voice tracks over the music: the sweeper deck list, its preparation on the song's
// time line, the start of one sweeper on the two sweeper players, the sweeper tick and the
// lowering of the music under speech.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <utility>

#include "onair/engine/StudioPlayerPort.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"

namespace brivon::onair {

using namespace StringManipulation;

namespace {
constexpr const char* kPrepaireSweepers = "@Sweeper Preperation System (Studio)";
}  // namespace

StudioPlayerPort* StudioEngine::SweeperPlayer(int index) const {
    if (index < 0 || index > 1) return nullptr;
    return m_sweeperPlayers[static_cast<std::size_t>(index)].get();
}

qint16 StudioEngine::SWNextSweeperDeck() const {
    for (int k = 1; k <= 9; ++k)
        if (SweeperDecks().isEmpty(k)) return qint16(k);
    return -1;
}

void StudioEngine::SWDeleteSweeper(const QVariant& deck) {
    int k = vb::CLng(deck).value_or(-1);
    if (k < 0 || k > 10) return;
    for (; k <= 9; ++k) {
        if (SweeperDecks().isEmpty(k + 1)) break;
        SweeperDecks().copy(k + 1, k);
    }
    SweeperDecks().clear(k);
}

qint16 StudioEngine::SWSongCloserToSweeper(int deck) const {
    for (int k = std::min(deck, kDeckRows - 1); k >= 0; --k)
        if (Decks().whole(Kind, k) == kSong) return qint16(k);
    return 0;
}

void StudioEngine::MoveToSweeper(int deck, int sweeperDeck) {
    // The deck stays in the running order unless the copy into the sweeper list succeeded.
    if (!Decks().valid(deck) || !SweeperDecks().valid(sweeperDeck) || Decks().isEmpty(deck)) {
        ReportError(
            QStringLiteral("Subscript out of range\r\nin Brivon01_Studio.frmStudio."
                           "MoveToSweeper "));
        return;
    }
    SweeperDecks().setRow(sweeperDeck, Decks().row(deck));
    DeleteDeck(deck);
}

void StudioEngine::SWPrepaireSweepers() {
    auto step = [](auto&& body) { reportOnError(kPrepaireSweepers, body); };
    const double a = acc();
    double intro = Decks().number(IntroPos, 0);
    double start = Decks().number(StartPos, 0);
    double end = Decks().number(MixPos, 0) - 2 * a;
    bool transitionPlaced = false, endPlaced = false;
    for (int i = 1; i <= 9 && !SweeperDecks().isEmpty(i);) {
        const double place = SweeperDecks().number(SweeperTimePos, i, -99);
        const double mix = SweeperDecks().number(MixPos, i);
        const double itemStart = SweeperDecks().number(StartPos, i);
        bool removed = false;
        step([&] {
            if (place > -1) {
                SweeperDecks().set(SweeperTimePos, i, place - a);
            } else if (place == -1) {
                SweeperDecks().set(SweeperTimePos, i, start - a);
                start = start - a + mix - itemStart;
            } else if (place == -2) {
                if (intro - mix >= 0) {
                    const double t = intro - mix + itemStart;
                    SweeperDecks().set(SweeperTimePos, i, t);
                    intro = t + a;
                } else {
                    const QString title = SweeperDecks().text(Title, i);
                    AddProblem(LangText(QStringLiteral("msgSweeperTooBig")),
                               title + QStringLiteral(" - ") +
                                   LangText(QStringLiteral("msgSweepersTooBigDesc")),
                               0);
                    SWDeleteSweeper(i);
                    removed = true;
                }
            } else if (place == -3) {
                if (transitionPlaced && m_policy && m_policy->dropUnplacedSweepers()) {
                    SWDeleteSweeper(i);
                    removed = true;
                } else if (!transitionPlaced) {
                    const double t = end - mix + itemStart + a;
                    SweeperDecks().set(SweeperTimePos, i, t);
                    end = t;
                    endPlaced = true;
                }
            } else if (place == -4) {
                if (!transitionPlaced && !endPlaced) {
                    SweeperDecks().set(SweeperTimePos, i,
                                     end - SweeperDecks().number(IntroPos, i) + itemStart + a);
                    SweeperDecks().set(EventLink, i, QStringLiteral("TRANSITION"));
                    transitionPlaced = true;
                } else if (m_policy && m_policy->dropUnplacedSweepers()) {
                    SWDeleteSweeper(i);
                    removed = true;
                }
            } else if (m_policy && m_policy->dropUnplacedSweepers()) {
                SWDeleteSweeper(i);
                removed = true;
            }
        });
        // A removed item's place is taken by the next one, examined at the same row.
        if (!removed) ++i;
    }
    SWUpdateDecks();
    if (!SweeperDecks().isEmpty(0)) {
        timers.tmrSweepers.setEnabled(true);
    } else {
        SweeperPanel.position = LangText(QStringLiteral("msgSweeperWaiting"));
        SweeperPanel.title.clear();
        SweeperPanel.producer.clear();
    }
    if (!SweeperDecks().isEmpty(1)) {
        SweeperPanel.visible = true;
        timers.tmrSweepers.setEnabled(true);
    }
    view().sweeperPanelChanged();
}

void StudioEngine::SWUpdateDecks() {
    double best = Decks().number(MixPos, 0);
    const double songMix = best;
    int bestIndex = 0;
    SweeperPanel.title = SweeperDecks().text(Title, 0);
    SweeperPanel.producer = SweeperDecks().text(Artist, 0);
    SweeperPanel.rows.clear();
    for (int k = 1; k <= 9; ++k) {
        if (SweeperDecks().isEmpty(k)) break;
        const double t = SweeperDecks().number(SweeperTimePos, k);
        if (t < best) {
            best = t;
            bestIndex = k;
        }
    }
    for (int r = 1; r <= 9; ++r) {
        QString row = SweeperDecks().text(Title, r);
        const double t = SweeperDecks().number(SweeperTimePos, r);
        if (!SweeperDecks().isEmpty(r) && t > 0)
            row += QLatin1Char('\t') + SecondsToCueText(t - Decks().number(StartPos, 0));
        SweeperPanel.rows << row;
    }
    if (best == songMix) {
        SweeperPanel.nextTitle = LangText(QStringLiteral("msgNoOtherSweeperScheduled"));
        SweeperPanel.nextIndex = 0;
    } else {
        SweeperPanel.nextTitle = SweeperDecks().text(Title, bestIndex);
        SweeperPanel.nextIndex = bestIndex;
        StudioPlayerPort* idle = SweeperPlayer(1 - ActiveSweeperPlayer);
        if (idle && idle->PlayState() != 2) {
            idle->setFilename(ServerFile(SweeperDecks().cell(File, bestIndex)));
            idle->setCurrentPosition(float(SweeperDecks().number(StartPos, bestIndex)));
        }
    }
    view().sweeperPanelChanged();
}

void StudioEngine::SWBroadcast(int deck) {
    if (m_sweeperSwitching || deck < 1 || deck > 9 || SweeperDecks().isEmpty(deck)) return;
    m_sweeperSwitching = true;
    m_sweeperAfterFiredArm = armedStartFired();
    timers.tmrSweepers.setEnabled(false);
    SweeperDecks().copy(deck, 0);
    SWDeleteSweeper(deck);
    ActiveSweeperPlayer = qint16(ActiveSweeperPlayer == 0 ? 1 : 0);
    StudioPlayerPort* other = SweeperPlayer(1 - ActiveSweeperPlayer);
    if (other->PlayState() == 2) other->PleaseFadeOut(10);
    StudioPlayerPort* player = SweeperPlayer(ActiveSweeperPlayer);
    const QString file = ServerFile(SweeperDecks().cell(File, 0));
    const qint32 volume = vb::CLng(SweeperDecks().cell(Volume, 0)).value_or(100);
    QString answer;
    if (player->filename() != file || file.isEmpty()) {
        player->setFilename(file);
        player->setCurrentPosition(float(SweeperDecks().number(StartPos, 0)));
    }
    player->setVolume(volume);
    // Noted before it sounds, as the main switch notes its item: held up between its first
    // sound and its logs, a crash still leaves its record and its witness.
    const qint32 kind = SweeperDecks().whole(Kind, 0);
    qint64 starting = kind == kSweeper || kind == kVoiceTrack
                          ? noteStarting(SweeperDecks(), 0, Clock::nowOle(), player)
                          : 0;
    answer = player->Play();
    const sound::Handle source = player->channel();
    const float startCue = player->CurrentPosition();
    witnessOn(player, starting);
    // A sweeper of a second or two may play whole while this thread is held up (a loaded
    // machine, a slow disk): it has sounded when its own source stopped past its start cue, and
    // is logged like any other, not reported as a file that would not load. Looked at before
    // anything else here runs, so that the player's end has not let the source go yet.
    const auto playedToItsEnd = [&] {
        return answer == QLatin1String("OK") && source != 0 && player->channel() == source &&
               player->PlayState() == 0 && player->CurrentPosition() > startCue;
    };
    // The wait for the player is timed, as the main switch's.
    QElapsedTimer waited;
    waited.start();
    const bool byPasses = m_policy && m_policy->loadWaitCountsPasses();
    qint64 passes = 0;
    bool sounded = false;
    while (answer == QLatin1String("OK") &&
           !(sounded = player->PlayState() == 2 || playedToItsEnd()) &&
           (byPasses ? passes++ : waited.elapsed()) <= LoadTimeOut) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    SWUpdateDecks();
    if (!sounded) {
        const QString failed = SweeperDecks().text(File, 0);
        guarded("in Brivon01_Studio.frmStudio.SWBroadcast ", [&] {
            AddProblem(
                LangText(QStringLiteral("msgCouldNotLoadSweeper")),
                LangText(QStringLiteral("msgCouldNotLoadSweeperDesc")) + QLatin1Char(' ') + failed,
                1);
        });
        dropStarting(starting, player);
        SWStopAllSweepers(true);
        DuckingSources[1] = false;
    } else {
        DuckingSources[1] = true;
        CheckToLowerVolume();
        // The next item's arm fired before this sweeper began: that item sounded first, and its
        // switch comes first, so that the logs keep the order the air had.
        if (m_sweeperAfterFiredArm && !m_switching && armedStartFired())
            skipOnError("frmStudio.SWBroadcast ", [&] { switchToFiredArm(); });
        UpdateLogs_SWEEPERVT(std::exchange(starting, 0));
        if (m_policy)
            skipOnError("frmStudio.SWBroadcast ", [&] { m_policy->sweeperStarted(SweeperDecks()); });
    }
    // Only once the sweeper is logged: a switch of the main decks let run before would log the
    // item that follows it first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    timers.tmrSweepers.setEnabled(true);
    m_sweeperSwitching = false;
}

void StudioEngine::tmrSweepers_Timer() {
    // The main switch moves sweepers into the list and restarts this tick when it has done.
    if (m_switching) return;
    // A failure ends this tick only; the next tick tries again.
    skipOnError("frmStudio.tmrSweepers_Timer ", [&] {
        StudioPlayerPort* onAir = StudioPlayer(ActivePlayer);
        const double a = acc();
        for (int k = 1; k <= 9; ++k) {
            const double pos = onAir ? onAir->CurrentPosition() : -1.0;
            if (pos > SweeperDecks().number(SweeperTimePos, k) && !SweeperDecks().isEmpty(k)) {
                if (m_sweeperSwitching) break;
                SWBroadcast(k);
                // The list moved up: the deck now in this row is looked at next.
                --k;
            }
            QCoreApplication::processEvents();
        }
        StudioPlayerPort* sweeper = SweeperPlayer(ActiveSweeperPlayer);
        const double swPos = sweeper->CurrentPosition();
        if (sweeper->PlayState() == 2 && swPos <= SweeperDecks().number(MixPos, 0) - a) {
            SweeperPanel.position = SecondsToCueText(swPos) + QStringLiteral(" sec");
        } else {
            const double onAirPos = onAir ? onAir->CurrentPosition() : 0.0;
            SweeperPanel.position =
                LangText(QStringLiteral("msgSweeperWaiting")) + QLatin1Char('@') +
                SecondsToCueText(SweeperDecks().number(SweeperTimePos, SweeperPanel.nextIndex) -
                                 onAirPos);
            SweeperPanel.title.clear();
            SweeperPanel.producer.clear();
            if (DuckingSources[1]) {
                SweeperDecks().clear(0);
                DuckingSources[1] = false;
                CheckToLowerVolume();
                SWUpdateDecks();
            }
        }
        if (swPos >= SweeperDecks().number(MixPos, 0) - a && SweeperDecks().isEmpty(1)) {
            SweeperPanel.visible = false;
            timers.tmrSweepers.setEnabled(false);
            CheckToLowerVolume();
        }
        view().sweeperPanelChanged();
        // No sweeper waits or sounds: nothing here can change until one is put in the list
        // (which enables the tick again, or the sequencer wakes it).
        bool waiting = false;
        for (int k = 0; k < kSweeperRows && !waiting; ++k) waiting = !SweeperDecks().isEmpty(k);
        if (!waiting && sweeper->PlayState() != 2 && !DuckingSources[1]) timers.tmrSweepers.rest();
    });
}

void StudioEngine::SWStopAllSweepers(bool fade) {
    guarded("in frmStudio.SWStopAllSweepers ", [&] {
        if (!SweeperDecks().isEmpty(0))
            for (int k = 1; k <= 10; ++k) SweeperDecks().clear(k);
        if (!fade) return;
        SweeperPanel.visible = false;
        view().sweeperPanelChanged();
        for (int i = 0; i <= 1; ++i) SweeperPlayer(i)->PleaseFadeOut(15);
        for (int k = 0; k <= 10 && (!m_policy || m_policy->releaseStoppedSweepers()); ++k) {
            if (vb::isEmpty(SweeperDecks().cell(RecordId, k))) continue;
            auto& release = services().scheduling.scReleaseElement;
            if (release)
                release(float(SweeperDecks().number(RecordId, k)));
            else
                noteAbsent(kMusicScheduling);
        }
        for (int k = 0; k <= 10; ++k) SweeperDecks().clear(k);
        DuckingSources[1] = false;
    });
}

void StudioEngine::CheckToLowerVolume() {
    bool lower = false;
    for (bool request : DuckingSources)
        if (request) {
            lower = true;
            break;
        }
    for (int i = 1; i <= 3; ++i)
        skipOnError("frmStudio.CheckToLowerVolume ", [&] { StudioPlayer(i)->setBedVolume(lower); });
}

}  // namespace brivon::onair
