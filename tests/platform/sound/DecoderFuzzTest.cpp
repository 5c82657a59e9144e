/*
 * Feeds damaged, foreign and non-regular files to the engine while a known good tone plays in a
 * mixer. The fixture sets up that mixer and tone. Tests write their bytes to its temporary
 * directory and either pass the path through a full open, drain and mix round or open it directly
 * and read the error code. A zero handle means the opening was refused. The tone's position and
 * activity then show whether the mix went on undisturbed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <future>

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
        // Thirty seconds outlast each test: the longest one mixes 24 files at 2048 frames each,
        // 49152 frames or little over a second. The tone therefore cannot end by itself and spoil
        // the activity check.
        good =
            Engine::createFileSource(tone("good.wav", AudioFormat::Wav, 30.0, -6.0), kStreamDecode);
        ASSERT_TRUE(Engine::plug(mixer, good, 0));
    }
    // An existing file of that name is overwritten, since WriteOnly truncates. The QFile closes on
    // return, so the buffered bytes are on disk before a caller opens the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens the file both ways, drains it, and checks the good source still plays.
    void exercise(const QString& path) {
        // Either outcome is accepted here. A source that opens must have a non-negative length and
        // survive being read to its end; a refusal must leave an error code.
        const Handle dec = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        if (dec) {
            EXPECT_GE(Engine::length(dec), 0);
            decodeAll(dec);
            EXPECT_TRUE(Engine::freeSource(dec));
        } else {
            EXPECT_NE(Engine::lastError(), kOk);
        }
        // Opened anew because the first source was drained and freed. This one goes through the
        // mixer beside the good tone; if it was refused, the pump below runs with the tone alone.
        const Handle played = Engine::createFileSource(path, kStreamDecode);
        if (played) {
            ASSERT_TRUE(Engine::plug(mixer, played, 0));
        }
        const std::int64_t before = Engine::position(good);
        ASSERT_TRUE(Engine::pumpNoSound(2048));
        // Positions count bytes, four to a frame, so 2048 frames must move the tone by exactly
        // 8192 bytes, however little the bad source delivers.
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
    // For an empty file only the presence of an error is required, not a particular code.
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
            // The cut files get names without an extension, so the path gives no hint of the
            // format.
            const QString path =
                writeFile(QString("cut%1").arg(cut), bytes.left(int(bytes.size() * cut)));
            exercise(path);
        }
        // A file whose middle is garbage.
        QByteArray damaged = bytes;
        // Only the stretch from a third to half of the file is overwritten; the beginning and the
        // end stay intact. The pattern repeats every 256 bytes: index 100 gives 700, stored as
        // 188.
        for (int i = damaged.size() / 3; i < damaged.size() / 2; ++i) damaged[i] = char(i * 7);
        exercise(writeFile("damaged", damaged));
    }
}

TEST_F(BadInputTest, RandomFilesNeverCrash) {
    // A fixed seed yields the same bytes on each run, so a failure can be reproduced.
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
            // The size is a minimum: with size 3, the head "fLaC" already has four bytes and is
            // written without any random data.
            QByteArray bytes = head;
            while (bytes.size() < size) bytes.append(char(random.bounded(256)));
            exercise(writeFile(QString("random%1").arg(n++), bytes));
        }
    }
    EXPECT_EQ(Engine::underruns(good), 0);
}

// A WAV header's sample rate or channel count, damaged: refused at once with a clear code, before
// anything sized from them exists (a flipped bit once meant minutes and gigabytes).
TEST_F(BadInputTest, WavHeadersOutOfBoundsAreRefusedAtOnce) {
    struct Case {
        int rate;      // written into the header, 0 keeps it
        int channels;  // likewise
        int error;     // kOk: it opens
    };
    // The limits are tested from both sides: 8000 and 384000 must open, 7999 and 384001 must not.
    const Case cases[] = {
        {1, 0, kErrFormat},
        {44100 ^ (1 << 30), 0, kErrFormat},  // one flipped bit
        {44100 ^ (1 << 22), 0, kErrFormat},
        {7999, 0, kErrFormat},
        {384001, 0, kErrFormat},
        {8000, 0, kOk},
        {384000, 0, kOk},
        {0, 9, kErrFormat},
        {0, 64, kErrFormat},
    };
    QFile f(tone("h.wav", AudioFormat::Wav, 1.0, -6.0, 440.0, 44100, 8));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    // Later offsets count from this chunk id. Four bytes of id, four of size and a two-byte format
    // tag put the channel count at +10 and the rate at +12.
    const int fmt = original.indexOf("fmt ");
    ASSERT_GT(fmt, 0);
    int n = 0;
    for (const Case& c : cases) {
        QByteArray bytes = original;
        // Writes little-endian, as WAV requires: 384000 is 0x5DC00 and becomes 00 DC 05 00.
        auto put = [&](int at, quint32 value, int size) {
            for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
        };
        if (c.channels) {
            put(fmt + 10, quint32(c.channels), 2);
            put(fmt + 20, quint32(c.channels * 2), 2);  // block align of 16-bit frames
        }
        // The header's byte rate at +16 is left alone, so the rates expected to open must do so
        // despite that mismatch.
        if (c.rate) put(fmt + 12, quint32(c.rate), 4);
        const QString path = writeFile(QString("damaged%1.wav").arg(n++), bytes);
        QElapsedTimer t;
        t.start();
        const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        EXPECT_LT(t.elapsed(), 3000) << "rate " << c.rate << ", channels " << c.channels;
        if (c.error == kOk) {
            EXPECT_NE(h, 0u) << "rate " << c.rate << ": " << Engine::lastError();
            EXPECT_TRUE(Engine::freeSource(h));
        } else {
            EXPECT_EQ(h, 0u) << "rate " << c.rate << ", channels " << c.channels;
            EXPECT_EQ(Engine::lastError(), c.error);
        }
    }
    ASSERT_TRUE(Engine::pumpNoSound(2048));
    EXPECT_EQ(Engine::activity(good), kPlaying);
}

// A FIFO named like audio would block the open until a writer came: only regular files open.
TEST_F(BadInputTest, FifosAreRefusedWithoutBlocking) {
    const QString fifo = dir.path() + "/pipe.mp3";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The opening runs on its own thread so that a blocked one can be timed out.
    auto opening = std::async(std::launch::async,
                              [&] { return Engine::createFileSource(fifo, kStreamDecode); });
    const bool returned = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // This must come before the assertion below: leaving the test destroys the future, and a
    // future from std::async waits for its task.
    if (!returned) {
        // Let the blocked open go, so that the test ends and fails instead of hanging.
        const int w = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) close(w);
    }
    ASSERT_TRUE(returned) << "the open of a FIFO blocked";
    EXPECT_EQ(opening.get(), 0u);
    // A character device that never runs out of bytes must be refused too.
    EXPECT_EQ(Engine::createFileSource("/dev/zero", kStreamDecode), 0u);
    EXPECT_EQ(Engine::lastError(), kErrFileOpen);
}

}  // namespace
}  // namespace brivon::test
