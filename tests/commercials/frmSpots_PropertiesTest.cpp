// The commercials settings window offscreen on a copy of the shipped database: the spot options,
// the break and priority lists with their renumbering and kinds, and the activity and category
// lists with their refusals.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_Properties.h"
#include "core/Properties.h"
#include "shell/LibraryServices.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectTime.h"

namespace brivon::test {

using namespace Commercials;

// The tests drive the window by its public widgets and click handlers, without an event loop of
// their own. The texts of shown messages gather in m_messages, and questions are answered from
// m_answers, so a test clears the one and fills the other before the step it looks at.
class SpotsProperties : public CommercialsFixture {
protected:
    // Each listed key gets its own name in angle brackets as its text. An expectation such as
    // "<msgRefAct>" then names the message itself and does not depend on the wording of a
    // language.
    void SetUp() override {
        CommercialsFixture::SetUp();
        for (const char* key :
             {"msgCannotDeleteAll", "msgBrivonFoundReferences", "msgInsertPriority",
              "msgCannotDeletePriority", "msgCannotSetAsDiduzudovoPriority",
              "msgYouCannotSetAsOptional", "msgRefAct", "msgRefComm", "lblPleaseEnterNewAct",
              "lblTitleGeneral", "lblCommercialBreaks", "Priorities", "lblCategories",
              "lblActivity"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));
    }
    static frmSpots_Properties* window() { return frmSpots_Properties::instance(); }
    // A value that is absent reads as "-", which keeps it apart from one stored as an empty text.
    // The text comes back unchanged, so the leading blank of " 1" and " 0" is part of what the
    // tests compare.
    QString spots(const char* name) {
        return SettingsRegistry()
            .GetValue(RegistryRootKey() + "\\Spots", QLatin1String(name), QStringLiteral("-"))
            .toString();
    }
    // The priorities as "number:title:kind", in order.
    QStringList priorities() {
        // Number, title and kind are read together so that a renumbering which parted a title from
        // its number would show. Sorting by number makes the list comparable whatever order the
        // rows were written in.
        db::Query q(db(),
                    "SELECT fldPriority, fldPriorityTitle, fldHourID FROM Com_Priorities "
                    "ORDER BY fldPriority");
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.integer("fldPriority"))
                       .arg(q.text("fldPriorityTitle"))
                       .arg(q.integer("fldHourID"));
        return out;
    }
    // Replaces the whole table with plain rows (kind 0). The title keeps the number a row began
    // with: after an insert behind 2 in {1, 2, 3}, "4:P3:0" tells that the old 3 moved to 4. An
    // open window does not learn of the change, so LoadPriorities has to follow if it is already
    // loaded.
    void setPriorities(const QList<int>& numbers) {
        exec("DELETE FROM Com_Priorities");
        for (int n : numbers)
            insert("Com_Priorities", {{"fldPriority", n},
                                      {"fldPriorityTitle", QStringLiteral("P%1").arg(n)},
                                      {"fldHourID", 0}});
    }
    // Grid rows count from 1 and column 2 holds the priority number, so 0 can stand for "not
    // found". Row and number differ as soon as the numbers have a gap: in {1, 2, 5} the priority 5
    // is on row 3.
    static int rowOfPriority(frmSpots_Properties* w, int number) {
        for (int r = 1; r <= w->grdPriorities->rowCount(); ++r)
            if (w->grdPriorities->value(r, 2).toInt() == number) return r;
        return 0;
    }
    // Does nothing unless BRIVON_PICTURES_DIR is set. The window is shown and the pending events
    // run before the grab, since layout and painting happen there. The window is therefore left
    // visible in picture runs and untouched in others, so no expectation may depend on its
    // visibility afterwards.
    void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->show();
        QApplication::processEvents();
        w->grab().save(dir + "/" + name + ".png");
    }
};

