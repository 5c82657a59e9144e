// The spot card offscreen on a copy of the shipped database: new and existing campaigns, the
// completeness check, saving, leaving, the pickers and the audio files.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include "audio/BASS_BrivonEngine.h"
#include "audio/bnMixMarker.h"
#include "commercials/CommercialsFixture.h"
#include "core/General.h"
#include "commercials/frmSpots_AdvertiserCard.h"
#include "commercials/frmSpots_AdvertiserList.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "platform/sound/SoundEngine.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectDate.h"
#include "support/GeneratedAudio.h"
#include "support/TopWindows.h"

namespace brivon::test {

using namespace Commercials;

// Adds a sound engine, a recorder for what the card hands back when it closes, and helpers that
// answer the dialogs the card opens. Those dialogs are modal, so an answer is always queued first
// and the opening call made after it.
class SpotCard : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        // One mixer serves as all three global mixer streams. TearDown shuts the engine down once
        // and then sets all three handles to 0, so that a later test does not meet the handle of a
        // closed mixer.
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        MixerStream2 = MixerStream3 = MixerStream1;
        frmSpots_SpotCard::setIndexReturn(
            [this](qint32 spot, bool refresh) { m_returns << qMakePair(spot, refresh); });
    }
    // The two hooks are removed first. The one for the return captures this fixture, and a test's
    // scanner may capture its locals, so neither may be called once the windows are taken down.
    void TearDown() override {
        frmSpots_SpotCard::setIndexReturn({});
        frmSpots_SpotCard::setFileCuesScanner({});
        CommercialsFixture::TearDown();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
    }

    // Runs `act` once `window()` answers a visible window (modal dialogs open after the caller
    // has let pending events run).
    static void whenVisible(std::function<QWidget*()> window, std::function<void(QWidget*)> act) {
        // Looks every 5 ms instead of firing once, because a single shot could run among the
        // pending events before the dialog is open. There is no time limit: an answer that is
        // queued for a window which never opens keeps looking, so queue one just before the call
        // that needs it.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, window, act] {
            QWidget* w = window();
            if (!w || !w->isVisible()) return;
            // Stopped before acting, since act may run an event loop of its own, in which the next
            // tick would answer a second time. The timer is inside its own signal here, so it is
            // released with deleteLater and not deleted directly.
            timer->stop();
            timer->deleteLater();
            act(w);
        });
        timer->start();
    }
    // Answers the next date dialog: Cancel, or OK on the day given.
    void nextDate(std::optional<OleDate> day = std::nullopt) {
        // No date means Cancel. The day is captured by copy, because the dialog opens after this
        // function has returned.
        whenVisible([] { return frmGen_SelectDate::instance(); },
                    [day](QWidget*) {
                        frmGen_SelectDate* d = frmGen_SelectDate::instance();
                        if (!day) {
                            d->cmdCancel->click();
                            return;
                        }
                        d->setCalendarDate(*day);
                        d->cmdOK->click();
                    });
    }
    // Answers the next open-file dialog with a file (or cancels it with an empty path).
    void nextFile(const QString& path) {
        // The file dialog has no instance() to ask, so it is looked for as the active modal
        // widget. For another kind of modal window the cast gives null, and the search goes on.
        whenVisible([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                    [path](QWidget* w) {
                        auto* d = static_cast<QFileDialog*>(w);
                        if (path.isEmpty()) {
                            d->reject();
                            return;
                        }
                        chooseInFileDialog(d, path);
                        // QFileDialog::accept is protected, but it is a slot, so it can be called
                        // by name through the meta-object.
                        QMetaObject::invokeMethod(d, "accept");
                    });
    }
    template <class W>
    void nextShown(std::function<void(W*)> act) {
        // The cast back is valid because the widget handed to act is the very one that
        // W::instance() returned.
        whenVisible([] { return static_cast<QWidget*>(W::instance()); },
                    [act](QWidget* w) { act(static_cast<W*>(w)); });
    }
    // A column name cannot be bound as a parameter, so it is written into the statement, while the
    // key is bound. The result is dereferenced without a check, so the campaign must exist.
    QVariant column(qint64 spot, const char* name) {
        return *db::scalar(db(),
                           QStringLiteral("SELECT %1 FROM Com_List WHERE AUID = :a").arg(name),
                           {{"a", spot}});
    }
    // Key 0 asks the card for a new campaign, and the row is in Com_List when this returns. The
    // Cancel for the expiry dialog has to be queued first, since that dialog opens inside
    // GetSpotAnalysis; cancelling it leaves the default expiry.
    frmSpots_SpotCard* newCampaign() {
        frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
        nextDate();  // the expiry dialog opens at once
        EXPECT_EQ(card->GetSpotAnalysis(0), 0);
        return card;
    }
    void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->show();
        QApplication::processEvents();
        w->grab().save(dir + "/" + name + ".png");
    }

    // One pair for each time the card is left, in order: the campaign's key and whether the list
    // is to be refreshed.
    QList<QPair<qint32, bool>> m_returns;
};

TEST_F(SpotCard, NewCampaignDefaultsAndCancel) {
    // Set before the campaign is made, as its default dates count from now.
    FixedClock clock(2011, 12, 5, 10, 30);
    frmSpots_SpotCard* card = newCampaign();
    ASSERT_TRUE(card->IsNewSpot);
    const qint64 id = static_cast<qint64>(card->CurrentSpotID);
    ASSERT_GT(id, 0);
    // The row is read from the database, not from the card: a new campaign is stored at once,
    // before OK is pressed. That is why leaving without OK has to delete it again.
    EXPECT_EQ(column(id, "fldTitle"), "NEW SPOT");
    EXPECT_EQ(column(id, "fldStatus").toInt(), kStatusDraft);
    EXPECT_EQ(column(id, "fldBroadcastBasis").toInt(), kBasisWeekly);
    EXPECT_EQ(OleDate(column(id, "fldStarts").toDouble()), at(2011, 12, 5));
    // Thirty days after the start, up to the last minute of that day: 5 December plus 30 days is 4
    // January, 23:59.
    EXPECT_EQ(OleDate(column(id, "fldExpires").toDouble()), at(2012, 1, 4, 23, 59));
    EXPECT_EQ(column(id, "fldClientRef").toInt(), 1);
    EXPECT_EQ(column(id, "fldAddCompanyRef").toInt(), 1);
    EXPECT_EQ(column(id, "fldCategory").toInt(), 1);
    EXPECT_EQ(column(id, "fldOccupation").toInt(), 1);
    EXPECT_EQ(card->txtSpotTitle->text(), "NEW SPOT");
    EXPECT_EQ(card->txtClient->text(), "Sample Client");
    EXPECT_EQ(card->cboCategory->currentText(), "Commercial");
    EXPECT_EQ(card->cboStatus->currentData().toInt(), kStatusDraft);
    EXPECT_EQ(card->BrivonTaskBar1->TitleText(), "<lbAddAnalysis> NEW SPOT");
    picture(card, "frmSpots_SpotCard");

    // Rows the new campaign got meanwhile leave with it; the audio stays on disk.
    const qint64 file = addFile(id, "f");
    // The file and its programming are written straight to the tables, so the card has not seen
    // them. Cancel must therefore delete by the campaign's key and not by what the card holds.
    program(id, file, breakAt(8, 0), weeklyDateRef(1), 14);
    card->cmdCancel->click();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List WHERE AUID = :a", {{"a", id}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE fldReferencedCom = :a", {{"a", id}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :a", {{"a", id}}), 0);
    // The refresh flag is true because a list that already shows the new row has to drop it.
    EXPECT_EQ(m_returns, (QList<QPair<qint32, bool>>{{qint32(id), true}}));
}

TEST_F(SpotCard, NoActivityNoCampaign) {
    exec("DELETE FROM Com_Occupations");
    const qint64 before = count("SELECT COUNT(*) FROM Com_List");
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    // The result is 0 for success and 1 for failure. No date answer is queued, since the call
    // fails before the expiry dialog would open.
    EXPECT_EQ(card->GetSpotAnalysis(0), 1);
    EXPECT_FALSE(card->IsNewSpot);
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[0].startsWith("No occupation defined in spots properties."));
    EXPECT_EQ(m_messages[1], "<msgCannotCreateNewRecord>");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List"), before);
    // A key without a row: the message, result 1, the fields kept.
    const qint64 spot = addCampaign("Kept");
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(spot)), 0);
    m_messages.clear();
    EXPECT_EQ(card->GetSpotAnalysis(99999), 1);
    EXPECT_EQ(m_messages, QStringList({"<msgCannotCreateNewRecord>"}));
    EXPECT_EQ(card->txtSpotTitle->text(), "Kept");
    // After a failed load the card still belongs to the campaign it held before, in its key as
    // well as in its fields, so a later save cannot go to the missing row.
    EXPECT_EQ(card->CurrentSpotID, spot);
}

