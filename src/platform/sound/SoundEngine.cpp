/*
 * Carries out the public Engine calls on one process-wide State, reached through g() and guarded
 * by its api mutex. Handles lead to shared channels (sources, mixers, recordings); plugging a
 * channel publishes a new input list to its mixer, which a PortAudio callback, the "No sound"
 * clock thread or pumpNoSound renders. Results are reported through an error code kept per thread.
 * Files are opened without the engine lock, or ahead of time by SourcesAhead on its own thread.
 * Events go the other way, from the devices' rings through the notifier thread to Qt signals.
 */
#include "platform/sound/SoundEngine.h"

#include <portaudio.h>
#include <pthread.h>
#include <sched.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sound/Dsp.h"
#include "platform/sound/EngineCore.h"
#include "platform/sound/LengthScan.h"

namespace brivon::sound {

using namespace core;

namespace {

// One per thread, so a failure on one thread does not overwrite what lastError tells another.
// Success resets it to kOk, so it must be read before the thread's next engine call.
thread_local int t_error = kOk;
// Lies outside the numbers callers use: 0 is "No sound", cards count from 1, and -1 asks for the
// default.
constexpr int kUnset = -1000;
// The output this thread has chosen. While it is kUnset, currentOutput falls back to the device
// opened last by whichever thread.
thread_local int t_device = kUnset;
thread_local int t_recordDevice = kUnset;

// An entry may exist with initialised still false, because recordDeviceInfo creates one by looking
// it up. Callers therefore test the flag as well as the presence.
struct RecordDeviceState {
    bool initialised = false;
};

// What the engine's threads share. The api mutex guards the maps and settings, while the ring list
// has a mutex of its own. openOutput and closeOutput take ringsMutex while holding api; the
// notifier takes ringsMutex alone, so the order stays api first, ringsMutex second.
struct State {
    std::mutex api;
    std::map<Handle, std::shared_ptr<Channel>> channels;
    std::map<Handle, std::shared_ptr<DspPlugin>> dsps;
    std::map<int, std::shared_ptr<OutputDevice>> devices;
    std::map<int, RecordDeviceState> records;
    // One sequence numbers both channels and DSP plug-ins, so the handle of a channel does not
    // also name a plug-in.
    Handle next = 0x10000;
    int lastDevice = kUnset;
    int lastRecordDevice = kUnset;
    int bufferMs = 100;
    int updateMs = 20;
    int netPlaylist = 0;
    int verifyBytes = 16000;
    NoSoundClock clockMode = NoSoundClock::RealTime;
    double clockSpeed = 1.0;
    bool testInput = false;
    double testFrequency = 1000.0;
    double testDbfs = -6.0;
    double testSpeed = 1.0;

    bool paReady = false;
    // Output number n stands at paOutputs[n - 1], since 0 is taken by "No sound". Inputs have no
    // such entry and count from 0.
    std::vector<PaDeviceIndex> paOutputs;
    std::vector<PaDeviceIndex> paInputs;

    // Zero means no capture. It is read when device 0 is opened, so it has to be set before that.
    double captureSeconds = 0;

    std::thread notifierThread;
    std::atomic<bool> notifierQuit{false};
    Notifier* notifier = nullptr;
    // The devices whose event rings the notifier drains, under their own small lock so that the
    // notifier never waits for the engine lock.
    std::mutex ringsMutex;
    std::vector<std::shared_ptr<OutputDevice>> ringDevices;
};

State& g() {
    static State* s = new State;  // lives to the end of the process: threads may still ask
    return *s;
}

// Takes the engine lock for a public call. A call from inside a render pass would deadlock
// against a caller waiting for that pass, so debug builds stop it here.
std::unique_lock<std::mutex> apiLock() {
    assert(!onAudioThread() && "an engine call from an audio thread");
    return std::unique_lock<std::mutex>(g().api);
}

// Returns false so that a call can record its error and leave in one statement. failWith does the
// same for calls that return something else.
bool fail(int code) {
    t_error = code;
    return false;
}
template <typename T>
T failWith(int code, T value) {
    t_error = code;
    return value;
}
bool ok() {
    t_error = kOk;
    return true;
}

// Starts PortAudio on first need and lists its devices once. With device 0 input only, 1 output
// only and 2 both, paOutputs becomes {1, 2} and paInputs {0, 2}. When the start fails paReady
// stays false and the lists stay empty, so the next call tries again. The engine lock must be
// held.
void ensurePortAudio() {
    State& s = g();
    if (s.paReady) return;
    quietLibraries();
    if (Pa_Initialize() != paNoError) return;
    s.paReady = true;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info) continue;
        if (info->maxOutputChannels > 0) s.paOutputs.push_back(i);
        if (info->maxInputChannels > 0) s.paInputs.push_back(i);
    }
}

// Translates only -1; other numbers come back unchecked, so the caller tests the range. With
// paOutputs {1, 2} and a default PortAudio index of 2, the answer is output number 2.
int resolveOutput(int device) {
    State& s = g();
    if (device != -1) return device;
    ensurePortAudio();
    if (s.paReady) {
        const PaDeviceIndex def = Pa_GetDefaultOutputDevice();
        for (std::size_t i = 0; i < s.paOutputs.size(); ++i)
            if (s.paOutputs[i] == def) return static_cast<int>(i) + 1;
    }
    return 0;  // without a card, the default is "No sound"
}

int currentOutput() {
    State& s = g();
    if (t_device != kUnset) return t_device;
    return s.lastDevice;
}

std::shared_ptr<OutputDevice> currentDeviceLocked() {
    State& s = g();
    auto it = s.devices.find(currentOutput());
    return it == s.devices.end() ? nullptr : it->second;
}

// The plain pointer stays valid only while the engine lock is held: freeLocked removes channels
// under that lock, and the map may hold the last reference.
Channel* find(Handle h) {
    State& s = g();
    auto it = s.channels.find(h);
    return it == s.channels.end() ? nullptr : it->second.get();
}

// The prologue of the calls on one channel: the engine lock, the look-up, and kErrHandle
// (returning `missing`) for an unknown handle.
template <typename R, typename F>
R withChannel(Handle h, R missing, F&& body) {
    // The lock lasts until body returns. std::mutex is not recursive, so a body must use the
    // Locked helpers and not another public Engine call that takes the lock.
    auto lock = apiLock();
    Channel* ch = find(h);
    if (!ch) return failWith(kErrHandle, missing);
    return body(ch);
}

// Notifier thread: hands the audio side's events to the UI thread as queued signals. It sleeps
// until an audio thread posts; the time-out only lets it notice the end.
void notifierLoop() {
    State& s = g();
    std::vector<Event> events;
    events.reserve(64);
    while (!s.notifierQuit.load()) {
        waitNotifier(200);
        events.clear();
        {
            // The events are copied out under the lock and emitted after it is released, so a
            // connected slot does not run while ringsMutex is held.
            std::lock_guard<std::mutex> lock(s.ringsMutex);
            Event e;
            for (const auto& dev : s.ringDevices)
                while (dev->events.pop(&e)) events.push_back(e);
        }
        Notifier* notifier = Engine::notifier();
        for (const Event& e : events) {
            switch (e.type) {
                case EventType::SourceEnded:
                    emit notifier->sourceEnded(e.handle);
                    break;
                case EventType::SlideDone:
                    emit notifier->slideDone(e.handle, e.attribute);
                    break;
                case EventType::StartFired:
                    emit notifier->startFired(e.handle);
                    break;
            }
        }
    }
}

// The list holds a shared pointer, so a device stays alive for the notifier until unregisterRings
// takes it out.
void registerRings(const std::shared_ptr<OutputDevice>& dev) {
    State& s = g();
    std::lock_guard<std::mutex> lock(s.ringsMutex);
    s.ringDevices.push_back(dev);
}

void unregisterRings(const OutputDevice* dev) {
    State& s = g();
    std::lock_guard<std::mutex> lock(s.ringsMutex);
    s.ringDevices.erase(std::remove_if(s.ringDevices.begin(), s.ringDevices.end(),
                                       [&](const auto& d) { return d.get() == dev; }),
                        s.ringDevices.end());
}

// Does nothing while the thread runs. shutdownAll joins the thread, which makes it unjoinable, so
// an output opened after a shutdown starts a new one here.
void startNotifier() {
    State& s = g();
    if (s.notifierThread.joinable()) return;
    // Creates the Notifier before the thread that emits through it exists.
    Engine::notifier();
    static std::once_flag once;
    // The engine's threads end with the application object, before Qt tears itself down.
    std::call_once(once, [] {
        if (QCoreApplication::instance()) qAddPostRoutine([] { Engine::shutdownAll(); });
    });
    s.notifierQuit.store(false);
    s.notifierThread = std::thread(notifierLoop);
}

// The device is passed as a plain pointer. stopDevice closes the stream before the device is
// dropped from the map, so the pointer outlives the callbacks.
int paCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
               PaStreamCallbackFlags, void* user) {
    auto* dev = static_cast<OutputDevice*>(user);
    dev->render(static_cast<float*>(output), frames);
    return paContinue;
}

// Audio threads ask for real-time scheduling, as sound servers do; without the right they run
// at normal priority.
void raiseToRealTime() {
    sched_param param{};
    // On Linux the lowest FIFO priority is 1, so this asks for 11: ahead of ordinary threads and
    // far below the top of 99.
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 10);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

