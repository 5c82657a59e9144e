/*
 * Builds the data the benches run on, in three steps whose order matters: the shipped file is
 * copied, the connection opened on the copy is filled with artists and songs, and keys are then
 * drawn from the filled table. The random generators start from fixed seeds or from an artist's
 * number, never from the clock. The library sizes for scale benches come separately, from the
 * environment.
 */
#include "BenchSongs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::bench {

namespace {

const char* kWords[] = {"Love",   "Night",  "Dance", "Heart",  "Summer", "Rain",  "Fire",
                        "Dream",  "Blue",   "Road",  "Άνοιξη", "Αγάπη",  "Νύχτα", "Θάλασσα",
                        "Καρδιά", "Όνειρο", "Φως",   "Δρόμος", "Élan",   "Über",  "Mañana",
                        "Song",   "Time",   "Light", "Home",   "Stars",  "Ήλιος", "Ζωή"};
const char* kFirst[] = {"Maria",  "Nikos",    "Γιώργος", "Μαρία", "Άννα",  "John",
                        "Élodie", "Δημήτρης", "Κώστας",  "Sarah", "Ελένη", "Paul"};
const char* kLast[] = {"Papadopoulos", "Smith", "Παπαδάκης",   "Νικολάου", "Brown",   "Dubois",
                       "Ιωάννου",      "Jones", "Μαρκόπουλος", "Garcia",   "Αλεξίου", "Miller"};
const char* kProperties[] = {"|Rock|", "|Soft Rock|", "|Live|Rock|", "|Acoustic|", "", "|Live|"};
const char* kAlbums[] = {"Greatest Hits", "Live", "Άλμπουμ", "Singles", ""};

// N is deduced from the array, so a list can grow without a count to update; the index drawn is 0
// to N - 1. A changed length does change which entries the same seed picks.
template <size_t N>
QString pick(QRandomGenerator& r, const char* (&list)[N]) {
    return QString::fromUtf8(list[r.bounded(static_cast<int>(N))]);
}

}  // namespace

QString CopyShippedMainDatabase(const QTemporaryDir& folder, bool databasesFolder) {
    const QString shipped = QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB");
    QString target = folder.path();
    if (databasesFolder) {
        target += QStringLiteral("/Databases");
        QDir().mkpath(target);
    }
    target += QStringLiteral("/BNTN2DB-V1.MDB");
    // QFile::copy does not overwrite, so a second call with the same folder and flag fails and
    // returns an empty path.
    if (!QFile::copy(shipped, target)) {
        std::fprintf(stderr, "cannot copy %s (build the databases first)\n", qPrintable(shipped));
        return {};
    }
    return target;
}