TEST_F(SpotCard, WaysOfLeaving) {
    FixedClock clock(2011, 12, 5, 10, 30);
    struct Case {
        const char* way;
        bool newMode;
        bool rowKept;
        bool titleSaved;
        bool refreshed;
    };
    // A new campaign survives OK alone; the other three ways delete its row. An existing one
    // always stays, but the ways differ: closing by the frame saves like OK, Cancel drops the
    // typed title yet still asks for a refresh, and the task bar drops it without a refresh.
    const Case cases[] = {
        {"ok", true, true, true, true},         {"cancel", true, false, false, true},
        {"taskbar", true, false, false, true},  {"close", true, false, false, true},
        {"ok", false, true, true, true},        {"cancel", false, true, false, true},
        {"taskbar", false, true, false, false}, {"close", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + (c.newMode ? " new" : " edit"));
        m_returns.clear();
        // Saving a draft asks whether it shall become active, so an answer is laid ready before
        // the card is left.
        m_answers = {kMsgNo};  // keep the draft a draft
        frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
        qint64 id = 0;
        if (c.newMode) {
            card = newCampaign();
            id = static_cast<qint64>(card->CurrentSpotID);
        } else {
            id = addCampaign("Stored");
            ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
        }
        card->show();
        // Typed on the card alone. Whether this text or the earlier title is in the row afterwards
        // shows if the way of leaving has saved.
        card->txtSpotTitle->setText("Typed");
        const QString way = c.way;
        if (way == "ok") card->cmdOK->click();
        if (way == "cancel") card->cmdCancel->click();
        if (way == "taskbar") card->TaskBarClose();
        if (way == "close") {
            card->close();
            // Closing unloads the card, and this carries out the deferred deletion. The pointer is
            // dead from here on, so the checks below use the key, and the next round asks for the
            // instance again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(frmSpots_SpotCard::loaded());
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_List WHERE AUID = :a", {{"a", id}}),
                  c.rowKept ? 1 : 0);
        if (c.rowKept) {
            EXPECT_EQ(column(id, "fldTitle").toString(),
                      c.titleSaved ? "Typed" : (c.newMode ? "NEW SPOT" : "Stored"));
        }
        // Exactly one return is expected: a way of leaving that passes through two closing steps
        // must not report twice.
        ASSERT_EQ(m_returns.size(), 1);
        EXPECT_EQ(m_returns[0].first, qint32(id));
        EXPECT_EQ(m_returns[0].second, c.refreshed);
    }
}

TEST_F(SpotCard, CheckDataBoardLines) {
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    const qint64 id = addCampaign("Complete");
    // The missing file gives a line on the board but does not make the check fail. False is kept
    // for the required fields.
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    // All required fields but no file: the file line, and still True.
    EXPECT_TRUE(card->CheckData());
    EXPECT_EQ(card->lblMessageBoard->text(), "<msgDidNotEnterAnyFile>\r\n");
    addFile(id, "f");
    // The file was added behind the card's back, so the campaign is loaded again before the board
    // can lose its line.
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    EXPECT_TRUE(card->CheckData());
    EXPECT_EQ(card->lblMessageBoard->text(), "<msgAllFilled>");
    card->txtClient->setText("");
    card->txtSpotTitle->setText("");
    EXPECT_FALSE(card->CheckData());
    EXPECT_EQ(card->lblMessageBoard->text(), "<msgMissingTitle>\r\n<msgMissingTitle>\r\n");
    // Entry 0 of both lists is the empty one, so choosing it equals having chosen nothing.
    card->cboCategory->setCurrentIndex(0);
    card->cboActivity->setCurrentIndex(0);
    card->txtExpires->setText("");
    EXPECT_FALSE(card->CheckData());
    EXPECT_EQ(
        card->lblMessageBoard->text(),
        "<msgMissingTitle>\r\n<msgMissingTitle>\r\n<DidntEnterEndDate>\r\n<DidntEnterCategory>"
        "\r\n<DidntEnterActivity>\r\n");
    // A stored category that no entry carries shows the empty entry.
    exec("UPDATE Com_List SET fldCategory = 999 WHERE AUID = :a", {{"a", id}});
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    EXPECT_EQ(card->cboCategory->currentIndex(), 0);
    // CheckData is not called here: loading a campaign fills the board by itself.
    EXPECT_EQ(card->lblMessageBoard->text(), "<DidntEnterCategory>\r\n");
}

TEST_F(SpotCard, SavingWritesOneCampaign) {
    FixedClock clock(2011, 12, 5, 10, 30);
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    // The double quotes in the title matter: the card turns them into single ones, so its title
    // differs from the stored one without anything being typed.
    const qint64 id =
        addCampaign("Old \"title\"", {{"fldStatus", kStatusDraft}, {"fldExpires", kNeverDate}});
    addFile(id, "shown");  // the file panel writes its own title copy at every save
    const qint64 file = addFile(id, "f");
    // Gives the copies known values, so that a rewritten copy can be told from one left alone. The
    // second file is used because the panel shows the first and writes that one's copy itself.
    exec("UPDATE Com_Files SET fldComTitle = 'Old' WHERE AUID = :f", {{"f", file}});
    const qint64 other = addFile(addCampaign("Other"), "o");
    exec("UPDATE Com_Files SET fldComTitle = 'Other' WHERE AUID = :f", {{"f", other}});
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    EXPECT_EQ(card->txtSpotTitle->text(), "Old 'title'");
    EXPECT_EQ(card->txtExpires->text(), "<Never>");
    // A date has its weekday as tooltip, as the start below shows. "Never" is not a day, so its
    // tooltip stays empty.
    EXPECT_EQ(card->txtExpires->toolTip(), "");
    EXPECT_EQ(card->txtStarts->text(), "01/12/2011  00:00");
    EXPECT_EQ(card->txtStarts->toolTip(), "Thursday");

    // An agreement cost that is no amount: refused before anything is written.
    card->txtAgreementCost->setText("12 euros");
    card->txtComments->setPlainText("line one\r\nline \"two\"");
    // The comments were changed together with the bad amount and are still null in the row
    // afterwards, which shows that the amount is checked before the first write.
    EXPECT_FALSE(card->SaveSpotAnalysis());
    EXPECT_EQ(m_messages, QStringList({"<msgAgreementCostNotAmount>"}));
    EXPECT_EQ(column(id, "fldComments"), QVariant());

    card->txtAgreementCost->setText("");
    m_answers = {kMsgYes};  // the draft becomes active
    ASSERT_TRUE(card->SaveSpotAnalysis());
    EXPECT_EQ(column(id, "fldStatus").toInt(), kStatusActive);
    // The line break is removed without a blank in its place, so "line one" and "line" run
    // together as "line oneline", and the double quotes become single ones.
    EXPECT_EQ(column(id, "fldComments"), "line oneline 'two'");
    // An empty amount is stored as null and not as 0, which keeps "no cost given" apart from
    // "costs nothing".
    EXPECT_FALSE(column(id, "fldAgreementCost").isValid());
    EXPECT_EQ(column(id, "fldExpires").toDouble(), kNeverDate);
    // The title differed: every file of the campaign has the copy, no other file.
    EXPECT_EQ(*db::scalar(db(), "SELECT fldComTitle FROM Com_Files WHERE AUID = :f", {{"f", file}}),
              "Old 'title'");
    EXPECT_EQ(
        *db::scalar(db(), "SELECT fldComTitle FROM Com_Files WHERE AUID = :f", {{"f", other}}),
        "Other");
    // Unchanged title: no file row touched.
    exec("UPDATE Com_Files SET fldComTitle = 'Mine' WHERE AUID = :f", {{"f", file}});
    // This time the title on the card equals the stored one, so the "Mine" put into the copy must
    // survive. No answer is queued, as the campaign is active by now.
    card->txtAgreementCost->setText("1250.5");
    ASSERT_TRUE(card->SaveSpotAnalysis());
    EXPECT_DOUBLE_EQ(column(id, "fldAgreementCost").toDouble(), 1250.5);
    EXPECT_EQ(*db::scalar(db(), "SELECT fldComTitle FROM Com_Files WHERE AUID = :f", {{"f", file}}),
              "Mine");
    // The row gone meanwhile: the card's values become a new campaign.
    exec("DELETE FROM Com_List WHERE AUID = :a", {{"a", id}});
    // The update finds no row, and the save falls back to an insert. The campaign gets a new key,
    // so the card's CurrentSpotID has to change with it.
    ASSERT_TRUE(card->SaveSpotAnalysis());
    EXPECT_NE(card->CurrentSpotID, id);
    EXPECT_EQ(column(static_cast<qint64>(card->CurrentSpotID), "fldTitle"), "Old 'title'");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SpotCard, StatusListByStatusAndExpiry) {
    FixedClock clock(2011, 12, 5, 10, 30);
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    struct Case {
        int status;
        OleDate expires;
        QStringList items;
    };
    // With the clock at 5 December 10:30, an expiry at 23:00 on the same day already offers
    // "outdated", while 6 December 00:01 offers "disabled". The expiry is thus compared by day and
    // not by moment. A status the list does not know, 7, leaves it empty.
    const Case cases[] = {
        {kStatusDraft, at(2012, 1, 1), {"<Drafts>", "<ActiveSpots>"}},
        {kStatusActive, at(2011, 12, 5, 23, 0), {"<ActiveSpots>", "<OutDatedSpots>"}},
        {kStatusActive, at(2011, 12, 1), {"<ActiveSpots>", "<OutDatedSpots>"}},
        {kStatusActive, at(2011, 12, 6, 0, 1), {"<ActiveSpots>", "<DisabledSpots>"}},
        {kStatusOutdated, at(2011, 12, 1), {"<OutDatedSpots>", "<ActiveSpots>"}},
        {kStatusDisabled, at(2012, 1, 1), {"<ActiveSpots>", "<DisabledSpots>"}},
        {7, at(2012, 1, 1), {}},
    };
    for (const Case& c : cases) {
        // FillStatus takes its choice from the expiry and from CurrentStatus, so both are set
        // before it is called.
        card->setExpiry(c.expires);
        card->CurrentStatus = c.status;
        card->FillStatus();
        QStringList items;
        for (int i = 0; i < card->cboStatus->count(); ++i) items << card->cboStatus->itemText(i);
        EXPECT_EQ(items, c.items) << c.status;
        if (!c.items.isEmpty()) {
            // Refilling must leave the campaign's own status selected, although it is not at the
            // same place in each list.
            EXPECT_EQ(card->cboStatus->currentData().toInt(), c.status);
        }
    }
    card->CurrentStatus = kStatusDraft;
    card->FillStatus();
    // Picks the second entry of the draft's list, "active". The change must reach CurrentStatus
    // without a further call.
    card->cboStatus->setCurrentIndex(1);
    EXPECT_EQ(card->CurrentStatus, kStatusActive);
    // The priority list: titled, not of the diduzudovo kind, two digits.
    QStringList priorities;
    for (int i = 0; i < card->cboPriority->count(); ++i)
        priorities << card->cboPriority->itemText(i);
    EXPECT_EQ(priorities.first(), "<PleaseSelect>");
    EXPECT_TRUE(priorities.contains("04 TIME ANNOUNCEMENT"));
    EXPECT_FALSE(priorities.contains("17 DIDUZUDOVO IMPORT"));
    // The prompt plus the fifteen priorities of the shipped database that have a title and are not
    // of the left-out kind.
    EXPECT_EQ(priorities.size(), 1 + 15);
}

