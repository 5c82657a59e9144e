// The two reports of one campaign on a copy of the shipped database: the programme's day rows
// and totals, the actual plays by day, a campaign that is gone, and the rendering to PDF.
#include <QDir>
#include <QFile>

#include "commercials/CommercialsFixture.h"
#include "commercials/rpt_Spots_Specific.h"
#include "core/StringManipulation.h"
#include "platform/DateFormat.h"

namespace brivon::test {

using namespace Commercials;

// Covers the two reports that deal with a single campaign: what is programmed for it and what was
// actually played. Each test writes a campaign with its files, adds programme entries or log rows,
// calls GetData with the campaign's key, and then reads the rows and captions that the PDF
// rendering uses. Problems met while filling a report are collected by the base fixture, and a
// test takes them out before the next report so that each check sees only its own messages.
class SpotReports : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        for (const char* key : {"lblAgreementCost", "optWhateverLogged", "orderSpecific"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));
        exec("DELETE FROM Com_List");
    }
    // Joins day and times with a bar, so a day without plays still shows as "Tuesday|" and cannot
    // be mistaken for a missing row.
    static QStringList lines(const rpt_Spots_Specific& r) {
        QStringList out;
        for (const SpotDayLine& l : r.rows()) out << l.DayDate + "|" + l.BroadcastTimes;
        return out;
    }
    QString pdf(const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        return (dir.isEmpty() ? m_folder.path() : dir) + "/" + name + ".pdf";
    }
};

TEST_F(SpotReports, WeeklyProgrammeByWeekday) {
    const qint64 c = addCampaign("Weekly Show", {{"fldBroadcastBasis", kBasisWeekly},
                                                 {"fldNumberOfSpots", 2},
                                                 {"fldAgreementCost", 150.5}});
    const qint64 f = addFile(c, "main");
    // The playing length runs from the start position to the mix position: 29 less 1 gives the
    // 28sec expected in the file list.
    exec("UPDATE Com_Files SET fldStartPOS = 1, fldMixPos = 29 WHERE AUID = :f", {{"f", f}});
    program(c, f, breakAt(8, 0), weeklyDateRef(1), 14);  // Monday
    program(c, f, breakAt(8, 0), weeklyDateRef(4), 14);  // Thursday
    program(c, f, breakAt(9, 0), weeklyDateRef(4), 14);
    // Weekday 7 is Sunday, yet the report puts it in the first row, ahead of Monday.
    program(c, f, breakAt(8, 0), weeklyDateRef(7), 14);  // Sunday
    rpt_Spots_Specific r;
    r.GetData(static_cast<double>(c));
    const QStringList shown = lines(r);
    // A weekly campaign always gives seven rows here, including the weekdays with nothing
    // programmed.
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0], "Sunday|(1)08:00, ");
    EXPECT_EQ(shown[1], "Monday|(1)08:00, ");
    EXPECT_EQ(shown[2], "Tuesday|");
    // The number in brackets is the file's place in the printed list, and the breaks of a day
    // follow in time order, each with a trailing comma.
    EXPECT_EQ(shown[4], "Thursday|(1)08:00, (1)09:00, ");
    // The total matches the campaign's fldNumberOfSpots of 2, not the four weekly entries. The
    // cost is formatted through the default locale, so the test holds whatever the decimal sign
    // is.
    EXPECT_EQ(r.caption("lblTotalSpots"),
              "<Synolo>: 2, <lblAgreementCost>: " + QLocale().toString(150.5) +
                  StringManipulation::GetCurrencySymbol());
    EXPECT_EQ(r.caption("fldSpotsList"), "(1) main - 28sec\r\n");
    EXPECT_EQ(r.caption("lblPlayOrderDetails"), "<orderSpecific>");
    EXPECT_EQ(r.caption("lblSpotTitle"), "Weekly Show");
    QString error;
    ASSERT_TRUE(r.report().renderToPdf(pdf("rpt_Spots_Specific"), &error)) << error.toStdString();
    EXPECT_EQ(r.report().detailCount(), 7);
    EXPECT_EQ(r.report().pageCount(), 1);
}