bool FillBenchSongs(db::Connection& c, int songs) {
    QRandomGenerator r(42);
    db::Transaction t(c);
    // The artists the songs point at, so that the songs-with-artists view joins real rows.
    db::Query artists(c, QStringLiteral("INSERT INTO snArtists (AUID, fldName, fldSurname) VALUES (:id, :n, :s)"));
    for (int a = 0; a < kBenchArtists; ++a) {
        // Seeded with the artist's own number, so that an artist's names do not depend on how many
        // were made before.
        QRandomGenerator ar(a);
        const QString first = pick(ar, kFirst);
        if (!artists.exec({{"id", a + 2}, {"n", first}, {"s", pick(ar, kLast)}})) {
            std::fprintf(stderr, "%s\n", qPrintable(artists.error()));
            return false;
        }
    }
    db::Query insert(
        c, QStringLiteral(
               "INSERT INTO snDatabase (fldArtistCode, fldARTISTNAME, fldTitle, fldAlbum, fldCat1a, fldCat1b, "
               "fldCat1c, fldCat2, fldCat3, fldVocalPresent, fldYear, fldPriority, fldBeatsPerMinute, "
               "fldProperties, fldEnabled, fldEnabledAuto, fldDuration, fldIntroPos, fldFilename) VALUES "
               "(:a, :an, :t, :al, :c1a, :c1b, :c1c, :c2, :c3, :v, :y, :p, :b, :pr, :e, :ea, :d, :i, :f)"));
    // The draws below use bounded(9), which must stay equal to the number of entries here.
    const int cat1[] = {5, 15, 20, 25, 30, 35, 40, 45, 50};
    for (int i = 0; i < songs; ++i) {
        const int artist = r.bounded(kBenchArtists);
        // The same seed for the same artist gives all their songs one name, without a query; the
        // number added to it keeps two artists with equal names apart.
        QRandomGenerator ar(artist);
        const QString artistName = pick(ar, kFirst) + ' ' + pick(ar, kLast) + ' ' + QString::number(artist);
        const QString title = pick(r, kWords) + ' ' + pick(r, kWords).toLower() + ' ' + pick(r, kWords) + ' ' +
                              QString::number(i);
        // The +2 matches the AUID given to the artists above: artist 0 is row 2, artist 4999 is
        // row 5001. The upper bound of each draw is excluded, so c2 runs from 5 to 40 and the year
        // from 1960 to 2024. The entries share r and are evaluated in the order written: adding,
        // removing or moving a draw changes the songs that follow.
        insert.bind({{"a", artist + 2},
                     {"an", artistName},
                     {"t", title},
                     {"al", pick(r, kAlbums)},
                     {"c1a", cat1[r.bounded(9)]},
                     {"c1b", r.bounded(4) == 0 ? cat1[r.bounded(9)] : 0},
                     {"c1c", r.bounded(10) == 0 ? cat1[r.bounded(9)] : 0},
                     {"c2", 5 * r.bounded(1, 9)},
                     {"c3", 5 * r.bounded(0, 4)},
                     {"v", 5 * r.bounded(0, 5)},
                     {"y", 1960 + r.bounded(65)},
                     {"p", r.bounded(0, 10)},
                     {"b", 60 + r.bounded(120)},
                     {"pr", pick(r, kProperties)},
                     {"e", r.bounded(20) == 0 ? 0 : -1},
                     {"ea", r.bounded(10) == 0 ? 0 : -1},
                     {"d", 120.0 + r.bounded(240)},
                     {"i", double(r.bounded(30))},
                     {"f", QStringLiteral("/music/%1.mp3").arg(i)}});
        if (!insert.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(insert.error()));
            return false;
        }
    }
    if (!t.commit()) return false;
    // Run once the rows are in, so that the query planner's statistics describe the filled tables.
    c.exec(QStringLiteral("ANALYZE"));
    return true;
}

QList<qint64> SpreadSongs(db::Connection& c, int count) {
    QList<qint64> all;
    db::Query q(c, QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID"));
    if (q.exec())
        while (q.next()) all << q.integer(QStringLiteral("AUID"));
    QList<qint64> picked;
    if (all.isEmpty() || count <= 0) return picked;
    // Scales i to the table: 4 songs out of 100,000 take indexes 0, 25,000, 50,000 and 75,000. The
    // product is 64-bit so that it cannot overflow an int. A count above the table's size repeats
    // keys.
    for (int i = 0; i < count; ++i) picked << all.at(int(qint64(i) * all.size() / count));
    QRandomGenerator r(4711);
    // A Fisher-Yates shuffle: each place from the end swaps with one at or before it, itself
    // included, hence the + 1.
    for (qsizetype i = picked.size() - 1; i > 0; --i) picked.swapItemsAt(i, r.bounded(int(i) + 1));
    return picked;
}

std::vector<int> BenchSizes() {
    std::vector<int> sizes;
    const QString named = qEnvironmentVariable("BRIVON_BENCH_SONGS");
    // Parts that are not positive numbers are dropped, since toInt gives 0 on failure:
    // "10000,x,-5" leaves only 10000. If nothing is left, the default sizes apply.
    for (const QString& part : named.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (part.trimmed().toInt() > 0) sizes.push_back(part.trimmed().toInt());
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    return sizes;
}

}  // namespace brivon::bench