// Plays the part of a sound card for device 0: renders one period, then sleeps until that period
// is due. With a 20 ms period and a speed of 60, a period falls due about every 0.33 ms.
void noSoundClockLoop(OutputDevice* dev, double speed, int periodMs) {
    raiseToRealTime();
    // At least 64 frames are rendered at a time, whatever the period. clockBuffer was given room
    // for this when the device was opened.
    const std::size_t period = std::max<std::size_t>(64, std::size_t(kRate) * periodMs / 1000);
    std::vector<float>& buffer = dev->clockBuffer;
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    while (!dev->quit.load(std::memory_order_relaxed)) {
        dev->render(buffer.data(), period);
        if (dev->capture) {
            // A full ring does not hold up the clock: the frames that do not fit are dropped and
            // counted, and takeNoSoundCapture reports the count.
            const std::size_t kept = dev->capture->write(buffer.data(), period);
            if (kept < period)
                dev->captureDropped.fetch_add(std::int64_t(period - kept),
                                              std::memory_order_relaxed);
        }
        frames += static_cast<std::int64_t>(period);
        // Deadlines come from the frame count, so the clock cannot drift.
        const auto deadline = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                          double(frames) * 1e6 / (double(kRate) * speed)));
        std::this_thread::sleep_until(deadline);
        const auto late = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - deadline)
                              .count();
        // lateUs holds the lateness of the latest period, with an early wake-up counted as 0,
        // while worstLatenessUs only grows.
        dev->lateUs.store(std::max<std::int64_t>(0, late), std::memory_order_relaxed);
        if (late > dev->worstLatenessUs.load(std::memory_order_relaxed))
            dev->worstLatenessUs.store(late, std::memory_order_relaxed);
    }
}

// Both kinds of device are stopped by waiting: for PortAudio to stop its stream, or for the clock
// thread to end. Only after that may the device be released. A manually clocked device has neither
// and passes straight through.
void stopDevice(OutputDevice& dev) {
    if (dev.paStream) {
        Pa_StopStream(static_cast<PaStream*>(dev.paStream));
        Pa_CloseStream(static_cast<PaStream*>(dev.paStream));
        dev.paStream = nullptr;
    }
    dev.quit.store(true);
    if (dev.clockThread.joinable()) dev.clockThread.join();
}

// An input list is not changed once it is published, because a render pass may be walking it.
// Changes are made to a copy, which setInputs then puts in its place.
std::unique_ptr<Mixer::InputList> copyInputs(const Mixer& m) {
    auto list = std::make_unique<Mixer::InputList>();
    list->items = m.inputs()->items;
    return list;
}

// Cancels the channel's pre-armed start; true when one was still armed.
bool disarmLocked(Channel* ch) {
    // The exchange settles a race with the audio side over the same arm: the device's count goes
    // down here only if the arm was still in place.
    Channel::Arm* old = ch->arm.exchange(nullptr, std::memory_order_acq_rel);
    if (old && ch->dev) ch->dev->armed.fetch_sub(1, std::memory_order_acq_rel);
    // u_arm owns the memory that arm points to, so it is released even when the exchange found
    // nothing left.
    if (ch->u_arm) {
        if (ch->dev) ch->dev->waitRenderPass();  // a pass may still read the arm
        ch->u_arm.reset();
    }
    return old != nullptr;
}

// Cancels an arm even for a channel that has no parent. The parent link is cleared only after the
// list without the channel is published. Unplugging a channel that is not plugged does nothing
// more and is no error.
void unplugLocked(Channel* ch) {
    disarmLocked(ch);
    Mixer* parent = ch->parent;
    if (!parent) return;
    auto list = copyInputs(*parent);
    list->items.erase(std::remove(list->items.begin(), list->items.end(), ch), list->items.end());
    parent->setInputs(std::move(list));
    ch->parent = nullptr;
}

// A file or memory source about to sound (plugged unpaused, unpaused, armed or played) first
// waits for its worker to have decoded at its position, at most kStartWaitMs. Started earlier it
// would open with silence (an underrun; at 60x a millisecond of decoding is 60 ms of programme),
// and one moved before it was plugged would open with the blocks from before the move. It waits
// for a margin of wall time (FileSource::startFrames), not for the first chunk alone: a source
// that starts with a few milliseconds of programme runs dry if its worker is held up at once.
constexpr int kStartWaitMs = 200;

// Only file and memory sources wait; mixers, recordings and network streams return at once. The
// callers hold the engine lock, so other engine calls can be held up for as long as the wait
// lasts.
void awaitFirstBlocks(Channel* ch) {
    if (ch->kind != Channel::Kind::Source) return;
    auto* source = static_cast<FileSource*>(ch);
    if (source->network()) return;
    const std::size_t frames = source->startFrames();
    if (source->ready(frames)) return;
    const std::int64_t from = steadyMicros();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    bool ready = false;
    do {
        source->kick();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ready = source->ready(frames);
    } while (!ready && std::chrono::steady_clock::now() < deadline);
    // Running out of time is not an error for the caller: the start goes ahead, and the wait is
    // noted together with the fact that the source was not ready.
    noteStartWait(steadyMicros() - from, !ready);
}

// Device and parent are set before the list is published, so a render pass that finds the channel
// also finds both in place. The caller has checked that the channel has no parent yet; nothing
// here stops it from being listed twice.
void plugLocked(Mixer* mixer, Channel* ch) {
    auto list = copyInputs(*mixer);
    list->items.push_back(ch);
    ch->dev = mixer->dev;
    ch->parent = mixer;
    mixer->setInputs(std::move(list));
}

// The stream is closed and the test thread joined before this returns. Both hold a plain pointer
// to the recording, so it must not be destroyed earlier.
void stopRecording(RecordChannel* rec) {
    rec->quit.store(true);
    if (rec->paStream) {
        Pa_StopStream(static_cast<PaStream*>(rec->paStream));
        Pa_CloseStream(static_cast<PaStream*>(rec->paStream));
        rec->paStream = nullptr;
    }
    if (rec->testThread.joinable()) rec->testThread.join();
}

// Takes a channel out of everything that points to it before dropping it from the map: arms,
// inputs, plug-ins and its parent. An unknown handle is ignored, so freeSource checks for it
// itself.
void freeLocked(Handle h) {
    State& s = g();
    auto it = s.channels.find(h);
    if (it == s.channels.end()) return;
    // Keeps the channel alive to the end of this function, past the erase below.
    std::shared_ptr<Channel> ch = it->second;
    // Arms that wait for this channel go first: the audio side reads their reference.
    for (auto& [other, c] : s.channels)
        if (c->u_arm && c->u_arm->reference == ch.get()) disarmLocked(c.get());
    if (ch->kind == Channel::Kind::Mixer) {
        auto* mixer = static_cast<Mixer*>(ch.get());
        // The inputs of a freed mixer are not freed with it. They stay in the map without a parent
        // and can be plugged elsewhere.
        for (Channel* in : mixer->inputs()->items) in->parent = nullptr;
        mixer->setInputs(std::make_unique<Mixer::InputList>());
        // Plug-ins stay loaded, but must forget this mixer: detachLocked would otherwise follow a
        // pointer to a mixer that is gone.
        for (auto& [dh, dsp] : s.dsps)
            if (dsp->attachedTo == mixer) dsp->attachedTo = nullptr;
        mixer->setDsps(std::make_unique<Mixer::DspList>());
    }
    unplugLocked(ch.get());
    if (ch->kind == Channel::Kind::Record) stopRecording(static_cast<RecordChannel*>(ch.get()));
    // Drops the map's reference only. A getData call that is decoding from this source holds
    // another, and the source lives until that call is done.
    s.channels.erase(it);
}

// The test input is numbered right after the real ones: with two cards' inputs at 0 and 1 it is
// device 2, and with no card it is device 0. isTestInputDevice relies on the same order.
int recordDeviceCount() {
    State& s = g();
    ensurePortAudio();
    return static_cast<int>(s.paInputs.size()) + (s.testInput ? 1 : 0);
}

bool isTestInputDevice(int device) {
    State& s = g();
    return s.testInput && device == static_cast<int>(s.paInputs.size());
}

// Same rule as for outputs: this thread's own choice first, then the device initialised last.
int currentRecord() {
    State& s = g();
    if (t_recordDevice != kUnset) return t_recordDevice;
    return s.lastRecordDevice;
}

// A period that comes without input data is skipped. Once the recording has stopped, paComplete
// tells PortAudio to call no more.
int paRecordCallback(const void* input, void*, unsigned long frames,
                     const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
    auto* rec = static_cast<RecordChannel*>(user);
    if (input) rec->deliver(static_cast<const float*>(input), frames);
    return rec->stopped() ? paComplete : paContinue;
}

// The counter is a plain number, so the caller must hold the engine lock. SourcesAhead takes the
// lock just for this call.
Handle newHandle() { return g().next++; }

}  // namespace

void core::setLastError(int code) { t_error = code; }

// ---------------------------------------------------------------- general

std::uint32_t Engine::version() { return kEngineVersion; }
int Engine::lastError() { return t_error; }

// Times are clamped without an error, so asking for a 1 ms buffer stores 10, and config returns
// what was stored. openOutput reads the buffer and update period, so a device that is already open
// keeps the ones it started with.
bool Engine::setConfig(int option, int value) {
    State& s = g();
    auto lock = apiLock();
    switch (option) {
        case kConfigBuffer:
            s.bufferMs = std::clamp(value, 10, 5000);
            return ok();
        case kConfigUpdatePeriod:
            s.updateMs = std::clamp(value, 5, 100);
            return ok();
        case kConfigNetPlaylist:
            s.netPlaylist = value;
            return ok();
        case kConfigVerifyBytes:
            s.verifyBytes = value;
            return ok();
        default:
            return fail(kErrIllegalType);
    }
}

int Engine::config(int option) {
    State& s = g();
    auto lock = apiLock();
    switch (option) {
        case kConfigBuffer:
            ok();
            return s.bufferMs;
        case kConfigUpdatePeriod:
            ok();
            return s.updateMs;
        case kConfigNetPlaylist:
            ok();
            return s.netPlaylist;
        case kConfigVerifyBytes:
            ok();
            return s.verifyBytes;
        default:
            // The playlist and verify settings are stored unchecked, so -1 can also be a stored
            // value; lastError tells the two apart.
            return failWith(kErrIllegalType, -1);
    }
}

// Loads nothing: any name succeeds. The handle 1 lies below the first number newHandle gives, so
// it names no channel.
Handle Engine::loadFormatPlugin(const QString&) {
    ok();
    return 1;
}

