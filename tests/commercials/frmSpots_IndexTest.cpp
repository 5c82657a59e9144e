// The commercials index and the expired-spots list offscreen on a copy of the shipped database
// with a fixed clock: the list query, its filters and title, the expiry styles and caution, the
// preview, the campaign actions, and the way in from the control panel and back from the card.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyledItemDelegate>
#include <QTimer>

#include "audio/BASS_BrivonEngine.h"
#include "commercials/CommercialsFixture.h"
#include "commercials/CommercialsInstall.h"
#include "commercials/frmSpots_ExpiredSpots.h"
#include "commercials/frmSpots_Index.h"
#include "commercials/frmSpots_ReportsIntro.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/Windows.h"
#include "platform/sound/SoundEngine.h"
#include "shell/BrivonTaskBar.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_SelectDate.h"

namespace brivon::test {

using namespace Commercials;

// Fixture for the index tests. A test fills the campaign tables first and calls index()
// afterwards, because the form lists on creation: ListTitleAndSearch reads ShownCount without
// running a query itself. Campaigns added later show only after another query.
class SpotsIndex : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        // The three stream globals share one mixer handle. TearDown zeroes them after shutdownAll,
        // so no handle of a closed engine carries over into the next test.
        MixerStream2 = MixerStream3 = MixerStream1;
        for (const char* key :
             {"cmdSpotsDatabase", "Ola", "msgSpotsIn", "msgNoSpotsAvailable", "msgSpotDelete",
              "DeleteFileToo?", "msgYouHaveSpotsReadyToExpire", "msgDiduzudovoPriorityNotSet",
              "lblClient", "lblAdCompany", "lblStartDate", "lblCategory"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));
        // The shipped campaigns, if any, stay out of the counts.
        exec("DELETE FROM Com_List");
    }
    void TearDown() override {
        // The card's way back, the openers and the expired-spots check are set through static
        // calls and would outlast the test. They are cleared before the base fixture takes its own
        // things down, so that nothing can call into a finished test.
        frmSpots_SpotCard::setIndexReturn({});
        ShellJumps::clear();
        ShellJumps::setExpiredSpotsCheck({});
        CommercialsFixture::TearDown();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
    }
    static frmSpots_Index* index() { return frmSpots_Index::instance(); }
    // Reads the titles from the grid rather than the database, so it shows what the last
    // successful query put there. Grid rows count from 1, hence the inclusive upper bound; an
    // empty grid gives an empty list.
    static QStringList shownTitles() {
        QStringList out;
        frmSpots_Index* w = index();
        for (int r = 1; r <= w->grdIndex->rowCount(); ++r)
            out << w->grdIndex->value(r, frmSpots_Index::kTitle).toString();
        return out;
    }
    // Does nothing unless BRIVON_PICTURES_DIR is set. When it is, the form is really shown and
    // stays visible, so the calls come late in a test. Events are processed before the grab so
    // that the picture holds a painted window.
    void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->show();
        QApplication::processEvents();
        w->grab().save(dir + "/" + name + ".png");
    }
};

