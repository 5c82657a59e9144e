// The reset window on a copy of the shipped main database, offscreen, its questions answered by
// the test's message box presenter.
#include <QApplication>
#include <functional>
#include <memory>

#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "import/frmDeleteAll.h"
#include "onair/engine/OnAirServices.h"
#include "platform/db/Connection.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/StockSqlite.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// Opens the reset window through the shell's jump table, ticks areas, and checks the result by
// counting rows in the database, by the texts of the message boxes and by the errors taken from
// the fixture. SetUp puts a recording presenter in place of the real boxes and a counter in place
// of the event window's refresh. Both reach into this object, so TearDown detaches them before the
// fixture goes. A test sets m_answer before the reset asks its question, and seeds rows before it
// opens the window.
class ResetWindowTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // These keys resolve to their own name in angle brackets, so an expected "<Songs>" proves
        // the text came from the dictionary and not from a literal.
        for (const char* key : {"SureToDeleteAll", "DeleteSuccess", "msgResetFailedAreas",
                                "lblSelectCategories", "Songs", "Commercials", "SelectAll",
                                "cmdPlaylistsDatabase"})
            LanguageDictionary::instance().add(key, bracket(key));
        // A box with just an OK button gets OK whatever m_answer holds; m_answer decides the
        // others. With kMsgNo the question is therefore refused, while a closing notice could
        // still be acknowledged. Texts are kept in the order shown.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : m_answer;
        });
        // The whole events struct is saved before one callback in it is replaced, so TearDown can
        // put back the others too.
        m_events = onair::onAirServices().events;
        onair::onAirServices().events.RefreshEventWindow = [this] { ++m_refreshes; };
        InstallAudioImport();
    }
    // The order matters: the presenter goes first because it captures this object, and the saved
    // events are put back after the services are reset, since the reset would wipe them. Windows
    // are deleted before the fixture's own TearDown.
    void TearDown() override {
        setMessageBoxPresenter({});
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        onair::onAirServices() = onair::OnAirServices{};
        onair::onAirServices().events = m_events;
        test::deleteTopLevelWindows(test::isProgramWindow);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFixture::TearDown();
    }
    qint64 rows(const QString& table) { return count("SELECT COUNT(*) FROM " + table); }
    // Adds one row to each of five tables. Type 2 in Elements_List is the Jingles area, as the
    // areas table of the fault test shows.
    void seed() {
        for (const char* table : {"snDatabase", "Playlists_Titles", "Playlists_Data", "Com_List"})
            exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        insert("Elements_List", {{"fldElementType", 2}});
    }
    frmDeleteAll* opened() {
        EXPECT_TRUE(ShellJumps::open("frmDeleteAll"));
        EXPECT_TRUE(frmDeleteAll::loaded());
        frmDeleteAll* w = frmDeleteAll::instance();
        EXPECT_TRUE(w->isVisible());
        return w;
    }

    QStringList m_boxes;
    int m_answer = kMsgYes;
    int m_refreshes = 0;
    onair::EventSchedulerServices m_events;
};