// ---------------------------------------------------------------- devices

bool Engine::outputDeviceInfo(int device, DeviceInfo* info) {
    State& s = g();
    auto lock = apiLock();
    if (device < 0) return fail(kErrDevice);
    DeviceInfo out;
    // "No sound" is described without starting PortAudio, so it is there on a machine without a
    // card as well.
    if (device == 0) {
        out.name = "No sound";
        out.enabled = true;
    } else {
        ensurePortAudio();
        // The numbers run from 1 to the size of the list. Unlike openOutput, this call does not
        // take -1 for the default.
        if (device > static_cast<int>(s.paOutputs.size())) return fail(kErrDevice);
        const PaDeviceInfo* pa = Pa_GetDeviceInfo(s.paOutputs[std::size_t(device - 1)]);
        out.name = pa ? QString::fromLocal8Bit(pa->name) : QString();
        out.enabled = pa != nullptr;
        out.isDefault = s.paOutputs[std::size_t(device - 1)] == Pa_GetDefaultOutputDevice();
    }
    out.initialised = s.devices.count(device) > 0;
    if (info) *info = out;
    return ok();
}

// Opens a device and makes it current for this thread. The steps that can fail come before the
// device enters the ring list and the maps, so a refused opening leaves the engine's devices as
// they were.
bool Engine::openOutput(int device, int rate) {
    State& s = g();
    auto lock = apiLock();
    // The rate is only checked for being positive: the device runs at kRate whatever was asked
    // for.
    if (rate <= 0) return fail(kErrFreq);
    if (device < -1) return fail(kErrDevice);
    const int number = resolveOutput(device);
    if (number > 0) {
        ensurePortAudio();
        if (number > static_cast<int>(s.paOutputs.size())) return fail(kErrDevice);
    }
    if (s.devices.count(number)) return fail(kErrAlready);
    // Only a scaled "No sound" clock runs at another speed. The floor of 0.01 keeps the clock
    // loop, which divides by the speed, away from zero.
    const double speed =
        number == 0 && s.clockMode == NoSoundClock::Scaled ? std::max(0.01, s.clockSpeed) : 1.0;
    auto dev = std::make_shared<OutputDevice>(number, speed);
    if (number == 0) {
        if (s.captureSeconds > 0)
            dev->capture = std::make_unique<FrameRing>(std::size_t(s.captureSeconds * kRate));
        // A manual clock gets no thread; pumpNoSound renders the device instead and refuses one
        // that has a thread.
        if (s.clockMode != NoSoundClock::Manual) {
            const int period = s.updateMs;
            // Allocated before the thread starts, at two floats per frame, so the loop itself need
            // not allocate. The 256 extra floats cover the loop's minimum of 64 frames, which
            // takes 128.
            dev->clockBuffer.assign(
                std::size_t(kRate) * std::size_t(std::max(period, 5)) / 1000 * 2 + 256, 0.0f);
            // A plain pointer, so that the thread does not keep its own device alive. stopDevice
            // joins the thread before the device goes.
            OutputDevice* raw = dev.get();
            dev->clockThread =
                std::thread([raw, speed, period] { noSoundClockLoop(raw, speed, period); });
        }
    } else {
        PaStreamParameters out{};
        out.device = s.paOutputs[std::size_t(number - 1)];
        out.channelCount = 2;
        out.sampleFormat = paFloat32;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(out.device);
        // The buffer setting in seconds, but not less than the card's own low latency: 100 ms
        // gives 0.1, unless the card reports for example 0.12, which then wins.
        out.suggestedLatency =
            std::max(s.bufferMs / 1000.0, info ? info->defaultLowOutputLatency : 0.0);
        PaStream* stream = nullptr;
        const unsigned long period = static_cast<unsigned long>(kRate * s.updateMs / 1000);
        if (Pa_OpenStream(&stream, nullptr, &out, kRate, period, paClipOff, &paCallback,
                          dev.get()) != paNoError)
            return fail(kErrDevice);
        // paStream is set only after a successful start, so a stream that did not start has to be
        // closed here by hand.
        if (Pa_StartStream(stream) != paNoError) {
            Pa_CloseStream(stream);
            return fail(kErrStart);
        }
        dev->paStream = stream;
    }
    registerRings(dev);
    s.devices[number] = dev;
    // Becomes the current device of the threads that have not chosen one, and the calling thread
    // takes it as its own choice below.
    s.lastDevice = number;
    t_device = number;
    startNotifier();
    return ok();
}

// Closes the calling thread's current device together with the channels created on it; their
// handles become invalid.
bool Engine::closeOutput() {
    State& s = g();
    auto lock = apiLock();
    auto it = s.devices.find(currentOutput());
    if (it == s.devices.end()) return fail(kErrInit);
    std::shared_ptr<OutputDevice> dev = it->second;
    // The handles are gathered first, because freeLocked erases from the map this loop walks.
    std::vector<Handle> owned;
    for (auto& [h, ch] : s.channels)
        if (ch->device == dev) owned.push_back(h);
    // Mixers first, so their inputs are unplugged before the inputs go.
    std::stable_sort(owned.begin(), owned.end(), [&](Handle a, Handle b) {
        return s.channels[a]->kind == Channel::Kind::Mixer &&
               s.channels[b]->kind != Channel::Kind::Mixer;
    });
    for (Handle h : owned) freeLocked(h);
    // The device must stop rendering before it leaves the maps. The iterator taken above is still
    // good, as freeing channels does not touch s.devices.
    stopDevice(*dev);
    unregisterRings(dev.get());
    s.devices.erase(it);
    // Falls back to the lowest-numbered device still open: with 0 and 2 left, 0 becomes the one
    // for threads without a choice.
    if (s.lastDevice == dev->number)
        s.lastDevice = s.devices.empty() ? kUnset : s.devices.begin()->first;
    // Only this thread's choice can be reset. Another thread that had chosen the device gets
    // kErrInit from currentDevice until it chooses again or the device is reopened.
    if (t_device == dev->number) t_device = kUnset;
    return ok();
}

int Engine::currentDevice() {
    State& s = g();
    auto lock = apiLock();
    const int d = currentOutput();
    if (!s.devices.count(d)) return failWith(kErrInit, -1);
    ok();
    return d;
}

// Changes the choice of the calling thread only, and only to an open device. With nothing open the
// error is kErrInit; with other devices open it is kErrDevice.
bool Engine::setCurrentDevice(int device) {
    State& s = g();
    auto lock = apiLock();
    const int number = device == -1 ? resolveOutput(-1) : device;
    if (!s.devices.count(number)) return fail(s.devices.empty() ? kErrInit : kErrDevice);
    t_device = number;
    return ok();
}

// Takes effect when device 0 is next opened; one that is open keeps its clock.
void Engine::setNoSoundClock(NoSoundClock mode, double speed) {
    State& s = g();
    auto lock = apiLock();
    s.clockMode = mode;
    s.clockSpeed = speed;
}

// Renders device 0 on the calling thread, block by block, in place of a clock. Two and a half
// blocks' worth of frames become two full blocks and a half one. The engine lock is taken afresh
// for each block, so other threads' calls get in between.
bool Engine::pumpNoSound(std::size_t frames, std::vector<float>* out, int timeoutMs) {
    State& s = g();
    std::shared_ptr<OutputDevice> dev;
    {
        auto lock = apiLock();
        auto it = s.devices.find(0);
        if (it == s.devices.end()) return fail(kErrInit);
        if (it->second->clockThread.joinable()) return fail(kErrBusy);
        // The shared pointer keeps the device alive while the lock is released between blocks,
        // even if another thread closes it.
        dev = it->second;
    }
    std::vector<float> buffer(kBlockFrames * 2);
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t n = std::min(kBlockFrames, frames - done);
        // The deadline is set anew for each block. When it passes, the block is rendered with what
        // there is and the call still succeeds.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        {
            // The test stands in for the audio thread; it may wait, the real one never does.
            auto lock = apiLock();
            while (!dev->root->ready(n) && std::chrono::steady_clock::now() < deadline) {
                dev->root->kick();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            dev->render(buffer.data(), n);
        }
        // Appended as interleaved stereo, two floats per frame; what the vector held before stays.
        if (out) out->insert(out->end(), buffer.begin(), buffer.begin() + long(n * 2));
        done += n;
    }
    return ok();
}

void Engine::setNoSoundCapture(double seconds) {
    auto lock = apiLock();
    // At most an hour, and 0 switches capture off. The ring is made in openOutput, so an open
    // device is not affected.
    g().captureSeconds = std::clamp(seconds, 0.0, 3600.0);
}

void Engine::setSoundingTap(bool on) { core::setSoundingTap(on); }

void Engine::takeSoundings(std::vector<Handle>* out) {
    auto lock = apiLock();
    core::takeSoundings(out);
}

bool Engine::takeNoSoundCapture(std::vector<float>* out, std::int64_t* dropped) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.devices.find(0);
    if (it == s.devices.end() || !it->second->capture) return fail(kErrNotAvail);
    FrameRing& ring = *it->second->capture;
    // Read once: frames the clock thread writes from here on stay in the ring for the next call.
    // With no out vector nothing is taken from the ring.
    const std::size_t frames = ring.available();
    if (out) {
        const std::size_t base = out->size();
        out->resize(base + frames * 2);
        ring.read(out->data() + base, frames);
    }
    // A running total since the device was opened, not the number dropped since the last call.
    if (dropped) *dropped = it->second->captureDropped.load();
    return ok();
}

std::int64_t Engine::noSoundWorstLatenessUs() {
    State& s = g();
    auto lock = apiLock();
    auto it = s.devices.find(0);
    // -1 means that device 0 is not open, while 0 is a real answer.
    return it == s.devices.end() ? -1 : it->second->worstLatenessUs.load();
}

