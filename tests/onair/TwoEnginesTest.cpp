// Two engines at once on the "No sound" device: one on air, one previewing on the preview output.
// Each plays its own running order on its own players with its own sequencer; only the air
// writes the as-played logs and tells RDS.
#include <QFile>

#include "OnAirFixture.h"
#include "core/Properties.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

class TwoEnginesTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        // The preview output is a mixer of its own.
        MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream2, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream2));
        preview = std::make_unique<StudioEngine>(
            EngineContext{.view = &previewView, .preview = true});
        preview->InitPlayers(2);
        preview->secondWaitLimitMs = 0;
        preview->timers.tmrSweepers.handler = nullptr;
    }
    void TearDown() override {
        preview.reset();
        OnAirFixture::TearDown();
    }

    // Decks 0..2 of an engine: tones named by `prefix`, 3 seconds, mixing at 1.5.
    QStringList fill(StudioEngine& e, const QString& prefix, double frequency,
                     qint32 kind = kSong) {
        QStringList files;
        for (int d = 0; d < 3; ++d) {
            const QString name = QString("%1%2").arg(prefix).arg(d + 1);
            const QString file = tone(name + ".wav", 3, frequency + 50 * d);
            e.Decks.clear(d);
            e.Decks.set(File, d, file);
            e.Decks.set(Kind, d, kind);
            e.Decks.set(Artist, d, "Artist " + name);
            e.Decks.set(Title, d, "Title " + name);
            e.Decks.set(Category, d, "Pop");
            e.Decks.set(StartPos, d, 0.0);
            e.Decks.set(MixPos, d, 1.5);
            e.Decks.set(PlayLength, d, 1.5);
            e.Decks.set(FadePos, d, 0);
            e.Decks.set(FadeDur, d, 0);
            e.Decks.set(PlayToEnd, d, qint16(0));
            e.Decks.set(Volume, d, 100);
            e.Decks.set(Origin, d, kByHand);
            e.Decks.set(RecordId, d, 0);
            files << file;
        }
        e.StudioMode = kAutomation;
        e.AutoSequence = true;
        return files;
    }
    QStringList logFile(const QString& folder) {
        QFile f(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.mid(9);  // "hh:mm:ss "
        return out;
    }
    static QStringList historyTitles(const StudioEngine& e) {
        QStringList out;
        for (const QString& line : e.lstHistory.stringList()) out << line.section(" - ", 1);
        return out;
    }

    std::unique_ptr<StudioEngine> preview;
    RecordingView previewView;
};

TEST_F(TwoEnginesTest, EachItemAirsOnItsOwnEngineOnly) {
    QStringList rds;
    onAirServices().rds.InitilizePlRDS = [&](const QString&, qint32, double, const QString&,
                                             const QString& title) { rds << title; };
    const QStringList airFiles = fill(*engine, "a", 400);
    const QStringList previewFiles = fill(*preview, "p", 900);
    engine->Broadcast(false, "test");
    preview->Broadcast(false, "test");

    // Both sequencers run side by side; at every step each engine's players hold its own files.
    QList<int> airPlayers{engine->ActivePlayer}, previewPlayers{preview->ActivePlayer};
    int foreign = 0;
    for (double t = 0; t < 6 && (airPlayers.size() < 3 || previewPlayers.size() < 3); t += 0.02) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        preview->tmrSequenceMusic_Timer();
        if (engine->ActivePlayer != airPlayers.last()) airPlayers << engine->ActivePlayer;
        if (preview->ActivePlayer != previewPlayers.last()) previewPlayers << preview->ActivePlayer;
        for (int p = 1; p <= 3; ++p) {
            foreign += previewFiles.contains(engine->StudioPlayer(p)->filename());
            foreign += airFiles.contains(preview->StudioPlayer(p)->filename());
        }
    }
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(airPlayers, QList<int>({1, 2, 3}));
    EXPECT_EQ(previewPlayers, QList<int>({1, 2, 3}));

    // The last item of each plays now, on its own engine's player and output.
    StudioPlayerPort* air = engine->StudioPlayer(engine->ActivePlayer);
    StudioPlayerPort* pre = preview->StudioPlayer(preview->ActivePlayer);
    EXPECT_EQ(air->filename(), airFiles[2]);
    EXPECT_EQ(pre->filename(), previewFiles[2]);
    EXPECT_EQ(air->PlayState(), 2);
    EXPECT_EQ(pre->PlayState(), 2);
    EXPECT_EQ(engine->Decks.text(File, 0), airFiles[2]);
    EXPECT_EQ(preview->Decks.text(File, 0), previewFiles[2]);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(engine->StudioPlayer(p)->outputGroup(), MixerStream1) << p;
        EXPECT_EQ(preview->StudioPlayer(p)->outputGroup(), MixerStream2) << p;
    }

    // Each history is its own; the logs and RDS know the air only.
    EXPECT_EQ(historyTitles(*engine), QStringList({"Title a1", "Title a2", "Title a3"}));
    EXPECT_EQ(historyTitles(*preview), QStringList({"Title p1", "Title p2", "Title p3"}));
    QStringList music, main;
    for (int i = 1; i <= 3; ++i) {
        music << QString("Artist a%1 - Title a%1 ( Pop )").arg(i);
        main << QString("SONG Artist a%1 - Title a%1 ( Pop )").arg(i);
    }
    EXPECT_EQ(logFile("Music"), music);
    EXPECT_EQ(logFile("Main"), main);
    EXPECT_EQ(rds, QStringList({"Title a1", "Title a2", "Title a3"}));

    // Stopping one leaves the other on air.
    preview->PleaseFadePlayer(preview->ActivePlayer, -1);
    preview->timers.tmrSequenceMusic.setEnabled(false);
    pump(0.5);
    EXPECT_EQ(air->PlayState(), 2);
    EXPECT_TRUE(pre->fadingOut() || pre->PlayState() != 2);
}

TEST_F(TwoEnginesTest, OnlyTheAirTellsTheNowOnAirExport) {
    QStringList exported;
    onAirServices().rebroadcast.UpdateCurrentPlay =
        [&](const QString&, const QString& title, double, qint32 kind, qint32 state, double,
            const QVariant&, const QVariant&, const QVariant&) {
            exported << QString("%1|%2|%3").arg(title).arg(kind).arg(state);
        };
    fill(*engine, "a", 400, kJingle);
    fill(*preview, "p", 900, kJingle);
    engine->Broadcast(false, "test");
    preview->Broadcast(false, "test");
    EXPECT_EQ(exported, QStringList{"Title a1|2|0"});

    // Stop-next empties each on-air deck at its item's end: the air reports nothing on air,
    // the preview nothing at all.
    engine->StopNext = preview->StopNext = true;
    for (double t = 0; t < 4 && (!engine->Decks.isEmpty(0) || !preview->Decks.isEmpty(0)); t += 0.02) {
        pump(0.02);
        engine->tmrSequenceMusic_Timer();
        preview->tmrSequenceMusic_Timer();
    }
    EXPECT_TRUE(engine->Decks.isEmpty(0));
    EXPECT_TRUE(preview->Decks.isEmpty(0));
    EXPECT_EQ(exported, QStringList({"Title a1|2|0", "|0|0"}));
}

}  // namespace
}  // namespace brivon::test
