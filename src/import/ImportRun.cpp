// One import run as one change of the station, and the check of an old table's columns.

#include <QDir>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "data/Connections.h"
#include "import/ImportDatabases.h"
#include "platform/db/SourceDatabase.h"
#include "platform/db/Transaction.h"

namespace brivon::ImportDatabases {

namespace {

constexpr char kLocation[] = " @ ImportRun @ ImportDatabases";

// The run that whenKept() adds to; not owned. finish() clears it, and the destructor calls
// finish() when nobody did, so it does not outlive its run.
ImportRun* g_running = nullptr;
// Outlives the run, so the caller can read it afterwards. Empty means that the run was kept.
QString g_lastFailure;
bool g_failureShown = false;

}  // namespace

struct ImportRun::State {
    // The transaction begins as State is built, before the constructor's body runs.
    db::Transaction transaction{MainConnection()};
    // One entry is enough to make the run fail.
    QStringList failedAreas;
    QList<std::function<void()>> whenKept;
    bool finished = false;
};

ImportRun::ImportRun() : m_state(std::make_unique<State>()) {
    g_lastFailure.clear();
    g_failureShown = false;
    if (!m_state->transaction.isActive()) {
        ReportError(QStringLiteral("The station's database cannot be written: ") +
                    m_state->transaction.error() + QStringLiteral("\r\n") +
                    QLatin1String(kLocation));
        areaFailed(QStringLiteral("the station's database could not be written"));
    }
    // Set even when the transaction could not begin: actions handed over during such a run are
    // queued and dropped, not run at once.
    g_running = this;
}

// A run left without finish() (an error thrown through its driver) is not whole: taken back.
ImportRun::~ImportRun() {
    if (m_state->finished) return;
    // The entry keeps finish() from committing, so it takes the rollback path.
    areaFailed(QStringLiteral("the import stopped on an error"));
    finish();
}

bool ImportRun::intact() const {
    return m_state->failedAreas.isEmpty() && m_state->transaction.isActive() &&
           MainConnection().inTransaction();
}

bool ImportRun::clearDayPlans() {
    if (ReplaceDatabases != 1) return true;
    // A run that has failed already does not empty anything more.
    if (intact() && ClearAutoProgramDatabase() == 0) return true;
    areaFailed(QStringLiteral("the day plans and clocks could not be emptied"));
    // Tells the caller, through lastFailureShown(), that the user has seen a message. The rollback
    // itself waits for finish().
    g_failureShown = true;
    ShowMessageBox(QStringLiteral("Brivon could not delete all the programming data (Auto Program "
                                  "etc) due to an internal error. Brivon is aborting import"),
                   App::title(), MsgIcon::Critical);
    return false;
}

void ImportRun::areaFailed(const QString& area) {
    if (!m_state->failedAreas.contains(area)) m_state->failedAreas.append(area);
}

bool ImportRun::finish() {
    // A second call does nothing and repeats the first answer.
    if (m_state->finished) return !g_lastFailure.isEmpty();
    m_state->finished = true;
    // Cleared before the actions run: an action that calls whenKept() itself then runs its own at
    // once, instead of growing the list being walked.
    g_running = nullptr;
    // A refused commit adds an entry, which leads the next test to the rollback.
    if (m_state->failedAreas.isEmpty() && !m_state->transaction.commit())
        areaFailed(QStringLiteral("the station's database refused the change: ") +
                   m_state->transaction.error());
    if (m_state->failedAreas.isEmpty()) {
        for (const auto& action : m_state->whenKept) guarded(kLocation, action);
        return false;
    }
    m_state->transaction.rollback();
    // With the failed areas "Songs" and "Spots" the text reads "Not imported: Songs; Spots.
    // Nothing of the station was changed."
    g_lastFailure = QStringLiteral("Not imported: %1. Nothing of the station was changed.")
                        .arg(m_state->failedAreas.join(QStringLiteral("; ")));
    ReportError(g_lastFailure + QStringLiteral("\r\n") + QLatin1String(kLocation));
    // What the studio read during the run may be of rows taken back now.
    guarded(kLocation, [] { NoArtistID = RetrieveNoArtistID(); });
    guarded(kLocation, [] { RefreshComingEvents(); });
    return true;
}

void ImportRun::whenKept(std::function<void()> action) {
    if (g_running)
        g_running->m_state->whenKept.append(std::move(action));
    else
        action();
}

QString ImportRun::lastFailure() { return g_lastFailure; }

bool ImportRun::lastFailureShown() { return g_failureShown; }

bool SourceHasColumns(db::SourceDatabase& source, const QString& table, const QStringList& columns,
                      const QString& location) {
    const QString file = QDir::toNativeSeparators(source.path());
    const QStringList tables = source.tables();
    // Stays empty while nothing is wrong; only the first fault found is reported.
    QString why;
    if (tables.isEmpty())
        why = QStringLiteral("%1 is damaged: its list of tables is empty or cannot be read")
                  .arg(file);
    else if (source.tableName(table).isEmpty())
        why = QStringLiteral("%1 has no table %2: it is damaged or a database of another program")
                  .arg(file, table);
    else
        for (const QString& c : columns)
            if (source.columnName(table, c).isEmpty()) {
                // All arguments go in with one arg() call, so a "%2" inside the file's path is not
                // taken for a placeholder.
                why = QStringLiteral("%1 is damaged: the table %2 has no column %3")
                          .arg(file, source.tableName(table), c);
                break;
            } else if (!source.columnTypeReadable(table, c)) {
                // The column is present but its type cannot be read. The placeholders go by
                // number, so %3, the column, may stand before %2, the table.
                why = QStringLiteral(
                          "%1 is damaged: the column %3 of the table %2 has a type "
                          "that cannot be read")
                          .arg(file, source.tableName(table), source.columnName(table, c));
                break;
            }
    if (why.isEmpty()) return true;
    ReportError(why + QStringLiteral("; nothing was imported or changed\r\n") + location);
    return false;
}

}  // namespace brivon::ImportDatabases
