// The second generation's import: its driver and its songs, jingles and palettes importers.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "import/ImportBrivon2.h"
#include "import/ImportBrivon2Support.h"
#include "import/frmAudioFileImport_Cue.h"
#include "import/frmImportDatabaseWizard.h"
#include "import/frmImport_OldVersionProgress.h"
#include "instants/PalettesModule.h"
#include "platform/OleDate.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/SourceDatabase.h"
#include "platform/db/Transaction.h"
#include "shell/ShellJumps.h"

namespace brivon::ImportDatabases {

namespace {

using StringManipulation::CleanDisplayText;
using StringManipulation::Round2;

void letEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The text of an old value; Null gives the empty text.
QString text(const QVariant& v) {
    if (isNull(v)) return QString();
    return vb::toText(v).value_or(QString());
}

// An old number, or nothing for Null, text that is no number, and values no column can hold.
std::optional<double> number(const QVariant& v) {
    if (isNull(v)) return std::nullopt;
    const std::optional<double> n = vb::toNumber(v);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// Seconds rounded to two decimals; nothing when the value cannot be had.
std::optional<double> rounded(std::optional<double> seconds) {
    if (!seconds) return std::nullopt;
    const double r = Round2(*seconds);
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

bool truthy(const QVariant& v) {
    const std::optional<double> n = number(v);
    return n && *n != 0;
}

// The old row's value of a column; Null when the old table lacks it.
QVariant old(const db::SourceRows& rows, const char* column) {
    const int at = rows.indexOf(QString::fromLatin1(column));
    return at < 0 ? QVariant() : rows.value(at);
}

// The shared progress window of the imports, as the importers use it.
class Progress {
public:
    Progress() : m_window(frmImport_OldVersionProgress::instance()) {
        m_window->setStatus(LangText(QStringLiteral("PleaseWait")));
        m_window->showProgress();
        letEventsRun();
    }
    void status(const char* key) {
        m_window->setStatus(LangText(QString::fromLatin1(key)));
        letEventsRun();
    }
    void row(const QString& label, qint64 number, qint64 total) {
        m_window->setStatus(QStringLiteral("%1%2\\%3").arg(label).arg(number).arg(total));
        m_window->setValue(int(qMin<qint64>(number, INT_MAX)));
        letEventsRun();
    }
    void range(qint64 total) { m_window->setRange(0, int(qMin<qint64>(total + 1, INT_MAX))); }
    // Cancel hides the window.
    bool cancelled() const { return !m_window->isVisible(); }
    void unload() {
        UnloadWindow(m_window);
        letEventsRun();
    }

private:
    frmImport_OldVersionProgress* m_window;
};

using brivon2::AreaWrite;

// The rows of an old table, read whole, or nothing (reported with the file's name).
std::unique_ptr<db::SourceRows> openOld(const QString& table, const QString& location,
                                        qint64* total = nullptr) {
    db::SourceDatabase& source = SourceConnection();
    std::unique_ptr<db::SourceRows> rows;
    if (source.isOpen()) rows = brivon2::readWhole(source.select(table));
    if (rows && !rows->error().isEmpty()) {
        ReportError(QStringLiteral("%1: %2: the table cannot be read to its end: %3\r\n%4")
                        .arg(source.path(), table, rows->error(), location));
        return nullptr;
    }
    if (!rows) {
        ReportError(QStringLiteral("%1: %2: %3\r\n%4")
                        .arg(source.path(), table,
                             source.isOpen() ? source.lastError() : QStringLiteral("not open"),
                             location));
        return nullptr;
    }
    if (total) *total = rows->size();
    return rows;
}

QString g_folder;

// Whether the open old file holds `tables` with the columns the importer reads (reported when
// not); a file that is not open is left to openOld.
bool holdsTables(const QStringList& tables, const QString& location) {
    db::SourceDatabase& source = SourceConnection();
    return !source.isOpen() || brivon2::hasTables(source, tables, location);
}

// The old id tag of a new row.
QString idTag(const char* prefix, const QVariant& id) {
    return QString::fromLatin1(prefix) + text(id) + u'|';
}

// The day of 1900-01-01.
constexpr double kFirstDay = 2.0;

}  // namespace

QString& Brivon2SourceFolder() { return g_folder; }

// --- Songs --------------------------------------------------------------------------------

bool ImportBrivon2Songs() {
    const QString location = QStringLiteral(" @ ImportBrivon2Songs @ ImportDatabases");
    Progress progress;
    NoArtistID = RetrieveNoArtistID();
    const bool thorough = frmImportDatabaseWizard::thoroughCheck();
    // The old table is opened before the area is emptied: a file without it empties nothing.
    qint64 total = 0;
    if (!holdsTables({QStringLiteral("SONGS")}, location)) return false;
    std::unique_ptr<db::SourceRows> rows = openOld(QStringLiteral("SONGS"), location, &total);
    if (!rows) return false;
    const QString area = QStringLiteral("The songs");
    AreaWrite batch(location);
    progress.status("msgDeletingDatabase");
    if (batch.ok() && ReplaceDatabases == 1 && !ClearSongsDatabase(true, false))
        batch.fail(QStringLiteral("the songs could not be emptied"));
    if (!batch.ok()) {
        batch.takeBack(area);
        NoArtistID = RetrieveNoArtistID();
        return false;
    }
    progress.status("msgRetrievingInformation");
    progress.range(total);
    const QString word = LangText(QStringLiteral("Song")) + u' ';
    const qint16 volume = GenProperties.DefaultVolume;
    qint64 n = 1;
    while (batch.ok() && rows->next()) {
        progress.row(word, n, total);
        // A Cancel keeps the songs written so far.
        if (progress.cancelled()) {
            batch.keep(area);
            return false;
        }
        const db::SourceRows& r = *rows;
        db::Fields row;
        auto put = [&row](const char* column, const QVariant& value) {
            row.append({QString::fromLatin1(column), value});
        };
        guarded(location, [&] {
            QString display;
            const qint32 artist = ArtistID(CleanDisplayText(old(r, "name")),
                                           CleanDisplayText(old(r, "Surname")), display);
            put("fldArtistCode", artist);
            put("fldARTISTNAME", display);
        });
        put("fldTitle", text(old(r, "title")));
        const std::pair<const char*, std::pair<const char*, const char*>> categories[] = {
            {"fldCat1a", {"snCat1", "1STMUSICTYPE"}},
            {"fldCat1b", {"snCat1", "2NDMUSICTYPE"}},
            {"fldCat1c", {"snCat1", "3RDMUSICTYPE"}},
            {"fldCat2", {"snCat2", "Dating"}},
            {"fldCat3", {"snCat3", "4THMUSICTYPE"}}};
        for (const auto& [column, from] : categories)
            guarded(location, [&] {
                put(column,
                    GetMusicCategoryID(QString::fromLatin1(from.first), text(old(r, from.second))));
            });
        put("fldYear", 0);
        put("fldVocalPresent", 0);
        put("fldBeatsPerMinute", 0);
        // A Null flag or priority keeps the table's default: the rotation compares them.
        if (const auto vote = number(old(r, "Vote")))
            put("fldPriority", qint64(qBound<double>(INT_MIN, std::trunc(*vote), INT_MAX)));
        const double votes = vb::Val(text(old(r, "VoteCount")));
        put("fldVoteCount",
            std::isfinite(votes) ? qint64(qBound<double>(INT_MIN, std::trunc(votes), INT_MAX)) : 0);
        put("fldDiduzudovoCode", text(old(r, "V2A")));
        if (const auto enabled = number(old(r, "Enabled")))
            put("fldEnabled", *enabled != 0 ? -1 : 0);
        letEventsRun();
        put("fldEnabledAuto", truthy(old(r, "fldFrozen")) ? 0 : -1);

        // The thorough check measures the file; only a measured length corrects the cue points.
        double correction = 0;
        const auto duration = number(old(r, "Duration"));
        if (thorough && duration) {
            guarded(location, [&] {
                const QString file = StoredPath::resolve(ServerFile(text(old(r, "filename"))));
                if (!QFileInfo(file).isFile()) return;
                float start = 0, mix = 0, measured = 0;
                if (frmAudioFileImport_Cue::GetFileTime(file, start, mix, measured) != 0) return;
                correction = qMax(0.0, *duration - (double(measured) + 0.01));
            });
        }
        const auto cutIn = number(old(r, "CutIn"));
        const auto mixTime = number(old(r, "mixtime"));
        const auto intro = number(old(r, "Intro"));
        auto less = [correction](std::optional<double> v) -> std::optional<double> {
            if (!v) return std::nullopt;
            return *v - correction;
        };
        if (mixTime && cutIn)
            if (const auto d = rounded(*mixTime - *cutIn - correction)) put("fldDuration", *d);
        if (const auto s = rounded(less(cutIn))) put("fldStartPOS", qMax(0.0, *s));
        if (const auto i = rounded(less(intro))) put("fldIntroPos", qMax(0.0, *i));
        if (const auto m = rounded(less(mixTime))) put("fldMixPos", *m);
        put("fldVolume", volume);
        const QVariant quickFade = old(r, "QuickFadeOut");
        const bool fades = isNull(quickFade) || truthy(quickFade);
        put("fldFadePOS", fades ? 1 : 0);
        put("fldFadeDUR", 0);
        put("fldEntryDate", old(r, "DateAdded"));
        put("fldLastBroadcast", old(r, "LastOnAir"));
        put("fldNextAvailable", kFirstDay + QRandomGenerator::global()->bounded(30));
        put("fldFilename", text(old(r, "filename")));
        put("fldSongWriter", CleanDisplayText(old(r, "Stixourgos")));
        put("fldComposer", CleanDisplayText(old(r, "Sinthetis")));
        put("fldAlbum", CleanDisplayText(old(r, "album")));
        put("fldReleaseDate", old(r, "ReleaseDate"));
        put("fldLabel", CleanDisplayText(old(r, "label")));
        put("fldComments", CleanDisplayText(old(r, "fldInfo")));
        put("fldCodeString", idTag("BN2DBid=", old(r, "AUID")));
        batch.add(QStringLiteral("snDatabase"), row);
        ++n;
    }
    if (!batch.keep(area)) {
        // The reset may have been taken back: the fallback artist is the one the table holds.
        NoArtistID = RetrieveNoArtistID();
        return false;
    }
    progress.unload();
    return true;
}

// --- Jingles ------------------------------------------------------------------------------

bool ImportBrivon2Jingles() {
    const QString location = QStringLiteral(" @ ImportBrivon2Jingles @ ImportDatabases");
    Progress progress;
    qint64 total = 0;
    if (!holdsTables({QStringLiteral("TYPES"), QStringLiteral("JINGLES")}, location)) return false;
    std::unique_ptr<db::SourceRows> types = openOld(QStringLiteral("TYPES"), location);
    if (!types) return false;
    std::unique_ptr<db::SourceRows> rows = openOld(QStringLiteral("JINGLES"), location, &total);
    if (!rows) return false;
    const QString area = QStringLiteral("The jingles");
    AreaWrite batch(location);
    progress.status("msgDeletingDatabase");
    if (batch.ok() && ReplaceDatabases == 1 && !ClearJinglesDatabase(true, false))
        batch.fail(QStringLiteral("the jingles could not be emptied"));
    if (!batch.ok()) {
        batch.takeBack(area);
        return false;
    }
    progress.status("msgRetrievingInformation");
    while (batch.ok() && types->next()) {
        batch.add(QStringLiteral("Elements_Jingles_Categories"),
                  {{QStringLiteral("fldCategoryName"), text(old(*types, "types"))}});
        letEventsRun();
    }

    progress.range(total);
    const double firstDay = OleDate::fromParts(1990, 1, 1).value();
    const double lastDay = OleDate::fromParts(9999, 12, 31).value();
    const qint16 volume = GenProperties.DefaultVolume;
    qint64 n = 1;
    while (batch.ok() && rows->next()) {
        progress.row(QStringLiteral("Jingle "), n, total);
        // A Cancel keeps the jingles written so far.
        if (progress.cancelled()) {
            batch.keep(area);
            return false;
        }
        const db::SourceRows& r = *rows;
        db::Fields row;
        auto put = [&row](const char* column, const QVariant& value) {
            row.append({QString::fromLatin1(column), value});
        };
        put("fldElementType", 2);
        put("fldTitle", text(old(r, "title")));
        put("fldAuthor", text(old(r, "name")));
        put("fldStartDate", firstDay);
        put("fldExpiryDate", lastDay);
        put("fldGenCategory", 0);
        put("fldProperties", u'|' + text(old(r, "Type")) + u'|');
        put("fldCodeString", idTag("CV2DBid=", old(r, "AUID")));
        put("fldFilename", text(old(r, "filename")));
        put("fldFadePOS", 0);
        put("fldFadeDUR", 0);
        put("fldVolume", volume);
        const auto cutIn = number(old(r, "CutIn"));
        const auto mixTime = number(old(r, "mixtime"));
        if (mixTime && cutIn)
            if (const auto d = rounded(*mixTime - *cutIn)) put("fldDuration", *d);
        if (const auto s = rounded(cutIn)) put("fldStartPOS", *s);
        if (const auto i = rounded(number(old(r, "Intro")))) put("fldIntroPos", *i);
        if (const auto m = rounded(mixTime)) put("fldMixPos", *m);
        put("fldStatus", truthy(old(r, "Enabled")) ? 1 : 0);
        put("fldComments", QString());
        put("fldLastBroadcast", old(r, "LastBroadcast"));
        put("fldRDSText", old(r, "RDS"));
        put("fldAlreadySelected", 0);
        batch.add(QStringLiteral("Elements_List"), row);
        ++n;
    }
    if (!batch.keep(area)) return false;
    progress.unload();
    return true;
}

// --- Instant-jingle palettes --------------------------------------------------------------

bool ImportBrivon2InstantsDatabase() {
    const QString section = QStringLiteral(" At ImportBrivon2InstantsDatabase Section");
    auto fail = [&](const QString& why) {
        ReportError(why + section);
        return false;
    };
    Progress progress;
    db::SourceDatabase& source = SourceConnection();
    if (!source.isOpen()) return fail(QStringLiteral("No general database is open"));
    if (!brivon2::hasTables(source, {QStringLiteral("Pallettes"), QStringLiteral("PalleteData")},
                            section))
        return false;
    // Both old tables are read whole before anything is emptied.
    std::unique_ptr<db::SourceRows> palettes =
        brivon2::readWhole(source.select(QStringLiteral("Pallettes")));
    if (!palettes) return fail(source.path() + QStringLiteral(": ") + source.lastError());
    if (!palettes->error().isEmpty())
        return fail(source.path() + QStringLiteral(": ") + palettes->error());
    std::unique_ptr<db::SourceRows> buttons =
        brivon2::readWhole(source.select(QStringLiteral("PalleteData")));
    if (!buttons) return fail(source.path() + QStringLiteral(": ") + source.lastError());
    if (!buttons->error().isEmpty())
        return fail(source.path() + QStringLiteral(": ") + buttons->error());
    const qint64 total = buttons->size();

    // The old presets are read here, before anything is emptied, and the old folder is never
    // written: a missing file reads as nine empty presets.
    PalettesModule::PalettePresets oldPresets{};
    {
        const QString file =
            StoredPath::resolve(g_folder + QStringLiteral("/InstJinglesPresets.bvn"));
        if (QFileInfo::exists(file)) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("%1: %2").arg(file, f.errorString()));
            oldPresets = PalettesModule::decodePresets(f.readAll());
        }
    }

