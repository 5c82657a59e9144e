/*
 * Runs the shell's main windows against a temporary program folder with real databases: log-in,
 * control panel, privileges editor, task bar, language choice, screen jumps and network sharing.
 * ShellFixture opens the connections, records message boxes in a list and counts prompts and
 * program ends, so a test acts on a window and then compares those records, the database or the
 * global state. Handlers are mostly called directly, while real key and mouse events are used
 * where the event path itself is under test. Windows, hooks and property records are process-wide,
 * so tests put back hooks that refer to their local variables, and the fixture unloads the windows
 * before the databases close.
 */
#include <sys/statvfs.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cmath>

#include "ShellFixture.h"
#include "core/AccessHook.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/StepLine.h"
#include "core/Windows.h"
#include "core/frmGen_DatabaseWatcher.h"
#include "platform/settings/SettingsStore.h"
#include "shell/BrivonTaskBar.h"
#include "shell/MBrowseForFolder.h"
#include "shell/NavigationShell.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmLogIn.h"
#include "shell/frmSecurity_UserPrivileges.h"
#include "shell/frmSelectLanguage.h"
#include "support/DatabaseLock.h"

using namespace brivon;
using brivon::test::ShellFixture;

namespace {

// Pictures of the windows for a look by eye, when BRIVON_SNAPSHOT_DIR names a folder.
void snapshot(QWidget* w, const QString& name) {
    // Without the variable nothing is drawn or written, so a normal run leaves no pictures.
    const QString dir = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// Adds window clean-up to the database fixture. The order in TearDown matters: windows are
// unloaded, their postponed deletions are carried out, and only then does the base class close the
// connections the windows may still use.
class ShellWindowsTest : public ShellFixture {
protected:
    void TearDown() override {
        UnloadAllWindows();
        // deleteLater waits for an event loop, and none is running here, so the deletions are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellFixture::TearDown();
    }
    // A missing user gives an empty string, which differs from the "|" stored for a user without
    // privileges.
    QString codesOf(qint64 id) {
        return db::scalar(MainConnection(),
                          "SELECT fldCodeString FROM tblSecurityUsers WHERE AUID = :k",
                          {{":k", id}})
            .value_or(QVariant())
            .toString();
    }
};

}  // namespace

// The account starts with its codes in another order than the editor writes. After two more are
// ticked, the saved string follows the fixed order and not the order of storing or ticking:
// instants, RDS, clocks, playlists.
TEST_F(ShellWindowsTest, PrivilegesEditorWritesTheCodesInItsFixedOrder) {
    const qint64 id = addUser("Gina", "pw", false, "|WS_PLAYLISTS|STD_RDS|", 30);
    auto* w = frmSecurity_UserPrivileges::instance();
    w->EditUser(double(id));
    w->show();
    snapshot(w, "frmSecurity_UserPrivileges");
    EXPECT_TRUE(w->findChild<QCheckBox*>("chkPrivRDS")->isChecked());
    EXPECT_TRUE(w->findChild<QCheckBox*>("chkPrivPlaylists")->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>("chkPrivBlocks")->isChecked());
    EXPECT_EQ(w->txtLoginTimeOut->text(), " 30");
    w->findChild<QCheckBox*>("chkPrivInstants")->setChecked(true);
    w->findChild<QCheckBox*>("chkPrivClocks")->setChecked(true);
    // The time-out is free text: the box shows the number with a leading space, and "15 minutes"
    // is saved as 15.
    w->txtLoginTimeOut->setText("15 minutes");
    w->cmdOK_Click();
    EXPECT_EQ(codesOf(id), "|STD_INSTANTJINPROP|STD_RDS|WS_CLOCKS|WS_PLAYLISTS|");
    EXPECT_EQ(
        db::scalar(MainConnection(),
                   "SELECT fldMaxSessionTime FROM tblSecurityUsers WHERE AUID = :k", {{":k", id}})
            ->toInt(),
        15);
    // Finishes deleting the closed window, so that the next instance() builds a new one that has
    // to load its ticks from the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A fresh window shows what was saved; clearing all stores "|" and an empty time-out 0.
    w = frmSecurity_UserPrivileges::instance();
    w->EditUser(double(id));
    // Four ticks are the two original privileges plus the two added above.
    int ticked = 0;
    for (QCheckBox* b : w->privilegeBoxes) ticked += b->isChecked();
    EXPECT_EQ(ticked, 4);
    for (QCheckBox* b : w->privilegeBoxes) b->setChecked(false);
    // Ticking the administrator box greys out the single privileges.
    w->chkPrivAdministrator->setChecked(true);
    EXPECT_FALSE(w->frUserPrivs->isEnabled());
    w->txtLoginTimeOut->setText("");
    w->cmdOK_Click();
    EXPECT_EQ(codesOf(id), "|");
    EXPECT_TRUE(db::scalar(MainConnection(),
                           "SELECT fldAdministrator FROM tblSecurityUsers WHERE AUID = :k",
                           {{":k", id}})
                    ->toInt() != 0);
    EXPECT_EQ(
        db::scalar(MainConnection(),
                   "SELECT fldMaxSessionTime FROM tblSecurityUsers WHERE AUID = :k", {{":k", id}})
            ->toInt(),
        0);
    EXPECT_EQ(frmSecurity_UserPrivileges::PrivilegeOrder().size(), 18);
}

// With security off the user and password boxes are disabled, and the log-in button goes straight
// to the control panel. The current user's name stays empty, which is how the guest is recorded.
TEST_F(ShellWindowsTest, LoginWindowWithSecurityOffOpensTheControlPanel) {
    LocalProperties.SecurityEnabled = 0;
    addUser("Hana", "pw");
    frmLogIn* w = frmLogIn::instance();
    // Fills the list with the guest in row 0 and the accounts after it; the log-in tests rely on
    // these row numbers.
    w->GetUsers();
    w->show();
    EXPECT_FALSE(w->cboUsername->isEnabled());
    EXPECT_FALSE(w->txtPassword->isEnabled());
    EXPECT_EQ(w->cboServers->itemText(0), "This Computer");
    EXPECT_EQ(w->cboUsername->itemText(0), "Guest");
    EXPECT_EQ(w->cboUsername->itemText(1), "Hana");
    snapshot(w, "frmLogIn");
    w->cmdLogin_Click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(frmGen_ControlPanel::loaded());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());
}

