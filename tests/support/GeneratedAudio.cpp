/*
 * Synthesises a tone, clicks, pink noise or silence and encodes it to an audio file with FFmpeg.
 * Samples are made block by block as interleaved floats, converted by the resampler to the
 * encoder's sample format, encoded, and passed to the container by Writer::drain. Lead and tail
 * silence are counted in frames around the sound, inside the total length.
 */
#include "support/GeneratedAudio.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace brivon::test {

namespace {

// Owns the FFmpeg objects of one write, so each early return in GeneratedAudio::write releases
// whatever had been allocated by then.
struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    ~Writer() {
        if (codec) avcodec_free_context(&codec);
        if (fmt) {
            // The file handle hangs on the format context, and freeing the context does not close
            // it, so it goes first.
            if (fmt->pb) avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
        if (swr) swr_free(&swr);
        if (frame) av_frame_free(&frame);
        if (pkt) av_packet_free(&pkt);
    }
    // Moves every packet the encoder has ready into the file. EAGAIN (it wants more input) and EOF
    // (it is flushed) both mean there is nothing left for now, so they count as success.
    bool drain(AVStream* st) {
        for (;;) {
            int ret = avcodec_receive_packet(codec, pkt);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
            if (ret < 0) return false;
            // Writing the header may change the stream's time base. With a millisecond stream, a
            // timestamp of 44100 at 44100 Hz has to become 1000.
            av_packet_rescale_ts(pkt, codec->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
        }
    }
};

float sampleAt(const AudioSpec& spec, long long i) {
    if (spec.silence) return 0.0f;
    // Decibels to linear amplitude: -20 gives 0.1 and 0 gives full scale.
    const double amp = std::pow(10.0, spec.dbfs / 20.0);
    const double t = double(i) / spec.sampleRate;
    // Lets the tone through only in the first 20 ms of each beat. At 120 bpm a beat is 0.5 s, so t
    // = 0.51 sounds and t = 0.53 is silent.
    if (spec.clickBpm > 0) {
        const double beat = 60.0 / spec.clickBpm;
        const double inBeat = std::fmod(t, beat);
        if (inBeat > 0.02) return 0.0f;
    }
    return static_cast<float>(amp * std::sin(2 * M_PI * spec.frequency * t));
}

// Pink noise from white noise through Paul Kellet's filter; deterministic, so files repeat.
class PinkNoise {
public:
    // The filter state carries over from sample to sample, so one object has to serve a whole
    // file.
    float next(double amp) {
        m_seed = m_seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits, shifted down by 2^52 and divided by it, give white noise from -1 up to
        // but not including 1.
        const double white = double(std::int64_t(m_seed >> 11) - (1ll << 52)) / double(1ll << 52);
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        // Set after the sum, so b6 adds the previous sample's white noise to the next one.
        b6 = white * 0.115926;
        // The clamp makes amp a peak limit for the noise, not its average level.
        return static_cast<float>(std::clamp(pink * 0.25 * amp, -amp, amp));
    }

private:
    std::uint64_t m_seed = 20261217;
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

}  // namespace

long long GeneratedAudio::frames(const AudioSpec& spec) {
    return std::llround(spec.seconds * spec.sampleRate);
}

long long GeneratedAudio::soundBegins(const AudioSpec& spec) {
    return std::llround(spec.leadSilence * spec.sampleRate);
}

// The first frame after the sound. For 2 s at 48000 Hz with 0.25 s of lead and 0.5 s of tail,
// sound fills frames 12000 to 71999. If the silences overlap, no frame qualifies and the file is
// silent throughout.
long long GeneratedAudio::soundEnds(const AudioSpec& spec) {
    return frames(spec) - std::llround(spec.tailSilence * spec.sampleRate);
}

bool GeneratedAudio::write(const QString& path, AudioFormat format, const AudioSpec& spec,
                           QString* error) {
    auto failed = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const char* encoderName = format == AudioFormat::Wav   ? "pcm_s16le"
                              : format == AudioFormat::Mp3 ? "libmp3lame"
                              : format == AudioFormat::Ogg ? "libvorbis"
                              : format == AudioFormat::Wma ? "wmav2"
                                                           : "flac";
    const char* muxer = format == AudioFormat::Wav   ? "wav"
                        : format == AudioFormat::Mp3 ? "mp3"
                        : format == AudioFormat::Ogg ? "ogg"
                        : format == AudioFormat::Wma ? "asf"
                                                     : "flac";
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder) return failed(QString("no encoder ") + encoderName);
    Writer w;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&w.fmt, nullptr, muxer, file.constData()) < 0)
        return failed("no muxer");
    AVStream* st = avformat_new_stream(w.fmt, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    if (!st || !w.codec) return failed("out of memory");
    w.codec->sample_rate = spec.sampleRate;
    av_channel_layout_default(&w.codec->ch_layout, spec.channels);
    const AVSampleFormat* formats = encoder->sample_fmts;
    w.codec->sample_fmt = formats ? formats[0] : AV_SAMPLE_FMT_S16;
    if (format == AudioFormat::Flac) w.codec->sample_fmt = AV_SAMPLE_FMT_S16;
    if (format == AudioFormat::Mp3 || format == AudioFormat::Wma)
        w.codec->bit_rate = spec.bitrateKbps * 1000;
    // One tick per frame, so a block's timestamp is simply the index of its first frame.
    w.codec->time_base = AVRational{1, spec.sampleRate};
    // Such containers keep the codec's setup data in their own header, and the encoder must know
    // this before it is opened.
    if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.codec, encoder, nullptr) < 0) return failed("encoder would not open");
    // Comes after opening, because opening fills in the setup data the container needs.
    avcodec_parameters_from_context(st->codecpar, w.codec);
    st->time_base = w.codec->time_base;
    if (avio_open(&w.fmt->pb, file.constData(), AVIO_FLAG_WRITE) < 0) return failed("cannot write");
    if (avformat_write_header(w.fmt, nullptr) < 0) return failed("header");

    AVChannelLayout inLayout{};
    av_channel_layout_default(&inLayout, spec.channels);
    if (swr_alloc_set_opts2(&w.swr, &w.codec->ch_layout, w.codec->sample_fmt, spec.sampleRate,
                            &inLayout, AV_SAMPLE_FMT_FLT, spec.sampleRate, 0, nullptr) < 0 ||
        swr_init(w.swr) < 0)
        return failed("resampler");
    // PCM encoders report 0, meaning any block size will do.
    const int frameSize = w.codec->frame_size > 0 ? w.codec->frame_size : 1024;
    w.frame = av_frame_alloc();
    w.pkt = av_packet_alloc();
    const long long total = frames(spec);
    std::vector<float> interleaved(static_cast<std::size_t>(frameSize * spec.channels));
    long long at = 0;
    PinkNoise noise;
    const double amp = std::pow(10.0, spec.dbfs / 20.0);
    while (at < total) {
        // Only the last block may be short. One second at 44100 Hz in blocks of 1152 makes 38 full
        // blocks and one of 324.
        const int n = static_cast<int>(std::min<long long>(frameSize, total - at));
        const long long begins = soundBegins(spec);
        const long long ends = soundEnds(spec);
        for (int i = 0; i < n; ++i) {
            const long long frame = at + i;
            float v = 0.0f;
            // Counting from the start of the sound begins the tone at phase zero and puts the
            // first click right after the lead silence.
            if (frame >= begins && frame < ends)
                v = spec.pinkNoise && !spec.silence ? noise.next(amp)
                                                    : sampleAt(spec, frame - begins);
            for (int c = 0; c < spec.channels; ++c)
                interleaved[std::size_t(i * spec.channels + c)] = v;
        }
        // The encoder may still hold the previous buffer, so each round takes a new one.
        // Unreferencing also resets the frame's fields, so all of them are set again.
        av_frame_unref(w.frame);
        w.frame->nb_samples = n;
        w.frame->format = w.codec->sample_fmt;
        av_channel_layout_copy(&w.frame->ch_layout, &w.codec->ch_layout);
        w.frame->sample_rate = spec.sampleRate;
        if (av_frame_get_buffer(w.frame, 0) < 0) return failed("frame");
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(interleaved.data())};
        // Input and output rates are equal, so n frames in must give n out and nothing stays
        // behind in the resampler.
        if (swr_convert(w.swr, w.frame->data, n, in, n) != n) return failed("convert");
        w.frame->pts = at;
        if (avcodec_send_frame(w.codec, w.frame) < 0) return failed("encode");
        if (!w.drain(st)) return failed("write");
        at += n;
    }
    // A null frame tells the encoder the input has ended; the drain after it collects the packets
    // it was holding back.
    avcodec_send_frame(w.codec, nullptr);
    if (!w.drain(st)) return failed("write");
    if (av_write_trailer(w.fmt) < 0) return failed("trailer");
    return true;
}

// Returns the path, or an empty string on failure. A folder that could not be made shows up as a
// failed write.
QString GeneratedAudio::make(const QString& folder, const QString& name, AudioFormat format,
                             const AudioSpec& spec) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    return write(path, format, spec) ? path : QString();
}

}  // namespace brivon::test
