#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "core/MessageBoxes.h"
#include "core/Stations.h"
#include "import/DamagedFiles.h"
#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "import/ProgressWatch.h"
#include "import/frmImport_OldVersionProgress.h"
#include "onair/engine/OnAirServices.h"
#include "platform/OleDate.h"
#include "platform/db/SourceDatabase.h"
#include "shell/PasswordStore.h"
#include "support/JetWriter.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace ImportDatabases;

const double kLastDay = OleDate::fromParts(9999, 12, 31).value();

// Every area flag at once.
void setAreas(qint16 value) {
    for (qint16* f :
         {&AreaSongs, &AreaJingles, &AreaSpots, &AreaSweepers, &AreaForceClocks,
          &AreaInstantJingles, &AreaRDSText, &AreaPlaylists, &AreaVoiceTracks,
          &AreaAutoProgramScheduler, &AreaRebroadcastScheduler, &AreaEvents, &AreaMiscData})
        *f = value;
}

class OldVersionImport : public ImportFixture, protected ProgressWatch {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        ASSERT_TRUE(m_source.isValid());
        setAreas(0);
        CurrentStationPath() = m_folder.path();
        for (const char* key : {"Song", "Artist", "Category", "Property", "lblVocalPresence",
                                "Phase", "lblSpots", "cmdSecurityOptions", "lblFolderPresets",
                                "lblTimeSlotBlocking", "chkJingles", "lblPlaylistsTitle"})
            LanguageDictionary::instance().add(key, bracket(key));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes.append(r);
            return kMsgOk;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        setAreas(0);
        SourceConnection().close();
        deleteTopLevelWindows();
        ImportFixture::TearDown();
    }

    QString sourcePath(const QString& name) const { return m_source.filePath(name); }

    // The previous version's songs as a Jet file: 120 songs (one on the last day, one Null title),
    // their artists, an empty first category list.
    JetWriter songsJet() {
        JetWriter w;
        EXPECT_TRUE(w.addTable(QStringLiteral("SNARTISTS"),
                               {{QStringLiteral("AUID"), JetType::Long},
                                {QStringLiteral("fldName"), JetType::Text, 50}}));
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(w.addRow(QStringLiteral("snArtists"),
                                 {100 + i, QStringLiteral("Artist %1").arg(i)}));
        EXPECT_TRUE(w.addTable(QStringLiteral("snCat1"),
                               {{QStringLiteral("AUID"), JetType::Long},
                                {QStringLiteral("fldCategory"), JetType::Text, 50}}));
        EXPECT_TRUE(w.addTable(QStringLiteral("snDatabase"),
                               {{QStringLiteral("AUID"), JetType::Long},
                                {QStringLiteral("fldArtistCode"), JetType::Long},
                                {QStringLiteral("fldTitle"), JetType::Text, 50},
                                {QStringLiteral("fldEnabled"), JetType::YesNo},
                                {QStringLiteral("fldReleaseDate"), JetType::DateTime},
                                {QStringLiteral("fldBeatsPerMinute"), JetType::Double},
                                {QStringLiteral("fldNotInThisVersion"), JetType::Memo}}));
        for (int i = 1; i <= 120; ++i)
            EXPECT_TRUE(w.addRow(
                QStringLiteral("snDatabase"),
                {1000 + i, 100 + i % 3 + 1,
                 i == 9 ? QVariant() : QVariant(QStringLiteral("Song %1").arg(i)), i % 2 == 0,
                 i == 7 ? kLastDay : OleDate::fromParts(2020, 1, 1).value() + i, 90.5 + i,
                 QStringLiteral("x")}));
        return w;
    }
    void writeJet(const JetWriter& w, const QString& name) {
        QString error;
        ASSERT_TRUE(w.write(sourcePath(name), &error)) << error.toStdString();
    }
    // An SQLite source from the shipped schema, filled by `fill` on its own connection.
    void writeSqlite(const QString& name, const std::function<void(db::Connection&)>& fill) {
        const QString path = sourcePath(name);
        ASSERT_TRUE(QFile::copy(mainDatabasePath(m_folder.path()), path));
        db::Connection c(QStringLiteral("old"));
        ASSERT_TRUE(c.open(path));
        fill(c);
    }
    static void put(db::Connection& c, const QString& table, const db::Fields& row) {
        QString error;
        ASSERT_TRUE(db::insertRow(c, table, row, nullptr, &error)) << error.toStdString();
    }
    QStringList texts(const QString& sql) {
        QStringList out;
        db::Query q(db(), sql);
        EXPECT_TRUE(q.exec()) << q.error().toStdString();
        while (q.next()) out.append(q.value(0).toString());
        return out;
    }


    QTemporaryDir m_source;
    QList<MessageBoxRequest> m_boxes;
};

