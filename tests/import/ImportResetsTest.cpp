// The area resets on a copy of the shipped main database: what each empties, which rows it writes
// back, and that a failure changes nothing.
#include <functional>
#include <map>
#include <vector>

#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "onair/engine/OnAirServices.h"
#include "platform/db/Query.h"

using namespace brivon;

namespace {

// Every table a reset touches or must leave alone, each given a row of its own.
const char* const kSeeded[] = {
    "tblAudioFilePresets", "Blocks_Schedule", "Blocks_SpecialDates", "Clocks_Schedule",
    "Clocks_Names", "Blocks_Presets", "PalleteData", "Pallettes", "Rebroadcast_Schedule",
    "Rebroadcast_ScheduleV2", "snDatabase", "snMusicBroadcasts", "snArtists", "snProperties",
    "Com_Files", "Com_List", "Com_Presets", "Com_ComTimes", "Com_BreakInsertionInfo",
    "Com_SpotLog", "tblForceClocks_Times", "tblForceClocks_Names", "tblForceClocks_InsertionInfo",
    "Playlists_Data", "Playlists_DateTimes", "Playlists_Titles"};

// Each case seeds rows, runs resets and compares row counts, with the on-air event callbacks
// swapped for counters to see whether a reset asks for the events to be checked again. The
// callbacks and the fallback artist's key are shared by the whole program, so both are saved in
// SetUp and put back in TearDown.
class ImportResetsTest : public test::ImportFixture {
protected:
    // The whole set of callbacks is copied before two of them are replaced. The replacements
    // capture this fixture and must not stay in place once it is gone.
    void SetUp() override {
        ImportFixture::SetUp();
        m_noArtist = NoArtistID;
        m_events = onair::onAirServices().events;
        onair::onAirServices().events.CheckPendingEvent = [this] { ++m_rechecks; };
        onair::onAirServices().events.RefreshEventWindow = [this] { ++m_refreshes; };
    }
    // The shared state is put back before the base class shuts the engine and the station down, so
    // nothing in that shutdown can reach the counters.
    void TearDown() override {
        onair::onAirServices().events = m_events;
        NoArtistID = m_noArtist;
        ImportFixture::TearDown();
    }
    // Adds one row of defaults to each listed table. It does not clear anything first, so calling
    // it again without a reset in between leaves more rows.
    void seed() {
        for (const char* table : kSeeded)
            exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        // One element of each of the four types in the shared table: a reset that deleted more
        // than its own type would show up in a neighbour's count.
        for (int type : {2, 6, 8, 10}) insert("Elements_List", {{"fldElementType", type}});
    }
    qint64 rows(const QString& table) { return count("SELECT COUNT(*) FROM " + table); }
    qint64 elements(int type) {
        return count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = :t", {{"t", type}});
    }
    // The keys come back in ascending order, so they can be compared with a literal list.
    QList<qint64> keys(const QString& table) {
        QList<qint64> all;
        db::Query q(db(), "SELECT AUID FROM " + table + " ORDER BY AUID");
        EXPECT_TRUE(q.exec());
        while (q.next()) all << q.integer("AUID");
        return all;
    }

