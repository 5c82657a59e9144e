/*
 * Writes the daily text logs and the problems list in tblErrors, and holds back in memory what
 * cannot be written at the moment. Log lines run through appendLog to AppendKeptLogEntry, which
 * keeps entries per file while the disk is full; problems run through AddProblem to writeProblem
 * and are queued while the database is busy. Each queue is emptied oldest first before a newer
 * item is written. The two halves call each other: a full log disk adds a problem, and a problem
 * held back by a busy database writes a log line. The database provider and the indicator views
 * are set from outside, and until then there is no connection and nothing is shown.
 */
#include "core/LoggingModuleStudio.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <limits>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LogAppend.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon {

namespace {

constexpr int kErrDatabase = static_cast<int>(0x80004005u);
const QString kProblemsSource = QStringLiteral("Brivon01_Studio.LoggingModuleStudio");

// Guards g_failedLogs, g_unwrittenLines and g_droppedLines. One thread cannot lock it twice, so
// reports and problems are raised after it is released: AddProblem can come back into
// AppendKeptLogEntry through SaveLogERROR.
QMutex g_failedMutex;
// Paths whose failure has already been noted; a path leaves the set at its next successful write.
QSet<QString> g_failedLogs;
ProblemsIndicatorViews g_views;
ProblemsDatabaseProvider g_database;

// Entries of a log file that was there but had no room (a full disk), oldest first: they are
// written, in order and before any newer entry, as soon as the file takes a line again.
// Bounded, so that a disk that never comes back cannot take the memory.
constexpr int kMaxUnwrittenLines = 20000;
QHash<QString, QStringList> g_unwrittenLines;
// How many entries of a file were discarded over the limit; read and cleared when the file takes a
// line again.
QHash<QString, qint64> g_droppedLines;

// The run's first Main line is written before the station's database is open: a disk full from
// the start keeps its row until the database connects.
void addLogProblem(const QString& title, const QString& description) {
    guarded("in Brivon01_Studio.General.SaveMainLog ",
            [&] { LoggingModuleStudio::AddProblemWhenConnected(title, description, 1); });
}

// Writes the kept entries of a file, oldest first; false when one still does not fit.
bool writeUnwritten(const QString& path, QString& error, bool& opened) {
    // The caller holds g_failedMutex. An entry is removed only after it is in the file, so with
    // three kept and room for one, the other two stay in order for the next call.
    QStringList& kept = g_unwrittenLines[path];
    while (!kept.isEmpty()) {
        if (!AppendWholeLogEntry(path, kept.first(), &error, &opened)) return false;
        kept.removeFirst();
    }
    g_unwrittenLines.remove(path);
    return true;
}

// A counter and not a flag, so that nested CompletingLogs objects work: when the inner one ends,
// the count falls from 2 to 1 and the check stays on.
int g_completing = 0;

// Compares bytes in the system code page with the white space at both ends cut off, so the line
// ending does not matter. A file that cannot be opened counts as not holding the entry.
bool alreadyInFile(const QString& path, const QString& entry) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray wanted = CodePage::toSystem(entry);
    while (!file.atEnd())
        if (file.readLine().trimmed() == wanted.trimmed()) return true;
    return false;
}

// One report per log file that cannot be written, until a write to it succeeds again.
void appendLog(const QString& folder, const QString& text, const char* location,
               QDateTime now = LogMoment(), const QString& logsFolder = QString()) {
    // Drops the milliseconds. Date and time come from this one moment, so an entry of 23:59:59.900
    // is stamped 23:59:59 and lands in the file of its own day.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    LoggingModuleStudio::AppendKeptLogEntry(
        LoggingModuleStudio::LogFile(logsFolder, folder, now.date()),
        LogTimeText(now, "hh:nn:ss") + " " + text, location);
}

}  // namespace

