// The area resets of ImportDatabases. Every reset is one transaction: a station is never left
// with an area half emptied or half restored, and the caller learns whether it worked.

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "commercials/CommercialsTables.h"
#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "import/ImportDatabases.h"
#include "onair/engine/OnAirServices.h"
#include "platform/db/Query.h"
#include "platform/db/SqlScript.h"
#include "platform/db/Transaction.h"

namespace brivon::ImportDatabases {

namespace {

// One lookup row for Reset::write. Key 0 counts as a key and is stored as it stands, so {0, "Not
// Entered"} gets AUID 0, while {-1, "Interviews"} names no AUID and leaves the numbering to the
// database.
struct Row {
    qint64 key;  // written explicitly when >= 0
    const char* name;
};

// One reset's work: statements on fixed table names, values bound. The first failure ends it.
class Reset {
public:
    explicit Reset(QString label) : m_label(std::move(label)) {}

    // Deletes every row of `table` (or of one element type); a table the database lacks is empty.
    bool clear(const char* table, int elementType = 0) {
        // Once a step has failed, the later ones return here without touching the database, so a
        // body may call its steps in a row without testing each result.
        if (!ok()) return false;
        const QString name = QLatin1String(table);
        if (!exists(name)) return true;
        QString sql = QStringLiteral("DELETE FROM ") + name;
        db::Fields values;
        // Elements_List holds several element types side by side, so a type limits the delete to
        // its own rows: clear("Elements_List", 2) runs "DELETE FROM Elements_List WHERE
        // fldElementType = :t" with t = 2. Type 0 stands for the whole table.
        if (elementType != 0) {
            sql += QStringLiteral(" WHERE fldElementType = :t");
            values.append({QStringLiteral("t"), elementType});
        }
        return exec(sql, values);
    }
    bool clear(std::initializer_list<const char*> tables) {
        for (const char* table : tables)
            if (!clear(table)) return false;
        return true;
    }
    // Adds the rows in order, each on its own, with its key when it has one.
    bool write(const char* table, const char* column, std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            if (!ok()) return false;
            const QString prefix = QStringLiteral("INSERT INTO ") + QLatin1String(table);
            // Table and column names cannot be bound, so they are joined into the text and must be
            // literals from this code; the key and the name are bound.
            if (row.key >= 0) {
                exec(prefix + QStringLiteral(" (AUID, ") + QLatin1String(column) +
                         QStringLiteral(") VALUES (:k, :v)"),
                     {{QStringLiteral("k"), row.key},
                      {QStringLiteral("v"), QString::fromUtf8(row.name)}});
            } else {
                exec(prefix + QStringLiteral(" (") + QLatin1String(column) +
                         QStringLiteral(") VALUES (:v)"),
                     {{QStringLiteral("v"), QString::fromUtf8(row.name)}});
            }
        }
        return ok();
    }
    // Empties a table and its full-text index at once: the index made anew from its own stored
    // definition and the rows deleted while the index's delete trigger is set aside, so that
    // the database drops the table's pages instead of taking every row out of the table, its
    // indexes and the search index one by one (most of a large library's reset). In a savepoint
    // of the reset; where that cannot be done (a statement of this connection still reads one
    // of them) the rows are deleted one by one as before.
    bool clearWithIndex(const char* table, const char* index, const char* deleteTrigger) {
        if (!ok()) return false;
        // Both definitions are read before anything is dropped, because their sqlite_master
        // entries go with the objects and the same text is needed to build them again.
        const QString indexSql = storedDefinition(QStringLiteral("table"), index);
        const QString triggerSql = storedDefinition(QStringLiteral("trigger"), deleteTrigger);
        // Without a virtual-table definition for the index and a stored trigger there is nothing
        // to rebuild from, and the plain clear() below does the work.
        if (indexSql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive) &&
            !triggerSql.isEmpty()) {
            db::Transaction quick(MainConnection());
            // Failures here are deliberately not passed to fail(): an error in m_error would end
            // the whole reset, while a failed quick path should only lead to the slower delete.
            const auto run = [](const QString& sql) {
                db::Query q(MainConnection(), sql);
                return q.ok() && q.exec();
            };
            // The order matters. The trigger goes first, because SQLite empties a table in one
            // step only for a DELETE without WHERE on a table without triggers. It comes back
            // last, so that the delete does not fire it. If any step fails, the chain stops before
            // commit(), and the block's end closes `quick` before clear() starts.
            if (quick.isActive() &&
                run(QStringLiteral("DROP TRIGGER ") + QLatin1String(deleteTrigger)) &&
                run(QStringLiteral("DROP TABLE ") + QLatin1String(index)) && run(indexSql) &&
                run(QStringLiteral("DELETE FROM ") + QLatin1String(table)) && run(triggerSql) &&
                quick.commit())
                return true;
        }
        return clear(table);
    }
    // An empty script counts as a failure: otherwise a reset that was asked for default rows would
    // commit with the tables left empty. `source` names the script in the error text.
    bool script(const QString& sql, const QString& source) {
        if (!ok()) return false;
        if (sql.isEmpty()) return fail(QStringLiteral("The default rows of ") + source +
                                       QStringLiteral(" are missing"));
        QString error;
        if (!db::runScript(MainConnection(), sql, source, &error)) return fail(error);
        return true;
    }
    // Keeps the first error, which is the cause; later ones are mostly its consequences. An empty
    // text is replaced because an empty m_error means success. Returning false lets callers write
    // "return fail(...)".
    bool fail(const QString& error) {
        if (m_error.isEmpty()) m_error = error.isEmpty() ? QStringLiteral("Unknown error") : error;
        return false;
    }
    // The state that decides the reset: run() commits or rolls back by this, not by what the
    // single steps returned.
    bool ok() const { return m_error.isEmpty(); }

