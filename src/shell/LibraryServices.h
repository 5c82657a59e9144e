#pragma once
// What the library screens (songs, elements) call in subsystems that may not be in this program:
// the music scheduler, the audio-file import and the voice recorder's track naming. The entry
// point fills in the members of the subsystems it links; an empty member is a subsystem this
// program does not have. A step the user did not ask for then writes "<what>: Not Available In
// This Build" to the debug file and the procedure goes on (noteAbsentStep); a command the user
// asked for says so in a message and changes nothing (tellAbsentCommand). UI thread only.

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace brivon {

struct LibraryServices {
    // Music scheduling: rewrites the captions of the clock entries from their filter texts.
    std::function<void()> scRefreshClockDescriptions;
    // Audio-file import: scans a file for its start and mix points and its tempo (bpm -1 asks
    // for detection). 0 when scanned; 2 when no usable cue was found (start 0, mix the file's
    // end); 1 for a missing file and the sound engine's code for one it cannot open (values
    // unchanged).
    std::function<int(const QString& file, float& start, float& mix, float& length, qint16& bpm,
                      qint16 mode)>
        GetFileCues;
    // Audio-file import: the wizard for many songs (kind 1); `returnTo` shows again at its end.
    std::function<void(int kind, QWidget* returnTo)> StartSongImport;
    // Music scheduling: records a new voice track; true with the new file name in `file`.
    std::function<bool(QString& file, double& voice, QString& title, QVariant& unused)>
        RecordNewVT;
};

LibraryServices& libraryServices();

// "<what>: Not Available In This Build" to the debug file.
void noteAbsentStep(const QString& what);
// The same text in an information box, for a command the user asked for.
void tellAbsentCommand(const QString& what);

}  // namespace brivon
