// The studio window shows what the display timers computed: the countdown labels and their
// colour, the intro and remain pictures, the clock, the monitor's times, and a press on the
// position bar seeks the on-air player. The load switches the compressor on, the activation asks
// for the station logo, and the synchronised break's indicator follows what it is told.

#include <QImage>
#include <QLabel>
#include <QMap>

#include "OnAirFixture.h"
#include "audio/bnProgressBar.h"
#include "core/Properties.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "platform/ui/EnhancedButton.h"
#include "platform/ui/LevelBar.h"

namespace brivon::test {
namespace {

using namespace onair;

// Runs a real studio window, offscreen size 1024 by 768, on the fixture's engine and reads back
// its widgets. Player position and deck times go in through the engine, its timer methods are
// called by hand, and the labels and pictures are checked afterwards; the seek runs the other way,
// from the bar to the player. The other tests count paint events per widget and follow what the
// window asks of the engine while it is built and first shown.
class StudioDisplayWindowTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        window = std::make_unique<frmStudio>(*engine);
        window->resize(1024, 768);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window works on a reference to the engine, so it has to go before the base teardown.
        window.reset();
        OnAirFixture::TearDown();
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(StudioDisplayWindowTest, CountdownClockAndSeek) {
    // The clock stands still at a known moment, which is what lets the time and the weekday be
    // compared as exact texts.
    FixedClock clock(2026, 5, 4, 21, 7, 9);
    const QString file = tone("air.wav", 200, 440);
    engine->Decks().set(File, 0, file);
    engine->Decks().set(Kind, 0, qint32(kSong));
    // The countdown has two stages here: up to the intro position at 12.3, then up to the mix
    // position at 182.
    engine->Decks().set(StartPos, 0, 2.0);
    engine->Decks().set(IntroPos, 0, 12.3);
    engine->Decks().set(MixPos, 0, 182.0);
    engine->ActivePlayer = 1;
    StudioPlayerPort* p = engine->StudioPlayer(1);
    p->setFilename(file);
    p->setCurrentPosition(4.0f);
    engine->Timer1_Timer();
    engine->tmrTimeDisplay_Timer();
    // At position 4.0 the intro has 12.3 - 4.0 = 8.3 seconds left, split into whole seconds in one
    // label and the tenth in the other.
    EXPECT_EQ(window->lblTimeLeft->text(), "00:08");
    EXPECT_EQ(window->lblMilli->text(), ":3");
    EXPECT_EQ(window->lblIntro_Remain->text(), "Intro");
    EXPECT_EQ(window->lblTimeLeft->property("ForeColor").toInt(), 255);
    EXPECT_TRUE(window->imgMic->isVisible());
    EXPECT_FALSE(window->imgTimeRemain->isVisible());
    EXPECT_EQ(window->Timet->text(), "21:07:09");
    EXPECT_EQ(window->lblDayDisplay->text(), "Monday");

    // Position 20 is past the intro, so the count now runs to the mix position: 182 - 20 = 162
    // seconds, shown as 02:42. Timer1_Timer alone has to bring about the change of text, colour
    // and picture.
    p->setCurrentPosition(20.0f);
    engine->Timer1_Timer();
    EXPECT_EQ(window->lblTimeLeft->property("ForeColor").toInt(), 65280);
    EXPECT_EQ(window->lblTimeLeft->text(), "02:42");
    EXPECT_FALSE(window->imgMic->isVisible());
    EXPECT_TRUE(window->imgTimeRemain->isVisible());

    // A press at a quarter of the bar.
    window->ProgressBar1->pressAtTwips(window->ProgressBar1->width() * 15 / 4);
    // The press is given in twips, 15 to a pixel. A quarter of the way from start 2 to mix 182 is
    // 2 + 180 / 4 = 47; the tolerance takes up the rounding to whole units.
    EXPECT_NEAR(p->CurrentPosition(), 47, 0.5);

    engine->Timer4_Timer();
    EXPECT_EQ(window->lblMonitorTime[2]->text(), engine->MonitorTimes[2]);
    // The levels are set by hand, so the window must be told of them; the right-hand bar takes the
    // second value.
    engine->VuLevels = {40, 60};
    window->levelsChanged();
    EXPECT_EQ(window->SmallVURight->findChild<ui::LevelBar*>()->value(), 60);
}

// The countdown's and the clock's texts change ten times and once a second: a change repaints
// their panel, never the on-air bar or the window behind it, and the panels look as the bar
// around them does.
TEST_F(StudioDisplayWindowTest, TheCountdownAndTheClockRepaintOnlyTheirPanels) {
    // Installed on the application, this filter sees the events of every widget and counts the
    // paints by receiver. Returning false lets each event go on, so painting itself is unchanged.
    struct Paints : QObject {
        QMap<QObject*, int> seen;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++seen[watched];
            return false;
        }
    } paints;
    const QList<QLabel*> texts{window->lblTimeLeft, window->lblMilli, window->lblIntro_Remain,
                               window->lblPosition, window->Timet, window->lblDate,
                               window->lblDayDisplay};
    // With the texts cleared and the pictures hidden, any pixel that differs from the bar comes
    // from the panel's own background.
    for (QLabel* l : texts) l->clear();
    window->imgMic->hide();
    window->imgTimeRemain->hide();
    QCoreApplication::processEvents();

