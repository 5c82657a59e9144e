// The studio modes, the stop at program end, the rebroadcast line state and the playout helpers.
#include "onair/engine/StudioModes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "audio/BASS_BrivonEngine.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/NetworkSync.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioPlayerPort.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

namespace {

// Moves the studio between automation and the relay, shuts the air down, and holds the small
// playout helpers that the engine reaches through the hooks set in wireStudioModes. The longer
// routines are rows of steps, each run under the routine's own error label, so a step should not
// assume that the one before it succeeded. Mode, decks, timers and button colours live in the
// engine, the chosen source in the global StudioProperties, the open connection in the relay. The
// relay can be absent, so the rebroadcast paths test for it first. Some steps run the event loop,
// after which deck and relay state may differ.
constexpr const char* kStartAutoNow = "Brivon01_Studio.frmStudio.StartAutoNow";
constexpr const char* kStartRebroadcast = "Brivon01_Studio.frmStudio.StartRebroadcast";
constexpr const char* kStartAutoRebroadcast = "Brivon01_Studio.frmStudio.StartAutoRebroadcast";
constexpr const char* kStartPlaying = "in frmStudio.StartPlayingIfNothingIsPlaying ";
constexpr const char* kRemoveJingle = "in frmStudio.RemoveJingleAfterCommercials ";
// Goes to skipOnError and is shared by the helpers that use it; the labels above go to guarded,
// one for each routine.
constexpr const char* kQuiet = "frmStudio.PlayoutHelpers ";

constexpr qint32 kGreen = 0x00FF00;
constexpr qint32 kModeIdle = 0x669966;

// Runs the handlers waiting on the user-interface thread, timer ticks included, before it returns.
// Code after a call must read deck and relay state again instead of using values fetched before
// it.
void yield() { QCoreApplication::processEvents(); }

}  // namespace

// Both are kept as references, so the engine and the events must outlive this object.
StudioModes::StudioModes(StudioEngine& engine, StudioEvents& events)
    : m_engine(engine), m_events(events) {}

// ----------------------------------------------------------------------------------- modes

void StudioModes::StartAutoNow() {
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { guarded(kStartAutoNow, body); };
    step([&] { e.StopNext = false; });
    step([&] {
        // Calling an empty std::function throws, so an unfilled service is noted instead of
        // called. The same test guards the other service calls here.
        auto& clear = m_engine.services().scheduling.scRemoveSweeperWaits;
        if (clear)
            clear();
        else
            noteAbsent(kMusicScheduling);
    });
    // Set before the event check and the refill below, so that both already run in automation.
    step([&] { e.StudioMode = kAutomation; });
    {
        // The coming events, a break due now and the first refill are written together, each
        // step's own transaction a savepoint of this one. With nothing on air they are committed
        // after the first switch (StudioEngine::holdStartWrites): the first item waits for no
        // flush of the station's file. A database another computer holds leaves each step to
        // write alone, as before.
        auto writes = std::make_unique<db::Transaction>(MainConnection());
        step([&] { m_events.CheckPendingEvent(); });
        step([&] { m_events.InsertEventIfNeeded(Clock::nowOle(), 1); });
        step([&] { e.AUTO_FillDecks(QStringLiteral("By Start AutoNow")); });
        step([&] {
            // An inactive transaction has nothing to commit: the steps above have then written on
            // their own.
            if (!writes->isActive()) return;
            // Only an outermost transaction can be handed over, since an inner one is finished by
            // the one around it. The move leaves writes null, so this step must return at once.
            // With an item playing, or inside another transaction, the commit happens here.
            if (writes->isOutermost() && !e.anyStudioPlayerPlaying()) {
                e.holdStartWrites(std::move(writes), kStartAutoNow);
                return;
            }
            if (!writes->commit())
                throw VbError(3146, QStringLiteral("DAO.Database"), writes->error());
        });
    }
    // Stays outside the block: by now the event writes are committed or handed to the engine.
    step([&] { m_events.RefreshEventWindow(); });
    // Automation always hides the relay, whether or not one was open.
    step([&] {
        if (Rebroadcaster* r = rebroadcaster()) {
            r->setVisible(false);
            e.view().showRebroadcaster(false);
            r->DiscoennectAndCloseDown();
        }
    });
    step([&] {
        e.ModeButtons.enabled = true;
        e.ModeButtons.cmdAutoPilot = kGreen;
        e.ModeButtons.cmdLiveAssist = kModeIdle;
        e.ModeButtons.cmdRebroadcast = kModeIdle;
        e.view().modeButtonsChanged();
    });
}

