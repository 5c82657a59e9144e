// The live-assist pop-ups as real windows: the commercials notice filled from the waiting list,
// Broadcast (button and space bar) putting the waiting break and forced clock into the decks in
// list order, Cancel marking them cancelled, and the end-of-commercials notice that follows the
// studio's countdown and keeps the studio disabled.
#include <QTest>
#include <QTimer>

#include "OnAirFixture.h"
#include "onair/engine/StudioEvents.h"
#include "onair/panels/StudioPopups.h"
#include "platform/Clock.h"

namespace brivon::test {
namespace {

using namespace onair;

// Adds the two calls the end-of-commercials notice depends on: `left` is the countdown text a test
// sets by hand, and `enabled` keeps every switch of the studio in order, so a missing or doubled
// switch shows up.
struct CountdownView : RecordingView {
    QString timeLeftText() const override { return left; }
    void setStudioEnabled(bool on) override { enabled << on; }
    QString left;
    QList<bool> enabled;
};

class PopupsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        // Replaces the base fixture's view before the events and pop-ups are built on the engine.
        // A later resetEngine() would bind the plain view again.
        engine->setView(&countdown);
        // Each key gets itself in angle brackets as its text, so "Commercials" reads
        // "<Commercials>" and an expected string shows which entry was used.
        for (const char* key : {"Commercials", "lblPacketTime", "SpotsCanceled1",
                                "SpotsCanceled2", "lblYouGotAdds", "msgBasedOnClock"})
            LanguageDictionary::instance().add(key, QString("<%1>").arg(key));
        breakAssembly() = {};
        events = std::make_unique<StudioEvents>(*engine);
        popups = std::make_unique<StudioPopups>(*engine, *events);
        engine->StudioMode = kLiveAssist;
        GenProperties.StopSong = 0;
    }
    void TearDown() override {
        // Torn down against the order of building: the pop-ups were given the events and the
        // engine, the events were given the engine, and the engine itself goes in the base class.
        popups.reset();
        events.reset();
        breakAssembly() = {};
        engine->setView(&view);
        OnAirFixture::TearDown();
    }
    // A break of four spots, 2:10 long, starting at 10:30; titles "Spot 1".. in order.
    void withBreak() {
        const QString audio = tone("spot.wav", 2);
        QList<qint64> files;
        for (int i = 1; i <= 4; ++i)
            files << insert("Com_Files", {{"fldComTitle", "Client"},
                                          {"fldAlias", QString("Spot %1").arg(i)},
                                          {"fldFilename", audio},
                                          {"fldDuration", 2.0},
                                          {"fldStartPOS", 0.0},
                                          {"fldMixPos", 1.8},
                                          {"fldVolume", 100},
                                          {"fldVariedTime", 0}});
        // The ids are captured by value because the function is called after withBreak() has
        // returned. It answers any break id and date with the same four spots. The length of 130
        // seconds is the stated one and does not follow from the files, which add up to 4 x 2 = 8
        // seconds.
        breakAssembly().GetSpotBreakRecordset = [files](qint32, OleDate playDate, OleDate& onAir,
                                                        bool& now, double& length, bool,
                                                        bool) -> std::optional<BreakSpots> {
            onAir = OleDate::fromParts(2026, 12, 15, 10, 30, 0);
            now = false;
            length = 130;
            BreakSpots spots;
            int i = 1;
            for (qint64 f : files) {
                // The row is created at full width because indexing a list does not extend it;
                // fields not set here stay invalid variants.
                QVariantList row(BreakSpots::FieldCount);
                row[BreakSpots::fldFileID] = f;
                row[BreakSpots::fldSpotTitle] = QString("Spot %1").arg(i++);
                spots.rows << row;
            }
            return spots;
        };
    }
    // Returns the id of the time row and hands back the insertion row's id through `insertion`; a
    // test passes both to AddCommWait. `songIds` is a member because the scheduling function below
    // reads it after this method has ended.
    qint64 forcedClock(qint64& insertion) {
        songIds.clear();
        for (int i = 1; i <= 2; ++i)
            songIds << addSongRow("Artist", QString("Clock Song %1").arg(i), tone("c.wav", 2), 0, 1, 1.8);
        const qint64 names = insert("tblForceClocks_Names", {{"fldForceClockTitle", "Top Two"},
                                                             {"fldForceClockReference", 9},
                                                             {"fldEnabled", -1}});
        // The time is a fraction of a day: 10.5 / 24 = 0.4375, which is 10:30, the time the tests
        // queue the event for. This row points to the name row, whose reference 9 leads to the two
        // schedule positions.
        const qint64 timeId = insert("tblForceClocks_Times", {{"fldRefForceClock", names},
                                                              {"fldDayOfWeek", 0},
                                                              {"fldTimeOfDay", 10.5 / 24}});
        for (int p = 1; p <= 2; ++p)
            insert("Clocks_Schedule", {{"fldClockRefNumber", 9}, {"fldPosition", p}});
        insertion = insert("tblForceClocks_InsertionInfo", {{"fldForceClockTimeID", timeId}});
        withScheduler();
        // Set after withScheduler(), which fills other members of the same struct. Positions count
        // from 1, so position 2 returns songIds[1]; a schedule row beyond the two songs would read
        // past the list. The caption "Pos 2" differs from the library title "Clock Song 2", so the
        // test can tell which of them reached the deck.
        onAirServices().scheduling.scSelectClockTrack =
            [this](double, qint16 position, OleDate, qint32& kind, double& id, QString& caption,
                   double&, bool) -> qint32 {
            kind = kSong;
            caption = QString("Pos %1").arg(position);
            id = double(songIds[position - 1]);
            return 1;
        };
        return timeId;
    }
    // Shows the notice as the schedule tick does and answers it with `answer` once it is up.
    // The notice lets events run while it fills itself: the answer waits until it shows.
    void notifyAndAnswer(std::function<void(plfrmSplash*)> answer) {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            plfrmSplash* w = popups->splash();
            if (!w->isVisible()) return;
            // Stopped before the answer, which may run events itself; a timer still going could
            // then answer a second time. The picture is taken now, while the notice is still on
            // screen.
            poll.stop();
            shown = w->grab();
            answer(w);
        });
        // The timer has to run before the call below, because the answer is given from inside that
        // call. If it is still active afterwards, the notice never became visible and nothing was
        // answered.
        poll.start();
        engine->SplashPending = true;
        popups->NotifyEventsComing();
        EXPECT_FALSE(poll.isActive());
    }
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    CountdownView countdown;
    std::unique_ptr<StudioEvents> events;
    std::unique_ptr<StudioPopups> popups;
    QList<qint64> songIds;
    QPixmap shown;
};

