// The song import: the engine over real files and the shipped database, the file search over a
// real folder tree, and the wizard's windows offscreen with Qt Test clicks.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/Windows.h"
#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_2_FileSelector.h"
#include "import/frmAudioFileImport_3_Settings.h"
#include "import/frmAudioFileImport_4_FinalStage.h"
#include "import/frmAudioFileImport_4_Importer.h"
#include "import/frmWait_Import.h"
#include "platform/OleDate.h"
#include "shell/frmGen_InputSmall.h"
#include "support/RealDisplay.h"

using namespace brivon;
using namespace brivon::frmAudioFileImport_4_Importer;

namespace {

// What an import showed, for the engine's cases.
class RecordedView : public ImportProgressView {
public:
    bool autoCue() const override { return cue; }
    void setProgressRange(qint64 maximum) override { this->maximum = maximum; }
    void setProgress(qint64 value) override {
        // The value is stored before the callback runs, so a callback that reads progress sees the
        // new one.
        progress = value;
        if (onProgress) onProgress(value);
    }
    void setTrackCount(const QString& caption) override { this->caption = caption; }
    // Empties the list of imported files and leaves corrupt alone, so a view used for two imports
    // can still hold the first one's failures.
    void clearFilesOK() override { ok.clear(); }
    void addFileOK(const QString& line) override { ok << line; }
    void addFileCorrupt(const QString& line) override { corrupt << line; }
    bool cancelled() const override { return cancel; }

    bool cue = true;
    bool cancel = false;
    // Starts at -1 so that a range never set differs from a range of 0, which an import with
    // nothing chosen reports.
    qint64 maximum = -1;
    qint64 progress = 0;
    QString caption;
    QStringList ok;
    QStringList corrupt;
    std::function<void(qint64)> onProgress;
};

// Acts on the first visible top-level widget of type W once it shows, from inside a modal call.
template <class W>
void whenShown(std::function<void(W*)> act) {
    // Call this before the call that opens the window: a modal call does not return until the
    // window closes, but its event loop still fires this timer. If no such window shows, the timer
    // just keeps polling.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            // Stopped before act runs, because act may enter an event loop of its own and a live
            // timer would then call it again. deleteLater is used since the timer is still inside
            // its own signal.
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

// Sets up the state the import keeps in globals (the file list, the settings, the section and the
// caller) and answers its message boxes, so that each case starts alike. A case usually fills the
// list with choose(), adjusts ImportSettings(), runs ImportSelectedFiles() on a RecordedView and
// then reads the newest row with lastSong().
class SongImportTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // An arbitrary volume that a song row can be checked against: fldVolume must come from
        // here.
        GenProperties.DefaultVolume = 77;
        for (const char* key :
             {"msgProcessing", "msgFinished", "msgFilesfound", "PleaseSelect", "Priority",
              "Unspecified", "msgAtLeastTwoSelections", "msgGivePresetName", "ReallyDelete?",
              "msgPresetAlreadyExists", "msgThereAreNoFilesToDelete", "msgAboutToDelete"})
            LanguageDictionary::instance().add(key, bracket(key));
        // Questions are answered Yes here, so a case that needs a refusal has to get it another
        // way, such as Cancel in the input window.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : kMsgYes;
        });
        // The list and the settings are shared by the whole process; rows left by an earlier test
        // would be imported again by the next.
        ImportFileList().clear();
        ImportSettings() = SongImportSettings{};
        ImportSection = 1;
        ImportCaller = nullptr;
    }
    void TearDown() override {
        // loaded() is asked first because instance() would create a window that was never opened,
        // just to unload it.
        for (auto* w : {static_cast<QWidget*>(frmAudioFileImport_1_Finder::loaded()
                                                  ? frmAudioFileImport_1_Finder::instance()
                                                  : nullptr),
                        static_cast<QWidget*>(frmAudioFileImport_2_FileSelector::loaded()
                                                  ? frmAudioFileImport_2_FileSelector::instance()
                                                  : nullptr),
                        static_cast<QWidget*>(frmAudioFileImport_3_Settings::loaded()
                                                  ? frmAudioFileImport_3_Settings::instance()
                                                  : nullptr),
                        static_cast<QWidget*>(frmAudioFileImport_4_FinalStage::loaded()
                                                  ? frmAudioFileImport_4_FinalStage::instance()
                                                  : nullptr),
                        static_cast<QWidget*>(frmWait_Import::loaded() ? frmWait_Import::instance()
                                                                       : nullptr)})
            if (w) UnloadWindow(w);
        // Delivers the deletions posted by the unloading now, while the fixture's database and
        // folders still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFileList().clear();
        ImportCaller = nullptr;
        ImportFixture::TearDown();
    }
    // Makes a four-second file with one second of silence at each end, so the sound runs from 1.0
    // to 3.0 and the cue positions can be predicted. With silent set there is no sound to find a
    // cue in.
    QString tone(const QString& folder, const QString& name,
                 test::AudioFormat format = test::AudioFormat::Mp3, bool silent = false) {
        test::AudioSpec spec;
        spec.seconds = 4;
        spec.leadSilence = 1;
        spec.tailSilence = 1;
        spec.silence = silent;
        QDir().mkpath(folder);
        return test::GeneratedAudio::make(folder, name, format, spec);
    }
    // Adds to the list without clearing it, so a second import in the same test must clear
    // ImportFileList() first.
    void choose(const QStringList& paths) {
        for (const QString& p : paths)
            ImportFileList().append(
                {"True", StringManipulation::ExtractNameFromFile(p), ServerFile(p)});
    }
    // Reads the row with the highest AUID, the one inserted last, as a map from column name to
    // value. On an empty table the expectation fails.
    QVariantMap lastSong() {
        db::Query q(db(), "SELECT * FROM snDatabase ORDER BY AUID DESC LIMIT 1");
        EXPECT_TRUE(q.exec() && q.next());
        QVariantMap m;
        for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    qint64 songs() { return count("SELECT COUNT(*) FROM snDatabase"); }

    QStringList boxes;
};

