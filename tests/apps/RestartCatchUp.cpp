// The restart catch-up through real kills: the demo station, the studio as its entry point wires
// it (in automation on the "No sound" device, faster than the wall), killed (SIGKILL) and started
// again. A timed playlist cut by the kill airs the rest of its songs once after the restart, and
// no song plays inside its rest; a break due before the killed run began is not aired by the
// restart, while one due while the station was down is.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cstdio>

#include "KilledStudio.h"
#include "support/GeneratedAudio.h"

using namespace brivon;
using namespace brivon::onair;
using namespace brivon::test::killed;

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr double kSongSeconds = 30;
// The demo's song rest (its local properties), in programme minutes.
constexpr double kSongRestMinutes = 8;

class Db {
public:
    explicit Db(const QString& file) : m_c(QStringLiteral("RestartCatchUp")) {
        m_ok = m_c.open(file);
    }
    ~Db() { m_c.close(); }
    bool ok() const { return m_ok; }
    // Runs `sql`; its first value, or an invalid one.
    QVariant run(const QString& sql, const db::Fields& values = {}) {
        db::Query q(m_c);
        if (!q.prepare(sql) || !q.exec(values)) {
            m_error = q.error();
            return {};
        }
        return q.next() ? q.value(0) : QVariant(0);
    }
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        db::Query q(m_c, sql);
        if (!q.exec()) return out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
            out << row;
        }
        return out;
    }
    QString error() const { return m_error; }

private:
    db::Connection m_c;
    bool m_ok = false;
    QString m_error;
};

// The demo station with no timed playlist and no break of spots.
void layOut(Station& station) {
    QString error;
    ASSERT_TRUE(test::LayOutDemoStation(station.database(), station.folder(),
                                        QStringLiteral(BRIVON_MAKE_DEMO),
                                        QStringLiteral(BRIVON_DEMO_ROWS), &error))
        << error.toStdString();
    Db db(station.database());
    ASSERT_TRUE(db.ok());
    db.run(QStringLiteral("DELETE FROM Playlists_DateTimes"));
    ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
}

// The demo playlist of a jingle and nine songs, timed at `at` (programme ms); each of its songs
// gets a file of its own, so that what sounded names the song, and a category the clock does not
// ask for, so that the clock does not play them before the playlist does. The files in the
// playlist's order.
QStringList timeDemoHour(Station& station, qint64 at) {
    Db db(station.database());
    EXPECT_TRUE(db.ok());
    const qint64 playlist =
        db.run(QStringLiteral("SELECT AUID FROM Playlists_Titles WHERE fldTitle = 'Demo Hour'"))
            .toLongLong();
    EXPECT_GT(playlist, 0);
    db.run(QStringLiteral("INSERT INTO snCat1 (fldMusicType) VALUES ('Timed')"));
    const qint64 category =
        db.run(QStringLiteral("SELECT AUID FROM snCat1 WHERE fldMusicType = 'Timed'")).toLongLong();
    EXPECT_GT(category, 0) << db.error().toStdString();
    QStringList files;
    const QList<QVariantList> songs =
        db.rows(QStringLiteral("SELECT AUID, fldTrackAUID FROM Playlists_Data WHERE "
                               "fldPlaylistAUID = %1 AND fldTrackIndex = 1 ORDER BY "
                               "fldPlaylistOrder")
                    .arg(playlist));
    EXPECT_EQ(songs.size(), 9);
    for (const QVariantList& row : songs) {
        const QString name = QStringLiteral("Timed Song %1.wav").arg(row[1].toLongLong());
        test::AudioSpec tone;
        tone.seconds = kSongSeconds;
        tone.frequency = 300 + 20 * double(files.size());
        EXPECT_FALSE(test::GeneratedAudio::make(station.folder() + "/Demo Audio/", name,
                                                test::AudioFormat::Wav, tone)
                         .isEmpty());
        const db::Fields cues{{":f", name},
                              {":l", kSongSeconds},
                              {":m", kSongSeconds - 1.5},
                              {":c", category},
                              {":id", row[1]}};
        db.run(QStringLiteral("UPDATE snDatabase SET fldFilename = :f, fldDuration = :l, "
                              "fldStartPOS = 0, fldMixPos = :m, fldCat1a = :c WHERE AUID = :id"),
               cues);
        db.run(QStringLiteral("UPDATE Playlists_Data SET fldStartPOS = 0, fldMixPos = :m, "
                              "fldDuration = :m WHERE AUID = :id"),
               {{":m", kSongSeconds - 1.5}, {":id", row[0]}});
        files << name;
    }
    db.run(QStringLiteral("INSERT INTO Playlists_DateTimes (OrigAUID, fldDateTime, fldRandom) "
                          "VALUES (:p, :t, 0)"),
           {{":p", playlist},
            {":t", OleDate::fromDateTime(QDateTime::fromMSecsSinceEpoch(at)).value()}});
    EXPECT_TRUE(db.error().isEmpty()) << db.error().toStdString();
    return files;
}

