#pragma once
// The sound engine: output devices, non-stop mixers, decoding sources (files, memory, network
// addresses), recording, a LADSPA DSP chain per mixer and BPM detection.
//
// Thread rules
// - Every function here may be called from any thread except an audio thread. Calls are
//   serialised by one engine lock; the audio threads never take it. Debug builds assert that no
//   call comes from inside a render pass.
// - Audio threads (a PortAudio callback, the "No sound" clock thread, or a test pumping the
//   "No sound" device by hand) only read lock-free state: published input lists, atomics and
//   single-producer rings. They never block, allocate, lock or log.
// - Decoding runs ahead on one worker thread per source; late data plays silence and counts an
//   underrun. A seek of a playing source keeps it playing where it was until the worker has
//   decoded at the target, then switches, so a seek leaves no gap.
// - A change of what an audio thread may touch (plugging, unplugging, freeing, the DSP chain, a
//   pre-armed start) is published first and the calling thread then waits for the running render
//   pass to finish, so that nothing is freed under the audio thread. That wait lasts one render
//   pass, never a period.
// - A file or memory source about to sound (plugged unpaused, unpaused in its mixer, armed,
//   played) first waits on the calling thread, under the engine lock, for its worker to have
//   decoded at its position: at most 200 ms, usually well under a millisecond. So a source
//   never opens with silence, nor with the blocks from before a move made while unplugged.
// - A pre-armed start (armStart) is decided by the audio thread inside the render pass, so it
//   lands on its sample however late the calling thread is; the caller learns of it from
//   notifier()'s startFired.
// - The "No sound" capture tap is a single-producer ring: the clock thread writes what it
//   rendered (dropping what does not fit), takeNoSoundCapture() reads it.
// - Exact lengths (kStreamPrescan) are measured once per version of a file and kept;
//   prescanAhead() measures files on a scan thread of their own, which takes no engine lock, and
//   an opening of a file being measured there waits for that measurement.
// - openAhead() opens files on the engine's opener thread (with their exact length when asked)
//   and keeps the sources there, their workers reading ahead, until a createFileSource() of the
//   same file, flags and device from any thread takes one; that call then opens nothing. The
//   opener takes the engine lock only to draw a handle; an opening of a file it is opening waits
//   for it.
// - The start witness is written by the audio threads with atomic stores only (no lock, no
//   call into the system); see setStartWitness().
// - The sounding tap is written by the audio threads with atomic stores only;
//   takeSoundings() reads it under the engine lock.
// - The last error is kept per calling thread (lastError()).
// - Notifications (source ended, slide done, start fired) come from the engine's notifier
//   thread as signals of notifier(), delivered queued to receivers living on the UI thread. The
//   notifier sleeps on a semaphore that the audio threads post; it never takes the engine lock.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace brivon::sound {

using Handle = std::uint32_t;

// Error codes; the numbers keep the meanings callers test (14 = already initialised/loaded).
enum ErrorCode : int {
    kOk = 0,
    kErrMem = 1,
    kErrFileOpen = 2,
    kErrDriver = 3,
    kErrHandle = 5,
    kErrFormat = 6,
    kErrPosition = 7,
    kErrInit = 8,
    kErrStart = 9,
    kErrAlready = 14,
    kErrNotAudio = 17,
    kErrNoChannel = 18,
    kErrIllegalType = 19,
    kErrIllegalParam = 20,
    kErrDevice = 23,
    kErrNoPlay = 24,
    kErrFreq = 25,
    kErrNotFile = 27,
    kErrEmpty = 31,
    kErrNoNet = 32,
    kErrCreate = 33,
    kErrNotAvail = 37,
    kErrDecode = 38,
    kErrTimeout = 40,
    kErrFileForm = 41,
    kErrVersion = 43,
    kErrCodec = 44,
    kErrEnded = 45,
    kErrBusy = 46,
    kErrUnknown = -1,
};

