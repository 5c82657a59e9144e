// The rotation settings window offscreen: its settings in the test's settings store and the
// station's LocalProperties.dat, read back from there; the randomize pass over seeded songs in
// a copy of the shipped main database, its boxes answered by the message presenter.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QSet>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <deque>
#include <random>

#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/RetrievalFixture.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulingInstall.h"
#include "scheduling/frmSongs_RotationRules.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_PleaseWait.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Joined straight onto RegistryRootKey(), which SetUp sets without a trailing separator, so the
// leading backslash is part of the path.
const QString kSection = "\\General Properties";

// Gives each test empty settings, default properties and scripted message boxes. The windows are
// single instances reached through instance(), so whatever a test leaves open has to be torn down
// here or the next test would start with it.
class RotationRulesTest : public test::RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        test::TestEnvironment::clearSettings();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\ROTATION");
        // RefreshClock is a global outside GenProperties and LocalProperties, so it is reset by
        // hand here and again in TearDown.
        RefreshClock = 0;
        setGeneralDefaults(GenProperties);  // the skin of a new installation
        GenProperties.SuppressErrors = 0;
        // Each text is registered as its own key in angle brackets, so expectations such as
        // "<msgRandomizeSure>" name the message and do not depend on a language.
        for (const char* key : {"msgSelPriorityLeast", "msgSelPriorityLeastBr", "msgSelPriorityBoth",
                                "msgOnlyClockChanges", "msgEveryTopOfHour", "msgEveryHalfHour",
                                "msgRandomizeSure", "msgClearHistory", "msgRandomizeCompleted",
                                "msgErrorRandomizingSongs"})
            LanguageDictionary::instance().add(key, bracket(key));
        // Stands in for the modal boxes. Every text is recorded in the order shown. A box without
        // Yes and No gets OK and uses up no answer; a Yes/No box takes the next scripted answer,
        // or No once the queue is empty, so an unplanned question is never confirmed.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            if (r.buttons != MsgButtons::YesNo) return kMsgOk;
            if (answers.empty()) return kMsgNo;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        ShellJumps::clear();
    }
    // Pending events run first, while the windows they are meant for still exist, and the windows
    // go before the presenter and the settings they may use. Each loaded() check matters because
    // instance() creates the window when there is none.
    void TearDown() override {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (frmSongs_RotationRules::loaded()) delete frmSongs_RotationRules::instance();
        if (frmGen_ControlPanel::loaded()) delete frmGen_ControlPanel::instance();
        if (frmGen_PleaseWait::loaded()) delete frmGen_PleaseWait::instance();
        if (frmWait_Alone::loaded()) delete frmWait_Alone::instance();
        // processEvents does not reliably carry out deleteLater requests, so they are delivered
        // explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setRandomSource({});
        ShellJumps::clear();
        // The presenter captures this fixture, so it must not outlive it.
        setMessageBoxPresenter({});
        RefreshClock = 0;
        test::TestEnvironment::clearSettings();
        RetrievalFixture::TearDown();
    }

    frmSongs_RotationRules* rules() { return frmSongs_RotationRules::instance(); }
    QString settingsFile() {
        return test::TestEnvironment::configHome() + "/Brivon Tessaron/Settings.ini";
    }
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Reads one value from the store, bypassing the window and the records in memory. The
    // "<absent>" default tells a missing value from one stored empty.
    QString stored(const QString& name) {
        return SettingsRegistry().GetValue(RegistryRootKey() + kSection, name, "<absent>").toString();
    }
    // The window gone after leaving, and how often the control panel was shown meanwhile.
    int panelShows() { return m_panelShows; }
    // The panel is hidden first because a widget that is already visible gets no new Show event.
    // Hiding before the count is zeroed leaves later shows as the ones counted. Tests must hide
    // the panel again after each one they expect.
    void watchPanel() {
        frmGen_ControlPanel::instance()->hide();
        m_panelShows = 0;
        frmGen_ControlPanel::instance()->installEventFilter(&m_watcher);
    }
    // Forgets the records in memory and reads what is stored.
    void reload() {
        // Both memory copies are spoilt before loading. The 9 matches no value the tests expect,
        // so a RefreshClock that is not read back shows up as a failure instead of passing on the
        // old value.
        LocalProperties = LocalPropertiesRecord{};
        RefreshClock = 9;
        ASSERT_TRUE(LoadProperties());
    }
    // Carries out the deletion a closed window has requested, so that the next rules() builds a
    // new window from the stored values. A failed ASSERT here leaves this helper, not the calling
    // test.
    void unloadRules() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(frmSongs_RotationRules::loaded());
    }
    // Counts Show events through a pointer to the fixture's counter. Returning false lets the
    // event go on to the panel, which therefore behaves as usual.
    struct Watcher : QObject {
        int* shows;
        explicit Watcher(int* s) : shows(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) ++*shows;
            return false;
        }
    };

    QStringList boxes;
    // Answers for coming Yes/No boxes, taken from the front.
    std::deque<int> answers;
    int m_panelShows = 0;
    Watcher m_watcher{&m_panelShows};
};

