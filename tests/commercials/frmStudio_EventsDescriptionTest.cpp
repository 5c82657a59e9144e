// The event previewer over a list of coming events, and the actual-plays window between the
// commercials index and the broadcast report, offscreen on a copy of the shipped database.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_ActualPlaysReport.h"
#include "commercials/frmSpots_Index.h"
#include "commercials/frmStudio_EventsDescription.h"
#include "data/NextEvents.h"

namespace brivon::test {

using namespace Commercials;

// Runs the event previewer and the actual-plays window without a studio or a real report behind
// them. The fixture lends the previewer its own in-memory event list, and the second test swaps
// the print service of the index window for a lambda that records its arguments. Spots and
// campaigns are written to the database copy first, then a window is called and its labels, lists
// or recorded arguments are read back. The hooks are held by the window classes rather than by the
// fixture, so TearDown has to reset them before the base fixture goes.
class EventPreviewer : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        LanguageDictionary::instance().add("msgEventAnalysisOf", "<msgEventAnalysisOf>");
        // The lambda hands out the address of the member, so events added after SetUp are seen
        // without setting the source again.
        frmStudio_EventsDescription::setNextEventsSource([this] { return &m_events; });
    }
    void TearDown() override {
        // The source holds this, and the print service may hold references to locals of a finished
        // test; either would dangle if it stayed set for the next one.
        frmStudio_EventsDescription::setNextEventsSource({});
        frmSpots_Index::services() = {};
        CommercialsFixture::TearDown();
    }
    void addEvent(qint64 id, qint64 kind, OleDate due) {
        NextEvent e;
        e.ID = id;
        e.fldEvent = kind;
        e.fldEventTime = due.value();
        e.fldRealEventProgramTime = due.value();
        m_events.addNew(e);
    }
    static QStringList lines(const frmStudio_EventsDescription* w) {
        QStringList out;
        for (int i = 0; i < w->lstEvents->count(); ++i) out << w->lstEvents->item(i)->text();
        return out;
    }
    // Does nothing unless BRIVON_PICTURES_DIR is set. The pending events are processed between
    // show and grab so that the window is laid out before it is drawn, and the window is left
    // visible afterwards.
    static void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->show();
        QApplication::processEvents();
        w->grab().save(dir + "/" + name + ".png");
    }
    NextEventsRecordset m_events;
};

TEST_F(EventPreviewer, ListsTheBreakOfACommercialEvent) {
    FixedClock clock(2011, 12, 5, 7, 0);
    exec("DELETE FROM Com_List");
    // The number is padded to two digits, so 1 gives "Spot 01" and 10 gives "Spot 10". Each
    // campaign gets one file of 10 seconds in the same break.
    for (int i = 1; i <= 10; ++i) {
        const qint64 c = addCampaign(QStringLiteral("Spot %1").arg(i, 2, 10, QChar('0')));
        program(c, addFile(c, QStringLiteral("a%1").arg(i), 10), breakAt(8, 0), at(2011, 12, 5),
                i <= 5 ? 14 : 18);
    }
    // The event is due at 7:58 while its spots stand in the 8:00 break, so the previewer must
    // match a break to an event that comes slightly earlier. Event 7 is a break too, but nothing
    // is programmed near 10:58.
    addEvent(5, NextEventKind::CommercialBreak, at(2011, 12, 5, 7, 58));
    addEvent(6, NextEventKind::TimedPlaylist, at(2011, 12, 5, 7, 59));
    addEvent(7, NextEventKind::CommercialBreak, at(2011, 12, 5, 10, 58));
    frmStudio_EventsDescription* w = frmStudio_EventsDescription::instance();
    ASSERT_TRUE(w->LoadEventAnalysis(5));
    const QStringList shown = lines(w);
    // An assertion that stops the test, because the lines below index up to shown[9].
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0], "01. Spot 01 (a1)");
    EXPECT_TRUE(shown[8].startsWith("09. Spot ")) << shown[8].toStdString();
    EXPECT_TRUE(shown[9].startsWith("10. Spot ")) << shown[9].toStdString();
    EXPECT_TRUE(w->lblEventAnalysisSubtitle->text().startsWith("<msgEventAnalysisOf> "));
    const QStringList packet = w->lblSpotsPacket->text().split("\r\n");
    ASSERT_EQ(packet.size(), 3);
    EXPECT_TRUE(packet[0].startsWith("<capExactPlayTime>: "));
    EXPECT_TRUE(packet[1].startsWith("<Duration>: "));
    // Ten files of 10 seconds make 100 seconds, shown as 01:40.
    EXPECT_EQ(packet[2], "<lblCommercialsDuration>: 01:40\"");
    picture(w, "frmStudio_EventsDescription");
    // Not a break: false. Gone from the list: the window opens and says so.
    EXPECT_FALSE(w->LoadEventAnalysis(6));
    EXPECT_TRUE(w->LoadEventAnalysis(99));
    EXPECT_EQ(w->lblEventAnalysisSubtitle->text(), "Event not valid anymore");
    EXPECT_TRUE(lines(w).isEmpty());
    // A break without spots: the list empty, the packet label as it was.
    const QString before = w->lblSpotsPacket->text();
    EXPECT_TRUE(w->LoadEventAnalysis(7));
    EXPECT_TRUE(lines(w).isEmpty());
    // The text compared is the one left by the call for event 99, so an empty break must not touch
    // the label at all.
    EXPECT_EQ(w->lblSpotsPacket->text(), before);
    EXPECT_EQ(m_events.count(), 3);  // the studio's list is untouched
}