TEST_F(ShellWindowsTest, WindowsStandAtTheirDesignPlaces) {
    // The login window: its frames keep their edges as the window grows.
    frmLogIn* login = frmLogIn::instance();
    login->show();
    EXPECT_EQ(login->size(), QSize(850, 650));
    EXPECT_EQ(login->frLogin->geometry(), QRect(450, 230, 340, 250));
    EXPECT_EQ(login->frCloseBrivon->geometry(), QRect(40, 566, 210, 54));
    // The window grows by 200 across and 100 down. The log-in frame keeps its 60 pixels to the
    // right edge, so x goes from 450 to 650 and y stays; the close frame follows the bottom edge,
    // so y goes from 566 to 666 and x stays.
    login->resize(1050, 750);
    // Lets pending resize and layout events run before positions are read.
    QApplication::processEvents();
    EXPECT_EQ(login->frLogin->geometry(), QRect(650, 230, 340, 250));
    EXPECT_EQ(login->frCloseBrivon->geometry(), QRect(40, 666, 210, 54));
    EXPECT_EQ(login->Line1->width(), 970);
    EXPECT_EQ(login->cboServers->geometry(), QRect(20, 46, 300, 26));

    // The control panel cannot be resized; its pages, studio button and log-out box stand where
    // its layout rule puts them at 850 by 650.
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    snapshot(panel, "frmGen_ControlPanel");
    EXPECT_EQ(panel->size(), QSize(850, 650));
    EXPECT_EQ(panel->frCPMain->geometry(), QRect(171, 70, 687, 454));
    EXPECT_EQ(panel->shBackground->geometry(), QRect(730, 533, 160, 73));
    EXPECT_EQ(panel->cmdGoStudio->pos(), QPoint(741, 542));
    EXPECT_EQ(panel->frLogOut->geometry(), QRect(7, 524, 150, 76));
    EXPECT_EQ(panel->BrivonTaskBar1->width(), 850);
}

