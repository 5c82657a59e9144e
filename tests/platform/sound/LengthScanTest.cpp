// Exact lengths are decoded once per version of a file, and ahead of the opening when asked.
#include <QFile>
#include <QThread>

#include "SoundTestSupport.h"
#include "platform/sound/LengthScan.h"

namespace brivon::test {
namespace {

using namespace brivon::sound;

class LengthScanTest : public ManualDeviceTest {
protected:
    void SetUp() override {
        ManualDeviceTest::SetUp();
        scan.forget();
    }
    std::int64_t openedLength(const QString& path) {
        const Handle h = Engine::createFileSource(path, kStreamDecode | kStreamPrescan);
        EXPECT_NE(h, 0u) << Engine::lastError();
        const std::int64_t bytes = Engine::length(h);
        Engine::freeSource(h);
        return bytes;
    }
    // Waits for the scan thread to have measured `count` files more than `before`.
    bool waitMeasured(std::int64_t before, std::int64_t count) {
        QElapsedTimer t;
        t.start();
        while (scan.measuredCount() < before + count && t.elapsed() < 10000) QThread::msleep(2);
        return scan.measuredCount() >= before + count;
    }
    LengthScan& scan = LengthScan::instance();
};

TEST_F(LengthScanTest, AFileIsDecodedOncePerVersion) {
    const QString path = tone("song.mp3", AudioFormat::Mp3, 2.5);
    const std::int64_t before = scan.measuredCount();
    const std::int64_t first = openedLength(path);
    EXPECT_EQ(openedLength(path), first);
    EXPECT_EQ(scan.measuredCount(), before + 1);
    EXPECT_NEAR(first / double(kBytesPerSecond), 2.5, 0.06);

    // Written again under the same name with another length: measured again.
    QFile::remove(path);
    ASSERT_EQ(tone("song.mp3", AudioFormat::Mp3, 4.0), path);
    const std::int64_t second = openedLength(path);
    EXPECT_EQ(scan.measuredCount(), before + 2);
    EXPECT_NEAR(second / double(kBytesPerSecond), 4.0, 0.06);

    // Without the prescan nothing is measured or kept.
    const Handle plain = Engine::createFileSource(path, kStreamDecode);
    ASSERT_NE(plain, 0u);
    Engine::freeSource(plain);
    EXPECT_EQ(scan.measuredCount(), before + 2);
}

TEST_F(LengthScanTest, FilesNamedAheadOpenWithoutDecodingAgain) {
    const QString a = tone("a.mp3", AudioFormat::Mp3, 3.0);
    const QString b = tone("b.flac", AudioFormat::Flac, 2.0);
    const QString junk = dir.filePath("junk.mp3");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const std::int64_t before = scan.measuredCount();
    // Empty names, missing files and names given twice are passed over.
    Engine::prescanAhead({a, QString(), b, a, dir.filePath("missing.mp3"), junk});
    ASSERT_TRUE(waitMeasured(before, 3));
    EXPECT_EQ(scan.keptCount(), 2u);  // the file that is not audio has no length to keep

    const std::int64_t measured = scan.measuredCount();
    const std::int64_t lengthA = openedLength(a);
    const std::int64_t lengthB = openedLength(b);
    EXPECT_EQ(scan.measuredCount(), measured);
    EXPECT_EQ(lengthB, 88200 * 4);

    // The lengths are the ones a decode on the spot gives.
    scan.forget();
    EXPECT_EQ(openedLength(a), lengthA);
    EXPECT_EQ(openedLength(b), lengthB);
    EXPECT_EQ(Engine::createFileSource(junk, kStreamDecode | kStreamPrescan), 0u);
    // Asking again for what is kept queues nothing.
    const std::int64_t settled = scan.measuredCount();
    Engine::prescanAhead({a, b});
    QThread::msleep(50);
    EXPECT_EQ(scan.measuredCount(), settled);
}

// An opening of a file the scan thread is measuring waits for it instead of decoding it twice.
TEST_F(LengthScanTest, AnOpeningDuringTheScanOfItsFileWaitsForIt) {
    const QString longFile = tone("long.flac", AudioFormat::Flac, 120.0);
    const std::int64_t before = scan.measuredCount();
    Engine::prescanAhead({longFile});
    const std::int64_t length = openedLength(longFile);
    EXPECT_EQ(length, std::int64_t(120 * 44100) * 4);
    ASSERT_TRUE(waitMeasured(before, 1));
    QThread::msleep(20);
    EXPECT_EQ(scan.measuredCount(), before + 1);
}

}  // namespace
}  // namespace brivon::test
