#include "shell/RunMarker.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QMap>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "shell/Studio_Exclusive.h"

namespace brivon {

namespace {

constexpr const char* kHere = "in Brivon01_Studio.General.RunMarker ";
constexpr qint32 kDefaultCatchUpMinutes = 5;
constexpr qint32 kMostCatchUpMinutes = 60;

// One line per entry, each written whole: "RUN <covers from>" first (the run's start, or after
// a crash the start of its catch-up), then "AIRED <timed playlist>", "PICK <song> <planned
// time>", "SONGAIRED <song>", "SPOTPICK <file> <link>", "SPOTAIRED <file> <link>", "PLPICK
// <playlist row> <timed playlist> <kind> <record>", "PLAIRED <timed playlist> <kind> <record>",
// "STARTING <item> <record> <song> <spot file> <spot link> <timed playlist> <its playlist's
// timed playlist> <kind> <record>", "NOTSTARTED <item>", "SOUNDED <item> <record>" and "LOGGED
// <item>" lines (links and records in base64, "-" for an empty link).
void appendLine(const QString& line) {
    QString error;
    if (!AppendLogEntry(RunMarkerFile(), line, &error))
        throw std::runtime_error(error.toStdString());
}

QByteArray encoded(const QString& text) { return text.toUtf8().toBase64(); }
QString decoded(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromBase64(text)); }

OleDate g_catchUpFrom;
QList<std::pair<qint64, double>> g_unairedPicks;
QList<std::pair<qint64, QByteArray>> g_unloggedItems;
QList<std::pair<qint64, QString>> g_unairedSpots;
QList<PlaylistPick> g_unairedPlaylistItems;

struct Starting {
    QByteArray record;
    ItemAiring airing;
};

QString startingLine(qint64 item, const Starting& s) {
    const QByteArray link =
        s.airing.spotLink.isEmpty() ? QByteArray("-") : encoded(s.airing.spotLink);
    const PlaylistPick& p = s.airing.playlistItem;
    return QStringLiteral("STARTING %1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(item)
        .arg(QString::fromLatin1(s.record.toBase64()))
        .arg(s.airing.song)
        .arg(s.airing.spotFile)
        .arg(QString::fromLatin1(link))
        .arg(s.airing.timedPlaylist)
        .arg(p.dateTime)
        .arg(p.kind)
        .arg(p.record);
}

QString playlistPickLine(const PlaylistPick& p) {
    return QStringLiteral("PLPICK %1 %2 %3 %4")
        .arg(p.dataRow)
        .arg(p.dateTime)
        .arg(p.kind)
        .arg(p.record);
}

// The first pick of `dateTime` of that kind and record is counted off.
bool countOffPlaylistItem(QList<PlaylistPick>& picks, qint64 dateTime, qint32 kind, qint64 record) {
    for (qsizetype i = 0; i < picks.size(); ++i)
        if (picks[i].dateTime == dateTime && picks[i].kind == kind && picks[i].record == record) {
            picks.removeAt(i);
            return true;
        }
    return false;
}

// The start witness: slots for the numbers of the latest items that sounded, far more than can
// be about to sound at once.
constexpr std::size_t kWitnessSlots = 1024;
constexpr std::size_t kWitnessBytes = (2 + kWitnessSlots) * sizeof(std::uint64_t);
std::uint64_t* g_witness = nullptr;  // this run's mapping (never unmapped: the audio side writes)

// The numbers the previous run's witness holds, each with its place in the order the audio side
// wrote them (the order the items began to sound).
QHash<qint64, std::uint64_t> readWitness() {
    QHash<qint64, std::uint64_t> numbers;
    QFile f(StartWitnessFile());
    if (!f.open(QIODevice::ReadOnly)) return numbers;
    const QByteArray bytes = f.read(qint64(kWitnessBytes));
    const auto count = std::size_t(bytes.size()) / sizeof(std::uint64_t);
    if (count < 2) return numbers;
    const auto word = [&](std::size_t i) {
        std::uint64_t n = 0;
        std::memcpy(&n, bytes.constData() + i * sizeof n, sizeof n);
        return n;
    };
    const std::uint64_t ringSize = std::min<std::uint64_t>(word(0), count - 2);
    const std::uint64_t written = word(1);
    if (ringSize == 0) return numbers;
    // The n-th number written went to slot n % ringSize: the last ringSize writes, oldest first.
    for (std::uint64_t n = written > ringSize ? written - ringSize : 0; n < written; ++n) {
        const std::uint64_t v = word(2 + std::size_t(n % ringSize));
        if (v != 0) numbers.insert(qint64(v), n);
    }
    return numbers;
}

// A fresh witness for this run. Its blocks are allocated first: a write into a shared mapping
// of a file the disk has no room for would kill the process.
void openWitness() {
    g_witness = nullptr;
    const QByteArray path = QFile::encodeName(StartWitnessFile());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(std::string("the start witness: ") + std::strerror(errno));
    const int allocated = ::posix_fallocate(fd, 0, off_t(kWitnessBytes));
    void* map = allocated == 0
                    ? ::mmap(nullptr, kWitnessBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
    const int mapError = errno;
    ::close(fd);
    if (map == MAP_FAILED) {
        ::unlink(path.constData());
        throw std::runtime_error(std::string("the start witness: ") +
                                 std::strerror(allocated != 0 ? allocated : mapError));
    }
    auto* ring = static_cast<std::uint64_t*>(map);
    ring[0] = kWitnessSlots;
    g_witness = ring;
}

// This run's state, so that the marker can be written anew when it grows: the picks not aired
// yet, the latest timed playlists heard (of this run and the ones before), the spots waiting in
// the running order, the items about to sound and the items sounding whose logs are not all
// written.
struct RunState {
    QDateTime coversFrom;
    QList<std::pair<qint64, double>> picks;
    QList<qint64> airedPlaylists;
    QList<std::pair<qint64, QString>> spotPicks;
    QList<PlaylistPick> playlistPicks;
    QMap<qint64, Starting> starting;
    QMap<qint64, QByteArray> sounding;
    qint64 nextItem = 1;
    qint64 appended = 0;  // bytes since the marker was last written anew
};
RunState g_run;
constexpr qint64 kRewriteAfterBytes = 1024 * 1024;
constexpr int kKeptAiredPlaylists = 200;

// Written beside and renamed over the marker: a crash leaves the old marker or the new one, never
// half of one. Not synced to the disk: that would hold the studio's thread for as long as a busy
// disk takes, and a process that dies keeps what it wrote.
void writeAnew() {
    const QString path = RunMarkerFile();
    QFile fresh(path + QStringLiteral(".new"));
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(fresh.errorString().toStdString());
    QByteArray text = "RUN " + g_run.coversFrom.toString(Qt::ISODateWithMs).toUtf8() + "\r\n";
    for (const qint64 id : g_run.airedPlaylists) text += "AIRED " + QByteArray::number(id) + "\r\n";
    for (const auto& [song, at] : g_run.picks)
        text += "PICK " + QByteArray::number(song) + ' ' + QByteArray::number(at, 'f', 8) + "\r\n";
    for (const auto& [file, link] : g_run.spotPicks)
        text += "SPOTPICK " + QByteArray::number(file) + ' ' + encoded(link) + "\r\n";
    for (const PlaylistPick& p : g_run.playlistPicks)
        text += playlistPickLine(p).toLatin1() + "\r\n";
    for (auto it = g_run.starting.cbegin(); it != g_run.starting.cend(); ++it)
        text += startingLine(it.key(), it.value()).toLatin1() + "\r\n";
    for (auto it = g_run.sounding.cbegin(); it != g_run.sounding.cend(); ++it)
        text += "SOUNDED " + QByteArray::number(it.key()) + ' ' + it.value().toBase64() + "\r\n";
    const bool written = fresh.write(text) == text.size();
    fresh.close();
    if (!written || fresh.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(fresh.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        const std::string why = fresh.errorString().toStdString();
        fresh.remove();
        throw std::runtime_error("the run marker could not be written anew: " + why);
    }
    g_run.appended = 0;
}

// A marker grown past kRewriteAfterBytes is written anew between switches
// (CompactRunMarkerIfDue): its rename over the old one makes the file system write the new one
// out, and a busy disk would hold the switch that much. Past this it is written anew at once.
constexpr qint64 kRewriteAtOnceBytes = 8 * kRewriteAfterBytes;

// The lines of a RunMarkerNotes that lives, written as it ends (null: none lives).
QStringList* g_notes = nullptr;

void appendOrRewrite(const QString& line) {
    g_run.appended += line.size() + 2;
    if (g_notes)
        g_notes->append(line);
    else if (g_run.appended > kRewriteAtOnceBytes)
        writeAnew();
    else
        appendLine(line);
}

bool markerKept() { return QFile::exists(RunMarkerFile()); }

template <typename List, typename Pred>
bool removeFirstWhere(List& list, Pred pred) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (pred(list[i])) {
            list.removeAt(i);
            return true;
        }
    return false;
}

// The break row of a link "insertion id|break|date"; 0 when it names none.
qint64 breakRowOf(const QString& link) {
    const QStringList fields = link.split(QLatin1Char('|'));
    if (fields.size() < 2) return 0;
    bool ok = false;
    const double id = fields.first().toDouble(&ok);
    return ok ? qint64(id) : 0;
}

void readPrevious(const QByteArray& text, const QHash<qint64, std::uint64_t>& witnessed,
                  PreviousRun& previous) {
    QMap<qint64, QByteArray> sounded;
    QMap<qint64, Starting> starting;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() >= 2 && f[0] == "RUN") {
            previous.coversFrom =
                QDateTime::fromString(QString::fromLatin1(f[1]), Qt::ISODateWithMs);
            continue;
        }
        bool ok = false;
        const qint64 id = f.size() >= 2 ? f[1].toLongLong(&ok) : 0;
        if (!ok) continue;
        const QByteArray& word = f[0];
        if (word == "AIRED") {
            previous.airedPlaylists.insert(id);
        } else if (word == "PICK" && f.size() >= 3) {
            previous.unairedPicks.append({id, f[2].toDouble()});
        } else if (word == "SONGAIRED") {
            removeFirstWhere(previous.unairedPicks, [id](auto& p) { return p.first == id; });
        } else if (word == "SPOTPICK" && f.size() >= 3) {
            previous.unairedSpots.append({id, decoded(f[2])});
        } else if (word == "SPOTAIRED" && f.size() >= 3) {
            const QString link = decoded(f[2]);
            removeFirstWhere(previous.unairedSpots,
                             [&](auto& p) { return p.first == id && p.second == link; });
            if (const qint64 row = breakRowOf(link)) previous.soundedBreaks.insert(row);
        } else if (word == "PLPICK" && f.size() >= 5) {
            previous.unairedPlaylistItems.append(
                {f[2].toLongLong(), id, qint32(f[3].toInt()), f[4].toLongLong()});
        } else if (word == "PLAIRED" && f.size() >= 4) {
            // An item of it sounded: the playlist aired, whatever else the marker says of it.
            previous.airedPlaylists.insert(id);
            countOffPlaylistItem(previous.unairedPlaylistItems, id, qint32(f[2].toInt()),
                                 f[3].toLongLong());
        } else if (word == "STARTING" && f.size() >= 7) {
            Starting s;
            s.record = QByteArray::fromBase64(f[2]);
            s.airing.song = f[3].toLongLong();
            s.airing.spotFile = f[4].toLongLong();
            s.airing.spotLink = f[5] == "-" ? QString() : decoded(f[5]);
            s.airing.timedPlaylist = f[6].toLongLong();
            if (f.size() >= 10)
                s.airing.playlistItem = {f[7].toLongLong(), 0, qint32(f[8].toInt()),
                                         f[9].toLongLong()};
            starting.insert(id, s);
        } else if (word == "NOTSTARTED") {
            starting.remove(id);
        } else if (word == "SOUNDED" && f.size() >= 3) {
            starting.remove(id);
            sounded.insert(id, QByteArray::fromBase64(f[2]));
        } else if (word == "LOGGED") {
            starting.remove(id);
            sounded.remove(id);
        }
    }
    // An item noted before it sounded, which the witness saw sound: it aired, and its airing
    // settles what it would have settled had the run lived to note it.
    for (auto it = starting.cbegin(); it != starting.cend(); ++it) {
        if (!witnessed.contains(it.key())) continue;
        sounded.insert(it.key(), it.value().record);
        const ItemAiring& a = it.value().airing;
        if (a.timedPlaylist != 0) previous.airedPlaylists.insert(a.timedPlaylist);
        if (a.song != 0)
            removeFirstWhere(previous.unairedPicks, [&](auto& p) { return p.first == a.song; });
        if (a.spotFile != 0) {
            removeFirstWhere(previous.unairedSpots, [&](auto& p) {
                return p.first == a.spotFile && p.second == a.spotLink;
            });
            if (const qint64 row = breakRowOf(a.spotLink)) previous.soundedBreaks.insert(row);
        }
        if (a.playlistItem.dateTime != 0) {
            previous.airedPlaylists.insert(a.playlistItem.dateTime);
            countOffPlaylistItem(previous.unairedPlaylistItems, a.playlistItem.dateTime,
                                 a.playlistItem.kind, a.playlistItem.record);
        }
    }
    // Logged in the order they began to sound (an armed item is noted before a sweeper that
    // starts ahead of it); those the witness did not see follow, by their numbers.
    QList<qint64> order = sounded.keys();
    const auto place = [&](qint64 id) {
        const auto w = witnessed.find(id);
        return w == witnessed.end() ? std::pair{1, std::uint64_t(id)} : std::pair{0, *w};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](qint64 a, qint64 b) { return place(a) < place(b); });
    previous.unloggedItems.clear();
    for (const qint64 id : order) previous.unloggedItems << sounded.value(id);
}

}  // namespace

