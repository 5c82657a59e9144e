// The demo station as scripts/make-demo lays it out, in automation for an hour of its own audio
// played through the "No sound" device: the decks refill from its clock, the songs keep their
// rests and each aired song has its broadcast row, with no silence between the items.

#include <QFileInfo>
#include <cmath>

#include "core/ServerFile.h"
#include "onair/OnAirFixture.h"
#include "platform/Clock.h"
#include "platform/settings/SettingsStore.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulingInstall.h"
#include "support/DemoStation.h"
#include "support/StockSqlite.h"

namespace brivon::test {
namespace {

using namespace onair;

class DemoStationTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        for (const char* key : {"lblPosition", "msgSongsOK", "msgNeedMoreSongs", "RandomSelection",
                                "msgNoSongsAvailableDueToRestrictions", "msgTrackNotFound",
                                "msgNoSongsPlay", "lblEditScheduler"})
            LanguageDictionary::instance().add(key, bracket(key));
        Scheduler::resetState();
        Scheduler::services() = {};
        InstallSchedulingIntoOnAir([this]() -> StudioEngine& { return *engine; });
        layOutDemo();
    }
    void TearDown() override {
        Scheduler::services() = {};
        OnAirFixture::TearDown();
    }

    // The demo is laid out over this case's program folder from a program folder holding only
    // the shipped main database, with the real script and rows tool.
    void layOutDemo() {
        MainConnection().close();
        QString error;
        ASSERT_TRUE(LayOutDemoStation(mainDatabasePath(m_folder.path()), m_folder.path(),
                                      QStringLiteral(BRIVON_MAKE_DEMO),
                                      QStringLiteral(BRIVON_DEMO_ROWS), &error))
            << error.toStdString();
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(m_folder.path()), uiConnectionOptions()))
            << MainConnection().lastError().toStdString();

        // The demo's own records, with this case's log folder.
        QFile local(m_folder.file("Databases/LocalProperties.dat"));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        ASSERT_TRUE(readRecord(local.readAll(), LocalProperties).complete());
        QFile general(m_folder.file("Databases/GeneralProperties.dat"));
        ASSERT_TRUE(general.open(QIODevice::ReadOnly));
        const QString logs = GenProperties.LogsPath;
        ASSERT_TRUE(readRecord(general.readAll(), GenProperties).complete());
        GenProperties.LogsPath = logs;
        // What the layout timed, before the times are taken away below.
        timed = count("SELECT COUNT(*) FROM Playlists_DateTimes");
        const auto last = db::scalar(db(), "SELECT MAX(fldDateTime) FROM Playlists_DateTimes");
        lastTimed = last ? last->toDouble() : 0;
        // The stored playlists' times belong to the event scheduler; this case is the clock's.
        exec("DELETE FROM Playlists_DateTimes");
    }
    qint64 timed = 0;
    double lastTimed = 0;

    QString songCategory(double song) {
        const auto v = db::scalar(db(), "SELECT fldCat1a FROM snDatabase WHERE AUID = :id",
                                  {{"id", song}});
        return v ? categoryName(v->toLongLong()) : QString();
    }
    QString categoryName(qint64 id) {
        const auto v = db::scalar(db(), "SELECT fldMusicType FROM snCat1 WHERE AUID = :id",
                                  {{"id", id}});
        return v ? v->toString() : QString();
    }
};

