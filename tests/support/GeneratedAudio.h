#pragma once
// Generated audio files for tests: tone, clicks, pink noise or silence as WAV, MP3, FLAC, Ogg
// Vorbis or WMA, written with the FFmpeg libraries.

#include <QString>

namespace brivon::test {

enum class AudioFormat { Wav, Mp3, Flac, Ogg, Wma };  // Ogg: Vorbis in an Ogg file; Wma: in ASF

struct AudioSpec {
    double seconds = 1.0;
    double frequency = 1000.0;  // of the tone (and of the clicks)
    double dbfs = -6.0;         // peak amplitude
    bool silence = false;
    bool pinkNoise = false;  // pink noise (peaks near dbfs) instead of a tone: decodes like music
    double clickBpm = 0;  // > 0: 20 ms tone bursts at this tempo instead of a steady tone
    int sampleRate = 44100;
    int channels = 2;
    int bitrateKbps = 192;  // MP3 and WMA only
    // Silence before and after the sound, in whole frames of sampleRate (seconds rounded to the
    // nearest frame): the sound fills frames [lead, total - tail) and starts at phase 0.
    double leadSilence = 0;
    double tailSilence = 0;
};

class GeneratedAudio {
public:
    // Writes the file; false (with the reason in error) on failure.
    static bool write(const QString& path, AudioFormat format, const AudioSpec& spec,
                      QString* error = nullptr);
    // Writes folder/name and returns its path, or an empty text on failure.
    static QString make(const QString& folder, const QString& name, AudioFormat format,
                        const AudioSpec& spec);
    // The number of frames these settings give at their own sample rate.
    static long long frames(const AudioSpec& spec);
    // The first frame of the sound and the frame after its last one.
    static long long soundBegins(const AudioSpec& spec);
    static long long soundEnds(const AudioSpec& spec);
};

}  // namespace brivon::test
