/*
 * Puts a refusal into a short phrase, either by looking at a path or by translating an engine
 * error code. The path tests run from missing to empty and the first that applies wins, so later
 * tests may rely on the earlier ones.
 */
#include "platform/sound/Refusal.h"

#include <QFileInfo>

#include "platform/sound/SoundEngine.h"

namespace brivon::sound {

QString fileRefusal(const QString& localPath) {
    if (localPath.isEmpty()) return QStringLiteral("no file named");
    const QFileInfo file(localPath);
    // QFileInfo::exists follows links: a link whose target is gone does not exist, yet isSymLink
    // is true. That case falls through to the next line and gets its own words.
    if (!file.exists() && !file.isSymLink()) return QStringLiteral("file not found");
    if (!file.exists()) return QStringLiteral("file not found (a link to nothing)");
    if (file.isDir()) return QStringLiteral("a folder, not an audio file");
    // A pipe, a socket or a device would hold the opening thread: never opened.
    if (!file.isFile()) return QStringLiteral("not a regular file (a pipe, socket or device)");
    if (!file.isReadable()) return QStringLiteral("the file cannot be read (no permission)");
    if (file.size() == 0) return QStringLiteral("empty file");
    return QString();
}

QString refusalWords(int errorCode) {
    switch (errorCode) {
        // Several codes share one phrase, so the text cannot be turned back into a code.
        case kErrFileOpen:
            return QStringLiteral("the file cannot be opened");
        case kErrFormat:
        case kErrNotAudio:
        case kErrIllegalType:
        case kErrFileForm:
        case kErrCodec:
            return QStringLiteral("not an audio file");
        case kErrDecode:
            return QStringLiteral("damaged audio");
        case kErrEnded:
            return QStringLiteral("truncated");
        case kErrMem:
            return QStringLiteral("out of memory");
        case kErrTimeout:
            return QStringLiteral("it took too long to open");
        default:
            return QStringLiteral("the audio engine refused it");
    }
}

}  // namespace brivon::sound
