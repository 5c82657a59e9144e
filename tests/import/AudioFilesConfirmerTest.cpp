// The audio files confirmer on a copy of the shipped main database, with generated audio files
// for the items that are present, offscreen, opened modally through its opener.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "import/frmAudioFilesConfirmer.h"
#include "onair/engine/OnAirServices.h"
#include "platform/StoredPath.h"
#include "shell/LibraryServices.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// Base for the sweep tests. It records message box texts in m_boxes and answers each with
// m_answer, and sweep() runs a test's steps inside the modal window.
class AudioFilesConfirmerTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        const std::pair<const char*, const char*> texts[] = {
            {"Songs", "Songs"},
            {"lblVoiceTracks", "Voice Tracks"},
            {"lblQAFilesFound", "<lblQAFilesFound>"},
            {"msgConfirmerRemoveSure", "<msgConfirmerRemoveSure>"},
            {"msgConfirmerFoldersOffline", "<msgConfirmerFoldersOffline>"},
        };
        for (const auto& [key, text] : texts) LanguageDictionary::instance().add(key, text);
        // m_answer is read when a box appears, so a test can change it after SetUp.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes << r.text;
            return m_answer;
        });
        // With security on, Disable and Remove need a log-in; most tests here are about the sweep
        // itself and keep it off.
        LocalProperties.SecurityEnabled = 0;
        InstallAudioImport();
        QDir().mkpath(m_audio.filePath("library"));
    }
    void TearDown() override {
        // The presenter, log-in prompt, path mappings, security flag, jumps and services are
        // global to the process; anything left set would reach the next test.
        setMessageBoxPresenter({});
        setLoginPrompt({});
        StoredPath::setMappings({});
        LocalProperties.SecurityEnabled = 0;
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        onair::onAirServices() = onair::OnAirServices{};
        test::deleteTopLevelWindows(test::isProgramWindow);
        // Windows queued for deferred deletion are destroyed now, while the base fixture and its
        // database still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ImportFixture::TearDown();
    }

    // A generated file under the library folder (made), or the path of one that is not there.
    QString present(const QString& name) {
        // A tenth of a second is enough, as the tests only need the file to exist.
        return audio("library/" + name, test::AudioFormat::Wav, quick());
    }
    // Only builds the path; it neither creates nor deletes anything. Some tests also use it to
    // name a file made earlier with present().
    QString absent(const QString& name) { return audioPath("library/" + name); }
    static test::AudioSpec quick() {
        test::AudioSpec spec;
        spec.seconds = 0.1;
        return spec;
    }

    // Opens the confirmer as the caller does, runs `act` on it once it shows, closes it.
    void sweep(const QVariant& argument, const std::function<void(frmAudioFilesConfirmer*)>& act) {
        // Guards against a pass without checks: if the window never shows, `act` and its
        // expectations do not run and `acted` stays false.
        bool acted = false;
        // Has to be set up before the open call, which is modal and returns only after the window
        // has closed.
        test::whenShown<frmAudioFilesConfirmer>([&](frmAudioFilesConfirmer* w) {
            act(w);
            acted = true;
            w->close();
        });
        // "SONGS" opens the window with only the songs ticked; an invalid QVariant opens it with
        // every area ticked.
        EXPECT_TRUE(ShellJumps::open("frmAudioFilesConfirmer", argument));
        EXPECT_TRUE(acted);
    }
    qint64 rows(const QString& table, qint64 key) {
        return count("SELECT COUNT(*) FROM " + table + " WHERE AUID = :k", {{"k", key}});
    }
    // The names are pasted into the SQL, so pass only literals from the tests.
    QString column(const QString& table, const QString& name, qint64 key) {
        db::Query q(db(), "SELECT " + name + " AS f FROM " + table + " WHERE AUID = :k");
        EXPECT_TRUE(q.exec({{"k", key}}));
        // "<no row>" keeps a deleted row apart from one whose column is empty.
        return q.next() ? q.text("f") : QString("<no row>");
    }

    // The report line with the test's texts of "Files Found" and "Files Not Found".
    static QString report(int found, int missing) {
        return QString("%1 <lblQAFilesFound>, %2 <lblFilesNotFound>").arg(found).arg(missing);
    }

    QStringList m_boxes;
    // Yes by default, so that Remove goes ahead unless a test says otherwise.
    int m_answer = kMsgYes;
};

