// The break assembly and the spot lookups on a copy of the shipped database.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "commercials/CommercialsFixture.h"
#include "data/DatabaseRetrieval.h"
#include "platform/DateDiff.h"
#include "platform/db/Connection.h"

namespace brivon::test {

using namespace SPOTS_DataModule;
using namespace Commercials;

class SpotsDataModule : public CommercialsFixture {
protected:
    // An on-air assembly, and how many times the studio's connection waited meanwhile for another
    // connection's lock (each wait is counted and given up at once).
    std::pair<Assembly, int> assembleCountingLockWaits(qint64 breakId, OleDate day) {
        int waits = 0;
        sqlite3_busy_handler(
            db().handle(),
            [](void* count, int) -> int {
                ++*static_cast<int*>(count);
                return 0;
            },
            &waits);
        Assembly a = assemble(breakId, day, false, false, OleDate(1.5), false);
        static const int kUiWaitMs = uiConnectionOptions().busyTimeoutMs;
        db::waitForLocks(db().handle(), &kUiWaitMs);
        return {a, waits};
    }
};

TEST_F(SpotsDataModule, WeeklyDatesStandForWeekdays) {
    // Monday 1 ... Sunday 7 -> 1900-01-02 ... 1900-01-08, and back; 1900-01-01 reads as Sunday.
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(weeklyDateRef(day), OleDate::fromParts(1900, 1, 1 + day)) << day;
        EXPECT_EQ(weekdayOfDateRef(weeklyDateRef(day)), day) << day;
    }
    EXPECT_EQ(weekdayOfDateRef(OleDate::fromParts(1900, 1, 1)), 7);
    EXPECT_EQ(mondayFirstWeekday(at(2011, 12, 5)), 1);   // a Monday
    EXPECT_EQ(mondayFirstWeekday(at(2011, 12, 11)), 7);  // a Sunday
    EXPECT_TRUE(isNeverExpiry(kNeverDate));
    EXPECT_TRUE(isNeverExpiry(73051));
    EXPECT_FALSE(isNeverExpiry(73050.99));
}

TEST_F(SpotsDataModule, WeeklyRowsOnTheirWeekdayInsideValidity) {
    const qint64 b = breakAt(8, 0);
    const qint64 monday = addCampaign("Monday", {{"fldBroadcastBasis", kBasisWeekly}});
    program(monday, addFile(monday, "mon"), b, weeklyDateRef(1), 14);
    const qint64 sunday = addCampaign("Sunday", {{"fldBroadcastBasis", kBasisWeekly}});
    const qint64 sundayFile = addFile(sunday, "sun");
    program(sunday, sundayFile, b, weeklyDateRef(7), 14);  // 1900-01-08
    const qint64 older = addCampaign("Older Sunday", {{"fldBroadcastBasis", kBasisWeekly}});
    program(older, addFile(older, "old"), b, OleDate::fromParts(1900, 1, 1), 16);

    struct Case {
        OleDate day;
        QStringList expected;
    };
    const Case cases[] = {
        {at(2011, 12, 5, 8, 0), {"Monday"}},
        {at(2011, 12, 12, 7, 59), {"Monday"}},
        {at(2011, 12, 26), {"Monday"}},
        {at(2011, 12, 6, 8, 0), {}},   // Tuesday
        {at(2011, 11, 28, 8, 0), {}},  // a Monday before the start
        {at(2012, 1, 2, 8, 0), {}},    // a Monday after the expiry
        {at(2011, 12, 11, 8, 0), {"Sunday", "Older Sunday"}},
        {at(2011, 12, 10, 8, 0), {}},  // Saturday
    };
    for (const Case& c : cases) {
        const Assembly a = assemble(b, c.day);
        EXPECT_EQ(titles(a.list), c.expected) << c.day.date().toString().toStdString();
    }
    // Another break of the same day holds nothing.
    EXPECT_TRUE(assemble(breakAt(8, 30), at(2011, 12, 5)).list.isEmpty());
}

