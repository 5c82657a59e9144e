// The now-on-air export on a real station folder: the files it writes against small goldens, the
// history and coming-up lists, the states of the air, escaping, the repeat check, and what a
// missing folder, a read-only file or an unsafe custom file name do.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CRegistry.h"
#include "core/LoggingModule.h"
#include "data/RetrievalFixture.h"
#include "network/OnAirInfoModule.h"
#include "onair/engine/DeckTable.h"
#include "onair/engine/OnAirServices.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "support/TestEnvironment.h"

namespace brivon::test {
namespace {

using namespace brivon::onair;
namespace M = brivon::OnAirInfoModule;

QString goldenFile(const QString& name) {
    QFile f(QStringLiteral(BRIVON_NETWORK_GOLDEN) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : "<missing golden>";
}

class OnAirExportTest : public RetrievalFixture {
public:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\EXPORT");
        m_savedKey = InternetUpdaterKey();
        setInternetUpdaterKey(RegistryRootKey() + "\\Internet Updater");
        SetDefaultCustomExportCode();
        M::reset();
        M::setComingDecks([this] { return &decks; });
        onAirServices().rds.Localize = {};
        ASSERT_TRUE(QFileInfo(exports()).isDir());
    }
    void TearDown() override {
        M::setComingDecks({});
        M::reset();
        onAirServices().rds.Localize = {};
        setInternetUpdaterKey(m_savedKey);
        RetrievalFixture::TearDown();
    }
    QString exports() const { return m_folder.path() + "/Exports/"; }
    QString file(const QString& name) const {
        QFile f(exports() + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<none>");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(exports() + name); }
    void set(const QString& name, const QString& value) {
        SettingsRegistry().SetValue(InternetUpdaterKey(), name, value);
    }
    void song(const QString& artist, const QString& title, double id, double length = 180) {
        M::UpdateCurrentPlay(artist, title, length, kSong, 7, id, QVariant(10 + id),
                             QString("DZ-%1").arg(id), QString());
    }
    void element(qint32 kind, const QString& artist, const QString& title) {
        M::UpdateCurrentPlay(artist, title, 30, kind, 0, 5, 0, QString(), QString());
    }
    void nothing(qint32 state = 0) {
        M::UpdateCurrentPlay(QString(), QString(), 0, 0, state, 0, 0, QString(), QString());
    }
    void removeExports() {
        for (const QString& name : QDir(exports()).entryList(QDir::Files)) QFile::remove(exports() + name);
    }
    void comingDeck(int deck, qint32 kind, const QString& artist, const QString& title, double id,
                    const QTime& at) {
        decks.set(Kind, deck, kind);
        decks.set(Artist, deck, artist);
        decks.set(Title, deck, title);
        decks.set(RecordId, deck, id);
        decks.set(PlayLength, deck, 180.0);
        decks.set(AirTime, deck, QVariant::fromValue(OleDate::fromDateTime(QDateTime(QDate(2026, 12, 17), at))));
    }
    QString m_savedKey;
    DeckTable decks{1001};  // decks 0 to 1000
};

TEST_F(OnAirExportTest, ASongWritesTheGoldenFilesAndOnlyTheXmlMarker) {
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    song("Artist", "Title", 42, 185);
    M::UpdateCurrentPlay("Artist", "Title", 185, kSong, 0, 42, 52, "DZ-9", QString());
    EXPECT_EQ(file("NowOnAir.txt"), goldenFile("NowOnAir.txt"));
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: Artist - Title\r\n");
    const QString xml = file("NowOnAir.xml");
    EXPECT_EQ(xml, goldenFile("NowOnAir.xml"));
    const QStringList lines = xml.split("\r\n");
    ASSERT_EQ(lines.size(), 16);  // 14 lines, the writer's empty one, nothing after it
    EXPECT_EQ(lines[1], "<Schedule System=\"Brivon\">");
    EXPECT_EQ(lines[9], "    <Media runTime=\"03:05\"/>");
    EXPECT_EQ(file("NowOnAir.xml.new"),
              "New File Updated at " + DateFormat::format(Clock::nowOle(), "c") + "\r\n");
    EXPECT_FALSE(exists("NowOnAir.txt.new"));
    EXPECT_FALSE(exists("AirPlayHistory.xml.new"));
    // The default template, with the song's values.
    EXPECT_TRUE(file("customexportfile.htm").contains("Artist: <strong>Artist</strong><br />"));
    EXPECT_TRUE(file("customexportfile.htm").contains("Duration: <strong>03:05</strong></p>"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnAirExportTest, HistoryListsSongsOldestFirstAndComingUpWalksTheDecks) {
    comingDeck(1, kSong, "Coming 1", "Next 1", 101, QTime(10, 15));
    comingDeck(2, kSong, "Coming 2", "Next 2", 102, QTime(10, 18));
    comingDeck(3, kJingle, "", "Jingle", 103, QTime(10, 21));
    comingDeck(4, kSong, "Coming 3", "Next 3", 104, QTime(10, 21));
    comingDeck(5, kSong, "Coming 4", "Next 4", 105, QTime(10, 24));
    FixedClock clock(2026, 12, 17, 10, 0, 0);
    song("Artist A", "Song A", 1);
    clock.advanceMs(180'000);
    song("Artist B", "Song B", 2);
    clock.advanceMs(180'000);
    element(kJingle, "", "Jingle J");
    clock.advanceMs(60'000);
    song("Artist C", "Song C", 3);
    EXPECT_EQ(file("AirPlayHistory.xml"), goldenFile("AirPlayHistory.xml"));
    EXPECT_EQ(file("AirPlayNext.xml"), goldenFile("AirPlayNext.xml"));
    EXPECT_EQ(M::history()[0].Title, "Song C");

    // A count of 0 still lists the first song; no song in the decks lists none.
    set("NextTracks", "0");
    song("Artist D", "Song D", 4);
    EXPECT_EQ(file("AirPlayNext.xml").count("<Song "), 1);
    EXPECT_TRUE(file("AirPlayNext.xml").contains("<Song title=\"Next 1\">"));
    decks.clear(1);
    decks.set(RecordId, 1, QVariant());
    song("Artist E", "Song E", 5);
    EXPECT_EQ(file("AirPlayNext.xml").count("<Song "), 0);
}

TEST_F(OnAirExportTest, TheHistoryKeepsAHundredSongs) {
    set("TracksBefore", "200");
    for (int i = 1; i <= 120; ++i) song("Artist", QString("Song %1").arg(i), i);
    const QString history = file("AirPlayHistory.xml");
    EXPECT_EQ(history.count("<Song "), 100);
    EXPECT_TRUE(history.contains("<Song title=\"Song 20\">"));  // 120 on air, 20..119 before it
    EXPECT_FALSE(history.contains("<Song title=\"Song 19\">"));
    EXPECT_EQ(M::history()[100].Title, "Song 20");
    // A count that is not a number is 0.
    set("TracksBefore", "many");
    song("Artist", "Song 121", 121);
    EXPECT_EQ(file("AirPlayHistory.xml").count("<Song "), 0);
}

TEST_F(OnAirExportTest, StatesOfTheAir) {
    struct Case {
        const char* name;
        std::function<void(OnAirExportTest&)> play;
        const char* text;       // NowOnAir.txt without its CR LF
        const char* eventType;  // in NowOnAir.xml
    };
    const Case cases[] = {
        {"idle", [](OnAirExportTest& t) { t.nothing(); },
         "Sorry, service not available. Try again later. Sorry, service not available. Try again "
         "later.",
         "idle"},
        {"rebroadcast", [](OnAirExportTest& t) { t.nothing(6); },
         "Sorry, this service is not available at the moment. Sorry, this service is not "
         "available at the moment.",
         "rebroadcast"},
        {"jingle by its title", [](OnAirExportTest& t) { t.element(kJingle, "Author", "Top ID"); },
         " Top ID", "jingle"},
        {"spot by its title", [](OnAirExportTest& t) { t.element(kCommercial, "Acme", "ACME 30"); },
         " Acme", "spot"},
        {"direct file split",
         [](OnAirExportTest& t) {
             M::UpdateCurrentPlay("", " The Band - Long-Song ", 200, kPlainFile, 0, 9, 0, "", "");
         },
         "Now On Air: The Band - Long Song", "song"},
        {"direct file without a dash",
         [](OnAirExportTest& t) {
             M::UpdateCurrentPlay("", "Just a file", 200, kPlainFile, 0, 9, 0, "", "");
         },
         "Now On Air: Just a file", "song"},
        {"direct file not announced",
         [](OnAirExportTest& t) {
             t.set("AnnounceDirectAudioFiles", "0");
             M::UpdateCurrentPlay("", "A - B", 200, kPlainFile, 0, 9, 0, "", "");
         },
         "Sorry, service not available. Try again later. Sorry, service not available. Try again "
         "later.",
         "idle"},
        {"title not included in the idle state",
         [](OnAirExportTest& t) {
             t.set("IncludeTitleXMLAnnounce", "0");
             t.nothing();
         },
         "Sorry, service not available. Try again later. ", "idle"},
        {"song without a title", [](OnAirExportTest& t) { t.song("Only Artist", "", 3); },
         "Now On Air: Only Artist", "song"},
        {"song without an artist", [](OnAirExportTest& t) { t.song("", "Only-Title", 3); },
         "Now On Air: Only-Title", "song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::clearSettings();
        M::reset();
        c.play(*this);
        EXPECT_EQ(file("NowOnAir.txt"), QString(c.text) + "\r\n");
        EXPECT_TRUE(file("NowOnAir.xml").contains(QString("eventType=\"%1\"").arg(c.eventType)));
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnAirExportTest, FixedTextsNoUpdateAndRepeats) {
    // A fixed spot text is written for the first commercial of a break only.
    set("OnSpotTextOnly", "Commercial break");
    song("Artist", "Title", 1);
    removeExports();
    element(kCommercial, "Spot one", "S1");
    EXPECT_EQ(file("NowOnAir.txt"), "Commercial break Commercial break\r\n");
    removeExports();
    element(kCommercial, "Spot two", "S2");
    EXPECT_FALSE(exists("NowOnAir.txt"));
    EXPECT_FALSE(exists("NowOnAir.xml.new"));

    // "NO-UPDATE": a jingle touches no file.
    set("OnSpotJingleText", "NO-UPDATE");
    song("Artist", "Title 2", 2);
    removeExports();
    element(kJingle, "", "Jingle");
    EXPECT_TRUE(QDir(exports()).entryList(QDir::Files).isEmpty());

    // The same play twice writes nothing the second time; another state writes again.
    song("Same", "Play", 3);
    removeExports();
    song("Same", "Play", 3);
    EXPECT_FALSE(exists("NowOnAir.txt"));
    M::UpdateCurrentPlay("Same", "Play", 180, kSong, 0, 3, 13, "DZ-3", "");
    EXPECT_TRUE(exists("NowOnAir.txt"));

    // Artist and title are compared as a pair, not as one joined text.
    song("AB", "C", 4);
    removeExports();
    song("A", "BC", 4);
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: A - BC\r\n");
}

TEST_F(OnAirExportTest, ValuesAreEscapedInXmlAndHtmlOnly) {
    set("CustomCode", "<p>CURARTIST|CURTITLE|CURALBUM|CURSTARTTIME24|CURSTARTTIME|curartist</p>");
    FixedClock clock(2026, 12, 17, 14, 5, 9);
    M::UpdateCurrentPlay("A & B", "<Less> \"Q\" 'S'", 60, kSong, 7, 8, 1, "D&Z", "Al & Bum");
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: A & B - <Less> \"Q\" 'S'\r\n");
    const QString xml = file("NowOnAir.xml");
    EXPECT_TRUE(xml.contains("<Artist name=\"A &amp; B\">"));
    EXPECT_TRUE(xml.contains("<Song title=\"&lt;Less&gt; &quot;Q&quot; &apos;S&apos;\">"));
    EXPECT_TRUE(xml.contains("<DiduZudovo ID=\"D&amp;Z\"/>"));
    EXPECT_EQ(file("customexportfile.htm"),
              "<p>A &amp; B|&lt;Less&gt; &quot;Q&quot; &#39;S&#39;|Al &amp; Bum|14:05:09|14:05|"
              "curartist</p>\r\n");
    set("CustomFilename", "plain.txt");
    song("A & B", "T", 9);
    EXPECT_TRUE(file("plain.txt").startsWith("<p>A & B|T||"));
    song("Next", "Song", 10);
    EXPECT_TRUE(file("AirPlayHistory.xml").contains("<Artist name=\"A &amp; B\" ID=\"19\">"));
}

TEST_F(OnAirExportTest, BadFoldersFilesAndNames) {
    // A read-only old file is replaced.
    song("Old", "Song", 1);
    ASSERT_TRUE(QFile::setPermissions(exports() + "NowOnAir.txt", QFileDevice::ReadOwner));
    song("New", "Song", 2);
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: New - Song\r\n");

    // An unsafe custom file name is refused with a debug line and nothing is written.
    for (const char* name : {"../outside.htm", "sub/inside.htm", ".hidden", "..", "a\\b.htm", ""}) {
        SCOPED_TRACE(name);
        set("CustomFilename", name);
        song("Artist", QString("Refused %1").arg(name), 3);
        EXPECT_TRUE(debugLog().contains(QString("The custom export file name \"%1\" is not a plain "
                                                "file name").arg(name)));
    }
    EXPECT_FALSE(QFileInfo::exists(m_folder.path() + "/outside.htm"));
    EXPECT_FALSE(exists(".hidden"));

    // No Exports folder: one debug line, nothing else breaks.
    set("CustomFilename", "customexportfile.htm");
    ASSERT_TRUE(QDir(exports()).removeRecursively());
    const int before = int(debugLog().count("ERROR: SaveCurrentXML Error in OnAir Info Module: "));
    song("Artist", "No folder", 4);
    EXPECT_EQ(debugLog().count("ERROR: SaveCurrentXML Error in OnAir Info Module: "), before + 1);
    EXPECT_FALSE(QFileInfo::exists(exports()));
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_EQ(M::history()[0].Title, "No folder");
}

TEST_F(OnAirExportTest, TranslationGoesThroughTheRdsReplacements) {
    onAirServices().rds.Localize = [](QString& text) { return text.replace("ä", "a"); };
    comingDeck(1, kSong, "Jä", "Nä", 7, QTime(10, 0));
    song("Mä", "Tä", 1);
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: Ma - Ta\r\n");
    EXPECT_TRUE(file("AirPlayNext.xml").contains("<Artist name=\"Ja\" > "));
    set("TranslateArtistTitles", "0");
    song("Mä", "Tö", 2);
    EXPECT_EQ(file("NowOnAir.txt"), "Now On Air: Mä - Tö\r\n");
    EXPECT_TRUE(file("AirPlayNext.xml").contains("<Artist name=\"Ja\" > "));  // always replaced
}

}  // namespace
}  // namespace brivon::test
