// The songs lists page in artist and title order, or in title order, along an index: the shipped
// database has both, a database made before them gets them when it is opened for use, and the
// lists' pages and a song's place in those orders then read the index instead of sorting.
#include "data/RetrievalFixture.h"
#include "data/SongsSearchIndex.h"
#include "support/StockSqlite.h"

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
        EXPECT_TRUE(shown.contains(QLatin1String(c.index))) << c.order << "\n"
                                                            << shown.toStdString();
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
        "SELECT fldARTISTNAME, fldTITLE, fldCat1a, fldDuration, fldFILENAME, AUID, BPM, "
        "fldENABLED, "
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
        EXPECT_TRUE(shown.contains(QLatin1String(c.expected))) << c.sql.toStdString() << "\n"
                                                               << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("TEMP B-TREE"))) << c.sql.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("snArtists")) ||
                     shown.contains(QLatin1String("SEARCH a ")))
            << c.sql.toStdString() << "\n"
            << shown.toStdString();
    }
}

// The songs list's total, told from the table's count less the songs outside the list, is the
// number of its songs over every kind of flag (0, NULL, other numbers, a text) and of missing
// texts, also when the table holds only songs outside it; it reads no song of the list: the
// table's count, the index of the songs not enabled and the NULL prefix of the artists' index.
TEST_F(SongsListIndexes, TheSongsListsTotalReadsNoneOfItsSongs) {
    const QString list = QStringLiteral(
        "SELECT COUNT(*) FROM AllSongs WHERE (fldTitle IS NOT NULL OR fldArtistName IS NOT NULL "
        "OR fldAlbum IS NOT NULL) AND fldEnabled <> 0");
    auto total = [&] { return db::count(MainConnection(), kSongsListTotal); };
    EXPECT_EQ(total(), db::count(MainConnection(), list));
    // Flag, artist, title, album: every song outside the list first, then inside.
    const char* songs[] = {
        "0, 'A', 'T', 'L'",   "NULL, 'A', 'T', 'L'",   "0, NULL, NULL, NULL", "NULL, NULL, NULL, NULL",
        "-1, NULL, NULL, NULL", "1, NULL, NULL, NULL", "0.0, NULL, 'T', NULL", "-1, 'A', 'T', 'L'",
        "-1, NULL, NULL, 'L'", "-1, NULL, 'T', NULL",  "-1, 'A', NULL, NULL", "2, '', '', ''",
        "'yes', 'A', NULL, NULL", "'yes', NULL, NULL, NULL", "-0.5, NULL, 'T', 'L'",
    };
    for (const char* song : songs) {
        ASSERT_TRUE(MainConnection().exec(
            QStringLiteral("INSERT INTO snDatabase (fldEnabled, fldARTISTNAME, fldTitle, fldAlbum) "
                           "VALUES (") +
            QLatin1String(song) + QLatin1Char(')')));
        EXPECT_EQ(total(), db::count(MainConnection(), list)) << "after " << song;
    }
    EXPECT_GT(total(), 0);
    const QString shown = plan(kSongsListTotal);
    EXPECT_FALSE(shown.contains(QLatin1String("SongsList"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("COVERING INDEX idx_snDatabase_Disabled")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("SEARCH snDatabase USING INDEX")))
        << shown.toStdString();
    for (const QString& step : shown.split(QLatin1Char('\n')))
        EXPECT_TRUE(!step.contains(QLatin1String("SCAN snDatabase")) ||
                    step.contains(QLatin1String("COVERING INDEX")))
            << shown.toStdString();
}

// A search whose songs the index gives reads them by key and sorts them where they are few or
// gathered far into the list (an artist's name), and walks the list's index in its order, testing
// each song against them, where they are many and spread over it; the walk's first page reads
// the index without a sort, its count the songs by key.
TEST_F(SongsListIndexes, ASearchWalksTheListsIndexWhereItsSongsAreManyAndSpread) {
    // 12,000 songs: "spread" in every fifth title, "gathered" in the last 2,100 artists' songs
    // (named to sort last), "rare" in 100.
    ASSERT_TRUE(MainConnection().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
        "INSERT INTO snDatabase (fldARTISTNAME, fldTitle, fldEnabled) SELECT "
        "CASE WHEN i % 12000 >= 9900 THEN 'Zz ' ELSE 'Aa ' END || (i * 7919 % 12000), "
        "CASE WHEN i % 5 = 0 THEN 'Spread ' ELSE 'Song ' END || "
        "CASE WHEN i >= 9900 THEN 'gathered ' ELSE '' END || "
        "CASE WHEN i % 120 = 1 THEN 'rare ' ELSE '' END || i, -1 FROM n")));
    struct Case {
        const char* text;
        SongsCandidates expected;
    };
    const Case cases[] = {
        {"spread", SongsCandidates::Walk},
        {"gathered", SongsCandidates::Lookup},
        {"rare", SongsCandidates::Lookup},
        {"nothing", SongsCandidates::Lookup},
    };
    for (const Case& c : cases) {
        const QVariantMap binds{
            {QStringLiteral(":t"), QStringLiteral("%%1%").arg(QLatin1String(c.text))}};
        EXPECT_EQ(
            songsSearchCandidates(MainConnection(), songsSearchPhrase(QString::fromUtf8(c.text)),
                                  QStringLiteral("(fldTitle LIKE :t OR fldARTISTNAME LIKE :t "
                                                 "OR fldAlbum LIKE :t)"),
                                  binds),
            c.expected)
            << c.text;
    }
    const QString select =
        QStringLiteral("SELECT AUID, fldARTISTNAME, fldTitle, fldCat1a FROM AllSongs WHERE ");
    const QString text = QStringLiteral(
        " AND (fldTitle LIKE '%spread%' OR fldARTISTNAME LIKE '%spread%' OR fldAlbum LIKE "
        "'%spread%') AND fldEnabled <> 0");
    const QString bound = QStringLiteral("'\"spread\"'");
    const QString page =
        plan(QStringLiteral("SELECT * FROM (") + select +
             songsSearchCandidatesTest(SongsCandidates::Walk, bound) + text +
             QStringLiteral(" AND ") + kSongsListCondition +
             QStringLiteral(") AS grid_rows ORDER BY fldARTISTNAME, fldTitle, AUID LIMIT 500"));
    EXPECT_TRUE(page.contains(QLatin1String("idx_snDatabase_SongsList"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("TEMP B-TREE"))) << page.toStdString();
    const QString count = plan(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (SELECT AUID FROM ") +
        songsSearchFoundJoin(bound) + QStringLiteral("AllSongs ON AUID = found.searchKey WHERE 1") +
        text + QStringLiteral(") AS grid_rows LIMIT -1)"));
    EXPECT_TRUE(count.contains(QLatin1String("INTEGER PRIMARY KEY"))) << count.toStdString();
    EXPECT_FALSE(count.contains(QLatin1String("SEARCH a "))) << count.toStdString();
}

// A walked search counts its songs from the search index less the songs not enabled, without
// reading the songs or testing their texts: the same count as the songs read by key and tested
// with LIKE, over case, accents, Greek, songs disabled (0 and NULL), texts with broken bytes or
// an overlong form (LIKE reads those as it reads them, and so does the index) and a reserved
// character; texts the index may read otherwise than LIKE are counted by key.
TEST_F(SongsListIndexes, AWalkedSearchCountsTheSameSongsFromTheSearchIndexAlone) {
    ASSERT_TRUE(MainConnection().exec(QStringLiteral("DROP INDEX idx_snDatabase_Disabled")));
    EXPECT_TRUE(ensureSongsListIndexes(MainConnection()));
    EXPECT_TRUE(hasIndex("idx_snDatabase_Disabled"));
    struct Song {
        const char* artist;
        const char* title;  // SQL: a text or an expression
        const char* enabled;
    };
    const Song songs[] = {
        {"Édith", "'Café Noir'", "-1"},
        {"Edith", "'CAFE noir'", "-1"},
        {"ΣΟΦΙΑΣ", "'Νύχτα Στάσου'", "-1"},
        {"σοφιας", "'ΝΥΧΤΑ'", "0"},
        {"Off", "'Café au lait'", "0"},
        {"Unknown", "'Café crème'", "NULL"},
        {"Broken", "CAST(X'4361FF666520626F6F6D' AS TEXT)", "-1"},  // "Ca" FF "fe boom"
        {"Overlong", "CAST(X'612FC0AF6220666C6174' AS TEXT)",
         "-1"},  // "a/" C0 AF "b flat": LIKE reads "a//b flat"
        {"Reserved", "'x' || char(65534) || 'yz café'", "-1"},
        {"Twice", "'café café'", "2"},
    };
    for (const Song& s : songs)
        ASSERT_TRUE(MainConnection().exec(
            QStringLiteral("INSERT INTO snDatabase (fldARTISTNAME, fldTitle, fldEnabled) VALUES "
                           "('%1', %2, %3)")
                .arg(QString::fromUtf8(s.artist), QString::fromUtf8(s.title),
                     QLatin1String(s.enabled))));
    ASSERT_TRUE(MainConnection().exec(
        QStringLiteral("UPDATE snDatabase SET fldEnabled = 0 WHERE fldARTISTNAME = 'Edith'")));
    ASSERT_TRUE(MainConnection().exec(
        QStringLiteral("UPDATE snDatabase SET fldEnabled = -1 WHERE fldARTISTNAME = 'Edith'")));
    auto count = [&](const QString& sql, const QVariantMap& binds) {
        db::Query q(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") +
                                          sql + QStringLiteral(") AS grid_rows LIMIT -1)"));
        db::Fields values;
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            values.append({it.key(), it.value()});
        return q.exec(values) && q.next() ? q.value(0).toLongLong() : -1;
    };
    struct Case {
        const char* text;
        bool alone;
        qint64 songs;
    };
    const Case cases[] = {
        {"café", true, 3},
        {"CAFÉ", true, 3},
        {"cafe", true, 1},
        {"ΝΎΧΤΑ", true, 1},
        {"νυχτα", true, 0},
        {"σοφ", true, 1},
        {"fe boom", true, 1},
        {"a//b", true, 1},
        {"/b f", true, 1},
        {"yz c", true, 1},
        {"lait", true, 0},
        {"crème", true, 0},
        {"x\xEF\xBF\xBEy", false, 1},
        {"\xEF\xBF\xBD"
         "fe",
         false, 0},
    };
    const QString where = QStringLiteral(
        "(fldTitle LIKE :t OR fldARTISTNAME LIKE :t OR fldAlbum LIKE :t) AND fldEnabled <> 0");
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(songsSearchCountsAlone(text), c.alone) << c.text;
        const QVariantMap binds{
            {QStringLiteral(":t"), QStringLiteral("%") + text + QStringLiteral("%")},
            {QStringLiteral(":i"), songsSearchPhrase(text)}};
        const qint64 byKey =
            count(QStringLiteral("SELECT AUID FROM ") + songsSearchFoundJoin(QStringLiteral(":i")) +
                      QStringLiteral("AllSongs ON AUID = found.searchKey WHERE ") + where,
                  binds);
        const qint64 scanned =
            count(QStringLiteral("SELECT AUID FROM AllSongs WHERE ") + where, binds);
        EXPECT_EQ(byKey, c.songs) << c.text;
        EXPECT_EQ(scanned, c.songs) << c.text;
        if (c.alone) {
            EXPECT_EQ(count(songsSearchEnabledKeys(QStringLiteral(":i")), binds), c.songs)
                << c.text;
        }
    }
    const QString shown = plan(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") +
                               songsSearchEnabledKeys(QStringLiteral("'\"cafe\"'")) +
                               QStringLiteral(") AS grid_rows LIMIT -1)"));
    EXPECT_TRUE(shown.contains(QLatin1String("COVERING INDEX idx_snDatabase_Disabled")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("INTEGER PRIMARY KEY"))) << shown.toStdString();
}

