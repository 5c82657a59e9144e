// The playlist import on a real station copy: each type's lines matched to songs, elements and
// spot files by bound values, the list cut into playlists at end lines, the jingle every N songs,
// our own bpl file read back, the window's bad-input answers, the error file and the remembered
// type; the playlists stored open in the editor.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "PlaylistFixture.h"
#include "core/General.h"
#include "data/Connections.h"
#include "platform/DateFormat.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/PlaylistExport.h"
#include "playlists/frmPlaylistIndex.h"
#include "playlists/import/PlaylistImport.h"
#include "playlists/import/frmPlaylistImport.h"
#include "shell/frmGen_SelectDate.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

// Checks the playlist import at two levels: lines given straight to ImportLineParser, and whole
// files run through the import window. SetUp gives the fixture's songs, elements and spot file
// codes that are unique, shared or absent, so that each outcome of a search can be provoked. run()
// chooses a type and a file and clicks Import; the tests then compare the window's two lists and
// the rows stored in the playlist tables, which titles() and tracksOf() read back in order. The
// database and the window carry over from one run to the next within a test, so later steps clear
// them or count from a known state.
class PlaylistImportTest : public test::PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        for (const char* key : {"SelectImportFile", "NoDateTimeEntered", "lblPlAvailable", "cmdPlaylistsDatabase"})
            LanguageDictionary::instance().add(key, bracket(key));
        exec("UPDATE snDatabase SET fldDiduzudovoCode = 'WAT001' WHERE AUID = 10");
        exec("UPDATE snDatabase SET fldDiduzudovoCode = 'BIK001' WHERE AUID = 11");
        // Songs 12 and 13 share a code, so a search for DUP01 cannot decide. Song 14 has an
        // underscore where waterloo.mp3 has an l: as an SQL pattern, its name would match song 10
        // as well.
        exec("INSERT INTO snDatabase (AUID, fldARTISTNAME, fldTitle, fldFilename, fldDiduzudovoCode, fldStartPOS, "
             "fldMixPos, fldDuration) VALUES (12, 'Twin', 'One', 'songs\\twin1.mp3', 'DUP01', 0, 100, 100), "
             "(13, 'Twin', 'Two', 'songs\\twin2.mp3', 'DUP01', 0, 100, 100), "
             "(14, 'Under', 'Score', 'songs\\water_oo.mp3', NULL, 0, 100, 100)");
        // Elements name their category as text between bars, while the window's list is searched
        // by these IDs. Each category gets one jingle, 20 for Power and 24 for Soft, so the jingle
        // picked is predictable.
        exec("INSERT INTO Elements_Jingles_Categories (AUID, fldCategoryName) VALUES (77, 'Power'), (78, 'Soft')");
        exec("UPDATE Elements_List SET fldElementType = 2, fldStatus = 1, fldProperties = '|Power|' WHERE AUID = 20");
        exec("UPDATE Elements_List SET fldElementType = 6, fldStatus = 1, fldDiduzudovoCode = 'SWP01' WHERE AUID = 21");
        exec("UPDATE Elements_List SET fldElementType = 8, fldStatus = 1, fldDiduzudovoCode = 'VT01' WHERE AUID = 22");
        // Elements 23 and 24 and spot file 30 all carry SHR, which sets up a tie among the
        // elements that the spot file resolves.
        exec("UPDATE Elements_List SET fldElementType = 10, fldStatus = 1, fldDiduzudovoCode = 'SHR' WHERE AUID = 23");
        exec("UPDATE Elements_List SET fldElementType = 2, fldStatus = 1, fldDiduzudovoCode = 'SHR', "
             "fldProperties = '|Soft|' WHERE AUID = 24");
        exec("UPDATE Com_Files SET fldDiduzudovoCode = 'SHR' WHERE AUID = 30");
    }
    void TearDown() override {
        // The remembered import type is stored outside the database and would otherwise decide
        // which type the next test's window starts on.
        ProgramSettings::deleteSetting("Brivon", "Playlists");
        PlaylistEditorFixture::TearDown();
    }

    // Writes the bytes as given, without text mode, so the line ends in the test are those in the
    // file. The file closes when f leaves scope, before the import opens it.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens the window through its registered jump, as the rest of the program can. While the
    // window exists, hidden or not, the same object comes back with its fields as they were.
    frmPlaylistImport* openImport() {
        EXPECT_TRUE(ShellJumps::open("frmPlaylistImport"));
        return frmPlaylistImport::instance();
    }
    // Runs the window's import on a file of the type.
    frmPlaylistImport* run(const QString& path, int type, const std::function<void(frmPlaylistImport*)>& set = {}) {
        frmPlaylistImport* w = openImport();
        w->cboImportType->setCurrentIndex(type);
        w->txtFilename->setText(path);
        // Runs after the type is chosen because choosing a type also sets options, such as the
        // separate playlists box; a change made earlier could be overwritten.
        if (set) set(w);
        QTest::mouseClick(w->cmdImport, Qt::LeftButton);
        return w;
    }
    static QStringList items(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Ordered by AUID, so the titles come in the order they were stored.
    QStringList titles() {
        QStringList out;
        db::Query q(db(), "SELECT fldTitle FROM Playlists_Titles ORDER BY AUID");
        EXPECT_TRUE(q.exec());
        while (q.next()) out << q.text("fldTitle");
        return out;
    }
    // Kinds and tracks of a stored playlist in order, as "kind:track".
    QStringList tracksOf(qint64 playlist) {
        QStringList out;
        db::Query q(db(), "SELECT fldTrackIndex, fldTrackAUID FROM Playlists_Data WHERE fldPlaylistAUID = :p "
                          "ORDER BY fldPlaylistOrder");
        EXPECT_TRUE(q.exec({{":p", playlist}}));
        while (q.next()) out << QString::number(q.integer("fldTrackIndex")) + ":" + QString::number(q.integer("fldTrackAUID"));
        return out;
    }
    QTemporaryDir m_files;
};