    // Runs `body` in one transaction; reports and rolls back on a failure.
    bool run(const std::function<void(Reset&)>& body) {
        // Inside an ImportRun this transaction is a part of the run's larger one, so a reset that
        // succeeds here can still be taken back with the run.
        db::Transaction transaction(MainConnection());
        if (!transaction.isActive()) {
            fail(transaction.error());
        } else {
            body(*this);
            // A refused commit is a failure like any other, and sends the reset on to the rollback
            // and the report.
            if (ok() && !transaction.commit()) fail(transaction.error());
        }
        if (ok()) return true;
        // The transaction may never have begun, or may be over already, hence the test. The report
        // follows the rollback and has two lines, the error and then the label.
        if (transaction.isActive()) transaction.rollback();
        ReportError(m_error + QStringLiteral("\r\n") + m_label);
        return false;
    }

private:
    // The CREATE statement the database keeps for an object; empty when there is none.
    QString storedDefinition(const QString& type, const char* name) {
        // The name is compared with its letter case here, unlike in exists(). A name stored in
        // another case yields an empty text, which sends clearWithIndex to the plain delete.
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT sql FROM sqlite_master WHERE type = :t AND name = :n"));
        if (!q.exec({{QStringLiteral("t"), type}, {QStringLiteral("n"), QLatin1String(name)}}) ||
            !q.next())
            return QString();
        return q.text(QStringLiteral("sql"));
    }
    // COUNT(*) gives one row even when nothing matches, so a missing row means that the query
    // failed, not that the table is absent. NOCASE follows SQLite, where table names ignore letter
    // case.
    bool exists(const QString& table) {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' "
                                   "AND name = :n COLLATE NOCASE"));
        if (!q.exec({{QStringLiteral("n"), table}}) || !q.next()) return fail(q.error());
        return q.integer(QStringLiteral("n")) > 0;
    }
    bool exec(const QString& sql, const db::Fields& values) {
        db::Query q(MainConnection(), sql);
        if (!q.ok() || !q.exec(values)) return fail(q.error());
        return true;
    }

    QString m_label;
    // Empty as long as nothing has failed; written only by fail().
    QString m_error;
};

