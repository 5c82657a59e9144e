// brivon-demorows: writes the demo station's rows into a laid-out program folder: music
// categories, artists, songs on the generated files of "Demo Audio", jingles, sweepers and a
// voice track, two stored playlists, a weekly day plan running one ten-position clock all day
// (so automation refills the decks from it), and the general and local properties records
// (start in automation, logs on, rests that suit the library, no RDS encoder opened). With
// --refresh it only times the stored playlists every five minutes for the next two hours,
// replacing the times that were not yet inserted. Either way the user's language choice at
// start-up is answered: the demo starts on its own pack.
//
//   brivon-demorows --program-folder <folder> [--refresh]
//
// The lengths of the generated files come from "Demo Audio/lengths.txt" (one "name<TAB>seconds"
// per line), written by scripts/make-demo.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTextStream>
#include <cmath>
#include <cstdio>

#include "core/AppInfo.h"
#include "core/Properties.h"
#include "platform/OleDate.h"
#include "platform/VbRuntime.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/settings/SettingsStore.h"

namespace {

using namespace brivon;

void complain(const QString& text) {
    std::fprintf(stderr, "brivon-demorows: %s\n", text.toLocal8Bit().constData());
}

struct Failure {
    QString text;
};

// 1900-01-01 00:00 as a stored date.
constexpr double kFirstDayOf1900 = 2.0;

// The palette the demo's instant jingles open on.
qint64 g_demoPalette = 0;

qint64 insert(db::Connection& c, const QString& table, const db::Fields& columns) {
    qint64 id = 0;
    QString error;
    if (!db::insertRow(c, table, columns, &id, &error)) throw Failure{table + ": " + error};
    return id;
}

void exec(db::Connection& c, const QString& sql, const db::Fields& values = {}) {
    db::Query q(c, sql);
    if (!q.exec(values)) throw Failure{q.error() + " in " + sql};
}

QHash<QString, double> readLengths(const QString& path) {
    QHash<QString, double> lengths;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure{path + ": " + f.errorString()};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() == 2) lengths.insert(parts[0], parts[1].toDouble());
    }
    return lengths;
}

double lengthOf(const QHash<QString, double>& lengths, const QString& file) {
    const double s = lengths.value(file, 0);
    if (s <= 1) throw Failure{"no length for " + file};
    return s;
}

