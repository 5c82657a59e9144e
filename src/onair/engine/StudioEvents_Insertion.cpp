// The insertion of due events: the walk over the coming-events list that acts on every event
// whose time has come, and the three roads into the decks (a commercial break, a stored
// playlist, a forced clock).
#include <QCoreApplication>
#include <QRandomGenerator>
#include <map>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "data/AirWriter.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/RunMarker.h"

namespace brivon::onair {

using namespace eventsql;

namespace {

constexpr const char* kInsertPlaylist = "in Brivon01_Studio.frmStudio.InsertPlaylist ";
constexpr const char* kInsertForceClock = "in frmStudio.InsertForceClock ";
// Highest place in a playlist that the shuffle gives a key. At place 1000 the step raises error 9
// and no key is stored, and the loop that writes the keys stops at the first place without one.
constexpr int kShuffleSlots = 999;

const QString kPlaylistMissing = QStringLiteral(
    "Internal Playlist Database Error. The playlist called does not exist in the playlist titles "
    "database. This might be caused if a user altered wrong data in the Brivon Access Database "
    "file.");

// Serves the log lines, the text stored in fldInfo and the programme time handed to the
// live-assist waiting list, so a change of format shows in all three.
QString generalDate(OleDate t) { return DateFormat::format(t, QStringLiteral("General Date")); }

QString trueFalse(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Sets a timer back to the state it had when the guard was made, however the scope is left.
class TimerStateGuard {
public:
    // Reads the timer's state in the constructor, so the guard has to be made before the timer is
    // switched off. Made afterwards, it would record "off" and the timer would never come back.
    // Nested guards work: the inner one finds the timer off and leaves it off, and the outermost
    // one restores it.
    explicit TimerStateGuard(StudioTimer& timer) : m_timer(timer), m_wasOn(timer.isEnabled()) {}
    ~TimerStateGuard() { m_timer.setEnabled(m_wasOn); }
    TimerStateGuard(const TimerStateGuard&) = delete;
    TimerStateGuard& operator=(const TimerStateGuard&) = delete;

private:
    StudioTimer& m_timer;
    bool m_wasOn;
};

// Lets pending events run in the middle of a shuffle. Timers and user actions can change the decks
// or the event list during the call, so a row index or deck number held across it may no longer
// fit.
void yield() { QCoreApplication::processEvents(); }

}  // namespace

// Reads every matching row into memory before returning, so a caller can update Playlists_Data
// while it walks the result. `where` is pasted directly behind the playlist condition and so must
// be empty or begin with " AND "; `orderBy` is a plain column list. Both are SQL text and are not
// bound, which is why the callers build them from constants and integers.
std::vector<StudioEvents::PlaylistItem> StudioEvents::readPlaylistItems(const QVariant& playlist,
                                                                        const QString& where,
                                                                        const QString& orderBy) {
    std::vector<PlaylistItem> items;
    db::Query q(MainConnection());
    run(q,
        QStringLiteral("SELECT AUID, fldPlaylistOrder, fldTrackIndex, fldTrackAUID, "
                       "fldExternalFilename, fldStartPOS, fldIntroPos, fldMixPos, fldFadePOS, "
                       "fldFadeDUR, fldDuration, fldSweeperTimePos FROM Playlists_Data WHERE "
                       "fldPlaylistAUID = :p") +
            where + QStringLiteral(" ORDER BY ") + orderBy,
        {{QStringLiteral(":p"), playlist}});
    while (q.next()) {
        PlaylistItem i;
        i.auid = q.integer(QStringLiteral("AUID"));
        i.order = q.integer(QStringLiteral("fldPlaylistOrder"));
        i.kind = qint32(q.integer(QStringLiteral("fldTrackIndex")));
        i.trackId = q.value(QStringLiteral("fldTrackAUID"));
        i.fileName = q.text(QStringLiteral("fldExternalFilename"));
        // The cue fields stay QVariants instead of numbers, because putPlaylistItem has to tell a
        // cue without a value from a cue at 0.
        i.start = q.value(QStringLiteral("fldStartPOS"));
        i.intro = q.value(QStringLiteral("fldIntroPos"));
        i.mix = q.value(QStringLiteral("fldMixPos"));
        i.fadePos = q.value(QStringLiteral("fldFadePOS"));
        i.fadeDur = q.value(QStringLiteral("fldFadeDUR"));
        i.duration = q.value(QStringLiteral("fldDuration"));
        i.sweeperPos = q.value(QStringLiteral("fldSweeperTimePos"));
        items.push_back(i);
    }
    return items;
}

// Works in two stages: the load decides the result, then each cue is written in a guarded step of
// its own, so one cue that fails does not stop the others or turn the result to false. After a
// false the caller keeps its deck number and offers the same deck to the next item.
bool StudioEvents::putPlaylistItem(int d, const PlaylistItem& item, const QString& info,
                                   qint64 timedLink) {
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { return guarded(kInsertPlaylist, body); };
    bool loaded = false;
    step([&] { loaded = e.PutToPlaylist(d, item.kind, item.trackId, 0, item.fileName, false); });
    if (!loaded) return false;
    // The playlist's own cue set replaces the one just loaded; a cue it does not hold keeps the
    // loaded one.
    auto put = [&](int column, const QVariant& v) {
        if (v.isValid()) step([&] { e.Decks().set(column, d, v); });
    };
    put(FadePos, item.fadePos);
    put(IntroPos, item.intro);
    put(MixPos, item.mix);
    put(PlayLength, item.duration);
    put(StartPos, item.start);
    put(FadeDur, item.fadeDur);
    put(InfoLine, info);
    put(SweeperTimePos, item.sweeperPos);
    // A link of 0 stands for a playlist that was not started by a play time; its items get no
    // EventLink and are not noted for the restart catch-up.
    if (timedLink != 0) put(EventLink, timedLink);
    // A crash before it airs gives a song its rest back at the next start, and the rest of a
    // timed playlist that had begun to air goes back into the running order (a preview's decks
    // are not the station's).
    if (e.preview()) return true;
    // The record number is read back from the deck and not taken from the item, so the notes below
    // name what was really loaded.
    const qint64 record = qint64(e.Decks().number(RecordId, d));
    if (item.kind == kSong) NoteSongPicked(record, e.Decks().date(AirTime, d));
    // The note keeps the play time's row and the item's own Playlists_Data row.
    // InsertUnairedPlaylistItems finds the item again through these two after an unclean end.
    if (timedLink != 0) NotePlaylistItemPicked({timedLink, item.auid, item.kind, record});
    return true;
}

// Finds where an event of the walk's copy now stands in the live list, or -1 when it has gone. An
// event with an ID is matched by the ID alone. One without an ID is compared by kind, internal
// info and time, and only with rows that have no ID either. The index holds until the list next
// changes, so callers ask for it right at the removal.
int StudioEvents::rowOf(const NextEvent& event) const {
    for (int r = 0; r < NextEvents.count(); ++r) {
        const NextEvent& e = NextEvents.at(r);
        if (event.ID ? e.ID == event.ID
                     : !e.ID && e.fldEvent == event.fldEvent &&
                           e.fldEventInternalInfo == event.fldEventInternalInfo &&
                           e.fldEventTime == event.fldEventTime)
            return r;
    }
    return -1;
}

void StudioEvents::redraw() {
    m_engine.view().UpdateDecks(false);
    // The planned deck times the next choice reads.
    m_engine.CalculateBroadTimes();
}

// Removes the decks of a reserved block that stayed empty. With decks 3 to 6 reserved and only 3
// and 4 filled, it deletes 6 and then 5. Going upwards, deleting 5 would bring the empty deck 6
// into place 5 after that place had been passed, and it would stay. The valid() test covers a
// block reaching past the last deck.
void StudioEvents::closeUpReserved(int first, int count) {
    // From the last reserved deck back, so that each close-up moves only filled decks.
    for (int d = first + count - 1; d >= first; --d)
        if (m_engine.Decks().valid(d) && m_engine.Decks().isEmpty(d)) m_engine.DeleteDeck(d);
}

// ------------------------------------------------------------------------------ the walk

qint32 StudioEvents::InsertEventIfNeeded(OleDate EventTime, qint32 Deck) {
    // The walk removes each due event from the list and then acts on it by kind and studio mode.
    // Every action is a step with its own error report, so one failing insertion does not keep the
    // later events from their turn. The flags carry facts between events of the same walk, such as
    // a rebroadcast that ended just before a break.
    StudioEngine& e = m_engine;
    auto step = [&](auto&& body) {
        detail::runStep(body, [&](const QString& description) {
            ReportError(QStringLiteral("Error: InsertEventIfNeeded:") + description +
                        QStringLiteral("\r\nTimer Was ") +
                        trueFalse(e.timers.tmrSchedule.isEnabled()));
        });
    };
    const OleDate T = toSecond(EventTime);
    // Recorded before anything is looked at, so a walk that finds nothing due moves this mark as
    // well.
    m_lastWalk = T;
    if (e.StudioMode != kAutomation && Deck == 0) Deck = e.GetFirstEmptyDeck();

    // The walk runs over a copy of the due order; each row is found again before it is acted on,
    // since an insertion yields and the list may change meanwhile.
    std::vector<NextEvent> order;
    for (int r = 0; r < NextEvents.count(); ++r) order.push_back(NextEvents.at(r));

    qint32 result = 0;
    // These three outlive the single event: rebroadcastEnded lets a break in the same walk go on
    // air at once and triggers the refill after the loop, cutForSpots stops a forced clock from
    // cutting a second time, and autoRebroadcastStarted settles the return value.
    bool autoRebroadcastStarted = false;
    bool rebroadcastEnded = false;
    bool cutForSpots = false;
    for (const NextEvent& row : order) {
        if (rowOf(row) < 0) continue;
        // The internal info is a number whose meaning depends on the kind: the break's reference,
        // the Playlists_DateTimes row, the forced clock's TimeID or the rebroadcast's entry. Text
        // that is no number becomes 0.
        const double info = vb::textToNumber(row.fldEventInternalInfo).value_or(0);
        const double insertionId = double(row.fldSpotsInsertionInfoID);
        const OleDate ET(row.fldEventTime);
        const qint64 kind = row.fldEvent;
        const OleDate programTime(row.fldRealEventProgramTime);
        // Everything up to T is due, not just events at that very second, so a late tick catches
        // up. With T at 14:30:01, an event of 14:29:58 is acted on and one of 14:30:02 waits.
        const bool due = ET.value() <= T.value();

        // A start that finds another studio mode, or automatic rebroadcasts disabled, is not
        // handled in this block. It goes on to the general path, where it is taken off the list
        // and the switch does nothing with it.
        if (due && kind == NextEventKind::RebroadcastStart &&
            (e.StudioMode == kAutomation || e.StudioMode == kAutoRebroadcastMode)) {
            SaveDEBUG(QStringLiteral("START REBROADCAST INSERTED"));
            // A running rebroadcast is listed again with its start at every rebuild; starting it
            // again would reconnect the relay and clear the decks once a minute.
            if (e.StudioMode == kAutoRebroadcastMode &&
                StudioProperties.AutoRebroadcastEntry() == info) {
                step([&] { NextEvents.remove(rowOf(row)); });
                continue;
            }
            if (StudioProperties.AutoRebroadcastEnabled == 1) {
                StudioProperties.AutoRebroadcastEntry() = info;
                // The start is carried out only when T lies in the present clock minute. A walk
                // for 14:30:20 running at 14:30:50 starts the relay; one for 14:29:59 running at
                // 14:30:01 leaves the row listed and does not call the start. The result is 2 in
                // both cases.
                const OleDate present = Clock::nowOle();
                if (dayOf(T) == dayOf(present) && T.hour() == present.hour() &&
                    T.minute() == present.minute()) {
                    step([&] { NextEvents.remove(rowOf(row)); });
                    step([&] {
                        if (e.startAutoRebroadcastSeam)
                            e.startAutoRebroadcastSeam();
                        else
                            noteAbsent(kEventScheduler);
                    });
                    autoRebroadcastStarted = true;
                }
                result = 2;
                continue;
            }
        }
        if (!due) continue;

        SaveDEBUG(
            QStringLiteral("INSERTEVENTIFNEEDED: Event:%1 @ Deck %2 Event Time:%3 LOCALTIME:%4")
                .arg(kind)
                .arg(Deck)
                .arg(generalDate(ET), generalDate(T)));
        // The row goes before the action begins. Insertions can let other events run, and a walk
        // entered meanwhile must not find the same event and insert it twice. It also means that
        // an action that fails is not tried again by this walk.
        step([&] { NextEvents.remove(rowOf(row)); });
        // Asked anew for every event, because the one before may have filled or moved decks. Deck
        // 1 is the fallback when the question itself fails.
        qint16 deck = 1;
        step([&] { deck = e.GetFirstDeckToInsertEvents(); });

        switch (kind) {
            case NextEventKind::TimedPlaylist: {
                // The play time's mark, the playlist's order and its songs' rests reach the
                // station's file in one flush of this thread.
                db::Transaction writes(MainConnection());
                db::Query dt(MainConnection());
                bool found = false;
                // When the play time's row has gone, `found` stays false and each step below
                // raises the same error instead of reading empty fields, so nothing is marked,
                // awaited or inserted.
                step([&] {
                    run(dt,
                        QStringLiteral("SELECT AUID, OrigAUID, fldRandom FROM "
                                       "Playlists_DateTimes WHERE AUID = :id"),
                        {{QStringLiteral(":id"), qint64(info)}});
                    if (!dt.next()) noCurrentRecord();
                    found = true;
                });
                step([&] {
                    if (!found) noCurrentRecord();
                    run(QStringLiteral("UPDATE Playlists_DateTimes SET fldIfInserted = -1, "
                                       "fldInfo = :info WHERE AUID = :id"),
                        {{QStringLiteral(":info"), QStringLiteral("Inserted at ") + generalDate(T)},
                         {QStringLiteral(":id"), qint64(info)}});
                });
                // Awaited before its first item is in the running order: the refill that
                // ends the insertion lets the air switch, and that item may sound then.
                step([&] {
                    if (!found) noCurrentRecord();
                    e.timedPlaylistsAwaitingAir.insert(dt.integer(QStringLiteral("AUID")));
                });
                // Two different keys are passed: OrigAUID names the playlist, AUID the play time.
                // If row 57 of Playlists_DateTimes has OrigAUID 12, the items of playlist 12 are
                // inserted and each carries the link 57. PushDown is false, so the decks from
                // `deck` on are overwritten.
                step([&] {
                    if (!found) noCurrentRecord();
                    InsertPlaylist(dt.value(QStringLiteral("OrigAUID")), deck,
                                   qint32(dt.integer(QStringLiteral("fldRandom"))), false,
                                   dt.integer(QStringLiteral("AUID")));
                });
                // The commit comes after the decks are filled, and a failure is only reported: the
                // songs stay in the running order and the result is still 1.
                if (writes.isActive() && !writes.commit())
                    ReportError(QStringLiteral("Error: InsertEventIfNeeded: a timed playlist is "
                                               "in the running order, but its play time could "
                                               "not be marked inserted: ") +
                                writes.error());
                result = 1;
                break;
            }
            case NextEventKind::CommercialBreak:
                SaveDEBUG(QStringLiteral("REVIEWING EVENTS: FOUND SPOTS EVENT"));
                // In live assist the operator decides, so the break goes to the waiting list with
                // its insertion row and the decks stay as they are. This alone does not raise the
                // result, so a walk with nothing else returns 0 and does not refresh the window.
                if (e.StudioMode == kLiveAssist) {
                    step([&] {
                        e.AddCommWait(info, generalDate(programTime), insertionId,
                                      qint32(NextEventKind::CommercialBreak));
                    });
                } else {
                    step([&] { InsertSpotsList(info, programTime, deck, insertionId); });
                    result = 1;
                    // With a rebroadcast running, or ended earlier in this walk, and deck 0 empty,
                    // no song's end would bring the spots on. The decks are therefore moved up and
                    // the first one is broadcast at once. rebroadcastEnded has to be tested beside
                    // the modes, since the end event has already set the mode to automation.
                    // StopNext holds this back.
                    step([&] {
                        if ((e.StudioMode == kAutoRebroadcastMode ||
                             e.StudioMode == kRebroadcastMode || rebroadcastEnded) &&
                            e.Decks().isEmpty(0) && !e.StopNext) {
                            e.DecksUP();
                            e.Broadcast(
                                true,
                                QStringLiteral("InsertEventIfNeeded - Cut Rebroadcast for spots"));
                            e.AutoSequence = true;
                            cutForSpots = true;
                        }
                    });
                    // With StopNext set nothing is started; the display is brought up to date and
                    // the next deck is prepared, now that the break may have changed which one
                    // that is.
                    step([&] {
                        if (e.StopNext) {
                            e.view().UpdateDecks(false);
                            e.PrepaireNextDeck();
                        }
                    });
                }
                step([&] { Deck = e.GetFirstEmptyDeck(); });
                break;
            case NextEventKind::RebroadcastEnd: {
                // The end counts until second 59 of its own minute: an end at 15:00:10 is accepted
                // up to 15:00:59. Later it is obeyed only if the entry on the relay is the one
                // this event names, so a stale end cannot stop a different rebroadcast.
                const OleDate minuteEnd =
                    OleDate::fromDateTime(QDateTime(ET.date(), QTime(ET.hour(), ET.minute(), 59)));
                // A tick held past the minute (a modal box) still ends the entry that is running.
                const bool running = e.StudioMode == kAutoRebroadcastMode &&
                                     StudioProperties.AutoRebroadcastEntry() == info;
                if ((T.value() <= minuteEnd.value() || running) &&
                    (e.StudioMode == kAutoRebroadcastMode || e.StudioMode == kAutomation)) {
                    // Only the mode changes here. Refilling the decks and closing the relay wait
                    // until the loop is over, so that breaks and forced clocks due in the same
                    // walk are inserted first.
                    e.StudioMode = kAutomation;
                    e.EndedRebroadcastID = info;
                    rebroadcastEnded = true;
                    SaveDEBUG(QStringLiteral("END REBROADCAST COMMAND"));
                    result = 1;
                }
                break;
            }
            case NextEventKind::ForcedClock:
                if (e.StudioMode == kLiveAssist) {
                    step([&] {
                        // An event without a programme time is shown with its due time instead.
                        e.AddCommWait(info, generalDate(programTime.isEmpty() ? ET : programTime),
                                      insertionId, qint32(NextEventKind::ForcedClock));
                    });
                } else {
                    qint32 count = 0;
                    step([&] { InsertForceClock(info, deck, count, insertionId); });
                    result = 1;
                    // The conditions differ from those of a break: in automatic rebroadcast mode
                    // the clock cuts in even when deck 0 is filled, and in the other rebroadcast
                    // mode only when it is empty. After a cut for spots it does not cut again,
                    // because the decks would move up once more and push the running spot out.
                    step([&] {
                        if ((e.StudioMode == kAutoRebroadcastMode ||
                             (e.StudioMode == kRebroadcastMode && e.Decks().isEmpty(0))) &&
                            !cutForSpots) {
                            e.DecksUP();
                            e.Broadcast(
                                true, QStringLiteral(
                                          "InsertEventIfNeeded - Cut Rebroadcast for forceclock"));
                            e.AutoSequence = true;
                        }
                    });
                }
                break;
            default:
                break;
        }
    }

    // A start outranks what came after it: an insertion later in the same walk has set the result
    // back to 1, and the caller must still learn of the rebroadcast.
    if (autoRebroadcastStarted) result = 2;
    // Tested again because a start handled later in the same walk may have left automation; then
    // the decks are not refilled and the relay is not closed. The refill comes first, so music is
    // in place before the relay is shut.
    if (rebroadcastEnded && e.StudioMode == kAutomation) {
        step([&] {
            e.AUTO_FillDecks(
                QStringLiteral("Called by InsertEventIfNeeded - Finished Auto Rebroadcast"));
        });
        step([&] {
            e.view().showRebroadcaster(false);
            auto& close = m_engine.services().rebroadcast.DiscoennectAndCloseDown;
            if (close)
                close();
            else
                noteAbsent(kRebroadcast);
        });
    }
    if (result > 0) step([&] { RefreshEventWindow(); });
    return result;
}

// ------------------------------------------------------------------------ commercial break

void StudioEvents::InsertUnairedSpots() {
    StudioEngine& e = m_engine;
    QList<std::pair<qint64, QString>> spots;
    for (const auto& spot : TakeUnairedSpots()) {
        // A break none of whose spots sounded has no broadcast mark: the catch-up lists it whole.
        const qint64 row = qint64(vb::textToNumber(spot.second.section(u'|', 0, 0)).value_or(0));
        db::Query q(MainConnection());
        // Every part has to succeed, so a query that fails counts as "did not sound" and the spot
        // is not inserted from here.
        const bool sounded =
            row > 0 &&
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = :id "
                                     "AND COALESCE(fldComBroadcasted, 0) <> 0")) &&
            q.exec({{QStringLiteral(":id"), row}}) && q.next() && q.value(0).toLongLong() > 0;
        if (sounded) spots << spot;
    }
    const int n = int(spots.size());
    insertWhereEventsGo(n, [&](int d, int k) {
        const auto& [file, link] = spots[k];
        if (!e.PutToPlaylist(d, kCommercial, file, 0, QString(), false)) return false;
        e.Decks().set(EventLink, d, link);
        e.Decks().set(InfoLine, d,
                      LangText(QStringLiteral("lblYouGotAdds")) +
                          QStringLiteral(", Track %1/%2 after a restart").arg(k + 1).arg(n));
        // Noted again under the same link, as at the first insertion, so that the record of picked
        // spots covers the new decks too.
        NoteSpotPicked(file, link);
        SaveDEBUG(QStringLiteral("Restart catch-up: spot file %1 of break %2 did not air and is "
                                 "inserted again")
                      .arg(file)
                      .arg(link));
        return true;
    });
}

