// The editor's MISC page offscreen: the text export through its save dialog, the audio copy
// through the folder picker, the print preview's rows, and copying another playlist in.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>

#include "PlaylistFixture.h"
#include "core/General.h"
#include "onair/panels/frmPlaylistPrint.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/BrivonTaskBar.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

class PlaylistMiscPageTest : public test::PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        m_show = addPlaylist("My Show 7");
        addItem(m_show, 1, 1, 10, {}, 2, 190);
        addItem(m_show, 2, 2, 20, {}, 0, 4);
        m_other = addPlaylist("Other");
        addItem(m_other, 1, 1, 11, {}, 10, 190);
        ASSERT_TRUE(ShellJumps::open("frmPlaylists_Editor", m_show));
        editor()->SwitchTo("MISC");
    }
    // Answers the next file dialog with `path`.
    static void answerFileDialog(const QString& path) {
        test::whenShown<QFileDialog>([path](QFileDialog* d) {
            test::chooseInFileDialog(d, path);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
    }
    qint64 m_show = 0;
    qint64 m_other = 0;
};

TEST_F(PlaylistMiscPageTest, TextExportWritesTheChosenFileAndRemembersItsFolder) {
    QTemporaryDir out;
    auto* e = editor();
    e->cboPlaylistFormat->setCurrentIndex(2);
    QString proposed;
    test::whenShown<QFileDialog>([&](QFileDialog* d) {
        proposed = d->selectedFiles().value(0);
        test::chooseInFileDialog(d, out.filePath("show.bpl"));
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(e->cmdTextExport, Qt::LeftButton);
    EXPECT_TRUE(proposed.endsWith("/MYSHOW7.bpl")) << proposed.toStdString();
    QFile f(out.filePath("show.bpl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 8);  // head, version, name, 2 tracks, END, the empty line, after it
    EXPECT_EQ(lines[2], "PLAYLIST NAME:My Show 7\r");
    // The stored cue points (no fade stored) over the library's.
    EXPECT_EQ(QString(lines[3]), "1|waterloo.mp3|Abba 'The' Band|Waterloo|000.00|002.00|190.00|002.00|000.00\r");
    EXPECT_EQ(lines[5], "END\r");
    EXPECT_EQ(QDir::cleanPath(RetrieveLastDir("PlaylistTextExport")), QDir::cleanPath(out.path()));

    // A folder the file cannot go into: reported, no file.
    answerFileDialog(out.filePath("show.bpl/inner.bpl"));
    e->cmdTextExport_Click();
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nat the Brivon Playlist Text Export Module"));
}

TEST_F(PlaylistMiscPageTest, AudioExportAndPrintAndCopyingAnotherPlaylistIn) {
    auto* e = editor();
    // The two stored files are not on this computer: both counted as not copied.
    QTemporaryDir out;
    e->chkAddIncNumber->setChecked(true);
    test::whenShown<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(out.path());
        d->selectFile(out.path());
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    e->cmdFilesExport_Click();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains("\r\n2 <msgFilesNotCopied>\r\nsongs\\waterloo.mp3\r\nid1.wav"))
        << m_messages[0].toStdString();
    EXPECT_TRUE(QDir(out.filePath("My Show 7")).exists());

    // Print: the preview's grid shows the two tracks.
    int rows = -1;
    QString first;
    test::whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        if (auto* print = e->findChild<onair::frmPlaylistPrint*>()) {
            rows = print->grdPlaylist->rowCount();
            first = print->grdPlaylist->text(1, 1);
        }
        d->reject();
    });
    onair::PlaylistPrintData.set(20, 500, "left from an earlier print");
    e->cmdPrint_Click();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(first, "Abba 'The' Band");
    // The program-wide table holds the deck's rows, column first, and nothing of the last print.
    EXPECT_EQ(onair::PlaylistPrintData.value(2, 1), "Abba 'The' Band");
    EXPECT_FALSE(onair::PlaylistPrintData.value(0, 2).isEmpty());
    EXPECT_TRUE(onair::PlaylistPrintData.value(0, 3).isEmpty());
    EXPECT_TRUE(onair::PlaylistPrintData.value(20, 500).isEmpty());

    // Copying "Other" in: its tracks, this playlist's name, author and comments.
    m_messages.clear();
    e->txtAuthor->setText("Nikos");
    e->lstPlayListNames->setCurrentRow(1);
    ASSERT_TRUE(e->lstPlayListNames->currentItem()->text().startsWith("Other ("));
    m_answer = kMsgNo;
    e->cmdCopyGen_Click();
    EXPECT_EQ(m_messages, QStringList{"<MustClearExistingPlaylist>"});
    EXPECT_EQ(e->itemCount(), 2);
    m_answer = kMsgYes;
    e->cmdCopyGen_Click();
    EXPECT_EQ(e->itemCount(), 1);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 1), "Bicycle");
    EXPECT_EQ(e->PlaylistAUID, double(m_show));
    EXPECT_EQ(e->PlaylistTitle, "My Show 7");
    EXPECT_EQ(e->txtAuthor->text(), "Nikos");
    EXPECT_TRUE(e->PlaylistChanged);
    ASSERT_TRUE(e->SaveThePlaylist());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", m_show}}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", m_other}}), 1);
}

}  // namespace