TEST_F(PlaylistImportTest, EachTypeReadsItsLines) {
    // Fields after kind may be left out: itemKind, key and sweeper are compared for tracks alone,
    // and text for headers and names.
    struct Case {
        int type;
        QByteArray line;
        int kind;
        qint32 itemKind = 0;
        double key = 0;
        QString text = {};  // the header or the name
        int sweeper = 0;
    };
    // Far longer than a real line; it must be turned down like other unknown text.
    const QString longLine(2000, QLatin1Char('x'));
    // What a line means depends on the type. The same digits 11 can be a song ID in a code list,
    // while 20:00 is a time there and gives a header with the day from the file name. For the code
    // log, length matters too: 13 characters are read as day, month, year and hour by position, so
    // 01.02.2010-07 gives 01/02/2010 07:00, while month 13 is refused. In a bpl line, the leading
    // number picks the table: 1 finds a song, 2 an element and 4 a spot file.
    const Case cases[] = {
        {kCodeLog, "WAT001   Abba - Waterloo      03:15", kLineTrack, 1, 10},
        {kCodeLog, "DUP01    Twin - One or Two    03:00", kLineSeveral},
        {kCodeLog, "SHR      two elements, a spot  0:30", kLineTrack, 4, 30},  // elements tie: spot files decide
        {kCodeLog, "NOPE     nothing has this code    ", kLineNotFound},
        {kCodeLog, "O'BR     a code with an apostrophe", kLineNotFound},
        {kCodeLog, "31/12/2009 20", kLineHeader, 0, 0, "31/12/2009 20:00"},
        {kCodeLog, "01.02.2010-07", kLineHeader, 0, 0, "01/02/2010 07:00"},  // separators are not read
        {kCodeLog, "31/13/2009 20", kLineNotRecognized},
        {kCodeLog, "14 to 20 chars!", kLineNotRecognized},
        {kCodeLog, "short", kLineNotRecognized},
        {kCodeLog, "\f", kLineIgnore},
        {kCodeLog, "\f-----", kLineIgnore},
        {kCodeLog, "END OF HOUR PLAYLIST", kLineEnd},
        {kCodeLog, "end", kLineNotRecognized},
        {kIdOrFile, "10", kLineTrack, 1, 10},
        {kIdOrFile, "12345", kLineNotFound},  // five digits: an ID, never a time
        {kIdOrFile, "songs\\waterloo.mp3", kLineTrack, 1, 10},
        {kIdOrFile, "songs\\WATERLOO.mp3x", kLineNotFound},
        {kIdOrFile, "14:30", kLineHeader, 0, 0, "31/12/2009 14:30"},
        {kIdOrFile, "1:30", kLineNotRecognized},
        {kIdOrFile, "END", kLineEnd},
        {kCodeList, "SW2 SWP01", kLineTrack, 6, 21, {}, 2},
        {kCodeList, "SW4 VT01", kLineTrack, 8, 22, {}, 4},
        {kCodeList, "SW2", kLineNotRecognized},
        {kCodeList, "BIK001", kLineTrack, 1, 11},
        {kCodeList, "11", kLineTrack, 1, 11},
        {kCodeList, "DUP01", kLineSeveral},
        {kCodeList, "20:00", kLineHeader, 0, 0, "31/12/2009 20:00"},
        {kCodeList, "JINGLES", kLineNotRecognized},
        {kBplFile, "PLAYLIST NAME: My Show 7 ", kLineName, 0, 0, "My Show 7"},
        {kBplFile, "1|waterloo.mp3|Abba|Waterloo|175.00", kLineTrack, 1, 10},
        {kBplFile, "2|ID1.WAV|JINGLE|ID One", kLineTrack, 2, 20},  // a bare stored name, any case
        {kBplFile, "4|sale.mp3", kLineTrack, 4, 30},
        {kBplFile, "1|water_oo.mp3", kLineTrack, 1, 14},
        {kBplFile, "1|wat_rloo.mp3", kLineNotRecognized},  // "_" matches only itself
        {kBplFile, "1|%.mp3", kLineNotRecognized},
        {kBplFile, "\\server|x.mp3", kLineNotFound},
        {kBplFile, "no fields", kLineNotFound},
        {kBplFile, "END", kLineEnd},
        {kPlainFiles, "binary\x01\x02\x7f junk", kLineNotRecognized},
        {kCodeLog, longLine.toLatin1(), kLineNotRecognized},
    };
    for (const Case& c : cases) {
        // A new parser for each line, so no case depends on the one before it.
        ImportLineParser parser(MainConnection(), c.type);
        // The first six characters of the name give 31/12/2009, the day for lines that hold a time
        // alone.
        parser.fileNameDate = FileNameDate("/home/x/311209.txt");
        const ImportRecord r = parser.GetRecord(QString::fromLatin1(c.line));
        // Names the failing case by type and text, cut to 40 characters so the overlong line does
        // not flood the output.
        const std::string what = std::to_string(c.type) + " " + c.line.left(40).toStdString();
        EXPECT_EQ(r.kind, c.kind) << what;
        if (c.kind == kLineTrack) {
            EXPECT_EQ(r.itemKind, c.itemKind) << what;
            EXPECT_EQ(r.key, c.key) << what;
            EXPECT_EQ(r.sweeper, c.sweeper) << what;
        }
        if (c.kind == kLineHeader) {
            EXPECT_EQ(r.header, c.text) << what;
        }
        if (c.kind == kLineName) {
            EXPECT_EQ(r.text, c.text) << what;
        }
    }
    // Day, month and year are cut from the name by position, with 20 put before the year: 010210
    // gives 01/02/2010. The characters are not checked for being digits, as the next line shows
    // with "pl", "ay" and "li".
    EXPECT_EQ(FileNameDate("C:\\Lists\\010210.asc"), "01/02/2010");
    EXPECT_EQ(FileNameDate("/lists/playlist.txt"), "pl/ay/20li");
    // The code with an apostrophe and the binary line must not cause a database error either; a
    // value pasted into the SQL text would end at the apostrophe.
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistImportTest, HourHeadersCutTheLogIntoPlaylists) {
    // The comment line before the first header is passed over without an error. The last line
    // follows the final end line, so it belongs to no finished playlist when the log is cut, but
    // counts when cutting is off.
    const QByteArray log =
        "# printed by the scheduler\r\n"
        "31/12/2009 20\r\n"
        "WAT001   Abba - Waterloo      03:15\r\n"
        "SWP01    a sweeper line here    \r\n"
        "END OF HOUR PLAYLIST\r\n"
        "\f----------------------------------\r\n"
        "31/12/2009 21\r\n"
        "BIK001   Queen - Bicycle      03:20\r\n"
        "END OF HOUR PLAYLIST\r\n"
        "31/12/2009 22\r\n"
        "WAT001   Abba - Waterloo      03:15\r\n"
        "BIK001   Queen - Bicycle      03:20\r\n"
        "END OF HOUR PLAYLIST\r\n"
        "BIK001   after the last end: not stored\r\n";
    const QString path = writeFile("log.txt", log);
    frmPlaylistImport* w = run(path, kCodeLog);
    EXPECT_TRUE(items(w->lstImportErrors).isEmpty()) << items(w->lstImportErrors).join('\n').toStdString();
    EXPECT_EQ(titles(), (QStringList{"EPL 31/12/2009 20:00", "EPL 31/12/2009 21:00", "EPL 31/12/2009 22:00"}));
    // LastImported holds the IDs of the stored playlists in file order, so index 0 is the hour 20
    // and index 2 the hour 22.
    ASSERT_EQ(w->LastImported.size(), 3);
    EXPECT_EQ(tracksOf(w->LastImported[0]), (QStringList{"1:10", "6:21"}));
    EXPECT_EQ(tracksOf(w->LastImported[2]), (QStringList{"1:10", "1:11"}));
    for (int hour = 0; hour < 3; ++hour) {
        const auto when = db::scalar(db(), "SELECT fldDateTime FROM Playlists_DateTimes WHERE OrigAUID = :p",
                                     {{":p", w->LastImported[hour]}});
        ASSERT_TRUE(when && when->isValid());
        // The start is stored as an OLE date number and converted back, so the comparison covers
        // both the day and the hour of the header.
        EXPECT_EQ(OleDate(when->toDouble()).toDateTime(), QDateTime(QDate(2009, 12, 31), QTime(20 + hour, 0)));
    }
    // The song's cell keeps no place; the sweeper without a mark starts with its song.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 1 AND fldSweeperTimePos IS NULL"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldTrackIndex = 6 AND fldSweeperTimePos = 0"), 1);
    EXPECT_EQ(items(w->lstImportProcess).first(), "Start Of Playlist: 31/12/2009 20:00");
    // The double quotes stored in the artist's name appear as single ones in the progress list.
    EXPECT_TRUE(items(w->lstImportProcess).contains("Abba 'The' Band - Waterloo"));
    // No errors and "show after import": the index lists the day's playlists.
    EXPECT_FALSE(w->isVisible());
    frmPlaylistIndex* index = frmPlaylistIndex::instance();
    EXPECT_TRUE(index->isVisible());
    // The search holds the day without the hour, which is what makes all three playlists appear
    // together.
    EXPECT_EQ(index->txtFind->text(), "31/12/2009");
    EXPECT_EQ(index->MSH->rowCount(), 3);

    // The editor opens an imported hour.
    ASSERT_TRUE(editor()->GetPlaylist(double(w->LastImported[1]), true));
    EXPECT_EQ(editor()->itemCount(), 1);
    EXPECT_EQ(editor()->PlaylistDecks.text(Title, 1), "Bicycle");

    // Cutting off: one playlist of every track after the first header, named after it.
    exec("DELETE FROM Playlists_Data");
    // All the playlist tables are emptied, so that the titles and counts below come from the next
    // run alone.
    exec("DELETE FROM Playlists_DateTimes");
    exec("DELETE FROM Playlists_Titles");
    w = run(path, kCodeLog, [](frmPlaylistImport* f) { f->chkSeperatePlaylists->setChecked(false); });
    EXPECT_EQ(titles(), QStringList{"EPL 31/12/2009 20:00"});
    ASSERT_EQ(w->LastImported.size(), 1);
    // Both tracks of hour 20, the one of hour 21, the two of hour 22 and the line after the last
    // end: six in all. End lines and later headers no longer split anything.
    EXPECT_EQ(tracksOf(w->LastImported[0]), (QStringList{"1:10", "6:21", "1:11", "1:10", "1:11", "1:11"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes"), 1);

    // A list of song IDs and file names takes its day from its file's name and its hour from a
    // time line; the editor opens it.
    w = run(writeFile("311209.txt", "14:30\r\n10\r\nsongs\\bike.mp3\r\nEND\r\n"), kIdOrFile);
    ASSERT_EQ(w->LastImported.size(), 1);
    EXPECT_EQ(titles().last(), "EPL 31/12/2009 14:30");
    EXPECT_EQ(tracksOf(w->LastImported[0]), (QStringList{"1:10", "1:11"}));
    const auto when = db::scalar(db(), "SELECT fldDateTime FROM Playlists_DateTimes WHERE OrigAUID = :p",
                                 {{":p", w->LastImported[0]}});
    ASSERT_TRUE(when && when->isValid());
    EXPECT_EQ(OleDate(when->toDouble()).toDateTime(), QDateTime(QDate(2009, 12, 31), QTime(14, 30)));
    ASSERT_TRUE(editor()->GetPlaylist(double(w->LastImported[0]), true));
    EXPECT_EQ(editor()->itemCount(), 2);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistImportTest, ABplFromTheEditorComesBackWithTheSameTracks) {
    // The playlist mixes songs, a sweeper, a jingle and a spot file, so reading it back needs each
    // of the three library tables.
    const qint64 show = addPlaylist("My Show 7");
    addItem(show, 1, 1, 10, {}, 2, 190);
    addItem(show, 2, 6, 21, {}, 0, 3, -2);
    addItem(show, 3, 2, 20, {}, 0, 4);
    addItem(show, 4, 4, 30, {}, 0, 29);
    addItem(show, 5, 1, 11, {}, 10, 190);
    // Loading into the editor comes first because the export reads the editor's deck table, not
    // the stored rows.
    ASSERT_TRUE(editor()->GetPlaylist(double(show), true));
    const QString path = m_files.filePath("MYSHOW7.bpl");
    QString error;
    ASSERT_TRUE(WriteExportFile(path, PlaylistExportText(editor()->PlaylistDecks, ExportFormat::Bpl,
                                                         editor()->PlaylistTitle, false, QDateTime::currentDateTime()),
                                &error))
        << error.toStdString();

    frmPlaylistImport* w = run(path, kBplFile);
    EXPECT_TRUE(items(w->lstImportErrors).isEmpty()) << items(w->lstImportErrors).join('\n').toStdString();
    ASSERT_EQ(w->LastImported.size(), 1);
    const qint64 copy = w->LastImported[0];
    // Kinds and track IDs must match in order. The file carries neither the IDs nor the folders,
    // so the import has to find each track again by kind and bare file name.
    EXPECT_EQ(tracksOf(copy), tracksOf(show));
    EXPECT_EQ(db::scalar(db(), "SELECT fldTitle FROM Playlists_Titles WHERE AUID = :p", {{":p", copy}})->toString(),
              "EPL My Show 7");
    // A bpl file names its playlist but has no date, so no start time is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes WHERE OrigAUID = :p", {{":p", copy}}), 0);
    // The file's cue fields are not read: rows take the library's values; a sweeper unmarked
    // starts with its song.
    EXPECT_EQ(db::scalar(db(), "SELECT fldSweeperTimePos FROM Playlists_Data WHERE fldPlaylistAUID = :p AND "
                               "fldTrackIndex = 6", {{":p", copy}})->toDouble(), 0.0);
    // The item was added with 190 and the library has 190.4; finding 190.4 shows where the value
    // came from.
    EXPECT_EQ(db::scalar(db(), "SELECT fldMixPos FROM Playlists_Data WHERE fldPlaylistAUID = :p AND "
                               "fldPlaylistOrder = 1", {{":p", copy}})->toDouble(), 190.4);
    // Both columns are joined into one text so that a single query checks the name given to
    // imported playlists and the automated flag.
    const auto admin = db::scalar(db(), "SELECT fldAdminName || '/' || fldAutomated FROM Playlists_Titles WHERE AUID = :p",
                                  {{":p", copy}});
    EXPECT_EQ(admin->toString(), "External Diduzudovo/1");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistImportTest, AJingleFollowsEveryThirdSongOfTheChosenCategory) {
    // Counting songs alone: 10, 11 and, after the file's own jingle line, 10 make three, so a
    // jingle follows at once. Then 11, 10, 11 make six and bring the next. The last 10 is the
    // seventh song and gets none.
    const QString path = writeFile("list.txt", "10\r\n11\r\nJINGLES\r\n10\r\n11\r\n10\r\n11\r\n10\r\n");
    frmPlaylistImport* w = run(path, kPlainFiles, [](frmPlaylistImport* f) {
        // This type has no headers to take a start from, so the date must be entered here; it also
        // becomes the title.
        f->txtStartDateTime->setText("31/12/2009 06:00");
        f->txtJinglesEvery->setText("3");
        // Found by category ID rather than by position, so the order of the list does not matter.
        f->cboJingleTypes->setCurrentIndex(f->cboJingleTypes->findData(77));
    });
    EXPECT_TRUE(items(w->lstImportErrors).isEmpty()) << items(w->lstImportErrors).join('\n').toStdString();
    ASSERT_EQ(w->LastImported.size(), 1);
    // The file's own JINGLES line does not reset the count; every jingle is of "Power".
    EXPECT_EQ(tracksOf(w->LastImported[0]),
              (QStringList{"1:10", "1:11", "2:20", "1:10", "2:20", "1:11", "1:10", "1:11", "2:20", "1:10"}));
    EXPECT_EQ(titles(), QStringList{"EPL 31/12/2009 06:00"});

    // For the code list and the bpl file an injected jingle is a jingle too.
    exec("DELETE FROM Playlists_Data");
    const QString codes = writeFile("codes.txt", "WAT001\r\nBIK001\r\nEND\r\n");
    w = run(codes, kCodeList, [](frmPlaylistImport* f) {
        f->txtJinglesEvery->setText("2");
        f->cboJingleTypes->setCurrentIndex(f->cboJingleTypes->findData(78));
    });
    ASSERT_EQ(w->LastImported.size(), 1);
    // With a jingle every 2 songs, one is due after Bicycle. Soft holds element 24 alone, and its
    // kind is 2, as for a jingle read from a file.
    EXPECT_EQ(tracksOf(w->LastImported[0]), (QStringList{"1:10", "1:11", "2:24"}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistImportTest, BadInputStoresNothingAndSaysWhy) {
    // The refusals below are measured against this count, so the test does not rely on the table
    // being empty.
    const qint64 before = count("SELECT COUNT(*) FROM Playlists_Titles");
    // No file chosen.
    frmPlaylistImport* w = run(QString(), kCodeLog);
    EXPECT_EQ(m_messages, QStringList{"<SelectImportFile>"});
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->propertiesPageShown());
    // isVisibleTo() asks about the label's own state, apart from whether the window itself is on
    // screen.
    EXPECT_FALSE(w->lblWait->isVisibleTo(w));

    // A plain list whose start is no date: nothing is touched.
    w->lstImportProcess->addItem("earlier run");
    // Messages pile up in the fixture; without this the earlier <SelectImportFile> would still be
    // in the list compared below.
    m_messages.clear();
    run(writeFile("plain.m3u", "#EXTM3U\r\nsongs\\waterloo.mp3\r\n"), kPlainFiles,
        [](frmPlaylistImport* f) { f->txtStartDateTime->setText("tomorrow-ish"); });
    EXPECT_EQ(m_messages, QStringList{"<NoDateTimeEntered>"});
    // The row added by hand survives, which shows that the date is checked before the progress
    // list is emptied or written to.
    EXPECT_EQ(items(w->lstImportProcess), QStringList{"earlier run"});

    // A missing file: reported, nothing stored, the window usable again.
    run(m_files.filePath("gone.txt"), kCodeLog);
    // The error went to the log; taking it here also keeps it out of the check on logged errors
    // further down.
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), before);

    // Only end lines: each aborted playlist is named, the index is not opened.
    run(writeFile("ends.txt", "END\r\nEND OF PLAYLIST\r\n"), kCodeLog);
    // Here the import did run, so the window has turned from its properties to the results, unlike
    // after a refused start.
    EXPECT_FALSE(w->propertiesPageShown());
    EXPECT_EQ(items(w->lstImportErrors),
              (QStringList{"Could not find tracks on this playlist. New playlist ABORTED",
                           "Could not find tracks on this playlist. New playlist ABORTED"}));
    EXPECT_EQ(items(w->lstImportProcess).count("Could Not Make Playlist"), 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), before);
    // Errors of an earlier run keep the index closed after a clean one; Clear empties only them.
    run(writeFile("clean.txt", "WAT001\r\nEND\r\n"), kCodeList);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lstImportErrors->count(), 2);
    // Kept to show later that Clear empties the error list but leaves the progress list alone.
    const int progressLines = w->lstImportProcess->count();
    EXPECT_GT(progressLines, 0);
    // The handler is called directly, without a mouse event that would select a row, so the row
    // has to be made current first.
    w->lstImportErrors->setCurrentRow(1);
    m_messages.clear();
    w->lstImportErrors_DblClick();
    EXPECT_EQ(m_messages, QStringList{"Could not find tracks on this playlist. New playlist ABORTED"});

    // A playlist the database refuses is rolled back whole and named in the error list; the
    // next playlist of the file is still stored.
    QTest::mouseClick(w->cmdClearDecks, Qt::LeftButton);
    EXPECT_EQ(w->lstImportErrors->count(), 0);
    EXPECT_EQ(w->lstImportProcess->count(), progressLines);
    // The first playlist of the next file stores song 10 and then fails on song 11. The title and
    // the first row are already written at that moment, so the test shows that they are taken back
    // as well.
    exec("CREATE TRIGGER refuse_bike BEFORE INSERT ON Playlists_Data WHEN NEW.fldTrackAUID = 11 "
         "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    run(writeFile("two.txt", "WAT001\r\nBIK001\r\nEND\r\nWAT001\r\nEND\r\n"), kCodeList);
    const QStringList errors = items(w->lstImportErrors);
    ASSERT_EQ(errors.size(), 1);
    // The database's own text has to reach the user along with the general message, or the reason
    // would be lost.
    EXPECT_TRUE(errors[0].startsWith("Could Not Make Playlist") && errors[0].contains("disk is full"));
    EXPECT_EQ(takeErrors().size(), 1);
    ASSERT_EQ(w->LastImported.size(), 1);
    EXPECT_EQ(tracksOf(w->LastImported[0]), QStringList{"1:10"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), before + 2);  // the clean run's and this one
    // The next file uses BIK001 again and would be refused while the trigger exists.
    exec("DROP TRIGGER refuse_bike");

    // An overlong line and a binary one are not recognized; the lines around them still are.
    QTest::mouseClick(w->cmdClearDecks, Qt::LeftButton);
    // The length 10 is given because the text has a zero byte in it, where a plain conversion
    // would stop. The literal is split after \x01 because the a that follows is also a hexadecimal
    // digit and would be read as part of the escape.
    run(writeFile("junk.txt", "WAT001\r\n" + QByteArray(100000, 'x') + "\r\n" + QByteArray("bin\0\x01" "ary\r\n", 10) +
                                  "BIK001\r\nEND\r\n"),
        kCodeList);
    const QStringList junk = items(w->lstImportErrors);
    ASSERT_EQ(junk.size(), 2);
    // The text shown is cut: the first bad line has 100000 characters, yet its entry stays below
    // 300.
    for (const QString& e : junk) EXPECT_TRUE(e.startsWith("LINE NOT RECOGNIZED: ") && e.size() < 300);
    ASSERT_EQ(w->LastImported.size(), 1);
    EXPECT_EQ(tracksOf(w->LastImported[0]), (QStringList{"1:10", "1:11"}));

    // More than 999 tracks: the rest of the lines go to the error list.
    QTest::mouseClick(w->cmdClearDecks, Qt::LeftButton);
    QByteArray many;
    for (int i = 0; i < 1001; ++i) many += "10\r\n";
    // Remembers when the jingle was last broadcast, so a jingle picked and then thrown away would
    // show up as a changed stamp.
    const QVariant stamped = db::scalar(db(), "SELECT fldLastBroadcast FROM Elements_List WHERE AUID = 20").value();
    run(writeFile("many.txt", many), kPlainFiles, [](frmPlaylistImport* f) {
        f->txtStartDateTime->setText("01/01/2010");
        f->txtJinglesEvery->setText("999");  // due once the list is full: no jingle is picked
    });
    EXPECT_EQ(db::scalar(db(), "SELECT fldLastBroadcast FROM Elements_List WHERE AUID = 20").value(), stamped);
    ASSERT_EQ(w->LastImported.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", w->LastImported[0]}}), 999);
    EXPECT_EQ(items(w->lstImportErrors),
              (QStringList{"PLAYLIST FULL (999 TRACKS): JINGLES", "PLAYLIST FULL (999 TRACKS): 10",
                           "PLAYLIST FULL (999 TRACKS): 10"}));
}

TEST_F(PlaylistImportTest, TheErrorListIsAppendedAndTheTypeRemembered) {
    frmPlaylistImport* w = openImport();
    EXPECT_EQ(w->cboImportType->currentIndex(), kPlainFiles);  // no setting yet
    EXPECT_TRUE(w->txtStartDateTime->isEnabled());
    // The values of an untouched window, checked before the first change of type alters them.
    EXPECT_EQ(w->txtSweepersEvery->text(), "2");
    EXPECT_FALSE(w->chkSeperatePlaylists->isChecked());
    w->cboImportType->setCurrentIndex(kBplFile);
    EXPECT_TRUE(w->txtFilter->toPlainText().startsWith("Brivon TN Playlist Files Import Filter v1.0\n"));
    EXPECT_TRUE(importTypeDescription(kBplFile).endsWith("playlist export function.\r\n"));
    EXPECT_TRUE(importTypeDescription(kPlainFiles).endsWith("M3U lists are ignored"));
    w->cboImportType->setCurrentIndex(kCodeLog);
    // The code log brings its dates in its own headers, so the start cannot be entered and the
    // date box is ticked and locked.
    EXPECT_FALSE(w->txtStartDateTime->isEnabled());
    EXPECT_TRUE(w->chkMyOwnDate->isChecked() && !w->chkMyOwnDate->isEnabled());
    EXPECT_TRUE(w->txtFilter->toPlainText().contains("outside music schedulers"));

    w->lstImportErrors->addItem("ITEM NOT FOUND: X1");
    w->lstImportErrors->addItem("LINE NOT RECOGNIZED: y");
    const QString file = m_files.filePath("BrivonImportErrors.txt");
    // The first of two writes to the same file; the Save button below does the second through the
    // file dialog.
    ASSERT_TRUE(w->SaveErrorList(file));
    // Registered before the click, because the click does not return until the dialog is closed.
    test::whenShown<QFileDialog>([file](QFileDialog* d) {
        EXPECT_EQ(d->selectedFiles().value(0).section('/', -1), "BrivonImportErrors.txt");
        test::chooseInFileDialog(d, file);
        // Queued so that the dialog is accepted from its event loop after this function has
        // returned, not in the middle of being shown.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(w->Save, Qt::LeftButton);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two copies of the list: saving adds to the file instead of replacing it. Each entry ends in
    // a carriage return and line feed.
    EXPECT_EQ(f.readAll(), QByteArray("ITEM NOT FOUND: X1\r\nLINE NOT RECOGNIZED: y\r\n").repeated(2));

    // OK keeps the window's state and stores the type; the index shows again.
    w->cboImportType->setCurrentIndex(kBplFile);
    w->txtFilename->setText("/lists/a.bpl");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // The stored number has a leading space, so a comparison with plain "4" would fail.
    EXPECT_EQ(ProgramSettings::getSetting("Brivon", "Playlists", "Default Playlist Import"), " 4");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmPlaylistIndex::instance()->isVisible());
    // The same pointer shows that OK hid the window without destroying it, so the file name and
    // the error list are still there.
    EXPECT_EQ(openImport(), w);
    EXPECT_EQ(w->txtFilename->text(), "/lists/a.bpl");
    EXPECT_EQ(w->lstImportErrors->count(), 2);

    // The close box unloads it; the next one starts on the remembered type.
    QPointer<frmPlaylistImport> old = w;
    w->cboImportType->setCurrentIndex(kIdOrFile);
    QCloseEvent close;  // the window system's close box
    // Marks the event as coming from the window system, as a click on the close box would.
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Passed to notify() directly, since sendEvent() would clear that mark again.
    QApplication::instance()->notify(w, &close);
    EXPECT_EQ(ProgramSettings::getSetting("Brivon", "Playlists", "Default Playlist Import"), " 1");
    // The window is deleted later, not inside the close event, and the posted deletion must be
    // delivered by hand before the pointer can become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    w = openImport();
    EXPECT_EQ(w->cboImportType->currentIndex(), kIdOrFile);
    // An empty field proves that this is a new window; just the type has come through the
    // settings.
    EXPECT_TRUE(w->txtFilename->text().isEmpty());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistImportTest, TheStartDialogFillsTheStartOnlyWhenConfirmed) {
    frmPlaylistImport* w = openImport();
    // No date at all, so any write to the field after Cancel would be noticed.
    w->txtStartDateTime->setText("kept");
    // The hook must be in place before the click, which blocks while the dialog is open.
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) { d->cmdCancel->click(); });
    QTest::mouseClick(w->cmdStartEndTime, Qt::LeftButton);
    EXPECT_EQ(w->txtStartDateTime->text(), "kept");
    // Formatted by the program's own "Short Date", so the expectation follows the regional
    // settings.
    const QString today = DateFormat::format(OleDate::fromDate(QDate::currentDate()), "Short Date");
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) {
        d->mskTimeBox->setText("00:00");
        d->cmdOK->click();
    });
    QTest::mouseClick(w->cmdStartEndTime, Qt::LeftButton);
    EXPECT_EQ(w->txtStartDateTime->text(), today);  // midnight: the date alone
    test::whenShown<frmGen_SelectDate>([](frmGen_SelectDate* d) {
        d->mskTimeBox->setText("14:30");
        d->cmdOK->click();
    });
    QTest::mouseClick(w->cmdStartEndTime, Qt::LeftButton);
    // A time other than midnight is added to the date with its seconds, although the dialog was
    // given hours and minutes.
    EXPECT_EQ(w->txtStartDateTime->text(), today + " 14:30:00");

    // The file dialog offers the type's files and remembers the folder.
    const QString bpl = writeFile("show.bpl", "END\r\n");
    w->cboImportType->setCurrentIndex(kBplFile);
    QStringList filters;
    test::whenShown<QFileDialog>([&](QFileDialog* d) {
        // Copied while the dialog exists; the comparison comes after the click has returned.
        filters = d->nameFilters();
        test::chooseInFileDialog(d, bpl);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(w->cmdFindFile, Qt::LeftButton);
    EXPECT_EQ(filters, QStringList{"Brivon Playlist Files (*.bpl)"});
    // The field may use the platform's own separators, so they are turned to slashes before the
    // paths are compared.
    EXPECT_EQ(QDir::fromNativeSeparators(w->txtFilename->text()), bpl);
    // The folder is kept under the name PLAYLISTS and must be the one that holds the chosen file.
    EXPECT_EQ(QDir(RetrieveLastDir("PLAYLISTS")).absolutePath(), m_files.path());
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