TEST_F(ResetWindowTest, TickedAreasAreResetInOrderAndTheStudioListIsRebuilt) {
    seed();
    frmDeleteAll* w = opened();
    EXPECT_EQ(w->chkSongs->text(), "<Songs>");
    EXPECT_EQ(w->chkAdds->text(), "<Commercials>");
    w->chkSongs->setChecked(true);
    w->chkPlaylists->setChecked(true);
    w->chkRestoreDefaultDatabase->setChecked(true);
    w->cmdOK->click();
    // Comparing the whole list checks the order as well: the question, then the success, and no
    // third box.
    EXPECT_EQ(m_boxes, (QStringList{"<SureToDeleteAll>", "<DeleteSuccess>"}));
    EXPECT_EQ(rows("snDatabase"), 0);
    EXPECT_EQ(rows("snCat1"), 10);
    EXPECT_EQ(rows("Playlists_Titles"), 0);
    EXPECT_EQ(rows("Playlists_Data"), 0);
    EXPECT_EQ(rows("Com_List"), 1);  // not ticked
    EXPECT_EQ(rows("Elements_List"), 1);
    EXPECT_GE(m_refreshes, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());

    // Without the restore box the categories stay as they are.
    exec("INSERT INTO snCat1 (fldMusicType) VALUES ('Kept')");
    w = opened();
    w->chkRestoreDefaultDatabase->setChecked(false);
    w->cmdOK->click();
    // The ten restored categories plus the one added above: 10 + 1 = 11. A restore would have
    // brought the count back to 10.
    EXPECT_EQ(rows("snCat1"), 11);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ResetWindowTest, NoChangesNothingAndKeepsTheTicks) {
    seed();
    m_answer = kMsgNo;
    frmDeleteAll* w = opened();
    w->chkRestoreDefaultDatabase->setChecked(false);
    w->cmdCheckAll->click();
    // The expected state is the comparison itself: true for every box but the restore box, which
    // cmdCheckAll must leave unticked.
    for (QCheckBox* b : w->findChildren<QCheckBox*>())
        EXPECT_EQ(b->isChecked(), b != w->chkRestoreDefaultDatabase)
            << b->objectName().toStdString();
    w->cmdOK->click();
    EXPECT_EQ(m_boxes, QStringList{"<SureToDeleteAll>"});
    EXPECT_EQ(rows("snDatabase"), 1);
    EXPECT_EQ(rows("Playlists_Titles"), 1);
    EXPECT_FALSE(w->isVisible());
    w = opened();
    EXPECT_TRUE(w->chkPlaylists->isChecked());

    // Cancel closes the window for good; the next opening starts afresh.
    w->cmdCancel->click();
    // The closed window is deleted by a posted event; delivering it here lets loaded() turn false
    // before the next opening.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDeleteAll::loaded());
    EXPECT_FALSE(opened()->chkPlaylists->isChecked());
}

TEST_F(ResetWindowTest, AFailedAreaIsNamedInsteadOfSuccessAndTheOthersRun) {
    seed();
    // An SQLite trigger fires per row, so the row seed() put in Com_List is what makes this area's
    // delete fail. The message raised here must turn up in the logged error.
    ASSERT_TRUE(db().exec("CREATE TRIGGER failing_reset BEFORE DELETE ON Com_List "
                          "BEGIN SELECT RAISE(ABORT, 'locked by another workstation'); END"));
    frmDeleteAll* w = opened();
    w->chkSongs->setChecked(true);
    w->chkAdds->setChecked(true);
    w->chkPlaylists->setChecked(true);
    // Called directly instead of through cmdOK, because its return value lists the captions of the
    // areas that failed.
    const QStringList failed = w->deleteTicked();
    EXPECT_EQ(failed, QStringList{"<Commercials>"});
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[1], "<msgResetFailedAreas>\r\n<Commercials>");
    EXPECT_EQ(rows("snDatabase"), 0);
    EXPECT_EQ(rows("Playlists_Titles"), 0);
    EXPECT_EQ(rows("Com_List"), 1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("locked by another workstation"));
}

