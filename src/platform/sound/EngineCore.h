#pragma once
// Inner parts of the sound engine: channels, mixers, rings and devices.
//
// Thread rules
// - "UI side" below means any thread calling the public API, always under the engine lock.
// - "Audio side" is the one thread rendering a device (PortAudio callback, "No sound" clock
//   thread, or a pumping test). It touches only the members marked audio-owned and atomics,
//   never takes a lock, never allocates, never logs.
// - Each decoding source has a worker thread, the only producer of its block ring; the consumer
//   is the audio side while the source is plugged into a running mixer, otherwise the thread
//   calling getData(). A source opened ahead is made on the engine's opener thread and handed
//   to the UI side under the opener's lock, before anything plugs it. The ring holds
//   readAheadBlocks() blocks (more on a device clocked faster than real time) and a seek
//   reserve lasting twice the worker's sleep over a full ring.
// - Lists the audio side walks (a mixer's inputs and DSP chain) are immutable once published;
//   the UI side publishes a new list, waits for the running render pass to end, then frees the
//   old one.
// - A pre-armed start is an immutable Arm owned by the UI side and published through an atomic
//   pointer; the audio side fires it by exchanging the pointer for null (so a start fires once
//   and never after a disarm), the UI side frees it only after a render pass has ended.
// - The audio side wakes the notifier with a semaphore post, which never blocks.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/Decoder.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/UnderrunJournal.h"

namespace brivon::sound::core {

constexpr std::size_t kChunk = 256;         // frames per mixing step
constexpr std::size_t kBlockFrames = 1024;  // frames per read-ahead block
constexpr std::size_t kBlocks = 96;         // ~2.2 s of read-ahead at real time
// A device clocked faster than real time (the "No sound" device under a time scale) empties a
// read-ahead that many times sooner: each source then reads ahead at least this much wall time,
// so that a worker held up by a busy machine does not leave the mix without data.
constexpr double kReadAheadWallSeconds = 0.5;
// A source about to sound has this much wall time of audio decoded first (at the device's speed),
// so that its worker held up at the start (preempted, a slow disk) does not leave it dry.
constexpr double kStartMarginWallSeconds = 0.02;
constexpr std::size_t kSeekReserve = 8;     // blocks kept free for the first ones after a seek (at least)
constexpr std::int64_t kLevelWindow = 882;  // ~20 ms

class OutputDevice;
class Mixer;

void setLastError(int code);  // of the calling thread

// A value moving linearly from `from` to `to` over `frames` frames of the channel's clock.
// Written by the UI side (seqlock), read by both sides.
struct Slide {
    std::atomic<std::uint32_t> seq{0};
    std::atomic<float> from{0};
    std::atomic<float> to{0};
    std::atomic<std::int64_t> start{0};
    std::atomic<std::int64_t> frames{0};

    struct View {
        float from = 0, to = 0;
        std::int64_t start = 0, frames = 0;
        std::uint32_t seq = 0;
        float at(std::int64_t clock) const;
        std::int64_t end() const { return start + frames; }
        bool slidingAt(std::int64_t clock) const { return frames > 0 && clock < end(); }
    };
    void init(float value);
    void set(float target, std::int64_t clock, std::int64_t durationFrames);
    bool read(View* view) const;  // false while a write is in progress
    View snapshot() const;        // UI side: never torn, since the UI side is the only writer
};

enum class EventType { SourceEnded, SlideDone, StartFired };

struct Event {
    EventType type = EventType::SourceEnded;
    Handle handle = 0;
    int attribute = 0;
};

// The notifier's wake-up: posted by the audio side (never blocks), awaited by the notifier.
void wakeNotifier();
bool waitNotifier(int timeoutMs);  // false on time-out

// The underrun journal's audio side: an episode's record opened (its ticket, 0 while the journal
// is off), a short chunk of it, and its close with the worker's slowest step in it.
std::uint64_t journalBegin(const UnderrunRecord& r);
void journalShortChunk(std::uint64_t ticket, std::int64_t missing, std::int64_t clockLateUs);
void journalEnd(std::uint64_t ticket, std::int64_t endWallUs, const UnderrunRecord& slow);

// Whether the calling thread is inside a render pass (debug builds only; false otherwise).
bool onAudioThread();

// Single-producer single-consumer ring of events (audio side -> notifier thread).
class EventRing {
public:
    bool push(const Event& e);
    bool pop(Event* e);

private:
    static constexpr std::size_t kSize = 1024;
    Event m_items[kSize];
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
};

class Channel {
public:
    enum class Kind { Source, Mixer, Record };
    Channel(Kind kind, Handle handle, std::uint32_t flags, std::shared_ptr<OutputDevice> device);
    virtual ~Channel() = default;

