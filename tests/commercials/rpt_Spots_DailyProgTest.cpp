// The daily breaks programme and the report chooser offscreen on a copy of the shipped database.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_ReportsIntro.h"
#include "commercials/rpt_Spots_DailyProg.h"
#include "commercials/rpt_Spots_Program.h"
#include "core/StringManipulation.h"
#include "platform/DateFormat.h"
#include "shell/ShellJumps.h"

namespace brivon::test {

using namespace Commercials;

// Checks the daily breaks programme, the report chooser and the report of spots running between
// two dates. The report tests write campaigns, files and programme entries, call GetData, and
// compare the rows before rendering them to PDF. The chooser test replaces the jump to the index
// and the report factory with lambdas, so it can count the returns and read the filters passed.
// Those lambdas refer to locals of the test, which is why TearDown clears both hooks before the
// base fixture ends.
class DailyProgramme : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        for (const char* key : {"lblYouGotAdds", "lblPacketLength", "lblDays", "lblAgreementCost"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));
        // The database copy comes with its own campaigns; without this the row counts below would
        // include them.
        exec("DELETE FROM Com_List");
    }
    void TearDown() override {
        ShellJumps::clear();
        frmSpots_ReportsIntro::setSpotsProgramReport({});
        CommercialsFixture::TearDown();
    }
};

TEST_F(DailyProgramme, BreaksWithSpotsInTimeOrder) {
    const qint64 a = addCampaign("Alpha");
    // The 9:00 break is programmed before the 8:00 one, so the order of the rows can only come
    // from the break times, not from the order of entry.
    program(a, addFile(a, "a", 30), breakAt(9, 0), at(2011, 12, 5), 14);
    program(a, addFile(a, "a2", 30), breakAt(8, 0), at(2011, 12, 5), 14);
    // The name contains the same " > " that joins the spots of a break. The analysis line
    // therefore has two entries, not three, and cannot be split on that mark.
    const qint64 b = addCampaign("Beta > Gamma", {{"fldOrder", kOrderInTurn}});
    program(b, addFile(b, "b", 20), breakAt(8, 0), at(2011, 12, 5), 18);
    rpt_Spots_DailyProg r;
    r.GetData(at(2011, 12, 5));
    const QString day = DateFormat::format(at(2011, 12, 5), "Short Date");
    ASSERT_EQ(r.rows().size(), 2);
    EXPECT_EQ(r.rows()[0].BreakTitle, "<lblYouGotAdds> 08:00 @ 08:00:00 (" + day + ")");
    // Alpha is shown with the file that plays, while a campaign whose files go in turn shows the
    // caption of that order instead of a file name.
    EXPECT_EQ(r.rows()[0].BreakAnalysis, "Alpha(a2) > Beta > Gamma(<InOrder>)");
    // Two spots of 30 and 20 seconds give the total of 50.
    EXPECT_TRUE(r.rows()[0].BreakFooter.contains(", <Synolo>: 2, <lblCommercialsDuration>: 50sec"))
        << r.rows()[0].BreakFooter.toStdString();
    EXPECT_TRUE(r.rows()[1].BreakTitle.contains(" 09:00 @ 09:00:00 "));
    const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
    QString error;
    ASSERT_TRUE(r.report().renderToPdf(
        (dir.isEmpty() ? m_folder.path() : dir) + "/rpt_Spots_DailyProg.pdf", &error));
    EXPECT_EQ(r.report().detailCount(), 2);
    // A day without spots: only the header.
    r.GetData(at(2011, 12, 25));
    // The same report object is filled a second time, so GetData has to drop the two rows of the
    // earlier day.
    EXPECT_TRUE(r.rows().isEmpty());
    ASSERT_TRUE(r.report().renderToPdf(m_folder.path() + "/empty.pdf", &error));
    EXPECT_EQ(r.report().detailCount(), 0);
    // Even with no detail rows one page is produced.
    EXPECT_EQ(r.report().pageCount(), 1);
}

