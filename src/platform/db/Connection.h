#pragma once
// One open database file. Every connection gets the settings a system that runs day and night,
// with several workstations on one shared folder, needs:
//  - rollback journal (journal_mode=DELETE) with synchronous=FULL: WAL needs shared memory, which
//    a folder reached over the network does not give;
//  - foreign keys enforced as the schema declares them;
//  - a busy wait, so that a second workstation waits for a writer instead of failing
//    (waitForLocks: it looks again often in its first milliseconds);
//  - the text rules of TextCompare.h (like, lower, upper, textfold; NOCASE is SQLite's own).
// A connection belongs to the thread that opened it (Qt SQL's rule); its Qt connection name is
// made unique, so any number of connections may carry the same name.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace brivon::db {

enum class FileKind { SQLite, Jet, Other };

// Makes `handle` wait up to *limitMs for another connection's lock, reading the limit at each
// try (0: fail at once). It looks again every quarter of a millisecond for the first 20 ms, then
// every 10 ms: a writer's commit holds readers out for a few milliseconds, and SQLite's own steps
// (1, 2, 5, 10 … ms) kept a reader waiting up to twice as long as that. `limitMs` must outlive
// the handle or the next call. PRAGMA busy_timeout reads 0 on such a handle.
void waitForLocks(sqlite3* handle, const int* limitMs);

// Tells the files apart by their first bytes: "SQLite format 3\0", or a Jet/ACE database
// ("Standard Jet DB" / "Standard ACE DB" at offset 4). Missing or unreadable files are Other.
FileKind fileKind(const QString& path);

// A writer of this process on a connection of its own (the air's writer) says while it holds
// the database. A connection opened with waitsForOwnWriter waits for it as long as that lasts,
// at most kOwnWriterWaitMs: one commit of ours on a slow disk, not another computer's hold, so it
// neither fails the statement nor opens the fail-fast window.
inline constexpr int kOwnWriterWaitMs = 10000;
void noteOwnWriterHolds(bool holds);
bool ownWriterHolds();
// The other way round: the studio's connection (saysItHolds) says while a transaction of its
// own is open, and the air's writer (waitsForOwnStudio) waits for it in the same way instead of
// keeping its writes as refused. The automation start keeps its transaction open until its first
// item sounds, and a commit of the studio's takes a whole busy wait on a slow disk.
void noteOwnStudioHolds(bool holds);
bool ownStudioHolds();

// The writes made on a connection while a capture is on, to be made again elsewhere (on the
// air's writer) after the connection's own transaction is taken back: one statement text and its
// values each. A capture that saw something it could not replay (a row added, whose key a caller
// may use; a savepoint taken back; a change made outside Query) says so, and the caller commits
// its transaction instead.
struct CapturedWrite {
    QString sql;
    QList<QPair<QString, QVariant>> values;
};
struct WriteCapture {
    QList<CapturedWrite> writes;
    bool replayable = true;
    qint64 changes = 0;  // rows the captured statements changed
};

class Connection {
public:
    struct Options {
        bool readOnly = false;
        bool createIfMissing = false;  // only the build tool and tests make new files
        int busyTimeoutMs = 10000;
        // A thread that must stay responsive (the studio's): once a statement has waited out
        // the whole busy timeout, the statements of the next heldWindowMs fail at once instead
        // of each waiting again, so that a database held for long costs that thread at most one
        // busy timeout in every such window. Callers already treat a busy failure as "later".
        bool failFastWhileHeld = false;
        int heldWindowMs = 1000;
        bool waitsForOwnWriter = false;
        bool saysItHolds = false;
        bool waitsForOwnStudio = false;
        // Page cache of this connection: the songs index scans the whole songs table, which
        // must not go back to the file for every page.
        int cacheKiB = 65536;
    };

    explicit Connection(QString name = QStringLiteral("db"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const QString& path);
    bool open(const QString& path, const Options& options);
    // True when the connection is closed afterwards (also when it was not open).
    bool close();
    bool isOpen() const;

    QString name() const { return m_name; }
    QString path() const { return m_path; }
    QString lastError() const { return m_error; }

    // For Qt's models and for Query; invalid while closed.
    QSqlDatabase database() const { return m_db; }
    sqlite3* handle() const { return m_handle; }

    // Runs one statement without values (pragmas, DDL in tools); false with lastError().
    bool exec(const QString& sql);
    // True while a transaction is open on this connection.
    bool inTransaction() const;
    // The Transaction objects open on this connection, the outermost one included.
    int openTransactions() const { return m_openTransactions; }
    // Runs once as the next close() begins, then is forgotten: a transaction kept open across
    // events is committed before its file goes.
    void setBeforeClose(std::function<void()> beforeClose) {
        m_beforeClose = std::move(beforeClose);
    }
    // Kept by Transaction as it begins and ends.
    void noteTransaction(bool opened) { m_openTransactions += opened ? 1 : -1; }
    bool saysItHolds() const { return m_saysItHolds; }
    // A compacted copy of the whole database into `target` (which must not exist).
    bool vacuumInto(const QString& target);

    void setError(const QString& text) { m_error = text; }

    // Captures the writes of this connection into `capture` until endCapture() (UI thread use,
    // one capture at a time). endCapture() also marks the capture unreplayable when the
    // connection changed rows that no captured statement accounts for.
    void beginCapture(WriteCapture* capture);
    void endCapture();
    WriteCapture* capture() const { return m_capture; }

    // How many statements on this connection failed because another process held the database
    // beyond the busy wait (SQLITE_BUSY / SQLITE_LOCKED). A caller compares the count around a
    // piece of work to tell "busy, try later" from "not there".
    quint64 busyFailures() const { return m_busyFailures; }
    void noteFailureCode(int sqliteCode);
    // How long the next statement waits for another connection's lock: the busy timeout, or 0
    // inside a fail-fast window.
    int busyWaitMs() const;
    // Called before every statement: ends a fail-fast window that has run out.
    void beforeStatement();

private:
    bool configure(const Options& options);
    static qint64 heldClock();  // monotonic milliseconds

    QString m_name;
    QString m_qtName;
    QString m_path;
    QString m_error;
    QSqlDatabase m_db;
    sqlite3* m_handle = nullptr;
    quint64 m_busyFailures = 0;
    // The fail-fast window (Options::failFastWhileHeld): its end, or -1 while none runs.
    int m_busyTimeoutMs = 0;
    int m_busyWaitNowMs = 0;  // read by the busy handler at each try
    friend int waitForOwnHolderOnce(void* connection, int tries);
    bool m_waitsForOwnWriter = false;
    bool m_waitsForOwnStudio = false;
    bool m_saysItHolds = false;
    int m_openTransactions = 0;
    std::function<void()> m_beforeClose;
    int m_heldWindowMs = 0;
    qint64 m_heldUntilMs = -1;
    WriteCapture* m_capture = nullptr;
    qint64 m_captureStartChanges = 0;
};

}  // namespace brivon::db