TEST_F(OldVersionImport, TakesTheFirstCandidateMatchedWithoutCase) {
    JetWriter older;
    ASSERT_TRUE(older.addTable(
        QStringLiteral("snArtists"),
        {{QStringLiteral("AUID"), JetType::Long}, {QStringLiteral("fldName"), JetType::Text, 50}}));
    ASSERT_TRUE(older.addRow(QStringLiteral("snArtists"), {5, QStringLiteral("From BNTN1DB")}));
    writeJet(older, QStringLiteral("BNTN1DB.MDB"));
    writeSqlite(QStringLiteral("bntn2db-v1.mdb"), [](db::Connection& c) {
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM snArtists")));
        put(c, QStringLiteral("snArtists"),
            {{QStringLiteral("AUID"), 6}, {QStringLiteral("fldName"), QStringLiteral("From V1")}});
    });
    AreaSongs = 1;
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(texts(QStringLiteral("SELECT AUID || ':' || fldName FROM snArtists")),
              QStringList{QStringLiteral("6:From V1")});
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(OldVersionImport, NoCandidateShowsTheMessageAndChangesNothing) {
    const qint64 artists = count(QStringLiteral("SELECT COUNT(*) FROM snArtists"));
    const qint64 elements = count(QStringLiteral("SELECT COUNT(*) FROM Elements_List"));
    ASSERT_GT(artists + elements, 0);
    setAreas(1);
    QFile other(sourcePath(QStringLiteral("BNTN2DB.MDB")));  // not one of the four names
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_TRUE(ImportTN1Database(m_source.path()));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral(
        "Brivon could not open the main database to transfer the data. The database might be "
        "corrupted, locked by access or some \r\n Check this problem out and try again\r\nSystem "
        "Returned: ")))
        << m_boxes[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snArtists")), artists);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List")), elements);

    // A file under a candidate's name that is no database: the same message, with the reason.
    QFile bad(sourcePath(QStringLiteral("BNTN1DB-V1.MDB")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'z'));
    bad.close();
    EXPECT_TRUE(ImportTN1Database(m_source.path()));
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_TRUE(m_boxes[1].text.contains(QStringLiteral("neither an SQLite nor a Jet database")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snArtists")), artists);
    EXPECT_FALSE(db().inTransaction());
}

// The station's own Databases folder holds a file of the first candidate's name: the station's
// main database, which the import would empty before copying it.
TEST_F(OldVersionImport, RefusesTheStationsOwnMainDatabase) {
    const qint64 songs = count(QStringLiteral("SELECT COUNT(*) FROM snArtists"));
    AreaSongs = 1;
    EXPECT_TRUE(ImportTN1Database(QFileInfo(mainDatabasePath(m_folder.path())).path()));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("the station's own main database")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snArtists")), songs);
}

// The day-plan presets carry only their keys: the current table has no other column.
TEST_F(OldVersionImport, SchedulerPresetsCarryTheirKeys) {
    JetWriter w;
    ASSERT_TRUE(w.addTable(QStringLiteral("Blocks_Presets"),
                           {{QStringLiteral("AUID"), JetType::Long},
                            {QStringLiteral("fldUnknown"), JetType::Text, 20}}));
    for (int i : {4, 9, 16})
        ASSERT_TRUE(w.addRow(QStringLiteral("Blocks_Presets"), {i, QStringLiteral("x")}));
    writeJet(w, QStringLiteral("BNTN1DB.MDB"));
    insert(QStringLiteral("Blocks_Presets"), {{QStringLiteral("AUID"), 1}});
    AreaAutoProgramScheduler = 1;
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(texts(QStringLiteral("SELECT AUID FROM Blocks_Presets ORDER BY AUID")),
              QStringList({QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("16")}));
    // The source lacks the other scheduler tables: they are reported once each and stay empty.
    EXPECT_EQ(takeErrors().filter(QStringLiteral(": not copied: ")).size(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), 0);
}

TEST_F(OldVersionImport, SongsFromJetKeepKeysReferencesAndDefaults) {
    writeJet(songsJet(), QStringLiteral("BNTN1DB.MDB"));
    const qint64 jingles = count(QStringLiteral("SELECT COUNT(*) FROM Elements_List"));
    insert(QStringLiteral("snMusicBroadcasts"), {{QStringLiteral("SongID"), 1}});
    AreaSongs = 1;
    watchLabel();
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_TRUE(takeErrors().filter(QStringLiteral("snDatabase")).isEmpty());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), 120);
    // Keys and references as in the source: every song's artist is one of the imported ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase s JOIN snArtists a ON a.AUID = "
                                   "s.fldArtistCode WHERE s.AUID BETWEEN 1001 AND 1120")),
              120);
    EXPECT_EQ(texts(QStringLiteral("SELECT fldName FROM snArtists ORDER BY AUID")),
              QStringList({QStringLiteral("Artist 1"), QStringLiteral("Artist 2"),
                           QStringLiteral("Artist 3")}));
    db::Query q(
        db(),
        QStringLiteral("SELECT * FROM snDatabase WHERE AUID IN (1007, 1009, 1010) ORDER BY AUID"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldReleaseDate")), kLastDay);
    EXPECT_EQ(q.integer(QStringLiteral("fldEnabled")), 0);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldNextAvailable")), 2.0);  // the source lacks it
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(QStringLiteral("fldTitle")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("fldEnabled")), -1);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldBeatsPerMinute")), 100.5);
    q.finish();
    // Emptied and not copied: the broadcast history comes with the playlists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snMusicBroadcasts")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snCat1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List")), jingles);  // not ticked

    EXPECT_TRUE(m_labels.contains(QStringLiteral("<Song> 50/120")))
        << m_labels.join(u'|').toStdString();
    EXPECT_TRUE(m_labels.contains(QStringLiteral("<Song> 100/120")));
    auto* progress = frmImport_OldVersionProgress::instance();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->ProgressBar1->value(), 100);
    EXPECT_EQ(progress->ProgressBar1->maximum(), 120);
}

