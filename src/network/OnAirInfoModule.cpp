/*
 * Keeps a list of what has been on air and turns it into the export files. UpdateCurrentPlay
 * drives everything: it drops repeated calls, shifts the history, works out the state to announce,
 * fills entry 0 and builds each file's text from it. The shift must come before the fill, because
 * the fill overwrites entry 0. The list, the last call and the source of the decks live in one
 * static object without a lock, so the texts are built on the calling thread and only finished
 * copies go to the air's writer.
 */
#include "network/OnAirInfoModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModule.h"
#include "core/StringManipulation.h"
#include "data/AirWriter.h"
#include "onair/engine/DeckTable.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon::OnAirInfoModule {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSaveError = QStringLiteral("ERROR: SaveCurrentXML Error in OnAir Info Module: ");

// Two states are kept because they answer different questions: passedState is the caller's own
// value and serves the repeat test, while state is the one worked out from the item kind and
// serves the fixed texts of jingles and commercials.
struct LastUpdate {
    // Artist and title of the last call as a pair (joined, "A B"+"C" would equal "A"+"B C").
    QString artist, title;
    // Tells "no call yet" from a call with empty texts and state 0, which would otherwise look
    // like a repeat and be dropped at the start of a run.
    bool any = false;
    qint32 state = 0;
    qint32 passedState = 0;
};

struct ModuleState {
    std::array<OnAirEntry, kHistoryEntries> history;
    std::array<OnAirEntry, kHistoryEntries> next;
    LastUpdate last;
    std::function<const onair::DeckTable*()> decks;
};

// The object is built on first use, so no other static object can meet it before it exists.
ModuleState& module() {
    static ModuleState state;
    return state;
}

// The default serves three times: as the registry's fallback, for a value that gives no text, and
// as the result when the read fails.
QString setting(const char* name) {
    const QString key = QString::fromLatin1(name);
    const QString fallback = DefaultSetting(key);
    return guardedOr(
        "in Brivon01_Studio.OnAirInfoModule.Settings ", fallback, [&] {
            return vb::toText(SettingsRegistry().GetValue(InternetUpdaterKey(), key, fallback))
                .value_or(fallback);
        });
}

// Only the number 1 means on. A stored -1 counts as off, although the studio's own properties use
// -1 for a set flag.
bool switchOn(const char* name) { return vb::Val(setting(name)) == 1; }

QString clockText(const QDateTime& moment) { return moment.toString(QStringLiteral("HH:mm:ss")); }

// The service is looked up on each call, and without one the text comes back unchanged. It is
// handed a copy, so the caller's string stays as it is.
QString localized(const QString& text) {
    const auto& localize = onair::onAirServices().rds.Localize;
    QString copy = text;
    return localize ? localize(copy) : text;
}

enum class Escape { None, Xml, Html };

// One pass over the source characters, so the ampersands it adds are not escaped again: A&B <live>
// becomes A&amp;B &lt;live&gt;.
QString escaped(const QString& value, Escape how) {
    if (how == Escape::None) return value;
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '&': out += QStringLiteral("&amp;"); break;
            case '<': out += QStringLiteral("&lt;"); break;
            case '>': out += QStringLiteral("&gt;"); break;
            case '"': out += QStringLiteral("&quot;"); break;
            // XML predefines the name apos, but HTML 4 does not, so HTML gets the numeric form.
            case '\'': out += how == Escape::Xml ? QStringLiteral("&apos;") : QStringLiteral("&#39;");
                break;
            default: out += c;
        }
    }
    return out;
}

QString x(const QString& value) { return escaped(value, Escape::Xml); }

QString line(int indent, const QString& text) { return QString(indent, u' ') + text + kCrLf; }

// Ends with a slash, so callers append a bare file name.
QString exportsFolder() { return App::path() + QStringLiteral("/Exports/"); }

// One file written whole: the content and one CR LF, UTF-8, through a temporary file renamed
// into place. A read-only old file is replaced. False with the reason on failure. Any thread.
bool writeWhole(const QString& path, const QString& content, QString& error) {
    QFileInfo old(path);
    // QSaveFile refuses to open over an existing file that is not writable, so the owner's write
    // permission is added first.
    if (old.exists() && !old.isWritable())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The result of write() need not be tested here: QSaveFile remembers a write error and
        // commit() then returns false, leaving the old file in place.
        file.write((content + kCrLf).toUtf8());
        if (file.commit()) return true;
    }
    error = file.errorString() + QStringLiteral(" (") + path + u')';
    return false;
}

