#pragma once
// The studio's dated text logs and the problems table.
//
// Text logs: LogsPath + folder + "/" + "YY-MM-DD.txt", entry "hh:mm:ss text", written only while
// KeepBroadcastLog is on; each entry is appended and the file closed again. A failed write is
// reported once per file (until a write to it succeeds again).
//
// Problems: rows of tblErrors in the station's main database, numbered 1, 2, 3 ... by fldCount,
// and the indicator of the control panel and the studio window, which shows whether rows exist
// and lists the seven newest. UI thread only.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace brivon::db {
class Connection;
}

namespace brivon {

namespace LoggingModuleStudio {

void SaveMainLog(const QString& text);
// The as-played logs pass "Music", "Jingles", "Spots", "Events" and "Sweepers & VoiceTracks".
void SaveLogToFolder(const QString& folder, const QString& text);
// The as-played entries carry the moment their item sounded (to the whole second), not the moment
// they are written: a line kept for a full disk or written after a crash keeps its time.
void SaveMainLog(const QString& text, const QDateTime& at);
void SaveLogToFolder(const QString& folder, const QString& text, const QDateTime& at);
// The same under a station's own logs folder (ending in "/"; empty: the program's LogsPath).
void SaveLogToFolder(const QString& logsFolder, const QString& folder, const QString& text,
                     const QDateTime& at);
// While one lives (UI thread), an as-played entry already in its file is not written again: the
// logs of an item that sounded before a crash are completed without doubling what got there.
class CompletingLogs {
public:
    CompletingLogs();
    ~CompletingLogs();
    CompletingLogs(const CompletingLogs&) = delete;
    CompletingLogs& operator=(const CompletingLogs&) = delete;
    static bool active();
};
// The users-and-security log: presenter's actions, exits, clearing of the problems list.
void SaveLogERROR(const QString& text);

// The day's file of a log folder.
QString LogFile(const QString& folder, const QDate& day);
QString LogFile(const QString& logsFolder, const QString& folder, const QDate& day);
// One entry of an as-played log file, whole or not at all. An entry that finds no room (a full
// disk) is kept, with those after it, and written in order when the file takes a line again;
// each episode is reported once (`location` names the caller) with one problem row. A file that
// cannot be opened at all (its folder missing) is reported once too, unless `quietWhenMissing`.
void AppendKeptLogEntry(const QString& path, const QString& entry, const char* location,
                        bool quietWhenMissing = false);

// Records one problem and refreshes the indicator. A database failure is raised (VbError) to the
// caller's boundary and leaves no row; but a database that another computer holds for longer than
// the busy wait keeps the problem: it goes to the errors file at once and its row (with the time
// it happened) is written at the next chance, before any newer one.
void AddProblem(const QString& title, const QString& description, qint16 priority);
void AddProblem(db::Connection& connection, const QString& title, const QString& description,
                qint16 priority);
// Puts `extended` in place of the description of the newest row (or kept problem) that has this
// title and description: a fault that grows says all of it in one row. A row no longer there
// gets a new one. Failures as for AddProblem.
void ExtendProblem(const QString& title, const QString& description, const QString& extended,
                   qint16 priority);
// A problem that may come before the station's database is open (the properties read at
// start-up): its row is written at once when the database is connected, else kept for it.
void AddProblemWhenConnected(const QString& title, const QString& description, qint16 priority);
// Writes the kept problems, oldest first, until the database is busy again; how many were written.
// The control panel calls it once a minute while the database answers; the station connection
// once the database is open.
int WriteKeptProblems();
int WriteKeptProblems(db::Connection& connection);
int KeptProblemCount();
void ForgetKeptProblems();  // tests
// True and the row count when the table holds rows; false and 0 otherwise or on a failure.
bool HasProblems(int& count);
bool HasProblems(db::Connection& connection, int& count);
// The studio list's entries: the seven highest-numbered rows (and rows tied with the seventh),
// newest first, each "HH:MM - title". Empty on a failure.
QStringList StudioProblemsList(db::Connection& connection);
void FillStudioProblemsList();
void RefreshProblemsIndicator();
void RefreshProblemsIndicator(db::Connection& connection);

}  // namespace LoggingModuleStudio

using LoggingModuleStudio::AddProblem;
using LoggingModuleStudio::FillStudioProblemsList;
using LoggingModuleStudio::HasProblems;
using LoggingModuleStudio::RefreshProblemsIndicator;
using LoggingModuleStudio::SaveLogToFolder;
using LoggingModuleStudio::SaveMainLog;
using LoggingModuleStudio::WriteKeptProblems;

// The problems button's colours (0x00BBGGRR).
inline constexpr quint32 kProblemsPresentColor = 0x6766CC;
inline constexpr quint32 kNoProblemsColor = 0xC0C0C0;

// What the indicator shows; the windows that own the controls apply it.
struct ProblemsIndicatorState {
    bool hasProblems = false;
    int count = 0;
    QString lblProblemsCaption;  // "Problems:Yes(3)" / "Problems:No" in the pack's words
    bool lblProblemsEnabled = false;
    quint32 cmdProblemsBackColor = kNoProblemsColor;
};
ProblemsIndicatorState ProblemsIndicator(db::Connection& connection);

// The windows that show the indicator register here: the control panel its label, the studio its
// button colour and list. An empty function unregisters.
struct ProblemsIndicatorViews {
    std::function<void(const ProblemsIndicatorState&)> showState;
    std::function<void(const QStringList& entries)> showStudioList;
};
void setProblemsIndicatorViews(ProblemsIndicatorViews views);

// The database of the problems table: the station's main connection, wired in by the program's
// entry point (the connections live above this area).
using ProblemsDatabaseProvider = std::function<db::Connection*()>;
void setProblemsDatabase(ProblemsDatabaseProvider provider);

}  // namespace brivon
