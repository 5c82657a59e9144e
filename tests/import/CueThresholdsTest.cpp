// The auto-cue thresholds window offscreen: loading, limiting, labels, arrows, OK and Cancel.
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/LanguageAndColors.h"
#include "import/ImportFixture.h"
#include "import/frmAudioFileImport_CueThresholds.h"

using namespace brivon;

namespace {

// Drives the thresholds window through real slider moves and button clicks, then checks what it
// shows and what lands in the settings. Two routes lead to the window. openAndThen goes through
// openForSet and acts from a timer while that call is still running, which suits the OK and Cancel
// cases. window() fetches the shared instance without opening it, so a case can load a set and
// move the sliders directly. TearDown deletes an instance obtained by the second route before the
// base fixture is torn down.
class CueThresholdsTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // Bracketed markers stand in for the translated texts, so the label cases at 28 can tell
        // which dictionary key was used.
        LanguageDictionary::instance().add("lblFirstNonZero", "<lblFirstNonZero>");
        LanguageDictionary::instance().add("lblLastNonZero", "<lblLastNonZero>");
    }
    void TearDown() override {
        if (m_window) delete m_window.data();
        // Runs pending deleteLater calls now, while the fixture's environment still exists; no
        // event loop would do so between tests.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFixture::TearDown();
    }
    frmAudioFileImport_CueThresholds* window() {
        if (!m_window) m_window = frmAudioFileImport_CueThresholds::instance();
        return m_window;
    }
    // Opens the window for a set as its callers do, and acts on it once it shows.
    void openAndThen(qint16 set, std::function<void(frmAudioFileImport_CueThresholds*)> act) {
        // Queued before openForSet because that call returns only after the window is closed. The
        // act must therefore end with a click on OK or Cancel, or the test hangs.
        QTimer::singleShot(0, [act] {
            auto* poll = new QTimer;
            poll->setInterval(5);
            QObject::connect(poll, &QTimer::timeout, [poll, act] {
                auto* w = frmAudioFileImport_CueThresholds::instance();
                // The timer may fire before the window is shown, so it tries again every 5 ms
                // until it is visible.
                if (!w->isVisible()) return;
                poll->stop();
                poll->deleteLater();
                act(w);
            });
            poll->start();
        });
        frmAudioFileImport_CueThresholds::openForSet(set);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<frmAudioFileImport_CueThresholds> m_window;
};