TEST_F(SongImportTest, AnUntaggedFileBecomesASongWithTheColumnsTheSettingsGive) {
    // Holds the clock at 4 March 2026, 10:30, so the two date columns can be compared exactly.
    test::FixedClock clock(2026, 3, 4, 10, 30);
    const QString file = tone(m_audio.path(), "Artist One - Song A.mp3");
    choose({file});
    // A reference to the shared settings: the assignments below are what the import reads.
    SongImportSettings& s = ImportSettings();
    s.cat1a = 5;
    s.cat1b = 15;
    s.cat2 = 20;
    s.cat3 = 5;
    s.vocalPresent = 15;
    s.dating = "1999";
    s.bpm = 120;
    s.priority = 4;
    s.enabled = true;
    s.automatic = false;
    s.noRds = true;
    s.properties = {"Live", "Xmas"};
    RecordedView view;
    const qint64 before = songs();
    ImportSelectedFiles(view);
    ASSERT_EQ(songs(), before + 1);
    EXPECT_EQ(view.ok, QStringList{"Artist One - Song A"});
    EXPECT_TRUE(view.corrupt.isEmpty());
    // The doubled backslash is one character in the text, which reads "<msgFinished> 1\1": files
    // handled, then files chosen.
    EXPECT_EQ(view.caption, "<msgFinished> 1\\1");
    const QVariantMap row = lastSong();
    // The artist part of the file name is split at the space, so "Artist One" is stored as name
    // "Artist" and surname "One", while the song row keeps the full name.
    const qint64 artist =
        count("SELECT AUID FROM snArtists WHERE fldName = 'Artist' AND fldSurname = 'One'");
    // The flags are not stored alike: fldEnabled holds -1 for true, fldNoRDS holds 1. Properties
    // are joined with a bar at both ends as well as between them.
    const struct {
        const char* column;
        QVariant value;
    } expected[] = {
        {"fldArtistCode", artist},
        {"fldARTISTNAME", "Artist One"},
        {"fldTitle", "Song A"},
        {"fldAlbum", ""},
        {"fldLabel", ""},
        {"fldCat1a", 5},
        {"fldCat1b", 15},
        {"fldCat1c", 0},
        {"fldCat2", 20},
        {"fldCat3", 5},
        {"fldVocalPresent", 15},
        {"fldYear", 1999},
        {"fldBeatsPerMinute", 120},
        {"fldPriority", 4},
        {"fldEnabled", -1},
        {"fldEnabledAuto", 0},
        {"fldNoRDS", 1},
        {"fldVolume", 77},
        {"fldIntroPos", 0},
        {"fldFadePOS", 0},
        {"fldFadeDUR", 0},
        {"fldLastBroadcast", 0},
        {"fldNextAvailable", 0},
        {"fldReleaseDate", 0},
        {"fldSongWriter", ""},
        {"fldComposer", ""},
        {"fldFilename", ServerFile(file)},
        {"fldProperties", "|Live|Xmas|"},
        {"fldEntryDate", OleDate::fromParts(2026, 3, 4, 10, 30).value()},
        {"fldBroadcastsDate", OleDate::fromParts(2026, 3, 4, 10, 30).value()},
    };
    // Both sides are compared as text, so a number matches whether the column returns it as an
    // integer, a double or a string.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(row.value(e.column).toString(), e.value.toString());
    }
    // The cue comes from the sound itself: start near 1.0, mix near 3.0, and a duration near 2.0
    // as their difference, not the four seconds of the file.
    EXPECT_NEAR(row.value("fldStartPOS").toDouble(), 1.0, 0.01);
    EXPECT_NEAR(row.value("fldMixPos").toDouble(), 3.0, 0.01);
    EXPECT_NEAR(row.value("fldDuration").toDouble(),
                row.value("fldMixPos").toDouble() - row.value("fldStartPOS").toDouble(), 0.001);
    // The vote count is checked as a range, 0 up to the priority of 4, and not as one value.
    EXPECT_GE(row.value("fldVoteCount").toInt(), 0);
    EXPECT_LE(row.value("fldVoteCount").toInt(), 4);
    EXPECT_EQ(NoArtistID, count("SELECT MIN(AUID) FROM snArtists WHERE fldName = 'No Artist'"));
}