TEST_F(SpotReports, ByDatesProgrammeHasEveryDay) {
    const qint64 c = addCampaign("March", {{"fldStarts", at(2012, 3, 1)},
                                           {"fldExpires", at(2012, 3, 3, 23, 59)},
                                           {"fldOrder", kOrderInTurn}});
    const qint64 f = addFile(c, "m");
    program(c, f, breakAt(8, 0), at(2012, 3, 2), 14);
    // The play must still be listed although its file cannot be found; the failure is reported
    // once, as checked below.
    program(c, 999, breakAt(9, 0), at(2012, 3, 2), 14);  // a file that is gone
    program(c, f, breakAt(9, 0), at(2012, 3, 9), 14);    // outside the campaign
    rpt_Spots_Specific r;
    r.GetData(static_cast<double>(c));
    const QString thu = DateFormat::format(at(2012, 3, 1), "ddd dd/mm/yy");
    // One row for each day from 1 to 3 March, the empty ones included. The entry of 9 March adds
    // no row.
    ASSERT_EQ(r.rows().size(), 3);
    EXPECT_EQ(lines(r)[0], thu + "|");
    EXPECT_EQ(r.rows()[1].BroadcastTimes, "08:00, 09:00, ");  // in turn: no file numbers
    // The total says 3 while the rows show only two plays, so it must not be read as the sum of
    // what is printed.
    EXPECT_TRUE(r.caption("lblTotalSpots").startsWith("<Synolo>: 3, "));
    // Taking the messages also empties the collection, which the exact comparison for the missing
    // campaign further down relies on.
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin rpt_Spots_Specific.GetData "));

    // With the specific-file order a vanished file shows empty brackets.
    exec("UPDATE Com_List SET fldOrder = 0 WHERE AUID = :c", {{"c", c}});
    rpt_Spots_Specific specific;
    specific.GetData(static_cast<double>(c));
    // The first entry finds its file at place 1; the second has no place to show, so its brackets
    // stay empty but the time remains.
    EXPECT_EQ(specific.rows()[1].BroadcastTimes, "(1)08:00, ()09:00, ");
    takeErrors();

    // A campaign that is gone: the message, no rows.
    rpt_Spots_Specific gone;
    gone.GetData(123456);
    EXPECT_TRUE(gone.rows().isEmpty());
    EXPECT_EQ(takeErrors(), QStringList({"You asked to see a report on a spot that no longer "
                                         "exists. Brivon will abort loading the printing form."}));
}

TEST_F(SpotReports, ActualPlaysByDay) {
    const qint64 c = addCampaign("Played");
    const qint64 a = addFile(c, "a");
    const qint64 b = addFile(c, "b");
    // A log row carries only the file and the time, so the report has to reach the campaign
    // through its files.
    auto play = [&](qint64 file, OleDate when) {
        insert("Com_SpotLog", {{"fldSpotFileRef", file}, {"fldActualPlayTime", when.value()}});
    };
    // The plays are logged out of order on purpose: the rows must come sorted by day, and by time
    // within a day.
    play(b, at(2011, 12, 6, 9, 0));
    play(a, at(2011, 12, 5, 18, 30));
    play(a, at(2011, 12, 5, 8, 0));
    play(a, at(2011, 12, 9, 8, 0));  // after the period
    rpt_Spots_Specific_Broadcasted r;
    // The end date has no time of day, yet the play at 9:00 on the 6th is expected, so the last
    // day counts in full.
    r.GetData(static_cast<double>(c), at(2011, 12, 5), at(2011, 12, 6));
    // Expected times go through the same formatter as the report, so the comparison does not
    // depend on the system's time pattern.
    const auto t = [](OleDate d) { return DateFormat::format(d, "Short Time"); };
    ASSERT_EQ(r.rows().size(), 2);
    EXPECT_EQ(r.rows()[0].DayDate, DateFormat::format(at(2011, 12, 5), "Short Date"));
    EXPECT_EQ(r.rows()[0].BroadcastTimes,
              t(at(2011, 12, 5, 8, 0)) + "(1), " + t(at(2011, 12, 5, 18, 30)) + "(1), ");
    // File b was added second, hence the 2 in brackets.
    EXPECT_EQ(r.rows()[1].BroadcastTimes, t(at(2011, 12, 6, 9, 0)) + "(2), ");
    EXPECT_EQ(r.caption("lblTotalSpots"), "<Synolo>: 3");
    EXPECT_TRUE(debugLog().contains("Found 3 spots in the log"));
    QString error;
    ASSERT_TRUE(r.report().renderToPdf(pdf("rpt_Spots_Specific_Broadcasted"), &error));
    // Everything logged; and a period without plays prints no day rows.
    rpt_Spots_Specific_Broadcasted all;
    all.GetData(static_cast<double>(c), at(1900, 1, 1), at(9999, 1, 31));
    // The four plays fall on three days, the 5th, 6th and 9th.
    EXPECT_EQ(all.rows().size(), 3);
    // This pair of dates is the one the actual-plays window passes for everything logged, and the
    // report shows a caption for it instead of the two dates.
    EXPECT_EQ(all.caption("lblStartEndDates"), "<optWhateverLogged>");
    rpt_Spots_Specific_Broadcasted none;
    none.GetData(static_cast<double>(c), at(2012, 1, 1), at(2012, 1, 31));
    EXPECT_TRUE(none.rows().isEmpty());
    // The total is written even when nothing was played, so the label does not stay blank.
    EXPECT_EQ(none.caption("lblTotalSpots"), "<Synolo>: 0");
    ASSERT_TRUE(none.report().renderToPdf(m_folder.path() + "/none.pdf", &error));
    EXPECT_EQ(none.report().detailCount(), 0);
}

}  // namespace brivon::test
