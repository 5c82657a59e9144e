/*
 * Checks the slider control from outside: value and range writes, mouse handling, saving and
 * loading through a property bag, and layout. The fixture registers the control library, shows a
 * host window for the test and makes sliders as its children. Two values run through the tests and
 * can differ: the stored one, which a write sets and a save keeps, and the one read back, worked
 * out from where the knob stands between Min and Max. Knob places and mouse x are in twips, 15 to
 * a pixel, and the knob travels the control's width less 430.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/slider/bnSlider.h"
#include "core/VbError.h"

using namespace brivon::controls;

namespace {

// Pictures of the controls for a look by eye, when BRIVON_SNAPSHOT_DIR names a folder.
void sliderSnapshot(QWidget* w, const QString& name) {
    // An unset variable reads as an empty string, so an ordinary run writes no picture.
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

class SliderHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brivon09_Slider::DllRegisterServer();
        host = std::make_unique<QWidget>();
        host->resize(400, 120);
        host->show();
    }
    void TearDown() override {
        // The host takes its child sliders with it, so they are gone before their library is
        // unregistered.
        host.reset();
        Brivon09_Slider::DllUnregisterServer();
    }
    // A slider of the given width in twips (a multiple of 15), new or loaded from a bag.
    bnSlider* slider(int widthTwips = bnSlider::kDesignWidth, const PropertyBag* bag = nullptr) {
        auto* s = CreateControlAs<bnSlider>(bnSlider::kProgId, host.get(), bag);
        EXPECT_NE(s, nullptr);
        // Qt geometry is in whole pixels: the design width of 2640 twips becomes 176.
        s->setGeometry(10, 10, widthTwips / 15, bnSlider::kDesignHeight / 15);
        s->show();
        return s;
    }
    std::unique_ptr<QWidget> host;
};

// One mouse event as its handler saw it. knobBefore is the knob at that moment: on a left press it
// has already moved, on a left drag it is still at the old place.
struct MouseRecord {
    QString event;
    int button;
    float x;
    float knobBefore;
};

}  // namespace

TEST_F(SliderHostTest, ValueWritesClampAndPlaceTheKnob) {
    struct Case {
        const char* what;
        QVariant min, max;
        int width;
        QVariant write;
        QVariant stored;
        float knob;
        double read;
    };
    // The knob goes to (value - Min) / (Max - Min) of the travel: 70 in 20..120 is half of 2640 -
    // 430 = 2210, so 1105. Where the limits cross, Min has the last word: 30 with Min 50 and Max
    // 10 ends as 50. Without travel the knob stays at 0 and the read gives Min, 20, while 70
    // remains stored.
    const Case cases[] = {
        {"in range", 0, 100, 2640, 50, 50, 1105, 50},
        {"above Max", 0, 100, 2640, 150, 100, 2210, 100},
        {"below Min", 0, 100, 2640, -5, 0, 0, 0},
        {"range 20..120", 20, 120, 2640, 70, 70, 1105, 70},
        {"fraction", 0, 1.5, 2640, 0.75, 0.75, 1105, 0.75},
        {"Min above Max wins", 50, 10, 2640, 30, 50, 0, 50},
        {"Max equals Min: knob stays", 40, 40, 2640, 70, 40, 0, 40},
        {"no travel at width 430", 20, 120, 430, 70, 70, 0, 20},
        {"narrower than its travel", 20, 120, 300, 70, 70, 0, 20},
        {"not a number: stored, knob stays", 0, 100, 2640, "abc", "abc", 0, 0},
    };
    for (const Case& c : cases) {
        bnSlider* s = slider(c.width);
        EXPECT_DOUBLE_EQ(s->Value(), 0) << c.what;
        s->setMin(c.min);
        s->setMax(c.max);
        // The spy starts after the range writes, so the single notice expected below belongs to
        // Value.
        QSignalSpy changed(s, &Control::propertyChanged);
        s->setValue(c.write);
        EXPECT_EQ(s->storedValue(), c.stored) << c.what;
        EXPECT_FLOAT_EQ(s->knobLeft(), c.knob) << c.what;
        EXPECT_NEAR(s->Value(), c.read, 1e-9) << c.what;
        ASSERT_EQ(changed.size(), 1) << c.what;
        EXPECT_EQ(changed[0][0].toString(), "Value") << c.what;
        // The knob widget sits on whole pixels: 1105 / 15 = 73.67 gives 74, while knobLeft keeps
        // the twips.
        EXPECT_EQ(s->Knob->x(), qRound(c.knob / 15)) << c.what;
        // Qt takes a deleted child off its parent, so the host does not delete it again.
        delete s;
    }
}

TEST_F(SliderHostTest, RangeWritesLeaveTheKnobAndNonNumbersFailTheRead) {
    bnSlider* s = slider();
    EXPECT_EQ(s->travel(), 2210);
    s->setValue(50);
    s->setMax(200);
    EXPECT_FLOAT_EQ(s->knobLeft(), 1105);
    // The knob is at half the travel, so the read follows the range: half of 0..200 is 100, and
    // after Min becomes 100, half way through 100..200 is 150.
    EXPECT_DOUBLE_EQ(s->Value(), 100);
    s->setMin(100);
    EXPECT_FLOAT_EQ(s->knobLeft(), 1105);
    EXPECT_DOUBLE_EQ(s->Value(), 150);
    s->setMin("low");
    // The write accepts a Min that is not a number; the read has to calculate with it and fails.
    EXPECT_THROW(s->Value(), brivon::VbError);
    s->setValue(10);  // nothing to compare with: stored as it came, knob stays
    EXPECT_EQ(s->storedValue(), 10);
    EXPECT_FLOAT_EQ(s->knobLeft(), 1105);
}

TEST_F(SliderHostTest, LeftButtonAloneDragsTheKnob) {
    bnSlider* s = slider();
    QList<MouseRecord> seen;
    const auto record = [&](const char* event) {
        // event is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns; seen outlives the connections' use and is shared by reference.
        return [&seen, s, event](int button, int, float x, float) {
            seen.append({event, button, x, s->knobLeft()});
        };
    };
    QObject::connect(s, &bnSlider::MouseDown, s, record("down"));
    QObject::connect(s, &bnSlider::MouseMove, s, record("move"));
    QObject::connect(s, &bnSlider::MouseUp, s, record("up"));
    QSignalSpy changed(s, &Control::propertyChanged);

    struct Case {
        const char* what;
        const char* event;
        int button;
        float x;
        float reportedX;
        float knobAfter;
        float knobAtEvent;  // the knob when the event was raised
    };
    const float w = 2640;
    // The rows run in order on one slider, each starting from the knob the last one left. A left
    // drag puts the knob at x - 230, held to 0..2210: 500 gives 270. A left press first holds x
    // itself to 230..2440 and reports that, so 100 arrives as 230; a move reports x as it came.
    // Buttons are a bit mask, and 3, both buttons, does not drag.
    const Case cases[] = {
        {"press left of the travel", "down", 1, 100, 230, 0, 0},
        {"press right of the travel", "down", 1, w - 50, w - 200, 2210, 2210},
        {"press inside", "down", 1, 1335, 1335, 1105, 1105},
        {"drag moves after the event", "move", 1, 500, 500, 270, 1105},
        {"drag beyond the end", "move", 1, w, w, 2210, 270},
        {"right press", "down", 2, 100, 100, 2210, 2210},
        {"right drag", "move", 2, 100, 100, 2210, 2210},
        {"two buttons drag", "move", 3, 100, 100, 2210, 2210},
        {"release", "up", 1, 100, 100, 2210, 2210},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that seen[0] is this row's event and a second one would show in
        // the count.
        seen.clear();
        if (QLatin1String(c.event) == QLatin1String("down")) s->mouseAreaDown(c.button, 0, c.x, 0);
        if (QLatin1String(c.event) == QLatin1String("move")) s->mouseAreaMove(c.button, 0, c.x, 0);
        if (QLatin1String(c.event) == QLatin1String("up")) s->mouseAreaUp(c.button, 0, c.x, 0);
        ASSERT_EQ(seen.size(), 1) << c.what;
        EXPECT_EQ(seen[0].event, c.event) << c.what;
        EXPECT_EQ(seen[0].button, c.button) << c.what;
        EXPECT_FLOAT_EQ(seen[0].x, c.reportedX) << c.what;
        EXPECT_FLOAT_EQ(seen[0].knobBefore, c.knobAtEvent) << c.what;
        EXPECT_FLOAT_EQ(s->knobLeft(), c.knobAfter) << c.what;
    }
    // The knob ended at 2210, the whole travel, which reads as Max.
    EXPECT_DOUBLE_EQ(s->Value(), 100);
    EXPECT_TRUE(changed.isEmpty()) << "a drag marks nothing changed";
}

TEST_F(SliderHostTest, RealMouseOnTheWindowAndTheBagKeepsTheWrittenValue) {
    bnSlider* s = slider();
    // 30 of 0..100 puts the knob at 663, so the press below really has to move it to reach 0.
    s->setValue(30);
    QSignalSpy down(s, &bnSlider::MouseDown);
    QSignalSpy up(s, &bnSlider::MouseUp);
    QSignalSpy click(s, &bnSlider::Click);
    // Pixel 6 is 90 twips: the grip stops at the left end.
    QTest::mousePress(s->lblMouseTrack, Qt::LeftButton, {}, QPoint(6, 18));
    EXPECT_FLOAT_EQ(s->knobLeft(), 0);
    EXPECT_DOUBLE_EQ(s->Value(), 0);
    QTest::mouseMove(s->lblMouseTrack, QPoint(89, 18));
    QTest::mouseRelease(s->lblMouseTrack, Qt::LeftButton, {}, QPoint(89, 18));
    ASSERT_EQ(down.size(), 1);
    // Argument 2 is x: the 90 twips of the press are reported as 230, the lowest x a left press
    // gives.
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 230);
    EXPECT_EQ(up.size(), 1);
    EXPECT_EQ(click.size(), 1);
    // A right press neither moves the knob nor clicks.
    const float knob = s->knobLeft();
    QTest::mouseClick(s->lblMouseTrack, Qt::RightButton, {}, QPoint(150, 18));
    EXPECT_FLOAT_EQ(s->knobLeft(), knob);
    EXPECT_EQ(click.size(), 1);
    EXPECT_EQ(down.size(), 2);

    // The save keeps what was written, not where the user dragged to.
    PropertyBag bag;
    s->WriteProperties(bag);
    EXPECT_EQ(bag, (PropertyBag{{"Value", 30}}));

    // A disabled slider takes no mouse input.
    s->setEnabledProperty(false);
    QTest::mousePress(s->lblMouseTrack, Qt::LeftButton, {}, QPoint(150, 18));
    EXPECT_EQ(down.size(), 2);
    EXPECT_FLOAT_EQ(s->knobLeft(), knob);
    sliderSnapshot(host.get(), "bnSlider");
}

TEST_F(SliderHostTest, BagRoundTripsLeaveDefaultsOut) {
    bnSlider* fresh = slider();
    PropertyBag empty;
    fresh->WriteProperties(empty);
    EXPECT_TRUE(empty.isEmpty());

    QSignalSpy changed(fresh, &Control::propertyChanged);
    fresh->setBackColor(0x00FF8080);
    fresh->setEnabledProperty(false);
    fresh->setMin(10);
    fresh->setMax(50.5);
    fresh->setValue(30);
    QStringList names;
    for (const auto& args : changed) names << args[0].toString();
    // One notice for each write, in the order of the writes.
    EXPECT_EQ(names, QStringList({"BackColor", "Enabled", "Min", "Max", "Value"}));
    PropertyBag saved;
    fresh->WriteProperties(saved);
    EXPECT_EQ(saved, (PropertyBag{{"BackColor", 0x00FF8080},
                                  {"Enabled", false},
                                  {"Min", 10},
                                  {"Max", 50.5},
                                  {"Value", 30}}));

    // A loaded slider takes the bag as it is: the knob stays at its left end.
    bnSlider* loaded = slider(bnSlider::kDesignWidth, &saved);
    EXPECT_EQ(loaded->BackColor(), 0x00FF8080u);
    EXPECT_FALSE(loaded->Enabled());
    EXPECT_EQ(loaded->storedValue(), 30);
    EXPECT_FLOAT_EQ(loaded->knobLeft(), 0);
    // 30 is stored but the knob is at 0, so the read gives Min, 10. The next save must still write
    // 30, not 10.
    EXPECT_DOUBLE_EQ(loaded->Value(), 10);
    PropertyBag again;
    loaded->WriteProperties(again);
    EXPECT_EQ(again, saved);

    // Entries of the wrong type read as their defaults.
    const PropertyBag broken{{"BackColor", "red"},
                             {"Enabled", "yes"},
                             {"Value", "x"},
                             {"Min", QVariant()},
                             {"Max", true}};
    // No conversion is tried: true is not taken as a number for Max, nor "yes" as a bool for
    // Enabled. With the defaults back in place, the save has nothing to write.
    bnSlider* repaired = slider(bnSlider::kDesignWidth, &broken);
    PropertyBag clean;
    repaired->WriteProperties(clean);
    EXPECT_TRUE(clean.isEmpty()) << clean.keys().join(",").toStdString();
    EXPECT_TRUE(repaired->Enabled());
    EXPECT_EQ(repaired->Max(), 100);
}

TEST_F(SliderHostTest, LayoutFollowsTheSizeAndUnknownNamesCreateNothing) {
    bnSlider* s = slider();
    EXPECT_EQ(s->objectName(), "bnSlider");
    EXPECT_EQ(s->lblBrivon->text(), "B r i v o n");
    s->setValue(50);
    s->resize(3000 / 15, 900 / 15);
    // For 3000 x 900 twips the bar is 184 pixels wide and 7 high, centred at y = 397 / 15 = 26 in
    // whole numbers. The knob, 480 twips high, gets y = 210 / 15 = 14.
    EXPECT_EQ(s->shpBar->geometry(), QRect(8, (900 - 105) / 2 / 15, (3000 - 240) / 15, 7));
    EXPECT_EQ(s->Knob->y(), (900 - 480) / 2 / 15);
    EXPECT_EQ(s->lblMouseTrack->geometry(), s->rect());
    EXPECT_FLOAT_EQ(s->knobLeft(), 1105) << "a resize keeps the knob's left edge";
    // The travel grew to 2570 under a knob still at 1105, so the read falls from 50 to about 43.
    EXPECT_DOUBLE_EQ(s->Value(), 1105.0 / (3000 - 430) * 100);
    s->resize(150 / 15, 900 / 15);  // too narrow for the bar: the bar keeps its width
    EXPECT_EQ(s->shpBar->width(), (3000 - 240) / 15);
    // The lower edge of the grip sits inside the control's fixed picture.
    EXPECT_EQ(s->Knob->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(s->Knob->pixmap().toImage().pixelColor(15, 15).alpha(), 255);
    EXPECT_EQ(s->Knob->pixmap().toImage().pixelColor(2, 2).alpha(), 0);

    // An unknown name in a registered library gives null rather than an exception. The slider made
    // above is still alive when the library is asked whether it can unload.
    EXPECT_EQ(CreateControl("Brivon09_Slider.bnNothing", host.get()), nullptr);
    EXPECT_FALSE(Brivon09_Slider::DllCanUnloadNow());
    EXPECT_TRUE(bool(Brivon09_Slider::DllGetClassObject(bnSlider::kProgId)));
}