void StudioModes::StartRebroadcast(double ScheduleEntry, qint16 SourceIndex) {
    // Leaves before any setting is touched, so without a relay StudioProperties keeps its previous
    // source.
    if (!rebroadcasterPresent()) return;
    Rebroadcaster& r = *rebroadcaster();
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { guarded(kStartRebroadcast, body); };
    if (ScheduleEntry != 0) {
        step([&] {
            db::Query q(MainConnection());
            eventsql::run(q,
                          QStringLiteral("SELECT fldCardNo, fldSpotsOn FROM Rebroadcast_ScheduleV2 "
                                         "WHERE AUID = :id"),
                          {{QStringLiteral(":id"), ScheduleEntry}});
            if (!q.next()) {
                ReportError(
                    QStringLiteral("Brivon could not find the line record asked for. "
                                   "(StartRebroadcast Module)"));
                eventsql::noCurrentRecord();
            }
            // The row's card counts from 0 and the stored index from 1: card 0 becomes 1, card 2
            // becomes 3. This index does not choose the source opened below; the SourceIndex
            // argument does.
            StudioProperties.RebroadcastSourceIndex = qint16(vb::CLng(q.value(0)).value_or(0) + 1);
            StudioProperties.RebroadcastSpotsOn =
                StudioProperties.SpotsEnabled == 1 ? qint16(vb::CLng(q.value(1)).value_or(0)) : 0;
        });
    }
    step([&] {
        // Inputs 1 to 3 become devices "0" to "2", so SourceIndex 2 gives LINE and "1". A value
        // outside 1 to 4 changes nothing, and the source already held in StudioProperties is the
        // one opened.
        switch (SourceIndex) {
            case 1:
            case 2:
            case 3:
                StudioProperties.RebroadcastSourceType = QStringLiteral("LINE");
                StudioProperties.RebroadcastDevice = QString::number(SourceIndex - 1);
                break;
            case 4:
                StudioProperties.RebroadcastSourceType = QStringLiteral("STREAM");
                StudioProperties.RebroadcastDevice = GenProperties.StreamURL;
                break;
            default:
                break;
        }
    });
    // Keeps the fader's handler from running while the source is exchanged, above all during the
    // yield() calls below. It is enabled again once the new source is in place.
    step([&] { e.timers.tmrRebroadcastFader.setEnabled(false); });
    step([&] {
        SaveDEBUG(QStringLiteral("LINESTP:") + StudioProperties.RebroadcastSourceType +
                  QStringLiteral(" > ") + r.CurrentPipe);
        SaveDEBUG(QStringLiteral("DEVICESTP:") + StudioProperties.RebroadcastDevice +
                  QStringLiteral(" > ") + r.CurrentDeviceOrURL);
    });
    // A relay already connected to this pipe and device is left alone, so asking for the same
    // source again does not interrupt it. A change in either one takes the whole path of fade,
    // disconnect and new setup.
    if (r.CurrentPipe != StudioProperties.RebroadcastSourceType ||
        r.CurrentDeviceOrURL != StudioProperties.RebroadcastDevice) {
        step([&] {
            if (r.FullyPlaying && r.AudioPresent == 1) r.StopPlayback(GenProperties.RebFadeSpeed);
        });
        // Handlers already queued run before the source is dropped, and those queued by the
        // disconnect run before the control is set up again.
        step([&] {
            yield();
            r.DisconnectFromSource();
            yield();
        });
        step([&] { r.Initializing = true; });
        step([&] { r.InitControl(MixerStream1); });
        step([&] {
            r.PrepaireForRebroadcast(StudioProperties.RebroadcastSourceType,
                                     StudioProperties.RebroadcastDevice);
        });
    }
    step([&] {
        r.setVisible(true);
        e.view().showRebroadcaster(true);
    });
    step([&] {
        // With an item still on deck 0 the relay is connected and shown, but not started here.
        if (e.Decks().isEmpty(0)) r.StartPlayback(GenProperties.RebFadeSpeed);
    });
    step([&] { e.timers.tmrRebroadcastFader.setEnabled(true); });
    step([&] {
        auto& s = m_engine.services();
        if (s.rds.InitilizePlRDS)
            s.rds.InitilizePlRDS(QString(), 0, 0, QString(), QString());
        else
            noteAbsent(kRdsService);
        if (s.rebroadcast.UpdateCurrentPlay)
            s.rebroadcast.UpdateCurrentPlay(QString(), QString(), 0, 0, 6, 0, 0, QString(),
                                            QString());
        else
            noteAbsent(kRebroadcast);
    });
}

