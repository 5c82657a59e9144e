// The updater window on the real settings store and a copy of the shipped program folder,
// offscreen: the load with its defaults, the pages and the stored rows, passwords, the switch,
// Update Now's local copy, the tray and closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "companions/shared/CSysTrayIcon.h"
#include "companions/updater/IUModule.h"
#include "companions/updater/MExceptionHandler.h"
#include "companions/updater/frmMain.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "platform/Clock.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/UserSecret.h"
#include "shell/Startup.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

namespace {

using brivon::CRegistry;
using brivon::frmMain;
using brivon::SettingsRegistry;

// A notification area that takes the icon and can be told to report a mouse action.
class AcceptingTrayShell : public brivon::TrayShell {
public:
    // All three calls report success, so the window takes its icon as shown and minimising may
    // hide it.
    bool add(const brivon::TrayIconRecord&) override { return true; }
    bool modify(const brivon::TrayIconRecord&, int) override { return true; }
    bool remove(const brivon::TrayIconRecord&) override { return true; }
    void setListener(brivon::CSysTrayIcon* listener) override { s_listener = listener; }
    // The window owns its shell, so a test cannot reach the object itself. The listener is kept in
    // a static member, through which the test sends mouse actions.
    static inline brivon::CSysTrayIcon* s_listener = nullptr;
};

// The rows that one save writes. Eight belong to each server, the second server's with a 2 at the
// end, and five are shared: the switch, the two times and the two local folders. The test sorts
// both lists, so the order here is free.
const QStringList kStoredRows = {
    "FTPHost",         "RemoteDirectory",  "UserName",      "Password",        "FileToUpload",
    "ServerFilename",  "UploadHistoryXML", "UploadNextXML", "FTPHost2",        "RemoteDirectory2",
    "UserName2",       "Password2",        "FileToUpload2", "ServerFilename2", "UploadHistoryXML2",
    "UploadNextXML2",  "AutoUpdate",       "StartTime",     "EndTime",         "LocalCopyFolder1",
    "LocalCopyFolder2"};

// SetUp prepares the hooks but does not load the window. Each test calls load() itself, so it can
// first fill the store or change trayAvailable.
class UpdaterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        brivon::test::TestEnvironment::clearSettings();
        brivon::App::setPath(folder.path());
        brivon::setMessageBoxPresenter([this](const brivon::MessageBoxRequest& r) {
            boxes << r;
            // Read when a box appears, so a test can change its answer between two boxes.
            return answer;
        });
        // Counted, so a test can check that a load installs the filter exactly once.
        frmMain::setExceptionFilterInstaller([this] { ++filterInstalls; });
        // Asked during the load, so a change of trayAvailable works only before load().
        frmMain::setTrayShellFactory([this]() -> std::unique_ptr<brivon::TrayShell> {
            if (!trayAvailable) return nullptr;  // the real, missing, notification area
            return std::make_unique<AcceptingTrayShell>();
        });
    }
    void TearDown() override {
        // The window goes first, while the hooks it was loaded with are still in place.
        unloadWindow();
        frmMain::setExceptionFilterInstaller({});
        frmMain::setTrayShellFactory({});
    }

    // instance() makes the window if there is none. The load is a separate step and has to be
    // called explicitly.
    frmMain* load() {
        frmMain* w = frmMain::instance();
        w->Form_Load();
        return w;
    }
    // loaded() is asked first because instance() would otherwise build a window just to delete it.
    // It can therefore be called with no window, as after the close test.
    void unloadWindow() {
        if (frmMain::loaded()) delete frmMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A restart of the program: the window built afresh from the store.
    frmMain* restart() {
        unloadWindow();
        return load();
    }
    QString key() const { return brivon::InternetUpdaterKey(); }
    QString stored(const char* name) {
        return SettingsRegistry()
            .GetValue(key(), QLatin1String(name), QStringLiteral("<none>"))
            .toString();
    }
    // The tests call this while no window is loaded, so it sets up the registry object and its
    // roots itself before it writes.
    void store(const char* name, const QString& value) {
        SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER);
        brivon::SetRegistryRoots();
        SettingsRegistry().SetValue(key(), QLatin1String(name), value);
    }
    // Reads the file on disk past the registry class, so a test can look for plain text in it. An
    // unreadable file gives empty bytes, in which nothing is ever found, so a caller should check
    // for that first.
    QByteArray storeFileBytes() {
        QFile f(brivon::SettingsStore::filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    brivon::test::CoreGlobals globals;
    brivon::test::TempProgramFolder folder;
    QList<brivon::MessageBoxRequest> boxes;
    int answer = brivon::kMsgOk;
    int filterInstalls = 0;
    bool trayAvailable = true;
};

TEST_F(UpdaterWindow, AnEmptyStoreShowsTheDefaultsAndStartsTheAutomaticUpdate) {
    frmMain* w = load();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(filterInstalls, 1);
    const QString caption = QStringLiteral("Brivon Internet File Updater %1.%2.%3")
                                .arg(brivon::App::major())
                                .arg(brivon::App::minor())
                                .arg(brivon::App::revision());
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->lblIFUTitle->text(), caption);
    // The fixed size of the window and the frame position below belong to the layout, so a change
    // of layout has to change them here too.
    EXPECT_EQ(w->size(), QSize(506, 599));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->txtFtpHost[i]->text(), "");
        EXPECT_EQ(w->txtRemoteDirectory[i]->text(), "");
        EXPECT_EQ(w->txtUserName[i]->text(), "");
        EXPECT_EQ(w->txtPassword[i]->text(), "");
        EXPECT_EQ(w->txtPassword[i]->echoMode(), QLineEdit::Password);
        // Fatal, since the next line reads the second entry.
        ASSERT_EQ(w->cboFileUpload[i]->count(), 2);
        EXPECT_EQ(w->cboFileUpload[i]->itemText(1), "NowOnAir.txt");
        EXPECT_EQ(w->cboFileUpload[i]->currentText(), "NowOnAir.xml");
        EXPECT_EQ(w->txtFilename[i]->text(), "NowOnAir.xml");
        EXPECT_TRUE(w->chkUploadHistory[i]->isChecked());
        EXPECT_TRUE(w->chkUploadNextXML[i]->isChecked());
        // The connection tests are locked because the automatic update starts with the load.
        // Switching it off further down frees them.
        EXPECT_FALSE(w->TestConnection[i]->isEnabled());
        EXPECT_EQ(w->txtLocalCopy[i]->text(), "");
    }
    EXPECT_EQ(w->txtStartTime->text(), "00:00");
    EXPECT_EQ(w->txtEndTime->text(), "23:59");
    EXPECT_TRUE(w->chkStartIFUAuto->isChecked());
    EXPECT_TRUE(w->chkCopyLocalFiles->isChecked());
    EXPECT_TRUE(w->autoUpdateOn());
    EXPECT_EQ(w->cmdStartAutoUpdate->text(), "Stop auto update");
    EXPECT_TRUE(w->Timer1->isActive());
    // The label still has its first text. Active or Inactive appears with the first tick of
    // Timer1, which has not come yet.
    EXPECT_EQ(w->lblOnline->text(), "Off Line");
    EXPECT_TRUE(w->lblIFUMessages->font().bold());
    // The window is not shown in this test, so isVisible() would be false for any frame.
    // isVisibleTo(w) tells whether the frame would appear together with the window. The Messages
    // page has no frame of its own, so it is open when both frames are hidden.
    EXPECT_FALSE(w->frConProperties->isVisibleTo(w));
    EXPECT_FALSE(w->frIFUOptions->isVisibleTo(w));
    EXPECT_EQ(w->frConProperties->pos(), QPoint(52, 66));
    // Nothing is written during the load.
    QStringList names;
    // Returns the number of rows. Zero shows that the defaults above come from the program and not
    // from rows it wrote first.
    EXPECT_EQ(SettingsRegistry().GetAllValueNames(key(), names), 0);

    // The switch: off enables the connection tests, on disables them again.
    QTest::mouseClick(w->cmdStartAutoUpdate, Qt::LeftButton);
    // The first switch is a real mouse click, which also proves that the button is connected. The
    // second calls the handler directly.
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->cmdStartAutoUpdate->text(), "Start auto update");
    EXPECT_TRUE(w->TestConnection[0]->isEnabled() && w->TestConnection[1]->isEnabled());
    w->cmdStartAutoUpdate_Click();
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_FALSE(w->TestConnection[1]->isEnabled());
}

