/*
 * Opens a SQLite file through Qt SQL, takes the raw handle out of Qt's driver and sets locking,
 * durability and text functions on that handle before the connection counts as open. Waiting for
 * locks runs through a busy handler that reads its limit at each try, so the fail-fast window
 * works by changing one member. Failure codes open that window through noteFailureCode(), and
 * beforeStatement() ends it. While a capture is on, exec() and endCapture() mark it unreplayable
 * when they see work it cannot account for.
 */
#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <utility>

#include "platform/db/TextCompare.h"

namespace brivon::db {

namespace {
// Atomic because connections may be opened on several threads; it makes Qt names such as "db#1"
// and "db#2" differ.
std::atomic<quint64> g_connectionCounter{0};

QString handleError(sqlite3* handle) {
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("not open");
}

// SQLite passes the number of earlier tries for the same lock; returning 0 gives up, 1 tries
// again. With a limit of 100 ms, tries 0 to 79 sleep 250 µs each (20 ms), tries 80 to 87 sleep 10
// ms each, and try 88 gives up.
int waitOnce(void* limit, int tries) {
    constexpr qint64 kShortUs = 250, kShortTries = 80, kLongUs = 10000;
    const qint64 limitUs = qint64(*static_cast<const int*>(limit)) * 1000;
    // What the tries before this one slept, as SQLite's own handler reckons it.
    const qint64 sleptUs = tries < kShortTries
                               ? tries * kShortUs
                               : kShortTries * kShortUs + (tries - kShortTries) * kLongUs;
    if (sleptUs >= limitUs) return 0;
    // The last sleep is cut to what is left: with a limit of 25 ms, try 80 sleeps 5 ms instead of
    // 10.
    const qint64 step = qMin(tries < kShortTries ? kShortUs : kLongUs, limitUs - sleptUs);
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    vfs->xSleep(vfs, int(step));
    return 1;
}
}  // namespace

void waitForLocks(sqlite3* handle, const int* limitMs) {
    sqlite3_busy_handler(handle, waitOnce, const_cast<int*>(limitMs));
}

namespace {
// Counts rather than flags, so that overlapping holders do not clear each other; each call with
// true needs its matching call with false.
std::atomic<int> g_ownWriterHolds{0};
std::atomic<int> g_ownStudioHolds{0};
}  // namespace

void noteOwnWriterHolds(bool holds) { g_ownWriterHolds.fetch_add(holds ? 1 : -1); }
bool ownWriterHolds() { return g_ownWriterHolds.load() > 0; }
void noteOwnStudioHolds(bool holds) { g_ownStudioHolds.fetch_add(holds ? 1 : -1); }
bool ownStudioHolds() { return g_ownStudioHolds.load() > 0; }

// The holder is looked up again at each try, while the count of tries runs on. Once our own holder
// lets go, the ordinary limit applies to the whole time already slept. While it holds, even a
// limit of 0 from a fail-fast window is passed over.
int waitForOwnHolderOnce(void* connection, int tries) {
    auto* c = static_cast<Connection*>(connection);
    const bool own = (c->m_waitsForOwnWriter && ownWriterHolds()) ||
                     (c->m_waitsForOwnStudio && ownStudioHolds());
    if (!own) return waitOnce(&c->m_busyWaitNowMs, tries);
    static const int ownLimitMs = kOwnWriterWaitMs;
    return waitOnce(const_cast<int*>(&ownLimitMs), tries);
}

FileKind fileKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::Other;
    const QByteArray head = file.read(20);
    // The written \0 is part of the literal, so all 16 bytes of the header are compared.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return FileKind::SQLite;
    // The tag's 15 characters start at offset 4, so 19 bytes are the least that can hold it.
    if (head.size() >= 19) {
        const QByteArray tag = head.mid(4, 15);
        if (tag == "Standard Jet DB" || tag == "Standard ACE DB") return FileKind::Jet;
    }
    return FileKind::Other;
}

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection() { close(); }

bool Connection::open(const QString& path) { return open(path, Options{}); }

bool Connection::open(const QString& path, const Options& options) {
    close();
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists() && !options.createIfMissing) {
        m_error = QStringLiteral("Database file not found: %1").arg(path);
        return false;
    }
    // A file of zero bytes skips this check, as SQLite takes it for an empty database.
    if (info.exists() && info.size() > 0) {
        const FileKind kind = fileKind(path);
        if (kind == FileKind::Jet) {
            m_error = QStringLiteral("%1 is a Jet database; it can only be imported").arg(path);
            return false;
        }
        if (kind != FileKind::SQLite) {
            m_error = QStringLiteral("%1 is not a database").arg(path);
            return false;
        }
    }
    // Set before anything can fail from here on: close() goes by this name to remove the Qt
    // connection again.
    m_qtName = QStringLiteral("%1#%2").arg(m_name).arg(++g_connectionCounter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
    m_db.setDatabaseName(path);
    QString connectOptions =
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, options.busyTimeoutMs));
    if (options.readOnly) connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(connectOptions);
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        close();
        return false;
    }
    // The variant holds the pointer itself, so its data is a pointer to a sqlite3*. The type name
    // is checked first because the cast below checks nothing.
    const QVariant h = m_db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(h.constData());
    if (m_handle == nullptr) {
        m_error = QStringLiteral("The SQLite driver gave no handle");
        close();
        return false;
    }
    m_path = path;
    if (!configure(options)) {
        const QString reason = m_error;
        close();
        m_error = reason;
        return false;
    }
    return true;
}