// SaveCurrentXML: the file, then (for an XML file asked to) its marker for the updater. Both are
// made by the air's writer: each is flushed to the disk before its rename, which must not hold
// the studio's thread.
void SaveCurrentXML(const QString& fileName, const QString& content, bool makeMarker) {
    // The ending decides as well as the flag: NowOnAir.txt is also saved with makeMarker true, yet
    // gets no marker because its name does not end in xml.
    const QString marker = makeMarker && fileName.endsWith(QStringLiteral("xml"))
                               ? fileName + QStringLiteral(".new")
                               : QString();
    // The time is taken here, on the calling thread, so the marker tells when the update was
    // posted and not when the writer got to it.
    const QString markerText = marker.isEmpty()
                                   ? QString()
                                   : QStringLiteral("New File Updated at ") +
                                         DateFormat::format(Clock::nowOle(), QStringLiteral("c"));
    // Everything is captured by value, because the writer may run after this call has returned and
    // the history has changed. The && keeps the order: a failed content file means no marker.
    AirWriter::postFile(kSaveError, [fileName, content, marker, markerText](QString& error) {
        return writeWhole(fileName, content, error) &&
               (marker.isEmpty() || writeWhole(marker, markerText, error));
    });
}

// Frees entry 0 for the next item by moving the songs up one place. Album is the exception: it
// stays with its slot.
void ShiftOnAirHistory() {
    auto& h = module().history;
    int firstFree = kHistoryEntries - 1;  // all full: the oldest is dropped
    for (int i = 0; i < kHistoryEntries; ++i) {
        // An empty ItemID marks a free entry, and fillEntry sets ItemID for songs only. A jingle,
        // commercial or idle text in entry 0 therefore makes firstFree 0, nothing moves, and the
        // next item simply overwrites it; that keeps the history to songs.
        if (h[i].ItemID.isEmpty()) {
            firstFree = i;
            break;
        }
    }
    if (firstFree == 0) return;
    // Runs from the top down so that each entry is copied before it is overwritten. With entries 0
    // to 2 in use, firstFree is 3: 2 goes to 3, 1 to 2, 0 to 1, and entry 0 is blanked below.
    for (int i = firstFree; i >= 1; --i) {
        const QString album = h[i].Album;
        h[i] = h[i - 1];
        h[i].Album = album;
    }
    const QString album = h[0].Album;
    h[0] = OnAirEntry{};
    h[0].Album = album;
}

// The one-line form gives "Now On Air: Ann - Rain", or "Now On Air: Rain" without an artist. The
// other form always has three lines, with empty ones for missing values, so a reader can go by
// line position.
QString MakeCurrentText(bool oneLine) {
    const OnAirEntry& e = module().history[0];
    if (!oneLine) return e.Announcement + kCrLf + e.Artist + kCrLf + e.Title + kCrLf;
    QString text = e.Announcement + u' ';
    if (!e.Artist.isEmpty()) text += e.Artist + QStringLiteral(" - ");
    text += e.Title;
    // An artist without a title would leave the separator dangling at the end.
    if (text.endsWith(QStringLiteral(" - "))) text.chop(3);
    return text;
}

QString MakeCurrentXML() {
    const OnAirEntry& e = module().history[0];
    QString s;
    s += line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    s += line(0, QStringLiteral("<Schedule System=\"Brivon\">"));
    // The start time is the moment the text is built, not the entry's StartTime, which is filled
    // for songs only.
    s += line(1, QStringLiteral("<Event status=\"happening\" startTime=\"%1\" eventType=\"%2\">")
                     .arg(clockText(Clock::now()), x(e.EventType)));
    s += line(4, QStringLiteral("<Announcement Display=\"%1\"/>").arg(x(e.Announcement)));
    s += line(2, QStringLiteral("<Song title=\"%1\">").arg(x(e.Title)));
    s += line(3, QStringLiteral("<Artist name=\"%1\">").arg(x(e.Artist)));
    s += line(3, QStringLiteral("</Artist>"));
    s += line(4, QStringLiteral("<Brivon ID=\"%1\"/>").arg(x(e.ItemID)));
    s += line(4, QStringLiteral("<DiduZudovo ID=\"%1\"/>").arg(x(e.DiduZudovoID)));
    s += line(4, QStringLiteral("<Media runTime=\"%1\"/>").arg(x(e.RunTime)));
    s += line(4, QStringLiteral("<Expire Time=\"%1\"/>").arg(x(e.ExpireTime)));
    s += line(2, QStringLiteral("</Song>"));
    s += line(1, QStringLiteral("</Event>"));
    s += line(0, QStringLiteral("</Schedule>"));
    return s;
}

