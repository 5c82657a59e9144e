// The break editor offscreen on a copy of the shipped database: the running order with its
// diduzudovo block and blank marker, the editing commands, and saving the block back where the
// break assembly reads it.
#include <QApplication>

#include "audio/BASS_BrivonEngine.h"
#include "commercials/CommercialsFixture.h"
#include "commercials/frmSpots_EditBreaks.h"
#include "platform/sound/SoundEngine.h"

namespace brivon::test {

using namespace Commercials;

class EditBreaks : public CommercialsFixture {
protected:
    void SetUp() override {
        CommercialsFixture::SetUp();
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        MixerStream2 = MixerStream3 = MixerStream1;
        for (const char* key : {"PSSH", "msgDeleteSpotsFromDiduzudovo"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));
        exec("DELETE FROM Com_List");
    }
    void TearDown() override {
        CommercialsFixture::TearDown();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
    }
    // The running order as "position title" lines (the blank marker as "-1 <PSSH>").
    static QStringList decks(const frmSpots_EditBreaks* w) {
        QStringList out;
        for (int i = 1; i < w->BreakDecks.size() && w->BreakDecks[i][0].isValid(); ++i)
            out << QString::number(w->BreakDecks[i][0].toInt()) + u' ' +
                       w->BreakDecks[i][1].toString().section(QStringLiteral("\r\n"), 0, 0);
        return out;
    }
    qint64 diduzudovo(const QString& title, const QString& alias) {
        const qint64 c = addCampaign(title, {{"fldBroadcastBasis", kBasisDiduzudovo},
                                             {"fldStarts", at(1900, 1, 1)},
                                             {"fldExpires", at(2100, 1, 1)}});
        addFile(c, alias, 20);
        return c;
    }
    void byDates(const QString& title, qint64 breakId, int priority) {
        const qint64 c = addCampaign(title);
        program(c, addFile(c, title.left(1).toLower()), breakId, at(2011, 12, 5), priority);
    }
    static void chooseSpot(frmSpots_EditBreaks* w, const QString& title) {
        for (int r = 1; r <= w->grdSpots->rowCount(); ++r)
            if (w->grdSpots->value(r, 2).toString() == title) w->grdSpots->setCurrentPosition(r);
    }
    qint64 blockRows(qint64 breakId) {
        return count(
            "SELECT COUNT(*) FROM Com_ComTimes WHERE TimeRef = :t AND DateRef = :d AND "
            "PriorityRef = 17",
            {{"t", breakId}, {"d", at(2011, 12, 5).value()}});
    }
};

TEST_F(EditBreaks, BlankMarkerShowsWhereTheBlockStarts) {
    FixedClock clock(2011, 12, 5, 7, 0);
    byDates("Early", breakAt(9, 0), 14);
    byDates("Late", breakAt(9, 30), 18);
    frmSpots_EditBreaks* w = frmSpots_EditBreaks::instance();
    ASSERT_EQ(w->DiduzudovoPriority, 17);
    EXPECT_EQ(w->ViewDate, at(2011, 12, 5));
    struct Case {
        qint64 breakId;
        QStringList rows;
        int first;
    };
    const Case cases[] = {
        {breakAt(10, 0), {"-1 <PSSH>"}, 1},
        {breakAt(9, 0), {"14 Early", "-1 <PSSH>"}, 2},
        {breakAt(9, 30), {"-1 <PSSH>", "18 Late"}, 1},
    };
    for (const Case& c : cases) {
        w->selectBreak(static_cast<qint32>(c.breakId));
        EXPECT_EQ(decks(w), c.rows);
        EXPECT_EQ(w->FirstDeckForDiduZudovo, c.first);
        EXPECT_EQ(w->BreakDecks[c.first][0].toInt(), -1);
    }
    // A spot added to the empty block takes the marker's place; deleting it brings it back.
    w->selectBreak(static_cast<qint32>(breakAt(9, 0)));
    diduzudovo("Did A", "da");
    w->RunSQL();
    chooseSpot(w, "Did A");
    w->setEnterMode(0);
    w->cmdEnter_Click();
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Did A"}));
    EXPECT_TRUE(w->BreakChanged);
    w->grdPlaylist->setCurrentPosition(2);
    w->cmdDelete_Click();
    EXPECT_EQ(decks(w), QStringList({"14 Early", "-1 <PSSH>"}));
    // A locked row stays, with the message.
    w->grdPlaylist->setCurrentPosition(1);
    m_messages.clear();
    w->cmdDelete_Click();
    EXPECT_EQ(m_messages, QStringList({"<msgDeleteSpotsFromDiduzudovo>"}));
    EXPECT_EQ(decks(w).size(), 2);
}

TEST_F(EditBreaks, EditedBlockIsSavedWhereTheAssemblyReadsIt) {
    FixedClock clock(2011, 12, 5, 7, 0);
    const qint64 eight = breakAt(8, 0);
    byDates("Early", eight, 14);
    byDates("Late", eight, 18);
    diduzudovo("Did A", "da");
    diduzudovo("Did B", "db");
    const qint64 weekly = addCampaign("Weekly", {{"fldBroadcastBasis", kBasisWeekly}});
    program(weekly, addFile(weekly, "w"), eight, OleDate::fromParts(1900, 1, 2), 17);  // Monday
    diduzudovo("Elsewhere", "x");
    exec("UPDATE Com_List SET fldStatus = 0 WHERE fldTitle = 'Elsewhere'");
    frmSpots_EditBreaks* w = frmSpots_EditBreaks::instance();
    w->selectBreak(static_cast<qint32>(eight));
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Weekly", "18 Late"}));
    EXPECT_EQ(w->FirstDeckForDiduZudovo, 2);
    // Only active diduzudovo files are offered.
    w->txtSearch->setText("did*");
    w->RunSQL();
    EXPECT_EQ(w->grdSpots->rowCount(), 2);
    EXPECT_EQ(w->lblRecordCount->text().left(2), "2 ");
    // Add goes to the end of the block, pushing the locked row down; Insert lands above the
    // selected row; Move Up swaps inside the block.
    chooseSpot(w, "Did A");
    w->setEnterMode(0);
    w->cmdEnter_Click();
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Weekly", "17 Did A", "18 Late"}));
    chooseSpot(w, "Did B");
    w->setEnterMode(2);
    // The mode in use shows in its button's face.
    for (const auto& [button, shown] :
         {std::pair{w->cmdAdd, QColor(0, 128, 0)}, std::pair{w->cmdReplace, QColor(0, 128, 0)},
          std::pair{w->cmdInsert, QColor(0, 192, 0)}})
        EXPECT_EQ(button->backColor(), shown) << button->objectName().toStdString();
    w->grdPlaylist->setCurrentPosition(3);
    w->cmdEnter_Click();
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Weekly", "17 Did B", "17 Did A", "18 Late"}));
    w->grdPlaylist->setCurrentPosition(1);  // above the block: refused
    w->cmdEnter_Click();
    EXPECT_EQ(decks(w).size(), 5);
    w->grdPlaylist->setCurrentPosition(4);
    w->cmdMoveUp_Click();
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Weekly", "17 Did A", "17 Did B", "18 Late"}));
    if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty()) {
        w->show();
        QApplication::processEvents();
        w->grab().save(dir + "/frmSpots_EditBreaks.png");
    }
    w->grdPlaylist->setCurrentPosition(2);
    w->cmdMoveUp_Click();  // the block's first row: nothing
    EXPECT_EQ(w->BreakDecks[2][1].toString().left(6), "Weekly");

