#pragma once
// The now-on-air export: every time the studio puts something new on air (a song, a jingle, a
// commercial, an event, a direct audio file), goes idle or starts relaying another station, it
// calls UpdateCurrentPlay, and the files a web site or the internet file updater reads are
// rewritten in the program folder's "Exports" folder: NowOnAir.txt, NowOnAir.xml (and its marker
// NowOnAir.xml.new for the updater), AirPlayHistory.xml, AirPlayNext.xml and the custom export
// made from a user's template. The settings are read anew from InternetUpdaterKey() on each call.
//
// Each file is written whole through a temporary file and renamed into place, so a reader never
// sees half a file, and the marker is written only after NowOnAir.xml is in place. Values are
// escaped in the XML files (and in a custom export that is XML or HTML); NowOnAir.txt is raw.
// A file that cannot be written is one debug line; the air never waits on it.
//
// Thread rules: user-interface thread only; a call completes before it returns.

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

namespace brivon::onair {
class DeckTable;
}

namespace brivon::OnAirInfoModule {

// One exported item; every field is text, empty when not in use.
struct OnAirEntry {
    QString Announcement, ArtistID, Album, Artist, Title, RunTime, ExpireTime, EventType, ItemID,
        DiduZudovoID, StartTime;
};

inline constexpr int kHistoryEntries = 101;  // entry 0 is on air, 1..100 the songs before it

// The one entry. Kinds: 0 nothing on air, 1 and 3 song, 2 jingle, 4 commercial, 10 event, 12
// direct audio file. State: 6 relaying, 7 from the song logger, otherwise 0.
void UpdateCurrentPlay(const QString& Artist, const QString& Title, double Duration,
                       qint32 ItemKind, qint32 State, double ItemID, const QVariant& ArtistID,
                       const QVariant& DiduZudovoID, const QVariant& Album);

// The decks the coming-up file walks (the air engine's); none: no song is coming.
void setComingDecks(std::function<const onair::DeckTable*()> decks);

// The history as it stands (entry 0 is the current state).
const std::array<OnAirEntry, kHistoryEntries>& history();
// Forgets the history and the last call (a new run; tests).
void reset();

// The settings' own defaults, shared with the settings window.
QString DefaultSetting(const QString& name);
// A custom export file name is a plain name inside Exports: no path, no "..", no leading dot.
bool IsPlainExportName(const QString& name);

// Fills the export seam of the on-air engine and the coming-up decks from the air engine.
void InstallOnAirInfo();

}  // namespace brivon::OnAirInfoModule