// Walks one window through the three outcomes of a log-in with security on: no user chosen, a
// wrong password and a right one.
TEST_F(ShellWindowsTest, LoginWindowWithSecurityOnChecksTheUser) {
    LocalProperties.SecurityEnabled = 1;
    addUser("Ivo", "Pass", false, "|STD_RDS|");
    frmLogIn* w = frmLogIn::instance();
    w->GetUsers();
    w->show();
    w->EnsureUsersActive();
    EXPECT_TRUE(w->cboUsername->isEnabled());

    w->cmdLogin_Click();  // the guest
    EXPECT_EQ(boxes, QStringList{"Please choose a user and type the password"});
    EXPECT_TRUE(w->isVisible());

    // The records are emptied before each step, so the comparison sees just that step's boxes.
    boxes.clear();
    w->cboUsername->setCurrentIndex(1);
    // The row is chosen by program here, so the handler for a user's choice is called by hand;
    // after it the password box is enabled and masked.
    w->cboUsername_Click();
    EXPECT_TRUE(w->txtPassword->isEnabled());
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    w->txtPassword->setText("wrong");
    w->cmdLogin_Click();
    EXPECT_EQ(boxes, QStringList{"The password is wrong"});
    // A refused password is wiped. The typing below depends on this, since the key presses add to
    // whatever the box holds.
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_TRUE(w->isVisible());

    // Enter in the password box is the log-in button.
    boxes.clear();
    // The account was made with "Pass", so logging in with "pass" also shows that letter case does
    // not count.
    QTest::keyClicks(w->txtPassword, "pass");
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_EQ(CurrentUser().UserName, "Ivo");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->txtPassword->text().isEmpty());
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
}

