// The clock editor and its song preview offscreen, on a copy of the shipped main database with
// songs, categories, elements and campaigns of their own; modal windows answered from timers.
#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>

#include "commercials/frmSpots_SelectSpotFile.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "platform/VbRuntime.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "scheduling/SchedulingInstall.h"
#include "scheduling/frmBlocks.h"
#include "scheduling/frmBlocks_Clocks.h"
#include "scheduling/frmBlocks_PreviewSongs.h"
#include "shell/BrivonTaskBar.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"

using namespace brivon;

namespace {

// Answers a window that blocks its caller: a zero-interval timer looks through the top-level
// widgets on the turns of the event loop until a visible W turns up, then hands it to act once.
// Call it before the statement that opens the window, since that statement does not return until
// act has closed or hidden it.
template <class W>
void whenShownClock(std::function<void(W*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            // The timer is stopped before act runs, because act may let events through and a
            // second timeout would answer the same window again. It is released with deleteLater
            // because this code runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

// Sets up a seeded database, bracketed captions and answered message boxes, and gives the tests
// short helpers for picking and reading. The windows are single instances reached through
// instance(), so what one test leaves open must be removed in TearDown before the next begins.
class ClockEditorTest : public test::RetrievalFixture {
protected:
    // A member, so the fixed time is in force before SetUp and until after TearDown. The year
    // lists are expected to begin at its year, 2026.
    test::FixedClock m_clock{2026, 12, 14, 10, 0};

    void SetUp() override {
        RetrievalFixture::SetUp();
        // No box waits for a person: a yes/no question is answered No, another gets OK, and the
        // text is kept in boxes for the test to compare. The lambda holds this, which is why
        // TearDown replaces it with an empty presenter.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
        });
        // The captions the tests read become their own keys in brackets, such as "<EditClock>", so
        // expected texts do not depend on a language's wording. A key missing here would not give
        // the bracketed text a test compares with.
        for (const char* key : {"EditClock",
                                "NoClockTitle",
                                "FirstAdjustFromCombo",
                                "StartYearBigger",
                                "FirstAdjustFromComboPRIORITY",
                                "FirstAdjustFromComboBPM",
                                "ErrorInFinding",
                                "Songs",
                                "FullName",
                                "Title",
                                "BPM",
                                "chkAutoProgramScheduler",
                                "TimeSlot",
                                "Weekly",
                                "SpecificDay",
                                "Priority",
                                "Priorities",
                                "Year",
                                "Properties",
                                "Name",
                                "All",
                                "cmdFindJingles",
                                "cmdFindSpots",
                                "lblBrowseSweepers",
                                "chkEvents",
                                "SpecificSong",
                                "SpecificArtist",
                                "lblVoiceTracks"})
            LanguageDictionary::instance().add(key, bracket(key));
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        // Jumps and services are shared by the whole program, so they are emptied here as well as
        // in TearDown; a test starts without those another one registered.
        ShellJumps::clear();
        frmBlocks::services() = {};
        // The rows must exist before the first call of editor(), because creating the window fills
        // its lists from them.
        seed();
    }
    void TearDown() override {
        // Lets events still queued for the windows be handled while the windows exist.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // loaded() is asked first because instance() creates the window when there is none, which
        // would build one here just to delete it.
        if (frmBlocks_Clocks::loaded()) delete frmBlocks_Clocks::instance();
        if (frmBlocks::loaded()) delete frmBlocks::instance();
        if (frmBlocks_PreviewSongs::loaded()) delete frmBlocks_PreviewSongs::instance();
        if (frmSpots_SelectSpotFile::loaded()) delete frmSpots_SelectSpotFile::instance();
        if (frmGen_ControlPanel::loaded()) delete frmGen_ControlPanel::instance();
        if (frmWait_Alone::loaded()) delete frmWait_Alone::instance();
        // processEvents outside a running event loop does not carry out deleteLater calls, so the
        // deferred deletions are sent by hand, before the database fixture is taken down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmBlocks::services() = {};
        ShellJumps::clear();
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }

    // About forty songs over two categories and four decades, artists, a property, elements of
    // every kind and two campaigns (one file, two files) and one without a file.
    void seed() {
        pop = insert("snCat1", {{"fldMusicType", "Pop"}});
        rock = insert("snCat1", {{"fldMusicType", "Rock"}});
        insert("snProperties", {{"fldPropertyName", "Summer"}});
        anna = insert("snArtists", {{"fldName", "Anna"}, {"fldSurname", "Bell"}});
        // The apostrophe and the Greek surname test quoting and non-ASCII text in the artist
        // searches and in the lists.
        oneil = insert("snArtists", {{"fldName", "O'Neil"}, {"fldSurname", "Κώστας"}});
        for (int i = 0; i < 40; ++i) {
            // The index i fixes what later counts rest on: the year is 1970 + i, the tempo 100 +
            // i, the duration cycles through 200, 210 and 220 s, odd songs are Anna's, every
            // fourth is Rock and every fifth has Summer. Changing a formula here changes the
            // expected numbers in several tests.
            songs << addSong({{"fldArtistCode", i % 2 ? anna : oneil},
                              {"fldArtistName", i % 2 ? "Anna Bell" : "O'Neil Κώστας"},
                              {"fldTitle", QString("Song %1").arg(i, 2, 10, QChar('0'))},
                              {"fldCat1a", i % 4 == 0 ? rock : pop},
                              {"fldYear", 1970 + i},
                              {"fldPriority", i % 9 + 1},
                              {"fldBeatsPerMinute", 100 + i},
                              {"fldDuration", 200.0 + i % 3 * 10},
                              {"fldProperties", i % 5 == 0 ? "|Summer|" : ""}});
        }
        // The forty-first song, with an apostrophe in its title for the search test. It is given
        // no year, tempo, category or property here, so it counts in the total of 41 but not in
        // the ranges the tests choose.
        addSong(
            {{"fldArtistCode", anna}, {"fldTitle", "It's a rock song"}, {"fldDuration", 185.6}});
        insert("Elements_Jingles_Categories", {{"fldCategoryName", "IDs"}});
        insert("Elements_Jingles_Categories", {{"fldCategoryName", "Night"}});
        idJingle = element(2, "Station ID", "|IDs|", 3.5);
        element(2, "Night ID", "|Night|", 4);
        // Status 0 makes this jingle inactive; it shares the IDs category with Station ID so that
        // a list which ignored the status would show two rows.
        element(2, "Old", "|IDs|", 2, 0);
        sweepCat = insert("Elements_Sweepers_Categories", {{"fldCategory", "Fast"}});
        sweeper = element(6, "Whoosh", "|Fast|", 1);
        voice = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Maria"}});
        // A voice track carries its voice twice, as the name in fldProperties and as the
        // identifier in fldGenCategory.
        voiceTrack = element(8, "Morning link", "Maria", 12, 1, voice);
        event = element(10, "News", "|Hourly|", 0);
        oneFile = insert("Com_List", {{"fldTitle", "Bakery"}, {"fldStatus", 1}});
        twoFiles = insert("Com_List", {{"fldTitle", "Cars"}, {"fldStatus", 1}});
        insert("Com_List", {{"fldTitle", "Empty"}, {"fldStatus", 1}});
        bakeryFile =
            insert("Com_Files",
                   {{"fldReferencedCom", oneFile}, {"fldComTitle", "A"}, {"fldDuration", 29.5}});
        insert("Com_Files",
               {{"fldReferencedCom", twoFiles}, {"fldComTitle", "B1"}, {"fldDuration", 20.0}});
        // The second file of the campaign is the one kept for the test, so an editor that simply
        // took the first file would give another identifier and 20 s instead of 15.25 s.
        carsFile =
            insert("Com_Files",
                   {{"fldReferencedCom", twoFiles}, {"fldComTitle", "B2"}, {"fldDuration", 15.25}});
        clock = insert("Clocks_Names", {{"ClockTitle", "Morning"}, {"Comments", "weekdays"}});
    }
    // Adds one row to the list that jingles (2), sweepers (6), voice tracks (8) and events (10)
    // share. For kinds with categories, properties holds the names between bars, as in "|IDs|".
    qint64 element(int type, const QString& title, const QString& properties, double seconds,
                   int status = 1, qint64 genCategory = 0) {
        return insert("Elements_List", {{"fldElementType", type},
                                        {"fldTitle", title},
                                        {"fldProperties", properties},
                                        {"fldDuration", seconds},
                                        {"fldStatus", status},
                                        {"fldGenCategory", genCategory}});
    }
    frmBlocks_Clocks* editor() { return frmBlocks_Clocks::instance(); }
    // Chooses by visible text, so the list's change handlers run as for a user's choice. A failed
    // ASSERT leaves this helper but not the test that called it, so later failures in that test
    // may merely follow from it.
    void pick(QComboBox* list, const QString& text) {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
    // Makes the row whose given column holds id the current one. Rows count from 1 and 0 means not
    // found. Where a filter also depends on an option button, the test ticks that button itself.
    void pickRow(ui::DataGrid* grid, int column, qint64 id) {
        const int row = grid->findRow(column, id);
        ASSERT_GT(row, 0);
        grid->setCurrentPosition(row, 1);
    }
    // The time marks of the clock's entries in order, as shown in column 2: "000 > 004" runs from
    // minute 0 to minute 4.
    QStringList marks() {
        QStringList m;
        for (int r = 1; r <= editor()->entryCount(); ++r) m << editor()->entryText(r, 2);
        return m;
    }
    QStringList column(ui::DataGrid* grid, int c) {
        QStringList t;
        for (int r = 1; r <= grid->rowCount(); ++r) t << grid->value(r, c).toString();
        return t;
    }
    // Writes a number the way the filter strings do, so 29.5 s is expected as "!DU=29.5".
    QString d(double v) { return vb::numberText(v); }

    // Identifiers given by the database in seed(); expected strings are built from them because
    // their values are not fixed.
    qint64 pop = 0, rock = 0, anna = 0, oneil = 0, idJingle = 0, sweepCat = 0, sweeper = 0,
           voice = 0, voiceTrack = 0, event = 0, oneFile = 0, twoFiles = 0, bakeryFile = 0,
           carsFile = 0, clock = 0;
    QList<qint64> songs;
    QStringList boxes;
};

// Runs a table of panel settings, each from a reset panel, and compares the filter string built
// from the shown page and its choices. The second half covers campaigns and missing rows, where
// the string needs an answer or cannot be made.
TEST_F(ClockEditorTest, FilterStringsFollowThePanel) {
    frmBlocks_Clocks* w = editor();
    struct Case {
        const char* what;
        std::function<void()> set;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"any song", [] {}, "TR!"},
        {"bpm range",
         [&] {
             pick(w->cboBPM1, "120");
             pick(w->cboBPM2, "140");
         },
         "TR!BF=120!BT=140"},
        {"year to alone is refused, year from kept", [&] { pick(w->cboDating, "1995"); },
         "TR!DF=1995"},
        {"category and property",
         [&] {
             pick(w->cboCat1, "Rock");
             pick(w->cboProperties, "Summer");
         },
         "TR!C1=" + QString::number(rock) + "!SP=Summer"},
        {"specific song",
         [&] {
             w->tabSongs->setCurrentIndex(1);
             // Song 3 has 200 + 3 % 3 * 10 = 200 s, which is the DU=200 expected beside its
             // identifier.
             pickRow(w->gridSongs, 4, songs[3]);
         },
         "TR!SA=" + QString::number(songs[3]) + "!DU=200"},
        {"specific artist",
         [&] {
             w->tabSongs->setCurrentIndex(2);
             pickRow(w->gridArtists, 2, anna);
         },
         "TR!SB=" + QString::number(anna)},
        {"jingle of all categories", [&] { w->tabGeneral->setCurrentIndex(1); }, "JC=0"},
        {"specific jingle",
         [&] {
             w->tabGeneral->setCurrentIndex(1);
             w->optSpecificJingle->setChecked(true);
             pickRow(w->gridJingles, 3, idJingle);
         },
         "JI=" + QString::number(idJingle) + "!DU=" + d(3.5)},
        {"spot with one file",
         [&] {
             w->tabGeneral->setCurrentIndex(2);
             pickRow(w->gridCommercials, 2, oneFile);
         },
         "CO=" + QString::number(bakeryFile) + "!DU=" + d(29.5)},
        {"voice tracks of any voice",
         [&] {
             w->tabGeneral->setCurrentIndex(3);
             w->tabSweeper->setCurrentIndex(1);
         },
         "VC=0!SS=-2"},
        {"specific sweeper at the end",
         [&] {
             w->tabGeneral->setCurrentIndex(3);
             w->tabSweeper->setCurrentIndex(0);
             w->optSpecificSweeper->setChecked(true);
             pickRow(w->grdSpecificSweeper, 3, sweeper);
             w->cboSweeperPlace->setCurrentIndex(2);
         },
         "SW=" + QString::number(sweeper) + "!SS=-3"},
        {"event",
         [&] {
             w->tabGeneral->setCurrentIndex(4);
             pickRow(w->gridEvents, 3, event);
         },
         "EV=" + QString::number(event)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shown page decides which kind of string is built, so both tab rows go back to the
        // first page before a case changes anything. Without this, "bpm range" after a jingle case
        // would still give a jingle's string.
        w->tabGeneral->setCurrentIndex(0);
        w->tabSongs->setCurrentIndex(0);
        w->cmdReset->click();
        c.set();
        EXPECT_EQ(w->GetCurrentFilterString(), c.expected);
    }
    // The cases above are all valid choices, so not one may have raised a message. It also means
    // the count of boxes further down starts from zero.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();

    // A campaign of two files asks which; one without a file, or no picked row, makes no entry.
    w->tabGeneral->setCurrentIndex(2);
    pickRow(w->gridCommercials, 2, twoFiles);
    // Must be set before GetCurrentFilterString, which opens the file picker and waits for it. The
    // handler gives the answer through the picker's identifier and Tag and then hides it, so that
    // the waiting call can go on.
    whenShownClock<frmSpots_SelectSpotFile>([this](frmSpots_SelectSpotFile* s) {
        s->SelectedFileAUID = double(carsFile);
        s->setProperty("Tag", "1");
        s->hide();
    });
    EXPECT_EQ(w->GetCurrentFilterString(), "CO=" + QString::number(carsFile) + "!DU=" + d(15.25));
    // Loads the seeded clock, which has no stored entries, so the counts of 0 below prove that Add
    // put nothing in.
    w->GetClock(qint32(clock));
    // The campaign without files is found by its title, since seed() keeps no identifier for it.
    const int empty = w->gridCommercials->findRow(1, QString("Empty"));
    ASSERT_GT(empty, 0);
    w->gridCommercials->setCurrentPosition(empty, 1);
    w->cmdAdd->click();
    EXPECT_EQ(w->entryCount(), 0);
    EXPECT_EQ(boxes.size(), 1) << "the spot-file lookup's message";
    w->tabGeneral->setCurrentIndex(4);
    w->gridEvents->clearSelection();
    w->gridEvents->setCurrentPosition(0);
    // The check runs only if the grid accepts having no current row; a grid that keeps one
    // selected would rightly add an entry.
    if (w->gridEvents->currentPosition() == 0) {
        w->cmdAdd->click();
        EXPECT_EQ(w->entryCount(), 0) << "a specific item needs a picked row";
    }
}

// Follows the minute marks through Add, Delete, Change and Insert. An entry normally starts one
// minute after the previous end, but a song straight after a jingle starts on the jingle's own
// minute.
TEST_F(ClockEditorTest, MarksFollowTheEntryCommands) {
    frmBlocks_Clocks* w = editor();
    w->GetClock(qint32(clock));
    w->AverageSongSeconds = 210;
    const auto add = [&](int page, int songsPage = 0) {
        w->tabGeneral->setCurrentIndex(page);
        w->tabSongs->setCurrentIndex(songsPage);
        // Set again after the pages are switched and just before Add, so that the length comes
        // from 210 s whatever the switch did to the average: 210 / 60 = 3.5, marked as 4 minutes.
        w->AverageSongSeconds = 210;
        w->cmdAdd->click();
    };
    // With the category option ticked, a jingle can be added without a picked row.
    w->optJingleCat->setChecked(true);
    add(0);  // song by category, 210 s: 4 minutes
    add(1);  // jingle
    pickRow(w->gridArtists, 2, anna);
    add(0, 2);  // specific artist: 3 minutes, no extra minute after a jingle
    pickRow(w->gridCommercials, 2, oneFile);
    add(2);  // spot: 1 minute
    pickRow(w->gridEvents, 3, event);
    add(4);  // event
    // Traced: the song takes 0 to 4, the jingle 5 to 5, the artist entry 5 to 8 as it follows a
    // jingle, the spot starts at 8 + 1 and ends at 10, and the event stands at 11 with no length.
    EXPECT_EQ(marks(),
              (QStringList{"000 > 004", "005 > 005", "005 > 008", "009 > 010", "011 > 011"}));
    EXPECT_EQ(w->grdSchedule->text(2, 2), "5m > 5m");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(w->entryText(r, 1), QString::number(r));

    // Delete of the jingle moves every later row one minute earlier.
    w->grdSchedule->setCurrentPosition(2, 3);
    w->cmdDelete->click();
    // The rows below move up by the deleted entry's length plus one, here 0 + 1. The artist entry
    // thus goes from 5 to 4 and shares that minute with the end of the song before it.
    EXPECT_EQ(marks(), (QStringList{"000 > 004", "004 > 007", "008 > 009", "010 > 010"}));

    // Change keeps the marks whatever the new entry's length.
    w->tabGeneral->setCurrentIndex(0);
    w->tabSongs->setCurrentIndex(0);
    w->grdSchedule->setCurrentPosition(4, 3);
    w->cmdChange->click();
    // Column 5 holds the filter string and column 4 the entry type. The event has become a song by
    // category, which Add would have marked with 4 minutes, yet its marks stay at 10.
    EXPECT_EQ(w->entryText(4, 5), "TR!");
    EXPECT_EQ(w->entryText(4, 4), "4");
    EXPECT_EQ(marks()[3], "010 > 010");

    // Insert of a spot at row 2 of a song 0-4 and a row 5-8.
    w->GetClock(qint32(clock));
    // Loading the clock again drops the entries made above, as they were not saved, so Insert
    // meets an empty clock.
    w->tabGeneral->setCurrentIndex(0);
    w->AverageSongSeconds = 210;
    w->cmdInsert->click();  // on an empty clock: as Add
    pickRow(w->gridArtists, 2, anna);
    w->tabSongs->setCurrentIndex(2);
    w->cmdAdd->click();
    ASSERT_EQ(marks(), (QStringList{"000 > 004", "005 > 008"}));
    w->tabGeneral->setCurrentIndex(2);
    w->grdSchedule->setCurrentPosition(2, 3);
    w->cmdInsert->click();
    // The spot takes over the old start of row 2 and lasts one minute, 5 to 6. The artist entry is
    // pushed down by that minute plus one, from 5 to 7, and keeps its three minutes.
    EXPECT_EQ(marks(), (QStringList{"000 > 004", "005 > 006", "007 > 010"}));
    EXPECT_EQ(w->entryText(2, 4), "2");

    // A spot that cannot be made inserts nothing.
    const int empty = w->gridCommercials->findRow(1, QString("Empty"));
    w->gridCommercials->setCurrentPosition(empty, 1);
    w->grdSchedule->setCurrentPosition(2, 3);
    w->cmdInsert->click();
    EXPECT_EQ(marks(), (QStringList{"000 > 004", "005 > 006", "007 > 010"}));

    // After a bare number (an entry stored without marks) Add starts at 0, or 1 after a song.
    exec("DELETE FROM Clocks_Schedule");
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                               {"fldPosition", 1},
                               {"fldStartTime", 3},
                               {"fldEndTime", 12},
                               {"fldEntryType", 4},
                               {"fldFilterString", "TR!"}});
    // Stored without a start or end, so the editor has to show something of its own for this row.
    insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                               {"fldPosition", 2},
                               {"fldEntryType", 1},
                               {"fldFilterString", "JC=0"}});
    w->GetClock(qint32(clock));
    // The bare 13 is one minute after the 12 at which the entry before it ends.
    EXPECT_EQ(marks(), (QStringList{"003 > 012", "13"}));
    w->tabGeneral->setCurrentIndex(1);
    w->cmdAdd->click();
    // The last row is a jingle without a range, so the new jingle starts at 0 and, having no
    // length, ends there too.
    EXPECT_EQ(marks()[2], "000 > 000");
}

