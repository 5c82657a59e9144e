// "Compare English With All Language Files" through the editor window, offscreen: the master of
// 1,600 keys (the built English pack cut to that size, 25 keys marked new) and five packs, each
// translated, with 50 keys missing, 20 extra keys, 10 duplicates and 30 "NOT DEFINED".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "companions/localizer/LocalizerModule.h"
#include "companions/localizer/frmLocalizator.h"
#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using namespace brivon;

std::unique_ptr<QTemporaryDir> g_dir;
constexpr int kKeys = 1600;
constexpr int kPacks = 5;

QString packs() { return g_dir->path() + QStringLiteral("/Language Packs/"); }

bool run(db::Connection& c, const QString& sql) {
    if (c.exec(sql)) return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(c.lastError()));
    return false;
}

bool makeMaster() {
    QDir().mkpath(packs());
    const QString master = packs() + QStringLiteral("English.bnl");
    if (!QFile::copy(QStringLiteral(BRIVON_DIST_DIR "/Language Packs/English.bnl"), master))
        return false;
    db::Connection c(QStringLiteral("bench-master"));
    if (!c.open(master)) return false;
    db::Transaction t(c);
    bool ok = true;
    // Exactly kKeys rows, however many the shipped pack holds.
    ok = ok &&
         run(c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < %1) INSERT INTO tblLanguageTable (fldControlName, "
                               "fldEnglishDescription, fldLocalLanguage) SELECT 'frmBench.k' || i, "
                               "'Text ' || i, 'Text ' || i FROM n")
                    .arg(kKeys));
    ok =
        ok && run(c, QStringLiteral("DELETE FROM tblLanguageTable WHERE rowid NOT IN (SELECT rowid "
                                    "FROM tblLanguageTable ORDER BY rowid LIMIT %1)")
                         .arg(kKeys));
    ok = ok &&
         run(c, QStringLiteral("UPDATE tblLanguageTable SET NewCaption = -1 WHERE rowid % 64 = 0"));
    return ok && t.commit();
}

bool makePacks() {
    for (int p = 1; p <= kPacks; ++p) {
        const QString path = packs() + QStringLiteral("Language%1.bnl").arg(p);
        QFile::remove(path);
        if (!QFile::copy(packs() + QStringLiteral("English.bnl"), path)) return false;
        db::Connection c(QStringLiteral("bench-pack"));
        if (!c.open(path)) return false;
        db::Transaction t(c);
        const bool ok =
            run(c, QStringLiteral("UPDATE tblLanguageTable SET NewCaption = 0, fldLocalLanguage = "
                                  "'Translated ' || rowid")) &&
            run(c, QStringLiteral("UPDATE tblLanguageTable SET fldLocalLanguage = 'NOT DEFINED' "
                                  "WHERE rowid % 53 = 1")) &&
            run(c, QStringLiteral("INSERT INTO tblLanguageTable (fldControlName, "
                                  "fldEnglishDescription, fldLocalLanguage) SELECT fldControlName, "
                                  "fldEnglishDescription, 'Duplicate' FROM tblLanguageTable WHERE "
                                  "rowid % 160 = 7")) &&
            run(c, QStringLiteral("DELETE FROM tblLanguageTable WHERE rowid % 32 = 3")) &&
            run(c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < 20) INSERT INTO tblLanguageTable (fldControlName, "
                                  "fldEnglishDescription, fldLocalLanguage) SELECT 'frmGone.k' || "
                                  "i, 'Old', 'Palio' FROM n"));
        if (!ok || !t.commit()) return false;
    }
    return true;
}

void BM_CompareAllLanguageFiles(benchmark::State& state) {
    localizer::SaveLocalizerSetting(localizer::kSectionLoadSettings, QStringLiteral("1"),
                                    packs() + QStringLiteral("English.bnl"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!makePacks()) {
            state.SkipWithError("cannot make the packs");
            break;
        }
        localizer::frmLocalizator window;
        state.ResumeTiming();
        window.CompareAll();
        state.PauseTiming();
        window.ExitLocalizer();
        // The figure only counts when every pack now holds exactly the master's keys.
        for (int p = 1; p <= kPacks; ++p) {
            db::Connection c(QStringLiteral("bench-check"));
            c.open(packs() + QStringLiteral("Language%1.bnl").arg(p));
            if (db::count(c, QStringLiteral("SELECT COUNT(DISTINCT fldControlName) + COUNT(*) FROM "
                                            "tblLanguageTable")) != 2 * kKeys)
                state.SkipWithError("a pack was not brought into line");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompareAllLanguageFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", (g_dir->path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    App::setPath(g_dir->path());
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgOk; });
    if (!makeMaster()) {
        std::fprintf(stderr, "cannot make the master pack\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setMessageBoxPresenter({});
    g_dir.reset();
    return 0;
}
