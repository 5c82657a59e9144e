// Packs on their files: what opening a pack cleans, how a pack is brought into line with the
// English master, and how a pack is compacted without ever being put at risk.

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <csignal>

#include "companions/localizer/LanguagePack.h"
#include "companions/localizer/LocalizerFixture.h"
#include "companions/localizer/PackComparison.h"
#include "platform/db/Transaction.h"
#include "support/StockSqlite.h"

namespace brivon::localizer::test {
namespace {

class LocalizerPackFiles : public LocalizerFixture {
protected:
    // Reads the column count from the table's schema, so it works on an empty table too, and uses
    // a connection name of its own, as the test calls it while its own connection is open.
    int columnCount(const QString& path) {
        db::Connection c(QStringLiteral("columns"));
        EXPECT_TRUE(c.open(path));
        return int(db::count(c, QStringLiteral("SELECT COUNT(*) FROM "
                                               "pragma_table_info('tblLanguageTable')")));
    }
};

TEST_F(LocalizerPackFiles, OpeningRemovesVoidRowsClearsBlankCommentsAndAddsTheMarksOnce) {
    // Two rows hold a lone sign as translation and two as English text, and these four must go.
    // "-x" only begins with a dash and stays. The comments " <>" and "<>" differ by one space, yet
    // just the first is cleared.
    const QString path = makePack(QStringLiteral("Greek.bnl"),
                                  {{"frmA.plusLocal", "Plus", "+"},
                                   {"frmA.minusLocal", "Minus", "-"},
                                   {"frmA.plusEnglish", "+", "Text"},
                                   {"frmA.minusEnglish", "-", "Text"},
                                   {"frmA.dashText", "Stop", "-x"},
                                   {"frmA.blankComment", "Go", "Pame", " <>"},
                                   {"frmA.marker", "Go", "Pame", "<>"},
                                   {"frmA.comment", "Go", "Pame", "Where <>"}},
                                  /*marks=*/false);
    // Taken while the three mark columns are still absent. Comparing both rounds with this one
    // number shows that the second opening does not add them again.
    const int before = columnCount(path);
    for (int opening = 0; opening < 2; ++opening) {
        db::Connection c(QStringLiteral("editor"));
        ASSERT_TRUE(OpenPack(c, path, nullptr));
        EXPECT_EQ(NormalisePack(c, NormaliseFor::Editor), 0) << "opening " << opening;
        EXPECT_EQ(columnCount(path), before + 3) << "opening " << opening;
    }
    QMap<QString, Row> rows;
    for (const Row& r : rowsOf(path)) rows.insert(r.key.toString(), r);
    EXPECT_EQ(QSet<QString>(rows.keyBegin(), rows.keyEnd()),
              (QSet<QString>{"frmA.dashText", "frmA.blankComment", "frmA.marker", "frmA.comment"}));
    EXPECT_FALSE(rows["frmA.blankComment"].comment.isValid());
    EXPECT_EQ(rows["frmA.marker"].comment.toString(), "<>");
    EXPECT_EQ(rows["frmA.comment"].comment.toString(), "Where <>");
    // The column came with the opening, so this row was written without a value for it. toInt()
    // also turns a null into 0, so either passes.
    EXPECT_EQ(rows["frmA.comment"].isNew.toInt(), 0);

    // A comparison leaves the blank comments alone.
    const QString other = makePack(QStringLiteral("Other.bnl"), {{"k", "Go", "Pame", " <>"}});
    db::Connection c(QStringLiteral("compare"));
    ASSERT_TRUE(OpenPack(c, other, nullptr));
    NormalisePack(c, NormaliseFor::Comparison);
    EXPECT_EQ(rowsOf(other).value(0).comment.toString(), " <>");
}

TEST_F(LocalizerPackFiles, OpeningRefusesWhatIsNotAnSQLitePack) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // Only the signature counts here: 15 characters laid over bytes 4 to 18 of a zeroed block,
    // replacing as many as they bring, so the size stays 2048.
    QByteArray jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const Case cases[] = {
        {"Jet.bnl", jet, "Jet"},
        {"Text.bnl", QByteArray("frmA.cmdOK\tOK\n"), "not a database"},
        {"Missing.bnl", QByteArray(), "not found"},
    };
    for (const Case& k : cases) {
        const QString path = packPath(QString::fromLatin1(k.name));
        if (!k.bytes.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.bytes);
        }
        db::Connection c(QStringLiteral("refused"));
        QString reason;
        EXPECT_FALSE(OpenPack(c, path, &reason)) << k.name;
        EXPECT_TRUE(reason.contains(QLatin1String(k.reason)))
            << k.name << ": " << reason.toStdString();
        // SQLite creates a missing file when it opens one in its usual mode, so a refusal must be
        // shown to leave no new file behind, and to leave a refused file in place.
        EXPECT_EQ(QFileInfo::exists(path), !k.bytes.isEmpty()) << k.name << " made or removed";
    }
}

