// The songs index's commands on a copy of the shipped database, with real audio files in a
// temporary folder and the index offscreen.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Properties.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_PleaseWait.h"
#include "songs/SongFiles.h"
#include "songs/SongsFixture.h"
#include "songs/SongsShared.h"
#include "songs/frmInteractive_ChangeDirectory.h"
#include "songs/frmSongs_ArtistIndex.h"
#include "songs/frmSongs_CategoriesEditor.h"
#include "songs/frmSongs_ImportWizard.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_MassChange.h"
#include "songs/frmSongs_SongCard.h"

using namespace brivon;

namespace {

// Drives the songs index as its menus and links do and then checks three places: the rows in
// snDatabase, the bytes on disk and the grid. The copied database starts without songs, so the
// counts in the tests are exact. Windows, hooks and the sound engine outlive a test unless they
// are reset, which is why SetUp and TearDown both clear them.
class SongsIndexCommandsTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        ASSERT_TRUE(m_audio.isValid());
        setGeneralDefaults(GenProperties);
        // Set after setGeneralDefaults, whose values would otherwise replace them. The file tests
        // look for their OLDFILE, NEWFILE and FILE KEPT lines in the debug log.
        GenProperties.SuppressErrors = 0;
        GenProperties.LogDebugInfo = 1;
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        sound::Engine::openOutput(0);
        for (const char* key :
             {"SongsDatabase", "lblSongCountTitle", "DragHere", "BPMProblem", "DeleteFileToo?",
              "msgEnterAlbumName", "msgJumpToArtist", "msgMassAlbumError", "msgMassArtistError",
              "FolderNotFound", "ContinueProccess?", "msgUpperCase", "NewDir", "chkDisabledSongs",
              "chkEnabled"})
            LanguageDictionary::instance().add(key, bracket(key));
        // This flag, the jump openers and the two sets of hooks are shared by the whole program,
        // so a value left by an earlier test would change what this one sees.
        songs::ColorsNeedRefresh() = false;
        ShellJumps::clear();
        libraryServices() = {};
        songs::songTools() = {};
        // A song card that asks for a file gets an empty path at once, as from a cancelled dialog,
        // and no file dialog blocks the run.
        frmSongs_SongCard::setFilePicker(
            [](QWidget*, const QString&, const QString&) { return QString(); });
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // The pointer is null when a test has already had the index destroyed, as the
        // classification editor's step does, and deleting null does nothing.
        delete m_index;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith("frm")) w->deleteLater();
        frmSongs_SongCard::setHost({});
        frmSongs_SongCard::setFilePicker({});
        frmInteractive_ChangeDirectory::setPicker({});
        // deleteLater only queues the windows, and no event loop runs here to empty that queue.
        // Flushing it by hand destroys them while the database of the fixture is still there,
        // ahead of SongsFixture::TearDown.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellJumps::clear();
        libraryServices() = {};
        songs::songTools() = {};
        sound::Engine::shutdownAll();
        SongsFixture::TearDown();
    }

    // Returns the new row's AUID, by which fileOf and propertiesOf read the song back. A song
    // added after the index was first built appears in the list after the next ExecSQL.
    qint64 song(const QString& artist, const QString& title, db::Fields more = {}) {
        more.append({"fldARTISTNAME", artist});
        more.append({"fldTitle", title});
        return addSong(more);
    }
    // A small file with its own bytes, so that a swapped or overwritten file shows.
    QString audio(const QString& relative, const QByteArray& bytes) {
        const QString path = m_audio.path() + "/" + relative;
        // QFile does not create folders, so the ones inside the relative name, such as "Old A" in
        // "Old A/song.mp3", are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty. As the test files have contents, a missing
        // one shows up as a mismatch in the comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The window is built on first use, so its first search sees the songs a test has added up to
    // then. After it has been destroyed the next call builds a new one, so a test that checks for
    // its end must look at m_index instead.
    frmSongs_Index* index() {
        if (!m_index) m_index = new frmSongs_Index();
        return m_index;
    }
    QStringList titles() {
        QStringList t;
        // Grid positions and columns count from 1, and column 2 holds the title. The result
        // follows the order on screen.
        for (int p = 1; p <= index()->MSH->rowCount(); ++p)
            t << index()->MSH->value(p, 2).toString();
        return t;
    }
    // A title that is not listed gives -1 + 1 = 0, which is no grid position. If two songs share a
    // title, the first row is meant.
    int rowOf(const QString& title) { return titles().indexOf(title) + 1; }
    // Replaces the selection and adds the rows in the order given, which the file commands follow.
    // A missing title fails the test, but the assertion leaves just this helper and the test body
    // runs on.
    void select(const QStringList& wanted) {
        index()->MSH->clearSelection();
        for (const QString& t : wanted) {
            ASSERT_GT(rowOf(t), 0) << t.toStdString();
            index()->MSH->selectPosition(rowOf(t), true);
        }
    }
    QString fileOf(qint64 id) {
        return textOf("SELECT fldFilename FROM snDatabase WHERE AUID = :id", {{":id", id}});
    }
    QString propertiesOf(qint64 id) {
        return textOf("SELECT fldProperties FROM snDatabase WHERE AUID = :id", {{":id", id}});
    }

    QTemporaryDir m_audio;
    QPointer<frmSongs_Index> m_index;
};

