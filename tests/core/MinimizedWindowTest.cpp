/*
 * Checks helpers that work with windows and folders: the stand-by window that takes the place of a
 * minimized one, the choice of the sweepers folder, and a voice recording from opening the
 * recorder to its result. The fixture sets the shared properties and station paths, and collects
 * message boxes so that tests can count them. The window tests let events run between steps,
 * because showing, hiding and restoring take effect through them. The recorder tests hand
 * RunVTRecorder a dialog that operates itself from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/VoiceTrackHelpers.h"
#include "core/frmMinimized.h"
#include "platform/Clock.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// Handling one event can post another, for instance a state change that leads to a hide, so a
// single pass may not be enough. The fixed count keeps the wait bounded.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class GeneralWindowHelpersTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        App::setPath(m_folder.path());
        GenProperties = {};
        setGeneralDefaults(GenProperties);
        LocalProperties = {};
        CurrentStationComputer().clear();
        CurrentStationPath() = m_folder.path();
        // Answers at once, so no modal box waits for a user, and keeps the request for the test to
        // look at.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r;
            return kMsgOk;
        });
    }
    void TearDown() override {
        // The tests' own windows are locals and already gone. This removes what is left, such as
        // the stand-by window, which the next test would otherwise find through
        // frmMinimized::instance().
        test::deleteTopLevelWindows();

    }
    test::TempProgramFolder m_folder;
    test::FixedClock m_clock{2010, 1, 8, 11, 0, 0};
    QList<MessageBoxRequest> m_boxes;
};

}  // namespace

// --- The stand-by window ----------------------------------------------------------------------

TEST_F(GeneralWindowHelpersTest, RestoringTheStandByWindowBringsTheHiddenWindowBack) {
    GenProperties.TitleSuffix = "Studio A";
    LocalProperties.LocalStationName = "Radio Brivon";
    QWidget index;
    index.setObjectName("frmSongs_Index");
    index.show();
    settle();

    Minimize(&index);
    settle();
    // The window is hidden, not minimized; the stand-by window is the one left minimized in its
    // place.
    EXPECT_TRUE(index.isHidden());
    ASSERT_TRUE(frmMinimized::loaded());
    frmMinimized* standBy = frmMinimized::instance();
    EXPECT_TRUE(standBy->isVisible());
    EXPECT_TRUE(standBy->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(standBy->RestoreTarget, &index);
    EXPECT_TRUE(standBy->windowTitle().startsWith("Brivon "));

    // Clearing the minimized state is all the test does. The stand-by window itself answers by
    // hiding and showing its RestoreTarget.
    standBy->setWindowState(Qt::WindowNoState);  // the user restores it from the task bar
    settle();
    EXPECT_EQ(standBy->windowTitle(), "Brivon Radio Brivon");
    EXPECT_TRUE(standBy->isHidden());
    EXPECT_TRUE(index.isVisible());

    // The next window to step aside takes the same stand-by window.
    QWidget editor;
    editor.show();
    Minimize(&editor);
    settle();
    // The window is used again and only its RestoreTarget changes.
    EXPECT_EQ(frmMinimized::instance(), standBy);
    EXPECT_EQ(standBy->RestoreTarget, &editor);
}

TEST_F(GeneralWindowHelpersTest, ClosingTheStandByWindowLeavesTheHiddenWindowHidden) {
    QWidget index;
    index.show();
    Minimize(&index);
    settle();
    frmMinimized::instance()->close();
    settle();
    EXPECT_FALSE(frmMinimized::loaded());
    EXPECT_TRUE(index.isHidden());
    // Carries out pending deleteLater() calls now, which the passes in settle() may leave waiting,
    // so that the next Minimize does not meet a closed window still to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A later Minimize makes a new one.
    Minimize(&index);
    EXPECT_TRUE(frmMinimized::loaded());
}

TEST_F(GeneralWindowHelpersTest, MinimizeWithoutAWindowIsReported) {
    Minimize(nullptr);
    QFile errors(ErrorsFile(Clock::now().date()));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_TRUE(errors.readAll().contains("in Brivon01_Studio.General.Minimize "));
    // The remaining steps still ran.
    EXPECT_TRUE(frmMinimized::loaded());
}

// --- Sweepers folder --------------------------------------------------------------------------

TEST_F(GeneralWindowHelpersTest, ThisComputersStationFallsBackToTheProgramFolder) {
    const QString expected = m_folder.path() + "/Sweepers/";
    // No folder set and a folder that cannot be reached have to end in the same place.
    for (const QString& configured : {QString(), QString("/nowhere/at/all")}) {
        SCOPED_TRACE(configured.toStdString());
        // Removed in each pass, so the folder found afterwards was made by this pass's first call.
        QDir(expected).removeRecursively();
        LocalProperties.VoiceTracksFolder = configured;
        EXPECT_EQ(ResolveSweepersPath(), expected);
        EXPECT_TRUE(QDir(expected).exists());
        EXPECT_EQ(ResolveSweepersPath(), expected);  // found the second time
    }
    // CurrentStationComputer() is empty here, so the fallback is silent; the warning belongs to
    // another computer's station.
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(GeneralWindowHelpersTest, AReachableFolderComesBackAsStored) {
    QDir().mkpath(m_folder.file("VT"));
    // Both spellings come back unchanged: a final separator is neither added nor taken away.
    for (const QString& stored : {m_folder.file("VT"), m_folder.file("VT") + "/"}) {
        LocalProperties.VoiceTracksFolder = stored;
        EXPECT_EQ(ResolveSweepersPath(), stored);
    }
    // The fallback folder must not be made when it is not needed.
    EXPECT_FALSE(QDir(m_folder.file("Sweepers")).exists());
}

TEST_F(GeneralWindowHelpersTest, UnreachableShareOfAnotherStationIsToldOncePerCall) {
    // A computer name marks the station as another computer's. The fallback then lies in that
    // station's folder instead of the program folder, and the user is told.
    CurrentStationComputer() = "STUDIO2";
    CurrentStationPath() = m_folder.file("Station2");
    LocalProperties.VoiceTracksFolder = "D:\\Brivon\\Sweepers\\";
    EXPECT_EQ(ResolveSweepersPath(), m_folder.file("Station2") + "/Sweepers/");
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].text.startsWith(
        "Brivon could not access the sweepers folder as you have set on the studio computer.\n"));
    EXPECT_TRUE(m_boxes[0].text.endsWith(
        "\nPlease make sure this folder is properly shared on your local network."));
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(QDir(m_folder.file("Station2/Sweepers")).exists());
    // Nothing is remembered between calls, so the second one warns again.
    ResolveSweepersPath();
    EXPECT_EQ(m_boxes.size(), 2);
}

// --- Voice track recording --------------------------------------------------------------------

namespace {

// The voice recorder as the audio area offers it: a modal window with its voice list.
class RecorderWindow : public QDialog, public VoiceRecorderWindow {
public:
    RecorderWindow() {
        cboVoice = new QComboBox(this);
        cboVoice->addItem("Anna", 3);
        cboVoice->addItem("Boris", 7);
        cboVoice->addItem("Chris", 12);
        // Starts on 7, so a result of 12 shows that the caller's voice was selected in the list.
        cboVoice->setCurrentIndex(1);
    }
    QComboBox* voiceList() override { return cboVoice; }
    void setRecordingFile(const QString& file) override { m_file = file; }
    float recordingSeconds() const override { return 42.0f; }
    QString outcomeTag() const override { return m_tag; }
    // exec() blocks, so the user's part is queued first and runs inside the dialog's own event
    // loop. Hiding the dialog ends that loop, and showModal returns with the outcome tag set.
    void showModal() override {
        fileExistedWhenShown = QFile::exists(m_file);
        QTimer::singleShot(0, this, [this] {
            if (pick >= 0) cboVoice->setCurrentIndex(pick);
            m_tag = approve ? "1" : "2";
            if (approve) {
                QFile f(m_file);
                if (f.open(QIODevice::WriteOnly)) f.write("RIFF");
            }
            hide();
        });
        exec();
    }
    QComboBox* cboVoice;
    QString m_file;
    QString m_tag;
    bool approve = true;
    // A negative value leaves the list's selection alone.
    int pick = -1;
    // Starts as true, so the check for false cannot pass unless showModal really ran.
    bool fileExistedWhenShown = true;
};

}  // namespace

TEST_F(GeneralWindowHelpersTest, ApprovedRecordingGivesTheChosenVoiceAndLength) {
    RecorderWindow recorder;
    setVoiceRecorderWindow([&] { return &recorder; });
    QDir().mkpath(m_folder.file("Temporary Files"));
    // Leaves an old recording in place, so that its removal before the window opens can be seen.
    QFile old(TempRecordingFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    double voice = 12, length = -1;
    EXPECT_TRUE(RunVTRecorder(voice, length));
    EXPECT_EQ(recorder.m_file, m_folder.path() + "/Temporary Files/TempRecording.wav");
    EXPECT_FALSE(recorder.fileExistedWhenShown);  // the last recording is gone first
    EXPECT_EQ(voice, 12);
    EXPECT_EQ(length, 42);
    EXPECT_TRUE(QFile::exists(TempRecordingFile()));

    // A voice the list does not hold records with the list's choice and gives that back.
    recorder.cboVoice->setCurrentIndex(0);
    // 99 is not in the list, so the selection stays at index 0, whose voice is 3.
    voice = 99;
    EXPECT_TRUE(RunVTRecorder(voice, length));
    EXPECT_EQ(voice, 3);
}

TEST_F(GeneralWindowHelpersTest, CancelledRecordingChangesNothing) {
    RecorderWindow recorder;
    recorder.approve = false;
    // The user picks voice 12 and then cancels. The 7 and 5 must survive, so the results may be
    // written back only after approval.
    recorder.pick = 2;
    setVoiceRecorderWindow([&] { return &recorder; });
    double voice = 7, length = 5;
    EXPECT_FALSE(RunVTRecorder(voice, length));
    EXPECT_EQ(voice, 7);
    EXPECT_EQ(length, 5);
    EXPECT_TRUE(QDir(m_folder.file("Temporary Files")).exists());
}

TEST_F(GeneralWindowHelpersTest, RecordingWithoutARecorderIsReported) {
    double voice = 7, length = 5;
    // Without a recorder window the call returns false and writes to the errors file; no exception
    // reaches the caller.
    EXPECT_FALSE(RunVTRecorder(voice, length));
    QFile errors(ErrorsFile(Clock::now().date()));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_TRUE(errors.readAll().contains("RunVTRecorder Error: "));
}
