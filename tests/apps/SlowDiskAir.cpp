// The air on a disk slow to flush: the demo station, the studio as its entry point wires it (in
// automation on the "No sound" device, faster than the wall), with every fsync and fdatasync of
// its process slowed (a preloaded library, tests/support/slowsync) by as much wall time as 300 ms
// are at the studio's speed. The writes the air makes wait on the disk on a writer of their own,
// and the next items are armed before they are due: the output has no silence at any switch, and
// every item heard stands once in every log.
#include <gtest/gtest.h>

#include <QHash>
#include <cstdio>

#include "KilledStudio.h"

using namespace brivon;
using namespace brivon::onair;
using namespace brivon::test::killed;

namespace {

// 300 ms of the programme, in wall milliseconds at the studio's speed.
constexpr int kSyncWallMs = int(300 / kSpeed);

}  // namespace

TEST(SlowDiskAir, NoSilenceAtAnySwitchAndEveryLogExactOnADiskSlowToFlush) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    Station station("SlowDiskAir.*");
    ASSERT_NO_FATAL_FAILURE(layOutDemoWithBreaks(station));
    station.setChildEnv("LD_PRELOAD", QStringLiteral(BRIVON_SLOWSYNC_LIBRARY));
    station.setChildEnv("BRIVON_SLOW_SYNC_MS", QString::number(kSyncWallMs));
    // The sanitizers' runtime would refuse to come second to the preloaded library.
    station.setChildEnv("ASAN_OPTIONS",
                        qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    // The demo's own files leave up to about 180 ms between some items (their encoders' lead-in
    // and tail), with the disk as fast as it is; a switch the disk held back left seconds. A
    // programme second is 33 ms of the wall here: a machine busy for less does not count.
    station.setChildEnv("BRIVON_ASPLAYED_SILENCE_MS", "1000");

    // Twelve programme minutes across a quarter hour, so that a break airs too.
    const qint64 quarter = 15 * 60 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = (now / quarter + 1) * quarter - 6 * 60 * 1000;
    const double runS = 12 * 60;
    ASSERT_TRUE(station.start(from, runS));
    ASSERT_TRUE(station.waitForCleanEnd(int(runS * 1000 / kSpeed) + 180000));

    const QList<Heard> heard = station.heard();
    QStringList heardKinds;
    QHash<qint32, int> byKind;
    for (const Heard& h : heard) {
        heardKinds << kindWord(h.kind);
        ++byKind[h.kind];
    }
    EXPECT_GE(byKind.value(kSong), 10) << "too few switches to tell";
    EXPECT_GE(byKind.value(kCommercial), 2) << "no break aired";
    EXPECT_TRUE(station.silences().isEmpty()) << station.silences().join('\n').toStdString();

    const QString logs = station.folder() + "/Logs/";
    QStringList mainKinds;
    for (const QString& l : logLines(logs, "Main")) mainKinds << l.section(' ', 0, 0);
    EXPECT_EQ(mainKinds.join(' ').toStdString(), heardKinds.join(' ').toStdString());
    EXPECT_EQ(logLines(logs, "Music").size(), byKind.value(kSong));
    EXPECT_EQ(logLines(logs, "Spots").size(), byKind.value(kCommercial));
    EXPECT_EQ(countRows(station.database(), "SELECT COUNT(*) FROM snMusicBroadcasts"),
              byKind.value(kSong));
    EXPECT_EQ(countRows(station.database(), "SELECT COUNT(*) FROM Com_SpotLog"),
              byKind.value(kCommercial));
    std::printf("heard %lld items (%d songs, %d spots, %d jingles) with every flush %d ms slower\n",
                (long long)heard.size(), byKind.value(kSong), byKind.value(kCommercial),
                byKind.value(kJingle), kSyncWallMs);
}
