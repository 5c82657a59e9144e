/*
 * Checks how a song's row is turned into log text, either from a template with codes or in a fixed
 * layout, how those lines reach the daily files of the two custom logs, and how a played spot is
 * stored together with its break mark. The fixture points the settings at a test key and makes
 * both log folders; songs are mostly written to the database and read back before they are
 * formatted. Reported errors collect until they are taken, and taking them empties the list, so
 * the tests count them step by step. Tests that read daily files hold the clock still, because the
 * date gives the file its name.
 */
#include <sys/resource.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlField>
#include <csignal>

#include "core/CRegistry.h"
#include "data/CustomSongLog.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "platform/OleDate.h"

namespace brivon::test {

class SongLog : public RetrievalFixture {
protected:
    void SetUp() override {
        // The base class comes first, since the steps below already use its database and its
        // folder.
        RetrievalFixture::SetUp();
        // Old settings are cleared and the root key is set before the registry is initialised, so
        // no log format left by another test is picked up. setFormats builds its path from the
        // same root key.
        TestEnvironment::clearSettings();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER);
        // The double quotes in this name are there for TemplateCodes, which expects them to come
        // out as single quotes.
        exec("UPDATE snCat1 SET fldMusicType = 'Pop \"Hits\"' WHERE AUID = 5");
        QDir().mkpath(m_folder.path() + "/Logs/Custom");
        QDir().mkpath(m_folder.path() + "/Logs/Custom2");
    }