// Shared by both restart catch-ups. It reserves n decks at the events' place, lets `put` fill them
// from the top and closes up the rest. After a false the deck number stays: with three items from
// deck 2 on and the second failing, the first and third stand in decks 2 and 3, and deck 4 is
// removed. With nothing to insert it returns before touching the timer.
void StudioEvents::insertWhereEventsGo(int n, const std::function<bool(int deck, int k)>& put) {
    if (n <= 0) return;
    StudioEngine& e = m_engine;
    const TimerStateGuard schedule(e.timers.tmrSchedule);
    e.timers.tmrSchedule.setEnabled(false);
    const qint16 first = e.GetFirstDeckToInsertEvents();
    // Without room nothing has been filled yet; the error goes to the caller and the guard
    // switches the schedule back on its way out.
    if (!e.MoveBoxesDown(first, qint16(n)))
        throw VbError(9, QStringLiteral("frmStudio"), QStringLiteral("Subscript out of range"));
    int d = first;
    for (int k = 0; k < n; ++k)
        if (put(d, k)) ++d;
    closeUpReserved(first, n);
    redraw();
}

void StudioEvents::InsertUnairedPlaylistItems() {
    const QList<PlaylistPick> picks = TakeUnairedPlaylistItems();
    if (picks.isEmpty()) return;
    // Each pick's own row of its playlist, as the playlist holds it now: a row deleted since is
    // left out.
    struct Rest {
        PlaylistItem item;
        qint64 timedLink = 0;
        QString title;
    };
    std::vector<Rest> rest;
    for (const PlaylistPick& pick : picks) {
        // Each pick is looked up on its own, so a deleted play time, title or item costs that one
        // pick and the others still go in.
        skipOnError(kInsertPlaylist, [&] {
            db::Query t(MainConnection());
            run(t,
                QStringLiteral("SELECT d.OrigAUID AS OrigAUID, t.fldTitle AS fldTitle FROM "
                               "Playlists_DateTimes d JOIN Playlists_Titles t ON t.AUID = "
                               "d.OrigAUID WHERE d.AUID = :id"),
                {{QStringLiteral(":id"), pick.dateTime}});
            if (!t.next()) noCurrentRecord();
            const std::vector<PlaylistItem> rows = readPlaylistItems(
                t.value(QStringLiteral("OrigAUID")),
                QStringLiteral(" AND AUID = %1").arg(pick.dataRow), QStringLiteral("AUID"));
            if (rows.empty()) noCurrentRecord();
            rest.push_back({rows.front(), pick.dateTime, t.text(QStringLiteral("fldTitle"))});
        });
    }
    // Counted after the lookups, so "Track 2/5" numbers the items found again and not all the
    // picks taken.
    const int n = int(rest.size());
    insertWhereEventsGo(n, [&](int d, int k) {
        const Rest& r = rest[size_t(k)];
        if (!putPlaylistItem(d, r.item,
                             QStringLiteral("Playlist: '") + r.title +
                                 QStringLiteral("', Track %1/%2 after a restart").arg(k + 1).arg(n),
                             r.timedLink))
            return false;
        SaveDEBUG(QStringLiteral("Restart catch-up: item %1 of timed playlist %2 did not air and "
                                 "is inserted again")
                      .arg(r.item.auid)
                      .arg(r.timedLink));
        return true;
    });
}