TEST_F(UpdaterWindow, PagesShowTheirFrameAndEachSwitchSavesExactlyTheStoredRows) {
    frmMain* w = load();
    // A page's click handler and which of the two frames it must show. Both false stands for the
    // Messages page.
    struct Case {
        void (frmMain::*click)();
        bool servers;
        bool options;
    };
    for (const Case c : {Case{&frmMain::lblIFUServerDetails_Click, true, false},
                         Case{&frmMain::lblIFUOptions_Click, false, true},
                         Case{&frmMain::lblIFUMessages_Click, false, false}}) {
        (w->*c.click)();
        EXPECT_EQ(w->frConProperties->isVisibleTo(w), c.servers);
        EXPECT_EQ(w->frIFUOptions->isVisibleTo(w), c.options);
        EXPECT_EQ(w->lblIFUServerDetails->font().bold(), c.servers);
        EXPECT_EQ(w->lblIFUOptions->font().bold(), c.options);
        // Exactly one label is bold: that of Messages whenever neither frame is shown.
        EXPECT_EQ(w->lblIFUMessages->font().bold(), !c.servers && !c.options);
    }
    QStringList names;
    SettingsRegistry().GetAllValueNames(key(), names);
    // A copy, because the constant cannot be sorted in place.
    QStringList expected = kStoredRows;
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    // Numbers are stored as text with a blank in front: the first list entry as " 0", a ticked box
    // as " 1".
    EXPECT_EQ(stored("FileToUpload"), " 0");
    EXPECT_EQ(stored("AutoUpdate"), " 1");
    EXPECT_EQ(stored("UploadNextXML2"), " 1");
    EXPECT_EQ(stored("ServerFilename2"), "NowOnAir.xml");
    // An empty password is stored as an empty text and not sealed.
    EXPECT_EQ(stored("Password"), "");

    // A real click on a page label switches too.
    QTest::mouseClick(w->lblIFUOptions, Qt::LeftButton);
    EXPECT_TRUE(w->frIFUOptions->isVisibleTo(w));
}