    qint32 m_noArtist = 0;
    // The callbacks as they were before SetUp replaced them.
    onair::EventSchedulerServices m_events;
    int m_rechecks = 0;
    int m_refreshes = 0;
};

using Counts = std::map<QString, qint64>;  // a table (or "type:N" for elements) and its rows after

// One reset and the state it must leave behind. The reset is wrapped so that true means success,
// whatever the wrapped function itself returns.
struct ResetCase {
    const char* name;
    std::function<bool()> reset;
    // A negative number means the table must keep the count it had just before the reset. That
    // works for real table names only, since the earlier count is taken with rows(); a "type:N"
    // entry needs an exact number.
    Counts after;       // the rows each table holds afterwards
    // True where the reset must call both event callbacks, once each.
    bool rechecksEvents;
};

// Runs the resets one after another on the same database. The expected counts therefore do not
// depend on what earlier cases left: each is zero, a complete restored set, or "as before".
TEST_F(ImportResetsTest, EachResetEmptiesItsAreaAndWritesItsRows) {
    using namespace ImportDatabases;
    // In most pairs the first flag says whether the category tables are reset too, and the second
    // whether the full set of rows is written back: with (true, true) snCat1 ends with 10 rows,
    // with (true, false) with 1, and with (false, true) it is not touched.
    // ClearAutoProgramDatabase reports success as 0, hence the comparison.
    const std::vector<ResetCase> cases = {
        {"songs, restore", [] { return ClearSongsDatabase(true, true); },
         {{"snDatabase", 0}, {"snMusicBroadcasts", 0}, {"snArtists", 1}, {"snCat1", 10},
          {"snCat2", 9}, {"snCat3", 4}, {"snVocalPresent", 5}, {"snProperties", 0},
          {"Playlists_Data", -1}},
         false},
        {"songs, base rows only", [] { return ClearSongsDatabase(true, false); },
         {{"snDatabase", 0}, {"snArtists", 1}, {"snCat1", 1}, {"snCat2", 1}, {"snCat3", 1},
          {"snVocalPresent", 1}, {"snProperties", 0}},
         false},
        {"songs, items only (restore ignored)", [] { return ClearSongsDatabase(false, true); },
         {{"snDatabase", 0}, {"snMusicBroadcasts", 0}, {"snProperties", -1}, {"snCat1", -1}},
         false},
        {"jingles, restore", [] { return ClearJinglesDatabase(true, true); },
         {{"type:2", 0}, {"type:6", 1}, {"Elements_Jingles_Categories", 11}}, false},
        {"events, base rows", [] { return ClearEventsDatabase(true, false); },
         {{"type:10", 0}, {"type:2", 1}, {"Elements_Events_Categories", 1}}, true},
        {"events, restore", [] { return ClearEventsDatabase(true, true); },
         {{"type:10", 0}, {"Elements_Events_Categories", 8}}, true},
        {"sweepers, restore", [] { return ClearSweepersDatabase(true, true); },
         {{"type:6", 0}, {"type:8", 1}, {"Elements_Sweepers_Categories", 5}}, false},
        {"voice tracks, restore", [] { return ClearVoiceTracksDatabase(true, true); },
         {{"type:8", 0}, {"Elements_VTracks_Voices", 2}}, false},
        {"instant jingles, buttons only", [] { return ClearInstantJinglesDatabase(false, true); },
         {{"PalleteData", 0}, {"Pallettes", -1}}, false},
        {"instant jingles, restore", [] { return ClearInstantJinglesDatabase(true, true); },
         {{"PalleteData", 0}, {"Pallettes", 3}}, false},
        {"instant jingles, no palettes", [] { return ClearInstantJinglesDatabase(true, false); },
         {{"Pallettes", 0}}, false},
        {"spots, restore", [] { return ClearSpotsDatabase(true, true); },
         {{"Com_Files", 0}, {"Com_List", 0}, {"Com_SpotLog", 0}, {"Com_ComTimes", 0},
          {"Com_BreakInsertionInfo", 0}, {"Com_Presets", 0}, {"Com_BreakReference", 48},
          {"Com_Priorities", 100}, {"Com_Categories", 6}, {"Com_Occupations", 10},
          {"Com_AddCompanies", 1}, {"Com_Clients", 1}},
         true},
        {"spots, no defaults", [] { return ClearSpotsDatabase(true, false); },
         {{"Com_Priorities", 0}, {"Com_BreakReference", 0}, {"Com_Categories", 0}}, true},
        {"spots, campaigns only", [] { return ClearSpotsDatabase(false, true); },
         {{"Com_Files", 0}, {"Com_List", 0}, {"Com_SpotLog", -1}, {"Com_Priorities", -1}}, true},
        {"folder presets", [] { return ClearFolderPresets(); }, {{"tblAudioFilePresets", 0}},
         false},
        {"spot presets", [] { return ClearSpotPresets(); },
         {{"Com_Presets", 0}, {"Com_List", -1}}, false},
        {"scheduler", [] { return ClearSchedulerDatabase(); },
         {{"Blocks_Presets", 0}, {"Blocks_Schedule", 0}, {"Blocks_SpecialDates", 0},
          {"Clocks_Names", 0}, {"Clocks_Schedule", 0}},
         false},
        {"auto program", [] { return ClearAutoProgramDatabase() == 0; },
         {{"Blocks_Schedule", 0}, {"Clocks_Names", 0}, {"Blocks_Presets", -1}}, false},
        {"rebroadcast, both schedules", [] { return ClearRebroadcastSchedule(); },
         {{"Rebroadcast_Schedule", 0}, {"Rebroadcast_ScheduleV2", 0}}, true},
        {"force clocks", [] { return ClearForceClocks(); },
         {{"tblForceClocks_Times", 0}, {"tblForceClocks_Names", 0},
          {"tblForceClocks_InsertionInfo", -1}},
         false},
        {"playlists", [] { return ClearPlaylistsDatabase(); },
         {{"Playlists_Data", 0}, {"Playlists_DateTimes", 0}, {"Playlists_Titles", 0},
          {"snMusicBroadcasts", -1}},
         true},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Elements are counted exactly, as in "type:6" staying at 1 after the jingles are cleared.
        // Rows left from the previous case would add to the new seed and make that 2.
        ASSERT_TRUE(db().exec("DELETE FROM Elements_List"));
        seed();
        // Taken after seeding and before the reset; earlier, the seeded row itself would look like
        // a change.
        Counts before;
        for (const auto& [table, expected] : c.after)
            if (expected < 0) before[table] = rows(table);
        // The counters run on across cases, so they start from zero for each.
        m_rechecks = m_refreshes = 0;
        EXPECT_TRUE(c.reset());
        for (const auto& [table, expected] : c.after) {
            SCOPED_TRACE(table.toStdString());
            // "type:10" loses its first five characters and becomes element type 10; any other key
            // is a table name.
            const qint64 now = table.startsWith("type:") ? elements(table.mid(5).toInt())
                                                          : rows(table);
            EXPECT_EQ(now, expected < 0 ? before[table] : expected);  // -1: left as it was
        }
        // Exactly one call, not at least one: a reset that covers several tables must still notify
        // once, at most.
        EXPECT_EQ(m_rechecks, c.rechecksEvents ? 1 : 0);
        EXPECT_EQ(m_refreshes, c.rechecksEvents ? 1 : 0);
        EXPECT_TRUE(takeErrors().isEmpty());
    }
}

// Restored rows need fixed keys, because other rows refer to them by number. The list runs in
// steps of five with no 10 in it, and 0 is the "Not Entered" row.
TEST_F(ImportResetsTest, RestoredRowsCarryTheirKeysAndTheFallbackArtist) {
    seed();
    // A value that is no real key, so the check further down can show that the reset replaced it.
    NoArtistID = 777;
    ASSERT_TRUE(ImportDatabases::ClearSongsDatabase(true, true));
    EXPECT_EQ(keys("snCat1"), (QList<qint64>{0, 5, 15, 20, 25, 30, 35, 40, 45, 50}));
    EXPECT_EQ(keys("snVocalPresent"), (QList<qint64>{0, 5, 15, 20, 25}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snCat1 WHERE AUID = 0 AND fldMusicType = 'Not Entered'"),
              1);
    // Clearing the songs deletes the artists too, the fallback one included. The global must
    // follow to the key of the newly written row, or later imports would point at an artist that
    // no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'No Artist' AND AUID = :k",
                    {{"k", NoArtistID}}),
              1);
    EXPECT_NE(NoArtistID, 777);

