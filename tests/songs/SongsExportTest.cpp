// The song line format window and the songs export for an outside scheduler, on a copy of the
// shipped database.
#include <QFile>

#include "core/CRegistry.h"
#include "data/DatabaseRetrieval.h"
#include "shell/frmWait_Prog2.h"
#include "songs/SongsFixture.h"
#include "songs/SongsInstall.h"
#include "songs/frmGen_Properties_CustomizeMusicLog.h"
#include "songs/frmSongs_ExportDiduzudovo.h"

using namespace brivon;

namespace {

// Runs the format window and the export without anyone at the screen: hooks stand in for the save
// dialog and watch each exported song, and queued handlers fill in and close windows as they
// appear. The line format is kept in the settings, where the export reads it and the format window
// can change it. Hooks and settings outlive a single test, so both are cleared around each one.
// Results are judged by the return value and the bytes of the file.
class SongsExportTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        // The added texts are the bracketed keys, so the checks below can expect
        // "<ThereIsNoFormatSet>" whatever the language.
        for (const char* key : {"ThereIsNoFormatSet", "ExportSongsDatabaseFormat"})
            LanguageDictionary::instance().add(key, bracket(key));
        InstallCustomizeMusicLogEditor();
        // With no stored value the export falls back to its default format, which the export test
        // relies on at its start.
        SettingsRegistry().DeleteValue(RegistryRootKey() + "\\General Properties",
                                       "CustomizedSongsExportFormat");
    }
    void TearDown() override {
        // The hooks are static and their lambdas hold references to the test's locals and its
        // fixture. Left in place, they would point at dead objects in the next test.
        setCustomizeSongExportEditor({});
        frmSongs_ExportDiduzudovo::setSavePicker({});
        frmSongs_ExportDiduzudovo::setAfterSong({});
        SettingsRegistry().DeleteValue(RegistryRootKey() + "\\General Properties",
                                       "CustomizedSongsExportFormat");
        test::deleteTopLevelWindows(test::isProgramWindow);
        SongsFixture::TearDown();
    }
    // Only artist, title and last broadcast vary. The 185 seconds of duration come out as 03:05 in
    // the export, and the two category keys are looked up by name.
    qint64 song(const QString& artist, const QString& title, double lastBroadcast) {
        return addSong({{"fldARTISTNAME", artist},
                        {"fldTitle", title},
                        {"fldLastBroadcast", lastBroadcast},
                        {"fldDuration", 185.0},
                        {"fldCat1a", 5},
                        {"fldCat2", 0},
                        {"fldFilename", "D:\\Music\\a.mp3"},
                        {"fldDiduzudovoCode", "DZ1"}});
    }
    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString file() const { return m_folder.path() + "/export.txt"; }
    frmGen_Properties_CustomizeMusicLog* editor() {
        return frmGen_Properties_CustomizeMusicLog::instance();
    }
};

TEST_F(SongsExportTest, FormatPreviewOfTheLatestTenWithTies) {
    editor()->txtTextLogFormat->setPlainText("[ARTIST]|[TITLE]");
    editor()->cmdPreviewTextOutput_Click();
    EXPECT_EQ(editor()->txtTextOutput->toPlainText(),
              "There are no songs in the database yet, so Brivon cannot show you a preview");

    song("A", "Old", 100.0);
    song("B", "New", 300.0);
    editor()->cmdPreviewTextOutput_Click();
    EXPECT_EQ(editor()->txtTextOutput->toPlainText(), "B|New\nA|Old\n");

    // Eleven songs tie on the tenth place's time: all of them show.
    for (int i = 0; i < 11; ++i) song("T", QString("Tie %1").arg(i), 200.0);
    editor()->cmdPreviewTextOutput_Click();
    EXPECT_EQ(editor()->txtTextOutput->toPlainText().count('\n'), 12);
    editor()->txtTextLogFormat->setPlainText("");
    editor()->cmdPreviewTextOutput_Click();
    // An empty format still gives one line for each song, each with nothing but its line end.
    EXPECT_EQ(editor()->txtTextOutput->toPlainText(), QString(12, '\n'));

    // OK, Cancel and the close box through the program's driver.
    QString format = "[TITLE]";
    // The handler is set up before the call, because the call returns only once the window has
    // been answered.
    test::whenShown<frmGen_Properties_CustomizeMusicLog>(
        [](frmGen_Properties_CustomizeMusicLog* w) {
            EXPECT_EQ(w->lblTitle->text(), "Heading");
            EXPECT_FALSE(w->txtKeywords->toPlainText().contains("DATETIME"));
            w->txtTextLogFormat->setPlainText("[ARTIST]");
            w->cmdOK_Click();
        });
    EXPECT_TRUE(GetCustomizeSongExportWindow(0, "Heading", format));
    EXPECT_EQ(format, "[ARTIST]");
    test::whenShown<frmGen_Properties_CustomizeMusicLog>(
        [](frmGen_Properties_CustomizeMusicLog* w) {
            w->txtTextLogFormat->setPlainText("changed");
            QCloseEvent close;
            // The window must survive this close event, since Cancel is clicked on it right after
            // and gives the result.
            QApplication::sendEvent(w, &close);  // not spontaneous: a program's close
            w->cmdCancelGraphic_Click();
        });
    EXPECT_FALSE(GetCustomizeSongExportWindow(1, "Heading", format));
    // The edited text is thrown away on Cancel, so the caller's format keeps the value from the OK
    // before.
    EXPECT_EQ(format, "[ARTIST]");
    EXPECT_EQ(editor()->property("Tag").toString(), "2");
}