// --- Comparison ---------------------------------------------------------------------------------

class LocalizerComparison : public LocalizerFixture {
protected:
    // The master: 20 keys, "m05" marked new, two with comments.
    void makeMaster() {
        QList<PackRowSpec> rows;
        for (int i = 0; i < 20; ++i) {
            const QString key = QStringLiteral("frmTest.m%1").arg(i, 2, 10, QLatin1Char('0'));
            rows.append({key, QStringLiteral("English %1").arg(i),
                         QStringLiteral("English %1").arg(i),
                         (i == 3 || i == 13) ? QVariant(QStringLiteral("Room for <> ten letters"))
                                             : QVariant(),
                         i == 5 ? -1 : 0});
        }
        // makePack works on the master in place, as its path is the master's own, so this must
        // come before the connection below opens it. Packs made later start as copies of this file
        // with its rows deleted.
        makePack(QStringLiteral("English.bnl"), rows);
        ASSERT_TRUE(OpenPack(m_master, master(), nullptr));
    }
    db::Connection m_master{QStringLiteral("master")};
};

// The pack starts with 13 rows. Three must go (both further m02 rows and frmGone.cmdOld), ten stay
// and ten are added, which gives the master's 20.
TEST_F(LocalizerComparison, BringsAPackToExactlyTheMastersKeys) {
    makeMaster();
    // The pack lacks m10..m19, holds an extra key, m02 twice (in another case of letters the
    // second time), m04 not defined, and m05 translated although the master marks it new.
    QList<PackRowSpec> rows;
    for (int i = 0; i < 10; ++i) {
        const QString key = QStringLiteral("frmTest.m%1").arg(i, 2, 10, QLatin1Char('0'));
        rows.append({key, QStringLiteral("English %1").arg(i),
                     i == 4 ? QStringLiteral("NOT DEFINED") : QStringLiteral("Greek %1").arg(i),
                     QStringLiteral("old <> note")});
    }
    rows.append({"frmTest.m02", "English 2", "Duplicate"});
    rows.append({"FRMTEST.M02", "English 2", "Duplicate in capitals"});
    rows.append({"frmGone.cmdOld", "Old", "Palio"});
    const QString pack = makePack(QStringLiteral("Greek.bnl"), rows);

    QList<ComparisonProgress> seen;
    const ComparisonResult result =
        ComparePack(m_master, pack, [&](const ComparisonProgress& p) { seen << p; });
    ASSERT_TRUE(result.ok) << result.description.toStdString();
    EXPECT_EQ(result.counts.total, 20);
    EXPECT_EQ(result.counts.processed, 20);
    // Filling m04 and removing the three surplus rows do not count as changes.
    EXPECT_EQ(result.counts.changed, 11);  // ten added, one pushed
    ASSERT_EQ(seen.size(), 20);
    EXPECT_EQ(seen.first().processed, 1);
    EXPECT_EQ(seen.last().changed, 11);

    const QList<Row> after = rowsOf(pack);
    ASSERT_EQ(after.size(), 20);
    QMap<QString, Row> byKey;
    for (const Row& r : after) {
        // The map tells upper from lower case, so a surviving FRMTEST.M02 would slip past this
        // check; the size of 20 and the lookups below catch it.
        EXPECT_FALSE(byKey.contains(r.key.toString())) << r.key.toString().toStdString();
        byKey.insert(r.key.toString(), r);
        EXPECT_EQ(r.checkTwo.toInt(), 0) << r.key.toString().toStdString();
    }
    EXPECT_EQ(byKey["frmTest.m02"].local.toString(), "Greek 2");  // the first of the two survives
    // The master has no comment for m01, so the pack's "old <> note" is dropped and the bare
    // marker is left.
    EXPECT_EQ(byKey["frmTest.m01"].comment.toString(), "<>");
    EXPECT_EQ(byKey["frmTest.m01"].isNew.toInt(), 0);
    // The marker is taken out of the middle of the master's text and put at its end, which leaves
    // the two spaces that stood around it.
    EXPECT_EQ(byKey["frmTest.m03"].comment.toString(), "Room for  ten letters<>");
    EXPECT_EQ(byKey["frmTest.m04"].local.toString(), "English 4");  // NOT DEFINED filled
    EXPECT_EQ(byKey["frmTest.m05"].local.toString(), "English 5");  // pushed by the master
    EXPECT_EQ(byKey["frmTest.m05"].isNew.toInt(), -1);
    // A row the comparison adds ends its comment with "-" instead of "<>" and keeps the master's
    // text untouched: m13 still has the marker inside, the others have no text and get "-" alone.
    for (int i = 10; i < 20; ++i) {
        const Row& added = byKey[QStringLiteral("frmTest.m%1").arg(i)];
        EXPECT_EQ(added.local.toString(), QStringLiteral("English %1").arg(i));
        EXPECT_EQ(added.english.toString(), QStringLiteral("English %1").arg(i));
        EXPECT_EQ(added.comment.toString(), i == 13 ? "Room for <> ten letters-" : "-");
        EXPECT_EQ(added.isNew.toInt(), -1);
    }
    // The master is only read.
    EXPECT_EQ(rowsOf(master()).size(), 20);
    // rowsOf sorts by rowid and makeMaster wrote the rows in number order, so index 5 is m05, the
    // one row marked new.
    EXPECT_EQ(rowsOf(master()).value(5).isNew.toInt(), -1);
}

