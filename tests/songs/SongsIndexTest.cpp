// The songs index on a copy of the shipped database, offscreen.
#include <QFile>

#include "core/Properties.h"
#include "core/Windows.h"
#include "data/SongsSearchIndex.h"
#include "elements/GridGroupStrip.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "songs/SongsFixture.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_SongCard.h"
#include "support/StockSqlite.h"

using namespace brivon;

namespace {

// Tests the list itself: search, colours, layout, menu state and jumps. Six songs are stored, five
// of them enabled, so the plain list shows 5 of 6. Each song differs in the fields that the
// filters read, which lets a filter be recognised by the titles it leaves.
class SongsIndexTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        sound::Engine::openOutput(0);
        for (const char* key :
             {"SongsDatabase", "lblSongCountTitle", "DragHere", "BPMProblem", "FullName",
              "SearchAllFields", "SearchName", "SearchTitle", "SearchAlbum", "BPM", "Year",
              "Priorities", "Properties", "VocalPresent", "lblVocalPresence"})
            LanguageDictionary::instance().add(key, bracket(key));
        songs::ColorsNeedRefresh() = false;
        ShellJumps::clear();
        // One name is the beginning of the other, so a filter that looks for the bare text "Live"
        // would wrongly find both.
        insert("snProperties", {{"fldPropertyName", "Live"}});
        insert("snProperties", {{"fldPropertyName", "Live Version"}});
        // Category 5 is put in slot 1a here, in 1b for Mamma Mia and in 1c for Help!, because the
        // category filter has to look in all three slots.
        song("Abba", "Waterloo",
             {{"fldCat1a", 5},
              {"fldYear", 1974},
              {"fldPriority", 1},
              {"fldBeatsPerMinute", 120.0},
              {"fldAlbum", "Waterloo"},
              {"fldProperties", "|Live|"}});
        song("Abba", "Mamma Mia",
             {{"fldCat1b", 5},
              {"fldYear", 0},
              {"fldPriority", 3},
              {"fldBeatsPerMinute", 100.0},
              {"fldProperties", "|Live Version|"}});
        song("Beatles", "Help!",
             {{"fldCat1c", 5},
              {"fldCat2", 15},
              {"fldYear", 1965},
              {"fldPriority", 2},
              {"fldEnabledAuto", false},
              {"fldBeatsPerMinute", 95.0}});
        // The title carries a percent sign, double quotes and an apostrophe, which would break a
        // search text pasted into the SQL, and the album is Greek.
        song("Cher", "Believe 100% \"Real\" O'Brien",
             {{"fldCat2", 20}, {"fldCat3", 5}, {"fldAlbum", "Ελληνικά"}});
        song("Dido", "Thank You", {{"fldEnabled", false}, {"fldCat1a", 15}});
        song("Aaron", "Zebra", {});
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        delete m_index;
        if (frmSongs_SongCard::loaded()) delete frmSongs_SongCard::instance();
        frmSongs_SongCard::setHost({});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellJumps::clear();
        // Security and the login prompt are shared by the program, so they are put back even
        // though one test alone changes them.
        LocalProperties.SecurityEnabled = 0;
        setLoginPrompt({});
        sound::Engine::shutdownAll();
        SongsFixture::TearDown();
    }
    qint64 song(const QString& artist, const QString& title, db::Fields more) {
        more.append({"fldARTISTNAME", artist});
        more.append({"fldTitle", title});
        return addSong(more);
    }
    frmSongs_Index* index() {
        if (!m_index) m_index = new frmSongs_Index();
        return m_index;
    }
    QStringList titles() {
        QStringList t;
        for (int p = 1; p <= index()->MSH->rowCount(); ++p)
            t << index()->MSH->value(p, 2).toString();
        return t;
    }
    // Picks the entry of a list whose text is `text` (as the user does).
    void pick(QComboBox* list, const QString& text) {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
    QColor back(int position, int column) {
        auto* model = index()->MSH->gridModel();
        // Grid positions and columns count from 1 and the model's source rows and columns from 0.
        // A cell without a background gives an invalid colour, which is how the tests recognise a
        // plain one.
        return model->data(model->indexOfSourceRow(position - 1, column - 1), Qt::BackgroundRole)
            .value<QColor>();
    }
    int rowOf(const QString& title) { return titles().indexOf(title) + 1; }

    QPointer<frmSongs_Index> m_index;
};