TEST_F(SpotsProperties, SpotOptionsAndMinuteBoxes) {
    // Set before the window is made, because its minute boxes are filled from these values when it
    // loads: the 6 comes back as the text "6".
    GenProperties.SpotsBreakWarning = 6;
    GenProperties.SpotsBreakDefCatWarning = 4;
    frmSpots_Properties* w = window();
    // No section: every box ticked, two days.
    for (QCheckBox* box : {w->chkRemoveJingle, w->chkRandomizeSpots, w->chkDifferentRandom,
                           w->chkShowSpotExpireCaution})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(w->txtSpotsExpireDays->text(), "2");
    EXPECT_EQ(w->txtSpotsBreakWarning->text(), "6");
    // A tab text takes a single "&" as the mark of a shortcut letter, so a visible ampersand has
    // to be doubled.
    EXPECT_EQ(w->tabGeneral->tabText(1), "<lblCommercialBreaks> && <Priorities>");
    picture(w, "frmSpots_Properties_General");
    w->tabGeneral->setCurrentIndex(1);
    picture(w, "frmSpots_Properties_Breaks");
    w->tabGeneral->setCurrentIndex(2);
    picture(w, "frmSpots_Properties_Categories");

    struct Case {
        const char* typed;
        qint16 stored;
    };
    // Halves go to the even neighbour: 7.5 gives 8 but 6.5 gives 6. Text without a number gives 0,
    // and " 3 min" gives its leading number. 40000 does not fit the qint16 (at most 32767), so the
    // value held before, 5, stays.
    const Case cases[] = {{"7.5", 8}, {"6.5", 6}, {"letters", 0}, {"40000", 5}, {" 3 min", 3}};
    int refreshed = 0;
    libraryServices().scRefreshClockDescriptions = [&] { ++refreshed; };
    for (const Case& c : cases) {
        // Put back to 5 in every round. Without it the "40000" case would find the 0 left by
        // "letters", and an unchanged value could not be told from a converted one.
        GenProperties.SpotsBreakWarning = 5;
        w->txtSpotsBreakWarning->setText(c.typed);
        w->chkRandomizeSpots->setChecked(false);
        w->txtSpotsExpireDays->setText("soon");
        // OK is pressed five times on the same window, which stays usable in between; it goes away
        // with UnloadWindow below. "soon" in the days box does not hold the save back.
        w->cmdOK_Click();
        EXPECT_EQ(GenProperties.SpotsBreakWarning, c.stored) << c.typed;
    }
    // The callback holds a reference to the local counter, so it is taken out before that variable
    // goes out of scope.
    libraryServices().scRefreshClockDescriptions = {};
    EXPECT_EQ(refreshed, 5);  // the clocks' captions after every OK
    // Ticks are stored as text with a leading blank, " 1" or " 0", while the days are stored just
    // as typed, with no check that they are a number.
    EXPECT_EQ(spots("RemoveJingleIfAny"), " 1");
    EXPECT_EQ(spots("RandomizeSpots"), " 0");
    EXPECT_EQ(spots("DifferentSpotsIfRandom"), " 1");
    EXPECT_EQ(spots("ExpireDaysInfo"), "soon");
    EXPECT_EQ(spots("ShowSpotExpireCaution"), " 1");
    EXPECT_EQ(w->property("Tag").toString(), "1");
    UnloadWindow(w);
    // A deleteLater waits for the event loop, which does not run here. Sending the deferred
    // deletions by hand destroys the window now, so that window() below builds a new one and reads
    // the settings again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // " 0" and "0" both clear; closing by the frame stores nothing.
    setSpotsValue("RemoveJingleIfAny", " 0");
    setSpotsValue("DifferentSpotsIfRandom", "0");
    w = window();
    EXPECT_FALSE(w->chkRemoveJingle->isChecked());
    EXPECT_FALSE(w->chkDifferentRandom->isChecked());
    // This " 0" was written by the OKs above, so the line checks the way from the box to the
    // settings and back into a new window.
    EXPECT_FALSE(w->chkRandomizeSpots->isChecked());
    w->chkRemoveJingle->setChecked(true);
    w->reject();
    EXPECT_EQ(spots("RemoveJingleIfAny"), " 0");
}

