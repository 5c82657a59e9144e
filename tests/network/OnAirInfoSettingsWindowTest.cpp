// The export settings window offscreen against the test folder's real settings file: a fresh
// opening and OK, the custom template panel, the control panel's link, and the updater's launch
// against a small script in the program folder.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/CRegistry.h"
#include "core/LoggingModule.h"
#include "data/RetrievalFixture.h"
#include "network/frmOnAirInfoSettings.h"
#include "core/LanguageAndColors.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

// Clicks through the export settings window and checks what it leaves behind: widget state, values
// under the updater key, and a marker file written by a launched script. SetUp points the global
// updater key below a root used just here, so the window and stored() work on the same settings.
// TearDown deletes the windows and then puts the old key back. The caption test needs no stored
// values; it loads a language pack before building its window and measures the child widgets.
class OnAirInfoSettingsWindowTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\EXPORTWIN");
        // The key is global and outlives a test, so its old value has to be saved before the
        // setter below replaces it.
        m_savedKey = InternetUpdaterKey();
        // Built from the root key, which therefore has to be set first.
        setInternetUpdaterKey(RegistryRootKey() + "\\Internet Updater");
        SetDefaultCustomExportCode();
    }
    void TearDown() override {
        // Windows go while the test key is still in force, so nothing they do on closing can reach
        // the restored key.
        deleteTopLevelWindows();
        ShellJumps::clear();
        setInternetUpdaterKey(m_savedKey);
        RetrievalFixture::TearDown();
    }
    // The default "<missing>" tells a value that was never written from one stored as empty text,
    // which OnSpotJingleText legitimately is after OK.
    QString stored(const char* name) {
        return SettingsRegistry().GetValue(InternetUpdaterKey(), name, "<missing>").toString();
    }
    QString m_savedKey;
};

