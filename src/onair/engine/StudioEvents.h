#pragma once
// The studio's coming events: the list of what is due within the coming hour (commercial breaks,
// timed playlists, forced clocks, the starts and ends of scheduled rebroadcasts), rebuilt from
// the station database, its clearing, the event window's lines, and the insertion of the events
// whose time has come into the decks.
//
// Thread rules: user-interface thread only, like the engine whose timers it holds during a
// rebuild. A rebuild or a clearing asked for while a rebuild is running runs once that rebuild
// has ended, never inside it. The mark of a break put into the decks is written by the air's
// writer; until it is, the rows it marks count as inserted here (m_markedRows).

#include <QSet>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/NextEvents.h"
#include "platform/OleDate.h"

namespace brivon::onair {

class StudioEngine;

// A break's spots in play order as the assembly gives them: one row per spot file, the 14 fields
// in their order.
struct BreakSpots {
    enum Field : int {
        ID,
        fldSpotID,
        fldSpotTitle,
        fldSpotActivity,
        fldSpotActivityConflict,
        fldFileID,  // the Com_Files row to play
        fldFileAlias,
        fldFileDuration,
        fldFilePriority,
        fldActualPos,
        fldOrder,
        fldSpotCategory,
        fldBroadcastBasis,
        fldDiduzudovoOrder,
        FieldCount
    };
    static QStringList fieldNames();
    QList<QVariantList> rows;  // FieldCount values each
    int recordCount() const { return int(rows.size()); }
    QVariant value(int row, Field field) const { return rows.value(row).value(field); }
};

// The break assembly of the commercials module; empty members: no break is listed or inserted.
struct BreakAssemblyServices {
    // The next break at or after the hours and minutes of `after` (the next day's first when the
    // day's last is past): its key, with the instance's moment; 0 when there is none.
    std::function<qint32(OleDate after, OleDate& breakTime)> GetNextBreakTime;
    // The break's spots on the play date's day, with the moment its spots start on air, its
    // start-at-once flag and its length in seconds (the tail after the time base). SkipMixing
    // keeps the programmed files and order (listing); the insertion passes False. nullopt: the
    // assembly failed and gave no list.
    std::function<std::optional<BreakSpots>(qint32 breakReference, OleDate playDate,
                                            OleDate& onAirStart, bool& startImmediately,
                                            double& length, bool skipMixing, bool priorityInTitle)>
        GetSpotBreakRecordset;
};

// Filled by the commercials module's wiring.
BreakAssemblyServices& breakAssembly();

inline constexpr const char* kBreakAssembly = "Commercial break assembly";

// One line of the event window with the event's ID.
struct EventWindowLine {
    QString text;
    qint64 id = 0;
};

class StudioEvents {
public:
    explicit StudioEvents(StudioEngine& engine);

    NextEventsRecordset NextEvents;

    // Rebuilds the list for the coming hour and refreshes the window's lines.
    void CheckPendingEvent();
    // Deletes the insertion rows neither inserted nor cancelled and empties the list.
    void ClearAllEvents();
    // The window's lines: "hh:nn:ss->  <text>" in due order.
    void RefreshEventWindow();
    const QList<EventWindowLine>& eventWindowLines() const { return m_lines; }
    // The event window's list: one line per row, Qt::UserRole the event's ID.
    QStandardItemModel lstNextEvents;
    // The grid beside it shows the list itself: a view of the same rows, in the list's order.
    NextEventsRecordset& gridModel() { return NextEvents; }