// Runs each filter by itself against the six songs and compares titles and order. The list sorts
// by artist and then title, so Aaron's Zebra comes first and Abba's Mamma Mia stands before
// Waterloo.
TEST_F(SongsIndexTest, SearchCasesOverTheFilterBar) {
    EXPECT_EQ(index()->MSH->columnCount(), 22);
    EXPECT_EQ(titles(), (QStringList{"Zebra", "Mamma Mia", "Waterloo", "Help!",
                                     "Believe 100% \"Real\" O'Brien"}));
    struct Case {
        const char* name;
        std::function<void(frmSongs_Index*)> set;
        QStringList expected;
    };
    // Some cases look odd but state a rule. The album field with no text lists the songs that have
    // an album. A single tempo bound filters nothing. "H_lp" finds Help! because the underscore
    // stands for one character. Year 0 gathers the songs without a year.
    const Case cases[] = {
        {"text everywhere",
         [](frmSongs_Index* w) { w->txtBaseText->setText("water"); },
         {"Waterloo"}},
        {"artist field",
         [](frmSongs_Index* w) {
             // Both Abba songs match by artist. The title case below uses the same text and must
             // find nothing, which shows that the chosen field really limits the search.
             w->txtBaseText->setText("abba");
             w->cboSearchFields->setCurrentIndex(1);
         },
         {"Mamma Mia", "Waterloo"}},
        {"title field",
         [](frmSongs_Index* w) {
             w->txtBaseText->setText("abba");
             w->cboSearchFields->setCurrentIndex(2);
         },
         {}},
        {"album field, empty text",
         [](frmSongs_Index* w) { w->cboSearchFields->setCurrentIndex(3); },
         {"Waterloo", "Believe 100% \"Real\" O'Brien"}},
        {"wildcards and quotes",
         [](frmSongs_Index* w) { w->txtBaseText->setText("100% \"Real\" O'"); },
         {"Believe 100% \"Real\" O'Brien"}},
        {"underscore wildcard",
         [](frmSongs_Index* w) { w->txtBaseText->setText("H_lp"); },
         {"Help!"}},
        {"Greek album",
         [](frmSongs_Index* w) { w->txtBaseText->setText("ελλη"); },
         {"Believe 100% \"Real\" O'Brien"}},
        {"category 1 in any slot",
         [](frmSongs_Index* w) { w->cboCat1->setCurrentIndex(w->cboCat1->findData(5)); },
         {"Mamma Mia", "Waterloo", "Help!"}},
        {"category 2",
         [](frmSongs_Index* w) { w->cboCat2->setCurrentIndex(w->cboCat2->findData(15)); },
         {"Help!"}},
        {"category 3",
         [](frmSongs_Index* w) { w->cboCat3->setCurrentIndex(w->cboCat3->findData(5)); },
         {"Believe 100% \"Real\" O'Brien"}},
        {"year 0",
         [](frmSongs_Index* w) { w->cboDating->setCurrentIndex(1); },
         {"Zebra", "Mamma Mia", "Believe 100% \"Real\" O'Brien"}},
        {"year",
         [](frmSongs_Index* w) { w->cboDating->setCurrentIndex(w->cboDating->findText("1965")); },
         {"Help!"}},
        {"priority", [](frmSongs_Index* w) { w->cboVote->setCurrentIndex(3); }, {"Mamma Mia"}},
        {"one BPM bound",
         [](frmSongs_Index* w) { w->cboBPM1->setCurrentIndex(w->cboBPM1->findText("110")); },
         {"Zebra", "Mamma Mia", "Waterloo", "Help!", "Believe 100% \"Real\" O'Brien"}},
        {"BPM range",
         [](frmSongs_Index* w) {
             // Both bounds belong to the range: Help! has exactly 95 and Mamma Mia exactly 100,
             // while Waterloo with 120 falls outside.
             w->cboBPM1->setCurrentIndex(w->cboBPM1->findText("95"));
             w->cboBPM2->setCurrentIndex(w->cboBPM2->findText("100"));
         },
         {"Mamma Mia", "Help!"}},
        {"disabled",
         [](frmSongs_Index* w) { w->chkDisabledSongs->setChecked(true); },
         {"Thank You"}},
        {"frozen", [](frmSongs_Index* w) { w->chkSeeFrozen->setChecked(true); }, {"Help!"}},
        {"property Live, not Live Version",
         [](frmSongs_Index* w) {
             // "|Live Version|" must not match, so the name has to be compared together with its
             // bars.
             w->cboProperties->setCurrentIndex(w->cboProperties->findText("Live"));
         },
         {"Waterloo"}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case set. Without it the filters would add up and later cases
        // would find too little.
        index()->cmdReset_Click();
        c.set(index());
        index()->ExecSQL();
        EXPECT_EQ(titles(), c.expected) << c.name;
    }
    // The menu follows the disabled box.
    index()->cmdReset_Click();
    // With disabled songs listed, enabling is the command that makes sense and disabling is not,
    // so the two items swap.
    index()->chkDisabledSongs->setChecked(true);
    EXPECT_TRUE(index()->menuItem("mnEnableCentral")->isEnabled());
    EXPECT_FALSE(index()->menuItem("mnDisableCentral")->isEnabled());
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A search of three characters or more reads its candidates from the search index; a database
// without the index searches with LIKE alone. Both give the same rows in the same order, over
// Greek (final sigma, capitals), accents and case, after songs were renamed and deleted.
TEST_F(SongsIndexTest, SearchIndexAndPlainScanGiveTheSameRowsInTheSameOrder) {
    // The two Greek artists differ in case and in the form of the last sigma, and the two French
    // ones in an accent. Folding must join the first pair, while "cafe" and "café" stay apart.
    song("ΣΟΦΙΑΣ", "Νύχτα Στάσου", {{"fldAlbum", "Ελληνικά Τραγούδια"}});
    song("σοφιας", "ΝΥΧΤΑ", {});
    song("Édith", "Café Noir", {{"fldAlbum", "CAFÉ"}});
    song("Edith", "Cafe noir", {{"fldAlbum", "Nuits"}});
    // A NULL here is neither true nor false, so both ways of searching must agree about a row that
    // a plain comparison would drop.
    song("Nobody", "Quiet Ώρα", {{"fldEnabled", QVariant()}});  // neither enabled nor disabled
    const qint64 renamed = song("Old Name", "Old Title", {});
    const qint64 gone = song("Gone", "Gone Café", {});
    // Written after the insert, so the search index must follow an update and a delete too. "old"
    // and "gone" are searched below and have to come back empty.
    exec("UPDATE snDatabase SET fldARTISTNAME = 'Ménage', fldTitle = 'Ça Mamma' WHERE AUID = :id",
         {{"id", renamed}});
    exec("DELETE FROM snDatabase WHERE AUID = :id", {{"id", gone}});
    // Lengths run from one character to six. Texts under three characters cannot use the search
    // index and take the other path, so both sides of that limit are covered.
    const char* texts[] = {"σοφ",      "ΙΑΣ",     "ιας",  "café", "CAFÉ",  "cafe",  "noir",
                           "νύχ",      "ΝΎΧΤΑ",   "ελλη", "abba", "Mia",   "mam",   "o'b",
                           "\"Real\"", "100% \"", "H_lp", "ab",   "é",     "old",   "gone",
                           "ménage",   "Ça",      "ça m", "zzz",  "thank", "quiet", "ΏΡΑ",
                           "ας",       "ΑΣ",      "ir",   "ρα",   "Ia",    "ié"};
    // Gives one line for each field and text, 4 * 34 = 136 in all, with the titles in list order.
    // Comparing two such results checks the rows and their order together, and a difference names
    // its search.
    auto searchAll = [&] {
        QStringList out;
        for (int field = 0; field <= 3; ++field)
            for (const char* text : texts) {
                index()->cmdReset_Click();
                index()->txtBaseText->setText(QString::fromUtf8(text));
                index()->cboSearchFields->setCurrentIndex(field);
                index()->ExecSQL();
                // Text and titles go in through one call, so a percent sign inside either is not
                // taken for a place still to be filled.
                out << QString("%1 %2: %3")
                           .arg(field)
                           .arg(QString::fromUtf8(text), titles().join(" | "));
            }
        return out;
    };
    index()->txtBaseText->setText("café");
    EXPECT_TRUE(index()->BuildQuery().sql.contains("snDatabase_Search"));
    EXPECT_TRUE(index()->BuildQuery().countSql.isEmpty());
    // Two characters: LIKE alone, counted from the search index and the fields' last characters.
    index()->txtBaseText->setText("ας");
    EXPECT_FALSE(index()->BuildQuery().sql.contains("snDatabase_Search"));
    EXPECT_TRUE(index()->BuildQuery().countSql.contains("snDatabase_SearchTails"));
    // The reference result: the other ways of reading the songs below are all compared with this
    // one.
    const QStringList withIndex = searchAll();

    // Where the index gives many songs spread over the list, the list's index is walked in its
    // order and each song tested against them (here always); the count reads them by key.
    const int walkFrom = songsSearchWalkFrom();
    songsSearchWalkFrom() = 0;
    index()->txtBaseText->setText("café");
    const auto walking = index()->BuildQuery();
    // In SQLite the plus sign keeps the condition from being answered through the key's index. The
    // list's own index can then supply the order, and each song is tested against the set of hits.
    EXPECT_TRUE(walking.sql.contains("+AUID IN (SELECT rowid FROM snDatabase_Search"));
    EXPECT_TRUE(walking.countSql.contains("SELECT rowid AS searchKey FROM snDatabase_Search"));
    index()->chkSeeFrozen->setChecked(true);  // another condition: read by key
    EXPECT_TRUE(index()->BuildQuery().countSql.isEmpty());
    index()->chkSeeFrozen->setChecked(false);
    const QStringList walked = searchAll();
    songsSearchWalkFrom() = walkFrom;
    EXPECT_EQ(walked, withIndex);

    // Where the songs are read by their artists' names (here wherever the search allows it: all
    // fields or the name, the whole list, a text the index finds as LIKE does): the names' songs
    // along the list's index merged with the songs that hold the text elsewhere alone.
    const int artistsFrom = songsSearchArtistsFrom();
    // Zero forces the path that starts from the artists' names, which a list this small would
    // otherwise not be sure to take.
    songsSearchArtistsFrom() = 0;
    index()->cmdReset_Click();
    index()->txtBaseText->setText("café");
    index()->cboSearchFields->setCurrentIndex(0);
    const auto byArtists = index()->BuildQuery();
    // The two halves joined by UNION ALL must not overlap, since it keeps duplicates: songs found
    // by their artist come from one half, songs with the text elsewhere alone from the other.
    EXPECT_TRUE(byArtists.sql.contains("FROM snDatabase_SearchArtists"));
    EXPECT_TRUE(byArtists.sql.contains("UNION ALL"));
    EXPECT_TRUE(byArtists.countSql.contains("SELECT rowid AS searchKey FROM snDatabase_Search"));
    // The artists' names cannot answer a search in the title, so this field must not take the
    // path.
    index()->cboSearchFields->setCurrentIndex(2);  // the title alone: by key
    EXPECT_FALSE(index()->BuildQuery().sql.contains("snDatabase_SearchArtists"));
    index()->cboSearchFields->setCurrentIndex(0);
    const QStringList readByArtists = searchAll();
    songsSearchArtistsFrom() = artistsFrom;
    EXPECT_EQ(readByArtists, withIndex);

    for (const char* drop :
         {"DROP TRIGGER snDatabase_Search_Insert", "DROP TRIGGER snDatabase_Search_Update",
          "DROP TRIGGER snDatabase_Search_Delete", "DROP TABLE snDatabase_Search"})
        exec(drop);
    // The same window is used on, so BuildQuery must notice at each search that the index has gone
    // and fall back to LIKE.
    index()->txtBaseText->setText("café");
    EXPECT_FALSE(index()->BuildQuery().sql.contains("snDatabase_Search"));
    index()->txtBaseText->setText("ας");
    EXPECT_TRUE(index()->BuildQuery().countSql.isEmpty());
    const QStringList plainScan = searchAll();

    // The main check. Equality with the plain scan means the index neither loses a song nor
    // changes the order for any of the 136 searches.
    EXPECT_EQ(withIndex, plainScan);
    // The comparison is not between two empty lists: the folded Greek and the accents are found
    // (in the list's order: NOCASE puts Greek capitals before small letters).
    for (const char* line :
         {"0 ΙΑΣ: Νύχτα Στάσου | ΝΥΧΤΑ", "1 ας: Νύχτα Στάσου | ΝΥΧΤΑ", "0 CAFÉ: Café Noir",
          "2 cafe: Cafe noir", "1 ménage: Ça Mamma",
          "0 old: ", "0 gone: ", "3 ελλη: Believe 100% \"Real\" O'Brien | Νύχτα Στάσου"})
        EXPECT_TRUE(withIndex.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The counts of a song's place read the songs' table alone wherever the list's search allows it:
// the same songs with the same values as the list's own statement, and no artist looked up for
// each song counted. Where another filter is set, the list's statement is counted.
TEST_F(SongsIndexTest, PlacesAreCountedFromTheSongsAlone) {
    // The artist sorts after the Latin names and the album "Zebra" answers the search for "ze" in
    // field 3, so the songs here give the two-character case something to find.
    song("Ελένη", "Café Noir", {{"fldAlbum", "Zebra"}});
    song("Zappa", QString(), {{"fldAlbum", "Apostrophe"}});
    song(QString(), QString(), {});  // no text: not in the list
    // The flag is a real 0.0 and not an integer, and both statements have to treat the song alike.
    song("Nina", "Offline", {{"fldEnabled", 0.0}});
    // Turns a result into sorted lines of name=value pairs, so a renamed column or a changed value
    // shows while the order of rows does not matter. A query that fails yields its error text as
    // the single line.
    auto rows = [&](const QString& sql, const QVariantMap& binds) {
        db::Query q(db(), sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bind(it.key(), it.value());
        QStringList out;
        if (!q.exec()) return QStringList{q.error()};
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << q.record().fieldName(c) + '=' + q.value(c).toString();
            out << values.join(',');
        }
        out.sort();
        return out;
    };
    struct Case {
        const char* text;
        int field;
        bool walk;
    };
    const int walkFrom = songsSearchWalkFrom();
    const int artistsFrom = songsSearchArtistsFrom();
    // The highest possible threshold keeps the path through the artists' names out of this test.
    songsSearchArtistsFrom() = std::numeric_limits<int>::max();  // read by artists: counted apart
    for (const Case& c :
         {Case{"", 0, false}, Case{"ab", 0, false}, Case{"ze", 3, false}, Case{"café", 0, false},
          Case{"café", 0, true}, Case{"abba", 1, false}, Case{"noir", 2, false}}) {
        SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
        // Zero makes the walk certain. Otherwise the normal threshold applies, so "café" is tested
        // once each way.
        songsSearchWalkFrom() = c.walk ? 0 : walkFrom;
        index()->cmdReset_Click();
        index()->txtBaseText->setText(QString::fromUtf8(c.text));
        index()->cboSearchFields->setCurrentIndex(c.field);
        const auto query = index()->BuildQuery();
        ASSERT_FALSE(query.countBody.isEmpty());
        QString body = query.sql;
        // Cuts the sort clause off by its length, which is right while the statement ends in
        // exactly this text. A changed sort order in BuildQuery needs the same change here.
        body.chop(QStringLiteral(" ORDER BY fldARTISTNAME, fldTITLE").size());
        const QStringList listed = rows(body, query.binds);
        // Two empty results would be equal too, so the comparison must have rows to work on.
        EXPECT_FALSE(listed.isEmpty());
        EXPECT_EQ(rows(query.countBody, query.binds), listed);
        // Asks SQLite how it would count the songs whose artist comes after 'M', the kind of count
        // that finds a song's place. The plan must not touch the artists' table or a join, which
        // would cost a lookup for each song counted.
        const QStringList plan =
            rows("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM (" + query.countBody +
                     ") AS grid_rows WHERE \"fldARTISTNAME\" > 'M'",
                 query.binds);
        EXPECT_FALSE(plan.join(' ').contains("snArtists")) << plan.join('\n').toStdString();
        EXPECT_FALSE(plan.join(' ').contains("LEFT-JOIN")) << plan.join('\n').toStdString();
    }
    songsSearchWalkFrom() = walkFrom;
    songsSearchArtistsFrom() = artistsFrom;
    index()->cmdReset_Click();
    index()->chkSeeFrozen->setChecked(true);
    // An empty countBody tells the caller to count the list's own statement. The same holds for
    // the box with the disabled songs.
    EXPECT_TRUE(index()->BuildQuery().countBody.isEmpty());
    index()->chkSeeFrozen->setChecked(false);
    index()->chkDisabledSongs->setChecked(true);
    EXPECT_TRUE(index()->BuildQuery().countBody.isEmpty());
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Songs written by the stock sqlite3 tool (a station engineer, a repair script), which cannot fold
// a text as the search does: the search finds them as they now stand at once, as it does after the
// next start, and the tool still checks the database. The program's own writes are folded as they
// are made.
TEST_F(SongsIndexTest, SongsChangedByTheStockToolAreFoundAtOnce) {
    // Counts the songs that were changed from outside and still wait to be folded for the search.
    const auto stale = [&] { return count("SELECT COUNT(*) FROM snDatabase_SearchStale"); };
    const qint64 waterloo = count("SELECT AUID FROM snDatabase WHERE fldTitle = 'Waterloo'");
    ASSERT_GT(waterloo, 0);
    EXPECT_EQ(stale(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase_Search"),
              count("SELECT COUNT(*) FROM snDatabase"));
    const auto search = [&](const QString& text, int field) {
        index()->cmdReset_Click();
        index()->txtBaseText->setText(text);
        index()->cboSearchFields->setCurrentIndex(field);
        index()->ExecSQL();
        return titles();
    };
    EXPECT_EQ(search("water", 2), QStringList{"Waterloo"});

    const QString path = db().path();
    // Runs SQL through the separate sqlite3 program on the same file while this test's own
    // connection stays open. The exit code and the error text are both checked, so a trigger that
    // fails inside the tool shows up here.
    const auto outside = [&](const QString& sql) {
        const test::StockSqliteRun run = test::runStockSqlite(path, sql);
        ASSERT_TRUE(run.started) << test::stockSqlitePath().toStdString();
        EXPECT_EQ(run.exitCode, 0) << sql.toStdString();
        EXPECT_EQ(run.errors.toStdString(), "") << sql.toStdString();
    };
    outside(QStringLiteral("UPDATE snDatabase SET fldTitle = 'ΞΈΝΗ ΠΌΛΗ' WHERE AUID = %1;\n"
                           "INSERT INTO snDatabase (fldARTISTNAME, fldTitle) VALUES ('Zoë', "
                           "'Night Train');\n"
                           "DELETE FROM snDatabase WHERE fldTitle = 'Zebra';\n")
                .arg(waterloo));
    // Three statements leave two waiting songs: the changed and the new one need folding, while
    // the deleted one just has to leave the index.
    EXPECT_EQ(stale(), 2);
    // The new song's artist's name, which the tool listed but could not fold, read from the list
    // of names (where the search reads the songs by their artists' names).
    const int artistsFrom = songsSearchArtistsFrom();
    songsSearchArtistsFrom() = 0;
    // The search itself does the overdue folding before it reads, so the new song is found at the
    // first try and the next line sees nothing waiting.
    EXPECT_EQ(search("zoë", 1), QStringList{"Night Train"});
    EXPECT_EQ(stale(), 0);
    EXPECT_EQ(search("ZOË", 0), QStringList{"Night Train"});
    EXPECT_EQ(search("water", 0), QStringList{"ΞΈΝΗ ΠΌΛΗ"});  // its album
    songsSearchArtistsFrom() = artistsFrom;
    // Three characters and more (the search index), two (its count), all fields or one.
    EXPECT_EQ(search("ξένη", 2), QStringList{"ΞΈΝΗ ΠΌΛΗ"});
    EXPECT_EQ(stale(), 0);
    // The title no longer says Waterloo. The empty result shows that the old entry was replaced
    // and not merely joined by the new one, while the album still matches in the search over all
    // fields.
    EXPECT_EQ(search("water", 2), QStringList{});
    EXPECT_EQ(search("water", 0), QStringList{"ΞΈΝΗ ΠΌΛΗ"});  // its album
    EXPECT_EQ(search("night", 0), QStringList{"Night Train"});
    EXPECT_EQ(search("zoë", 1), QStringList{"Night Train"});
    EXPECT_EQ(search("ebr", 0), QStringList{});
    EXPECT_EQ(search("λη", 2), QStringList{"ΞΈΝΗ ΠΌΛΗ"});
    // The total stays at six because the tool added one song and deleted one. The 1 is the single
    // hit of the two-character search just made.
    EXPECT_EQ(index()->BrivonTaskBar1->TitleText(), "<SongsDatabase> - 1 / 6 <lblSongCountTitle>");

    // Changed again while the program is away: folded when it connects next (at start).
    outside(
        QStringLiteral("UPDATE snDatabase SET fldARTISTNAME = 'Ωmega' WHERE fldTitle = "
                       "'Night Train';"));
    int mended = 0;
    QString why;
    // This is the repair made on connecting, called directly with no search before it. It reports
    // how many songs it folded, here the one just renamed.
    EXPECT_TRUE(mendSongsSearch(db(), &mended, &why)) << why.toStdString();
    EXPECT_EQ(mended, 1);
    // The index stores folded text, so the capital omega is looked up as a small one. The tails
    // table holds a field's last two characters, "ga" for this artist, which the three-character
    // pieces cannot answer for.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase_Search WHERE snDatabase_Search MATCH :q",
                    {{"q", "fldARTISTNAME : \"ωme\""}}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase_SearchTails WHERE fldARTISTNAME = 'ga'"), 1);

    // The program's own writes, through its tables and its view, leave nothing to mend.
    const qint64 mine = addSong({{"fldARTISTNAME", "Ίων"}, {"fldTitle", "Πρώτο"}});
    // The update goes through the view AllSongs, while addSong made the row, so both ways of
    // writing are shown to fold at once.
    EXPECT_EQ(
        db::updateRows(db(), "AllSongs", {{"fldTitle", "Δεύτερο"}}, "AUID = :id", {{"id", mine}}),
        1);
    EXPECT_EQ(stale(), 0);
    EXPECT_EQ(search("δεύ", 0), QStringList{"Δεύτερο"});
    // The check is run by the stock tool, to show that the file stays usable without the program's
    // own functions.
    EXPECT_EQ(test::stockIntegrityCheck(path), "ok");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// bpmState gives 0 for a bound that is not set, 1 for a chosen one and 2 for one that is missing
// while its partner is chosen. The colours of the two lists follow from it and lead the user to
// the second bound.
TEST_F(SongsIndexTest, ReversedTempoBoundsKeepTheRowsAndTheColoursLead) {
    index()->cboBPM2->setCurrentIndex(index()->cboBPM2->findText("100"));
    EXPECT_EQ(index()->bpmState(index()->cboBPM2), 1);
    EXPECT_EQ(index()->bpmState(index()->cboBPM1), 2);  // the missing bound
    const QStringList before = titles();
    // From 120 to 100 is an empty range. The window says so and leaves the rows as they were
    // instead of showing an empty list.
    index()->cboBPM1->setCurrentIndex(index()->cboBPM1->findText("120"));
    EXPECT_EQ(boxes, QStringList{"<BPMProblem>"});
    EXPECT_EQ(titles(), before);
    EXPECT_TRUE(index()->MSH->isVisibleTo(index()));
    // The reversed bound still counts as chosen, because the entry stays in the list for the user
    // to correct.
    EXPECT_EQ(index()->bpmState(index()->cboBPM1), 1);
    index()->cboBPM1->setCurrentIndex(0);  // taken back while the other is chosen
    EXPECT_EQ(index()->bpmState(index()->cboBPM1), 2);
    // With neither bound chosen nothing is missing, so both fall back to 0 and not to 2.
    index()->cboBPM2->setCurrentIndex(0);
    EXPECT_EQ(index()->bpmState(index()->cboBPM2), 0);
    EXPECT_EQ(index()->bpmState(index()->cboBPM1), 0);
    // Plain lists show whether they filter.
    index()->cboCat2->setCurrentIndex(1);
    // Yellow marks a list that filters and white one that does not.
    EXPECT_EQ(index()->cboCat2->property("backColor").value<QColor>(), QColor(255, 255, 0));
    index()->cboCat2->setCurrentIndex(0);
    EXPECT_EQ(index()->cboCat2->property("backColor").value<QColor>(), QColor(255, 255, 255));
}

TEST_F(SongsIndexTest, TitleCountsAndResetRunsOneSearch) {
    // The first number counts the rows listed and the second the songs in the table, including the
    // disabled Thank You.
    EXPECT_EQ(index()->BrivonTaskBar1->TitleText(), "<SongsDatabase> - 5 / 6 <lblSongCountTitle>");
    index()->txtBaseText->setText("nothing like this");
    index()->ExecSQL();
    EXPECT_EQ(index()->BrivonTaskBar1->TitleText(), "<SongsDatabase> - 0 / 6 <lblSongCountTitle>");
    index()->chkDisabledSongs->setChecked(true);
    index()->chkSeeFrozen->setChecked(true);
    index()->cboCat2->setCurrentIndex(2);
    // Read after the filters were set, since setting them may run searches too. Reset then changes
    // several controls at once and must search once in total, not once for each control.
    const int runs = index()->searchRuns();
    index()->cmdReset_Click();
    EXPECT_EQ(index()->searchRuns(), runs + 1);
    EXPECT_FALSE(index()->chkDisabledSongs->isChecked());
    EXPECT_EQ(index()->txtBaseText->text(), "");
    EXPECT_EQ(index()->cboCat2->currentIndex(), 0);
    EXPECT_EQ(index()->MSH->rowCount(), 5);
}

TEST_F(SongsIndexTest, QuickEditWritesTheSongTableOnlyWhileTicked) {
    const int row = rowOf("Zebra");
    auto* model = index()->MSH->gridModel();
    // Source columns count from 0, so 18 is grid column 19, the second slot of category 1, and the
    // 15 used further down is grid column 16, the tempo.
    const QModelIndex cell = model->indexOfSourceRow(row - 1, 18);
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    index()->chkQuickEdit->setChecked(true);
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    // The edit goes straight to the songs table. Reading fldCat1b afterwards shows that the value
    // reached the right slot and not its neighbours.
    ASSERT_TRUE(model->setData(cell, 20, Qt::EditRole));
    EXPECT_EQ(count("SELECT fldCat1b FROM snDatabase WHERE fldTitle = 'Zebra'"), 20);
    ASSERT_TRUE(model->setData(model->indexOfSourceRow(row - 1, 15), 128, Qt::EditRole));  // BPM
    EXPECT_EQ(count("SELECT fldBeatsPerMinute FROM snDatabase WHERE fldTitle = 'Zebra'"), 128);
}

TEST_F(SongsIndexTest, RowStylesByPriorityFrozenAndCategory) {
    // The colour number keeps red in its lowest byte, so 255 is pure red and not blue, as the CL-5
    // check below shows.
    db::updateRows(db(), "snCat1", {{"fldColor", 255}}, "AUID = 5");
    db::updateRows(db(), "snCat1", {{"fldColor", "red"}}, "AUID = 15");
    // The styles are built from the category table, so a colour changed there needs MakeColors to
    // rebuild them and refreshAll to draw the rows again.
    index()->MakeColors();
    index()->MSH->refreshAll();
    EXPECT_EQ(back(rowOf("Waterloo"), 1), QColor(255, 255, 0));  // priority 1
    EXPECT_FALSE(back(rowOf("Mamma Mia"), 1).isValid());         // priority 3: plain
    // Help! has priority 2 and is frozen as well. The frozen style wins, so one look tells that
    // the song is not played automatically, whatever its priority.
    EXPECT_EQ(back(rowOf("Help!"), 2), QColor(0, 255, 255));     // frozen replaces VT-2
    EXPECT_EQ(back(rowOf("Waterloo"), 3), QColor(255, 255, 255));
    EXPECT_EQ(index()->MSH->style("CL-5").foreColor, QColor(255, 0, 0));
    EXPECT_EQ(index()->MSH->style("CL-15").foreColor, QColor(0, 0, 0));  // not a number: black
    EXPECT_EQ(back(rowOf("Waterloo"), 7), QColor(240, 240, 240));
    EXPECT_TRUE(index()->grCat1->hasStyle("CL-5"));
    // A category without a style draws plain.
    db::updateRows(db(), "snDatabase", {{"fldCat1a", 777}}, "fldTitle = 'Zebra'");
    index()->MSH->setCurrentPosition(rowOf("Zebra"), 1);
    // With 0 the current row is read again, so the position has to be set on Zebra first.
    index()->RefreshMSH(0);
    EXPECT_FALSE(back(rowOf("Zebra"), 3).isValid());
}

// Saves a layout with cmdOK and reads it back through ExecSQL. The user's widths are kept, but
// some columns are forced: 19 is shown and 21 hidden whatever the file says.
TEST_F(SongsIndexTest, LayoutRoundTripAndForcedColumns) {
    // A file left by another run would spoil the first checks, which are about a window without a
    // saved layout.
    ASSERT_FALSE(QFile::exists(frmSongs_Index::layoutFile()));
    // No layout yet: the captions come from the pack all the same (never the field names), and
    // the internal columns are hidden.
    EXPECT_EQ(index()->MSH->columnCaption(1), "<FullName>");
    EXPECT_FALSE(index()->MSH->columnCaption(13).isEmpty()) << "a missing key keeps a caption";
    EXPECT_FALSE(index()->MSH->isColumnVisible(22));
    // These two go against the forced state on purpose, and the width does not. After the reload
    // the width must survive and the two must not.
    index()->MSH->setColumnVisible(19, false);
    index()->MSH->setColumnVisible(21, true);
    index()->MSH->setColumnWidth(2, 333);
    index()->cmdOK_Click();
    ASSERT_TRUE(QFile::exists(frmSongs_Index::layoutFile()));
    index()->ExecSQL();
    EXPECT_EQ(index()->MSH->columnWidth(2), 333);
    EXPECT_TRUE(index()->MSH->isColumnVisible(19));
    EXPECT_FALSE(index()->MSH->isColumnVisible(21));
    EXPECT_EQ(index()->MSH->columnCaption(1), "<FullName>");
    EXPECT_EQ(index()->MSH->columnCaption(19), "<Category> 1b");
    EXPECT_FALSE(index()->MSH->isColumnEditable(11));

    // A garbage file takes the failure path: the songs are still listed.
    QFile f(frmSongs_Index::layoutFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a layout");
    // Closed before the search, so that the text is on disk when the layout is read.
    f.close();
    index()->ExecSQL();
    EXPECT_EQ(index()->MSH->rowCount(), 5);
    EXPECT_FALSE(songs::ColorsNeedRefresh());  // set by the failure, cleared by the colour step
    EXPECT_TRUE(index()->MSH->hasStyle("FROZEN"));
}

TEST_F(SongsIndexTest, RefreshAfterTheCardStoredASong) {
    const qint64 added = song("Zappa", "Zoot", {});
    // Given a song's id, the list is searched again and that song becomes the current one. Given
    // 0, as further down, the current row is read again.
    index()->RefreshMSH(double(added));
    EXPECT_EQ(index()->songs.currentSong(), added);
    // One more song is both listed and stored, so 5 / 6 becomes 6 / 7.
    EXPECT_EQ(index()->BrivonTaskBar1->TitleText(), "<SongsDatabase> - 6 / 7 <lblSongCountTitle>");
    db::updateRows(db(), "snDatabase", {{"fldTitle", "Zoot Allures"}}, "AUID = :id",
                   {{":id", added}});
    index()->RefreshMSH(0);  // the current row is the added song
    // The row is looked up by the song's id, because a new title could move the song within its
    // artist.
    EXPECT_EQ(index()->MSH->value(index()->songs.rowOfSong(qint32(added)), 2).toString(),
              "Zoot Allures");
}

// A jump goes through three checks: the user's right, a known key and a window that can be opened.
// The index hides after a jump that succeeded and stays in front otherwise.
TEST_F(SongsIndexTest, JumpsAskTheRightAndEmptyThePreview) {
    index()->show();
    int spots = 0;
    ShellJumps::setOpener("frmSpots_Index", [&](const QVariant&) { ++spots; });
    LocalProperties.SecurityEnabled = 1;
    ClearUser();
    // There is no user and the prompt refuses the login, so the right to open the spots cannot be
    // gained.
    setLoginPrompt([](LoginPromptOutcome&) { return false; });
    index()->JumpTo("SPOTS");
    EXPECT_EQ(spots, 0);
    EXPECT_TRUE(index()->isVisible());

    LocalProperties.SecurityEnabled = 0;
    index()->JumpTo("PLAYLISTS");  // no such window in this build
    EXPECT_TRUE(index()->isVisible());
    // The single box is the one about the absent window, which means that the refused jump before
    // it showed none.
    EXPECT_EQ(boxes.size(), 1);
    index()->JumpTo("SONGS");  // its own key
    EXPECT_TRUE(index()->isVisible());
    index()->JumpTo("SPOTS");
    EXPECT_EQ(spots, 1);
    EXPECT_TRUE(index()->isHidden());
    // A key that is not known calls no opener, so the count stays at one.
    index()->JumpTo("NOSUCHKEY");
    EXPECT_EQ(spots, 1);
}

TEST_F(SongsIndexTest, WindowSizeMenuAndTheGroupStrip) {
    index()->show();
    index()->resize(400, 300);
    // The sizes are read after the events have run, so that the resize has reached the window and
    // its layout. The 400 x 300 asked for is below the smallest size of 850 x 650.
    QApplication::processEvents();
    EXPECT_GE(index()->width(), 850);
    EXPECT_GE(index()->height(), 650);
    index()->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_GT(index()->MSH->width(), 900);
    EXPECT_EQ(index()->menuItem("mnExpandGroups")->text(), "Expand Groups");
    index()->updateMenuState();
    EXPECT_FALSE(index()->menuItem("mnExpandGroups")->isEnabled());
    index()->MSH->clearSelection();
    index()->MSH->selectPosition(1);
    // The second argument adds the row to the selection. Analysing works on one song, so with two
    // selected the item is off, and it comes back with one.
    index()->MSH->selectPosition(2, true);
    index()->updateMenuState();
    EXPECT_FALSE(index()->menuItem("mnAnalyse")->isEnabled());
    index()->MSH->clearSelection();
    index()->MSH->selectPosition(1);
    index()->updateMenuState();
    EXPECT_TRUE(index()->menuItem("mnAnalyse")->isEnabled());
    // Grouping by the first column gives the group commands something to act on. Before this the
    // expand item had to be off.
    index()->grpStrip->groupBy(1);
    index()->updateMenuState();
    EXPECT_TRUE(index()->menuItem("mnCollapseGroups")->isEnabled());
    EXPECT_EQ(index()->grpStrip->prompt(), "<DragHere>");
}

// Applies the flags and properties to several rows at once. Disabling removes rows from the list
// while the command is still working through the selection, so three songs are taken to show that
// none is skipped.
TEST_F(SongsIndexTest, EnableDisableFreezeAndPropertiesOfTheSelection) {
    auto selectTitles = [&](const QStringList& wanted) {
        index()->MSH->clearSelection();
        for (const QString& t : wanted) index()->MSH->selectPosition(rowOf(t), true);
    };
    selectTitles({"Zebra", "Waterloo", "Mamma Mia"});
    index()->SetSelectedFlag("mnDisableCentral");
    EXPECT_EQ(titles(), (QStringList{"Help!", "Believe 100% \"Real\" O'Brien"}));
    // Three songs were disabled here and Thank You was already, which makes four.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldEnabled = 0"), 4);

    selectTitles({"Help!", "Believe 100% \"Real\" O'Brien"});
    index()->SetSelectedFlag("mnDisableOnlyBroadcast");
    EXPECT_EQ(titles().size(), 2);  // frozen songs stay listed
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldEnabledAuto = 0"), 2);
    index()->MakeColors();
    index()->MSH->refreshAll();
    EXPECT_EQ(back(rowOf("Believe 100% \"Real\" O'Brien"), 1), QColor(0, 255, 255));

    index()->chkDisabledSongs->setChecked(true);
    selectTitles({"Zebra"});
    index()->SetSelectedFlag("mnEnableCentral");
    // The list shows disabled songs at this point, so a song that has just been enabled leaves it.
    EXPECT_FALSE(titles().contains("Zebra"));
    // Enabled is stored as -1 and not 1, so SQL has to compare with 0 to tell the two states
    // apart.
    EXPECT_EQ(count("SELECT fldEnabled FROM snDatabase WHERE fldTitle = 'Zebra'"), -1);

    // Properties: add twice, remove every occurrence, clear.
    index()->cmdReset_Click();
    selectTitles({"Zebra", "Help!"});
    ASSERT_TRUE(index()->AddPropertyToSelection("Live"));
    // The same selection serves both calls, as it outlasts the first change. The second call
    // appends the name again.
    ASSERT_TRUE(index()->AddPropertyToSelection("Live"));
    EXPECT_EQ(textOf("SELECT fldProperties FROM snDatabase WHERE fldTitle = 'Zebra'"),
              "|Live|Live|");
    EXPECT_EQ(index()->MSH->value(rowOf("Help!"), 9).toString(), "|Live|Live|");  // the row re-read
    // One removal takes out both occurrences and leaves the text empty.
    ASSERT_TRUE(index()->RemovePropertyFromSelection("Live"));
    EXPECT_EQ(textOf("SELECT fldProperties FROM snDatabase WHERE fldTitle = 'Help!'"), "");
    selectTitles({"Zebra"});
    ASSERT_TRUE(index()->AddPropertyToSelection("Rare"));
    ASSERT_TRUE(index()->ClearSelectionProperties());
    EXPECT_EQ(textOf("SELECT fldProperties FROM snDatabase WHERE fldTitle = 'Zebra'"), "");
    // Mamma Mia was not selected, so its property must have survived the removal of Live and the
    // clearing.
    EXPECT_EQ(textOf("SELECT fldProperties FROM snDatabase WHERE fldTitle = 'Mamma Mia'"),
              "|Live Version|");
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
