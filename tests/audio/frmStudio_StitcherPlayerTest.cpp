#include "PlayerTestSupport.h"
#include "audio/frmStudio_StitcherPlayer.h"
#include "core/LoggingModuleStudio.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"

namespace brivon::test {
namespace {

class StitcherTest : public PlayerAreaTest {
protected:
    void SetUp() override {
        PlayerAreaTest::SetUp();
        ASSERT_TRUE(station.isValid());
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(station.path())))
            << MainConnection().lastError().toStdString();
        setProblemsDatabase([] { return &MainConnection(); });
        stitcher.Initialize();
    }
    void TearDown() override {
        frmStudio_StitcherPlayer::setRandomSource({});
        MainConnection().close();
        PlayerAreaTest::TearDown();
    }
    void exec(const QString& sql, const db::Fields& values = {}) {
        db::Query q(MainConnection(), sql);
        ASSERT_TRUE(q.exec(values)) << q.error().toStdString();
    }
    // Runs the stitch in 10 ms steps with the players' own 100 ms ticks; the bed positions at
    // which the status changed are kept.
    void run(double limitSeconds) {
        // Only the hand-driven ticks count: the real timers would add ticks whenever a pump
        // takes longer than their interval (a loaded machine, a sanitizer build).
        for (QTimer* t : {stitcher.Timer1, stitcher.Player1->Timer1, stitcher.Player2->Timer1})
            t->blockSignals(true);
        for (int i = 0; i < int(limitSeconds * 100) && !stitcher.PlaybackFinished; ++i) {
            pump(0.01);
            stitcher.Timer1_Timer();
            if (i % 10 == 9) {
                stitcher.Player1->Timer1_Timer();
                stitcher.Player2->Timer1_Timer();
            }
            if (stitcher.CurrentStitching != lastStatus) {
                lastStatus = stitcher.CurrentStitching;
                statusAt << qMakePair(lastStatus, stitcher.Player1->CurrentPosition());
            }
        }
    }
    QStringList actions() const {
        QStringList all;
        for (int i = 0; i < stitcher.lstActions->count(); ++i)
            all << stitcher.lstActions->item(i)->text();
        return all;
    }

    TempProgramFolder station;
    frmStudio_StitcherPlayer stitcher;
    QString lastStatus;
    QList<QPair<QString, float>> statusAt;
};

TEST_F(StitcherTest, ChoosesAmongTheFiveLongestUnplayedAndStampsThem) {
    FixedClock clock(2026, 12, 16, 10, 0, 0);
    exec(
        "INSERT INTO Stitcher_SongVocals (fldType, fldFilename, fldLastBroadcast) VALUES (0, "
        "'never.wav', NULL)");
    for (int day = 1; day <= 6; ++day)
        exec(
            "INSERT INTO Stitcher_SongVocals (fldType, fldFilename, fldLastBroadcast) VALUES (0, "
            ":f, :d)",
            {{"f", QString("day%1.wav").arg(day)}, {"d", double(day)}});
    exec(
        "INSERT INTO Stitcher_SongVocals (fldType, fldFilename, fldLastBroadcast) VALUES (1, "
        "'closing.wav', 3)");
    auto stamp = [&](const QString& file) {
        db::Query q(MainConnection(),
                    "SELECT fldLastBroadcast FROM Stitcher_SongVocals WHERE fldFilename = :f");
        q.exec({{"f", file}});
        return q.next() ? q.value(0) : QVariant();
    };
    struct Case {
        double random;
        QString chosen;
    };
    // After each choice the chosen row is the newest, so the candidates move on.
    for (const Case& c : {Case{0.99, "day4.wav"}, Case{0.0, "never.wav"}, Case{0.5, "day3.wav"}}) {
        frmStudio_StitcherPlayer::setRandomSource([&] { return c.random; });
        EXPECT_FALSE(stitcher.Load_NextSongVocals(""));
        EXPECT_EQ(stitcher.StitchList()[0].file, c.chosen);
        EXPECT_DOUBLE_EQ(stamp(c.chosen).toDouble(), Clock::nowOle().value())
            << c.chosen.toStdString();
        clock.advanceMs(1000);
    }
    EXPECT_EQ(stamp("day6.wav").toDouble(), 6.0);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
}

TEST_F(StitcherTest, SongVocalsAreTakenWhileTheyFit) {
    const QString open = tone("open.wav", 0.5), close = tone("close.wav", 0.5),
                  bed = tone("bed.wav", 10);
    const QString s1 = tone("s1.wav", 1.0), s2 = tone("s2.wav", 1.0), s3 = tone("s3.wav", 1.5),
                  s4 = tone("s4.wav", 0.4);
    const QString playlist = s1 + "|" + s2 + "|" + s3 + "|" + s4 + "|";
    QString comments;
    struct Case {
        float gapEnd;
        qint16 result;
        int taken;
    };
    // Gap 2 to 6: 3 s after the two framing vocals, s3 does not fit and s4 is not tried. Gap 2
    // to 6.5: s3 fits exactly. Gap 2 to 2.5: the framing vocals alone are too long.
    for (const Case& c : {Case{6.0f, 0, 2}, Case{6.5f, 1, 3}, Case{2.5f, 0, 0}}) {
        EXPECT_EQ(stitcher.PrepaireSongStitcher(open, close, playlist, bed, 2, c.gapEnd, 9, "", 0,
                                                comments),
                  c.result);
        const auto& rows = stitcher.StitchList();
        EXPECT_EQ(rows[0].file, open);
        for (int i = 1; i <= c.taken; ++i) EXPECT_FALSE(rows[std::size_t(i)].file.isEmpty()) << i;
        EXPECT_EQ(rows[std::size_t(c.taken + 1)].file, close) << c.gapEnd;
        EXPECT_TRUE(rows[std::size_t(c.taken + 2)].file.isEmpty());
        EXPECT_FLOAT_EQ(stitcher.TotalDuration, 9.0f);
        EXPECT_EQ(stitcher.Player1->filename(), bed);
    }
    // Without a stinger the clips end at the gap's end.
    stitcher.PrepaireSongStitcher(open, close, playlist, bed, 2, 6.5f, 9, "", 0, comments);
    EXPECT_FLOAT_EQ(stitcher.VocalsStart(), 6.5f - 4.5f);
    EXPECT_EQ(stitcher.lstPlaylist->item(stitcher.lstPlaylist->count() - 1)->text(),
              "Start Offset: 2");
}

