// The studio as its entry point wires it, on a fresh program folder: a service stop (SIGTERM)
// ends it as its own exit does, so the next start finds no unexpected closing; and a record file
// damaged at a start takes the last good copy whole, the station entering automation with the
// good copy's values and the operator told in the problems list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <csignal>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "shell/RunMarker.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

QStringList problemTitles() {
    QStringList out;
    if (!MainConnection().isOpen()) return out;
    db::Query q(MainConnection(), "SELECT fldErrorTitle FROM tblErrors ORDER BY ID");
    if (q.exec())
        while (q.next()) out << q.value(0).toString();
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class StudioEndsAndRecords : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
            QFile::remove(folder.file("Databases/" + f));
        test::TestEnvironment::clearSettings();
        App::setPath(folder.path());
        setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
        ProgramSettings::saveSetting(
            QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
            QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : kMsgNo;
        });
        setProgramEndHandler([this](int) { ++ends; });
        before = startupServices();
        WireStudioProgram();
        // The start-up's entry into automation; this fresh station has no songs, so the refill
        // hands the air to the presenter right after, as it should.
        StartupServices& s = startupServices();
        s.startAutoNow = [this, enter = s.startAutoNow] {
            ++automationStarts;
            enter();
        };
    }
    void TearDown() override {
        if (MainConnection().isOpen()) TerminateProgram(true, false);
        StopListeningForLaterInstances();
        closeAllConnections();
        startupServices() = before;
        setScreenProbe({});
        setMessageBoxPresenter({});
        setProgramEndHandler({});
        ResetProgramEnded();
        LoggingModuleStudio::ForgetKeptProblems();
        CurrentStationPath().clear();
        App::setPath(QString());
    }
    void start() {
        ResetProgramEnded();
        ClearStepLineHistory();
        Main();
        ASSERT_FALSE(ProgramEnded()) << StepLineHistory().join("\n").toStdString();
        ASSERT_TRUE(StepLineHistory().last().startsWith("System is up."))
            << StepLineHistory().join("\n").toStdString();
    }
    void stop() {
        const int was = ends;
        TerminateProgram(true, false);
        ASSERT_EQ(ends, was + 1);
    }

    test::TempProgramFolder folder;
    StartupServices before;
    QStringList boxes;
    int ends = 0;
    int automationStarts = 0;
};

TEST_F(StudioEndsAndRecords, SigtermEndsTheStudioAsItsOwnExitDoes) {
    start();
    ASSERT_TRUE(QFile::exists(RunMarkerFile()));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(waitFor([this] { return ends == 1; })) << "SIGTERM did not end the studio";
    EXPECT_FALSE(QFile::exists(RunMarkerFile()));
    EXPECT_TRUE(QFile::exists(folder.file("BNTNBACKUP.JCL")));  // the companions are told

    start();
    for (const QString& line : StepLineHistory())
        EXPECT_FALSE(line.contains("Unexpected Closing")) << line.toStdString();
    EXPECT_FALSE(problemTitles().contains("Unexpected Closing Detected.."));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

TEST_F(StudioEndsAndRecords, ADamagedRecordFileTakesTheLastGoodCopyAndTheStationEntersAutomation) {
    // A first start (live assist, the default), then the station's own settings: automation at
    // start, short rests, its name; the clean end leaves them in the files and their good copies.
    start();
    EXPECT_EQ(automationStarts, 0);
    GenProperties.StartMode = 0;
    LocalProperties.SongBlockMinutes = 8;
    LocalProperties.ArtistBlockMinutes = 2;
    LocalProperties.LocalStationName = "Radio Kappa";
    ASSERT_TRUE(SaveProperties());
    stop();

    QRandomGenerator random(88);
    for (const QString& file : {GeneralPropertiesFile(), LocalPropertiesFile()}) {
        for (const bool empty : {false, true}) {
            SCOPED_TRACE((file + (empty ? " empty" : " random")).toStdString());
            QByteArray bytes(empty ? 0 : 400, Qt::Uninitialized);
            for (char& c : bytes) c = static_cast<char>(random.bounded(256));
            if (!empty) bytes[0] = bytes[1] = '\xff';  // a first text longer than the file
            writeFile(file, bytes);
            const int starts = automationStarts;
            start();
            EXPECT_EQ(automationStarts, starts + 1) << "the start-up did not enter automation";
            EXPECT_EQ(GenProperties.StartMode, 0);
            EXPECT_EQ(GenProperties.LanguagePack, "English");
            EXPECT_EQ(LocalProperties.SongBlockMinutes, 8);
            EXPECT_EQ(LocalProperties.ArtistBlockMinutes, 2);
            EXPECT_EQ(LocalProperties.LocalStationName, "Radio Kappa");
            EXPECT_EQ(problemTitles().count("Properties File Damaged"), 1)
                << problemTitles().join(" | ").toStdString();
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
            {
                db::Query q(MainConnection(), "DELETE FROM tblErrors");
                ASSERT_TRUE(q.exec());
            }
            stop();
        }
    }
}

}  // namespace
