/*
 * Takes an import from the folder search to the finished database rows. StartSongImport records
 * the section and the caller, runs the finder and hands its folder to the selector; the later
 * steps find the file list, settings, section and caller in the state kept here.
 * ImportSelectedFiles then walks the list, has frmAudioFileImport_Cue scan each chosen file and
 * passes the good ones to AddImportedSong when the section is 1. A file that fails gets a line in
 * the second result list and the loop goes on; a cancel ends it.
 */
#include "import/frmAudioFileImport_4_Importer.h"

#include <QApplication>
#include <QRandomGenerator>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "import/ID3TagsModule.h"
#include "import/ImportDatabases.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_2_FileSelector.h"
#include "import/frmAudioFileImport_Cue.h"
#include "import/frmWait_Import.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon {

namespace frmAudioFileImport_4_Importer {

// The caller may be destroyed while the wizard is open; the pointer is then null, and code that
// shows the caller must test it first.
QPointer<QWidget> ImportCaller;
// Section 1 is the one for which rows are written; in any other section a scanned file is merely
// listed.
qint32 ImportSection = 0;

namespace {

constexpr char kSkip[] = "frmAudioFileImport_4_Importer ";
// Longest text stored in fldComposer and fldAlbum, in QChar units; shorter texts pass unchanged.
constexpr int kTextLimit = 145;

void pumpEvents() { QApplication::processEvents(); }

QString addError(const QString& description) {
    return QStringLiteral(
               "Brivon encountered a runtime error while adding songs to the database. The "
               "system returned: ") +
           description;
}

}  // namespace

// The list is created on the first call, so it does not depend on the order in which static
// objects are initialised. Callers get the shared list itself, not a copy.
QList<ImportFileRow>& ImportFileList() {
    static QList<ImportFileRow> list;
    return list;
}

SongImportSettings& ImportSettings() {
    static SongImportSettings settings;
    return settings;
}

QString infoTagMarker() {
    return QStringLiteral("Brivon 2.0.x InfoTag (www.brivon-tessaron.example) |");
}

// Case and surrounding blanks are ignored, so " true " counts as chosen. A blank text or one that
// is no number reads as false.
bool readsTrue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.isEmpty()) return false;
    const std::optional<double> n = vb::textToNumber(t);
    return n && *n != 0;
}

// Section and caller are stored before any window opens, since the import and closeWizard read
// them long after this function has returned.
void StartSongImport(qint32 section, QWidget* caller) {
    ImportSection = section;
    ImportCaller = caller;
    frmAudioFileImport_1_Finder* finder = frmAudioFileImport_1_Finder::instance();
    skipOnError(kSkip, [&] { finder->InitFinder(section); });
    skipOnError(kSkip, [&] { finder->exec(); });
    // A Tag of "2" ends the wizard at its first step: the caller is shown again and the finder
    // unloaded, and no search is started.
    if (finder->property("Tag").toString().trimmed() == QLatin1String("2")) {
        skipOnError(kSkip, [&] {
            if (ImportCaller) ImportCaller->show();
        });
        pumpEvents();
        UnloadWindow(finder);
        return;
    }
    QString folder;
    bool subfolders = false;
    skipOnError(kSkip, [&] {
        folder = ServerFile(finder->txtSearchFolder->text());
        subfolders = finder->chkSearchSubfolders->isChecked();
    });
    frmAudioFileImport_2_FileSelector* selector = frmAudioFileImport_2_FileSelector::instance();
    // The selector is shown and events are pumped before the search, so that the window can be
    // painted before the search occupies the thread.
    skipOnError(kSkip, [&] { selector->show(); });
    pumpEvents();
    skipOnError(kSkip, [&] { selector->SearchForNewFiles(folder, subfolders, section); });
    skipOnError(kSkip, [&] { frmWait_Import::instance()->hide(); });
    pumpEvents();
}

