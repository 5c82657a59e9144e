/*
 * Builds test stations: one function runs the demo script on a throwaway program folder, the other
 * adds commercial breaks and two spots to a station's database. AddSpotBreaks works inside one
 * transaction and writes its audio files as it goes. Its SQL failures don't stop it at once; they
 * gather in *error, which decides at the end between commit and rollback.
 */
#include "support/DemoStation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "platform/OleDate.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {

bool LayOutDemoStation(const QString& mainDatabase, const QString& demoFolder,
                       const QString& makeDemo, const QString& rowsTool, QString* error) {
    // The caller may pass a null error here, unlike in AddSpotBreaks, which writes through the
    // pointer unchecked.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // Removed with its contents on return. The process below is declared later and so destroyed
    // first, which ends a script that is still running before its folder goes.
    QTemporaryDir dist;
    if (!dist.isValid()) return fail(QStringLiteral("no temporary folder"));
    if (!QDir().mkpath(dist.path() + QStringLiteral("/Databases")))
        return fail(QStringLiteral("cannot make ") + dist.path() + QStringLiteral("/Databases"));
    if (!QFile::copy(mainDatabase, dist.path() + QStringLiteral("/Databases/BNTN2DB-V1.MDB")))
        return fail(QStringLiteral("cannot copy ") + mainDatabase);
    QProcess script;
    // Standard error joins standard output, so the readAll below returns the script's complaints
    // too.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(makeDemo, {QStringLiteral("--dist"), dist.path(), QStringLiteral("--demo"),
                            demoFolder, QStringLiteral("--rows-tool"), rowsTool});
    // Also false when the script could not be started, so that case gives the same message.
    if (!script.waitForFinished(120000)) return fail(makeDemo + QStringLiteral(" did not finish"));
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return fail(QString::fromLocal8Bit(script.readAll()));
    return true;
}

bool AddSpotBreaks(const QString& database, const QString& audioFolder, int days, QString* error) {
    error->clear();
    db::Connection c(QStringLiteral("SpotBreaks"));
    if (!c.open(database)) {
        *error = QStringLiteral("the main database did not open");
        return false;
    }
    // Runs one statement and returns the new row's id, or -1 on failure. A later success leaves
    // *error as it is, so an earlier failure is still seen at the end.
    auto run = [&](const QString& sql, const db::Fields& values = {}) {
        db::Query q(c);
        if (!q.prepare(sql) || !q.exec(values)) {
            *error = q.error();
            return qint64(-1);
        }
        return q.lastInsertId();
    };
    run(QStringLiteral("BEGIN"));
    // Times are fractions of a day and 1/96 is a quarter of an hour. The odd quarters fill the
    // gaps between the half hours: k = 0 gives 1/96 (00:15), k = 1 gives 3/96 (00:45) and k = 47
    // gives 95/96 (23:45).
    for (int k = 0; k < 48; ++k)
        run(QStringLiteral("INSERT INTO Com_BreakReference (fldComBreak, fldPacketPosition) "
                           "VALUES (:t, 1)"),
            {{QStringLiteral(":t"), (2.0 * k + 1) / 96.0}});
    const QDate today = Clock::now().date();
    const double first = OleDate::fromDate(today.addDays(-1)).value();
    // Both ends are included in the day loop below, so days = 1 covers five dates, from yesterday
    // to three days ahead.
    const double last = OleDate::fromDate(today.addDays(days + 2)).value();
    const QString& audio = audioFolder;
    QList<std::pair<qint64, qint64>> spots;  // campaign, file
    const struct {
        const char* title;
        double hz;
        int priority;
    } kSpots[] = {{"Acme Bakery", 1200, 14}, {"Borealis Tyres", 1500, 16}};
    for (const auto& spot : kSpots) {
        const QString name = QString::fromLatin1(spot.title) + QStringLiteral(".wav");
        AudioSpec tone;
        // Must agree with the duration of 12 and the mix position of 11.5 written as literals in
        // the Com_Files row.
        tone.seconds = 12;
        tone.frequency = spot.hz;
        if (GeneratedAudio::make(audio, name, AudioFormat::Wav, tone).isEmpty()) {
            *error = QStringLiteral("the spot audio could not be written");
            return false;
        }
        const qint64 campaign = run(
            QStringLiteral("INSERT INTO Com_List (fldTitle, fldStatus, fldBroadcastBasis, "
                           "fldOrder, fldCategory, fldOccupation, fldClientRef, fldAddCompanyRef, "
                           "fldStarts, fldExpires, fldLastBroatcastFile) VALUES (:t, 1, 0, 0, 1, "
                           "1, 1, 1, :a, :b, 0)"),
            {{QStringLiteral(":t"), QString::fromLatin1(spot.title)},
             {QStringLiteral(":a"), first},
             {QStringLiteral(":b"), last}});
        const qint64 file = run(
            QStringLiteral("INSERT INTO Com_Files (fldReferencedCom, fldComTitle, fldAlias, "
                           "fldFilename, fldDuration, fldStartPOS, fldMixPos, fldFadePOS, "
                           "fldFadeDUR, fldVolume, fldVariedTime) VALUES (:c, :t, :a, :f, 12, 0, "
                           "11.5, 0, -1, 100, 0)"),
            {{QStringLiteral(":c"), campaign},
             {QStringLiteral(":t"), QString::fromLatin1(spot.title)},
             {QStringLiteral(":a"), QString::fromLatin1(spot.title) + QStringLiteral(" 12s")},
             {QStringLiteral(":f"), name}});
        spots.append({campaign, file});
        // Whole days are whole numbers in an OLE date, so stepping by 1 is exact. Each statement
        // adds one row per break in Com_BreakReference, which is why the new breaks have to be
        // inserted before this loop.
        for (double day = first; day <= last; day += 1)
            run(QStringLiteral("INSERT INTO Com_ComTimes (ComID, FileID, TimeRef, DateRef, "
                               "PriorityRef, IfBroadcasted, fldDiduzudovoPriority) SELECT :c, :f, "
                               "AUID, :d, :p, 0, 0 FROM Com_BreakReference"),
                {{QStringLiteral(":c"), campaign},
                 {QStringLiteral(":f"), file},
                 {QStringLiteral(":d"), day},
                 {QStringLiteral(":p"), spot.priority}});
    }
    const bool ok = error->isEmpty();
    run(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    c.close();
    return ok;
}

}  // namespace brivon::test
