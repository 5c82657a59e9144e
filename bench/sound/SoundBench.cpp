// Figures of the sound engine: the mixer's cost per frame and source with slides and metering,
// the decoder's speed on a 320 kbit/s MP3, and the "No sound" clock's worst lateness.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/sound/Decoder.h"
#include "platform/sound/EngineCore.h"
#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"

using namespace brivon::sound;

namespace {

// A source whose data is always there, so that only the mixer is measured.
class ToneChannel : public core::Channel {
public:
    ToneChannel(Handle h, core::OutputDevice* device)
        : Channel(Kind::Source, h, kStreamDecode, nullptr) {
        dev = device;
        for (std::size_t i = 0; i < m_tone.size() / 2; ++i)
            m_tone[2 * i] = m_tone[2 * i + 1] = 0.25f * std::sin(0.05f * float(i));
    }
    std::size_t pull(float* out, std::size_t frames) override {
        std::copy(m_tone.begin(), m_tone.begin() + long(frames * 2), out);
        return frames;
    }

private:
    std::vector<float> m_tone = std::vector<float>(core::kChunk * 2);
};

void BM_MixPerFramePerSource(benchmark::State& state) {
    const int sources = int(state.range(0));
    core::OutputDevice device(0);
    std::vector<std::unique_ptr<ToneChannel>> channels;
    auto list = std::make_unique<core::Mixer::InputList>();
    for (int i = 0; i < sources; ++i) {
        channels.push_back(std::make_unique<ToneChannel>(Handle(i + 1), &device));
        // A slide that never ends within the run, so every frame is ramped.
        channels.back()->vol.set(0.0f, 0, std::int64_t(1) << 40);
        channels.back()->pan.set(0.5f, 0, std::int64_t(1) << 40);
        list->items.push_back(channels.back().get());
    }
    device.root->setInputs(std::move(list));
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        device.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds per frame and source; shown in ns by the multiplier below.
    state.counters["ns_per_frame_per_source"] =
        benchmark::Counter(1024.0 * sources / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    device.root->setInputs(std::make_unique<core::Mixer::InputList>());
}
BENCHMARK(BM_MixPerFramePerSource)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

QString g_mp3;

void BM_DecodeMp3_320k(benchmark::State& state) {
    std::vector<float> buffer(16384 * 2);
    std::int64_t frames = 0;
    for (auto _ : state) {
        Decoder decoder;
        if (decoder.openFile(g_mp3) != kOk) {
            state.SkipWithError("cannot open the MP3");
            return;
        }
        for (;;) {
            const std::int64_t n = decoder.read(buffer.data(), 16384);
            frames += n;
            if (n < 16384) break;
        }
    }
    const double audioSeconds = double(frames) / kRate;
    state.counters["x_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMp3_320k)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_NoSoundClockLateness60s(benchmark::State& state) {
    for (auto _ : state) {
        Engine::setNoSoundClock(NoSoundClock::RealTime);
        Engine::openOutput(0);
        const Handle mixer = Engine::createMixer(kRate, 2, kMixerNonStop);
        Engine::play(mixer);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        state.counters["worst_lateness_ms"] = double(Engine::noSoundWorstLatenessUs()) / 1000.0;
        state.counters["rendered_s"] = double(Engine::position(mixer)) / kBytesPerSecond;
        Engine::shutdownAll();
    }
}
BENCHMARK(BM_NoSoundClockLateness60s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    brivon::test::AudioSpec spec;
    spec.seconds = 60;
    spec.bitrateKbps = 320;
    spec.frequency = 440;
    g_mp3 = brivon::test::GeneratedAudio::make(dir.path(), "bench.mp3",
                                               brivon::test::AudioFormat::Mp3, spec);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