// Fetches NoArtistID once per run, before the first row is written. Other sections write no rows
// and skip it.
void DBase_OPEN(qint32 section) {
    if (section != 1) return;
    guarded(" @ DBase_OPEN in module frmAudioFileImport_4_Importer",
            [&] { NoArtistID = ImportDatabases::RetrieveNoArtistID(); });
}

void ImportSelectedFiles(ImportProgressView& view) {
    skipOnError(kSkip, [&] { view.clearFilesOK(); });
    const QList<ImportFileRow>& list = ImportFileList();
    // Counting uses the same test as the loop below, so the caption runs from 1\4 to 4\4 for ten
    // rows of which four are chosen.
    qint64 total = 0;
    for (const ImportFileRow& row : list)
        if (readsTrue(row.chosen)) ++total;
    skipOnError(kSkip, [&] { view.setProgressRange(total); });
    pumpEvents();
    DBase_OPEN(ImportSection);
    // Read once, so that every file of a run is measured by the same method.
    const bool autoCue = view.autoCue();
    qint64 k = 0;
    for (qsizetype r = 0; r < list.size(); ++r) {
        if (!readsTrue(list[r].chosen)) continue;
        ++k;
        const QString path = list[r].path;
        skipOnError(kSkip, [&] {
            view.setProgress(k);
            view.setTrackCount(LangText(QStringLiteral("msgProcessing")) + u' ' +
                               QString::number(k) + u'\\' + QString::number(total));
        });
        float start = 0, mix = 0, duration = 0;
        qint16 bpm = 0;  // each file's own tempo: none until its scan measures one
        // Starts as a failure: if an error leaves the scan before it returns a code, the file is
        // listed as NOT FOUND and not added with zero positions.
        qint16 status = 1;
        skipOnError(kSkip, [&] {
            const QString file = ServerFile(path);
            status = autoCue
                         ? frmAudioFileImport_Cue::GetFileCues(file, start, mix, duration, bpm, 1)
                         : frmAudioFileImport_Cue::GetFileTime(file, start, mix, duration);
        });
        pumpEvents();
        // Cancel is looked at after the scan and replaces its result, even a good one, so the file
        // just scanned is not saved either. The pump before it lets a waiting click set the flag.
        if (view.cancelled()) status = 5;
        pumpEvents();
        if (status != 0) {
            QString line;
            switch (status) {
                case 1:
                    line = QStringLiteral("NOT FOUND ") + path;
                    break;
                case 2:
                    line = QStringLiteral("CANNOT DETERMINE CUE ") + path;
                    break;
                case 5:
                    line = QStringLiteral("USER ABORTED FURTHER ADDITIONS");
                    break;
                default:
                    line = QStringLiteral("UNKNOWN ERROR ") + QString::number(status) +
                           QStringLiteral(" > ") + path;
            }
            skipOnError(kSkip, [&] { view.addFileCorrupt(line); });
        } else if (ImportSection == 1) {
            // A row that could not be saved is no file added.
            if (AddImportedSong(path, double(start), mix, duration, bpm)) {
                skipOnError(kSkip,
                            [&] { view.addFileOK(StringManipulation::ExtractNameFromFile(path)); });
            } else {
                skipOnError(kSkip,
                            [&] { view.addFileCorrupt(QStringLiteral("DATABASE ERROR ") + path); });
            }
        } else {
            skipOnError(kSkip,
                        [&] { view.addFileOK(StringManipulation::ExtractNameFromFile(path)); });
        }
        // The remaining files get no line of their own. After a cancel at the third of eight files
        // the closing caption counts 3\8.
        if (status == 5) break;
    }
    skipOnError(kSkip, [&] {
        view.setTrackCount(LangText(QStringLiteral("msgFinished")) + u' ' + QString::number(k) +
                           u'\\' + QString::number(total));
    });
}