TEST_F(SpotsProperties, InsertPriorityRenumbers) {
    struct Case {
        QList<int> numbers;
        // The priority number to select, not its grid row; rowOfPriority finds the row.
        int selected;
        // Also the number of messages expected: an empty list means that the insert must not ask
        // at all.
        QList<int> answers;
        QStringList after;
        int programmedAfter;  // where the row programmed at 3 points afterwards
        int current;          // the priority number selected afterwards
    };
    // The new priority takes the number after the selected one. If that number is taken, the
    // window asks: Yes moves the old 3 to 4, and the spot programmed at 3 follows it; No and
    // Cancel leave the table as it was. In {1, 2, 5} the 3 is free, so there is no question and 5
    // keeps its number. Behind the last priority the new one is appended, and the selection stays
    // on 3.
    const Case cases[] = {
        {{1, 2, 3}, 2, {kMsgYes}, {"1:P1:0", "2:P2:0", "3:New Priority 3:0", "4:P3:0"}, 4, 3},
        {{1, 2, 5}, 2, {}, {"1:P1:0", "2:P2:0", "3:New Priority 3:0", "5:P5:0"}, 3, 3},
        {{1, 2, 3}, 2, {kMsgNo}, {"1:P1:0", "2:P2:0", "3:P3:0"}, 3, 2},
        {{1, 2, 3}, 2, {kMsgCancel}, {"1:P1:0", "2:P2:0", "3:P3:0"}, 3, 2},
        {{1, 2, 3}, 3, {}, {"1:P1:0", "2:P2:0", "3:P3:0", "4:New Priority 4:0"}, 3, 3},
    };
    const qint64 campaign = addCampaign("Programmed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.join(" ").toStdString());
        setPriorities(c.numbers);
        exec("DELETE FROM Com_ComTimes");
        // The last argument is the priority the spot is programmed at. It is 3 in all cases, the
        // number that an insert behind 2 needs for itself.
        const qint64 row = program(campaign, 0, breakAt(8, 0), at(2011, 12, 5), 3);
        frmSpots_Properties* w = window();
        // The window lives on from one case to the next while the table is changed by SQL, so the
        // grid has to be read again before a row is selected.
        w->LoadPriorities();
        w->grdPriorities->setCurrentPosition(rowOfPriority(w, c.selected));
        m_answers = c.answers;
        m_messages.clear();
        w->cmdInsertPriority_Click();
        EXPECT_EQ(priorities(), c.after);
        EXPECT_EQ(count("SELECT PriorityRef FROM Com_ComTimes WHERE AUID = :r", {{"r", row}}),
                  c.programmedAfter);
        EXPECT_EQ(m_messages.size(), c.answers.size());
        EXPECT_EQ(w->grdPriorities->value(w->grdPriorities->currentPosition(), 2).toInt(),
                  c.current);
    }
    // Delete leaves a gap, which the next add does not fill.
    setPriorities({1, 2, 3});
    exec("DELETE FROM Com_ComTimes");
    frmSpots_Properties* w = window();
    w->LoadPriorities();
    // Row 2 is priority 2, which nothing uses since the programmed times were just deleted. That
    // leaves {1, 3}, and the next add takes the highest number plus one, 4. With an empty table it
    // starts at 1.
    w->grdPriorities->setCurrentPosition(2);
    w->cmdDeletePriority_Click();
    w->cmdAddPriority_Click();
    EXPECT_EQ(priorities(), QStringList({"1:P1:0", "3:P3:0", "4:New Priority 4:0"}));
    exec("DELETE FROM Com_Priorities");
    w->LoadPriorities();
    w->cmdAddPriority_Click();
    EXPECT_EQ(priorities(), QStringList({"1:New Priority 1:0"}));
}