TEST_F(DailyProgramme, ChooserDefaultsAndItsWayBack) {
    FixedClock clock(2011, 12, 5, 7, 0);
    int index = 0;
    ShellJumps::setOpener("frmSpots_Index", [&](const QVariant&) { ++index; });
    frmSpots_ReportsIntro* w = frmSpots_ReportsIntro::instance();
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // below need this first.
    w->show();
    EXPECT_TRUE(w->optPrintSpotsRunning->isChecked());
    EXPECT_TRUE(w->frSpotsList->isVisible());
    EXPECT_EQ(w->cboStatus->currentData().toDouble(), kStatusActiveAndOutdated);
    EXPECT_EQ(w->cboCategory->currentIndex(), 0);
    // The default start is one month before the fixed clock and keeps its time of day: 5 December
    // 7:00 becomes 5 November 7:00. The daily programme defaults to the next day in the same way.
    EXPECT_EQ(frmSpots_ReportsIntro::dayOfTag(w->txtStarts), at(2011, 11, 5, 7, 0));
    EXPECT_EQ(frmSpots_ReportsIntro::dayOfTag(w->txtDailyProgramDate), at(2011, 12, 6, 7, 0));
    w->optPrintDailyProgram->setChecked(true);
    EXPECT_FALSE(w->frSpotsList->isVisible());
    w->optPrintSpotsRunning->setChecked(true);
    EXPECT_TRUE(w->frSpotsList->isVisible());
    // The spots-running report gets the filters as codes; "All" is 0.
    QList<double> got;
    // Returning no report means there is nothing to preview, so the command runs through to its
    // end and leaves only the recorded arguments to check.
    frmSpots_ReportsIntro::setSpotsProgramReport(
        [&](OleDate from, OleDate to, double c, double a, double m, double s) -> ui::Report* {
            got = {from.value(), to.value(), c, a, m, s};
            return nullptr;
        });
    w->cboStatus->setCurrentIndex(4);  // disabled spots
    w->cmdShowPrint_Click();
    ASSERT_EQ(got.size(), 6);
    EXPECT_EQ(got[0], at(2011, 11, 5, 7, 0).value());
    EXPECT_EQ(got[2], 0);
    // The row at position 4 carries the code 0, so this proves that the data of the combo is
    // passed on and not its position.
    EXPECT_EQ(got[5], 0);
    EXPECT_FALSE(w->isVisible());
    // Counts the jumps back to the index: one for this print, one after the preview and one after
    // Cancel.
    EXPECT_EQ(index, 1);
    // The daily programme previews modally, then the index comes back.
    w->show();
    w->optPrintDailyProgram->setChecked(true);
    // The preview is modal and holds up the command below until it closes, so the timer must be
    // started beforehand and does its work from within the dialog's event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        QWidget* modal = QApplication::activeModalWidget();
        // The dialog is recognised by its class name, and any other modal window is left alone
        // while the poll goes on.
        if (!modal || !modal->inherits("QPrintPreviewDialog")) return;
        timer->stop();
        timer->deleteLater();
        modal->close();
    });
    timer->start();
    w->cmdShowPrint_Click();
    EXPECT_EQ(index, 2);
    w->show();
    w->cmdCancel_Click();
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(w->isVisible());
    // Closing only hides the window, and the chosen option stays with the instance.
    EXPECT_TRUE(w->optPrintDailyProgram->isChecked());  // kept for the next opening
}

TEST_F(DailyProgramme, SpotsRunningBetweenDates) {
    FixedClock clock(2011, 12, 5, 7, 0);
    // The range asked for below, 5 to 11 December 2011, runs from Monday to Sunday. The Monday and
    // Thursday entries fall in it once each, giving 2 plays over 7 days. The cost of 0 is left out
    // of the text.
    const qint64 weekly = addCampaign("A Weekly", {{"fldBroadcastBasis", kBasisWeekly},
                                                   {"fldStarts", at(2011, 11, 1)},
                                                   {"fldExpires", at(2012, 1, 31)},
                                                   {"fldAgreementCost", 0}});
    program(weekly, 0, breakAt(8, 0), weeklyDateRef(1), 14);  // Monday
    program(weekly, 0, breakAt(8, 0), weeklyDateRef(4), 14);  // Thursday
    // Starts at 22:00 on the last day of the range, so the end date must cover that whole day.
    // Only the play on the 11th counts, which gives 1 play and 1 day.
    const qint64 late = addCampaign("B Late start", {{"fldStarts", at(2011, 12, 11, 22, 0)},
                                                     {"fldExpires", kNeverDate},
                                                     {"fldOrder", 5},
                                                     {"fldAgreementCost", 99}});
    program(late, 0, breakAt(8, 0), at(2011, 12, 11), 14);
    program(late, 0, breakAt(8, 0), at(2011, 12, 12), 14);  // after the range
    addFile(late, "one");
    // Has no programme and no files, yet it is listed, because the combined status lets outdated
    // campaigns in.
    addCampaign("C Outdated", {{"fldStatus", kStatusOutdated}});
    // Ends one minute before the range begins, so four campaigns give three rows.
    addCampaign("D Before",
                {{"fldStarts", at(2011, 11, 1)}, {"fldExpires", at(2011, 12, 4, 23, 59)}});
    rpt_Spots_Program r;
    r.GetData(at(2011, 12, 5), at(2011, 12, 11), 0, 0, 0, kStatusActiveAndOutdated);
    ASSERT_EQ(r.rows().size(), 3);
    EXPECT_EQ(r.rows()[0].SpotTitle, "<Title>: A Weekly");
    EXPECT_EQ(r.rows()[0].SpotBroadcasts, "<SpecificOrder>, <Synolo>: 2, <lblDays>: 7");
    EXPECT_TRUE(r.rows()[1].DateStart.endsWith(" > <Never>"));
    // An order value of 5 adds no order caption in front, unlike the weekly campaign above.
    EXPECT_EQ(r.rows()[1].SpotBroadcasts, "<Synolo>: 1, <lblAgreementCost>: 99" +
                                              StringManipulation::GetCurrencySymbol() +
                                              ", <lblDays>: 1");
    EXPECT_TRUE(r.rows()[1].SpotList.startsWith("(1) one - "));
    EXPECT_TRUE(r.rows()[0].SpotList.isEmpty());
    EXPECT_EQ(r.rows()[2].SpotTitle, "<Title>: C Outdated");
    // One status only; filters by key.
    r.GetData(at(2011, 12, 5), at(2011, 12, 11), 0, 0, 0, kStatusOutdated);
    ASSERT_EQ(r.rows().size(), 1);
    // None of the campaigns matches 2 in the first filter, so an active status alone does not
    // bring a row in.
    r.GetData(at(2011, 12, 5), at(2011, 12, 11), 2, 0, 0, kStatusActive);
    EXPECT_TRUE(r.rows().isEmpty());
    QString error;
    ASSERT_TRUE(r.report().renderToPdf(m_folder.path() + "/none.pdf", &error));
    EXPECT_EQ(r.report().detailCount(), 0);
}

}  // namespace brivon::test