// Tag texts come first, parts of the file name fill the gaps, and the wizard's settings supply the
// rest. The positions are the scanner's seconds; with auto-cue, duration is the span from start to
// mix point and not the file's length.
bool AddImportedSong(const QString& fileName, double startPosition, float mixPosition,
                     float duration, qint16 bpm) {
    const SongImportSettings& s = ImportSettings();
    // The song and the artist and category it brings in one transaction: a song the database
    // refuses leaves no new artist or category behind.
    db::Transaction song(MainConnection());
    // A step that throws is reported and the work goes on with what is there. When the tag cannot
    // be read, for example, the texts left empty are filled from the file name.
    auto step = [](auto&& body) {
        try {
            body();
        } catch (const VbError& e) {
            ReportError(addError(e.description));
        } catch (const std::exception& e) {
            ReportError(addError(QString::fromUtf8(e.what())));
        }
    };
    QString artist, title, album, genre, composer, comment, year;
    std::optional<double> tagYear;
    std::optional<qint32> tagCategory;
    // The year and genre options work only together with this one, because both take their text
    // from the tag read here.
    if (s.extractNames) {
        step([&] {
            ID3TagsModule::RetrieveID3Tag(ServerFile(fileName), artist, title, album, genre,
                                          composer, comment, year);
        });
        SaveDEBUG(QStringLiteral("Genre: ") + genre + QStringLiteral(" - Composer:") + composer +
                  QStringLiteral(" - Comments: ") + comment + QStringLiteral(" Year: ") + year);
        const QString y = year.trimmed();
        // Only a text of exactly four characters that reads as a number is taken: "1987" is, while
        // "87" and "1987-05-01" fall back to the dating setting.
        if (s.extractYear && y.size() == 4 && vb::textToNumber(y)) tagYear = *vb::textToNumber(y);
        // Without a genre, or when the lookup throws, tagCategory stays empty and fldCat1a takes
        // cat1a from the settings.
        if (s.extractGenre && !genre.trimmed().isEmpty())
            step([&] {
                tagCategory = ImportDatabases::GetMusicCategoryID("snCat1", genre.trimmed());
            });
    }
    if (comment.startsWith(infoTagMarker()))
        SaveDEBUG(QStringLiteral("Brivon Corvin INFO TAG FOUND IN SONG"));

    // The ten added dashes guarantee at least eleven parts, so missing ones read as empty. "Artist
    // - Title - Album" gives those three parts trimmed, followed by blanks.
    QStringList parts =
        (StringManipulation::ExtractNameFromFile(fileName) + QString(10, u'-')).split(u'-');
    for (QString& part : parts) part = part.trimmed();
    // Formats 2 and 3 put the title first: "X - Y" is then title X by artist Y, and with 0 or 1
    // artist X with title Y.
    const bool titleFirst = s.filenameFormat == 2 || s.filenameFormat == 3;
    const QString nameArtist = titleFirst ? parts.value(1) : parts.value(0);
    const QString nameTitle = titleFirst ? parts.value(0) : parts.value(1);
    if (artist.isEmpty()) artist = nameArtist;
    if (title.isEmpty()) title = nameTitle;
    if (album.isEmpty()) album = parts.value(2);
    const QString label = parts.value(3);
    // A name without a dash has one part. In an artist-first format "Jingle" becomes the artist
    // and, through this line, the title as well.
    if (!artist.isEmpty() && title.isEmpty()) title = artist;

    QString firstName = artist;
    QString surname;
    const qsizetype blank = artist.indexOf(u' ');
    // The split is at the first blank: "The Blue Band" gives "The" and "Blue Band". Without a
    // blank, or with one at the very start, the whole text stays in firstName and surname is
    // empty.
    if (blank >= 1) {
        firstName = artist.left(blank).trimmed();
        surname = artist.mid(blank + 1).trimmed();
    }

    double songBpm = s.bpm;
    // A tempo from the settings wins; the measured one is used only if none is set, the option is
    // on and the scan found one.
    if (songBpm == 0 && bpm > 0 && s.determineBpm) songBpm = bpm;

    QRandomGenerator random(quint32(Clock::now().toMSecsSinceEpoch()));
    // generateDouble stays below 1, so the result runs from 0 to the priority itself: priority 4
    // gives 0 to 4.
    const int votes = int(double(s.priority + 1) * random.generateDouble());

    QString display;
    qint32 artistKey = 0;
    step([&] { artistKey = ImportDatabases::ArtistID(firstName, surname, display); });
    const double now = Clock::nowOle().value();
    // Bars stand at both ends as well as between entries: A and B become "|A|B|", so that "|A|"
    // cannot match inside "|AB|".
    const QString properties =
        s.properties.isEmpty() ? QString() : u'|' + s.properties.join(u'|') + u'|';
    const db::Fields row{
        {QStringLiteral("fldArtistCode"), artistKey},
        {QStringLiteral("fldARTISTNAME"), display},
        {QStringLiteral("fldTitle"), title},
        {QStringLiteral("fldCat1a"), tagCategory.value_or(s.cat1a)},
        {QStringLiteral("fldCat1b"), s.cat1b},
        {QStringLiteral("fldCat1c"), s.cat1c},
        {QStringLiteral("fldCat2"), s.cat2},
        {QStringLiteral("fldCat3"), s.cat3},
        {QStringLiteral("fldYear"), qint64(tagYear.value_or(vb::Val(s.dating)))},
        {QStringLiteral("fldVocalPresent"), s.vocalPresent},
        {QStringLiteral("fldBeatsPerMinute"), songBpm},
        {QStringLiteral("fldPriority"), s.priority},
        {QStringLiteral("fldVoteCount"), votes},
        {QStringLiteral("fldEnabled"), s.enabled},
        {QStringLiteral("fldEnabledAuto"), s.automatic},
        {QStringLiteral("fldNoRDS"), s.noRds ? 1 : 0},
        {QStringLiteral("fldDuration"), double(duration)},
        {QStringLiteral("fldStartPOS"), startPosition},
        {QStringLiteral("fldIntroPos"), 0.0},
        {QStringLiteral("fldMixPos"), double(mixPosition)},
        {QStringLiteral("fldVolume"), GenProperties.DefaultVolume},
        {QStringLiteral("fldFadePOS"), 0.0},
        {QStringLiteral("fldFadeDUR"), 0.0},
        {QStringLiteral("fldComments"), comment},
        {QStringLiteral("fldLastBroadcast"), 0.0},
        {QStringLiteral("fldNextAvailable"), 0.0},
        {QStringLiteral("fldFilename"), fileName},
        {QStringLiteral("fldSongWriter"), QString()},
        {QStringLiteral("fldComposer"), composer.left(kTextLimit)},
        {QStringLiteral("fldAlbum"), album.left(kTextLimit)},
        {QStringLiteral("fldReleaseDate"), 0.0},
        {QStringLiteral("fldLabel"), label},
        {QStringLiteral("fldEntryDate"), now},
        {QStringLiteral("fldBroadcastsDate"), now},
        {QStringLiteral("fldProperties"), properties},
    };
    QString error;
    // Nothing is inserted unless the transaction is active, as the row could not be rolled back
    // otherwise. In that case error is still empty, and the report below takes the transaction's
    // own text.
    bool saved = song.isActive() && db::insertRow(MainConnection(), QStringLiteral("snDatabase"),
                                                  row, nullptr, &error);
    // A refused commit counts as not saved, even though the insert itself succeeded.
    if (saved && !song.commit()) {
        error = song.error();
        saved = false;
    }
    if (!saved) {
        song.rollback();
        ReportError(addError(error.isEmpty() ? song.error() : error));
    }
    pumpEvents();
    return saved;
}

}  // namespace frmAudioFileImport_4_Importer

}  // namespace brivon
