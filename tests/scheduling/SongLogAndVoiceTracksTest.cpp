// The song broadcast log and the filing of voice-track recordings.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "core/Properties.h"
#include "core/VoiceTrackHelpers.h"
#include "data/AirWriter.h"
#include "data/CustomSongLog.h"
#include "data/DatabaseRetrieval.h"
#include "data/KeptWrites.h"
#include "platform/Clock.h"
#include "scheduling/SchedulerFixture.h"

namespace brivon::test {
namespace {

using namespace Scheduler;

class SongLogAndVoiceTracksTest : public SchedulerFixture {
protected:
    void TearDown() override {
        setVoiceRecorderWindow({});
        SchedulerFixture::TearDown();
    }
};

TEST_F(SongLogAndVoiceTracksTest, LoggingASongAddsItsRowAndStamp) {
    exec(
        "INSERT INTO snDatabase (AUID, fldArtistCode, fldTitle, fldDiduzudovoCode) VALUES (512, 4, "
        "'T', 'X9')");
    exec("INSERT INTO snDatabase (AUID, fldTitle, fldLastBroadcast) VALUES (513, 'Other', 5)");
    QList<std::tuple<qint32, QVariant, QString>> exports;
    QList<qint32> resyncs;
    services().updateCurrentPlay = [&](qint32 s, const QVariant& a, const QString& d) {
        exports.append({s, a, d});
    };
    services().resyncMusicData = [&](qint32 s) { resyncs << s; };
    FixedClock clock(2026, 12, 17, 10, 42, 7);
    QDir().mkpath(LogsFolder() + "Custom");  // the start-up makes the log folders

    LogSong(512, QVariant(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts"), 1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 512 AND fldDateTime = :t "
              "AND fldPlaylistID IS NULL",
              {{"t", Clock::nowOle()}}),
        1);
    EXPECT_EQ(songColumn("fldLastBroadcast", 512).toDouble(), Clock::nowOle().value());
    EXPECT_EQ(songColumn("fldLastBroadcast", 513).toDouble(), 5);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(std::get<0>(exports[0]), 512);
    EXPECT_EQ(std::get<1>(exports[0]).toInt(), 4);
    EXPECT_EQ(std::get<2>(exports[0]), "X9");
    EXPECT_EQ(resyncs, QList<qint32>{512});
    // The custom song log got the song's line.
    EXPECT_TRUE(QFile::exists(LoggingModuleStudio::CustomSongLogFile("Custom", Clock::nowOle())));

    // A marker other than 0 skips the export only; the empty marker counts as 0.
    LogSong(512, QVariant(3));
    EXPECT_EQ(exports.size(), 1);
    LogSong(512, QVariant(QString()));
    EXPECT_EQ(exports.size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 512"), 3);

    // A song that is not there: the broadcast row only.
    LogSong(9999, QVariant(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 9999"), 1);
    EXPECT_EQ(exports.size(), 2);
    EXPECT_EQ(resyncs.size(), 3);

    // Absent subsystems: nothing happens and nothing fails.
    services() = {};
    LogSong(512, QVariant(0));
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Another process holds the database while a song and a spot go on air: their rows are kept and
// written, once each and with the times they aired, as soon as the database is free; by this
// thread at its next try, or by the air's writer (off this thread), which holds back what waits
// for them (the run marker's count) until they are in.
TEST_F(SongLogAndVoiceTracksTest, AsPlayedRowsWhileTheDatabaseIsHeldAreWrittenWhenItIsFree) {
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "by the air's writer" : "by this thread");
        KeptWrites::forget();
        if (writer) AirWriter::start();
        const qint64 song = writer ? 601 : 600;
        const qint64 spot = writer ? 31 : 30;
        insert("snDatabase", {{"AUID", song}, {"fldTitle", "Held"}, {"fldLastBroadcast", 5}});
        const qint64 breakRow = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 3}});
        FixedClock clock(2026, 12, 17, 14, 17, 0);
        const OleDate songAired = Clock::nowOle();
        db::Connection other("backupTool");
        ASSERT_TRUE(other.open(MainConnection().path()));
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();

        LogSong(qint32(song), QVariant(1));
        clock.advanceMs(5000);
        const OleDate spotAired = Clock::nowOle();
        LoggingModuleStudio::SaveLogSPOT(double(spot), spotAired,
                                         QString::number(breakRow) + "|14:17|x");
        bool counted = false;
        AirWriter::afterWrites([&] { counted = true; });
        if (writer) {
            EXPECT_EQ(AirWriter::pending(), 3);
            EXPECT_FALSE(AirWriter::drain(1500));  // still held: kept
            EXPECT_FALSE(counted);
        } else {
            EXPECT_EQ(KeptWrites::keptCount(), 3);
            EXPECT_EQ(KeptWrites::writeKept(), 0);  // still held: kept, in order
            EXPECT_EQ(KeptWrites::keptCount(), 3);
        }
        ASSERT_TRUE(other.exec("COMMIT"));

        clock.advanceMs(60000);
        if (writer) {
            EXPECT_TRUE(AirWriter::drain(20000));
            EXPECT_TRUE(counted);
        } else {
            EXPECT_EQ(KeptWrites::writeKept(), 3);
            EXPECT_EQ(KeptWrites::writeKept(), 0);
        }
        const db::Fields songAt{{"s", song}, {"t", songAired}};
        EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s", {{"s", song}}),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s AND "
                        "fldDateTime = :t",
                        songAt),
                  1);
        EXPECT_EQ(songColumn("fldLastBroadcast", song).toDouble(), songAired.value());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog WHERE fldSpotFileRef = :f AND "
                        "fldActualPlayTime = :t",
                        {{"f", spot}, {"t", spotAired}}),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE AUID = :b AND "
                        "fldComBroadcasted <> 0",
                        {{"b", breakRow}}),
                  1);

        // With the database free, the next airing is written at once.
        LogSong(qint32(song), QVariant(1));
        if (writer) {
            EXPECT_TRUE(AirWriter::drain(20000));
        }
        EXPECT_EQ(KeptWrites::keptCount(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = :s", {{"s", song}}),
                  2);
        if (writer) AirWriter::stop();
        takeErrors();
    }
}