    // The palettes and their buttons in one transaction, which a refused row ends: taken back.
    const QString location = QStringLiteral(" @ ImportBrivon2InstantsDatabase @ ImportDatabases");
    const QString area = QStringLiteral("The instant jingle palettes");
    AreaWrite batch(location);
    const auto takeBack = [&] {
        batch.takeBack(area);
        return false;
    };
    progress.status("msgDeletingDatabase");
    if (batch.ok() && ReplaceDatabases == 1 && !ClearInstantJinglesDatabase(true, false))
        batch.fail(QStringLiteral("the palettes could not be emptied"));
    if (!batch.ok()) return takeBack();
    progress.status("msgRetrievingInformation");

    QHash<qint64, qint64> map;  // old palette AUID -> new
    while (palettes->next()) {
        const qint64 id =
            batch.add(QStringLiteral("Pallettes"),
                      {{QStringLiteral("palTitle"), text(old(*palettes, "palTitle"))}});
        if (!id) {
            batch.fail(QStringLiteral("Pallettes: a palette was not stored"));
            return takeBack();
        }
        if (const auto key = number(old(*palettes, "AUID"))) map.insert(qint64(*key), id);
        letEventsRun();
    }

    progress.range(total);
    qint64 n = 1;
    qint64 skipped = 0;
    QString firstSkipped;
    {
        while (buttons->next()) {
            progress.row(QStringLiteral("Instant Jingle "), n, total);
            ++n;
            const db::SourceRows& r = *buttons;
            // A button of a palette the file does not hold would become a general button
            // (palette 0), shown on every palette: it is left out.
            const auto oldPalette = number(old(r, "PalleteID"));
            if (!oldPalette || !map.contains(qint64(*oldPalette))) {
                if (skipped++ == 0) firstSkipped = text(old(r, "title"));
                continue;
            }
            db::Fields row{{QStringLiteral("title"), text(old(r, "title"))},
                           {QStringLiteral("filename"), text(old(r, "filename"))}};
            const auto start = rounded(number(old(r, "starttime")));
            const auto mix = rounded(number(old(r, "mixtime")));
            if (start && mix) {
                const auto length = rounded(*mix - *start);
                if (length)
                    row.append({QStringLiteral("Duration"), vb::numberText(*length) + u's'});
            }
            if (start) row.append({QStringLiteral("starttime"), *start});
            if (mix) row.append({QStringLiteral("mixtime"), *mix});
            row.append({QStringLiteral("PalleteID"), map.value(qint64(*oldPalette))});
            row.append({QStringLiteral("Color"), old(r, "Color")});
            row.append({QStringLiteral("ButtonPosition"), old(r, "ButtonPosition")});
            if (!batch.add(QStringLiteral("PalleteData"), row)) {
                batch.fail(QStringLiteral("PalleteData: a button was not stored"));
                return takeBack();
            }
        }
    }
    if (!batch.keep(area)) return false;
    if (skipped > 0)
        ReportError(QStringLiteral("%1 instant jingle button(s) of palettes that %2 does not hold "
                                   "were not imported (the first: \"%3\")")
                        .arg(skipped)
                        .arg(QFileInfo(source.path()).fileName(), firstSkipped) +
                    section);

