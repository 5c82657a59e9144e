// Figures of the imports. cue_scan: the auto-cue scan of a 5-minute 192 kbit/s MP3 (pink noise,
// which decodes like music, after a second of silence and before two): the first scan of a file
// (its exact length measured too), a second scan of the same file, and a scan with the tempo
// measurement. file_search: the import's search of 5,000 files in 50 folders, each looked up
// among 100,000 songs. copy_tn1_table: the previous-version import's copy of 100,000 songs from
// an SQLite source into the emptied songs table. confirmer: the audio files confirmer's sweep of
// 100,000 songs whose files are all missing, with "Do nothing", in its shown window. reset_songs:
// the songs area's reset of a database of 100,000 songs (lookups cleared and the defaults written
// again). make_new_path: the file path change of 100,000 songs' names, saved in one transaction.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchSongs.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "import/frmAudioFileImport_2_FileSelector.h"
#include "import/frmAudioFileImport_4_Importer.h"
#include "import/frmAudioFileImport_Cue.h"
#include "import/ImportDatabases.h"
#include "import/frmAudioFilesConfirmer.h"
#include "import/frmGen_ChangeFilePaths.h"
#include "platform/db/Query.h"
#include "platform/db/SourceDatabase.h"
#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"
#include "support/JetWriter.h"
#include "import/ImportBrivon2.h"

using namespace brivon;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& longFile() {
    static const QString path = [] {
        test::AudioSpec spec;
        spec.seconds = 300;
        spec.pinkNoise = true;
        spec.leadSilence = 1;
        spec.tailSilence = 2;
        spec.bitrateKbps = 192;
        return test::GeneratedAudio::make(folder().path(), "long.mp3", test::AudioFormat::Mp3,
                                          spec);
    }();
    return path;
}

void scan(benchmark::State& state, const QString& file, qint16 bpmIn) {
    float start = 0, mix = 0, length = 0;
    qint16 bpm = bpmIn;
    const qint16 code = frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, 1);
    if (code != 0) state.SkipWithError("the scan failed");
    state.counters["start_s"] = start;
    state.counters["mix_s"] = mix;
    if (bpmIn == -1) state.counters["bpm"] = bpm;
}

// Each round scans a copy the engine has not seen, so that its exact length is measured again:
// a new name in every round of every repetition (a copy onto a name already there would fail and
// leave the file the engine measured before).
void BM_CueScanFirstTime(benchmark::State& state) {
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = folder().filePath(QStringLiteral("first%1.mp3").arg(++round));
        if (!QFile::copy(longFile(), copy)) state.SkipWithError("the copy failed");
        state.ResumeTiming();
        scan(state, copy, 0);
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

void BM_CueScanAgain(benchmark::State& state) {
    scan(state, longFile(), 0);  // the length is known from here on
    for (auto _ : state) scan(state, longFile(), 0);
}

void BM_CueScanWithTempo(benchmark::State& state) {
    for (auto _ : state) scan(state, longFile(), -1);
}

// The station: 100,000 songs, of which 500 are files of the searched tree (so they are left
// out), and 5,000 files in 50 folders.
QString searchRoot() {
    static const QString root = []() -> QString {
        App::setPath(folder().path());
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 1;
        setErrorWindowHandler([](const QString&) {});
        setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
        const QString db = bench::CopyShippedMainDatabase(folder(), true);
        if (db.isEmpty() || !MainConnection().open(db)) return {};
        if (!bench::FillBenchSongs(MainConnection())) return {};
        const QString tree = folder().filePath(QStringLiteral("library"));
        for (int f = 0; f < 50; ++f) {
            const QString sub = tree + QStringLiteral("/Folder %1").arg(f);
            QDir().mkpath(sub);
            for (int i = 0; i < 100; ++i) {
                const QString path = sub + QStringLiteral("/Artist %1 - Song %2.mp3").arg(f).arg(i);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly)) return {};
                if (i % 10 == 0) {
                    db::Query q(
                        MainConnection(),
                        QStringLiteral("UPDATE snDatabase SET fldFilename = :f WHERE AUID = :a"));
                    q.exec({{QStringLiteral(":f"), ServerFile(path)},
                            {QStringLiteral(":a"), f * 100 + i + 1}});
                }
            }
        }
        return tree;
    }();
    return root;
}

void BM_FileSearch(benchmark::State& state) {
    const QString root = searchRoot();
    if (root.isEmpty()) {
        state.SkipWithError("the station could not be made");
        return;
    }
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    for (auto _ : state) selector->SearchForNewFiles(root, true, 1);
    state.counters["new_files"] = double(frmAudioFileImport_4_Importer::ImportFileList().size());
}

