// The finders and clearing that events and live assist need, the switch into live assist, the
// output levels, the monitor player, the updater start and the refill from the music schedule.
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include "audio/BASS_BrivonEngine.h"
#include "onair/engine/StudioPlayerPort.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"
#include "shell/RunMarker.h"
#include "shell/Startup.h"

namespace brivon::onair {

namespace {

// The clock's title and the entry's caption and filter, for a problem row: ", clock "Morning",
// entry "Pop" [Pop]"; empty when they cannot be read. A text from the database is cut to what a
// row can show.
QString clockEntryWords(double clock, int position) {
    QString words;
    skipOnError("frmStudio.clockEntryWords ", [&] {
        db::Query q(MainConnection());
        if (!q.prepare(QStringLiteral(
                "SELECT n.ClockTitle AS ClockTitle, s.fldCaption AS fldCaption, "
                "s.fldFilterString AS fldFilterString FROM Clocks_Schedule s LEFT JOIN "
                "Clocks_Names n ON n.ClockID = s.fldClockRefNumber WHERE s.fldClockRefNumber = "
                ":c AND s.fldPosition = :p")) ||
            !q.exec({{QStringLiteral(":c"), qint64(clock)}, {QStringLiteral(":p"), position}}) ||
            !q.next())
            return;
        auto cut = [](const QString& t) { return t.left(200); };
        const QString title = cut(q.text(QStringLiteral("ClockTitle")));
        const QString caption = cut(q.text(QStringLiteral("fldCaption")));
        const QString filter = cut(q.text(QStringLiteral("fldFilterString")));
        if (!title.isEmpty()) words += QStringLiteral(", clock \"%1\"").arg(title);
        if (!caption.isEmpty() || !filter.isEmpty())
            words += QStringLiteral(", entry \"%1\" [%2]").arg(caption, filter);
    });
    return words;
}
// The clock's title and the filters of its entries, for the row that says automation plays the
// library's songs instead: "clock "Morning" (7), filters [TR!C1=3] [TR!C1=4]".
QString clockWords(double clock) {
    QString title;
    QStringList filters;
    skipOnError("frmStudio.clockWords ", [&] {
        db::Query names(MainConnection());
        if (names.prepare(
                QStringLiteral("SELECT ClockTitle FROM Clocks_Names WHERE ClockID = :c")) &&
            names.exec({{QStringLiteral(":c"), qint64(clock)}}) && names.next())
            title = names.text(QStringLiteral("ClockTitle")).left(200);
        db::Query entries(MainConnection());
        if (!entries.prepare(QStringLiteral(
                "SELECT DISTINCT fldFilterString FROM Clocks_Schedule WHERE fldClockRefNumber = :c "
                "ORDER BY fldFilterString LIMIT 11")) ||
            !entries.exec({{QStringLiteral(":c"), qint64(clock)}}))
            return;
        while (entries.next())
            filters << QStringLiteral("[%1]").arg(
                entries.text(QStringLiteral("fldFilterString")).left(200));
    });
    if (filters.size() > 10) {
        filters.removeLast();
        filters << QStringLiteral("...");
    }
    QString words = QStringLiteral("clock \"%1\" (%2)").arg(title, vb::numberText(clock));
    words += filters.isEmpty() ? QStringLiteral(", no entries")
                               : QStringLiteral(", filters ") + filters.join(QLatin1Char(' '));
    return words;
}

// Whether the clock has any entry at all: a clock without one is not asked while the library
// keeps the air, since each ask of it is a problem row of its own.
bool clockHasEntries(double clock) {
    bool any = false;
    skipOnError("frmStudio.clockHasEntries ", [&] {
        db::Query q(MainConnection());
        any = q.prepare(QStringLiteral(
                  "SELECT 1 FROM Clocks_Schedule WHERE fldClockRefNumber = :c LIMIT 1")) &&
              q.exec({{QStringLiteral(":c"), qint64(clock)}}) && q.next();
    });
    return any;
}

constexpr const char* kEnableManualMode = "Brivon01_Studio.frmStudio.EnableManualMode";
constexpr const char* kAutoFillDecks = "@AUTO_FillDecks";

bool emptyCell(const QVariant& v) { return vb::toText(v).value_or(QString()).isEmpty(); }

void deleteById(const QString& sql, const QVariant& id) {
    db::Query q(MainConnection(), sql);
    if (!q.exec({{QStringLiteral(":id"), id}}))
        throw VbError(3146, QStringLiteral("DAO.Database"), q.error());
}
}  // namespace

// --------------------------------------------------------------------------------- finders

qint16 StudioEngine::GetFirstNonSpotDeck() const {
    for (int d = 1; d <= kLastWalkDeck; ++d) {
        const bool spot = Decks().whole(Kind, d) == kCommercial;
        const bool forced = SkipForcedClockDecks == 1 && Decks().whole(Origin, d) == kForcedClock;
        if (!spot && !forced) return qint16(d);
    }
    return 1000;
}

qint16 StudioEngine::GetFirstDeckToInsertEvents() const {
    qint16 answer = 1000;
    for (int d = 1; d <= kLastWalkDeck; ++d) {
        const qint32 origin = Decks().whole(Origin, d);
        const qint32 kind = Decks().whole(Kind, d);
        const bool originEmpty = emptyCell(Decks().cell(Origin, d));
        if ((origin == kByHand && !originEmpty && (kind == kSong || kind == kJingle)) ||
            originEmpty || (origin != kByHand && origin != kForcedClock)) {
            answer = qint16(d);
            break;
        }
    }
    SaveDEBUG(QStringLiteral("GetFirstDeckToInsertEvents:") + QString::number(answer));
    return answer;
}

qint16 StudioEngine::ClearDecksForManual(const QVariant& AfterPlaylist) {
    int last = 0;
    for (int d = 1; d <= kLastWalkDeck; ++d) {
        if (Decks().isEmpty(d)) break;
        last = d;
    }
    const bool afterPlaylist = vb::toNumber(AfterPlaylist).value_or(0) != 0;
    const qint16 first = afterPlaylist ? GetFirstNONPlaylistDeck() : GetFirstDeckToInsertEvents();
    auto& scheduling = services().scheduling;
    for (int d = last; d >= first; --d) {
        // A failed release or delete leaves its row as it was; the deck is emptied anyway.
        auto skip = [](auto&& body) { skipOnError("frmStudio.ClearDecksForManual ", body); };
        const qint32 kind = Decks().whole(Kind, d);
        skip([&] {
            if (kind == kSong) {
                if (scheduling.ReleaseSong)
                    scheduling.ReleaseSong(vb::CLng(Decks().number(RecordId, d)).value_or(0),
                                           Decks().date(AirTime, d), 0);
                else
                    noteAbsent(kMusicScheduling);
            } else if (kind == kJingle || kind == kSweeper || kind == kVoiceTrack ||
                       kind == kEvent) {
                if (scheduling.scReleaseElement)
                    scheduling.scReleaseElement(float(Decks().number(RecordId, d)));
                else
                    noteAbsent(kMusicScheduling);
            }
        });
        skip([&] {
            if (kind != kCommercial) return;
            const QString insertion = Decks().text(EventLink, d).section(QLatin1Char('|'), 0, 0);
            const auto id = vb::textToNumber(insertion);
            if (insertion.isEmpty() || !id || *id == 0) return;
            deleteById(QStringLiteral("DELETE FROM Com_BreakInsertionInfo WHERE AUID = :id"),
                       qint64(*id));
        });
        skip([&] {
            if (Decks().whole(Origin, d) != kForcedClock) return;
            const QVariant link = Decks().cell(EventLink, d);
            const auto id = vb::toNumber(link);
            if (emptyCell(link) || !id || *id == 0) return;
            deleteById(QStringLiteral("DELETE FROM tblForceClocks_InsertionInfo WHERE ID = :id"),
                       qint64(*id));
        });
        Decks().clear(d);
    }
    return first;
}

void StudioEngine::EnableManualMode() {
    auto step = [](auto&& body) { guarded(kEnableManualMode, body); };
    ModeButtons.statusIconsVisible = false;
    ModeButtons.enabled = false;
    view().modeButtonsChanged();
    step([&] { LoggingModule::SaveLogERROR(QStringLiteral("User Initilized LIVE")); });
    StudioMode = kLiveAssist;
    step([&] {
        if (services().rebroadcast.REB_RebroadcastActive &&
            services().rebroadcast.REB_RebroadcastActive() > 0)
            REB_CloseLine(0);
    });
    step([&] { ClearDecksForManual(true); });
    view().UpdateDecks(false);
    ModeButtons.enabled = true;
    ModeButtons.cmdLiveAssist = 0xFF00;
    ModeButtons.cmdAutoPilot = 0x669966;
    ModeButtons.cmdRebroadcast = 0x669966;
    view().modeButtonsChanged();
    step([&] {
        if (!Decks().isEmpty(0)) return;
        auto& f = services().rebroadcast.UpdateCurrentPlay;
        if (f)
            f(QString(), QString(), 0, 0, 0, 0, 0, QString(), QString());
        else
            noteAbsent(kRebroadcast);
    });
    step([&] {
        auto& e = services().events;
        if (e.CheckPendingEvent && e.RefreshEventWindow) {
            e.CheckPendingEvent();
            e.RefreshEventWindow();
        } else {
            noteAbsent(kEventScheduler);
        }
    });
    step([&] {
        auto& r = services().rebroadcast;
        if (r.DiscoennectAndCloseDown) r.DiscoennectAndCloseDown();
        view().showRebroadcaster(false);
    });
}

// ----------------------------------------------------------------------------------- levels

void StudioEngine::GetSoundSystem1Levels(float& left, float& right) {
    std::uint32_t level = sound::Engine::level(MixerStream1);
    // A failed read counts as silence, as the meters take it.
    if (level == 0xFFFFFFFFu) level = 0;
    const float newLevels[2] = {std::min(100.0f, float(level & 0xFFFF) / 327.68f),
                                std::min(100.0f, float(level >> 16) / 327.68f)};
    const float fall = LargeMeters ? 1.0f : 3.0f;
    for (int c = 0; c < 2; ++c) {
        float& held = HeldLevels[static_cast<std::size_t>(c)];
        if (newLevels[c] > held)
            held = newLevels[c];
        else
            held = std::max(0.0f, held - fall);
    }
    left = HeldLevels[0];
    right = HeldLevels[1];
}

void StudioEngine::SetMonitorBuffers() {
    skipOnError("frmStudio.SetMonitorBuffers ", [&] {
        MM1()->initSound();
        MM1()->setVolume(100);
        MM1()->SetMonitorDefaultAutoplay();
    });
}

void StudioEngine::DetectForInternetStartup() {
    skipOnError("frmStudio.DetectForInternetStartup ", [&] {
        const QVariant value = SettingsRegistry().GetValue(
            InternetUpdaterKey(), QStringLiteral("AutoStartUp"), QStringLiteral("0"));
        if (vb::toNumber(value).value_or(0) == 1) StartCompanion(QStringLiteral("brivonupdater"));
    });
}

// ----------------------------------------------------------------------------------- refill

void StudioEngine::AUTO_FillDecks(const QString& caller) {
    const sound::BusyScope busy(sound::BusyLane::Studio, "refill");
    auto& scheduling = services().scheduling;
    if (!scheduling.scSelectClockTrack || !scheduling.scGetBlockIDFor ||
        !scheduling.scGetClockIDFor) {
        // Without a music scheduler nothing is filled: said once per run, no failure counted.
        if (m_refillAbsentNoted) return;
        m_refillAbsentNoted = true;
        noteAbsent(kMusicScheduling);
        guarded("in Brivon01_Studio.frmStudio.AUTO_FillDecks ",
                [&] { AddProblem(QString::fromUtf8(kMusicScheduling), kSubsystemAbsent, 1); });
        return;
    }
    auto step = [](auto&& body) { reportOnError(kAutoFillDecks, body); };
    SaveDEBUG(QStringLiteral("AUTO_FillDecks ") + caller);
    // The air's writer is committing what has sounded: a refill now would wait for that flush
    // on this thread. In automation, with the next two items in place, it is made at the
    // schedule's next tick instead. With only one, it is made now, however long that one is:
    // the wait is covered by the item armed, while a refill put off may find the running
    // order with nothing left to wait with.
    const bool writerBusy = db::ownWriterHolds() || refillWritesPending();
    if (writerBusy && StudioMode == kAutomation && !Decks().isEmpty(1) && !Decks().isEmpty(2)) {
        SaveDEBUG(QStringLiteral("AUTO_FillDecks: the air's writer holds the database; the refill "
                                 "is made at the next tick"));
        m_refillWaitsForDatabase = true;
        return;
    }
    // The last refill's writes are let in before this one reads what they change; a database
    // held by another computer keeps them, and the refill goes on after a while, since the air
    // needs its next item.
    if (refillWritesPending() && m_refillWritten->waitReached(2000)) m_refillWritten.reset();
    const bool scheduleWasOn = timers.tmrSchedule.isEnabled();
    timers.tmrSchedule.setEnabled(false);
    auto onAirBase = [&] {
        if (Decks().isEmpty(0) || OnAirSince.isEmpty()) {
            OnAirSince = Clock::nowOle();
            view().UpdateDecks(false);
        }
    };
    onAirBase();
    if (StudioMode == kRebroadcastMode || StudioMode == kAutoRebroadcastMode) {
        auto& r = services().rebroadcast;
        if ((r.AudioPresent && r.AudioPresent() == 1) || (r.Initializing && r.Initializing())) {
            SaveDEBUG(
                QStringLiteral("No need to update playlist. Audio is present, or "
                               "initializing."));
            timers.tmrSchedule.setEnabled(scheduleWasOn);
            return;
        }
    }
    // One fill is one write: other workstations see the whole fill or none of it, and a dozen
    // choices and blockings cost one flush instead of one each. With the air's writer running,
    // that flush is its own: the choices are made here, in a transaction that is taken back (no
    // flush), and the writer makes the same writes again, in order with the as-played rows. A
    // fill whose writes cannot be made again as they stand (a row added, a savepoint taken
    // back) is committed here, as before.
    db::Transaction fill(MainConnection());
    db::WriteCapture capture;
    const bool capturing = AirWriter::running() && fill.isActive() && fill.isOutermost() &&
                           !MainConnection().capture();
    if (capturing) MainConnection().beginCapture(&capture);
    const auto commitFill = qScopeGuard([&] {
        if (capturing) MainConnection().endCapture();
        if (!fill.isActive()) return;
        if (capturing && capture.replayable && !capture.writes.isEmpty()) {
            fill.rollback();
            handFillToWriter(std::move(capture.writes));
            return;
        }
        if (capturing && !capture.replayable)
            SaveDEBUG(QStringLiteral("AUTO_FillDecks: the refill's writes are made here"));
        if (!fill.commit())
            step([&] { throw VbError(3146, QStringLiteral("DAO.Database"), fill.error()); });
    });
    const OleDate now = Clock::nowOle();
    timers.tmrSequenceMusic.setEnabled(false);
    onAirBase();

    QString blockName;
    double block = 0, clock = 0;
    m_refillWaitsForDatabase = false;
    const quint64 busyAtStart = MainConnection().busyFailures();
    step([&] {
        block = scheduling.scGetBlockIDFor(now, blockName);
        clock = scheduling.scGetClockIDFor(now);
    });
    if (MainConnection().busyFailures() != busyAtStart) {
        // The zone and clock could not be read while another process holds the database: the
        // refill waits for the next tick instead of filling from a wrong clock.
        m_refillWaitsForDatabase = true;
        timers.tmrSequenceMusic.setEnabled(true);
        timers.tmrSchedule.setEnabled(scheduleWasOn);
        return;
    }
    const int n = std::max<int>(LastDeckBox, GenProperties.AutoPut);
    const int lastFilled = GetFirstEmptyDeck() - 1;
    const int target = std::max(1, lastFilled < n + 1 ? n + 1 : lastFilled);
    int position = 1;
    for (int d = target; d >= 1; --d) {
        if (Decks().whole(Origin, d) == kAutoRefill) {
            position = 1 + Decks().whole(ClockEntry, d);
            break;
        }
    }
    bool blockChanged = false;
    int failures = 0;
    step([&] { CalculateBroadTimes(); });

    bool restart = true;
    while (restart) {
        restart = false;
        for (int k = 1; k <= target; ++k) {
            const QVariant origin = Decks().cell(Origin, k);
            const QVariant blockCell = Decks().cell(BlockId, k);
            const bool refillDeck = emptyCell(origin) || Decks().whole(Origin, k) == kAutoRefill;
            const bool sameBlock = !emptyCell(blockCell) && Decks().number(BlockId, k) == block;
            if (!refillDeck || sameBlock) continue;
            if (!emptyCell(blockCell)) {
                if (!blockChanged) {
                    position = 1;
                    blockChanged = true;
                }
                if (Decks().whole(Kind, k) == kSong) {
                    SaveDEBUG(QStringLiteral("Releasing Song"));
                    step([&] {
                        if (scheduling.ReleaseSong)
                            scheduling.ReleaseSong(vb::CLng(Decks().number(RecordId, k)).value_or(0),
                                                   Decks().date(AirTime, k), 0);
                    });
                }
            }
            // The planned time the selection's rests are measured against must be the one
            // the placement blocks from: a deck below the first free one has none until the
            // decks above it are filled.
            if (emptyCell(Decks().cell(AirTime, k))) step([&] { CalculateBroadTimes(); });
            double intro = Decks().number(IntroPos, SWSongCloserToSweeper(k - 1));
            qint32 kind = 0;
            double id = 0;
            QString notes;
            qint32 found = 0;
            const quint64 busyBefore = MainConnection().busyFailures();
            // While the library keeps the air the clock is still asked first, quietly, so that
            // the first position it fills again takes the air back.
            const bool library = m_libraryFillClock == clock;
            if (!library || clockHasEntries(clock))
                step([&] {
                    found = scheduling.scSelectClockTrack(clock, qint16(position),
                                                          Decks().date(AirTime, k), kind, id, notes,
                                                          intro, false);
                });
            // Another process holds the database: nothing is missing, so no failure is
            // counted, the position is kept and the mode stays; the next tick tries again.
            const auto databaseBusy = [&] {
                if (found > 0 || MainConnection().busyFailures() == busyBefore) return false;
                SaveDEBUG(
                    QStringLiteral("AUTO_FillDecks: the database is busy; the refill is "
                                   "tried again at the next tick"));
                m_refillWaitsForDatabase = true;
                view().UpdateDecks(false);
                timers.tmrSequenceMusic.setEnabled(true);
                timers.tmrSchedule.setEnabled(scheduleWasOn);
                return true;
            };
            if (databaseBusy()) return;
            if (library && found > 0) {
                m_libraryFillClock = -1;
                SaveDEBUG(QStringLiteral("AUTO_FillDecks: clock %1 yields again; the library "
                                         "songs end")
                              .arg(vb::numberText(clock)));
            }
            if (library && found <= 0) {
                notes.clear();
                kind = 0;
                id = 0;
                found = librarySong(Decks().date(AirTime, k), kind, id, notes);
                if (databaseBusy()) return;
                if (found <= 0) {
                    // Not even the library has a song for automation: live assist, as when the
                    // clock alone found nothing.
                    EnableManualMode();
                    view().tellPresenter(LangText(QStringLiteral("msgNoSongsPlay")));
                    timers.tmrSchedule.setEnabled(scheduleWasOn);
                    return;
                }
            }
            if (found <= 0) {
                if (kind == kSweeper || kind == kVoiceTrack) {
                    SaveDEBUG(QStringLiteral("CANNOT FIND SUITABLE SWEEPER OR VOICETRACK TO "
                                             "INSERT TO PLAYLIST:") +
                              notes);
                } else {
                    // The row names the clock and its position, and the entry's title and
                    // filter, so that a clock whose entries name a category that is gone can be
                    // found and mended.
                    guarded("in Brivon01_Studio.frmStudio.AUTO_FillDecks ", [&] {
                        AddProblem(LangText(QStringLiteral("msgTrackNotFound")),
                                   notes + QStringLiteral(" (clock %1, position %2%3)")
                                               .arg(vb::numberText(clock))
                                               .arg(position)
                                               .arg(clockEntryWords(clock, position)),
                                   1);
                    });
                }
                ++position;
                if (++failures > 20) {
                    // The clock yields nothing: the library's songs keep the air under the
                    // rotation rules until it yields again.
                    m_libraryFillClock = clock;
                    noteLibraryFill(clock);
                    restart = true;
                    break;
                }
                QCoreApplication::processEvents();
                restart = true;
                break;
            }
            if (library && m_libraryFillClock == clock) noteLibraryFill(clock);
            PutToPlaylist(k, kind, id, intro, QString(), false);
            // A crash before it airs gives the song its rest back at the next start.
            if (!Decks().isEmpty(k) && Decks().whole(Kind, k) == kSong)
                NoteSongPicked(qint64(Decks().number(RecordId, k)), Decks().date(AirTime, k));
            if (!Decks().isEmpty(k)) {
                Decks().set(BlockId, k, block);
                Decks().set(ClockEntry, k, position);
                Decks().set(InfoLine, k,
                          LangText(QStringLiteral("lblEditScheduler")) + QLatin1Char(',') +
                              blockName + QLatin1Char(',') + notes);
                Decks().set(Origin, k, qint16(kAutoRefill));
            }
            ++position;
            view().UpdateDecks(false);
            QCoreApplication::processEvents();
        }
    }
    view().UpdateDecks(false);
    timers.tmrSequenceMusic.setEnabled(true);
    timers.tmrSchedule.setEnabled(scheduleWasOn);
}

bool StudioEngine::refillWritesPending() const {
    return m_refillWritten && AirWriter::running() && !m_refillWritten->reached();
}

void StudioEngine::handFillToWriter(QList<db::CapturedWrite> writes) {
    const int count = int(writes.size());
    AirWriter::post(QStringLiteral("the refill's %1 choices and blockings").arg(count),
                    QStringLiteral("in Brivon01_Studio.frmStudio.AUTO_FillDecks "),
                    [writes = std::move(writes)](QString& error) {
                        for (const db::CapturedWrite& w : writes) {
                            db::Query q(MainConnection());
                            if (!q.prepare(w.sql)) {
                                error = q.error();
                                return false;
                            }
                            for (const auto& [name, value] : w.values) q.bind(name, value);
                            if (!q.exec()) {
                                error = q.error();
                                return false;
                            }
                        }
                        return true;
                    });
    m_refillWritten = AirWriter::mark();
}

qint32 StudioEngine::librarySong(OleDate airTime, qint32& kind, double& id, QString& notes) {
    auto& select = services().scheduling.scSelectAutoSong;
    if (!select) {
        noteAbsent(kMusicScheduling);
        return 0;
    }
    qint16 found = 0;
    reportOnError(kAutoFillDecks,
                  [&] { id = select(airTime, QString(), kind, notes, found, false); });
    return id > 0 ? std::max<qint32>(found, 1) : 0;
}

void StudioEngine::noteLibraryFill(double clock) {
    const QDateTime now = Clock::now();
    if (m_libraryFillNotedClock == clock && m_libraryFillNotedAt.isValid() &&
        m_libraryFillNotedAt.secsTo(now) < 3600 && m_libraryFillNotedAt <= now)
        return;
    m_libraryFillNotedClock = clock;
    m_libraryFillNotedAt = now;
    const QString words = clockWords(clock);
    SaveDEBUG(QStringLiteral("AUTO_FillDecks: the clock yields nothing, the library's songs keep "
                             "the air: ") +
              words);
    guarded("in Brivon01_Studio.frmStudio.AUTO_FillDecks ", [&] {
        AddProblem(QStringLiteral("The clock yields nothing: automation plays the library's songs"),
                   words, 1);
    });
}

}  // namespace brivon::onair
