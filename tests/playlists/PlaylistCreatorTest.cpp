// The automatic creator on the demo station as scripts/make-demo lays it out (its clock of ten
// positions, its rules and forty songs): an hour made from the clock with its result lines and
// one planned broadcast per placed song, the problem limit, the length and start inputs, and
// another playlist programmed later.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include "PlaylistFixture.h"
#include "data/Connections.h"
#include "platform/DateFormat.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/PlaylistRows.h"
#include "scheduling/Scheduler.h"
#include "support/DemoStation.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

OleDate at(int y, int mo, int d, int h = 0, int mi = 0) { return OleDate::fromParts(y, mo, d, h, mi); }

QString startText(OleDate when) {
    return DateFormat::format(when, "Short Date") + " " + DateFormat::format(when, "Short Time");
}

class PlaylistCreatorTest : public test::PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        for (const char* key : {"lblPosition", "msgSongsOK", "msgNeedMoreSongs", "RandomSelection",
                                "msgNoSongsAvailableDueToRestrictions", "msgTrackNotFound", "msgNoSongsPlay",
                                "Warning", "Problems", "TooManyProblemsAborting", "lblRunningOutOfSongs",
                                "msgCannotMakeAutoPlaylist", "msgClearPlaylist"})
            LanguageDictionary::instance().add(key, bracket(key));
        Scheduler::resetState();
        layOutDemo();
    }

    void layOutDemo() {
        MainConnection().close();
        QString error;
        ASSERT_TRUE(test::LayOutDemoStation(mainDatabasePath(m_folder.path()), m_folder.path(),
                                            QStringLiteral(BRIVON_MAKE_DEMO), QStringLiteral(BRIVON_DEMO_ROWS),
                                            &error))
            << error.toStdString();
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(m_folder.path()), uiConnectionOptions()))
            << MainConnection().lastError().toStdString();
        QFile local(m_folder.file("Databases/LocalProperties.dat"));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        ASSERT_TRUE(readRecord(local.readAll(), LocalProperties).complete());
        exec("DELETE FROM Playlists_DateTimes");
        m_demoClock = db::scalar(db(), "SELECT ClockID FROM Clocks_Names WHERE ClockTitle = 'Demo Clock'")
                          ->toLongLong();
    }

    // A clock of its own: one entry per rule.
    qint64 addClock(const QString& title, const QStringList& rules) {
        const qint64 clock = insert("Clocks_Names", {{"ClockTitle", title}, {"Comments", ""}, {"ClockPlaysEvents", 0}});
        int position = 0;
        for (const QString& rule : rules) {
            const int type = rule.startsWith("JC") ? 1 : rule.startsWith("SC") ? 3 : 4;
            insert("Clocks_Schedule", {{"fldClockRefNumber", clock},
                                       {"fldPosition", ++position},
                                       {"fldEntryType", type},
                                       {"fldFilterString", rule}});
        }
        return clock;
    }
    QString demoRule(int position) {
        return db::scalar(db(), "SELECT fldFilterString FROM Clocks_Schedule WHERE fldClockRefNumber = :c "
                                "AND fldPosition = :p",
                          {{":c", m_demoClock}, {":p", position}})
            ->toString();
    }

    // Opens a new playlist and sets the creator's page up; the clock by its title.
    frmPlaylists_Editor* creatorOn(qint64 playlist, const QString& clock, OleDate start, const QString& hours) {
        auto* e = editor();
        EXPECT_TRUE(e->GetPlaylist(double(playlist), true));
        e->SwitchTo("CREATOR");
        e->cboClocks->setCurrentIndex(e->cboClocks->findText(clock));
        e->txtAutoPlaylistStart->setText(startText(start));
        e->txtAutoPlaylistDuration->setText(hours);
        EXPECT_TRUE(e->cmdMakePlaylist->isEnabled());
        return e;
    }
    QStringList results() {
        QStringList out;
        for (int i = 0; i < editor()->lstPlaylistSelectionResults->count(); ++i)
            out << editor()->lstPlaylistSelectionResults->item(i)->text();
        return out;
    }
    // The results lines cut to their row number and outcome.
    QStringList outcomes() {
        QStringList out;
        for (const QString& line : results()) out << line.section(" - ", 0, 1);
        return out;
    }
    QStringList playTimes(qint64 playlist) {
        QStringList out;
        db::Query q(db(), "SELECT fldDateTime FROM Playlists_DateTimes WHERE OrigAUID = :p ORDER BY AUID");
        q.exec({{":p", playlist}});
        while (q.next()) out << startText(q.date("fldDateTime"));
        return out;
    }

    qint64 m_demoClock = 0;
};

