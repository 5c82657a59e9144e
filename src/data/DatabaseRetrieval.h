#pragma once
// The shared lookups over the connected station's main database (MainConnection) that the
// database screens, the scheduler, the playlist tools and the on-air engine call: record and
// name getters, find-or-create by name, usage counts, the list filler, the song search, the
// readable text of clock-entry rules, the self-ping, the update of stored playlists after a
// track's cue points change, and the custom song-log line.
//
// Every value reaches SQL as a bound parameter. Each member opens its own query and closes it
// before it returns; the record getters and the song search hand their rows to the caller as an
// in-memory Recordset. Failures follow each member's rule: reported through ReportError with the
// member's location text, skipped silently, or raised (VbError) to the caller.

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "data/NextEvents.h"
#include "data/PlaylistPreview.h"
#include "data/Recordset.h"
#include "platform/OleDate.h"

class QComboBox;
class QListWidget;

namespace brivon {

// ---- Record getters: all columns of the row of one identifier (one row or none); a recordset
// that is not open when the query failed. Variant identifiers use the number their text begins
// with ("12ab" is 12, "ab" is 0).
Recordset GetSongRecord(qint32 song);
Recordset GetElementRecord(const QVariant& element);
Recordset GetSpotRecord(const QVariant& spotFile);
Recordset GetArtistRecord(qint32 artist);  // failures reported

// ---- Name getters.
QString GetJingleCategoryName(double category);   // "DOES NOT EXIST" when missing; reported
QString GetSweeperCategoryName(double category);  // "DOES NOT EXIST" when missing; reported
QString GetVoiceTrackCategoryName(double voice);  // "DOES NOT EXIST" when missing; reported
QString GetSpotCategoryName(double category);     // empty when missing; silent
// table: "snCat1", "snCat2" or "snCat3" (any other name gives the empty text).
QString GetMusicTypeName(const QVariant& id, const QString& table);
QString GetVocalPresentName(const QVariant& id);
QString GetArtistName(double artist);  // "No Artist" when missing or on a failure (reported)
// The language text of Male (0), Female (1), Duet (2), Group (3) or Other (any other kind).
QString GetVocalKindName(qint16 kind);
// The identifiers of the artists linked to an artist, split at "|"; with includeSelf the artist's
// own identifier heads the list.
QStringList GetArtistLinksString(qint32 artist, bool includeSelf);

// ---- Find-or-create by name: the AUID of the first row carrying the name, inserting one when
// none does; 0 when the database cannot be reached (nothing inserted).
double GetAddCompanyID(const QString& companyName);
double GetSpotCategoryID(const QString& categoryName);
// Two empty names stand for the client "Not Entered".
double GetClientID(const QString& firstName, const QString& surname);

// ---- Usage counts (number of snDatabase rows).
// kind: the list kinds 5 (first-level category, any of its three columns), 8, 9, 10 (year) and
// 13 (vocal kind); any other kind is reported and counts 0. `unused` is not read.
double AreThereSongsConnectedTo(double value, qint32 kind, const QString& unused = QString());
// Songs carrying exactly this property between its "|" delimiters; raises VbError when the
// database fails.
double AreThereSongsWithProperty(const QString& property);

// ---- List fillers. kind: the list kinds (0 jingle categories ... 22 clocks); leading: 0 the
// kind heading, 1 All, 2 PleaseSelect, 3 none. Each item carries its identifier as item data
// (Qt::UserRole for QListWidget items, the item data for QComboBox). With resetOnly the list is
// not refilled and only its first item gets selected. leaveOutDefault drops the "Not Entered"
// row (identifier 0) of the kinds 5, 8, 9 and 13.
void FillCombo(QComboBox* list, qint32 kind, qint32 leading, bool resetOnly,
               bool leaveOutDefault = false);
void FillCombo(QListWidget* list, qint32 kind, qint32 leading, bool resetOnly,
               bool leaveOutDefault = false);
qint32 ItemData(const QComboBox* list, int index);
qint32 ItemData(const QListWidget* list, int index);

// ---- Song search over the enabled songs.
struct SongFilter {
    QVariant category1;  // snCat1 identifier in any of the three slots; 0/Empty/Null = no filter
    QVariant category2;
    QVariant category3;
    QVariant yearFrom;  // 0 = no year filter
    QVariant yearTo;    // 0 = only the from-year
    QVariant priorityFrom;
    QVariant priorityTo;
    QVariant bpmFrom;
    QVariant bpmTo;
    QVariant vocalKind;
    QString property;  // empty = no filter; matched as a whole property
    QString artist;    // "%" or empty = no filter; artist names beginning with the text
};
enum class SongQueryKind : qint32 {
    Identifiers = 0,      // AUID of every matching song (its count is the number of songs)
    ArtistAndTitle = 1,   // fldArtistName, fldTitle, ordered by artist
    AllColumns = 2,       // every column of snDatabase
    AverageDuration = 3,  // one row: AverageDuration, Null when nothing matches
};
// Failures are reported ("Error in module 'GetSongResults' In DatabaseRetrieval ", CR LF, the
// description) and give a recordset that is not open.
Recordset GetSongResults(SongQueryKind kind, const SongFilter& filter);
// The song search's own statement and bound values, for a list that binds it (a grid reads its
// rows page by page instead of copying them); nullopt with the reason for an unreadable filter.
struct SongSearchStatement {
    QString sql;
    QVariantMap binds;  // ":name" -> value
};
std::optional<SongSearchStatement> SongSearchQuery(SongQueryKind kind, const SongFilter& filter,
                                                  QString* error = nullptr);
// The sixteen-argument form of the callers that pass the clock editor's values one by one.
Recordset GetSongResults(qint32 kind, const QVariant& category1, const QVariant& category2,
                         const QVariant& category3, const QVariant& yearFrom,
                         const QVariant& yearTo, const QVariant& priorityFrom,
                         const QVariant& priorityTo, const QVariant& bpmFrom, const QVariant& bpmTo,
                         const QVariant& vocalKind, const QString& property, const QString& artist,
                         const QString& unused1 = QStringLiteral("%"),
                         const QString& unused2 = QStringLiteral("%"),
                         const QString& unused3 = QStringLiteral("%"));
// The number of matching songs by one COUNT query, for callers that need no rows; -1 on a
// failure (reported like GetSongResults).
qint64 CountSongResults(const SongFilter& filter);

// ---- The one-line description of a clock entry's or day-plan zone's rule string.
QString DescribeTrackRule(const QString& rule);

// ---- Self-ping: writes this computer's ping row into Global_Messages and deletes exactly that
// row again; true when both worked.
bool SendSelfPing();
// Its write alone, on whatever connection MainConnection() is on the calling thread (the air's
// writer's, say), with no line written; and the debug line of a failure it answered.
bool SelfPingWrite(QString& error);
void NoteSelfPingFailure(const QString& error);

// ---- Track use in stored playlists (kinds of Playlists_Data.fldTrackIndex).
// The number of stored playlist rows using the track; when above 0 the user is asked whether to
// bring them up to date. Sweepers (6) and voice tracks (8) are never counted.
qint32 CheckIfIsThisTrackIsInPlaylists(qint32 kind, qint32 track);
// Copies the library item's start, intro, mix and duration into the rows of that kind and key.
void UpdatePlaylistsTrack(qint32 kind, qint32 track);

// ---- Custom song log format.
// The help texts of the template editor: without date (the songs export) and with date.
QString CustomSongFormatHelp(bool withDate);
// The line for one song row (a row carrying the snDatabase columns) in a template. A date of 0
// takes the song's fldLastBroadcast. Never raises; a code that cannot be filled is reported and
// stays in the line.
QString FormatCustomSongLogString(const QSqlRecord& song, const QString& templateText,
                                  OleDate date = OleDate());

// The template editor (the song library's window) as the program wires it in: shown modally with
// the help, the heading and the template; answers the edited template, or nothing when cancelled.
using CustomizeSongExportEditor = std::function<std::optional<QString>(
    const QString& help, const QString& heading, const QString& templateText)>;
void setCustomizeSongExportEditor(CustomizeSongExportEditor editor);
// True with the edited template written back when the user confirms; false and the template left
// as it was when the user cancels (or no editor is wired in).
bool GetCustomizeSongExportWindow(qint16 withDate, const QString& heading, QString& templateText);

}  // namespace brivon
