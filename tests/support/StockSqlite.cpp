/*
 * Runs the sqlite3 command-line tool on a database file and collects its exit code and both
 * outputs. runStockSqlite() feeds the script through standard input; stockIntegrityCheck() builds
 * on it and folds every kind of failure into the one string it returns.
 */
#include "support/StockSqlite.h"

#include <QProcess>

namespace brivon::test {

QString stockSqlitePath() {
    const QString named = qEnvironmentVariable("BRIVON_STOCK_SQLITE3");
    return named.isEmpty() ? QStringLiteral("/usr/bin/sqlite3") : named;
}

StockSqliteRun runStockSqlite(const QString& database, const QString& script) {
    StockSqliteRun run;
    QProcess tool;
    // -batch: no prompts; without -bail every statement runs and its error is told.
    tool.start(stockSqlitePath(), {QStringLiteral("-batch"), database});
    if (!tool.waitForStarted(30000)) {
        run.errors = tool.errorString();
        return run;
    }
    run.started = true;
    tool.write(script.toUtf8());
    // The end of input is what makes sqlite3 exit; without it the wait below would run to its
    // limit.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished(5000);
        run.errors = QStringLiteral("sqlite3 did not finish");
        return run;
    }
    // A crash gives -1, as does a run that never started; `started` tells the two apart.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = QString::fromUtf8(tool.readAllStandardOutput());
    run.errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

std::string stockIntegrityCheck(const QString& database) {
    const StockSqliteRun run =
        runStockSqlite(database, QStringLiteral("PRAGMA integrity_check;\n"));
    if (!run.started) return (QStringLiteral("sqlite3 did not start: ") + run.errors).toStdString();
    // Any text on standard error counts as a failure, even with exit code 0.
    if (run.exitCode != 0 || !run.errors.isEmpty())
        return QStringLiteral("sqlite3 failed (%1): %2%3")
            .arg(run.exitCode)
            .arg(run.errors, run.output)
            .toStdString();
    return run.output.trimmed().toStdString();
}

}  // namespace brivon::test