TEST_F(PlaylistCreatorTest, AnHourFromTheDemoClockWithOnePlannedBroadcastPerSong) {
    test::FixedClock clock(2026, 12, 17, 9, 0);
    const OleDate start = at(2026, 12, 18, 10, 0);
    const qint64 p = addPlaylist("Auto Hour");
    addItem(p, 1, 1, db::scalar(db(), "SELECT MIN(AUID) FROM snDatabase")->toLongLong());
    exec("INSERT INTO snMusicBroadcasts (SongID, fldDateTime, fldPlaylistID) VALUES (1, 46000, :p)", {{":p", p}});
    insert("Playlists_DateTimes", {{"OrigAUID", p}, {"fldDateTime", at(2026, 12, 18, 6, 0).value()}});
    // Sweepers placed in a playlist keep their selected mark: enough of them for an hour.
    for (int i = 0; i < 20; ++i)
        exec("INSERT INTO Elements_List (fldElementType, fldTitle, fldAuthor, fldFilename, fldStartPOS, "
             "fldIntroPos, fldMixPos, fldDuration, fldVolume, fldStatus, fldGenCategory) SELECT "
             "fldElementType, fldTitle || :n, fldAuthor, fldFilename, fldStartPOS, fldIntroPos, fldMixPos, "
             "fldDuration, fldVolume, fldStatus, fldGenCategory FROM Elements_List WHERE fldTitle = 'Nonstop'",
             {{":n", QString::number(i)}});
    auto* e = creatorOn(p, "Demo Clock", start, "1");
    ASSERT_EQ(e->itemCount(), 1);

    e->cmdMakePlaylist->click();
    // The demo's categories hold fewer songs than a selection likes: said once.
    EXPECT_EQ(m_messages, (QStringList{"<MustClearExistingPlaylist>", "<lblRunningOutOfSongs>"}));
    const int n = e->itemCount();
    ASSERT_GT(n, 20);
    // At least the hour asked, and the last placement is what passed it.
    EXPECT_GE(e->TotalTime, 3600);
    EXPECT_LT(e->TotalTime - (e->PlaylistDecks.number(MixPos, n) - e->PlaylistDecks.number(StartPos, n)), 3600);
    EXPECT_EQ(e->timeText(1), "10:00:00");

    // One line per placed element, row numbers in order; no problems on the demo's clock.
    const QStringList lines = results();
    ASSERT_EQ(lines.size(), n) << lines.join("\n").toStdString() << "\n" << takeErrors().join("\n").toStdString();
    for (int r = 1; r <= n; ++r) {
        const QString head = QString("%1 - ").arg(r, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(lines[r - 1].startsWith(head + "OK - ") || lines[r - 1].startsWith(head + "<Warning> - "))
            << lines[r - 1].toStdString();
        EXPECT_TRUE(lines[r - 1].contains("<lblPosition>")) << lines[r - 1].toStdString();
    }
    EXPECT_EQ(e->lstPlaylistSelectionResults->currentRow(), n - 1);

    // The clock's kinds in order (it wraps every ten positions), the sweeper with its placement.
    const int kinds[] = {1, 1, 1, 2, 1, 6, 1, 1, 2, 1};
    QList<qint64> songs;
    for (int r = 1; r <= n; ++r) {
        const qint32 kind = e->PlaylistDecks.whole(ItemKind, r);
        EXPECT_EQ(kind, kinds[(r - 1) % 10]) << r;
        if (kind == 1) songs << e->PlaylistDecks.whole(ItemAUID, r);
        if (kind == 6) {
            EXPECT_EQ(e->PlaylistDecks.number(SweeperPlace, r), -3) << r;
        }
    }
    // The old rows and their planned broadcasts went; each placed song has its planned row, at
    // the running play time (the sweepers add nothing to it), and is blocked for playlists.
    QList<qint64> planned;
    QList<double> plannedAt;
    db::Query q(db(), "SELECT SongID, fldDateTime FROM snMusicBroadcasts WHERE fldPlaylistID = :p ORDER BY fldDateTime");
    ASSERT_TRUE(q.exec({{":p", p}}));
    while (q.next()) {
        planned << q.integer("SongID");
        plannedAt << q.number("fldDateTime");
    }
    EXPECT_EQ(planned, songs);
    ASSERT_FALSE(plannedAt.isEmpty());
    EXPECT_DOUBLE_EQ(plannedAt[0], start.value());
    double running = start.value();
    int song = 0;
    for (int r = 1; r <= n; ++r) {
        const qint32 kind = e->PlaylistDecks.whole(ItemKind, r);
        if (kind == 1) {
            EXPECT_NEAR(plannedAt[song++], running, 1e-6) << r;
        }
        if (kind != 6 && kind != 8) running = OleDate(running).addSeconds(std::nearbyint(e->PlaylistDecks.number(Duration, r))).value();
    }
    for (qint64 s : songs)
        EXPECT_GT(db::scalar(db(), "SELECT fldPLNextAvailable FROM snDatabase WHERE AUID = :s", {{":s", s}})->toDouble(),
                  start.value())
            << s;

    // Its play times are the start alone, chosen; nothing is saved yet.
    EXPECT_EQ(playTimes(p), QStringList{startText(start)});
    EXPECT_EQ(e->cboStartPlaylistSelection->currentIndex(), 1);
    EXPECT_EQ(e->lstDatesTimes->count(), 1);
    EXPECT_TRUE(e->PlaylistChanged);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlists_Data WHERE fldPlaylistAUID = :p", {{":p", p}}), 1);
    EXPECT_TRUE(takeErrors().isEmpty()) << takeErrors().join("\n").toStdString();
}

TEST_F(PlaylistCreatorTest, TheEleventhProblemEndsTheRunAndProblemsUseNoRow) {
    // Ten positions that find nothing and one song position: the ten problems do not end the
    // run, the song takes row 1, and the next problem is the eleventh.
    QStringList rules(10, "JC=987654");
    rules << demoRule(1);
    addClock("Gaps", rules);
    const qint64 p = addPlaylist("Gaps");
    auto* e = creatorOn(p, "Gaps", at(2026, 12, 18, 10, 0), "1");
    e->cmdMakePlaylist->click();
    QStringList expected(10, "001 - <Problems>");
    expected << "001 - <Warning>" << "002 - <Problems>" << "<TooManyProblemsAborting>";
    EXPECT_EQ(outcomes(), expected);
    EXPECT_EQ(e->itemCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldPlaylistID = :p", {{":p", p}}), 1);
    EXPECT_EQ(m_messages, QStringList{"<lblRunningOutOfSongs>"});

    // A second run keeps the earlier lines above its own.
    m_messages.clear();
    e->cmdMakePlaylist->click();
    EXPECT_EQ(results().size(), 26);
    EXPECT_EQ(m_messages, (QStringList{"<MustClearExistingPlaylist>", "<lblRunningOutOfSongs>"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE fldPlaylistID = :p", {{":p", p}}), 1);
}

TEST_F(PlaylistCreatorTest, LengthStartAndLaterPlaylists) {
    const OleDate start = at(2026, 12, 18, 10, 0);
    const qint64 p = addPlaylist("Inputs");
    addClock("Jingles", {demoRule(4)});
    auto* e = creatorOn(p, "Demo Clock", start, "0.05abc");  // 180 seconds

    // The button follows the start text and the clock.
    e->txtAutoPlaylistStart->setText("next tuesday-ish");
    EXPECT_FALSE(e->cmdMakePlaylist->isEnabled());
    e->txtAutoPlaylistStart->setText(startText(start));
    EXPECT_TRUE(e->cmdMakePlaylist->isEnabled());
    e->cboClocks->setCurrentIndex(0);
    EXPECT_FALSE(e->cmdMakePlaylist->isEnabled());
    e->cboClocks->setCurrentIndex(e->cboClocks->findText("Demo Clock"));
    EXPECT_EQ(e->cboClocks->itemText(0), "<PleaseSelect>");

    // The spin button writes its hours into the text.
    e->updAutoPlaylistDuration->setValue(3);
    EXPECT_EQ(e->txtAutoPlaylistDuration->text(), "3");
    e->txtAutoPlaylistDuration->setText("0.05abc");

    e->cmdMakePlaylist->click();
    const int n = e->itemCount();
    ASSERT_GT(n, 0);
    EXPECT_GE(e->TotalTime, 180);
    EXPECT_LT(e->TotalTime - (e->PlaylistDecks.number(MixPos, n) - e->PlaylistDecks.number(StartPos, n)), 180);

    // A length that is no number: nothing is placed, the play time is still the start, and the
    // jingle that pass selected is free again.
    e->cboClocks->setCurrentIndex(e->cboClocks->findText("Jingles"));
    e->txtAutoPlaylistDuration->setText("abc");
    exec("UPDATE Elements_List SET fldAlreadySelected = 0");
    const int lines = results().size();
    e->cmdMakePlaylist->click();
    EXPECT_EQ(e->itemCount(), 0);
    EXPECT_EQ(playTimes(p), QStringList{startText(start)});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldAlreadySelected <> 0"), 0);
    EXPECT_EQ(results().size(), lines) << "the unplaced pass adds no line";

    // Another playlist planned a minute after the start blocks the run and is named; nothing
    // changes. One planned exactly at the start does not block.
    const qint64 other = addPlaylist("Later Show");
    exec("UPDATE Playlists_Titles SET fldTotalTime = '00:10:00' WHERE AUID = :o", {{":o", other}});
    insert("Playlists_DateTimes", {{"OrigAUID", other}, {"fldDateTime", at(2026, 12, 18, 10, 1).value()}});
    e->cboClocks->setCurrentIndex(e->cboClocks->findText("Demo Clock"));
    e->txtAutoPlaylistDuration->setText("1");
    m_messages.clear();
    e->cmdMakePlaylist->click();
    ASSERT_EQ(m_messages.size(), 1);  // the playlist is empty: no clearing question
    EXPECT_TRUE(m_messages[0].startsWith("<msgCannotMakeAutoPlaylist>\r\n")) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains(" - Later Show - (00:10:00)")) << m_messages[0].toStdString();
    EXPECT_EQ(e->itemCount(), 0);
    EXPECT_EQ(playTimes(p), QStringList{startText(start)});
    exec("UPDATE Playlists_DateTimes SET fldDateTime = :t WHERE OrigAUID = :o", {{":t", start.value()}, {":o", other}});
    m_messages.clear();
    e->cmdMakePlaylist->click();
    EXPECT_FALSE(m_messages.join("|").contains("msgCannotMakeAutoPlaylist"));
    EXPECT_GT(e->itemCount(), 0);
    m_messages.clear();

    // Answering No to clearing leaves the playlist and its play times as they are.
    const int before = e->itemCount();
    m_answer = kMsgNo;
    e->txtAutoPlaylistStart->setText(startText(at(2026, 12, 18, 8, 0)));
    e->cmdMakePlaylist->click();
    EXPECT_EQ(m_messages, QStringList{"<MustClearExistingPlaylist>"});
    EXPECT_EQ(e->itemCount(), before);
    EXPECT_EQ(playTimes(p), QStringList{startText(start)});
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(PlaylistCreatorTest, RunningOutOfSongsIsSaidOnce) {
    const qint64 solo = insert("snCat1", {{"fldMusicType", "Solo"}});
    exec("UPDATE snDatabase SET fldCat1a = :c WHERE fldTitle = 'Morning Line'", {{":c", solo}});
    addClock("Solo", {QString("TR!C1=%1").arg(solo)});
    const qint64 p = addPlaylist("Solo");
    auto* e = creatorOn(p, "Solo", at(2026, 12, 18, 10, 0), "0.05");
    e->cmdMakePlaylist->click();
    EXPECT_EQ(m_messages, QStringList{"<lblRunningOutOfSongs>"});
    const QStringList o = outcomes();
    ASSERT_GE(o.size(), 3) << results().join("\n").toStdString() << "\n" << takeErrors().join("\n").toStdString() << debugLog().right(3000).toStdString();
    for (int i = 0; i < o.size(); ++i) EXPECT_EQ(o[i], QString("%1 - <Warning>").arg(i + 1, 3, 10, QLatin1Char('0')));
}

}  // namespace