std::int64_t Engine::underruns(Handle h) {
    return withChannel<std::int64_t>(h, std::int64_t(-1), [&](Channel* ch) -> std::int64_t {
        ok();
        // For a mixer the answer is the count of its whole device; for other channels it is their
        // own.
        if (ch->kind == Channel::Kind::Mixer && ch->dev) return ch->dev->underruns.load();
        return ch->underrunCount.load();
    });
}

// ---------------------------------------------------------------- sources

namespace {
// The caller holds the engine lock. The device may be null for a decoding source, which can be
// read with getData and needs no output.
Handle addSource(std::unique_ptr<Decoder> decoder, std::uint32_t flags, std::int64_t exact) {
    State& s = g();
    auto dev = currentDeviceLocked();
    const Handle h = newHandle();
    auto src = std::make_shared<FileSource>(h, flags, dev, std::move(decoder), exact);
    s.channels[h] = src;
    ok();
    return h;
}

// Uses a decoder of its own, so the one that will play still stands at its beginning. An opening
// that fails gives -1, the same as an unknown length.
std::int64_t prescan(const std::function<int(Decoder&)>& open) {
    Decoder d;
    if (open(d) != kOk) return -1;
    return LengthScan::decodeToEnd(d);
}
}  // namespace

namespace {
// Opens a decoding source with `open` (a file or a block of memory), measuring its exact length
// first when a prescan is asked; a file's length comes from the kept lengths when it can.
Handle createDecodedSource(const std::function<int(Decoder&)>& open, std::uint32_t flags,
                           const QString& path = QString()) {
    // Opening reads the disk: done before taking the engine lock.
    auto decoder = std::make_unique<Decoder>();
    // A file that does not open is refused before time is spent on measuring it.
    const int err = open(*decoder);
    if (err != kOk) return failWith(err, Handle(0));
    std::int64_t exact = -1;
    // A block of memory has no path to keep its length under, so it is decoded to its end at each
    // opening. Other sources start with -1, an unknown length.
    if (flags & kStreamPrescan)
        exact = path.isEmpty()
                    ? prescan(open)
                    : LengthScan::instance().exactFrames(path, [&] { return prescan(open); });
    // Its header opened, its data did not decode: refused like any damaged file, not played
    // as a moment of garbage or silence.
    if (exact == LengthScan::kUndecodable) return failWith(kErrDecode, Handle(0));
    auto lock = apiLock();
    // A source that is to be played by itself needs an open output; a decoding one may be created
    // without.
    if (!(flags & kStreamDecode) && !currentDeviceLocked()) return failWith(kErrInit, Handle(0));
    return addSource(std::move(decoder), flags, exact);
}
}  // namespace

namespace {
// Sources of files opened ahead of their use (openAhead) on the opener thread: the opening, the
// exact length and the first of the read-ahead cost the caller of createFileSource nothing then.
// A source waits here, with its worker reading ahead, until a createFileSource of the same file,
// flags and device takes it, or newer ones push it out.
class SourcesAhead {
public:
    static SourcesAhead& instance() {
        static SourcesAhead ahead;
        return ahead;
    }
    // Its thread measures files through the length scan, which must outlive it at the program's
    // end: static objects end in the reverse order of their making, so the scan is made first.
    SourcesAhead() { LengthScan::instance(); }
    // The join waits for the opening in progress to finish. Sources still in m_ready go
    // afterwards, with the members.
    ~SourcesAhead() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_queue.clear();
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    void request(const QStringList& paths, std::uint32_t flags,
                 std::shared_ptr<OutputDevice> device) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_quit) return;
            // The newest list is what will be opened soon, in its order: older requests go.
            m_queue.clear();
            for (const QString& path : paths) {
                // A file being opened, already waiting in m_ready or named twice in the list is
                // passed over, so it is not opened twice.
                if (path.isEmpty() || matches(m_opening, path, flags, device)) continue;
                if (std::any_of(m_ready.begin(), m_ready.end(),
                                [&](const Entry& e) { return matches(e, path, flags, device); }))
                    continue;
                if (std::any_of(m_queue.begin(), m_queue.end(),
                                [&](const Entry& e) { return matches(e, path, flags, device); }))
                    continue;
                m_queue.push_back(Entry{path, flags, device, {}, {}});
                // With ten new paths in the list the first two are pushed out, and the last eight
                // remain.
                if (m_queue.size() > kQueueLimit) m_queue.pop_front();
            }
            if (m_queue.empty()) return;
            if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    // The source opened ahead for this file, flags and device, waiting for one being opened
    // now; null when there is none or the file changed since.
    std::shared_ptr<FileSource> take(const QString& path, std::uint32_t flags,
                                     const std::shared_ptr<OutputDevice>& device) {
        std::shared_ptr<FileSource> found;
        LengthScan::Version version;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // run clears m_opening and adds the finished source to m_ready in one hold of the
            // lock, so whoever wakes here finds the source if the opening succeeded.
            m_changed.wait(lock,
                           [&] { return m_quit || !matches(m_opening, path, flags, device); });
            // Still waiting in the queue: the caller opens it now, the opener need not.
            m_queue.erase(
                std::remove_if(m_queue.begin(), m_queue.end(),
                               [&](const Entry& e) { return matches(e, path, flags, device); }),
                m_queue.end());
            for (auto it = m_ready.begin(); it != m_ready.end(); ++it) {
                if (!matches(*it, path, flags, device)) continue;
                found = std::move(it->source);
                version = it->version;
                m_ready.erase(it);
                break;
            }
        }
        // Compared after the lock is released, because it asks the disk. A changed file lets the
        // source go, and the caller opens the file afresh.
        if (found && !(LengthScan::versionOf(path) == version)) found.reset();
        return found;
    }

    // Lets every waiting source go (the engine shuts down).
    void clear() {
        // Declared before the lock, so it is destroyed after the lock is released, and the sources
        // in it end without holding up other threads.
        std::vector<Entry> gone;
        std::lock_guard<std::mutex> lock(m_mutex);
        gone.swap(m_ready);
        m_queue.clear();
    }

    std::size_t readyCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ready.size();
    }

private:
    static constexpr std::size_t kQueueLimit = 8;
    static constexpr std::size_t kReadyLimit = 6;
    // The same record serves as a request in the queue, as the work in progress and as a finished
    // source. run fills in version and source; until then they are empty.
    struct Entry {
        QString path;
        std::uint32_t flags = 0;
        std::shared_ptr<OutputDevice> device;
        LengthScan::Version version;
        std::shared_ptr<FileSource> source;
    };
    // An empty m_opening has a null device, and both request and take are called with a real one,
    // so an idle opener matches nothing.
    static bool matches(const Entry& e, const QString& path, std::uint32_t flags,
                        const std::shared_ptr<OutputDevice>& device) {
        return e.flags == flags && e.device == device && e.path == path;
    }

    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            if (m_quit) return;
            m_opening = std::move(m_queue.front());
            m_queue.pop_front();
            // The thread works on a copy without the lock, while m_opening stays in place for
            // request and take to compare with.
            Entry entry = m_opening;
            lock.unlock();
            BusyScope busy(BusyLane::Opener, "opening ahead");
            // Read before the file is opened, so that a change made during the opening shows up as
            // another version in take.
            entry.version = LengthScan::versionOf(entry.path);
            auto decoder = std::make_unique<Decoder>();
            if (entry.version.size >= 0 && decoder->openFile(entry.path) == kOk) {
                std::int64_t exact = -1;
                BusyScope measuring(BusyLane::Opener, "measuring a length ahead");
                if (entry.flags & kStreamPrescan)
                    exact = LengthScan::instance().exactFrames(entry.path, [&] {
                        return prescan([&](Decoder& d) { return d.openFile(entry.path); });
                    });
                // An undecodable file gets no source: its opening refuses it (the length is
                // kept).
                if (exact != LengthScan::kUndecodable) {
                    Handle h = 0;
                    {
                        // The engine lock is held just for the number, and m_mutex is not held
                        // with it. The handle is unknown to find until createFileSource puts the
                        // source in the map; if the source is dropped, the number is simply not
                        // used.
                        auto api = apiLock();
                        h = newHandle();
                    }
                    entry.source = std::make_shared<FileSource>(h, entry.flags, entry.device,
                                                                std::move(decoder), exact);
                }
            }
            std::vector<Entry> dropped;  // freed outside the lock: their workers are joined
            lock.lock();
            m_opening = Entry{};
            if (entry.source && !m_quit) {
                m_ready.push_back(std::move(entry));
                // A seventh finished source pushes out the oldest, so at most six of them wait at
                // a time.
                while (m_ready.size() > kReadyLimit) {
                    dropped.push_back(std::move(m_ready.front()));
                    m_ready.erase(m_ready.begin());
                }
            }
            m_changed.notify_all();
            lock.unlock();
            dropped.clear();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_queue;
    std::vector<Entry> m_ready;  // oldest first
    Entry m_opening;             // the one the opener thread works on
    bool m_quit = false;
    std::thread m_thread;
};
}  // namespace

Handle Engine::createFileSource(const QString& path, std::uint32_t flags) {
    std::shared_ptr<OutputDevice> device;
    {
        // The lock is released before take, which may wait for the opener thread. That thread
        // needs the engine lock to get its handle, so holding the lock here would leave both
        // waiting for ever.
        auto lock = apiLock();
        device = currentDeviceLocked();
    }
    if (device) {
        if (std::shared_ptr<FileSource> ready =
                SourcesAhead::instance().take(path, flags, device)) {
            State& s = g();
            // ready outlives this lock, so a source that turns out to be of no use is destroyed
            // after the engine lock is released.
            auto lock = apiLock();
            // The device may have closed since: then the source is of no use.
            if (currentDeviceLocked() == device) {
                s.channels[ready->handle] = ready;
                ok();
                return ready->handle;
            }
        }
    }
    // Reached when nothing was opened ahead, the file changed or the device is no longer the
    // current one: the file is opened now, on this thread.
    return createDecodedSource([&](Decoder& d) { return d.openFile(path); }, flags, path);
}