// The first visit adds the row, the second finds it there and writes its comment again. So two
// keys are processed, one change is counted, and the comment ends in "<>" as for a row already
// present, not in "-".
TEST_F(LocalizerComparison, AMasterKeyTwiceIsWorkedOnTwiceAndKeptOnce) {
    makePack(QStringLiteral("English.bnl"),
             {{"frmA.one", "One", "One", "first"}, {"frmA.one", "One", "One", "second"}});
    ASSERT_TRUE(OpenPack(m_master, master(), nullptr));
    const QString pack = makePack(QStringLiteral("Greek.bnl"), {});
    const ComparisonResult result = ComparePack(m_master, pack);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.counts.processed, 2);
    EXPECT_EQ(result.counts.changed, 1);
    const QList<Row> rows = rowsOf(pack);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].comment.toString(), "second<>");
}

TEST_F(LocalizerComparison, AnUnreadablePackIsReportedOnceAndLeftAsItWas) {
    makeMaster();
    struct Case {
        const char* name;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"not a database",
         [this] {
             QFile f(packPath(QStringLiteral("Broken.bnl")));
             f.open(QIODevice::WriteOnly);
             f.write("this is no pack at all, just text written by hand\n");
             return f.fileName();
         }},
        {"no tblLanguageTable",
         [this] {
             const QString path = makePack(QStringLiteral("NoTable.bnl"), {});
             db::Connection c(QStringLiteral("drop"));
             c.open(path);
             c.exec(QStringLiteral("DROP TABLE tblLanguageTable"));
             return path;
         }},
        {"a key column missing",
         [this] {
             const QString path =
                 makePack(QStringLiteral("NoKey.bnl"), {{"frmTest.m01", "E", "G"}});
             db::Connection c(QStringLiteral("drop"));
             c.open(path);
             // SQLite refuses to drop a column that an index uses, so the index has to go first.
             c.exec(QStringLiteral("DROP INDEX idx_tblLanguageTable_fldControlName"));
             c.exec(QStringLiteral("ALTER TABLE tblLanguageTable DROP COLUMN fldControlName"));
             return path;
         }},
    };
    for (const Case& k : cases) {
        const QString path = k.make();
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // Read once the case has finished its own edits, so the check afterwards covers only what
        // ComparePack does. Whole bytes are compared because rowsOf cannot read these files.
        const QByteArray bytes = before.readAll();
        before.close();
        int progress = 0;
        const ComparisonResult result =
            ComparePack(m_master, path, [&](const ComparisonProgress&) { ++progress; });
        EXPECT_FALSE(result.ok) << k.name;
        EXPECT_FALSE(result.description.isEmpty()) << k.name;
        EXPECT_EQ(progress, 0) << k.name;
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << k.name;
    }
}