    // Audio side: produce up to frames frames of the raw signal.
    virtual std::size_t pull(float* out, std::size_t frames) = 0;
    virtual bool atEnd() const { return false; }
    virtual void drainStale() {}
    // Pumping test: whether frames can be pulled without starving (waits nothing).
    virtual bool ready(std::size_t frames) const {
        (void)frames;
        return true;
    }
    virtual void kick() {}
    // Either side: the frame the next pull plays (sources only; -1 for the others).
    virtual std::int64_t playFrame() const { return -1; }
    // Audio side, for the underrun journal: what the source and its worker hold at the first
    // short chunk of an episode (from then on the worker's slowest step is kept), and that step
    // at the episode's close.
    virtual void describeStarving(UnderrunRecord* r, std::int64_t nowUs) {
        (void)r;
        (void)nowUs;
    }
    virtual void slowestStep(UnderrunRecord* r) const { (void)r; }

    // A pre-armed start: this channel, paused in its mixer, starts when `reference` reaches
    // `frame` (see OutputDevice::fireArms).
    struct Arm {
        Channel* reference = nullptr;
        std::int64_t frame = 0;
    };

    const Kind kind;
    const Handle handle;
    const std::uint32_t flags;
    std::shared_ptr<OutputDevice> device;
    OutputDevice* dev = nullptr;  // the device whose audio side renders this channel

    Slide vol;
    Slide pan;
    std::atomic<std::int64_t> clock{0};         // frames clocked by the parent mixer
    std::atomic<std::uint32_t> levelPacked{0};  // published by the parent mixer
    std::atomic<bool> pausedInMixer{false};
    std::atomic<std::uint32_t> mixerFlags{0};
    std::atomic<int> state{kPlaying};  // kPlaying, kStopped, kPaused (transport)
    std::atomic<bool> starving{false};
    std::atomic<std::int64_t> underrunCount{0};

    std::atomic<Arm*> arm{nullptr};
    // The start witness's number for this channel, written once when it first gives frames.
    std::atomic<std::uint64_t> witness{0};
    // Set by a start (play, resume, plug unpaused, fired arm); the first frames after it take it
    // and go to the sounding tap.
    std::atomic<bool> startPending{false};

    // UI side only.
    Mixer* parent = nullptr;
    std::unique_ptr<Arm> u_arm;  // owns what `arm` points to (or pointed to before it fired)

    // Audio-owned.
    std::int64_t a_clock = 0;
    Slide::View a_vol, a_pan;
    std::uint64_t a_notifiedEnd = ~0ull;
    std::uint64_t a_liveChunk = 0;  // the device's chunk in which this channel last sounded
    std::size_t a_startOffset = 0;  // frames of silence before a fired start in this chunk
    std::int64_t a_played = 0;      // frames pulled since it was made
    bool a_sounding = false;        // gave frames in its last chunk, with no stop since
    std::uint64_t a_episode = 0;    // the underrun journal's ticket of a running episode
    struct Peak {
        std::uint16_t l = 0, r = 0;
        std::uint32_t frames = 0;
    };
    Peak a_peaks[16];
    std::size_t a_peakIndex = 0;
    void publishPeak(float l, float r, std::size_t frames);
    virtual std::uint64_t endToken() const { return 0; }
};

// Wall and processor time of a worker's decoding step (see the underrun journal).
struct StepClock {
    std::int64_t wallUs = 0, cpuUs = 0, voluntary = 0, involuntary = 0;
    static StepClock now();
};

// A decoding source: a file, a memory image or a network address, read ahead by its worker.
class FileSource : public Channel {
public:
    FileSource(Handle handle, std::uint32_t flags, std::shared_ptr<OutputDevice> device,
               std::unique_ptr<Decoder> decoder, std::int64_t exactFrames);
    ~FileSource() override;

    std::size_t pull(float* out, std::size_t frames) override;
    bool atEnd() const override;
    void drainStale() override;
    bool ready(std::size_t frames) const override;
    void kick() override;
    std::uint64_t endToken() const override { return m_requestedGen.load(); }
    std::int64_t playFrame() const override { return positionFrames(); }
    void describeStarving(UnderrunRecord* r, std::int64_t nowUs) override;
    void slowestStep(UnderrunRecord* r) const override;

