// The meter bar shows its share of the width and leaves the drawing to the window's next paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>

#include "platform/ui/LevelBar.h"

using namespace brivon::ui;

namespace {

class CountingBar : public LevelBar {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        LevelBar::paintEvent(e);
    }
};

TEST(LevelBar, FillsItsShareAndPaintsOnlyFromTheEventLoop) {
    CountingBar bar;
    bar.setTrackColor(Qt::black);
    QLinearGradient meter(0, 0, 1, 0);
    meter.setCoordinateMode(QGradient::ObjectBoundingMode);
    meter.setColorAt(0, Qt::green);
    meter.setColorAt(1, Qt::red);
    bar.setChunkBrush(meter);
    bar.resize(200, 6);
    bar.show();
    QApplication::processEvents();
    const int settled = bar.paints;

    // A meter tick changes the value; the paint waits for the event loop.
    bar.setValue(50);
    EXPECT_EQ(bar.paints, settled);
    QApplication::processEvents();
    EXPECT_GT(bar.paints, settled);
    EXPECT_EQ(bar.filledWidth(), 100);

    const QImage shot = bar.grab().toImage();
    // The gradient spans the whole bar: half way is half way from green to red.
    const QColor mid = shot.pixelColor(98, 3);
    EXPECT_NEAR(mid.red(), 125, 8);
    EXPECT_NEAR(mid.green(), 130, 8);
    EXPECT_EQ(shot.pixelColor(150, 3), QColor(Qt::black));

    // Out of range values are clamped; an unchanged value asks for no paint.
    bar.setValue(250);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(bar.filledWidth(), 200);
    QApplication::processEvents();
    const int full = bar.paints;
    bar.setValue(100);
    QApplication::processEvents();
    EXPECT_EQ(bar.paints, full);
    bar.setValue(-5);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.filledWidth(), 0);
}

}  // namespace