// Has three outcomes: the entry is written; the file was there but had no room, and the entry is
// kept; or the file could not be opened, and the entry is not kept. The `opened` flag tells the
// last two apart.
void LoggingModuleStudio::AppendKeptLogEntry(const QString& path, const QString& entry,
                                             const char* location, bool quietWhenMissing) {
    // While logs are being completed the same entry may come a second time; a line already in the
    // file is not repeated.
    if (g_completing > 0 && alreadyInFile(path, entry)) return;
    QString error;
    bool opened = false;
    qint64 caughtUp = 0;
    bool written = false;
    {
        QMutexLocker lock(&g_failedMutex);
        // Read before writing, because writeUnwritten empties the list. value() also avoids
        // creating a list for a path that has none.
        caughtUp = g_unwrittenLines.value(path).size();
        // The new entry is tried only once the kept ones are all in the file; otherwise it would
        // stand before older lines.
        written = writeUnwritten(path, error, opened) &&
                  AppendWholeLogEntry(path, entry, &error, &opened);
        if (!written && opened) {
            QStringList& kept = g_unwrittenLines[path];
            kept.append(entry);
            // The entry that makes the list 20001 long pushes out the oldest one, which is only
            // counted from then on.
            if (kept.size() > kMaxUnwrittenLines) {
                kept.removeFirst();
                ++g_droppedLines[path];
            }
        }
    }
    bool report = false;
    qint64 dropped = 0;
    {
        // Whether to report is decided under the lock, so when several threads fail on one file
        // just the one that inserts the path reports it.
        QMutexLocker lock(&g_failedMutex);
        if (written) {
            // remove() is true only for the first success after a failure, so the number of lost
            // entries is announced once; take() resets it for the next full disk.
            if (g_failedLogs.remove(path)) dropped = g_droppedLines.take(path);
        } else if (!g_failedLogs.contains(path)) {
            g_failedLogs.insert(path);
            report = true;
        }
    }
    if (written && caughtUp > 0)
        SaveDEBUG(QStringLiteral("%1 kept entries written to %2").arg(caughtUp).arg(path));
    if (written && dropped > 0)
        ReportError(QStringLiteral("The log file %1 had no room for too long: %2 of its entries "
                                   "are missing.")
                        .arg(path)
                        .arg(dropped) +
                    "\r\n" + location);
    if (!report) return;
    if (opened) {
        // arg(path, error) fills both places in one pass, so a "%2" inside the path is not taken
        // for a place to fill.
        const QString why =
            QStringLiteral(
                "The log file %1 has no room (%2); its entries are kept and written "
                "when there is room again.")
                .arg(path, error);
        // The path is already in g_failedLogs, so log lines caused by this report or by the
        // problem do not raise a second one while the file stays full.
        ReportError(why + "\r\n" + location);
        addLogProblem(QStringLiteral("The log disk is full"), why);
        return;
    }
    // Silences only a file that could not be opened; a full disk has been reported above in either
    // case.
    if (quietWhenMissing) return;
    ReportError(QStringLiteral("The log file %1 could not be written (%2); its entries are "
                               "lost until the log folders are checked again.")
                    .arg(path, error) +
                "\r\n" + location);
}