    // UI side
    void requestSeek(std::int64_t frame);
    std::int64_t positionFrames() const;
    std::int64_t decodeFrames() const { return m_decodePos.load(); }
    std::int64_t lengthFrames() const { return m_length.load(); }
    bool lengthExact() const { return m_lengthExact.load(); }
    bool connected() const { return m_decoder->connected(); }
    bool network() const { return m_decoder->isNetwork(); }
    std::size_t bufferedFrames() const;
    // What a start waits for at the source's position (kStartMarginWallSeconds at the device's
    // speed): at least a mixing chunk, at most a quarter of the read-ahead.
    std::size_t startFrames() const;
    // Consumer side outside a mixer (getData): waits for data; returns frames or 0 at the end.
    std::size_t readBlocking(float* out, std::size_t frames);

private:
    struct Block {
        std::uint64_t gen = 0;
        std::int64_t start = 0;
        std::uint32_t frames = 0;
        bool eof = false;
        float data[kBlockFrames * 2];
    };
    void work();
    // Consumer side: up to frames frames. keepPlaying: while a seek's first blocks are not
    // decoded yet, go on with the blocks from before it instead of playing silence.
    std::size_t take(float* out, std::size_t frames, bool keepPlaying);
    // Consumer side: the first block of generation gen, once enough of it is decoded to play
    // frames frames (or its end is there).
    bool findGeneration(std::uint64_t gen, std::size_t frames, std::size_t* at) const;

    std::unique_ptr<Decoder> m_decoder;
    const std::size_t m_blockCount;  // the read-ahead, in blocks (readAheadBlocks)
    // Blocks kept free for the first ones after a seek: once the consumer has switched to them
    // (dropping the older ones at once) they must last until the worker, asleep over a full
    // read-ahead, looks again; so they hold twice its sleep of wall time at the device's speed.
    const std::size_t m_seekReserve;
    const std::chrono::milliseconds m_fullWait;  // the worker's sleep over a full read-ahead
    // The device's clock speed when the source was made: the worker never reads `dev`, which
    // plugging it into a mixer changes on the API thread.
    const double m_deviceSpeed;
    std::unique_ptr<Block[]> m_blocks;
    std::atomic<std::size_t> m_head{0};  // written by the worker
    std::atomic<std::size_t> m_tail{0};  // written by the consumer
    std::atomic<std::uint64_t> m_requestedGen{0};
    std::atomic<std::int64_t> m_seekTarget{0};
    std::atomic<std::uint64_t> m_endedGen{~0ull};
    std::atomic<std::uint64_t> m_posGen{0};
    std::atomic<std::int64_t> m_pos{0};
    std::atomic<std::int64_t> m_decodePos{0};
    std::atomic<std::int64_t> m_length{-1};
    std::atomic<bool> m_lengthExact{false};
    // Consumer-owned: the generation now playing (the requested one, or the one before it
    // until the requested one's first blocks are there).
    std::uint64_t c_gen = 0;
    std::size_t c_offset = 0;

    std::atomic<bool> m_quit{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_kicked = false;  // under m_wakeMutex: a kick the worker has not seen yet

    // What the worker does, for the underrun journal (written by the worker; the slowest step
    // since m_slowFrom is reset by the audio side when an episode begins).
    void setPhase(WorkerPhase phase);
    void noteStep(WorkerPhase phase, const StepClock& before);
    std::atomic<int> m_phase{0};
    std::atomic<std::int64_t> m_phaseSince{0};
    std::atomic<std::int64_t> m_blocksDecoded{0};
    std::atomic<std::int64_t> m_slowFrom{0};
    std::atomic<std::int64_t> m_slowWall{0}, m_slowCpu{0}, m_slowVoluntary{0}, m_slowInvoluntary{0};
    std::atomic<int> m_slowPhase{0};
    std::thread m_worker;
};

// Blocks of read-ahead for a source rendered by `device` (none: real time).
std::size_t readAheadBlocks(const OutputDevice* device);

// Interleaved stereo float ring (one producer, one consumer).
class FrameRing {
public:
    explicit FrameRing(std::size_t frames);
    std::size_t write(const float* in, std::size_t frames);
    std::size_t read(float* out, std::size_t frames);
    std::size_t available() const;

private:
    std::vector<float> m_data;
    std::size_t m_frames;
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
};

struct DspInstance;

class Mixer : public Channel {
public:
    Mixer(Handle handle, std::uint32_t flags, std::shared_ptr<OutputDevice> device);
    ~Mixer() override;
    std::size_t pull(float* out, std::size_t frames) override;
    bool ready(std::size_t frames) const override;
    void kick() override;