    for (const char* table : {"Elements_Events_Categories", "Elements_Jingles_Categories"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                        " WHERE AUID = 0 AND fldCategoryName = 'Not Entered'"),
                  1)
            << table;
    // Without the restore flag only the base row with key 0 is written.
    ASSERT_TRUE(ImportDatabases::ClearSweepersDatabase(true, false));
    EXPECT_EQ(keys("Elements_Sweepers_Categories"), QList<qint64>{0});

    // The break times are fractions of a day, 00:00 to 23:30 in half hours, as the editors read them.
    ASSERT_TRUE(ImportDatabases::ClearSpotsDatabase(true, true));
    // Reading in key order also checks that the breaks were written in order of time.
    db::Query q(db(), "SELECT fldComBreak, fldPacketPosition FROM Com_BreakReference ORDER BY AUID");
    ASSERT_TRUE(q.exec());
    int n = 0;
    // Row n holds n/48 of a day: row 1 is 1/48, or 00:30, and row 47 is 47/48, or 23:30. The
    // comparison allows for rounding in the last binary digits.
    while (q.next()) {
        EXPECT_DOUBLE_EQ(q.number("fldComBreak"), n / 48.0);
        EXPECT_EQ(q.integer("fldPacketPosition"), 1);
        ++n;
    }
    EXPECT_EQ(n, 48);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Priorities WHERE fldPriority = 17 AND "
                    "fldPriorityTitle = 'DIDUZUDOVO IMPORT' AND fldHourID = 2"),
              1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A trigger makes one statement in the middle of each reset fail. RAISE(ABORT) undoes only that