namespace {

// For callers that cannot go on without a connection: throws when no provider is set or it answers
// null. The others ask g_database themselves and accept null.
db::Connection& problemsDatabase() {
    db::Connection* connection = g_database ? g_database() : nullptr;
    if (!connection)
        throw VbError(kErrDatabase, kProblemsSource,
                      QStringLiteral("The station's main database is not connected"));
    return *connection;
}

// A problem whose row could not be written because another computer held the database: it is in
// the errors file and waits here for the next chance.
struct KeptProblem {
    QString title;
    QString description;
    qint16 priority;
    OleDate time;  // when it happened, which its row keeps
};
// In order of arrival. WriteKeptProblems takes from the front, so the rows get their numbers in
// the order the problems happened.
QList<KeptProblem> g_keptProblems;

// The row of one problem. False when the database is busy beyond the busy wait (nothing was
// written); any other failure is raised (VbError) to the caller's boundary and leaves no row.
bool writeProblem(db::Connection& connection, const KeptProblem& problem) {
    // The count and the new row in one write transaction, so that two computers adding at the
    // same moment still get numbers one apart. The number is 32-bit: every problem is recorded.
    auto failed = [](const QString& error) {
        // Lets each failing step end with "return failed(...)": a busy database gives false, so
        // the caller can queue the problem, and anything else leaves as an exception.
        if (IsDatabaseBusy(error)) return false;
        throw VbError(kErrDatabase, kProblemsSource, error);
    };
    QString error;
    db::Transaction transaction(connection);
    if (!transaction.isActive()) return failed(transaction.error());
    const qint64 rows =
        db::count(connection, QStringLiteral("SELECT COUNT(*) FROM tblErrors"), {}, &error);
    // A negative count means that the query failed. Zero is a valid answer, and the first row then
    // gets number 1.
    if (rows < 0) return failed(error);
    const db::Fields row = {
        {QStringLiteral("fldCount"), QVariant::fromValue<qint64>(rows + 1)},
        {QStringLiteral("fldErrorTime"), problem.time},
        {QStringLiteral("fldErrorDescription"), problem.description},
        {QStringLiteral("fldErrorPriority"), QVariant::fromValue<int>(problem.priority)},
        {QStringLiteral("fldErrorTitle"), problem.title},
    };
    if (!db::insertRow(connection, QStringLiteral("tblErrors"), row, nullptr, &error))
        return failed(error);
    if (!transaction.commit()) return failed(transaction.error());
    return true;
}

// The queue is lost when the program ends, so the whole text also goes to the log, provided that
// KeepBroadcastLog is not 0.
void keepProblem(const KeptProblem& problem) {
    g_keptProblems.append(problem);
    LoggingModule::SaveLogERROR(
        QStringLiteral("The problems list is busy on another computer; this problem is kept and "
                       "written to it at the next chance: ") +
        problem.title + QStringLiteral(" - ") + problem.description);
}

}  // namespace