TEST_F(UpdaterWindow, EditedBoxesComeBackAfterARestart) {
    frmMain* w = load();
    // The edits are spread over both servers, so a value saved to or loaded from the wrong one
    // shows up after the restart.
    w->txtFtpHost[1]->setText(QStringLiteral("ftp.example.net:2121"));
    w->txtRemoteDirectory[0]->setText(QStringLiteral("live/now"));
    w->cboFileUpload[1]->setCurrentIndex(1);
    // A missing row would load as NowOnAir.xml, so the empty text has to be stored as a row of its
    // own.
    w->txtFilename[0]->clear();
    w->chkUploadHistory[1]->setChecked(false);
    // This box decides what the next start does. The running switch is not touched.
    w->chkStartIFUAuto->setChecked(false);
    w->txtStartTime->setText(QStringLiteral("06:00"));
    w->txtLocalCopy[0]->setText(QStringLiteral("%HOME%/out"));
    // Changing the page is what saves the boxes.
    w->lblIFUServerDetails_Click();
    EXPECT_EQ(stored("FileToUpload2"), " 1");
    EXPECT_EQ(stored("AutoUpdate"), " 0");
    // A text with a variable between percent signs gets the expandable type, a plain one the
    // ordinary type.
    EXPECT_EQ(SettingsRegistry().ValueType(key(), QStringLiteral("LocalCopyFolder1")),
              brivon::REG_EXPAND_SZ);
    EXPECT_EQ(SettingsRegistry().ValueType(key(), QStringLiteral("RemoteDirectory")),
              brivon::REG_SZ);

    w = restart();
    EXPECT_EQ(w->txtFtpHost[1]->text(), "ftp.example.net:2121");
    EXPECT_EQ(w->txtRemoteDirectory[0]->text(), "live/now");
    EXPECT_EQ(w->cboFileUpload[1]->currentText(), "NowOnAir.txt");
    EXPECT_EQ(w->cboFileUpload[0]->currentText(), "NowOnAir.xml");
    EXPECT_EQ(w->txtFilename[0]->text(), "") << "an emptied file name stays empty";
    EXPECT_EQ(w->txtFilename[1]->text(), "NowOnAir.xml");
    EXPECT_FALSE(w->chkUploadHistory[1]->isChecked()) << "the upload options are per server";
    EXPECT_TRUE(w->chkUploadHistory[0]->isChecked());
    EXPECT_FALSE(w->chkStartIFUAuto->isChecked());
    // With the switch off from the start, the connection tests are free at once.
    EXPECT_FALSE(w->autoUpdateOn()) << "automatic updating stays off";
    EXPECT_TRUE(w->TestConnection[0]->isEnabled());
    EXPECT_EQ(w->txtStartTime->text(), "06:00");
    // The variable is replaced on loading, so the box shows the full path: "%HOME%/out" becomes
    // the home folder followed by "/out".
    EXPECT_EQ(w->txtLocalCopy[0]->text(), QDir::homePath() + QStringLiteral("/out"));
}

