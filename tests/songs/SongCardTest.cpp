// The song card on a copy of the shipped database, offscreen, with a fixed clock and its cue
// editor on generated files through the "No sound" device.
#include <QChartView>
#include <QDir>

#include "data/DatabaseRetrieval.h"
#include "platform/ui/Conversions.h"

#include "audio/BASS_BrivonEngine.h"
#include "audio/bnMixMarker.h"
#include "core/CRegistry.h"
#include "core/Windows.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "shell/LibraryServices.h"
#include "songs/SongsFixture.h"
#include "songs/UC_TimeSlotSelector.h"
#include "songs/frmSongs_SongCard.h"
#include "songs/frmSongs_SongSelector.h"
#include "support/GeneratedAudio.h"

using namespace brivon;

namespace {

// Tests the song card from loading a row to saving it, with its links, statistics, cue editor and
// scroll bar. SetUp opens the silent sound device and a mixer before a card exists, and routes the
// card's host and file picker calls into refreshed, indexShown and picked. Tests then load a song
// with GetRecord, or start a new one with key 0, change the controls, save, and compare the stored
// row. TearDown hides and deletes the windows first, then drops the callbacks and shuts the sound
// engine down.
class SongCardTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        GenProperties.LogDebugInfo = 1;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.DefaultVolume = 77;
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\SONGCARD");
        // Removing the setting lets the automatic cueing test begin with an absent value, whatever
        // an earlier run left in the registry.
        SettingsRegistry().DeleteValue(general(), "AutoCueNewTracks");
        // With the manual clock, playing time does not run on by itself, so results do not depend
        // on the machine's speed.
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0));
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        // The three mixer globals share one mixer, which is enough here because nothing has to be
        // heard separately.
        MixerStream2 = MixerStream3 = MixerStream1;
        libraryServices() = LibraryServices{};
        frmSongs_SongCard::setHost({[this](double song) { refreshed << song; }, [this] { ++indexShown; }});
        // picked is read when the dialog would open, so a test sets it just before the call. Left
        // empty, it stands for a cancelled dialog.
        frmSongs_SongCard::setFilePicker([this](QWidget*, const QString&, const QString&) { return picked; });
        artist = addArtist("Anna", "Bann");
        insert("snArtists", {{"fldName", "Duo"}, {"fldSurname", ""}, {"fldArtistType", 2}});
    }
    void TearDown() override {
        // Window-system events still queued for these windows are handled while they exist.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (m_card) m_card->hide();
        if (frmSongs_SongSelector::loaded()) frmSongs_SongSelector::instance()->hide();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        delete m_card;
        if (frmSongs_SongSelector::loaded()) delete frmSongs_SongSelector::instance();
        // Windows that asked for deleteLater are destroyed here, while the sound engine and the
        // database are still open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // The host and the picker are static and capture this fixture, so they must not outlive
        // it.
        frmSongs_SongCard::setHost({});
        frmSongs_SongCard::setFilePicker({});
        libraryServices() = LibraryServices{};
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        SongsFixture::TearDown();
    }
    QString general() const { return RegistryRootKey() + "\\General Properties"; }
    frmSongs_SongCard* card() {
        if (!m_card) m_card = frmSongs_SongCard::instance();
        return m_card;
    }
    QString tone(const QString& name, double seconds = 6) {
        test::AudioSpec spec;
        spec.seconds = seconds;
        return test::GeneratedAudio::make(m_folder.path(), name, test::AudioFormat::Wav, spec);
    }
    QVariantMap row(qint64 song) {
        db::Query q(db(), "SELECT * FROM snDatabase WHERE AUID = :id");
        EXPECT_TRUE(q.exec({{":id", song}}) && q.next());
        QVariantMap m;
        // The whole row is copied, so comparing two of these maps notices a change in any column,
        // including ones the card does not show.
        for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // Link texts hold song keys, so these tests choose the keys themselves to get texts they can
    // predict.
    qint64 songWithKey(qint64 key, const QString& title, const QString& links = {}) {
        return insert("snDatabase", {{"AUID", key}, {"fldARTISTNAME", "A"}, {"fldTitle", title},
                                     {"fldLinkedSongs", links}});
    }
    QString linksOf(qint64 song) {
        return textOf("SELECT fldLinkedSongs FROM snDatabase WHERE AUID = :id", {{":id", song}});
    }

    QPointer<frmSongs_SongCard> m_card;
    QList<double> refreshed;
    int indexShown = 0;
    QString picked;
    qint64 artist = 0;
};

