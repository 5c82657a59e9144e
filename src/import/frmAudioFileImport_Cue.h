#pragma once
// The auto-cue and tempo scanner: a file's start point (where the sound begins), its mix point
// (where the sound has faded far enough for the next item) and its tempo, by decoding the file
// with the sound engine and comparing sample levels with the two thresholds of a set; and the
// standard-mix answer (start 0, mix a fixed number of seconds before the end).
//
// Threshold sets: 0 general audio, 1 songs, 2 voice tracks. Result codes: 0 success, 1 the file
// does not exist (or is hidden), 2 no usable cue (GetFileCues/ScanFile) or no room for the
// standard mix (GetFileTime), any other number the sound engine's error when the file cannot be
// opened for decoding. Positions are seconds. UI thread only.
//
// The scanner is never shown, so it is no window: its operations are static.

#include <QString>
#include <cstdint>

namespace brivon {

class frmAudioFileImport_Cue {
public:
    // The full scan. bpm in: -1 forces the tempo measurement; otherwise it comes back unchanged
    // unless "SongImport DetermineBPM" asks for a measurement. On 0 all four outputs are written;
    // on 2 start and mix hold 0 and the length, and length is not written; otherwise nothing is.
    static qint16 GetFileCues(const QString& fileName, float& startPosition, float& mixPosition,
                              float& duration, qint16& bpm, qint16 thresholdSet);
    // Start 0, mix and duration "AutoCue StandardMix" seconds before the end (0 on success); 2
    // with nothing written when that leaves no time.
    static qint16 GetFileTime(const QString& fileName, float& startPosition, float& mixPosition,
                              float& duration);
    // The scan itself, without the existence test.
    static qint16 ScanFile(const QString& fileName, qint16 thresholdSet, float& startPosition,
                           float& mixPosition, float& bpm);

    // The sample level of a threshold setting: 28000 - 1000 x s, limited to 0..28000.
    static std::int32_t levelOfSetting(double setting);
    // The decoded bytes the two searches read at a time.
    static constexpr std::uint32_t kStartBlockBytes = 20000;
    static constexpr std::int64_t kMixWindowBytes = 100000;

private:
    static bool FileExists(const QString& path);
};

}  // namespace brivon