// statement, so the rows deleted before it come back only if the whole reset is one transaction
// that is rolled back.
TEST_F(ImportResetsTest, AFailureMidwayChangesNothingAndIsReported) {
    using namespace ImportDatabases;
    const struct {
        const char* name;
        const char* trigger;  // fails the reset partway
        std::function<bool()> reset;
        const char* label;
        // Its count is checked to be above zero, since "unchanged" would prove nothing for a table
        // that was empty from the start.
        const char* untouched;  // a table emptied before the failing statement
    } cases[] = {
        {"songs", "BEFORE INSERT ON snVocalPresent",
         [] { return ClearSongsDatabase(true, true); }, "Songs restore problem at ClearSongsDatabase",
         "snDatabase"},
        {"jingles", "BEFORE INSERT ON Elements_Jingles_Categories",
         [] { return ClearJinglesDatabase(true, true); },
         "Jingle restore problem at ClearJinglesDatabase", "Elements_List"},
        {"spots", "BEFORE INSERT ON Com_Priorities", [] { return ClearSpotsDatabase(true, true); },
         "Spot Categories restore problem at ClearSpotsDatabase", "Com_List"},
        {"playlists", "BEFORE DELETE ON Playlists_Titles", [] { return ClearPlaylistsDatabase(); },
         "Playlists restore problem at ClearPlaylistsDatabase", "Playlists_Data"},
        {"auto program", "BEFORE DELETE ON Clocks_Names",
         [] { return ClearAutoProgramDatabase() == 0; },
         "This error occured while clearing the autoprogram databases.", "Blocks_Schedule"},
    };
    // Seeding once is enough: every reset below fails and must leave the rows for the next one.
    // The seed also matters to the BEFORE DELETE triggers, which fire per row and would never fire
    // on an empty table.
    seed();
    // The songs reset changes this global when it succeeds. It must still be 555 at the end, or it
    // would name a row that was rolled back.
    const qint32 noArtist = NoArtistID = 555;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER failing_reset ") + c.trigger +
                              " BEGIN SELECT RAISE(ABORT, 'the disk says no'); END"));
        // Every seeded table is compared, not just those of the area under test, so a stray delete
        // elsewhere is caught as well.
        std::map<QString, qint64> before;
        for (const char* table : kSeeded) before[table] = rows(table);
        const qint64 cat1 = rows("snCat1");
        const qint64 elementRows = rows("Elements_List");
        m_rechecks = 0;
        EXPECT_FALSE(c.reset());
        for (const auto& [table, n] : before) EXPECT_EQ(rows(table), n) << table.toStdString();
        EXPECT_EQ(rows("snCat1"), cat1);
        EXPECT_EQ(rows("Elements_List"), elementRows);
        EXPECT_GT(rows(c.untouched), 0);
        const QStringList errors = takeErrors();
        // One failure gives one message, holding the database's own text and, on a new line, the
        // label of the reset.
        ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
        EXPECT_TRUE(errors[0].contains("the disk says no")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("\r\n" + QString(c.label))) << errors[0].toStdString();
        // Nothing changed, so the events are not checked again.
        EXPECT_EQ(m_rechecks, 0);
        // The next case creates a trigger of the same name, and this one would go on failing
        // inserts or deletes.
        ASSERT_TRUE(db().exec("DROP TRIGGER failing_reset"));
    }
    EXPECT_EQ(NoArtistID, noArtist);
}