    // The grab paints the widgets too, so it is taken before the counting starts.
    const QImage shot = window->grab().toImage();
    const QPoint bar = window->frMainOnAir->mapTo(window.get(), QPoint(2, 2));
    const QColor barColour = shot.pixelColor(bar);
    EXPECT_EQ(barColour, QColor(0x10, 0x18, 0x28));
    for (QWidget* panel : {window->frTrackCountDown, window->frDateTime}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        ASSERT_TRUE(panel->isVisible());
        const QRect r(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
        int other = 0;
        // The bounds are inclusive because QRect's bottom and right name the last row and column
        // inside the rectangle.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) other += shot.pixelColor(x, y) != barColour;
        EXPECT_EQ(other, 0) << "pixels of the empty panel unlike the bar's";
    }

    QCoreApplication::instance()->installEventFilter(&paints);
    for (int round = 0; round < 3; ++round) {
        // Each round sets a text unlike the one before, since a QLabel given the same text does
        // not repaint. Events are processed within the round, otherwise Qt would merge the three
        // updates into one paint.
        window->lblMilli->setText(QStringLiteral(":%1").arg(round));
        window->Timet->setText(QStringLiteral("21:07:0%1").arg(round));
        QCoreApplication::processEvents();
    }
    QCoreApplication::instance()->removeEventFilter(&paints);
    EXPECT_GE(paints.seen.value(window->lblMilli), 3);
    EXPECT_GE(paints.seen.value(window->Timet), 3);
    // Qt also repaints what lies behind a widget that is not opaque, so a zero here shows that the
    // panels cover their own background.
    for (QWidget* behind : {static_cast<QWidget*>(window.get()), window->frStudioHost,
                            window->frMainOnAir})
        EXPECT_EQ(paints.seen.value(behind), 0) << behind->objectName().toStdString();
}

TEST_F(StudioDisplayWindowTest, LoadActivationLogoAndSynchroIndicator) {
    // The fixture's window was built before the seams below were set; each round needs a new one,
    // alone on the engine.
    window.reset();
    for (const quint8 compressorOn : {quint8(0), quint8(1)}) {
        SCOPED_TRACE(int(compressorOn));
        // This must be set before the window is built, because the constructor acts on it: 1 gives
        // a single call with true, 0 gives no call at all rather than one with false.
        GenProperties.CompressorOn = compressorOn;
        QList<bool> switched;
        int logoAsked = 0;
        engine->setCompressorOnSeam = [&](bool on) { switched << on; };
        engine->loadLogoSeam = [&] { ++logoAsked; };
        frmStudio w(*engine);
        EXPECT_EQ(switched, compressorOn ? QList<bool>{true} : QList<bool>{});
        // Building the window does not ask for the logo; showing it does, once.
        EXPECT_EQ(logoAsked, 0);
        w.resize(1024, 768);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(logoAsked, 1);

        // A wide logo fits its box without being cropped.
        QImage logo(600, 100, QImage::Format_RGB32);
        logo.fill(Qt::red);
        w.showLogo(logo);
        const QPixmap shown = w.imgLogo->pixmap();
        ASSERT_FALSE(shown.isNull());
        // At six to one the width is the limit: the picture fills the box across, and a box 120
        // wide would show it 20 high.
        EXPECT_EQ(shown.width(), w.imgLogo->width());
        EXPECT_LE(shown.height(), w.imgLogo->height());

        EXPECT_FALSE(w.picSynchro->isVisible());
        EXPECT_EQ(w.lblSynchroCount->text(), "00:00:00");
        w.showSynchro(true, QStringLiteral("Start At 2.0 sec"));
        EXPECT_TRUE(w.picSynchro->isVisible());
        EXPECT_TRUE(w.lblSynchroCount->isVisible());
        EXPECT_EQ(w.lblSynchroCount->text(), "Start At 2.0 sec");
        // Hiding the indicator still sets the text, so the label must carry the new words
        // afterwards.
        w.showSynchro(false, QStringLiteral("Waiting Synchro"));
        EXPECT_FALSE(w.picSynchro->isVisible());
        EXPECT_EQ(w.lblSynchroCount->text(), "Waiting Synchro");
    }
    // The lambdas refer to locals of the loop that are gone by now, so the engine must not keep
    // them.
    engine->setCompressorOnSeam = nullptr;
    engine->loadLogoSeam = nullptr;
}

}  // namespace
}  // namespace brivon::test