void Engine::openAhead(const QStringList& paths, std::uint32_t flags) {
    std::shared_ptr<OutputDevice> device;
    {
        auto lock = apiLock();
        device = currentDeviceLocked();
    }
    // Only decoding sources are opened ahead, and only while a device is open. Otherwise the
    // request is dropped without an error, as it is merely a help to later openings.
    if (!device || !(flags & kStreamDecode)) return;
    SourcesAhead::instance().request(paths, flags, std::move(device));
}

std::size_t Engine::sourcesAheadCount() { return SourcesAhead::instance().readyCount(); }

void Engine::prescanAhead(const QStringList& paths) { LengthScan::instance().ahead(paths); }

Handle Engine::createMemorySource(const QByteArray& data, std::uint32_t flags) {
    return createDecodedSource([&](Decoder& d) { return d.openMemory(data); }, flags);
}

Handle Engine::createUrlSource(const QString& url, std::uint32_t flags, int timeoutMs,
                               const std::atomic<bool>* cancel) {
    auto decoder = std::make_unique<Decoder>();
    // Connecting may take up to the time-out, so it is done before the engine lock is taken.
    const int err = decoder->openUrl(url, timeoutMs, cancel);
    if (err != kOk) return failWith(err, Handle(0));
    auto lock = apiLock();
    if (!(flags & kStreamDecode) && !currentDeviceLocked()) return failWith(kErrInit, Handle(0));
    // The prescan flag is removed and the length left unknown: a network stream is not decoded to
    // its end before it plays.
    return addSource(std::move(decoder), flags & ~kStreamPrescan, -1);
}

// Mixers exist in one format, stereo at kRate, and only on an open device. Other rates or channel
// counts are refused, not converted.
Handle Engine::createMixer(int rate, int channels, std::uint32_t flags) {
    State& s = g();
    auto lock = apiLock();
    auto dev = currentDeviceLocked();
    if (!dev) return failWith(kErrInit, Handle(0));
    if (rate != kRate) return failWith(kErrFormat, Handle(0));
    if (channels != 2) return failWith(kErrFormat, Handle(0));
    const Handle h = newHandle();
    auto mixer = std::make_shared<Mixer>(h, flags, dev);
    // A mixer starts out stopped; play sets it going.
    mixer->state.store(kStopped);
    s.channels[h] = mixer;
    ok();
    return h;
}

bool Engine::freeSource(Handle h) {
    auto lock = apiLock();
    if (!find(h)) return fail(kErrHandle);
    freeLocked(h);
    return ok();
}

// ---------------------------------------------------------------- mixers

bool Engine::plug(Handle mixerHandle, Handle source, std::uint32_t flags) {
    auto lock = apiLock();
    Channel* m = find(mixerHandle);
    Channel* ch = find(source);
    if (!m || !ch || m->kind != Channel::Kind::Mixer) return fail(kErrHandle);
    if (ch == m) return fail(kErrIllegalParam);
    // A channel has one parent at a time and must be unplugged before it can move to another
    // mixer.
    if (ch->parent) return fail(kErrAlready);
    // Sources and mixers need the decode flag, as they are read by their parent; recordings are
    // taken without it.
    if (ch->kind == Channel::Kind::Source && !(ch->flags & kStreamDecode)) return fail(kErrDecode);
    if (ch->kind == Channel::Kind::Mixer && !(ch->flags & kStreamDecode)) return fail(kErrDecode);
    // Only a channel that is to sound at once waits for its first blocks. One plugged in paused
    // waits later, when mixerChannelFlags or armStart gets it ready.
    if (!(flags & kMixerChanPause) && ch->state.load() == kPlaying) {
        awaitFirstBlocks(ch);
        ch->startPending.store(true);
    }
    // Both flags are in place before the list is published, so the first pass that meets the
    // channel does not sound one meant to be paused.
    ch->pausedInMixer.store((flags & kMixerChanPause) != 0);
    ch->mixerFlags.store(flags & (kMixerChanPause | kMixerChanBuffer));
    plugLocked(static_cast<Mixer*>(m), ch);
    return ok();
}

bool Engine::unplug(Handle source) {
    return withChannel<bool>(source, false, [&](Channel* ch) -> bool {
        // Channels on the device's root were put there by play, and stop or pause take them off
        // again; this call is for mixers made by the caller.
        if (!ch->parent || (ch->device && ch->parent == ch->device->root.get()))
            return fail(kErrNotAvail);
        unplugLocked(ch);
        return ok();
    });
}

std::int64_t Engine::mixerChannelFlags(Handle source, std::uint32_t flags, std::uint32_t mask) {
    return withChannel<std::int64_t>(source, std::int64_t(-1), [&](Channel* ch) -> std::int64_t {
        if (!ch->parent || !(ch->flags & kStreamDecode || ch->kind == Channel::Kind::Record))
            return failWith(kErrNotAvail, std::int64_t(-1));
        const std::uint32_t known = kMixerChanPause | kMixerChanBuffer;
        // The wait comes before the flag changes, while the channel is still silent.
        if ((mask & kMixerChanPause) && !(flags & kMixerChanPause) && ch->pausedInMixer.load() &&
            ch->state.load() == kPlaying)
            awaitFirstBlocks(ch);
        // The audio side clears the pause bit when an armed start fires: change only our bits.
        std::uint32_t was = ch->mixerFlags.load();
        std::uint32_t now = 0;
        do {
            // Bits outside the mask keep their value. With pause and buffer both set, flags 0 and
            // a mask of kMixerChanPause clear pause and leave buffer; a mask of 0 only reads. If
            // the audio side changes the bits in between, the exchange fails and the sum is done
            // again.
            now = (was & ~(mask & known)) | (flags & mask & known);
        } while (!ch->mixerFlags.compare_exchange_weak(was, now));
        if ((mask & kMixerChanPause) && !(now & kMixerChanPause)) {
            // Tested before pausedInMixer is overwritten below, so unpausing a channel that
            // already runs does not count as a new start.
            if (ch->pausedInMixer.load()) ch->startPending.store(true);
            disarmLocked(ch);  // started by hand: the arm has nothing left to do
        }
        ch->pausedInMixer.store((now & kMixerChanPause) != 0);
        ok();
        return now;
    });
}

Handle Engine::mixerOf(Handle source) {
    return withChannel<Handle>(source, Handle(0), [&](Channel* ch) -> Handle {
        if (!ch->parent) return failWith(kErrNotAvail, Handle(0));
        ok();
        return ch->parent->handle;
    });
}

// ---------------------------------------------------------------- transport

bool Engine::play(Handle h, bool restart) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        if (ch->kind == Channel::Kind::Record) {
            // A recording only needs its state changed; its stream was opened by recordStart.
            ch->state.store(kPlaying);
            return ok();
        }
        // A decoding channel is read through its mixer or getData, so it is not played by itself.
        if (ch->flags & kStreamDecode) return fail(kErrDecode);
        if (!ch->device) return fail(kErrInit);
        // The move comes before the wait below, so that the wait is for blocks from the beginning
        // of the file and not from the old position.
        if (restart && ch->kind == Channel::Kind::Source)
            static_cast<FileSource*>(ch)->requestSeek(0);
        awaitFirstBlocks(ch);
        if (restart || ch->state.load() != kPlaying) ch->startPending.store(true);
        // Playing is set before the channel is plugged, so the first pass that meets it finds it
        // running. A channel that is still plugged, as on a restart, is not plugged a second time.
        ch->state.store(kPlaying);
        if (!ch->parent) plugLocked(ch->device->root.get(), ch);
        return ok();
    });
}

bool Engine::stop(Handle h) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        // Stopping a recording frees it, so its handle is invalid afterwards. Other channels keep
        // theirs and can be played again.
        if (ch->kind == Channel::Kind::Record) {
            freeLocked(h);
            return ok();
        }
        ch->state.store(kStopped);
        // Only a channel playing on the device's root is taken off. A decoding one stays in its
        // mixer with its state stopped.
        if (!(ch->flags & kStreamDecode) && ch->parent && ch->device &&
            ch->parent == ch->device->root.get())
            unplugLocked(ch);
        return ok();
    });
}

bool Engine::pause(Handle h) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        // A decoding channel is paused with kMixerChanPause in its mixer, not here.
        if (ch->flags & kStreamDecode) return fail(kErrDecode);
        if (ch->state.load() != kPlaying) return fail(kErrNoPlay);
        ch->state.store(kPaused);
        if (ch->kind == Channel::Kind::Record) static_cast<RecordChannel*>(ch)->waitDelivery();
        if (ch->kind != Channel::Kind::Record && ch->parent && ch->device &&
            ch->parent == ch->device->root.get())
            unplugLocked(ch);
        return ok();
    });
}

int Engine::activity(Handle h) {
    return withChannel<int>(h, int(kStopped), [&](Channel* ch) -> int {
        ok();
        const int st = ch->state.load();
        // Stopped and paused are reported as stored. The stored "playing" is what the caller asked
        // for, so it is checked below against what the channel really does.
        if (st != kPlaying) return st;
        switch (ch->kind) {
            case Channel::Kind::Mixer:
                return ch->parent ? kPlaying : kStopped;
            case Channel::Kind::Record:
                return static_cast<RecordChannel*>(ch)->stopped() ? kStopped : kPlaying;
            case Channel::Kind::Source: {
                auto* src = static_cast<FileSource*>(ch);
                // A source that ran to its end still has the state kPlaying; the answer comes from
                // its position.
                if (src->atEnd()) return kStopped;
                if (!(ch->flags & kStreamDecode) && !ch->parent) return kStopped;
                // Plugged but out of decoded blocks: the source is reported as stalled and not as
                // stopped, since it can go on.
                if (ch->parent && src->starving.load()) return kStalled;
                return kPlaying;
            }
        }
        return kStopped;
    });
}

// ---------------------------------------------------------------- pre-armed start