// The second round starts from tables the first has just emptied or refilled. The counts must come
// out the same, 10 categories and not 20, and the fixed keys must not collide with rows already
// there.
TEST_F(ImportResetsTest, EmptyAreasAndMissingTablesResetCleanlyTwice) {
    using namespace ImportDatabases;
    // Both rebroadcast tables are dropped, and ClearRebroadcastSchedule must still report success
    // without logging an error.
    ASSERT_TRUE(db().exec("DROP TABLE Rebroadcast_ScheduleV2"));
    ASSERT_TRUE(db().exec("DROP TABLE Rebroadcast_Schedule"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(ClearSongsDatabase(true, true));
        EXPECT_TRUE(ClearJinglesDatabase(true, true));
        EXPECT_TRUE(ClearSpotsDatabase(true, true));
        EXPECT_TRUE(ClearEventsDatabase(true, true));
        EXPECT_TRUE(ClearSweepersDatabase(true, true));
        EXPECT_TRUE(ClearVoiceTracksDatabase(true, true));
        EXPECT_TRUE(ClearInstantJinglesDatabase(true, true));
        EXPECT_TRUE(ClearFolderPresets());
        EXPECT_TRUE(ClearSpotPresets());
        EXPECT_TRUE(ClearSchedulerDatabase());
        EXPECT_TRUE(ClearRebroadcastSchedule());
        EXPECT_TRUE(ClearForceClocks());
        EXPECT_TRUE(ClearPlaylistsDatabase());
        EXPECT_EQ(ClearAutoProgramDatabase(), 0);
        EXPECT_EQ(rows("snCat1"), 10);
        EXPECT_EQ(rows("snArtists"), 1);
        EXPECT_EQ(rows("Com_Priorities"), 100);
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}


// The search index is a table of its own beside the songs and has to stay in step with them
// through a failed reset, a successful one, and one made while the index is being read.
TEST_F(ImportResetsTest, TheSongsSearchIndexIsEmptiedWithTheSongsAndKeepsWorking) {
    for (const char* title : {"Alpha Song", "Beta Song", "Gamma Song"}) addSong({{"fldTitle", title}});
    const auto indexed = [&] { return count("SELECT COUNT(*) FROM snDatabase_Search"); };
    // The inner quotes make the text one search phrase. Matches are found inside words: "eta"
    // finds "Beta Song" and neither of the other two titles.
    const auto found = [&](const char* text) {
        return count("SELECT COUNT(*) FROM snDatabase_Search WHERE snDatabase_Search MATCH :q",
                     {{"q", QString("\"%1\"").arg(text)}});
    };
    // Adding the songs alone filled the index, and it held nothing before them.
    ASSERT_EQ(indexed(), 3);

    // A reset that fails leaves the index as it was.
    ASSERT_TRUE(db().exec("CREATE TRIGGER failing_reset BEFORE INSERT ON snVocalPresent BEGIN "
                          "SELECT RAISE(ABORT, 'the disk says no'); END"));
    // The trigger fires after the songs are gone, so the index has to be rolled back along with
    // them.
    EXPECT_FALSE(ImportDatabases::ClearSongsDatabase(true, true));
    EXPECT_EQ(indexed(), 3);
    EXPECT_EQ(found("eta"), 1);
    // Taking the error here also empties the list for the check at the end.
    EXPECT_EQ(takeErrors().size(), 1);
    ASSERT_TRUE(db().exec("DROP TRIGGER failing_reset"));

    ASSERT_TRUE(ImportDatabases::ClearSongsDatabase(true, true));
    EXPECT_EQ(indexed(), 0);
    EXPECT_EQ(rows("snDatabase"), 0);
    // A new song must reach the index after the reset. "elt" finds Delta, while "eta", which is
    // not in that title, would only match a leftover of Beta.
    const qint64 delta = addSong({{"fldTitle", "Delta Song"}});
    EXPECT_EQ(indexed(), 1);
    EXPECT_EQ(found("elt"), 1);
    EXPECT_EQ(found("eta"), 0);
    // The delete trigger is back: a song deleted later leaves the index too.
    ASSERT_TRUE(db().exec(QString("DELETE FROM snDatabase WHERE AUID = %1").arg(delta)));
    EXPECT_EQ(indexed(), 0);
    // Gives the last reset something to remove.
    addSong({{"fldTitle", "Delta Song"}});

    // With a statement of the connection still reading the index it cannot be made anew: the
    // songs' own delete trigger empties it.
    db::Query reading(db(), "SELECT rowid FROM snDatabase_Search");
    ASSERT_TRUE(reading.exec());
    // The statement holds the index only once it has been stepped to a row; SQLite then refuses to
    // drop the table.
    ASSERT_TRUE(reading.next());
    EXPECT_TRUE(ImportDatabases::ClearSongsDatabase(false, false));
    // Ends the read before the index is counted; the reset above had to succeed while it was still
    // open.
    reading.finish();
    EXPECT_EQ(indexed(), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
