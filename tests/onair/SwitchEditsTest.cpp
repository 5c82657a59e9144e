// The presenter's edits of the running order while a switch runs: the studio window offscreen on
// real players on the "No sound" device, each button clicked from a timer while the switch lets
// window events run. The item going on air is the one that sounds, deck 0 and the as-played logs
// name it, and the edit takes effect on the item the presenter saw, once the switch has ended.
#include <QFile>
#include <QTest>
#include <QTimer>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "onair/window/frmStudio.h"
#include "platform/Clock.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::test {
namespace {

using namespace onair;

class SwitchEditsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        withScheduler();
        for (auto [key, text] : {std::pair{"msgSelectedByUser", "Selected by user"},
                                 {"msgClearPlaylist", "Clear the playlist?"},
                                 {"CannotClearDecks", "Not in automation"}})
            LanguageDictionary::instance().add(key, text);
        openWindow();
    }
    void openWindow() {
        window = std::make_unique<frmStudio>(*engine);
        window->resize(1024, 768);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        OnAirFixture::TearDown();
    }

public:
    qint64 song(const QString& name) {
        files[name] = m_folder.path() + "/" + name + ".wav";
        return addSongRow("Artist " + name, "Title " + name, tone(name + ".wav", 4, 300), 0, 0.5,
                          3.5);
    }