void StudioModes::StartAutoRebroadcast() {
    // Without a relay the scheduled start leaves the mode as it is.
    if (!rebroadcasterPresent()) return;
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { guarded(kStartAutoRebroadcast, body); };
    step([&] { SaveDEBUG(QStringLiteral(">> START AUTO REBROADCAST MODE")); });
    step([&] { e.AutoRebroadcastPending = true; });
    step([&] { rebroadcaster()->Initializing = true; });
    // Set before the source is opened, because StartRebroadcast can run the event loop and
    // handlers called there must already see this mode.
    step([&] { e.StudioMode = kAutoRebroadcastMode; });
    // The first line input is opened; the row's card takes effect when the decks run empty.
    step([&] { StartRebroadcast(StudioProperties.AutoRebroadcastEntry(), 1); });
    step([&] {
        rebroadcaster()->setVisible(true);
        e.view().showRebroadcaster(true);
    });
    step([&] { e.view().UpdateDecks(true); });
}

// Changes only the mode and the button colours; no source is opened here. A caller should go on to
// open one only when the answer is true.
bool StudioModes::EnterRebroadcastMode() {
    if (!rebroadcasterPresent()) return false;
    m_engine.StudioMode = kRebroadcastMode;
    m_engine.ModeButtons.cmdAutoPilot = kModeIdle;
    m_engine.ModeButtons.cmdLiveAssist = kModeIdle;
    m_engine.ModeButtons.cmdRebroadcast = kGreen;
    m_engine.view().modeButtonsChanged();
    return true;
}

void StudioModes::StopEverything() {
    StudioEngine& e = m_engine;
    // The shutdown always runs to its end: a failing step is shown and the next one follows.
    auto step = [&e](auto&& body) {
        // Catching inside each step is what lets the next one run. The message is shown through
        // the engine's view, so the presenter sees which text belongs to the shutdown.
        try {
            body();
        } catch (const VbError& x) {
            e.view().askPresenter(
                x.description + QStringLiteral("\r\nin Brivon01_Studio.frmStudio.StopEverything "),
                MsgIcon::Exclamation);
        } catch (const std::exception& x) {
            e.view().askPresenter(
                QString::fromUtf8(x.what()) +
                    QStringLiteral("\r\nin Brivon01_Studio.frmStudio.StopEverything "),
                MsgIcon::Exclamation);
        }
    };
    // Comes first, while the decks and players that a pre-armed start refers to are still
    // untouched; later steps clear and fade them.
    step([&] { e.settleArmBeforeStop(); });
    Rebroadcaster* r = rebroadcaster();
    step([&] {
        if (r && !r->CurrentPipe.isEmpty()) {
            r->DisconnectFromSource();
            r->CloseDownControl();
        }
    });
    step([&] { e.EnableManualMode(); });
    step([&] {
        auto& release = m_engine.services().scheduling.ReleaseSong;
        // Starts behind the item on deck 0 and ends at the first empty deck, so it counts on the
        // decks being filled without gaps: with 1 and 2 filled and 3 empty, two are cleared. Songs
        // are released before the clear, which would otherwise take the record id and air time the
        // release needs. The loop is one step, so an exception ends the walk.
        for (int d = 1; d <= kLastWalkDeck; ++d) {
            if (e.Decks().isEmpty(d)) break;
            if (e.Decks().whole(Kind, d) == kSong) {
                if (release)
                    release(e.Decks().whole(RecordId, d), e.Decks().date(AirTime, d), 0);
                else
                    noteAbsent(kMusicScheduling);
            }
            e.Decks().clear(d);
        }
    });
    // Follows the walk, so that the decks behind the current item have been emptied before the
    // skip.
    step([&] { e.SkipTrack(); });
    step([&] {
        for (int p = 1; p <= 3; ++p)
            if (StudioPlayerPort* player = e.StudioPlayer(p)) player->PleaseFadeOut(-1);
    });
    step([&] {
        // The fader is stopped by its enabled flag and keeps its interval. The others get interval
        // 0, which stops a StudioTimer even while it is enabled, so EnableAllTimers alone would
        // not start them again.
        e.timers.tmrRebroadcastFader.setEnabled(false);
        e.timers.tmrSchedule.setInterval(0);
        e.timers.IntroBlinker.setInterval(0);
        e.timers.BlinkTimer.setInterval(0);
        e.timers.tmrTimeDisplay.setInterval(0);
        e.timers.tmrSequenceMusic.setInterval(0);
        e.timers.Timer1.setInterval(0);
    });
    step([&] {
        // Unlike the first disconnect, this one does not depend on CurrentPipe, and it runs after
        // the decks and timers have been stopped.
        if (r) r->DisconnectFromSource();
    });
    step([&] {
        if (closeCompressor) closeCompressor();
    });
    step([&] {
        if (GenProperties.RDSModel != 7) return;
        if (m_engine.services().rds.cmdOnLine_Click)
            m_engine.services().rds.cmdOnLine_Click();
        else
            noteAbsent(kRdsService);
    });
}

