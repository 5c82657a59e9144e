// The editor's pages on a copy of the shipped database (48 breaks a day, every half hour): the
// break view over fixture breaks with spots, the browser's actions with their sweeper placement,
// blocking and release, the play times, and the start of a preview.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "PlaylistFixture.h"
#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/frmWait_Alone.h"
#include "platform/ui/EnhancedButton.h"
#include "platform/DateFormat.h"
#include "playlists/PlaylistRows.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "scheduling/frmPlaylists_PreviewClockList.h"
#include "shell/frmGen_SelectDate.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

OleDate at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return OleDate::fromParts(y, mo, d, h, mi, s);
}

class PlaylistPagesTest : public test::PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        GenProperties.MixAccuracy = 0;
        for (const char* key : {"msgClearPlaylist", "Warning", "Problems"})
            LanguageDictionary::instance().add(key, bracket(key));
        SPOTS_DataModule::GetDefaultCategory();
        // Twelve songs of five minutes each.
        for (int i = 0; i < 12; ++i)
            insert("snDatabase", {{"AUID", 101 + i},
                                  {"fldARTISTNAME", QString("Artist %1").arg(i + 1)},
                                  {"fldTitle", QString("Song %1").arg(i + 1)},
                                  {"fldFilename", QString("s%1.mp3").arg(i + 1)},
                                  {"fldStartPOS", 0},
                                  {"fldIntroPos", 4},
                                  {"fldMixPos", 300},
                                  {"fldDuration", 300}});
    }
    void TearDown() override {
        if (frmWait_Alone::loaded()) delete frmWait_Alone::instance();
        PlaylistEditorFixture::TearDown();
    }

    // A playlist of the twelve songs with one play time, opened in the editor.
    qint64 openHour(OleDate start) {
        const qint64 p = addPlaylist("Hour");
        for (int i = 0; i < 12; ++i) addItem(p, i + 1, 1, 101 + i, {}, 0, 300);
        insert("Playlists_DateTimes", {{"OrigAUID", p}, {"fldDateTime", start.value()}});
        EXPECT_TRUE(editor()->GetPlaylist(double(p), true));
        EXPECT_EQ(editor()->cboStartPlaylistSelection->currentIndex(), 1);
        return p;
    }

    qint64 breakAt(int hour, int minute) {
        db::Query q(db(), "SELECT AUID, fldComBreak FROM Com_BreakReference");
        q.exec();
        while (q.next()) {
            const QTime t = OleDate(q.number("fldComBreak")).time();
            if (t.hour() == hour && t.minute() == minute) return q.integer("AUID");
        }
        return insert("Com_BreakReference", {{"fldComBreak", (hour * 60 + minute) / 1440.0},
                                             {"fldStartImmediatelly", 0},
                                             {"fldPacketPosition", Commercials::kPacketTimeBaseOnTime}});
    }
    // `spots` spots of `seconds` each in the break at hh:mm on 2011-12-05; priority 2 comes
    // before the time base (the break starts earlier by their length), 12 after it.
    void programBreak(int hour, int minute, int spots, double seconds, int priority) {
        const qint64 b = breakAt(hour, minute);
        for (int i = 0; i < spots; ++i) {
            const qint64 c = insert("Com_List", {{"fldTitle", QString("Spot %1:%2 %3").arg(hour).arg(minute).arg(i)},
                                                 {"fldStatus", Commercials::kStatusActive},
                                                 {"fldBroadcastBasis", Commercials::kBasisByDates},
                                                 {"fldOrder", Commercials::kOrderSpecificFile},
                                                 {"fldCategory", 1},
                                                 {"fldOccupation", 1},
                                                 {"fldClientRef", 1},
                                                 {"fldAddCompanyRef", 1},
                                                 {"fldStarts", at(2011, 12, 1).value()},
                                                 {"fldExpires", at(2011, 12, 31, 23, 59).value()},
                                                 {"fldLastBroatcastFile", 0}});
            const qint64 f = insert("Com_Files", {{"fldReferencedCom", c},
                                                  {"fldAlias", QString("f%1").arg(c)},
                                                  {"fldFilename", QString("/spots/%1.wav").arg(c)},
                                                  {"fldDuration", seconds}});
            insert("Com_ComTimes", {{"ComID", c},
                                    {"FileID", f},
                                    {"TimeRef", b},
                                    {"DateRef", at(2011, 12, 5).value()},
                                    {"PriorityRef", priority},
                                    {"IfBroadcasted", 0},
                                    {"fldDiduzudovoPriority", 0}});
        }
    }

    QStringList rows() {
        QStringList out;
        for (int r = 1; r <= editor()->itemCount(); ++r)
            out << editor()->timeText(r) + " " + editor()->PlaylistDecks.text(Title, r);
        return out;
    }
    int breakRows() {
        int n = 0;
        for (int r = 1; r <= kLastRow; ++r) n += editor()->PlaylistDecks.whole(ItemKind, r) == kBreakRow;
        return n;
    }
    double plVotes(int song) {
        return db::scalar(db(), "SELECT fldPLVoteCount FROM snDatabase WHERE AUID = :id", {{":id", song}})
            ->toDouble();
    }
    bnPlaylistEditor* browser() { return qobject_cast<bnPlaylistEditor*>(editor()->bnPlaylistEditor1); }
};