// The browser shows a song's row again once the air's writer has written its airing: it shows
// the new last airing, and its read does not meet the writer's commit.
TEST_F(SongLogAndVoiceTracksTest, TheBrowserReadsTheSongsRowOnceItsAiringIsWritten) {
    insert("snDatabase", {{"AUID", 620}, {"fldTitle", "Shown"}, {"fldLastBroadcast", 5}});
    FixedClock clock(2026, 12, 17, 15, 0, 0);
    QList<double> shown;  // the last airing each resync read
    services().resyncMusicData = [&](qint32 s) {
        shown << songColumn("fldLastBroadcast", s).toDouble();
    };
    AirWriter::start();
    const auto stop = qScopeGuard([] { AirWriter::stop(); });
    LogSong(620, QVariant(1));
    ASSERT_TRUE(AirWriter::drain(20000));
    for (int i = 0; i < 100 && shown.isEmpty(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shown, QList<double>{Clock::nowOle().value()});
}

// An import's change of an area is open on the studio's own connection (its events run) as a song
// goes on air: the row waits for it instead of joining it, so a change taken back takes no
// as-played row with it.
TEST_F(SongLogAndVoiceTracksTest, AsPlayedRowsDuringAnImportsChangeOutliveItsTakingBack) {
    KeptWrites::forget();
    exec("INSERT INTO snDatabase (AUID, fldTitle, fldLastBroadcast) VALUES (601, 'During', 5)");
    FixedClock clock(2026, 12, 17, 15, 0, 0);
    const OleDate aired = Clock::nowOle();
    {
        db::Transaction import(MainConnection());
        ASSERT_TRUE(import.isActive());
        exec("DELETE FROM snArtists");
        LogSong(601, QVariant(1));
        EXPECT_EQ(KeptWrites::keptCount(), 1);
        EXPECT_EQ(KeptWrites::writeKept(), 0);
        import.rollback();
    }
    EXPECT_EQ(KeptWrites::writeKept(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 601 AND fldDateTime = :t",
                    {{"t", aired}}),
              1);
    EXPECT_EQ(songColumn("fldLastBroadcast", 601).toDouble(), aired.value());
    takeErrors();
}

// Another process holds the database as a song goes on air: its custom log line is written at
// once, from the row the studio loaded and at the moment it sounded; only its broadcast row waits.
TEST_F(SongLogAndVoiceTracksTest, TheCustomLogLineNeedsNoReadWhileTheDatabaseIsHeld) {
    KeptWrites::forget();
    exec(
        "INSERT INTO snDatabase (AUID, fldTitle, fldARTISTNAME, fldLastBroadcast) VALUES (700, "
        "'Held Title', 'Held Artist', 5)");
    Recordset row = GetSongRecord(700);
    ASSERT_FALSE(row.eof());
    const QSqlRecord loaded = row.record();
    const quint8 wasOn = GenProperties.LogSpecialSongs;
    GenProperties.LogSpecialSongs = 1;
    QDir().mkpath(LogsFolder() + "Custom");
    FixedClock clock(2026, 12, 17, 14, 17, 0);
    const OleDate sounded = Clock::nowOle();
    clock.advanceMs(4000);  // the logs are written a moment after the song began
    db::Connection other("backupTool");
    ASSERT_TRUE(other.open(MainConnection().path()));
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE")) << other.lastError().toStdString();

    LogSong(700, QVariant(1), sounded, loaded);
    QFile custom(LoggingModuleStudio::CustomSongLogFile("Custom", sounded));
    ASSERT_TRUE(custom.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = custom.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2);  // one line and its end
    EXPECT_TRUE(lines[0].startsWith("20261217141700")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Held Title")) << lines[0].toStdString();
    EXPECT_EQ(KeptWrites::keptCount(), 1);
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_EQ(KeptWrites::writeKept(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snMusicBroadcasts WHERE SongID = 700 AND "
                    "fldDateTime = :t",
                    {{"t", sounded}}),
              1);
    GenProperties.LogSpecialSongs = wasOn;
    takeErrors();
}

// A recorder that approves at once with a take of the chosen voice.
class InstantRecorder : public VoiceRecorderWindow {
public:
    explicit InstantRecorder(double voice) { m_list.addItem("voice", voice); }
    QComboBox* voiceList() override { return &m_list; }
    void setRecordingFile(const QString& file) override { m_file = file; }
    float recordingSeconds() const override { return 12.0f; }
    QString outcomeTag() const override { return m_tag; }
    void showModal() override {
        QFile f(m_file);
        if (f.open(QIODevice::WriteOnly)) f.write("RIFF take");
        m_tag = "1";
    }
    QComboBox m_list;
    QString m_file;
    QString m_tag;
};

TEST_F(SongLogAndVoiceTracksTest, RecordingsAreFiledUnderTheirVoiceWithAFreeNumber) {
    QDir().mkpath(m_folder.file("Temporary Files"));
    const double anna = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Anna"}});
    const QString root = m_folder.path() + "/Sweepers/";
    QDir().mkpath(root + "Anna");
    for (const char* taken : {"Morning link-0001.wav", "Morning link-0002.wav"}) {
        QFile f(root + "Anna/" + taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    InstantRecorder recorder(anna);
    setVoiceRecorderWindow([&] { return &recorder; });

    QString file, title = "Morning link";
    double voice = anna, length = 0;
    ASSERT_TRUE(RecordNewVT(file, voice, title, length));
    EXPECT_EQ(QDir::cleanPath(file), QDir::cleanPath(root + "Anna/Morning link-0003.wav"));
    EXPECT_EQ(length, 12);
    QFile filed(file);
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    EXPECT_EQ(filed.readAll(), "RIFF take");

    // An empty title becomes the voice's name; "/" and ":" become blanks in the file name only.
    title.clear();
    ASSERT_TRUE(RecordNewVT(file, voice, title, length));
    EXPECT_EQ(title, "Anna");
    EXPECT_EQ(QDir::cleanPath(file), QDir::cleanPath(root + "Anna/Anna-0001.wav"));
    title = "News/Sport: 9";
    ASSERT_TRUE(RecordNewVT(file, voice, title, length));
    EXPECT_EQ(title, "News/Sport: 9");
    EXPECT_EQ(QDir::cleanPath(file), QDir::cleanPath(root + "Anna/News Sport  9-0001.wav"));
    EXPECT_TRUE(takeErrors().isEmpty());

    // Names that would leave the folder are refused and nothing is filed.
    for (const char* bad : {"..", ".hidden"}) {
        const double v = insert("Elements_VTracks_Voices", {{"fldVoiceName", bad}});
        InstantRecorder other(v);
        setVoiceRecorderWindow([&] { return &other; });
        voice = v;
        title = "Take";
        file.clear();
        EXPECT_FALSE(RecordNewVT(file, voice, title, length)) << bad;
        EXPECT_TRUE(file.isEmpty());
        EXPECT_EQ(takeErrors().size(), 1) << bad;
    }
    setVoiceRecorderWindow([&] { return &recorder; });
    voice = anna;
    title = "..";
    EXPECT_FALSE(RecordNewVT(file, voice, title, length));
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_FALSE(QFile::exists(m_folder.path() + "/Take-0001.wav"));
}

TEST_F(SongLogAndVoiceTracksTest, EveryNumberTakenIsRefusedWithoutOverwriting) {
    QDir().mkpath(m_folder.file("Temporary Files"));
    const double anna = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Anna"}});
    const QString folder = m_folder.path() + "/Sweepers/Anna/";
    QDir().mkpath(folder);
    for (int n = 1; n <= 9999; ++n) {
        QFile f(folder + QString("Full-%1.wav").arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    InstantRecorder recorder(anna);
    setVoiceRecorderWindow([&] { return &recorder; });
    QString file, title = "Full";
    double voice = anna, length = 0;
    EXPECT_FALSE(RecordNewVT(file, voice, title, length));
    EXPECT_EQ(QFileInfo(folder + "Full-0001.wav").size(), 0);
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(SongLogAndVoiceTracksTest, VoiceFoldersAreMadeInsideTheVoiceTrackFolderOnly) {
    for (const char* name : {"Anna", "Bo/ris", "..", ".secret"})
        insert("Elements_VTracks_Voices", {{"fldVoiceName", name}});
    insert("Elements_VTracks_Voices", {{"fldVoiceName", QVariant()}});
    CheckVoiceTrackFolders();
    const QString root = m_folder.path() + "/Sweepers/";
    EXPECT_TRUE(QDir(root + "Anna").exists());
    EXPECT_TRUE(QDir(root + "Bo ris").exists());
    EXPECT_FALSE(QDir(root + ".secret").exists());
    EXPECT_EQ(takeErrors().size(), 2);
    // All present: nothing changes and nothing is reported again but the refused names.
    CheckVoiceTrackFolders();
    EXPECT_EQ(takeErrors().size(), 2);
}

}  // namespace
}  // namespace brivon::test