// A search of two characters is counted from the search index's trigrams that start with them
// and the index of each field's last two folded characters: the same songs as LIKE over every
// song, for the pair inside a field, at its end, as the whole field, in any case, with accents,
// Greek (final sigma), before a broken byte, a NUL or a quote, in one field or all three, over
// songs disabled (0 and NULL), fields that are NULL or a number, renamed and deleted songs.
TEST_F(SongsListIndexes, ATwoCharacterSearchCountsTheSongsLikeFinds) {
    struct Song {
        const char* artist;  // SQL: a text or an expression
        const char* title;
        const char* album;
        const char* enabled;
    };
    const Song songs[] = {
        {"'Hello'", "'Lo'", "NULL", "-1"},            // the whole title
        {"'Apollo'", "'Slow Down'", "'Solo'", "-1"},  // at the end, inside
        {"'Marlo'", "NULL", "NULL", "-1"},            // the artist's end only
        {"NULL", "NULL", "'LO'", "-1"},               // the album alone
        {"'Xy'", "'Γιος'", "'ΟΣ'", "-1"},             // final sigma, capitals
        {"'Ενός'", "'όσο'", "NULL", "-1"},            // accents kept
        {"'Lo'", "'Lo'", "'Lo'", "0"},                // disabled
        {"'Lo'", "'lo lo'", "NULL", "NULL"},          // neither
        {"'Café'", "'É'", "'fé'", "-1"},
        {"CAST(X'6C6FFF' AS TEXT)", "'l'", "NULL", "-1"},             // "lo" FF
        {"'x' || char(0) || 'lo'", "'lo' || char(0)", "NULL", "-1"},  // the index stops at a NUL
        {"'lo' || char(0) || 'x'", "'a' || char(0) || 'lo w'", "'ab' || char(0)", "-1"},
        {"'lo\"x'", "'o\"'", "NULL", "-1"},
        {"'Old'", "1210", "12", "-1"},  // numbers
        {"'Renamed lo'", "'Gone lo'", "NULL", "-1"},
    };
    for (const Song& s : songs)
        ASSERT_TRUE(MainConnection().exec(
            QStringLiteral("INSERT INTO snDatabase (fldARTISTNAME, fldTitle, fldAlbum, fldEnabled) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(QString::fromUtf8(s.artist), QString::fromUtf8(s.title),
                     QString::fromUtf8(s.album), QLatin1String(s.enabled))));
    ASSERT_TRUE(MainConnection().exec(QStringLiteral(
        "UPDATE snDatabase SET fldARTISTNAME = 'Νέος', fldTitle = 'Xy' WHERE fldARTISTNAME = "
        "'Renamed lo'")));
    ASSERT_TRUE(
        MainConnection().exec(QStringLiteral("DELETE FROM snDatabase WHERE fldTitle = 'Gone lo'")));
    auto count = [&](const QString& sql, const QVariantMap& binds) {
        db::Query q(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") +
                                          sql + QStringLiteral(") AS grid_rows LIMIT -1)"));
        db::Fields values;
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            values.append({it.key(), it.value()});
        EXPECT_TRUE(q.exec(values)) << q.error().toStdString() << "\n" << sql.toStdString();
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const char* fields[] = {"", "fldTitle", "fldARTISTNAME", "fldAlbum"};
    const char* pairs[] = {"lo", "LO", "oW", "ος",  "ΟΣ", "όσ", "ós", "fé",
                           "FE", "é",  "xy", "o\"", "10", "12", "έο", "zq"};
    qint64 found = 0;
    for (const char* field : fields) {
        const QString column = QLatin1String(field);
        const QString test =
            column.isEmpty()
                ? QStringLiteral("(fldTitle LIKE :t OR fldARTISTNAME LIKE :t OR fldAlbum LIKE :t)")
                : column + QStringLiteral(" LIKE :t");
        for (const char* pair : pairs) {
            const QString text = QString::fromUtf8(pair);
            QVariantMap binds{
                {QStringLiteral(":t"), QStringLiteral("%") + text + QStringLiteral("%")}};
            const QString counted = songsSearchPairCount(MainConnection(), text, column, binds);
            const qint64 scanned =
                count(QStringLiteral("SELECT AUID FROM AllSongs WHERE ") + test +
                          QStringLiteral(" AND fldEnabled <> 0 AND ") + kSongsListCondition,
                      binds);
            if (text.size() != 2) {
                EXPECT_TRUE(counted.isEmpty()) << pair;
                continue;
            }
            ASSERT_FALSE(counted.isEmpty()) << pair;
            EXPECT_EQ(count(counted, binds), scanned) << pair << " in " << field;
            found += scanned;
        }
    }
    EXPECT_GT(found, 40);  // not a comparison of empty counts
    // Texts it cannot tell: LIKE counts them.
    QVariantMap binds;
    for (const char* text : {"l%", "_o", "lov", "l", "\xEF\xBF\xBDo"})
        EXPECT_TRUE(
            songsSearchPairCount(MainConnection(), QString::fromUtf8(text), {}, binds).isEmpty())
            << text;
    // The fields' ends are read from their indexes, not from every song nor every end.
    binds.clear();
    const QString shown =
        plan(songsSearchPairCount(MainConnection(), QStringLiteral("lo"), {}, binds)
                 .replace(QStringLiteral(":pairTerms"), QStringLiteral("'\"lo \"'"))
                 .replace(QStringLiteral(":pairTail"), QStringLiteral("'lo'")));
    for (const char* index :
         {"idx_snDatabase_SearchTails_Title", "idx_snDatabase_SearchTails_Artist",
          "idx_snDatabase_SearchTails_Album"})
        EXPECT_TRUE(shown.contains(QLatin1String(index))) << shown.toStdString();
    for (const char* scan : {"SCAN snDatabase", "SCAN t", "SCAN snDatabase_SearchTails"})
        EXPECT_FALSE(shown.split(QLatin1Char('\n')).contains(QLatin1String(scan)))
            << scan << "\n" << shown.toStdString();
}

// A database an earlier build made holds indexes and triggers of snDatabase that call the
// program's own fold, which stock tools lack: they are taken out when the database is opened for
// use, and the stock tool then checks and writes it.
TEST_F(SongsListIndexes, TheFoldsOfAnEarlierBuildAreTakenOut) {
    for (const char* sql :
         {"CREATE INDEX idx_snDatabase_TitleTail ON snDatabase (textfoldtail(fldTitle))",
          "CREATE TRIGGER snDatabase_OldFold AFTER UPDATE OF fldAlbum ON snDatabase BEGIN "
          "UPDATE snDatabase_SearchTails SET fldAlbum = textfoldtail(NEW.fldAlbum) WHERE AUID = "
          "NEW.AUID; END"})
        ASSERT_TRUE(MainConnection().exec(QLatin1String(sql))) << sql;
    const qint64 song = addSong({{"fldTitle", "Ωραία"}, {"fldAlbum", "Νύχτα"}});
    MainConnection().close();
    const QString path = mainDatabasePath(m_folder.path());
    EXPECT_NE(stockIntegrityCheck(path), "ok");

    ASSERT_TRUE(MainConnection().open(path));
    EXPECT_TRUE(ensureSongsListIndexes(MainConnection()));
    EXPECT_FALSE(hasIndex("idx_snDatabase_TitleTail"));
    EXPECT_EQ(db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                                         "sql LIKE '%textfold%'")),
              0);
    // The shipped search objects stay.
    EXPECT_TRUE(hasIndex("idx_snDatabase_SearchTails_Title"));
    EXPECT_TRUE(songsSearchUsable(MainConnection()));
    MainConnection().close();
    EXPECT_EQ(stockIntegrityCheck(path), "ok");
    const StockSqliteRun run = runStockSqlite(
        path, QStringLiteral("UPDATE snDatabase SET fldAlbum = 'Μέρα' WHERE AUID = %1;").arg(song));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors.toStdString(), "");
}

TEST_F(SongsListIndexes, AClosedConnectionIsRefused) {
    MainConnection().close();
    EXPECT_FALSE(ensureSongsListIndexes(MainConnection()));
}

}  // namespace brivon::test