TEST_F(CueThresholdsTest, StoredValuesOpenLimitedAndOkStoresThem) {
    const struct {
        const char* start;  // stored, or nullptr
        const char* mix;
        int startShown;
        int mixShown;
        const char* startSaved;
        const char* mixSaved;
    } cases[] = {
        {nullptr, nullptr, 27, 16, " 27", " 16"},
        {"5", "40", 10, 28, " 10", " 28"},
        {" 12.6", "abc", 13, 10, " 13", " 10"},
        {"-3", " 28", 10, 28, " 10", " 28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start ? c.start : "(none)");
        test::TestEnvironment::clearSettings();
        if (c.start) setGeneral("AutoCue StartTimeVol1", c.start);
        if (c.mix) setGeneral("AutoCue MixTimeVol1", c.mix);
        // Capturing by reference is sound here, since the act has run by the time openAndThen
        // returns.
        openAndThen(1, [&](frmAudioFileImport_CueThresholds* w) {
            EXPECT_EQ(w->slStartDB->value(), c.startShown);
            EXPECT_EQ(w->slMixDB->value(), c.mixShown);
            EXPECT_EQ(w->StartLevel, float(c.startShown));
            EXPECT_EQ(w->MixLevel, float(c.mixShown));
            QTest::mouseClick(w->cmdOK1, Qt::LeftButton);
        });
        EXPECT_EQ(generalValue("AutoCue StartTimeVol1").toString(), c.startSaved);
        EXPECT_EQ(generalValue("AutoCue MixTimeVol1").toString(), c.mixSaved);
        // Another set is left alone.
        EXPECT_FALSE(generalValue("AutoCue StartTimeVol0").isValid());
    }
}

TEST_F(CueThresholdsTest, CancelStoresNothing) {
    openAndThen(2, [](frmAudioFileImport_CueThresholds* w) {
        EXPECT_EQ(w->slStartDB->value(), 27);
        EXPECT_EQ(w->slMixDB->value(), 16);
        w->slStartDB->setValue(12);
        QTest::mouseClick(w->cmdCancel1, Qt::LeftButton);
    });
    EXPECT_FALSE(generalValue("AutoCue StartTimeVol2").isValid());
    EXPECT_FALSE(generalValue("AutoCue MixTimeVol2").isValid());
    // The next opening reads the stored values afresh.
    openAndThen(2, [](frmAudioFileImport_CueThresholds* w) {
        EXPECT_EQ(w->slStartDB->value(), 27);
        QTest::mouseClick(w->cmdCancel1, Qt::LeftButton);
    });
}

TEST_F(CueThresholdsTest, LabelsAndArrowsFollowTheSliders) {
    const struct {
        int value;
        const char* start;
        const char* mix;
        double arrow;  // twips
    } cases[] = {
        {10, "10.00dB", "10.00dB", 2784},   {16, "16.00dB", "16.00dB", 3137},
        {21, "21.00dB", "21.00dB", 3346},   {22, "26.00dB", "26.00dB", 3382},
        {27, "51.00dB", "51.00dB", 3541.5}, {28, "<lblFirstNonZero>", "<lblLastNonZero>", 3570},
    };
    frmAudioFileImport_CueThresholds* w = window();
    w->LoadValues(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        w->slStartDB->setValue(c.value);
        w->slMixDB->setValue(c.value);
        EXPECT_EQ(w->lblStartDB->text(), c.start);
        EXPECT_EQ(w->lblMixDB->text(), c.mix);
        EXPECT_NEAR(w->startArrowTwips(), c.arrow, 0.5);
        EXPECT_NEAR(w->mixArrowTwips(), c.arrow, 0.5);
        EXPECT_EQ(w->StartLevel, float(c.value));
        // The arrow's tip (its middle) stands at that place, to the pixel.
        const int tip = w->picStartArrow->x() + w->picStartArrow->width() / 2;
        // One pixel counts as 15 twips, so the tolerance of 15 allows for rounding to a whole
        // pixel.
        EXPECT_NEAR(tip * 15, c.arrow, 15);
    }
    EXPECT_DOUBLE_EQ(frmAudioFileImport_CueThresholds::LogNum(8, 2), 3.0);
    EXPECT_NEAR(frmAudioFileImport_CueThresholds::LogNum(29, 29), 1.0, 1e-12);
}

TEST_F(CueThresholdsTest, TheShippedPackTranslatesTheWindow) {
    // The pack's own texts take the place of the markers set in SetUp.
    LoadLanguage("English");
    frmAudioFileImport_CueThresholds* w = window();
    w->LoadValues(1);
    w->slStartDB->setValue(28);
    w->slMixDB->setValue(28);
    EXPECT_EQ(w->lblStartDB->text(), "First sound");
    EXPECT_EQ(w->lblMixDB->text(), "Last sound");
    EXPECT_EQ(w->lblMarkStartTime->text(), "Start point level:");
    EXPECT_EQ(w->cmdCancel1->text(), "Cancel");
    w->show();
    QApplication::processEvents();
    // Every control lies inside the window and shows its whole text.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(w->rect().contains(child->geometry())) << child->geometry().x();
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
            EXPECT_LE(label->sizeHint().width(), label->width());
        }
    }
    // Saves a picture only when the variable names a folder; an ordinary run writes none.
    const QString snapshots = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!snapshots.isEmpty()) w->grab().save(snapshots + "/frmAudioFileImport_CueThresholds.png");
}

}  // namespace