TEST_F(LocalizerComparison, AFailureHalfWayLeavesEveryRowOfThePack) {
    makeMaster();
    const QString pack =
        makePack(QStringLiteral("Greek.bnl"),
                 {{"frmTest.m00", "English 0", "Greek 0"}, {"frmGone.x", "Old", "Palio"}});
    {
        // A trigger refuses the tenth new row, as a full disk would.
        db::Connection c(QStringLiteral("trigger"));
        ASSERT_TRUE(c.open(pack));
        // The trigger is stored in the pack, so it acts on whichever connection ComparePack uses.
        // RAISE(ABORT) undoes just the failing insert and leaves an open transaction standing, so
        // the nine rows before it vanish only if the comparison rolls back as a whole.
        ASSERT_TRUE(c.exec(QStringLiteral(
            "CREATE TRIGGER refuse AFTER INSERT ON tblLanguageTable WHEN "
            "NEW.fldControlName = 'frmTest.m10' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    const ComparisonResult result = ComparePack(m_master, pack);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.description.contains(QLatin1String("disk full")));
    const QList<Row> rows = rowsOf(pack);
    ASSERT_EQ(rows.size(), 2);
    // The key the master lacks must still be there, and m00 must not show the "<>" comment a
    // finished comparison would have given it.
    EXPECT_EQ(rows[1].key.toString(), "frmGone.x");
    EXPECT_EQ(rows[0].comment.isValid(), false);
    EXPECT_EQ(rows[0].checkTwo.toInt(), 0);
}

// --- Compaction -------------------------------------------------------------------------------

class LocalizerCompaction : public LocalizerFixture {
protected:
    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A pack with a lot of free space: rows written and deleted again.
    QString bloatedPack() {
        QList<PackRowSpec> rows;
        for (int i = 0; i < 3000; ++i)
            rows.append(
                {QStringLiteral("frmBulk.k%1").arg(i), QString(200, 'e'), QString(200, 'g')});
        const QString path = makePack(QStringLiteral("Bulk.bnl"), rows);
        db::Connection c(QStringLiteral("bloat"));
        EXPECT_TRUE(c.open(path));
        // Deleting all but the multiples of 10 leaves 300 of 3000 rows, since consecutive numbers
        // hold one multiple in every ten wherever they start. makePack replaces an existing
        // Bulk.bnl, so each call starts anew.
        EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM tblLanguageTable WHERE AUID % 10 <> 0")));
        return path;
    }
};

TEST_F(LocalizerCompaction, ReplacesThePackByItsCompactedCopy) {
    const QString path = bloatedPack();
    const qint64 before = QFileInfo(path).size();
    // A work file left by an earlier failed run is taken away first.
    QFile stale(WorkFileOf(path));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("left behind");
    stale.close();
    // A read-only mark goes; who else may read the pack stays.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    const DefragResult result = CompactPack(path);
    ASSERT_TRUE(result.ok()) << result.number << " " << result.description.toStdString();
    EXPECT_LT(QFileInfo(path).size(), before / 2);
    EXPECT_FALSE(QFileInfo::exists(WorkFileOf(path)));
    EXPECT_EQ(rowsOf(path).size(), 300);
    EXPECT_EQ(db::fileKind(path), db::FileKind::SQLite);
    // The mask includes WriteGroup and the expected value does not, so making the pack writable
    // again must not extend to its group.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteGroup),
              QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

TEST_F(LocalizerCompaction, AFailureLeavesThePackAsItWasAndNoWorkFile) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> arrange;
        std::function<void(const QString& path)> undo;
        bool workFileStays;  // something else stands at the work file's place
    };
    // Declared before the cases because their lambdas capture it by reference: the first case
    // opens it in arrange and closes it in undo.
    std::unique_ptr<db::Connection> holder;
    std::unique_ptr<db::Transaction> holding;
    const QString folder = m_folder.file(QStringLiteral("Language Packs"));
    QList<Case> cases = {
        {"held open by another program",
         [&](const QString& path) {
             holder = std::make_unique<db::Connection>(QStringLiteral("holder"));
             ASSERT_TRUE(holder->open(path));
         },
         [&](const QString&) { holder.reset(); }, false},
        {"work file place taken by a folder",
         [&](const QString& path) { QDir().mkpath(WorkFileOf(path) + QStringLiteral("/inside")); },
         [&](const QString& path) { QDir(WorkFileOf(path)).removeRecursively(); }, true},
    };
    // A pack whose table pages a disk overwrote, and a disk that fills up while the copy is
    // written.
    cases.append({"a damaged pack",
                  [&](const QString& path) {
                      QFile f(path);
                      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                      // The first 4096 bytes hold the SQLite header and stay intact, so the file
                      // still looks like a database and the damage shows only when its pages are
                      // read.
                      ASSERT_TRUE(f.seek(4096));
                      ASSERT_EQ(f.write(QByteArray(4096, char(0x5A))), 4096);
                  },
                  [&](const QString&) {}, false});
    cases.append({"a pack cut to half",
                  [&](const QString& path) {
                      QFile f(path);
                      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                      ASSERT_TRUE(f.resize(f.size() / 2));
                  },
                  [&](const QString&) {}, false});
    rlimit wall{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wall), 0);
    // Puts the limit back even when an ASSERT leaves the test early; otherwise later tests in this
    // process would be unable to write larger files.
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &wall); });
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that CompactPack can report.
    std::signal(SIGXFSZ, SIG_IGN);
    cases.append({"a full disk",
                  [&](const QString&) {
                      rlimit full = wall;
                      // Only the soft limit is lowered, since an ordinary process may raise that
                      // again up to the hard one. Files cannot grow past 8192 bytes meanwhile, but
                      // larger ones can still be read, so bytesOf works.
                      full.rlim_cur = 8192;
                      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
                  },
                  [&](const QString&) { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &wall), 0); }, false});
    if (::geteuid() != 0) {
        // The superuser writes into read-only folders: the case means nothing there.
        cases.append(
            {"read-only folder",
             [&](const QString&) {
                 QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             },
             [&](const QString&) {
                 QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
             },
             false});
    }
    for (const Case& k : cases) {
        const QString path = bloatedPack();
        k.arrange(path);
        // Taken after arrange, because two cases damage the pack themselves: "as it was" then
        // means with that same damage.
        const QByteArray before = bytesOf(path);
        const DefragResult result = CompactPack(path);
        EXPECT_FALSE(result.ok()) << k.name;
        EXPECT_NE(result.number, kDefragNothingToDo) << k.name;
        EXPECT_FALSE(result.description.isEmpty()) << k.name;
        // Undone before the checks and before the next round, whose bloatedPack has to write into
        // the same folder under normal limits.
        k.undo(path);
        EXPECT_EQ(bytesOf(path), before) << k.name;
        if (!k.workFileStays) {
            EXPECT_FALSE(QFileInfo::exists(WorkFileOf(path))) << k.name;
        }
    }
}