TEST_F(PlaylistPagesTest, BreakViewShowsTheBreaksWithSpotsAndLeavingItRestoresTheTimes) {
    programBreak(10, 0, 3, 30, 2);   // starts 09:58:30, 90 s
    programBreak(10, 30, 2, 20, 12);  // starts on time, 40 s
    openHour(at(2011, 12, 5, 9, 50));
    auto* e = editor();
    const QStringList plain = rows();
    ASSERT_EQ(plain.size(), 12);
    EXPECT_TRUE(e->cmdViewBreaks->isEnabled());

    e->cmdViewBreaks->click();
    ASSERT_TRUE(e->breakViewOn());
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 14) << shown.join("\n").toStdString();
    EXPECT_EQ(shown[1], "09:55:00 Song 2");
    EXPECT_EQ(shown[2], "10:00:00 COMMERCIAL BREAK OF 10:00:00@09:58:30 - 3 SPOTS");
    EXPECT_EQ(shown[3], "10:01:30 Song 3");  // pushed by the break's length
    EXPECT_EQ(shown[8], "10:26:30 Song 8");
    EXPECT_EQ(shown[9], "10:31:30 COMMERCIAL BREAK OF 10:30:00@10:30:00 - 2 SPOTS");
    EXPECT_EQ(shown[10], "10:32:10 Song 9");
    EXPECT_EQ(e->PlaylistDecks.number(Duration, 3), 90);
    EXPECT_EQ(e->PlaylistDecks.number(MixPos, 10), 40);
    EXPECT_EQ(e->PlaylistDecks.cell(FileName, 3).toString(), "");
    // The mode's buttons are off and editing is refused.
    EXPECT_FALSE(e->cmdPreviewPlaylist->isEnabled());
    EXPECT_FALSE(e->mnAddVoiceTrack->isEnabled());
    EXPECT_FALSE(e->mnEditPoints->isEnabled());
    e->selectRow(2);
    e->bnPlaylistEditor1_DeleteClicked();
    e->bnPlaylistEditor1_EnterClicked(0, 1, 101);
    e->bnPlaylistEditor1_ClearClicked();
    e->cmdMakePlaylist_Click();
    EXPECT_EQ(m_messages, QStringList(4, "<msgCannotEditInViewBreaksMode>"));
    EXPECT_EQ(rows(), shown);

    // Off: every break row goes and the times follow the play time again; on again: the same.
    e->cmdViewBreaks->click();
    EXPECT_EQ(rows(), plain);
    EXPECT_EQ(breakRows(), 0);
    EXPECT_EQ(e->PlaylistDecks.date(PlannedTime, 0).value(), at(2011, 12, 5, 9, 50).value());
    EXPECT_TRUE(e->cmdPreviewPlaylist->isEnabled());
    e->cmdViewBreaks->click();
    EXPECT_EQ(rows(), shown);

    // A save while the view is on stores the tracks only; the toggle stays pressed.
    e->PlaylistChanged = true;
    ASSERT_TRUE(e->SaveThePlaylist());
    EXPECT_TRUE(e->breakViewOn());
    EXPECT_EQ(breakRows(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 14"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p",
                    {{":p", e->PlaylistAUID}}),
              12);

    // No start time chosen: the toggle is released and disabled, the rows are the tracks.
    e->cmdViewBreaks->setChecked(false);
    e->cmdViewBreaks_Click();
    e->cmdViewBreaks->click();
    ASSERT_EQ(breakRows(), 2);
    // Another play time chosen while the view is on: the breaks are placed for the new start.
    e->AddNewPlaylistTime(at(2011, 12, 5, 10, 20), true);
    ASSERT_TRUE(e->breakViewOn());
    const QStringList later = rows();
    ASSERT_EQ(later.size(), 13) << later.join("\n").toStdString();
    EXPECT_EQ(later[0], "10:20:00 Song 1");
    EXPECT_EQ(later[3], "10:35:00 COMMERCIAL BREAK OF 10:30:00@10:30:00 - 2 SPOTS");
    e->cboStartPlaylistSelection->setCurrentIndex(0);
    EXPECT_FALSE(e->breakViewOn());
    EXPECT_FALSE(e->cmdViewBreaks->isEnabled());
    EXPECT_EQ(breakRows(), 0);
    EXPECT_EQ(e->itemCount(), 12);
    EXPECT_EQ(e->timeText(1), "00:00:00");
    EXPECT_TRUE(e->cmdPreviewPlaylist->isEnabled());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistPagesTest, AnOverdueBreakIsDroppedAndTheLaterOnesStillShow) {
    programBreak(10, 0, 3, 30, 2);
    programBreak(10, 1, 1, 20, 12);   // its start (10:01:00) falls behind the pushed tracks
    programBreak(10, 30, 2, 20, 12);
    openHour(at(2011, 12, 5, 9, 50));
    auto* e = editor();
    e->cmdViewBreaks->click();
    QStringList titles;
    for (int r = 1; r <= e->itemCount(); ++r)
        if (e->PlaylistDecks.whole(ItemKind, r) == kBreakRow) titles << e->PlaylistDecks.text(Title, r);
    EXPECT_EQ(titles, (QStringList{"COMMERCIAL BREAK OF 10:00:00@09:58:30 - 3 SPOTS",
                                   "COMMERCIAL BREAK OF 10:30:00@10:30:00 - 2 SPOTS"}));
}