QString RunMarkerFile() { return MainDatabaseFile() + QStringLiteral(".RUN"); }
QString StartWitnessFile() { return RunMarkerFile() + QStringLiteral(".STARTS"); }
std::uint64_t* StartWitnessRing() { return g_witness; }

PreviousRun BeginRunMarker() {
    PreviousRun previous;
    guarded(kHere, [&] {
        QFile old(RunMarkerFile());
        if (old.exists()) {
            previous.unclean = true;
            if (old.open(QIODevice::ReadOnly)) readPrevious(old.readAll(), readWitness(), previous);
        }
    });
    g_run = RunState();
    g_run.coversFrom = Clock::now();
    // What the previous runs put on air, and what of theirs is still to log or to air, stays
    // known until it is done: a second crash does not forget it.
    for (const qint64 id : std::as_const(previous.airedPlaylists)) g_run.airedPlaylists << id;
    std::sort(g_run.airedPlaylists.begin(), g_run.airedPlaylists.end());
    while (g_run.airedPlaylists.size() > kKeptAiredPlaylists) g_run.airedPlaylists.removeFirst();
    g_run.spotPicks = previous.unairedSpots;
    g_run.playlistPicks = previous.unairedPlaylistItems;
    for (const QByteArray& record : std::as_const(previous.unloggedItems))
        g_run.sounding.insert(g_run.nextItem++, record);
    guarded(kHere, [] { writeAnew(); });
    // Without a witness the items are noted as they are seen to sound, as before.
    guarded(kHere, [] { openWitness(); });
    return previous;
}

