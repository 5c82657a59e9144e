/*
 * Moves audio from decoders and recordings through mixers to an output device. A FileSource's
 * worker thread decodes blocks into a ring; OutputDevice::render() splits its request into chunks,
 * fires armed starts, and pulls the root mixer, which pulls its inputs recursively, applies volume
 * and pan slides and runs the plug-in chain. Control threads and the render pass share state
 * through atomics, sequence counters and generation numbers instead of locks, so the order of many
 * stores matters. Events go back through a ring and a semaphore to the notifier.
 */
#include "platform/sound/EngineCore.h"

#include <semaphore.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/sound/Dsp.h"

namespace brivon::sound::core {

// ---- Notifier wake-up, audio-thread marker

namespace {
// A POSIX semaphore: sem_post is async-signal-safe and never blocks, so the audio side may post.
struct NotifySemaphore {
    sem_t sem;
    // Private to this process and starting at zero, so the first wait blocks until something is
    // posted.
    NotifySemaphore() { sem_init(&sem, 0, 0); }
    ~NotifySemaphore() { sem_destroy(&sem); }
};
NotifySemaphore g_notify;

#ifndef NDEBUG
thread_local bool t_inRender = false;
#endif

struct RenderScope {
#ifndef NDEBUG
    // Remembers the outer value so that nested scopes on one thread restore it rather than clear
    // it.
    bool previous = t_inRender;
    RenderScope() { t_inRender = true; }
    ~RenderScope() { t_inRender = previous; }
#endif
};
}  // namespace

// Posts are counted by the semaphore, so a wake-up sent before the notifier starts to wait still
// lets its next wait through.
void wakeNotifier() { sem_post(&g_notify.sem); }

// Waits for one post, and returns false once the time is up or on an error other than an
// interrupting signal.
bool waitNotifier(int timeoutMs) {
    timespec until{};
    // sem_timedwait() takes an absolute CLOCK_REALTIME deadline, so the wait is added to the
    // current time of that clock.
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    // A nanosecond field of a billion or more is rejected as invalid, hence the carry: 10.900 s
    // plus 1250 ms gives 11 s and 1150 ms, which becomes 12.150 s.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(&g_notify.sem, &until) != 0) {
        // A signal merely interrupts the wait. Because the deadline is absolute, trying again does
        // not lengthen it.
        if (errno != EINTR) return false;
    }
    return true;
}

// Meaningful in debug builds; with NDEBUG it is false on every thread, so behaviour must not
// depend on it.
bool onAudioThread() {
#ifndef NDEBUG
    return t_inRender;
#else
    return false;
#endif
}

// ---- Slide

float Slide::View::at(std::int64_t c) const {
    // The zero-length case comes first, which also keeps the division below from dividing by zero.
    // For a slide from 1 to 0 that starts at 1000 and lasts 400 frames, clock 1100 gives 0.75.
    if (frames <= 0 || c >= start + frames) return to;
    if (c <= start) return from;
    return from + (to - from) * static_cast<float>(double(c - start) / double(frames));
}

// A length of 0 makes at() return the value at any clock. The sequence counter is not touched, so
// this belongs before another thread can read the slide.
void Slide::init(float value) {
    from.store(value);
    to.store(value);
    start.store(0);
    frames.store(0);
}

// Starts from the value the running slide has at clockNow, so retargeting makes no jump: a slide
// from 1 to 0 that is sent back to 1 halfway starts from 0.5. The sequence number is odd while the
// fields change. Writers must be kept apart by the caller, since two at once would break that odd
// and even pattern.
void Slide::set(float target, std::int64_t clockNow, std::int64_t durationFrames) {
    const View current = snapshot();
    const float value = current.at(clockNow);
    // Sequentially consistent throughout, so that the seqlock needs no fences (which
    // ThreadSanitizer cannot follow); on x86 the reader's loads stay plain loads.
    seq.fetch_add(1);
    from.store(value);
    to.store(target);
    start.store(clockNow);
    // A negative duration is treated as 0, which means a jump to the target.
    frames.store(std::max<std::int64_t>(0, durationFrames));
    seq.fetch_add(1);
}

// Tries once and gives up if a write is under way or happened between the two loads of seq. It
// never loops, so a reader on the render pass is not held up; on false, *view is left as it was.
bool Slide::read(View* view) const {
    const std::uint32_t a = seq.load();
    if (a & 1u) return false;
    View v;
    v.from = from.load();
    v.to = to.load();
    v.start = start.load();
    v.frames = frames.load();
    if (seq.load() != a) return false;
    v.seq = a;
    *view = v;
    return true;
}

// Reads without checking seq, so it yields a consistent view just where no set() can run at the
// same time, as inside set() itself.
Slide::View Slide::snapshot() const {
    View v;
    v.from = from.load();
    v.to = to.load();
    v.start = start.load();
    v.frames = frames.load();
    v.seq = seq.load();
    return v;
}

// ---- EventRing

bool EventRing::push(const Event& e) {
    // head and tail only count up and are reduced modulo kSize on access, so head - tail is the
    // fill. This works for one pushing and one popping thread; when full, the event is refused and
    // nothing is overwritten.
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) >= kSize) return false;
    m_items[head % kSize] = e;
    // The release store makes the item visible before the new head; pop() pairs it with its
    // acquire load.
    m_head.store(head + 1, std::memory_order_release);
    return true;
}

bool EventRing::pop(Event* e) {
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire)) return false;
    *e = m_items[tail % kSize];
    // The slot is given back after the copy, since push() may overwrite it as soon as it sees the
    // new tail.
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
}

// ---- Channel

Channel::Channel(Kind k, Handle h, std::uint32_t f, std::shared_ptr<OutputDevice> d)
    : kind(k), handle(h), flags(f), device(std::move(d)) {
    dev = device.get();
    vol.init(1.0f);
    pan.init(0.0f);
    // Fills the render side's copies now, so the first chunk has valid views even if a set() is in
    // progress just then.
    vol.read(&a_vol);
    pan.read(&a_pan);
}

