// The brivonlocalizer program itself, started from a temporary program folder: the installer's
// setting of the administration code, two copies that each open their own remembered pack, and
// the end a system shutdown asks for.

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "companions/localizer/LocalizerFixture.h"
#include "platform/settings/SettingsStore.h"

namespace brivon::localizer::test {
namespace {

// Runs the real executable as separate processes from the temporary folder. Settings and packs
// reach it as files, so the test learns what the program did from its exit code and from what it
// left on disk.
class LocalizerProgram : public LocalizerFixture {
protected:
    void SetUp() override {
        LocalizerFixture::SetUp();
        m_program = m_folder.file(QStringLiteral("brivonlocalizer"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRIVON_LOCALIZER_EXE), m_program));
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);
    }
    // The processes are ended first, since they may still hold packs in the folder that the base
    // class and its members then give up.
    void TearDown() override {
        for (QProcess* p : m_running) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        LocalizerFixture::TearDown();
    }
    QProcess* start(const QStringList& arguments = {}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program must read the same settings store the test writes with SaveLocalizerSetting.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), brivon::test::TestEnvironment::configHome());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // In an AddressSanitizer build a leak report would change the exit code that the tests
        // check.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_folder.path());
        p->start(m_program, arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        m_running << p;
        return p;
    }
    // The packs below are given one row translated as "+", which opening a pack for editing
    // removes. Its absence is the sign that a program has opened that pack.
    bool hasVoidRow(const QString& path) {
        for (const Row& r : rowsOf(path))
            if (r.local.toString() == QLatin1String("+")) return true;
        return false;
    }
    // Waits until `done` holds, or ten seconds.
    static bool eventually(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (done()) return true;
            QThread::msleep(50);
        }
        return done();
    }

    QString m_program;
    QList<QProcess*> m_running;
};

TEST_F(LocalizerProgram, TheInstallerSetsTheCodeFromStandardInput) {
    const struct {
        const char* input;
        int exitCode;
    } cases[] = {{"\n", 1}, {"Secret Code\n", 0}};
    for (const auto& k : cases) {
        QProcess* p = start({QStringLiteral("--set-admin-code")});
        p->write(k.input);
        // Ends the program's standard input, so it cannot wait for more than the one line.
        p->closeWriteChannel();
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), k.exitCode) << k.input;
    }
    EXPECT_TRUE(HasAdministrationCode());
    QFile store(SettingsStore::filePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // The code must not stand in the settings file as plain text, yet the check below has to
    // accept it, with upper and lower case told apart.
    EXPECT_FALSE(store.readAll().contains("Secret Code"));
    EXPECT_TRUE(CheckAdministrationCode(QStringLiteral("Secret Code")));
    EXPECT_FALSE(CheckAdministrationCode(QStringLiteral("secret code")));
    // Anything else on the command line is refused.
    QProcess* p = start({QStringLiteral("--admin-code=Secret")});
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 2);
}

TEST_F(LocalizerProgram, TwoCopiesOpenThePacksTheyRememberedEach) {
    const QString first =
        makePack(QStringLiteral("Greek.bnl"), {{"k1", "One", "Ena"}, {"k2", "Two", "+"}});
    const QString second =
        makePack(QStringLiteral("Italian.bnl"), {{"k1", "One", "Uno"}, {"k2", "Two", "+"}});
    SaveLocalizerSetting(kSectionAdministration, QStringLiteral("DontShowIntro"),
                         QStringLiteral("True"));
    SaveLocalizerSetting(kSectionLoadSettings, QStringLiteral("1"), first);
    SaveLocalizerSetting(kSectionLoadSettings, QStringLiteral("2"), second);

    start();
    EXPECT_TRUE(eventually([&] { return !hasVoidRow(first); })) << "the first copy opened Greek";
    // That something does not happen cannot be waited for, so the first copy gets a moment in
    // which it could have opened the second pack.
    QThread::msleep(300);
    EXPECT_TRUE(hasVoidRow(second)) << "the first copy must not open the second pack";
    // Started while the first copy is still running, as it should use the entry saved under "2".
    start();
    EXPECT_TRUE(eventually([&] { return !hasVoidRow(second); }))
        << "the second copy opened Italian";
    for (QProcess* p : m_running) EXPECT_EQ(p->state(), QProcess::Running);
}

// SIGTERM (a system shutdown) ends the editor as its "Exit" does: a normal end.
TEST_F(LocalizerProgram, SigtermEndsItAsItsExitDoes) {
    const QString pack =
        makePack(QStringLiteral("Greek.bnl"), {{"k1", "One", "Ena"}, {"k2", "Two", "+"}});
    SaveLocalizerSetting(kSectionAdministration, QStringLiteral("DontShowIntro"),
                         QStringLiteral("True"));
    SaveLocalizerSetting(kSectionLoadSettings, QStringLiteral("1"), pack);
    QProcess* p = start();
    // The signal is sent only once the editor has opened the pack, so it does not arrive during
    // the start.
    ASSERT_TRUE(eventually([&] { return !hasVoidRow(pack); })) << "the editor never opened";
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(30000)) << "SIGTERM did not end it";
    // QProcess reports a process ended by an unhandled signal as CrashExit, so this shows that the
    // program handled SIGTERM and left by itself.
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
}  // namespace brivon::localizer::test
