// Filing of new voice-track recordings under their voice's folder, and the voices' folders.
//
// Folder and file names come from database names and user titles: besides the file-name
// cleaning, ".", "..", names that begin with a dot and names holding NUL are refused, and the
// result must lie under the voice-track folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ErrorReporter.h"
#include "core/StringManipulation.h"
#include "core/VoiceTrackHelpers.h"
#include "data/DatabaseRetrieval.h"
#include "scheduling/Scheduler.h"
#include "scheduling/SchedulerCommon.h"

namespace brivon::Scheduler {

using namespace detail;
using namespace StringManipulation;

namespace {

const Report kRecordReport{QStringLiteral("RecordNewVT Error: "), QString()};
const Report kFoldersReport{
    QStringLiteral(
        "Error in the module that makes sure that the Voice Track folders are available. "
        "Windows system returned: "),
    QString()};
constexpr int kLastNumber = 9999;

bool safeComponent(const QString& name) {
    return name != QLatin1String("..") && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QChar(u'\0'));
}

// The voice-track folder without a trailing separator.
QString voiceTracksRoot() { return QDir::cleanPath(ResolveSweepersPath()); }

// The voice's folder under the root, made when missing; empty (reported) when the name is refused
// or the folder would lie outside the root.
QString voiceFolder(const QString& root, const QString& voiceName, const Report& form) {
    const QString name = ValidFileName(voiceName);
    if (!safeComponent(name)) {
        report(QStringLiteral("The voice name \"%1\" cannot be a folder name").arg(voiceName),
               form);
        return {};
    }
    const QString folder = name.isEmpty() ? root : root + QLatin1Char('/') + name;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        report(QStringLiteral("Could not create the folder ") + folder, form);
        return {};
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonicalRoot.isEmpty() ||
        (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + QLatin1Char('/')))) {
        report(QStringLiteral("The folder %1 lies outside the voice-track folder %2")
                   .arg(folder, root),
               form);
        return {};
    }
    return folder;
}

}  // namespace

bool RecordNewVT(QString& fileName, double& voice, QString& title, double& duration) {
    if (!RunVTRecorder(voice, duration)) return false;
    const QString voiceName = ValidFileName(GetVoiceTrackCategoryName(voice));
    if (title.isEmpty()) title = voiceName;
    const QString titleName = ValidFileName(title);
    if (!safeComponent(titleName) || titleName.isEmpty()) {
        report(QStringLiteral("The title \"%1\" cannot be a file name").arg(title), kRecordReport);
        return false;
    }
    const QString root = voiceTracksRoot();
    const QString folder = voiceFolder(root, voiceName, kRecordReport);
    if (folder.isEmpty()) return false;

    const QString base = folder + QLatin1Char('/') + titleName + QLatin1Char('-');
    for (int number = 1; number <= kLastNumber; ++number) {
        const QString candidate =
            base + QStringLiteral("%1.wav").arg(number, 4, 10, QLatin1Char('0'));
        if (QFileInfo::exists(candidate)) continue;
        QFile source(TempRecordingFile());
        if (!source.copy(candidate)) {
            report(source.errorString() + QStringLiteral(" (") + candidate + QLatin1Char(')'),
                   kRecordReport);
            return false;
        }
        fileName = candidate;
        return true;
    }
    // Every number is taken: nothing is overwritten, and the recording stays in the temporary file.
    report(QStringLiteral("No free number from 0001 to 9999 for ") + base, kRecordReport);
    return false;
}

void CheckVoiceTrackFolders() {
    const QString root = voiceTracksRoot();
    auto q = run(QStringLiteral("SELECT fldVoiceName FROM Elements_VTracks_Voices ORDER BY AUID"),
                 {}, kFoldersReport);
    QStringList names;
    while (q->next()) names << q->text(QStringLiteral("fldVoiceName"));
    for (const QString& name : names) voiceFolder(root, name, kFoldersReport);
}

}  // namespace brivon::Scheduler