TEST_F(PlaylistPagesTest, BreakViewEdges) {
    struct Case {
        const char* name;
        OleDate start;
        bool noBreaksAtAll;
        QStringList firstRows;
        int breaks;
    };
    const Case cases[] = {
        // A break whose spots start before the first track: the playlist starts with it.
        {"before the first track", at(2011, 12, 5, 9, 59), false,
         {"09:58:30 COMMERCIAL BREAK OF 10:00:00@09:58:30 - 3 SPOTS", "10:00:00 Song 1"}, 1},
        // A break during the first track goes above it.
        {"during the first track", at(2011, 12, 5, 9, 57), false,
         {"09:57:00 COMMERCIAL BREAK OF 10:00:00@09:58:30 - 3 SPOTS", "09:58:30 Song 1"}, 1},
        // The commercials database holds no break at all: the search ends without rows.
        {"no break at all", at(2011, 12, 5, 9, 50), true, {"09:50:00 Song 1", "09:55:00 Song 2"}, 0},
        // Only breaks without spots inside the hour: none shown.
        {"no spots in the hour", at(2011, 12, 5, 12, 0), false, {"12:00:00 Song 1", "12:05:00 Song 2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Com_ComTimes");
        if (c.noBreaksAtAll) exec("DELETE FROM Com_BreakReference");
        else programBreak(10, 0, 3, 30, 2);
        openHour(c.start);
        auto* e = editor();
        e->cmdViewBreaks->click();
        const QStringList shown = rows();
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown.mid(0, 2), c.firstRows);
        EXPECT_EQ(breakRows(), c.breaks);
        e->cmdViewBreaks->click();
        EXPECT_EQ(breakRows(), 0);
        EXPECT_EQ(e->timeText(1), StringManipulation::TimeText(QVariant::fromValue(c.start)));
    }

    // A playlist without a play time releases the toggle again and adds nothing.
    auto* e = editor();
    e->cboStartPlaylistSelection->setCurrentIndex(0);
    e->cmdViewBreaks->setEnabled(true);
    e->cmdViewBreaks->click();
    EXPECT_FALSE(e->breakViewOn());
    EXPECT_EQ(breakRows(), 0);
    EXPECT_TRUE(e->cmdPreviewPlaylist->isEnabled());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistPagesTest, EnterPutsTheItemByModeWithItsSweeperPlace) {
    const qint64 p = addPlaylist("Enter");
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    auto* b = browser();
    ASSERT_NE(b, nullptr);
    const auto titles = [&] {
        QStringList t;
        for (int r = 1; r <= e->itemCount(); ++r) t << e->PlaylistDecks.text(Title, r);
        return t;
    };
    struct Case {
        qint32 mode;
        qint32 view;
        int id;
        int current;  // the grid's row before (0: none)
        QStringList after;
        int selected;
        int placedRow;
    };
    b->SweeperPosition = -2;
    const Case cases[] = {
        {0, 1, 10, 0, {"Waterloo"}, 1, 1},                           // add to an empty list
        {0, 2, 20, 1, {"Waterloo", "ID One"}, 2, 2},                  // add appends
        {2, 6, 21, 2, {"Waterloo", "Sweep", "ID One"}, 3, 2},         // insert: the former row selected
        {1, 8, 22, 3, {"Waterloo", "Sweep", "Voice"}, 3, 3},          // replace the current row
        {7, 1, 11, 1, {"Waterloo", "Sweep", "Voice"}, 1, 0},          // no such mode: nothing
        {2, 1, 999, 2, {"Waterloo", "Sweep", "Voice"}, 2, 0},         // a deleted song leaves no hole
        {1, 1, 999, 2, {"Waterloo", "Sweep", "Voice"}, 2, 0},         // nor does a replace with it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " id " << c.id);
        e->PlaylistChanged = false;
        if (c.current) e->selectRow(c.current);
        emit b->EnterClicked(c.mode, c.view, c.id);
        EXPECT_EQ(titles(), c.after);
        EXPECT_EQ(e->currentRow(), c.selected);
        if (c.placedRow) {
            EXPECT_EQ(e->PlaylistDecks.number(SweeperPlace, c.placedRow), -2);
            EXPECT_TRUE(e->PlaylistChanged);
        } else {
            EXPECT_FALSE(e->PlaylistChanged);
        }
    }
    // The sweeper's song: the nearest song at or above.
    EXPECT_EQ(e->SWSongCloserToSweeper(3), 1);
    EXPECT_EQ(e->SWSongCloserToSweeper(1), 1);
    e->PlaylistDecks.set(ItemKind, 1, 2);
    EXPECT_EQ(e->SWSongCloserToSweeper(3), 0);
    EXPECT_EQ(e->SWSongCloserToSweeper(-1), 0);
    EXPECT_TRUE(m_messages.isEmpty());

    // Delete finds the list's end by the kind: a row without a file name does not end it.
    e->PlaylistDecks.set(FileName, 2, QString());
    e->selectRow(1);
    emit b->DeleteClicked();
    EXPECT_EQ(titles(), (QStringList{"Sweep", "Voice"}));
    EXPECT_TRUE(e->PlaylistChanged);
}