// A copy of the laid-out station must not write into the original, nor into the build.
TEST_F(DemoStationTest, TheLaidOutStationNamesNoFolderOfItsOwnOrOfTheBuild) {
    const QStringList folders{m_folder.path(), QFileInfo(QStringLiteral(BRIVON_DEMO_ROWS)).absolutePath()};
    for (const char* name : {"Databases/GeneralProperties.dat", "Databases/LocalProperties.dat",
                             "Databases/BNTN2DB-V1.MDB"}) {
        QFile f(m_folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        for (const QString& folder : folders) {
            EXPECT_FALSE(bytes.contains(folder.toUtf8())) << name << " names " << folder.toStdString();
            const QByteArray wide(reinterpret_cast<const char*>(folder.utf16()), folder.size() * 2);
            EXPECT_FALSE(bytes.contains(wide)) << name << " names " << folder.toStdString();
        }
    }
    EXPECT_EQ(ServerFile(LocalProperties.VoiceTracksFolder, m_folder.path(), QString()),
              m_folder.path() + "/Sweepers/");
}

// A newcomer's first start: no question before the air, no device the computer may lack, a
// clock whose entries say what they play, and timed playlists that leave tomorrow to the
// scheduler.
TEST_F(DemoStationTest, TheDemoStartsOnItsLanguageOpensNoEncoderAndLeavesTomorrowFree) {
    EXPECT_EQ(ProgramSettings::getSetting("Brivon Tessaron One", "Language", "Show Select Language",
                                          "TRUE"),
              "FALSE");
    EXPECT_EQ(GenProperties.RDSAutoStart, 0);
    EXPECT_EQ(timed, 24);
    EXPECT_LE(lastTimed, OleDate::fromDateTime(QDateTime::currentDateTime()).value() + 2.1 / 24);
    db::Query q(db(), "SELECT fldFilterString, fldCaption FROM Clocks_Schedule");
    ASSERT_TRUE(q.exec());
    int entries = 0;
    while (q.next()) {
        ++entries;
        const QString rule = q.value(0).toString();
        const QString caption = q.value(1).toString();
        EXPECT_FALSE(caption.trimmed().isEmpty()) << rule.toStdString();
        if (rule.startsWith("TR!C1=")) {
            EXPECT_EQ(caption, "Song:  " + categoryName(rule.mid(6).toLongLong()));
        }
    }
    EXPECT_EQ(entries, 10);
}

TEST_F(DemoStationTest, AnHourInAutomationRefillsFromTheClockAndKeepsTheRests) {
    ASSERT_EQ(LocalProperties.SongBlockingMinutes(), 8);
    ASSERT_EQ(GenProperties.StartMode, 0);  // automation
    const QDateTime start(QDate(2026, 12, 17), QTime(10, 0));
    FixedClock clock(start);

    // The clock's positions and the category each song position asks for.
    QHash<int, QString> categoryAt;
    {
        db::Query q(db(), "SELECT fldPosition, fldEntryType, fldFilterString FROM Clocks_Schedule "
                          "ORDER BY fldPosition");
        ASSERT_TRUE(q.exec());
        int positions = 0;
        while (q.next()) {
            ++positions;
            const QString rule = q.value(2).toString();
            if (q.value(1).toInt() == Scheduler::kEntrySong)
                categoryAt.insert(q.value(0).toInt(), categoryName(rule.mid(6).toLongLong()));
        }
        ASSERT_EQ(positions, 10);
        ASSERT_EQ(categoryAt.size(), 7);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Blocks_Schedule WHERE DayRef BETWEEN 1 AND 7"), 7);

    engine->StudioMode = kAutomation;
    engine->AutoSequence = true;
    engine->LastDeckBox = 0;
    engine->AUTO_FillDecks("test");
    ASSERT_FALSE(engine->Decks().isEmpty(1));
    engine->DecksUP();
    engine->Broadcast(false, "test");

    // An hour of air in 50 ms steps, the sequencer ticking after each and the schedule tick
    // every 500 ms, as the studio's timers do.
    constexpr double kStep = 0.05;
    const int steps = int(3600 / kStep);
    std::size_t quiet = 0, longestQuiet = 0;
    bool sounded = false;
    int songsAired = 0, lastPlayer = -1;
    QHash<qint64, QList<QDateTime>> airedAt;
    QStringList wrongCategory;
    for (int i = 0; i < steps; ++i) {
        pump(kStep);
        for (std::size_t s = 0; s + 1 < rendered.size(); s += 2) {
            if (std::fabs(rendered[s]) > 1e-4f || std::fabs(rendered[s + 1]) > 1e-4f) {
                sounded = true;
                quiet = 0;
            } else if (sounded) {
                longestQuiet = std::max(longestQuiet, ++quiet);
            }
        }
        clock.advanceMs(qint64(kStep * 1000));
        engine->tmrSequenceMusic_Timer();
        if (i % 10 == 0) engine->tmrSchedule_Timer();
        if (engine->ActivePlayer != lastPlayer) {
            lastPlayer = engine->ActivePlayer;
            if (engine->Decks().whole(Kind, 0) == kSong) {
                ++songsAired;
                airedAt[qint64(engine->Decks().number(RecordId, 0))] << Clock::now();
                // The refill counts positions on; the clock's ten come round. A song that a
                // sweeper followed took over the sweeper's position when it went on air.
                int position = (engine->Decks().whole(ClockEntry, 0) - 1) % 10 + 1;
                if (!categoryAt.contains(position)) --position;
                const QString category = songCategory(engine->Decks().number(RecordId, 0));
                if (engine->Decks().whole(Origin, 0) == kAutoRefill &&
                    category != categoryAt.value(position))
                    wrongCategory << QString("position %1: %2").arg(position).arg(category);
            }
        }
    }

    EXPECT_LT(double(longestQuiet) / sound::kRate, 0.5);
    // About forty-second songs with jingles between them: the clock came round several times.
    EXPECT_GE(songsAired, 60);
    EXPECT_TRUE(wrongCategory.isEmpty()) << wrongCategory.join("\n").toStdString();
    for (auto it = airedAt.cbegin(); it != airedAt.cend(); ++it)
        for (int i = 1; i < it.value().size(); ++i)
            EXPECT_GE(it.value()[i - 1].secsTo(it.value()[i]), 8 * 60 - 1) << "song " << it.key();
    EXPECT_FALSE(debugLog().contains(" NO SONG FOUND: "));
    // The song on air when the hour ended is logged as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), songsAired);
    EXPECT_TRUE(problemTitles().isEmpty()) << problemTitles().join("\n").toStdString();
    // The station after its hour, as its engineer checks it.
    EXPECT_EQ(stockIntegrityCheck(mainDatabasePath(m_folder.path())), "ok");
}

}  // namespace
}  // namespace brivon::test