// An absent relay, an empty pipe and a source not fully playing all give 0, so AudioPresent counts
// only for a relay on air. There, any value but 1 is reported as silence.
qint32 StudioModes::REB_RebroadcastActive() const {
    const Rebroadcaster* r = rebroadcaster();
    if (!r || r->CurrentPipe.isEmpty() || !r->FullyPlaying) return 0;
    return r->AudioPresent == 1 ? 1 : -1;
}

// --------------------------------------------------------------------------- playout helpers

void StudioModes::StartPlayingIfNothingIsPlaying(const QString& caller) {
    StudioEngine& e = m_engine;
    // Makes repeated calls harmless: once an item stands on deck 0, or outside automation, nothing
    // is moved or started.
    if (e.StudioMode != kAutomation || !e.Decks().isEmpty(0)) return;
    auto step = [](auto&& body) { guarded(kStartPlaying, body); };
    step([&] { SaveDEBUG(QStringLiteral("StartPlayingIfNothingIsPlaying Activated ") + caller); });
    // The decks move up first, so that the next item stands on deck 0 when Broadcast runs.
    step([&] { e.DecksUP(); });
    step([&] { e.Broadcast(true, QStringLiteral("CALLED BY StartPlayingIfNothingIsPlaying")); });
    step([&] { e.AutoSequence = true; });
}

void StudioModes::UpdateProgressBarValues() {
    StudioEngine& e = m_engine;
    auto& bar = e.ProgressBar1;
    skipOnError(kQuiet, [&] {
        const double mix = e.Decks().number(MixPos, 0);
        if (mix != 0) {
            // The bar is shown empty first, and yield() lets that be drawn before the new range is
            // set. Handlers may change deck 0 meanwhile, so its positions are read again
            // afterwards and mix serves only as the test.
            bar.IntroValue = 0;
            bar.value = 0;
            e.view().progressBarChanged();
            yield();
            // Read without the locale: a decimal comma would otherwise drop the fraction.
            const double start = e.Decks().number(StartPos, 0);
            // The range is counted from the item's start: with start 2, intro 14 and mix 200, max
            // becomes 198 and the intro mark 12.
            bar.max = e.Decks().number(MixPos, 0) - start;
            bar.IntroValue = e.Decks().number(IntroPos, 0) - start;
        } else {
            // Without a mix point there is no length to show, so a neutral range of 100 is used;
            // value is left as it was.
            bar.max = 100;
            bar.IntroValue = 0;
        }
        e.view().progressBarChanged();
    });
}

void StudioModes::RemoveJingleAfterCommercials() {
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { return guarded(kRemoveJingle, body); };
    step([&] { SaveDEBUG(QStringLiteral("Remove Jingle If Any Energized")); });
    // Stays 1 if the lookup does not assign it, and the test below then leaves the decks alone.
    qint16 d = 1;
    step([&] {
        d = e.GetFirstNonSpotDeck();
        SaveDEBUG(QStringLiteral("First non spot deck is ") + QString::number(d));
    });
    if (d <= 1) return;
    step([&] {
        const double setting =
            vb::toNumber(SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\Spots"),
                                                     QStringLiteral("RemoveJingleIfAny"),
                                                     QStringLiteral("1")))
                .value_or(1);
        // Deck d - 1 is the last one before the first non-spot deck. Setting 0 keeps a jingle
        // behind a commercial, but one behind a forced clock still goes. With a commercial on 2
        // and a jingle on 3, d is 3: setting 1 deletes deck 3, setting 0 keeps it. One jingle at
        // most is removed per call.
        const bool before = e.Decks().whole(Kind, d - 1) == kCommercial;
        if (setting == 0 && before) return;
        if ((before || e.Decks().whole(Origin, d - 1) == kForcedClock) &&
            e.Decks().whole(Kind, d) == kJingle)
            e.DeleteDeck(d);
    });
}