// Runs the same five songs through the three actions: the lists and counts must be equal each
// time, and only the rows of the missing songs may differ.
TEST_F(AudioFilesConfirmerTest, TheSongsIndexsCheckListsCountsAndActsAsChosen) {
    enum Choice { DoNothing, Disable, Remove };
    for (Choice choice : {DoNothing, Disable, Remove}) {
        SCOPED_TRACE(int(choice));
        // Songs of the previous round would change the 3 and 2 expected below.
        ASSERT_TRUE(db().exec("DELETE FROM snDatabase"));
        m_boxes.clear();
        const QString a = present("a.wav"), b = present("b.wav"), c = present("c.wav");
        const QString gone = absent("gone.wav");
        QFile::remove(gone);
        const qint64 songA =
            addSong({{"fldARTISTNAME", "Ann"}, {"fldTitle", "One"}, {"fldFilename", a}});
        addSong({{"fldARTISTNAME", "Bob"}, {"fldTitle", "Two"}, {"fldFilename", b}});
        addSong({{"fldARTISTNAME", "Cat"}, {"fldTitle", "Three"}, {"fldFilename", c}});
        const qint64 missing =
            addSong({{"fldARTISTNAME", "Dan"}, {"fldTitle", "Four"}, {"fldFilename", gone}});
        // A song without a file name counts as missing and is listed with nothing after the ">".
        const qint64 nameless = addSong({{"fldARTISTNAME", "Eve"}, {"fldTitle", "Five"}});
        // This jingle's file is missing too, but its area is not ticked, so its status must stay 1
        // under each action.
        const qint64 element =
            insert("Elements_List",
                   {{"fldElementType", 2}, {"fldStatus", 1}, {"fldFilename", absent("j.wav")}});

        sweep("SONGS", [&](frmAudioFilesConfirmer* w) {
            EXPECT_TRUE(w->chkSongs->isChecked());
            for (QCheckBox* other : {w->chkAdds, w->chkJingles, w->chkEvents, w->chkSweepers,
                                     w->chkVoiceTracks, w->chkInstantJingles})
                EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
            EXPECT_TRUE(w->optConfirmDoNothing->isChecked());
            if (choice == Disable) w->optConfirmDisable->setChecked(true);
            if (choice == Remove) w->optConfirmRemove->setChecked(true);
            w->cmdStartSweep->click();
            EXPECT_FALSE(w->frJSFCIntro->isVisible());
            EXPECT_TRUE(w->cmdFinish->isVisible());
            EXPECT_FALSE(w->cmdCancel->isVisible());
            // Three files exist; "gone.wav" and the song without a name make the two missing.
            EXPECT_EQ(w->lblReport->text(), report(3, 2));
            EXPECT_EQ(w->lblProgress->text(), "5/5");
            // An area puts its header into both lists, whether or not it has items for them.
            EXPECT_EQ(w->List1->lines(), (QStringList{">> Songs <<", "Ann One > " + a,
                                                      "Bob Two > " + b, "Cat Three > " + c}));
            EXPECT_EQ(w->List2->lines(),
                      (QStringList{">> Songs <<", "Dan Four > " + gone, "Eve Five > "}));
            // Row 2 is the last line, after the header and the first missing song: the selection
            // follows the newest entry.
            EXPECT_EQ(w->List2->currentRow(), 2);
        });
        // Remove is asked once, before anything is looked at.
        EXPECT_EQ(m_boxes,
                  choice == Remove ? QStringList{"<msgConfirmerRemoveSure>"} : QStringList{});
        EXPECT_EQ(rows("snDatabase", songA), 1);
        // fldEnabled uses "-1" for enabled and "0" for disabled.
        EXPECT_EQ(column("snDatabase", "fldEnabled", songA), "-1");
        for (qint64 key : {missing, nameless}) {
            EXPECT_EQ(rows("snDatabase", key), choice == Remove ? 0 : 1);
            if (choice != Remove) {
                // After Remove there is no row left to read, so only the other two choices are
                // compared.
                EXPECT_EQ(column("snDatabase", "fldEnabled", key), choice == Disable ? "0" : "-1");
            }
        }
        EXPECT_EQ(column("Elements_List", "fldStatus", element), "1");  // not ticked
        EXPECT_TRUE(takeErrors().isEmpty());
    }
}

