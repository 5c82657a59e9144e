// The programme file and the send loop: byte-exact slots, the Alternative list, the hour latch,
// macros, item texts and their passes, on a link that is on line on a pty.
#include "rds/RdsFixture.h"
#include "rds/RdsInstall.h"

namespace brivon::test {
namespace {

using rds::kAlternativeDay;

class RdsSendLoopTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        GenProperties.RDSAutoCenter = 0;
    }
    void saveHour(int day, int hour, const QStringList& texts) {
        engine->SelectedDay = day;
        engine->SelectedHour = hour;
        engine->HourList = texts;
        engine->SaveThisList();
    }
    QByteArray fileBytes() {
        QFile f(programFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The texts a run of tmrWord ticks queues, one entry a tick ("" when none was queued).
    QStringList ticks(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            engine->PSPending = false;
            engine->tmrWord_Timer();
            out << (engine->PSPending ? engine->PSText : QString());
        }
        return out;
    }
};

TEST_F(RdsSendLoopTest, TheProgrammeFileKeepsItsSlotsByteExact) {
    ASSERT_FALSE(QFile::exists(programFile()));
    saveHour(1, 14, {"GOOD", "MORNING"});  // Monday 14:00
    saveHour(kAlternativeDay, 0, {"ALT", "LONGERTHANEIGHT"});
    saveHour(0, 23, {"SUNDAY"});  // Sunday 23:00
    const QByteArray bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 153600);
    EXPECT_EQ(bytes.mid(30400, 16), "GOOD    MORNING ");
    EXPECT_EQ(bytes.mid(30416, 31200 - 30416), QByteArray(31200 - 30416, ' '));
    EXPECT_EQ(bytes.mid(134400, 16), "ALT     LONGERTH");
    EXPECT_EQ(bytes.mid(18400, 8), "SUNDAY  ");
    EXPECT_EQ(QByteArray(bytes).replace(' ', "").size(),
              QByteArray("GOODMORNINGALTLONGERTHSUNDAY").size());

    // The hour's own list, else the Alternative list, never both.
    FixedClock clock(2026, 12, 14, 14, 30);  // a Monday
    engine->FindProperHour();
    EXPECT_EQ(engine->ProgramTexts[0], "GOOD    ");
    EXPECT_EQ(engine->ProgramTexts[1], "MORNING ");
    EXPECT_TRUE(engine->ProgramTexts[2].isEmpty());
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    engine->FindProperHour();
    EXPECT_EQ(engine->ProgramTexts[0], "ALT     ");
    EXPECT_EQ(engine->ProgramTexts[1], "LONGERTH");