bool Engine::armStart(Handle source, Handle reference, std::int64_t bytePos) {
    auto lock = apiLock();
    Channel* ch = find(source);
    Channel* ref = find(reference);
    if (!ch || !ref) return fail(kErrHandle);
    if (ch == ref) return fail(kErrIllegalParam);
    // The source must already be plugged and decode through its mixer, for the start happens
    // inside that mixer's render pass. The reference must be a source too, as the start is tied to
    // a position in it.
    if (ch->kind != Channel::Kind::Source || !(ch->flags & kStreamDecode) || !ch->parent ||
        ref->kind != Channel::Kind::Source)
        return fail(kErrNotAvail);
    // A channel that is not paused already sounds, so there is no start left to arm.
    if (!ch->pausedInMixer.load()) return fail(kErrAlready);
    // A reference that is not plugged yet is accepted; one plugged on another device is refused,
    // since the two are not rendered in the same pass.
    if (ref->parent && ref->dev != ch->dev) return fail(kErrIllegalParam);
    if (bytePos < 0) return fail(kErrPosition);
    // Waiting now, while the caller can afford it, means the audio side finds decoded blocks when
    // the start fires.
    awaitFirstBlocks(ch);
    // Positions come in bytes and are held in frames; a position inside a frame is rounded down to
    // its beginning.
    auto fresh = std::make_unique<Channel::Arm>(Channel::Arm{ref, bytePos / kBytesPerFrame});
    Channel::Arm* old = ch->arm.exchange(fresh.get(), std::memory_order_acq_rel);
    // Replacing an arm leaves the count as it was, so a channel counts once however often it is
    // armed. disarmLocked takes that one off again.
    if (!old) ch->dev->armed.fetch_add(1, std::memory_order_acq_rel);
    ch->dev->waitRenderPass();  // the replaced arm is no longer read once this pass is over
    ch->u_arm = std::move(fresh);
    return ok();
}

void Engine::setStartWitness(std::uint64_t* ring) { core::publishStartWitness(ring); }

bool Engine::witnessStart(Handle source, std::uint64_t number) {
    return withChannel<bool>(source, false, [&](Channel* ch) -> bool {
        ch->witness.store(number, std::memory_order_release);
        return ok();
    });
}

bool Engine::witnessWritten(Handle source) {
    auto lock = apiLock();
    Channel* ch = find(source);
    // Zero means that nothing is outstanding. An unknown handle also answers true, so a caller
    // that polls does not wait for a channel that has been freed.
    return !ch || ch->witness.load(std::memory_order_acquire) == 0;
}

bool Engine::disarmStart(Handle source) {
    return withChannel<bool>(source, false, [&](Channel* ch) -> bool {
        // Nothing was armed any more: the start was not set, was cancelled or has fired already.
        if (!disarmLocked(ch)) return fail(kErrNotAvail);
        return ok();
    });
}

bool Engine::isArmed(Handle source) {
    return withChannel<bool>(source, false, [&](Channel* ch) -> bool {
        ok();
        return ch->arm.load() != nullptr;
    });
}

// ---------------------------------------------------------------- positions

std::int64_t Engine::length(Handle h, std::uint32_t mode) {
    return withChannel<std::int64_t>(h, std::int64_t(-1), [&](Channel* ch) -> std::int64_t {
        // kPosDecode is allowed beside the byte mode but makes no difference to a length; other
        // modes are refused.
        if ((mode & ~kPosDecode) != kPosByte) return failWith(kErrNotAvail, std::int64_t(-1));
        if (ch->kind == Channel::Kind::Record) {
            ok();
            return static_cast<RecordChannel*>(ch)->recordedFrames() * kBytesPerFrame;
        }
        if (ch->kind != Channel::Kind::Source) return failWith(kErrNotAvail, std::int64_t(-1));
        const std::int64_t frames = static_cast<FileSource*>(ch)->lengthFrames();
        // The length of a source may be unknown, and that is reported as an error, not as 0.
        if (frames < 0) return failWith(kErrNotAvail, std::int64_t(-1));
        ok();
        return frames * kBytesPerFrame;
    });
}

std::int64_t Engine::position(Handle h, std::uint32_t mode) {
    return withChannel<std::int64_t>(h, std::int64_t(-1), [&](Channel* ch) -> std::int64_t {
        if ((mode & ~kPosDecode) != kPosByte) return failWith(kErrNotAvail, std::int64_t(-1));
        ok();
        switch (ch->kind) {
            case Channel::Kind::Mixer:
                return ch->clock.load() * kBytesPerFrame;
            case Channel::Kind::Record:
                return static_cast<RecordChannel*>(ch)->recordedFrames() * kBytesPerFrame;
            case Channel::Kind::Source: {
                auto* src = static_cast<FileSource*>(ch);
                // With kPosDecode the answer is how far the source has been decoded, otherwise its
                // playing position; the two differ by what is buffered between them.
                return (mode & kPosDecode ? src->decodeFrames() : src->positionFrames()) *
                       kBytesPerFrame;
            }
        }
        return -1;
    });
}

bool Engine::setPosition(Handle h, std::int64_t bytes, std::uint32_t mode) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        if (ch->kind != Channel::Kind::Source || (mode & ~kPosDecode) != kPosByte)
            return fail(kErrNotAvail);
        auto* src = static_cast<FileSource*>(ch);
        if (src->network()) return fail(kErrNotAvail);
        if (bytes < 0) return fail(kErrPosition);
        const std::int64_t frame = bytes / kBytesPerFrame;
        // A position equal to the length is allowed and stands at the end. Beyond it the call
        // fails only when the length is exact, as an estimate may be too short.
        if (src->lengthExact() && frame > src->lengthFrames()) return fail(kErrPosition);
        // Where it stands already (a player setting its start at 0): its read-ahead stays.
        if (frame != src->positionFrames()) src->requestSeek(frame);
        return ok();
    });
}

// The handle is only checked for being known: the engine has one rate and one frame size, so the
// result is the same for every channel.
double Engine::bytesToSeconds(Handle h, std::int64_t bytes) {
    auto lock = apiLock();
    if (!find(h)) return failWith(kErrHandle, -1.0);
    ok();
    return double(bytes) / double(kBytesPerSecond);
}

std::int64_t Engine::secondsToBytes(Handle h, double seconds) {
    auto lock = apiLock();
    if (!find(h)) return failWith(kErrHandle, std::int64_t(-1));
    ok();
    // Rounded to whole frames before the multiplication, so the result falls on the beginning of a
    // frame and can be given to setPosition.
    return std::llround(seconds * kRate) * kBytesPerFrame;
}

// ---------------------------------------------------------------- attributes

bool Engine::attribute(Handle h, int attr, float* value) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        float v = 0;
        switch (attr) {
            case kAttribFreq:
                v = kRate;
                break;
            case kAttribVol:
                // Volume and pan are worked out for the channel's clock at this moment, so during
                // a slide the answer lies between the two ends.
                v = ch->vol.snapshot().at(ch->clock.load());
                break;
            case kAttribPan:
                v = ch->pan.snapshot().at(ch->clock.load());
                break;
            default:
                return fail(kErrIllegalType);
        }
        if (value) *value = v;
        return ok();
    });
}

bool Engine::setAttribute(Handle h, int attr, float value) {
    // A slide of 0 ms is an immediate change, so both calls share the same checks and limits.
    return slideAttribute(h, attr, value, 0);
}

bool Engine::slideAttribute(Handle h, int attr, float value, int ms) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        // An infinite volume would pass std::max and a NaN would pass std::clamp, so both are
        // stopped before they reach the sound.
        if (!std::isfinite(value) || ms < 0) return fail(kErrIllegalParam);
        // Multiplied in 64 bits, as a long slide times the rate would not fit an int. 500 ms comes
        // to half of kRate frames.
        const std::int64_t frames = std::int64_t(ms) * kRate / 1000;
        switch (attr) {
            case kAttribFreq:
                // Accepted without effect: sources run at the engine's rate, and attribute goes on
                // reporting kRate.
                return ok();
            case kAttribVol:
                // Volume has a floor of 0 and no ceiling, so values above 1 amplify; pan is held
                // between -1 and 1.
                ch->vol.set(std::max(0.0f, value), ch->clock.load(), frames);
                return ok();
            case kAttribPan:
                ch->pan.set(std::clamp(value, -1.0f, 1.0f), ch->clock.load(), frames);
                return ok();
            default:
                return fail(kErrIllegalType);
        }
    });
}

bool Engine::isSliding(Handle h, int attr) {
    return withChannel<bool>(h, false, [&](Channel* ch) -> bool {
        ok();
        const std::int64_t c = ch->clock.load();
        if (attr == kAttribVol) return ch->vol.snapshot().slidingAt(c);
        if (attr == kAttribPan) return ch->pan.snapshot().slidingAt(c);
        return false;
    });
}

std::uint32_t Engine::level(Handle h) {
    // A level packs its channels into one number, so 0xFFFFFFFF marks the failure in place of a
    // negative value.
    return withChannel<std::uint32_t>(h, 0xFFFFFFFFu, [&](Channel* ch) -> std::uint32_t {
        if (ch->kind == Channel::Kind::Record) {
            auto* rec = static_cast<RecordChannel*>(ch);
            if (rec->stopped() || rec->state.load() != kPlaying)
                return failWith(kErrNoPlay, 0xFFFFFFFFu);
            ok();
            return rec->captureLevel();
        }
        if (!ch->parent) return failWith(kErrNoPlay, 0xFFFFFFFFu);
        // Climbs to the topmost channel below the device's root. For a source in a mixer that is
        // itself playing, it ends at that mixer, whose parent is the root; if the mixer was not
        // played it has no parent, nothing is heard, and the call fails.
        Channel* up = ch;
        while (up->parent && up->parent->handle != 0) up = up->parent;
        if (up->kind == Channel::Kind::Mixer && up != ch && !up->parent)
            return failWith(kErrNoPlay, 0xFFFFFFFFu);
        ok();
        return ch->levelPacked.load();
    });
}