TEST_F(SongImportTest, TagsGiveNamesGenreAndYearWhenTheBoxesAskForThem) {
    const QString file = tone(m_audio.path(), "Wrong - Names - Album From Name - Label X.mp3");
    // The name has four parts that disagree with the tags, so each column shows where its value
    // came from. The path reaches the shell as $0, which keeps its spaces out of the command text.
    tool("/bin/sh", {"-c",
                     "id3v2 -2 -a 'Tag Artist' -t 'Tag \"Title\"' -A 'Tag Album' -g 13 -y 1987 "
                     "--TCOM 'The Composer' -c 'A comment' \"$0\"",
                     file});
    choose({file});
    SongImportSettings& s = ImportSettings();
    s.extractNames = true;
    s.extractGenre = true;
    s.extractYear = true;
    // The category and the year are set to values the tags must override; the same settings decide
    // in the second half, where the file has no tags.
    s.cat1a = 15;
    s.dating = "2001";
    s.priority = 2;
    RecordedView view;
    ImportSelectedFiles(view);
    const QVariantMap row = lastSong();
    // Genre 13 of the tag is Pop, so the category expected is the AUID of the Pop row and not the
    // number 13.
    const qint64 pop = count("SELECT AUID FROM snCat1 WHERE fldMusicType = 'Pop'");
    EXPECT_GT(pop, 0);
    EXPECT_EQ(row.value("fldARTISTNAME").toString(), "Tag Artist");
    EXPECT_EQ(row.value("fldTitle").toString(), "Tag \"Title\"");
    EXPECT_EQ(row.value("fldAlbum").toString(), "Tag Album");
    EXPECT_EQ(row.value("fldLabel").toString(), "Label X");  // the label always from the name
    EXPECT_EQ(row.value("fldComposer").toString(), "The Composer");
    EXPECT_EQ(row.value("fldComments").toString(), "A comment");
    EXPECT_EQ(row.value("fldCat1a").toLongLong(), pop);
    EXPECT_EQ(row.value("fldYear").toInt(), 1987);
    EXPECT_TRUE(
        debugLog().contains("Genre: Pop - Composer:The Composer - Comments: A comment Year: 1987"));

    // Without extraction the file name and the settings decide; format 2 puts the title first.
    ImportFileList().clear();
    const QString second =
        tone(m_audio.path(), "Song B - Maria Callas - Arias.wav", test::AudioFormat::Wav);
    choose({second});
    // Genre and year extraction stay on, yet this WAV has no tags to give them, so 15 and 2001
    // from the settings are used.
    s.extractNames = false;
    s.filenameFormat = 2;
    ImportSelectedFiles(view);
    const QVariantMap plain = lastSong();
    EXPECT_EQ(plain.value("fldTitle").toString(), "Song B");
    EXPECT_EQ(plain.value("fldARTISTNAME").toString(), "Maria Callas");
    EXPECT_EQ(plain.value("fldAlbum").toString(), "Arias");
    EXPECT_EQ(plain.value("fldLabel").toString(), "");
    EXPECT_EQ(plain.value("fldCat1a").toInt(), 15);
    EXPECT_EQ(plain.value("fldYear").toInt(), 2001);
    // The title-first order must reach the artist table too: "Maria Callas" gives one artist,
    // split into name and surname.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'Maria' AND fldSurname = 'Callas'"),
        1);
}

TEST_F(SongImportTest, FilesThatCannotBeImportedAreListedWithTheirReason) {
    const QString good = tone(m_audio.path(), "Good.wav", test::AudioFormat::Wav);
    const QString silent = tone(m_audio.path(), "Silent.wav", test::AudioFormat::Wav, true);
    const QString gone = tone(m_audio.path(), "Gone.wav", test::AudioFormat::Wav);
    // A text file with an .mp3 name: it exists, so it gets past the search for the file and fails
    // when its sound is read.
    const QString corrupt = audioPath("Corrupt.mp3");
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no sound here");
    }
    const QString refused = tone(m_audio.path(), "Refused.wav", test::AudioFormat::Wav);
    // The trigger makes the database refuse one title and no other, so the failure comes after the
    // audio has been read without trouble.
    exec(
        "CREATE TRIGGER refuse_song BEFORE INSERT ON snDatabase WHEN NEW.fldTitle = 'Refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    choose({good, silent, gone, corrupt, refused});
    // "1" must count as chosen just like "True". The row added next says "False" and must be
    // passed over, although its file is a good one.
    ImportFileList()[0].chosen = "1";
    ImportFileList().append({"False", "Skipped", ServerFile(good)});
    // Removed after it was listed, as when a file disappears between the search and the import.
    QFile::remove(gone);
    ImportSettings().extractNames = false;
    RecordedView view;
    const qint64 before = songs();
    ImportSelectedFiles(view);
    EXPECT_EQ(songs(), before + 1);
    EXPECT_EQ(view.ok, QStringList{"Good"});
    // Four of the five chosen files fail, each for its own reason, and the lines follow the order
    // of the list. The import goes on after each failure.
    ASSERT_EQ(view.corrupt.size(), 4);
    EXPECT_EQ(view.corrupt[0], "CANNOT DETERMINE CUE " + ServerFile(silent));
    EXPECT_EQ(view.corrupt[1], "NOT FOUND " + ServerFile(gone));
    EXPECT_TRUE(view.corrupt[2].startsWith("UNKNOWN ERROR ")) << view.corrupt[2].toStdString();
    EXPECT_TRUE(view.corrupt[2].endsWith(" > " + ServerFile(corrupt)));
    EXPECT_EQ(view.corrupt[3], "DATABASE ERROR " + ServerFile(refused));
    // The refused song leaves no artist of its own behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'Refused'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'Good'"), 1);
    // The list has six rows, but the unchosen one counts neither in the range nor in the caption.
    EXPECT_EQ(view.maximum, 5);
    EXPECT_EQ(view.caption, "<msgFinished> 5\\5");
    const QStringList errors = takeErrors();
    // Of the four failures just the one in the database is logged as a runtime error; the others
    // show in the list alone.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith("Brivon encountered a runtime error while adding songs to the "
                             "database. The system returned: "));

    // Nothing chosen: no row, and the caption counts none.
    for (ImportFileRow& row : ImportFileList()) row.chosen = "0";
    ImportSelectedFiles(view);
    // The range is set to 0 even with nothing to do, replacing the 5 of the run before.
    EXPECT_EQ(view.maximum, 0);
    EXPECT_EQ(view.caption, "<msgFinished> 0\\0");
}

