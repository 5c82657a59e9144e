// The as-played record through crashes: the demo station with a break of two spots every quarter
// hour, the studio as its entry point wires it, in automation on the "No sound" device and faster
// than the wall, killed (SIGKILL) just after a spot began and again just after a song began, and
// started again each time (once the output took it); in the last run another process holds the
// database across a switch and the presenter's moves, deletes and hot plays are clicked inside
// switches. What the players sounded, written down by the studio's process from the sound engine's
// tap of each start's first frames, is compared item by item with every log.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>

#include "KilledStudio.h"
#include "data/Connections.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/DemoStation.h"

using namespace brivon;
using namespace brivon::onair;
using namespace brivon::test::killed;

TEST(AsPlayedRestarts, EveryItemHeardStandsOnceInEveryLogThroughTwoKills) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    Station station("AsPlayedRestarts.*");
    ASSERT_NO_FATAL_FAILURE(layOutDemoWithBreaks(station));

    // Two and a half programme minutes before a quarter hour, so that the first run has a break.
    const qint64 quarter = 15 * 60 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = (now / quarter + 1) * quarter - 150 * 1000;

    // 1. Killed just after the first spot of the break began (within the second the switch
    // waits before it writes the logs).
    ASSERT_TRUE(station.start(from, 0));
    const Heard firstSpot = station.waitForHeard(kCommercial);
    ASSERT_FALSE(firstSpot.file.isEmpty()) << "no spot aired in the first run";
    qint64 at = station.programmeMs();
    station.killOnceSounded();

    // 2. The rest of the break airs after the restart; killed just after a song began.
    ASSERT_TRUE(station.start(at + 5000, 0));
    const Heard rest = station.waitForHeard(kCommercial);
    ASSERT_FALSE(rest.file.isEmpty()) << "the rest of the break did not air after the restart";
    EXPECT_NE(rest.file, firstSpot.file);
    Heard song;
    for (int n = 1; n < 20 && song.ms <= rest.ms; ++n) song = station.waitForHeard(kSong, n);
    ASSERT_GT(song.ms, rest.ms) << "no song after the break";
    at = station.programmeMs();
    station.killOnceSounded();

    // 3. To the end of the next break and a song after it; the database held by another process
    // for 30 programme seconds from 15 seconds into a song, across its switch.
    const qint64 nextBreak = (at / quarter + 1) * quarter;
    const double runS = double(nextBreak - at) / 1000 + 120;
    ASSERT_TRUE(station.start(at + 5000, runS, true));
    const Heard held = station.waitForHeard(kSong, 2);
    ASSERT_FALSE(held.file.isEmpty());
    Station::waitFor([&] { return station.programmeMs() > held.ms + 15000; }, 30000);
    {
        db::Connection other(QStringLiteral("AnotherProcess"));
        ASSERT_TRUE(other.open(station.database()));
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();
        Station::waitFor([&] { return station.programmeMs() > held.ms + 45000; }, 30000);
        other.exec("COMMIT");
        other.close();
    }
    ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 120000));

    // What sounded against every log, item by item in the order they sounded.
    const QList<Heard> heard = station.heard();
    QStringList heardKinds;
    QHash<qint32, int> byKind;
    QHash<QString, int> spotFiles;
    for (const Heard& h : heard) {
        heardKinds << kindWord(h.kind);
        ++byKind[h.kind];
        if (h.kind == kCommercial) ++spotFiles[h.file];
    }
    const QString logs = station.folder() + "/Logs/";
    QStringList mainKinds;
    for (const QString& l : logLines(logs, "Main")) mainKinds << l.section(' ', 0, 0);
    EXPECT_EQ(mainKinds.join(' ').toStdString(), heardKinds.join(' ').toStdString());
    if (mainKinds != heardKinds) {
        // Which item differs: what sounded beside what the Main log says, in order.
        for (const Heard& h : heard)
            std::printf("heard %s %s\n", qPrintable(kindWord(h.kind)), qPrintable(h.file));
        for (const QString& l : logLines(logs, "Main")) std::printf("main  %s\n", qPrintable(l));
        std::printf("the studio's record:\n%s\n", qPrintable(station.trace()));
    }
    EXPECT_EQ(logLines(logs, "Music").size(), byKind.value(kSong));
    EXPECT_EQ(logLines(logs, "Jingles").size(), byKind.value(kJingle));
    EXPECT_EQ(logLines(logs, "Spots").size(), byKind.value(kCommercial));
    EXPECT_EQ(logLines(logs, "Sweepers & VoiceTracks").size(),
              byKind.value(kSweeper) + byKind.value(kVoiceTrack));
    // Each break is one spot of each campaign: the one cut by the crash once, its rest once.
    EXPECT_EQ(spotFiles.size(), 2);
    EXPECT_EQ(spotFiles.value(firstSpot.file), spotFiles.value(rest.file));
    EXPECT_GE(byKind.value(kCommercial), 4);

    db::Connection c(QStringLiteral("Check"));
    ASSERT_TRUE(c.open(station.database()));
    auto count = [&](const char* sql) {
        db::Query q(c, QString::fromLatin1(sql));
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), byKind.value(kSong));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), byKind.value(kCommercial));
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM snMusicBroadcasts GROUP BY SongID, "
                    "fldDateTime HAVING COUNT(*) > 1)"),
              0);
    c.close();
    const QDir customLogs(logs + "Custom");
    int customLines = 0;
    for (const QString& name : customLogs.entryList({"*.txt"}, QDir::Files)) {
        QFile f(customLogs.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            customLines +=
                int(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts).size());
    }
    if (customLines > 0) {
        EXPECT_EQ(customLines, byKind.value(kSong));
    }
    // Whether a kill fell between an item's first sound and its logs (it depends on the
    // machine): the items whose logs the next start completed.
    int completed = 0;
    const QDir debug(station.folder() + "/Errors & Debug");
    for (const QString& name : debug.entryList({"*.txt"}, QDir::Files)) {
        QFile f(debug.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            completed += int(f.readAll().count("Restart catch-up: the logs of"));
    }
    std::printf(
        "heard %lld items (%d songs, %d spots, %d jingles); Main lines %lld; the logs of "
        "%d item(s) completed after a kill; %d heard whole while the studio's thread was held; %d "
        "edits waited for a switch\n",
        (long long)heard.size(), byKind.value(kSong), byKind.value(kCommercial),
        byKind.value(kJingle), (long long)mainKinds.size(), completed, station.unseen(),
        station.queuedEdits());
    EXPECT_GE(station.queuedEdits(), 2) << "the edits inside switches did not happen";
}