// Builds the second line of an error report: label("Jingle", "ClearJinglesDatabase") gives "Jingle
// restore problem at ClearJinglesDatabase".
QString label(const char* what, const char* procedure) {
    return QLatin1String(what) + QStringLiteral(" restore problem at ") +
           QLatin1String(procedure);
}

// The fldElementType values by which the rows of Elements_List are told apart. They are stored in
// the database, so changing one here would make a reset delete another type's rows.
constexpr int kJingle = 2;
constexpr int kSweeper = 6;
constexpr int kVoiceTrack = 8;
constexpr int kEvent = 10;

// The shared reset of the areas kept in Elements_List. The elements of `type` go in every case;
// the category table is emptied only with `lookups`, and `defaults` has no effect without it. "Not
// Entered" is written first under key 0, then the default rows.
bool clearElements(int type, const char* table, const char* column, const char* what,
                   const char* procedure, bool lookups, bool defaults,
                   std::initializer_list<Row> defaultRows) {
    return Reset(label(what, procedure)).run([&](Reset& r) {
        r.clear("Elements_List", type);
        if (!lookups) return;
        r.clear(table);
        r.write(table, column, {{0, "Not Entered"}});
        if (defaults) r.write(table, column, defaultRows);
    });
}

}  // namespace

// The coming events come from these rows: the studio's list is rebuilt from what is left.
void RefreshComingEvents() {
    // Either callback may be unset. The pending events are checked before the window is refreshed,
    // so that the window shows the new state.
    auto& events = onair::onAirServices().events;
    if (events.CheckPendingEvent) events.CheckPendingEvent();
    if (events.RefreshEventWindow) events.RefreshEventWindow();
}

// The two switches are ignored: there is one table and no lookup or default rows.
bool ClearFolderPresets(bool, bool) {
    return Reset(label("Folder presets", "ClearFolderPresets")).run([](Reset& r) {
        r.clear("tblAudioFilePresets");
    });
}

// The answer is the reverse of the other resets, 0 for success. Blocks_Presets is left alone here,
// while ClearSchedulerDatabase empties it together with these four tables.
qint16 ClearAutoProgramDatabase() {
    const bool done =
        Reset(QStringLiteral("This error occured while clearing the autoprogram databases. "
                             "Brivon cannot continue the import."))
            .run([](Reset& r) {
                r.clear({"Blocks_Schedule", "Blocks_SpecialDates", "Clocks_Schedule",
                         "Clocks_Names"});
            });
    return done ? 0 : 1;
}

bool ClearSchedulerDatabase(bool, bool) {
    return Reset(label("Scheduler", "ClearSchedulerDatabase")).run([](Reset& r) {
        r.clear({"Blocks_Presets", "Blocks_Schedule", "Blocks_SpecialDates", "Clocks_Names",
                 "Clocks_Schedule"});
    });
}

bool ClearEventsDatabase(bool ClearLookups, bool RestoreDefaults) {
    const bool done = clearElements(
        kEvent, "Elements_Events_Categories", "fldCategoryName", "Event", "ClearEventsDatabase",
        ClearLookups, RestoreDefaults,
        {{-1, "Beds - Info"}, {-1, "Beds - Weather"}, {-1, "Beds - News"}, {-1, "Beds - General"},
         {-1, "Logo News"}, {-1, "Interviews"}, {-1, "Program"}});
    // Only after a reset that held: after a failure the rows are as before and the list still fits
    // them.
    if (done) RefreshComingEvents();
    return done;
}