TEST_F(SpotsIndex, ListTitleAndSearch) {
    FixedClock clock(2011, 12, 5, 7, 0);
    addCampaign("Rock and Roll Night");
    addCampaign("Roll over rock");
    addCampaign("Jazz Brunch");
    addCampaign("Draft one", {{"fldStatus", kStatusDraft}});
    const qint64 untitled = addCampaign("");
    // In SQL a NULL title matches no LIKE pattern, not even '%'. The count of 4 below (three
    // titled active campaigns and this one, without the draft) would drop to 3 if an empty search
    // box still filtered on the title.
    exec("UPDATE Com_List SET fldTitle = NULL WHERE AUID = :c", {{"c", untitled}});
    frmSpots_Index* w = index();
    // An empty box lists every campaign of the view, titled or not.
    EXPECT_EQ(w->ShownCount, 4);
    EXPECT_EQ(w->TotalCount, 4);
    EXPECT_EQ(w->BrivonTaskBar1->TitleText(), "<cmdSpotsDatabase> - 4 / 4 <ActiveSpots>");
    EXPECT_EQ(w->grdIndex->columnCaption(frmSpots_Index::kClient), "<lblClient>");
    EXPECT_FALSE(w->grdIndex->isColumnVisible(frmSpots_Index::kAUID));
    EXPECT_FALSE(w->grdIndex->isColumnVisible(frmSpots_Index::kDisplayTimes));
    // The star stands for any run of characters, and the order of the words counts: "Rock and Roll
    // Night" has rock before roll, while "Roll over rock" holds both words the wrong way round.
    // Case is ignored, and text may follow the last word.
    w->txtSearch->setText("rock*roll");
    w->cmdSearch->click();
    EXPECT_EQ(shownTitles(), QStringList({"Rock and Roll Night"}));
    // The first number is the rows left by the search, the second all campaigns of the current
    // view, so a search changes 4 / 4 to 1 / 4.
    EXPECT_EQ(w->BrivonTaskBar1->TitleText(), "<cmdSpotsDatabase> - 1 / 4 <ActiveSpots>");
    EXPECT_EQ(w->txtSearch->palette().color(QPalette::Base), QColor(255, 255, 255));
    // The drafts view; the search text stays through a reset.
    w->txtSearch->clear();
    w->BB1Items[0]->click();
    EXPECT_EQ(w->StatusFilter, kStatusDraft);
    EXPECT_EQ(shownTitles(), QStringList({"Draft one"}));
    EXPECT_EQ(w->BB1Items[0]->value(), 1);
    EXPECT_EQ(w->BB1Items[1]->value(), 0);
    w->txtSearch->setText("jazz");
    // Reset goes back to the active view and runs the query with the text still in the box, which
    // is why one campaign is listed and not four.
    w->cmdReset_Click();
    EXPECT_EQ(w->StatusFilter, kStatusActive);
    EXPECT_EQ(shownTitles(), QStringList({"Jazz Brunch"}));
    w->txtSearch->clear();
    // Clearing the box by program is followed by an explicit query so that the picture shows the
    // full list.
    w->RunSQL();
    picture(w, "frmSpots_Index");
}