RunMarkerNotes::RunMarkerNotes() {
    Q_ASSERT(!g_notes);
    g_notes = new QStringList;
}

RunMarkerNotes::~RunMarkerNotes() {
    const std::unique_ptr<QStringList> lines(std::exchange(g_notes, nullptr));
    if (lines->isEmpty()) return;
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        // The state already holds every line: a rewrite writes them too.
        if (g_run.appended > kRewriteAtOnceBytes)
            writeAnew();
        else
            appendLine(lines->join(QStringLiteral("\r\n")));
    });
}

void CompactRunMarkerIfDue() {
    if (g_run.appended <= kRewriteAfterBytes) return;
    const bool written = skipOnError(kHere, [] {
        if (markerKept()) writeAnew();
    });
    // A disk that refused it is tried again after another half megabyte, not at every tick.
    if (!written) g_run.appended = kRewriteAfterBytes / 2;
}

void NoteTimedPlaylistAired(qint64 dateTimeId) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;  // no run began here (a test, a preview)
        if (g_run.airedPlaylists.contains(dateTimeId)) return;
        g_run.airedPlaylists.append(dateTimeId);
        while (g_run.airedPlaylists.size() > kKeptAiredPlaylists)
            g_run.airedPlaylists.removeFirst();
        appendOrRewrite(QStringLiteral("AIRED %1").arg(dateTimeId));
    });
}

