// The playlist import over 100,000 songs: a scheduler's log of 24 hours of 15 songs each, read by
// the import window and stored as 24 playlists (codes matched one by one, each hour in one
// transaction).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "playlists/import/frmPlaylistImport.h"

namespace {

using namespace brivon;
using playlists::frmPlaylistImport;

// Builds a temporary copy of the main database and a log that matches it, then times the import
// window reading that log. prepare() must succeed first: it opens MainConnection(), gives the
// songs their codes and leaves the log's path in g_log, which the benchmark puts into the window.
// g_dir owns the folder that holds both database and log, so it has to outlive the window and the
// connections.
std::unique_ptr<QTemporaryDir> g_dir;
QString g_log;

bool prepare() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection())) return false;
    // Every song gets its scheduler code.
    db::Query codes(MainConnection(), QStringLiteral("UPDATE snDatabase SET fldDiduzudovoCode = 'C' || AUID"));
    if (!codes.exec()) return false;
    db::Query ids(MainConnection(), QStringLiteral("SELECT AUID FROM snDatabase"));
    QList<qint64> songs;
    if (!ids.exec()) return false;
    while (ids.next()) songs << ids.integer(QStringLiteral("AUID"));
    if (songs.isEmpty()) return false;
    // The fixed seed draws the same positions in the song list on every run, so timings can be
    // compared; a song may be drawn more than once.
    QRandomGenerator random(7);
    QByteArray text = "# 24 hours of the bench station\r\n";
    for (int hour = 0; hour < 24; ++hour) {
        text += QStringLiteral("31/12/2009 %1\r\n").arg(hour, 2, 10, QLatin1Char('0')).toLatin1();
        for (int i = 0; i < 15; ++i) {
            // The code must equal what the UPDATE stored: AUID 123 gives C123, padded below with
            // five spaces to nine characters. leftJustified does not cut, so a longer code would
            // stay whole.
            const QString code = QStringLiteral("C") + QString::number(songs[int(random.bounded(qsizetype(songs.size())))]);
            text += (code.leftJustified(9, QLatin1Char(' ')) + QStringLiteral("Artist - Title of the song   03:30\r\n"))
                        .toLatin1();
        }
        text += "END OF HOUR PLAYLIST\r\n";
    }
    g_log = g_dir->filePath(QStringLiteral("311209.txt"));
    QFile f(g_log);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text);
    return true;
}

void BM_ImportDayOfCodes(benchmark::State& state) {
    frmPlaylistImport* w = frmPlaylistImport::instance();
    w->cboImportType->setCurrentIndex(playlists::kCodeLog);
    w->chkAnalyzePlaylist->setChecked(false);
    w->txtFilename->setText(g_log);
    for (auto _ : state) {
        w->StartImport();
        // A partial import would pass for a fast one, so a round with a missing hour or a listed
        // error ends the benchmark. SkipWithError does not leave the loop by itself, hence the
        // break.
        if (w->LastImported.size() != 24 || w->lstImportErrors->count() != 0) {
            state.SkipWithError("the day was not stored whole");
            break;
        }
    }
    state.counters["playlists"] = double(w->LastImported.size());
}

BENCHMARK(BM_ImportDayOfCodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    setLocalDefaults(LocalProperties);
    benchmark::Initialize(&argc, argv);
    if (!prepare()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes while the application and the connections still exist, and the connections
    // close before g_dir removes the database file.
    delete frmPlaylistImport::instance();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