TEST_F(EventPreviewer, ActualPlaysWindowChoosesTheReportsDays) {
    FixedClock clock(2011, 12, 5, 7, 0);
    exec("DELETE FROM Com_List");
    const qint64 spot = addCampaign("Printed");
    QList<std::tuple<double, OleDate, OleDate>> printed;
    // Records the call instead of opening a report; printed is captured by reference and must
    // outlive every command below.
    frmSpots_Index::services().printBroadcasted = [&](double s, OleDate a, OleDate b) {
        printed.append({s, a, b});
    };
    frmSpots_Index* index = frmSpots_Index::instance();
    index->grdIndex->setCurrentPosition(index->rowOfSpot(static_cast<double>(spot)));
    // Answers the window once it shows: everything, the days typed, or Cancel.
    auto answer = [](int choice, QStringList* seen) {
        // The poll has to be running before the command is called, since the command comes back
        // only once the window has been answered. Each call makes a new timer that answers one
        // window.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, choice, seen] {
            // Asking loaded() first keeps the poll from creating the window itself through
            // instance().
            if (!frmSpots_ActualPlaysReport::loaded()) return;
            frmSpots_ActualPlaysReport* w = frmSpots_ActualPlaysReport::instance();
            if (!w->isVisible()) return;
            // Stopped before any button is clicked, so a later tick cannot answer twice. The timer
            // is released with deleteLater because this code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            *seen << w->txtStarts->text() + " " + w->txtExpires->text();
            picture(w, "frmSpots_ActualPlaysReport");
            if (choice == 2) {
                // A date typed and then cancelled, which must not turn up at the next opening.
                w->txtStarts->setText("09/12/2011");
                w->cmdCancel->click();
                return;
            }
            w->optWhateverLogged->setChecked(choice == 0);
            w->optBetweenDates->setChecked(choice == 1);
            if (choice == 1) {
                w->txtStarts->setText("05/12/2011");
                w->txtExpires->setText("07/12/2011");
            }
            w->cmdShowPrint->click();
        });
        timer->start();
    };
    QStringList seen;
    answer(2, &seen);
    index->cmdPrintBroadcastedHours_Click();
    EXPECT_TRUE(printed.isEmpty());
    answer(0, &seen);
    index->cmdPrintBroadcastedHours_Click();
    answer(1, &seen);
    index->cmdPrintBroadcastedHours_Click();
    // With the clock at 5 December 2011 the window offers the first and last day of that month.
    // Three equal entries show that neither Cancel nor a print changes what the next opening
    // offers.
    EXPECT_EQ(seen, QStringList(3, "01/12/2011 31/12/2011"));
    ASSERT_EQ(printed.size(), 2);
    // "Whatever logged" is passed on as a very wide pair of dates, not as a separate flag.
    EXPECT_EQ(std::get<1>(printed[0]), OleDate::fromParts(1900, 1, 1));
    EXPECT_EQ(std::get<2>(printed[0]), OleDate::fromParts(9999, 1, 31));
    EXPECT_EQ(std::get<0>(printed[1]), static_cast<double>(spot));
    EXPECT_EQ(std::get<1>(printed[1]), at(2011, 12, 5));
    // The last day goes out without a time of day, so counting the plays of that whole day is left
    // to the report.
    EXPECT_EQ(std::get<2>(printed[1]), at(2011, 12, 7));
}

}  // namespace brivon::test