void NoteSongPicked(qint64 song, OleDate airTime) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        g_run.picks.append({song, airTime.value()});
        appendOrRewrite(QStringLiteral("PICK %1 %2").arg(song).arg(airTime.value(), 0, 'f', 8));
    });
}

void NoteSongAired(qint64 song) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        // Only a picked song is counted off; one played by hand needs no line.
        if (removeFirstWhere(g_run.picks, [song](auto& p) { return p.first == song; }))
            appendOrRewrite(QStringLiteral("SONGAIRED %1").arg(song));
    });
}

void NoteSpotPicked(qint64 file, const QString& link) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        g_run.spotPicks.append({file, link});
        appendOrRewrite(QStringLiteral("SPOTPICK %1 ").arg(file) +
                        QString::fromLatin1(encoded(link)));
    });
}

void NoteSpotAired(qint64 file, const QString& link) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        removeFirstWhere(g_run.spotPicks,
                         [&](auto& p) { return p.first == file && p.second == link; });
        // Written even for a spot not picked here: its break has sounded.
        appendOrRewrite(QStringLiteral("SPOTAIRED %1 ").arg(file) +
                        QString::fromLatin1(encoded(link)));
    });
}

void NotePlaylistItemPicked(const PlaylistPick& pick) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        g_run.playlistPicks.append(pick);
        appendOrRewrite(playlistPickLine(pick));
    });
}

