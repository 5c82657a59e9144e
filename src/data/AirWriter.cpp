#include "data/AirWriter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "data/Connections.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace brivon {
namespace detail {
// The writer's connection while it writes (Connections.cpp reads it in MainConnection()).
extern thread_local db::Connection* t_mainOverride;
}  // namespace detail

namespace AirWriter {

namespace {

using namespace std::chrono_literals;

enum class Kind { Database, File, Barrier, Ask };

struct Job {
    Kind kind = Kind::Database;
    QString what;
    QString location;            // a database write's; a file write's debug prefix
    QString path;                // the database it writes
    Write write;                 // database and file writes
    std::function<void()> done;  // a barrier's, run on the UI thread
    std::shared_ptr<Mark> mark;  // a barrier's, reached on the writer's thread
    std::function<bool()> question;
    std::function<void(bool)> answer;  // run on the UI thread
};

// How long a refused write waits before it is tried again, unless retry() comes first.
constexpr auto kRetryAfter = 500ms;
// While the writer holds the database (from its BEGIN to the end of its commit or rollback), the
// studio's own statements wait for it instead of failing as for another computer's hold.
class OwnHold {
public:
    OwnHold() = default;
    OwnHold(const OwnHold&) = delete;
    OwnHold& operator=(const OwnHold&) = delete;
    ~OwnHold() {
        if (m_held) db::noteOwnWriterHolds(false);
    }
    void begin() {
        if (!m_held) db::noteOwnWriterHolds(true);
        m_held = true;
    }

private:
    bool m_held = false;
};

// How long the writer gathers what comes after a first write.
constexpr auto kGather = 40ms;
// Database writes made in one transaction at the most.
constexpr int kBatch = 200;

void onUiThread(std::function<void()> f) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

bool refusedByStorage(const QString& error) {
    return IsDatabaseBusy(error) || IsStorageFault(error);
}

class Writer {
public:
    static Writer& instance() {
        static Writer writer;
        return writer;
    }

    bool running() {
        std::lock_guard lock(m_mutex);
        return m_thread.joinable() && !m_stopping;
    }

    void start() {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable()) return;
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
    }

    void push(Job job) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

    void retry() {
        {
            std::lock_guard lock(m_mutex);
            m_retryNow = true;
        }
        m_wake.notify_all();
    }

    int pending() {
        std::lock_guard lock(m_mutex);
        int n = 0;  // a batch being written stays in the queue until it is made
        for (const Job& j : m_queue)
            if (j.kind != Kind::Barrier) ++n;
        return n;
    }