    // Nine imported presets and eight empty ones: the whole file is written again, so nothing of
    // an earlier, longer file stays behind. They name the new palettes: written once the import
    // that made them is kept.
    PalettesModule::PalettePresets presets{};
    for (int i = 0; i < 9; ++i) {
        const qint64 id = map.value(oldPresets[size_t(i)].PaletteID, 0);
        presets[size_t(i)].PaletteID = id > 0 && id <= SHRT_MAX ? qint16(id) : 0;
        presets[size_t(i)].Title = oldPresets[size_t(i)].Title;
    }
    ImportRun::whenKept([presets, section] {
        QString error;
        if (!PalettesModule::writePresetsFile(PalettesModule::presetsFile(), presets, &error)) {
            ReportError(error + section);
            return;
        }
        GenProperties.InstCurrentPalette = 0;
        GenProperties.InstShownPaletteID() = presets[0].PaletteID;
        GenProperties.InstShownPaletteTitle() = presets[0].Title + QStringLiteral(" (Imported)");
        SaveProperties();
    });
    progress.unload();
    return true;
}

// --- The driver ---------------------------------------------------------------------------

namespace {

const AreaImporter kSongs = ImportBrivon2Songs;
const AreaImporter kJingles = ImportBrivon2Jingles;
const AreaImporter kInstants = ImportBrivon2InstantsDatabase;

struct Brivon2Area {
    qint16* flag;
    const char* file;
    const AreaImporter* importer;  // read when the area's turn comes
    const char* label;
    std::initializer_list<const char*> tables;  // what the importer reads
};

// The chosen areas' files, in the driver's order.
const Brivon2Area kBrivon2Areas[] = {
    {&AreaSongs, "Songs.mdb", &kSongs, "the songs", {"SONGS"}},
    {&AreaJingles, "Jingles.mdb", &kJingles, "the jingles", {"TYPES", "JINGLES"}},
    {&AreaSweepers, "Sweepers.mdb", &ImportBrivon2FollowUps, "the sweepers", {"FolowUps"}},
    {&AreaSpots,
     "COMMERCIALS.mdb",
     &ImportBrivon2Spots,
     "the commercials",
     {"AddCompanys", "Jobs", "Protereotita", "ADDS"}},
    {&AreaInstantJingles,
     "BRIVON2GENERAL.MDB",
     &kInstants,
     "the instant jingle palettes",
     {"Pallettes", "PalleteData"}},
    {&AreaPlaylists,
     "PLAYLISTS.mdb",
     &ImportBrivon2Playlists,
     "the stored playlists",
     {"PlaylistNames", "Playlists", "PlaylistTimes"}},
};

QStringList tablesOf(const Brivon2Area& a) {
    QStringList out;
    for (const char* t : a.tables) out.append(QString::fromLatin1(t));
    return out;
}

QString areaName(const Brivon2Area& a) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(a.label), QLatin1String(a.file));
}

}  // namespace