void NotePlaylistItemAired(qint64 dateTime, qint32 kind, qint64 record) {
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        // Only a picked item is counted off.
        if (countOffPlaylistItem(g_run.playlistPicks, dateTime, kind, record))
            appendOrRewrite(QStringLiteral("PLAIRED %1 %2 %3").arg(dateTime).arg(kind).arg(record));
    });
}

qint64 NoteItemStarting(const QByteArray& record, const ItemAiring& airing) {
    qint64 item = 0;
    skipOnError(kHere, [&] {
        if (!markerKept() || !g_witness) return;
        const qint64 n = g_run.nextItem++;
        const Starting s{record, airing};
        g_run.starting.insert(n, s);
        appendOrRewrite(startingLine(n, s));
        item = n;
    });
    return item;
}

void NoteItemNotStarted(qint64 item) {
    if (item <= 0) return;
    skipOnError(kHere, [&] {
        if (!markerKept() || !g_run.starting.remove(item)) return;
        appendOrRewrite(QStringLiteral("NOTSTARTED %1").arg(item));
    });
}

qint64 NoteItemSounded(const QByteArray& record, qint64 starting) {
    qint64 item = 0;
    skipOnError(kHere, [&] {
        if (!markerKept()) return;
        const qint64 n =
            starting > 0 && g_run.starting.remove(starting) ? starting : g_run.nextItem++;
        g_run.sounding.insert(n, record);
        appendOrRewrite(QStringLiteral("SOUNDED %1 ").arg(n) +
                        QString::fromLatin1(record.toBase64()));
        item = n;
    });
    return item;
}

