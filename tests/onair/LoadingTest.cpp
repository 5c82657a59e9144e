// The studio's loading sequence on a fixture station: the step lines and results, the wait
// window's progress at a reconnection, fresh deck tables, players bound again, and the steps of
// the subsystems this build has or lacks.
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "OnAirFixture.h"
#include "audio/frmStudio_StitcherPlayer.h"
#include "core/CRegistry.h"
#include "core/StepLine.h"
#include "core/frmGen_IntroScreen.h"
#include "onair/window/frmStudio.h"
#include "platform/VbRuntime.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon::test {
namespace {

using namespace onair;

// Every test gets a studio window built on the fixture's engine, calls LoadFile() or the engine
// directly, and reads the outcome from the step line history, the recorded progress and the debug
// output. The intro screen, wait window and stitcher player are single shared instances that
// outlive the window, so a leftover from one test would change what the next one sees.
class LoadingTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        window = std::make_unique<frmStudio>(*engine);
        // Comes after the window is built, so the history holds only what the test itself
        // triggers.
        ClearStepLineHistory();
    }
    void TearDown() override {
        // The window was built on a reference to the engine, so it goes before the base class
        // tears down.
        window.reset();
        if (frmGen_PleaseWait::loaded()) delete frmGen_PleaseWait::instance();
        if (frmGen_IntroScreen::loaded()) delete frmGen_IntroScreen::instance();
        if (frmStudio_StitcherPlayer::instance()) delete frmStudio_StitcherPlayer::instance();
        ClearStepLineHistory();
        OnAirFixture::TearDown();
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(LoadingTest, ReconnectionEmptiesTheDecksRebindsThePlayersAndShowsTheProgress) {
    frmGen_IntroScreen::instance()->hide();  // a reconnection: the start-up window is gone
    fillDecks(0, 5);
    // A sweeper in deck 3 shows that the sweeper table is emptied too, not just the main decks.
    engine->SweeperDecks().set(File, 3, QString("s.wav"));
    // Players that lost their binding (a sound engine set up again) are bound anew.
    for (int i = 1; i <= 3; ++i) engine->StudioPlayer(i)->initSound(-1, 1, "stale");
    bool waitShownDuringLoad = false;
    // The wait window is hidden again by the time LoadFile() returns, so its visibility is sampled
    // at each step line; one sighting is enough.
    setStepLineListener([&](const QString&) {
        waitShownDuringLoad |=
            frmGen_PleaseWait::loaded() && frmGen_PleaseWait::instance()->isVisible();
    });
    window->LoadFile();
    // The listener captures a local by reference and must be removed before this test returns.
    setStepLineListener({});

    EXPECT_EQ(StepLineHistory(),
              QStringList({"Clearing Memory...  Memory Clear", "Pending Events...  Events Cleared",
                           QString("Establishing Localization For Studio...  ") + kSubsystemAbsent,
                           QString("Loading Databases Browser...  ") + kSubsystemAbsent,
                           QString("Loading RDS System...  ") + kSubsystemAbsent}));
    // The leading 0.1 appears only at a reconnection; with the intro screen showing, the list
    // starts at 40.
    EXPECT_EQ(window->loadProgress(), QList<double>({0.1, 40, 60, 85, 90, 90}));
    EXPECT_TRUE(waitShownDuringLoad);
    ASSERT_TRUE(frmGen_PleaseWait::loaded());
    EXPECT_FALSE(frmGen_PleaseWait::instance()->isVisible());
    EXPECT_EQ(frmGen_PleaseWait::instance()->ProgressBar->maximum(), 100);
    for (int d = 0; d <= 5; ++d) EXPECT_TRUE(engine->Decks().isEmpty(d)) << d;
    EXPECT_TRUE(engine->SweeperDecks().isEmpty(3));
    EXPECT_EQ(engine->Decks().rows(), kDeckRows);
    EXPECT_EQ(engine->SweeperDecks().rows(), kSweeperRows);
    for (int i = 1; i <= 3; ++i) {
        // The name "stale" and group 1 set above must both have been replaced.
        EXPECT_EQ(engine->StudioPlayer(i)->playerName(), QString("Main studio player %1").arg(i));
        EXPECT_EQ(engine->StudioPlayer(i)->outputGroup(), MixerStream1);
    }
    EXPECT_EQ(engine->MM1()->volume(), 100);
    EXPECT_TRUE(debugLines().contains("Studio loading: Clearing Memory Memory Clear"));
    EXPECT_TRUE(
        debugLines().contains(QString("Studio loading: Loading RDS System ") + kSubsystemAbsent));
}

TEST_F(LoadingTest, AtStartUpTheWaitWindowStaysHiddenAndPresentSubsystemsLoad) {
    frmGen_IntroScreen::instance()->show();
    int rdsLoads = 0, browserLoads = 0;
    // Filling in a hook is what makes the subsystem present: its step then ends in "Done" instead
    // of the absent text.
    onAirServices().rds.LoadRDS = [&] { ++rdsLoads; };
    onAirServices().browser.InitializeControl = [&] { ++browserLoads; };
    window->LoadFile();
    EXPECT_EQ(rdsLoads, 1);
    EXPECT_EQ(browserLoads, 1);
    const QStringList lines = StepLineHistory();
    // Stops here if a step is missing, since the lines below index up to 4.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], "Loading Databases Browser...  Done");
    EXPECT_EQ(lines[4], "Loading RDS System...  Done");
    // The progress still goes to the wait window, which is never shown.
    EXPECT_EQ(window->loadProgress(), QList<double>({40, 60, 85, 90, 90}));
    EXPECT_FALSE(frmGen_PleaseWait::loaded() && frmGen_PleaseWait::instance()->isVisible());
}

TEST_F(LoadingTest, AFailingStepLeavesItsResultUnwrittenAndTheRestRuns) {
    frmGen_IntroScreen::instance()->show();
    onAirServices().browser.InitializeControl = [] {
        throw VbError(5, "bnPlaylistEditor", "Invalid procedure call");
    };
    int rdsLoads = 0;
    onAirServices().rds.LoadRDS = [&] { ++rdsLoads; };
    window->LoadFile();
    const QStringList lines = StepLineHistory();
    ASSERT_EQ(lines.size(), 5);
    // The step's text is recorded before its work runs and the result is appended afterwards, so a
    // throw leaves the text with a single trailing space.
    EXPECT_EQ(lines[3], "Loading Databases Browser... ");
    EXPECT_EQ(lines[4], "Loading RDS System...  Done");
    EXPECT_EQ(rdsLoads, 1);
    EXPECT_TRUE(
        debugLog().contains("Invalid procedure call\r\nin Brivon01_Studio.frmStudio.LoadFile "))
        << debugLog().toStdString();
}

TEST_F(LoadingTest, TheUpdaterStartsOnlyWhenItsSettingReadsAsOne) {
    const QString savedKey = InternetUpdaterKey();
    setInternetUpdaterKey(RegistryRootKey() + "\\Internet Updater");
    const QString marker = m_folder.path() + "/updater-started";
    QFile script(m_folder.path() + "/brivonupdater");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The marker is written to the working directory, so it is found only if the updater runs in
    // its own folder.
    script.write("#!/bin/sh\necho started >> \"$PWD/updater-started\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    // Removes the marker first so that an earlier start cannot count. A case that expects no start
    // waits the full 1.5 seconds.
    auto startedAfterDetect = [&] {
        QFile::remove(marker);
        engine->DetectForInternetStartup();
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(marker) && t.elapsed() < 1500) QThread::msleep(20);
        return QFile::exists(marker);
    };
    struct Case {
        const char* value;  // nullptr: no value at all
        bool starts;
    };
    // The order matters: values are never removed, so the missing one must come first. "1.0"
    // counts like "1", so the setting is compared as a number.
    const Case cases[] = {{nullptr, false}, {"0", false}, {"", false},
                          {"yes", false},   {"1", true},  {"1.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        if (c.value) SettingsRegistry().SetValue(InternetUpdaterKey(), "AutoStartUp", c.value);
        EXPECT_EQ(startedAfterDetect(), c.starts);
    }
    // A missing updater file is no failure: nothing starts.
    QFile::remove(script.fileName());
    // The setting still holds "1.0" from the last case, so only the missing file prevents a start.
    EXPECT_FALSE(startedAfterDetect());
    setInternetUpdaterKey(savedKey);
}

}  // namespace
}  // namespace brivon::test