// A fresh copy of the shipped database with the 100,000 bench songs, opened as the main database
// in its own folder; false when it could not be made.
bool freshStation(std::unique_ptr<QTemporaryDir>& dir) {
    if (searchRoot().isEmpty()) return false;  // the program's settings, made once
    dir = std::make_unique<QTemporaryDir>();
    MainConnection().close();
    const QString db = bench::CopyShippedMainDatabase(*dir, true);
    return !db.isEmpty() && MainConnection().open(db) && bench::FillBenchSongs(MainConnection());
}

void BM_Confirmer(benchmark::State& state) {
    std::unique_ptr<QTemporaryDir> dir;
    if (!freshStation(dir)) {
        state.SkipWithError("the station could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new frmAudioFilesConfirmer();
        w->tickAreas(QStringLiteral("SONGS"));
        w->show();
        QApplication::processEvents();
        state.ResumeTiming();
        w->startSweep();
        state.PauseTiming();
        state.counters["missing"] = w->MissingCount;
        state.counters["list_lines"] = w->List2->count();
        delete w;
        state.ResumeTiming();
    }
}

void BM_ResetSongs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> dir;
        if (!freshStation(dir)) {
            state.SkipWithError("the station could not be made");
            return;
        }
        state.ResumeTiming();
        const bool done = ImportDatabases::ClearSongsDatabase(true, true);
        state.PauseTiming();
        if (!done) state.SkipWithError("the reset failed");
        MainConnection().close();
        state.ResumeTiming();
    }
}

void BM_MakeNewPath(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> dir;
        if (!freshStation(dir)) {
            state.SkipWithError("the station could not be made");
            return;
        }
        frmGen_ChangeFilePaths* w = frmGen_ChangeFilePaths::instance();
        w->txtPathFrom->setText(QStringLiteral("/music/"));
        w->txtPathTo->setText(QStringLiteral("/srv/audio/"));
        state.ResumeTiming();
        const int saved = w->MakeNewPath(1);
        state.PauseTiming();
        state.counters["rows_saved"] = saved;
        MainConnection().close();
        state.ResumeTiming();
    }
}

// An earlier install's main database with the bench songs, as the import finds it; the time its
// rows took to write in one transaction is the floor the copy is compared with.
double g_fillSeconds = 0;

QString copySource() {
    static QTemporaryDir dir;
    static const QString path = []() -> QString {
        const QString file = bench::CopyShippedMainDatabase(dir);
        if (file.isEmpty()) return {};
        db::Connection c(QStringLiteral("source"));
        QElapsedTimer clock;
        clock.start();
        if (!c.open(file) || !bench::FillBenchSongs(c)) return {};
        g_fillSeconds = double(clock.elapsed()) / 1000.0;
        return file;
    }();
    return path;
}

void BM_CopyTN1Table(benchmark::State& state) {
    const QString source = copySource();
    if (searchRoot().isEmpty() || source.isEmpty() ||
        !ImportDatabases::SourceConnection().open(source)) {
        state.SkipWithError("the station or the source could not be made");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainConnection().exec(QStringLiteral("DELETE FROM snDatabase"));
        QElapsedTimer took;
        took.start();
        state.ResumeTiming();
        if (ImportDatabases::CopyTN1Table(QStringLiteral("snDatabase"), QStringLiteral("Song")) !=
            ImportDatabases::kCopyDone)
            state.SkipWithError("the copy failed");
        state.PauseTiming();
        worst = std::max(worst, double(took.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["fill_s"] = g_fillSeconds;
    state.counters["rows"] =
        double(db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase")));
    ImportDatabases::SourceConnection().close();
}

BENCHMARK(BM_FileSearch)->Name("file_search")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyTN1Table)->Name("copy_tn1_table")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Confirmer)->Name("confirmer")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResetSongs)->Name("reset_songs")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MakeNewPath)->Name("make_new_path")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CueScanFirstTime)
    ->Name("cue_scan/first")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CueScanAgain)->Name("cue_scan/again")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CueScanWithTempo)
    ->Name("cue_scan/tempo")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// --- old_songs: the second generation's songs ----------------------------------------------
// The second generation's import of 10,000 songs from a Jet "Songs.mdb" into a fresh station,
// thorough check off.

constexpr int kOldSongs = 10000;