TEST_F(SpotCard, PickersSetOrKeepTheirBoxes) {
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    const qint64 id = addCampaign("Picked");
    const qint64 second = insert("Com_Clients", {{"fldClientCompanyName", "A \"second\" client"}});
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    // Cancel keeps the client.
    nextShown<frmSpots_Clients>([](frmSpots_Clients* list) { list->cmdCancel->click(); });
    // Cancel must leave both halves of the box alone: the shown name and the key kept behind it.
    // The key is what the save writes.
    card->cmdFindClient_Click();
    EXPECT_EQ(card->txtClient->text(), "Sample Client");
    EXPECT_EQ(frmSpots_SpotCard::hiddenValue(card->txtClient), "1");
    // OK takes the chosen row and unloads the list.
    nextShown<frmSpots_Clients>([second](frmSpots_Clients* list) {
        EXPECT_FALSE(list->EditMode);
        // Moves the list to the new client before OK, because OK hands over the current row.
        list->FindRecord(second);
        list->cmdOK->click();
    });
    card->cmdFindClient_Click();
    EXPECT_EQ(card->txtClient->text(), "A 'second' client");
    EXPECT_EQ(frmSpots_SpotCard::hiddenValue(card->txtClient), QString::number(second));
    // Carries out the deferred deletion, so that loaded() tells whether the card has unloaded the
    // list after use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSpots_Clients::loaded());
    // A new media shop through its card.
    nextShown<frmSpots_AdCompanyCard>([](frmSpots_AdCompanyCard* c) {
        // The card's box is addressed by its column name. OK stores the company and puts its name
        // and key into the box that asked for it.
        c->setText("fldCompanyName", "Shop Ltd");
        c->cmdOK->click();
    });
    card->cmdNewMediaShop_Click();
    EXPECT_EQ(card->txtMediaShop->text(), "Shop Ltd");
    nextShown<frmSpots_AdCompanyCard>([](frmSpots_AdCompanyCard* c) { c->cmdCancel->click(); });
    card->cmdNewCompany_Click();
    EXPECT_EQ(card->txtAdCompany->text(), "Sample Advertising Company");
    m_answers = {kMsgNo};
    ASSERT_TRUE(card->SaveSpotAnalysis());
    // The row holds keys and not names, so the client is compared by key and the media shop is
    // looked up again by the key that was stored.
    EXPECT_EQ(column(id, "fldClientRef").toLongLong(), second);
    EXPECT_EQ(SPOTS_DataModule::GetAdCompanyName(column(id, "fldMediaShopRef")), "Shop Ltd");
}

TEST_F(SpotCard, DatePickersCheckTheOrderOfDates) {
    FixedClock clock(2011, 12, 5, 10, 30);
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    const qint64 id = addCampaign(
        "Dated", {{"fldStarts", at(2011, 12, 10)}, {"fldExpires", at(2011, 12, 20, 23, 59)}});
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);
    // A start after the expiry's day is refused.
    nextDate(at(2011, 12, 21));
    card->cmdSelectStart_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgStartBiggerExpire>"}));
    EXPECT_EQ(card->start(), at(2011, 12, 10));
    nextDate(at(2011, 12, 20));
    card->cmdSelectStart_Click();
    EXPECT_EQ(card->start(), at(2011, 12, 20));  // same day as the expiry: accepted
    // By dates the expiry ends its day at 23:59; cancelling keeps it.
    nextDate(at(2011, 12, 31));
    card->cmdSelectExpire_Click();
    EXPECT_EQ(card->expiry(), at(2011, 12, 31, 23, 59));
    nextDate();
    card->cmdSelectExpire_Click();
    EXPECT_EQ(card->expiry(), at(2011, 12, 31, 23, 59));
    // Without a start the expiry asks for one first.
    card->setStart(OleDate());
    m_messages.clear();
    card->cmdSelectExpire_Click();
    EXPECT_EQ(m_messages, QStringList({"<SelectStartFirst>"}));
}

