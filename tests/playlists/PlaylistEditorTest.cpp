// The playlist editor on a copy of the shipped database: the one row builder, the planned times,
// loading and saving a stored playlist, row moves at the ends of a full list, and the window's
// jumps and pages offscreen.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "PlaylistFixture.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/BrivonTaskBar.h"
#include "playlists/PlaylistRows.h"
#include "playlists/PlaylistStore.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

QString shown(const QVariant& v) { return v.isValid() ? v.toString() : QStringLiteral("Null"); }

QStringList rowCells(const DeckTable& rows, int row, int last = Volume) {
    QStringList cells;
    for (int c = 0; c <= last; ++c) cells << shown(rows.cell(c, row));
    return cells;
}

// A list of n items whose titles are their first row numbers.
void fillNumbered(DeckTable& rows, int n) {
    for (int r = 1; r <= n; ++r) {
        rows.set(ItemKind, r, 1);
        rows.set(Title, r, QString::number(r));
    }
}
QString titleAt(const DeckTable& rows, int r) { return rows.text(Title, r); }

class PlaylistEditorTest : public test::PlaylistEditorFixture {};

TEST_F(PlaylistEditorTest, OneRowBuilderWritesEachKindAsTheLibraryHoldsIt) {
    const QString D = "DATING NOT DEFINED YET";
    struct Case {
        qint32 kind;
        int id;
        QStringList cells;  // columns 0 to 16
    };
    const Case cases[] = {
        {1, 10, {"songs\\waterloo.mp3", "1", "Abba 'The' Band", "Waterloo", "Pop", "175", "17.5",
                 "190.4", "false", "195", "0", "2", "3", "1", D, "10", "90"}},
        {2, 20, {"id1.wav", "2", "JINGLEStation", "ID One", "CATEG NOT DEF", "0", "1", "4", "false",
                 "5", "ID rds", "0", "0", "1", D, "20", "100"}},
        {2, 24, {"bare.wav", "2", "JINGLE", "Bare", "CATEG NOT DEF", "0", "0", "2", "false", "2", "",
                 "0", "0", "1", D, "24", "100"}},
        {4, 30, {"sale.mp3", "4", "Summer Sale", "Version B", "CATEG NOT DEF", "28", "0", "29", "-1",
                 "30", "Sale", "0.5", "1", "1", D, "30", "95"}},
        {6, 21, {"sweep.wav", "6", "Anna", "Sweep", "NOT DEF", "0", "0.5", "3", "false", "3.5", "",
                 "0", "0", "1", D, "21", "80"}},
        {8, 22, {"voice.wav", "8", "Anna", "Voice", "NOT DEF", "0", "0", "9", "false", "9.5", "", "0",
                 "0", "1", D, "22", "80"}},
        {10, 23, {"news.wav", "10", "Events", "News", "NOT DEF", "0", "0", "60", "false", "60",
                  "News now", "0", "0", "1", D, "23", "100"}},
    };
    DeckTable rows = makePlaylistTable();
    for (const Case& c : cases) {
        rows.set(SweeperPlace, 3, -2);
        rows.set(22, 3, "kept");
        EXPECT_TRUE(PutRecordRow(rows, 3, c.kind, c.id)) << c.kind;
        EXPECT_EQ(rowCells(rows, 3), c.cells) << c.kind << "/" << c.id;
        EXPECT_EQ(rows.number(SweeperPlace, 3), -2) << "the builder leaves the placement";
        EXPECT_EQ(rows.text(22, 3), "kept");
    }
    // Row 0 fills row 1.
    EXPECT_TRUE(PutRecordRow(rows, 0, 1, 11));
    EXPECT_EQ(rows.text(Title, 1), "Bicycle");
    EXPECT_FALSE(rows.cell(ItemKind, 0).isValid());

    // Kind 3 writes nothing; a record that is gone leaves the row empty.
    EXPECT_FALSE(PutRecordRow(rows, 3, 3, 10));
    EXPECT_EQ(rows.text(Title, 3), "News");
    EXPECT_FALSE(PutRecordRow(rows, 3, 1, 999));
    EXPECT_EQ(rowCells(rows, 3, 25), QStringList(26, "Null"));
    // A row outside the table writes nothing and says so in the debug file, cell by cell.
    EXPECT_TRUE(PutRecordRow(rows, 1001, 1, 10));
    EXPECT_EQ(debugLog().count("ERROR:PUT TO PLAYLIST:"), 17);

    // A plain file restored from a stored playlist: named from the file, not measured.
    auto* e = editor();
    EXPECT_TRUE(e->PutToPlaylist(2, 12, 0, "/audio/My_Song.wav"));
    EXPECT_EQ(rowCells(e->PlaylistDecks, 2),
              (QStringList{"/audio/My_Song.wav", "12", "<msgDirectFile>", "My Song", ".WAV", "0", "0",
                           "0", "false", "0", "", "0", "0", "1", "", "0", "100"}));
}