constexpr char kKilledVariable[] = "BRIVON_TEST_COMPACTION_KILLED";

// The compacting program: compacts the pack it is given until it is killed.
TEST_F(LocalizerCompaction, KilledChild) {
    const QString path = qEnvironmentVariable(kKilledVariable);
    // An ordinary run of the tests has no such variable and must not enter the endless loop below.
    if (path.isEmpty()) GTEST_SKIP() << "run by KilledHalfWayLeavesAWholePack";
    for (;;) CompactPack(path);
}

// The program killed while it compacts, at whatever point the kill finds it: the pack is whole
// for the stock sqlite3, with the rows it had, and the next compaction takes the work file away.
TEST_F(LocalizerCompaction, KilledHalfWayLeavesAWholePack) {
    QList<PackRowSpec> rows;
    // About 12 million characters of text (20000 rows of 600), so that writing the copy lasts long
    // enough to be interrupted.
    for (int i = 0; i < 20000; ++i)
        rows.append({QStringLiteral("frmBig.k%1").arg(i), QString(300, 'e'), QString(300, 'g')});
    const QString path = makePack(QStringLiteral("Big.bnl"), rows);
    const brivon::test::StockSqliteRun before = brivon::test::runStockSqlite(path, ".dump");
    ASSERT_EQ(before.exitCode, 0) << before.errors.toStdString();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kKilledVariable), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LocalizerCompaction.KilledChild")});
    ASSERT_TRUE(child.waitForStarted(30000));
    // Killed once its copy is being written; does not hang: a copy takes well under a second.
    QElapsedTimer waited;
    waited.start();
    // A new QFileInfo each time, as one object may keep its first answer. An empty work file is
    // not enough: the kill should come when some of the copy is on disk.
    while (!QFileInfo(WorkFileOf(path)).size() && waited.elapsed() < 120000 &&
           child.state() == QProcess::Running)
        QThread::usleep(200);
    EXPECT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    // kill() sends SIGKILL, which a process cannot handle, so none of its clean-up code runs.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    const brivon::test::StockSqliteRun after = brivon::test::runStockSqlite(path, ".dump");
    EXPECT_EQ(after.exitCode, 0) << after.errors.toStdString();
    // Must hold whether the kill came before or after the copy took the pack's place, since both
    // should have the same rows.
    EXPECT_EQ(after.output.toStdString(), before.output.toStdString());
    EXPECT_EQ(brivon::test::stockIntegrityCheck(path), "ok");
    const DefragResult again = CompactPack(path);
    EXPECT_TRUE(again.ok()) << again.number << " " << again.description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(WorkFileOf(path)));
    EXPECT_EQ(rowsOf(path).size(), rows.size());
}

