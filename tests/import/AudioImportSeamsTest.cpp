// The scanner and the thresholds window reach their callers through the seams the program's
// entry point fills: the song card's automatic cueing on a real file, the voice recorder's
// thresholds button, and the on-air and library services.
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "audio/BASS_BrivonEngine.h"
#include "audio/bnMixMarker.h"
#include "audio/frmVoiceRecorder.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_CueThresholds.h"
#include "onair/engine/OnAirServices.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "songs/frmSongs_SongCard.h"

using namespace brivon;

namespace {

// Each test gets a sound engine on a manual clock, one mixer shared by the three mixer streams,
// and the hooks that InstallAudioImport fills. The hooks and the mixer handles are global, so
// TearDown has to put them back for the tests that follow.
class AudioImportSeamsTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        GenProperties.LogDebugInfo = 1;
        GenProperties.KeepBroadcastLog = 1;
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0));
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        MixerStream2 = MixerStream3 = MixerStream1;
        InstallAudioImport();
    }
    // The card goes first and the hooks after it, so the card is deleted while its scanner is
    // still set. Deferred deletions are sent explicitly because processEvents leaves them pending
    // outside a running event loop. Deleting a null QPointer does nothing, which covers the tests
    // that never create a card.
    void TearDown() override {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        delete m_card.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        libraryServices() = LibraryServices{};
        onair::onAirServices().cueScanner = onair::CueScannerServices{};
        frmSpots_SpotCard::setFileCuesScanner({});
        frmVoiceRecorder::setCueThresholdsOpener({});
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        ImportFixture::TearDown();
    }
    // The silences lie inside the total length: a tone of 5 s with 1 s lead and 2 s tail sounds
    // from 1.0 to 3.0, and those are the cues the tests expect of it.
    QString tone(const QString& name, double seconds, double lead, double tail) {
        test::AudioSpec spec;
        spec.seconds = seconds;
        spec.leadSilence = lead;
        spec.tailSilence = tail;
        return audio(name, test::AudioFormat::Wav, spec);
    }

    QPointer<frmSongs_SongCard> m_card;
};

TEST_F(AudioImportSeamsTest, TheSongCardCuesAChosenFileAndKeepsItsPointsWhenItCannot) {
    const QString file = tone("song.wav", 5, 1, 2);
    m_card = frmSongs_SongCard::instance();
    m_card->LoadChosenFile(file);
    EXPECT_NEAR(m_card->MM->selStart(), 1.0, 0.001);
    EXPECT_NEAR(m_card->MM->selMixtime(), 3.0, 0.001);
    EXPECT_TRUE(debugLog().contains("Scan revealed that startcue is 1.000011"))
        << debugLog().toStdString();

    // No usable cue: the start at 0, the mix at the end.
    test::AudioSpec quiet;
    quiet.seconds = 2;
    quiet.silence = true;
    m_card->LoadChosenFile(audio("silence.wav", test::AudioFormat::Wav, quiet));
    EXPECT_DOUBLE_EQ(m_card->MM->selStart(), 0.0);
    EXPECT_NEAR(m_card->MM->selMixtime(), 2.0, 0.001);

    // A file the scanner does not take (a hidden one) keeps the points the card's player gave
    // it (start 0, mix at the end), never 0/0.
    const QString hidden = audioPath(".hidden.wav");
    // The copy holds the same sound as song.wav, so cues at 1.0 and 3.0 would show that it was
    // scanned after all.
    ASSERT_TRUE(QFile::copy(file, hidden));
    m_card->LoadChosenFile(hidden);
    EXPECT_DOUBLE_EQ(m_card->MM->selStart(), 0.0);
    EXPECT_NEAR(m_card->MM->selMixtime(), 5.0, 0.001);
}