void NoteItemLogged(qint64 item) {
    if (item <= 0) return;
    skipOnError(kHere, [&] {
        if (!markerKept() || !g_run.sounding.remove(item)) return;
        appendOrRewrite(QStringLiteral("LOGGED %1").arg(item));
    });
}

void EndRunMarker() {
    skipOnError(kHere, [] {
        // The mapping stays (an audio thread may be writing); its file goes with the marker.
        g_witness = nullptr;
        QFile::remove(StartWitnessFile());
        QFile marker(RunMarkerFile());
        if (marker.exists() && !marker.remove())
            throw std::runtime_error(marker.errorString().toStdString());
    });
}

qint32 RestartCatchUpMinutes() {
    bool ok = false;
    const qint32 minutes =
        SettingsRegistry()
            .GetValue(RegistryRootKey() + QStringLiteral("\\Studio"),
                      QStringLiteral("RestartCatchUpMinutes"), kDefaultCatchUpMinutes)
            .toInt(&ok);
    if (!ok || minutes < 0) return kDefaultCatchUpMinutes;
    return std::min(minutes, kMostCatchUpMinutes);
}

void PrepareRestartCatchUp(const PreviousRun& previous) {
    g_unairedPicks.clear();
    g_unloggedItems.clear();
    g_unairedSpots.clear();
    g_unairedPlaylistItems.clear();
    if (!previous.unclean) return;
    g_unairedPicks = previous.unairedPicks;
    // The items still sounding in the marker (carried from the previous run with new numbers)
    // and the spots waiting: this run writes and airs them.
    for (auto it = g_run.sounding.cbegin(); it != g_run.sounding.cend(); ++it)
        g_unloggedItems.append({it.key(), it.value()});
    g_unairedSpots = previous.unairedSpots;
    // The rest of a timed playlist that had begun to air goes back into the running order; one
    // that never aired is inserted whole again below, and its items are picked anew then.
    for (const PlaylistPick& p : previous.unairedPlaylistItems)
        if (previous.airedPlaylists.contains(p.dateTime)) g_unairedPlaylistItems << p;
    if (g_run.playlistPicks.size() != g_unairedPlaylistItems.size()) {
        g_run.playlistPicks = g_unairedPlaylistItems;
        guarded(kHere, [] { writeAnew(); });
    }
    MarkSoundedBreaks(previous);
    const qint32 minutes = RestartCatchUpMinutes();
    const OleDate now = Clock::nowOle();
    OleDate from = now.addSeconds(-60.0 * minutes);
    // What was due before the crashed run covered from was left out by its start, rightly: the
    // catch-up airs only what was due while the studio was down or was inserted and not heard.
    if (previous.coversFrom.isValid()) {
        const OleDate covered = OleDate::fromDateTime(previous.coversFrom);
        if (covered.value() > from.value()) from = covered.value() < now.value() ? covered : now;
    }
    NoteUnexpectedClosing(
        QStringLiteral("The previous run did not end cleanly (its run marker was still there). "
                       "What was due or inserted in the last %1 minutes and did not air is "
                       "inserted once more (what was due before the previous run began is left "
                       "out); %2 song(s) picked and never aired are released; %3 item(s) of a "
                       "timed playlist cut short go back into the running order.")
            .arg(minutes)
            .arg(previous.unairedPicks.size())
            .arg(g_unairedPlaylistItems.size()));
    if (minutes == 0) return;
    // This run covers from the catch-up's start: a crash before it has caught up loses nothing.
    g_run.coversFrom = from.toDateTime();
    guarded(kHere, [] { writeAnew(); });
    guarded(kHere, [&] {
        // The inserted mark of each play time of the window says whether it aired: one marked a
        // moment before the end and never heard is insertable again; one heard whose mark was
        // lost (the crash came before the insertion's commit) is not inserted whole again, its
        // rest comes back through its items.
        db::Query rows(MainConnection());
        if (!rows.prepare(QStringLiteral("SELECT AUID, COALESCE(fldIfInserted, 0) AS marked FROM "
                                         "Playlists_DateTimes WHERE fldDateTime >= :a AND "
                                         "fldDateTime <= :b")) ||
            !rows.exec({{QStringLiteral(":a"), from.value()}, {QStringLiteral(":b"), now.value()}}))
            throw std::runtime_error(rows.error().toStdString());
        QList<std::pair<qint64, bool>> remarked;  // the play time, and whether it aired
        while (rows.next()) {
            const qint64 id = rows.integer(QStringLiteral("AUID"));
            const bool aired = previous.airedPlaylists.contains(id);
            if ((rows.integer(QStringLiteral("marked")) != 0) != aired)
                remarked.append({id, aired});
        }
        for (const auto& [id, aired] : remarked) {
            db::Query q(MainConnection());
            if (!q.prepare(QStringLiteral("UPDATE Playlists_DateTimes SET fldIfInserted = :m "
                                          "WHERE AUID = :id")) ||
                !q.exec({{QStringLiteral(":m"), aired ? -1 : 0}, {QStringLiteral(":id"), id}}))
                throw std::runtime_error(q.error().toStdString());
            SaveDEBUG(aired ? QStringLiteral("Restart catch-up: timed playlist %1 aired; its "
                                             "inserted mark is written again")
                                  .arg(id)
                            : QStringLiteral("Restart catch-up: timed playlist %1 was inserted "
                                             "and did not air")
                                  .arg(id));
        }
    });
    SetRestartCatchUp(from);
}