bool ClearInstantJinglesDatabase(bool ClearLookups, bool RestoreDefaults) {
    return Reset(label("Instant Jingles", "ClearInstantJinglesDatabase")).run([&](Reset& r) {
        r.clear("PalleteData");  // every button, whatever happens to the palettes
        // RestoreDefaults counts only together with ClearLookups. No "Not Entered" row is written
        // for palettes.
        if (!ClearLookups) return;
        r.clear("Pallettes");
        if (RestoreDefaults)
            r.write("Pallettes", "PalTitle",
                    {{-1, "Voice Sweepers"}, {-1, "Power Sweepers"}, {-1, "Special Sweepers"}});
    });
}

bool ClearJinglesDatabase(bool ClearLookups, bool RestoreDefaults) {
    return clearElements(kJingle, "Elements_Jingles_Categories", "fldCategoryName", "Jingle",
                         "ClearJinglesDatabase", ClearLookups, RestoreDefaults,
                         {{-1, "Station ID"},
                          {-1, "Music Jingle(MJ)"},
                          {-1, "Humor Jingle"},
                          {-1, "MJ(Slow)"},
                          {-1, "MJ(Med)"},
                          {-1, "MJ(Fast)"},
                          {-1, "TransMJ(Slow-Med)"},
                          {-1, "TransMJ(Med-Fast)"},
                          {-1, "TransMJ(Fas-Med)"},
                          {-1, "TransMJ(Med-Slow)"}});
}

bool ClearRebroadcastSchedule(bool, bool) {
    const bool done =
        Reset(label("Rebroadcast", "ClearRebroadcastSchedule")).run([](Reset& r) {
            r.clear({"Rebroadcast_Schedule", "Rebroadcast_ScheduleV2"});
        });
    if (done) RefreshComingEvents();
    return done;
}

bool ClearSongsDatabase(bool ClearLookups, bool RestoreDefaults) {
    // The new key waits here until the transaction is kept. Set at once, NoArtistID would point to
    // a row that a later failure takes back.
    qint32 noArtist = 0;
    const bool done = Reset(label("Songs", "ClearSongsDatabase")).run([&](Reset& r) {
        r.clearWithIndex("snDatabase", "snDatabase_Search", "snDatabase_Search_Delete");
        // The search's other copies, which the delete trigger set aside would have emptied.
        r.clear({"snDatabase_SearchTails", "snDatabase_SearchStale"});
        r.clear("snMusicBroadcasts");
        // The test of ok() is needed because RetrieveNoArtistID, further down, works on the
        // connection itself and knows nothing of an earlier failure in this reset.
        if (!ClearLookups || !r.ok()) return;
        r.clear({"snArtists", "snCat1", "snCat2", "snCat3", "snVocalPresent", "snProperties"});
        if (!r.ok()) return;
        noArtist = RetrieveNoArtistID();  // reports its own failure
        if (noArtist == 0) {
            // Turns the missing key into a failure of the reset, so that the emptied songs and
            // artists come back.
            r.fail(QStringLiteral("The artist \"No Artist\" could not be written"));
            return;
        }
        // Lets waiting window events through between the tables. The transaction is still open
        // then, so a handler that uses MainConnection works inside it.
        QCoreApplication::processEvents();
        // The music lookups carry fixed keys, unlike the element categories: {5, "Hot Current"} is
        // stored with AUID 5 on every station that restores the defaults.
        r.write("snCat1", "fldMusicType", {{0, "Not Entered"}});
        if (RestoreDefaults)
            r.write("snCat1", "fldMusicType",
                    {{5, "Hot Current"},
                     {15, "Current 1"},
                     {20, "Current 2"},
                     {25, "Current 3"},
                     {30, "Re-Current"},
                     {35, "Oldies 1"},
                     {40, "Oldies 2"},
                     {45, "Oldies 3"},
                     {50, "Classic"}});
        QCoreApplication::processEvents();
        r.write("snCat2", "fldMusicType", {{0, "Not Entered"}});
        if (RestoreDefaults)
            r.write("snCat2", "fldMusicType",
                    {{5, "Pop"},
                     {15, "Rock"},
                     {20, "Slow"},
                     {25, "Dance"},
                     {30, "RnB"},
                     {35, "Hip Hop"},
                     {40, "Jazz"},
                     {45, "Classic"}});
        QCoreApplication::processEvents();
        r.write("snCat3", "fldMusicType", {{0, "Not Entered"}});
        if (RestoreDefaults)
            r.write("snCat3", "fldMusicType", {{5, "Soft"}, {15, "Medium"}, {20, "Hard"}});
        QCoreApplication::processEvents();
        r.write("snVocalPresent", "fldVocalPresent", {{0, "Not Entered"}});
        if (RestoreDefaults)
            r.write("snVocalPresent", "fldVocalPresent",
                    {{5, "Male"}, {15, "Female"}, {20, "Duet"}, {25, "Group"}});
        QCoreApplication::processEvents();
    });
    // Without ClearLookups the artists were not touched, and after a failure they are back, so in
    // both cases the old key stays right.
    if (done && ClearLookups) NoArtistID = noArtist;
    return done;
}