TEST_F(AudioImportSeamsTest, TheServicesOfTheOtherAreasScanThroughTheScanner) {
    const QString file = tone("direct.wav", 4, 0.5, 1);
    // The value -1 matches none of the results expected below, so an output that a call leaves
    // untouched fails its check.
    float start = -1, mix = -1, length = -1;
    qint16 bpm = 0;
    ASSERT_TRUE(libraryServices().GetFileCues);
    EXPECT_EQ(libraryServices().GetFileCues(file, start, mix, length, bpm, 2), 0);
    EXPECT_NEAR(start, 0.5, 0.001);
    EXPECT_NEAR(mix, 3.0, 0.001);

    auto& scanner = onair::onAirServices().cueScanner;
    ASSERT_TRUE(scanner.GetFileCues && scanner.GetFileTime);
    start = mix = length = -1;
    EXPECT_EQ(scanner.GetFileCues(file, start, mix, length, bpm, 1), 0);
    // The length is that of the cued part, 3.0 - 0.5 = 2.5, not the 4 s of the file.
    EXPECT_NEAR(length, 2.5, 0.001);
    // GetFileTime does not cue on the sound: the start is 0 in spite of the half second of
    // silence.
    EXPECT_EQ(scanner.GetFileTime(file, start, mix, length), 0);
    EXPECT_FLOAT_EQ(start, 0.0f);
    EXPECT_NEAR(mix, 2.0, 0.001);
    EXPECT_EQ(scanner.GetFileCues(audioPath("gone.wav"), start, mix, length, bpm, 1), 1);
}

// StartSongImport returns after the finder is closed, so the polling has to be queued before the
// call. The timer looks every 5 ms until the finder is visible and then cancels it from inside the
// running call.
TEST_F(AudioImportSeamsTest, TheSongsIndexStartsTheWizardAtTheFinder) {
    ASSERT_TRUE(libraryServices().StartSongImport);
    QWidget caller;
    int shown = 0;
    QTimer::singleShot(0, [&] {
        auto* poll = new QTimer;
        poll->setInterval(5);
        // The timer pointer is captured by value because the outer lambda has ended when the timer
        // fires. The counter can be a reference: it belongs to the test body, which is still
        // waiting in the call.
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* finder = frmAudioFileImport_1_Finder::instance();
            if (!finder->isVisible()) return;
            poll->stop();
            // The timer is inside its own signal here, so it is deleted later instead of at once.
            poll->deleteLater();
            ++shown;
            EXPECT_EQ(finder->section(), 1);
            finder->cmdCancel->click();
        });
        poll->start();
    });
    libraryServices().StartSongImport(1, &caller);
    EXPECT_EQ(shown, 1);
    // The test itself never shows the caller, so it is the import that makes it visible on its
    // return.
    EXPECT_TRUE(caller.isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmAudioFileImport_1_Finder::loaded());
}

TEST_F(AudioImportSeamsTest, ThePropertiesWindowsOpenerShowsTheSetItNames) {
    // The digit that ends the key is the set, matching the QVariant(0) given to open. Values are
    // stored as text with a leading space: the slider must read " 18" as 18 and write 14 back as "
    // 14".
    setGeneral("AutoCue StartTimeVol0", " 18");
    int shown = 0;
    QTimer::singleShot(0, [&] {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* w = frmAudioFileImport_CueThresholds::instance();
            if (!w->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            ++shown;
            EXPECT_EQ(w->slStartDB->value(), 18);
            w->slMixDB->setValue(14);
            QTest::mouseClick(w->cmdOK1, Qt::LeftButton);
        });
        poll->start();
    });
    ASSERT_TRUE(ShellJumps::open("frmAudioFileImport_CueThresholds", QVariant(0)));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(generalValue("AutoCue MixTimeVol0").toString(), " 14");
}

TEST_F(AudioImportSeamsTest, TheVoiceRecorderOpensTheThresholdsOfVoiceTracks) {
    setGeneral("AutoCue StartTimeVol2", " 20");
    // Without a capture device the recorder says so; that box is answered at once.
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    frmVoiceRecorder* recorder = frmVoiceRecorder::instance();
    int shown = 0;
    QTimer::singleShot(0, [&] {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* w = frmAudioFileImport_CueThresholds::instance();
            if (!w->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            ++shown;
            EXPECT_EQ(w->slStartDB->value(), 20);
            w->slMixDB->setValue(12);
            QTest::mouseClick(w->cmdOK1, Qt::LeftButton);
        });
        poll->start();
    });
    // The object name begins like a label's, but the widget is a push button; asked for another
    // type, findChild returns null.
    auto* button = recorder->findChild<QPushButton*>("lblAutoCueAdjustments");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(generalValue("AutoCue MixTimeVol2").toString(), " 12");
    // The recorder edits set 2, so the key of set 1 must not even come into being.
    EXPECT_FALSE(generalValue("AutoCue MixTimeVol1").isValid());
    UnloadWindow(recorder);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