namespace LoggingModuleStudio {

QString LogFile(const QString& folder, const QDate& day) { return LogFile(QString(), folder, day); }

// An empty logsFolder stands for LogsFolder(). Folder "Main" on 5 March 2024 gives
// "Main/24-03-05.txt" below it; no separator is put between the two, so the logs folder must end
// with one.
QString LogFile(const QString& logsFolder, const QString& folder, const QDate& day) {
    return (logsFolder.isEmpty() ? LogsFolder() : logsFolder) + folder + "/" +
           DateFormat::format(OleDate::fromDate(day), "YY-MM-DD") + ".txt";
}

// KeepBroadcastLog at 0 turns this off before a path is built; the other Save functions here test
// it the same way.
void SaveLogToFolder(const QString& folder, const QString& text) {
    guarded("in Brivon01_Studio.General.SaveMainLog ", [&] {
        if (GenProperties.KeepBroadcastLog == 0) return;
        appendLog(folder, text, "in Brivon01_Studio.General.SaveMainLog ");
    });
}

void SaveMainLog(const QString& text) { SaveLogToFolder(QStringLiteral("Main"), text); }

// `at` chooses both the day's file and the time stamp, so a line written late still stands under
// the moment it belongs to.
void SaveLogToFolder(const QString& folder, const QString& text, const QDateTime& at) {
    guarded("in Brivon01_Studio.General.SaveMainLog ", [&] {
        if (GenProperties.KeepBroadcastLog == 0) return;
        appendLog(folder, text, "in Brivon01_Studio.General.SaveMainLog ", at);
    });
}

void SaveLogToFolder(const QString& logsFolder, const QString& folder, const QString& text,
                     const QDateTime& at) {
    guarded("in Brivon01_Studio.General.SaveMainLog ", [&] {
        if (GenProperties.KeepBroadcastLog == 0) return;
        appendLog(folder, text, "in Brivon01_Studio.General.SaveMainLog ", at, logsFolder);
    });
}

void SaveMainLog(const QString& text, const QDateTime& at) {
    SaveLogToFolder(QStringLiteral("Main"), text, at);
}

// The check for repeated entries lasts as long as the object lives, and the destructor ends it on
// an early return or an exception too.
CompletingLogs::CompletingLogs() { ++g_completing; }
CompletingLogs::~CompletingLogs() { --g_completing; }
bool CompletingLogs::active() { return g_completing > 0; }

// These lines go to the "Users & Security" folder, not to "Errors & Debug".
void SaveLogERROR(const QString& text) {
    guarded("in Brivon01_Studio.General.SaveLogERROR ", [&] {
        if (GenProperties.KeepBroadcastLog == 0) return;
        appendLog(QStringLiteral("Users & Security"), text,
                  "in Brivon01_Studio.General.SaveLogERROR ");
    });
}

void AddProblem(db::Connection& connection, const QString& title, const QString& description,
                qint16 priority) {
    // The time is taken before the older problems are written, so waiting for the database does
    // not shift it.
    const KeptProblem problem{title, description, priority, Clock::nowOle()};
    // Problems kept from a busy moment go first, so that the numbers keep their order.
    WriteKeptProblems(connection);
    // If older problems are still waiting, the new one is not even tried but joins the end of the
    // queue; written now, it would get a lower number than they will.
    if (!g_keptProblems.isEmpty() || !writeProblem(connection, problem)) {
        keepProblem(problem);
        return;
    }
    RefreshProblemsIndicator(connection);
}

void ExtendProblem(const QString& title, const QString& description, const QString& extended,
                   qint16 priority) {
    // A problem still in the queue has no row to update. Its text is changed in place, which needs
    // no connection, and its row is later written with the extended text.
    for (KeptProblem& kept : g_keptProblems) {
        if (kept.title == title && kept.description == description) {
            kept.description = extended;
            return;
        }
    }
    // MAX(ID) picks the latest of several rows with the same title and description, so earlier
    // occurrences keep their text.
    db::Connection& connection = problemsDatabase();
    db::Query update(connection,
                     QStringLiteral("UPDATE tblErrors SET fldErrorDescription = :extended WHERE ID "
                                    "= (SELECT MAX(ID) FROM tblErrors WHERE fldErrorTitle = "
                                    ":title AND fldErrorDescription = :description)"));
    if (!update.exec({{QStringLiteral(":extended"), extended},
                      {QStringLiteral(":title"), title},
                      {QStringLiteral(":description"), description}})) {
        if (!IsDatabaseBusy(update.error()))
            throw VbError(kErrDatabase, kProblemsSource, update.error());
        // With the database busy, the extended text is queued as a problem of its own with the
        // present time; the row with the short text stays as it is.
        keepProblem({title, extended, priority, Clock::nowOle()});
        return;
    }
    // A row the operator has cleared meanwhile: the whole text in a new one.
    if (update.rowsAffected() == 0) AddProblem(connection, title, extended, priority);
}

// Stops at the first problem that meets a busy database; that one and those behind it stay queued.
// Each is removed only after its row is committed, so an exception does not lose it.
int WriteKeptProblems(db::Connection& connection) {
    int written = 0;
    while (!g_keptProblems.isEmpty() && writeProblem(connection, g_keptProblems.first())) {
        g_keptProblems.removeFirst();
        ++written;
    }
    // One debug line and one refresh for the whole batch, and neither when nothing was written.
    if (written > 0) {
        SaveDEBUG(QStringLiteral("%1 kept problem(s) written to the problems list").arg(written));
        RefreshProblemsIndicator(connection);
    }
    return written;
}

// Answers 0 without touching the database when there is no connection or nothing is waiting, so it
// may be called at any time.
int WriteKeptProblems() {
    db::Connection* connection = g_database ? g_database() : nullptr;
    return connection && !g_keptProblems.isEmpty() ? WriteKeptProblems(*connection) : 0;
}

int KeptProblemCount() { return static_cast<int>(g_keptProblems.size()); }

void ForgetKeptProblems() { g_keptProblems.clear(); }

void AddProblem(const QString& title, const QString& description, qint16 priority) {
    AddProblem(problemsDatabase(), title, description, priority);
}

void AddProblemWhenConnected(const QString& title, const QString& description, qint16 priority) {
    if (db::Connection* connection = g_database ? g_database() : nullptr) {
        AddProblem(*connection, title, description, priority);
        return;
    }
    // Queued directly and not through keepProblem, which would write a log line: this path is also
    // reached when a log file has just refused one.
    g_keptProblems.append({title, description, priority, Clock::nowOle()});
}

bool HasProblems(db::Connection& connection, int& count) {
    count = 0;
    const qint64 rows = db::count(connection, QStringLiteral("SELECT COUNT(ID) FROM tblErrors"));
    // A failed count is negative and reads as "no problems", the same as an empty table.
    if (rows <= 0) return false;
    // The row count is 64-bit and is capped, not wrapped: 3000000000 rows would give 2147483647.
    count = static_cast<int>(qMin<qint64>(rows, std::numeric_limits<int>::max()));
    return true;
}

bool HasProblems(int& count) {
    count = 0;
    db::Connection* connection = g_database ? g_database() : nullptr;
    return connection && HasProblems(*connection, count);
}

// Highest fldCount first, which puts the newest problems on top as long as rows are only added. A
// failed query gives an empty list and raises nothing.
QStringList StudioProblemsList(db::Connection& connection) {
    QStringList entries;
    db::Query query(connection, QStringLiteral("SELECT fldErrorTime, fldErrorTitle, fldCount "
                                               "FROM tblErrors ORDER BY fldCount DESC"));
    query.setTop(7, {QStringLiteral("fldCount")});
    if (!query.exec()) return entries;
    while (query.next()) {
        entries << DateFormat::format(query.date(QStringLiteral("fldErrorTime")), "SHORT TIME") +
                       " - " + query.text(QStringLiteral("fldErrorTitle"));
    }
    return entries;
}

void FillStudioProblemsList() {
    if (!g_views.showStudioList) return;
    db::Connection* connection = g_database ? g_database() : nullptr;
    // Without a connection the view gets an empty list, so entries from an earlier connection do
    // not stay on screen.
    g_views.showStudioList(connection ? StudioProblemsList(*connection) : QStringList());
}

// The state is read first, and the list is queried only when it found problems; otherwise an empty
// list clears the view.
void RefreshProblemsIndicator(db::Connection& connection) {
    const ProblemsIndicatorState state = ProblemsIndicator(connection);
    if (g_views.showState) g_views.showState(state);
    if (g_views.showStudioList)
        g_views.showStudioList(state.hasProblems ? StudioProblemsList(connection) : QStringList());
}

void RefreshProblemsIndicator() {
    db::Connection* connection = g_database ? g_database() : nullptr;
    if (connection) {
        RefreshProblemsIndicator(*connection);
        return;
    }
    // Without a connection only the caption is set here, and the other fields keep the initial
    // values of the struct.
    ProblemsIndicatorState state;
    state.lblProblemsCaption =
        LangText(QStringLiteral("Problems")) + ":" + LangText(QStringLiteral("No"));
    if (g_views.showState) g_views.showState(state);
    if (g_views.showStudioList) g_views.showStudioList({});
}

}  // namespace LoggingModuleStudio