// Every area ticked with its default rows, while another workstation holds the station and on a
// disk that cannot grow it: an area the fault stops stays as it was row for row (read with the
// stock sqlite3) and is named in place of the success; every other area is reset whole.
TEST_F(ResetWindowTest, AFaultLeavesEachAreaWholeOrAsItWasAndNamesTheStoppedOnes) {
    const struct {
        const char* caption;  // the box's text, as the failure names it
        const char* rows;     // its rows, as the stock tool lists them
    } areas[] = {
        {"<Songs>", "SELECT * FROM snDatabase; SELECT * FROM snArtists; SELECT * FROM snCat1;"},
        {"Jingles", "SELECT * FROM Elements_List WHERE fldElementType = 2;"},
        {"<Commercials>", "SELECT * FROM Com_Files; SELECT * FROM Com_Clients;"},
        {"Sweepers", "SELECT * FROM Elements_List WHERE fldElementType = 6;"},
        {"Instant Jingles", "SELECT * FROM Pallettes;"},
        {"Auto Program Scheduler",
         "SELECT * FROM Clocks_Names; SELECT * FROM Clocks_Schedule; SELECT * FROM "
         "Blocks_Schedule;"},
        {"<cmdPlaylistsDatabase>", "SELECT * FROM Playlists_Titles;"},
    };
    std::unique_ptr<db::Connection> other;
    const struct {
        const char* name;
        std::function<void()> arrange, undo;
        const char* error;
        bool everyAreaStopped;
    } faults[] = {
        {"another workstation writing",
         [&] {
             other = std::make_unique<db::Connection>("other-workstation");
             ASSERT_TRUE(other->open(db().path()));
             // BEGIN IMMEDIATE takes the write lock at once, without a write of its own, so
             // reading goes on while a reset cannot start writing.
             ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
         },
         [&] { other.reset(); }, "locked", true},
        // Resets free more pages than their default rows take: none needs to stop.
        {"a full disk",
         [&] {
             ASSERT_TRUE(db().exec("VACUUM"));  // no free page left, and none to be had
             // With the limit equal to the present page count, a write that needs one page more
             // than the file has fails as full.
             ASSERT_TRUE(
                 db().exec(QString("PRAGMA max_page_count = %1").arg(count("PRAGMA page_count"))));
         },
         [&] { ASSERT_TRUE(db().exec("PRAGMA max_page_count = 1073741823")); }, "full", false},
    };
    const auto rowsOf = [&](const char* sql) {
        const test::StockSqliteRun run = test::runStockSqlite(db().path(), QString(sql));
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.output.toStdString();
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        seedEveryArea();
        std::vector<std::string> before;
        for (const auto& a : areas) {
            before.push_back(rowsOf(a.rows));
            // "Station" marks the seeded rows. Without it in the listing, the later check that it
            // is gone would pass for an area that never held anything.
            ASSERT_NE(before.back().find("Station"), std::string::npos) << a.caption;
        }
        fault.arrange();
        // A failed ASSERT inside arrange() leaves just the lambda, so the test itself has to stop
        // here.
        if (HasFatalFailure()) return;
        m_boxes.clear();
        frmDeleteAll* w = opened();
        w->checkAll();
        w->chkRestoreDefaultDatabase->setChecked(true);
        const QStringList failed = w->deleteTicked();
        // The fault is lifted before the checks below read the file, so they see what the reset
        // left and are not disturbed by the lock or the page limit.
        fault.undo();
        ASSERT_EQ(m_boxes.size(), 2);
        EXPECT_EQ(m_boxes[1], failed.isEmpty() ? QString("<DeleteSuccess>")
                                               : "<msgResetFailedAreas>\r\n" + failed.join("\r\n"));
        if (fault.everyAreaStopped) {
            // The areas table lists seven captions; the remaining boxes are covered by this count
            // alone.
            EXPECT_EQ(failed.size(), 13);  // every box
        }
        for (size_t i = 0; i < std::size(areas); ++i) {
            SCOPED_TRACE(areas[i].caption);
            const std::string after = rowsOf(areas[i].rows);
            if (failed.contains(areas[i].caption))
                EXPECT_EQ(after, before[i]);
            else
                EXPECT_EQ(after.find("Station"), std::string::npos) << after;
        }
        const QStringList errors = takeErrors();
        // One logged error per stopped area; with none stopped, both sizes are 0.
        EXPECT_EQ(errors.size(), failed.size());
        for (const QString& error : errors)
            EXPECT_TRUE(error.contains(fault.error)) << error.toStdString();
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(test::stockIntegrityCheck(db().path()), "ok");
    }
}

}  // namespace