QString MakeHistoryXML() {
    const auto& h = module().history;
    // The limit of 100 matches the entries behind entry 0.
    const double wanted = std::min(vb::Val(setting("TracksBefore")), 100.0);
    int count = 0;
    // Stops at the wanted number, at the end of the array or at the first entry without an ItemID.
    // With 16 wanted and 3 songs played, count is 3; a setting of 0 or less gives an event without
    // songs.
    while (count + 1 < kHistoryEntries && count < wanted && !h[count + 1].ItemID.isEmpty())
        ++count;
    QString s = line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) +
                line(1, QStringLiteral("<Event status=\"happened\">"));
    // Oldest song first: entry 1, the latest one played, comes last in the file.
    for (int i = count; i >= 1; --i) {
        const OnAirEntry& e = h[i];
        s += line(2, QStringLiteral("<Song title=\"%1\">").arg(x(e.Title)));
        // All values go into one arg() call, which fills the places in a single pass. With chained
        // calls, an artist name containing %2 would be taken for the second place.
        s += line(3, QStringLiteral("<Artist name=\"%1\" ID=\"%2\">").arg(x(e.Artist), x(e.ArtistID)));
        s += line(3, QStringLiteral("</Artist>"));
        s += line(4, QStringLiteral("<Info StartTime=\"%1\" BrivonID=\"%2\" DiduZudovoID=\"%3\" />")
                         .arg(x(e.StartTime), x(e.ItemID), x(e.DiduZudovoID)));
        s += line(2, QStringLiteral("</Song>"));
    }
    return s + line(1, QStringLiteral("</Event>")) + kCrLf;
}

// Walks the decks from 1 upwards and takes the songs among them. The entries are blanked first, so
// nothing from the last walk can show through.
QString MakeNextXML() {
    auto& next = module().next;
    next.fill(OnAirEntry{});
    const double wanted = vb::Val(setting("NextTracks"));
    int count = 0;
    // The decks are asked for anew on each walk; no pointer to them is kept between calls.
    const onair::DeckTable* decks = module().decks ? module().decks() : nullptr;
    if (decks) {
        for (int deck = 1; deck <= onair::kLastWalkDeck && count < kHistoryEntries; ++deck) {
            const QString code = vb::toText(decks->cell(onair::RecordId, deck)).value_or(QString());
            // A deck without a record id ends the walk, while a deck holding something other than
            // a song is only passed over and does not count towards NextTracks.
            if (code.isEmpty()) break;
            if (decks->whole(onair::Kind, deck) != onair::kSong) continue;
            OnAirEntry& e = next[count];
            // One guarded step for each deck, with the count raised outside it: a deck whose
            // values cannot be read still takes its place in the list. ItemID is set last.
            skipOnError("OnAirInfoModule.MakeNextXML ", [&] {
                e.Artist = localized(decks->text(onair::Artist, deck));
                e.Title = localized(decks->text(onair::Title, deck));
                e.RunTime = StringManipulation::SecondsToTime(decks->number(onair::PlayLength, deck));
                // In this format nn stands for minutes, as in Visual Basic.
                e.StartTime = DateFormat::format(decks->date(onair::AirTime, deck),
                                                 QStringLiteral("hh:nn:ss"));
                e.ItemID = code;
            });
            ++count;
            if (count >= wanted) break;  // the first song is always taken
        }
    }
    QString s = line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) +
                line(1, QStringLiteral("<Event status=\"coming up\">"));
    for (int i = 0; i < count; ++i) {
        const OnAirEntry& e = next[i];
        s += line(2, QStringLiteral("<Song title=\"%1\">").arg(x(e.Title)));
        s += line(3, QStringLiteral("<Artist name=\"%1\" > ").arg(x(e.Artist)));
        s += line(3, QStringLiteral("</Artist>"));
        s += line(4, QStringLiteral("<Info StartTime=\"%1\" BrivonID=\"%2\"  />")
                         .arg(x(e.StartTime), x(e.ItemID)));
        s += line(2, QStringLiteral("</Song>"));
        s += kCrLf;
    }
    return s + line(1, QStringLiteral("</Event>")) + kCrLf;
}