TEST_F(OldVersionImport, EmptyAndMissingTablesCountAsCopied) {
    writeJet(songsJet(), QStringLiteral("BNTN1DB.MDB"));
    ASSERT_TRUE(SourceConnection().open(sourcePath(QStringLiteral("BNTN1DB.MDB"))));
    auto* progress = frmImport_OldVersionProgress::instance();
    progress->setStatus(QStringLiteral("before"));
    exec(QStringLiteral("DELETE FROM snCat1"));
    EXPECT_EQ(CopyTN1Table(QStringLiteral("snCat1"), QStringLiteral("Category1")), kCopyDone);
    EXPECT_EQ(progress->ProgressBar1->maximum(), 2);
    EXPECT_EQ(progress->lblImportProgress->text(), QStringLiteral("before"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snCat1")), 0);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A table the source lacks: skipped and reported once; nothing else happens.
    EXPECT_EQ(CopyTN1Table(QStringLiteral("Com_List"), QStringLiteral("x")), kCopyNotOpened);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Com_List: not copied: ")))
        << errors[0].toStdString();
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(OldVersionImport, RowsTheDatabaseRefusesAreReportedOnceAndTheRestCopied) {
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection& c) {
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM tblRDSReplacements")));
        for (int i = 1; i <= 5; ++i)
            put(c, QStringLiteral("tblRDSReplacements"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("FLDFROMLETTER"), QString(QChar(u'a' + i))},
                 {QStringLiteral("FLDTOLETTER"), QStringLiteral("b")}});
    });
    // The current schema refuses two of them.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblRDSReplacements WHEN NEW.AUID IN (2, 4) "
        "BEGIN SELECT RAISE(ABORT, 'letter refused'); END"));
    ASSERT_TRUE(SourceConnection().open(sourcePath(QStringLiteral("BNTN2DB-V1.MDB"))));
    exec(QStringLiteral("DELETE FROM tblRDSReplacements"));
    EXPECT_EQ(CopyTN1Table(QStringLiteral("tblRDSReplacements"), QStringLiteral("RDS")), kCopyDone);
    EXPECT_EQ(texts(QStringLiteral("SELECT AUID FROM tblRDSReplacements ORDER BY AUID")),
              QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("tblRDSReplacements: 2 of 5 rows not copied: ")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("letter refused")));
    EXPECT_FALSE(db().inTransaction());
}

