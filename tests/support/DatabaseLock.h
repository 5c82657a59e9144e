#pragma once
// Another process holding a database file locked, as another computer does on the shared folder:
// the test program starts itself again with BRIVON_TEST_HOLD_LOCK naming the file; that process
// opens it, takes an exclusive lock (BEGIN EXCLUSIVE: no other connection reads or writes), says
// "locked" and holds it until its standard input closes. Header only, so that every test program
// that includes it can be that second process.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace brivon::test {

namespace detail {
// Runs before main: the second process holds the lock and never starts the tests.
inline const bool kLockHolderRan = [] {
    const char* path = std::getenv("BRIVON_TEST_HOLD_LOCK");
    if (path == nullptr || *path == '\0') return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stdout, "failed: %s\n", db ? sqlite3_errmsg(db) : "no handle");
        std::fflush(stdout);
        std::_Exit(2);
    }
    std::fprintf(stdout, "locked\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::_Exit(0);
}();
}  // namespace detail

class DatabaseLock {
public:
    explicit DatabaseLock(const QString& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRIVON_TEST_HOLD_LOCK"), path);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        if (!m_process.waitForStarted(10000)) return;
        QByteArray said;
        while (!said.contains('\n') && m_process.waitForReadyRead(10000))
            said += m_process.readAll();
        m_held = said.startsWith("locked");
        m_answer = QString::fromUtf8(said).trimmed();
    }
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const { return m_held; }
    // What the holder said when it could not take the lock.
    QString answer() const { return m_answer; }

    void release() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
        m_held = false;
    }

private:
    QProcess m_process;
    bool m_held = false;
    QString m_answer;
};

}  // namespace brivon::test
