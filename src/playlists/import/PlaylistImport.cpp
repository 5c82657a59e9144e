/*
 * Turns a text file into stored playlists, one line at a time. RunPlaylistImport reads and cleans
 * a line, or puts in a jingle line of its own, and ImportLineParser classifies it by import type,
 * asking the library lookups for a matching item. The run then acts on the record's kind: tracks
 * fill the shared row table and the running total, headers and names set the title, and end lines
 * send the table to SaveImportedPlaylist and empty it for the next playlist. Lines that match
 * nothing go to the error list and the run continues; only a file that cannot be opened or read
 * stops it.
 */
#include "playlists/import/PlaylistImport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "playlists/import/ImportedPlaylistStore.h"
#include "scheduling/Scheduler.h"

namespace brivon::playlists {

namespace {

// Names of the steps for error reports: some are handed to guarded, the others are appended to the
// text given to ReportError.
constexpr const char* kStartImport = "in Brivon01_Studio.frmPlaylistImport.StartImport ";
constexpr const char* kGetRecord = "in Brivon01_Studio.frmPlaylistImport.GetRecord ";
constexpr const char* kGetJingle = "in Brivon01_Studio.frmPlaylistImport.G_GetJingle ";
constexpr const char* kCodeTrack = "in Brivon01_Studio.frmPlaylistImport.G_GetDiduZudovoCodeTrack ";
constexpr const char* kSave = "in Brivon01_Studio.frmPlaylistImport.SaveNewPlaylist ";

// Each of these is followed directly by the text of the line concerned, hence the blank at the
// end.
const QString kNotRecognized = QStringLiteral("LINE NOT RECOGNIZED: ");
const QString kNotFound = QStringLiteral("ITEM NOT FOUND: ");
const QString kSeveral = QStringLiteral("FOUND MORE THAN 1 RECORD: ");
const QString kFull = QStringLiteral("PLAYLIST FULL (999 TRACKS): ");

// Indexed by ImportType, so the rows must stay in the order of that enum, and the values in the
// order of the ImportTypeSettings fields.
constexpr ImportTypeSettings kTypes[kImportTypeCount] = {
    {"Diduzudovo Code Text Files", "TXT & ASC Files|*.txt;*.asc", false, true, "0", "0", true, true},
    {"Filename of Song ID Text Files", "TXT & ASC Files|*.txt;*.asc", false, true, "0", "0", true, true},
    {"Plain Filenames In Files", "TXT & M3U Files|*.txt;*.m3u", true, false, "2", "0", false, true},
    {"Rotaplan Import Filter 2009 v1.0", "TXT & ASC Files|*.txt;*.asc", false, true, "0", "0", true, true},
    {"Brivon TN Playlist Files v1.0", "Brivon Playlist Files|*.bpl", true, false, "0", "0", false, true},
};

// Blanks only, as the file's fields are padded: a form feed is a line of its own meaning.
QString trimBlanks(const QString& s) {
    // a and b bound the kept part, b exclusive: two blanks, "ab" and one blank give a = 2, b = 4.
    // A line of blanks alone ends with a equal to b and gives an empty string.
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// The whole line must match, capitals included; "END OF SHOW" or "end" is no end line.
bool isEndLine(const QString& line) {
    return line == QLatin1String("END OF HOUR PLAYLIST") || line == QLatin1String("END OF PLAYLIST") ||
           line == QLatin1String("END");
}

// Accepts whatever converts to a double, so "12.5" and "1e3" count as numbers too and are then
// looked up as IDs. Empty text is not a number.
bool isNumber(const QString& line) {
    bool ok = false;
    trimBlanks(line).toDouble(&ok);
    return ok;
}

// Gives a fresh record, so a key or sweeper mark gathered before a line was refused is not passed
// on.
ImportRecord kindOnly(int kind) {
    ImportRecord r;
    r.kind = kind;
    return r;
}

// Text or binary garbage that no type can read.
bool unreadable(const QString& line) {
    if (line.size() > kLongestImportLine) return true;
    // Tab and form feed are let through, because the parsers give a form feed a meaning of its
    // own; other codes below 0x20, and 0x7F, refuse the line.
    for (const QChar ch : line)
        if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\f')) || ch.unicode() == 0x7F)
            return true;
    return false;
}

// How a line shows in the lists: an overlong one cut, so the lists stay usable.
QString shown(const QString& line) {
    constexpr int kShown = 200;
    return line.size() > kShown ? line.left(kShown) + QStringLiteral("...") : line;
}

// How many rows the statement gives for the bound value (it reads at most two: 2 means several)
// and the first one's AUID and kind.
struct Matches {
    int rows = 0;
    qint64 id = 0;
    qint32 kind = 0;
};
// Throws when the query fails, so callers run it inside guarded. The LIMIT 2 in their statements
// is enough to tell one match from several without reading them all.
Matches firstTwo(db::Connection& c, const QString& sql, const QString& value) {
    Matches m;
    db::Query q(c, sql);
    if (!q.exec({{QStringLiteral(":v"), value}})) throw VbError(3146, QString(), q.error());
    while (q.next()) {
        if (++m.rows == 1) {
            m.id = q.integer(QStringLiteral("AUID"));
            // Only the elements query selects a kind; for songs and spots it stays 0 and the
            // caller supplies the number.
            if (q.hasField(QStringLiteral("kind"))) m.kind = qint32(q.integer(QStringLiteral("kind")));
        }
    }
    return m;
}

}  // namespace

// An out-of-range type is brought to the nearest valid one (-1 gives 0, 9 gives 4), whereas
// importTypeDescription answers such a type with empty text.
const ImportTypeSettings& importTypeSettings(int type) { return kTypes[std::clamp(type, 0, kImportTypeCount - 1)]; }

QString importTypeDescription(int type) {
    static const char* const kLines[kImportTypeCount][4] = {
        {"Brivon DiduzudovoID v1.1 Driver", "Application: outside music schedulers",
         "The songs must be declared as their Diduzudovo Codes in the text file.",
         "Please consult Brivon import documentation for the text file syntax."},
        {"Brivon FilenameID, AUID v1.2 Driver", "Application: outside music schedulers",
         "Songs are recognized by their full path filename or the ID of the song in the Brivon database.",
         "Please consult Brivon import documentation for the text file syntax."},
        {"Brivon Simple Playlist Driver 1.1",
         "Compatible with plain text files and M3U Playlists. Text files must contain just the path and "
         "filename of the audio files. BE SURE that these files exist in the Brivon database too.",
         "Lines that contain other than filenames in M3U lists are ignored", nullptr},
        {"Rotaplan Import Filter 2009", "Application: All Diduzudovos",
         "Tracks are recognized by either Brivon ID or DiduzudovoID. Also accepts playlists with Jingles "
         "and Spots (based on diduzudovo ID)",
         "Please consult Brivon import documentation for the text file syntax."},
        {"Brivon TN Playlist Files Import Filter v1.0", "Application: Brivon TN2 and higher",
         "With this file you can move a playlist between two Brivon TN2 (or higher) databases that use the "
         "same audio files.",
         "This is not a user-made text file. It must be exported from the playlist export function."},
    };
    if (type < 0 || type >= kImportTypeCount) return {};
    QStringList lines;
    for (const char* line : kLines[type])
        if (line) lines << QString::fromLatin1(line);
    const QString crlf = QStringLiteral("\r\n");
    // The join puts CR LF between the lines only, so the last line's own is added here, except for
    // the plain-files type.
    return lines.join(crlf) + (type == kPlainFiles ? QString() : crlf);
}

qint16 G_GetDiduZudovoCodeTrack(db::Connection& c, const QString& code, double& key) {
    key = 0;
    qint16 result = -1;
    // Refused before any query, with key already 0 and the same -1 as an unknown code.
    for (const QChar bad : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char('|'), QLatin1Char('\'')})
        if (code.contains(bad)) return -1;
    guarded(kCodeTrack, [&] {
        const Matches song =
            firstTwo(c, QStringLiteral("SELECT AUID FROM snDatabase WHERE fldDiduzudovoCode = :v LIMIT 2"), code);
        if (song.rows == 1) {
            key = double(song.id);
            result = 1;
            return;
        }
        // A code shared by songs ends the search here; elements and spots are not consulted.
        if (song.rows > 1) {
            result = -8;
            return;
        }
        const Matches element = firstTwo(
            c, QStringLiteral("SELECT AUID, fldElementType AS kind FROM Elements_List WHERE fldDiduzudovoCode = :v LIMIT 2"),
            code);
        // Only a single element counts. With two or more, the search goes on to the spot files,
        // and the result stays -1 if no single spot matches either.
        if (element.rows == 1) {
            key = double(element.id);
            result = qint16(element.kind);
            return;
        }
        const Matches spot =
            firstTwo(c, QStringLiteral("SELECT AUID FROM Com_Files WHERE fldDiduzudovoCode = :v LIMIT 2"), code);
        if (spot.rows == 1) {
            key = double(spot.id);
            result = 4;
        }
    });
    return result;
}

qint16 G_GetSongFile(db::Connection& c, const QString& fileName, double& key) {
    key = 0;
    // When several songs are stored under the same name, the lowest AUID wins, so repeated imports
    // pick the same song.
    db::Query q(c, QStringLiteral("SELECT AUID FROM snDatabase WHERE fldFilename = :v ORDER BY AUID LIMIT 1"));
    // A failed query and a missing song give the same 0, so the line is listed as not found in
    // both cases.
    if (!q.exec({{QStringLiteral(":v"), fileName}}) || !q.next()) return 0;
    key = double(q.integer(QStringLiteral("AUID")));
    return 1;
}

qint16 G_GetSongFileFromAUID(db::Connection& c, const QString& key) {
    bool ok = false;
    const double id = trimBlanks(key).toDouble(&ok);
    if (!ok) return 0;
    // The ID is compared as a number, so "0042" finds song 42. The caller converts the text again
    // to get the key, as this function returns only whether the song exists.
    const qint64 n = db::count(c, QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id"),
                               {{QStringLiteral(":id"), id}});
    return n > 0 ? 1 : 0;
}

bool G_LocateAudioFileInDatabase(db::Connection& c, const QString& fileName, qint32& key, qint32& kind) {
    key = 0;
    kind = 0;
    if (fileName.isEmpty()) return false;
    // The name as a suffix after a folder separator (either form of stored path), or the whole
    // stored name: compared as text, so "_" and "%" in a name match only themselves.
    const QString match = QStringLiteral(
        " WHERE lower(fldFilename) = lower(:n) OR lower(substr(fldFilename, -length(:n) - 1)) IN "
        "(lower('\\' || :n), lower('/' || :n)) ORDER BY AUID LIMIT 1");
    struct Table {
        const char* select;
        qint32 kind;  // 0: the element's own kind
    };
    // The order is the search order: a song is preferred to an element, and an element to a spot
    // file, when the same name is in more than one table. Each select must deliver both AUID and
    // kind, which are read below.
    const Table tables[] = {
        {"SELECT AUID, 1 AS kind FROM snDatabase", 1},
        {"SELECT AUID, fldElementType AS kind FROM Elements_List", 0},
        {"SELECT AUID, 4 AS kind FROM Com_Files", 4},
    };
    for (const Table& t : tables) {
        // For "a.mp3", five characters long, the last six of the stored name are compared with
        // "\a.mp3" and "/a.mp3". "music/a.mp3" therefore matches and "ba.mp3" does not.
        db::Query q(c, QString::fromLatin1(t.select) + match);
        if (!q.exec({{QStringLiteral(":n"), fileName}})) return false;
        if (q.next()) {
            key = qint32(q.integer(QStringLiteral("AUID")));
            kind = qint32(q.integer(QStringLiteral("kind")));
            return true;
        }
    }
    return false;
}

bool G_GetJingle(double category, double& key, QString& text) {
    key = 0;
    bool found = false;
    guarded(kGetJingle, [&] {
        qint32 itemKind = 0;
        qint16 code = 0;
        QString description;
        // The category goes to the picker as text in whole-number form, so 3 becomes "JC=3" and
        // any fraction is dropped.
        const double id = Scheduler::scSelectAutoJingle(OleDate::fromDateTime(QDateTime::currentDateTime()),
                                             QStringLiteral("JC=") + QString::number(qint64(category)), itemKind,
                                             description, code);
        // An id of 0 or less means no jingle was picked; key stays 0 and the caller's text is left
        // as it was.
        if (id > 0) {
            key = id;
            text = description;
            found = true;
        }
    });
    return found;
}

QString FileNameDate(const QString& path) {
    // Both separators: a file chosen here has "/" paths, one named in a list may have "\".
    QString base = path.left(std::max<qsizetype>(0, path.size() - 4));
    // The last four characters, a dot and a three-letter extension, are already gone. lastIndexOf
    // gives -1 when a separator is absent, so a bare name is taken from position 0.
    // "C:/logs/311209.txt" comes out as "311209".
    base = base.mid(std::max(base.lastIndexOf(QLatin1Char('\\')), base.lastIndexOf(QLatin1Char('/'))) + 1);
    // Exchanged dates are day, month, two-digit year of this century, whatever the locale.
    bool okD = false, okM = false, okY = false;
    const int day = base.mid(0, 2).toInt(&okD);
    const int month = base.mid(2, 2).toInt(&okM);
    const int year = base.mid(4, 2).toInt(&okY);
    // Only the first six characters count, so "311209b" is still 31 December 2009. QDate then
    // rejects impossible days such as 310209.
    if (base.size() >= 6 && okD && okM && okY) {
        const QDate date(2000 + year, month, day);
        if (date.isValid()) return DateFormat::format(OleDate::fromDate(date), QStringLiteral("Short Date"));
    }
    // Pieces are joined without any check: "playlist.txt" gives "pl/ay/20li". Callers that need a
    // real date must parse the text themselves, as idOrFile does.
    return base.mid(0, 2) + QLatin1Char('/') + base.mid(2, 2) + QStringLiteral("/20") + base.mid(4, 2);
}

// The record starts as not recognized and is replaced only when a parser returns. An injected line
// skips the type's own parser, since codeList and bplLine have no jingle line.
ImportRecord ImportLineParser::GetRecord(const QString& line, bool injected) const {
    ImportRecord r;
    guarded(kGetRecord, [&] {
        if (injected) {
            r = jingleLine();
            return;
        }
        if (unreadable(line)) {
            r = kindOnly(kLineNotRecognized);
            return;
        }
        switch (m_type) {
            case kCodeLog:
                r = codeLog(line);
                break;
            case kIdOrFile:
            case kPlainFiles:
                r = idOrFile(line);
                break;
            case kCodeList:
                r = codeList(line);
                break;
            case kBplFile:
                r = bplLine(line);
                break;
            default:
                r = kindOnly(kLineNotRecognized);
        }
    });
    return r;
}

ImportRecord ImportLineParser::jingleLine() const {
    ImportRecord r;
    QString text;
    if (G_GetJingle(jingleCategory, r.key, text)) {
        r.kind = kLineTrack;
        r.itemKind = 2;
        r.text = text;
    } else {
        // Shown in the error list as an item not found; the import goes on without a jingle at
        // this place.
        r.kind = kLineNotFound;
    }
    return r;
}

ImportRecord ImportLineParser::codeLog(const QString& given) const {
    // The fixed words are compared with the line as given, before form feeds are replaced, so they
    // count only when they stand alone.
    if (given == QLatin1String("JINGLES")) return jingleLine();
    if (isEndLine(given)) return kindOnly(kLineEnd);
    if (given == QLatin1String("\f")) return kindOnly(kLineIgnore);
    QString line = given;
    // A form feed may precede the first entry of a printed page. Turning it into a blank and
    // trimming again brings the code back to the first column, where it is read below.
    line.replace(QLatin1Char('\f'), QLatin1Char(' '));
    line = trimBlanks(line);
    // RunPlaylistImport already passes over lines starting with "-", so from there this catches
    // rules that followed a form feed.
    if (line.startsWith(QLatin1String("-----"))) return kindOnly(kLineIgnore);
    // A track entry is longer than 20 characters and has its code in the first 8 columns, padded
    // with blanks: "ABC12   " gives the code "ABC12". The rest of the line is not used.
    if (line.size() > 20) {
        ImportRecord r;
        const qint16 found = G_GetDiduZudovoCodeTrack(m_c, trimBlanks(line.left(8)), r.key);
        if (found == -1) return kindOnly(kLineNotFound);
        if (found == -8) return kindOnly(kLineSeveral);
        r.kind = kLineTrack;
        r.itemKind = found;
        return r;
    }
    // "31/12/2009 14" has exactly 13 characters: day at 0, month at 3, year at 6 and hour at 11.
    // It gives a header for 14:00, the minutes being zero throughout. Other lengths up to 20 are
    // not recognized.
    if (line.size() == 13) {
        // Day, month, four-digit year and hour at fixed places; the separators are not checked.
        bool okD = false, okM = false, okY = false, okH = false;
        const int day = line.mid(0, 2).toInt(&okD);
        const int month = line.mid(3, 2).toInt(&okM);
        const int year = line.mid(6, 4).toInt(&okY);
        const int hour = line.mid(11, 2).toInt(&okH);
        const QDate date(year, month, day);
        if (!(okD && okM && okY && okH) || !date.isValid() || hour < 0 || hour > 23)
            return kindOnly(kLineNotRecognized);
        ImportRecord r;
        r.kind = kLineHeader;
        const OleDate when = OleDate::fromDateTime(QDateTime(date, QTime(hour, 0)));
        r.header = DateFormat::format(when, QStringLiteral("Short Date")) + QLatin1Char(' ') +
                   DateFormat::format(when, QStringLiteral("hh:nn"));
        return r;
    }
    return kindOnly(kLineNotRecognized);
}

ImportRecord ImportLineParser::idOrFile(const QString& line) const {
    if (line == QLatin1String("JINGLES")) return jingleLine();
    if (isEndLine(line)) return kindOnly(kLineEnd);
    if (line == QLatin1String("\f")) return kindOnly(kLineIgnore);
    ImportRecord r;
    // Numbers are tested before lengths, so a line such as "123456" is a song ID and is never
    // tried as a file name.
    if (isNumber(line)) {
        if (G_GetSongFileFromAUID(m_c, trimBlanks(line)) == 0) return kindOnly(kLineNotFound);
        r.kind = kLineTrack;
        r.itemKind = 1;
        r.key = trimBlanks(line).toDouble();
        return r;
    }
    // Length alone separates the remaining forms: over 5 characters is a file name, exactly 5 is a
    // time such as "14:00", and anything shorter is refused.
    if (line.size() > 5) {
        if (G_GetSongFile(m_c, trimBlanks(line), r.key) == 0) return kindOnly(kLineNotFound);
        r.kind = kLineTrack;
        r.itemKind = 1;
        return r;
    }
    if (line.size() == 5) {
        r.header = fileNameDate + QLatin1Char(' ') + line;
        // The file name's date and the line must parse together. With a file not named by date,
        // the time line therefore ends up as not recognized instead of opening a playlist.
        r.kind = DateFormat::parse(r.header) ? kLineHeader : kLineNotRecognized;
        return r;
    }
    return kindOnly(kLineNotRecognized);
}

// "JINGLES" has no meaning of its own here; in a file of this type it is looked up like any other
// code.
ImportRecord ImportLineParser::codeList(const QString& given) const {
    if (isEndLine(given)) return kindOnly(kLineEnd);
    if (given == QLatin1String("\f")) return kindOnly(kLineIgnore);
    ImportRecord r;
    if (isNumber(given)) {
        if (G_GetSongFileFromAUID(m_c, trimBlanks(given)) == 0) return kindOnly(kLineNotFound);
        r.kind = kLineTrack;
        r.itemKind = 1;
        r.key = trimBlanks(given).toDouble();
        return r;
    }
    QString line = given;
    static const char* const kMarks[] = {"SW1", "SW2", "SW3", "SW4"};
    // The mark and the one character after it are cut off: "SW2 ABC1" sets sweeper 2 and leaves
    // "ABC1". A line of 4 characters or fewer has no code after its mark and is refused.
    for (int n = 1; n <= 4; ++n) {
        if (!line.startsWith(QLatin1String(kMarks[n - 1]))) continue;
        r.sweeper = n;
        if (line.size() <= 4) return kindOnly(kLineNotRecognized);
        line = line.mid(4);
        break;
    }
    // The code lookup comes before the time test, so "14:00" opens a playlist only if no item has
    // that text as its code.
    const qint16 found = G_GetDiduZudovoCodeTrack(m_c, trimBlanks(line), r.key);
    if (found == -8) return kindOnly(kLineSeveral);
    if (found != -1) {
        r.kind = kLineTrack;
        r.itemKind = found;
        return r;
    }
    if (line.size() == 5 && line.at(2) == QLatin1Char(':')) {
        // A new record, so a sweeper mark already read does not travel with the header. The text
        // is not checked as a date here; SaveImportedPlaylist leaves out the broadcast time if it
        // does not parse.
        ImportRecord h;
        h.kind = kLineHeader;
        h.header = fileNameDate + QLatin1Char(' ') + line;
        return h;
    }
    return kindOnly(kLineNotRecognized);
}

ImportRecord ImportLineParser::bplLine(const QString& line) const {
    if (line.startsWith(QLatin1String("PLAYLIST NAME:"))) {
        ImportRecord r;
        r.kind = kLineName;
        // 14 is the length of "PLAYLIST NAME:".
        r.text = trimBlanks(line.mid(14));
        return r;
    }
    if (isEndLine(line)) return kindOnly(kLineEnd);
    if (line.startsWith(QLatin1Char('\\'))) return kindOnly(kLineNotFound);
    // The second field holds the file name and is searched untrimmed; the other fields are
    // ignored. A line without "|" has no such field and counts as not found.
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() < 2) return kindOnly(kLineNotFound);
    ImportRecord r;
    qint32 key = 0, kind = 0;
    if (!G_LocateAudioFileInDatabase(m_c, fields.at(1), key, kind)) return kindOnly(kLineNotRecognized);
    r.kind = kLineTrack;
    r.itemKind = kind;
    r.key = key;
    return r;
}

