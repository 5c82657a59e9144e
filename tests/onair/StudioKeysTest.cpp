// The studio keys through the program's keyboard hook, with the studio window offscreen: the
// defaults, keys set in "\Studio Keys", the debug panel and the rebroadcast key with and without a
// rebroadcaster.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "shell/StartupServices.h"

namespace brivon::test {
namespace {

using namespace onair;

class StudioKeysTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        window = std::make_unique<frmStudio>(*engine);
        other = std::make_unique<QLineEdit>();  // a text box of another window has the focus
        auto& s = startupServices();
        s.clearAllEvents = [this] { calls << "ClearAllEvents"; };
        s.startAutoNow = [this] { calls << "StartAutoNow"; };
        onAirServices().events.CheckPendingEvent = [this] { calls << "CheckPendingEvent"; };
    }
    void TearDown() override {
        window.reset();
        other.reset();
        // These services outlive the test and their lambdas hold this fixture, so they are emptied
        // here.
        startupServices().startAutoNow = {};
        startupServices().clearAllEvents = {};
        OnAirFixture::TearDown();
    }
    // A key pressed and released in the other window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // sendEvent delivers at once, so a test can check the effect as soon as press returns.
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(other.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(other.get(), &up);
    }
    // A key written here counts from the next press; the tests change keys midway without
    // rebuilding the window.
    void setKey(const char* function, const char* key) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Studio Keys", function, key);
    }
    // Puts a 30 second song on deck 0 and starts it on player 1, so that pause and skip have
    // something to act on.
    void playOnAir() {
        const QString file = tone("onair.wav", 30, 440);
        engine->Decks().set(File, 0, file);
        engine->Decks().set(Kind, 0, qint32(kSong));
        engine->Decks().set(StartPos, 0, 0.0);
        engine->Decks().set(MixPos, 0, 25.0);
        engine->ActivePlayer = 1;
        engine->StudioPlayer(1)->setFilename(file);
        ASSERT_EQ(engine->StudioPlayer(1)->Play(), "OK");
    }
    bool skipped() { return engine->lstDebug.stringList().join('\n').contains("SKIP PUSHED"); }
    QString securityLog() {
        // The log's name depends on the date of the program's clock. A file that cannot be opened
        // reads as empty text.
        QFile f(
            LoggingModuleStudio::LogFile(QStringLiteral("Users & Security"), Clock::now().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<frmStudio> window;
    std::unique_ptr<QLineEdit> other;
    QStringList calls;
};

TEST_F(StudioKeysTest, DefaultKeysFromAnyWindow) {
    playOnAir();
    press(Qt::Key_F4);
    EXPECT_TRUE(engine->OnAirPaused);
    EXPECT_EQ(engine->StudioPlayer(1)->PlayState(), 1);
    // The same key works as a toggle: the first press paused the player, this one resumes it.
    press(Qt::Key_F4, Qt::ShiftModifier);  // the shift state is not looked at
    EXPECT_FALSE(engine->OnAirPaused);

    // Keys without a function: nothing happens, and the key still reaches the window.
    other->setText("ab");
    for (Qt::Key k : {Qt::Key_F1, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) press(k);
    // This event carries the text "x", which the box can only insert if the hook passes the key
    // on: "ab" becomes "abx".
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(other.get(), &x);
    EXPECT_EQ(other->text(), "abx");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(skipped());
    EXPECT_FALSE(engine->OnAirPaused);
    EXPECT_NE(window->ShownFrameName(), "frDebug");

    press(Qt::Key_F6);
    // The order matters as well as the calls: the events are cleared before the automatic start,
    // and the pending check comes last.
    EXPECT_EQ(calls, QStringList({"ClearAllEvents", "StartAutoNow", "CheckPendingEvent"}));
    press(Qt::Key_F9);
    EXPECT_TRUE(skipped());
    press(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(window->ShownFrameName(), "frDebug");
    // The codes logged are Windows virtual key codes, not Qt's: F4 is 115 and F12 is 123.
    EXPECT_TRUE(debugLines().contains("KEYCODE PRESSED: 115"));
    EXPECT_TRUE(debugLines().contains("KEYCODE PRESSED: 123"));
}

TEST_F(StudioKeysTest, KeysAsSetAndTwoFunctionsOnOneKey) {
    playOnAir();
    // F5 keeps its default function, Loop, so one press now runs both.
    setKey("Pause", "F5");
    press(Qt::Key_F5);  // Pause and Loop, in that order
    EXPECT_TRUE(engine->OnAirPaused);
    EXPECT_TRUE(engine->LoopMode);
    press(Qt::Key_F4);  // no longer Pause
    EXPECT_TRUE(engine->OnAirPaused);

    // None of these three values matches a key: "-" leaves Next without one, "f6" fails on its
    // lower case, and "Space" is not accepted as a name. The defaults they replace do not come
    // back either, so the four presses below do nothing.
    setKey("Next", "-");
    setKey("Auto Pilot", "f6");
    setKey("Live Assist", "Space");
    press(Qt::Key_F9);
    press(Qt::Key_F6);
    // Starting from automation makes a stray Live Assist press visible as a change of mode.
    engine->StudioMode = kAutomation;
    press(Qt::Key_F7);
    press(Qt::Key_Space);
    EXPECT_FALSE(skipped());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(engine->StudioMode, kAutomation);
    // F11 has no function by default, so the change of mode can only come from this setting.
    setKey("Live Assist", "F11");
    press(Qt::Key_F11);
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
}

TEST_F(StudioKeysTest, RebroadcastKeyWithAndWithoutARebroadcaster) {
    LanguageDictionary::instance().add("Rebroadcast", "Rebroadcast");
    // No rebroadcaster: the mode stays and the presenter is told.
    engine->StudioMode = kLiveAssist;
    press(Qt::Key_F8);
    EXPECT_EQ(engine->StudioMode, kLiveAssist);
    EXPECT_TRUE(engine->lstDebug.stringList().join('\n').contains(QString("Rebroadcast: ") +
                                                                  kSubsystemAbsent));

    QList<QPair<double, qint16>> started;
    // With this handler set a rebroadcaster counts as present; it only notes its arguments.
    onAirServices().rebroadcast.StartRebroadcast = [&](double entry, qint16 source) {
        started << qMakePair(entry, source);
    };
    GenProperties.RebroadcastSource = 2;
    // A leftover start time, there to show that entering the mode resets it to 0.
    StudioProperties.RebroadcastStartTime = 45000;
    // Deck 0 stays empty, so nothing is on air and the key starts the relay itself, with entry 0.0
    // and the configured source 2.
    fillDecks(1, 4, kAutoRefill);
    press(Qt::Key_F8);
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    EXPECT_EQ(started, (QList<QPair<double, qint16>>{{0.0, 2}}));
    EXPECT_EQ(StudioProperties.RebroadcastSourceIndex, 2);
    EXPECT_EQ(StudioProperties.RebroadcastStartTime, 0);
    EXPECT_TRUE(engine->Decks().isEmpty(1));  // the refill's decks are cleared
    EXPECT_EQ(engine->ModeButtons.cmdRebroadcast, 65280);
    EXPECT_EQ(engine->ModeButtons.cmdAutoPilot, 6723942);
    EXPECT_TRUE(securityLog().contains("User Initialized REBROADCAST MODE from the keyboard"));
    EXPECT_TRUE(calls.contains("CheckPendingEvent"));

    // With an item on air the relay is not started here.
    started.clear();
    playOnAir();
    // Back to another mode first, or the mode check would pass without the key doing anything.
    engine->StudioMode = kLiveAssist;
    press(Qt::Key_F8);
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    EXPECT_TRUE(started.isEmpty());
}

}  // namespace
}  // namespace brivon::test
