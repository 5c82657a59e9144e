// The studio window's command buttons, front hot instants, palette events, blink timers, debug
// panel switches and break selector, on a fixture station with the players on "No sound".
#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTimer>

#include "OnAirFixture.h"
#include "RelayDouble.h"
#include "audio/bnProgressBar.h"
#include "core/LanguageAndColors.h"
#include "core/CRegistry.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "instants/InstantPalette.h"
#include "instants/frmInstants_ButtonProperties.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/engine/StudioEvents.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/frmStudio_EventSelector.h"
#include "platform/Clock.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/SecurityModule.h"

namespace brivon::test {
namespace {

using namespace onair;

// A palette whose external jingles play or fail as the test says.
struct FakePalette : InstantPalette {
    QWidget* widget() override { return nullptr; }
    InstantPaletteEvents& events() override { return m_events; }
    void InitializeInstantJingles(bool) override {}
    qint32 CurrentPaletteID() const override { return current; }
    void LoadPalletteData(qint32 id) override { loaded << id; }
    void DisplayActivePallete() override {}
    void LoadJProperties() override { ++presetsRead; }
    void RefreshPresets() override {}
    // Records the attempt before it decides, so started also holds the starts that failed. A
    // success alone puts the number into playing, the set IsExternalJinglePlaying answers from.
    bool LoadAndPlayExternalJingle(qint32 n) override {
        started << n;
        if (!playable) return false;
        playing.insert(n);
        return true;
    }
    bool IsExternalJinglePlaying(qint32 n) const override { return playing.contains(n); }
    // Taking the number out of playing is what makes the next click on the same button a start
    // again instead of a second stop.
    void StopExternalJingle(qint32 n) override {
        stopped << n;
        playing.remove(n);
    }
    void PushSTOP() override {}
    // The palette on show. The palette events are checked against it: an edit of palette 5 must
    // leave this one alone, an edit of 7 must reload it.
    qint32 current = 7;
    bool playable = true;
    QSet<qint32> playing;
    QList<qint32> started, stopped, loaded;
    int presetsRead = 0;
    InstantPaletteEvents m_events;
};

// Opens a real studio window on the fixture's engine, with the break and command services held in
// shared tables that a test fills with lambdas. The earlier tables are kept in SetUp and put back
// in TearDown, so one test's lambdas do not reach the next.
class StudioCommandsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        StudioProperties.ExpandedStudio() = 0;
        savedAssembly = breakAssembly();
        savedCommands = studioCommandServices();
        // With no service assigned the window meets absent neighbours, the state some tests check.
        // A test that needs a service assigns just that one.
        studioCommandServices() = {};
    }
    // The order matters. A test's palette is a local of the test body and is gone by now, so its
    // pointer is cleared before the window is destroyed. The window goes before the service tables
    // are put back and before the base fixture, whose engine it was built on.
    void TearDown() override {
        setStudioPalette(nullptr);
        window.reset();
        breakAssembly() = savedAssembly;
        studioCommandServices() = savedCommands;
        Clock::setFixed({});
        OnAirFixture::TearDown();
    }
    // A second call builds the new window before the old one is destroyed, and a reference from
    // the first call is then no longer valid. A test that wants one window at a time resets the
    // member first. Events are processed so that the showing and resizing have taken effect before
    // the caller looks.
    frmStudio& open(int w = 1024, int h = 768) {
        window = std::make_unique<frmStudio>(*engine);
        window->resize(w, h);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    // Gives an empty text when the file cannot be opened, so "nothing logged" holds before the
    // first entry has made the file. The file is chosen by Clock's date, which follows a fixed
    // clock.
    QString securityLog() {
        QFile f(LoggingModuleStudio::LogFile(QStringLiteral("Users & Security"),
                                             Clock::now().date()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The position is also the index in hotInstants(). The tests use 1 and 2, so index 0 stays an
    // empty record for them. The colour is pure green, which reads the same in red-green-blue and
    // blue-green-red order.
    void addGeneralButton(int position, const QString& title) {
        insert("PalleteData", {{"PalleteID", 0},
                               {"ButtonPosition", position},
                               {"title", title},
                               {"filename", "id.wav"},
                               {"Color", 0x00FF00}});
    }
    // Breaks at the given times of day; their keys in order.
    QList<qint64> addBreaks(const QList<QTime>& times) {
        exec("DELETE FROM Com_BreakReference");  // the shipped station's own breaks
        QList<qint64> ids;
        // A time is stored as a fraction of a day: 09:00 is 32,400,000 ms, and divided by
        // 86,400,000 that gives 0.375. The keys come back in the order of the times given, so a
        // test can name a break by its place in its own list.
        for (const QTime& t : times)
            ids << insert("Com_BreakReference",
                          {{"fldComBreak", t.msecsSinceStartOfDay() / 86400000.0},
                           {"fldStartImmediatelly", 0},
                           {"fldPacketPosition", 1}});
        return ids;
    }
    // The commercials module's next-break rule over the fixture's rows.
    void withNextBreak() {
        // Compares whole minutes of the day. With breaks at 09:00, 10:00 and 10:30 (540, 600,
        // 630), a time of 10:05 is 605 and gives the third; a time of 23:50 is 1430, finds none,
        // and falls back to the first.
        breakAssembly().GetNextBreakTime = [this](OleDate after, OleDate& at) -> qint32 {
            const int now = after.hour() * 60 + after.minute();
            qint32 first = 0;
            for (const QVariantList& r :
                 rows("SELECT AUID, fldComBreak FROM Com_BreakReference ORDER BY fldComBreak")) {
                // Rounded, because a day fraction times 1440 can land just under the whole minute
                // and a plain cut would then give the minute before. The remainder brings a value
                // that rounds up to 1440 back to minute 0.
                const int minute = int(std::lround(r[1].toDouble() * 1440)) % 1440;
                if (!first) first = r[0].toInt();
                if (minute >= now) {
                    at = OleDate(after.datePart() + minute / 1440.0);
                    return r[0].toInt();
                }
            }
            // After the last break of the day the earliest one is returned and the time is left as
            // the caller passed it. Without any break the answer is 0.
            return first;
        };
        // Gives one spot of 61.25 seconds for the break named in spotsOf and none for the others.
        // The default of -1 matches no inserted key, so unless a test sets it all breaks are
        // empty.
        breakAssembly().GetSpotBreakRecordset = [this](qint32 ref, OleDate, OleDate& start, bool&,
                                                       double& length, bool, bool) {
            assembled << ref;
            start = OleDate(46000.5);
            length = ref == spotsOf ? 61.25 : 0;
            BreakSpots spots;
            if (ref == spotsOf) {
                QVariantList row(BreakSpots::FieldCount);
                row[BreakSpots::fldSpotTitle] = "Bakery";
                row[BreakSpots::fldFileAlias] = "Bakery 30s";
                spots.rows << row;
            }
            // An empty break is still a present value with no rows, which is not the same answer
            // as an absent one.
            return std::optional<BreakSpots>(spots);
        };
    }
    // Reads exactly two columns, so the statement has to select at least two. A statement that
    // fails gives an empty list, the same as one that finds nothing; a caller that indexes the
    // result must check it first.
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        db::Query q(MainConnection());
        if (!q.prepare(sql) || !q.exec({})) return out;
        while (q.next()) out << QVariantList{q.value(0), q.value(1)};
        return out;
    }
    // Runs `body` on the modal window of type W once it is shown.
    template <class W>
    void onModal(std::function<void(W&)> body) {
        // Has to be called before the command that opens the window. The command blocks in the
        // window's own event loop, and the queued call runs from there. If no visible window of
        // the type is found, body is silently skipped, so a test should check something body did.
        // Body must also close the window, or the command does not return.
        QTimer::singleShot(0, [body] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<W*>(top); w && w->isVisible()) {
                    // Returns at once after the first match, as body may have closed the window
                    // and the list being walked was taken before that.
                    body(*w);
                    return;
                }
        });
    }
    std::unique_ptr<frmStudio> window;
    BreakAssemblyServices savedAssembly;
    StudioCommandServices savedCommands;
    QList<qint32> assembled;
    qint32 spotsOf = -1;
};

TEST_F(StudioCommandsTest, HotInstantsFireStopAndMarkMissingFiles) {
    addGeneralButton(1, "Station ID");
    addGeneralButton(2, "The Hits");
    frmStudio& w = open();
    w.HOT_RefreshHotInstants();
    FakePalette palette;
    setStudioPalette(&palette);
    const QString line = "User hit instant jingle button (studio front) ";

    // An empty button does nothing, writes nothing.
    w.hotInstants()[0]->click();
    // Index 0 has no row in the palette table, as the two buttons were added at positions 1 and 2.
    EXPECT_TRUE(palette.started.isEmpty());
    EXPECT_FALSE(securityLog().contains(line + "0"));

    // Start (logged), stop (not logged), start again (logged).
    w.hotInstants()[1]->click();
    EXPECT_EQ(securityLog().count(line + "1"), 1);
    // The click asks the palette whether the jingle is playing. The first click put 1 into the
    // fake's playing set, so this one stops it, and the third finds the set empty and starts it
    // again.
    w.hotInstants()[1]->click();
    EXPECT_EQ(palette.stopped, QList<qint32>{1});
    EXPECT_EQ(securityLog().count(line + "1"), 1);
    w.hotInstants()[1]->click();
    EXPECT_EQ(palette.started, (QList<qint32>{1, 1}));
    EXPECT_EQ(securityLog().count(line + "1"), 2);

    // A file that cannot start: red, the missing-file text, and still logged.
    palette.playable = false;
    // Button 2 is not playing, so the click is an attempt to start, which the fake now refuses.
    w.hotInstants()[2]->click();
    EXPECT_EQ(w.hotInstants()[2]->backColor(), QColor(255, 0, 0));
    EXPECT_EQ(w.hotInstants()[2]->caption(), LangText("msgFILENOTEXIST"));
    EXPECT_EQ(securityLog().count(line + "2"), 1);
}

TEST_F(StudioCommandsTest, RightClickNeedsTheInstantPropertiesRight) {
    addGeneralButton(1, "Station ID");
    frmStudio& w = open();
    w.HOT_RefreshHotInstants();
    FakePalette palette;
    setStudioPalette(&palette);
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().Administrator = false;
    // The user holds a right, but not the one for the instants' properties, so the refusal comes
    // from the missing right and not from an empty list. With an empty login prompt nobody else
    // can log in on the way.
    CurrentUser().CodeString = "|STD_RDS|";
    setLoginPrompt({});
    w.cmdHotInstant_MouseUp(1, Qt::RightButton);
    EXPECT_FALSE(frmInstants_ButtonProperties::isLoaded());
    EXPECT_TRUE(palette.loaded.isEmpty());
    // A left click needs no right.
    w.cmdHotInstant_MouseUp(1, Qt::LeftButton);
    EXPECT_EQ(palette.started, QList<qint32>{1});
    // Switching security off is how the rest of the test passes the check. It also matters after
    // the test, since these settings are shared and not held in the window.
    CurrentUser() = {};
    LocalProperties.SecurityEnabled = 0;

    // With the right: the editor opens on the button, and both palettes show the edit after.
    bool edited = false;
    // Queued first, because the right click below does not return until the editor is closed.
    onModal<frmInstants_ButtonProperties>([&](frmInstants_ButtonProperties& e) {
        edited = true;
        e.reject();
    });
    w.cmdHotInstant_MouseUp(1, Qt::RightButton);
    EXPECT_TRUE(edited);
    // The palette is reloaded even though the editor was rejected, with the id that
    // CurrentPaletteID gives.
    EXPECT_EQ(palette.loaded, QList<qint32>{7});
}

TEST_F(StudioCommandsTest, ProgressBarFollowsThePalette) {
    frmStudio& w = open();
    struct Case {
        qint32 value;
        const char* text;
        bool visible;
    };
    // The bar is hidden when the value is 0 and the text is "00.0" together. Value 1 with "00.0"
    // shows it, and so does value 0 with "03.0", so neither half may be tested alone.
    for (const Case& c : {Case{700, "07.0", true}, Case{0, "00.0", false}, Case{1, "00.0", true},
                          Case{0, "00.0", false}, Case{0, "03.0", true}}) {
        SCOPED_TRACE(c.text);
        w.ctlInstantJingles_ProgrBarValueChange(c.value, c.text);
        // isHidden looks at the bar's own flag. isVisible would also be false whenever a parent is
        // hidden, which is not what is being checked here.
        EXPECT_EQ(!w.PBar->isHidden(), c.visible);
        if (c.visible) {
            EXPECT_EQ(w.PBar->property("Text").toString(), c.text);
        }
    }
    w.ctlInstantJingles_ProgrBarMaxChange(1500);
    EXPECT_EQ(w.PBar->max(), 1500);
}

TEST_F(StudioCommandsTest, PaletteEventsKeepTheOtherPaletteAndTheirOwnDuckingEntry) {
    frmStudio& w = open();
    FakePalette palette;  // shows palette 7
    setStudioPalette(&palette);
    w.ctlExtraStudio_PaletteEdited(5);
    EXPECT_TRUE(palette.loaded.isEmpty());
    w.ctlExtraStudio_PaletteEdited(7);
    EXPECT_EQ(palette.loaded, QList<qint32>{7});

    int refreshed = 0;
    // The extra panel shows palette 5 while the studio shows 7, so an update of 7 must not refresh
    // the extra panel and an update of 5 must.
    studioCommandServices().extraPanelPalette = [] { return 5; };
    studioCommandServices().RefreshTheJinglesPalette = [&] { ++refreshed; };
    w.ctlInstantJingles_ButtonUpdated(7);
    EXPECT_EQ(refreshed, 0);
    w.ctlInstantJingles_ButtonUpdated(5);
    EXPECT_EQ(refreshed, 1);

    // Two sources play and the first stops. Each has its own entry, so the stop of 2 must leave 3
    // ducking.
    w.instantsPlayStateChange(2, true);
    w.instantsPlayStateChange(3, true);
    w.instantsPlayStateChange(2, false);
    EXPECT_FALSE(engine->DuckingSources[2]);
    EXPECT_TRUE(engine->DuckingSources[3]);
    // Entry 1 belongs to the bed volume switch of the debug panel, so an instant must not touch
    // it.
    EXPECT_FALSE(engine->DuckingSources[1]);

    w.ctlExtraStudio_InstantPresetsUpdated();
    EXPECT_EQ(palette.presetsRead, 1);

    w.cmdInstantJingles_Click();
    EXPECT_FALSE(w.ctlInstantJingles->isHidden());
    w.ctlInstantJingles_UserClickedExit();
    EXPECT_TRUE(w.ctlInstantJingles->isHidden());
    EXPECT_FALSE(w.frMain->isHidden());
}

TEST_F(StudioCommandsTest, SweeperRowsCountFromTheOnAirItemsStart) {
    frmStudio& w = open();
    // The on-air item starts 10 seconds into its file, and sweeper positions are counted from the
    // file's beginning. A sweeper at 95.5 is therefore shown at 95.5 - 10 = 85.5 seconds.
    engine->Decks().set(StartPos, 0, 10.0);
    engine->SweeperDecks().set(Title, 1, "More Music");
    engine->SweeperDecks().set(SweeperTimePos, 1, 95.5);
    engine->SweeperDecks().set(Title, 2, "Nonstop");
    // A position of 0 means that there is no time to show: the cell stays blank rather than
    // counting to -10.
    engine->SweeperDecks().set(SweeperTimePos, 2, 0);
    EXPECT_EQ(w.grdSweepers_UnboundReadData(1),
              (QStringList{"More Music", StringManipulation::SecondsToCueText(85.5)}));
    // Pins the text itself, as the check above uses the same conversion on its expected side: 85.5
    // seconds is 1 minute, 25 seconds and 50 hundredths.
    EXPECT_EQ(StringManipulation::SecondsToCueText(85.5), "01:25:50");
    EXPECT_EQ(w.grdSweepers_UnboundReadData(2), (QStringList{"Nonstop", ""}));
    // The grid asks for the same values when the panel changes.
    w.sweeperPanelChanged();
    // The grid's text takes the row first and then the column, both counted from 1.
    EXPECT_EQ(w.grdSweepers->text(1, 1), "More Music");
    EXPECT_EQ(w.grdSweepers->text(1, 2), "01:25:50");
    EXPECT_EQ(w.grdSweepers->text(2, 2), "");
}

// The track finder's corner: on a 1024-pixel window the minimise button at its top right; on a
// 1280-pixel one the enlarge button there instead, and enlarged the finder reaches the host's
// right edge with the minimise button in its corner and the bottom buttons hidden. No corner
// button lies over another button of the finder's area or over the top bar.
TEST_F(StudioCommandsTest, TheTrackFindersCornerButtonsFollowTheWindowsWidth) {
    // Widgets with different parents have positions in different coordinates. Mapping them all to
    // the host makes their rectangles comparable.
    auto rectIn = [](QWidget* w, QWidget* host) { return QRect(w->mapTo(host, QPoint()), w->size()); };
    struct Case {
        int width, height;
        bool enlarge;
        bool minimiseShown, enlargeShown, bottomShown;
        const char* caption;
    };
    const Case cases[] = {{1024, 768, false, true, false, false, ">"},
                          {1280, 1024, false, false, true, true, ">"},
                          {1280, 1024, true, true, true, false, "<"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        frmStudio& w = open(c.width, c.height);
        // The finder has to be the frame on show before it is enlarged, and the events processed
        // after that let the layout settle before anything is measured.
        w.ShowFrame(w.FindFrame);
        if (c.enlarge) w.runCommand("cmdMinMaxBrowser");
        QCoreApplication::processEvents();
        QWidget* host = w.frStudioHost;
        const QRect finder = rectIn(w.FindFrame, host);
        // QRect's right edge is the last pixel inside it, so a host 1280 pixels wide ends at 1279.
        // Not enlarged, the finder ends where the main frame does.
        EXPECT_EQ(finder.right(), c.enlarge ? host->width() - 1 : rectIn(w.frMain, host).right());
        EXPECT_EQ(w.cmdMinimize1->isVisible(), c.minimiseShown);
        EXPECT_EQ(w.cmdMinMaxBrowser->isVisible(), c.enlargeShown);
        EXPECT_EQ(w.cmdControlPanel->isVisible(), c.bottomShown);
        EXPECT_EQ(w.cmdMinMaxBrowser->caption(), QLatin1String(c.caption));
        QRect corner;
        // Corner starts as an empty rectangle, which intersects nothing, so the first visible
        // button passes. When both are visible, the second is compared with the first.
        for (QWidget* b : {static_cast<QWidget*>(w.cmdMinimize1), static_cast<QWidget*>(w.cmdMinMaxBrowser)}) {
            if (!b->isVisible()) continue;
            const QRect r = rectIn(b, host);
            EXPECT_TRUE(finder.contains(r)) << b->objectName().toStdString();
            // Leaves room for one button beside the other: with a width of 20 pixels, a button may
            // end up to 42 pixels from the finder's right edge.
            EXPECT_LE(finder.right() - r.right(), 2 * r.width() + 2) << "at the finder's right";
            EXPECT_FALSE(r.intersects(corner)) << "the two corner buttons apart";
            corner = r;
        }
        // Destroys this case's window before the next one is built; w is not valid after this
        // line.
        window.reset();
    }
}

TEST_F(StudioCommandsTest, WebPanelStartsOnceAndEventLinesFallBackToTheirText) {
    frmStudio& w = open();
    int started = 0;
    studioCommandServices().InitBrowser = [&](QWidget* panel) {
        EXPECT_EQ(panel->objectName(), "WB1");
        ++started;
    };
    w.runCommand("cmdBrowser");
    EXPECT_TRUE(w.frMain->isHidden());
    QWidget* wb = w.findChild<QWidget*>("WB1");
    ASSERT_NE(wb, nullptr);
    EXPECT_FALSE(wb->isHidden());
    // The panel's exit gives the place back to the main frame.
    w.WB1_ExitClicked();
    EXPECT_FALSE(w.frMain->isHidden());
    EXPECT_TRUE(wb->isHidden());
    w.runCommand("cmdBrowser");
    // The panel was opened twice but set up once, since BrowserReady stays set after the exit.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(w.BrowserReady);
    EXPECT_FALSE(wb->isHidden());

    QStandardItemModel lines;
    auto* item = new QStandardItem("10:30:00->  Break 10:30");
    // The line carries its event's id as user data. The preview gets this number, while the
    // fallback box shows the line's text.
    item->setData(42.0, Qt::UserRole);
    lines.appendRow(item);
    studioCommandServices().eventWindowModel = [&] { return &lines; };
    QStringList boxes;
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        boxes << r.text;
        return kMsgOk;
    });
    w.lstNextEvents_DblClick(0);  // no event preview in this build: the line's text
    EXPECT_EQ(boxes, QStringList{"10:30:00->  Break 10:30"});
    QList<double> previewed;
    studioCommandServices().showEventAnalysis = [&](double id, QWidget*) {
        previewed << id;
        return true;
    };
    w.lstNextEvents_DblClick(0);
    // Row -1 reaches neither the preview nor the message box, so both lists keep the one entry
    // they had.
    w.lstNextEvents_DblClick(-1);  // no line chosen
    EXPECT_EQ(previewed, QList<double>{42.0});
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(StudioCommandsTest, BlinkTimerAlternatesArmedButtonsAndPlayingInstants) {
    addGeneralButton(1, "Station ID");
    frmStudio& w = open();
    w.HOT_RefreshHotInstants();
    FakePalette palette;
    setStudioPalette(&palette);
    const QColor grey = ui::colorFromOle(0x808080), red(255, 0, 0), white(255, 255, 255);
    const QColor green(0, 255, 0);
    // The transport buttons rest in the grey a disarmed blink leaves them in.
    for (auto* b : {w.cmdPause, w.cmdStopNext, w.cmdLoop})
        EXPECT_EQ(b->backColor(), grey) << b->objectName().toStdString();
    engine->OnAirPaused = true;
    w.cmdPause->setBackColor(grey);
    // Stop-next is not armed in the engine, so its red must go and not come back. Pause is armed
    // and rests in grey, which makes the three buttons start from three different states.
    w.cmdStopNext->setBackColor(red);  // disarmed while red
    w.cmdLoop->setBackColor(QColor(1, 2, 3));
    engine->LoopMode = true;  // a foreign colour: grey first
    palette.playing.insert(1);
    palette.playing.insert(0);  // an empty record is skipped even when "playing"
    // The empty button's colour is read instead of assumed, so that the test checks only that the
    // blinking leaves it alone.
    const QColor emptyBefore = w.hotInstants()[0]->backColor();
    struct Tick {
        QColor pause, stopNext, loop, hot;
    };
    // Pause starts grey and alternates from red. Stop-next drops to grey and stays there. Loop
    // spends the first tick returning to grey, so it turns red on the second. The playing instant
    // alternates red and white.
    const Tick ticks[] = {{red, grey, grey, red}, {grey, grey, red, white}, {red, grey, grey, red}};
    for (const Tick& t : ticks) {
        w.BlinkTimer_Timer();
        EXPECT_EQ(w.cmdPause->backColor(), t.pause);
        EXPECT_EQ(w.cmdStopNext->backColor(), t.stopNext);
        EXPECT_EQ(w.cmdLoop->backColor(), t.loop);
        EXPECT_EQ(w.hotInstants()[1]->backColor(), t.hot);
        EXPECT_EQ(w.hotInstants()[0]->backColor(), emptyBefore);
    }
    // Disarmed while grey stays grey; a stopped instant gets its own colour back.
    engine->OnAirPaused = false;
    palette.playing.clear();
    // Pause was left red by the third tick above. The first tick here puts it back to grey, and
    // the second shows that it stays there.
    w.BlinkTimer_Timer();
    w.BlinkTimer_Timer();
    EXPECT_EQ(w.cmdPause->backColor(), grey);
    EXPECT_EQ(w.hotInstants()[1]->backColor(), green);

    // The sweeper warning flashes only while the sweeper panel is open.
    w.frSweeper->show();
    w.BlinkTimer_Timer();
    // The phase the warning starts in is not assumed; two ticks in a row only have to differ.
    const bool first = w.lblSweeperWarning->isHidden();
    w.BlinkTimer_Timer();
    EXPECT_NE(w.lblSweeperWarning->isHidden(), first);
    w.frSweeper->hide();
    w.BlinkTimer_Timer();
    w.BlinkTimer_Timer();
    // With the panel closed the label has to rest unhidden, whichever phase the flashing stopped
    // in. The check reads the label's own flag, which its hidden panel does not change.
    EXPECT_FALSE(w.lblSweeperWarning->isHidden());
}

TEST_F(StudioCommandsTest, IntroBlinkerRatesByTimeToTheMixPoint) {
    frmStudio& w = open();
    w.ProgressBar1->setMax(100);
    // Writes one character for each tick, # for a shown bar and - for a hidden one. The bar's
    // state carries over from one call to the next, so each expected pattern depends on how the
    // one before ended.
    auto visibility = [&](double value, int ticks) {
        w.ProgressBar1->setValue(value);
        QString seen;
        for (int i = 0; i < ticks; ++i) {
            w.IntroBlinker_Timer();
            seen += w.ProgressBar1->isHidden() ? '-' : '#';
        }
        return seen;
    };
    // Fixes the starting phase: from a shown bar, the first fast tick hides it.
    w.ProgressBar1->show();
    EXPECT_EQ(visibility(99, 4), "-#-#");   // below 2 s: every tick
    EXPECT_TRUE(w.lblIntro_Remain->isHidden() == w.ProgressBar1->isHidden());
    // The pattern before ended with the bar shown. With 100 - 95 = 5 seconds left, tick 1 leaves
    // it, tick 2 hides it, tick 4 shows it and tick 6 hides it again.
    EXPECT_EQ(visibility(95, 6), "#--##-");  // 2 to 7 s: every second tick
    // The last tick left the bar hidden, so this shows that a bar far from its end is brought back
    // and not merely left alone.
    EXPECT_EQ(visibility(50, 1), "#");  // a new item: shown again
    EXPECT_FALSE(w.lblIntro_Remain->isHidden());

    // "Intro" flashes white and dark grey; anything else is yellow.
    w.lblIntro_Remain->setText("Intro");
    w.IntroBlinker_Timer();
    const uint a = w.lblIntro_Remain->property("ForeColor").toUInt();
    w.IntroBlinker_Timer();
    const uint b = w.lblIntro_Remain->property("ForeColor").toUInt();
    // Compared as sets because either colour may come first. The same colour twice would make a
    // set of one and fail.
    EXPECT_EQ(QSet<uint>({a, b}), QSet<uint>({0xFFFFFFu, 0x404040u}));
    w.lblIntro_Remain->setText("Remaining Time");
    w.IntroBlinker_Timer();
    // The colour is in blue-green-red order with red in the low byte, so 0x00FFFF is full red and
    // full green, which is yellow.
    EXPECT_EQ(w.lblIntro_Remain->property("ForeColor").toUInt(), 0x00FFFFu);
}

TEST_F(StudioCommandsTest, DebugPanelSwitchesTheSequencerAndBedVolume) {
    frmStudio& w = open();
    // Started running, so that the first button has something to switch off.
    engine->timers.tmrSequenceMusic.setEnabled(true);
    w.Command2->click();
    EXPECT_FALSE(engine->timers.tmrSequenceMusic.isEnabled());
    w.Command3->click();
    EXPECT_TRUE(engine->timers.tmrSequenceMusic.isEnabled());
    w.cmdSetFalse->click();
    EXPECT_FALSE(engine->AutoSequence);
    w.cmdSetTrue->click();
    EXPECT_TRUE(engine->AutoSequence);
    // One button switches both ways: each click turns bed ducking entry 1 over and writes the new
    // state into the caption.
    w.Command4->click();
    EXPECT_EQ(w.Command4->caption(), "Bed Volume True");
    EXPECT_TRUE(engine->DuckingSources[1]);
    w.Command4->click();
    EXPECT_EQ(w.Command4->caption(), "Bed Volume False");
    EXPECT_FALSE(engine->DuckingSources[1]);
    w.ShowFrame(w.frDebug);
    w.runCommand("cmdHideDebug");
    EXPECT_TRUE(w.frDebug->isHidden());
}

TEST_F(StudioCommandsTest, RebroadcastCancelledChangesNothingAndNoSourceKeepsTheSavedOne) {
    frmStudio& w = open();
    GenProperties.RebroadcastSource = 2;
    const qint16 mode = engine->StudioMode;
    // Without the rebroadcaster: it says so and changes nothing.
    w.runCommand("cmdRebroadcast");
    EXPECT_TRUE(debugLines().contains("REB PRESSED"));
    EXPECT_TRUE(debugLines().contains(QString("Rebroadcaster: ") + kSubsystemAbsent));
    // An answer without a value stands for a cancelled window. The mode has to stay, and the log
    // must not name the rebroadcast mode.
    studioCommandServices().askRebroadcastNow = [] { return std::optional<RebroadcastNowChoice>(); };
    w.runCommand("cmdRebroadcast");
    EXPECT_EQ(engine->StudioMode, mode);
    EXPECT_FALSE(securityLog().contains("REBROADCAST MODE"));

    QList<qint16> started;
    onAirServices().rebroadcast.StartRebroadcast = [&](double entry, qint16 source) {
        // A start by hand belongs to no schedule row, so its entry is 0.
        EXPECT_EQ(entry, 0);
        started << source;
    };
    studioCommandServices().askRebroadcastNow = [] {
        // No source is pressed, so the saved source 2 is used. The first member is the choice to
        // keep spots on, which is checked below as 1.
        return std::optional<RebroadcastNowChoice>(RebroadcastNowChoice{true, {}});
    };
    w.runCommand("cmdRebroadcast");
    // The lambda writes to this test's local list, so it is taken out once it has served. The next
    // press is judged by the saved source alone.
    onAirServices().rebroadcast.StartRebroadcast = nullptr;
    EXPECT_EQ(engine->StudioMode, kRebroadcastMode);
    EXPECT_EQ(started, QList<qint16>{2});
    EXPECT_EQ(StudioProperties.RebroadcastSourceIndex, 2);
    EXPECT_EQ(StudioProperties.ManualRebroadcastSpotsOn(), 1);
    EXPECT_EQ(w.cmdRebroadcast->backColor(), QColor(0, 255, 0));
    EXPECT_TRUE(securityLog().contains("User Initialized REBROADCAST MODE"));

    // Several sources pressed: the last in order wins.
    studioCommandServices().askRebroadcastNow = [] {
        // The flags at places 0 and 2 stand for sources 1 and 3, and the later one, 3, is what is
        // saved.
        return std::optional<RebroadcastNowChoice>(
            RebroadcastNowChoice{false, {true, false, true, false}});
    };
    w.runCommand("cmdRebroadcast");
    EXPECT_EQ(GenProperties.RebroadcastSource, 3);

    // The button shows only with a line input or the stream enabled.
    GenProperties.Card1Enabled = GenProperties.Card2Enabled = GenProperties.Card3Enabled = 0;
    GenProperties.StreamEnabled = 0;
    // The settings were changed behind the window's back, so the button follows them only after
    // this call.
    w.REB_BindLineMixer();
    EXPECT_TRUE(w.cmdRebroadcast->isHidden());
    GenProperties.StreamEnabled = 1;
    w.REB_BindLineMixer();
    EXPECT_FALSE(w.cmdRebroadcast->isHidden());
}

// A station that rebroadcasts has the button from the start, not only after the sources window.
TEST_F(StudioCommandsTest, RebroadcastButtonShowsFromTheStartWithASourceEnabled) {
    // All four sources are switched off first, so each check below depends on the single one it
    // turns on.
    GenProperties.Card1Enabled = GenProperties.Card2Enabled = GenProperties.Card3Enabled = 0;
    GenProperties.StreamEnabled = 0;
    EXPECT_TRUE(open().cmdRebroadcast->isHidden());
    GenProperties.Card2Enabled = 1;
    // Each step opens a new window and makes no call to bind the line mixer, so what is seen is
    // the button's state as the window starts.
    EXPECT_FALSE(open().cmdRebroadcast->isHidden());
    GenProperties.Card2Enabled = 0;
    GenProperties.StreamEnabled = 1;
    EXPECT_FALSE(open().cmdRebroadcast->isHidden());
}

// The played list keeps its newest line in view however long it grows.
TEST_F(StudioCommandsTest, PlayedListFollowsItsNewestLine) {
    frmStudio& w = open();
    for (int i = 0; i < 60; ++i) engine->AddHistory(QString("line %1").arg(i));
    QCoreApplication::processEvents();
    const QModelIndex newest = engine->lstHistory.index(engine->lstHistory.rowCount() - 1);
    // The rectangle is in the viewport's coordinates, so lying within the viewport means that the
    // whole line is in view, not just part of it.
    const QRect shown = w.lstHistory->visualRect(newest);
    EXPECT_TRUE(w.lstHistory->viewport()->rect().contains(shown))
        << shown.y() << " in " << w.lstHistory->viewport()->height();
    EXPECT_EQ(w.lstHistory->currentIndex(), newest);
}

// The relay's panel shows in the studio above the now-and-next frame, whose next events it
// leaves in sight; the history list gives it the room and takes it back. The mode buttons stay.
TEST_F(StudioCommandsTest, TheRebroadcasterPanelShowsInTheStudio) {
    struct PanelRelay : QWidget, RelayDouble {
        // Both bases have a setVisible, and this one override answers for both. The widget itself
        // is shown only once it has a parent, as without one it would appear as a window of its
        // own.
        void setVisible(bool visible) override {
            Rebroadcaster::setVisible(visible);
            if (parentWidget()) QWidget::setVisible(visible);
        }
    } relay;
    relay.resize(200, 56);
    setRebroadcaster(&relay);
    frmStudio& w = open();
    const bool buttonHidden = w.cmdRebroadcast->isHidden();
    // Kept before the panel is shown, because hiding it must give the list exactly this place back
    // and not merely a similar one.
    const QRect history = w.lstHistory->geometry();
    w.showRebroadcaster(true);
    EXPECT_EQ(relay.parentWidget(), w.frMain);
    EXPECT_TRUE(relay.isVisible());
    EXPECT_EQ(relay.x(), w.frNNPR->x());
    EXPECT_LT(relay.geometry().bottom(), w.frNNPR->y());
    EXPECT_LT(w.lstHistory->geometry().bottom(), relay.y());
    EXPECT_GT(w.lstHistory->height(), 0);
    EXPECT_EQ(w.cmdRebroadcast->isHidden(), buttonHidden);
    w.showRebroadcaster(false);
    EXPECT_TRUE(relay.isHidden());
    EXPECT_EQ(w.lstHistory->geometry(), history);
    EXPECT_EQ(w.cmdRebroadcast->isHidden(), buttonHidden);
    relay.setParent(nullptr);  // the relay outlives the window here
    // The relay is a local of this test, so it must not stay registered after it.
    setRebroadcaster(nullptr);
}

TEST_F(StudioCommandsTest, AbsentNeighboursSaySoAndRdsTextSpringsBack) {
    frmStudio& w = open();
    w.runCommand("cmdBrowser");
    w.runCommand("cmdRDS");
    EXPECT_TRUE(debugLines().contains(QString("Web panel: ") + kSubsystemAbsent));
    EXPECT_TRUE(debugLines().contains(QString("RDS text service: ") + kSubsystemAbsent));
    EXPECT_FALSE(w.frMain->isHidden());

    QStringList sent;
    studioCommandServices().EnableManualBroadcast = [&](const QString& t) { sent << t; };
    studioCommandServices().DisengageManualText = [&] { sent << "off"; };
    auto* box = static_cast<QLineEdit*>(w.txtRDSImmediate);
    // A text of blanks counts as nothing to send: the button springs back and no service is
    // called.
    box->setText("   ");
    w.cmdSendRDSMessage->click();
    EXPECT_EQ(w.cmdSendRDSMessage->value(), 0);
    EXPECT_TRUE(sent.isEmpty());
    box->setText(" Now: News ");
    w.cmdSendRDSMessage->click();
    w.cmdSendRDSMessage->click();
    // The first click sends the text as typed, with its outer blanks, and keeps the button down.
    // The second click releases it and ends the manual text.
    EXPECT_EQ(sent, (QStringList{" Now: News ", "off"}));

    // Minimising needs its right: refused, the studio stays.
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().Administrator = false;
    CurrentUser().CodeString = "|STD_RDS|";
    // Without a login prompt the refusal is immediate, and it has to hold for both ways of
    // minimising, the studio's own button and the extra panel's.
    setLoginPrompt({});
    w.runCommand("cmdMinimize0");
    w.ctlExtraStudio_MinimizeClicked();
    EXPECT_TRUE(w.isVisible());
    CurrentUser() = {};
    LocalProperties.SecurityEnabled = 0;

    // The problems button is logged before its window.
    onModal<QDialog>([](QDialog& d) { d.reject(); });
    w.runCommand("cmdProblems");
    EXPECT_TRUE(securityLog().contains("User Pushed The Problems Button"));
}

TEST_F(StudioCommandsTest, BreakSelectorPreselectsTheNextBreakOfTheDay) {
    const QList<qint64> ids = addBreaks({QTime(9, 0), QTime(10, 0), QTime(10, 30)});
    withNextBreak();
    spotsOf = qint32(ids[2]);
    struct Case {
        QTime now;
        qint64 expected;
    };
    // At 10:05 the next break is 10:30. At 23:50 none is left that day and the choice wraps to the
    // first, 09:00.
    for (const Case& c : {Case{QTime(10, 5), ids[2]}, Case{QTime(23, 50), ids[0]}}) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // Set before the selector loads, since its choice of break depends on the time it finds
        // then.
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), c.now));
        frmStudio_EventSelector s;
        s.Form_Load();
        EXPECT_EQ(s.grdBreaks->rowCount(), 3);
        EXPECT_EQ(s.grdBreaks->currentValue(1).toLongLong(), c.expected);
        EXPECT_EQ(s.grdBreaks->text(s.grdBreaks->currentPosition(), 2),
                  c.expected == ids[2] ? "10:30" : "09:00");
        // Column 1 holds the break's key, which the selection is read from, and stays out of
        // sight. Column 2 shows the time.
        EXPECT_FALSE(s.grdBreaks->isColumnVisible(1));
        EXPECT_TRUE(s.grdBreaks->isColumnVisible(2));
    }
    // A break with nothing today: an empty preview of length 0.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 5)));
    frmStudio_EventSelector s;
    s.Form_Load();
    // The selector starts on 10:30, so one step up is the 10:00 break, which has no spots. The
    // step down below returns to the one that has the bakery's spot.
    s.cmdUp_Click();
    EXPECT_EQ(s.grdBreaks->currentValue(1).toLongLong(), ids[1]);
    EXPECT_EQ(s.grdSpotPrev->rowCount(), 0);
    EXPECT_EQ(s.previewLength(), 0);
    EXPECT_TRUE(s.lblSpotsPacket->text().endsWith(StringManipulation::SecondsToCueText(0)));
    s.cmdDown_Click();
    EXPECT_EQ(s.grdSpotPrev->rowCount(), 1);
    // The spot fields are numbered from 0 and the grid's columns from 1, hence the added 1.
    EXPECT_EQ(s.grdSpotPrev->text(1, BreakSpots::fldSpotTitle + 1), "Bakery");
    EXPECT_TRUE(s.grdSpotPrev->isColumnVisible(BreakSpots::fldFileAlias + 1));
    EXPECT_FALSE(s.grdSpotPrev->isColumnVisible(BreakSpots::fldFileID + 1));
}