void StudioModes::SWDetectSweepersBeforeSpots() {
    StudioEngine& e = m_engine;
    skipOnError(kQuiet, [&] {
        int count = 0;
        for (int i = 0; i <= 10; ++i) {
            if (e.SweeperDecks().text(EventLink, i) == QLatin1String("TRANSITION")) {
                e.SWDeleteSweeper(i);
                ++count;
            }
        }
        // The refresh and the stop run once after the loop, and not at all when no transition was
        // found, so other sweepers are then undisturbed.
        if (count > 0) {
            e.SWUpdateDecks();
            e.SWStopAllSweepers(true);
        }
    });
}

void StudioModes::DisableAllTimers() {
    // Clears the enabled flag and keeps the interval, so EnableAllTimers can resume each at its
    // old pace. The engine's remaining timers, such as tmrSweepers and tmrVuMeters, are not
    // touched.
    StudioTimers& t = m_engine.timers;
    for (StudioTimer* timer : {&t.tmrRebroadcastFader, &t.tmrSchedule, &t.IntroBlinker,
                               &t.BlinkTimer, &t.tmrTimeDisplay, &t.tmrSequenceMusic, &t.Timer1})
        timer->setEnabled(false);
}

void StudioModes::EnableAllTimers() {
    // Enables all seven whatever their state was before the pause, the fader included. One whose
    // interval is 0 still does not tick.
    StudioTimers& t = m_engine.timers;
    for (StudioTimer* timer : {&t.tmrRebroadcastFader, &t.tmrSchedule, &t.IntroBlinker,
                               &t.BlinkTimer, &t.tmrTimeDisplay, &t.tmrSequenceMusic, &t.Timer1})
        timer->setEnabled(true);
}

void StudioModes::LoadLogo() {
    skipOnError(kQuiet, [&] {
        if (GenProperties.StudioLogoFile.isEmpty()) return;
        // Loaded into a local image first, so that a failed load cannot damage imgLogo or announce
        // a change.
        QImage picture;
        if (!picture.load(ServerFile(GenProperties.StudioLogoFile))) return;
        imgLogo = picture;
        if (logoChanged) logoChanged(imgLogo);
    });
}

void StudioModes::SetCompressorOn(bool on) {
    // Stored before the players are visited, so compressorOn() is right even where none exist.
    // Switching on also passes through off first, so a player already on is not switched on twice
    // in a row. Studio players count from 1, sweeper players from 0.
    m_compressorOn = on;
    // The players are switched off and on again in their order; the chain itself is the mixer's.
    for (int p = 1; p <= 3; ++p)
        if (StudioPlayerPort* player = m_engine.StudioPlayer(p)) player->SetCompressorOff();
    for (int p = 0; p <= 1; ++p)
        if (StudioPlayerPort* player = m_engine.SweeperPlayer(p)) player->SetCompressorOff();
    if (!on) return;
    for (int p = 1; p <= 3; ++p)
        if (StudioPlayerPort* player = m_engine.StudioPlayer(p)) player->SetCompressorOn();
    for (int p = 0; p <= 1; ++p)
        if (StudioPlayerPort* player = m_engine.SweeperPlayer(p)) player->SetCompressorOn();
}

// ----------------------------------------------------------------------------------- wiring

void wireStudioModes(StudioModes& modes, NetworkSync& sync, OnAirServices& services) {
    StudioEngine& e = modes.engine();
    // The hooks hold modes and sync by reference, so both must live as long as the engine and
    // services can call them.
    e.startPlayingIfNothingIsPlayingSeam = [&modes](const QString& caller) {
        modes.StartPlayingIfNothingIsPlaying(caller);
    };
    e.detectSweepersBeforeSpotsSeam = [&modes] { modes.SWDetectSweepersBeforeSpots(); };
    e.startAutoRebroadcastSeam = [&modes] { modes.StartAutoRebroadcast(); };
    e.setCompressorOnSeam = [&modes](bool on) { modes.SetCompressorOn(on); };
    e.loadLogoSeam = [&modes] { modes.LoadLogo(); };

    EventSchedulerServices& ev = services.events;
    ev.RemoveJingleAfterCommercials = [&modes] { modes.RemoveJingleAfterCommercials(); };
    ev.UpdateProgressBarValues = [&modes] { modes.UpdateProgressBarValues(); };
    ev.CheckForSpotNetSync = [&sync] { sync.CheckForSpotNetSync(); };

    // The relay is the air's: a preview neither sees nor closes it.
    if (!e.preview())
        services.rebroadcast.REB_RebroadcastActive = [&modes] {
            return modes.REB_RebroadcastActive();
        };
}

}  // namespace brivon::onair
