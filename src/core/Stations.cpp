/*
 * Keeps the connected station in four shared strings, tests whether a station folder can be
 * written to, and moves the rebroadcast source to an enabled input. SetLocalStation fills the
 * strings for this computer, and ConnectionOK reads the path from them when told to use the
 * current station. Both the folder test and the source choice run inside error guards, so a
 * failure there becomes a False answer or a skipped step instead of reaching the caller.
 */
#include "core/Stations.h"

#include <QDir>
#include <QFileInfo>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "platform/StoredPath.h"

namespace brivon {

namespace {
QString g_name, g_path, g_computer, g_comments;
}

// The four accessors return references to the shared strings: an assignment through one is seen by
// every later reader, and nobody is told of it.
QString& CurrentStationName() { return g_name; }
QString& CurrentStationPath() { return g_path; }
QString& CurrentStationComputer() { return g_computer; }
QString& CurrentStationComments() { return g_comments; }

void SetLocalStation() {
    g_name = LocalProperties.LocalStationName;
    g_path = App::path();
    g_computer.clear();
    g_comments.clear();
}

bool ConnectionOK(bool useCurrent, const QString& stationName, const QString& stationPath) {
    // True only when every check passed: a failure raised on the way answers False.
    const bool result = guardedOr("in Brivon01_Studio.General.ConnectionOK ", false, [&] {
        QString path = useCurrent ? CurrentStationPath() : stationPath;
        (void)stationName;
        const QString folder = StoredPath::matchCase(StoredPath::resolve(path) + "/DATABASES");
        // Without the database file the answer is False and no message appears; the message below
        // is for a folder that has the database but fails the write test.
        if (!QFileInfo(StoredPath::matchCase(folder + "/BNTN2DB-V1.MDB")).isFile()) return false;
        // A test folder left by an interrupted test would make the creation fail: it goes first.
        const QString test = folder + "/TESTFOLDER";
        if (QFileInfo::exists(test)) QDir(test).removeRecursively();
        const bool created = QDir().mkdir(test);
        // Both flags are needed: where mkdir is refused there is nothing to remove, so the removal
        // alone would look like a success.
        const bool removed = QDir(test).removeRecursively() && !QFileInfo::exists(test);
        if (created && removed) return true;
        ShowMessageBox(
            QStringLiteral("Network Security restriction: The network you are trying to access "
                           "is available but has only READ properties. Brivon needs to have "
                           "read/write access so it can connect to the database. Please go to "
                           "the server and change the user permissions."),
            App::title(), MsgIcon::Exclamation);
        return false;
    });
    // Logged outside the guarded step, so that a test ended by an error is recorded too, as False.
    SaveDEBUG(QStringLiteral("Connection OK  = ") +
              (result ? QStringLiteral("True") : QStringLiteral("False")));
    return result;
}

void SelectActiveRebroadcastSource() {
    static constexpr char kHere[] = "in SelectActiveRebroadcastSource ";
    skipOnError(kHere, [&] {
        GeneralPropertiesRecord& g = GenProperties;
        auto enabled = [&g](int source) {
            switch (source) {
                case 1:
                    return g.Card1Enabled == 1;
                case 2:
                    return g.Card2Enabled == 1;
                case 3:
                    return g.Card3Enabled == 1;
                case 4:
                    return g.StreamEnabled == 1;
                default:
                    // A source of 0 or an unknown number counts as not enabled and so starts the
                    // search below.
                    return false;
            }
        };
        // An enabled source stays even if a lower-numbered input is enabled as well: source 3 with
        // cards 1 and 3 on remains 3.
        if (enabled(g.RebroadcastSource)) return;
        // Cleared before the search, so 0 is what remains when no input is enabled. With source 2
        // and only the stream on, the value goes to 0 and then to 4.
        g.RebroadcastSource = 0;
        for (int source = 1; source <= 4; ++source) {
            if (enabled(source)) {
                g.RebroadcastSource = static_cast<qint16>(source);
                return;
            }
        }
    });
}

}  // namespace brivon
