#pragma once
// The statements behind the database browser's lists: one per view, built from the state of its
// search and filter controls. Every value from outside (the search text, a list's text or number,
// the current time) is a bound parameter; the search field picks from a fixed set of column
// names, never from text. Columns come back under their field names; the window gives the captions.

#include <QString>
#include <QVariant>

#include "platform/ui/GridSource.h"

namespace brivon::playlists {

// View codes: the item kinds of a playlist row, plus 12 for plain files.
enum BrowserView : qint32 {
    kViewSongs = 1,
    kViewJingles = 2,
    kViewSpots = 4,
    kViewSweepers = 6,
    kViewVoiceTracks = 8,
    kViewEvents = 10,
    kViewFiles = 12,
};

struct BrowserFilter {
    QString searchText;       // as typed; "*" is a wildcard, a double quote an apostrophe
    qint32 searchField = 0;   // 0 all fields ... 6 songwriter; -1 no search condition
    bool superSearch = false;  // the text anywhere in the value, not only at its start
    bool newAdditions = false;
    qint32 newAdditionsRows = 15;
    bool limitTo20 = false;
    // Songs: category AUIDs (0 = all), year (-1 = all, 0 = unspecified), priority (0 = all),
    // property name (empty = all).
    qint32 cat1 = 0;
    qint32 cat2 = 0;
    qint32 cat3 = 0;
    qint32 year = -1;
    qint32 priority = 0;
    QString property;
    QString jingleCategory;  // jingles; empty = all
    QString adCategory;      // spots
    qint32 adCompany = 0;
    QString occupation;
    QString voiceName;      // voice tracks
    QString eventCategory;  // events
    double now = 0;         // the program's date-time, for the spots' expiry
};

// The search pattern of a text: SQL-like wildcards, then "%" after it (and before it with
// superSearch).
QString browserSearchPattern(const QString& text, bool superSearch);

// The statement of a view (1, 2, 4, 6, 8, 10); nullopt for the files view and unknown codes.
std::optional<ui::GridQuery> browserQuery(qint32 view, const BrowserFilter& filter);

// The columns of a view as its grid shows them, from 1 (the key is column 1).
namespace songcol {
inline constexpr int kAUID = 1, kArtist = 2, kTitle = 3, kDuration = 4, kCat1 = 5, kFile = 6,
                     kAlbum = 7, kEntryDate = 8, kLastBroadcast = 9, kIntro = 10, kCat2 = 11,
                     kCat3 = 12, kProperties = 13, kEnabledAuto = 14, kYear = 15, kBpm = 16,
                     kSongWriter = 17, kComposer = 18;
}

}  // namespace brivon::playlists