TEST_F(SpotsProperties, KindsStayUniqueAndUsedRowsStay) {
    // With the numbers 1 to 4 and no gap, grid row and priority number are the same, so the
    // positions below can be read as priorities.
    setPriorities({1, 2, 3, 4});
    const qint64 byDates = addCampaign("By dates");
    const qint64 scheduled = addCampaign("Scheduled", {{"fldBroadcastBasis", kBasisDiduzudovo}});
    // Priority 2 is used by a spot by dates and priority 3 by a scheduled one. The rest of the
    // test turns on this difference.
    program(byDates, 0, breakAt(8, 0), at(2011, 12, 5), 2);
    program(scheduled, 0, breakAt(8, 0), at(2011, 12, 5), 3);
    frmSpots_Properties* w = window();
    // Joins the kinds in priority order into one word: 0 plain, 1 time announcement, 2 diduzudovo,
    // 3 optional. "0021" means priority 3 is diduzudovo and priority 4 the time announcement. The
    // titles P1 to P4 hold no colon, so the third part is the kind.
    auto kinds = [&] {
        QStringList out;
        for (const QString& p : priorities()) out << p.section(':', 2);
        return out.join("");
    };
    // Marking 1 and then 4 must end with one mark: the second call takes it off priority 1, which
    // gives "0001" and not "1001".
    w->grdPriorities->setCurrentPosition(1);
    w->cmdSetTimeAnnouncement_Click();
    w->grdPriorities->setCurrentPosition(4);
    w->cmdSetTimeAnnouncement_Click();
    EXPECT_EQ(kinds(), "0001");
    // Used by a spot by dates: not the diduzudovo position; used by scheduled spots only: fine.
    w->grdPriorities->setCurrentPosition(2);
    w->cmdSetDiduzudovoPriority_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgCannotSetAsDiduzudovoPriority>"}));
    w->grdPriorities->setCurrentPosition(3);
    w->cmdSetDiduzudovoPriority_Click();
    EXPECT_EQ(kinds(), "0021");
    // The diduzudovo mark moves in the same way, from priority 3 to 1, and the time announcement
    // on 4 is left alone.
    w->grdPriorities->setCurrentPosition(1);
    w->cmdSetDiduzudovoPriority_Click();
    EXPECT_EQ(kinds(), "2001");
    // Optional: not on the two marked rows; cleared only where set.
    m_messages.clear();
    w->grdPriorities->setCurrentPosition(4);
    w->cmdSetAsOptionalPlay_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgYouCannotSetAsOptional>"}));
    w->grdPriorities->setCurrentPosition(2);
    w->cmdSetAsOptionalPlay_Click();
    w->grdPriorities->setCurrentPosition(3);
    w->cmdSetAsOptionalPlay_Click();
    EXPECT_EQ(kinds(), "2331");
    // Priority 4 carries kind 1, not 3, so clearing "optional" there changes nothing; on priority
    // 2 it turns the 3 back to 0. "2331" thus becomes "2031".
    w->grdPriorities->setCurrentPosition(4);
    w->cmdClearOptionalPlay_Click();
    w->grdPriorities->setCurrentPosition(2);
    w->cmdClearOptionalPlay_Click();
    EXPECT_EQ(kinds(), "2031");

    // A used priority stays.
    m_messages.clear();
    w->grdPriorities->setCurrentPosition(2);
    w->cmdDeletePriority_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgCannotDeletePriority>"}));
    EXPECT_EQ(priorities().size(), 4);
}

