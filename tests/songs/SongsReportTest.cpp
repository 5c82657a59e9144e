// The printed songs list from the songs index's rows, rendered to PDF.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "core/Properties.h"
#include "platform/sound/SoundEngine.h"
#include "songs/SongsFixture.h"
#include "songs/SongsInstall.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_SongCard.h"
#include "songs/rpt_SongsIndex.h"

using namespace brivon;

namespace {

// Takes songs from database rows to the text of a finished PDF. The index window supplies the song
// list and its filter text, the report turns them into rows, and renderToPdf lays the rows out as
// pages, which pdfText reads back. Loading has to come before rendering. The index and the report
// are shared instances, so the later steps work on what the earlier ones left.
class SongsReportTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        setGeneralDefaults(GenProperties);
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        sound::Engine::openOutput(0);
        // Each key gets itself in angle brackets as its text, so <Songs> in the PDF shows that the
        // word came from the dictionary.
        for (const char* key : {"lblFilters", "AudioFilename", "lblDuration", "chkEnabled",
                                "SongsDatabase", "lblSongCountTitle", "DragHere", "Songs"})
            LanguageDictionary::instance().add(key, bracket(key));
        songs::songTools() = {};
    }
    void TearDown() override {
        test::deleteTopLevelWindows(test::isProgramWindow);
        frmSongs_SongCard::setHost({});
        delete rpt_SongsIndex::instance();
        songs::songTools() = {};
        sound::Engine::shutdownAll();
        SongsFixture::TearDown();
    }
    // The "-" sends the text to standard output, and -layout keeps words on their printed lines. A
    // timeout marks the test as failed but still returns whatever was read.
    QString pdfText(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(SongsReportTest, ThePrintLinkPreparesTheIndexRowsAndPdfPages) {
    addSong({{"fldARTISTNAME", "Abba"},
             {"fldTitle", "Waterloo"},
             {"fldCat1a", 5},
             {"fldDuration", 185.0},
             {"fldFilename", "D:\\Music\\waterloo.mp3"}});
    addSong({{"fldARTISTNAME", ""}, {"fldTitle", "Nameless"}, {"fldFilename", ""}});
    addSong({{"fldARTISTNAME", "Cher"}, {"fldTitle", "Believe"}, {"fldDuration", 230.0}});
    InstallSongsScreens();
    frmSongs_Index* index = frmSongs_Index::instance();
    ASSERT_TRUE(songs::songTools().loadReport(index, index->GetSelectedFilterString()));
    rpt_SongsIndex* report = rpt_SongsIndex::instance();
    ASSERT_EQ(report->rows().size(), 4);      // three songs and the end row
    EXPECT_EQ(report->rows()[0].artist, "");  // the list's order: by artist
    // Row 0 is the song without an artist, so Abba is row 1. Its category number 5 must print as
    // the name stored in snCat1.
    EXPECT_EQ(report->rows()[1].category, textOf("SELECT fldMUSICTYPE FROM snCat1 WHERE AUID = 5"));
    // 185 seconds are 3 * 60 + 5.
    EXPECT_EQ(report->rows()[1].duration, "03:05\"");

    const QString pdf = m_folder.path() + "/songs.pdf";
    QString error;
    ASSERT_TRUE(report->renderToPdf(pdf, &error)) << error.toStdString();
    // The end row prints as END but is not counted as a detail.
    EXPECT_EQ(report->detailCount(), 3);
    EXPECT_EQ(report->pageCount(), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("3 <Songs>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<lblFilters>: <chkEnabled>"));
    EXPECT_TRUE(text.contains("Waterloo"));
    EXPECT_TRUE(text.contains("END"));
    EXPECT_TRUE(text.contains(QRegularExpression("\\b1 */ *1\\b"))) << text.toStdString();
    EXPECT_EQ(text.count("Nameless"), 1);
    if (qEnvironmentVariableIsSet("BRIVON_REPORT_PNG"))
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf,
                                       qEnvironmentVariable("BRIVON_REPORT_PNG")});

    // Many songs: more pages, each song once; an empty list prepares nothing.
    db::Transaction transaction(db());
    // The number is padded to three digits, so text order matches number order: 002 comes before
    // 010.
    for (int i = 0; i < 600; ++i)
        addSong(
            {{"fldARTISTNAME", QString("Artist %1").arg(i, 3, 10, QChar('0'))}, {"fldTitle", "T"}});
    ASSERT_TRUE(transaction.commit());
    ASSERT_TRUE(report->LoadReport(index->CurrentSongList(), "x"));
    ASSERT_TRUE(report->renderToPdf(pdf, &error));
    // The 3 first songs and the 600 new ones.
    EXPECT_EQ(report->detailCount(), 603);
    EXPECT_GT(report->pageCount(), 5);
    index->txtBaseText->setText("no such song");
    EXPECT_FALSE(report->LoadReport(index->CurrentSongList(), "x"));
    EXPECT_EQ(report->rows().size(), 604);  // the earlier rows stay
}

}  // namespace
