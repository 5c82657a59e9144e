#pragma once
// The commercials of one break on one date, assembled at play time, and the small lookups over
// the commercials tables. The on-air insertion, the coming-events list, the break previews, the
// break editor, the daily programme report and the spot card all read breaks through here.
// UI thread only (it runs on MainConnection). The on-air assembly hands its rotation writes to a
// writer thread of this module with a connection of its own (see FinishRotations); nothing else
// runs there, and its outcomes are reported on the UI thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

#include "data/Recordset.h"
#include "platform/OleDate.h"

namespace brivon::SPOTS_DataModule {

// One spot of a break, the fields in the list's order.
struct BreakRow {
    qint64 ID = 0;               // not filled by the assembly
    qint64 fldSpotID = 0;        // Com_List.AUID
    QString fldSpotTitle;        // "(07) Title" when titles are numbered
    qint64 fldSpotActivity = 0;  // Com_Occupations.AUID
    bool fldSpotActivityConflict = false;
    qint64 fldFileID = 0;  // Com_Files.AUID to play
    QString fldFileAlias;
    qint64 fldFileDuration = 0;  // whole seconds
    qint64 fldFilePriority = 0;  // Com_Priorities.fldPriority
    qint64 fldActualPos = 0;     // not filled by the assembly
    qint64 fldOrder = 0;         // file-order mode, or a shuffle key 0..199
    qint64 fldSpotCategory = 0;
    qint64 fldBroadcastBasis = 0;
    qint64 fldDiduzudovoOrder = 0;
};

// Field positions, counted from 1 as the list's fields are numbered (a preview grid shows
// kSpotTitle and kFileAlias, positions 3 and 7).
enum BreakField : int {
    kID = 1,
    kSpotID,
    kSpotTitle,
    kSpotActivity,
    kSpotActivityConflict,
    kFileID,
    kFileAlias,
    kFileDuration,
    kFilePriority,
    kActualPos,
    kOrder,
    kSpotCategory,
    kBroadcastBasis,
    kDiduzudovoOrder,
};

// The in-memory list of a break's spots in play order; the caller owns it. Rows count from 0.
class BreakList {
public:
    static QStringList fieldNames();                // "ID" ... "fldDiduzudovoOrder"
    static int fieldPosition(const QString& name);  // 0 when there is none (case-insensitive)

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QVariant value(int row, int fieldPosition) const;  // invalid outside the list
    QVariant value(int row, const QString& fieldName) const;
    const BreakRow& at(int row) const { return m_rows.at(row); }
    BreakRow& operator[](int row) { return m_rows[row]; }
    const QList<BreakRow>& rows() const { return m_rows; }

    void add(const BreakRow& row) { m_rows.append(row); }
    void removeAt(int row) { m_rows.removeAt(row); }
    void clear() { m_rows.clear(); }
    // Stable sort, ascending by each field in turn.
    void sortBy(std::initializer_list<BreakField> fields);
    void sortBy(const QList<BreakField>& fields);

    QList<BreakRow>::const_iterator begin() const { return m_rows.cbegin(); }
    QList<BreakRow>::const_iterator end() const { return m_rows.cend(); }

private:
    QList<BreakRow> m_rows;
};

// The break's spots on PlayDate, in play order (always a list; empty when nothing is programmed).
//  ExactPlayTime        when the packet's first spot starts (the zero date for an empty break)
//  StartImmediately     the break's start-at-once flag
//  PacketDuration       the tail: seconds from the time-base position to the packet's end. A
//                       break whose spots all come before the time base has a tail of 0 and is
//                       still a break: count its rows, not this length.
//  BreakTime            PlayDate's day at the break's hours and minutes (left as it was for an
//                       empty break)
//  CommercialsDuration  whole seconds of the spots of the default category
//  SkipMixing           True: keep the programmed files and their order (every preview); only
//                       the on-air insertion passes False, which rotates files and shuffles.
//  PriorityInTitle      True: titles begin with "(07) ".
BreakList GetSpotBreakRecordset(qint32 BreakReference, const OleDate& PlayDate,
                                OleDate& ExactPlayTime, bool& StartImmediately,
                                double& PacketDuration, OleDate& BreakTime,
                                double& CommercialsDuration, bool SkipMixing, bool PriorityInTitle);

// The next break at or after `After`'s hours and minutes (the next day's first when the day's
// last is past); sets BreakTime. 0, BreakTime unchanged, when there is no break.
qint32 GetNextBreakTime(OleDate After, OleDate& BreakTime);

// --- The assembly's own steps ------------------------------------------------------------
BreakList CreateTempDataRecordset();
// Waits until the rotation positions of the on-air breaks assembled so far are on disk (or their
// write failed), then reports the failures. The on-air assembly returns before its write lands;
// the breaks after it on this computer go on from the positions it chose, and the writes land
// at the latest when the program ends.
void FinishRotations();
// The campaign's next file in turn (Random False) or a random one, recorded in its
// fldLastBroatcastFile; the Com_Files row, or a closed set when the campaign has no file.
Recordset GetNextInternalSpot(const QVariant& CampaignAUID, bool Random);
bool ThisIsOptional(qint32 Priority);
// AUID of the category flagged default; -1 when none is flagged.
qint32 DetermineDefaultCategory();

// --- Lookups (errors ignored: the empty result) -------------------------------------------
// Refreshes DefaultCategoryID: the flagged category, else the first, else 0.
void GetDefaultCategory();
double DefaultCategoryID();
// fldPriority of the diduzudovo position; -1 when there is none.
qint16 GetDiduzudovoPriority();
QString GetAdCompanyName(const QVariant& AUID);  // through NoQuotesText; "" when no row
QString GetClientName(const QVariant& AUID);
double GetSpotFileDuration(const QVariant& AUID);  // 0 when no row
QVariant GetFileDuration(const QVariant& AUID);    // Empty when no row
QString GetSpotFileName(double AUID);              // as stored; "" when no row
// The campaign's file to use: its only file, the one picked in frmSpots_SelectSpotFile when it
// has several, 0 when it has none (after the message) or the pick was cancelled.
double ChooseSpotFile(double CampaignAUID);
inline double GetSpotFileID(double CampaignAUID) { return ChooseSpotFile(CampaignAUID); }

}  // namespace brivon::SPOTS_DataModule