TEST_F(LocalizerCompaction, AnEmptyPathChangesNothing) {
    const QStringList before =
        QDir(m_folder.file(QStringLiteral("Language Packs"))).entryList(QDir::Files);
    const DefragResult result = CompactPack(QString());
    EXPECT_EQ(result.number, kDefragNothingToDo);
    EXPECT_EQ(QDir(m_folder.file(QStringLiteral("Language Packs"))).entryList(QDir::Files), before);
    // False alone does not mean that something went wrong: with no path it comes without a message
    // box, whereas the next test gets one.
    EXPECT_FALSE(PleaseDefrag(QString()));
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(LocalizerCompaction, AFailureIsShownWithThePackItsNumberAndReason) {
    const QString path = bloatedPack();
    db::Connection holder(QStringLiteral("holder"));
    ASSERT_TRUE(holder.open(path));
    EXPECT_FALSE(PleaseDefrag(path));
    ASSERT_EQ(m_boxes.size(), 1);
    // Four lines joined by carriage return and line feed: path, numbered error, what happens next,
    // and the reason. The number and the reason depend on the failure, so neither is compared
    // exactly.
    const QStringList lines = m_boxes[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], path);
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Language Defragmentation Error: ")));
    EXPECT_EQ(lines[2], "The file will be compacted the next time it is closed.");
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Critical);
}

}  // namespace
}  // namespace brivon::localizer::test
