// The scheduler wired into the playout engine as the program wires it: the automatic refill
// fills the decks from the station's clock, the placed songs rotate, and a song on air is
// logged and exported with the on-air deck's texts.

#include <malloc.h>

#include <QSqlError>
#include <QSqlQuery>

#include "onair/OnAirFixture.h"
#include "platform/Clock.h"
#include "platform/MemoryPolicy.h"
#include "platform/db/Connection.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulingInstall.h"

namespace brivon::test {
namespace {

using namespace onair;

class PlayoutRefillTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        LocalProperties.SongBlockingMinutes() = 120;
        LocalProperties.ArtistBlockingMinutes() = 15;
        for (const char* key : {"lblPosition", "msgSongsOK", "msgNeedMoreSongs", "RandomSelection",
                                "msgNoSongsAvailableDueToRestrictions", "msgTrackNotFound",
                                "msgNoSongsPlay", "lblEditScheduler"})
            LanguageDictionary::instance().add(key, bracket(key));
        Scheduler::setRandomSource([] { return 0.37; });
        Scheduler::resetState();
        Scheduler::services() = {};
        InstallSchedulingIntoOnAir([this]() -> StudioEngine& { return *engine; });
    }
    void TearDown() override {
        Scheduler::setRandomSource({});
        Scheduler::services() = {};
        OnAirFixture::TearDown();
    }
};

TEST_F(PlayoutRefillTest, AutomationRefillsFromTheClockAndLogsTheSongOnAir) {
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    QList<qint64> songs;
    for (int i = 0; i < 12; ++i) {
        const qint64 id =
            addSongRow(QString("Artist %1").arg(i), QString("Song %1").arg(i), "x.wav", 0, 5, 180);
        exec(
            "UPDATE snDatabase SET fldArtistCode = :a, fldPriority = 1, fldVoteCount = 1 "
            "WHERE AUID = :id",
            {{"a", 100 + i}, {"id", id}});
        songs << id;
    }
    const qint64 hour = insert("Clocks_Names", {{"ClockTitle", "Hour"}});
    for (int p = 1; p <= 4; ++p)
        insert("Clocks_Schedule", {{"fldClockRefNumber", hour},
                                   {"fldPosition", p},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", QString("TR!C1=%1").arg(popId)}});
    insert("Blocks_Schedule", {{"title", "All day"},
                               {"DayRef", Clock::nowOle().weekday()},
                               {"DateRef", 0},
                               {"TimeStart", OleDate::fromTime(QTime(0, 0))},
                               {"TimeEnd", OleDate::fromTime(QTime(23, 59))},
                               {"FilterString", QString("CL=%1").arg(hour)}});
    exec("UPDATE snDatabase SET fldDiduzudovoCode = 'DZ-' || AUID");
    QStringList exported, codes;
    onAirServices().rebroadcast.UpdateCurrentPlay =
        [&](const QString& artist, const QString& title, double, qint32 kind, qint32 state,
            double id, const QVariant& artistId, const QVariant& diduzudovoId, const QVariant&) {
            exported << QString("%1 - %2 (%3, %4)").arg(artist, title).arg(kind).arg(id);
            codes << QString("%1|%2|%3").arg(state).arg(artistId.toString(), diduzudovoId.toString());
        };

    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 5;
    engine->LastDeckBox = 0;
    engine->AUTO_FillDecks("test");

    // Six decks from the clock, positions wrapping after the fourth, no song twice while others
    // are free, each blocked from its planned air time on.
    QSet<qint64> placed;
    for (int d = 1; d <= 6; ++d) {
        ASSERT_FALSE(engine->Decks().isEmpty(d)) << d;
        EXPECT_EQ(engine->Decks().whole(Origin, d), kAutoRefill);
        EXPECT_EQ(engine->Decks().whole(Kind, d), kSong);
        EXPECT_EQ(engine->Decks().whole(ClockEntry, d), d);
        EXPECT_TRUE(engine->Decks().text(InfoLine, d).startsWith("<lblEditScheduler>,All day,"))
            << engine->Decks().text(InfoLine, d).toStdString();
        const qint64 id = qint64(engine->Decks().number(RecordId, d));
        EXPECT_TRUE(songs.contains(id));
        placed.insert(id);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id AND fldNextAvailable "
                  ">= :t",
                  {{"id", id}, {"t", engine->Decks().date(AirTime, d).addSeconds(119 * 60).value()}}),
            1)
            << d;
    }
    EXPECT_EQ(placed.size(), 6);
    EXPECT_TRUE(problemTitles().isEmpty()) << problemTitles().join("\n").toStdString();

    // The first deck goes on air: one broadcast row, and the export with the deck's texts.
    engine->DecksUP();
    const qint64 onAir = qint64(engine->Decks().number(RecordId, 0));
    engine->UpdateLogs();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s", {{"s", onAir}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);
    ASSERT_EQ(exported.size(), 1);
    EXPECT_EQ(exported.first(),
              QString("%1 - %2 (1, %3)")
                  .arg(engine->Decks().text(Artist, 0), engine->Decks().text(Title, 0))
                  .arg(onAir));
    // The song logger's state and the song row's artist and outside-scheduler codes.
    EXPECT_EQ(codes, QStringList{QString("7|%1|DZ-%2").arg(100 + songs.indexOf(onAir)).arg(onAir)});

    EXPECT_TRUE(takeErrors().isEmpty()) << takeErrors().join("\n").toStdString();
}