// A table of more rows than one commit holds, into the songs table with its search index: the rows
// the database refuses are dropped wherever they fall (in the middle of the first batch, in the
// last one), every other row comes in with its values, and the search index holds exactly them.
TEST_F(OldVersionImport, RefusedRowsInTheMiddleOfABatchLeaveTheOthersCopied) {
    constexpr int kRows = 10050;
    const QList<int> refused{600, 10001, 10049};
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection& c) {
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM snDatabase")));
        db::Transaction tx(c);
        db::Query q(c, QStringLiteral("INSERT INTO snDatabase (AUID, fldTitle, fldYear, "
                                      "fldDuration, fldComments, fldARTISTNAME) VALUES (:a, :t, "
                                      ":y, :d, :c, :n)"));
        // Artist names that differ only in case are two names of the search's list.
        const QVariant names[] = {QStringLiteral("abba"), QStringLiteral("ABBA"), QVariant()};
        for (int i = 1; i <= kRows; ++i)
            ASSERT_TRUE(
                q.exec({{QStringLiteral("a"), i * 2},
                        {QStringLiteral("n"), names[i % 3]},
                        {QStringLiteral("t"), QStringLiteral("Τραγούδι %1").arg(i)},
                        {QStringLiteral("y"), i % 7 == 0 ? QVariant() : QVariant(1960 + i % 60)},
                        {QStringLiteral("d"), 100.25 + i},
                        {QStringLiteral("c"), i % 3 == 0 ? QStringLiteral("") : QString()}}))
                << q.error().toStdString();
        ASSERT_TRUE(tx.commit());
    });
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON snDatabase WHEN NEW.AUID IN (1200, 20002, 20098) "
        "BEGIN SELECT RAISE(ABORT, 'song refused'); END"));
    ASSERT_TRUE(SourceConnection().open(sourcePath(QStringLiteral("BNTN2DB-V1.MDB"))));
    exec(QStringLiteral("DELETE FROM snDatabase"));
    EXPECT_EQ(CopyTN1Table(QStringLiteral("snDatabase"), QStringLiteral("Song")), kCopyDone);

    const QString row = QStringLiteral(
        "SELECT AUID||' '||quote(fldTitle)||' '||quote(fldYear)||' '||quote(fldDuration)||' '||"
        "quote(fldComments)||' '||quote(fldEnabled) FROM snDatabase ORDER BY AUID");
    QStringList expected;
    {
        db::Connection c(QStringLiteral("old"));
        ASSERT_TRUE(c.open(sourcePath(QStringLiteral("BNTN2DB-V1.MDB"))));
        db::Query q(c, row);
        ASSERT_TRUE(q.exec());
        while (q.next())
            if (!refused.contains(q.value(0).toString().section(u' ', 0, 0).toInt() / 2))
                expected.append(q.value(0).toString());
    }
    EXPECT_EQ(expected.size(), kRows - refused.size());
    EXPECT_EQ(texts(row), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase_Search")),
              kRows - refused.size());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase_Search s LEFT JOIN "
                                   "snDatabase d ON d.AUID = s.rowid WHERE d.AUID IS NULL")),
              0);
    // Folded for the search as they stand, none left listed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase_Search WHERE "
                                   "snDatabase_Search MATCH 'fldTitle : \"τραγούδι 1\"'")),
              count(QStringLiteral(
                  "SELECT COUNT(*) FROM snDatabase WHERE fldTitle LIKE '%τραγούδι 1%'")));
    EXPECT_GT(count(QStringLiteral(
                  "SELECT COUNT(*) FROM snDatabase WHERE fldTitle LIKE '%τραγούδι 1%'")),
              1000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase_SearchStale")), 0);
    // The search's list of artist names holds the copied songs' names, in the order they came,
    // folded, and the schema's listing trigger is in place again.
    EXPECT_EQ(texts(QStringLiteral("SELECT fldARTISTNAME || '=' || fldFolded FROM "
                                   "snDatabase_SearchArtists WHERE fldARTISTNAME IN ('abba', "
                                   "'ABBA') ORDER BY AUID")),
              QStringList({QStringLiteral("ABBA=abba"), QStringLiteral("abba=abba")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                   "name = 'snDatabase_Search_Insert'")),
              1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("snDatabase: 3 of 10050 rows not copied: ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("song refused")));
    EXPECT_FALSE(db().inTransaction());
    // Nothing of the copy stays behind on the connection (the connection's own fold of the songs
    // search stays).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE name <> "
                                   "'snDatabase_SearchFold'")),
              0);
}