    struct InputList {
        std::vector<Channel*> items;
    };
    struct DspList {
        std::vector<DspInstance*> items;  // highest priority first
    };
    // UI side: publish and wait for the render pass.
    void setInputs(std::unique_ptr<InputList> list);
    void setDsps(std::unique_ptr<DspList> list);
    const InputList* inputs() const { return m_inputs.load(); }
    const DspList* dsps() const { return m_dsps.load(); }

private:
    void mixInput(Channel* ch, float* out, std::size_t frames);
    void journalUnderrun(Channel* ch, std::size_t missing);
    std::atomic<InputList*> m_inputs;
    std::atomic<DspList*> m_dsps;
    std::vector<float> m_scratch;
};

// A capture: from a PortAudio input or the test input, into a callback or a ring.
class RecordChannel : public Channel {
public:
    RecordChannel(Handle handle, std::uint32_t flags, RecordCallback callback);
    ~RecordChannel() override;
    std::size_t pull(float* out, std::size_t frames) override;
    bool ready(std::size_t frames) const override;

    // Capture side (one thread at a time).
    void deliver(const float* in, std::size_t frames);
    // UI side: returns once no delivery that began before the call is still running, so that
    // nothing more is recorded after a pause.
    void waitDelivery() const;

    std::int64_t recordedFrames() const { return m_recorded.load(); }
    std::size_t bufferedFrames() const { return m_ring.available(); }
    std::size_t readBuffered(float* out, std::size_t frames) { return m_ring.read(out, frames); }
    std::uint32_t captureLevel() const { return m_level.load(); }
    bool stopped() const { return m_stop.load(); }

    // Set by the engine when the capture runs.
    void* paStream = nullptr;
    std::thread testThread;
    std::atomic<bool> quit{false};
    int periodMs = 10;

private:
    RecordCallback m_callback;
    FrameRing m_ring;
    std::vector<std::int16_t> m_pcm;
    std::atomic<std::int64_t> m_recorded{0};
    std::atomic<std::uint32_t> m_level{0};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_deliverSeq{0};  // odd while a delivery runs
    Peak m_peaks[16];
    std::size_t m_peakIndex = 0;
};

class OutputDevice {
public:
    explicit OutputDevice(int number, double speed = 1.0);
    ~OutputDevice();
    const int number;
    const double speed;  // programme seconds rendered per wall second
    std::unique_ptr<Mixer> root;
    EventRing events;
    std::atomic<std::uint64_t> renderSeq{0};
    std::atomic<std::int64_t> underruns{0};
    std::atomic<std::int64_t> worstLatenessUs{0};
    std::atomic<std::int64_t> lateUs{0};  // how far the clock thread is behind its deadline now

    // Audio side: one render pass of frames frames into out (interleaved stereo).
    void render(float* out, std::size_t frames);
    // UI side: returns once no render pass that began before the call is still running.
    void waitRenderPass() const;
    // Audio side: queues an event and wakes the notifier.
    void postEvent(const Event& e);

    std::atomic<int> armed{0};  // pre-armed starts of this device's channels
    // The "No sound" clock thread's output, kept for benches (null when off).
    std::unique_ptr<FrameRing> capture;
    std::atomic<std::int64_t> captureDropped{0};

    // The engine's backends.
    void* paStream = nullptr;
    std::thread clockThread;
    std::atomic<bool> quit{false};
    std::vector<float> clockBuffer;

private:
    // Audio side, before each chunk: starts the armed channels whose reference reaches its
    // frame within the next n frames, at that very frame.
    void fireArms(std::size_t n);
    std::uint64_t a_chunk = 0;
};

// The start witness (Engine::setStartWitness); audio side: writes `number` into its ring.
void publishStartWitness(std::uint64_t* ring);
void witnessStarted(std::uint64_t number);
// The sounding tap (Engine::setSoundingTap); audio side: notes that `source` began to sound.
void tapSounding(std::uint32_t source);
void setSoundingTap(bool on);
void takeSoundings(std::vector<std::uint32_t>* out);

}  // namespace brivon::sound::core
