// The rebroadcast-now dialog: its buttons as the settings set them, the studio's question
// answered through it, and the settling of the manual source.
#include <QtTest/QTest>

#include "audio/RebroadcastSources.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "network/frmStudio_RebroadcastNow.h"
#include "onair/panels/StudioCommandServices.h"
#include "platform/ui/EnhancedButton.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

// Follows the manual rebroadcast source from the settings to the studio's answer:
// SelectFirstActiveOutput settles the stored number, ActivateButtons turns the settings into
// button states, and askRebroadcastNow returns what the user pressed. They work on the global
// GenProperties and StudioProperties, so a test sets these before it calls them. SetUp copies the
// studio's service table and TearDown puts it back, because InstallRebroadcastNow hooks the dialog
// into that shared table.
class RebroadcastNowTest : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        m_saved = onair::studioCommandServices();
        GenProperties.Card1Title = "Studio A";
        GenProperties.Card2Title = "Studio B";
        GenProperties.Card3Title = "Studio C";
        GenProperties.StreamTitle = "Local stream";
    }
    void TearDown() override {
        // The dialog's single instance is released through its own unload before the general sweep
        // deletes the windows that remain.
        frmStudio_RebroadcastNow::unload();
        deleteTopLevelWindows();
        onair::studioCommandServices() = m_saved;
        RetrievalFixture::TearDown();
    }
    // The order is the one used by the arrays in the tests: index 0 to 2 for the cards and 3 for
    // the stream, so source number n sits at index n - 1.
    static void enable(int line1, int line2, int line3, int stream) {
        GenProperties.Card1Enabled = quint8(line1);
        GenProperties.Card2Enabled = quint8(line2);
        GenProperties.Card3Enabled = quint8(line3);
        GenProperties.StreamEnabled = quint8(stream);
    }
    onair::StudioCommandServices m_saved;
};

// A stored number from 1 to 4 stays if that source is enabled; otherwise the lowest enabled one is
// taken, or 0 if there is none. Stored 3 with {1, 1, 0, 0} becomes 1, and the out-of-range 9 with
// just the stream enabled becomes 4.
TEST_F(RebroadcastNowTest, SelectFirstActiveOutputKeepsAnEnabledSourceOrTakesTheFirst) {
    struct Case {
        int stored;
        std::array<int, 4> enabled;
        int settled;
    };
    const Case cases[] = {
        {2, {1, 1, 0, 0}, 2}, {3, {1, 1, 0, 0}, 1}, {4, {0, 0, 0, 1}, 4},
        {1, {0, 0, 1, 1}, 3}, {0, {0, 1, 0, 0}, 2}, {4, {0, 0, 0, 0}, 0},
        {9, {0, 0, 0, 1}, 4},
    };
    for (const Case& c : cases) {
        enable(c.enabled[0], c.enabled[1], c.enabled[2], c.enabled[3]);
        GenProperties.RebroadcastSource = qint16(c.stored);
        SelectFirstActiveOutput();
        EXPECT_EQ(GenProperties.RebroadcastSource, c.settled) << c.stored;
    }
}