TEST_F(SpotsDataModule, ByDatesRowsOfTheDayAndOnlyActiveCampaigns) {
    const qint64 b = breakAt(12, 0);
    struct Case {
        const char* title;
        int status;
        int basis;
        OleDate dateRef;
        bool found;
    };
    // Asked for 2011-12-07; the campaigns are valid through December 2011.
    const Case cases[] = {
        {"active", kStatusActive, kBasisByDates, at(2011, 12, 7), true},
        {"outside validity", kStatusActive, kBasisByDates, at(2011, 12, 7), true},
        {"diduzudovo", kStatusActive, kBasisDiduzudovo, at(2011, 12, 7), true},
        {"other day", kStatusActive, kBasisByDates, at(2011, 12, 8), false},
        {"disabled", kStatusDisabled, kBasisByDates, at(2011, 12, 7), false},
        {"draft", kStatusDraft, kBasisByDates, at(2011, 12, 7), false},
        {"outdated", kStatusOutdated, kBasisByDates, at(2011, 12, 7), false},
        {"weekly row as a date", kStatusActive, kBasisWeekly, at(2011, 12, 7), false},
    };
    QStringList expected;
    for (const Case& c : cases) {
        db::Fields extra = {{"fldStatus", c.status}, {"fldBroadcastBasis", c.basis}};
        if (QString(c.title) == "outside validity") {
            extra << db::Field("fldStarts", at(2012, 1, 1))
                  << db::Field("fldExpires", at(2012, 2, 1));
        }
        const qint64 id = addCampaign(c.title, extra);
        program(id, addFile(id, c.title), b, c.dateRef, 14);
        if (c.found) expected << c.title;
    }
    const Assembly a = assemble(b, at(2011, 12, 7, 11, 58));
    EXPECT_EQ(titles(a.list), expected);
}

TEST_F(SpotsDataModule, OptionalPositionsNeedADefaultCategorySpot) {
    exec("UPDATE Com_Priorities SET fldHourID = 3 WHERE fldPriority = 8");
    const qint64 b = breakAt(9, 0);
    const qint64 stationId = addCampaign("Station ID", {{"fldCategory", 3}});
    program(stationId, addFile(stationId, "id"), b, at(2011, 12, 7), 8);
    const qint64 trailer = addCampaign("Trailer", {{"fldCategory", 4}});
    program(trailer, addFile(trailer, "tr"), b, at(2011, 12, 7), 10);

    EXPECT_EQ(titles(assemble(b, at(2011, 12, 7)).list), QStringList({"Trailer"}));

    const qint64 spot = addCampaign("Commercial", {{"fldCategory", 1}});
    program(spot, addFile(spot, "c"), b, at(2011, 12, 7), 14);
    EXPECT_EQ(titles(assemble(b, at(2011, 12, 7)).list),
              QStringList({"Station ID", "Trailer", "Commercial"}));
    EXPECT_TRUE(ThisIsOptional(8));
    EXPECT_FALSE(ThisIsOptional(10));
    EXPECT_FALSE(ThisIsOptional(500));
}

TEST_F(SpotsDataModule, PlayOrderByPriorityModeAndImportedOrder) {
    const qint64 b = breakAt(10, 0);
    const OleDate day = at(2011, 12, 7);
    // Priority 14: a campaign in turn added before one with a specific file.
    const qint64 inTurn = addCampaign("in turn", {{"fldOrder", kOrderInTurn}});
    program(inTurn, addFile(inTurn, "t1"), b, day, 14);
    addFile(inTurn, "t2");
    const qint64 specific = addCampaign("specific");
    program(specific, addFile(specific, "s"), b, day, 14);
    // The diduzudovo position keeps the imported order, whatever the campaigns' own modes.
    for (int order : {3, 1, 2}) {
        const QString title = QStringLiteral("imported %1").arg(order);
        const qint64 id = addCampaign(
            title, {{"fldBroadcastBasis", kBasisDiduzudovo}, {"fldOrder", kOrderRandom}});
        program(id, addFile(id, title), b, day, 17, order);
    }
    const qint64 early = addCampaign("time sponsor");
    program(early, addFile(early, "ts"), b, day, 6);

    const QStringList imported = {"imported 1", "imported 2", "imported 3"};
    setSpotsValue("DifferentSpotsIfRandom", "0");
    for (bool skip : {true, false}) {
        const Assembly a = assemble(b, day, skip, true);
        EXPECT_EQ(titles(a.list),
                  QStringList({"(06) time sponsor", "(14) specific", "(14) in turn",
                               "(17) imported 1", "(17) imported 2", "(17) imported 3"}))
            << skip;
    }

    // Shuffled on air: priority 14 varies between calls, the imported block never does.
    setSpotsValue("DifferentSpotsIfRandom", "1");
    for (int i = 0; i < 6; ++i) {
        const qint64 id = addCampaign(QStringLiteral("extra %1").arg(i));
        program(id, addFile(id, "x"), b, day, 14);
    }
    QSet<QString> orders;
    for (int call = 0; call < 20; ++call) {
        const Assembly a = assemble(b, day, false);
        const QStringList t = titles(a.list);
        ASSERT_EQ(t.size(), 12);
        EXPECT_EQ(t.first(), "time sponsor");
        EXPECT_EQ(t.mid(9), imported);
        orders.insert(t.mid(1, 8).join('|'));
        for (const BreakRow& r : a.list)
            if (r.fldFilePriority == 14) {
                EXPECT_TRUE(r.fldOrder >= 0 && r.fldOrder < 200);
            }
    }
    EXPECT_GT(orders.size(), 1);
    // Previews never shuffle.
    const QStringList preview = titles(assemble(b, day, true).list);
    EXPECT_EQ(preview.at(1), "specific");
    EXPECT_EQ(preview.at(8), "in turn");
}

