// The studio as its entry point wires it, on a fresh program folder: the control panel opens the
// general properties, the function keys window hides them and brings them back, OK saves, and
// the options survive the program's restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "onair/panels/frmGen_Properties_FunctionKeys.h"
#include "platform/settings/SettingsStore.h"
#include "settings/frmGen_Properties.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Runs the event loop in slices of at most 20 ms until `done` holds or `ms` have passed. Deferred
// deletions are sent by hand, because processEvents() called outside a running loop need not
// deliver them, and a window closed with deleteLater() would stay loaded. `done` is asked once
// more at the end, so a condition met in the last slice still counts; it must therefore bear being
// called repeatedly.
bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Counts completed starts in the step line history, so the count falls back to 0 whenever that
// history is cleared.
int startsSoFar() {
    int n = 0;
    for (const QString& line : StepLineHistory())
        if (line.startsWith(QLatin1String("System is up."))) ++n;
    return n;
}

// Searches the application's top-level windows, passing over hidden ones; null when no such window
// is on screen.
onair::frmGen_Properties_FunctionKeys* shownFunctionKeys() {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (auto* keys = qobject_cast<onair::frmGen_Properties_FunctionKeys*>(w))
            if (keys->isVisible()) return keys;
    return nullptr;
}

}  // namespace

TEST(StudioPropertiesRestart, ControlPanelFunctionKeysOkAndRestart) {
    test::TempProgramFolder folder;
    for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
        QFile::remove(folder.file("Databases/" + f));
    test::TestEnvironment::clearSettings();
    App::setPath(folder.path());
    // A fixed screen keeps the start-up's result independent of the machine the test runs on.
    setScreenProbe([] { return ScreenInfo{QSize(1280, 1024), 96}; });
    ProgramSettings::saveSetting(QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                                 QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    QStringList boxes;
    // Answers every box at once, so that none waits for a person: OK where that is the only
    // button, No otherwise. The texts are kept, and the test expects none by its end.
    setMessageBoxPresenter([&boxes](const MessageBoxRequest& r) {
        boxes << r.text;
        return r.buttons == MsgButtons::Ok ? kMsgOk : kMsgNo;
    });
    int ends = 0;
    setProgramEndHandler([&ends](int) { ++ends; });
    // Copied before the wiring changes the services, so that the end of the test can put them
    // back.
    const StartupServices before = startupServices();
    WireStudioProgram();

    Main();
    ASSERT_FALSE(ProgramEnded()) << StepLineHistory().join("\n").toStdString();
    ASSERT_TRUE(StepLineHistory().last().startsWith("System is up."));
    const int starts = startsSoFar();

    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToGenProperties");
    ASSERT_TRUE(frmGen_Properties::loaded());
    frmGen_Properties* w = frmGen_Properties::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(panel->isVisible());

    // Typed but not yet saved: the same window with the same text must come back after the
    // function keys window closes.
    w->txtAutoPut->setText("23");
    w->command("cmdStudioFunctionKeys");
    EXPECT_FALSE(w->isVisible());
    onair::frmGen_Properties_FunctionKeys* keys = shownFunctionKeys();
    ASSERT_NE(keys, nullptr);
    keys->cmdOK_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(frmGen_Properties::instance(), w);
    EXPECT_EQ(w->txtAutoPut->text(), "23");
    w->cmdOK_Click();
    ASSERT_TRUE(waitFor([] { return !frmGen_Properties::loaded(); }));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(GenProperties.AutoPut, 23);

    // Read back from the disk into a record of its own, since the value in GenProperties alone
    // would not show that OK wrote the file.
    GeneralPropertiesRecord saved;
    QFile file(GeneralPropertiesFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    readRecord(file.readAll(), saved);
    file.close();
    EXPECT_EQ(saved.AutoPut, 23);

    // The restart runs the start-up again from the event loop; the window opens afresh on the
    // saved options.
    TerminateProgram(true, true);
    // Cleared before the event loop runs again: the first start's "System is up." line would
    // otherwise make the count 1 and end the wait below before the restart had happened.
    ClearStepLineHistory();
    ASSERT_TRUE(waitFor([] { return startsSoFar() > 0; }))
        << StepLineHistory().join("\n").toStdString();
    (void)starts;
    EXPECT_EQ(GenProperties.AutoPut, 23);
    EXPECT_FALSE(frmGen_Properties::loaded());
    panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToGenProperties");
    ASSERT_TRUE(frmGen_Properties::loaded());
    EXPECT_EQ(frmGen_Properties::instance()->txtAutoPut->text(), "23");
    frmGen_Properties::instance()->cmdCancelGraphic_Click();
    // The restart did not go through the end handler; only the final TerminateProgram, with false
    // as its second argument, brings the count to 1.
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();

    TerminateProgram(true, false);
    EXPECT_EQ(ends, 1);
    StopListeningForLaterInstances();
    closeAllConnections();
    startupServices() = before;
    // The presenter and the end handler hold references to this test's local variables, so they
    // are taken out before those go out of scope.
    setScreenProbe({});
    setMessageBoxPresenter({});
    setProgramEndHandler({});
    ResetProgramEnded();
    CurrentStationPath().clear();
    App::setPath(QString());
}
