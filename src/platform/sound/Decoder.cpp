/*
 * Decodes a file, a block of memory or a web stream with FFmpeg into interleaved stereo floats at
 * kRate. Each opener sets up a format context with a deadline and hands it to openCommon(), which
 * picks the audio stream and decodes until the first samples are there. From then on read()
 * empties a buffer of converted samples and calls decodeMore() whenever it runs dry. seek() only
 * resets the state and jumps to an earlier point; the frames decoded next are trimmed to the exact
 * target. An open must have succeeded before anything is read or sought.
 */
#include "platform/sound/Decoder.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sound/SoundEngine.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace brivon::sound {

namespace {

void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// The decoder reading on this thread: the libraries' error reports while it reads are its
// damage. A decoder is used by one thread at a time, so the count needs no lock.
thread_local int* t_damage = nullptr;

// FFmpeg passes messages of every level to a custom callback, so the level is tested here; lower
// numbers are more serious, and fatal errors count too. On a thread with no DamageScope nothing is
// counted.
void countingLog(void* avcl, int level, const char* fmt, va_list vl) {
    if (t_damage && level <= AV_LOG_ERROR) ++*t_damage;
    av_log_default_callback(avcl, level, fmt, vl);
}

// Counts the error reports of the libraries into `damage` while it lives.
class DamageScope {
public:
    // The previous pointer is put back at the end, so a scope opened inside another gives the
    // count back to the outer decoder.
    explicit DamageScope(int& damage) : m_previous(std::exchange(t_damage, &damage)) {}
    ~DamageScope() { t_damage = m_previous; }
    DamageScope(const DamageScope&) = delete;
    DamageScope& operator=(const DamageScope&) = delete;

private:
    int* m_previous;
};

// Maps FFmpeg's errors to the engine's codes. AVERROR_EXIT is what a call returns when
// interruptCb() stopped it, so it counts as a timeout. A host that refuses or an HTTP error is
// reported like a file that cannot be opened, and a code not listed here as a bad format.
int errorFromAv(int err) {
    if (err == AVERROR(ENOENT) || err == AVERROR(EACCES) || err == AVERROR(EISDIR) ||
        err == AVERROR(ENOTDIR))
        return kErrFileOpen;
    if (err == AVERROR_INVALIDDATA || err == AVERROR_DEMUXER_NOT_FOUND) return kErrFileForm;
    if (err == AVERROR_DECODER_NOT_FOUND) return kErrCodec;
    if (err == AVERROR(ETIMEDOUT) || err == AVERROR_EXIT) return kErrTimeout;
    if (err == AVERROR(ECONNREFUSED) || err == AVERROR(EHOSTUNREACH) ||
        err == AVERROR(ENETUNREACH) || err == AVERROR_HTTP_NOT_FOUND ||
        err == AVERROR_HTTP_BAD_REQUEST || err == AVERROR_HTTP_FORBIDDEN ||
        err == AVERROR_HTTP_SERVER_ERROR || err == AVERROR_HTTP_OTHER_4XX)
        return kErrFileOpen;
    if (err == AVERROR(ENOMEM)) return kErrMem;
    return kErrFileForm;
}

constexpr int kMemIoBuffer = 32768;

bool saneLayout(int rate, int channels) {
    return rate >= kMinSampleRate && rate <= kMaxSampleRate && channels >= 1 &&
           channels <= kMaxChannels;
}

}  // namespace

// The log level and both handlers are process-wide, so they are set once, by the first decoder
// made.
void quietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(&countingLog);
        snd_lib_error_set_handler(&alsaQuiet);
    });
}