TEST_F(SpotsDataModule, FilesInTurnAdvanceOnAirOnly) {
    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    const qint64 c = addCampaign("rotating", {{"fldOrder", kOrderInTurn}});
    const qint64 f0 = addFile(c, "first", 20.6);
    const qint64 f1 = addFile(c, "second", 25.2);
    const qint64 f2 = addFile(c, "third", 30.9);
    program(c, f0, b, day, 14);
    auto stored = [&] {
        return db::scalar(db(), "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                          {{"c", c}})
            ->toLongLong();
    };
    // A preview keeps the programmed file and the stored position.
    Assembly preview = assemble(b, day, true);
    ASSERT_EQ(preview.list.recordCount(), 1);
    EXPECT_EQ(preview.list.at(0).fldFileID, f0);
    EXPECT_EQ(preview.list.at(0).fldFileDuration, 21);  // the stored length rounded
    EXPECT_EQ(stored(), 0);

    // On air, the stored position runs 0 -> 1 -> 2 -> 0 -> 1 and each insertion plays it.
    const struct {
        qint64 file;
        qint64 position;
        qint64 seconds;
    } expected[] = {{f1, 1, 25}, {f2, 2, 30}, {f0, 0, 20}, {f1, 1, 25}};
    for (const auto& e : expected) {
        const Assembly a = assemble(b, day, false);
        ASSERT_EQ(a.list.recordCount(), 1);
        EXPECT_EQ(a.list.at(0).fldFileID, e.file);
        EXPECT_EQ(a.list.at(0).fldFileDuration, e.seconds);  // the integer part when chosen
        EXPECT_EQ(stored(), e.position);
        EXPECT_EQ(assemble(b, day, true).list.at(0).fldFileID, f0);
        EXPECT_EQ(stored(), e.position);
    }
    EXPECT_TRUE(debugLog().contains("MUSTREPLACE: second >> second OK"));

    // Files deleted since: a stored position past the end starts again at the first file.
    exec("UPDATE Com_List SET fldLastBroatcastFile = 7 WHERE AUID = :c", {{"c", c}});
    EXPECT_EQ(assemble(b, day, false).list.at(0).fldFileID, f0);
    EXPECT_EQ(stored(), 0);
    exec("UPDATE Com_List SET fldLastBroatcastFile = 2 WHERE AUID = :c", {{"c", c}});
    exec("DELETE FROM Com_Files WHERE AUID = :f", {{"f", f2}});
    EXPECT_EQ(assemble(b, day, false).list.at(0).fldFileID, f0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The on-air assembly's rotations reach the other workstations as one write: a workstation
// reading while the break's write lands sees none of them, and one refused write drops them all
// while the air still gets the files chosen.
TEST_F(SpotsDataModule, BreakRotationsLandTogetherOrNotAtAll) {
    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    QList<qint64> campaigns, firstFiles, secondFiles;
    for (int i = 0; i < 4; ++i) {
        const qint64 c = addCampaign(QStringLiteral("rotating %1").arg(i),
                                     {{"fldOrder", i % 2 ? kOrderRandom : kOrderInTurn}});
        campaigns << c;
        firstFiles << addFile(c, QStringLiteral("c%1-a").arg(i));
        secondFiles << addFile(c, QStringLiteral("c%1-b").arg(i));
        program(c, firstFiles.last(), b, day, 2 + 4 * i);
    }
    const qint64 fixed = addCampaign("fixed");
    program(fixed, addFile(fixed, "fixed-a"), b, day, 20);

    // Another workstation on the same file.
    db::Connection other(QStringLiteral("other workstation"));
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()))) << other.lastError().toStdString();
    const auto positions = [&] {
        QList<qint64> out;
        for (qint64 c : campaigns)
            out << db::scalar(other, "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                              {{"c", c}})
                       ->toLongLong();
        return out;
    };
    const auto filesOf = [&](const BreakList& list) {
        QList<qint64> out;
        for (qint64 c : campaigns)
            for (const BreakRow& r : list)
                if (r.fldSpotID == c) out << r.fldFileID;
        return out;
    };
    // Position 0 stored: the files in turn go on to their second file, the random ones (the
    // switch on) must not play their first again.
    const QList<qint64> zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    ASSERT_EQ(positions(), zero);

    // The other workstation holds a read open, so the break's write cannot land: it has begun
    // (the studio is back in its event loop), the other still sees none of it, and once the
    // read ends it sees all of it.
    ASSERT_TRUE(other.exec("BEGIN"));
    ASSERT_EQ(positions(), zero);
    Assembly a = assemble(b, day, false, false, OleDate(1.5), false);
    EXPECT_EQ(filesOf(a.list), secondFiles);
    EXPECT_EQ(a.list.recordCount(), 5);
    QCoreApplication::processEvents();
    QThread::msleep(150);
    EXPECT_EQ(positions(), zero);
    ASSERT_TRUE(other.exec("COMMIT"));
    FinishRotations();
    EXPECT_EQ(positions(), one);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A write refused half-way (the second campaign, after the first one's write): the first's
    // is taken back, the later ones are not written, the failure is reported, and the air
    // still gets each campaign's next file.
    exec(QStringLiteral("CREATE TRIGGER refuse_rotation BEFORE UPDATE OF fldLastBroatcastFile "
                        "ON Com_List WHEN OLD.AUID = %1 BEGIN SELECT RAISE(ABORT, 'rotation "
                        "refused'); END")
             .arg(campaigns[1]));
    a = assemble(b, day, false);
    EXPECT_EQ(positions(), one);
    EXPECT_EQ(filesOf(a.list), firstFiles);
    EXPECT_EQ(a.list.recordCount(), 5);
    EXPECT_FALSE(db().inTransaction());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].startsWith("ERROR MIXING SPOTS PACKET ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("rotation refused")) << errors[0].toStdString();
    EXPECT_TRUE(debugLog().contains(QRegularExpression(
        ">>>>>> ERROR:[^\\r\\n]*rotation refused[^\\r\\n]* @  GetNextInternalSpot")));

    // Once the write goes through again, the rotation goes on from the stored positions.
    exec("DROP TRIGGER refuse_rotation");
    a = assemble(b, day, false);
    EXPECT_EQ(positions(), zero);
    EXPECT_EQ(filesOf(a.list), firstFiles);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A campaign another computer turned meanwhile is not overwritten: the break's writes are
    // dropped and reported, the other computer's position stays.
    a = assemble(b, day, false, false, OleDate(1.5), false);
    EXPECT_EQ(filesOf(a.list), secondFiles);
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE Com_List SET fldLastBroatcastFile = 5 WHERE "
                                          "AUID = %1")
                               .arg(campaigns[3])));
    FinishRotations();
    EXPECT_EQ(positions(), QList<qint64>({0, 0, 0, 5}));
    const QStringList turned = takeErrors();
    ASSERT_EQ(turned.size(), 1) << turned.join(" | ").toStdString();
    EXPECT_TRUE(turned[0].contains("changed by another computer")) << turned[0].toStdString();
}

