// The broadcast statistics of the songs index's list, on a copy of the shipped database with a
// fixed clock.
#include <QFile>

#include "core/Properties.h"
#include "platform/CodePage.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "songs/SongsFixture.h"
#include "songs/SongsInstall.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_AnalyticalBroadcasts.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_SongCard.h"
#include "songs/frmSongs_Statistics.h"

using namespace brivon;

namespace {

// Follows the statistics window from the index's link through calculation, export and the list of
// one song's broadcasts, back to the index. The tests write songs and plays straight into the
// database; the window counts the plays within the chosen period and ranks the songs by that
// count. The fixed clock makes the proposed dates and the export's time stamp predictable. One
// window serves the whole test, so each step starts from the dates, options and rows left by the
// one before.
class SongsStatisticsTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        sound::Engine::openOutput(0);
        for (const char* key :
             {"lblFilterOfView", "lblBrivonStatisticsCalculator", "msgExpireSmallerThanStart",
              "lblBroadsGrid", "chkEnabled", "SongsDatabase", "lblSongCountTitle", "DragHere"})
            LanguageDictionary::instance().add(key, bracket(key));
        // &S and &F are the places where the calculation puts the first and last dates.
        LanguageDictionary::instance().add("lblBRCalculationDates", "From &S to &F");
        songs::songTools() = {};
    }
    void TearDown() override {
        // Waiting events are handled while the windows and the sound engine still exist.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        test::deleteTopLevelWindows(test::isProgramWindow);
        frmSongs_SongCard::setHost({});
        frmSongs_Statistics::setDayPicker({});
        // The pickers are static and outlive the test. The save picker also holds references to
        // the test's local variables, so it must not stay set.
        frmSongs_Statistics::setSavePicker({});
        songs::songTools() = {};
        sound::Engine::shutdownAll();
        SongsFixture::TearDown();
    }
    qint64 song(const QString& artist, const QString& title) {
        return addSong({{"fldARTISTNAME", artist}, {"fldTitle", title}});
    }
    // The play is stored without a value for fldInternalUse, which lets the test see later which
    // rows a calculation has marked.
    void play(qint64 id, OleDate at) {
        insert("snMusicBroadcasts", {{"SongID", id}, {"fldDateTime", at}});
    }
    // Column 4 holds the broadcast count as text. Positions start at 1, while rows() starts at 0.
    QString shown(int position) { return stats()->grdCalc->text(position, 4); }
    frmSongs_Statistics* stats() { return frmSongs_Statistics::instance(); }

    test::FixedClock m_clock{2009, 3, 5, 14, 30};
};