TEST_F(SongImportTest, FortyThousandFilesAreCountedLikeFour) {
    // More rows than a 16-bit counter holds: every one is counted and reached.
    for (int i = 0; i < 39999; ++i)
        ImportFileList().append(
            {"True", "gone", ServerFile(audioPath(QString("gone%1.wav").arg(i)))});
    // One real file at the very end: it is imported only if the loop gets past the 39999 missing
    // ones, and 40000 is above the 32767 a signed 16-bit counter can hold.
    choose({tone(m_audio.path(), "Last One.wav", test::AudioFormat::Wav)});
    ImportSettings().extractNames = false;
    RecordedView view;
    ImportSelectedFiles(view);
    EXPECT_EQ(view.maximum, 40000);
    EXPECT_EQ(view.progress, 40000);
    EXPECT_EQ(view.caption, "<msgFinished> 40000\\40000");
    EXPECT_EQ(view.corrupt.size(), 39999);
    EXPECT_EQ(view.ok, QStringList{"Last One"});
}

TEST_F(SongImportTest, TheTempoIsTakenOnlyWhenMeasuredAndTheSettingsHaveNone) {
    test::AudioSpec clicks;
    // A long file with clicks at a known 120 beats per minute gives the measurement something to
    // find; the plain tone below gives it nothing.
    clicks.seconds = 40;
    clicks.clickBpm = 120;
    const QString a = audio("clicks.wav", test::AudioFormat::Wav, clicks);
    const QString b = tone(m_audio.path(), "Plain.wav", test::AudioFormat::Wav);
    choose({a, b});
    ImportSettings().extractNames = false;
    ImportSettings().determineBpm = true;
    // The stored form has a leading space, the same form the settings window writes for its
    // choices.
    SettingsRegistry().SetValue(RegistryRootKey(), "SongImport DetermineBPM", " 1");
    RecordedView view;
    ImportSelectedFiles(view);
    // Newest first, so the first row is the plain tone and the second the click track, the reverse
    // of the import order.
    db::Query q(db(), "SELECT fldBeatsPerMinute FROM snDatabase ORDER BY AUID DESC LIMIT 2");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    const double plain = q.value(0).toDouble();
    ASSERT_TRUE(q.next());
    // One beat either way is allowed, since the tempo is measured from the sound.
    EXPECT_NEAR(q.value(0).toDouble(), 120, 1);
    // The tone has no tempo: its own failed measurement (-1) never reaches the row.
    EXPECT_GE(plain, 0);
}

