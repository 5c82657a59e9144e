// Files opened ahead on the opener thread are taken by the opening that asks for them.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "platform/sound/LengthScan.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

constexpr std::uint32_t kAir = kStreamDecode | kUnicodeName | kStreamPrescan;

bool waitAhead(std::size_t count) {
    QElapsedTimer t;
    t.start();
    while (Engine::sourcesAheadCount() < count && t.elapsed() < 10000) QThread::msleep(2);
    return Engine::sourcesAheadCount() >= count;
}

class OpenAheadTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        LengthScan::instance().forget();
    }
    std::vector<float> opened(const QString& path, std::uint32_t flags, std::int64_t* bytes) {
        const Handle h = Engine::createFileSource(path, flags);
        EXPECT_NE(h, 0u) << Engine::lastError();
        if (!h) return {};
        *bytes = Engine::length(h);
        std::vector<float> all = decodeAll(h);
        EXPECT_TRUE(Engine::freeSource(h));
        return all;
    }
};

TEST_F(OpenAheadTest, AnOpeningTakesTheSourceOpenedAheadForItsFileAndFlags) {
    const QString a = tone("a.mp3", AudioFormat::Mp3, 2.0, -6.0, 440.0);
    const QString b = tone("b.flac", AudioFormat::Flac, 1.5, -6.0, 660.0);
    // Empty names and files that cannot be opened leave nothing waiting.
    Engine::openAhead({a, QString(), b, dir.filePath("missing.ogg")}, kAir);
    ASSERT_TRUE(waitAhead(2));
    QThread::msleep(30);
    EXPECT_EQ(Engine::sourcesAheadCount(), 2u);

    // Other flags are another opening: the waiting source stays.
    std::int64_t plainBytes = 0;
    const std::vector<float> plain = opened(a, kStreamDecode, &plainBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 2u);

    std::int64_t aheadBytes = 0;
    const std::vector<float> ahead = opened(a, kAir, &aheadBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 1u);
    // The same samples from the first frame, and the exact length measured ahead.
    EXPECT_EQ(ahead, plain);
    EXPECT_EQ(aheadBytes, std::int64_t(ahead.size() / 2) * kBytesPerFrame);

    // Taken once: a second opening of the same file opens it anew.
    std::int64_t againBytes = 0;
    EXPECT_EQ(opened(a, kAir, &againBytes), plain);
    EXPECT_EQ(againBytes, aheadBytes);
    EXPECT_EQ(Engine::sourcesAheadCount(), 1u);

    std::int64_t bBytes = 0;
    EXPECT_EQ(opened(b, kAir, &bBytes).size(), std::size_t(1.5 * 44100) * 2);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
}

TEST_F(OpenAheadTest, AFileWrittenAgainAfterItsOpeningAheadIsOpenedAgain) {
    const QString path = tone("song.mp3", AudioFormat::Mp3, 2.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    QFile::remove(path);
    ASSERT_EQ(tone("song.mp3", AudioFormat::Mp3, 4.0), path);
    std::int64_t bytes = 0;
    opened(path, kAir, &bytes);
    EXPECT_NEAR(bytes / double(kBytesPerSecond), 4.0, 0.06);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
}

TEST_F(OpenAheadTest, NothingOpenedAheadOutlivesTheEngine) {
    const QString path = tone("song.flac", AudioFormat::Flac, 1.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    Engine::shutdownAll();
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
    // No device: nothing is opened ahead for it.
    Engine::openAhead({path}, kAir);
    QThread::msleep(30);
    EXPECT_EQ(Engine::sourcesAheadCount(), 0u);
    ASSERT_TRUE(Engine::openOutput(0));
}

TEST_F(OpenAheadTest, AMoveToWhereTheSourceStandsKeepsItsReadAhead) {
    const QString path = tone("song.mp3", AudioFormat::Mp3, 10.0);
    Engine::openAhead({path}, kAir);
    ASSERT_TRUE(waitAhead(1));
    const Handle h = Engine::createFileSource(path, kAir);
    ASSERT_NE(h, 0u);
    const std::int64_t held =
        steadyValue([&] { return Engine::getData(h, nullptr, kDataAvailable); }, 50, 5000);
    EXPECT_GT(held, kBytesPerSecond);
    ASSERT_TRUE(Engine::setPosition(h, 0));
    EXPECT_EQ(Engine::getData(h, nullptr, kDataAvailable), held);
    EXPECT_EQ(Engine::position(h), 0);
    // Anywhere else is a move.
    ASSERT_TRUE(Engine::setPosition(h, 4 * 44100));
    EXPECT_EQ(Engine::position(h), 4 * 44100);
    ASSERT_TRUE(Engine::freeSource(h));
}

// A program that ends while the opener is still measuring a file ahead ends cleanly: the length
// scan its thread measures through is still there until that thread has stopped. Each end is a
// process of its own, in which nothing else made the scan first.
class EndWhileMeasuringTest : public ManualDeviceTest {};

TEST_F(EndWhileMeasuringTest, TheProgramEndsCleanlyWhileAFileIsMeasuredAhead) {
    const QByteArray child = qgetenv("BRIVON_END_WHILE_MEASURING");
    if (!child.isEmpty()) {
        Engine::openAhead({QString::fromUtf8(child)}, kAir);
        QThread::msleep(20);
        std::exit(0);  // static objects end here, the opener still measuring
    }
    const QString path = tone("long.mp3", AudioFormat::Mp3, 240.0, -6.0, 440.0);
    for (int run = 0; run < 5; ++run) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("BRIVON_END_WHILE_MEASURING", path);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=EndWhileMeasuringTest.*"});
        ASSERT_TRUE(p.waitForFinished(60000)) << "run " << run;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(p.exitCode(), 0) << "run " << run;
    }
}

}  // namespace
}  // namespace brivon::test