// A second-generation folder whose "Songs.mdb" holds 10,000 songs of 1,000 artists in 20
// categories, every column filled as that generation filled it.
QString oldSongsFolder() {
    static QTemporaryDir dir;
    static const QString path = []() -> QString {
        test::JetWriter w;
        const QList<test::JetColumn> columns = {
            {QStringLiteral("AUID"), test::JetType::Long},
            {QStringLiteral("name"), test::JetType::Text, 50},
            {QStringLiteral("Surname"), test::JetType::Text, 50},
            {QStringLiteral("title"), test::JetType::Text, 100},
            {QStringLiteral("1STMUSICTYPE"), test::JetType::Text, 50},
            {QStringLiteral("2NDMUSICTYPE"), test::JetType::Text, 50},
            {QStringLiteral("Dating"), test::JetType::Text, 50},
            {QStringLiteral("4THMUSICTYPE"), test::JetType::Text, 50},
            {QStringLiteral("Vote"), test::JetType::Integer},
            {QStringLiteral("VoteCount"), test::JetType::Text, 20},
            {QStringLiteral("Enabled"), test::JetType::YesNo},
            {QStringLiteral("fldFrozen"), test::JetType::YesNo},
            {QStringLiteral("filename"), test::JetType::Text, 255},
            {QStringLiteral("Duration"), test::JetType::Double},
            {QStringLiteral("mixtime"), test::JetType::Double},
            {QStringLiteral("CutIn"), test::JetType::Double},
            {QStringLiteral("Intro"), test::JetType::Double},
            {QStringLiteral("QuickFadeOut"), test::JetType::YesNo},
            {QStringLiteral("DateAdded"), test::JetType::DateTime},
            {QStringLiteral("album"), test::JetType::Text, 50},
            {QStringLiteral("fldInfo"), test::JetType::Memo},
        };
        if (!w.addTable(QStringLiteral("SONGS"), columns)) return {};
        for (int i = 1; i <= kOldSongs; ++i) {
            const double length = 150 + i % 120;
            if (!w.addRow(QStringLiteral("SONGS"),
                          {i,
                           QStringLiteral("Artist %1").arg(i % 1000),
                           QStringLiteral("Surname %1").arg(i % 1000),
                           QStringLiteral("Old song %1").arg(i),
                           QStringLiteral("Category %1").arg(i % 20),
                           QStringLiteral("Category %1").arg((i + 7) % 20),
                           QStringLiteral("%1s").arg(60 + 10 * (i % 5)),
                           QStringLiteral("Tempo %1").arg(i % 4),
                           i % 10,
                           QString::number(i % 50),
                           i % 9 != 0,
                           i % 13 == 0,
                           QStringLiteral("D:\\Music\\Old song %1.mp3").arg(i),
                           length,
                           length - 2.25,
                           0.75,
                           12.5,
                           i % 3 == 0,
                           37000.0 + i % 2000,
                           QStringLiteral("Album %1").arg(i % 300),
                           QStringLiteral("Imported notes of song %1").arg(i)}))
                return {};
        }
        QString error;
        if (!w.write(dir.filePath(QStringLiteral("Songs.mdb")), &error)) {
            std::fprintf(stderr, "old_songs: %s\n", error.toLocal8Bit().constData());
            return {};
        }
        return dir.path();
    }();
    return path;
}

void BM_OldSongs(benchmark::State& state) {
    const QString old = oldSongsFolder();
    if (searchRoot().isEmpty() || old.isEmpty()) {
        state.SkipWithError("the station or the old songs could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        MainConnection().close();
        const QString db = bench::CopyShippedMainDatabase(*dir, true);
        if (db.isEmpty() || !MainConnection().open(db)) {
            state.SkipWithError("the station could not be made");
            return;
        }
        ImportDatabases::AreaSongs = 1;
        ImportDatabases::ReplaceDatabases = 0;
        state.ResumeTiming();
        const bool failed = ImportDatabases::ImportBrivon2Databases(old);
        state.PauseTiming();
        if (failed) state.SkipWithError("the import failed");
        state.counters["songs"] = double(db::count(
            MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldCodeString "
                                             "LIKE 'BN2DBid=%'")));
        MainConnection().close();
        state.ResumeTiming();
    }
    ImportDatabases::AreaSongs = 0;
}

BENCHMARK(BM_OldSongs)->Name("old_songs")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The confirmer's window needs a screen; without a display the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (longFile().isEmpty()) {
        std::fprintf(stderr, "the bench file could not be written\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sound::Engine::shutdownAll();
    return 0;
}
