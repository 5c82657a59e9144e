// Loading items into decks: the column table per kind, plain files through the cue scanner, bad
// records and decks, and the closing up of a deck the load left empty.
#include "OnAirFixture.h"
#include "core/ServerFile.h"
#include "onair/engine/AsPlayed.h"

namespace brivon::test {
namespace {

using namespace onair;

class DeckLoadingTest : public OnAirFixture {};

TEST_F(DeckLoadingTest, ColumnsPerKind) {
    FixedClock clock(2026, 5, 4, 10, 0, 0);
    withScheduler();
    const qint64 song = addSongRow("Alpha", "Beta \"Live\"", "alpha.mp3", 2, 12, 182, 1987);
    const qint64 noYear = addSongRow("Gamma", "Delta", "gamma.mp3", 0, 5, 100, 0);
    const qint64 jingle = addElement(kJingle, "Jingle One", "j1.wav", 0.1, 4.9);
    const qint64 sweeper = addElement(kSweeper, "Sweep", "sw.wav", 0.2, 6.0);
    const qint64 voice = addElement(kVoiceTrack, "Voice", "vt.wav", 0, 20);
    const qint64 event = addElement(kEvent, "News", "news.wav", 0, 60, {{"fldVariedDuration", -1}});
    const qint64 spot = insert("Com_Files", {{"fldComTitle", "Acme"},
                                             {"fldAlias", "Acme 30s"},
                                             {"fldFilename", "acme.mp3"},
                                             {"fldDuration", 30},
                                             {"fldStartPOS", 0.0},
                                             {"fldMixPos", 29.5},
                                             {"fldFadePOS", 3},
                                             {"fldFadeDUR", 1.5},
                                             {"fldVolume", 70},
                                             {"fldVariedTime", -1},
                                             {"fldRDSText", "Buy Acme"},
                                             {"fldCodeString", "SPOTCODE"}});
    struct Case {
        qint32 kind;
        qint64 id;
        int deck;
        QList<QPair<int, QVariant>> expected;
    };
    const QList<Case> cases = {
        {kSong,
         song,
         1,
         {{File, "alpha.mp3"},
          {Artist, "Alpha"},
          {Title, "Beta 'Live'"},
          {Category, "Pop 1987"},
          {FadePos, 1},
          {IntroPos, 12},
          {MixPos, 182},
          {PlayToEnd, 0},
          {PlayLength, 180},
          {RDSText, 0},
          {StartPos, 2},
          {FadeDur, 2.5},
          {Origin, 1},
          {CodeString, "CODE"},
          {RecordId, song},
          {Volume, 90}}},
        {kSong, noYear, 2, {{Category, "Pop "}, {PlayLength, 100}}},
        {kJingle,
         jingle,
         3,
         {{Artist, "Producer"},
          {Category, "JINGLE"},
          {FadePos, 0},
          {FadeDur, 0},
          {IntroPos, 0.5},
          {PlayLength, 4.8},
          {RDSText, "RDS Jingle One"},
          {CodeString, "DATING NOT DEFINED YET"}}},
        {kSweeper,
         sweeper,
         4,
         {{Category, "SWEEPER"}, {RDSText, ""}, {SweeperTimePos, -2}, {PlayToEnd, 0}}},
        {kVoiceTrack, voice, 5, {{Category, "VOICETRACK"}, {RDSText, ""}, {SweeperTimePos, -2}}},
        {kEvent, event, 6, {{Category, "EVENT"}, {PlayToEnd, 1}, {RDSText, "RDS News"}}},
        {kCommercial,
         spot,
         7,
         {{Artist, "Acme"},
          {Title, "Acme 30s"},
          {Category, "SPOT"},
          {IntroPos, 0},
          {FadePos, 3},
          {FadeDur, 1.5},
          {PlayToEnd, 1},
          {PlayLength, 30},
          {RDSText, "Buy Acme"},
          {CodeString, "SPOTCODE"},
          {Volume, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        EXPECT_TRUE(engine->PutToPlaylist(c.deck, c.kind, c.id, -2, QString(), false));
        EXPECT_EQ(engine->Decks().whole(Kind, c.deck), c.kind);
        for (const auto& [column, value] : c.expected) {
            SCOPED_TRACE(column);
            const QVariant got = engine->Decks().cell(column, c.deck);
            if (value.metaType().id() == QMetaType::QString)
                EXPECT_EQ(got.toString(), value.toString());
            else
                EXPECT_NEAR(engine->Decks().number(column, c.deck, -999), value.toDouble(), 1e-4);
        }
    }
    // Only sweepers and voice tracks carry a placement.
    EXPECT_TRUE(vb::isEmpty(engine->Decks().cell(SweeperTimePos, 1)));
    // Songs are blocked from their planned start on, in the normal availability columns.
    ASSERT_EQ(nextAvailable.size(), 2u);
    EXPECT_EQ(nextAvailable[0].id, double(song));
    EXPECT_EQ(nextAvailable[0].time, engine->Decks().date(AirTime, 1));
    EXPECT_FALSE(nextAvailable[0].diduzudovo);
    EXPECT_TRUE(problemTitles().isEmpty());
}

TEST_F(DeckLoadingTest, DeckZeroFillsDeckOneAndNullCuesStayNull) {
    withScheduler();
    const qint64 song = addSong({{"fldARTISTNAME", "A"},
                                 {"fldTitle", "B"},
                                 {"fldFilename", "a.mp3"},
                                 {"fldMixPos", 50},
                                 {"fldCat1a", popId}});
    EXPECT_TRUE(engine->PutToPlaylist(0, kSong, song, 0, QString(), false));
    EXPECT_TRUE(engine->Decks().isEmpty(0));
    EXPECT_EQ(engine->Decks().text(File, 1), "a.mp3");
    // A Null start cue is kept as read; the length treats it as 0.
    EXPECT_TRUE(vb::isNull(engine->Decks().cell(StartPos, 1)));
    EXPECT_EQ(engine->Decks().number(PlayLength, 1), 50);
    EXPECT_EQ(engine->Decks().text(Category, 1), "Pop ");
}

// A title of absurd length in the database (ten megabytes) is cut where the deck takes it, so
// that the running order, the history and the logs never draw or write all of it. The song's row
// the logs are written from is cut alike (its file's path apart), so every log says what the deck
// shows; one problem row names each cut.
TEST_F(DeckLoadingTest, AbsurdlyLongTextsAreCutWhenTheDeckTakesThem) {
    withScheduler();
    const QString huge(10 * 1024 * 1024, QChar(u'T'));
    const QString longPath = "/" + QString(1500, QChar(u'p')) + "/a.mp3";
    const qint64 song = addSong({{"fldARTISTNAME", QString(5000, QChar(u'A'))},
                                 {"fldTitle", huge},
                                 {"fldComments", QString(3000, QChar(u'C'))},
                                 {"fldAlbum", "Album"},
                                 {"fldFilename", longPath},
                                 {"fldMixPos", 50},
                                 {"fldCat1a", popId}});
    EXPECT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false));
    EXPECT_EQ(engine->Decks().text(Title, 1), huge.left(kMaxShownText));
    EXPECT_EQ(engine->Decks().text(Artist, 1).size(), kMaxShownText);
    EXPECT_EQ(engine->Decks().text(File, 1), longPath);

    const AsPlayedRecord aired = makeAsPlayedRecord(engine->Decks(), 1, OleDate(46000.5));
    ASSERT_FALSE(aired.song.isEmpty());
    EXPECT_EQ(aired.song.value("fldTitle").toString().size(), kMaxShownText);
    EXPECT_EQ(aired.song.value("fldARTISTNAME").toString().size(), kMaxShownText);
    EXPECT_EQ(aired.song.value("fldComments").toString().size(), kMaxShownText);
    EXPECT_EQ(aired.song.value("fldAlbum").toString(), "Album");
    EXPECT_EQ(aired.song.value("fldFilename").toString(), longPath);
    EXPECT_TRUE(aired.songRecord().value("fldTitle").toString() == aired.title);
    // What the run marker keeps of the item until its logs are written.
    EXPECT_LT(aired.toBytes().size(), 64 * 1024);

    const QStringList rows = problemTitles().filter("Values out of range");
    ASSERT_EQ(rows.size(), 1) << problemTitles().join('\n').toStdString();
    for (const char* says : {"artist of 5000 characters: cut to 1000",
                             "title of 10485760 characters: cut to 1000",
                             "comments of 3000 characters: cut to 1000"})
        EXPECT_TRUE(rows.first().contains(says)) << says << ": " << rows.first().toStdString();
    EXPECT_FALSE(rows.first().contains("album")) << rows.first().toStdString();
    // Texts within the bound, and other columns, are kept as they are.
    engine->Decks().set(Title, 2, "Short");
    engine->Decks().set(File, 2, QString(2000, QChar(u'f')));
    EXPECT_EQ(engine->Decks().text(Title, 2), "Short");
    EXPECT_EQ(engine->Decks().text(File, 2).size(), 2000);
}

TEST_F(DeckLoadingTest, UnknownKindLeavesTheDeckAsItWas) {
    fillDecks(1, 2);
    for (qint32 kind : {3, 5}) {
        EXPECT_FALSE(engine->PutToPlaylist(1, kind, 1, 0, QString(), false));
        EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav");
        EXPECT_EQ(engine->Decks().whole(Kind, 1), kSong);
    }
    EXPECT_TRUE(debugLines().contains("ERROR:PUT TO PLAYLIST:Unknown item kind 3"));
    EXPECT_TRUE(problemTitles().isEmpty());
}

TEST_F(DeckLoadingTest, MissingRecordClosesTheDeckUpWithAProblemRow) {
    withScheduler();
    fillDecks(1, 3);
    // The caller opened room at deck 2 and loads a song that has no row.
    ASSERT_TRUE(engine->MoveBoxesDown(2, 1));
    EXPECT_FALSE(engine->PutToPlaylist(2, kSong, 9999, 0, QString(), false));
    EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav");
    EXPECT_EQ(engine->Decks().text(File, 2), "f2.wav");
    EXPECT_EQ(engine->Decks().text(File, 3), "f3.wav");
    EXPECT_TRUE(engine->Decks().isEmpty(4));
    const QStringList problems = problemTitles();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("9999")) << problems[0].toStdString();
    // Each unreadable number or raw column left its line.
    EXPECT_GE(debugLines().filter("ERROR:PUT TO PLAYLIST:").size(), 5);
    EXPECT_TRUE(nextAvailable.empty());
}

// A record that gives no item (a row of Nulls, a song without its file) closes its deck up like a
// missing one; its problem row names why, not only the kind and the number.
TEST_F(DeckLoadingTest, ARowThatGivesNoItemNamesWhyInItsProblemRow) {
    withScheduler();
    const QVariant null;
    const db::Fields nullCues{
        {"fldFilename", null}, {"fldStartPOS", null}, {"fldMixPos", null}, {"fldDuration", null}};
    db::Fields emptySong = nullCues;
    emptySong << db::Field{"fldTitle", null};
    db::Fields emptyJingle = nullCues;
    emptyJingle << db::Field{"fldElementType", kJingle};
    struct Case {
        const char* name;
        qint32 kind;
        qint64 record;
        const char* says;
    };
    const Case cases[] = {
        {"a song row of Nulls", kSong, addSong(emptySong), ": no file name, no length"},
        {"a jingle row of Nulls", kJingle, insert("Elements_List", emptyJingle),
         ": no file name, no length"},
        {"a song without its file", kSong,
         addSong({{"fldTitle", "Gone"}, {"fldFilename", null}, {"fldMixPos", 50}}),
         ": no file name"},
        {"no such record", kSong, 99999, ": no such record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblErrors");
        fillDecks(1, 2);
        ASSERT_TRUE(engine->MoveBoxesDown(1, 1));  // the caller opens room at deck 1
        EXPECT_FALSE(engine->PutToPlaylist(1, c.kind, c.record, 0, QString(), false));
        EXPECT_EQ(engine->Decks().text(File, 1), "f1.wav") << "the deck is closed up";
        const QStringList problems = problemTitles();
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        EXPECT_TRUE(problems[0].contains(QString::number(c.record))) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].endsWith(c.says)) << problems[0].toStdString();
    }
}