TEST_F(SpotCard, RdsTextCodec) {
    struct Case {
        QStringList boxes;
        QString stored;
    };
    // Each box fills eight characters: "AB" is padded with six blanks and "ABCDEFGHIJ" is cut
    // after H. Boxes that are empty or hold blanks take no space, so "CD" from the third box
    // directly follows "AB", and a text in the tenth box alone is stored first. With no boxes the
    // result is empty.
    const Case cases[] = {
        {{"AB", "", "CD"}, "AB      CD      "},
        {{"ABCDEFGHIJ"}, "ABCDEFGH"},
        {{"", "", "", "", "", "", "", "", "", "last"}, "last    "},
        {{" ", "x"}, "x       "},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(joinRdsText(c.boxes), c.stored) << c.stored.toStdString();
    const QStringList back = splitRdsText("AB      CD      ");
    // Splitting always gives ten boxes. As empty ones were not stored, a round trip can move a
    // text: "CD" was in the third box and comes back in the second.
    ASSERT_EQ(back.size(), 10);
    EXPECT_EQ(back[0], "AB");
    EXPECT_EQ(back[1], "CD");
    EXPECT_EQ(back[2], "");
    // Of 90 characters ten boxes take 80; the tenth gets characters 73 to 80 and the rest is
    // dropped.
    EXPECT_EQ(splitRdsText(QString(90, 'z')).last(), "zzzzzzzz");
}

TEST_F(SpotCard, FilesAddedShownAndDeleted) {
    const QString audio = m_folder.path() + "/Audio";
    QDir().mkpath(audio);
    AudioSpec spec;
    spec.seconds = 2;
    const QString first = GeneratedAudio::make(audio, "Summer_Sale.wav", AudioFormat::Wav, spec);
    const QString second = GeneratedAudio::make(audio, "Winter_Sale.wav", AudioFormat::Wav, spec);
    ASSERT_FALSE(first.isEmpty());
    int scans = 0;
    // Stands in for the real cue scan and counts its calls. The results go out through the two
    // references, and 0 reports success. The 1.5 can be followed from here to the monitor's mix
    // time and on into fldMixPos.
    frmSpots_SpotCard::setFileCuesScanner([&](const QString&, double& s, double& m) {
        ++scans;
        s = 0.25;
        m = 1.5;
        return 0;
    });
    frmSpots_SpotCard* card = newCampaign();
    const qint64 id = static_cast<qint64>(card->CurrentSpotID);
    // A cancelled dialog changes nothing.
    nextFile("");
    // A cancelled dialog must leave Cancel enabled on the card, because adding a file disables it,
    // as the next step shows.
    card->AddFile();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE fldReferencedCom = :a", {{"a", id}}), 0);
    EXPECT_TRUE(card->cmdCancel->isEnabled());

    nextFile(first);
    card->AddFile();
    // Keys grow, so the highest one is the file just added.
    const qint64 f1 = count("SELECT MAX(AUID) FROM Com_Files");
    EXPECT_EQ(card->txtSpotTitle->text(), "Summer Sale");  // "NEW SPOT" retitled
    // The code is made from the file's key, so it can be filled in only after the row has been
    // inserted.
    EXPECT_EQ(card->txtDiduzudovoCode->text(), QString("PL-%1").arg(f1));
    EXPECT_EQ(card->CurrentFileKey, f1);
    EXPECT_FALSE(card->cmdCancel->isEnabled());
    EXPECT_EQ(scans, 1);  // AutoCueNewTracks absent: always scanned
    EXPECT_DOUBLE_EQ(card->bnBigMonitor->selMixtime(), 1.5);
    EXPECT_EQ(card->cboFileAlias->count(), 1);
    // The next dialog opens in the chosen file's folder (the folder is kept, not the file).
    EXPECT_EQ(RetrieveLastDir("SPOTS"), QFileInfo(first).absolutePath());
    picture(card, "frmSpots_SpotCard_File");
    // The boxes are emptied first, as the new file may have filled them. The gap at box 1 is
    // meant: it must not appear in the stored text, where "CD" follows the eight places of "AB".
    for (int k = 0; k < 10; ++k) card->txtRDS[k]->clear();
    card->txtRDS[0]->setText("AB");
    card->txtRDS[2]->setText("CD");
    card->txtFileAlias->setText("");
    // Writes the panel to the file's row. The empty alias is replaced by a fixed text, so the
    // column does not stay empty, and the mix position comes from the monitor.
    card->UpdateFile();
    EXPECT_EQ(*db::scalar(db(), "SELECT fldRDSText FROM Com_Files WHERE AUID = :f", {{"f", f1}}),
              "AB      CD      ");
    EXPECT_EQ(*db::scalar(db(), "SELECT fldAlias FROM Com_Files WHERE AUID = :f", {{"f", f1}}),
              "<msgNoAliasSelected>");
    EXPECT_EQ(
        *db::scalar(db(), "SELECT fldDiduzudovoCode FROM Com_Files WHERE AUID = :f", {{"f", f1}}),
        QString("PL-%1").arg(f1));
    EXPECT_DOUBLE_EQ(
        db::scalar(db(), "SELECT fldMixPos FROM Com_Files WHERE AUID = :f", {{"f", f1}})
            ->toDouble(),
        1.5);

    // Switches the scan for new files off. The count must stay at 1 when the second file is added,
    // while without the value every new file was scanned.
    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "AutoCueNewTracks",
                                "0");
    nextFile(second);
    card->AddFile();
    const qint64 f2 = count("SELECT MAX(AUID) FROM Com_Files");
    EXPECT_EQ(scans, 1);
    // The file name becomes the title only while that is still "NEW SPOT", so the second file must
    // not change it.
    EXPECT_EQ(card->txtSpotTitle->text(), "Summer Sale");
    EXPECT_EQ(card->cboFilename->count(), 2);

    // In turn: the programming of a deleted file moves to the file then selected.
    const qint64 b = breakAt(8, 0);
    program(id, f2, b, weeklyDateRef(1), 14);
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(id)), 0);  // the card holds the row
    card->FileOrder = kOrderInTurn;
    // Entry 1 is the second file, the one that is programmed. When it is deleted the first file
    // becomes the selected one and inherits the row, with no question asked.
    card->cboFilename->setCurrentIndex(1);
    card->DeleteCurrentFile();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE AUID = :f", {{"f", f2}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :a AND FileID = :f",
                    {{"a", id}, {"f", f1}}),
              1);
    EXPECT_EQ(card->cboFilename->count(), 1);
    // A specific file: its rows go with it after the question; No keeps everything.
    card->FileOrder = kOrderSpecificFile;
    // The inherited row now belongs to the first file, so deleting that file would lose
    // programming; hence the question. No must keep both the file and its row.
    m_answers = {kMsgNo};
    card->DeleteCurrentFile();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE AUID = :f", {{"f", f1}}), 1);
    m_answers = {kMsgYes};
    card->DeleteCurrentFile();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Files WHERE AUID = :f", {{"f", f1}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :a", {{"a", id}}), 0);
    EXPECT_EQ(card->cboFilename->count(), 0);
    // With the last file gone there is nothing to play, so the player area is hidden.
    EXPECT_TRUE(card->frDecks->isHidden());
    EXPECT_TRUE(QFile::exists(first));  // the audio stays on disk
}

TEST_F(SpotCard, AutoPreviewSwitchSurvivesUnload) {
    frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
    EXPECT_FALSE(card->chkAutoPreviewBreaks->isChecked());
    card->chkAutoPreviewBreaks->setChecked(true);
    UnloadWindow(card);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The switch is stored under exactly this value name, with the leading blank in " 1". A new
    // card reads it back, so both the name and the form have to stay as they are for stored
    // settings to be found.
    EXPECT_EQ(SettingsRegistry()
                  .GetValue(RegistryRootKey() + "\\General Properties", "AutoPerviewSpotList", "")
                  .toString(),
              " 1");
    EXPECT_TRUE(frmSpots_SpotCard::instance()->chkAutoPreviewBreaks->isChecked());
}

// --- The programming page ---------------------------------------------------------------------

class SpotProgramming : public SpotCard {
protected:
    // A weekly campaign of one file, Monday 2011-12-05 to Sunday 2011-12-11, opened on the card.
    frmSpots_SpotCard* open(db::Fields extra = {}) {
        db::Fields columns = {{"fldBroadcastBasis", kBasisWeekly},
                              {"fldStarts", at(2011, 12, 5)},
                              {"fldExpires", at(2011, 12, 11, 23, 59)}};
        // Appended last, so that a column given in extra takes effect over the default above. A
        // test can thus turn the week into a by-dates campaign by naming the basis and the expiry
        // alone.
        columns << extra;
        m_spot = addCampaign("Programmed", columns);
        m_file = addFile(m_spot, "alias");
        frmSpots_SpotCard* card = frmSpots_SpotCard::instance();
        EXPECT_EQ(card->GetSpotAnalysis(static_cast<qint32>(m_spot)), 0);
        return card;
    }
    // WeekBuffer is indexed by column, then row, then value. Column 0 holds the times of the
    // breaks, and its rows count from 1, so 0 means that there is no such break.
    static int rowOf(frmSpots_SpotCard* card, const QString& time) {
        for (int r = 1; r < card->WeekBuffer[0].size(); ++r)
            if (card->WeekBuffer[0][r][0].toString() == time) return r;
        return 0;
    }
    // Programs (or clears) a cell through the cell action with "SET TIMES" down.
    static void click(frmSpots_SpotCard* card, int row, int column, int priority = 14) {
        // The cell action depends on two controls, so both are set first. The priority is found by
        // its number and not by its place in the list. Clicking a filled cell again with the same
        // file clears it.
        card->cmdSet->setValue(1);
        card->cboPriority->setCurrentIndex(card->cboPriority->findData(priority));
        card->CellAction(Qt::LeftButton, row, column);
    }
    // Answers the next input box with `text` (or cancels it for a null text).
    static void answerInput(const QString& text) {
        // Null cancels the box and "" confirms it empty. Queue it before the command that opens
        // the box.
        QTimer::singleShot(0, [text] {
            frmGen_InputSmall* w = frmGen_InputSmall::instance();
            if (text.isNull()) {
                w->cmdCancel1->click();
                return;
            }
            w->txtInput->setText(text);
            w->cmdOK1->click();
        });
    }
    static void put(frmSpots_SpotCard* card, int column, int row, qint64 priority, qint64 file,
                    const QString& alias, bool broadcast = false) {
        // Writes straight into the buffer: priority, file key, alias, broadcast mark. The card's
        // own bookkeeping is passed by, so neither ProgrammingChanged nor TotalSpots follows. That
        // lets a test see what the command under test does to them.
        card->WeekBuffer[column][row] = {QVariant(priority), QVariant(file), QVariant(alias),
                                         QVariant(broadcast)};
    }
    static QString cell(frmSpots_SpotCard* card, int column, int row) {
        // A filled cell reads as priority/file/alias with a "b" for broadcast, for example
        // "16/999/oldb". An empty one is "-", and "-b" is a cell without a spot that still carries
        // the broadcast mark.
        const WeekCell& c = card->WeekBuffer[column][row];
        if (!c[1].isValid() && !c[0].isValid()) return c[3].toBool() ? "-b" : "-";
        return QStringLiteral("%1/%2/%3%4")
            .arg(c[0].toLongLong())
            .arg(c[1].toLongLong())
            .arg(c[2].toString(), c[3].toBool() ? "b" : "");
    }
    static void choosePriority(frmSpots_SpotCard* card, int priority) {
        // 0 chooses the prompt at the top of the list, which means that no priority has been
        // chosen.
        card->cboPriority->setCurrentIndex(priority == 0 ? 0
                                                         : card->cboPriority->findData(priority));
    }
    // The keys of the campaign and file made by the latest open(); a second open() in the same
    // test replaces them.
    qint64 m_spot = 0;
    qint64 m_file = 0;
};