TEST_F(OnAirInfoSettingsWindowTest, AFreshOpeningShowsTheDefaultsAndOkStoresAllFourteen) {
    InstallOnAirInfoSettings();
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToInternetUpdate");
    EXPECT_FALSE(panel->isVisible());
    frmOnAirInfoSettings* w = nullptr;
    // The link hands back no pointer, so the window is searched for among the top-level widgets;
    // without a match w stays null and the assertion ends the test before it is used.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmOnAirInfoSettings*>(top)) w = f;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->frCustomTextFile->isVisible());
    EXPECT_EQ(w->txtAnnounceSpotDisplay->text(), "Not Available Right Now");
    EXPECT_TRUE(w->chkTranslateXML->isChecked());
    EXPECT_FALSE(w->chkWhatsOn->isChecked());
    // Empty parts count in split(), so six means exactly five line breaks, with a trailing one
    // included.
    EXPECT_EQ(w->txtKeywords->toPlainText().split('\n').size(), 6);

    // Restore Default Settings without OK stores nothing.
    QTest::mouseClick(w->cmdEditCustomTextFile, Qt::LeftButton);
    EXPECT_TRUE(w->frCustomTextFile->isVisible());
    // This edit must leave no trace: CustomCode is still unwritten after the restore, and after OK
    // it has to equal the default code, which shows that the restore also reset the text box.
    w->txtCustomTextCode->setPlainText("changed");
    QTest::mouseClick(w->cmdRestoreDefaultSettings, Qt::LeftButton);
    EXPECT_EQ(stored("CustomCode"), "<missing>");
    QTest::mouseClick(w->CMDQABACK1, Qt::LeftButton);
    EXPECT_FALSE(w->frCustomTextFile->isVisible());

    w->txtTracksAfter->setText("x7");  // stored as typed
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // NextTracks is the one value typed by the test and left in place; the others are what an
    // untouched window stores.
    const std::pair<const char*, QString> expected[] = {
        {"OnAirText", "Now On Air:"},
        {"OnRebroadcastText", "Sorry, this service is not available at the moment."},
        {"OnIdleText", "Sorry, service not available. Try again later."},
        {"OnSpotJingleText", ""},
        {"TranslateArtistTitles", "1"},
        {"AutoStartUp", "0"},
        {"IncludeTitleXMLAnnounce", "1"},
        {"OneLineTextFile", "1"},
        {"TracksBefore", "16"},
        {"NextTracks", "x7"},
        {"CustomFilename", "customexportfile.htm"},
        {"CustomCode", DefaultCustomExportCode},
        {"AnnounceDirectAudioFiles", "1"},
        {"OnSpotTextOnly", "Not Available Right Now"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(stored(name), value) << name;
    EXPECT_TRUE(panel->isVisible());
    // Without this, the CustomCode row would also pass if both sides were empty.
    EXPECT_FALSE(DefaultCustomExportCode.isEmpty());

    // The next opening shows what was stored.
    SettingsRegistry().SetValue(InternetUpdaterKey(), "OneLineTextFile", "0 lines");
    // Never shown, so the values checked below must have been loaded by the constructor.
    frmOnAirInfoSettings again;
    EXPECT_EQ(again.txtTracksAfter->text(), "x7");
    EXPECT_FALSE(again.chkOneLineTextFile->isChecked());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnAirInfoSettingsWindowTest, LaunchStartsTheUpdaterAndStepsAside) {
    const QString marker = m_folder.path() + "/updater-started";
    const QString script = m_folder.path() + "/brivonupdater";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its argument count, a colon and the variable. With no arguments and
        // the variable unset or empty, that gives "0:".
        f.write(QString("#!/bin/sh\necho \"$#:$BRIVON_START_MINIMIZED\" > '%1'\n").arg(marker).toUtf8());
    }
    // A newly written file has no execute permission, and without it the script could not be
    // started directly.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto* w = frmOnAirInfoSettings::Open();
    QTest::mouseClick(w->cmdLaunchService, Qt::LeftButton);
    // The script runs in its own process, so the test polls for the marker for up to five seconds.
    // A timeout shows up as a failed open below.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(marker) && t.elapsed() < 5000) QTest::qWait(20);
    // The shell creates the marker before echo fills it, so the file can exist while still empty;
    // the short wait covers that gap.
    QTest::qWait(100);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), "0:");  // no arguments, a normal window
    EXPECT_FALSE(w->isVisible());

    // A missing program starts nothing; the window still steps aside.
    QFile::remove(script);
    auto* second = frmOnAirInfoSettings::Open();
    QTest::mouseClick(second->cmdLaunchService, Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Under the shipped English pack every caption has its key and fits its control unwrapped.
TEST_F(OnAirInfoSettingsWindowTest, ShippedLanguagePackCaptionsHaveKeysAndFit) {
    // Emptied first, so a key left by an earlier load cannot hide one that the English pack lacks.
    LanguageDictionary::instance().clear();
    LoadLanguage("English");
    frmOnAirInfoSettings w;
    w.show();
    w.cmdEditCustomTextFile_Click();
    QStringList missing, cut;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        QString caption;
        // Starts as the full width and shrinks by what the control draws itself: at 100 pixels a
        // check box leaves 76 for text, another button 92 and a group box 84.
        int room = c->width();
        bool wraps = false;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            caption = l->text();
            wraps = l->wordWrap();
        }
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            caption = b->text();
            room -= qobject_cast<QCheckBox*>(c) ? 24 : 8;  // the box, the button's margins
        }
        if (auto* g = qobject_cast<QGroupBox*>(c)) {
            caption = g->title();
            room -= 16;
        }
        const QString name = c->objectName();
        // Qt's internal children carry names starting with "qt_" and have no entry in the pack.
        if (caption.isEmpty() || name.isEmpty() || name.startsWith("qt_")) continue;
        if (!LanguageDictionary::instance().contains("frmOnAirInfoSettings." + name))
            missing << name + "\t" + caption;
        if (!wraps && c->fontMetrics().horizontalAdvance(caption) > room)
            cut << name + ": " + caption;
        // A wrapping label may be wider than one line, so its height at the present width is what
        // counts.
        if (wraps && c->heightForWidth(c->width()) > c->height()) cut << name + ": " + caption;
    }
    // Misses are gathered over the whole loop, so one run reports them all.
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    // The window is on the screen.
    EXPECT_TRUE(w.screen()->availableGeometry().contains(w.frameGeometry().topLeft()));
}

}  // namespace
}  // namespace brivon::test
