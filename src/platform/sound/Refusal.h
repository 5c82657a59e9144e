#pragma once
// Why an audio file cannot be played, in words for the station's staff: the reason a path is not
// a playable file (missing, a folder, a pipe or a device, unreadable, empty) and the meaning of
// the engine's refusal codes. Players, the studio and the palette name the same reasons.
//
// Thread rules: any thread; reads the file system only.

#include <QString>

namespace brivon::sound {

// The reason the (local) path is no playable file, or the empty text for a readable regular
// file that holds data.
QString fileRefusal(const QString& localPath);
// The engine's error code in words ("not an audio file", "damaged audio"...).
QString refusalWords(int errorCode);

}  // namespace brivon::sound