TEST_F(SpotsProperties, BreaksAddedAndRefusedDeletes) {
    frmSpots_Properties* w = window();
    // The number of breaks comes from the shipped database, so later counts are compared with this
    // one and not with a fixed figure.
    const int breaks = w->grdBreaks->rowCount();
    // Has to be called before the click: the handler opens a modal dialog and returns when that
    // closes. The timer fires inside the dialog's own event loop and answers it there. The text is
    // captured by copy, because the lambda runs after this call has ended. An empty text presses
    // Cancel.
    auto answerTime = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            frmGen_SelectTime* t = frmGen_SelectTime::instance();
            if (text.isEmpty()) {
                t->cmdCancel->click();
                return;
            }
            t->mskTimeBox->setText(text);
            t->cmdOK->click();
        });
    };
    answerTime(QString());
    w->cmdAddNewBreak_Click();
    EXPECT_EQ(w->grdBreaks->rowCount(), breaks);
    answerTime("00:00");  // midnight is a time
    w->cmdAddNewBreak_Click();
    answerTime("08:15");
    w->cmdAddNewBreak_Click();
    EXPECT_EQ(w->grdBreaks->rowCount(), breaks + 2);
    // A break is stored as a fraction of a day. 08:15 is 495 minutes, or 495 / 1440 = 0.34375.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakReference WHERE fldPacketPosition = 1 AND "
                    "abs(fldComBreak * 1440 - 495) < 0.001"),
              1);
    // The added break is left as the current row. 0.34375 is 11/32, which a double holds exactly,
    // so this comparison needs no tolerance.
    EXPECT_EQ(w->grdBreaks->value(w->grdBreaks->currentPosition(), 2).toDouble() * 1440, 495);

    // In use, and the last one: refused.
    const qint64 campaign = addCampaign("Programmed");
    program(campaign, 0, breakAt(8, 0), at(2011, 12, 5), 14);
    // Column 1 holds the key of the break, so the row is found by the key that breakAt gives and
    // not by the shown time.
    w->grdBreaks->setCurrentPosition(w->grdBreaks->findRow(1, breakAt(8, 0)));
    m_messages.clear();
    w->cmdDeleteBreak_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgBrivonFoundReferences>"}));
    EXPECT_EQ(w->grdBreaks->rowCount(), breaks + 2);
    // The 08:30 break has no programmed spot, so it can be deleted, in contrast to 08:00 just
    // before.
    const qint64 halfPast = breakAt(8, 30);
    w->grdBreaks->setCurrentPosition(w->grdBreaks->findRow(1, halfPast));
    w->cmdDeleteBreak_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakReference WHERE AUID = :b", {{"b", halfPast}}),
              0);
    // The programmed spot goes first: a break in use is refused with another message, and this
    // step is about the break being the last.
    exec("DELETE FROM Com_ComTimes");
    exec("DELETE FROM Com_BreakReference WHERE AUID <> :b", {{"b", breakAt(8, 0)}});
    w->LoadBreakReference();
    w->grdBreaks->setCurrentPosition(1);
    m_messages.clear();
    w->cmdDeleteBreak_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgCannotDeleteAll>"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakReference"), 1);
}

TEST_F(SpotsProperties, ActivitiesAndCategories) {
    frmSpots_Properties* w = window();
    // A null text presses Cancel, while an empty one ("") presses OK on an empty box. QString
    // keeps the two apart, so the test is isNull and not isEmpty. As with the time dialog, the
    // answer is queued before the call that opens the box.
    auto answerInput = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            frmGen_InputSmall* i = frmGen_InputSmall::instance();
            if (text.isNull()) {
                i->cmdCancel1->click();
                return;
            }
            i->txtInput->setText(text);
            i->cmdOK1->click();
        });
    };
    const int before = w->grdActivities->rowCount();
    answerInput(QString());
    w->cmdAddActivity_Click();
    answerInput("");
    w->cmdAddActivity_Click();
    EXPECT_EQ(w->grdActivities->rowCount(), before);
    answerInput("Club");  // a name that is there already
    w->cmdAddActivity_Click();
    EXPECT_EQ(w->grdActivities->rowCount(), before + 1);
    // The key is kept because the list now has two rows named "Club", which the name cannot tell
    // apart.
    const QVariant added = w->grdActivities->value(w->grdActivities->currentPosition(), 1);
    EXPECT_EQ(w->grdActivities->value(w->grdActivities->currentPosition(), 2).toString(), "Club");
    w->cmdSetDefActivity_Click();
    // The count and the key are both checked: the new default must be this row, and the former
    // default must have lost its mark.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Occupations WHERE fldDefault <> 0"), 1);
    EXPECT_EQ(count("SELECT AUID FROM Com_Occupations WHERE fldDefault <> 0"), added.toLongLong());
    // In use: refused; unused: gone.
    addCampaign("Uses it", {{"fldOccupation", added}});
    m_messages.clear();
    w->cmdDeleteActivity_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgRefAct>"}));
    // Deleting the campaign removes the one use of the activity. The refused row is still the
    // current one, so the same command can be repeated without selecting again.
    exec("DELETE FROM Com_List");
    w->cmdDeleteActivity_Click();
    EXPECT_EQ(w->grdActivities->rowCount(), before);
    // The last category stays.
    exec("DELETE FROM Com_Categories WHERE AUID <> 1");
    w->LoadCategories();
    w->grdCategories->setCurrentPosition(1);
    m_messages.clear();
    w->cmdDeleteCategory_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgCannotDeleteAll>"}));
    w->cmdSetDefCateg_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Categories WHERE fldDefault <> 0"), 1);
}

}  // namespace brivon::test