// Stored texts as an older version or a hand edit left them.
TEST_F(UpdaterWindow, StoredNumbersAreReadByTheirLeadingNumber) {
    struct Case {
        const char* name;
        const char* value;
        const char* expected;  // the list's text or the box's check state
    };
    // The text counts up to where its number ends: "1 and more" is 1, while "abc" and "x1" do not
    // begin with a number and count as 0. "0.6" is rounded to 1 and picks the second entry. " 7"
    // lies past the two entries and falls back to the first.
    const Case cases[] = {
        {"FileToUpload2", " 1", "NowOnAir.txt"}, {"FileToUpload", "1", "NowOnAir.txt"},
        {"FileToUpload", " 7", "NowOnAir.xml"},  {"FileToUpload", "abc", "NowOnAir.xml"},
        {"FileToUpload", "0.6", "NowOnAir.txt"}, {"AutoUpdate", " 0", "unchecked"},
        {"AutoUpdate", "x1", "unchecked"},       {"AutoUpdate", "1 and more", "checked"},
        {"UploadNextXML", " 0", "unchecked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // The old window goes before the store is cleared, so each case loads from a store that
        // holds just its one row.
        unloadWindow();
        brivon::test::TestEnvironment::clearSettings();
        store(c.name, QString::fromLatin1(c.value));
        frmMain* w = load();
        const QString name = QLatin1String(c.name);
        QString shown;
        // The row's name picks the control, and a 2 at its end picks the second server.
        if (name.startsWith(QLatin1String("FileToUpload")))
            shown = w->cboFileUpload[name.endsWith('2') ? 1 : 0]->currentText();
        else if (name == QLatin1String("AutoUpdate"))
            shown = w->chkStartIFUAuto->isChecked() ? "checked" : "unchecked";
        else
            shown = w->chkUploadNextXML[0]->isChecked() ? "checked" : "unchecked";
        EXPECT_EQ(shown, c.expected);
        // Only the row without a number was stored, so UploadNextXML2 is missing at this load.
        if (name == QLatin1String("UploadNextXML")) {
            EXPECT_FALSE(w->chkUploadNextXML[1]->isChecked())
                << "the second server falls back to the shared older value";
        }
    }
}

TEST_F(UpdaterWindow, PasswordsAreSealedInTheStoreAndOpenAgain) {
    frmMain* w = load();
    w->txtPassword[0]->setText(QStringLiteral("s3cret-Typed"));
    w->txtPassword[1]->setText(QStringLiteral("second-Pass"));
    // The page change saves both passwords.
    w->lblIFUOptions_Click();
    const QByteArray bytes = storeFileBytes();
    // In an empty file the plain passwords would be missing too, so the checks below would prove
    // nothing without this one.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("s3cret-Typed"));
    EXPECT_FALSE(bytes.contains("second-Pass"));
    EXPECT_TRUE(brivon::UserSecret::isSealed(stored("Password")));
    EXPECT_TRUE(brivon::UserSecret::isSealed(stored("Password2")));

    w = restart();
    EXPECT_EQ(w->txtPassword[0]->text(), "s3cret-Typed");
    EXPECT_EQ(w->txtPassword[1]->text(), "second-Pass");

    // An older plain value loads as it is and is sealed at the next save; one that will not
    // open loads empty.
    unloadWindow();
    // Written while no window is loaded, so the next load is the first to read these values.
    store("Password", QStringLiteral("older-plain"));
    store("Password2", QStringLiteral("{BTS1}AAAAdamaged"));
    w = load();
    EXPECT_EQ(w->txtPassword[0]->text(), "older-plain");
    EXPECT_EQ(w->txtPassword[1]->text(), "");
    // Loading leaves the older plain row as it is. This page change saves it again, now sealed.
    w->lblIFUMessages_Click();
    EXPECT_TRUE(brivon::UserSecret::isSealed(stored("Password")));
    EXPECT_FALSE(storeFileBytes().contains("older-plain"));
    EXPECT_EQ(brivon::UserSecret::open(stored("Password")), "older-plain");
}

TEST_F(UpdaterWindow, UpdateNowCopiesTheExportFilesIntoExistingLocalFolders) {
    frmMain* w = load();
    const QString exports = frmMain::exportsFolder();
    QDir().mkpath(exports);
    // The last two names are there to be left out: the custom page and an upload's working copy do
    // not belong to the local copy.
    for (const char* name : {"NowOnAir.txt", "NowOnAir.xml", "AirPlayNext.xml",
                             "customexportfile.htm", "NowOnAir.xml.upl"}) {
        QFile f(exports + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file contains its own name, so a swapped copy can be told from the right one.
        f.write(QByteArray("content of ") + name);
    }
    const QString target = folder.file(QStringLiteral("copy"));
    QDir().mkpath(target);
    {
        QFile old(target + QStringLiteral("/NowOnAir.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // At 38 characters this is longer than the 23 of the new contents, so a copy that failed
        // to cut the old file short would leave a tail. The block closes the file before the
        // update starts.
        old.write("an older, longer text that is replaced");
    }
    // This folder does not exist. It gets no log line and does not keep the second folder from
    // being served.
    w->txtLocalCopy[0]->setText(folder.file(QStringLiteral("missing")));
    w->txtLocalCopy[1]->setText(target);
    w->List1->clear();
    w->cmdUpdateServer_Click();

    QStringList lines;
    for (int i = 0; i < w->List1->count(); ++i) lines << w->List1->item(i)->text().mid(9);
    // Neither server has an address, so no upload lines come between the local copy and the
    // separator.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Uploading local files to ") + target,
                                  QString(94, QChar('-'))}));
    QDir copy(target);
    QStringList files = copy.entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"AirPlayNext.xml", "NowOnAir.txt", "NowOnAir.xml"}));
    QFile txt(target + QStringLiteral("/NowOnAir.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), "content of NowOnAir.txt");
    EXPECT_TRUE(w->Timer1->isActive()) << "automatic updating is on, so Timer1 runs again";

    // Unticked, nothing is copied and only the separator is logged.
    QFile::remove(target + QStringLiteral("/NowOnAir.xml"));
    // The copied file was removed just before, so if it were there again, this second run would
    // have put it there.
    w->chkCopyLocalFiles->setChecked(false);
    w->List1->clear();
    w->cmdUpdateServer_Click();
    EXPECT_EQ(w->List1->count(), 1);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/NowOnAir.xml")));
}

TEST_F(UpdaterWindow, CloseBoxAsksAndNoKeepsTheWindowWhileYesSavesAndUnloads) {
    frmMain* w = load();
    w->show();
    answer = brivon::kMsgNo;
    // close() returns false when the window refuses, here because the box was answered with No.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, brivon::LangText(QStringLiteral("msgCloseUpdater")));
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(boxes[0].title, "Brivon Internet Updater");
    EXPECT_EQ(boxes[0].icon, brivon::MsgIcon::Question);
    EXPECT_EQ(boxes[0].buttons, brivon::MsgButtons::YesNo);
    EXPECT_TRUE(w->isVisible());
    QStringList names;
    // After No nothing has been saved either.
    EXPECT_EQ(SettingsRegistry().GetAllValueNames(key(), names), 0);

    // The same box is now answered with Yes, and the address typed next must be stored by the
    // closing itself, without a page change.
    answer = brivon::kMsgYes;
    w->txtFtpHost[0]->setText(QStringLiteral("127.0.0.1"));
    QSignalSpy unloaded(w, &frmMain::unloaded);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(unloaded.size(), 1);
    EXPECT_EQ(stored("FTPHost"), "127.0.0.1");
    // The window is deleted through a posted event, so it still counts as loaded until that event
    // is delivered. w must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmMain::loaded());
}

TEST_F(UpdaterWindow, MinimisingHidesIntoTheTrayAndALeftClickBringsItBack) {
    frmMain* w = load();
    // Minimising hides the window only when its icon is shown, so the rest of the test depends on
    // this.
    ASSERT_TRUE(w->oSysTrayIcon && w->oSysTrayIcon->shown());
    EXPECT_EQ(w->oSysTrayIcon->ToolTip(), "Brivon Internet File Updater");
    w->show();
    w->showMinimized();
    // Tries again while events are handled, as the hiding may come after showMinimized() has
    // returned.
    QTRY_VERIFY(!w->isVisible());
    ASSERT_NE(AcceptingTrayShell::s_listener, nullptr);
    // The right button is sent first, while the window is hidden. Sent after the left click it
    // could prove nothing.
    AcceptingTrayShell::s_listener->shellEvent(brivon::kTrayRightButtonDown);
    EXPECT_FALSE(w->isVisible()) << "other tray events are ignored";
    AcceptingTrayShell::s_listener->shellEvent(brivon::kTrayLeftButtonDown);
    EXPECT_TRUE(w->isVisible());
    // Being visible is not enough: the window must also have left the minimised state.
    EXPECT_FALSE(w->isMinimized());
}

// A desktop without a notification area stops no start on a box: the reason is kept once in
// the errors file and the window's log, at every start.
TEST_F(UpdaterWindow, WithoutANotificationAreaTheLoadNotesItAndMinimisingKeepsTheWindow) {
    // Has to be set before load(), which asks for the notification area.
    trayAvailable = false;
    frmMain* w = load();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    // The errors file is named by date, so it is looked up with the program's own clock.
    QFile errors(brivon::ErrorsFile(brivon::Clock::now().date()));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLocal8Bit(errors.readAll());
    EXPECT_EQ(logged.count("Could not show icon\r\nin brivonupdater.frmMain.Form_Load at line 15"),
              1)
        << logged.toStdString();
    // Counts the log lines with the message, as the load may have written others too.
    int noted = 0;
    for (int i = 0; i < w->List1->count(); ++i)
        noted += w->List1->item(i)->text().contains("Could not show icon") ? 1 : 0;
    EXPECT_EQ(noted, 1);
    EXPECT_TRUE(w->autoUpdateOn()) << "the load went on before the last step";
    w->show();
    w->showMinimized();
    // Gives a late hiding time to happen. That the window stays cannot be waited for as a
    // condition, so a short fixed wait has to do.
    QTest::qWait(50);
    // With no icon to click, a hidden window could not be brought back from the notification area.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UpdaterWindow, ALogLineDoubleClickedShowsInABox) {
    frmMain* w = load();
    brivon::AddLogLine(QStringLiteral("---Connection made"));
    // The test selects no row itself, yet the box is expected to show the line just added.
    w->List1_DblClick();
    ASSERT_EQ(boxes.size(), 1);
    // The box shows the line with its time in front, so only the end of the text is compared.
    EXPECT_TRUE(boxes[0].text.endsWith(QLatin1String(" ---Connection made")));
    EXPECT_EQ(boxes[0].buttons, brivon::MsgButtons::Ok);
}

}  // namespace