TEST_F(PopupsTest, TheNoticeListsTheWaitingEventsAndBroadcastInsertsThemInListOrder) {
    withBreak();
    qint64 fcInsertion = 0;
    const qint64 timeId = forcedClock(fcInsertion);
    const qint64 breakInsertion = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 17}});
    // Deck 1 is taken beforehand. The titles checked at the end still start with "Spot 1" there,
    // so the events do not simply queue up behind it.
    fillDecks(1, 1);
    engine->AddCommWait(17, "15/12/2026 10:30:00", double(breakInsertion), 4);
    engine->AddCommWait(timeId, "15/12/2026 10:30:00", double(fcInsertion), 5);
    QStringList events, playList;
    QString summary, caption;
    // The lists and labels are copied before the key press, since Broadcast uses up the waiting
    // entries. The local `events` hides the fixture's member of that name.
    notifyAndAnswer([&](plfrmSplash* w) {
        events = items(w->lstEvents);
        playList = items(w->lstPlayList);
        summary = w->lblHowLong->text();
        caption = w->lblYouGotAdds->text();
        QTest::keyClick(w, Qt::Key_Space);
    });
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith("4 <Commercials>(")) << events[0].toStdString();
    EXPECT_EQ(events[1], "ForceClock: Top Two");
    const QString separator(59, '-');
    // Separators stand before, between and after the two events: three of them plus four spots and
    // one clock title make eight rows. The clock appears under its own title, not as its two
    // songs.
    EXPECT_EQ(playList, QStringList({separator, "Spot 1", "Spot 2", "Spot 3", "Spot 4", separator,
                                     "Top Two", separator}));
    EXPECT_TRUE(summary.startsWith("(1) 4 <Commercials>("));
    EXPECT_TRUE(summary.contains("\r\n(2) ForceClock: Top Two\r\n"));
    EXPECT_EQ(caption, "<lblPacketTime>\r\n> 10:30");
    EXPECT_EQ(popups->splash()->SplashTimeText, "10:30");

    // The space bar answered Broadcast: the break first, the forced clock behind it.
    EXPECT_FALSE(engine->SplashPending);
    EXPECT_FALSE(popups->splashVisible());
    QStringList titles;
    // Reads on to the first empty deck. Only the first six titles are compared, which leaves open
    // what follows the inserted entries.
    for (int d = 1; !engine->Decks().isEmpty(d); ++d) titles << engine->Decks().text(Title, d);
    EXPECT_EQ(titles.mid(0, 6), QStringList({"Spot 1", "Spot 2", "Spot 3", "Spot 4",
                                             "Clock Song 1", "Clock Song 2"}));
    EXPECT_EQ(popups->splash()->lstNewComWait->count(), 0);
    EXPECT_EQ(count("SELECT fldFCInserted FROM tblForceClocks_InsertionInfo"), -1);
}

