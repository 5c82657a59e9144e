#pragma once
// Shared pieces of the sound engine tests: a manual "No sound" device and sample helpers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {

using sound::Engine;

// Opens the "No sound" device pumped by hand, so a test renders seconds in milliseconds.
class ManualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(Engine::openOutput(0)) << Engine::lastError();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { Engine::shutdownAll(); }

    QString tone(const QString& name, AudioFormat format, double seconds, double dbfs = -6.0,
                 double freq = 1000.0, int rate = 44100, int channels = 2) {
        AudioSpec spec;
        spec.seconds = seconds;
        spec.dbfs = dbfs;
        spec.frequency = freq;
        spec.sampleRate = rate;
        spec.channels = channels;
        return GeneratedAudio::make(dir.path(), name, format, spec);
    }

    // Decodes a whole decoding source as float frames.
    static std::vector<float> decodeAll(sound::Handle h) {
        std::vector<float> all;
        std::vector<float> buf(4096 * 2);
        for (;;) {
            const auto got = Engine::getData(h, buf.data(), 4096 * 8 | sound::kDataFloat);
            if (got <= 0) break;
            all.insert(all.end(), buf.begin(), buf.begin() + got / 4);
        }
        return all;
    }

    static float peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = ~0ull) {
        float p = 0;
        for (std::size_t i = from; i < std::min(to, v.size()); ++i)
            p = std::max(p, std::fabs(v[i]));
        return p;
    }

    static void processEvents(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir dir;
};

}  // namespace brivon::test
