// Songs and artists in Greek, Cyrillic and accented Latin written by the program and then by the
// stock sqlite3 tool: the tool checks the station as sound before and after its own writes, and
// every lookup of the program finds exactly the right rows, the ASCII neighbours of those names
// included.
#include <QSet>

#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "data/SongsSearchIndex.h"
#include "support/SongLookups.h"
#include "support/StockSqlite.h"

namespace brivon::test {

namespace {

// The texts are UTF-8 literals, so every use has to convert them with fromUtf8.
struct Song {
    const char* artist;
    const char* title;
};

// Accented names stand beside plain ones that begin alike, such as two titles of one artist
// starting with É and with E. A lookup that confuses the two letters, or skips one of them,
// returns the wrong rows.
const Song kSongs[] = {
    {"Dena Voss", "Éclat Nouveau"}, {"Dena Voss", "Echo Park"},
    {"Tomas Hale", "Long Summer"},  {"Μάνος Χατζιδάκις", "Άσπρη Μέρα"},
    {"ΜΆΝΟΣ", "Ωραία Νύχτα"},       {"Ёлка", "Прованс"},
    {"Ёлка", "Около тебя"},         {"Élodie Brun", "Ça Ira"},
    {"Zoë Keating", "Tetrahedral"}, {"Zebra Lane", "Eagle Eye"},
};

}  // namespace

class SongLookupsAfterOutsideWrites : public RetrievalFixture {
protected:
    // The songs of the artist and title as the program looks them up.
    QList<qint64> songsOf(const QString& artist, const QString& title) {
        // The namespace is needed: inside the class the plain name means this method, which hides
        // the free function.
        return test::songsOf(MainConnection(), artist, title);
    }
    QSet<qint64> searchIndexFinds(const QString& text) {
        // The rowid of the search index is the song's AUID, so the result can be compared with the
        // keys that addSong returned.
        db::Query q(MainConnection(), QStringLiteral("SELECT rowid FROM snDatabase_Search WHERE "
                                                     "snDatabase_Search MATCH :p"));
        // A failed query is recorded and the method goes on to return an empty set, so the
        // caller's comparison shows a difference too, unless it expects nothing.
        EXPECT_TRUE(q.exec({{QStringLiteral(":p"), songsSearchPhrase(text)}}))
            << q.error().toStdString();
        QSet<qint64> out;
        while (q.next()) out.insert(q.value(0).toLongLong());
        return out;
    }
    static QSet<qint64> ids(const Recordset& rs) {
        QSet<qint64> out;
        // The AUID must be the first column, as it is in the result of the Identifiers query.
        for (int i = 0; i < rs.recordCount(); ++i) out.insert(rs.recordAt(i).value(0).toLongLong());
        return out;
    }
};

TEST_F(SongLookupsAfterOutsideWrites, EveryToolKeepsTheStationSoundAndTheLookupsRight) {
    // The keys keep the artist and title as first written, even after the tool has renamed a song,
    // so a renamed song is still reached by its old name.
    QMap<QString, qint64> song;  // "artist|title" -> AUID
    for (const Song& s : kSongs)
        song.insert(QString::fromUtf8(s.artist) + u'|' + QString::fromUtf8(s.title),
                    addSong({{"fldARTISTNAME", QString::fromUtf8(s.artist)},
                             {"fldTitle", QString::fromUtf8(s.title)}}));
    for (const char* name : {"Μάνος", "Ёлка", "Élodie", "Zoë", "Dena"})
        insert("snArtists", {{"fldName", QString::fromUtf8(name)}});
    // The program lets go of the file here, so the tool checks and writes it without meeting an
    // open connection.
    MainConnection().close();
    const QString path = mainDatabasePath(m_folder.path());
    ASSERT_EQ(stockIntegrityCheck(path), "ok");

    // The tool changes a title, changes an artist, adds three songs, deletes one, and adds and
    // deletes an artist. The placeholders take the AUIDs of the songs to change, so the statements
    // do not depend on how the tool compares accented text.
    const StockSqliteRun written = runStockSqlite(
        path, QStringLiteral(
                  "UPDATE snDatabase SET fldTitle = 'Éclat Nouveau (Live)' WHERE AUID = %1;"
                  "UPDATE snDatabase SET fldARTISTNAME = 'Ёлка и друзья' WHERE AUID = %2;"
                  "INSERT INTO snDatabase (fldARTISTNAME, fldTitle) VALUES ('Dena Voss', 'Éclat'), "
                  "('Ёлка', 'Выпускной'), ('Άλκηστις', 'Ένα');"
                  "INSERT INTO snArtists (fldName, fldSurname) VALUES ('Άλκηστις', 'Πρωτοψάλτη');"
                  "DELETE FROM snDatabase WHERE AUID = %3;"
                  "DELETE FROM snArtists WHERE fldName = 'Zoë';")
                  .arg(song.value(QStringLiteral("Dena Voss|Éclat Nouveau")))
                  .arg(song.value(QStringLiteral("Ёлка|Около тебя")))
                  .arg(song.value(QStringLiteral("Μάνος Χατζιδάκις|Άσπρη Μέρα"))));
    // Every statement has to succeed; otherwise the expectations below would be tested against
    // data that was never written.
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    ASSERT_EQ(stockIntegrityCheck(path), "ok");

    ASSERT_TRUE(MainConnection().open(path, uiConnectionOptions()));
    // This comes before the first lookup, so that the searches below also cover the rows the tool
    // wrote.
    ASSERT_TRUE(mendSongsSearch(MainConnection()));
    const auto one = [](qint64 id) { return QList<qint64>{id}; };
    const auto key = [&](const char* artist, const char* title) {
        return song.value(QString::fromUtf8(artist) + u'|' + QString::fromUtf8(title));
    };
    // The tool's three songs were added last in one statement, so they hold the three highest keys
    // in the order of its list. If the ten first songs had 1 to 10, the new ones have 11, 12 and
    // 13, and 13 - 2 = 11 is the first of them; the others are that key plus 1 and plus 2.
    const qint64 eclat = db::count(MainConnection(), QStringLiteral("SELECT max(AUID) - 2 FROM "
                                                                    "snDatabase"));
    struct Lookup {
        const char* artist;
        const char* title;
        QList<qint64> expected;
    };
    // A renamed song must be found under its new name and no longer under the old one, and a
    // deleted song not at all. The whole title counts: "Éclat" finds the tool's song and not the
    // longer title that starts with it. Case does not matter, as the Dena Voss entry in capitals
    // shows.
    const Lookup lookups[] = {
        {"Dena Voss", "Éclat Nouveau (Live)", one(key("Dena Voss", "Éclat Nouveau"))},
        {"Dena Voss", "Éclat Nouveau", {}},
        {"Dena Voss", "Éclat", one(eclat)},
        {"DENA VOSS", "echo park", one(key("Dena Voss", "Echo Park"))},
        {"Tomas Hale", "Long Summer", one(key("Tomas Hale", "Long Summer"))},
        {"Ёлка и друзья", "Около тебя", one(key("Ёлка", "Около тебя"))},
        {"Ёлка", "Около тебя", {}},
        {"Ёлка", "Прованс", one(key("Ёлка", "Прованс"))},
        {"Ёлка", "Выпускной", one(eclat + 1)},
        {"Άλκηστις", "Ένα", one(eclat + 2)},
        {"Μάνος Χατζιδάκις", "Άσπρη Μέρα", {}},
        {"ΜΆΝΟΣ", "Ωραία Νύχτα", one(key("ΜΆΝΟΣ", "Ωραία Νύχτα"))},
        {"Élodie Brun", "Ça Ira", one(key("Élodie Brun", "Ça Ira"))},
        {"Zoë Keating", "Tetrahedral", one(key("Zoë Keating", "Tetrahedral"))},
        {"Zebra Lane", "Eagle Eye", one(key("Zebra Lane", "Eagle Eye"))},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(songsOf(QString::fromUtf8(l.artist), QString::fromUtf8(l.title)), l.expected)
            << l.artist << " / " << l.title;

    // The searches, in any case of any alphabet, find the tool's songs too.
    EXPECT_EQ(searchIndexFinds(QStringLiteral("ВЫПУСК")), QSet<qint64>{eclat + 1});
    // Both titles with the accented word are found, the renamed one and the tool's new one, but
    // not the plain "Echo Park".
    EXPECT_EQ(searchIndexFinds(QStringLiteral("éclat")),
              (QSet<qint64>{key("Dena Voss", "Éclat Nouveau"), eclat}));
    SongFilter byArtist;
    // The artist filter matches the start of a name in any case, so the song whose artist the tool
    // made longer is found along with the other two.
    byArtist.artist = QStringLiteral("ёлка");
    EXPECT_EQ(ids(GetSongResults(SongQueryKind::Identifiers, byArtist)),
              (QSet<qint64>{key("Ёлка", "Прованс"), key("Ёлка", "Около тебя"), eclat + 1}));
    // One letter is enough, but it must begin the name: the artist in capitals that has this
    // letter in second place is not found.
    byArtist.artist = QStringLiteral("ά");
    EXPECT_EQ(ids(GetSongResults(SongQueryKind::Identifiers, byArtist)), QSet<qint64>{eclat + 2});
    // SQLite's own LIKE ignores case only for ASCII letters, so this match in Greek capitals
    // depends on what the program's connection adds.
    EXPECT_EQ(db::count(MainConnection(),
                        QStringLiteral("SELECT count(*) FROM snArtists WHERE fldName LIKE :n"),
                        {{QStringLiteral(":n"), QStringLiteral("ΆΛΚΗΣΤΙΣ")}}),
              1);

    // The program's own writes after the tool's keep the file sound for it.
    addSong({{"fldARTISTNAME", QStringLiteral("Ελένη")}, {"fldTitle", QStringLiteral("Εσύ")}});
    // The connection is closed before the last check, so the tool reads the file as the program
    // leaves it.
    MainConnection().close();
    EXPECT_EQ(stockIntegrityCheck(path), "ok");
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace brivon::test