TEST_F(DeckLoadingTest, DecksOutsideTheTableAndOddIdentifiersAreRefusedQuietly) {
    for (const QVariant& deck : {QVariant(1001), QVariant(-1), QVariant("abc")})
        EXPECT_FALSE(engine->PutToPlaylist(deck, kJingle, 1, 0, QString(), false));
    EXPECT_EQ(debugLines().filter("ERROR:PUT TO PLAYLIST:Subscript out of range").size(), 3);
    // A record id that is no number finds no row.
    EXPECT_FALSE(engine->PutToPlaylist(1, kSong, "x", 0, QString(), false));
    EXPECT_TRUE(engine->Decks().isEmpty(1));
}

TEST_F(DeckLoadingTest, PlainFilesThroughTheCueScanner) {
    auto& scanner = onAirServices().cueScanner;
    QStringList scanned;
    scanner.GetFileTime = [&](const QString& path, float& start, float& mix, float& length) {
        scanned << "time " + path;
        if (path.contains("missing")) return qint16(1);
        start = 0;
        mix = 30;
        length = 30;
        return qint16(0);
    };
    scanner.GetFileCues = [&](const QString& path, float& start, float& mix, float& length, qint16&,
                              qint16 set) {
        scanned << QString("cues %1 %2").arg(set).arg(path);
        start = 1.5f;
        mix = 41.5f;
        length = 40;
        return qint16(0);
    };
    GenProperties.DefaultVolume = 85;
    EXPECT_TRUE(engine->PutToPlaylist(1, kPlainFile, 0, 0, "/music/Track.flac", false));
    EXPECT_EQ(engine->Decks().text(Category, 1), "FLAC");
    EXPECT_EQ(engine->Decks().text(Title, 1), "Track");
    EXPECT_NEAR(engine->Decks().number(MixPos, 1), 29.7, 1e-6);
    EXPECT_NEAR(engine->Decks().number(PlayLength, 1), 29.7, 1e-6);
    EXPECT_EQ(engine->Decks().number(Volume, 1), 85);
    EXPECT_EQ(engine->Decks().number(RecordId, 1), 0);

    // Asked by hand with "AutoCueNewTracks" 1: the presenter is asked, Yes detects.
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "AutoCueNewTracks",
                                "1");
    EXPECT_TRUE(engine->PutToPlaylist(2, kPlainFile, 0, 0, "/music/b.wav", true));
    EXPECT_EQ(engine->Decks().text(Category, 2), ".WAV");
    EXPECT_NEAR(engine->Decks().number(StartPos, 2), 1.5, 1e-6);
    EXPECT_EQ(boxes.size(), 1);
    // Not by hand: no question, no detection.
    EXPECT_TRUE(engine->PutToPlaylist(3, kPlainFile, 0, 0, "/music/c.wav", false));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(scanned,
              QStringList({"time /music/Track.flac", "cues 1 /music/b.wav", "time /music/c.wav"}));

    // A missing file leaves no hole.
    EXPECT_FALSE(engine->PutToPlaylist(2, kPlainFile, 0, 0, "/music/missing.mp3", false));
    EXPECT_EQ(engine->Decks().text(File, 2), "/music/b.wav");
    ASSERT_TRUE(engine->MoveBoxesDown(2, 1));
    EXPECT_FALSE(engine->PutToPlaylist(2, kPlainFile, 0, 0, "/music/missing.mp3", false));
    EXPECT_EQ(engine->Decks().text(File, 2), "/music/b.wav");
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 4);
    // A name as the databases store it (a bare demo name) is scanned where it lies here; the
    // deck keeps it as stored.
    EXPECT_TRUE(engine->PutToPlaylist(4, kPlainFile, 0, 0, "Demo Song.wav", false));
    ASSERT_NE(ServerFile("Demo Song.wav"), "Demo Song.wav");
    EXPECT_EQ(scanned.last(), "time " + ServerFile("Demo Song.wav"));
    EXPECT_EQ(engine->Decks().text(File, 4), "Demo Song.wav");
    EXPECT_EQ(problemTitles().filter("missing.mp3").size(), 1);
}

TEST_F(DeckLoadingTest, AbsentSubsystemsAreNamedOnceAndNothingIsFaked) {
    const qint64 song = addSongRow("A", "B", "a.mp3", 0, 1, 20);
    EXPECT_TRUE(engine->PutToPlaylist(1, kSong, song, 0, QString(), false));
    EXPECT_TRUE(engine->PutToPlaylist(2, kSong, song, 0, QString(), false));
    // No cue scanner: the plain file is not loaded and the presenter hears why.
    EXPECT_FALSE(engine->PutToPlaylist(3, kPlainFile, 0, 0, "/music/x.mp3", false));
    EXPECT_EQ(engine->GetFirstEmptyDeck(), 3);
    ASSERT_EQ(view.told.size(), 1);
    EXPECT_TRUE(view.told[0].contains("Not Available In This Build"));
    const QStringList lines = debugLines();
    EXPECT_EQ(lines.filter("Music scheduling: Not Available In This Build").size(), 1);
    EXPECT_EQ(lines.filter("Audio file import and analysis: Not Available In This Build").size(),
              1);
}

}  // namespace
}  // namespace brivon::test