// Another workstation holds the database for writing: the break comes at once, each campaign on
// its next file, without the studio's thread waiting for the other computer, and the positions
// land once the other computer lets go.
TEST_F(SpotsDataModule, BusyDatabaseStillGivesTheAirItsBreak) {
    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    QList<qint64> campaigns, secondFiles;
    for (int i = 0; i < 3; ++i) {
        const qint64 c =
            addCampaign(QStringLiteral("rotating %1").arg(i), {{"fldOrder", kOrderInTurn}});
        campaigns << c;
        program(c, addFile(c, QStringLiteral("c%1-a").arg(i)), b, day, 2 + 4 * i);
        secondFiles << addFile(c, QStringLiteral("c%1-b").arg(i));
    }
    db::Connection other(QStringLiteral("other workstation"));
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()))) << other.lastError().toStdString();
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));

    const auto [a, waits] = assembleCountingLockWaits(b, day);
    EXPECT_EQ(waits, 0);
    QList<qint64> played;
    for (qint64 c : campaigns)
        for (const BreakRow& r : a.list)
            if (r.fldSpotID == c) played << r.fldFileID;
    EXPECT_EQ(played, secondFiles);
    EXPECT_FALSE(db().inTransaction());
    ASSERT_TRUE(other.exec("COMMIT"));
    FinishRotations();
    for (qint64 c : campaigns)
        EXPECT_EQ(db::scalar(other, "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                             {{"c", c}})
                      ->toLongLong(),
                  1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Two breaks assembled in one pass of the studio's thread (no event loop between them): the
// first break's write waits until the thread is back in its loop, so it cannot hold the second
// break's reads out with its commit, and both land, in order, after. Another workstation reading
// the file makes a write that started sit at its commit, which refuses every new read meanwhile.
TEST_F(SpotsDataModule, TheNextBreakInTheSamePassReadsWithoutWaitingForTheLastOnesWrite) {
    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    const qint64 c = addCampaign("rotating", {{"fldOrder", kOrderInTurn}});
    const qint64 f0 = addFile(c, "first");
    const qint64 f1 = addFile(c, "second");
    const qint64 f2 = addFile(c, "third");
    program(c, f0, b, day, 14);
    // A break before, landed: the writer has its connection open, so it is quick to its commit.
    EXPECT_EQ(files(assemble(b, day, false).list), QList<qint64>{f1});
    db::Connection other(QStringLiteral("other workstation"));
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()))) << other.lastError().toStdString();
    ASSERT_TRUE(other.exec("BEGIN"));
    ASSERT_TRUE(db::scalar(other, "SELECT COUNT(*) FROM Com_List").has_value());

    const Assembly first = assemble(b, day, false, false, OleDate(1.5), false);
    const auto [second, waits] = assembleCountingLockWaits(b, day);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(files(first.list), QList<qint64>{f2});
    EXPECT_EQ(files(second.list), QList<qint64>{f0});
    const auto stored = [&] {
        return db::scalar(other, "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                          {{"c", c}})
            ->toLongLong();
    };
    EXPECT_EQ(stored(), 1);
    ASSERT_TRUE(other.exec("COMMIT"));
    // Neither write has started while the thread has not been back in its loop.
    QThread::msleep(200);
    EXPECT_EQ(stored(), 1);
    QCoreApplication::sendPostedEvents();
    FinishRotations();
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Campaigns of one file stay on it: the on-air break writes nothing to the file (another
// workstation sees no change of the database), unless the stored position is not yet the
// number 0.
TEST_F(SpotsDataModule, OneFileCampaignsCostTheBreakNoWrite) {
    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    const qint64 turn = addCampaign("in turn", {{"fldOrder", kOrderInTurn}});
    const qint64 turnFile = addFile(turn, "t");
    program(turn, turnFile, b, day, 2);
    const qint64 random = addCampaign("random", {{"fldOrder", kOrderRandom}});
    const qint64 randomFile = addFile(random, "r");
    program(random, randomFile, b, day, 6);

    db::Connection other(QStringLiteral("other workstation"));
    ASSERT_TRUE(other.open(mainDatabasePath(m_folder.path()))) << other.lastError().toStdString();
    const auto version = [&] { return db::scalar(other, "PRAGMA data_version")->toLongLong(); };
    const auto stored = [&](qint64 c) {
        return db::scalar(other, "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                          {{"c", c}})
            .value_or(QVariant(-1));
    };
    const qint64 before = version();
    const int changesBefore = sqlite3_total_changes(db().handle());
    for (int i = 0; i < 2; ++i) {
        const Assembly a = assemble(b, day, false);
        ASSERT_EQ(a.list.recordCount(), 2);
        EXPECT_EQ(QSet<qint64>({a.list.at(0).fldFileID, a.list.at(1).fldFileID}),
                  QSet<qint64>({turnFile, randomFile}));
    }
    EXPECT_EQ(sqlite3_total_changes(db().handle()), changesBefore);
    EXPECT_EQ(version(), before);
    EXPECT_EQ(stored(turn), QVariant(qlonglong(0)));

    // An empty position is written as the number 0.
    exec("UPDATE Com_List SET fldLastBroatcastFile = NULL WHERE AUID = :c", {{"c", random}});
    const qint64 emptied = version();
    EXPECT_NE(emptied, before);
    assemble(b, day, false);
    EXPECT_NE(version(), emptied);
    EXPECT_EQ(stored(random), QVariant(qlonglong(0)));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SpotsDataModule, TwoRandomFilesAlternateWithTheSwitchOn) {
    const qint64 b = breakAt(11, 30);
    const OleDate day = at(2011, 12, 7);
    const qint64 c = addCampaign("random", {{"fldOrder", kOrderRandom}});
    const qint64 f0 = addFile(c, "a");
    const qint64 f1 = addFile(c, "b");
    program(c, f0, b, day, 14);
    qint64 previous = assemble(b, day, false).list.at(0).fldFileID;
    for (int i = 0; i < 8; ++i) {
        const qint64 now = assemble(b, day, false).list.at(0).fldFileID;
        EXPECT_NE(now, previous) << i;
        EXPECT_TRUE(now == f0 || now == f1);
        previous = now;
    }
    // With the switch off any file may come again; both still come.
    setSpotsValue("DifferentSpotsIfRandom", "0");
    QSet<qint64> seen;
    for (int i = 0; i < 60; ++i) seen.insert(assemble(b, day, false).list.at(0).fldFileID);
    EXPECT_EQ(seen, QSet<qint64>({f0, f1}));
}

TEST_F(SpotsDataModule, PacketTiming) {
    const qint64 b = breakAt(14, 0);
    const OleDate day = at(2011, 12, 7);
    const OleDate T = at(2011, 12, 7, 14, 0);
    const qint64 c = addCampaign("c");
    const qint64 file = addFile(c, "thirty", 30);
    program(c, file, b, day, 2);
    program(c, file, b, day, 3);
    auto setPosition = [&](int position, int immediately) {
        exec(
            "UPDATE Com_BreakReference SET fldPacketPosition = :p, fldStartImmediatelly = :i "
            "WHERE AUID = :b",
            {{"p", position}, {"i", immediately}, {"b", b}});
    };
    auto secondsBefore = [&](OleDate start) {
        return (linearMsecs(T) - linearMsecs(start)) / 1000.0;
    };

    // Time base on time: the two spots before priority 4 start 2 x (30 - 0.3) s early, to the
    // second.
    setPosition(kPacketTimeBaseOnTime, 0);
    Assembly a = assemble(b, day);
    EXPECT_DOUBLE_EQ(secondsBefore(a.start), 59);
    EXPECT_EQ(a.breakTime, T);
    EXPECT_DOUBLE_EQ(a.tail, 0);  // nothing from the time base on; still a break of two spots
    EXPECT_EQ(a.list.recordCount(), 2);
    EXPECT_DOUBLE_EQ(a.defaultLength, 60);
    EXPECT_FALSE(a.immediately);

    // The break ends at its time: a third spot at the time base makes a tail of 29.7 s.
    program(c, file, b, day, 4);
    setPosition(kPacketEndsAtBreakTime, -1);
    a = assemble(b, day);
    EXPECT_DOUBLE_EQ(secondsBefore(a.start), 30) << "the start to the second";
    EXPECT_DOUBLE_EQ(a.tail, 29.7) << "the packet's length stays exact";
    EXPECT_DOUBLE_EQ(a.defaultLength, 90);
    EXPECT_TRUE(a.immediately);

    setPosition(kPacketStartsAtBreakTime, 0);
    a = assemble(b, day);
    EXPECT_EQ(a.start, T);

    // Spots of another category are not counted in the default-category length.
    exec("UPDATE Com_List SET fldCategory = 3 WHERE AUID = :c", {{"c", c}});
    EXPECT_DOUBLE_EQ(assemble(b, day).defaultLength, 0);
}

TEST_F(SpotsDataModule, EmptyBreakAndBrokenRows) {
    const qint64 b = breakAt(15, 0);
    const OleDate day = at(2011, 12, 7);
    Assembly a = assemble(b, day, true, false, OleDate(1.5));
    EXPECT_TRUE(a.list.isEmpty());
    EXPECT_EQ(a.start, OleDate());
    EXPECT_FALSE(a.immediately);
    EXPECT_DOUBLE_EQ(a.tail, 0);
    EXPECT_DOUBLE_EQ(a.defaultLength, 0);
    EXPECT_EQ(a.breakTime, OleDate(1.5));  // left as the caller had it
    EXPECT_TRUE(takeErrors().isEmpty());

    // A break row gone, no time base, a rotating campaign without files: reported, and the
    // list still comes back in order.
    const qint64 rotating = addCampaign("rotating", {{"fldOrder", kOrderInTurn}});
    const qint64 file = addFile(rotating, "r", 40);
    program(rotating, file, b, day, 14);
    const qint64 other = addCampaign("first");
    program(other, addFile(other, "f", 20), b, day, 2);
    exec("DELETE FROM Com_Files WHERE AUID = :f", {{"f", file}});
    exec("UPDATE Com_Priorities SET fldHourID = 0 WHERE fldHourID = 1");
    exec("DELETE FROM Com_BreakReference WHERE AUID = :b", {{"b", b}});
    a = assemble(b, day, false);
    EXPECT_EQ(titles(a.list), QStringList({"first", "rotating"}));
    EXPECT_EQ(a.list.at(1).fldFileID, file);  // keeps the programmed file
    EXPECT_EQ(a.breakTime, day);              // 00:00 of the air date
    // Packet position 0 without a time base: everything is tail.
    EXPECT_DOUBLE_EQ(a.tail, (20 - 0.3) + (0 - 0.3));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 3) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].startsWith("ERROR MIXING SPOTS PACKET "));
    for (int i : {1, 2}) {
        EXPECT_TRUE(errors[i].startsWith("Brivon Error:\r\n"));
        EXPECT_TRUE(errors[i].endsWith(" in GetSpotBreakRecordset"));
    }
}