// Cancels at an event point of one table, half-way through it: the run fails and nothing of it
// is kept, neither the tables copied before nor the part of that one.
struct CancelCase {
    const char* name;
    qint16* area;
    const char* label;          // the label when Cancel is clicked
    const char* table;          // half copied when cancelled
    QList<const char*> others;  // the area's other tables
};

class OldVersionCancel : public OldVersionImport,
                         public ::testing::WithParamInterface<CancelCase> {};

TEST_P(OldVersionCancel, TakesTheWholeRunBack) {
    const CancelCase& c = GetParam();
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection& s) {
        for (const char* t : {"snArtists", "snDatabase", "Com_AddCompanies", "Com_Clients",
                              "Com_List", "Com_Files", "Com_SpotLog", "tblSecurityUsers",
                              "tblAudioFilePresets", "TimeSlots_Presets", "Stitcher_Beds"})
            ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        db::Transaction tx(s);
        for (int i = 1; i <= 120; ++i) {
            put(s, QStringLiteral("snDatabase"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("fldTitle"), QStringLiteral("S%1").arg(i)}});
            put(s, QStringLiteral("Com_List"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("fldTitle"), QStringLiteral("C%1").arg(i)}});
            put(s, QStringLiteral("tblAudioFilePresets"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("fldFolderCaption"), QStringLiteral("F%1").arg(i)}});
        }
        for (int i = 1; i <= 3; ++i) {
            put(s, QStringLiteral("snArtists"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("fldName"), QStringLiteral("A%1").arg(i)}});
            put(s, QStringLiteral("Com_AddCompanies"), {{QStringLiteral("AUID"), i}});
            put(s, QStringLiteral("Com_Clients"), {{QStringLiteral("AUID"), i}});
            put(s, QStringLiteral("Com_Files"), {{QStringLiteral("AUID"), i}});
            put(s, QStringLiteral("Com_SpotLog"), {{QStringLiteral("fldSpotFileRef"), i}});
            put(s, QStringLiteral("tblSecurityUsers"),
                {{QStringLiteral("AUID"), i},
                 {QStringLiteral("fldUserName"), QStringLiteral("U%1").arg(i)}});
            put(s, QStringLiteral("TimeSlots_Presets"),
                {{QStringLiteral("fldTitle"), QStringLiteral("T%1").arg(i)}});
        }
        ASSERT_TRUE(tx.commit());
    });
    // What the station had before: kept where the import does not reach.
    exec(QStringLiteral("DELETE FROM TimeSlots_Presets"));
    exec(QStringLiteral("DELETE FROM Stitcher_Beds"));
    insert(QStringLiteral("TimeSlots_Presets"),
           {{QStringLiteral("fldTitle"), QStringLiteral("mine")}});
    insert(QStringLiteral("Stitcher_Beds"),
           {{QStringLiteral("fldFilename"), QStringLiteral("mine.wav")}});
    insert(QStringLiteral("Com_Files"),
           {{QStringLiteral("fldFilename"), QStringLiteral("mine.mp3")}});
    *c.area = 1;
    AreaJingles = 1;  // a later area: never runs after the cancel
    QList<const char*> tables = c.others;
    tables << c.table << "Elements_List";
    const auto rows = [&] {
        QList<qint64> out;
        for (const char* t : tables)
            out << count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        return out;
    };
    const QList<qint64> before = rows();
    m_labels.clear();
    watchLabel();
    cancelAt(QString::fromUtf8(c.label));
    EXPECT_TRUE(ImportTN1Database(m_source.path()));
    EXPECT_TRUE(m_labels.contains(QString::fromUtf8(c.label))) << m_labels.join(u'|').toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(frmImport_OldVersionProgress::instance()->isVisible());
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(m_boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Areas, OldVersionCancel,
    ::testing::Values(CancelCase{"Songs",
                                 &AreaSongs,
                                 "<Song> 50/120",
                                 "snDatabase",
                                 {"snArtists", "snMusicBroadcasts", "Com_List"}},
                      CancelCase{"ComList",
                                 &AreaSpots,
                                 "<lblSpots> <Phase> 6/12 50/120",
                                 "Com_List",
                                 {"Com_AddCompanies", "Com_Clients", "Com_Files", "Com_SpotLog"}},
                      CancelCase{"FolderPresets",
                                 &AreaMiscData,
                                 "<lblFolderPresets> 50/120",
                                 "tblAudioFilePresets",
                                 {"tblSecurityUsers", "TimeSlots_Presets", "Stitcher_Beds"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldVersionImport, ElementAreasLeaveTheOtherTypes) {
    exec(QStringLiteral("DELETE FROM Elements_List"));
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("AUID"), 500},
            {QStringLiteral("fldElementType"), 6},
            {QStringLiteral("fldTitle"), QStringLiteral("my sweeper")}});
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("AUID"), 501},
            {QStringLiteral("fldElementType"), 2},
            {QStringLiteral("fldTitle"), QStringLiteral("my jingle")}});
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("AUID"), 502},
            {QStringLiteral("fldElementType"), 10},
            {QStringLiteral("fldTitle"), QStringLiteral("my event")}});
    JetWriter w;
    ASSERT_TRUE(w.addTable(QStringLiteral("Elements_List"),
                           {{QStringLiteral("AUID"), JetType::Long},
                            {QStringLiteral("fldElementType"), JetType::Integer},
                            {QStringLiteral("fldTitle"), JetType::Text, 50}}));
    ASSERT_TRUE(w.addTable(QStringLiteral("Elements_Jingles_Categories"),
                           {{QStringLiteral("AUID"), JetType::Long},
                            {QStringLiteral("fldCategoryName"), JetType::Text, 50}}));
    ASSERT_TRUE(
        w.addRow(QStringLiteral("Elements_Jingles_Categories"), {7, QStringLiteral("Old IDs")}));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(w.addRow(QStringLiteral("Elements_List"),
                             {10 + i, i % 2 == 0 ? 2 : 6, QStringLiteral("old %1").arg(i)}));
    writeJet(w, QStringLiteral("BNTN1DB-V2.MDB"));
    AreaJingles = 1;
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(texts(QStringLiteral("SELECT AUID || ':' || fldElementType || ':' || fldTitle FROM "
                                   "Elements_List ORDER BY AUID")),
              QStringList({QStringLiteral("12:2:old 2"), QStringLiteral("14:2:old 4"),
                           QStringLiteral("16:2:old 6"), QStringLiteral("500:6:my sweeper"),
                           QStringLiteral("502:10:my event")}));
    EXPECT_EQ(texts(QStringLiteral(
                  "SELECT AUID || ':' || fldCategoryName FROM Elements_Jingles_Categories")),
              QStringList{QStringLiteral("7:Old IDs")});
}