TEST_F(SongsExportTest, ExportWithTheDefaultFormatCancelAndNoSongs) {
    frmSongs_ExportDiduzudovo* w = frmSongs_ExportDiduzudovo::instance();
    QString proposed;
    frmSongs_ExportDiduzudovo::setSavePicker([&](QWidget*, const QString&, const QString& name) {
        proposed = name;
        return file();
    });
    {
        QFile old(file());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // No songs: nothing written, the older file stays.
    EXPECT_EQ(w->cmdStartExport_Click(), -1);
    EXPECT_EQ(bytesOf(file()), "old");
    EXPECT_EQ(proposed, "BrivonTN2SongsDatabase.txt");

    const qint64 a = song("Abba", "Waterloo", 1.0);
    const qint64 b = song("Beatles", "Help!", 2.0);
    // The category names are read from the database, so the expected line holds whatever names it
    // has for keys 5 and 0.
    const QString cat1 = textOf("SELECT fldMUSICTYPE FROM snCat1 WHERE AUID = 5");
    const QString cat2 = textOf("SELECT fldMUSICTYPE FROM snCat2 WHERE AUID = 0");
    // The id is filled in first, as %1. The four texts then go in with one call, so a percent sign
    // and digit inside a name would not be taken for another placeholder. Exported lines end in a
    // carriage return and line feed, while the preview uses a line feed alone.
    auto line = [&](qint64 id, const char* artist, const char* title) {
        return QString(
                   "\"%1\",\"%2\",\"%3\",\"03:05\",\"%4\",\"%5\",\"D:\\Music\\a.mp3\",\"DZ1\"\r\n")
            .arg(id)
            .arg(artist, title, cat1, cat2);
    };
    EXPECT_EQ(w->cmdStartExport_Click(), 2);
    EXPECT_EQ(QString::fromLatin1(bytesOf(file())),
              line(a, "Abba", "Waterloo") + line(b, "Beatles", "Help!"));

    // Cancel after the first song: the file holds that line alone (and replaces the last one).
    frmSongs_ExportDiduzudovo::setAfterSong(
        [](qint64) { frmWait_Prog2::instance()->CancelRequested = true; });
    EXPECT_EQ(w->cmdStartExport_Click(), 1);
    EXPECT_EQ(QString::fromLatin1(bytesOf(file())), line(a, "Abba", "Waterloo"));
    // Without this reset, the later export that expects two songs would be cancelled after one.
    frmSongs_ExportDiduzudovo::setAfterSong({});

    // An empty format: the message and the format window; nothing written.
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                "CustomizedSongsExportFormat", QString());
    int opened = 0;
    test::whenShown<frmGen_Properties_CustomizeMusicLog>(
        [&](frmGen_Properties_CustomizeMusicLog* e) {
            ++opened;
            EXPECT_EQ(e->lblTitle->text(), "<ExportSongsDatabaseFormat>");
            e->txtTextLogFormat->setPlainText("[TITLE]");
            e->cmdOK_Click();
        });
    // This run ends with -1 even though the window was confirmed. The new format is only saved,
    // and the next click exports with it.
    EXPECT_EQ(w->cmdStartExport_Click(), -1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(boxes.value(0), "<ThereIsNoFormatSet>");
    EXPECT_EQ(frmSongs_ExportDiduzudovo::exportFormat(), "[TITLE]");
    EXPECT_EQ(w->cmdStartExport_Click(), 2);
    // The format holds just the title, so neither quotes nor commas appear; in the default line
    // they are part of the format.
    EXPECT_EQ(bytesOf(file()), "Waterloo\r\nHelp!\r\n");

    // A file that cannot be written is reported.
    frmSongs_ExportDiduzudovo::setSavePicker([&](QWidget*, const QString&, const QString&) {
        // The parent folder does not exist, so opening the file fails although there are songs and
        // a format.
        return m_folder.path() + "/no such folder/x.txt";
    });
    EXPECT_EQ(w->cmdStartExport_Click(), -1);
    EXPECT_EQ(takeErrors().size(), 1);
}

}  // namespace
