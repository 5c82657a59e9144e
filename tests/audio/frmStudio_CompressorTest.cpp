/*
 * Checks the window that lists sound plug-ins from a folder, runs a chain of them and holds the
 * compressor controls. The fixture fills the folder before a window is opened, since the
 * constructor reads both the folder and the saved chain. Tests then work the lists and buttons and
 * compare the running list, the saved AutoLoadDSPs text and the message texts collected in boxes.
 */
#include "PlayerTestSupport.h"
#include "audio/frmStudio_Compressor.h"
#include "core/LanguageAndColors.h"

namespace brivon::test {
namespace {

class CompressorTest : public PlayerAreaTest {
protected:
    // The copies need the LADSPA plug-ins installed on the machine; if one is absent, the assert
    // ends the set-up and the test body does not run.
    void SetUp() override {
        PlayerAreaTest::SetUp();
        const QString plugins = folder.file("Plugins");
        QDir().mkpath(plugins);
        // Two files that report the same name, a second plug-in, a broken file and one that the
        // pattern leaves out.
        for (auto [from, to] :
             {std::pair{"amp_1181.so", "dsp_amp.so"}, std::pair{"amp_1181.so", "dsp_amp_copy.so"},
              std::pair{"hard_limiter_1413.so", "dsp_limiter.so"},
              std::pair{"sc4_1882.so", "other.so"}})
            ASSERT_TRUE(QFile::copy(QString("/usr/lib/ladspa/") + from, plugins + "/" + to))
                << from;
        QFile junk(plugins + "/dsp_junk.so");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a plug-in");
        LanguageDictionary::instance().clear();
        // Each message text is its own key in angle brackets, so a test can tell which message
        // came up.
        for (const char* key : {"msgInvalid", "msgDSPAlreadyRunning", "msgNotRecognizedDSP"})
            LanguageDictionary::instance().add(key, QString("<%1>").arg(key));
    }
    void TearDown() override {
        delete window;
        PlayerAreaTest::TearDown();
    }
    // Overwrites the pointer without freeing it, so a test that opens twice deletes the first
    // window itself. Settings that the window should load must be written before this call.
    void open() { window = new frmStudio_Compressor(); }
    QStringList running() const {
        QStringList names;
        for (int i = 0; i < window->lstRunningDSPs->count(); ++i)
            names << window->lstRunningDSPs->item(i)->text();
        return names;
    }
    void insert(int row) {
        window->lstAvailableDSPs->setCurrentRow(row);
        window->cmdInsertDSP->click();
    }
    QString saved() {
        // The default "absent" tells a key that was never written from a saved empty chain.
        return SettingsRegistry().GetValue(general(), "AutoLoadDSPs", "absent").toString();
    }
    frmStudio_Compressor* window = nullptr;
};

TEST_F(CompressorTest, ListsThePluginFolderAndStartsAChain) {
    open();
    const auto available = window->AvailableDSPs();
    // Four of the five files match, in name order: dsp_amp.so, dsp_amp_copy.so, dsp_junk.so,
    // dsp_limiter.so. The rows given to insert below are these indexes.
    ASSERT_EQ(available.size(), 4u);
    const QString ampName = available[0].name;
    EXPECT_FALSE(ampName.isEmpty());
    EXPECT_EQ(available[1].name, ampName) << "the copy reports the same name";
    EXPECT_EQ(available[2].file, "dsp_junk.so");
    EXPECT_FALSE(available[2].valid);
    EXPECT_EQ(window->lstAvailableDSPs->item(2)->text(), "<msgInvalid>:dsp_junk.so");
    EXPECT_EQ(available[3].file, "dsp_limiter.so");

    insert(0);
    insert(3);
    EXPECT_EQ(running(), QStringList({ampName, available[3].name}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    // The same name from another file, and a file that is no plug-in, are refused.
    insert(1);
    insert(2);
    EXPECT_EQ(boxes, QStringList({"<msgDSPAlreadyRunning>", "<msgNotRecognizedDSP>"}));
    EXPECT_EQ(running().size(), 2);
    // Audio still flows through the chain.
    EXPECT_TRUE(sound::Engine::pumpNoSound(4410));

    window->cmdOK->click();
    EXPECT_EQ(saved(), "dsp_amp.so;dsp_limiter.so;");
    EXPECT_FALSE(window->isVisible());

    // The next load starts the saved chain in the same order.
    delete window;
    open();
    EXPECT_EQ(running(), QStringList({ampName, available[3].name}));
}

TEST_F(CompressorTest, SavedChainTexts) {
    struct Case {
        QString text;
        QStringList files;
    };
    // An entry counts only with its closing semicolon: "dsp_limiter.so;dsp_amp.so" starts the
    // limiter alone, and a lone "dsp_amp.so" starts nothing. A file that is not in the folder is
    // skipped without a message, and the entry after it still starts.
    for (const Case& c : {Case{"", {}}, Case{"dsp_amp.so", {}},
                          Case{"dsp_limiter.so;dsp_amp.so", {"dsp_limiter.so"}},
                          Case{"dsp_missing.so;dsp_amp.so;", {"dsp_amp.so"}}}) {
        SettingsRegistry().SetValue(general(), "AutoLoadDSPs", c.text);
        open();
        QStringList files;
        for (int i = 0; i < window->lstRunningDSPs->count(); ++i)
            files << frmStudio_Compressor::runningFile(window->lstRunningDSPs->item(i));
        EXPECT_EQ(files, c.files) << c.text.toStdString();
        delete window;
        // Keeps TearDown from deleting the last window a second time.
        window = nullptr;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CompressorTest, RemovingChangesTheSavedChainOnlyAtOk) {
    SettingsRegistry().SetValue(general(), "AutoLoadDSPs", "dsp_amp.so;dsp_limiter.so;");
    open();
    window->lstRunningDSPs->setCurrentRow(0);
    window->cmdRemoveDSP->click();
    EXPECT_EQ(running().size(), 1);
    EXPECT_EQ(saved(), "dsp_amp.so;dsp_limiter.so;");
    window->show();
    window->close();  // the close box hides without saving
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(saved(), "dsp_amp.so;dsp_limiter.so;");
    // The hidden window still holds its shortened list, so OK saves that and not the chain it
    // loaded.
    window->cmdOK->click();
    EXPECT_EQ(saved(), "dsp_limiter.so;");
}

TEST_F(CompressorTest, CompressorSwitchAndDefaults) {
    QList<bool> switched;
    // The callback is set on the class, not on a window, and captures a local list by reference,
    // so the empty one set at the end must replace it before that list goes away.
    frmStudio_Compressor::setCompressorSwitch([&](bool on) { switched << on; });
    GenProperties.CompressorOn = 1;
    GenProperties.CompressorGain() = 100;
    open();
    EXPECT_TRUE(window->chkCompOnline->isChecked());
    EXPECT_TRUE(switched.isEmpty()) << "showing the stored state switches nothing";
    EXPECT_EQ(window->lblCompGainDet->text(), "40 db");
    window->chkCompOnline->click();
    window->chkCompOnline->click();
    EXPECT_EQ(switched, QList<bool>({false, true}));
    EXPECT_EQ(GenProperties.CompressorOn, 1);

    window->cmdRestoreDefault->click();
    EXPECT_EQ(window->lblCompGainDet->text(), "5 db");
    EXPECT_EQ(window->lblCompAttackDet->text(), QString("0") + vb::decimalSeparator() + "1 ms");
    EXPECT_EQ(window->lblCompReleaseDet->text(), "508 ms");
    EXPECT_EQ(window->lblCompThresholdDet->text(), "-15 db");
    EXPECT_EQ(window->lblCompRatioDet->text(), "10:1");
    EXPECT_EQ(window->lblCompPreDelayDet->text(), "4 ms");
    EXPECT_EQ(window->slCompRelease->value(), 508);
    // The slider and the setting hold the threshold as a positive number; the label puts the minus
    // sign in front.
    window->slCompThreshold->setValue(30);
    EXPECT_EQ(GenProperties.CompressorThreshold(), 30);
    EXPECT_EQ(window->lblCompThresholdDet->text(), "-30 db");
    frmStudio_Compressor::setCompressorSwitch({});
}

}  // namespace
}  // namespace brivon::test
