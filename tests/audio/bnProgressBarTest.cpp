/*
 * Checks how a 300-pixel progress bar turns its values into shape positions in twips, and which
 * writes redraw it. The tests write through the setters and read the drawn shapes back, so a
 * stored value and the picture are checked apart. Expected widths follow 4500 * value / max, with
 * max at 100 until a test changes it.
 */
#include <QSignalSpy>

#include "AudioTestSupport.h"
#include "audio/bnProgressBar.h"

namespace brivon::test {
namespace {

// 300 pixels are 4500 twips.
class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(300, 17);
        bar.show();
    }
    bnProgressBar bar;
};

TEST_F(ProgressBarTest, PlayedPartAndTheLinesBesideIt) {
    bar.setMax(200);
    bar.setValue(50);
    EXPECT_EQ(bar.shMainTwips().width, 4500 / 4);
    EXPECT_EQ(bar.shLinesTwips().left, 4500 / 4 + 50);
    EXPECT_EQ(bar.shLinesTwips().width, 4500);
    // min takes no part in the drawing.
    bar.setMin(40);
    bar.setMax(100);
    EXPECT_EQ(bar.shMainTwips().width, 2250);
}

TEST_F(ProgressBarTest, SmallStepsWaitUntilTheyAddUp) {
    QSignalSpy changed(&bar, &bnProgressBar::PropertyChanged);
    bar.setValue(0.4);
    EXPECT_EQ(bar.value(), 0.0);
    bar.setValue(10);
    EXPECT_EQ(bar.shMainTwips().width, 450);
    // The step is measured from the kept value, 10: 10.3 is 0.3 away and is not taken, while 10.5
    // is 0.5 away and is. 4500 * 10.5 / 100 is 472.5, drawn as 473.
    bar.setValue(10.3);
    EXPECT_EQ(bar.value(), 10.0);
    EXPECT_EQ(bar.shMainTwips().width, 450);
    bar.setValue(10.5);
    EXPECT_EQ(bar.value(), 10.5);
    EXPECT_EQ(bar.shMainTwips().width, 473);
    bar.setValue(10.0);  // back by exactly 0.5
    EXPECT_EQ(bar.value(), 10.0);
    EXPECT_EQ(changed.count(), 5) << "every write is announced";
}

TEST_F(ProgressBarTest, IntroBandFollowsAtTheNextRedraw) {
    // This write only stores the intro; the width stays at its initial 1 until setValue redraws,
    // giving 4500 * 25 / 100 = 1125.
    bar.setIntroValue(25);
    EXPECT_EQ(bar.shIntroTwips().width, 1);
    bar.setValue(5);
    EXPECT_EQ(bar.shIntroTwips().width, 1125);
    EXPECT_EQ(bar.shIntroTwips().left, 30);
    EXPECT_EQ(bar.shIntroTwips().top, 30);
    EXPECT_EQ(bar.shIntroTwips().height, 255 - 50);
    bar.setIntroValue(0);
    bar.setValue(20);
    EXPECT_EQ(bar.shIntroTwips().width, 0);
    EXPECT_FALSE(bar.shIntro->isVisibleTo(&bar));
}

TEST_F(ProgressBarTest, ZeroMaxKeepsTheWidths) {
    bar.setValue(50);
    bar.setIntroValue(10);
    // A max of 0 gives no ratio to draw, so the played width stays at the 2250 of 50 in 100, and
    // the lines still start 50 past it.
    bar.setMax(0);
    EXPECT_EQ(bar.shMainTwips().width, 2250);
    EXPECT_EQ(bar.shIntroTwips().width, 0) << "the intro of the last redraw was not drawn yet";
    bar.setIntroValue(0);
    bar.setMin(0);
    EXPECT_EQ(bar.shLinesTwips().left, 2300);
}

TEST_F(ProgressBarTest, PressGivesTheFractionOfTheWidth) {
    QSignalSpy clicked(&bar, &bnProgressBar::UserClickedPosition);
    bar.pressAtTwips(2250);
    bar.pressAtTwips(0);
    bar.pressAtTwips(4500);
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_FLOAT_EQ(clicked[0][0].toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(clicked[1][0].toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(clicked[2][0].toFloat(), 1.0f);
    EXPECT_EQ(bar.value(), 0.0) << "the host decides what a press does";
}

}  // namespace
}  // namespace brivon::test