TEST_F(SongImportTest, TheSearchFindsNewAudioFilesInsideTheRoot) {
    const QString root = m_audio.path() + "/library";
    const QString outside = m_audio.path() + "/outside";
    // The tree mixes files to be found with files to be left out: a hidden file, a hidden folder,
    // links to a file and to a folder outside the root, a text file, and one already in the
    // database. SONG.MP3 shows that the case of the extension does not matter.
    tone(root, "one.mp3");
    tone(root, "SONG.MP3");
    tone(root, ".hidden.mp3");
    tone(root + "/sub", "two.flac", test::AudioFormat::Flac);
    tone(root + "/.dotfolder", "three.mp3");
    tone(outside, "linked.mp3");
    QFile::link(outside, root + "/link");
    QFile::link(outside + "/linked.mp3", root + "/filelink.mp3");
    const QString stored = tone(root, "stored.wav", test::AudioFormat::Wav);
    {
        QFile f(root + "/notes.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The path is stored in its ServerFile form, the form in which the search must recognise a
    // file it already has.
    addSong({{"fldTitle", "Stored"}, {"fldFilename", ServerFile(stored)}});
    const struct {
        bool subfolders;
        QStringList names;
    } cases[] = {
        {false, {"one", "SONG"}},
        {true, {"one", "SONG", "two"}},
    };
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subfolders);
        // Each search replaces the list: after the two names of the first case, the second must
        // give three and not five.
        selector->SearchForNewFiles(root, c.subfolders, 1);
        QStringList names;
        for (const ImportFileRow& row : ImportFileList()) {
            names << row.displayName;
            EXPECT_EQ(row.chosen, "True");
        }
        // Both lists are sorted the same way, because the order in which the folder is read is no
        // part of what is checked.
        names.sort(Qt::CaseInsensitive);
        QStringList want = c.names;
        want.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, want);
        EXPECT_EQ(selector->grdFoundFiles->rowCount(), c.names.size());
        EXPECT_EQ(selector->lblNewFilesFound->text(),
                  "<msgFilesfound> = " + QString::number(c.names.size()));
    }
    // Select All and Deselect All write the texts the import reads.
    selector->cmdSelectAll_Click(false);
    for (const ImportFileRow& row : ImportFileList()) EXPECT_FALSE(readsTrue(row.chosen));
    selector->cmdSelectAll_Click(true);
    // The button writes "1" where the search wrote "True". Code that reads chosen should go
    // through readsTrue, which takes these forms and "-1".
    for (const ImportFileRow& row : ImportFileList()) EXPECT_EQ(row.chosen, "1");
    EXPECT_TRUE(readsTrue("-1"));
    EXPECT_FALSE(readsTrue("False"));
    // A folder that cannot be read is skipped with a line.
    selector->SearchForNewFiles(m_audio.path() + "/nowhere", true, 1);
    // The earlier results are gone as well: a failed search leaves an empty list, not the old one.
    EXPECT_TRUE(ImportFileList().isEmpty());
    EXPECT_TRUE(debugLog().contains("cannot read the folder"));
}

TEST_F(SongImportTest, TheSettingsStartFromTheirDefaultsAndNextHandsThemOver) {
    frmAudioFileImport_3_Settings* w = frmAudioFileImport_3_Settings::instance();
    EXPECT_TRUE(w->chkEnabled->isChecked());
    EXPECT_TRUE(w->chkAutomatic->isChecked());
    EXPECT_FALSE(w->chkRDS->isChecked());
    EXPECT_FALSE(w->chkDetermineBPM->isChecked());
    EXPECT_TRUE(w->chkID3ExtractNames->isChecked());
    EXPECT_EQ(w->cboVotes->currentIndex(), 3);
    EXPECT_EQ(w->cboCat1->currentIndex(), 0);
    EXPECT_EQ(w->cboBPM->itemText(5), "44");  // position p is 39 + p
    EXPECT_EQ(w->cboDating->itemText(1), "<Unspecified>");
    // The current year follows directly after the unspecified entry, so the expected text moves
    // with the calendar.
    EXPECT_EQ(w->cboDating->itemText(2), QString::number(QDate::currentDate().year()));
    // Next without a category asks for one and stores nothing.
    w->show();
    QTest::mouseClick(w->CMDQANEXT1, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{"<msgAtLeastTwoSelections>"});
    // An invalid value means the key was never written: the check for a category comes before
    // anything is stored.
    EXPECT_FALSE(
        SettingsRegistry().GetValue(RegistryRootKey(), "SongImport Votes", QVariant()).isValid());
    w->cboCat1->setCurrentIndex(1);
    w->cboBPM->setCurrentIndex(5);
    w->chkID3ExtractNames->setChecked(false);
    // The genre box depends on the names box and is disabled as soon as that one is cleared.
    EXPECT_FALSE(w->chkID3ExtractGenre->isEnabled());
    w->lstProperties->addItem("Live");
    QTest::mouseClick(w->CMDQANEXT1, Qt::LeftButton);
    // The registry keeps positions and flags as text with a leading space, not the values they
    // stand for: BPM is stored as " 5", while the import is handed 39 + 5 = 44.
    const struct {
        const char* value;
        const char* stored;
    } stored[] = {{"SongImport Enabled", " 1"},        {"SongImport SelectInAuto", " 1"},
                  {"SongImport DontDisplayRDS", " 0"}, {"SongImport Votes", " 3"},
                  {"SongImport Cat1a", " 1"},          {"SongImport BPM", " 5"},
                  {"SongImport ExtractID3", " 0"}};
    for (const auto& s : stored)
        EXPECT_EQ(SettingsRegistry().GetValue(RegistryRootKey(), s.value, QVariant()).toString(),
                  s.stored)
            << s.value;
    EXPECT_EQ(ImportSettings().bpm, 44);
    EXPECT_EQ(ImportSettings().priority, 3);
    // The category handed over is the item data of the chosen entry, the key of its row, whereas
    // the registry above holds its position, 1.
    EXPECT_EQ(ImportSettings().cat1a, qint32(w->cboCat1->itemData(1).toLongLong()));
    EXPECT_EQ(ImportSettings().properties, QStringList{"Live"});
    EXPECT_FALSE(ImportSettings().extractNames);
    // Next opens the final stage and hides this window; the object stays, so its Reset can still
    // be called below.
    EXPECT_TRUE(frmAudioFileImport_4_FinalStage::instance()->isVisible());
    EXPECT_FALSE(w->isVisible());
    // Reset: the factory choices, the RDS box checked.
    w->cmdReset_Click();
    EXPECT_TRUE(w->chkRDS->isChecked());
    EXPECT_EQ(w->cboVotes->currentIndex(), 0);
    EXPECT_EQ(w->lstProperties->count(), 0);
}