    bool drain(int waitMs) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) return true;
        m_retryNow = true;
        m_wake.notify_all();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        // The barriers too: what waits for the writes has been handed back when this returns.
        const bool none =
            m_idle.wait_until(lock, until, [&] { return m_working == 0 && m_queue.empty(); });
        lock.unlock();
        // The barriers the writer passed run now, before the caller goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return none;
    }

    void stop(int keptWaitMs) {
        if (!drain(keptWaitMs)) {
            const int left = pending();
            ReportError(QStringLiteral("%1 as-played row(s) could not be written to the database "
                                       "before the end of the program; the next start writes "
                                       "them\r\nin LoggingModule.AirWriter ")
                            .arg(left));
        }
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
        std::lock_guard lock(m_mutex);
        m_thread = std::thread();
        m_queue.clear();
    }

    ~Writer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:

    // The writer's thread.
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_refused && !m_retryNow && !m_stopping)
                m_wake.wait_for(lock, kRetryAfter, [this] { return m_retryNow || m_stopping; });
            else
                m_wake.wait(lock, [this] { return m_stopping || m_retryNow || !m_queue.empty(); });
            // The rows of one switch come within a few milliseconds: they are gathered into one
            // transaction, one flush and one hold of the database's lock.
            if (!m_queue.empty() && !m_refused && !m_retryNow && !m_stopping)
                m_wake.wait_for(lock, kGather, [this] { return m_retryNow || m_stopping; });
            m_retryNow = false;
            if (m_queue.empty()) {
                m_idle.notify_all();
                if (m_stopping) break;
                continue;
            }
            if (m_stopping && m_refused) break;  // stop() has given up on the kept writes
            // The writes at the front that go together: database writes of one file, or one
            // file write, or the barriers.
            std::vector<Job> batch;
            const Kind kind = m_queue.front().kind;
            const QString path = m_queue.front().path;
            for (const Job& j : m_queue) {
                if (j.kind != kind || int(batch.size()) >= kBatch ||
                    (kind == Kind::Database && j.path != path) ||
                    ((kind == Kind::File || kind == Kind::Ask) && !batch.empty()))
                    break;
                batch.push_back(j);
            }
            m_working = int(batch.size());
            lock.unlock();
            std::size_t made = 0;
            bool refused = false;
            QString refusal;
            if (kind == Kind::Barrier) {
                for (Job& j : batch) {
                    if (j.mark) j.mark->reach();
                    if (j.done) onUiThread(std::move(j.done));
                }
                made = batch.size();
            } else if (kind == Kind::Ask) {
                for (Job& j : batch) {
                    bool ok = false;
                    QString unused;
                    if (connect(j.path, unused)) {
                        OwnHold hold;
                        hold.begin();
                        detail::t_mainOverride = m_db.get();
                        ok = j.question();
                        detail::t_mainOverride = nullptr;
                    }
                    onUiThread([answer = std::move(j.answer), ok] { answer(ok); });
                }
                made = batch.size();
            } else if (kind == Kind::File) {
                QString error;
                if (!batch.front().write(error))
                    onUiThread([text = batch.front().location + error] { SaveDEBUG(text); });
                made = 1;
            } else {
                made = writeDatabase(path, batch, refused, refusal);
            }
            lock.lock();
            m_working = 0;
            for (std::size_t i = 0; i < made && !m_queue.empty(); ++i) m_queue.pop_front();
            if (refused && !m_refused) {
                const QString first = m_queue.empty() ? QString() : m_queue.front().what;
                onUiThread([first, refusal] {
                    LoggingModule::SaveLogERROR(
                        QStringLiteral("The database refused as-played rows (%1); they are kept "
                                       "and written when it takes them, the first: %2")
                            .arg(refusal, first));
                });
            }
            if (!refused && m_refused && made > 0)
                onUiThread([] {
                    SaveDEBUG(QStringLiteral("Kept as-played rows written to the database"));
                });
            m_refused = refused;
            m_idle.notify_all();
        }
        if (m_db) m_db->close();
        m_db.reset();
    }

    // The writer's connection to `path`, opened when needed; false with the reason.
    bool connect(const QString& path, QString& error) {
        if (m_db && m_db->path() == path && m_db->isOpen()) return true;
        if (m_db) m_db->close();
        m_db = std::make_unique<db::Connection>(QStringLiteral("AirWriter"));
        // A held database is waited for a little, then its writes are kept and tried again; a
        // transaction of the studio's own is waited for to its end.
        db::Connection::Options options;
        options.busyTimeoutMs = 1000;
        options.waitsForOwnStudio = true;
        if (m_db->open(path, options)) return true;
        error = m_db->lastError();
        m_db.reset();
        return false;
    }

    // The database writes of a batch, in one transaction: how many of them are done with (made,
    // or failed for their values and reported). None when the database refused them.
    std::size_t writeDatabase(const QString& path, std::vector<Job>& batch, bool& refused,
                              QString& refusal) {
        if (!connect(path, refusal)) {
            refused = true;
            return 0;
        }
        detail::t_mainOverride = m_db.get();
        std::size_t done = 0;
        {
            OwnHold hold;
            db::Transaction all(*m_db);
            if (!all.isActive()) {
                refused = true;
                refusal = all.error();
            } else {
                hold.begin();
            }
            std::vector<std::pair<QString, QString>> failures;  // location, error
            for (std::size_t i = 0; !refused && i < batch.size(); ++i) {
                db::Transaction one(*m_db);
                QString error;
                const bool ok = one.isActive() && batch[i].write(error) && one.commit();
                if (ok) continue;
                if (error.isEmpty()) error = one.error();
                one.rollback();
                if (refusedByStorage(error)) {
                    refused = true;
                    refusal = error;
                } else {
                    failures.emplace_back(batch[i].location, error);
                }
            }
            if (!refused && !all.commit()) {
                refused = true;
                refusal = all.error();
            }
            if (!refused) {
                done = batch.size();
                for (auto& [location, error] : failures)
                    onUiThread(
                        [text = error + QStringLiteral("\r\n") + location] { ReportError(text); });
            }
        }
        detail::t_mainOverride = nullptr;
        return done;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_queue;
    int m_working = 0;
    bool m_refused = false;
    bool m_retryNow = false;
    bool m_stopping = false;
    std::thread m_thread;
    // The writer thread's.
    std::unique_ptr<db::Connection> m_db;
};

}  // namespace

void start() { Writer::instance().start(); }
bool running() { return Writer::instance().running(); }

bool post(const QString& what, const QString& location, Write write) {
    if (!running()) {
        QString error;
        if (write(error)) return true;
        ReportError(error + QStringLiteral("\r\n") + location);
        return false;
    }
    Job job;
    job.what = what;
    job.location = location;
    job.path = MainConnection().path();
    job.write = std::move(write);
    Writer::instance().push(std::move(job));
    return true;
}

bool postFile(const QString& debugPrefix, FileWrite write) {
    if (!running()) {
        QString error;
        if (write(error)) return true;
        SaveDEBUG(debugPrefix + error);
        return false;
    }
    Job job;
    job.kind = Kind::File;
    job.location = debugPrefix;
    job.write = std::move(write);
    Writer::instance().push(std::move(job));
    return true;
}

void afterWrites(std::function<void()> done) {
    if (!running()) {
        done();
        return;
    }
    Job job;
    job.kind = Kind::Barrier;
    job.done = std::move(done);
    Writer::instance().push(std::move(job));
}

bool Mark::reached() const {
    std::lock_guard lock(m_mutex);
    return m_reached;
}

bool Mark::waitReached(int waitMs) const {
    std::unique_lock lock(m_mutex);
    return m_reachedNow.wait_for(lock, std::chrono::milliseconds(waitMs),
                                 [this] { return m_reached; });
}

void Mark::reach() {
    {
        std::lock_guard lock(m_mutex);
        m_reached = true;
    }
    m_reachedNow.notify_all();
}

std::shared_ptr<Mark> mark() {
    auto m = std::make_shared<Mark>();
    if (!running()) {
        m->reach();
        return m;
    }
    Job job;
    job.kind = Kind::Barrier;
    job.mark = m;
    Writer::instance().push(std::move(job));
    return m;
}

void ask(std::function<bool()> question, std::function<void(bool)> answer) {
    if (!running()) {
        answer(question());
        return;
    }
    Job job;
    job.kind = Kind::Ask;
    job.path = MainConnection().path();
    job.question = std::move(question);
    job.answer = std::move(answer);
    Writer::instance().push(std::move(job));
}

void retry() { Writer::instance().retry(); }
bool drain(int keptWaitMs) { return Writer::instance().drain(keptWaitMs); }
int pending() { return Writer::instance().pending(); }
void stop(int keptWaitMs) {
    if (running()) Writer::instance().stop(keptWaitMs);
}

}  // namespace AirWriter
}  // namespace brivon
