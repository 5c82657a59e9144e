// The option catalogue of the settings window on a fresh station: every option through OK and
// back, the conversions at their edges, the lists that GetProperties builds and the settings
// values beside the records.
#include <QColorDialog>
#include <QFontDialog>
#include <QRegularExpression>

#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "settings/PropertiesFixture.h"

namespace brivon::test {

namespace {

// Options travel two ways here: GetProperties fills the window's controls from the records and
// settings values, ApplyChanges writes them back, and SaveProperties and LoadProperties move the
// records to and from their files. The tests drive the window directly and read its message boxes
// through takeMessages(); where a box asks a question, m_answers has to hold the reply before the
// click that raises it.
class PropertiesCatalogue : public PropertiesFixture {
protected:
    // The three files are joined in a fixed order, so one comparison covers them all. A difference
    // tells that something changed, not in which file.
    QByteArray recordFiles() {
        return fileBytes(GeneralPropertiesFile()) + fileBytes(StudioPropertiesFile()) +
               fileBytes(LocalPropertiesFile());
    }
    // The same snapshot of the records in memory. Comparing bytes rather than members also covers
    // options that no line of the test names.
    QByteArray records() {
        return recordBytes(GenProperties) + recordBytes(StudioProperties) +
               recordBytes(LocalProperties);
    }
    // The text expected when filling the window fails. A failed ApplyChanges has a heading of its
    // own, "Problems during saving options", so the two cannot be confused in the expectations.
    static QString loadMessage(const QString& description) {
        return "Problems during loading options\r\n" + description +
               "\r\nThis could be due to a network problem or wrong installation of Brivon.";
    }
};

// Every option a distinct value off its default, OK, and the window opened and confirmed again:
// the records, their files and the settings values stay what the first OK wrote.
TEST_F(PropertiesCatalogue, EveryOptionRoundTripsThroughOk) {
    // Cards 2 and 3 are turned on before the window opens, because the line list is built from the
    // enabled cards and its second entry is picked further down.
    GenProperties.Card2Enabled = 1;
    GenProperties.Card3Enabled = 1;
    ASSERT_TRUE(SaveProperties());
    ASSERT_TRUE(QDir().mkpath(m_folder.path() + "/Other Logs"));
    frmGen_Properties* w = open();
    EXPECT_EQ(takeMessages(), QStringList());

    const std::pair<QLineEdit*, const char*> texts[] = {
        {w->txtStationName, "Radio Alpha"},
        {w->txtReportsLogoFilename, "reports.png"},
        {w->txtAutoPut, "17"},
        {w->txtNewlyAddedSongs, "21"},
        {w->txtPendingEvents, "9"},
        {w->txtScheduleAutoComEarlier, "3"},
        {w->txtWarnForCommercials, "4"},
        {w->txtStopSong, "7"},
        {w->txtDiakopi, "8"},
        {w->txtHistoryMemory, "250"},
        {w->txtMonthsLog, "12"},
        {w->txtBrowseVoiceTracks, "/voices/"},
        {w->txtMixSpeed, "1200"},
        {w->txtMixAccuracy, "700"},
        {w->txtSwMixSpeed, "900"},
        {w->txtswMixVolume, "40"},
        {w->txtDefaultVolume, "80"},
    };
    for (const auto& [box, text] : texts) box->setText(QString::fromUtf8(text));
    w->txtLogsPath->setText(m_folder.path() + "/Other Logs/");
    w->txtPictureFilename->setText("studio.png");
    w->optAutoMode[0]->setChecked(true);
    // Turning every box works without a list of them, but ties the expectations below to the
    // defaults: VBR is expected as 0 because it opens ticked, AutoUpdateID3 as 1 because it opens
    // unticked. A changed default changes its expected value here too.
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
    w->cboSystemDriver->blockSignals(true);  // a driver change restarts at once: its own case
    w->cboSystemDriver->setCurrentIndex(1);
    w->cboSystemDriver->blockSignals(false);
    // Index 1 is a position in the list, not a line number. With card 1 off the entries are
    // "LineIn 2" and "LineIn 3", so this choice is stored as source 3.
    w->cboLineList->setCurrentIndex(1);
    w->optAsk->setChecked(true);
    int n = 0;
    // The swatches are numbered in the order findChildren returns them: the first gets 0x010203,
    // the third 0x030609. The colour array further down has to list its members in that same
    // order.
    for (QFrame* s : w->findChildren<QFrame*>(QRegularExpression("^shClr")))
        frmGen_Properties::setSwatchColor(s, 0x010203 * ++n);
    // The two sound lists stay: a changed card asks for a restart (another case).
    w->cmdOK_Click();
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_EQ(m_restarts, QStringList());
    // The counts show that one OK does its follow-up work once: the new logo is loaded, the
    // monitor set up and the voice folder checked, with no restart asked for.
    EXPECT_EQ(m_logoLoads, 1);
    EXPECT_EQ(m_monitorSetUps, 1);
    EXPECT_EQ(m_voiceFolderChecks, 1);
    // The window is unloaded with a delay, so the pending unload is carried out before loaded() is
    // asked.
    flushUnloads();
    EXPECT_FALSE(frmGen_Properties::loaded());

    const GeneralPropertiesRecord& g = GenProperties;
    EXPECT_EQ(LocalProperties.LocalStationName, "Radio Alpha");
    EXPECT_EQ(g.StudioLogoFile, "studio.png");
    EXPECT_EQ(g.ReportsLogoFile, "reports.png");
    EXPECT_EQ(g.StartMode, 0);
    EXPECT_EQ(g.AutoPut, 17);
    EXPECT_EQ(g.NewlyAddedSongs, 21);
    EXPECT_EQ(g.PendingEventsMinutes, 9);
    EXPECT_EQ(g.ScheduleAutoComEarlier, 3);
    EXPECT_EQ(g.WarnForCommercials, 4);
    EXPECT_EQ(g.StopSong, 7);
    EXPECT_EQ(g.Diakopi, 8);
    EXPECT_EQ(g.HistoryMemory, 250);
    EXPECT_EQ(g.MonthsLog, 12);
    EXPECT_EQ(LocalProperties.VoiceTracksFolder, "/voices/");
    EXPECT_EQ(g.PlaybackDriver, 1);
    EXPECT_EQ(g.MixSpeed, 1200);
    EXPECT_EQ(g.MixAccuracy, 700);
    EXPECT_EQ(g.SweeperMixSpeed, 900);
    EXPECT_EQ(g.SweeperMixVolume, 40);
    EXPECT_EQ(g.DefaultVolume, 80);
    EXPECT_EQ(g.RebroadcastSource, 3);
    // Every check box the other way round.
    EXPECT_EQ(g.AutoUpdateID3, 1);
    EXPECT_EQ(g.InstantSearch, 0);
    EXPECT_EQ(g.SuppressErrors, 1);  // the fixture's 0, turned
    EXPECT_EQ(g.CommercialEndWarning, 0);
    EXPECT_EQ(g.SlowFade, 0);
    EXPECT_EQ(g.KeepBroadcastLog, 0);
    EXPECT_EQ(g.LogDebugInfo, 1);
    EXPECT_EQ(g.LogUserActions, 0);
    EXPECT_EQ(g.LogCommercials, 0);
    EXPECT_EQ(g.LogJinglesBroadcast, 0);
    EXPECT_EQ(g.LogSpecialSongs, 0);
    EXPECT_EQ(g.DisableTracks, 1);
    EXPECT_EQ(g.PreLoad, 0);
    EXPECT_EQ(g.VBR, 0);
    EXPECT_EQ(g.AutoConnect, 1);
    EXPECT_EQ(g.ModifyLive, 0);
    EXPECT_EQ(g.ModifyAutoMode, 0);
    EXPECT_EQ(g.UserChangeRebroadcast, 0);
    EXPECT_EQ(g.PlaySpotsInRebroadcast, 0);
    EXPECT_EQ(StudioProperties.EventsInLive, 0);
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(StudioProperties.AutoRebroadcastEnabled, 0);
    EXPECT_EQ(ShowDeleteButton, 1);
    EXPECT_EQ(Intelifader, 0);
    EXPECT_EQ(QuickLoader, 1);
    EXPECT_EQ(AutoStart, 0);
    // Follows the order of the swatches in the window. A new swatch needs its member at the
    // matching place and a higher loop limit.
    const qint32 colours[] = {g.ClrGeneralListsForeground,
                              g.ClrListsBackground,
                              g.ClrStudioBackground,
                              g.ClrStudioMainText,
                              g.ClrStudioSecondaryButtons,
                              g.ClrStudioMainButtons,
                              g.ClrBgBottom,
                              g.ClrBgTop,
                              g.ClrGroupTitle,
                              g.ClrGeneralScreensButtons,
                              g.ClrGeneralScreensTextColor,
                              g.ClrGeneralScreensBackground};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(colours[i], 0x010203 * (i + 1)) << i;
    // These two values live in the settings, not in the records, so the byte snapshots do not
    // cover them and they are checked by name. The "1" is the optAsk choice made above.
    EXPECT_EQ(generalValue("StudioUserCanSeekTrack"), "0");
    EXPECT_EQ(generalValue("AutoCueNewTracks"), "1");
    // The test itself made only "Other Logs"; the folder inside it comes from the OK with the new
    // logs path.
    EXPECT_TRUE(QFileInfo(m_folder.path() + "/Other Logs/Custom2").isDir());

    const QByteArray firstRecords = records();
    const QByteArray firstFiles = recordFiles();
    // Reading the files back over the records shows that what the OK left in memory is what it
    // saved. The window opened next therefore starts from stored values.
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(records(), firstRecords);
    w = open();
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_EQ(w->cboLineList->currentText(), "LineIn 3");
    EXPECT_TRUE(w->optAsk->isChecked());
    EXPECT_TRUE(w->optAutoMode[0]->isChecked());
    // An OK with nothing touched. A conversion that is not its own inverse, such as a rounded
    // number or a swapped colour byte, would show up as a difference in the bytes below.
    w->cmdOK_Click();
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_EQ(m_logoLoads, 1);  // the same logo name reloads nothing
    EXPECT_EQ(records(), firstRecords);
    EXPECT_EQ(recordFiles(), firstFiles);
    EXPECT_EQ(generalValue("StudioUserCanSeekTrack"), "0");
    EXPECT_EQ(generalValue("AutoCueNewTracks"), "1");
}

// The conversions at their edges, each through ApplyChanges: the member written, or the message
// of a refused text and the member kept.
TEST_F(PropertiesCatalogue, TextConversionsAtTheirEdges) {
    frmGen_Properties* w = open();
    GeneralPropertiesRecord& g = GenProperties;
    // The member is a function, not a value, so that it is read after ApplyChanges has run. A null
    // `refusal` means that no message is expected.
    struct Case {
        QLineEdit* box;
        const char* typed;
        std::function<int()> member;
        int expected;
        const char* refusal;  // the description after "Problems during saving options\r\n"
    };
    // The order of the cases matters, since a refused text keeps what an earlier case stored:
    // "40000" and the empty text both expect the 2500 left by "2500.5". Halves go to the even
    // neighbour, 4.5 to 4 and 5.5 to 6. The box for newly added songs takes the leading number
    // instead, so "12 days" is 12 and "days" is 0 without a message.
    const Case cases[] = {
        {w->txtAutoPut, "abc", [&] { return int(g.AutoPut); }, 10, "Type mismatch"},
        {w->txtAutoPut, "12.5", [&] { return int(g.AutoPut); }, 12, nullptr},
        {w->txtNewlyAddedSongs, "12 days", [&] { return int(g.NewlyAddedSongs); }, 12, nullptr},
        {w->txtNewlyAddedSongs, "days", [&] { return int(g.NewlyAddedSongs); }, 0, nullptr},
        {w->txtScheduleAutoComEarlier, "300", [&] { return int(g.ScheduleAutoComEarlier); }, 0,
         "Overflow"},
        {w->txtScheduleAutoComEarlier, "4.5", [&] { return int(g.ScheduleAutoComEarlier); }, 4,
         nullptr},
        {w->txtScheduleAutoComEarlier, "5.5", [&] { return int(g.ScheduleAutoComEarlier); }, 6,
         nullptr},
        {w->txtStopSong, "-1", [&] { return int(g.StopSong); }, 0, "Overflow"},
        {w->txtMixAccuracy, "5000", [&] { return int(g.MixAccuracy); }, 5000, nullptr},
        {w->txtMixSpeed, "2500.5", [&] { return int(g.MixSpeed); }, 2500, nullptr},
        {w->txtMixSpeed, "40000", [&] { return int(g.MixSpeed); }, 2500, "Overflow"},
        {w->txtMixSpeed, "", [&] { return int(g.MixSpeed); }, 2500, "Type mismatch"},
        {w->txtPendingEvents, " 70000", [&] { return int(g.PendingEventsMinutes); }, 0, "Overflow"},
    };
    for (const Case& c : cases) {
        // Refills the boxes from the records. Without it the refused text of the case before, such
        // as "abc", would still be in its box and raise its message again.
        w->GetProperties();
        takeMessages();
        c.box->setText(QString::fromUtf8(c.typed));
        w->ApplyChanges();
        const QStringList expected =
            c.refusal ? QStringList{QStringLiteral("Problems during saving options\r\n") +
                                    QString::fromUtf8(c.refusal)}
                      : QStringList();
        EXPECT_EQ(takeMessages(), expected) << c.typed;
        EXPECT_EQ(c.member(), c.expected) << c.typed;
    }

    // Two refused boxes, two boxes of their own; the options after them are still applied.
    w->GetProperties();
    // A refusal must not end the run of conversions: the VBR box is applied although two texts are
    // refused, and AutoPut keeps the 12 that "12.5" left in the table above.
    w->txtAutoPut->setText("x");
    w->txtHistoryMemory->setText("y");
    w->chkVBR->setChecked(false);
    w->ApplyChanges();
    EXPECT_EQ(takeMessages().size(), 2);
    EXPECT_EQ(g.VBR, 0);
    EXPECT_EQ(g.AutoPut, 12);
}

// The options that are not text: states, start mode, fonts and colours, both ways.
TEST_F(PropertiesCatalogue, StatesModesFontsAndColours) {
    GeneralPropertiesRecord& g = GenProperties;
    // No start mode button stands for 5, so none may be ticked after loading. The value has to
    // survive an Apply as well, which is checked further down.
    g.StartMode = 5;
    g.PreLoad = 0;
    g.GeneralFont = "DejaVu Serif";
    g.StudioFont = "No Such Font";
    g.ClrBgTop = 0x3366CC;
    ASSERT_TRUE(SaveProperties());
    frmGen_Properties* w = open();
    // A single message for the whole load, after which the fonts and colours still show the
    // record's values. A failure in one option does not leave the others unfilled.
    EXPECT_EQ(takeMessages(), QStringList{loadMessage("Invalid property value")});
    for (QRadioButton* o : w->optAutoMode) EXPECT_FALSE(o->isChecked());
    EXPECT_FALSE(w->chkPreLoad->isChecked());
    EXPECT_EQ(w->lblFont->text(), "DejaVu Serif");
    EXPECT_EQ(w->lblFontStudio->text(), "No Such Font");
    QFrame* top = w->swatch("shClrBgTop");
    EXPECT_EQ(frmGen_Properties::swatchColor(top), 0x3366CC);
    // The record keeps red in the lowest byte, the style sheet puts it first: 0x3366CC has red CC,
    // green 66 and blue 33, which is written #cc6633.
    EXPECT_TRUE(top->styleSheet().startsWith("background-color: #cc6633"));
    w->chkPreLoad->setChecked(true);
    w->ApplyChanges();
    EXPECT_EQ(g.StartMode, 5);  // nothing chosen keeps the mode
    EXPECT_EQ(g.PreLoad, 1);

    // The colour dialog: a choice is the swatch's; Cancel keeps it but still counts as a change.
    EXPECT_FALSE(w->ColorsChanged);
    // Armed before the command, because the dialog is modal and command() does not return until it
    // is closed.
    nextDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    w->command("cmdClrBgTop");
    // Red 0x12 goes to the lowest byte and blue 0x56 to the highest, giving 0x563412.
    EXPECT_EQ(frmGen_Properties::swatchColor(top), 0x563412);
    nextDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::red);
        d->reject();
    });
    w->command("cmdClrGeneralStudioBackGround");  // the lists background, despite its name
    EXPECT_EQ(frmGen_Properties::swatchColor(w->swatch("shClrListsBackGround")), 0xFFFFFF);
    EXPECT_TRUE(w->ColorsChanged);
    w->ApplyChanges();
    EXPECT_EQ(g.ClrBgTop, 0x563412);

    // A font pick changes its label only and makes Apply available in light red; the font is
    // the record's only on a confirmed Apply.
    EXPECT_FALSE(w->cmdApply->isEnabled());
    nextDialog<QFontDialog>([](QFontDialog* d) {
        d->setCurrentFont(QFont("DejaVu Sans Mono"));
        d->accept();
    });
    // Index 1 picks the studio font and 0 the general one; the other label must stay as it is.
    w->cmdPickFonts_Click(1);
    EXPECT_EQ(w->lblFontStudio->text(), "DejaVu Sans Mono");
    EXPECT_EQ(w->lblFont->text(), "DejaVu Serif");
    EXPECT_TRUE(w->cmdApply->isEnabled());
    EXPECT_EQ(w->cmdApply->backColor(), QColor(255, 200, 200));
    EXPECT_EQ(g.StudioFont, "No Such Font");
    nextDialog<QFontDialog>([](QFontDialog* d) { d->reject(); });
    w->cmdPickFonts_Click(0);
    EXPECT_EQ(w->lblFont->text(), "DejaVu Serif");
    // Written straight into the label, this stands for a picked general font. Together with the
    // studio pick it gives the refused Apply two changes to deal with.
    w->lblFont->setText("DejaVu Sans");
    m_answers = {kMsgNo};
    w->cmdApply_Click();
    EXPECT_EQ(takeMessages(), QStringList{T("YouMustRestartLanguage")});
    // Answering No treats the two fonts differently: the general label goes back to the record,
    // while the studio label keeps its pick, which the next Apply then stores.
    EXPECT_EQ(w->lblFont->text(), "DejaVu Serif");  // the stored general font is back
    EXPECT_EQ(w->lblFontStudio->text(), "DejaVu Sans Mono");
    EXPECT_EQ(m_restarts, QStringList());
    m_answers = {kMsgYes};
    w->cmdApply_Click();
    EXPECT_EQ(g.StudioFont, "DejaVu Sans Mono");
    EXPECT_EQ(g.GeneralFont, "DejaVu Serif");
    EXPECT_EQ(m_restarts, QStringList{"1,1"});
    // Read back from the file, which shows that a confirmed Apply saves the records and does not
    // merely change them in memory.
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.StudioFont, "DejaVu Sans Mono");
}