// Disable means something different per area: elements get status 0, instant jingles get a mark in
// their title, and spots are only listed.
TEST_F(AudioFilesConfirmerTest, EveryAreaOfTheControlPanelsCheckInOrderWithItsOwnAction) {
    const QString here = present("here.wav");
    const qint64 jingle = insert("Elements_List", {{"fldElementType", 2},
                                                   {"fldStatus", 1},
                                                   {"fldAuthor", "ID"},
                                                   {"fldTitle", "Top"},
                                                   {"fldFilename", absent("j.wav")}});
    // Without an author the line starts with a space, as in " News > ", because author and title
    // are joined by one.
    const qint64 event = insert(
        "Elements_List",
        {{"fldElementType", 10}, {"fldStatus", 1}, {"fldTitle", "News"}, {"fldFilename", here}});
    // Disabled beforehand although its file exists, to show that a sweep does not enable it again.
    const qint64 sweeper = insert(
        "Elements_List",
        {{"fldElementType", 6}, {"fldStatus", 0}, {"fldTitle", "Old"}, {"fldFilename", here}});
    const qint64 track = insert("Elements_List", {{"fldElementType", 8},
                                                  {"fldStatus", 1},
                                                  {"fldTitle", "Link"},
                                                  {"fldFilename", absent("v.wav")}});
    const qint64 live = insert("Com_List", {{"fldTitle", "Shop"}, {"fldStatus", 1}});
    // A file of a commercial with status 0 is not looked at: "t.wav" is missing, yet it appears in
    // neither list nor in the total.
    const qint64 draft = insert("Com_List", {{"fldTitle", "Draft"}, {"fldStatus", 0}});
    const qint64 spot =
        insert("Com_Files",
               {{"fldReferencedCom", live}, {"fldAlias", "A"}, {"fldFilename", absent("s.wav")}});
    insert("Com_Files",
           {{"fldReferencedCom", draft}, {"fldAlias", "B"}, {"fldFilename", absent("t.wav")}});
    // `there` chooses between an existing and a missing file; `after` is the title expected once
    // the sweep has run.
    struct Button {
        const char* title;
        bool there;
        const char* after;
    };
    // "(X)" at the front of a title marks a missing file. "Drum" is long enough and becomes
    // "(X)Drum", and a title with the mark anywhere in it is not marked twice. When the file
    // exists the mark is taken off, unless that would leave the title empty.
    const Button buttons[] = {
        {"Bed", false, "Bed"},        // three characters: never marked
        {"Drum", false, "(X)Drum"},   // marked
        {"Hit(X)", false, "Hit(X)"},  // holds the mark already
        {"(X)Back", true, "Back"},    // there again: the mark goes
        {"(X)", true, "(X)"},         // only the mark
    };
    // Kept in the order of `buttons`, so that one index serves both in the final loop.
    std::vector<qint64> keys;
    for (const Button& b : buttons)
        keys.push_back(insert(
            "PalleteData", {{"title", b.title}, {"filename", b.there ? here : absent("p.wav")}}));

    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        for (QCheckBox* box : {w->chkSongs, w->chkAdds, w->chkJingles, w->chkEvents, w->chkSweepers,
                               w->chkVoiceTracks, w->chkInstantJingles})
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        w->optConfirmDisable->setChecked(true);
        w->cmdStartSweep->click();
        // Titles are listed as they were before the sweep changed them, hence "(X)Back" here
        // although the row ends up as "Back".
        EXPECT_EQ(w->List1->lines(),
                  (QStringList{">> Songs <<", ">> Spots <<", ">> Jingles <<", ">> Events <<",
                               " News > " + here, ">> Sweepers <<", " Old > " + here,
                               ">> Voice Tracks <<", ">> Instant Jingles <<", "(X)Back > " + here,
                               "(X) > " + here}));
        EXPECT_EQ(w->List2->lines(),
                  (QStringList{">> Songs <<", ">> Spots <<", "Shop A > " + absent("s.wav"),
                               ">> Jingles <<", "ID Top > " + absent("j.wav"), ">> Events <<",
                               ">> Sweepers <<", ">> Voice Tracks <<", " Link > " + absent("v.wav"),
                               ">> Instant Jingles <<", "Bed > " + absent("p.wav"),
                               "Drum > " + absent("p.wav"), "Hit(X) > " + absent("p.wav")}));
        // Found are News, Old and the last two buttons; missing are the spot, the jingle, the
        // voice track and the first three buttons.
        EXPECT_EQ(w->lblReport->text(), report(4, 6));
        EXPECT_EQ(w->TotalCount, 10);
    });
    EXPECT_EQ(column("Elements_List", "fldStatus", jingle), "0");
    EXPECT_EQ(column("Elements_List", "fldStatus", track), "0");
    EXPECT_EQ(column("Elements_List", "fldStatus", event), "1");
    EXPECT_EQ(column("Elements_List", "fldStatus", sweeper), "0");  // found stays disabled
    EXPECT_EQ(rows("Com_Files", spot), 1);                          // spots are only listed
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(column("PalleteData", "title", keys[i]), buttons[i].after) << buttons[i].title;
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A missing file may only mean that its share is down. One unreachable folder therefore holds back
// the changes of its whole area, while other areas carry on.
TEST_F(AudioFilesConfirmerTest, AnAreaWithAFolderThatCannotBeReachedChangesNothing) {
    const QString offline = m_audio.filePath("share");
    ASSERT_TRUE(QDir().mkpath(offline));
    const qint64 onShare = addSong({{"fldTitle", "Far"}, {"fldFilename", offline + "/far.wav"}});
    // Its folder exists, so this file is really missing; it is spared only because it shares an
    // area with the unreachable one.
    const qint64 local = addSong({{"fldTitle", "Near"}, {"fldFilename", absent("near.wav")}});
    const qint64 jingle =
        insert("Elements_List",
               {{"fldElementType", 2}, {"fldStatus", 1}, {"fldFilename", absent("j.wav")}});
    // The share goes: removed, or (where the permissions bind) made unreadable.
    const bool root = ::geteuid() == 0;
    // Permission bits do not stop root from reading a folder, so under root it has to be removed
    // instead.
    if (root)
        ASSERT_TRUE(QDir(offline).removeRecursively());
    else
        ASSERT_TRUE(QFile::setPermissions(offline, QFileDevice::Permissions()));

    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        w->optConfirmRemove->setChecked(true);
        w->cmdStartSweep->click();
        // The counts still include the items that will not be changed.
        EXPECT_EQ(w->lblReport->text(), report(0, 3));
    });
    // Access is given back so that the temporary folder can be cleaned up.
    if (!root)
        QFile::setPermissions(
            offline, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(rows("snDatabase", onShare), 1);
    EXPECT_EQ(rows("snDatabase", local), 1);  // same area: left as well
    // The jingles are an area of their own with a reachable folder, so their removal goes through.
    EXPECT_EQ(rows("Elements_List", jingle), 0);
    // The first box is the question before Remove; the second, after it, names the area and the
    // folder that could not be reached.
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[1], "<msgConfirmerFoldersOffline>\r\n>> Songs <<\r\n" + offline);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(AudioFilesConfirmerTest, CancelStopsAtTheNextRowAndNoLaterAreaStarts) {
    // Three rows, so that stopping after the first leaves some unchecked.
    for (int i = 0; i < 3; ++i) addSong({{"fldTitle", QString("S%1").arg(i)}});
    insert("Elements_List", {{"fldElementType", 2}, {"fldFilename", absent("j.wav")}});
    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        // While the first row lets the events run, the close box and Escape are refused; then
        // Cancel is clicked.
        bool stayed = false;
        // The click on Start does not return until the sweep ends, so anything done during the
        // sweep has to come from a timer that fires when the sweep lets events run.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Waits for exactly one checked row. Testing the Cancel button as well keeps the timer
            // from closing the window once the sweep is over, when CheckedCount is still 1.
            if (w->CheckedCount != 1 || !w->cmdCancel->isVisible()) return;
            w->close();
            QTest::keyClick(w, Qt::Key_Escape);
            // Read before Cancel is clicked, so it records only that close and Escape had no
            // effect.
            stayed = w->isVisible();
            w->cmdCancel->click();
        });
        poll.start(0);
        w->cmdStartSweep->click();
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(w->CancelRequested);
        EXPECT_EQ(w->CheckedCount, 1);
        // The second song is not listed and there is no jingles header: the cancel ends both the
        // current area and those after it.
        EXPECT_EQ(w->List2->lines(), (QStringList{">> Songs <<", " S0 > "}));
        EXPECT_EQ(w->List1->lines(), QStringList{">> Songs <<"});
        // A cancelled sweep ends in the same state as a completed one, with Finish offered.
        EXPECT_TRUE(w->cmdFinish->isVisible());
    });
}

