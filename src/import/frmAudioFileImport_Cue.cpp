/*
 * Works out where a song starts and where the next one should be mixed in. GetFileCues has
 * ScanFile search the decoded 16-bit samples forwards for the first loud one and backwards from
 * the end for the last, against two levels from the registry; GetFileTime just subtracts the
 * standard mix from the length. Both return 0 on success, 1 for a missing file, 2 when no usable
 * mix point results, or the engine's error code when the source cannot be opened. Positions are
 * counted in bytes, two per sample, until they are converted to seconds.
 */
#include "import/frmAudioFileImport_Cue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "platform/VbRuntime.h"
#include "platform/sound/SoundEngine.h"

namespace brivon {

namespace {

using sound::Engine;

constexpr char kScanLocation[] = "in frmAudioFileImport_Cue.ScanFile";

QString generalSection() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

double settingNumber(const QString& section, const QString& name, const QString& fallback) {
    return vb::Val(SettingsRegistry().GetValue(section, name, fallback).toString());
}

// A 32-bit magnitude, so that -32768 counts as 32768.
std::int32_t magnitude(std::int16_t sample) { return std::abs(std::int32_t(sample)); }

// Seconds as a 32-bit float writes itself in the debug lines: seven significant digits.
QString singleText(float value) { return vb::detail::floatText(double(value), 7); }

// Frees the decoding source however the scan ends (the tempo measurement may have freed it
// already; freeing again is refused harmlessly).
class SourceGuard {
public:
    explicit SourceGuard(sound::Handle h) : m_handle(h) {}
    ~SourceGuard() { release(); }
    // Two guards on one handle would each free it, so copying is ruled out.
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
    void release() {
        if (!m_handle) return;
        Engine::stop(m_handle);
        Engine::freeSource(m_handle);
        // Clearing the handle makes the destructor do nothing after an explicit release.
        m_handle = 0;
    }

private:
    sound::Handle m_handle;
};

// The sample buffer of both searches: 50,001 samples, reused for every read.
using SampleBuffer = std::array<std::int16_t, 50001>;

// Samples delivered by one read: half the bytes, rounded; none when nothing came.
std::int64_t samplesRead(std::int64_t bytes) { return bytes > 0 ? (bytes + 1) / 2 : 0; }

}  // namespace

// A higher setting gives a lower, more sensitive level: 27 gives 1000 and 16 gives 12000. Results
// are held to 0..28000, so 30, which would give -2000, becomes 0, and any sample other than
// silence then counts as loud.
std::int32_t frmAudioFileImport_Cue::levelOfSetting(double setting) {
    double level = 28000.0 - 1000.0 * setting;
    if (level > 28000) level = 28000;
    if (level < 0) level = 0;
    return std::int32_t(level);
}

bool frmAudioFileImport_Cue::FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    try {
        const QFileInfo info(path);
        // Hidden files are the dot-names; there is no system attribute here.
        return info.isFile() && !info.fileName().startsWith(u'.');
    } catch (...) {
        return false;
    }
}

qint16 frmAudioFileImport_Cue::GetFileCues(const QString& fileName, float& startPosition,
                                           float& mixPosition, float& duration, qint16& bpm,
                                           qint16 thresholdSet) {
    if (!FileExists(fileName)) return 1;
    // bpm goes in as well as out: -1 makes ScanFile measure the tempo even when the registry does
    // not ask for it.
    float tempo = float(bpm);
    const qint16 code = ScanFile(fileName, thresholdSet, startPosition, mixPosition, tempo);
    // Rounds down to whole beats, 127.9 to 127, and clamps so that the narrowing to 16 bits cannot
    // wrap.
    const double whole = std::floor(double(tempo));
    bpm = qint16(std::clamp(whole, -32768.0, 32767.0));
    // With code 2 the two positions have already been overwritten, but duration has not.
    if (code != 0) return code;
    duration = mixPosition - startPosition;
    return 0;
}