// The listed station points to a folder that does not exist, so opening its database fails and the
// window has to return to row 0 with the program's own main database open.
TEST_F(ShellWindowsTest, StationSwitchFallsBackToThisComputer) {
    qint64 id = 0;
    ASSERT_TRUE(db::insertRow(StationsConnection(), "STATIONSLIST",
                              {{"StationName", "Far FM"},
                               {"StationPath", folder.file("no such station")},
                               {"StationComputer", "FAR"},
                               {"StationComments", ""}},
                              &id));
    int jingles = 0;
    // Counts how often the jingles are set up again; a switch that fell back must leave the count
    // at 0.
    navigationHooks().initializeInstantJingles = [&] { ++jingles; };
    frmLogIn* w = frmLogIn::instance();
    w->GetStations();
    ASSERT_EQ(w->cboServers->count(), 2);
    EXPECT_EQ(w->cboServers->itemText(1), "Far FM");
    w->show();
    w->cboServers->setCurrentIndex(1);
    w->cboServers_Click();
    // Carries out deletions the switch may have postponed. The log-in window has to survive this,
    // as the checks below go on using it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->cboServers->currentIndex(), 0);
    EXPECT_TRUE(MainConnection().isOpen());
    // Both paths are resolved first, so a link or a different spelling of the same folder does not
    // make them differ.
    EXPECT_EQ(QFileInfo(MainConnection().path()).canonicalFilePath(),
              QFileInfo(mainDatabasePath(folder.path())).canonicalFilePath());
    EXPECT_EQ(jingles, 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(boxes.isEmpty());  // the connection told of its failure
    // The hook refers to the local counter, so it has to go before the test returns.
    navigationHooks() = NavigationHooks{};

    // Selecting by program connects nothing.
    const QString before = MainConnection().path();
    // Stations are selected by the key stored with the row, not by the row number.
    const qint64 station = w->cboServers->itemData(1).toLongLong();
    EXPECT_TRUE(w->selectStation(station));
    EXPECT_EQ(w->cboServers->currentIndex(), 1);
    EXPECT_EQ(MainConnection().path(), before);
    EXPECT_FALSE(w->selectStation(987654));  // no such station: the choice stays
    EXPECT_EQ(w->cboServers->currentIndex(), 1);
}

// Pushing the exit button while a player is running opens a question. The push is logged even when
// the question is cancelled, and the program-end handler is then not called.
TEST_F(ShellWindowsTest, ClosingTheLoginWindowWritesTheLogAndAsksWhilePlaying) {
    GenProperties.KeepBroadcastLog = 1;
    GenProperties.LogsPath = folder.file("Logs") + "/";
    // The log's folder is made beforehand; LogsPath itself carries the closing slash.
    QDir().mkpath(folder.file("Logs/Users & Security"));
    bool playing = true;
    navigationHooks().anyStudioPlayerPlaying = [&] { return playing; };
    frmLogIn* w = frmLogIn::instance();
    w->show();
    // The exit question answered by its cancel button: everything keeps running.
    QTimer::singleShot(0, [] {
        // This runs from a timer queued before the click, because the click does not come back
        // until the question is answered. It finds the window by its object name and answers
        // through the Tag property, then hides it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmGen_Exit" && top->isVisible()) {
                top->setProperty("Tag", "2");
                top->hide();
            }
    });
    w->cmdCloseBrivon_Click();
    EXPECT_EQ(ends, 0);
    QFile log(LoggingModuleStudio::LogFile("Users & Security", QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    EXPECT_TRUE(log.readAll().contains("User Pushed The EXIT PROGRAM button"));
    // The hook reads the local variable by reference, so it must not outlive this test.
    navigationHooks() = NavigationHooks{};
    GenProperties = GeneralPropertiesRecord{};
}

TEST_F(ShellWindowsTest, TaskBarShowsStationUserAndKeepsItsClock) {
    // With no station name the bar falls back to the "This Computer" text of the dictionary.
    CurrentStationName().clear();
    QWidget host;
    host.resize(850, 200);
    auto* bar = new BrivonTaskBar(&host);
    bar->resize(850, bar->height());
    host.show();
    EXPECT_EQ(bar->TitleText(), "Playlists");
    // The shadow is a second label with the same text, so it has to change along with the title.
    EXPECT_EQ(bar->lblShadow->text(), "Playlists");
    bar->setTitleText("Songs");
    EXPECT_EQ(bar->lblShadow->text(), "Songs");
    EXPECT_TRUE(bar->VersionText().startsWith("Version "));
    // The tick is called directly, which fills the labels without waiting a second for the timer.
    bar->Timer1_Timer();
    EXPECT_TRUE(bar->lblTime->text().startsWith("This Computer - "))
        << bar->lblTime->text().toStdString();
    EXPECT_TRUE(bar->lblDate->text().startsWith("Guest - "));
    CurrentUser().UserName = "Jo";
    bar->Timer1_Timer();
    EXPECT_TRUE(bar->lblDate->text().startsWith("Jo - "));
    EXPECT_EQ(bar->height(), 69);
    snapshot(&host, "BrivonTaskBar");

    // Without a station text the clock still runs.
    LanguageDictionary::instance().clear();
    bar->Timer1_Timer();
    EXPECT_TRUE(bar->Timer1->isActive());
    EXPECT_EQ(bar->Timer1->interval(), 1000);

    // The bar takes the new width but refuses the height of 300 and stays at 69.
    bar->resize(600, 300);
    EXPECT_EQ(bar->height(), 69);
    // QRect::right() is one less than the true edge, hence the added 1: the button ends at 587, 13
    // pixels inside a bar 600 wide.
    EXPECT_EQ(bar->cmdSelectScreen->geometry().right() + 1, 600 - 13);
}

// A jump passes three gates in turn: the user's right, whether the target is the host's own
// screen, and whether an opener is registered. The host is hidden only when the jump goes through.
TEST_F(ShellWindowsTest, JumpsAskTheirRightAndMissingScreensLeaveTheHostShown) {
    LocalProperties.SecurityEnabled = 1;
    QWidget host;
    host.show();
    // User key 0 answers the prompt with no user chosen, so the right is not granted.
    answerPrompt(0, "");
    HandleJumpToClicked(&host, "SONGS", QString(), "in test ");
    EXPECT_EQ(prompts, 1);  // refused: the prompt was offered, nothing else
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(boxes.isEmpty());

    LocalProperties.SecurityEnabled = 0;
    // With security off no prompt is needed, but no opener is registered for this screen, so a box
    // says so and the host stays.
    HandleJumpToClicked(&host, "JINGLES", QString(), "in test ");
    EXPECT_TRUE(host.isVisible());
    ASSERT_EQ(boxes.size(), 1);
    // Named as the menu names it; the window's class name is nothing to a user.
    EXPECT_EQ(boxes[0], "\"Jingles Database\" is not available in this build of the program.");

    QVariant opened;
    // Openers are registered by window name and are given the element type; the sweepers arrive as
    // type 6. The fixture clears the openers before the next test, so this one does not outlive
    // its use of the local variable for long.
    ShellJumps::setOpener("frmElements_Index", [&](const QVariant& type) { opened = type; });
    HandleJumpToClicked(&host, "SWEEPERS", "SWEEPERS", "in test ");  // the host's own screen
    EXPECT_FALSE(opened.isValid());
    HandleJumpToClicked(&host, "SWEEPERS", QString(), "in test ");
    EXPECT_EQ(opened.toInt(), 6);
    EXPECT_FALSE(host.isVisible());
}

TEST_F(ShellWindowsTest, ControlPanelPagesAndStatus) {
    frmGen_ControlPanel* w = frmGen_ControlPanel::instance();
    w->show();
    EXPECT_TRUE(w->frCPMain->isVisible());
    EXPECT_FALSE(w->frGeneral->isVisible());
    // The open page's link has the white highlight and the others, like this one, the grey.
    EXPECT_EQ(w->shDatabases->property("HighlightColor").toInt(), 0xFFFFFF);
    EXPECT_EQ(w->shGeneral->property("HighlightColor").toInt(), 0xE0E0E0);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w->minimumSize(), QSize(850, 650));
    EXPECT_EQ(w->maximumSize(), QSize(850, 650));
    snapshot(w, "frmGen_ControlPanel");

    // A non-administrator stays on the page.
    LocalProperties.SecurityEnabled = 1;
    answerPrompt(0, "");
    w->clickLink("imgOptions");
    EXPECT_TRUE(w->frCPMain->isVisible());
    EXPECT_FALSE(w->frProperties->isVisible());
    // The destructive utilities ask for the administrator too.
    const int before = prompts;
    w->clickLink("imgGotoResetDatabases");
    EXPECT_EQ(prompts, before + 1);
    EXPECT_TRUE(w->isVisible());

    // A link to a screen this build lacks names it by the link's own title.
    LocalProperties.SecurityEnabled = 0;
    boxes.clear();
    w->clickLink("imgGoToRebroadcastSchedule");
    EXPECT_EQ(boxes, QStringList{"\"Edit the rebroadcast scheduler\" is not available in this "
                                 "build of the program."});
    EXPECT_TRUE(w->isVisible());

    w->clickLink("imgGeneral");
    EXPECT_TRUE(w->frGeneral->isVisible());
    w->tmrTimeControl_Timer();
    snapshot(w, "frmGen_ControlPanel_General");
    EXPECT_TRUE(w->lblSysFreeSpace->text().endsWith(" MB"));

    // A megabyte here is 1,024,000 bytes, so 2,048,000 bytes show as 2 MB.
    EXPECT_EQ(frmGen_ControlPanel::FreeSpaceText(2048000), ": 2 MB");
    LanguageDictionary::instance().add("Days", "Days");
    LanguageDictionary::instance().add("Hours", "Hours");
    LanguageDictionary::instance().add("Mins", "Mins");
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    // Ninety minutes give 0 whole days, 1.5 hours and 90 minutes. Hours and minutes each state the
    // whole time rather than a remainder, and the expected 1.5 is built with the locale because
    // its decimal sign varies.
    const QString uptime = frmGen_ControlPanel::UptimeText(start, start.addSecs(90 * 60));
    EXPECT_TRUE(uptime.contains(": 0 Days\r\n")) << uptime.toStdString();
    EXPECT_TRUE(uptime.contains(QLocale().toString(1.5, 'f', 1) + " Hours (90 Mins)\r\n\r\n"));

    // The close box logs out and brings back the login window; the panel stays loaded.
    CurrentUser().UserName = "Kim";
    QCloseEvent close;
    QApplication::sendEvent(w, &close);  // not spontaneous: the program is ending
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());
    w->show();
    CurrentUser().UserName = "Kim";
    frmLogIn* login = frmLogIn::instance();
    // The key 5 belongs to no account in the database; the row is there just so that the list
    // stands somewhere other than on the guest.
    login->cboUsername->addItem("Kim", qint64(5));
    login->cboUsername->setCurrentIndex(login->cboUsername->count() - 1);
    login->txtPassword->setText("typed");
    // This link logs out: it empties the user, sets the log-in window back to the guest with no
    // password, and swaps the two windows. The panel is hidden, not unloaded.
    w->clickLink("Image1");
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());
    EXPECT_EQ(login->cboUsername->currentIndex(), 0);  // back to the guest
    EXPECT_TRUE(login->txtPassword->text().isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmLogIn::instance()->isVisible());
    EXPECT_TRUE(frmGen_ControlPanel::loaded());
}