std::int64_t Engine::getData(Handle h, void* buffer, std::uint32_t length) {
    State& s = g();
    auto lock = apiLock();
    Channel* ch = find(h);
    if (!ch) return failWith(kErrHandle, std::int64_t(-1));
    // length carries two things: the number of bytes, and the flag that asks for floats instead of
    // 16-bit samples.
    const bool floats = (length & kDataFloat) != 0;
    const std::uint32_t bytes = length & ~kDataFloat;
    if (ch->kind == Channel::Kind::Record) {
        auto* rec = static_cast<RecordChannel*>(ch);
        // Asks how much is buffered without taking it; the buffer is not touched and may be null.
        if (bytes == kDataAvailable) {
            ok();
            return std::int64_t(rec->bufferedFrames()) * kBytesPerFrame;
        }
        // The data of a plugged recording goes to its mixer; taking some of it here would leave
        // gaps there.
        if (ch->parent) return failWith(kErrNotAvail, std::int64_t(-1));
        // A stereo frame takes 8 bytes as floats and 4 as 16-bit samples, so 4096 bytes hold 512
        // or 1024 frames. Bytes beyond the last whole frame are left unused.
        const std::size_t frames = bytes / (floats ? 8u : 4u);
        std::vector<float> tmp(frames * 2);
        const std::size_t got = rec->readBuffered(tmp.data(), frames);
        if (floats) {
            std::copy(tmp.begin(), tmp.begin() + long(got * 2), static_cast<float*>(buffer));
        } else {
            auto* out = static_cast<std::int16_t*>(buffer);
            // 0.5 becomes 16384. Full scale, 1.0, would be 32768, one more than fits, so it is
            // clamped to 32767 and does not wrap round to a negative peak.
            for (std::size_t i = 0; i < got * 2; ++i)
                out[i] = static_cast<std::int16_t>(
                    std::lrint(std::clamp(tmp[i] * 32768.0f, -32768.0f, 32767.0f)));
        }
        ok();
        return std::int64_t(got) * (floats ? 8 : 4);
    }
    if (ch->kind != Channel::Kind::Source) return failWith(kErrNotAvail, std::int64_t(-1));
    // Taken as a shared pointer under the lock, because the source may be freed by another thread
    // once the lock is released below.
    auto src = std::static_pointer_cast<FileSource>(s.channels[h]);
    if (bytes == kDataAvailable) {
        ok();
        return std::int64_t(src->bufferedFrames()) * kBytesPerFrame;
    }
    // A source in a mixer is read by the render pass; two readers would each get a part of the
    // programme.
    if (ch->parent || !(ch->flags & kStreamDecode)) return failWith(kErrNotAvail, std::int64_t(-1));
    if (ch->state.load() == kStopped) return failWith(kErrNoPlay, std::int64_t(-1));
    if (src->atEnd()) return failWith(kErrEnded, std::int64_t(-1));
    lock.unlock();  // decoding may take a while; the shared pointer keeps the source alive
    const std::size_t frames = bytes / (floats ? 8u : 4u);
    std::size_t got = 0;
    if (floats) {
        got = src->readBlocking(static_cast<float*>(buffer), frames);
    } else {
        std::vector<float> tmp(frames * 2);
        got = src->readBlocking(tmp.data(), frames);
        auto* out = static_cast<std::int16_t*>(buffer);
        for (std::size_t i = 0; i < got * 2; ++i)
            out[i] = static_cast<std::int16_t>(
                std::lrint(std::clamp(tmp[i] * 32768.0f, -32768.0f, 32767.0f)));
    }
    // Fewer frames than asked for is still a success, and the return value tells how many bytes
    // were written. Only nothing at all counts as the end.
    if (got == 0) return failWith(kErrEnded, std::int64_t(-1));
    ok();
    return std::int64_t(got) * (floats ? 8 : 4);
}

std::int64_t Engine::filePosition(Handle h, std::uint32_t mode) {
    return withChannel<std::int64_t>(h, std::int64_t(-1), [&](Channel* ch) -> std::int64_t {
        if (ch->kind != Channel::Kind::Source) return failWith(kErrNotFile, std::int64_t(-1));
        auto* src = static_cast<FileSource*>(ch);
        // The one mode that is answered, and only for network streams: 1 while connected, 0 when
        // not. The rest give kErrNotAvail.
        if (mode == kFilePosConnected) {
            if (!src->network()) return failWith(kErrNotAvail, std::int64_t(-1));
            ok();
            return src->connected() ? 1 : 0;
        }
        return failWith(kErrNotAvail, std::int64_t(-1));
    });
}

// ---------------------------------------------------------------- recording

bool Engine::recordDeviceInfo(int device, DeviceInfo* info) {
    State& s = g();
    auto lock = apiLock();
    // recordDeviceCount starts PortAudio when needed, so paInputs is filled before it is indexed
    // below.
    if (device < 0 || device >= recordDeviceCount()) return fail(kErrDevice);
    DeviceInfo out;
    if (isTestInputDevice(device)) {
        out.name = "Test input";
    } else {
        const PaDeviceInfo* pa = Pa_GetDeviceInfo(s.paInputs[std::size_t(device)]);
        out.name = pa ? QString::fromLocal8Bit(pa->name) : QString();
        out.isDefault = s.paInputs[std::size_t(device)] == Pa_GetDefaultInputDevice();
    }
    out.enabled = true;
    out.initialised = s.records[device].initialised;
    if (info) *info = out;
    return ok();
}

// Marks a device as ready for use and makes it current; the input stream itself is opened by
// recordStart.
bool Engine::recordInit(int device) {
    State& s = g();
    auto lock = apiLock();
    // Comes first because it starts PortAudio, which the choice of the default below depends on.
    const int count = recordDeviceCount();
    if (device == -1) {
        const PaDeviceIndex def = s.paReady ? Pa_GetDefaultInputDevice() : paNoDevice;
        // -2 stands for "none found". The default card is tried first, then the test input; with
        // two inputs, no default and the test input on, the result is 2. If -2 remains, the range
        // check refuses it.
        device = -2;
        for (std::size_t i = 0; i < s.paInputs.size(); ++i)
            if (s.paInputs[i] == def) device = int(i);
        if (device == -2) device = s.testInput ? int(s.paInputs.size()) : -2;
    }
    if (device < 0 || device >= count) return fail(kErrDevice);
    if (s.records[device].initialised) return fail(kErrAlready);
    s.records[device].initialised = true;
    s.lastRecordDevice = device;
    t_recordDevice = device;
    return ok();
}

bool Engine::recordFree() {
    State& s = g();
    auto lock = apiLock();
    const int device = currentRecord();
    auto it = s.records.find(device);
    if (it == s.records.end() || !it->second.initialised) return fail(kErrInit);
    // The handles are gathered first, as freeLocked erases from the map being walked.
    std::vector<Handle> recs;
    for (auto& [h, ch] : s.channels)
        if (ch->kind == Channel::Kind::Record) recs.push_back(h);
    for (Handle h : recs) freeLocked(h);
    it->second.initialised = false;
    // Only this thread's choice is cleared. Another thread that had chosen the device gets
    // kErrInit, as the flag is now false.
    if (t_recordDevice == device) t_recordDevice = kUnset;
    if (s.lastRecordDevice == device) s.lastRecordDevice = kUnset;
    return ok();
}

bool Engine::recordSetDevice(int device) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.records.find(device);
    // A number that does not exist gives kErrDevice; one that exists but was not initialised gives
    // kErrInit.
    if (device < 0 || device >= recordDeviceCount()) return fail(kErrDevice);
    if (it == s.records.end() || !it->second.initialised) return fail(kErrInit);
    t_recordDevice = device;
    return ok();
}

int Engine::recordCurrentDevice() {
    State& s = g();
    auto lock = apiLock();
    const int d = currentRecord();
    auto it = s.records.find(d);
    if (it == s.records.end() || !it->second.initialised) return failWith(kErrInit, -1);
    ok();
    return d;
}

QString Engine::recordInputName(int input) {
    State& s = g();
    auto lock = apiLock();
    const int d = currentRecord();
    auto it = s.records.find(d);
    if (it == s.records.end() || !it->second.initialised) return failWith(kErrInit, QString());
    // A device has the single input 0, so other numbers are refused here and in the two calls
    // below.
    if (input != 0) return failWith(kErrIllegalParam, QString());
    ok();
    if (isTestInputDevice(d)) return "Test input";
    const PaDeviceInfo* pa = Pa_GetDeviceInfo(s.paInputs[std::size_t(d)]);
    return pa ? QString::fromLocal8Bit(pa->name) : QString("Input");
}

std::int64_t Engine::recordInput(int input, float* volume) {
    State& s = g();
    auto lock = apiLock();
    const int d = currentRecord();
    auto it = s.records.find(d);
    if (it == s.records.end() || !it->second.initialised)
        return failWith(kErrInit, std::int64_t(-1));
    if (input != 0) return failWith(kErrIllegalParam, std::int64_t(-1));
    // The volume is fixed at full, and recordSetInput accepts a change without applying it.
    if (volume) *volume = 1.0f;
    ok();
    return 0;  // the one input is always on
}

bool Engine::recordSetInput(int input, std::uint32_t, float) {
    State& s = g();
    auto lock = apiLock();
    const int d = currentRecord();
    auto it = s.records.find(d);
    if (it == s.records.end() || !it->second.initialised) return fail(kErrInit);
    if (input != 0) return fail(kErrIllegalParam);
    return ok();
}