// The order matters: the spots are fetched before any deck moves, so a failing assembly leaves the
// running order untouched, and the break is marked only when its spots are in the decks. Errors
// are thrown, not reported here; the walk's step catches and reports them.
void StudioEvents::InsertSpotsList(const QVariant& BreakReference, OleDate PlayDate, qint16 Deck,
                                   double InsertionID) {
    StudioEngine& e = m_engine;
    SaveDEBUG(QStringLiteral("INSERTSPOTSLIST:") + vb::toText(BreakReference).value_or(QString()) +
              QStringLiteral(" PLAYDATE:") + generalDate(PlayDate) +
              QStringLiteral(" BREAKREFID:") + vb::numberText(InsertionID));
    // No event walk or rebuild starts while the decks change, and the schedule gets its state
    // back on every way out, a failing assembly or update included.
    const TimerStateGuard schedule(e.timers.tmrSchedule);
    e.timers.tmrSchedule.setEnabled(false);

    const BreakAssemblyServices& assembly = breakAssembly();
    if (!assembly.GetSpotBreakRecordset) {
        noteAbsent(kBreakAssembly);
        throw VbError(91, QStringLiteral("frmStudio"),
                      QString::fromUtf8(kBreakAssembly) + QStringLiteral(": ") + kSubsystemAbsent);
    }
    const qint32 reference = vb::CLng(BreakReference).value_or(0);
    OleDate breakStart;
    bool startImmediately = false;
    double length = 0;
    const std::optional<BreakSpots> spots = assembly.GetSpotBreakRecordset(
        reference, PlayDate, breakStart, startImmediately, length, false, false);
    // No list at all is an error, while an empty list is not: then no room is made, but the
    // instance is still marked inserted below and so is not offered again.
    if (!spots)
        throw VbError(91, QStringLiteral("frmStudio"),
                      QStringLiteral("Object variable or With block variable not set"));

    const qint16 first = Deck == 0 ? 1 : Deck;
    const int n = spots->recordCount();
    if (n > 0 && !e.MoveBoxesDown(first, qint16(n)))
        throw VbError(9, QStringLiteral("frmStudio"), QStringLiteral("Subscript out of range"));
    // Carried by every spot of the break as row, reference and date, for instance "812|45|"
    // followed by the short date. InsertUnairedSpots splits it at the bar and relies on the row
    // standing first.
    const QString link = vb::numberText(InsertionID) + u'|' + QString::number(reference) + u'|' +
                         DateFormat::format(PlayDate, QString::fromLatin1(DateFormat::kShortDate));
    const QString startText =
        DateFormat::format(breakStart, QString::fromLatin1(DateFormat::kShortTime));
    int d = first;
    // k counts the break's spots, d the decks really filled. If the second of three cannot be
    // loaded, neighbouring decks read "Track 1/3" and "Track 3/3".
    for (int k = 1; k <= n; ++k) {
        // A spot that cannot be loaded leaves its deck empty; the block is closed up below.
        if (!e.PutToPlaylist(d, kCommercial, spots->value(k - 1, BreakSpots::fldFileID), 0,
                             QString(), false))
            continue;
        e.Decks().set(EventLink, d, link);
        e.Decks().set(InfoLine, d,
                      LangText(QStringLiteral("lblYouGotAdds")) + QStringLiteral(" @ ") +
                          startText + QStringLiteral(", Track %1/%2").arg(k).arg(n));
        NoteSpotPicked(qint64(e.Decks().number(RecordId, d)), link);
        ++d;
    }
    closeUpReserved(first, n);

    const int marked = markInserted(reference, dayOf(PlayDate));
    SaveDEBUG(QStringLiteral("UPDATE SPOTS RECORDSET TO INSERTED %1").arg(marked));
    // The running song is fitted to the break only in automation and only when rows were marked;
    // with 0 marked, no timing is changed.
    if (e.StudioMode == kAutomation && marked != 0)
        e.SetProperTime(QVariant::fromValue(breakStart), QVariant(), startImmediately);
    if (e.detectSweepersBeforeSpotsSeam)
        e.detectSweepersBeforeSpotsSeam();
    else
        noteAbsent(kEventScheduler);
}

