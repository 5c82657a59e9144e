#pragma once
// Fixtures every test may use: a fresh program folder, the isolated settings store, a fixed clock.

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace brivon::test {

class TestEnvironment {
public:
    static QString configHome();  // the temporary XDG_CONFIG_HOME of this test program
    static void setConfigHome(const QString& path);
    // Removes every settings file, so that a case starts from an empty store.
    static void clearSettings();
    // The program folder the build laid out (with the shipped databases), from BRIVON_DIST_DIR.
    static QString distDir();
    // A folder of files the tests write beside their own build; made on first use.
    static QString scratchDir();
};

// A complete program folder in a temporary directory: the folder tree of the build's program
// folder, with copies of its shipped databases and language packs. Removed at the end.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withShippedFiles = true);
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;  // path() + "/" + relative
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Holds the Clock at a moment for the life of the object.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment);
    FixedClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void advanceMs(qint64 ms);
    void set(const QDateTime& moment);
};

}  // namespace brivon::test