// Flags, with the values callers pass.
constexpr std::uint32_t kSampleFloat = 0x100;        // getData: float samples
constexpr std::uint32_t kStreamPrescan = 0x20000;    // exact length by decoding at creation
constexpr std::uint32_t kStreamDecode = 0x200000;    // a source for mixers and analysis
constexpr std::uint32_t kUnicodeName = 0x80000000u;  // accepted, names are always Unicode
constexpr std::uint32_t kMixerNonStop = 0x20000;     // mixer keeps running while empty
constexpr std::uint32_t kMixerChanPause = 0x20000;   // plugged source paused in its mixer
constexpr std::uint32_t kMixerChanBuffer = 0x2000;   // accepted: levels are always kept
constexpr std::uint32_t kPosByte = 0;                // position mode: bytes of playback
constexpr std::uint32_t kPosDecode = 0x10000000;     // position mode flag: decoder position
constexpr std::uint32_t kDataAvailable = 0;          // getData length: bytes buffered
constexpr std::uint32_t kDataFloat = 0x40000000;     // getData flag: float samples
constexpr std::uint32_t kFilePosConnected = 4;       // filePosition mode
constexpr std::uint32_t kInputOff = 0x10000;         // record input flag
constexpr std::uint32_t kInputOn = 0x20000;          // recordSetInput flag
constexpr std::uint32_t kBpmBackground = 1;          // accepted
constexpr std::uint32_t kBpmMult2 = 2;               // double a tempo below the range
constexpr std::uint32_t kBpmFreeSource = 0x10000;    // free the source afterwards

// Attributes of a channel.
enum Attribute : int { kAttribFreq = 1, kAttribVol = 2, kAttribPan = 3 };

// Activity of a channel.
enum Activity : int { kStopped = 0, kPlaying = 1, kStalled = 2, kPaused = 3 };

// Settings.
enum ConfigOption : int {
    kConfigBuffer = 0,        // playback buffer, ms
    kConfigUpdatePeriod = 1,  // mixing period, ms
    kConfigNetPlaylist = 21,  // accepted, stored
    kConfigVerifyBytes = 23,  // accepted, stored
};

// Positions and lengths are counted in bytes of 44100 Hz 16-bit stereo.
constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;
constexpr std::int64_t kBytesPerSecond = kRate * kBytesPerFrame;

struct DeviceInfo {
    QString name;
    bool enabled = false;
    bool isDefault = false;
    bool initialised = false;
};

// The emulated version: 2.4 in the high word.
constexpr std::uint32_t kEngineVersion = 0x02041100;

// A recording callback: the recording's handle and a block of 16-bit stereo 44100 Hz samples
// (bytes). Runs on the recording thread. Returns false to end the recording.
using RecordCallback = std::function<bool(Handle, const void* data, std::uint32_t bytes)>;

struct DspParameter {
    QString name;
    float lower = 0;
    float upper = 1;
    float defaultValue = 0;
    float value = 0;
    bool toggled = false;
    bool integer = false;
    bool logarithmic = false;
};

// How the "No sound" device keeps time.
enum class NoSoundClock {
    RealTime,  // its own thread, deadlines from the frame count
    Scaled,    // the same thread, faster by a factor (tests)
    Manual,    // no thread: a test pumps it with pumpNoSound()
};

// Signals of the engine, emitted from its notifier thread.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void sourceEnded(brivon::sound::Handle handle);
    void slideDone(brivon::sound::Handle handle, int attribute);
    // A pre-armed start fired: the source plays from the sample its arm named.
    void startFired(brivon::sound::Handle handle);
};

class Engine {
public:
    // General
    static std::uint32_t version();
    static int lastError();  // of the calling thread
    static bool setConfig(int option, int value);
    static int config(int option);
    // Format plug-ins: FFmpeg reads every format, so a load succeeds and loads nothing.
    static Handle loadFormatPlugin(const QString& path);

    // Output devices: 0 "No sound", 1.. PortAudio outputs, -1 the default.
    static bool outputDeviceInfo(int device, DeviceInfo* info);
    static bool openOutput(int device, int rate = kRate);
    static bool closeOutput();  // the calling thread's current device, with its channels
    static int currentDevice();
    static bool setCurrentDevice(int device);