// Chosen by the file name: .xml may stand anywhere in it, so now.xml.txt is escaped as XML, but
// .htm and .html count only at the end. The default customexportfile.htm gives HTML; other names
// get raw values.
Escape customEscape(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.contains(QStringLiteral(".xml"))) return Escape::Xml;
    if (lower.endsWith(QStringLiteral(".htm")) || lower.endsWith(QStringLiteral(".html")))
        return Escape::Html;
    return Escape::None;
}

QString MakeCustomExport(const QString& fileName) {
    const OnAirEntry& e = module().history[0];
    const Escape how = customEscape(fileName);
    const QDateTime now = Clock::now();
    QString s = setting("CustomCode");
    // Replaced in the order of this table. Were CURSTARTTIME done first, CURSTARTTIME24 would turn
    // into the short time followed by a stray 24.
    const std::pair<const char*, QString> codes[] = {
        {"CURARTIST", e.Artist},
        {"CURTITLE", e.Title},
        {"CURALBUM", e.Album},
        {"CURSTARTTIME24", clockText(now)},  // before CURSTARTTIME, its prefix
        {"CURSTARTTIME", DateFormat::format(Clock::nowOle(), QStringLiteral("Short Time"))},
        {"CURDIDUZUDOVOID", e.DiduZudovoID},
        {"CURDURATION", e.RunTime},
    };
    // Only the inserted values are escaped; the template's own text keeps its markup.
    for (const auto& [code, value] : codes)
        s.replace(QString::fromLatin1(code), escaped(value, how), Qt::CaseSensitive);
    return s;
}

// The direct audio file's text "artist - title" as the Part splits it.
void splitFileText(QString& artist, QString& title) {
    // The whole text arrives in title. Without a hyphen it stays there and the artist is emptied,
    // whatever the caller passed.
    const qsizetype dash = title.indexOf(u'-');
    if (dash < 0) {
        artist.clear();
        return;
    }
    // "Ann - Rain" is cut after the hyphen to "Ann -", which leaves the artist Ann. The title is
    // what remains once the artist is removed and hyphens are turned into spaces: Rain.
    artist = title.left(dash + 1).remove(u'-').trimmed();
    QString rest = title;
    if (!artist.isEmpty()) rest.remove(artist);
    title = rest.replace(u'-', u' ').trimmed();
}

void fillEntry(qint32 state, const QString& artist, const QString& title, double duration,
               double itemId, const QVariant& artistId, const QVariant& diduzudovoId,
               const QVariant& album, bool includeTitle) {
    // The ids and StartTime are not cleared here. They are filled together with ItemID for a song,
    // and the shift blanks an entry that has an ItemID, so this relies on ShiftOnAirHistory having
    // run first.
    OnAirEntry& e = module().history[0];
    e.Announcement.clear();
    e.Album.clear();
    e.Artist.clear();
    e.Title.clear();
    e.RunTime.clear();
    e.ExpireTime.clear();
    const auto timing = [&] {
        // A zero, negative, infinite or NaN length gives an empty run time and an expiry of now.
        // Otherwise halves round to the even second: 182.5 becomes 182, so an item aired at
        // 14:00:00 expires at 14:03:02.
        const bool hasLength = std::isfinite(duration) && duration > 0;
        e.RunTime = hasLength ? StringManipulation::SecondsToTime(duration) : QString();
        const qint64 seconds = hasLength ? qint64(vb::roundHalfEven(duration)) : 0;
        e.ExpireTime = clockText(Clock::now().addSecs(seconds));
    };
    // For states that show a text from the settings. They get no run time or expiry; with
    // includeTitle the text also stands as the title, for readers that show only that.
    const auto stateText = [&](const char* name, const char* eventType) {
        e.Announcement = setting(name);
        e.EventType = QString::fromLatin1(eventType);
        if (includeTitle) e.Title = e.Announcement;
    };
    switch (state) {
        case 0: stateText("OnIdleText", "idle"); break;
        case 2: stateText("OnSpotJingleText", "jingle"); break;
        case 4: stateText("OnSpotTextOnly", "spot"); break;
        case 6: stateText("OnRebroadcastText", "rebroadcast"); break;
        // States 3 and 5 show the item's own title where 2 and 4 show a fixed text. Neither sets
        // ItemID, which keeps them out of the history.
        case 3:
            e.Title = title;
            timing();
            e.EventType = QStringLiteral("jingle");
            break;
        case 5:
            e.Title = artist;  // a commercial's title comes first
            timing();
            e.EventType = QStringLiteral("spot");
            break;
        case 1:
            e.Announcement = setting("OnAirText");
            e.ArtistID = vb::toText(artistId).value_or(QString());
            e.Album = vb::toText(album).value_or(QString());
            e.Artist = artist;
            e.Title = title;
            timing();
            e.EventType = QStringLiteral("song");
            // This makes the entry a song for ShiftOnAirHistory and MakeHistoryXML, which both go
            // by ItemID.
            e.ItemID = vb::numberText(itemId);
            e.DiduZudovoID = vb::toText(diduzudovoId).value_or(QString());
            e.StartTime = clockText(Clock::now());
            break;
        default: break;
    }
}

}  // namespace