namespace {
// Maps 0..1 to 0..32768, so 0.5 becomes 16384. Louder peaks are held at 32768, which still fits in
// 16 unsigned bits.
std::uint16_t toLevel(float peak) {
    const float v = std::min(1.0f, std::max(0.0f, peak)) * 32768.0f;
    return static_cast<std::uint16_t>(std::lround(v));
}

// Takes the maximum over the latest entries, going back from the newest until kLevelWindow frames
// are covered, 16 entries are used, or an unfilled one is met.
std::uint32_t windowPeak(const Channel::Peak* peaks, std::size_t newest) {
    std::uint16_t l = 0, r = 0;
    std::int64_t frames = 0;
    for (std::size_t i = 0; i < 16 && frames < kLevelWindow; ++i) {
        // Adding 16 keeps the unsigned index from going below zero: newest 2 and i 3 give 17 % 16
        // = 1, and i 5 gives 15.
        const Channel::Peak& p = peaks[(newest + 16 - i) % 16];
        if (p.frames == 0) break;
        l = std::max(l, p.l);
        r = std::max(r, p.r);
        frames += p.frames;
    }
    // Left goes in the low half and right in the high half, so a reader of the single atomic gets
    // both sides from the same moment.
    return std::uint32_t(l) | (std::uint32_t(r) << 16);
}
}  // namespace

void Channel::publishPeak(float l, float r, std::size_t frames) {
    a_peakIndex = (a_peakIndex + 1) % 16;
    a_peaks[a_peakIndex] = Peak{toLevel(l), toLevel(r), static_cast<std::uint32_t>(frames)};
    levelPacked.store(windowPeak(a_peaks, a_peakIndex), std::memory_order_relaxed);
}

// ---- FileSource

std::size_t readAheadBlocks(const OutputDevice* device) {
    // A device at speed 4 uses four seconds of audio per second of wall time, so it gets four
    // times the frames for the same reserve. Speeds below 1 and a missing device count as 1, and
    // kBlocks is the least.
    const double speed = device ? std::max(1.0, device->speed) : 1.0;
    const double frames = kReadAheadWallSeconds * speed * kRate;
    return std::max(kBlocks, static_cast<std::size_t>(std::ceil(frames / kBlockFrames)));
}