TEST_F(SpotsDataModule, BreakAfterMidnightAskedTheEveningBefore) {
    const qint64 midnight = breakAt(0, 0);
    const OleDate evening = at(2011, 12, 5, 23, 50);
    const qint64 c = addCampaign("night");
    program(c, addFile(c, "n", 30), midnight, at(2011, 12, 5), 2);
    const Assembly a = assemble(midnight, evening);
    ASSERT_EQ(a.list.recordCount(), 1);
    // 2011-12-05 00:00 less 29.7 s (30 s to the second) lies more than 22 hours before the
    // evening: the next day.
    EXPECT_EQ(a.start, at(2011, 12, 5, 23, 59, 30));
    EXPECT_EQ(a.breakTime, at(2011, 12, 5));
    // Asked in the afternoon, it stays on the day asked.
    const Assembly b = assemble(midnight, at(2011, 12, 5, 14, 0));
    EXPECT_EQ(b.start, at(2011, 12, 4, 23, 59, 30));
}

TEST_F(SpotsDataModule, NextBreakTime) {
    struct Case {
        OleDate after;
        int hour;
        int minute;
        int dayOffset;
    };
    const Case cases[] = {
        {at(2011, 12, 5, 23, 59), 0, 0, 1}, {at(2011, 12, 5, 23, 30, 59), 23, 30, 0},
        {at(2011, 12, 5, 8, 10), 8, 30, 0}, {at(2011, 12, 5, 8, 30, 45), 8, 30, 0},
        {at(2011, 12, 5, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        OleDate when(1.5);
        const qint32 id = GetNextBreakTime(c.after, when);
        EXPECT_EQ(id, breakAt(c.hour, c.minute));
        EXPECT_EQ(when, OleDate::fromParts(2011, 12, 5 + c.dayOffset, c.hour, c.minute));
    }
    exec("DELETE FROM Com_BreakReference");
    OleDate when(1.5);
    EXPECT_EQ(GetNextBreakTime(at(2011, 12, 5, 8, 0), when), 0);
    EXPECT_EQ(when, OleDate(1.5));
}

TEST_F(SpotsDataModule, ResetWritesTheShippedDefaults) {
    exec("UPDATE Com_Categories SET fldDefault = 0");
    exec("INSERT INTO Com_Categories (fldSpotCategory, fldDefault) VALUES ('Mine', -1)");
    exec("UPDATE Com_Priorities SET fldHourID = 0");
    const qint64 c = addCampaign("gone");
    program(c, addFile(c, "g"), breakAt(8, 0), at(2011, 12, 7), 14);
    exec("INSERT INTO Com_SpotLog (fldSpotFileRef, fldActualPlayTime) VALUES (1, 40000)");
    exec("INSERT INTO Com_BreakInsertionInfo (fldComBreakID) VALUES (1)");

    QString error;
    ASSERT_TRUE(ResetCommercialsArea(db(), &error)) << error.toStdString();
    GetDefaultCategory();
    EXPECT_EQ(GetDiduzudovoPriority(), 17);
    EXPECT_EQ(count("SELECT fldPriority FROM Com_Priorities WHERE fldHourID = 1"), 4);
    EXPECT_EQ(GetSpotCategoryName(DefaultCategoryID()), "Commercial");
    const struct {
        const char* table;
        qint64 rows;
    } counts[] = {{"Com_List", 0},
                  {"Com_Files", 0},
                  {"Com_ComTimes", 0},
                  {"Com_SpotLog", 0},
                  {"Com_BreakInsertionInfo", 0},
                  {"Com_Presets", 0},
                  {"Com_BreakReference", 48},
                  {"Com_Priorities", 100},
                  {"Com_Categories", 6},
                  {"Com_Occupations", 10},
                  {"Com_Clients", 1},
                  {"Com_AddCompanies", 1}};
    for (const auto& t : counts)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table)), t.rows) << t.table;
    EXPECT_TRUE(assemble(breakAt(8, 0), at(2011, 12, 7)).list.isEmpty());
}

