// Tempo of a section of a decoding source: SoundTouch first, aubio when SoundTouch finds none.
#include <BPMDetect.h>
#include <aubio/aubio.h>

#include <cmath>
#include <vector>

#include "platform/sound/EngineCore.h"
#include "platform/sound/SoundEngine.h"

namespace brivon::sound {

namespace {
constexpr float kMinBpm = 45.0f;  // the range a doubled tempo is brought into
constexpr float kMaxBpm = 230.0f;

// Feeds the samples in hops of 512 and asks for the tempo once at the end. A rest shorter than a
// hop is dropped: 1300 samples make two hops and leave 276 unused. Returns 0 when the detector
// cannot be made, which bpm() takes as no tempo found.
float aubioTempo(const std::vector<float>& mono) {
    const uint_t hop = 512;
    aubio_tempo_t* tempo = new_aubio_tempo("default", 1024, hop, kRate);
    if (!tempo) return 0;
    fvec_t* in = new_fvec(hop);
    fvec_t* out = new_fvec(1);
    for (std::size_t at = 0; at + hop <= mono.size(); at += hop) {
        for (uint_t i = 0; i < hop; ++i) in->data[i] = mono[at + i];
        aubio_tempo_do(tempo, in, out);
    }
    const float bpm = aubio_tempo_get_bpm(tempo);
    del_fvec(in);
    del_fvec(out);
    del_aubio_tempo(tempo);
    return bpm;
}
}  // namespace

// Reads the section once in blocks, giving the stereo samples to SoundTouch and keeping a mono mix
// for aubio. The source's position is moved and not put back. Each way out passes through
// finish(), so the free flag is honoured on failure too.
float Engine::bpm(Handle source, double startSeconds, double endSeconds, std::uint32_t flags) {
    auto finish = [&](float value, int error) {
        if (flags & kBpmFreeSource) freeSource(source);
        core::setLastError(error);  // the tempo's result, not freeSource()'s
        return value;
    };
    // Written as negated comparisons so that a NaN time is refused as well.
    if (!(startSeconds >= 0) || !(endSeconds > startSeconds)) {
        finish(-1, kErrIllegalParam);
        return -1;
    }
    if (!setPosition(source, secondsToBytes(source, startSeconds))) {
        const int err = lastError();
        finish(-1, err);
        return -1;
    }
    const std::size_t frames = static_cast<std::size_t>((endSeconds - startSeconds) * kRate);
    std::vector<float> stereo(8192 * 2);
    std::vector<float> mono;
    mono.reserve(frames);
    soundtouch::BPMDetect detect(2, kRate);
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t want = std::min<std::size_t>(8192, frames - done);
        // A frame is two floats, 8 bytes; a full block asks for 65536 bytes.
        const std::int64_t got =
            getData(source, stereo.data(), static_cast<std::uint32_t>(want * 8) | kDataFloat);
        // A source that ends inside the section is measured on what was read.
        if (got <= 0) break;
        const std::size_t n = static_cast<std::size_t>(got / 8);
        detect.inputSamples(stereo.data(), static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i)
            mono.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        done += n;
    }
    if (done == 0) {
        finish(-1, kErrEnded);
        return -1;
    }
    float value = detect.getBpm();
    if (!(value > 0)) value = aubioTempo(mono);
    if (!(value > 0)) {
        finish(-1, kErrNotAvail);
        return -1;
    }
    // Doubling stops once the lower bound is reached: 20 becomes 40, then 80.
    if (flags & kBpmMult2)
        while (value < kMinBpm) value *= 2;
    while (value > kMaxBpm * 2) value /= 2;
    // Keeps one decimal: 127.96 becomes 128.0.
    value = std::round(value * 10.0f) / 10.0f;
    finish(value, kOk);
    return value;
}

}  // namespace brivon::sound
