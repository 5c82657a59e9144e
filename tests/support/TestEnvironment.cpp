/*
 * Supplies the folders, settings store and clock that isolate a test. The test program's main()
 * hands over the settings folder through setConfigHome(), and clearSettings() empties it between
 * cases. TempProgramFolder builds a folder tree and fills it through copyTree() from distDir().
 * FixedClock passes its moments on to the program-wide Clock, so two of them should not overlap.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/Clock.h"

namespace brivon::test {

namespace {
QString g_configHome;

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString src = it.next();
        QString rel = QDir(from).relativeFilePath(src);
        QString dst = to + "/" + rel;
        if (QFileInfo(src).isDir()) {
            QDir().mkpath(dst);
            continue;
        }
        // Only what the build ships: record files a manual run left there are not a fresh folder.
        const QString suffix = QFileInfo(src).suffix().toLower();
        // The suffix is compared in lower case, so "Main.MDB" is copied and "Main.log" is not.
        // Subfolders are made even when nothing in them qualifies.
        if (suffix == "mdb" || suffix == "bnl") QFile::copy(src, dst);
    }
}
}  // namespace

QString TestEnvironment::configHome() { return g_configHome; }
void TestEnvironment::setConfigHome(const QString& path) { g_configHome = path; }

void TestEnvironment::clearSettings() {
    // An empty path would make QDir mean the current folder, and the removal below would delete
    // that.
    if (g_configHome.isEmpty()) return;
    QDir dir(g_configHome);
    dir.removeRecursively();
    // The settings path stays the same for the whole run, so the folder is put back empty.
    QDir().mkpath(g_configHome);
}

QString TestEnvironment::distDir() {
    const QString fromEnvironment = qEnvironmentVariable("BRIVON_DIST_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(BRIVON_BUILD_DIST_DIR) : fromEnvironment;
}

QString TestEnvironment::scratchDir() {
    // One folder for the whole process, removed when the program exits normally.
    static QTemporaryDir dir;
    return dir.path();
}

TempProgramFolder::TempProgramFolder(bool withShippedFiles) {
    const QString dist = TestEnvironment::distDir();
    const QStringList folders = {"Databases", "Language Packs", "Logs", "Errors & Debug",
                                 "Exports", "Extentions", "Extentions/Engine", "Plugins",
                                 "Images", "Skins", "Playlists", "Audio"};
    for (const QString& f : folders) QDir().mkpath(m_dir.path() + "/" + f);
    if (withShippedFiles && !dist.isEmpty()) {
        for (const QString& f : {QStringLiteral("Databases"), QStringLiteral("Language Packs")}) {
            // A folder the build did not lay out is passed over, and its empty counterpart made
            // above remains.
            if (QFileInfo(dist + "/" + f).isDir()) copyTree(dist + "/" + f, m_dir.path() + "/" + f);
        }
    }
}

QString TempProgramFolder::file(const QString& relative) const {
    return m_dir.path() + "/" + relative;
}

FixedClock::FixedClock(const QDateTime& moment) { Clock::setFixed(moment); }
FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second)
    : FixedClock(QDateTime(QDate(year, month, day), QTime(hour, minute, second))) {}
// The end of the object releases the clock, also when a case returns early.
FixedClock::~FixedClock() { Clock::clearFixed(); }
void FixedClock::advanceMs(qint64 ms) { Clock::advanceMs(ms); }
void FixedClock::set(const QDateTime& moment) { Clock::setFixed(moment); }

}  // namespace brivon::test