TEST_F(RotationRulesTest, AFreshInstallationShowsTheDefaults) {
    InstallSchedulingScreens();
    // SetUp cleared the jumps, so this name opens a window only because the install call above
    // registered it.
    ASSERT_TRUE(ShellJumps::open("frmSongs_RotationRules"));
    EXPECT_TRUE(rules()->isVisible());
    EXPECT_EQ(rules()->cboSongSelectionAlgorithm->currentText(), "<msgSelPriorityLeast>");
    EXPECT_EQ(rules()->cboSongSelectionAlgorithm->count(), 3);
    EXPECT_EQ(rules()->cboResetClockTracks->currentText(), "<msgOnlyClockChanges>");
    EXPECT_EQ(rules()->txtArtistBlockingMin->text(), "15");
    EXPECT_EQ(rules()->txtTracksHighLight->text(), "120");
    EXPECT_FALSE(rules()->chkDeleteJingleAfterFC->isChecked());
    EXPECT_FALSE(rules()->chkDoNotLetUsersRepeat->isChecked());
    // The artist minutes can be changed with the arrows alone, while the song minutes can also be
    // typed.
    EXPECT_TRUE(rules()->txtArtistBlockingMin->isReadOnly());
    EXPECT_FALSE(rules()->txtTracksHighLight->isReadOnly());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(rules()->minimumSize(), rules()->maximumSize());
    // Child geometry is in the parent's coordinates, as is rect(), so the two compare directly.
    // Only direct children are taken, since deeper ones are placed relative to another widget.
    for (QWidget* child : rules()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(rules()->rect().contains(child->geometry())) << child->objectName().toStdString();
    QApplication::processEvents();
    // Saves a picture for viewing when the variable names a directory; nothing is compared with
    // it.
    if (const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR"); !dir.isEmpty())
        rules()->grab().save(dir + "/frmSongs_RotationRules.png");
}

// The cases run in order on one store and build on each other: "abc" expects the 13 stored by the
// case before it, and the jingle case clears the box that "abc" ticked. Reordering them breaks
// these expectations.
TEST_F(RotationRulesTest, EachSettingIsStoredAndReadBack) {
    struct Case {
        const char* name;
        std::function<void(frmSongs_RotationRules*)> change;
        std::function<void()> check;  // after OK, on the stored values
        std::function<void(frmSongs_RotationRules*)> shown;  // in the window opened afresh
    };
    // The check lambdas look at memory after reload() or at the store itself, so both show what
    // was stored, not what the window held.
    const Case cases[] = {
        {"algorithm",
         [](auto* w) { w->cboSongSelectionAlgorithm->setCurrentIndex(2); },
         [&] { EXPECT_EQ(stored("Song Selection Algorithm"), "2"); },
         [](auto* w) { EXPECT_EQ(w->cboSongSelectionAlgorithm->currentIndex(), 2); }},
        {"clock-track reset",
         [](auto* w) { w->cboResetClockTracks->setCurrentIndex(1); },
         [&] {
             // Checks the global that loading filled as well as the raw registry value behind it.
             EXPECT_EQ(RefreshClock, 1);
             EXPECT_EQ(SettingsRegistry().GetValue(RegistryRootKey() + kSection, "RefreshClock").toInt(), 1);
         },
         [](auto* w) { EXPECT_EQ(w->cboResetClockTracks->currentIndex(), 1); }},
        {"artist minutes by the arrows",
         [](auto* w) { w->updArtistBlocking->stepBy(5); },
         [] { EXPECT_EQ(LocalProperties.ArtistBlockingMinutes(), 20); },
         [](auto* w) { EXPECT_EQ(w->txtArtistBlockingMin->text(), "20"); }},
        {"song minutes 12.6 stores 13",
         [](auto* w) { w->txtTracksHighLight->setText("12.6"); },
         [] { EXPECT_EQ(LocalProperties.SongBlockingMinutes(), 13); },
         [](auto* w) { EXPECT_EQ(w->txtTracksHighLight->text(), "13"); }},
        {"song minutes abc keep the old value",
         [](auto* w) {
             // A valid change goes along with the invalid number, to show that the bad text does
             // not stop the other settings from being stored.
             w->txtTracksHighLight->setText("abc");
             w->chkDeleteJingleAfterFC->setChecked(true);
         },
         [] {
             EXPECT_EQ(LocalProperties.SongBlockingMinutes(), 13);
             EXPECT_EQ(LocalProperties.DeleteJingleAfterForceClock(), 1) << "the rest is stored";
         },
         [](auto* w) { EXPECT_EQ(w->txtTracksHighLight->text(), "13"); }},
        {"typed song minutes are not held to the arrows' range",
         [](auto* w) { w->txtTracksHighLight->setText("5000"); },
         [] { EXPECT_EQ(LocalProperties.SongBlockingMinutes(), 5000); },
         [](auto* w) { EXPECT_EQ(w->txtTracksHighLight->text(), "5000"); }},
        {"jingle after a forced clock",
         [](auto* w) { w->chkDeleteJingleAfterFC->setChecked(false); },
         [] { EXPECT_EQ(LocalProperties.DeleteJingleAfterForceClock(), 0); },
         [](auto* w) { EXPECT_FALSE(w->chkDeleteJingleAfterFC->isChecked()); }},
        {"presenters may not repeat",
         [](auto* w) { w->chkDoNotLetUsersRepeat->setChecked(true); },
         [&] { EXPECT_EQ(stored("User Selection Restrict"), "1"); },
         [](auto* w) { EXPECT_TRUE(w->chkDoNotLetUsersRepeat->isChecked()); }},
    };
    watchPanel();
    // Each round changes the window, presses OK, lets the window be deleted, reloads the records
    // and then compares. The window built for the last step stays open and is the one the next
    // case changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules()->show();
        c.change(rules());
        rules()->cmdOK->click();
        unloadRules();
        reload();
        c.check();
        EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
        // Without this the panel would stay visible, and the next case would neither prove nor
        // count a new show.
        frmGen_ControlPanel::instance()->hide();
        c.shown(rules());
    }
    // One show for each OK, no more and no fewer.
    EXPECT_EQ(panelShows(), int(std::size(cases)));
    // The store's own file holds the registry values.
    const QByteArray ini = fileBytes(settingsFile());
    // The store writes a space as %20. The closing line end pins the whole value, so 2 does not
    // also match 20.
    EXPECT_TRUE(ini.contains("General%20Properties\\Song%20Selection%20Algorithm=2\n"))
        << ini.constData();
    EXPECT_TRUE(ini.contains("General%20Properties\\User%20Selection%20Restrict=1\n"));
    EXPECT_TRUE(ini.contains("General%20Properties\\RefreshClock=1\n"));

    // A stored choice outside 0-2 leaves its list unselected, and OK keeps it.
    SettingsRegistry().SetValue(RegistryRootKey() + kSection, "Song Selection Algorithm", "7");
    // This window was built before the 7 was stored and still holds the old choice, so it is
    // closed without saving and a new one reads the 7.
    rules()->cmdCancel->click();
    unloadRules();
    EXPECT_EQ(rules()->cboSongSelectionAlgorithm->currentIndex(), -1);
    rules()->cmdOK->click();
    // With nothing selected the index is -1; OK must leave the stored 7 alone and not write that
    // index over it.
    EXPECT_EQ(stored("Song Selection Algorithm"), "7");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A step count is multiplied by the arrows' increment and the result held to the range. Song
// minutes from 3598 by 2 steps of 3 would be 3604 and stop at 3600; artist minutes from 7195 by 30
// would be 7225 and stop at 7200.
TEST_F(RotationRulesTest, TheArrowsKeepToTheirStepsAndRanges) {
    struct Case {
        const char* name;
        ui::UpDown* arrows;
        QLineEdit* box;
        int start, steps;
        const char* shown;
    };
    // The cases hold raw pointers into this one window, so it must stay open until the loop ends.
    frmSongs_RotationRules* w = rules();
    const Case cases[] = {
        {"song minutes step by 3", w->updTracksHighLight, w->txtTracksHighLight, 120, 1, "123"},
        {"song minutes stop at 1", w->updTracksHighLight, w->txtTracksHighLight, 120, -1000, "1"},
        {"song minutes stop at 3600", w->updTracksHighLight, w->txtTracksHighLight, 3598, 2, "3600"},
        {"artist minutes step by 1", w->updArtistBlocking, w->txtArtistBlockingMin, 15, 2, "17"},
        {"artist minutes stop at 0", w->updArtistBlocking, w->txtArtistBlockingMin, 15, -100, "0"},
        {"artist minutes stop at 7200", w->updArtistBlocking, w->txtArtistBlockingMin, 7195, 30, "7200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arrows count on from the text in the box, so setting the text sets the starting
        // value.
        c.box->setText(QString::number(c.start));
        c.arrows->stepBy(c.steps);
        EXPECT_EQ(c.box->text(), c.shown);
    }
}

TEST_F(RotationRulesTest, CancelAndTheCloseBoxChangeNothing) {
    SettingsRegistry().SetValue(RegistryRootKey() + kSection, "Song Selection Algorithm", "1");
    // Writes LocalProperties.dat before the snapshot is taken, so there is a file to compare.
    ASSERT_TRUE(SaveProperties());
    const QByteArray ini = fileBytes(settingsFile());
    const QByteArray local = fileBytes(LocalPropertiesFile());
    ASSERT_NE(local, "<none>");
    watchPanel();
    for (const char* way : {"Cancel", "close box"}) {
        SCOPED_TRACE(way);
        frmSongs_RotationRules* w = rules();
        w->show();
        // Every setting is moved away from its stored value, so that saving any of them would
        // alter a file or RefreshClock.
        w->cboSongSelectionAlgorithm->setCurrentIndex(2);
        w->cboResetClockTracks->setCurrentIndex(2);
        w->updArtistBlocking->stepBy(10);
        w->txtTracksHighLight->setText("300");
        w->chkDeleteJingleAfterFC->setChecked(true);
        w->chkDoNotLetUsersRepeat->setChecked(true);
        if (QByteArray(way) == "Cancel") {
            w->cmdCancel->click();
        } else {
            QCloseEvent event;
            // The title bar's close box sends a spontaneous event, while close() from code does
            // not, and the window treats them differently. notify is called directly because
            // sendEvent would clear the flag.
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(w, &event);
        }
        unloadRules();
        EXPECT_EQ(fileBytes(settingsFile()), ini);
        EXPECT_EQ(fileBytes(LocalPropertiesFile()), local);
        EXPECT_EQ(RefreshClock, 0);
        // Both ways of leaving bring the control panel back exactly once.
        EXPECT_EQ(panelShows(), 1);
        frmGen_ControlPanel::instance()->hide();
        m_panelShows = 0;
    }
    // The program ending closes it without the control panel.
    rules()->show();
    // A close from code is not spontaneous, so it must leave the panel hidden.
    rules()->close();
    EXPECT_EQ(panelShows(), 0);
}

// Adds seeded songs, a repeatable random source and a poll that watches the pass from inside its
// own event processing.
class RandomizeTest : public RotationRulesTest {
protected:
    // Gives the songs priorities 1 to 9 in turn (song 0 gets 1, song 8 gets 9, song 9 gets 1
    // again) and dates and vote counts the pass cannot produce, so an untouched row is
    // recognizable. Five history rows follow.
    void seedSongs(int n) {
        // One transaction for all rows spares a commit for each song.
        db::Transaction t(db());
        for (int i = 0; i < n; ++i)
            addSong({{"fldTitle", QString("Song %1").arg(i)},
                     {"fldPriority", i % 9 + 1},
                     {"fldLastBroadcast", 46000.5},
                     {"fldNextAvailable", 46001.0},
                     {"fldVoteCount", 99},
                     {"fldPLNextAvailable", 46002.0},
                     {"fldPLVoteCount", 98}});
        ASSERT_TRUE(t.commit());
        for (int i = 0; i < 5; ++i)
            insert("snMusicBroadcasts", {{"SongID", 1}, {"fldDateTime", 46000.0 + i}});
    }
    void seed(unsigned s) {
        // The generator is shared, so copies of the source function continue one sequence; a
        // generator held by value would repeat its numbers in each copy.
        auto gen = std::make_shared<std::mt19937>(s);
        Scheduler::setRandomSource(
            [gen] { return std::uniform_real_distribution<double>(0.0, 1.0)(*gen); });
    }
    // Records the wait box's label each time the pass lets events run.
    void recordLabels() {
        // A zero interval fires whenever events are processed, which the pass does while it works.
        // The window owns the timer, so it must exist first and the polling ends with it.
        auto* poll = new QTimer(rules());
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, [this] {
            // loaded() comes first so that the poll does not create the wait box itself.
            if (!frmGen_PleaseWait::loaded() || !frmGen_PleaseWait::instance()->isVisible()) return;
            const QString text = frmGen_PleaseWait::instance()->MainLabel->text();
            // A label is noted when it differs from the last one, so the list's size counts label
            // changes, not timer ticks.
            if (labels.isEmpty() || labels.last() != text) labels << text;
            disabledMeanwhile = disabledMeanwhile || !rules()->isEnabled();
            // Keeps the highest number of indexes seen during the writing. A final 0 means none
            // was present at any of these polls.
            if (text.contains('/'))  // the rows are being written
                indexesDuringPass = qMax(indexesDuringPass, int(rotationIndexes().size()));
        });
        poll->start();
    }
    // Columns 0 to 2 are the dates, 3 and 4 the vote counts and 5 the priority. The order by AUID
    // lets the results of two passes be compared row by row.
    QList<QVariantList> songRows() {
        db::Query q(db(),
                    "SELECT fldLastBroadcast, fldNextAvailable, fldPLNextAvailable, fldVoteCount, "
                    "fldPLVoteCount, fldPriority FROM snDatabase ORDER BY AUID");
        EXPECT_TRUE(q.exec());
        QList<QVariantList> rows;
        while (q.next())
            rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
        return rows;
    }
    // The rotation columns' indexes as the database stores them (the pass rebuilds them).
    QStringList rotationIndexes() {
        // Includes the full definition, so an index rebuilt under the same name but over other
        // columns would be noticed. The NextAvailable pattern also matches fldPLNextAvailable.
        db::Query q(db(),
                    "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND "
                    "tbl_name = 'snDatabase' AND (sql LIKE '%fldLastBroadcast%' OR sql LIKE "
                    "'%NextAvailable%') ORDER BY name");
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    QStringList labels;
    bool disabledMeanwhile = false;
    int indexesDuringPass = 0;
};

TEST_F(RandomizeTest, EverySongLooksNeverPlayedInARandomOrder) {
    seedSongs(1350);
    const QStringList indexes = rotationIndexes();
    // Makes sure there are indexes to set aside; with none, the later comparisons would pass
    // without testing anything.
    ASSERT_EQ(indexes.size(), 3);
    seed(7);
    rules()->show();
    recordLabels();
    // Yes starts the pass, No keeps the broadcast history.
    answers = {kMsgYes, kMsgNo};
    rules()->cmdForgetBroadcasts->click();
    EXPECT_EQ(boxes, (QStringList{"<msgRandomizeSure>", "<msgClearHistory>", "<msgRandomizeCompleted>"}));
    const double first = 2.0;               // 1900-01-01 00:00
    const double last = 2.0 + 1023 / 1440.0;  // 1900-01-01 17:03
    QSet<int> minutes;
    const auto rows = songRows();
    ASSERT_EQ(rows.size(), 1350);
    for (const QVariantList& r : rows) {
        for (int c = 0; c < 3; ++c) {
            const double v = r[c].toDouble();
            ASSERT_GE(v, first);
            ASSERT_LE(v, last + 1e-9);
            // Turns the day fraction back into minutes: 2.5 gives 0.5 * 1440 = 720, which is noon.
            // The tolerance allows for minutes that have no exact binary fraction.
            const double m = (v - first) * 1440;
            ASSERT_NEAR(m, std::round(m), 1e-6) << "whole minutes";
            minutes << int(std::round(m));
        }
        // Both vote counts must equal the song's own priority, replacing the seeded 99 and 98.
        EXPECT_EQ(r[3], r[5]);
        EXPECT_EQ(r[4], r[5]);
    }
    // One uniform draw for each of 1350 songs would reach about 750 different minutes, three
    // separate draws about 1000, so 900 tells a shared date from separately drawn ones.
    EXPECT_GT(minutes.size(), 900) << "spread over the first 1024 minutes";
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 5) << "history kept on No";
    EXPECT_TRUE(labels.contains("<Song> 20/1350")) << labels.join(", ").toStdString();
    // 1350 songs and 135 labels make one label change for every ten songs.
    EXPECT_EQ(labels.size(), 135);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(rules()->isEnabled());
    EXPECT_EQ(indexesDuringPass, 0) << "the rotation indexes are set aside while the rows change";
    EXPECT_EQ(rotationIndexes(), indexes) << "the indexes set aside for the pass are back";
    EXPECT_FALSE(frmGen_PleaseWait::loaded() && frmGen_PleaseWait::instance()->isVisible());

    // The same seed gives the same rotation: the pass draws from the scheduler's source.
    exec("UPDATE snDatabase SET fldLastBroadcast = 46000");
    // Restarts the sequence from the beginning. The dates were overwritten just before, so equal
    // rows prove that the second pass wrote them again.
    seed(7);
    answers = {kMsgYes, kMsgYes};
    rules()->cmdForgetBroadcasts->click();
    EXPECT_EQ(songRows(), rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 0) << "history emptied on Yes";
}

// The four parts share one database, so the later ones find the history row and the songs left by
// the earlier ones.
TEST_F(RandomizeTest, NoNoAnEmptyTableAndAFailureHalfWay) {
    // No to the first question: nothing happens.
    answers = {kMsgNo};
    rules()->cmdForgetBroadcasts->click();
    // After No there is no second question and no closing message.
    EXPECT_EQ(boxes, QStringList{"<msgRandomizeSure>"});

    // An empty songs table still gets the history question, then completes.
    boxes.clear();
    rules()->show();
    recordLabels();
    insert("snMusicBroadcasts", {{"SongID", 1}, {"fldDateTime", 46000.0}});
    answers = {kMsgYes, kMsgNo};
    rules()->cmdForgetBroadcasts->click();
    EXPECT_EQ(boxes, (QStringList{"<msgRandomizeSure>", "<msgClearHistory>", "<msgRandomizeCompleted>"}));
    // Progress labels contain a slash, so an empty table must produce none; a label without one is
    // allowed.
    EXPECT_TRUE(labels.isEmpty() || !labels.join("").contains("/")) << "no label update";
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);

    // A failure at the 1200th song: the songs written before it keep their new values, the rest
    // stay as they were.
    seedSongs(1350);
    // OFFSET counts from zero, so 1199 picks the 1200th song.
    const auto fail = db::scalar(db(), "SELECT AUID FROM snDatabase ORDER BY AUID LIMIT 1 OFFSET 1199");
    ASSERT_TRUE(fail.has_value());
    // ABORT undoes the failing statement alone and leaves the transaction open, so the 1199
    // updates before it can still be committed.
    exec("CREATE TRIGGER fail_song BEFORE UPDATE ON snDatabase WHEN OLD.AUID = " +
         fail->toString() + " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    seed(3);
    boxes.clear();
    answers = {kMsgYes, kMsgYes};
    rules()->cmdForgetBroadcasts->click();
    EXPECT_EQ(boxes, (QStringList{"<msgRandomizeSure>", "<msgClearHistory>",
                                  "<msgErrorRandomizingSongs>"}));
    // New dates stay below 2.72 and old ones are 46000.5, so the limit of 3 separates them: 1199
    // written and 151 untouched make 1350.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldLastBroadcast < 3"), 1199);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldLastBroadcast = 46000.5"), 151);
    // The history was emptied as answered, although the pass itself failed: one row from the
    // second part and five from seedSongs are gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 0);
    // The window is usable again after a failure too.
    EXPECT_TRUE(rules()->isEnabled());
    EXPECT_TRUE(takeErrors().isEmpty()) << "the pass reports no error text";
    EXPECT_EQ(rotationIndexes().size(), 3) << "a failed pass still rebuilds the indexes";

    // An index a pass that never ended left missing is built again by the next one.
    exec("DROP TRIGGER fail_song");
    // Leaves two of the three indexes, the state after an interrupted pass. The trigger had to go
    // first, or this pass would fail at the same song.
    exec("DROP INDEX idx_snDatabase_fldNextAvailable");
    answers = {kMsgYes, kMsgNo};
    rules()->cmdForgetBroadcasts->click();
    // Three again means the pass does not merely restore the indexes it found at its start.
    EXPECT_EQ(rotationIndexes().size(), 3);
}

}  // namespace
