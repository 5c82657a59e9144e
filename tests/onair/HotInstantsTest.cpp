// The front hot-instant buttons of the studio window on a fixture station: empty palettes, a
// row of the shared palette in its place, the default volume, and a click playing the palette's
// general button.
#include <QDir>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "instants/InstantPalette.h"
#include "onair/window/frmStudio.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::test {
namespace {

using namespace onair;

// A palette that records which general buttons it was asked to play.
struct RecordingPalette : InstantPalette {
    QWidget* widget() override { return nullptr; }
    InstantPaletteEvents& events() override { return m_events; }
    void InitializeInstantJingles(bool) override {}
    qint32 CurrentPaletteID() const override { return 0; }
    void LoadPalletteData(qint32) override {}
    void DisplayActivePallete() override {}
    void LoadJProperties() override {}
    void RefreshPresets() override {}
    bool LoadAndPlayExternalJingle(qint32 n) override {
        played << n;
        return refusal.isNull();
    }
    QString ExternalJingleRefusal() const override { return refusal; }
    bool IsExternalJinglePlaying(qint32) const override { return false; }
    void StopExternalJingle(qint32) override {}
    void PushSTOP() override {}
    QList<qint32> played;
    QString refusal;  // null: it plays; empty: its file is missing; else why it cannot play
    InstantPaletteEvents m_events;
};

class HotInstantsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        GenProperties.DefaultVolume = 85;
    }
    void TearDown() override {
        setStudioPalette(nullptr);
        window.reset();
        OnAirFixture::TearDown();
    }
    frmStudio& open() {
        window = std::make_unique<frmStudio>(*engine);
        window->resize(1024, 1024);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    std::unique_ptr<frmStudio> window;
};

TEST_F(HotInstantsTest, EmptyPaletteThenARowInItsPlace) {
    exec("DELETE FROM PalleteData");
    frmStudio& w = open();
    const auto& buttons = w.hotInstants();
    ASSERT_GE(buttons.size(), 5u);
    EXPECT_EQ(int(buttons.size()), engine->HotInstantCount + 1);
    EXPECT_TRUE(debugLines().contains("EMPTY PALLETTE"));
    for (const ui::EnhancedButton* b : buttons) {
        EXPECT_EQ(b->caption(), LangText("msgEmpty"));
        EXPECT_EQ(b->backColor(), QColor(150, 150, 150));
        EXPECT_EQ(b->foreColor(), QColor(Qt::white));
        EXPECT_TRUE(b->isVisible());
    }

    insert("PalleteData", {{"PalleteID", 0},
                           {"ButtonPosition", 3},
                           {"title", "Station ID"},
                           {"Duration", "00:07"},
                           {"filename", "id.wav"},
                           {"Color", 255},
                           {"volume", 0},
                           {"starttime", 0.2},
                           {"mixtime", 6.5}});
    // Another palette's row at the same place is not a front button.
    insert("PalleteData", {{"PalleteID", 4}, {"ButtonPosition", 2}, {"title", "Other"}});
    w.HOT_RefreshHotInstants();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_EQ(buttons[i]->caption(), "Station ID\n00:07");
            EXPECT_EQ(buttons[i]->backColor(), QColor(255, 0, 0));
            EXPECT_EQ(buttons[i]->foreColor(), QColor(Qt::black));
        } else {
            EXPECT_EQ(buttons[i]->caption(), LangText("msgEmpty"));
        }
    }
    const PaletteButton& r = w.hotInstantTable()[PalettesModule::kPalettePositions + 3];
    EXPECT_EQ(r.Volume, 85);
    EXPECT_EQ(r.Filename, "id.wav");
    EXPECT_DOUBLE_EQ(r.MixTime, 6.5);
    EXPECT_DOUBLE_EQ(r.StartTime, 0.2);
}

TEST_F(HotInstantsTest, AClickPlaysThePalettesGeneralButton) {
    for (int position : {0, 2})
        insert("PalleteData", {{"PalleteID", 0},
                               {"ButtonPosition", position},
                               {"title", "Station ID"},
                               {"filename", "id.wav"}});
    frmStudio& w = open();
    // Without a palette the click plays nothing and says so once.
    w.hotInstants()[2]->click();
    EXPECT_TRUE(debugLines().contains(QString("Instant jingle palette: ") + kSubsystemAbsent));
    RecordingPalette palette;
    setStudioPalette(&palette);
    w.hotInstants()[2]->click();
    w.hotInstants()[0]->click();
    w.HOT_RefreshHotInstants();  // painting again wires no second handler
    w.hotInstants()[2]->click();
    EXPECT_EQ(palette.played, (QList<qint32>{2, 0, 2}));
}

// A button whose file cannot be played says why on its face, as the problem row does; only a
// missing file reads as not found.
TEST_F(HotInstantsTest, AButtonThatCannotPlayShowsItsReason) {
    insert(
        "PalleteData",
        {{"PalleteID", 0}, {"ButtonPosition", 1}, {"title", "Station ID"}, {"filename", "id.wav"}});
    LanguageDictionary::instance().add("msgFILENOTEXIST", "FILE NOT FOUND");
    frmStudio& w = open();
    RecordingPalette palette;
    setStudioPalette(&palette);
    struct Case {
        QString refusal;
        QString caption;
    };
    for (const Case& c :
         {Case{"not an audio file", "not an audio file"}, Case{"", "FILE NOT FOUND"}}) {
        palette.refusal = c.refusal;
        w.hotInstants()[1]->click();
        EXPECT_EQ(w.hotInstants()[1]->caption(), c.caption);
        // BRIVON_PICTURES_DIR set: the button as the presenter sees it.
        const QString pictures = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (!pictures.isEmpty() && QDir().mkpath(pictures))
            w.hotInstants()[1]->grab().save(pictures + "/hot-instant-" +
                                            (c.refusal.isEmpty() ? "missing" : "refused") + ".png");
    }
}

}  // namespace
}  // namespace brivon::test