struct Decoder::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    AVIOContext* memIo = nullptr;
    // Holds the data for as long as memRead() may be called; memPos is the read position in it.
    QByteArray memData;
    std::int64_t memPos = 0;
    int stream = -1;
    // Resampler input format, to notice a change mid-stream.
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};

    std::vector<float> pending;  // interleaved stereo, from pendingOffset (frames) on
    // Frames at the front of `pending` that read() has already handed out. A frame is two floats,
    // so it must be doubled to index the vector.
    std::size_t pendingOffset = 0;
    // The end of a stream passes through these four flags in turn: no more packets, the codec told
    // so, the codec empty, the resampler emptied. seek() clears them together.
    bool inputEof = false;
    bool flushedDecoder = false;
    bool decoderDone = false;
    bool swrFlushed = false;
    // Errors in a row from the codec; a good frame sets it back to 0.
    int badPackets = 0;
    int damage = 0;            // error reports of the demuxer and the codec while reading
    // Counted at the codec's own rate, before resampling, and not reset by seek().
    std::int64_t decoded = 0;  // frames the codec gave since the open

    // Time stamp of the first frame decoded, the zero of the decoder's time line. It must survive
    // a seek, since both the seek and the trimming count from it.
    std::int64_t firstPts = AV_NOPTS_VALUE;
    // Set from a seek until the target is reached. Target and cursor are in output frames at
    // kRate; a cursor of -1 means that no frame has come since the seek.
    bool align = false;
    std::int64_t alignTarget = 0;
    std::int64_t alignCursor = -1;

    std::chrono::steady_clock::time_point openDeadline{};
    bool deadlineOn = false;
    std::atomic<bool>* interrupt = nullptr;
    const std::atomic<bool>* cancel = nullptr;  // the opener's own, during an open only

    // The format context goes before memIo, which it may still use while closing. The buffer is
    // freed through memIo because FFmpeg may have replaced the one it was given.
    ~Impl() {
        if (codec) avcodec_free_context(&codec);
        if (fmt) avformat_close_input(&fmt);
        if (memIo) {
            av_freep(&memIo->buffer);
            avio_context_free(&memIo);
        }
        if (swr) swr_free(&swr);
        if (pkt) av_packet_free(&pkt);
        if (frame) av_frame_free(&frame);
        av_channel_layout_uninit(&swrLayout);
    }

    std::size_t pendingFrames() const { return pending.size() / 2 - pendingOffset; }

    bool pastDeadline() const {
        return deadlineOn && std::chrono::steady_clock::now() > openDeadline;
    }
    // Needs `fmt` allocated, and must run before avformat_open_input() so that the open itself can
    // be interrupted.
    void startDeadline(int ms) {
        deadlineOn = true;
        openDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        fmt->interrupt_callback.callback = &interruptCb;
        fmt->interrupt_callback.opaque = this;
    }

    // FFmpeg polls this during blocking calls and gives up on a non-zero answer. After a
    // successful open the deadline is off and `cancel` is null, so only the decoder's own
    // interrupt flag can stop a read.
    static int interruptCb(void* opaque) {
        auto* self = static_cast<Impl*>(opaque);
        if (self->interrupt && self->interrupt->load()) return 1;
        if (self->cancel && self->cancel->load()) return 1;
        if (self->deadlineOn && std::chrono::steady_clock::now() > self->openDeadline) return 1;
        return 0;
    }

    static int memRead(void* opaque, uint8_t* buf, int size) {
        auto* self = static_cast<Impl*>(opaque);
        const std::int64_t left = self->memData.size() - self->memPos;
        // The end has to be told by AVERROR_EOF; a read callback must not return 0 for it.
        if (left <= 0) return AVERROR_EOF;
        const int n = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buf, self->memData.constData() + self->memPos, static_cast<std::size_t>(n));
        self->memPos += n;
        return n;
    }

    static int64_t memSeek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(opaque);
        const std::int64_t size = self->memData.size();
        // FFmpeg asks for the size this way; the position must not move.
        if (whence & AVSEEK_SIZE) return size;
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = self->memPos + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return -1;
        }
        // Standing exactly at the end is allowed: the next memRead() reports the end.
        if (target < 0 || target > size) return -1;
        self->memPos = target;
        return target;
    }

    // Makes sure `swr` fits the frame, building it anew on the first frame, after a seek and when
    // rate, sample format or layout changes. False leaves the frame unconverted.
    bool ensureResampler(const AVFrame* f) {
        // A stream may change its format mid-way: the bounds hold for every frame.
        if (!saneLayout(f->sample_rate, f->ch_layout.nb_channels)) return false;
        const bool same = swr && swrRate == f->sample_rate && swrFormat == f->format &&
                          av_channel_layout_compare(&swrLayout, &f->ch_layout) == 0;
        if (same) return true;
        if (swr) swr_free(&swr);
        av_channel_layout_uninit(&swrLayout);
        AVChannelLayout in{};
        // A layout that gives only a channel count is taken as the usual one for that count, so
        // two channels become stereo.
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(1, f->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &f->ch_layout);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        int ret =
            swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, kRate, &in,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (ret < 0 || swr_init(swr) < 0) {
            if (swr) swr_free(&swr);
            return false;
        }
        swrRate = f->sample_rate;
        swrFormat = f->format;
        // The frame's own layout is kept, not the one put in its place above; otherwise later
        // frames of the same unspecified layout would never compare equal and the resampler would
        // be rebuilt for each.
        av_channel_layout_copy(&swrLayout, &f->ch_layout);
        return true;
    }

    // Appends the resampler's output to `pending`. The room asked for is an upper bound, so the
    // vector is grown by it and then cut to what came: with room for 600 frames and 557 delivered,
    // 43 are taken off again. An error leaves the vector as it was. Null data with 0 samples draws
    // out what the resampler still holds.
    void appendConverted(const uint8_t** data, int inSamples) {
        const int room = swr_get_out_samples(swr, inSamples);
        if (room <= 0) return;
        const std::size_t base = pending.size();
        pending.resize(base + static_cast<std::size_t>(room) * 2);
        auto* outPtr = reinterpret_cast<uint8_t*>(pending.data() + base);
        const int got = swr_convert(swr, &outPtr, room, data, inSamples);
        pending.resize(base + static_cast<std::size_t>(std::max(got, 0)) * 2);
    }

    // Removes the frames already read: of 100 frames with an offset of 40, 60 stay and the offset
    // becomes 0. convertFrame() calls it before noting where its new output starts, since that
    // index would be wrong if the front were cut afterwards.
    void compact() {
        if (pendingOffset == 0) return;
        if (pendingOffset * 2 >= pending.size()) {
            pending.clear();
        } else {
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(pendingOffset * 2));
        }
        pendingOffset = 0;
    }

    void convertFrame() {
        std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                               ? frame->best_effort_timestamp
                               : frame->pts;
        // A stream without time stamps starts at 0.
        if (firstPts == AV_NOPTS_VALUE) firstPts = pts == AV_NOPTS_VALUE ? 0 : pts;
        if (!ensureResampler(frame)) return;
        compact();
        const std::size_t before = pending.size() / 2;
        appendConverted(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (align) {
            // After a seek: the first frame's time stamp fixes where its output lies; later
            // frames follow on from it, since the resampler carries samples across frames.
            if (alignCursor < 0) {
                // Without a time stamp the output is taken to start at the target, so nothing is
                // dropped.
                alignCursor = alignTarget;
                if (pts != AV_NOPTS_VALUE) {
                    const AVRational tb = fmt->streams[stream]->time_base;
                    alignCursor = av_rescale_q(pts - firstPts, tb, AVRational{1, kRate});
                }
            }
            const std::int64_t have = static_cast<std::int64_t>(pending.size() / 2 - before);
            // With the target at 1000, the cursor at 700 and 200 new frames, all 200 go and the
            // cursor moves to 900. Of the next 200 the first 100 go, the cursor reaches 1100 and
            // trimming ends. A frame that starts beyond the target loses nothing.
            const std::int64_t drop = std::clamp<std::int64_t>(alignTarget - alignCursor, 0, have);
            pending.erase(pending.begin() + static_cast<long>(before * 2),
                          pending.begin() + static_cast<long>((before + drop) * 2));
            alignCursor += have;
            if (alignCursor >= alignTarget) align = false;
        }
    }
};

