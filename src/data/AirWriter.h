#pragma once
// The air's writer: the writes the air makes (as-played rows, broadcast stamps, the now-on-air
// files) run on a thread of their own, with a connection of their own to the station's main
// database, in the order they were handed over. The studio's thread hands them over and goes on:
// a disk slow to flush (every commit flushes, synchronous=FULL with the rollback journal) or a
// database held by another computer delays the writer, never the air.
//
// - Database writes that follow one another are made in one transaction, each in a savepoint
//   of its own: one flush for all of them, and a write that fails for its values is taken back
//   alone, reported, and dropped.
// - A write refused by the database (another process holds it, the disk is full or fails) is
//   kept, with every write after it, and tried again a moment later and whenever retry() is
//   called; the first refusal of an episode is said in the errors file and the problems list.
// - What failed is reported on the UI thread (ReportError), as if the UI had written it.
// - Inside a write, MainConnection() is the writer's own connection.
//
// Thread rules: start(), post(), postFile(), retry(), drain(), pending(), mark() and stop() are
// called on the UI thread; a Mark is asked on any thread. The writes run on the writer's thread:
// they may use only what they carry and MainConnection(), never the UI's state. Until start()
// (tools, tests of single areas) and after stop(), post() and postFile() run the write at once on
// the calling thread.

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace brivon::AirWriter {

// One write of the database: true when done, false with the database's text in `error`.
using Write = std::function<bool(QString& error)>;
// One write of files: true when done, false with the reason in `error`.
using FileWrite = std::function<bool(QString& error)>;

// The writer runs from here to stop() (the studio's start and end).
void start();
bool running();

// A write of the station's main database (the file MainConnection() has open now). `what`
// names it in the errors file while it is kept; a failure is reported with `location`.
// False only when it ran at once (no writer) and failed.
bool post(const QString& what, const QString& location, Write write);
// A write of files, in order with the database writes. A failure is written to the debug file
// with `debugPrefix` in front of the reason, and not tried again (the next export replaces it).
bool postFile(const QString& debugPrefix, FileWrite write);

// A question to the station's main database on the writer's connection, after the writes
// handed over before it: `answer` gets what `question` answered, on the UI thread. Never kept
// nor tried again (a database that refuses it answers false). Without a writer it runs at once.
void ask(std::function<bool()> question, std::function<void(bool)> answer);

// Runs `done` on the UI thread once every write handed over before it has been made, or has
// failed and been reported (at once when there is no writer). A kept write holds it back.
void afterWrites(std::function<void()> done);

// A place in the order of the writes, reached as afterWrites() runs its `done`, but told on the
// writer's thread at once: what waits for the writes before it waits for those only, not for
// the writes handed over since, nor for the UI thread's turn.
class Mark {
public:
    bool reached() const;
    // Waits at most `waitMs` wall milliseconds for it; true when it is reached.
    bool waitReached(int waitMs) const;
    void reach();  // the writer's, or mark()'s without a writer

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_reachedNow;
    bool m_reached = false;
};
// A mark behind the writes handed over so far (reached already when there is no writer).
std::shared_ptr<Mark> mark();

// Tries the kept writes again now.
void retry();
// Waits until every write handed over has been made, at most `waitMs` (a database that refuses
// them keeps them). True when none is left.
bool drain(int waitMs);
// Writes handed over and not yet made.
int pending();
// Drains (at most `keptWaitMs`) and ends the thread; what is still kept is reported, and the
// next start writes it from the run marker.
void stop(int keptWaitMs = 5000);

}  // namespace brivon::AirWriter