// Marks every row of the break on that day, by one of two routes, and returns a count that
// InsertSpotsList uses as its sign that the instance exists. `day` must come without a time of
// day, because it is compared for equality with fldComBreakDate.
int StudioEvents::markInserted(qint32 reference, OleDate day) {
    const db::Fields instance{{QStringLiteral(":b"), reference}, {QStringLiteral(":d"), day}};
    // Inside a transaction of this thread (the automation start's) the mark is one more write
    // of it; without the writer it is written here.
    if (!AirWriter::running() || MainConnection().inTransaction()) {
        db::Query mark(MainConnection());
        run(mark,
            QStringLiteral("UPDATE Com_BreakInsertionInfo SET fldInserted = -1 WHERE "
                           "fldComBreakID = :b AND fldComBreakDate = :d"),
            instance);
        return mark.rowsAffected();
    }
    // The break is in the decks already: the mark's flush is the writer's, and until it is made
    // the rebuilds and clearings here take its rows as inserted.
    db::Query rows(MainConnection());
    run(rows,
        QStringLiteral("SELECT AUID FROM Com_BreakInsertionInfo WHERE fldComBreakID = :b AND "
                       "fldComBreakDate = :d"),
        instance);
    QList<qint64> ids;
    while (rows.next()) ids << rows.integer(QStringLiteral("AUID"));
    // Nothing to mark: the 0 tells the caller so, and no statement with an empty IN list is
    // posted.
    if (ids.isEmpty()) return 0;
    // Entered before the write is posted, so there is no moment at which a rebuild could see the
    // break as neither marked here nor in the database and list it again.
    for (const qint64 id : ids) m_markedRows->insert(id);
    QStringList numbers;
    for (const qint64 id : ids) numbers << QString::number(id);
    const QString sql =
        QStringLiteral("UPDATE Com_BreakInsertionInfo SET fldInserted = -1 WHERE AUID IN (%1)")
            .arg(numbers.join(QLatin1Char(',')));
    // The statement is copied into the job, since the job may run after this function has returned
    // and its locals are gone.
    AirWriter::post(QStringLiteral("the inserted mark of break %1").arg(reference),
                    QStringLiteral("frmStudio.InsertSpotsList "), [sql](QString& error) {
                        db::Query q(MainConnection(), sql);
                        if (q.exec()) return true;
                        error = q.error();
                        return false;
                    });
    // Once the writes are done the database speaks for itself and the rows leave the set. The weak
    // pointer lets this answer come after the StudioEvents object has been destroyed; it then does
    // nothing.
    AirWriter::afterWrites([marked = std::weak_ptr<QSet<qint64>>(m_markedRows), ids] {
        if (const auto rows = marked.lock())
            for (const qint64 id : ids) rows->remove(id);
    });
    // On this route the number is that of the rows found; they may not be written yet.
    return int(ids.size());
}