Handle Engine::recordStart(int rate, int channels, std::uint32_t flags, RecordCallback callback) {
    State& s = g();
    auto lock = apiLock();
    const int d = currentRecord();
    auto it = s.records.find(d);
    if (it == s.records.end() || !it->second.initialised) return failWith(kErrInit, Handle(0));
    // Recordings have the engine's own format; other rates or channel counts are refused and not
    // converted.
    if (rate != kRate || channels != 2) return failWith(kErrFormat, Handle(0));
    // The upper 16 bits of flags give the period in milliseconds, 0 meaning 100. It is clamped
    // below: 20 stays 20, while 2 becomes 5.
    const int period = (flags >> 16) ? int(flags >> 16) : 100;
    const Handle h = newHandle();
    auto rec = std::make_shared<RecordChannel>(h, flags, std::move(callback));
    rec->periodMs = std::clamp(period, 5, 1000);
    if (isTestInputDevice(d)) {
        const double freq = s.testFrequency;
        // From decibels to amplitude: -6 gives 10 to the power of -0.3, about 0.5, and 0 gives
        // full scale.
        const double amp = std::pow(10.0, s.testDbfs / 20.0);
        const double speed = std::max(0.01, s.testSpeed);
        // The thread gets a plain pointer; stopRecording joins it before the recording is
        // released. The tone's settings are copied, so a later setTestInput does not reach into a
        // running recording.
        RecordChannel* raw = rec.get();
        rec->testThread = std::thread([raw, freq, amp, speed] {
            const std::size_t period = std::size_t(kRate) * std::size_t(raw->periodMs) / 1000;
            std::vector<float> block(period * 2);
            const auto start = std::chrono::steady_clock::now();
            std::int64_t frames = 0;
            while (!raw->quit.load() && !raw->stopped()) {
                for (std::size_t i = 0; i < period; ++i) {
                    // Time is taken from the total frame count and not from the block, so the sine
                    // runs on without a jump from one block to the next.
                    const double t = double(frames + std::int64_t(i)) / kRate;
                    const float v = static_cast<float>(amp * std::sin(2 * M_PI * freq * t));
                    block[2 * i] = block[2 * i + 1] = v;
                }
                frames += std::int64_t(period);
                // The block is delivered when its last frame is due, as a card would do it: with a
                // 100 ms period and a speed of 10, the first comes after 10 ms. Counting from the
                // start keeps small delays from adding up.
                std::this_thread::sleep_until(start + std::chrono::microseconds(std::int64_t(
                                                          double(frames) * 1e6 / (kRate * speed))));
                raw->deliver(block.data(), period);
            }
        });
    } else {
        PaStreamParameters in{};
        in.device = s.paInputs[std::size_t(d)];
        in.channelCount = 2;
        in.sampleFormat = paFloat32;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(in.device);
        in.suggestedLatency = info ? info->defaultLowInputLatency : 0.05;
        PaStream* stream = nullptr;
        // A refusal here or at the start drops the recording, which has not entered the map, so no
        // handle to it remains.
        if (Pa_OpenStream(&stream, &in, nullptr, kRate, unsigned(kRate * rec->periodMs / 1000),
                          paClipOff, &paRecordCallback, rec.get()) != paNoError)
            return failWith(kErrDevice, Handle(0));
        if (Pa_StartStream(stream) != paNoError) {
            Pa_CloseStream(stream);
            return failWith(kErrStart, Handle(0));
        }
        rec->paStream = stream;
    }
    // The input may already be delivering. A thread that looks the handle up waits for the lock
    // held here and then finds the recording.
    s.channels[h] = rec;
    ok();
    return h;
}

void Engine::setTestInput(bool on, double frequency, double dbfs, double speed) {
    State& s = g();
    auto lock = apiLock();
    // The real inputs must be listed first, because the test input takes the number after the last
    // of them.
    ensurePortAudio();
    s.testInput = on;
    s.testFrequency = frequency;
    s.testDbfs = dbfs;
    s.testSpeed = speed;
}

// ---------------------------------------------------------------- DSP

QStringList Engine::dspPluginFiles(const QString& folder) {
    QDir dir(folder);
    QStringList out;
    // Gives bare file names in name order, without the folder. A folder that is missing or holds
    // no plug-in gives an empty list and no error.
    for (const QFileInfo& fi : dir.entryInfoList({"*.so"}, QDir::Files, QDir::Name))
        out << fi.fileName();
    ok();
    return out;
}

Handle Engine::dspLoad(const QString& path) {
    auto plugin = std::make_shared<DspPlugin>();
    // Loading reads the disk and runs before the engine lock is taken, so playing channels' calls
    // are not held up by it.
    const int err = plugin->load(path);
    if (err != kOk) return failWith(err, Handle(0));
    State& s = g();
    auto lock = apiLock();
    const Handle h = newHandle();
    s.dsps[h] = plugin;
    ok();
    return h;
}

QString Engine::dspName(Handle dsp) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    if (it == s.dsps.end()) return failWith(kErrHandle, QString());
    ok();
    return it->second->name();
}

bool Engine::dspStart(Handle dsp, Handle mixer) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    Channel* m = find(mixer);
    if (it == s.dsps.end() || !m || m->kind != Channel::Kind::Mixer) return fail(kErrHandle);
    // The mixer is only checked for being one. The plug-in is started but not yet heard there;
    // dspAttach puts it in the mixer's chain.
    const int err = it->second->start(kRate);
    if (err != kOk) return fail(err);
    return ok();
}

namespace {
// Publishes the mixer's chain without this plug-in's instance; the other instances keep their
// order. A plug-in that is not attached is left as it is, so callers need not ask first.
void detachLocked(DspPlugin& plugin) {
    Mixer* m = plugin.attachedTo;
    if (!m) return;
    auto list = std::make_unique<Mixer::DspList>();
    for (DspInstance* d : m->dsps()->items)
        if (d != plugin.instance()) list->items.push_back(d);
    m->setDsps(std::move(list));
    plugin.attachedTo = nullptr;
}
}  // namespace

bool Engine::dspAttach(Handle dsp, Handle mixer, int priority) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    Channel* m = find(mixer);
    if (it == s.dsps.end() || !m || m->kind != Channel::Kind::Mixer) return fail(kErrHandle);
    DspPlugin& plugin = *it->second;
    if (!plugin.started()) return fail(kErrStart);
    // Taking it out first means that a plug-in attached again, to change its priority or its
    // mixer, is not listed twice.
    detachLocked(plugin);
    auto* mx = static_cast<Mixer*>(m);
    plugin.instance()->priority = priority;
    auto list = std::make_unique<Mixer::DspList>();
    list->items = mx->dsps()->items;
    list->items.push_back(plugin.instance());
    // Higher priorities run first, and equal ones keep the order in which they were attached: 5
    // and 0 with a new 5 become 5, new 5, 0.
    std::stable_sort(
        list->items.begin(), list->items.end(),
        [](const DspInstance* a, const DspInstance* b) { return a->priority > b->priority; });
    mx->setDsps(std::move(list));
    plugin.attachedTo = mx;
    return ok();
}

bool Engine::dspStop(Handle dsp) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    if (it == s.dsps.end()) return fail(kErrHandle);
    // Detached before it is stopped, so that the mixer's chain no longer lists the instance when
    // it ends. dspFree, dspFreeAll and shutdownAll keep the same order.
    detachLocked(*it->second);
    it->second->stop();
    return ok();
}

bool Engine::dspFree(Handle dsp) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    if (it == s.dsps.end()) return fail(kErrHandle);
    detachLocked(*it->second);
    it->second->stop();
    s.dsps.erase(it);
    return ok();
}

void Engine::dspFreeAll() {
    State& s = g();
    auto lock = apiLock();
    for (auto& [h, plugin] : s.dsps) {
        detachLocked(*plugin);
        plugin->stop();
    }
    s.dsps.clear();
    ok();
}

std::vector<DspParameter> Engine::dspParameters(Handle dsp) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    if (it == s.dsps.end()) return failWith(kErrHandle, std::vector<DspParameter>{});
    ok();
    return it->second->parameters();
}

bool Engine::dspSetParameter(Handle dsp, int index, float value) {
    State& s = g();
    auto lock = apiLock();
    auto it = s.dsps.find(dsp);
    if (it == s.dsps.end()) return fail(kErrHandle);
    // The handle was good, so a refusal here concerns the parameter and is reported with a code of
    // its own.
    if (!it->second->setParameter(index, value)) return fail(kErrIllegalParam);
    return ok();
}

// ---------------------------------------------------------------- notifier, shutdown

Notifier* Engine::notifier() {
    State& s = g();
    static std::once_flag once;
    // Run once even if several threads arrive together, for the notifier thread comes here without
    // the engine lock. The object is moved to the application's thread, so that signals emitted
    // elsewhere reach its receivers there.
    std::call_once(once, [&] {
        s.notifier = new Notifier;
        if (QCoreApplication::instance())
            s.notifier->moveToThread(QCoreApplication::instance()->thread());
    });
    return s.notifier;
}

void Engine::shutdownAll() {
    State& s = g();
    // Sources opened ahead are not in the channel map, so the loops below would miss them, and
    // each holds a reference to its device. This runs before the engine lock is taken, as an
    // opener thread may be waiting for that lock.
    SourcesAhead::instance().clear();
    {
        auto lock = apiLock();
        for (auto& [h, plugin] : s.dsps) {
            detachLocked(*plugin);
            plugin->stop();
        }
        s.dsps.clear();
        // Mixers are listed before the rest, as in closeOutput, so their inputs are unplugged in
        // one step and not one by one. The handles are gathered first because freeLocked erases
        // from the map.
        std::vector<Handle> all;
        for (auto& [h, ch] : s.channels)
            if (ch->kind == Channel::Kind::Mixer) all.push_back(h);
        for (auto& [h, ch] : s.channels)
            if (ch->kind != Channel::Kind::Mixer) all.push_back(h);
        for (Handle h : all) freeLocked(h);
        // The channels are gone by now, so the devices stop with nothing left to play. Their rings
        // leave the notifier's list before the devices are released.
        for (auto& [n, dev] : s.devices) {
            stopDevice(*dev);
            unregisterRings(dev.get());
        }
        s.devices.clear();
        s.records.clear();
        s.lastDevice = s.lastRecordDevice = kUnset;
        t_device = t_recordDevice = kUnset;
    }
    // Joined after the engine lock is released. The thread looks at the flag between its waits, so
    // the join may take as long as one of them.
    s.notifierQuit.store(true);
    if (s.notifierThread.joinable()) s.notifierThread.join();
    ok();
}

}  // namespace brivon::sound
