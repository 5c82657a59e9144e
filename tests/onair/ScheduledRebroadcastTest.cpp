// A rebroadcast slot saved in the schedule's row editor, carried out by the event scheduler: the
// coming-events list holds its start at Monday 19:30, and at 20:00 the studio's rebroadcaster
// control opens the slot's line (the sound engine's test input) on the air mixer.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "OnAirFixture.h"
#include "network/ctlRebroadcaster.h"
#include "network/frmRebroadcast_Analysis.h"
#include "network/frmRebroadcast_Scheduler.h"
#include "onair/engine/Rebroadcaster.h"
#include "onair/engine/StudioEvents.h"
#include "onair/engine/StudioModes.h"
#include "platform/Clock.h"
#include "shell/ShellJumps.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace onair;

class ScheduledRebroadcastTest : public OnAirFixture {
protected:
    // Takes things down in the reverse order of their use. The registered pointer is cleared
    // before the control it points to is destroyed, the modes go before the events they were built
    // on, and both go before the base fixture, which provides the engine they were given.
    void TearDown() override {
        // The engine's players are top-level widgets it owns: only the schedule's windows go.
        deleteTopLevelWindows(isProgramWindow);
        ShellJumps::clear();
        setRebroadcaster(nullptr);
        control.reset();
        modes.reset();
        events.reset();
        sound::Engine::setTestInput(false);
        OnAirFixture::TearDown();
    }
    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<StudioModes> modes;
    std::unique_ptr<ctlRebroadcaster> control;
};

TEST_F(ScheduledRebroadcastTest, ASlotSavedInTheEditorStartsAtItsTime) {
    sound::Engine::setTestInput(true, 1000.0, -6.0, 8.0);
    sound::DeviceInfo info;
    // The test input is found by its name, since its device number is not known ahead. The loop
    // ends when the engine has no device d; if no name matched, -1 remains and the assertion below
    // stops the test.
    GenProperties.Card1Device = -1;
    for (int d = 0; sound::Engine::recordDeviceInfo(d, &info); ++d)
        if (info.name == "Test input") GenProperties.Card1Device = qint16(d);
    ASSERT_GE(GenProperties.Card1Device, 0);
    GenProperties.Card1Input = 0;
    GenProperties.Card1Enabled = 1;
    GenProperties.Card1Title = "LineIn 1";

    InstallRebroadcastSchedule();
    ASSERT_TRUE(ShellJumps::open("frmRebroadcast_Scheduler"));
    QTest::mouseClick(frmRebroadcast_Scheduler::instance()->cmdAdd, Qt::LeftButton);
    frmRebroadcast_Analysis* editor = frmRebroadcast_Analysis::instance();
    ASSERT_TRUE(editor->isVisible());
    editor->cboDays->setCurrentIndex(1);
    editor->meditStart->setText("20:00:00");
    QTest::mouseClick(editor->cmdPresetDuration[6], Qt::LeftButton);
    QTest::mouseClick(editor->cmdOK, Qt::LeftButton);
    // The key is read back after OK because the same number must turn up three times: as the saved
    // row, in the coming event's internal info, and as the automatic rebroadcast's entry.
    const qint64 id = editor->key();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Rebroadcast_ScheduleV2 WHERE AUID = :id", {{":id", id}}),
              1);

    events = std::make_unique<StudioEvents>(*engine);
    modes = std::make_unique<StudioModes>(*engine, *events);
    control = std::make_unique<ctlRebroadcaster>();
    setRebroadcaster(control.get());
    // The scheduler reaches the modes through this service and the engine's seam below. Both look
    // up the modes member when they are called, so it has to exist before the clock reaches the
    // slot.
    onAirServices().rebroadcast.StartRebroadcast = [this](double entry, qint16 source) {
        modes->StartRebroadcast(entry, source);
    };
    engine->startAutoRebroadcastSeam = [this] { modes->StartAutoRebroadcast(); };
    engine->StudioMode = kAutomation;
    StudioProperties.AutoRebroadcastEnabled = 1;

    // 4 May 2026 is a Monday.
    FixedClock clock(2026, 5, 4, 19, 30, 0);
    events->CheckPendingEvent();
    // Stays -1 unless a rebroadcast start is listed, so the assertion after the loop also catches
    // a list without one, where the checks inside the loop would not run at all.
    int start = -1;
    for (int r = 0; r < events->NextEvents.count(); ++r) {
        const NextEvent& e = events->NextEvents.at(r);
        if (e.fldEvent == NextEventKind::RebroadcastStart) {
            start = r;
            EXPECT_EQ(OleDate(e.fldEventTime), OleDate::fromParts(2026, 5, 4, 20, 0, 0));
            EXPECT_EQ(e.fldEventInternalInfo, QString::number(id));
        }
    }
    ASSERT_GE(start, 0);
    EXPECT_EQ(control->CurrentPipe, "");

    clock.set(QDateTime(QDate(2026, 5, 4), QTime(20, 0, 0)));
    // Called directly instead of through the schedule tick, so the answer itself can be checked.
    // The pipe was still empty at 19:30, which shows that this call opened the line.
    EXPECT_EQ(events->InsertEventIfNeeded(Clock::nowOle(), 0), 2);
    EXPECT_EQ(engine->StudioMode, kAutoRebroadcastMode);
    EXPECT_EQ(StudioProperties.AutoRebroadcastEntry(), double(id));
    EXPECT_EQ(StudioProperties.RebroadcastSourceIndex, 1);
    EXPECT_EQ(control->CurrentPipe, "LINE");
    EXPECT_EQ(control->CurrentDeviceOrURL, "0");
    // An assertion rather than an expectation, because the next line looks up the mixer of this
    // channel.
    ASSERT_NE(control->channel(), 0u);
    EXPECT_EQ(sound::Engine::mixerOf(control->channel()), MixerStream1);
}

}  // namespace
}  // namespace brivon::test