// ------------------------------------------------------------------------- stored playlist

void StudioEvents::InsertPlaylist(const QVariant& PlaylistID, qint16 Deck, qint32 Random,
                                  bool PushDown, qint64 TimedLink) {
    StudioEngine& e = m_engine;
    // Returns whether the body ran through. Most calls ignore that and carry on after a reported
    // error; the title's lookup uses it to give up.
    auto step = [](auto&& body) { return guarded(kInsertPlaylist, body); };
    // The playlist's order and its songs' rests are written together and flushed to the station's
    // file once, not at every row while the air waits for this thread.
    db::Transaction writes(MainConnection());

    QString title;
    bool titleFound = false;
    // A failing query and a missing title are kept apart: the first has been reported by the step
    // and just ends the insertion, the second gets the message about the playlist database.
    if (!step([&] {
            db::Query t(MainConnection());
            run(t, QStringLiteral("SELECT fldTitle FROM Playlists_Titles WHERE AUID = :id"),
                {{QStringLiteral(":id"), PlaylistID}});
            titleFound = t.next();
            if (titleFound) title = t.text(QStringLiteral("fldTitle"));
        }))
        return;
    if (!titleFound) {
        ReportError(kPlaylistMissing);
        return;
    }

    using Item = PlaylistItem;
    auto readItems = [&](const QString& where, const QString& orderBy) {
        return readPlaylistItems(PlaylistID, where, orderBy);
    };
    auto setRandomOrder = [&](qint64 auid, qint64 key) {
        run(QStringLiteral("UPDATE Playlists_Data SET fldRandomOrder = :k WHERE AUID = :id"),
            {{QStringLiteral(":k"), key}, {QStringLiteral(":id"), auid}});
    };

    // The stored order inserts the playlist's first ten rows.
    std::vector<Item> rows;
    step([&] {
        rows = readItems(QString(), QStringLiteral("fldPlaylistOrder, AUID"));
        if (rows.size() > 10) rows.resize(10);
    });
    bool insert = !rows.empty();
    // The shuffle works through fldRandomOrder in three passes: random numbers are drawn, the
    // songs are read in the order these give, and then every row gets its final place as key and
    // the playlist is read once more by it.
    if (insert && Random == 1) {
        // The songs change places among the song places; every other item keeps its own.
        for (const Item& i : rows) {
            // Numbers from 0 to 999 for the rows read above, ten at most. Equal numbers are
            // settled by the playlist order in the read that follows, which covers the songs of
            // the whole playlist.
            step([&] { setRandomOrder(i.auid, QRandomGenerator::global()->bounded(1000)); });
            yield();
        }
        std::vector<Item> songs;
        step([&] {
            songs = readItems(QStringLiteral(" AND fldTrackIndex = 1"),
                              QStringLiteral("fldRandomOrder, fldPlaylistOrder, AUID"));
        });
        // With Random 1 a playlist that holds no song is not inserted at all.
        if (songs.empty()) {
            insert = false;
        } else {
            std::vector<Item> all;
            step([&] { all = readItems(QString(), QStringLiteral("fldPlaylistOrder, AUID")); });
            std::map<int, qint64> keys;
            size_t nextSong = 0;
            int i = 1;
            for (const Item& item : all) {
                step([&] {
                    if (i > kShuffleSlots)
                        throw VbError(9, QStringLiteral("frmStudio"),
                                      QStringLiteral("Subscript out of range"));
                    // A song place takes the stored order of the next shuffled song, any other
                    // place its own number. Take song A, a jingle, song B and song C with orders 1
                    // to 4, shuffled to C, A, B: the keys become 4, 2, 1, 3. Sorted by key this
                    // plays B, the jingle, C, A, so the jingle keeps second place. This relies on
                    // the stored orders matching the places.
                    keys[i] = item.kind == kSong && nextSong < songs.size()
                                  ? songs[nextSong++].order
                                  : qint64(i);
                });
                ++i;
                yield();
            }
            i = 1;
            for (const Item& item : all) {
                if (!keys.count(i)) break;
                step([&] { setRandomOrder(item.auid, keys[i]); });
                ++i;
            }
            // This read replaces the earlier rows with the whole playlist, without the cut to ten.
            // If it fails, the rows in stored order remain and are inserted.
            step([&] {
                rows =
                    readItems(QString(), QStringLiteral("fldRandomOrder, fldPlaylistOrder, AUID"));
            });
        }
    }

    if (insert) {
        const qint16 first = Deck == 0 ? 1 : Deck;
        bool room = true;
        // Room is asked for only when pushing down. Without it the decks are simply overwritten
        // from `first` on, and nothing is closed up afterwards, since no empty decks were added.
        if (PushDown) step([&] { room = e.MoveBoxesDown(first, qint16(rows.size())); });
        if (room) {
            int d = first;
            int k = 1;
            for (const Item& item : rows) {
                // The track number counts on for an item that did not load, while the deck is used
                // again for the next one, so the info lines can skip a number but the decks have
                // no gap.
                if (putPlaylistItem(d, item,
                                    QStringLiteral("Playlist: '") + title +
                                        QStringLiteral("', Track %1").arg(k),
                                    TimedLink))
                    ++d;
                ++k;
                step([&] { e.view().UpdateDecks(false); });
            }
            if (PushDown) step([&] { closeUpReserved(first, int(rows.size())); });
        }
    }
    SaveDEBUG(QStringLiteral("Playlist Just Inserted  = ") + title +
              QStringLiteral(", Random Order: %1 (0=Normal, 1=Random)").arg(Random));
    step([&] { e.view().UpdateDecks(false); });
    // In automation the decks behind the playlist are filled up straight away, inside the same
    // transaction.
    if (e.StudioMode == kAutomation)
        step([&] { e.AUTO_FillDecks(QStringLiteral("BY INSERT PLAYLIST ROUTINE")); });
    if (writes.isActive() && !writes.commit())
        ReportError(QStringLiteral("The songs of playlist '") + title +
                    QStringLiteral("' are in the running order, but their rest could not be "
                                   "written: ") +
                    writes.error());
    step([&] { e.view().UpdateDecks(false); });
}

