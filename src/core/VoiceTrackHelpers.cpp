/*
 * Runs the voice recorder window for one recording and works out which sweepers folder to use.
 * RunVTRecorder goes through the recorder in separate steps, each wrapped by recorderStep for
 * error reporting, and passes results between them in captured locals. It depends on the accessor
 * stored by setVoiceRecorderWindow. ResolveSweepersPath tests the configured folder, directly or
 * through ServerFile for another computer's station, and otherwise falls back to a "Sweepers"
 * folder that it creates.
 */
#include "core/VoiceTrackHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/Stations.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

// Called anew for each recording rather than once at wiring; while it is unset, RunVTRecorder
// raises error 91.
VoiceRecorderAccessor g_recorder;

const QString kRecorderError = QStringLiteral("RunVTRecorder Error: ");
const QString kPathError = QStringLiteral(
    "Error in the section that determines the Voice Tracks path. Windows file system returned: ");

bool folderExists(const QString& stored) {
    // A blank name must stop here, because an empty QDir path means the current directory, which
    // would count as existing.
    if (stored.trimmed().isEmpty()) return false;
    return QDir(StoredPath::resolve(stored)).exists();
}

// The folder made (with its parents) when missing; a failure is reported and the name stands.
void makeFolder(const QString& stored) {
    std::error_code ec;
    const QString local = StoredPath::resolve(stored);
    if (QDir(local).exists()) return;
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::create_directories(std::filesystem::path(local.toStdString()), ec);
    if (ec) ReportError(kPathError + QString::fromStdString(ec.message()));
}

// The station folder's "Sweepers" subfolder, in the folder name's own separators.
QString sweepersUnder(const QString& folder) {
    // Backslashes are used only when the name has no forward slash: "D:\Station\" gives
    // "D:\Station\Sweepers\", while "/srv/station" gives "/srv/station/Sweepers/". Trailing
    // separators are cut first so that none is doubled.
    const bool windowsForm = folder.contains('\\') && !folder.contains('/');
    const QChar sep = windowsForm ? QChar('\\') : QChar('/');
    QString base = folder;
    while (base.endsWith('/') || base.endsWith('\\')) base.chop(1);
    return base + sep + QStringLiteral("Sweepers") + sep;
}

}  // namespace

void setVoiceRecorderWindow(VoiceRecorderAccessor accessor) { g_recorder = std::move(accessor); }

QString TempRecordingFile() {
    return App::path() + QStringLiteral("/Temporary Files/TempRecording.wav");
}

namespace {
// A failed step of the recorder's run is reported with the recorder's own text first.
template <class F>
void recorderStep(F&& body) {
    runStep(kRecorderError, std::forward<F>(body),
            [](const QString& description, QAnyStringView own) {
                ReportError(own.toString() + description);
            });
}
}  // namespace

// On entry `voice` selects the matching entry in the window's list; after approval it receives the
// entry the user left selected.
bool RunVTRecorder(double& voice, double& length) {
    VoiceRecorderWindow* recorder = nullptr;
    recorderStep([&] {
        recorder = g_recorder ? g_recorder() : nullptr;
        if (!recorder)
            throw VbError(91, QStringLiteral("Brivon01_Studio"),
                          QStringLiteral("The voice recorder is not available"));
        QComboBox* list = recorder->voiceList();
        if (list) {
            for (int i = 0; i < list->count(); ++i) {
                bool ok = false;
                const double item = list->itemData(i).toDouble(&ok);
                // The ok flag keeps an entry without a numeric identifier from passing as voice 0.
                // When nothing matches, the list's selection is left alone.
                if (ok && item == voice) {
                    list->setCurrentIndex(i);
                    break;
                }
            }
        }
    });
    if (!recorder) return false;

    const QString file = TempRecordingFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Clears the take of an earlier run from the path before the window opens; a missing file does
    // no harm.
    QFile::remove(file);

    bool approved = false;
    recorderStep([&] {
        QCoreApplication::processEvents();
        // The target has to be set before showModal, which is where the recording is made and
        // approved.
        recorder->setRecordingFile(file);
        QCoreApplication::processEvents();
        recorder->showModal();
        const auto tag = vb::textToNumber(recorder->outcomeTag());
        // Only a tag that reads as the number 1 approves; "2" or text that is no number leaves
        // `approved` false.
        approved = tag && *tag == 1;
    });
    if (!approved) return false;

    recorderStep([&] {
        QComboBox* list = recorder->voiceList();
        bool ok = false;
        const double chosen =
            list && list->currentIndex() >= 0 ? list->currentData().toDouble(&ok) : 0.0;
        if (!ok)
            throw VbError(381, QStringLiteral("Brivon01_Studio"),
                          QStringLiteral("Invalid property array index"));
        voice = chosen;
    });
    recorderStep([&] { length = recorder->recordingSeconds(); });
    return true;
}

QString ResolveSweepersPath() {
    QString result;
    runStep(
        kPathError,
        [&] {
            const QString configured = LocalProperties.VoiceTracksFolder;
            // An empty computer name means the station is this computer's own, so the configured
            // folder is tested as it stands.
            if (CurrentStationComputer().isEmpty()) {
                if (folderExists(configured)) {
                    result = configured;
                    return;
                }
                result = sweepersUnder(App::path());
            } else {
                // The station belongs to another computer, so the folder is tested, and returned,
                // in the form ServerFile gives it.
                const QString shared = ServerFile(configured);
                if (folderExists(shared)) {
                    result = shared;
                    return;
                }
                ShowMessageBox(
                    QStringLiteral("Brivon could not access the sweepers folder as you "
                                   "have set on the studio computer.\n") +
                        shared +
                        QStringLiteral("\nPlease make sure this folder is properly shared "
                                       "on your local network."),
                    App::title(), MsgIcon::Exclamation);
                result = sweepersUnder(CurrentStationPath());
            }
            // Only the two fallback branches get here. `result` is already set, so the caller gets
            // the folder's name even when creating it fails.
            makeFolder(result);
        },
        [](const QString& description, QAnyStringView own) {
            ReportError(own.toString() + description);
        });
    return result;
}

}  // namespace brivon
