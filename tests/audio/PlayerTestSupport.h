#pragma once
// The player area's fixture: the one mixer on the "No sound" device pumped by hand, so that a
// case renders seconds of playback in milliseconds, and generated tone files.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cmath>
#include <vector>

#include "AudioTestSupport.h"
#include "support/GeneratedAudio.h"

// Readable texts in the failure messages of the cases.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace brivon::test {

class PlayerAreaTest : public AudioAreaTest {
protected:
    void SetUp() override {
        AudioAreaTest::SetUp();
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream1, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream1));
        MixerStream2 = MixerStream3 = MixerStream1;
    }

    QString tone(const QString& name, double seconds, AudioFormat format = AudioFormat::Wav) {
        AudioSpec spec;
        spec.seconds = seconds;
        return GeneratedAudio::make(folder.path(), name, format, spec);
    }

    // Renders the output for a time; the rendered samples are kept in `rendered`.
    void pump(double seconds) {
        rendered.clear();
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(std::llround(seconds * sound::kRate)),
                                               &rendered));
        flush();
    }
    float renderedPeak() const {
        float p = 0;
        for (float v : rendered) p = std::max(p, std::fabs(v));
        return p;
    }

    // Every line of the debug files written so far, without their time stamps.
    QStringList debugLines() const {
        QStringList lines;
        QDirIterator it(folder.path(), {"DEBUG *.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QString& line :
                 QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
                lines << line.mid(9);  // "HH:nn:ss:"
        }
        return lines;
    }

    std::vector<float> rendered;
};

}  // namespace brivon::test