TEST_F(StudioCommandsTest, AdPacketsInsertsAtTheSelectedDeckAndAFailureKeepsTheWindow) {
    const QList<qint64> ids = addBreaks({QTime(9, 0), QTime(10, 30)});
    withNextBreak();
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 5)));
    frmStudio& w = open();
    struct Insert {
        qint64 ref;
        qint16 deck;
    };
    QList<Insert> inserts;
    bool fail = false;
    // The lambda reads fail on each call, so the same service serves the successful insertion and
    // the failing one. It throws before it records, which is why the list still holds one entry at
    // the end.
    studioCommandServices().InsertSpotsList = [&](const QVariant& ref, OleDate, qint16 deck,
                                                  double id) {
        EXPECT_EQ(id, 0);
        if (fail) throw VbError(9, "frmStudio", "Subscript out of range");
        inserts << Insert{ref.toLongLong(), deck};
    };
    engine->SelectedDeck = 0;
    onModal<frmStudio_EventSelector>([](frmStudio_EventSelector& s) { s.cmdOK->click(); });
    w.runCommand("cmdPackets");
    ASSERT_EQ(inserts.size(), 1);
    // A selected deck of 0 reaches the insertion as deck 1. The break is the one preselected for
    // 10:05, the 10:30 one.
    EXPECT_EQ(inserts[0].deck, 1);
    EXPECT_EQ(inserts[0].ref, ids[1]);

    // A failed insertion is reported and the window stays open for another choice.
    fail = true;
    engine->SelectedDeck = 3;
    bool stayed = false;
    onModal<frmStudio_EventSelector>([&](frmStudio_EventSelector& s) {
        // Called directly and not through the button, so that its answer can be seen: false means
        // that the window must not close.
        EXPECT_FALSE(s.cmdOK_Click());
        stayed = s.isVisible();
        EXPECT_EQ(s.Tag, "3");
        // The window is still open after the failure and has to be closed here, or the command
        // below would not return.
        s.cmdCancel->click();
    });
    w.runCommand("cmdPackets");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(inserts.size(), 1);
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