TEST_F(AudioFilesConfirmerTest, AFailingAreaChangesNothingIsReportedAndTheSweepGoesOn) {
    const qint64 first = addSong({{"fldTitle", "A"}});
    const qint64 locked = addSong({{"fldTitle", "B"}});
    const qint64 after = addSong({{"fldTitle", "C"}});
    const qint64 jingle =
        insert("Elements_List", {{"fldElementType", 2}, {"fldFilename", absent("j.wav")}});
    // The trigger refuses the deletion of "B" alone, so "A" is already deleted in the same area
    // when the failure comes.
    ASSERT_TRUE(db().exec(QString("CREATE TRIGGER keep_song BEFORE DELETE ON snDatabase WHEN "
                                  "OLD.AUID = %1 BEGIN SELECT RAISE(ABORT, 'song is kept'); END")
                              .arg(locked)));
    // Makes reading the spots fail, which gives a second kind of failure: one before any row is
    // seen.
    ASSERT_TRUE(db().exec("DROP VIEW CommercialFiles"));
    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        w->optConfirmRemove->setChecked(true);
        w->cmdStartSweep->click();
        // "C" is missing from the list because the songs stop at the refused row; the spots'
        // header shows that the sweep went on.
        EXPECT_EQ(w->List2->lines().mid(0, 4),
                  (QStringList{">> Songs <<", " A > ", " B > ", ">> Spots <<"}));
    });
    // The refused removal takes back the area's earlier one: the songs are as they were.
    EXPECT_EQ(rows("snDatabase", first), 1);
    EXPECT_EQ(rows("snDatabase", locked), 1);
    EXPECT_EQ(rows("snDatabase", after), 1);  // the area's remaining rows were skipped
    // Two failed areas before it do not keep the jingles from being handled.
    EXPECT_EQ(rows("Elements_List", jingle), 0);
    const QStringList errors = takeErrors();
    // One entry per failed area, in sweep order: the refused deletion first, then the dropped
    // view.
    ASSERT_EQ(errors.size(), 2) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].contains("song is kept")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("nothing of this area was changed"));
    EXPECT_TRUE(errors[0].endsWith(" @ Song Integrity Sweeper"));
    EXPECT_TRUE(errors[1].endsWith(" @ Event Integrity Sweeper")) << errors[1].toStdString();
}