TEST_F(SongCardTest, AFullyFilledSongRoundTripsToAnIdenticalRow) {
    const QString file = tone("full.wav", 8);
    insert("snProperties", {{"fldPropertyName", "Live"}});
    const qint64 linked = songWithKey(500, "Other");
    const qint64 song = addSong({
        {"fldArtistCode", artist}, {"fldARTISTNAME", "Anna Bann"}, {"fldTitle", "Say \"Yes\" Don't"},
        {"fldCat1a", 5}, {"fldCat1b", 15}, {"fldCat1c", 0}, {"fldCat2", 20}, {"fldCat3", 5},
        {"fldVocalPresent", 0}, {"fldYear", 1999}, {"fldBeatsPerMinute", 128.0}, {"fldPriority", 3},
        {"fldProperties", "|Live|Xmas|"}, {"fldEnabled", false}, {"fldEnabledAuto", true},
        {"fldNoRDS", 1}, {"fldAlbum", "Αλμπουμ"}, {"fldSongWriter", "W"}, {"fldComposer", "C"},
        {"fldCDKey", "K"}, {"fldBarCode", "123"}, {"fldLabel", "L"}, {"fldComments", "c'est \"ok\""},
        {"fldDiduzudovoCode", "DZ9"}, {"fldFilename", file}, {"fldStartPOS", 0.5}, {"fldIntroPos", 1.25},
        {"fldMixPos", 7.5}, {"fldFadePOS", 0.0}, {"fldFadeDUR", 0.0}, {"fldVolume", 80},
        {"fldLeastBroadcast", 53.0}, {"fldTimeSlots", "108,517,"}, {"fldLinkedSongs", "500,"},
        {"fldEntryDate", 40000.5}, {"fldBroadcastsDate", 40001.25}, {"fldCodeString", "BN2DBid=7|"}});
    card()->GetRecord(qint32(song));
    EXPECT_EQ(card()->txtArtistName->text(), "Anna Bann");
    // fldLeastBroadcast holds hours. 53 is split into 2 days and 5 hours, since 2 * 24 + 5 = 53.
    EXPECT_EQ(card()->txtNoRepeatDays->text(), "2");
    EXPECT_EQ(card()->txtNoRepeatHours->text(), "5");
    // "Xmas" was not added to snProperties, yet it is listed with "Live" and survives the save.
    EXPECT_EQ(card()->lstProperties->count(), 2);
    EXPECT_EQ(card()->lstLinkedSongs->count(), 1);
    EXPECT_EQ(card()->cboBPM->currentText(), "128");
    EXPECT_EQ(card()->cboYear->currentText(), "1999");
    // A time slot is one number, the first index times 100 plus the second: "517," marks 5 and 17,
    // and "108," marks 1 and 8.
    EXPECT_TRUE(card()->UC_TimeSlotSelector1->isMarked(5, 17));
    EXPECT_TRUE(card()->cmdOK->isEnabled());
    EXPECT_EQ(card()->lblSonsCardTitle->text(), "Anna Bann - Say \"Yes\" Don't");
    // The editor's own duration of the selection is what the card writes.
    db::updateRows(db(), "snDatabase", {{"fldDuration", card()->MM->selDuration()}}, "AUID = :id", {{":id", song}});
    const QVariantMap before = row(song);
    ASSERT_TRUE(card()->SaveRecord());
    // Saving an untouched card must not alter a single column, including the entry date, the code
    // string and the fields with quotes or Greek letters.
    EXPECT_EQ(row(song), before);
    EXPECT_FALSE(card()->IsNewSong);
    EXPECT_EQ(linksOf(linked), "");  // loading and saving writes no reverse link
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongCardTest, ANewSongStartsClearAndStoresNothingChosenAsZero) {
    test::FixedClock clock(2009, 3, 5, 14, 30);
    // The song shown before the new one has values in many fields, so the checks below can tell
    // which are cleared and which are carried over.
    const qint64 previous = addSong({{"fldArtistCode", artist}, {"fldARTISTNAME", "Anna Bann"},
                                     {"fldTitle", "Prev"}, {"fldLinkedSongs", "500,"},
                                     {"fldDiduzudovoCode", "DZ1"}, {"fldNoRDS", 1}, {"fldCat2", 20},
                                     {"fldProperties", "|Live|"}, {"fldTimeSlots", "100,"}});
    songWithKey(500, "Linked");
    card()->GetRecord(qint32(previous));
    picked.clear();  // the file dialog is cancelled
    card()->GetRecord(0);
    // A new song has no file, artist or title yet, and OK stays disabled. It is enabled further
    // down, after those three have been supplied.
    EXPECT_FALSE(card()->cmdOK->isEnabled());
    EXPECT_TRUE(card()->lblEleBackCorected->isVisibleTo(card()));
    EXPECT_TRUE(card()->chkEnabled->isChecked());
    EXPECT_TRUE(card()->chkAutomatic->isChecked());
    EXPECT_EQ(card()->cboCat2->currentIndex(), 0);
    EXPECT_EQ(card()->txtNoRepeatDays->text(), "0");
    EXPECT_EQ(card()->lstLinkedSongs->count(), 0);
    EXPECT_EQ(card()->txtDiduzudovoCode->text(), "");
    EXPECT_EQ(card()->txtAutomationCode->text(), "");
    EXPECT_TRUE(card()->chkRDS->isChecked());                       // carried over
    EXPECT_EQ(card()->lstProperties->count(), 1);                   // carried over
    EXPECT_EQ(card()->UC_TimeSlotSelector1->GetTimeTable(), "100,");  // carried over

    // Properties are carried over on purpose, so they are removed here to let the stored column
    // come out empty.
    card()->lstProperties->clear();
    card()->LoadChosenFile(tone("new.wav"));
    card()->GetArtist(qint32(artist));
    card()->txtSongTitle->setText("Brand New");
    EXPECT_TRUE(card()->cmdOK->isEnabled());
    card()->txtNoRepeatDays->setText("1");
    card()->txtNoRepeatHours->setText("30");  // typed past the arrows' 23
    card()->cmdOK_Click();
    ASSERT_EQ(card()->property("Tag").toString(), "1");
    const qint64 id = card()->CurrentSongID;
    // IsNewSong is still true after OK, but CurrentSongID already holds the stored key. The second
    // save below relies on that key to update the row instead of adding another.
    EXPECT_TRUE(card()->IsNewSong);
    EXPECT_EQ(refreshed, QList<double>{double(id)});
    EXPECT_EQ(indexShown, 1);
    EXPECT_TRUE(card()->isHidden());
    const QVariantMap r = row(id);
    // These lists were left at their first entry, which has to be stored as 0 and not as an empty
    // value.
    for (const char* column : {"fldCat1a", "fldCat1b", "fldCat1c", "fldCat2", "fldCat3",
                               "fldVocalPresent", "fldYear", "fldPriority", "fldBeatsPerMinute"})
        EXPECT_EQ(r.value(column).toDouble(), 0) << column;
    EXPECT_EQ(r.value("fldProperties").toString(), "");
    // The typed 30 is not cut to 23: 1 day and 30 hours are stored as 24 + 30 = 54 hours.
    EXPECT_EQ(r.value("fldLeastBroadcast").toDouble(), 54);
    EXPECT_EQ(r.value("fldLinkedSongs").toString(), "");
    // No volume was chosen, so the song gets DefaultVolume from the general properties.
    EXPECT_EQ(r.value("fldVolume").toInt(), 77);
    EXPECT_EQ(r.value("fldArtistCode").toLongLong(), artist);
    const double now = OleDate::fromParts(2009, 3, 5, 14, 30).value();
    // Dates are stored as days with a fraction, so 1e-6 allows a rounding error of less than a
    // tenth of a second.
    EXPECT_NEAR(r.value("fldEntryDate").toDouble(), now, 1e-6);
    EXPECT_NEAR(r.value("fldBroadcastsDate").toDouble(), now, 1e-6);

    // A second save updates the same row.
    card()->txtNoRepeatDays->setText("2");
    card()->txtNoRepeatHours->setText("5");
    ASSERT_TRUE(card()->SaveRecord());
    EXPECT_EQ(card()->CurrentSongID, id);
    EXPECT_EQ(row(id).value("fldLeastBroadcast").toDouble(), 53);
}

