#include <QElapsedTimer>
#include <QTest>

#include "PlayerTestSupport.h"
#include "audio/bnStudioPlayer.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"

namespace brivon::test {
namespace {

using sound::Engine;

class StudioPlayerTest : public PlayerAreaTest {
protected:
    float volumeAttribute() {
        float v = -1;
        Engine::attribute(player.channel(), sound::kAttribVol, &v);
        return v;
    }
    bnStudioPlayer player;
};

TEST_F(StudioPlayerTest, LoadPlayPauseStopAndUnload) {
    const QString file = tone("a.wav", 2.0);
    player.initSound();
    EXPECT_EQ(player.outputGroup(), MixerStream2);
    EXPECT_EQ(player.playerName(), "UNKNOWN");
    EXPECT_EQ(player.CurrentPosition(), -1.0f);
    EXPECT_EQ(player.Duration(), 0.0f);

    player.setFilename(file);
    EXPECT_EQ(player.filename(), file);
    EXPECT_FLOAT_EQ(player.Duration(), 2.0f);
    EXPECT_EQ(player.PlayState(), 1);
    EXPECT_EQ(player.lblCurrentState->text(), "STREAM PAUSED");
    pump(0.2);
    EXPECT_EQ(renderedPeak(), 0.0f) << "loading never makes a sound";

    EXPECT_EQ(player.Play(), "OK");
    EXPECT_EQ(player.PlayState(), 2);
    pump(0.5);
    EXPECT_GT(renderedPeak(), 0.4f);
    EXPECT_NEAR(player.CurrentPosition(), 0.5, 0.03);
    // A second start while it plays is no failure, and playback goes on.
    EXPECT_EQ(player.Play(), "OK");
    pump(0.1);
    EXPECT_GT(renderedPeak(), 0.4f);

    player.Pause();
    EXPECT_EQ(player.PlayState(), 1);
    pump(0.1);
    EXPECT_EQ(renderedPeak(), 0.0f);
    player.StopPlay();
    EXPECT_EQ(player.PlayState(), 1);
    pump(0.05);
    EXPECT_EQ(player.CurrentPosition(), 0.0f);
    EXPECT_THROW(player.setPlayState(2), VbError);

    player.UnloadFile();
    EXPECT_EQ(player.filename(), "");
    EXPECT_EQ(player.PlayState(), 0);
    EXPECT_EQ(player.Play(), "");

    const QStringList lines = debugLines();
    EXPECT_TRUE(lines.contains("Player_Filename: " + file + " with length 2"))
        << lines.join("|").toStdString();
    EXPECT_TRUE(lines.contains("New_CurrentPosition=0"));
    EXPECT_TRUE(lines.contains("UNLOAD FILE on player"));
}

// Armed at a byte of the playing player's item, the next player starts on that very sample, and
// the switch's later Play() leaves it where it is. Pausing or stopping an armed player cancels.
TEST_F(StudioPlayerTest, ArmedStartLandsOnTheReferencesSample) {
    AudioSpec quiet;
    quiet.seconds = 3.0;
    quiet.silence = true;
    const QString outgoing =
        GeneratedAudio::make(folder.path(), "out.wav", AudioFormat::Wav, quiet);
    const QString incoming = tone("in.wav", 2.0);
    std::vector<float> in(88200 * 2);
    const sound::Handle ref = Engine::createFileSource(incoming, sound::kStreamDecode);
    ASSERT_EQ(Engine::getData(ref, in.data(), 88200 * 8 | sound::kDataFloat), 88200 * 8);

    player.initSound();
    bnStudioPlayer next;
    next.initSound(-1, 2, "NEXT");
    int fired = 0;
    QObject::connect(&next, &bnStudioPlayer::armedStartFired, [&] { ++fired; });
    EXPECT_FALSE(next.armStartAt(&player, 0)) << "nothing loaded";
    player.setFilename(outgoing);
    ASSERT_EQ(player.Play(), "OK");
    next.PreLoadFile(incoming);  // pending: the arm loads it
    const std::int64_t mixFrame = 30001;
    ASSERT_TRUE(next.armStartAt(&player, mixFrame * 4)) << Engine::lastError();
    EXPECT_TRUE(next.isArmed());
    EXPECT_EQ(next.PlayState(), 1);
    pump(1.0);
    for (std::size_t f = 0; f < rendered.size() / 2; ++f) {
        const float want = f >= std::size_t(mixFrame) ? in[(f - std::size_t(mixFrame)) * 2] : 0.0f;
        ASSERT_NEAR(rendered[f * 2], want, 1e-4f) << "frame " << f;
    }
    QElapsedTimer t;
    t.start();
    while (fired == 0 && t.elapsed() < 2000) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(next.isArmed());
    EXPECT_EQ(next.PlayState(), 2);
    const float at = next.CurrentPosition();
    EXPECT_EQ(next.Play(), "OK");
    pump(0.5);
    EXPECT_NEAR(next.CurrentPosition(), at + 0.5f, 0.011f) << "Play() did not seek back";
    EXPECT_FALSE(next.armStartAt(&player, 0)) << "it plays already";

    next.Pause();
    ASSERT_TRUE(next.armStartAt(&player, 0));
    next.StopPlay();
    EXPECT_FALSE(next.isArmed());
    ASSERT_TRUE(next.armStartAt(&player, 0));
    next.Pause();
    EXPECT_FALSE(next.isArmed());
    pump(0.2);
    EXPECT_EQ(renderedPeak(), 0.0f) << "a cancelled arm never starts";
    ASSERT_TRUE(next.armStartAt(&player, 0));
    player.UnloadFile();
    EXPECT_FALSE(next.isArmed()) << "the reference's unload cancels";
}

TEST_F(StudioPlayerTest, OutputNumbersChooseTheGroup) {
    const sound::Handle other =
        Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop | sound::kStreamDecode);
    MixerStream2 = other;
    struct Case {
        qint16 version;
        sound::Handle group;
    };
    for (const Case& c :
         {Case{1, other}, Case{2, other}, Case{3, MixerStream1}, Case{4, MixerStream3}}) {
        bnStudioPlayer p;
        p.initSound(-1, c.version, "P");
        EXPECT_EQ(p.outputGroup(), c.group) << c.version;
        EXPECT_EQ(p.chkAutoplay->isVisibleTo(&p), c.version == 1);
    }
    bnStudioPlayer unbound;
    unbound.initSound(-1, 7, "X");
    EXPECT_EQ(unbound.outputGroup(), 0u);
    unbound.setFilename(tone("b.wav", 1.0));
    EXPECT_TRUE(unbound.Play().startsWith("Error playing file: 5 of file b.wav"));
    MixerStream2 = MixerStream1;
}

TEST_F(StudioPlayerTest, PreloadOpensAtPlayAndReportsMissingAndBrokenFiles) {
    LanguageDictionary::instance().clear();
    LanguageDictionary::instance().add("msgFileNotFound", "File not found");
    LanguageDictionary::instance().add("lblErrorCannotLoad", "Cannot load");
    const QString file = tone("c.wav", 1.0);
    player.initSound(-1, 1, "Preview");
    player.PreLoadFile(file);
    EXPECT_EQ(player.channel(), 0u) << "nothing is opened before Play";
    EXPECT_EQ(player.pendingFile(), file);
    EXPECT_EQ(player.lblFileDisplay->text(), "c.wav");
    EXPECT_EQ(player.Play(), "OK");
    EXPECT_EQ(player.PlayState(), 2);
    const sound::Handle opened = player.channel();
    player.PreLoadFile(file);  // already loaded: not even stopped
    EXPECT_EQ(player.channel(), opened);
    EXPECT_EQ(player.PlayState(), 2);

    player.PreLoadFile(folder.file("missing.wav"));
    EXPECT_EQ(player.loadedFileField(), "FILE NOT FOUND");
    EXPECT_EQ(player.lblTime->text(), "File not found");
    EXPECT_EQ(player.Play(), "");

    QFile junk(folder.file("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4000, 'x'));
    junk.close();
    player.PreLoadFile(junk.fileName());
    EXPECT_EQ(player.Play(), "ERROR Loading File " + junk.fileName());
    EXPECT_EQ(player.lblTime->text(), "Cannot load");
    EXPECT_EQ(player.filename(), "");
    bool numeric = false;
    player.loadedFileField().toInt(&numeric);
    EXPECT_TRUE(numeric) << player.loadedFileField().toStdString();

    // A missing file does not leave the item before it in the player.
    bnStudioPlayer fresh;
    fresh.initSound(-1, 3, "P");
    fresh.setFilename(file);
    ASSERT_NE(fresh.channel(), 0u);
    fresh.setFilename(folder.file("missing.wav"));
    EXPECT_EQ(fresh.channel(), 0u);
    EXPECT_EQ(fresh.filename(), "");
    EXPECT_EQ(fresh.loadedFileField(), "File not found");
    EXPECT_EQ(fresh.Play(), "");
    LanguageDictionary::instance().clear();
}

// A player prepared with one item and then given another file to open (the studio opens the item
// after the next on a free player) plays the file it opened, and says so: the item it was
// prepared for is no longer pending, so a switch to that item opens it instead of sounding the
// other in its place.
TEST_F(StudioPlayerTest, AFileOpenedAfterAPreparedOneIsWhatPlaysAndNothingElseIsPending) {
    const QString prepared = tone("prepared.wav", 1.0);
    const QString opened = tone("opened.wav", 2.0);
    player.initSound(-1, 1, "P");
    player.PreLoadFile(prepared);
    ASSERT_EQ(player.pendingFile(), prepared);
    player.setFilename(opened);
    ASSERT_NE(player.channel(), 0u);
    EXPECT_EQ(player.filename(), opened);
    EXPECT_NE(player.pendingFile(), prepared);

    // The prepared file loaded itself keeps its name pending, as before.
    bnStudioPlayer same;
    same.initSound(-1, 1, "Q");
    same.PreLoadFile(prepared);
    same.setFilename(same.pendingFile());
    EXPECT_EQ(same.filename(), prepared);
    EXPECT_EQ(same.pendingFile(), prepared);
    EXPECT_EQ(same.Play(), "OK");
}

// A click on the time label moves the file's name; the next narrowing of the player still
// keeps the name left of the Autoplay box.
TEST_F(StudioPlayerTest, FileNameStaysLeftOfAutoplayAfterTheTimeLabelIsClicked) {
    player.initSound(-1, 1, "Preview");
    player.resize(600, 60);
    player.lblTime->clear();
    QTest::mousePress(player.lblTime, Qt::LeftButton);
    player.resize(300, 60);
    ASSERT_TRUE(player.chkAutoplay->isVisibleTo(&player));
    EXPECT_LE(player.lblFileDisplay->geometry().right(), player.chkAutoplay->x());
}

// A file's name longer than its label is elided within the label, its whole name in the tool
// tip, and shows whole again once the player is wide enough.
TEST_F(StudioPlayerTest, ALongFileNameIsElidedWithinItsLabelAndWholeInItsToolTip) {
    const QString name =
        QStringLiteral("Morning Show Opener - Extended Festival Remix With Station Voice (2026).wav");
    ASSERT_GT(name.size(), 60);
    const QString file = tone(name, 0.5);
    player.initSound(-1, 1, "Preview");
    player.resize(400, 60);
    player.show();
    player.PreLoadFile(file);
    QCoreApplication::processEvents();
    QLabel* label = player.lblFileDisplay;
    const auto shownWidth = [label] {
        return label->fontMetrics().horizontalAdvance(label->text());
    };
    EXPECT_LE(label->geometry().right(), player.chkAutoplay->x());
    EXPECT_NE(label->text(), name);
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(shownWidth(), label->width());
    EXPECT_EQ(label->toolTip(), name);
    // Narrower still: the name follows its label.
    player.resize(300, 60);
    QCoreApplication::processEvents();
    EXPECT_LE(shownWidth(), label->width());
    EXPECT_LE(label->geometry().right(), player.chkAutoplay->x());
    // Wide enough: whole, no tool tip.
    player.resize(1400, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(label->toolTip().isEmpty());
    player.PreLoadFile(QString());
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(StudioPlayerTest, VolumeRules) {
    player.initSound(-1, 3, "P");
    player.setFilename(tone("d.wav", 1.0));
    struct Case {
        qint32 given, kept;
    };
    for (const Case& c : {Case{0, 100}, Case{10, 20}, Case{150, 150}, Case{55, 55}}) {
        player.setVolume(c.given);
        EXPECT_EQ(player.volume(), c.kept);
        EXPECT_FLOAT_EQ(volumeAttribute(), c.kept / 100.0f);
    }
}

// The slide's half-way point tells its length.
TEST_F(StudioPlayerTest, FadeLengths) {
    struct Case {
        double given;
        double seconds;
    };
    GenProperties.MixSpeed = 800;
    for (const Case& c :
         {Case{0, 0.3}, Case{2, 2}, Case{5, 5}, Case{6, 0.8}, Case{-1, 0.8}, Case{-3, 0.8}}) {
        bnStudioPlayer p;
        p.initSound(-1, 3, "P");
        p.setFilename(tone("e.wav", 12.0));
        p.setVolume(100);
        ASSERT_EQ(p.Play(), "OK");
        // Its tick would unload the faded item whenever a pump is slow; a load starts it again.
        p.Timer1->stop();
        p.PleaseFadeOut(c.given);
        EXPECT_TRUE(p.FadingOut);
        pump(c.seconds / 2);
        float v = -1;
        Engine::attribute(p.channel(), sound::kAttribVol, &v);
        EXPECT_NEAR(v, 0.5, 0.02) << c.given;
        pump(c.seconds / 2 + 0.01);
        Engine::attribute(p.channel(), sound::kAttribVol, &v);
        EXPECT_EQ(v, 0.0f) << c.given << " " << p.PlayState() << " " << p.CurrentPosition();
    }
}

TEST_F(StudioPlayerTest, FadeEndsTheItemAtSilence) {
    for (qint16 output : {3, 1}) {
        bnStudioPlayer p;
        p.initSound(-1, output, "P");
        p.setFilename(tone("f.wav", 5.0));
        ASSERT_EQ(p.Play(), "OK");
        pump(0.5);
        p.PleaseFadeOut(1);
        pump(0.6);
        p.Timer1_Timer();
        EXPECT_NE(p.channel(), 0u) << "not silent yet";
        EXPECT_GT(renderedPeak(), 0.1f);
        pump(0.5);
        EXPECT_LT(renderedPeak(), 0.3f);
        p.Timer1_Timer();
        if (output == 3) {
            EXPECT_EQ(p.filename(), "");
        } else {
            EXPECT_EQ(p.PlayState(), 1);
            EXPECT_TRUE(p.FadingOut);
        }
    }
}

TEST_F(StudioPlayerTest, EndOfItemUnloadsStudioOutputsAndPausesOthers) {
    struct Case {
        qint16 output;
        double played;  // a tick in the last tenth, or one that comes after the end
        bool unloaded;
    };
    for (const Case& c : {Case{3, 0.95, true}, Case{4, 0.95, true}, Case{1, 0.95, false},
                          Case{2, 0.95, false}, Case{3, 1.3, true}, Case{1, 1.3, false}}) {
        bnStudioPlayer p;
        p.initSound(-1, c.output, "P");
        const QString file = tone("g.wav", 1.0);
        p.setFilename(file);
        ASSERT_EQ(p.Play(), "OK");
        pump(0.5);
        p.Timer1_Timer();
        EXPECT_EQ(p.PlayState(), 2);
        pump(c.played - 0.5);
        p.Timer1_Timer();
        // Where it ended stays known once the player has let it go (the studio tells an item
        // cut short by it after the tick).
        EXPECT_GE(p.endedAt(), 0.9f) << c.output;
        if (c.unloaded) {
            EXPECT_EQ(p.filename(), "") << c.output;
        } else {
            EXPECT_EQ(p.filename(), file) << c.output;
            EXPECT_EQ(p.PlayState(), 1) << c.output;
        }
    }
    EXPECT_TRUE(debugLines().contains("CURPOS = CURDUR SO UNLOADED FILE"));
}

// A player that keeps its file for a later item gets that item's start cue before the tick
// that ends the item before it has run: the item that ran out stays silent until played again.
TEST_F(StudioPlayerTest, AStartCueSetAfterTheEndNeverSoundsTheFileAgainByItself) {
    for (const qint16 output : {qint16(1), qint16(3)}) {
        bnStudioPlayer p;
        p.initSound(-1, output, "P");
        p.setFilename(tone("r.wav", 1.0));
        ASSERT_EQ(p.Play(), "OK");
        p.Timer1->stop();  // the tick that would end it has not come yet
        pump(1.3);
        ASSERT_EQ(p.PlayState(), 0) << "ran out";
        p.setCurrentPosition(0.2f);
        pump(0.3);
        EXPECT_EQ(renderedPeak(), 0.0f) << output;
        EXPECT_EQ(p.PlayState(), 1) << output;
        ASSERT_EQ(p.Play(), "OK");
        pump(0.3);
        EXPECT_GT(renderedPeak(), 0.4f) << output;
        EXPECT_NEAR(p.CurrentPosition(), 0.5, 0.03) << output;
    }
}

TEST_F(StudioPlayerTest, PausedItemIsNeverEnded) {
    player.initSound(-1, 3, "P");
    player.setFilename(tone("h.wav", 1.0));
    player.setCurrentPosition(0.98f);
    pump(0.05);
    player.Timer1_Timer();
    EXPECT_NE(player.channel(), 0u);
    EXPECT_EQ(player.lblTime->text(), "00:01/00:01");
}

TEST_F(StudioPlayerTest, BedDucksAndComesBack) {
    player.initSound(-1, 3, "P");
    player.setFilename(tone("i.wav", 8.0));
    player.setVolume(80);
    ASSERT_EQ(player.Play(), "OK");
    player.setBedVolume(true);
    player.Timer1_Timer();
    EXPECT_TRUE(Engine::isSliding(player.channel(), sound::kAttribVol));
    pump(0.25);
    EXPECT_NEAR(volumeAttribute(), 0.6, 0.01);
    pump(0.26);
    player.Timer1_Timer();
    EXPECT_FLOAT_EQ(volumeAttribute(), 0.4f);
    EXPECT_FALSE(Engine::isSliding(player.channel(), sound::kAttribVol))
        << "no second slide at the bed level";

    player.setBedVolume(false);
    player.Timer1_Timer();
    pump(0.51);
    EXPECT_FLOAT_EQ(volumeAttribute(), 0.8f);

    // A fade-out of a ducked bed is not undone by the return to the set volume.
    player.setBedVolume(true);
    player.Timer1_Timer();
    pump(0.51);
    player.PleaseFadeOut(2);
    player.setBedVolume(false);
    for (int i = 0; i < 5; ++i) {
        player.Timer1_Timer();
        pump(0.1);
    }
    EXPECT_LT(volumeAttribute(), 0.4f);
}

}  // namespace
}  // namespace brivon::test