TEST_F(AudioFilesConfirmerTest, ChangesNeedTheAdministratorAndARemovalItsYes) {
    const qint64 song = addSong({{"fldTitle", "Gone"}});
    // Security on, the log-in prompt cancelled: neither Remove nor Disable starts.
    LocalProperties.SecurityEnabled = 1;
    // Nobody may be logged in, or the prompt might not be needed.
    ClearUser();
    // Tag "2" is the prompt's answer for Cancel.
    setLoginPrompt([](LoginPromptOutcome& o) {
        o.tag = "2";
        return true;
    });
    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        for (QRadioButton* option : {w->optConfirmRemove, w->optConfirmDisable}) {
            option->setChecked(true);
            // startSweep() is called directly because its result tells whether the sweep began;
            // clicking the button would not show that.
            EXPECT_FALSE(w->startSweep());
            // A refused start leaves the opening page in place and the lists untouched, so the
            // user can choose again.
            EXPECT_FALSE(w->frJSFCIntro->isHidden());
            EXPECT_EQ(w->List2->count(), 0);
        }
        // Looking needs no right.
        w->optConfirmDoNothing->setChecked(true);
        EXPECT_TRUE(w->startSweep());
        // The song has no file name and so counts as missing, which proves that the sweep really
        // ran.
        EXPECT_EQ(w->MissingCount, 1);
    });
    EXPECT_EQ(column("snDatabase", "fldEnabled", song), "-1");

    // Security off, the removal answered No: nothing starts.
    LocalProperties.SecurityEnabled = 0;
    // Answers the question before Remove; no log-in is involved this time.
    m_answer = kMsgNo;
    sweep(QVariant(), [&](frmAudioFilesConfirmer* w) {
        w->optConfirmRemove->setChecked(true);
        EXPECT_FALSE(w->startSweep());
        EXPECT_EQ(w->CheckedCount, 0);
    });
    EXPECT_EQ(rows("snDatabase", song), 1);
}