// The first deck comes from the clearing, so that has to run before the insertion. If it fails,
// the playlist goes in from deck 1.
void StudioEvents::InsertPlaylist(const QVariant& PlaylistID, qint32 Random) {
    qint16 first = 1;
    guarded(kInsertPlaylist, [&] { first = m_engine.ClearDecksForManual(true); });
    InsertPlaylist(PlaylistID, first, Random, false);
}

// ---------------------------------------------------------------------------- forced clock

void StudioEvents::InsertForceClock(double TimeID, qint16 Deck, qint32& Count, double InsertionID) {
    StudioEngine& e = m_engine;
    auto step = [](auto&& body) { return guarded(kInsertForceClock, body); };
    auto& choose = m_engine.services().scheduling.scSelectClockTrack;

    // With nothing on air the planned times need a starting point. It is set to now and the times
    // are worked out again, because each choice below reads its deck's AirTime.
    if (e.Decks().isEmpty(0) || e.OnAirSince.isEmpty()) {
        e.OnAirSince = Clock::nowOle();
        step([&] { redraw(); });
    }
    SaveDEBUG(
        QStringLiteral("INSERTED FORCECLOCK %1 AT DECK %2").arg(vb::numberText(TimeID)).arg(Deck));

    double clock = 0;
    QString title, description;
    step([&] {
        db::Query q(MainConnection());
        run(q,
            QStringLiteral("SELECT fldForceClockReference, fldForceClockTitle, "
                           "fldBrivonDescription FROM ForceClocks_Query WHERE TimeID = :t"),
            {{QStringLiteral(":t"), qint64(TimeID)}});
        if (!q.next()) noCurrentRecord();
        clock = q.number(QStringLiteral("fldForceClockReference"));
        title = q.text(QStringLiteral("fldForceClockTitle"));
        description = q.text(QStringLiteral("fldBrivonDescription"));
    });
    // Set before the query, so that the caller gets 0 and not an old number when the count fails.
    Count = 0;
    step([&] {
        db::Query q(MainConnection());
        run(q, QStringLiteral("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :c"),
            {{QStringLiteral(":c"), clock}});
        if (q.next()) Count = qint32(q.value(0).toLongLong());
    });
    // A return here, or at the two checks below, leaves before the insertion row is marked as
    // inserted.
    if (Count == 0) {
        SaveDEBUG(QStringLiteral("** NO FORCELOCK ELEMENTS FOUND **"));
        return;
    }
    if (!choose) {
        // Without the music scheduler nothing can be chosen: no deck is reserved.
        noteAbsent(kMusicScheduling);
        // The problem list gets this once in the object's lifetime, not at every forced clock; the
        // log note above is made each time.
        if (!m_clockChooserAbsentNoted) {
            m_clockChooserAbsentNoted = true;
            step([&] { AddProblem(QString::fromUtf8(kMusicScheduling), kSubsystemAbsent, 1); });
        }
        return;
    }

    // Holds the music sequencing from before the decks are reserved until the function is left.
    // The guard is declared ahead of the transaction, so the timer comes back only after that has
    // ended.
    const TimerStateGuard sequencer(e.timers.tmrSequenceMusic);
    e.timers.tmrSequenceMusic.setEnabled(false);
    bool room = false;
    // One deck per entry is reserved before any choice is made. Deck is taken as given; a 0 is not
    // turned into 1 here as it is for breaks and playlists.
    step([&] { room = e.MoveBoxesDown(Deck, qint16(Count)); });
    if (!room) return;
    step([&] { redraw(); });

    // The choices' rests and the insertion's mark reach the station's file in one flush.
    db::Transaction writes(MainConnection());
    int d = Deck;
    for (int k = 1; k <= Count; ++k) {
        step([&] {
            // The choice is made for the moment the deck is planned to air. A time already past,
            // or none set yet, is raised to now, so the scheduler is not asked about the past.
            OleDate t = e.Decks().date(AirTime, d);
            const OleDate now = Clock::nowOle();
            if (t.value() < now.value()) t = now;
            double intro = e.Decks().number(IntroPos, e.SWSongCloserToSweeper(d - 1));
            qint32 kind = 0;
            double id = 0;
            QString caption;
            const qint32 r = choose(clock, qint16(k), t, kind, id, caption, intro, false);
            if (r > 0) {
                // This leaves only the step of this entry; the loop goes on with the next one and
                // the same deck.
                if (!e.PutToPlaylist(d, kind, id, intro, QString(), false)) return;
                e.Decks().set(BlockId, d, 0);
                e.Decks().set(ClockEntry, d, 1);
                e.Decks().set(InfoLine, d,
                              QStringLiteral("ForceClock: ") + title + QStringLiteral(", ") +
                                  LangText(QStringLiteral("msgBasedOnClock")) +
                                  QStringLiteral(" '") + description +
                                  QStringLiteral("', Track %1,").arg(k) + caption);
                e.Decks().set(Origin, d, qint16(kForcedClock));
                e.Decks().set(EventLink, d, InsertionID);
                ++d;
                // Done after each entry and not once at the end: the next choice reads the AirTime
                // of the following deck, which depends on the length of the item just loaded.
                redraw();
                SaveDEBUG(QStringLiteral("FC INSERT DECK %1 TRACKTYPE %2 , TRACK ID %3")
                              .arg(d)
                              .arg(kind)
                              .arg(vb::numberText(id)));
            } else {
                SaveDEBUG(QStringLiteral("FC INSERT DECK COULD NOT FIND VALID TRACK. RETURN "
                                         "SIGNATURE %1 SEEKING FOR TRACKTYPE %2")
                              .arg(r)
                              .arg(kind));
                // The entry is passed over and the deck number stays, so the entries found stand
                // together and the operator sees which clock position brought nothing.
                AddProblem(QStringLiteral("Force-Clock Track Not Found"),
                           QStringLiteral("FORCECLOCK CLOCK POSITION %1 (%2)").arg(k).arg(caption),
                           2);
            }
        });
    }
    // Reserved decks left unfilled would end the running order early.
    step([&] { closeUpReserved(Deck, Count); });
    step([&] { redraw(); });
    // The mark is set even when some or all entries found no track; the clock has had its turn and
    // is not to come back.
    step([&] {
        run(QStringLiteral(
                "UPDATE tblForceClocks_InsertionInfo SET fldFCInserted = -1 WHERE ID = :id"),
            {{QStringLiteral(":id"), qint64(InsertionID)}});
    });
    // As with playlists, the decks keep what was inserted when the commit fails, and the report
    // says which writes were lost.
    if (writes.isActive() && !writes.commit())
        ReportError(QStringLiteral("Forced clock '") + title +
                    QStringLiteral("' is in the running order, but its choices and its mark "
                                   "could not be written: ") +
                    writes.error() + QStringLiteral("\r\n") + kInsertForceClock);
}

}  // namespace brivon::onair