    // A shorter list blanks the slots that held the removed texts; the hour list reads back padded.
    saveHour(1, 14, {"GOO"});
    engine->HourList.clear();
    engine->UpdateList();
    EXPECT_EQ(engine->HourList, QStringList{"GOO     "});
    EXPECT_EQ(fileBytes().mid(30408, 8), "        ");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsSendLoopTest, AShortOrMissingFileReadsBlankAndIsWrittenFullSize) {
    {
        QFile f(programFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ABC");
    }
    FixedClock clock(2026, 12, 13, 0, 0);  // Sunday 00:00: slot 0 lies beyond the short file
    engine->ProgramTexts[0] = "STALE";
    engine->FindProperHour();
    EXPECT_TRUE(engine->ProgramTexts[0].isEmpty());
    saveHour(6, 0, {"SATURDAY"});
    const QByteArray bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 153600);
    EXPECT_EQ(bytes.left(8), "ABC     ");
    EXPECT_EQ(bytes.mid(115200, 8), "SATURDAY");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsSendLoopTest, AnItemTextIsSentItsPassesThenTheProgrammeReturns) {
    connect(14);
    ASSERT_TRUE(engine->online());
    engine->ProgramTexts = {};
    engine->ProgramTexts[0] = "PROG    ";
    engine->ProgramTexts[1] = "        ";  // a blank entry is not queued, the position moves on
    GenProperties.RDSAnnounceRepeat = 2;
    GenProperties.RDSAnnounceJingle() = 1;
    engine->InitilizePlRDS("AAAAAAAABBBBBBBBCCCCCCCC", 10, 0, "", "");
    EXPECT_EQ(ticks(9), QStringList({"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "AAAAAAAA", "BBBBBBBB",
                                     "CCCCCCCC", "PROG    ", "", "PROG    "}));
    // A jingle with a blank text leaves the programme running; so does a song not to announce.
    engine->InitilizePlRDS("   ", 2, 0, "", "");
    EXPECT_EQ(engine->TextSource, "RDS");
    engine->InitilizePlRDS("1", 1, 0, "Artist", "Title");
    EXPECT_EQ(engine->TextSource, "RDS");
    EXPECT_TRUE(engine->SongArtist.isEmpty());
    // A presenter's message is left alone by the items.
    engine->TextSource = "List";
    engine->InitilizePlRDS("EVENTTXT", 10, 0, "", "");
    EXPECT_EQ(engine->TextSource, "List");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsSendLoopTest, MacrosCentringAndTheSongMacro) {
    connect(14);
    ASSERT_TRUE(engine->online());
    FixedClock clock(2026, 9, 16, 8, 5);  // a Wednesday
    engine->Transmit("DAY1!");
    EXPECT_EQ(engine->PSText, "Wednesd.");
    clock.set(QDateTime(QDate(2007, 9, 5), QTime(8, 5)));
    engine->Transmit("date2!");
    EXPECT_EQ(engine->PSText, "SEP 05  ");
    engine->Transmit("YEAR!");
    EXPECT_EQ(engine->PSText, "2007    ");
    GenProperties.RDSAutoCenter = 1;
    engine->Transmit("Now");
    EXPECT_EQ(engine->PSText, "  Now   ");
    GenProperties.RDSForceUPPERCASE() = 1;
    engine->Transmit("abc");
    EXPECT_EQ(engine->PSText, "  ABC   ");
    GenProperties.RDSAutoCenter = 0;
    GenProperties.RDSForceUPPERCASE() = 0;

    // "SONG!" while the studio is paused queues nothing; afterwards it composes the song.
    engine->InitilizePlRDS("0", 1, 0, "Big Band", "Blue Water");
    engine->ProgramTexts = {};
    engine->ProgramTexts[0] = "SONG!";
    paused = true;
    engine->PSPending = false;
    EXPECT_EQ(ticks(1), QStringList{""});
    paused = false;
    EXPECT_EQ(ticks(3), QStringList({"Now     ", "Playing:", "Big Band"}));
    EXPECT_EQ(engine->TextSource, "Player");

    // Off line nothing is queued.
    engine->cmdOnLine_Click();
    engine->PSPending = false;
    engine->Transmit("HELLO");
    EXPECT_FALSE(engine->PSPending);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsSendLoopTest, TheHourLatchReloadsOncePerHour) {
    saveHour(1, 14, {"GOOD"});
    FixedClock clock(2026, 12, 14, 14, 0, 0);
    engine->Timer2_Timer();
    EXPECT_TRUE(engine->HourLatch);
    EXPECT_EQ(engine->ProgramTexts[0], "GOOD    ");
    saveHour(1, 14, {"NEW"});
    clock.advanceMs(1000);  // 14:00:01: latched, no second reload
    engine->Timer2_Timer();
    EXPECT_EQ(engine->ProgramTexts[0], "GOOD    ");
    clock.advanceMs(59000);  // 14:01:00 clears the latch
    engine->Timer2_Timer();
    EXPECT_FALSE(engine->HourLatch);
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(15, 0, 1)));
    engine->Timer2_Timer();
    EXPECT_TRUE(engine->HourLatch);
}

TEST_F(RdsSendLoopTest, TheStudioProgramReachesTheEngineThroughItsServices) {
    GenProperties.RDSModel = 14;
    GenProperties.RDSComPort = 1;
    GenProperties.RDSAutoStart = 1;
    rds::InstallRds();
    auto& s = onair::onAirServices().rds;
    ASSERT_TRUE(s.LoadRDS && s.InitilizePlRDS && s.cmdOnLine_Click && s.Localize && s.UpdateList &&
                s.FindProperHour);
    s.LoadRDS();
    EXPECT_TRUE(rds::rdsEngine().online());
    EXPECT_TRUE(rds::rdsEngine().Timer3.isActive());
    EXPECT_TRUE(rds::rdsEngine().Timer2.isActive());
    s.cmdOnLine_Click();
    EXPECT_FALSE(rds::rdsEngine().online());
    rds::rdsEngine().Timer3.stop();
    rds::rdsEngine().Timer2.stop();
    onair::onAirServices() = {};
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