// Wall time next to the thread's own CPU time shows whether a step was computing or waiting.
// Voluntary switches count the times the thread blocked, involuntary ones the times it was
// preempted.
StepClock StepClock::now() {
    StepClock c;
    c.wallUs = steadyMicros();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    c.cpuUs = std::int64_t(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    c.voluntary = usage.ru_nvcsw;
    c.involuntary = usage.ru_nivcsw;
    return c;
}

namespace {
// Only while the journal is on: the four system calls cost about a microsecond a block.
StepClock stepClock() { return underrunJournalOn() ? StepClock::now() : StepClock{}; }
}  // namespace

namespace {
// The consumer frees blocks without waking the worker, so a full read-ahead is looked at again
// after a sixteenth of the wall time it lasts (5..50 ms).
std::chrono::milliseconds fullWaitOf(const OutputDevice* device) {
    // A read-ahead that lasts 400 ms gives a wait of 25 ms; one of 2 s would give 125 ms and is
    // held at 50.
    const double speed = device ? std::max(1.0, device->speed) : 1.0;
    const double wallMs = double(readAheadBlocks(device) * kBlockFrames) * 1000.0 / kRate / speed;
    return std::chrono::milliseconds(std::clamp<std::int64_t>(std::int64_t(wallMs / 16), 5, 50));
}

// The seek reserve: twice that sleep of wall time at the device's speed, at least kSeekReserve.
std::size_t seekReserveOf(const OutputDevice* device) {
    // With a wait of 50 ms at speed 2 the reserve covers 2 * 0.05 * 2 = 0.2 s of audio, rounded up
    // to whole blocks.
    const double speed = device ? std::max(1.0, device->speed) : 1.0;
    const double frames = 2.0 * double(fullWaitOf(device).count()) / 1000.0 * speed * kRate;
    return std::max(kSeekReserve, static_cast<std::size_t>(std::ceil(frames / kBlockFrames)));
}
}  // namespace

FileSource::FileSource(Handle h, std::uint32_t f, std::shared_ptr<OutputDevice> d,
                       std::unique_ptr<Decoder> decoder, std::int64_t exactFrames)
    : Channel(Kind::Source, h, f, std::move(d)),
      m_decoder(std::move(decoder)),
      // A reserve larger than the least one comes on top, so the plain read-ahead stays.
      m_blockCount(readAheadBlocks(dev) + seekReserveOf(dev) - kSeekReserve),
      m_seekReserve(seekReserveOf(dev)),
      m_fullWait(fullWaitOf(dev)),
      m_deviceSpeed(dev ? std::max(1.0, dev->speed) : 1.0),
      m_blocks(new Block[m_blockCount]) {
    // A length given by the caller is final. Otherwise the decoder's estimate serves, which may be
    // -1 for unknown, until the worker reaches the end and replaces it.
    if (exactFrames >= 0) {
        m_length.store(exactFrames);
        m_lengthExact.store(true);
    } else {
        m_length.store(m_decoder->estimatedFrames());
    }
    // Started last, because work() uses the other members at once. From here on the decoder is
    // used by the worker.
    m_worker = std::thread([this] { work(); });
}

// The order matters: the quit flag first, then the interrupt that ends a blocking network read,
// then the kick that ends a sleep. Without the latter two the join could last as long as that read
// or sleep.
FileSource::~FileSource() {
    m_quit.store(true);
    m_decoder->interrupt();
    kick();
    if (m_worker.joinable()) m_worker.join();
}

void FileSource::kick() {
    {
        // The flag is set under the mutex so that a kick arriving between the worker's test and
        // its sleep is not lost.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_kicked = true;
    }
    m_wake.notify_all();
}

// Each round does one of three things: carry out a newly requested seek, sleep when the ring is
// full or the source has ended, or decode one block and publish it. After a seek the round goes on
// to decode directly.
void FileSource::work() {
    std::uint64_t gen = 0;
    bool eof = false;
    // Starting at the reserve size makes the first fill a plain read-ahead, which keeps the
    // reserve free.
    std::size_t sinceSeek = m_seekReserve;  // blocks written since the last seek
    // A full read-ahead is looked at again after m_fullWait; at its end the worker waits for a
    // seek.
    const auto fullWait = m_fullWait;
    const auto endWait = std::chrono::milliseconds(500);
    // A full read-ahead that nobody draws on (an armed or paused source) is looked at less and
    // less often, down to once a quarter of the wall time it lasts: a start still finds three
    // quarters of it there.
    const auto restWait =
        std::max(fullWait, std::chrono::milliseconds(
                               std::int64_t(double((m_blockCount - m_seekReserve) * kBlockFrames) *
                                            1000.0 / kRate / m_deviceSpeed / 4)));
    auto idleWait = fullWait;
    // No real tail has this value yet, so the first full round counts as movement and uses the
    // short wait.
    std::size_t lastTail = ~std::size_t(0);
    while (!m_quit.load()) {
        // The acquire pairs with the increment in requestSeek(), so the target read next is at
        // least as new as this generation. If another seek slips in between, the number differs
        // again in the next round and the seek is repeated.
        const std::uint64_t wanted = m_requestedGen.load(std::memory_order_acquire);
        if (wanted != gen) {
            const std::int64_t target = m_seekTarget.load();
            gen = wanted;
            eof = false;
            sinceSeek = 0;
            const StepClock before = stepClock();
            setPhase(WorkerPhase::Seeking);
            if (!m_decoder->seek(target)) eof = true;  // nothing more to give at this position
            noteStep(WorkerPhase::Seeking, before);
            m_decodePos.store(target);
            if (eof) {
                // Still hand the consumer an end marker for this generation.
                const std::size_t head = m_head.load(std::memory_order_relaxed);
                if (head - m_tail.load(std::memory_order_acquire) < m_blockCount) {
                    Block& b = m_blocks[head % m_blockCount];
                    b.gen = gen;
                    b.start = target;
                    b.frames = 0;
                    b.eof = true;
                    m_head.store(head + 1, std::memory_order_release);
                } else {
                    eof = false;
                    gen = ~0ull;  // retry once there is room
                    continue;
                }
            }
        }
        // Plain read-ahead leaves m_seekReserve blocks free, so that after a seek the first
        // blocks at the target go in at once while the consumer still plays the older ones.
        const std::size_t limit =
            sinceSeek < m_seekReserve ? m_blockCount : m_blockCount - m_seekReserve;
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        // With 40 blocks and a reserve of 8, plain read-ahead stops at 32, while the first 8
        // blocks after a seek may fill the ring up to 40.
        const bool full = head - m_tail.load(std::memory_order_acquire) >= limit;
        if (eof || full) {
            setPhase(eof ? WorkerPhase::WaitingEnd : WorkerPhase::WaitingFull);
            const std::size_t tail = m_tail.load(std::memory_order_acquire);
            // Only a read-ahead wholly written since the last move holds that much to play.
            const bool settled = sinceSeek >= m_blockCount - m_seekReserve;
            // The wait doubles each time the tail has not moved: with a full wait of 50 ms and a
            // rest wait of 500 ms it goes 50, 100, 200, 400, 500. Any movement brings it back to
            // 50.
            idleWait = settled && tail == lastTail ? std::min(restWait, idleWait * 2) : fullWait;
            lastTail = tail;
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            // A kick ends the wait early, and the next round then looks at the requested
            // generation first.
            m_wake.wait_for(lock, eof ? endWait : idleWait,
                            [&] { return m_kicked || m_quit.load(); });
            m_kicked = false;
            continue;
        }
        // The slot at head belongs to the worker until head is advanced below, so its fields can
        // be written without atomics.
        Block& b = m_blocks[head % m_blockCount];
        b.gen = gen;
        b.start = m_decodePos.load();
        const StepClock before = stepClock();
        setPhase(WorkerPhase::Decoding);
        const std::int64_t n = m_decoder->read(b.data, static_cast<std::int64_t>(kBlockFrames));
        noteStep(WorkerPhase::Decoding, before);
        m_blocksDecoded.fetch_add(1, std::memory_order_relaxed);
        b.frames = static_cast<std::uint32_t>(n);
        // A short read marks the end. A source whose length is an exact multiple of kBlockFrames
        // ends with an empty block that carries nothing but this mark.
        b.eof = n < static_cast<std::int64_t>(kBlockFrames);
        if (b.eof) {
            eof = true;
            // The decoded end gives the true length: a last block that starts at 88000 and holds
            // 200 frames gives 88200. Network sources, and rounds overtaken by a newer seek, leave
            // the length alone.
            if (!m_lengthExact.load() && !m_decoder->isNetwork() && m_requestedGen.load() == gen) {
                m_length.store(b.start + n);
                m_lengthExact.store(true);
            }
        }
        m_decodePos.store(b.start + n);
        ++sinceSeek;
        // The release store publishes the finished block; the consumer's acquire load of head then
        // sees all its fields and samples.
        m_head.store(head + 1, std::memory_order_release);
    }
}

// After a seek the older audio keeps sounding until enough of the new is there, so a seek leaves
// no gap while the worker catches up.
std::size_t FileSource::pull(float* out, std::size_t frames) { return take(out, frames, true); }

void FileSource::setPhase(WorkerPhase phase) {
    // Staying in a phase keeps its first timestamp, so the time reported for it covers the whole
    // stay and not just the last round.
    if (m_phase.load(std::memory_order_relaxed) == static_cast<int>(phase)) return;
    m_phaseSince.store(steadyMicros(), std::memory_order_relaxed);
    m_phase.store(static_cast<int>(phase), std::memory_order_relaxed);
}

void FileSource::noteStep(WorkerPhase phase, const StepClock& before) {
    // A zero wall time means the journal was off when the step began, so there is nothing to
    // measure against.
    if (before.wallUs == 0) return;
    const StepClock after = StepClock::now();
    const std::int64_t wall = after.wallUs - before.wallUs;
    // Keeps the slowest step that ended at or after m_slowFrom, the moment the current underrun
    // was first described.
    if (after.wallUs < m_slowFrom.load(std::memory_order_relaxed) ||
        wall <= m_slowWall.load(std::memory_order_relaxed))
        return;
    m_slowCpu.store(after.cpuUs - before.cpuUs, std::memory_order_relaxed);
    m_slowVoluntary.store(after.voluntary - before.voluntary, std::memory_order_relaxed);
    m_slowInvoluntary.store(after.involuntary - before.involuntary, std::memory_order_relaxed);
    m_slowPhase.store(static_cast<int>(phase), std::memory_order_relaxed);
    m_slowWall.store(wall, std::memory_order_relaxed);
}

// Clears the slowest-step record for the new episode, then copies the ring and worker state from
// atomics without waiting for the worker.
void FileSource::describeStarving(UnderrunRecord* r, std::int64_t nowUs) {
    m_slowWall.store(0, std::memory_order_relaxed);
    m_slowFrom.store(nowUs, std::memory_order_relaxed);
    r->position = positionFrames();
    r->seekTarget = m_seekTarget.load(std::memory_order_relaxed);
    r->ringBlocks = static_cast<std::int64_t>(m_head.load(std::memory_order_acquire) -
                                              m_tail.load(std::memory_order_relaxed));
    // Counts the requested generation alone, while ringBlocks counts every occupied slot. Many
    // blocks with no frames therefore means the ring still holds audio from before a seek.
    r->ringFrames = static_cast<std::int64_t>(bufferedFrames());
    r->ringCapacity = static_cast<std::int64_t>(m_blockCount);
    r->seekPending = c_gen != m_requestedGen.load(std::memory_order_acquire);
    r->workerPhase = m_phase.load(std::memory_order_relaxed);
    r->workerPhaseUs = nowUs - m_phaseSince.load(std::memory_order_relaxed);
    r->workerBlocks = m_blocksDecoded.load(std::memory_order_relaxed);
}

void FileSource::slowestStep(UnderrunRecord* r) const {
    r->slowStepWallUs = m_slowWall.load(std::memory_order_relaxed);
    r->slowStepCpuUs = m_slowCpu.load(std::memory_order_relaxed);
    r->slowStepVoluntary = m_slowVoluntary.load(std::memory_order_relaxed);
    r->slowStepInvoluntary = m_slowInvoluntary.load(std::memory_order_relaxed);
    r->slowStepPhase = m_slowPhase.load(std::memory_order_relaxed);
}

// Looks ahead without consuming: it is true once the ring holds the wanted frames of this
// generation, or its end mark, and *at is then the index of its first block.
bool FileSource::findGeneration(std::uint64_t gen, std::size_t frames, std::size_t* at) const {
    const std::size_t head = m_head.load(std::memory_order_acquire);
    std::size_t have = 0;
    bool found = false;
    for (std::size_t t = m_tail.load(std::memory_order_relaxed); t != head; ++t) {
        const Block& b = m_blocks[t % m_blockCount];
        if (b.gen != gen) continue;
        if (!found) *at = t;
        found = true;
        have += b.frames;
        if (b.eof || have >= frames) return true;
    }
    return false;
}

std::size_t FileSource::take(float* out, std::size_t frames, bool keepPlaying) {
    const std::uint64_t gen = m_requestedGen.load(std::memory_order_acquire);
    // A seek has been requested that this side has not followed yet. It either switches at once,
    // switches because enough new audio is ready, or leaves c_gen alone and plays on from the
    // older blocks.
    if (gen != c_gen) {
        std::size_t at = 0;
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        // With every slot taken the worker has no room for the seek's blocks, so the older ones
        // are given up at once.
        const bool jammed = m_head.load(std::memory_order_acquire) - tail >= m_blockCount;
        if (!keepPlaying || jammed) {
            c_gen = gen;  // the older blocks go below
            c_offset = 0;
        } else if (findGeneration(gen, frames, &at)) {
            // One store frees all the older blocks before the first new one.
            m_tail.store(at, std::memory_order_release);
            c_gen = gen;
            c_offset = 0;
        }
    }
    const bool switched = c_gen == gen;
    // Once the end of this generation has been handed out, nothing more comes until a seek raises
    // the number.
    if (switched && m_endedGen.load(std::memory_order_relaxed) == gen) return 0;
    std::size_t done = 0;
    std::int64_t pos = -1;
    while (done < frames) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire)) break;
        const Block& b = m_blocks[tail % m_blockCount];
        // Blocks of another generation are skipped and freed, except those of a pending seek,
        // which stay in the ring until the switch.
        if (b.gen != c_gen) {
            if (!switched && b.gen == gen) break;  // the seek's blocks wait for the switch
            c_offset = 0;
            m_tail.store(tail + 1, std::memory_order_release);
            continue;
        }
        // n is 0 for an empty end block; it then falls through to the release step below, so the
        // mark is still seen.
        const std::size_t n = std::min<std::size_t>(b.frames - c_offset, frames - done);
        if (n) std::memcpy(out + done * 2, b.data + c_offset * 2, n * 2 * sizeof(float));
        c_offset += n;
        done += n;
        pos = b.start + static_cast<std::int64_t>(c_offset);
        if (c_offset >= b.frames) {
            // Copied before the tail moves, because the worker may refill the slot from that
            // moment on.
            const bool eof = b.eof;
            c_offset = 0;
            m_tail.store(tail + 1, std::memory_order_release);
            if (eof) {
                // An end reached in the older audio while a seek is pending is not the source's
                // end, so it is not recorded.
                if (switched) {
                    m_pos.store(pos, std::memory_order_relaxed);
                    m_posGen.store(gen, std::memory_order_release);
                    m_endedGen.store(gen, std::memory_order_release);
                }
                return done;
            }
        }
    }
    // Until the switch the position already reads the seek's target.
    if (pos >= 0 && switched) {
        // The position is stored before its generation. positionFrames() checks the generation
        // with acquire first, so it does not take a position from before the seek for a current
        // one.
        m_pos.store(pos, std::memory_order_relaxed);
        m_posGen.store(gen, std::memory_order_release);
    }
    return done;
}

