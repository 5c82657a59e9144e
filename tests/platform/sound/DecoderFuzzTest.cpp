#include <QFile>
#include <QRandomGenerator>

#include "SoundTestSupport.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

// Missing, foreign, truncated and random files give an error code or a short source; the mix
// never stops for them.
class BadInputTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        mixer = Engine::createMixer(44100, 2, kMixerNonStop);
        ASSERT_TRUE(Engine::play(mixer));
        good =
            Engine::createFileSource(tone("good.wav", AudioFormat::Wav, 30.0, -6.0), kStreamDecode);
        ASSERT_TRUE(Engine::plug(mixer, good, 0));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens the file both ways, drains it, and checks the good source still plays.
    void exercise(const QString& path) {
        const Handle dec = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        if (dec) {
            EXPECT_GE(Engine::length(dec), 0);
            decodeAll(dec);
            EXPECT_TRUE(Engine::freeSource(dec));
        } else {
            EXPECT_NE(Engine::lastError(), kOk);
        }
        const Handle played = Engine::createFileSource(path, kStreamDecode);
        if (played) {
            ASSERT_TRUE(Engine::plug(mixer, played, 0));
        }
        const std::int64_t before = Engine::position(good);
        ASSERT_TRUE(Engine::pumpNoSound(2048));
        EXPECT_EQ(Engine::position(good), before + 2048 * 4) << path.toStdString();
        EXPECT_EQ(Engine::activity(good), kPlaying);
        if (played) {
            EXPECT_TRUE(Engine::freeSource(played));
        }
    }
    Handle mixer = 0;
    Handle good = 0;
};

TEST_F(BadInputTest, MissingAndForeignFilesGiveClearErrors) {
    EXPECT_EQ(Engine::createFileSource(dir.path() + "/none.mp3", kStreamDecode), 0u);
    EXPECT_EQ(Engine::lastError(), kErrFileOpen);
    EXPECT_EQ(Engine::createFileSource(writeFile("text.mp3", "Hello, this is not audio.\n"),
                                       kStreamDecode),
              0u);
    EXPECT_EQ(Engine::lastError(), kErrFileForm);
    EXPECT_EQ(Engine::createFileSource(writeFile("empty.wav", ""), kStreamDecode), 0u);
    EXPECT_NE(Engine::lastError(), kOk);
    EXPECT_EQ(Engine::createFileSource(dir.path(), kStreamDecode), 0u);
    EXPECT_EQ(Engine::createMemorySource(QByteArray(), kStreamDecode), 0u);
    EXPECT_EQ(Engine::createMemorySource(QByteArray(1000, '\x55'), kStreamDecode), 0u);
    EXPECT_EQ(Engine::lastError(), kErrFileForm);
}

TEST_F(BadInputTest, TruncatedFilesPlayWhatTheyHold) {
    for (AudioFormat format : {AudioFormat::Mp3, AudioFormat::Wav, AudioFormat::Flac}) {
        const QString full = tone("full", format, 2.0, -6.0, 300.0);
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (double cut : {0.01, 0.1, 0.37, 0.5, 0.93}) {
            const QString path =
                writeFile(QString("cut%1").arg(cut), bytes.left(int(bytes.size() * cut)));
            exercise(path);
        }
        // A file whose middle is garbage.
        QByteArray damaged = bytes;
        for (int i = damaged.size() / 3; i < damaged.size() / 2; ++i) damaged[i] = char(i * 7);
        exercise(writeFile("damaged", damaged));
    }
}

TEST_F(BadInputTest, RandomFilesNeverCrash) {
    QRandomGenerator random(20261216);
    const QByteArray heads[] = {"",
                                "ID3\x03\x00\x00\x00\x00\x00\x00",
                                "RIFF\x24\x00\x00\x00WAVEfmt ",
                                "fLaC",
                                "\xff\xfb\x90\x64",
                                "OggS"};
    int n = 0;
    for (const QByteArray& head : heads) {
        for (int size : {3, 100, 5000, 70000}) {
            QByteArray bytes = head;
            while (bytes.size() < size) bytes.append(char(random.bounded(256)));
            exercise(writeFile(QString("random%1").arg(n++), bytes));
        }
    }
    EXPECT_EQ(Engine::underruns(good), 0);
}

}  // namespace
}  // namespace brivon::test