TEST_F(SongImportTest, CancelInTheWaitWindowStopsTheImportAfterTheFileBeingScanned) {
    QStringList files;
    for (int i = 1; i <= 5; ++i)
        files << tone(m_audio.path(), QString("File %1.wav").arg(i), test::AudioFormat::Wav);
    choose(files);
    ImportSettings().extractNames = false;
    ImportSettings().priority = 1;
    frmAudioFileImport_4_FinalStage* stage = frmAudioFileImport_4_FinalStage::instance();
    stage->show();
    // The test opens this window directly and enables the start button itself, since a click on a
    // disabled button would do nothing.
    stage->cmdStartImport->setEnabled(true);
    // Pressed from a zero-delay timer once the third file is being imported.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, stage] {
        // The label ends in " 3\5" once the third file's turn has come; the leading space keeps a
        // count such as 13 from matching.
        if (!stage->lblImportTrackCount->text().endsWith(" 3\\5")) return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(frmWait_Import::instance()->cmdCancel, Qt::LeftButton);
    });
    poll->start();
    const qint64 before = songs();
    // This call returns when the import is over. The timer above fires meanwhile, from the events
    // the import lets through.
    QTest::mouseClick(stage->cmdStartImport, Qt::LeftButton);
    // Files 1 and 2 are in. The third was being scanned when Cancel came, so it is counted in the
    // caption but not added, and files 4 and 5 are not reached.
    EXPECT_EQ(songs(), before + 2);
    EXPECT_EQ(stage->lstFilesOK->count(), 2);
    ASSERT_EQ(stage->lstFilesCorrupt->count(), 1);
    EXPECT_EQ(stage->lstFilesCorrupt->item(0)->text(), "USER ABORTED FURTHER ADDITIONS");
    EXPECT_EQ(stage->lblImportTrackCount->text(), "<msgFinished> 3\\5");
    // Afterwards only OK is left; the choice was stored before the import began.
    EXPECT_TRUE(stage->cmdStartImport->isHidden());
    EXPECT_TRUE(stage->cmdCancel->isHidden());
    EXPECT_FALSE(stage->cmdOK->isHidden());
    EXPECT_TRUE(stage->isEnabled());
    // These two values were written by the start button, so the cancelled run has them as well.
    EXPECT_EQ(generalValue("AutoCue OrStandard").toString(), "0");
    EXPECT_EQ(generalValue("AutoCue StandardMix").toString(), "2");
    // Both lists can be kept in a text file.
    const QString results = audioPath("results.txt");
    // The file uses CR LF line ends and holds the imported names as well as the abort line.
    ASSERT_TRUE(stage->saveResults(results));
    QFile f(results);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("File 1\r\nFile 2\r\n"));
    EXPECT_TRUE(text.contains("USER ABORTED FURTHER ADDITIONS\r\n"));
}

TEST_F(SongImportTest, TheChosenFilesCanBeDeletedFromTheDisk) {
    const QString folder = m_audio.path() + "/delete";
    const QString a = tone(folder, "Ελένη - Τραγούδι.wav", test::AudioFormat::Wav);
    const QString b = tone(folder, "Keep 'Me'.wav", test::AudioFormat::Wav);
    QFile::setPermissions(a, QFileDevice::ReadOwner);  // read-only: deleted all the same
    // The finder's folder and subfolder box are set too, to match the search made here; the list
    // is expected to be current again after the deletion.
    frmAudioFileImport_1_Finder::instance()->txtSearchFolder->setText(folder);
    frmAudioFileImport_1_Finder::instance()->chkSearchSubfolders->setChecked(false);
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    selector->SearchForNewFiles(folder, false, 1);
    ASSERT_EQ(ImportFileList().size(), 2);
    selector->cmdSelectAll_Click(false);
    // With every row deselected there is nothing to delete: the user is told so, no question is
    // asked and both files stay.
    selector->CMDQANEXT1DEL_Click();
    EXPECT_EQ(boxes, QStringList{"<msgThereAreNoFilesToDelete>"});
    EXPECT_TRUE(QFile::exists(a) && QFile::exists(b));
    // Chosen by name, since the order of the found files is not fixed. "-1" is another of the
    // texts that read as true.
    for (ImportFileRow& row : ImportFileList())
        if (row.displayName.startsWith(QString::fromUtf8("Ελένη"))) row.chosen = "-1";
    boxes.clear();
    selector->CMDQANEXT1DEL_Click();
    ASSERT_EQ(boxes.size(), 1);  // the question, answered Yes
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    ASSERT_EQ(ImportFileList().size(), 1);
    // The remaining row reads "True" although it was deselected before the deletion: that is the
    // text a search gives its rows.
    EXPECT_EQ(ImportFileList()[0].displayName, "Keep 'Me'");
    EXPECT_EQ(ImportFileList()[0].chosen, "True");
    // The names import unchanged.
    ImportSettings().extractNames = false;
    RecordedView view;
    ImportSelectedFiles(view);
    // A name without the " - " separator has no title part, so the whole of it, quotes included,
    // becomes the artist.
    EXPECT_EQ(lastSong().value("fldARTISTNAME").toString(), "Keep 'Me'");
    EXPECT_EQ(lastSong().value("fldFilename").toString(), ServerFile(b));
}