// Compares generations instead of holding a flag, so a seek request cancels the end immediately,
// before the worker has acted on it.
bool FileSource::atEnd() const {
    return m_endedGen.load(std::memory_order_acquire) ==
           m_requestedGen.load(std::memory_order_acquire);
}

// Used while the channel is not sounding: blocks from before a seek are dropped so the worker can
// fill the ring at the new place, and the current generation's blocks are kept for the start.
void FileSource::drainStale() {
    const std::uint64_t gen = m_requestedGen.load(std::memory_order_acquire);
    if (gen != c_gen) {
        c_gen = gen;
        c_offset = 0;
    }
    for (;;) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire)) return;
        if (m_blocks[tail % m_blockCount].gen == gen) return;
        c_offset = 0;
        m_tail.store(tail + 1, std::memory_order_release);
    }
}

bool FileSource::ready(std::size_t frames) const {
    const std::uint64_t gen = m_requestedGen.load(std::memory_order_acquire);
    if (m_endedGen.load() == gen) return true;
    std::size_t have = 0;
    const std::size_t head = m_head.load(std::memory_order_acquire);
    for (std::size_t t = m_tail.load(std::memory_order_acquire); t != head; ++t) {
        const Block& b = m_blocks[t % m_blockCount];
        if (b.gen != gen) continue;
        // When the end is already in the ring no more data will follow, so whatever is there is
        // enough.
        if (b.eof) return true;
        have += b.frames;
        // Whole blocks are counted although part of the first may already have been played; the
        // extra block makes up for that part.
        if (have >= frames + kBlockFrames) return true;
    }
    return false;
}

