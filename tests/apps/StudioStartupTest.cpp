// The studio's start-up with the subsystems its entry point wires in: the sound engine on a
// computer without a sound card comes up on the "No sound" device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "platform/sound/SoundEngine.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "support/TestEnvironment.h"

using namespace brivon;

// Runs one start-up and shutdown in a temporary program folder, with the screen, message boxes and
// program end replaced by test callbacks. Main() reads the program-wide settings made before it,
// so they come first; the step lines, device and mixer are checked while it is up, and
// TerminateProgram() is checked after.
TEST(StudioStartup, ComesUpWithTheSoundEngineAndShutsItDown) {
    test::TempProgramFolder folder;
    // Stops the test before any program-wide state is changed, so the clean-up at the end is not
    // needed here.
    ASSERT_TRUE(QFileInfo(folder.file("Databases/BNTN2DB-V1.MDB")).isFile());
    for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
        QFile::remove(folder.file("Databases/" + f));
    test::TestEnvironment::clearSettings();
    App::setPath(folder.path());
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    QStringList boxes;
    int ends = 0;
    setMessageBoxPresenter([&boxes](const MessageBoxRequest& r) {
        boxes << r.text;
        return kMsgOk;
    });
    setProgramEndHandler([&ends](int) { ++ends; });

    StartupServices& s = startupServices();
    // s refers to the shared services, so this clears every hook for Main() and leaves just the
    // two set below.
    s = StartupServices{};
    s.initSoundEngine = BASS_BrivonEngine::InitBrivonSoundEngine;
    s.shutdownSoundEngine = BASS_BrivonEngine::ShutdownSoundEngine;

    Main();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    // The whole entry must match, both spaces included; the last entry below is matched by its
    // beginning only.
    EXPECT_TRUE(StepLineHistory().contains("Initializing Audio Outputs...  Done"))
        << StepLineHistory().join("\n").toStdString();
    EXPECT_EQ(sound::Engine::currentDevice(), 0) << "no card here: the \"No sound\" device";
    EXPECT_NE(MixerStream1, 0u);
    EXPECT_TRUE(StepLineHistory().last().startsWith("System is up."));

    TerminateProgram(true, false);
    // The count was 0 after Main(), so this 1 comes from TerminateProgram().
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(MainConnection().isOpen());
    EXPECT_TRUE(QFileInfo::exists(folder.file("BNTNBACKUP.JCL")));

    StopListeningForLaterInstances();
    closeAllConnections();
    s = StartupServices{};
    setScreenProbe({});
    // The presenter and the end handler hold references to boxes and ends, which die with this
    // test, so both must be replaced before it returns.
    setMessageBoxPresenter({});
    setProgramEndHandler({});
    ResetProgramEnded();
    CurrentStationPath().clear();
    App::setPath(QString());
}