qint16 frmAudioFileImport_Cue::ScanFile(const QString& fileName, qint16 thresholdSet,
                                        float& startPosition, float& mixPosition, float& bpm) {
    qint16 code = 0;
    // Both levels equal what the default settings 27 and 16 yield, so a failed registry read scans
    // as the defaults would.
    std::int32_t startLevel = 1000;
    std::int32_t mixLevel = 12000;
    guarded(kScanLocation, [&] {
        const QString set = QString::number(thresholdSet);
        // Halves go to the even number, so a setting of 26.5 counts as 26 and gives level 2000.
        const double start = vb::roundHalfEven(settingNumber(
            generalSection(), QStringLiteral("AutoCue StartTimeVol") + set, QStringLiteral("27")));
        const double mix = vb::roundHalfEven(settingNumber(
            generalSection(), QStringLiteral("AutoCue MixTimeVol") + set, QStringLiteral("16")));
        SaveDEBUG(QStringLiteral("DBthres1:") + vb::numberText(start) +
                  QStringLiteral(" > DBthres2:") + vb::numberText(mix));
        startLevel = levelOfSetting(start);
        mixLevel = levelOfSetting(mix);
        SaveDEBUG(QStringLiteral("thres1:") + QString::number(startLevel) +
                  QStringLiteral(" > thres2:") + QString::number(mixLevel));
    });

    const sound::Handle stream =
        Engine::createFileSource(fileName, sound::kStreamDecode | sound::kStreamPrescan);
    if (!stream) return qint16(Engine::lastError());
    SourceGuard source(stream);

    SampleBuffer buffer{};
    std::int64_t startBytes = 0;
    guarded(kScanLocation, [&] {
        // The cue is set back to where the sound begins to rise. At level 1000 the quarter is 250:
        // for samples 10, 100, 240, 600, 1500 the search stops at 1500, steps back over 600 and
        // settles on 240, at byte 4.
        const double quarter = double(startLevel) / 4.0;
        for (;;) {
            // kStartBlockBytes must not exceed the 100,002 bytes of the buffer; the same goes for
            // kMixWindowBytes below.
            const std::int64_t got = Engine::getData(stream, buffer.data(), kStartBlockBytes);
            const std::int64_t n = samplesRead(got);
            std::int64_t i = n > 0 ? 1 : 0;  // index 0 of a block is never looked at
            while (i < n && magnitude(buffer[std::size_t(i)]) <= startLevel) ++i;
            // A block without a loud sample adds its full size, which keeps startBytes an offset
            // from the start of the file.
            startBytes += 2 * i;
            if (i < n) {
                // Back to the nearest earlier quiet sample of the block (or its first one).
                do {
                    // i is at least 1 here, so the first step back stays inside the block. The
                    // walk cannot go further than its first sample, because the previous block has
                    // been overwritten.
                    --i;
                    startBytes -= 2;
                } while (i != 0 && magnitude(buffer[std::size_t(i)]) > quarter);
                break;
            }
            // A read that delivers nothing ends the file, whatever the activity says.
            if (n == 0 || Engine::activity(stream) == sound::kStopped) break;
        }
    });

    // If the search below fails with an error, mix and start are equal, and the final check turns
    // that into code 2.
    std::int64_t mixBytes = startBytes;
    std::int64_t fileBytes = 0;
    guarded(kScanLocation, [&] {
        fileBytes = std::max<std::int64_t>(Engine::length(stream), 0);
        std::int64_t window = fileBytes;
        for (;;) {
            // The window moves from the end towards the start and stops at 0: a file of 2.5
            // windows is read from 1.5, 0.5 and then 0, the last read overlapping the one before.
            window = window < kMixWindowBytes ? 0 : window - kMixWindowBytes;
            Engine::setPosition(stream, window);
            const std::int64_t got =
                Engine::getData(stream, buffer.data(), std::uint32_t(kMixWindowBytes));
            // An empty read gives -1, which counts as nothing found, and the search moves on to
            // the next window.
            std::int64_t j = samplesRead(got) - 1;
            while (j > 0 && magnitude(buffer[std::size_t(j)]) <= mixLevel) --j;
            if (j > 0) {
                mixBytes = window + 2 * j;
                break;
            }
            // Once a window reaches back to the start cue there is nothing left to search. As
            // startBytes is not negative, this also ends the loop at window 0 at the latest.
            if (window <= startBytes) {
                mixBytes = startBytes;
                break;
            }
        }
    });

    float startSeconds = 0;
    float mixSeconds = 0;
    float lengthSeconds = 0;
    // The conversion needs the open source, so it must come before the tempo measurement, which
    // frees it.
    guarded(kScanLocation, [&] {
        startSeconds = float(Engine::bytesToSeconds(stream, startBytes));
        mixSeconds = float(Engine::bytesToSeconds(stream, mixBytes));
        lengthSeconds = float(Engine::bytesToSeconds(stream, fileBytes));
    });

    guarded(kScanLocation, [&] {
        const bool asked =
            vb::Val(SettingsRegistry()
                        .GetValue(RegistryRootKey(), QStringLiteral("SongImport DetermineBPM"),
                                  QStringLiteral("0"))
                        .toString()) == 1;
        // The tempo is taken from the second quarter of the span up to the mix point: with a mix
        // at 200 seconds, from 50 to 100.
        if (asked || bpm == -1.0f) {
            // The measurement frees the source when it is done.
            bpm = Engine::bpm(stream, double(mixSeconds) / 4.0, double(mixSeconds) / 2.0,
                              sound::kBpmBackground | sound::kBpmMult2 | sound::kBpmFreeSource);
        }
    });

    SaveDEBUG(QStringLiteral("Scan revealed that startcue is ") + singleText(startSeconds) +
              QStringLiteral(", endcue is ") + singleText(mixSeconds) +
              QStringLiteral(" and filelength is ") + singleText(lengthSeconds));

    // Code 2 still fills in the positions, with 0 and the full length. Written as a negation, the
    // test also catches values that are not numbers.
    if (!(mixSeconds != 0 && mixSeconds > startSeconds)) {
        startSeconds = 0;
        mixSeconds = lengthSeconds;
        code = 2;
    }
    startPosition = float(vb::roundDecimal(double(startSeconds), 2));
    mixPosition = float(vb::roundDecimal(double(mixSeconds), 2));

    source.release();
    // Clicks stay queued here and are handled by the full event pump in ImportSelectedFiles, just
    // before it asks for a cancel. The source is released first, so no handler runs while it is
    // still open.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return code;
}