// The margin grows with the device's speed, stays at one chunk or more, and is held to a quarter
// of the ring so that it can be reached.
std::size_t FileSource::startFrames() const {
    const auto margin =
        static_cast<std::size_t>(std::ceil(kStartMarginWallSeconds * m_deviceSpeed * kRate));
    return std::clamp(margin, kChunk, m_blockCount * kBlockFrames / 4);
}

std::size_t FileSource::bufferedFrames() const {
    const std::uint64_t gen = m_requestedGen.load(std::memory_order_acquire);
    std::size_t have = 0;
    const std::size_t head = m_head.load(std::memory_order_acquire);
    for (std::size_t t = m_tail.load(std::memory_order_acquire); t != head; ++t) {
        const Block& b = m_blocks[t % m_blockCount];
        if (b.gen == gen) have += b.frames;
    }
    return have;
}

// The target must be stored before the generation is raised, because the worker reads the target
// after it sees the new number. Of several quick requests the worker may carry out just the last.
void FileSource::requestSeek(std::int64_t frame) {
    m_seekTarget.store(frame);
    m_requestedGen.fetch_add(1, std::memory_order_acq_rel);
    kick();
}

// Until the consumer has handed out audio of the newest generation, the seek target is returned,
// so the position moves as soon as the seek is requested.
std::int64_t FileSource::positionFrames() const {
    const std::uint64_t gen = m_requestedGen.load(std::memory_order_acquire);
    if (m_posGen.load(std::memory_order_acquire) == gen) return m_pos.load();
    return m_seekTarget.load();
}

// Sleeps until the frames are there, so it is for an ordinary thread and not the render pass.
// Fewer frames than asked for means the end was reached. Passing false to take() drops audio from
// before a seek instead of playing it on.
std::size_t FileSource::readBlocking(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t n = take(out + done * 2, frames - done, false);
        done += n;
        if (done >= frames || atEnd()) break;
        if (n == 0) {
            // Freeing blocks does not wake the worker, which might otherwise sleep through its
            // full or end wait while this loop needs data.
            kick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    kick();
    return done;
}

// ---- FrameRing

FrameRing::FrameRing(std::size_t frames) : m_data(frames * 2), m_frames(frames) {}

// Takes as many frames as fit and returns that number; the rest is left to the caller. In a ring
// of 4 frames with head 6 and tail 3 there is room for 1, which goes to slot 6 % 4 = 2.
std::size_t FrameRing::write(const float* in, std::size_t frames) {
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    const std::size_t room = m_frames - (head - m_tail.load(std::memory_order_acquire));
    const std::size_t n = std::min(room, frames);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = (head + i) % m_frames;
        m_data[at * 2] = in[i * 2];
        m_data[at * 2 + 1] = in[i * 2 + 1];
    }
    m_head.store(head + n, std::memory_order_release);
    return n;
}

// Returns the number of frames copied, which is 0 when the ring is empty; out is not filled up
// beyond them.
std::size_t FrameRing::read(float* out, std::size_t frames) {
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    const std::size_t have = m_head.load(std::memory_order_acquire) - tail;
    const std::size_t n = std::min(have, frames);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = (tail + i) % m_frames;
        out[i * 2] = m_data[at * 2];
        out[i * 2 + 1] = m_data[at * 2 + 1];
    }
    m_tail.store(tail + n, std::memory_order_release);
    return n;
}

std::size_t FrameRing::available() const {
    return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire);
}

// ---- Mixer

Mixer::Mixer(Handle h, std::uint32_t f, std::shared_ptr<OutputDevice> d)
    : Channel(Kind::Mixer, h, f, std::move(d)),
      m_inputs(new InputList),
      m_dsps(new DspList),
      m_scratch(kChunk * 2) {}

Mixer::~Mixer() {
    delete m_inputs.load();
    delete m_dsps.load();
}

// Swaps in the whole list, then waits for a render pass that may still hold the old one before
// deleting it. It must not be called from the render pass, which would wait for itself, and the
// list must not be null, since pull() follows it unchecked.
void Mixer::setInputs(std::unique_ptr<InputList> list) {
    InputList* old = m_inputs.exchange(list.release(), std::memory_order_seq_cst);
    if (dev) dev->waitRenderPass();
    delete old;
}

// Once this returns, no pass uses the old chain, so an instance left out of the new one can be
// stopped.
void Mixer::setDsps(std::unique_ptr<DspList> list) {
    DspList* old = m_dsps.exchange(list.release(), std::memory_order_seq_cst);
    if (dev) dev->waitRenderPass();
    delete old;
}

// Paused and stopped inputs do not count, and a mixer input asks its own inputs in turn. A mixer
// without inputs is ready.
bool Mixer::ready(std::size_t frames) const {
    const InputList* list = m_inputs.load();
    for (Channel* ch : list->items) {
        // An armed source may start within these frames: its data must be there too.
        if ((ch->pausedInMixer.load() && !ch->arm.load()) || ch->state.load() != kPlaying) continue;
        if (!ch->ready(frames)) return false;
    }
    return true;
}

void Mixer::kick() {
    const InputList* list = m_inputs.load();
    for (Channel* ch : list->items) ch->kick();
}

namespace {
// The two mixing loops are built for the generic x86-64 and for AVX2 and picked once at start
// by the processor, so a generic distribution build still mixes with the wider vectors. The
// same operations in the same order: the samples are identical on either. The thread checker
// cannot run the clones' resolvers before it starts, so its builds keep one loop.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define BRIVON_MIX_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define BRIVON_MIX_KERNEL inline
#endif

// Adds in * gains to out for n frames (n <= kChunk), the gains moving linearly. The gains go
// through small arrays so that both loops vectorise.
BRIVON_MIX_KERNEL void addRamp(float* __restrict out, const float* __restrict in, std::size_t n,
                               float v0, float dv, float p0, float dp) {
    alignas(32) float gl[kChunk];
    alignas(32) float gr[kChunk];
    const int count = static_cast<int>(n);
    for (int i = 0; i < count; ++i) {  // an int index converts to float in vector registers
        const float v = v0 + dv * static_cast<float>(i);
        const float p = p0 + dp * static_cast<float>(i);
        // Left falls while pan goes right of centre, right while it goes left, branch-free.
        const float a = std::fabs(p);
        // At p = 0.5 the left gain is 0.5 v and the right stays v; at p = -1 left stays v and
        // right is 0. The side panned towards is never raised above v.
        gl[i] = v * (1.0f - 0.5f * (p + a));
        gr[i] = v * (1.0f + 0.5f * (p - a));
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] += in[2 * i] * gl[i];
        out[2 * i + 1] += in[2 * i + 1] * gr[i];
    }
}