QString minutesText(double seconds) {
    const int s = int(seconds);
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// One clock of ten positions (the three music categories, station jingles and a sweeper placed
// over the next song's intro) and a weekly plan that runs it all day, every day.
void writeDayPlan(db::Connection& c, qint64 pop, qint64 rock, qint64 dance, qint64 idCategory) {
    const qint64 clock = insert(c, "Clocks_Names", {{"ClockTitle", "Demo Clock"},
                                                    {"Comments", "The demo station's hour"},
                                                    {"ClockPlaysEvents", 0}});
    const QString jingle = QStringLiteral("JC=%1").arg(idCategory);
    const auto song = [](qint64 category) { return QStringLiteral("TR!C1=%1").arg(category); };
    const QStringList rules = {song(pop),  song(rock), song(dance),  jingle, song(pop),
                               "SC=0!SS=-3", song(rock), song(dance), jingle, song(pop)};
    // Each entry's caption as the clock editor describes its rule under the English pack, so
    // that the editor and the clock preview say what each entry plays.
    const QHash<qint64, QString> names = {{pop, "Pop"}, {rock, "Rock"}, {dance, "Dance"}};
    const auto caption = [&](const QString& rule) -> QString {
        if (rule.startsWith("JC")) return QStringLiteral("Jingle from category Station ID");
        if (rule.startsWith("SC"))
            return QStringLiteral("Random sweeper from all categories @End of song");
        return QStringLiteral("Song:  ") + names.value(rule.mid(6).toLongLong());
    };
    int position = 0;
    for (const QString& rule : rules) {
        const int type = rule.startsWith("JC") ? 1 : rule.startsWith("SC") ? 3 : 4;
        insert(c, "Clocks_Schedule",
               {{"fldClockRefNumber", clock},
                {"fldPosition", ++position},
                {"fldEntryType", type},
                {"fldFilterString", rule},
                {"fldCaption", caption(rule)}});
    }
    for (int day = 1; day <= 7; ++day)
        insert(c, "Blocks_Schedule", {{"position", day},
                                      {"title", "All Day"},
                                      {"TimeStart", OleDate::fromTime(QTime(0, 0)).value()},
                                      {"TimeEnd", OleDate::fromTime(QTime(23, 59)).value()},
                                      {"DayRef", day},
                                      {"DateRef", 0},
                                      {"EntryType", 0},
                                      {"FilterString", QStringLiteral("CL=%1").arg(clock)}});
}

// The library rows, the two stored playlists and the day plan.
void writeLibrary(db::Connection& c, const QHash<QString, double>& lengths) {
    const qint64 pop = insert(c, "snCat1", {{"fldMusicType", "Pop"}});
    const qint64 rock = insert(c, "snCat1", {{"fldMusicType", "Rock"}});
    const qint64 dance = insert(c, "snCat1", {{"fldMusicType", "Dance"}});
    const qint64 categories[] = {pop, rock, dance};

    const QStringList names = {"Mara Quell",   "The Lanterns", "Ivo Brandt",    "Sola Reyes",
                               "Northwind",    "Kit Aubrey",   "Glass Orchard", "Dena Voss",
                               "Parallel 9",   "Tomas Hale",   "Juno Marsh",    "The Tall Pines",
                               "Ada Kessler",  "Brightwater",  "Lio Carver",    "Mirror Coast",
                               "Nell Hartley", "Eastbound",    "Rafe Quinlan",  "Velvet Signal"};
    QList<qint64> artists;
    for (const QString& n : names) artists << insert(c, "snArtists", {{"fldName", n}});

    const QStringList beds = {"Sunrise.mp3", "Harbour.ogg", "Northbound.flac",
                              "Amber.wav",   "Cobalt.mp3",  "Tidewater.ogg"};
    // Forty songs: enough for each category's positions of the clock to keep an eight-minute
    // song rest with the decks filled ten ahead.
    const QStringList titles = {
        "Morning Line",  "Low Tide",      "Paper Lights",  "Open Roads",    "Second Wind",
        "Blue Hours",    "Static Hearts", "Far Shore",     "Copper Sky",    "Night Market",
        "Slow Rivers",   "Lantern Walk",  "Glass Houses",  "After Rain",    "Northern Line",
        "Quiet Storm",   "Golden Mile",   "Echo Park",     "Long Summer",   "Last Train",
        "Wide Awake",    "Silver Lining", "Harbour Lights", "First Light",  "Paper Moon",
        "Crossroads",    "Midnight Run",  "Winter Song",   "High Water",    "City Limits",
        "Red Balloon",   "Sea Glass",     "Open Window",   "Lost Signal",   "Bright Side",
        "Hollow Hills",  "Neon Rain",     "Steady Hands",  "Long Way Home", "Sunday Drive"};
    struct Song {
        qint64 id;
        double start, intro, mix, fadePos, fadeDur;
    };
    QList<Song> songs;
    for (int i = 0; i < titles.size(); ++i) {
        const QString file = beds[i % 6];
        const double length = lengthOf(lengths, file);
        // Each song has its own cue points on the shared file.
        const double start = 0.1 * (i % 5);
        const double intro = 4.0 + (i % 4) * 1.5;
        const double mix = length - 1.5 - 0.25 * (i % 6);
        const double fadePos = i % 4;  // fade modes 0 to 3
        const double fadeDur = 1.0 + 0.5 * (i % 3);
        // Each artist has two songs of one category, so an artist's rest never leaves a
        // category's position without a free song.
        const int a = i / 2;
        const qint64 id =
            insert(c, "snDatabase",
                   {{"fldArtistCode", artists[a]},
                    {"fldARTISTNAME", names[a]},
                    {"fldTitle", titles[i]},
                    {"fldCat1a", categories[a % 3]},
                    {"fldYear", 1984 + i},
                    {"fldFilename", file},
                    {"fldDuration", length},
                    {"fldStartPOS", start},
                    {"fldIntroPos", intro},
                    {"fldMixPos", mix},
                    {"fldFadePOS", fadePos},
                    {"fldFadeDUR", fadeDur},
                    {"fldVolume", 100},
                    // Every song takes its turn (a higher priority number would pass a song
                    // over that many times), free to play as after forgetting the broadcasts:
                    // the first day of 1900, a minute apart.
                    {"fldPriority", 1},
                    {"fldLastBroadcast", kFirstDayOf1900 + i / 1440.0},
                    {"fldNextAvailable", kFirstDayOf1900 + i / 1440.0},
                    {"fldPLNextAvailable", kFirstDayOf1900 + i / 1440.0},
                    {"fldVoteCount", 1},
                    {"fldPLVoteCount", 1},
                    {"fldCodeString", ""},
                    {"fldEntryDate", OleDate::fromDateTime(QDateTime::currentDateTime())}});
        songs << Song{id, start, intro, mix, fadePos, fadeDur};
    }

    struct Element {
        int type;
        const char* title;
        const char* file;
    };
    const Element elements[] = {{2, "Station ID", "Jingle Station ID.wav"},
                                {2, "The Hits", "Jingle Hits.mp3"},
                                {2, "Good Morning", "Jingle Morning.ogg"},
                                {6, "More Music", "Sweeper More Music.wav"},
                                {6, "Nonstop", "Sweeper Nonstop.mp3"},
                                {8, "Hello From The Host", "Voice Track Hello.wav"}};
    // The clock's jingle positions ask for this category.
    const qint64 idCategory =
        insert(c, "Elements_Jingles_Categories", {{"fldCategoryName", "Station ID"}});
    QList<qint64> jingles;
    for (const Element& e : elements) {
        const double length = lengthOf(lengths, e.file);
        const qint64 id = insert(c, "Elements_List",
                                 {{"fldElementType", e.type},
                                  {"fldTitle", e.title},
                                  {"fldAuthor", "Brivon Radio"},
                                  {"fldFilename", e.file},
                                  {"fldStartPOS", 0.0},
                                  {"fldIntroPos", 0.0},
                                  {"fldMixPos", length - 0.3},
                                  {"fldDuration", length},
                                  {"fldFadePOS", 0},
                                  {"fldFadeDUR", 0},
                                  {"fldVolume", 100},
                                  {"fldStatus", 1},
                                  {"fldGenCategory", 0},
                                  {"fldProperties", e.type == 2 ? "|Station ID|" : ""},
                                  {"fldRDSText", e.type == 2 ? "Brivon Radio" : ""}});
        if (e.type == 2) jingles << id;
    }

    // The first shipped palette gets the jingles and sweepers as its first five buttons, so
    // that the instant jingles open on something to play.
    const std::optional<QVariant> palette = db::scalar(
        c, QStringLiteral("SELECT AUID FROM Pallettes WHERE palTitle = :t"),
        {{QStringLiteral(":t"), QStringLiteral("Voice Sweepers")}});
    if (!palette || !palette->isValid()) throw Failure{QStringLiteral("Pallettes: no Voice Sweepers")};
    const quint32 colours[] = {0x00C08040, 0x004080C0, 0x0040C080, 0x008040C0, 0x00C0C040};
    g_demoPalette = palette->toLongLong();
    for (int i = 0; i < 5; ++i) {
        const Element& e = elements[i];
        const double length = lengthOf(lengths, e.file);
        insert(c, "PalleteData",
               {{"PalleteID", palette->toLongLong()},
                {"ButtonPosition", i},
                {"title", e.title},
                {"Duration", vb::numberText(std::floor(length * 10) / 10) + "s"},
                {"filename", e.file},
                {"Color", qint64(colours[i])},
                {"volume", 100},
                {"starttime", 0.0},
                {"mixtime", length - 0.3}});
    }
    // The three jingles are also general buttons 0-2 (palette 0): the studio's front hot
    // instants, whichever palette is open.
    for (int i = 0; i < 3; ++i) {
        const Element& e = elements[i];
        const double length = lengthOf(lengths, e.file);
        insert(c, "PalleteData",
               {{"PalleteID", 0},
                {"ButtonPosition", i},
                {"title", e.title},
                {"Duration", vb::numberText(std::floor(length * 10) / 10) + "s"},
                {"filename", e.file},
                {"Color", qint64(colours[i])},
                {"volume", 100},
                {"starttime", 0.0},
                {"mixtime", length - 0.3}});
    }

    // Two stored playlists of ten rows: a jingle and nine songs in order, and ten songs shuffled.
    auto playlist = [&](const QString& title, const QList<QPair<int, int>>& items, bool shuffled) {
        const qint64 pid =
            insert(c, "Playlists_Titles",
                   {{"fldTitle", title},
                    {"fldAdminName", "Demo"},
                    {"fldCreated", OleDate::fromDateTime(QDateTime::currentDateTime())},
                    {"fldTotalTime", ""}});
        double total = 0;
        int order = 1;
        for (const auto& [kind, index] : items) {
            double start = 0, intro = 0, mix = 0, fadePos = 0, fadeDur = 0;
            qint64 track = 0;
            if (kind == 1) {
                const Song& s = songs[index];
                track = s.id;
                start = s.start;
                intro = s.intro;
                mix = s.mix;
                fadePos = s.fadePos;
                fadeDur = s.fadeDur;
            } else {
                track = jingles[index];
                mix = lengthOf(lengths, QString::fromLatin1(elements[index].file)) - 0.3;
            }
            total += mix - start;
            insert(c, "Playlists_Data",
                   {{"fldPlaylistAUID", pid},
                    {"fldPlaylistOrder", order++},
                    {"fldTrackAUID", track},
                    {"fldTrackIndex", kind},
                    {"fldStartPOS", start},
                    {"fldIntroPos", intro},
                    {"fldMixPos", mix},
                    {"fldSweeperTimePos", 0},
                    {"fldFadePOS", fadePos},
                    {"fldFadeDUR", fadeDur},
                    {"fldDuration", mix - start},
                    {"fldRandomOrder", shuffled ? QRandomGenerator::global()->bounded(1000) : 0}});
        }
        if (total <= 300) throw Failure{title + " is not longer than five minutes"};
        exec(c, "UPDATE Playlists_Titles SET fldTotalTime = :t WHERE AUID = :id",
             {{":t", minutesText(total)}, {":id", pid}});
    };
    QList<QPair<int, int>> first{{2, 0}};
    for (int i = 0; i < 9; ++i) first << qMakePair(1, i);
    QList<QPair<int, int>> second;
    for (int i = 10; i < 20; ++i) second << qMakePair(1, i);
    playlist("Demo Hour", first, false);
    playlist("Demo Shuffle", second, true);

    writeDayPlan(c, pop, rock, dance, idCategory);
}

// The stored playlists every five minutes for the next two hours, taking turns: further ahead
// they would stand in the way of the playlists a scheduler makes for later days.
void timePlaylists(db::Connection& c) {
    exec(c, "DELETE FROM Playlists_DateTimes WHERE fldIfInserted = 0");
    QList<QPair<qint64, bool>> lists;
    db::Query q(c,
                "SELECT AUID, fldTitle FROM Playlists_Titles WHERE fldAdminName = 'Demo' "
                "ORDER BY AUID");
    if (!q.exec()) throw Failure{q.error()};
    while (q.next())
        lists << qMakePair(q.value(0).toLongLong(), q.value(1).toString() == "Demo Shuffle");
    if (lists.isEmpty()) throw Failure{"the demo playlists are missing"};
    QDateTime t = QDateTime::currentDateTime();
    t.setTime(QTime(t.time().hour(), t.time().minute() / 5 * 5));
    for (int i = 1; i <= 2 * 12; ++i) {
        const auto& [id, shuffled] = lists[i % lists.size()];
        insert(c, "Playlists_DateTimes",
               {{"OrigAUID", id},
                {"fldDateTime", OleDate::fromDateTime(t.addSecs(300 * i))},
                {"fldRandom", shuffled ? 1 : 0}});
    }
}

void writeRecord(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw Failure{f.fileName() + ": " + f.errorString()};
}

// Start in automation with every log on.
void writeGeneralProperties(const QString& folder) {
    setGeneralDefaults(GenProperties);
    GenProperties.StartMode = 0;
    GenProperties.KeepBroadcastLog = 1;
    GenProperties.LogDebugInfo = 1;
    GenProperties.LogUserActions = 1;
    GenProperties.LogCommercials = 1;
    GenProperties.LogJinglesBroadcast = 1;
    GenProperties.LogSpecialSongs = 1;
    GenProperties.InstPaletteID() = qint16(g_demoPalette);
    GenProperties.InstPaletteTitle() = QStringLiteral("Voice Sweepers");
    // No path of a folder in the records: a copy of the station would write into this one. An
    // empty logs folder is the program folder's "Logs" at the first start; the voice tracks are
    // named by the program folder's token.
    GenProperties.LogsPath = QString();
    // No device a fresh computer may lack: the RDS encoder's serial line is not opened at start.
    GenProperties.RDSAutoStart = 0;
    writeRecord(folder + QStringLiteral("/Databases/GeneralProperties.dat"),
                recordBytes(GenProperties));

    // Forty songs of about forty seconds rotate in minutes, not hours: rests a library of that
    // size allows.
    setLocalDefaults(LocalProperties);
    LocalProperties.LocalStationName = QStringLiteral("Brivon Radio");
    LocalProperties.SongBlockingMinutes() = 8;
    LocalProperties.ArtistBlockingMinutes() = 2;
    LocalProperties.VoiceTracksFolder = QStringLiteral("BrivonPath/Sweepers/");
    writeRecord(folder + QStringLiteral("/Databases/LocalProperties.dat"),
                recordBytes(LocalProperties));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"program-folder", "The demo program folder.", "folder"});
    parser.addOption({"refresh", "Only time the stored playlists again."});
    parser.process(app);
    const QString folder = parser.value("program-folder");
    if (folder.isEmpty()) {
        complain("--program-folder is required");
        return 2;
    }
    db::Connection connection(QStringLiteral("demorows"));
    if (!connection.open(folder + QStringLiteral("/Databases/BNTN2DB-V1.MDB"))) {
        complain(connection.lastError());
        return 1;
    }
    try {
        db::Transaction transaction(connection);
        if (!parser.isSet("refresh")) {
            writeLibrary(connection,
                         readLengths(folder + QStringLiteral("/Demo Audio/lengths.txt")));
            writeGeneralProperties(folder);
        }
        timePlaylists(connection);
        if (!transaction.commit()) throw Failure{transaction.error()};
        // The demo's language is its records' pack: the studio starts without asking for one.
        if (!ProgramSettings::saveSetting(
                QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                QStringLiteral("Show Select Language"), QStringLiteral("FALSE")))
            throw Failure{QStringLiteral("the language choice cannot be saved")};
    } catch (const Failure& f) {
        complain(f.text);
        return 1;
    }
    return 0;
}
