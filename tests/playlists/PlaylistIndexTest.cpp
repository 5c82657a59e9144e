// The playlist index offscreen: searching with bound LIKE text, the title count, a new playlist
// through the input dialog, editing, deleting whole playlists in one transaction, and its doors.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "PlaylistFixture.h"
#include "onair/panels/frmPlaylists_ScheduleViewer.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/frmPlaylistIndex.h"
#include "playlists/import/frmPlaylistImport.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_InputSmall.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

// Seeds three playlists, opens the index window on them and checks both what the window shows and
// which rows the tables hold afterwards. SetUp writes the rows before the window opens, so the
// first list already contains them. The tests then click controls or call handlers directly and
// read the grid, the task bar title, the preview or the editor. Message boxes are answered from
// m_answer and their texts collect in m_messages, so a test sets the answer before it triggers the
// action.
class PlaylistIndexTest : public test::PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        // Each key is given its own name in brackets as text, so an expected "<lblPlAvailable>"
        // proves that the caption came through the dictionary.
        for (const char* key : {"lblPlAvailable", "cmdPlaylistsDatabase", "msgEnterNewPlaylistName", "ReallyDelete?"})
            LanguageDictionary::instance().add(key, bracket(key));
        m_morning = addPlaylist("Morning");
        // The percent sign here and the apostrophe in the next title both mean something in SQL: a
        // LIKE wildcard and the end of a string literal.
        m_night = addPlaylist("Night 50%");
        m_rock = addPlaylist("Rock'n roll / 2");
        // Every playlist gets two items, one scheduled time and one broadcast, which gives the
        // totals of 6 items and 3 times that the delete test relies on.
        for (qint64 p : {m_morning, m_night, m_rock}) {
            addItem(p, 1, 1, 10);
            addItem(p, 2, 2, 20);
            insert("Playlists_DateTimes", {{"OrigAUID", p}, {"fldDateTime", 46000.5}});
            exec("INSERT INTO snMusicBroadcasts (SongID, fldDateTime, fldPlaylistID) VALUES (10, 46000, :p)", {{":p", p}});
        }
        ASSERT_TRUE(ShellJumps::open("frmPlaylistIndex"));
        m_index = frmPlaylistIndex::instance();
    }
    // Grid positions count from 1, so the loop includes rowCount() itself; an empty grid gives an
    // empty list.
    QStringList titles() {
        QStringList t;
        for (int r = 1; r <= m_index->MSH->rowCount(); ++r) t << m_index->MSH->text(r, 1);
        return t;
    }
    // Table and column names cannot be bound as SQL parameters, so they are spliced in and must
    // stay literals from the tests; the id is bound.
    qint64 rowsOf(const char* table, const char* column, qint64 p) {
        return count(QString("SELECT COUNT(*) FROM %1 WHERE %2 = :p").arg(table, column), {{":p", p}});
    }
    frmPlaylistIndex* m_index = nullptr;
    qint64 m_morning = 0, m_night = 0, m_rock = 0;
};