// Peaks of both channels. Magnitudes compare as their bit patterns, which keeps the reduction
// vectorisable without relaxing floating-point rules.
BRIVON_MIX_KERNEL void peaks(const float* in, std::size_t n, float* l, float* r) {
    std::uint32_t pl = 0, pr = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t a, b;
        std::memcpy(&a, &in[2 * i], 4);
        std::memcpy(&b, &in[2 * i + 1], 4);
        // Clearing the sign bit gives the magnitude: -0.5 is 0xBF000000 and becomes 0x3F000000,
        // which is 0.5.
        a &= 0x7FFFFFFFu;
        b &= 0x7FFFFFFFu;
        pl = a > pl ? a : pl;
        pr = b > pr ? b : pr;
    }
    std::memcpy(l, &pl, 4);
    std::memcpy(r, &pr, 4);
}

// Value and per-frame step of a slide over the frames [c, c + n), where it stays linear.
inline void segment(const Slide::View& s, std::int64_t c, float* value, float* step) {
    *value = s.at(c);
    // Outside the slide the value is constant, so the step is 0. From 0 to 1 over 400 frames the
    // step is 0.0025.
    if (s.slidingAt(c) && c >= s.start)
        *step = (s.to - s.from) / static_cast<float>(s.frames);
    else
        *step = 0.0f;
}
}  // namespace

void Mixer::journalUnderrun(Channel* ch, std::size_t missing) {
    const std::int64_t late = dev ? dev->lateUs.load(std::memory_order_relaxed) : 0;
    // The first short chunk opens an episode and records the state at that moment; later ones are
    // added to the same episode until mixInput() closes it.
    if (!ch->a_episode) {
        UnderrunRecord r;
        r.source = ch->handle;
        r.startWallUs = steadyMicros();
        r.deviceFrame = dev ? dev->root->a_clock : 0;
        r.playedFrames = ch->a_played;
        r.clockLateUs = late;
        ch->describeStarving(&r, r.startWallUs);
        ch->a_episode = journalBegin(r);
    }
    journalShortChunk(ch->a_episode, static_cast<std::int64_t>(missing), late);
}

void Mixer::mixInput(Channel* ch, float* out, std::size_t frames) {
    // Refresh the slides unless a write is in progress (then last chunk's view stays).
    Slide::View v;
    if (ch->vol.read(&v)) ch->a_vol = v;
    if (ch->pan.read(&v)) ch->a_pan = v;
    const std::int64_t c0 = ch->a_clock;

    // A start fired inside this chunk sounds from its own frame on.
    const std::size_t lead = std::min(ch->a_startOffset, frames);
    ch->a_startOffset = 0;
    std::size_t got = 0;
    const bool active = !ch->pausedInMixer.load(std::memory_order_relaxed) &&
                        ch->state.load(std::memory_order_relaxed) == kPlaying;
    bool shortChunk = false;
    if (active) {
        if (!ch->atEnd()) {
            got = ch->pull(m_scratch.data() + lead * 2, frames - lead);
            ch->a_played += static_cast<std::int64_t>(got);
            if (got > 0) {
                // The plain load keeps the costlier exchange for chunks where a start really is
                // pending, and the exchange makes sure it is taken once.
                const bool started = ch->startPending.load(std::memory_order_relaxed) &&
                                     ch->startPending.exchange(false, std::memory_order_acq_rel);
                if ((started || !ch->a_sounding) && ch->kind == Channel::Kind::Source)
                    tapSounding(ch->handle);
                ch->a_sounding = true;
            }
            if (got > 0 && ch->witness.load(std::memory_order_relaxed) != 0) {
                // Reported after audio was actually obtained, and swapped with 0 so each number is
                // handed over a single time.
                const std::uint64_t number = ch->witness.exchange(0, std::memory_order_acq_rel);
                if (number != 0) witnessStarted(number);
            }
            // atEnd() is asked again because the pull may just have reached the end, and running
            // out there is no underrun.
            if (got < frames - lead && !ch->atEnd()) {
                shortChunk = true;
                ch->underrunCount.fetch_add(1, std::memory_order_relaxed);
                if (dev) dev->underruns.fetch_add(1, std::memory_order_relaxed);
                ch->starving.store(true, std::memory_order_relaxed);
                if (underrunJournalOn()) journalUnderrun(ch, frames - lead - got);
            } else {
                ch->starving.store(false, std::memory_order_relaxed);
            }
        }
        // Tested after the pull rather than as its alternative, so an end reached in this chunk is
        // announced in this chunk.
        if (ch->atEnd()) {
            ch->a_sounding = false;
            const std::uint64_t token = ch->endToken();
            // Remembering the token keeps the event from being posted again in every chunk the
            // channel spends at its end.
            if (ch->a_notifiedEnd != token) {
                ch->a_notifiedEnd = token;
                if (dev) dev->postEvent(Event{EventType::SourceEnded, ch->handle, 0});
            }
        }
    } else {
        ch->a_sounding = false;
        ch->drainStale();
    }
    // Any chunk that is not short closes the episode, including one in which the channel was
    // paused or stopped.
    if (!shortChunk && ch->a_episode) {
        UnderrunRecord slow;
        ch->slowestStep(&slow);
        journalEnd(ch->a_episode, steadyMicros(), slow);
        ch->a_episode = 0;
    }

    float pl = 0, pr = 0;
    if (got) {
        // Measured before volume and pan, so the published level is that of the input itself.
        peaks(m_scratch.data() + lead * 2, got, &pl, &pr);
        // From here got is the end index within the chunk instead of a count.
        got += lead;
        // Split where a slide ends so that each piece is a straight ramp.
        std::size_t at = lead;
        while (at < got) {
            const std::int64_t c = c0 + static_cast<std::int64_t>(at);
            std::size_t n = got - at;
            // A volume slide with 300 frames left in a chunk of 1024 gives a piece of 300 and then
            // one of 724, unless the pan slide ends in between and splits it again.
            if (ch->a_vol.slidingAt(c) && ch->a_vol.end() - c < static_cast<std::int64_t>(n))
                n = static_cast<std::size_t>(ch->a_vol.end() - c);
            if (ch->a_pan.slidingAt(c) && ch->a_pan.end() - c < static_cast<std::int64_t>(n))
                n = static_cast<std::size_t>(ch->a_pan.end() - c);
            // Keeps the loop moving forward whatever the slides report.
            if (n == 0) n = 1;
            float v0, dv, p0, dp;
            segment(ch->a_vol, c, &v0, &dv);
            segment(ch->a_pan, c, &p0, &dp);
            addRamp(out + at * 2, m_scratch.data() + at * 2, n, v0, dv, p0, dp);
            at += n;
        }
    }
    // Silent chunks are published as zero with their length, so the level falls once the window
    // has passed.
    ch->publishPeak(pl, pr, frames);

    const std::int64_t c1 = c0 + static_cast<std::int64_t>(frames);
    if (dev) {
        // The chunk that contains the slide's end posts the event: the start lies before the end
        // and the next start does not, so following chunks stay quiet. Slides of length 0 post
        // nothing.
        if (ch->a_vol.frames > 0 && c0 < ch->a_vol.end() && c1 >= ch->a_vol.end())
            dev->postEvent(Event{EventType::SlideDone, ch->handle, kAttribVol});
        if (ch->a_pan.frames > 0 && c0 < ch->a_pan.end() && c1 >= ch->a_pan.end())
            dev->postEvent(Event{EventType::SlideDone, ch->handle, kAttribPan});
    }
    // The clock advances for paused channels as well, so their slides run on and finish on time.
    ch->a_clock = c1;
    ch->clock.store(c1, std::memory_order_relaxed);
}

