// The air on a disk slow to flush: the demo station, the studio as its entry point wires it (in
// automation on the "No sound" device, faster than the wall), with every fsync and fdatasync of
// its process slowed (a preloaded library, tests/support/slowsync) by as much wall time as 300 ms
// are at the studio's speed. The writes the air makes wait on the disk on a writer of their own,
// and the next items are armed before they are due: the output has no silence at any switch, and
// every item heard stands once in every log.
#include <gtest/gtest.h>

#include <QFile>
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

// The start-up on a disk slow to flush: every fsync and fdatasync of the studio's process takes
// 300 ms more of the wall, and each one the studio's thread makes before the first sound delays
// it by as much. The settings are written once per save, not once per value (65 flushes came
// before the first sound then), and a first start's saves in one write as the start-up ends; the
// good copies of the properties on a thread of their own, and the automation start's events and
// first refill in one commit made after its first switch: no commit of the station's file and
// no write of the settings store come before the first sound, only the instant palette's first
// presets file (one flush; the goal is none).
TEST(SlowDiskAir, TheFirstSoundWaitsForFewFlushesOfTheStudiosThread) {
    if (!env("BRIVON_ASPLAYED_CHILD").isEmpty()) runStudio();

    Station station("SlowDiskAir.TheFirstSoundWaitsForFewFlushesOfTheStudiosThread");
    ASSERT_NO_FATAL_FAILURE(layOutDemoWithBreaks(station));
    const QString syncs = station.folder() + "/syncs.txt";
    station.setChildEnv("LD_PRELOAD", QStringLiteral(BRIVON_SLOWSYNC_LIBRARY));
    station.setChildEnv("BRIVON_SLOW_SYNC_MS", "300");
    station.setChildEnv("BRIVON_SLOW_SYNC_LOG", syncs);
    station.setChildEnv("BRIVON_ASPLAYED_FIRST_SOUND", "1");
    station.setChildEnv("ASAN_OPTIONS",
                        qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Run until killed: only the start is looked at, and a clean end on this disk takes minutes.
    ASSERT_TRUE(station.start(now, 0));
    // Only "it does not hang": the start itself is timed by the bench, not here.
    ASSERT_TRUE(Station::waitFor([&] { return station.firstSound().first >= 0; }, 120000));
    const auto [ms, flushes] = station.firstSound();
    QFile log(syncs);
    const QString made = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
    EXPECT_LE(flushes, 2) << "flushes of the studio's thread before the first sound:\n"
                           << made.toStdString();
    station.kill();
    std::printf(
        "first sound %lld ms after the launch, %d flushes of the studio's thread before it "
        "(every flush 300 ms slower)\n",
        (long long)ms, flushes);
}