    // A song row as the callers hand it over: the song's row of snDatabase.
    QSqlRecord song(const db::Fields& columns) {
        // The row is stored and read back, so columns the test leaves out arrive with the defaults
        // or Nulls of the table, as they would in use.
        const qint64 id = addSong(columns);
        Recordset rs = GetSongRecord(static_cast<qint32>(id));
        EXPECT_EQ(rs.recordCount(), 1);
        return rs.record();
    }
    // Both formats are written on every call, so neither is carried over from an earlier step of
    // the same test. An empty text means that no format is set.
    void setFormats(const QString& first, const QString& second) {
        const QString key = RegistryRootKey() + "\\General Properties";
        SettingsRegistry().SetValue(key, "CustomSongLogFormat", first);
        SettingsRegistry().SetValue(key, "CustomSongLogFormat2", second);
    }
    QStringList lines(const QString& folder, const QString& day) {
        QFile f(m_folder.path() + "/Logs/" + folder + "/" + day + ".txt");
        // A missing file gives an empty list, the same as an empty file, so a test can ask for a
        // log that was never written.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out = QString::fromUtf8(f.readAll()).split("\r\n");
        // Lines end in CR LF, so "A", "B" split into "A", "B" and an empty piece, which is
        // dropped. A last line without its line end would still be kept.
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
};

TEST_F(SongLog, TemplateCodes) {
    // The day is above 12 and the hour is past noon, so swapped day and month or a lost afternoon
    // would show in the results.
    const OleDate aired = OleDate::fromParts(2007, 12, 25, 14, 5, 9);
    // The values aim at edge cases. The second category slot holds 0, which gives "Not Entered",
    // and the third holds 999, which gives empty text. The duration of 245.5 is printed as 245.50
    // without taking off the start position, and rounds to 246 seconds, 04:06. The intro of 10.4
    // comes out in whole seconds, as 10.00 and 00:10.
    const QSqlRecord s = song({{"fldARTISTNAME", "Artist A"},
                               {"fldTitle", "Song B"},
                               {"fldAlbum", "Album"},
                               {"fldLabel", "NotEntered"},
                               {"fldComments", "line 1\r\nline 2\rkept\nkept"},
                               {"fldCat1a", 5},
                               {"fldCat1b", 0},
                               {"fldCat1c", 999},
                               {"fldCat2", 15},
                               {"fldCat3", 20},
                               {"fldYear", 1999},
                               {"fldBeatsPerMinute", 120.0},
                               {"fldFilename", "BrivonPath\\a.mp3"},
                               {"fldDuration", 245.5},
                               {"fldIntroPos", 10.4},
                               {"fldStartPOS", 0.2},
                               {"fldLastBroadcast", aired}});
    const QString id = QString::number(s.value("AUID").toLongLong());
    // Codes are matched by case, so [artist] stays as typed. In comments the pair CR LF is removed
    // while a lone CR or LF is kept. The format of the first DATETIME is replaced wherever that
    // same text occurs again, but a second, different format stays. A DATETIME without its closing
    // bracket stays too, and the codes after it are still filled.
    const std::pair<QString, QString> cases[] = {
        {"[ARTIST] - [TITLE]", "Artist A - Song B"},
        {"[artist] [ALBUM] [LABEL] [YEAR] [BPM]", "[artist] Album NotEntered 1999 120"},
        {"[AUTOCODE];[FILENAME];[SONGWRITER]", id + ";BrivonPath\\a.mp3;"},
        {"[COMMENTS]", "line 1line 2\rkept\nkept"},
        {"[CAT1A]|[CAT1B]|[CAT1C]|[CAT2]|[CAT3]", "Pop 'Hits'|Not Entered||Rock|Hard"},
        {"[DUR-MINSEC] [DUR-SEC] [INTRO-MINSEC] [INTRO-SEC]", "04:06 245.50 00:10 10.00"},
        {"DATETIME(DD/MM/YYYY HH:nn:SS) [TITLE]", "25/12/2007 14:05:09 Song B"},
        {"DATETIME(hh:nn)", "14:05"},
        {"DATETIME(YYYYMMDD)-DATETIME(YYYYMMDD)", "20071225-20071225"},
        {"DATETIME(YYYYMMDD) DATETIME(hh:nn)", "20071225 DATETIME(hh:nn)"},
        {"DATETIME(YYYY [TITLE]", "DATETIME(YYYY Song B"},
    };
    for (const auto& [templateText, expected] : cases)
        EXPECT_EQ(FormatCustomSongLogString(s, templateText), expected)
            << templateText.toStdString();
    // A date given by the caller wins over the last broadcast.
    EXPECT_EQ(FormatCustomSongLogString(s, "DATETIME(YYYY-MM-DD)", OleDate::fromParts(2020, 1, 2)),
              "2020-01-02");
    // Codes left standing in these cases, such as [artist] or the second DATETIME format, do not
    // count as errors.
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongLog, ReplacedTextIsNotReadForCodesAgain) {
    // The values themselves contain codes. Replacing one code after another over the whole text
    // would turn the artist's "[TITLE]" into the title, so the template must be read once and the
    // inserted text left alone.
    const QSqlRecord s = song({{"fldARTISTNAME", "[TITLE] DATETIME(YYYY)"},
                               {"fldTitle", "Real [ARTIST]"},
                               {"fldDuration", 3600.0},
                               {"fldIntroPos", 0.0},
                               {"fldStartPOS", 5.0},
                               {"fldLastBroadcast", OleDate::fromParts(2001, 2, 3)}});
    EXPECT_EQ(FormatCustomSongLogString(s, "[ARTIST] / [TITLE] / DATETIME(YYYY)"),
              "[TITLE] DATETIME(YYYY) / Real [ARTIST] / 2001");
    // From one hour on the time has three parts: 3600 seconds gives 01:00:00, where 246 gave
    // 04:06. An intro at 0 with the start at 5 gives 0.00 and not a negative time.
    EXPECT_EQ(FormatCustomSongLogString(s, "[DUR-MINSEC] [DUR-SEC] [INTRO-MINSEC] [INTRO-SEC]"),
              "01:00:00 3600.00 00:00 0.00");
}

TEST_F(SongLog, CodesThatCannotBeFilledStayAndAreReported) {
    const QSqlRecord s = song({{"fldTitle", "T"}});  // Null duration, never broadcast
    // The Null duration leaves both of its codes standing and reports each, which makes the two
    // errors below. A Null album becomes empty text and a Null intro becomes 0.00, neither of them
    // reported.
    EXPECT_EQ(FormatCustomSongLogString(s, "[TITLE] [DUR-SEC] [DUR-MINSEC] [ALBUM] [INTRO-SEC]"),
              "T [DUR-SEC] [DUR-MINSEC]  0.00");
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 2);
    for (const QString& e : errors)
        EXPECT_TRUE(e.endsWith("\r\nin DatabaseRetrieval.FormatCustomSongLogString"));
    // Without a broadcast date the zero of OLE dates is used, 30 December 1899, so the year reads
    // 1899 and one error is reported.
    EXPECT_EQ(FormatCustomSongLogString(s, "DATETIME(YYYY)"), "1899");
    EXPECT_EQ(takeErrors().size(), 1);

    // Here the artist column is absent from the record, not merely Null. Its code stays in the
    // text and is reported, while the title is still filled.
    QSqlRecord partial;
    partial.append(QSqlField("fldTitle", QMetaType(QMetaType::QString)));
    partial.setValue(0, "Only");
    EXPECT_EQ(FormatCustomSongLogString(partial, "[TITLE]/[ARTIST]"), "Only/[ARTIST]");
    EXPECT_EQ(takeErrors().size(), 1);
}