// Properties are kept as one text with a bar before, between and after the names. Adding appends
// without looking for a duplicate. Removing takes out each occurrence, matches upper and lower
// case exactly, and leaves an empty text rather than a lone bar when nothing remains. So
// "|Xmas|Live|Rare|" without Live becomes "|Xmas|Rare|", while "|LIVE|" stays.
TEST_F(SongsIndexCommandsTest, PropertyEditsTable) {
    struct Case {
        const char* before;
        bool add;
        const char* after;
    };
    const Case cases[] = {
        {"", true, "|Live|"},
        {"|Xmas|", true, "|Xmas|Live|"},
        {"|Xmas|Live|", true, "|Xmas|Live|Live|"},
        {"|Xmas|Live|Rare|", false, "|Xmas|Rare|"},
        {"|Live|", false, ""},
        {"|LIVE|", false, "|LIVE|"},
        {"|Live|Live|", false, ""},
        {"|Xmas|", false, "|Xmas|"},
    };
    QList<qint64> ids;
    // The title takes the list's size before the append, so the eight cases become Song 0 to Song
    // 7 and the index in ids matches the index in cases.
    for (const Case& c : cases)
        ids << song("Artist", QString("Song %1").arg(ids.size()), {{"fldProperties", c.before}});
    for (int i = 0; i < int(ids.size()); ++i) {
        select({QString("Song %1").arg(i)});
        const bool ok = cases[i].add ? index()->AddPropertyToSelection("Live")
                                     : index()->RemovePropertyFromSelection("Live");
        // Removing a property the song does not have still counts as success, as the "|LIVE|" and
        // "|Xmas|" cases show.
        EXPECT_TRUE(ok);
        EXPECT_EQ(propertiesOf(ids[i]), cases[i].after) << cases[i].before;
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Follows the mass change from the dialog to the table. OK puts the choices in
// songs::MassChangeValues(), and MassChangeSelection writes that list to the selected songs, so
// the two halves have to agree on what each position in the list means.
TEST_F(SongsIndexCommandsTest, MassChangeDialogAndItsWrites) {
    const qint64 a =
        song("Abba", "Waterloo", {{"fldCat2", 15}, {"fldYear", 1974}, {"fldLeastBroadcast", 7}});
    const qint64 b = song("Beatles", "Help!", {{"fldCat2", 20}, {"fldYear", 1965}});
    song("Cher", "Believe", {{"fldCat2", 20}});
    frmSongs_MassChange* dialog = frmSongs_MassChange::instance();

    // Every list on its first entry and the rule unticked: nothing changes.
    dialog->cmdOK_Click();
    // The list has a place for each of positions 0 to 30. A -1 leaves the song's field as it is,
    // and this keeps "no change" apart from 0, which is a value to write.
    EXPECT_EQ(songs::MassChangeValues().size(), 31);
    for (const QVariant& v : songs::MassChangeValues()) EXPECT_EQ(v.toInt(), -1);
    // The text is taken before and after the command and compared as a whole. In SQL a NULL joined
    // with || makes the whole row NULL and group_concat would skip it, so the column that may be
    // unset goes through ifnull.
    const QString before = textOf(
        "SELECT group_concat(fldCat2 || '/' || fldYear || '/' || ifnull(fldLeastBroadcast, '-'), "
        "',') "
        "FROM snDatabase");
    select({"Waterloo", "Help!"});
    EXPECT_TRUE(index()->MassChangeSelection(songs::MassChangeValues()));
    EXPECT_EQ(textOf("SELECT group_concat(fldCat2 || '/' || fldYear || '/' || "
                     "ifnull(fldLeastBroadcast, '-'), ',') "
                     "FROM snDatabase"),
              before);

    // "Not Entered" of category 2, "Unspecified" year, priority 1, 2 days and 5 hours.
    dialog->cboCat2->setCurrentIndex(dialog->cboCat2->findText("Not Entered"));
    dialog->cboDating->setCurrentIndex(dialog->cboDating->findText("<Unspecified>"));
    dialog->cboVotes->setCurrentIndex(1);
    dialog->chkMe->setChecked(true);
    dialog->txtNoRepeatDays->setText("2");
    dialog->txtNoRepeatHours->setText("5");
    dialog->cmdOK_Click();
    const QVariantList values = songs::MassChangeValues();
    // The two "none" choices arrive as 0 and will be written, unlike -1. The repeat rule is turned
    // into hours: 2 days and 5 hours are 2 * 24 + 5 = 53. Position 5 belongs to a list that was
    // not touched and keeps its -1.
    EXPECT_EQ(values[8].toInt(), 0);
    EXPECT_EQ(values[10].toInt(), 0);
    EXPECT_EQ(values[11].toInt(), 1);
    EXPECT_EQ(values[30].toInt(), 53);
    EXPECT_EQ(values[5].toInt(), -1);
    dialog->txtNoRepeatDays->setText("many");  // no number counts as 0
    dialog->cmdCancel_Click();
    EXPECT_EQ(songs::MassChangeValues(), values);  // cancel keeps the earlier choice
    EXPECT_EQ(dialog->property("Tag").toString(), "2");

    select({"Waterloo", "Help!"});
    EXPECT_TRUE(index()->MassChangeSelection(values));
    // Both selected songs end with the same four values whatever they held before: Waterloo had
    // year 1974 and a rule of 7, Help! had 1965. The cast is there because a real number would
    // come out of || as 53.0.
    for (qint64 id : {a, b})
        EXPECT_EQ(textOf("SELECT fldCat2 || '/' || fldYear || '/' || fldPriority || '/' || "
                         "CAST(fldLeastBroadcast AS INTEGER) "
                         "FROM snDatabase WHERE AUID = :id",
                         {{":id", id}}),
                  "0/0/1/53");
    // Believe was not selected and keeps its category 20.
    EXPECT_EQ(textOf("SELECT fldCat2 FROM snDatabase WHERE fldTitle = 'Believe'"), "20");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// MakeNiceFilenames renames the file on disk and the name stored with the song together, as
// "artist - title" with the extension in capitals. Each file has its own contents, so reading the
// bytes back tells a true rename from a mix-up between two songs.
TEST_F(SongsIndexCommandsTest, NiceFileNames) {
    const QString one = audio("Music/track01.mp3", "one");
    const QString two = audio("Music/track02.flac", "two");
    const QString three = audio("Music/track03.mp3", "three");
    audio("Music/Dido - Thank You.MP3", "taken");
    const qint64 a = song("X/Y", " Blue Sky ", {{"fldFilename", one}});
    const qint64 b = song("Nina", "Blue", {{"fldFilename", two}});
    const qint64 c = song("Dido", "Thank You", {{"fldFilename", three}});

    select({" Blue Sky ", "Blue"});
    EXPECT_TRUE(index()->MakeNiceFilenames(false));
    // A slash cannot stand in a file name, so "X/Y" becomes "X Y", and the blanks around " Blue
    // Sky " are dropped. The stored title keeps its blanks, which is why the next selection still
    // has to use them.
    EXPECT_EQ(fileOf(a), m_audio.path() + "/Music/X Y - Blue Sky.MP3");
    EXPECT_EQ(fileOf(b), m_audio.path() + "/Music/Nina - Blue.FLAC");
    EXPECT_EQ(bytesOf(fileOf(a)), "one");
    EXPECT_EQ(bytesOf(fileOf(b)), "two");
    EXPECT_FALSE(QFile::exists(one));

    select({" Blue Sky "});
    // With true the name is built in capitals. Old and new name now differ in case alone and are
    // one and the same file on a file system that ignores case, so the bytes are checked again
    // afterwards.
    EXPECT_TRUE(index()->MakeNiceFilenames(true));
    EXPECT_EQ(fileOf(a), m_audio.path() + "/Music/X Y - BLUE SKY.MP3");
    EXPECT_EQ(bytesOf(fileOf(a)), "one");

    // A name that another file has: the question, and the song keeps its file and its name.
    boxes.clear();
    answers = {kMsgYes};
    select({"Thank You"});
    // "Dido - Thank You.MP3" was put in the folder at the start and is the very name this song
    // would get. Yes means go on with the remaining songs, not overwrite, so the command still
    // reports success.
    EXPECT_TRUE(index()->MakeNiceFilenames(false));
    ASSERT_EQ(boxes.size(), 1);
    // The question begins with the song's present file, whereas ChangeFileLocation begins its own
    // with the new one.
    EXPECT_TRUE(boxes[0].startsWith(three + "\r\n\r\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith("<ContinueProccess?>"));
    EXPECT_EQ(fileOf(c), three);
    EXPECT_EQ(bytesOf(three), "three");
    EXPECT_EQ(bytesOf(m_audio.path() + "/Music/Dido - Thank You.MP3"), "taken");

    // The menu's question: Cancel changes nothing.
    boxes.clear();
    answers = {kMsgCancel};
    select({"Blue"});
    index()->mnMakeNiceFilename_Click();
    EXPECT_EQ(fileOf(b), m_audio.path() + "/Music/Nina - Blue.FLAC");
    EXPECT_EQ(boxes, QStringList{"<msgUpperCase>"});
    // The line comes from the rename that was refused above: the log holds the names of an
    // attempt, whether or not the file moved.
    EXPECT_TRUE(debugLog().contains("OLDFILE:" + three));

    // A name stored with the program folder's token is stored back as the full path.
    QDir().mkpath(m_folder.path() + "/Music");
    {
        QFile f(m_folder.path() + "/Music/track04.mp3");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("four");
    }
    // The stored name begins with a token for the program's folder and uses backslashes. To rename
    // the file the command has to expand it to the full path below m_folder, and this expanded
    // form is what goes back to the row.
    const qint64 d = song("Zed", "Quiet", {{"fldFilename", "BrivonPath\\Music\\track04.mp3"}});
    // The index was built before this song was added, so the search must run again before the song
    // can be selected.
    index()->ExecSQL();
    select({"Quiet"});
    EXPECT_TRUE(index()->MakeNiceFilenames(false));
    EXPECT_EQ(fileOf(d), m_folder.path() + "/Music/Zed - Quiet.MP3");
    EXPECT_EQ(bytesOf(fileOf(d)), "four");
    EXPECT_TRUE(debugLog().contains("NEWFILE:" + m_audio.path() + "/Music/Dido - Thank You.MP3"));
}

// ChangeFileLocation takes the folder, whether to copy the files and whether to delete the old
// ones. The steps build on each other: the target folder fills up as they run, and the later
// clashes depend on it. The rule checked throughout is that a song's file is neither overwritten
// nor removed while something needs it.
TEST_F(SongsIndexCommandsTest, FileLocationCopyDeleteAndNothingLost) {
    const QString first = audio("Old A/song.mp3", "first");
    const QString second = audio("Old B/song.mp3", "second");
    const QString third = audio("Old A/other.mp3", "third");
    const qint64 a = song("A", "First", {{"fldFilename", first}});
    const qint64 b = song("B", "Second", {{"fldFilename", second}});
    const qint64 c = song("C", "Third", {{"fldFilename", third}});
    QDir().mkpath(m_audio.path() + "/New Folder");
    const QString target = m_audio.path() + "/New Folder";  // blanks, no final slash

    // A missing folder: the message and no change.
    select({"First"});
    EXPECT_FALSE(index()->ChangeFileLocation(m_audio.path() + "/Nowhere", true, true));
    EXPECT_EQ(boxes, QStringList{"<FolderNotFound>"});
    // A name of blanks alone is refused like a missing folder, and the song keeps its file.
    EXPECT_FALSE(index()->ChangeFileLocation("   ", true, true));
    EXPECT_EQ(fileOf(a), first);

    // Copy off: only the stored names change.
    select({"Third"});
    // Blanks around the folder are trimmed. The delete argument is true here but has no effect
    // without copying, since otherwise the single copy of the file would be lost.
    EXPECT_TRUE(index()->ChangeFileLocation(" " + target + " ", false, true));
    EXPECT_EQ(fileOf(c), target + "/other.mp3");
    EXPECT_TRUE(QFile::exists(third));
    EXPECT_FALSE(QFile::exists(target + "/other.mp3"));
    // Back by name only, and then copy on, delete off: the file is in both places.
    select({"Third"});
    // The folder may also end in a slash: the stored name comes out with one slash, equal to the
    // path the song began with.
    EXPECT_TRUE(index()->ChangeFileLocation(m_audio.path() + "/Old A/", false, false));
    EXPECT_EQ(fileOf(c), third);
    select({"Third"});
    EXPECT_TRUE(index()->ChangeFileLocation(target, true, false));
    EXPECT_EQ(fileOf(c), target + "/other.mp3");
    EXPECT_EQ(bytesOf(third), "third");
    EXPECT_EQ(bytesOf(target + "/other.mp3"), "third");

    // Copy and delete, two songs with the same file name from two folders: the first moves, the
    // second meets the first's file and stays as it was.
    boxes.clear();
    answers = {kMsgYes};
    // Windows refuses to remove a read-only file until that attribute is cleared, so a plain
    // remove would leave the old file behind there.
    QFile::setPermissions(first, QFileDevice::ReadOwner);  // read-only goes too
    select({"First", "Second"});
    EXPECT_TRUE(index()->ChangeFileLocation(target, true, true));
    EXPECT_EQ(fileOf(a), target + "/song.mp3");
    // Both songs lead to song.mp3 in the target. The bytes show that the first file arrived and
    // that the second one did not replace it.
    EXPECT_EQ(bytesOf(target + "/song.mp3"), "first");
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(fileOf(b), second);
    EXPECT_EQ(bytesOf(second), "second");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(target + "/song.mp3\r\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith("\r\n\r\n<ContinueProccess?>"));

    // A file another row still names is copied but not deleted.
    const QString shared = audio("Old A/shared.mp3", "shared");
    const qint64 d = song("D", "Fourth", {{"fldFilename", shared}});
    // The row in Elements_List names the same file. Deleting the original would leave that row
    // without its sound, so the song moves to the copy and the old file stays for the other user.
    insert("Elements_List", {{"fldFilename", shared}, {"fldTitle", "Jingle"}});
    index()->ExecSQL();
    select({"Fourth"});
    EXPECT_TRUE(index()->ChangeFileLocation(target, true, true));
    EXPECT_EQ(fileOf(d), target + "/shared.mp3");
    EXPECT_EQ(bytesOf(shared), "shared");
    EXPECT_TRUE(debugLog().contains("FILE KEPT (still named by a row):" + shared));

    // A missing source: the question names the new file; No ends the command, index shown again.
    boxes.clear();
    answers = {kMsgNo};
    QFile::remove(target + "/other.mp3");
    const qint64 e = song("E", "Fifth", {{"fldFilename", m_audio.path() + "/Old A/gone.mp3"}});
    index()->ExecSQL();
    // Songs are handled in the order they were picked, not in the order of the list: Fifth goes
    // first although its artist E sorts after D. The No to its question therefore stops the
    // command before Fourth is touched.
    select({"Fifth", "Fourth"});
    EXPECT_FALSE(index()->ChangeFileLocation(m_audio.path() + "/Old B", true, true));
    EXPECT_EQ(fileOf(e), m_audio.path() + "/Old A/gone.mp3");
    EXPECT_EQ(fileOf(d), target + "/shared.mp3");  // never reached
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(m_audio.path() + "/Old B/gone.mp3\r\n"));
    // The early end must also take down the wait window, which would otherwise stay over the
    // index.
    EXPECT_FALSE(frmGen_PleaseWait::instance()->isVisible());
    EXPECT_TRUE(debugLog().contains("OLDFILE:" + first));
    EXPECT_TRUE(debugLog().contains("NEWFILE:" + target + "/song.mp3"));
}

// First works the dialog's own controls, then opens the same dialog from the menu. It is a single
// instance, so its folder and ticks carry over from one part to the next.
TEST_F(SongsIndexCommandsTest, FileLocationDialogAndItsPicker) {
    const QString file = audio("Old/x.mp3", "x");
    const qint64 a = song("A", "One", {{"fldFilename", file}});
    QDir().mkpath(m_audio.path() + "/New");
    frmInteractive_ChangeDirectory* dialog = frmInteractive_ChangeDirectory::instance();
    dialog->chkCopyFilesToThisDir->setChecked(true);
    // The dialog has not been shown, so isVisible would be false for any control in it.
    // isVisibleTo asks whether the box would show if the dialog did.
    EXPECT_TRUE(dialog->chkDeleteOldFiles->isVisibleTo(dialog));
    dialog->chkDeleteOldFiles->setChecked(true);
    dialog->chkCopyFilesToThisDir->setChecked(false);
    EXPECT_FALSE(dialog->chkDeleteOldFiles->isVisibleTo(dialog));
    // Unticking the copy box hides the delete box but leaves its tick, which comes back into force
    // as soon as copying is ticked again.
    EXPECT_TRUE(dialog->chkDeleteOldFiles->isChecked());

    // A value the picker cannot receive from an empty directory field, so the later check for ""
    // also proves that the picker was called.
    QString start = "unset";
    frmInteractive_ChangeDirectory::setPicker(
        [&](QWidget*, const QString& prompt, const QString& from) {
            start = from;
            EXPECT_EQ(prompt, "<NewDir>");
            return m_audio.path() + "/New";
        });
    dialog->cmdFindDir_Click();
    EXPECT_EQ(start, "");
    EXPECT_EQ(dialog->txtDirectory->text(), m_audio.path() + "/New");
    frmInteractive_ChangeDirectory::setPicker(
        [](QWidget*, const QString&, const QString&) { return QString(); });
    dialog->cmdFindDir_Click();  // cancelled: the text stays
    EXPECT_EQ(dialog->txtDirectory->text(), m_audio.path() + "/New");

    // Through the menu: Cancel changes nothing, OK with copy and delete moves the file.
    select({"One"});
    // The menu command does not return until its dialog closes. The action that closes it has to
    // be arranged beforehand, or the test would wait for ever.
    test::whenShown<frmInteractive_ChangeDirectory>(
        [](frmInteractive_ChangeDirectory* d) { d->cmdCancel_Click(); });
    index()->mnChangeFileAtt_Click();
    EXPECT_EQ(fileOf(a), file);
    // Just the copy box is ticked here. The folder and the tick for deleting are left from the
    // steps above, and the move depends on both.
    test::whenShown<frmInteractive_ChangeDirectory>([](frmInteractive_ChangeDirectory* d) {
        d->chkCopyFilesToThisDir->setChecked(true);
        d->cmdOK_Click();
    });
    index()->mnChangeFileAtt_Click();
    EXPECT_EQ(fileOf(a), m_audio.path() + "/New/x.mp3");
    EXPECT_EQ(bytesOf(m_audio.path() + "/New/x.mp3"), "x");
    EXPECT_FALSE(QFile::exists(file));
}

// Deleting asks first about the rows and then about their files. The second question appears after
// a Yes to the first, and even two Yes answers do not remove a file that another row still names.
TEST_F(SongsIndexCommandsTest, DeleteAsksTwiceAndKeepsFilesOthersUse) {
    const QString fa = audio("a.mp3", "a");
    const QString fb = audio("b.mp3", "b");
    const QString fc = audio("c.mp3", "c");
    song("A", "Alpha", {{"fldFilename", fa}});
    song("B", "Beta", {{"fldFilename", fb}});
    song("C", "Gamma", {{"fldFilename", fc}});
    song("C2", "Gamma Too", {{"fldFilename", fc}});
    // Beta's file is also named by Com_Files, and Gamma's by the song Gamma Too, so the test has
    // one user outside the songs table and one inside it.
    insert("Com_Files", {{"fldFilename", fb}});

    // No to "ReallyDelete?": rows and files stay.
    answers = {kMsgNo};
    select({"Alpha"});
    index()->cmdDelete_Click();
    EXPECT_EQ(titles().size(), 4);
    EXPECT_EQ(boxes, QStringList{"<ReallyDelete?>"});

    // Yes, then No to "DeleteFileToo?": the row goes, the file stays.
    boxes.clear();
    answers = {kMsgYes, kMsgNo};
    select({"Alpha"});
    index()->runCommand("cmdDelete");
    EXPECT_EQ(boxes, (QStringList{"<ReallyDelete?>", "<DeleteFileToo?>"}));
    EXPECT_FALSE(titles().contains("Alpha"));
    EXPECT_TRUE(QFile::exists(fa));
    // The title shows songs listed / songs in the table, and one of the four is gone.
    EXPECT_TRUE(index()->BrivonTaskBar1->TitleText().contains(" - 3 / 3 "));

    // Yes and Yes: the rows go; a file that a spot or another song still names stays.
    answers = {kMsgYes, kMsgYes};
    select({"Beta", "Gamma"});
    index()->cmdDelete_Click();
    EXPECT_EQ(titles(), QStringList{"Gamma Too"});
    EXPECT_TRUE(QFile::exists(fb));
    EXPECT_TRUE(QFile::exists(fc));
    EXPECT_TRUE(debugLog().contains("FILE KEPT (still named by a row):" + fb));
    // Gamma Too is now the last row that names c.mp3, so this time the file goes with it.
    answers = {kMsgYes, kMsgYes};
    select({"Gamma Too"});
    index()->cmdDelete_Click();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_FALSE(QFile::exists(fc));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase"), 0);
}

// Runs several commands over the same four songs in sequence. The later parts rely on the three
// songs disabled early on, so the steps cannot be reordered freely.
TEST_F(SongsIndexCommandsTest, FilterStringDisableFreezeAndMassAlbumAndArtist) {
    const qint64 rock = insert("snCat1", {{"fldMUSICTYPE", "Rock"}});
    song("Abba", "Waterloo", {{"fldCat1a", rock}, {"fldBeatsPerMinute", 110.0}});
    song("Beatles", "Help!", {});
    song("Cher", "Believe", {});
    song("Dido", "Thank You", {});
    EXPECT_EQ(index()->GetSelectedFilterString(), "<chkEnabled>");
    index()->cboCat1->setCurrentIndex(index()->cboCat1->findText("Rock"));
    index()->cboBPM1->setCurrentIndex(index()->cboBPM1->findText("100"));
    index()->cboBPM2->setCurrentIndex(index()->cboBPM2->findText("120"));
    // The parts follow a fixed order: category, tempo range, then the enabled state, which is
    // there even with no filter set.
    EXPECT_EQ(index()->GetSelectedFilterString(), "Rock, 100>120 BPM, <chkEnabled>");
    index()->cmdReset_Click();

    // Disable three: they leave the list. Freeze one: it stays, drawn frozen.
    select({"Waterloo", "Help!", "Believe"});
    // The command is chosen by its menu item's name. mnDisableCentral takes songs out of the
    // normal list, while mnDisableOnlyBroadcast freezes them and leaves them listed.
    index()->SetSelectedFlag("mnDisableCentral");
    EXPECT_EQ(titles(), QStringList{"Thank You"});
    select({"Thank You"});
    index()->SetSelectedFlag("mnDisableOnlyBroadcast");
    EXPECT_EQ(titles(), QStringList{"Thank You"});
    index()->MakeColors();
    index()->MSH->refreshAll();
    auto* model = index()->MSH->gridModel();
    EXPECT_EQ(model->data(model->indexOfSourceRow(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0, 255, 255));

    // Album: empty changes nothing; a name goes to the selected songs.
    index()->chkDisabledSongs->setChecked(true);
    select({"Waterloo", "Help!"});
    EXPECT_FALSE(index()->SetSelectionAlbum(""));
    EXPECT_TRUE(index()->SetSelectionAlbum("Gold"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldAlbum = 'Gold'"), 2);
    // Through the menu: the prompt, then a cancel changes nothing and a name is written.
    test::whenShown<frmGen_InputSmall>([](frmGen_InputSmall* input) { input->cmdCancel1->click(); });
    index()->mnMassChangeAlbum_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldAlbum = 'Gold'"), 2);
    test::whenShown<frmGen_InputSmall>([](frmGen_InputSmall* input) {
        input->txtInput->setText("Platinum");
        input->cmdOK1->click();
    });
    // The rows have not been selected again since the first album was written: the selection lasts
    // through that write and through the cancelled prompt.
    index()->mnMassChangeAlbum_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snDatabase WHERE fldAlbum = 'Platinum'"), 2);

    // Artist through the picker: cancelled changes nothing, the unloaded list comes fresh.
    const qint64 zappa = addArtist("Frank", "Zappa");
    select({"Believe"});
    test::whenShown<frmSongs_ArtistIndex>([](frmSongs_ArtistIndex* list) {
        EXPECT_FALSE(list->ManageMode);
        list->cmdCancel_Click();
    });
    index()->mnMassChangeArtist_Click();
    // The picker is destroyed by a queued delete. Flushing the queue lets loaded() tell that it
    // has really gone, so the next use starts with a new list that knows the artist just added.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSongs_ArtistIndex::loaded());
    EXPECT_EQ(textOf("SELECT fldARTISTNAME FROM snDatabase WHERE fldTitle = 'Believe'"), "Cher");
    // The change of artist is confirmed with a question, and an empty queue would answer No.
    answers = {kMsgYes};
    test::whenShown<frmSongs_ArtistIndex>([zappa](frmSongs_ArtistIndex* list) {
        list->GoToArtist(qint32(zappa));
        list->cmdOK_Click();
    });
    index()->mnMassChangeArtist_Click();
    // A song holds both the artist's code and a copy of the name. They must change together, as
    // the list sorts and searches by the copied name.
    EXPECT_EQ(textOf("SELECT fldArtistCode FROM snDatabase WHERE fldTitle = 'Believe'"),
              QString::number(zappa));
    EXPECT_EQ(textOf("SELECT fldARTISTNAME FROM snDatabase WHERE fldTitle = 'Believe'"),
              GetArtistName(double(zappa)));
    EXPECT_EQ(index()->MSH->value(index()->MSH->currentPosition(), 2).toString(), "Believe");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Checks where each link leads and whether the index stays, hides or is destroyed. Commands that
// open another window hide the index, so the test shows it again before going on.
TEST_F(SongsIndexCommandsTest, TaskLinksAndAdd) {
    song("Abba", "Waterloo", {});
    index()->show();
    QApplication::processEvents();
    // Tools not in this build say so and the index stays.
    for (const char* link : {"lblBroadcastStatistics", "lblPrintReport", "lblExportToDiduzudovo"}) {
        boxes.clear();
        index()->MSH->setCurrentPosition(1, 1);
        index()->runCommand(link);
        EXPECT_EQ(boxes.size(), 1) << link;
        EXPECT_TRUE(boxes.value(0).contains("Not Available In This Build")) << link;
        EXPECT_TRUE(index()->isVisible()) << link;
    }
    // The statistics hook gets the filter description; the index hides behind its window.
    QString filter;
    QWidget statistics;
    // The hook returns a window without showing it. That the widget is visible afterwards proves
    // that the index did so before hiding itself.
    songs::songTools().statistics = [&](QWidget*, const QString& f) {
        filter = f;
        return &statistics;
    };
    index()->runCommand("lblBroadcastStatistics");
    EXPECT_EQ(filter, "<chkEnabled>");
    EXPECT_TRUE(statistics.isVisible());
    EXPECT_TRUE(index()->isHidden());
    index()->show();

    // File check: the confirmer with the songs box.
    QVariant confirmer;
    ShellJumps::setOpener("frmAudioFilesConfirmer", [&](const QVariant& a) { confirmer = a; });
    index()->runCommand("lblCheckFileIntegrity");
    EXPECT_EQ(confirmer.toString(), "SONGS");

    // The artist list in managing mode, unloaded after use.
    test::whenShown<frmSongs_ArtistIndex>([](frmSongs_ArtistIndex* list) {
        EXPECT_TRUE(list->ManageMode);
        list->cmdOK_Click();
    });
    // Closing the artist list without an edit must not run the search again, so the counter is
    // noted first.
    const int searches = index()->searchRuns();
    index()->runCommand("lblEditArtistDatabase");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSongs_ArtistIndex::loaded());
    EXPECT_EQ(index()->searchRuns(), searches);

    // Add: Cancel leaves the index; many songs without the import says so and stays; one song
    // opens an empty card.
    test::whenShown<frmSongs_ImportWizard>([](frmSongs_ImportWizard* w) { w->cmdCancel_Click(); });
    index()->runCommand("cmdAdd");
    EXPECT_TRUE(index()->isVisible());
    boxes.clear();
    test::whenShown<frmSongs_ImportWizard>(
        [](frmSongs_ImportWizard* w) { w->cmdImportLotsOfSongs_Click(); });
    index()->runCommand("cmdAdd");
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(boxes.size(), 1);
    int imports = 0;
    // With the import hook in place the same button starts the import instead of showing the
    // message, and the hook gets the index as the window to come back to.
    libraryServices().StartSongImport = [&](int kind, QWidget* back) {
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(back, index());
        ++imports;
    };
    test::whenShown<frmSongs_ImportWizard>(
        [](frmSongs_ImportWizard* w) { w->cmdImportLotsOfSongs_Click(); });
    index()->runCommand("cmdAdd");
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(index()->isHidden());
    index()->show();
    test::whenShown<frmSongs_ImportWizard>(
        [](frmSongs_ImportWizard* w) { w->cmdImportOneSong_Click(); });
    index()->runCommand("cmdAdd");
    EXPECT_TRUE(index()->isHidden());
    EXPECT_TRUE(frmSongs_SongCard::instance()->isVisible());
    EXPECT_EQ(frmSongs_ImportWizard::instance()->ImportKind, 1);

    // Edit: the card for the current song, the index hidden.
    frmSongs_SongCard::instance()->hide();
    index()->show();
    index()->MSH->setCurrentPosition(1, 1);
    index()->runCommand("cmdEdit");
    EXPECT_TRUE(index()->isHidden());
    EXPECT_TRUE(frmSongs_SongCard::instance()->isVisible());

    // The classification editor: opened for the index, the card and the index unloaded.
    index()->show();
    index()->runCommand("lblEditSongProperties");
    EXPECT_EQ(songs::CategoriesEditorOpener(), "Index");
    EXPECT_TRUE(frmSongs_CategoriesEditor::instance()->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks the pointer and not index(), which would build a new window. The flush above is needed
    // because the unloading is queued.
    EXPECT_TRUE(m_index.isNull());
    EXPECT_FALSE(frmSongs_SongCard::loaded());
}

}  // namespace