TEST_F(PlaylistEditorTest, PlainFilesAreMeasuredByTheCueScanner) {
    test::AudioSpec spec;
    spec.seconds = 4;
    spec.leadSilence = 1;
    spec.tailSilence = 1;
    const QString file = audio("Morning_Talk.wav", test::AudioFormat::Wav, spec);
    test::AudioSpec quiet;
    quiet.seconds = 2;
    quiet.silence = true;
    const QString silent = audio("silent.wav", test::AudioFormat::Wav, quiet);
    QFile garbage(audioPath("broken.wav"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    {
        float a = 0, b = 0, c = 0;
        qint16 bpm = 0;
        ASSERT_EQ(onair::onAirServices().cueScanner.GetFileCues(silent, a, b, c, bpm, 1), 2);
    }
    auto* e = editor();

    // Detection (the default "2"): the start after the lead silence.
    ASSERT_TRUE(e->PutToPlaylist(1, 12, -1, file));
    EXPECT_NEAR(e->PlaylistDecks.number(StartPos, 1), 1.0, 0.05);
    EXPECT_GT(e->PlaylistDecks.number(MixPos, 1), 2.5);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 1), "Morning Talk");
    EXPECT_TRUE(m_messages.isEmpty());

    // Ask each time; No measures the length only.
    setGeneral("AutoCueNewTracks", "1");
    m_answer = kMsgNo;
    ASSERT_TRUE(e->PutToPlaylist(2, 12, -1, file));
    EXPECT_EQ(m_messages, QStringList{"<msgQuesWannaAutoCue>"});
    EXPECT_EQ(e->PlaylistDecks.number(StartPos, 2), 0);
    EXPECT_GT(e->PlaylistDecks.number(Duration, 2), 1.0);  // as the length measurement gives it
    EXPECT_TRUE(e->isEnabled());

    // Cue detection that fails (no sound to find): msgCueFailed; No refuses the file and leaves
    // the row, Yes takes it with the values obtained.
    setGeneral("AutoCueNewTracks", "2");
    m_messages.clear();
    EXPECT_FALSE(e->PutToPlaylist(3, 12, -1, silent));
    EXPECT_EQ(m_messages, QStringList{"<msgCueFailed>"});
    EXPECT_FALSE(hasItem(e->PlaylistDecks, 3));
    m_answer = kMsgYes;
    EXPECT_TRUE(e->PutToPlaylist(3, 12, -1, silent));
    EXPECT_EQ(e->PlaylistDecks.whole(ItemKind, 3), 12);

    // A missing file or one the library cannot read is refused without a message.
    m_messages.clear();
    for (const QString& bad : {audioPath("gone.wav"), garbage.fileName()}) {
        EXPECT_FALSE(e->PutToPlaylist(4, 12, -1, bad)) << bad.toStdString();
        EXPECT_FALSE(hasItem(e->PlaylistDecks, 4));
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PlaylistEditorTest, PlannedTimesIntroTextsAndTheVoiceTrackLine) {
    auto* e = editor();
    ASSERT_TRUE(e->PutToPlaylist(1, 1, 11, {}));  // start 10.0, mix 190.4
    ASSERT_TRUE(e->PutToPlaylist(2, 1, 10, {}));  // start 2, intro 17.5
    ASSERT_TRUE(e->PutToPlaylist(3, 8, 22, {}));
    e->PlaylistDecks.set(SweeperPlace, 3, -2);
    e->UpdateDecks();
    EXPECT_EQ(e->itemCount(), 3);
    EXPECT_EQ(e->timeText(1), "00:00:00");
    EXPECT_EQ(e->timeText(2), "00:03:00");  // 190.4 - 10.0 - 0.3 = 180.1
    EXPECT_EQ(e->lengthText(1), StringManipulation::SecondsToText(200) + "\nNo Intro");
    EXPECT_EQ(e->lengthText(2), StringManipulation::SecondsToText(195) + "\nInt:15.5");
    EXPECT_EQ(e->itemText(3), "3 - Anna - Voice @<IntroOfSong>");
    // A jingle's row keeps "JINGLE" and the author together; its line shows them apart.
    ASSERT_TRUE(e->PutToPlaylist(4, 2, 20, {}));
    EXPECT_EQ(e->PlaylistDecks.text(Artist, 4), "JINGLEStation");
    EXPECT_EQ(e->itemText(4), "4 - JINGLE Station - ID One");
    e->PlaylistDecks.clear(4);
    e->UpdateDecks();
    // 180 + 188 (190.4 - 2 - 0.3) + 9 (9 - 0 - 0.3, rounded) = 377; the end time follows it.
    EXPECT_EQ(e->TotalTime, 377);
    EXPECT_EQ(e->lblAllTime->text(), "<lblTotalTime> " + StringManipulation::SecondsToText(377));
    EXPECT_EQ(e->PlaylistDecks.date(PlannedTime, 4).value(), OleDate(kNoTime).addSeconds(377).value());
    // The grid reads the table.
    const QModelIndex cell = e->grdPlaylist->model()->index(2, 1);
    EXPECT_EQ(cell.data().toString(), "3 - Anna - Voice @<IntroOfSong>");

    // A row with an empty file name is still an item: the list ends at the empty kind.
    e->PlaylistDecks.set(FileName, 2, QString());
    e->UpdateDecks();
    EXPECT_EQ(e->itemCount(), 3);
}

TEST_F(PlaylistEditorTest, OpensSavesAndReloadsAStoredPlaylistUnchanged) {
    const qint64 morning = addPlaylist("Morning");
    const qint64 other = addPlaylist("Other");
    addItem(morning, 1, 1, 10, {}, 2.5, 180);
    addItem(morning, 2, 2, 20, {}, 0, 4);
    addItem(morning, 3, 1, 999, {}, 0, 100);  // deleted from the library
    addItem(morning, 4, 12, 0, "/audio/My_Song.wav", 0.25, 60);
    addItem(morning, 5, 6, 21, {}, 0, 3, -2);
    addItem(other, 1, 1, 11);
    insert("Playlists_DateTimes", {{"OrigAUID", morning}, {"fldDateTime", OleDate::fromParts(2026, 12, 18, 7, 0).value()},
                                   {"fldInfo", "x"}});

    ASSERT_TRUE(ShellJumps::open("frmPlaylists_Editor", morning));
    auto* e = editor();
    EXPECT_TRUE(e->isVisible());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].endsWith("\rTracks Rejected: 1")) << m_messages[0].toStdString();
    EXPECT_EQ(e->itemCount(), 4);
    EXPECT_EQ(e->PlaylistTitle, "Morning");
    EXPECT_EQ(e->BrivonTaskBar1->TitleText(), "<lblPlaylistsTitle> - Morning");
    EXPECT_EQ(e->txtAuthor->text(), "Maria");
    EXPECT_EQ(e->PlaylistDecks.number(StartPos, 1), 2.5);   // stored cue points over the library's
    EXPECT_EQ(e->PlaylistDecks.number(Duration, 1), 195);   // the length as the library has it
    EXPECT_EQ(e->PlaylistDecks.text(Title, 3), "My Song");
    EXPECT_EQ(e->PlaylistDecks.number(SweeperPlace, 4), -2);
    EXPECT_EQ(e->lstPlayListNames->count(), 2);
    // One play time: it is selected and the planned times start from it.
    EXPECT_EQ(e->cboStartPlaylistSelection->currentIndex(), 1);
    EXPECT_EQ(e->timeText(1), "07:00:00");
    EXPECT_FALSE(e->PlaylistChanged);

    // Unchanged: nothing is written.
    EXPECT_TRUE(e->SaveThePlaylist());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", morning}}), 5);

    // Typing the author is a change, and the author is kept.
    e->txtAuthor->setFocus();
    e->txtAuthor->selectAll();
    QTest::keyClicks(e->txtAuthor, "Nikos");
    EXPECT_TRUE(e->PlaylistChanged);
    e->txtComments->setPlainText(QString());
    const QList<QStringList> before = [&] {
        QList<QStringList> rows;
        for (int r = 1; r <= 4; ++r) rows << rowCells(e->PlaylistDecks, r, 21);
        return rows;
    }();
    ASSERT_TRUE(e->SaveThePlaylist());
    EXPECT_EQ(e->txtComments->toPlainText(), "-");
    db::Query q(db(), "SELECT fldPlaylistOrder, fldTrackIndex, fldTrackAUID, fldCodeString, "
                      "fldExternalFilename FROM Playlists_Data WHERE fldPlaylistAUID = :p ORDER BY AUID");
    ASSERT_TRUE(q.exec({{":p", morning}}));
    QStringList stored;
    while (q.next())
        stored << QString("%1 %2 %3 [%4] %5").arg(q.integer("fldPlaylistOrder")).arg(q.integer("fldTrackIndex"))
                      .arg(q.integer("fldTrackAUID")).arg(q.text("fldCodeString"), q.text("fldExternalFilename"));
    EXPECT_EQ(stored, (QStringList{"1 1 10 [] songs\\waterloo.mp3", "2 2 20 [] id1.wav",
                                   "3 12 0 [] /audio/My_Song.wav", "4 6 21 [] sweep.wav"}));
    const auto title = ReadPlaylistTitle(db(), double(morning));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->author, "Nikos");
    EXPECT_EQ(title->comments, "-");
    EXPECT_EQ(*db::scalar(db(), "SELECT fldTotalTime FROM Playlists_Titles WHERE AUID = :p", {{":p", morning}}),
              StringManipulation::SecondsToText(e->TotalTime));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", other}}), 1);

    // Reloaded: the same rows, no message.
    m_messages.clear();
    ASSERT_TRUE(e->GetPlaylist(double(morning), true));
    EXPECT_TRUE(m_messages.isEmpty());
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(rowCells(e->PlaylistDecks, r, 21), before[r - 1]) << r;
    EXPECT_EQ(e->itemCount(), 4);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistEditorTest, AFailedSaveKeepsTheStoredPlaylistAndIsReported) {
    const qint64 p = addPlaylist("Evening");
    for (int i = 1; i <= 4; ++i) addItem(p, i, 1, i % 2 ? 10 : 11);
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    e->txtAuthor->setText("Changed");
    DeleteRow(e->PlaylistDecks, 1);
    e->PlaylistChanged = true;
    exec("CREATE TRIGGER fail_third BEFORE INSERT ON Playlists_Data WHEN NEW.fldPlaylistOrder = 3 "
         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    EXPECT_FALSE(e->SaveThePlaylist());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("disk is full"));
    EXPECT_TRUE(errors[0].endsWith("\r\nin Brivon01_Studio.frmPlaylist.SaveThePlaylist "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", p}}), 4);
    EXPECT_EQ(ReadPlaylistTitle(db(), double(p))->author, "Maria");
    EXPECT_TRUE(e->isEnabled());
}

TEST_F(PlaylistEditorTest, AnUnknownPlaylistGivesTwoMessagesAndWritesNothing) {
    const qint64 p = addPlaylist("Only");
    addItem(p, 1, 1, 10);
    editor()->show();
    EXPECT_FALSE(ShellJumps::open("frmPlaylists_Editor", 4242) && editor()->isVisible());
    EXPECT_EQ(m_messages, (QStringList{"Brivon internal error",
                                       "Brivon encountered an internal error due to a database "
                                       "malfunction. No playlist with this name found."}));
    EXPECT_FALSE(editor()->isVisible());
    editor()->PlaylistChanged = true;
    editor()->SaveThePlaylist();  // the title row is not there: nothing to update, no rows added
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 1);
    // Identifier 0 does nothing.
    m_messages.clear();
    EXPECT_FALSE(editor()->GetPlaylist(0, true));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PlaylistEditorTest, InsertDeleteAndMovesAtTheEndsOfTheList) {
    struct Case {
        const char* what;
        int items;
        std::function<bool(DeckTable&)> act;
        int count;                    // rows before the first empty item kind afterwards
        std::vector<std::pair<int, QString>> titles;  // row -> title ("" empty)
    };
    const Case cases[] = {
        // An opened row is empty until the caller fills it, so the list ends there meanwhile.
        {"insert at 1", 998, [](DeckTable& t) { return MoveRowsDown(t, 1, 1); }, 0,
         {{1, ""}, {2, "1"}, {999, "998"}, {1000, ""}}},
        {"insert into a full list", 999, [](DeckTable& t) { return !MoveRowsDown(t, 1, 1); }, 999,
         {{1, "1"}, {999, "999"}, {1000, ""}}},
        {"insert at 999", 998, [](DeckTable& t) { return MoveRowsDown(t, 999, 1); }, 998,
         {{998, "998"}, {999, ""}}},
        {"insert at 998", 998, [](DeckTable& t) { return MoveRowsDown(t, 998, 1); }, 997,
         {{997, "997"}, {998, ""}, {999, "998"}}},
        {"two at 3 of 5", 5, [](DeckTable& t) { return MoveRowsDown(t, 3, 2); }, 2,
         {{2, "2"}, {3, ""}, {4, ""}, {5, "3"}, {7, "5"}}},
        {"delete 1", 999, [](DeckTable& t) { DeleteRow(t, 1); return true; }, 998,
         {{1, "2"}, {998, "999"}, {999, ""}}},
        {"delete 998", 999, [](DeckTable& t) { DeleteRow(t, 998); return true; }, 998,
         {{997, "997"}, {998, "999"}, {999, ""}}},
        {"delete 999", 999, [](DeckTable& t) { DeleteRow(t, 999); return true; }, 998,
         {{998, "998"}, {999, ""}}},
        {"swap 998 and 999", 999, [](DeckTable& t) { SwapRows(t, 998, 999); return true; }, 999,
         {{998, "999"}, {999, "998"}}},
    };
    for (const Case& c : cases) {
        DeckTable t = makePlaylistTable();
        fillNumbered(t, c.items);
        EXPECT_TRUE(c.act(t)) << c.what;
        EXPECT_EQ(listEnd(t) - 1, c.count) << c.what;
        for (const auto& [row, title] : c.titles) EXPECT_EQ(titleAt(t, row), title) << c.what << " row " << row;
    }
}

TEST_F(PlaylistEditorTest, MoveButtonsFollowTheItemAndRecomputeTimes) {
    auto* e = editor();
    for (int r = 1; r <= 5; ++r) ASSERT_TRUE(e->PutToPlaylist(r, 1, r == 1 ? 11 : 10, {}));
    e->UpdateDecks();
    e->show();
    e->selectRow(1);
    e->cmdMoveUp_Click();
    EXPECT_FALSE(e->PlaylistChanged);
    EXPECT_EQ(e->PlaylistDecks.number(StartPos, 1), 10);

    e->cmdMoveDown_Click();
    EXPECT_TRUE(e->PlaylistChanged);
    EXPECT_EQ(e->currentRow(), 2);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 2), "Bicycle");
    // The times follow the new order: row 1 (start 2, mix 190.4) lasts 188 s.
    EXPECT_EQ(e->timeText(2), "00:03:08");

    e->selectRow(4);
    QTest::mouseClick(e->cmdMoveDown, Qt::LeftButton);
    EXPECT_EQ(e->currentRow(), 5);
    e->PlaylistChanged = false;
    e->cmdMoveDown_Click();  // the last row stays
    EXPECT_FALSE(e->PlaylistChanged);
    EXPECT_EQ(e->currentRow(), 5);

    // The song row enables adding a voice track; another kind disables it.
    EXPECT_TRUE(e->mnAddVoiceTrack->isEnabled());
    ASSERT_TRUE(e->PutToPlaylist(5, 2, 20, {}));
    e->grdPlaylist_RowColChange();
    EXPECT_FALSE(e->mnAddVoiceTrack->isEnabled());
    EXPECT_TRUE(e->mnEditPoints->isEnabled());

    // In the break view the moves refuse.
    e->cmdViewBreaks->setChecked(true);
    e->cmdMoveUp_Click();
    EXPECT_EQ(m_messages, QStringList{"<msgCannotEditInViewBreaksMode>"});
    EXPECT_EQ(e->currentRow(), 5);
}