TEST_F(SpotProgramming, WeeklyCellsStoredAsWeekdayDatesAndLoadedBack) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_SpotCard* card = open();
    // In the weekly grid column 1 shows the times and columns 2 to 8 the days Monday to Sunday, so
    // LastDay is a column number and not a count.
    ASSERT_EQ(card->DayCount, 7);
    ASSERT_EQ(card->LastDay, 8);
    ASSERT_EQ(card->BreakCount, 48);
    ASSERT_EQ(card->grdProgram->columnCount(), 8);
    EXPECT_EQ(card->grdProgram->columnCaption(2), "Every Monday");
    EXPECT_EQ(card->grdProgram->columnCaption(8), "Every Sunday");
    const int eight = rowOf(card, "08:00");
    // There is a break every half hour from midnight on: sixteen come before 08:00, which puts it
    // on row 17.
    ASSERT_EQ(eight, 17);
    click(card, eight, 2);
    click(card, eight, 8);
    EXPECT_EQ(card->cellText(eight, 2), "P14-alias");
    EXPECT_EQ(card->cellStyle(eight, 2), "Selected");
    EXPECT_EQ(card->cellStyle(eight, 3), "Default");
    EXPECT_EQ(card->cellStyle(eight, 1), "Time");
    EXPECT_TRUE(card->ProgrammingChanged);
    ASSERT_TRUE(card->SaveProgram());
    db::Query q(db(),
                "SELECT DateRef, TimeRef, PriorityRef, FileID FROM Com_ComTimes WHERE ComID = :c "
                "ORDER BY DateRef");
    q.exec({{"c", m_spot}});
    QList<OleDate> dates;
    while (q.next()) {
        dates << q.date("DateRef");
        EXPECT_EQ(q.integer("TimeRef"), breakAt(8, 0));
        EXPECT_EQ(q.integer("PriorityRef"), 14);
        EXPECT_EQ(q.integer("FileID"), m_file);
    }
    // Weekly programming is stored under fixed dates in January 1900 whose day equals the grid
    // column: 2 for Monday up to 8 for Sunday. They stand for weekdays and are not days of
    // broadcast.
    EXPECT_EQ(dates,
              QList<OleDate>({OleDate::fromParts(1900, 1, 2), OleDate::fromParts(1900, 1, 8)}));
    // Loads the campaign again, so the buffer now comes from the table. Tuesday is checked as
    // well, to show that a day without a row stays empty.
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(m_spot)), 0);
    EXPECT_EQ(card->WeekBuffer[2][eight][1].toLongLong(), m_file);
    EXPECT_EQ(card->WeekBuffer[8][eight][1].toLongLong(), m_file);
    EXPECT_FALSE(card->WeekBuffer[3][eight][1].isValid());
    // A second click with the same file clears the cell.
    click(card, eight, 2);
    EXPECT_EQ(card->cellText(eight, 2), "");
    // Order in turn: cells show the priority alone.
    card->cboSpecificRandom->setCurrentIndex(kOrderInTurn);
    EXPECT_EQ(card->cellText(eight, 8), "P14");
    EXPECT_EQ(card->cellStyle(eight, 8), "Selected");
    card->lblDaysHoursBroadcasted->click();
    picture(card, "frmSpots_SpotCard_ProgramWeekly");
    card->cmdBack->click();

    // End to end: the programmed Sunday comes out of the break assembly on Sundays only.
    exec("UPDATE Com_List SET fldStatus = 1, fldOrder = 0 WHERE AUID = :c", {{"c", m_spot}});
    // 11 December 2011 is a Sunday and gives the spot. The Saturday before it and the 08:30 break
    // of the same Sunday must both stay empty.
    const auto sunday = assemble(breakAt(8, 0), at(2011, 12, 11, 6, 0));
    ASSERT_EQ(sunday.list.recordCount(), 1);
    EXPECT_EQ(sunday.list.at(0).fldFileID, m_file);
    EXPECT_TRUE(assemble(breakAt(8, 0), at(2011, 12, 10, 6, 0)).list.isEmpty());
    EXPECT_TRUE(assemble(breakAt(8, 30), at(2011, 12, 11, 6, 0)).list.isEmpty());
}

TEST_F(SpotProgramming, ByDatesLayoutAndCounts) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_SpotCard* card =
        open({{"fldBroadcastBasis", kBasisByDates}, {"fldExpires", at(2011, 12, 7, 23, 59)}});
    // By dates DayCount is the distance between the two days, 7 - 5 = 2, while the grid shows both
    // ends: three day columns and the one for the times. In the weekly grid DayCount is the full
    // 7.
    EXPECT_EQ(card->DayCount, 2);
    ASSERT_EQ(card->grdProgram->columnCount(), 4);
    EXPECT_EQ(card->grdProgram->columnCaption(2), "Monday\r\n05/12/2011");
    EXPECT_EQ(card->grdProgram->columnCaption(4), "Wednesday\r\n07/12/2011");
    const int eight = rowOf(card, "08:00");
    // Column 3 is the second day, 6 December, and the row after 08:00 is 08:30. The stored date is
    // checked against this below.
    click(card, eight, 3);
    click(card, eight + 1, 4);
    EXPECT_EQ(card->TotalSpots, 2);
    EXPECT_EQ(card->lblSpotsCount->text(), "<Synolo>: 2");
    ASSERT_TRUE(card->SaveProgram());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c AND DateRef = :d",
                    {{"c", m_spot}, {"d", at(2011, 12, 6).value()}}),
              1);
    // A stored row before the start is not shown, and is dropped by the next save.
    program(m_spot, m_file, breakAt(8, 0), at(2011, 12, 4), 14);
    ASSERT_EQ(card->GetSpotAnalysis(static_cast<qint32>(m_spot)), 0);
    EXPECT_EQ(card->TotalSpots, 2);
    // Saving without a change writes nothing.
    ASSERT_TRUE(card->SaveProgram());
    // Two rows from the card and the one for 4 December, which the card cannot show: a save
    // without changes must not remove it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", m_spot}}), 3);
    // Sets the mark by hand to force a real save. That save replaces the campaign's stored rows
    // with what the grid holds, so the row outside the grid disappears and two remain.
    card->ProgrammingChanged = true;
    ASSERT_TRUE(card->SaveProgram());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", m_spot}}), 2);
    card->lblDaysHoursBroadcasted->click();
    picture(card, "frmSpots_SpotCard_ProgramByDates");
    card->cmdBack->click();
}

