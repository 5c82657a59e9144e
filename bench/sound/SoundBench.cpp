// Figures of the sound engine: the mixer's cost per frame and source with slides and metering,
// the decoder's speed on 320 kbit/s MP3s (pink noise and a tone) against FFmpeg's own decode
// loop on the same file, and the "No sound" clock's worst lateness.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/sound/Decoder.h"
#include "platform/sound/EngineCore.h"
#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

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

QString g_pinkMp3;
QString g_toneMp3;

// Our decoder to the end of the file: 44100 Hz interleaved float stereo, as the sources get it.
std::int64_t decodeOurs(const QString& path) {
    static std::vector<float> buffer(16384 * 2);
    Decoder decoder;
    if (decoder.openFile(path) != kOk) return -1;
    std::int64_t frames = 0;
    for (;;) {
        const std::int64_t n = decoder.read(buffer.data(), 16384);
        frames += n;
        if (n < 16384) break;
    }
    return frames;
}

// FFmpeg's own decode loop on the same file: demuxing and libavcodec alone, its samples left
// as the decoder gives them (planar float), nothing converted or copied.
std::int64_t decodeFfmpeg(const QString& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    std::int64_t frames = -1;
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(fmt, nullptr) < 0
                           ? -1
                           : av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream >= 0 && codec && (ctx = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(ctx, codec, nullptr) >= 0) {
        frames = 0;
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) == 0) {
                frames += frame->nb_samples;
                benchmark::DoNotOptimize(frame->extended_data[0][0]);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == stream) avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            drain();
        }
        avcodec_send_packet(ctx, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return frames;
}

// 60 s at 320 kbit/s, decoded by FFmpeg's loop and by ours in turn in every iteration; a tone
// decodes far faster than music, so pink noise shows what a library of songs costs.
void BM_DecodeMp3_320k(benchmark::State& state, const QString* path) {
    // Both decode on this thread: its CPU time keeps other load on the machine out of the ratio.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    double oursSeconds = 0, ffmpegSeconds = 0;
    std::int64_t oursFrames = 0, ffmpegFrames = 0;
    for (auto _ : state) {
        const double t0 = cpuSeconds();
        const std::int64_t f = decodeFfmpeg(*path);
        const double t1 = cpuSeconds();
        const std::int64_t o = decodeOurs(*path);
        const double t2 = cpuSeconds();
        if (f <= 0 || o <= 0) {
            state.SkipWithError("cannot decode the MP3");
            return;
        }
        ffmpegFrames += f;
        oursFrames += o;
        ffmpegSeconds += t1 - t0;
        oursSeconds += t2 - t1;
    }
    const double ours = double(oursFrames) / kRate / oursSeconds;
    const double ffmpeg = double(ffmpegFrames) / kRate / ffmpegSeconds;
    state.counters["ours_x_real_time"] = ours;
    state.counters["ffmpeg_x_real_time"] = ffmpeg;
    state.counters["ratio_to_ffmpeg"] = ours / ffmpeg;
}
BENCHMARK_CAPTURE(BM_DecodeMp3_320k, pink_noise, &g_pinkMp3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK_CAPTURE(BM_DecodeMp3_320k, tone, &g_toneMp3)->Unit(benchmark::kMillisecond)->MinTime(5.0);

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
    quietLibraries();
    QTemporaryDir dir;
    brivon::test::AudioSpec spec;
    spec.seconds = 60;
    spec.bitrateKbps = 320;
    spec.frequency = 440;
    g_toneMp3 = brivon::test::GeneratedAudio::make(dir.path(), "tone.mp3",
                                                   brivon::test::AudioFormat::Mp3, spec);
    spec.pinkNoise = true;
    spec.dbfs = -1.0;
    g_pinkMp3 = brivon::test::GeneratedAudio::make(dir.path(), "pink.mp3",
                                                   brivon::test::AudioFormat::Mp3, spec);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
