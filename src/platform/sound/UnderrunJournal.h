#pragma once
// Why a source starved: a bounded journal of underrun episodes for benches and diagnostics,
// and the lanes of work (a switch, a refill, an opening ahead…) it names beside each.
//
// Thread rules
// - An episode is the run of render passes in which one source could not give all its frames.
//   The audio side opens a record at its first short chunk and closes it at the first full one;
//   it claims a slot with one atomic add and writes only atomics, never locks or allocates.
//   The journal keeps the newest kJournalRecords episodes; the counters count them all.
// - A source's worker, while the journal is on, times each decoding step (wall and its own
//   processor time, with its voluntary and involuntary context switches); the slowest step that
//   ends within an episode is copied into the episode's record when it closes.
// - BusyScope may be used on any thread except an audio thread: it stores what the lane is doing
//   and since when in two atomics and restores the enclosing scope's at its end. One thread
//   owns a lane at a time (the studio's thread its lane, the opener thread its own).
// - underrunJournal() may be called from any thread; a record still being written reads as it
//   stands (its fields are each whole).

#include <cstdint>
#include <vector>

namespace brivon::sound {

// Lanes of work named beside each underrun.
enum class BusyLane : int { Studio = 0, Opener = 1, Scan = 2 };
constexpr int kBusyLanes = 3;

// Marks what a lane is doing for the lifetime of the scope. `what` must be a string literal.
class BusyScope {
public:
    BusyScope(BusyLane lane, const char* what);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int m_lane;
    const char* m_previous;
    std::int64_t m_previousSince;
};

// What a source's worker was doing.
enum class WorkerPhase : int { Idle = 0, Decoding = 1, Seeking = 2, WaitingFull = 3, WaitingEnd = 4 };
const char* workerPhaseName(int phase);

struct UnderrunRecord {
    std::uint32_t source = 0;         // the starving source's handle
    std::int64_t startWallUs = 0;     // steady clock, microseconds
    std::int64_t endWallUs = 0;       // 0 while the episode goes on
    std::int64_t deviceFrame = 0;     // frames the device had rendered at its start
    std::int64_t chunks = 0;          // short chunks (each counted as an underrun)
    std::int64_t framesMissing = 0;   // frames played as silence
    // The source at the first short chunk.
    std::int64_t position = 0;        // play position, frames
    std::int64_t seekTarget = 0;      // where its current generation began
    std::int64_t playedFrames = 0;    // frames it had played since it was made
    std::int64_t ringBlocks = 0;      // blocks in its read-ahead (any generation)
    std::int64_t ringFrames = 0;      // frames of its current generation there
    std::int64_t ringCapacity = 0;    // blocks its read-ahead holds
    bool seekPending = false;         // a seek's first blocks not decoded yet
    int workerPhase = 0;              // WorkerPhase
    std::int64_t workerPhaseUs = 0;   // how long it had been in that phase
    std::int64_t workerBlocks = 0;    // blocks decoded since the source was made
    // The clock thread: how late the pass with the first short chunk started (it then renders
    // back to back until it has caught up).
    std::int64_t clockLateUs = 0;
    // The slowest decoding step of the worker ending in the episode (0 when none ended).
    std::int64_t slowStepWallUs = 0;
    std::int64_t slowStepCpuUs = 0;
    std::int64_t slowStepVoluntary = 0;    // context switches: it waited (disk, lock)
    std::int64_t slowStepInvoluntary = 0;  // context switches: it was preempted
    int slowStepPhase = 0;                 // WorkerPhase::Decoding or Seeking
    // What each lane was doing at the first short chunk (null: nothing marked).
    const char* busy[kBusyLanes] = {};
    std::int64_t busyUs[kBusyLanes] = {};  // for how long by then
};

struct UnderrunJournal {
    std::int64_t chunks = 0;    // every short chunk (the underrun count)
    std::int64_t episodes = 0;  // every episode
    // Starts that waited for a source's first blocks (see SoundEngine.h), the longest wait and
    // the waits that gave up at their limit.
    std::int64_t startWaits = 0;
    std::int64_t longestStartWaitUs = 0;
    std::int64_t startWaitsGivenUp = 0;
    std::vector<UnderrunRecord> records;  // the newest episodes, oldest first
};

constexpr std::size_t kJournalRecords = 512;

// Turns the journal on or off (off at start) and empties it when turning it on.
void setUnderrunJournal(bool on);
bool underrunJournalOn();
UnderrunJournal underrunJournal();

// A start that waited for its source's first blocks (any thread; counted while the journal is on).
void noteStartWait(std::int64_t waitedUs, bool gaveUp);

// Steady clock, microseconds (the journal's time base).
std::int64_t steadyMicros();

}  // namespace brivon::sound
