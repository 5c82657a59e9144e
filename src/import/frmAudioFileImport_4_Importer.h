#pragma once
// The engine of the song import wizard: it starts the wizard for a caller, holds the files the
// selector found and the categorisation settings handed over at the settings step, runs every
// chosen file through the cue scanner and makes one songs row for each file that scans well.
// UI thread only; the import lets pending events run between files, which is how the wait
// window's Cancel is noticed.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace brivon {

namespace frmAudioFileImport_4_Importer {

// One file the selector found.
struct ImportFileRow {
    QString chosen;       // "True", "1", "-1" (chosen) or "False", "0"
    QString displayName;  // ExtractNameFromFile of the path
    QString path;         // ServerFile of the path: the text stored in fldFilename
};

// The categorisation settings as the settings step left them when Next was allowed.
struct SongImportSettings {
    bool extractNames = true;
    bool extractYear = false;
    bool extractGenre = false;
    int filenameFormat = 0;  // 0..3
    qint32 cat1a = 0;
    qint32 cat1b = 0;
    qint32 cat1c = 0;
    qint32 cat2 = 0;
    qint32 cat3 = 0;
    qint32 vocalPresent = 0;
    QString dating;  // the text of the dating row chosen
    double bpm = 0;  // 40..200, 0 for none
    int priority = 0;
    bool enabled = true;
    bool automatic = true;
    bool noRds = false;
    bool determineBpm = false;
    QStringList properties;
};

// What an import shows and asks while it runs (the final stage and the wait window).
class ImportProgressView {
public:
    virtual ~ImportProgressView() = default;
    virtual bool autoCue() const = 0;
    virtual void setProgressRange(qint64 maximum) = 0;
    virtual void setProgress(qint64 value) = 0;
    virtual void setTrackCount(const QString& caption) = 0;
    virtual void clearFilesOK() = 0;
    virtual void addFileOK(const QString& line) = 0;
    virtual void addFileCorrupt(const QString& line) = 0;
    virtual bool cancelled() const = 0;  // the wait window's ImportCancelled
};

// Module state, from one wizard start to the next.
extern QPointer<QWidget> ImportCaller;
extern qint32 ImportSection;
QList<ImportFileRow>& ImportFileList();
SongImportSettings& ImportSettings();

// Whether a choice text reads as true: "True", "1", "-1" and any other non-zero number.
bool readsTrue(const QString& text);

void StartSongImport(qint32 section, QWidget* caller);
void DBase_OPEN(qint32 section);
void ImportSelectedFiles(ImportProgressView& view);
// The row of one scanned file; false when it could not be saved (reported).
bool AddImportedSong(const QString& fileName, double startPosition, float mixPosition,
                     float duration, qint16 bpm);

// The marker of the program's own info tag in a comment.
QString infoTagMarker();

}  // namespace frmAudioFileImport_4_Importer

}  // namespace brivon