// Drives the from and to lists in a given order and checks the messages and what both lists show
// afterwards. The order within a case matters, because the check runs as each list changes.
TEST_F(ClockEditorTest, RangeChecksOfYearsPrioritiesAndTempo) {
    frmBlocks_Clocks* w = editor();
    struct Case {
        const char* what;
        std::function<void()> set;
        QStringList messages;
        QString from, to;  // texts of the two lists afterwards
        QComboBox* fromList;
        QComboBox* toList;
    };
    const std::vector<Case> cases = {
        {"year to without from",
         [&] { pick(w->cboDating2, "1990"); },
         {"<FirstAdjustFromCombo>"},
         "",
         "",
         w->cboDating,
         w->cboDating2},
        {"year to below from",
         [&] {
             // Here the list changed last is the to list, and it is the one that is emptied; the
             // from list keeps 2000.
             pick(w->cboDating, "2000");
             pick(w->cboDating2, "1990");
         },
         {"<StartYearBigger>"},
         "2000",
         "",
         w->cboDating,
         w->cboDating2},
        {"year from above to: the from takes the to",
         [&] {
             // 1980 to 1990 is valid until the from list is raised to 2000; then the from list
             // falls back to 1990 and the range becomes that single year.
             pick(w->cboDating, "1980");
             pick(w->cboDating2, "1990");
             pick(w->cboDating, "2000");
         },
         {"<StartYearBigger>"},
         "1990",
         "1990",
         w->cboDating,
         w->cboDating2},
        {"priority to without from",
         [&] { w->cboVote2->setCurrentIndex(3); },
         {"<FirstAdjustFromComboPRIORITY>"},
         "",
         "",
         w->cboVote,
         w->cboVote2},
        {"priority 7 to 3 accepted",
         [&] {
             // Priorities have no order check of the kind the years have, so a from of 7 and a to
             // of 3 both stay without a message.
             w->cboVote->setCurrentIndex(7);
             w->cboVote2->setCurrentIndex(3);
         },
         {},
         "<Priority> 7",
         "<Priority> 3",
         w->cboVote,
         w->cboVote2},
        {"priority from All resets the to",
         [&] {
             w->cboVote->setCurrentIndex(7);
             w->cboVote2->setCurrentIndex(3);
             w->cboVote->setCurrentIndex(0);
         },
         {},
         "",
         "",
         w->cboVote,
         w->cboVote2},
        {"bpm to without from",
         [&] { pick(w->cboBPM2, "140"); },
         {"<FirstAdjustFromComboBPM>"},
         "",
         "",
         w->cboBPM1,
         w->cboBPM2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->cmdReset->click();
        // Emptied after the reset, so that the comparison sees just the messages of the case
        // itself.
        boxes.clear();
        c.set();
        EXPECT_EQ(boxes, c.messages);
        // Index 0 is the entry for no choice. Its caption is left out of the comparison by
        // treating it as empty text.
        EXPECT_EQ(c.fromList->currentIndex() == 0 ? QString() : c.fromList->currentText(), c.from);
        EXPECT_EQ(c.toList->currentIndex() == 0 ? QString() : c.toList->currentText(), c.to);
    }
    // The preview counts what the lists select: years 1990 to 1999 are ten songs of 200-220 s.
    w->cmdReset->click();
    // The forty numbered songs and the one with the apostrophe.
    EXPECT_EQ(w->lblSongsFound->text(), "41 <Songs>");
    pick(w->cboDating, "1990");
    pick(w->cboDating2, "1999");
    EXPECT_EQ(w->lblSongsFound->text(), "10 <Songs>");
    // Songs 20 to 29 hold 200 s three times, 210 s three times and 220 s four times: 2110 s over
    // ten songs is 211 s, shown as 4 minutes.
    EXPECT_EQ(w->lblAverageTime->text(), "211sec (4min)");
    // The same average gives songs by category their length when they are added, so the preview
    // and the time marks are tied together.
    EXPECT_EQ(w->AverageSongSeconds, 211);
    EXPECT_EQ(w->cboDating->itemText(1), "2026") << "no Unspecified entry";
}

// Songs imported while the editor stood behind another window are counted when it comes back.
TEST_F(ClockEditorTest, SongsCountIsReadAgainWhenTheEditorIsActivatedAgain) {
    frmBlocks_Clocks* w = editor();
    w->show();
    w->activateWindow();
    // The count is read again on activation, so the test waits until the window really is active
    // before it compares anything; the same holds for the other window and for the return.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->lblSongsFound->text(), "41 <Songs>");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    for (int i = 0; i < 9; ++i) addSong({{"fldArtistCode", anna}, {"fldTitle", "New"}});
    // The nine new songs are in the database already, but the editor behind does not notice them
    // until it is activated, when 41 becomes 50.
    EXPECT_EQ(w->lblSongsFound->text(), "41 <Songs>");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->lblSongsFound->text(), "50 <Songs>");
}