Decoder::Decoder() : d(std::make_unique<Impl>()) { quietLibraries(); }
Decoder::~Decoder() = default;

int Decoder::openFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A FIFO would block the open until a writer comes, a device may never end: files only.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return kErrFileOpen;
    d->fmt = avformat_alloc_context();
    if (!d->fmt) return kErrMem;
    d->interrupt = &m_interrupt;
    d->startDeadline(kOpenDeadlineMs);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // On failure this call frees the context and sets d->fmt to null, so the destructor has
    // nothing left to close.
    int ret = avformat_open_input(&d->fmt, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) return ret == AVERROR_EXIT ? kErrTimeout : errorFromAv(ret);
    const int result = openCommon();
    // Reads after the open have no time limit.
    d->deadlineOn = false;
    return result;
}

int Decoder::openMemory(const QByteArray& data) {
    if (data.isEmpty()) return kErrFileForm;
    d->memData = data;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kMemIoBuffer));
    if (!buffer) return kErrMem;
    // From here the buffer belongs to memIo; until this succeeds it must be freed by hand. The
    // callbacks get the Impl, whose address stays the same for the decoder's life.
    d->memIo = avio_alloc_context(buffer, kMemIoBuffer, 0, d.get(), &Impl::memRead, nullptr,
                                  &Impl::memSeek);
    if (!d->memIo) {
        av_free(buffer);
        return kErrMem;
    }
    d->fmt = avformat_alloc_context();
    if (!d->fmt) return kErrMem;
    // The context must have its reader before the open. The custom flag leaves memIo for the
    // destructor to free.
    d->fmt->pb = d->memIo;
    d->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    d->interrupt = &m_interrupt;
    d->startDeadline(kOpenDeadlineMs);
    int ret = avformat_open_input(&d->fmt, nullptr, nullptr, nullptr);
    if (ret < 0) return ret == AVERROR_EXIT ? kErrTimeout : errorFromAv(ret);
    const int result = openCommon();
    d->deadlineOn = false;
    return result;
}