// An entry's bold title is a link as its picture is: a real click on either opens the entry
// (here the screen this build lacks, named by the title); its help line is no link.
TEST_F(ShellWindowsTest, AControlPanelEntryOpensFromItsTitleAsFromItsPicture) {
    frmGen_ControlPanel* w = frmGen_ControlPanel::instance();
    w->show();
    // The entries sit on the scheduling page, which must be open for the labels to be visible and
    // take a click.
    w->clickLink("imgScheduling");
    LocalProperties.SecurityEnabled = 0;
    const QStringList lacking{
        "\"Edit the rebroadcast scheduler\" is not available in this build of the program."};
    const std::pair<const char*, QStringList> cases[] = {
        {"imgGoToRebroadcastSchedule", lacking},
        {"lblEditRebroadcast", lacking},
        {"lblRebroadcastScreenHelp", {}},
    };
    for (const auto& [name, expected] : cases) {
        boxes.clear();
        auto* label = w->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        ASSERT_TRUE(label->isVisible()) << name;
        // Sends the mouse event to the label itself instead of calling clickLink, so the test
        // covers the path from click to link.
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(boxes, expected) << name;
    }
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ShellWindowsTest, ControlPanelShowsTheFreeBytesOpenToTheProgramOnItsFolderDisk) {
    // The bytes the program may write (f_bavail), as df and the backup window count them, not
    // all free ones (f_bfree): ext4 keeps blocks back for the administrator, so the two differ by
    // far more than other writers move them.
    const auto freeMb = [] {
        struct statvfs v {};
        // EXPECT is used because this function returns a value, and the ASSERT macros work only in
        // functions returning void.
        EXPECT_EQ(::statvfs(QFile::encodeName(App::path()).constData(), &v), 0);
        // f_bavail counts blocks of f_frsize bytes, so the product is bytes; the division uses the
        // panel's megabyte of 1,024,000 bytes.
        return std::llround(double(v.f_bavail) * double(v.f_frsize) / 1024000.0);
    };
    frmGen_ControlPanel* w = frmGen_ControlPanel::instance();
    // Measured on both sides of the tick, so that other programs writing to the disk meanwhile do
    // not fail the test; the 2 MB on either side leave room for rounding and short swings.
    const long long before = freeMb();
    w->tmrTimeControl_Timer();
    const long long after = freeMb();
    const QString text = w->lblSysFreeSpace->text();
    ASSERT_TRUE(text.endsWith(" MB")) << text.toStdString();
    // Takes the second word from the end: of ": 2 MB" that is "2".
    const long long shown = text.section(' ', -2, -2).toLongLong();
    EXPECT_GE(shown, std::min(before, after) - 2) << text.toStdString();
    EXPECT_LE(shown, std::max(before, after) + 2) << text.toStdString();
    // Building the text again from the number read proves that nothing but that whole number and
    // the fixed wording is in the label.
    EXPECT_EQ(text, frmGen_ControlPanel::FreeSpaceText(shown * 1024000));
}