TEST_F(SpotProgramming, WeeklyCountsFollowTheCampaignsMoments) {
    FixedClock clock(2011, 12, 5, 7, 0);
    struct Case {
        OleDate starts;
        OleDate expires;
        QString shown;
    };
    // The cell is Monday 08:00. One week holds it once, and two weeks twice. A start at 09:00 on
    // that Monday comes after the only 08:00 in the period, so the count is 0. Without an end the
    // total is infinite, and the number for one week is shown in its place.
    const Case cases[] = {
        {at(2011, 12, 5), at(2011, 12, 11, 23, 59), "<Synolo>: 1"},
        {at(2011, 12, 5, 9, 0), at(2011, 12, 11, 23, 59), "<Synolo>: 0"},
        {at(2011, 12, 5), at(2011, 12, 18, 23, 59), "<Synolo>: 2"},
        {at(2011, 12, 5), OleDate(kNeverDate), "<Synolo>: <Infinite>, <ByWeek>: 1"},
    };
    frmSpots_SpotCard* card = open();
    const int eight = rowOf(card, "08:00");
    click(card, eight, 2);  // Monday 08:00
    for (const Case& c : cases) {
        card->setStart(c.starts);
        card->setExpiry(c.expires);
        // The setters alone are not relied on to renew the count, so it is asked for after both
        // dates are in place.
        card->GetTotalSpots();
        EXPECT_EQ(card->lblSpotsCount->text(), c.shown);
    }
    // Without a file the cell action refuses.
    card->CurrentFileKey = 0;
    m_messages.clear();
    card->CellAction(Qt::LeftButton, eight, 3);
    EXPECT_EQ(m_messages, QStringList({"<msgCannotEditSpotsNeedFile>"}));
    EXPECT_FALSE(card->WeekBuffer[3][eight][1].isValid());
}

TEST_F(SpotProgramming, FailedSaveLeavesTheStoredRows) {
    frmSpots_SpotCard* card = open();
    const int eight = rowOf(card, "08:00");
    click(card, eight, 2);
    ASSERT_TRUE(card->SaveProgram());
    click(card, eight, 3);
    // The trigger makes inserts fail but lets deletes through. A save that clears the old rows
    // before it writes the new ones then breaks half way, and the old row can only survive if both
    // steps are in one transaction.
    exec(
        "CREATE TEMP TRIGGER fail_times BEFORE INSERT ON Com_ComTimes BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END");
    // The failure message offers a retry; No gives up, and SaveProgram answers false.
    m_answers = {kMsgNo};
    EXPECT_FALSE(card->SaveProgram());
    exec("DROP TRIGGER fail_times");
    // The mark has to stay set after a failure. A save without it writes nothing, so the next
    // attempt would report success and lose the change.
    EXPECT_TRUE(card->ProgrammingChanged);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", m_spot}}), 1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("@SaveProgram"));
    EXPECT_TRUE(m_messages.last().startsWith("System Error: Could not update the spot properly."));
    // Yes retries, and the retry lands.
    ASSERT_TRUE(card->SaveProgram());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", m_spot}}), 2);
}

TEST_F(SpotProgramming, BasisChanges) {
    FixedClock clock(2011, 12, 5, 7, 0);
    // Weekly from a Wednesday to by dates: each day column takes its weekday's programming.
    frmSpots_SpotCard* card =
        open({{"fldStarts", at(2011, 12, 7)}, {"fldExpires", at(2011, 12, 20, 23, 59)}});
    const int eight = rowOf(card, "08:00");
    // The campaign starts on a Wednesday, but weekly columns always begin with Monday, so column 4
    // is Wednesday. By dates column 2 is the start day instead, and the programming has to move to
    // other columns.
    click(card, eight, 4);          // Wednesday
    click(card, eight + 2, 5, 16);  // Thursday 09:00
    card->cboProgrammingBasis->setCurrentIndex(kBasisByDates);
    EXPECT_EQ(card->ProgrammingBasis, kBasisByDates);
    // From 7 to 20 December is a distance of 13 days, which makes fourteen day columns.
    EXPECT_EQ(card->DayCount, 13);
    for (int c = 2; c <= card->LastDay; ++c) {
        // Column 2 is the first day, so c - 2 days are added to the start. weekday() counts from
        // Sunday as 1, hence 4 for Wednesday and 5 for Thursday.
        const int weekday = OleDate(at(2011, 12, 7).value() + c - 2).weekday();
        EXPECT_EQ(card->WeekBuffer[c][eight][1].isValid(), weekday == 4) << c;          // Wednesday
        EXPECT_EQ(card->WeekBuffer[c][eight + 2][0].toInt() == 16, weekday == 5) << c;  // Thursday
    }
    EXPECT_TRUE(card->ProgrammingChanged);
    // Two Wednesdays, 7 and 14 December, and two Thursdays, 8 and 15 December, lie in the period.
    EXPECT_EQ(card->TotalSpots, 4);
    // A campaign that never expires cannot go by dates.
    frmSpots_SpotCard* other =
        open({{"fldBroadcastBasis", kBasisDiduzudovo}, {"fldExpires", kNeverFromDay}});
    m_messages.clear();
    // The refusal has to undo the choice in the list as well. Otherwise the box would show a basis
    // that the card does not use.
    other->cboProgrammingBasis->setCurrentIndex(kBasisByDates);
    EXPECT_EQ(m_messages, QStringList({"<msgCannotTurnToNormalBasis>"}));
    EXPECT_EQ(other->ProgrammingBasis, kBasisDiduzudovo);
    EXPECT_EQ(other->cboProgrammingBasis->currentIndex(), kBasisDiduzudovo);
    EXPECT_FALSE(other->cmdSelectStart->isEnabled());
}

// --- Presets, grid tools and the break preview ------------------------------------------------

TEST_F(SpotProgramming, PresetsSavedAppliedAndDeleted) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_SpotCard* card = open();
    const int seven = rowOf(card, "07:00");
    const int half8 = rowOf(card, "08:30");
    const int nine = rowOf(card, "09:00");
    const int ten = rowOf(card, "10:00");
    click(card, seven, 2);
    click(card, half8, 2);
    // No day column, no name: nothing saved.
    card->grdProgram->setCurrentPosition(seven, 1);
    m_messages.clear();
    card->cmdSavePreset_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgNoColumnSelected>"}));
    card->grdProgram->setCurrentPosition(seven, 2);
    // First a cancelled box, then an empty name. Neither may store a preset, and the count of 0
    // below covers both.
    answerInput(QString());
    card->cmdSavePreset_Click();
    answerInput("");
    card->cmdSavePreset_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Presets"), 0);
    answerInput("Mornings");
    card->cmdSavePreset_Click();
    card->grdProgram->setCurrentPosition(seven, 3);  // an empty day
    answerInput("Nothing");
    card->cmdSavePreset_Click();
    db::Query q(db(), "SELECT flddescription, fldCodeString FROM Com_Presets ORDER BY AUID");
    ASSERT_TRUE(q.exec());
    QStringList stored;
    while (q.next()) stored << q.text("flddescription") + "=" + q.text("fldCodeString");
    // A preset keeps the times of the programmed cells, parted by blanks, and neither priority nor
    // file. A day without spots can be saved too and gives an empty list.
    EXPECT_EQ(stored, QStringList({"Mornings=07:00 08:30", "Nothing="}));

    // The panel opens on the time column too; it lists every preset of the station.
    insert("Com_Presets", {{"flddescription", "Odd"}, {"fldCodeString", "07:00 25:00 09:00"}});
    card->grdProgram->setCurrentPosition(seven, 1);
    card->cmdLoadPreset_Click();
    EXPECT_TRUE(card->frPresets->isVisibleTo(card));
    ASSERT_EQ(card->grdPresets->rowCount(), 3);
    EXPECT_FALSE(card->grdPresets->isColumnVisible(1));
    // Row 3 is "Odd". Its 25:00 matches no break, so applying the preset has to pass over it and
    // still set 09:00, which comes after it.
    card->grdPresets->setCurrentPosition(3);

    // "SET TIMES" on Wednesday: the broadcast cell stays, the others give way to the preset.
    put(card, 4, half8, 16, 999, "old", true);
    // The file key 999 does not belong to this campaign, so a cell that was left alone can be told
    // from one that was written. At 10:00 the cell is not broadcast and not in the preset, so it
    // must be cleared; 08:30 is broadcast and must stay.
    put(card, 4, ten, 16, 999, "old");
    card->grdProgram->setCurrentPosition(seven, 4);
    choosePriority(card, 0);
    m_messages.clear();
    card->ProgrammingChanged = false;
    // Without a chosen priority the command stops with a message before it touches a cell, as the
    // still empty 09:00 shows.
    card->cmdPresetToDay_Click();
    EXPECT_EQ(m_messages, QStringList({"<cmdChoosePriority>"}));
    EXPECT_EQ(cell(card, 4, nine), "-");
    choosePriority(card, 18);
    card->cmdPresetToDay_Click();
    const QString mine = QStringLiteral("18/%1/alias").arg(m_file);
    EXPECT_EQ(cell(card, 4, seven), mine);
    EXPECT_EQ(cell(card, 4, nine), mine);
    EXPECT_EQ(cell(card, 4, half8), "16/999/oldb");
    EXPECT_EQ(cell(card, 4, ten), "-");
    EXPECT_EQ(cell(card, 2, seven), QStringLiteral("14/%1/alias").arg(m_file));
    EXPECT_TRUE(card->ProgrammingChanged);
    // Monday has its two cells, and Wednesday now has three: 07:00 and 09:00 from the preset and
    // the broadcast 08:30.
    EXPECT_EQ(card->TotalSpots, 5);
    EXPECT_TRUE(card->frPresets->isVisibleTo(card));
    card->lblDaysHoursBroadcasted->click();
    card->cmdLoadPreset_Click();
    picture(card, "frmSpots_SpotCard_Presets");

    // The time column changes nothing; without a file nothing is applied.
    const WeekBufferTable before = card->WeekBuffer;
    card->grdProgram->setCurrentPosition(seven, 1);
    card->cmdPresetToDay_Click();
    EXPECT_EQ(card->WeekBuffer, before);

    // Deleting removes the preset at once; closing hides the panel.
    card->grdPresets->setCurrentPosition(3);
    // Removes the preset on the current row. The row is gone from the table before the panel is
    // closed, so closing the panel does not bring it back.
    card->cmdDeletePreset_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Presets WHERE flddescription = 'Odd'"), 0);
    card->cmdCancelPresets_Click();
    EXPECT_FALSE(card->frPresets->isVisibleTo(card));

    // An empty alias list is how the card is brought into the state of having no file; the preset
    // command must then refuse and leave Friday...
    card->cboFileAlias->clear();
    card->grdProgram->setCurrentPosition(seven, 5);
    m_messages.clear();
    card->cmdPresetToDay_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgCannotEditSpotsNeedFile>"}));
    EXPECT_EQ(cell(card, 5, seven), "-");
}