TEST_F(SongCardTest, ListsSelectByKeyAndKeepStoredValuesTheyLack) {
    insert("snCat2", {{"AUID", 60}, {"fldMusicType", "Rock"}});  // the same name as key 15
    const qint64 song = addSong({{"fldArtistCode", artist}, {"fldARTISTNAME", "Anna Bann"}, {"fldTitle", "T"},
                                 {"fldFilename", "gone.wav"}, {"fldCat2", 60}, {"fldCat1b", 999},
                                 {"fldBeatsPerMinute", 250.0}, {"fldPriority", 12}, {"fldYear", 1949}});
    card()->GetRecord(qint32(song));
    // Two categories are called "Rock", so a selection by name could land on key 15. The key kept
    // with the list entry settles it.
    EXPECT_EQ(ItemData(card()->cboCat2, card()->cboCat2->currentIndex()), 60);
    // No category has key 999, so the list falls back to its first entry while the stored key is
    // remembered for saving.
    EXPECT_EQ(card()->cboCat1[1]->currentIndex(), 0);
    EXPECT_EQ(card()->cboBPM->currentIndex(), 0);
    EXPECT_EQ(card()->cboVotes->currentIndex(), 0);
    EXPECT_EQ(card()->cboYear->currentIndex(), 0);
    EXPECT_EQ(takeErrors().size(), 2);  // the category and the year; BPM and priority pass silently
    ASSERT_TRUE(card()->SaveRecord());
    QVariantMap r = row(song);
    EXPECT_EQ(r.value("fldCat2").toInt(), 60);
    // Merely opening and saving a song must not replace a value that the lists cannot show. The
    // hidden 999 is written back, not the 0 of the first entry.
    EXPECT_EQ(r.value("fldCat1b").toInt(), 999);
    EXPECT_EQ(r.value("fldBeatsPerMinute").toDouble(), 250);
    EXPECT_EQ(r.value("fldPriority").toInt(), 12);
    EXPECT_EQ(r.value("fldYear").toInt(), 1949);
    EXPECT_EQ(r.value("fldFilename").toString(), "gone.wav");  // a vanished file still saves

    // A pick by the user replaces the stored value.
    card()->cboBPM->setCurrentIndex(card()->cboBPM->findText("100"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. The test
    // emits it to play the user, and from then on the chosen 100 replaces the remembered 250.
    emit card()->cboBPM->activated(card()->cboBPM->currentIndex());
    ASSERT_TRUE(card()->SaveRecord());
    EXPECT_EQ(row(song).value("fldBeatsPerMinute").toDouble(), 100);

    // The next song does not show this one's values.
    const qint64 other = addSong({{"fldArtistCode", artist}, {"fldTitle", "U"}, {"fldCat2", 777}});
    takeErrors();
    card()->GetRecord(qint32(other));
    EXPECT_EQ(card()->cboCat2->currentIndex(), 0);
}

TEST_F(SongCardTest, LinkedSongsCompareWholeKeysAndKeepBothSidesInStep) {
    songWithKey(12, "Twelve");
    songWithKey(345, "Big");
    songWithKey(7, "Seven");
    card()->PopulateSongBlockingList("12,345,7,");
    EXPECT_EQ(card()->lstLinkedSongs->count(), 3);
    EXPECT_EQ(card()->lstLinkedSongs->item(1)->text(), "A - Big");
    EXPECT_EQ(card()->GetSongBlockingList(), "12,345,7,");
    card()->PopulateSongBlockingList("12,999,7,");  // a deleted key drops out
    EXPECT_EQ(card()->GetSongBlockingList(), "12,7,");
    card()->PopulateSongBlockingList("12");
    // A key counts only with its closing comma. "12" without one is not read, although song 12
    // exists.
    EXPECT_EQ(card()->GetSongBlockingList(), "");

    const qint64 fifteen = songWithKey(15, "Fifteen", "15,");
    db::updateRows(db(), "snDatabase", {{"fldLinkedSongs", "15,"}}, "AUID = 15");
    frmSongs_SongCard::AddRemoveSongToBlockList(qint32(fifteen), 5, true);
    // "15," ends in the characters "5,", but song 5 is not in it. Whole keys are compared, so 5 is
    // added once and can be removed again without harming 15.
    EXPECT_EQ(linksOf(fifteen), "15,5,");
    frmSongs_SongCard::AddRemoveSongToBlockList(qint32(fifteen), 5, false);
    EXPECT_EQ(linksOf(fifteen), "15,");
    frmSongs_SongCard::AddRemoveSongToBlockList(qint32(fifteen), 5, false);
    // Removing a key that is not there leaves the text as it is.
    EXPECT_EQ(linksOf(fifteen), "15,");
}

TEST_F(SongCardTest, LinkingThroughTheSelector) {
    const qint64 self = songWithKey(40, "Self song");
    const qint64 other = songWithKey(41, "Other song");
    card()->GetRecord(qint32(self));
    // Prepares the answer for the next song selector. It must be called before
    // cmdAddDeleteSong_Click, because the selector is answered while that click is being handled.
    auto pick = [](qint64 key) {
        test::whenShown<frmSongs_SongSelector>([key](frmSongs_SongSelector* s) {
            s->txtSearch->setText("song");
            s->cmdSearch_Click();
            // The key is set directly instead of through a grid row, which also allows -1, the
            // state with nothing picked.
            s->SelectedSongID = qint32(key);
            s->cmdOK_Click();
        });
    };
    pick(self);
    card()->cmdAddDeleteSong_Click();
    EXPECT_EQ(boxes, QStringList{"<msgCantLinkSongToItself>"});
    // Confirming with no song picked adds no link.
    pick(-1);  // confirmed without a pick
    card()->cmdAddDeleteSong_Click();
    EXPECT_EQ(card()->lstLinkedSongs->count(), 0);
    pick(other);
    card()->cmdAddDeleteSong_Click();
    ASSERT_EQ(card()->lstLinkedSongs->count(), 1);
    EXPECT_EQ(linksOf(other), "40,");  // the other side at once
    pick(other);
    card()->cmdAddDeleteSong_Click();
    // Picking a song that is already linked does not list it twice, and its own text still names
    // song 40 once.
    EXPECT_EQ(card()->lstLinkedSongs->count(), 1);
    card()->cmdCancel_Click();
    EXPECT_EQ(linksOf(other), "40,");  // kept although the card was cancelled
    EXPECT_EQ(linksOf(self), "");
    EXPECT_FALSE(frmSongs_SongSelector::loaded());

    // A new song's reverse links are written with its first save, never for key 0.
    picked = tone("n.wav");
    card()->GetRecord(0);
    card()->GetArtist(qint32(artist));
    card()->txtSongTitle->setText("Newcomer");
    pick(other);
    card()->cmdAddDeleteSong_Click();
    // The new song has no key yet, so the other song's text cannot name it and still holds just
    // the link to song 40.
    EXPECT_EQ(linksOf(other), "40,");
    card()->cmdOK_Click();
    const qint64 id = card()->CurrentSongID;
    // The first save creates the key and only then adds it to the other song, behind the link that
    // was there.
    EXPECT_EQ(linksOf(other), QString("40,%1,").arg(id));
    EXPECT_EQ(linksOf(id), "41,");
}

TEST_F(SongCardTest, AFailedSaveKeepsTheCardOpen) {
    const qint64 song = addSong({{"fldArtistCode", artist}, {"fldARTISTNAME", "Anna Bann"}, {"fldTitle", "T"},
                                 {"fldFilename", tone("f.wav")}});
    card()->GetRecord(qint32(song));
    card()->show();
    // The trigger makes SQLite refuse any update of snDatabase, which is a simple way to get a
    // failing save. It lives in the test's own copy of the database.
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON snDatabase BEGIN SELECT RAISE(ABORT, 'refused'); END");
    card()->txtSongTitle->setText("Changed");
    card()->cmdOK_Click();
    // Tag must not say "1" and the host must not be told, because callers would take either as a
    // stored song.
    EXPECT_NE(card()->property("Tag").toString(), "1");
    EXPECT_TRUE(card()->isVisible());
    EXPECT_TRUE(refreshed.isEmpty());
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_EQ(card()->txtSongTitle->text(), "Changed");

    // Deleted meanwhile: the message, nothing written.
    db().exec("DROP TRIGGER refuse");
    // The trigger is dropped first, so the next save fails for one reason only: its row no longer
    // exists.
    db::deleteRows(db(), "snDatabase", "AUID = :id", {{":id", song}});
    card()->cmdOK_Click();
    EXPECT_EQ(boxes.last(), "<RecordWasDeleted>");
    // The card must not bring a deleted song back by inserting it again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase"), 0);
}

TEST_F(SongCardTest, StatisticsCountDaysAndThinTheLabels) {
    const qint64 song = addSong({{"fldArtistCode", artist}, {"fldTitle", "Played"},
                                 {"fldEntryDate", OleDate::fromParts(2009, 1, 2, 10, 0).value()}});
    card()->GetRecord(qint32(song));
    // A song that was never broadcast shows dashes instead of a date, and its chart stays hidden.
    EXPECT_EQ(card()->lblLastBroadcastDisplay->text(), "---");
    EXPECT_EQ(card()->lblBroadcastsDisplay->text(), "0");
    EXPECT_FALSE(card()->MSChart->isVisibleTo(card()));
    EXPECT_EQ(card()->lblEntryDateDisplay->text(), "02/01/2009 10:00:00");

    auto play = [&](int y, int m, int d, int h = 12) {
        insert("snMusicBroadcasts", {{"SongID", song}, {"fldDateTime", OleDate::fromParts(y, m, d, h, 0).value()}});
    };
    play(2009, 3, 1);
    play(2009, 3, 1, 18);
    play(2009, 3, 31);
    card()->GetStatistics();
    EXPECT_EQ(card()->lblBroadcastsDisplay->text(), "3");
    EXPECT_EQ(card()->lblLastBroadcastDisplay->text(), "31/03/2009 12:00:00");
    EXPECT_TRUE(card()->MSChart->isVisibleTo(card()));
    // The chart has one value per day from the first broadcast to the last, plus one extra at the
    // end: 1 to 31 March is 31 days, so 32 values.
    ASSERT_EQ(card()->chartValues().size(), 32);
    EXPECT_EQ(card()->chartValues().first(), 2);
    // Index 30 is 31 March, 30 days after the first broadcast. Days without one, such as index 15,
    // hold 0.
    EXPECT_EQ(card()->chartValues()[30], 1);
    EXPECT_EQ(card()->chartValues()[15], 0);
    EXPECT_EQ(card()->chartLabels().count(QString()), 1);  // only the extra last row
    EXPECT_EQ(card()->chartLabels()[1], "02/03");
    // grdSums has one row per day with a broadcast, so the two on 1 March share a row. grdBroads
    // lists all three separately.
    EXPECT_EQ(card()->grdSums->rowCount(), 2);
    EXPECT_EQ(card()->grdSums->text(1, 1), "01/03/2009");
    EXPECT_EQ(card()->grdSums->text(1, 2), "2");
    EXPECT_EQ(card()->grdBroads->rowCount(), 3);
    EXPECT_TRUE(debugLog().contains("SEARCHING FOR 01/03/2009"));
    EXPECT_TRUE(debugLog().contains("CHART: (30) 1"));

    play(2009, 4, 30);  // 60 days after 1 March: every second day labelled
    card()->GetStatistics();
    // 1 March to 30 April is 61 days, and the extra last value makes 62.
    ASSERT_EQ(card()->chartValues().size(), 62);
    EXPECT_EQ(card()->chartLabels()[0], "01/03");
    EXPECT_EQ(card()->chartLabels()[1], "");
    EXPECT_EQ(card()->chartLabels()[2], "03/03");
    // With every second day labelled, the even indexes carry dates. 30 April is index 60 and so
    // keeps its label.
    EXPECT_EQ(card()->chartLabels()[60], "30/04");
}

TEST_F(SongCardTest, AutomaticCueingFollowsTheSetting) {
    int scans = 0;
    // Stands in for the cue scanner. It gets the file and fills in start, mix point, length and
    // tempo, and scans counts the calls. The card passes -1 as the tempo and 0 as the mode.
    auto cues = [&](const QString&, float& start, float& mix, float& length, qint16& bpm, qint16 mode) {
        ++scans;
        EXPECT_EQ(bpm, -1);
        EXPECT_EQ(mode, 0);
        start = 1.5f;
        mix = 4.0f;
        length = 2.5f;
        bpm = 128;
        return 0;
    };
    libraryServices().GetFileCues = cues;
    const QString file = tone("cue.wav");

    card()->LoadChosenFile(file);  // absent: 2, always
    EXPECT_EQ(scans, 1);
    // The values found by the scan reach the cue editor, and the tempo is selected in the BPM
    // list.
    EXPECT_DOUBLE_EQ(card()->MM->selStart(), 1.5);
    EXPECT_DOUBLE_EQ(card()->MM->selMixtime(), 4.0);
    EXPECT_EQ(card()->cboBPM->currentText(), "128");
    EXPECT_TRUE(card()->FileChanged);
    EXPECT_EQ(card()->MM->volume(), 77);

    SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "0");
    // The tempo from the first scan is cleared, so an entry still at 0 after loading shows that
    // setting "0" ran no scan.
    card()->cboBPM->setCurrentIndex(0);
    card()->LoadChosenFile(file);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(card()->cboBPM->currentIndex(), 0);

    SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "1");
    // With setting "1" the card asks first: No loads the file without a scan, Yes scans it.
    answers = {kMsgNo};
    card()->LoadChosenFile(file);
    EXPECT_EQ(scans, 1);
    answers = {kMsgYes};
    card()->LoadChosenFile(file);
    EXPECT_EQ(scans, 2);

    // Without the import: told once, the file still loads.
    libraryServices().GetFileCues = nullptr;
    SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "2");
    boxes.clear();
    // Cleared so that the check below proves the file was loaded even though no cues could be
    // found.
    card()->FileChanged = false;
    card()->LoadChosenFile(file);
    card()->LoadChosenFile(file);
    // Two loads without the service may show one message at most; it is not repeated for each
    // file.
    EXPECT_LE(boxes.size(), 1);
    EXPECT_TRUE(card()->FileChanged);
    EXPECT_TRUE(debugLog().contains("Automatic cueing: Not Available In This Build"));
    EXPECT_EQ(card()->txtFilename->text(), file);
}