TEST_F(OldVersionImport, AccountsComeInWithHashedPasswords) {
    const QString hashed = PasswordStore::MakeStoredPassword(QStringLiteral("kept"));
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [&](db::Connection& c) {
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM tblSecurityUsers")));
        put(c, QStringLiteral("tblSecurityUsers"),
            {{QStringLiteral("AUID"), 1},
             {QStringLiteral("fldUserName"), QStringLiteral("plain")},
             {QStringLiteral("fldPassword"), QStringLiteral("Secret")}});
        put(c, QStringLiteral("tblSecurityUsers"),
            {{QStringLiteral("AUID"), 2},
             {QStringLiteral("fldUserName"), QStringLiteral("hashed")},
             {QStringLiteral("fldPassword"), hashed}});
        put(c, QStringLiteral("tblSecurityUsers"),
            {{QStringLiteral("AUID"), 3},
             {QStringLiteral("fldUserName"), QStringLiteral("none")},
             {QStringLiteral("fldPassword"), QVariant()}});
    });
    insert(QStringLiteral("tblSecurityUsers"),
           {{QStringLiteral("fldUserName"), QStringLiteral("current")}});
    AreaMiscData = 1;
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(
        texts(QStringLiteral("SELECT fldUserName FROM tblSecurityUsers ORDER BY AUID")),
        QStringList({QStringLiteral("plain"), QStringLiteral("hashed"), QStringLiteral("none")}));
    const QStringList stored =
        texts(QStringLiteral("SELECT IFNULL(fldPassword, '') FROM tblSecurityUsers ORDER BY AUID"));
    ASSERT_EQ(stored.size(), 3);
    EXPECT_TRUE(PasswordStore::IsHashedForm(stored[0]));
    EXPECT_EQ(PasswordStore::Verify(QStringLiteral("secret"), stored[0]),
              PasswordStore::Verdict::Match);
    EXPECT_EQ(stored[1], hashed);
    EXPECT_EQ(stored[2], QString());
    EXPECT_FALSE(debugLog().contains(QStringLiteral("Secret")));
}