// `cancel` may be null; otherwise it must stay valid until this returns. Once it is set the result
// is a timeout, even if the open had just succeeded.
int Decoder::openUrl(const QString& url, int timeoutMs, const std::atomic<bool>* cancel) {
    d->cancel = cancel;
    const int result = openUrlWithin(url, timeoutMs);
    // The opener's flag may go once the open is over: the reads that follow never look at it.
    d->cancel = nullptr;
    if (cancel && cancel->load()) return kErrTimeout;
    return result;
}

int Decoder::openUrlWithin(const QString& url, int timeoutMs) {
    QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https" && scheme != "icecast"))
        return kErrIllegalParam;
    // An icecast address is spoken to over plain HTTP.
    if (scheme == "icecast") parsed.setScheme("http");
    m_network = true;
    d->interrupt = &m_interrupt;
    d->fmt = avformat_alloc_context();
    if (!d->fmt) return kErrMem;
    d->startDeadline(timeoutMs);
    AVDictionary* options = nullptr;
    // Only the web protocols: an address must not reach files, pipes or other protocols.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    // FFmpeg takes this limit in microseconds: 5000 ms are passed as 5000000. It bounds a single
    // network operation, while the deadline above bounds the whole open.
    av_dict_set(&options, "rw_timeout", QByteArray::number(qint64(timeoutMs) * 1000).constData(),
                0);
    const QByteArray target = parsed.toString(QUrl::FullyEncoded).toUtf8();
    int ret = avformat_open_input(&d->fmt, target.constData(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        if (ret == AVERROR_EXIT) return kErrTimeout;
        return errorFromAv(ret);
    }
    const int result = openCommon();
    d->deadlineOn = false;
    if (result == kOk) m_connected.store(true);
    return result;
}

// Shared end of all openers; expects `fmt` open and the deadline running.
int Decoder::openCommon() {
    int ret = avformat_find_stream_info(d->fmt, nullptr);
    // Tested before the return value, since probing that was cut short need not report an error.
    if (d->pastDeadline()) return kErrTimeout;
    if (ret < 0) return errorFromAv(ret);
    const AVCodec* codec = nullptr;
    d->stream = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->stream == AVERROR_DECODER_NOT_FOUND) return kErrCodec;
    if (d->stream < 0 || !codec) return kErrFileForm;
    const AVCodecParameters* par = d->fmt->streams[d->stream]->codecpar;
    if (!saneLayout(par->sample_rate, par->ch_layout.nb_channels)) return kErrFormat;
    // Tells the demuxer to skip the other streams, such as video.
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i)
        if (static_cast<int>(i) != d->stream) d->fmt->streams[i]->discard = AVDISCARD_ALL;
    d->codec = avcodec_alloc_context3(codec);
    if (!d->codec) return kErrMem;
    avcodec_parameters_to_context(d->codec, d->fmt->streams[d->stream]->codecpar);
    // Lets the codec read the packets' time stamps in the stream's own unit.
    d->codec->pkt_timebase = d->fmt->streams[d->stream]->time_base;
    if (avcodec_open2(d->codec, codec, nullptr) < 0) return kErrCodec;
    d->pkt = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->pkt || !d->frame) return kErrMem;
    // The first frame fixes the time line and proves the data decodes.
    while (d->pendingFrames() == 0) {
        if (!decodeMore()) break;
        if (d->pastDeadline()) return kErrTimeout;
    }
    if (d->pastDeadline()) return kErrTimeout;
    // Errors since the last good frame and no samples at all: the data is not what the container
    // claims. A stream that gave a frame but too little for any output has a resampler and passes
    // both tests.
    if (d->pendingFrames() == 0 && d->badPackets > 0) return kErrFileForm;
    if (d->pendingFrames() == 0 && !d->swr) {
        // Not a single frame: an empty stream is fine for containers that say so.
        if (estimatedFrames() > 0) return kErrFileForm;
    }
    return kOk;
}

