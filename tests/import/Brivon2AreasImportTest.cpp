/*
 * Runs the importers of the old commercials, sweepers and playlists against real Jet files and
 * checks what they leave in the station's database. A test turns an SQL script into an .mdb file
 * in a temporary folder, passes its path to an importer or lets the driver open it, and then reads
 * back rows, reported errors and progress captions. ReplaceDatabases, the area flags, the shared
 * source connection and the language dictionary are global state that steers the importers, so the
 * fixture sets or resets what the tests depend on. Order matters in the runs over a whole folder:
 * playlists find their tracks by tags that the song and spot imports have written before them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include "commercials/CommercialsTables.h"
#include "core/Properties.h"
#include "import/DamagedFiles.h"
#include "import/ImportBrivon2.h"
#include "import/ImportBrivon2Areas.h"
#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "import/ProgressWatch.h"
#include "import/frmImportDatabaseWizard.h"
#include "import/frmImport_OldVersionProgress.h"
#include "platform/Clock.h"
#include "platform/OleDate.h"
#include "platform/db/SourceDatabase.h"
#include "support/JetWriter.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace ImportDatabases;

// The second generation's commercials: two companies, two categories, two priorities (stored out
// of order) and the spots of the cases.
const char* const kCommercials = R"(
CREATE TABLE AddCompanys (AUID LONG, AddCompany TEXT(50));
INSERT INTO AddCompanys VALUES (1, 'Ad One');
INSERT INTO AddCompanys VALUES (2, 'Ad Two');
CREATE TABLE Jobs (AUID LONG, Job TEXT(50));
INSERT INTO Jobs VALUES (1, 'Food');
INSERT INTO Jobs VALUES (2, 'Cars');
CREATE TABLE Protereotita (AUID LONG, comment TEXT(50), OrderNumber INTEGER);
INSERT INTO Protereotita VALUES (1, 'Second', 2);
INSERT INTO Protereotita VALUES (2, 'First', 1);
CREATE TABLE ADDS (AUID LONG, title TEXT(50), name TEXT(50), Surname TEXT(50),
    AddCompany TEXT(50), Job TEXT(50), filename TEXT(255), FromDateTime DATETIME,
    ToDateTime DATETIME, Enabled YESNO, A1 TEXT(255), A2 TEXT(255), CutIn DOUBLE, mixtime DOUBLE,
    QuickFadeOut YESNO, Metavalomeno YESNO, RDS TEXT(100), OrderNumber INTEGER, Monday YESNO,
    Tuesday YESNO, Whednesday YESNO, Thursday YESNO, Friday YESNO, Saturday YESNO, Sunday YESNO);
INSERT INTO ADDS VALUES (57, 'Pizza', 'John', 'Doe', 'Ad One', 'Food', 'C:\spots\pizza.mp3',
    '2020-01-01', '2020-12-31', TRUE, '10:00 12:', '00 14:00', 0.5, 29.756, TRUE, FALSE,
    'Pizza now', 2, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE);
INSERT INTO ADDS VALUES (58, 'Short', 'Ann', 'Lee', 'Ad Two', 'Cars', 'a.mp', '2020-01-01',
    '2020-12-31', TRUE, '11:00', NULL, 0, 10, FALSE, FALSE, NULL, 1, TRUE, TRUE, TRUE, TRUE,
    TRUE, TRUE, TRUE);
INSERT INTO ADDS VALUES (59, NULL, 'Ann', 'Lee', 'Ad Two', 'Cars', 'C:\spots\untitled.mp3',
    '2020-01-01', '2020-12-31', TRUE, '11:30', NULL, 0, 10, FALSE, FALSE, NULL, 1, TRUE, TRUE,
    TRUE, TRUE, TRUE, TRUE, TRUE);
INSERT INTO ADDS VALUES (60, 'No day', NULL, NULL, 'Ad Two', 'Cars', 'C:\spots\noday.mp3',
    '2020-01-01', '2020-12-31', FALSE, '10:00', NULL, 1, 11, FALSE, TRUE, NULL, 1, FALSE, FALSE,
    FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO ADDS VALUES (61, 'Sunday', NULL, NULL, 'Ad Two', 'Cars', 'C:\spots\sunday.mp3',
    '2020-01-01', '2020-12-31', TRUE, '10:00 10:00 10:00:00 9:00 ', '16:00:00', 2, 12, FALSE,
    FALSE, NULL, 1, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE);
INSERT INTO ADDS VALUES (62, 'No cues', NULL, NULL, NULL, NULL, 'C:\spots\nocues.mp3',
    '2020-01-01', '2020-12-31', TRUE, '', '', NULL, 12, FALSE, FALSE, NULL, 1, TRUE, FALSE,
    FALSE, FALSE, FALSE, FALSE, FALSE);
)";

// Five sweepers that differ in what the importer has to decide: old kinds 8 and 6, a style and a
// dating, one of the two, names made of stars alone, an empty name, stars around a real name, and
// a Null start. The expected results rest on these exact rows and their order.
const char* const kSweepers = R"(
CREATE TABLE FolowUps (AUID LONG, title TEXT(50), Producer TEXT(50), filename TEXT(255),
    CutIn DOUBLE, mixtime DOUBLE, Enabled YESNO, SongStyle TEXT(50), SongDating TEXT(50),
    SongTitle TEXT(50), Kind INTEGER);
INSERT INTO FolowUps VALUES (1, 'Both', 'Pro', 'C:\sw\both.mp3', 0.25, 20.5, TRUE, 'Dance',
    '90s', 'Rain', 8);
INSERT INTO FolowUps VALUES (2, 'Dating', NULL, 'C:\sw\dating.mp3', 1, 2, NULL, NULL, '90s',
    NULL, 8);
INSERT INTO FolowUps VALUES (3, 'Stars', NULL, 'C:\sw\stars.mp3', 1, 2, FALSE, '*', '**', NULL,
    6);
INSERT INTO FolowUps VALUES (4, 'One', NULL, 'C:\sw\one.mp3', 1, 2, TRUE, 'x', '', NULL, 6);
INSERT INTO FolowUps VALUES (5, 'No cue', NULL, 'C:\sw\nocue.mp3', NULL, 2, TRUE, '*Slow*',
    NULL, NULL, 6);
)";

// Playlists 3 and 7 with tracks of every old kind and broadcast times; playlist 42 is not there.
const char* const kPlaylists = R"(
CREATE TABLE PlaylistNames (AUID LONG, PlayListName TEXT(50), PlaylistMaker TEXT(50),
    Comments TEXT(255), Duration TEXT(20), FromAutomation YESNO);
INSERT INTO PlaylistNames VALUES (3, 'Morning', 'Ann', NULL, '01:00:00', TRUE);
INSERT INTO PlaylistNames VALUES (7, 'Evening', NULL, 'Night', '00:30:00', FALSE);
CREATE TABLE Playlists (AUID LONG, TrackIndex INTEGER, TrackAUID LONG, PlaylistOrder INTEGER,
    PlayListAUID LONG);
INSERT INTO Playlists VALUES (1, 1, 5, 1, 3);
INSERT INTO Playlists VALUES (2, 4, 9, 2, 3);
INSERT INTO Playlists VALUES (3, 3, 15, 3, 3);
INSERT INTO Playlists VALUES (4, 2, 7, 4, 3);
INSERT INTO Playlists VALUES (5, 0, 5, 5, 3);
INSERT INTO Playlists VALUES (6, 5, 5, 6, 3);
INSERT INTO Playlists VALUES (7, 1, 99, 7, 3);
INSERT INTO Playlists VALUES (8, 1, 15, 1, 7);
INSERT INTO Playlists VALUES (9, 1, 5, 1, 42);
INSERT INTO Playlists VALUES (10, 4, 57, 2, 7);
CREATE TABLE PlaylistTimes (AUID LONG, OriginalAUID LONG, BroadcastTime DATETIME,
    RandomOrder YESNO);
INSERT INTO PlaylistTimes VALUES (1, 7, '2021-05-01 10:00:00', TRUE);
INSERT INTO PlaylistTimes VALUES (2, 3, '2021-05-02 11:30:00', FALSE);
INSERT INTO PlaylistTimes VALUES (3, 42, '2021-05-03 12:00:00', FALSE);
INSERT INTO PlaylistTimes VALUES (4, 3, NULL, FALSE);
)";

// Fixture of the three importers. ImportFixture gives the station's database and the error and
// debug logs, ProgressWatch records the captions or cancels at one of them, and m_source holds the
// old files. The default is to append; a test that replaces an area sets ReplaceDatabases itself.
class Brivon2Areas : public ImportFixture, protected ProgressWatch {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        ASSERT_TRUE(m_source.isValid());
        ReplaceDatabases = 0;
        // A volume of 87 is easy to recognise in fldVolume, which shows that the imported rows
        // take it from the properties.
        GenProperties.DefaultVolume = 87;
        // Each caption becomes its own key in angle brackets, so msgMainSpot reads "<msgMainSpot>"
        // in the rows and labels. The checks then do not depend on any translation.
        for (const char* key : {"PleaseWait", "msgDeletingDatabase", "msgRetrievingInformation",
                                "msgMainSpot", "lblPlaylistsTitle", "Phase"})
            LanguageDictionary::instance().add(key, bracket(key));
    }
    // The source connection is shared by the whole program, so a file that a test left open is
    // closed here before its folder goes away with the fixture. The progress window can outlive an
    // import hidden, hence the removal of the top-level windows.
    void TearDown() override {
        ReplaceDatabases = 0;
        SourceConnection().close();
        deleteTopLevelWindows();
        ImportFixture::TearDown();
    }

    QString sourcePath(const QString& name) const { return m_source.filePath(name); }
    // Builds the Jet file in memory from the script and then writes it into the temporary folder.
    // Each step puts its own error text into the failure message.
    void writeJet(const char* script, const QString& name) {
        JetWriter w;
        QString error;
        ASSERT_TRUE(w.runScript(QString::fromUtf8(script), &error)) << error.toStdString();
        ASSERT_TRUE(w.write(sourcePath(name), &error)) << error.toStdString();
    }
    // Returns the first column of every row as text. A Null turns into an empty string, and in SQL
    // a Null joined with || makes the whole line Null, so the queries wrap columns that may be
    // Null in IFNULL(..., '-').
    QStringList texts(const QString& sql, const db::Fields& values = {}) {
        QStringList out;
        db::Query q(db(), sql);
        EXPECT_TRUE(q.exec(values)) << q.error().toStdString();
        while (q.next()) out.append(q.value(0).toString());
        return out;
    }
    // A query without a result fails the test and names its SQL; the caller then gets an invalid
    // QVariant, which reads as 0. A Null column still counts as a result, so a caller can check it
    // with isNull.
    QVariant scalar(const QString& sql, const db::Fields& values = {}) {
        const auto v = db::scalar(db(), sql, values);
        EXPECT_TRUE(v.has_value()) << sql.toStdString();
        return v.value_or(QVariant());
    }


    // Songs, a jingle and a spot file as the earlier importers of the same run leave them.
    void addTaggedItems() {
        // The number in the tag is the item's AUID in the old database, and the playlists find an
        // item through it. Songs carry BN2DBid, jingles and spot files CV2DBid, so the same number
        // can occur in both families without a mix-up.
        m_song5 = addSong({{"fldTitle", "Song 5"},
                           {"fldCodeString", "BN2DBid=5|"},
                           {"fldStartPOS", 1.2},
                           {"fldIntroPos", 8.5},
                           {"fldMixPos", 183.4},
                           {"fldFadePOS", 2},
                           {"fldFadeDUR", 1.5}});
        m_song15 = addSong({{"fldTitle", "Song 15"},
                            {"fldCodeString", "BN2DBid=15|"},
                            {"fldStartPOS", 0.1},
                            {"fldIntroPos", 3.0},
                            {"fldMixPos", 200.0}});
        // Elements_List holds several kinds of element; type 2 is the one in which tracks of the
        // old kind 2 are looked up.
        m_jingle7 = insert("Elements_List", {{"fldElementType", 2},
                                             {"fldTitle", "Jingle 7"},
                                             {"fldCodeString", "CV2DBid=7|"},
                                             {"fldStartPOS", 0.2},
                                             {"fldIntroPos", 1.0},
                                             {"fldMixPos", 9.0}});
        m_spot9 = insert("Com_Files", {{"fldComTitle", "Spot 9"},
                                       {"fldCodeString", "CV2DBid=9|"},
                                       {"fldStartPOS", 0.3},
                                       {"fldMixPos", 20.0},
                                       {"fldFadePOS", 1},
                                       {"fldFadeDUR", 0}});
    }

    QTemporaryDir m_source;
    // The new AUIDs of the tagged items, 0 until addTaggedItems has run.
    qint64 m_song5 = 0, m_song15 = 0, m_jingle7 = 0, m_spot9 = 0;
};

// ---- Commercials ------------------------------------------------------------------------------

TEST_F(Brivon2Areas, SpotsReplacingTheArea) {
    // The old file is written first and the import run once; the rest of the test follows one
    // spot, 'Pizza', through all the tables and uses the other five for the exceptions.
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    // A row in the broadcast log of the spots, to show that replacing the area empties the log as
    // well.
    insert("Com_SpotLog", {{"fldSpotFileRef", 1}});
    ReplaceDatabases = 1;
    watchLabel();
    EXPECT_TRUE(ImportBrivon2SpotsFrom(sourcePath(QStringLiteral("COMMERCIALS.mdb"))));
    // Asking loaded() first keeps instance() from being called when there is no window; no window
    // and a hidden one are equally good.
    EXPECT_FALSE(frmImport_OldVersionProgress::loaded() &&
                 frmImport_OldVersionProgress::instance()->isVisible());
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), 0);

    // Reference rows: the first of each table is the default; priorities in their number's order.
    EXPECT_EQ(
        texts("SELECT fldCompanyName || ':' || fldDefault FROM Com_AddCompanies ORDER BY AUID"),
        QStringList({"Ad One:-1", "Ad Two:0"}));
    // A category with an empty name is left out of the comparison. The default flag is -1 for yes
    // and 0 for no.
    EXPECT_EQ(texts("SELECT fldSpotCategory || ':' || fldDefault FROM Com_Categories "
                    "WHERE fldSpotCategory <> '' ORDER BY AUID"),
              QStringList({"Food:-1", "Cars:0"}));
    // 'First' is the second row of the old table but has order number 1, so it is stored before
    // 'Second'. It alone gets an hour.
    EXPECT_EQ(texts("SELECT fldPriorityTitle || ':' || fldPriority || ':' || IFNULL(fldHourID, "
                    "'-') FROM Com_Priorities ORDER BY AUID"),
              QStringList({"First:1:1", "Second:2:-"}));
    // The old jobs have become categories. Occupations are a fixed list of ten that the importer
    // writes itself, and the names have to match it letter for letter.
    EXPECT_EQ(texts("SELECT fldOccupationName || ':' || fldDefault FROM Com_Occupations ORDER BY "
                    "AUID"),
              QStringList({"General:-1", "Club:0", "Auto-Moto:0", "Movie:0", "Supermaket(s):0",
                           "Cafe:0", "Insurance:0", "Food:0", "Restaurant:0", "Other:0"}));
    const qint64 other = scalar(
                             "SELECT AUID FROM Com_Occupations WHERE fldOccupationName = "
                             "'Other'")
                             .toLongLong();

    // A four-character file name and an empty title give no campaign; Null cues and a Null
    // company are reported and the spot is kept.
    EXPECT_EQ(texts("SELECT fldTitle FROM Com_List ORDER BY AUID"),
              QStringList({"Pizza", "No day", "Sunday", "No cues"}));
    // Fields that have no counterpart in the old table get the same value in all four campaigns.
    // The occupation is 'Other', not the list's default 'General'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List WHERE fldOccupation = :o AND "
                    "fldBroadcastBasis = 1 AND fldOrder = 0 AND fldComType = 0",
                    {{"o", other}}),
              4);
    const QStringList errors = takeErrors();
    EXPECT_EQ(errors.filter("Spot No cues: no start or mix position").size(), 1)
        << errors.join("|").toStdString();
    EXPECT_EQ(errors.filter("Spot No cues: no ad company").size(), 1);
    // Comparing the filtered count with the full one makes sure that no error comes from another
    // routine.
    EXPECT_EQ(errors.filter("in ImportDatabases.ImportBrivon2Spots").size(), errors.size());

    db::Query c(db(), "SELECT * FROM Com_List WHERE fldTitle = 'Pizza'");
    ASSERT_TRUE(c.exec() && c.next());
    const qint64 pizza = c.integer("AUID");
    EXPECT_EQ(c.integer("fldStatus"), 1);
    // The two old time columns are one text cut in the middle of a time: '10:00 12:' and '00
    // 14:00' joined give "10:00 12:00 14:00". Read one by one they would lose 12:00.
    EXPECT_EQ(c.text("fldIndexDisplayTimes"), "10:00 12:00 14:00");
    // Dates are stored as OLE day numbers, so they are compared as doubles and not as text.
    EXPECT_DOUBLE_EQ(c.number("fldStarts"), OleDate::fromParts(2020, 1, 1).value());
    EXPECT_DOUBLE_EQ(c.number("fldExpires"), OleDate::fromParts(2020, 12, 31).value());
    EXPECT_EQ(
        c.integer("fldAddCompanyRef"),
        scalar("SELECT AUID FROM Com_AddCompanies WHERE fldCompanyName = 'Ad One'").toLongLong());
    // The old data names one company per spot, and it serves as advertiser and media shop alike.
    EXPECT_EQ(c.integer("fldMediaShopRef"), c.integer("fldAddCompanyRef"));
    EXPECT_EQ(
        c.integer("fldCategory"),
        scalar("SELECT AUID FROM Com_Categories WHERE fldSpotCategory = 'Food'").toLongLong());
    // The client row is made from the name and surname on the spot itself; the old file has no
    // table of clients.
    EXPECT_EQ(c.integer("fldClientRef"),
              scalar("SELECT AUID FROM Com_Clients WHERE fldName = 'John' AND fldSurname = 'Doe'")
                  .toLongLong());
    c.finish();
    // 'No day' is not enabled in the old table, which gives status 0 where the enabled 'Pizza' has
    // 1.
    EXPECT_EQ(scalar("SELECT fldStatus FROM Com_List WHERE fldTitle = 'No day'").toInt(), 0);
    // A spot without a company keeps a Null reference, not 0, which would look like an AUID.
    EXPECT_TRUE(
        scalar("SELECT fldAddCompanyRef FROM Com_List WHERE fldTitle = 'No cues'").isNull());

    db::Query f(db(), "SELECT * FROM Com_Files WHERE fldReferencedCom = :c");
    // Both the query and the first row are needed before the fields are read, so the two are
    // asserted together.
    ASSERT_TRUE(f.exec({{"c", pizza}}) && f.next());
    const qint64 pizzaFile = f.integer("AUID");
    EXPECT_EQ(f.text("fldFilename"), "C:\\spots\\pizza.mp3");
    EXPECT_DOUBLE_EQ(f.number("fldStartPOS"), 0.5);
    // Positions are rounded to two places: the old mix time 29.756 becomes 29.76, and the duration
    // is 29.76 - 0.5 = 29.26.
    EXPECT_DOUBLE_EQ(f.number("fldMixPos"), 29.76);
    EXPECT_DOUBLE_EQ(f.number("fldDuration"), 29.26);
    // Taken from the old QuickFadeOut, which is TRUE for this spot; 'No day' has FALSE there and
    // gets 0.
    EXPECT_EQ(f.integer("fldFadePOS"), 1);
    EXPECT_EQ(f.integer("fldFadeDUR"), 0);
    EXPECT_EQ(f.integer("fldVolume"), 87);
    EXPECT_EQ(f.integer("fldVariedTime"), 0);
    EXPECT_EQ(f.text("fldAlias"), "Pizza - <msgMainSpot>");
    EXPECT_EQ(f.text("fldComTitle"), "Pizza");
    EXPECT_EQ(f.text("fldRDSText"), "Pizza now");
    // The tag keeps the old AUID, 57. An import of playlists finds the spot file by it.
    EXPECT_EQ(f.text("fldCodeString"), "CV2DBid=57|");
    f.finish();
    // Quick fade: 1 or 0 (a Jet Yes/No is never Null); the varied length as 1/0.
    EXPECT_EQ(texts("SELECT fldCodeString || ':' || fldFadePOS || ':' || fldVariedTime || ':' || "
                    "IFNULL(fldStartPOS, '-') || ':' || IFNULL(fldDuration, '-') FROM Com_Files "
                    "ORDER BY AUID"),
              QStringList({"CV2DBid=57|:1.0:0:0.5:29.26", "CV2DBid=60|:0.0:1:1.0:10.0",
                           "CV2DBid=61|:0.0:0:2.0:10.0", "CV2DBid=62|:0.0:0:-:-"}));

    // Every time of five characters of every old spot has its break; the time base ones from the
    // break-times step, the one that only the spots step reads ("16:00:00") without a position.
    EXPECT_EQ(texts("SELECT CAST(ROUND(fldComBreak * 1440) AS INTEGER) || ':' || "
                    "IFNULL(fldPacketPosition, '-') FROM Com_BreakReference ORDER BY AUID"),
              QStringList({"600:1", "720:1", "840:1", "660:1", "690:1", "960:-"}));
    // Breaks are stored as a fraction of a day, so 10:00 is 600 / 1440. Rounding to whole minutes
    // finds the row even when the fraction is not exact. The old spots 'Short' and the untitled
    // one leave their breaks at 660 and 690 although neither becomes a campaign.
    const auto breakAt = [&](int minute) {
        return scalar("SELECT AUID FROM Com_BreakReference WHERE ROUND(fldComBreak * 1440) = :m",
                      {{"m", minute}})
            .toLongLong();
    };

    // The programming: each time once, on Monday (1900-01-02) and Sunday (1900-01-08).
    db::Query t(db(), "SELECT * FROM Com_ComTimes WHERE ComID = :c ORDER BY AUID");
    ASSERT_TRUE(t.exec({{"c", pizza}}));
    // Each row is reduced to "break@day" so that the whole programming, its order included, can be
    // compared in one step.
    QStringList rows;
    while (t.next()) {
        EXPECT_EQ(t.integer("FileID"), pizzaFile);
        EXPECT_EQ(t.integer("DayRef"), 0);
        EXPECT_EQ(t.integer("PriorityRef"), 2);
        EXPECT_EQ(t.integer("IfBroadcasted"), 0);
        EXPECT_EQ(t.integer("fldEnabled"), 0);
        // A whole number prints without decimals here, "@9"; where SQL builds the text from the
        // same column it reads "@9.0".
        rows.append(QStringLiteral("%1@%2").arg(t.integer("TimeRef")).arg(t.number("DateRef")));
    }
    // Three times on two days give six rows, and both days of one time come before the next time.
    // Monday is day 3 and Sunday day 9.
    EXPECT_EQ(
        rows,
        QStringList(
            {QStringLiteral("%1@3").arg(breakAt(600)), QStringLiteral("%1@9").arg(breakAt(600)),
             QStringLiteral("%1@3").arg(breakAt(720)), QStringLiteral("%1@9").arg(breakAt(720)),
             QStringLiteral("%1@3").arg(breakAt(840)), QStringLiteral("%1@9").arg(breakAt(840))}));
    // Ties the stored 9 to the weekday the rest of the program reads from it: 7, Sunday.
    EXPECT_EQ(Commercials::weekdayOfDateRef(OleDate(9.0)), 7);
    // No weekday: no programming. Sunday only, 10:00 three times and 16:00:00: two rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes t JOIN Com_List l ON l.AUID = t.ComID "
                    "WHERE l.fldTitle = 'No day'"),
              0);
    // The joined times read "10:00 10:00 10:00:00 9:00 16:00:00". The three forms of ten o'clock
    // count once, "9:00" has four characters and is dropped, and "16:00:00" counts as 16:00, so
    // two breaks remain.
    EXPECT_EQ(texts("SELECT t.TimeRef || '@' || t.DateRef FROM Com_ComTimes t JOIN Com_List l ON "
                    "l.AUID = t.ComID WHERE l.fldTitle = 'Sunday' ORDER BY t.AUID"),
              QStringList({QStringLiteral("%1@9.0").arg(breakAt(600)),
                           QStringLiteral("%1@9.0").arg(breakAt(960))}));

    // The captions: every old spot in the break-times step; the running number of the spots
    // step stays on a spot passed over.
    for (const char* label :
         {"<PleaseWait>", "<msgDeletingDatabase>", "<msgRetrievingInformation>", "Spot Time 1\\6",
          "Spot Time 6\\6", "Spot 1\\6", "Spot 2\\6", "Spot 3\\6", "Spot 4\\6"})
        EXPECT_TRUE(m_labels.contains(QString::fromLatin1(label))) << label;
    // Of the six old rows two are passed over, so the numbers go up to 4 while the total in the
    // caption stays 6.
    EXPECT_FALSE(m_labels.contains("Spot 5\\6"));
}

// Without "Replace existing databases" everything is added beside the station's rows, and the
// break times are found by their minute among the shipped half-hour breaks.
TEST_F(Brivon2Areas, SpotsAppendedTwice) {
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    // One company is the default before the import. Each run marks its own first company as
    // default as well, so the number grows by one per run.
    const qint64 defaults = count("SELECT COUNT(*) FROM Com_AddCompanies WHERE fldDefault <> 0");
    ASSERT_EQ(defaults, 1);
    const qint64 occupations = count("SELECT COUNT(*) FROM Com_Occupations");
    // Counted before the runs: the times of the old spots fall on breaks that exist already, and
    // the number has to be the same after both runs.
    const qint64 breaks = count("SELECT COUNT(*) FROM Com_BreakReference");
    // The break at 10:00 must exist exactly once, or finding it by its minute would prove nothing.
    ASSERT_EQ(
        count("SELECT COUNT(*) FROM Com_BreakReference WHERE ROUND(fldComBreak * 1440) = 600"), 1);
    // 11:00 as another writer left it, a hair off the exact fraction: still the 11:00 break.
    exec(
        "UPDATE Com_BreakReference SET fldComBreak = fldComBreak + 1e-9 WHERE "
        "ROUND(fldComBreak * 1440) = 660");
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(ImportBrivon2SpotsFrom(sourcePath(QStringLiteral("COMMERCIALS.mdb"))));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_AddCompanies WHERE fldDefault <> 0"),
                  defaults + run);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Occupations"), occupations + 10 * run);
        // Campaigns are not matched with those of an earlier run: the second run adds the same
        // four again.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List"), 4 * run);
        // 11:00, 12:00, 14:00 and 10:00 are shipped; 16:00 too: no new break.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakReference"), breaks);
    }
    // Two files now carry the same tag, one from each run.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE fldCodeString = 'CV2DBid=57|'"), 2);
    // Priority numbers are unique: those the station has already are refused and reported.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Priorities WHERE fldPriorityTitle = 'First'"), 0);
    // Two priorities are refused in each of the two runs, which makes four errors.
    EXPECT_EQ(takeErrors().filter("Com_Priorities: row not stored").size(), 4);
}

TEST_F(Brivon2Areas, SpotsCancelledKeepWhatWasWritten) {
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    ReplaceDatabases = 1;
    // The cancel comes when this caption is shown, after 'Pizza' has been stored completely.
    cancelAt("Spot 2\\6");
    EXPECT_FALSE(ImportBrivon2SpotsFrom(sourcePath(QStringLiteral("COMMERCIALS.mdb"))));
    EXPECT_EQ(texts("SELECT fldTitle FROM Com_List"), QStringList{"Pizza"});
    // The whole programming of 'Pizza', three times on two days, is kept and not cut short by the
    // cancel.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes"), 6);
    // What was written up to the cancel is committed; an open transaction would still be able to
    // lose it.
    EXPECT_FALSE(db().inTransaction());
    // The window is hidden but still loaded after a cancel. The assertion comes first so that
    // instance() below does not create a new one.
    ASSERT_TRUE(frmImport_OldVersionProgress::loaded());
    EXPECT_FALSE(frmImport_OldVersionProgress::instance()->isVisible());
}

// A spot whose campaign or file the database refuses is passed over whole: nothing of it takes
// the numbers of the spot before.
TEST_F(Brivon2Areas, SpotsRefusedByTheDatabaseArePassedOverWhole) {
    // The triggers refuse one campaign and one file by title. RAISE(ABORT) undoes the single
    // INSERT and leaves the transaction open, so the import can go on with the next spot.
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    exec(
        "CREATE TRIGGER refuse_campaign BEFORE INSERT ON Com_List WHEN NEW.fldTitle = 'No day' "
        "BEGIN SELECT RAISE(ABORT, 'campaign refused'); END");
    exec(
        "CREATE TRIGGER refuse_file BEFORE INSERT ON Com_Files WHEN NEW.fldComTitle = 'Sunday' "
        "BEGIN SELECT RAISE(ABORT, 'file refused'); END");
    ReplaceDatabases = 1;
    EXPECT_TRUE(ImportBrivon2SpotsFrom(sourcePath(QStringLiteral("COMMERCIALS.mdb"))));
    // The campaign is stored before its file, so 'Sunday' stays in the list although its file was
    // refused. 'No day' was refused at the campaign itself and has no row at all.
    EXPECT_EQ(texts("SELECT fldTitle FROM Com_List ORDER BY AUID"),
              QStringList({"Pizza", "Sunday", "No cues"}));
    EXPECT_EQ(texts("SELECT fldComTitle FROM Com_Files ORDER BY AUID"),
              QStringList({"Pizza", "No cues"}));
    // Only the first spot is programmed, on its own campaign and file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes"), 6);
    // Counts the rows whose file belongs to the same campaign. All six have to match; a stale file
    // or campaign number from the spot before would lower the count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes t JOIN Com_Files f ON f.AUID = t.FileID "
                    "WHERE f.fldReferencedCom = t.ComID AND f.fldComTitle = 'Pizza'"),
              6);
    const QStringList errors = takeErrors();
    // The database's own message is passed on in the error, once for each refused row.
    EXPECT_EQ(errors.filter("Com_List: row not stored: campaign refused").size(), 1);
    EXPECT_EQ(errors.filter("Com_Files: row not stored: file refused").size(), 1);
}

// ---- Sweepers ---------------------------------------------------------------------------------

TEST_F(Brivon2Areas, SweepersBesideTheLibrary) {
    // The file is written as Sweepers.mdb and opened as sweepers.MDB, so the importer must find it
    // whatever the case of the letters.
    writeJet(kSweepers, QStringLiteral("Sweepers.mdb"));
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Kept"}});
    // 'Dance' exists before the import and is also a style of the first sweeper; it must be used
    // again and not be added a second time.
    insert("Elements_Sweepers_Categories", {{"fldCategory", "Dance"}});
    watchLabel();
    EXPECT_TRUE(ImportBrivon2FollowUpsFrom(sourcePath(QStringLiteral("sweepers.MDB"))));
    // The first two old rows have kind 8, yet nothing is stored as type 8: all five become type 6.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 8"), 0);
    EXPECT_EQ(texts("SELECT fldTitle FROM Elements_List WHERE fldElementType = 6 ORDER BY AUID"),
              QStringList({"Kept", "Both", "Dating", "Stars", "One", "No cue"}));
    // Existing categories stay and are not doubled; an empty or starred name creates none.
    EXPECT_EQ(texts("SELECT fldCategory FROM Elements_Sweepers_Categories ORDER BY AUID"),
              QStringList({"Not Entered", "Dance", "90s", "x", "Slow"}));
    // Style and dating are joined between bars: 'Dance' and '90s' give "|Dance|90s|", an empty
    // part is left out, and nothing but stars gives an empty text. Stars around a name stay in the
    // properties, "|*Slow*|", while the category is plain 'Slow'. The Null in Enabled reads as
    // status 0.
    EXPECT_EQ(texts("SELECT fldProperties || '#' || fldStatus || '#' || fldComments FROM "
                    "Elements_List WHERE fldElementType = 6 AND fldTitle <> 'Kept' ORDER BY AUID"),
              QStringList({"|Dance|90s|#1#Brivon 2 import for song Rain", "|90s|#0#", "#0#",
                           "|x|#1#", "|*Slow*|#1#"}));

    db::Query q(db(), "SELECT * FROM Elements_List WHERE fldTitle = 'Both'");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_DOUBLE_EQ(q.number("fldStartPOS"), 0.25);
    EXPECT_DOUBLE_EQ(q.number("fldMixPos"), 20.5);
    // The mix position minus the start: 20.5 - 0.25 = 20.25.
    EXPECT_DOUBLE_EQ(q.number("fldDuration"), 20.25);
    // The old table has no intro, so the middle between start and mix is taken: (0.25 + 20.5) / 2
    // = 10.375.
    EXPECT_DOUBLE_EQ(q.number("fldIntroPos"), 10.375);
    EXPECT_EQ(q.text("fldAuthor"), "Pro");
    EXPECT_EQ(q.text("fldFilename"), "C:\\sw\\both.mp3");
    EXPECT_EQ(q.integer("fldVolume"), 87);
    // Sweepers get no tag with their old number, unlike the imported spot files.
    EXPECT_EQ(q.text("fldCodeString"), "");
    EXPECT_EQ(q.integer("fldGenCategory"), 0);
    // Without dates in the old table the sweeper gets a period that is open in practice, and a
    // last broadcast that lies far in the past.
    EXPECT_DOUBLE_EQ(q.number("fldStartDate"), OleDate::fromParts(1990, 1, 1).value());
    EXPECT_DOUBLE_EQ(q.number("fldExpiryDate"), OleDate::fromParts(9999, 12, 31).value());
    EXPECT_DOUBLE_EQ(q.number("fldLastBroadcast"), OleDate::fromParts(1900, 1, 1).value());
    q.finish();
    // A Null start: reported, the mix kept, the rest empty, the sweeper stored.
    EXPECT_EQ(texts("SELECT IFNULL(fldStartPOS, '-') || ':' || fldMixPos || ':' || "
                    "IFNULL(fldDuration, '-') || ':' || IFNULL(fldIntroPos, '-') FROM "
                    "Elements_List WHERE fldTitle = 'No cue'"),
              QStringList{"-:2.0:-:-"});
    // The error names the sweeper by title and by its old AUID, 5.
    EXPECT_EQ(takeErrors().filter("Sweeper No cue (5): no start or mix position").size(), 1);
    // The caption about deleting appears here too, although nothing is replaced in this run.
    for (const char* label : {"<PleaseWait>", "<msgDeletingDatabase>", "<msgRetrievingInformation>",
                              "Sweeper/Voicetrack 1\\5", "Sweeper/Voicetrack 5\\5"})
        EXPECT_TRUE(m_labels.contains(QString::fromLatin1(label))) << label;
}

TEST_F(Brivon2Areas, SweepersReplacedAndCancelled) {
    writeJet(kSweepers, QStringLiteral("Sweepers.mdb"));
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Gone"}});
    // A row of type 8 lies in the same table, but replacing the sweepers must remove the rows of
    // type 6 and leave this one.
    insert("Elements_List", {{"fldElementType", 8}, {"fldTitle", "Voice"}});
    insert("Elements_Sweepers_Categories", {{"fldCategory", "Old"}});
    ReplaceDatabases = 1;
    // Cancelling at the third of five leaves the first two sweepers with their categories. What
    // was replaced does not come back, so 'Gone' and 'Old' are away for good.
    cancelAt("Sweeper/Voicetrack 3\\5");
    EXPECT_FALSE(ImportBrivon2FollowUpsFrom(sourcePath(QStringLiteral("Sweepers.mdb"))));
    EXPECT_EQ(texts("SELECT fldTitle FROM Elements_List WHERE fldElementType IN (6, 8) ORDER BY "
                    "AUID"),
              QStringList({"Voice", "Both", "Dating"}));
    EXPECT_EQ(texts("SELECT fldCategory FROM Elements_Sweepers_Categories ORDER BY AUID"),
              QStringList({"Not Entered", "Dance", "90s"}));
    EXPECT_FALSE(db().inTransaction());
}

// ---- Playlists --------------------------------------------------------------------------------

TEST_F(Brivon2Areas, PlaylistsFindTheirItemsAndTitles) {
    addTaggedItems();
    writeJet(kPlaylists, QStringLiteral("PLAYLISTS.mdb"));
    ReplaceDatabases = 1;
    // Has to disappear, since the area is replaced; the comparison of the titles below would show
    // it.
    insert("Playlists_Titles", {{"fldTitle", "Gone"}});
    watchLabel();
    // Taken before the import as the lower limit for the creation time of the new titles.
    const double before = Clock::nowOle().value();
    EXPECT_TRUE(ImportBrivon2PlaylistsFrom(sourcePath(QStringLiteral("PLAYLISTS.mdb"))));

    db::Query t(db(), "SELECT * FROM Playlists_Titles ORDER BY AUID");
    ASSERT_TRUE(t.exec());
    // From the old playlist number, kept in ANAGNORISI, to the new AUID. The checks below need the
    // new number, which is known only after the import.
    QHash<int, qint64> titles;
    QStringList shown;
    while (t.next()) {
        titles.insert(int(t.integer("ANAGNORISI")), t.integer("AUID"));
        shown.append(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(t.text("fldTitle"), t.text("fldAdminName"), t.text("fldComments"),
                              t.text("fldTotalTime"))
                         .arg(t.integer("fldAutomated")));
        // The slack of 1e-6 day is less than a tenth of a second and absorbs rounding of the
        // stored time.
        EXPECT_GE(t.number("fldCreated"), before - 1e-6);
        // A fraction above 0 shows that the time of day is stored and not the date alone.
        EXPECT_GT(t.number("fldCreated") - std::floor(t.number("fldCreated")), 0.0);
    }
    // The note about the import is appended to the old comment with a space between them. The
    // first playlist has a Null comment, so its text begins with that space.
    EXPECT_EQ(shown, QStringList({"Morning|Ann| Imported by Brivon 2.x|01:00:00|1",
                                  "Evening||Night Imported by Brivon 2.x|00:30:00|0"}));
    ASSERT_EQ(titles.size(), 2);

    // Kinds 1 and 3 are songs, 2 a jingle, 4 a spot file (without intro); 0, 5 and an item
    // without its tag are left out, the order numbers kept.
    db::Query d(db(),
                "SELECT * FROM Playlists_Data WHERE fldPlaylistAUID = :p ORDER BY "
                "fldPlaylistOrder");
    ASSERT_TRUE(d.exec({{"p", titles.value(3)}}));
    QStringList tracks;
    while (d.next()) {
        tracks.append(QStringLiteral("%1:%2:%3")
                          .arg(d.integer("fldPlaylistOrder"))
                          .arg(d.integer("fldTrackIndex"))
                          .arg(d.integer("fldTrackAUID")));
        EXPECT_EQ(d.integer("fldSweeperTimePos"), 0);
        EXPECT_EQ(d.integer("fldRandomOrder"), 0);
        EXPECT_EQ(d.text("fldCodeString"), "");
        // The duration is not in the old playlist; it has to equal mix minus start for every kind
        // of track.
        EXPECT_DOUBLE_EQ(d.number("fldDuration"), d.number("fldMixPos") - d.number("fldStartPOS"));
    }
    // Old kind 3 with number 15 is stored as kind 1, like any other song. Old rows 5 and 6 have
    // the kinds 0 and 5, and row 7 names item 99, which no tag has, so positions 5 to 7 do not
    // appear.
    EXPECT_EQ(tracks, QStringList({QStringLiteral("1:1:%1").arg(m_song5),
                                   QStringLiteral("2:4:%1").arg(m_spot9),
                                   QStringLiteral("3:1:%1").arg(m_song15),
                                   QStringLiteral("4:2:%1").arg(m_jingle7)}));
    // The start, intro, mix and fade values have to be the song's own, copied from the item the
    // tag led to.
    db::Query s(db(), "SELECT * FROM Playlists_Data WHERE fldTrackAUID = :a AND fldTrackIndex = 1");
    ASSERT_TRUE(s.exec({{"a", m_song5}}) && s.next());
    EXPECT_DOUBLE_EQ(s.number("fldStartPOS"), 1.2);
    EXPECT_DOUBLE_EQ(s.number("fldIntroPos"), 8.5);
    EXPECT_DOUBLE_EQ(s.number("fldMixPos"), 183.4);
    EXPECT_DOUBLE_EQ(s.number("fldDuration"), 183.4 - 1.2);
    EXPECT_DOUBLE_EQ(s.number("fldFadePOS"), 2);
    EXPECT_DOUBLE_EQ(s.number("fldFadeDUR"), 1.5);
    s.finish();
    // The spot file follows a song with an intro and has none.
    EXPECT_DOUBLE_EQ(
        scalar("SELECT fldIntroPos FROM Playlists_Data WHERE fldTrackIndex = 4").toDouble(), 0);
    // Playlist 7 also has a spot with the old number 57. No spot file has that tag in this test,
    // so the song is its one track.
    EXPECT_EQ(texts("SELECT fldTrackAUID FROM Playlists_Data WHERE fldPlaylistAUID = :p",
                    {{"p", titles.value(7)}}),
              QStringList{QString::number(m_song15)});

    // Broadcast times point to the new titles; a Null time is reported and the row kept; the
    // orphans of playlist 42 are left out and counted.
    const auto minutes = [](const OleDate& d) { return qint64(std::llround(d.value() * 1440)); };
    // Times are compared in whole minutes because the stored fraction of a day need not be exact.
    // The order is that of the old table: playlist 7 comes before 3, and the row without a time
    // comes last.
    EXPECT_EQ(texts("SELECT OrigAUID || ':' || IFNULL(CAST(ROUND(fldDateTime * 1440) AS INTEGER), "
                    "'-') || ':' || fldRandom || ':' "
                    "|| fldIfInserted || ':' || fldImmediate || ':' || fldLeaveOldPlay || ':' || "
                    "IFNULL(fldDateTimeEnd, '-') FROM Playlists_DateTimes ORDER BY AUID"),
              QStringList({QStringLiteral("%1:%2:1:0:0:0:-")
                               .arg(titles.value(7))
                               .arg(minutes(OleDate::fromParts(2021, 5, 1, 10, 0))),
                           QStringLiteral("%1:%2:0:0:0:0:-")
                               .arg(titles.value(3))
                               .arg(minutes(OleDate::fromParts(2021, 5, 2, 11, 30))),
                           QStringLiteral("%1:-:0:0:0:0:-").arg(titles.value(3))}));
    EXPECT_EQ(takeErrors().filter("Broadcast time 4: no number").size(), 1);
    // The two are the track in old row 9 and the broadcast time in old row 3; both belong to
    // playlist 42.
    EXPECT_TRUE(debugLog().contains("Playlists import: 2 tracks and broadcast times name no"))
        << debugLog().toStdString();
    for (const char* label : {"<PleaseWait>", "<lblPlaylistsTitle> <Phase> 1/3",
                              "<lblPlaylistsTitle> <Phase> 2/3", "<lblPlaylistsTitle> <Phase> 3/3"})
        EXPECT_TRUE(m_labels.contains(QString::fromLatin1(label))) << label;
}

// Appended beside an earlier import of the same playlists: the earlier titles keep their tracks
// and the new tracks take the new titles only.
TEST_F(Brivon2Areas, PlaylistsAppendedBesideAnEarlierImport) {
    addTaggedItems();
    writeJet(kPlaylists, QStringLiteral("PLAYLISTS.mdb"));
    // The earlier title has the same old number, 3, as 'Morning' in the file. Looking titles up by
    // that number alone would find two of them.
    const qint64 earlier = insert("Playlists_Titles", {{"fldTitle", "Earlier"}, {"ANAGNORISI", 3}});
    insert("Playlists_Data", {{"fldPlaylistAUID", earlier},
                              {"fldTrackAUID", m_song15},
                              {"fldTrackIndex", 1},
                              {"fldPlaylistOrder", 1}});
    EXPECT_TRUE(ImportBrivon2PlaylistsFrom(sourcePath(QStringLiteral("PLAYLISTS.mdb"))));
    // The earlier title and the two from the file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 3);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{"p", earlier}}),
        1);
    // The file has broadcast times for its playlist 3; they have to go to the new title and not to
    // the earlier one of the same number.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE OrigAUID = :p", {{"p", earlier}}), 0);
    // One track from before, four of playlist 3 and one of playlist 7.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data"), 1 + 5);
}

TEST_F(Brivon2Areas, PlaylistsEndAtAnEmptyTableOrACancel) {
    addTaggedItems();
    ReplaceDatabases = 1;
    // A result of false marks the case that is cancelled; the three numbers are the rows expected
    // in titles, tracks and broadcast times.
    struct Case {
        const char* name;
        QString script;
        bool result;
        qint64 titles, tracks, times;
    };
    const QString full = QString::fromUtf8(kPlaylists);
    // The pattern runs to the next semicolon, so it also takes statements that span several lines.
    // The table stays in the file, with no rows.
    const QString noTitles =
        QString(full).replace(QRegularExpression("INSERT INTO PlaylistNames[^;]*;"), QString());
    // Including VALUES in the pattern keeps it away from PlaylistNames and PlaylistTimes, whose
    // names begin in a similar way.
    const QString noTracks =
        QString(full).replace(QRegularExpression("INSERT INTO Playlists VALUES[^;]*;"), QString());
    // An empty table ends the import with success, and what would follow is not stored: without
    // titles there are no tracks, and without tracks no broadcast times, although the file has
    // some.
    const Case cases[] = {
        {"no titles", noTitles, true, 0, 0, 0},
        {"no tracks", noTracks, true, 2, 0, 0},
        {"cancelled at the second track", full, false, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Inserted again for every case so that there is an old title to replace; the expected
        // numbers do not include it.
        insert("Playlists_Titles", {{"fldTitle", "Gone"}});
        JetWriter w;
        ASSERT_TRUE(w.runScript(c.script));
        ASSERT_TRUE(w.write(sourcePath("PLAYLISTS.mdb")));
        // The caption is the same for all tracks of this phase. With the 1 given here, one track
        // is stored before the cancel takes effect.
        if (!c.result) cancelAt("<lblPlaylistsTitle> <Phase> 2/3", 1);
        EXPECT_EQ(ImportBrivon2PlaylistsFrom(sourcePath("PLAYLISTS.mdb")), c.result);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), c.titles);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data"), c.tracks);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes"), c.times);
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST_F(Brivon2Areas, RecordTimingsMatchTheWholeTag) {
    addTaggedItems();
    // The tag stands in the middle of other text and repeats number 5, so the lookup has to find
    // it there and choose between two songs.
    insert("snDatabase", {{"fldTitle", "Song 5 again"}, {"fldCodeString", "x|BN2DBid=5|y"}});
    // Of two songs with the same tag the one with the highest AUID is expected, the one added
    // last.
    const qint64 newest = scalar("SELECT MAX(AUID) FROM snDatabase").toLongLong();
    struct Case {
        qint16 kind;
        double number;
        bool found;
        qint32 newKind;
        qint64 auid;
    };
    // Number 1 must not match the song tagged 15, so the closing bar belongs to the comparison.
    // 5.5 must not be cut to 5. Number 5 exists as a song, but kind 2 looks among the jingles and
    // finds nothing. Kinds 0 and 5 have no table to look in.
    const Case cases[] = {
        {1, 5, true, 1, newest},  {3, 15, true, 1, m_song15}, {2, 7, true, 2, m_jingle7},
        {4, 9, true, 4, m_spot9}, {2, 5, false, 2, 0},        {1, 1, false, 1, 0},
        {1, 5.5, false, 1, 0},    {0, 5, false, 0, 0},        {5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.kind).arg(c.number).toStdString());
        qint32 kind = 0;
        // The outputs start at values that no item has. The AUID is handed back as a double as
        // well and is converted for the comparison.
        double start = -1, intro = -1, mix = -1, fadePos = -1, fadeDur = -1, auid = -1;
        EXPECT_EQ(GetRecordTimingsForCV2Import(c.kind, c.number, kind, start, intro, mix, fadePos,
                                               fadeDur, auid),
                  c.found);
        // After a miss the outputs are not compared; the result false is all that a caller is
        // promised here.
        if (c.found) {
            EXPECT_EQ(kind, c.newKind);
            EXPECT_EQ(qint64(auid), c.auid);
        }
    }
}

// ---- What all three share --------------------------------------------------------------------

// A source that cannot be read changes nothing, even with "Replace existing databases".
TEST_F(Brivon2Areas, UnreadableSourcesEmptyNothing) {
    ReplaceDatabases = 1;
    // Something to lose in the areas that would otherwise be empty, so that an emptying would show
    // in the counts.
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Sweeper"}});
    insert("Playlists_Titles", {{"fldTitle", "Playlist"}});
    // One count from each kind of table that the three importers empty or fill.
    const auto state = [&] {
        return QStringList{
            QString::number(count("SELECT COUNT(*) FROM Com_AddCompanies")),
            QString::number(count("SELECT COUNT(*) FROM Com_BreakReference")),
            QString::number(count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 6")),
            QString::number(count("SELECT COUNT(*) FROM Elements_Sweepers_Categories")),
            QString::number(count("SELECT COUNT(*) FROM Playlists_Titles"))};
    };
    const QStringList before = state();
    // Has a Jet file's ending but not its content, so opening it has to fail.
    QFile garbage(sourcePath("garbage.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'z'));
    garbage.close();
    // A valid Jet file with none of the expected tables: it opens, and the importer has to notice
    // for itself that it is the wrong database.
    JetWriter other;
    ASSERT_TRUE(other.runScript("CREATE TABLE Something (AUID LONG);"));
    ASSERT_TRUE(other.write(sourcePath("other.mdb")));
    const std::pair<const char*, bool (*)(const QString&)> importers[] = {
        {"spots", ImportBrivon2SpotsFrom},
        {"sweepers", ImportBrivon2FollowUpsFrom},
        {"playlists", ImportBrivon2PlaylistsFrom}};
    // All nine pairs of importer and file behave alike: failure, unchanged counts and exactly one
    // error. The count of one holds for each pair because takeErrors also clears the list.
    for (const auto& [name, importer] : importers) {
        for (const char* file : {"missing.mdb", "garbage.mdb", "other.mdb"}) {
            SCOPED_TRACE(std::string(name) + " " + file);
            EXPECT_FALSE(importer(sourcePath(file)));
            EXPECT_EQ(state(), before);
            const QStringList errors = takeErrors();
            EXPECT_EQ(errors.size(), 1) << errors.join("|").toStdString();
            EXPECT_FALSE(frmImport_OldVersionProgress::loaded() &&
                         frmImport_OldVersionProgress::instance()->isVisible());
        }
    }
}

// A damaged second-generation file whose list of tables is whole opens, but a table of it cannot
// be read: with "Replace existing databases" the station's area stays exactly as it was, the
// importer fails with the reason, and no imported row is stored.
TEST_F(Brivon2Areas, DamagedTablesChangeNothingEvenWhenReplacing) {
    // Gives the areas rows of their own before the damaged files are tried, so that a lost row
    // shows.
    addTaggedItems();
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "The only sweeper"}});
    insert("Com_List", {{"fldTitle", "Running campaign"}});
    const qint64 playlist = insert("Playlists_Titles", {{"fldTitle", "The playlist"}});
    insert("Playlists_DateTimes", {{"OrigAUID", playlist}, {"fldDateTime", 45000.5}});
    // Lists the AUIDs of each table instead of counting rows, so rows that were deleted and
    // replaced by as many new ones would show as well.
    const auto state = [&] {
        QStringList all;
        for (const char* table :
             {"Elements_List", "Elements_Sweepers_Categories", "Com_List", "Com_Files",
              "Com_AddCompanies", "Com_Categories", "Com_Priorities", "Com_Occupations",
              "Com_BreakReference", "Com_ComTimes", "Playlists_Titles", "Playlists_Data",
              "Playlists_DateTimes"})
            all << QString::fromLatin1(table) + u'=' +
                       texts(QStringLiteral("SELECT group_concat(AUID) FROM %1").arg(table))
                           .join(u',');
        return all;
    };
    const QStringList before = state();
    // The table is given by its position in the script, counted from 1: in the commercials the
    // priorities are 3 and the spots 4. The reason is the table name that the error has to
    // contain.
    struct Case {
        const char* what;
        const char* script;
        const char* file;
        int table;
        Damage damage;
        bool (*importer)(const QString&);
        const char* reason;
    };
    // In some cases tables that can be read come before the damaged one, as with the playlist
    // times, which are third. Even then the readable ones must not have replaced anything.
    const Case cases[] = {
        {"sweepers' rows", kSweepers, "Sweepers.mdb", 1, Damage::Rows, ImportBrivon2FollowUpsFrom,
         "FolowUps"},
        {"spots' definition", kCommercials, "COMMERCIALS.mdb", 4, Damage::Definition,
         ImportBrivon2SpotsFrom, "ADDS"},
        {"spots' rows", kCommercials, "COMMERCIALS.mdb", 4, Damage::Rows, ImportBrivon2SpotsFrom,
         "ADDS"},
        {"priorities' rows", kCommercials, "COMMERCIALS.mdb", 3, Damage::Rows,
         ImportBrivon2SpotsFrom, "Protereotita"},
        {"playlist times' rows", kPlaylists, "PLAYLISTS.mdb", 3, Damage::Rows,
         ImportBrivon2PlaylistsFrom, "PlaylistTimes"},
        {"playlist tracks' definition", kPlaylists, "PLAYLISTS.mdb", 2, Damage::Definition,
         ImportBrivon2PlaylistsFrom, "Playlists"},
    };
    ReplaceDatabases = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases use the same file name, so the file is written anew each time and the
        // damage of the case before is gone.
        writeJet(c.script, QString::fromLatin1(c.file));
        damageJet(sourcePath(QString::fromLatin1(c.file)), c.table, c.damage);
        // Proves that the damaged file still opens. The importer therefore fails on reading the
        // table, which is the case meant here. The check is closed before the importer opens the
        // file.
        db::SourceDatabase check;
        ASSERT_TRUE(check.open(sourcePath(QString::fromLatin1(c.file))))
            << check.lastError().toStdString();
        check.close();
        EXPECT_FALSE(c.importer(sourcePath(QString::fromLatin1(c.file))));
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(db().inTransaction());
        const QStringList errors = takeErrors();
        // Asserted, because the next line reads the first error.
        ASSERT_EQ(errors.size(), 1) << errors.join("|").toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.reason))) << errors[0].toStdString();
        EXPECT_FALSE(frmImport_OldVersionProgress::loaded() &&
                     frmImport_OldVersionProgress::instance()->isVisible());
    }
}

// The disk fills up half-way through an import that replaces the area: everything it did, the
// emptying first, is taken back, and it says so.
TEST_F(Brivon2Areas, AFullDiskHalfWayTakesTheWholeAreaBack) {
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "The only sweeper"}});
    const qint64 playlist = insert("Playlists_Titles", {{"fldTitle", "The playlist"}});
    insert("Playlists_DateTimes", {{"OrigAUID", playlist}, {"fldDateTime", 45000.5}});
    insert("Com_List", {{"fldTitle", "Running campaign"}});
    // Old files larger than the pages the reset frees.
    const QString padding(240, u'x');
    // Working copies of the scripts, which are made longer below; the constants stay as they are
    // for the other tests.
    QString sweepers = QString::fromUtf8(kSweepers), playlists = QString::fromUtf8(kPlaylists),
            commercials = QString::fromUtf8(kCommercials);
    // Four hundred padded rows per area make each import need more pages than the emptying sets
    // free. The numbers begin at 100 and so keep clear of those in the scripts.
    for (int i = 0; i < 400; ++i) {
        sweepers += QStringLiteral(
                        "INSERT INTO FolowUps VALUES (%1, 'Sweeper %1', NULL, "
                        "'C:\\sw\\%2.mp3', 1, 2, TRUE, NULL, NULL, NULL, 6);\n")
                        .arg(100 + i)
                        .arg(padding);
        playlists += QStringLiteral(
                         "INSERT INTO PlaylistNames VALUES (%1, 'List %1 %2', NULL, "
                         "NULL, '01:00:00', FALSE);\n")
                         .arg(100 + i)
                         .arg(padding.left(30));
        commercials += QStringLiteral("INSERT INTO Jobs VALUES (%1, 'Job %1 %2');\n")
                           .arg(100 + i)
                           .arg(padding.left(40));
    }
    // One text over the tables of all three areas, by content: it shows whether the old rows have
    // come back and whether an import has touched a neighbouring area.
    const auto state = [&] {
        return (texts("SELECT group_concat(fldTitle) FROM Elements_List WHERE fldElementType = 6") +
                texts("SELECT group_concat(fldCategory) FROM Elements_Sweepers_Categories") +
                texts("SELECT group_concat(fldTitle) FROM Playlists_Titles") +
                texts("SELECT group_concat(OrigAUID) FROM Playlists_DateTimes") +
                texts("SELECT group_concat(fldTitle) FROM Com_List") +
                texts("SELECT group_concat(fldSpotCategory) FROM Com_Categories"))
            .join(u'|');
    };
    const QString before = state();
    struct Case {
        const char* what;
        QString script;
        const char* file;
        bool (*importer)(const QString&);
        const char* area;
    };
    const Case cases[] = {
        {"sweepers", sweepers, "Sweepers.mdb", ImportBrivon2FollowUpsFrom, "The sweepers"},
        {"playlists", playlists, "PLAYLISTS.mdb", ImportBrivon2PlaylistsFrom,
         "The stored playlists"},
        {"commercials", commercials, "COMMERCIALS.mdb", ImportBrivon2SpotsFrom, "The commercials"},
    };
    ReplaceDatabases = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JetWriter w;
        QString error;
        ASSERT_TRUE(w.runScript(c.script, &error)) << error.toStdString();
        ASSERT_TRUE(w.write(sourcePath(QString::fromLatin1(c.file)), &error))
            << error.toStdString();
        // With the limit set to the present number of pages the database cannot grow. Emptying
        // still works and frees some pages; the inserts use these up and then fail with SQLite's
        // message for a full disk.
        const qint64 pages = scalar("PRAGMA page_count").toLongLong();
        exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        EXPECT_FALSE(c.importer(sourcePath(QString::fromLatin1(c.file))));
        // The limit is lifted before the next case, whose import would otherwise start with the
        // old limit.
        exec("PRAGMA max_page_count = 1073741823");
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(db().inTransaction());
        const QStringList errors = takeErrors();
        // The message has to appear once and name the area in the words given in the case.
        EXPECT_EQ(errors
                      .filter(QStringLiteral("%1 were not imported, and nothing of them was "
                                             "changed")
                                  .arg(QLatin1String(c.area)))
                      .size(),
                  1)
            << errors.join("|").toStdString();
        // The cause reported by SQLite has to reach the user next to the message about the area.
        EXPECT_TRUE(errors.join("|").contains("database or disk is full"))
            << errors.join("|").toStdString();
    }
}

// The three importers as the driver runs them over one folder, after the songs, each over the
// file the driver opened: the playlists find the songs and the spot files of the same run; a
// folder without Sweepers.mdb leaves the sweepers as they were.
TEST_F(Brivon2Areas, FolderImportedAfterTheSongs) {
    addTaggedItems();
    // Without the prepared spot file, a spot in a playlist can come only from the commercials
    // imported in this run.
    exec("DELETE FROM Com_Files");
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    writeJet(kPlaylists, QStringLiteral("PLAYLISTS.mdb"));
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Sweeper"}});
    const qint64 sweepers = count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 6");
    ReplaceDatabases = 1;
    // Fills the function pointers through which the driver calls the importers. They are checked
    // before use because calling a null pointer would end the whole test program.
    InstallBrivon2Importers();
    ASSERT_NE(ImportBrivon2FollowUps, nullptr);
    ASSERT_NE(ImportBrivon2Spots, nullptr);
    ASSERT_NE(ImportBrivon2Playlists, nullptr);
    // Does what the driver does for one area: opens the file on the shared connection, calls the
    // importer, which takes no path, and closes the connection again. With a null file nothing is
    // opened and the importer has to refuse.
    const auto run = [&](const char* file, AreaImporter importer) {
        db::SourceDatabase& source = SourceConnection();
        if (file) {
            EXPECT_TRUE(source.open(sourcePath(QString::fromLatin1(file))));
        }
        const bool done = importer();
        source.close();
        return done;
    };
    EXPECT_FALSE(run(nullptr, ImportBrivon2FollowUps));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 6"), sweepers);
    EXPECT_EQ(takeErrors().filter("The old database was not opened").size(), 1);
    // The spots have to come before the playlists, whose track with the old number 57 looks for
    // the tag that this import writes.
    EXPECT_TRUE(run("COMMERCIALS.mdb", ImportBrivon2Spots));
    EXPECT_TRUE(run("PLAYLISTS.mdb", ImportBrivon2Playlists));
    // Old spot 9 is not in this folder, old spot 57 is.
    EXPECT_EQ(texts("SELECT f.fldCodeString FROM Playlists_Data d JOIN Com_Files f ON f.AUID = "
                    "d.fldTrackAUID WHERE d.fldTrackIndex = 4"),
              QStringList{"CV2DBid=57|"});
    // Song 5 and song 15 in playlist 3, and song 15 again in playlist 7.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 1"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List"), 4);
}

// The wizard's driver over a folder of the old files, the songs first: the playlists find the
// songs and spot files of the same run. The folder has no Sweepers.mdb: the wizard does not
// choose the sweepers and they stay; chosen all the same, they are refused and stay.
const char* const kSongs = R"(
CREATE TABLE SONGS (AUID LONG, name TEXT(50), Surname TEXT(50), title TEXT(100),
    Enabled YESNO, filename TEXT(255), mixtime DOUBLE, CutIn DOUBLE, Intro DOUBLE);
INSERT INTO SONGS VALUES (5, 'Ann', 'Lee', 'Five', TRUE, 'C:\songs\five.mp3', 183.4, 1.2, 8.5);
INSERT INTO SONGS VALUES (15, 'Bob', 'Ray', 'Fifteen', TRUE, 'C:\songs\15.mp3', 200, 0.1, 3);
)";

TEST_F(Brivon2Areas, TheDriverImportsTheFolderAfterTheSongs) {
    writeJet(kSongs, QStringLiteral("Songs.mdb"));
    writeJet(kCommercials, QStringLiteral("COMMERCIALS.mdb"));
    writeJet(kPlaylists, QStringLiteral("PLAYLISTS.mdb"));
    // A sweeper and a category that have to survive both runs of the driver, although the areas
    // are being replaced.
    insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Sweeper"}});
    insert("Elements_Sweepers_Categories", {{"fldCategory", "Kept"}});
    const auto sweepers = [&] {
        return texts("SELECT fldTitle FROM Elements_List WHERE fldElementType = 6") +
               texts("SELECT fldCategory FROM Elements_Sweepers_Categories ORDER BY AUID");
    };
    const QStringList before = sweepers();
    InstallBrivon2Importers();
    QString description;
    // Sets the area flags by the files it finds in the folder. Three of the four are there, so
    // three flags are 1 and the sweepers stay 0.
    frmImportDatabaseWizard::instance()->CheckIfBackupExists(m_source.path(), description);
    EXPECT_EQ(AreaSongs, 1);
    EXPECT_EQ(AreaSpots, 1);
    EXPECT_EQ(AreaPlaylists, 1);
    EXPECT_EQ(AreaSweepers, 0);
    ReplaceDatabases = 1;
    // The driver's result reads the other way round from that of the single importers: false for
    // this run, whose rows are all found below, and true for the failed run further down.
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_EQ(sweepers(), before);
    EXPECT_FALSE(db().inTransaction());

    // The closing bar in the pattern keeps number 5 apart from longer numbers that begin with 5.
    const qint64 five =
        scalar("SELECT AUID FROM snDatabase WHERE fldCodeString LIKE '%BN2DBid=5|%'").toLongLong();
    const qint64 fifteen =
        scalar("SELECT AUID FROM snDatabase WHERE fldCodeString LIKE '%BN2DBid=15|%'").toLongLong();
    const qint64 spot =
        scalar("SELECT AUID FROM Com_Files WHERE fldCodeString = 'CV2DBid=57|'").toLongLong();
    // The product is 0 as soon as one of the three was not found, because a lookup without a
    // result reads as 0.
    ASSERT_GT(five * fifteen * spot, 0);
    // The jingle 7 and the spot 9 of playlist 3 do not exist in this folder, so positions 2 and 4
    // are absent while 1 and 3 keep their numbers.
    EXPECT_EQ(texts("SELECT t.ANAGNORISI || ':' || d.fldPlaylistOrder || ':' || d.fldTrackIndex "
                    "|| ':' || d.fldTrackAUID FROM Playlists_Data d JOIN Playlists_Titles t ON "
                    "t.AUID = d.fldPlaylistAUID ORDER BY t.ANAGNORISI, d.fldPlaylistOrder"),
              QStringList(
                  {QStringLiteral("3:1:1:%1").arg(five), QStringLiteral("3:3:1:%1").arg(fifteen),
                   QStringLiteral("7:1:1:%1").arg(fifteen), QStringLiteral("7:2:4:%1").arg(spot)}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List"), 4);
    // Of the four old broadcast times the one of playlist 42 is left out; the one with a Null time
    // is kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes"), 3);

    // The sweepers chosen without their file: the run fails and nothing of it is kept, the
    // songs it had replaced again among them.
    AreaSweepers = 1;
    // The mark is not in the old file. If the failed run kept its new songs, the title would be
    // gone, or the row with this AUID would be another one.
    exec("UPDATE snDatabase SET fldTitle = 'mine' WHERE AUID = :a", {{"a", five}});
    EXPECT_TRUE(ImportBrivon2Databases(m_source.path()));
    EXPECT_EQ(sweepers(), before);
    const QStringList errors = takeErrors();
    // Two errors name the file, and one of them is the summary of what was not imported.
    EXPECT_EQ(errors.filter("Sweepers.mdb").size(), 2) << errors.join(u'|').toStdString();
    EXPECT_EQ(errors.filter("Not imported: the sweepers (Sweepers.mdb)").size(), 1);
    // The four campaigns of the first run are still there, neither doubled nor removed by the run
    // that failed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List"), 4);
    EXPECT_EQ(texts("SELECT fldTitle FROM snDatabase WHERE AUID = :a", {{"a", five}}),
              QStringList{"mine"});
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
}  // namespace brivon::test