// A fill is one write: another workstation reading the same file sees none of the fill while it
// runs and all of it afterwards, and the decks' choices are made inside that one transaction.
TEST_F(PlayoutRefillTest, OneFillIsOneWriteOtherWorkstationsSeeWholeOrNothing) {
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    for (int i = 0; i < 8; ++i) {
        const qint64 id =
            addSongRow(QString("Artist %1").arg(i), QString("Song %1").arg(i), "x.wav", 0, 5, 180);
        exec("UPDATE snDatabase SET fldArtistCode = :a, fldPriority = 1, fldVoteCount = 1, "
             "fldNextAvailable = 0 WHERE AUID = :id",
             {{"a", 100 + i}, {"id", id}});
    }
    const qint64 hour = insert("Clocks_Names", {{"ClockTitle", "Hour"}});
    for (int p = 1; p <= 3; ++p)
        insert("Clocks_Schedule", {{"fldClockRefNumber", hour},
                                   {"fldPosition", p},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", QString("TR!C1=%1").arg(popId)}});
    insert("Blocks_Schedule", {{"title", "All day"},
                               {"DayRef", Clock::nowOle().weekday()},
                               {"DateRef", 0},
                               {"TimeStart", OleDate::fromTime(QTime(0, 0))},
                               {"TimeEnd", OleDate::fromTime(QTime(23, 59))},
                               {"FilterString", QString("CL=%1").arg(hour)}});

    db::Connection other(QStringLiteral("other workstation"));
    ASSERT_TRUE(other.open(MainConnection().path(), {.readOnly = true}));
    auto blockedSeenByOther = [&] {
        QSqlQuery q(other.database());
        EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM snDatabase WHERE fldNextAvailable > 0"))
            << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    };
    auto& select = onAirServices().scheduling.scSelectClockTrack;
    const auto chooser = select;
    QList<int> seenDuringFill;
    QList<bool> insideTransaction;
    select = [&](double c, qint16 p, OleDate at, qint32& kind, double& id, QString& caption,
                 double& intro, bool last) {
        seenDuringFill << blockedSeenByOther();
        insideTransaction << MainConnection().inTransaction();
        return chooser(c, p, at, kind, id, caption, intro, last);
    };

    engine->StudioMode = kAutomation;
    GenProperties.AutoPut = 4;
    engine->LastDeckBox = 0;
    engine->AUTO_FillDecks("test");

    ASSERT_EQ(seenDuringFill.size(), 5);
    EXPECT_EQ(seenDuringFill, QList<int>(5, 0));
    EXPECT_EQ(insideTransaction, QList<bool>(5, true));
    EXPECT_FALSE(MainConnection().inTransaction());
    EXPECT_EQ(blockedSeenByOther(), 5);
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(engine->Decks().whole(Kind, d), kSong) << d;
    EXPECT_TRUE(takeErrors().isEmpty()) << takeErrors().join("\n").toStdString();
}

// A clock whose every position names a category that is gone: the library's songs keep the air
// under the rotation rules, on air within seconds, with one problem row an hour naming the clock
// and its filters; the clock takes the air back at the first position it fills again.
TEST_F(PlayoutRefillTest, AClockThatYieldsNothingLeavesTheAirToTheLibrarysSongs) {
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    QList<qint64> songs;
    for (int i = 0; i < 8; ++i) {
        const QString file = tone(QString("s%1.wav").arg(i), 4, 440 + 20 * i);
        const qint64 id =
            addSongRow(QString("Artist %1").arg(i), QString("Song %1").arg(i), file, 0, 1, 3.5);
        exec(
            "UPDATE snDatabase SET fldArtistCode = :a, fldPriority = 1, fldVoteCount = 1 "
            "WHERE AUID = :id",
            {{"a", 100 + i}, {"id", id}});
        songs << id;
    }
    const qint64 hour = insert("Clocks_Names", {{"ClockTitle", "Gone Hour"}});
    for (int p = 1; p <= 3; ++p)
        insert("Clocks_Schedule", {{"fldClockRefNumber", hour},
                                   {"fldPosition", p},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", QString("TR!C1=%1").arg(900 + p)}});
    insert("Blocks_Schedule", {{"title", "All day"},
                               {"DayRef", Clock::nowOle().weekday()},
                               {"DateRef", 0},
                               {"TimeStart", OleDate::fromTime(QTime(0, 0))},
                               {"TimeEnd", OleDate::fromTime(QTime(23, 59))},
                               {"FilterString", QString("CL=%1").arg(hour)}});
    const QString fallbackTitle = "The clock yields nothing: automation plays the library's songs";
    auto fallbackRows = [&] { return problemTitles().filter(fallbackTitle); };

    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    GenProperties.AutoPut = 3;
    engine->LastDeckBox = 0;
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(engine->StudioMode, kAutomation);
    EXPECT_TRUE(view.told.isEmpty()) << view.told.join("\n").toStdString();
    QSet<qint64> placed;
    for (int d = 1; d <= 4; ++d) {
        ASSERT_FALSE(engine->Decks().isEmpty(d)) << d;
        EXPECT_EQ(engine->Decks().whole(Kind, d), kSong);
        EXPECT_EQ(engine->Decks().whole(Origin, d), kAutoRefill);
        placed.insert(qint64(engine->Decks().number(RecordId, d)));
    }
    EXPECT_EQ(placed.size(), 4) << "the rotation rules hold: no song twice";
    ASSERT_EQ(fallbackRows().size(), 1) << problemTitles().join("\n").toStdString();
    EXPECT_EQ(fallbackRows().first(),
              fallbackTitle + QString(" / clock \"Gone Hour\" (%1), filters [TR!C1=901] "
                                      "[TR!C1=902] [TR!C1=903]")
                                  .arg(hour));

    // On air within seconds, from the decks the library filled.
    engine->DecksUP();
    engine->Broadcast(false, "test");
    double peak = 0;
    for (int i = 0; i < 100 && peak < 0.1; ++i) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        for (float v : rendered) peak = std::max(peak, double(std::fabs(v)));
    }
    EXPECT_GT(peak, 0.1) << "sound within two seconds";

    // Later refills in the same hour ask the clock again, quietly, and write no further row.
    const int rowsBefore = problemTitles().size();
    engine->DecksUP();
    engine->AUTO_FillDecks("test");
    EXPECT_FALSE(engine->Decks().isEmpty(4));
    EXPECT_EQ(problemTitles().size(), rowsBefore) << problemTitles().join("\n").toStdString();
    // An hour on, still nothing from the clock: the row once more.
    clock.advanceMs(3601 * 1000);
    engine->DecksUP();
    engine->AUTO_FillDecks("test");
    EXPECT_EQ(fallbackRows().size(), 2);

    // The clock is mended: the next deck filled comes from it again.
    exec("UPDATE Clocks_Schedule SET fldFilterString = :f",
         {{"f", QString("TR!C1=%1").arg(popId)}});
    engine->DecksUP();
    engine->AUTO_FillDecks("test");
    EXPECT_TRUE(debugLog().contains(QString("clock %1 yields again").arg(hour)));
    EXPECT_EQ(engine->StudioMode, kAutomation);
}

// A song whose title is ten megabytes goes on the air and into every log: what its reading,
// copying and logging took is given back to the system once it has aired, with the program's
// memory policy (the C library's own keeps tens of megabytes of freed blocks for good), and the
// cut of its texts is told once.
TEST_F(PlayoutRefillTest, AnAbsurdTitleLeavesNoMemoryHeldAfterItAired) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine";
#else
    ASSERT_TRUE(ReturnLargeBlocksToTheSystem());
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    GenProperties.LogSpecialSongs = 1;
    // Bytes the process holds from the system, and of them the freed ones it keeps.
    const auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return qint64(m.arena + m.hblkhd);
    };
    const auto keptFree = [] { return qint64(mallinfo2().fordblks); };
    const qint64 song = addSongRow("Artist", "x", tone("huge.wav", 3, 440), 0, 0, 2.5);
    {
        const QString huge(10 * 1024 * 1024, QChar(u'T'));
        exec("UPDATE snDatabase SET fldTitle = :t, fldAlbum = :t WHERE AUID = :id",
             {{"t", huge}, {"id", song}});
    }
    const qint64 before = held();
    for (int airing = 0; airing < 3; ++airing) {
        ASSERT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false));
        engine->DecksUP();
        engine->UpdateLogs();
        engine->Decks().clear(0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s", {{"s", song}}), 3);
    // What stays is the live data (the databases' page caches among it), not freed blocks.
    EXPECT_LT(held() - before, qint64(16) << 20)
        << (held() - before) / (1 << 20) << " MiB more held after three airings";
    EXPECT_LT(keptFree(), qint64(16) << 20) << keptFree() / (1 << 20) << " MiB freed but kept";
    const QStringList cut = problemTitles().filter("Values out of range");
    ASSERT_EQ(cut.size(), 1) << problemTitles().join("\n").toStdString();
    EXPECT_TRUE(cut.first().contains("title of 10485760 characters: cut to 1000"))
        << cut.first().left(300).toStdString();
#endif
}

}  // namespace
}  // namespace brivon::test
