/*
 * Copies the shipped database into a temporary folder, fills the copy in one transaction and runs
 * the registered benchmarks against it. runStationBenchmarks drives this: it creates the Qt
 * application, sets the general defaults, has generateStation open MainConnection on the copy and
 * fill it, and only then starts the benchmarks. The bodies reach the data through MainConnection
 * and learn which break and campaign to ask for from the GeneratedStation their program owns.
 * timed measures by hand, so its benchmarks have to be registered with UseManualTime.
 */
#pragma once
// A generated commercials station on a copy of the shipped main database, opened as
// MainConnection: 1,000 campaigns of every basis and file order with 1-3 files each, programmed
// over a year in the shipped 48 breaks, and a year of play log (about 200,000 rows). The break at
// 08:00 on kBusyDay holds kBusyBreakSpots spots, most of them rotating.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/OleDate.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::bench {

inline const QDate kFirstDay(2011, 1, 3);  // a Monday
inline const QDate kBusyDay(2011, 6, 6);   // a Monday
constexpr int kCampaigns = 1000;
constexpr int kBusyBreakSpots = 20;
constexpr int kLogRows = 200000;

// Must outlive the use of MainConnection: destroying dir deletes the folder that holds the open
// database.
struct GeneratedStation {
    std::unique_ptr<QTemporaryDir> dir;
    // AUID of the 08:00 break; stays 0 if the shipped breaks have none at that time.
    qint64 busyBreak = 0;
    qint64 mostPlayedCampaign = 0;
};

// Returns false in every case, so that a caller can print the error and give up in one statement.
inline bool failed(const db::Query& q) {
    std::fprintf(stderr, "%s\n", qPrintable(q.error()));
    return false;
}