TEST_F(SpotsIndex, FiltersTakeNamesAsValues) {
    FixedClock clock(2011, 12, 5, 7, 0);
    // The name holds both kinds of quote, so a filter that pasted it into the SQL text between
    // either kind would break the statement. The company name further down does the same for the
    // other filter.
    const qint64 quoted = insert("Com_Categories", {{"fldSpotCategory", "The \"Best\" ' spots"}});
    addCampaign("In quotes", {{"fldCategory", quoted}});
    addCampaign("Elsewhere");
    frmSpots_Index* w = index();
    const int item = w->cboCategory->findData(quoted);
    // findData returns -1 for a missing entry. Item 0 is ruled out too, since this test later uses
    // it as the choice that leaves the list unfiltered.
    ASSERT_GT(item, 0);
    w->cboCategory->setCurrentIndex(item);  // by hand: one query
    EXPECT_EQ(shownTitles(), QStringList({"In quotes"}));
    EXPECT_EQ(w->txtSearch->palette().color(QPalette::Base), QColor(255, 255, 255));
    // Filled by the program, the list runs nothing.
    w->cboCategory->setEnabled(false);
    // The enabled state tells a choice by hand from one made by the program: the box moves to item
    // 0 while disabled, yet the rows still show the old filter. Code that fills these boxes has to
    // disable them first, or each change costs a query.
    w->cboCategory->setCurrentIndex(0);
    EXPECT_EQ(shownTitles(), QStringList({"In quotes"}));
    w->cboCategory->setEnabled(true);
    // The ad company filter, by name.
    const qint64 company = insert("Com_AddCompanies", {{"fldCompanyName", "O'Neil \"Ads\""}});
    addCampaign("Theirs", {{"fldAddCompanyRef", company}});
    // The company was inserted after the form had filled its boxes, so they must be filled again
    // before findData can find it. The category is back on item 0 by now and no longer narrows the
    // list.
    w->FillCombos();
    w->cboAdCompany->setCurrentIndex(w->cboAdCompany->findData(company));
    EXPECT_EQ(shownTitles(), QStringList({"Theirs"}));
    // A list the database cannot read turns the box red and keeps the rows.
    db::Query view(db(), "SELECT sql FROM sqlite_master WHERE name = 'CommercialIndex'");
    // The view's own definition is saved before the view is dropped, so the test can recreate it
    // exactly and show that the form recovers. The query is finished first so that no open read on
    // the schema remains during the drop.
    ASSERT_TRUE(view.exec() && view.next());
    const QString definition = view.text("sql");
    view.finish();
    exec("DROP VIEW CommercialIndex");
    w->RunSQL();
    EXPECT_EQ(w->txtSearch->palette().color(QPalette::Base), QColor(255, 128, 128));
    EXPECT_EQ(shownTitles(), QStringList({"Theirs"}));
    exec(definition);
    w->RunSQL();
    EXPECT_EQ(w->txtSearch->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_F(SpotsIndex, ExpiryStylesAndTheCautionOnce) {
    FixedClock clock(2011, 12, 5, 12, 0);
    const double now = at(2011, 12, 5, 12, 0).value();
    // Dates are day numbers with the time as a fraction, so a minute is 1/1440 of a day.
    const double minute = 1.0 / 1440;
    struct Case {
        double expires;
        const char* style;
    };
    // The limits are the point here. An expiry equal to now is already "Expired"; "ReadyExpire"
    // covers what lies after now and less than a full day ahead. So 1439 minutes is still ready to
    // expire, while exactly 1440 gets the ordinary title style.
    const Case cases[] = {
        {now + 30 * minute, "ReadyExpire"},
        {now - minute, "Expired"},
        {now, "Expired"},
        {now + 25 * 60 * minute, "ComTitle"},
        {now + 1440 * minute, "ComTitle"},
        {now + 1439 * minute, "ReadyExpire"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmSpots_Index::expiryStyle(c.expires, now), c.style) << c.expires - now;

    addCampaign("Far away", {{"fldExpires", kNeverDate}});
    frmSpots_Index* w = index();
    EXPECT_TRUE(m_messages.isEmpty());
    // The view numbers its columns from 0 and the grid from 1, hence the minus one. The delegate
    // is asked for its text because the cell keeps the raw date, and the word for "never" appears
    // only in the display.
    auto* dates = static_cast<QStyledItemDelegate*>(
        w->grdIndex->view()->itemDelegateForColumn(frmSpots_Index::kExpires - 1));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->displayText(w->grdIndex->value(1, frmSpots_Index::kExpires), QLocale()),
              "<Never>");
    // Not in the drafts view; then once in the active view, never again.
    addCampaign("Soon draft", {{"fldStatus", kStatusDraft}, {"fldExpires", now + 30 * minute}});
    w->selectStatus(1);
    // The drafts view does find the campaign and sets the flag, but holds the message back.
    // Finding and warning are separate steps, so the flag alone must not be taken as proof that
    // the user was told.
    EXPECT_TRUE(w->ReadyToExpireFound);
    EXPECT_TRUE(m_messages.isEmpty());
    addCampaign("Soon", {{"fldExpires", now + 30 * minute}});
    w->selectStatus(2);
    EXPECT_EQ(m_messages, QStringList({"<msgYouHaveSpotsReadyToExpire>"}));
    // Three more listings, one of the same view and two from switching away and back, must leave
    // the message count at 1.
    w->RunSQL();
    w->selectStatus(1);
    w->selectStatus(2);
    EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(SpotsIndex, PreviewListsTheCampaignsFiles) {
    FixedClock clock(2011, 12, 5, 7, 0);
    const qint64 bare = addCampaign("A bare one");
    const qint64 two = addCampaign("B two files");
    addFile(two, "first");
    addFile(two, "second");
    frmSpots_Index* w = index();
    w->grdIndex->setCurrentPosition(1);
    w->PreparePreviewInSpot(static_cast<double>(bare));
    // A campaign without files still gets one entry, the message itself, so the item count is 1
    // while the label says 0. The box is disabled so that this entry cannot be taken for a file.
    EXPECT_EQ(w->cboPreviewFile->count(), 1);
    EXPECT_EQ(w->cboPreviewFile->currentText(), "<msgNoSpotsAvailable>");
    EXPECT_FALSE(w->cboPreviewFile->isEnabled());
    EXPECT_EQ(w->lblSpotToPreview->text(), "0 <msgSpotsIn> A bare one");
    w->grdIndex->setCurrentPosition(2);
    w->PreparePreviewInSpot(static_cast<double>(two));
    EXPECT_EQ(w->cboPreviewFile->count(), 2);
    EXPECT_EQ(w->cboPreviewFile->itemText(1), "second");
    EXPECT_TRUE(w->cboPreviewFile->isEnabled());
    // The tooltip carries the path of the selected file and must follow the selection, as the
    // change to the second file shows.
    EXPECT_TRUE(w->cboPreviewFile->toolTip().endsWith("first.wav"));
    w->cboPreviewFile->setCurrentIndex(1);
    EXPECT_TRUE(w->cboPreviewFile->toolTip().endsWith("second.wav"));
    // The same campaign again prepares nothing.
    w->PreparePreviewInSpot(static_cast<double>(two));
    // Preparing again would refill the box and lose the user's choice of the second file.
    EXPECT_EQ(w->cboPreviewFile->currentIndex(), 1);
    EXPECT_EQ(debugLog().count("PREPAIREPREVIEWSPOT "), 3);
}

TEST_F(SpotsIndex, DeleteTakesRowsAndOnlyUnsharedAudio) {
    FixedClock clock(2011, 12, 5, 7, 0);
    const QString dir = m_folder.path() + "/Audio";
    // Only the file's existence matters to this test, so four bytes are enough; nothing here plays
    // it.
    auto audio = [&](const QString& name) {
        const QString path = dir + "/" + name + ".wav";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        return path;
    };
    const QString own = audio("own");
    const QString shared = audio("shared");
    const QString locked = audio("locked");
    // A read-only file can refuse deletion on some platforms, Windows among them. The campaign's
    // audio is expected to go all the same.
    QFile::setPermissions(locked, QFile::ReadOwner);
    QList<qint64> gone;
    for (const char* title : {"A", "B", "C"}) gone << addCampaign(title);
    const qint64 kept = addCampaign("D kept");
    auto file = [&](qint64 campaign, const QString& path) {
        return insert("Com_Files", {{"fldReferencedCom", campaign},
                                    {"fldAlias", "x"},
                                    {"fldFilename", path},
                                    {"fldDuration", 30}});
    };
    file(gone[0], own);
    file(gone[1], shared);
    file(gone[2], locked);
    // This path has no file behind it. Deleting the campaign must treat that as done and report no
    // error, which the last check of the test confirms.
    file(gone[2], dir + "/missing.wav");
    // The kept campaign refers to the same path as "B", and this one remaining reference is what
    // saves the file.
    file(kept, shared);
    for (qint64 c : gone) program(c, 0, breakAt(8, 0), at(2011, 12, 5), 14);
    frmSpots_Index* w = index();
    // No: nothing happens.
    for (int r = 1; r <= 3; ++r) w->grdIndex->selectPosition(r, true);
    m_answers = {kMsgNo};
    w->cmdDelete_Click();
    EXPECT_EQ(w->ShownCount, 4);
    // Yes, and the audio too: the rows go together, the shared file stays.
    for (int r = 1; r <= 3; ++r) w->grdIndex->selectPosition(r, true);
    // The answers are used in order: the first confirms deleting the campaigns, the second
    // deleting their audio. In the earlier round the No ended the matter before the audio
    // question, so the three messages below are one from that round and two from this.
    m_answers = {kMsgYes, kMsgYes};
    const int queries = debugLog().count("FROM CommercialIndex WHERE");
    w->cmdDelete_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgSpotDelete>", "<msgSpotDelete>", "<DeleteFileToo?>"}));
    // Three campaigns are deleted but the list is queried once, after all of them, not after each.
    EXPECT_EQ(debugLog().count("FROM CommercialIndex WHERE") - queries, 1);
    EXPECT_EQ(shownTitles(), QStringList({"D kept"}));
    for (qint64 c : gone) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List WHERE AUID = :c", {{"c", c}}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE fldReferencedCom = :c", {{"c", c}}),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", c}}), 0);
    }
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_FALSE(QFile::exists(locked));
    EXPECT_TRUE(QFile::exists(shared));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SpotsIndex, ExpireNowKeepsAPastExpiry) {
    FixedClock clock(2011, 12, 5, 7, 0);
    const qint64 next = addCampaign("Next year", {{"fldExpires", at(2012, 6, 1)}});
    const qint64 last = addCampaign("Last week", {{"fldExpires", at(2011, 11, 28)}});
    frmSpots_Index* w = index();
    // The row is looked up by campaign each time, because expiring one removes it from the active
    // list and shifts the rows below it.
    auto expire = [&](qint64 c) {
        w->grdIndex->setCurrentPosition(w->rowOfSpot(static_cast<double>(c)));
        w->mnExpireNow_Click();
    };
    expire(next);
    expire(last);
    db::Query q(db(), "SELECT AUID, fldStatus, fldExpires FROM Com_List ORDER BY AUID");
    ASSERT_TRUE(q.exec());
    QMap<qint64, std::pair<qint64, OleDate>> rows;
    while (q.next()) rows[q.integer("AUID")] = {q.integer("fldStatus"), q.date("fldExpires")};
    // The stored expiry becomes the earlier of now and the old value: June 2012 is pulled back to
    // the clock's 7:00, while 28 November stays, so the record of when it really ended is not
    // lost. The status changes in both cases.
    EXPECT_EQ(rows[next], std::make_pair(qint64(kStatusOutdated), at(2011, 12, 5, 7, 0)));
    EXPECT_EQ(rows[last], std::make_pair(qint64(kStatusOutdated), at(2011, 11, 28)));
    EXPECT_EQ(w->ShownCount, 0);  // gone from the active view
}

TEST_F(SpotsIndex, ExpiredListHoldsActiveCampaignsPastTheirExpiry) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_ExpiredSpots* list = frmSpots_ExpiredSpots::instance();
    addCampaign("Future");
    addCampaign("Disabled past", {{"fldStatus", kStatusDisabled}, {"fldExpires", at(2011, 12, 1)}});
    const qint64 none = addCampaign("No expiry");
    exec("UPDATE Com_List SET fldExpires = NULL WHERE AUID = :c", {{"c", none}});
    // The result tells the caller whether there is anything to show. None of the three qualifies:
    // one lies ahead, one is past but not active, and a NULL expiry never compares as earlier than
    // now.
    EXPECT_FALSE(list->ShowExpiredSpots());
    addCampaign("Past", {{"fldExpires", at(2011, 12, 4, 23, 0)}});
    // An expiry dated today counts as well: midnight has passed when the clock stands at 7:00.
    addCampaign("Today midnight", {{"fldExpires", at(2011, 12, 5)}});
    EXPECT_TRUE(list->ShowExpiredSpots());
    ASSERT_EQ(list->grdIndex->rowCount(), 2);
    EXPECT_EQ(list->grdIndex->value(1, 2).toString(), "Past");
    EXPECT_FALSE(list->grdIndex->isColumnVisible(1));
    EXPECT_EQ(list->grdIndex->columnCaption(2), "<Title>");
    picture(list, "frmSpots_ExpiredSpots");
    // A second call replaces the rows.
    exec("UPDATE Com_List SET fldStatus = 3 WHERE fldTitle = 'Past'");
    EXPECT_TRUE(list->ShowExpiredSpots());
    EXPECT_EQ(list->grdIndex->rowCount(), 1);
}

