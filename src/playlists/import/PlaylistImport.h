#pragma once
// Reading a playlist file into stored playlists: the five import types (a scheduler's printed
// log of codes, song IDs or file names, plain file and M3U lists, a code list with sweeper marks,
// our own bpl export), the line parser of each, the library lookups that match a line to a song,
// element or spot file, the jingle put in every N songs, and the cutting of the list into one
// playlist per end line. The window (frmPlaylistImport) owns the rows and the two lists; this
// part reads the file and fills them. UI thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "playlists/PlaylistRows.h"

namespace brivon::db {
class Connection;
}

namespace brivon::playlists {

inline constexpr int kImportTypeCount = 5;
enum ImportType : int { kCodeLog = 0, kIdOrFile = 1, kPlainFiles = 2, kCodeList = 3, kBplFile = 4 };

// What choosing a type sets in the window.
struct ImportTypeSettings {
    const char* caption;
    const char* filter;  // pipe form ("TXT & ASC Files|*.txt;*.asc")
    bool startEnabled;   // txtStartDateTime and cmdStartEndTime
    bool myOwnDate;      // chkMyOwnDate's check (the box itself is disabled)
    const char* sweepersEvery;
    const char* jinglesEvery;
    bool separate;  // chkSeperatePlaylists
    bool analyze;   // chkAnalyzePlaylist
};
const ImportTypeSettings& importTypeSettings(int type);
// The type's description lines, each ended by CR LF (the plain-files type: not its last).
QString importTypeDescription(int type);

// What one line of the file is.
enum ImportLineKind : int {
    kLineHeader = 0,
    kLineTrack = 1,
    kLineEnd = 2,
    kLineNotRecognized = 3,
    kLineIgnore = 4,
    kLineNotFound = 5,
    kLineName = 7,
    kLineSeveral = 8,
};

struct ImportRecord {
    int kind = kLineNotRecognized;
    QString header;     // kLineHeader: the date-and-time text
    qint32 itemKind = 0;  // kLineTrack: 1 song, 2 jingle, 4 spot file, 6 sweeper, 8 voice track, 10 event
    double key = 0;     // kLineTrack: the item's AUID
    QString text;       // kLineName: the playlist's name
    int sweeper = 0;    // kLineTrack of the code list: 1 to 4 from "SW1".."SW4"; 0 none
};

// Lookups of the station database; the searched value is always a bound parameter.
// A code holding "\", "/", "|" or "'" is not searched. 1 and the song, the element's kind, 4 and
// the spot file, -8 when two or more songs share the code, -1 when nothing has it.
qint16 G_GetDiduZudovoCodeTrack(db::Connection& c, const QString& code, double& key);
// 1 and the first song stored under exactly this file name, else 0.
qint16 G_GetSongFile(db::Connection& c, const QString& fileName, double& key);
// 1 when a song has this AUID.
qint16 G_GetSongFileFromAUID(db::Connection& c, const QString& key);
// The first song, element or spot file (in that order) whose stored name is this name or ends
// with it after a folder separator, compared without regard to case and without wildcards.
bool G_LocateAudioFileInDatabase(db::Connection& c, const QString& fileName, qint32& key, qint32& kind);
// A jingle of the category (0: any) through the scheduler's picker, which marks it as used.
bool G_GetJingle(double category, double& key, QString& text);

// The date of a file named DDMMYY ("311209.txt" gives 31/12/2009 in the short date form); the
// built text when the name is no date.
QString FileNameDate(const QString& path);

// Parses one prepared line (trimmed, not empty) by the import type.
class ImportLineParser {
public:
    ImportLineParser(db::Connection& c, int type) : m_c(c), m_type(type) {}
    double jingleCategory = 0;
    QString fileNameDate;
    // An injected "JINGLES" line (the jingle every N songs) is a jingle line for every type.
    ImportRecord GetRecord(const QString& line, bool injected = false) const;

private:
    ImportRecord jingleLine() const;
    ImportRecord codeLog(const QString& line) const;
    ImportRecord idOrFile(const QString& line) const;
    ImportRecord codeList(const QString& line) const;
    ImportRecord bplLine(const QString& line) const;
    db::Connection& m_c;
    int m_type;
};

// Lines longer than this, or holding control characters, are not recognized.
inline constexpr int kLongestImportLine = 1024;

// One run's settings, as the window holds them.
struct ImportOptions {
    int type = kPlainFiles;
    QString startText;      // the plain-files type's start (already checked to be a date)
    int jinglesEvery = 0;   // 0: none
    double jingleCategory = 0;
    bool separate = true;   // one playlist per end line
};

// The window's side of a run.
struct ImportSinks {
    std::function<void(const QString&)> progress;
    std::function<void(const QString&)> error;
    std::function<void(const QString&)> startShown;  // a header opened the playlist
    std::function<void()> events;                    // let pending window events run
    std::function<void()> front;                     // bring the window forward
};

struct ImportRunResult {
    bool read = false;    // the file was opened and read to its end
    QString startText;    // the run's start text at its end
    QList<qint64> stored;  // the playlists made, in order
};

// Reads `path` and stores its playlists. `rows` and `total` are the window's table and running
// total; they are cleared after every stored playlist. A file that cannot be opened or read is
// reported (ReportError) and ends the run; playlists stored before a read failure stay.
ImportRunResult RunPlaylistImport(db::Connection& c, const QString& path, const ImportOptions& options,
                                  DeckTable& rows, double& total, const ImportSinks& sinks,
                                  const QDateTime& now);

// Empties columns 0, 1 and 2 of rows 0 to 999 (the list ends at the first empty kind).
void ClearImportRows(DeckTable& rows);

}  // namespace brivon::playlists