TEST_F(SongLog, HelpTexts) {
    EXPECT_TRUE(CustomSongFormatHelp(false).startsWith("[ARTIST], [TITLE], [ALBUM]"));
    EXPECT_TRUE(CustomSongFormatHelp(false).endsWith("[INTRO-SEC], [INTRO-MINSEC]"));
    EXPECT_TRUE(CustomSongFormatHelp(true).startsWith("DATETIME(DD/MM/YYYY HH:nn:SS), [ARTIST]"));
    EXPECT_TRUE(
        CustomSongFormatHelp(true).endsWith("HH is hour in 24h format and hh is in 12h format"));

    QString format = "[TITLE]";
    // This function takes the place of the editing window. It gets the help, the heading and the
    // current format, and returns the new format, or no value when the user cancels; the heading
    // "cancel" plays that second case.
    setCustomizeSongExportEditor([](const QString& help, const QString& heading,
                                    const QString& current) -> std::optional<QString> {
        if (heading == "cancel") return std::nullopt;
        EXPECT_TRUE(help.startsWith("DATETIME("));
        return current + " [ARTIST]";
    });
    EXPECT_TRUE(GetCustomizeSongExportWindow(1, "Custom log", format));
    EXPECT_EQ(format, "[TITLE] [ARTIST]");
    // A cancelled edit returns false and must leave the caller's format as it was.
    EXPECT_FALSE(GetCustomizeSongExportWindow(1, "cancel", format));
    EXPECT_EQ(format, "[TITLE] [ARTIST]");
    // The editor outlives the test, so it is taken out again before another test can run into it.
    setCustomizeSongExportEditor({});
}

TEST_F(SongLog, FixedLayoutLine) {
    // The line begins with the current date and time, so the clock has to stand still for the
    // comparison.
    FixedClock clock(2007, 12, 25, 9, 8, 7);
    LocalProperties.LocalStationName = "FM1";
    const QString title40 = QString(40, 'T');
    const QSqlRecord s = song({{"fldTitle", title40},
                               {"fldAlbum", "Album"},
                               {"fldComposer", QString(35, 'C')},
                               {"fldSongWriter", "W"},
                               {"fldARTISTNAME", " Artist "},
                               {"fldLabel", "NotEntered"}});
    const QString line = LoggingModuleStudio::FixedCustomSongLogLine(s);
    // The widths add up to the length: 14 for the time stamp, 15 for the station, five fields of
    // 35 and 10 for the label, 14 + 15 + 175 + 10 = 214. Readers of this layout find a field by
    // its position, so each one is cut or padded to its width.
    ASSERT_EQ(line.size(), 214);
    EXPECT_EQ(line.mid(0, 14), "20071225090807");
    EXPECT_EQ(line.mid(14, 15), "FM1" + QString(12, ' '));
    // The title of 40 letters is cut to 35, so it cannot push the album out of its place.
    EXPECT_EQ(line.mid(29, 35), QString(35, 'T'));
    EXPECT_EQ(line.mid(64, 35), "Album" + QString(30, ' '));
    EXPECT_EQ(line.mid(99, 35), QString(35, 'C'));
    EXPECT_EQ(line.mid(134, 35), "W" + QString(34, ' '));
    // Blanks around the artist are trimmed before the field is padded.
    EXPECT_EQ(line.mid(169, 35), "Artist" + QString(29, ' '));
    // The label text "NotEntered" is written as a single dash. A song given no label, as below,
    // leaves blanks instead.
    EXPECT_EQ(line.mid(204, 10), "-" + QString(9, ' '));

    const QSqlRecord empty = song({});
    const QString blank = LoggingModuleStudio::FixedCustomSongLogLine(empty);
    ASSERT_EQ(blank.size(), 214);
    // Everything after the stamp and the station is blank: 214 - 29 = 185.
    EXPECT_EQ(blank.mid(29), QString(185, ' '));
}

TEST_F(SongLog, CustomLogFiles) {
    FixedClock clock(2007, 12, 25, 9, 8, 7);
    const QSqlRecord s = song({{"fldTitle", "Song B"}, {"fldARTISTNAME", "Artist A"}});

    setFormats("", "");  // both empty: the fixed line, nothing in Custom2
    LoggingModuleStudio::UpdateCustomSongLog(s);
    QStringList first = lines("Custom", "25-12-2007");
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].size(), 214);
    EXPECT_TRUE(lines("Custom2", "25-12-2007").isEmpty());

    // With the first format empty and the second set, Custom still gets its fixed line while
    // Custom2 gets the template's line.
    setFormats("", "[ARTIST] - [TITLE]");
    LoggingModuleStudio::UpdateCustomSongLog(s);
    EXPECT_EQ(lines("Custom", "25-12-2007").size(), 2);
    EXPECT_EQ(lines("Custom2", "25-12-2007"), QStringList{"Artist A - Song B"});

    setFormats("[TITLE]", "[TITLE] [DUR-SEC]");
    LoggingModuleStudio::UpdateCustomSongLog(s);
    EXPECT_EQ(lines("Custom", "25-12-2007").last(), "Song B");
    EXPECT_EQ(lines("Custom2", "25-12-2007").last(), "Song B [DUR-SEC]");
    EXPECT_EQ(takeErrors().size(), 1);  // the Null duration

    // Switched off: the lines are still built (and a bad format still reported), not written.
    GenProperties.LogSpecialSongs = 0;
    LoggingModuleStudio::UpdateCustomSongLog(s);
    // Three calls wrote to Custom and two to Custom2, so these counts show that the fourth call
    // added nothing.
    EXPECT_EQ(lines("Custom", "25-12-2007").size(), 3);
    EXPECT_EQ(lines("Custom2", "25-12-2007").size(), 2);
    EXPECT_EQ(takeErrors().size(), 1);
}