TEST_F(PopupsTest, CancelMarksTheWaitingEventsCancelled) {
    withBreak();
    qint64 fcInsertion = 0;
    const qint64 timeId = forcedClock(fcInsertion);
    const qint64 breakInsertion = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 17}});
    engine->AddCommWait(17, "15/12/2026 10:30:00", double(breakInsertion), 4);
    engine->AddCommWait(timeId, "15/12/2026 10:30:00", double(fcInsertion), 5);
    engine->AddCommWait(1, "15/12/2026 10:30:00", 99, 7);  // another kind: skipped
    // The entry with 7 is queued along with the break and the clock, so the checks below also show
    // that it does not stop the other two from being marked.
    notifyAndAnswer([](plfrmSplash* w) { w->lblCancel->click(); });
    EXPECT_FALSE(engine->SplashPending);
    EXPECT_EQ(count("SELECT fldCanceled FROM Com_BreakInsertionInfo WHERE AUID = :a",
                    {{":a", breakInsertion}}),
              -1);
    EXPECT_EQ(count("SELECT fldCanceled FROM tblForceClocks_InsertionInfo"), -1);
    EXPECT_TRUE(engine->Decks().isEmpty(1));
    // Both cancelled events share one problem row: the time stands between the two texts, and the
    // empty description leaves the closing " / ".
    EXPECT_EQ(problemTitles(), QStringList({"<SpotsCanceled1> 10:30 <SpotsCanceled2> / "}));
    EXPECT_EQ(count("SELECT fldErrorPriority FROM tblErrors"), 2);

    // An empty waiting list: Cancel adds only the problem row; Escape does not answer.
    engine->lstComWait.clear();
    // The same notice is used again, with SplashPending set anew. The poll has already stopped
    // when Escape is pressed, so the click on Cancel is what ends the call.
    notifyAndAnswer([](plfrmSplash* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->lblCancel->click();
    });
    EXPECT_EQ(problemTitles().size(), 2);
}

TEST_F(PopupsTest, TheSpotEndNoticeFollowsTheCountdownAndGivesTheStudioBack) {
    // The text is set before the notice opens, so its first tick already has a countdown to show.
    countdown.left = "01:30";
    popups->showSpotEnd();
    frmStudio_SpotEnd* w = popups->spotEnd();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(countdown.enabled, QList<bool>({false}));
    EXPECT_EQ(w->Timer1.interval(), 250);
    // With a tick every 250 ms, a wait of 300 ms leaves room for at least one, so each change of
    // `left` is seen before the next check.
    QTest::qWait(300);
    EXPECT_EQ(w->Label3->text(), "01:30");
    countdown.left = "00:01";
    QTest::qWait(300);
    EXPECT_TRUE(w->isVisible());
    // "00:01" left the notice open; "00:00" closes it, stops its timer and enables the studio,
    // once.
    countdown.left = "00:00";
    QTest::qWait(300);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Timer1.isActive());
    EXPECT_EQ(countdown.enabled, QList<bool>({false, true}));

    // OK closes it at once; its timer goes on until the countdown ends.
    countdown.left = "00:40";
    // Cleared so that the second showing is judged by its own switches: off when it opens, on as
    // soon as OK is clicked, with 40 seconds still on the countdown.
    countdown.enabled.clear();
    popups->showSpotEnd();
    w->cmdOK->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(countdown.enabled, QList<bool>({false, true}));
    EXPECT_TRUE(w->Timer1.isActive());
}

}  // namespace
}  // namespace brivon::test