TEST_F(SpotProgramming, GridToolsChangeManyCells) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_SpotCard* card = open();
    const int eight = rowOf(card, "08:00");
    const int nine = rowOf(card, "09:00");
    const int half9 = rowOf(card, "09:30");
    insert("Com_Presets", {{"flddescription", "P"}, {"fldCodeString", "08:00 09:30 25:00"}});
    card->LoadPresets();
    card->grdPresets->setCurrentPosition(1);
    // The %p is filled with the text of the chosen priority entry. This key needs a text with that
    // mark, since its bare name could not show whether the priority gets into the question.
    LanguageDictionary::instance().add("msgMassChangePriority", "All to %p?");
    const QString mine14 = QStringLiteral("14/%1/alias").arg(m_file);

    struct Case {
        const char* name;
        // A pointer to the handler, so that all commands run from the same starting grid through
        // the same loop.
        void (frmSpots_SpotCard::*run)();
        int priority;  // chosen before the command (0: none)
        QList<int> answers;
        // expected cells after the command: column, row, cell text
        QList<std::tuple<int, int, QString>> cells;
        bool changed;
        QStringList messages;
    };
    const QString prio10 = QStringLiteral("10/%1/alias").arg(m_file);
    // Setting a row for all days takes the current 08:00 row, overwrites broadcast cells too and
    // keeps their mark; clearing it leaves "-b". The preset also writes its own times over
    // broadcast cells, but of the other cells it clears just those not broadcast: Monday 09:00
    // stays, Tuesday 09:00 goes. The mass change alters the priority and keeps file and alias.
    // Clear all removes the broadcast marks as well.
    const Case cases[] = {
        {"set all days",
         &frmSpots_SpotCard::mnSetAllDays_Click,
         14,
         {},
         {{2, eight, mine14 + "b"},
          {5, eight, mine14},
          {8, eight, mine14},
          {2, nine, "16/999/oldb"},
          {3, nine, "16/999/old"}},
         true,
         {}},
        {"set all days, no priority",
         &frmSpots_SpotCard::mnSetAllDays_Click,
         0,
         {},
         {{2, eight, "16/999/oldb"}, {5, eight, "-"}},
         false,
         {"<cmdChoosePriority>"}},
        {"clear all days",
         &frmSpots_SpotCard::mnClearAllDays_Click,
         14,
         {},
         {{2, eight, "-b"}, {3, eight, "-"}, {2, nine, "16/999/oldb"}},
         true,
         {}},
        {"preset to all days",
         &frmSpots_SpotCard::cmdSetToAllDays_Click,
         14,
         {},
         {{2, eight, mine14 + "b"},
          {4, eight, mine14},
          {8, half9, mine14},
          {2, nine, "16/999/oldb"},
          {3, nine, "-"}},
         true,
         {}},
        {"mass priority",
         &frmSpots_SpotCard::cmdMassChangePriority_Click,
         10,
         {kMsgYes},
         {{2, eight, "10/999/oldb"},
          {3, eight, "10/999/old"},
          {3, nine, "10/999/old"},
          {4, eight, "-"}},
         true,
         {"All to 10 TRAILERS (BEFORE SPOTS)?"}},
        {"mass priority, cancelled",
         &frmSpots_SpotCard::cmdMassChangePriority_Click,
         10,
         {kMsgCancel},
         {{2, eight, "16/999/oldb"}},
         false,
         {"All to 10 TRAILERS (BEFORE SPOTS)?"}},
        {"clear all",
         &frmSpots_SpotCard::cmdClearAll_Click,
         0,
         {kMsgYes},
         {{2, eight, "-"}, {2, nine, "-"}, {3, nine, "-"}},
         true,
         {"<msgClearPlaylist>"}},
        {"clear all, no",
         &frmSpots_SpotCard::cmdClearAll_Click,
         0,
         {kMsgNo},
         {{2, nine, "16/999/oldb"}},
         false,
         {"<msgClearPlaylist>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the stored programming, which is empty as nothing was saved, and so wipes what the
        // previous case left. Then 08:00 and 09:00 are filled on Monday, broadcast, and on
        // Tuesday, not broadcast.
        card->LoadProgram(true);
        put(card, 2, eight, 16, 999, "old", true);
        put(card, 3, eight, 16, 999, "old");
        put(card, 2, nine, 16, 999, "old", true);
        put(card, 3, nine, 16, 999, "old");
        card->ProgrammingChanged = false;
        // The row commands work on the row of the current cell, here 08:00; the column plays no
        // part in them.
        card->grdProgram->setCurrentPosition(eight, 3);
        choosePriority(card, c.priority);
        m_messages.clear();
        m_answers = c.answers;
        // Taken after the cells were put in directly, which does not renew the count. It is thus
        // the number the card had before the command and not the number of filled cells.
        const int before = card->TotalSpots;
        (card->*c.run)();
        for (const auto& [column, row, text] : c.cells)
            EXPECT_EQ(cell(card, column, row), text) << column << "/" << row;
        EXPECT_EQ(card->ProgrammingChanged, c.changed);
        EXPECT_EQ(m_messages, c.messages);
        // A new priority neither adds nor removes a spot, so the count must not move.
        if (c.run == &frmSpots_SpotCard::cmdMassChangePriority_Click) {
            EXPECT_EQ(card->TotalSpots, before);
        }
    }
    card->LoadProgram(true);
    card->GetTotalSpots();
    choosePriority(card, 14);
    card->grdProgram->setCurrentPosition(eight, 3);
    card->mnSetAllDays_Click();
    // One spot for each weekday in a campaign that lasts one week.
    EXPECT_EQ(card->TotalSpots, 7);
}

TEST_F(SpotProgramming, DayCopiedAndPasted) {
    FixedClock clock(2011, 12, 5, 7, 0);
    frmSpots_SpotCard* card = open();
    const int eight = rowOf(card, "08:00");
    EXPECT_FALSE(card->mnPasteToDay->isEnabled());
    card->grdProgram->setCurrentPosition(eight, 3);
    // Copying an empty day counts as copying nothing, so the paste commands stay disabled.
    card->mnCopyDay_Click();
    EXPECT_FALSE(card->mnPasteToDay->isEnabled());
    EXPECT_FALSE(card->mnPasteAllDays->isEnabled());
    put(card, 3, eight, 16, 999, "old", true);
    card->mnCopyDay_Click();
    EXPECT_TRUE(card->mnPasteToDay->isEnabled());
    EXPECT_TRUE(card->mnPasteAllDays->isEnabled());
    EXPECT_FALSE(card->ProgrammingChanged);
    // The time column copies nothing.
    card->grdProgram->setCurrentPosition(eight, 1);
    // Copying from the time column also drops what was copied before: paste was enabled and is
    // disabled again. The day therefore has to be copied once more below.
    card->mnCopyDay_Click();
    EXPECT_FALSE(card->mnPasteToDay->isEnabled());
    card->grdProgram->setCurrentPosition(eight, 3);
    card->mnCopyDay_Click();
    card->grdProgram->setCurrentPosition(eight, 6);
    // Friday takes the whole copied day. Thursday is checked to stay empty, so the paste goes to
    // the current day alone.
    card->mnPasteToDay_Click();
    EXPECT_EQ(cell(card, 6, eight), "16/999/oldb");  // the broadcast mark comes along
    EXPECT_EQ(cell(card, 5, eight), "-");
    EXPECT_TRUE(card->ProgrammingChanged);
    card->mnPasteAllDays_Click();
    for (int c = 2; c <= 8; ++c) EXPECT_EQ(cell(card, c, eight), "16/999/oldb") << c;
    EXPECT_EQ(card->TotalSpots, 7);
    // The paste to all days logs each day, from column 2 to column 8 and with the source day among
    // them. A total of seven also shows that the single paste before it does not write this line.
    const QString log = debugLog();
    EXPECT_LT(log.indexOf(":Pasted to day 2"), log.indexOf(":Pasted to day 8"));
    EXPECT_EQ(log.count("Pasted to day "), 7);
}

TEST_F(SpotProgramming, BreakPreview) {
    FixedClock clock(2011, 12, 5, 7, 0);
    int beeps = 0;
    // Replaces the real beep by a counter. The hook refers to a local variable, so it is removed
    // at the end of the test.
    frmSpots_SpotCard::setBeeper([&] { ++beeps; });
    // Makes two spots of this activity in one break a clash. Both campaigns below belong to it,
    // while the campaign on the card keeps another activity.
    exec("UPDATE Com_Occupations SET fldActivityConflicts = -1 WHERE AUID = 2");
    const qint64 a = addCampaign("Club A", {{"fldOccupation", 2}});
    // 20 seconds at priority 14, and 10 seconds at 18 in the second campaign. The card's own spot
    // is set at 16, so it belongs between them.
    program(a, addFile(a, "a", 20), breakAt(8, 0), at(2011, 12, 5), 14);
    const qint64 b = addCampaign("Club B", {{"fldOccupation", 2}});
    program(b, addFile(b, "b", 10), breakAt(8, 0), at(2011, 12, 5), 18);
    frmSpots_SpotCard* card =
        open({{"fldBroadcastBasis", kBasisByDates}, {"fldExpires", at(2011, 12, 7, 23, 59)}});
    const int eight = rowOf(card, "08:00");
    // Switched off, a cell action shows nothing.
    card->chkAutoPreviewBreaks->setChecked(false);
    click(card, eight, 2, 16);
    EXPECT_TRUE(card->PreviewList.isEmpty());
    EXPECT_TRUE(card->grdBreaks->isHidden());
    click(card, eight, 2, 16);  // cleared again
    card->chkAutoPreviewBreaks->setChecked(true);
    EXPECT_FALSE(card->grdBreaks->isHidden());

    // The unsaved campaign sits at its cell's priority between the two of one activity.
    GenProperties.SpotsBreakWarning = 100;
    GenProperties.SpotsBreakDefCatWarning = 100;
    click(card, eight, 2, 16);
    EXPECT_EQ(
        titles(card->PreviewList),
        QStringList({"(14) Club A(a) 20sec", "Programmed(alias) 30sec", "(18) Club B(b) 10sec"}));
    // The two spots of one activity are kept apart by the card's own spot, so they are marked as a
    // possible clash and not as a real one. The card's campaign itself is shown as "ACTIVE".
    EXPECT_EQ(card->previewStyle(1), "CONFLICTREADY");
    EXPECT_EQ(card->previewStyle(2), "ACTIVE");
    EXPECT_EQ(card->previewStyle(3), "CONFLICTREADY");
    const QString unsaved = card->lblSpotsPacket->text();
    const QStringList lines = unsaved.split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Monday 05/12/2011");
    EXPECT_EQ(lines[1], "<capExactPlayTime>: 08:00:00");
    EXPECT_EQ(beeps, 0);
    card->lblDaysHoursBroadcasted->click();
    picture(card, "frmSpots_SpotCard_Preview");

    // Saved, the campaign is taken out and put back in: the same lengths; they are the break's.
    ASSERT_TRUE(card->SaveProgram());
    const auto saved = assemble(breakAt(8, 0), at(2011, 12, 5, 7, 0), true, true);
    ASSERT_EQ(saved.list.recordCount(), 3);
    card->ShowBreakInBox();
    EXPECT_EQ(card->lblSpotsPacket->text(), unsaved);
    EXPECT_EQ(lines[2], "<Duration>: " + StringManipulation::SecondsToText(saved.tail));
    EXPECT_EQ(lines[3], "<lblCommercialsDuration>: " +
                            StringManipulation::SecondsToText(saved.defaultLength));
    // 20 + 30 + 10 seconds. This sum is exactly one minute, which the limits below make use of.
    EXPECT_EQ(saved.defaultLength, 60);

    // The limits: at them nothing, over them a beep and a red list.
    struct Limit {
        qint16 tailMinutes;
        qint16 defaultMinutes;
        int beeps;
        QColor background;
    };
    // Rounded up to whole minutes, this limit is not below the length, and one minute less always
    // is.
    const int tailMinutes = int(std::ceil(saved.tail / 60));
    // In the first case the default category's limit is 1 minute against exactly 60 seconds:
    // reaching a limit is not yet passing it. In the second both limits are passed, and a single
    // beep is expected for the two.
    const Limit limits[] = {{qint16(tailMinutes), 1, 0, Qt::white},
                            {qint16(tailMinutes - 1), 0, 1, Qt::red}};
    for (const Limit& l : limits) {
        GenProperties.SpotsBreakWarning = l.tailMinutes;
        GenProperties.SpotsBreakDefCatWarning = l.defaultMinutes;
        beeps = 0;
        card->ShowBreakInBox();
        EXPECT_EQ(beeps, l.beeps) << l.tailMinutes;
        EXPECT_EQ(card->grdBreaks->view()->viewport()->palette().color(QPalette::Base),
                  l.background);
    }

    // Cleared on the card, the saved campaign leaves the preview: the clash shows.
    click(card, eight, 2, 16);
    EXPECT_EQ(titles(card->PreviewList),
              QStringList({"(14) Club A(a) 20sec", "(18) Club B(b) 10sec"}));
    EXPECT_EQ(card->previewStyle(1), "CONFLICTREADY");
    // With nothing between them the two spots of one activity are neighbours, and the second one
    // is marked as the clash. The length falls to 20 + 10 = 30 seconds.
    EXPECT_EQ(card->previewStyle(2), "CONFLICT");
    EXPECT_TRUE(card->lblSpotsPacket->text().endsWith("<lblCommercialsDuration>: 30sec"));

    // A second request while one runs is passed over.
    card->PreviewBusy = true;
    click(card, eight, 2, 16);
    EXPECT_EQ(card->PreviewList.recordCount(), 2);
    card->PreviewBusy = false;
    frmSpots_SpotCard::setBeeper({});
}

TEST_F(SpotProgramming, WeeklyPreviewTakesTheComingWeekday) {
    FixedClock clock(2011, 12, 7, 10, 0);  // a Wednesday
    const qint64 other = addCampaign("Sunday Show");
    // Programmed by date for Sunday 11 December alone, so it can show up in the preview of that
    // one day.
    program(other, addFile(other, "s", 20), breakAt(8, 0), at(2011, 12, 11), 14);
    frmSpots_SpotCard* card = open({{"fldExpires", at(2011, 12, 25, 23, 59)}});
    card->chkAutoPreviewBreaks->setChecked(true);
    const int eight = rowOf(card, "08:00");
    // A weekly cell has no date, so the preview takes the next such weekday from now: from
    // Wednesday the 7th, Sunday is the 11th and Saturday the 10th.
    click(card, eight, 8, 16);  // Sunday
    EXPECT_EQ(titles(card->PreviewList),
              QStringList({"(14) Sunday Show(s) 20sec", "Programmed(alias) 30sec"}));
    EXPECT_TRUE(card->lblSpotsPacket->text().startsWith("Sunday 11/12/2011\r\n"));
    click(card, eight, 7, 16);  // Saturday: the other campaign is not there
    EXPECT_EQ(titles(card->PreviewList), QStringList({"Programmed(alias) 30sec"}));
}

}  // namespace brivon::test
