/*
 * Fills the hooks of other modules with lambdas that call the import's scanners and windows, so
 * those modules need not include the import's headers. No file is scanned and no window opened
 * while it runs; that happens when a hook is called later. The cue hooks all end in
 * frmAudioFileImport_Cue, while the window openers are registered with ShellJumps under a window
 * name that the caller has to repeat exactly.
 */
#include "import/AudioImportInstall.h"

#include "audio/frmVoiceRecorder.h"
#include "commercials/frmSpots_SpotCard.h"
#include "import/ImportBrivon2Areas.h"
#include "import/frmAudioFileImport_4_Importer.h"
#include "import/frmAudioFileImport_Cue.h"
#include "import/frmAudioFileImport_CueThresholds.h"
#include "import/frmAudioFilesConfirmer.h"
#include "import/frmDeleteAll.h"
#include "import/frmGen_ChangeFilePaths.h"
#include "import/frmImportDatabaseWizard.h"
#include "onair/engine/OnAirServices.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"

namespace brivon {

void InstallAudioImport() {
    libraryServices().GetFileCues = [](const QString& file, float& start, float& mix, float& length,
                                       qint16& bpm, qint16 set) -> int {
        return frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, set);
    };
    // Taken by reference, so the two assignments below reach the shared service object and not a
    // local copy.
    auto& scanner = onair::onAirServices().cueScanner;
    scanner.GetFileCues = [](const QString& file, float& start, float& mix, float& length,
                             qint16& bpm, qint16 set) -> qint16 {
        return frmAudioFileImport_Cue::GetFileCues(file, start, mix, length, bpm, set);
    };
    scanner.GetFileTime = [](const QString& file, float& start, float& mix,
                             float& length) -> qint16 {
        return frmAudioFileImport_Cue::GetFileTime(file, start, mix, length);
    };
    // The spot card scans with the general set and keeps the tempo it has.
    frmSpots_SpotCard::setFileCuesScanner([](const QString& file, double& start, double& mix) {
        // The scanner writes floats while the spot card keeps doubles, hence the locals. The
        // length and tempo are received only because the call needs them, and are then dropped.
        float s = 0, m = 0, length = 0;
        qint16 bpm = 0;
        const int code = frmAudioFileImport_Cue::GetFileCues(file, s, m, length, bpm, 0);
        // Only code 0 writes the positions; on another code the card keeps the start and mix it
        // had, and learns of the failure from the returned code.
        if (code == 0) {
            start = double(s);
            mix = double(m);
        }
        return code;
    });
    libraryServices().StartSongImport = [](int section, QWidget* caller) {
        frmAudioFileImport_4_Importer::StartSongImport(section, caller);
    };
    frmVoiceRecorder::setCueThresholdsOpener(
        [](int set) { frmAudioFileImport_CueThresholds::openForSet(qint16(set)); });
    // The properties window's auto-cue options open the thresholds of the set it names.
    ShellJumps::setOpener(QStringLiteral("frmAudioFileImport_CueThresholds"),
                          [](const QVariant& set) {
                              // A value that does not convert to a number gives 0 here, which
                              // opens the general set.
                              frmAudioFileImport_CueThresholds::openForSet(qint16(set.toInt()));
                          });
    ShellJumps::setOpener(QStringLiteral("frmDeleteAll"),
                          [](const QVariant&) { frmDeleteAll::open(); });
    ShellJumps::setOpener(QStringLiteral("frmGen_ChangeFilePaths"),
                          [](const QVariant&) { frmGen_ChangeFilePaths::open(); });
    ShellJumps::setOpener(QStringLiteral("frmImportDatabaseWizard"),
                          [](const QVariant&) { frmImportDatabaseWizard::open(); });
    // The control panel's integrity check (every area) and the songs index's ("SONGS").
    ShellJumps::setOpener(QStringLiteral("frmAudioFilesConfirmer"), [](const QVariant& areas) {
        frmAudioFilesConfirmer::openFor(areas);
    });
    ImportDatabases::InstallBrivon2Importers();
}

}  // namespace brivon