// The panel's tick tests the database once the minute changes. With the file locked by someone
// else, the tick must give up soon, log the failure and show the watcher window.
TEST_F(ShellWindowsTest, MinutePingOfABusyDatabaseShowsTheWatcherWithoutFreezing) {
    GenProperties.LogDebugInfo = 1;
    test::FixedClock clock(2026, 3, 1, 8, 7, 0);
    frmGen_ControlPanel* w = frmGen_ControlPanel::instance();
    // The panel's own timer is stopped, so the test decides when a tick happens; a stray one could
    // test the minute first.
    w->tmrTimeControl->stop();
    // Reads the file afresh at each call and gives an empty string while it does not exist. Its
    // name follows the date of the fixed clock.
    auto debug = [] {
        QFile f(DebugFile(QDate(2026, 3, 1)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        // The lock lives as long as this block, so the database is free again before the second
        // tick.
        test::DatabaseLock lock(MainConnection().path());
        ASSERT_TRUE(lock.held()) << lock.answer().toStdString();
        QElapsedTimer elapsed;
        elapsed.start();
        w->tmrTimeControl_Timer();
        EXPECT_LT(elapsed.elapsed(), 3000) << "the tick waited on the other computer's lock";
        // The minute counts as tested even though the database did not answer.
        EXPECT_EQ(w->lastTestedMinute(), 7);
        EXPECT_TRUE(debug().contains("DATABASE IS <<NOT>> RESPONDING")) << debug().toStdString();
        ASSERT_TRUE(frmGen_DatabaseWatcher::loaded());
        EXPECT_TRUE(frmGen_DatabaseWatcher::instance()->isVisible());
    }
    // The next minute's tick tries again and finds the database answering.
    clock.advanceMs(60000);
    w->tmrTimeControl_Timer();
    EXPECT_EQ(w->lastTestedMinute(), 8);
    EXPECT_TRUE(debug().contains("Database in good condition"));
}

// A pack named English is listed once, as "English"; only ".bnl" files are packs; OK stores the
// pack the list shows also when the presenter did not touch the list.
TEST_F(ShellWindowsTest, LanguageWindowOkStoresTheShownPackWhenUntouched) {
    // The packs must be in the folder before instance() is called, because the list is filled by
    // the time the window is handed over.
    for (const char* f : {"English.bnl", "Greek.bnl", "Greek.bnl.old"}) {
        QFile file(folder.file(QString("Language Packs/") + f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    GenProperties.LanguagePack = "Greek";
    frmSelectLanguage* w = frmSelectLanguage::instance();
    QStringList names;
    for (int i = 0; i < w->cboLanguage->count(); ++i) names << w->cboLanguage->itemText(i);
    EXPECT_EQ(names, (QStringList{"English", "Greek"}));
    w->show();
    // The setting changes behind the open window. OK has to write the pack on show, so "Greek"
    // replaces this value.
    GenProperties.LanguagePack = "changed meanwhile";
    w->cmdOK_Click();
    EXPECT_EQ(GenProperties.LanguagePack, "Greek");
    EXPECT_FALSE(w->isVisible());
    GenProperties = GeneralPropertiesRecord{};
}

TEST_F(ShellWindowsTest, LanguageWindowListsPacksAndStoresTheOfferAtOnce) {
    // The ending is matched in either letter case, so "Dutch.BNL" counts and "notes.txt" does not.
    // English is listed although it has no file here, and the names come sorted.
    for (const char* f : {"Greek.bnl", "notes.txt", "Dutch.BNL"}) {
        QFile file(folder.file(QString("Language Packs/") + f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    GenProperties.LanguagePack = "Greek";
    frmSelectLanguage* w = frmSelectLanguage::instance();
    QStringList names;
    for (int i = 0; i < w->cboLanguage->count(); ++i) names << w->cboLanguage->itemText(i);
    EXPECT_EQ(names, (QStringList{"Dutch", "English", "Greek"}));
    EXPECT_EQ(w->cboLanguage->currentText(), "Greek");
    w->show();
    snapshot(w, "frmSelectLanguage");

    const auto offer = [] {
        // The last argument is the answer when nothing is stored yet, so the first check passes on
        // a fresh settings store.
        return ProgramSettings::getSetting("Brivon Tessaron One", "Language",
                                           "Show Select Language", "TRUE");
    };
    EXPECT_EQ(offer(), "TRUE");
    // The tick is stored at the click itself, without waiting for OK.
    w->chkDontShow->click();
    EXPECT_EQ(offer(), "FALSE");
    w->chkDontShow->click();  // unticking stores nothing
    EXPECT_EQ(offer(), "FALSE");

    w->cboLanguage->setCurrentIndex(1);
    w->cmdOK_Click();
    EXPECT_EQ(GenProperties.LanguagePack, "English");
    EXPECT_FALSE(w->isVisible());

    // A drop-down list: a typed name that is no pack cannot be stored.
    EXPECT_FALSE(w->cboLanguage->isEditable());
    w->show();
    w->cboLanguage->setFocus();
    // Typing on a closed list can still move the choice to an entry that matches a letter, so the
    // checks accept any of the three packs and rule out just the typed name.
    QTest::keyClicks(w->cboLanguage, "Klingon");
    w->cmdOK_Click();
    EXPECT_NE(GenProperties.LanguagePack, "Klingon");
    EXPECT_TRUE(QStringList({"Dutch", "English", "Greek"}).contains(GenProperties.LanguagePack));
    GenProperties = GeneralPropertiesRecord{};
}

// Checks the arguments for the share command as a list, where "Studio Station" stays one argument
// despite its space. The share is named after the last part of the path, and a closing slash is
// dropped.
TEST_F(ShellWindowsTest, NetworkShareIsNeverOpenAndReportsItsOutcome) {
    EXPECT_EQ(MBrowseForFolder::ShareName("/srv/Studio Station"), "Studio Station");
    const QStringList args = MBrowseForFolder::ShareArguments("/srv/Studio Station/");
    EXPECT_EQ(args,
              (QStringList{"usershare", "add", "--", "Studio Station", "/srv/Studio Station",
                           "Brivon Tessaron Remote System Databases", "Everyone:F", "guest_ok=n"}));
    // A folder name that looks like an option comes after the end of the options.
    const QStringList dashed = MBrowseForFolder::ShareArguments("/srv/-Studio");
    ASSERT_GE(dashed.size(), 5);
    EXPECT_EQ(dashed.mid(2, 3), (QStringList{"--", "-Studio", "/srv/-Studio"}));
    // Everything ahead of the "--" must be free of leading dashes, so the folder name cannot have
    // slipped in there.
    for (const QString& a : dashed.mid(0, dashed.indexOf("--")))
        EXPECT_FALSE(a.startsWith('-')) << a.toStdString();

    // A program name that cannot be found makes the start fail, which gives -1 and a reason at the
    // end of the step line. The name is shared state, so "net" is put back afterwards.
    MBrowseForFolder::setShareProgram("brivon-no-such-samba-net");
    EXPECT_EQ(EstablishNetworkShares(), -1);
    EXPECT_TRUE(CurrentStepLine().startsWith("Establishing Network Shares"))
        << CurrentStepLine().toStdString();
    EXPECT_TRUE(CurrentStepLine().endsWith(" Not shared: Samba is not installed on this computer"));
    MBrowseForFolder::setShareProgram("net");
}

// Installing the shell fills hooks that other parts call without knowing its windows: the access
// check and the start-up services.
TEST_F(ShellWindowsTest, EntryPointWiringReachesTheShell) {
    InstallNavigationShell();
    LocalProperties.SecurityEnabled = 1;
    addUser("Lena", "pw", false, "|STD_DELETEPROBLEMS|");
    answerPrompt(0, "");
    // Lena has this right but nobody is logged in, and the prompt is answered without a user, so
    // access is refused after one prompt.
    EXPECT_FALSE(AskAccess(Privilege::STD_DELETEPROBLEMS));  // the core's windows ask the shell
    EXPECT_EQ(prompts, 1);

    StartupServices& s = startupServices();
    ASSERT_TRUE(s.getUsers && s.getStations && s.clearUser && s.selectStation);
    s.getUsers();
    // Two rows are the guest and Lena.
    EXPECT_EQ(frmLogIn::instance()->cboUsername->count(), 2);
    // Key 0 stands for this computer and is accepted; 42 matches no station in the list.
    EXPECT_TRUE(s.selectStation(0));
    EXPECT_FALSE(s.selectStation(42));
    CurrentUser().UserName = "Lena";
    s.clearUser();
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());

    // The hooks are global, so they are emptied here to keep later tests from reaching the shell
    // through them.
    startupServices() = StartupServices{};
    setAccessCheck({});
    setProblemsIndicatorViews({});
}