// Moves decoding on by one frame, or by the resampler's remainder at the end. True does not
// promise new samples: the resampler may hold them back, or the trimming after a seek may drop
// them. Callers therefore check pendingFrames() and call again; false means that nothing more will
// come.
bool Decoder::decodeMore() {
    Impl& s = *d;
    const DamageScope reports(s.damage);
    if (s.decoderDone && s.swrFlushed) return false;
    for (;;) {
        // The codec is empty: draw the resampler's last samples, once. The next call returns false
        // at the top.
        if (s.decoderDone) {
            s.swrFlushed = true;
            if (!s.swr) return false;
            s.compact();
            const std::size_t before = s.pendingFrames();
            s.appendConverted(nullptr, 0);
            return s.pendingFrames() > before;
        }
        int ret = avcodec_receive_frame(s.codec, s.frame);
        if (ret == 0) {
            s.decoded += s.frame->nb_samples > 0 ? s.frame->nb_samples : 0;
            s.convertFrame();
            av_frame_unref(s.frame);
            s.badPackets = 0;
            return true;
        }
        if (ret == AVERROR_EOF) {
            s.decoderDone = true;
            continue;
        }
        if (ret != AVERROR(EAGAIN)) {
            // A broken frame: skip it, give up after many in a row.
            if (++s.badPackets > 64) {
                s.decoderDone = true;
            }
            continue;
        }
        // A null packet, sent once, makes the codec hand out the frames it still holds; it then
        // answers with AVERROR_EOF, which sets decoderDone.
        if (s.inputEof) {
            if (!s.flushedDecoder) {
                s.flushedDecoder = true;
                avcodec_send_packet(s.codec, nullptr);
                continue;
            }
            s.decoderDone = true;
            continue;
        }
        ret = av_read_frame(s.fmt, s.pkt);
        // Any failure except "try again" ends the input, an interrupted or broken connection
        // included. Frames already in the codec are still delivered.
        if (ret < 0) {
            if (ret == AVERROR(EAGAIN)) continue;
            s.inputEof = true;
            if (m_network) m_connected.store(false);
            continue;
        }
        if (s.pkt->stream_index != s.stream) {
            av_packet_unref(s.pkt);
            continue;
        }
        ret = avcodec_send_packet(s.codec, s.pkt);
        av_packet_unref(s.pkt);
        if (ret < 0 && ret != AVERROR(EAGAIN)) {
            // Shares its counter with the broken frames above. Past 64 in a row the input counts
            // as ended, but the codec is still drained.
            if (++s.badPackets > 64) {
                s.inputEof = true;
            }
        }
    }
}