TEST_F(SongCardTest, TheWheelScrollsByTheSmallStepWithinTheRange) {
    // The card is made lower than its content so that there is something to scroll.
    card()->resize(card()->width(), 400);
    card()->updateScrollRange();
    const int maximum = card()->VScroll->maximum();
    // A range of 0 would turn the steps below into 0, and the remaining checks would prove
    // nothing.
    ASSERT_GT(maximum, 0);
    EXPECT_EQ(card()->VScroll->singleStep(), maximum / 10);
    EXPECT_EQ(card()->VScroll->pageStep(), maximum / 3);
    card()->MouseWheel(0, -1, 0, 0);
    EXPECT_EQ(card()->VScroll->value(), maximum / 10);
    // The scroll bar counts in twips and the frame is placed in pixels. Scrolling down moves the
    // frame up, hence the minus sign.
    EXPECT_EQ(card()->frData->y(), -ui::twipsToPixels(maximum / 10));
    card()->MouseWheel(0, 1, 0, 0);
    card()->MouseWheel(0, 1, 0, 0);
    // One step down followed by two up stops at 0 and does not go below it.
    EXPECT_EQ(card()->VScroll->value(), 0);
    // Twenty steps of a tenth would pass the end of the range, so the value has to stop at the
    // maximum.
    for (int i = 0; i < 20; ++i) card()->MouseWheel(0, -1, 0, 0);
    EXPECT_EQ(card()->VScroll->value(), maximum);
    EXPECT_TRUE(frmSongs_SongCard::audioFileFilter().contains("*.mp3;*.mp2;*.wav"));
    EXPECT_TRUE(frmSongs_SongCard::audioFileFilter().contains("*.MP3"));
}

}  // namespace
