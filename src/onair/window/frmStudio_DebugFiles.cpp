// The debug panel's test-file utility: every song, commercial file and element of the station is
// pointed at one of three test files, so that a technician can run the air on known audio.
#include <QStringList>

#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/AppInfo.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/db/Transaction.h"
#include "shell/SecurityModule.h"

namespace brivon::onair {

namespace {

// Bare names lie in the demo station's "Demo Audio" folder.
const QString kDefaultTestFiles =
    QStringLiteral("Sunrise.mp3|Jingle Hits.mp3|Jingle Station ID.wav");

struct TestTable {
    const char* table;
    bool hasIntro;
    int intro;
};
constexpr TestTable kTables[] = {
    {"snDatabase", true, 15}, {"Com_Files", false, 0}, {"Elements_List", true, 4}};

}  // namespace

bool frmStudio::cmdChangeToDebugFiles_Click() {
    const QString location = QStringLiteral(" @ cmdChangeToDebugFiles");
    if (!GainAccess(Privilege::USR_ADMINISTRATOR)) return false;
    QStringList files = SettingsRegistry()
                            .GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                      QStringLiteral("DebugTestFiles"), kDefaultTestFiles)
                            .toString()
                            .split(u'|');
    if (files.size() != 3) files = kDefaultTestFiles.split(u'|');
    const QString question =
        QStringLiteral("Attention: This small utility will change ALL file references to %1 "
                       "(songs), %2 (commercials) and %3 (elements) in your database. If your are "
                       "not sure what you are doing or have not any backup click on NO "
                       "IMMEDIATELLY.")
            .arg(files[0], files[1], files[2]);
    if (ShowMessageBox(question, App::title(), MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
        return false;
    try {
        // The lengths first: nothing is written unless all three files can be measured.
        double lengths[3] = {};
        StudioPlayerPort* mm1 = m_engine.MM1();
        for (int k = 0; k < 3; ++k) {
            if (!mm1) throw VbError(91, QStringLiteral("frmStudio"), QStringLiteral("MM1"));
            mm1->setFilename(files[k]);
            lengths[k] = double(mm1->Duration());
            mm1->setFilename(QString());
            if (!(lengths[k] > 0))
                throw VbError(53, QStringLiteral("frmStudio"),
                              QStringLiteral("File not found: ") + files[k]);
        }
        db::Transaction transaction(MainConnection());
        for (int k = 0; k < 3; ++k) {
            const TestTable& t = kTables[k];
            const int d = int(lengths[k]);
            db::Fields values{{QStringLiteral(":f"), files[k]},
                              {QStringLiteral(":d"), d},
                              {QStringLiteral(":m"), int(lengths[k] - 1)}};
            QString sql = QStringLiteral("UPDATE %1 SET fldFilename = :f, fldStartPos = 0, "
                                         "fldDuration = :d, fldMixPos = :m")
                              .arg(QString::fromLatin1(t.table));
            if (t.hasIntro) {
                sql += QStringLiteral(", fldIntroPos = :i");
                values.push_back({QStringLiteral(":i"), t.intro});
            }
            eventsql::run(sql, values);
        }
        if (!transaction.commit())
            throw VbError(3146, QStringLiteral("DAO.Database"), transaction.error());
    } catch (const std::exception& e) {
        // Reported, and the air goes on: the database keeps its files.
        ReportError(QString::fromUtf8(e.what()) + location);
        return false;
    }
    ShowMessageBox(QStringLiteral("Filenames were updated succesfully"), App::title(),
                   MsgIcon::Information);
    return true;
}

}  // namespace brivon::onair