// Emptying the item kind is what ends the list. The remaining columns keep their old values, so
// whatever fills a row again must overwrite those it relies on, as addTrack does with the sweeper
// place.
void ClearImportRows(DeckTable& rows) {
    for (int row = 0; row <= kMaxTracks; ++row)
        for (int column : {FileName, ItemKind, Artist}) rows.set(column, row, QVariant());
}

// Rows and total must arrive empty: filling starts at row 1 without clearing, so kinds left over
// beyond the new tracks would be stored along with them.
ImportRunResult RunPlaylistImport(db::Connection& c, const QString& path, const ImportOptions& options,
                                  DeckTable& rows, double& total, const ImportSinks& sinks,
                                  const QDateTime& now) {
    ImportRunResult result;
    // A sink may be left unset, and calling an empty std::function throws, so calls go through
    // these wrappers or test the sink first.
    auto progress = [&](const QString& text) {
        if (sinks.progress) sinks.progress(text);
    };
    auto error = [&](const QString& text) {
        if (sinks.error) sinks.error(text);
    };
    auto events = [&] {
        if (sinks.events) sinks.events();
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(file.errorString() + QStringLiteral(": ") + path + QStringLiteral("\r\n") +
                    QString::fromLatin1(kStartImport));
        return result;
    }
    ImportLineParser parser(c, options.type);
    parser.jingleCategory = options.jingleCategory;
    // Must be set before the first line is parsed, as time-only header lines are completed with
    // this date.
    parser.fileNameDate = FileNameDate(path);

    int currentRow = 1;
    // Only putting in a jingle resets this count, so it carries on from one stored playlist into
    // the next.
    int songsSinceJingle = 0;
    // Set by a header when separate playlists are off. End lines and further headers are then
    // ignored and the whole file becomes one playlist, stored after the loop.
    bool singleList = false;
    // Keeps the first header of each playlist as its start; an end line frees it for the next one.
    bool headerTaken = false;
    QString startText = options.type == kPlainFiles ? options.startText : QString();
    // The current date and time serve as the title until a header or name line replaces them.
    QString titleText = DateFormat::format(OleDate::fromDateTime(now), QStringLiteral("Short Date")) +
                        QLatin1Char(' ') + DateFormat::format(OleDate::fromDateTime(now), QStringLiteral("Short Time"));

    auto store = [&](const QString& title) {
        progress(QStringLiteral("END OF PLAYLIST"));
        const ImportedPlaylistResult saved = SaveImportedPlaylist(c, rows, title, startText, total, now);
        // Three outcomes: an id means stored, no id and no error means there were no tracks, and
        // an error text means the database refused the write. The import continues after each of
        // them.
        if (saved.playlist) {
            result.stored << *saved.playlist;
        } else if (saved.error.isEmpty()) {
            error(kImportNoTracks);
            progress(kImportNotMade);
            if (sinks.front) sinks.front();
        } else {
            ReportError(saved.error + QStringLiteral("\r\n") + QString::fromLatin1(kSave));
            error(kImportNotMade + QStringLiteral(": ") + title + QStringLiteral(" (") + saved.error +
                  QLatin1Char(')'));
            progress(kImportNotMade);
        }
        // Done after a failure as well, so that tracks of a playlist that was not stored cannot
        // slip into the next one.
        ClearImportRows(rows);
        total = 0;
        currentRow = 1;
    };

    // currentRow moves on only after a row is complete, so a refused track leaves no gap that
    // would end the list early. The sweeper mark is stored negated: "SW3" on a sweeper gives a
    // place of -3.
    auto addTrack = [&](const ImportRecord& r, const QString& line) {
        if (currentRow > kMaxTracks) {
            error(kFull + shown(line));
            return;
        }
        if (!PutRecordRow(rows, currentRow, r.itemKind, r.key)) {  // gone since the lookup
            error(kNotFound + shown(line));
            return;
        }
        // Only sweepers and voice tracks have a place; other rows must not keep an old one.
        rows.set(SweeperPlace, currentRow,
                 r.itemKind == 6 || r.itemKind == 8 ? QVariant(-double(r.sweeper)) : QVariant());
        // Only songs count towards the next jingle; jingles, spots and other elements do not.
        if (rows.whole(ItemKind, currentRow) == 1) ++songsSinceJingle;
        // A track without a start position is reported and adds nothing to the total, but it keeps
        // its row. Otherwise it adds the time up to its mix point: start 2 and mix 180 add 178.
        if (!rows.cell(StartPos, currentRow).isValid() || rows.cell(StartPos, currentRow).isNull())
            ReportError(QStringLiteral("Invalid use of Null\r\n") + QString::fromLatin1(kStartImport));
        else
            total += rows.number(MixPos, currentRow) - rows.number(StartPos, currentRow);
        progress(rows.text(Artist, currentRow) + QStringLiteral(" - ") + rows.text(Title, currentRow));
        ++currentRow;
    };

    bool failed = false;
    for (;;) {
        QString line;
        bool injected = false;
        // Tested before reading, so no line of the file is lost. With a jingle every 3 songs, it
        // goes in straight after the third, even when the next line is an end line or the file is
        // finished.
        if (options.jinglesEvery > 0 && songsSinceJingle >= options.jinglesEvery) {
            line = QStringLiteral("JINGLES");
            injected = true;
            // Reset before the pick is tried: if no jingle is found, the next pass reads the file
            // instead of asking again endlessly.
            songsSinceJingle = 0;
        } else {
            if (file.atEnd()) break;
            // A line is read up to a bound: the rest of an overlong (or binary) one is passed
            // over, and what was read is too long to be recognized.
            QByteArray bytes = file.readLine(kLongestImportLine * 4);
            // An empty result alone could be the end of the file; only together with a file error
            // does it stop the run. The read bound leaves room for 1024 characters of four bytes
            // each.
            if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
                ReportError(file.errorString() + QStringLiteral("\r\n") + QString::fromLatin1(kStartImport));
                failed = true;
                break;
            }
            if (!bytes.endsWith('\n'))
                while (!file.atEnd()) {
                    const QByteArray rest = file.readLine(kLongestImportLine * 4);
                    // The empty case also ends the skipping when a read fails, where waiting for a
                    // line end could go on forever.
                    if (rest.isEmpty() || rest.endsWith('\n')) break;
                }
            while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
            // Trimming blanks only leaves a form feed in place for the parsers.
            line = trimBlanks(CodePage::fromSystem(bytes));
            // Drops empty lines, "#" lines such as the "#EXTM3U" of M3U lists, and dashed rules,
            // without an entry in the error list.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('-'))) continue;
        }
        if (injected && currentRow > kMaxTracks) {  // no jingle is picked (and marked) for a full list
            error(kFull + line);
            events();
            continue;
        }
        const ImportRecord r = parser.GetRecord(line, injected);
        switch (r.kind) {
            case kLineHeader:
                // Later headers are passed over until an end line, so the playlist keeps the start
                // and title of its first one.
                if (!singleList && !headerTaken) {
                    startText = r.header;
                    titleText = r.header;
                    progress(QStringLiteral("Start Of Playlist: ") + startText);
                    if (sinks.startShown) sinks.startShown(startText);
                    headerTaken = true;
                }
                if (!options.separate) singleList = true;
                break;
            case kLineTrack:
                addTrack(r, line);
                break;
            case kLineEnd:
                // Leaves the switch only; reading goes on, and the tracks that follow join the
                // same playlist.
                if (singleList) break;
                store(QStringLiteral("EPL ") + titleText);
                headerTaken = false;
                break;
            case kLineNotRecognized:
                error(kNotRecognized + shown(line));
                break;
            case kLineNotFound:
                error(kNotFound + shown(line));
                break;
            case kLineName:
                titleText = r.text;
                break;
            case kLineSeveral:
                error(kSeveral + shown(line));
                break;
            default:
                break;
        }
        events();
    }
    if (!failed) {
        // A single list and the plain-files type need no end line, so what has been gathered is
        // stored here. Other playlists are made at their end lines only.
        if (singleList || options.type == kPlainFiles) store(QStringLiteral("EPL ") + startText);
        // Tells that the file was read through, not that anything was stored; for that the caller
        // has the list of ids.
        result.read = true;
    }
    result.startText = startText;
    return result;
}

}  // namespace brivon::playlists