TEST_F(SpotsIndex, ControlPanelOpensTheIndexAndTheCardReturnsToIt) {
    FixedClock clock(2011, 12, 5, 7, 0);
    InstallCommercialsScreens();
    const qint64 past = addCampaign("Past", {{"fldExpires", at(2011, 12, 1)}});
    addCampaign("Current");
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    // The expired list comes up modal; its OK closes it and the index lists afresh.
    bool listed = false;
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The jump below does not return while the modal list is open, so only a callback run by the
    // list's own event loop can close it. The timer polls until the list is visible, and must be
    // started before the jump or the test would hang.
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (!frmSpots_ExpiredSpots::loaded() || !frmSpots_ExpiredSpots::instance()->isVisible())
            return;
        // The timer stops before OK is clicked, so the callback cannot run a second time while the
        // list is closing.
        timer->stop();
        timer->deleteLater();
        frmSpots_ExpiredSpots* list = frmSpots_ExpiredSpots::instance();
        listed = list->grdIndex->rowCount() == 1;
        list->cmdOK->click();
    });
    timer->start();
    HandleJumpToClicked(panel, "SPOTS", QString(), "test");
    EXPECT_TRUE(listed);
    frmSpots_Index* w = index();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // Edit opens the card on the current campaign and hides the index; OK comes back.
    w->grdIndex->setCurrentPosition(w->rowOfSpot(static_cast<double>(past)));
    w->cmdEdit_Click();
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(card->CurrentSpotID, static_cast<double>(past));
    card->txtSpotTitle->setText("Past, renamed");
    card->cmdOK_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(card->isVisible());
    // The card returns to the campaign by its ID, not by its row number, so the place is kept even
    // though the list was read again and a new title may sort elsewhere.
    EXPECT_EQ(w->spotOfRow(w->grdIndex->currentPosition()), static_cast<double>(past));
    EXPECT_TRUE(shownTitles().contains("Past, renamed"));
    // Leaving the index shows the control panel and keeps the index loaded.
    w->cmdOK->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmSpots_Index::loaded());
    // The reports: the index steps aside for the chooser, which brings it back.
    w->show();
    w->lblPrintReport_Click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(frmSpots_ReportsIntro::loaded());
    frmSpots_ReportsIntro::instance()->cmdCancel_Click();
    EXPECT_TRUE(w->isVisible());
    // A window that is not in this build says so.
    frmSpots_Index::services().openReportsIntro = {};
    m_messages.clear();
    w->lblPrintReport_Click();
    EXPECT_EQ(m_messages.size(), 1);
    frmSpots_Index::services() = {};
}

TEST_F(SpotsIndex, JumpsLeaveForOtherScreensUnderTheirRights) {
    FixedClock clock(2011, 12, 5, 7, 0);
    int songs = 0;
    // A counter takes the place of the real songs screen. The opener holds a reference to a local
    // variable, so it must not be called after this test; TearDown clears the openers.
    ShellJumps::setOpener("frmSongs_Index", [&](const QVariant&) { ++songs; });
    frmSpots_Index* w = index();
    w->show();
    w->JumpTo("SPOTS");  // its own screen
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(songs, 0);
    w->JumpTo("SONGS");
    EXPECT_EQ(songs, 1);
    EXPECT_FALSE(w->isVisible());
    // A screen this build lacks: the message, and the index stays.
    w->show();
    m_messages.clear();
    // No opener is registered for this target. The index may hide only once another screen has
    // opened, or the user would be left with no window.
    w->JumpTo("AUTO");
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(w->isVisible());
}

}  // namespace brivon::test