TEST_F(PlaylistPagesTest, TheListHoldsAtMost999ForAddAndInsertAlike) {
    const qint64 p = addPlaylist("Full");
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    for (int r = 1; r <= 998; ++r) {
        e->PlaylistDecks.set(ItemKind, r, 2);
        e->PlaylistDecks.set(Title, r, QString::number(r));
    }
    e->UpdateDecks();
    e->bnPlaylistEditor1_EnterClicked(0, 2, 20);
    ASSERT_EQ(e->itemCount(), 999);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 999), "ID One");
    const QString full = "You cannot add more tracks, the playlist can handle up to 999 tracks";
    for (qint32 mode : {0, 2}) {
        m_messages.clear();
        e->selectRow(5);
        e->bnPlaylistEditor1_EnterClicked(mode, 2, 24);
        EXPECT_EQ(m_messages, QStringList{full}) << mode;
        EXPECT_EQ(e->itemCount(), 999);
        EXPECT_EQ(e->PlaylistDecks.text(Title, 5), "5");
        EXPECT_EQ(e->PlaylistDecks.text(Title, 999), "ID One");
    }
}

TEST_F(PlaylistPagesTest, SongsAreBlockedOnEnterAndReleasedWhenDeletedReplacedOrCleared) {
    const qint64 p = addPlaylist("Rotation");
    insert("Playlists_DateTimes", {{"OrigAUID", p}, {"fldDateTime", at(2026, 12, 18, 7, 0).value()}});
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    ASSERT_EQ(e->cboStartPlaylistSelection->currentIndex(), 1);
    const auto planned = [&](int song) {
        return count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s AND fldPlaylistID = :p",
                     {{":s", song}, {":p", p}});
    };
    for (int song : {101, 102, 103}) {
        e->bnPlaylistEditor1_EnterClicked(0, 1, song);
        EXPECT_EQ(plVotes(song), 1) << song;  // blocked for playlist building
        exec("INSERT INTO snMusicBroadcasts (SongID, fldDateTime, fldPlaylistID) VALUES (:s, 46000, :p), (:s, 46000, 77)",
             {{":s", song}, {":p", p}});
    }
    // With no start time chosen nothing is blocked.
    e->cboStartPlaylistSelection->setCurrentIndex(0);
    e->bnPlaylistEditor1_EnterClicked(0, 1, 104);
    EXPECT_EQ(plVotes(104), 0);

    // Delete of a jingle touches no song; of a song, releases it and its planned rows here only.
    e->bnPlaylistEditor1_EnterClicked(0, 2, 20);
    e->selectRow(5);
    e->bnPlaylistEditor1_DeleteClicked();
    EXPECT_EQ(e->itemCount(), 4);
    e->selectRow(1);
    e->bnPlaylistEditor1_DeleteClicked();
    EXPECT_EQ(plVotes(101), 0);
    EXPECT_EQ(planned(101), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 101"), 1);
    EXPECT_EQ(e->PlaylistDecks.whole(ItemAUID, 1), 102);
    EXPECT_TRUE(e->PlaylistChanged);

    // Replacing a song releases it as Delete does.
    e->selectRow(1);
    e->bnPlaylistEditor1_EnterClicked(1, 2, 20);
    EXPECT_EQ(plVotes(102), 0);
    EXPECT_EQ(planned(102), 0);
    EXPECT_EQ(planned(103), 1);

    // Clear asks first; No keeps everything, Yes releases every song and its planned rows.
    m_answer = kMsgNo;
    e->bnPlaylistEditor1_ClearClicked();
    EXPECT_EQ(m_messages, QStringList{"<msgClearPlaylist>"});
    EXPECT_EQ(e->itemCount(), 3);
    m_answer = kMsgYes;
    e->bnPlaylistEditor1_ClearClicked();
    EXPECT_EQ(e->itemCount(), 0);
    EXPECT_EQ(plVotes(103), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldPlaylistID = :p", {{":p", p}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldPlaylistID = 77"), 3);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistPagesTest, ExitSavesWithoutAskingAndShowsThePlaylistInTheIndex) {
    const qint64 p = addPlaylist("Exit");
    auto* e = editor();
    ASSERT_TRUE(ShellJumps::open("frmPlaylists_Editor", p));
    ASSERT_TRUE(e->isVisible());
    e->bnPlaylistEditor1_EnterClicked(0, 1, 10);
    QVariant shownIndexFor;
    ShellJumps::setOpener("frmPlaylistIndex", [&](const QVariant& key) { shownIndexFor = key; });
    e->bnPlaylistEditor1_ExitPlaylistClicked();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(shownIndexFor.toDouble(), double(p));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", p}}), 1);
}