TEST_F(RebroadcastNowTest, ActivateButtonsFollowsTheSettings) {
    // One dialog serves all the rows, so each call also has to overwrite the button states left by
    // the row before.
    frmStudio_RebroadcastNow* d = frmStudio_RebroadcastNow::instance();
    ui::EnhancedButton* const sources[] = {d->cmdPlayLine1, d->cmdPlayLine2, d->cmdPlayLine3,
                                           d->cmdInternetStream};
    struct Case {
        const char* name;
        int userMay, stored;
        std::array<int, 4> enabled;
        int pressed;                  // index of the pressed source button
        std::array<bool, 4> usable;   // enabled source buttons
    };
    // Pressed and usable are separate results. In the second row source 3 is shown pressed at
    // index 2 although the user may press nothing. In the third row stored 2 is not enabled and
    // nothing can replace it, so the first button is shown pressed but disabled.
    const Case cases[] = {
        {"the user may choose", 1, 4, {1, 0, 1, 1}, 3, {true, false, true, true}},
        {"the user may not", 0, 3, {1, 1, 1, 1}, 2, {false, false, false, false}},
        {"nothing enabled", 1, 2, {0, 0, 0, 0}, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenProperties.UserChangeRebroadcast = qint16(c.userMay);
        GenProperties.RebroadcastSource = qint16(c.stored);
        enable(c.enabled[0], c.enabled[1], c.enabled[2], c.enabled[3]);
        // Set from the same number as the permission, so one field of the row gives both the
        // expected value and the enabled state of the spots button.
        StudioProperties.ManualRebroadcastSpotsOn() = qint16(c.userMay);
        d->ActivateButtons();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sources[i]->value(), i == c.pressed ? 1 : 0) << i;
            EXPECT_EQ(sources[i]->isEnabled(), c.usable[std::size_t(i)]) << i;
        }
        EXPECT_EQ(d->cmdPlayProgrammedSpots->isEnabled(), c.userMay == 1);
        EXPECT_EQ(d->cmdPlayProgrammedSpots->value(), c.userMay);
    }
    EXPECT_EQ(d->cmdPlayLine2->caption(), "Studio B");
    EXPECT_EQ(d->cmdInternetStream->caption(), "Local stream");
    // The spelling has to match the logged text letter for letter.
    EXPECT_TRUE(debugLog().contains("ACTEVATEBUTTONS STARTED"));
    EXPECT_TRUE(debugLog().contains("ACTEVATEBUTTONS ENDED"));
}

TEST_F(RebroadcastNowTest, TheAnswerReachesTheStudio) {
    InstallRebroadcastNow();
    ASSERT_TRUE(bool(onair::studioCommandServices().askRebroadcastNow));
    GenProperties.UserChangeRebroadcast = 1;
    GenProperties.RebroadcastSource = 1;
    enable(1, 0, 0, 1);
    StudioProperties.ManualRebroadcastSpotsOn() = 0;
    // askRebroadcastNow does not return until the dialog is closed, so the clicks have to be
    // arranged before the call.
    whenShown<frmStudio_RebroadcastNow>([](frmStudio_RebroadcastNow* d) {
        QTest::qWait(50);  // its activation sets the buttons first
        EXPECT_EQ(d->cmdPlayLine1->value(), 1);
        QTest::mouseClick(d->cmdInternetStream, Qt::LeftButton);
        QTest::mouseClick(d->cmdPlayProgrammedSpots, Qt::LeftButton);
        QTest::mouseClick(d->cmdRebroadcastNow, Qt::LeftButton);
    });
    const auto choice = onair::studioCommandServices().askRebroadcastNow();
    ASSERT_TRUE(choice.has_value());
    EXPECT_TRUE(choice->playProgrammedSpots);
    EXPECT_EQ(choice->sources, (std::array<bool, 4>{false, false, false, true}));

    // A cancel keeps the mode and unloads the dialog.
    QPointer<frmStudio_RebroadcastNow> shown = frmStudio_RebroadcastNow::instance();
    whenShown<frmStudio_RebroadcastNow>([](frmStudio_RebroadcastNow* d) {
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(onair::studioCommandServices().askRebroadcastNow().has_value());
    EXPECT_TRUE(shown.isNull());
    // The close box is no start either.
    whenShown<frmStudio_RebroadcastNow>([](frmStudio_RebroadcastNow* d) { d->reject(); });
    // QDialog handles its close box through reject(), so the direct call above takes the same way.
    // This third question also shows that a dialog can be opened again after the unload.
    EXPECT_FALSE(onair::studioCommandServices().askRebroadcastNow().has_value());
}

}  // namespace
}  // namespace brivon::test