// Takes one clock through a good save, a save that breaks off in the middle, a save after the
// clock was deleted, and an empty title. The stages build on one another: the failing ones compare
// with what the first save stored.
TEST_F(ClockEditorTest, SaveWritesTheClockWholeOrNotAtAll) {
    // Stored out of order: loaded by position.
    for (int position : {3, 1, 2})
        insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                   {"fldPosition", position},
                                   {"fldStartTime", position * 10},
                                   {"fldEndTime", position * 10 + 4},
                                   {"fldCaption", QString("entry %1").arg(position)},
                                   {"fldEntryType", 4},
                                   {"fldFilterString", QString("MT=%1").arg(position)}});
    const qint64 other = insert("Clocks_Names", {{"ClockTitle", "Other"}, {"Comments", "-"}});
    // A day-plan zone that uses the clock; its title is text copied from the clock, so saving has
    // to rewrite it.
    const qint64 mine =
        insert("Blocks_Schedule",
               {{"title", "old"}, {"DayRef", 2}, {"FilterString", "CL=" + QString::number(clock)}});
    const qint64 notMine =
        insert("Blocks_Schedule",
               {{"title", "old"}, {"DayRef", 2}, {"FilterString", "CL=" + QString::number(other)}});
    // The same identifier with a 0 behind it: for clock 7 this is CL=70. A title update that
    // matched just the beginning of the string would rename this zone as well.
    const qint64 longer = insert(
        "Blocks_Schedule",
        {{"title", "old"}, {"DayRef", 3}, {"FilterString", "CL=" + QString::number(clock) + "0"}});
    frmBlocks_Clocks* w = editor();
    w->GetClock(qint32(clock));
    EXPECT_EQ(w->txtClockTitle->text(), "Morning");
    EXPECT_EQ(w->BrivonTaskBar1->TitleText(), "<EditClock>: Morning");
    EXPECT_EQ(marks(), (QStringList{"010 > 014", "020 > 024", "030 > 034"}));
    EXPECT_EQ(w->entryText(1, 5), "MT=1") << "legacy rules stay until changed";

    w->txtClockTitle->setText("Breakfast");
    // Empty comments are replaced by "-" on saving, in the box as well as in the table.
    w->txtComments->clear();
    w->grdSchedule->setCurrentPosition(1, 3);
    w->cmdDelete->click();
    ASSERT_TRUE(w->SaveClock());
    EXPECT_EQ(w->txtComments->text(), "-");
    EXPECT_EQ(
        db::scalar(db(),
                   "SELECT ClockTitle || '|' || Comments FROM Clocks_Names WHERE ClockID = :id",
                   {{":id", clock}})
            ->toString(),
        "Breakfast|-");
    // Deleting 10 to 14 moves the rest up by 4 + 1 minutes, so the entry at 20 to 24 is stored as
    // 15 to 19, and its position changes from 2 to 1.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id AND fldPosition "
              "= 1 AND fldFilterString = 'MT=2' AND fldStartTime = 15 AND fldEndTime = 19",
              {{":id", clock}}),
        1);
    // Two rows in total show that saving replaces the stored entries; adding to them would leave
    // five.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id",
                    {{":id", clock}}),
              2);
    const auto title = [&](qint64 id) {
        return db::scalar(db(), "SELECT title FROM Blocks_Schedule WHERE AUID = :id", {{":id", id}})
            ->toString();
    };
    EXPECT_EQ(title(mine), "Clock: Breakfast (-)");
    EXPECT_EQ(title(notMine), "old");
    EXPECT_EQ(title(longer), "old");

    // A save failing half-way keeps the stored clock, and OK keeps the window open.
    w->show();
    // The trigger lets the first entry in and refuses the second, so the save fails with part of
    // its work done. ABORT undoes the failing statement alone; the rest comes back only if the
    // save takes back its whole transaction.
    exec(
        "CREATE TRIGGER fail_entry BEFORE INSERT ON Clocks_Schedule WHEN NEW.fldPosition = 2 "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    w->txtClockTitle->setText("Lunch");
    w->cmdOK->click();
    EXPECT_TRUE(w->isVisible());
    // The unsaved state stays in the window, so the user can try again.
    EXPECT_EQ(w->entryCount(), 2);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("@SaveClock")) << errors[0].toStdString();
    EXPECT_EQ(db::scalar(db(), "SELECT ClockTitle FROM Clocks_Names WHERE ClockID = :id",
                         {{":id", clock}})
                  ->toString(),
              "Breakfast");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id",
                    {{":id", clock}}),
              2);
    EXPECT_EQ(title(mine), "Clock: Breakfast (-)");
    // Removed so that the next refusal is due to the deleted clock and not to the trigger.
    exec("DROP TRIGGER fail_entry");

    // A clock deleted meanwhile elsewhere: reported, no orphan entries.
    exec("DELETE FROM Clocks_Schedule WHERE fldClockRefNumber = :id", {{":id", clock}});
    exec("DELETE FROM Clocks_Names WHERE ClockID = :id", {{":id", clock}});
    // The window still holds two entries, which would be stored under an identifier no clock has
    // if the save did not notice that the clock's row is gone.
    EXPECT_FALSE(w->SaveClock());
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id",
                    {{":id", clock}}),
              0);

    // An empty title keeps the window open, OK and close box alike.
    w->GetClock(qint32(other));
    w->txtClockTitle->clear();
    boxes.clear();
    w->cmdOK->click();
    // A close by the window system arrives as a spontaneous event, and the flag has to be set by
    // hand. notify is called directly because sendEvent would clear the flag again.
    QCloseEvent closeBox;
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    QApplication::instance()->notify(w, &closeBox);
    // One message from OK and one from the close box.
    EXPECT_EQ(boxes, (QStringList{"<NoClockTitle>", "<NoClockTitle>"}));
    EXPECT_TRUE(w->isVisible());
}

