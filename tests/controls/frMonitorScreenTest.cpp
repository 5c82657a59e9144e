/*
 * Drives the small monitor, a Play/Stop button, time label and slider over a sound player, without
 * a sound device. The tests generate sound files, press the button or feed the slider mouse
 * events, then move playback on by hand: pump renders a stretch of sound, and Timer1_Timer brings
 * the label and slider up to the player's position. The fixture sets the manual clock and catches
 * message boxes in a list before a monitor is made, so that playback advances by pumping and no
 * dialog waits for a click. The player counts in milliseconds, the slider in seconds once playback
 * has started.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/monitor/frMonitorScreen.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/Conversions.h"
#include "support/GeneratedAudio.h"

using namespace brivon::controls;
using brivon::MessageBoxRequest;
using brivon::sound::Engine;

namespace {

void monitorSnapshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// A monitor on a host window, playing through the "No sound" device pumped by hand.
class MonitorHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::setNoSoundClock(brivon::sound::NoSoundClock::Manual);
        Brivon08_SmallMonitor::DllRegisterServer();
        // Keeps each request so a test can check its title, icon and text. The lambda holds this,
        // so TearDown has to take it out before the fixture is gone.
        brivon::setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes.append(r);
            return brivon::kMsgOk;
        });
        host = std::make_unique<QWidget>();
        host->resize(300, 120);
        host->show();
    }
    void TearDown() override {
        // The monitors go first, with their players, while the engine and both libraries are still
        // there.
        host.reset();
        brivon::setMessageBoxPresenter({});
        Brivon08_SmallMonitor::DllUnregisterServer();
        // A monitor contains a slider, so that library is taken down too. One test has already
        // unregistered it by now, so a second call must do no harm.
        Brivon09_Slider::DllUnregisterServer();
        Engine::shutdownAll();
    }
    frMonitorScreen* monitor(const PropertyBag* bag = nullptr) {
        auto* m = CreateControlAs<frMonitorScreen>(frMonitorScreen::kProgId, host.get(), bag);
        // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value; the
        // null check below keeps a failed creation from being followed here.
        EXPECT_NE(m, nullptr);
        if (m) m->show();
        return m;
    }
    // The file lies in the fixture's temporary folder, which is removed together with the fixture.
    QString tone(const QString& name, double seconds) {
        brivon::test::AudioSpec spec;
        spec.seconds = seconds;
        return brivon::test::GeneratedAudio::make(dir.path(), name, brivon::test::AudioFormat::Wav,
                                                  spec);
    }
    // Renders playback for a time and delivers the engine's notices; the loudest sample.
    float pump(double seconds) {
        std::vector<float> out;
        // At 44100 a second, 3 seconds ask for 132300.
        EXPECT_TRUE(Engine::pumpNoSound(std::size_t(std::llround(seconds * 44100)), &out));
        // Signals queued from another thread reach objects here only when this thread processes
        // its events.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        float peak = 0;
        // Absolute values, so swings below zero count as well; with no samples at all the result
        // is 0, the same as silence.
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    static QColor buttonColor(frMonitorScreen* m) {
        return m->cmdMonPlay->palette().color(QPalette::Button);
    }
    static void pressPlay(frMonitorScreen* m, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(m->cmdMonPlay, b);
        QTest::mouseRelease(m->cmdMonPlay, b);
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    QList<MessageBoxRequest> boxes;
};

}  // namespace

TEST_F(MonitorHostTest, PlayStopAndSeekWithTheSlider) {
    frMonitorScreen* m = monitor();
    EXPECT_EQ(m->cmdMonPlay->text(), "Play");
    EXPECT_EQ(buttonColor(m), brivon::ui::colorFromOle(frMonitorScreen::kDesignPlayColor));
    EXPECT_EQ(m->lblTime->text(), "00:00");
    EXPECT_EQ(m->Slider1->Max(), 100);
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_EQ(m->Timer1->interval(), 500);

    m->setFileName(tone("twelve.wav", 12));
    EXPECT_EQ(m->MM->Length(), 12000);
    EXPECT_FALSE(m->MM->Playing());

    // A right press on Play does nothing.
    pressPlay(m, Qt::RightButton);
    EXPECT_FALSE(m->MM->Playing());
    EXPECT_EQ(m->cmdMonPlay->text(), "Play");

    pressPlay(m);
    ASSERT_TRUE(m->MM->Playing());
    EXPECT_EQ(m->cmdMonPlay->text(), "Stop");
    EXPECT_EQ(buttonColor(m), brivon::ui::colorFromOle(frMonitorScreen::kPlayingColor));
    // The press has set Max from the length, 12000 ms, so from here on a slider value is a
    // position in seconds.
    EXPECT_DOUBLE_EQ(m->Slider1->Max().toDouble(), 12.0);
    EXPECT_GT(pump(3), 0.3f);
    // Called directly instead of waiting for the 500 ms timer.
    m->Timer1_Timer();
    EXPECT_EQ(m->lblTime->text(), "00:03");
    EXPECT_NEAR(m->Slider1->Value(), 3.0, 0.01);

    // Held on the slider, the knob stays where the user put it; on release playback goes on
    // from there.
    const int travel = m->Slider1->travel();
    // The knob stands at x - 230, so this x is three quarters of the travel, or 0.75 * 12 = 9
    // seconds.
    const float x = 230 + 0.75f * travel;
    m->Slider1->mouseAreaDown(1, 0, x, 100);
    EXPECT_TRUE(m->dragging());
    // Another second is rendered during the hold, yet the timer call must change neither the label
    // nor the knob.
    pump(1);
    m->Timer1_Timer();
    EXPECT_EQ(m->lblTime->text(), "00:03");
    EXPECT_NEAR(m->Slider1->Value(), 9.0, 0.01);
    m->Slider1->mouseAreaUp(1, 0, x, 100);
    EXPECT_FALSE(m->dragging());
    EXPECT_TRUE(m->MM->Playing());
    EXPECT_EQ(m->cmdMonPlay->text(), "Stop");
    // The release seeks to the knob's 9 seconds. The second pumped next leads to 10000 ms, with
    // some leeway for how the engine counts its position.
    EXPECT_NEAR(m->MM->Position(), 9000, 1);
    EXPECT_GT(pump(1), 0.3f);
    EXPECT_NEAR(m->MM->Position(), 10000, 25);
    m->Timer1_Timer();
    EXPECT_EQ(m->lblTime->text(), "00:10");
    monitorSnapshot(host.get(), "frMonitorScreen_playing");

    pressPlay(m);
    EXPECT_FALSE(m->MM->Playing());
    EXPECT_EQ(m->cmdMonPlay->text(), "Play");
    EXPECT_EQ(buttonColor(m), brivon::ui::colorFromOle(frMonitorScreen::kStoppedColor));
    EXPECT_LT(pump(0.5), 0.001f);

    // A right click on the slider while stopped moves the player to the knob and leaves it
    // stopped.
    m->Slider1->mouseAreaDown(2, 0, 230, 100);
    m->Slider1->mouseAreaUp(2, 0, 230, 100);
    EXPECT_FALSE(m->MM->Playing());
    // x 230 is the left end, but a right button does not move the knob: it still reads the 10
    // seconds reached before the stop.
    EXPECT_NEAR(m->Slider1->Value(), 10.0, 0.01);
    EXPECT_NEAR(m->MM->Position(), m->Slider1->Value() * 1000, 1);

    // Played to its end, the player stops by itself and starts over at the next press.
    pressPlay(m);
    // Playback resumes at 10 of 12 seconds, so 3.5 seconds run past the end.
    pump(3.5);
    // The end notice comes from the engine's notifier thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->MM->Playing(); }, 5000));
    EXPECT_EQ(m->cmdMonPlay->text(), "Play");
    EXPECT_EQ(m->MM->Position(), 0);
    pressPlay(m);
    EXPECT_GT(pump(0.5), 0.3f);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MonitorHostTest, TimeShowsMinutesAndSecondsOfThePosition) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    // The time is rounded to whole seconds before it is split, so 59'600 ms carries over to 01:00
    // and 1'500 and 2'500 both give 2. Whole hours are dropped: 3'723'000 ms is 1:02:03 and shows
    // as 02:03.
    const Case cases[] = {
        {0, "00:00"},       {83'400, "01:23"},     {3'723'000, "02:03"},
        {59'600, "01:00"},  {1'500, "00:02"},      {2'500, "00:02"},  // halves to even
        {600'000, "10:00"}, {86'399'000, "59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(frMonitorScreen::TimeText(c.ms), c.text) << c.ms;
}

TEST_F(MonitorHostTest, FileNamesThatCannotPlayShowTheProblemAndLeaveItStopped) {
    frMonitorScreen* m = monitor();
    QSignalSpy changed(m, &Control::propertyChanged);
    const QString file = tone("five.wav", 5);
    m->setFileName(file);
    pressPlay(m);
    ASSERT_TRUE(m->MM->Playing());
    pump(1);
    // The same name again runs the whole sequence: stopped, at the start.
    m->setFileName(file);
    EXPECT_FALSE(m->MM->Playing());
    EXPECT_EQ(m->cmdMonPlay->text(), "Play");
    EXPECT_EQ(m->MM->Position(), 0);
    EXPECT_EQ(m->FileName(), file);
    // Writing the same name again is announced too, not skipped as unchanged.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toString(), "FileName");

    QFile garbage(dir.filePath("broken.mp3"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The extension promises a sound, but the content is one byte repeated, so opening has to fail
    // on the content.
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();
    struct Case {
        const char* what;
        QString name;
    };
    // The rows share one monitor, so each failure must leave it fit for the next name. The box is
    // due at the press and not at the write, and there must be exactly one.
    const Case cases[] = {
        {"no file", ""},
        {"missing file", dir.filePath("missing.wav")},
        {"not a sound", garbage.fileName()},
    };
    for (const Case& c : cases) {
        boxes.clear();
        m->setFileName(c.name);
        EXPECT_TRUE(boxes.isEmpty()) << c.what;  // preparing skips its failure
        pressPlay(m);
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes[0].title, "Internal Problem") << c.what;
        EXPECT_EQ(boxes[0].icon, brivon::MsgIcon::Information) << c.what;
        EXPECT_FALSE(boxes[0].text.isEmpty()) << c.what;
        EXPECT_FALSE(m->MM->Playing()) << c.what;
        EXPECT_EQ(m->cmdMonPlay->text(), "Play") << c.what;
        m->Timer1_Timer();
        EXPECT_EQ(m->lblTime->text(), "00:00") << c.what;
    }
    // The host's own play and stop.
    m->setFileName(file);
    m->Play();
    EXPECT_TRUE(m->MM->Playing());
    m->Play();  // from where it was
    EXPECT_TRUE(m->MM->Playing());
    m->StopPlay();
    EXPECT_FALSE(m->MM->Playing());
}

TEST_F(MonitorHostTest, BagRoundTripsAndLayout) {
    frMonitorScreen* fresh = monitor();
    PropertyBag none;
    fresh->WriteProperties(none);
    EXPECT_TRUE(none.isEmpty());

    QSignalSpy changed(fresh, &Control::propertyChanged);
    const QString file = tone("two.wav", 2);
    // Here true is the value away from the default, unlike the slider, where false is the one that
    // gets saved.
    fresh->setEnabledProperty(true);
    fresh->setFileName(file);
    fresh->setDeviceID(3);
    fresh->setNumBuffers(20);
    fresh->setBufferSize(8192);
    QStringList names;
    for (const auto& args : changed) names << args[0].toString();
    EXPECT_EQ(names, QStringList({"Enabled", "FileName", "DeviceID", "NumBuffers", "BufferSize"}));
    // The two refusals differ: a buffer size of 0 throws, a negative count is passed over in
    // silence. The save below shows that 8192 and 20 both survived.
    EXPECT_THROW(fresh->setBufferSize(0), brivon::VbError);
    fresh->setNumBuffers(-1);  // skipped: the player keeps its count
    EXPECT_EQ(fresh->NumBuffers(), 20);
    PropertyBag saved;
    fresh->WriteProperties(saved);
    EXPECT_EQ(saved, (PropertyBag{{"Enabled", true},
                                  {"FileName", file},
                                  {"DeviceID", 3},
                                  {"NumBuffers", 20},
                                  {"BufferSize", 8192}}));

    // Loaded: the file is selected as it stands, not yet opened.
    frMonitorScreen* loaded = monitor(&saved);
    EXPECT_TRUE(loaded->Enabled());
    EXPECT_EQ(loaded->FileName(), file);
    // Length 0 shows that loading did not open the file; writing the name through setFileName
    // opens it at once, as the 12000 ms in the first test show.
    EXPECT_EQ(loaded->MM->Length(), 0);
    EXPECT_EQ(loaded->DeviceID(), 3);
    PropertyBag again;
    loaded->WriteProperties(again);
    EXPECT_EQ(again, saved);

    // The type must fit without conversion, so 12 is no file name and 2.5 no count. BufferSize has
    // the right type but is out of range, and falls back as well.
    const PropertyBag broken{{"Enabled", "yes"},
                             {"FileName", 12},
                             {"DeviceID", "card"},
                             {"NumBuffers", 2.5},
                             {"BufferSize", -4}};
    frMonitorScreen* repaired = monitor(&broken);
    PropertyBag clean;
    repaired->WriteProperties(clean);
    EXPECT_TRUE(clean.isEmpty()) << clean.keys().join(",").toStdString();

    // Layout: the slider spans the width less 80 twips, the time keeps to the right edge.
    fresh->resize(4005 / 15, 885 / 15);
    EXPECT_EQ(fresh->Slider1->width(), brivon::ui::twipsToPixels(4005 - 80));
    // QRect::right() is left + width - 1, so equality with width - 1 means the label touches the
    // edge.
    EXPECT_EQ(fresh->lblTime->geometry().right(), fresh->width() - 1);
    EXPECT_EQ(fresh->Slider1->objectName(), "Slider1");
    EXPECT_EQ(fresh->lblTime->width(), 75);
    fresh->move(0, 0);
    monitorSnapshot(host.get(), "frMonitorScreen");
}

TEST_F(MonitorHostTest, WithoutTheSliderLibraryNoMonitorIsMade) {
    Brivon09_Slider::DllUnregisterServer();
    // try and catch rather than EXPECT_THROW, because the error's number and source are checked
    // too.
    try {
        CreateControl(frMonitorScreen::kProgId, host.get());
        ADD_FAILURE() << "a monitor without its slider";
    } catch (const brivon::VbError& e) {
        EXPECT_EQ(e.number, 429);
        EXPECT_EQ(e.source, "Brivon08_SmallMonitor");
    }
    // The failed creation must leave nothing behind that keeps the monitor library in use.
    EXPECT_TRUE(Brivon08_SmallMonitor::DllCanUnloadNow());
}