std::size_t Mixer::pull(float* out, std::size_t frames) {
    // Inputs add to the buffer, so it has to start from silence; with no inputs the chunk stays
    // silent at full length.
    std::fill(out, out + frames * 2, 0.0f);
    // Loaded after render() has made renderSeq odd. With both sequentially consistent, setInputs()
    // either sees the pass and waits, or the pass sees the new list.
    const InputList* list = m_inputs.load(std::memory_order_seq_cst);
    for (Channel* ch : list->items) mixInput(ch, out, frames);
    const DspList* chain = m_dsps.load(std::memory_order_seq_cst);
    // Each plug-in works on the result of the one before it, so the chain's order is audible.
    for (DspInstance* dsp : chain->items) runDsp(dsp, out, frames);
    return frames;
}

// ---- RecordChannel

RecordChannel::RecordChannel(Handle h, std::uint32_t f, RecordCallback callback)
    : Channel(Kind::Record, h, f, nullptr),
      m_callback(std::move(callback)),
      m_ring(m_callback ? 1 : 131072),
      m_pcm(16384 * 2) {}

RecordChannel::~RecordChannel() = default;

// The ring is filled only when there is no callback; with one, captured audio goes to the callback
// and this returns 0.
std::size_t RecordChannel::pull(float* out, std::size_t frames) { return m_ring.read(out, frames); }

bool RecordChannel::ready(std::size_t frames) const { return m_ring.available() >= frames; }

// Waits for a delivery in progress, recognised by the odd counter. Calling it from inside the
// record callback would wait for itself.
void RecordChannel::waitDelivery() const {
    const std::uint64_t seq = m_deliverSeq.load();
    if ((seq & 1u) == 0) return;
    while (m_deliverSeq.load() == seq) std::this_thread::yield();
}

void RecordChannel::deliver(const float* in, std::size_t frames) {
    // Counting in the constructor and destructor makes the counter even again on every return
    // path. It turns odd before the stop test, so a thread that stops the channel and then calls
    // waitDelivery() either waits for this delivery or has its stop seen here.
    struct Delivering {
        std::atomic<std::uint64_t>& seq;
        explicit Delivering(std::atomic<std::uint64_t>& s) : seq(s) { seq.fetch_add(1); }
        ~Delivering() { seq.fetch_add(1); }
    } delivering(m_deliverSeq);
    if (m_stop.load() || state.load() != kPlaying) return;
    float pl = 0, pr = 0;
    peaks(in, frames, &pl, &pr);
    // Uses its own slots instead of publishPeak(), whose slots belong to mixInput().
    m_peakIndex = (m_peakIndex + 1) % 16;
    m_peaks[m_peakIndex] = Peak{toLevel(pl), toLevel(pr), static_cast<std::uint32_t>(frames)};
    m_level.store(windowPeak(m_peaks, m_peakIndex), std::memory_order_relaxed);
    if (m_callback) {
        std::size_t at = 0;
        while (at < frames) {
            // Deliveries larger than the conversion buffer are split: 40000 frames go out as
            // 16384, 16384 and 7232.
            const std::size_t n = std::min<std::size_t>(frames - at, m_pcm.size() / 2);
            for (std::size_t i = 0; i < n * 2; ++i) {
                // The upper limit is one lower than the scale, since +1.0 would become 32768 and
                // not fit in 16 signed bits.
                const float x = std::clamp(in[at * 2 + i] * 32768.0f, -32768.0f, 32767.0f);
                m_pcm[i] = static_cast<std::int16_t>(std::lrint(x));
            }
            m_recorded.fetch_add(static_cast<std::int64_t>(n));
            // The size is in bytes, 4 per frame for two 16-bit samples. A false return ends the
            // recording: this and later deliveries stop at once.
            if (!m_callback(handle, m_pcm.data(), static_cast<std::uint32_t>(n * 4))) {
                m_stop.store(true);
                return;
            }
            at += n;
        }
    } else {
        m_ring.write(in, frames);
        m_recorded.fetch_add(static_cast<std::int64_t>(frames));
    }
}

// ---- OutputDevice

OutputDevice::OutputDevice(int n, double s)
    : number(n), speed(s), root(std::make_unique<Mixer>(0, 0, nullptr)) {
    // The root gets a plain pointer only. A shared one would make the device keep itself alive
    // through the mixer it owns.
    root->dev = this;
}

OutputDevice::~OutputDevice() = default;

void OutputDevice::render(float* out, std::size_t frames) {
    [[maybe_unused]] RenderScope scope;  // empty in a release build
    // Odd while a pass runs and even between passes, which is what waitRenderPass() relies on.
    renderSeq.fetch_add(1, std::memory_order_seq_cst);
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t n = std::min(kChunk, frames - done);
        // Numbered before fireArms(), which compares channels' a_liveChunk with it to tell who
        // sounds in this very chunk.
        ++a_chunk;
        if (armed.load(std::memory_order_acquire) > 0) fireArms(n);
        root->pull(out + done * 2, n);
        done += n;
    }
    // Limited after all mixing, so sums above full scale inside the mixers can still be lowered by
    // a later volume.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    renderSeq.fetch_add(1, std::memory_order_seq_cst);
}

void OutputDevice::postEvent(const Event& e) {
    // An event that finds the ring full is dropped, and the notifier is not woken for it.
    if (events.push(e)) wakeNotifier();
}