TEST_F(SongImportTest, PresetsAreAddedRemovedAndKeptPerSection) {
    const QString folder = m_audio.path() + "/presets";
    // The folder has to exist, because the start button is enabled only for a folder that can be
    // found.
    QDir().mkpath(folder);
    insert("tblAudioFilePresets", {{"fldFolderCaption", "Other section"},
                                   {"fldFolderRoot", folder},
                                   {"fldBrivonSection", 12}});
    frmAudioFileImport_1_Finder* finder = frmAudioFileImport_1_Finder::instance();
    finder->InitFinder(1);
    // A preset of another section is in the table but not in the box; the single entry is there
    // even without presets, so the first preset is at index 1.
    EXPECT_EQ(finder->cboPresets->count(), 1);
    EXPECT_TRUE(finder->chkSearchSubfolders->isChecked());
    finder->txtSearchFolder->setText(folder);
    // The button follows the text at once: enabled for the existing folder, disabled for the
    // missing one, with no search in between.
    EXPECT_TRUE(finder->cmdStartSearch->isEnabled());
    finder->txtSearchFolder->setText(folder + "/missing");
    EXPECT_FALSE(finder->cmdStartSearch->isEnabled());
    finder->txtSearchFolder->setText(folder);

    // Cancel in the caption box adds nothing.
    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) { w->cmdCancel1->click(); });
    // Blocks until the input window closes, which the action registered just before takes care of.
    finder->cmdAdd_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAudioFilePresets WHERE fldBrivonSection = 11"), 0);
    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) {
        // The caption proposed is the last part of the folder's path.
        EXPECT_EQ(w->txtInput->text(), "presets");
        w->txtInput->setText("My 'Songs'");
        w->cmdOK1->click();
    });
    finder->cmdAdd_Click();
    // Section 1 of the finder is stored as 11. The doubled quotes are SQL's way of writing one, so
    // the caption must arrive with its quotes intact.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAudioFilePresets WHERE fldBrivonSection = 11 AND "
                    "fldFolderCaption = 'My ''Songs''' AND fldFolderRoot = :f",
                    {{":f", folder}}),
              1);
    EXPECT_EQ(finder->cboPresets->currentText(), "My 'Songs'");
    // The same folder again: told, nothing added.
    finder->cmdAdd_Click();
    EXPECT_EQ(boxes, QStringList{"<msgPresetAlreadyExists>"});
    // The folder decides whether a preset exists: the box came before any caption was asked for,
    // and the count stays at 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAudioFilePresets WHERE fldBrivonSection = 11"), 1);
    // Choosing a preset fills the folder; Remove deletes the chosen one.
    finder->txtSearchFolder->clear();
    finder->cboPresets->setCurrentIndex(1);
    finder->GetPresetFromCombo();
    EXPECT_EQ(finder->txtSearchFolder->text(), folder);
    // The presenter answers Yes, so a confirmation does not stop the removal.
    finder->cmdRemove_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAudioFilePresets WHERE fldBrivonSection = 11"), 0);
    // The row left is the one of section 12, which a removal in this section must not touch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblAudioFilePresets"), 1);
    EXPECT_EQ(finder->cboPresets->count(), 1);
}

TEST_F(SongImportTest, BackFromTheSelectorStartsAgainAtTheFinderWithTheSameSection) {
    const QString folder = m_audio.path() + "/back";
    tone(folder, "a.wav", test::AudioFormat::Wav);
    QWidget caller;
    caller.setObjectName("frmCaller");
    // Counts the runs of the two actions below. Their expectations would go unnoticed if the
    // finder never showed, so the count is checked at the end.
    int finderShown = 0;
    // First run: the finder answers with the folder; the selector lists the file.
    whenShown<frmAudioFileImport_1_Finder>([&](frmAudioFileImport_1_Finder* f) {
        ++finderShown;
        EXPECT_EQ(f->section(), 1);
        f->txtSearchFolder->setText(folder);
        f->chkSearchSubfolders->setChecked(false);
        f->cmdStartSearch->click();
    });
    // Returns after the finder has closed, so the action has to be registered before this call.
    StartSongImport(1, &caller);
    ASSERT_EQ(ImportFileList().size(), 1);
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    EXPECT_TRUE(selector->isVisible());
    // Back: the finder again, cancelled this time, which shows the caller.
    whenShown<frmAudioFileImport_1_Finder>([&](frmAudioFileImport_1_Finder* f) {
        ++finderShown;
        EXPECT_EQ(f->section(), 1);
        // The finder remembers the folder of the first run. Paths are compared in clean form, so a
        // trailing slash makes no difference.
        EXPECT_EQ(QDir::cleanPath(f->txtSearchFolder->text()), folder);
        f->cmdCancel->click();
    });
    selector->CMDQABACK1_Click();
    EXPECT_EQ(finderShown, 2);
    EXPECT_TRUE(caller.isVisible());
    // Cancelling shows the caller and keeps it as ImportCaller, so the pointer is still good after
    // a second pass through the finder.
    EXPECT_EQ(ImportCaller.data(), &caller);
}