bool Connection::configure(const Options& options) {
    QString why;
    if (!installTextFunctions(m_handle, &why)) {
        m_error = why;
        return false;
    }
    m_busyTimeoutMs = qMax(0, options.busyTimeoutMs);
    m_busyWaitNowMs = m_busyTimeoutMs;
    m_waitsForOwnWriter = options.waitsForOwnWriter;
    m_waitsForOwnStudio = options.waitsForOwnStudio;
    m_saysItHolds = options.saysItHolds;
    if (m_waitsForOwnWriter || m_waitsForOwnStudio)
        sqlite3_busy_handler(m_handle, waitForOwnHolderOnce, this);
    else
        waitForLocks(m_handle, &m_busyWaitNowMs);
    // 0 turns the fail-fast window off; noteFailureCode() tests for it.
    m_heldWindowMs = options.failFastWhileHeld ? qMax(1, options.heldWindowMs) : 0;
    m_heldUntilMs = -1;
    // Leaving WAL mode rewrites the file's header, which a read-only connection cannot do.
    if (!options.readOnly) {
        if (!exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) return false;
    }
    // A negative cache_size counts KiB instead of pages: -65536 is 64 MiB. SQLite keeps foreign
    // key enforcement per connection, not in the file, so it is set at each opening.
    if (!(exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
          exec(QStringLiteral("PRAGMA cache_size=-%1").arg(qMax(64, options.cacheKiB))) &&
          exec(QStringLiteral("PRAGMA foreign_keys=ON")) &&
          // Reads the schema now, so that a file that only looks like a database fails here.
          exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))))
        return false;
    if (!options.readOnly && !installFoldedCopies(m_handle, &why)) {
        m_error = why;
        return false;
    }
    return true;
}

void Connection::noteFailureCode(int sqliteCode) {
    // Extended codes carry the primary one in their low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY.
    const int primary = sqliteCode & 0xff;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) return;
    ++m_busyFailures;
    // Held beyond the busy wait: the statements of the next window do not wait again.
    if (m_heldWindowMs > 0 && m_heldUntilMs < 0 && m_handle) {
        m_busyWaitNowMs = 0;
        // Failures inside a running window do not extend it: one opened at 5000 for 1000 ms ends
        // at 6000, even if another statement fails at 5200.
        m_heldUntilMs = heldClock() + m_heldWindowMs;
    }
}

void Connection::beforeStatement() {
    if (m_heldUntilMs < 0 || heldClock() < m_heldUntilMs) return;
    m_heldUntilMs = -1;
    m_busyWaitNowMs = m_busyTimeoutMs;
}

// Changes nothing, and gives the full timeout for a window that has run out even before
// beforeStatement() has ended it.
int Connection::busyWaitMs() const {
    return m_heldUntilMs >= 0 && heldClock() < m_heldUntilMs ? 0 : m_busyTimeoutMs;
}

// The count starts at the first call and is never negative, which leaves -1 free to mean that no
// window runs.
qint64 Connection::heldClock() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

bool Connection::close() {
    // The member is emptied before the call, so a callback that itself leads to close() does not
    // run twice. The database is still open here, so it can commit.
    if (m_beforeClose) std::exchange(m_beforeClose, {})();
    if (m_qtName.isEmpty()) return true;
    if (m_db.isOpen()) m_db.close();
    const bool closed = !m_db.isOpen();
    // Qt wants no QSqlDatabase copy left when a connection is removed, so the member lets go of
    // its own first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_qtName);
    m_qtName.clear();
    m_handle = nullptr;
    m_path.clear();
    return closed;
}

bool Connection::isOpen() const { return m_handle != nullptr && m_db.isOpen(); }

bool Connection::exec(const QString& sql) {
    if (!isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return false;
    }
    beforeStatement();
    // Only opening and ending savepoints can be made again as they stand; anything else run
    // here (a savepoint taken back, a statement without values) is not replayed.
    if (m_capture && !sql.startsWith(QLatin1String("SAVEPOINT ")) &&
        !sql.startsWith(QLatin1String("RELEASE ")))
        m_capture->replayable = false;
    const QByteArray text = sql.toUtf8();
    char* message = nullptr;
    const int rc = sqlite3_exec(m_handle, text.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        noteFailureCode(rc);
        // SQLite allocates this message and leaves freeing it to the caller; sqlite3_free accepts
        // null.
        m_error = message ? QString::fromUtf8(message) : handleError(m_handle);
        sqlite3_free(message);
        return false;
    }
    return true;
}

void Connection::beginCapture(WriteCapture* capture) {
    m_capture = capture;
    // The total counts rows changed since the connection opened, those changed by triggers
    // included, so only the difference from this start matters.
    m_captureStartChanges = m_handle ? sqlite3_total_changes64(m_handle) : 0;
}

void Connection::endCapture() {
    // If the total went from 100 to 107 and the captured statements account for 5 rows, 2 came
    // from elsewhere and a replay would lose them.
    if (m_capture && m_handle &&
        sqlite3_total_changes64(m_handle) - m_captureStartChanges != m_capture->changes)
        m_capture->replayable = false;
    m_capture = nullptr;
}

// Autocommit is off from BEGIN or an outermost SAVEPOINT until the transaction ends, whichever
// code began it.
bool Connection::inTransaction() const {
    return m_handle != nullptr && sqlite3_get_autocommit(m_handle) == 0;
}

bool Connection::vacuumInto(const QString& target) {
    if (!isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return false;
    }
    QSqlQuery query(m_db);
    // The target is bound as a value, so quotes in a path need no escaping. SQLite refuses VACUUM
    // inside an open transaction.
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(target);
    if (!query.exec()) {
        m_error = query.lastError().databaseText();
        return false;
    }
    return true;
}

}  // namespace brivon::db
