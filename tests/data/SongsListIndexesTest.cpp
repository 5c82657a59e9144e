// The songs lists page in artist and title order, or in title order, along an index: the shipped
// database has both, a database made before them gets them when it is opened for use, and the
// lists' pages and a song's place in those orders then read the index instead of sorting.
#include "data/RetrievalFixture.h"
#include "data/SongsSearchIndex.h"

namespace brivon::test {

class SongsListIndexes : public RetrievalFixture {
protected:
    bool hasIndex(const char* name) {
        db::Query q(MainConnection(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                     "'index' AND name = :n"));
        return q.exec({{QStringLiteral(":n"), QLatin1String(name)}}) && q.next();
    }
    QString plan(const QString& sql) {
        db::Query q(MainConnection(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList lines;
        if (!q.exec()) return q.error();
        while (q.next()) lines << q.value(3).toString();
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(SongsListIndexes, ADatabaseWithoutThemGetsThemAndTheListsReadThem) {
    EXPECT_TRUE(hasIndex("idx_snDatabase_Artist_Title"));
    EXPECT_TRUE(hasIndex("idx_snDatabase_Title"));
    ASSERT_TRUE(MainConnection().exec(QStringLiteral("DROP INDEX idx_snDatabase_Artist_Title")));
    ASSERT_TRUE(MainConnection().exec(QStringLiteral("DROP INDEX idx_snDatabase_Title")));
    EXPECT_TRUE(ensureSongsListIndexes(MainConnection()));
    EXPECT_TRUE(hasIndex("idx_snDatabase_Artist_Title"));
    EXPECT_TRUE(hasIndex("idx_snDatabase_Title"));
    EXPECT_TRUE(ensureSongsListIndexes(MainConnection()));  // already there: nothing to do

    struct Case {
        const char* order;
        const char* index;
    };
    const Case cases[] = {
        {"ORDER BY fldARTISTNAME, fldTitle, AUID", "idx_snDatabase_Artist_Title"},
        {"ORDER BY fldTitle, AUID", "idx_snDatabase_Title"},
    };
    for (const Case& c : cases) {
        const QString shown =
            plan(QStringLiteral("SELECT * FROM (SELECT AUID, fldARTISTNAME, fldTitle FROM AllSongs "
                                "WHERE fldEnabled <> 0) AS grid_rows ") +
                 QLatin1String(c.order) + QStringLiteral(" LIMIT 500"));
        EXPECT_TRUE(shown.contains(QLatin1String(c.index))) << c.order << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("TEMP B-TREE"))) << c.order;
    }
}

// The songs list of every enabled song (the songs index with no search, its conditions as it
// states them): its count, the count of the rows from a song on, as the grid counts a song's
// place (one range of one term), and its pages read the list's own index, the counts without
// the table's rows and without the artists its view joins; the pages without a sort.
TEST_F(SongsListIndexes, TheSongsListIsCountedFromItsIndexAlone) {
    ASSERT_TRUE(MainConnection().exec(QStringLiteral("DROP INDEX idx_snDatabase_SongsList")));
    EXPECT_TRUE(ensureSongsListIndexes(MainConnection()));
    EXPECT_TRUE(hasIndex("idx_snDatabase_SongsList"));

    const QString list = QStringLiteral(
        "SELECT fldARTISTNAME, fldTITLE, fldCat1a, fldDuration, fldFILENAME, AUID, BPM, fldENABLED, "
        "fldAlbum, fldArtistCode FROM AllSongs WHERE (fldTitle IS NOT NULL OR fldArtistName IS NOT "
        "NULL OR fldAlbum IS NOT NULL) AND fldEnabled <> 0");
    auto counted = [&](const char* where) {
        return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") + list +
               QStringLiteral(") AS grid_rows WHERE ") + QLatin1String(where) +
               QStringLiteral(" LIMIT -1)");
    };
    struct Case {
        QString sql;
        const char* expected;
    };
    const Case cases[] = {
        {counted("1"), "COVERING INDEX idx_snDatabase_SongsList"},
        {counted("\"fldARTISTNAME\" > 'M'"), "COVERING INDEX idx_snDatabase_SongsList"},
        {counted("\"fldARTISTNAME\" = 'M' AND \"fldTITLE\" > 'N'"),
         "COVERING INDEX idx_snDatabase_SongsList"},
        {QStringLiteral("SELECT * FROM (") + list +
             QStringLiteral(") AS grid_rows ORDER BY fldARTISTNAME, fldTITLE, AUID LIMIT 500"),
         "idx_snDatabase_SongsList"},
        {QStringLiteral("SELECT * FROM (") + list +
             QStringLiteral(") AS grid_rows WHERE (fldARTISTNAME, fldTITLE, AUID) > ('M', 'N', 7) "
                            "ORDER BY fldARTISTNAME, fldTITLE, AUID LIMIT 500"),
         "idx_snDatabase_SongsList"},
    };
    for (const Case& c : cases) {
        const QString shown = plan(c.sql);
        EXPECT_TRUE(shown.contains(QLatin1String(c.expected)))
            << c.sql.toStdString() << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("TEMP B-TREE"))) << c.sql.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("snArtists")) ||
                     shown.contains(QLatin1String("SEARCH a ")))
            << c.sql.toStdString() << "\n" << shown.toStdString();
    }
}

TEST_F(SongsListIndexes, AClosedConnectionIsRefused) {
    MainConnection().close();
    EXPECT_FALSE(ensureSongsListIndexes(MainConnection()));
}

}  // namespace brivon::test