// The file list's Next takes the wizard on at the first real click, with the list just opened
// from the finder and the window manager placing and activating it as on a station's desktop.
TEST(SongImportRealClicks, TheFileListsNextMovesOnAtTheFirstClick) {
    // Runs the test named here in an inner run with a 1024 by 768 screen; the name must match the
    // test below, or nothing would be run.
    test::expectInnerRunPasses("SongImportTest.OnRealDisplay_TheFileListsNext", QSize(1024, 768));
}

TEST_F(SongImportTest, OnRealDisplay_TheFileListsNext) {
    // In an ordinary offscreen run there is no window manager, so the case is skipped and does its
    // work in the inner run.
    if (!test::onRealDisplay()) GTEST_SKIP() << test::kInnerRunOnly;
    const QString folder = m_audio.path() + "/clicks";
    tone(folder, "a.wav", test::AudioFormat::Wav);
    QWidget caller;
    caller.setObjectName("frmCaller");
    caller.resize(400, 300);
    caller.show();
    // The caller must be active before the wizard starts, so that the file list has to take the
    // activation over from another window.
    ASSERT_TRUE(test::waitUntilActive(&caller));
    whenShown<frmAudioFileImport_1_Finder>([&](frmAudioFileImport_1_Finder* f) {
        f->txtSearchFolder->setText(folder);
        f->chkSearchSubfolders->setChecked(false);
        f->cmdStartSearch->click();
    });
    StartSongImport(1, &caller);
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    ASSERT_TRUE(selector->isVisible());
    ASSERT_TRUE(test::waitUntilActive(selector)) << "the file list never became active";
    // Clicked once and not repeated: a first click that merely activated the window would leave
    // the wizard where it is, and the checks below would fail.
    ASSERT_TRUE(test::realClick(selector->CMDQANEXT1));
    frmAudioFileImport_3_Settings* settings = frmAudioFileImport_3_Settings::instance();
    const QDeadlineTimer deadline(10000);
    // Waits for both halves of the step, the list hidden and the settings shown, and gives up
    // after ten seconds so that a lost click ends in a failure and not a hang.
    while ((selector->isVisible() || !settings->isVisible()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(selector->isVisible()) << "the first click on Next did nothing";
    EXPECT_TRUE(settings->isVisible());
}

}  // namespace

namespace {

// The wizard's windows under the shipped language pack: every caption comes from the pack, fits
// its control, and every control lies inside its window.
TEST_F(SongImportTest, TheWizardWindowsShowThePacksTextsWhole) {
    setGeneralDefaults(GenProperties);  // the shipped skin colours
    // Loads the real pack after SetUp added its bracketed texts; the three captions checked first
    // show that the pack's texts are the ones in use.
    LoadLanguage("English");
    const QList<QWidget*> windows = {
        frmAudioFileImport_1_Finder::instance(), frmAudioFileImport_2_FileSelector::instance(),
        frmAudioFileImport_3_Settings::instance(), frmAudioFileImport_4_FinalStage::instance(),
        frmWait_Import::instance()};
    EXPECT_EQ(frmAudioFileImport_3_Settings::instance()->CMDQANEXT1->text(), "Next >>");
    EXPECT_EQ(frmAudioFileImport_4_FinalStage::instance()->optAutoCue->text(), "Auto-cue tracks");
    EXPECT_EQ(frmWait_Import::instance()->lblPleaseWait->text(), "Please Wait");
    // When this variable names a folder, a picture of each window is saved there for looking at;
    // the checks do not depend on it.
    const QString snapshots = qEnvironmentVariable("BRIVON_SNAPSHOT_DIR");
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        // Lets the pending show and layout events run, so the geometry read below is the final
        // one.
        QApplication::processEvents();
        for (QWidget* child : w->findChildren<QWidget*>()) {
            // Direct children only: geometry() is relative to the parent, so a deeper widget's
            // rectangle could not be compared with the window's.
            if (!child->isVisibleTo(w) || child->parentWidget() != w) continue;
            SCOPED_TRACE(child->objectName().toStdString());
            EXPECT_TRUE(w->rect().contains(child->geometry()));
            QString text;
            if (auto* l = qobject_cast<QLabel*>(child)) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(child)) text = b->text();
            auto* label = qobject_cast<QLabel*>(child);
            // A label that wraps its words may be wider than its control on one line and still
            // fit, so it is not measured; nor is a control without text.
            if (text.isEmpty() || (label && label->wordWrap())) continue;
            // A push button's hint has a minimum width of its own: its text is what must fit.
            const int needed = qobject_cast<QPushButton*>(child)
                                   ? child->fontMetrics().horizontalAdvance(text) + 8
                                   : child->sizeHint().width();
            // Two pixels of tolerance: a button 80 wide passes with up to 82 needed, of which 8
            // are allowed for its margins.
            EXPECT_LE(needed, child->width() + 2) << text.toStdString();
        }
        if (!snapshots.isEmpty()) w->grab().save(snapshots + "/" + w->objectName() + ".png");
        w->hide();
    }
}

}  // namespace