    // Saved: the two date rows numbered in order, the weekly row left where it is stored.
    ASSERT_TRUE(w->SaveCurrentBreak());
    EXPECT_FALSE(w->BreakChanged);
    EXPECT_EQ(blockRows(eight), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c", {{"c", weekly}}), 1);
    db::Query q(db(),
                "SELECT l.fldTitle, t.fldDiduzudovoPriority FROM Com_ComTimes t JOIN Com_List l ON "
                "l.AUID = t.ComID WHERE t.TimeRef = :t AND t.DateRef = :d AND t.PriorityRef = 17 "
                "ORDER BY t.fldDiduzudovoPriority");
    ASSERT_TRUE(q.exec({{"t", eight}, {"d", at(2011, 12, 5).value()}}));
    QStringList stored;
    while (q.next()) stored << q.text("fldTitle") + "=" + q.text("fldDiduzudovoPriority");
    EXPECT_EQ(stored, QStringList({"Did A=1", "Did B=2"}));
    const auto aired = assemble(eight, at(2011, 12, 5, 7, 0));
    EXPECT_EQ(titles(aired.list), QStringList({"Early", "Weekly", "Did A", "Did B", "Late"}));
    // Loaded again, the editor shows what it saved; nothing changed, nothing is written.
    w->selectBreak(static_cast<qint32>(eight));
    EXPECT_EQ(decks(w), QStringList({"14 Early", "17 Weekly", "17 Did A", "17 Did B", "18 Late"}));
    exec("DELETE FROM Com_ComTimes WHERE fldDiduzudovoPriority = 2 AND PriorityRef = 17");
    ASSERT_TRUE(w->SaveCurrentBreak());
    EXPECT_EQ(blockRows(eight), 1);

    // A failed save changes nothing, is reported and stays pending.
    w->grdPlaylist->setCurrentPosition(3);
    w->cmdMoveDown_Click();
    ASSERT_TRUE(w->BreakChanged);
    exec(
        "CREATE TEMP TRIGGER fail_times BEFORE INSERT ON Com_ComTimes BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END");
    EXPECT_FALSE(w->SaveCurrentBreak());
    exec("DROP TRIGGER fail_times");
    EXPECT_TRUE(w->BreakChanged);
    EXPECT_EQ(blockRows(eight), 1);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("in frmSpots_EditBreaks.SaveCurrentBreak "));
    // Moving to another date saves first.
    w->setViewDate(at(2011, 12, 6));
    EXPECT_EQ(blockRows(eight), 2);
    EXPECT_EQ(w->ViewDate, at(2011, 12, 6));
}

}  // namespace brivon::test