bool ClearSpotsDatabase(bool ClearLookups, bool RestoreDefaults) {
    const bool done = Reset(label("Spot Categories", "ClearSpotsDatabase")).run([&](Reset& r) {
        // The commercials and their files go in every case; clients, categories, priorities, break
        // times and the spot log only with ClearLookups.
        r.clear({"Com_Files", "Com_List"});
        if (!ClearLookups) return;
        r.clear({"Com_AddCompanies", "Com_Clients", "Com_Categories", "Com_Occupations",
                 "Com_BreakReference", "Com_Presets", "Com_Priorities", "Com_ComTimes",
                 "Com_BreakInsertionInfo", "Com_SpotLog"});
        // The same rows the shipped database was built with (break times as fractions of a day).
        if (RestoreDefaults)
            r.script(Commercials::DefaultRowsScript(), QStringLiteral("41-commercials-rows.sql"));
    });
    if (done) RefreshComingEvents();
    return done;
}

// Empties one of the tables that ClearSpotsDatabase clears with ClearLookups, and leaves the
// commercials themselves alone.
bool ClearSpotPresets(bool, bool) {
    return Reset(label("Spot presets", "ClearSpotPresets")).run([](Reset& r) {
        r.clear("Com_Presets");
    });
}

bool ClearSweepersDatabase(bool ClearLookups, bool RestoreDefaults) {
    return clearElements(kSweeper, "Elements_Sweepers_Categories", "fldCategory", "Sweeper",
                         "ClearSweepersDatabase", ClearLookups, RestoreDefaults,
                         {{-1, "Main Use"},
                          {-1, "Dance Sweeper"},
                          {-1, "Medium Sweeper"},
                          {-1, "Slow Sweeper"}});
}

// The lookup table here holds voices; after a full restore it has "Not Entered" under key 0 and
// "Main Voice".
bool ClearVoiceTracksDatabase(bool ClearLookups, bool RestoreDefaults) {
    return clearElements(kVoiceTrack, "Elements_VTracks_Voices", "fldVoiceName", "VoiceTrack",
                         "ClearVoiceTracksDatabase", ClearLookups, RestoreDefaults,
                         {{-1, "Main Voice"}});
}

bool ClearForceClocks() {
    return Reset(label("Force clocks", "ClearForceClocks")).run([](Reset& r) {
        r.clear({"tblForceClocks_Times", "tblForceClocks_Names"});
    });
}

bool ClearPlaylistsDatabase() {
    const bool done = Reset(label("Playlists", "ClearPlaylistsDatabase")).run([](Reset& r) {
        r.clear({"Playlists_Data", "Playlists_DateTimes", "Playlists_Titles"});
    });
    if (done) RefreshComingEvents();
    return done;
}

}  // namespace brivon::ImportDatabases