TEST_F(StitcherTest, StitchWithoutStingerEndsAtTheBedMixPoint) {
    const QString open = tone("open.wav", 0.3), close = tone("close.wav", 0.3),
                  bed = tone("bed.wav", 8);
    const QString a = tone("a.wav", 0.5), b = tone("b.wav", 0.5);
    const QString missing = folder.file("gone.wav");
    QString comments;
    ASSERT_EQ(stitcher.PrepaireSongStitcher(open, close, a + "|" + missing + "|" + b + "|", bed, 1,
                                            6, 7, "", 0, comments),
              1);
    EXPECT_FLOAT_EQ(stitcher.VocalsStart(), 6.0f - 1.6f);
    stitcher.cmdPlay_Click();
    run(9);
    ASSERT_TRUE(stitcher.PlaybackFinished);
    EXPECT_NEAR(stitcher.Player1->CurrentPosition(), 7.0, 0.05);
    EXPECT_EQ(actions().last(), "STITCHER CLOSED DOWN");
    EXPECT_TRUE(actions().contains("Playing: a.wav"));
    EXPECT_TRUE(actions().contains("VOCALEND - Raising Volume again"));
    ASSERT_FALSE(statusAt.isEmpty());
    EXPECT_EQ(statusAt[0].first, "Started BED playback");
    EXPECT_EQ(statusAt[1].first, "VOCAL: open");
    EXPECT_NEAR(statusAt[1].second, 4.4, 0.05);
    EXPECT_EQ(statusAt.last().first, "END OF VOCAL - CLOSING BED");
    EXPECT_NEAR(statusAt.last().second, 6.0, 0.1) << "the last clip ends at the gap's end";
    EXPECT_EQ(stitcher.Player1->PlayState(), 2) << "the bed plays on into the next item";

    db::Query q(MainConnection(),
                "SELECT fldErrorTitle, fldErrorDescription, fldErrorPriority FROM tblErrors");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("fldErrorTitle"), "STICHER DID NOT FIND VOCAL FILE");
    EXPECT_EQ(q.text("fldErrorDescription"),
              "Stitcher could not find the file " + missing +
                  " in the vocal playlist. Please check its existance");
    EXPECT_EQ(q.integer("fldErrorPriority"), 1);
    EXPECT_FALSE(q.next());
}

TEST_F(StitcherTest, StitchWithStingerEndsAtTheStingerMixPoint) {
    const QString open = tone("open.wav", 0.3), close = tone("close.wav", 0.3),
                  bed = tone("bed.wav", 8);
    const QString a = tone("a.wav", 0.3), b = tone("b.wav", 0.3), c = tone("c.wav", 0.3);
    const QString stinger = tone("sting.wav", 2);
    QString comments;
    ASSERT_EQ(stitcher.PrepaireSongStitcher(open, close, a + "|" + b + "|" + c + "|", bed, 1, 6, 7,
                                            stinger, 1.0f, comments),
              1);
    EXPECT_FLOAT_EQ(stitcher.VocalsStart(), 1.0f);
    EXPECT_FLOAT_EQ(stitcher.TotalDuration, 1.5f + 1.0f + 1.0f);
    stitcher.cmdPlay_Click();
    run(6);
    ASSERT_TRUE(stitcher.PlaybackFinished);
    EXPECT_NEAR(stitcher.BedStoppedPlayingAtPosition, 2.5, 0.1);
    EXPECT_NEAR(stitcher.CurrentPosition, 2.5 + 1.0, 0.1);
    EXPECT_EQ(stitcher.CurrentStitching, "CLOSING: sting");
    EXPECT_NE(stitcher.Player1->PlayState(), 2) << "the bed faded out under the stinger";
    EXPECT_EQ(stitcher.Player2->PlayState(), 2) << "the stinger plays on";
}

TEST_F(StitcherTest, AbortFadesAndFinishes) {
    const QString bed = tone("bed.wav", 8);
    QString comments;
    stitcher.PrepaireSongStitcher("", "", "", bed, 1, 6, 7, "", 0, comments);
    stitcher.cmdPlay_Click();
    run(0.2);
    stitcher.cmdAbort_Click();
    EXPECT_TRUE(stitcher.PlaybackFinished);
    EXPECT_TRUE(stitcher.Player1->FadingOut);
    EXPECT_FALSE(stitcher.Timer1->isActive());
    EXPECT_EQ(actions().last(), "STITCHER CLOSED DOWN FROM USER");
}

}  // namespace
}  // namespace brivon::test