    // The "No sound" device's clock; Manual lets a test render the output by hand.
    static void setNoSoundClock(NoSoundClock mode, double speed = 1.0);
    // Renders frames on the open "No sound" device from the calling thread (Manual mode),
    // first waiting (up to timeoutMs) for every plugged source to have its data decoded.
    // The output, interleaved stereo float, is appended to out when given.
    static bool pumpNoSound(std::size_t frames, std::vector<float>* out = nullptr,
                            int timeoutMs = 2000);
    // Worst lateness of the "No sound" clock thread's wake-ups since it opened, microseconds.
    static std::int64_t noSoundWorstLatenessUs();
    // Capture tap for benches: the "No sound" devices opened from now on keep the clock
    // thread's output, up to `seconds` of it (0 turns the tap off for later devices).
    static void setNoSoundCapture(double seconds);
    // Moves what the tap holds (interleaved stereo float, contiguous from the device's first
    // rendered frame as long as nothing was dropped) to the end of out. `dropped` receives the
    // frames lost to a full tap. False without an open "No sound" device with a tap.
    static bool takeNoSoundCapture(std::vector<float>* out, std::int64_t* dropped = nullptr);
    // Sounding tap, for observers in this process: while on, the handle of every source (not a
    // mixer) that begins to give frames to its mixer (after a play, a resume, a plug unpaused or
    // a fired arm, or after its frames had stopped) is kept in turn; takeSoundings() moves those
    // kept since its last call, in order, to the end of out (at most 4096 between two calls).
    static void setSoundingTap(bool on);
    static void takeSoundings(std::vector<Handle>* out);
    // Underruns of a source (or of all sources of a mixer's device when given a mixer).
    static std::int64_t underruns(Handle handle);

    // Sources
    static Handle createFileSource(const QString& path, std::uint32_t flags);
    // Measures the exact lengths of files about to be opened with kStreamPrescan on the engine's
    // scan thread, so that their opening does not decode them again.
    static void prescanAhead(const QStringList& paths);
    // Opens sources of files about to be opened with createFileSource(path, flags) on the
    // calling thread's current device, ahead, on the engine's opener thread: that opening then
    // takes the ready source, its read-ahead filled. Decoding sources only; the newest few wait.
    // A file changed since it was opened ahead is opened again.
    static void openAhead(const QStringList& paths, std::uint32_t flags);
    static std::size_t sourcesAheadCount();  // sources waiting to be taken
    static Handle createMemorySource(const QByteArray& data, std::uint32_t flags);
    // Blocks the calling thread while it connects and decodes the first frame (at most
    // timeoutMs); *cancel turning true (from any thread) ends the wait with kErrTimeout.
    static Handle createUrlSource(const QString& url, std::uint32_t flags, int timeoutMs = 5000,
                                  const std::atomic<bool>* cancel = nullptr);
    static Handle createMixer(int rate, int channels, std::uint32_t flags);
    static bool freeSource(Handle handle);  // a freed handle is refused with kErrHandle

    // Mixers
    static bool plug(Handle mixer, Handle source, std::uint32_t flags);
    static bool unplug(Handle source);
    static std::int64_t mixerChannelFlags(Handle source, std::uint32_t flags, std::uint32_t mask);
    static Handle mixerOf(Handle source);

    // Transport
    static bool play(Handle handle, bool restart = false);
    static bool stop(Handle handle);
    static bool pause(Handle handle);
    static int activity(Handle handle);

    // Pre-armed start, for sample-accurate mixes while the caller's bookkeeping runs on a timer.
    // `source` must be a decoding source plugged into a mixer and paused in it (set its volume
    // and position first). Inside the render pass, at the very sample at which `reference`'s
    // play position reaches `bytePos` (bytes, as position() counts them), the engine clears
    // the source's paused-in-mixer flag and the source starts there, mid-block; notifier()
    // then sends startFired(source) once.
    // - The reference must be a source; while it is paused, stopped or unplugged its position
    //   stands still and the start waits. A position it has already reached (armed late, or
    //   moved past by a seek) starts the source at the next render pass, as does a reference
    //   that has sounded and reached its end short of the position. A reference that is itself
    //   armed and not started yet holds the start back until it sounds: starts may be chained.
    // - Arming again replaces the arm; pausing the source again does not disarm it.
    // - Unplugging or freeing either source disarms.
    // Errors: kErrHandle (unknown handle), kErrNotAvail (source not plugged or not a decoding
    // source, reference not a source), kErrAlready (source not paused in its mixer),
    // kErrIllegalParam (source is the reference, or the two play on different devices),
    // kErrPosition (negative position).
    static bool armStart(Handle source, Handle reference, std::int64_t bytePos);
    // Cancels an arm that has not fired. True when one was cancelled; false (kErrNotAvail)
    // when none was armed or it already fired.
    static bool disarmStart(Handle source);
    static bool isArmed(Handle source);