// What the studio said of the timed playlist and of its errors, from its debug and errors files:
// a failure tells where the playlist was lost.
QString playlistAccount(Station& station) {
    QStringList out;
    QDirIterator it(station.folder(), {QStringLiteral("*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool errors = path.contains(QLatin1String("ERRORS"));
        if (!errors && !path.contains(QLatin1String("DEBUG"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (errors || line.contains("PLAYLIST") || line.contains("INSERTEVENT") ||
                line.contains("ERROR") || line.contains("Playlist") || line.contains("busy"))
                out << QString::fromUtf8(line.trimmed());
    }
    return out.join('\n');
}

// Every song's airings in the as-played rows, in programme time.
QMap<qint64, QList<double>> songAirings(Station& station) {
    QMap<qint64, QList<double>> out;
    Db db(station.database());
    for (const QVariantList& row : db.rows(QStringLiteral(
             "SELECT SongID, fldDateTime FROM snMusicBroadcasts ORDER BY fldDateTime")))
        out[row[0].toLongLong()] << row[1].toDouble();
    return out;
}

}  // namespace

// Killed in the first song after the playlist's jingle, and in its middle.
TEST(RestartCatchUp, ATimedPlaylistCutByAKillAirsItsRestOnceAndNoSongInsideItsRest) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    for (const int killedIn : {1, 4}) {
        SCOPED_TRACE(
            QStringLiteral("killed in song %1 of the playlist").arg(killedIn).toStdString());
        Station station("RestartCatchUp.ATimedPlaylist*");
        layOut(station);
        const qint64 from = QDateTime::currentMSecsSinceEpoch() / kMinute * kMinute;
        // The coming events take a play time only while it lies ahead: timed well after the
        // start-up's end, which at this speed is a programme minute or more on a loaded machine.
        const qint64 due = from + 4 * kMinute;
        const QStringList files = timeDemoHour(station, due);
        ASSERT_EQ(files.size(), 9);

        // 1. Killed just after the playlist's song `killedIn` began.
        ASSERT_TRUE(station.start(from, 0));
        ASSERT_LT(station.programmeMs(), due - kMinute) << "the start-up ended too late to test";
        Heard cut;
        Station::waitFor(
            [&] {
                for (const Heard& h : station.heardThisRun())
                    if (h.file == files[killedIn - 1]) cut = h;
                return !cut.file.isEmpty() || station.heardThisRun().size() > 60;
            },
            120000);
        ASSERT_FALSE(cut.file.isEmpty()) << "the playlist's song did not air:\n"
                                         << station.trace().toStdString() << "\nthe studio said:\n"
                                         << playlistAccount(station).toStdString();
        const qint64 at = station.programmeMs();
        station.killOnceSounded();

        // 2. Started again: through the rest of the playlist and two minutes more.
        const double runS = (9 - killedIn + 1) * kSongSeconds + 180;
        ASSERT_TRUE(station.start(at + 5000, runS));
        ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 120000));

        // Each of the playlist's songs sounded once, the one cut by the kill included.
        QHash<QString, int> times;
        for (const Heard& h : station.heard()) ++times[h.file];
        for (const QString& f : files) EXPECT_EQ(times.value(f), 1) << f.toStdString();
        // The as-played rows agree, and no song aired twice inside its rest.
        const QMap<qint64, QList<double>> airings = songAirings(station);
        for (const QString& f : files) {
            const qint64 song = f.section(' ', 2, 2).section('.', 0, 0).toLongLong();
            EXPECT_EQ(airings.value(song).size(), 1) << f.toStdString();
        }
        for (auto it = airings.cbegin(); it != airings.cend(); ++it)
            for (qsizetype i = 1; i < it.value().size(); ++i)
                EXPECT_GE((it.value()[i] - it.value()[i - 1]) * 1440, kSongRestMinutes - 0.05)
                    << "song " << it.key() << " aired again inside its rest";
    }
}

// Run a minute past a break that was due before the run began (its start rightly left it out),
// then killed: the restart does not air it. Killed before a break and started again after its
// time: the restart airs it, once.
TEST(RestartCatchUp, ARestartAirsOnlyTheBreaksDueWhileTheStationWasDown) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    const struct {
        const char* what;
        qint64 startAfterBreak;  // programme ms, from the break's time
        qint64 killAfterBreak;
        qint64 restartAfterBreak;
        int spotsAfterRestart;
    } cases[] = {
        // Started in the minute after the break's (within its own minute a start still airs it).
        // Each run lasts a few wall seconds before its kill: a loaded start-up can take one.
        {"due before the killed run began", 90000, 90000 + 150000, 90000 + 155000, 0},
        {"due while the station was down", -240000, -20000, 40000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Station station("RestartCatchUp.ARestartAirs*");
        layOut(station);
        QString error;
        ASSERT_TRUE(
            test::AddSpotBreaks(station.database(), station.folder() + "/Demo Audio/", 1, &error))
            << error.toStdString();
        const qint64 quarter = 15 * kMinute;
        const qint64 breakAt = (QDateTime::currentMSecsSinceEpoch() / quarter + 1) * quarter;

        ASSERT_TRUE(station.start(breakAt + c.startAfterBreak, 0));
        ASSERT_LT(station.programmeMs(), breakAt + c.killAfterBreak)
            << "the start-up ended too late to test";
        Station::waitFor([&] { return station.programmeMs() >= breakAt + c.killAfterBreak; },
                         120000);
        station.killOnceSounded();
        int spots = 0;
        for (const Heard& h : station.heard()) spots += h.kind == kCommercial ? 1 : 0;
        EXPECT_EQ(spots, 0) << "a spot aired before the kill";

        // Started again, for four minutes: well before the next break.
        const double runS = 240;
        ASSERT_TRUE(station.start(breakAt + c.restartAfterBreak, runS));
        ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 120000));
        QHash<QString, int> spotFiles;
        for (const Heard& h : station.heardThisRun())
            if (h.kind == kCommercial) ++spotFiles[h.file];
        int heardSpots = 0;
        for (const int n : spotFiles) {
            EXPECT_EQ(n, 1);
            heardSpots += n;
        }
        EXPECT_EQ(heardSpots, c.spotsAfterRestart);
        Db db(station.database());
        EXPECT_EQ(db.run(QStringLiteral("SELECT COUNT(*) FROM Com_SpotLog")).toInt(),
                  c.spotsAfterRestart);
    }
}