TEST_F(PlaylistIndexTest, SearchesWithTheTextAsAValue) {
    EXPECT_TRUE(m_index->isVisible());
    EXPECT_EQ(titles(), (QStringList{"Morning", "Night 50%", "Rock'n roll / 2"}));
    EXPECT_EQ(m_index->BrivonTaskBar1->TitleText(), "3 <lblPlAvailable>");
    struct Case {
        QString search;
        QStringList found;
    };
    // The star has to act as a wildcard, since no title contains one, while an apostrophe has to
    // reach the query as plain text: spliced into the SQL it would end the literal early.
    const Case cases[] = {
        {"*ight", {"Night 50%"}},
        {"n r", {"Rock'n roll / 2"}},
        {"'n roll /", {"Rock'n roll / 2"}},
        {"\"n roll", {"Rock'n roll / 2"}},  // a double quote is searched as an apostrophe
        {"50%", {"Night 50%"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        m_index->txtFind->setText(c.search);
        QTest::mouseClick(m_index->cmdFind, Qt::LeftButton);
        EXPECT_EQ(titles(), c.found) << c.search.toStdString();
    }
    // The last search, "zzz", left no rows, and an empty list shows the plain caption instead of a
    // count such as "3 <lblPlAvailable>".
    EXPECT_EQ(m_index->BrivonTaskBar1->TitleText(), "<cmdPlaylistsDatabase>");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 3);
    QTest::mouseClick(m_index->lblResetMyView, Qt::LeftButton);
    EXPECT_EQ(titles().size(), 3);
    EXPECT_TRUE(m_index->txtFind->text().isEmpty());

    // The preview shows the current playlist's tracks.
    m_index->MSH->setCurrentPosition(1, 1);
    // The click handler works on the current row, so the position is set before the call.
    m_index->MSH_Click();
    // A fatal check, because the next line dereferences the model.
    ASSERT_TRUE(m_index->grdPlaylist->model());
    EXPECT_EQ(m_index->grdPlaylist->model()->rowCount(), 2);
    EXPECT_EQ(m_index->PreviewedPlaylistAUID, double(m_morning));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistIndexTest, NewEditAndTheDoors) {
    int shown = 0;
    // The dialog is answered while cmdAdd_Click is still running, so this handler must be
    // registered before the call; the counter proves that it ran exactly once.
    test::whenShown<frmGen_InputSmall>([&](frmGen_InputSmall* d) {
        ++shown;
        EXPECT_TRUE(d->txtInput->text().startsWith("Playlist "));
        d->txtInput->setText("Evening");
        d->cmdOK1->click();
    });
    m_index->cmdAdd_Click();
    EXPECT_EQ(shown, 1);
    db::Query q(db(), "SELECT AUID, fldAdminName, fldComments, fldDescription, fldTotalTime, fldAutomated, "
                      "fldCreated FROM Playlists_Titles WHERE fldTitle = 'Evening'");
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    const qint64 evening = q.integer("AUID");
    // A new row holds a single dash in each of these three fields, so joined they read "---".
    EXPECT_EQ(q.text("fldAdminName") + q.text("fldComments") + q.text("fldDescription"), "---");
    EXPECT_EQ(q.text("fldTotalTime"), "0");
    EXPECT_EQ(q.integer("fldAutomated"), 0);
    EXPECT_EQ(q.date("fldCreated").date(), QDate::currentDate());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->PlaylistAUID, double(evening));
    EXPECT_FALSE(m_index->isVisible());
    // Column 6 carries the playlist's AUID, which is how the tests identify a row whatever its
    // place in the list.
    EXPECT_EQ(m_index->MSH->currentValue(6).toLongLong(), evening);

    // Cancel adds nothing.
    test::whenShown<frmGen_InputSmall>([](frmGen_InputSmall* d) { d->cmdCancel1->click(); });
    m_index->cmdAdd_Click();
    // Three seeded playlists plus "Evening" make 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 4);

    // Edit opens the current playlist; the editor's return finds it in the list again.
    editor()->hide();
    m_index->show();
    // The row is looked up by id because the added playlist may have shifted the positions.
    m_index->MSH->setCurrentPosition(m_index->MSH->findRow(6, double(m_night)), 1);
    QTest::mouseClick(m_index->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(editor()->PlaylistTitle, "Night 50%");
    EXPECT_TRUE(editor()->isVisible());
    // The second argument carries the playlist to return to; the index must make it both the
    // current row and the previewed one.
    ASSERT_TRUE(ShellJumps::open("frmPlaylistIndex", double(m_rock)));
    EXPECT_EQ(m_index->MSH->currentValue(6).toLongLong(), m_rock);
    EXPECT_EQ(m_index->PreviewedPlaylistAUID, double(m_rock));

    // The schedule viewer opens from the index.
    QTest::mouseClick(m_index->lblSeePlaylistSchedules, Qt::LeftButton);
    EXPECT_TRUE(onair::frmPlaylists_ScheduleViewer::instance()->isVisible());
    EXPECT_FALSE(m_index->isVisible());
    // The import link hands the screen to the import window.
    m_index->show();
    // Emptied here so that the check below covers only messages raised by the import link.
    m_messages.clear();
    QTest::mouseClick(m_index->lblImportAPlaylist, Qt::LeftButton);
    EXPECT_FALSE(m_index->isVisible());
    EXPECT_TRUE(frmPlaylistImport::isLoaded() && frmPlaylistImport::instance()->isVisible());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PlaylistIndexTest, DeletesWholePlaylistsInOneTransaction) {
    // No: nothing goes.
    m_answer = kMsgNo;
    for (int r = 1; r <= 3; ++r) m_index->MSH->selectPosition(r, true);
    m_index->cmdDelete_Click();
    // One question covers all three selected rows.
    EXPECT_EQ(m_messages, QStringList{"<ReallyDelete?>"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 3);

    // A failure part way deletes nothing.
    m_answer = kMsgYes;
    // The trigger aborts only the delete of the "Rock" title. If other playlists were deleted
    // before it, their rows must come back, so unchanged counts in all three tables show that the
    // whole batch was rolled back.
    exec("CREATE TRIGGER keep_rock BEFORE DELETE ON Playlists_Titles WHEN OLD.fldTitle LIKE 'Rock%' "
         "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    for (int r = 1; r <= 3; ++r) m_index->MSH->selectPosition(r, true);
    m_index->cmdDelete_Click();
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("locked"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Titles"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_DateTimes"), 3);
    // Without this drop the final, successful pass would abort as well.
    exec("DROP TRIGGER keep_rock");

    for (int r = 1; r <= 3; ++r) m_index->MSH->selectPosition(r, true);
    m_index->cmdDelete_Click();
    for (qint64 p : {m_morning, m_night, m_rock}) {
        EXPECT_EQ(rowsOf("Playlists_Titles", "AUID", p), 0);
        EXPECT_EQ(rowsOf("Playlists_Data", "fldPlaylistAUID", p), 0);
        EXPECT_EQ(rowsOf("Playlists_DateTimes", "OrigAUID", p), 0);
        EXPECT_EQ(rowsOf("snMusicBroadcasts", "fldPlaylistID", p), 1) << "planned broadcasts stay";
    }
    EXPECT_EQ(m_index->MSH->rowCount(), 0);
    EXPECT_EQ(m_index->BrivonTaskBar1->TitleText(), "<cmdPlaylistsDatabase>");
}

}  // namespace

namespace {

// Imported playlists' titles, every duration and the preview's rows by kind get their styles.
TEST_F(PlaylistIndexTest, StylesTitlesDurationsAndPreviewRowsByKind) {
    exec("UPDATE Playlists_Titles SET fldAutomated = 1 WHERE AUID = :p", {{":p", m_night}});
    // The update went straight to the table, so the list has to be read again before the grid can
    // show the new flag.
    m_index->GetConnected(QString());
    ui::GridModel* model = m_index->MSH->gridModel();
    const QColor yellow(255, 255, 0);
    // Takes 1-based grid positions and converts them to the model's 0-based indexes: column 2 here
    // is model column 1.
    auto cell = [&](int position, int column, int role) {
        return model->data(model->index(position - 1, column - 1), role).value<QColor>();
    };
    const int night = m_index->MSH->findRow(6, double(m_night));
    const int morning = m_index->MSH->findRow(6, double(m_morning));
    EXPECT_EQ(cell(night, 1, Qt::ForegroundRole), yellow);
    EXPECT_EQ(cell(morning, 1, Qt::BackgroundRole), QColor(0xF7, 0xF7, 0xF7));
    EXPECT_NE(cell(morning, 1, Qt::ForegroundRole), yellow);
    // Durations get the same background whether or not the playlist is flagged as automated.
    for (int position : {night, morning}) EXPECT_EQ(cell(position, 2, Qt::BackgroundRole), QColor(0xFC, 0xFF, 0xC4));

    struct Case {
        qint64 kind;
        const char* style;
        QColor back;
    };
    // Kinds 10 and 12 expect no style name and an invalid colour, meaning no style of their own in
    // columns 1 and 2.
    const Case cases[] = {
        {1, "SONG", QApplication::palette().color(QPalette::Base)},
        {2, "JINGLE", QColor(0xE8, 0xE6, 0xFF)},
        {4, "SPOT", QColor(0xFF, 0xE8, 0xE8)},
        {6, "SWEEPVOICE", QColor(0xFF, 0xFF, 0xDF)},
        {8, "SWEEPVOICE", QColor(0xFF, 0xFF, 0xDF)},
        {14, "VIRTUALEVENT", QColor(0x80, 0, 0)},
        {10, "", QColor()},
        {12, "", QColor()},
    };
    for (const Case& c : cases)
        for (int column : {1, 2}) {
            const PreviewCellStyle s = previewCellStyle(c.kind, column);
            EXPECT_EQ(s.name, c.style) << c.kind;
            EXPECT_EQ(s.back, c.back) << c.kind;
        }
    EXPECT_EQ(previewCellStyle(14, 2).fore, QColor(Qt::white));
    EXPECT_TRUE(previewCellStyle(14, 2).bold);
    // The same kind 10 that has no style in columns 1 and 2 does have one in column 0, so the
    // style depends on the column as well as the kind.
    EXPECT_EQ(previewCellStyle(10, 0).name, "TIME");
    EXPECT_EQ(previewCellStyle(10, 0).fore, yellow);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