OleDate TakeRestartCatchUp() {
    const OleDate from = g_catchUpFrom;
    g_catchUpFrom = OleDate();
    return from;
}

void SetRestartCatchUp(OleDate from) { g_catchUpFrom = from; }

QList<std::pair<qint64, double>> TakeUnairedPicks() { return std::exchange(g_unairedPicks, {}); }

QList<std::pair<qint64, QByteArray>> TakeUnloggedItems() {
    return std::exchange(g_unloggedItems, {});
}

QList<PlaylistPick> TakeUnairedPlaylistItems() {
    // Put into the running order again, they are noted again.
    for (const PlaylistPick& p : std::as_const(g_unairedPlaylistItems))
        countOffPlaylistItem(g_run.playlistPicks, p.dateTime, p.kind, p.record);
    if (!g_unairedPlaylistItems.isEmpty() && markerKept()) guarded(kHere, [] { writeAnew(); });
    return std::exchange(g_unairedPlaylistItems, {});
}

QList<std::pair<qint64, QString>> TakeUnairedSpots() {
    // Put into the running order again, they are noted again.
    for (const auto& [file, link] : std::as_const(g_unairedSpots))
        removeFirstWhere(g_run.spotPicks,
                         [&](auto& p) { return p.first == file && p.second == link; });
    if (!g_unairedSpots.isEmpty() && markerKept()) guarded(kHere, [] { writeAnew(); });
    return std::exchange(g_unairedSpots, {});
}

void MarkSoundedBreaks(const PreviousRun& previous) {
    for (const qint64 row : previous.soundedBreaks) {
        guarded(kHere, [row] {
            db::Query q(MainConnection());
            if (!q.prepare(QStringLiteral("UPDATE Com_BreakInsertionInfo SET fldComBroadcasted "
                                          "= -1 WHERE AUID = :id")) ||
                !q.exec({{QStringLiteral(":id"), row}}))
                throw std::runtime_error(q.error().toStdString());
        });
    }
}

}  // namespace brivon