TEST_F(AudioFilesConfirmerTest, TheListsKeepTheirNewestLinesAndTheCountsEveryItem) {
    // Two more than a list holds, so that the oldest entries must be dropped.
    const int songs = frmAudioFilesConfirmer::kMaxListLines + 2;
    // One recursive statement creates all the songs; adding them singly would be slow. Titles are
    // numbered with at least five digits, from S00001.
    ASSERT_TRUE(
        db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                  "i < " +
                  QString::number(songs) +
                  ") INSERT INTO snDatabase (fldTitle) SELECT printf('S%05d', i) FROM n"));
    addSong({{"fldTitle", "Here"}, {"fldFilename", present("here.wav")}});
    sweep("SONGS", [&](frmAudioFilesConfirmer* w) {
        w->chkJingles->setChecked(true);
        w->cmdStartSweep->click();
        // The counts are kept apart from the list lines, so dropped lines do not lower them.
        EXPECT_EQ(w->MissingCount, songs);
        EXPECT_EQ(w->lblReport->text(), report(1, songs));
        // The header and the two oldest items gave way, one per row; the jingles' header came
        // once the list was full, so the list is one line longer from there on.
        const QStringList missing = w->List2->lines();
        ASSERT_EQ(missing.size(), frmAudioFilesConfirmer::kMaxListLines + 1);
        EXPECT_EQ(missing.first(), " S00003 > ");
        // The number is not padded here, so this matches the stored title only while `songs` has
        // five digits.
        EXPECT_EQ(missing[missing.size() - 2], QString(" S%1 > ").arg(songs));
        EXPECT_EQ(missing.last(), ">> Jingles <<");
        EXPECT_EQ(w->List1->lines(),
                  (QStringList{">> Songs <<", " Here > " + absent("here.wav"), ">> Jingles <<"}));

        // A double-click shows the whole entry.
        m_boxes.clear();
        w->show();
        QWidget* viewport = w->List1->viewport();
        // Walks down the viewport until row 1, the "Here" entry below the header, is under the
        // point, so the test does not depend on the row height.
        int y = 0;
        while (y < viewport->height() && w->List1->rowAt(QPoint(4, y)) != 1) ++y;
        // Stops the test if the row was not found, as the double-click would then land elsewhere.
        ASSERT_LT(y, viewport->height());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(4, y));
        EXPECT_EQ(m_boxes, QStringList{" Here > " + absent("here.wav")});
    });
}

// Stored names may be Windows paths. The mapping replaces the drive or share, and the rest is
// matched whatever its slashes and letter case.
TEST_F(AudioFilesConfirmerTest, StoredNamesAreLookedForWhereTheStoredPathsLead) {
    const QString here = present("Here.wav");
    // The drive and the share both lead to the same folder, so several spellings can name one
    // file.
    StoredPath::setMappings({{"D:", m_audio.path()}, {"\\\\STUDIO\\Music", m_audio.path()}});
    // With D: mapped, "D:\LIBRARY\here.WAV" leads to library/Here.wav. The fourth name is mapped
    // but has no such file; the fifth has a drive with no mapping.
    const char* stored[] = {"D:\\LIBRARY\\here.WAV", "d:/library\\Here.wav",
                            "\\\\studio\\music\\Library\\HERE.wav", "D:\\Library\\there.wav",
                            "E:\\Library\\Here.wav"};
    for (const char* name : stored) addSong({{"fldTitle", "T"}, {"fldFilename", name}});
    sweep("SONGS", [&](frmAudioFilesConfirmer* w) {
        w->cmdStartSweep->click();
        // The lists show the name as stored, not the path it was resolved to. mid(1) skips the
        // area header.
        EXPECT_EQ(w->List1->lines().mid(1),
                  (QStringList{QString(" T > ") + stored[0], QString(" T > ") + stored[1],
                               QString(" T > ") + stored[2]}));
        EXPECT_EQ(w->List2->lines().mid(1),
                  (QStringList{QString(" T > ") + stored[3], QString(" T > ") + stored[4]}));
    });
    EXPECT_FALSE(here.isEmpty());
}

}  // namespace