QString DefaultSetting(const QString& name) {
    // Built once, on the first call, and only read afterwards. A name that is not in the table
    // gives an empty string.
    static const QHash<QString, QString> defaults = [] {
        QHash<QString, QString> d;
        d.insert(QStringLiteral("TranslateArtistTitles"), QStringLiteral("1"));
        // Empty here means "no fixed text": UpdateCurrentPlay then announces the item's own title.
        d.insert(QStringLiteral("OnSpotTextOnly"), QString());
        d.insert(QStringLiteral("OnSpotJingleText"), QString());
        d.insert(QStringLiteral("AnnounceDirectAudioFiles"), QStringLiteral("1"));
        d.insert(QStringLiteral("IncludeTitleXMLAnnounce"), QStringLiteral("1"));
        d.insert(QStringLiteral("OnAirText"), QStringLiteral("Now On Air:"));
        d.insert(QStringLiteral("OnIdleText"),
                 QStringLiteral("Sorry, service not available. Try again later."));
        d.insert(QStringLiteral("OnRebroadcastText"),
                 QStringLiteral("Sorry, this service is not available at the moment."));
        d.insert(QStringLiteral("OneLineTextFile"), QStringLiteral("1"));
        d.insert(QStringLiteral("TracksBefore"), QStringLiteral("16"));
        d.insert(QStringLiteral("NextTracks"), QStringLiteral("3"));
        d.insert(QStringLiteral("CustomFilename"), QStringLiteral("customexportfile.htm"));
        d.insert(QStringLiteral("AutoStartUp"), QStringLiteral("0"));
        return d;
    }();
    if (name == QLatin1String("CustomCode")) return DefaultCustomExportCode;
    return defaults.value(name);
}

// The ban on a leading dot also covers "..", and spaces at either end are refused, so " page.htm"
// fails while "page.htm" passes.
bool IsPlainExportName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0)) && name.trimmed() == name;
}