// A source that cannot be read to its end, or a disk that fills up half-way, takes the whole
// area back: the station's songs, artists and broadcast history are as they were, the run fails
// and says why.
TEST_F(OldVersionImport, ADamagedSourceOrAFullDiskLeavesTheAreaAsItWas) {
    addSong({{"fldTitle", "The station's song"}});
    insert(QStringLiteral("snArtists"), {{QStringLiteral("fldName"), QStringLiteral("Ours")}});
    insert(QStringLiteral("snMusicBroadcasts"), {{QStringLiteral("SongID"), 1}});
    const auto state = [&] {
        return texts("SELECT group_concat(fldTitle) FROM snDatabase") +
               texts("SELECT group_concat(fldName) FROM snArtists") +
               texts("SELECT COUNT(*) FROM snMusicBroadcasts");
    };
    const QStringList before = state();
    struct Case {
        const char* what;
        bool fullDisk;
        const char* reason;
    };
    const Case cases[] = {
        {"songs' rows page overwritten", false, "snDatabase: not copied"},
        {"the disk full half-way through the songs", true, "database or disk is full"},
    };
    AreaSongs = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(sourcePath(QStringLiteral("BNTN1DB.MDB")));
        QFile::remove(sourcePath(QStringLiteral("BNTN2DB-V1.MDB")));
        if (c.fullDisk) {
            writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection& c) {
                db::Transaction tx(c);
                db::Query q(c, QStringLiteral("INSERT INTO snDatabase (fldTitle, fldComments) "
                                              "VALUES (:t, :c)"));
                for (int i = 1; i <= 3000; ++i)
                    ASSERT_TRUE(q.exec({{QStringLiteral("t"), QStringLiteral("Old song %1").arg(i)},
                                        {QStringLiteral("c"), QString(200, u'c')}}));
                ASSERT_TRUE(tx.commit());
            });
            const qint64 pages = db::scalar(db(), "PRAGMA page_count")->toLongLong();
            exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        } else {
            writeJet(songsJet(), QStringLiteral("BNTN1DB.MDB"));
            damageJet(sourcePath(QStringLiteral("BNTN1DB.MDB")), 2, Damage::Rows);
        }
        EXPECT_TRUE(ImportTN1Database(m_source.path()));
        exec("PRAGMA max_page_count = 1073741823");
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(db().inTransaction());
        const QString errors = takeErrors().join(u'|');
        EXPECT_TRUE(errors.contains(QLatin1String(c.reason))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Nothing of this area was imported or changed")))
            << errors.toStdString();
    }
}