// A file of 180.456 seconds with a standard mix of 2 gives 180.46 - 2 = 178.46 for both mix point
// and duration, since the start is 0.
qint16 frmAudioFileImport_Cue::GetFileTime(const QString& fileName, float& startPosition,
                                           float& mixPosition, float& duration) {
    constexpr char kSkip[] = "frmAudioFileImport_Cue.GetFileTime ";
    if (!FileExists(fileName)) return 1;
    const sound::Handle stream =
        Engine::createFileSource(fileName, sound::kStreamDecode | sound::kStreamPrescan);
    if (!stream) return qint16(Engine::lastError());
    SourceGuard source(stream);
    double standard = 0;
    skipOnError(kSkip, [&] {
        standard = settingNumber(generalSection(), QStringLiteral("AutoCue StandardMix"),
                                 QStringLiteral("2"));
    });
    // Stays 0 if the length cannot be read, which leads to code 2 below for any standard mix of 0
    // or more.
    double total = 0;
    skipOnError(kSkip, [&] {
        total = vb::roundDecimal(Engine::bytesToSeconds(stream, Engine::length(stream)), 2);
    });
    source.release();
    const double mix = total - standard;
    // No room before the end (a file shorter than the standard mix too): nothing to write.
    if (!(mix > 0)) return 2;
    startPosition = 0;
    mixPosition = float(mix);
    duration = float(mix);
    return 0;
}

}  // namespace brivon