    // The start witness, so that what sounded is known after a crash of the process: memory
    // (a file's shared mapping, which outlives the process) where the audio side writes the
    // number a source was given here the first time that source gives frames to its mixer,
    // whether it was played or fired by an arm. Layout, 64-bit words: the number of slots, a
    // count of the numbers written, then the slots, written in turn (a ring). Null stops the
    // writing; memory once handed over must stay mapped for the life of the process.
    static void setStartWitness(std::uint64_t* ring);
    // Gives a source the number the witness writes when it first sounds (0 takes it back).
    // kErrHandle for an unknown handle.
    static bool witnessStart(Handle source, std::uint64_t number);
    // False while the source's number waits for its first frames; true once written, when none
    // was given or taken back, and for a source that is gone.
    static bool witnessWritten(Handle source);

    // Positions and lengths, bytes (mode kPosByte, optionally | kPosDecode)
    static std::int64_t length(Handle handle, std::uint32_t mode = kPosByte);
    static std::int64_t position(Handle handle, std::uint32_t mode = kPosByte);
    static bool setPosition(Handle handle, std::int64_t bytes, std::uint32_t mode = kPosByte);
    static double bytesToSeconds(Handle handle, std::int64_t bytes);
    static std::int64_t secondsToBytes(Handle handle, double seconds);

    // Attributes and slides
    static bool attribute(Handle handle, int attribute, float* value);
    static bool setAttribute(Handle handle, int attribute, float value);
    static bool slideAttribute(Handle handle, int attribute, float value, int ms);
    static bool isSliding(Handle handle, int attribute);

    // Peak levels over the last ~20 ms: left in the low 16 bits, right in the high 16 bits
    // (0..32768); 0xFFFFFFFF (-1) on failure.
    static std::uint32_t level(Handle handle);
    static std::uint32_t mixerChannelLevel(Handle handle) { return level(handle); }

    // Decoded samples of a decoding source that is not plugged into a mixer (16-bit unless
    // kDataFloat), or with kDataAvailable the bytes buffered. Returns bytes, -1 on failure.
    static std::int64_t getData(Handle handle, void* buffer, std::uint32_t length);
    // kFilePosConnected: 1 while a network source is connected, 0 when not.
    static std::int64_t filePosition(Handle handle, std::uint32_t mode);

    // Recording. Capture devices 0..n-1 are PortAudio inputs, then the test input when it is
    // on; each device has one input.
    static bool recordDeviceInfo(int device, DeviceInfo* info);
    static bool recordInit(int device);
    static bool recordFree();
    static bool recordSetDevice(int device);
    static int recordCurrentDevice();
    static QString recordInputName(int input);                  // empty (error) past the last input
    static std::int64_t recordInput(int input, float* volume);  // flags, -1 on failure
    static bool recordSetInput(int input, std::uint32_t flags, float volume);
    // Flags: the high 16 bits hold the period in ms. Without a callback the recording is a
    // source that can be plugged into a mixer or read with getData.
    static Handle recordStart(int rate, int channels, std::uint32_t flags,
                              RecordCallback callback = {});
    // The test input: a tone (or silence with amplitude 0) at a level in dBFS, produced
    // speed times faster than real time. Appears as the last capture device.
    static void setTestInput(bool on, double frequency = 1000.0, double dbfs = -6.0,
                             double speed = 1.0);

    // DSP plug-ins (LADSPA)
    static QStringList dspPluginFiles(const QString& folder);  // *.so, sorted
    static Handle dspLoad(const QString& path);
    static QString dspName(Handle dsp);
    static bool dspStart(Handle dsp, Handle mixer);
    static bool dspAttach(Handle dsp, Handle mixer, int priority);  // higher runs earlier
    static bool dspStop(Handle dsp);
    static bool dspFree(Handle dsp);
    static void dspFreeAll();
    static std::vector<DspParameter> dspParameters(Handle dsp);
    static bool dspSetParameter(Handle dsp, int index, float value);

    // BPM of a section of a decoding source; -1 on failure.
    static float bpm(Handle source, double startSeconds, double endSeconds, std::uint32_t flags);

    static Notifier* notifier();

    // Frees everything: devices, channels, recordings, plug-ins.
    static void shutdownAll();
};

}  // namespace brivon::sound