// A full logs disk (the file size limit takes only part of a line, as a full disk does): the
// custom song log keeps its lines whole and writes them, in order, when there is room again.
TEST_F(SongLog, CustomLogKeepsItsLinesOnAFullDisk) {
    FixedClock clock(2007, 12, 25, 9, 8, 7);
    setFormats("[TITLE]", "");
    LoggingModuleStudio::UpdateCustomSongLog(song({{"fldTitle", "One"}}));
    const QString file =
        LoggingModuleStudio::CustomSongLogFile("Custom", OleDate::fromParts(2007, 12, 25));
    // The size after one whole line is the mark to which the file must return when later writes
    // fail.
    const qint64 before = QFileInfo(file).size();
    ASSERT_GT(before, 0);
    // Both songs are stored before the limit is set, because the limit holds for every file the
    // process writes, the database included.
    const QSqlRecord two = song({{"fldTitle", "Two, a longer title"}});
    const QSqlRecord three = song({{"fldTitle", "Three"}});
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the log can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit wall{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wall), 0);
    // A failed ASSERT leaves the test early, and the limit belongs to the whole process, so the
    // guard puts it back on every way out.
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &wall); });
    rlimit full = wall;
    // Three more bytes fit, fewer than the next line needs, so part of it could be written before
    // the rest is refused. Only the soft limit is lowered; the hard one stays, so the process may
    // raise it again.
    full.rlim_cur = rlim_t(before + 3);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    LoggingModuleStudio::UpdateCustomSongLog(two);
    LoggingModuleStudio::UpdateCustomSongLog(three);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &wall), 0);
    EXPECT_EQ(QFileInfo(file).size(), before) << "no part of a line stays";
    // The next song is what brings the waiting lines out: they go into the file ahead of it, in
    // the order they were played.
    LoggingModuleStudio::UpdateCustomSongLog(song({{"fldTitle", "Four"}}));
    EXPECT_EQ(lines("Custom", "25-12-2007"),
              QStringList({"One", "Two, a longer title", "Three", "Four"}));
    const QStringList errors = takeErrors();
    // Two writes failed, but the lack of room is reported once.
    ASSERT_EQ(errors.filter("has no room").size(), 1) << errors.join('\n').toStdString();
}

TEST_F(SongLog, SpotLogAndBreakMark) {
    const OleDate played = OleDate::fromParts(2024, 3, 1, 10, 30);
    const qint64 breakRow = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 3}});
    // The third argument is a text of fields separated by bars, and its first field is the key of
    // the break row to mark. The spot goes into the log and that row's broadcast flag becomes -1.
    LoggingModuleStudio::SaveLogSPOT(30, played, QString::number(breakRow) + "|14:00|x");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog WHERE fldSpotFileRef = 30 AND "
                    "fldActualPlayTime = :t",
                    {{"t", played}}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBroadcasted = -1"), 1);

    const qint64 other = insert("Com_BreakInsertionInfo", {{"fldComBreakID", 4}});
    LoggingModuleStudio::SaveLogSPOT(31, played, "0|");                    // a deck of no break
    LoggingModuleStudio::SaveLogSPOT(32, played, QString::number(other));  // one field only
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), 3);
    // The second break row is still unmarked: its key was passed without a bar after it, and such
    // a text marks nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBroadcasted <> 0"), 1);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A first field that is no number is reported, yet the spot itself is still logged, which
    // makes four rows.
    LoggingModuleStudio::SaveLogSPOT(33, played, "abc|x");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_SpotLog"), 4);
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin LoggingModuleStudio.SaveLogSPOT "));

    // A failed spot row does not keep the break mark from being set.
    exec("DROP TABLE Com_SpotLog");
    // The same key with a bar after it is enough to mark the break, so the second row is now set
    // although the spot could not be stored.
    LoggingModuleStudio::SaveLogSPOT(34, played, QString::number(other) + "|");
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_BreakInsertionInfo WHERE fldComBroadcasted <> 0"), 2);
}

}  // namespace brivon::test