void UpdateCurrentPlay(const QString& Artist, const QString& Title, double Duration,
                       qint32 ItemKind, qint32 State, double ItemID, const QVariant& ArtistID,
                       const QVariant& DiduZudovoID, const QVariant& Album) {
    auto& m = module();
    const auto report = [](const QString& description, QAnyStringView) {
        ReportError(QStringLiteral("Update Current Play Error: ") + kCrLf + description);
    };
    // The same artist and title with the same state: nothing new is on air.
    if (m.last.any && m.last.artist == Artist && m.last.title == Title &&
        m.last.passedState == State)
        return;
    // The values are stored as passed, before translation and trimming, because the next call is
    // compared in that form. They are stored even if this call stops below, so its repeat is
    // dropped as well.
    m.last.any = true;
    m.last.artist = Artist;
    m.last.title = Title;
    m.last.passedState = State;

    // Runs before it is known whether the update stops. With NO-UPDATE the song just played has
    // then already moved to entry 1, while the files keep their earlier content.
    skipOnError("OnAirInfoModule.ShiftOnAirHistory ", ShiftOnAirHistory);

    QString artist = Artist;
    QString title = Title;
    qint32 state = State;
    bool stop = false;
    runStep("", [&] {
        if (switchOn("TranslateArtistTitles")) {
            artist = localized(artist);
            title = localized(title);
        }
        artist = artist.trimmed();
        title = title.trimmed();
        // Picks between a fixed text and the item's own title. With the text "Ads" set, a first
        // commercial gives state 4 and is exported; a second one straight after finds last.state
        // already 4 and stops, since the files would say the same.
        const auto fixedText = [&](const char* name, qint32 fixed, qint32 own) {
            const QString text = setting(name);
            if (text.isEmpty()) return own;
            if (text == QLatin1String("NO-UPDATE") || m.last.state == fixed) stop = true;
            return fixed;
        };
        // The item kind overrules the caller's State, apart from kind 0, which keeps 6 for
        // relaying, and kinds not listed, which keep whatever was passed.
        switch (ItemKind) {
            case 0: if (state != 6) state = 0; break;
            case 1:
            case 3: state = 1; break;
            case 4: state = fixedText("OnSpotTextOnly", 4, 5); break;
            case 2:
            case 10: state = fixedText("OnSpotJingleText", 2, 3); break;
            case 12:
                // With the switch off, a direct audio file is announced with the idle text.
                if (switchOn("AnnounceDirectAudioFiles")) {
                    state = 1;
                    splitFileText(artist, title);
                } else {
                    state = 0;
                }
                break;
            default: break;
        }
    }, report);
    if (stop) return;
    // Set only after the stop test, so it holds the state last announced and not that of a call
    // that was held back.
    m.last.state = state;

    // Stays true if reading the setting fails.
    bool includeTitle = true;
    runStep("", [&] { includeTitle = switchOn("IncludeTitleXMLAnnounce"); }, report);
    runStep("", [&] {
        fillEntry(state, artist, title, Duration, ItemID, ArtistID, DiduZudovoID, Album,
                  includeTitle);
    }, report);

    const QString folder = exportsFolder();
    // Tested after entry 0 is filled, so the history goes on growing even while there is no folder
    // to write to.
    if (!QFileInfo(folder).isDir()) {
        // Part of the installation, never made here: one line, and the air goes on.
        SaveDEBUG(kSaveError + QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist"));
        return;
    }
    QString text;
    runStep("", [&] { text = MakeCurrentText(switchOn("OneLineTextFile")); },
            [](const QString& d, QAnyStringView) {
                ReportError(QStringLiteral("MakeCurrentText Error in onair info module: ") + d);
            });
    SaveCurrentXML(folder + QStringLiteral("NowOnAir.txt"), text, true);
    QString xml;
    runStep("", [&] { xml = MakeCurrentXML(); }, [](const QString& d, QAnyStringView) {
        ReportError(QStringLiteral("MakeCurrentXML Error in OnAir Info Module: ") + d);
    });
    SaveCurrentXML(folder + QStringLiteral("NowOnAir.xml"), xml, true);
    // Only a song changes these two files; during jingles, commercials, idle time and relays they
    // keep their last content.
    if (state == 1) {
        QString history, next;
        skipOnError("OnAirInfoModule.MakeHistoryXML ", [&] { history = MakeHistoryXML(); });
        SaveCurrentXML(folder + QStringLiteral("AirPlayHistory.xml"), history, false);
        skipOnError("OnAirInfoModule.MakeNextXML ", [&] { next = MakeNextXML(); });
        SaveCurrentXML(folder + QStringLiteral("AirPlayNext.xml"), next, false);
    }
    // The custom export follows each update that gets this far, whatever the state.
    skipOnError("OnAirInfoModule.CustomExport ", [&] {
        const QString name = setting("CustomFilename");
        // The name comes from the settings and is joined to the folder path below, so it is
        // checked on each update and not only when it is entered.
        if (!IsPlainExportName(name)) {
            SaveDEBUG(kSaveError + QStringLiteral("The custom export file name \"") + name +
                      QStringLiteral("\" is not a plain file name inside the Exports folder; "
                                     "nothing was written"));
            return;
        }
        SaveCurrentXML(folder + name, MakeCustomExport(name), false);
    });
}

void setComingDecks(std::function<const onair::DeckTable*()> decks) {
    module().decks = std::move(decks);
}

// A reference to the live array: the next update changes what it shows, so copy it to keep a
// snapshot.
const std::array<OnAirEntry, kHistoryEntries>& history() { return module().history; }

// The source of the decks stays set. Clearing last also clears its any flag, so the next call
// cannot be taken for a repeat.
void reset() {
    auto& m = module();
    m.history.fill(OnAirEntry{});
    m.next.fill(OnAirEntry{});
    m.last = LastUpdate{};
}

void InstallOnAirInfo() {
    onair::onAirServices().rebroadcast.UpdateCurrentPlay = UpdateCurrentPlay;
    // The engine is looked up each time the coming songs are listed, not at installation.
    setComingDecks([]() -> const onair::DeckTable* { return &onair::studioEngine().Decks(); });
}

}  // namespace brivon::OnAirInfoModule