TEST_F(SpotsDataModule, Lookups) {
    // No category flagged: the first; then the flagged one.
    exec("UPDATE Com_Categories SET fldDefault = 0");
    GetDefaultCategory();
    const qint64 first = count("SELECT MIN(AUID) FROM Com_Categories");
    EXPECT_EQ(DefaultCategoryID(), first);
    EXPECT_EQ(DetermineDefaultCategory(), -1);
    exec("UPDATE Com_Categories SET fldDefault = -1 WHERE fldSpotCategory = 'Trailer'");
    GetDefaultCategory();
    const qint64 trailer =
        count("SELECT AUID FROM Com_Categories WHERE fldSpotCategory = 'Trailer'");
    EXPECT_EQ(DefaultCategoryID(), trailer);
    EXPECT_EQ(DetermineDefaultCategory(), trailer);
    exec("DELETE FROM Com_Categories");
    GetDefaultCategory();
    EXPECT_EQ(DefaultCategoryID(), 0);

    exec("UPDATE Com_Priorities SET fldHourID = 0 WHERE fldHourID = 2");
    EXPECT_EQ(GetDiduzudovoPriority(), -1);

    const qint64 client =
        insert("Com_Clients", {{"fldClientCompanyName", "Joe's \"Best\"\r\nBar"}});
    EXPECT_EQ(GetClientName(client), "Joe's 'Best'Bar");
    EXPECT_EQ(GetClientName(QString::number(client) + " and more"), "Joe's 'Best'Bar");
    EXPECT_EQ(GetClientName(99999), "");
    EXPECT_EQ(GetAdCompanyName(1), "Sample Advertising Company");
    EXPECT_EQ(GetAdCompanyName(QVariant()), "");

    const qint64 c = addCampaign("c");
    const qint64 file = addFile(c, "f", 27.5);
    const qint64 empty = insert("Com_Files", {{"fldReferencedCom", c}});
    EXPECT_DOUBLE_EQ(GetSpotFileDuration(file), 27.5);
    EXPECT_DOUBLE_EQ(GetSpotFileDuration(99999), 0);
    EXPECT_DOUBLE_EQ(GetSpotFileDuration(empty), 0);
    EXPECT_DOUBLE_EQ(GetFileDuration(file).toDouble(), 27.5);
    EXPECT_FALSE(GetFileDuration(99999).isValid());
    EXPECT_EQ(GetSpotFileName(file), "/spots/f.wav");
    EXPECT_EQ(GetSpotFileName(99999), "");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SpotsDataModule, BreakListFields) {
    EXPECT_EQ(BreakList::fieldNames().size(), 14);
    EXPECT_EQ(BreakList::fieldNames().at(2), "fldSpotTitle");
    EXPECT_EQ(BreakList::fieldNames().at(6), "fldFileAlias");
    EXPECT_EQ(BreakList::fieldPosition("FLDFILEID"), kFileID);
    BreakList list = CreateTempDataRecordset();
    BreakRow r;
    r.fldSpotTitle = "b";
    r.fldFileAlias = "alias b";
    r.fldFilePriority = 2;
    list.add(r);
    r.fldSpotTitle = "a";
    r.fldFileAlias = "alias a";
    r.fldFilePriority = 1;
    list.add(r);
    r.fldSpotTitle = "c";
    r.fldFilePriority = 2;
    list.add(r);
    list.sortBy({kFilePriority});
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));  // stable
    EXPECT_EQ(list.value(0, 3).toString(), "a");
    EXPECT_EQ(list.value(1, 7).toString(), "alias b");
    EXPECT_EQ(list.value(1, "fldFilePriority").toLongLong(), 2);
    EXPECT_FALSE(list.value(5, 3).isValid());
    EXPECT_FALSE(list.value(0, 15).isValid());
    list.removeAt(0);
    EXPECT_EQ(list.recordCount(), 2);
}

}  // namespace brivon::test
