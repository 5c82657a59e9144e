#pragma once
// The central error reporter and the debug log. Every procedure's failure ends in ReportError as
// its description, "\r\n" and the procedure's location text ("in Brivon01_Studio.frmRDS.AddInsert
// "): the day's errors file always gets it, the debug file when the debug log is on, and the
// error window unless the user suppresses error messages. Nothing here fails or throws.
//
// Files: LogsPath + "Users & Security/" + "DD-MM-YY ERRORS.txt" (entry "hh:mm:ss > text") and
// program folder + "/Errors & Debug/DEBUG DD-MM-YY.txt" (line "HH:nn:ss:text"), each entry
// appended and the file closed again, in the system code page, ended by "\r\n".

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "core/StepGuard.h"
#include "core/VbError.h"

namespace brivon {

void ReportError(const QString& text) noexcept;
// One time-stamped line to the day's debug file, while LogDebugInfo and KeepBroadcastLog are on.
void SaveDEBUG(const QString& text) noexcept;

namespace LoggingModule {
// One time-stamped entry to the day's errors file, whatever the settings.
void SaveLogERROR(const QString& text) noexcept;
}  // namespace LoggingModule

// The error window (the shared dialogs set it): it adds the text to its list, selects it and
// shows itself without waiting. Called on the UI thread.
using ErrorWindowHandler = std::function<void(const QString& text)>;
void setErrorWindowHandler(ErrorWindowHandler handler);

// The log folder of the general properties as a folder of this machine, ending with "/"; the
// program folder's "Logs" folder while LogsPath names no usable folder path.
QString LogsFolder();
QString ErrorsFile(const QDate& day);
QString DebugFile(const QDate& day);

// The moment a log entry carries: now, truncated to the whole second, so that an entry's time
// and the day of the file it goes to are read once and always agree (23:59:59.6 is 23:59:59 of
// the old day, never 00:00:00).
QDateTime LogMoment();
// The entry time of a moment in a log's picture ("hh:nn:ss").
QString LogTimeText(const QDateTime& moment, const char* picture);

// Appends one entry and "\r\n" in the system code page, opening and closing the file. False with
// the reason in `error` when it could not be written.
bool AppendLogEntry(const QString& path, const QString& entry, QString* error = nullptr);

// Where skipped failures go: a Qt debug category, never the system's own files.
Q_DECLARE_LOGGING_CATEGORY(lcSkipped)

namespace detail {
void reportFailure(const QString& description, QAnyStringView location) noexcept;
void noteSkipped(const QString& description, QAnyStringView location) noexcept;
}  // namespace detail

// The error boundary of a procedure: runs `body`; a failure (VbError, std::exception, anything
// else) is reported as its description, "\r\n" and `location`, and the result is false.
//   guarded("in Brivon01_Studio.frmRDS.AddInsert ", [&] { ... });
template <class F>
bool guarded(QAnyStringView location, F&& body) noexcept {
    return runStep(location, std::forward<F>(body), detail::reportFailure);
}

// As guarded, for a body with a result: `fallback` when it failed.
template <class T, class F>
T guardedOr(QAnyStringView location, T fallback, F&& body) noexcept {
    return runStepOr(location, std::move(fallback), std::forward<F>(body), detail::reportFailure);
}

// Skip and go on: runs `body`; a failure ends the body only, is written with `location` to the
// lcSkipped debug category and goes no further, and the caller's next statement runs. For the
// statements whose failure the procedure ignores by design; everything else uses guarded.
//   skipOnError("frmLogIn.GetStations ", [&] { cboServers->clear(); });
template <class F>
bool skipOnError(QAnyStringView location, F&& body) noexcept {
    return runStep(location, std::forward<F>(body), detail::noteSkipped);
}

}  // namespace brivon