TEST_F(OldVersionImport, AFailingClearingStopsItsAreaAndTheRun) {
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection& c) {
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM Com_AddCompanies")));
        put(c, QStringLiteral("Com_AddCompanies"), {{QStringLiteral("AUID"), 9}});
    });
    exec(QStringLiteral("DELETE FROM Com_AddCompanies"));
    insert(QStringLiteral("Com_AddCompanies"), {{QStringLiteral("AUID"), 1}});
    insert(QStringLiteral("Com_List"),
           {{QStringLiteral("fldTitle"), QStringLiteral("running spot")}});
    const qint64 spots = count(QStringLiteral("SELECT COUNT(*) FROM Com_List"));
    exec(
        QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Com_Clients BEGIN SELECT RAISE(ABORT, "
                       "'in use'); END"));
    const qint64 clocks = count(QStringLiteral("SELECT COUNT(*) FROM tblForceClocks_Names"));
    AreaSpots = 1;
    AreaForceClocks = 1;
    insert(QStringLiteral("Com_Clients"), {{QStringLiteral("AUID"), 3}});
    EXPECT_TRUE(ImportTN1Database(m_source.path()));
    const QStringList errors = takeErrors();
    ASSERT_FALSE(errors.filter(QStringLiteral("in use")).isEmpty());
    // Nothing of the area was emptied or copied, and the next area did not run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Com_List")), spots);
    EXPECT_EQ(texts(QStringLiteral("SELECT AUID FROM Com_AddCompanies")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblForceClocks_Names")), clocks);
    EXPECT_FALSE(db().inTransaction());
}

// --- RDS files ----------------------------------------------------------------------------

struct RdsCase {
    const char* name;
    bool programme;          // the old folder holds RDSPROGRAM.BVN
    bool settings;           // ... and RDS_SET2.bnr
    bool readOnlyProgramme;  // the station's programme file cannot be written
    bool otherStation;       // connected to another station's folder
};

class RdsCopy : public OldVersionImport, public ::testing::WithParamInterface<RdsCase> {};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST_P(RdsCopy, PutsTheFilesInPlaceAndRefreshesTheService) {
    const RdsCase& c = GetParam();
    QTemporaryDir station;
    if (c.otherStation) CurrentStationPath() = station.path();
    const QString programme = CurrentStationPath() + QStringLiteral("/Databases/RDSPROGRAM.BVN");
    const QString settings = App::path() + QStringLiteral("/Databases/RDS_SET2.bnr");
    writeFile(programme, "current programme");
    writeFile(settings, "current settings");
    if (c.readOnlyProgramme) QFile(programme).setPermissions(QFileDevice::ReadOwner);
    if (c.programme) writeFile(sourcePath(QStringLiteral("rdsprogram.bvn")), "old programme");
    if (c.settings) writeFile(sourcePath(QStringLiteral("RDS_SET2.bnr")), "old settings");
    QStringList calls;
    onair::RdsServices saved = onair::onAirServices().rds;
    onair::onAirServices().rds.UpdateList = [&] {
        calls << QStringLiteral("UpdateList:") + readAll(programme);
    };
    onair::onAirServices().rds.FindProperHour = [&] { calls << QStringLiteral("FindProperHour"); };
    CopyRDSFile(m_source.path());
    onair::onAirServices().rds = saved;

    const bool replaced = c.programme && !c.readOnlyProgramme;
    const QByteArray shown = replaced ? "old programme" : "current programme";
    EXPECT_EQ(readAll(programme), shown);
    EXPECT_EQ(readAll(settings),
              c.settings ? QByteArray("old settings") : QByteArray("current settings"));
    EXPECT_EQ(calls, QStringList({QStringLiteral("UpdateList:") + shown,
                                  QStringLiteral("FindProperHour")}));
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_TRUE(m_boxes.isEmpty());
    // Nothing is left beside the files.
    EXPECT_EQ(
        QDir(QFileInfo(programme).path()).entryList({QStringLiteral("RDSPROGRAM*")}, QDir::Files),
        QStringList{QStringLiteral("RDSPROGRAM.BVN")});
    if (c.otherStation) {
        EXPECT_FALSE(QFile::exists(m_folder.path() + QStringLiteral("/Databases/RDSPROGRAM.BVN")));
    }
    QFile(programme).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

INSTANTIATE_TEST_SUITE_P(Cases, RdsCopy,
                         ::testing::Values(RdsCase{"Both", true, true, false, false},
                                           RdsCase{"OnlyProgramme", true, false, false, false},
                                           RdsCase{"Neither", false, false, false, false},
                                           RdsCase{"ReadOnlyProgramme", true, true, true, false},
                                           RdsCase{"OtherStation", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The programme files come with the run's change: a run that failed leaves them as they were.
TEST_F(OldVersionImport, AFailedRdsAreaFailsTheRunAndLeavesTheFiles) {
    writeSqlite(QStringLiteral("BNTN2DB-V1.MDB"), [](db::Connection&) {});
    writeFile(sourcePath(QStringLiteral("RDSPROGRAM.BVN")), "old programme");
    exec(
        QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON tblRDSReplacements BEGIN SELECT "
                       "RAISE(ABORT, 'kept'); END"));
    insert(QStringLiteral("tblRDSReplacements"),
           {{QStringLiteral("FLDFROMLETTER"), QStringLiteral("x")}});
    const QByteArray programme =
        readAll(m_folder.path() + QStringLiteral("/Databases/RDSPROGRAM.BVN"));
    AreaRDSText = 1;
    EXPECT_TRUE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(readAll(m_folder.path() + QStringLiteral("/Databases/RDSPROGRAM.BVN")), programme);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblRDSReplacements")), 1);
    EXPECT_FALSE(takeErrors().filter(QStringLiteral("kept")).isEmpty());

    // Without the fault the same run brings the files.
    exec(QStringLiteral("DROP TRIGGER keep"));
    EXPECT_FALSE(ImportTN1Database(m_source.path()));
    EXPECT_EQ(readAll(m_folder.path() + QStringLiteral("/Databases/RDSPROGRAM.BVN")),
              QByteArray("old programme"));
}

}  // namespace
}  // namespace brivon::test