bool Brivon2SourcesReadable(const QString& folder) {
    const QString location = QStringLiteral(" @ Brivon2SourcesReadable @ ImportDatabases");
    for (const Brivon2Area& a : kBrivon2Areas) {
        if (*a.flag != 1) continue;
        const QString path =
            StoredPath::matchCase(StoredPath::resolve(folder + u'/' + QLatin1String(a.file)));
        if (!QFileInfo(path).isFile()) continue;  // the driver reports it and skips the area
        db::SourceDatabase source;
        if (!source.open(path) || !source.check()) {
            ReportError(QStringLiteral("%1 is damaged (%2); nothing was imported or changed\r\n%3")
                            .arg(path, source.lastError(), location));
            return false;
        }
        if (!brivon2::hasTables(source, tablesOf(a), location)) return false;
    }
    return true;
}

bool ImportBrivon2Databases(const QString& folder) {
    const QString location = QStringLiteral(" @ ImportBrivon2Databases @ ImportDatabases");
    g_folder = folder;
    db::SourceDatabase& source = SourceConnection();
    ImportRun run;
    run.clearDayPlans();
    // Nothing of a run that failed is kept: the first area not copied ends it.
    for (const Brivon2Area& a : kBrivon2Areas) {
        if (!run.intact()) break;
        if (*a.flag != 1) continue;
        const QString name = folder + u'/' + QLatin1String(a.file);
        const AreaImporter importer = *a.importer;
        if (!importer) {
            ReportError(QStringLiteral("%1: this area cannot be imported yet; nothing of it was "
                                       "changed")
                            .arg(name) +
                        QStringLiteral("\r\n") + location);
            run.areaFailed(areaName(a));
            break;
        }
        // The file is opened before the importer empties anything: an area whose file is
        // missing, truncated or not a database is reported and changes nothing.
        const QString path = StoredPath::matchCase(StoredPath::resolve(name));
        if (!source.open(path)) {
            ReportError(QStringLiteral("%1: %2").arg(name, source.lastError()) +
                        QStringLiteral("\r\n") + location);
            run.areaFailed(areaName(a));
            break;
        }
        const bool done = guardedOr(location, false, importer);
        source.close();
        if (!done) run.areaFailed(areaName(a));
    }
    if (AreaRDSText == 1)
        ImportRun::whenKept(
            [folder, location] { guarded(location, [&] { CopyRDSFile(folder); }); });
    // The studio shows the imported palettes and rows, as after connecting to a station.
    ImportRun::whenKept([location] {
        guarded(location, [] {
            if (navigationHooks().initializeInstantJingles)
                navigationHooks().initializeInstantJingles();
        });
        guarded(location, [] {
            if (navigationHooks().initializeBrowser) navigationHooks().initializeBrowser();
        });
    });
    const bool failed = run.finish();
    // A failed area leaves its progress shown; after a cancel it is hidden already.
    if (failed && frmImport_OldVersionProgress::loaded())
        skipOnError(location, [] { frmImport_OldVersionProgress::instance()->hide(); });
    return failed;
}

qint16 ImportBrivon15Database(const QString&) {
    Message(
        QStringLiteral("Import session for Brivon 1.5.x is not implemented yet. Please contact "
                       "Brivon software for further assistance."));
    Message(
        QStringLiteral("You could also try importing the databases of 1.5 to Brivon Corvin "
                       "2.x.x, and then importing them to Tessaron.."));
    return 1;
}

}  // namespace brivon::ImportDatabases