TEST_F(PlaylistPagesTest, PlayTimesRoundTripThroughTheTableAndBothLists) {
    const qint64 p = addPlaylist("Times");
    insert("Playlists_DateTimes", {{"OrigAUID", p}, {"fldDateTime", at(2026, 12, 18, 7, 0).value()},
                                   {"fldRandom", 1}, {"fldInfo", "Inserted at x"}});
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    ASSERT_EQ(e->lstDatesTimes->count(), 1);
    const auto stored = [&] {
        QStringList out;
        db::Query q(db(), "SELECT fldDateTime, fldRandom, fldIfInserted FROM Playlists_DateTimes "
                          "WHERE OrigAUID = :p ORDER BY AUID");
        q.exec({{":p", p}});
        while (q.next())
            out << QString("%1 %2 %3").arg(StringManipulation::TimeText(QVariant::fromValue(q.date("fldDateTime"))))
                       .arg(q.integer("fldRandom")).arg(q.integer("fldIfInserted"));
        return out;
    };
    const auto combo = [&] {
        QStringList out;
        for (int i = 1; i < e->cboStartPlaylistSelection->count(); ++i) out << e->cboStartPlaylistSelection->itemText(i);
        return out;
    };
    const QString seven = e->cboStartPlaylistSelection->itemText(1);

    // Selecting the stored time shows its random flag without writing it.
    e->lstDatesTimes->setCurrentRow(0);
    EXPECT_TRUE(e->chkRandomOrder->isChecked());
    EXPECT_TRUE(e->chkRandomOrder->isEnabled());
    EXPECT_FALSE(e->PlaylistChanged);

    // Add through the picker: a row with the defaults, a line in both lists, the new start chosen.
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) {
        d->setCalendarDate(at(2026, 12, 19));
        d->mskTimeBox->setText("08:30");
        d->cmdOK->click();
    });
    e->cmdAddPlayTime->click();
    EXPECT_TRUE(e->PlaylistChanged);
    EXPECT_EQ(stored(), (QStringList{"07:00:00 1 0", "08:30:00 0 0"}));
    ASSERT_EQ(e->lstDatesTimes->count(), 2);
    EXPECT_EQ(e->lstDatesTimes->currentRow(), 1);
    EXPECT_FALSE(e->chkRandomOrder->isChecked());
    EXPECT_EQ(e->cboStartPlaylistSelection->currentIndex(), 2);
    EXPECT_EQ(combo().size(), 2);
    EXPECT_EQ(e->lstDatesTimes->item(1)->text(), combo()[1]);

    // The random box writes the selected time's flag.
    e->PlaylistChanged = false;
    e->chkRandomOrder->click();
    EXPECT_EQ(stored(), (QStringList{"07:00:00 1 0", "08:30:00 1 0"}));
    EXPECT_TRUE(e->PlaylistChanged);

    // A cancelled picker adds nothing and changes nothing.
    e->PlaylistChanged = false;
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) { d->cmdCancel->click(); });
    e->cmdAddPlayTime->click();
    EXPECT_FALSE(e->PlaylistChanged);
    EXPECT_EQ(stored().size(), 2);
    e->AddNewPlaylistTime(OleDate(), true);  // no date: nothing
    EXPECT_EQ(stored().size(), 2);

    // Deleting the chosen start removes it from the table and both lists; the line above is
    // selected, and no start is chosen any more.
    e->cmdDeletePlayTime->click();
    EXPECT_EQ(stored(), QStringList{"07:00:00 1 0"});
    EXPECT_EQ(e->lstDatesTimes->count(), 1);
    EXPECT_EQ(e->lstDatesTimes->currentRow(), 0);
    EXPECT_EQ(combo(), QStringList{seven});
    EXPECT_EQ(e->cboStartPlaylistSelection->currentIndex(), 0);
    // Deleting the first line selects nothing.
    e->cmdDeletePlayTime->click();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(e->lstDatesTimes->count(), 0);
    EXPECT_TRUE(combo().isEmpty());
    e->PlaylistChanged = false;
    e->cmdDeletePlayTime->click();  // nothing selected: nothing
    e->chkRandomOrder->click();
    EXPECT_FALSE(e->PlaylistChanged);

    // Clearing all: both lists and the table, other playlists' times stay.
    insert("Playlists_DateTimes", {{"OrigAUID", 4242}, {"fldDateTime", at(2026, 12, 18, 9, 0).value()}});
    e->AddNewPlaylistTime(at(2026, 12, 20, 6, 0), true);
    e->AddNewPlaylistTime(at(2026, 12, 20, 7, 0), false);
    EXPECT_EQ(e->cboStartPlaylistSelection->currentIndex(), 1);
    EXPECT_EQ(e->timeText(1), "06:00:00");
    e->ClearAllPlaylistTimes();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(e->lstDatesTimes->count(), 0);
    EXPECT_EQ(e->cboStartPlaylistSelection->count(), 1);
    EXPECT_EQ(e->cboStartPlaylistSelection->itemText(0), "<msgSelectHourPlaylist>");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE OrigAUID = 4242"), 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistPagesTest, CreatorPageInputsAndWindows) {
    const qint64 clock = insert("Clocks_Names", {{"ClockTitle", "Breakfast"}, {"Comments", ""}, {"ClockPlaysEvents", 0}});
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock}, {"fldPosition", 1}, {"fldEntryType", 4},
                               {"fldFilterString", "TR!C1=500"}});
    const qint64 p = addPlaylist("Creator");
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    e->SwitchTo("CREATOR");
    EXPECT_TRUE(e->frCreator->isVisibleTo(e));
    EXPECT_EQ(e->txtAutoPlaylistDuration->text(), "1");
    EXPECT_FALSE(e->cmdMakePlaylist->isEnabled());

    // Select: the picked moment as the start text, which enables the button with a clock.
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) {
        d->setCalendarDate(at(2026, 12, 24));
        d->mskTimeBox->setText("06:15");
        d->cmdOK->click();
    });
    e->cmdPLSelectDateTime->click();
    EXPECT_EQ(e->txtAutoPlaylistStart->text(), DateFormat::format(at(2026, 12, 24, 6, 15), "Short Date") + " 06:15");
    EXPECT_FALSE(e->cmdMakePlaylist->isEnabled());
    // The clock preview needs a clock; with one it shows it modally under its name.
    e->cmdPreviewClockList->click();
    EXPECT_FALSE(frmPlaylists_PreviewClockList::loaded() && frmPlaylists_PreviewClockList::instance()->isVisible());
    e->cboClocks->setCurrentIndex(e->cboClocks->findText("Breakfast"));
    EXPECT_TRUE(e->cmdMakePlaylist->isEnabled());
    QString caption;
    test::whenShown<frmPlaylists_PreviewClockList>([&](frmPlaylists_PreviewClockList* w) {
        caption = w->lblClockNameCapt->text();
        w->reject();
    });
    e->cmdPreviewClockList->click();
    EXPECT_EQ(caption, "Breakfast");

    // A results line is shown whole on a double-click.
    e->AddSelectionResults("001 - OK - a long description");
    e->AddSelectionResults("002 - OK - another");
    EXPECT_EQ(e->lstPlaylistSelectionResults->currentRow(), 1);
    e->lstPlaylistSelectionResults_DblClick();
    EXPECT_EQ(m_messages, QStringList{"002 - OK - another"});
    // Loading a playlist resets the inputs but keeps the results.
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    EXPECT_TRUE(e->txtAutoPlaylistStart->text().isEmpty());
    EXPECT_EQ(e->cboClocks->currentIndex(), 0);
    EXPECT_EQ(e->lstPlaylistSelectionResults->count(), 2);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistPagesTest, PreviewStartsFromTheRowAboveASweeperOrVoiceTrack) {
    const qint64 p = addPlaylist("Preview");
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    // 1 sweeper, 2 song, 3 voice, 4 sweeper, 5 jingle, 6 voice
    const std::pair<int, int> items[] = {{6, 21}, {1, 10}, {8, 22}, {6, 21}, {2, 20}, {8, 22}};
    int row = 1;
    for (const auto& [kind, id] : items) ASSERT_TRUE(e->PutToPlaylist(row++, kind, id, {}));
    e->UpdateDecks();
    const std::pair<int, int> starts[] = {{1, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 5}};
    for (const auto& [from, start] : starts) EXPECT_EQ(e->PreviewStartRow(from), start) << from;

    // The preview absent: its message and nothing else.
    playlistServices().previewPlaylist = {};
    e->show();
    e->selectRow(4);
    e->cmdPreviewPlaylist->click();
    EXPECT_EQ(m_messages, QStringList{kPreviewAbsent});
    EXPECT_TRUE(e->isVisible());

    int from = -1;
    int stops = 0;
    playlistServices().previewPlaylist = [&](int r) { from = r; };
    playlistServices().browserStopAudioPlayback = [&](QWidget*) { ++stops; };
    e->cmdPreviewPlaylist->click();
    EXPECT_EQ(from, 2);
    EXPECT_EQ(stops, 1);

    // An empty playlist: nothing.
    e->show();
    e->ClearPlaylist(false);
    e->UpdateDecks();
    from = -1;
    e->cmdPreviewPlaylist->click();
    EXPECT_EQ(from, -1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