// Builds on the command tests' window and adds scripted answers to message boxes and a compact
// text of a table, so that a whole table can be compared before and after the change.
class DebugFilesTest : public StudioCommandsTest {
protected:
    QStringList answers;  // the question boxes' texts
    void answer(int reply) {
        // The reply goes to yes-or-no questions alone and other boxes get OK, but the texts of
        // both kinds are kept. A report therefore also appears in answers, after the question.
        setMessageBoxPresenter([this, reply](const MessageBoxRequest& r) {
            answers << r.text;
            return r.buttons == MsgButtons::YesNo ? reply : kMsgOk;
        });
    }
    // Gives each row as "name|seconds" in key order, joined by commas. The test splits the text at
    // the commas again, so the file names must not contain any.
    QString files(const QString& table) {
        QStringList out;
        for (const QVariantList& r :
             rows(QString("SELECT fldFilename, fldDuration FROM %1 ORDER BY AUID").arg(table)))
            out << r[0].toString() + "|" + r[1].toString();
        return out.join(',');
    }
    // The order is song, spot, jingle, kept in one setting with a bar between the paths.
    void setTestFiles(const QStringList& paths) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "DebugTestFiles",
                                    paths.join('|'));
    }
};

TEST_F(DebugFilesTest, NamesWhatItWritesAndWritesAllOrNothing) {
    frmStudio& w = open();
    addSongRow("A", "One", "one.wav", 0, 5, 100);
    addElement(2, "ID", "id.wav", 0, 4);
    // The lengths are not whole seconds on purpose of the check below: 6.2 becomes 6 and 2.6
    // becomes 2, so the fraction is cut off and not rounded.
    const QString song = tone("song.wav", 6.2), spot = tone("spot.wav", 3.4),
                  jingle = tone("jingle.wav", 2.6);
    setTestFiles({song, spot, jingle});
    const QString songsBefore = files("snDatabase"), elementsBefore = files("Elements_List");

    // No: nothing changes.
    answer(kMsgNo);
    EXPECT_FALSE(w.cmdChangeToDebugFiles_Click());
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].contains(song) && answers[0].contains(jingle));
    EXPECT_EQ(files("snDatabase"), songsBefore);

    // A test file that cannot be measured: reported, nothing written, the program goes on.
    setTestFiles({song, m_folder.path() + "/missing.wav", jingle});
    answer(kMsgYes);
    EXPECT_FALSE(w.cmdChangeToDebugFiles_Click());
    EXPECT_EQ(files("snDatabase"), songsBefore);
    EXPECT_EQ(files("Elements_List"), elementsBefore);

    // Yes: every row of the three tables, with the files' whole seconds.
    setTestFiles({song, spot, jingle});
    // Emptied so that the last text is the report of this run and not one from the failure before.
    answers.clear();
    EXPECT_TRUE(w.cmdChangeToDebugFiles_Click());
    EXPECT_EQ(answers.last(), "Filenames were updated succesfully");
    for (const QString& f : files("snDatabase").split(',')) EXPECT_EQ(f, song + "|6");
    for (const QString& f : files("Elements_List").split(',')) EXPECT_EQ(f, jingle + "|2");
    const QList<QVariantList> intro = rows("SELECT fldIntroPos, fldMixPos FROM snDatabase");
    // Stops the test before the first row is indexed, as a failed statement would also give an
    // empty list.
    ASSERT_FALSE(intro.isEmpty());
    EXPECT_EQ(intro[0][0].toInt(), 15);
    EXPECT_EQ(intro[0][1].toInt(), 5);
}

TEST_F(DebugFilesTest, AsksTheAdministratorsRightBeforeTheQuestion) {
    frmStudio& w = open();
    // The answer would be yes if the question came, so the empty list below shows that the right
    // was refused before anything was asked.
    answer(kMsgYes);
    LocalProperties.SecurityEnabled = 1;
    CurrentUser().UserName = "presenter";
    CurrentUser().Administrator = false;
    setLoginPrompt({});
    EXPECT_FALSE(w.cmdChangeToDebugFiles_Click());
    EXPECT_TRUE(answers.isEmpty());
    CurrentUser() = {};
    LocalProperties.SecurityEnabled = 0;
}

}  // namespace
}  // namespace brivon::test