TEST_F(PlaylistEditorTest, PagesSeamsAndUnloading) {
    auto* e = editor();
    e->show();
    EXPECT_TRUE(e->bnPlaylistEditor1->isVisible());
    EXPECT_TRUE(e->cmdEditPlaylist->isChecked());
    QTest::mouseClick(e->cmdPlayTimes, Qt::LeftButton);
    EXPECT_TRUE(e->frPlayTimes->isVisible());
    EXPECT_FALSE(e->bnPlaylistEditor1->isVisible());
    e->SwitchTo("editor");
    EXPECT_EQ(m_messages, QStringList{"Internal Error in Playlist screen switcher"});
    EXPECT_FALSE(e->frPlayTimes->isVisible());

    // Preview and track editor wait for their windows; a filled seam is called.
    m_messages.clear();
    QTest::mouseClick(e->cmdPreviewPlaylist, Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{kPreviewAbsent});
    int from = 0;
    playlistServices().previewPlaylist = [&](int row) { from = row; };
    ASSERT_TRUE(e->PutToPlaylist(1, 1, 10, {}));
    ASSERT_TRUE(e->PutToPlaylist(2, 1, 11, {}));
    e->UpdateDecks();
    e->selectRow(2);
    QTest::mouseClick(e->cmdPreviewPlaylist, Qt::LeftButton);
    EXPECT_EQ(from, 2);
    m_messages.clear();
    e->mnEditPoints_Click();
    EXPECT_EQ(m_messages, QStringList{kTrackEditorAbsent});

    // The track editor's rows come back; -1 means no second row.
    TrackEditorValues v;
    v.first = e->PlaylistDecks.row(2);
    v.first[MixPos] = 100.0;
    v.firstRow = 2;
    v.second[Title] = "never";
    playlistServices().trackEditorValues = [&] { return std::optional<TrackEditorValues>(v); };
    e->GetValuesFromTrackEditor();
    EXPECT_EQ(e->PlaylistDecks.number(MixPos, 2), 100);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 0), "");

    // The close box saves, hides and keeps the window; connecting to a station unloads it.
    e->PlaylistChanged = false;
    QCloseEvent close;
    close.setAccepted(true);
    QApplication::sendEvent(e, &close);  // not spontaneous: a close by code goes through
    EXPECT_TRUE(close.isAccepted());
    ASSERT_TRUE(startupServices().unloadPlaylistEditor);
    startupServices().unloadPlaylistEditor();
    EXPECT_FALSE(frmPlaylists_Editor::isLoaded());
}

TEST_F(PlaylistEditorTest, ClearingWithReleaseEmptiesTheRowsAndThePlannedBroadcasts) {
    const qint64 p = addPlaylist("Auto");
    auto* e = editor();
    ASSERT_TRUE(e->GetPlaylist(double(p), true));
    ASSERT_TRUE(e->PutToPlaylist(1, 1, 10, {}));
    ASSERT_TRUE(e->PutToPlaylist(2, 2, 20, {}));
    ASSERT_TRUE(e->PutToPlaylist(3, 1, 11, {}));
    e->PlaylistDecks.set(FileName, 2, QString());  // an empty file name does not end the list
    e->UpdateDecks();
    exec("INSERT INTO snMusicBroadcasts (SongID, fldDateTime, fldPlaylistID) VALUES "
         "(10, 46000, :p), (11, 46000.1, :p), (10, 46000, 77)", {{":p", p}});
    e->ClearPlaylist(true);
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(hasItem(e->PlaylistDecks, r)) << r;
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldPlaylistID = :p", {{":p", p}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