// The lists GetProperties builds and the two settings values beside the records.
TEST_F(PropertiesCatalogue, LineListAndSettingsValues) {
    GeneralPropertiesRecord& g = GenProperties;
    struct LineCase {
        quint8 card1, card2, card3;
        qint16 source;
        QStringList entries;
        bool enabled;
        qint16 applied;
    };
    const LineCase lines[] = {
        {0, 0, 0, 2, {"NO LINE"}, false, 0},
        {1, 0, 1, 2, {"LineIn 1", "LineIn 3"}, true, 1},
        {1, 1, 1, 2, {"LineIn 1", "LineIn 2", "LineIn 3"}, true, 2},
    };
    frmGen_Properties* w = open();
    for (const LineCase& c : lines) {
        // The record is changed under the open window and GetProperties called again. The source
        // has to be set in every round because the ApplyChanges of the round before overwrote it.
        g.Card1Enabled = c.card1;
        g.Card2Enabled = c.card2;
        g.Card3Enabled = c.card3;
        g.RebroadcastSource = c.source;
        w->GetProperties();
        QStringList entries;
        for (int i = 0; i < w->cboLineList->count(); ++i) entries << w->cboLineList->itemText(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(w->cboLineList->isEnabled(), c.enabled);
        w->ApplyChanges();
        EXPECT_EQ(g.RebroadcastSource, c.applied);
    }

    struct ValueCase {
        const char* autoCue;  // nullptr: missing
        const char* seek;
        QRadioButton* shown;
        bool seekTicked;
        const char* autoCueWritten;
        int loadFailures;
    };
    // A missing or unknown autocue value is written back as "2": missing shows optAlways, while
    // "7" ticks no button at all. In the seek value blanks and trailing words are ignored, so " 1
    // yes" counts as 1.
    const ValueCase values[] = {
        {nullptr, nullptr, w->optAlways, true, "2", 0},
        {"1", "0", w->optAsk, false, "1", 0},
        {"0", " 1 yes", w->optNever, true, "0", 0},
        {"7", "5", nullptr, true, "2", 1},  // 5 is no check box state
    };
    for (const ValueCase& c : values) {
        TestEnvironment::clearSettings();
        if (c.autoCue) setGeneralValue("AutoCueNewTracks", c.autoCue);
        if (c.seek) setGeneralValue("StudioUserCanSeekTrack", c.seek);
        // Ticked beforehand to give the failing case a known state: "5" cannot be loaded, the box
        // stays as it was, and "1" is written. The "0" case has to untick it.
        w->chkAllowStudioSeek->setChecked(true);
        w->GetProperties();
        EXPECT_EQ(takeMessages().size(), c.loadFailures) << c.autoCue;
        // Where `shown` is null no button equals it, so all three have to be unticked.
        for (QRadioButton* o : {w->optNever, w->optAsk, w->optAlways})
            EXPECT_EQ(o->isChecked(), o == c.shown) << c.autoCue << o->objectName().toStdString();
        EXPECT_EQ(w->chkAllowStudioSeek->isChecked(), c.seekTicked) << c.seek;
        w->ApplyChanges();
        EXPECT_EQ(generalValue("AutoCueNewTracks"), c.autoCueWritten);
        EXPECT_EQ(generalValue("StudioUserCanSeekTrack"), c.seekTicked ? "1" : "0");
    }

    // The debug line follows the values just applied.
    w->chkKeepBroadcastLog->setChecked(true);
    // The silent run has to come first: once the line is in the log, its absence could no longer
    // be checked.
    w->chkLogDebugInfo->setChecked(false);
    w->ApplyChanges();
    EXPECT_FALSE(debugLog().contains("Applied Changes to GenProperties from GeneralOptions"));
    w->chkLogDebugInfo->setChecked(true);
    w->ApplyChanges();
    EXPECT_TRUE(debugLog().contains("Applied Changes to GenProperties from GeneralOptions"));
}

// The language packs of the folder and the twenty character sets; only a pick by the user
// makes Apply available, and a pack that is gone keeps the stored one.
TEST_F(PropertiesCatalogue, LanguageAndCharacterSetLists) {
    // Packs already in the folder are removed, so that the list can be compared as a whole.
    QDir(m_folder.file("Language Packs")).removeRecursively();
    QDir().mkpath(m_folder.file("Language Packs"));
    // The list shows file names without their extension. ".bnl" therefore becomes an empty entry,
    // and "notes.txt" is left out.
    for (const char* f : {"English.bnl", "Greek.bnl", ".bnl", "notes.txt"}) {
        QFile file(m_folder.file(QString("Language Packs/") + f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    GenProperties.LanguagePack = "Greek";
    GenProperties.Charset = 129;
    ASSERT_TRUE(SaveProperties());
    frmGen_Properties* w = open();
    QStringList names;
    for (int i = 0; i < w->cboLanguage->count(); ++i) names << w->cboLanguage->itemText(i);
    EXPECT_EQ(names, (QStringList{"", "English", "Greek"}));
    EXPECT_EQ(w->cboLanguage->currentText(), "Greek");
    EXPECT_EQ(w->cboCharset->count(), 20);
    // Two entries carry the number 129, and loading selects the first, "HANGEU". The second,
    // "HANGUL", is the one at index 6.
    EXPECT_EQ(w->cboCharset->currentText(), "HANGEU");
    EXPECT_EQ(w->cboCharset->itemData(19).toInt(), 255);
    // Filling the lists and selecting the stored entries must not count as a pick, or Apply would
    // be available as soon as the window opens.
    EXPECT_FALSE(w->cmdApply->isEnabled());

    // The pick counts although the number stays 129: Apply reacts to the choice, not to a
    // comparison with the record.
    w->cboCharset->setCurrentIndex(6);  // HANGUL, the same number
    EXPECT_TRUE(w->cmdApply->isEnabled());
    // The character set alone does not turn the button light red; the language pick two lines down
    // does, as the font pick does in the test before.
    EXPECT_NE(w->cmdApply->backColor(), QColor(255, 200, 200));
    w->cboLanguage->setCurrentIndex(1);
    EXPECT_EQ(w->cmdApply->backColor(), QColor(255, 200, 200));
    m_answers = {kMsgNo};
    w->cmdApply_Click();
    EXPECT_EQ(w->cboLanguage->currentText(), "Greek");
    m_answers = {kMsgYes};
    // Picked again, because the No above put the stored "Greek" back into the list.
    w->cboLanguage->setCurrentIndex(1);
    w->cmdApply_Click();
    EXPECT_EQ(GenProperties.LanguagePack, "English");
    EXPECT_EQ(GenProperties.Charset, 129);
    EXPECT_EQ(m_restarts.size(), 1);

    // A stored pack that is not in the folder shows no entry and stays stored through Apply.
    UnloadWindow(w);
    // The unload has to be finished before the next open(), which then builds a new window and
    // reads the stored pack afresh.
    flushUnloads();
    GenProperties.LanguagePack = "Klingon";
    ASSERT_TRUE(SaveProperties());
    w = open();
    EXPECT_EQ(w->cboLanguage->currentIndex(), -1);
    m_answers = {kMsgYes};
    // With no entry selected, Apply must keep the stored name and not write an empty one in its
    // place.
    w->cmdApply_Click();
    EXPECT_EQ(GenProperties.LanguagePack, "Klingon");
}

}  // namespace

}  // namespace brivon::test