protected:
    void putSong(int deck, const QString& name) {
        ids[name] = qint32(song(name));
        ASSERT_TRUE(engine->PutToPlaylist(deck, kSong, ids[name], 0, {}, false));
        lines[name] = engine->Decks().text(Artist, deck) + " - " + engine->Decks().text(Title, deck) +
                      " ( " + engine->Decks().text(Category, deck) + " )";
    }
    // A sweeper over the start of the song before it: the switch moves it into the sweeper
    // list, and the decks after it move up while the switch runs.
    void putSweeper(int deck) {
        Decks().clear(deck);
        Decks().set(File, deck, tone("sweeper.wav", 1, 900));
        Decks().set(Kind, deck, qint32(kSweeper));
        Decks().set(Artist, deck, "Voice");
        Decks().set(Title, deck, "Over");
        Decks().set(Category, deck, "SWEEPER");
        Decks().set(StartPos, deck, 0.0);
        Decks().set(MixPos, deck, 0.8);
        Decks().set(IntroPos, deck, 0.0);
        Decks().set(Volume, deck, 100);
        Decks().set(Origin, deck, kByHand);
        Decks().set(SweeperTimePos, deck, -1);
    }
    DeckTable& Decks() { return engine->Decks(); }
    void select(int deck) {
        engine->SelectedDeck = qint16(deck);
        window->UpdateDecks(false);
    }
    QStringList waiting() {
        QStringList out;
        for (int d = 1; d < kDeckRows && !Decks().isEmpty(d); ++d) out << Decks().text(File, d);
        return out;
    }
    QStringList logFile(const QString& folder) {
        QFile f(LoggingModuleStudio::LogFile(folder, Clock::today().date()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.mid(9);  // "hh:mm:ss "
        return out;
    }

    std::unique_ptr<frmStudio> window;
    QMap<QString, QString> files, lines;
    QMap<QString, qint32> ids;
};

// Each button is clicked once, from a timer, at the first moment the switch lets events run
// after the given point; the switch is the sequencer's: the decks move up, deck 0 goes on air.
TEST_F(SwitchEditsTest, EditsClickedDuringASwitchWaitForItsEnd) {
    enum class Start {
        SweeperMoved,   // s1 with a sweeper behind it, s2, s3: clicked once the sweeper left
        StoppedAirEnds  // stop-next armed, the air empty, s1, s2: clicked as the switch begins
    };
    struct Case {
        const char* name;
        Start start;
        int selected;  // the deck selected as the window shows it before the switch (0: none)
        std::function<void(frmStudio&, SwitchEditsTest&)> click;
        QStringList onAir;    // the songs on air in turn: the Music log
        QStringList waiting;  // the running order after deck 0 at the end
        QStringList released;
    };
    const Case cases[] = {
        {"hot play of s2 plays s2 after s1",
         Start::SweeperMoved, 0, [](frmStudio& w, SwitchEditsTest&) { w.cmdHotPlay_Click(1); },
         {"s1", "s2"}, {"s3"}, {}},
        {"move up of s3 puts it before s2",
         Start::SweeperMoved, 3, [](frmStudio& w, SwitchEditsTest&) { w.cmdMoveUp_Click(); },
         {"s1"}, {"s3", "s2"}, {}},
        {"move down of s2 puts it after s3",
         Start::SweeperMoved, 2, [](frmStudio& w, SwitchEditsTest&) { w.cmdMoveDown_Click(); },
         {"s1"}, {"s3", "s2"}, {}},
        {"delete of s2 takes s2 out",
         Start::SweeperMoved, 2,
         [](frmStudio& w, SwitchEditsTest&) { w.bnTrackBrowser1_DeleteClicked(); }, {"s1"},
         {"s3"}, {"s2"}},
        {"clear all asks once s1 is logged and empties the waiting decks",
         Start::SweeperMoved, 0,
         [](frmStudio& w, SwitchEditsTest&) { w.bnTrackBrowser1_ClearClicked(); }, {"s1"}, {},
         {"s2", "s3"}},
        {"insert before s2",
         Start::SweeperMoved, 2,
         [](frmStudio& w, SwitchEditsTest& t) {
             w.bnPlaylistEditor_EnterClicked(2, kSong, t.song("new"));
         },
         {"s1"}, {"new", "s2", "s3"}, {}},
        {"stop next disarmed puts s1 on air",
         Start::StoppedAirEnds, 0, [](frmStudio& w, SwitchEditsTest&) { w.cmdStopNext_Click(); },
         {"s1"}, {"s2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        resetEngine();
        openWindow();
        released.clear();
        const QString music = LoggingModuleStudio::LogFile("Music", Clock::today().date());
        const QString main = LoggingModuleStudio::LogFile("Main", Clock::today().date());
        QFile::remove(music);
        QFile::remove(main);

        putSong(1, "s1");
        std::function<bool()> due;
        if (c.start == Start::SweeperMoved) {
            putSweeper(2);
            putSong(3, "s2");
            putSong(4, "s3");
            engine->DecksUP();  // s1 | sweeper, s2, s3
            due = [this] { return Decks().text(File, 1) == files["s2"]; };
        } else {
            putSong(2, "s2");
            engine->StopNext = true;
            due = [] { return true; };
        }
        if (c.selected > 0) select(c.selected);
        window->UpdateDecks(false);

        // The answer to the clear's question, with what the switch had done when it was asked.
        bool askedDuringSwitch = false;
        QStringList musicWhenAsked;
        setMessageBoxPresenter([&](const MessageBoxRequest& r) {
            boxes << r.text;
            askedDuringSwitch = askedDuringSwitch || engine->switching();
            musicWhenAsked = logFile("Music");
            return kMsgYes;
        });
        bool clicked = false;
        QTimer clicker;
        clicker.setInterval(0);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (clicked || !engine->switching() || !due()) return;
            clicked = true;
            c.click(*window, *this);
        });
        clicker.start();
        engine->Broadcast(false, "NS1 A FALSE NOFADE");
        EXPECT_TRUE(clicked);
        clicker.stop();
        pump(0.1);  // the waiting edits run
        setMessageBoxPresenter({});
        EXPECT_EQ(engine->pendingEdits(), 0);

        // The item on air sounds on the active player and is the one deck 0 and the logs name.
        const QString last = c.onAir.last();
        StudioPlayerPort* air = engine->StudioPlayer(engine->ActivePlayer);
        ASSERT_NE(air, nullptr);
        EXPECT_EQ(air->filename(), files[last]);
        EXPECT_EQ(air->PlayState(), 2);
        EXPECT_EQ(Decks().text(File, 0), files[last]);
        QStringList musicLines, mainLines, expectWaiting;
        for (const QString& name : c.onAir) {
            musicLines << lines[name];
            mainLines << "SONG " + lines[name];
        }
        EXPECT_EQ(logFile("Music"), musicLines);
        EXPECT_EQ(logFile("Main"), mainLines);
        for (const QString& name : c.waiting) expectWaiting << files[name];
        EXPECT_EQ(waiting(), expectWaiting);
        std::vector<qint32> expectReleased;
        for (const QString& name : c.released) expectReleased.push_back(ids[name]);
        EXPECT_EQ(std::vector<qint32>(released.begin(), released.end()), expectReleased);
        if (QString(c.name).startsWith("clear")) {
            EXPECT_FALSE(askedDuringSwitch);
            EXPECT_EQ(musicWhenAsked, QStringList{lines["s1"]});
        }
        if (c.start == Start::StoppedAirEnds) {
            EXPECT_FALSE(engine->StopNext);
        }
        // The other players are silent or fading out: one item is on air.
        for (int p = 1; p <= 3; ++p) {
            if (p != engine->ActivePlayer && engine->StudioPlayer(p)->PlayState() == 2) {
                EXPECT_TRUE(engine->StudioPlayer(p)->fadingOut()) << p;
            }
        }
    }
}

}  // namespace
}  // namespace brivon::test