// HasProblems also fills state.count, which the caption then uses. With pack texts equal to their
// keys, three problems give "Problems:Yes(3)" and none gives "Problems:No".
ProblemsIndicatorState ProblemsIndicator(db::Connection& connection) {
    ProblemsIndicatorState state;
    state.hasProblems = LoggingModuleStudio::HasProblems(connection, state.count);
    if (state.hasProblems) {
        state.lblProblemsCaption = LangText(QStringLiteral("Problems")) + ":" +
                                   LangText(QStringLiteral("Yes")) + "(" +
                                   QString::number(state.count) + ")";
        state.lblProblemsEnabled = true;
        state.cmdProblemsBackColor = kProblemsPresentColor;
    } else {
        state.lblProblemsCaption =
            LangText(QStringLiteral("Problems")) + ":" + LangText(QStringLiteral("No"));
        state.lblProblemsEnabled = false;
        state.cmdProblemsBackColor = kNoProblemsColor;
    }
    return state;
}

void setProblemsIndicatorViews(ProblemsIndicatorViews views) { g_views = std::move(views); }

// The provider is asked anew at each use and its answer is not stored, so it may return null at
// first and a connection later.
void setProblemsDatabase(ProblemsDatabaseProvider provider) { g_database = std::move(provider); }

}  // namespace brivon