// Fills `out`, which needs room for two floats per frame. Fewer frames than asked for means the
// end of the stream, and 0 that nothing was left.
std::int64_t Decoder::read(float* out, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames) {
        std::size_t have = d->pendingFrames();
        if (have == 0) {
            if (!decodeMore()) break;
            continue;
        }
        const std::size_t n = std::min<std::size_t>(have, static_cast<std::size_t>(frames - done));
        std::memcpy(out + done * 2, d->pending.data() + d->pendingOffset * 2,
                    n * 2 * sizeof(float));
        d->pendingOffset += n;
        done += static_cast<std::int64_t>(n);
    }
    m_position += done;
    return done;
}

// Moves to a frame counted at kRate. Network streams cannot seek. Success means that the demuxer
// has jumped; the exact position is reached by the trimming in convertFrame().
bool Decoder::seek(std::int64_t frame) {
    if (m_network || !d->fmt || frame < 0) return false;
    Impl& s = *d;
    AVStream* st = s.fmt->streams[s.stream];
    // Land a little early: decoders with a bit reservoir need frames before the target.
    const std::int64_t preroll = kRate / 4;
    // A target at one second is sought at three quarters of a second, and the quarter in between
    // is decoded and dropped. Near the start it stops at 0.
    const std::int64_t from = std::max<std::int64_t>(0, frame - preroll);
    const std::int64_t base = s.firstPts == AV_NOPTS_VALUE ? 0 : s.firstPts;
    // Stream times need not begin at 0: with a first stamp of 1000 in milliseconds, three quarters
    // of a second lies at 1750.
    const std::int64_t ts = base + av_rescale_q(from, AVRational{1, kRate}, st->time_base);
    // Looks for a key frame at or before the time first; the second try accepts any frame.
    int ret = av_seek_frame(s.fmt, s.stream, from == 0 ? base : ts, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) ret = av_seek_frame(s.fmt, s.stream, from == 0 ? base : ts, AVSEEK_FLAG_ANY);
    if (ret < 0) return false;
    // Drops the codec's old frames and also ends its drained state, so a seek works after the end
    // was reached.
    avcodec_flush_buffers(s.codec);
    // The resampler still holds samples from the old position; ensureResampler() makes a new one.
    if (s.swr) swr_free(&s.swr);
    s.swrRate = 0;
    s.pending.clear();
    s.pendingOffset = 0;
    s.inputEof = s.flushedDecoder = s.decoderDone = s.swrFlushed = false;
    s.badPackets = 0;
    s.align = true;
    s.alignTarget = frame;
    s.alignCursor = -1;
    m_position = frame;
    return true;
}

// True when the libraries reported errors and the codec gave less than half of the declared
// length: 4 of 10 seconds count as undecodable, 6 do not. It means something only after reading to
// the end, as `decoded` is still small before that. An unknown length gives false.
bool Decoder::undecodable() const {
    if (d->damage == 0 || !d->fmt || d->stream < 0) return false;
    // The declared length in the stream's own rate, against what its codec gave.
    const AVStream* st = d->fmt->streams[d->stream];
    const int rate = st->codecpar->sample_rate;
    const std::int64_t declared = estimatedFrames();
    if (declared <= 0 || rate <= 0) return false;
    // The declared length is at kRate and `decoded` at the stream's rate, so it is converted: 10
    // seconds at 22050 Hz are 220500 frames, and fewer than 110250 is too few.
    return d->decoded < av_rescale(declared, rate, kRate) / 2;
}

// Length in frames at kRate, from the stream if it states one, otherwise from the container, which
// counts in units of AV_TIME_BASE. -1 when neither knows, as with a live stream.
std::int64_t Decoder::estimatedFrames() const {
    if (!d->fmt || d->stream < 0) return -1;
    const AVStream* st = d->fmt->streams[d->stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, AVRational{1, kRate});
    if (d->fmt->duration != AV_NOPTS_VALUE && d->fmt->duration > 0)
        return av_rescale(d->fmt->duration, kRate, AV_TIME_BASE);
    return -1;
}

}  // namespace brivon::sound