// Checks the search boxes, the category lists, the option buttons that follow them and the preview
// window, all against the seeded rows.
TEST_F(ClockEditorTest, PickersFindTheirItems) {
    frmBlocks_Clocks* w = editor();
    struct Search {
        QLineEdit* box;
        QPushButton* button;
        ui::DataGrid* grid;
        const char* text;
        int expected;
    };
    // An empty text lists everything. "So*3" finds titles with a 3 somewhere after "So": 03, 13,
    // 23 and the ten from 30 to 39, which makes 13. "o'n" finds O'Neil in spite of the capitals.
    for (const Search& s :
         {Search{w->txtFindSpecificSong, w->cmdFindSpecificSong, w->gridSongs, "", 41},
          Search{w->txtFindSpecificSong, w->cmdFindSpecificSong, w->gridSongs, "So*3", 13},
          Search{w->txtFindSpecificSong, w->cmdFindSpecificSong, w->gridSongs, "It's", 1},
          Search{w->txtFindSpecificArtist, w->cmdFindSpecificArtist, w->gridArtists, "Κώσ", 1},
          Search{w->txtFindSpecificArtist, w->cmdFindSpecificArtist, w->gridArtists, "o'n", 1},
          Search{w->txtFindSpecificArtist, w->cmdFindSpecificArtist, w->gridArtists, "", 3}}) {
        SCOPED_TRACE(s.text);
        s.box->setText(QString::fromUtf8(s.text));
        s.button->click();
        EXPECT_EQ(s.grid->rowCount(), s.expected);
    }
    EXPECT_EQ(column(w->gridArtists, 1), (QStringList{"Anna Bell", "No Artist", "O'Neil Κώστας"}));
    // The hidden fourth column holds the song identifier, which pickRow uses to find a song, so
    // its place must not change.
    EXPECT_FALSE(w->gridSongs->isColumnVisible(4));
    EXPECT_EQ(w->gridSongs->columnCaption(3), "Sec");

    // Categories by name between "|"; inactive elements never listed.
    EXPECT_EQ(column(w->gridJingles, 1), (QStringList{"Night ID", "Station ID"}));
    pick(w->cboJinCategoriesForList, "IDs");
    EXPECT_EQ(column(w->gridJingles, 1), QStringList{"Station ID"});
    EXPECT_TRUE(w->optJingleCat->isChecked());
    w->gridJingles->setCurrentPosition(1, 1);
    // The signal is sent by hand because a click, unlike choosing a category, has to switch the
    // panel from the category option to the specific jingle.
    emit w->gridJingles->clicked(1, 1);
    EXPECT_TRUE(w->optSpecificJingle->isChecked());
    pick(w->cboSpecificSweeper, "Fast");
    EXPECT_EQ(column(w->grdSpecificSweeper, 1), QStringList{"Whoosh"});
    // The voice track's identifier is the fourth column with or without a voice chosen.
    EXPECT_EQ(w->grdSpecificVoice->value(1, 4).toLongLong(), voiceTrack);
    pick(w->cboSpecificVoice, "Maria");
    EXPECT_EQ(w->grdSpecificVoice->value(1, 4).toLongLong(), voiceTrack);
    EXPECT_EQ(w->grdSpecificVoice->value(1, 2).toString(), "Maria");
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());

    // The preview list shows the panel's songs whatever page is shown.
    pick(w->cboDating, "1990");
    pick(w->cboDating2, "1999");
    w->tabGeneral->setCurrentIndex(3);
    QStringList previewed;
    // Set before the button is clicked, as the click returns once the preview is closed. The
    // titles are copied inside the handler, while the window and its grid are there to read.
    whenShownClock<frmBlocks_PreviewSongs>([&](frmBlocks_PreviewSongs* p) {
        previewed = column(p->gridPreviewSongs, 2);
        EXPECT_EQ(p->gridPreviewSongs->columnCaption(1), "<Artist>");
        p->cmdOK->click();
    });
    w->cmdPreviewSongs->click();
    EXPECT_EQ(previewed.size(), 10);
    // The years 1990 to 1999 are songs 20 to 29; the odd ones are Anna's, so her first is 21.
    EXPECT_EQ(previewed.first(), "Song 21") << "by artist: Anna Bell first";
    w->cmdReset->click();
    pick(w->cboBPM1, "120");
    pick(w->cboBPM2, "125");
    pick(w->cboProperties, "Summer");
    whenShownClock<frmBlocks_PreviewSongs>([&](frmBlocks_PreviewSongs* p) {
        previewed = column(p->gridPreviewSongs, 2);
        p->cmdOK->click();
    });
    w->cmdPreviewSongs->click();
    // Tempo 120 to 125 leaves songs 20 to 25, and Summer is on 20 and 25. Song 25 is Anna's and
    // comes before O'Neil's 20.
    EXPECT_EQ(previewed, (QStringList{"Song 25", "Song 20"}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Goes from the day plan to the clock editor and back, checking what is handed over: the clock's
// identifier on the way in, and the new title, entry and current row on the way out.
TEST_F(ClockEditorTest, TheDayPlanEditorOpensTheClockAndGetsItBack) {
    // SetUp cleared the jumps, so the screens must be installed again before ShellJumps can open
    // one by name.
    InstallSchedulingScreens();
    // Times are fractions of a day: this zone runs from 0:00 to 5:59, and the next from 6:00 to
    // 11:59. Both use the same clock.
    insert("Blocks_Schedule", {{"position", 1},
                               {"title", "zone"},
                               {"TimeStart", 0.0},
                               {"TimeEnd", 359.0 / 1440},
                               {"DayRef", 2},
                               {"DateRef", 0},
                               {"EntryType", 1},
                               {"FilterString", "CL=" + QString::number(clock)}});
    insert("Blocks_Schedule", {{"position", 2},
                               {"title", "zone 2"},
                               {"TimeStart", 360.0 / 1440},
                               {"TimeEnd", 719.0 / 1440},
                               {"DayRef", 2},
                               {"DateRef", 0},
                               {"EntryType", 1},
                               {"FilterString", "CL=" + QString::number(clock)}});
    ASSERT_TRUE(ShellJumps::open("frmBlocks"));
    frmBlocks* plans = frmBlocks::instance();
    ASSERT_TRUE(frmBlocks_Clocks::loaded()) << "loaded hidden with the day-plan editor";
    EXPECT_FALSE(editor()->isVisible());
    // The second row is chosen, not the first, so that the check after the return shows the
    // position was kept and not merely reset.
    plans->grdSchedule->setCurrentPosition(2, 2);
    plans->grdSchedule_DblClick();
    EXPECT_FALSE(plans->isVisible());
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->CurrentClockID, clock);
    editor()->txtClockTitle->setText("Drive");
    editor()->tabGeneral->setCurrentIndex(1);
    editor()->cmdAdd->click();
    for (const QSize size : {QSize(850, 650), QSize(1280, 1024)}) {
        editor()->resize(size);
        QApplication::processEvents();
        // Pictures are saved only when the environment variable names a folder; the check on the
        // OK button runs either way.
        if (const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR"); !dir.isEmpty())
            editor()->grab().save(dir + QString("/frmBlocks_Clocks-%1.png").arg(size.width()));
        EXPECT_TRUE(editor()->rect().contains(editor()->cmdOK->geometry()));
    }
    editor()->cmdOK->click();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(plans->isVisible());
    EXPECT_EQ(plans->grdSchedule->currentPosition(), 2);
    // The zone's title follows the saved clock although the day plan was hidden meanwhile, so it
    // has been brought up to date on the return.
    EXPECT_EQ(plans->zoneText(2, frmBlocks::kTitle), "Clock: Drive (weekdays)");
    EXPECT_GT(plans->gr_Clocks->findRow(2, QString("Drive")), 0);
    // The clock began without entries, so the one row with JC=0 is the jingle added above, stored
    // by OK.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks_Schedule WHERE fldClockRefNumber = :id AND "
                    "fldFilterString = 'JC=0'",
                    {{":id", clock}}),
              1);
}

}  // namespace
