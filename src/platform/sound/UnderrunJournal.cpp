/*
 * Keeps running counters and a fixed ring of episode records in file-wide atomics, so the audio
 * side can write while another thread reads. journalBegin claims a slot and returns a ticket;
 * journalShortChunk and journalEnd take that ticket back to find the same slot. underrunJournal
 * copies the counters and the slots still held into plain structs. BusyScope labels the lanes of
 * work separately, and journalBegin samples those labels when an episode opens.
 */
#include "platform/sound/UnderrunJournal.h"

#include <atomic>
#include <chrono>

#include "platform/sound/EngineCore.h"

namespace brivon::sound {

namespace {
// Null means that nothing is marked on the lane, which is also the state at program start; the
// matching g_busySince value counts only beside a label that is not null.
std::atomic<const char*> g_busy[kBusyLanes];
std::atomic<std::int64_t> g_busySince[kBusyLanes];
std::atomic<bool> g_on{false};
std::atomic<std::int64_t> g_chunks{0};
std::atomic<std::int64_t> g_episodes{0};
std::atomic<std::int64_t> g_startWaits{0}, g_longestStartWait{0}, g_startWaitsGivenUp{0};

// One episode's record, each field whole on its own: the audio side writes it, anyone reads.
struct Slot {
    // It doubles as the slot's publication mark: it is 0 while journalBegin fills the other fields
    // and is stored last with release order, which pairs with the acquire load in slotOf.
    std::atomic<std::uint64_t> ticket{0};  // the episode's number (from 1); 0 never used
    std::atomic<std::uint32_t> source{0};
    std::atomic<std::int64_t> startWallUs{0}, endWallUs{0}, deviceFrame{0}, chunks{0},
        framesMissing{0}, position{0}, seekTarget{0}, playedFrames{0}, ringBlocks{0},
        ringFrames{0}, ringCapacity{0}, workerPhaseUs{0}, workerBlocks{0}, clockLateUs{0},
        slowStepWallUs{0}, slowStepCpuUs{0}, slowStepVoluntary{0}, slowStepInvoluntary{0};
    std::atomic<bool> seekPending{false};
    std::atomic<int> workerPhase{0}, slowStepPhase{0};
    std::atomic<const char*> busy[kBusyLanes];
    std::atomic<std::int64_t> busyUs[kBusyLanes];
};
Slot g_slots[kJournalRecords];

// Ticket n lives at index (n - 1) % kJournalRecords, so tickets 1 and 513 share slot 0. Once 513
// has claimed it, a lookup of 1 gives null and the older episode is left alone. Ticket 0, which
// journalBegin returns while the journal is off, gives null too.
Slot* slotOf(std::uint64_t ticket) {
    if (ticket == 0) return nullptr;
    Slot& s = g_slots[(ticket - 1) % kJournalRecords];
    return s.ticket.load(std::memory_order_acquire) == ticket ? &s : nullptr;
}

// Load and store are two separate steps, which keeps the maximum only while a field has a single
// writer. noteStartWait, open to any thread, uses a compare-exchange loop instead.
template <typename T>
void raise(std::atomic<T>& field, T value) {
    if (value > field.load(std::memory_order_relaxed))
        field.store(value, std::memory_order_relaxed);
}
}  // namespace

// The steady clock never runs backwards, so differences of these values are durations; they say
// nothing about the time of day.
std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Saves the enclosing scope's label and start time so that scopes can nest. If "a" began at 100
// and "b" opens at 250, the lane shows "b" since 250, then "a" since 100 again. Only the pointer
// is kept, and journal records hold it after the scope has ended, so the text must live as long as
// they do.
BusyScope::BusyScope(BusyLane lane, const char* what) : m_lane(static_cast<int>(lane)) {
    m_previous = g_busy[m_lane].load(std::memory_order_relaxed);
    m_previousSince = g_busySince[m_lane].load(std::memory_order_relaxed);
    // The time goes in before the label: a reader that acquires the new label then sees a start
    // time at least as new.
    g_busySince[m_lane].store(steadyMicros(), std::memory_order_relaxed);
    g_busy[m_lane].store(what, std::memory_order_release);
}

// Puts back what the constructor found, so scopes on one lane must end in the reverse order of
// their opening.
BusyScope::~BusyScope() {
    g_busy[m_lane].store(m_previous, std::memory_order_release);
    g_busySince[m_lane].store(m_previousSince, std::memory_order_relaxed);
}

const char* workerPhaseName(int phase) {
    switch (static_cast<WorkerPhase>(phase)) {
    case WorkerPhase::Idle: return "starting";
    case WorkerPhase::Decoding: return "decoding";
    case WorkerPhase::Seeking: return "seeking";
    case WorkerPhase::WaitingFull: return "asleep, read-ahead full";
    case WorkerPhase::WaitingEnd: return "asleep at the end";
    }
    // Reached for numbers outside the enum. The switch has no default label, so a compiler that
    // checks enum switches can point out a phase without a name.
    return "?";
}

// Only the change from off to on empties the journal. Turning it on twice keeps the records, and
// turning it off leaves them readable.
void setUnderrunJournal(bool on) {
    if (on && !g_on.load()) {
        // Ticket numbers start again from 1 after a reset, so a ticket left here would match a new
        // episode's number and show an old record.
        for (Slot& s : g_slots) s.ticket.store(0);
        g_chunks.store(0);
        g_episodes.store(0);
        g_startWaits.store(0);
        g_longestStartWait.store(0);
        g_startWaitsGivenUp.store(0);
    }
    g_on.store(on);
}

bool underrunJournalOn() { return g_on.load(std::memory_order_relaxed); }

UnderrunJournal underrunJournal() {
    UnderrunJournal j;
    j.chunks = g_chunks.load();
    j.episodes = g_episodes.load();
    j.startWaits = g_startWaits.load();
    j.longestStartWaitUs = g_longestStartWait.load();
    j.startWaitsGivenUp = g_startWaitsGivenUp.load();
    const std::uint64_t last = static_cast<std::uint64_t>(j.episodes);
    // After 600 episodes the walk covers tickets 89 to 600, which is 512 of them; up to 512
    // episodes it starts at 1. With none, first is 1 and last 0, and the loop does not run.
    const std::uint64_t first = last > kJournalRecords ? last - kJournalRecords + 1 : 1;
    for (std::uint64_t t = first; t <= last; ++t) {
        const Slot* s = slotOf(t);
        // The slot is being filled or belongs to a newer episode, so the result can hold fewer
        // records than the episode count suggests.
        if (!s) continue;
        UnderrunRecord r;
        r.source = s->source.load();
        r.startWallUs = s->startWallUs.load();
        r.endWallUs = s->endWallUs.load();
        r.deviceFrame = s->deviceFrame.load();
        r.chunks = s->chunks.load();
        r.framesMissing = s->framesMissing.load();
        r.position = s->position.load();
        r.seekTarget = s->seekTarget.load();
        r.playedFrames = s->playedFrames.load();
        r.ringBlocks = s->ringBlocks.load();
        r.ringFrames = s->ringFrames.load();
        r.ringCapacity = s->ringCapacity.load();
        r.seekPending = s->seekPending.load();
        r.workerPhase = s->workerPhase.load();
        r.workerPhaseUs = s->workerPhaseUs.load();
        r.workerBlocks = s->workerBlocks.load();
        r.clockLateUs = s->clockLateUs.load();
        r.slowStepWallUs = s->slowStepWallUs.load();
        r.slowStepCpuUs = s->slowStepCpuUs.load();
        r.slowStepVoluntary = s->slowStepVoluntary.load();
        r.slowStepInvoluntary = s->slowStepInvoluntary.load();
        r.slowStepPhase = s->slowStepPhase.load();
        for (int i = 0; i < kBusyLanes; ++i) {
            r.busy[i] = s->busy[i].load();
            r.busyUs[i] = s->busyUs[i].load();
        }
        j.records.push_back(r);
    }
    return j;
}

void noteStartWait(std::int64_t waitedUs, bool gaveUp) {
    if (!g_on.load(std::memory_order_relaxed)) return;
    g_startWaits.fetch_add(1, std::memory_order_relaxed);
    if (gaveUp) g_startWaitsGivenUp.fetch_add(1, std::memory_order_relaxed);
    std::int64_t longest = g_longestStartWait.load(std::memory_order_relaxed);
    // A failed exchange reloads longest, and the condition is tested again. With 300 stored and
    // 500 to store, another thread's 800 makes the exchange fail, and the loop ends because 500 is
    // not above 800.
    while (waitedUs > longest && !g_longestStartWait.compare_exchange_weak(longest, waitedUs)) {
    }
}

namespace core {

// Copies the source's state at the start and zeroes what the episode gathers later, since the slot
// may hold an older episode's values. The chunk count starts at 0, so the first short chunk needs
// its own journalShortChunk call.
std::uint64_t journalBegin(const UnderrunRecord& r) {
    if (!g_on.load(std::memory_order_relaxed)) return 0;
    // fetch_add returns the count before the addition, so the first ticket is 1 and the newest
    // ticket equals g_episodes.
    const std::uint64_t ticket =
        static_cast<std::uint64_t>(g_episodes.fetch_add(1, std::memory_order_relaxed)) + 1;
    Slot& s = g_slots[(ticket - 1) % kJournalRecords];
    s.ticket.store(0, std::memory_order_release);  // being written
    s.source.store(r.source, std::memory_order_relaxed);
    s.startWallUs.store(r.startWallUs, std::memory_order_relaxed);
    s.endWallUs.store(0, std::memory_order_relaxed);
    s.deviceFrame.store(r.deviceFrame, std::memory_order_relaxed);
    s.chunks.store(0, std::memory_order_relaxed);
    s.framesMissing.store(0, std::memory_order_relaxed);
    s.position.store(r.position, std::memory_order_relaxed);
    s.seekTarget.store(r.seekTarget, std::memory_order_relaxed);
    s.playedFrames.store(r.playedFrames, std::memory_order_relaxed);
    s.ringBlocks.store(r.ringBlocks, std::memory_order_relaxed);
    s.ringFrames.store(r.ringFrames, std::memory_order_relaxed);
    s.ringCapacity.store(r.ringCapacity, std::memory_order_relaxed);
    s.seekPending.store(r.seekPending, std::memory_order_relaxed);
    s.workerPhase.store(r.workerPhase, std::memory_order_relaxed);
    s.workerPhaseUs.store(r.workerPhaseUs, std::memory_order_relaxed);
    s.workerBlocks.store(r.workerBlocks, std::memory_order_relaxed);
    s.clockLateUs.store(r.clockLateUs, std::memory_order_relaxed);
    s.slowStepWallUs.store(0, std::memory_order_relaxed);
    s.slowStepCpuUs.store(0, std::memory_order_relaxed);
    s.slowStepVoluntary.store(0, std::memory_order_relaxed);
    s.slowStepInvoluntary.store(0, std::memory_order_relaxed);
    s.slowStepPhase.store(0, std::memory_order_relaxed);
    const std::int64_t now = r.startWallUs;
    for (int i = 0; i < kBusyLanes; ++i) {
        const char* what = g_busy[i].load(std::memory_order_acquire);
        s.busy[i].store(what, std::memory_order_relaxed);
        // Measured up to the episode's start: a lane marked at 1200000 and an episode starting at
        // 1250000 give 50000 microseconds.
        s.busyUs[i].store(what ? now - g_busySince[i].load(std::memory_order_relaxed) : 0,
                          std::memory_order_relaxed);
    }
    s.ticket.store(ticket, std::memory_order_release);
    return ticket;
}

// The overall count grows even when the ticket finds no slot, so it can exceed the sum over the
// records.
void journalShortChunk(std::uint64_t ticket, std::int64_t missing, std::int64_t clockLateUs) {
    g_chunks.fetch_add(1, std::memory_order_relaxed);
    Slot* s = slotOf(ticket);
    if (!s) return;
    s->chunks.fetch_add(1, std::memory_order_relaxed);
    s->framesMissing.fetch_add(missing, std::memory_order_relaxed);
    // Keeps the largest lateness, counting the one journalBegin stored: 400, then 900, then 250
    // leaves 900.
    raise(s->clockLateUs, clockLateUs);
}

// Reads only the slow-step fields of `slow`. An episode whose slot has been claimed by a newer one
// gets no end.
void journalEnd(std::uint64_t ticket, std::int64_t endWallUs, const UnderrunRecord& slow) {
    Slot* s = slotOf(ticket);
    if (!s) return;
    s->slowStepWallUs.store(slow.slowStepWallUs, std::memory_order_relaxed);
    s->slowStepCpuUs.store(slow.slowStepCpuUs, std::memory_order_relaxed);
    s->slowStepVoluntary.store(slow.slowStepVoluntary, std::memory_order_relaxed);
    s->slowStepInvoluntary.store(slow.slowStepInvoluntary, std::memory_order_relaxed);
    s->slowStepPhase.store(slow.slowStepPhase, std::memory_order_relaxed);
    s->endWallUs.store(endWallUs, std::memory_order_relaxed);
}

}  // namespace core
}  // namespace brivon::sound