inline bool generateStation(GeneratedStation& station) {
    using namespace Commercials;
    // BRIVON_DIST_DIR has to be a string literal given by the build, since it is joined to the
    // path at compile time.
    const QString shipped = QStringLiteral(BRIVON_DIST_DIR "/Databases/BNTN2DB-V1.MDB");
    station.dir = std::make_unique<QTemporaryDir>();
    const QString path = station.dir->filePath(QStringLiteral("BNTN2DB-V1.MDB"));
    if (!QFile::copy(shipped, path)) {
        std::fprintf(stderr, "cannot copy %s (build the databases first)\n", qPrintable(shipped));
        return false;
    }
    if (!MainConnection().open(path)) return false;
    db::Connection& c = MainConnection();
    // The fixed seed repeats the same draws in each run, which keeps timings comparable. Adding,
    // removing or moving a draw changes all data generated after it.
    QRandomGenerator r(7);

    QList<qint64> breaks;
    {
        // The inner block ends this query before the transaction below begins.
        db::Query q(c,
                    QStringLiteral(
                        "SELECT AUID, fldComBreak FROM Com_BreakReference ORDER BY fldComBreak"));
        q.exec();
        while (q.next()) {
            breaks << q.integer("AUID");
            // An OLE date keeps the time of day as a fraction, 08:00 being 8/24 = 0.333..., so the
            // match is made on the converted time and not on the raw number.
            if (OleDate(q.number("fldComBreak")).time() == QTime(8, 0))
                station.busyBreak = q.integer("AUID");
        }
    }
    // Indexed below with i % 12 and r.bounded(12), so the length and those literals must change
    // together.
    const int priorities[] = {2, 6, 8, 10, 12, 14, 16, 17, 18, 20, 22, 24};

    // One transaction for all rows; committing each of the 200,000 log rows by itself would cost a
    // disk flush per row.
    db::Transaction t(c);
    db::Query campaign(
        c,
        QStringLiteral("INSERT INTO Com_List (fldTitle, fldClientRef, fldAddCompanyRef, fldStarts, "
                       "fldExpires, "
                       "fldStatus, fldBroadcastBasis, fldOrder, fldLastBroatcastFile, fldCategory, "
                       "fldOccupation, "
                       "fldNumberOfSpots) VALUES (:t, 1, 1, :s, :e, :st, :b, :o, 0, :c, :oc, 0)"));
    // :d is bound once and used twice, which puts the mix position at the very end of the file.
    db::Query file(
        c, QStringLiteral(
               "INSERT INTO Com_Files (fldReferencedCom, fldComTitle, fldAlias, fldFilename, "
               "fldDuration, "
               "fldStartPOS, fldMixPos, fldVolume) VALUES (:c, :t, :a, :f, :d, 0, :d, 100)"));
    db::Query time(
        c, QStringLiteral(
               "INSERT INTO Com_ComTimes (ComID, FileID, TimeRef, DateRef, DayRef, PriorityRef, "
               "IfBroadcasted, fldEnabled, fldDiduzudovoPriority) VALUES (:c, :f, :b, :d, 0, :p, "
               "0, 0, :o)"));
    db::Query log(
        c, QStringLiteral(
               "INSERT INTO Com_SpotLog (fldSpotFileRef, fldActualPlayTime) VALUES (:f, :t)"));

    const double first = OleDate::fromDate(kFirstDay).value();
    const double busy = OleDate::fromDate(kBusyDay).value();
    // Kept in order of insertion: the first three entries are campaign 0's files, which the play
    // log relies on.
    QList<qint64> allFiles;
    QList<int> filesPerCampaign;
    for (int i = 0; i < kCampaigns; ++i) {
        const bool busyOne = i < kBusyBreakSpots;
        // The busy campaigns alternate by index: even ones are weekly with order 1, odd ones by
        // dates with order 2. Campaign 4 is thus weekly with order 1 and campaign 5 by dates with
        // order 2.
        const int basis = busyOne ? (i % 2 == 0 ? kBasisWeekly : kBasisByDates) : int(r.bounded(3));
        const int order = basis == kBasisDiduzudovo ? 0 : (busyOne ? 1 + i % 2 : int(r.bounded(3)));
        const double starts = first + r.bounded(300);
        // Busy campaigns never expire; the others last 30 to 229 days.
        const double expires = busyOne ? kNeverDate : starts + 30 + r.bounded(200);
        const int status =
            busyOne ? kStatusActive : (r.bounded(10) < 8 ? kStatusActive : int(r.bounded(4)));
        if (!campaign.exec({{"t", QStringLiteral("Campaign %1").arg(i)},
                            {"s", starts},
                            {"e", expires},
                            {"st", status},
                            {"b", basis},
                            {"o", order},
                            {"c", 1 + int(r.bounded(6))},
                            {"oc", 1 + int(r.bounded(10))}}))
            return failed(campaign);
        const qint64 id = campaign.lastInsertId();
        // Three files give each busy campaign something to rotate; the others get one to three.
        const int n = busyOne ? 3 : 1 + int(r.bounded(3));
        QList<qint64> files;
        for (int k = 0; k < n; ++k) {
            // Durations run from 15 to 60 seconds, as bounded(46) yields 0 to 45.
            if (!file.exec({{"c", id},
                            {"t", QStringLiteral("Campaign %1").arg(i)},
                            {"a", QStringLiteral("C%1-%2").arg(i).arg(k)},
                            {"f", QStringLiteral("/spots/c%1-%2.mp3").arg(i).arg(k)},
                            {"d", 15.0 + r.bounded(46)}}))
                return failed(file);
            files << file.lastInsertId();
            allFiles << file.lastInsertId();
        }
        filesPerCampaign << n;
        // Programs a randomly chosen file of the current campaign. It captures id, files and n by
        // reference, so it is valid only within this pass of the loop.
        auto programRow = [&](qint64 breakId, double dateRef, int priority, int didu) {
            return time.exec({{"c", id},
                              {"f", files[int(r.bounded(n))]},
                              {"b", breakId},
                              {"d", dateRef},
                              {"p", priority},
                              {"o", didu}});
        };
        // One certain row in the busy break for each of the first 20 campaigns; the random rows
        // below may land there too. Priorities wrap, so campaign 12 has the same one as campaign
        // 0.
        if (busyOne) {
            const double dateRef = basis == kBasisWeekly ? weeklyDateRef(1).value() : busy;
            if (!programRow(station.busyBreak, dateRef, priorities[i % 12], i)) return failed(time);
        }
        // Weekly campaigns get 12 rows, the others 60. Dated rows reach up to 364 days past the
        // start, so some fall after the campaign has expired.
        if (basis == kBasisWeekly) {
            // A few breaks on a few weekdays.
            for (int k = 0; k < 12; ++k)
                if (!programRow(breaks[r.bounded(int(breaks.size()))],
                                weeklyDateRef(1 + int(r.bounded(7))).value(),
                                priorities[r.bounded(12)], 0))
                    return failed(time);
        } else {
            // Dated rows over the campaign's time.
            for (int k = 0; k < 60; ++k)
                if (!programRow(breaks[r.bounded(int(breaks.size()))], starts + r.bounded(365),
                                basis == kBasisDiduzudovo ? 17 : priorities[r.bounded(12)], k))
                    return failed(time);
        }
    }
    // A year of plays; campaign 0's files are played most.
    for (int i = 0; i < kLogRows; ++i) {
        // One play in eight goes to campaign 0, about 25,000 of the 200,000, besides its small
        // share of the rest.
        const qint64 f = r.bounded(8) == 0 ? allFiles[int(r.bounded(3))]
                                           : allFiles[r.bounded(int(allFiles.size()))];
        // A random second of the year turned into days: 129,600 s is 1.5, noon on the second day.
        // Dividing by 86400.0 keeps the fraction.
        if (!log.exec({{"f", f}, {"t", first + r.bounded(365 * 86400) / 86400.0}}))
            return failed(log);
    }
    if (!t.commit()) return false;
    // Campaign 0 was inserted first, so the lowest AUID is taken as its own; this holds while the
    // shipped Com_List brings no earlier row.
    db::Query most(c, QStringLiteral("SELECT MIN(AUID) FROM Com_List"));
    most.exec();
    if (most.next()) station.mostPlayedCampaign = most.value(0).toLongLong();
    return true;
}

// Times each run of `body` by hand (its wall time), and reports the worst run and the count the
// last run returned under `countName`.
template <class Body>
void timed(benchmark::State& state, const char* countName, Body&& body) {
    double worst = 0;
    int count = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        count = body();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Google Benchmark uses this time only under UseManualTime.
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters[countName] = count;
    state.counters["worst_ms"] = worst * 1000;
}

// The benches' main: the station generated once, then the registered benchmarks.
inline int runStationBenchmarks(int argc, char** argv, GeneratedStation& station) {
    // No display is needed: the benches open no window on screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin in this constructor, so the variable has to be set before it.
    // The constructor also removes Qt's own options from argc and argv before Google Benchmark
    // parses them.
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    // Set after the defaults, so that it stands whatever they put there.
    GenProperties.LogDebugInfo = 0;
    if (!generateStation(station)) return 1;
    // The result is dropped; the call needs the open station and falls outside the timed
    // iterations.
    SPOTS_DataModule::GetDefaultCategory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed here because the station, and with it the folder, is destroyed later by its owner.
    MainConnection().close();
    return 0;
}

}  // namespace brivon::bench