namespace {
// Bounds the array on the stack of fireArms(). Armed channels beyond it stay armed and are reached
// in a later chunk, when earlier ones have fired.
constexpr std::size_t kMaxArmed = 32;

// Marks the channels that sound in this chunk (their mixers sound too) and gathers the armed ones.
void gatherLive(const Mixer* mixer, bool live, std::uint64_t chunk, Channel** armed,
                std::size_t* count) {
    for (Channel* ch : mixer->inputs()->items) {
        // Everything below a paused mixer counts as silent, but its armed channels are still
        // gathered.
        const bool sounds = live && !ch->pausedInMixer.load(std::memory_order_relaxed) &&
                            ch->state.load(std::memory_order_relaxed) == kPlaying;
        if (sounds) ch->a_liveChunk = chunk;
        if (*count < kMaxArmed && ch->arm.load(std::memory_order_acquire)) armed[(*count)++] = ch;
        if (ch->kind == Channel::Kind::Mixer)
            gatherLive(static_cast<const Mixer*>(ch), sounds, chunk, armed, count);
    }
}
}  // namespace

// Decides for each armed channel whether its reference reaches the wanted frame within the next n
// frames, and at which offset. It runs before the root is pulled, so a fired channel sounds in the
// same chunk.
void OutputDevice::fireArms(std::size_t n) {
    Channel* armedChannels[kMaxArmed];
    std::size_t count = 0;
    root->a_liveChunk = a_chunk;
    gatherLive(root.get(), true, a_chunk, armedChannels, &count);
    for (std::size_t i = 0; i < count; ++i) {
        Channel* ch = armedChannels[i];
        Channel::Arm* arm = ch->arm.load(std::memory_order_acquire);
        if (!arm) continue;
        const Channel* ref = arm->reference;
        const std::int64_t at = ref->playFrame();
        std::size_t offset = 0;
        if (at >= arm->frame) {
            offset = 0;  // already passed (armed late, or the reference was moved on): start now
        } else if (ref->a_liveChunk == a_chunk && !ref->atEnd() &&
                   arm->frame - at < static_cast<std::int64_t>(n)) {
            // With the reference at 10000, the arm at 10300 and a chunk of 1024, the channel
            // starts 300 frames into this chunk.
            offset = static_cast<std::size_t>(arm->frame - at);
        } else if (ref->atEnd() && ref->a_played > 0) {
            // The reference's audio ended short of the point (a file shorter than its marks):
            // the next item takes over now, not when the studio's thread next looks.
            offset = 0;
        } else {
            continue;
        }
        // A disarm or re-arm since the load wins: then nothing fires.
        if (!ch->arm.compare_exchange_strong(arm, nullptr, std::memory_order_acq_rel)) continue;
        ch->a_startOffset = offset;
        ch->mixerFlags.fetch_and(~kMixerChanPause, std::memory_order_relaxed);
        ch->startPending.store(true, std::memory_order_relaxed);
        // The pause is lifted after the offset and the pending mark are in place, since mixInput()
        // uses both in the first active chunk.
        ch->pausedInMixer.store(false, std::memory_order_release);
        armed.fetch_sub(1, std::memory_order_acq_rel);
        postEvent(Event{EventType::StartFired, ch->handle, 0});
    }
}

namespace {
std::atomic<std::uint64_t*> g_startWitness{nullptr};
}  // namespace

void publishStartWitness(std::uint64_t* ring) {
    g_startWitness.store(ring, std::memory_order_release);
}

namespace {
// One writer per device's audio thread, one reader: slots hold handle + 1 (0: not yet written).
constexpr std::uint64_t kSoundingSlots = 4096;
std::atomic<bool> g_soundingTapOn{false};
std::atomic<std::uint64_t> g_soundingsWritten{0};
std::atomic<std::uint64_t> g_soundingSlots[kSoundingSlots];
std::uint64_t g_soundingsRead = 0;  // the reader's (takeSoundings, under the engine lock)
}  // namespace

void tapSounding(std::uint32_t source) {
    // When the tap is off this costs one relaxed load in the render pass.
    if (!g_soundingTapOn.load(std::memory_order_relaxed)) return;
    // Each caller gets its own number and thus its own slot, so several devices may write at once.
    const std::uint64_t n = g_soundingsWritten.fetch_add(1, std::memory_order_acq_rel);
    g_soundingSlots[n % kSoundingSlots].store(std::uint64_t(source) + 1, std::memory_order_release);
}

void setSoundingTap(bool on) { g_soundingTapOn.store(on, std::memory_order_release); }

void takeSoundings(std::vector<std::uint32_t>* out) {
    const std::uint64_t written = g_soundingsWritten.load(std::memory_order_acquire);
    // A reader that fell behind skips to the oldest slot still held: with 5000 written and 100
    // read it goes on from 904.
    if (written - g_soundingsRead > kSoundingSlots) g_soundingsRead = written - kSoundingSlots;
    for (; g_soundingsRead < written; ++g_soundingsRead) {
        // A slot counted but not stored yet is read at the next call.
        const std::uint64_t v = g_soundingSlots[g_soundingsRead % kSoundingSlots].exchange(
            0, std::memory_order_acq_rel);
        if (v == 0) break;
        out->push_back(std::uint32_t(v - 1));
    }
}

void witnessStarted(std::uint64_t number) {
    std::uint64_t* ring = g_startWitness.load(std::memory_order_acquire);
    if (!ring) return;
    // Layout of the ring: element 0 is the number of slots, element 1 the count written so far,
    // and the slots follow from element 2. With 8 slots, the write that finds a count of 10 lands
    // in element 4.
    const std::uint64_t size =
        std::atomic_ref<std::uint64_t>(ring[0]).load(std::memory_order_relaxed);
    if (size == 0) return;
    const std::uint64_t n =
        std::atomic_ref<std::uint64_t>(ring[1]).fetch_add(1, std::memory_order_relaxed);
    std::atomic_ref<std::uint64_t>(ring[2 + n % size]).store(number, std::memory_order_release);
}

// Returns at once between passes. During one, any change of the counter is enough, since a pass
// that starts later loads the lists anew.
void OutputDevice::waitRenderPass() const {
    const std::uint64_t seq = renderSeq.load(std::memory_order_seq_cst);
    if ((seq & 1u) == 0) return;
    while (renderSeq.load(std::memory_order_seq_cst) == seq) std::this_thread::yield();
}

}  // namespace brivon::sound::core