    // ---- Insertion of due events --------------------------------------------------------
    // Acts on every event due at EventTime (to the second), in time and priority order: 0 when
    // none was acted on, 1 after an insertion or a rebroadcast end, 2 after a rebroadcast start.
    // Deck only reaches the log lines.
    qint32 InsertEventIfNeeded(OleDate EventTime, qint32 Deck);
    // The break's spots into decks Deck.. (0 taken as 1), the instance marked inserted; in
    // automation the song on air is shortened to the break. Failures reach the caller.
    void InsertSpotsList(const QVariant& BreakReference, OleDate PlayDate, qint16 Deck,
                         double InsertionID);
    // A stored playlist into decks Deck.. (0 taken as 1): Random 1 shuffles its songs among the
    // song places; PushDown moves the decks there down first, otherwise they are overwritten.
    // TimedLink, the Playlists_DateTimes row of a timed playlist, goes with each of its items.
    void InsertPlaylist(const QVariant& PlaylistID, qint16 Deck, qint32 Random, bool PushDown,
                        qint64 TimedLink = 0);
    // The playlist editor's form: the decks from the first one ClearDecksForManual (after a
    // playlist) empties are filled, nothing is pushed down.
    void InsertPlaylist(const QVariant& PlaylistID, qint32 Random);
    // The entries of a forced clock, chosen by the music scheduler, into decks Deck..; Count
    // receives the number of the clock's entries.
    void InsertForceClock(double TimeID, qint16 Deck, qint32& Count, double InsertionID);
    // After an unclean end: the spots of a break that had begun to sound and that never sounded
    // themselves go into the decks where events go, once.
    void InsertUnairedSpots();
    // After an unclean end: the items of a timed playlist that had begun to air and that never
    // sounded go into the decks where events go, in their order, once.
    void InsertUnairedPlaylistItems();

private:
    // A row of a stored playlist (Playlists_Data).
    struct PlaylistItem {
        qint64 auid = 0;
        qint64 order = 0;
        qint32 kind = 0;
        QVariant trackId;
        QString fileName;
        QVariant start, intro, mix, fadePos, fadeDur, duration, sweeperPos;
    };
    static std::vector<PlaylistItem> readPlaylistItems(const QVariant& playlist,
                                                       const QString& where,
                                                       const QString& orderBy);
    // The item into deck `d` with the playlist's cue set and `info`; false when it did not load.
    bool putPlaylistItem(int d, const PlaylistItem& item, const QString& info, qint64 timedLink);
    // `n` items into the decks where events go, the schedule held meanwhile: `put` fills deck
    // `deck` with item `k` and answers whether it did; the decks left empty are closed up.
    void insertWhereEventsGo(int n, const std::function<bool(int deck, int k)>& put);
    void rebuild();
    void clearAll();
    // The rebuild's own clearing: the list only; the rows stay for the listing to take again.
    void clearListed();
    // Deletes the rows of breaks and forced clocks still to come that the rebuild did not list.
    void dropUnlistedRows();
    void listBreaks(OleDate now, OleDate windowEnd);
    void listTimedPlaylists(OleDate now, OleDate windowEnd);
    void listRebroadcasts(OleDate now, OleDate windowEnd);
    void listForcedClocks(OleDate now, OleDate windowEnd);
    qint64 nextId() { return ++m_lastId; }
    int rowOf(const NextEvent& event) const;
    void redraw();
    void closeUpReserved(int first, int count);

    StudioEngine& m_engine;
    QList<EventWindowLine> m_lines;
    qint64 m_lastId = 0;
    bool m_running = false;
    bool m_rebuildAsked = false;
    bool m_clearAsked = false;
    bool m_clockChooserAbsentNoted = false;
    // The moment up to which the last insertion walk took what was due (empty: none yet).
    OleDate m_lastWalk;
    // The rows of breaks and forced clocks the rebuild in progress listed.
    QSet<qint64> m_listedBreakRows;
    QSet<qint64> m_listedForcedClockRows;
    // The rows of breaks whose inserted mark the air's writer has not written yet. Shared with
    // the writer's answer, which may come after this object has gone.
    std::shared_ptr<QSet<qint64>> m_markedRows = std::make_shared<QSet<qint64>>();
    // The instance's rows marked inserted: by the air's writer when it runs and nothing else is
    // being written on this thread's transaction, else at once. Returns how many rows.
    int markInserted(qint32 reference, OleDate day);
};

}  // namespace brivon::onair

namespace brivon::onair {

struct OnAirServices;

// Wires the list and the insertion into the event members of its engine's services.
void wireStudioEvents(StudioEvents& events, OnAirServices& services);

}  // namespace brivon::onair