TEST_F(SongsStatisticsTest, FromTheIndexLinkToTheRanking) {
    const qint64 abba = song("Abba", "Waterloo");
    const qint64 beatles = song("Beatles", "Help!");
    // The zero character is appended as a QChar because a plain C string would end there and lose
    // the rest.
    const qint64 cher = song("Cher", QString("Believe") + QChar(0) + "junk");
    // Midnight is the first moment of the day and must count. The play at the next midnight must
    // not, so the period includes its start and excludes the following day's start.
    play(abba, OleDate::fromParts(2009, 3, 5, 0, 0, 0));
    play(abba, OleDate::fromParts(2009, 3, 5, 23, 59, 0));
    play(abba, OleDate::fromParts(2009, 3, 5, 23, 59, 30));
    play(abba, OleDate::fromParts(2009, 3, 6, 0, 0, 0));        // tomorrow
    play(beatles, OleDate::fromParts(2009, 3, 4, 23, 59, 59));  // yesterday
    play(beatles, OleDate::fromParts(2001, 1, 1, 8, 0, 0));
    play(cher, OleDate::fromParts(2009, 3, 5, 12, 0, 0));

    InstallSongsScreens();
    frmSongs_Index* index = frmSongs_Index::instance();
    index->show();
    index->MSH->setCurrentPosition(1, 1);
    index->runCommand("lblBroadcastStatistics");
    ASSERT_TRUE(frmSongs_Statistics::loaded());
    EXPECT_TRUE(stats()->isVisible());
    EXPECT_TRUE(index->isHidden());
    EXPECT_EQ(stats()->lblFilterString->text(), "<lblFilterOfView>: <chkEnabled>");
    ASSERT_EQ(stats()->rows().size(), 3);
    EXPECT_EQ(stats()->rows()[2].title, "Believe");  // cut at its zero character
    EXPECT_EQ(shown(1), "n/a");
    EXPECT_FALSE(stats()->cmdTextExport->isVisibleTo(stats()));
    // A month before 5 March is 5 February, and one day later is the 6th.
    EXPECT_EQ(stats()->txtStarts->text(), "06/02/2009");  // the day after a month ago
    EXPECT_EQ(stats()->txtExpires->property("Tag").toString(), "05/03/2009 23:59");

    // Today: the whole day counts, up to the next day's midnight.
    stats()->cmdToday_Click();
    stats()->cmdCalculate_Click();
    EXPECT_EQ(stats()->rows()[0].id, abba);
    // The play at 23:59:30 is among the three, although the end's Tag stops at 23:59.
    EXPECT_EQ(stats()->rows()[0].broadcasts, 3);
    EXPECT_EQ(stats()->rows()[1].id, cher);
    EXPECT_EQ(stats()->rows()[2].broadcasts, 0);
    EXPECT_EQ(shown(1), "3");
    // The second date is the last counted play, not the end of the period. The first play is at
    // midnight and shows no time.
    EXPECT_EQ(stats()->lblCalculationDates->text(), "From 05/03/2009 to 05/03/2009 23:59:30");
    EXPECT_TRUE(stats()->cmdTextExport->isVisibleTo(stats()));
    // The calculation marks the plays it counted: 3 for Abba and 1 for Cher.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldInternalUse <> 0"), 4);

    // The export: the lines as they stand, the proposed name, an older file replaced.
    const QString target = m_folder.path() + "/Top.txt";
    {
        // The inner block closes the old file, so its text is on disk before the export writes to
        // the same path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(
            "an older and much longer export that must not survive at the end of the new one");
    }
    QString proposed;
    // Stands in for the save dialog: it keeps the proposed name and answers with the target path.
    frmSongs_Statistics::setSavePicker([&](QWidget*, const QString&, const QString& name) {
        proposed = name;
        return target;
    });
    stats()->cmdTextExport_Click();
    EXPECT_EQ(proposed, "Top Broadcasts 2009-03-05.txt");
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The whole file is compared, so leftover text from the longer old file would show here. Song
    // lines follow the ranking, with the count first.
    EXPECT_EQ(QString::fromLatin1(written.readAll()),
              "Brivon Tessaron Automation Suite\r\n<lblBrivonStatisticsCalculator>\r\n05/03/2009 > "
              "05/03/2009\r\n"
              "<lblFilterOfView>: <chkEnabled>\r\n\r\n3 Abba - Waterloo\r\n1 Cher - Believe\r\n0 "
              "Beatles - Help!\r\n"
              "\r\n\r\nFrom 05/03/2009 to 05/03/2009 23:59:30\r\nBrivon Tessaron Export @ "
              "05/03/2009 14:30:00\r\n");

    // Since logging started: every row counts.
    stats()->optCalculateSinceStart->setChecked(true);
    stats()->cmdCalculate_Click();
    EXPECT_EQ(stats()->rows()[0].broadcasts, 4);
    // Beatles, with 2 plays on earlier days, now passes Cher, who has 1.
    EXPECT_EQ(stats()->rows()[1].broadcasts, 2);
    // 4 + 2 + 1 plays, so the marks now cover every row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldInternalUse <> 0"), 7);

    // A period without plays: no dates, every song 0.
    frmSongs_Statistics::setDayPicker(
        [](OleDate, OleDate) { return QVariant(OleDate::fromParts(2008, 1, 1).value()); });
    // Choosing a day also switches the option from "since start" to "between dates". The start is
    // moved back first, because an end that lies before the start is refused.
    stats()->cmdSelectStart_Click();
    EXPECT_TRUE(stats()->optCalculateBetweenDates->isChecked());
    frmSongs_Statistics::setDayPicker(
        [](OleDate, OleDate) { return QVariant(OleDate::fromParts(2008, 1, 2).value()); });
    stats()->cmdSelectExpire_Click();
    stats()->cmdCalculate_Click();
    EXPECT_TRUE(stats()->lblCalculationDates->text().isEmpty());
    for (const auto& r : stats()->rows()) EXPECT_EQ(r.broadcasts, 0);

    // An end before the start: the message, the end as it was; a cancelled picker: no change.
    frmSongs_Statistics::setDayPicker(
        [](OleDate, OleDate) { return QVariant(OleDate::fromParts(2007, 1, 1).value()); });
    stats()->cmdSelectExpire_Click();
    EXPECT_EQ(boxes.value(0), "<msgExpireSmallerThanStart>");
    EXPECT_EQ(stats()->txtExpires->text(), "02/01/2008");
    // An empty QVariant is the picker's answer for a cancelled choice.
    frmSongs_Statistics::setDayPicker([](OleDate, OleDate) { return QVariant(); });
    stats()->cmdSelectStart_Click();
    EXPECT_EQ(stats()->txtStarts->text(), "01/01/2008");

    // An unreadable date box leaves the window as it was.
    const QString datesBefore = stats()->lblCalculationDates->text();
    stats()->txtStarts->setText("no date");
    stats()->cmdCalculate_Click();
    EXPECT_EQ(stats()->lblCalculationDates->text(), datesBefore);
    EXPECT_TRUE(stats()->isEnabled());

    // A double click opens the song's broadcast times for the chosen days.
    stats()->cmdToday_Click();
    int opened = 0;
    // The handler is set before the double click that opens the window. It checks Abba's three
    // plays of today and closes the window with OK.
    test::whenShown<frmSongs_AnalyticalBroadcasts>([&](frmSongs_AnalyticalBroadcasts* w) {
        ++opened;
        EXPECT_EQ(w->grdBroads->rowCount(), 3);
        EXPECT_TRUE(
            w->lblStatisticalLabel->text().startsWith("Abba - Waterloo\n05/03/2009 > 05/03/2009"));
        w->cmdOK_Click();
    });
    // The last calculation gave every song 0, so Abba's place is looked up rather than assumed.
    // The result is a grid position starting at 1, or 0 if the song is not found.
    const int abbaRow = [&] {
        for (int p = 1; p <= stats()->rows().size(); ++p)
            if (stats()->rows()[p - 1].id == abba) return p;
        return 0;
    }();
    stats()->grdCalc_DblClick(abbaRow);
    EXPECT_EQ(opened, 1);

    // OK brings the index back and unloads the window.
    stats()->cmdOK_Click();
    // An object released with deleteLater goes only when its DeferredDelete event is delivered, so
    // these events are sent before loaded() is asked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSongs_Statistics::loaded());
    EXPECT_TRUE(index->isVisible());
    // No step may have left an error behind, not even the unreadable date.
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
